/*
 * Edits which accounts feed each value column of the EÜR form, on a working table that the dialog
 * owns. Daten builds that table from the caller's lines and must run before the dialog is shown,
 * because the first show picks the starting row from it. Choosing a row splits its stored text
 * into konten_, the entries the account list displays in the same order. Adding and deleting
 * change konten_, join it back into the working table and redraw, so changing rows needs no saving
 * step. OK hands the whole table to the save function, while an import works from a client number
 * and leaves the table out.
 */
#include "reports/statements/fenster/EURZuweisungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Monatswerte.h"
#include "reports/statements/fenster/EURPruefen.h"
#include "reports/fenster/Fensterhilfe.h"
#include "ui/SuchlisteF5.h"

namespace {

// The name of an account, "" when there is none.
QString Kontoname(const QString& konto)
{
    // The name is read from the current record of KontenTabelle without a search of its own, so it
    // depends on this check having moved the table to the account. A call that moves KontenTabelle
    // must not come between the two lines.
    if (!KontoVorhanden(Variant(konto)))
        return QString();
    return OffenerMandant().KontenTabelle->Value(QStringLiteral("Bezeichnung")).toString();
}

// The default behind Kontoauswahl. No open database, a cancelled list and a database error all
// give "", which Hinzufügen treats as "nothing chosen", so none of them changes the assignments.
QString StandardKontoauswahl(QWidget* eltern, const QString& filter)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return QString();
    try {
        const QString sql = QStringLiteral("SELECT * FROM Konten ");
        dao::RecordsetPtr rs = db->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
        const QByteArray lesezeichen = SuchlisteF5::Zeigen(eltern, rs, QStringLiteral("KontoNr"), sql, eltern->font(), Variant(),
                                                           filter, QString(), QStringLiteral("Bezeichnung"), 1);
        if (lesezeichen.isEmpty())
            return QString();
        // The list reports the choice as a bookmark, not as a number. A bookmark belongs to the
        // record set it came from, so it is applied to the same rs that the list was shown with.
        rs->SetBookmark(lesezeichen);
        return rs->Value(QStringLiteral("KontoNr")).toString();
    } catch (const dao::Fehler&) {
        return QString();
    }
}

}  // namespace

