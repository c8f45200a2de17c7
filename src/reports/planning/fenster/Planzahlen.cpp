/*
 * Drives the dialog in which yearly plan figures are edited beside the actual figures, and
 * registers the window factories for it and for the BWA plan dialog. Both grid panes work on the
 * one array planwerte_: ZeilenLaden fills its rows, JahreswerteAnzeigen makes the year columns and
 * fills them, and PlanwertGeändert stores a typed figure. Daten has to run before the dialog is
 * shown, because mode, plan year and rows come from it; the year columns follow from the event
 * loop after the first show. Whatever changes rows or columns or closes the window first calls
 * BearbeitungÜbernehmen and stops when that returns false.
 */
#include "reports/planning/fenster/Planzahlen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "platform/ui/fenster/Tastatur.h"
#include "reports/planning/Globaländerung.h"
#include "reports/planning/Planwerte.h"
#include "reports/planning/fenster/BWAPlanzahlen.h"
#include "reports/planning/fenster/Budgetwerte.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/Gridbereiche.h"

namespace {

// A function-local static, built on first use. It stays empty until PlanzahlenDialoganzeigeSetzen
// fills it, and empty means that MonatsbudgetsBearbeiten runs the dialog with exec().
PlanzahlenDialoganzeige& anzeige()
{
    static PlanzahlenDialoganzeige a;
    return a;
}

const QString Zeilenumbruch = QStringLiteral("\r\n");

// Accounts and cost centres remember this choice apart: the key is "PlanzahlenVorhandeneWerte" for
// accounts and gets "Kostenstellen" appended for cost centres. Reading in Daten and writing in
// EinstellungenSchreiben both go through here, so the two keys cannot drift apart.
QString VorhandeneWerteSchlüssel(bool kostenstellen)
{
    return QStringLiteral("PlanzahlenVorhandeneWerte") + (kostenstellen ? QStringLiteral("Kostenstellen") : QString());
}

// A check box's state as the settings keep it.
QString Zustand(const QCheckBox* c)
{
    return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// An empty field counts as zero, so callers need only one test, isZero, for "nothing entered".
Currency Feldbetrag(const TDBNumber* f)
{
    const Variant v = f->Value();
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

} // namespace

// Hands back the function that was set before, so that a caller can put it back afterwards.
PlanzahlenDialoganzeige PlanzahlenDialoganzeigeSetzen(PlanzahlenDialoganzeige a)
{
    return std::exchange(anzeige(), std::move(a));
}

// Builds and wires the controls but loads nothing. Handlers that would reload data or clear a
// field test aufgebaut_ and stay idle until the first fill is done.
Planzahlen::Planzahlen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Planzahlen"));
    setWindowTitle(QStringLiteral("Planzahlen bearbeiten"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Ändern"), 32));

    TDBGrid1 = new TDBGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->AllowUpdate = true;
    TDBGrid1->HeadLines = 2;
    TDBGrid1->SetRecordSelectors(false);
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::DoubleClicked);
    // Both panes get the address of the same array, so a value set in planwerte_ belongs to both;
    // ReBind or Refresh then brings it to the screen.
    TDBGrid1->ArraySetzen(&planwerte_);
    connect(TDBGrid1, &TDBGrid::AfterColUpdate, this, [this](int spalte) { PlanwertGeändert(spalte); });
    connect(TDBGrid1, &TDBGrid::MouseUpEvent, this, [this](int knopf, QPoint p) { Kontextmenü(knopf, p); });
    // The key comes by reference, and each branch that acts sets it to 0 first. Esc closes the
    // window only while no cell is being edited; with an open editor the key passes through here
    // untouched. Left and Right open the editor on a filled, editable cell instead of leaving it,
    // with 0 or 1048576 as position, the latter far beyond the length of a figure.
    TDBGrid1->KeyDown = [this](int& taste, int) {
        if (taste == 115) {   // F4
            taste = 0;
            MonatsbudgetsBearbeiten();
        } else if (taste == 27 && !TDBGrid1->EditActive()) {   // Esc
            taste = 0;
            Command1_Click(0);
        } else if ((taste == 37 || taste == 39) && !TDBGrid1->EditActive()   // Left, Right
                   && TDBGrid1->ZelleTippbar(TDBGrid1->Row(), TDBGrid1->Col())
                   && !TDBGrid1->CellValue(TDBGrid1->Col(), TDBGrid1->Row()).isNullOrEmpty()) {
            const bool links = taste == 37;
            taste = 0;
            TDBGrid1->SetEditActive(true, links ? 0 : 1 << 20);
        }
    };

    TDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The first pane only shows: it takes neither focus nor edits, so all keyboard work stays in
    // TDBGrid1. Its vertical bar is off because the coupled value pane does the scrolling.
    TDBGrid1Allgemein = new TDBGrid(this);
    TDBGrid1Allgemein->setObjectName(QStringLiteral("TDBGrid1Split(0)"));
    TDBGrid1Allgemein->HeadLines = 2;
    TDBGrid1Allgemein->SetRecordSelectors(false);
    TDBGrid1Allgemein->ExtendRightColumn = true;
    TDBGrid1Allgemein->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1Allgemein->setFocusPolicy(Qt::NoFocus);
    TDBGrid1Allgemein->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar below the rows like the values' keeps the rows of both panes level.
    TDBGrid1Allgemein->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TDBGrid1Allgemein->ArraySetzen(&planwerte_);
    GridbereicheKoppeln({TDBGrid1Allgemein, TDBGrid1});
    Tabellentitel = new QLabel(this);
    Tabellentitel->setObjectName(QStringLiteral("Tabellentitel"));
    Tabellentitel->setAlignment(Qt::AlignCenter);
    Tabellentitel->setAutoFillBackground(true);
    Tabellentitel->setBackgroundRole(QPalette::Dark);
    Tabellentitel->setForegroundRole(QPalette::BrightText);
    Tabellentitel->setContentsMargins(6, 4, 6, 4);
    Tabellentitel->setStyleSheet(QStringLiteral("font-weight: bold;"));

    // Object names are plain ASCII, but the tool tips hold umlauts in UTF-8 and would come out
    // garbled through fromLatin1.
    const auto zahlenfeld = [this](const char* name, const char* tipp) {
        auto* f = new TDBNumber(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setToolTip(QString::fromUtf8(tipp));
        return f;
    };
    TDBNumber1 = zahlenfeld("TDBNumber1", "Anzahl der anzuzeigenden Vergleichsjahre");
    TDBNumber1->MinValue = 0;
    TDBNumber1->MaxValue = 99;
    TDBNumber1->DisplayFormat = QStringLiteral("## Jahre;; ; ");
    TDBNumber1->EditFormat = QStringLiteral("0");
    TDBNumber2 = zahlenfeld("TDBNumber2", "Ab welchem Jahr sollen die Werte angezeigt werden");
    TDBNumber2->MinValue = 1900;
    TDBNumber2->MaxValue = 2100;
    TDBNumber2->DisplayFormat = QStringLiteral("####;; ; ");
    TDBNumber2->EditFormat = QStringLiteral("0");
    TDBNumber3[0] = zahlenfeld("TDBNumber3(0)", "Um wieviel Prozent soll erhöht oder vermindert werden");
    TDBNumber3[1] = zahlenfeld("TDBNumber3(1)", "Um welchen Betrag soll erhöht oder vermindert werden");
    ZahlenfeldEinstellen(*TDBNumber3[0], 0, Optionen().AufAbPfeileVerwenden, QStringLiteral("#,##0.00## \\%"), false);
    // Set after ZahlenfeldEinstellen so that these settings have the last word. The edit format
    // leaves out the percent sign that the display format adds.
    TDBNumber3[0]->EditFormat = QStringLiteral("#,##0.00##");
    TDBNumber3[0]->MinValue = 0;
    TDBNumber3[0]->MaxValue = 9999;
    ZahlenfeldEinstellen(*TDBNumber3[1], 5, Optionen().AufAbPfeileVerwenden, QString(), false);
    TDBNumber3[1]->MinValue = 0;
    TDBNumber3[1]->MaxValue = 99999999;
    for (int i = 0; i < 2; ++i) {
        TDBNumber3[size_t(i)]->SetValue(Variant(0.0));
        // textEdited comes from typing and not from setText, so a value set by the program does
        // not count as an entry.
        connect(TDBNumber3[size_t(i)], &QLineEdit::textEdited, this, [this, i] { ProzentOderBetragGeändert(i); });
    }
    static const char* const beschriftungen[4] = {"Vergleichsjahre", "Startjahr", "Prozent", "Festbetrag"};
    TDBNumber* felder[4] = {TDBNumber1, TDBNumber2, TDBNumber3[0], TDBNumber3[1]};
    for (int i = 0; i < 4; ++i) {
        felder[i]->Tag = QString::fromUtf8(beschriftungen[i]);
        Beschriftung[size_t(i)] = new QLabel(QString::fromUtf8(beschriftungen[i]), this);
        Beschriftung[size_t(i)]->setBuddy(felder[i]);
        felder[i]->setMinimumWidth(110);
    }
    // Leaving the field makes the columns anew even if the number is the same, which also puts the
    // cursor back on the first plan figure.
    connect(TDBNumber1, &QLineEdit::editingFinished, this, [this] {
        TDBNumber1->Übernehmen();
        if (aufgebaut_)
            JahreswerteAnzeigen();
    });
    // An unreadable or empty year is ignored, and so is the year already shown, so that tabbing
    // through the field reloads nothing. The limits 1900 to 2100 keep the value within int16_t.
    connect(TDBNumber2, &QLineEdit::editingFinished, this, [this] {
        if (!TDBNumber2->Übernehmen() || TDBNumber2->Value().isNullOrEmpty())
            return;
        const int16_t jahr = TDBNumber2->Value().toInt16();
        if (!aufgebaut_ || jahr == planjahr_)
            return;
        // The figure being typed belongs to the year shown: it is taken before the year changes.
        if (!BearbeitungÜbernehmen()) {
            // The year field goes back to the year of the columns, otherwise field and table would
            // disagree.
            TDBNumber2->SetValue(Variant(double(planjahr_)));
            return;
        }
        planjahr_ = jahr;
        JahreswerteAnzeigen();
    });

    SSDBOptSet1 = new Optionsgruppe(this);
    SSDBOptSet1->setObjectName(QStringLiteral("SSDBOptSet1"));
    // The order gives the option numbers that GlobalÄndern works with: 0 delete, 1 raise, 2 lower,
    // 3 carry over from the previous year. A new option in between would shift them.
    for (const char* o : {"Löschen", "Erhöhen", "Vermindern", "Vorjahresübertrag"})
        SSDBOptSet1->OptionAnfügen(QString::fromUtf8(o));
    SSDBOptSet1->SetValue(1);
    VorhandeneWerte = new QCheckBox(QStringLiteral("Vorhandene Werte beim Vorjahresübertrag nicht überschreiben"), this);
    VorhandeneWerte->setObjectName(QStringLiteral("VorhandeneWerte"));
    NurAktiveKonten = new QCheckBox(QStringLiteral("Nur aktive Konten anzeigen"), this);
    NurAktiveKonten->setObjectName(QStringLiteral("NurAktiveKonten"));
    NurAktiveKonten->setToolTip(QStringLiteral("Konten mit der Eigenschaft Inaktiv ausblenden"));
    // clicked is sent for user clicks and not for setChecked, so restoring the setting in Daten
    // starts no reload.
    connect(NurAktiveKonten, &QCheckBox::clicked, this, [this] {
        if (!aufgebaut_)
            return;
        // Other rows come: the figure being typed is taken first; refused, the choice stays.
        if (!BearbeitungÜbernehmen()) {
            const QSignalBlocker stumm(NurAktiveKonten);
            // The box has already changed when clicked arrives, so a refusal has to turn it back.
            NurAktiveKonten->setChecked(!NurAktiveKonten->isChecked());
            return;
        }
        // Rows first, then values: the year figures are filled into the rows that ZeilenLaden has
        // just made.
        ZeilenLaden();
        JahreswerteAnzeigen();
    });

    // The position in this table is the index that Command1_Click switches on: 0 close, 1 print, 2
    // global change.
    static const char* const knöpfe[3][2] = {{"Schließen ", "Arbeitsfenster schließen"},
                                             {"Drucken", "Planzahlen als Tabellendruck ausgeben"},
                                             {"Globales Ändern durchführen", "Globales Ändern durchführen"}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(knöpfe[i][0]), this);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setToolTip(QString::fromUtf8(knöpfe[i][1]));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a number field
        // would then press one of them. Here Enter is meant to move on to the next field, see
        // keyPressEvent.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[size_t(i)] = b;
    }

    // Global change below the grid: the options, the two amounts, the check box and its button.
    auto* änderung = new QHBoxLayout;
    änderung->addWidget(SSDBOptSet1);
    auto* beträge = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        // Labels 2 and 3 belong to the percentage and the fixed amount, hence the offset of 2.
        beträge->addWidget(Beschriftung[size_t(2 + i)], i, 0);
        beträge->addWidget(TDBNumber3[size_t(i)], i, 1);
    }
    beträge->addWidget(VorhandeneWerte, 2, 0, 1, 2);
    änderung->addLayout(beträge);
    änderung->addStretch();
    änderung->addWidget(Command1[2], 0, Qt::AlignBottom);
    auto* unten = new QHBoxLayout;
    // Counts down so that the start year stands to the left of the number of comparison years.
    for (int i = 1; i >= 0; --i) {
        unten->addWidget(Beschriftung[size_t(i)]);
        unten->addWidget(i == 0 ? TDBNumber1 : TDBNumber2);
    }
    unten->addWidget(NurAktiveKonten);
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("C1Elastic1"));
    auto* tabelle = new QGridLayout;
    tabelle->setSpacing(0);
    tabelle->addWidget(Tabellentitel, 0, 0, 1, 2);
    tabelle->addWidget(TDBGrid1Allgemein, 1, 0);
    tabelle->addWidget(TDBGrid1, 1, 1);
    tabelle->setColumnStretch(0, 1);
    tabelle->setColumnStretch(1, 2);
    tabelle->setRowStretch(1, 1);
    l->addLayout(tabelle, 1);
    l->addLayout(änderung);
    l->addLayout(unten);
    // Follows the layout on screen rather than the order of creation, in which the comparison
    // years would come before the start year. The chain has to be built from front to back, since
    // each call places one widget behind the one before.
    const QList<QWidget*> tabfolge{TDBGrid1, SSDBOptSet1, TDBNumber3[0], TDBNumber3[1], VorhandeneWerte,
                                   Command1[2], TDBNumber2, TDBNumber1, NurAktiveKonten, Command1[1], Command1[0]};
    for (qsizetype i = 1; i < tabfolge.size(); ++i)
        setTabOrder(tabfolge[i - 1], tabfolge[i]);
}

