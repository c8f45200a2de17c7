/*
 * Shows the list of clients in a modal dialog and, depending on the mode set by ActArt(), switches
 * to a client, creates one or deletes one. The program-wide Mandantenliste is sorted in place and
 * copied into the array zeilen_, which feeds the grid and the printed report. The typed number and
 * the grid row are kept in step in both directions: verfolgen_ says which of the two leads,
 * nummerSperre_ stops a written number from starting a new search, and treffer_ holds the matching
 * row that decides whether the action button is enabled. ActArt() has to run after construction
 * and before the dialog is shown, because the first show already works on the loaded rows.
 */
#include "shell/MandantWechselForm.h"
#include "platform/ui/fenster/Bilder.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Format.h"
#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Mandantenliste.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetFunctions.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "shell/MDIForm1.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Feldannahme.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "reports/Reportnamen.h"

namespace {

// Sort column and sort direction are stored under this application and section: laden() reads them
// and the destructor writes them, so both must use the same keys.
const QString sektion = QStringLiteral("MandantWechselForm");
const QString anwendung = QStringLiteral("QZ-Buch für Windows");
constexpr int höchsteNummer = 9999;

// The position in this array is the column number everywhere: in the grid, in zeilen_, in
// sortSpalte_, in vergleichen() and in reportfelder. A column that moves here has to move in all
// of them.
const char* const spaltenKöpfe[6] = {"Nr", "Suchname", "SteuerNr", "Buchungsjahr", "Währung", "Anschrift"};
// The fields the client list hands to its report, column by column.
const char* const reportfelder[6] = {"MandantNr", "Suchname", "SteuerNr", "Buchungsjahr", "Hauptwährung", "Adresse"};

// Whether the list holds no client at all: a new list keeps one empty row.
bool listeLeer(const Mandantenliste& l)
{
    // An empty list still reports one row, so the row count alone cannot tell "no client" from
    // "one client"; with two or more rows there is no doubt.
    if (l.Zeilen() != 1)
        return false;
    const MandantenlistenZeile& z = l.Zeile(1);
    // Number 0 is a valid client number, so a blank row may also stand for a real client 0. The
    // database file decides: if the file for number 0 exists in the data folder, the row counts as
    // a client.
    return z.MandantNr == 0 && z.Suchname.isEmpty() && z.Buchungsjahr == 0 && z.Hauptwährung.isEmpty()
           && !DateiVorhanden(Programm().Datenverzeichnis + MandantDateinameBilden(0));
}

// Compares two rows by one column and returns a value below, equal to or above 0, so that
// listeSortieren() can use the same result for both directions. Texts go through the Jet
// comparison, as does the prefix search in suchnameTaste().
int vergleichen(const MandantenlistenZeile& a, const MandantenlistenZeile& b, int spalte)
{
    switch (spalte) {
    case 0:
        return a.MandantNr < b.MandantNr ? -1 : a.MandantNr > b.MandantNr ? 1 : 0;
    case 1:
        return dao::JetTextVergleichen(a.Suchname, b.Suchname);
    case 2:
        return dao::JetTextVergleichen(a.SteuerNr, b.SteuerNr);
    case 3:
        // The year is compared as a number. A missing year is stored as 0 and therefore sorts
        // before the real years when ascending, although the grid shows it as an empty cell.
        return a.Buchungsjahr < b.Buchungsjahr ? -1 : a.Buchungsjahr > b.Buchungsjahr ? 1 : 0;
    case 4:
        return dao::JetTextVergleichen(a.Hauptwährung, b.Hauptwährung);
    // Column 5, the address, is compared in its stored form with line breaks, not in the joined
    // form the grid shows.
    default:
        return dao::JetTextVergleichen(a.Adresse, b.Adresse);
    }
}

} // namespace

