/*
 * Builds and runs the window that reads a bank statement file, lets the user complete the lines as
 * bookings and posts them. laden restores the settings, then KontoauszugLesen fills tabelle_,
 * which both splits of the grid show; edits go back into it, and ImportDurchführen hands it to the
 * posting. Actions that replace, save or post the lines first call BearbeitungAbschließen, which
 * may refuse. fensterAktiv_ stays false until the first show and keeps change handlers quiet while
 * code fills the controls; TabelleGeändert decides whether closing asks, and entladen_ makes the
 * settings be written once.
 */
#include "import/fenster/ImportKontoauszug.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "comdlg/mBrowseDialog.h"
#include "core/Belegkreise.h"
#include "core/fenster/Fensterposition.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "base/Format.h"
#include "import/kontoauszug/Importtabellendatei.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterregister.h"
#include "ui/Fenstertasten.h"
#include "ui/clsTDBCombo.h"
#include "ui/clsTDBDropDown.h"

namespace {

const QString Titel = QStringLiteral("Kontoauszug importieren");

// The option keys are narrow literals with umlauts, such as "KontoauszugImportLöschen". They have
// to be decoded as UTF-8 on reading and on writing alike, or the two would use different key
// names.
QString Schlüssel(const char* s)
{
    return QString::fromUtf8(s);
}

// A stored setting counts as checked when its number rounds to something other than zero, so "1"
// and "-1" both tick the box and "0" clears it.
bool Haken(const QString& wert)
{
    return qRound(Variant(wert).toDouble()) != 0;
}

// Red sits in the lowest byte, green in the next, blue in the third; higher bits are dropped. The
// default error colour 255 thus gives (255, 0, 0), pure red, and not blue as an RRGGBB reading
// would.
QColor AusOle(int32_t ole)
{
    return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF);
}

// The inverse of AusOle, used for the stored setting and the colour dialog. (255, 128, 0) becomes
// 255 + 128 * 256 = 33023; the alpha value is lost.
int32_t ZuOle(const QColor& c)
{
    return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// An amount as the grid shows it: "1.234,56", zero as blank; a cell that is no amount as it stands.
QString Betragstext(const Variant& w)
{
    if (w.isNullOrEmpty())
        return {};
    // A cell that can't be read as an amount is returned unchanged, so the user sees what is in
    // it; ZeileFehlerhaft treats such a cell in Soll or Haben as an error.
    const auto c = ZelleAlsBetrag(w);
    if (!c)
        return w.toString();
    if (c->isZero())
        return {};
    // The German locale is named here so that the separators don't follow the system's settings:
    // 1234.5 gives "1.234,50" on any machine.
    return QLocale(QLocale::German).toString(c->rounded(2).toDouble(), 'f', 2);
}

// The settings of the check boxes, by index.
const char* const Optionsschlüssel[8] = {
    "KontoauszugImportLöschen",   "KontoauszugBelegAktualisieren",  "KontoauszugValutaDatum",
    "KontoauszugDatumEditierbar", "KontoauszugSofortprüfung",       "KontoauszugDatumSortierung",
    "KontoauszugKostenstelleAnzeigen", "KontoauszugBelegnummerKopieren",
};
// Label and tooltip for each option, in the same order as the keys above. The index is also the
// one of Check1 and of the cases in optionGeklickt, so a new or moved option has to be changed in
// all of these together.
const char* const Optionstexte[8][2] = {
    {"Nach erfolgtem Import Datei löschen", "Importdatei nach Import löschen"},
    {"Belegkreislauf aktualisieren", "Beleg-Nr nach Buchen in den Kreislauf zurückschreiben"},
    {"Valuta-Datum verwenden",
     "Valuta- bzw. Wertstellungsdatum anstelle des Buchungsdatums einsetzen, Importdatei wird dadurch neu eingelesen"},
    {"Datum änderbar", "Einstellung, ob die Datumsspalte änderbar ist"},
    {"Sofortprüfung der Buchungen",
     "Alle Buchungen sofort und ständig prüfen auf korrektes Datum und vorhandene Konten"},
    {"Nach Datum sortieren", "Importdaten nach Datum sortieren"},
    {"Kostenstelle anzeigen", "Spalte Kostenstelle anzeigen ein/aus"},
    {"Belegnummer nur kopieren", "Beleg-Nr nur kopieren statt hochzählen (gleiche Nummer in alle Buchungen)"},
};

// The batch number as the booking windows show it: "Offen(7)", a closed batch "Zu(-1)", none
// "Offen(0)". It is typed as a bare number.
class Stapelfeld : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // The sections of the format are picked by sign: positive, negative, zero, null. The minus in
    // "Zu(-##)" is literal text around the bare digits, which is how -1 becomes "Zu(-1)".
    QString textFromValue(int wert) const override
    {
        return Format(Variant(int32_t(wert)), QStringLiteral("Offen(##);Zu(-##);Offen(0);Offen(0)"));
    }
    // Takes the first run of digits with an optional minus, so it reads the decorated text and a
    // bare number alike: "Offen(7)" gives 7, "Zu(-1)" gives -1, "12" gives 12. Text without a
    // digit, such as an emptied field, gives 0.
    int valueFromText(const QString& text) const override
    {
        static const QRegularExpression zahl(QStringLiteral("-?\\d+"));
        const QRegularExpressionMatch m = zahl.match(text);
        return m.hasMatch() ? m.captured().toInt() : 0;
    }
    // Accepts two complete forms: a bare number within the range, and exactly the text that
    // textFromValue would show. With the range -1 to 99, "100" is Invalid, so its last digit can't
    // be typed.
    QValidator::State validate(QString& text, int&) const override
    {
        const QString t = text.trimmed();
        bool zahl = false;
        const int n = t.toInt(&zahl);
        if (zahl)
            return n >= minimum() && n <= maximum() ? QValidator::Acceptable : QValidator::Invalid;
        const int wert = valueFromText(t);
        // Comparing with the text built from the value rejects half-edited forms: "Offen(7)"
        // matches its own value and passes, while "Offen(7" yields 7 as well but differs, and goes
        // on to the character check.
        if (wert >= minimum() && wert <= maximum() && textFromValue(wert) == t)
            return QValidator::Acceptable;
        // On the way to a number or while the shown text is edited.
        for (QChar c : t)
            if (!c.isDigit() && !QStringLiteral("Offen(Zu-)").contains(c))
                return QValidator::Invalid;
        // Intermediate lets typing go on without the text counting as a value yet. A lone "-" ends
        // up here, which is what makes it possible to type -1 at all.
        return QValidator::Intermediate;
    }
};

}  // namespace

// ----- the grid with two splits -----------------------------------------------------------

