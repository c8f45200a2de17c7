// The command dispatcher over every key of the command table.
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "core/Passwort.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "shell/Befehlstabelle.h"
#include "ui/Schriftwahl.h"
#include "ShellTestHilfe.h"

namespace {

// Everything a command can do that a test can see.
struct Beobachtung {
    // One entry per factory call, written as form, colon and data, such as "StammTabellen:403".
    // Repeats stay in the list, so a test can count how often a form was made anew.
    QStringList fabriken;     // forms made
    QStringList fremd;        // commands of other subsystems run
    // Object names of the rejected dialogs, in the order the timer closed them.
    QStringList modal;        // modal dialogs closed by the test
    int schriften = 0;
    int anmeldungen = 0;
};

// Hooks itself into the font choice, the password question, the window factories and modal
// dialogs, and writes each event into b. Tests run a key through haupt->Befehl() and then read b
// directly or compare Zustand() from before and after. Registering the factories is left to each
// test, because some need the program without them.
class Befehlsumgebung : public Startumgebung {
protected:
    void SetUp() override
    {
        Startumgebung::SetUp();
        // A fatal failure here leaves SetUp() at once: haupt stays null and the test body is not
        // run, but TearDown() still is.
        ASSERT_NO_FATAL_FAILURE(MandantGeöffnetVorgeben(1));
        Optionen().IconHauptToolbarTextanzeige = 4;
        haupt = Laden();
        // Counts the call and leaves both arguments as they came.
        SchriftwahlSkriptSetzen([this](QString&, int&) {
            ++b.schriften;
            return false;
        });
        // Every password question gets the same empty answer, but only one with exactly this text
        // counts as a login.
        PasswortSkriptSetzen([this](const QString& t) {
            if (t == u"Benutzeranmeldung")
                ++b.anmeldungen;
            return PasswortAntwort{QString(), 0};
        });
        // Modal dialogs the commands show are closed again at once.
        schließer.setInterval(20);
        // A dialog run modally holds up Befehl() until it closes. Its own event loop still
        // delivers timer ticks, so the tick closes it and the command can return.
        QObject::connect(&schließer, &QTimer::timeout, [this] {
            // With no modal window, or one that is not a QDialog, the cast gives null and the tick
            // does nothing. Nested dialogs go one per tick, the active one first.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                b.modal << d->objectName();
                d->reject();
            }
        });
        schließer.start();
    }

    void TearDown() override
    {
        // The timer stops and the two scripts are emptied before the base class tears down; both
        // scripts capture this and must not be called once the fixture is gone.
        schließer.stop();
        SchriftwahlSkriptSetzen({});
        PasswortSkriptSetzen({});
        Startumgebung::TearDown();
    }

    // Registers a window or command for every form of the table.
    void AllesRegistrieren()
    {
        for (const Befehlsdefinition& d : Befehlstabelle()) {
            // Rows without a form have nothing that could be registered under a name.
            if (d.Form.isEmpty())
                continue;
            if (d.Ziel == Befehlsziel::Fremdbefehl) {
                // The lambda runs long after this loop turn, so it holds its own copy of the name.
                const QString n = d.Form;
                FremdbefehlRegistrieren(n, [this, n] { b.fremd << n; });
                continue;
            }
            // Several rows can share a form, as the 403 and 807 lists do with StammTabellen.
            // Registering it again is harmless here, since the factory takes everything from the
            // call's own arguments and nothing from the row.
            FensterfabrikRegistrieren(d.Form, [this](const Fensteraufruf& a) -> QWidget* {
                b.fabriken << a.Form + u':' + a.Daten.toString();
                // The forms named here come back as plain widgets to be work windows; every other
                // form becomes a QDialog.
                const bool dialog = a.Form != u"Buchungsmaske" && a.Form != u"BuchungsTabelle" && a.Form != u"StammMaske"
                                    && a.Form != u"StammTabellen" && a.Form != u"GliederungsMaske" && a.Form != u"Kontoblatt"
                                    && a.Form != u"BuchungsPrüfung" && a.Form != u"GuvBilanz" && a.Form != u"GrafikEA";
                if (dialog) {
                    auto* d = new QDialog;
                    d->setObjectName(a.Form);
                    return d;
                }
                auto* w = new QWidget;
                w->setObjectName(a.Form);
                // The title is part of Zustand(), so a call without one falls back to the form
                // name and the window stays recognisable there.
                w->setWindowTitle(a.Titel.isEmpty() ? a.Form : a.Titel);
                return w;
            });
        }
    }

