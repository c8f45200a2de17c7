// The command dispatcher of the main window and the commands it carries out itself.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "core/Belegkreise.h"
#include "core/Benutzerrechte.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "posting/Bereinigung.h"
#include "posting/Jahresloeschung.h"
#include "posting/MandantKopieren.h"
#include "posting/Reorganisation.h"
#include "shell/Arbeitsrahmen.h"
#include "shell/Befehlstabelle.h"
#include "shell/Infofenster.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"
#include "ui/TexteSymbolleiste.h"

namespace {

// Shown through Hilfe while the factory of a NeuesFenster command builds its window;
// Arbeitsfenster replaces it with an empty text once the window is up.
const QString wird_geladen = QStringLiteral("Bitte warten! Programmteil wird geladen...");

// Shared by the allgemeine Optionen and by GrundwerteEinstellen. Both ask it before they change
// anything, and a false ends the command without a further message from here.
bool optionsPasswortGeprüft() { return PasswortAbfragen(2, QStringLiteral("Options-Passwort")); }

void benutzerAnmelden() { BenutzerAnmeldungDurchführen(); }

// Runs a modal window and releases it afterwards.
void modalZeigen(MDIForm1& haupt, QWidget* fenster)
{
    // Callers hand over the result of a factory unchecked, so a factory that made no window ends
    // here and the command simply does nothing.
    if (!fenster)
        return;
    haupt.FormRegistrieren(fenster);
    if (auto* d = qobject_cast<QDialog*>(fenster)) {
        // setParent resets the window flags unless they are passed along. Without Qt::Dialog the
        // window would become an embedded child of the main window instead of a window of its own.
        d->setParent(&haupt, d->windowFlags() | Qt::Dialog);
        d->exec();
    } else {
        // A plain widget has no exec(), so this branch imitates it: the window blocks the rest of
        // the application and a local loop keeps this function waiting until the window is gone
        // from the screen.
        fenster->setWindowModality(Qt::ApplicationModal);
        // Closing may now only hide the window. The loop below takes the hiding as its end, and
        // the object is released by the delete at the bottom.
        fenster->setAttribute(Qt::WA_DeleteOnClose, false);
        QEventLoop schleife;
        QObject::connect(fenster, &QObject::destroyed, &schleife, &QEventLoop::quit);
        fenster->installEventFilter(&haupt);
        fenster->show();
        QPointer<QWidget> p(fenster);
        // WaitForMoreEvents sleeps until something arrives, so the visibility is tested again
        // after each batch of events and not in a busy loop.
        while (p && p->isVisible())
            schleife.processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The window is gone when this function returns. A caller that needs a result must take it
    // from somewhere else, as texteAnpassen does from the toolbar's actions.
    delete fenster;
}

} // namespace

// Frames a finished widget and brings it to the front: size, frame, place, state, activation,
// focus, in that order. The wanted size takes the larger value in each direction. In an area of
// 1200 x 800, a window with a size hint of 1000 x 400 and no size of its own gets 1000 x 600, the
// 600 being three quarters of 800. One that set itself to 300 x 200 with a hint of 500 x 350 gets
// 500 x 350.
QMdiSubWindow* MDIForm1::Arbeitsfenster(QWidget* fenster)
{
    // The size the window gave itself, else three quarters of the area (or its size hint when
    // larger): the frame never shrinks it to a strip in which its controls are cut.
    const QSize bereich = mdi_->viewport()->size();
    // A window that shrank below what it needs before it was framed still opens at its size hint.
    const QSize gewünscht =
        (fenster->testAttribute(Qt::WA_Resized) ? fenster->size() : fenster->sizeHint().expandedTo(bereich * 3 / 4))
            .expandedTo(fenster->sizeHint())
            .expandedTo(fenster->minimumSizeHint());
    QMdiSubWindow* s = ArbeitsrahmenAnlegen(mdi_, fenster, Programmbild());
    SystemmenüEinrichten(s);
    // The frame's place in normal state comes first, also for a frame that opens maximised: it is
    // the one the frame comes back to when it leaves the maximised state. That is the place the
    // window was closed at, or its own rule, else its own size where the area puts it. The frame's
    // border and title bar: the frame has not yet taken the window's size here.
    const QMargins m = s->contentsMargins();
    const QSize rahmen(m.left() + m.right(), m.top() + m.bottom());
    // The border counts against the area. With margins of 8 x 34 in all and an area of 1200 x 800,
    // the window itself gets at most 1192 x 766.
    const QSize ziel = gewünscht.boundedTo(bereich - rahmen);
    // An area smaller than the border, such as one not laid out yet, gives a negative or empty
    // size. The frame then keeps the size it already has.
    if (ziel.isValid() && !ziel.isEmpty())
        s->resize(ziel + rahmen);
    ArbeitsfensterPlatzieren(fenster);
    if (Programm().ArbeitsfensterMaximiert) {
        s->showMaximized();
    } else {
        // Normal state, unless the area shows the frame maximised beside a maximised one.
        s->show();
        // A frame that is still minimised after show() is restored, so that a called window does
        // not open as a mere icon.
        if (s->isMinimized())
            s->showNormal();
    }
    // Activating a frame can move the keyboard focus by itself, so the focus is examined after
    // this call and not before it.
    mdi_->setActiveSubWindow(s);
    // The control the window gave the focus to keeps it (the keys go there, Esc included); only a
    // window that chose none takes the focus itself.
    const QWidget* fokus = QApplication::focusWidget();
    if (!fokus || !fenster->isAncestorOf(fokus)) {
        // focusWidget() of the window remembers the child that last asked for the focus, even if
        // it asked while the window was still hidden. That choice is honoured as long as the child
        // is visible.
        QWidget* gewählt = fenster->focusWidget();
        if (gewählt && gewählt != fenster && fenster->isAncestorOf(gewählt) && gewählt->isVisible())
            gewählt->setFocus();
        else
            fenster->setFocus();
    }
    // Ends the hourglass and the loading text that a NeuesFenster command switches on before it
    // calls the factory.
    Sanduhr(false);
    Hilfe(QString());
    return s;
}

// Entry point for a command key. In what's-this mode the click is used up by the help; otherwise
// the key is counted and handed to befehlAusTabelle. Counting comes first, so a command refused
// for lack of a right, or broken off by the user, is counted too.
void MDIForm1::Befehl(const QString& name)
{
    if (direkthilfe_) {
        // What's-this mode: the clicked tool's topic instead of its command.
        const Werkzeug* gefunden = nullptr;
        // The search runs over every band, but the first hit stays: a tool that sits in several
        // bands gives the topic of the earliest one.
        for (const Band& b : layout_.Bänder)
            if (const Werkzeug* w = b.WerkzeugSuchen(name); w && !gefunden)
                gefunden = w;
        direkthilfeAusführen(gefunden);
        return;
    }
    // The test keeps unknown keys out of nutzung_, where the index operator would otherwise create
    // an entry for each of them.
    if (BefehlSuchen(name))
        ++nutzung_[name];
    befehlAusTabelle(name);
}

// Ends what's-this mode before the help opens, so the mode lasts for exactly one click. A null
// tool, for a key found in no band, leads to topic 0.
void MDIForm1::direkthilfeAusführen(const Werkzeug* w)
{
    direkthilfe_ = false;
    // Qt keeps override cursors on a stack. This call takes off the one that the Direkthilfe
    // command put on; the two must stay paired.
    QApplication::restoreOverrideCursor();
    HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, w ? w->Id : 0);
}