// Covers a dialog that is destroyed without having been closed. The controls are child objects and
// still exist while this body runs, so their states can be read.
Planzahlen::~Planzahlen()
{
    EinstellungenSchreiben();
}

// Mode and plan year are set first because the settings key, the visibility of the filter and
// ZeilenLaden depend on them. With booking year 2023 the plan year is 2024. The year columns are
// not made here; showEvent sees to that.
void Planzahlen::Daten(const QFont& schrift, bool kostenstellen, int16_t aktJahr)
{
    kostenstellen_ = kostenstellen;
    planjahr_ = int16_t(aktJahr + 1);
    VorhandeneWerte->setChecked(EinstellungLesen(VorhandeneWerteSchlüssel(kostenstellen_), QStringLiteral("0")) == u"1");
    NurAktiveKonten->setChecked(EinstellungLesen(QStringLiteral("PlanzahlenNurAktiveKonten"), QStringLiteral("0")) == u"1");
    // The filter for inactive accounts is offered for accounts only, and ZeilenLaden ignores the
    // box for cost centres even if it is checked.
    NurAktiveKonten->setVisible(!kostenstellen_);
    bool ok = false;
    const int jahre = EinstellungLesen(QStringLiteral("PlanzahlenVergleichsjahre"), QStringLiteral("1")).toInt(&ok);
    // A stored text that is no number gives 1 comparison year; numbers are held within the field's
    // range, so 150 becomes 99 and -3 becomes 0.
    TDBNumber1->SetValue(Variant(double(ok ? std::clamp(jahre, 0, 99) : 1)));
    TDBNumber2->SetValue(Variant(double(planjahr_)));
    ZeilenLaden();
    FormularEinrichten(this, schrift, 90);
}

