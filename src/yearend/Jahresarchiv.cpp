// The year archive: copy of the client database, trimmed to one fiscal year, with derived tables,
// stored views and the tax-audit export; built under a temporary name and put in place only when
// complete.
#include "yearend/Jahresarchiv.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/Currency.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/JetSql.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "yearend/GDPdU.h"

namespace {

const QString CR = QStringLiteral("\r");

// ----- SQL of the derived tables and views (the engine's own dialect) -------------------------

QString Q(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

void Roh(dao::Database& db, const QString& sql)
{
    char* fehler = nullptr;
    const int rc = sqlite3_exec(db.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &fehler);
    if (rc != SQLITE_OK) {
        const QString text = fehler ? QString::fromUtf8(fehler) : QString();
        sqlite3_free(fehler);
        throw dao::Fehler(dao::Fehlernummer::Allgemein, text);
    }
}

// A column of a derived table: its name, its expression and its field definition.
struct Spalte {
    QString Name;
    QString Ausdruck;
    int16_t Typ = dao::dbText;
    int32_t Größe = 255;
};

Spalte Feldspalte(dao::TableDef& td, const QString& tabelle, const QString& feld, const QString& name = QString())
{
    const dao::Field& f = td.Fields(feld);
    return {name.isEmpty() ? f.Name() : name, tabelle + u'.' + Q(f.Name()), f.Type(), f.Type() == dao::dbText ? f.Size() : 0};
}

// Every field of two joined tables, a name that both have written with its table before it.
std::vector<Spalte> AlleFelder(dao::TableDef& a, dao::TableDef& b)
{
    std::vector<Spalte> s;
    auto beide = [&](const QString& n) { return a.FindField(n) && b.FindField(n); };
    for (dao::TableDef* td : {&a, &b})
        for (const dao::Field& f : td->Fields())
            s.push_back(Feldspalte(*td, td->Name(), f.Name(), beide(f.Name()) ? td->Name() + u'.' + f.Name() : QString()));
    return s;
}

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
        if (s.Typ == dao::dbText || s.Typ == dao::dbMemo)
            f.SetAllowZeroLength(true);
        td->AppendField(f);
    }
    db.AppendTableDef(td);
    if (!rest.isEmpty())
        Roh(db, QStringLiteral("INSERT INTO ") + Q(name) + QStringLiteral(" SELECT ") + Auswahlliste(spalten, false) + u' ' + rest);
}

void AnsichtAnlegen(dao::Database& db, const QString& basis, const QString& auswahl)
{
    Roh(db, QStringLiteral("DROP VIEW IF EXISTS ") + Q(QStringLiteral("Abfrage") + basis));
    Roh(db, QStringLiteral("CREATE VIEW ") + Q(QStringLiteral("Abfrage") + basis) + QStringLiteral(" AS ") + auswahl);
}

