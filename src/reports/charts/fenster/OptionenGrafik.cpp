/*
 * Builds and runs the modal dialog for the chart defaults. Values enter the controls through
 * Vorgeben and leave them through Übernehmen; in between the colours live in farben_, the numbers
 * and the gradient switch in their controls. How the dialog ended is kept as text in the property
 * "Tag", which Command1_Click sets before it closes the dialog and Bestätigt reads afterwards. The
 * colour chooser is one static function shared by all instances.
 */
#include "reports/charts/fenster/OptionenGrafik.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "platform/controls/Eingabefelder.h"
#include "reports/charts/fenster/Diagrammzeichnung.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Feldannahme.h"

namespace {
// Created on first use and shared by all dialogs; while it is empty, Farbe_Click opens the
// ordinary colour dialog.
OptionenGrafik::Farbwahl& FarbwahlZiel()
{
    static OptionenGrafik::Farbwahl ziel;
    return ziel;
}

QFont Tahoma(int größe)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(größe);
    return f;
}
}  // namespace

// Hands back the chooser installed before, so that a caller can restore it later; an empty
// function brings the ordinary colour dialog back.
OptionenGrafik::Farbwahl OptionenGrafik::FarbwahlSetzen(Farbwahl wahl)
{
    return std::exchange(FarbwahlZiel(), std::move(wahl));
}

