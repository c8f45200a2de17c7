#pragma once
// The workbench fixture: a real main window of 1024×768 over a client with bookings, every window
// registered as the program registers them (src/app/Programmfenster.cpp), and the list of the
// work windows and dialogs the register knows.
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "Auswertungsmandant.h"
#include "app/Programmfenster.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "platform/geheim/Geheimnisspeicher.h"
#include "core/Optionen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "reports/charts/Grafikdaten.h"
#include "shell/Arbeitsrahmen.h"
#include "shell/Befehlstabelle.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"
#include "xpbutton/QZXPButton.h"
#include "testutil.h"

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// How a work window is opened: its name in the test's messages and the user's way to it.
struct Arbeitsaufruf {
    QString Name;
    std::function<void(MDIForm1&)> Öffnen;
};

bool istArbeitsfenster(Befehlsziel z)
{
    return z == Befehlsziel::Einzelfenster || z == Befehlsziel::Stammdaten || z == Befehlsziel::Liste
           || z == Befehlsziel::NeuesFenster || z == Befehlsziel::Behalten;
}

// Every work window: each command of the main window that opens one, and the work windows that
// other windows open through the workbench.
[[maybe_unused]] std::vector<Arbeitsaufruf> Arbeitsfenster()
{
    std::vector<Arbeitsaufruf> liste;
    for (const Befehlsdefinition& d : Befehlstabelle())
        if (istArbeitsfenster(d.Ziel)) {
            const QString befehl = d.Schlüssel.first();
            liste.push_back({befehl, [befehl](MDIForm1& h) { h.Befehl(befehl); }});
        }
    liste.push_back({u("Einzel-Kontoblatt"), [](MDIForm1&) { KontoblattAufrufen(u("1200"), 2024, 0, 1, 12); }});
    liste.push_back({u("mElster"), [](MDIForm1& h) {
                         QVariantMap d{{u("Jahr"), 2024}, {u("Zeitraum"), 1}, {u("Art"), 1}, {u("Summe"), u("190")},
                                       {u("Werte"), QVariantList{QVariantList{u("81"), u("1000")}, QVariantList{u("83"), u("190")}}}};
                         Fensteraufruf a{u("mElster"), d, QString(), &h};
                         a.Suche = Wiederfinden::Nie;
                         FensterÖffnen(a);
                     }});
    liste.push_back({u("Grafik1"), [](MDIForm1& h) {
                         Diagrammdaten d = Diagrammdaten::Leer(2, 2);
                         Fensteraufruf a{u("Grafik1"), QVariant::fromValue(d), QString(), &h};
                         a.Suche = Wiederfinden::Nie;
                         FensterÖffnen(a);
                     }});
    return liste;
}

// The registered forms that are modal dialogs (they run and end inside their call, never in a
// frame of the MDI area), and factories that open no window of their own.
const QStringList Dialoge = {u("BelegDrucken"),      u("BuchungsOptionen"), u("ErfassungsdatumKorrektur"),
                             u("KategorienBearbeiten"), u("MandantWechselForm"), u("Planzahlen"),
                             u("BWAPlanzahlen"),     u("SuchenErsetzen"),   u("UStSonder"),
                             u("UStVAErinnerung"),   u("ZMExport"),         u("BuchungsjahrWechsel"),
                             u("Protokollierung"),
                             u("JournalSicherung"),  u("MandantKonsolidieren"), u("ImportKontoauszug"),
                             u("Währungsangaben"), u("Währungsumrechnung"), u("Archivierung"),
                             u("ImportQZBuch"),
                             u("OptionenAllgemeines"), u("VariableStrukturen"), u("EMailEinstellungen"),
                             u("DatenLWEinstellen"), u("Sicherheitskonzept"), u("AbschlussAssistent"),
                             u("KopieKontenrahmen"), u("BelegDokuExtERg"), u("ImportQZProg"),
                             u("ImportFremddaten")};

// What the BWA hands its plan figures ("Planzahlen" of the list window): the year and the account
// lines of its outline by number and text, here those of the default outline numbered by line as a
// freshly stored outline numbers them.
[[maybe_unused]] QVariant BWAPlanAufruf()
{
    ArrayObjekt zeilen;
    StandardBWAAnlegen(zeilen, QStringLiteral("Standard"));
    QVariantList liste;
    for (int r = zeilen.LowerBound(1); r <= zeilen.UpperBound(1); ++r)
        if (zeilen.Value(r, BWASpalte::Zeilenart).toString() == u"K")
            liste << QVariant(int32_t(r)) << QVariant(zeilen.Value(r, BWASpalte::Zeilentext).toString());
    return QVariantList{int(OffenerMandant().AktuellesBuchungsjahr), QVariant(liste)};
}

