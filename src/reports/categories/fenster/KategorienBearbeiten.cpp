/*
 * Runs the window that shows the report categories of one kind beside the accounts of the selected
 * one. The radio buttons fix the kind code; Option1_Click leads to KategorienLaden(false), which
 * reads the categories and then the accounts, while a row change calls KategorienLaden(true) for
 * the accounts alone. The arrays kategorien_ and konten_ feed the two grids. Moving, changing and
 * deleting take their category from the current grid row through Zeile. Moves and deletions reach
 * the database before the array, and a child dialog that was not cancelled is followed by a full
 * reload. Daten has to run before the first show.
 */
#include "reports/categories/fenster/KategorienBearbeiten.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "reports/categories/fenster/KategorieZuweisungen.h"
#include "reports/categories/fenster/KategorienImportExport.h"
#include "reports/categories/fenster/Kategorienfenster.h"
#include "reports/categories/fenster/KategorienfensterIntern.h"

namespace {

constexpr int Hilfekontext = 2201;
// Indexed by option number minus 2, so the order has to match options 2 to 5: option 3, "Erlös",
// gives "GE" and option 4, "Passiva", gives "BP".
const char* const Artcodes[4] = {"GA", "GE", "BP", "BA"};

// Hands out the open client's database without passing on ownership. The result can be null, so
// the callers test it before they read or write.
dao::Database* Datenbank()
{
    return OffenerMandant().MandantDatenbank.get();
}

} // namespace

// Builds the controls but loads nothing: no option is checked here, so art_ stays empty and both
// lists have no rows until showEvent picks the evaluation.
KategorienBearbeiten::KategorienBearbeiten(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KategorienBearbeiten"));
    setWindowTitle(QStringLiteral("Kategorien bearbeiten"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Kategorien"), 32));

    static const char* const optionen[6] = {"Gewinn und Verlust (GuV)", "Bilanz", "Aufwand", "Erlös", "Passiva", "Aktiva"};
    C1Elastic2[0] = new QGroupBox(QStringLiteral("Art der Auswertung"), this);
    C1Elastic2[1] = new QGroupBox(QStringLiteral("Auswertungsseite"), this);
    for (int g = 0; g < 2; ++g) {
        C1Elastic2[size_t(g)]->setObjectName(QStringLiteral("C1Elastic2(%1)").arg(g));
        auto* gruppe = new QButtonGroup(this);
        auto* l = new QHBoxLayout(C1Elastic2[size_t(g)]);
        // Box 0 takes options 0 and 1, box 1 takes options 2 to 5. The index runs on through both
        // boxes because Option1_Click and Artcodes count on it.
        for (int i = g == 0 ? 0 : 2; i < (g == 0 ? 2 : 6); ++i) {
            auto* o = new QRadioButton(QString::fromUtf8(optionen[i]), C1Elastic2[size_t(g)]);
            o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
            gruppe->addButton(o, i);
            l->addWidget(o);
            Option1[size_t(i)] = o;
            // A change within a group emits toggled twice, for the button going off and for the
            // one coming on. Only the latter is passed on, otherwise the list would be loaded
            // twice.
            connect(o, &QRadioButton::toggled, this, [this, i](bool an) {
                if (an)
                    Option1_Click(i);
            });
        }
        l->addStretch();
    }

    for (int i = 0; i < 2; ++i) {
        TDBGrid1[size_t(i)] = new TDBGrid(this);
        TDBGrid1[size_t(i)]->setObjectName(QStringLiteral("TDBGrid1(%1)").arg(i));
    }
    kategorienfenster::ListengitterEinrichten(TDBGrid1[0], QStringLiteral("Vorhandene Kategorien"));
    kategorienfenster::ListengitterEinrichten(TDBGrid1[1], QStringLiteral("Für die aktuelle Kategorie zugewiesene Konten"));
    // An upper bound of -1 means no rows. The columns are LfdNr, Text, Art and Position; Zeile,
    // the sort in Verschieben and the grid columns below rely on this order.
    kategorien_.ReDim(0, -1, 0, 3);
    kategorien_.SetColumnTypes({Arraytyp::Long, Arraytyp::String, Arraytyp::String, Arraytyp::Long});
    konten_.ReDim(0, -1, 0, 1);
    const struct {
        const char* feld;
        const char* titel;
        double breite;
        bool sichtbar;
    } kategorienspalten[4] = {{"LfdNr", "LfdNr", 700, false},
                              {"Text", "Kategorie", 2400, true},
                              {"Art", "Art", 500, false},
                              {"Position", "Position", 900, false}};
    for (const auto& s : kategorienspalten) {
        const int i = TDBGrid1[0]->AddColumn(QString::fromUtf8(s.feld), QString::fromUtf8(s.titel), s.breite);
        // Hidden columns still have their values in the array, where Zeile fetches number, kind
        // and position.
        TDBGrid1[0]->Columns(i).Visible = s.sichtbar;
    }
    TDBGrid1[1]->AddColumn(QStringLiteral("KontoNr"), QStringLiteral("Konto"), 1100);
    TDBGrid1[1]->AddColumn(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), 1800);
    // The grids receive the addresses of the member arrays. Later code refills these same arrays
    // and calls ReBind instead of handing them over again.
    TDBGrid1[0]->ArraySetzen(&kategorien_);
    TDBGrid1[1]->ArraySetzen(&konten_);
    for (TDBGrid* g : TDBGrid1)
        g->SpaltenAnwenden();
    connect(TDBGrid1[0], &TDBGrid::RowColChange, this, [this] { KategorienLaden(true); });

    static const char* const knöpfe[7][2] = {
        {"Schließen", "Bearbeitungsfenster schließen"},
        {"", "Verschiebt die aktuelle Kategorie um eine Zeile nach oben"},
        {"", "Verschiebt die aktuelle Kategorie um eine Zeile nach unten"},
        {"Neu", "Erzeugt eine neue Kategorie"},
        {"Ändern", "Ändert die aktuelle Kategorie"},
        {"Löschen", "Löscht die aktuelle Kategorie"},
        {"Export / Import ...", "Dialog zum Export / Import für eine Übertragung zu einem anderen Mandanten"}};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(knöpfe[i][0]), this);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setToolTip(QString::fromUtf8(knöpfe[i][1]));
        // Inside a QDialog a push button is auto-default and would react to Enter; keyPressEvent
        // uses that key to move the focus on.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[size_t(i)] = b;
    }
    Command1[1]->setIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Pfeiloben"), 32));
    Command1[2]->setIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Pfeilunten"), 32));
    for (int i : {1, 2})
        Command1[size_t(i)]->setIconSize(QSize(24, 24));

    auto* oben = new QHBoxLayout;
    oben->addWidget(C1Elastic2[0], 2);
    oben->addWidget(C1Elastic2[1], 3);
    auto* knopfspalte = new QVBoxLayout;
    knopfspalte->addWidget(Command1[1]);
    knopfspalte->addWidget(Command1[2]);
    knopfspalte->addSpacing(12);
    for (int i : {3, 4, 5, 6})
        knopfspalte->addWidget(Command1[size_t(i)]);
    knopfspalte->addStretch();
    knopfspalte->addWidget(Command1[0]);
    auto* mitte = new QHBoxLayout;
    mitte->addWidget(TDBGrid1[0], 3);
    mitte->addWidget(TDBGrid1[1], 3);
    mitte->addLayout(knopfspalte);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("C1Elastic1"));
    l->addLayout(oben);
    l->addLayout(mitte, 1);
    SchalterSetzen();
}

