/*
 * Lets the user edit the lines of a BWA outline in a modal dialog, with the lines in a grid on the
 * left and one page per kind of line on the right. The dialog is constructed, given its data by
 * Daten and then run, as the callback at the end does. Picking a line copies its fields from the
 * caller's array into the controls, and the edit mode holds that line until the input is taken
 * into the array or dropped. Accepted input, deletions and moves stay pending in the array,
 * geändert_ and gelöscht_ until BWAGliederungSpeichern writes them, either on closing or before
 * another outline is loaded.
 */
#include "reports/planning/fenster/BWAGliederungstexte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Aufklappeditor.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "reports/outlines/BWA.h"
#include "reports/planning/BWAGliederungsverwaltung.h"
#include "ui/Fensterhilfen.h"

namespace {

// Common setup of the line grid and the two account grids: whole rows, one at a time, and no
// typing into cells. Changes go through the buttons and the pages instead, so the arrays behind
// the grids are not altered by the grids' own editors.
void Liste(TDBGrid* g)
{
    g->SetRecordSelectors(false);
    g->SetMarqueeStyle(3);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    g->ExtendRightColumn = true;
}

// Replaces the whole array with one row per account, number in column 0 and name in column 1.
// Three accounts give the row bounds 0 to 2, an empty list gives 0 to -1 and so no rows. Callers
// rebind the grid afterwards to show the new rows.
void Füllen(ArrayObjekt& a, const std::vector<BWAKonto>& konten)
{
    a.ReDim(0, int(konten.size()) - 1, 0, 1);
    for (size_t i = 0; i < konten.size(); ++i) {
        a.SetValue(int(i), 0, Variant(konten[i].KontoNr));
        a.SetValue(int(i), 1, Variant(konten[i].Bezeichnung));
    }
}

// The way back from Füllen: reads the rows into a vector, where an account can be taken out or
// added more easily than in the array. An array without rows gives an empty vector, because its
// upper bound lies below the lower one.
std::vector<BWAKonto> Konten(const ArrayObjekt& a)
{
    std::vector<BWAKonto> k;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
        k.push_back({a.Value(r, 0).toString(), a.Value(r, 1).toString()});
    return k;
}

// Reads a field as text. `r` is a real array index as AktuelleZeile returns it, while `spalte`
// counts from 0 and is shifted by the lower column bound: with a lower bound of 1, field 0 is read
// from column 1.
QString Feld(const ArrayObjekt& a, int r, int spalte)
{
    return a.Value(r, a.LowerBound(2) + spalte).toString();
}

// Reads a yes/no field with the same indexing as Feld. Null or an empty value counts as false and
// is sorted out before the conversion to bool.
bool Wahr(const ArrayObjekt& a, int r, int spalte)
{
    const Variant v = a.Value(r, a.LowerBound(2) + spalte);
    return !v.isNullOrEmpty() && v.toBool();
}

} // namespace