const QString JournalVon = QStringLiteral(" FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");
const QString JournalOrdnung = QStringLiteral(" ORDER BY Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
const QString Normal = QStringLiteral("NOT Journal.Splittbuchung");

QString Fall(const QString& bedingung, const QString& dann, const QString& sonst = QString())
{
    return QStringLiteral("CASE WHEN ") + bedingung + QStringLiteral(" THEN ") + dann
           + (sonst.isEmpty() ? QString() : QStringLiteral(" ELSE ") + sonst) + QStringLiteral(" END");
}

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
    if (!nurBerechnete) {
        v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Belegdatum")));
        v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Belegnummer")));
        v.push_back(Feldspalte(*j, QStringLiteral("Journal"), QStringLiteral("Identnummer")));
        v.push_back({QStringLiteral("Journal.LfdNr"), J + QStringLiteral("LfdNr"), dao::dbLong, 0});
        v.push_back({QStringLiteral("Splittbuchungen.LfdNr"), S + QStringLiteral("LfdNr"), dao::dbLong, 0});
    }
    const QString ea = J + QStringLiteral("EA");
    v.push_back({QStringLiteral("Sollbetrag"), Fall(Normal, Fall(ea, J + QStringLiteral("Netto"), J + QStringLiteral("Brutto")), S + QStringLiteral("Soll")), dao::dbCurrency, 0});
    v.push_back({QStringLiteral("Habenbetrag"), Fall(Normal, Fall(ea, J + QStringLiteral("Brutto"), J + QStringLiteral("Netto")), S + QStringLiteral("Haben")), dao::dbCurrency, 0});
    v.push_back({QStringLiteral("SollKto"),
                 Fall(Normal, Fall(ea, J + QStringLiteral("Gegenkonto"), J + QStringLiteral("Ausgangskonto")),
                      Fall(S + QStringLiteral("Soll IS NOT NULL AND ") + S + QStringLiteral("Soll <> 0"), S + QStringLiteral("KontoNr"), QStringLiteral("''"))),
                 dao::dbText, 255});
    v.push_back({QStringLiteral("HabenKto"),
                 Fall(Normal, Fall(QStringLiteral("NOT ") + ea, J + QStringLiteral("Gegenkonto"), J + QStringLiteral("Ausgangskonto")),
                      Fall(S + QStringLiteral("Haben IS NOT NULL AND ") + S + QStringLiteral("Haben <> 0"), S + QStringLiteral("KontoNr"), QStringLiteral("''"))),
                 dao::dbText, 255});
    v.push_back({QStringLiteral("BuchungText"), Fall(Normal, J + QStringLiteral("Buchungstext"), S + QStringLiteral("Buchungstext")), dao::dbText, 255});
    v.push_back({QStringLiteral("UmsatzsteuerKto"), Fall(Normal, J + QStringLiteral("USTKonto"), QStringLiteral("''")), dao::dbText, 255});
    v.push_back({QStringLiteral("UmsatzsteuerBetragSoll"), Fall(Normal, Fall(ea, J + QStringLiteral("USTBetrag"), QStringLiteral("0"))), dao::dbCurrency, 0});
    v.push_back({QStringLiteral("UmsatzsteuerBetragHaben"), Fall(Normal, Fall(QStringLiteral("NOT ") + ea, J + QStringLiteral("USTBetrag"), QStringLiteral("0"))),
                 dao::dbCurrency, 0});
    const int32_t kaGröße = k->Fields(QStringLiteral("Kontoart")).Size();
    const dao::Field* aw = k->FindField(QStringLiteral("Auswertungsart"));
    const int32_t awGröße = aw ? aw->Size() : 255;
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
    std::vector<Spalte> ansicht = JournalSpalten(db, true);
    const std::vector<Spalte> alle = AlleFelder(*db.TableDefs(QStringLiteral("Journal")), *db.TableDefs(QStringLiteral("Splittbuchungen")));
    ansicht.insert(ansicht.end(), alle.begin(), alle.end());
    try {
        AnsichtAnlegen(db, QStringLiteral("JournalmitSplittbuchung"), QStringLiteral("SELECT ") + Auswahlliste(ansicht, true) + JournalVon + JournalOrdnung);
    } catch (const dao::Fehler&) {
    }
    TabelleFüllen(db, QStringLiteral("JournalmitSplittbuchung"), JournalSpalten(db, false), JournalVon + JournalOrdnung);
}

// Sum of the twelve month columns with Null as 0.
QString Monatssumme(const QString& art)
{
    QStringList t;
    for (int m = 1; m <= 12; ++m)
        t << QStringLiteral("COALESCE(Kontenwerte.Monat%1%2, 0)").arg(m, 2, 10, QLatin1Char('0')).arg(art);
    return u'(' + t.join(QStringLiteral(" + ")) + u')';
}