void Planzahlen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The year's values are filled once the dialog has its size, after the show has returned:
    // the event loop never runs inside it.
    if (aufgebaut_ || aufbauAngefordert_)
        return;
    // Set before the call is queued, so that a second show arriving before the first fill does not
    // queue another one.
    aufbauAngefordert_ = true;
    // With the dialog as context object Qt drops the queued call if the dialog is destroyed before
    // its turn comes.
    QMetaObject::invokeMethod(this, [this] {
        JahreswerteAnzeigen();
        // Set only after the first fill, so the field handlers stay idle while the columns are
        // being made.
        aufgebaut_ = true;
        TDBGrid1->setFocus();
    }, Qt::QueuedConnection);
}

// Loads the rows for the current mode and renames the captions to suit. It leaves the year columns
// as they are, so after the first show a call has to be followed by JahreswerteAnzeigen.
void Planzahlen::ZeilenLaden()
{
    QString meldung;
    PlanzeilenLaden(planwerte_, kostenstellen_, !kostenstellen_ && NurAktiveKonten->isChecked(), meldung);
    Tabellentitel->setText(QStringLiteral("Vorhandene ")
                           + (kostenstellen_ ? QStringLiteral("Kostenstellen") : QStringLiteral("Erlös- und Aufwandskonten")));
    TDBGrid1Allgemein->SetCaption(QStringLiteral("Allgemeine Angaben"));
    TDBGrid1->SetCaption((kostenstellen_ ? QStringLiteral("Kostenstellen") : QStringLiteral("Konten")) + QStringLiteral("jahreswerte"));
    for (TDBGrid* g : {TDBGrid1Allgemein, TDBGrid1}) {
        g->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
        g->ReBind();
    }
}

