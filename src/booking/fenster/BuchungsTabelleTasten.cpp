// The booking table's keys, context menu, lookup lists and the two per-booking dialogs (document,
// VAT ID and remark).
#include "booking/fenster/BuchungsTabelle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>

#include "base/Eingabezahl.h"
#include "booking/Tabellentasten.h"
#include "booking/Vorlagen.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/EGFensterV17.h"
#include "documents/Belegpfade.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Tastencode.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/Fensterhilfen.h"
#include "ui/Nachschlagen.h"
#include "ui/Rechner.h"
#include "ui/Suchangaben.h"
#include "ui/clsTDBDropDown.h"

namespace {

QString Text(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// Key codes of the grid's key-down handler.
enum Code { Links = 37, Hoch = 38, Rechts = 39, Runter = 40, Enter = 13, Esc = 27, Entf = 46, F3 = 114, F4 = 115, F5 = 116, F6 = 117 };

// The position of a row in Listen is also the index into Suchlisten and suchlistenhüllen_.
// SuchlistenInitialisieren takes 0 and 1 for account lists and 2 and 3 for template lists, so rows
// cannot be reordered without changing it as well.
struct Listenangabe {
    const char* spalte;     // the grid column's caption
    const char* sql;
    const char* feld;       // data field and first sort
    const char* layout;
    // Listensuche compares this with 3: such a list is searched by "Nr", any other by "KontoNr".
    int16_t stamm;
    int filter;             // element of KontoartFilter, 0 for none
};

// Konto(1), Konto(2), Vorlage(0), Vorlage(1).
const Listenangabe Listen[4] = {
    {"GegKto", "SELECT * FROM Konten ", "KontoNr", "KontenSuchlisteBuchungstabelle1", 1, 1},
    {"UStKto", "SELECT * FROM Konten ", "KontoNr", "KontenSuchlisteBuchungstabelle2", 1, 2},
    {"Nr", "SELECT * FROM Buchungsvorlagen ", "Nr", "VorlagenSuchlisteBuchungstabelle0", 3, 0},
    {"Buchungstext", "SELECT * FROM Buchungsvorlagen ", "Buchungstext", "VorlagenSuchlisteBuchungstabelle1", 3, 0},
};

}  // namespace

// Installs the grid's callbacks once. They capture this and read the mode flags when the key
// arrives, so the same callbacks serve viewing and entry and need no new set-up when the mode
// changes.
void BuchungsTabelle::TastenEinrichten()
{
    TDBGrid1->KeyDown = [this](int& taste, int umschalt) { GitterTasteUnten(taste, umschalt); };
    // Tab (and Enter) from the last cell of the row being typed saves it as Enter in the save
    // column does, and the next row begins: a bookkeeper typing row after row never types into the
    // buttons below the grid.
    TDBGrid1->Zeilenende = [this] {
        // "Neu" is the tool that saves the row during entry, so the mode test keeps a Tab at the
        // end of a row from triggering the tool while bookings are only viewed.
        if (Eingabemodus)
            ToolClick(QStringLiteral("Neu"));
    };
    // While viewing, a typed letter moves to the next row whose text in the current column
    // begins with it (or with the letters typed before it, with the extended search).
    TDBGrid1->KeyPress = [this](int& zeichen) {
        const int spalte = TDBGrid1->Col();
        // These cases return with zeichen untouched, so the key keeps its normal effect: typing in
        // an editable cell or in the filter bar must not jump to another row, and with fewer than
        // two rows there is no other row to go to.
        if (Eingabemodus || TDBGrid1->AllowUpdate || TDBGrid1->FilterBarHatFokus() || spalte < 0 || Inhalt.Anzahl() < 2)
            return;
        // Rows count from 1 for the search and from 0 in the grid, hence Row() + 1 on the way in
        // and z - 1 for the bookmark. With the cursor on grid row 4 the search starts from 5, and
        // when it asks for row 6 it reads the text of grid row 5.
        const int zeile = Buchstabensuche(
            [this, spalte](int z) { return TDBGrid1->CellText(spalte, TDBGrid1->ZeilenBookmark(z - 1)); }, Inhalt.Anzahl(),
            int(TDBGrid1->Row()) + 1, QChar(zeichen), Optionen().ErweiterteBuchstabensuche, Suchbuchstaben);
        if (zeile > 0)
            ZeileWählen(zeile);
        // The key is used up even when no row matched, so a letter without a hit has no other
        // effect in the grid.
        zeichen = 0;
    };
    connect(TDBGrid1, &TDBGrid::MouseUpEvent, this, [this](int knopf, QPoint) {
        if (knopf == Qt::RightButton)
            KontextmenüAnzeigen();
    });
    // New cell editors get the window's key filter too, so that a key released in one reaches
    // the key rules once.
    TDBGrid1->viewport()->installEventFilter(this);
}

// Finds the entry of Listen whose caption equals that of the column. The answer is -1 outside
// entry mode, for a column out of range, for one without a button and for an unknown caption, so
// callers need no mode test of their own. A caption changed in the grid but not in Listen silently
// loses its lookup list.
int BuchungsTabelle::Suchlistenindex(int spalte) const
{
    if (!Eingabemodus || spalte < 0 || spalte >= TDBGrid1->SpaltenAnzahl())
        return -1;
    if (!TDBGrid1->Columns(spalte).Button)
        return -1;
    const QString titel = TDBGrid1->Columns(spalte).Caption;
    for (int i = 0; i < 4; ++i)
        if (titel == QLatin1String(Listen[i].spalte))
            return i;
    return -1;
}

// Null when Suchlistenindex finds nothing for the current column. A list that is not null
// therefore proves entry mode and a valid index, which the key handler relies on when it uses that
// index on suchlistenhüllen_ without testing for -1.
TDBDropDown* BuchungsTabelle::AktuelleSuchliste() const
{
    const int i = Suchlistenindex(TDBGrid1->Col());
    return i < 0 ? nullptr : Suchlisten[size_t(i)];
}

// Builds the four drop-downs and their wrappers with this window as parent. It has to run after
// the grid has its columns, because each list is bound to a column's data field, and once only,
// because every run makes new objects and overwrites the stored pointers. EingabelistenGeladen
// records that it has run.
void BuchungsTabelle::SuchlistenInitialisieren()
{
    Statustext(QStringLiteral("Suchlisten werden initialisiert..."));
    const Mandantstatus& m = OffenerMandant();
    for (int i = 0; i < 4; ++i) {
        const Listenangabe& l = Listen[i];
        auto* liste = new TDBDropDown(this);
        // Account lists are numbered from 1 and template lists from 0: index 0 becomes "Konto(1)",
        // index 3 becomes "Vorlage(1)".
        liste->setObjectName(i < 2 ? QStringLiteral("Konto(%1)").arg(i + 1) : QStringLiteral("Vorlage(%1)").arg(i - 2));
        Suchlisten[size_t(i)] = liste;
        auto* hülle = new clsTDBDropDown(this);
        suchlistenhüllen_[size_t(i)] = hülle;
        QString vorgabe;
        // An account list starts with the condition for its kind of account. " AND ..." is
        // appended directly to it, so the element of KontoartFilter has to be a complete condition
        // by itself.
        if (l.filter > 0) {
            vorgabe = Programm().KontoartFilter[size_t(l.filter)];
            if (!m.KontenAusblendenFilter.isEmpty())
                vorgabe += QStringLiteral(" AND (Not Konten.Ausblenden)");
        }
        hülle->theCombo(QString::fromUtf8(l.sql), QString::fromUtf8(l.feld), QStringLiteral("ASC"), QString::fromUtf8(l.layout),
                        l.stamm, QString::fromUtf8(l.feld), vorgabe, TDBGrid1, liste);
        // A column missing from the grid gives -1. The caption then stands in for the field name,
        // so that Columns() is not asked for -1.
        const int spalte = Spalte(QString::fromUtf8(l.spalte));
        liste->Anbinden(TDBGrid1, {spalte >= 0 ? TDBGrid1->Columns(spalte).DataField : QString::fromUtf8(l.spalte)});
        // What is being typed is not in the array yet, so an open editor's text comes first.
        // Without an editor, or when the focus is not in a line edit, the stored value of the row
        // in edit counts.
        liste->ZellenText = [this] {
            if (TDBGrid1->EditActive())
                if (auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                    return ed->text();
            const int c = TDBGrid1->Col();
            return Bearbeitungszeile > 0 && c >= 0 ? Text(Inhalt.Zeilen.Value(Bearbeitungszeile, c)) : QString();
        };
        // With no editor open the cursor counts as standing behind the text. Listensuche takes the
        // part left of the cursor, so F3 on a closed cell with "1200" searches for "1200" and not
        // for an empty text.
        liste->ZellenSelStart = [this, liste] {
            return TDBGrid1->EditActive() ? TDBGrid1->SelStart() : int(liste->AktuellerZellenText().size());
        };
        liste->ZelleSchreiben = [this](const Variant& wert) { ZelleSetzen(TDBGrid1->Col(), wert); };
        hülle->theComboResize(font(), twips::AusPixel(TDBGrid1->width()));
    }
    EingabelistenGeladen = true;
}

// Puts a value picked from a list into the row in edit. Values are stored as text, with null
// turned into an empty string, and the column then goes to ZelleÜbernommen, as a value copied by
// FeldAusVorzeile does. Outside entry mode nothing is written.
void BuchungsTabelle::ZelleSetzen(int spalte, const Variant& wert)
{
    if (!Eingabemodus || Bearbeitungszeile <= 0 || spalte < 0)
        return;
    // An open editor holds its own copy of the text. It is closed before the array is written, so
    // that the old text is not left standing over the new value.
    if (TDBGrid1->EditActive())
        TDBGrid1->SetEditActive(false);
    Inhalt.Zeilen.SetValue(Bearbeitungszeile, spalte, wert.isNullOrEmpty() ? Variant(QString()) : Variant(wert.toString()));
    TDBGrid1->Refresh();
    ZelleÜbernommen(spalte);
}

// Chooses the template that a cell's value calls for, by number in column "Nr" and by booking text
// under any other caption, so it should be asked only for those two columns. An empty value, a
// number that is no integer, a text without a template and a database error all give nullopt.
std::optional<Buchungsvorlage> BuchungsTabelle::EinzusetzendeVorlage(const QString& titel, const Variant& wert) const
{
    const QString text = Text(wert).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (titel == QLatin1String("Nr")) {
        bool ok = false;
        const int nr = text.toInt(&ok);
        return ok ? VorlageLesen(nr) : std::nullopt;
    }
    // A booking text that is a template's text inserts it unless the option keeps it to the text.
    if (Optionen().BuchungstextAutoFüllohneVorlageneinsetzung)
        return std::nullopt;
    try {
        // Several templates can share one text; ordering by Nr makes the lowest number win. The
        // text is bound as a parameter, so a quotation mark in it cannot break the statement.
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Nr FROM Buchungsvorlagen WHERE Buchungstext = ? ORDER BY Nr"), dao::RecordsetTyp::Snapshot,
            dao::dbReadOnly, {Variant(text)});
        if (!rs->Eof())
            return VorlageLesen(int32_t(rs->Value(0).toLong()));
    } catch (const dao::Fehler&) {
    }
    return std::nullopt;
}

// ----- keys --------------------------------------------------------------------------------------

void BuchungsTabelle::GitterTasteUnten(int& taste, int umschalt)
{
    const int spalte = TDBGrid1->Col();
    const QString titel = spalte >= 0 ? TDBGrid1->Columns(spalte).Caption : QString();
    TDBDropDown* liste = AktuelleSuchliste();
    // Setting taste to 0 tells the grid that the key has been dealt with. A branch that leaves it
    // alone lets the grid carry on with its own rule for that key.
    switch (taste) {
    case Links:
    case Rechts: {
        // A filled cell other than the date is opened for editing instead of leaving it.
        if (TDBGrid1->EditActive() || titel == QLatin1String("Datum") || !Eingabemodus || spalte < 0)
            break;
        const QString text = TDBGrid1->CellText(spalte, TDBGrid1->Bookmark());
        if (text.isEmpty())
            break;
        // Left opens the editor at position 0, Right at the text length plus one: a cell with
        // "1200" is opened with 0 or with 5.
        TDBGrid1->SetEditActive(true, taste == Links ? 0 : int(text.size()) + 1);
        taste = 0;
        break;
    }
    case Runter:
        if (liste) {
            if (!TDBGrid1->EditActive())
                TDBGrid1->SetEditActive(true);
            suchlistenhüllen_[size_t(Suchlistenindex(spalte))]->theComboKeyDown(taste, umschalt);
        }
        break;
    case Enter:
        // Enter in an open list: the list takes the key (its row goes into the cell), then a Tab
        // moves the cursor on. Enter in the column that saves the row saves it, from the cell's
        // editor too (its text is taken first; refused, its one message and nothing is saved);
        // the next row begins. So does Enter on an amount in "Einnahme": a row holds one side, and
        // moving on to "Ausgabe" could only lose it to the next value typed. The save's Enter
        // pressed twice leaves the new row on its first cell. In every other cell Enter moves on
        // as Tab does (the grid's rule).
        if (Eingabemodus && liste && liste->Visible()) {
            TabSenden();
        } else if (ZweitesSpeicherenter()) {
            taste = 0;
        } else if (Eingabemodus && spalte >= 0
                   && (titel == Speicherspalte(StandardTabellenform)
                       || (StandardTabellenform && titel == QLatin1String("Einnahme") && EinnahmeGetippt()))) {
            // The key press and the row are noted before the save, because the test below compares
            // them with the state the save leaves behind.
            const Entertaste enter = letzteEnter_;
            const int zeile = Bearbeitungszeile;
            // The pointer turns null if this window is destroyed while the save runs; no member is
            // touched after that.
            QPointer<QWidget> selbst(this);
            ToolClick(QStringLiteral("Neu"));
            taste = 0;
            // Only a save that really went on to another row arms the check for a second Enter.
            // After a refused save the row is still the same, and the next Enter has to count as a
            // new attempt.
            if (selbst && Eingabemodus && Neuerfassung && Bearbeitungszeile != zeile)
                speicherenter_ = enter;
        }
        break;
    // While viewing, Del starts the correction. During entry it stays with the grid, where it
    // deletes text.
    case Entf:
        if (!Eingabemodus) {
            ToolClick(QStringLiteral("Korrektur"));
            taste = 0;
        }
        break;
    case F3:
    case F5:
        if (liste) {
            Listensuche(taste == F3);
            taste = 0;
        }
        break;
    case F4:
        if (liste) {
            if (!TDBGrid1->EditActive())
                TDBGrid1->SetEditActive(true);
            if (liste->Visible())
                liste->Schließen();
            else
                liste->Öffnen();
            taste = 0;
        }
        break;
    case F6:
        if (Eingabemodus)
            FeldAusVorzeile();
        QCoreApplication::processEvents();
        taste = 0;
        break;
    default:
        break;
    }
    // Keys used up above arrive here as 0 and drop out. The letters have the codes 65 to 90, so
    // the function keys at 114 to 117 cannot be taken for letters.
    if (taste != 0 && Eingabemodus && (umschalt & Umschaltbit::Alt) && taste >= 'A' && taste <= 'Z') {
        const QString ziel = AltSpalte(QChar(taste), StandardTabellenform);
        // AltSpalte speaks of "Belegdatum" where the grid column is captioned "Datum", hence the
        // translation. A hidden column is not entered.
        const int c = ziel.isEmpty() ? -1 : Spalte(ziel == QLatin1String("Belegdatum") ? QStringLiteral("Datum") : ziel);
        if (c >= 0 && TDBGrid1->Columns(c).Visible)
            TDBGrid1->SetCol(c);
    }
}

// Looks for an amount other than zero in the current cell, in the editor's text while one is open
// and otherwise in the stored row. The column is not checked here; the caller has compared the
// caption. Text that is no amount, such as "abc", counts as typed, so Enter leads to the save,
// which refuses it, while an empty cell or a zero lets Enter move on.
bool BuchungsTabelle::EinnahmeGetippt() const
{
    const int spalte = TDBGrid1->Col();
    if (Bearbeitungszeile <= 0 || spalte < 0)
        return false;
    if (TDBGrid1->EditActive()) {
        const QLineEdit* editor = TDBGrid1->Columns(spalte).Editor;
        const QString text = editor ? editor->text().trimmed() : QString();
        if (text.isEmpty())
            return false;
        const std::optional<Currency> betrag = GetippterBetrag(text);
        return !betrag || *betrag != Currency();
    }
    bool ok = false;
    const Currency betrag = LeerZuNull(Inhalt.Zeilen.Value(Bearbeitungszeile, spalte)).toCurrency(&ok);
    return ok && betrag != Currency();
}

// Recognises the second press of an Enter that has just saved a row. The new row must still be
// untouched, with no editor open and the cursor on its first cell; once anything was typed or
// moved, Enter has its normal meaning again.
bool BuchungsTabelle::ZweitesSpeicherenter()
{
    if (!speicherenter_)
        return false;
    // The mark is cleared whatever the tests below say, so one save can swallow one Enter at most.
    const Entertaste erstes = *std::exchange(speicherenter_, std::nullopt);
    const int start = Spalte(StandardTabellenform ? QStringLiteral("Datum") : QStringLiteral("Umsatz"));
    // Row() counts from 0 and Bearbeitungszeile from 1, hence the subtraction.
    if (!Eingabemodus || !Neuerfassung || zeileGetippt_ || TDBGrid1->EditActive() || TDBGrid1->Col() != start
        || TDBGrid1->Row() != Bearbeitungszeile - 1)
        return false;
    // Keys made by a program carry no time: they count as quick.
    const Entertaste& zweites = letzteEnter_;
    if (zweites.wiederholt || erstes.zeit == 0 || zweites.zeit == 0)
        return true;
    // The times are unsigned, so one that ran backwards is ruled out before the subtraction could
    // wrap. With an interval of 400 a press 300 after the first is swallowed, one 500 after it is
    // not.
    return zweites.zeit >= erstes.zeit && zweites.zeit - erstes.zeit <= quint64(QApplication::doubleClickInterval());
}

// Handles the keys that count in the whole window. True means the key is used up. Switching the
// window, the context menu and reloading do their work but return false, so the key event goes on
// to its receiver.
bool BuchungsTabelle::TasteOben(QKeyEvent* k)
{
    const int umschalt = Umschaltzustand(k);
    switch (TabellentasteOben(k->key(), umschalt, Eingabemodus)) {
    case Tabellentaste::Keine:
        return false;
    case Tabellentaste::Rechner: {
        QWidget* aktiv = QApplication::focusWidget();
        RechnerAufrufen(aktiv, Eingabemodus, this);
        if (aktiv)
            aktiv->setFocus();
        QCoreApplication::processEvents();
        return true;
    }
    case Tabellentaste::Journalsuche:
        Journalsuche();
        return true;
    case Tabellentaste::UStIdNr:
        QCoreApplication::processEvents();
        UStIdNrBemerkungBearbeiten();
        return true;
    case Tabellentaste::Belegdokument:
        QCoreApplication::processEvents();
        BelegDokumentÖffnen();
        return true;
    case Tabellentaste::SpeichernUndDrucken:
        // The flag has to stand before the click, since the save runs inside ToolClick.
        BelegdruckNachSpeichern = true;
        ToolClick(QStringLiteral("Neu"));
        return true;
    case Tabellentaste::NächstesFenster:
        NaechstesFensterAktivieren(this);
        return false;
    case Tabellentaste::Kontextmenü:
        KontextmenüAnzeigen();
        return false;
    case Tabellentaste::NeuLaden:
        BuchungenLaden();
        return false;
    }
    return false;
}

// Copies the current column from the row above into the row in edit. The first row has none above
// it, so nothing is copied there, but ZelleÜbernommen still runs for the cell.
void BuchungsTabelle::FeldAusVorzeile()
{
    const int spalte = TDBGrid1->Col();
    if (Bearbeitungszeile <= 0 || spalte < 0)
        return;
    // The row shown directly above the row in edit.
    const int oben = Bearbeitungszeile - 1;
    if (oben >= 1) {
        if (TDBGrid1->EditActive())
            TDBGrid1->SetEditActive(false);
        Inhalt.Zeilen.SetValue(Bearbeitungszeile, spalte, Inhalt.Zeilen.Value(oben, spalte));
        TDBGrid1->Refresh();
        if (TDBDropDown* liste = AktuelleSuchliste(); liste && !liste->Visible())
            liste->Öffnen();
    }
    ZelleÜbernommen(spalte);
}

// Lets the user pick from the list's recordset in the search window and writes the choice into the
// cell. F3 passes the text left of the cursor as the search text, so "1200" with the cursor after
// the second digit gives "12"; F5 passes none.
void BuchungsTabelle::Listensuche(bool f3)
{
    const int i = Suchlistenindex(TDBGrid1->Col());
    if (i < 0)
        return;
    TDBDropDown* liste = Suchlisten[size_t(i)];
    clsTDBDropDown* hülle = suchlistenhüllen_[size_t(i)];
    // Text and cursor position are read before the list is closed and pending events run, as both
    // steps may change the editor they come from.
    const QString zelle = liste->AktuellerZellenText();
    const int links = liste->AktuellerZellenSelStart();
    const QString suchtext = f3 && !zelle.isEmpty() && links >= 1 ? zelle.left(links) : QString();
    if (liste->Visible())
        liste->Schließen();
    QCoreApplication::processEvents();
    const Listenangabe& l = Listen[i];
    Suchlistenaufruf a;
    a.RecSet = hülle->Recordset();
    a.SuchFeld = l.stamm == 3 ? QStringLiteral("Nr") : QStringLiteral("KontoNr");
    a.SQLText = QString::fromUtf8(l.sql);
    a.Schrift = ElasticOne1[0]->font();
    a.VorgabeSuchRec = zelle;
    a.AufrufSuchVorgabe = l.filter > 0 ? Programm().KontoartFilter[size_t(l.filter)] : QString();
    a.F3SuchText = suchtext;
    a.StammArt = l.stamm;
    const QByteArray marke = SuchlisteZeigen(a);
    LetzteSuchmarke = marke;
    // An empty mark means nothing was chosen. A mark the list does not accept leaves the cell as
    // it is too.
    if (!marke.isEmpty() && liste->SetBookmark(marke))
        ZelleSetzen(TDBGrid1->Col(), liste->ListFieldWert(liste->GewählteZeile()));
    TDBGrid1->setFocus();
}

// Opens a recordset of its own from the table's current selection, condition and sort order, so
// the search covers the same bookings as the table. A database error ends the search without a
// message, and the grid gets the focus back in either case.
void BuchungsTabelle::Journalsuche()
{
    try {
        auto db = OffenerMandant().MandantDatenbank;
        const QString sql =
            Inhalt.Auswahl + QStringLiteral(" WHERE ") + Inhalt.Bedingung + QStringLiteral(" ORDER BY ") + BuchungstabelleSortierung;
        // A search the user typed as SQL runs only as the checked user statement.
        const bool nutzerSQL = Suche.Suchunterart == 2 && !Suche.suchsql.trimmed().isEmpty();
        auto rs = nutzerSQL ? db->OpenUserRecordset(sql, {QStringLiteral("Journal"), QStringLiteral("Splittbuchungen")}, Inhalt.Parameter)
                            : db->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, Inhalt.Parameter);
        Suchlistenaufruf a;
        a.RecSet = rs;
        a.SuchFeld = QStringLiteral("Journal.LfdNr");
        a.SQLText = Inhalt.Auswahl;
        a.Schrift = ElasticOne1[0]->font();
        a.VorgabeSuchRec = QString::number(AktuelleLfdNr());
        a.AufrufSuchVorgabe = Inhalt.Bedingung;
        a.StammArt = 101;
        a.AufrufWerte = Inhalt.Parameter;
        a.Benutzersql = nutzerSQL;
        const QByteArray marke = SuchlisteZeigen(a);
        LetzteSuchmarke = marke;
        if (!marke.isEmpty()) {
            rs->SetBookmark(marke);
            const Variant nr = rs->Value(QStringLiteral("Journal.LfdNr"));
            // The mark belongs to rs and says nothing about the grid's rows, so the booking is
            // looked up again by its running number. A result below 1 means it is not among the
            // loaded rows, and the cursor stays.
            const int z = Inhalt.Zeilen.Find(1, Inhalt.Spalte(QStringLiteral("Journal.LfdNr")), nr);
            if (z >= 1)
                ZeileWählen(z);
        }
    } catch (const dao::Fehler&) {
    }
    TDBGrid1->setFocus();
}

