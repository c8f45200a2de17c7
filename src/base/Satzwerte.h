#pragma once
// A record read out of a window's fields: field name → value, the form in which a window hands
// its input to an engine. Names compare without regard to letter case, as the database's do.
#include <QMap>
#include <QString>

#include "base/Variant.h"

class Satzwerte {
public:
    void Setzen(const QString& feld, const Variant& wert) { werte_[feld.toLower()] = {feld, wert}; }
    bool Enthält(const QString& feld) const { return werte_.contains(feld.toLower()); }
    // The value of a field; Empty when the record has none.
    Variant Wert(const QString& feld) const
    {
        const auto it = werte_.constFind(feld.toLower());
        return it == werte_.constEnd() ? Variant() : it->second;
    }
    void Entfernen(const QString& feld) { werte_.remove(feld.toLower()); }
    int Anzahl() const { return int(werte_.size()); }
    // The field names as bound, in alphabetical order.
    QStringList Felder() const
    {
        QStringList l;
        for (const auto& [name, wert] : werte_)
            l << name;
        return l;
    }

private:
    QMap<QString, std::pair<QString, Variant>> werte_;
};