// What the program hands a dialog of the register when it opens it: the data of its command, or
// what the window that opens it hands over.
[[maybe_unused]] QVariant Aufrufdaten(const QString& form)
{
    for (const Befehlsdefinition& d : Befehlstabelle())
        if (d.Ziel == Befehlsziel::Dialog && d.Form == form)
            return d.Daten;
    if (form == u"Protokollierung")
        return QVariantMap{{u("Tabelle"), u("Konten")}, {u("Schlüssel"), u("1200")}, {u("Schlüsselfeld"), u("KontoNr")}, {u("StammArt"), 0}};
    if (form == u"BuchungsOptionen")
        return true;
    if (form == u"BWAPlanzahlen")
        return BWAPlanAufruf();
    return {};
}

// What the register's dialogs get from the commands or windows that open them: each kind a
// command opens ("Mandanten-Wechsel", "Neuen Mandanten anlegen", "Mandanten löschen"), else what
// the opening window hands over.
[[maybe_unused]] QVariantList Dialogdaten(const QString& form)
{
    QVariantList arten;
    for (const Befehlsdefinition& d : Befehlstabelle())
        if (d.Ziel == Befehlsziel::Dialog && d.Form == form && !arten.contains(d.Daten))
            arten << d.Daten;
    if (!arten.isEmpty())
        return arten;
    if (form == u"Protokollierung")
        return {QVariantMap{{u("Tabelle"), u("Konten")}, {u("Schlüssel"), u("1200")}, {u("Schlüsselfeld"), u("KontoNr")},
                            {u("StammArt"), 0}}};
    if (form == u"BuchungsOptionen")
        return {true};
    if (form == u"BWAPlanzahlen")
        return {BWAPlanAufruf()};
    return {QVariant()};
}

void Ereignisse()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A key to the control that has the focus, then the events it starts.
[[maybe_unused]] void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget* fokus = QApplication::focusWidget();
    ASSERT_TRUE(fokus) << "no control has the focus";
    QTest::keyClick(fokus, taste, mod);
    Ereignisse();
}

// Each character to the control that has the focus when it is typed (a grid opens its cell
// editor with the first one), then the events it starts.
[[maybe_unused]] void Tippen(const QString& text)
{
    for (const QChar c : text) {
        QWidget* fokus = QApplication::focusWidget();
        ASSERT_TRUE(fokus) << "no control has the focus";
        QTest::keyClicks(fokus, QString(c));
        Ereignisse();
    }
}

// What a press of Enter on a button reaches: its clicks are counted, and whatever the window does
// on a click is held back while the probe lasts (its connections are cut, its button group and a
// tool's action are silent), so that no action of the window runs and no box opens.
class Knopfprobe {
public:
    explicit Knopfprobe(QWidget* knopf) : knopf_(knopf)
    {
        if (auto* b = qobject_cast<QAbstractButton*>(knopf)) {
            QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::disconnect(b, &QAbstractButton::pressed, nullptr, nullptr);
            QObject::disconnect(b, &QAbstractButton::released, nullptr, nullptr);
            QObject::disconnect(b, &QAbstractButton::toggled, nullptr, nullptr);
            if (b->group())
                stumm_.emplace(b->group());
            // A tool of a band runs its command through its action, which stays silent too.
            if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction())
                aktion_.emplace(t->defaultAction());
            QObject::connect(b, &QAbstractButton::clicked, [this] { ++klicks; });
        } else if (auto* x = qobject_cast<QZXPButton*>(knopf)) {
            QObject::disconnect(x, &QZXPButton::Click, nullptr, nullptr);
            x->setUrl(QString());
            QObject::connect(x, &QZXPButton::Click, [this] { ++klicks; });
        }
    }
    int klicks = 0;

private:
    QWidget* knopf_;
    std::optional<QSignalBlocker> stumm_;
    std::optional<QSignalBlocker> aktion_;
};

[[maybe_unused]] bool IstKnopf(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w) || qobject_cast<const QZXPButton*>(w);
}