// ----- context menu and the two dialogs ------------------------------------------------------------

void BuchungsTabelle::KontextmenüAnzeigen()
{
    Menülage lage;
    lage.Eingabemodus = Eingabemodus;
    lage.HatZeilen = Inhalt.Anzahl() >= 1;
    // isVisible() is also false for the child of a hidden window, so while the window itself is
    // hidden the tool bar counts as shown.
    lage.LeisteSichtbar = ActiveBar21->isVisible() || !isVisible();
    for (QAction* a : ActiveBar21->actions()) {
        if (a->objectName() == QLatin1String("Korrektur"))
            lage.KorrekturSichtbar = a->isVisible();
        else if (a->objectName() == QStringLiteral("Ändern"))
            lage.ÄndernAktiv = a->isEnabled();
    }
    const std::vector<Menüeintrag> einträge = TabellenKontextmenü(lage);
    const int wahl = PopupAuswahl(Menütexte(einträge), true, this, QString(), 0, 0);
    // Entries are counted from 1. Any value outside the list ends the menu without an action.
    if (wahl < 1 || wahl > int(einträge.size()))
        return;
    const Menüeintrag& e = einträge[size_t(wahl - 1)];
    switch (e.Aktion) {
    case Menüaktion::Keine:
        break;
    case Menüaktion::Werkzeug:
        ToolClick(e.Werkzeug);
        break;
    case Menüaktion::SucheAus:
        Suche = SuchangabenLeeren(Suche);
        BuchungenLaden();
        break;
    case Menüaktion::Leiste:
        ActiveBar21->setVisible(!lage.LeisteSichtbar);
        break;
    case Menüaktion::UStIdNr:
        UStIdNrBemerkungBearbeiten();
        break;
    case Menüaktion::Dokument:
        BelegDokumentÖffnen();
        break;
    }
}