bool Planzahlen::BearbeitungÜbernehmen()
{
    // A figure the grid cannot read keeps its editor and text; what is under way stops.
    return TDBGrid1->ZelleNehmen();
}

// The columns are made in the order of the array: key, name, then a plan and an actual column for
// each year going back from the plan year. Plan year 2024 with 2 comparison years gives 2024, 2023
// and 2022, six value columns in all.
void Planzahlen::JahreswerteAnzeigen()
{
    if (!BearbeitungÜbernehmen())
        return;
    const Variant v = TDBNumber1->Value();
    const int n = v.isNullOrEmpty() ? 0 : std::clamp(int(v.toDouble()), 0, 99);
    // Kept apart from the field, whose content may already have been changed again, so that a
    // later refill matches the columns on screen.
    vergleichsjahre_ = n;
    // Suppresses painting of half-made columns. A return added before the matching call below
    // would leave the grid frozen.
    TDBGrid1->setUpdatesEnabled(false);
    // Column widths are shares of both panes together. The lower limit of 9000 twips keeps them
    // usable in a narrow window: a value column then still gets 0.12 of it, 1080 twips.
    const double w = std::max(TDBGrid1Allgemein->WidthTwips() + TDBGrid1->WidthTwips(), 9000.0);
    const Mandantstatus& m = OffenerMandant();
    // Key and name in both panes (so that the values keep their column numbers), shown in the first.
    for (TDBGrid* g : {TDBGrid1Allgemein, TDBGrid1}) {
        // Removes from the end, so the index is always that of an existing last column.
        while (g->SpaltenAnzahl() > 0)
            g->RemoveColumn(g->SpaltenAnzahl() - 1);
        const int s0 = g->AddColumn(QStringLiteral("Schlüssel"), kostenstellen_ ? QStringLiteral("Kostenstelle") : QStringLiteral("Konto\r\nNr"),
                                    w * (kostenstellen_ ? 0.11 : 0.08));
        const int s1 = g->AddColumn(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), w * (kostenstellen_ ? 0.19 : 0.23));
        for (int s : {s0, s1}) {
            g->Columns(s).Locked = true;
            g->Columns(s).AllowSizing = false;
            g->Columns(s).Visible = g == TDBGrid1Allgemein;
        }
    }
    for (int k = 0; k <= n; ++k) {
        const QString jahr = QString::number(planjahr_ - k);
        // The caption is more than a heading: PlanwertGeändert and MonatsbudgetsBearbeiten read
        // the year back from it through PlanspaltenJahr. A caption without the year would stop
        // figures from being stored.
        const int p = TDBGrid1->AddColumn(QStringLiteral("Plan%1").arg(k), QStringLiteral("Planwert \r\n") + jahr, w * 0.12);
        TDBSpalte& plan = TDBGrid1->Columns(p);
        plan.Alignment = 1;
        plan.NumberFormat = m.Zahlenformate[2];
        plan.ConvertEmptyCell = 1;
        const int i = TDBGrid1->AddColumn(QStringLiteral("Ist%1").arg(k), QStringLiteral("Ist-Wert \r\n") + jahr, w * 0.12);
        TDBSpalte& ist = TDBGrid1->Columns(i);
        // Actual figures can only be looked at; the yellow ground sets them apart from the plan
        // figures.
        ist.Locked = true;
        ist.Alignment = 1;
        ist.BackColor = QColor(255, 255, 0);
        ist.NumberFormat = m.Zahlenformate[1];
    }
    // Has to get the same number of comparison years as the loop above, or array and grid columns
    // would no longer match.
    PlanjahreFüllen(planwerte_, kostenstellen_, planjahr_, n);
    for (TDBGrid* g : {TDBGrid1Allgemein, TDBGrid1}) {
        g->Appearance = Optionen().Tabellen3dAnzeige ? 1 : 3;
        g->SpaltenAnwenden();
        g->ReBind();
    }
    TDBGrid1->setUpdatesEnabled(true);
    // Another year, other comparison years or other rows: the cursor starts on the first plan
    // figure.
    TDBGrid1->ZumAnfang();
    // Names the year because the global change writes to the plan year only, not to the comparison
    // years shown beside it.
    SSDBOptSet1->setTitle(QStringLiteral("Globales Ändern für: ") + QString::number(planjahr_));
}

