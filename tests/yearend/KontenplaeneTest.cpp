// The delivered charts of accounts: the search condition, the listing of a chart file (also a
// missing, empty or damaged one), the copy into a client with its counts, the delivered file
// itself and its generation with its VAT rates and form codes, and a new client that starts from a
// delivered chart and books.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <set>

#include "Jahresabschlussumgebung.h"
#include "booking/Betraege.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Pruefung.h"
#include "booking/Splittzeilen.h"
#include "booking/Vorlagen.h"
#include "core/Kontenwerte.h"
#include "core/Werte.h"
#include "posting/Kontenabfragen.h"
#include "reports/evaluation/UStVA.h"
#include "testutil.h"
#include "yearend/Kontenplaene.h"

namespace {

// The blanks and the umlaut matter: this name is used as a chart name in the file and as the
// argument of the reading calls, so a plain name would no longer test how such names are carried
// through.
const QString Übungsplan = QStringLiteral("Übungsplan Ä 1");

// A chart source with the name in its first line.
QString Quelle(const QString& name, const QStringList& zeilen)
{
    // A source is one line with the name, one line with the column names, then the accounts, so
    // the first account stands in the third line of the file. Every element of zeilen must have
    // its five fields in the order of that header.
    return QStringLiteral("# ") + name + u'\n' + QStringLiteral("KontoNr;Bezeichnung;Auswertungstext;Kontoart;Saldierung\n")
           + zeilen.join(u'\n') + u'\n';
}

// The numbers and texts are picked for the searches below. 10000 sorts between 1000 and 1499
// because account numbers compare as text, 2300 "axb" is the near miss for a search with an
// underscore, and 1600 is the one account with an evaluation text of its own. Adding or changing
// an account shifts the expected lists and counts of several tests.
const QStringList Übungskonten = {
    QStringLiteral("0999;Alt;;B;1"),          QStringLiteral("1000;Kasse;;B;1"),
    QStringLiteral("1499;Zwischen;;B;1"),     QStringLiteral("10000;Grosskonto;;B;1"),
    QStringLiteral("1500;Grenze;;B;1"),       QStringLiteral("1600;Post Bank;Postbank Girokonto;B;1"),
    QStringLiteral("1700;Bank;;B;1"),         QStringLiteral("1800;Post;;B;1"),
    QStringLiteral("2000;O'Brien Darlehen;;B;1"), QStringLiteral("2100;Rabatt 100%;;A;0"),
    QStringLiteral("2200;Konto a_b;;A;0"),    QStringLiteral("2300;Konto axb;;A;0"),
    QStringLiteral("2400;Kasse Post;;B;1"),
};

// Ties the tests to a test client and a folder: Datei builds chart files in dir, Kontonummern
// reads what a listing returned, and Konten reads what has arrived in the client's table, so
// expected and actual state can be compared as plain string lists.
class Kontenplaene : public Jahresabschlussumgebung {
protected:
    // Writes a chart file from sources into the test folder and returns its path.
    QString Datei(const QString& name, const std::vector<QString>& quellen)
    {
        // Each source becomes quelle1.csv, quelle2.csv and so on, and the paths go to the
        // generator in the order given. The numbering starts again with each call, so a second
        // call in the same test overwrites the earlier sources; the chart files made from them
        // stay apart as long as their names differ.
        QStringList pfade;
        int n = 0;
        for (const QString& q : quellen) {
            const QString p = dir.file(QStringLiteral("quelle%1.csv").arg(++n));
            EXPECT_TRUE(testutil::writeFile(p, q.toUtf8()));
            pfade << p;
        }
        const QString ziel = dir.file(name);
        KontenplandateiErzeugen(pfade, ziel);
        return ziel;
    }
    QString Übungsdatei() { return Datei(QStringLiteral("Uebung.MDB"), {Quelle(Übungsplan, Übungskonten)}); }