// Builds the controls, the layout and the signal connections only. Texts that depend on the mode,
// the rows and the stored sorting come later from laden(), so the captions set here for the action
// button and the grid are provisional.
MandantWechselForm::MandantWechselForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MandantWechselForm"));
    setModal(true);
    ElasticOne1 = new QWidget(this);
    ElasticOne1->setObjectName(QStringLiteral("ElasticOne1"));

    TDBGrid1 = new TDBGrid(ElasticOne1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->SetCaption(QStringLiteral("Vorhandene Mandanten"));
    TDBGrid1->SetRecordSelectors(false);
    TDBGrid1->SetMarqueeStyle(3);
    TDBGrid1->ExtendRightColumn = true;
    // The widths are in twips, not pixels; kopfbreiten() converts them and widens a column whose
    // heading would not fit.
    const double breiten[6] = {700, 2000, 1300, 1300, 1000, 1800};   // the address takes the rest
    for (int i = 0; i < 6; ++i) {
        TDBGrid1->AddColumn(QString::number(i), QString::fromUtf8(spaltenKöpfe[i]), breiten[i]);
        // The two numeric columns, Nr (0) and Buchungsjahr (3), are aligned differently from the
        // text columns.
        TDBGrid1->Columns(i).Alignment = (i == 0 || i == 3) ? 1 : 0;
    }
    kopfbreiten();

    MandantNr = new TDBNumber(ElasticOne1);
    MandantNr->setObjectName(QStringLiteral("MandantNr"));
    MandantNr->setToolTip(QStringLiteral("Mandanten-Nr"));
    MandantNr->MinValue = 0;
    MandantNr->MaxValue = höchsteNummer;
    MandantNr->DisplayFormat = QStringLiteral("0");
    MandantNr->EditFormat = QStringLiteral("0");
    // Four characters are just enough for höchsteNummer, 9999; raising that limit means raising
    // this length too.
    MandantNr->setMaxLength(4);
    Suchname = new TDBText(ElasticOne1);
    Suchname->setObjectName(QStringLiteral("Suchname"));
    Suchname->setToolTip(QStringLiteral("Mandanten-Suchname"));
    Währung = new QLineEdit(ElasticOne1);
    Währung->setObjectName(QStringLiteral("Währung"));
    Währung->setToolTip(QStringLiteral("Hauptwährung für den neuen Mandanten"));
    Währung->setMaxLength(5);
    Nachkomma = new TDBNumber(ElasticOne1);
    Nachkomma->setObjectName(QStringLiteral("Nachkomma"));
    Nachkomma->setToolTip(QStringLiteral("Nachkommastellen der Währung"));
    // -1 is an accepted entry, which is why the field takes two characters although the largest
    // value, 9, needs one. anlegen() clamps to the same range from -1 to 9.
    Nachkomma->MinValue = -1;
    Nachkomma->MaxValue = 9;
    Nachkomma->DisplayFormat = QStringLiteral("0");
    Nachkomma->EditFormat = QStringLiteral("0");
    Nachkomma->setMaxLength(2);

    // The index is the button's role throughout the class: 0 cancels, 1 runs the action of the
    // mode, 2 prints.
    const char* knöpfe[3] = {"Abbruch", "Wechseln", "&Drucken"};
    const char* tipps[3] = {"Aktion abbrechen", "Zum gewählten Mandanten wechseln", "Mandantenliste ausdrucken"};
    for (int i = 0; i < 3; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i]), ElasticOne1);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
        // Without this a QDialog would let Enter press a button. Enter is meant to move to the
        // next field, see keyPressEvent().
        Command1[size_t(i)]->setAutoDefault(false);
    }
    DefektMdb = new QLabel(ElasticOne1);
    DefektMdb->setObjectName(QStringLiteral("DefektMdb"));
    DefektMdb->setStyleSheet(QStringLiteral("color: #a00000;"));
    Statusbar = new QLabel(ElasticOne1);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));
    Statusbar->setFrameShape(QFrame::StyledPanel);
    Statusbar->setFrameShadow(QFrame::Sunken);

    const char* texte[4] = {"Mandant-&Nr", "&Suchtext für Suchname", "&Währung", "Nach&komma"};
    // The order must match the texts above, since each label becomes the buddy of the field with
    // the same index and its mnemonic sets the focus there. laden() also relies on labels 2 and 3
    // belonging to Währung and Nachkomma.
    QWidget* felder[4] = {MandantNr, Suchname, Währung, Nachkomma};
    for (int i = 0; i < 4; ++i) {
        beschriftungen_[size_t(i)] = new QLabel(QString::fromUtf8(texte[i]), ElasticOne1);
        beschriftungen_[size_t(i)]->setBuddy(felder[i]);
    }

    auto* eingaben = new QGridLayout;
    eingaben->addWidget(beschriftungen_[0], 0, 0);
    eingaben->addWidget(MandantNr, 1, 0);
    eingaben->addWidget(beschriftungen_[1], 0, 1);
    eingaben->addWidget(Suchname, 1, 1);
    eingaben->addWidget(beschriftungen_[2], 0, 2);
    eingaben->addWidget(Währung, 1, 2);
    eingaben->addWidget(beschriftungen_[3], 0, 3);
    eingaben->addWidget(Nachkomma, 1, 3);
    eingaben->setColumnStretch(1, 1);
    // Room for five digits although four can be typed, plus a margin for the frame, so a full
    // number is not cut off.
    MandantNr->setMinimumWidth(MandantNr->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 16);
    Währung->setMaximumWidth(Währung->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 16);
    Nachkomma->setMaximumWidth(Nachkomma->fontMetrics().horizontalAdvance(QStringLiteral("999")) + 16);
    auto* knopfzeile = new QHBoxLayout;
    knopfzeile->addWidget(DefektMdb);
    knopfzeile->addStretch(1);
    knopfzeile->addWidget(Command1[2]);
    knopfzeile->addWidget(Command1[1]);
    knopfzeile->addWidget(Command1[0]);
    // The grid shows its caption (number of clients and folder) in its own caption bar.
    auto* panel = new QVBoxLayout(ElasticOne1);
    panel->setSpacing(4);
    panel->addWidget(TDBGrid1, 1);
    panel->addLayout(eingaben);
    panel->addLayout(knopfzeile);
    panel->addWidget(Statusbar);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->addWidget(ElasticOne1);

    // The panel is watched for its resize events only; the fields, buttons and grid below are
    // watched for focus and keys. eventFilter() tells the two cases apart by the object.
    ElasticOne1->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{TDBGrid1, MandantNr, Suchname, Währung, Nachkomma, Command1[0], Command1[1],
                                                     Command1[2]})
        w->installEventFilter(this);
    // The tab order follows the work, not the layout: inputs, action, cancel, print and the grid
    // last. Enter uses the same chain through focusNextChild().
    setTabOrder(MandantNr, Suchname);
    setTabOrder(Suchname, Währung);
    setTabOrder(Währung, Nachkomma);
    setTabOrder(Nachkomma, Command1[1]);
    setTabOrder(Command1[1], Command1[0]);
    setTabOrder(Command1[0], Command1[2]);
    setTabOrder(Command1[2], TDBGrid1);
    resize(860, 540);

    connect(Command1[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1[1], &QPushButton::clicked, this, &MandantWechselForm::Aktion);
    connect(Command1[2], &QPushButton::clicked, this, &MandantWechselForm::drucken);
    // Fires for typing and for SetValue() alike. The search for the matching row is skipped while
    // the number comes from a row already chosen (nummerSperre_) and while the grid leads
    // (verfolgen_ false); otherwise grid and field would keep triggering each other.
    connect(MandantNr, &QLineEdit::textChanged, this, [this] {
        MandantNr->Übernehmen();   // the value follows the typing
        if (!nummerSperre_ && verfolgen_)
            nummerAbgleichen();
    });
    // Emptying the field ends the "no match" state -1, so completion works again for the next
    // word.
    connect(Suchname, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            vervollständigung_ = 0;
    });
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] {
        if (TDBGrid1->hasFocus() && !verfolgen_)
            TDBGrid1->SetMarqueeStyle(3);   // the user moves through the list: show where
        // For a new client the number must stay free, so moving through the grid does not touch
        // it. While the input fields lead, a row change is only a result of the typed number and
        // must not be written back.
        if (art_ == 1 || verfolgen_ || TDBGrid1->Row() < 0)
            return;
        // The grid counts rows from 0 and zeilen_ from 1: grid row 0 is array row 1.
        const int zeile = int(TDBGrid1->Row()) + 1;
        // The lock keeps the textChanged handler from searching for the number just written; the
        // row is already known and is selected directly below.
        nummerSperre_ = true;
        MandantNr->SetValue(zeilen_.Value(zeile, 0));
        nummerSperre_ = false;
        zeileWählen(zeile);
        aktionFreigeben();
    });
    // Goes through the button instead of calling Aktion(), because click() does nothing on a
    // disabled button. A double click on the active client in delete mode therefore has no effect.
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] {
        if (art_ != 1)
            Command1[1]->click();
    });
    connect(TDBGrid1, &TDBGrid::HeadClick, this, &MandantWechselForm::kopfKlick);
    // Fills the tip shown while scrolling with the heading and the cell text of the row, for
    // example "Nr: 12". Other bars and columns outside 0 to 5 leave the tip as it is.
    TDBGrid1->FetchScrollTips = [this](int leiste, int spalte, const QByteArray& bookmark, QString& tip) {
        if (leiste != 2 || spalte < 0 || spalte >= 6)
            return;
        tip = TDBGrid1->Columns(spalte).Caption + QStringLiteral(": ") + TDBGrid1->CellText(spalte, bookmark);
    };
}