// Runs after a cell was edited, when the new input already stands in the array. Plan columns lie
// at an even distance from Plan(0) and actual columns at an odd one; everything but a plan column
// is left alone.
void Planzahlen::PlanwertGeändert(int spalte)
{
    if (spalte < Planspalte::Plan(0) || (spalte - Planspalte::Plan(0)) % 2 != 0)
        return;
    // The grid counts its rows from 0, the array from its lower bound: with a lower bound of 1,
    // grid row 4 is array row 5.
    const int zeile = planwerte_.LowerBound(1) + int(TDBGrid1->Row());
    const QString schlüssel = planwerte_.Value(zeile, Planspalte::Schlüssel).toString();
    const int16_t jahr = PlanspaltenJahr(TDBGrid1->Columns(spalte).Caption);
    const std::optional<Variant> wert = PlanwertAusEingabe(planwerte_.Value(zeile, spalte));
    if (!wert || jahr == 0)
        return;
    // The converted figure replaces the raw input before saving, so that the cell shows the very
    // value that goes to the database.
    planwerte_.SetValue(zeile, spalte, *wert);
    QString meldung;
    if (!PlanwertSpeichern(kostenstellen_, schlüssel, jahr, *wert, meldung)) {
        MsgBox(QStringLiteral("Fehler beim Speichern des Planwertes!\r\r") + meldung, vbOKOnly | vbExclamation);
        // The grid shows what the database holds; the columns stay, and so does the cursor.
        PlanjahreFüllen(planwerte_, kostenstellen_, planjahr_, vergleichsjahre_);
        TDBGrid1->Refresh();
        TDBGrid1Allgemein->Refresh();
        return;
    }
    TDBGrid1->Refresh();
}