    QStringList Kontonummern(const ArrayObjekt& a)
    {
        // Dimension 1 of the listing runs over the rows, with both bounds inclusive, and column 0
        // holds the account number. The order of the rows is kept, so comparing the result also
        // checks the sorting.
        QStringList l;
        for (int z = a.LowerBound(1); z <= a.UpperBound(1); ++z)
            l << a.Value(z, 0).toString();
        return l;
    }
    QStringList Konten(const QString& where = QString())
    {
        // The text passed in where is placed between the table name and ORDER BY, so it has to
        // bring its own WHERE. The numbers come back in text order, for example 1000, 10000, 1499,
        // 1500.
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten ") + where + QStringLiteral(" ORDER BY KontoNr"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            l << rs->Value(0).toString();
        return l;
    }
};

// The condition of word terms joined by the given joiners ("" before the first): each term wraps
// everything before it.
QString Wortbedingung(const QStringList& verbinder)
{
    // The string has to match character for character, including the blank before the last
    // bracket. For {"", " AND "} the first pass gives "(T )" with T as the LIKE term in its
    // brackets, and the second gives "((T ) AND T )". The nesting makes words combine strictly
    // from left to right, and there is one placeholder per joiner.
    QString r;
    for (const QString& j : verbinder)
        r = QStringLiteral("(") + r + j + QStringLiteral("((KontoNr & Bezeichnung & Auswertungstext) LIKE ?) )");
    return r;
}

// Compares the generated SQL and its values separately. Search text appears in Werte and never in
// the expected Sql, which is why quotes as in O'Brien need no treatment of their own.
TEST_F(Kontenplaene, SearchConditionsArePlaceholdersWithTheirValues)
{
    struct Fall {
        const char* text;
        QString sql;
        QStringList werte;
    };
    const QString u = QStringLiteral(" AND "), o = QStringLiteral(" OR ");
    // A hyphen turns the text into a range, even in "Kfz-Steuer", and a third part as in
    // "1000-1500-2000" is dropped. Joining words count in German and English and in any case shown
    // here, while a lone joiner yields no condition at all. Two blanks enclose an empty word,
    // which becomes the pattern "**". The characters [ * ? # are put in brackets so that they
    // match themselves; % and _ are left alone because they are no wildcards in this pattern
    // syntax.
    const Fall fälle[] = {
        {"1000-1500", "KontoNr BETWEEN ? AND ?", {"1000", "1500"}},
        {" 1000 - 1500 ", "KontoNr BETWEEN ? AND ?", {"1000", "1500"}},
        {"1000-1500-2000", "KontoNr BETWEEN ? AND ?", {"1000", "1500"}},
        {"-1500", "KontoNr <= ?", {"1500"}},
        {"1000-", "KontoNr >= ?", {"1000"}},
        {"-", "KontoNr <= ?", {""}},
        {"Kfz-Steuer", "KontoNr BETWEEN ? AND ?", {"Kfz", "Steuer"}},
        {"Post", Wortbedingung({""}), {"*Post*"}},
        {"Post Bank", Wortbedingung({"", u}), {"*Post*", "*Bank*"}},
        {"Post UND Bank", Wortbedingung({"", u}), {"*Post*", "*Bank*"}},
        {"Post and Bank", Wortbedingung({"", u}), {"*Post*", "*Bank*"}},
        {"post ODER bank", Wortbedingung({"", o}), {"*post*", "*bank*"}},
        {"Post Or Bank Kasse", Wortbedingung({"", o, u}), {"*Post*", "*Bank*", "*Kasse*"}},
        {"Post  Bank", Wortbedingung({"", u, u}), {"*Post*", "**", "*Bank*"}},
        {"und", "", {}},
        {"oder", "", {}},
        {"O'Brien", Wortbedingung({""}), {"*O'Brien*"}},
        {"100%", Wortbedingung({""}), {"*100%*"}},
        {"a_b", Wortbedingung({""}), {"*a_b*"}},
        {"[x]*?#", Wortbedingung({""}), {"*[[]x][*][?][#]*"}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.text);
        const Kontenplanbedingung b = SuchbedingungBilden(QString::fromUtf8(f.text));
        EXPECT_EQ(b.Sql, f.sql);
        // The size has to be settled before the loop, because the loop indexes the expected values
        // with the positions of the actual ones.
        ASSERT_EQ(b.Werte.size(), size_t(f.werte.size()));
        for (size_t i = 0; i < b.Werte.size(); ++i)
            EXPECT_EQ(b.Werte[i].toString(), f.werte.at(qsizetype(i)));
    }
}

// Runs the conditions against real rows, so it covers what the comparison of SQL strings cannot:
// text order, case, wildcards and the grouping of AND and OR.
TEST_F(Kontenplaene, EverySearchFindsItsRowsInAChartWithBlanksAndUmlautsInItsName)
{
    const Kontenplandatei d = KontenplandateiÖffnen(Übungsdatei());
    ASSERT_EQ(d.Status, Kontenplandatei::Zustand::Offen);
    // Entry 0 of the list is the hint that nothing is chosen and the charts follow from 1.
    // Kontenplan takes the same index, so 0 has to give an empty name and 1 the first chart.
    EXPECT_EQ(d.Listeneinträge(), (QStringList{QStringLiteral("Kein Kontenplan gewählt"), Übungsplan}));
    EXPECT_EQ(d.Kontenplan(1), Übungsplan);
    EXPECT_TRUE(d.Kontenplan(0).isEmpty());
    struct Fall {
        const char* suche;
        QStringList konten;
    };
    // "Post oder Bank Kasse" shows the grouping: (Post OR Bank) AND Kasse leaves only 2400,
    // whereas the usual precedence of AND would also bring 1600 and 1800. "Bank oder " ends in an
    // empty word, whose pattern matches any text, so all accounts appear. "*" is searched as a
    // literal star and finds nothing, and "a_b" must not find 2300 "axb".
    const Fall fälle[] = {
        {"", {"0999", "1000", "10000", "1499", "1500", "1600", "1700", "1800", "2000", "2100", "2200", "2300", "2400"}},
        {"1000-1500", {"1000", "10000", "1499", "1500"}},
        {"-1500", {"0999", "1000", "10000", "1499", "1500"}},
        {"2200-", {"2200", "2300", "2400"}},
        {"-", {}},
        {"post bank", {"1600"}},
        {"Post und Bank", {"1600"}},
        {"Post  Bank", {"1600"}},
        {"post ODER bank", {"1600", "1700", "1800", "2400"}},
        {"Post oder Bank Kasse", {"2400"}},
        {"postbank", {"1600"}},   // the evaluation text counts
        {"UND", {"0999", "1000", "10000", "1499", "1500", "1600", "1700", "1800", "2000", "2100", "2200", "2300", "2400"}},
        {"Bank oder ", {"0999", "1000", "10000", "1499", "1500", "1600", "1700", "1800", "2000", "2100", "2200", "2300", "2400"}},
        {"O'Brien", {"2000"}},
        {"100%", {"2100"}},
        {"a_b", {"2200"}},
        {"*", {}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.suche);
        const QString s = QString::fromUtf8(f.suche);
        // An empty search is given as a default condition without passing through
        // SuchbedingungBilden, which here means the whole chart.
        const ArrayObjekt a = KontenplanLesen(d, Übungsplan, s.isEmpty() ? Kontenplanbedingung{} : SuchbedingungBilden(s));
        EXPECT_EQ(Kontonummern(a), f.konten);
    }
    // Only the file's own charts can be read.
    EXPECT_THROW(KontenplanLesen(d, QStringLiteral("Konten"), {}), dao::Fehler);
}

// A chart made from a source without evaluation texts lists that column empty, searches number
// and description only, and copies its accounts without one.
TEST_F(Kontenplaene, AChartWithoutEvaluationTextsListsNone)
{
    const QString plan = QStringLiteral("Ohne Texte");
    // The source is written out by hand because Quelle puts the evaluation text column into every
    // header. The header decides which columns a chart has, and the name in the first line must
    // equal plan, since the chart is looked up by it.
    const Kontenplandatei d = KontenplandateiÖffnen(Datei(QStringLiteral("Ohne.MDB"),
        {QStringLiteral("# Ohne Texte\nKontoNr;Bezeichnung;Kontoart;Saldierung\n1200;Bank;B;1\n1600;Post Bank;B;1\n8400;Erlöse;E;0\n")}));
    ASSERT_EQ(d.Status, Kontenplandatei::Zustand::Offen);
    const ArrayObjekt alle = KontenplanLesen(d, plan, {});
    EXPECT_EQ(Kontonummern(alle), (QStringList{"1200", "1600", "8400"}));
    // The text column still has its place in the listing, only without content. The one-character
    // account type in column 3 shows that the later columns have not moved up.
    for (int z = alle.LowerBound(1); z <= alle.UpperBound(1); ++z) {
        EXPECT_TRUE(alle.Value(z, 2).isNullOrEmpty()) << alle.Value(z, 2).toString().toStdString();
        EXPECT_EQ(alle.Value(z, 3).toString().size(), 1);
    }
    EXPECT_EQ(Kontonummern(KontenplanLesen(d, plan, SuchbedingungBilden(QStringLiteral("Bank")))), (QStringList{"1200", "1600"}));
    // No account contains this word, so a hit would mean that the name of the absent column had
    // got into the searched text as a plain string.
    EXPECT_EQ(Kontonummern(KontenplanLesen(d, plan, SuchbedingungBilden(QStringLiteral("Auswertungstext")))), QStringList{});
    const Kontenkopie k = KontenKopieren(d, plan, SuchbedingungBilden(QStringLiteral("Post")), false);
    EXPECT_EQ(k.Importiert, 1);
    // The condition asks for NULL and not for an empty string, so the account is found only if the
    // copy left the field unset.
    EXPECT_EQ(Konten(QStringLiteral("WHERE KontoNr = '1600' AND Auswertungstext IS NULL")), QStringList{"1600"});
}

// Separates three outcomes: a file that is not there, a file that exists but cannot be read as a
// chart file, and a readable database without charts. The last one is no error and offers just the
// hint that nothing is chosen.
TEST_F(Kontenplaene, MissingEmptyDamagedAndTablelessFilesAreListedAsTheySay)
{
    EXPECT_EQ(KontenplandateiÖffnen(dir.file(QStringLiteral("fehlt.MDB"))).Listeneinträge(), QStringList{QStringLiteral("Keine Kontendatei vorhanden")});
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("leer.MDB")), QByteArray()));
    // Repeating the 26 bytes 200 times gives 5200 bytes, so this case is refused for its content
    // and not merely for being tiny, unlike the empty file next to it.
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("kaputt.MDB")), QByteArray("kein Kontenplan, nur Text\n").repeated(200)));
    for (const char* name : {"leer.MDB", "kaputt.MDB"}) {
        SCOPED_TRACE(name);
        const Kontenplandatei d = KontenplandateiÖffnen(dir.file(QString::fromUtf8(name)));
        EXPECT_EQ(d.Status, Kontenplandatei::Zustand::Fehler);
        EXPECT_EQ(d.Listeneinträge(), QStringList{QStringLiteral("Fehler beim Lesen der Kontenpläne")});
        EXPECT_TRUE(d.Kontenplan(0).isEmpty());
    }
    EXPECT_EQ(QFile(dir.file(QStringLiteral("leer.MDB"))).size(), 0) << "a file that is no chart file is left as it was";
    {
        // The database is closed and its workspace gone at the end of the block, before the same
        // file is opened as a chart file.
        dao::Workspace ws;
        ws.CreateDatabase(dir.file(QStringLiteral("ohne.MDB")))->Close();
    }
    EXPECT_EQ(KontenplandateiÖffnen(dir.file(QStringLiteral("ohne.MDB"))).Listeneinträge(), QStringList{QStringLiteral("Kein Kontenplan gewählt")});
}

