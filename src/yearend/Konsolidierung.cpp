// Consolidation of clients into the open client.
#include "yearend/Konsolidierung.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <map>
#include <set>

#include <QDir>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Mandantendateien.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");
// Upper limit for running numbers handed out by the merge. It lies below the 32-bit maximum of
// 2147483647, so the counter can step one past the limit and be compared with it without
// overflowing.
constexpr int32_t HöchsteLfdNr = 2000000000;
const QString Titel = QStringLiteral("Mandanten-Konsolidierung");

// Keys of the settings: "Konsolidierung" + the caption of the control.
QString Schlüssel(const char* beschriftung)
{
    // The visible captions double as storage keys, colon included: "Von Jahr:" is kept under
    // "KonsolidierungVon Jahr:". Changing a caption string here cuts the program off from values
    // already stored. The text is read as UTF-8 because some captions contain umlauts.
    return QStringLiteral("Konsolidierung") + QString::fromUtf8(beschriftung);
}

// Null, an empty value and anything that does not convert to a truth value all count as false, so
// callers can pass a field straight from a recordset.
bool Wahr(const Variant& v)
{
    bool ok = false;
    return !v.isNullOrEmpty() && v.toBool(&ok) && ok;
}

// A bound of the list: the number its text begins with, halves to even; std::nullopt above 32767.
std::optional<long> Grenze(const QString& text)
{
    // Rounding follows the current floating-point mode, by default to the even neighbour on a tie:
    // "2.5" gives 2 and "3.5" gives 4. The range test comes before the conversion, so a huge
    // number is turned down instead of being cut to fit; numbers below -32768 are refused as well.
    const double wert = std::nearbyint(Val(text));
    if (wert > 32767 || wert < -32768)
        return std::nullopt;
    return long(wert);
}

// What a source is checked for before the run.
struct Quelle {
    int16_t Nr = 0;
    QString Pfad;
};

// Lists the field names as the database has them at this moment. Callers intersect the lists of
// source and target, so that clients whose tables have different fields can still be merged.
QStringList Feldnamen(dao::Database& db, const QString& tabelle)
{
    QStringList namen;
    const dao::TableDefPtr def = db.TableDefs(tabelle);   // keeps the definition alive while its fields are read
    for (const dao::Field& f : def->Fields())
        namen << f.Name();
    return namen;
}

// Ignores case, so a field spelled differently in the two databases still counts as common. Code
// that then reads the source by the target's spelling relies on field access being equally
// tolerant.
bool Enthält(const QStringList& namen, const QString& name)
{
    return namen.contains(name, Qt::CaseInsensitive);
}

// Why a source cannot be merged into the open client, empty when it can.
QString Hindernis(const Quelle& q)
{
    const Mandantstatus& m = OffenerMandant();
    dao::DatabasePtr db;
    try {
        // Opened shared and read-only: the check changes nothing in the source. A failure here or
        // in any later read ends in the handler below and becomes a reason for leaving the source
        // out, not an error of the whole run.
        db = ArbeitsbereichHolen().OpenDatabase(q.Pfad, false, true);
        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Mandant"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        if (rs->Eof())
            return QStringLiteral("kein Mandanten-Datensatz");
        const QString währung = rs->Value(QStringLiteral("Hauptwährung")).toString().trimmed();
        // A source without the field gets -1, and so does a value outside -1 to 4. It therefore
        // passes the comparison below only if the open client's own setting is -1 too.
        int16_t nachkomma = rs->FindField(QStringLiteral("HauptwährungNachkomma"))
                                ? int16_t(rs->Value(QStringLiteral("HauptwährungNachkomma")).toLong())
                                : int16_t(-1);
        if (nachkomma < -1 || nachkomma > 4)
            nachkomma = -1;
        // Month 1 stands for the calendar year. A different start counts only when the flag is set
        // and the month is 2 to 12; a set flag with month 0 or 13 falls back to 1.
        int16_t monat = 1;
        if (rs->FindField(QStringLiteral("AbweichendesGeschäftsjahr")) && Wahr(rs->Value(QStringLiteral("AbweichendesGeschäftsjahr")))) {
            monat = int16_t(rs->Value(QStringLiteral("AbweichenderMonat")).toLong());
            if (monat < 2 || monat > 12)
                monat = 1;
        }
        rs->Close();
        // Amounts are added without conversion, so both clients must keep their books in the same
        // currency. Case and surrounding blanks are ignored: " eur" matches "EUR".
        if (währung.compare(m.AktuelleHauptwährung.trimmed(), Qt::CaseInsensitive) != 0)
            return QStringLiteral("andere Hauptwährung ") + währung;
        if (nachkomma != m.AktuelleNachkommastellen)
            return QStringLiteral("andere Nachkommastellen");
        // Yearly values are matched by booking year alone. With different first months, the same
        // year number would cover different periods and the sums would mix them.
        if (monat != m.Geschäftsjahrbeginn.Monat)
            return QStringLiteral("anderer Beginn des Geschäftsjahres");
        QString gespeichert;
        rs = db->OpenRecordset(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = ?"), dao::RecordsetTyp::Snapshot,
                               dao::dbReadOnly, {Variant(PasswortSchlüssel(1))});
        if (!rs->Eof())
            gespeichert = rs->Value(0).toString().trimmed();
        rs->Close();
        // The source is closed before the user is asked, so it is not held open while the prompt
        // waits. Resetting the pointer also keeps the handler below from closing it a second time.
        db->Close();
        db.reset();
        if (!PasswortAbfragenGegen(gespeichert, QStringLiteral("Mandanten-Passwort von Mandant ") + QString::number(q.Nr)))
            return QStringLiteral("Passwort nicht eingegeben");
    } catch (const dao::Fehler& f) {
        if (db)
            db->Close();
        return QStringLiteral("nicht lesbar (") + f.Beschreibung + u')';
    }
    return QString();
}

