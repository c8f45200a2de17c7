// The year archive: copy of the client database, trimmed to one fiscal year, with derived tables,
// stored views and the tax-audit export; built under a temporary name and put in place only when
// complete.
#include "yearend/Jahresarchiv.h"

#include <cerrno>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "base/Currency.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Mandant.h"
#include "core/Ordnergrenze.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetSql.h"
#include "platform/dao/Massendaten.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "yearend/GDPdU.h"

namespace {

// The line break of the message texts.
const QString CR = QStringLiteral("\r");

// ----- SQL of the derived tables and views (the engine's own dialect) -------------------------

QString Q(const QString& name)
{
    return dao::NameSql(name);
}

// One statement of the engine's own dialect in a transaction of its own (or as part of the caller's).
void Roh(dao::Database& db, const QString& sql)
{
    dao::Transaktion t(ArbeitsbereichHolen());
    dao::AnweisungAusfuehren(db, sql);
    t.Commit();
}

// A column of a derived table: its name, its expression and its field definition.
struct Spalte {
    QString Name;
    // Stays empty when the table is created without a filling statement and its rows are inserted
    // one by one later.
    QString Ausdruck;
    int16_t Typ = dao::dbText;
    // Counts for text columns; TabelleFüllen passes 0 for every other type.
    int32_t Größe = 255;
};

// Copies the definition of an existing field, so the derived column has the type and text length
// of its source. The expression is qualified with the table, since both joined tables can have a
// field of that name; without `name` the column keeps the field's own name.
Spalte Feldspalte(dao::TableDef& td, const QString& tabelle, const QString& feld, const QString& name = QString())
{
    const dao::Field& f = td.Fields(feld);
    return {name.isEmpty() ? f.Name() : name, tabelle + u'.' + Q(f.Name()), f.Type(), f.Type() == dao::dbText ? f.Size() : 0};
}

// Every field of two joined tables, a name that both have written with its table before it.
std::vector<Spalte> AlleFelder(dao::TableDef& a, dao::TableDef& b)
{
    std::vector<Spalte> s;
    // LfdNr stands in both Journal and Splittbuchungen and so becomes two columns whose names
    // contain the dot, "Journal.LfdNr" and "Splittbuchungen.LfdNr". LfdZeile, which one table has,
    // keeps its plain name. Queries on the views rely on these names.
    auto beide = [&](const QString& n) { return a.FindField(n) && b.FindField(n); };
    for (dao::TableDef* td : {&a, &b})
        for (const dao::Field& f : td->Fields())
            s.push_back(Feldspalte(*td, td->Name(), f.Name(), beide(f.Name()) ? td->Name() + u'.' + f.Name() : QString()));
    return s;
}

// A view needs the names after AS. An INSERT ... SELECT matches by position, so there the bare
// expressions are enough, provided the list has the same order as the table's columns.
QString Auswahlliste(const std::vector<Spalte>& spalten, bool mitNamen)
{
    QStringList t;
    for (const Spalte& s : spalten)
        t << (mitNamen ? s.Ausdruck + QStringLiteral(" AS ") + Q(s.Name) : s.Ausdruck);
    return t.join(QStringLiteral(", "));
}

// Creates the table with the columns' definitions and fills it with the rows of the statement.
void TabelleFüllen(dao::Database& db, const QString& name, const std::vector<Spalte>& spalten, const QString& rest)
{
    dao::TableDefPtr td = db.CreateTableDef(name);
    for (const Spalte& s : spalten) {
        dao::Field f(s.Name, s.Typ, s.Typ == dao::dbText ? s.Größe : 0);
        // Several expressions deliver '' instead of Null, such as the account on the unused side
        // of a split line; the column has to accept that.
        if (s.Typ == dao::dbText || s.Typ == dao::dbMemo)
            f.SetAllowZeroLength(true);
        td->AppendField(f);
    }
    // The table is made and filled as one: it is there with all its rows, or not at all.
    dao::Transaktion t(ArbeitsbereichHolen());
    db.AppendTableDef(td);
    // With an empty `rest` the table is created without rows, for the callers that compute their
    // rows themselves. The column list used here is the one the table was built from, which keeps
    // the positions matched.
    if (!rest.isEmpty())
        Roh(db, QStringLiteral("INSERT INTO ") + Q(name) + QStringLiteral(" SELECT ") + Auswahlliste(spalten, false) + u' ' + rest);
    t.Commit();
}

// The prefix "Abfrage" lets the view stand beside the table of the same base name. The drop comes
// first because the copied database may already hold a view of that name.
void AnsichtAnlegen(dao::Database& db, const QString& basis, const QString& auswahl)
{
    Roh(db, QStringLiteral("DROP VIEW IF EXISTS ") + Q(QStringLiteral("Abfrage") + basis));
    Roh(db, QStringLiteral("CREATE VIEW ") + Q(QStringLiteral("Abfrage") + basis) + QStringLiteral(" AS ") + auswahl);
}

// The LEFT JOIN keeps ordinary bookings that have no split lines; their Splittbuchungen columns
// are Null. A split booking gives one row for each of its lines.
const QString JournalVon = QStringLiteral(" FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");
const QString JournalOrdnung = QStringLiteral(" ORDER BY Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
// The condition for an ordinary booking. The amounts and accounts then come from Journal,
// otherwise from the joined split line.
const QString Normal = QStringLiteral("NOT Journal.Splittbuchung");

// Without `sonst` the expression has no ELSE and yields Null when the condition does not hold. The
// two tax amount columns use this for split bookings.
QString Fall(const QString& bedingung, const QString& dann, const QString& sonst = QString())
{
    return QStringLiteral("CASE WHEN ") + bedingung + QStringLiteral(" THEN ") + dann
           + (sonst.isEmpty() ? QString() : QStringLiteral(" ELSE ") + sonst) + QStringLiteral(" END");
}

// A subquery that looks up one field of the account named by `konto` in the current row. It yields
// Null when the condition is false or Konten has no such account, so the booking's row is kept
// either way.
QString Kontoangabe(const QString& feld, const QString& bedingung, const QString& konto)
{
    return QStringLiteral("(SELECT Konten.") + feld + QStringLiteral(" FROM Konten WHERE (") + bedingung + QStringLiteral(" AND Konten.KontoNr = ")
           + konto + QStringLiteral("))");
}

// The columns of JournalmitSplittbuchung up to the account kinds (`kopf`) and the rest.
std::vector<Spalte> JournalSpalten(dao::Database& db, bool nurBerechnete)
{
    dao::TableDefPtr j = db.TableDefs(QStringLiteral("Journal"));
    dao::TableDefPtr s = db.TableDefs(QStringLiteral("Splittbuchungen"));
    dao::TableDefPtr k = db.TableDefs(QStringLiteral("Konten"));
    const QString J = QStringLiteral("Journal.");
    const QString S = QStringLiteral("Splittbuchungen.");
    std::vector<Spalte> v;
    // The view adds every field of both tables itself and therefore asks for the computed columns
    // alone. With the plain fields included here, the view would contain them twice.
    if (!nurBerechnete) {
        v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Belegdatum")));
        v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Belegnummer")));
        v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Identnummer")));
        v.push_back({QStringLiteral("Journal.LfdNr"), J + QStringLiteral("LfdNr"), dao::dbLong, 0});
        v.push_back({QStringLiteral("Splittbuchungen.LfdNr"), S + QStringLiteral("LfdNr"), dao::dbLong, 0});
    }
    const QString ea = J + QStringLiteral("EA");
    // Example with Netto 100, USTBetrag 19 and Brutto 119: when EA is true, Sollbetrag is 100,
    // Habenbetrag 119 and the tax of 19 stands in UmsatzsteuerBetragSoll. When EA is false,
    // Sollbetrag is 119, Habenbetrag 100 and the tax stands in UmsatzsteuerBetragHaben. Both sides
    // come to 119 in either case. A split line brings its own Soll and Haben.
    v.push_back({QStringLiteral("Sollbetrag"), Fall(Normal, Fall(ea, J + QStringLiteral("Netto"), J + QStringLiteral("Brutto")), S + QStringLiteral("Soll")), dao::dbCurrency, 0});
    v.push_back({QStringLiteral("Habenbetrag"), Fall(Normal, Fall(ea, J + QStringLiteral("Brutto"), J + QStringLiteral("Netto")), S + QStringLiteral("Haben")), dao::dbCurrency, 0});
    // Follows the amounts: when EA is true, Gegenkonto is the debit account and Ausgangskonto the
    // credit account, otherwise the reverse. A split line has one account, which is shown on the
    // side with an amount other than 0; the other side gets ''.
    v.push_back({QStringLiteral("SollKto"),
                 Fall(Normal, Fall(ea, J + QStringLiteral("Gegenkonto"), J + QStringLiteral("Ausgangskonto")),
                      Fall(S + QStringLiteral("Soll IS NOT NULL AND ") + S + QStringLiteral("Soll <> 0"), S + QStringLiteral("KontoNr"), QStringLiteral("''"))),
                 dao::dbText, 255});
    v.push_back({QStringLiteral("HabenKto"),
                 Fall(Normal, Fall(QStringLiteral("NOT ") + ea, J + QStringLiteral("Gegenkonto"), J + QStringLiteral("Ausgangskonto")),
                      Fall(S + QStringLiteral("Haben IS NOT NULL AND ") + S + QStringLiteral("Haben <> 0"), S + QStringLiteral("KontoNr"), QStringLiteral("''"))),
                 dao::dbText, 255});
    v.push_back({QStringLiteral("BuchungText"), Fall(Normal, J + QStringLiteral("Buchungstext"), S + QStringLiteral("Buchungstext")), dao::dbText, 255});
    // A split booking gets '' as its tax account here, while the two tax amounts below become Null
    // for it.
    v.push_back({QStringLiteral("UmsatzsteuerKto"), Fall(Normal, J + QStringLiteral("USTKonto"), QStringLiteral("''")), dao::dbText, 255});
    v.push_back({QStringLiteral("UmsatzsteuerBetragSoll"), Fall(Normal, Fall(ea, J + QStringLiteral("USTBetrag"), QStringLiteral("0"))), dao::dbCurrency, 0});
    v.push_back({QStringLiteral("UmsatzsteuerBetragHaben"), Fall(Normal, Fall(QStringLiteral("NOT ") + ea, J + QStringLiteral("USTBetrag"), QStringLiteral("0"))),
                 dao::dbCurrency, 0});
    const int32_t kaGröße = k->Fields(QStringLiteral("Kontoart")).Size();
    // Konten may lack this field. The columns are created all the same, filled with Null and 255
    // wide, so the table has the same layout in both cases.
    const dao::Field* aw = k->FindField(QStringLiteral("Auswertungsart"));
    const int32_t awGröße = aw ? aw->Size() : 255;
    // The name prefix and condition here and the account field in `kontofeld` belong together by
    // position. The first two rows apply to ordinary bookings and the third to split lines, so the
    // columns of the kind that does not apply stay Null.
    const std::pair<QString, QString> konten[] = {{QStringLiteral("JournalAusgangskonto"), Normal + QStringLiteral(" AND 1")},
                                                  {QStringLiteral("JournalGegenkonto"), Normal + QStringLiteral(" AND 1")},
                                                  {QStringLiteral("SplittbuchungKonto"), QStringLiteral("Journal.Splittbuchung AND 1")}};
    const QString kontofeld[] = {J + QStringLiteral("Ausgangskonto"), J + QStringLiteral("Gegenkonto"), S + QStringLiteral("KontoNr")};
    for (int i = 0; i < 3; ++i) {
        v.push_back({konten[i].first + QStringLiteral("Kontoart"), Kontoangabe(QStringLiteral("Kontoart"), konten[i].second, kontofeld[i]), dao::dbText, kaGröße});
        v.push_back({konten[i].first + QStringLiteral("Auswertungsart"), aw ? Kontoangabe(QStringLiteral("Auswertungsart"), konten[i].second, kontofeld[i]) : QStringLiteral("NULL"),
                     dao::dbText, awGröße});
    }
    if (nurBerechnete)
        return v;
    // Type and, for text, length of the columns from here on come from the source field, so the
    // table follows the client's own definition.
    const dao::Field& prozent = j->Fields(QStringLiteral("USTProzent"));
    v.push_back({QStringLiteral("UmsatzsteuerProzent"), Fall(Normal, J + QStringLiteral("USTProzent"), QStringLiteral("0")), prozent.Type(), 0});
    const dao::Field& ks = j->Fields(QStringLiteral("Kostenstelle"));
    v.push_back({QStringLiteral("KostenstellenNr"), Fall(Normal, J + QStringLiteral("Kostenstelle"), S + QStringLiteral("Kostenstelle")), ks.Type(),
                 ks.Type() == dao::dbText ? ks.Size() : 0});
    v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("UStIdNr")));
    v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Währung")));
    v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Währungsbetrag")));
    return v;
}

