// The Jet dialect end to end: every statement form the program uses, translated and run on a
// small in-memory database with the registered functions.
#include <gtest/gtest.h>

#include <random>

#include <sqlite3.h>

#include "base/Currency.h"
#include "base/Uhr.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/JetSql.h"
#include "testutil.h"

// Readable failure output for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// An open SQLite connection with the dialect's functions.
class Verbindung {
public:
    explicit Verbindung(const QString& datei = QStringLiteral(":memory:"))
    {
        EXPECT_EQ(sqlite3_open(datei.toUtf8().constData(), &db), SQLITE_OK);
        dao::JetFunktionenRegistrieren(db);
    }
    ~Verbindung() { sqlite3_close(db); }
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;

    // Runs plain SQLite SQL; returns the error text or "".
    QString roh(const QString& sql)
    {
        char* fehler = nullptr;
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &fehler);
        QString text = fehler ? QString::fromUtf8(fehler) : QString();
        sqlite3_free(fehler);
        return text;
    }

    // Translates and runs a Jet statement; rows as "a|b" joined by ";", Null as "<null>".
    QString jet(const QString& jetSql, QStringList* spalten = nullptr)
    {
        const dao::JetUebersetzung u = dao::JetSqlUebersetzen(db, jetSql);
        for (int i = 0; i < u.angehaengteDateien.size(); ++i)
            EXPECT_EQ(roh(QStringLiteral("ATTACH DATABASE '%1' AS ext%2").arg(u.angehaengteDateien[i]).arg(i)), QString());
        QString ergebnis = lauf(u.sql, spalten);
        for (int i = 0; i < u.angehaengteDateien.size(); ++i) roh(QStringLiteral("DETACH DATABASE ext%1").arg(i));
        return ergebnis;
    }

    QString lauf(const QString& sql, QStringList* spalten = nullptr)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "prepare: " << sqlite3_errmsg(db) << "\n" << sql.toStdString();
            return QStringLiteral("<fehler>");
        }
        if (spalten) {
            spalten->clear();
            for (int i = 0; i < sqlite3_column_count(st); ++i) *spalten << QString::fromUtf8(sqlite3_column_name(st, i));
        }
        QStringList zeilen;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList z;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: z << QStringLiteral("<null>"); break;
                case SQLITE_INTEGER: z << QString::number(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: z << QString::number(sqlite3_column_double(st, i), 'g', 15); break;
                default: z << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); break;
                }
            }
            zeilen << z.join(u'|');
        }
        if (rc != SQLITE_DONE) {
            ADD_FAILURE() << "step: " << sqlite3_errmsg(db) << "\n" << sql.toStdString();
            zeilen << QStringLiteral("<fehler>");
        }
        sqlite3_finalize(st);
        return zeilen.join(u';');
    }

    sqlite3* db = nullptr;
};

// Tables shaped like the client database's, with a handful of rows.
void fixtureAnlegen(Verbindung& v)
{
    const char* sql = R"(
CREATE TABLE Konten (KontoNr TEXT COLLATE JETTEXT PRIMARY KEY, Bezeichnung TEXT COLLATE JETTEXT,
  Kontoart TEXT COLLATE JETTEXT, Ausblenden INTEGER, Auswertungsart TEXT COLLATE JETTEXT,
  Auswertungsseite TEXT COLLATE JETTEXT, Kennziffer INTEGER, ABSoll REAL, ABHaben REAL);
INSERT INTO Konten VALUES ('1800', 'Bank', 'B', 0, 'B', 'A', 0, 100.1, 0.2);
INSERT INTO Konten VALUES ('4210', 'Miete', 'A', 0, 'G', 'A', 12, NULL, NULL);
INSERT INTO Konten VALUES ('8400', 'Erlöse 19 %', 'E', 0, 'g', 'e', 81, 0, 50);
INSERT INTO Konten VALUES ('2100', 'Ärger und Verdruss', ' ', -1, 'X', 'Y', 0, NULL, 3.3);
INSERT INTO Konten VALUES ('A100', NULL, NULL, 0, NULL, NULL, 0, NULL, NULL);
CREATE TABLE Journal (LfdNr INTEGER PRIMARY KEY, Belegdatum TEXT, Buchungstext TEXT COLLATE JETTEXT,
  Ausgangskonto TEXT COLLATE JETTEXT, Gegenkonto TEXT COLLATE JETTEXT, Brutto REAL, Netto REAL,
  UStBetrag REAL, EA INTEGER, Splittbuchung INTEGER, Kostenstelle TEXT COLLATE JETTEXT,
  Neubuchung INTEGER, "Beleg Nr" TEXT COLLATE JETTEXT, Rechenart TEXT COLLATE JETTEXT, Betrag2 REAL);
INSERT INTO Journal VALUES (1, '2024-03-05', 'Miete März', '1800', '4210', 119, 100, 19, -1, 0, 'K1', 0, 'B-1', 'B', NULL);
INSERT INTO Journal VALUES (2, '2024-03-31', 'Erlös Müller', '1800', '8400', 238, 200, 38, 0, 0, 'K2', -1, 'B-2', NULL, NULL);
INSERT INTO Journal VALUES (3, '2024-04-01', 'Splitt', '1800', NULL, 50, 50, 0, 0, -1, NULL, 0, 'B-3', 'N', NULL);
INSERT INTO Journal VALUES (4, '2023-12-31 10:30:00', 'Vorjahr miete', '1800', '4210', 10.1, 10.1, 0, -1, 0, 'K1', 0, NULL, 'B', NULL);
CREATE TABLE Splittbuchungen (LfdNr INTEGER, Zeile INTEGER, KontoNr TEXT COLLATE JETTEXT, Soll REAL,
  Haben REAL, Kostenstelle TEXT COLLATE JETTEXT, Buchungstext TEXT COLLATE JETTEXT);
INSERT INTO Splittbuchungen VALUES (3, 1, '4210', 30, 0, 'K2', 'Teil 1');
INSERT INTO Splittbuchungen VALUES (3, 2, '8400', 0, 20, 'K1', 'Teil 2');
CREATE TABLE Gliederungstexte (Name TEXT COLLATE JETTEXT, Gliederungsart INTEGER, Gelöscht_am TEXT);
INSERT INTO Gliederungstexte VALUES ('Bilanz', 0, NULL);
INSERT INTO Gliederungstexte VALUES ('GuV', -1, '2024-01-02');
INSERT INTO Gliederungstexte VALUES ('Anhang', 0, '');
CREATE TABLE Einstellungen (Name TEXT, Wert TEXT);
INSERT INTO Einstellungen VALUES ('Kennwort', 'geheim');
)";
    ASSERT_EQ(v.roh(QString::fromUtf8(sql)), QString());
}

class JetSql : public ::testing::Test {
protected:
    void SetUp() override { fixtureAnlegen(v); }
    Verbindung v;
};