Auszugsgitter::Auszugsgitter(QWidget* parent) : QWidget(parent)
{
    // Two separate grids in a splitter act as one grid with a fixed left and right part. Nothing
    // in TDBGrid ties them together, so scrolling and the current row are kept in step by the
    // connections at the end of this constructor.
    setObjectName(QStringLiteral("TDBGrid1"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    teiler_ = new QSplitter(Qt::Horizontal, this);
    // Neither part can be dragged shut; together with the minimum width of 60 below, both stay
    // reachable. AnzeigeformatAnwenden leaves the same 60 pixels for the right part.
    teiler_->setChildrenCollapsible(false);
    l->addWidget(teiler_);
    links_ = new TDBGrid(teiler_);
    links_->setObjectName(QStringLiteral("Split0"));
    links_->setToolTip(QStringLiteral("Buchungsangaben für QZ-Buch"));
    rechts_ = new TDBGrid(teiler_);
    rechts_->setObjectName(QStringLiteral("Split1"));
    rechts_->setToolTip(QStringLiteral("Kontoauszug-Angaben"));
    for (TDBGrid* g : {links_, rechts_}) {
        g->MultiSelect = 2;
        g->AlternatingRowStyle = true;
        g->EvenRowStyle.BackColor = g->palette().color(QPalette::Base);
        g->OddRowStyle.BackColor = g->palette().color(QPalette::AlternateBase);
        g->SetMarqueeStyle(2);
        g->setContextMenuPolicy(Qt::PreventContextMenu);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        g->setMinimumWidth(60);
    }
    // The statement columns are read only; the booking columns are edited in split 0.
    links_->AllowUpdate = true;
    rechts_->SetRecordSelectors(false);
    // The two scroll bars drive each other. This does not run on for ever, because a scroll bar
    // that is set to the value it already has emits no valueChanged.
    connect(links_->verticalScrollBar(), &QScrollBar::valueChanged, rechts_->verticalScrollBar(), &QScrollBar::setValue);
    connect(rechts_->verticalScrollBar(), &QScrollBar::valueChanged, links_->verticalScrollBar(), &QScrollBar::setValue);
    // Carries the current row over to the other grid. Setting it there fires that grid's own
    // RowColChange, so zeileFolgt_ stops the echo; a grid without a current row (-1) leaves the
    // other where it is.
    auto folgen = [this](TDBGrid* von, TDBGrid* nach) {
        if (zeileFolgt_ || von->Row() < 0 || von->Row() == nach->Row())
            return;
        zeileFolgt_ = true;
        nach->SetRow(von->Row());
        zeileFolgt_ = false;
    };
    connect(links_, &TDBGrid::RowColChange, this, [this, folgen] { folgen(links_, rechts_); });
    connect(rechts_, &TDBGrid::RowColChange, this, [this, folgen] { folgen(rechts_, links_); });
}

// ----- the window --------------------------------------------------------------------------

ImportKontoauszug::ImportKontoauszug(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImportKontoauszug"));
    setWindowTitle(Titel);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Import"), 32));
    // The controls and their connections have to exist before laden fills them. The signals this
    // raises reach the handlers while fensterAktiv_ is still false, so loading neither writes
    // settings nor asks questions.
    aufbauen();
    laden();
}

// A window destroyed without a close event still stores its settings here. After a normal close
// entladen_ is set and nothing is written twice.
ImportKontoauszug::~ImportKontoauszug()
{
    if (!entladen_)
        entladen();
}

// Creates the controls of both tab pages, the statement grid and the strip below it, and then
// connects them. No setting or file is read here; that is left to laden.
void ImportKontoauszug::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    C1Tab1 = new QTabWidget(this);
    C1Tab1->setObjectName(QStringLiteral("C1Tab1"));
    C1Tab1->setToolTip(QStringLiteral("Umschalten zwischen den verschiedenen Optionen"));
    haupt->addWidget(C1Tab1);

    // Page 0: layout, folder, file, bank account, options.
    auto* seite0 = new QWidget;
    seite0->setObjectName(QStringLiteral("C1Elastic1_1"));
    auto* g0 = new QGridLayout(seite0);
    auto* links0 = new QFormLayout;
    Importformat = new QComboBox;
    Importformat->setObjectName(QStringLiteral("Importformat"));
    Importformat->setToolTip(QStringLiteral("Auswahl Importformat"));
    Importlaufwerk = new QPushButton;
    Importlaufwerk->setObjectName(QStringLiteral("Importlaufwerk"));
    Importlaufwerk->setToolTip(QStringLiteral("Importlaufwerk/Verzeichnis, Auswahl per Mausklick"));
    Importlaufwerk->setCursor(Qt::PointingHandCursor);
    Importlaufwerk->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    Finanzkonto = new TDBCombo;
    Finanzkonto->setObjectName(QStringLiteral("Finanzkonto"));
    Finanzkonto->setToolTip(QStringLiteral("zu buchendes Bankkkonto auswählen"));
    auto* l1 = new QLabel(QStringLiteral("&Format"));
    l1->setBuddy(Importformat);
    auto* l2 = new QLabel(QStringLiteral("&Bankkonto"));
    l2->setBuddy(Finanzkonto);
    links0->addRow(l1, Importformat);
    links0->addRow(QStringLiteral("Verzeichnis"), Importlaufwerk);
    // All eight boxes are made in one loop, so that the index stays tied to the key and the texts,
    // though they are then spread over three places: 0, 4 and 5 on the first page, 2 and 3 on the
    // second, 1, 6 and 7 below the grid.
    for (int i = 0; i < 8; ++i) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(Optionstexte[i][0]));
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check1[size_t(i)]->setToolTip(QString::fromUtf8(Optionstexte[i][1]));
    }
    auto* optionen0 = new QGridLayout;
    optionen0->addWidget(Check1[4], 0, 0);
    optionen0->addWidget(Check1[5], 0, 1);
    optionen0->addWidget(Check1[0], 1, 0);
    Fehlerfarbe = new QPushButton(QStringLiteral("Fehlerfarbe"));
    Fehlerfarbe->setObjectName(QStringLiteral("Fehlerfarbe"));
    Fehlerfarbe->setFlat(true);
    optionen0->addWidget(Fehlerfarbe, 1, 1);
    links0->addRow(QString(), optionen0);
    links0->addRow(l2, Finanzkonto);
    g0->addLayout(links0, 0, 0);
    auto* rechts0 = new QVBoxLayout;
    rechts0->addWidget(new QLabel(QStringLiteral("Importdatei")));
    File1 = new QListWidget;
    File1->setObjectName(QStringLiteral("File1"));
    File1->setToolTip(QStringLiteral("Auswahl der Importdatei"));
    rechts0->addWidget(File1);
    g0->addLayout(rechts0, 0, 1);
    g0->setColumnStretch(0, 3);
    g0->setColumnStretch(1, 2);
    C1Tab1->addTab(seite0, Bild(Programm().Grafikverzeichnis, QStringLiteral("Import"), 16), QStringLiteral("Allgemeine Import-Einstellungen"));

    // Page 1: word list and further options.
    auto* seite1 = new QWidget;
    seite1->setObjectName(QStringLiteral("C1Elastic1_2"));
    auto* g1 = new QGridLayout(seite1);
    TDBGrid2 = new TDBGrid;
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->AlternatingRowStyle = true;
    TDBGrid2->EvenRowStyle.BackColor = TDBGrid2->palette().color(QPalette::Base);
    TDBGrid2->OddRowStyle.BackColor = TDBGrid2->palette().color(QPalette::AlternateBase);
    TDBGrid2->setWordWrap(true);
    TDBGrid2->SetRowHeightTwips(twips::AusPixel(TDBGrid2->fontMetrics().height() * 22 / 10));
    TDBGrid2->SetMarqueeStyle(2);
    TDBGrid2->MultiSelect = 2;
    // Edits stay with their row until it is left; the empty row at the end takes a new rule.
    TDBGrid2->AllowUpdate = true;
    TDBGrid2->Zeilenpuffer = true;
    TDBGrid2->AllowAddNew = true;
    // Rows 1 to 0 make an empty array; columns 0 to 2 hold accounts, search words and posting
    // text. wortlisteAnzeigen gives it its rows later, and since the grid is bound to this member,
    // the array must live as long as the grid shows it.
    wortzellen_.ReDim(1, 0, 0, 2);
    TDBGrid2->AddColumn(QStringLiteral("Konten"), QStringLiteral("GegKto,UStKto"));
    TDBGrid2->AddColumn(QStringLiteral("Suchwörter"), QStringLiteral("Suchwörter"));
    TDBGrid2->AddColumn(QStringLiteral("Buchungstext"), QStringLiteral("Buchungstext"));
    TDBGrid2->ArraySetzen(&wortzellen_);
    g1->addWidget(TDBGrid2, 0, 0, 5, 1);
    g1->addWidget(Check1[2], 0, 1);
    g1->addWidget(Check1[3], 1, 1);
    auto* stapel = new QHBoxLayout;
    stapel->addWidget(new QLabel(QStringLiteral("Stapel-Nr")));
    StapelNr = new Stapelfeld;
    StapelNr->setObjectName(QStringLiteral("StapelNr"));
    StapelNr->setToolTip(QStringLiteral("Nr des Buchungsstapels"));
    // -1 stands for a closed batch, as Stapelfeld shows it. The range also clamps a stored
    // setting: setValue with 150 would give 99.
    StapelNr->setRange(-1, 99);
    stapel->addWidget(StapelNr);
    g1->addLayout(stapel, 2, 1);
    const char* const knöpfe[7][2] = {{"Abbruch", ""},
                                      {"Import durchführen", ""},
                                      {"Auszug neu lesen", "Importdatei neu einlesen"},
                                      {"Zu Suchliste hinzufügen", "Aus aktueller Buchungszeile Suchwörter hinzufügen"},
                                      {"", ""},
                                      {"Speichern", "Speichert die aktuelle Tabelle inklusive Ihrer Eingaben"},
                                      {"Einlesen", "Einlesen einer vorher gespeicherten Tabelle für die weitere Bearbeitung"}};
    for (int i = 0; i < 7; ++i) {
        // Slot 4 gets no button. The gap keeps the other indices in line with the connections
        // further down, so code that runs over Command1 has to skip it too.
        if (i == 4)
            continue;
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i][0]));
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(knöpfe[i][1]));
    }
    g1->addWidget(Command1[2], 3, 1);
    g1->addWidget(Command1[3], 4, 1);
    g1->setColumnStretch(0, 1);
    C1Tab1->addTab(seite1, Bild(Programm().Grafikverzeichnis, QStringLiteral("Optionen"), 16), QStringLiteral("Suchwörter und weitere Optionen"));

    TDBList1 = new TDBList(seite1);
    TDBList1->setObjectName(QStringLiteral("TDBList1"));
    TDBList1->setSelectionMode(QAbstractItemView::MultiSelection);
    TDBList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PicklistenspaltenEinrichten();
    TDBList1->hide();

    // The statement lines and the strip below them.
    TDBGrid1 = new Auszugsgitter(this);
    haupt->addWidget(TDBGrid1, 1);
    auto* unten = new QGridLayout;
    StartbelegNr = new QLineEdit;
    StartbelegNr->setObjectName(QStringLiteral("StartbelegNr"));
    StartbelegNr->setToolTip(QStringLiteral("Start-Belegnummer eingeben, die für das Hochzählen benutzt werden soll"));
    AnzeigeFormat = new QComboBox;
    AnzeigeFormat->setObjectName(QStringLiteral("AnzeigeFormat"));
    AnzeigeFormat->setToolTip(QStringLiteral("Vordefinierte Anzeigeformate für die eingelesenen Daten"));
    unten->addWidget(new QLabel(QStringLiteral("Start-Belegnummer")), 0, 0);
    unten->addWidget(StartbelegNr, 0, 1);
    unten->addWidget(Check1[1], 0, 2);
    unten->addWidget(Check1[7], 1, 2);
    unten->addWidget(new QLabel(QStringLiteral("Anzeigeformat")), 2, 0);
    unten->addWidget(AnzeigeFormat, 2, 1, 1, 2);
    unten->addWidget(Check1[6], 2, 3);
    unten->addWidget(Command1[5], 0, 3);
    unten->addWidget(Command1[6], 0, 4);
    unten->addWidget(Command1[1], 0, 5);
    unten->addWidget(Command1[0], 2, 5);
    unten->setColumnStretch(2, 1);
    haupt->addLayout(unten);

    TDBDropDown1 = new TDBDropDown(this);
    TDBDropDown1->setObjectName(QStringLiteral("TDBDropDown1"));
    TDBDropDown2 = new TDBDropDown(this);
    TDBDropDown2->setObjectName(QStringLiteral("TDBDropDown2"));

    // Both splits work on the same cells of tabelle_, whose address is handed over once here.
    // Later readings therefore assign into tabelle_ and call ReBind instead of giving the grids a
    // new array. The filter goes on the grid and its viewport because Qt delivers keys to the one
    // and mouse events to the other.
    for (int i = 0; i < 2; ++i) {
        TDBGrid* g = TDBGrid1->Split(i);
        g->ArraySetzen(&tabelle_.Zellen());
        g->installEventFilter(this);
        g->viewport()->installEventFilter(this);
        g->KeyDown = [this, i](int& taste, int umschalt) { gitterTaste(i, taste, umschalt); };
        // Amounts as the grid shows them: "1.234,56", zero as blank.
        g->FormatText = [](int, const Variant& wert, const QByteArray&, QString& text) { text = Betragstext(wert); };
        connect(g, &TDBGrid::RowColChange, this, [this, g] {
            // The row coupling also fires this signal in the grid the user is not in; without the
            // focus test that grid would overwrite the status text and the current drop-down. In
            // columns other than the two account columns the last drop-down stays current.
            const int spalte = g->Col();
            if (spalte < 0 || !g->hasFocus())
                return;
            Statustext(QStringLiteral("Eingabe Spalte: ") + g->Columns(spalte).Caption);
            if (spalte == Importtabelle::GegKto)
                AktuellesDropDown = TDBDropDown1;
            else if (spalte == Importtabelle::UStKto)
                AktuellesDropDown = TDBDropDown2;
        });
    }
    TDBGrid* links = TDBGrid1->Split(0);
    connect(links, &TDBGrid::AfterColUpdate, this, [this, links](int spalte) {
        const int z = int(links->Row()) + 1;
        // textlänge_ is the size of the Journal field Buchungstext, so a longer text is cut as
        // soon as the cell is left. The cut goes straight into the table, which is why the grid is
        // refreshed afterwards.
        if (spalte == Importtabelle::Text && tabelle_.Zellentext(z, spalte).size() > textlänge_)
            tabelle_.Setzen(z, spalte, tabelle_.Zellentext(z, spalte).left(textlänge_));
        TabelleGeändert = true;
        // The edit may put the row in error or clear the error, and the error colour covers the
        // row in both splits, so the other one has to be redrawn as well.
        TDBGrid1->Split(1)->Refresh();
        links->Refresh();
    });
    links->AfterDelete = [this] { TabelleGeändert = true; };
    TDBGrid2->installEventFilter(this);
    TDBList1->installEventFilter(this);
    TDBList1->viewport()->installEventFilter(this);
    TDBGrid2->KeyDown = [this](int& taste, int umschalt) { wortlistenTaste(taste, umschalt); };
    // A cell cannot hold "=" (the stored form separates by it); a line break becomes a blank.
    TDBGrid2->BeforeColUpdate = [this](int spalte, Variant& wert, bool& abbrechen) {
        QString text = WortlisteZelleBereinigen(wert.isNullOrEmpty() ? QString() : wert.toString());
        if (const QString fehler = WortlisteZelleFehler(text); !fehler.isEmpty()) {
            // The message names the column and what was typed, as every refused cell does.
            MsgBox(fehler + QStringLiteral("\r\rEingabefeld: ") + TDBGrid2->Columns(spalte).Caption + QStringLiteral("\rIhre Eingabe: ")
                       + (wert.isNullOrEmpty() ? QString() : wert.toString()),
                   vbExclamation, Titel);
            abbrechen = true;
            return;
        }
        // Rules supply posting texts, so this column is held to the same length as the text column
        // of the booking lines. The cut comes after the check, so a refused entry is quoted in the
        // message as it was typed.
        if (spalte == Wortliste::Text)
            text = text.left(textlänge_);
        wert = text;
    };
    TDBGrid2->AfterUpdate = [this] { wortlisteÜbernehmen(); };
    // A click on a heading sorts the rules by that column, descending first, and so reorders them.
    connect(TDBGrid2, &TDBGrid::HeadClick, this, [this](int c) {
        // A rule whose cell is refused stays in edit with what was typed: no sorting over it.
        if (!TDBGrid2->Update())
            return;
        // The direction flips only when the same heading is clicked again; another heading takes
        // over the direction last used. The column is therefore remembered after the sorting, not
        // before the comparison.
        if (c == sortierSpalte_)
            sortierungAufsteigend_ = !sortierungAufsteigend_;
        wortliste_.Sortieren(c, sortierungAufsteigend_);
        // The rows have moved, so the cursor goes to the first rule in the clicked column instead
        // of staying on a row that now holds another rule.
        wortlisteAnzeigen(0, c);
        sortierSpalte_ = c;
    });

    // This also fires while laden adds the layouts and selects the stored one. layoutGewählt then
    // just notes the index and the file pattern, as the window is not active yet.
    connect(Importformat, &QComboBox::currentIndexChanged, this, &ImportKontoauszug::layoutGewählt);
    // Click and activation are both connected, so that a file can be chosen with the mouse and
    // with the Enter key. Merely moving through the list with the arrow keys reads nothing.
    connect(File1, &QListWidget::itemClicked, this, [this] { dateiGewählt(); });
    connect(File1, &QListWidget::itemActivated, this, [this] { dateiGewählt(); });
    // A chosen account is remembered for the layout at once; a typed number of a bank account
    // becomes the chosen one when the field is left.
    connect(Finanzkonto, &QComboBox::currentIndexChanged, this, [this] {
        // The key carries the layout's index, so each layout remembers its own account: index 2
        // writes "KontoauszugImportKonto2". While the account is being set by code, fensterAktiv_
        // is false and the stored value is left alone.
        if (fensterAktiv_)
            EinstellungSchreiben(QStringLiteral("KontoauszugImportKonto%1").arg(Importformat->currentIndex()), Bankkonto());
    });
    connect(Finanzkonto, &TDBCombo::LostFocus, this, [this] {
        const QString nr = Bankkonto();
        if (!nr.isEmpty() && Finanzkonto->BoundText() != nr)
            Finanzkonto->SetBoundText(nr);
    });
    // clicked, unlike toggled, is not emitted by setChecked. Thus neither loading the settings nor
    // taking back a refused option in optionGeklickt runs the handler.
    for (int i = 0; i < 8; ++i)
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { optionGeklickt(i); });
    // activated fires for a choice by the user but not for setCurrentIndex, so presetting the box
    // in laden does not touch the widths.
    connect(AnzeigeFormat, &QComboBox::activated, this, [this](int f) {
        if (fensterAktiv_)
            AnzeigeformatAnwenden(f);
    });
    connect(Importlaufwerk, &QPushButton::clicked, this, &ImportKontoauszug::ordnerWählen);
    connect(Fehlerfarbe, &QPushButton::clicked, this, &ImportKontoauszug::fehlerfarbeWählen);
    connect(Command1[0], &QPushButton::clicked, this, &QWidget::close);
    connect(Command1[1], &QPushButton::clicked, this, &ImportKontoauszug::ImportDurchführen);
    connect(Command1[2], &QPushButton::clicked, this, [this] {
        if (!BearbeitungAbschließen())
            return;
        TDBGrid2->setFocus();
        KontoauszugLesen();
    });
    connect(Command1[3], &QPushButton::clicked, this, [this] { SuchwortauswahlZeigen(true); });
    connect(Command1[5], &QPushButton::clicked, this, [this] { TabelleSpeichern(true); });
    connect(Command1[6], &QPushButton::clicked, this, [this] { TabelleEinlesen(true); });
    StartbelegNr->installEventFilter(this);
    connect(StartbelegNr, &QLineEdit::textEdited, this, [this] { StartbelegBegrenzen(); });
    // This has to come last, since findChildren sees just the controls that are already in the
    // window. StartbelegNr and the grids are met a second time here, which is harmless: Qt keeps a
    // filter object once per watched object.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            w->installEventFilter(this);
}

