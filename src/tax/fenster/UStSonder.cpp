/*
 * Works out a year's new special prepayment from the prior year's figures and lets the user
 * correct them before they are stored. The first showing turns Tag into the year, fetches the
 * values and fills five amount fields; from then on a change in field 0 or 3 recalculates what
 * depends on it. The flag rechnet_ keeps values set by code from starting a calculation of their
 * own. Closing writes the outcome into Tag and its property, and only confirming stores the
 * figures.
 */
#include "tax/fenster/UStSonder.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "tax/Sondervorauszahlung.h"
#include "ui/Rechner.h"

UStSonder::UStSonder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UStSonder"));
    setWindowTitle(QStringLiteral("USt-Sondervorauszahlung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* raster = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        Beschriftung[size_t(i)] = new QLabel(this);
        auto* f = new QDoubleSpinBox(this);
        f->setObjectName(QStringLiteral("TDBNumber1(%1)").arg(i));
        f->setRange(-999999999999.0, 999999999999.0);
        f->setDecimals(2);
        f->setGroupSeparatorShown(true);
        f->setButtonSymbols(QAbstractSpinBox::NoButtons);
        f->setAlignment(Qt::AlignRight);
        f->setMinimumWidth(150);
        f->setLocale(QLocale(QLocale::German, QLocale::Germany));
        // Fields 1, 2 and 4 hold fetched or calculated values, so they are read-only and Tab skips
        // them; the user types in 0 and 3.
        const bool ergebnis = i == 1 || i == 2 || i == 4;
        f->setReadOnly(ergebnis);
        if (ergebnis) {
            f->setFocusPolicy(Qt::NoFocus);
            f->setStyleSheet(QStringLiteral("QDoubleSpinBox { background: rgb(224, 224, 224); }"));
        }
        TDBNumber1[size_t(i)] = f;
        Beschriftung[size_t(i)]->setBuddy(f);
        raster->addWidget(Beschriftung[size_t(i)], i, 0);
        raster->addWidget(f, i, 1);
    }
    // Field 0 feeds the sum in field 3, so both 3 and 4 are recalculated (mode 1). A sum typed
    // into field 3 must stand, so only field 4 follows it (mode 0).
    connect(TDBNumber1[0], &QDoubleSpinBox::valueChanged, this, [this] { SummenBerechnen(1); });
    connect(TDBNumber1[3], &QDoubleSpinBox::valueChanged, this, [this] { SummenBerechnen(0); });
    Commask1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    Commask1[0]->setObjectName(QStringLiteral("Commask1(0)"));
    Commask1[1] = new QPushButton(QStringLiteral("OK"), this);
    Commask1[1]->setObjectName(QStringLiteral("Commask1(1)"));
    for (QPushButton* b : Commask1)
        b->setAutoDefault(false);
    connect(Commask1[0], &QPushButton::clicked, this, &UStSonder::reject);
    connect(Commask1[1], &QPushButton::clicked, this, &UStSonder::accept);
    auto* l = new QVBoxLayout(this);
    l->addLayout(raster);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Commask1[1]);
    unten->addWidget(Commask1[0]);
    l->addLayout(unten);
}

Currency UStSonder::Wert(const QDoubleSpinBox* feld)
{
    // QString::number writes a point whatever the locale, as parseDot needs it: a field showing
    // 1.234,50 yields "1234.50" here. A text that cannot be parsed counts as zero.
    return Currency::parseDot(QString::number(feld->value(), 'f', 2)).value_or(Currency());
}

void UStSonder::Setzen(QDoubleSpinBox* feld, Currency betrag)
{
    feld->setValue(betrag.toDouble());
}

void UStSonder::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Filling waits for the first showing because the caller sets Tag after construction; a later
    // showing keeps the figures as they are.
    if (!gefüllt_) {
        gefüllt_ = true;
        Füllen();
    }
}

void UStSonder::Füllen()
{
    bool ok = false;
    // "2024" gives the year 2024 and the prior year 2023; a Tag that is no number gives the year
    // 0.
    mSonderJahr = int16_t(qRound(Tag.trimmed().toDouble(&ok)));
    if (!ok)
        mSonderJahr = 0;
    mVorjahr = int16_t(mSonderJahr - 1);
    const QString p = QString::number(mVorjahr);
    const QString texte[5] = {QStringLiteral("Sondervorauszahlung in ") + p, QStringLiteral("plus Summe der vorangemeldeten Beträge in ") + p,
                              QStringLiteral("abzüglich Sondervorauszahlung (KZ 39/Zeile 57) in ") + p,
                              QStringLiteral("Summe aller Vorauszahlungen"),
                              QStringLiteral("davon 1/11 = neue Sondervorauszahlung in ") + QString::number(mSonderJahr)};
    for (int i = 0; i < 5; ++i) {
        Beschriftung[size_t(i)]->setText(texte[i]);
        TDBNumber1[size_t(i)]->setToolTip(texte[i]);
    }
    const QString eg = EinstellungLesen(QStringLiteral("EGAutomatik"), Variant(QStringLiteral("0")));
    const bool egAutomatik = eg == QStringLiteral("1") || eg.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
                             || eg.compare(QStringLiteral("Wahr"), Qt::CaseInsensitive) == 0 || eg == QStringLiteral("-1");
    const Sondervorauszahlungswerte w = SondervorauszahlungErmitteln(mSonderJahr, egAutomatik);
    // Each value set below would otherwise start a calculation on half-filled fields. Without a
    // stored prior-year payment, field 0 keeps its zero.
    rechnet_ = true;
    vorjahreszahlung_ = w.Vorjahreszahlung;
    if (w.Vorjahreszahlung)
        Setzen(TDBNumber1[0], *w.Vorjahreszahlung);
    Setzen(TDBNumber1[2], w.Abgezogen);
    Setzen(TDBNumber1[1], w.Vorauszahlungen);
    rechnet_ = false;
    setWindowTitle(QStringLiteral("USt-Sondervorauszahlung für: ") + QString::number(mSonderJahr));
    // The changes made while filling were ignored, so the sums are calculated once here.
    SummenBerechnen(1);
    adjustSize();
    TDBNumber1[0]->setFocus();
    TDBNumber1[0]->selectAll();
}

void UStSonder::SummenBerechnen(int modus)
{
    if (rechnet_)
        return;
    // Setting field 3 raises valueChanged, which calls this method again with mode 0; the flag
    // stops that inner call.
    rechnet_ = true;
    if (modus == 1)
        Setzen(TDBNumber1[3], VorauszahlungenSumme(Wert(TDBNumber1[0]), Wert(TDBNumber1[1]), Wert(TDBNumber1[2])));
    // The new special prepayment is what is filed: one eleventh cut to whole euros.
    Setzen(TDBNumber1[4], NeueSondervorauszahlung(Wert(TDBNumber1[3])));
    rechnet_ = false;
}

void UStSonder::accept()
{
    Tag.clear();
    setProperty("Tag", Tag);
    SondervorauszahlungSpeichern(mSonderJahr, Wert(TDBNumber1[0]), Wert(TDBNumber1[3]), Wert(TDBNumber1[4]));
    QDialog::accept();
}

void UStSonder::reject()
{
    // Escape ends here as well as the Abbruch button, so both leave "-1" behind.
    Tag = QStringLiteral("-1");
    setProperty("Tag", Tag);
    QDialog::reject();
}

void UStSonder::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        QWidget* feld = focusWidget();
        RechnerAufrufen(feld ? feld : TDBNumber1[0], true, this);
        e->accept();
        return;
    }
    // Return moves on to the next control, as Tab does, and is not passed on to QDialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
