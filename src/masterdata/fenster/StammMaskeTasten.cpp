// Keys, mouse and context menus of the master-data window. The window sees every key before the
// focused control; a key that runs a command hands the tool to ActiveBar21_ToolClick, which does
// nothing for a disabled or hidden tool.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterhilfen.h"
#include "ui/SuchlisteF5.h"
#include "ui/F6Kopie.h"
#include "ui/Rechner.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

}  // namespace

// Climbs from the focused widget through its parents, so the cell editor or any other child of a
// grid counts as the grid too. The climb ends at this window; with no focused widget the loop does
// not run and the result is false.
bool StammMaske::fokusImGrid() const
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<TDBGrid*>(w))
            return true;
        if (w == this)
            break;
    }
    return false;
}

// True swallows the event, false lets it go on to its control. Presses go to tasteGedrückt and
// releases to tasteLosgelassen, both with the focused widget only; focus changes drive the status
// line and the highlight, and a right click on a page opens the context menu.
bool StammMaske::eventFilter(QObject* o, QEvent* e)
{
    // isWidgetType has to come before the cast, since a filter is also handed events of objects
    // that are no widgets. isAncestorOf keeps out widgets that belong to another window.
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && isAncestorOf(static_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only the focused control's key, once: the key travels up through the parents.
        if (o == QApplication::focusWidget() && tasteGedrückt(o, k))
            return true;
        // F6 in the cell editor of a detail grid (which the editor leaves unused) reaches its grid.
        if (const int g = Eingabemodus && k->key() == Qt::Key_F6 ? detailgridVon(static_cast<QWidget*>(o)) : -1;
            g > 0 && o == TDBGrid2[size_t(g)] && TDBGrid2[size_t(g)]->isAncestorOf(QApplication::focusWidget()) && detailgridTaste(g, k))
            return true;
    } else if (e->type() == QEvent::KeyRelease && o == QApplication::focusWidget() && isAncestorOf(static_cast<QWidget*>(o))) {
        // The cast in this branch needs no isWidgetType: an object equal to the focus widget is a
        // widget.
        if (tasteLosgelassen(o, static_cast<QKeyEvent*>(e)))
            return true;
    } else if (e->type() == QEvent::FocusIn && o->isWidgetType() && isAncestorOf(static_cast<QWidget*>(o))) {
        // Focus events are only watched. Neither focus branch returns, so the control still gets
        // its event through the base call at the end.
        statushilfe(static_cast<QWidget*>(o));
        hervorheben(eingabefeldVon(static_cast<QWidget*>(o)), true);
    } else if (e->type() == QEvent::FocusOut && o->isWidgetType() && isAncestorOf(static_cast<QWidget*>(o))) {
        hervorheben(eingabefeldVon(static_cast<QWidget*>(o)), false);
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        // isValid asks only whether the property is set, so a page whose "Seite" is 0 counts as
        // well.
        const bool seite = o->property("Seite").isValid() || o == TabOne1 || o == TabOne1->tabBar();
        if (seite && m->button() == Qt::RightButton) {
            KontextmenüZeigen();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The status line names the field that takes the focus: number fields "Eingabe " and their tool
// tip, text and date fields through the common field help (the client's ELSTER address lines by
// their tool tip), check boxes "… ein/aus", option sets "… auswählen", the tab control and the
// buttons their tool tip.
void StammMaske::statushilfe(QWidget* w)
{
    // Gives the index of the array element that is w or contains it, or -1. Slots may be null and
    // are skipped. The containment test is needed because the focus can sit in an inner editor of
    // the control.
    const auto in = [w](const auto& feld) {
        for (size_t i = 0; i < feld.size(); ++i)
            if (feld[i] && (feld[i] == w || feld[i]->isAncestorOf(w)))
                return int(i);
        return -1;
    };
    if (const int i = in(TDBNumber1); i >= 0) {
        Statustext(QStringLiteral("Eingabe ") + TDBNumber1[size_t(i)]->toolTip());
    } else if (const int a = in(ABWert); a >= 0) {
        Statustext(QStringLiteral("Eingabe ") + ABWert[size_t(a)]->toolTip());
    } else if (Budget && w == Budget) {
        Statustext(QStringLiteral("Eingabe Jahres-Budgetwert"));
    } else if (const int t = in(TDBText1); t >= 0) {
        if (StammArt == StammArtCode::Mandant && (t == 9 || t == 10 || t == 12))
            Statustext(QStringLiteral("Eingabefeld ") + TDBText1[size_t(t)]->toolTip());
        else
            EingabefeldHilfe(TDBText1[size_t(t)]);
    } else if (const int d = in(TDBDate1); d >= 0) {
        EingabefeldHilfe(TDBDate1[size_t(d)]);
    } else if (const int c = in(Check1); c >= 0) {
        Statustext(Check1[size_t(c)]->toolTip() + QStringLiteral(" ein/aus"));
    } else if (const int o = in(SSDBOptSet1); o >= 0) {
        Statustext(SSDBOptSet1[size_t(o)]->toolTip() + QStringLiteral(" auswählen"));
    } else if (const int k = in(Command1); k >= 0) {
        Statustext(Command1[size_t(k)]->toolTip());
    } else if (w == TabOne1 || TabOne1->tabBar() == w) {
        // A widget that matches none of the tests leaves the status line as it stood.
        Statustext(TabOne1->toolTip());
    }
}

// The result says whether the key is used up, not whether a value was taken: cancelling the list
// or a database error also gives true. False is for fields that have no such list, so their key
// goes on to the later tests in tasteGedrückt.
bool StammMaske::kostenstellenliste(QWidget* w)
{
    auto* feld = qobject_cast<TDBNumber*>(w);
    if (!feld || Datensteuerung::DataField(feld).compare(QLatin1String("Kostenstelle"), Qt::CaseInsensitive) != 0
        || StammArt == StammArtCode::Kostenstellen || !OffenerMandant().MandantDatenbank)
        return false;
    const QString sql = QStringLiteral("SELECT * From Kostenstellen");
    try {
        const dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
        // The list answers with a bookmark of rs, empty when nothing was chosen. A bookmark holds
        // only for its own recordset, so rs has to stay open until the value has been read.
        const QByteArray marke = SuchlisteF5::Zeigen(this, rs, QStringLiteral("Kostenstelle"), sql, C1Elastic1->font(), Variant(feld->text()),
                                                     QString(), QString(), QStringLiteral("Text"), StammArtCode::Kostenstellen);
        if (!marke.isEmpty()) {
            rs->SetBookmark(marke);
            Data1->WertSetzen(feld, rs->Fields(QStringLiteral("Kostenstelle")).Value());
            // The value was set by code, so the signal is sent by hand; whatever is connected to
            // the end of typing then runs as after an input by the user.
            emit feld->editingFinished();
        }
        rs->Close();
    } catch (const dao::Fehler& f) {
        MsgBox(DatenermittlungFehlertext(f), vbOKOnly);
    }
    feld->setFocus();
    return true;
}

// The order of the tests decides who gets a key: a detail grid is asked before Enter and Esc are
// looked at, so during the input it can claim them for its cells. A key that nobody claims ends in
// false and reaches the control.
bool StammMaske::tasteGedrückt(QObject* o, QKeyEvent* e)
{
    const int taste = e->key();
    if (taste == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return true;
    }
    if (taste == Qt::Key_F7 && Eingabemodus && platzhalterMenü(qobject_cast<QWidget*>(o)))
        return true;
    // The drop-down key of a cost-centre number field opens the list of cost centres.
    if ((taste == Qt::Key_F4 || (taste == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) && kostenstellenliste(qobject_cast<QWidget*>(o)))
        return true;
    // The keys of a detail grid during the input.
    if (const int g = Eingabemodus ? detailgridVon(qobject_cast<QWidget*>(o)) : -1; g > 0 && detailgridTaste(g, e))
        return true;
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
        if (Eingabemodus) {
            auto* w = qobject_cast<QWidget*>(o);
            // A lookup's text box belongs to its lookup.
            if (w && !Datensteuerung::DataField(w).size() && w->parentWidget())
                w = qobject_cast<TDBCombo*>(w->parentWidget()) ? w->parentWidget() : w;
            // Only this comparison uses the lookup found above; feldtaste below gets the original
            // object o. Example: with the focus in the text box of a TDBCombo, w is the combo and
            // its data field is compared with Speicherfeld, while o is still the text box.
            if (w && IstSpeicherfeld(Datensteuerung::DataField(w), Speicherfeld)) {
                ActiveBar21_ToolClick(QStringLiteral("Neu"));
                return true;
            }
            return feldtaste(qobject_cast<QWidget*>(o), e);
        }
        // Enter in the record list (not in its filter bar) changes the record.
        if (o == TDBGrid1 || (o->parent() == TDBGrid1->viewport())) {
            // Enter in the filter bar or in a filter cell being edited must not open the record,
            // so it drops through to feldtaste.
            if (!TDBGrid1->FilterBarHatFokus() && !TDBGrid1->FilterZelleInBearbeitung()) {
                ActiveBar21_ToolClick(S(u"Ändern"));
                return true;
            }
        }
        return feldtaste(qobject_cast<QWidget*>(o), e);
    }
    // KeypadModifier limits this to the numeric keypad; plus and minus of the main keyboard remain
    // ordinary characters.
    if ((e->modifiers() & Qt::KeypadModifier) && (taste == Qt::Key_Plus || taste == Qt::Key_Minus) && feldtaste(qobject_cast<QWidget*>(o), e))
        return true;
    if (taste == Qt::Key_Escape) {
        // Outside the input Esc runs the tool wherever the focus is. During the input it does so
        // only with the focus outside a grid, so that Esc in a cell cancels the cell and not the
        // whole input.
        if (!Eingabemodus || !fokusImGrid())
            ActiveBar21_ToolClick(S(u"Schließen"));
        // Inside a grid the grid's own Esc still runs: the key is passed on there.
        return !Eingabemodus || !fokusImGrid();
    }
    return false;
}

bool StammMaske::tasteLosgelassen(QObject* o, QKeyEvent* e)
{
    // A held key sends repeated releases marked as auto-repeat. Skipping them makes a command run
    // once, at the real release, however long the key is held.
    if (e->isAutoRepeat())
        return false;
    const int taste = e->key();
    const Qt::KeyboardModifiers m = e->modifiers();
    auto* w = qobject_cast<QWidget*>(o);
    // While a filter is being typed, Delete removes characters there and must not reach the
    // command that deletes the record.
    if (o == TDBGrid1 && taste == Qt::Key_Delete && !TDBGrid1->FilterBarHatFokus() && !TDBGrid1->FilterZelleInBearbeitung()) {
        ActiveBar21_ToolClick(S(u"Löschen"));
        return true;
    }
    // The VAT account field or its inner editor only reports the key here; there is no return, so
    // F2, F5 and the other keys below work in it too.
    if (w && KontoUSt && (w == KontoUSt || w->parentWidget() == KontoUSt))
        ustKontoGetippt(taste);
    switch (taste) {
    case Qt::Key_F2: {
        RechnerAufrufen(w, Eingabemodus, this);
        if (w)
            w->setFocus();
        QCoreApplication::processEvents();
        return true;
    }
    case Qt::Key_F5:
        if (!Eingabemodus && StammArt != StammArtCode::Mandant) {
            f5Liste();
            return true;
        }
        return false;
    case Qt::Key_F6:
        // Copies only into a field bound to a data field. F6 for a detail grid is dealt with on
        // the key press, through detailgridTaste.
        if (Eingabemodus && w && !Datensteuerung::DataField(w).isEmpty()) {
            FeldinhaltKopieren(w, Data1->Recordset(), nullptr);
            w->setFocus();
            return true;
        }
        return false;
    case Qt::Key_F9:
        if ((m & Qt::ShiftModifier) && !Eingabemodus) {
            // Set before the tool is run, so that the flag already stands when "Neu" starts; the
            // context menu does the same for its items 8 and 9.
            NeuKopieren = true;
            ActiveBar21_ToolClick(QStringLiteral("Neu"));
        }
        return false;
    case Qt::Key_F11:
        NaechstesFensterAktivieren(this);
        return false;
    case Qt::Key_K:
        if ((m & Qt::ControlModifier) && (m & Qt::ShiftModifier))
            KontextmenüZeigen();
        return false;
    case Qt::Key_R:
        if ((m & Qt::ControlModifier) && !Eingabemodus && Data1->Recordset()) {
            const int links = TDBGrid1->LeftCol();
            QByteArray marke;
            try {
                // Requery builds the set anew and loses the position, so the bookmark is taken
                // before it and set again after it. Without a current row the bookmark stays empty
                // and nothing is restored.
                if (Data1->HatAktuelleZeile())
                    marke = Data1->Recordset()->Bookmark();
                Data1->Recordset()->Requery();
                if (!marke.isEmpty())
                    Data1->Recordset()->SetBookmark(marke);
            } catch (const dao::Fehler&) {
            }
            TDBGrid1->DatenQuelleSetzen(Data1->Recordset());
            // The left column was remembered before the grid was bound again, so a list scrolled
            // sideways keeps its place.
            TDBGrid1->SetLeftCol(links);
            AnzeigeAktualisieren();
        }
        return false;
    default:
        return false;
    }
}

// Lets the user pick a record from the search list and moves the main list to it. The search runs
// on the recordset of Data1 itself, which is why the returned bookmark can be set on rs directly.
void StammMaske::f5Liste()
{
    const dao::RecordsetPtr rs = Data1->Recordset();
    if (!rs)
        return;
    SuchlisteF5 liste(this);
    liste.SuchArt(rs, Art->Schlüsselfeld, Art->TabellenSQL, C1Elastic1->font(), Variant(int16_t(9)), Liste.AktuelleBedingung.Text,
                  QString(), Art->Anzeigefeld, StammArt);
    // The condition text went in with SuchArt; its values have to follow before exec, because the
    // dialog blocks until it is closed.
    liste.AufrufWerteSetzen(Liste.AktuelleBedingung.Werte, Liste.AktuelleBedingung.Benutzersql);
    liste.exec();
    const QByteArray marke = liste.SuchBookmark();
    if (!marke.isEmpty()) {
        try {
            rs->SetBookmark(marke);
        } catch (const dao::Fehler&) {
        }
        // The recordset has moved already; now the grid follows it. The filter bar gives up the
        // focus and the old selection is cleared first, so that only the found row is marked. The
        // bound fields and the navigator text come last.
        TDBGrid1->SetFilterBarFokus(false);
        TDBGrid1->SelBookmarksClear();
        TDBGrid1->PositionAusDatenQuelle();
        TDBGrid1->SelBookmarksAdd(marke);
        Data1->UpdateControls();
        SSDBData1->SetDisplayText(NavigatorText());
    }
    // Also reached when nothing was chosen: the focus returns to the list either way.
    TDBGrid1->setFocus();
}

void StammMaske::KontextmenüZeigen()
{
    Kontextlage lage;
    lage.Eingabemodus = Eingabemodus;
    lage.Neueingabe = Neueingabe;
    lage.HatZeilen = Data1->RecordCount() > 0;
    lage.Löschsperre = Optionen().LöschsperreStammdaten;
    lage.SuchlisteVerborgen = SuchlisteAnzeige == 2;
    lage.BandVerborgen = Band->isHidden();
    lage.StammArt = StammArt;
    lage.Speicherfeld = Speicherfeld;
    // The result is the number of the chosen entry, and its meaning depends on the mode: 1 is
    // "Schließen" during the input but "Drucken" otherwise. The numbers below must therefore stay
    // in step with the entries KontextmenüTexte builds for the same state.
    const int wahl = PopupAuswahl(KontextmenüTexte(lage), true, this, QString(), 0, 0);
    if (wahl <= 0)
        return;
    if (Eingabemodus) {
        if (wahl == 1)
            ActiveBar21_ToolClick(S(u"Schließen"));
        else if (wahl == 2)
            ActiveBar21_ToolClick(QStringLiteral("Neu"));
        // Must leave here, or a choice from the input menu would be read again with the numbers of
        // the other menu.
        return;
    }
    switch (wahl) {
    case 1: ActiveBar21_ToolClick(QStringLiteral("Drucken")); break;
    case 2: ActiveBar21_ToolClick(QStringLiteral("Kontoblatt")); break;
    case 4: ActiveBar21_ToolClick(QStringLiteral("Suchen")); break;
    case 5:
        Suche = SuchangabenLeeren(Suche);
        StammListeLaden();
        break;
    case 7: ActiveBar21_ToolClick(S(u"Ändern")); break;
    case 8:
        // Cleared explicitly, since an earlier copy by Shift+F9 or item 9 sets the flag to true.
        NeuKopieren = false;
        ActiveBar21_ToolClick(QStringLiteral("Neu"));
        break;
    case 9:
        NeuKopieren = true;
        ActiveBar21_ToolClick(QStringLiteral("Neu"));
        break;
    case 10: ActiveBar21_ToolClick(S(u"Löschen")); break;
    case 12:
        if (StammArt == StammArtCode::Mandant)
            break;   // the client record never shows its list
        // 2 means hidden. The switch goes from 0 or 1 to 2 and from 2 back to 0, so a former 1 is
        // not restored.
        SuchlisteAnzeige = SuchlisteAnzeige == 2 ? 0 : 2;
        SuchlisteAnordnen();
        QCoreApplication::processEvents();
        break;
    // isHidden is the band's own state, whether or not its window is showing. The menu state above
    // uses the same test, so entry and effect agree.
    case 13: Band->setVisible(Band->isHidden()); break;
    case 14:
        SpeicherfeldAuswahl(Data1->Recordset(), Speicherfeld);
        break;
    default: break;
    }
}
