/*
 * Shows the versions of the ELSTER modules in a read-only table of three columns, which the user
 * can print. The constructor builds the window with a table of no rows; DateinamenzurAnzeige then
 * fills it from the library's XML. It can be called again, as each call sets the row count anew
 * and replaces the cells.
 */
#include "tax/fenster/mElsterVersion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/fenster/Fensterposition.h"
#include "reports/fenster/Fensterhilfe.h"
#include "tax/elster/ElsterEingaben.h"
#include "tax/fenster/Tabellendruck.h"

mElsterVersion::mElsterVersion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mElsterVersion"));
    setWindowTitle(QStringLiteral("Elster-Versionsinformationen"));
    auto* überschrift = new QLabel(QStringLiteral("Elster-Komponenten"), this);
    TDBGrid1 = new QTableWidget(0, 3, this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Produktversion"), QStringLiteral("Fileversion")});
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to read: one stop of the Tab chain, the arrow keys move inside it.
    TDBGrid1->setTabKeyNavigation(false);
    Command1[0] = new QPushButton(QStringLiteral("Schließen"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    connect(Command1[0], &QPushButton::clicked, this, &QDialog::accept);
    Command1[1] = new QPushButton(QStringLiteral("Tabelle drucken"), this);
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    // The table and title are read at the click, so the print has the rows shown at that moment.
    connect(Command1[1], &QPushButton::clicked, this, [this] { TabelleDrucken(*TDBGrid1, windowTitle()); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(überschrift);
    // With stretch factor 1 the table takes the spare height when the window grows.
    l->addWidget(TDBGrid1, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(Command1[1]);
    unten->addStretch();
    unten->addWidget(Command1[0]);
    l->addLayout(unten);
    resize(620, 360);
    HilfetasteEinrichten(this, 241);
    FensterPosition(this, false, false, 65, false, false);
}

void mElsterVersion::DateinamenzurAnzeige(const QString& xml)
{
    const auto zeilen = ElsterVersionenLesen(xml);
    // The rows must exist before setItem places cells in them. The new count also drops surplus
    // rows of an earlier call, and an empty result leaves just the headers.
    TDBGrid1->setRowCount(int(zeilen.size()));
    for (int r = 0; r < int(zeilen.size()); ++r)
        for (int c = 0; c < 3; ++c)
            TDBGrid1->setItem(r, c, new QTableWidgetItem(zeilen[size_t(r)][size_t(c)]));
}
