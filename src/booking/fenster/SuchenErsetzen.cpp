/*
 * Changes chosen fields in many bookings at once. SuchInit clones the found bookings and derives
 * from them the list in the upper grid and the table of replaceable fields in the lower one; it
 * has to run before the dialog is shown, since it builds the columns of both grids. A typed
 * content passes InhaltPrüfen first and reaches Felder when its row is written. Ausführen then
 * works from Felder and the LfdNr values of the listed or marked rows. Row i of Ersetzungstabelle
 * stands for Felder[i] throughout.
 */
#include "booking/fenster/SuchenErsetzen.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/Eingabeabschluss.h"

namespace {

// The order must match the Ersetzungsspalte constants: SuchInit finds the Brutto column by its
// index in this array.
const char* const Spalten[] = {"LfdNr", "Datum", "BelegNr", "IdentNr", "AusgKto", "GegKto", "UStKto", "Brutto", "Text"};
// Shares of the grid's width, in the same order. The first eight add up to 0.68; the last column
// is given the remainder instead, and its 0.32 enters only the lower limit of that width.
const double Anteile[] = {0.06, 0.12, 0.08, 0.08, 0.08, 0.08, 0.08, 0.10, 0.32};

}  // namespace

SuchenErsetzen::SuchenErsetzen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SuchenErsetzen"));
    setWindowTitle(QStringLiteral("Suchen und Ersetzen"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Suchen"), 16));
    setModal(true);

    C1Elastic2 = new QGroupBox(QStringLiteral("Anzahl Buchungen"), this);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    auto* zähler = new QGridLayout(C1Elastic2);
    const char* beschriftungen[] = {"Gesamt", "Nicht änderbar", "Änderbar", "Aktuell zu ändernde Buchungen"};
    for (int i = 0; i < 3; ++i) {
        C1Elastic3[size_t(i)] = new QLabel(C1Elastic2);
        C1Elastic3[size_t(i)]->setObjectName(QStringLiteral("C1Elastic3(%1)").arg(i));
        C1Elastic3[size_t(i)]->setFrameShape(QFrame::Panel);
        C1Elastic3[size_t(i)]->setFrameShadow(QFrame::Sunken);
        C1Elastic3[size_t(i)]->setAlignment(Qt::AlignCenter);
        C1Elastic3[size_t(i)]->setMinimumWidth(90);
    }
    // The bar has two uses: at rest its format text shows how many bookings a run would change,
    // during a run it shows the progress. Ausführen reads that text back for its question.
    C1Elastic3_3 = new QProgressBar(C1Elastic2);
    C1Elastic3_3->setObjectName(QStringLiteral("C1Elastic3(3)"));
    C1Elastic3_3->setRange(0, 100);
    C1Elastic3_3->setValue(0);
    C1Elastic3_3->setTextVisible(true);
    C1Elastic3_3->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 4; ++i) {
        zähler->addWidget(new QLabel(QString::fromUtf8(beschriftungen[i]), C1Elastic2), 0, i);
        zähler->addWidget(i < 3 ? static_cast<QWidget*>(C1Elastic3[size_t(i)]) : C1Elastic3_3, 1, i);
    }
    zähler->setColumnStretch(3, 2);

    TDBGrid1 = new TDBGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->SetCaption(QStringLiteral("Aktuell selektierte Buchungen"));
    TDBGrid2 = new TDBGrid(this);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->SetCaption(QStringLiteral("Inhalte"));
    Check1 = new QCheckBox(QStringLiteral("Einzel-Abfrage für jede Änderung"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Hinweis:\nÜber diese Option wird gesteuert, ob jede einzelne Änderung separat abgefragt\n"
                                      "werden soll. Bei Ausschaltung werden die gesamten Änderungen nur einmal zu\n"
                                      "Beginn der Änderung abgefragt."));
    SelektivDruck = new QCheckBox(QStringLiteral("Nur markierte Buchungen ändern"), this);
    SelektivDruck->setObjectName(QStringLiteral("SelektivDruck"));
    SelektivDruck->setToolTip(
        QStringLiteral("Hinweis:\nÜber diese Option wird gesteuert, ob die Änderungen für alle angezeigten oder nur auf die\n"
                       "einzeln zu markierenden Buchungen durchgeführt werden sollen. Bei Einschaltung müssen\n"
                       "Sie jede zu ändernde Buchung durch einen Mausklick auf den linken Tabellenrand markieren.\n"
                       "Einen Zeilenbereich markieren Sie durch einen Mausklick und gedrückter Tasten Strg oder Shift."));
    commask[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    commask[0]->setObjectName(QStringLiteral("commask(0)"));
    commask[1] = new QPushButton(QStringLiteral("Suchen und Ersetzen ausführen.."), this);
    commask[1]->setObjectName(QStringLiteral("commask(1)"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(C1Elastic2);
    layout->addWidget(TDBGrid1, 3);
    auto* unten = new QHBoxLayout;
    unten->addWidget(TDBGrid2, 2);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Check1);
    rechts->addWidget(SelektivDruck);
    rechts->addStretch();
    rechts->addWidget(commask[1]);
    rechts->addWidget(commask[0]);
    unten->addLayout(rechts, 1);
    layout->addLayout(unten, 2);

    connect(commask[0], &QPushButton::clicked, this, [this] { reject(); });
    connect(commask[1], &QPushButton::clicked, this, [this] { Ausführen(); });
    // clicked, unlike toggled, does not fire on setChecked, so restoring the option in SuchInit
    // does not touch the marks.
    connect(SelektivDruck, &QCheckBox::clicked, this, [this] { Markierungsmodus(); });
    connect(TDBGrid1, &TDBGrid::SelChange, this, [this] { AnzahlZuÄnderndeAnzeigen(); });
    // A new content is checked as it is typed: one refused keeps its cell's editor with what was
    // typed, for the correction. The contents count once their row is written.
    TDBGrid2->Zeilenpuffer = true;
    TDBGrid2->BeforeColUpdate = [this](int spalte, Variant& wert, bool& cancel) { InhaltPrüfen(spalte, wert, cancel); };
    TDBGrid2->AfterUpdate = [this] {
        // Copies every row, not just the one written, relying on the equal order of both. An empty
        // Neu means that the field is left as it is.
        for (size_t i = 0; i < Felder.size(); ++i) {
            const Variant& neu = Ersetzungstabelle.Value(int(i), 1);
            Felder[i].Neu = neu.isNullOrEmpty() ? QString() : neu.toString();
        }
    };
}

SuchenErsetzen::~SuchenErsetzen() = default;

void SuchenErsetzen::SuchInit(const QFont& mfnt, dao::Recordset& SuchRecset)
{
    setFont(mfnt);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(mfnt);
    try {
        // A recordset that cannot be cloned leaves Duplikat null. The dialog can still open, then
        // with a default-constructed list and no replacement fields.
        Duplikat = SuchRecset.Clone();
    } catch (const dao::Fehler&) {
        Duplikat.reset();
    }
    Check1->setChecked(EinstellungLesen(QStringLiteral("SuchenErsetzenEinzelAbfrage"), QStringLiteral("0")) == QLatin1String("1"));
    SelektivDruck->setChecked(EinstellungLesen(QStringLiteral("SuchenErsetzenEinzelMarkierung"), QStringLiteral("0"))
                              == QLatin1String("1"));

    // The bookings grid.
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    TDBGrid1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    for (int i = 0; i < 9; ++i) {
        const int c = TDBGrid1->AddColumn(QString::fromUtf8(Spalten[i]), QString::fromUtf8(Spalten[i]));
        if (i == Ersetzungsspalte::Brutto) {
            TDBGrid1->Columns(c).Alignment = 1;
            TDBGrid1->Columns(c).NumberFormat = OffenerMandant().Zahlenformate[0];
        }
    }
    BuchungenErmitteln();

    // The replacement table.
    Felder = Duplikat ? ErsetzungstabelleAufbauen(*Duplikat) : std::vector<Ersetzungsfeld>{};
    ersetzungstabelleFüllen();
    TDBGrid2->AddColumn(QStringLiteral("Datenfeld"), QStringLiteral("Datenfeld"));
    TDBGrid2->AddColumn(QStringLiteral("Neu"), QStringLiteral("zu ändern in"));
    TDBGrid2->AddColumn(QStringLiteral("Typ"), QStringLiteral("Typ"));
    TDBGrid2->AddColumn(QStringLiteral("Größe"), QStringLiteral("Größe"));
    // Of the four columns only "zu ändern in" stays both visible and unlocked, which is why
    // InhaltPrüfen looks at column 1 alone.
    TDBGrid2->Columns(0).Locked = true;
    TDBGrid2->Columns(2).Visible = false;
    TDBGrid2->Columns(3).Visible = false;
    TDBGrid2->AllowUpdate = true;
    TDBGrid2->ArraySetzen(&Ersetzungstabelle);
    FensterPosition(this, false, true, 90, false, false);
    spaltenbreitenSetzen();
}

// Counted in pixels, a booking grid 1000 wide gives its first eight columns 680; the last gets the
// other 320 less 24, so 296, which is above its floor of 80. A replacement grid 500 wide is split
// into 200 and 276. Widths under 200 count as 200.
void SuchenErsetzen::spaltenbreitenSetzen()
{
    // The last column of each grid takes what the others leave of the grid's width.
    auto breite = [](TDBGrid* g) { return twips::AusPixel(std::max(g->viewport()->width(), 200)); };
    const double b1 = breite(TDBGrid1), b2 = breite(TDBGrid2);
    double rest = b1;
    // The column counts are tested because a resize can come before SuchInit has added the
    // columns.
    for (int i = 0; i < 8 && i < TDBGrid1->SpaltenAnzahl(); ++i) {
        TDBGrid1->Columns(i).Width = Anteile[i] * b1;
        rest -= Anteile[i] * b1;
    }
    if (TDBGrid1->SpaltenAnzahl() == 9)
        TDBGrid1->Columns(8).Width = std::max(rest - twips::AusPixel(24), Anteile[8] * b1 / 4);
    TDBGrid1->SpaltenAnwenden();
    if (TDBGrid2->SpaltenAnzahl() >= 2) {
        TDBGrid2->Columns(0).Width = 0.4 * b2;
        TDBGrid2->Columns(1).Width = 0.6 * b2 - twips::AusPixel(24);
        TDBGrid2->SpaltenAnwenden();
    }
}

void SuchenErsetzen::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    spaltenbreitenSetzen();
}

void SuchenErsetzen::ersetzungstabelleFüllen()
{
    // Twelve fields give rows 0 to 11; no fields give an upper bound of -1, and the loop writes
    // nothing. The four columns follow the order in which SuchInit adds those of the grid.
    Ersetzungstabelle.ReDim(0, int(Felder.size()) - 1, 0, 3);
    for (size_t i = 0; i < Felder.size(); ++i) {
        Ersetzungstabelle.SetValue(int(i), 0, Variant(Felder[i].Feld));
        Ersetzungstabelle.SetValue(int(i), 1, Variant(Felder[i].Neu));
        Ersetzungstabelle.SetValue(int(i), 2, Variant(Felder[i].Typ));
        Ersetzungstabelle.SetValue(int(i), 3, Variant(Felder[i].Größe));
    }
}

// Reads the clone anew and brings list, grid and counters to the same state. The number of
// bookings to change comes last, since it is taken from the new list or its marks.
void SuchenErsetzen::BuchungenErmitteln()
{
    Liste = Duplikat ? ErsetzungsbuchungenErmitteln(*Duplikat) : Ersetzungsliste{};
    Buchungsliste = Liste.Buchungen;
    TDBGrid1->ArraySetzen(&Buchungsliste);
    TDBGrid1->ReBind();
    C1Elastic3[0]->setText(Anzahltext(Liste.Gesamt));
    C1Elastic3[1]->setText(Anzahltext(Liste.Verborgen()));
    C1Elastic3[2]->setText(Anzahltext(Liste.Änderbar()));
    C1Elastic2->setToolTip(C1Elastic2->title() + QStringLiteral("\n") + ErsetzungslisteHinweis(Liste).replace(u'\r', u'\n'));
    AnzahlZuÄnderndeAnzeigen();
}

void SuchenErsetzen::AnzahlZuÄnderndeAnzeigen()
{
    // With 40 bookings listed and 3 marked this gives 3 while "Nur markierte Buchungen ändern" is
    // on, and 40 while it is off.
    const long n = SelektivDruck->isChecked() ? TDBGrid1->SelBookmarksCount() : Buchungsliste.Count(1);
    C1Elastic3_3->setFormat(Anzahltext(n));
    C1Elastic3_3->setValue(0);
}

void SuchenErsetzen::Markierungsmodus()
{
    // Does nothing until the first show; showEvent sets aktiviert_ and then calls this once for
    // the restored option.
    if (!aktiviert_)
        return;
    TDBGrid1->MultiSelect = SelektivDruck->isChecked() ? 2 : 0;
    TDBGrid1->SelectedBackColor = SelektivDruck->isChecked() ? QColor(0, 128, 128) : QColor();
    // Switching the option either way drops the previous marks and starts again from the current
    // row, so when it is switched on with a current row, the count begins at 1.
    TDBGrid1->SelBookmarksClear();
    if (!TDBGrid1->Bookmark().isEmpty())
        TDBGrid1->SelBookmarksAdd(TDBGrid1->Bookmark());
    AnzahlZuÄnderndeAnzeigen();
}

void SuchenErsetzen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    spaltenbreitenSetzen();
    if (!aktiviert_) {
        aktiviert_ = true;
        Markierungsmodus();
    }
}

