// The kinds of protocolled master data and the queries over their protocol tables.
#include "Adminumgebung.h"
#include "admin/Protokollarten.h"
#include "core/Schema.h"

namespace {

// Checks the lookup from a kind number to its table and field names, and the two queries that read
// the protocol tables. Zeile writes protocol rows straight into the fixture's database, the
// queries read them back, and Spalte turns a result into a list, so that content and order are
// compared in one step. The query test tells rows apart by Geändert_durch alone, so each row there
// carries its own author.
class ProtokollartenTest : public Adminumgebung {
protected:
    // Without `gelöscht` the row is a plain change; with a date it is a deletion as well. Table
    // and field names are joined into the SQL because a placeholder can stand only for a value.
    void Zeile(const QString& tabelle, const QString& feld, const Variant& schlüssel, const QString& durch, Date am,
               const Variant& gelöscht = Variant::null())
    {
        db().Execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + feld +
                         QStringLiteral(", Geändert_durch, Geändert_am, Gelöscht_am) VALUES (?, ?, ?, ?)"),
                     dao::dbFailOnError, {schlüssel, Variant(durch), Variant(am), gelöscht});
    }

    // The values of one field over all rows, in order.
    static QStringList Spalte(dao::Recordset& rs, const QString& feld)
    {
        QStringList werte;
        // Reads from the current position and leaves the recordset at its end, so it can be read
        // only once. No rows give an empty list.
        for (; !rs.Eof(); rs.MoveNext())
            werte << rs.Value(feld).toString();
        return werte;
    }
};

TEST_F(ProtokollartenTest, ArtenTabelle)
{
    struct Fall {
        int16_t art;
        const char* basis;
        const char* text;
        const char* schlüssel;
    };
    const Fall fälle[] = {{1, "Konten", "Bezeichnung", "KontoNr"},     {3, "Buchungsvorlagen", "Buchungstext", "Nr"},
                          {4, "Anlagen", "Suchname", "Nr"},            {5, "Kostenstellen", "Text", "Kostenstelle"},
                          {6, "Personenkonten", "Suchname", "OPKontoNr"}, {108, "GWG", "Suchname", "Nr"}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.art);
        const auto a = ProtokollartZu(f.art);
        // Must stop the test here, as `a` is dereferenced below.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->Basistabelle, QString::fromLatin1(f.basis));
        EXPECT_EQ(a->Protokolltabelle(), QStringLiteral("Protokoll") + QString::fromLatin1(f.basis));
        EXPECT_EQ(a->Textfeld, QString::fromLatin1(f.text));
        EXPECT_EQ(a->Schlüsselfeld, QString::fromLatin1(f.schlüssel));
    }
    // Numbers in the gaps and just beside valid kinds, such as 107 before 108.
    for (int16_t art : {0, 2, 7, 107, -1})
        EXPECT_FALSE(ProtokollartZu(art)) << art;
}

// Text keys (with an apostrophe) and numeric keys are bound; only the rows of the key come,
// newest change first; the deletions query holds every deletion row of the kind and nothing else.
TEST_F(ProtokollartenTest, AbfragenMitGebundenemSchluessel)
{
    ProtokollTabellenPruefen(db());
    const Date d1 = Date::fromYmd(2024, 1, 5), d2 = Date::fromYmd(2024, 2, 5), d3 = Date::fromYmd(2024, 3, 5);
    const QString konten = QStringLiteral("ProtokollKonten"), kst = QStringLiteral("ProtokollKostenstellen");
    // Inserted as a, c, b, so the expected c, b, a matches neither the insertion order nor its
    // reverse.
    Zeile(konten, QStringLiteral("KontoNr"), Variant(QStringLiteral("12'0")), QStringLiteral("a"), d1);
    Zeile(konten, QStringLiteral("KontoNr"), Variant(QStringLiteral("12'0")), QStringLiteral("c"), d3);
    // Changed on d2 and deleted on d3, so this row appears among both the changes and the
    // deletions.
    Zeile(konten, QStringLiteral("KontoNr"), Variant(QStringLiteral("12'0")), QStringLiteral("b"), d2, Variant(d3));
    Zeile(konten, QStringLiteral("KontoNr"), Variant(QStringLiteral("12")), QStringLiteral("x"), d2, Variant(d2));
    Zeile(konten, QStringLiteral("KontoNr"), Variant(QStringLiteral("1200")), QStringLiteral("y"), d2);
    Zeile(kst, QStringLiteral("Kostenstelle"), Variant(7), QStringLiteral("k7"), d1);
    Zeile(kst, QStringLiteral("Kostenstelle"), Variant(70), QStringLiteral("k70"), d2, Variant(d2));

    const Protokollart k = *ProtokollartZu(1), s = *ProtokollartZu(5);
    struct Fall {
        Protokollart art;
        Variant schlüssel;
        QStringList durch;
    };
    // Spliced into the SQL text, the key with OR would match every row; as a bound value it
    // matches none.
    const Fall fälle[] = {
        {k, Variant(QStringLiteral("12'0")), {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}},
        {k, Variant(QStringLiteral("12")), {QStringLiteral("x")}},
        {k, Variant(QStringLiteral("12' OR '1'='1")), {}},
        {k, Variant(QStringLiteral("")), {}},
        {k, Variant(QStringLiteral("9999")), {}},
        {s, Variant(7), {QStringLiteral("k7")}},
        {s, Variant(8), {}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.schlüssel.toString().toStdString());
        auto rs = ÄnderungenÖffnen(db(), f.art, f.schlüssel);
        EXPECT_EQ(Spalte(*rs, QStringLiteral("Geändert_durch")), f.durch);
    }

    auto l = LöschungenÖffnen(db(), k);
    // "x" has both the smaller key and the earlier deletion date.
    EXPECT_EQ(Spalte(*l, QStringLiteral("Geändert_durch")), (QStringList{QStringLiteral("x"), QStringLiteral("b")}));
    auto ls = LöschungenÖffnen(db(), s);
    EXPECT_EQ(Spalte(*ls, QStringLiteral("Geändert_durch")), QStringList{QStringLiteral("k70")});
}

} // namespace