// Fills the controls from the settings. The order matters: file pattern before folder, accounts
// before the stored bank account, and field sizes, start number and word list before
// KontoauszugLesen at the end, which uses them all.
void ImportKontoauszug::laden()
{
    Mandantstatus& m = OffenerMandant();
    AnzeigeFormat->addItems({QStringLiteral("Normal (ca. 20 % Kontoauszug-Daten)"), QStringLiteral("Halbseitig QZ-Buch-/Kontoauszug-Daten"),
                             QStringLiteral("Kontoauszug-Daten verkleinern (ca. 10 %)")});
    AnzeigeFormat->setCurrentIndex(0);
    for (int i = 0; i < Importformatanzahl; ++i)
        Importformat->addItem(Importformatname(i));
    // A stored number outside the known layouts selects none (-1). entladen writes -1 when no
    // layout was chosen, so that state survives a restart.
    const int layout = qRound(Variant(EinstellungLesen(QStringLiteral("KontoauszugImportformat"), QStringLiteral("0"))).toDouble());
    Importformat->setCurrentIndex(layout >= 0 && layout < Importformatanzahl ? layout : -1);
    // Called directly because setCurrentIndex emits nothing when the index does not change, as
    // with stored layout 0, which adding the first entry has already selected. The pattern must be
    // known before the folder is listed below.
    layoutGewählt(Importformat->currentIndex());
    QString ordner = EinstellungLesen(QStringLiteral("KontoauszugImportverzeichnis"), Programm().Datenverzeichnis);
    // A folder that has since been removed, or a drive not connected, falls back to the data
    // directory, so the file list starts somewhere that can be read.
    if (ordner.isEmpty() || !QDir(ordner).exists())
        ordner = Programm().Datenverzeichnis;
    ImportverzeichnisSetzen(ordner);
    // Option 4, the immediate check, is on when nothing has been stored yet; the other seven start
    // off.
    for (int i = 0; i < 8; ++i)
        Check1[size_t(i)]->setChecked(Haken(EinstellungLesen(Schlüssel(Optionsschlüssel[i]), i == 4 ? QStringLiteral("1") : QStringLiteral("0"))));
    FehlerfarbeSetzen(AusOle(int32_t(Variant(EinstellungLesen(QStringLiteral("KontoauszugFehlerfarbeVordergrund"), QStringLiteral("255"))).toDouble())));
    StapelNr->setValue(int(Variant(EinstellungLesen(QStringLiteral("KontoauszugStapelNr"), QStringLiteral("0"))).toDouble()));
    BankkontoAuswahl = new clsTDBCombo(this);
    // In this SQL dialect adding a null with + makes the whole text null. The IIF turns a missing
    // name into an empty one, so an account without a name is still listed by its number.
    BankkontoAuswahl->theCombo(QStringLiteral("SELECT Konten.*, (KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung)) AS "
                                              "KontoNrBezeichnung FROM Konten "),
                               QStringLiteral("KontoNr"), QStringLiteral("ASC"), QStringLiteral("KontenSuchlisteImport"), 1,
                               QStringLiteral("KontoNr"), QStringLiteral("KontoNrBezeichnung"), Finanzkonto->toolTip(),
                               QStringLiteral("KontoNrBezeichnung"), Programm().KontoartFilter[0], false, true, int32_t(0x80000005),
                               0x00FFFF, QString(), Finanzkonto);
    kontenLaden();
    Finanzkonto->SetBoundText(EinstellungLesen(QStringLiteral("KontoauszugImportKonto%1").arg(Importformat->currentIndex())));
    Belegkreisläufe(false);
    if (m.MandantDatenbank) {
        try {
            // The field sizes of the client's own Journal table set the limits for numbers and
            // texts. Without a database, table or field, or after a database error, the members
            // keep the values they had.
            if (const auto td = m.MandantDatenbank->FindTableDef(QStringLiteral("Journal"))) {
                if (const dao::Field* f = td->FindField(QStringLiteral("Belegnummer")))
                    belegLänge_ = f->Size();
                if (const dao::Field* f = td->FindField(QStringLiteral("Buchungstext")))
                    textlänge_ = f->Size();
            }
        } catch (const dao::Fehler&) {
        }
    }
    // The start number proposed is the one after the last number of the current circle. It is
    // computed on a copy, so the stored last number is unchanged; an index outside the list leaves
    // the field empty.
    const int16_t kreis = AktuellerBelegkreis();
    if (kreis >= 0 && size_t(kreis) < m.LetzteBelegnummern.size()) {
        QString n = m.LetzteBelegnummern[size_t(kreis)];
        StartbelegNr->setText(WertHochzählen(n));
        // setText does not emit textEdited, so the limit has to be applied by hand here.
        StartbelegBegrenzen();
    }
    dropDownsEinrichten();
    wortliste_.Laden(EinstellungLesen(QStringLiteral("KontoauszugWortliste"), Variant(), true));
    wortlisteAnzeigen();
    KontoauszugLesen();
}

