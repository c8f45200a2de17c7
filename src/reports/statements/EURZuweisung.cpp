// The stored account assignments of the EÜR form, the dialog's working table, its account filter,
// saving, the import from another client and the business data of the EÜR page.
#include <QRegularExpression>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Mandantendateien.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"

namespace {

// Also serves as the search pattern: with `*` appended it finds the settings of all lines and
// columns in one query, so no unrelated setting may begin with this text.
const QString Präfix = QStringLiteral("EÜR2005Zeile");

// Creates or overwrites a setting inside the caller's transaction; database errors are thrown.
void EinstellungSetzen(dao::Database& db, const QString& schlüssel, const Variant& wert, const Variant& memowert)
{
    // The update is tried first because the setting usually has no uniqueness check here; all
    // values are bound as parameters, so list texts need no quoting.
    db.Execute(QStringLiteral("UPDATE Einstellungen SET Wert = ?, Memowert = ? WHERE Einstellung = ?"), dao::dbFailOnError,
               {wert, memowert, Variant(schlüssel)});
    // No row touched means the setting does not exist yet, so it is created with the same pair of
    // values.
    if (db.RecordsAffected() == 0)
        db.Execute(QStringLiteral("INSERT INTO Einstellungen (Einstellung, Wert, Memowert) VALUES (?, ?, ?)"), dao::dbFailOnError,
                   {Variant(schlüssel), wert, memowert});
}

// The two field values of a text that may be longer than Wert.
std::pair<Variant, Variant> Felder(const QString& wert)
{
    // A text of exactly EinstellungWertLänge characters still goes into Wert; one character more
    // and the whole text moves to Memowert, with nothing cut off.
    if (wert.size() > EinstellungWertLänge)
        return {Variant(QString()), Variant(wert)};
    // Memowert has to be cleared here. Readers prefer it over Wert, so after a long list has been
    // shortened the old long one would otherwise still be read.
    return {Variant(wert), Variant::null()};
}

}  // namespace

QString EURZuweisungsschlüssel(int zeile, int spalte)
{
    return Präfix + QString::number(zeile) + QStringLiteral("Spalte") + QString::number(spalte);
}

QString EURZuweisungspräfix() { return Präfix; }

// Reads all assignments in one query, so a caller can fill the whole line table without a database
// access per cell. Without an open client the result is empty, which looks the same as a client
// without assignments.
EURZuweisungseinstellungen EURZuweisungseinstellungenLesen()
{
    EURZuweisungseinstellungen e;
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return e;
    try {
        // The pattern is bound as a parameter and uses `*`, the DAO wildcard. The order of the
        // selected fields is relied on below: 0 name, 1 Wert, 2 Memowert.
        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT Einstellung, Wert, Memowert FROM Einstellungen WHERE Einstellung LIKE ?"),
                                                 dao::RecordsetTyp::Snapshot, 0, {Variant(Präfix + u'*')});
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString memo = rs->Value(2).toString().trimmed();
            // A Memowert holding only blanks counts as empty because it is trimmed first, and Wert
            // is used. Setzen lowers the case of the key, as the lookup does, so the spelling
            // stored in the table does not matter.
            e.Setzen(rs->Value(0).toString(), memo.isEmpty() ? rs->Value(1).toString().trimmed() : memo);
        }
    } catch (const dao::Fehler&) {
        // An unreadable table leaves every list empty.
    }
    return e;
}

QString EURLangerWertLesen(const QString& schlüssel)
{
    const QString memo = EinstellungLesen(schlüssel, Variant(), true);
    return memo.isEmpty() ? EinstellungLesen(schlüssel) : memo;
}

// Counterpart of EURLangerWertLesen. A database error shows no message here and is reported only
// by the result, so the caller has to tell the user.
bool EURLangerWertSchreiben(const QString& schlüssel, const QString& wert)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return false;
    try {
        const auto [w, m] = Felder(wert);
        // An exception from the write leaves the block before Commit, so an update and insert pair
        // is never half kept.
        dao::Transaktion t(ArbeitsbereichHolen());
        EinstellungSetzen(*db, schlüssel, w, m);
        t.Commit();
        return true;
    } catch (const dao::Fehler&) {
        return false;
    }
}

std::vector<EURZuweisungseintrag> EURListeTeilen(const QString& liste)
{
    std::vector<EURZuweisungseintrag> e;
    // "+4400| -4500||" gives {'+', "4400"} and {'-', "4500"}. The first character is taken as the
    // sign without a check, so each entry must carry one: "4400" would become sign '4' and account
    // "400".
    for (const QString& teil : liste.split(u'|')) {
        const QString t = teil.trimmed();
        // at(0) must not be reached with an empty text, which split yields for "" as well as for
        // doubled separators.
        if (!t.isEmpty())
            e.push_back({t.at(0), t.mid(1)});
    }
    return e;
}