void JournalTabelleUndAnsicht(dao::Database& db)
{
    // The computed columns come first, then all fields of Journal, then all of Splittbuchungen.
    std::vector<Spalte> ansicht = JournalSpalten(db, true);
    const std::vector<Spalte> alle = AlleFelder(*db.TableDefs(QStringLiteral("Journal")), *db.TableDefs(QStringLiteral("Splittbuchungen")));
    ansicht.insert(ansicht.end(), alle.begin(), alle.end());
    // A view the engine refuses is passed over; whether this step succeeds depends on the table
    // alone.
    try {
        AnsichtAnlegen(db, QStringLiteral("JournalmitSplittbuchung"), QStringLiteral("SELECT ") + Auswahlliste(ansicht, true) + JournalVon + JournalOrdnung);
    } catch (const dao::Fehler&) {
    }
    // The ORDER BY is part of the INSERT, so the rows enter the table by date, booking number and
    // line.
    TabelleFüllen(db, QStringLiteral("JournalmitSplittbuchung"), JournalSpalten(db, false), JournalVon + JournalOrdnung);
}

// Sum of the twelve month columns with Null as 0.
QString Monatssumme(const QString& art)
{
    // One Null among the summands would make the whole sum Null, hence the COALESCE around each.
    // The month is written with two digits: m = 3 with "Soll" gives
    // COALESCE(Kontenwerte.Monat03Soll, 0).
    QStringList t;
    for (int m = 1; m <= 12; ++m)
        t << QStringLiteral("COALESCE(Kontenwerte.Monat%1%2, 0)").arg(m, 2, 10, QLatin1Char('0')).arg(art);
    return u'(' + t.join(QStringLiteral(" + ")) + u')';
}