void ImportKontoauszug::dropDownsEinrichten()
{
    // The contra-account list offers balance, expense, revenue and other accounts, the VAT-account
    // list input and output tax accounts, each by account number; a chosen row puts its number
    // into the cell.
    TDBGrid* links = TDBGrid1->Split(0);
    TDBDropDown* listen[2] = {TDBDropDown1, TDBDropDown2};
    const QString spalten[2] = {QStringLiteral("GegKto"), QStringLiteral("UStKto")};
    for (int i = 0; i < 2; ++i) {
        KontenDropDowns[size_t(i)] = new clsTDBDropDown(this);
        // Filter 0 belongs to the bank account combo; these two lists take filters 1 and 2. Each
        // list also has its own settings name, "KontenSuchlisteImport0" and
        // "KontenSuchlisteImport1".
        KontenDropDowns[size_t(i)]->theCombo(QStringLiteral("SELECT * FROM Konten "), QStringLiteral("KontoNr"), QStringLiteral("ASC"),
                                             QStringLiteral("KontenSuchlisteImport%1").arg(i), 1, QStringLiteral("KontoNr"),
                                             Programm().KontoartFilter[size_t(i + 1)], links, listen[i]);
        listen[i]->Anbinden(links, {spalten[i]});
        // The chosen account is written through the grid's model with the edit role, as a cell
        // editor does it. A null choice empties the cell, and without a current cell nothing is
        // written.
        listen[i]->ZelleSchreiben = [links](const Variant& wert) {
            const QModelIndex zelle = links->currentIndex();
            if (zelle.isValid())
                links->model()->setData(zelle, wert.isNullOrEmpty() ? QString() : wert.toString(), Qt::EditRole);
        };
        // The window has no laid-out width yet, so at least 400 pixels are assumed; showEvent
        // repeats the call with the real width.
        KontenDropDowns[size_t(i)]->theComboResize(font(), twips::AusPixel(std::max(TDBGrid1->width(), 400)));
    }
    AktuellesDropDown = TDBDropDown1;
}

