/*
 * Shows the stored history of one booking in a modal dialog with a grid and prints it as a report
 * or as a plain table. BuchungshistorieZeigen is the way in: it first checks that a history
 * exists, then builds the dialog, calls Daten and runs it. The constructor creates the controls
 * alone; Daten brings the booking number, the font, the recordset and the column layout. Data1
 * feeds both the grid and the report. The column widths are redistributed whenever the dialog is
 * shown or resized.
 */
#include "booking/fenster/BuchungsHistorie.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "booking/Buchungshistorie.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Rechner.h"
#include "reports/Reportnamen.h"

BuchungsHistorie::BuchungsHistorie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BuchungsHistorie"));
    setModal(true);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Historie"), 16));
    C1Elastic1 = new QWidget(this);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    TDBGrid1 = new TDBGrid(C1Elastic1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    MButton1[0] = new QPushButton(Bild(Programm().Grafikverzeichnis, QStringLiteral("Schließen"), 16), QStringLiteral("Schließen"), C1Elastic1);
    MButton1[0]->setObjectName(QStringLiteral("MButton1(0)"));
    MButton1[0]->setToolTip(QStringLiteral("Schließt den Dialog"));
    MButton1[1] = new QPushButton(Bild(Programm().Grafikverzeichnis, QStringLiteral("Drucken"), 16), QStringLiteral("Drucken"), C1Elastic1);
    MButton1[1]->setObjectName(QStringLiteral("MButton1(1)"));
    MButton1[1]->setToolTip(QStringLiteral("Ausdruck der Buchungshistorie per Reportausgabe"));
    for (QPushButton* b : MButton1)
        b->setCursor(Qt::PointingHandCursor);
    auto* innen = new QVBoxLayout(C1Elastic1);
    innen->addWidget(TDBGrid1, 1);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch();
    knöpfe->addWidget(MButton1[1]);
    knöpfe->addWidget(MButton1[0]);
    innen->addLayout(knöpfe);
    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    außen->addWidget(C1Elastic1);
    for (int i = 0; i < 2; ++i)
        connect(MButton1[size_t(i)], &QPushButton::clicked, this, [this, i] { MButton1_Click(i); });
    // The focused grid receives Esc before the dialog's keyPressEvent does, so the dialog is
    // closed from here as well.
    TDBGrid1->KeyDown = [this](int& taste, int) {
        if (taste == Qt::Key_Escape) {
            taste = 0;
            close();
        }
    };
    connect(TDBGrid1, &TDBGrid::MouseUpEvent, this, [this](int knopf, QPoint) {
        if (knopf == 2)
            Kontextmenü();
    });
}

BuchungsHistorie::~BuchungsHistorie() = default;

void BuchungsHistorie::Daten(int32_t lfdNr, const QFont& schrift)
{
    LfdNr = lfdNr;
    setFont(schrift);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(schrift);
    setWindowTitle(BuchungshistorieTitel(lfdNr));
    FensterPosition(this, false, true, 90, false, true);
    Data1 = BuchungshistorieÖffnen(lfdNr);
    // Without a recordset the grid stays empty and the dialog still opens.
    if (Data1) {
        TDBGrid1->DatenQuelleSetzen(Data1);
        GridSpaltenEinrichten(7001, Data1, *TDBGrid1, QString(), QString(), false, false);
    }
    TDBGrid1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
}