// KontenmitKontenwerte: the view sums in the engine; the table is summed exactly, row by row.
void KontenTabelleUndAnsicht(dao::Database& db)
{
    // Opening balance as debit minus credit, so a credit balance is negative. An account without a
    // row in Kontenwerte gets 0 through the COALESCE.
    const QString vor = QStringLiteral("(COALESCE(Kontenwerte.ABSoll, 0) - COALESCE(Kontenwerte.ABHaben, 0))");
    try {
        AnsichtAnlegen(db, QStringLiteral("KontenmitKontenwerte"),
                       QStringLiteral("SELECT Konten.KontoNr AS KontoNr, Konten.Bezeichnung AS Bezeichnung, ") + vor + QStringLiteral(" AS Vorsaldo, ")
                           + Monatssumme(QStringLiteral("Soll")) + QStringLiteral(" AS Soll, ") + Monatssumme(QStringLiteral("Haben"))
                           + QStringLiteral(" AS Haben, (") + vor + QStringLiteral(" + (") + Monatssumme(QStringLiteral("Soll")) + QStringLiteral(" - ")
                           + Monatssumme(QStringLiteral("Haben")) + QStringLiteral(")) AS Endsaldo FROM Konten LEFT JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr")
                           + QStringLiteral(" ORDER BY Konten.KontoNr ASC"));
    } catch (const dao::Fehler&) {
    }
    dao::TableDefPtr k = db.TableDefs(QStringLiteral("Konten"));
    // The amount columns have no expression and the statement is empty: the table is created
    // without rows and filled by the loop below.
    TabelleFüllen(db, QStringLiteral("KontenmitKontenwerte"),
                  {Feldspalte(*k, QStringLiteral("Konten"), QStringLiteral("KontoNr")), Feldspalte(*k, QStringLiteral("Konten"), QStringLiteral("Bezeichnung")),
                   {QStringLiteral("Vorsaldo"), {}, dao::dbCurrency, 0}, {QStringLiteral("Soll"), {}, dao::dbCurrency, 0},
                   {QStringLiteral("Haben"), {}, dao::dbCurrency, 0}, {QStringLiteral("Endsaldo"), {}, dao::dbCurrency, 0}},
                  QString());
    // The loop below reads by position: 0 and 1 are the account, 2 and 3 the opening amounts, and
    // then each month has a debit and credit pair, January at 4 and 5, December at 26 and 27. A
    // column added in between shifts all of them.
    QString sql = QStringLiteral("SELECT Konten.KontoNr, Konten.Bezeichnung, Kontenwerte.ABSoll, Kontenwerte.ABHaben");
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(", Kontenwerte.") + MonatSollFeld(int16_t(m)) + QStringLiteral(", Kontenwerte.") + MonatHabenFeld(int16_t(m));
    // The join has no condition on the year. It relies on Kontenwerte having been cut to the
    // archived year before; with several years left, an account would appear several times. The
    // order matters too, because the account sheets later follow the row order of this table.
    sql += QStringLiteral(" FROM Konten LEFT JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr ORDER BY Konten.KontoNr");
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
    // All rows go in within one transaction, so an error midway leaves the table without a partial
    // set of accounts.
    dao::Transaktion t(ArbeitsbereichHolen());
    // The six values have to follow the order in which the columns were defined above.
    dao::QueryDefPtr ein = db.CreateQueryDef(QStringLiteral("INSERT INTO KontenmitKontenwerte VALUES (?, ?, ?, ?, ?, ?)"));
    auto betrag = [](const Variant& v) { return v.isNullOrEmpty() ? Currency() : v.toCurrency(); };
    for (; !rs->Eof(); rs->MoveNext()) {
        // Example: ABSoll 500, ABHaben 0, debits of 200 and credits of 50 over the year give
        // Vorsaldo 500 and Endsaldo 500 + (200 - 50) = 650.
        const Currency vorsaldo = betrag(rs->Value(2)) - betrag(rs->Value(3));
        Currency soll, haben;
        for (int m = 0; m < 12; ++m) {
            soll += betrag(rs->Value(4 + 2 * m));
            haben += betrag(rs->Value(5 + 2 * m));
        }
        ein->Execute({rs->Value(0), rs->Value(1), Variant(vorsaldo), Variant(soll), Variant(haben), Variant(vorsaldo + (soll - haben))});
    }
    rs->Close();
    t.Commit();
}