// Gives the row in the numbering of Inhalt, from 1, with 0 for none. During entry the row in edit
// wins over the grid's cursor. While viewing, grid row 2 becomes 3, and with five rows a Row() of
// 5 gives 0.
int BuchungsTabelle::AktuelleZeile() const
{
    if (Eingabemodus && Bearbeitungszeile > 0)
        return Bearbeitungszeile;
    const long r = TDBGrid1->Row();
    return r >= 0 && r < Inhalt.Anzahl() ? int(r) + 1 : 0;
}

void BuchungsTabelle::UStIdNrBemerkungBearbeiten()
{
    const int zeile = AktuelleZeile();
    if (zeile <= 0)
        return;
    QWidget* vorher = QApplication::focusWidget();
    EGFensterV17 dialog(this);
    dialog.Daten(Text(Inhalt.Wert(zeile, QStringLiteral("UStIdNr"))), Text(Inhalt.Wert(zeile, QStringLiteral("Bemerkung"))),
                 ElasticOne1[0]->font(), Eingabemodus);
    dialog.exec();
    QString ustIdNr, bemerkung;
    // Rückwert returns true for a cancelled dialog. While viewing, the dialog is for reading and
    // its result is dropped; during entry the two texts go into the row in edit, not yet into the
    // database.
    if (!dialog.Rückwert(ustIdNr, bemerkung) && Eingabemodus) {
        Inhalt.Zeilen.SetValue(zeile, Inhalt.Spalte(QStringLiteral("UStIdNr")), Variant(ustIdNr));
        Inhalt.Zeilen.SetValue(zeile, Inhalt.Spalte(QStringLiteral("Bemerkung")), Variant(bemerkung));
    }
    if (vorher)
        vorher->setFocus();
}

