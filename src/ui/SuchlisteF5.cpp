/*
 * Lets the user pick a row from a modal list and returns the bookmark of the matching row in the
 * caller's recordset. Zeigen runs the whole sequence: SuchArt stores the input, exec loads the
 * list before the window shows and activates the grid afterwards, and SuchBookmark hands back the
 * result. ListeAbfragen builds the SQL afresh from the stored parts whenever sort, filter or saved
 * query changes. The list has its own recordset, liste_, apart from the caller's recSet_; the key
 * field suchFeld_ links the two, so it must be found in both.
 */
#include "ui/SuchlisteF5.h"
#include "platform/ui/fenster/Bilder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Programm.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/dao/JetSql.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/Fensterhilfen.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/clsGrid.h"

namespace {

const QString GridHilfe = QStringLiteral("Vorhandene Daten, Auswahl per<Enter>/Doppelklick");
const QString VorlagenHilfe = QStringLiteral("Auswahl einer gespeicherten Suchanfrage, Löschen(Entf)");
const QString KeineVorlage = QStringLiteral("Keine Suchanfrage ausgewählt");

// One kind of list, chosen by the caller's StammArt. The table name selects the saved queries
// offered in the combo, the sort field goes into ORDER BY as written, and the title is also part
// of the layout's name, so changing it leads to another stored layout.
struct Listenart {
    int16_t art;
    const char* titel;
    const char* tabelle;
    const char* sortFeld;
};

constexpr Listenart Listenarten[] = {
    {1, "Konten", "Konten", "KontoNr"},
    {2, "Buchungen", "Journal", "LfdNr"},
    {3, "Vorlagen", "Buchungsvorlagen", "Nr"},
    {4, "Anlagen", "Anlagen", "Nr"},
    {5, "Kostenstellen", "Kostenstellen", "Kostenstelle"},
    {6, "Personenkonten", "Personenkonten", "OPKontoNr"},
    {7, "OP-Vorgänge", "OPVorgang", "VorgangsNr"},
    {101, "Journal", "Journal", "Journal.LfdNr"},
    {106, "Umsatzsteuerkürzel", "UStKuerzel", "Nr"},
    {108, "GWG-Liste", "GWG", "Nr"},
    {401, "Kontenliste", "Konten", "Konten.KontoNr"},
    {3001, "GWG-Buchungen", "Journal", "Journal.LfdNr"},
};

// Two values of a key field are equal as the database compares them: texts without regard to
// letter case, numbers by value.
bool gleicherWert(const Variant& a, const Variant& b)
{
    // As in SQL, Null equals nothing, not even another Null.
    if (a.isNull() || b.isNull())
        return false;
    // Both sides may have different number types, so they are compared as double: a Long 1200
    // matches a Double 1200.0. A number against a text falls through to the text comparison.
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// The bookmark of the first row of `rs` whose field holds `wert`; empty when there is none. The
// field's values are read in one pass, so that a row near the end of a large list is found
// without stepping through every row before it.
QByteArray zeileSuchen(const dao::RecordsetPtr& rs, const QString& feld, const Variant& wert)
{
    if (!rs || feld.isEmpty() || wert.isNull())
        return {};
    try {
        // The column's index is needed, not the field itself. If no name matches directly,
        // FindField resolves the name its own way and the field it returns is located by its
        // address.
        int spalte = -1;
        for (int i = 0; i < rs->FieldCount() && spalte < 0; ++i)
            if (rs->Fields(i).Name().compare(feld, Qt::CaseInsensitive) == 0)
                spalte = i;
        if (spalte < 0) {
            const dao::Field* f = rs->FindField(feld);
            for (int i = 0; f && i < rs->FieldCount() && spalte < 0; ++i)
                if (&rs->Fields(i) == f)
                    spalte = i;
        }
        if (spalte < 0)
            return {};
        const std::vector<Variant> werte = rs->Spaltenwerte(spalte);
        for (size_t i = 0; i < werte.size(); ++i)
            if (gleicherWert(werte[i], wert)) {
                // The clone is moved instead of rs, so the caller's current row stays where it is.
                // The place in the value list serves as the zero-based row position.
                dao::RecordsetPtr klon = rs->Clone();
                klon->SetAbsolutePosition(long(i));
                return klon->Bookmark();
            }
    } catch (const dao::Fehler&) {
    }
    // A database error ends here too and looks to the caller like a value that was not found.
    return {};
}

// Red sits in the lowest byte, so a converted value of 0xC08040 gives red 64, green 128, blue 192.
QColor oleFarbe(int32_t ole)
{
    const int32_t rgb = FarbeUmsetzen(ole);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

SuchlisteF5::SuchlisteF5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SuchlisteF5"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    // Zeigen keeps the dialog on the stack and reads the result after it has closed, so closing
    // must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Twips are 1/1440 inch: at 96 dpi the window starts at 628 by 448 pixels.
    resize(twips::ZuPixel(9420), twips::ZuPixel(6720));
    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    außen->setSpacing(0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("VSElastic1"));
    auto* innen = new QVBoxLayout(panel);
    innen->setContentsMargins(4, 4, 4, 4);
    TDBGrid1 = new TDBGrid(panel);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    innen->addWidget(TDBGrid1, 1);
    SSDBData1 = new SSDBData(panel);
    SSDBData1->setObjectName(QStringLiteral("SSDBData1"));
    innen->addWidget(SSDBData1);
    TDBCombo1 = new TDBCombo(panel);
    TDBCombo1->setObjectName(QStringLiteral("TDBCombo1"));
    innen->addWidget(TDBCombo1);
    außen->addWidget(panel, 1);
    Statusbar = new C1Elastic(this);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));
    außen->addWidget(Statusbar);

    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] { AuswahlBeenden(true); });
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] { navigatorZeigen(); });
    connect(SSDBData1, &SSDBData::Clicked, this, [this](int teil) { navigatorKlick(teil); });
    connect(TDBCombo1, qOverload<int>(&QComboBox::activated), this, [this] { vorlageGewählt(); });
    // The text part of an editable combo has the keyboard focus itself, so a filter on the combo
    // alone would miss the keys typed there.
    TDBCombo1->installEventFilter(this);
    TDBCombo1->lineEdit()->installEventFilter(this);
    TDBCombo1->view()->installEventFilter(this);
}