// Runs a command in three steps: find its row, meet its precondition, then open or run its target.
// False means that the key has no row. True means handled, which includes a refused right, a
// cancelled question and a part that is not registered.
bool MDIForm1::befehlAusTabelle(const QString& name)
{
    const Befehlsdefinition* d = BefehlSuchen(name);
    if (!d)
        return false;

    // Precondition.
    switch (d->Vor) {
    case Vorbedingung::Keine:
        break;
    case Vorbedingung::Recht:
        if (!BenutzerrechtPrüfen(d->Recht))
            return true;
        break;
    case Vorbedingung::RechtOhneFenster:
        // A part that is not there yet closes nothing.
        if ((d->Ziel == Befehlsziel::Dialog && !Fensterfabrik_(d->Form))
            || (d->Ziel == Befehlsziel::Fremdbefehl && !Fremdbefehl_(d->Form))) {
            // The right is tested before the notice, so a user without it gets the refusal and
            // does not learn about the state of the part.
            if (!BenutzerrechtPrüfen(d->Recht))
                return true;
            ProgrammteilFolgtMelden(d->Name);
            return true;
        }
        // Tests the right and closes the open windows in one call. False stops the command before
        // its target is touched.
        if (!AlleFensterSchließen(d->Recht))
            return true;
        break;
    case Vorbedingung::OhneFenster:
        if (!AlleFensterSchließen(-1))
            return true;
        break;
    }

    // The parcel every factory receives. Daten comes straight from the row; the Planzahlen dialog
    // below is the one case that replaces it.
    Fensteraufruf aufruf{d->Form, d->Daten, d->Titel, this};
    switch (d->Ziel) {
    case Befehlsziel::Einzelfenster: {
        // An open window of this form is brought forward before the factory is even looked up, so
        // no second one is built.
        if (FensterAktivieren(d->Form, QString()))
            return true;
        const Fensterfabrik f = Fensterfabrik_(d->Form);
        if (!f) {
            Sanduhr(false);
            Hilfe(QString());
            ProgrammteilFolgtMelden(d->Name);
            return true;
        }
        if (QWidget* w = f(aufruf)) {
            // The property is set before Arbeitsfenster runs, so the widget already carries its
            // form name while it is framed, placed and shown. The other branches that open work
            // windows keep the same order.
            w->setProperty("Form", d->Form);
            Arbeitsfenster(w);
        }
        return true;
    }
    case Befehlsziel::Stammdaten:
        // Rows of this kind have no precondition in the table: the right travels along as an
        // argument here. The same holds for lists below, where right and title stand in the
        // opposite order.
        StammdatenLaden(int16_t(d->Daten.toInt()), d->Titel, d->Recht);
        return true;
    case Befehlsziel::Liste:
        AuswertungsfensterÖffnen(int16_t(d->Daten.toInt()), d->Recht, d->Titel);
        return true;
    case Befehlsziel::NeuesFenster: {
        const Fensterfabrik f = Fensterfabrik_(d->Form);
        if (!f) {
            ProgrammteilFolgtMelden(d->Name);
            return true;
        }
        Sanduhr(true);
        Hilfe(wird_geladen);
        if (QWidget* w = f(aufruf)) {
            w->setProperty("Form", d->Form);
            // The income statement and the balance sheet share the form GuvBilanz. Daten, true for
            // the first and false for the second, is what tells their windows apart.
            w->setProperty("Daten", d->Daten);
            Arbeitsfenster(w);
        }
        // Arbeitsfenster has already done this for a window that was built; the call matters when
        // the factory returned nothing.
        Sanduhr(false);
        return true;
    }
    case Befehlsziel::Behalten: {
        // The one kept window (the booking check): shown again while it is open.
        QPointer<QWidget>& behalten = PrüfungFenster;
        if (behalten) {
            if (QMdiSubWindow* s = qobject_cast<QMdiSubWindow*>(behalten->parentWidget())) {
                s->show();
                mdi_->setActiveSubWindow(s);
            }
            // A child that was hidden on its own stays hidden when its frame is shown, so the
            // window itself is shown as well.
            behalten->show();
            behalten->setFocus();
            return true;
        }
        const Fensterfabrik f = Fensterfabrik_(d->Form);
        if (!f) {
            ProgrammteilFolgtMelden(d->Name);
            return true;
        }
        if (QWidget* w = f(aufruf)) {
            w->setProperty("Form", d->Form);
            behalten = w;
            Arbeitsfenster(w);
        }
        return true;
    }
    case Befehlsziel::Dialog: {
        const Fensterfabrik f = Fensterfabrik_(d->Form);
        if (!f) {
            ProgrammteilFolgtMelden(d->Name);
            return true;
        }
        // This dialog needs more than the flag of its row. It gets a list of font name, font size,
        // flag and current booking year; for KostenstellenBudget the third entry is true, for
        // StammdatenKonten-Budget false.
        if (d->Form == u"Planzahlen") {
            const Schriftangabe& s = Programm().Programmschrift;
            aufruf.Daten = QVariantList{s.Name, s.Groesse, d->Daten, OffenerMandant().AktuellesBuchungsjahr};
        }
        // Returns after the dialog is closed and deleted.
        modalZeigen(*this, f(aufruf));
        if (name == u"ImportKontoauszug")
            menuBar()->setFocus();
        return true;
    }
    case Befehlsziel::Fremdbefehl: {
        if (const Fremdbefehl b = Fremdbefehl_(d->Form))
            b();
        else
            ProgrammteilFolgtMelden(d->Name);
        return true;
    }
    case Befehlsziel::Eigen:
        break;
    }

    // ---- commands carried out here ----
    if (name == u"Nächstes Fenster") {
        mdi_->activateNextSubWindow();
    } else if (name == u"Schriftart") {
        SchriftartEinstellen();
    } else if (name == u"OptionenAllgemeines") {
        // The row has no precondition, so the right is tested here, and first: a user without it
        // is not asked for the password.
        if (!BenutzerrechtPrüfen(49) || !optionsPasswortGeprüft())
            return true;
        // Taken before the dialog runs, because the dialog can change the value. A login follows
        // only a change from off to on; if user management was on already, or stays off, nobody
        // has to log in.
        const bool vorher = OffenerMandant().BenutzerverwaltungAktiv;
        const Fensterfabrik f = Fensterfabrik_(d->Form);
        if (!f) {
            ProgrammteilFolgtMelden(d->Name);
            return true;
        }
        modalZeigen(*this, f(aufruf));
        if (OffenerMandant().BenutzerverwaltungAktiv && !vorher)
            benutzerAnmelden();
        // The main-menu mode of the options holds at once.
        MenüEinstellen();
    } else if (name == u"Benutzeranmeldung") {
        if (!OffenerMandant().BenutzerverwaltungAktiv) {
            MsgBox(QStringLiteral("Die Benutzeranmeldung ist momentan ausgeschaltet.\r\r"
                                  "Mit 'Optionen / Allgemeines' kann über die Option\r"
                                  "'Benutzerverwaltung verwenden' diese eingeschaltet werden."));
            return true;
        }
        if (!AlleFensterSchließen(-1))
            return true;
        Sanduhr(false);
        benutzerAnmelden();
    } else if (name == u"ReparaturKomprimieren") {
        MandantDatenbankKomprimieren();
    } else if (name == u"ReparaturReorganisation") {
        BuchungsReorganisation(true, false);
    } else if (name == u"StammdatenBuchungsjahrlöschen") {
        BuchungsjahrLoeschen();
    } else if (name == u"ReparaturReparieren") {
        MandantenDatenbankenReparieren();
    } else if (name == u"ReparaturUmkopieren") {
        const QString frage = QStringLiteral(
            "Mit dieser Funktion können Sie die Daten des aktuellen\rMandanten in einen neuen Mandanten umkopieren lassen.\r"
            "Der neue Mandant wird im aktuellen Datenformat angelegt und darf\rnoch nicht vorhanden sein.\r\r"
            "Hiermit können evtl. Zugriffsprobleme, Geschwindigkeit etc.\rbehoben werden, die aufgrund eines bestehenden älteren\r"
            "Datenformats bestehen.\r\rMöchten Sie mit der Aktion fortfahren?");
        // The precondition has already tested the right and closed the windows, so a No leaves the
        // data alone but finds the work area empty.
        if (MsgBox(frage, vbYesNo | vbQuestion) == vbYes)
            MandantUmkopieren();
    } else if (name == u"ReparaturGrundwerte") {
        GrundwerteEinstellen();
    } else if (name == u"OptionenVariableDatenstrukturen") {
        const Fensterfabrik f = Fensterfabrik_(d->Form);
        if (!f) {
            // Follows the rule of the preconditions above: for a part that is not there the right
            // is tested, but no window is closed.
            if (BenutzerrechtPrüfen(51))
                ProgrammteilFolgtMelden(d->Name);
            return true;
        }
        if (!AlleFensterSchließen(51))
            return true;
        // The client is closed before the dialog runs, and DatenbankAktualisieren follows after it
        // has ended. A backup uses the same pair around its own dialog.
        MandantSchließen();
        modalZeigen(*this, f(aufruf));
        DatenbankAktualisieren();
        Belegkreisläufe(false);
    } else if (name == u"Ende") {
        close();
    } else if (name.startsWith(u"mi") && name != u"mi?") {
        fensterAnordnen(name);
    } else if (name == u"Hilfethemen") {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Inhalt, 0);
    } else if (name == u"SucheninderHilfe") {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Index, 0);
    } else if (name == u"Direkthilfe") {
        // From here on the next call of Befehl shows help instead of running its command,
        // whichever key it brings.
        direkthilfe_ = true;
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        Hilfe(QStringLiteral("Direkthilfe: Klicken Sie auf einen Menüeintrag oder eine Schaltfläche."));
    } else if (name == u"Infoüber") {
        about box;
        box.WeiterZeigen(true);
        FormRegistrieren(&box);
        box.exec();
    } else if (name == u"OptionenMenuanpassen") {
        MenüAnpassen();
    } else if (name == u"OptionenMenupersonalisiert") {
        personalisiertUmschalten();
    } else if (name == u"mpklein" || name == u"mpgross") {
        symbolgrößeSetzen(name);
    } else if (name.startsWith(u"mpText")) {
        textanzeigeSetzen(name);
    } else if (name == u"mTextanpassen") {
        texteAnpassen();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands of the main window

void MDIForm1::GrundwerteEinstellen()
{
    Mandantstatus& m = OffenerMandant();
    if (m.BenutzerverwaltungAktiv) {
        MsgBox(QStringLiteral("Bei eingeschalteter Benutzerverwaltung ist diese Funktion gesperrt.\r"
                              "Bitte schalten Sie zuerst die Benutzerverwaltung als Administrator aus."),
               vbOKOnly | vbInformation);
        return;
    }
    if (!optionsPasswortGeprüft() || !AlleFensterSchließen(-1))
        return;
    const QString frage = QStringLiteral(
        "Möchten Sie diverse mandantenbezogene Grundwerte\rin der Mandanten-Datenbank einstellen?\r\r"
        "Nach der Einstellung sollte Optionen / Allgemeines aufgerufen\rwerden und die grundlegenden Einstellungen kontrolliert werden.");
    if (MsgBox(frage, vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Grundwerte einstellen")) != vbYes)
        return;
    // With no database open the deletion is skipped, yet the client is still opened again below.
    if (m.MandantDatenbank) {
        try {
            // Removes every setting except those whose names begin with one of the four prefixes.
            // dbFailOnError makes a failed statement raise an error, which the handler reports;
            // the reopening below follows in either case.
            m.MandantDatenbank->Execute(QStringLiteral(
                                            "DELETE * FROM Einstellungen WHERE NOT(Einstellung Like 'Belegkreislauf*' OR "
                                            "Einstellung Like 'FormStatus*' OR Einstellung Like 'MonatSperre*' OR Einstellung Like 'USt*')"),
                                        dao::dbFailOnError);
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Fehler beim Einstellen der Grundwerte!\rNr: %1\rBeschreibung: %2").arg(f.Nummer).arg(f.Beschreibung),
                   vbOKOnly | vbCritical);
        }
    }
    // Every setting is read anew with its default: the client is opened again.
    const int nr = m.AktuellerMandant;
    // The number is saved first because this line overwrites it. Negative means that no client is
    // current, the state in which MandantÖffnen is called here and after a restore.
    m.AktuellerMandant = -1;
    bool ok = false;
    MandantÖffnen(int16_t(nr), ok, true);
}

void MDIForm1::fensterAnordnen(const QString& art)
{
    const QList<QMdiSubWindow*> fenster = offeneRahmen();
    if (art == u"miÜberlappend") {
        mdi_->cascadeSubWindows();
    } else if (art == u"miUntereinander" || art == u"miNebeneinander") {
        QList<QMdiSubWindow*> offen;
        // Minimised and hidden frames get no tile, so the visible ones share the whole area.
        for (QMdiSubWindow* s : fenster)
            if (!s->isMinimized() && s->isVisible())
                offen << s;
        if (offen.isEmpty())
            return;
        const QRect r = mdi_->viewport()->rect();
        const int n = int(offen.size());
        for (int i = 0; i < n; ++i) {
            // A maximised frame has to return to the normal state before it can take the geometry
            // of a tile.
            offen[i]->showNormal();
            // Multiplying before dividing spreads the rounding over the tiles. With a height of
            // 700 and three windows the tops are 0, 233 and 466 and each is 233 high, which leaves
            // one pixel free at the bottom.
            if (art == u"miUntereinander")
                offen[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() / n);
            else
                offen[i]->setGeometry(r.width() * i / n, 0, r.width() / n, r.height());
        }
    } else if (art == u"miSymboleanordnen") {
        int x = 0;
        const int unten = mdi_->viewport()->height();
        for (QMdiSubWindow* s : fenster)
            if (s->isMinimized()) {
                // Lines the icons up from the left along the lower edge, in a single row: two
                // frames 160 wide stand at 0 and 160.
                s->move(x, unten - s->height());
                x += s->width();
            }
    } else if (art == u"miAlleschließen") {
        // Every other window, oldest first, each asked as its own close asks; a window that stays
        // open stops it.
        alleSchließen();
    }
}

void MDIForm1::personalisiertUmschalten()
{
    // Any value other than 0 counts as on and becomes 0. The layout, its tool and the visible
    // action each hold this state, so all three are set together.
    layout_.PersonalisierteMenüs = layout_.PersonalisierteMenüs != 0 ? 0 : 1;
    if (Band* b = layout_.BandSuchen(QStringLiteral("Optionen")))
        if (Werkzeug* w = b->WerkzeugSuchen(QStringLiteral("OptionenMenupersonalisiert")))
            w->Markiert = layout_.PersonalisierteMenüs != 0;
    if (QAction* a = Werkzeugaktion(QStringLiteral("Optionen"), QStringLiteral("OptionenMenupersonalisiert")))
        a->setChecked(layout_.PersonalisierteMenüs != 0);
}

void MDIForm1::symbolgrößeSetzen(const QString& name)
{
    Optionen().IconHauptToolbarKlein = name == u"mpklein";
    ToolbarGrundeinstellung(true);
}

void MDIForm1::textanzeigeSetzen(const QString& name)
{
    // The position in this list is the stored value: mpTextaus is 0, mpTextlinks 1, mpTextrechts
    // 2, mpTextoben 3 and mpTextunten 4. A changed order would give existing values another
    // meaning.
    static const QStringList namen = {QStringLiteral("mpTextaus"), QStringLiteral("mpTextlinks"), QStringLiteral("mpTextrechts"),
                                      QStringLiteral("mpTextoben"), QStringLiteral("mpTextunten")};
    const int wert = int(namen.indexOf(name));
    if (wert < 0)
        return;
    Optionen().IconHauptToolbarTextanzeige = int16_t(wert);
    ToolbarGrundeinstellung(true);
}

void MDIForm1::texteAnpassen()
{
    std::vector<const Band*> leisten;
    QStringList einträge;
    for (const Band& b : layout_.Bänder)
        if (b.Art == Bandart::Symbolleiste) {
            // Both lists grow together, so an entry of the popup and its band share the same
            // position.
            leisten.push_back(&b);
            einträge << QStringLiteral("Name der Funktionsleiste: ") + b.Beschriftung;
        }
    if (leisten.empty())
        return;
    const Band* band = leisten.front();
    if (leisten.size() > 1) {
        // The answer counts from 1, and anything below that ends the command. Choosing the second
        // entry returns 2 and picks leisten[1].
        const int wahl = ::PopupAuswahl(einträge, false, nullptr, QStringLiteral("Welche Symbolleiste ändern"), 0, 0);
        if (wahl < 1)
            return;
        band = leisten[size_t(wahl - 1)];
    }
    QToolBar* leiste = Symbolleiste(band->Name);
    if (!leiste)
        return;
    // The name is copied because band points into the layout. After the dialog the band is looked
    // up afresh by name instead of through the old pointer.
    const QString bandname = band->Name;
    auto* dialog = new TexteSymbolleiste(this);
    dialog->Datenband(leiste);
    modalZeigen(*this, dialog);
    // The texts typed go into the layout, so that the next rebuild of the menus and the next
    // start (the layout is saved at the end of the run) show them too.
    if (Band* b = layout_.BandSuchen(bandname)) {
        for (QAction* a : leiste->actions()) {
            // Actions and tools are matched by the object name of the action; separators and
            // actions without a tool are passed over.
            Werkzeug* w = b->WerkzeugSuchen(a->objectName());
            if (!w || a->isSeparator())
                continue;
            w->Beschriftung = a->text();
            // QAction derives a tooltip from its text when none was set. Such a tooltip is stored
            // as empty, so that it keeps following the caption instead of freezing an old one.
            w->Beschreibung = a->toolTip() == OhneUnd(a->text()) ? QString() : a->toolTip();
        }
    }
    // The menus are rebuilt from the changed layout first, then the toolbar settings are applied
    // to the result.
    MenüsAufbauen();
    ToolbarGrundeinstellung(true);
}
