// "Drucken" (the current record on a card report) and "Listen" (the record list on a list report)
// of the master-data window.
#include <QSplitter>

#include "base/ArrayObjekt.h"
#include "core/Benutzerrechte.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "masterdata/Stammdruck.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "ui/Datensteuerung.h"

namespace {

// Gives the number of the right that drucken has checked, or -1 where the kind has no such
// printout. A list of Kostenstellen gives 83 and its card -1, while Mandant gives 96 for the card
// and -1 for the list. A new kind prints nothing until it has a case here.
int32_t druckrecht(int16_t art, bool liste)
{
    switch (art) {
    case StammArtCode::Konten: return liste ? 68 : 67;
    case StammArtCode::Vorlagen: return liste ? 74 : 73;
    case StammArtCode::Anlagen:
    case StammArtCode::GWG: return liste ? 79 : 78;
    case StammArtCode::Kostenstellen: return liste ? 83 : -1;
    case StammArtCode::UStKuerzel: return liste ? 94 : -1;
    case StammArtCode::Mandant: return liste ? -1 : 96;
    default: return -1;
    }
}

}  // namespace

void StammMaske::drucken(bool liste)
{
    const QString projekt = liste ? Art->Listenprojekt : Art->Druckprojekt;
    const int32_t recht = druckrecht(StammArt, liste);
    // A negative number must be caught here, before it can reach BenutzerrechtPrüfen, and the
    // database must be known to be open because it is dereferenced below.
    if (projekt.isEmpty() || recht < 0 || !OffenerMandant().MandantDatenbank)
        return befehlsabweisung();
    if (!BenutzerrechtPrüfen(recht))
        return befehlsabweisung();
    // Fixed and low-value assets are printed for the booking year.
    if (StammArt == StammArtCode::Anlagen || StammArt == StammArtCode::GWG)
        WerteJahr = OffenerMandant().AktuellesBuchungsjahr;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // ReportAuswahl returns nothing but abbruch, so the chosen report file, output target, number
    // of copies and designer wish are read from this shared object afterwards.
    Druckparameter& dp = DruckParameter();
    for (;;) {
        dp.Kontenauswahl = false;
        dp.AlleReportarten = liste;
        dp.Reportart = liste ? 2 : 3;
        bool abbruch = false;
        ReportAuswahl(projekt, abbruch);
        if (abbruch)
            return befehlsabweisung();
        // The monthly balances of column 3 travel apart from the rest of the page. Table rows
        // count from 1 and the array from 0, so row 12 goes to salden[11].
        std::array<Variant, 12> salden;
        for (int m = 1; m <= 12; ++m)
            salden[size_t(m - 1)] = JahreswerteTabelle.Value(m, 3);
        if (liste && StammArt == StammArtCode::GWG)
            GeschäftsjahrZeitraumSetzen(OffenerMandant().AktuellesBuchungsjahr);
        // The rest of the year page: the months' names, debit, credit and budget, the rows "Summe"
        // and "Endsaldo" (with the budget left), and the year budget.
        Kontojahresseite seite;
        for (int m = 1; m <= 12; ++m) {
            const size_t i = size_t(m - 1);
            seite.Monatsnamen[i] = JahreswerteTabelle.Value(m, 0).toString();
            seite.Soll[i] = JahreswerteTabelle.Value(m, 1);
            seite.Haben[i] = JahreswerteTabelle.Value(m, 2);
            seite.Budget[i] = JahreswerteTabelle.Value(m, 4);
        }
        seite.SummeSoll = JahreswerteTabelle.Value(13, 1);
        seite.SummeHaben = JahreswerteTabelle.Value(13, 2);
        seite.SummeSaldo = JahreswerteTabelle.Value(13, 3);
        seite.EndsaldoSoll = JahreswerteTabelle.Value(14, 1);
        seite.EndsaldoHaben = JahreswerteTabelle.Value(14, 2);
        // In row 14, column 3 holds the caption of the budget rest instead of a balance, and the
        // amount stands beside it in column 4.
        seite.BudgetrestText = JahreswerteTabelle.Value(14, 3).toString();
        seite.Budgetrest = JahreswerteTabelle.Value(14, 4);
        if (StammArt == StammArtCode::Konten && Budget)
            seite.Jahresbudget = Budget->Value();
        const Variablenliste variablen = StammDruckvariablen(StammArt, liste, WerteJahr, Optionen().KontenSaldoForm, salden, seite);

        // The query keeps an empty Sql for the card of any kind but Konten. An empty Sql is what
        // sends the printout to the record list of Data1 further down.
        Stammdruckabfrage abfrage;
        if (liste)
            abfrage = StammListendruckAbfrage(*Art, Liste, WerteJahr, OffenerMandant().AktuellesBuchungsjahr);
        else if (StammArt == StammArtCode::Konten)
            abfrage = KontokartenAbfrage(TDBText1[0]->text(), WerteJahr);
        // Both print branches work on this local count, and it is written back to dp after them,
        // so the next pass or printout starts from it.
        int16_t kopien = dp.Kopienanzahl;
        if (!abfrage.Sql.isEmpty()) {
            dao::RecordsetPtr rs;
            try {
                // If opening fails, rs stays empty: the message appears, printing is skipped and
                // the loop condition is still evaluated, so a designer call leads back to the
                // selection.
                rs = StammdruckÖffnen(db, abfrage);
            } catch (const dao::Fehler& f) {
                MsgBox(StammdruckFehlertext(abfrage, f), vbOKOnly);
            }
            if (rs) {
                ReportDrucken(rs.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, kopien,
                              windowTitle(), nullptr, abfrage.Sortierfolgen);
                rs->Close();
            }
        } else if (const dao::RecordsetPtr rs = Data1->Recordset()) {
            // The record list itself: all its rows, or for a card only the current one.
            std::vector<QByteArray> marken;
            const bool nurAktuelle = !liste;
            if (nurAktuelle) {
                if (!Data1->HatAktuelleZeile())
                    return befehlsabweisung();
                // The first entry stays empty, which puts the bookmark of the current row at index
                // 1.
                marken = {QByteArray(), rs->Bookmark()};
            }
            // This recordset belongs to Data1 and the window goes on using it, so unlike the
            // query's own recordset above it is not closed after printing.
            ReportDrucken(rs.get(), dp.Projektart, nurAktuelle, marken, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, kopien,
                          windowTitle(), nullptr, QString());
        }
        dp.Kopienanzahl = kopien;
        // After the designer the print dialog is offered again.
        if (!dp.DesignerAufrufen)
            break;
    }
    Statustext(QString());
    befehlsabweisung();
}
