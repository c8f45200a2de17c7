// The output of a VAT pre-return: period checks and form choice, the values of the Kennziffern
// with their conversions, the report variables, the ELSTER values and the payable amount, the
// line texts of the form, and the payable amount that the evaluation's VAT list shows.
#include <QDir>
#include <QFile>

#include "Auswertungsmandant.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "platform/ui/Testskript.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/evaluation/UStVA.h"
#include "tax/Formulartexte.h"
#include "tax/UStVAAusgabe.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

struct Zeile {
    int16_t kz;
    double soll, haben;
};

ArrayObjekt Zeilen(const std::vector<Zeile>& zeilen)
{
    ArrayObjekt a(1, int(zeilen.size()), 0, 7);
    int r = 1;
    for (const Zeile& z : zeilen) {
        a.SetValue(r, 1, Variant(QString::number(z.kz)));
        a.SetValue(r, 5, Variant(Euro(z.soll)));
        a.SetValue(r, 6, Variant(Euro(z.haben)));
        ++r;
    }
    return a;
}

ArrayObjekt Zeilen(std::initializer_list<Zeile> zeilen)
{
    return Zeilen(std::vector<Zeile>(zeilen));
}

QString Wert(const UStVADruckdaten& d, const QString& name)
{
    for (const ReportVariable& v : d.Variablen)
        if (v.Variablenname == name)
            return v.Variablenwert.toString();
    return u("<fehlt>");
}

// The ELSTER rows as "kz=value".
QStringList Elsterzeilen(const UStVADruckdaten& d)
{
    QStringList t;
    const ArrayObjekt& w = d.WertArray;
    for (int r = w.LowerBound(1); r <= w.UpperBound(1); ++r) {
        const Variant v = w.Value(r, 1);
        t << QString::number(w.Value(r, 0).toInt16()) + u("=")
                 + (v.type() == Variant::Type::Currency ? v.toCurrency().toPlainString() : v.toString());
    }
    return t;
}

}  // namespace