// Works in account mode on a plan column only and does nothing when there are no rows. The year
// comes from the current column, so the budgets of a comparison year can be opened too.
void Planzahlen::MonatsbudgetsBearbeiten()
{
    const int spalte = TDBGrid1->Col();
    if (kostenstellen_ || spalte < Planspalte::Plan(0) || (spalte - Planspalte::Plan(0)) % 2 != 0 || planwerte_.Count(1) == 0)
        return;
    // A half-typed figure is taken first, so that the dialog starts from the value that is also
    // stored.
    if (!BearbeitungÜbernehmen())
        return;
    const int zeile = planwerte_.LowerBound(1) + int(TDBGrid1->Row());
    const QString konto = planwerte_.Value(zeile, Planspalte::Schlüssel).toString();
    const QString name = planwerte_.Value(zeile, Planspalte::Name).toString();
    const int16_t jahr = PlanspaltenJahr(TDBGrid1->Columns(spalte).Caption);
    const std::optional<Variant> aktuell = PlanwertAusEingabe(planwerte_.Value(zeile, spalte));
    const Currency aktwert = aktuell && !aktuell->isNullOrEmpty() ? aktuell->toCurrency() : Currency();

    Budgetwerte dialog(this);
    dialog.Daten(font(), konto, name, aktwert, jahr);
    // The return value of either way is ignored; Rückwerte alone tells whether the dialog was
    // cancelled.
    if (anzeige())
        anzeige()(dialog);
    else
        dialog.exec();
    std::array<Currency, 13> werte{};
    const bool abgebrochen = dialog.Rückwerte(werte);
    if (!abgebrochen) {
        QString meldung;
        // The cell changes only after the budgets were stored, so a failure leaves the old figure
        // standing. werte[0] is the one that goes into the year's plan cell.
        if (MonatsbudgetsSpeichern(konto, jahr, werte, meldung))
            planwerte_.SetValue(zeile, spalte, Variant(werte[0]));
        else
            MsgBox(QStringLiteral("Fehler beim Speichern der Budgetwerte!\r\r") + meldung, vbOKOnly | vbExclamation);
        TDBGrid1->Refresh();
    }
    TDBGrid1->setFocus();
}

// Percentage and fixed amount exclude each other: if 5 percent is entered and the user then types
// 100 as the amount, the percentage goes to 0. Typing a zero or emptying a field leaves the other
// one alone.
void Planzahlen::ProzentOderBetragGeändert(int index)
{
    if (!aufgebaut_ || gegenseitig_)
        return;
    TDBNumber* f = TDBNumber3[size_t(index)];
    // Turns the text typed so far into the field's value, which Feldbetrag reads next.
    f->Übernehmen();
    if (Feldbetrag(f).isZero())
        return;
    // Keeps the reset of the other field from coming back here and clearing the field being typed
    // in.
    gegenseitig_ = true;
    TDBNumber3[size_t(1 - index)]->SetValue(Variant(0.0));
    gegenseitig_ = false;
}

// Reacts to button 2 only. The point is relative to the grid and is turned into screen coordinates
// for the popup; only the first entry prints, any other answer just returns to the grid.
void Planzahlen::Kontextmenü(int knopf, QPoint punkt)
{
    if (knopf != 2)
        return;
    const QPoint p = TDBGrid1->mapToGlobal(punkt);
    const QStringList einträge{QStringLiteral("Tabelle ausdrucken;Drucken"), QStringLiteral("Abbruch;Ende")};
    if (PopupAuswahl(einträge, true, nullptr, QStringLiteral("Tabellen-Funktionen"), p.x(), p.y()) == 1)
        Drucken();
    TDBGrid1->setFocus();
}

void Planzahlen::Drucken()
{
    // The print shows key and name beside the values, under the table's caption.
    const QString titel = TDBGrid1->Caption();
    // Caption and visible columns are changed for the print alone and put back below, so a way out
    // in between would leave key and name showing twice on screen. SpaltenAnwenden is called after
    // each change to bring the column flags into effect.
    TDBGrid1->SetCaption(Tabellentitel->text());
    for (int s : {Planspalte::Schlüssel, Planspalte::Name})
        TDBGrid1->Columns(s).Visible = true;
    TDBGrid1->SpaltenAnwenden();
    TabelleDrucken(*TDBGrid1, windowTitle());
    for (int s : {Planspalte::Schlüssel, Planspalte::Name})
        TDBGrid1->Columns(s).Visible = false;
    TDBGrid1->SetCaption(titel);
    TDBGrid1->SpaltenAnwenden();
}

// Also called with 0 for Esc. A figure the grid refuses stops every button, since closing,
// printing and changing all need the stored state.
void Planzahlen::Command1_Click(int index)
{
    if (!BearbeitungÜbernehmen())
        return;
    switch (index) {
    case 0:
        close();
        break;
    case 1:
        Drucken();
        break;
    case 2:
        GlobalÄndern();
        break;
    default:
        break;
    }
}