struct Fall {
    const char* jet;
    const char* zeilen;
};

// Every statement form the program's SQL uses, with the rows it must return.
TEST_F(JetSql, StatementFormsReturnTheRowsTheDialectDefines)
{
    const Fall faelle[] = {
        // Date literals between "#", in the month-day-year form and ISO; a time counts.
        {"SELECT LfdNr FROM Journal WHERE Belegdatum >= #03-01-2024# AND Belegdatum <= #03-31-2024# ORDER BY LfdNr", "1;2"},
        {"SELECT LfdNr FROM Journal WHERE Belegdatum BETWEEN #1/1/2023# AND #12/31/2023 23:59:59#", "4"},
        {"SELECT LfdNr FROM Journal WHERE Belegdatum < #2024-01-01#", "4"},
        // IIF with three and with two arguments (the missing branch is Null), nested, with NOT.
        {"SELECT IIF(EA, Brutto, Netto), IIF(EA, Brutto) FROM Journal WHERE LfdNr <= 2 ORDER BY LfdNr", "119|119;200|<null>"},
        {"SELECT IIF(NOT Splittbuchung, IIF(EA, Netto, Brutto), Soll) AS Sollbetrag FROM Journal LEFT JOIN Splittbuchungen "
         "ON Journal.LfdNr = Splittbuchungen.LfdNr ORDER BY Journal.LfdNr, Zeile", "100;238;30;0;10.1"},
        // ISNULL(x), IsNull as a value (-1/0), Nz with and without a replacement.
        {"SELECT LfdNr FROM Journal WHERE ISNULL(Kostenstelle)", "3"},
        {"SELECT LfdNr, ISNULL(Gegenkonto) FROM Journal WHERE LfdNr IN (2, 3) ORDER BY LfdNr", "2|0;3|-1"},
        {"SELECT Nz(Kostenstelle, 'ohne'), Nz(Kostenstelle) FROM Journal WHERE LfdNr = 3", "ohne|"},
        {"SELECT KontoNr FROM Konten WHERE not ISNULL(Bezeichnung) or Bezeichnung > '' ORDER BY KontoNr", "1800;2100;4210;8400"},
        {"SELECT KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung) AS KontoNrBezeichnung FROM Konten "
         "WHERE KontoNr IN ('1800', 'A100') ORDER BY KontoNr", "1800 Bank;A100 "},
        // Format, Month, Year, Day, DateSerial.
        {"SELECT Format(Month(Belegdatum),'00'), Year(Belegdatum), Day(Belegdatum) FROM Journal WHERE LfdNr = 1", "03|2024|5"},
        {"SELECT LfdNr FROM Journal WHERE Year(Belegdatum) = 2023", "4"},
        {"SELECT LfdNr FROM Journal WHERE Year(Belegdatum) = '2023' OR '3' = Month(Belegdatum) ORDER BY LfdNr", "1;2;4"},
        {"SELECT FORMAT(Belegdatum, 'yyyy\\/\\M\\o\\n\\a\\t\\:\\ mm') FROM Journal WHERE LfdNr = 1", "2024/Monat: 03"},
        {"SELECT FORMAT(Belegdatum, 'yyyy\\/\\Q\\u\\a\\r\\t\\a\\l\\:\\ q') FROM Journal WHERE LfdNr = 3", "2024/Quartal: 2"},
        {"SELECT Dateserial(2024, 2, 30), DateSerial(2024, 13, 1) FROM Konten WHERE KontoNr = '1800'", "2024-03-01|2025-01-01"},
        {"SELECT LfdNr FROM Journal WHERE Year(Belegdatum) LIKE '2024*' ORDER BY LfdNr", "1;2;3"},
        // Trim; comparison with '' and "double-quoted" text.
        {"SELECT KontoNr FROM Konten WHERE ISNULL(Kontoart) OR TRIM(Kontoart) = '' ORDER BY KontoNr", "2100;A100"},
        {"SELECT KontoNr FROM Konten WHERE Kontoart = \"b\"", "1800"},
        // LIKE: *, ?, #, [..], [!..], case-insensitive for umlauts too.
        {"SELECT KontoNr FROM Konten WHERE Bezeichnung LIKE 'ä*'", "2100"},
        {"SELECT LfdNr FROM Journal WHERE Buchungstext LIKE '*MIETE*' ORDER BY LfdNr", "1;4"},
        {"SELECT KontoNr FROM Konten WHERE KontoNr LIKE '#?00' ORDER BY KontoNr", "1800;2100;8400"},
        {"SELECT KontoNr FROM Konten WHERE KontoNr LIKE '[1-4]*' AND KontoNr NOT LIKE '[!4]*'", "4210"},
        {"SELECT LfdNr FROM Journal WHERE Buchungstext LIKE 'erlös m*'", "2"},
        // "+" between texts propagates Null, "&" reads Null as empty; "+" between numbers adds.
        {"SELECT Bezeichnung + '!', Bezeichnung & '!', KontoNr & 1 FROM Konten WHERE KontoNr = 'A100'", "<null>|!|A1001"},
        {"SELECT KontoNr FROM Konten WHERE Auswertungsart + Auswertungsseite = 'GE'", "8400"},
        {"SELECT ABSoll + ABHaben, ABSoll - ABHaben FROM Konten WHERE KontoNr = '1800'", "100.3|99.9"},
        {"SELECT CDBL(((IIF(ISNULL(ABSoll), 0, ABSoll) - IIF(ISNULL(ABHaben), 0, ABHaben)))) FROM Konten ORDER BY KontoNr",
         "99.9;-3.3;0;-50;0"},
        // True/False as -1/0; true sorts first.
        {"SELECT LfdNr FROM Journal WHERE EA = True ORDER BY LfdNr", "1;4"},
        {"SELECT LfdNr FROM Journal WHERE Neubuchung = TRUE", "2"},
        {"SELECT DISTINCT Name, Gliederungsart FROM Gliederungstexte ORDER BY Gliederungsart, Name", "GuV|-1;Anhang|0;Bilanz|0"},
        {"SELECT KontoNr FROM Konten WHERE Kontoart IN('B') AND (Not Konten.Ausblenden) ORDER BY KontoNr ASC", "1800"},
        // DISTINCTROW, DISTINCT, TOP.
        {"SELECT DISTINCTROW Ausgangskonto FROM Journal WHERE LfdNr = 1", "1800"},
        {"SELECT DISTINCT Ausgangskonto FROM Journal", "1800"},
        {"SELECT TOP 2 LfdNr FROM Journal ORDER BY Brutto DESC", "2;1"},
        {"SELECT TOP 50 PERCENT LfdNr FROM Journal ORDER BY LfdNr", "1;2"},
        // IN (SELECT …), NOT IN (SELECT …), EXISTS.
        {"SELECT KontoNr FROM Konten WHERE KontoNr IN (SELECT Gegenkonto FROM Journal) ORDER BY KontoNr", "4210;8400"},
        {"SELECT KontoNr FROM Konten WHERE KontoNr NOT IN (SELECT KontoNr FROM Splittbuchungen) ORDER BY KontoNr", "1800;2100;A100"},
        {"SELECT LfdNr FROM Journal WHERE Exists (SELECT * FROM Splittbuchungen WHERE Splittbuchungen.LfdNr = Journal.LfdNr)", "3"},
        // Bracketed names, "!" qualifiers, Table.*, aliases.
        {"SELECT [Beleg Nr] FROM Journal WHERE [Journal]![LfdNr] = 2", "B-2"},
        {"SELECT Konten.* FROM Konten WHERE KontoNr = '4210'", "4210|Miete|A|0|G|A|12|<null>|<null>"},
        {"SELECT J.LfdNr FROM Journal AS J WHERE J.LfdNr = 4", "4"},
        // Aggregates: Count(*), Sum, Max, Min, Avg, First, Last; GROUP BY and HAVING.
        {"SELECT Count(*), SUM(Brutto), Max(Belegdatum), Min(Netto), Avg(UStBetrag) FROM Journal",
         "4|417.1|2024-04-01|10.1|14.25"},
        {"SELECT Ausgangskonto, Sum(Netto) FROM Journal GROUP BY Ausgangskonto HAVING Sum(Netto) >= 1", "1800|360.1"},
        {"SELECT First(Buchungstext), Last(Buchungstext) FROM (SELECT Buchungstext FROM Journal ORDER BY LfdNr)",
         "Miete März|Vorjahr miete"},
        {"SELECT Gegenkonto, Count(*) FROM Journal WHERE NOT ISNULL(Gegenkonto) GROUP BY Gegenkonto ORDER BY Gegenkonto",
         "4210|2;8400|1"},
        // Text comparisons ignore letter case, as the text columns do.
        {"SELECT LfdNr FROM Journal WHERE Buchungstext = 'MIETE MÄRZ'", "1"},
        {"SELECT LfdNr FROM Journal WHERE IIF(NOT Splittbuchung, Kostenstelle, '') = 'k1' ORDER BY LfdNr", "1;4"},
        // IsDate, NOT(…), Val, Mid, Left, Len, UCase, InStr.
        {"SELECT Name FROM Gliederungstexte WHERE NOT(ISDATE(Gelöscht_am)) ORDER BY Name", "Anhang;Bilanz"},
        {"SELECT LEFT([Buchungstext],1), Mid(Buchungstext, 7, 3), Len(Buchungstext), UCASE(Buchungstext), "
         "InStr(Buchungstext, 'MÄRZ'), Val('12.5 kg') FROM Journal WHERE LfdNr = 1", "M|Mär|10|MIETE MÄRZ|7|12.5"},
        // Comments are skipped; a trailing semicolon ends the statement; "--" is minus minus.
        {"SELECT LfdNr /* the number */ FROM Journal\n WHERE LfdNr = 1;", "1"},
        {"SELECT LfdNr FROM Journal WHERE LfdNr = 2--1", "3"},
        {"SELECT Mid$(Buchungstext, 1, 5), UCase$(Buchungstext) FROM Journal WHERE LfdNr = 4", "Vorja|VORJAHR MIETE"},
        // Date arithmetic: day difference and a date plus days.
        {"SELECT Belegdatum - #03-01-2024#, Belegdatum + 30 FROM Journal WHERE LfdNr = 1", "4|2024-04-04"},
        // Division is never integer division; integer division and Mod have their own operators.
        {"SELECT 7 / 2, 7 \\ 2, 7 MOD 2 FROM Konten WHERE KontoNr = '1800'", "3.5|3|1"},
        // Computed text values compared with text literals ignore letter case ('g' + 'e' is 'GE').
        {"SELECT KontoNr FROM Konten WHERE (Auswertungsart + Auswertungsseite) IN ('GA', 'GE') ORDER BY KontoNr", "4210;8400"},
        {"SELECT KontoNr FROM Konten WHERE (Auswertungsart + Auswertungsseite) BETWEEN 'GA' AND 'GE' ORDER BY KontoNr", "4210;8400"},
        {"SELECT KontoNr, IIF(TRIM('' & Kontoart) <> '', Kontoart, Bezeichnung) AS Kontotext FROM Konten "
         "WHERE KontoNr IN ('2100', 'A100', '1800') ORDER BY KontoNr", "1800|B;2100|Ärger und Verdruss;A100|<null>"},
        // A correlated subquery summing an expression, as the category evaluation builds it.
        {"SELECT Konten.KontoNr AS [Kontonummer], (SELECT SUM(IIF(ISNULL(Soll), 0, Soll) - (IIF(ISNULL(Haben), 0, Haben))) "
         "FROM Splittbuchungen Where LfdNr = 3 AND KontoNr IN(Select KontoNr From Konten AS K Where K.KontoNr = Konten.KontoNr)) "
         "AS WertAktjahr FROM Konten WHERE Kontoart IN ('A', 'E') ORDER BY KontoNr", "4210|30;8400|-20"},
        // UNION with an ORDER BY at the end.
        {"SELECT KontoNr FROM Konten WHERE KontoNr = '1800' UNION SELECT Gegenkonto FROM Journal WHERE LfdNr = 2 ORDER BY 1",
         "1800;8400"},
    };
    for (const Fall& f : faelle) {
        const QString jet = QString::fromUtf8(f.jet);
        try {
            EXPECT_EQ(v.jet(jet), QString::fromUtf8(f.zeilen)) << f.jet << "\n→ " << dao::JetSqlUebersetzen(v.db, jet).sql.toStdString();
        } catch (const dao::Fehler& e) {
            ADD_FAILURE() << f.jet << ": " << e.Beschreibung.toStdString();
        }
    }
}