class UStVAAusgabe : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        Programm().ReportVerzeichnis = dir.path();
        OffenerMandant().AktuelleHauptwährung = u("EUR");
    }

    void Geschäftsjahr(int16_t monat) { OffenerMandant().Geschäftsjahrbeginn = {monat != 1, monat}; }

    // A call with the rows; `antworten` answer the boxes, whose texts are kept in `texte`.
    UStVADruckdaten Ausgabe(int16_t von, int16_t bis, const ArrayObjekt& zeilen, std::vector<int> antworten = {},
                            int16_t art = UStVAAusgabeart::Normal, bool elster = false, bool still = false, int16_t jahr = 2024)
    {
        UStVADruckdaten d;
        d.VonMonat = von;
        d.BisMonat = bis;
        d.Jahr = jahr;
        d.Ausgabeart = art;
        d.UStVAZeilen = &zeilen;
        d.SteuerNr = u("1234567890123");
        d.ElsterAusgabe = elster;
        d.OhneMeldung = still;
        Testskript s(std::move(antworten));
        UStVADruckVorbereiten(d);
        texte = s.texte();
        return d;
    }

    void Projekt(const char* name)
    {
        QFile f(dir.file(u(name) + u(".CRD")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QStringList texte;
};

TEST_F(UStVAAusgabe, PeriodsThatAreNoMonthOrQuarterAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2021_1"));
    const ArrayObjekt z = Zeilen({{81, 0, 1000}});
    const struct {
        const char* fall;
        int16_t geschäftsjahr, von, bis;
        bool abbruch;
        const char* meldung;   // the beginning of the one message shown, or nullptr for none
    } fälle[] = {
        {"ganzes Jahr", 1, 1, 12, true, "Eine Jahresvoranmeldung ist vom Gesetzgeber nicht erlaubt!"},
        {"zwei Monate", 1, 2, 3, true, "Eine Umsatzsteuervoranmeldung ist vom Gesetzgeber nur"},
        {"fünf Monate", 1, 2, 6, true, "Eine Umsatzsteuervoranmeldung ist vom Gesetzgeber nur"},
        {"Quartal", 1, 4, 6, false, nullptr},
        {"Monat", 1, 3, 3, false, nullptr},
        {"Juli: Januar bis März", 7, 7, 9, false, nullptr},
        {"Juli: August bis Oktober", 7, 2, 4, true, "Eine Umsatzsteuervoranmeldung ist vom Gesetzgeber nur"},
        {"Juli: ganzes Geschäftsjahr", 7, 1, 12, true, "Eine Jahresvoranmeldung ist vom Gesetzgeber nicht erlaubt!"},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.fall);
        Geschäftsjahr(f.geschäftsjahr);
        const UStVADruckdaten d = Ausgabe(f.von, f.bis, z, f.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
        EXPECT_EQ(d.Abbruch, f.abbruch);
        if (f.meldung) {
            ASSERT_EQ(texte.size(), 1);
            EXPECT_TRUE(texte[0].startsWith(u(f.meldung))) << texte[0].toStdString();
            // The same silently: nothing shown, the same refusal.
            const UStVADruckdaten s = Ausgabe(f.von, f.bis, z, {}, UStVAAusgabeart::Normal, true, true);
            EXPECT_TRUE(s.Abbruch);
            EXPECT_TRUE(texte.isEmpty());
        }
    }
}

TEST_F(UStVAAusgabe, SpecialPrepaymentOutsideJanuaryAsksFirst)
{
    const ArrayObjekt z = Zeilen({});
    // February: No ends, Yes goes on to the form of the special prepayment.
    EXPECT_TRUE(Ausgabe(2, 2, z, {vbNo}, UStVAAusgabeart::Sondervorauszahlung).Abbruch);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(u("Die Sondervorauszahlung kann normalerweise nur im ersten")));
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA6_3"));
    const UStVADruckdaten d = Ausgabe(2, 2, z, {vbYes}, UStVAAusgabeart::Sondervorauszahlung);
    EXPECT_FALSE(d.Abbruch);
    EXPECT_EQ(d.Reportdatei, dir.file(u("USTVA6_3")));
    // A silent call asks nothing and ends.
    EXPECT_TRUE(Ausgabe(2, 2, z, {}, UStVAAusgabeart::Sondervorauszahlung, true, true).Abbruch);
    EXPECT_TRUE(texte.isEmpty());
}

TEST_F(UStVAAusgabe, FormChoiceByValuesAndYear)
{
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2021_1"));
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2023"));
    DruckParameter() = Druckparameter{};
    // Only page-1 Kennziffern: the one-page form, page settings untouched.
    UStVADruckdaten d = Ausgabe(3, 3, Zeilen({{81, 10, 1000}, {66, 100, 30}}));
    EXPECT_FALSE(d.Abbruch);
    EXPECT_FALSE(d.ZweiteSeite);
    EXPECT_EQ(d.Reportdatei, dir.file(u("USTVA2021_1")));
    EXPECT_EQ(d.Seitenzahl, 0);
    EXPECT_EQ(d.Kennzifferwerte[81], Euro(990));
    EXPECT_EQ(d.Kennzifferwerte[66], Euro(70));
    // A value on page 2: the full form of 2024 with three pages.
    d = Ausgabe(3, 3, Zeilen({{81, 0, 1000}, {62, 50, 0}}));
    EXPECT_TRUE(d.ZweiteSeite);
    EXPECT_EQ(d.Reportdatei, dir.file(u("USTVA2023")));
    EXPECT_EQ(d.Seitenzahl, 3);
    EXPECT_FALSE(d.ZweiteSeiteDrucken);
    // No values at all: the full form; rows on 83 and 99 count nothing.
    d = Ausgabe(3, 3, Zeilen({{83, 0, 500}, {99, 0, 500}}));
    EXPECT_TRUE(d.ZweiteSeite);
    EXPECT_EQ(d.Kennzifferwerte[83], Currency());
    // The print record of the program is never touched.
    EXPECT_EQ(DruckParameter().SeitenJeDatensatz, 0);
    EXPECT_EQ(DruckParameter().Reportdatei, QString());

    // A missing project is named with ".CRD"; in ELSTER mode no project is needed.
    QFile::remove(dir.file(u("USTVA2023.CRD")));
    d = Ausgabe(3, 3, Zeilen({{62, 50, 0}}), {vbOK});
    EXPECT_TRUE(d.Abbruch);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains(dir.file(u("USTVA2023.CRD")))) << texte[0].toStdString();
    EXPECT_FALSE(Ausgabe(3, 3, Zeilen({{62, 50, 0}}), {}, UStVAAusgabeart::Normal, true).Abbruch);
}