// Checks the user right, works out the kind of change, asks for confirmation, has a copy of the
// rows changed and stored, and only then updates the grid. Each early return leaves array and
// database untouched.
void Planzahlen::GlobalÄndern()
{
    if (!BenutzerrechtPrüfen(103))
        return;
    // Takes over text that is still being typed, so that the calculation and the confirmation use
    // the same figures.
    for (TDBNumber* f : TDBNumber3)
        f->Übernehmen();
    const int option = SSDBOptSet1->Value();
    const Currency prozent = Feldbetrag(TDBNumber3[0]), betrag = Feldbetrag(TDBNumber3[1]);
    const int art = PlanänderungsartErmitteln(option, prozent, betrag);
    // Of the two negative results -2 ends without a word, while -1 asks for a percentage or an
    // amount.
    if (art == -2)
        return;
    const QString j = QString::number(planjahr_), vorjahr = QString::number(planjahr_ - 1);
    // The radio buttons come in the order of their creation, so the option number picks its own
    // caption: option 1 gives "Erhöhen aller vorhandenen Budgetwerte".
    QString aktion = SSDBOptSet1->findChildren<QRadioButton*>().value(option)->text()
                     + QStringLiteral(" aller vorhandenen Budgetwerte");
    if (art == -1) {
        MsgBox(QStringLiteral("Bitte geben Sie entweder einen Prozentsatz oder\reinen Festwert zum Ändern an."), vbOKOnly);
        TDBNumber3[0]->setFocus();
        return;
    }
    // Names the percentage if there is one, otherwise the fixed amount with the currency. The sign
    // is stripped and added again because the field's text holds it only in display format.
    if (option == 1 || option == 2) {
        aktion += QStringLiteral(" um: ")
                  + (!prozent.isZero() ? TDBNumber3[0]->text().remove(QLatin1Char('%')).trimmed() + QStringLiteral(" %")
                                       : TDBNumber3[1]->text() + u' ' + OffenerMandant().AktuelleHauptwährung)
                  + QStringLiteral("\rBasis der Änderung sind die Budgetwerte aus dem Jahr: ") + j;
    } else if (option == 3) {
        aktion += QStringLiteral("\raus dem Jahr: ") + vorjahr + QStringLiteral(" in das Jahr: ") + j
                  + QStringLiteral("\rBasis der Änderung sind die Budgetwerte aus dem Jahr: ") + vorjahr;
        if (VorhandeneWerte->isChecked())
            aktion += QStringLiteral("\rVorhandene Werte im Jahr: ") + j + QStringLiteral(" werden nicht überschrieben");
    }
    if (MsgBox(QStringLiteral("Bitte bestätigen Sie die folgende Aktion:\r\r") + aktion
                   + QStringLiteral("\rGeändert werden die Budgetwerte des Jahres: ") + j,
               vbOKCancel | vbQuestion, QStringLiteral("QZ-Buch - ") + windowTitle())
        != vbOK)
        return;

    Planänderung ä;
    ä.Art = art;
    ä.Prozent = prozent;
    ä.Festwert = betrag;
    ä.VorhandeneBehalten = VorhandeneWerte->isChecked();
    ä.Jahr = planjahr_;
    ä.Kostenstellen = kostenstellen_;
    // One entry per array row, in the same order, so that entry i belongs to row oben + i when the
    // results are written back. Empty cells count as zero.
    std::vector<Planzeile> zeilen;
    const int oben = planwerte_.LowerBound(1);
    for (int r = oben; r <= planwerte_.UpperBound(1); ++r) {
        const Variant p = planwerte_.Value(r, Planspalte::Plan(0)), v = planwerte_.Value(r, Planspalte::Plan(1));
        zeilen.push_back({planwerte_.Value(r, Planspalte::Schlüssel).toString(), p.isNullOrEmpty() ? Currency() : p.toCurrency(),
                          v.isNullOrEmpty() ? Currency() : v.toCurrency()});
    }
    // The call below changes zeilen in place; the copy shows afterwards which figures are
    // different.
    const std::vector<Planzeile> vorher = zeilen;
    QString meldung;
    if (!PlanwerteGlobalÄndern(*OffenerMandant().MandantDatenbank, ä, zeilen, meldung)) {
        MsgBox(meldung, vbOKOnly | vbExclamation);
        return;
    }
    // Writes back changed figures, and after a delete all rows. A cell that was empty stays empty
    // if its figure was and is zero, instead of suddenly showing 0.
    for (size_t i = 0; i < zeilen.size(); ++i)
        if (zeilen[i].Wert != vorher[i].Wert || art == Planänderungsart::Löschen)
            if (!(vorher[i].Wert.isZero() && zeilen[i].Wert.isZero()) || !planwerte_.Value(oben + int(i), Planspalte::Plan(0)).isNullOrEmpty())
                planwerte_.SetValue(oben + int(i), Planspalte::Plan(0), Variant(zeilen[i].Wert));
    TDBGrid1->Refresh();
    QApplication::processEvents();
    TDBGrid1->SetCol(Planspalte::Plan(0));
}