TEST_F(JetSql, UnnamedExpressionsGetTheEngineNames)
{
    QStringList spalten;
    v.jet(QStringLiteral("SELECT LfdNr, Journal.Buchungstext, Count(*), Max(Belegdatum) AS Letztes FROM Journal"), &spalten);
    EXPECT_EQ(spalten, (QStringList{"LfdNr", "Buchungstext", "Expr1000", "Letztes"}));
    // Expressions inside a subquery do not use up the numbers.
    v.jet(QStringLiteral("SELECT (SELECT Max(LfdNr) + 1 FROM Journal), LfdNr * 2 FROM Journal"), &spalten);
    EXPECT_EQ(spalten, (QStringList{"Expr1000", "Expr1001"}));
}

TEST_F(JetSql, ChangingStatements)
{
    // DELETE * and DELETE t.*.
    EXPECT_EQ(v.jet(QStringLiteral("DELETE * FROM Splittbuchungen WHERE LfdNr = 3 AND Zeile = 2")), QString());
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Count(*) FROM Splittbuchungen")), QStringLiteral("1"));
    EXPECT_EQ(v.jet(QStringLiteral("DELETE Splittbuchungen.* FROM Splittbuchungen")), QString());
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Count(*) FROM Splittbuchungen")), QStringLiteral("0"));
    // UPDATE with IIF, "= Null" (never true) and a text literal; a qualified target column.
    v.jet(QStringLiteral("UPDATE Journal SET Journal.Betrag2 = IIF(Rechenart = Null OR Rechenart = 'B', Brutto, Netto), "
                         "Kostenstelle = 'K9' WHERE NOT(ISNULL(Rechenart))"));
    EXPECT_EQ(v.jet(QStringLiteral("SELECT LfdNr, Betrag2, Kostenstelle FROM Journal ORDER BY LfdNr")),
              QStringLiteral("1|119|K9;2|<null>|K2;3|50|K9;4|10.1|K9"));
    // INSERT … VALUES with a date literal and True; INSERT … SELECT.
    v.jet(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, EA) VALUES (10, #12-24-2024#, True)"));
    v.jet(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, Zeile, KontoNr) SELECT LfdNr, 1, Gegenkonto FROM Journal WHERE LfdNr = 1"));
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Belegdatum, EA FROM Journal WHERE LfdNr = 10")), QStringLiteral("2024-12-24|-1"));
    EXPECT_EQ(v.jet(QStringLiteral("SELECT KontoNr FROM Splittbuchungen")), QStringLiteral("4210"));
    EXPECT_EQ(v.jet(QStringLiteral("DELETE FROM Journal WHERE Neubuchung = True")), QString());
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Count(*) FROM Journal")), QStringLiteral("4"));
}

// Statements over joins, and FROM lists that name the tables of a join once more before it.
TEST_F(JetSql, JoinsInFromListsUpdatesAndDeletes)
{
    ASSERT_EQ(v.roh(QStringLiteral("CREATE TABLE Kontenwerte (KontoNr TEXT COLLATE JETTEXT, Buchungsjahr INTEGER, ABSoll REAL, ABHaben REAL);"
                                   "ALTER TABLE Konten ADD COLUMN Saldierung INTEGER DEFAULT 0;"
                                   "ALTER TABLE Konten DROP COLUMN ABSoll; ALTER TABLE Konten DROP COLUMN ABHaben;"
                                   "UPDATE Konten SET Saldierung = -1 WHERE KontoNr = '4210';"
                                   "INSERT INTO Kontenwerte VALUES ('1800', 2024, 5, 6), ('4210', 2024, 7, 8), ('1800', 2023, 1, 2)")),
              QString());
    // The join alone yields the rows: Journal 3 has two split lines, the others none.
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Journal.LfdNr, Zeile FROM Journal, Splittbuchungen, Journal LEFT JOIN Splittbuchungen "
                                   "ON Journal.LfdNr = Splittbuchungen.LfdNr ORDER BY Journal.LfdNr, Zeile")),
              QStringLiteral("1|<null>;2|<null>;3|1;3|2;4|<null>"));
    // Nested joins in parentheses.
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Journal.LfdNr, Konten.Bezeichnung, Zeile FROM (Journal INNER JOIN Konten ON Journal.Gegenkonto = "
                                   "Konten.KontoNr) LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr ORDER BY Journal.LfdNr")),
              QStringLiteral("1|Miete|<null>;2|Erlöse 19 %|<null>;4|Miete|<null>"));
    // The update of the opening balances over the join with the accounts.
    v.jet(QStringLiteral("UPDATE Kontenwerte, Konten, Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr "
                         "SET ABSoll = 0, ABHaben = 0 WHERE Konten.Saldierung = FALSE AND Buchungsjahr = 2024"));
    EXPECT_EQ(v.jet(QStringLiteral("SELECT KontoNr, Buchungsjahr, ABSoll, ABHaben FROM Kontenwerte ORDER BY KontoNr, Buchungsjahr")),
              QStringLiteral("1800|2023|1|2;1800|2024|0|0;4210|2024|7|8"));
    // A qualified target column names the table; values may come from the other table.
    v.jet(QStringLiteral("UPDATE Konten AS K INNER JOIN Kontenwerte ON K.KontoNr = Kontenwerte.KontoNr SET K.Kennziffer = Kontenwerte.ABHaben "
                         "WHERE Kontenwerte.Buchungsjahr = 2023"));
    EXPECT_EQ(v.jet(QStringLiteral("SELECT KontoNr, Kennziffer FROM Konten WHERE KontoNr IN ('1800', '4210') ORDER BY KontoNr")),
              QStringLiteral("1800|2;4210|12"));
    // A column that both tables have cannot tell which table to change.
    v.roh(QStringLiteral("ALTER TABLE Konten ADD COLUMN Buchungsjahr INTEGER"));
    try {
        dao::JetSqlUebersetzen(v.db, QStringLiteral("UPDATE Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr SET Buchungsjahr = 1"));
        ADD_FAILURE() << "no error";
    } catch (const dao::Fehler& e) {
        EXPECT_EQ(e.Nummer, 3079);
    }
    // DELETE t.* over a join deletes the rows of t that the join yields.
    v.jet(QStringLiteral("DELETE Splittbuchungen.* FROM Splittbuchungen INNER JOIN Konten ON Splittbuchungen.KontoNr = Konten.KontoNr "
                         "WHERE Konten.Kontoart = 'E'"));
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Zeile FROM Splittbuchungen")), QStringLiteral("1"));
}

