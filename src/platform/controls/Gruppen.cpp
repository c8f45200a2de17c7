#include "platform/controls/Gruppen.h"

#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// The arrow keys on an option choose the previous or next option of its set (after the last the
// first), as a click on it does, and move the focus with the choice.
class Pfeiltasten : public QObject {
public:
    Pfeiltasten(QButtonGroup& gruppe, QObject* eltern) : QObject(eltern), gruppe_(gruppe) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The set's stop in the focus order is its chosen option: the focus that comes by the
        // keyboard to another option goes on to the chosen one (the one that had the focus last
        // may no longer be chosen when the program set the choice).
        if (e->type() == QEvent::FocusIn && !wählt()) {
            const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
            auto* knopf = qobject_cast<QAbstractButton*>(o);
            QAbstractButton* gewählt = gruppe_.checkedButton();
            if ((grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason) && knopf && !knopf->isChecked() && gewählt
                && gewählt != knopf && gewählt->isEnabled() && gewählt->isVisible()) {
                gewählt->setFocus(grund);
                return true;
            }
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const int taste = k->key();
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
            || (taste != Qt::Key_Left && taste != Qt::Key_Right && taste != Qt::Key_Up && taste != Qt::Key_Down))
            return false;
        const int index = gruppe_.id(qobject_cast<QAbstractButton*>(o));
        const int n = int(gruppe_.buttons().size());
        if (index < 0 || n == 0)
            return false;
        const int schritt = taste == Qt::Key_Left || taste == Qt::Key_Up ? -1 : 1;
        for (int i = 1; i < n; ++i) {
            QAbstractButton* ziel = gruppe_.button(((index + schritt * i) % n + n) % n);
            if (ziel && ziel->isEnabled() && !ziel->isHidden()) {
                wählt() = true;
                ziel->setFocus(schritt < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                wählt() = false;
                ziel->click();
                return true;
            }
        }
        return true;
    }

private:
    // An arrow key is moving the focus to the option it chooses.
    static bool& wählt()
    {
        static bool läuft = false;
        return läuft;
    }
    QButtonGroup& gruppe_;
};

}  // namespace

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
    knopf->installEventFilter(new Pfeiltasten(gruppe_, knopf));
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