void BuchungsTabelle::BelegDokumentÖffnen()
{
    const int zeile = AktuelleZeile();
    if (zeile <= 0)
        return;
    const Mandantstatus& m = OffenerMandant();
    if (m.BelegDokumentVerzeichnisFixieren)
        QDir().mkpath(Programm().Datenverzeichnis + QStringLiteral("Belege"));
    QWidget* vorher = QApplication::focusWidget();
    // The viewer is the one installed for the entry mask as well. An empty function means none has
    // been installed.
    const auto& anzeige = Buchungsmaske::InstallierteBelegdokumentanzeige();
    if (!anzeige) {
        ProgrammteilFolgt(QStringLiteral("Beleg-Dokument"));
    } else {
        const QString datei = Text(Inhalt.Wert(zeile, QStringLiteral("BelegDokument")));
        // The e-invoice reader never changes the document; the viewers may in entry mode.
        const bool ändern = m.BelegDokumentAnzeigeform != 2 && Eingabemodus;
        const Buchungsmaske::Belegdokumentergebnis r = anzeige(datei, ändern, false, this);
        if (Eingabemodus)
            Inhalt.Zeilen.SetValue(zeile, Inhalt.Spalte(QStringLiteral("BelegDokument")), Variant(BelegDateiName(r.Datei)));
    }
    if (vorher)
        vorher->setFocus();
    QCoreApplication::processEvents();
}