// Reached from done, closeEvent and the destructor; the flag lets only the first of them write.
// Without an open client database nothing is written at all.
void Planzahlen::EinstellungenSchreiben()
{
    if (gespeichert_)
        return;
    gespeichert_ = true;
    if (!OffenerMandant().MandantDatenbank)
        return;
    // An emptied field leaves the number stored earlier as it is.
    if (!TDBNumber1->Value().isNullOrEmpty())
        EinstellungSchreiben(QStringLiteral("PlanzahlenVergleichsjahre"), QString::number(int(TDBNumber1->Value().toDouble())));
    EinstellungSchreiben(VorhandeneWerteSchlüssel(kostenstellen_), Zustand(VorhandeneWerte));
    EinstellungSchreiben(QStringLiteral("PlanzahlenNurAktiveKonten"), Zustand(NurAktiveKonten));
    FensterPosition(this, true, false, 90, false, false);
}

// Accept and reject both end here. If the figure being typed is refused, the base class is not
// called and the dialog stays open.
void Planzahlen::done(int r)
{
    if (!BearbeitungÜbernehmen())
        return;
    EinstellungenSchreiben();
    QDialog::done(r);
}

void Planzahlen::closeEvent(QCloseEvent* e)
{
    if (!BearbeitungÜbernehmen()) {
        // Without this the window would close although the grid still holds a figure it could not
        // take.
        e->ignore();
        return;
    }
    EinstellungenSchreiben();
    QDialog::closeEvent(e);
}

// Handles F1, Esc and Enter itself and leaves the rest to QDialog, whose own treatment of Esc
// would end the dialog and that of Enter would press a default button.
void Planzahlen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        e->accept();
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, Hilfekontext());
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Accepted even with the focus in the grid, where nothing more happens here: closing is
        // then up to the grid's KeyDown, which tells an open editor from a resting cell.
        e->accept();
        if (!TDBGrid1->hasFocus())
            Command1_Click(0);
        return;
    }
    // Enter acts like Tab in the fields, on the main block as on the number pad. In the grid and
    // on a push button it keeps its usual meaning.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !TDBGrid1->hasFocus()
        && !qobject_cast<QPushButton*>(focusWidget())) {
        e->accept();
        TabSenden();
        return;
    }
    QDialog::keyPressEvent(e);
}

void PlanungsfensterInstallieren()
{
    FensterfabrikRegistrieren(QStringLiteral("Planzahlen"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new Planzahlen(a.Hauptfenster);
        const QVariantList d = a.Daten.toList();
        QFont schrift;
        // Name and size count only together, and a size of 0 or less is skipped because Qt accepts
        // positive sizes only. A call with "Arial", 9, true and 2023 opens the cost centres for
        // plan year 2024.
        if (d.size() >= 2 && !d[0].toString().isEmpty()) {
            schrift.setFamily(d[0].toString());
            if (d[1].toDouble() > 0)
                schrift.setPointSizeF(d[1].toDouble());
        }
        const bool kostenstellen = d.size() >= 3 && d[2].toBool();
        // Without a fourth entry the current booking year of the open client is taken.
        const int16_t jahr = d.size() >= 4 ? int16_t(d[3].toInt()) : OffenerMandant().AktuellesBuchungsjahr;
        f->Daten(schrift, kostenstellen, jahr);
        return f;
    });
    // Call data: the year and the lines as LfdNr and text in turn.
    FensterfabrikRegistrieren(QStringLiteral("BWAPlanzahlen"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new BWAPlanzahlen(a.Hauptfenster);
        const QVariantList d = a.Daten.toList();
        // value(1) gives an empty variant when the entry is missing, so a call without lines ends
        // in an empty list.
        const QVariantList liste = d.value(1).toList();
        // Two list entries make one row: six entries give rows 0 to 2, and an empty list gives the
        // upper bound -1, which means no rows.
        ArrayObjekt zeilen(0, int(liste.size() / 2) - 1, 0, 1);
        // The test on i + 1 drops a last number that has no text after it.
        for (qsizetype i = 0; i + 1 < liste.size(); i += 2) {
            zeilen.SetValue(int(i / 2), 0, Variant(int32_t(liste[i].toInt())));
            zeilen.SetValue(int(i / 2), 1, Variant(liste[i + 1].toString()));
        }
        f->Daten(a.Hauptfenster ? a.Hauptfenster->font() : QFont(), zeilen,
                 d.isEmpty() ? OffenerMandant().AktuellesBuchungsjahr : int16_t(d[0].toInt()));
        return f;
    });
}