// The account-sheet view: one row per booking line of each account it touches, the account in
// the leading column Suchkonto.
QString KontoblattAuswahl(dao::Database& db)
{
    const QString J = QStringLiteral("Journal.");
    const QString S = QStringLiteral("Splittbuchungen.");
    // All four branches append this same column list after their own five columns, so the parts of
    // the UNION line up by position.
    const std::vector<Spalte> alle = AlleFelder(*db.TableDefs(QStringLiteral("Journal")), *db.TableDefs(QStringLiteral("Splittbuchungen")));
    const QString rest = Auswahlliste(alle, true) + JournalVon;
    // Despite its name this is true for a text with content: Null, '' and mere spaces make it
    // false.
    auto blank = [](const QString& f) { return QStringLiteral("TRIM(COALESCE(") + f + QStringLiteral(", '')) <> ''"); };
    // Appends the tax account to the opposite account when there is one: "4000" with tax account
    // "1776" gives "4000,1776", without a tax account it stays "4000".
    auto mitUSt = [&](const QString& f) {
        return QStringLiteral("COALESCE(") + f + QStringLiteral(", '') || ") + Fall(blank(J + QStringLiteral("USTKonto")), QStringLiteral("',' || ") + J + QStringLiteral("USTKonto"), QStringLiteral("''"));
    };
    const QString ea = J + QStringLiteral("EA");
    // Builds one branch: the account the row belongs to, its debit and credit amount, the opposite
    // accounts, and the condition for the bookings it covers.
    auto zweig = [&](const QString& konto, const QString& soll, const QString& haben, const QString& gegen, const QString& bedingung) {
        return QStringLiteral("SELECT ") + konto + QStringLiteral(" AS Suchkonto, ") + soll + QStringLiteral(" AS Sollbetrag, ") + haben
               + QStringLiteral(" AS Habenbetrag, ") + Fall(Normal, J + QStringLiteral("Buchungstext"), S + QStringLiteral("Buchungstext"))
               + QStringLiteral(" AS BuchungText, ") + gegen + QStringLiteral(" AS Gegenkonten, ") + rest + QStringLiteral(" WHERE ") + bedingung;
    };
    const QString aus = J + QStringLiteral("Ausgangskonto"), geg = J + QStringLiteral("Gegenkonto"), ust = J + QStringLiteral("USTKonto");
    QStringList teile;
    // First branch, the Ausgangskonto with the gross amount: for Brutto 119 it gets 119 in credit
    // when EA is true and 119 in debit otherwise; the other side is 0.
    teile << zweig(aus, Fall(ea, QStringLiteral("0"), J + QStringLiteral("Brutto")), Fall(ea, J + QStringLiteral("Brutto"), QStringLiteral("0")), mitUSt(geg),
                   Normal);
    // Second branch, the Gegenkonto with the net amount on the opposite side. It is left out when
    // both accounts are the same, so one booking does not appear twice under an account. The IS
    // NULL test is needed because a comparison with Null is not true and would drop the row.
    teile << zweig(geg, Fall(ea, J + QStringLiteral("Netto"), QStringLiteral("0")), Fall(ea, QStringLiteral("0"), J + QStringLiteral("Netto")), mitUSt(aus),
                   Normal + QStringLiteral(" AND (") + aus + QStringLiteral(" IS NULL OR ") + geg + QStringLiteral(" <> ") + aus + u')');
    // Third branch, the tax account, on the same side as the net amount. It is left out when it
    // equals one of the other two accounts. The COALESCE matters here: a Null in the NOT IN list
    // would keep the condition from ever being true.
    teile << zweig(ust, Fall(ea, J + QStringLiteral("USTBetrag"), QStringLiteral("0")), Fall(ea, QStringLiteral("0"), J + QStringLiteral("USTBetrag")),
                   QStringLiteral("COALESCE(") + aus + QStringLiteral(", '') || ',' || COALESCE(") + geg + QStringLiteral(", '')"),
                   Normal + QStringLiteral(" AND ") + ust + QStringLiteral(" NOT IN (COALESCE(") + aus + QStringLiteral(", ''), COALESCE(") + geg
                       + QStringLiteral(", ''))"));
    // Fourth branch, the lines of split bookings under their own account. A line has no single
    // opposite account, so the fixed text 'SSSS' takes that place. A Null amount becomes 0, since
    // the comparison with 0 is then not true.
    teile << zweig(S + QStringLiteral("KontoNr"), Fall(S + QStringLiteral("Soll <> 0"), S + QStringLiteral("Soll"), QStringLiteral("0")),
                   Fall(S + QStringLiteral("Haben <> 0"), S + QStringLiteral("Haben"), QStringLiteral("0")), QStringLiteral("'SSSS'"),
                   QStringLiteral("Journal.Splittbuchung"));
    // UNION ALL keeps rows that are equal in every column. A plain UNION would merge them, and the
    // running balance would miss their amounts.
    return teile.join(QStringLiteral(" UNION ALL "));
}

