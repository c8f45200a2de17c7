/*
 * Turns program state and the caller's values into named report variables. ReportMandantVariablen
 * adds the open client's master data and the report date and then calls ReportWährungVariablen
 * itself, so a caller that uses it must not add the currency variables again. The period and date
 * builders work from their arguments and can be called on their own. Every append goes through
 * Anfügen, which keeps entry 0 of the list as an unnamed placeholder. A failed database read
 * leaves variables missing or without a value instead of stopping the report.
 */
#include "reports/Reportvariablen.h"

#include "base/Uhr.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "reports/Datendefinition.h"
#include "reports/ReportDrucken.h"

namespace {

// On an empty list entry 0 is created as a placeholder first, so the first variable lands at index
// 1. The returned reference holds only until the next append, which may move the entries; fill it
// before calling again.
ReportVariable& Anfügen(Variablenliste& l, const QString& name, int32_t typ, const Variant& wert = Variant())
{
    if (l.empty())
        l.resize(1);
    l.push_back({name, wert, typ});
    return l.back();
}

// Gives a date as the text of its serial number. Null, Empty and a value that does not convert to
// a date give LeeresDatum, so an open from or to date still yields a variable.
QString Datumstext(const Variant& d)
{
    if (d.isNullOrEmpty())
        return LeeresDatum;
    bool ok = false;
    const Date x = d.toDate(&ok);
    return ok ? InvarianteZahl(x.toSerial()) : LeeresDatum;
}

}  // namespace

Date& AusgabeReportDatum()
{
    // One report date for every output: the program's start sets it to its day, the print
    // dialog shows it and its OK changes it. Where no start set it, the first use takes the day.
    Date& d = Programm().AktuellesReportdatum;
    // A default Date counts as not set. The reference leads to the program's own field, so the day
    // taken here stays for later callers and a write through it changes the date for them too.
    if (d == Date())
        d = Heute();
    return d;
}

void ReportMandantVariablen(Variablenliste& liste)
{
    try {
        // Seek needs a table-type recordset with a current index, so the type and SetIndex have to
        // come before it.
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("Mandant"), dao::RecordsetTyp::Table);
        rs->SetIndex(QStringLiteral("MandantNr"));
        rs->Seek(QStringLiteral("="), {Variant(int32_t(OffenerMandant().AktuellerMandant))});
        // The loop runs even when the client is not found: the field names still enter the list,
        // just without values.
        const bool gefunden = !rs->NoMatch();
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const dao::Field& f = rs->Fields(i);
            ReportVariable& v = Anfügen(liste, QStringLiteral("Mandant.") + f.Name(), FeldTypcode(f.Type()));
            if (gefunden) {
                const Variant w = f.Value();
                // Null and Empty become the empty text, which keeps them apart from the unset
                // value of a client that was not found.
                v.Variablenwert = w.isNullOrEmpty() ? Variant(QString()) : Variant(w.toString());
            }
        }
        rs->Close();
    } catch (const dao::Fehler&) {
    }
    // Reached after a failed read too: fields added before the failure stay in the list, and date
    // and currency follow them.
    const Date datum = AusgabeReportDatum();
    // A whole-day serial such as 45000 passes through float unchanged, since single precision
    // holds whole numbers up to 16777216 exactly.
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeReportDatum"), Reporttyp::Datum,
            Variant(InvarianteZahl(double(float(datum.toSerial())))));
    ReportWährungVariablen(liste);
}

