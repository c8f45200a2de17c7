/*
 * Binds the controls of a form to the current row of a DAO recordset. A control takes part when it
 * carries a field name; UpdateControls fills these controls from the row and clears their change
 * flags, and Auslesen collects their values again, converted to the field types. User input raises
 * the flags, so GeänderteFelder and Auslesen can tell edited fields from loaded ones.
 * Steuerelemente searches the form anew on each call and also hooks up the change tracking of
 * check boxes and option groups, which therefore starts with the first such call.
 */
#include "ui/Datensteuerung.h"

#include <QCheckBox>
#include <QWidget>

#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"

namespace {

// Dynamic property that holds the change flag of controls without a DataChanged member of their
// own, such as check boxes and option groups.
const char* const geändertEigenschaft = "DataChanged";
const char* const beobachtetEigenschaft = "DatensteuerungBeobachtet";
// What the source last put into a lookup: its value and the text it showed.
const char* const comboWertEigenschaft = "DatensteuerungWert";
const char* const comboTextEigenschaft = "DatensteuerungText";

// Turns a field value into the code looked up in an option group's "Optionswerte". True gives
// "-1", so with the codes "-1", "0" it selects index 0; numbers are reduced to whole ones, and
// null or empty gives an empty code.
QString alsOptionswert(const Variant& wert)
{
    if (wert.isNullOrEmpty())
        return {};
    if (wert.isBool())
        return wert.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (wert.isNumber())
        return QString::number(wert.toLong());
    return wert.toString();
}

// A value as the field's type wants it; a value that does not convert goes out as it is.
Variant alsFeldtyp(const Variant& wert, int16_t typ)
{
    // Stands before the switch so that emptied input goes out as null whatever the type, not as a
    // converted zero or empty text.
    if (wert.isNullOrEmpty())
        return Variant::null();
    bool ok = true;
    Variant v;
    switch (typ) {
    case 1:
        // Option groups deliver their codes as text, so "-1" and "0" are mapped here, the reverse
        // of alsOptionswert. Other texts go through the general conversion below.
        if (wert.isString()) {
            const QString t = wert.toString().trimmed();
            if (t == QLatin1String("-1") || t == QLatin1String("1"))
                return Variant(true);
            if (t == QLatin1String("0"))
                return Variant(false);
        }
        v = Variant(wert.toBool(&ok));
        break;
    case 3: v = Variant(wert.toInt16(&ok)); break;
    case 4: v = Variant(wert.toLong(&ok)); break;
    case 5: v = Variant(wert.toCurrency(&ok)); break;
    case 6: v = Variant(float(wert.toDouble(&ok))); break;
    case 7: v = Variant(wert.toDouble(&ok)); break;
    case 8: v = Variant(wert.toDate(&ok)); break;
    case 10:
    case 12: v = Variant(wert.toString(&ok)); break;
    default: return wert;
    }
    return ok ? v : wert;
}

}  // namespace

Datensteuerung::Datensteuerung(QWidget* formular, QObject* parent) : QObject(parent), formular_(formular) {}

void Datensteuerung::RecordsetSetzen(const dao::RecordsetPtr& rs)
{
    rs_ = rs;
    UpdateControls();
}

long Datensteuerung::RecordCount() const { return rs_ && rs_->IsOpen() ? rs_->RecordCount() : 0; }

bool Datensteuerung::HatAktuelleZeile() const
{
    // The order matters: the pointer and the open state are tested before the recordset is asked
    // for its position.
    return rs_ && rs_->IsOpen() && rs_->RecordCount() > 0 && !rs_->Eof() && !rs_->Bof();
}

QString Datensteuerung::DataField(const QWidget* steuerelement)
{
    if (!steuerelement)
        return {};
    if (auto* f = qobject_cast<const TDBFeld*>(steuerelement))
        return f->DataField;
    // A control without this property yields an empty name, and Steuerelemente then leaves it out.
    return steuerelement->property("DataField").toString();
}

