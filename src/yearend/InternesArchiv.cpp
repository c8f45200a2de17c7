// The internal archive: export jobs of the report engine for trial balance, account sheets and
// journal of one fiscal year.
#include "yearend/InternesArchiv.h"

#include <QDir>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "reports/Druckparameter.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportvariablen.h"

namespace {

// Used twice: as JournalSortierung of the account sheets and, behind an ORDER BY added there, in
// the journal query, so it holds no keyword itself. Date, then booking number, then line number
// keeps the lines of one split booking together.
const QString Buchungsordnung = QStringLiteral("Journal.Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");

// Builds the filter text from the client's period as it stands at the moment of the call.
// GeschäftsjahrZeitraumSetzen has to run before it, or the filter would cover whatever period was
// set earlier.
QString Zeitraumbedingung()
{
    const Mandantstatus& m = OffenerMandant();
    return QStringLiteral("Belegdatum BETWEEN ") + SQLDatum(Variant(m.ZeitraumVon)) + QStringLiteral(" AND ") + SQLDatum(Variant(m.ZeitraumBis));
}

// Start values of the account sheets: sums at 0, page at 1, AusgabeBeginn true and AusgabeEnde
// false. The values are handed over as text, and the type beside each tells how to read it, so "T"
// and "F" stand for a Boolean.
void KontoblattVariablen(Variablenliste& l)
{
    const struct {
        const char* name;
        const char* wert;
        int32_t typ;
    } start[] = {
        {"Kontoblatt.ABSoll", "0", Reporttyp::Zahl},          {"Kontoblatt.ABHaben", "0", Reporttyp::Zahl},
        {"Kontoblatt.JVZAltSoll", "0", Reporttyp::Zahl},      {"Kontoblatt.JVZAltHaben", "0", Reporttyp::Zahl},
        {"Kontoblatt.JVZNeuSoll", "0", Reporttyp::Zahl},      {"Kontoblatt.JVZNeuHaben", "0", Reporttyp::Zahl},
        {"Kontoblatt.AusgabeBeginn", "T", Reporttyp::Boolean}, {"Kontoblatt.AusgabeEnde", "F", Reporttyp::Boolean},
        {"Kontoblatt.Seite", "1", Reporttyp::Zahl},
    };
    for (const auto& s : start)
        l.push_back({QString::fromUtf8(s.name), Variant(QString::fromUtf8(s.wert)), s.typ});
}

} // namespace

QString InternesArchivOrdner()
{
    return Programm().Datenverzeichnis + QStringLiteral("Archiv/Intern/");
}

// A changed text here also changes the names of the exported files. A number outside 2 to 4 gives
// an empty text.
QString InternesArchivArtText(int art)
{
    switch (art) {
    case 2: return QStringLiteral("Summen- u. Saldenliste");
    case 3: return QStringLiteral("Kontoblätter");
    case 4: return QStringLiteral("Journal");
    default: return QString();
    }
}

QString InternesArchivFormatText(int format)
{
    // Every number other than 0 counts as XML.
    return format == 0 ? QStringLiteral("PDF-Format") : QStringLiteral("XML-Format");
}

