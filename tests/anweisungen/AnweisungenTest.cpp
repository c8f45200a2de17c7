// Every SQL statement that the program's sources write whole is prepared against a fresh client,
// made by the program's own code, on a connection of the layer (names never fall back to texts):
// a misspelt or missing name fails here, naming the file, the line and the statement.
//
// Which statements are covered: every C++ string literal in src/ (adjacent literals joined, as
// the compiler joins them; comments skipped) that has the form of a statement (SELECT … ,
// INSERT INTO, UPDATE … SET, DELETE, CREATE/ALTER/DROP TABLE or INDEX, TRANSFORM) and stands
// alone: not joined with "+" to another part, not completed by .arg() or "%1". A statement is
// taken as Jet SQL and translated by the layer, or, for the layer's own statements in SQLite's
// dialect, as it stands; it passes when one of the two prepares.
// Not covered: statements put together from pieces at run time (a condition, a field list or a
// table name added to a fixed beginning); their fixed parts name tables and columns that the
// covered statements name too, and the tests of their subsystems run them.
// A statement that stands alone but belongs to another database (a chart file, an archive, a
// source of an import) or is completed later is listed in `Ausnahmen` with its reason; the test
// fails for an entry whose statement is gone from the sources or that now prepares.
#include <cstring>
#include <iostream>
#include <optional>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

#include "MandantUmgebung.h"
#include "import/geschwister/Importmarken.h"
#include "platform/dao/JetSql.h"
#include "reports/outlines/Gliederungsdatenbank.h"

#ifndef QZ_QUELLEN
#error "QZ_QUELLEN (the folder src/) must be defined"
#endif