// The print dialog offers first the form of the year the period belongs to: the full form, or
// the last choice while that is a form of the year or a project of the user's own.
TEST_F(UStVAAusgabe, ThePrintDialogOffersTheFormOfThePeriodsYear)
{
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVAMein"));
    const ArrayObjekt z = Zeilen({{81, 0, 1000}});
    constexpr int16_t normal = UStVAAusgabeart::Normal, sonder = UStVAAusgabeart::Sondervorauszahlung;
    const struct {
        const char* fall;
        int16_t geschäftsjahr, monat, jahr, art;
        const char* gespeichert;
        const char* vorauswahl;
    } fälle[] = {
        {"nothing chosen yet", 1, 3, 2024, normal, "", "USTVA2023.CRD"},
        {"the first form of the list", 1, 3, 2024, normal, "USTVA1.CRD", "USTVA2023.CRD"},
        {"the full form of another year", 1, 3, 2025, normal, "USTVA2023.CRD", "USTVA2025.CRD"},
        {"the one-page form of the year", 1, 3, 2024, normal, "ustva2021_1.crd", "ustva2021_1.crd"},
        {"the full form of the year", 1, 3, 2022, normal, "USTVA2021.CRD", "USTVA2021.CRD"},
        {"a project of the user's own", 1, 3, 2024, normal, "USTVAMein.CRD", "USTVAMein.CRD"},
        {"a project of the user's own no longer there", 1, 3, 2024, normal, "USTVAWeg.CRD", "USTVA2023.CRD"},
        {"an older year", 1, 3, 2006, normal, "USTVA2023.CRD", "USTVA2005.CRD"},
        {"the special prepayment", 1, 1, 2024, sonder, "USTVA2023.CRD", "USTVA6_3.CRD"},
        {"fiscal year from July: its January is in the next calendar year", 7, 7, 2022, normal, "", "USTVA2023.CRD"},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.fall);
        Geschäftsjahr(f.geschäftsjahr);
        UStVADruckdaten d;
        d.VonMonat = d.BisMonat = f.monat;
        d.Jahr = f.jahr;
        d.Ausgabeart = f.art;
        d.NurPrüfen = true;
        d.UStVAZeilen = &z;
        Testskript s;
        UStVADruckVorbereiten(d);
        ASSERT_FALSE(d.Abbruch);
        EXPECT_EQ(UStVAVorauswahl(d, u(f.gespeichert)), u(f.vorauswahl));
    }
}

TEST_F(UStVAAusgabe, WithdrawnKennzifferIsConvertedAfterAsking)
{
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2019"));
    const ArrayObjekt z = Zeilen({{50, 0, 1000}});
    // 2020: Yes moves 50 into 35 and 15 % of it into 36.
    UStVADruckdaten d = Ausgabe(3, 3, z, {vbYes}, UStVAAusgabeart::Normal, false, false, 2020);
    EXPECT_FALSE(d.Abbruch);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(u("Achtung! Der Gesetzgeber hat ab 2001 die Bearbeitung")));
    EXPECT_EQ(d.Kennzifferwerte[35], Euro(1000));
    EXPECT_EQ(d.Kennzifferwerte[36], Euro(150));
    EXPECT_EQ(d.Kennzifferwerte[50], Currency());
    EXPECT_EQ(d.Reportdatei, dir.file(u("USTVA2019")));
    // No ends; a silent call ends without asking.
    EXPECT_TRUE(Ausgabe(3, 3, z, {vbNo}, UStVAAusgabeart::Normal, false, false, 2020).Abbruch);
    EXPECT_TRUE(Ausgabe(3, 3, z, {}, UStVAAusgabeart::Normal, true, true, 2020).Abbruch);
    EXPECT_TRUE(texte.isEmpty());
    // 2021 asks nothing and keeps 50.
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2021"));
    d = Ausgabe(3, 3, z, {}, UStVAAusgabeart::Normal, false, false, 2021);
    EXPECT_EQ(d.Kennzifferwerte[50], Euro(1000));
    // 2019: 52 and 78 move into 84 without asking.
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2019"));
    d = Ausgabe(3, 3, Zeilen({{52, 100, 0}, {78, 50, 0}}), {}, UStVAAusgabeart::Normal, false, false, 2019);
    EXPECT_EQ(d.Kennzifferwerte[84], Euro(150));
    EXPECT_EQ(Wert(d, u("USTVA.Zeilenwert52")), u("0"));
}

