// The account-sheet print of the booking table: the financial account shown, for the period shown,
// with the table's own selection, through the report job.
#include <QCoreApplication>
#include <QComboBox>

#include "booking/fenster/BuchungsTabelle.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/accountsheet/Kontoblattabfrage.h"
#include "reports/Reportnamen.h"

namespace {

// The start values of the account sheet's variables; the print job sets them anew for every
// account it prints.
Variablenliste KontoblattStartvariablen()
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
    Variablenliste l(1);   // used from index 1
    for (const auto& s : start)
        l.push_back({QString::fromUtf8(s.name), Variant(QString::fromUtf8(s.wert)), s.typ});
    return l;
}

}  // namespace

QString BuchungsTabelle::Druckbedingung() const
{
    // The table's own condition (period, account, search) with its values written in, as the print
    // takes a condition as text only. A search the user typed as SQL is not handed on as text: it
    // ran once, checked, as the user's statement when the table was loaded, and the print takes
    // the bookings it found by their numbers.
    if (Suche.Suchunterart != 2 || Suche.suchsql.trimmed().isEmpty())
        return BedingungMitWerten(Sqlbedingung{Inhalt.Bedingung, Inhalt.Parameter});
    std::vector<Variant> werte;
    QString text = BuchungstabelleBedingung(Inhalt.Konto, Inhalt.Von, Inhalt.Bis, werte);
    QStringList nummern;
    const int spalte = Inhalt.Spalte(QStringLiteral("Journal.LfdNr"));
    for (int z = 1; spalte >= 0 && z <= Inhalt.Anzahl(); ++z) {
        const QString nr = QString::number(Inhalt.Zeilen.Value(z, spalte).toLong());
        if (nummern.isEmpty() || nummern.constLast() != nr)
            nummern << nr;
    }
    text += nummern.isEmpty() ? QStringLiteral(" AND False") : QStringLiteral(" AND Journal.LfdNr IN (") + nummern.join(u',') + u')';
    return BedingungMitWerten(Sqlbedingung{text, werte});
}

void BuchungsTabelle::KontoblattDrucken()
{
    Druckparameter& dp = DruckParameter();
    do {
        dp.Kontenauswahl = true;
        dp.Kontenfilter = Finanzkontonummer;
        dp.AlleReportarten = false;
        dp.Projektart = 2;
        dp.Reportart = 2;
        dp.Monatssummen = false;
        bool abbruch = false;
        ReportAuswahl(Reportname::Kontenblatt, abbruch);
        if (abbruch)
            break;
        if (dp.Kontenfilter.trimmed() != Finanzkontonummer) {
            MsgBox(QStringLiteral("Der Kontoblatt-Ausdruck von der Buchungstabelle unterstützt\rnur den Ausdruck des aktuellen "
                                  "Finanzkontos.\r\rFür den Ausdruck eines Kontenbereichs wählen Sie bitte\rAuswerten / Kontoblatt."),
                   vbOKOnly);
            break;
        }
        ZeitraumSetzen(Zeitraumcode);
        const Mandantstatus& m = OffenerMandant();
        dp.Journalfilter = Druckbedingung();
        dp.JournalSortierung = BuchungstabelleSortierung;
        dp.KontoblattVon = m.ZeitraumVon;
        dp.KontoblattBis = m.ZeitraumBis;
        Variablenliste variablen = KontoblattStartvariablen();
        ReportDatumVariablen(variablen, Variant(m.ZeitraumVon), Variant(m.ZeitraumBis), Zeitraum->currentText());
        ReportMandantVariablen(variablen);

        // The account goes into the statement as a bound value.
        const QString sql = QStringLiteral("SELECT * FROM Konten WHERE (KontoNr = ?)");
        dao::RecordsetPtr konten;
        try {
            konten = m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, {Variant(Finanzkontonummer)});
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Fehler beim Ermitteln des Ausgabekontos!\r\r") + dao::Fehlerzeilen(f) + u'\r' + sql, vbOKOnly);
            break;
        }
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(konten.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, kopien,
                      windowTitle(), nullptr, QString());
        konten.reset();
    } while (dp.DesignerAufrufen);
    dp.Kontenauswahl = false;
    dp.Journalfilter.clear();
    dp.JournalSortierung.clear();
    dp.Monatssummen = false;
}