namespace {

struct Anweisung {
    QString datei;   // relative to src/
    int zeile = 0;
    QString sql;
};

// A statement of the sources that is not prepared, and why.
struct Ausnahme {
    const char* datei;
    const char* enthält;   // the statement holds this text
    const char* grund;
};

const Ausnahme Ausnahmen[] = {
    {"platform/dao/DaoVerbindung.cpp", "UPDATE sqlite_master SET sql",
     "changes a stored table definition; runs only while the connection's writable_schema is on"},
    {"tax/elster/ZMPortaldatei.cpp", "FROM Personenkonten",
     "open-item table that the program never creates; read only where a client file has it"},
    {"yearend/Jahresarchiv.cpp", "KontenmitKontenwerte", "table of the year archive's own file"},
};

bool istWortzeichen(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The string literals of a C++ source with their line, comments and character literals skipped;
// literals that follow each other with only blanks between them are one literal. `vorher` and
// `nachher` are the code around the literal (past the wrappers QStringLiteral(…) and the like).
struct Literal {
    QString text;
    int zeile = 0;
    bool stück = false;   // joined with "+", completed by .arg() or assigned as a beginning
};

std::vector<Literal> Literale(const QString& s)
{
    std::vector<Literal> aus;
    const qsizetype n = s.size();
    int zeile = 1;
    qsizetype i = 0;
    auto zeilenZählen = [&](qsizetype von, qsizetype bis) {
        for (qsizetype k = von; k < bis && k < n; ++k)
            if (s[k] == u'\n')
                ++zeile;
    };
    // Reads one literal starting at the quote at `q` (after any prefix); returns the index after it.
    auto lesen = [&](qsizetype q, QString& wert) -> qsizetype {
        const bool roh = q > 0 && s[q - 1] == u'R';
        if (roh) {
            const qsizetype klammer = s.indexOf(u'(', q + 1);
            const QString ende = QStringLiteral(")") + s.mid(q + 1, klammer - q - 1) + u'"';
            const qsizetype e = s.indexOf(ende, klammer + 1);
            wert = s.mid(klammer + 1, e - klammer - 1);
            return e + ende.size();
        }
        qsizetype j = q + 1;
        while (j < n && s[j] != u'"') {
            if (s[j] == u'\\' && j + 1 < n) {
                const QChar c = s[j + 1];
                wert += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c == u'r' ? QChar(u'\r') : c;
                j += 2;
                continue;
            }
            wert += s[j++];
        }
        return j + 1;
    };
    auto leerÜberspringen = [&](qsizetype k) {
        while (k < n && s[k].isSpace())
            ++k;
        return k;
    };
    auto istAnfangEinesLiterals = [&](qsizetype k) {
        if (k >= n)
            return false;
        if (s[k] == u'"')
            return true;
        for (const char* p : {"u8R\"", "uR\"", "R\"", "u8\"", "u\"", "U\"", "L\""})
            if (s.mid(k, qsizetype(strlen(p))) == QLatin1String(p) && (k == 0 || !istWortzeichen(s[k - 1])))
                return true;
        return false;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == u'/' && i + 1 < n && s[i + 1] == u'/') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype bis = e < 0 ? n : e + 2;
            zeilenZählen(i, bis);
            i = bis;
            continue;
        }
        if (c == u'\'' && !(i > 0 && s[i - 1].isDigit())) {   // 1'000 is a digit separator
            qsizetype j = i + 1;
            while (j < n && s[j] != u'\'' && s[j] != u'\n')
                j += s[j] == u'\\' ? 2 : 1;
            i = j + 1;
            continue;
        }
        if (c == u'\n') {
            ++zeile;
            ++i;
            continue;
        }
        if (!istAnfangEinesLiterals(i)) {
            ++i;
            continue;
        }
        const qsizetype anfang = i;
        const int anfangszeile = zeile;
        QString wert;
        qsizetype j = i;
        for (;;) {
            const qsizetype q = s.indexOf(u'"', j);
            QString teil;
            const qsizetype nach = lesen(q, teil);
            wert += teil;
            zeilenZählen(j, nach);
            j = nach;
            const qsizetype weiter = leerÜberspringen(j);
            if (!istAnfangEinesLiterals(weiter))
                break;
            zeilenZählen(j, weiter);
            j = weiter;
        }
        // The code around it, past a wrapper such as QStringLiteral( … ).
        qsizetype vor = anfang - 1;
        while (vor >= 0 && s[vor].isSpace())
            --vor;
        qsizetype nach = leerÜberspringen(j);
        if (vor >= 0 && s[vor] == u'(') {
            qsizetype w = vor - 1;
            while (w >= 0 && (istWortzeichen(s[w]) || s[w] == u':'))
                --w;
            static const QRegularExpression hülle(
                QStringLiteral("^(QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1|QString|QByteArray)$"));
            if (hülle.match(s.mid(w + 1, vor - w - 1)).hasMatch() && nach < n && s[nach] == u')') {
                vor = w;
                while (vor >= 0 && s[vor].isSpace())
                    --vor;
                nach = leerÜberspringen(nach + 1);
            }
        }
        Literal l;
        l.text = wert;
        l.zeile = anfangszeile;
        l.stück = (vor >= 0 && s[vor] == u'+') || (vor >= 1 && s[vor] == u'=' && s[vor - 1] == u'+')
                  || (nach < n && s[nach] == u'+') || s.mid(nach, 5) == QLatin1String(".arg(") || wert.contains(QLatin1String("%1"));
        aus.push_back(l);
        i = j;
    }
    return aus;
}