// Reads the account numbers and the limits of the accounting period that ZeileFehlerhaft checks
// against. It therefore has to run before the lines are drawn. Without a database konten_ stays
// empty, and then every line counts as being in error.
void ImportKontoauszug::kontenLaden()
{
    konten_.clear();
    Mandantstatus& m = OffenerMandant();
    // ZeitraumSetzen has to come first, as the two dates are taken from the client's state right
    // after it.
    ZeitraumSetzen(0);
    jahrVon_ = m.ZeitraumVon;
    jahrBis_ = m.ZeitraumBis;
    if (!m.MandantDatenbank)
        return;
    try {
        auto rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten"), dao::RecordsetTyp::Snapshot);
        // Numbers are kept in upper case and looked up the same way, so "k100" typed in a cell
        // finds the account "K100".
        for (; !rs->Eof(); rs->MoveNext())
            konten_.insert(rs->Value(0).toString().toUpper());
    } catch (const dao::Fehler&) {
    }
    // laden calls this once before dropDownsEinrichten has created the lists, hence the test.
    for (clsTDBDropDown* d : KontenDropDowns)
        if (d)
            d->theComboDataRefresh();
    // The bank accounts read again; the account chosen before stays chosen, without one the
    // field stays empty.
    if (BankkontoAuswahl) {
        // Refreshing the rows may move the current index, and the connected handler would then
        // store an account the user did not choose.
        const QSignalBlocker sperre(Finanzkonto);
        BankkontoAuswahl->theComboDataRefresh();
    }
}

// Gives the number of the chosen account, or else the first word of the typed text if the list has
// it: "1200 Hausbank" gives "1200". Case is ignored and the list's spelling is returned. An empty
// result means that no listed account fits; ImportDurchführen then falls back on the typed text.
QString ImportKontoauszug::Bankkonto() const
{
    const QString gebunden = Finanzkonto->BoundText();
    if (!gebunden.isEmpty())
        return gebunden;
    const QString getippt = Finanzkonto->Text().trimmed().section(u' ', 0, 0);
    for (const QString& nr : Finanzkonto->ListenTexte(QStringLiteral("KontoNr")))
        if (!getippt.isEmpty() && nr.compare(getippt, Qt::CaseInsensitive) == 0)
            return nr;
    return QString();
}