void SuchenErsetzen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // An Enter that no control has used moves the focus on; passed to QDialog it could press a
        // button and so start a run or close the dialog.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void SuchenErsetzen::reject()
{
    // A dialog that is not showing has no entry to finish, so it skips both checks and closes
    // directly.
    if (isVisible() && (!EingabeAbschließen(this) || !TDBGrid2->ZelleNehmen()))
        return;
    QDialog::reject();
}

void SuchenErsetzen::done(int r)
{
    // accept() and reject() both end in done, so the two options are kept even after a cancel.
    // SuchInit reads them back under the same keys.
    EinstellungSchreiben(QStringLiteral("SuchenErsetzenEinzelMarkierung"), SelektivDruck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("SuchenErsetzenEinzelAbfrage"), Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QDialog::done(r);
}

void SuchenErsetzen::InhaltÜbernehmen(int zeile, const QString& text)
{
    // A content being typed is taken first, so that its row is not written over this one later;
    // one refused stops here.
    if (zeile < 0 || size_t(zeile) >= Felder.size() || !TDBGrid2->EingabeAbschließen())
        return;
    Ersetzungsfeld& f = Felder[size_t(zeile)];
    // No result means refused: f.Neu stays, and the table cell is written from it either way, so
    // both hold the same. An empty result is accepted and clears the field's new content.
    const std::optional<QString> neu = ErsetzungsinhaltPrüfen(f, text);
    if (neu)
        f.Neu = *neu;
    Ersetzungstabelle.SetValue(zeile, 1, Variant(f.Neu));
    TDBGrid2->Refresh();
}

void SuchenErsetzen::InhaltPrüfen(int spalte, Variant& wert, bool& cancel)
{
    const long zeile = TDBGrid2->PufferZeile();
    if (spalte != 1 || zeile < 0 || size_t(zeile) >= Felder.size())
        return;
    const QString text = wert.isNullOrEmpty() ? QString() : wert.toString();
    // An empty content leaves the field unchanged.
    if (text.trimmed().isEmpty()) {
        wert = Variant(QString());
        return;
    }
    const std::optional<QString> neu = ErsetzungsinhaltPrüfen(Felder[size_t(zeile)], text);
    if (!neu) {
        cancel = true;
        return;
    }
    // A number the field cannot hold (none at all, or out of its range) comes back empty.
    if (neu->isEmpty()) {
        TDBGrid2->ZelleAblehnen(spalte, text);
        cancel = true;
        return;
    }
    // The cell takes the checked form in place of the typed text, so AfterUpdate copies that form
    // into Felder.
    wert = Variant(*neu);
}

// No booking is changed before the question is answered with Yes. Until then each return leaves
// the dialog open, and the three checks that show a message put the focus where the user can act
// on it.
void SuchenErsetzen::Ausführen()
{
    // A content still being typed is taken first; one refused stops here, in its cell.
    if (!EingabeAbschließen(this) || !TDBGrid2->EingabeAbschließen())
        return;
    if (Buchungsliste.Count(1) == 0) {
        MsgBox(QStringLiteral("Es sind keine Buchungen für die durchzuführenden Änderungen vorhanden.\r"
                              "Bitte ändern Sie in der Buchungsmaske die Suchangaben."));
        commask[0]->setFocus();
        return;
    }
    bool inhalt = false;
    for (const Ersetzungsfeld& f : Felder)
        inhalt = inhalt || !f.Neu.isEmpty();
    if (!inhalt) {
        MsgBox(QStringLiteral("Es sind noch keine Inhalte für die durchzuführenden Änderungen eingetragen.\r"
                              "Bitte geben Sie in die Spalte 'zu ändern in' mindestens einen Inhalt ein."));
        TDBGrid2->setFocus();
        return;
    }
    if (SelektivDruck->isChecked() && TDBGrid1->SelBookmarksCount() == 0) {
        MsgBox(QStringLiteral("Es sind noch keine Buchungen für die durchzuführenden Änderungen markiert.\r"
                              "Bitte markieren Sie in der Buchungstabelle die entsprechenden Buchungen."));
        TDBGrid1->setFocus();
        return;
    }
    // The number is taken from the bar's text, so the question names what the dialog shows. "No"
    // is the preset button, and an answer other than Yes ends here.
    if (MsgBox(QStringLiteral("Möchten Sie jetzt das Suchen und Ersetzen mit den angegebenen\rInhalten durchführen?\r\r"
                              "Aktuell stehen ")
                   + C1Elastic3_3->format() + QStringLiteral(" Buchungen zur Änderung zur Verfügung,\rdie Änderungen werden ")
                   + (Check1->isChecked() ? QStringLiteral("für jede Buchung separat abgefragt.")
                                          : QStringLiteral("ohne weitere Abfragen durchgeführt.")),
               vbYesNo | vbDefaultButton2 | vbQuestion, windowTitle())
        != vbYes)
        return;
    std::vector<int32_t> liste;
    if (SelektivDruck->isChecked()) {
        // A mark holds a row index of Buchungsliste: one at row 4 gives the LfdNr found in row 4.
        // The run is given these numbers and not the rows, so it does not depend on the grid.
        for (int i = 0; i < TDBGrid1->SelBookmarksCount(); ++i)
            liste.push_back(int32_t(Buchungsliste.Value(TDBGrid1->SelBookmarksItem(i).toInt(), Ersetzungsspalte::LfdNr).toLong()));
    } else {
        for (int z = Buchungsliste.LowerBound(1); z <= Buchungsliste.UpperBound(1); ++z)
            liste.push_back(int32_t(Buchungsliste.Value(z, Ersetzungsspalte::LfdNr).toLong()));
    }
    const int n = int(liste.size());
    C1Elastic3_3->setValue(0);
    C1Elastic3_3->setFormat(QStringLiteral("0 von ") + QString::number(n));
    // Using Duplikat without a test relies on a null clone having given an empty list, which ends
    // the method at its first check.
    const Ersetzungsergebnis e = SuchenErsetzenAusführen(
        *Duplikat, liste, Felder, Check1->isChecked(),
        [this](int k, int anzahl) {
            // The text moves with every call, the bar only when ErsetzungsFortschritt returns a
            // value. For k = 7 and anzahl = 40 the text reads "7 von 40".
            if (const auto p = ErsetzungsFortschritt(k, anzahl))
                C1Elastic3_3->setValue(*p);
            C1Elastic3_3->setFormat(QString::number(k) + QStringLiteral(" von ") + QString::number(anzahl));
        },
        windowTitle());
    if (e.Verweigert)
        return;
    // The bar is emptied and carries the summary while the report is open; accept() then closes
    // the dialog and saves the options through done.
    C1Elastic3_3->setValue(0);
    C1Elastic3_3->setFormat(e.Zusammenfassung());
    MsgBox(e.Bericht());
    accept();
}
