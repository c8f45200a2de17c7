/*
 * Runs a chosen check on the EÜR account assignments, lists the findings in a read-only table and
 * prints them. EURFormularJahr must be set before the dialog is constructed, and Daten must be
 * called before the first check, since it fills the assignments and accounts that Prüfen passes
 * on. The result is kept in ergebnis_, which feeds both the table and the report, so the printout
 * shows the check last run. Choosing an entry in Combo1 starts a check, but only after the window
 * has been shown once.
 */
#include "reports/statements/fenster/EURPruefen.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Optionen.h"
#include "core/fenster/Fensterposition.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"
#include "reports/Druckparameter.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/fenster/Fensterhilfe.h"
#include "reports/statements/EURZuweisung.h"
#include "reports/Reportnamen.h"
#include "ui/Tabfolge.h"

namespace {
// Used twice, as table headings and as report columns, so the order must match columns 0 to 3 of
// the result array.
const QStringList Spaltentitel{QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Hinweis"),
                               QStringLiteral("Zeilentext")};
}

EURPruefen::EURPruefen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EURPruefen"));
    setWindowTitle(QStringLiteral("EÜR-Formular prüfen ") + QString::number(EURFormularJahr));
    C1Elastic1 = new QWidget(this);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    Combo1 = new QComboBox(C1Elastic1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // The index of the chosen entry is passed to EURPrüfen as the kind of check, so the entries
    // must keep the order that function expects.
    Combo1->addItems(EURPrüfarten(EURFormularJahr));
    Combo1->setCurrentIndex(0);
    Ergebnistitel = new QLabel(QStringLiteral("Ergebnis der Prüfung"), C1Elastic1);
    Ergebnistitel->setObjectName(QStringLiteral("Ergebnistitel"));
    Ergebnistitel->setAlignment(Qt::AlignCenter);
    Ergebnistitel->setFrameShape(QFrame::StyledPanel);
    TDBGrid1 = new QTableWidget(0, 4, C1Elastic1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setHorizontalHeaderLabels(Spaltentitel);
    TDBGrid1->horizontalHeader()->setStretchLastSection(true);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to read: one stop of the Tab chain, the arrow keys move inside it.
    TDBGrid1->setTabKeyNavigation(false);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    TDBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), C1Elastic1);
    Command1[1] = new QPushButton(QStringLiteral("Drucken"), C1Elastic1);
    for (int i = 0; i < 2; ++i)
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    Command1[1]->setEnabled(false);

    auto* l = new QVBoxLayout(C1Elastic1);
    l->addWidget(Combo1);
    l->addWidget(Ergebnistitel);
    l->addWidget(TDBGrid1, 1);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addWidget(Command1[1]);
    knöpfe->addStretch();
    knöpfe->addWidget(Command1[0]);
    l->addLayout(knöpfe);
    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    außen->addWidget(C1Elastic1);

    // Tab in reading order: the choice, the result, "Drucken", "Abbruch".
    Tabfolge({Combo1, TDBGrid1, Command1[1], Command1[0]});

    // Connected only after the list was filled and entry 0 selected, so building the window
    // triggers no check.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Prüfen(); });
    connect(Command1[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1[1], &QPushButton::clicked, this, [this] { Drucken(); });
    resize(900, 520);
    HilfetasteEinrichten(this, Hilfekontext::EURPruefen);
    FensterPosition(this, false, false, 90, false, false);
}

void EURPruefen::Daten(const ArrayObjekt& mArr, const QFont& mFt)
{
    setFont(mFt);
    // Assignments and accounts are prepared once here and reused by each check. Daten itself
    // starts no check, so a result already shown stays until the next choice.
    einzel_ = EUREinzelzuweisungen(mArr);
    konten_ = EURKontenverzeichnisLaden();
}

void EURPruefen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Until this is set, a change in Combo1 only updates the print button. It is not reset when
    // the window is hidden.
    aktiviert_ = true;
}

void EURPruefen::Prüfen()
{
    const int art = Combo1->currentIndex();
    if (aktiviert_) {
        const int jahr = EURFormularJahr;
        // The check gets a function to ask about postings of single accounts; the year is captured
        // by value, so it stays the same throughout the run.
        ergebnis_ = EURPrüfen(art, jahr, einzel_, konten_, [jahr](const QString& k) { return EURKontoBebucht(k, jahr); });
        Anzeigen();
    }
    // Entry 0 never enables printing, whatever the result holds; other entries need at least one
    // finding.
    Command1[1]->setEnabled(art > 0 && ergebnis_.Ergebnisliste.Count(1) > 0);
}

void EURPruefen::Anzeigen()
{
    Ergebnistitel->setText(ergebnis_.Überschrift);
    const ArrayObjekt& a = ergebnis_.Ergebnisliste;
    TDBGrid1->setRowCount(a.Count(1));
    // Table rows count from 0 but the array from its own lower bound, hence the offset: with a
    // lower bound of 1, table row 0 shows array row 1. The table owns the items and deletes those
    // it replaces.
    for (int r = 0; r < a.Count(1); ++r)
        for (int c = 0; c < 4; ++c)
            TDBGrid1->setItem(r, c, new QTableWidgetItem(a.Value(a.LowerBound(1) + r, c).toString()));
    // The column is hidden, not removed, because the result has four columns for each check. The
    // report below still receives all four.
    TDBGrid1->setColumnHidden(3, !ergebnis_.ZeilentextSichtbar);
    TDBGrid1->resizeColumnsToContents();
    TDBGrid1->horizontalHeader()->setStretchLastSection(true);
}

QString EURPruefen::Überschrift() const { return Ergebnistitel->text(); }

void EURPruefen::Drucken()
{
    // Remembered before the selection and report windows take the focus, and given back at the
    // end.
    QWidget* fokus = QApplication::focusWidget();
    Druckparameter& dp = DruckParameter();
    // Repeats while the designer option is set, so after working on the layout the user returns to
    // the report selection and can print or cancel.
    do {
        dp.AlleReportarten = false;
        dp.Reportart = dp.Projektart = Projektart::Liste;
        bool abbruch = false;
        ReportAuswahl(Reportname::EURPrüfung, abbruch);
        if (abbruch)
            return;
        Variablenliste v(3);
        v[1] = {QStringLiteral("Allgemeines.AusgabeReportDatum"), Variant(InvarianteZahl(AusgabeReportDatum().toSerial())),
                Reporttyp::Datum};
        v[2] = {QStringLiteral("Allgemeines.AusgabeTitel"), Variant(Überschrift()), Reporttyp::Text};
        ReportMandantVariablen(v);
        Reportgitter gitter;
        for (const QString& s : Spaltentitel)
            gitter.Spalten.push_back({s, s, QString()});
        // Only a pointer is handed over, so ergebnis_ must not be replaced by a new check while
        // the report is running.
        gitter.Array = &ergebnis_.Ergebnisliste;
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(nullptr, dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, v, kopien,
                      windowTitle(), &gitter, QString());
    } while (dp.DesignerAufrufen);
    Statustext(QString());
    if (fokus)
        fokus->setFocus();
}
