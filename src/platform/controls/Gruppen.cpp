#include "platform/controls/Gruppen.h"

#include <QVBoxLayout>

Optionsgruppe::Optionsgruppe(QWidget* parent) : QGroupBox(parent)
{
    new QVBoxLayout(this);
    connect(&gruppe_, &QButtonGroup::idClicked, this, [this](int id) { emit Click(id); });
}

QRadioButton* Optionsgruppe::OptionAnfügen(const QString& text)
{
    auto* knopf = new QRadioButton(text, this);
    const int index = Anzahl();
    knopf->setObjectName(objectName() + QString::number(index));
    gruppe_.addButton(knopf, index);
    layout()->addWidget(knopf);
    return knopf;
}

void Optionsgruppe::SetValue(int index)
{
    if (QAbstractButton* k = gruppe_.button(index)) {
        k->setChecked(true);
        return;
    }
    if (QAbstractButton* k = gruppe_.checkedButton()) {
        gruppe_.setExclusive(false);
        k->setChecked(false);
        gruppe_.setExclusive(true);
    }
}