// The evaluation is only stored here and is applied by the first showEvent; a call after that no
// longer changes the list.
void KategorienBearbeiten::Daten(bool guv, const QFont& schrift)
{
    guv_ = guv;
    kategorienfenster::SchriftSetzen(this, schrift);
    FensterPosition(this, false, false, 90, false, false);
}

// Show events can arrive more than once, so aktiviert_ lets only the first one choose the
// evaluation and keeps the user's later choice. An option that is already checked emits no toggled
// signal, hence the direct call in that case.
void KategorienBearbeiten::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (aktiviert_)
        return;
    aktiviert_ = true;
    // Selecting the evaluation selects a side, which fills the list.
    if (Option1[guv_ ? 0 : 1]->isChecked())
        Option1_Click(guv_ ? 0 : 1);
    else
        Option1[guv_ ? 0 : 1]->setChecked(true);
    TDBGrid1[0]->setFocus();
}

void KategorienBearbeiten::Option1_Click(int index)
{
    if (index == 0 || index == 1) {
        const bool guv = index == 0;
        for (int i = 2; i < 6; ++i)
            Option1[size_t(i)]->setEnabled(guv == (i < 4));
        // b is the side chosen when neither side of the evaluation is checked. Coming from GuV
        // with "Erlös", index 1 gives a = 4 and b = 5; checking 5 unchecks 3, and its toggled
        // signal calls this method again with index 5, which loads "BA". A side that is already
        // checked would send no signal, so the list is then loaded directly.
        const int a = guv ? 2 : 4, b = guv ? 3 : 5;
        if (Option1[size_t(b)]->isChecked())
            KategorienLaden(false);
        else if (Option1[size_t(a)]->isChecked())
            KategorienLaden(false);
        else
            Option1[size_t(b)]->setChecked(true);
        return;
    }
    KategorienLaden(false);
}

