#include "reports/planning/fenster/BWAPlanzahlen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Kalender.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "reports/planning/BWAPlanwerte.h"
#include "ui/Fensterhilfen.h"

namespace {

const QString Titel = QStringLiteral("Planzahlen-Eingabe");

} // namespace

BWAPlanzahlen::BWAPlanzahlen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BWAPlanzahlen"));
    setWindowTitle(QStringLiteral("BWA-Planzahlen bearbeiten"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Ändern"), 32));

    TDBGrid1 = new TDBGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->AllowUpdate = true;
    TDBGrid1->HeadLines = 2;
    TDBGrid1->SetRecordSelectors(false);
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::DoubleClicked);
    connect(TDBGrid1, &TDBGrid::AfterColUpdate, this, [this](int) {
        geändert_ = true;
        if (zeilen_.Count(1) > 0)
            BWAPlanzeileSummieren(zeilen_, zeilen_.LowerBound(1) + int(TDBGrid1->Row()));
        TDBGrid1->Refresh();
    });

    Aktjahr = new QLabel(this);
    Aktjahr->setObjectName(QStringLiteral("Aktjahr"));
    Aktjahr->setStyleSheet(QStringLiteral("color: #0000FF; font-weight: bold;"));
    static const char* const knöpfe[4] = {"Schließen", "Speichern", "Jahr - 1", "Jahr + 1"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(knöpfe[i]), this);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[size_t(i)] = b;
    }
    auto* unten = new QHBoxLayout;
    unten->addWidget(Command1[2]);
    unten->addWidget(Aktjahr);
    unten->addWidget(Command1[3]);
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("C1Elastic1"));
    l->addWidget(TDBGrid1, 1);
    l->addLayout(unten);
}

BWAPlanzahlen::~BWAPlanzahlen()
{
    FensterPosition(this, true, false, 90, false, false);
}

void BWAPlanzahlen::Daten(const QFont& schrift, const ArrayObjekt& zeilen, int16_t jahr)
{
    jahr_ = jahr;
    zeilen_.ReDim(0, zeilen.Count(1) - 1, 0, BWAPlanspalte::Summe);
    std::vector<int16_t> typen(15, Arraytyp::Currency);
    typen[0] = Arraytyp::Long;
    typen[1] = Arraytyp::String;
    zeilen_.SetColumnTypes(typen);
    for (int r = 0; r < zeilen.Count(1); ++r)
        for (int c = 0; c <= BWAPlanspalte::Text; ++c)
            zeilen_.SetValue(r, c, zeilen.Value(zeilen.LowerBound(1) + r, zeilen.LowerBound(2) + c));

    const QString format = OffenerMandant().Zahlenformate[2];
    const int lfd = TDBGrid1->AddColumn(QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 600);
    TDBGrid1->Columns(lfd).Visible = false;
    const int text = TDBGrid1->AddColumn(QStringLiteral("Text"), QStringLiteral("Text"), 3000);
    TDBGrid1->Columns(text).Locked = true;
    TDBGrid1->Columns(text).AllowFocus = false;
    for (int m = 1; m <= 12; ++m) {
        const int c = TDBGrid1->AddColumn(QStringLiteral("Monat%1").arg(m),
                                          QStringLiteral("Planzahl\r\n") + ZeitraumText(int16_t(m), true), 1150);
        TDBSpalte& s = TDBGrid1->Columns(c);
        s.Alignment = 1;
        s.NumberFormat = format;
        s.ConvertEmptyCell = 1;
    }
    const int summe = TDBGrid1->AddColumn(QStringLiteral("Summe"), QString(), 1500);
    TDBSpalte& s = TDBGrid1->Columns(summe);
    s.Locked = true;
    s.AllowFocus = false;
    s.Alignment = 1;
    s.NumberFormat = format;
    s.BackColor = QColor(255, 255, 0);
    TDBGrid1->ArraySetzen(&zeilen_);
    TDBGrid1->SpaltenAnwenden();
    FormularEinrichten(this, schrift, 90);
}