// The cell can hold the cost centre as number or text. " 12,5 " is trimmed, its comma becomes a
// point, and the result is 12.5. Null and text that is no number give no value instead of 0, which
// could be mistaken for a cost centre.
std::optional<double> Kostenstellenzahl(const dao::Zellwert& w)
{
    switch (w.art) {
    case dao::Zellwert::Art::Ganzzahl:
        return double(w.ganzzahl);
    case dao::Zellwert::Art::Gleitkomma:
        return w.gleitkomma;
    case dao::Zellwert::Art::Text: {
        bool ok = false;
        const double d = QString::fromUtf8(w.text.data()).trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Reads an amount from whichever form the engine stored it in. Text is expected with a decimal
// point; Null and unreadable text count as 0, so the running balance can be carried on.
Currency Rohbetrag(const dao::Zellwert& w)
{
    switch (w.art) {
    case dao::Zellwert::Art::Ganzzahl:
        return Currency::fromDouble(double(w.ganzzahl));
    case dao::Zellwert::Art::Gleitkomma:
        return Currency::fromDouble(w.gleitkomma);
    case dao::Zellwert::Art::Text:
        return Currency::parseDot(QString::fromUtf8(w.text.data())).value_or(Currency());
    default:
        return Currency();
    }
}

// A column of the reader's row as text into a parameter (a number as the engine writes it), Null
// as Null or, with `leer`, as the empty text.
void Textbinden(dao::Masseneinfuegung& w, int parameter, const dao::Vorwaertsleser& r, int spalte, bool leer = false)
{
    if (r.Wert(spalte).IstNull()) {
        if (leer)
            w.BindenText(parameter, QByteArrayView(""));
        else
            w.BindenNull(parameter);
    } else {
        w.BindenText(parameter, r.AlsText(spalte));
    }
}

// KontoblättermitBuchungen: for each account of KontenmitKontenwerte (in its order) the rows of
// the account-sheet view, each with the running balance before and after it.
void KontoblätterFüllen(dao::Database& db)
{
    // Unlike the other views this one is not optional: the pass below reads from it, so an error
    // here fails the whole step.
    AnsichtAnlegen(db, QStringLiteral("EinzelKontoblattmitBuchungen"), KontoblattAuswahl(db));
    // The order of these thirteen columns fixes the parameter numbers 1 to 13 of the INSERT below.
    const std::pair<const char*, int16_t> spalten[] = {
        {"AusgabeKontoNr", dao::dbText}, {"AusgabeKontoBezeichnung", dao::dbText}, {"Datum", dao::dbDate}, {"Beleg", dao::dbText},
        {"Identnummer", dao::dbText}, {"UStIdNr", dao::dbText}, {"Kostenstelle", dao::dbDouble}, {"Gegenkonten", dao::dbText},
        {"Buchungstext", dao::dbText}, {"Vorsaldo", dao::dbCurrency}, {"Soll", dao::dbCurrency}, {"Haben", dao::dbCurrency},
        {"Neusaldo", dao::dbCurrency}};
    std::vector<Spalte> def;
    for (const auto& [n, t] : spalten)
        def.push_back({QString::fromUtf8(n), {}, t, t == dao::dbText ? 255 : 0});
    TabelleFüllen(db, QStringLiteral("KontoblättermitBuchungen"), def, QString());

    // Indexes of the archive's own for the pass; gone again before the archive is compacted.
    const QStringList hilfsindizes = {QStringLiteral("CREATE INDEX qz_archiv_a ON Journal(Ausgangskonto)"),
                                      QStringLiteral("CREATE INDEX qz_archiv_g ON Journal(Gegenkonto)"),
                                      QStringLiteral("CREATE INDEX qz_archiv_u ON Journal(USTKonto)"),
                                      QStringLiteral("CREATE INDEX qz_archiv_s ON Splittbuchungen(KontoNr)")};
    // Drops the indexes when the function is left, also through an exception. It is declared
    // before the first index is made, so a partly made set is removed too, and before the
    // transaction, reader and insert, so these are destroyed first and no longer in use when the
    // indexes go.
    struct Aufräumen {
        dao::Database& db;
        ~Aufräumen()
        {
            for (const char* n : {"qz_archiv_a", "qz_archiv_g", "qz_archiv_u", "qz_archiv_s"}) {
                // Caught for each index, so one failure does not keep the others. An exception
                // must not leave the destructor either, as that would end the program.
                try {
                    Roh(db, QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(n));
                } catch (const dao::Fehler&) {
                    // an index left over costs space in the archive, nothing else
                }
            }
        }
    } aufräumen{db};
    // The four indexed columns are those the view's branches deliver as Suchkonto, on which the
    // query below joins for every account.
    for (const QString& i : hilfsindizes)
        Roh(db, i);

    dao::Transaktion t(ArbeitsbereichHolen());
    // The order is what makes the running balance right: all rows of an account together, and
    // within it by date, booking number and line. The inner join leaves out accounts without
    // bookings. The reads below go by position, from rowid at 0 to BuchungText at 14.
    dao::Vorwaertsleser r(db, QStringLiteral("SELECT k.rowid, k.KontoNr, k.Bezeichnung, k.Vorsaldo, v.Sollbetrag, v.Habenbetrag, v.Belegdatum, v.Belegnummer, "
                                             "v.Identnummer, v.UStIdNr, v.Splittbuchung, v.\"Journal.Kostenstelle\", v.\"Splittbuchungen.Kostenstelle\", "
                                             "v.Gegenkonten, v.BuchungText FROM KontenmitKontenwerte k JOIN ")
                                  + Q(QStringLiteral("AbfrageEinzelKontoblattmitBuchungen"))
                                  + QStringLiteral(" v ON v.Suchkonto = k.KontoNr ORDER BY k.rowid, v.Belegdatum, v.\"Journal.LfdNr\", v.LfdZeile"));
    dao::Masseneinfuegung w(db, QStringLiteral("INSERT INTO ") + Q(QStringLiteral("KontoblättermitBuchungen"))
                                    + QStringLiteral(" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
    // No row of the freshly filled table has the rowid -1, so the first row read is treated as the
    // start of an account.
    int64_t konto = -1;
    Currency saldo;
    while (r.Weiter()) {
        // A new account begins: the balance restarts from its own Vorsaldo instead of continuing
        // that of the account before.
        if (r.Wert(0).ganzzahl != konto) {
            konto = r.Wert(0).ganzzahl;
            saldo = Rohbetrag(r.Wert(3));
        }
        const Currency soll = Rohbetrag(r.Wert(4)), haben = Rohbetrag(r.Wert(5));
        Textbinden(w, 1, r, 1);
        Textbinden(w, 2, r, 2);
        // Has to be bound before the balance is moved on. With a balance of 500 and a debit of 119
        // the row gets Vorsaldo 500 and Neusaldo 619; a credit of 100 in the next row leads from
        // 619 to 519.
        w.Binden(10, saldo);
        saldo = saldo + soll - haben;
        w.Binden(13, saldo);
        w.Binden(3, r.Wert(6));
        Textbinden(w, 4, r, 7);
        Textbinden(w, 5, r, 8);
        Textbinden(w, 6, r, 9);
        const dao::Zellwert s = r.Wert(10);
        // The flag can arrive as integer, floating point number or text. Any whole part other than
        // 0 counts as true, so -1 does as well as 1; Null is false.
        const bool splitt = s.art == dao::Zellwert::Art::Ganzzahl ? s.ganzzahl != 0
                            : s.art == dao::Zellwert::Art::Gleitkomma ? int64_t(s.gleitkomma) != 0
                            : s.art == dao::Zellwert::Art::Text && s.text.toByteArray().toLongLong() != 0;
        // A split line has its cost centre in Splittbuchungen (position 12), an ordinary booking
        // in Journal (position 11).
        if (const auto ks = Kostenstellenzahl(r.Wert(splitt ? 12 : 11)))
            w.Binden(7, *ks);
        // Null opposite accounts are written as the empty text; the other text columns keep Null.
        Textbinden(w, 8, r, 13, true);
        Textbinden(w, 9, r, 14);
        // A Null amount stays Null in the table, although it counted as 0 in the balance above.
        // The same holds for the credit amount.
        if (r.Wert(4).IstNull())
            w.BindenNull(11);
        else
            w.Binden(11, soll);
        if (r.Wert(5).IstNull())
            w.BindenNull(12);
        else
            w.Binden(12, haben);
        w.Ausfuehren();
    }
    t.Commit();
}

// JournalHistorieÄnderungen / JournalHistorieLöschungen: every column of both history tables.
void HistorieTabelleUndAnsicht(dao::Database& db, const QString& name, const QString& bedingung, const QString& ordnung,
                               const QString& schlüssel)
{
    dao::TableDefPtr jh = db.TableDefs(QStringLiteral("JournalHistorie"));
    dao::TableDefPtr sh = db.TableDefs(QStringLiteral("SplittbuchungenHistorie"));
    // The history's split lines refer to the number of the history entry, LfdNrHistorie, not to
    // the LfdNr of the booking.
    const QString von = QStringLiteral(" FROM JournalHistorie LEFT JOIN SplittbuchungenHistorie ON JournalHistorie.LfdNrHistorie = SplittbuchungenHistorie.LfdNr");
    try {
        // The view is the journal view over the history with the key columns first.
        QString jet = JournalAbfrageSQL(Journalabfrage::Historienansicht);
        // The ready-made query ends in an order of its own. It is cut off so that the condition
        // can be appended, followed by the order wanted here.
        const int w = jet.indexOf(QStringLiteral(" ORDER BY "), 0, Qt::CaseInsensitive);
        if (w >= 0)
            jet.truncate(w);
        // Overwrites the first seven characters, "SELECT ", and puts the key columns after it.
        // This requires the query to begin with exactly that word and one space, and to have no
        // WHERE of its own for the append below.
        jet.replace(0, 7, QStringLiteral("SELECT ") + schlüssel + QStringLiteral(", "));
        jet += QStringLiteral(" WHERE ") + bedingung + QStringLiteral(" ORDER BY ") + ordnung;
        // This query is in the Jet dialect and is translated before the view is made; the other
        // views are written in the engine's dialect from the start.
        AnsichtAnlegen(db, name, dao::JetSqlUebersetzen(db.Handle(), jet).sql);
    } catch (const dao::Fehler&) {
    }
    // The table takes all fields of both history tables and does not depend on the view. The line
    // number is added to the order to keep split lines in sequence.
    TabelleFüllen(db, name, AlleFelder(*jh, *sh),
                  von + QStringLiteral(" WHERE ") + bedingung + QStringLiteral(" ORDER BY ") + ordnung + QStringLiteral(", SplittbuchungenHistorie.LfdZeile ASC"));
}

void Fehlermeldung(const QString& text, const dao::Fehler& f)
{
    MsgBox(text + CR + CR + dao::Fehlerzeilen(f), vbOKOnly);
}

// Makes the folder the export is written into: "<stamm>-" and six letters or digits, under a name
// no entry has, so that a run never takes over (nor removes) the folder of another run: one whose
// entries could not all be put back, or one of a killed process that had this process's number.
// Empty when no folder can be made.
QString LaufordnerAnlegen(const QString& stamm)
{
    static const char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int versuch = 0; versuch < 100; ++versuch) {
        QString pfad = stamm + u'-';
        // sizeof counts the closing zero of the text as well; less one it is 62, and bounded(62)
        // gives positions 0 to 61.
        for (int i = 0; i < 6; ++i)
            pfad += QLatin1Char(zeichen[QRandomGenerator::global()->bounded(int(sizeof zeichen) - 1)]);
        // Creating the folder is itself the test whether the name is free: mkdir fails when any
        // entry has it, so no other run can slip in between a check and the creation. The returned
        // path ends in a slash, so file names can be appended directly.
        if (::mkdir(QFile::encodeName(pfad).constData(), 0777) == 0)
            return pfad + u'/';
        // With any other error, such as a missing parent folder or no write permission, a
        // different name would not help.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// A step of the derived part: a table that cannot be made or filled whole fails the run with a
// message (the archive and the export would lack it or hold it short); false then.
template <typename F>
bool Schritt(const QString& tabelle, F&& f)
{
    // The result is a bool so that the steps can be chained with &&: after the first failure the
    // remaining ones are not run.
    try {
        f();
        return true;
    } catch (const dao::Fehler& e) {
        Fehlermeldung(QStringLiteral("Fehler beim Erstellen der Tabelle ") + tabelle + QStringLiteral(" der GDPdU-Daten!"), e);
        return false;
    }
}

void Entfernen(const QString& pfad)
{
    if (QFileInfo::exists(pfad))
        QFile::remove(pfad);
    // Also done when the database file itself is gone. SQLite takes a "-journal" file beside a
    // database for that database's unfinished transaction, so a leftover must not meet a new file
    // of the same name.
    QFile::remove(pfad + QStringLiteral("-journal"));
}

// The closing text of a run: what it made (the archive database `archiv`, empty when it was not
// made; the export folder when `exportGemacht`), and what failed.
QString Meldungstext(bool hinweise, int16_t jahr, const QString& archiv, bool exportGemacht)
{
    // Shown to the user as it stands, as a pattern for the folder and not as the actual path of
    // this run.
    const QString ordner = QStringLiteral("<Datenlaufwerk>\\Archiv\\Mandant<MandantNr>\\<Jahreszahl>\\");
    // Neither result was made: one short text, with the hints merely set off by two line breaks.
    // Below this point at least one of the two exists.
    if (archiv.isEmpty() && !exportGemacht) {
        const QString t = QStringLiteral("Fehler beim Erstellen der GDPdU-Daten für ") + QString::number(jahr) + u'!' + CR
                          + QStringLiteral("Es wurden keine Dateien nach GDPdU erstellt.");
        return hinweise ? CR + CR + t : t;
    }
    const QString ohneArchiv = QStringLiteral("Fehler: Die Jahresdatei im SQLite-Format für ") + QString::number(jahr)
                               + QStringLiteral(" konnte nicht erstellt werden!");
    const QString ohneExport = QStringLiteral("Fehler: Die Datei index.xml mit den CSV-Dateien für ") + QString::number(jahr)
                               + QStringLiteral(" konnte nicht erstellt werden!");
    // The short form: the list of what was made, then the failure of the other part if there was
    // one.
    if (!hinweise) {
        QString t = QStringLiteral("Diese Dateien nach GDPdU wurden erstellt:") + CR + CR;
        if (!archiv.isEmpty())
            t += QStringLiteral("SQLite:") + CR + archiv + (exportGemacht ? CR + CR : QString());
        if (exportGemacht)
            t += QStringLiteral("Index.xml mit CSV-Dateien etc im Ordner:") + CR + ordner;
        // At most one of the two parts is missing here, so choosing one of the two texts is
        // enough.
        if (archiv.isEmpty() || !exportGemacht)
            t += CR + CR + (archiv.isEmpty() ? ohneArchiv : ohneExport);
        return t;
    }
    QString t = CR + CR + QStringLiteral("Hinweise Betriebsprüfung nach GDPdU:") + CR;
    if (!archiv.isEmpty())
        t += QStringLiteral("Die internen Zusatzdateien im SQLite-Format (SQLite 3) sind") + CR
             + QStringLiteral("vorhanden, werden aber in der Regel für die Betriebsprüfung") + CR + QStringLiteral("nicht benötigt:") + CR + CR + archiv
             + CR + CR;
    else
        t += ohneArchiv + CR + CR;
    if (exportGemacht)
        t += QStringLiteral("Für die Datenüberlassung im Format index.xml kopieren Sie das") + CR
             + QStringLiteral("jeweils komplette Jahresverzeichnis, das ist:") + CR + CR + ordner + CR + CR
             + QStringLiteral("auf einen Datenträger. Dort befindet sich die Datei index.xml") + CR
             + QStringLiteral("und die benötigten CSV-Zusatzdateien.") + CR + CR;
    else
        t += ohneExport + CR + CR;
    return t + QStringLiteral("Bei Ausgabe für mehrere Jahre gelten diese Angaben sinngemäß auch") + CR + QStringLiteral("für die zusätzlichen Jahre.")
           + CR + CR + QStringLiteral("Beachten Sie dazu bitte auch unsere separate Hinweis-Datei") + CR
           + QStringLiteral("(GDPdU-Erläuterungen.PDF) mit weiteren Bearbeitungshinweisen") + CR + QStringLiteral("für die Betriebsprüfung.");
}

} // namespace

// Filled with zeros to at least three digits: 7 gives "007", while 1234 stays "1234". File names,
// folders and setting keys are built from it, so changing the width would lose the connection to
// existing ones.
QString ArchivMandantNr()
{
    return QStringLiteral("%1").arg(OffenerMandant().AktuellerMandant, 3, 10, QLatin1Char('0'));
}

QString GDPdUProtokollaktion(bool erfolg, int16_t jahr)
{
    return (erfolg ? QStringLiteral("GDPdU-Daten erzeugt beim Jahreswechsel für ") : QStringLiteral("Fehler beim Erzeugen der GDPdU-Daten beim Jahreswechsel für "))
           + QString::number(jahr);
}

// For n = 2 and client 7 the key is "ArchivierungZusatzIndexXml2Mandant007", so each client has
// its own texts.
QString ArchivZusatzangabeSchlüssel(int n)
{
    return QStringLiteral("ArchivierungZusatzIndexXml") + QString::number(n) + QStringLiteral("Mandant") + ArchivMandantNr();
}

QString Archivordner()
{
    return Programm().Datenverzeichnis + QStringLiteral("Archiv/");
}

// Year 2023 and client 7 give "Jahr2023QZBU007.MDB" in the archive folder. The ending is kept
// although the content is an SQLite database; JahresarchivErstellen also looks for it when it
// forms its working name.
QString JahresarchivPfad(int16_t jahr)
{
    return Archivordner() + QStringLiteral("Jahr") + QString::number(jahr) + QStringLiteral("QZBU") + ArchivMandantNr() + QStringLiteral(".MDB");
}

// Year 2023 and client 7 give "Archiv/Mandant007/2023/" below the data folder. The closing slash
// is relied on when the parent folder is derived by appending "..".
QString GDPdUExportordner(int16_t jahr)
{
    return Archivordner() + QStringLiteral("Mandant") + ArchivMandantNr() + u'/' + QString::number(jahr) + u'/';
}

// Works on a copy of the client database and reports through `a`: Erfolg, Meldung and the lists of
// files made. Stages are copy, trim, derived tables, CSV pass, compaction, then the swap of the
// export folder. MandantSchließen at the start is matched by DatenbankAktualisieren on both ways
// out, so a new early return has to call it too. Database errors are shown as messages here and do
// not reach the caller.
void JahresarchivErstellen(Jahresarchivangaben& a)
{
    SanduhrWährend sanduhr;
    GDPdUDateinamenAnmelden();
    Mandantstatus& m = OffenerMandant();
    const int16_t jahr = a.Jahr;
    const QString quelle = Programm().Datenverzeichnis + m.MandantDateiname;
    const QString archiv = JahresarchivPfad(jahr);
    QString altName = archiv;
    // In spite of its name this is not where an earlier archive is kept; it serves to give the
    // compacted copy a working name different from that of the first copy.
    altName.replace(QStringLiteral(".MDB"), QStringLiteral("Alt.MDB"), Qt::CaseInsensitive);
    // The archive is built under names of its own; the earlier archive stays until it is complete.
    // Named with this run's mark: copies of a killed run are removed at a later start.
    const QString kennung = QStringLiteral(".kopie-") + Laufkennung();
    const QString arbeit = Archivordner() + u'.' + QFileInfo(archiv).fileName() + kennung;
    // Both working files lie in the archive folder itself, so the rename at the end stays within
    // one file system, where it can replace the old archive in a single step.
    const QString kompakt = Archivordner() + u'.' + QFileInfo(altName).fileName() + kennung;
    const QString exportordner = GDPdUExportordner(jahr);
    const QString mandantordner = QDir::cleanPath(exportordner + QStringLiteral(".."));
    QString ablage;   // made when the export pass starts
    const QString zusatz[3] = {a.Zusatzangabe1, a.Zusatzangabe2, a.Zusatzangabe3};
    // Read while the client is still open; the export pass needs it after the closing.
    const int16_t nachkommastellen = m.AktuelleNachkommastellen;

    MandantSchließen();
    QString archivAngabe;
    bool exportGemacht = false;
    a.Erfolg = false;
    // A link in the way (the folder "Archiv", the client's or the year's export folder, a file of
    // the export or the archive) would have the run write outside the data folder: it is refused.
    QString verknüpfung = GDPdUVerknüpfungImWeg(Programm().Datenverzeichnis, exportordner);
    // The check before covers the export folder and its files; the archive database lies elsewhere
    // and is tested on its own.
    if (verknüpfung.isEmpty() && FührtAusDemOrdner(archiv, Archivordner()))
        verknüpfung = archiv;
    if (!verknüpfung.isEmpty()) {
        Fehlermeldung(QStringLiteral("Fehler beim Erstellen der GDPdU-Daten!"), dao::Fehler(75, GDPdUVerknüpfungText + verknüpfung));
        // Nothing has been written up to here, so there is nothing to remove; Erfolg is already
        // false.
        DatenbankAktualisieren();
        a.Meldung = Meldungstext(a.Prüfungshinweise, jahr, QString(), false);
        return;
    }
    QDir().mkpath(Archivordner());
    Entfernen(arbeit);
    Entfernen(kompakt);

    bool kopiert = false;
    try {
        dao::BackupDatabase(quelle, arbeit);
        kopiert = true;
    } catch (const dao::Fehler& f) {
        Fehlermeldung(QStringLiteral("Fehler beim Umkopieren der Mandanten-Datenbank!"), f);
    }
    dao::DatabasePtr db;
    if (kopiert) {
        try {
            db = ArbeitsbereichHolen().OpenDatabase(arbeit, Programm().ExklusivÖffnen);
        } catch (const dao::Fehler& f) {
            Fehlermeldung(QStringLiteral("Fehler beim Öffnen der umkopierten Mandanten-Datenbank!"), f);
            // `db` stays empty, so the whole block below is skipped, including its cleanup at the
            // end; the copy is therefore removed here.
            Entfernen(arbeit);
        }
    }
    if (db) {
        // Sets the period of the archived year, from which the next line builds the date
        // condition.
        GeschäftsjahrZeitraumSetzen(jahr);
        const QString innerhalb = TageBedingung(QStringLiteral("Belegdatum"), m.ZeitraumVon, m.ZeitraumBis);
        // Carries the outcome through the stages, each of which runs while it is still true, so
        // that the closing and cleanup at the end are reached in every case. The order of the
        // tables is fixed in one place: the account sheets read KontenmitKontenwerte and must come
        // after it.
        bool vollständig = true;
        try {
            // The trimming is one transaction: after an error the copy is not left half cut. The
            // statements are in the Jet dialect (DELETE *, LIKE with *) and so go through Execute
            // and not through Roh.
            dao::Transaktion t(ArbeitsbereichHolen());
            db->Execute(QStringLiteral("DELETE * FROM Journal WHERE NOT ") + innerhalb, dao::dbFailOnError);
            db->Execute(QStringLiteral("DELETE * FROM JournalHistorie WHERE NOT ") + innerhalb, dao::dbFailOnError);
            db->Execute(QStringLiteral("DELETE * FROM Kontenwerte WHERE Buchungsjahr <> ?"), dao::dbFailOnError, {Variant(jahr)});
            // The copy is to show the archived year as its booking year, whatever year the client
            // is working in now.
            db->Execute(QStringLiteral("UPDATE Mandant SET Buchungsjahr = ? WHERE MandantNr = ?"), dao::dbFailOnError,
                        {Variant(jahr), Variant(int32_t(m.AktuellerMandant))});
            // The archive goes to third parties: no user records, no password keys.
            db->Execute(QStringLiteral("DELETE * FROM Einstellungen WHERE Einstellung LIKE 'FormZustandA*' OR Einstellung LIKE 'VGStatus*'"),
                        dao::dbFailOnError);
            t.Commit();
        } catch (const dao::Fehler& f) {
            vollständig = false;
            Fehlermeldung(QStringLiteral("Fehler beim Kürzen der GDPdU-Daten auf das Jahr ") + QString::number(jahr) + u'!', f);
        }
        // The derived tables, then the export pass: the CSV files written row by row into a
        // folder of their own beside the export folder. The first failure ends the run; neither
        // the earlier archive nor the earlier export is touched then.
        vollständig = vollständig && Schritt(QStringLiteral("JournalmitSplittbuchung"), [&] { JournalTabelleUndAnsicht(*db); })
                      && Schritt(QStringLiteral("KontenmitKontenwerte"), [&] { KontenTabelleUndAnsicht(*db); })
                      && Schritt(QStringLiteral("KontoblättermitBuchungen"), [&] { KontoblätterFüllen(*db); })
                      && Schritt(QStringLiteral("JournalHistorieÄnderungen"), [&] {
                             // Entries that refer to a booking number, in the order of the
                             // bookings, with the highest history number first for each.
                             HistorieTabelleUndAnsicht(*db, QStringLiteral("JournalHistorieÄnderungen"), QStringLiteral("JournalHistorie.LfdNr > 0"),
                                                       QStringLiteral("JournalHistorie.LfdNr ASC, JournalHistorie.LfdNrHistorie DESC"),
                                                       QStringLiteral("JournalHistorie.LfdNr, LfdNrHistorie"));
                         })
                      && Schritt(QStringLiteral("JournalHistorieLöschungen"), [&] {
                             // The same two history tables, selected and ordered by the deletion
                             // number instead.
                             HistorieTabelleUndAnsicht(*db, QStringLiteral("JournalHistorieLöschungen"), QStringLiteral("LfdNrLöschung > 0"),
                                                       QStringLiteral("LfdNrLöschung ASC, JournalHistorie.LfdNrHistorie DESC"),
                                                       QStringLiteral("LfdNrLöschung, LfdNrHistorie"));
                         });
        GDPdUAusgabe ausgabe;
        if (vollständig) {
            // The parent has to exist first, since LaufordnerAnlegen creates a single level.
            QDir().mkpath(mandantordner);
            // The folder lies beside the year's export folder, with a name like
            // ".2023.kopie-<mark>-aB3xY9", so the finished export can take its place by renaming
            // instead of copying.
            ablage = LaufordnerAnlegen(mandantordner + QStringLiteral("/.") + QString::number(jahr) + kennung);
            if (ablage.isEmpty()) {
                Fehlermeldung(QStringLiteral("Fehler beim Erstellen der GDPdU-Daten!"),
                              dao::Fehler(75, QStringLiteral("Der Ordner kann nicht angelegt werden: ") + mandantordner));
                vollständig = false;
            }
        }
        if (vollständig) {
            ausgabe = GDPdUExportLauf(*db, ablage, a.MitSpaltennamen, a.ImpliziteNachkommastellen, nachkommastellen);
            if (!ausgabe.Fehler.isEmpty()) {
                // The text already contains heading and details, so it is shown directly and not
                // through Fehlermeldung.
                MsgBox(ausgabe.Fehler, vbOKOnly);
                vollständig = false;
            }
        }
        // The CSV files are complete and the derived tables stored; the copy has to be closed
        // before it is checked and compacted as a file.
        db->Close();
        db.reset();

        if (vollständig) {
            bool geprüft = false;
            try {
                // A copy that fails this check is not compacted and does not become the archive.
                // The export goes ahead all the same, as its CSV files are already written.
                dao::RepairDatabase(arbeit);
                geprüft = true;
            } catch (const dao::Fehler& f) {
                Fehlermeldung(QStringLiteral("Fehler beim Komprimieren (1) der GDPdU-Daten"), f);
            }
            if (geprüft) {
                QCoreApplication::processEvents();
                try {
                    // Writes a new file, after which the working copy is no longer needed.
                    dao::CompactDatabase(arbeit, kompakt);
                    Entfernen(arbeit);
                    // The complete archive takes the place of an earlier one in one step.
                    if (::rename(QFile::encodeName(kompakt).constData(), QFile::encodeName(archiv).constData()) != 0)
                        throw dao::Fehler(3043, QStringLiteral("Die Datei kann nicht umbenannt werden: ") + archiv);
                    // A journal left by an earlier archive of this name would be taken as
                    // belonging to the new file.
                    QFile::remove(archiv + QStringLiteral("-journal"));
                    // The list grows over several calls, one for each year, with the paths
                    // separated by semicolons.
                    if (!a.AccessDateien.isEmpty())
                        a.AccessDateien += u';';
                    a.AccessDateien += archiv;
                    // Set after the rename has succeeded; from here on the run counts the archive
                    // as made.
                    archivAngabe = archiv;
                } catch (const dao::Fehler& f) {
                    Fehlermeldung(QStringLiteral("Fehler beim Komprimieren (2) der GDPdU-Daten"), f);
                }
            }
            // The export folder is replaced whole, also when the compaction failed; on failure
            // the earlier one stays. The file steps clear their folder themselves.
            exportGemacht = GDPdUDateienSchreiben(ausgabe, ablage, exportordner, zusatz, a.GDPdUDateien);
        } else if (!ablage.isEmpty()) {
            // The file steps, which clear this folder themselves, were not reached, so it is
            // removed here.
            GDPdUOrdnerEntfernen(ablage);
        }
        // Also clears what a failed compaction or rename left under the two working names; after a
        // success there is nothing to find.
        Entfernen(arbeit);
        Entfernen(kompakt);
    }

    DatenbankAktualisieren();
    // Success needs both parts. When one is missing, the one that was made stays in place and the
    // message names the other.
    a.Erfolg = !archivAngabe.isEmpty() && exportGemacht;
    a.Meldung = Meldungstext(a.Prüfungshinweise, jahr, archivAngabe, exportGemacht);
}
