// Reading a UBL e-invoice of about 5 MB with 10 000 invoice lines (target: under 300 ms), and one
// recomputation of the booking assistant on a read invoice (target: under 5 ms). The machine is
// shared while it builds: figures are noisy.
// Run: build/bench/bench_erechnung
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "documents/erechnung/Buchungshilfe.h"
#include "documents/erechnung/ERechnungLesen.h"

namespace {

// Builds one UBL invoice in memory and times two jobs on it: reading it into ERechnungsdaten, and
// filling the booking assistant's lines from the data read. Both benchmarks take the text from
// rechnung(), so they work on the same bytes, and both compare the outcome with fixed results
// inside the timed loop. The totals in the invoice head are constants that fit this line count: 10
// 000 lines of 10.00 give 100000.00 net, 19000.00 tax and 119000.00 gross. Another count needs new
// totals there and new expected values in the checks.
constexpr int kZeilen = 10000;

// The UBL 2 schemas' namespaces: one OASIS URN prefix, then the schema's name.
#define QZ_UBL_XSD "urn:oasis:names:specif" "ication:ubl:schema:xsd:"

// The invoice is written here with known totals, so that every run checks what it read.
const QByteArray& rechnung()
{
    // Built by the first call and kept until the program ends, so the returned reference stays
    // valid. Both benchmarks call rechnung() before their loops, which keeps the building out of
    // the figures.
    static const QByteArray text = [] {
        QByteArray t;
        t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<Invoice xmlns=\"" QZ_UBL_XSD "Invoice-2\" "
             "xmlns:cac=\"" QZ_UBL_XSD "CommonAggregateComponents-2\" "
             "xmlns:cbc=\"" QZ_UBL_XSD "CommonBasicComponents-2\">\n"
             "<cbc:ID>BENCH-1</cbc:ID><cbc:IssueDate>2024-01-15</cbc:IssueDate><cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>\n"
             "<cac:AccountingSupplierParty><cac:Party><cac:PartyLegalEntity><cbc:RegistrationName>Lieferant</cbc:RegistrationName>"
             "</cac:PartyLegalEntity></cac:Party></cac:AccountingSupplierParty>\n"
             "<cac:TaxTotal><cbc:TaxAmount currencyID=\"EUR\">19000.00</cbc:TaxAmount><cac:TaxSubtotal>"
             "<cbc:TaxableAmount currencyID=\"EUR\">100000.00</cbc:TaxableAmount><cbc:TaxAmount currencyID=\"EUR\">19000.00</cbc:TaxAmount>"
             "<cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>"
             "</cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>\n"
             "<cac:LegalMonetaryTotal><cbc:TaxExclusiveAmount currencyID=\"EUR\">100000.00</cbc:TaxExclusiveAmount>"
             "<cbc:TaxInclusiveAmount currencyID=\"EUR\">119000.00</cbc:TaxInclusiveAmount></cac:LegalMonetaryTotal>\n";
        for (int i = 1; i <= kZeilen; ++i) {
            t += "<cac:InvoiceLine><cbc:ID>" + QByteArray::number(i)
                 + "</cbc:ID><cbc:InvoicedQuantity unitCode=\"C62\">1</cbc:InvoicedQuantity>"
                   "<cbc:LineExtensionAmount currencyID=\"EUR\">10.00</cbc:LineExtensionAmount>"
                   "<cac:Item><cbc:Description>Gelieferte Ware</cbc:Description>"
                   "<cbc:Name>Artikel "
                 + QByteArray::number(i)
                 + "</cbc:Name><cac:SellersItemIdentification><cbc:ID>ART-" + QByteArray::number(i)
                 + "</cbc:ID></cac:SellersItemIdentification><cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>19</cbc:Percent>"
                   "<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory></cac:Item>"
                   "<cac:Price><cbc:PriceAmount currencyID=\"EUR\">10.00</cbc:PriceAmount></cac:Price></cac:InvoiceLine>\n";
        }
        t += "</Invoice>\n";
        return t;
    }();
    return text;
}

// Ends the whole program on a wrong result, so no figure is reported for a run that computed
// something else. Unlike assert, it also works in builds with NDEBUG.
void Prüfen(bool ok, const char* was)
{
    if (!ok) {
        std::fprintf(stderr, "falsches Ergebnis: %s\n", was);
        std::abort();
    }
}

void UblLesen(benchmark::State& state)
{
    const QByteArray& t = rechnung();
    state.counters["MB"] = double(t.size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        const ERechnungsdaten e = ERechnungAusDaten(t, QStringLiteral("bench.xml"));
        Prüfen(e.ERechnungGelesen, "gelesen");
        Prüfen(e.ERechnungWerte[ERgZeile::Bruttosumme].Betrag == Currency::fromUnits(119000), "Brutto");
        Prüfen(e.ERechnungWerte[ERgZeile::Steuersumme].Betrag == Currency::fromUnits(19000), "USt");
        Prüfen(e.ERechnungSteuern.size() == 1, "eine Steuerzeile");
        benchmark::DoNotOptimize(e);
    }
    state.SetLabel("Ziel: unter 300 ms");
}

void BuchungshilfeRechnen(benchmark::State& state)
{
    Buchungshilfe h;
    h.Betragsformat = QStringLiteral("#,##0.00");
    h.Rechnung = ERechnungAusDaten(rechnung(), QStringLiteral("bench.xml"));
    // The defaults go in first; the template, the BT field and the assignment below are then set
    // on top of them, so the defaults cannot replace them.
    h.VorgabewerteEinsetzen();
    h.Zeilen[24].Vorgabe = QStringLiteral("{FirmennameVerkäufer} {Buchungstext} {BelegNr}");
    h.Zeilen[16].BTFeld = QStringLiteral("BT-27");
    h.Zuweisungen[0].Satz = QStringLiteral("19");
    h.Zuweisungen[0].Gegenkonto = QStringLiteral("3400");
    for (auto _ : state) {
        // Runs repeatedly on the same object, so every round has to arrive at the same Inhalt
        // again. Text added to that of the round before would fail the checks.
        h.PlatzhalterEinsetzen();
        Prüfen(h.Zeilen[7].Inhalt == QStringLiteral("119.000,00"), "Brutto");
        Prüfen(h.Zeilen[5].Inhalt == QStringLiteral("3400"), "Gegenkonto");
        // The blank at the end belongs to the expected text: it is the one before the template's
        // last placeholder, which adds nothing here.
        Prüfen(h.Zeilen[24].Inhalt == QStringLiteral("Lieferant Rg BENCH-1 vom 15.01.2024 "), "Vorlage");
    }
    state.SetLabel("Ziel: unter 5 ms");
}

}  // namespace

BENCHMARK(UblLesen)->Unit(benchmark::kMillisecond)->Iterations(5);
// Without a fixed iteration count the library chooses one itself. The figure is in microseconds,
// so the target of 5 ms reads as 5000.
BENCHMARK(BuchungshilfeRechnen)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