TEST_F(UStVAAusgabe, ReportVariablesOfTheForm)
{
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2021_1"));
    UStVADruckdaten d = Ausgabe(3, 3, Zeilen({{81, 0, 1234.5}}));
    EXPECT_EQ(Wert(d, u("USTVA.Ordnungsangaben")), u("    11 1234567890123   57   2403"));
    EXPECT_EQ(Wert(d, u("USTVA.Zeitraum")), u("März 2024"));
    EXPECT_EQ(Wert(d, u("USTVA.Formularjahreszahl")), u("2024"));
    EXPECT_EQ(Wert(d, u("USTVA.Zeilenwert81")), u("1234,5"));
    EXPECT_EQ(Wert(d, u("USTVA.Zeilenwert66")), u("0"));
    EXPECT_EQ(Wert(d, u("USTVA.Zeilentext01")), u("I. Anmeldung der Umsatzsteuer-Vorauszahlung"));
    EXPECT_EQ(Wert(d, u("USTVA.Zeilentext133")), u("Kalenderjahr 2023"));
    EXPECT_EQ(Wert(d, u("USTVA.Zeilentext53")), u("Steuernummer: 1234567890123"));
    // 7 general entries, 173 line texts and the 78 values of Kennziffer 21 to 98; after them the
    // amounts the form computes.
    ASSERT_GT(int(d.Variablen.size()) - 1, 7 + 173 + 78);
    EXPECT_EQ(d.Variablen[7 + 173 + 78].Variablenname, u("USTVA.Zeilenwert98"));
    EXPECT_EQ(d.Variablen[7 + 173 + 79].Variablenname, u("USTVA.Steuerwert81"));
    // A quarter and the quarter's text.
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2023"));
    d = Ausgabe(4, 6, Zeilen({{81, 0, 10}}));
    EXPECT_EQ(Wert(d, u("USTVA.Zeitraum")), u("2. Quartal 2024"));
    EXPECT_TRUE(Wert(d, u("USTVA.Ordnungsangaben")).endsWith(u("2442")));
    // Design mode shows the sample in every value and keeps the chosen project.
    UStVADruckdaten m;
    m.VonMonat = m.BisMonat = 3;
    m.Jahr = 2024;
    m.Designmodus = true;
    m.Reportdatei = u("/anderswo/eigenes");
    const ArrayObjekt leer = Zeilen({});
    m.UStVAZeilen = &leer;
    m.SteuerNr = QString();
    UStVADruckVorbereiten(m);
    EXPECT_EQ(Wert(m, u("USTVA.Zeilenwert81")), u("12345,67"));
    EXPECT_EQ(m.Reportdatei, u("/anderswo/eigenes"));
    // Deduction of the special prepayment: Kennziffer 39 from the stored amount.
    ASSERT_TRUE(EinstellungSchreiben(u("UStSonderzahlung2024"), u("1234,56")));
    d = Ausgabe(12, 12, Zeilen({{81, 0, 10}}), {}, UStVAAusgabeart::MitAbzug);
    EXPECT_FALSE(d.Abbruch);
    EXPECT_EQ(Wert(d, u("USTVA.Zeilenwert39")), u("1234,56"));
    EXPECT_EQ(d.Kennzifferwerte[39], Euro(1234.56));
}