class Werkbank : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QZBUCH_SHARE_QUELLE);
        Auswertungsmandant::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen());
        // Secrets stay in memory; the ELSTER window finds a certificate set (it closes at once
        // without one).
        GeheimnisspeicherSetzen(std::make_unique<SpeicherGeheimnisse>(false));
        EinstellungSchreiben(u("ElsterUStZMBeschDLL"), dir.path() + u("zertifikat.pfx"));
        ProgrammfensterRegistrieren();
        Optionen().AutoSichernProgEnde = false;
        h = new MDIForm1;
        h->MDIForm_Load();
        h->resize(1024, 768);
        h->show();
        // A modal window nobody answers would hold the test: it is closed and named.
        wächter = new QTimer(h);
        QObject::connect(wächter, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal window opened: " << modal->windowTitle().toStdString() << " ("
                              << modal->metaObject()->className() << ")";
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
                else
                    modal->close();
            }
        });
        wächter->start(300);
        h->activateWindow();
        QApplication::setActiveWindow(h);
        EXPECT_TRUE(QTest::qWaitForWindowActive(h, 60000));
        Ereignisse();
    }

    void TearDown() override
    {
        if (h) {
            Meldungsskript still;
            h->close();
            delete h.data();
        }
        FensterregisterLeeren();
        Auswertungsmandant::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    QList<QMdiSubWindow*> Rahmen() const { return h->mdiArea()->subWindowList(); }

    // Opens a window as the user does; nullptr when the command opened none (a part still to
    // come). Boxes shown on the way are answered with their default.
    QMdiSubWindow* Öffnen(const Arbeitsaufruf& a)
    {
        const qsizetype vorher = Rahmen().size();
        {
            Meldungsskript still;
            a.Öffnen(*h);
            Ereignisse();
        }
        if (Rahmen().size() <= vorher)
            return nullptr;
        return h->mdiArea()->subWindowList(QMdiArea::CreationOrder).last();
    }

    QPointer<MDIForm1> h;
    QTimer* wächter = nullptr;
};

// The workbench of tests that open modal dialogs on purpose and close them themselves (the watch
// for unanswered ones is stopped).
class Dialogwerkbank : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        if (wächter)
            wächter->stop();
    }

    // Runs `schritte` inside the modal dialog that `öffnen` opens, once it is active and a control
    // holds the focus, as the user meets it; a dialog still open afterwards is cancelled (also one
    // that refuses a plain reject). False when no dialog showed. The dialog is looked for from the
    // event loop `öffnen` runs, which goes on undisturbed until the dialog is there. With `name`,
    // only the dialog of that name counts (one that another dialog opens, say).
    bool ImModalen(const std::function<void()>& öffnen, const std::function<void(QDialog&)>& schritte, const QString& name = {})
    {
        bool gelaufen = false;
        QTimer wache;
        wache.setInterval(50);
        QObject::connect(&wache, &QTimer::timeout, [&] {
            QPointer<QDialog> d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || gelaufen || (!name.isEmpty() && d->objectName() != name))
                return;
            wache.stop();
            gelaufen = true;
            if (QTest::qWaitFor([&] { return !d || (d->isActiveWindow() && QApplication::focusWidget()); }, 60000) && d) {
                Ereignisse();
                schritte(*d);
            } else {
                ADD_FAILURE() << "the dialog did not become active with a focused control";
            }
            if (d && QApplication::activeModalWidget() == d) {
                Meldungsskript still;
                d->done(QDialog::Rejected);
            }
        });
        wache.start();
        öffnen();
        wache.stop();
        Ereignisse();
        return gelaufen;
    }

    // A dialog of the register, made by its factory as its command or window makes it and shown
    // over the main window; `schritte` runs while it is open and active and gets it as a guarded
    // pointer (Esc may close and delete it). False when the factory showed no dialog.
    bool ImRegisterdialog(const QString& form, const QVariant& daten, const std::function<void(QPointer<QDialog>)>& schritte)
    {
        Fensterfabrik fabrik = Fensterfabrik_(form);
        EXPECT_TRUE(fabrik) << form.toStdString();
        if (!fabrik)
            return false;
        bool gelaufen = false;
        auto laufen = [&](QPointer<QDialog> d) {
            gelaufen = true;
            d->activateWindow();
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, 60000)) << form.toStdString();
            Ereignisse();
            schritte(d);
        };
        QTimer wache;
        wache.setInterval(50);
        QObject::connect(&wache, &QTimer::timeout, [&] {
            QPointer<QDialog> d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || gelaufen)
                return;
            wache.stop();
            laufen(d);
            Meldungsskript still;
            if (d && d->isVisible())
                d->reject();
        });
        wache.start();
        QPointer<QWidget> w;
        {
            Meldungsskript still;
            w = fabrik(Fensteraufruf(form, daten, QString(), h));
        }
        wache.stop();
        QPointer<QDialog> d = qobject_cast<QDialog*>(w.data());
        if (!d) {
            delete w.data();
            return gelaufen;
        }
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        {
            Meldungsskript still;
            d->show();
            Ereignisse();
        }
        if (d->isVisible())
            laufen(d);
        {
            Meldungsskript still;
            delete d.data();
        }
        Ereignisse();
        h->activateWindow();
        QApplication::setActiveWindow(h);
        Ereignisse();
        return gelaufen;
    }
};

} // namespace