// Writes the settings that laden reads back. entladen_ is set first, so neither a further close
// event nor the destructor comes through here again.
void ImportKontoauszug::entladen()
{
    entladen_ = true;
    // A rule still in edit (a close has taken it already; a rule refused here stays out).
    TDBGrid2->EingabeAbschließen();
    // A window that was never shown has no position of its own to keep. This is the counterpart of
    // the call in showEvent, which passes false.
    if (fensterAktiv_)
        FensterPosition(this, true, true, 90, false, false);
    EinstellungSchreiben(QStringLiteral("KontoauszugImportformat"), QString::number(Importformat->currentIndex()));
    EinstellungSchreiben(QStringLiteral("KontoauszugImportverzeichnis"), importverzeichnis_);
    EinstellungSchreiben(QStringLiteral("KontoauszugImportKonto%1").arg(Importformat->currentIndex()), Bankkonto());
    for (int i = 0; i < 5; ++i)
        EinstellungSchreiben(Schlüssel(Optionsschlüssel[i]), Check1[size_t(i)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("KontoauszugFehlerfarbeVordergrund"), QString::number(ZuOle(fehlerfarbe_)));
    for (int i = 5; i < 8; ++i)
        EinstellungSchreiben(Schlüssel(Optionsschlüssel[i]), Check1[size_t(i)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("KontoauszugStapelNr"), QString::number(StapelNr->value()));
    // The last argument has to match the one used when laden reads the word list.
    EinstellungSchreiben(QStringLiteral("KontoauszugWortliste"), wortliste_.Speichern(), true);
    Statustext(QString());
}

void ImportKontoauszug::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the window appears again; the set-up below belongs to the
    // first one. Column widths and splitter depend on the real size, so they can't be settled in
    // the constructor.
    if (fensterAktiv_)
        return;
    fensterAktiv_ = true;
    // Position and size come before the widths, which are computed as shares of the size.
    FensterPosition(this, false, true, 90, false, false);
    WortlistenbreitenSetzen();
    // The page of the word list is laid out only when it first shows: its widths follow then.
    connect(C1Tab1, &QTabWidget::currentChanged, this, [this, erstesMal = true](int seite) mutable {
        // The flag lives in the lambda itself. After the first visit to the page the widths are
        // left alone, so columns the user has resized keep their size when the page is shown
        // again.
        if (seite == 1 && erstesMal) {
            erstesMal = false;
            WortlistenbreitenSetzen();
        }
    });
    ImportspaltenEinrichten();
    AnzeigeformatAnwenden(0);
    for (clsTDBDropDown* d : KontenDropDowns)
        if (d)
            d->theComboResize(font(), twips::AusPixel(TDBGrid1->width()));
    Importformat->setFocus();
}

void ImportKontoauszug::closeEvent(QCloseEvent* e)
{
    // A cell refused keeps the window open, with what was typed in its editor.
    if (!entladen_ && !BearbeitungAbschließen()) {
        e->ignore();
        return;
    }
    // Unsaved changes need a clear Yes; any other answer keeps the window open. ImportDurchführen
    // clears TabelleGeändert before it closes the window, so a complete posting ends without this
    // question.
    if (TabelleGeändert && !entladen_) {
        const int a = MsgBox(QStringLiteral("Es wurden Änderungen in der Buchungstabelle vorgenommen.\rMöchten Sie trotzdem abbrechen?"),
                             vbYesNo | vbQuestion, Titel);
        if (a != vbYes) {
            e->ignore();
            return;
        }
    }
    if (!entladen_)
        entladen();
    e->accept();
}

// Keeps the folder with a trailing slash, because file paths are formed by simply appending the
// name: "C:/Auszug" becomes "C:/Auszug/". The list is refilled, but the lines already shown stay
// until a file is chosen.
void ImportKontoauszug::ImportverzeichnisSetzen(const QString& ordner)
{
    importverzeichnis_ = ordner.endsWith(u'/') ? ordner : ordner + u'/';
    Importlaufwerk->setText(importverzeichnis_);
    File1->clear();
    QDir d(importverzeichnis_);
    // The pattern is a list separated by semicolons: "*.csv;*.txt" gives two filters, and a
    // semicolon at the end adds no empty one.
    const QStringList muster = dateimuster_.split(u';', Qt::SkipEmptyParts);
    const QStringList dateien = d.entryList(muster, QDir::Files, QDir::Name | QDir::IgnoreCase);
    File1->addItems(dateien);
    // No file is preselected. KontoauszugLesen takes row -1 as "no file" and then passes an empty
    // path.
    File1->setCurrentRow(-1);
}

void ImportKontoauszug::layoutGewählt(int index)
{
    // The lines of the other layout replace the ones shown: what is being typed is taken first, and
    // a value refused keeps the layout as it was.
    if (fensterAktiv_ && index != gelesenesFormat_ && !BearbeitungAbschließen()) {
        // Putting the old index back would otherwise call this method again. gelesenesFormat_
        // still holds the layout whose lines are on show, because it is assigned only after this
        // check.
        const QSignalBlocker sperre(Importformat);
        Importformat->setCurrentIndex(gelesenesFormat_);
        return;
    }
    gelesenesFormat_ = index;
    dateimuster_ = Dateimuster(index);
    // The folder stays but the new layout may expect other file names, so the list is built again.
    // During loading the folder is still empty at this point and laden lists it later.
    if (!importverzeichnis_.isEmpty())
        ImportverzeichnisSetzen(importverzeichnis_);
    if (!fensterAktiv_)
        return;
    const bool aktiv = fensterAktiv_;
    fensterAktiv_ = false;  // setting the account of the new layout writes no setting
    // Each layout has its own stored account, which replaces the one of the previous layout before
    // the new lines are read.
    Finanzkonto->SetBoundText(EinstellungLesen(QStringLiteral("KontoauszugImportKonto%1").arg(index)));
    fensterAktiv_ = aktiv;
    KontoauszugLesen();
}

void ImportKontoauszug::dateiGewählt()
{
    if (!fensterAktiv_)
        return;
    // The file's lines replace the ones shown: what is being typed is taken first, and a value
    // refused keeps the file read before chosen.
    if (!BearbeitungAbschließen()) {
        const QSignalBlocker sperre(File1);
        // The path is built from the list's current row, so the selection has to match the lines
        // on show again. If no file was read, or it is no longer listed, nothing is selected.
        const auto vorher = File1->findItems(gelesen_, Qt::MatchExactly);
        File1->setCurrentRow(gelesen_.isEmpty() || vorher.isEmpty() ? -1 : File1->row(vorher.first()));
        return;
    }
    KontoauszugLesen();
}

void ImportKontoauszug::optionGeklickt(int i)
{
    if (!fensterAktiv_)
        return;
    // An option that reads the lines again or changes their columns takes what is being typed
    // first; a value refused leaves the option as it was.
    if (i >= 2 && i <= 6 && !BearbeitungAbschließen()) {
        // The box has already toggled when clicked arrives, so inverting it restores the state
        // before the click.
        Check1[size_t(i)]->setChecked(!Check1[size_t(i)]->isChecked());
        return;
    }
    // 2 and 5 change how the file is read and need a new reading; 3 merely unlocks the date
    // column; 4 and 6 affect error colour and cost column and so the widths. The options 0, 1 and
    // 7 need nothing here, as they are looked up when numbers are assigned or the lines are
    // posted.
    switch (i) {
    case 2:
    case 5:
        KontoauszugLesen();
        break;
    case 3:
        spaltenAnwenden();
        break;
    case 4:
    case 6:
        ImportspaltenEinrichten();
        break;
    default:
        break;
    }
}

void ImportKontoauszug::StartbelegBegrenzen()
{
    // The number is limited to the field Belegnummer; one typed or pasted longer is cut to it, and
    // the user is told, so that no line is numbered from a number nobody chose unnoticed.
    const QString text = StartbelegNr->text();
    // A length of 0 or less means that the field size is unknown and switches the limit off.
    if (belegLänge_ <= 0 || text.size() <= belegLänge_)
        return;
    const QString gekürzt = text.left(belegLänge_);
    // With a field of 6 characters "RE-12345" becomes "RE-123". setText does not emit textEdited,
    // so this does not call itself.
    StartbelegNr->setText(gekürzt);
    MsgBox(QStringLiteral("Die Start-Belegnummer '") + text + QStringLiteral("' ist länger als das Feld Belegnummer (")
               + QString::number(belegLänge_) + QStringLiteral(" Zeichen).\r\rSie wurde auf '") + gekürzt
               + QStringLiteral("' gekürzt."),
           vbOKOnly | vbExclamation, Titel);
}

// Returns false as soon as one control refuses its value, and the later ones are then not asked.
// Callers must give up their action in that case, since going on would replace or post lines
// without the entry still in the editor.
bool ImportKontoauszug::BearbeitungAbschließen()
{
    // The control being typed in first, then a cell of the booking lines still in its editor goes
    // into the table, and a word-list rule still in edit into the list, so that it applies to the
    // next reading. A value refused stops here, in its editor with what was typed.
    if (!EingabeAbschließen(this))
        return false;
    for (int i = 0; i < 2; ++i)
        if (!TDBGrid1->Split(i)->EingabeAbschließen())
            return false;
    return TDBGrid2->EingabeAbschließen();
}

// Collects the options from the controls and has the free function of the same name read the file;
// the leading :: is what keeps the call from reaching this method again. The result replaces the
// table completely, so callers take pending edits with BearbeitungAbschließen beforehand.
void ImportKontoauszug::KontoauszugLesen()
{
    TDBGrid2->Update();   // a rule still in edit takes part in the matching
    Leseoptionen o;
    o.Valutadatum = Check1[2]->isChecked();
    o.NachDatumSortieren = Check1[5]->isChecked();
    o.Textlänge = textlänge_;
    o.StartbelegNr = StartbelegNr->text();
    o.BelegnummerKopieren = Check1[7]->isChecked();
    // The column information goes in with the options and comes back with the result, so each
    // reading starts from what the last one left.
    o.Spalten = spalten_;
    const QListWidgetItem* datei = File1->currentRow() >= 0 ? File1->currentItem() : nullptr;
    gelesen_ = datei ? datei->text() : QString();
    const QString pfad = datei ? importverzeichnis_ + datei->text() : QString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Leseergebnis e = ::KontoauszugLesen(Importformat->currentIndex(), pfad, o, wortliste_);
    QApplication::restoreOverrideCursor();
    tabelle_ = std::move(e.Tabelle);
    spalten_ = e.Spalten;
    // Accounts and period are renewed before the grid is set up, because drawing the rows already
    // checks them.
    kontenLaden();
    gitterEinrichten();
    // Freshly read lines hold no work of the user, so closing need not ask. A rejection is
    // reported last, when the wait cursor is gone and the grid shows the new state.
    TabelleGeändert = false;
    if (!e.Ablehnung.isEmpty())
        MsgBox(e.Ablehnung, vbExclamation, Titel);
}

void ImportKontoauszug::gitterEinrichten()
{
    // Both splits show every column of the table; each hides the columns of the other.
    const int n = tabelle_.Spaltenanzahl();
    // Each split is brought to the column count of the table by adding or removing at the end. A
    // layout with more statement columns than the last one thus gets new ones, and one with fewer
    // loses the surplus.
    for (int i = 0; i < 2; ++i) {
        TDBGrid* g = TDBGrid1->Split(i);
        while (g->SpaltenAnzahl() > n)
            g->RemoveColumn(g->SpaltenAnzahl() - 1);
        while (g->SpaltenAnzahl() < n)
            g->AddColumn(QString());
        for (int s = 0; s < n; ++s) {
            TDBSpalte& c = g->Columns(s);
            // The column is reset first, so that no format, colour or alignment of the previous
            // layout stays behind. That also clears visibility and locks, which is why
            // spaltenAnwenden has to follow the loop.
            c = TDBSpalte{};
            const bool buchung = s < Importtabelle::AnzahlBuchungsspalten;
            // Booking columns take their fixed field names; the statement columns are numbered
            // from 1, so the first one after the booking columns is "Auszug1".
            c.DataField = buchung ? Importtabelle::Buchungsspaltentitel().at(s)
                                  : QStringLiteral("Auszug%1").arg(s - Importtabelle::AnzahlBuchungsspalten + 1);
            c.Caption = tabelle_.Spaltentitel(s);
            const bool betrag = s == Importtabelle::Soll || s == Importtabelle::Haben || (!buchung && tabelle_.Spalte(s).Betragsformat);
            c.Alignment = betrag ? 1 : 0;
            // This sends the cell through the FormatText handler set in aufbauen. That handler
            // treats whatever it gets as an amount, so the format is given to these two columns
            // alone.
            if (s == Importtabelle::Soll || s == Importtabelle::Haben)
                c.NumberFormat = FormatTextEreignis();
            if (s == Importtabelle::Datum || s == Importtabelle::Soll || s == Importtabelle::Haben)
                c.ForeColor = QColor(0, 0, 255);
            // A typed account is completed from the column's account list.
            c.AutoCompletion = s == Importtabelle::GegKto || s == Importtabelle::UStKto;
        }
    }
    spaltenAnwenden();
    for (int i = 0; i < 2; ++i)
        TDBGrid1->Split(i)->ReBind();
    // Widths are fitted to the cell contents, so they come after ReBind; the display format
    // follows last because it places the splitter by those widths.
    ImportspaltenEinrichten();
    AnzeigeformatAnwenden(AnzeigeFormat->currentIndex());
    // Other lines than before: the cursor starts on the first line's first cell to type into.
    if (tabelle_.Zeilenanzahl() > 0)
        TDBGrid1->Split(0)->ZumAnfang();
}

void ImportKontoauszug::spaltenAnwenden()
{
    TDBGrid* links = TDBGrid1->Split(0);
    TDBGrid* rechts = TDBGrid1->Split(1);
    // The columns are set up again over the same lines: the cursor stays on its line, in its
    // column while that is shown.
    const long zeile = links->Row();
    const int spalte = links->Col();
    for (int s = 0; s < links->SpaltenAnzahl() && s < rechts->SpaltenAnzahl(); ++s) {
        const bool buchung = s < Importtabelle::AnzahlBuchungsspalten;
        TDBSpalte& l = links->Columns(s);
        l.Visible = buchung && (s != Importtabelle::Kosten || Check1[6]->isChecked());
        // In the left split debit and credit are locked whatever the options say, and the date is
        // open only with option 3. In the right split all columns are locked.
        l.Locked = !buchung || s == Importtabelle::Soll || s == Importtabelle::Haben ||
                   (s == Importtabelle::Datum && !Check1[3]->isChecked());
        TDBSpalte& r = rechts->Columns(s);
        r.Visible = !buchung;
        r.Locked = true;
    }
    // The immediate check: rows in error are drawn in the error colour in both splits.
    for (TDBGrid* g : {links, rechts}) {
        if (Check1[4]->isChecked())
            g->FetchRowStyle = [this](long zeile, const QByteArray&, TDBZeilenstil& stil) {
                if (ZeileFehlerhaft(int(zeile) + 1))
                    stil.ForeColor = fehlerfarbe_;
            };
        else
            g->FetchRowStyle = nullptr;
        g->SpaltenAnwenden();
    }
    // Applies when the set-up has lost the current cell. If the old column is now hidden, such as
    // the cost column after option 6 was cleared, the cursor goes to the document number on the
    // same line.
    if (zeile >= 0 && zeile < links->ZeilenAnzahl() && !links->currentIndex().isValid()) {
        const bool gezeigt = spalte >= 0 && spalte < links->SpaltenAnzahl() && links->Columns(spalte).Visible;
        links->setCurrentIndex(links->model()->index(int(zeile), gezeigt ? spalte : int(Importtabelle::BelegNr)));
    }
}

void ImportKontoauszug::ImportspaltenEinrichten()
{
    spaltenAnwenden();
    TDBGrid* links = TDBGrid1->Split(0);
    // Before the window is laid out its width may be tiny; 400 keeps the shares below usable.
    const int w = std::max(TDBGrid1->width(), 400);
    for (int s = 0; s < 4 && s < links->SpaltenAnzahl(); ++s)
        links->resizeColumnToContents(s);
    if (links->SpaltenAnzahl() >= Importtabelle::AnzahlBuchungsspalten) {
        // The cost column takes its room from the posting text. At a width of 1000 the text gets
        // 300, or 200 with the cost column shown, and debit and credit 100 each.
        links->setColumnWidth(Importtabelle::Text, int(w * (Check1[6]->isChecked() ? 0.2 : 0.3)));
        links->setColumnWidth(Importtabelle::Soll, int(w * 0.1));
        links->setColumnWidth(Importtabelle::Haben, int(w * 0.1));
        if (Check1[6]->isChecked())
            links->resizeColumnToContents(Importtabelle::Kosten);
    }
    // Without lines there is nothing to measure. With them at most the first six statement columns
    // are fitted; further ones keep their width.
    if (tabelle_.Zeilenanzahl() > 0)
        for (int s = Importtabelle::AnzahlBuchungsspalten; s < std::min(tabelle_.Spaltenanzahl(), Importtabelle::AnzahlBuchungsspalten + 6); ++s)
            TDBGrid1->Split(1)->resizeColumnToContents(s);
    links->Refresh();
    TDBGrid1->Split(1)->Refresh();
}

// Places the splitter: format 1 halves the width, format 2 widens the posting text and fits the
// left part around it, and anything else, including -1, is the normal view.
void ImportKontoauszug::AnzeigeformatAnwenden(int format)
{
    TDBGrid* links = TDBGrid1->Split(0);
    const int w = std::max(TDBGrid1->width(), 400);
    // Adds row header, frame and visible columns, plus two pixels to spare, so the left part is
    // just wide enough to need no horizontal scrolling.
    auto linksBreite = [&] {
        int b = links->verticalHeader()->width() + links->frameWidth() * 2 + 2;
        for (int s = 0; s < Importtabelle::AnzahlBuchungsspalten && s < links->SpaltenAnzahl(); ++s)
            if (!links->isColumnHidden(s))
                b += links->columnWidth(s);
        return b;
    };
    if (format == 1) {
        // The second size is the remainder, so an odd width loses no pixel: 1001 gives 500 and
        // 501.
        TDBGrid1->Teiler()->setSizes({w / 2, w - w / 2});
    } else if (format == 2) {
        if (links->SpaltenAnzahl() > Importtabelle::Text)
            links->setColumnWidth(Importtabelle::Text, int(w * (Check1[6]->isChecked() ? 0.3 : 0.38)));
        // At least 60 pixels are left to the right part, which is its minimum width.
        const int l = std::min(linksBreite(), w - 60);
        TDBGrid1->Teiler()->setSizes({l, w - l});
    } else {
        // Restores the standard widths first, as format 2 may have widened the posting text
        // before.
        ImportspaltenEinrichten();
        const int l = std::min(linksBreite(), w - 60);
        TDBGrid1->Teiler()->setSizes({l, w - l});
    }
}

void ImportKontoauszug::WortlistenbreitenSetzen()
{
    // A fifth, a half and a fifth of the grid's width.
    const int w = TDBGrid2->viewport()->width();
    TDBGrid2->setColumnWidth(0, w / 5);
    TDBGrid2->setColumnWidth(1, w / 2);
    TDBGrid2->setColumnWidth(2, w / 5);
}

// Copies the rules into the cells the grid is bound to. A negative row leaves the cursor alone; a
// row beyond the end is limited to the last one.
void ImportKontoauszug::wortlisteAnzeigen(int zeile, int spalte)
{
    wortzellen_.ReDim(1, wortliste_.Anzahl(), 0, 2);
    for (int z = 1; z <= wortliste_.Anzahl(); ++z)
        for (int s = 0; s < 3; ++s)
            wortzellen_.SetValue(z, s, wortliste_.Zelle(z, s));
    // A row still in the edit buffer belongs to the old order and must be dropped before the grid
    // binds again, or it could end up on another rule.
    TDBGrid2->CancelUpdate();
    TDBGrid2->ReBind();
    if (zeile >= 0) {
        TDBGrid2->SetRow(std::min(zeile, int(TDBGrid2->ZeilenAnzahl()) - 1));
        if (spalte >= 0)
            TDBGrid2->SetCol(spalte);
    }
}

// Runs after a row of the word grid has been taken over and rebuilds the list from all cells, with
// empty cells as empty texts. The rules are gathered in a second list first; the copy then runs
// over the number of rules it holds, not over the number of grid rows.
void ImportKontoauszug::wortlisteÜbernehmen()
{
    Wortliste neu;
    for (int z = 1; z <= wortzellen_.Count(1); ++z) {
        auto text = [&](int s) { return wortzellen_.Value(z, s).isNullOrEmpty() ? QString() : wortzellen_.Value(z, s).toString(); };
        neu.Einfügen(z, Wortlistenregel{text(0), text(1), text(2)});
    }
    wortliste_.Leeren();
    for (int z = 1; z <= neu.Anzahl(); ++z)
        wortliste_.Einfügen(z, neu.Regel(z));
}

// Numbers the lines again from the start number, or gives them all the same number when option 7
// is set. ZeilenLöschen needs this, as a deleted line would leave a gap.
void ImportKontoauszug::BelegnummernVergeben()
{
    ::BelegnummernVergeben(tabelle_, StartbelegNr->text(), Check1[7]->isChecked());
    for (int i = 0; i < 2; ++i)
        TDBGrid1->Split(i)->Refresh();
}

// Tells whether line z, counted from 1, has a date missing or outside the period, an empty or
// unknown contra account, an unknown VAT account, or a debit or credit that is no amount. An empty
// VAT account is allowed. It runs while rows are drawn, so it looks accounts up in konten_ instead
// of querying the database.
bool ImportKontoauszug::ZeileFehlerhaft(int z) const
{
    const auto d = ZelleAlsDatum(tabelle_.Wert(z, Importtabelle::Datum));
    // Only the date part is compared, so a time of day on the last day of the period does not push
    // the line out of it.
    if (!d || d->dateOnly() < jahrVon_ || d->dateOnly() > jahrBis_)
        return true;
    const QString geg = tabelle_.Zellentext(z, Importtabelle::GegKto).trimmed();
    if (geg.isEmpty() || !konten_.contains(geg.toUpper()))
        return true;
    const QString ust = tabelle_.Zellentext(z, Importtabelle::UStKto).trimmed();
    if (!ust.isEmpty() && !konten_.contains(ust.toUpper()))
        return true;
    return !ZelleAlsBetrag(tabelle_.Wert(z, Importtabelle::Soll)) || !ZelleAlsBetrag(tabelle_.Wert(z, Importtabelle::Haben));
}

void ImportKontoauszug::FehlerfarbeSetzen(const QColor& farbe)
{
    fehlerfarbe_ = farbe;
    QPalette p = Fehlerfarbe->palette();
    p.setColor(QPalette::ButtonText, farbe);
    Fehlerfarbe->setPalette(p);
    Fehlerfarbe->setStyleSheet(QStringLiteral("color: %1;").arg(farbe.name()));
    // The rows need redrawing only while the check is on. During laden no handler has been set
    // yet, so the first call changes just the button.
    if (TDBGrid1 && TDBGrid1->Split(0)->FetchRowStyle)
        ImportspaltenEinrichten();
}

void ImportKontoauszug::fehlerfarbeWählen()
{
    comdlg::ColorViewDLG d;
    d.setOwner(this);
    d.setExView(true);
    d.setColor(ZuOle(fehlerfarbe_));
    // A cancelled dialog leaves the colour as it was. The choice is stored by entladen, not here.
    if (d.Show())
        FehlerfarbeSetzen(AusOle(d.Color()));
    Fehlerfarbe->setFocus();
}

void ImportKontoauszug::ordnerWählen()
{
    comdlg::mBrowseDialog d;
    d.setBrowseStartDir(importverzeichnis_);
    d.setBrowseTitel(QStringLiteral("Bitte wählen Sie das Importlaufwerk/Verzeichnis aus\r\nAlte Einstellung: ") + importverzeichnis_,
                     QStringLiteral("Importlaufwerk einstellen"), this);
    if (d.Show())
        ImportverzeichnisSetzen(d.ReturnPath());
}

void ImportKontoauszug::statusHilfe(const QString& text)
{
    Statustext(text);
}

// The file depends on data directory, layout and client, so switching the layout also switches
// which saved table is stored or read.
QString ImportKontoauszug::Tabellendatei() const
{
    return ImporttabellenDatei(Programm().Datenverzeichnis, Importformat->currentIndex(), OffenerMandant().AktuellerMandant);
}

// The flag is true from the button and false from the popup menu. It governs the notice about an
// empty table and the change of focus; a failed save is reported either way.
void ImportKontoauszug::TabelleSpeichern(bool mitMeldung)
{
    if (!BearbeitungAbschließen())
        return;
    if (tabelle_.Zeilenanzahl() == 0) {
        if (mitMeldung)
            MsgBox(QStringLiteral("Es sind momentan keine Buchungszeilen vorhanden!"), vbOKOnly, Titel);
        return;
    }
    if (mitMeldung)
        TDBGrid1->Split(0)->setFocus();  // a pending cell edit goes into the table
    QString fehler;
    // The mark is cleared only after a successful save, so after a failure closing still asks
    // about the changes.
    if (ImporttabelleSpeichern(tabelle_, Tabellendatei(), fehler))
        TabelleGeändert = false;
    else
        MsgBox(fehler, vbExclamation, Titel);
}

void ImportKontoauszug::TabelleEinlesen(bool mitMeldung)
{
    if (!BearbeitungAbschließen())
        return;
    if (!QFile::exists(Tabellendatei())) {
        if (mitMeldung)
            MsgBox(QStringLiteral("Es ist momentan keine gespeicherte Import-Tabelle vorhanden!"), vbOKOnly, Titel);
        return;
    }
    QString fehler;
    if (!ImporttabelleLaden(tabelle_, Tabellendatei(), fehler)) {
        MsgBox(fehler, vbExclamation, Titel);
        return;
    }
    // The saved lines may be older than the accounts, so these are read again before the grid
    // checks and draws the rows.
    kontenLaden();
    gitterEinrichten();
    TabelleGeändert = false;
}

void ImportKontoauszug::ImportDurchführen()
{
    if (!BearbeitungAbschließen())
        return;
    // The posting gets all its inputs through this structure and does not look at the controls
    // itself.
    Buchungsangaben a;
    // A typed number that is no bank account goes to the posting's check, which names it.
    a.Bankkonto = Bankkonto();
    if (a.Bankkonto.isEmpty())
        a.Bankkonto = Finanzkonto->Text().trimmed().section(u' ', 0, 0);
    a.StapelNr = Variant(int16_t(StapelNr->value()));
    a.StartbelegNr = StartbelegNr->text();
    a.DateiLöschen = Check1[0]->isChecked();
    a.BelegkreisAktualisieren = Check1[1]->isChecked();
    a.Importverzeichnis = importverzeichnis_;
    // Without a selected file the name stays empty, for instance when the lines come from a saved
    // table.
    if (File1->currentItem() && File1->currentRow() >= 0)
        a.Dateiname = File1->currentItem()->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Buchungsergebnis e = KontoauszugBuchen(tabelle_, a);
    QApplication::restoreOverrideCursor();
    // The posting works on tabelle_ directly, so both grids have to pick up its rows again
    // whatever the outcome.
    for (int i = 0; i < 2; ++i)
        TDBGrid1->Split(i)->ReBind();
    if (e.Meldung >= 3 && e.Meldung != 5 && e.Meldung != 6)
        ImportspaltenEinrichten();
    if (!e.Text.isEmpty())
        MsgBox(e.Text, vbOKOnly, e.Meldung == 6 ? QString() : Titel);
    // The focus is set after the message box, so that it rests on the control the result names
    // when the user continues.
    switch (e.Fokusziel) {
    case Buchungsergebnis::Fokus::Bankkonto: Finanzkonto->setFocus(); break;
    case Buchungsergebnis::Fokus::Importformat: Importformat->setFocus(); break;
    case Buchungsergebnis::Fokus::Tabelle: TDBGrid1->Split(0)->setFocus(); break;
    case Buchungsergebnis::Fokus::Abbruch: Command1[0]->setFocus(); break;
    default: break;
    }
    if (e.Festgeschrieben) {
        if (e.AlleGebucht) {
            // Cleared before close, since closeEvent would otherwise ask about changes that have
            // just been posted.
            TabelleGeändert = false;
            close();
        } else {
            // Lines skipped for a locked month or a failed posting stay, with every edit on them.
            TabelleGeändert = true;
            gitterEinrichten();
        }
    }
}

void ImportKontoauszug::ZeilenLöschen()
{
    // The marked rows, or the current one without marks.
    TDBGrid* links = TDBGrid1->Split(0);
    // The left grid removes the rows from the shared table. The right one knows nothing of it, so
    // it is bound again and put on the same row at the end; otherwise the two halves would show
    // different lines.
    if (!links->ZeilenLöschen())
        return;
    TabelleGeändert = true;
    BelegnummernVergeben();
    TDBGrid1->Split(1)->ReBind();
    TDBGrid1->Split(1)->SetRow(links->Row());
}

void ImportKontoauszug::TabellenPopup()
{
    if (!BearbeitungAbschließen())
        return;
    const bool leer = tabelle_.Zeilenanzahl() == 0;
    const bool markiert = TDBGrid1->Split(0)->SelBookmarksCount() > 0;
    const QString aus = QStringLiteral("1");
    // Each entry is text, key and an optional "1" that disables it; an empty entry separates
    // groups. With no lines, saving and deleting are disabled, and reading is disabled without a
    // saved file.
    const QStringList einträge{
        QStringLiteral("Aktuelle Tabelle speichern;Sichern;") + (leer ? aus : QString()),
        QStringLiteral("Gespeicherte Tabelle einlesen;Rücksichern;") + (QFile::exists(Tabellendatei()) ? QString() : aus),
        QString(),
        (markiert ? QStringLiteral("Markierte Zeile(n) löschen") : QStringLiteral("Aktuelle Zeile löschen")) + QStringLiteral(";Löschen;") +
            (leer ? aus : QString()),
        QString(),
        QStringLiteral("Abbruch;Ende"),
    };
    // The result is the position in the list, counted from 1 with the separators included. That is
    // why deleting is 4; position 6, cancel, does nothing.
    switch (PopupAuswahl(einträge, true, nullptr, QStringLiteral("Tabellen-Funktionen"), 0, 0)) {
    case 1: TabelleSpeichern(false); break;
    case 2: TabelleEinlesen(false); break;
    case 4: ZeilenLöschen(); break;
    default: break;
    }
}

void ImportKontoauszug::keyPressEvent(QKeyEvent* e)
{
    // Help and cancel keys are handled by the shared function, which gets the cancel button for
    // the latter. Keys it does not take go on to QWidget.
    if (!HilfeOderAbbruchTaste(e, 146, Command1[0]))
        QWidget::keyPressEvent(e);
}

// Qt places a cell editor as a child inside the view's viewport. If the focus lies within the
// viewport but not on the viewport itself, a cell is being edited; focus on the view alone, or no
// focus at all, gives false.
bool ZelleInBearbeitung(const QAbstractItemView* v)
{
    const QWidget* f = QApplication::focusWidget();
    return f && f != v->viewport() && v->viewport()->isAncestorOf(f);
}

// Has to run before the window is first requested by its name. The window is created without a
// parent, so whoever calls the factory takes charge of it.
void ImportKontoauszugRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("ImportKontoauszug"), [](const Fensteraufruf&) -> QWidget* {
        return new ImportKontoauszug;
    });
}