EURZuweisungen::EURZuweisungen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EURZuweisungen"));
    setWindowTitle(QStringLiteral("Kontenzuweisungen EÜR-Formular ") + QString::number(EURFormularJahr));
    C1Elastic1 = new QWidget(this);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    const char* beschriftungen[3] = {"Diese Zeile/Spalte:", "wird so berechnet:", "aufgrund dieser Kontenwerte:"};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(beschriftungen[i]), C1Elastic1);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
    }

    TDBCombo1 = new QComboBox(C1Elastic1);
    TDBCombo1->setObjectName(QStringLiteral("TDBCombo1"));
    TDBCombo1->setToolTip(QStringLiteral("Auswahl der Formularzeile"));
    TDBCombo1->setPlaceholderText(QStringLiteral("Bitte wählen Sie eine der vorhandenen Zeilen aus"));
    zeilenModell_ = new QStandardItemModel(0, 3, this);
    zeilenModell_->setHorizontalHeaderLabels({QStringLiteral("Zeile"), QStringLiteral("Spalte"), QStringLiteral("Text")});
    auto* ansicht = new QTreeView(TDBCombo1);
    ansicht->setRootIsDecorated(false);
    ansicht->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    ansicht->setMinimumWidth(600);
    TDBCombo1->setModel(zeilenModell_);
    TDBCombo1->setView(ansicht);
    // The closed box shows the text of the line, while the tree view set above lists all three
    // columns when it is open.
    TDBCombo1->setModelColumn(2);
    TDBCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TDBCombo1->setMinimumContentsLength(40);

    SSDBOptSet1 = new QGroupBox(C1Elastic1);
    SSDBOptSet1->setObjectName(QStringLiteral("SSDBOptSet1"));
    auto* optionen = new QHBoxLayout(SSDBOptSet1);
    Option1[0] = new QRadioButton(QStringLiteral("Soll - Haben (Ausgaben)"), SSDBOptSet1);
    Option1[1] = new QRadioButton(QStringLiteral("Haben - Soll (Einnahmen)"), SSDBOptSet1);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // The kind belongs to the form line: shown, never changed here.
        Option1[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The attribute above stops the mouse only; without this the Tab and arrow keys could
        // still change the kind.
        Option1[i]->setFocusPolicy(Qt::NoFocus);
        optionen->addWidget(Option1[i]);
    }
    optionen->addStretch();

    TDBList1 = new QTableWidget(0, 3, C1Elastic1);
    TDBList1->setObjectName(QStringLiteral("TDBList1"));
    TDBList1->setHorizontalHeaderLabels({QStringLiteral("+/-"), QStringLiteral("Konto-Nr"), QStringLiteral("Bezeichnung")});
    TDBList1->horizontalHeader()->setStretchLastSection(true);
    TDBList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to read: one stop of the Tab chain, the arrow keys move inside it.
    TDBList1->setTabKeyNavigation(false);
    TDBList1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBList1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBList1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    TDBList1->verticalHeader()->hide();

    Check1[0] = new QCheckBox(QStringLiteral("Inaktive Konten beim Hinzufügen ausblenden"), C1Elastic1);
    Check1[1] = new QCheckBox(QStringLiteral("Bereits zugewiesene Konten beim Hinzufügen ausblenden"), C1Elastic1);
    for (int i = 0; i < 2; ++i)
        Check1[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));

    // The position in this table is the index of Command1, and the layout and the click
    // connections below use the same numbers. An entry inserted in the middle would shift the
    // captions against their actions.
    const struct {
        const char* text;
        const char* tipp;
    } knöpfe[7] = {{"Abbruch", ""},
                   {"OK", ""},
                   {"Hinzu Plus", "Neue Kontenwertzeile als Pluszeile hinzufügen"},
                   {"Hinzu Minus", "Neue Kontenwertzeile als Minuszeile hinzufügen"},
                   {"Löschen", "Aktuelle Kontenwertzeile löschen"},
                   {"Import...", "Alle Kontenzuweisungen aus einem anderen Mandanten importieren"},
                   {"Prüfen...", "Diverse Prüfungen für die Zuweisungen"}};
    for (int i = 0; i < 7; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(knöpfe[i].text), C1Elastic1);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Command1[i]->setToolTip(QString::fromUtf8(knöpfe[i].tipp));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        Command1[i]->setAutoDefault(false);
    }

    auto* raster = new QGridLayout(C1Elastic1);
    raster->addWidget(Label1[0], 0, 0);
    raster->addWidget(TDBCombo1, 0, 1, 1, 2);
    raster->addWidget(Label1[1], 1, 0);
    raster->addWidget(SSDBOptSet1, 1, 1, 1, 2);
    raster->addWidget(Label1[2], 2, 0, Qt::AlignTop);
    raster->addWidget(TDBList1, 2, 1, 6, 1);
    // Buttons 2 to 6 take the grid rows of the same number beside the list, "Hinzu Plus" in row 2
    // and "Prüfen..." in row 6. The list spans rows 2 to 7, and row 7 takes the spare height,
    // which keeps the buttons together at the top.
    for (int i = 2; i <= 6; ++i)
        raster->addWidget(Command1[i], 2 + (i - 2), 2);
    raster->setRowStretch(7, 1);
    raster->addWidget(Check1[0], 8, 1, 1, 2);
    raster->addWidget(Check1[1], 9, 1, 1, 2);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    raster->addLayout(unten, 10, 0, 1, 3);
    raster->setColumnStretch(1, 1);
    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    außen->addWidget(C1Elastic1);

    // Both functions are public members that are looked up at the click, so a caller can replace
    // them after construction.
    Kontoauswahl = [this](const QString& filter) { return StandardKontoauswahl(this, filter); };
    PrüfungÖffnen = [this](const ArrayObjekt& z) {
        EURPruefen prüfung(this);
        prüfung.Daten(z, C1Elastic1->font());
        prüfung.exec();
    };

    // activated comes from a choice by the user, not from setCurrentIndex, so ZeileWählen can set
    // the box without being called again. The box counts from 0 and the working table from 1,
    // hence i + 1.
    connect(TDBCombo1, &QComboBox::activated, this, [this](int i) { ZeileWählen(i + 1); });
    connect(Command1[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1[1], &QPushButton::clicked, this, [this] { Speichern(); });
    connect(Command1[2], &QPushButton::clicked, this, [this] { Hinzufügen(u'+'); });
    connect(Command1[3], &QPushButton::clicked, this, [this] { Hinzufügen(u'-'); });
    connect(Command1[4], &QPushButton::clicked, this, [this] { Löschen(); });
    connect(Command1[5], &QPushButton::clicked, this, [this] { Importieren(); });
    connect(Command1[6], &QPushButton::clicked, this, [this] { Prüfen(); });

    Check1[0]->setChecked(EUROptionLesen(EURInaktiveKontenSchlüssel));
    Check1[1]->setChecked(EUROptionLesen(EURZugewieseneKontenSchlüssel));
    resize(920, 560);
    HilfetasteEinrichten(this, Hilfekontext::EURZuweisungen);
    FensterPosition(this, false, false, 90, false, false);
}

