// The card the month lists' print dialog preselects when the lists have no choice of their own yet:
// the choice kept under the report name, which the lists shared with the booking check and the
// year overview before, counts while it names a card of the lists' kind that the dialog offers.
#include "ReportnamendruckHilfe.h"

#include "core/Einstellungen.h"

namespace {

class Jahreswertevorgabe : public Reportnamendruck {};

TEST_F(Jahreswertevorgabe, MonthListsTakeOverTheSharedChoiceOfACardOfTheirKind)
{
    // A card the user made from the lists' own one, as "Neuer Report" names it.
    ASSERT_TRUE(QFile::copy(Programm().ReportVerzeichnis + u("Jahreswerte1.CRD"), Programm().ReportVerzeichnis + u("Jahreswerte2.CRD")));
    const struct {
        const char* geteilt;   // "VorgabeRPTJahreswerte"
        const char* eigene;    // "VorgabeRPTJahreswerte1"
        const char* vorgewählt;
    } fälle[] = {
        {"", "", "Jahreswerte1.CRD"},
        {"JAHRESWERTE2.CRD", "", "Jahreswerte2.CRD"},
        {"Jahreswerte2.CRD", "Jahreswerte1.CRD", "Jahreswerte1.CRD"},
        {"JAHRESWERTE.CRD", "", "Jahreswerte1.CRD"},              // the booking check's card
        {"JahreswerteGuVBilanz.CRD", "", "Jahreswerte1.CRD"},     // the year overview's card
        {"Jahreswerte3.CRD", "", "Jahreswerte1.CRD"},             // a card no longer there
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.geteilt);
        EinstellungSchreiben(u("VorgabeRPTJahreswerte"), u(f.geteilt));
        EinstellungSchreiben(u("VorgabeRPTJahreswerte1"), u(f.eigene));
        QString vorgewählt;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            vorgewählt = z.Einträge.value(z.Auswahl).section(u(" : "), 0, 0);
            z.Abbruch = true;
        });
        StammTabellen* liste = Öffnen(701);
        {
            Testskript s;
            liste->ActiveBar21_ToolClick(u("Drucken"));
            testutil::EreignisseAbarbeiten();
        }
        DruckdialogSetzen({});
        EXPECT_EQ(vorgewählt, u(f.vorgewählt));
        liste->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

}  // namespace
