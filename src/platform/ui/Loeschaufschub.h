#pragma once
// Holding back deletions while a box of a control is up: the box runs the event loop, in which a
// window closed behind it (or an editor released by that close) would be freed while the control's
// code that showed the box still works with it afterwards.
#include <algorithm>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

// Deletes the objects it holds (those still there) when it is deleted itself.
class Löschbote : public QObject {
public:
    explicit Löschbote(std::vector<QPointer<QObject>> objekte) : objekte_(std::move(objekte)) {}
    ~Löschbote() override
    {
        for (const QPointer<QObject>& o : objekte_)
            delete o.data();
    }

private:
    std::vector<QPointer<QObject>> objekte_;
};

// While it lives, the deletion asked for with deleteLater of the object, of one of its parents, or
// of anything inside it (a cell editor of a table) waits; it is asked for again once this ends.
class LöschenAufschieben : public QObject {
public:
    explicit LöschenAufschieben(QObject* o) : wurzel_(o)
    {
        for (; o; o = o->parent())
            kette_.push_back(o);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LöschenAufschieben() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        if (aufgeschoben_.empty())
            return;
        // The objects go as their own deferred deletion would have taken them: once the event loop
        // that runs now gets the control back. A deletion asked for again by deleteLater would be
        // dropped by Qt (the object counts as having one pending), so a messenger of its own is
        // deleted later and takes them with it.
        auto* bote = new Löschbote(std::move(aufgeschoben_));
        bote->deleteLater();
    }
    LöschenAufschieben(const LöschenAufschieben&) = delete;
    LöschenAufschieben& operator=(const LöschenAufschieben&) = delete;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::DeferredDelete || !wurzel_)
            return false;
        bool betroffen = std::find(kette_.begin(), kette_.end(), o) != kette_.end();
        for (QObject* p = o; p && !betroffen; p = p->parent())
            betroffen = p == wurzel_;
        if (!betroffen)
            return false;
        aufgeschoben_.emplace_back(o);
        return true;
    }

private:
    QPointer<QObject> wurzel_;
    std::vector<QObject*> kette_;
    std::vector<QPointer<QObject>> aufgeschoben_;
};