// Builds the record from the array, hidden columns included. The row is not checked here; callers
// have to make sure that it exists.
Kategorie KategorienBearbeiten::Zeile(int zeile) const
{
    return {kategorien_.Value(zeile, 0).toLong(), kategorien_.Value(zeile, 1).toString(),
            kategorien_.Value(zeile, 2).toString(), kategorien_.Value(zeile, 3).toLong()};
}

// With false the kind, the categories and the accounts are read anew; with true the category list
// stays and only the accounts of the current row are fetched. Both ways end in SchalterSetzen, so
// the buttons follow the row count.
void KategorienBearbeiten::KategorienLaden(bool kontenListe)
{
    dao::Database* db = Datenbank();
    if (!kontenListe) {
        art_.clear();
        for (int i = 2; i < 6; ++i)
            if (Option1[size_t(i)]->isChecked())
                art_ = QString::fromLatin1(Artcodes[i - 2]);
        std::vector<Kategorie> liste;
        if (db && !art_.isEmpty()) {
            try {
                liste = KategorienLesen(*db, art_);
            } catch (const dao::Fehler&) {
                // A list that cannot be read stays empty.
            }
        }
        // The size is converted to int before 1 is taken off, so an empty list gives the upper
        // bound -1 and not a wrapped unsigned number.
        kategorien_.ReDim(0, int(liste.size()) - 1, 0, 3);
        for (size_t i = 0; i < liste.size(); ++i) {
            kategorien_.SetValue(int(i), 0, Variant(int32_t(liste[i].LfdNr)));
            kategorien_.SetValue(int(i), 1, Variant(liste[i].Text));
            kategorien_.SetValue(int(i), 2, Variant(liste[i].Art));
            kategorien_.SetValue(int(i), 3, Variant(int32_t(liste[i].Position)));
        }
        // Without the blocker, ReBind and SetRow could emit RowColChange and start a nested
        // KategorienLaden(true). The accounts are read once, further down.
        const QSignalBlocker sperre(TDBGrid1[0]);
        TDBGrid1[0]->ReBind();
        if (!liste.empty())
            TDBGrid1[0]->SetRow(0);
    }
    std::vector<Kategoriekonto> konten;
    const long zeile = TDBGrid1[0]->Row();
    // The row is tested against the new row count: with no categories, konten stays empty and the
    // accounts of the previous category disappear from the second grid.
    if (db && zeile >= 0 && zeile < kategorien_.Count(1)) {
        try {
            konten = KategorieKontenLesen(*db, kategorien_.Value(int(zeile), 0).toLong());
        } catch (const dao::Fehler&) {
        }
    }
    kategorienfenster::KontenInArray(konten, konten_, 2);
    TDBGrid1[1]->ReBind();
    if (!konten.empty())
        TDBGrid1[1]->SetRow(0);
    SchalterSetzen();
}

// Only "Ändern" and "Löschen" depend on there being rows. The two arrow buttons stay enabled, as
// Verschieben returns by itself when there is nothing to move.
void KategorienBearbeiten::SchalterSetzen()
{
    const bool zeilen = kategorien_.Count(1) > 0;
    Command1[4]->setEnabled(zeilen);
    Command1[5]->setEnabled(zeilen);
}

void KategorienBearbeiten::Command1_Click(int index)
{
    switch (index) {
    case 0:
        close();
        break;
    case 1:
    case 2:
        Verschieben(index == 1);
        break;
    case 3:
    case 4:
        Bearbeiten(index == 3);
        break;
    case 5:
        Löschen();
        break;
    case 6:
        Transfer();
        break;
    default:
        break;
    }
}

// Exchanges the position numbers of the current category and its neighbour. The first row moved up
// gives neighbour -1 and the last row moved down gives the row count; both return without a
// message.
void KategorienBearbeiten::Verschieben(bool hoch)
{
    const long zeile = TDBGrid1[0]->Row();
    const long nachbar = hoch ? zeile - 1 : zeile + 1;
    if (zeile < 0 || nachbar < 0 || nachbar >= kategorien_.Count(1) || !Datenbank())
        return;
    const Kategorie aktuell = Zeile(int(zeile));
    const Kategorie anderer = Zeile(int(nachbar));
    // The database first: the list shows the new order only when both positions are written.
    QString meldung;
    if (!KategorienTauschen(*Datenbank(), aktuell, anderer, meldung)) {
        MsgBox(meldung, vbOKOnly | vbExclamation);
        return;
    }
    // Example: row 2 with position 30 moves above row 1 with position 20. Row 2 gets 20, row 1
    // gets 30, and the ascending sort brings the moved category to row 1, which is nachbar.
    kategorien_.SetValue(int(zeile), 3, Variant(int32_t(anderer.Position)));
    kategorien_.SetValue(int(nachbar), 3, Variant(int32_t(aktuell.Position)));
    kategorien_.QuickSort(0, kategorien_.UpperBound(1), 3, ArrayAufsteigend, Arraytyp::Long);
    // The selected category is the same as before, only in another row, so its accounts need no
    // reload and the row signal is held back.
    const QSignalBlocker sperre(TDBGrid1[0]);
    TDBGrid1[0]->ReBind();
    TDBGrid1[0]->SetRow(nachbar);
}