// Resets the dialog to "no row chosen" (aktuell_ 0, empty account list), a state in which adding
// and deleting do nothing. The wanted line and column are just remembered here; showEvent turns
// them into a row.
void EURZuweisungen::Daten(const ArrayObjekt& mArr, int mVorgabeZeile, int mVorgabeSpalte, const QFont& mFt)
{
    setFont(mFt);
    vorgabeZeile_ = mVorgabeZeile;
    vorgabeSpalte_ = mVorgabeSpalte;
    zuweisungen_ = EURZuweisungstabelle(mArr);
    zeilenModell_->setRowCount(0);
    // The model gets one row per table row in the same order. ZeileWählen relies on this when it
    // turns a table row into a box index by subtracting the lower bound.
    for (int r = zuweisungen_.LowerBound(1); r <= zuweisungen_.UpperBound(1); ++r)
        zeilenModell_->appendRow({new QStandardItem(zuweisungen_.Value(r, EURZuweisungsspalte::Zeile).toString()),
                                  new QStandardItem(zuweisungen_.Value(r, EURZuweisungsspalte::Spalte).toString()),
                                  new QStandardItem(zuweisungen_.Value(r, EURZuweisungsspalte::Text).toString())});
    TDBCombo1->setCurrentIndex(-1);
    aktuell_ = 0;
    konten_.clear();
    KontenAnzeigen();
}

void EURZuweisungen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (aktiviert_)
        return;
    // Preselects at the first show only; a later show would otherwise throw the user back from the
    // row chosen meanwhile. A result of 0 or less from EURVorauswahl leaves the dialog without a
    // current row.
    aktiviert_ = true;
    if (const int r = EURVorauswahl(zuweisungen_, vorgabeZeile_, vorgabeSpalte_); r > 0)
        ZeileWählen(r);
}

void EURZuweisungen::ZeileWählen(int zeile)
{
    if (zeile < zuweisungen_.LowerBound(1) || zeile > zuweisungen_.UpperBound(1))
        return;
    aktuell_ = zeile;
    TDBCombo1->setCurrentIndex(zeile - zuweisungen_.LowerBound(1));
    // Kind 1 marks "Soll - Haben", kind 2 "Haben - Soll". The two radio buttons share one parent
    // and exclude each other, so checking one releases the other.
    const int art = int(zuweisungen_.Value(zeile, EURZuweisungsspalte::Art).toDouble());
    Option1[0]->setChecked(art == 1);
    Option1[1]->setChecked(art == 2);
    konten_ = EURListeTeilen(zuweisungen_.Value(zeile, EURZuweisungsspalte::Wert).toString());
    KontenAnzeigen();
    if (!konten_.empty())
        TDBList1->setCurrentCell(0, 0);
}

