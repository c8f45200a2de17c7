/*
 * Evaluates an outline for a range of months in one year and the year before. The lines are read
 * into memory and walked in order: account lines add up the month values of the accounts they
 * select, formula lines compute from named variables, and both can add their result to variables.
 * The variable list lives for one evaluation and is shared by its lines, so a formula sees only
 * what earlier lines left. Each line's result goes to the caller's function together with the
 * variables as they then stand.
 */
#include "reports/outlines/Gliederung.h"

#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Monatswerte.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Journalsummen.h"
#include "reports/outlines/Kontennachweis.h"

namespace {

QString Text(const dao::Recordset& rs, const char* feld)
{
    const Variant v = rs.Value(QString::fromUtf8(feld));
    return v.isNullOrEmpty() ? QString() : v.toString();
}

bool Flag(const dao::Recordset& rs, const char* feld)
{
    const Variant v = rs.Value(QString::fromUtf8(feld));
    bool ok = false;
    return !v.isNullOrEmpty() && v.toBool(&ok) && ok;
}

int16_t Zahl(const dao::Recordset& rs, const char* feld)
{
    const Variant v = rs.Value(QString::fromUtf8(feld));
    bool ok = false;
    const int16_t z = v.isNullOrEmpty() ? 0 : v.toInt16(&ok);
    return ok ? z : 0;
}

// Sorts by Positionsart, then SortierNr; the evaluation depends on that order. When guv is set,
// its value has to follow the name in werte, because the placeholders are filled by position. A
// dao error passes through to the caller.
std::vector<Gliederungszeile> ZeilenLesen(dao::Database& db, const QString& name, std::optional<bool> guv)
{
    std::vector<Gliederungszeile> zeilen;
    std::vector<Variant> werte{Variant(name)};
    if (guv)
        werte.push_back(Variant(*guv));
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Gliederungstexte WHERE Name = ?") +
                                                (guv ? QStringLiteral(" AND Gliederungsart = ?") : QString()) +
                                                QStringLiteral(" ORDER BY Positionsart DESC, SortierNr ASC"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
    for (; !rs->Eof(); rs->MoveNext()) {
        Gliederungszeile z;
        z.SortierNr = Text(*rs, "SortierNr");
        z.Text = Text(*rs, "Text");
        z.Selektion = Text(*rs, "Selektion");
        z.VariablenZuweisung = Text(*rs, "VariablenZuweisung");
        z.Selektionsart = Text(*rs, "Selektionsart");
        z.Rechenspalte1 = Text(*rs, "Rechenspalte1");
        z.Rechenspalte2 = Text(*rs, "Rechenspalte2");
        z.Gliederungsebene = Zahl(*rs, "Gliederungsebene");
        z.Rechenart = Flag(*rs, "Rechenart");
        z.NullUnterdrückung = Flag(*rs, "NullUnterdrückung");
        z.AutoNummerierung = Flag(*rs, "AutoNummerierung");
        z.Positionsart = Flag(*rs, "Positionsart");
        z.VonBisVorgabe = Flag(*rs, "VonBisVorgabe");
        z.VonMonat = Zahl(*rs, "VonMonat");
        z.BisMonat = Zahl(*rs, "BisMonat");
        z.Kontenaufteilung = Flag(*rs, "Kontenaufteilung");
        zeilen.push_back(z);
    }
    rs->Close();
    return zeilen;
}

// Visits the accounts of one query: each account's own values, added to the line's values.
void KontenSummieren(const QString& sql, const std::vector<Variant>& werte, bool benutzer, const Gliederungszeile& z, int16_t von,
                     int16_t bis, int16_t jahr, Gliederungswerte& w)
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    dao::RecordsetPtr rs = benutzer ? db.OpenUserRecordset(sql, {QStringLiteral("Konten")}, werte)
                                    : db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
    Gliederungsteil teil;
    // An error while reading ends this query only: the accounts visited until then stay counted in
    // w, and teil is still appended with them.
    try {
        for (; !rs->Eof(); rs->MoveNext()) {
            Gliederungskonto k;
            k.KontoNr = rs->Value(0).toString();
            if (rs->FieldCount() > 1)
                k.Kontotext = rs->Value(1).toString();
            for (int j = 0; j < 2; ++j) {
                // j = 0 is the year asked for, j = 1 the one before. MonatswerteLaden has to come
                // first, since MonatswerteSaldo is given no account and works on what was loaded.
                // A year that cannot be loaded stays 0 for this account.
                if (!MonatswerteLaden(k.KontoNr, int16_t(jahr - j), false))
                    continue;
                // A range with von after bis is not summed across the turn of the year: 10 to 3
                // gives 0.
                const Currency c = von > bis ? Currency() : MonatswerteSaldo(von, bis, z.Rechenart);
                (j == 0 ? k.Jahr : k.Vorjahr) = c;
                (j == 0 ? w.Jahr : w.Vorjahr) += c;
            }
            teil.Konten.push_back(k);
        }
    } catch (const dao::Fehler&) {
    }
    w.Teile.push_back(teil);
}

// Adds the line's amounts to every name in the comma-separated list, creating unknown names at 0.
// Several lines can thus build one total: 300 and then 200 assigned to the same name give 500.
void VariablenZuweisen(Gliederungsvariablen& v, const QString& zuweisung, const Gliederungswerte& w)
{
    if (zuweisung.trimmed().isEmpty())
        return;
    for (const QString& teil : SelektionTeilen(zuweisung, QStringLiteral(","))) {
        const QString name = teil.toUpper();
        auto it = std::find_if(v.begin(), v.end(), [&](const Gliederungsvariable& g) { return g.Name == name; });
        if (it == v.end())
            it = v.insert(v.end(), {name, Currency(), Currency()});
        it->Jahr += w.Jahr;
        it->Vorjahr += w.Vorjahr;
    }
}

}  // namespace