    // Switches user management on in both cases; the argument decides only whether every right is
    // granted or withheld.
    void AlleRechte(bool an)
    {
        OffenerMandant().BenutzerverwaltungAktiv = true;
        OffenerMandant().Benutzerrechte.fill(an);
    }

    int Fenster() const { return int(haupt->mdiArea()->subWindowList().size()); }

    // A text of everything observable, compared before and after a command.
    QString Zustand(const Meldungsskript& s, const Popupskript& p) const
    {
        // Messages and popups enter as counts, forms and commands as full lists. One joined text
        // lets a failed comparison print both states.
        QStringList z;
        z << QString::number(s.gezeigt().size()) << QString::number(p.gezeigt().size()) << b.fabriken.join(u',')
          << b.fremd.join(u',') << b.modal.join(u',') << QString::number(b.schriften) << QString::number(b.anmeldungen)
          << QString::number(HilfeAufrufe()) << QString::number(haupt->DirekthilfeAktiv())
          << QString::number(Optionen().IconHauptToolbarKlein) << QString::number(Optionen().IconHauptToolbarTextanzeige)
          << QString::number(haupt->Layout().PersonalisierteMenüs) << QString::number(haupt->isVisible());
        // Position, width and minimised state are recorded; height is not, so a change of height
        // alone leaves the text the same.
        for (QMdiSubWindow* w : haupt->mdiArea()->subWindowList())
            z << w->windowTitle() + QString::number(w->geometry().x()) + u'/' + QString::number(w->geometry().y()) + u'/'
                     + QString::number(w->geometry().width()) + u'/' + QString::number(w->isMinimized());
        // The list above is in creation order and does not show activation, so the active window
        // gets its own entry. Without an active window the entry is missing, which also counts as
        // a difference.
        if (QMdiSubWindow* a = haupt->mdiArea()->activeSubWindow())
            z << u("aktiv ") + a->windowTitle();
        return z.join(u'|');
    }

    // Two work windows, one of them minimised.
    void ZweiFensterÖffnen()
    {
        // Only tops up to two: windows already open are kept, and from none the titles become
        // "Testfenster 0" and "Testfenster 1".
        while (Fenster() < 2) {
            auto* w = new QWidget;
            w->setObjectName(u("Testfenster"));
            w->setWindowTitle(u("Testfenster %1").arg(Fenster()));
            w->resize(200, 150);
            haupt->Arbeitsfenster(w);
        }
        // Resets the two oldest windows, whichever they are, to a fixed uneven layout. A command
        // that arranges windows then has something to change, even if the one before had already
        // arranged them.
        const auto liste = haupt->mdiArea()->subWindowList();
        liste[0]->showNormal();
        liste[0]->setGeometry(10, 10, 300, 200);
        liste[1]->showMinimized();
        liste[1]->move(40, 60);
    }

    MDIForm1* haupt = nullptr;
    // Grows over the whole test and is not cleared between commands.
    Beobachtung b;
    QTimer schließer;
};

} // namespace

TEST_F(Befehlsumgebung, TableHoldsEveryKeyOnce)
{
    QStringList schlüssel;
    for (const Befehlsdefinition& d : Befehlstabelle())
        schlüssel << d.Schlüssel;
    // A row can carry several keys, hence 87 rows but 96 keys.
    EXPECT_EQ(Befehlstabelle().size(), 87u);
    EXPECT_EQ(schlüssel.size(), 96);
    // The set drops duplicates, so a key listed twice would make it smaller than 96.
    EXPECT_EQ(QSet<QString>(schlüssel.begin(), schlüssel.end()).size(), 96);
    // Every key that a menu or panel of the designed layout carries has its row, and the tools
    // that do nothing by design have none.
    for (const char* ohne : {"Hilfstext", "Datum", "BuchenImport", "StammdatenReparatur", "OptionenEuroassistent",
                             "OptionenBelegorientiert"})
        EXPECT_EQ(BefehlSuchen(u(ohne)), nullptr) << ohne;
}

