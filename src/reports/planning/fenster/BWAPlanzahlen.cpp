#include "reports/planning/fenster/BWAPlanzahlen.h"

#include <QCloseEvent>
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
#include "reports/planning/BWAPlanwerte.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fenstertasten.h"
#include "ui/Gridbereiche.h"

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
        TDBGrid1Summe->Refresh();
    });
    // The window has Ctrl+Shift+L and Ctrl+Alt+L before its grid, also while a month is typed (the
    // month is taken first).
    TDBGrid1->KeyUp = [this](int& taste, int umschalt) {
        if (taste != 76 || !(umschalt & 2) || !(umschalt & 5))   // L with Ctrl and Shift or Alt
            return;
        taste = 0;
        PlanzahlenLöschen(!(umschalt & 1));
    };
    // The text and the sum stand in panes of their own beside the months, locked, moving with
    // the months' current row and scrolling with them.
    for (int i : {0, 2}) {
        auto* g = new TDBGrid(this);
        g->setObjectName(QStringLiteral("TDBGrid1Split(%1)").arg(i));
        g->HeadLines = 2;
        g->SetRecordSelectors(false);
        g->AlternatingRowStyle = TDBGrid1->AlternatingRowStyle;
        g->ExtendRightColumn = true;
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // A bar below the rows like the months' keeps the rows of the three panes level.
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        (i == 0 ? TDBGrid1Text : TDBGrid1Summe) = g;
    }
    TDBGrid1Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TDBGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GridbereicheKoppeln({TDBGrid1Text, TDBGrid1, TDBGrid1Summe});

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
    auto* bereich = new QHBoxLayout;
    bereich->setSpacing(0);
    bereich->addWidget(TDBGrid1Text, 2);
    bereich->addWidget(TDBGrid1, 4);
    bereich->addWidget(TDBGrid1Summe, 1);
    l->addLayout(bereich, 1);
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

    // Every pane holds all columns and shows its own: the text, the twelve months, the sum.
    const QString format = OffenerMandant().Zahlenformate[2];
    for (TDBGrid* g : {TDBGrid1Text, TDBGrid1, TDBGrid1Summe}) {
        const int lfd = g->AddColumn(QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 600);
        g->Columns(lfd).Visible = false;
        const int text = g->AddColumn(QStringLiteral("Text"), QStringLiteral("Text"), 3000);
        g->Columns(text).Locked = true;
        g->Columns(text).AllowFocus = false;
        g->Columns(text).Visible = g == TDBGrid1Text;
        for (int m = 1; m <= 12; ++m) {
            const int c = g->AddColumn(QStringLiteral("Monat%1").arg(m), QStringLiteral("Planzahl\r\n") + ZeitraumText(int16_t(m), true), 1150);
            TDBSpalte& s = g->Columns(c);
            s.Alignment = 1;
            s.NumberFormat = format;
            s.ConvertEmptyCell = 1;
            s.Visible = g == TDBGrid1;
        }
        const int summe = g->AddColumn(QStringLiteral("Summe"), QString(), 1500);
        TDBSpalte& s = g->Columns(summe);
        s.Locked = true;
        s.AllowFocus = false;
        s.Alignment = 1;
        s.NumberFormat = format;
        s.BackColor = QColor(255, 255, 0);
        s.Visible = g == TDBGrid1Summe;
        g->ArraySetzen(&zeilen_);
        g->SpaltenAnwenden();
    }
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

void BWAPlanzahlen::PlanzahlenLaden(bool anfang)
{
    QString meldung;
    BWAPlanzahlenLaden(zeilen_, jahr_, meldung);
    const long zeile = TDBGrid1->Row();
    const int spalte = TDBGrid1->Col();
    const QString jahr = QString::number(jahr_);
    // One caption over the three panes: the side panes show an empty bar of the same height.
    TDBGrid1Text->SetCaption(QStringLiteral(" "));
    TDBGrid1->SetCaption(QStringLiteral("Planzahlen für das Jahr: ") + jahr);
    TDBGrid1Summe->SetCaption(QStringLiteral(" "));
    for (TDBGrid* g : {TDBGrid1Text, TDBGrid1, TDBGrid1Summe}) {
        g->Columns(BWAPlanspalte::Summe).Caption = QStringLiteral("Jahressumme\r\n") + jahr;
        g->SpaltenAnwenden();
        g->ReBind();
    }
    // Another year starts on the first month of the first line; the same year read again keeps
    // the cursor (the columns applied anew have let it go).
    if (anfang) {
        TDBGrid1->ZumAnfang();
    } else if (zeile >= 0 && zeile < TDBGrid1->ZeilenAnzahl() && spalte >= 0) {
        TDBGrid1->SetRow(zeile);
        TDBGrid1->SetCol(spalte);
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

bool BWAPlanzahlen::BearbeitungÜbernehmen()
{
    return EingabeAbschließen(this) && TDBGrid1->EingabeAbschließen();
}

void BWAPlanzahlen::Command1_Click(int index)
{
    if (!BearbeitungÜbernehmen())
        return;
    if (index == 1) {
        PlanzahlenSpeichern();
        return;
    }
    if (!ÄnderungenFragen())
        return;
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

bool BWAPlanzahlen::ÄnderungenFragen()
{
    if (!geändert_)
        return true;
    const int antwort = MsgBox(QStringLiteral("Möchten Sie die Eingabeänderungen speichern?"), vbYesNoCancel | vbQuestion, Titel);
    if (antwort == vbCancel)
        return false;
    return antwort != vbYes || PlanzahlenSpeichern();
}

void BWAPlanzahlen::closeEvent(QCloseEvent* e)
{
    // Closed by its frame the window asks as "Schließen" does: figures typed (the cell still being
    // edited included) are saved or dropped by the user's answer, never dropped without a word; a
    // month the cell refuses keeps the window open with its message.
    if (!BearbeitungÜbernehmen() || !ÄnderungenFragen()) {
        e->ignore();
        return;
    }
    geändert_ = false;
    QDialog::closeEvent(e);
}

void BWAPlanzahlen::PlanzahlenLöschen(bool alleJahre)
{
    // The month being typed is taken first: refused, its message stands and nothing is deleted.
    if (!BearbeitungÜbernehmen())
        return;
    const QString was = alleJahre ? QStringLiteral("alle Jahre") : QStringLiteral("das aktuelle Jahr ") + QString::number(jahr_);
    if (MsgBox(QStringLiteral("Möchten Sie die Planzahlen für ") + was + QStringLiteral(" löschen?"), vbYesNo | vbQuestion, Titel) != vbYes)
        return;
    QString meldung;
    if (!BWAPlanzahlenLöschen(zeilen_, jahr_, alleJahre, meldung)) {
        MsgBox(QStringLiteral("Fehler beim Löschen der Planzahlen!\r\r") + meldung + QStringLiteral("\r\rEs wurde nichts gelöscht."),
               vbOKOnly | vbExclamation, Titel);
        return;
    }
    PlanzahlenLaden(false);
}

void BWAPlanzahlen::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close this window.
    if (HilfeOderAbbruchTaste(e, Hilfekontext))
        return;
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
