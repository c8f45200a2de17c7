/*
 * Builds the dialog for the PDF export settings in the constructor and fills it from
 * PdfOptionenLesen once its controls exist. From then on the controls hold the edited state, and
 * nothing goes back to the store before Knopf gathers them into a fresh PdfOptionen. The three
 * buttons all lead to Knopf, so the index into Command1 is also the command: 0 cancels, 1
 * confirms, 2 resets.
 */
#include "reports/fenster/OptionenPDF.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/fenster/Fensterposition.h"
#include "reports/PdfOptionen.h"
#include "reports/fenster/Fensterhilfe.h"

OptionenPDF::OptionenPDF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionenPDF"));
    setWindowTitle(QStringLiteral("Optionen PDF-Ausgabe"));
    ElasticOne2 = new QLabel(QStringLiteral("Hiermit können Sie einige PDF-Optionen einstellen, "
                                            "die für einen Dateiexport in das PDF-Format benutzt werden sollen. Wählen Sie unter diversen "
                                            "Formaten für das PDF-Format, inklusive einiger PDF/A-Formate für eine Archivierung "
                                            "und die JPEG-Qualität für evtl. vorhandene JPEG-Grafiken (100 entspricht der höchsten Qualität). "
                                            "Die Angaben für Author, Titel und Thema werden als Eigenschaften in die PDF-Datei geschrieben."),
                             this);
    ElasticOne2->setObjectName(QStringLiteral("ElasticOne2"));
    ElasticOne2->setWordWrap(true);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems(PdfVersionsliste());
    const char* beschriftung[3] = {"Verfasser", "Titel", "Thema"};
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("PDF-Version"), Combo1);
    for (int i = 0; i < 3; ++i) {
        PDFEinstellung[size_t(i)] = new QLineEdit(this);
        PDFEinstellung[size_t(i)]->setObjectName(QStringLiteral("PDFEinstellung(%1)").arg(i));
        form->addRow(QString::fromUtf8(beschriftung[i]), PDFEinstellung[size_t(i)]);
    }
    TDBNumber1 = new QSpinBox(this);
    TDBNumber1->setObjectName(QStringLiteral("TDBNumber1"));
    // The range has to stand before the stored value is set below: a QSpinBox clamps to its range,
    // and its default maximum of 99 would turn a stored 100 into 99.
    TDBNumber1->setRange(0, 100);
    form->addRow(QStringLiteral("JPEG-Qualität 0 bis 100"), TDBNumber1);
    const char* knöpfe[3] = {"Abbruch", "OK", "auf Grundwerte zurücksetzen"};
    auto* zeile = new QHBoxLayout;
    // Qt's default tab order follows the order of creation, so 2, 1, 0 makes the focus run from
    // left to right as the row is laid out below. The lambda copies `i`, which keeps each button's
    // own index.
    for (int i : {2, 1, 0}) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Knopf(i); });
    }
    zeile->addWidget(Command1[2]);
    zeile->addStretch();
    zeile->addWidget(Command1[1]);
    zeile->addWidget(Command1[0]);
    Command1[1]->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(ElasticOne2);
    l->addLayout(form);
    l->addLayout(zeile);

    const PdfOptionen o = PdfOptionenLesen();
    Combo1->setCurrentIndex(o.Version);
    PDFEinstellung[0]->setText(o.Autor);
    PDFEinstellung[1]->setText(o.Titel);
    PDFEinstellung[2]->setText(o.Thema);
    TDBNumber1->setValue(o.Jpeg);
    resize(620, 330);
    HilfetasteEinrichten(this, Hilfekontext::OptionenPDF);
    // Unless a stored position applies: 70 % of the main window's width, 70/150 of its height.
    FensterPosition(this, false, true, 70, false, true);
}

void OptionenPDF::PDFOptAufruf(const QFont& schrift)
{
    setFont(schrift);
}

void OptionenPDF::Knopf(int i)
{
    if (i == 1) {
        PdfOptionen o;
        // A combo box without a selection reports -1; it is stored as 7, the same entry that the
        // reset button chooses.
        o.Version = Combo1->currentIndex() < 0 ? 7 : Combo1->currentIndex();
        o.Autor = PDFEinstellung[0]->text();
        o.Titel = PDFEinstellung[1]->text();
        o.Thema = PDFEinstellung[2]->text();
        o.Jpeg = TDBNumber1->value();
        PdfOptionenSchreiben(o);
        accept();
    } else if (i == 0) {
        reject();
    } else {
        // The reset changes the controls and leaves the dialog open. The stored settings keep
        // their values until OK is pressed, so a reset followed by "Abbruch" has no effect.
        TDBNumber1->setValue(75);
        Combo1->setCurrentIndex(7);
        for (QLineEdit* e : PDFEinstellung)
            e->clear();
    }
}
