#include "reports/planning/fenster/Budgetwerte.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "posting/Monatswerte.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Feldannahme.h"
#include "ui/Fensterhilfen.h"

namespace {

// The number a field's text stands for; none for an empty text or one that is no number.
std::optional<double> Feldzahl(const TDBNumber& f)
{
    return TDBNumber::TextLesen(f.text(), f.DecimalPoint, f.Separator);
}

}  // namespace

Budgetwerte::Budgetwerte(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Budgetwerte"));
    setWindowTitle(QStringLiteral("Budgetwerte bearbeiten"));
    C1Elastic2 = new QGroupBox(this);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    auto* raster = new QGridLayout(C1Elastic2);
    for (int i = 0; i < 13; ++i) {
        auto* f = new TDBNumber(C1Elastic2);
        f->setObjectName(QStringLiteral("TDBNumber1(%1)").arg(i));
        f->MinValue = 0;
        f->MaxValue = 99999999;
        ZahlenfeldEinstellen(*f, 5, Optionen().AufAbPfeileVerwenden, QString(), false);
        f->setMinimumWidth(130);
        Beschriftung[size_t(i)] = new QLabel(C1Elastic2);
        Beschriftung[size_t(i)]->setBuddy(f);
        TDBNumber1[size_t(i)] = f;
        if (i > 0)
            connect(f, &QLineEdit::textChanged, this, [this] { MonatGeändert(); });
    }
    // Months 1 to 6 down the left column, the total and months 7 to 12 down the right one.
    raster->addWidget(Beschriftung[0], 0, 2);
    raster->addWidget(TDBNumber1[0], 0, 3);
    for (int m = 1; m <= 12; ++m) {
        const int zeile = m <= 6 ? m : m - 6;
        const int spalte = m <= 6 ? 0 : 2;
        raster->addWidget(Beschriftung[size_t(m)], zeile, spalte);
        raster->addWidget(TDBNumber1[size_t(m)], zeile, spalte + 1);
    }
    raster->setColumnMinimumWidth(2, 40);
    for (int i = 0; i < 13; ++i)
        setTabOrder(i == 0 ? TDBNumber1[12] : TDBNumber1[size_t(i - 1)], TDBNumber1[size_t(i)]);

    static const char* const knöpfe[2][2] = {{"Abbruch", "Arbeitsfenster schließen ohne speichern"},
                                             {"Speichern", "Budgetwerte speichern"}};
    for (int i = 0; i < 2; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i][0]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(knöpfe[i][1]));
        Command1[size_t(i)]->setAutoDefault(false);
    }
    connect(Command1[0], &QPushButton::clicked, this, [this] { hide(); });
    // "Speichern" first ends the input and checks every month: a value a field refuses (below 0,
    // beyond 99 999 999, no number) keeps the dialog open with the field's message.
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        if (!EingabeAbschließen(this))
            return;
        if (!FelderAnnehmbar({TDBNumber1[0], TDBNumber1[1], TDBNumber1[2], TDBNumber1[3], TDBNumber1[4], TDBNumber1[5], TDBNumber1[6],
                              TDBNumber1[7], TDBNumber1[8], TDBNumber1[9], TDBNumber1[10], TDBNumber1[11], TDBNumber1[12]}))
            return;
        abgebrochen_ = false;
        hide();
    });
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("C1Elastic1"));
    l->addWidget(C1Elastic2);
    l->addLayout(unten);
}

Budgetwerte::~Budgetwerte()
{
    FensterPosition(this, true, false, 50, false, false);
}

void Budgetwerte::Daten(const QFont& schrift, const QString& konto, const QString& suchname, Currency aktwert,
                        int16_t jahr)
{
    abgebrochen_ = true;
    C1Elastic2->setTitle(konto + u' ' + suchname);
    MonatswerteLaden(konto, jahr, true);
    Beschriftung[0]->setText(QStringLiteral("Gesamtbudget für ") + QString::number(jahr));
    TDBNumber1[0]->SetValue(Variant(aktwert));
    // A field's message names it by its label.
    TDBNumber1[0]->Tag = Beschriftung[0]->text();
    for (int m = 1; m <= 12; ++m) {
        Beschriftung[size_t(m)]->setText(ZeitraumText(int16_t(m), true));
        TDBNumber1[size_t(m)]->Tag = Beschriftung[size_t(m)]->text();
        TDBNumber1[size_t(m)]->SetValue(Variant(Monatswerte[size_t(m)][2]));
    }
    FormularEinrichten(this, schrift, 50);
}

void Budgetwerte::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    aktiviert_ = true;
}

void Budgetwerte::MonatGeändert()
{
    // While the dialog loads the total shows the caller's value, even when the months differ.
    if (!aktiviert_)
        return;
    // A month as it is being typed counts with what it reads as; one that is no number counts 0.
    Currency summe;
    for (int m = 1; m <= 12; ++m)
        if (const auto z = Feldzahl(*TDBNumber1[size_t(m)]))
            summe += Currency::fromDouble(*z);
    TDBNumber1[0]->SetValue(Variant(summe));
}

bool Budgetwerte::Rückwerte(std::array<Currency, 13>& werte) const
{
    // What each field shows: after "Speichern" every field takes its text.
    for (int i = 0; i < 13; ++i)
        if (const auto z = Feldzahl(*TDBNumber1[size_t(i)]))
            werte[size_t(i)] = Currency::fromDouble(*z);
    return abgebrochen_;
}

void Budgetwerte::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        e->accept();
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, 0);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        TabSenden();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        hide();
        return;
    }
    QDialog::keyPressEvent(e);
}
