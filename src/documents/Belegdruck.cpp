/*
 * Prints booking vouchers: the user picks report and output, then the journal rows are queried and
 * go to the report job together with the voucher variables. BelegDrucken runs these steps in a
 * loop, with BelegdruckSQL for the rows and Belegvariablen for the header values. The choice
 * travels through the shared DruckParameter object, so its results are read only after
 * ReportAuswahl has returned.
 */
#include "documents/Belegdruck.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/Benutzerrechte.h"
#include "core/Programmstatus.h"
#include "documents/Belegpfade.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/Reportnamen.h"

namespace {

// The engine's text of a date: its serial number, or the empty date.
QString Datumszahl(const Variant& d)
{
    if (d.isNullOrEmpty())
        return LeeresDatum;
    bool ok = false;
    const Date x = d.toDate(&ok);
    // A value that cannot be read as a date counts like an empty one.
    return ok ? InvarianteZahl(x.toSerial()) : LeeresDatum;
}

// The voucher variables of booking `lfdNr`; a booking that cannot be read leaves them empty.
void Belegvariablen(Variablenliste& liste, int32_t lfdNr)
{
    // Declared outside the try, so a failed query or a missing booking still yields all three
    // variables, with empty content.
    Variant belegNr, identNr, belegdatum;
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Belegnummer, Identnummer, Belegdatum FROM Journal WHERE LfdNr = ?"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
        if (!rs->Eof()) {
            belegNr = rs->Fields(QStringLiteral("Belegnummer")).Value();
            identNr = rs->Fields(QStringLiteral("Identnummer")).Value();
            belegdatum = rs->Fields(QStringLiteral("Belegdatum")).Value();
        }
    } catch (const dao::Fehler&) {
        // The variables stay empty; the print itself reports what it cannot read.
    }
    auto text = [](const Variant& v) { return v.isNullOrEmpty() ? QString() : v.toString(); };
    liste.push_back({QStringLiteral("Buchungsbeleg.BelegNr"), Variant(text(belegNr)), Reporttyp::Text});
    liste.push_back({QStringLiteral("Buchungsbeleg.IdentNr"), Variant(text(identNr)), Reporttyp::Text});
    liste.push_back({QStringLiteral("Buchungsbeleg.Belegdatum"), Variant(Datumszahl(belegdatum)), Reporttyp::Datum});
    // Empty unless the voucher folder is fixed; the closing slash lets a file name be appended
    // directly.
    liste.push_back({QStringLiteral("Buchungsbeleg.BelegDokumentVerzeichnis"),
                     Variant(BelegVerzeichnisFixiert() ? BelegOrdner() + u'/' : QString()), Reporttyp::Text});
}

}  // namespace

QString BelegdruckSQL(int32_t lfdNr, const std::vector<int32_t>& lfdNrListe)
{
    // The view's text must end before any WHERE, since the condition is simply appended to it.
    const QString sql = JournalAbfrageSQL(Journalabfrage::Journalansicht);
    if (lfdNrListe.empty())
        return sql + QStringLiteral(" WHERE Journal.LfdNr = ") + QString::number(lfdNr);
    QStringList nummern;
    for (int32_t n : lfdNrListe)
        nummern << QString::number(n);
    // {7, 12} gives IN(7, 12). Sorting by LfdZeile last keeps a booking's split lines together and
    // in order.
    return sql + QStringLiteral(" WHERE Journal.LfdNr IN(") + nummern.join(QStringLiteral(", "))
           + QStringLiteral(") ORDER BY Journal.Belegdatum, Journal.LfdNr, Splittbuchungen.LfdZeile");
}

void BelegDrucken(int32_t lfdNr, const std::vector<int32_t>& lfdNrListe, const QString& formular)
{
    if (!BenutzerrechtPrüfen(105))
        return;
    if (lfdNr <= 0 && lfdNrListe.empty())
        return;
    Druckparameter& dp = DruckParameter();
    // The list decides, not its length: a list with one booking already takes Belegdruck.
    const QString art = lfdNrListe.empty() ? Reportname::BelegJournal : Reportname::Belegdruck;
    do {
        QCoreApplication::processEvents();
        // dp is shared, so these entries are set again in each round before the choice.
        dp.Kontenauswahl = false;
        dp.AlleReportarten = false;
        dp.Projektart = 2;
        dp.Reportart = 2;
        bool abbruch = false;
        ReportAuswahl(art, abbruch);
        if (abbruch)
            break;
        const QString sql = BelegdruckSQL(lfdNr, lfdNrListe);
        dao::RecordsetPtr zeilen;
        try {
            zeilen = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
        } catch (const dao::Fehler& f) {
            // The continue below jumps to the loop's condition, not to its start: after the
            // message the round repeats only if DesignerAufrufen is set.
            MsgBox(QStringLiteral("Fehler beim Ermitteln des Ausgabebeleges!\r\r") + dao::Fehlerzeilen(f) + u'\r' + sql, vbOKOnly);
            continue;
        }
        Variablenliste variablen(1);   // used from index 1
        Belegvariablen(variablen, lfdNr);
        ReportMandantVariablen(variablen);
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(zeilen.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen,
                      kopien, formular, nullptr, QString());
    } while (dp.DesignerAufrufen);
}