// Null-aware sum: an empty source leaves the target, an empty target takes the source.
Variant Summe(const Variant& ziel, const Variant& quelle)
{
    // Null and zero stay distinct: empty plus empty remains empty, empty plus 5 gives 5, 3 plus
    // empty gives 3, and 3 plus 5 gives 8.
    if (quelle.isNullOrEmpty())
        return ziel;
    const Currency q = dao::BetragOderNull(quelle);
    if (ziel.isNullOrEmpty())
        return Variant(q);
    return Variant(dao::BetragOderNull(ziel) + q);
}

// State of one run, shared by the two merge steps. It holds references only, so options and
// callback must outlive it. The caller sets the years, both inclusive with the lower one first,
// before merging, and resets the counters for every source.
struct Lauf {
    const Konsolidierungsoptionen& o;
    const std::function<void(int, const QString&)>& fortschritt;
    int16_t von = 0, bis = 0;

    void Melden(double prozent, const QString& text)
    {
        // The callback is optional; calling an empty std::function would throw, hence the test.
        if (fortschritt)
            fortschritt(int(std::lround(prozent)), text);
    }

    // Adds the accounts of one source and their yearly values to the open client. It writes
    // through the client's shared table recordsets, whose current index must already fit the seeks
    // below: account number for the accounts, account number and year for the values. Progress
    // runs from `start` to `start + breite`.
    void KontenZusammenführen(dao::Database& quelle, int16_t nr, double start, double breite)
    {
        Mandantstatus& m = OffenerMandant();
        dao::Recordset& zielKonten = *m.KontenTabelle;
        dao::Recordset& zielWerte = *m.KontenwerteTabelle;
        const QString text = QStringLiteral("Bitte warten! Der Mandant ") + QString::number(nr) + QStringLiteral(" wird hinzugefügt (Konten) ...");
        Statustext(text);
        dao::RecordsetPtr konten = quelle.OpenRecordset(QStringLiteral("Konten"), dao::RecordsetTyp::Table, dao::dbReadOnly);
        konten->SetIndex(QStringLiteral("PrimaryKey"));
        dao::RecordsetPtr werte = quelle.OpenRecordset(QStringLiteral("Kontenwerte"), dao::RecordsetTyp::Table, dao::dbReadOnly);
        werte->SetIndex(QStringLiteral("Buchen"));
        const QStringList quellKonten = Feldnamen(quelle, QStringLiteral("Konten"));
        const QStringList zielKontenFelder = Feldnamen(*m.MandantDatenbank, QStringLiteral("Konten"));
        // Only currency fields present on both sides are summed. Any other field of a yearly row,
        // apart from account and year, is not carried over.
        QStringList beträge;   // currency fields of both Kontenwerte tables
        const QStringList quellWerte = Feldnamen(quelle, QStringLiteral("Kontenwerte"));
        const dao::TableDefPtr def = m.MandantDatenbank->TableDefs(QStringLiteral("Kontenwerte"));
        for (const dao::Field& f : def->Fields())
            if (f.Type() == dao::dbCurrency && Enthält(quellWerte, f.Name()))
                beträge << f.Name();
        // At least 1, so that the progress calculation never divides by zero.
        const long gesamt = std::max(1L, konten->RecordCount());
        long i = 0;
        for (konten->MoveFirst(); !konten->Eof(); konten->MoveNext()) {
            const QString kontoNr = konten->Value(QStringLiteral("KontoNr")).toString();
            // An account can name another account that receives its values on consolidation.
            // Without the field, or with blanks only, it keeps its own number. The number is used
            // untrimmed, as in the journal's redirection, so both steps arrive at the same target
            // account.
            const QString konsolidierung = Enthält(quellKonten, QStringLiteral("KonsolidierungsKontoNr"))
                                               ? konten->Value(QStringLiteral("KonsolidierungsKontoNr")).toString()
                                               : QString();
            const QString ziel = konsolidierung.trimmed().isEmpty() ? kontoNr : konsolidierung;
            zielKonten.Seek(QStringLiteral("="), {Variant(ziel)});
            if (zielKonten.NoMatch()) {
                // Only a missing target account is created; an existing one keeps its master data.
                // The new row copies the source account, then takes the target number: if 1201
                // leads to 1200 and 1200 is missing, 1200 appears with the other fields of 1201.
                // The number must therefore be set after the copy.
                zielKonten.AddNew();
                for (const QString& f : zielKontenFelder)
                    if (Enthält(quellKonten, f))
                        zielKonten.SetValue(f, konten->Value(f));
                zielKonten.SetValue(QStringLiteral("KontoNr"), Variant(ziel));
                zielKonten.Update();
            }
            for (int jahr = von; jahr <= bis; ++jahr) {
                // The source is searched by its own account number, the target by the redirected
                // one. If 1200 and 1201 both lead to 1200 with 300 and 50 for 2023, the first pass
                // brings in 300 and the second raises it to 350.
                werte->Seek(QStringLiteral("="), {Variant(kontoNr), Variant(int16_t(jahr))});
                if (werte->NoMatch())
                    continue;
                zielWerte.Seek(QStringLiteral("="), {Variant(ziel), Variant(int16_t(jahr))});
                if (zielWerte.NoMatch()) {
                    zielWerte.AddNew();
                    zielWerte.SetValue(QStringLiteral("KontoNr"), Variant(ziel));
                    zielWerte.SetValue(QStringLiteral("Buchungsjahr"), Variant(int16_t(jahr)));
                } else {
                    zielWerte.Edit();
                }
                for (const QString& f : beträge)
                    zielWerte.SetValue(f, Summe(zielWerte.Value(f), werte->Value(f)));
                zielWerte.Update();
            }
            // Counts source accounts read, not accounts created: two accounts leading to the same
            // target count as two, and an account without values in the chosen years counts too.
            ++konten_;
            Melden(start + breite * double(++i) / double(gesamt), text);
        }
        konten->Close();
        werte->Close();
    }