// Saves the sorting and handles the window position only after laden() has finished. Before that
// the sort members do not hold the stored settings, and writing them would overwrite what the user
// had.
MandantWechselForm::~MandantWechselForm()
{
    if (!geladen_)
        return;
    IniSchreiben(anwendung, sektion, QStringLiteral("SortFeld"), Variant(int32_t(sortSpalte_)));
    IniSchreiben(anwendung, sektion, QStringLiteral("SortRichtung"), Variant(sortRichtung_));
    FensterPosition(this, true, false, 80, false, false);
}

// Sets the mode (0 switch, 1 create, 2 delete) and loads the dialog for it. A value outside this
// range, such as 3 or -1, becomes 0, the mode that changes no client data files by itself.
void MandantWechselForm::ActArt(int16_t art)
{
    art_ = art < 0 || art > 2 ? int16_t(0) : art;
    laden();
}

void MandantWechselForm::laden()
{
    Programmstatus& p = Programm();
    // The shared list is read again only when it is marked outdated, and it must happen first,
    // since the sorting, the rows and the text on damaged clients below are taken from its result.
    if (p.MandantenListeVeraltet)
        MandantenEinlesen();
    // An empty font name in the program settings keeps the dialog's own family; the point size
    // stays unchanged in both cases.
    setFont(QFont(Programm().Programmschrift.Name.isEmpty() ? font().family() : Programm().Programmschrift.Name, font().pointSize()));
    setWindowIcon(Bild(p.Grafikverzeichnis, QStringLiteral("Mandant")));

    switch (art_) {
    case 1:
        setWindowTitle(QStringLiteral("Neuen Mandanten anlegen"));
        // keyPressEvent() reads this property when F1 is pressed, so each mode opens its own help
        // topic.
        setProperty("HelpContextID", 360);
        Command1[1]->setText(QStringLiteral("Neu anlegen"));
        Command1[1]->setToolTip(QStringLiteral("Mandant neu anlegen"));
        Suchname->Tag = QStringLiteral("Suchname des neuen Mandanten");
        break;
    case 2:
        setWindowTitle(QStringLiteral("Mandant löschen"));
        setProperty("HelpContextID", 365);
        Command1[1]->setText(QStringLiteral("Löschen"));
        Command1[1]->setToolTip(QStringLiteral("Mandant löschen"));
        break;
    default:
        setWindowTitle(QStringLiteral("Mandant wechseln"));
        setProperty("HelpContextID", 355);
        Command1[1]->setText(QStringLiteral("Wechseln"));
        Command1[1]->setToolTip(QStringLiteral("Zum gewählten Mandanten wechseln"));
        // The hint about F4 is added in this mode only, because keyPressEvent() accepts F4 only
        // while art_ is 0.
        suffix_ = QStringLiteral(" (Mandanten-Liste neu einlesen per F4)");
        break;
    }
    // Currency and decimal places are needed only to create a client, so they and their labels are
    // hidden in the other modes.
    for (QWidget* w : std::initializer_list<QWidget*>{Währung, Nachkomma, beschriftungen_[2], beschriftungen_[3]})
        w->setVisible(art_ == 1);

    // The search name takes no more than the client record stores.
    int länge = 50;
    // The field length is read from the table definition of the open client. With no client open,
    // without the field, or when the database reports an error, the limit stays at 50; a size of 0
    // is raised to 1.
    if (const auto& db = OffenerMandant().MandantDatenbank) {
        try {
            const auto tabelle = db->TableDefs(QStringLiteral("Mandant"));
            if (const dao::Field* f = tabelle->FindField(QStringLiteral("Suchname")))
                länge = std::max(1, int(f->Size()));
        } catch (const dao::Fehler&) {
        }
    }
    Suchname->setMaxLength(länge);

    DefektMdb->setText(QStringLiteral("Defekte Mandanten: ") + p.BeschädigteMandanten);
    DefektMdb->setVisible(!p.BeschädigteMandanten.isEmpty());

    QString feld, richtung;
    GridSortStileEinrichten(*TDBGrid1, feld, richtung);
    bool ok = false;
    // The stored column indexes the grid's columns, so anything unusable is replaced: "7" is out
    // of range and "abc" is no number, and both give column 0.
    sortSpalte_ = IniLesen(anwendung, sektion, QStringLiteral("SortFeld"), QStringLiteral("0")).toInt(&ok);
    if (!ok || sortSpalte_ < 0 || sortSpalte_ > 5)
        sortSpalte_ = 0;
    // Everything except "DESC", in upper or lower case, counts as ascending, so sortRichtung_
    // holds exactly one of the two words the later comparisons test for.
    sortRichtung_ = IniLesen(anwendung, sektion, QStringLiteral("SortRichtung"), QStringLiteral("ASC")).toUpper() == u"DESC"
                        ? QStringLiteral("DESC")
                        : QStringLiteral("ASC");
    // Sorting has to come before listeAnzeigen(), which copies the rows in the order the list has
    // at that moment.
    listeSortieren();
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    listeAnzeigen(QString());
    if (!Optionen().VariableFontGröße)
        FormularSchriftSetzen(this);
    // Set last on purpose: until then panelSchrift() ignores resize events, showEvent() leaves the
    // window position alone and the destructor saves nothing.
    geladen_ = true;
}