TEST_F(UStVAAusgabe, FormCarriesTheTaxOfEachBaseAndThePayableAmount)
{
    // The form prints the tax beside each base and the payable amount on Kennziffer 83, a refund
    // with its minus sign; the payable amount is the one the return sends.
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2021_1"));
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2023"));
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA2005"));
    ASSERT_NO_FATAL_FAILURE(Projekt("USTVA9"));
    const struct Fall {
        int16_t jahr;
        std::vector<Zeile> zeilen;
        std::vector<std::pair<const char*, const char*>> werte;
    } fälle[] = {
        {2024, {{81, 0, 1800}, {66, 608, 0}},
         {{"USTVA.Steuerwert81", "342"}, {"USTVA.Zeilenwert83", "-266"}, {"USTVA.Umsatzsteuer", "342"}, {"USTVA.VerbleibenderBetrag", "-266"},
          {"USTVA.Steuerwert86", "0"}}},
        // The tax comes from the base's whole euros; the 7 % base and a tax amount of its own (36).
        {2024, {{81, 0, 1000.99}, {86, 0, 500}, {35, 0, 100}, {36, 0, 13}, {61, 20.5, 0}},
         {{"USTVA.Steuerwert81", "190"}, {"USTVA.Steuerwert86", "35"}, {"USTVA.Umsatzsteuer", "238"}, {"USTVA.Zeilenwert83", "217,5"}}},
        // 2005: 16 % on 51.
        {2005, {{51, 0, 1000}, {66, 10, 0}}, {{"USTVA.Steuerwert51", "160"}, {"USTVA.Zeilenwert83", "150"}}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.jahr);
        const ArrayObjekt z = Zeilen(f.zeilen);
        const UStVADruckdaten d = Ausgabe(3, 3, z, {}, UStVAAusgabeart::Normal, false, false, f.jahr);
        ASSERT_FALSE(d.Abbruch) << texte.join(u(" | ")).toStdString();
        for (const auto& [name, wert] : f.werte)
            EXPECT_EQ(Wert(d, u(name)), u(wert)) << name;
        // The payable amount the return sends, in cents.
        const UStVADruckdaten e = Ausgabe(3, 3, z, {}, UStVAAusgabeart::Normal, true, true, f.jahr);
        ASSERT_FALSE(e.Abbruch);
        EXPECT_EQ(Currency::parseGerman(Wert(d, u("USTVA.Zeilenwert83"))).value_or(Euro(-1e6)),
                  Currency::fromRaw(e.Summenwert.raw() / 100)) << e.Summenwert.toPlainString().toStdString();
    }
}

TEST_F(UStVAAusgabe, ElsterValuesAndPayableAmount)
{
    UStVADruckdaten d = Ausgabe(3, 3, Zeilen({{81, 0, 10000.40}, {66, 1500.25, 0}}), {}, UStVAAusgabeart::Normal, true);
    ASSERT_FALSE(d.Abbruch);
    EXPECT_EQ(Elsterzeilen(d), (QStringList{u("66=150025"), u("81=10000"), u("83=39975")}));
    EXPECT_EQ(d.Summenwert, Euro(39975));
    EXPECT_EQ(d.VonMonat, 3);
    EXPECT_EQ(d.Jahr, 2024);
    // A refund of 1 500 and one of 0,45; small amounts are texts of three digits.
    d = Ausgabe(4, 6, Zeilen({{66, 1500, 0}}), {}, UStVAAusgabeart::Normal, true);
    EXPECT_EQ(Elsterzeilen(d), (QStringList{u("66=150000"), u("83=-150000")}));
    EXPECT_EQ(d.VonMonat, 42);
    d = Ausgabe(3, 3, Zeilen({{66, 0.45, 0}}), {}, UStVAAusgabeart::Normal, true);
    EXPECT_EQ(Elsterzeilen(d), (QStringList{u("66=045"), u("83=-045")}));
    // 2023 on: 90 counts in whole euros and follows 91 and 93.
    d = Ausgabe(3, 3, Zeilen({{90, 300, 0}, {91, 10, 0}, {93, 20, 0}, {89, 5, 0}}), {}, UStVAAusgabeart::Normal, true, false, 2023);
    EXPECT_EQ(Elsterzeilen(d), (QStringList{u("83=235"), u("89=5"), u("91=10"), u("93=20"), u("90=300")}));
}

