/*
 * Builds a modal dialog with one line for the number and a multi-line remark, and keeps the
 * outcome in a single flag. Daten fills the controls and sets the flag to cancelled; only a click
 * on OK clears it. Rückwert then reads texts and flag, so Daten has to run before each showing.
 */
#include "booking/fenster/EGFensterV17.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "booking/Stammdaten.h"

EGFensterV17::EGFensterV17(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EGFensterV17"));
    setWindowTitle(QStringLiteral("Umsatzsteuer-IdentNr"));
    setModal(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    C1Label1 = new QLabel(this);
    C1Label1->setObjectName(QStringLiteral("C1Label1"));
    C1Label1->setWordWrap(true);
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    Command1[1] = new QPushButton(QStringLiteral("OK"), this);
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));

    auto* raster = new QGridLayout(this);
    raster->addWidget(C1Label1, 0, 0, 1, 2);
    raster->addWidget(new QLabel(QStringLiteral("UStIdNr"), this), 1, 0);
    raster->addWidget(Text1, 1, 1);
    raster->addWidget(new QLabel(QStringLiteral("Bemerkung"), this), 2, 0, Qt::AlignTop);
    raster->addWidget(Text2, 2, 1);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch();
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    raster->addLayout(knöpfe, 3, 0, 1, 2);
    resize(520, 300);

    // The flag is cleared before done ends the modal loop, so the caller already finds the right
    // answer in Rückwert.
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        abgebrochen_ = false;
        hide();
        done(Accepted);
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] { reject(); });
}

// Escape and the window's close button reach QDialog through reject as well, so setting the flag
// here covers every way of cancelling.
void EGFensterV17::reject()
{
    abgebrochen_ = true;
    QDialog::reject();
}

void EGFensterV17::Daten(const QString& sText, const QString& sMemo, const QFont& mFnt, bool fModus)
{
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(mFnt);
    setFont(mFnt);
    // The limit follows the size of the Journal column and is set before the text, because
    // QLineEdit cuts a longer text to it.
    Text1->setMaxLength(Feldgröße(QStringLiteral("Journal"), QStringLiteral("UStIdNr"), 15));
    Text1->setText(sText);
    Text2->setPlainText(sMemo);
    Text1->setReadOnly(!fModus);
    Text2->setReadOnly(!fModus);
    // When viewing, OK is disabled, so the dialog can only end as cancelled.
    Command1[1]->setEnabled(fModus);
    C1Label1->setText((fModus ? QStringLiteral("Bitte geben Sie die UStIdNr des ausländischen Geschäftspartners an, "
                                               "einschließlich der Länderkennung.")
                              : QStringLiteral("Diese UStIdNr des ausländischen Geschäftspartners ist mit der aktuellen "
                                               "Buchung angegeben worden."))
                      + QStringLiteral("\nIn der Regel handelt es sich dabei um eine Erlösbuchung.\n"
                                       "Der Bemerkungstext kann mehrzeiligen Text aufnehmen."));
    setWindowTitle(QStringLiteral("Umsatzsteuer-IdentNr") + (fModus ? QStringLiteral(" eingeben") : QStringLiteral(" ansehen")));
    // Resets the result of an earlier showing, in case the same dialog object is used again.
    abgebrochen_ = true;
}

bool EGFensterV17::Rückwert(QString& sText, QString& sMemo) const
{
    // The texts are handed over even after a cancel, so the caller must check the return value
    // before using them.
    sText = Text1->text();
    sMemo = Text2->toPlainText();
    return abgebrochen_;
}