SuchlisteF5::~SuchlisteF5()
{
    // Covers a dialog that is destroyed without SuchBookmark; after SuchBookmark this call does
    // nothing.
    entladen();
}

// The limit of 30 covers prefix and title together: "F5Suchliste" takes 11 characters, which
// leaves 19 for the title. Titles that agree in those 19 share one layout.
QString SuchlisteF5::LayoutName() const
{
    return (QStringLiteral("F5Suchliste") + titel_).left(30);
}

// Stores the input and reads no list rows yet, so it must run before the window is shown. It also
// empties the parameter values, so AufrufWerteSetzen has to come after it.
void SuchlisteF5::SuchArt(const dao::RecordsetPtr& RecSet, const QString& SuchFeld, const QString& SQLText, const QFont& FT,
                          const Variant& VorgabeSuchRec, const QString& AufrufSuchVorgabe, const QString& F3SuchText,
                          const QString& Videofeld, int16_t StammArt)
{
    recSet_ = RecSet;
    suchFeld_ = SuchFeld;
    sqlText_ = SQLText;
    schrift_ = FT;
    videofeld_ = Videofeld;
    stammArt_ = StammArt;
    // A StammArt missing from the table leaves title, table and sort field as they were.
    for (const Listenart& a : Listenarten)
        if (a.art == StammArt) {
            titel_ = QString::fromUtf8(a.titel);
            vorlagenTabelle_ = QString::fromUtf8(a.tabelle);
            sortFeld_ = QString::fromUtf8(a.sortFeld);
        }
    sortRichtung_ = QStringLiteral("ASC");

    // The caller's condition, and the full-text clause over its recordset's text fields. The
    // searched text is a parameter: quotes in it are plain characters.
    aufrufFilter_.clear();
    aufrufWerte_.clear();
    if (!AufrufSuchVorgabe.isEmpty())
        aufrufFilter_ = QLatin1Char('(') + AufrufSuchVorgabe + QLatin1Char(')');
    if (!F3SuchText.isEmpty() && RecSet) {
        QStringList felder;
        try {
            for (int i = 0; i < RecSet->FieldCount(); ++i) {
                const dao::Field& f = RecSet->Fields(i);
                if (!f.SourceField().isEmpty() && (f.Type() == dao::dbText || f.Type() == dao::dbMemo))
                    felder << FeldnameKlammern(f.Name());
            }
        } catch (const dao::Fehler&) {
        }
        // With the caller's condition "Art = 1" and text fields A and B the filter becomes "(Art =
        // 1) AND ((A & B) LIKE ?)", apart from brackets around the names. Without a text field the
        // search text is dropped, because there is nothing to compare it with.
        if (!felder.isEmpty()) {
            aufrufFilter_ += (aufrufFilter_.isEmpty() ? QStringLiteral(" (") : QStringLiteral(" AND ("));
            aufrufFilter_ += QLatin1Char('(') + felder.join(QStringLiteral(" & ")) + QStringLiteral(") LIKE ?)");
            aufrufWerte_.emplace_back(QLatin1Char('*') + F3SuchText + QLatin1Char('*'));
        }
    }
    // A blank preset is not stored, so that aktivieren leaves the grid on its first position.
    if (!VorgabeSuchRec.isNull() && !VorgabeSuchRec.toString().isEmpty())
        vorgabe_ = VorgabeSuchRec;
}