TEST_F(UStVAAusgabe, ElsterRefusesAValueTheReturnHasNoFieldFor)
{
    // 2022 has no field for Kennziffer 90: the value would be sent as nothing.
    UStVADruckdaten d = Ausgabe(3, 3, Zeilen({{90, 300, 0}}), {vbOK}, UStVAAusgabeart::Normal, true, false, 2022);
    EXPECT_TRUE(d.Abbruch);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(u("Die Kennziffer 90 ist in der Elster-Übertragung für 2022 nicht vorgesehen"))) << texte[0].toStdString();
    // Silent: refused without a message.
    EXPECT_TRUE(Ausgabe(3, 3, Zeilen({{90, 300, 0}}), {}, UStVAAusgabeart::Normal, true, true, 2022).Abbruch);
    EXPECT_TRUE(texte.isEmpty());
}

TEST_F(UStVAAusgabe, YearLimitsOfFormsAndElster)
{
    const ArrayObjekt z = Zeilen({{81, 0, 10}});
    EXPECT_TRUE(Ausgabe(3, 3, z, {vbOK}, UStVAAusgabeart::Normal, false, false, 2027).Abbruch);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(u("Es sind die amtlichen Formulare für 1999 bis 2026 hinterlegt!")));
    EXPECT_TRUE(Ausgabe(3, 3, z, {vbOK}, UStVAAusgabeart::Normal, true, false, 2027).Abbruch);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains(u("Freigabe 2004 bis 2026 enthalten!")));
    EXPECT_TRUE(Ausgabe(3, 3, z, {vbOK}, UStVAAusgabeart::Normal, true, false, 2003).Abbruch);
    EXPECT_EQ(texte, QStringList{u("Die Elster-Datenübertragung steht erst ab 2004 zur Verfügung!")});
    EXPECT_TRUE(Ausgabe(3, 3, z, {}, UStVAAusgabeart::Normal, true, true, 2003).Abbruch);
    EXPECT_TRUE(texte.isEmpty());
}

TEST_F(UStVAAusgabe, SpecialPrepaymentInElsterMode)
{
    ASSERT_TRUE(EinstellungSchreiben(u("UStSummeVorauszahlung2023"), u("12345,67")));
    const ArrayObjekt z = Zeilen({});
    const UStVADruckdaten d = Ausgabe(1, 1, z, {}, UStVAAusgabeart::Sondervorauszahlung, true);
    ASSERT_FALSE(d.Abbruch);
    EXPECT_EQ(d.Summenwert, Euro(1122));
    EXPECT_EQ(d.VonMonat, 0);
    EXPECT_EQ(Elsterzeilen(d), QStringList{u("38=1122")});
    EXPECT_TRUE(Wert(d, u("USTVA.Ordnungsangaben")).endsWith(u("2400")));
    EXPECT_EQ(Wert(d, u("USTVA.SummeVorauszahlungVorjahr")), u("12345,67"));
}

TEST_F(UStVAAusgabe, RoundingAndLineTexts)
{
    EXPECT_EQ(BetragRunden(Currency::parseDot(u("1234.5650")).value()), Euro(1234.57));
    EXPECT_EQ(BetragRunden(Currency::parseDot(u("-1234.5650")).value()), Euro(-1234.57));
    QStringList t;
    UStVAFormularTexte(2024, t, 1);
    ASSERT_EQ(t.size(), 174);
    EXPECT_EQ(t[129], u("II. Berechnung und Anmeldung der Sondervorauszahlung auf die Steuer für das Kalenderjahr 2024"));
    EXPECT_EQ(t[133], u("Kalenderjahr 2023"));
    EXPECT_EQ(t[135], u("2. Davon 1/11 = Sondervorauszahlung 2024"));
    EXPECT_EQ(t[148], u("Umsatzsteuer (Summe Zeile 12 - 17, 24 - 31)"));
    EXPECT_EQ(t[146], u("D. Leistungsempfänger als Steuerschuldner (§ 13b UStG)"));
    for (int spacer : {0, 2, 5, 9, 13, 17, 21, 23, 25, 53, 55, 71, 79, 85, 100, 106, 128, 131, 134})
        EXPECT_EQ(t[spacer], QString()) << spacer;
    UStVAFormularTexte(2025, t, 1);
    EXPECT_EQ(t[148], u("Umsatzsteuer (Summe Zeile 13 - 18, 25 - 32)"));
    UStVAFormularTexte(2026, t, 1);
    EXPECT_EQ(t[154], QString());
    EXPECT_EQ(t[108], u("verwendet werden (falls ja, bitte eine '1' eintragen)."));
    UStVAFormularTexte(2019, t, 1);
    EXPECT_EQ(t[46], u("die Steuer nach § 13b Abs. 5 UStG schuldet"));
    EXPECT_EQ(t[47], QString());
    UStVAFormularTexte(1998, t, 1);
    EXPECT_EQ(t[47], u("Lieferungen des ersten Abnehmers(§ 25 b Abs.2 UStG) bei"));
    EXPECT_EQ(t[146], QString());
}