void BWAPlanzahlen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (aktiviert_)
        return;
    aktiviert_ = true;
    PlanzahlenLaden();
}

void BWAPlanzahlen::PlanzahlenLaden()
{
    QString meldung;
    BWAPlanzahlenLaden(zeilen_, jahr_, meldung);
    const QString jahr = QString::number(jahr_);
    TDBGrid1->SetCaption(QStringLiteral("Planzahlen für das Jahr: ") + jahr);
    TDBGrid1->Columns(BWAPlanspalte::Summe).Caption = QStringLiteral("Jahressumme\r\n") + jahr;
    TDBGrid1->SpaltenAnwenden();
    TDBGrid1->ReBind();
    if (zeilen_.Count(1) > 0) {
        TDBGrid1->SetRow(0);
        TDBGrid1->SetCol(BWAPlanspalte::Monat(1));
    }
    Aktjahr->setText(jahr);
    geändert_ = false;
}

bool BWAPlanzahlen::PlanzahlenSpeichern()
{
    QString meldung;
    if (!BWAPlanzahlenSpeichern(zeilen_, jahr_, meldung)) {
        MsgBox(QStringLiteral("Fehler beim Speichern der Planzahlen!\r\r") + meldung + QStringLiteral("\r\rEs wurde nichts gespeichert."),
               vbOKOnly | vbExclamation, Titel);
        return false;
    }
    geändert_ = false;
    return true;
}

void BWAPlanzahlen::BearbeitungÜbernehmen()
{
    if (!TDBGrid1->EditActive())
        return;
    if (QWidget* e = TDBGrid1->indexWidget(TDBGrid1->currentIndex()))
        QMetaObject::invokeMethod(TDBGrid1, "commitData", Q_ARG(QWidget*, e));
    TDBGrid1->SetEditActive(false);
}

void BWAPlanzahlen::Command1_Click(int index)
{
    BearbeitungÜbernehmen();
    if (index == 1) {
        PlanzahlenSpeichern();
        return;
    }
    if (geändert_) {
        const int antwort = MsgBox(QStringLiteral("Möchten Sie die Eingabeänderungen speichern?"), vbYesNoCancel | vbQuestion, Titel);
        if (antwort == vbCancel)
            return;
        if (antwort == vbYes && !PlanzahlenSpeichern())
            return;
    }
    switch (index) {
    case 0:
        accept();
        break;
    case 2:
    case 3:
        jahr_ = int16_t(jahr_ + (index == 3 ? 1 : -1));
        PlanzahlenLaden();
        break;
    default:
        break;
    }
}

void BWAPlanzahlen::PlanzahlenLöschen(bool alleJahre)
{
    const QString was = alleJahre ? QStringLiteral("alle Jahre") : QStringLiteral("das aktuelle Jahr ") + QString::number(jahr_);
    if (MsgBox(QStringLiteral("Möchten Sie die Planzahlen für ") + was + QStringLiteral(" löschen?"), vbYesNo | vbQuestion, Titel) != vbYes)
        return;
    QString meldung;
    if (!BWAPlanzahlenLöschen(zeilen_, jahr_, alleJahre, meldung)) {
        MsgBox(QStringLiteral("Fehler beim Löschen der Planzahlen!\r\r") + meldung + QStringLiteral("\r\rEs wurde nichts gelöscht."),
               vbOKOnly | vbExclamation, Titel);
        return;
    }
    PlanzahlenLaden();
}

void BWAPlanzahlen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        e->accept();
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, Hilfekontext);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Esc does not close this window.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void BWAPlanzahlen::keyReleaseEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    if (e->key() == Qt::Key_L && (m & Qt::ControlModifier)) {
        if (m & Qt::ShiftModifier) {
            e->accept();
            PlanzahlenLöschen(false);
            return;
        }
        if (m & Qt::AltModifier) {
            e->accept();
            PlanzahlenLöschen(true);
            return;
        }
    }
    QDialog::keyReleaseEvent(e);
}