void SuchlisteF5::SonderTitel(const QString& titel)
{
    titel_ = titel;
}

// The bookmark has to be read before entladen, which lets go of recSet_. It stays empty when the
// choice was cancelled or the recordset has no current row, so an empty result means that nothing
// was chosen.
QByteArray SuchlisteF5::SuchBookmark()
{
    QCoreApplication::processEvents();
    QByteArray marke;
    if (gewählt_ && recSet_) {
        try {
            marke = recSet_->Bookmark();
        } catch (const dao::Fehler&) {
        }
    }
    entladen();
    return marke;
}

QByteArray SuchlisteF5::Zeigen(QWidget* eltern, const dao::RecordsetPtr& RecSet, const QString& SuchFeld, const QString& SQLText,
                               const QFont& FT, const Variant& VorgabeSuchRec, const QString& AufrufSuchVorgabe,
                               const QString& F3SuchText, const QString& Videofeld, int16_t StammArt, const QString& sonderTitel)
{
    // The order matters: SuchArt sets the title of the list kind, SonderTitel may then replace it,
    // and loading uses it for the caption and the layout name.
    SuchlisteF5 liste(eltern);
    liste.SuchArt(RecSet, SuchFeld, SQLText, FT, VorgabeSuchRec, AufrufSuchVorgabe, F3SuchText, Videofeld, StammArt);
    if (!sonderTitel.isEmpty())
        liste.SonderTitel(sonderTitel);
    liste.exec();
    return liste.SuchBookmark();
}

// ----- loading ----------------------------------------------------------------------------------

// The list is read before the window shows: a broken query is told in a box, which runs the
// event loop, and that must not happen while Qt shows the window.
void SuchlisteF5::setVisible(bool sichtbar)
{
    // exec passes through here as well. geladen_ keeps a second showing from reading everything
    // again.
    if (sichtbar && !geladen_)
        laden();
    QDialog::setVisible(sichtbar);
}

void SuchlisteF5::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The zero timer lets aktivieren run from the event loop once the show event is finished.
    // Several may be queued; aktivieren checks its flag itself.
    if (!aktiviert_)
        QTimer::singleShot(0, this, [this] { aktivieren(); });
}