void BuchungsHistorie::spaltenStrecken()
{
    // The visible columns keep their shares and fill the grid's width; none is drawn narrower
    // than a short heading needs.
    const double mindest = twips::AusPixel(48);
    // The shares are taken again only when the number of columns changes. Reading the current
    // widths at each resize would start from already stretched values, and the proportions of the
    // layout would drift.
    if (int(anteile_.size()) != TDBGrid1->SpaltenAnzahl()) {
        anteile_.clear();
        for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
            anteile_.push_back(TDBGrid1->Columns(i).Visible ? TDBGrid1->Columns(i).Width : 0.0);
    }
    double summe = 0;
    int sichtbar = 0;
    for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
        if (TDBGrid1->Columns(i).Visible) {
            summe += anteile_[size_t(i)];
            ++sichtbar;
        }
    // Four pixels are left free, and at least 100 are assumed, so that a viewport not yet laid out
    // still gives a usable width.
    const double breite = twips::AusPixel(std::max(TDBGrid1->viewport()->width() - 4, 100));
    // Without visible columns, as before Daten has run, there is nothing to divide by.
    if (summe <= 0)
        return;
    // Each visible column gets the minimum plus its share of the rest. In pixels: a viewport of
    // 404 leaves 400; two columns with shares 100 and 300 reserve 96, and the other 304 split into
    // 76 and 228, giving 124 and 276. With ten columns the rest is negative and counts as 0, so
    // each gets 48 and together they exceed the grid.
    double verteilbar = breite - mindest * sichtbar;
    for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
        if (TDBGrid1->Columns(i).Visible)
            TDBGrid1->Columns(i).Width = mindest + std::max(0.0, verteilbar) * anteile_[size_t(i)] / summe;
    TDBGrid1->SpaltenAnwenden();
}

void BuchungsHistorie::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    spaltenStrecken();
}

void BuchungsHistorie::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    spaltenStrecken();
    // The first row is selected at the first showing only; a later show event keeps the row the
    // user has chosen.
    if (!aktiviert_) {
        aktiviert_ = true;
        if (TDBGrid1->ZeilenAnzahl() > 0)
            TDBGrid1->SetRow(0);
    }
}

void BuchungsHistorie::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return;
    }
    if (e->key() == Qt::Key_F2) {
        RechnerAufrufen(focusWidget(), false, this);
        QApplication::processEvents();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The button, Esc and the close box all end here, because QDialog turns close() into reject() and
// that into done(). The FensterPosition call is the counterpart of the one in Daten, with true as
// its second argument.
void BuchungsHistorie::done(int r)
{
    FensterPosition(this, true, true, 90, false, true);
    QDialog::done(r);
}

void BuchungsHistorie::MButton1_Click(int index)
{
    if (index == 0)
        close();
    else
        Drucken();
}

void BuchungsHistorie::Drucken()
{
    Druckparameter& dp = DruckParameter();
    do {
        QCoreApplication::processEvents();
        // The print parameters are held by reference and outlive this method, so the selection is
        // set anew in each pass before the dialog opens.
        dp.Projektart = 2;
        dp.Reportart = 2;
        dp.AlleReportarten = false;
        bool abbruch = false;
        ReportAuswahl(Reportname::HistorieEinzel, abbruch);
        if (abbruch)
            break;
        // Built inside the loop, so that a second pass after the designer does not append the
        // variables twice.
        Variablenliste variablen(1);   // used from index 1
        variablen.push_back({QStringLiteral("Allgemeines.HistorieHauptbuchung"), Variant(QString::number(LfdNr)), Reporttyp::Text});
        ReportMandantVariablen(variablen);
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(Data1.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, kopien,
                      windowTitle(), nullptr, QString());
    } while (dp.DesignerAufrufen);
    TDBGrid1->setFocus();
}

void BuchungsHistorie::Kontextmenü()
{
    const int wahl = PopupAuswahl({QStringLiteral("Tabelle ausdrucken;Drucken"), QStringLiteral("Abbruch;Ende")}, true, nullptr,
                                  QStringLiteral("Tabellen-Funktionen"), 0, 0);
    // Entry 1 prints the grid; any other result just gives the focus back.
    if (wahl == 1)
        TabelleDrucken(*TDBGrid1, windowTitle());
    TDBGrid1->setFocus();
}

void BuchungshistorieZeigen(int32_t lfdNr, const QFont& schrift, QWidget* eltern)
{
    if (!HistorieVorhanden(lfdNr)) {
        QString text = QStringLiteral("Für die aktuelle Buchung ist keine Buchungshistorie vorhanden.");
        if (OffenerMandant().GoBDProtokollmodus == 0)
            text += QStringLiteral("\rAußerdem ist momentan die Protokollierung ausgeschaltet.");
        MsgBox(text, vbOKOnly);
        return;
    }
    // The dialog lives on the stack and exec blocks until it is closed, so its reference to the
    // recordset ends with this function.
    BuchungsHistorie h(eltern);
    h.Daten(lfdNr, schrift);
    h.exec();
}