// The balance list of the accounts: long sums over the twelve monthly columns and deeply nested
// IIF texts, as the account list builds them.
TEST_F(JetSql, LongSumsAndNestedIifOfTheBalanceList)
{
    QStringList spalten;
    for (int m = 1; m <= 12; ++m)
        spalten << QStringLiteral("Monat%1Soll REAL, Monat%1Haben REAL").arg(m, 2, 10, QLatin1Char('0'));
    ASSERT_EQ(v.roh(QStringLiteral("ALTER TABLE Konten DROP COLUMN ABSoll; ALTER TABLE Konten DROP COLUMN ABHaben;"
                                   "CREATE TABLE Kontenwerte (KontoNr TEXT COLLATE JETTEXT, ABSoll REAL, ABHaben REAL, %1);"
                                   "INSERT INTO Kontenwerte (KontoNr, ABSoll, Monat01Soll, Monat02Haben, Monat12Soll, Monat12Haben) "
                                   "VALUES ('1800', 0.1, 0.2, 0.3, 1000.05, NULL), ('4210', NULL, NULL, NULL, NULL, 7)")
                        .arg(spalten.join(QStringLiteral(", ")))),
              QString());
    QString sql = QStringLiteral("SELECT Konten.KontoNr,"
                                 " IIF(ISNULL(ABSoll), 0, ABSoll) - IIF(ISNULL(ABHaben), 0, ABHaben) AS ABSaldo,"
                                 " IIF(ISNULL(ABSoll), 0, ABSoll)");
    for (int m = 1; m <= 12; ++m) sql += QStringLiteral(" + IIF(ISNULL(Monat%1Soll), 0, Monat%1Soll)").arg(m, 2, 10, QLatin1Char('0'));
    sql += QStringLiteral(" - IIF(ISNULL(ABHaben), 0, ABHaben)");
    for (int m = 1; m <= 12; ++m) sql += QStringLiteral(" - IIF(ISNULL(Monat%1Haben), 0, Monat%1Haben)").arg(m, 2, 10, QLatin1Char('0'));
    sql += QStringLiteral(
        " AS Saldo,"
        " IIF(ISNULL(Kontoart) OR TRIM(Kontoart) = '', 'Sonstiges', IIF(Kontoart = 'B', 'Bestand', IIF(Kontoart = 'A', 'Aufwand',"
        " IIF(Kontoart = 'E', 'Erlös', IIF(Kontoart = 'V', 'Vorsteuer', IIF(Kontoart = 'M', 'Mehrwertsteuer', 'Sonstiges')))))) AS KontoartText,"
        " IIF(Auswertungsart + Auswertungsseite = 'BP', 'Bilanz-Passiva', IIF(Auswertungsart + Auswertungsseite = 'BA', 'Bilanz-Aktiva',"
        " IIF(Auswertungsart + Auswertungsseite = 'BS', 'Bilanz-Saldenabhängig', IIF(Auswertungsart + Auswertungsseite = 'GA', 'GuV-Aufwand',"
        " IIF(Auswertungsart + Auswertungsseite = 'GE', 'GuV-Erlös', IIF(Auswertungsart + Auswertungsseite = 'GS', 'GuV-Saldenabhängig', 'Ohne'"
        ")))))) AS KontoauswertungText"
        " FROM Konten LEFT JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr ORDER BY Konten.KontoNr");
    EXPECT_EQ(v.jet(sql), QStringLiteral("1800|0.1|1000.05|Bestand|Bilanz-Aktiva;2100|0|0|Sonstiges|Ohne;4210|0|-7|Aufwand|GuV-Aufwand;"
                                         "8400|0|0|Erlös|GuV-Erlös;A100|0|0|Sonstiges|Ohne"));
    // A few hundred terms still run, as one flat call.
    QString lang = QStringLiteral("SELECT 0");
    for (int i = 0; i < 300; ++i) lang += QStringLiteral(" + IIF(ISNULL(ABSoll), 0, ABSoll) - 0.1");
    EXPECT_EQ(v.jet(lang + QStringLiteral(" FROM Kontenwerte WHERE KontoNr = '1800'")), QStringLiteral("0"));
    QString text = QStringLiteral("SELECT 'x'");
    for (int i = 0; i < 300; ++i) text += QStringLiteral(" & Null & 'y'");
    EXPECT_EQ(v.jet(text + QStringLiteral(" FROM Kontenwerte WHERE KontoNr = '1800'")), QStringLiteral("x") + QString(300, u'y'));
}