int MandantWechselForm::zeilenAnzahl() const { return zeilen_.Count(1); }

// Reorders the shared Mandantenliste itself, not just the display, so the order remains after the
// dialog closes. The placeholder row of an empty list is left untouched.
void MandantWechselForm::listeSortieren()
{
    Mandantenliste& l = Programm().MandantenListe;
    if (listeLeer(l))
        return;
    std::vector<MandantenlistenZeile> z;
    for (int i = 1; i <= l.Zeilen(); ++i)
        z.push_back(l.Zeile(i));
    const bool auf = sortRichtung_ == u"ASC";
    // The sort is stable, and descending order tests v > 0 instead of reversing the result. Rows
    // with equal keys thus keep their previous order in both directions: sorting by name and then
    // by year leaves the names in order within each year.
    std::stable_sort(z.begin(), z.end(), [this, auf](const MandantenlistenZeile& a, const MandantenlistenZeile& b) {
        const int v = vergleichen(a, b, sortSpalte_);
        return auf ? v < 0 : v > 0;
    });
    for (int i = 1; i <= l.Zeilen(); ++i)
        l.Zeile(i) = z[size_t(i - 1)];
}

// Copies the list into zeilen_ and hands it to the grid. The text in kopf goes in front of the
// client count in the caption, for example "Neu eingelesen: ".
void MandantWechselForm::listeAnzeigen(const QString& kopf)
{
    const Mandantenliste& l = Programm().MandantenListe;
    const int n = listeLeer(l) ? 0 : l.Zeilen();
    // Rows run from 1 to n and columns from 0 to 5. With n = 0 the array has no rows, so searches
    // find nothing and return 0.
    zeilen_.ReDim(1, n, 0, 5);
    zeilen_.SetColumnTypes({Arraytyp::Long, Arraytyp::String, Arraytyp::String, Arraytyp::Integer, Arraytyp::String, Arraytyp::String});
    for (int i = 1; i <= n; ++i) {
        const MandantenlistenZeile& z = l.Zeile(i);
        zeilen_.SetValue(i, 0, Variant(z.MandantNr));
        zeilen_.SetValue(i, 1, Variant(z.Suchname));
        zeilen_.SetValue(i, 2, Variant(z.SteuerNr));
        // A year of 0 means that none is known and is shown as an empty cell instead of "0".
        zeilen_.SetValue(i, 3, z.Buchungsjahr > 0 ? Variant(z.Buchungsjahr) : Variant(QString()));
        zeilen_.SetValue(i, 4, Variant(z.Hauptwährung));
        // The address lines in one row, empty lines left out.
        QStringList adresse = z.Adresse.split(QStringLiteral("\r\n"));
        adresse.removeAll(QString());
        zeilen_.SetValue(i, 5, Variant(adresse.join(QStringLiteral(", "))));
    }
    // kopfKlick() and löschen() recover the prefix by cutting the caption at the count followed by
    // " Vorhandene"; a change to this wording has to be made there as well.
    TDBGrid1->SetCaption(kopf + QString::number(n) + QStringLiteral(" Vorhandene Mandanten  in: ") + Programm().Datenverzeichnis);
    // The grid receives the address of the member array, and the report uses the same array, so
    // both show the same rows in the same order.
    TDBGrid1->ArraySetzen(&zeilen_);
    kopfstile();
}

// Resets every heading first, because the arrow of the previous sort column would otherwise
// remain, and then marks the current one by direction.
void MandantWechselForm::kopfstile()
{
    for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
        TDBGrid1->Columns(i).HeadingStyle = QStringLiteral("Heading");
    TDBGrid1->Columns(sortSpalte_).HeadingStyle = sortRichtung_ == u"ASC" ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
    TDBGrid1->SpaltenAnwenden();
    TDBGrid1->Refresh();
}

void MandantWechselForm::showEvent(QShowEvent* ev)
{
    // The window is positioned before the base class handles the show, and only the first time;
    // showing the dialog again keeps the place and the entries the user left.
    if (geladen_ && erstmals_)
        FensterPosition(this, false, false, 80, false, false);
    QDialog::showEvent(ev);
    if (erstmals_) {
        erstmals_ = false;
        ersteAktivierung();
    }
}