// Builds the controls, their connections and the layout, but touches no outline data. zeilen_ and
// db_ are set by Daten, which therefore has to run before the window is shown.
BWAGliederungstexte::BWAGliederungstexte(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BWAGliederungstexte"));
    setWindowTitle(QStringLiteral("BWA-Gliederungstexte bearbeiten"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Ändern"), 32));

    // Caption, picture and tooltip of each button. The position in this table is the number that
    // Command1_Click switches on and that the layout and the double-click handlers use, so a row
    // cannot be moved or inserted without renumbering those places.
    static const char* const knöpfe[14][3] = {
        {"Neu", "", "Neue Gliederungszeile erzeugen"},
        {"Ändern", "", "Aktuelle Gliederungszeile ändern"},
        {"Löschen", "", "Aktuelle Gliederungszeile löschen"},
        {"", "Pfeiloben", "Aktuelle Gliederungszeile nach oben verschieben"},
        {"", "Pfeilunten", "Aktuelle Gliederungszeile nach unten verschieben"},
        {"Alles Speichern", "", "Alle Änderungen speichern und Arbeitsfenster schließen"},
        {"Abbruch", "", "Arbeitsfenster schließen ohne Speicherung von Änderungen"},
        {"", "Pfeiloben", "Das gewählte Konto der Liste 'Wert aus diesen Konten errechnen' hinzufügen"},
        {"", "Pfeilunten",
         "Das gewählte Konto aus 'Wert aus diesen Konten errechnen' löschen und der Liste 'Noch nicht zugewiesene Konten' hinzufügen"},
        {"", "Pfeiloben", "Die gewählte Variable in das Feld 'Wert dieser Variable zuweisen' einsetzen"},
        {"", "Neu", "Die gewählte Variable als Plus hinzufügen"},
        {"", "Löschen", "Die gewählte Variable als Minus hinzufügen"},
        {"Variable löschen", "", "Die Variablenzuweisung löschen"},
        {"", "Pfeiloben", "Die gewählte Variable in das Feld '100% entspricht diesem Variablenwert' einsetzen"}};
    for (int i = 0; i < 14; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(knöpfe[i][0]), this);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setToolTip(QString::fromUtf8(knöpfe[i][2]));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // trigger one of them. Here keyPressEvent uses Enter to move on to the next control.
        b->setAutoDefault(false);
        if (*knöpfe[i][1])
            b->setIcon(Bild(Programm().Grafikverzeichnis, QString::fromUtf8(knöpfe[i][1]), 32));
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[size_t(i)] = b;
    }

    TDBGrid1 = new TDBGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    Liste(TDBGrid1);
    TDBGrid1->SetCaption(QStringLiteral("Vorhandene Gliederungstexte"));
    // Each change of the selected row refreshes the pages. ZeileAnzeigen returns at once in edit
    // mode, so a row change raised then cannot overwrite what has been typed.
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] { ZeileAnzeigen(); });
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] { Command1_Click(1); });
    // Two keys do the work of buttons 1 (change) and 2 (delete). They go through the same handler
    // as the buttons, which checks itself whether there is a current line.
    TDBGrid1->KeyDown = [this](int& taste, int) {
        if (taste == 13) {
            taste = 0;
            Command1_Click(1);
        } else if (taste == 46) {
            taste = 0;
            Command1_Click(2);
        }
    };
    static const char* const kontentitel[2] = {"Wert aus diesen Konten errechnen", "Noch nicht zugewiesene Konten"};
    for (int i = 0; i < 2; ++i) {
        TDBGrid2[size_t(i)] = new TDBGrid(this);
        TDBGrid2[size_t(i)]->setObjectName(QStringLiteral("TDBGrid2(%1)").arg(i));
        Liste(TDBGrid2[size_t(i)]);
        TDBGrid2[size_t(i)]->SetCaption(QString::fromUtf8(kontentitel[i]));
        TDBGrid2[size_t(i)]->AddColumn(QStringLiteral("KontoNr"), QStringLiteral("Konto"), 900);
        TDBGrid2[size_t(i)]->AddColumn(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), 2000);
        // Each grid is bound to a member array, 0 to the assigned and 1 to the free accounts.
        // Later code refills the arrays and calls ReBind; the binding itself is made once, here.
        TDBGrid2[size_t(i)]->ArraySetzen(i == 0 ? &zugewiesen_ : &frei_);
        TDBGrid2[size_t(i)]->SpaltenAnwenden();
    }
    // A double-click moves an account to the other list: from the free ones by button 7, from the
    // assigned ones by button 8. While viewing, the pages are disabled, so the double-clicks take
    // effect in edit mode.
    connect(TDBGrid2[1], &TDBGrid::DblClick, this, [this] { Command1_Click(7); });
    connect(TDBGrid2[0], &TDBGrid::DblClick, this, [this] { Command1_Click(8); });

    const auto feld = [this](const QString& name, const char* tipp = "") {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setToolTip(QString::fromUtf8(tipp));
        return f;
    };
    for (int i = 0; i < 3; ++i)
        Zeilentext[size_t(i)] = feld(QStringLiteral("Zeilentext(%1)").arg(i));
    Variablentext[0] = feld(QStringLiteral("Variablentext(0)"), "Zeilenwert wird dieser Variablen zugewiesen");
    Variablentext[1] = feld(QStringLiteral("Variablentext(1)"), "Basis für den Zeilenwert");
    KostenstellenText = feld(QStringLiteral("KostenstellenText"),
                             "Zeilenwert wird zusätzlich / alternativ aus diesen Kostenstellen errechnet (mehrere per Semikolon getrennt)");
    KostenstellenAufklapp = new Aufklappeditor(KostenstellenText);
    KostenstellenAufklapp->GrößeSetzen(4.5, 3);
    ProzSpalteText = feld(QStringLiteral("ProzSpalteText"), "Titel der %-Spalte");
    ProzVarText = feld(QStringLiteral("ProzVarText"), "Aus dieser Variable wird der 100%-Wert errechnet");
    for (int i = 0; i < 4; ++i) {
        List1[size_t(i)] = new QListWidget(this);
        List1[size_t(i)]->setObjectName(QStringLiteral("List1(%1)").arg(i));
    }
    // A double-click does what the button beside the list does. For the list on the variables page
    // that is button 10, which adds with a plus; subtracting takes button 11.
    connect(List1[2], &QListWidget::itemDoubleClicked, this, [this] { Command1_Click(9); });
    connect(List1[3], &QListWidget::itemDoubleClicked, this, [this] { Command1_Click(10); });
    connect(List1[0], &QListWidget::itemDoubleClicked, this, [this] { Command1_Click(13); });
    List1[1]->setToolTip(QStringLiteral("Auswahl der zu bearbeitenden Prozentspalte"));
    // The row in this list is the index into spalten_, so "Spalte 1" is element 0 and "Spalte 4"
    // element 3.
    for (int i = 1; i <= 4; ++i)
        List1[1]->addItem(QStringLiteral("Spalte %1").arg(i));
    // Shows title and 100% variable of the chosen percentage column. Row -1 is ignored; other
    // places use this by setting the row to -1 and back, which raises the signal and reloads the
    // fields even though the row stays the same.
    connect(List1[1], &QListWidget::currentRowChanged, this, [this](int s) {
        if (s < 0 || s > 3)
            return;
        // The fields are filled silently, because showing a column is not typing and need not be
        // written back to spalten_ by the handlers below.
        const QSignalBlocker a(ProzSpalteText), b(ProzVarText);
        ProzSpalteText->setText(spalten_[size_t(s)].first);
        ProzVarText->setText(spalten_[size_t(s)].second);
    });
    // Typing goes straight into spalten_, so switching to another percentage column loses nothing.
    // The price is that a cancelled edit cannot simply be read back from the fields;
    // Command1_Click keeps spaltenKopie_ for that.
    connect(ProzSpalteText, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (const int s = List1[1]->currentRow(); s >= 0 && s < 4)
            spalten_[size_t(s)].first = t;
    });
    connect(ProzVarText, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (const int s = List1[1]->currentRow(); s >= 0 && s < 4)
            spalten_[size_t(s)].second = t;
    });
    SSDBOptSet1 = new Optionsgruppe(this);
    SSDBOptSet1->setObjectName(QStringLiteral("SSDBOptSet1"));
    SSDBOptSet1->setTitle(QStringLiteral("Rechenart"));
    SSDBOptSet1->setToolTip(QStringLiteral("Wie soll der Wert dieser Zeile aus den Konten errechnet werden"));
    // ZeileAnzeigen selects these options by position, 0 for code S and 1 for H, so their order
    // has to stay. On saving, the code of the chosen option is taken, not its position.
    SSDBOptSet1->OptionAnfügen(QStringLiteral("Soll-Haben"), QStringLiteral("S"));
    SSDBOptSet1->OptionAnfügen(QStringLiteral("Haben-Soll"), QStringLiteral("H"));
    SSDBOptSet1->SetValue(0);
    Check1 = new QCheckBox(QStringLiteral("Nullunterdrückung"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Zeile unterdrücken, wenn der Zeilenwert 0 ist"));
    Check2 = new QCheckBox(QStringLiteral("Zusatzselektion"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setToolTip(QStringLiteral("Kostenstellenselektion als Zusatz für Kontenselektion verwenden"));
    Check3 = new QCheckBox(QStringLiteral("Vererben"), this);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setToolTip(QStringLiteral("Kostenstellenselektion auf Folgezeilen vererben"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Aktive Gliederung auswählen"));
    // `activated` is raised by a choice of the user and not by setCurrentIndex. GliederungWählen
    // can therefore set the index itself without being called again.
    connect(Combo1, &QComboBox::activated, this, [this](int i) { GliederungWählen(i); });
    static const char* const gliederungsknöpfe[4][2] = {
        {"Neu kopieren", "Neue Gliederung erzeugen auf Basis der aktuellen Gliederung"},
        {"Neu Standard", "Neue Gliederung erzeugen auf Basis der Standard-Gliederung"},
        {"Löschen", "Aktuelle Gliederung löschen"},
        {"Umbenennen", "Aktuelle Gliederung umbenennen"}};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(gliederungsknöpfe[i][0]), this);
        b->setObjectName(QStringLiteral("Command2(%1)").arg(i));
        b->setToolTip(QString::fromUtf8(gliederungsknöpfe[i][1]));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        Command2[size_t(i)] = b;
    }

    // The four pages.
    C1Tab1 = new SSTab(this);
    C1Tab1->setObjectName(QStringLiteral("C1Tab1"));
    // Puts a label into column 0 and its control into column 1 of the given row; `spalten` is the
    // number of columns the control spans.
    const auto beschriftet = [](QGridLayout* l, int zeile, const QString& text, QWidget* w, int spalten = 1) {
        l->addWidget(new QLabel(text), zeile, 0);
        l->addWidget(w, zeile, 1, 1, spalten);
    };
    // Adding the controls to a page's layout makes them children of that page, although they were
    // created with the dialog as parent. That is why disabling a page in BearbeitungsmodusSetzen
    // locks the controls on it.
    auto* ü = new QWidget;
    auto* üL = new QGridLayout(ü);
    beschriftet(üL, 0, QStringLiteral("Zeilentext"), Zeilentext[0]);
    üL->setRowStretch(1, 1);
    üL->setColumnStretch(1, 1);
    auto* k = new QWidget;
    auto* kL = new QGridLayout(k);
    beschriftet(kL, 0, QStringLiteral("Zeilentext"), Zeilentext[1], 3);
    beschriftet(kL, 1, QStringLiteral("Wert dieser Variable zuweisen"), Variablentext[0]);
    kL->addWidget(Command1[9], 1, 2);
    kL->addWidget(SSDBOptSet1, 1, 3, 2, 1);
    kL->addWidget(new QLabel(QStringLiteral("Vorhandene Variablen.")), 2, 0);
    kL->addWidget(List1[2], 2, 1, 1, 2);
    // The assigned accounts stand above, the free ones below, with the two arrow buttons between
    // them. Both grids have the same stretch and share the height that row 3 receives.
    auto* kontenspalte = new QVBoxLayout;
    kontenspalte->addWidget(TDBGrid2[0], 1);
    auto* pfeile = new QHBoxLayout;
    pfeile->addStretch();
    pfeile->addWidget(Command1[7]);
    pfeile->addWidget(Command1[8]);
    pfeile->addStretch();
    kontenspalte->addLayout(pfeile);
    kontenspalte->addWidget(TDBGrid2[1], 1);
    kL->addLayout(kontenspalte, 3, 0, 1, 4);
    // The cost centres on a row of their own, the three marks below them.
    beschriftet(kL, 4, QStringLiteral("Kostenstellen"), KostenstellenText, 3);
    auto* marken = new QHBoxLayout;
    marken->addWidget(Check1);
    marken->addWidget(Check2);
    marken->addWidget(Check3);
    marken->addStretch();
    kL->addLayout(marken, 5, 1, 1, 3);
    kL->setRowStretch(3, 1);
    kL->setColumnStretch(1, 1);
    auto* v = new QWidget;
    auto* vL = new QGridLayout(v);
    beschriftet(vL, 0, QStringLiteral("Zeilentext"), Zeilentext[2], 3);
    vL->addWidget(new QLabel(QStringLiteral("Der Wert dieser Zeile wird aus diesen Variablen errechnet")), 1, 0, 1, 4);
    vL->addWidget(Variablentext[1], 2, 0, 1, 4);
    vL->addWidget(new QLabel(QStringLiteral("Vorhandene Variablen.")), 3, 0, Qt::AlignTop);
    vL->addWidget(List1[3], 3, 1, 2, 1);
    vL->addWidget(Command1[10], 3, 2);
    vL->addWidget(Command1[11], 3, 3);
    vL->addWidget(Command1[12], 4, 2, 1, 2, Qt::AlignTop);
    vL->setRowStretch(4, 1);
    vL->setColumnStretch(1, 1);
    auto* p = new QWidget;
    auto* pL = new QGridLayout(p);
    pL->addWidget(List1[1], 0, 0, 3, 1);
    pL->addWidget(new QLabel(QStringLiteral("Spaltentitel")), 0, 1);
    pL->addWidget(ProzSpalteText, 0, 2, 1, 2);
    pL->addWidget(new QLabel(QStringLiteral("100% entspricht diesem Variablenwert")), 1, 1);
    pL->addWidget(ProzVarText, 1, 2);
    pL->addWidget(Command1[13], 1, 3);
    pL->addWidget(new QLabel(QStringLiteral("Vorhandene Variablen.")), 2, 1, Qt::AlignTop);
    pL->addWidget(List1[0], 2, 2, 1, 2);
    List1[1]->setMaximumWidth(120);
    pL->setColumnStretch(2, 1);
    // The order of the pages is used by number elsewhere: 0 heading, 1 accounts (kind K), 2
    // variables (kind V), 3 percentage columns (kind P). The page number on saving is also passed
    // on as BWAZeileneingabe::Seite.
    C1Tab1->addTab(ü, QStringLiteral("Überschrift"));
    C1Tab1->addTab(k, QStringLiteral("Kontenselektion"));
    C1Tab1->addTab(v, QStringLiteral("Variablenausgabe"));
    C1Tab1->addTab(p, QStringLiteral("Prozentspalten"));

    auto* links = new QVBoxLayout;
    links->addWidget(Combo1);
    auto* gliederung = new QGridLayout;
    for (int i = 0; i < 4; ++i)
        gliederung->addWidget(Command2[size_t(i)], i / 2, i % 2);
    links->addLayout(gliederung);
    links->addWidget(TDBGrid1, 1);
    auto* zeilenknöpfe = new QHBoxLayout;
    for (int i : {0, 1, 2, 3, 4})
        zeilenknöpfe->addWidget(Command1[size_t(i)]);
    links->addLayout(zeilenknöpfe);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(C1Tab1, 1);
    auto* schluss = new QHBoxLayout;
    schluss->addStretch();
    schluss->addWidget(Command1[5]);
    schluss->addWidget(Command1[6]);
    rechts->addLayout(schluss);
    auto* l = new QHBoxLayout(this);
    l->setObjectName(QStringLiteral("C1Elastic1"));
    l->addLayout(links, 2);
    l->addLayout(rechts, 5);
}

BWAGliederungstexte::~BWAGliederungstexte()
{
    FensterPosition(this, true, false, 90, false, false);
}

// Hands the dialog its outline and fills lists and grids. The array and the database are kept as
// pointers, so both must outlive the dialog, and edits change the caller's array directly. Meant
// for one call per dialog, since it appends grid columns and outline names without removing
// earlier ones.
void BWAGliederungstexte::Daten(const QFont& schrift, ArrayObjekt& definition, dao::Database& db, const QString& gliederungsname)
{
    zeilen_ = &definition;
    db_ = &db;
    name_ = gliederungsname;
    BWAZeilenVervollständigen(definition);
    VariablenlistenFüllen();
    kontenplan_.clear();
    // The chart of accounts is read from the open client's database, not through the `db` passed
    // in. Without an open database the chart stays empty, and with it the list of free accounts.
    if (dao::Database* m = OffenerMandant().MandantDatenbank.get()) {
        try {
            dao::RecordsetPtr rs = m->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            for (; !rs->Eof(); rs->MoveNext())
                kontenplan_.push_back({rs->Value(0).toString(), rs->Value(1).toString()});
            rs->Close();
        } catch (const dao::Fehler&) {
            // An unreadable chart gives empty account lists.
        }
    }
    // The grid gets a column for each of twelve fields of a line, but shows just the line text;
    // the others are made invisible.
    for (int c = 0; c < 12; ++c) {
        const int i = TDBGrid1->AddColumn(QStringLiteral("Feld%1").arg(c), c == BWASpalte::Zeilentext ? QStringLiteral("Zeilentext") : QString(),
                                          c == BWASpalte::Zeilentext ? 4000 : 600);
        TDBGrid1->Columns(i).Visible = c == BWASpalte::Zeilentext;
    }
    TDBGrid1->ArraySetzen(zeilen_);
    TDBGrid1->SpaltenAnwenden();
    TDBGrid1->ReBind();
    // The percentage columns are stored together in the variables field of one special line. A
    // negative index means the outline has no such line, and spalten_ keeps its initial content.
    if (const int p = BWAProzentzeile(*zeilen_); p >= 0)
        spalten_ = ProzentspaltenLesen(Feld(*zeilen_, p, BWASpalte::Variablen));
    // Selecting the first row raises currentRowChanged, which copies spalten_[0] into the fields.
    // The columns therefore have to be read before this.
    List1[1]->setCurrentRow(0);
    Combo1->addItems(BWAGliederungsnamen(db));
    if (Combo1->count() == 0)
        Combo1->addItem(QStringLiteral("Standard"));
    // The name is looked up without regard to case. A name that is not in the list gives -1, which
    // becomes 0, so the first entry is then shown as the selected one.
    gewählt_ = std::max(0, Combo1->findText(name_, Qt::MatchFixedString));
    Combo1->setCurrentIndex(gewählt_);
    FormularEinrichten(this, schrift, 90);
}

// Sets the starting state on the first show; later show events leave line, mode and pending
// deletions as they are.
void BWAGliederungstexte::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (aktiviert_)
        return;
    // From here on GliederungWählen accepts a choice; before the first show it ignores them.
    aktiviert_ = true;
    gelöscht_.clear();
    BearbeitungsmodusSetzen(false, false);
    ZeilenSchalterSetzen();
    if (zeilen_ && zeilen_->Count(1) > 0)
        TDBGrid1->SetRow(0);
    ZeileAnzeigen();
    TDBGrid1->setFocus();
}

// Turns the grid's row, counted from 0, into an array index: with a lower bound of 1, grid row 2
// is array row 3. Returns -1 without an array, without lines or without a selected row, and
// callers test for that. The way back is SetRow with the lower bound subtracted.
int BWAGliederungstexte::AktuelleZeile() const
{
    if (!zeilen_ || zeilen_->Count(1) == 0 || TDBGrid1->Row() < 0)
        return -1;
    return zeilen_->LowerBound(1) + int(TDBGrid1->Row());
}

// Derives the selectable variables from the lines of the outline. Lists 2 and 3 offer the same
// names on two pages, list 0 the ones a 100% value can refer to. Clearing the lists drops their
// selection, so the insert buttons do nothing until a name is picked again.
void BWAGliederungstexte::VariablenlistenFüllen()
{
    const BWAVariablenlisten l = BWAVariablenErmitteln(*zeilen_);
    for (int i : {2, 3}) {
        List1[size_t(i)]->clear();
        List1[size_t(i)]->addItems(l.Variablen);
    }
    List1[0]->clear();
    List1[0]->addItems(l.Bezüge);
}

// Makes both account grids read their arrays again and selects the first row where there is one,
// so that the arrow buttons have an account to work on.
void BWAGliederungstexte::KontenlistenAnzeigen()
{
    for (TDBGrid* g : TDBGrid2) {
        g->ReBind();
        if (g->ZeilenAnzahl() > 0)
            g->SetRow(0);
    }
}

// Copies the current line into the page that fits its kind and brings that page to the front. It
// does nothing in edit mode, so callers leave that mode first when they want the stored state
// back.
void BWAGliederungstexte::ZeileAnzeigen()
{
    if (Bearbeitung())
        return;
    const int r = AktuelleZeile();
    // Both lists start empty; the branches below fill what their kind of line needs. A percentage
    // line fills neither.
    zugewiesen_.ReDim(0, -1, 0, 1);
    frei_.ReDim(0, -1, 0, 1);
    if (r < 0) {
        KontenlistenAnzeigen();
        return;
    }
    const QString art = Feld(*zeilen_, r, BWASpalte::Zeilenart);
    // Clears the text fields shared by the line pages, so nothing of the previous line is left on
    // a page the new line does not use. The marks are left out for account lines, which set all
    // three themselves right afterwards.
    const auto leeren = [this](bool häkchen) {
        for (QLineEdit* f : {Zeilentext[0], Zeilentext[1], Zeilentext[2], Variablentext[0], Variablentext[1], KostenstellenText})
            f->clear();
        if (häkchen)
            for (QCheckBox* c : {Check1, Check2, Check3})
                c->setChecked(false);
    };
    if (art == u"K") {
        leeren(false);
        C1Tab1->SetTab(1);
        Zeilentext[1]->setText(Feld(*zeilen_, r, BWASpalte::Zeilentext));
        KostenstellenText->setText(Feld(*zeilen_, r, BWASpalte::KostenstellenSelektion));
        Variablentext[0]->setText(Feld(*zeilen_, r, BWASpalte::Variablen));
        Check1->setChecked(Wahr(*zeilen_, r, BWASpalte::NullUnterdrückung));
        Check2->setChecked(Wahr(*zeilen_, r, BWASpalte::KostenstellenAlsZusatzSelektion));
        Check3->setChecked(Wahr(*zeilen_, r, BWASpalte::KostenstellenVererben));
        // Everything but "S", an empty field included, is shown as Haben-Soll.
        SSDBOptSet1->SetValue(Feld(*zeilen_, r, BWASpalte::Rechenart) == u"S" ? 0 : 1);
        // Splits the chart into the accounts the line's selection names and the remaining ones, so
        // an account on the one side is offered for moving to the other.
        const BWAKontenverteilung v = BWAKontenVerteilen(Feld(*zeilen_, r, BWASpalte::KontoSelektion), kontenplan_);
        Füllen(zugewiesen_, v.Zugewiesen);
        Füllen(frei_, v.Frei);
    } else if (art == u"V") {
        leeren(true);
        C1Tab1->SetTab(2);
        Zeilentext[2]->setText(Feld(*zeilen_, r, BWASpalte::Zeilentext));
        Variablentext[1]->setText(Feld(*zeilen_, r, BWASpalte::Variablen));
        // A variables or heading line has no accounts assigned, yet the full chart is listed as
        // free. In edit mode the user may switch to the accounts page and turn the line into an
        // account line.
        Füllen(frei_, kontenplan_);
    } else if (art == u"P") {
        C1Tab1->SetTab(3);
    } else {
        leeren(true);
        C1Tab1->SetTab(0);
        Zeilentext[0]->setText(Feld(*zeilen_, r, BWASpalte::Zeilentext));
        Füllen(frei_, kontenplan_);
    }
    KontenlistenAnzeigen();
}

// Changing, deleting and moving need an existing line and are off during an edit. Button 0 is not
// handled here, since a new line can also be added to an empty outline.
void BWAGliederungstexte::ZeilenSchalterSetzen()
{
    const bool zeilen = zeilen_ && zeilen_->Count(1) > 0;
    for (int i : {1, 2, 3, 4})
        Command1[size_t(i)]->setEnabled(zeilen && !Bearbeitung());
}

// Switches between viewing (both false), changing a line and entering a new one. While an input is
// open, button 5 stores and button 6 drops just that input; otherwise they close the window with
// or without saving. The line grid and the outline controls are locked during an edit, so the line
// being edited cannot change underneath it.
void BWAGliederungstexte::BearbeitungsmodusSetzen(bool ändern, bool neu)
{
    const bool bearbeitung = ändern || neu;
    Command1[5]->setText(bearbeitung ? QStringLiteral("Speichern") : QStringLiteral("Alles Speichern"));
    Command1[5]->setToolTip(bearbeitung ? QStringLiteral("Eingabe Speichern") : QStringLiteral("Alle Änderungen speichern und Arbeitsfenster schließen"));
    // Reads geändert_, so callers have to set or clear that mark before they call this method.
    Command1[5]->setEnabled(bearbeitung || geändert_);
    Command1[6]->setToolTip(bearbeitung ? QStringLiteral("Eingabe abbrechen ohne Speicherung")
                                        : QStringLiteral("Arbeitsfenster schließen ohne Speicherung von Änderungen"));
    // Set before ZeilenSchalterSetzen runs below, because that method asks Bearbeitung() for the
    // mode.
    ändern_ = ändern;
    neu_ = neu;
    for (QWidget* w : std::initializer_list<QWidget*>{Command1[0], Command1[1], Command1[2], Command1[3], Command1[4], Command2[0],
                                                      Command2[1], Command2[2], Command2[3], Combo1, TDBGrid1})
        w->setEnabled(!bearbeitung);
    // The loop above has just enabled buttons 1 to 4 along with the rest. This takes them back
    // when the outline has no lines, so it must come after the loop.
    if (!bearbeitung)
        ZeilenSchalterSetzen();
    // A new line starts with empty fields, no assigned accounts and the whole chart free, instead
    // of the values of the line shown before.
    if (neu) {
        for (QLineEdit* f : {Zeilentext[0], Zeilentext[1], Zeilentext[2], Variablentext[0], Variablentext[1], KostenstellenText})
            f->clear();
        Check1->setChecked(false);
        zugewiesen_.ReDim(0, -1, 0, 1);
        Füllen(frei_, kontenplan_);
        KontenlistenAnzeigen();
    }
    // While viewing, all four tabs can be opened. Changing the percentage line leaves just tab 3,
    // any other edit tabs 0 to 2, so an ordinary line cannot become a percentage line or the
    // reverse.
    for (int s = 0; s < 4; ++s) {
        const bool p = s == 3;
        C1Tab1->SetTabEnabled(s, !bearbeitung || (pZeileÄndern_ && ändern ? p : !p));
    }
    // A new line may not be a percentage line, so if that page is in front the heading page
    // replaces it.
    if (neu && C1Tab1->Tab() == 3)
        C1Tab1->SetTab(0);
    // While viewing, the pages only show the current line.
    for (int s = 0; s < 4; ++s)
        C1Tab1->widget(s)->setEnabled(bearbeitung);
    // Comes last, because the focus can only move into a page once that page is enabled.
    if (bearbeitung) {
        C1Tab1->setFocus();
        TabSenden();
    }
}

// Handles the buttons by their position in the table of the constructor. Double-clicks, grid keys
// and Escape arrive here too, so the cases check for a missing line or selection themselves and do
// not rely on a button being disabled.
void BWAGliederungstexte::Command1_Click(int index)
{
    const int r = AktuelleZeile();
    const auto gewählt = [](QListWidget* l) { return l->currentItem() ? l->currentItem()->text() : QString(); };
    switch (index) {
    case 0:
        pZeileÄndern_ = false;
        BearbeitungsmodusSetzen(false, true);
        break;
    case 1:
        if (r < 0)
            return;
        // Set before the mode changes, since BearbeitungsmodusSetzen picks the open tabs by it.
        // The copy of the columns is needed because typing alters spalten_ at once.
        pZeileÄndern_ = Feld(*zeilen_, r, BWASpalte::Zeilenart) == u"P";
        if (pZeileÄndern_)
            spaltenKopie_ = spalten_;
        BearbeitungsmodusSetzen(true, false);
        break;
    case 2:
        Löschen();
        break;
    case 3:
    case 4:
        Verschieben(index == 3);
        break;
    case 5:
        // Button 5 during an edit: gathers the fields and takes them into the array, not yet into
        // the database. The page in front decides what the line becomes, so fields of other pages
        // may be passed along as well.
        if (Bearbeitung()) {
            BWAZeileneingabe e;
            e.Seite = C1Tab1->Tab();
            e.Text = e.Seite <= 2 ? Zeilentext[size_t(e.Seite)]->text() : QString();
            e.Konten = Konten(zugewiesen_);
            // The accounts page has its own variable field, the one the line value is assigned to;
            // the other pages pass the formula field.
            e.Variable = e.Seite == 1 ? Variablentext[0]->text() : Variablentext[1]->text();
            e.Rechenart = SSDBOptSet1->CodeWert();
            e.Nullunterdrückung = Check1->isChecked();
            e.Kostenstellen = KostenstellenText->text();
            e.Zusatzselektion = Check2->isChecked();
            e.Vererben = Check3->isChecked();
            e.Spalten = spalten_;
            const bool neu = neu_;
            // Returns the array index of the line that now holds the input, which is turned into a
            // grid row below to select it.
            const int ziel = BWAZeileÜbernehmen(*zeilen_, r, neu, name_, e);
            VariablenlistenFüllen();
            geändert_ = true;
            // The edit mode has to end before ZeileAnzeigen is called, which would otherwise
            // return without showing the stored line.
            BearbeitungsmodusSetzen(false, false);
            TDBGrid1->ReBind();
            TDBGrid1->SetRow(ziel - zeilen_->LowerBound(1));
            ZeileAnzeigen();
            TDBGrid1->setFocus();
        } else {
            Schließen(true);
        }
        break;
    case 6:
        // Dropping an input needs no undo for ordinary lines, as their text was still in the
        // controls and ZeileAnzeigen reads the array again. The percentage columns are restored
        // from the copy.
        if (Bearbeitung()) {
            if (ändern_ && pZeileÄndern_) {
                spalten_ = spaltenKopie_;
                const int s = List1[1]->currentRow();
                // Restoring spalten_ does not change the fields by itself. Going to -1 and back
                // raises currentRowChanged, which loads the restored title and variable.
                List1[1]->setCurrentRow(-1);
                List1[1]->setCurrentRow(std::max(0, s));
            }
            BearbeitungsmodusSetzen(false, false);
            ZeileAnzeigen();
            TDBGrid1->setFocus();
        } else {
            Schließen(false);
        }
        break;
    case 7:
    // Moves the selected account between the lists: 7 from free to assigned, 8 back. Both lists
    // are copied to vectors, changed there and written back, so an account leaves the one list in
    // the same step as it enters the other.
    case 8: {
        ArrayObjekt& von = index == 7 ? frei_ : zugewiesen_;
        TDBGrid* g = TDBGrid2[index == 7 ? 1 : 0];
        if (von.Count(1) == 0 || g->Row() < 0)
            return;
        std::vector<BWAKonto> quelle = Konten(von), ziel = Konten(index == 7 ? zugewiesen_ : frei_);
        const size_t z = size_t(g->Row());
        ziel.push_back(quelle[z]);
        quelle.erase(quelle.begin() + long(z));
        // Returned accounts are sorted in again by number, while assigned ones keep the order in
        // which they were added. The numbers are compared as text, so "1000" comes before "200".
        if (index == 8)
            std::stable_sort(ziel.begin(), ziel.end(), [](const BWAKonto& a, const BWAKonto& b) { return a.KontoNr < b.KontoNr; });
        Füllen(index == 7 ? frei_ : zugewiesen_, quelle);
        Füllen(index == 7 ? zugewiesen_ : frei_, ziel);
        for (TDBGrid* gitter : TDBGrid2)
            gitter->ReBind();
        // The account just added is the last row of the assigned list and gets selected there.
        if (index == 7)
            TDBGrid2[0]->SetRow(zugewiesen_.Count(1) - 1);
        break;
    }
    case 9:
        if (!gewählt(List1[2]).isEmpty() || List1[2]->currentItem())
            Variablentext[0]->setText(gewählt(List1[2]));
        break;
    case 10:
    case 11:
        // Appends a term to the formula, unlike button 9, which replaces its field. With A in the
        // field, choosing B gives "A + B" or, by button 11, "A - B"; the first term in an empty
        // field goes in without a sign.
        if (List1[3]->currentItem()) {
            const QString f = Variablentext[1]->text().trimmed();
            Variablentext[1]->setText(f + (f.isEmpty() ? QString() : index == 10 ? QStringLiteral(" + ") : QStringLiteral(" - "))
                                      + gewählt(List1[3]));
        }
        break;
    case 12:
        Variablentext[1]->clear();
        break;
    case 13:
        if (List1[0]->currentItem())
            ProzVarText->setText(gewählt(List1[0]));
        break;
    default:
        break;
    }
}

// Removes the current line from the array after a question. The percentage line is refused,
// because its columns are emptied by changing it. The database is not touched yet: gelöscht_ is
// handed to the delete function here and to BWAGliederungSpeichern later.
void BWAGliederungstexte::Löschen()
{
    const int r = AktuelleZeile();
    if (r < 0)
        return;
    if (Feld(*zeilen_, r, BWASpalte::Zeilenart) == u"P") {
        MsgBox(QStringLiteral("Die Definition der Prozentspalten kann als Zeile\rnicht gelöscht werden. Benutzen Sie stattdessen bitte\r"
                              "den Ändern-Modus und passen die Spalten entsprechend an."));
    } else if (MsgBox(QStringLiteral("Möchten Sie die aktuelle Gliederungszeile löschen?"), vbYesNo | vbQuestion) == vbYes) {
        BWAZeileLöschen(*zeilen_, r, gelöscht_);
        TDBGrid1->ReBind();
        // Keeps the selection at the same place, or moves it to the new last line. Of five lines,
        // deleting row 1 selects row 1 again, while deleting row 4 gives min(4, 3) = 3.
        if (zeilen_->Count(1) > 0)
            TDBGrid1->SetRow(std::min(r - zeilen_->LowerBound(1), zeilen_->Count(1) - 1));
        // Called directly because the row number may be the same as before while another line now
        // stands there.
        ZeileAnzeigen();
        geändert_ = true;
        ZeilenSchalterSetzen();
        Command1[5]->setEnabled(true);
    }
    if (zeilen_->Count(1) > 0)
        TDBGrid1->setFocus();
}

// Swaps places in the array through BWAZeileVerschieben and follows the line with the selection. A
// negative result means nothing was moved, and then the outline is not marked as changed either.
void BWAGliederungstexte::Verschieben(bool hoch)
{
    const int r = AktuelleZeile();
    const int neu = r < 0 ? -1 : BWAZeileVerschieben(*zeilen_, r, hoch);
    if (neu < 0)
        return;
    TDBGrid1->Refresh();
    TDBGrid1->SetRow(neu - zeilen_->LowerBound(1));
    ZeileAnzeigen();
    geändert_ = true;
    Command1[5]->setEnabled(true);
}

// Closes the window. With `speichern` it saves without asking; without it the user is asked if
// changes are pending, and Cancel keeps the window open. An unchanged outline closes without a
// question.
void BWAGliederungstexte::Schließen(bool speichern)
{
    if (!speichern && geändert_) {
        const int antwort = MsgBox(QStringLiteral("Sollen die Änderungen gespeichert werden?"), vbYesNoCancel | vbQuestion);
        if (antwort == vbCancel)
            return;
        speichern = antwort == vbYes;
    }
    if (speichern) {
        QString meldung;
        if (!BWAGliederungSpeichern(*db_, *zeilen_, gelöscht_, meldung)) {
            // Nothing was stored: the window stays open with every change.
            MsgBox(meldung, vbOKOnly | vbExclamation);
            return;
        }
        gelöscht_.clear();
    }
    // Hiding a QDialog ends its exec loop, so control returns to the code that opened it.
    hide();
}

// The names come from the combo box, so an outline added in this window already counts as taken
// when a new name is checked.
QStringList BWAGliederungstexte::Gliederungsnamen() const
{
    QStringList namen;
    for (int i = 0; i < Combo1->count(); ++i)
        namen << Combo1->itemText(i);
    return namen;
}

// Makes another outline the current one: offers to save pending changes, remembers the choice in
// the settings and loads the lines into the same array. Copying, creating and deleting outlines
// end here as well, not just the user's choice in the combo box.
void BWAGliederungstexte::GliederungWählen(int index)
{
    if (!aktiviert_ || index < 0 || index >= Combo1->count())
        return;
    // The outline already loaded keeps its lines and its pending changes.
    if (index == gewählt_)
        return;
    // There is no Cancel here: No drops the pending changes, since the array is filled anew below.
    if (geändert_ && MsgBox(QStringLiteral("Sollen die Änderungen gespeichert werden?"), vbYesNo | vbQuestion) == vbYes) {
        QString meldung;
        if (!BWAGliederungSpeichern(*db_, *zeilen_, gelöscht_, meldung)) {
            // Nothing was stored: the outline stays loaded with every change.
            MsgBox(meldung, vbOKOnly | vbExclamation);
            // The combo box already shows the newly picked name, so it is set back to the outline
            // that is still loaded.
            if (gewählt_ >= 0)
                Combo1->setCurrentIndex(gewählt_);
            return;
        }
    }
    gewählt_ = index;
    name_ = Combo1->itemText(index);
    // Needed for the calls from code, where the combo box does not yet stand on this entry.
    Combo1->setCurrentIndex(index);
    EinstellungSchreiben(QStringLiteral("AktiveBWAGliederung"), name_);
    QString meldung;
    if (BWAGliederungLaden(*db_, name_, *zeilen_, meldung)) {
        VariablenlistenFüllen();
        // Emptied first, so that an outline without a percentage line does not inherit the columns
        // of the one before.
        spalten_ = {};
        if (const int p = BWAProzentzeile(*zeilen_); p >= 0)
            spalten_ = ProzentspaltenLesen(Feld(*zeilen_, p, BWASpalte::Variablen));
        const int s = std::max(0, List1[1]->currentRow());
        List1[1]->setCurrentRow(-1);
        List1[1]->setCurrentRow(s);
    } else {
        MsgBox(meldung, vbOKOnly | vbExclamation);
    }
    TDBGrid1->ReBind();
    if (zeilen_->Count(1) > 0)
        TDBGrid1->SetRow(0);
    // The marks belong to the previous outline and are cleared before BearbeitungsmodusSetzen,
    // which enables the save button by geändert_.
    geändert_ = false;
    gelöscht_.clear();
    BearbeitungsmodusSetzen(false, false);
    ZeileAnzeigen();
}

void BWAGliederungstexte::Command2_Click(int index)
{
    if (Bearbeitung())
        return;
    switch (index) {
    case 0: NeuKopieren(); break;
    case 1: NeuStandard(); break;
    case 2: GliederungLöschen(); break;
    case 3: Umbenennen(); break;
    default: break;
    }
}

// Copies the current outline in the database under a name the user types. The name enters the
// combo box after the copy has succeeded, and is then selected like any other outline. A name of
// blanks is trimmed to nothing and ends the action.
void BWAGliederungstexte::NeuKopieren()
{
    const QString name =
        InputBox(QStringLiteral("Bitte geben Sie einen neuen, noch nicht vorhandenen Namen für die Gliederung an.\r\rDiese Gliederung wird umkopiert: ")
                     + name_,
                 QStringLiteral("BWA-Gliederung kopieren"))
            .trimmed();
    if (name.isEmpty() || !GliederungsnameFrei(Gliederungsnamen(), name))
        return;
    QString meldung;
    if (!BWAGliederungKopieren(*db_, name_, name, meldung)) {
        MsgBox(meldung, vbOKOnly | vbExclamation);
        return;
    }
    Combo1->addItem(name);
    GliederungWählen(Combo1->count() - 1);
}

// Adds an outline under a generated name, so the user is not asked for one. An empty name means
// that no number is free any more. Umbenennen can give it a proper name later.
void BWAGliederungstexte::NeuStandard()
{
    const QString name = NeuStandardNameErmitteln(Gliederungsnamen());
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Die Namen NeuStandard1 bis NeuStandard9999 sind alle vergeben.\r"
                              "Bitte benennen Sie zuerst eine dieser Gliederungen um oder löschen Sie eine."),
               vbOKOnly | vbExclamation);
        return;
    }
    Combo1->addItem(name);
    GliederungWählen(Combo1->count() - 1);
}

