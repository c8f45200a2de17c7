/*
 * Shows and edits whether history is stored and at which rate, and lists the saved history
 * records, which can be deleted with the Delete key. EinstellungÜbergeben sets both fields and
 * loads the list; EinstellungRückgabeKurs reads the two fields back, and nothing here saves them.
 * A deletion, by contrast, takes effect at once, however the window is closed. The vector of
 * records and the table rows share their index, which Füllen sets up and ZeileLöschen keeps.
 */
#include "reports/fenster/HistorieEinstellungen.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Variant.h"
#include "core/Optionen.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/Meldungen.h"
#include "reports/fenster/Fensterhilfe.h"

HistorieEinstellungen::HistorieEinstellungen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HistorieEinstellungen"));
    setWindowTitle(QStringLiteral("Historie-Daten"));
    C1Elastic2 = new QGroupBox(this);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    auto* oben = new QHBoxLayout(C1Elastic2);
    Check1 = new QCheckBox(QStringLiteral("Historie-Speicherung"), C1Elastic2);
    Check1->setObjectName(QStringLiteral("Check1"));
    Kurs = new QDoubleSpinBox(C1Elastic2);
    Kurs->setObjectName(QStringLiteral("Kurs"));
    // Without this the box would keep its default of two decimals and round 1.95583 to 1.96.
    Kurs->setDecimals(7);
    // setValue clamps to this range, so a rate of -1 becomes 0.
    Kurs->setRange(0, 9999999);
    oben->addWidget(Check1);
    oben->addStretch();
    oben->addWidget(new QLabel(QStringLiteral("Kurs für die Speicherung"), C1Elastic2));
    oben->addWidget(Kurs);
    auto* rahmen = new QGroupBox(QStringLiteral("Gespeicherte Historie-Daten"), this);
    auto* rl = new QVBoxLayout(rahmen);
    TDBGrid1 = new QTableWidget(0, 6, rahmen);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Auswertung"), QStringLiteral("Datenbasis"), QStringLiteral("Jahr"),
                                         QStringLiteral("Von"), QStringLiteral("Bis"), QStringLiteral("Kurs")});
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to read: one stop of the Tab chain, the arrow keys move inside it.
    TDBGrid1->setTabKeyNavigation(false);
    TDBGrid1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    rl->addWidget(TDBGrid1);
    Command1 = new QPushButton(QStringLiteral("Schließen"), this);
    Command1->setObjectName(QStringLiteral("Command1(0)"));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    l->addWidget(C1Elastic2);
    l->addWidget(rahmen, 1);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Command1);
    l->addLayout(unten);
    resize(760, 460);
    HilfetasteEinrichten(this, Hilfekontext::HistorieEinstellungen);
    FensterPosition(this, false, true, 80, false, false);
}

void HistorieEinstellungen::EinstellungÜbergeben(const QFont& schrift, const QString& auswertung, const QString& datenbasis,
                                                 bool speichern, double kurs)
{
    setFont(schrift);
    C1Elastic2->setTitle(QStringLiteral("Aktuelle Einstellung für: ") + auswertung + QStringLiteral("   Datenbasis: ") + datenbasis);
    Check1->setChecked(speichern);
    Kurs->setValue(kurs);
    Füllen();
}

// Returns the rate as the box holds it, limited to its range and rounded to seven decimals, and
// the check mark through the reference.
double HistorieEinstellungen::EinstellungRückgabeKurs(bool& speichern) const
{
    speichern = Check1->isChecked();
    return Kurs->value();
}

// Can run again on a filled table: setRowCount drops surplus rows and setItem replaces the old
// items, which the table owns. Row z must stay record z, so the table must not be sorted on its
// own.
void HistorieEinstellungen::Füllen()
{
    sätze_ = HistoriedatenLesen();
    TDBGrid1->setRowCount(int(sätze_.size()));
    for (int z = 0; z < int(sätze_.size()); ++z) {
        const Historiesatz& s = sätze_[size_t(z)];
        const QString texte[6] = {s.Auswertung, s.Datenbasis, QString::number(s.Jahr), HistorieMonatText(s.VonMonat),
                                  HistorieMonatText(s.BisMonat), DoubleText(s.Kurs)};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            // The year and the rate are numbers and stand on the right.
            if (c == 2 || c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            TDBGrid1->setItem(z, c, item);
        }
    }
    if (!sätze_.empty())
        TDBGrid1->setCurrentCell(0, 0);
}

void HistorieEinstellungen::ZeileLöschen()
{
    // currentRow is -1 without a current cell, as with an empty list.
    const int z = TDBGrid1->currentRow();
    if (z < 0 || z >= int(sätze_.size()))
        return;
    QString fehler;
    // The row leaves the list only when its setting is gone.
    if (!HistoriedatenLöschen(sätze_[size_t(z)].Schlüssel, fehler)) {
        MsgBox(QStringLiteral("Fehler beim Löschen der Historie-Daten!\r") + fehler);
        return;
    }
    // Both go together: after row 1 of three is removed, the old record 2 and the old row 2 are
    // both at index 1.
    sätze_.erase(sätze_.begin() + z);
    TDBGrid1->removeRow(z);
}

void HistorieEinstellungen::keyReleaseEvent(QKeyEvent* e)
{
    // The focus check keeps Delete typed in the rate field from removing a record.
    if (e->key() == Qt::Key_Delete && TDBGrid1->hasFocus()) {
        ZeileLöschen();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