QStringList InternesArchivErstellen(int16_t jahr, const InternesArchivAuswahl& a,
                                    const std::function<void(const QString&)>& beschriftung)
{
    QStringList dateien;
    Mandantstatus& m = OffenerMandant();
    // The kinds are numbered from 2, so kind 2 sits at position 0 and the loop reads position art
    // - 2.
    const bool arten[] = {a.SummenSalden, a.Kontoblätter, a.Journal};
    const bool formate[] = {a.Pdf, a.Xml};
    for (int art = 2; art <= 4; ++art) {
        if (!arten[art - 2])
            continue;
        for (int format = 0; format <= 1; ++format) {
            if (!formate[format])
                continue;
            // The list is made anew for each job, so the variables of the account sheets do not
            // reach the journal job that follows.
            Variablenliste variablen(1);
            ReportMandantVariablen(variablen);
            // This is a reference to settings that outlive the job, which is why some of them are
            // cleared again at the end of the loop body.
            Druckparameter& dp = DruckParameter();
            dp.Projektart = 2;
            dp.DesignerAufrufen = false;
            dp.Ausgabeziel = 8;
            dp.ExportFormat = format == 0 ? QStringLiteral("PDF") : QStringLiteral("XML");
            const QString titel = QStringLiteral("Archivierungsfunktion ") + InternesArchivArtText(art) + u' ' + InternesArchivFormatText(format);
            if (beschriftung)
                beschriftung(titel);
            QDir().mkpath(InternesArchivOrdner());
            dp.ExportVerzeichnis = InternesArchivOrdner();
            // Kind 4, year 2023 and format 0 give "Journal2023.PDF". The name holds no client
            // number and no run mark, so a later run for the same year asks for the same file.
            dp.ExportDatei = InternesArchivArtText(art) + QString::number(jahr) + u'.' + dp.ExportFormat;
            const QString exportDatei = dp.ExportVerzeichnis + dp.ExportDatei;
            QString sql, projekt;
            const QString rv = Programm().ReportVerzeichnis;
            if (art == 2) {
                projekt = rv + QStringLiteral("SUSA1.LST");
                // The trial balance selects by Buchungsjahr and the months 1 to 12 instead of by
                // dates, so this branch leaves the client's period alone.
                sql = KontenSaldenSQL(1, 12, true, ListenartSummenSalden, false) + QStringLiteral(" WHERE Kontenwerte.Buchungsjahr = ")
                      + QString::number(jahr) + QStringLiteral(" ORDER BY Konten.KontoNr");
                ReportZeitraumVariablen(variablen, jahr, 1, 12, ZeitraumText(1, true), ZeitraumText(12, true));
            } else if (art == 3) {
                projekt = rv + QStringLiteral("Kontenblatt1.LST");
                // Must come before Zeitraumbedingung and the reads of ZeitraumVon and ZeitraumBis
                // below: `m` refers to the client's state, so they see the period set here.
                GeschäftsjahrZeitraumSetzen(jahr);
                // The query delivers the accounts; the restriction of their bookings to the year
                // and their order travel separately, in Journalfilter and JournalSortierung.
                sql = QStringLiteral("SELECT * FROM Konten  WHERE KontoNr <> '' ORDER BY KontoNr");
                dp.Kontenauswahl = true;
                dp.NurBebuchte = true;
                dp.Monatssummen = false;
                dp.Journalfilter = Zeitraumbedingung();
                dp.JournalSortierung = Buchungsordnung;
                dp.KontoblattVon = m.ZeitraumVon;
                dp.KontoblattBis = m.ZeitraumBis;
                KontoblattVariablen(variablen);
                ReportDatumVariablen(variablen, Variant(m.ZeitraumVon), Variant(m.ZeitraumBis), QString());
            } else {
                projekt = rv + QStringLiteral("JOUR1.LST");
                GeschäftsjahrZeitraumSetzen(jahr);
                sql = JournalAbfrageSQL(Journalabfrage::Journalansicht) + QStringLiteral(" WHERE ") + Zeitraumbedingung()
                      + QStringLiteral(" ORDER BY ") + Buchungsordnung;
                ReportDatumVariablen(variablen, Variant(m.ZeitraumVon), Variant(m.ZeitraumBis), QString());
            }
            dao::RecordsetPtr rs;
            // A query that cannot be opened costs this one job: the message is shown, `rs` stays
            // empty, the file is not listed, and the loop goes on with the next format or kind.
            try {
                rs = m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbSeeChanges | dao::dbReadOnly);
            } catch (const dao::Fehler& f) {
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Archivierungsdaten!\r\r") + dao::Fehlerzeilen(f), vbOKOnly);
                rs.reset();
            }
            if (rs) {
                int16_t kopien = dp.Kopienanzahl;
                ReportDrucken(rs.get(), 2, false, {}, false, projekt, 8, variablen, kopien, titel, nullptr, QString());
                dateien << exportDatei;
            }
            // Runs after a failed query too. Without it the account selection and the journal
            // filter of the account sheets would still be set when the journal job starts.
            dp.Kontenauswahl = false;
            dp.Monatssummen = false;
            dp.Journalfilter.clear();
            dp.JournalSortierung.clear();
        }
    }
    if (beschriftung)
        beschriftung(QStringLiteral("Archivierungsfunktion"));
    // Account sheets and journal move the client's period to the archived year, so it is put back
    // for the rest of the program.
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    return dateien;
}
