#include "import/kontoauszug/Importtabelle.h"

#include <algorithm>

#include "core/Text.h"

const QStringList& Importtabelle::Buchungsspaltentitel()
{
    static const QStringList titel{QStringLiteral("Datum"), QStringLiteral("BelegNr"), QStringLiteral("GegKto"),
                                   QStringLiteral("UStKto"), QStringLiteral("Text"),   QStringLiteral("Soll"),
                                   QStringLiteral("Haben"), QStringLiteral("Kosten")};
    return titel;
}

void Importtabelle::Leeren()
{
    zeilen_.clear();
    auszugsspalten_.clear();
}

void Importtabelle::SpaltenEinfügen(int vor, int n)
{
    if (n <= 0)
        return;
    const int index = std::clamp(vor - AnzahlBuchungsspalten, 0, Auszugsspaltenanzahl());
    auszugsspalten_.insert(auszugsspalten_.begin() + index, size_t(n), Auszugsspalte{});
    for (auto& z : zeilen_)
        z.insert(z.begin() + AnzahlBuchungsspalten + index, size_t(n), Variant());
}

QString Importtabelle::Spaltentitel(int spalte) const
{
    if (spalte >= 0 && spalte < AnzahlBuchungsspalten)
        return Buchungsspaltentitel().at(spalte);
    if (spalte >= AnzahlBuchungsspalten && spalte < Spaltenanzahl())
        return Spalte(spalte).Titel;
    return {};
}

int Importtabelle::ZeileEinfügen(int zeile)
{
    zeile = std::clamp(zeile, 1, Zeilenanzahl() + 1);
    zeilen_.insert(zeilen_.begin() + (zeile - 1), std::vector<Variant>(size_t(Spaltenanzahl())));
    return zeile;
}

void Importtabelle::ZeileEntfernen(int zeile)
{
    if (zeile >= 1 && zeile <= Zeilenanzahl())
        zeilen_.erase(zeilen_.begin() + (zeile - 1));
}

Variant Importtabelle::Wert(int zeile, int spalte) const
{
    if (zeile < 1 || zeile > Zeilenanzahl() || spalte < 0 || spalte >= Spaltenanzahl())
        return {};
    return zeilen_[size_t(zeile - 1)][size_t(spalte)];
}

void Importtabelle::Setzen(int zeile, int spalte, const Variant& wert)
{
    if (zeile < 1 || zeile > Zeilenanzahl() || spalte < 0 || spalte >= Spaltenanzahl())
        return;
    zeilen_[size_t(zeile - 1)][size_t(spalte)] = wert;
}

QString Importtabelle::Zellentext(int zeile, int spalte) const
{
    const Variant w = Wert(zeile, spalte);
    if (w.isNullOrEmpty())
        return {};
    if (w.isDate())
        return w.toDate().toGerman();
    return w.toString();
}

void Importtabelle::NachDatumSortieren()
{
    auto schlüssel = [](const std::vector<Variant>& z) {
        const auto d = ZelleAlsDatum(z[Datum]);
        return d ? std::optional<int64_t>(d->seconds()) : std::nullopt;
    };
    std::stable_sort(zeilen_.begin(), zeilen_.end(), [&](const auto& a, const auto& b) {
        const auto da = schlüssel(a), db = schlüssel(b);
        if (!db)
            return false;
        if (!da)
            return true;
        return *da < *db;
    });
}

std::optional<Date> ZelleAlsDatum(const Variant& wert)
{
    if (wert.isDate())
        return wert.toDate();
    if (wert.isString())
        return Date::parseGerman(wert.stringRef().trimmed());
    return std::nullopt;
}

std::optional<Currency> ZelleAlsBetrag(const Variant& wert)
{
    if (wert.isNullOrEmpty())
        return Currency();
    if (wert.isString()) {
        const QString t = wert.stringRef().trimmed();
        if (t.isEmpty())
            return Currency();
        return Currency::parseGerman(t);
    }
    if (wert.isNumber()) {
        bool ok = false;
        const Currency c = wert.toCurrency(&ok);
        return ok ? std::optional<Currency>(c) : std::nullopt;
    }
    return std::nullopt;
}

void BelegnummernVergeben(Importtabelle& tabelle, const QString& start, bool nurKopieren)
{
    if (start.isEmpty())
        return;
    QString nummer = start;
    for (int z = 1; z <= tabelle.Zeilenanzahl(); ++z) {
        tabelle.Setzen(z, Importtabelle::BelegNr, nummer);
        if (!nurKopieren)
            WertHochzählen(nummer);
    }
}