    // Copies the bookings of one source within the chosen years, with their split lines, into the
    // open client. Each booking gets a new running number there, and its accounts are redirected
    // by the same rule as in KontenZusammenführen, so that journal and account values agree on the
    // account.
    void JournalZusammenführen(dao::Database& quelle, int16_t nr, double start, double breite)
    {
        Mandantstatus& m = OffenerMandant();
        dao::Database& db = *m.MandantDatenbank;
        std::map<QString, QString> umleitung;   // first pair wins
        // A source made before the field existed leads no account elsewhere.
        if (Enthält(Feldnamen(quelle, QStringLiteral("Konten")), QStringLiteral("KonsolidierungsKontoNr"))) {
            dao::RecordsetPtr rs = quelle.OpenRecordset(
                QStringLiteral("SELECT KontoNr, KonsolidierungsKontoNr FROM Konten WHERE Trim('' & KonsolidierungsKontoNr) > '' ORDER BY KontoNr"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            for (; !rs->Eof(); rs->MoveNext())
                umleitung.emplace(rs->Value(0).toString(), rs->Value(1).toString());
        }
        // Follows one step only: if 1201 leads to 1200 and 1200 leads to 1000, a booking on 1201
        // goes to 1200. Empty accounts and those not in the map come back unchanged.
        auto umgeleitet = [&](const Variant& v) {
            if (v.isNullOrEmpty())
                return v;
            const auto it = umleitung.find(v.toString());
            return it == umleitung.end() ? v : Variant(it->second);
        };
        const int16_t start1 = OffenerMandant().Geschäftsjahrbeginn.Monat;
        // The range runs from the first day of the first business year to the day before the year
        // after the last one begins. With a start in April and the years 2022 to 2023 that is 1
        // April 2022 to 31 March 2024; with January it ends on 31 December 2023.
        const Date erster = Date::serial(von, start1, 1);
        const Date letzter = Date::serial(bis + 1, start1, 1).addDays(-1);
        const QString text = QStringLiteral("Bitte warten! Der Mandant ") + QString::number(nr) + QStringLiteral(" wird hinzugefügt (Buchungen) ...");
        Statustext(text);
        // Reading in order of the running number keeps the bookings' sequence under their new
        // numbers: after a highest number of 40, the source's 7, 9 and 12 become 41, 42 and 43.
        dao::RecordsetPtr quellJournal = quelle.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE ") + TageBedingung(QStringLiteral("Belegdatum"), erster, letzter)
                                                                  + QStringLiteral(" ORDER BY LfdNr"),
                                                              dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const QStringList qj = Feldnamen(quelle, QStringLiteral("Journal"));
        const QStringList qs = Feldnamen(quelle, QStringLiteral("Splittbuchungen"));
        // The columns to copy are those the target has and the source has too. The running number
        // is left out because it is assigned anew and always goes in as the first parameter.
        QStringList jf, sf;
        for (const QString& f : Feldnamen(db, QStringLiteral("Journal")))
            if (f.compare(QStringLiteral("LfdNr"), Qt::CaseInsensitive) != 0 && Enthält(qj, f))
                jf << f;
        for (const QString& f : Feldnamen(db, QStringLiteral("Splittbuchungen")))
            if (f.compare(QStringLiteral("LfdNr"), Qt::CaseInsensitive) != 0 && Enthält(qs, f))
                sf << f;
        // Builds an insert with the running number first and the fields after it in list order.
        // The values are bound by position, so the vectors filled below must keep exactly this
        // order. Brackets let a field name be a reserved word or contain blanks.
        auto einfügen = [](const QString& tabelle, const QStringList& felder) {
            QStringList namen{QStringLiteral("[LfdNr]")}, fragen{QStringLiteral("?")};
            for (const QString& f : felder) {
                namen << u'[' + f + u']';
                fragen << QStringLiteral("?");
            }
            return QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + namen.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                   + fragen.join(QStringLiteral(", ")) + u')';
        };
        // Both statements are prepared once per source and run again for each row with new values.
        dao::QueryDefPtr journal = db.CreateQueryDef(einfügen(QStringLiteral("Journal"), jf));
        dao::QueryDefPtr splitt = db.CreateQueryDef(einfügen(QStringLiteral("Splittbuchungen"), sf));
        int32_t nächste = 1;
        {
            // Looked up again for each source, so a second source continues after the numbers the
            // first one just used. Numbers above the limit are ignored: with 5 and 2000000005
            // present, the next is 6. Max over no rows gives Null, and numbering then starts at 1.
            dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Max(LfdNr) FROM Journal WHERE LfdNr <= ?"), dao::RecordsetTyp::Snapshot,
                                                    dao::dbReadOnly, {Variant(HöchsteLfdNr)});
            if (!rs->Eof() && !rs->Value(0).isNullOrEmpty())
                nächste = rs->Value(0).toLong() + 1;
        }
        const long gesamt = std::max(1L, quellJournal->RecordCount());
        long i = 0;
        for (; !quellJournal->Eof(); quellJournal->MoveNext()) {
            // Checked before a number is handed out, so the limit itself can still be used.
            // Running out raises an error, which undoes the whole run instead of leaving part of a
            // journal.
            if (nächste > HöchsteLfdNr)
                throw dao::Fehler(dao::Fehlernummer::NumerischerUeberlauf);
            const int32_t neu = nächste++;
            std::vector<Variant> werte{Variant(neu)};
            for (const QString& f : jf) {
                const Variant v = quellJournal->Value(f);
                // These three fields hold account numbers and must follow the redirection; the
                // others are copied as they are.
                const bool konto = f.compare(QStringLiteral("Ausgangskonto"), Qt::CaseInsensitive) == 0
                                   || f.compare(QStringLiteral("Gegenkonto"), Qt::CaseInsensitive) == 0
                                   || f.compare(QStringLiteral("USTKonto"), Qt::CaseInsensitive) == 0;
                werte.push_back(konto ? umgeleitet(v) : v);
            }
            journal->Execute(werte);
            // Split lines are looked up only for bookings that carry the flag. The search uses the
            // source's old running number, while the inserted lines get the new one, which keeps
            // them attached to their booking.
            if (Wahr(quellJournal->Value(QStringLiteral("Splittbuchung")))) {
                dao::RecordsetPtr zeilen = quelle.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                                {quellJournal->Value(QStringLiteral("LfdNr"))});
                for (; !zeilen->Eof(); zeilen->MoveNext()) {
                    std::vector<Variant> sw{Variant(neu)};
                    for (const QString& f : sf) {
                        const Variant v = zeilen->Value(f);
                        sw.push_back(f.compare(QStringLiteral("KontoNr"), Qt::CaseInsensitive) == 0 ? umgeleitet(v) : v);
                    }
                    splitt->Execute(sw);
                }
            }
            ++buchungen_;
            Melden(start + breite * double(++i) / double(gesamt), text);
        }
        quellJournal->Close();
    }