// The cross table of the cost-centre list: one row per cost centre, one column per month.
TEST_F(JetSql, TransformPivotBecomesConditionalAggregates)
{
    const QString basis = QStringLiteral(
        "TRANSFORM SUM(IIF(Splittbuchung, IIF(Soll <> 0, Soll, 0), IIF(EA, Netto, 0)) - IIF(Splittbuchung, "
        "IIF(Haben <> 0, Haben, 0), IIF(EA, 0, Netto)))"
        " SELECT IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) AS Kosten"
        " FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr"
        " WHERE Belegdatum >= #01-01-2024#"
        " GROUP BY IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)"
        " ORDER BY IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle) ASC");
    QStringList spalten;
    const QString monate = basis + QStringLiteral(" PIVOT FORMAT(Belegdatum, 'yyyy\\/\\M\\o\\n\\a\\t\\:\\ mm')");
    EXPECT_EQ(v.jet(monate, &spalten), QStringLiteral("K1|100|-20;K2|-200|30"));
    EXPECT_EQ(spalten, (QStringList{"Kosten", "2024/Monat: 03", "2024/Monat: 04"}));

    // The columns follow the data: a new month gives a new column, nothing stale from a cache.
    v.roh(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Kostenstelle, EA, Splittbuchung, Netto) "
                         "VALUES (20, '2024-05-02', 'K2', -1, 0, 5)"));
    EXPECT_EQ(v.jet(monate, &spalten), QStringLiteral("K1|100|-20|<null>;K2|-200|30|5"));
    EXPECT_EQ(spalten.size(), 4);

    // A fixed list of column values; a value without rows gives an empty column.
    const QString fest = basis + QStringLiteral(" PIVOT Format(Month(Belegdatum),'00') IN ('03', '12')");
    EXPECT_EQ(v.jet(fest, &spalten), QStringLiteral("K1|100|<null>;K2|-200|<null>"));
    EXPECT_EQ(spalten, (QStringList{"Kosten", "03", "12"}));

    // Without ORDER BY the rows come in the order of their headings; headings that differ only
    // in letter case are one row.
    v.roh(QStringLiteral("UPDATE Journal SET Kostenstelle = 'k1' WHERE LfdNr = 4"));
    EXPECT_EQ(v.jet(QStringLiteral("TRANSFORM Sum(Netto) SELECT IIF(EA, Kostenstelle, '?') AS K FROM Journal "
                                   "GROUP BY IIF(EA, Kostenstelle, '?') PIVOT Year(Belegdatum)"), &spalten),
              QStringLiteral("?|<null>|250;K1|10.1|100;K2|<null>|5"));
    EXPECT_EQ(spalten, (QStringList{"K", "2023", "2024"}));

    // First and Last take the first and last row of each cell.
    EXPECT_EQ(v.jet(QStringLiteral("TRANSFORM First(Buchungstext) & '/' & Last(Buchungstext) SELECT Ausgangskonto FROM "
                                   "(SELECT * FROM Journal WHERE LfdNr < 20 ORDER BY LfdNr) GROUP BY Ausgangskonto PIVOT Year(Belegdatum)"),
                    &spalten),
              QStringLiteral("1800|Vorjahr miete/Vorjahr miete|Miete März/Splitt"));

    // Count(*) per column; a Null column value becomes the column "<>".
    EXPECT_EQ(v.jet(QStringLiteral("TRANSFORM Count(*) SELECT Ausgangskonto FROM Journal GROUP BY Ausgangskonto PIVOT Gegenkonto"),
                    &spalten),
              QStringLiteral("<null>|1|<null>|<null>;1800|1|2|1"));
    EXPECT_EQ(spalten, (QStringList{"Ausgangskonto", "<>", "4210", "8400"}));
}