// Follows one client through three copies that build on each other: first keeping existing
// accounts, then replacing them, then with one blocked write. The later counts depend on which
// accounts the earlier copies left behind, so the steps cannot be reordered.
TEST_F(Kontenplaene, CopyKeepsOrReplacesAndCountsEveryAccount)
{
    const QString pfad = Übungsdatei();
    // These bytes are compared again after all copies, to show that reading and copying leave the
    // chart file untouched.
    const QByteArray vorher = testutil::readFile(pfad);
    KontoAnlegen("1000", true);
    // Both fields are changed to tell them apart later: Bezeichnung also exists in the chart and
    // is overwritten when replacing, while Bemerkung exists only in Konten and has to survive.
    db().Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'Meine Kasse', Bemerkung = 'eigene Notiz' WHERE KontoNr = '1000'"));
    WerteSchreiben("1000", 2025, {});
    // Taken after the 2025 rows are written and before the first copy, so any row the copy adds
    // for that year would show as a difference.
    const long zeilen2025 = Anzahl(QStringLiteral("SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2025"));

    // Both stations read the file at once: it is opened shared and read-only.
    const Kontenplandatei d = KontenplandateiÖffnen(pfad);
    const Kontenplandatei zweite = KontenplandateiÖffnen(pfad);
    ASSERT_EQ(zweite.Status, Kontenplandatei::Zustand::Offen);

    // The range matches four accounts, 1000, 10000, 1499 and 1500. 1000 is already in the client
    // and replacing is off, so three are imported and one is kept.
    Kontenkopie k = KontenKopieren(d, Übungsplan, SuchbedingungBilden(QStringLiteral("1000-1500")), false);
    EXPECT_EQ(k.Importiert, 3);
    EXPECT_EQ(k.Behalten, 1);
    EXPECT_EQ(k.Fehlerhaft, 0);
    EXPECT_EQ(Konten(), (QStringList{"1000", "10000", "1499", "1500"}));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '1000'")).toString(), QStringLiteral("Meine Kasse"));
    // The source leaves the evaluation text of 1499 empty, yet the copied account carries its
    // description there. That differs from a chart without the column, where the field stays NULL.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Auswertungstext FROM Konten WHERE KontoNr = '1499'")).toString(), QStringLiteral("Zwischen"));
    // The current year's rows were added, no other year's.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2024")), 4);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2025")), zeilen2025);

    // Replace: every field of the chart, the fields only Konten has stay; the earlier version is kept.
    OffenerMandant().StammdatenProtokollAktiv = true;
    // "1000" has no hyphen and is therefore a word search with the pattern *1000*, which also
    // matches 10000. Both accounts exist from the first copy, so both count as imported by
    // replacement and none as kept.
    k = KontenKopieren(d, Übungsplan, SuchbedingungBilden(QStringLiteral("1000")), true);
    EXPECT_EQ(k.Importiert, 2);   // 1000 and 10000
    EXPECT_EQ(k.Behalten, 0);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '1000'")).toString(), QStringLiteral("Kasse"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Bemerkung FROM Konten WHERE KontoNr = '1000'")).toString(), QStringLiteral("eigene Notiz"));
    // One log row for each of the two replaced accounts. The row of 1000 holds the description
    // from before the replacement, so the log has the old state and not the new one.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM ProtokollKonten")), 2);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Bezeichnung FROM ProtokollKonten WHERE KontoNr = '1000'")).toString(), QStringLiteral("Meine Kasse"));

    // A write that fails is counted; the copy goes on.
    {
        // Makes the insert of 1700 fail and no other. The block ends the lock right after the
        // copy, and the check that it is active guards against a test that passes without any
        // failure having been provoked.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Konten"), testutil::Einfügen, QStringLiteral("NEW.KontoNr = '1700'"));
        ASSERT_TRUE(sperre.aktiv());
        // The search matches 1600, 1700, 1800 and 2400, none of them in the client yet. 1700 is
        // blocked, which leaves three imported and one faulty.
        k = KontenKopieren(d, Übungsplan, SuchbedingungBilden(QStringLiteral("Bank oder Post")), false);
    }
    EXPECT_EQ(k.Importiert, 3);   // 1600, 1800, 2400
    EXPECT_EQ(k.Fehlerhaft, 1);
    EXPECT_FALSE(Konten().contains(QStringLiteral("1700")));
    // 2400 comes after the blocked 1700 in the chart, so its value row shows that the copy carried
    // on completely after the failure.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Kontenwerte WHERE Buchungsjahr = 2024 AND KontoNr = '2400'")), 1);
    EXPECT_EQ(testutil::readFile(pfad), vorher) << "the chart file is only read";

    // The three counts stand for imported, faulty and kept, in this order. Lines are separated by
    // a bare carriage return, and the fourth piece is the empty line before the general hint.
    EXPECT_EQ(KontenkopieText({3, 1, 2}).split(u'\r').mid(0, 4),
              (QStringList{"Importierte Konten: 3", "Wegen Fehler nicht importiert: 1", "Vorhandene Konten, nicht ersetzt: 2", ""}));
}