void Datensteuerung::SetDataField(QWidget* steuerelement, const QString& feld)
{
    if (!steuerelement)
        return;
    if (auto* f = qobject_cast<TDBFeld*>(steuerelement))
        f->DataField = feld;
    else
        steuerelement->setProperty("DataField", feld);
}

Variant Datensteuerung::Wert(const QWidget* w)
{
    // The number and date types are tested before the general TDBFeld, so a control that matches
    // both gives its typed value instead of its text.
    if (auto* n = qobject_cast<const TDBNumber*>(w))
        return n->Value();
    if (auto* d = qobject_cast<const TDBDate*>(w))
        return d->Value();
    if (auto* t = qobject_cast<const TDBFeld*>(w))
        return Variant(t->text());
    if (auto* c = qobject_cast<const TDBCombo*>(w)) {
        // Shown as the source put it (an account with its name): the value put in.
        if (c->property(comboTextEigenschaft).isValid() && c->Text() == c->property(comboTextEigenschaft).toString())
            return Variant(c->property(comboWertEigenschaft).toString());
        // The text differs from what the source put in: the bound key counts, or the trimmed text
        // when there is no key.
        const QString gebunden = c->BoundText();
        return Variant(gebunden.isEmpty() ? c->Text().trimmed() : gebunden);
    }
    if (auto* k = qobject_cast<const QCheckBox*>(w))
        return Variant(k->isChecked());
    if (auto* g = qobject_cast<const Optionsgruppe*>(w)) {
        const int i = g->Value();
        if (i < 0)
            return Variant::null();
        // Without a code for the chosen index, the index itself is the value; SetWert reads it
        // back the same way when the group has no codes.
        const QStringList werte = g->property("Optionswerte").toStringList();
        return i < werte.size() ? Variant(werte[i]) : Variant(int32_t(i));
    }
    return Variant();
}

void Datensteuerung::SetWert(QWidget* w, const Variant& wert)
{
    if (auto* n = qobject_cast<TDBNumber*>(w)) {
        n->SetValue(wert);
    } else if (auto* d = qobject_cast<TDBDate*>(w)) {
        d->SetValue(wert);
    } else if (auto* t = qobject_cast<TDBFeld*>(w)) {
        t->setText(wert.isNullOrEmpty() ? QString() : wert.toString());
    } else if (auto* c = qobject_cast<TDBCombo*>(w)) {
        const QString text = wert.isNullOrEmpty() ? QString() : wert.toString();
        c->SetBoundText(text);
        c->setProperty(comboWertEigenschaft, text);
        // Read back after SetBoundText, because the combo may show something other than the key.
        // Wert compares with this text to return the original value while the display is
        // unchanged.
        c->setProperty(comboTextEigenschaft, c->Text());
    } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
        k->setChecked(!wert.isNullOrEmpty() && wert.toBool());
    } else if (auto* g = qobject_cast<Optionsgruppe*>(w)) {
        const QStringList werte = g->property("Optionswerte").toStringList();
        const QString code = alsOptionswert(wert);
        // Stays -1, no option chosen, for a code that is not in the list and for null in a group
        // without codes. Wert turns -1 back into null.
        int index = -1;
        if (!werte.isEmpty()) {
            index = int(werte.indexOf(code));
            // A blank option also stands for a field stored empty.
            if (index < 0 && code.isEmpty())
                index = int(werte.indexOf(QStringLiteral(" ")));
        } else if (!wert.isNullOrEmpty()) {
            index = wert.toLong();
        }
        g->SetValue(index);
    }
}

void Datensteuerung::beobachten(QWidget* w) const
{
    // Steuerelemente comes here on each call; the mark keeps a control from being connected again
    // each time.
    if (w->property(beobachtetEigenschaft).toBool())
        return;
    w->setProperty(beobachtetEigenschaft, true);
    // clicked comes from the user and not from setChecked, so loading a row does not mark the box
    // as changed.
    if (auto* k = qobject_cast<QCheckBox*>(w))
        QObject::connect(k, &QCheckBox::clicked, k, [k] { k->setProperty(geändertEigenschaft, true); });
    else if (auto* g = qobject_cast<Optionsgruppe*>(w))
        QObject::connect(g, &Optionsgruppe::Click, g, [g](int) { g->setProperty(geändertEigenschaft, true); });
}

