#pragma once
// The report names the program hands to the report choice (ReportAuswahl): a print offers the
// projects of the report folder whose file names begin with its name. The names of the list types
// (`Listentypen`), of the master-data kinds (`Stammarten`) and of the change protocols
// (`Protokollart`) stay in those tables; every other name is defined here, and the callers take
// it from here. `Reportnamen()` lists each of them with the kind of project its print asks for,
// a family ("BWAGV3Jahre" … "BWAGV8Jahre") with every member; for each one the program brings a
// project along (share/qzbuch/Report).
#include <cstdint>
#include <vector>

#include <QString>

namespace Reportname {
// Evaluation lists.
inline const QString UStVor = QStringLiteral("UStVor");                       // the VAT control list
inline const QString UStVAKontennachweis = QStringLiteral("USTVAKNAF");
inline const QString KtoKz = QStringLiteral("KtoKz");                         // accounts by Kennziffer
inline const QString KtoUSt = QStringLiteral("KtoUSt");                       // accounts by VAT Kennziffer
inline const QString SuSa = QStringLiteral("SuSa");
inline const QString MonatswertSuSa = QStringLiteral("MonatswertSuSa");
inline const QString Budget = QStringLiteral("Budget");
inline const QString ZweiJahresBudget = QStringLiteral("2JahresBudget");
inline const QString KostenstellenBudget = QStringLiteral("KostenstellenBudget");
inline const QString HistorieÄnderungen = QStringLiteral("HistorieJournalÄnderungen");
inline const QString HistorieLöschungen = QStringLiteral("HistorieJournalLöschungen");
inline const QString ZMFormular = QStringLiteral("ZMAmtlichesFormular");
inline const QString Anlagenspiegel = QStringLiteral("GAnlg");                // the asset list with its depreciation tables
inline const QString Anlagenliste = QStringLiteral("Anlg");
// Other windows.
inline const QString EURPrüfung = QStringLiteral("EURPrüfung");
inline const QString Aktionsprotokoll = QStringLiteral("Aktionsprotokoll");
inline const QString Jahreswerte = QStringLiteral("Jahreswerte");
inline const QString Grafik = QStringLiteral("Grafik");
inline const QString EAGrafik = QStringLiteral("EAGraf");
inline const QString Belegdruck = QStringLiteral("Belegdruck");
inline const QString BelegJournal = QStringLiteral("BJour");
inline const QString HistorieEinzel = QStringLiteral("HistorieEinzel");
inline const QString Kontenblatt = QStringLiteral("Kontenblatt");
inline const QString Mandantenliste = QStringLiteral("Mandant");
inline const QString PDFAusgabe = QStringLiteral("PDFAusgabeLL");
inline const QString PrüfungEinzelprüfung = QStringLiteral("PrüfungEinzelprüfung");
inline const QString PrüfungUStKonten = QStringLiteral("PrüfungUStVerprobungKonten");
inline const QString PrüfungUStJournal = QStringLiteral("PrüfungUStVerprobungJournal");
// The statements window.
inline const QString GuV = QStringLiteral("GuV");
inline const QString Bilanz = QStringLiteral("Bil");
inline const QString Gliederung = QStringLiteral("Gliedg");
inline const QString KategorienGuV = QStringLiteral("KategorienGuV");
inline const QString KategorienBilanz = QStringLiteral("KategorienBil");
inline const QString GliederungKontennachweis = QStringLiteral("GliederungKontennachweis");
inline const QString EURKontennachweis = QStringLiteral("EÜRKontennachweis");
inline const QString KategorienKontennachweis = QStringLiteral("KategorienKontennachweis");
}  // namespace Reportname

// "BWA" + "G" in the outline view + "Z" for the period comparison or "P" for the percent
// distribution; in the outline view with period comparison the display forms 1 to 3 give "BWAGQ",
// "BWAGM" and "BWAGS", 3 to 8 compared years "BWAGV" + years + "Jahre" (`anzeige`: 0 normal,
// 1 quarters, 2 months, 3 plan, 4 to 9 the years compared, less one).
QString BWAReportname(bool gliederung, bool zeitraumvergleich, int anzeige);
// The account proof of the BWA ("BWAKNZ", "BWAKNP").
QString BWAKontennachweisname(bool zeitraumvergleich);
// The grouped journal (index 1 to 7 of its grouping: "G1Jour") and the grouped EU list ("G1EG").
QString JournalgruppierungReportname(int index);
QString EGGruppierungReportname(int index);
// The main closing overview by the letter of its column layout ("GesamtübersichtM", "…Q", "…N").
QString Gesamtübersichtname(QChar buchstabe);
// The asset list, with "Mit AfA-Tabelle" its depreciation tables.
inline QString AnlagenlisteReportname(bool mitAfATabelle)
{
    return mitAfATabelle ? Reportname::Anlagenspiegel : Reportname::Anlagenliste;
}
// The account sheet: "Endlos" for the continuous print, "G1" with month sums.
QString KontenblattReportname(bool monatssummen, bool endlos);
// The first and the last year of an EÜR form with a layout of its own (the form projects, the
// form's line table); a year outside takes the nearest.
inline constexpr int16_t EURErstesFormularjahr = 2005;
inline constexpr int16_t EURLetztesFormularjahr = 2025;
// The EÜR form of a year ("EÜR2024"): years outside the form years take the nearest form.
QString EURFormularname(int jahr);
// The change protocol of a master table ("ProtokollKontenListe" for "ProtokollKonten").
QString ProtokollReportname(const QString& protokolltabelle);

struct Reportnameneintrag {
    QString Name;
    int32_t Projektart;   // 1 label, 2 list, 3 card; 0 every kind is offered
};
// Every name defined here, a family with each member.
const std::vector<Reportnameneintrag>& Reportnamen();