// Appends the four currency variables first and fills them afterwards, so they are in the list
// even when no rate is found or the read fails.
void ReportWährungVariablen(Variablenliste& liste)
{
    ReportVariable* v[4] = {
        &Anfügen(liste, QStringLiteral("Allgemeines.AusgabeWährungBezeichnung"), Reporttyp::Text),
        nullptr, nullptr, nullptr};
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeWährungKurs"), Reporttyp::Zahl);
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeWährungEinheit"), Reporttyp::Zahl);
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeWährungStellen"), Reporttyp::Zahl);
    // Addresses are taken only after the fourth append, because an append can move the entries;
    // this also renews v[0] from above. Starting from an empty list the size is now 5, so u is 1
    // and the variables are entries 1 to 4.
    const size_t u = liste.size() - 4;
    for (int i = 0; i < 4; ++i)
        v[i] = &liste[u + size_t(i)];
    const int32_t währung = DruckParameter().Ausgabewährung;
    Variant stellen;
    // -1 selects the client's main currency with rate and unit 1; another value is looked up as
    // LfdNr in Wechselkurse.
    if (währung == -1) {
        v[0]->Variablenwert = Variant(OffenerMandant().AktuelleHauptwährung);
        v[1]->Variablenwert = Variant(InvarianteZahl(1));
        v[2]->Variablenwert = Variant(InvarianteZahl(1));
        stellen = Variant(int16_t(OffenerMandant().AktuelleNachkommastellen));
    } else {
        try {
            dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
                QStringLiteral("SELECT * FROM Wechselkurse WHERE LfdNr = ? ORDER BY Währung"), dao::RecordsetTyp::Dynaset, dao::dbReadOnly,
                {Variant(währung)});
            if (rs->Eof())
                return;
            v[0]->Variablenwert = rs->Value(QStringLiteral("Währung"));
            v[1]->Variablenwert = rs->Value(QStringLiteral("Kurs"));
            v[2]->Variablenwert = rs->Value(QStringLiteral("Einheit"));
            stellen = rs->Value(QStringLiteral("Nachkommastellen"));
        } catch (const dao::Fehler&) {
            return;
        }
    }
    // Missing, non-numeric or negative decimal places fall back to 2. For the main currency the
    // count is turned into text, for a rate row the field's value goes on as read.
    bool ok = false;
    const double d = stellen.toDouble(&ok);
    v[3]->Variablenwert = stellen.isNullOrEmpty() || !ok || d < 0 ? Variant(InvarianteZahl(2))
                          : währung == -1                        ? Variant(InvarianteZahl(d))
                                                                 : stellen;
}

void ReportZeitraumVariablen(Variablenliste& liste, int16_t jahr, int16_t vonMonat, int16_t bisMonat, const QString& vonText,
                             const QString& bisText)
{
    // With a deviating fiscal year the end falls in the following year: 2023 gives 2024. The flag
    // alone decides this, not bisMonat.
    const int16_t bisJahr = OffenerMandant().Geschäftsjahrbeginn.Abweichend ? int16_t(jahr + 1) : jahr;
    // The carriage return ends the month range, so Soll or Haben follows on a line of its own.
    const QString bereich = ZeitraumText(vonMonat, false) + QStringLiteral(" - ") + ZeitraumText(bisMonat, false) + QLatin1Char('\r');
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeJahr"), Reporttyp::Zahl, Variant(InvarianteZahl(jahr)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeVonMonat"), Reporttyp::Zahl, Variant(InvarianteZahl(vonMonat)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeBisMonat"), Reporttyp::Zahl, Variant(InvarianteZahl(bisMonat)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeVonMonatText"), Reporttyp::Text, Variant(vonText));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeBisMonatText"), Reporttyp::Text, Variant(bisText));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeVonBisMonatSollText"), Reporttyp::Text, Variant(bereich + QStringLiteral("Soll")));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeVonBisMonatHabenText"), Reporttyp::Text, Variant(bereich + QStringLiteral("Haben")));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeBisJahr"), Reporttyp::Zahl, Variant(bisJahr));
    // These four texts name the bounds of the whole fiscal year, periods 12 and 1, whatever months
    // the caller chose.
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeBisJahrMonatKurz"), Reporttyp::Text,
            Variant(ZeitraumText(12, false) + QStringLiteral(" - ") + QString::number(bisJahr)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeBisJahrMonatLang"), Reporttyp::Text,
            Variant(ZeitraumText(12, true) + QStringLiteral(" - ") + QString::number(bisJahr)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeVonJahrMonatKurz"), Reporttyp::Text,
            Variant(ZeitraumText(1, false) + QStringLiteral(" - ") + QString::number(jahr)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeVonJahrMonatLang"), Reporttyp::Text,
            Variant(ZeitraumText(1, true) + QStringLiteral(" - ") + QString::number(jahr)));
}

void ReportDatumVariablen(Variablenliste& liste, const Variant& von, const Variant& bis, const QString& zeitraum)
{
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeVonDatum"), Reporttyp::Datum, Variant(Datumstext(von)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeBisDatum"), Reporttyp::Datum, Variant(Datumstext(bis)));
    Anfügen(liste, QStringLiteral("Allgemeines.AusgabeZeitraum"), Reporttyp::Text, Variant(zeitraum));
}
