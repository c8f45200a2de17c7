#include "platform/controls/Gruppen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Optionsgruppe::Optionsgruppe(QWidget* parent, Qt::Orientation richtung) : QGroupBox(parent)
{
    if (richtung == Qt::Horizontal)
        new QHBoxLayout(this);
    else
        new QVBoxLayout(this);
    connect(&gruppe_, &QButtonGroup::idClicked, this, [this](int id) { emit Click(id); });
}

QRadioButton* Optionsgruppe::OptionAnfügen(const QString& text)
{
    return OptionAnfügen(text, QString());
}

QRadioButton* Optionsgruppe::OptionAnfügen(const QString& text, const QString& code)
{
    auto* knopf = new QRadioButton(text, this);
    const int index = Anzahl();
    codes_.append(code);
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

QString Optionsgruppe::Code(int index) const
{
    return index >= 0 && index < codes_.size() ? codes_.at(index) : QString();
}

void Optionsgruppe::CodeÄndern(int index, const QString& code)
{
    if (index >= 0 && index < codes_.size())
        codes_[index] = code;
}

bool Optionsgruppe::CodeSetzen(const QString& code)
{
    const int index = code.isEmpty() ? -1 : int(codes_.indexOf(code));
    if (index < 0)
        return false;
    SetValue(index);
    return true;
}