void SuchlisteF5::laden()
{
    // Set before anything else, because a failed query opens a message box and its event loop
    // could lead back into setVisible. entladen also relies on it to know that there is something
    // to store.
    geladen_ = true;
    SanduhrWährend sanduhr;
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Suchen")));
    setWindowTitle(Sektion());
    setFont(schrift_);
    Statusbar->setFont(schrift_);
    Statusbar->setMinimumHeight(int(QFontMetrics(font()).height() * 1.3));

    // Stays true unless GridLayoutLaden finds a stored layout. It decides whether the columns are
    // built from the defaults or a stored layout is merely completed, and whether widths are
    // fitted, so the user's own widths survive.
    bool nichtGeladen = true;
    SpaltenAusdrückeSetzen(*TDBGrid1, stammArt_);
    GridLayoutLaden(*TDBGrid1, LayoutName(), sortFeld_, sortRichtung_, nichtGeladen);
    layoutGeladen_ = !nichtGeladen;
    // Has to run before the columns are set up, since both column functions take liste_. After a
    // failed query liste_ is still null at this point.
    ListeAbfragen();
    if (nichtGeladen)
        GridSpaltenEinrichten(stammArt_, liste_, *TDBGrid1, sortFeld_, sortRichtung_, false, false);
    else
        GridSpaltenErgänzen(stammArt_, liste_, *TDBGrid1, sortFeld_, sortRichtung_);

    TDBGrid1->setFont(schrift_);
    if (nichtGeladen)
        spaltenbreitenAnpassen();
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    // The light blue is a fallback; an even-row colour already set on the grid wins.
    if (TDBGrid1->AlternatingRowStyle && !TDBGrid1->EvenRowStyle.BackColor.isValid())
        TDBGrid1->EvenRowStyle.BackColor = QColor(240, 245, 250);
    TDBGrid1->SetFilterBar(true);
    TDBGrid1->SetMarqueeStyle(3);
    TDBGrid1->AllowUpdate = false;

    vorlagenLaden();

    SSDBData1->setVisible(!videofeld_.isEmpty());
    SSDBData1->setFont(schrift_);
    QPalette p = SSDBData1->palette();
    // With both options at 0 the bar keeps its palette. One of them set is enough to apply both
    // colours.
    if (Optionen().VideoleisteFarbeHintergrund != 0 || Optionen().VideoleisteFarbeText != 0) {
        p.setColor(QPalette::Window, oleFarbe(Optionen().VideoleisteFarbeHintergrund));
        p.setColor(QPalette::WindowText, oleFarbe(Optionen().VideoleisteFarbeText));
        SSDBData1->setAutoFillBackground(true);
        SSDBData1->setPalette(p);
    }
    navigatorZeigen();

    FensterPosition(this, false, true, 0, false, false);
    // Name of the column last searched; aktivieren moves the grid to it and entladen writes it
    // back.
    suchSpalte_ = IniLesen(QString(), Sektion(), QStringLiteral("SuchlisteSpalte"), QString());
}

