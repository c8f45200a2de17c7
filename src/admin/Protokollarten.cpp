/*
 * Turns a kind number into the table and field names of that kind and builds from them the two
 * SELECT statements over its protocol table. Table and field names are joined into the SQL text,
 * so they belong to the fixed list here and not to user input; the key value travels apart from
 * the text as a parameter.
 */
#include "admin/Protokollarten.h"

std::optional<Protokollart> ProtokollartZu(int16_t art)
{
    struct Zeile {
        int16_t art;
        const char16_t* basis;
        const char16_t* text;
        const char16_t* schlüssel;
    };
    static const Zeile arten[] = {
        {1, u"Konten", u"Bezeichnung", u"KontoNr"},          {3, u"Buchungsvorlagen", u"Buchungstext", u"Nr"},
        {4, u"Anlagen", u"Suchname", u"Nr"},                 {5, u"Kostenstellen", u"Text", u"Kostenstelle"},
        {6, u"Personenkonten", u"Suchname", u"OPKontoNr"},   {108, u"GWG", u"Suchname", u"Nr"},
    };
    for (const Zeile& z : arten)
        if (z.art == art)
            return Protokollart{art, QString::fromUtf16(z.basis), QString::fromUtf16(z.text), QString::fromUtf16(z.schlüssel)};
    return std::nullopt;
}

QString ÄnderungenAbfrage(const Protokollart& a)
{
    // For kind 1 this gives "SELECT * FROM ProtokollKonten WHERE KontoNr = ? ORDER BY Geändert_am
    // DESC".
    return QStringLiteral("SELECT * FROM ") + a.Protokolltabelle() + QStringLiteral(" WHERE ") + a.Schlüsselfeld +
           QStringLiteral(" = ? ORDER BY Geändert_am DESC");
}

QString LöschungenAbfrage(const Protokollart& a)
{
    return QStringLiteral("SELECT * FROM ") + a.Protokolltabelle() + QStringLiteral(" WHERE Gelöscht_am IS NOT NULL ORDER BY ") +
           a.Schlüsselfeld + QStringLiteral(" ASC, Gelöscht_am DESC");
}

dao::RecordsetPtr ÄnderungenÖffnen(dao::Database& db, const Protokollart& a, const Variant& schlüssel)
{
    // The list in braces holds one value because the query has exactly one question mark.
    return db.OpenRecordset(ÄnderungenAbfrage(a), dao::RecordsetTyp::Dynaset, 0, {schlüssel});
}

dao::RecordsetPtr LöschungenÖffnen(dao::Database& db, const Protokollart& a)
{
    return db.OpenRecordset(LöschungenAbfrage(a), dao::RecordsetTyp::Snapshot);
}