// The inverse of EURListeTeilen, keeping the order of the entries. An account number must not
// contain '|', since it would be split in two when read again.
QString EURListeBilden(const std::vector<EURZuweisungseintrag>& einträge)
{
    QStringList t;
    for (const EURZuweisungseintrag& e : einträge)
        t << QString(e.Vorzeichen) + e.KontoNr;
    return t.join(u'|');
}

ArrayObjekt EURZuweisungstabelle(const ArrayObjekt& z)
{
    // The row bounds 1 to 0 make an empty table whose first appended row is number 1. This leaves
    // 0 free as the "none" of EURVorauswahl.
    ArrayObjekt a(1, 0, 0, 4);
    a.SetColumnTypes({Arraytyp::Long, Arraytyp::Integer, Arraytyp::String, Arraytyp::Integer, Arraytyp::String});
    for (int r = z.LowerBound(1); r <= z.UpperBound(1); ++r) {
        const QString text = z.Value(r, EURSpalte::Text).toString().trimmed();
        // The text for column 2 stands before the line break: "A", CR LF, "B" gives text2 = "A"
        // and text1 = "B". Only the first break splits, so further ones stay in text1.
        const int bruch = text.indexOf(QStringLiteral("\r\n"));
        const QString text2 = bruch < 0 ? text : text.left(bruch);
        const QString text1 = bruch < 0 ? text : text.mid(bruch + 2);
        for (int c = 1; c <= 2; ++c) {
            // Kind and account list of the second column are found by adding 1 to the constants of
            // the first, so both pairs in EURSpalte must stay next to each other.
            const Variant art = z.Value(r, EURSpalte::RechenartWert1 + c - 1);
            // A column without a kind has nothing to assign, so a line contributes no row, one or
            // two.
            if (art.isNullOrEmpty() || art.toDouble() <= 0)
                continue;
            const int n = a.AppendRow();
            a.SetValue(n, EURZuweisungsspalte::Zeile, z.Value(r, EURSpalte::Zeile));
            a.SetValue(n, EURZuweisungsspalte::Spalte, Variant(int16_t(c)));
            a.SetValue(n, EURZuweisungsspalte::Text, Variant(c == 1 ? text1 : text2));
            a.SetValue(n, EURZuweisungsspalte::Art, Variant(int16_t(art.toDouble())));
            a.SetValue(n, EURZuweisungsspalte::Wert, Variant(z.Value(r, EURSpalte::Kontenliste1 + c - 1).toString()));
        }
    }
    return a;
}

int EURVorauswahl(const ArrayObjekt& z, int zeile, int spalte)
{
    if (zeile <= 0)
        return 0;
    for (int r = z.LowerBound(1); r <= z.UpperBound(1); ++r) {
        if (int(z.Value(r, EURZuweisungsspalte::Zeile).toDouble()) != zeile)
            continue;
        if (int(z.Value(r, EURZuweisungsspalte::Spalte).toDouble()) < spalte && r < z.UpperBound(1) &&
            int(z.Value(r + 1, EURZuweisungsspalte::Zeile).toDouble()) == zeile)
            return r + 1;
        return r;
    }
    return 0;
}

QString EURKontenfilter(const ArrayObjekt& zuweisungen, bool inaktiveAusblenden, bool zugewieseneAusblenden)
{
    QString filter;
    if (inaktiveAusblenden)
        filter = QStringLiteral("(Ausblenden = False)");
    if (zugewieseneAusblenden) {
        QStringList konten;
        // Goes through the lists of all lines, including the one being edited, and ignores the
        // sign: an account counts as assigned whether it is added or subtracted.
        for (int r = zuweisungen.LowerBound(1); r <= zuweisungen.UpperBound(1); ++r)
            for (const EURZuweisungseintrag& e : EURListeTeilen(zuweisungen.Value(r, EURZuweisungsspalte::Wert).toString()))
                konten << SQLText(e.KontoNr);
        // With no account assigned the condition is left out, because an empty NOT IN() is not
        // valid SQL.
        if (!konten.isEmpty()) {
            if (!filter.isEmpty())
                filter += QStringLiteral(" AND ");
            filter += QStringLiteral("(KontoNr NOT IN(") + konten.join(u',') + QStringLiteral("))");
        }
    }
    return filter;
}