void SuchlisteF5::vorlagenLaden()
{
    vorlagenZeilen_ = 0;
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return;
    try {
        vorlagen_ = db->OpenRecordset(QStringLiteral("SELECT * FROM Filtervorlagen WHERE Tabelle = ?"), dao::RecordsetTyp::Dynaset,
                                      dao::dbReadOnly, {Variant(vorlagenTabelle_)});
        // The smaller of the user's row limit and the number of saved queries sets the height of
        // the popup below: a limit of 20 with 7 queries shows 7 lines. The limit does not shorten
        // the data itself.
        vorlagenZeilen_ = int(std::min<long>(Optionen().MaximalZeilenSuchlisten, vorlagen_->RecordCount()));
    } catch (const dao::Fehler&) {
        // Without saved queries the list is still usable, so the error is not shown and the combo
        // is set up with no data.
        vorlagen_.reset();
    }
    TDBCombo1->setFont(schrift_);
    TDBCombo1->ListField = QStringLiteral("Suchname");
    // The user sees Suchname while BoundText returns SQLBefehl, which vorlageGewählt takes over as
    // a condition.
    TDBCombo1->BoundColumn = QStringLiteral("SQLBefehl");
    TDBCombo1->DatenQuelleSetzen(vorlagen_);
    for (const char* feld : {"Nummer", "Tabelle"})
        if (TDBSpalte* s = TDBCombo1->Spalte(QString::fromLatin1(feld)))
            s->Visible = false;
    if (TDBSpalte* s = TDBCombo1->Spalte(QStringLiteral("Suchname")))
        s->Width = TDBCombo1->WidthTwips() / 2;
    TDBCombo1->SpaltenAnwenden();
    TDBCombo1->setMaxVisibleItems(std::max(1, vorlagenZeilen_));
    // Filling the combo must not leave a query selected that ListeAbfragen has not applied; the
    // placeholder shows instead.
    TDBCombo1->setCurrentIndex(-1);
    TDBCombo1->lineEdit()->setPlaceholderText(KeineVorlage);
    TDBCombo1->SetText(QString());
    vorlage_.clear();
}

void SuchlisteF5::aktivieren()
{
    // Runs once. aktiviert_ is set at the very end, so queries during the setup still count as
    // loading.
    if (aktiviert_ || entladen_)
        return;
    QCoreApplication::processEvents();
    // The preset row, found by comparing values (never through a criteria text).
    if (!vorgabe_.isNull() && !vorgabe_.toString().trimmed().isEmpty()) {
        const QByteArray marke = zeileSuchen(liste_, suchFeld_, vorgabe_);
        if (!marke.isEmpty())
            TDBGrid1->SetBookmark(marke);
    }
    GridMinuswerteRot(*TDBGrid1, liste_);
    // The wrapper exists from here on; the first query in laden ran without it, which is why
    // ListeAbfragen tests the pointer. Its signal reports a new sort or filter, and the list is
    // read again with it.
    if (!GridNeuSort) {
        GridNeuSort = new clsGrid(this);
        connect(GridNeuSort, &clsGrid::GridNeuSortieren, this, [this] {
            sortFeld_ = GridNeuSort->GridSortFeld();
            sortRichtung_ = GridNeuSort->GridSortRichtung();
            ListeAbfragen();
        });
    }
    GridNeuSort->theGrid(liste_, sortFeld_, sortRichtung_, windowTitle(), QString(), false, TDBGrid1);
    GridNeuSort->theGridHilfeC1Elastic(GridHilfe, Statusbar);
    Statusbar->SetCaption(GridHilfe);
    // Enter and Esc of the grid end the choice; every other key goes on to the wrapper.
    auto weiter = TDBGrid1->KeyDown;
    TDBGrid1->KeyDown = [this, weiter](int& taste, int shift) {
        if (taste == 13 || taste == 27) {
            const bool wahl = taste == 13;
            // The key arrives by reference; 0 marks it as used up before the dialog closes.
            taste = 0;
            AuswahlBeenden(wahl);
            return;
        }
        if (weiter)
            weiter(taste, shift);
    };
    if (!suchSpalte_.isEmpty()) {
        // The stored name can belong to a column this list no longer has; the index is then
        // negative and the grid stays where it is.
        const int i = TDBGrid1->SpaltenIndex(suchSpalte_);
        if (i >= 0)
            TDBGrid1->SetCol(i);
    }
    // Leaves the current row as the single selected one, which is the preset row if it was found.
    TDBGrid1->SelBookmarksClear();
    TDBGrid1->SelBookmarksAdd(TDBGrid1->Bookmark());
    TDBGrid1->setFocus();
    // The cursor ends in the filter bar, so the user can type a search at once; Enter still takes
    // the current row.
    TDBGrid1->SetFilterBarFokus(true);
    // From now on ListeAbfragen keeps the scroll position and passes each new recordset to the
    // wrapper.
    aktiviert_ = true;
}