TEST_F(UStVAAusgabe, ChangesInTheMiddleOfAYearFollowTheMonth)
{
    // A delivered-files folder of the test's own with a change from July 2010.
    testutil::TempDir share;
    QDir().mkpath(share.file(u("Formulare")));
    QFile f(share.file(u("Formulare/UStVA_Zeilentexte.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("59\t0\t1\talt\r\n59\t2010\t7\tneu ab Juli\r\n");
    f.close();
    qputenv("QZBUCH_SHARE", QFile::encodeName(share.path()));
    QStringList t;
    const struct {
        int16_t jahr, monat;
        const char* text;
    } fälle[] = {{2010, 6, "alt"}, {2010, 7, "neu ab Juli"}, {2010, 10, "neu ab Juli"}, {2011, 1, "neu ab Juli"}, {2009, 12, "alt"}};
    for (const auto& c : fälle) {
        UStVAFormularTexte(c.jahr, t, c.monat);
        EXPECT_EQ(t[59], u(c.text)) << c.jahr << "/" << c.monat;
    }
}

// The payable amount of the evaluation's VAT list comes from a silent ELSTER call.
class UStVAKontrollsumme : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        ASSERT_NO_FATAL_FAILURE(Füllen());
        OffenerMandant().AktuelleHauptwährung = u("EUR");
        db().Execute(u("UPDATE Konten SET KennzifferUSt = 81 WHERE KontoNr = '8400'"), dao::dbFailOnError);
        vorher = ZahllastquelleSetzen({});
        UStVAZahllastInstallieren();
    }
    void TearDown() override
    {
        ZahllastquelleSetzen(std::move(vorher));
        Auswertungsmandant::TearDown();
    }
    Zahllastquelle vorher;
};

TEST_F(UStVAKontrollsumme, KennzifferListShowsThePayableAmount)
{
    DruckParameter() = Druckparameter{};
    Listenzustand z;
    z.Listenart = Listenarten::UStVA;
    z.Jahr = 2024;
    z.MonatVon = 1;
    z.MonatBis = 3;
    ListeOptionen o;
    o.SSDBOptSet1[0] = 1;
    Listenergebnis e;
    {
        Testskript still;
        AuswertungBerechnen(z, o, e);
    }
    // 81: 1 200 revenue (19 % → 228) plus VAT account 1776 on 81 with 190 → 1 390 whole euros,
    // tax from the base 1 390 × 19 % = 264,10; 66: input VAT 95 subtracted: 169,10.
    EXPECT_EQ(e.Spalten[2].FooterText, u("Zahllast (Kennziffer 83)"));
    EXPECT_EQ(e.Spalten[7].FooterText, u("169,10"));
    EXPECT_EQ(DruckParameter().SeitenJeDatensatz, 0);
    // The whole year is no pre-return: refused, the footer stays blank.
    z.MonatVon = 1;
    z.MonatBis = 12;
    {
        Testskript still;
        AuswertungBerechnen(z, o, e);
    }
    EXPECT_EQ(e.Spalten[2].FooterText, QString());
    EXPECT_EQ(e.Spalten[7].FooterText.trimmed(), QString());
}
