/*
 * Runs the window in which exchange rates are edited in a grid and, on a second page, the main
 * currency is changed. The grid's callbacks check each cell and write a row to the database when
 * it is finished; GitterLaden fills the grid again after an import, a deletion or a change of the
 * main currency. The second page works on its own copy of the rates, Kurse, read when the page is
 * entered. Steps that reload the grid first finish an open row with EingabeAbschließen, since
 * reloading drops it. The decimals and the rounding account are stored on closing, in schließen.
 */
#include "currency/fenster/Waehrungsangaben.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Waehrung.h"
#include "core/fenster/Fensterposition.h"
#include "currency/Hauptwaehrungswechsel.h"
#include "currency/Kursimport.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/clsTDBCombo.h"

namespace {

// Hands the widget back with its own type, so that creating, naming and assigning it fit into one
// expression.
template <typename T>
T* benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Builds the name of one control of an array: "Command1" and 2 give "Command1(2)".
QString indexname(const char* name, int i) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(i); }

// Captions and width shares of the seven visible columns.
struct Spaltenangabe {
    const char* Caption;
    double Anteil;
    int16_t Typ;
};
// In the order of Kursfeld, since the position is used as the field. The shares add up to 0.90, so
// a tenth of the grid's width stays free; LfdNr has none because its column is hidden.
const Spaltenangabe Spalten[KursfeldAnzahl] = {
    {"Einheit", 0.13, Arraytyp::Double},          {"Währung", 0.12, Arraytyp::String},
    {"Kurs", 0.13, Arraytyp::Double},             {"Haupt-\r\nWährung", 0.12, Arraytyp::String},
    {"Gültig\r\nvon", 0.15, Arraytyp::Date},      {"Gültig\r\nbis", 0.15, Arraytyp::Date},
    {"Komma-\r\nstellen", 0.10, Arraytyp::Integer}, {"LfdNr", 0, Arraytyp::Long},
};

// One text for each visible column, hence one fewer than there are fields; gitterStatus checks the
// column before it reads here.
const char* const Spaltenhilfe[KursfeldAnzahl - 1] = {
    "Eingabe der Einheit z.B. 1, 100 etc.", "Eingabe der Währungsbezeichnung", "Eingabe des Wechselkurses",
    "Bezeichnung der Hauptwährung",         "Von wann gilt der Wechselkurs",   "Bis wann gilt der Wechselkurs",
    "Eingabe der Nachkommastellen"};

// The client owns the database, so the pointer is fetched for each use and not kept. It can be
// null, and the callers test for that.
dao::Database* datenbank() { return OffenerMandant().MandantDatenbank.get(); }

// The status bar's fields of the client anew, with the search name of the client's record.
void statuszeile()
{
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        h->StatuszeileAktualisieren(true, MandantSuchnameLesen());
}

} // namespace

// aufbauen has to come first: it creates the controls that the remaining steps fill.
Währungsangaben::Währungsangaben(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Währungsangaben"));
    setWindowTitle(QStringLiteral("Währungsangaben"));
    // No control box: the window closes through "Schließen" or Esc only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    aufbauen();

    Mandantstatus& m = OffenerMandant();
    // Runs before the currency, the decimals and the rates are read below, so that these show the
    // state it leaves behind.
    HauptwährungskursSicherstellen();
    TDBNumber1[0]->SetValue(Variant(m.AktuelleNachkommastellen));
    C1Label1->setText(m.AktuelleHauptwährung.trimmed());
    GitterLaden();

    rundungskonto_ = new clsTDBCombo(this);
    // Number and name are joined into one text for display. An empty name is replaced by ''
    // because adding Null would make the whole text Null.
    rundungskonto_->theCombo(QStringLiteral("SELECT Konten.*, (KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung)) AS "
                                            "KontoNrBezeichnung FROM Konten "),
                             QStringLiteral("KontoNr"), QStringLiteral("ASC"), QStringLiteral("KontenSuchlisteKontenWährung"), 1,
                             QStringLiteral("KontoNr"), QStringLiteral("KontoNrBezeichnung"),
                             QStringLiteral("Umbuchungskonto für Rundungsdifferenzen"), QStringLiteral("KontoNrBezeichnung"), QString(),
                             false, true, int32_t(0x80000005), 0x00FFFF, QString(), TDBCombo1);
    rundungskonto_->theComboResize(font(), double(width()) * 15.0);
    TDBCombo1->SetBoundText(EinstellungLesen(QStringLiteral("KontoNrRundungsdifferenz"), Variant(QString())));
    // Filling in the stored account is not an input by the user, so the change mark is taken back.
    TDBCombo1->DataChanged = false;

    FensterPosition(this, false, true, 60, false, false);
}