void EURZuweisungen::KontenAnzeigen()
{
    TDBList1->setRowCount(int(konten_.size()));
    for (int r = 0; r < int(konten_.size()); ++r) {
        const EURZuweisungseintrag& e = konten_[size_t(r)];
        TDBList1->setItem(r, 0, new QTableWidgetItem(QString(e.Vorzeichen)));
        TDBList1->setItem(r, 1, new QTableWidgetItem(e.KontoNr));
        TDBList1->setItem(r, 2, new QTableWidgetItem(Kontoname(e.KontoNr)));
    }
    TDBList1->setColumnWidth(0, 50);
    TDBList1->setColumnWidth(1, 150);
}

// Needs a current row. Hinzufügen checks aktuell_ itself; Löschen is covered because konten_ is
// empty as long as no row is chosen.
void EURZuweisungen::WertZurückschreiben()
{
    zuweisungen_.SetValue(aktuell_, EURZuweisungsspalte::Wert, Variant(EURListeBilden(konten_)));
}

void EURZuweisungen::Hinzufügen(QChar vorzeichen)
{
    if (aktuell_ <= 0)
        return;
    // The filter is built from the working table, so assignments added or removed since opening
    // count although they are not saved yet.
    letzterFilter_ = EURKontenfilter(zuweisungen_, Check1[0]->isChecked(), Check1[1]->isChecked());
    const QString konto = Kontoauswahl ? Kontoauswahl(letzterFilter_) : QString();
    if (konto.isEmpty())
        return;
    konten_.push_back({vorzeichen, konto});
    WertZurückschreiben();
    KontenAnzeigen();
    TDBList1->setCurrentCell(int(konten_.size()) - 1, 0);
}

void EURZuweisungen::Löschen()
{
    const int r = TDBList1->currentRow();
    if (konten_.empty() || r < 0 || r >= int(konten_.size()))
        return;
    konten_.erase(konten_.begin() + r);
    WertZurückschreiben();
    KontenAnzeigen();
    // The cursor stays at the same position, or moves to the new last row. With three accounts,
    // deleting row 2 leaves two, and min(2, 1) selects row 1; deleting row 0 selects the account
    // that moved up.
    if (!konten_.empty())
        TDBList1->setCurrentCell(std::min(r, int(konten_.size()) - 1), 0);
}

void EURZuweisungen::Speichern()
{
    if (EURZuweisungenSpeichern(zuweisungen_))
        accept();
}

void EURZuweisungen::Importieren()
{
    const QString antwort = InputBox(QStringLiteral("Bitte geben Sie die Mandant-Nr an, aus dem\r"
                                                    "die Zuweisungen importiert werden sollen:"),
                                     QStringLiteral("EÜR-Zuweisungen importieren"));
    // A negative number stands for an answer that gives no client number, and the dialog then
    // stays as it was. After a successful import it closes through accept without calling
    // Speichern, so edits made in the working table beforehand are not written.
    const int nr = EURMandantNrLesen(antwort);
    if (nr < 0)
        return;
    if (EURZuweisungenImportieren(nr))
        accept();
}

void EURZuweisungen::Prüfen()
{
    if (PrüfungÖffnen)
        PrüfungÖffnen(zuweisungen_);
}

// accept, reject and the close button of the title bar all end here, so the two check boxes are
// remembered after a cancel too.
void EURZuweisungen::done(int r)
{
    EUROptionSchreiben(EURInaktiveKontenSchlüssel, Check1[0]->isChecked());
    EUROptionSchreiben(EURZugewieseneKontenSchlüssel, Check1[1]->isChecked());
    QDialog::done(r);
}