TEST_F(Befehlsumgebung, WithoutTheRightEveryGuardedKeyIsRefusedAndNothingOpens)
{
    // With everything registered, a command that slipped past the rights check would leave a trace
    // in b.
    AllesRegistrieren();
    AlleRechte(false);
    for (const Befehlsdefinition& d : Befehlstabelle()) {
        // A negative Recht marks a row that no right guards.
        if (d.Recht < 0)
            continue;
        for (const QString& k : d.Schlüssel) {
            SCOPED_TRACE(k.toStdString());
            Testskript s({vbOK});
            haupt->Befehl(k);
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Diese Aktion ist über die Benutzerverwaltung für den angemeldeten Benutzer nicht erlaubt.")));
            // Since b is not cleared, one form made by mistake fails this check for all later keys
            // too; the first trace names the culprit.
            EXPECT_TRUE(b.fabriken.isEmpty());
            EXPECT_TRUE(b.fremd.isEmpty());
            EXPECT_TRUE(b.modal.isEmpty());
            EXPECT_EQ(Fenster(), 0);
        }
    }
}

TEST_F(Befehlsumgebung, EveryKeyDoesSomethingWithAndWithoutItsWindow)
{
    AlleRechte(true);
    // The unregistered round has to come first, as the registration stays in place afterwards.
    for (bool registriert : {false, true}) {
        if (registriert)
            AllesRegistrieren();
        for (const Befehlsdefinition& d : Befehlstabelle())
            for (const QString& k : d.Schlüssel) {
                // Left for the end of the test, because the other keys need the main window open.
                if (k == u"Ende")
                    continue;
                SCOPED_TRACE((k + (registriert ? u(" registriert") : u(" offen"))).toStdString());
                ZweiFensterÖffnen();
                // Boxes are answered as closed (Cancel, No, OK); a popup as dismissed.
                QStringList nebenbei;
                // Reports from both scripts are collected and not checked. The list is declared
                // before the scripts, so it outlives them.
                Meldungsskript s({}, [&nebenbei](const QString& m) { nebenbei << m; });
                Popupskript p({}, [&nebenbei](const QString& m) { nebenbei << m; });
                // Taken after the windows are laid out and the scripts are in place, so that any
                // difference comes from the command.
                const QString vorher = Zustand(s, p);
                haupt->Befehl(k);
                // Lets queued changes take effect before the second state is read.
                QCoreApplication::processEvents();
                EXPECT_NE(Zustand(s, p).toStdString(), vorher.toStdString());
                if (haupt->DirekthilfeAktiv())
                    haupt->Befehl(u("Infoüber"));   // leaves what's-this mode through a tool
            }
    }
    // "Ende" closes the main window.
    Meldungsskript still;
    haupt->Befehl(u("Ende"));
    EXPECT_FALSE(haupt->isVisible());
}

TEST_F(Befehlsumgebung, AnUnknownKeyOrOtherLetterCaseDoesNothing)
{
    AllesRegistrieren();
    AlleRechte(true);
    ZweiFensterÖffnen();
    Testskript s;
    TestPopupskript p;
    const QString vorher = Zustand(s, p);
    // The first two differ from real keys only in letter case, which shows that the lookup is case
    // sensitive.
    for (const char* k : {"buchenbearbeiten", "BUCHENTABELLE", "Datum", "Hilfstext", "OptionenEuroassistent", "", "Gibtsnicht"})
        haupt->Befehl(u(k));
    EXPECT_EQ(Zustand(s, p).toStdString(), vorher.toStdString());
}