// KontenmitKontenwerte: the view sums in the engine; the table is summed exactly, row by row.
void KontenTabelleUndAnsicht(dao::Database& db)
{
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
    TabelleFüllen(db, QStringLiteral("KontenmitKontenwerte"),
                  {Feldspalte(*k, QStringLiteral("Konten"), QStringLiteral("KontoNr")), Feldspalte(*k, QStringLiteral("Konten"), QStringLiteral("Bezeichnung")),
                   {QStringLiteral("Vorsaldo"), {}, dao::dbCurrency, 0}, {QStringLiteral("Soll"), {}, dao::dbCurrency, 0},
                   {QStringLiteral("Haben"), {}, dao::dbCurrency, 0}, {QStringLiteral("Endsaldo"), {}, dao::dbCurrency, 0}},
                  QString());
    QString sql = QStringLiteral("SELECT Konten.KontoNr, Konten.Bezeichnung, Kontenwerte.ABSoll, Kontenwerte.ABHaben");
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(", Kontenwerte.") + MonatSollFeld(int16_t(m)) + QStringLiteral(", Kontenwerte.") + MonatHabenFeld(int16_t(m));
    sql += QStringLiteral(" FROM Konten LEFT JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr ORDER BY Konten.KontoNr");
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
    dao::Transaktion t(ArbeitsbereichHolen());
    dao::QueryDefPtr ein = db.CreateQueryDef(QStringLiteral("INSERT INTO KontenmitKontenwerte VALUES (?, ?, ?, ?, ?, ?)"));
    auto betrag = [](const Variant& v) { return v.isNullOrEmpty() ? Currency() : v.toCurrency(); };
    for (; !rs->Eof(); rs->MoveNext()) {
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
    const std::vector<Spalte> alle = AlleFelder(*db.TableDefs(QStringLiteral("Journal")), *db.TableDefs(QStringLiteral("Splittbuchungen")));
    const QString rest = Auswahlliste(alle, true) + JournalVon;
    auto blank = [](const QString& f) { return QStringLiteral("TRIM(COALESCE(") + f + QStringLiteral(", '')) <> ''"); };
    auto mitUSt = [&](const QString& f) {
        return QStringLiteral("COALESCE(") + f + QStringLiteral(", '') || ") + Fall(blank(J + QStringLiteral("USTKonto")), QStringLiteral("',' || ") + J + QStringLiteral("USTKonto"), QStringLiteral("''"));
    };
    const QString ea = J + QStringLiteral("EA");
    auto zweig = [&](const QString& konto, const QString& soll, const QString& haben, const QString& gegen, const QString& bedingung) {
        return QStringLiteral("SELECT ") + konto + QStringLiteral(" AS Suchkonto, ") + soll + QStringLiteral(" AS Sollbetrag, ") + haben
               + QStringLiteral(" AS Habenbetrag, ") + Fall(Normal, J + QStringLiteral("Buchungstext"), S + QStringLiteral("Buchungstext"))
               + QStringLiteral(" AS BuchungText, ") + gegen + QStringLiteral(" AS Gegenkonten, ") + rest + QStringLiteral(" WHERE ") + bedingung;
    };
    const QString aus = J + QStringLiteral("Ausgangskonto"), geg = J + QStringLiteral("Gegenkonto"), ust = J + QStringLiteral("USTKonto");
    QStringList teile;
    teile << zweig(aus, Fall(ea, QStringLiteral("0"), J + QStringLiteral("Brutto")), Fall(ea, J + QStringLiteral("Brutto"), QStringLiteral("0")), mitUSt(geg),
                   Normal);
    teile << zweig(geg, Fall(ea, J + QStringLiteral("Netto"), QStringLiteral("0")), Fall(ea, QStringLiteral("0"), J + QStringLiteral("Netto")), mitUSt(aus),
                   Normal + QStringLiteral(" AND (") + aus + QStringLiteral(" IS NULL OR ") + geg + QStringLiteral(" <> ") + aus + u')');
    teile << zweig(ust, Fall(ea, J + QStringLiteral("USTBetrag"), QStringLiteral("0")), Fall(ea, QStringLiteral("0"), J + QStringLiteral("USTBetrag")),
                   QStringLiteral("COALESCE(") + aus + QStringLiteral(", '') || ',' || COALESCE(") + geg + QStringLiteral(", '')"),
                   Normal + QStringLiteral(" AND ") + ust + QStringLiteral(" NOT IN (COALESCE(") + aus + QStringLiteral(", ''), COALESCE(") + geg
                       + QStringLiteral(", ''))"));
    teile << zweig(S + QStringLiteral("KontoNr"), Fall(S + QStringLiteral("Soll <> 0"), S + QStringLiteral("Soll"), QStringLiteral("0")),
                   Fall(S + QStringLiteral("Haben <> 0"), S + QStringLiteral("Haben"), QStringLiteral("0")), QStringLiteral("'SSSS'"),
                   QStringLiteral("Journal.Splittbuchung"));
    return teile.join(QStringLiteral(" UNION ALL "));
}

std::optional<double> Kostenstellenzahl(sqlite3_stmt* st, int spalte)
{
    switch (sqlite3_column_type(st, spalte)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, spalte);
    case SQLITE_TEXT: {
        bool ok = false;
        const double d = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, spalte))).trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