    // Reset before each source and added to the overall result only once that source has come
    // through completely.
    long konten_ = 0, buchungen_ = 0;   // of the source being merged
};

}  // namespace

// Finds client numbers by file name alone, without opening a file. The set yields them in
// ascending order and once each, even if two names such as QZBU005.MDB and QZBU0005.MDB mean the
// same number.
std::vector<int16_t> KonsolidierungKandidaten()
{
    std::set<int16_t> nummern;
    const QDir ordner(Programm().Datenverzeichnis);
    const QStringList dateien = ordner.entryList({QStringLiteral("QZBU*.MDB")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : dateien) {
        // Prefix and extension take 8 characters, so at least three must lie between them:
        // QZBU12.MDB has 10 and is skipped, QZBU012.MDB has 11 and counts as 12.
        if (name.size() <= 10)
            continue;
        QString ziffern;
        for (const QChar c : name.mid(4)) {
            if (!c.isDigit())
                break;
            ziffern += c;
        }
        bool ok = false;
        const int n = ziffern.toInt(&ok);
        // The extension must follow the digits directly, so QZBU005alt.MDB is not taken for client
        // 5. A name without digits fails the conversion, and numbers above 32767 would not fit the
        // 16-bit client number.
        if (ok && n <= 32767 && name.mid(4 + ziffern.size()).compare(QStringLiteral(".MDB"), Qt::CaseInsensitive) == 0)
            nummern.insert(int16_t(n));
    }
    return {nummern.begin(), nummern.end()};
}

// Resolves a typed list against the existing clients. With "3, 5-7, 6", the candidates 3, 5, 6 and
// 7, and 7 open, the result is 3, 5, 6, and 6 is reported as named twice. Order follows the list,
// and within a range the candidates.
std::vector<int16_t> KonsolidierungAuswahl(const QString& liste, const std::vector<int16_t>& kandidaten, int16_t aktueller,
                                           std::vector<int16_t>* mehrfach)
{
    std::vector<int16_t> auswahl;
    for (const QString& roh : liste.split(u',')) {
        const QString teil = roh.trimmed();
        if (teil.isEmpty())
            continue;
        const int strich = teil.indexOf(u'-');
        // A single number acts as a range with equal ends. A part with a bound out of range is
        // dropped, while the rest of the list still counts.
        const auto von = Grenze(strich < 0 ? teil : teil.left(strich).trimmed());
        const auto bis = Grenze(strich < 0 ? teil : teil.mid(strich + 1).trimmed());
        if (!von || !bis)
            continue;
        for (int16_t k : kandidaten) {
            // The open client is passed over without notice, even inside a range, because it is
            // the target and would otherwise be added to itself. Numbers without a file never come
            // up, since only candidates are walked through.
            if (k < *von || k > *bis || k == aktueller)
                continue;
            if (std::find(auswahl.begin(), auswahl.end(), k) == auswahl.end())
                auswahl.push_back(k);
            else if (mehrfach && std::find(mehrfach->begin(), mehrfach->end(), k) == mehrfach->end())
                mehrfach->push_back(k);
        }
    }
    return auswahl;
}

// Starts from the current booking year for both ends. Stored values are used only if saving was
// switched on; otherwise the remaining options keep the defaults of their type, and `gespeichert`
// tells the caller which case applied.
Konsolidierungsoptionen KonsolidierungseinstellungenLesen(bool& gespeichert)
{
    Konsolidierungsoptionen o;
    const int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
    o.VonJahr = o.BisJahr = Variant(jahr);
    gespeichert = EinstellungLesen(Schlüssel("Einstellungen speichern")) == u"1";
    if (!gespeichert)
        return o;
    o.EinstellungenSpeichern = true;
    auto box = [](const char* name, bool vorgabe, bool& ziel) {
        bool ok = false;
        const int wert = EinstellungLesen(Schlüssel(name), vorgabe ? QStringLiteral("1") : QStringLiteral("0")).toInt(&ok);
        // Any whole number other than 0 means on. Text that is not a number leaves the option at
        // its earlier value. The same holds for the years below, whose range is checked only when
        // the run starts.
        if (ok)
            ziel = wert != 0;
    };
    box("Konten zusammenfassen", true, o.KontenZusammenfassen);
    box("Journal zusammenfassen", false, o.JournalZusammenfassen);
    box("Vorhandene Daten vor Konsolidierung löschen", true, o.VorherLöschen);
    box("Warnung bei vorhandenen Daten anzeigen", true, o.WarnungBeiDaten);
    auto jahrLesen = [&](const char* name, Variant& ziel) {
        bool ok = false;
        const int j = EinstellungLesen(Schlüssel(name), QString::number(jahr)).toInt(&ok);
        if (ok)
            ziel = Variant(int16_t(j));
    };
    jahrLesen("Von Jahr:", o.VonJahr);
    jahrLesen("Bis Jahr:", o.BisJahr);
    o.Mandantenliste = EinstellungLesen(Schlüssel("Aus diesen Mandanten:"));
    return o;
}

void KonsolidierungseinstellungenSpeichern(const Konsolidierungsoptionen& o)
{
    EinstellungSchreiben(Schlüssel("Einstellungen speichern"), o.EinstellungenSpeichern ? QStringLiteral("1") : QStringLiteral("0"));
    // With saving switched off only the switch itself is written. Older values stay stored, but
    // reading ignores them as long as the switch is off.
    if (!o.EinstellungenSpeichern)
        return;
    auto box = [](const char* name, bool wert) { EinstellungSchreiben(Schlüssel(name), wert ? QStringLiteral("1") : QStringLiteral("0")); };
    box("Konten zusammenfassen", o.KontenZusammenfassen);
    box("Journal zusammenfassen", o.JournalZusammenfassen);
    box("Vorhandene Daten vor Konsolidierung löschen", o.VorherLöschen);
    box("Warnung bei vorhandenen Daten anzeigen", o.WarnungBeiDaten);
    // An empty year is not written, so the year stored earlier stays in place.
    if (!o.VonJahr.isNullOrEmpty())
        EinstellungSchreiben(Schlüssel("Von Jahr:"), o.VonJahr.toString());
    if (!o.BisJahr.isNullOrEmpty())
        EinstellungSchreiben(Schlüssel("Bis Jahr:"), o.BisJahr.toString());
    EinstellungSchreiben(Schlüssel("Aus diesen Mandanten:"), o.Mandantenliste);
}

// Checks the input, asks the user, then deletes and merges in one transaction. `Bleiben` is
// returned when the user has something to correct or the run failed, `Schließen` after success,
// when the final question is declined, or without an open client or list. `ergebnis` is filled
// only once the run itself has begun.
Konsolidierungsende KonsolidierungAusführen(const Konsolidierungsoptionen& o, const std::function<void(int, const QString&)>& fortschritt,
                                            Konsolidierungsergebnis* ergebnis)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank || o.Mandantenliste.isEmpty())
        return Konsolidierungsende::Schließen;
    dao::Database& db = *m.MandantDatenbank;
    if (o.WarnungBeiDaten) {
        long n = 0;
        try {
            // If the count fails, n stays 0 and the run goes on without this warning.
            n = db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Journal"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly)->Value(0).toLong();
        } catch (const dao::Fehler&) {
        }
        if (n > 0
            && MsgBox(QStringLiteral("Achtung! Bei dem zu konsolidierenden Mandanten ") + QString::number(m.AktuellerMandant)
                          + QStringLiteral(" sind Buchungen vorhanden.") + CRLF + CRLF
                          + QStringLiteral("Sind Sie sicher, dass die Konsolidierung im richtigen Mandant erfolgt?"),
                      vbYesNo | vbQuestion | vbDefaultButton2)
                   != vbYes)
            return Konsolidierungsende::Bleiben;
    }
    // Years: given and within 1900 … 2100.
    auto jahr = [](const Variant& v) -> std::optional<int16_t> {
        bool ok = false;
        const int j = v.isNullOrEmpty() ? 0 : int(v.toLong(&ok));
        if (!ok || j < 1900 || j > 2100)
            return std::nullopt;
        return int16_t(j);
    };
    auto von = jahr(o.VonJahr), bis = jahr(o.BisJahr);
    if (!von || !bis) {
        MsgBox(QStringLiteral("Bitte geben Sie für \u201EVon Jahr:\u201C und \u201EBis Jahr:\u201C ein Jahr zwischen 1900 und 2100 ein!"),
               vbOKOnly | vbExclamation);
        return Konsolidierungsende::Bleiben;
    }
    // Years entered the wrong way round are exchanged: 2024 to 2020 runs as 2020 to 2024. The
    // merge loops rely on this order.
    if (*bis < *von)
        std::swap(von, bis);
    std::vector<int16_t> mehrfach;
    const std::vector<int16_t> auswahl =
        KonsolidierungAuswahl(o.Mandantenliste, KonsolidierungKandidaten(), int16_t(m.AktuellerMandant), &mehrfach);
    // One or two steps per source. Zero has to be turned away here because the number later
    // divides the progress width.
    const int phasen = int(o.KontenZusammenfassen) + int(o.JournalZusammenfassen);
    if (phasen == 0) {
        MsgBox(QStringLiteral("Bitte geben Sie an, ob Konten- und oder Journaldaten zusammengefasst werden sollen."), vbOKOnly);
        return Konsolidierungsende::Bleiben;
    }
    Konsolidierungsergebnis e;
    std::vector<Quelle> quellen;
    // Sources are examined, and their passwords asked for, before the final question, so that it
    // can name the number of clients really taking part and the reason for each one left out.
    for (int16_t nr : auswahl) {
        Quelle q{nr, Programm().Datenverzeichnis + MandantDateinameBilden(nr)};
        const QString grund = Hindernis(q);
        if (grund.isEmpty())
            quellen.push_back(q);
        else
            e.Ausgelassen << QString::number(nr) + QStringLiteral(" (") + grund + u')';
    }
    QString frage = QStringLiteral("Möchten Sie die Zusammenfassung jetzt vornehmen?") + CR + CR + QStringLiteral("Konten zusammenfassen: ")
                    + (o.KontenZusammenfassen ? QStringLiteral("Ja") : QStringLiteral("Nein")) + CR + QStringLiteral("Journal zusammenfassen: ")
                    + (o.JournalZusammenfassen ? QStringLiteral("Ja") : QStringLiteral("Nein")) + CR + QStringLiteral("Für die Jahre: ")
                    + QString::number(*von) + QStringLiteral(" bis ") + QString::number(*bis) + CR + QStringLiteral("Für diese Mandanten: ")
                    + o.Mandantenliste + CR + QStringLiteral("Anzahl der Mandanten: ") + QString::number(quellen.size()) + CR
                    + QStringLiteral("Vorhandene Daten werden vorher ") + (o.VorherLöschen ? QString() : QStringLiteral("nicht "))
                    + QStringLiteral("gelöscht!");
    if (!mehrfach.empty()) {
        QStringList n;
        for (int16_t x : mehrfach)
            n << QString::number(x);
        frage += CR + CR + QStringLiteral("Mehrfach genannt und nur einmal zusammengefasst: ") + n.join(QStringLiteral(", "));
    }
    if (!e.Ausgelassen.isEmpty())
        frage += CR + CR + QStringLiteral("Nicht zusammengefasst werden: ") + e.Ausgelassen.join(QStringLiteral(", "));
    if (MsgBox(frage, vbYesNo | vbQuestion | vbDefaultButton2, Titel) != vbYes)
        return Konsolidierungsende::Schließen;

    Sanduhr(true);
    // The years are set separately because they were checked and ordered above; the options still
    // hold the values as entered.
    Lauf lauf{o, fortschritt};
    lauf.von = *von;
    lauf.bis = *bis;
    lauf.Melden(0, QString());
    dao::Workspace& ws = ArbeitsbereichHolen();
    // The old data goes and every source comes in within one transaction: a failure anywhere
    // leaves the client as it was, never merged on top of data that was to be deleted.
    QString fehler;   // what undid the run; empty when it was committed
    try {
        dao::Transaktion t(ws);
        if (o.VorherLöschen) {
            const std::pair<bool, const char*> schritte[] = {{o.KontenZusammenfassen, "Konten"}, {o.JournalZusammenfassen, "Journal"}};
            for (const auto& [an, was] : schritte) {
                if (!an)
                    continue;
                const bool konten = QString::fromUtf8(was) == u"Konten";
                Statustext(konten ? QStringLiteral("Bitte warten! Die Konten werden gelöscht...") : QStringLiteral("Bitte warten! Das Journal wird gelöscht..."));
                try {
                    // Accounts go together with their yearly values, and the journal together with
                    // its split lines, so no dependent rows are left without their parent. Only
                    // the kinds chosen for merging are emptied.
                    db.Execute(konten ? QStringLiteral("DELETE FROM Konten") : QStringLiteral("DELETE FROM Journal"), dao::dbFailOnError);
                    db.Execute(konten ? QStringLiteral("DELETE FROM Kontenwerte") : QStringLiteral("DELETE FROM Splittbuchungen"), dao::dbFailOnError);
                } catch (const dao::Fehler& f) {
                    fehler = QStringLiteral("Fehler beim Löschen der vorhandenen Daten!") + CR + CR + dao::Fehlerzeilen(f);
                    throw;
                }
            }
        }
        // Each source gets an equal share of the bar, divided among its steps. With four sources
        // and both steps a share is 25 and a step 12.5: the second source shows its accounts from
        // 25 to 37.5 and its journal from 37.5 to 50.
        const double jeMandant = quellen.empty() ? 100.0 : 100.0 / double(quellen.size());
        for (size_t k = 0; k < quellen.size(); ++k) {
            const Quelle& q = quellen[k];
            const double start = jeMandant * double(k);
            const double breite = jeMandant / phasen;
            lauf.konten_ = lauf.buchungen_ = 0;
            dao::DatabasePtr quelle;
            try {
                quelle = ws.OpenDatabase(q.Pfad, false, true);
                if (o.KontenZusammenfassen)
                    lauf.KontenZusammenführen(*quelle, q.Nr, start, breite);
                // The journal starts after the accounts' part of the bar, or at the start of the
                // share when no accounts are merged.
                if (o.JournalZusammenfassen)
                    lauf.JournalZusammenführen(*quelle, q.Nr, o.KontenZusammenfassen ? start + breite : start, breite);
                quelle->Close();
            } catch (const dao::Fehler& f) {
                if (quelle)
                    quelle->Close();
                // Records the failing source and a message naming it, then passes the error on.
                // One failing source ends the whole run; the sources after it are not tried.
                e.Fehlgeschlagen << QString::number(q.Nr) + QStringLiteral(" (") + f.Beschreibung + u')';
                fehler = QStringLiteral("Fehler beim Zusammenfassen des Mandanten ") + QString::number(q.Nr) + u'!' + CR + CR
                         + dao::Fehlerzeilen(f);
                throw;
            }
            ++e.Mandanten;
            e.Konten += lauf.konten_;
            e.Buchungen += lauf.buchungen_;
        }
        // Reached only when every source has come through. On an error the block is left before
        // this point, and `t` is destroyed before the handler below runs.
        t.Commit();
    } catch (const dao::Fehler& f) {
        // A message set closer to the failure names the step or client and is kept. The general
        // text is for errors without one, such as a failing commit.
        if (fehler.isEmpty())
            fehler = dao::Fehlerzeilen(f);
        // Nothing of the run remains, so the totals return to zero, while the lists of omitted and
        // failed clients are kept for the caller.
        e.Mandanten = 0;
        e.Konten = e.Buchungen = 0;
    }
    // The shared views may hold rows of the rolled-back writes: read them afresh.
    try {
        // Done after success and failure alike, once the transaction is over. A failing refresh is
        // passed over so that the user still learns how the run ended.
        m.KontenTabelle->Requery();
        m.KontenwerteTabelle->Requery();
    } catch (const dao::Fehler&) {
    }
    if (!fehler.isEmpty()) {
        // Status line and wait cursor are restored before the message box, here and on the success
        // path, so they do not linger while the box waits for an answer.
        Statustext(QString());
        Sanduhr(false);
        const QString text = fehler + CR + CR + QStringLiteral("Die Konsolidierung wurde abgebrochen, der Mandant ") + QString::number(m.AktuellerMandant)
                             + QStringLiteral(" ist unverändert.");
        lauf.Melden(0, QStringLiteral("Die Konsolidierung wurde abgebrochen."));
        MsgBox(text, vbOKOnly | vbCritical, Titel);
        if (ergebnis)
            *ergebnis = e;
        return Konsolidierungsende::Bleiben;
    }
    // Emptied only after a committed run, since account values and bookings may have changed; an
    // undone run leaves the list as it was.
    m.AbgeglicheneJahre.clear();
    Statustext(QString());
    Sanduhr(false);
    const QString schluss = QStringLiteral("Es wurden ") + QString::number(e.Mandanten) + QStringLiteral(" Mandanten mit ") + QString::number(e.Konten)
                            + QStringLiteral(" Konten und ") + QString::number(e.Buchungen) + QStringLiteral(" Buchungen bearbeitet.");
    lauf.Melden(100, schluss);
    QString meldung = schluss + CR + CR + QStringLiteral("Die Auswertungsfunktionen in diesem Konsolidierungs-") + CR
                      + QStringLiteral("Mandanten können jetzt verwendet werden.");
    MsgBox(meldung, vbOKOnly);
    if (ergebnis)
        *ergebnis = e;
    return Konsolidierungsende::Schließen;
}