OptionenGrafik::OptionenGrafik(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionenGrafik"));
    setWindowTitle(QStringLiteral("Optionen Grafikanzeige"));
    // Without the close button the user leaves through the buttons or Esc, which both run through
    // Command1_Click and so set the tag.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    setProperty("Tag", QStringLiteral("False"));
    auto* haupt = new QVBoxLayout(this);
    ElasticOne2 = new QLabel(this);
    ElasticOne2->setObjectName(QStringLiteral("ElasticOne2"));
    ElasticOne2->setWordWrap(true);
    ElasticOne2->setFrameShape(QFrame::StyledPanel);
    ElasticOne2->setMargin(8);
    ElasticOne2->setText(QStringLiteral("Hiermit können Sie einige Vorgabewerte für die Grafikanzeige einstellen, ")
                         + QStringLiteral("die für alle Grafiken benutzt werden sollen. Wählen Sie eine Hintergrundfarbe ")
                         + QStringLiteral("und Gradzahlen für den Blickwinkel und die Rotation aus. Wenn der Farbverlauf eingeschaltet wird,")
                         + QStringLiteral("sollte auch die Verlaufsfarbe gewählt werden, bis zu der der Verlauf gemacht werden soll."));
    haupt->addWidget(ElasticOne2);

    auto* raster = new QGridLayout;
    // Each logical row takes two grid rows, the label above its control: zeile 1 puts the label in
    // grid row 2 and the control in row 3. Check1 has no label and is therefore placed directly in
    // row 3.
    auto feld = [&](int zeile, int spalte, const QString& beschriftung, QWidget* w) {
        auto* l = new QLabel(beschriftung, this);
        l->setBuddy(w);
        raster->addWidget(l, zeile * 2, spalte);
        raster->addWidget(w, zeile * 2 + 1, spalte);
    };
    const char* farbnamen[] = {"Hintergrundfarbe", "Verlaufsfarbe"};
    for (int i = 0; i < 2; ++i) {
        Farbe[size_t(i)] = new QPushButton(this);
        Farbe[size_t(i)]->setObjectName(QStringLiteral("Farbe(%1)").arg(i));
        Farbe[size_t(i)]->setMinimumSize(120, 26);
        Farbe[size_t(i)]->setToolTip(QString::fromUtf8(farbnamen[i]));
        connect(Farbe[size_t(i)], &QPushButton::clicked, this, [this, i] { Farbe_Click(i); });
        // farben_ already holds its initial values here, so the buttons show a colour even before
        // Vorgeben is called.
        farbeZeigen(i, farben_[size_t(i)]);
    }
    const char* formate[] = {"##", "###", "#####"};
    // Upper limits by index: viewing angle, rotation, number of series. Formats and limits must
    // keep the order of TDBNumber1.
    const double maxima[] = {90, 360, 99999};
    for (int i = 0; i < 3; ++i) {
        TDBNumber1[size_t(i)] = new TDBNumber(this);
        TDBNumber1[size_t(i)]->setObjectName(QStringLiteral("TDBNumber1(%1)").arg(i));
        TDBNumber1[size_t(i)]->DisplayFormat = TDBNumber1[size_t(i)]->EditFormat = QString::fromLatin1(formate[i]);
        TDBNumber1[size_t(i)]->MinValue = 0;
        TDBNumber1[size_t(i)]->MaxValue = maxima[i];
    }
    TDBNumber1[2]->setToolTip(QStringLiteral("Maximalzahl an Wertreihen"));
    Check1 = new QCheckBox(QStringLiteral("Farbverlauf benutzen"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setFont(Tahoma(9));
    feld(0, 0, QStringLiteral("Hintergrundfarbe"), Farbe[0]);
    feld(0, 1, QStringLiteral("Blickwinkel 0-90 Grad"), TDBNumber1[0]);
    feld(0, 2, QStringLiteral("Rotation 0-360 Grad"), TDBNumber1[1]);
    feld(1, 0, QStringLiteral("Verlaufsfarbe"), Farbe[1]);
    raster->addWidget(Check1, 3, 1);
    feld(1, 2, QStringLiteral("Maximalzahl an Wertreihen"), TDBNumber1[2]);
    haupt->addLayout(raster);

    auto* knöpfe = new QHBoxLayout;
    const char* texte[] = {"Abbruch", "OK", "auf Grundwerte zurücksetzen"};
    for (int i = 0; i < 3; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(texte[i]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Command1[size_t(i)]->setFont(Tahoma(10));
        // Push buttons in a QDialog are auto-default unless told otherwise; switched off, Enter
        // does not press one of these three.
        Command1[size_t(i)]->setAutoDefault(false);
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    knöpfe->addWidget(Command1[2]);
    knöpfe->addStretch(1);
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    haupt->addLayout(knöpfe);
    resize(620, 330);
}

// The one place that changes a colour: farben_, which Übernehmen reads, and the look of the button
// stay in step only if changes go through here.
void OptionenGrafik::farbeZeigen(int index, int32_t farbe)
{
    farben_[size_t(index)] = farbe;
    const QColor c = RgbFarbe(farbe);
    Farbe[size_t(index)]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(c.name()));
    Farbe[size_t(index)]->setProperty("BackColor", farbe);
}

// Fills the controls only and leaves the tag alone, so the reset button can use it too without
// confirming anything.
void OptionenGrafik::Vorgeben(const Grafikvorgaben& v)
{
    farbeZeigen(0, v.Hintergrundfarbe);
    farbeZeigen(1, v.Verlaufsfarbe);
    TDBNumber1[0]->SetValue(Variant(double(v.Blickwinkel)));
    TDBNumber1[1]->SetValue(Variant(double(v.Rotationswinkel)));
    Check1->setChecked(v.Farbverlauf);
    TDBNumber1[2]->SetValue(Variant(v.MaxWertreihen));
}

// Starts from a copy of bisher, so whatever has no control here is passed on unchanged. The call
// in the loop is the number field's own Übernehmen, not a recursion, and has to come before the
// values are read.
Grafikvorgaben OptionenGrafik::Übernehmen(const Grafikvorgaben& bisher) const
{
    Grafikvorgaben v = bisher;
    v.Hintergrundfarbe = farben_[0];
    v.Verlaufsfarbe = farben_[1];
    for (TDBNumber* n : TDBNumber1)
        n->Übernehmen();
    // An emptied field is not taken as 0: with 30 in bisher and nothing typed, the angle stays 30.
    if (!TDBNumber1[0]->Value().isNullOrEmpty())
        v.Blickwinkel = float(TDBNumber1[0]->Value().toDouble());
    if (!TDBNumber1[1]->Value().isNullOrEmpty())
        v.Rotationswinkel = float(TDBNumber1[1]->Value().toDouble());
    v.Farbverlauf = Check1->isChecked();
    if (!TDBNumber1[2]->Value().isNullOrEmpty())
        v.MaxWertreihen = TDBNumber1[2]->Value().toLong();
    return v;
}

// Reads the tag and not the dialog result. The tag starts as "False", and Vorgeben does not set it
// back.
bool OptionenGrafik::Bestätigt() const
{
    return property("Tag").toString() == QStringLiteral("True");
}

void OptionenGrafik::Farbe_Click(int index)
{
    // Stays empty when the choice is cancelled; the old colour is then kept.
    std::optional<int32_t> neu;
    if (FarbwahlZiel()) {
        neu = FarbwahlZiel()(farben_[size_t(index)], this);
    } else {
        comdlg::ColorViewDLG dlg;
        dlg.setOwner(this);
        dlg.setExView(true);
        dlg.setColor(farben_[size_t(index)]);
        if (dlg.Show())
            neu = dlg.Color();
    }
    if (neu)
        farbeZeigen(index, *neu);
    Farbe[size_t(index)]->setFocus();
}

void OptionenGrafik::Command1_Click(int index)
{
    switch (index) {
    case 0:
        setProperty("Tag", QStringLiteral("False"));
        hide();
        reject();
        break;
    // The fields are checked only after EingabeAbschließen has succeeded. On a refusal the tag
    // keeps its value and the dialog stays open.
    case 1:
        // A number the field refuses keeps the dialog open with its message.
        if (!EingabeAbschließen(this) || !FelderAnnehmbar({TDBNumber1[0], TDBNumber1[1], TDBNumber1[2]}))
            return;
        setProperty("Tag", QStringLiteral("True"));
        hide();
        accept();
        break;
    // Puts the default-constructed values into the controls; they count only once "OK" is pressed.
    case 2:
        Vorgeben(Grafikvorgaben{});
        break;
    default:
        break;
    }
}

void OptionenGrafik::keyPressEvent(QKeyEvent* e)
{
    // Handled here because QDialog would reject on Esc by itself, without setting the tag.
    if (e->key() == Qt::Key_Escape) {
        Command1_Click(0);
        return;
    }
    QDialog::keyPressEvent(e);
}