// Suffixe offers both years in one formula: a variable UMSATZ with 500 and 400 becomes UMSATZ_AJ =
// 500 and UMSATZ_VJ = 400, and the bare name is then not defined.
Currency GliederungFormelBerechnen(const QString& formel, const Gliederungsvariablen& variablen, Formelart art)
{
    std::vector<std::pair<QString, Currency>> werte;
    for (const Gliederungsvariable& v : variablen) {
        if (v.Name.isEmpty())
            continue;
        switch (art) {
        case Formelart::Jahr:
            werte.emplace_back(v.Name, v.Jahr);
            break;
        case Formelart::Vorjahr:
            werte.emplace_back(v.Name, v.Vorjahr);
            break;
        case Formelart::Suffixe:
            werte.emplace_back(v.Name + QStringLiteral("_AJ"), v.Jahr);
            werte.emplace_back(v.Name + QStringLiteral("_VJ"), v.Vorjahr);
            break;
        }
    }
    return BWAFormelBerechnen(formel, werte);
}

bool GliederungZeilenAuswerten(dao::Database& gdb, const QString& name, int16_t jahr, int16_t von, int16_t bis,
                               const std::function<void(const Gliederungszeile&, const Gliederungswerte&, const Gliederungsvariablen&)>& aus,
                               std::optional<bool> guv)
{
    std::vector<Gliederungszeile> zeilen;
    try {
        zeilen = ZeilenLesen(gdb, name, guv);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Lesen der Gliederungsdaten!\r\r") + dao::Fehlerzeilen(f));
        return false;
    }
    Gliederungsvariablen variablen;
    for (const Gliederungszeile& z : zeilen) {
        Gliederungswerte w;
        if (!z.Selektion.trimmed().isEmpty()) {
            // A line with its own months overrides the caller's range, for both years.
            const int16_t v = z.VonBisVorgabe ? z.VonMonat : von;
            const int16_t b = z.VonBisVorgabe ? z.BisMonat : bis;
            const QString kopf = z.Kontenaufteilung
                                     ? QStringLiteral("SELECT KontoNr, IIF(TRIM('' & Auswertungstext) <> '', Auswertungstext, Bezeichnung) AS Kontotext FROM Konten WHERE ")
                                     : QStringLiteral("SELECT KontoNr FROM Konten WHERE ");
            const QString art = z.Selektionsart;
            try {
                if (art == QStringLiteral("N") || art == QStringLiteral("K")) {
                    for (const QString& teil : SelektionTeilen(z.Selektion, QStringLiteral(","))) {
                        if (art == QStringLiteral("N")) {
                            KontenSummieren(kopf + QStringLiteral("KontoNr = ? ORDER BY KontoNr"), {Variant(teil)}, false, z, v, b, jahr, w);
                            continue;
                        }
                        bool ok = false;
                        const double k = teil.toDouble(&ok);
                        if (!ok) {
                            // An entry that is no number still gets an empty part, which keeps its
                            // place among the parts of the selection.
                            w.Teile.push_back({});
                            continue;
                        }
                        KontenSummieren(kopf + QStringLiteral("Kennziffer = ? ORDER BY KontoNr"), {Variant(k)}, false, z, v, b, jahr, w);
                    }
                } else if (art == QStringLiteral("S")) {
                    // The selection itself is the WHERE condition here, so it goes through
                    // OpenUserRecordset with Konten named as its table, and gives a single part
                    // for all accounts found.
                    KontenSummieren(kopf + z.Selektion + QStringLiteral(" ORDER BY KontoNr"), {}, true, z, v, b, jahr, w);
                } else if (art == QStringLiteral("V")) {
                    // Reads the variables before the line's own assignment below, so a formula can
                    // use a name and then add to it.
                    w.Jahr = GliederungFormelBerechnen(z.Selektion, variablen, Formelart::Jahr);
                    w.Vorjahr = GliederungFormelBerechnen(z.Selektion, variablen, Formelart::Vorjahr);
                }
            } catch (const dao::Fehler&) {
                // A query that cannot be opened adds nothing.
            }
            // Runs after a failed query too, so the names exist for later formulas, with whatever
            // was summed until then.
            VariablenZuweisen(variablen, z.VariablenZuweisung, w);
        }
        // Lines without a selection are handed over too, with zero amounts and no parts.
        aus(z, w, variablen);
    }
    return true;
}