// Sets the starting values once the dialog is shown for the first time: the active client's
// number, or for a new client a proposed number with default currency, two decimal places and a
// name.
void MandantWechselForm::ersteAktivierung()
{
    verfolgen_ = true;
    const int aktiv = OffenerMandant().AktuellerMandant;
    MandantNr->SetValue(aktiv >= 0 ? Variant(int32_t(aktiv)) : Variant::null());
    if (art_ == 1) {
        TDBGrid1->SelBookmarksClear();
        treffer_ = 0;
        // The highest number plus one; beyond the highest number allowed the lowest free one.
        int vorschlag = 0;
        // With clients 1, 5 and 12 the proposal is 13; with no client it stays 0, which is a valid
        // number.
        for (int i = 1; i <= zeilenAnzahl(); ++i)
            vorschlag = std::max(vorschlag, int(zeilen_.Value(i, 0).toLong()) + 1);
        if (vorschlag > höchsteNummer) {
            vorschlag = -1;
            // Reached when 9999 is taken, as the proposal is then 10000. With 0, 1 and 9999 in use
            // the loop stops at 2; if every number is taken, it stays -1 and the field is left
            // empty.
            for (int nr = 0; nr <= höchsteNummer && vorschlag < 0; ++nr)
                if (nummerSuchen(nr) == 0)
                    vorschlag = nr;
        }
        MandantNr->SetValue(vorschlag >= 0 ? Variant(int32_t(vorschlag)) : Variant::null());
        Währung->setText(Programm().VorgabeWährung);
        Nachkomma->SetValue(Variant(int32_t(2)));
        Suchname->setText(QStringLiteral("Neuer Mandant"));
        // The box waits until the dialog is shown: a modal box runs the event loop, never
        // inside the show of the dialog.
        if (vorschlag < 0)
            QMetaObject::invokeMethod(this, [this] {
                MsgBox(QStringLiteral("Es sind bereits alle Mandanten-Nummern von 0 bis 9999 vergeben!\r\r"
                                      "Ein neuer Mandant kann erst angelegt werden, wenn ein vorhandener gelöscht wurde."),
                       vbOKOnly | vbExclamation, windowTitle());
            }, Qt::QueuedConnection);
    }
    MandantNr->setFocus();
    MandantNr->selectAll();
    // Called explicitly because setting the number raises textChanged only if the text really
    // changes; the row selection and the button state must be right in any case.
    nummerAbgleichen();
}

// Reads the visible text, not the control's value, and returns -1 for an empty or non-numeric
// entry. Since 0 is a real client, callers test for a negative result.
int MandantWechselForm::nummer() const
{
    bool ok = false;
    const int n = MandantNr->text().trimmed().toInt(&ok);
    return ok ? n : -1;
}

// Returns the row in zeilen_, counted from 1, so that 0 is free to mean "not found". The rows can
// be in any sort order, hence the plain search from the top.
int MandantWechselForm::nummerSuchen(int nr) const
{
    for (int i = 1; i <= zeilen_.Count(1); ++i)
        if (zeilen_.Value(i, 0).toLong() == nr)
            return i;
    return 0;
}

// Makes a row of zeilen_ the chosen one, or none with 0. SetRow() can raise RowColChange, so
// callers that follow the typed number keep verfolgen_ true during the call. The button state is
// not updated here; aktionFreigeben() has to follow.
void MandantWechselForm::zeileWählen(int zeile)
{
    TDBGrid1->SelBookmarksClear();
    treffer_ = zeile;
    // While the typed number matches no client, no row is highlighted: the grid's current row
    // would look like the client the buttons act on.
    TDBGrid1->SetMarqueeStyle(zeile > 0 ? 3 : 5);
    if (zeile > 0) {
        TDBGrid1->SetRow(zeile - 1);
        TDBGrid1->SelBookmarksAdd(TDBGrid::ArrayBookmark(zeile));
    }
    TDBGrid1->Refresh();
}

// Looks up the typed number and selects its row, or clears the selection when there is none. The
// previous value of verfolgen_ is put back afterwards, so the side that was leading still leads.
void MandantWechselForm::nummerAbgleichen()
{
    const int nr = nummer();
    const bool vorher = verfolgen_;
    verfolgen_ = true;   // moving the grid here must not write the number back
    zeileWählen(nr >= 0 ? nummerSuchen(nr) : 0);
    verfolgen_ = vorher;
    aktionFreigeben();
}

// Decides from treffer_ whether the action makes sense: creating needs a valid number that is not
// in use, deleting an existing client other than the active one, switching any existing client,
// the active one included.
void MandantWechselForm::aktionFreigeben()
{
    const bool gewählt = treffer_ > 0;
    switch (art_) {
    case 1:
        Command1[1]->setEnabled(!gewählt && nummer() >= 0);
        break;
    case 2:
        Command1[1]->setEnabled(gewählt && zeilen_.Value(treffer_, 0).toLong() != OffenerMandant().AktuellerMandant);
        break;
    default:
        Command1[1]->setEnabled(gewählt);
        break;
    }
}

