// The program's own writers of number texts, each read back as written: the text a number becomes
// (CStr, a number written into a text field, the SQL functions CStr and "&", a number field turned
// into a text field) is read by the reader of typed numbers as the number it was, and a text field
// turned back into a number field holds the numbers again. A point before three decimals, as
// SQLite writes a number ("1.125"), would be read as thousands (1 125).
#include <functional>
#include <vector>

#include "DaoTestHilfe.h"
#include "base/Eingabezahl.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

using namespace dao;
using namespace daotest;

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Numbers whose texts a reader could take wrongly: three decimals after the point, a decimal part
// alone, thousands, a sign, very small and very large ones.
const std::vector<double> zahlen = {1.125, 12.345, 0.5, 2.0, -1234.5, 1000.0, 1234567.891, 0.001, 1e-5, 1.5e20};

class Zahltexte : public ::testing::Test {
public:
    void SetUp() override { Anlegen(u("QZBU001.MDB")); }

    // A database of its own, its table "Werte" holding the numbers in the number field "Zahl".
    void Anlegen(const QString& datei)
    {
        if (db)
            db->Close();
        db = ws.CreateDatabase(dir.file(datei), u(";LANGID=0x0409"));
        auto td = db->CreateTableDef(u("Werte"));
        td->AppendField(feld(u("Nr"), dbLong));
        td->AppendField(feld(u("Zahl"), dbDouble));
        td->AppendField(feld(u("Text"), dbText, 40));
        td->AppendIndex(index(u("PrimaryKey"), u("+Nr"), true, true));
        db->AppendTableDef(td);
        auto rs = db->OpenRecordset(u("Werte"));
        for (size_t i = 0; i < zahlen.size(); ++i) {
            rs->AddNew();
            rs->SetValue(u("Nr"), Variant(int32_t(i)));
            rs->SetValue(u("Zahl"), Variant(zahlen[i]));
            rs->Update();
        }
    }

    // One column of the table, row after row.
    std::vector<Variant> Spalte(const QString& sql)
    {
        std::vector<Variant> werte;
        auto rs = db->OpenRecordset(sql, RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            werte.push_back(rs->Value(0));
        return werte;
    }

    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;
};

// A writer: the texts it makes of the numbers of the table, in their order.
struct Schreiber {
    const char* name;
    std::function<std::vector<Variant>(Zahltexte&)> texte;
};

}  // namespace

TEST_F(Zahltexte, EveryWriterOfNumberTextsIsReadBackAsWritten)
{
    const Schreiber schreiber[] = {
        {"CStr", [](Zahltexte&) {
             std::vector<Variant> t;
             for (double z : zahlen)
                 t.push_back(Variant(Variant(z).toString()));
             return t;
         }},
        {"CStr of an amount", [](Zahltexte&) {
             std::vector<Variant> t;
             for (double z : zahlen)
                 t.push_back(std::abs(z) < 1e14 && z * 10000 == std::round(z * 10000) ? Variant(Variant(Currency::fromDouble(z)).toString())
                                                                                      : Variant(Variant(z).toString()));
             return t;
         }},
        {"SQL CStr", [](Zahltexte& f) { return f.Spalte(u("SELECT CStr(Zahl) FROM Werte ORDER BY Nr")); }},
        {"SQL &", [](Zahltexte& f) { return f.Spalte(u("SELECT Zahl & '' FROM Werte ORDER BY Nr")); }},
        {"a number written into a text field", [](Zahltexte& f) {
             auto rs = f.db->OpenRecordset(u("SELECT * FROM Werte ORDER BY Nr"), RecordsetTyp::Dynaset);
             for (; !rs->Eof(); rs->MoveNext()) {
                 rs->Edit();
                 rs->SetValue(u("Text"), rs->Value(u("Zahl")));
                 rs->Update();
             }
             return f.Spalte(u("SELECT Text FROM Werte ORDER BY Nr"));
         }},
        {"a number field turned into a text field", [](Zahltexte& f) {
             f.db->TableDefs(u("Werte"))->AlterField(u("Zahl"), dbText, 30);
             return f.Spalte(u("SELECT Zahl FROM Werte ORDER BY Nr"));
         }},
    };
    int n = 1;
    for (const Schreiber& s : schreiber) {
        SCOPED_TRACE(s.name);
        Anlegen(QStringLiteral("QZBU%1.MDB").arg(++n, 3, 10, QLatin1Char('0')));
        const std::vector<Variant> texte = s.texte(*this);
        ASSERT_EQ(texte.size(), zahlen.size());
        for (size_t i = 0; i < zahlen.size(); ++i) {
            ASSERT_TRUE(texte[i].isString()) << Variant::typeName(texte[i].type()).toStdString();
            const QString text = texte[i].toString();
            const std::optional<double> gelesen = GetippteZahl(text);
            ASSERT_TRUE(gelesen) << text.toStdString();
            EXPECT_EQ(*gelesen, zahlen[i]) << "written \"" << text.toStdString() << "\" for " << zahlen[i];
            bool ok = false;
            EXPECT_EQ(texte[i].toDouble(&ok), zahlen[i]) << text.toStdString();
            EXPECT_TRUE(ok);
        }
    }
}

// A number field turned into a text field and back holds its numbers again; a text a user typed
// in the German way ("2,5", "1.234,5") becomes its number too, and a text that is no number is
// refused with nothing changed.
TEST_F(Zahltexte, ANumberFieldTurnedTextAndBackKeepsItsNumbers)
{
    db->TableDefs(u("Werte"))->AlterField(u("Zahl"), dbText, 30);
    int32_t nr = 100;
    for (const char* text : {"2,75", "1.234,5", " 7 ", ""})
        db->Execute(u("INSERT INTO Werte (Nr, Zahl) VALUES (?, ?)"), dbFailOnError, {Variant(nr++), Variant(u(text))});
    db->TableDefs(u("Werte"))->AlterField(u("Zahl"), dbDouble, 0);
    const std::vector<Variant> werte = Spalte(u("SELECT Zahl FROM Werte ORDER BY Nr"));
    std::vector<double> erwartet = zahlen;
    erwartet.insert(erwartet.end(), {2.75, 1234.5, 7.0});
    ASSERT_EQ(werte.size(), erwartet.size() + 1);
    for (size_t i = 0; i < erwartet.size(); ++i)
        EXPECT_EQ(werte[i].toDouble(), erwartet[i]) << i;
    EXPECT_TRUE(werte.back().isNull()) << "an empty text becomes no value";

    db->TableDefs(u("Werte"))->AlterField(u("Zahl"), dbText, 30);
    db->Execute(u("UPDATE Werte SET Zahl = '12 Stück' WHERE Nr = 0"), dbFailOnError);
    EXPECT_DAO_FEHLER(db->TableDefs(u("Werte"))->AlterField(u("Zahl"), dbDouble, 0), Fehlernummer::TypKonvertierung);
    EXPECT_EQ(db->TableDefs(u("Werte"))->Fields(u("Zahl")).Type(), dbText);
    EXPECT_EQ(Spalte(u("SELECT Zahl FROM Werte WHERE Nr = 1")).front().toString(), u("12,345"));
}
