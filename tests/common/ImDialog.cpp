#include "ImDialog.h"

#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int Grenze = 60000;   // ms a modal window may take to be ready

QString Fensterbeschreibung(const QWidget* w)
{
    if (!w)
        return QStringLiteral("none");
    return QStringLiteral("%1 \"%2\" (%3)").arg(w->objectName(), w->windowTitle(), QString::fromLatin1(w->metaObject()->className()));
}

void Schließen(QWidget* w)
{
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else if (w)
        w->close();
}

// One wait of SobaldModal: polls from the event loop until its window is ready or the time is up.
class Modalwarten : public QObject {
public:
    Modalwarten(QString was, std::function<bool(QWidget&)> bereit, std::function<void(QWidget&)> bedienen)
        : was_(std::move(was)), bereit_(std::move(bereit)), bedienen_(std::move(bedienen)), frist_(Grenze)
    {
        uhr_.setInterval(10);
        QObject::connect(&uhr_, &QTimer::timeout, this, [this] { schauen(); });
        uhr_.start();
    }
    bool offen() const { return !erledigt_; }
    const QString& was() const { return was_; }
    void beenden()
    {
        erledigt_ = true;
        uhr_.stop();
        deleteLater();
    }

private:
    void schauen()
    {
        if (erledigt_)
            return;
        QPointer<QWidget> w = QApplication::activeModalWidget();
        if (w && bereit_(*w)) {
            // Ended first, so that the events run while the window is served find nothing left to
            // do; the serving runs from a copy, as this object may be deleted on the way.
            const std::function<void(QWidget&)> bedienen = std::move(bedienen_);
            beenden();
            bedienen(*w);
            return;
        }
        if (!frist_.hasExpired())
            return;
        const QString was = was_;
        beenden();
        ADD_FAILURE() << was.toStdString() << " was not ready within " << Grenze / 1000 << " s; the modal window open: "
                      << Fensterbeschreibung(w).toStdString();
        Schließen(w);
    }

    QString was_;
    std::function<bool(QWidget&)> bereit_;
    std::function<void(QWidget&)> bedienen_;
    QDeadlineTimer frist_;
    QTimer uhr_;
    bool erledigt_ = false;
};

std::vector<QPointer<Modalwarten>>& Offene()
{
    static std::vector<QPointer<Modalwarten>> offene;
    return offene;
}

// A wait the test left behind fails that test, and ends, so that it serves no window of the next one.
class Testende : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const QPointer<Modalwarten>& w : Offene())
            if (w && w->offen()) {
                ADD_FAILURE() << w->was().toStdString() << " did not show before the test ended";
                w->beenden();
            }
        Offene().clear();
    }
};

} // namespace

QPointer<QObject> SobaldModal(const QString& was, std::function<bool(QWidget&)> bereit, std::function<void(QWidget&)> bedienen)
{
    static const bool angemeldet = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new Testende);
        return true;
    }();
    (void)angemeldet;
    auto* w = new Modalwarten(was, std::move(bereit), std::move(bedienen));
    Offene().emplace_back(w);
    return w;
}

void ImDialog(const QString& name, std::function<void(QDialog&)> bedienen)
{
    SobaldModal(
        name,
        [name](QWidget& w) {
            auto* d = qobject_cast<QDialog*>(&w);
            return d && d->objectName() == name;
        },
        [bedienen = std::move(bedienen)](QWidget& w) {
            QPointer<QDialog> d = static_cast<QDialog*>(&w);
            // What the dialog queued for itself while it was shown (its first activation) comes first.
            QCoreApplication::sendPostedEvents(d, QEvent::MetaCall);
            if (!d)
                return;
            bedienen(*d);
            if (d && d->isVisible())
                d->reject();
        });
}
