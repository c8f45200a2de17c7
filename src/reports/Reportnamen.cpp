/*
 * Builds report names from display options, indexes, letters and years, and gathers them with the
 * fixed names in one table. The builders keep no state, so equal arguments give equal names.
 * Reportnamen() calls these same builders, so a changed name part reaches the table too.
 * ProtokollReportname stands apart, since its result depends on the table name passed in.
 */
#include "reports/Reportnamen.h"

#include <algorithm>

#include "platform/report/Reportengine.h"

QString BWAReportname(bool gliederung, bool zeitraumvergleich, int anzeige)
{
    // `anzeige` counts only when both flags are set: (false, true, 3) gives plain "BWAZ".
    if (gliederung && zeitraumvergleich) {
        switch (anzeige) {
        case 1: return QStringLiteral("BWAGQ");
        case 2: return QStringLiteral("BWAGM");
        case 3: return QStringLiteral("BWAGS");
        default:
            // The display form is one above the number of years: 4 gives "BWAGV3Jahre", 9 gives
            // "BWAGV8Jahre". Other values, such as 0, leave the switch and get "BWAGZ" below.
            if (anzeige >= 4 && anzeige <= 9)
                return QStringLiteral("BWAGV%1Jahre").arg(anzeige - 1);
        }
    }
    return QStringLiteral("BWA") + (gliederung ? QStringLiteral("G") : QString())
           + (zeitraumvergleich ? QStringLiteral("Z") : QStringLiteral("P"));
}

QString BWAKontennachweisname(bool zeitraumvergleich)
{
    return QStringLiteral("BWAKN") + (zeitraumvergleich ? QStringLiteral("Z") : QStringLiteral("P"));
}

QString JournalgruppierungReportname(int index)
{
    return u'G' + QString::number(index) + QStringLiteral("Jour");
}

QString EGGruppierungReportname(int index)
{
    return u'G' + QString::number(index) + QStringLiteral("EG");
}

QString Gesamtübersichtname(QChar buchstabe)
{
    return QStringLiteral("Gesamtübersicht") + buchstabe;
}

QString KontenblattReportname(bool monatssummen, bool endlos)
{
    // The additions stand in front, both together as "EndlosG1Kontenblatt". ReportEinträge
    // searches by the beginning of a file name, so "Kontenblatt" does not find the projects of the
    // other three forms.
    return (endlos ? QStringLiteral("Endlos") : QString()) + (monatssummen ? QStringLiteral("G1") : QString())
           + QStringLiteral("Kontenblatt");
}

QString EURFormularname(int jahr)
{
    // 2003 gives "EÜR2005" and 2030 gives "EÜR2025". The casts are needed because std::clamp takes
    // its three arguments in one type.
    return QStringLiteral("EÜR") + QString::number(std::clamp(jahr, int(EURErstesFormularjahr), int(EURLetztesFormularjahr)));
}

QString ProtokollReportname(const QString& protokolltabelle)
{
    return protokolltabelle + QStringLiteral("Liste");
}

const std::vector<Reportnameneintrag>& Reportnamen()
{
    // Built on the first call and then kept, so the returned reference stays valid while the
    // program runs.
    static const std::vector<Reportnameneintrag> namen = [] {
        using namespace Reportname;
        constexpr int32_t L = Projektart::Liste, K = Projektart::Karte;
        std::vector<Reportnameneintrag> n = {
            {UStVor, L}, {UStVAKontennachweis, L}, {KtoKz, L}, {KtoUSt, L}, {SuSa, L}, {MonatswertSuSa, L},
            {Budget, L}, {ZweiJahresBudget, L}, {KostenstellenBudget, L}, {HistorieÄnderungen, L}, {HistorieLöschungen, L},
            {ZMFormular, L}, {Anlagenspiegel, L}, {Anlagenliste, 0},
            {EURPrüfung, L}, {Aktionsprotokoll, L}, {Jahreswerte, K}, {Grafik, K}, {EAGrafik, K}, {Belegdruck, L},
            {BelegJournal, L}, {HistorieEinzel, L}, {Mandantenliste, L}, {PDFAusgabe, L}, {PrüfungEinzelprüfung, L},
            {PrüfungUStKonten, L}, {PrüfungUStJournal, L},
            {GuV, L}, {Bilanz, L}, {Gliederung, L}, {KategorienGuV, L}, {KategorienBilanz, L}, {GliederungKontennachweis, L},
            {EURKontennachweis, L}, {KategorienKontennachweis, L},
        };
        for (bool gliederung : {false, true})
            for (bool vergleich : {true, false})
                n.push_back({BWAReportname(gliederung, vergleich, 0), L});
        // Starts at 1 because display form 0 ("BWAGZ") is already in from the loop above.
        for (int anzeige = 1; anzeige <= 9; ++anzeige)
            n.push_back({BWAReportname(true, true, anzeige), L});
        for (bool vergleich : {true, false})
            n.push_back({BWAKontennachweisname(vergleich), L});
        for (int i = 1; i <= 7; ++i)
            n.push_back({JournalgruppierungReportname(i), L});
        for (int i = 1; i <= 2; ++i)
            n.push_back({EGGruppierungReportname(i), L});
        for (QChar b : {u'M', u'Q', u'N'})
            n.push_back({Gesamtübersichtname(b), L});
        // With both flags false this also enters the plain "Kontenblatt", which the fixed list
        // above leaves out.
        for (bool endlos : {false, true})
            for (bool monate : {false, true})
                n.push_back({KontenblattReportname(monate, endlos), L});
        // Raising EURLetztesFormularjahr adds the new year's name here and widens the range in
        // EURFormularname.
        for (int jahr = EURErstesFormularjahr; jahr <= EURLetztesFormularjahr; ++jahr)
            n.push_back({EURFormularname(jahr), K});
        return n;
    }();
    return namen;
}