Currency Rohbetrag(sqlite3_stmt* st, int spalte)
{
    switch (sqlite3_column_type(st, spalte)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return Currency::fromDouble(sqlite3_column_double(st, spalte));
    case SQLITE_TEXT:
        return Currency::parseDot(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, spalte)))).value_or(Currency());
    default:
        return Currency();
    }
}

struct Anweisung {
    sqlite3_stmt* st = nullptr;
    Anweisung(sqlite3* db, const QString& sql)
    {
        const QByteArray b = sql.toUtf8();
        if (sqlite3_prepare_v2(db, b.constData(), int(b.size()), &st, nullptr) != SQLITE_OK)
            throw dao::Fehler(dao::Fehlernummer::Allgemein, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Anweisung() { sqlite3_finalize(st); }
    Anweisung(const Anweisung&) = delete;
    Anweisung& operator=(const Anweisung&) = delete;
};

void Textbinden(sqlite3_stmt* st, int i, const unsigned char* t)
{
    if (t)
        sqlite3_bind_text(st, i, reinterpret_cast<const char*>(t), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(st, i);
}

// KontoblättermitBuchungen: for each account of KontenmitKontenwerte (in its order) the rows of
// the account-sheet view, each with the running balance before and after it.
void KontoblätterFüllen(dao::Database& db)
{
    AnsichtAnlegen(db, QStringLiteral("EinzelKontoblattmitBuchungen"), KontoblattAuswahl(db));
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
    for (const QString& i : hilfsindizes)
        Roh(db, i);
    struct Aufräumen {
        dao::Database& db;
        ~Aufräumen()
        {
            for (const char* n : {"qz_archiv_a", "qz_archiv_g", "qz_archiv_u", "qz_archiv_s"})
                sqlite3_exec(db.Handle(), (QByteArray("DROP INDEX IF EXISTS ") + n).constData(), nullptr, nullptr, nullptr);
        }
    } aufräumen{db};

    dao::Transaktion t(ArbeitsbereichHolen());
    Anweisung lesen(db.Handle(),
                    QStringLiteral("SELECT k.rowid, k.KontoNr, k.Bezeichnung, k.Vorsaldo, v.Sollbetrag, v.Habenbetrag, v.Belegdatum, v.Belegnummer, "
                                   "v.Identnummer, v.UStIdNr, v.Splittbuchung, v.\"Journal.Kostenstelle\", v.\"Splittbuchungen.Kostenstelle\", "
                                   "v.Gegenkonten, v.BuchungText FROM KontenmitKontenwerte k JOIN \"AbfrageEinzelKontoblattmitBuchungen\" v "
                                   "ON v.Suchkonto = k.KontoNr ORDER BY k.rowid, v.Belegdatum, v.\"Journal.LfdNr\", v.LfdZeile"));
    Anweisung schreiben(db.Handle(), QStringLiteral("INSERT INTO \"KontoblättermitBuchungen\" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
    sqlite3_int64 konto = -1;
    Currency saldo;
    auto betragBinden = [&](int i, Currency c) { sqlite3_bind_double(schreiben.st, i, double(c.raw()) / double(Currency::Scale)); };
    int rc;
    while ((rc = sqlite3_step(lesen.st)) == SQLITE_ROW) {
        sqlite3_stmt* r = lesen.st;
        if (sqlite3_column_int64(r, 0) != konto) {
            konto = sqlite3_column_int64(r, 0);
            saldo = Rohbetrag(r, 3);
        }
        const Currency soll = Rohbetrag(r, 4), haben = Rohbetrag(r, 5);
        sqlite3_stmt* w = schreiben.st;
        sqlite3_reset(w);
        sqlite3_clear_bindings(w);
        Textbinden(w, 1, sqlite3_column_text(r, 1));
        Textbinden(w, 2, sqlite3_column_text(r, 2));
        betragBinden(10, saldo);
        saldo = saldo + soll - haben;
        betragBinden(13, saldo);
        if (sqlite3_column_type(r, 6) != SQLITE_NULL)
            sqlite3_bind_value(w, 3, sqlite3_column_value(r, 6));
        Textbinden(w, 4, sqlite3_column_text(r, 7));
        Textbinden(w, 5, sqlite3_column_text(r, 8));
        Textbinden(w, 6, sqlite3_column_text(r, 9));
        const bool splitt = sqlite3_column_type(r, 10) != SQLITE_NULL && sqlite3_column_int64(r, 10) != 0;
        if (const auto ks = Kostenstellenzahl(r, splitt ? 12 : 11))
            sqlite3_bind_double(w, 7, *ks);
        const unsigned char* gegen = sqlite3_column_text(r, 13);
        sqlite3_bind_text(w, 8, gegen ? reinterpret_cast<const char*>(gegen) : "", -1, SQLITE_TRANSIENT);
        Textbinden(w, 9, sqlite3_column_text(r, 14));
        if (sqlite3_column_type(r, 4) == SQLITE_NULL)
            sqlite3_bind_null(w, 11);
        else
            betragBinden(11, soll);
        if (sqlite3_column_type(r, 5) == SQLITE_NULL)
            sqlite3_bind_null(w, 12);
        else
            betragBinden(12, haben);
        if (sqlite3_step(w) != SQLITE_DONE)
            throw dao::Fehler(dao::Fehlernummer::Allgemein, QString::fromUtf8(sqlite3_errmsg(db.Handle())));
    }
    if (rc != SQLITE_DONE)
        throw dao::Fehler(dao::Fehlernummer::Allgemein, QString::fromUtf8(sqlite3_errmsg(db.Handle())));
    t.Commit();
}

// JournalHistorieÄnderungen / JournalHistorieLöschungen: every column of both history tables.
void HistorieTabelleUndAnsicht(dao::Database& db, const QString& name, const QString& bedingung, const QString& ordnung,
                               const QString& schlüssel)
{
    dao::TableDefPtr jh = db.TableDefs(QStringLiteral("JournalHistorie"));
    dao::TableDefPtr sh = db.TableDefs(QStringLiteral("SplittbuchungenHistorie"));
    const QString von = QStringLiteral(" FROM JournalHistorie LEFT JOIN SplittbuchungenHistorie ON JournalHistorie.LfdNrHistorie = SplittbuchungenHistorie.LfdNr");
    try {
        // The view is the journal view over the history with the key columns first.
        QString jet = JournalAbfrageSQL(Journalabfrage::Historienansicht);
        const int w = jet.indexOf(QStringLiteral(" ORDER BY "), 0, Qt::CaseInsensitive);
        if (w >= 0)
            jet.truncate(w);
        jet.replace(0, 7, QStringLiteral("SELECT ") + schlüssel + QStringLiteral(", "));
        jet += QStringLiteral(" WHERE ") + bedingung + QStringLiteral(" ORDER BY ") + ordnung;
        AnsichtAnlegen(db, name, dao::JetSqlUebersetzen(db.Handle(), jet).sql);
    } catch (const dao::Fehler&) {
    }
    TabelleFüllen(db, name, AlleFelder(*jh, *sh),
                  von + QStringLiteral(" WHERE ") + bedingung + QStringLiteral(" ORDER BY ") + ordnung + QStringLiteral(", SplittbuchungenHistorie.LfdZeile ASC"));
}

// Each step of the derived part on its own: a step that fails leaves its table missing or
// incomplete, as the archive's reader will see; the others are still made.
template <typename F>
void Schritt(F&& f)
{
    try {
        f();
    } catch (const dao::Fehler&) {
    }
}

void Entfernen(const QString& pfad)
{
    if (QFileInfo::exists(pfad))
        QFile::remove(pfad);
    QFile::remove(pfad + QStringLiteral("-journal"));
}

QString Meldungstext(bool hinweise, const QString& archiv)
{
    if (!hinweise)
        return QStringLiteral("Diese Dateien nach GDPdU wurden erstellt:") + CR + CR + QStringLiteral("SQLite:") + CR + archiv + CR + CR
               + QStringLiteral("Index.xml mit CSV-Dateien etc im Ordner:") + CR
               + QStringLiteral("<Datenlaufwerk>\\Archiv\\Mandant<MandantNr>\\<Jahreszahl>\\");
    return CR + CR + QStringLiteral("Hinweise Betriebsprüfung nach GDPdU:") + CR + QStringLiteral("Die internen Zusatzdateien im SQLite-Format (SQLite 3) sind")
           + CR + QStringLiteral("vorhanden, werden aber in der Regel für die Betriebsprüfung") + CR + QStringLiteral("nicht benötigt:") + CR + CR + archiv + CR
           + CR + QStringLiteral("Für die Datenüberlassung im Format index.xml kopieren Sie das") + CR
           + QStringLiteral("jeweils komplette Jahresverzeichnis, das ist:") + CR + CR
           + QStringLiteral("<Datenlaufwerk>\\Archiv\\Mandant<MandantNr>\\<Jahreszahl>\\") + CR + CR
           + QStringLiteral("auf einen Datenträger. Dort befindet sich die Datei index.xml") + CR + QStringLiteral("und die benötigten CSV-Zusatzdateien.") + CR
           + CR + QStringLiteral("Bei Ausgabe für mehrere Jahre gelten diese Angaben sinngemäß auch") + CR + QStringLiteral("für die zusätzlichen Jahre.") + CR
           + CR + QStringLiteral("Beachten Sie dazu bitte auch unsere separate Hinweis-Datei") + CR
           + QStringLiteral("(GDPdU-Erläuterungen.PDF) mit weiteren Bearbeitungshinweisen") + CR + QStringLiteral("für die Betriebsprüfung.");
}

void Fehlermeldung(const QString& text, const dao::Fehler& f)
{
    MsgBox(text + CR + CR + dao::Fehlerzeilen(f), vbOKOnly);
}

} // namespace

QString ArchivMandantNr()
{
    return QStringLiteral("%1").arg(OffenerMandant().AktuellerMandant, 3, 10, QLatin1Char('0'));
}

QString ArchivZusatzangabeSchlüssel(int n)
{
    return QStringLiteral("ArchivierungZusatzIndexXml") + QString::number(n) + QStringLiteral("Mandant") + ArchivMandantNr();
}

QString Archivordner()
{
    return Programm().Datenverzeichnis + QStringLiteral("Archiv/");
}

QString JahresarchivPfad(int16_t jahr)
{
    return Archivordner() + QStringLiteral("Jahr") + QString::number(jahr) + QStringLiteral("QZBU") + ArchivMandantNr() + QStringLiteral(".MDB");
}

QString GDPdUExportordner(int16_t jahr)
{
    return Archivordner() + QStringLiteral("Mandant") + ArchivMandantNr() + u'/' + QString::number(jahr) + u'/';
}

void JahresarchivErstellen(Jahresarchivangaben& a)
{
    SanduhrWährend sanduhr;
    Mandantstatus& m = OffenerMandant();
    const int16_t jahr = a.Jahr;
    const QString quelle = Programm().Datenverzeichnis + m.MandantDateiname;
    const QString archiv = JahresarchivPfad(jahr);
    QString altName = archiv;
    altName.replace(QStringLiteral(".MDB"), QStringLiteral("Alt.MDB"), Qt::CaseInsensitive);
    // The archive is built under names of its own; the earlier archive stays until it is complete.
    // Named with this run's mark: copies of a killed run are removed at a later start.
    const QString kennung = QStringLiteral(".kopie-") + Laufkennung();
    const QString arbeit = Archivordner() + u'.' + QFileInfo(archiv).fileName() + kennung;
    const QString kompakt = Archivordner() + u'.' + QFileInfo(altName).fileName() + kennung;
    const QString exportordner = GDPdUExportordner(jahr);
    const QString ablage = QDir::cleanPath(exportordner + QStringLiteral("..")) + QStringLiteral("/.") + QString::number(jahr) + kennung + u'/';
    const QString zusatz[3] = {a.Zusatzangabe1, a.Zusatzangabe2, a.Zusatzangabe3};
    const int16_t nachkommastellen = m.AktuelleNachkommastellen;

    MandantSchließen();
    QDir().mkpath(Archivordner());
    Entfernen(arbeit);
    Entfernen(kompakt);
    QString archivAngabe;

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
            Entfernen(arbeit);
        }
    }
    if (db) {
        GeschäftsjahrZeitraumSetzen(jahr);
        const QString innerhalb = TageBedingung(QStringLiteral("Belegdatum"), m.ZeitraumVon, m.ZeitraumBis);
        bool vollständig = true;
        try {
            dao::Transaktion t(ArbeitsbereichHolen());
            db->Execute(QStringLiteral("DELETE * FROM Journal WHERE NOT ") + innerhalb, dao::dbFailOnError);
            db->Execute(QStringLiteral("DELETE * FROM JournalHistorie WHERE NOT ") + innerhalb, dao::dbFailOnError);
            db->Execute(QStringLiteral("DELETE * FROM Kontenwerte WHERE Buchungsjahr <> ?"), dao::dbFailOnError, {Variant(jahr)});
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
        GDPdUAusgabe ausgabe;
        if (vollständig) {
            Schritt([&] { JournalTabelleUndAnsicht(*db); });
            Schritt([&] { KontenTabelleUndAnsicht(*db); });
            Schritt([&] { KontoblätterFüllen(*db); });
            Schritt([&] {
                HistorieTabelleUndAnsicht(*db, QStringLiteral("JournalHistorieÄnderungen"), QStringLiteral("JournalHistorie.LfdNr > 0"),
                                          QStringLiteral("JournalHistorie.LfdNr ASC, JournalHistorie.LfdNrHistorie DESC"),
                                          QStringLiteral("JournalHistorie.LfdNr, LfdNrHistorie"));
            });
            Schritt([&] {
                HistorieTabelleUndAnsicht(*db, QStringLiteral("JournalHistorieLöschungen"), QStringLiteral("LfdNrLöschung > 0"),
                                          QStringLiteral("LfdNrLöschung ASC, JournalHistorie.LfdNrHistorie DESC"),
                                          QStringLiteral("LfdNrLöschung, LfdNrHistorie"));
            });
            // The export pass: the CSV files written row by row into a folder of their own.
            for (int e = 12; e <= 14 && GDPdULetzterEintrag() < 12; ++e)
                QFile::remove(exportordner + GDPdUTabellenliste()[size_t(e)].Exportname + QStringLiteral(".csv"));
            QDir().mkpath(ablage);
            ausgabe = GDPdUExportLauf(*db, ablage, a.MitSpaltennamen, a.ImpliziteNachkommastellen, nachkommastellen);
        }
        db->Close();
        db.reset();

        if (vollständig) {
            bool geprüft = false;
            try {
                dao::RepairDatabase(arbeit);
                geprüft = true;
            } catch (const dao::Fehler& f) {
                Fehlermeldung(QStringLiteral("Fehler beim Komprimieren (1) der GDPdU-Daten"), f);
            }
            if (geprüft) {
                QCoreApplication::processEvents();
                try {
                    dao::CompactDatabase(arbeit, kompakt);
                    Entfernen(arbeit);
                    // The complete archive takes the place of an earlier one in one step.
                    if (::rename(QFile::encodeName(kompakt).constData(), QFile::encodeName(archiv).constData()) != 0)
                        throw dao::Fehler(3043, QStringLiteral("Die Datei kann nicht umbenannt werden: ") + archiv);
                    QFile::remove(archiv + QStringLiteral("-journal"));
                    if (!a.AccessDateien.isEmpty())
                        a.AccessDateien += u';';
                    a.AccessDateien += archiv;
                    archivAngabe = archiv;
                } catch (const dao::Fehler& f) {
                    Fehlermeldung(QStringLiteral("Fehler beim Komprimieren (2) der GDPdU-Daten"), f);
                }
            }
            GDPdUDateienSchreiben(ausgabe, exportordner, zusatz, a.GDPdUDateien);
        }
        Entfernen(arbeit);
        Entfernen(kompakt);
        QDir(ablage).removeRecursively();
    }

    DatenbankAktualisieren();
    a.Meldung = Meldungstext(a.Prüfungshinweise, archivAngabe);
}