// Completes the search name while typing. Returns true when it has entered the character itself,
// so that eventFilter() swallows the key. After a miss vervollständigung_ is -1 and completion
// rests until the field is emptied or gets the focus again. For a new client the name is free
// text, so nothing is completed.
bool MandantWechselForm::suchnameTaste(QKeyEvent* k)
{
    if (art_ == 1 || !verfolgen_ || vervollständigung_ == -1)
        return false;
    const QString t = k->text();
    // Every printable character counts, umlauts included.
    if (t.size() != 1 || t[0].unicode() < 32 || !t[0].isPrint())
        return false;
    // Only the text left of the cursor counts, since the rest is the selected completion. With
    // "Mü|ller" and the key "l" the search text is "Mül".
    const QString such = Suchname->text().left(Suchname->cursorPosition()) + t;
    int gefunden = 0;
    for (int i = 1; i <= zeilenAnzahl() && gefunden == 0; ++i) {
        const QString name = zeilen_.Value(i, 1).toString();
        // The length test keeps a shorter name from matching; then only the beginning of the name
        // is compared. The first hit in the current sort order wins.
        if (name.size() >= such.size() && dao::JetTextVergleichen(name.left(such.size()), such) == 0)
            gefunden = i;
    }
    TDBGrid1->SelBookmarksClear();
    if (gefunden == 0) {
        vervollständigung_ = -1;
        treffer_ = 0;
        TDBGrid1->Refresh();
        aktionFreigeben();
        return false;   // the character is entered normally
    }
    const QString name = zeilen_.Value(gefunden, 1).toString();
    const int position = int(such.size());
    Suchname->setText(name);
    vervollständigung_ = position;
    // The negative length selects backwards from the end and leaves the cursor behind the typed
    // part. For "Müller" after "Mü" this is setSelection(6, -4): "ller" is selected, the cursor
    // stands at 2, and the next key replaces the selection.
    Suchname->setSelection(int(name.size()), position - int(name.size()));
    zeileWählen(gefunden);
    // The row is already selected, so the number is written under the lock to avoid a second
    // search.
    nummerSperre_ = true;
    MandantNr->SetValue(zeilen_.Value(gefunden, 0));
    nummerSperre_ = false;
    aktionFreigeben();
    return true;
}

// A click on the current sort column reverses the direction; a click on another column sorts by it
// and keeps the direction.
void MandantWechselForm::kopfKlick(int spalte)
{
    if (spalte < 0 || spalte > 5)
        return;
    if (spalte == sortSpalte_)
        sortRichtung_ = sortRichtung_ == u"ASC" ? QStringLiteral("DESC") : QStringLiteral("ASC");
    else
        sortSpalte_ = spalte;
    // The rows move under the typed number: while the list is rebuilt and the grid takes the
    // focus, no row the grid lands on may write its number into the number field.
    const bool vorher = verfolgen_;
    verfolgen_ = true;
    listeSortieren();
    // Keeps a prefix such as "Neu eingelesen: " from the present caption. It has to be read before
    // listeAnzeigen(), which writes a new one; a caption that starts with the count gives an empty
    // prefix.
    const QString kopf = TDBGrid1->Caption().section(QString::number(zeilenAnzahl()) + QStringLiteral(" Vorhandene"), 0, 0);
    listeAnzeigen(kopf);
    TDBGrid1->setFocus();
    verfolgen_ = TDBGrid1->hasFocus() ? false : vorher;   // from here the grid leads, from the typed row
    nummerAbgleichen();
}

// Reads the clients again and rebuilds the display. The fresh list does not come in the chosen
// order, so it is sorted before it is shown, and the text on damaged clients is refreshed as well.
void MandantWechselForm::neuEinlesen()
{
    const bool vorher = verfolgen_;
    verfolgen_ = true;   // as with a re-sort: the typed number stays and finds its row again
    MandantenEinlesen();
    listeSortieren();
    listeAnzeigen(QStringLiteral("Neu eingelesen: "));
    DefektMdb->setText(QStringLiteral("Defekte Mandanten: ") + Programm().BeschädigteMandanten);
    DefektMdb->setVisible(!Programm().BeschädigteMandanten.isEmpty());
    verfolgen_ = vorher;
    nummerAbgleichen();
}

void MandantWechselForm::Aktion()
{
    switch (art_) {
    case 1:
        anlegen();
        break;
    case 2:
        löschen();
        break;
    default:
        wechseln();
        break;
    }
}

// Opens the chosen client and closes the dialog. If the chosen client is already active, nothing
// is opened and the dialog just closes.
void MandantWechselForm::wechseln()
{
    const int nr = nummer();
    const int vorher = OffenerMandant().AktuellerMandant;
    if (nr < 0 || nummerSuchen(nr) == 0)
        return;
    if (nr != vorher) {
        bool ok = false;
        MandantÖffnen(int16_t(nr), ok, true);
        // If opening failed and the former client is no longer the active one, it is opened again,
        // so that the program does not continue without a client. With no client before (negative
        // number) there is nothing to go back to.
        if (!ok && vorher >= 0 && OffenerMandant().AktuellerMandant != vorher) {
            bool zurück = false;
            MandantÖffnen(int16_t(vorher), zurück, true);
        }
    }
    accept();
}

void MandantWechselForm::anlegen()
{
    // The field being typed in counts; a number it refuses stops the new client with its message.
    if (!EingabeAbschließen(this) || !FelderAnnehmbar({Nachkomma}))
        return;
    const int nr = nummer();
    if (nr < 0 || nr > höchsteNummer)
        return;
    // The button is normally disabled for a number in use, but the number is tested again here
    // because creating a client must not run for one that is already in the list.
    if (nummerSuchen(nr) > 0) {
        MsgBox(QStringLiteral("Die Mandanten-Nummer existiert bereits!\r\rBitte eine nicht vorhandene Nummer angeben"),
               vbOKOnly | vbExclamation, windowTitle());
        return;
    }
    if (Währung->text().trimmed().isEmpty())
        Währung->setText(Programm().VorgabeWährung);
    Nachkomma->Übernehmen();
    const bool ok = !Nachkomma->Value().isNullOrEmpty();
    // An empty entry means two decimal places; any other value is limited to -1 to 9, so 12 would
    // become 9.
    const int nachkomma = ok ? std::clamp(int(Nachkomma->Value().toLong()), -1, 9) : 2;
    const int16_t jahr = int16_t(Heute().year());
    bool erfolg = false;
    MandantAnlegen(int16_t(nr), jahr, Währung->text().trimmed(), int16_t(nachkomma), erfolg, Suchname->text());
    if (erfolg) {
        Mandantenliste& l = Programm().MandantenListe;
        // In an empty list the blank placeholder row is reused; appending would leave it standing
        // as a false client 0 in front of the new one.
        MandantenlistenZeile& z = listeLeer(l) ? l.Zeile(1) : l.ZeileAnfügen();
        z = MandantenlistenZeile{};
        z.MandantNr = nr;
        z.Suchname = Suchname->text().isEmpty() ? QStringLiteral("Neuer Mandant") : Suchname->text();
        z.Buchungsjahr = jahr;
        z.Hauptwährung = Währung->text().trimmed();
        MsgBox(QStringLiteral("Der neue Mandant wurde erfolgreich angelegt!\r\rDieser wird anschließend aktiviert und\r"
                              "die allgemeinen Mandanten-Angaben können gemacht werden."),
               vbOKOnly | vbInformation, windowTitle());
        const int vorher = OffenerMandant().AktuellerMandant;
        // Cleared before the new client is opened; if that fails, the former number is put back
        // below.
        OffenerMandant().AktuellerMandant = -1;
        bool geöffnet = false;
        MandantÖffnen(int16_t(nr), geöffnet, true);
        if (geöffnet) {
            // The dialog is modal and would block the main window, so it is closed before the
            // master data window of the new client opens there.
            accept();
            if (MDIForm1* h = MDIForm1::Instanz())
                h->StammdatenLaden(107, QStringLiteral("Mandant"), 41);
            return;
        }
        OffenerMandant().AktuellerMandant = vorher;
    }
    accept();
}