std::vector<QWidget*> Datensteuerung::Steuerelemente() const
{
    std::vector<QWidget*> l;
    if (!formular_)
        return l;
    for (QWidget* w : formular_->findChildren<QWidget*>())
        if (!DataField(w).isEmpty()) {
            beobachten(w);
            l.push_back(w);
        }
    return l;
}

bool Datensteuerung::DataChanged(const QWidget* w) const
{
    if (auto* f = qobject_cast<const TDBFeld*>(w))
        return f->DataChanged;
    if (auto* c = qobject_cast<const TDBCombo*>(w))
        return c->DataChanged;
    return w && w->property(geändertEigenschaft).toBool();
}

void Datensteuerung::SetDataChanged(QWidget* w, bool geändert)
{
    if (auto* f = qobject_cast<TDBFeld*>(w))
        f->DataChanged = geändert;
    else if (auto* c = qobject_cast<TDBCombo*>(w))
        c->DataChanged = geändert;
    else if (w)
        w->setProperty(geändertEigenschaft, geändert);
}

// Puts in a value from the program without altering whether the control counts as edited: the flag
// is saved first and restored after SetWert, whatever that did to it.
void Datensteuerung::WertSetzen(QWidget* steuerelement, const Variant& wert)
{
    const bool geändert = DataChanged(steuerelement);
    SetWert(steuerelement, wert);
    SetDataChanged(steuerelement, geändert);
}

// Null goes into a control when there is no current row or the recordset lacks its field, so no
// value of the previous row stays visible.
void Datensteuerung::UpdateControls()
{
    const bool zeile = HatAktuelleZeile();
    for (QWidget* w : Steuerelemente()) {
        Variant wert = Variant::null();
        if (zeile)
            if (dao::Field* f = rs_->FindField(DataField(w)))
                wert = f->Value();
        SetWert(w, wert);
        // Cleared after the value is in, so that loading does not count as a change.
        SetDataChanged(w, false);
    }
    // Emitted once all controls are filled, so that receivers find the new row's values in them.
    emit Reposition();
}

// Empties the controls but leaves the recordset on its row and emits no Reposition. What is
// entered afterwards counts as changed.
void Datensteuerung::Leeren()
{
    for (QWidget* w : Steuerelemente()) {
        SetWert(w, Variant::null());
        SetDataChanged(w, false);
    }
}

QStringList Datensteuerung::GeänderteFelder() const
{
    QStringList l;
    // Two controls on one field give one entry; names are compared without regard to case, and the
    // first spelling found is kept.
    for (QWidget* w : Steuerelemente())
        if (DataChanged(w) && !l.contains(DataField(w), Qt::CaseInsensitive))
            l << DataField(w);
    return l;
}

// The value goes out unconverted when no recordset is open or the field is not in it.
Variant Datensteuerung::ausgeben(const QWidget* w) const
{
    const Variant wert = Wert(w);
    if (rs_ && rs_->IsOpen())
        if (dao::Field* f = rs_->FindField(DataField(w)))
            return alsFeldtyp(wert, f->Type());
    return wert;
}

Satzwerte Datensteuerung::Auslesen(bool nurGeänderte) const
{
    Satzwerte s;
    for (QWidget* w : Steuerelemente()) {
        // isVisibleTo asks about visibility relative to the form, so this also works while the
        // form itself is not shown. A hidden control is still read when nothing has been collected
        // for its field yet.
        if (!w->isVisibleTo(formular_) && s.Enthält(DataField(w)))
            continue;   // of two controls on one field the shown one counts
        if (nurGeänderte && !DataChanged(w))
            continue;
        s.Setzen(DataField(w), ausgeben(w));
    }
    return s;
}