// Opens KategorieZuweisungen for a new category (number 0) or for the current one. Nothing is
// reloaded after a cancel.
void KategorienBearbeiten::Bearbeiten(bool neu)
{
    const long zeile = TDBGrid1[0]->Row();
    if (!neu && (zeile < 0 || zeile >= kategorien_.Count(1)))
        return;
    KategorieZuweisungen dialog(this);
    if (neu) {
        std::vector<Kategorie> liste;
        for (int i = 0; i < kategorien_.Count(1); ++i)
            liste.push_back(Zeile(i));
        // The position is worked out from all rows of the kind on display, so the list must be
        // loaded for art_ at this point.
        dialog.Daten(art_, QString(), 0, NeueKategorieposition(liste), konten_, font());
    } else {
        const Kategorie k = Zeile(int(zeile));
        dialog.Daten(k.Art, k.Text, k.LfdNr, 0, konten_, font());
    }
    KategorienDialogZeigen(dialog);
    if (!dialog.BearbeitenAbbruch()) {
        KategorienLaden(false);
        // The full reload has put the selection on row 0. A new category is looked for in the last
        // row, a changed one in its old row: with five rows after "Neu" the target is row 4.
        const long ziel = neu ? kategorien_.Count(1) - 1 : zeile;
        if (ziel >= 0 && ziel < kategorien_.Count(1)) {
            TDBGrid1[0]->SetRow(ziel);
            KategorienLaden(true);
        }
    }
    activateWindow();
    TDBGrid1[0]->setFocus();
}

// Asks first, then deletes in the database and only afterwards in the array, so a failed deletion
// leaves the list as it was.
void KategorienBearbeiten::Löschen()
{
    const long zeile = TDBGrid1[0]->Row();
    if (zeile < 0 || zeile >= kategorien_.Count(1) || !Datenbank())
        return;
    const Kategorie k = Zeile(int(zeile));
    if (MsgBox(QStringLiteral("Möchten Sie die aktuelle Kategorie\r\r") + k.Text
                   + QStringLiteral("\r\rMit den dafür zugewiesenen Konten löschen?"),
               vbYesNo | vbQuestion)
        != vbYes)
        return;
    QString meldung;
    if (!KategorieLöschen(*Datenbank(), k.LfdNr, meldung)) {
        MsgBox(meldung, vbOKOnly | vbExclamation);
        return;
    }
    kategorien_.DeleteRows(int(zeile));
    {
        const QSignalBlocker sperre(TDBGrid1[0]);
        TDBGrid1[0]->ReBind();
        // The row above is selected next: after deleting row 3 it is row 2. After deleting row 0
        // it is row 0 again, now holding the former second category.
        if (kategorien_.Count(1) > 0)
            TDBGrid1[0]->SetRow(std::max<long>(0, zeile - 1));
    }
    // Needed because the row signal was blocked. It also empties the accounts and disables the
    // buttons when the last category is gone.
    KategorienLaden(true);
}

void KategorienBearbeiten::Transfer()
{
    KategorienImportExport dialog(this);
    dialog.Daten(0, font());
    KategorienDialogZeigen(dialog);
    activateWindow();
    if (!dialog.BearbeitenAbbruch()) {
        // An import replaces the categories, so the list is read again in full. An export that ran
        // to its end comes through here too.
        KategorienLaden(false);
        TDBGrid1[0]->setFocus();
    }
}

void KategorienBearbeiten::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        e->accept();
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, Hilfekontext);
        return;
    }
    // Enter is taken before QDialog sees it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        // In a grid Enter stays with the grid; elsewhere it moves on like Tab.
        if (!qobject_cast<TDBGrid*>(focusWidget()))
            TabSenden();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Accepted without calling QDialog, which would reject the dialog on the key press
        // already.
        e->accept();   // the window closes when the key is let go
        return;
    }
    QDialog::keyPressEvent(e);
}

void KategorienBearbeiten::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        close();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