bool EURZuweisungenSpeichern(const ArrayObjekt& z)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return false;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // Rows with an empty list are written too; otherwise an assignment whose last account was
        // removed would keep its old list. Settings of columns that are not in the table stay as
        // they are.
        for (int r = z.LowerBound(1); r <= z.UpperBound(1); ++r) {
            const auto [w, m] = Felder(z.Value(r, EURZuweisungsspalte::Wert).toString());
            EinstellungSetzen(*db,
                              EURZuweisungsschlüssel(int(z.Value(r, EURZuweisungsspalte::Zeile).toDouble()),
                                                     int(z.Value(r, EURZuweisungsspalte::Spalte).toDouble())),
                              w, m);
        }
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Die Kontenzuweisungen konnten nicht gespeichert werden:\r\r") + dao::Fehlerzeilen(f),
               vbOKOnly | vbExclamation);
        return false;
    }
}

// Passing "1" as the default makes a missing option count as checked; any other stored text, such
// as "0", reads as unchecked.
bool EUROptionLesen(const QString& schlüssel) { return EinstellungLesen(schlüssel, QStringLiteral("1")) == QStringLiteral("1"); }

void EUROptionSchreiben(const QString& schlüssel, bool an) { EinstellungSchreiben(schlüssel, an ? QStringLiteral("1") : QStringLiteral("0")); }

int EURMandantNrLesen(const QString& antwort)
{
    // Four digits at most keeps the number within the 0 to 9999 that EURZuweisungenImportieren
    // accepts and within the range of toInt. "0" is a valid answer, which is why failure is -1.
    static const QRegularExpression ziffern(QStringLiteral("^[0-9]{1,4}$"));
    const QString t = antwort.trimmed();
    return ziffern.match(t).hasMatch() ? t.toInt() : -1;
}

bool EURZuweisungenImportieren(int mandantNr)
{
    const auto& ziel = OffenerMandant().MandantDatenbank;
    if (!ziel || mandantNr < 0 || mandantNr > 9999)
        return false;
    const QString pfad = Programm().Datenverzeichnis + MandantDateinameBilden(mandantNr);
    if (!DateiVorhanden(pfad)) {
        MsgBox(QStringLiteral("Der Mandant ist leider nicht vorhanden."));
        return false;
    }
    dao::DatabasePtr quelle;
    try {
        quelle = ArbeitsbereichHolen().OpenDatabase(pfad, false, true);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Öffnen der Mandanten-Datenbank:\r\r") + pfad + QStringLiteral("\r\r") + dao::Fehlerzeilen(f));
        return false;
    }
    // Becomes true only after the commit, so each failure before it returns false.
    bool kopiert = false;
    try {
        // The password that opening the client would ask for.
        auto lesen = [&](const QString& schlüssel) {
            // A missing setting and an empty one both give "", which the password lookup below
            // treats alike.
            dao::RecordsetPtr rs = quelle->OpenRecordset(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = ?"),
                                                         dao::RecordsetTyp::Snapshot, 0, {Variant(schlüssel)});
            return rs->Eof() ? QString() : rs->Value(0).toString();
        };
        QString passwort = lesen(PasswortSchlüssel(1));
        // The older setting is consulted only when the current one is empty and the version number
        // is below 16.
        if (passwort.isEmpty() && Val(lesen(QStringLiteral("VersionsInfo"))) < 16)
            passwort = lesen(QStringLiteral("FormStatus00:"));
        // Asked before any assignment is read. On refusal no transaction has begun, so the open
        // client is unchanged.
        if (!PasswortAbfragenGegen(passwort, QStringLiteral("Haupt-Passwort Mandanten-Aktivierung (Mandant ") +
                                                 QString::number(mandantNr) + u')')) {
            quelle->Close();
            return false;
        }
        dao::RecordsetPtr rs = quelle->OpenRecordset(
            QStringLiteral("SELECT Einstellung, Wert, Memowert FROM Einstellungen WHERE Einstellung LIKE ?"), dao::RecordsetTyp::Snapshot,
            0, {Variant(Präfix + u'*')});
        // The rows are collected in memory first, so reading the other database is finished before
        // the transaction on the open client begins.
        std::vector<std::tuple<QString, Variant, Variant>> werte;
        for (; !rs->Eof(); rs->MoveNext())
            werte.emplace_back(rs->Value(0).toString(), rs->Value(1), rs->Value(2));
        rs.reset();
        dao::Transaktion t(ArbeitsbereichHolen());
        // Wert and Memowert are taken over as the pair they were stored as, without Felder.
        // Assignments that only the open client has are kept, so the import merges and does not
        // replace the whole set.
        for (const auto& [schlüssel, wert, memo] : werte)
            EinstellungSetzen(*ziel, schlüssel, wert, memo);
        t.Commit();
        kopiert = true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Die Kontenzuweisungen konnten nicht importiert werden:\r\r") + dao::Fehlerzeilen(f),
               vbOKOnly | vbExclamation);
    }
    // Closing has its own handler so that an error here cannot turn a committed copy into a
    // reported failure.
    try {
        quelle->Close();
    } catch (const dao::Fehler&) {
    }
    return kopiert;
}