// A fixed beginning that the code completes: it ends in a word or sign that needs a continuation,
// or it is a list of columns without its FROM.
bool istAnfang(const QString& text)
{
    static const QRegularExpression offen(
        QStringLiteral("(\\s|,|\\(|\\b(WHERE|FROM|AND|OR|NOT|ON|SET|BY|JOIN|SELECT|IN|VALUES|INTO|HAVING|UNION|AS))$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression auswahlOhneQuelle(QStringLiteral("^\\s*SELECT\\b(?!.*\\bFROM\\b)"),
                                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return offen.match(text).hasMatch() || auswahlOhneQuelle.match(text).hasMatch();
}

bool hatAnweisungsform(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(SELECT\\s+\\S.*|INSERT\\s+INTO\\s+\\S.*|UPDATE\\s+\\S+\\s+SET\\s.*|DELETE\\s+(\\*\\s+)?FROM\\s+\\S.*|"
                       "(CREATE|ALTER|DROP)\\s+(UNIQUE\\s+)?(TABLE|INDEX)\\s+\\S.*|TRANSFORM\\s+\\S.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return form.match(text).hasMatch();
}

std::vector<Anweisung> AnweisungenDerQuellen()
{
    std::vector<Anweisung> liste;
    const QString wurzel = QStringLiteral(QZ_QUELLEN);
    QDirIterator it(wurzel, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList dateien;
    while (it.hasNext())
        dateien << it.next();
    dateien.sort();
    for (const QString& pfad : dateien) {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (const Literal& l : Literale(text))
            if (!l.stück && hatAnweisungsform(l.text) && !istAnfang(l.text))
                liste.push_back({pfad.mid(wurzel.size() + 1), l.zeile, l.text});
    }
    return liste;
}

// Null when the statement prepares; otherwise what the translation and SQLite said.
std::optional<QString> Vorbereiten(sqlite3* db, const QString& sql)
{
    auto roh = [&](const QString& text) -> std::optional<QString> {
        const QByteArray utf8 = text.toUtf8();
        const char* rest = utf8.constData();
        while (rest && *rest) {
            sqlite3_stmt* st = nullptr;
            const char* weiter = nullptr;
            if (sqlite3_prepare_v2(db, rest, -1, &st, &weiter) != SQLITE_OK) {
                const QString meldung = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite3_finalize(st);
                return meldung;
            }
            sqlite3_finalize(st);
            rest = weiter;
        }
        return std::nullopt;
    };
    QString jet;
    try {
        const dao::JetUebersetzung u = dao::JetSqlUebersetzen(db, sql);
        if (u.angehaengteDateien.isEmpty()) {
            const auto f = roh(u.sql);
            if (!f)
                return std::nullopt;
            jet = *f + QStringLiteral(" in ") + u.sql;
        } else {
            jet = QStringLiteral("names another file");
        }
    } catch (const dao::Fehler& f) {
        jet = f.Beschreibung;
    }
    const auto direkt = roh(sql);
    if (!direkt)
        return std::nullopt;
    return QStringLiteral("translated: ") + jet + QStringLiteral("; as it stands: ") + *direkt;
}

class Anweisungen : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        // Tables the program adds to a client at their first use.
        ImportmarkenTabelleSicherstellen();
        // The outline database that every client shares, made by the program's own code.
        Testskript s;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(gliederung));
    }
    void TearDown() override
    {
        if (gliederung)
            gliederung->Close();
        MandantUmgebung::TearDown();
    }

    // Null when the statement prepares against the client or against the outline database.
    std::optional<QString> Vorbereiten(const QString& sql)
    {
        const auto mandant = ::Vorbereiten(db().Handle(), sql);
        if (!mandant)
            return std::nullopt;
        if (gliederung && gliederung->Handle() && !::Vorbereiten(gliederung->Handle(), sql))
            return std::nullopt;
        return mandant;
    }

    dao::DatabasePtr gliederung;
};

TEST_F(Anweisungen, JedeGanzeAnweisungDerQuellenLaesstSichVorbereiten)
{
    const std::vector<Anweisung> liste = AnweisungenDerQuellen();
    ASSERT_GT(liste.size(), 300u) << "the sources were not found or not read: " << QZ_QUELLEN;
    std::vector<bool> ausnahmeGesehen(std::size(Ausnahmen), false);
    int geprüft = 0;
    for (const Anweisung& a : liste) {
        const QString einfach = a.sql.simplified();
        const Ausnahme* ausnahme = nullptr;
        for (size_t k = 0; k < std::size(Ausnahmen); ++k)
            if (a.datei == QLatin1String(Ausnahmen[k].datei) && einfach.contains(QString::fromUtf8(Ausnahmen[k].enthält))) {
                ausnahme = &Ausnahmen[k];
                ausnahmeGesehen[k] = true;
            }
        const std::optional<QString> fehler = Vorbereiten(a.sql);
        if (ausnahme) {
            EXPECT_TRUE(fehler.has_value()) << a.datei.toStdString() << ':' << a.zeile << ": prepares now, its exception ("
                                            << ausnahme->grund << ") is no longer needed: " << einfach.toStdString();
            continue;
        }
        ++geprüft;
        EXPECT_FALSE(fehler.has_value()) << a.datei.toStdString() << ':' << a.zeile << ": " << einfach.toStdString() << "\n  "
                                         << fehler.value_or(QString()).toStdString();
    }
    for (size_t k = 0; k < std::size(Ausnahmen); ++k)
        EXPECT_TRUE(ausnahmeGesehen[k]) << "no statement of " << Ausnahmen[k].datei << " holds \"" << Ausnahmen[k].enthält
                                        << "\" any more: remove its exception";
    std::cout << geprüft << " statements prepared, " << std::size(Ausnahmen) << " listed as exceptions\n";
}

// The scan itself: what counts as a whole statement and what as a piece.
TEST(AnweisungenDerQuellen, GanzeUndStueckeWerdenUnterschieden)
{
    const QString quelle = QStringLiteral(
        "// SELECT * FROM Kommentar\n"
        "db.Execute(QStringLiteral(\"DELETE FROM Journal WHERE LfdNr = ?\"));\n"
        "q = QStringLiteral(\"SELECT KontoNr \"\n  \"FROM Konten\");\n"
        "q = QStringLiteral(\"SELECT * FROM Journal WHERE \") + bedingung;\n"
        "q = \"UPDATE Konten SET Bezeichnung = '%1'\";\n"
        "q += QLatin1String(\"SELECT x FROM y\");\n"
        "char c = '\"'; auto t = u\"UPDATE Mandant SET Buchungsjahr = ?\";\n"
        "/* INSERT INTO Kommentar VALUES (1) */ auto r = R\"(INSERT INTO Konten (KontoNr) VALUES (\"1\"))\";\n"
        "auto w = QStringLiteral(\"Update im Web suchen\");\n"
        "const QString s = QStringLiteral(\"SELECT KontoNr FROM Konten WHERE\");\n"
        "const QString f = QStringLiteral(\"SELECT Belegdatum, Brutto\");\n");
    QStringList ganze, stücke;
    for (const Literal& l : Literale(quelle)) {
        if (!hatAnweisungsform(l.text))
            continue;
        (l.stück || istAnfang(l.text) ? stücke : ganze) << QString::number(l.zeile) + u':' + l.text;
    }
    EXPECT_EQ(ganze, (QStringList{QStringLiteral("2:DELETE FROM Journal WHERE LfdNr = ?"), QStringLiteral("3:SELECT KontoNr FROM Konten"),
                                  QStringLiteral("8:UPDATE Mandant SET Buchungsjahr = ?"),
                                  QStringLiteral("9:INSERT INTO Konten (KontoNr) VALUES (\"1\")")}));
    EXPECT_EQ(stücke, (QStringList{QStringLiteral("5:SELECT * FROM Journal WHERE "), QStringLiteral("6:UPDATE Konten SET Bezeichnung = '%1'"),
                                   QStringLiteral("7:SELECT x FROM y"), QStringLiteral("11:SELECT KontoNr FROM Konten WHERE"),
                                   QStringLiteral("12:SELECT Belegdatum, Brutto")}));
}

// The check refuses a misspelt name and takes a text in double quotes as the dialect's text.
TEST_F(Anweisungen, FalscheNamenFallenAuf)
{
    EXPECT_FALSE(Vorbereiten(QStringLiteral("SELECT KontoNr FROM Konten WHERE Bezeichnung = \"Bank\"")).has_value());
    EXPECT_FALSE(Vorbereiten(QStringLiteral("SELECT Name FROM Gliederungstexte WHERE Name = \"GuV\"")).has_value());
    EXPECT_TRUE(Vorbereiten(QStringLiteral("DELETE FROM Journal WHERE LfdNummer <> 0")).has_value());
    EXPECT_TRUE(Vorbereiten(QStringLiteral("UPDATE Journal SET Buchungstext = Buchungstxt")).has_value());
    EXPECT_TRUE(Vorbereiten(QStringLiteral("SELECT * FROM Journal WHERE Bruto > 1000")).has_value());
    EXPECT_TRUE(Vorbereiten(QStringLiteral("SELECT * FROM Jounal")).has_value());
    EXPECT_TRUE(Vorbereiten(QStringLiteral("SELECT Nam FROM Gliederungstexte")).has_value());
}

}  // namespace