// The counts are of rows handled, not of distinct accounts. Without replacing, the second 3000
// meets the first one just added and is kept: 1 imported, 1 kept. With replacing, the second
// overwrites the first: 2 imported, but a single account in the table.
TEST_F(Kontenplaene, ADuplicateAccountNumberIsAddedOnceThenKeptOrReplaced)
{
    const QString pfad = Datei(QStringLiteral("Doppelt.MDB"),
                               {Quelle(QStringLiteral("Doppelt"), {QStringLiteral("3000;Erste;;A;0"), QStringLiteral("3000;Zweite;;A;0")})});
    const Kontenplandatei d = KontenplandateiÖffnen(pfad);
    Kontenkopie k = KontenKopieren(d, QStringLiteral("Doppelt"), {}, false);
    EXPECT_EQ(k.Importiert, 1);
    EXPECT_EQ(k.Behalten, 1);
    // Empties the table so that the second run again starts with a 3000 that does not exist yet;
    // otherwise both rows would be replacements of an old account.
    db().Execute(QStringLiteral("DELETE FROM Konten"));
    k = KontenKopieren(d, QStringLiteral("Doppelt"), {}, true);
    EXPECT_EQ(k.Importiert, 2);
    EXPECT_EQ(Konten(), QStringList{QStringLiteral("3000")});
}