// ----- business data ------------------------------------------------------------------------------

namespace {
struct Jahresangabe {
    const char* Schlüssel;
    const char* Text;
    int AbJahr;
};
// The position is the `angabe` number used by the functions below and by Flaggen in EURSeite.cpp,
// so the order must not change. The texts end in a blank because the year is appended directly;
// AbJahr 0 means no first year.
constexpr Jahresangabe Jahresangaben[EURJahresangabenAnzahl] = {
    {"EÜRFormularGrundstücksentnahme", "Grundstücksentnahme ", 0},
    {"EÜRFormularVerkaufAufgabe", "Verkauf/Aufgabe ", 2008},
    {"EÜRFormularUnentgeltlicheÜbertragung", "Unentg. Übertrag ", 2019},
};
}  // namespace

QString EURBetriebsartLabel(int jahr)
{
    return jahr > 2012 ? QStringLiteral("Betriebsart;Rechtsform") : QStringLiteral("Betriebsart");
}

QString EURJahresangabeSchlüssel(int angabe, int jahr)
{
    // The year is part of the key, so each year keeps its own answer. `angabe` is not checked and
    // must lie between 0 and EURJahresangabenAnzahl - 1.
    return QString::fromUtf8(Jahresangaben[angabe].Schlüssel) + QString::number(jahr);
}

QString EURJahresangabeText(int angabe, int jahr) { return QString::fromUtf8(Jahresangaben[angabe].Text) + QString::number(jahr); }

bool EURJahresangabeSichtbar(int angabe, int jahr) { return jahr >= Jahresangaben[angabe].AbJahr; }

bool EURJahresangabeLesen(int angabe, int jahr)
{
    return Val(EinstellungLesen(EURJahresangabeSchlüssel(angabe, jahr), QStringLiteral("0"))) != 0;
}

void EURJahresangabeSchreiben(int angabe, int jahr, bool ja)
{
    EinstellungSchreiben(EURJahresangabeSchlüssel(angabe, jahr), ja ? QStringLiteral("1") : QStringLiteral("0"));
}

QString EURBetriebsangabeSchlüssel(int feld)
{
    // The order has to match the input fields and tool tips of the page, which use the same index.
    // The 2006 is a fixed part of the names; these values are not kept per year.
    static const QString schlüssel[EURBetriebsangabenAnzahl] = {QStringLiteral("BetriebName"), QStringLiteral("BetriebArt"),
                                                               QStringLiteral("EÜRFormular2006LfdNrBetrieb"),
                                                               QStringLiteral("EÜRFormular2006EinkunftsArt")};
    return feld >= 0 && feld < EURBetriebsangabenAnzahl ? schlüssel[feld] : QString();
}

QString EUREinkunftsartHinweis()
{
    // The lines are joined with CR, which the page replaces with HTML breaks for its tool tip. The
    // empty entry yields a blank line.
    return QStringList{QStringLiteral("Hier geben Sie die Zuordnung zur Einkunftsart an."),
                       QStringLiteral("Bitte tragen Sie nur die zutreffende Ziffer ein:"),
                       QString(),
                       QStringLiteral("1 - Einkünfte aus Land- u. Forstwirtschaft Stpfl./Ehemann"),
                       QStringLiteral("2 - Einkünfte aus Land- u. Forstwirtschaft Ehefrau"),
                       QStringLiteral("3 - Einkünfte aus Gewerbebetrieb Stpfl./Ehemann"),
                       QStringLiteral("4 - Einkünfte aus Gewerbebetrieb Ehefrau"),
                       QStringLiteral("5 - Einkünfte aus selbständiger Tätigkeit Stpfl./Ehemann"),
                       QStringLiteral("6 - Einkünfte aus selbständiger Tätigkeit Ehefrau"),
                       QStringLiteral("7 - Einkünfte aus Land- u. Forstwirtschaft Ehegatten-Mitunternehmerschaft"),
                       QStringLiteral("8 - Einkünfte aus Gewerbebetrieb Ehegatten-Mitunternehmerschaft"),
                       QStringLiteral("9 - Einkünfte aus selbständiger Tätigkeit Ehegatten-Mitunternehmerschaft")}
        .join(u'\r');
}

// Stays 0 until ZuweisungenÄndern sets it. EURPruefen reads it for its title, its list of checks
// and each run.
int16_t EURFormularJahr = 0;