// The default columns are widened to their heading and to the longest text of the first rows
// (up to a third of the list's width), so that nothing is cut that fits.
void SuchlisteF5::spaltenbreitenAnpassen()
{
    const QFontMetrics fm(TDBGrid1->font());
    // At 96 dpi a third of 628 pixels is 209; the lower bound of 120 applies if the conversion
    // gives less.
    const int höchstens = std::max(twips::ZuPixel(9420) / 3, 120);
    const long zeilen = std::min(TDBGrid1->ZeilenAnzahl(), 50L);
    for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i) {
        TDBSpalte& s = TDBGrid1->Columns(i);
        if (!s.Visible)
            continue;
        int px = 0;
        // A heading may have several lines, and the widest one counts.
        for (const QString& zeile : QString(s.Caption).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
            px = std::max(px, fm.horizontalAdvance(zeile) + 28);   // room for the sort arrow
        for (long z = 0; z < zeilen; ++z)
            px = std::max(px, fm.horizontalAdvance(TDBGrid1->model()->index(int(z), i).data().toString()) + 14);
        px = std::min(px, höchstens);
        // Columns are widened here and not narrowed. A heading of 80 pixels needs 108 and a text
        // of 150 needs 164, so the column gets at least 164; a text of 300 is held at 209.
        if (twips::ZuPixel(s.Width) < px)
            s.Width = twips::AusPixel(px);
    }
    TDBGrid1->SpaltenAnwenden();
}

void SuchlisteF5::AufrufWerteSetzen(const std::vector<Variant>& werte, bool benutzersql)
{
    // The caller's condition stands before the full-text clause in aufrufFilter_, so its values
    // must go before the search text already stored. Call this after SuchArt and before the window
    // is shown.
    aufrufWerte_.insert(aufrufWerte_.begin(), werte.begin(), werte.end());
    aufrufBenutzersql_ = benutzersql;
}

// ----- query ------------------------------------------------------------------------------------