TEST_F(Kontenplaene, TheResultMessageWhole)
{
    // The wording is compared whole, including the blank before one of the line ends and the two
    // full stops at the close. With a faulty count of 0 the line about errors is left out, while
    // the imported line appears even with 0.
    const QString erwartet = QStringLiteral(
        "Importierte Konten: 0\r"
        "Vorhandene Konten, nicht ersetzt: 5\r"
        "\r"
        "Hinweis! Die mitgelieferten Kontenpläne sind in erster Linie als eine Art Grundgerüst\r"
        "und Eingabehilfe zu verstehen. Die Konteneigenschaften sind nicht alle komplett\r"
        "vorhanden und sollten von Ihnen je nach Bedarf ergänzt werden. Nicht benötigte\r"
        "Konten sollten gelöscht werden. Teilweise sind die Bezeichnungen abgeschnitten,\r"
        "der Auswertungstext enthält aber den jeweiligen kompletten Text, der bei einigen \r"
        "Auswertungen eingeschaltet werden kann.\r"
        "\r"
        "Beachten Sie bitte, dass bei bestehender USt-Pflicht besonders die USt-Kennziffern\r"
        "der Erlöskonten zu prüfen sind, da diese aufgrund zahlreicher möglicher Besonderheiten\r"
        "nicht vollständig vergeben wurden.\r"
        "\r"
        "Wir bringen von Zeit zu Zeit aktualisierte Kontenpläne heraus, die über das Release-\r"
        "Update kostenlos heruntergeladen werden können. Im Zweifel befragen Sie bitte Ihren\r"
        "Steuerberater nach den von Ihnen zu verwendenden Konten/Kennziffern etc..");
    EXPECT_EQ(KontenkopieText({0, 0, 5}), erwartet);
}

// ----- the delivered file ---------------------------------------------------------------------

const QString Lieferordner = QStringLiteral(QZ_KONTENPLAENE_QUELLE);
// The chart file as the build delivers it (beside the program, never in the source tree).
const QString Lieferdatei = QStringLiteral(QZ_KONTENPLANDATEI);

