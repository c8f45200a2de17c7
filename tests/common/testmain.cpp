// Test main shared by all test binaries: a QApplication on the offscreen platform, so that
// window tests can live beside logic tests, then GoogleTest.
//
// CTest runs every test case in a process of its own, many at once. Each process works in a
// fresh folder of its own: the temporary folder and the user's settings and data folders point
// into it, so cases running side by side never share a file, and the folder goes at the end.
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "testutil.h"

namespace {

QtMessageHandler g_vorheriger = nullptr;

// On the screenless test platform a message box, input box or popup menu that no script answers is not shown but
// reported as a critical message; in a test that is a failure, never a silent default answer.
void BoxOhneSkriptPrüfen(QtMsgType typ, const QMessageLogContext& kontext, const QString& text)
{
    if (typ == QtCriticalMsg
        && (text.startsWith(QStringLiteral("Meldung ohne Bildschirm")) || text.startsWith(QStringLiteral("Eingabe ohne Bildschirm"))
            || text.startsWith(QStringLiteral("Popup ohne Bildschirm"))))
        ADD_FAILURE() << "box shown without a script of answers: " << text.toStdString();
    if (g_vorheriger)
        g_vorheriger(typ, kontext, text);
}

// The event loop must never run while a widget handles an event of its build-up: its show (and
// show-to-parent, polish, move), paint, resize, layout or hide event. Qt still holds pointers of
// its own into the widget tree then (the children it is showing or hiding, the layout it
// activates), and a deferred deletion or a queued call that the loop delivers can free what Qt
// reads next. A read of freed memory crashes only by chance, so every test fails as soon as the
// loop runs in such an event, whatever the machine's load. A box counts as the loop even when a
// script answers it, since a user's box waits in a loop of its own.
class Testanwendung : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* ziel, QEvent* e) override
    {
        // Objects of other threads have loops of their own; widgets live in the main thread.
        if (QThread::currentThread() != thread())
            return QApplication::notify(ziel, e);
        const QEvent::Type art = e->type();
        if (!aufbau_.empty() && art == QEvent::DeferredDelete)
            Melden(QStringLiteral("eine verzögerte Löschung von %1").arg(Benennen(ziel)));
        const bool aufbau = ziel->isWidgetType() && Aufbauereignis(art);
        if (!aufbau)
            return QApplication::notify(ziel, e);
        aufbau_.push_back({art, Benennen(ziel)});
        struct Ende {
            std::vector<Aufbau>& v;
            ~Ende() { v.pop_back(); }
        } ende{aufbau_};
        return QApplication::notify(ziel, e);
    }

    // Called when the event dispatcher wakes or is about to wait (the event loop runs), and for
    // every box, which runs a loop of its own when a user answers it.
    void SchleifeLäuft(const QString& was = QStringLiteral("die Ereignisschleife"))
    {
        if (!aufbau_.empty())
            Melden(was);
    }

private:
    struct Aufbau {
        QEvent::Type art;
        QString wer;
    };

    // The events Qt sends while it builds up, shows, lays out, paints or hides a widget tree.
    static bool Aufbauereignis(QEvent::Type art)
    {
        switch (art) {
        case QEvent::Show:
        case QEvent::ShowToParent:
        case QEvent::Hide:
        case QEvent::Polish:
        case QEvent::Paint:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            return true;
        default:
            return false;
        }
    }

    static const char* Ereignisname(QEvent::Type art)
    {
        switch (art) {
        case QEvent::Show: return "show";
        case QEvent::ShowToParent: return "show-to-parent";
        case QEvent::Hide: return "hide";
        case QEvent::Polish: return "polish";
        case QEvent::Paint: return "paint";
        case QEvent::Move: return "move";
        case QEvent::Resize: return "resize";
        default: return "layout";
        }
    }

    static QString Benennen(QObject* o)
    {
        QString name = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty())
            name += QStringLiteral(" \"") + o->objectName() + u'"';
        if (o->isWidgetType()) {
            QWidget* fenster = static_cast<QWidget*>(o)->window();
            if (fenster != o)
                name += QStringLiteral(" in ") + QString::fromLatin1(fenster->metaObject()->className());
        }
        return name;
    }

    void Melden(const QString& was)
    {
        const Aufbau& a = aufbau_.back();
        ADD_FAILURE() << was.toStdString() << " ran inside the " << Ereignisname(a.art) << " event of " << a.wer.toStdString();
    }

    std::vector<Aufbau> aufbau_;
};

// Puts the run's folder of delivered files back after each case, so that a case that names a
// folder of its own does not hand it to the cases after it when one process runs them all.
class ShareZurücksetzen : public ::testing::EmptyTestEventListener {
public:
    explicit ShareZurücksetzen(QByteArray ordner) : ordner_(std::move(ordner)) {}
    void OnTestEnd(const ::testing::TestInfo&) override { qputenv("QZBUCH_SHARE", ordner_); }

private:
    QByteArray ordner_;
};

// A box put off until the event loop runs again (MeldungenNachher) and still waiting when a case
// ends fails the case: the user would see it after the case's last step, where no script answers.
class AufgeschobeneMeldungenMelden : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { testutil::AufgeschobeneMeldungenPrüfen(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool nurListe = false;
    for (int i = 1; i < argc; ++i)
        nurListe = nurListe || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::optional<QTemporaryDir> lauf;
    if (!nurListe) {
        lauf.emplace(QDir::tempPath() + QStringLiteral("/qzbuch-lauf-XXXXXX"));
        if (!lauf->isValid()) {
            std::fprintf(stderr, "Kein temporärer Ordner für den Testlauf: %s\n", qPrintable(lauf->errorString()));
            return 2;
        }
        const QString ordner = lauf->path();
        for (const char* unter : {"tmp", "config", "data", "cache", "share"})
            QDir(ordner).mkpath(QString::fromLatin1(unter));
        qputenv("TMPDIR", QFile::encodeName(ordner + QStringLiteral("/tmp")));
        // The delivered files a case sees: none unless it names a folder of its own, whatever the
        // build has put beside the test programs.
        qputenv("QZBUCH_SHARE", QFile::encodeName(ordner + QStringLiteral("/share")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ordner + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(ordner + QStringLiteral("/data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(ordner + QStringLiteral("/cache")));
    }
    g_vorheriger = qInstallMessageHandler(BoxOhneSkriptPrüfen);
    Testanwendung app(argc, argv);
    if (QAbstractEventDispatcher* verteiler = QAbstractEventDispatcher::instance()) {
        QObject::connect(verteiler, &QAbstractEventDispatcher::awake, &app, [&app] { app.SchleifeLäuft(); });
        QObject::connect(verteiler, &QAbstractEventDispatcher::aboutToBlock, &app, [&app] { app.SchleifeLäuft(); });
    }
    MeldungsfensterInstallieren();
    MeldungsbeobachterSetzen([&app](const QString& text, const QString& titel) {
        app.SchleifeLäuft(QStringLiteral("das Meldungsfenster \"%1\" (%2)").arg(titel, QString(text).replace(u'\r', u' ')));
    });
    ::testing::InitGoogleTest(&argc, argv);
    if (lauf)
        ::testing::UnitTest::GetInstance()->listeners().Append(new ShareZurücksetzen(qgetenv("QZBUCH_SHARE")));
    ::testing::UnitTest::GetInstance()->listeners().Append(new AufgeschobeneMeldungenMelden);
    return RUN_ALL_TESTS();
}