void SuchlisteF5::ListeAbfragen()
{
    QString bedingung;
    // A copy, because the grid filter's values are added for this one run and aufrufWerte_ is
    // needed unchanged for the next. The values must follow the order of the conditions: caller,
    // full text, grid filter. The saved query comes last and brings no values.
    std::vector<Variant> werte = aufrufWerte_;
    if (!aufrufFilter_.isEmpty())
        bedingung = QStringLiteral(" WHERE ") + aufrufFilter_;
    if (GridNeuSort && !GridNeuSort->FilterSuchText().isEmpty()) {
        bedingung += (bedingung.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + GridNeuSort->FilterSuchText();
        werte.insert(werte.end(), GridNeuSort->FilterWerte().begin(), GridNeuSort->FilterWerte().end());
    }
    // Kept for the table check below: the permitted tables are taken from the statement without
    // the saved query, so that query cannot add tables to its own list.
    const QString ohneVorlage = sqlText_ + bedingung;
    // The brackets hold an OR inside the saved query together; without them it would undo the
    // conditions before it.
    if (!vorlage_.isEmpty())
        bedingung += (bedingung.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QLatin1Char('(') + vorlage_ + QLatin1Char(')');
    abfrage_ = sqlText_ + bedingung;
    // A list kind without sort field is read in the table's order.
    if (!sortFeld_.isEmpty())
        abfrage_ += QStringLiteral(" ORDER BY ") + sortFeld_ + QLatin1Char(' ') + sortRichtung_;
    abfrageWerte_ = werte;

    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return;
    dao::RecordsetPtr neu;
    try {
        // Tested first, so it also covers a saved query combined with the caller's own SQL. The
        // tables then come from sqlText_ alone, leaving out both typed parts.
        if (aufrufBenutzersql_) {
            // The caller's condition is the user's own SQL: only the list's base tables.
            neu = db->OpenUserRecordset(abfrage_, dao::JetTabellenDerAnweisung(db->Handle(), sqlText_), werte);
        } else if (vorlage_.isEmpty()) {
            neu = db->OpenRecordset(abfrage_, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, werte);
        } else {
            // The saved query is the user's own SQL: one read-only statement over the list's
            // own tables only.
            neu = db->OpenUserRecordset(abfrage_, dao::JetTabellenDerAnweisung(db->Handle(), ohneVorlage), werte);
        }
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler bei der Datenermittlung!") + QStringLiteral("\r\r") + QStringLiteral("Fehler: ")
                   + QString::number(f.Nummer) + QStringLiteral("\r") + QStringLiteral("Beschreibung: ") + f.Beschreibung,
               vbOKOnly, Programmtitel());
        // The grid keeps the rows it had, while abfrage_ and abfrageWerte_ already describe the
        // statement that failed.
        return;
    }
    // Once the window is active, the list keeps its first visible column through the new rows.
    const int linkeSpalte = aktiviert_ ? TDBGrid1->LeftCol() : -1;
    liste_ = neu;
    TDBGrid1->DatenQuelleSetzen(liste_);
    if (linkeSpalte >= 0)
        TDBGrid1->SetLeftCol(linkeSpalte);
    // Before activation this is left out, because aktivieren hands liste_ to the wrapper itself.
    if (aktiviert_ && GridNeuSort) {
        GridNeuSort->theGridRs(QString(), liste_);
        if (!GridNeuSort->GridSuchFeld().isEmpty())
            suchSpalte_ = GridNeuSort->GridSuchFeld();
    }
    navigatorZeigen();
}

void SuchlisteF5::vorlageGewählt()
{
    const QString wert = TDBCombo1->BoundText();
    // Choosing the same query again would only repeat the reading.
    if (wert == vorlage_)
        return;
    vorlage_ = wert;
    ListeAbfragen();
    QCoreApplication::processEvents();
    Statusbar->SetCaption(VorlagenHilfe);
}

void SuchlisteF5::VorlageLöschen()
{
    // Takes back the choice and shows the list without it; the stored row in Filtervorlagen is not
    // touched.
    TDBCombo1->hidePopup();
    TDBCombo1->setCurrentIndex(-1);
    TDBCombo1->SetText(QString());
    vorlage_.clear();
    ListeAbfragen();
    QCoreApplication::processEvents();
    Statusbar->SetCaption(VorlagenHilfe);
}

// ----- choice -----------------------------------------------------------------------------------

void SuchlisteF5::AuswahlBeenden(bool gewählt)
{
    // Stays false until the row is really found in the caller's recordset, so each early way out
    // counts as a cancel.
    gewählt_ = false;
    if (gewählt && recSet_) {
        try {
            const QByteArray listenMarke = TDBGrid1->Bookmark();
            if (recSet_->RecordCount() > 0 && liste_ && !listenMarke.isEmpty()) {
                // The caller's row is found by comparing the key's value, not by a criteria text.
                dao::RecordsetPtr klon = liste_->Clone();
                klon->SetBookmark(listenMarke);
                // A bookmark of liste_ means nothing in recSet_, so the key value carries the
                // choice over: a list row with key 1200 leads to the first row of recSet_ holding
                // 1200.
                const QByteArray marke = zeileSuchen(recSet_, suchFeld_, klon->Value(suchFeld_));
                if (!marke.isEmpty()) {
                    // Moves the caller's own recordset to the chosen row; SuchBookmark reads the
                    // mark from there.
                    recSet_->SetBookmark(marke);
                    gewählt_ = true;
                }
            }
        } catch (const dao::Fehler&) {
            gewählt_ = false;
        }
    }
    QCoreApplication::processEvents();
    hide();
    done(gewählt_ ? QDialog::Accepted : QDialog::Rejected);
}

void SuchlisteF5::reject()
{
    // Without this a choice made earlier could still be returned by SuchBookmark; closeEvent does
    // the same for the window's close button.
    gewählt_ = false;
    QDialog::reject();
}

void SuchlisteF5::closeEvent(QCloseEvent* e)
{
    gewählt_ = false;
    QDialog::closeEvent(e);
}

void SuchlisteF5::entladen()
{
    // Makes a second call harmless and keeps a window that was never loaded from overwriting the
    // stored position and search column.
    if (entladen_ || !geladen_)
        return;
    entladen_ = true;
    // Closing stores no layout: the list's wrapper stores it when the user sorts, moves or
    // resizes columns.
    FensterPosition(this, true, true, 0, false, false);
    IniSchreiben(QString(), Sektion(), QStringLiteral("SuchlisteSpalte"), Variant(suchSpalte_));
    recSet_.reset();
}

// ----- keys -------------------------------------------------------------------------------------

void SuchlisteF5::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        Statusbar->SetCaption(QStringLiteral("Es ist keine Hilfedatei installiert."));
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter chooses a row when the focus is in the grid or in one of its child widgets;
        // elsewhere it goes on to QDialog.
        if (TDBGrid1->isAncestorOf(focusWidget()) || focusWidget() == TDBGrid1) {
            AuswahlBeenden(true);
            return;
        }
        break;
    case Qt::Key_Escape:
        AuswahlBeenden(false);
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool SuchlisteF5::eventFilter(QObject* o, QEvent* e)
{
    const bool imKombi = o == TDBCombo1 || o == TDBCombo1->lineEdit();
    if (imKombi && e->type() == QEvent::FocusIn)
        Statusbar->SetCaption(VorlagenHilfe);
    if (imKombi && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool offen = TDBCombo1->view()->isVisible();
        switch (k->key()) {
        case Qt::Key_Delete:
            // Consumed here, so Delete drops the chosen query instead of erasing a character in
            // the text.
            VorlageLöschen();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With the popup closed Enter moves on to the next field; with it open the key goes on
            // to the combo, which takes the marked line.
            if (!offen) {
                TabSenden();
                return true;
            }
            break;
        case Qt::Key_Down:
            // Down opens the popup while no query is chosen; afterwards it is left to the combo's
            // normal handling.
            if (!offen && vorlage_.isEmpty()) {
                TDBCombo1->showPopup();
                return true;
            }
            break;
        case Qt::Key_Escape:
            // With the popup open Esc is passed on and does not end the whole dialog.
            if (!offen) {
                AuswahlBeenden(false);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ----- navigator --------------------------------------------------------------------------------

void SuchlisteF5::navigatorZeigen()
{
    if (videofeld_.isEmpty())
        return;
    const int spalte = TDBGrid1->SpaltenIndex(videofeld_);
    const long zeile = TDBGrid1->Row();
    // A column missing from the grid or no current row shows as blank.
    SSDBData1->SetDisplayText(spalte >= 0 && zeile >= 0 ? TDBGrid1->CellValue(spalte, zeile).toString() : QString());
}

void SuchlisteF5::navigatorKlick(int teil)
{
    const long anzahl = TDBGrid1->ZeilenAnzahl();
    const long seite = 10;
    // No current row counts as row 0, so a step forward leads to row 1.
    long zeile = std::max(0L, TDBGrid1->Row());
    switch (teil) {
    // Parts 3 and 4 jump to the first and last row, 5 and 6 move by ten rows, 7 and 8 by one;
    // other parts do nothing.
    case 3: zeile = 0; break;
    case 4: zeile = anzahl - 1; break;
    case 5: zeile -= seite; break;
    case 6: zeile += seite; break;
    case 7: zeile -= 1; break;
    case 8: zeile += 1; break;
    default: return;
    }
    // Page forward from row 18 of 25 gives 28 and is held at 24. The inner max keeps the upper
    // bound at 0 for an empty list, since std::clamp needs it not to lie below the lower one.
    TDBGrid1->SetRow(std::clamp(zeile, 0L, std::max(0L, anzahl - 1)));
}