// The folder constant is joined without a separator, so it must end in a slash. Sorting by name
// fixes the order of the sources, on which the byte comparison with the delivered file depends.
QStringList Lieferquellen()
{
    QStringList l;
    for (const QString& f : QDir(Lieferordner + QStringLiteral("kontenplaene")).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        l << Lieferordner + QStringLiteral("kontenplaene/") + f;
    return l;
}

// Checks the built file and not its sources. The rows are read first and the references to VAT
// accounts are checked afterwards, because an account may name a VAT account that comes later in
// the chart.
TEST_F(Kontenplaene, TheDeliveredChartsAreWhole)
{
    const Kontenplandatei d = KontenplandateiÖffnen(Lieferdatei);
    ASSERT_EQ(d.Status, Kontenplandatei::Zustand::Offen);
    EXPECT_EQ(d.Kontenpläne, (QStringList{"Kontenplan 03 Prozessgliederung", "Kontenplan 04 Abschlussgliederung"}));
    for (const QString& plan : d.Kontenpläne) {
        SCOPED_TRACE(plan.toStdString());
        dao::RecordsetPtr rs = d.Datenbank->OpenRecordset(KontenplanSQL(plan, {}, true), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        std::map<QString, QString> arten;
        std::vector<std::pair<QString, QString>> automatik;
        int zeilen = 0;
        for (; !rs->Eof(); rs->MoveNext(), ++zeilen) {
            const QString nr = rs->Value(QStringLiteral("KontoNr")).toString();
            SCOPED_TRACE(nr.toStdString());
            EXPECT_TRUE(nr.size() >= 1 && nr.size() <= 10);
            // Has to come before the account is entered in arten, otherwise every number would
            // look like a duplicate.
            EXPECT_FALSE(arten.count(nr)) << "account number twice";
            const QString art = rs->Value(QStringLiteral("Kontoart")).toString();
            arten[nr] = art;
            // contains alone would also accept an empty string or a run such as "VM", so the
            // length is needed to make it exactly one of the six letters.
            EXPECT_TRUE(QStringLiteral("BVMAES").contains(art) && art.size() == 1);
            const QString bez = rs->Value(QStringLiteral("Bezeichnung")).toString();
            EXPECT_TRUE(!bez.isEmpty() && bez.size() <= 40);
            EXPECT_FALSE(rs->Value(QStringLiteral("Auswertungstext")).toString().isEmpty());
            const Variant aa = rs->Value(QStringLiteral("Auswertungsart"));
            const Variant as = rs->Value(QStringLiteral("Auswertungsseite"));
            const QString a = aa.isNullOrEmpty() ? QString() : aa.toString();
            EXPECT_TRUE(a.isEmpty() || a == QLatin1String("G") || a == QLatin1String("B"));
            EXPECT_TRUE(as.isNullOrEmpty() || QStringLiteral("AEPS").contains(as.toString()));
            // Only balance-sheet accounts carry their balance into the next year.
            if (rs->Value(QStringLiteral("Saldierung")).toBool()) {
                // The rule runs one way: an account that carries its balance forward must be of
                // kind B, but a B account without carrying forward is accepted.
                EXPECT_EQ(a, QStringLiteral("B"));
            }
            EXPECT_FALSE(rs->Value(QStringLiteral("MitNullSaldo")).toBool());
            const Variant auto_ = rs->Value(QStringLiteral("AutomatikUST"));
            if (!auto_.isNullOrEmpty()) {
                automatik.emplace_back(nr, auto_.toString());
                EXPECT_GT(rs->Value(QStringLiteral("USTProzent")).toDouble(), 0);
            }
        }
        EXPECT_GE(zeilen, 150);
        EXPECT_LE(zeilen, 250);
        EXPECT_GE(automatik.size(), 20u);
        for (const auto& [konto, ust] : automatik) {
            SCOPED_TRACE(konto.toStdString());
            // Stops here if the VAT account is missing, because arten[ust] in the next checks
            // would silently create an empty entry and blur the message.
            ASSERT_TRUE(arten.count(ust)) << "names an account of the same chart";
            EXPECT_TRUE(arten[ust] == QLatin1String("V") || arten[ust] == QLatin1String("M"));
            // Revenue accounts (E) must point to an M account, and accounts of any other type to a
            // V account.
            EXPECT_EQ(arten[ust], arten[konto] == QLatin1String("E") ? QStringLiteral("M") : QStringLiteral("V"));
        }
    }
}

// What the booking mask and the VAT return take from a copied chart: the VAT account's rate (the
// mask computes with it), the USt-Kennziffer of each account (the return reads it) and no outline
// key.
TEST_F(Kontenplaene, TheDeliveredChartsCarryVATRatesAndFormCodes)
{
    // The Kennziffern the VAT lists have a text for in the current form.
    qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
    ArrayObjekt feldtexte;
    UStVAFeldtexteLaden(feldtexte);

    const Kontenplandatei d = KontenplandateiÖffnen(Lieferdatei);
    ASSERT_EQ(d.Status, Kontenplandatei::Zustand::Offen);
    // Takes the digits before a blank and a percent sign at the very end of a description: a name
    // ending in "19 %" yields 19. A rate elsewhere in the name does not count.
    const QRegularExpression satzImNamen(QStringLiteral("(\\d+) %$"));
    for (const QString& plan : d.Kontenpläne) {
        SCOPED_TRACE(plan.toStdString());
        struct Konto {
            QString art, bezeichnung, automatik;
            double satz = 0;
            int kennzifferUSt = 0;
        };
        // The whole chart is collected before anything is compared, since an account and the VAT
        // account it names can stand in either order.
        std::map<QString, Konto> konten;
        dao::RecordsetPtr rs = d.Datenbank->OpenRecordset(KontenplanSQL(plan, {}, true), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        // The form codes go into KennzifferUSt; Kennziffer is the key of an outline, which no
        // delivered outline uses.
        QStringList felder;
        for (int i = 0; i < rs->FieldCount(); ++i)
            felder << rs->Fields(i).Name();
        EXPECT_TRUE(felder.contains(QStringLiteral("KennzifferUSt")));
        EXPECT_FALSE(felder.contains(QStringLiteral("Kennziffer")));
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString nr = rs->Value(QStringLiteral("KontoNr")).toString();
            SCOPED_TRACE(nr.toStdString());
            Konto& k = konten[nr];
            k.art = rs->Value(QStringLiteral("Kontoart")).toString();
            k.bezeichnung = rs->Value(QStringLiteral("Bezeichnung")).toString();
            const Variant a = rs->Value(QStringLiteral("AutomatikUST"));
            k.automatik = a.isNullOrEmpty() ? QString() : a.toString();
            // Empty fields are turned into 0 before the conversion, so 0 stands for both "no rate"
            // and, in the next line, "no form code".
            k.satz = LeerZuNull(rs->Value(QStringLiteral("USTProzent"))).toDouble();
            k.kennzifferUSt = LeerZuNull(rs->Value(QStringLiteral("KennzifferUSt"))).toInt16();
            if (k.kennzifferUSt != 0) {
                EXPECT_TRUE(rs->Value(QStringLiteral("UStVoranmeldung")).toBool()) << "listed in the control list";
                EXPECT_NE(UStVAFeldtextErmitteln(feldtexte, 2026, Variant(int16_t(k.kennzifferUSt))), UStVAFeldtextFehlt)
                    << "Kennziffer " << k.kennzifferUSt;
            }
        }
        int ustKonten = 0;
        for (const auto& [nr, k] : konten) {
            SCOPED_TRACE(nr.toStdString());
            // A VAT account named with its rate carries that rate; input VAT from invoices is
            // Kennziffer 66, the reverse-charge accounts 67 and 85.
            const QRegularExpressionMatch m = satzImNamen.match(k.bezeichnung);
            if ((k.art == QLatin1String("V") || k.art == QLatin1String("M")) && m.hasMatch()) {
                ++ustKonten;
                EXPECT_EQ(k.satz, m.captured(1).toDouble());
                const bool umkehr = k.bezeichnung.contains(QStringLiteral("13b"));
                // An input VAT account (V) has 66, or 67 if its name contains 13b. An output VAT
                // account (M) has 85 with 13b and otherwise 0, because ordinary sales are reported
                // through the revenue accounts with 81 or 86.
                EXPECT_EQ(k.kennzifferUSt, k.art == QLatin1String("V") ? (umkehr ? 67 : 66) : (umkehr ? 85 : 0));
            }
            // An account with automatic VAT computes with the rate of its VAT account; a revenue
            // account is the base of Kennziffer 81 (19 %) or 86 (7 %).
            if (!k.automatik.isEmpty()) {
                ASSERT_TRUE(konten.count(k.automatik));
                const Konto& ust = konten[k.automatik];
                EXPECT_GT(ust.satz, 0) << "VAT account " << k.automatik.toStdString() << " without rate";
                // The rate is stored on both accounts and must agree. Changing it on one alone
                // would make the account and the booking mask, which takes the rate from the VAT
                // account, disagree.
                EXPECT_EQ(ust.satz, k.satz);
                if (k.art == QLatin1String("E"))
                    EXPECT_EQ(k.kennzifferUSt, k.satz == 19 ? 81 : 86);
                else
                    EXPECT_EQ(k.kennzifferUSt, 0) << "the input VAT counts on its VAT account";
            }
        }
        // Without a minimum, a change in the naming of the accounts could leave the pattern
        // without matches and the checks above would pass without having looked at anything.
        EXPECT_GE(ustKonten, 6);
    }
}

// Requires the generator to be reproducible down to the byte: the same sources in the same order
// must give the same file, so nothing that varies between runs, such as a time, may end up in it.
TEST_F(Kontenplaene, TheBuildToolWritesTheSameFileTwice)
{
    const QStringList quellen = Lieferquellen();
    ASSERT_EQ(quellen.size(), 2);
    KontenplandateiErzeugen(quellen, dir.file(QStringLiteral("a.MDB")));
    KontenplandateiErzeugen(quellen, dir.file(QStringLiteral("b.MDB")));
    const QByteArray a = testutil::readFile(dir.file(QStringLiteral("a.MDB")));
    EXPECT_GT(a.size(), 0);
    EXPECT_EQ(a, testutil::readFile(dir.file(QStringLiteral("b.MDB"))));
    EXPECT_EQ(a, testutil::readFile(Lieferdatei)) << "the delivered file is built from these sources";
    // A bad source line is refused with its file and line.
    const QString schlecht = dir.file(QStringLiteral("schlecht.csv"));
    // The row has six fields against the five columns of the header, and it is the first account,
    // hence the third line of the source that the error has to name.
    ASSERT_TRUE(testutil::writeFile(schlecht, Quelle(QStringLiteral("X"), {QStringLiteral("1;zu;viele;Felder;1;2")}).toUtf8()));
    try {
        KontenplandateiErzeugen({schlecht}, dir.file(QStringLiteral("c.MDB")));
        // Reached only if no exception came; without it, a generator that accepts the bad line
        // would let the test pass.
        ADD_FAILURE() << "accepted";
    } catch (const dao::Fehler& f) {
        EXPECT_TRUE(f.Beschreibung.contains(QStringLiteral("Zeile 3"))) << f.Beschreibung.toStdString();
    }
}

// Goes the whole way from the delivered chart to the balances: copy, look up VAT account and rate
// in the copied accounts, compute, save, evaluate. A wrong rate or VAT account in the chart
// therefore shows up as a wrong balance at the end.
TEST_F(Kontenplaene, ANewClientStartsFromADeliveredChartAndBooksWithAutomaticVAT)
{
    // The client has to be without accounts, otherwise some would be kept and the imported count
    // would fall short of the number of chart rows.
    db().Execute(QStringLiteral("DELETE FROM Kontenwerte"));
    db().Execute(QStringLiteral("DELETE FROM Konten"));
    const Kontenplandatei d = KontenplandateiÖffnen(Lieferdatei);
    const QString plan = QStringLiteral("Kontenplan 03 Prozessgliederung");
    const Kontenkopie k = KontenKopieren(d, plan, {}, false);
    EXPECT_EQ(k.Importiert, KontenplanLesen(d, plan, {}).Count(1));
    EXPECT_EQ(k.Fehlerhaft, 0);

    // A sale and a purchase as the booking mask makes them: the VAT account comes from the contra
    // account's automatic VAT, the rate from the VAT account.
    auto buchen = [&](const char* ausgang, const char* gegen, bool ausgabe, const char* brutto) {
        const QString konto = QString::fromUtf8(gegen);
        // Read from the client's copied account and not from the chart file, so the automatic VAT
        // must have survived the copy.
        const QString ust = Wert(QStringLiteral("SELECT AutomatikUST FROM Konten WHERE KontoNr = ?"), {Variant(konto)}).toString();
        ASSERT_FALSE(ust.isEmpty());
        const std::optional<Variant> satz = UStKontoSatz(ust);
        ASSERT_TRUE(satz.has_value());
        ASSERT_FALSE(satz->toCurrency().isZero()) << "VAT account " << ust.toStdString() << " without rate";
        Testskript s;
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        ASSERT_TRUE(b.NeuBeginnen(0, e, z));
        e.Belegdatum = Variant(Date::fromYmd(2024, 6, 10));
        // The three places are the money account, the contra account and the VAT account; the text
        // fields get the same numbers, as if they had been typed.
        e.Konto = {QString::fromUtf8(ausgang), konto, ust};
        e.KontoText = e.Konto;
        e.EA = ausgabe;
        e.Buchungstext = QStringLiteral("Beleg");
        e.VorlageNrText = QStringLiteral("0");
        // Rate and gross amount must both be set before BetraegeBerechnen, which splits the amount
        // from them: 119,00 at 19 % becomes 100 net and 19 VAT, 59,50 becomes 50 and 9,50.
        e.UStProzent = *satz;
        e.Brutto = Variant(*Currency::parseGerman(QString::fromUtf8(brutto)));
        BetraegeBerechnen(e, 0);
        ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    };
    // A failed ASSERT inside the lambda leaves only the lambda. The wrapper carries the stop over
    // to the test, so that no balances are evaluated after a failed booking.
    ASSERT_NO_FATAL_FAILURE(buchen("1200", "8400", false, "119,00"));
    ASSERT_NO_FATAL_FAILURE(buchen("1200", "4930", true, "59,50"));

    // The trial balance of the year.
    dao::RecordsetPtr rs = db().OpenRecordset(KontenSaldenSQL(1, 12, true, ListenartSummenSalden, false)
                                                  + QStringLiteral(" WHERE Kontenwerte.Buchungsjahr = 2024 ORDER BY Konten.KontoNr"),
                                              dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    std::map<QString, double> salden;
    for (; !rs->Eof(); rs->MoveNext()) {
        // Accounts without a balance are skipped, so the comparison also fails if a booking has
        // touched an account that is not expected.
        const Currency s = dao::BetragOderNull(rs->Value(QStringLiteral("Endsaldo")));
        if (!s.isZero())
            salden[rs->Value(QStringLiteral("Konto-Nr")).toString()] = s.toDouble();
    }
    // Debit balances are positive and credit balances negative. 1200 receives 119 and pays 59.50,
    // leaving 59.50; together the five balances give 59.5 + 9.5 - 19 + 50 - 100 = 0, as double
    // entry demands. The amounts are whole or halves, so comparing them as double is exact.
    const std::map<QString, double> erwartet = {{"1200", 59.5}, {"1576", 9.5}, {"1776", -19}, {"4930", 50}, {"8400", -100}};
    EXPECT_EQ(salden, erwartet);
}

}  // namespace
