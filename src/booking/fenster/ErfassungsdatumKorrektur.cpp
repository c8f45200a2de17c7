/*
 * Asks by which rule the entry date is to be rebuilt from the receipt date and starts the rebuild
 * on OK. Three radio buttons choose the rule, and Option1_Click enables only the number fields
 * that belong to it. Vorgaben gathers the choice into one record, which Command1_Click passes on
 * together with a random source shared by all instances of the dialog.
 */
#include "booking/fenster/ErfassungsdatumKorrektur.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"

namespace {
// The function-local static is created on first use, so the source is ready whatever the order in
// which other static objects are set up.
Zufallsquelle& Quelle()
{
    static Zufallsquelle q;
    return q;
}
}  // namespace

// Returns the previous source, so a caller can install its own for a while and put the old one
// back afterwards.
Zufallsquelle ErfassungsdatumKorrektur::ZufallsquelleSetzen(Zufallsquelle quelle)
{
    return std::exchange(Quelle(), std::move(quelle));
}

ErfassungsdatumKorrektur::ErfassungsdatumKorrektur(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ErfassungsdatumKorrektur"));
    setWindowTitle(QStringLiteral("Erfassungsdatum wiederherstellen"));
    setModal(true);
    C1Label1 = new QLabel(this);
    C1Label1->setObjectName(QStringLiteral("C1Label1"));
    C1Label1->setWordWrap(true);
    C1Label1->setText(QStringLiteral("Wie soll das Erfassungsdatum wiederhergestellt werden?\n"
                                     "Basis für das Erfassungsdatum ist jeweils das vorhandene Belegdatum. "
                                     "Bitte wählen Sie aus den folgenden Optionen aus, wie das Erfassungsdatum belegt "
                                     "werden soll:"));
    const char* optionen[] = {"Plus", "Im Bereich", "Letzter Tag des Monats"};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(optionen[i]), this);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // A change of selection emits toggled twice, once for the button switched off and once for
        // the one switched on. Reacting only to the latter updates the fields once, after the new
        // choice is set.
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this](bool an) {
            if (an)
                Option1_Click();
        });
    }
    // Field 0 is the number of days to add, fields 1 and 2 are the first and last day of the
    // range, and field 3 is the following month.
    struct Feld {
        int von, bis, start;
        const char* präfix;
        const char* suffix;
    } felder[] = {{0, 99, 0, "", " Tage"}, {1, 31, 1, "", ". Tag"}, {1, 31, 10, "", ". Tag"}, {1, 9, 1, "", ". Folgemonats"}};
    for (int i = 0; i < 4; ++i) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QStringLiteral("PlusTage(%1)").arg(i));
        s->setRange(felder[i].von, felder[i].bis);
        s->setValue(felder[i].start);
        s->setSuffix(QString::fromUtf8(felder[i].suffix));
        s->setMinimumWidth(130);
        PlusTage[size_t(i)] = s;
    }
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    Command1[1] = new QPushButton(QStringLiteral("OK"), this);
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    for (int i = 0; i < 2; ++i)
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });

    auto* r = new QGridLayout(this);
    r->addWidget(C1Label1, 0, 0, 1, 7);
    r->addWidget(Option1[0], 1, 0);
    r->addWidget(PlusTage[0], 1, 1);
    r->addWidget(Option1[1], 2, 0);
    r->addWidget(new QLabel(QStringLiteral("vom:"), this), 2, 1, Qt::AlignRight);
    r->addWidget(PlusTage[1], 2, 2);
    r->addWidget(new QLabel(QStringLiteral("bis zum:"), this), 2, 3, Qt::AlignRight);
    r->addWidget(PlusTage[2], 2, 4);
    r->addWidget(new QLabel(QStringLiteral("des:"), this), 2, 5, Qt::AlignRight);
    r->addWidget(PlusTage[3], 2, 6);
    r->addWidget(Option1[2], 3, 0, 1, 3);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch();
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    r->addLayout(knöpfe, 4, 0, 1, 7);
    // The preselection must come after the number fields are created, because toggled leads to
    // Option1_Click, which accesses all four of them.
    Option1[1]->setChecked(true);
    Option1_Click();
}

void ErfassungsdatumKorrektur::showEvent(QShowEvent* e)
{
    // Each showing returns to the range rule, while the number fields keep their last values.
    QDialog::showEvent(e);
    Option1[1]->setChecked(true);
    Option1[1]->setFocus();
}

void ErfassungsdatumKorrektur::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, 0);
        return;
    }
    // Other keys go to the base class, which handles Escape and Enter for the dialog.
    QDialog::keyPressEvent(e);
}

void ErfassungsdatumKorrektur::Option1_Click()
{
    // Field 0 belongs to the first option and fields 1 to 3 to the second. With the last day of
    // the month chosen, all four are disabled.
    PlusTage[0]->setEnabled(Option1[0]->isChecked());
    for (int i = 1; i < 4; ++i)
        PlusTage[size_t(i)]->setEnabled(Option1[1]->isChecked());
}

Erfassungsvorgaben ErfassungsdatumKorrektur::Vorgaben() const
{
    // All four numbers are read, including those of disabled fields, so Regel decides which ones
    // count. An untouched dialog gives ImBereich with days 1 to 10 and Folgemonate 1.
    Erfassungsvorgaben v;
    v.Regel = Option1[0]->isChecked() ? Erfassungsregel::Plus
                                      : (Option1[2]->isChecked() ? Erfassungsregel::LetzterTag : Erfassungsregel::ImBereich);
    v.PlusTage = PlusTage[0]->value();
    v.VonTag = PlusTage[1]->value();
    v.BisTag = PlusTage[2]->value();
    v.Folgemonate = PlusTage[3]->value();
    return v;
}

void ErfassungsdatumKorrektur::Command1_Click(int index)
{
    // The rebuild runs and its result is reported before the dialog closes, and accept follows
    // whatever the result was. Any other index cancels without starting the rebuild.
    if (index == 1) {
        const Erfassungsergebnis e = ErfassungsdatumWiederherstellen(Vorgaben(), Quelle());
        MsgBox(ErfassungsdatumMeldung(e), vbOKOnly);
        accept();
        return;
    }
    reject();
}