// IN 'file': read from, copy into and append to another database file.
TEST_F(JetSql, InFileUsesAttachedDatabases)
{
    testutil::TempDir dir;
    const QString datei = dir.file(QStringLiteral("Sicherung's.mdb"));
    {
        Verbindung andere(datei);
        ASSERT_EQ(andere.roh(QStringLiteral("CREATE TABLE Journal (LfdNr INTEGER, Buchungstext TEXT)")), QString());
    }
    QString pfad = datei;
    pfad.replace(u'\'', QStringLiteral("''"));
    // The path of the IN clause is handed to the caller untouched (quotes undone).
    const auto u = dao::JetSqlUebersetzen(v.db, QStringLiteral("INSERT INTO Journal IN '%1' SELECT LfdNr, Buchungstext FROM Journal WHERE LfdNr <= 2").arg(pfad));
    ASSERT_EQ(u.angehaengteDateien, QStringList{datei});
    QString sql = u.sql;
    // ATTACH takes the path as a bound value, so the quote in the name does no harm.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(v.db, "ATTACH DATABASE ? AS ext0", -1, &st, nullptr), SQLITE_OK);
    const QByteArray p = datei.toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    EXPECT_EQ(v.lauf(sql), QString());
    EXPECT_EQ(v.lauf(dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT Count(*) FROM Journal IN '%1'").arg(pfad)).sql), QStringLiteral("2"));
    // The file may also follow the column list.
    EXPECT_EQ(v.lauf(dao::JetSqlUebersetzen(v.db, QStringLiteral("INSERT INTO Journal (LfdNr) IN '%1' VALUES (99)").arg(pfad)).sql), QString());
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT LfdNr FROM ext0.Journal ORDER BY LfdNr")), QStringLiteral("1;2;99"));
    const auto kopie = dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT * INTO Splitt IN '%1' FROM Splittbuchungen WHERE Zeile = 1").arg(pfad));
    EXPECT_EQ(kopie.zielTabelle, QStringLiteral("Splitt"));
    EXPECT_EQ(kopie.zielDatei, 0);
    EXPECT_EQ(kopie.zielQuelle, QStringLiteral("Splittbuchungen"));
    EXPECT_FALSE(kopie.istAuswahl);
    EXPECT_EQ(v.lauf(kopie.sql), QString());
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT KontoNr, Soll FROM ext0.Splitt")), QStringLiteral("4210|30"));
    // The split lines of the selected bookings, copied into a table the caller made with the
    // source table's definition.
    const auto splitt = dao::JetSqlUebersetzen(
        v.db, QStringLiteral("SELECT Splittbuchungen.* INTO Splittbuchungen IN '%1' FROM Journal, Splittbuchungen, Journal LEFT JOIN "
                             "Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE Journal.LfdNr = 3").arg(pfad));
    EXPECT_EQ(splitt.zielQuelle, QStringLiteral("Splittbuchungen"));
    ASSERT_EQ(v.roh(QStringLiteral("CREATE TABLE ext0.Splittbuchungen AS SELECT * FROM Splittbuchungen WHERE 0")), QString());
    EXPECT_EQ(v.lauf(splitt.einfuegenSql), QString());
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT Zeile, KontoNr FROM ext0.Splittbuchungen ORDER BY Zeile")), QStringLiteral("1|4210;2|8400"));
    EXPECT_EQ(dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT LfdNr, * INTO X FROM Journal")).zielQuelle, QString());
    EXPECT_EQ(dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT * INTO X FROM Journal, Konten")).zielQuelle, QString());

    // Two tables of the same file share one attachment; the local table keeps its own name.
    const auto zwei = dao::JetSqlUebersetzen(
        v.db, QStringLiteral("SELECT J.LfdNr FROM Journal IN '%1' AS J WHERE J.LfdNr IN (SELECT LfdNr FROM Splitt IN '%1') "
                             "AND J.LfdNr IN (SELECT LfdNr FROM Journal)").arg(pfad));
    EXPECT_EQ(zwei.angehaengteDateien, QStringList{datei});
    EXPECT_EQ(v.lauf(zwei.sql), QString());
    v.roh(QStringLiteral("DETACH DATABASE ext0"));
}

TEST_F(JetSql, TextCollationIgnoresCaseAndSortsDigitsFirst)
{
    ASSERT_EQ(v.roh(QStringLiteral("CREATE TABLE T (Nr TEXT COLLATE JETTEXT); CREATE UNIQUE INDEX TI ON T (Nr);"
                                   "INSERT INTO T VALUES ('abc')")), QString());
    EXPECT_TRUE(v.roh(QStringLiteral("INSERT INTO T VALUES ('ABC')")).contains(QStringLiteral("UNIQUE")));
    EXPECT_EQ(v.roh(QStringLiteral("INSERT INTO T VALUES ('Äbc')")), QString());
    EXPECT_TRUE(v.roh(QStringLiteral("INSERT INTO T VALUES ('äBC')")).contains(QStringLiteral("UNIQUE")));
    v.roh(QStringLiteral("INSERT INTO T VALUES ('1800'); INSERT INTO T VALUES ('A100'); INSERT INTO T VALUES ('b');"
                         "INSERT INTO T VALUES ('-x'); INSERT INTO T VALUES ('Zebra'); INSERT INTO T VALUES ('9')"));
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT Nr FROM T ORDER BY Nr")), QStringLiteral("-x;1800;9;A100;abc;Äbc;b;Zebra"));
    // What a seek "<=" with "9999999999" on the text index finds: the last key not above it.
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT Nr FROM T WHERE Nr <= '9999999999' ORDER BY Nr DESC LIMIT 1")), QStringLiteral("9"));
    v.roh(QStringLiteral("DELETE FROM T WHERE Nr = '9'"));
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT Nr FROM T WHERE Nr <= '9999999999' ORDER BY Nr DESC LIMIT 1")), QStringLiteral("1800"));
}

// A million random amounts with four decimals summed through SQL equal the exact integer sum.
TEST_F(JetSql, SumOfAMillionAmountsIsExact)
{
    ASSERT_EQ(v.roh(QStringLiteral("CREATE TABLE B (Betrag REAL, Gruppe INTEGER)")), QString());
    std::mt19937_64 zufall(4711);
    std::uniform_int_distribution<int64_t> verteilung(-99'999'999'999LL, 99'999'999'999LL);  // ±9 999 999,9999
    __int128 exakt = 0;
    v.roh(QStringLiteral("BEGIN"));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(v.db, "INSERT INTO B VALUES (?, ?)", -1, &st, nullptr), SQLITE_OK);
    for (int i = 0; i < 1'000'000; ++i) {
        const int64_t roh = verteilung(zufall);
        exakt += roh;
        sqlite3_bind_double(st, 1, Currency::fromRaw(roh).toDouble());
        sqlite3_bind_int(st, 2, i % 2);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    v.roh(QStringLiteral("COMMIT"));
    const auto u = dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT SUM(Betrag) FROM B"));
    ASSERT_EQ(sqlite3_prepare_v2(v.db, u.sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const Currency summe = Currency::fromDouble(sqlite3_column_double(st, 0));
    sqlite3_finalize(st);
    EXPECT_EQ(summe.raw(), int64_t(exakt));
    // Grouped sums are exact as well: the two halves add up to the whole.
    ASSERT_EQ(sqlite3_prepare_v2(v.db, dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT Sum(Betrag) FROM B GROUP BY Gruppe")).sql.toUtf8().constData(),
                                 -1, &st, nullptr), SQLITE_OK);
    int64_t teile = 0;
    while (sqlite3_step(st) == SQLITE_ROW) teile += Currency::fromDouble(sqlite3_column_double(st, 0)).raw();
    sqlite3_finalize(st);
    EXPECT_EQ(teile, int64_t(exakt));
}

TEST_F(JetSql, MalformedStatementsRaiseAnErrorWithTheStatement)
{
    struct Fehlerfall { const char* jet; int nummer; };
    const Fehlerfall faelle[] = {
        {"SELECT * FROM Journal WHERE (LfdNr = 1", 3075},
        {"SELECT * FROM Journal WHERE LfdNr = = 1", 3075},
        {"SELECT * FROM Journal WHERE Buchungstext = 'offen", 3075},
        {"SELECT * FROM Journal WHERE Belegdatum = #13-45-2024#", 3075},
        {"SELECT IIF(EA) FROM Journal", 3075},
        {"SELECT IIF(EA, 1, 2, 3) FROM Journal", 3075},
        {"SELEKT * FROM Journal", 3129},
        {"SELECT * FROM WHERE LfdNr = 1", 3131},
        {"SELECT LfdNr FROM Journal ORDER LfdNr", 3141},
        {"SELECT LfdNr FROM Journal; DELETE FROM Journal", 3141},
        {"DELETE * Journal", 3128},
        {"INSERT Journal VALUES (1)", 3134},
        {"UPDATE Journal Buchungstext = 'x'", 3144},
        {"UPDATE Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr SET Brutto = 0", 3144},
        {"TRANSFORM Sum(Brutto) SELECT Ausgangskonto FROM Journal GROUP BY Ausgangskonto", 3141},
        {"TRANSFORM Brutto SELECT Ausgangskonto FROM Journal GROUP BY Ausgangskonto PIVOT EA", 3122},
    };
    for (const Fehlerfall& f : faelle) {
        const QString jet = QString::fromUtf8(f.jet);
        try {
            dao::JetSqlUebersetzen(v.db, jet);
            ADD_FAILURE() << "no error for " << f.jet;
        } catch (const dao::Fehler& e) {
            EXPECT_EQ(e.Nummer, f.nummer) << f.jet << ": " << e.Beschreibung.toStdString();
            EXPECT_TRUE(e.Beschreibung.contains(jet)) << e.Beschreibung.toStdString();
        }
    }
}

// Statements made of random pieces either translate into SQL that SQLite accepts or fail with
// the engine's error; nothing else happens (no crash, no hang, no other exception).
TEST_F(JetSql, RandomPiecesGiveTranslationsOrEngineErrors)
{
    const char* stuecke[] = {"SELECT", "*", "FROM", "Journal", "Konten", "WHERE", "LfdNr", "=", "1", "'a''b'", "\"x\"",
                             "#01-02-2024#", "#", "[", "]", "[Beleg Nr]", "(", ")", ",", ".", "!", "AND", "OR", "NOT",
                             "IIF(", "ISNULL(", "Nz(", "LIKE", "'*ä?'", "&", "+", "-", "/", "\\", "MOD", "IN", "BETWEEN",
                             "GROUP BY", "ORDER BY", "HAVING", "TOP", "5", "DISTINCTROW", "TRANSFORM", "PIVOT", "Sum(",
                             "Count(*)", "AS", "INNER JOIN", "LEFT JOIN", "ON", "UNION", "DELETE", "UPDATE", "SET",
                             "INSERT INTO", "VALUES", "True", "Null", "IS", "--", "/*", "*/", ";", "EXISTS", "Format(",
                             "Year(", "Brutto", "Journal.*", "IN 'x.mdb'", "?", "<>", "<=", "DESC"};
    std::mt19937 zufall(20241213);
    int uebersetzt = 0;
    for (int runde = 0; runde < 20000; ++runde) {
        QString sql;
        const int anzahl = 1 + int(zufall() % 14);
        if (runde % 2 == 0) sql = QStringLiteral("SELECT ");
        for (int i = 0; i < anzahl; ++i)
            sql += QString::fromUtf8(stuecke[zufall() % std::size(stuecke)]) + u' ';
        try {
            const auto u = dao::JetSqlUebersetzen(v.db, sql);
            ++uebersetzt;
            // What translates must be one statement SQLite can at least parse.
            sqlite3_stmt* st = nullptr;
            const char* rest = nullptr;
            const QByteArray utf8 = u.sql.toUtf8();
            const int rc = sqlite3_prepare_v2(v.db, utf8.constData(), -1, &st, &rest);
            if (rc == SQLITE_OK) {
                EXPECT_TRUE(rest == nullptr || *rest == 0) << sql.toStdString() << "\n→ " << u.sql.toStdString();
            } else {
                const QString meldung = QString::fromUtf8(sqlite3_errmsg(v.db));
                EXPECT_FALSE(meldung.contains(QStringLiteral("syntax error")) && !meldung.contains(QStringLiteral("near \"?\"")))
                    << sql.toStdString() << "\n→ " << u.sql.toStdString() << "\n" << meldung.toStdString();
            }
            sqlite3_finalize(st);
        } catch (const dao::Fehler& e) {
            EXPECT_GE(e.Nummer, 3000);
            EXPECT_TRUE(e.Beschreibung.contains(sql)) << e.Beschreibung.toStdString();
        }
    }
    EXPECT_GT(uebersetzt, 50);
}

// Deeply nested or very long conditions are refused as too complex (3072, which callers answer
// by splitting the statement) instead of exhausting the stack; long lists below the bound run.
TEST_F(JetSql, OverlyComplexStatementsAreRefusedNotCrashing)
{
    auto nummer = [&](const QString& sql) {
        try {
            dao::JetSqlUebersetzen(v.db, sql);
            return 0;
        } catch (const dao::Fehler& e) {
            EXPECT_TRUE(e.Beschreibung.contains(sql.left(40))) << e.Beschreibung.left(200).toStdString();
            return e.Nummer;
        }
    };
    const QString basis = QStringLiteral("SELECT LfdNr FROM Journal WHERE ");
    EXPECT_EQ(nummer(basis + QString(20000, u'(') + QStringLiteral("LfdNr = 1") + QString(20000, u')')), 3072);
    EXPECT_EQ(nummer(basis + QStringLiteral("NOT ").repeated(20000) + QStringLiteral("EA")), 3072);
    EXPECT_EQ(nummer(basis + QStringLiteral("-").repeated(20000) + QStringLiteral("1 = LfdNr")), 3072);
    EXPECT_EQ(nummer(QStringLiteral("SELECT * FROM ").repeated(1) + QString(5000, u'(') + QStringLiteral("Journal") + QString(5000, u')')), 3072);
    QString verschachtelt = QStringLiteral("SELECT LfdNr FROM Journal");
    for (int i = 0; i < 300; ++i) verschachtelt = QStringLiteral("SELECT LfdNr FROM Journal WHERE LfdNr IN (%1)").arg(verschachtelt);
    EXPECT_EQ(nummer(verschachtelt), 3072);

    QStringList konten;
    for (int i = 0; i < 5000; ++i) konten << QStringLiteral("Gegenkonto = '%1'").arg(4000 + i);
    EXPECT_EQ(nummer(basis + konten.join(QStringLiteral(" OR "))), 3072);
    EXPECT_EQ(nummer(basis + QStringLiteral("LfdNr = 1") + QStringLiteral(" OR LfdNr = 1").repeated(300000)), 3072);
    konten.resize(100);
    konten << QStringLiteral("Gegenkonto = '8400'");
    EXPECT_EQ(v.jet(basis + konten.join(QStringLiteral(" OR "))), QStringLiteral("2"));
    // A long IN list is flat, not deep.
    QStringList werte;
    for (int i = 0; i < 5000; ++i) werte << QString::number(i);
    EXPECT_EQ(v.jet(basis + QStringLiteral("LfdNr IN (%1)").arg(werte.join(u','))), QStringLiteral("1;2;3;4"));
}

TEST_F(JetSql, CriteriaExpressionsTranslateAlone)
{
    EXPECT_EQ(dao::JetAusdruckUebersetzen(QStringLiteral("Konto = '1800' AND Datum >= #01-31-2024#")),
              QStringLiteral("(\"Konto\" = '1800' AND \"Datum\" >= '2024-01-31')"));
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT LfdNr FROM Journal WHERE ")
                     + dao::JetAusdruckUebersetzen(QStringLiteral("[Beleg Nr] Like 'b-*' AND NOT EA"))),
              QStringLiteral("2;3"));
    try {
        dao::JetAusdruckUebersetzen(QStringLiteral("Konto = '1800' Datum"));
        ADD_FAILURE() << "no error";
    } catch (const dao::Fehler& e) {
        EXPECT_EQ(e.Nummer, 3077);
    }
}

TEST_F(JetSql, TranslationsAreCachedButCrossTablesAreNot)
{
    const QString sql = QStringLiteral("SELECT LfdNr FROM Journal WHERE EA = True");
    const auto a = dao::JetSqlUebersetzen(nullptr, sql);
    EXPECT_TRUE(a.istAuswahl);
    // A second translation needs no connection and gives the same text.
    EXPECT_EQ(dao::JetSqlUebersetzen(nullptr, sql).sql, a.sql);
    // A cross table without a connection cannot read its column values.
    try {
        dao::JetSqlUebersetzen(nullptr, QStringLiteral("TRANSFORM Count(*) SELECT EA FROM Journal GROUP BY EA PIVOT Kostenstelle"));
        ADD_FAILURE() << "no error";
    } catch (const dao::Fehler& e) {
        EXPECT_EQ(e.Nummer, 3070);
    }
    EXPECT_FALSE(dao::JetSqlUebersetzen(nullptr, QStringLiteral("DELETE * FROM Journal")).istAuswahl);
}

// The user's own condition runs only as one read-only statement over the tables it extends.
TEST_F(JetSql, UserConditionsAreConfinedToReadingTheirTables)
{
    const QStringList tabellen = dao::JetTabellenDerAnweisung(
        v.db, QStringLiteral("SELECT Journal.* FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr "
                             "WHERE Journal.LfdNr IN (SELECT LfdNr FROM journal)"));
    EXPECT_EQ(tabellen, (QStringList{"Journal", "Splittbuchungen"}));
    EXPECT_EQ(dao::JetTabellenDerAnweisung(v.db, QStringLiteral("INSERT INTO Konten (KontoNr) SELECT Gegenkonto FROM Journal")),
              (QStringList{"Konten", "Journal"}));
    auto bedingung = [&](const QString& jetBedingung) {
        const QString sql = dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT LfdNr FROM Journal WHERE ") + jetBedingung).sql;
        dao::JetBenutzerBedingungPruefen(v.db, sql, tabellen);
        return v.lauf(sql);
    };
    EXPECT_EQ(bedingung(QStringLiteral("Buchungstext LIKE '*miete*' AND Year(Belegdatum) = 2024")), QStringLiteral("1"));
    EXPECT_EQ(bedingung(QStringLiteral("LfdNr IN (SELECT LfdNr FROM Splittbuchungen)")), QStringLiteral("3"));

    const char* verboten[] = {
        "LfdNr IN (SELECT Wert FROM Einstellungen)",
        "LfdNr IN (SELECT Kennziffer FROM Konten)",
        "LfdNr = 1 UNION SELECT Wert FROM Einstellungen",
        "length(zeroblob(1000000000)) > 0",
        "LfdNr IN (SELECT 1 FROM sqlite_master)",
    };
    for (const char* b : verboten) {
        const QString sql = dao::JetSqlUebersetzen(v.db, QStringLiteral("SELECT LfdNr FROM Journal WHERE ") + QString::fromUtf8(b)).sql;
        EXPECT_THROW(dao::JetBenutzerBedingungPruefen(v.db, sql, tabellen), dao::Fehler) << b;
    }
    // Plain SQLite text given directly: a second statement, a write or a PRAGMA are refused.
    const char* rohVerboten[] = {
        "SELECT LfdNr FROM Journal; DELETE FROM Journal",
        "DELETE FROM Journal",
        "PRAGMA writable_schema = 1",
        "ATTACH DATABASE '/tmp/x' AS y",
    };
    for (const char* s : rohVerboten)
        EXPECT_THROW(dao::JetBenutzerBedingungPruefen(v.db, QString::fromUtf8(s), tabellen), dao::Fehler) << s;
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT Count(*) FROM Journal")), QStringLiteral("4"));
    // The authorizer is gone afterwards: other statements of the connection run as before.
    EXPECT_EQ(v.lauf(QStringLiteral("SELECT Wert FROM Einstellungen")), QStringLiteral("geheim"));
}

TEST_F(JetSql, DateFunctionUsesTheProgramClock)
{
    FesteUhr uhr(Date::fromYmdHms(2024, 2, 29, 13, 5, 0));
    EXPECT_EQ(v.jet(QStringLiteral("SELECT Date(), Year(Date()) FROM Konten WHERE KontoNr = '1800'")),
              QStringLiteral("2024-02-29|2024"));
}

} // namespace
