/*
 * Runs a dialog with two lists that moves column names between the available ones on the left and
 * the chosen ones on the right. pFeldListe must come first, because it stores the full list, keeps
 * the given choice as the result and fills both lists. Button clicks then go through Knopf, which
 * changes the lists and lets Schalten update the buttons. Only OK rebuilds the result from the
 * right list, from top to bottom; the caller reads it with mRückliste.
 */
#include "reports/fenster/ExportSpalten.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Text.h"
#include "reports/fenster/Fensterhilfe.h"

namespace {

// The first element TextTeilen delivers is dropped, so it must deliver at least one: removeFirst
// needs a non-empty list.
QStringList Namen(const QString& text)
{
    QStringList teile;
    TextTeilen(text, QStringLiteral(";"), teile);
    teile.removeFirst();
    return teile;
}

// Removes the row and selects the one now at its place, or the new last one.
void Entfernen(QListWidget* l, int zeile)
{
    // takeItem gives the item up without freeing it, so it is deleted here.
    delete l->takeItem(zeile);
    if (l->count() > 0)
        l->setCurrentRow(std::min(zeile, l->count() - 1));
}

}  // namespace

ExportSpalten::ExportSpalten(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportSpalten"));
    setWindowTitle(QStringLiteral("Ausgabespalten festlegen"));
    // A text's position here is the number passed to Knopf, so the order must match the cases
    // there.
    const char* texte[8] = {"Abbruch", "OK", ">", ">>>", "<", "<<<", "Oben", "Unten"};
    for (int i = 0; i < 8; ++i) {
        Commask[size_t(i)] = new QPushButton(QString::fromUtf8(texte[i]), this);
        Commask[size_t(i)]->setObjectName(QStringLiteral("Commask(%1)").arg(i));
        connect(Commask[size_t(i)], &QPushButton::clicked, this, [this, i] { Knopf(i); });
    }
    Commask[1]->setDefault(true);
    auto* g = new QGridLayout;
    const char* beschriftung[2] = {"Vorhandene Spalten", "Benutzerdefinierte Spalten"};
    for (int i = 0; i < 2; ++i) {
        List1[size_t(i)] = new QListWidget(this);
        List1[size_t(i)]->setObjectName(QStringLiteral("List1(%1)").arg(i));
        g->addWidget(new QLabel(QString::fromUtf8(beschriftung[i]), this), 0, i * 2);
        g->addWidget(List1[size_t(i)], 1, i * 2);
    }
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    for (int i : {2, 3, 4, 5})
        mitte->addWidget(Commask[size_t(i)]);
    mitte->addStretch();
    g->addLayout(mitte, 1, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addStretch();
    rechts->addWidget(Commask[6]);
    rechts->addWidget(Commask[7]);
    rechts->addStretch();
    g->addLayout(rechts, 1, 3);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Commask[1]);
    unten->addWidget(Commask[0]);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(unten);
    resize(640, 420);
    HilfetasteEinrichten(this, Hilfekontext::ExportSpalten);
}

// Names in the choice move from left to right in the order of the choice: with "A;B;C" and "C;A"
// the right list shows C, A and the left keeps B. A name missing from the full list still appears
// on the right.
void ExportSpalten::pFeldListe(const QString& gesamt, const QString& benutzer)
{
    gesamt_ = gesamt;
    rückliste_ = benutzer;
    List1[0]->clear();
    List1[1]->clear();
    List1[0]->addItems(Namen(gesamt));
    if (List1[0]->count() > 0)
        List1[0]->setCurrentRow(0);
    if (!benutzer.isEmpty()) {
        for (const QString& n : Namen(benutzer)) {
            List1[1]->addItem(n);
            const auto treffer = List1[0]->findItems(n, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (!treffer.isEmpty())
                delete List1[0]->takeItem(List1[0]->row(treffer.first()));
        }
        if (List1[1]->count() > 0)
            List1[1]->setCurrentRow(0);
    }
    Schalten();
}

// Goes by whether a list has rows, not by the selection, so Knopf still checks the current row
// itself.
void ExportSpalten::Schalten()
{
    const bool vorhanden = List1[0]->count() > 0, gewählt = List1[1]->count() > 0;
    Commask[2]->setEnabled(vorhanden);
    Commask[3]->setEnabled(vorhanden);
    for (int i : {4, 5, 6, 7})
        Commask[size_t(i)]->setEnabled(gewählt);
}

void ExportSpalten::Knopf(int i)
{
    QListWidget* links = List1[0];
    QListWidget* rechts = List1[1];
    switch (i) {
    case 0:
        hide();
        reject();
        return;
    case 1: {
        QStringList l;
        for (int z = 0; z < rechts->count(); ++z)
            l << rechts->item(z)->text();
        rückliste_ = l.join(QLatin1Char(';'));
        hide();
        accept();
        return;
    }
    case 2:
        if (links->currentRow() >= 0) {
            // The text is copied before Entfernen deletes the item it comes from.
            rechts->addItem(links->currentItem()->text());
            Entfernen(links, links->currentRow());
            rechts->setCurrentRow(rechts->count() - 1);
        }
        break;
    case 3:
        while (links->count() > 0) {
            rechts->addItem(links->item(0)->text());
            delete links->takeItem(0);
        }
        rechts->setCurrentRow(rechts->count() - 1);
        break;
    case 4:
        if (rechts->currentRow() >= 0) {
            links->addItem(rechts->currentItem()->text());
            Entfernen(rechts, rechts->currentRow());
            links->setCurrentRow(links->count() - 1);
        }
        break;
    case 5:
        // Starts again from the full list in its original order; a chosen name that is not in it
        // disappears.
        links->clear();
        links->addItems(Namen(gesamt_));
        if (links->count() > 0)
            links->setCurrentRow(0);
        rechts->clear();
        break;
    case 6:
    case 7: {
        const int z = rechts->currentRow();
        const int ziel = z + (i == 6 ? -1 : 1);
        // With no selection z is -1 and "Unten" would give target 0, hence the check on z. In
        // three rows, "Unten" on row 2 gives 3 and changes nothing.
        if (z >= 0 && ziel >= 0 && ziel < rechts->count()) {
            QListWidgetItem* item = rechts->takeItem(z);
            rechts->insertItem(ziel, item);
            rechts->setCurrentRow(ziel);
        }
        break;
    }
    default:
        break;
    }
    Schalten();
}