// Deletes the current outline in the database after a question whose default answer is No. If that
// fails, array, combo box and pending changes stay as they were.
void BWAGliederungstexte::GliederungLöschen()
{
    if (MsgBox(QStringLiteral("Möchten Sie die aktuelle Gliederung ") + name_ + QStringLiteral(" löschen?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    // Collects the line numbers to delete: those of lines already removed in this window, then
    // those of the lines still in the array. With 7 in gelöscht_ and lines numbered 3, none and 5,
    // the list is 7, 3, 5.
    std::vector<int32_t> nummern = gelöscht_;
    for (int r = zeilen_->LowerBound(1); r <= zeilen_->UpperBound(1); ++r) {
        const Variant v = zeilen_->Value(r, zeilen_->LowerBound(2) + BWASpalte::LfdNr);
        if (!v.isNullOrEmpty() && v.isNumeric())
            nummern.push_back(v.toLong());
    }
    QString meldung;
    if (!BWAGliederungLöschen(*db_, name_, nummern, meldung)) {
        MsgBox(meldung, vbOKOnly | vbExclamation);
        return;
    }
    if (gewählt_ >= 0)
        Combo1->removeItem(gewählt_);
    // No outline is loaded now. Without the -1, GliederungWählen(0) would take index 0 for the
    // loaded outline after deleting the first one and return without loading anything.
    gewählt_ = -1;
    // The pending changes went with the outline; left set, they would make GliederungWählen ask
    // whether to save them.
    geändert_ = false;
    gelöscht_.clear();
    if (Combo1->count() == 0) {
        MsgBox(QStringLiteral("Es ist keine Gliederungsdefinition mehr vorhanden.\r\rEs wird daher wieder auf die Standard-Gliederung\r"
                              "zurückgeschaltet (nur Texte ohne Kontenselektionen)."));
        EinstellungSchreiben(QStringLiteral("AktiveBWAGliederung"), QString());
        hide();
        return;
    }
    GliederungWählen(0);
}

// Renames the outline in the database first and follows with the array, the combo box and the
// setting once that has succeeded. Changes to the lines that were pending before stay pending.
void BWAGliederungstexte::Umbenennen()
{
    const QString name =
        InputBox(QStringLiteral("Bitte geben Sie einen neuen, noch nicht vorhandenen Namen für die Gliederung an.\r\rBisheriger Name: ") + name_,
                 QStringLiteral("BWA-Gliederung umbenennen"))
            .trimmed();
    if (name.isEmpty() || !GliederungsnameFrei(Gliederungsnamen(), name))
        return;
    QString meldung;
    if (!BWAGliederungUmbenennen(*db_, name_, name, meldung)) {
        MsgBox(meldung, vbOKOnly | vbExclamation);
        return;
    }
    name_ = name;
    // Each line carries the name of its outline, so the loaded lines are updated too; otherwise
    // they would still hold the old name at the next save.
    for (int r = zeilen_->LowerBound(1); r <= zeilen_->UpperBound(1); ++r)
        zeilen_->SetValue(r, zeilen_->LowerBound(2) + BWASpalte::Gliederungsname, Variant(name));
    if (gewählt_ >= 0)
        Combo1->setItemText(gewählt_, name);
    EinstellungSchreiben(QStringLiteral("AktiveBWAGliederung"), name);
}

void BWAGliederungstexte::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        e->accept();
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, Hilfekontext);
        return;
    }
    // QDialog would close at once on Escape. Passing it to button 6 makes it drop an open input
    // first, and ask about pending changes when no input is open.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        Command1_Click(6);
        return;
    }
    // Enter moves on to the next control. The line grid is left out because it has its own key
    // handler, and buttons are left to the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != TDBGrid1
        && !qobject_cast<QPushButton*>(focusWidget())) {
        e->accept();
        TabSenden();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Registers the callback that opens this editor. The dialog lives for one call and exec returns
// when it is closed, so the pointers it keeps to the lines and the database stay valid throughout.
// The caller finds the edits in its own array afterwards.
void BWAGliederungseditorInstallieren()
{
    BWAEditorInstallieren([](ArrayObjekt& zeilen, dao::Recordset&, dao::Database& db, const QString& name) {
        BWAGliederungstexte w;
        w.Daten(QFont(), zeilen, db, name);
        w.exec();
    });
}