// Deletes a client in a fixed order: check the number, open the client to have its password asked,
// return to the former client, confirm, delete the file, and only then take the entry out of the
// list. Ending at any step before the deletion leaves file and list as they were.
void MandantWechselForm::löschen()
{
    const int nr = nummer();
    const int vorher = OffenerMandant().AktuellerMandant;
    if (nr < 0 || nummerSuchen(nr) == 0)
        return;
    if (nr == vorher) {
        MsgBox(QStringLiteral("Der aktive Mandant kann nicht gelöscht werden!\r\r"
                              "Sie müssen dazu zuerst per Mandanten-Wechsel einen anderen\r"
                              "Mandanten aktivieren und können dann den gewünschten Mandanten löschen."),
               vbOKOnly);
        return;
    }
    // Opening the client asks its password (and the login) as every opening does.
    bool ok = false;
    MandantÖffnen(int16_t(nr), ok, true);
    // Success alone is not enough: the requested client must also be the active one, as proof that
    // access to it was granted.
    const bool geöffnet = ok && OffenerMandant().AktuellerMandant == nr;
    // Returning to the former client comes before the question and the deletion, because the file
    // can be deleted only when nobody has it open, this program included.
    if (vorher >= 0 && OffenerMandant().AktuellerMandant != vorher) {
        bool zurück = false;
        MandantÖffnen(int16_t(vorher), zurück, true);
    }
    if (!geöffnet)
        return;

    // The number is padded to at least three digits: 7 gives QZBU007 and 1234 gives QZBU1234.
    const QString basis = Programm().Datenverzeichnis + QStringLiteral("QZBU") + Format(Variant(int32_t(nr)), QStringLiteral("#000"));
    if (MsgBox(QStringLiteral("Soll der Mandant ") + QString::number(nr) + QStringLiteral(" wirklich gelöscht werden?\r\r"
                                                                                         "Die Datenbank wird dann komplett mit sämtlichen "
                                                                                         "Daten dieses Mandanten gelöscht!\r\r"
                                                                                         "Datenbank: ")
                   + basis + QStringLiteral(".MDB"),
               vbYesNo | vbDefaultButton2 | vbQuestion, windowTitle())
        != vbYes)
        return;
    try {
        // Only when no station has the file open; otherwise nothing is deleted.
        dao::DeleteDatabase(DateiImOrdnerFinden(basis + QStringLiteral(".MDB")));
    } catch (const dao::Fehler& f) {
        // The list is not touched after an error, so the client stays visible and can be tried
        // again.
        MsgBox(QStringLiteral("Fehler beim Löschen des Mandanten!\r\r") + dao::Fehlerzeilen(f), vbOKOnly);
        return;
    }

    Mandantenliste& l = Programm().MandantenListe;
    Mandantenliste neu;
    int übernommen = 0;
    // Builds a new list without the deleted client. A new list already has one blank row, which
    // the first copied client fills; the others are appended. From 3, 5 and 8 without 5, client 3
    // takes row 1 and 8 is added. If none is left, the blank row remains as the sign of an empty
    // list.
    for (int i = 1; i <= l.Zeilen(); ++i) {
        if (l.Zeile(i).MandantNr == nr)
            continue;
        (++übernommen == 1 ? neu.Zeile(1) : neu.ZeileAnfügen()) = l.Zeile(i);
    }
    l = neu;
    // zeilen_ still holds the old rows here, so its count matches the caption being cut; after
    // listeAnzeigen() it would not.
    const QString kopf = TDBGrid1->Caption().section(QString::number(zeilenAnzahl()) + QStringLiteral(" Vorhandene"), 0, 0);
    listeAnzeigen(kopf);
    MsgBox(QStringLiteral("Der Mandant ") + QString::number(nr) + QStringLiteral(" wurde erfolgreich gelöscht!"), vbOKOnly);
    Suchname->clear();
    MandantNr->SetValue(Variant(int32_t(OffenerMandant().AktuellerMandant)));
    MandantNr->setFocus();
    MandantNr->selectAll();
    nummerAbgleichen();
}