Währungsangaben::~Währungsangaben() = default;

// The order matters: first the controls, then the grid's array and columns, and the signals of the
// pages and the list last, so that building the window does not set off their handlers.
void Währungsangaben::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    VideoSoftIndexTab1 = benannt(new QTabWidget(this), QStringLiteral("VideoSoftIndexTab1"));
    haupt->addWidget(VideoSoftIndexTab1, 1);

    // Page "Wechselkurse".
    auto* kurse = new QWidget;
    auto* lk = new QVBoxLayout(kurse);
    TDBGrid1 = benannt(new TDBGrid(kurse), QStringLiteral("TDBGrid1"));
    lk->addWidget(TDBGrid1, 1);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch(1);
    Command1[2] = benannt(new QPushButton(QStringLiteral("Kurse importieren"), kurse), indexname("Command1", 2));
    Command1[3] = benannt(new QPushButton(QStringLiteral("Kurse ausdrucken"), kurse), indexname("Command1", 3));
    knöpfe->addWidget(Command1[2]);
    knöpfe->addWidget(Command1[3]);
    lk->addLayout(knöpfe);
    VideoSoftIndexTab1->addTab(kurse, QStringLiteral("Wechselkurse"));

    // Page "Hauptwährung".
    auto* seite = new QWidget;
    auto* lh = new QVBoxLayout(seite);
    auto* aktuell = new QGroupBox(QStringLiteral("Aktuelle Einstellung:"), seite);
    auto* la = new QHBoxLayout(aktuell);
    la->addWidget(new QLabel(QStringLiteral("Hauptwährung:"), aktuell));
    C1Label1 = benannt(new QLabel(aktuell), QStringLiteral("C1Label1"));
    QFont fett = C1Label1->font();
    fett.setBold(true);
    C1Label1->setFont(fett);
    la->addWidget(C1Label1);
    la->addSpacing(20);
    la->addWidget(new QLabel(QStringLiteral("Nachkommastellen:"), aktuell));
    TDBNumber1[0] = benannt(new TDBNumber(aktuell), indexname("TDBNumber1", 0));
    la->addWidget(TDBNumber1[0]);
    la->addStretch(1);
    lh->addWidget(aktuell);

    auto* ändern = new QGroupBox(QStringLiteral("Hauptwährung ändern in:"), seite);
    auto* lä = new QVBoxLayout(ändern);
    auto* zeile = new QHBoxLayout;
    Combo1 = benannt(new QComboBox(ändern), QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(6);
    zeile->addWidget(Combo1);
    zeile->addSpacing(20);
    zeile->addWidget(new QLabel(QStringLiteral("Nachkommastellen:"), ändern));
    TDBNumber1[1] = benannt(new TDBNumber(ändern), indexname("TDBNumber1", 1));
    zeile->addWidget(TDBNumber1[1]);
    zeile->addStretch(1);
    lä->addLayout(zeile);
    VSElastic2 = benannt(new QFrame(ändern), QStringLiteral("VSElastic2"));
    VSElastic2->setFrameShape(QFrame::StyledPanel);
    auto* ls = new QVBoxLayout(VSElastic2);
    VSElastic2Text = benannt(new QLabel(VSElastic2), QStringLiteral("VSElastic2Text"));
    VSElastic2Text->setWordWrap(true);
    VSElastic2Gauge = benannt(new QProgressBar(VSElastic2), QStringLiteral("VSElastic2Gauge"));
    VSElastic2Gauge->setRange(0, 100);
    VSElastic2Gauge->setValue(0);
    ls->addWidget(VSElastic2Text);
    ls->addWidget(VSElastic2Gauge);
    // Stays hidden until Combo1_Click has a check to report; seitenwechsel hides it again when the
    // page is entered.
    VSElastic2->hide();
    lä->addWidget(VSElastic2);
    Text1 = benannt(new QPlainTextEdit(ändern), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    lä->addWidget(Text1, 1);
    Command1[1] = benannt(new QPushButton(QStringLiteral("Neue Hauptwährung einstellen u. Buchungswerte umstellen"), ändern),
                          indexname("Command1", 1));
    // Enabled by Combo1_Click once the check of the chosen currency has passed.
    Command1[1]->setEnabled(false);
    lä->addWidget(Command1[1]);
    lh->addWidget(ändern, 1);
    VideoSoftIndexTab1->addTab(seite, QStringLiteral("Hauptwährung"));

    // Below the pages: the rounding account and "Schließen".
    auto* unten = new QHBoxLayout;
    unten->addWidget(new QLabel(QStringLiteral("Umbuchungskonto für Rundungsdifferenzen:"), this));
    TDBCombo1 = benannt(new TDBCombo(this), QStringLiteral("TDBCombo1"));
    TDBCombo1->setToolTip(QStringLiteral("Umbuchungskonto für Rundungsdifferenzen"));
    TDBCombo1->setProperty("Tag", QStringLiteral("Umbuchungskonto für Rundungsdifferenzen"));
    TDBCombo1->setMinimumContentsLength(24);
    unten->addWidget(TDBCombo1, 1);
    Command1[0] = benannt(new QPushButton(QStringLiteral("Schließen"), this), indexname("Command1", 0));
    unten->addWidget(Command1[0]);
    haupt->addLayout(unten);

    const char* const tags[2] = {"Nachkommastellen", "Nachkommastellen neue Hauptwährung"};
    for (int i = 0; i < 2; ++i) {
        TDBNumber* n = TDBNumber1[size_t(i)];
        // schließen tests the same limits, -1 to 4, again before it takes the value over.
        n->MinValue = -1;
        n->MaxValue = 4;
        n->DisplayFormat = QStringLiteral("#0;-#0;Null");
        n->EditFormat = QStringLiteral("#0");
        n->Tag = QString::fromUtf8(tags[i]);
        n->setToolTip(n->Tag);
        n->setMaximumWidth(60);
        connect(n, &TDBFeld::InvalidRange, this, [n] { EingabeBereichPrüfen(*n); });
        connect(n, &TDBFeld::DropOpen, this, [](bool* unterdrücken) { *unterdrücken = true; });
    }
    for (int i = 0; i < 4; ++i) {
        // In a dialog an auto-default button is pressed by Enter from another control. Here Enter
        // moves the focus (eventFilter), so this is switched off.
        Command1[size_t(i)]->setAutoDefault(false);
        // The index is captured by value and selects the case in Command1_Click: 0 closes, 1
        // changes the main currency, 2 imports, 3 prints.
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // These controls get F1, Enter and the status text from eventFilter. The grid is left out, as
    // its keys go to gitterTaste, where Enter has another meaning.
    for (QWidget* w : std::initializer_list<QWidget*>{TDBNumber1[0], TDBNumber1[1], Combo1, Text1, VideoSoftIndexTab1, Command1[0],
                                                      Command1[1], Command1[2], Command1[3]})
        w->installEventFilter(this);

    // The grid over the copy of the table.
    TDBGrid1->HeadLines = 2;
    TDBGrid1->AllowUpdate = true;
    // Typed cells gather in a row buffer, which pufferZeile reads and BeforeUpdate stores as a
    // whole.
    TDBGrid1->Zeilenpuffer = true;
    TDBGrid1->AllowAddNew = true;
    // The grid does not delete by itself: Del goes through gitterTaste to zeilenLöschen, which
    // asks first and deletes in the table.
    TDBGrid1->AllowDelete = false;
    TDBGrid1->MultiSelect = 2;
    TDBGrid1->SpringMode = true;
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    // The upper bound of -1 gives an array with no rows; GitterLaden sets the real size.
    Gitterdaten.ReDim(0, -1, 0, KursfeldAnzahl - 1);
    for (int s = 0; s < KursfeldAnzahl; ++s)
        Gitterdaten.SetDefaultColumnType(s, Spalten[s].Typ);
    // The columns first: a grid bound without columns makes its own.
    for (int s = 0; s < KursfeldAnzahl; ++s) {
        const int i = TDBGrid1->AddColumn(QString::number(s), QString::fromUtf8(Spalten[s].Caption));
        // The column of LfdNr exists but is hidden: the number has to travel with the row, as
        // storing and deleting depend on it.
        TDBGrid1->Columns(i).Visible = s < KursfeldAnzahl - 1;
    }
    TDBGrid1->ArraySetzen(&Gitterdaten);
    TDBGrid1->SpaltenAnwenden();
    // Runs when a cell is left. The accepted value replaces the typed one, so "usd" turns into
    // "USD" in the grid at once.
    TDBGrid1->BeforeColUpdate = [this](int spalte, Variant& wert, bool& cancel) {
        Variant neu;
        const QString text = wert.isNullOrEmpty() ? QString() : wert.toString();
        const Zellenprüfung p = ZellePrüfen(Kursfeld(spalte), text, neu);
        if (p == Zellenprüfung::Abweisen) {
            // A number or date that cannot be read is named; the cell keeps what was typed.
            const Kursfeld feld = Kursfeld(spalte);
            // A code is refused for its length, which needs a message of its own. The other
            // columns use the grid's message; the last argument is true for the two date columns.
            if (feld == Kursfeld::Währung || feld == Kursfeld::Hauptwährung)
                MsgBox(QStringLiteral("Ein Währungskürzel hat höchstens 5 Zeichen!\r\rIhre Eingabe: ") + text
                           + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!"),
                       vbOKOnly);
            else
                TDBGrid1->ZelleAblehnen(spalte, text, feld == Kursfeld::Von || feld == Kursfeld::Bis);
            cancel = true;
            return;
        }
        wert = neu;
    };
    // Checks the whole row and writes it to the table before the grid takes it over. Each failing
    // path sets `cancel`, so that the grid does not show a row as stored which the table has not
    // received.
    TDBGrid1->BeforeUpdate = [this](bool& cancel) {
        Kurszeile z = pufferZeile();
        if (const auto fehler = ZeilePrüfen(z)) {
            MsgBox(fehler->Meldung, vbOKOnly);
            cancel = true;
            // Copied into a local because `fehler` no longer exists when the timers fire. The
            // second timer is started from within the first, which puts SetCol one step further
            // back in the event queue.
            const int spalte = int(fehler->Spalte);
            // After the grid has put the refused row back as current.
            QTimer::singleShot(0, this, [this, spalte] { QTimer::singleShot(0, this, [this, spalte] { TDBGrid1->SetCol(spalte); }); });
            return;
        }
        dao::Database* db = datenbank();
        if (!db) {
            cancel = true;
            return;
        }
        try {
            KursSpeichern(*db, z);
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Der Wechselkurs konnte nicht gespeichert werden!\r\r") + dao::Fehlerzeilen(f), vbOKOnly | vbExclamation);
            cancel = true;
            return;
        }
        // The stored form goes back into the buffer. The number matters most: without it a new row
        // would still count as not stored, and its next change would add it a second time.
        TDBGrid1->PufferWertSetzen(int(Kursfeld::Währung), z.Währung);
        TDBGrid1->PufferWertSetzen(int(Kursfeld::Hauptwährung), z.Hauptwährung);
        TDBGrid1->PufferWertSetzen(int(Kursfeld::LfdNr), Variant(z.LfdNr));
    };
    TDBGrid1->KeyDown = [this](int& code, int shift) { gitterTaste(code, shift); };
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] { gitterStatus(); });
    connect(TDBGrid1, &TDBGrid::GotFocus, this, [this] { gitterStatus(); });
    connect(TDBGrid1, &TDBGrid::ClickEvent, this, [this] { TDBGrid1->setFocus(); });

    // Connected after both pages have been added, since a QTabWidget also emits currentChanged
    // when its first page comes in.
    connect(VideoSoftIndexTab1, &QTabWidget::currentChanged, this, [this](int s) { seitenwechsel(s); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
}

// Drops an open row without asking, so a caller that wants to keep it finishes it beforehand. It
// is also the one place that refills the grid from the table.
void Währungsangaben::GitterLaden()
{
    TDBGrid1->CancelUpdate();
    // Stays empty without a database or after a failed read; the grid then shows no rows.
    std::vector<Kurszeile> zeilen;
    if (dao::Database* db = datenbank()) {
        try {
            zeilen = KurseLesen(*db);
        } catch (const dao::Fehler&) {
        }
    }
    // Three rows give the bounds 0 to 2, no rows give 0 to -1, which is the empty array. The
    // column types are set anew after each ReDim.
    Gitterdaten.ReDim(0, int(zeilen.size()) - 1, 0, KursfeldAnzahl - 1);
    for (int s = 0; s < KursfeldAnzahl; ++s)
        Gitterdaten.SetDefaultColumnType(s, Spalten[s].Typ);
    for (size_t r = 0; r < zeilen.size(); ++r)
        for (int s = 0; s < KursfeldAnzahl; ++s)
            Gitterdaten.SetValue(int(r), s, zeilen[r].Wert(Kursfeld(s)));
    // The marks belong to the rows shown before and are cleared before the grid is bound to the
    // new ones.
    TDBGrid1->SelBookmarksClear();
    TDBGrid1->ReBind();
}

// Includes the hidden LfdNr. It is Null in a new row and becomes 0 here, by which KursSpeichern
// knows that it has to add the row.
Kurszeile Währungsangaben::pufferZeile() const
{
    Kurszeile z;
    for (int s = 0; s < KursfeldAnzahl; ++s)
        z.SetzeWert(Kursfeld(s), TDBGrid1->PufferWert(s));
    return z;
}

void Währungsangaben::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The column widths are shares of the grid's width when the window first shows.
    if (!property("BreitenGesetzt").toBool()) {
        // A property of the window serves as the mark, so a later showing leaves the widths as
        // they are then.
        setProperty("BreitenGesetzt", true);
        // With a grid 600 pixels wide this is 9000, and the column Einheit gets 0.13 of it, 1170.
        const double breite = TDBGrid1->viewport()->width() * 15.0;
        for (int s = 0; s < KursfeldAnzahl - 1; ++s)
            TDBGrid1->Columns(s).Width = breite * Spalten[s].Anteil;
        TDBGrid1->SpaltenAnwenden();
        Statustext(QStringLiteral("Umschalten der Einstellseite"));
    }
}

void Währungsangaben::gitterStatus()
{
    const int s = TDBGrid1->Col();
    Statustext(s >= 0 && s < KursfeldAnzahl - 1 ? QString::fromUtf8(Spaltenhilfe[s]) : QStringLiteral("Vorhandene Wechselkurse"));
}

// Handles the grid's special keys. Setting `code` to 0 marks a key as used up; a key left
// unchanged goes on to its usual effect, as the arrows do within an open editor.
void Währungsangaben::gitterTaste(int& code, int shift)
{
    TDBGrid& g = *TDBGrid1;
    const int spalte = g.Col();
    switch (code) {
    case 37:   // Left, Right: into the cell's text at its start or end
    case 39: {
        if (g.EditActive() || spalte < 0)
            return;
        // An empty cell has no text to step into: the method returns with the key unchanged, so
        // the arrow moves on through the grid.
        const QString text = g.PufferWert(spalte).isNullOrEmpty() ? QString() : g.CellText(spalte, g.Bookmark());
        if (text.isEmpty())
            return;
        // The second argument places the cursor: 0 for Left, behind the last character for Right.
        g.SetEditActive(true, code == 37 ? 0 : int(text.size()));
        code = 0;
        return;
    }
    case 13:   // Enter in the decimals of an untouched new row moves on as Tab does
        if (spalte == int(Kursfeld::Nachkommastellen) && g.AddNewMode() == 1 && !g.EditActive()) {
            code = 0;
            // Posted and not sent, so that the Tab arrives after the handling of Enter has
            // finished.
            QCoreApplication::postEvent(&g, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        }
        return;
    case 27:   // Esc drops the changes of the row
        // On an unchanged row the key is left alone, so that Esc can close the window.
        if (g.DataChanged()) {
            g.CancelUpdate();
            code = 0;
        }
        return;
    case 46: {   // Del: the selected rows; with Ctrl, Shift or Alt the current row alone
        if (g.EditActive())
            return;
        code = 0;
        std::vector<long> zeilen;
        // With a modifier key the current row is meant even when other rows are selected. The new
        // row at the end is not in the table and so cannot be deleted.
        if (shift != 0 || g.SelBookmarksCount() == 0) {
            if (g.AddNewMode() != 0 || g.Row() < 0)
                return;
            g.SelBookmarksClear();
            zeilen.push_back(g.Row());
        } else {
            for (int i = 0; i < g.SelBookmarksCount(); ++i)
                zeilen.push_back(g.ZeileVonBookmark(g.SelBookmarksItem(i)));
        }
        zeilenLöschen(zeilen);
        return;
    }
    case 117: {   // F6: the value of the row shown above
        code = 0;
        const long oben = g.ZeileDarueber();
        if (oben < 0 || spalte < 0 || spalte >= KursfeldAnzahl - 1)
            return;
        // The copied value goes into the row buffer, so BeforeUpdate checks and stores it together
        // with the rest of the row. In the first row there is none above and nothing happens.
        g.PufferWertSetzen(spalte, g.CellValue(spalte, oben));
        return;
    }
    default:
        return;
    }
}

// Gets positions in the grid and translates them into the LfdNr of each row, since the table knows
// its rows by number.
void Währungsangaben::zeilenLöschen(const std::vector<long>& zeilen)
{
    // A row still being typed is taken before the rows are read again; refused, nothing is deleted.
    if (!TDBGrid1->EingabeAbschließen())
        return;
    std::vector<int32_t> nummern;
    for (long z : zeilen) {
        if (z < 0 || z >= Gitterdaten.Count(1))
            continue;
        // A row without a number is not in the table and is passed over.
        const Variant nr = Gitterdaten.Value(int(z), int(Kursfeld::LfdNr));
        if (!nr.isNullOrEmpty())
            nummern.push_back(nr.toLong());
    }
    dao::Database* db = datenbank();
    // The question comes last, so the user is not asked when there is nothing to delete or no
    // database.
    if (nummern.empty() || !db || !KurseLöschenBestätigt())
        return;
    // The topmost deleted position is noted before the reload. If rows 2 and 4 of 0 to 5 go, row 2
    // becomes current again, which then holds the former row 3.
    const long zeile = *std::min_element(zeilen.begin(), zeilen.end());
    try {
        KurseLöschen(*db, nummern);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Die Wechselkurse konnten nicht gelöscht werden!\r\r") + dao::Fehlerzeilen(f), vbOKOnly | vbExclamation);
        return;
    }
    GitterLaden();
    // The next row, or the first when that lies beyond the last.
    TDBGrid1->SetRow(zeile < Gitterdaten.Count(1) ? zeile : 0);
}

// The signal reports the new page alone, so seite_ remembers the one before. There is work to do
// when page 1 is entered from elsewhere; going back to the rates needs none.
void Währungsangaben::seitenwechsel(int seite)
{
    const int vorher = seite_;
    seite_ = seite;
    if (seite != 1 || vorher == 1)
        return;
    // The row being typed is taken first, with the rates shown again; the page changes once the row
    // is stored. Refused, the rates stay shown with the row and its text for the correction. A cell
    // still in its editor was refused as the page hid (its message has been given, and the grid
    // brings its page back): the rates stay.
    if (TDBGrid1->EingabeOffen()) {
        {
            // Putting the page back would emit currentChanged and call this method again from
            // within itself.
            const QSignalBlocker stumm(VideoSoftIndexTab1);
            VideoSoftIndexTab1->setCurrentIndex(vorher);
        }
        seite_ = vorher;
        if (TDBGrid1->EditActive())
            return;
        // Queued so that the row is finished after the tab widget has completed its own change. If
        // that succeeds, setCurrentIndex brings control back here, now without an open row, and
        // the page is loaded by the lines below.
        QMetaObject::invokeMethod(this, [this, seite] {
            if (TDBGrid1->EingabeAbschließen())
                VideoSoftIndexTab1->setCurrentIndex(seite);
        }, Qt::QueuedConnection);
        return;
    }
    // The new decimals start with the current ones, because the list that is loaded next has the
    // current main currency selected.
    TDBNumber1[1]->SetValue(TDBNumber1[0]->Value());
    VSElastic2->hide();
    Text1->clear();
    KurstabelleLaden();
}

void Währungsangaben::KurstabelleLaden()
{
    // Clearing, filling and selecting each can emit currentIndexChanged. While this is false
    // Combo1_Click returns at once, so loading does not start a check.
    WährungslisteGeladen = false;
    const QString haupt = OffenerMandant().AktuelleHauptwährung.trimmed().toUpper();
    if (dao::Database* db = datenbank())
        Kurse.KurstabelleLaden(*db, haupt);
    Combo1->clear();
    // The first entry serves if no code matches. Each item carries its decimals as data, which
    // Combo1_Click reads for the field beside the list.
    int gewählt = 0;
    for (const Währungseintrag& e : Kurse.Währungsliste()) {
        Combo1->addItem(e.Währung, QVariant(int(e.Nachkommastellen)));
        if (e.Währung == haupt)
            gewählt = Combo1->count() - 1;
    }
    Combo1->setCurrentIndex(gewählt);
    WährungslisteGeladen = true;
}

// Checks whether the books can change to the chosen currency and shows the result. It runs on each
// choice in the list and is also called directly after a change has been made.
void Währungsangaben::Combo1_Click()
{
    if (!WährungslisteGeladen)
        return;
    dao::Database* db = datenbank();
    if (!db)
        return;
    // Switched off before the check starts, so that the result for the previous choice does not
    // enable a change to this one.
    Command1[1]->setEnabled(false);
    Text1->clear();
    VSElastic2->show();
    TDBNumber1[1]->SetValue(Variant(int16_t(Combo1->currentData().toInt())));
    // An empty text changes the percentage and leaves the last message standing. repaint draws at
    // once, because the event loop does not run while the check is busy.
    const auto fortschritt = [this](const QString& text, int prozent) {
        if (!text.isEmpty())
            VSElastic2Text->setText(text);
        VSElastic2Gauge->setValue(prozent);
        VSElastic2->repaint();
    };
    Kursprüfung p;
    {
        // The inner block ends the life of this object before the result is shown.
        SanduhrWährend sanduhr;
        try {
            p = KursePrüfen(*db, Kurse, Combo1->currentText(), OffenerMandant().AktuelleHauptwährung, fortschritt);
        } catch (const dao::Fehler& f) {
            // A database error is turned into a result with status and text, so it reaches the
            // user through the same controls as a failed check.
            p.Status = QStringLiteral("Status: Fehler  Währung kann noch nicht umgestellt werden!");
            p.Text = dao::Fehlerzeilen(f, QStringLiteral("\r\n"));
        }
    }
    // The list gives the main currency 0 decimals, so when it is chosen the client's actual
    // setting takes the place of that 0.
    if (p.SchonHauptwährung)
        TDBNumber1[1]->SetValue(TDBNumber1[0]->Value());
    VSElastic2Text->setText(p.Status);
    VSElastic2Gauge->setValue(0);
    if (p.Bestanden)
        Command1[1]->setEnabled(true);
    else
        Text1->setPlainText(QString(p.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Währungsangaben::Command1_Click(int index)
{
    switch (index) {
    case 0:
        reject();
        return;
    case 1: {
        // The open rate row has to be stored before the change starts; if it is refused, nothing
        // is changed.
        if (!Command1[1]->isEnabled() || !TDBGrid1->EingabeAbschließen())
            return;
        Währungswechsel w;
        w.Neu = Combo1->currentText();
        // An empty field stands for -1, the same value that an empty Nachkommastellen gets in the
        // copy of the rates.
        w.NeueStellen = TDBNumber1[1]->Value().isNullOrEmpty() ? int16_t(-1) : TDBNumber1[1]->Value().toInt16();
        // BoundText is empty when no entry of the list is bound. Then the part before the first
        // space is taken: "4711 Rundung" gives 4711, as the list joins number and name with a
        // space.
        w.Rundungskonto = TDBCombo1->BoundText().isEmpty() ? TDBCombo1->currentText().section(u' ', 0, 0) : TDBCombo1->BoundText();
        const auto fortschritt = [this](const QString& text, int prozent) {
            if (!text.isEmpty())
                VSElastic2Text->setText(text);
            VSElastic2Gauge->setValue(prozent);
            VSElastic2->repaint();
        };
        const Währungswechselergebnis e = HauptwährungUmstellen(Kurse, w, fortschritt);
        VSElastic2Gauge->setValue(0);
        // Without a change the page stays as it is, including the user's choice, so that it can be
        // tried again.
        if (!e.Umgestellt)
            return;
        // From here the window is filled again from the client's new settings. KurstabelleLaden
        // selects the new main currency silently, so Combo1_Click has to be called by hand to
        // renew the status and the button.
        const Mandantstatus& m = OffenerMandant();
        TDBNumber1[0]->SetValue(Variant(m.AktuelleNachkommastellen));
        C1Label1->setText(m.AktuelleHauptwährung.trimmed());
        TDBNumber1[1]->SetValue(TDBNumber1[0]->Value());
        statuszeile();
        GitterLaden();
        KurstabelleLaden();
        Combo1_Click();
        Command1[0]->setFocus();
        return;
    }
    case 2:
        // The rates are read again after the import: the row being typed is taken first.
        if (!TDBGrid1->EingabeAbschließen())
            return;
        if (dao::Database* db = datenbank()) {
            KurseImportieren(*db);
            GitterLaden();
        }
        TDBGrid1->setFocus();
        return;
    case 3:
        // The printout is made from the grid, so a row still being typed is finished first.
        if (!TDBGrid1->EingabeAbschließen())
            return;
        TabelleDrucken(*TDBGrid1, QStringLiteral("Vorhandene Wechselkurse"));
        Statustext(QString());
        return;
    default:
        return;
    }
}

// Receives F1 from the controls that eventFilter does not watch, when they pass the key on.
void Währungsangaben::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Sees the keys of the watched controls before they do. Returning true uses the key up, so Enter
// on a button moves the focus as well and does not press it.
bool Währungsangaben::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
            return true;
        }
        // Enter moves on to the next control.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != Text1) {
            // A number field first takes over what was typed. If it refuses, the focus stays there
            // for the correction.
            if (auto* n = qobject_cast<TDBNumber*>(o))
                if (!n->Übernehmen())
                    return true;
            focusNextChild();
            return true;
        }
    }
    // This sets the status text and nothing else; the event goes on, so the control still receives
    // its focus.
    if (e->type() == QEvent::FocusIn) {
        QString text;
        if (o == Command1[0])
            text = QStringLiteral("Fenster schließen");
        else if (o == Command1[1])
            text = QStringLiteral("Umstellen auf die neue Hauptwährung");
        else if (o == Command1[2])
            text = QStringLiteral("Kurse aus einem anderen Mandanten importieren");
        else if (o == Command1[3])
            text = QStringLiteral("Kurse ausdrucken");
        else if (o == TDBNumber1[0] || o == TDBNumber1[1])
            text = QStringLiteral("Angabe der Nachkommastellen (-1 für Systemsteuerung und 4 für max. NK)");
        else if (o == VideoSoftIndexTab1)
            text = QStringLiteral("Umschalten der Einstellseite");
        else if (o == Combo1)
            text = QStringLiteral("Auswahl einer neuen Hauptwährung");
        if (!text.isEmpty())
            Statustext(text);
    }
    return QDialog::eventFilter(o, e);
}

// "Schließen" calls reject and so does Esc in a QDialog, and both end here, so the question about
// an open row is asked in one place. Returning without QDialog::done keeps the window open.
void Währungsangaben::done(int r)
{
    // A rate row still being typed is not dropped without a word: the user decides.
    if (!geschlossen_ && !OffeneZeileVorDemSchließen(*TDBGrid1, windowTitle()))
        return;
    schließen();
    QDialog::done(r);
}

// Saves the settings and runs once: the mark set at the start makes a further call return at once.
void Währungsangaben::schließen()
{
    if (geschlossen_)
        return;
    geschlossen_ = true;
    // What is left unsaved in the grid (the user chose to drop it) goes.
    TDBGrid1->CancelUpdate();
    Mandantstatus& m = OffenerMandant();
    // Takes over text still being typed, so that Value below gives what the user sees in the
    // field.
    TDBNumber1[0]->Übernehmen();
    const Variant stellen = TDBNumber1[0]->Value();
    // An empty field or a number outside -1 to 4 leaves the previous decimals in force.
    if (!stellen.isNullOrEmpty()) {
        bool ok = true;
        const int16_t s = stellen.toInt16(&ok);
        if (ok && s >= -1 && s <= 4)
            m.AktuelleNachkommastellen = s;
    }
    if (m.MandantDatenbank) {
        // An error while storing does not hold up the closing; the new decimals then still apply
        // in the running program through the client's state.
        try {
            m.MandantDatenbank->Execute(QStringLiteral("UPDATE Mandant SET HauptwährungNachkomma = ?"), dao::dbFailOnError,
                                        {Variant(m.AktuelleNachkommastellen)});
        } catch (const dao::Fehler&) {
        }
    }
    // Follows the assignment of AktuelleNachkommastellen above, so that the formats are set with
    // the new value in place.
    ZahlenformateSetzen();
    // The same rule as for the change of the main currency: the bound number, or else the part of
    // the text before the first space.
    const QString konto = TDBCombo1->BoundText().isEmpty() ? TDBCombo1->currentText().section(u' ', 0, 0).trimmed()
                                                           : TDBCombo1->BoundText();
    EinstellungSchreiben(QStringLiteral("KontoNrRundungsdifferenz"), konto);
    statuszeile();
}