TEST_F(Befehlsumgebung, ClosingQuestionNoChangesNothingAndReuseFocusesTheOpenWindow)
{
    AllesRegistrieren();
    AlleRechte(true);
    ZweiFensterÖffnen();
    {
        Testskript s({vbNo});
        haupt->Befehl(u("StammdatenMandanten-Wechsel"));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Die aktuelle Aktion kann nur durchgeführt werden,\rwenn alle Fenster geschlossen sind!\r\r"
                                         "Sollen alle Fenster jetzt geschlossen werden?"));
        EXPECT_EQ(s.gezeigt()[0].knöpfe(), vbYesNo);
        EXPECT_EQ(Fenster(), 2);
        EXPECT_TRUE(b.fabriken.isEmpty());
    }
    // Booking entry once, then again: the open one comes back, also when minimised.
    Testskript s;
    haupt->Befehl(u("BuchenBearbeiten"));
    ASSERT_EQ(Fenster(), 3);
    QMdiSubWindow* buchen = haupt->mdiArea()->activeSubWindow();
    // Minimised and no longer active, the window must be both restored and brought forward by the
    // second command.
    buchen->showMinimized();
    haupt->mdiArea()->setActiveSubWindow(haupt->mdiArea()->subWindowList().first());
    haupt->Befehl(u("BuchenBearbeiten"));
    EXPECT_EQ(Fenster(), 3);
    // A single entry proves that the second command made no new form.
    EXPECT_EQ(b.fabriken, QStringList{u("Buchungsmaske:")});
    EXPECT_EQ(haupt->mdiArea()->activeSubWindow(), buchen);
    EXPECT_FALSE(buchen->isMinimized());

    // Reuse by kind: the GWG list (title "Anlagen") does not bring back the asset list.
    haupt->Befehl(u("AuswertenAnlagenliste"));
    haupt->Befehl(u("GWGListe"));
    haupt->Befehl(u("AuswertenAnlagenliste"));
    // mid(1) skips the booking form. Three commands leave two entries: 403, then 807, and the last
    // finds the 403 window still open although both lists share one form.
    EXPECT_EQ(b.fabriken.mid(1), (QStringList{u("StammTabellen:403"), u("StammTabellen:807")}));
    // Lists without a title open anew each time, as do GuV windows.
    haupt->Befehl(u("AuswertenBWA"));
    haupt->Befehl(u("AuswertenBWA"));
    haupt->Befehl(u("AuswertenGuV"));
    haupt->Befehl(u("AuswertenGuV"));
    EXPECT_EQ(b.fabriken.count(u("StammTabellen:705")), 2);
    EXPECT_EQ(b.fabriken.count(u("GuvBilanz:true")), 2);
}

TEST_F(Befehlsumgebung, NoticeOfAPartStillToCome)
{
    AlleRechte(true);
    Testskript s({vbOK});
    // No factory is registered in this test, so the command finds no window to open and shows the
    // notice instead.
    haupt->Befehl(u("AuswertenKontoblatt"));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_EQ(s.gezeigt()[0].text, u("Der Programmteil „Kontoblatt“ folgt in einer späteren Ausbaustufe und ist noch nicht verfügbar."));
    EXPECT_EQ(s.gezeigt()[0].symbol(), vbInformation);
    EXPECT_EQ(s.gezeigt()[0].titel, u("QZ-Buch 36"));
    EXPECT_EQ(Fenster(), 0);
}

TEST_F(Befehlsumgebung, AHiddenDialogCountsAsOpen)
{
    // Never shown and not in the MDI area, so the question below can only come from its
    // registration. QPointer turns null once the dialog is deleted, which the last checks rely on.
    QPointer<QDialog> versteckt = new QDialog;
    versteckt->setObjectName(u("Versteckt"));
    haupt->FormRegistrieren(versteckt);
    {
        Testskript s({vbNo});
        EXPECT_FALSE(haupt->AlleFensterSchließen(-1));
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    QPointer<QDialog> zeiger = new QDialog;
    haupt->FormRegistrieren(zeiger);
    Testskript s({vbYes});
    // Yes must delete both dialogs before the call returns, as no events are processed ahead of
    // the null checks.
    EXPECT_TRUE(haupt->AlleFensterSchließen(-1));
    EXPECT_TRUE(zeiger.isNull());
    EXPECT_TRUE(versteckt.isNull());
}

TEST_F(Befehlsumgebung, UserLoginAndSettingsResetFollowUserManagement)
{
    {
        // Runs before AlleRechte(), while user management is still off.
        Testskript s({vbOK});
        haupt->Befehl(u("Benutzeranmeldung"));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, u("Die Benutzeranmeldung ist momentan ausgeschaltet.\r\r"
                                         "Mit 'Optionen / Allgemeines' kann über die Option\r"
                                         "'Benutzerverwaltung verwenden' diese eingeschaltet werden."));
    }
    // Turns user management on and withholds every right. The reset is then refused with its own
    // text, not the one about missing rights.
    AlleRechte(false);
    {
        Testskript s({vbOK});
        haupt->Befehl(u("ReparaturGrundwerte"));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Bei eingeschalteter Benutzerverwaltung ist diese Funktion gesperrt.")));
    }
    {
        // The login window's own messages about the entered password are not the subject here.
        Meldungsskript beliebig({}, [](const QString&) {});
        haupt->Befehl(u("Benutzeranmeldung"));
    }
    // Exactly one: the first attempt, with user management off, ended at the message and never
    // asked for a password.
    EXPECT_EQ(b.anmeldungen, 1);
}