// Prints the list as it is displayed. The focus is remembered at the start and given back at the
// end, since the choice and print dialogs take it away.
void MandantWechselForm::drucken()
{
    QWidget* fokus = QApplication::focusWidget();
    // The grid's rows as they stand (sorted as shown), under the names of the client list project.
    Reportgitter gitter;
    for (int i = 0; i < 6; ++i)
        gitter.Spalten.push_back({QString::fromUtf8(reportfelder[i]), TDBGrid1->Columns(i).Caption, QString()});
    gitter.Array = &zeilen_;
    // A reference to the shared print parameters: the choice dialog leaves its result there, and
    // both the print call and the loop condition read it.
    Druckparameter& dp = DruckParameter();
    // The choice runs again after the designer until a report is printed or the choice cancelled.
    do {
        dp.AlleReportarten = false;
        dp.Reportart = Projektart::Liste;
        bool abbruch = false;
        ReportAuswahl(Reportname::Mandantenliste, abbruch);
        if (abbruch)
            break;
        Variablenliste variablen(2);
        variablen[1] = {QStringLiteral("Allgemeines.AusgabeReportDatum"),
                        Variant(InvarianteZahl(double(float(AusgabeReportDatum().toSerial())))), Reporttyp::Datum};
        // The number of copies goes through a local variable and is written back, so that a value
        // changed while printing also holds for the next round.
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(nullptr, dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, kopien,
                      windowTitle(), &gitter, QString());
        dp.Kopienanzahl = kopien;
    } while (dp.DesignerAufrufen);
    if (MDIForm1* h = MDIForm1::Instanz())
        h->Hilfe(QString());
    if (fokus)
        fokus->setFocus();
}

// Shows a help text in the status line for the control that has the focus. suffix_ is empty when
// creating or deleting, so the F4 hint appears only where the key works; an object not listed
// clears the line.
void MandantWechselForm::hilfeZeigen(QObject* obj)
{
    QString text;
    if (obj == MandantNr)
        text = QStringLiteral("Eingabe der Mandanten-Nr") + suffix_;
    else if (obj == Suchname)
        text = QStringLiteral("Eingabe Mandanten-Suchname") + suffix_;
    else if (obj == TDBGrid1)
        text = QStringLiteral("Blättern in den vorhandenen Mandanten") + suffix_;
    else if (obj == Währung)
        text = QStringLiteral("Eingabe Bezeichnung für die Hauptwährung");
    else if (obj == Nachkomma)
        text = QStringLiteral("Eingabe Nachkommastellen für die Hauptwährung");
    else if (obj == Command1[0])
        text = QStringLiteral("Abbruch und Fenster schließen");
    else if (obj == Command1[1])
        text = art_ == 1   ? QStringLiteral("Den angegebenen Mandanten neu anlegen")
               : art_ == 2 ? QStringLiteral("Den gewählten Mandanten löschen")
                           : QStringLiteral("Zum gewählten Mandanten wechseln");
    else if (obj == Command1[2])
        text = QStringLiteral("Mandantenliste ausdrucken");
    Statusbar->setText(text);
}

// Called when the panel is resized. The heading widths are checked again at the end, since a
// larger font needs wider columns.
void MandantWechselForm::panelSchrift()
{
    if (!geladen_)
        return;
    // The grid, its headings and the status line follow the panel's font.
    const QFont f = ElasticOne1->font();
    TDBGrid1->setFont(f);
    for (QHeaderView* kopf : TDBGrid1->findChildren<QHeaderView*>())
        kopf->setFont(f);
    Statusbar->setFont(f);
    kopfbreiten();
}

void MandantWechselForm::kopfbreiten()
{
    // Every heading is shown whole, with room for the sort arrow, in the headings' font.
    QFont fett = TDBGrid1->horizontalHeader()->font();
    fett.setBold(true);
    const QFontMetrics fm(fett);
    bool geändert = false;
    for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i) {
        TDBSpalte& s = TDBGrid1->Columns(i);
        // Measured in bold, plus 30 pixels for the arrow. Columns are only ever widened: a heading
        // of 100 pixels needs 130, so a column of 110 grows and one of 140 keeps its width.
        const int px = fm.horizontalAdvance(s.Caption) + 30;
        if (twips::ZuPixel(s.Width) < px) {
            s.Width = twips::AusPixel(px);
            geändert = true;
        }
    }
    if (geändert)
        TDBGrid1->SpaltenAnwenden();
}

// Watches the panel, the fields, the buttons and the grid. Focus decides who leads: the grid sets
// verfolgen_ to false, the number and the search name set it to true, and the other controls leave
// it as it was, so moving to a button does not change the choice.
bool MandantWechselForm::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == ElasticOne1) {
        if (ev->type() == QEvent::Resize)
            panelSchrift();
        return QDialog::eventFilter(obj, ev);
    }
    if (ev->type() == QEvent::FocusIn) {
        hilfeZeigen(obj);
        if (obj == TDBGrid1)
            verfolgen_ = false;
        else if (obj == MandantNr || obj == Suchname)
            verfolgen_ = true;
        // Entering the field starts a new search, even if the last one had ended without a match.
        if (obj == Suchname)
            vervollständigung_ = 0;
    } else if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (obj == Suchname && suchnameTaste(k))
            return true;
        // Enter in the grid acts like a double click. It is consumed in every mode, because it
        // would otherwise reach keyPressEvent() and move the focus on.
        if (obj == TDBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (art_ != 1)
                Command1[1]->click();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// Receives the keys the focused control did not use. What is not handled here goes to QDialog,
// which closes the dialog on Escape.
void MandantWechselForm::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_F4 && art_ == 0) {
        neuEinlesen();
        return;
    }
    if (ev->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, property("HelpContextID").toInt());
        return;
    }
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        // Enter in an input moves on; the action runs by its button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(ev);
}

// Registers the factory under the form's name, so that other code can request the dialog without
// knowing the class. The mode comes from the call's data and is set before the window is returned,
// which keeps the required order of loading first and showing later.
void MandantWechselFormRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("MandantWechselForm"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new MandantWechselForm(a.Hauptfenster);
        f->ActArt(int16_t(a.Daten.toInt()));
        return f;
    });
}
