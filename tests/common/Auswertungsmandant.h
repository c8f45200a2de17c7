#pragma once
// The client of the evaluation tests: client 1, booking year 2024, made and opened by the
// program's own routines; accounts of every kind with their codes, two cost centres, opening
// balances and bookings of 2023 and 2024 (one of them split over three lines), each posted into
// the monthly account values by KontenwerteVerbuchen as the booking window posts it.
//
// The books, worked out by hand (amounts in EUR; B = debit, H = credit as posted):
//
//   account  kind  class  code / VAT code   2024                                      2023
//   0800 B   B P                            opening balance 5000 H
//   1200 B   B A                            opening 5000 S; S 1190 Jan, 500 Mar       S 595 Jan, 119 Mar;
//                                           (200 + 300 split), 238 Dec; H 595 Feb,    H 357 Jun
//                                           119 Jul
//   1576 V   B A     VAT code 66            S 95 Feb, 19 Jul                          S 57 Jun
//   1776 M   B P     VAT code 81            H 190 Jan, 38 Dec                         H 95 Jan, 19 Mar
//   4210 A   G A                            S 500 Feb                                 S 300 Jun
//   4930 A   G A                            S 100 Jul
//   8300 E   G E     code 86                H 200 + 100 Mar
//   8400 E   G E     code 81                H 1000 Jan, 200 Mar, 200 Dec              H 500 Jan, 100 Mar
//   9000 S                                  (no values)
//
// Bookings (cost centre in brackets; 0 = none):
//   2024:  1  15.01. income  1200/8400/1776  1190 = 1000 + 190   [10]
//          2  10.02. expense 1200/4210/1576   595 =  500 +  95   [20]
//          3  05.03. income  1200/8300        200 (no VAT)       [0]
//          4  20.03. split: 1200 S 300 [none], 8400 H 200 [10], 8300 H 100 [20]
//          5  31.07. expense 1200/4930/1576   119 =  100 +  19   [10]
//          6  31.12. income  1200/8400/1776   238 =  200 +  38   [20]
//   2023:  7  20.01. income  1200/8400/1776   595 =  500 +  95   [10]
//          8  10.03. income  1200/8400/1776   119 =  100 +  19   [20]
//          9  15.06. expense 1200/4210/1576   357 =  300 +  57   [20]
//
// With the fiscal year from July (Füllen(7)) the same bookings fall into fiscal years by their
// date: January to June 2024 belong to booking year 2023. With kostenstellenFeldtyp 10 the cost
// centres are text keys ("10", "20"; none is the empty text).
#include <map>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "core/Kontenwerte.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "posting/Buchen.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"

class Auswertungsmandant : public MandantUmgebung {
protected:
    Auswertungsmandant() : MandantUmgebung(Date::fromYmd(2024, 12, 31)) {}

    void SetUp() override
    {
        MandantUmgebung::SetUp();
        Programm().KostenstellenFeldtyp = kostenstellenFeldtyp;
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
    }

    // A cost-centre key as the client's field holds it: a number, or a text with text keys (the
    // empty text for none).
    static Variant Ks(double k)
    {
        if (!OffenerMandant().KostenstelleAlsText)
            return Variant(k);
        return Variant(k == 0 ? QString() : QString::number(k));
    }

    // Deviating fiscal year from calendar month `monat` (1 = the calendar year).
    void Geschäftsjahr(int16_t monat) { OffenerMandant().Geschäftsjahrbeginn = {monat != 1, monat}; }

    struct Kontoangabe {
        const char* Nr;
        const char* Bezeichnung;
        const char* Kontoart;
        const char* Auswertungsart;
        const char* Auswertungsseite;
        int16_t Kennziffer;
        int16_t KennzifferUSt;
    };

    void KontoAnlegen(const Kontoangabe& k)
    {
        auto text = [](const char* t) { return t ? Variant(QString::fromUtf8(t)) : Variant::null(); };
        auto zahl = [](int16_t z) { return z ? Variant(z) : Variant::null(); };
        testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                {{QStringLiteral("KontoNr"), text(k.Nr)},
                                 {QStringLiteral("Bezeichnung"), text(k.Bezeichnung)},
                                 {QStringLiteral("Kontoart"), text(k.Kontoart)},
                                 {QStringLiteral("Auswertungsart"), text(k.Auswertungsart)},
                                 {QStringLiteral("Auswertungsseite"), text(k.Auswertungsseite)},
                                 {QStringLiteral("Kennziffer"), zahl(k.Kennziffer)},
                                 {QStringLiteral("KennzifferUSt"), zahl(k.KennzifferUSt)}});
    }

    void KostenstelleAnlegen(double nr, const char* text)
    {
        testutil::ZeileEinfügen(db(), QStringLiteral("Kostenstellen"),
                                {{QStringLiteral("Kostenstelle"), Ks(nr)}, {QStringLiteral("Text"), Variant(QString::fromUtf8(text))}});
    }

    // Writes a booking into Journal and posts it; `kostenstelle` 0 for none.
    void Buchen(const Testbuchung& b, double kostenstelle)
    {
        testutil::BuchungSchreiben(db(), b, {{QStringLiteral("Kostenstelle"), Ks(kostenstelle)}});
        Posten(b.LfdNr);
    }

    // A split line with its cost centre (Null for none).
    void Splittzeile(int32_t lfdNr, int16_t zeile, const char* konto, Currency soll, Currency haben, const Variant& kostenstelle)
    {
        testutil::SplittzeileSchreiben(db(), lfdNr, zeile, konto, soll, haben);
        db().Execute(QStringLiteral("UPDATE Splittbuchungen SET Kostenstelle = ? WHERE LfdNr = ? AND LfdZeile = ?"), dao::dbFailOnError,
                     {kostenstelle, Variant(lfdNr), Variant(zeile)});
    }

    void Posten(int32_t lfdNr)
    {
        Buchungspaar paar;
        dao::RecordsetPtr j = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                                                 {Variant(lfdNr)});
        BuchungsWerteLaden(2, paar, *j);
        dao::RecordsetPtr z = db().OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                                 dao::RecordsetTyp::Dynaset, 0, {Variant(lfdNr)});
        ASSERT_TRUE(KontenwerteVerbuchen(paar, z.get(), nullptr, 0)) << "LfdNr " << lfdNr;
    }

    void Eröffnungsbilanz(const char* konto, int16_t jahr, Currency soll, Currency haben)
    {
        db().Execute(QStringLiteral("UPDATE Kontenwerte SET ABSoll = ?, ABHaben = ? WHERE KontoNr = ? AND Buchungsjahr = ?"),
                     dao::dbFailOnError, {Variant(soll), Variant(haben), Variant(QString::fromUtf8(konto)), Variant(jahr)});
    }

    // The books described above; `geschäftsjahrMonat` the first month of the fiscal year.
    void Füllen(int16_t geschäftsjahrMonat = 1)
    {
        Geschäftsjahr(geschäftsjahrMonat);
        const Kontoangabe konten[] = {
            {"0800", "Gezeichnetes Kapital", "B", "B", "P", 0, 0}, {"1200", "Bank", "B", "B", "A", 0, 0},
            {"1576", "Vorsteuer 19 %", "V", "B", "A", 0, 66},      {"1776", "Umsatzsteuer 19 %", "M", "B", "P", 0, 81},
            {"4210", "Miete", "A", "G", "A", 0, 0},                 {"4930", "Bürobedarf", "A", "G", "A", 0, 0},
            {"8300", "Erlöse 7 %", "E", "G", "E", 86, 0},           {"8400", "Erlöse 19 %", "E", "G", "E", 81, 0},
            {"9000", "Saldenvorträge", "S", nullptr, nullptr, 0, 0},
        };
        for (const Kontoangabe& k : konten)
            KontoAnlegen(k);
        KostenstelleAnlegen(10, "Verwaltung");
        KostenstelleAnlegen(20, "Vertrieb");
        OffenerMandant().AbgeglicheneJahre.clear();
        KontenwerteAbgleichen(2023);
        KontenwerteAbgleichen(2024);
        Eröffnungsbilanz("1200", 2024, Euro(5000), Currency());
        Eröffnungsbilanz("0800", 2024, Currency(), Euro(5000));

        auto einnahme = [](int32_t nr, Date d, const char* gegen, const char* ust, double brutto, double netto, double steuer) {
            return Testbuchung{nr, d, false, "1200", gegen, ust, Euro(brutto), Euro(netto), Euro(steuer), false};
        };
        auto ausgabe = [](int32_t nr, Date d, const char* gegen, double brutto, double netto, double steuer) {
            return Testbuchung{nr, d, true, "1200", gegen, "1576", Euro(brutto), Euro(netto), Euro(steuer), false};
        };
        Buchen(einnahme(1, Date::fromYmd(2024, 1, 15), "8400", "1776", 1190, 1000, 190), 10);
        Buchen(ausgabe(2, Date::fromYmd(2024, 2, 10), "4210", 595, 500, 95), 20);
        Buchen(einnahme(3, Date::fromYmd(2024, 3, 5), "8300", nullptr, 200, 200, 0), 0);
        testutil::BuchungSchreiben(db(), {4, Date::fromYmd(2024, 3, 20), false, "1200", nullptr, nullptr, Euro(300), Euro(300), Currency(), true},
                                   {{QStringLiteral("Kostenstelle"), Ks(0)}});
        Splittzeile(4, 1, "1200", Euro(300), Currency(), Variant::null());
        Splittzeile(4, 2, "8400", Currency(), Euro(200), Ks(10));
        Splittzeile(4, 3, "8300", Currency(), Euro(100), Ks(20));
        Posten(4);
        Buchen(ausgabe(5, Date::fromYmd(2024, 7, 31), "4930", 119, 100, 19), 10);
        Buchen(einnahme(6, Date::fromYmd(2024, 12, 31), "8400", "1776", 238, 200, 38), 20);
        Buchen(einnahme(7, Date::fromYmd(2023, 1, 20), "8400", "1776", 595, 500, 95), 10);
        Buchen(einnahme(8, Date::fromYmd(2023, 3, 10), "8400", "1776", 119, 100, 19), 20);
        Buchen(ausgabe(9, Date::fromYmd(2023, 6, 15), "4210", 357, 300, 57), 20);
    }

    // Bookings with cents on top of the books above, so that amounts, sums and balances of every
    // list have cents, before and inside a period from March:
    //   2024: 10  20.02. expense 1200/4930/1576   59,50 =  50,00 +  9,50   [10]
    //         11  15.05. income  1200/8400/1776   35,88 =  30,15 +  5,73   [20]
    //         12  09.09. expense 1200/4210/1576   33,33 =  28,01 +  5,32   [20]
    //         13  04.11. income  1200/8300         12,34 (no VAT)          [0]
    //   2023: 14  12.04. expense 1200/4930/1576   23,80 =  20,00 +  3,80   [10]
    // Sums of 2024 then: 1200 S 5 000,00 + 1 190,00 + 500,00 + 35,88 + 238,00 + 12,34 = 6 976,22,
    // H 595,00 + 59,50 + 119,00 + 33,33 = 806,83, balance 6 169,39 S; 8400 H 1 430,15; 8300 H
    // 312,34; 4210 S 528,01; 4930 S 150,00; 1576 S 95,00 + 9,50 + 19,00 + 5,32 = 128,82; 1776 H
    // 190,00 + 5,73 + 38,00 = 233,73. 2023: 4930 S 20,00, 1576 S 60,80, 1200 H 357,00 + 23,80.
    void BuchungenMitCent()
    {
        auto buchung = [](int32_t nr, Date d, bool ausgabe, const char* gegen, const char* ust, double brutto, double netto,
                          double steuer) {
            return Testbuchung{nr, d, ausgabe, "1200", gegen, ust, Euro(brutto), Euro(netto), Euro(steuer), false};
        };
        Buchen(buchung(10, Date::fromYmd(2024, 2, 20), true, "4930", "1576", 59.50, 50.00, 9.50), 10);
        Buchen(buchung(11, Date::fromYmd(2024, 5, 15), false, "8400", "1776", 35.88, 30.15, 5.73), 20);
        Buchen(buchung(12, Date::fromYmd(2024, 9, 9), true, "4210", "1576", 33.33, 28.01, 5.32), 20);
        Buchen(buchung(13, Date::fromYmd(2024, 11, 4), false, "8300", nullptr, 12.34, 12.34, 0), 0);
        Buchen(buchung(14, Date::fromYmd(2023, 4, 12), true, "4930", "1576", 23.80, 20.00, 3.80), 10);
    }

    // Budgets with cents for 2024: of two accounts for the year, of a cost centre, and of an
    // account of each cost centre.
    void BudgetsMitCent()
    {
        db().Execute(QStringLiteral("UPDATE Kostenstellen SET Budget = 900.90 WHERE Kostenstelle = ?"), dao::dbFailOnError, {Ks(10)});
        db().Execute(QStringLiteral("UPDATE Kontenwerte SET Budget = 250.55 WHERE KontoNr = '4930' AND Buchungsjahr = 2024"),
                     dao::dbFailOnError);
        db().Execute(QStringLiteral("UPDATE Kontenwerte SET Budget = 1800.40 WHERE KontoNr = '8400' AND Buchungsjahr = 2024"),
                     dao::dbFailOnError);
        for (const auto& [ks, konto, budget] : {std::tuple{10.0, "4930", 600.25}, std::tuple{20.0, "8400", 1500.75}})
            testutil::ZeileEinfügen(db(), QStringLiteral("KostenstellenKontenBudget"),
                                    {{QStringLiteral("Kostenstelle"), Ks(ks)}, {QStringLiteral("KontoNr"), Variant(QString::fromLatin1(konto))},
                                     {QStringLiteral("Budget"), Variant(Euro(budget))}});
    }

    // The accounts of fixed assets and their depreciation (0420, 0480 for low-value assets, 4830),
    // with their values of 2023 and 2024.
    void AnlagenkontenAnlegen()
    {
        for (const Kontoangabe& k : {Kontoangabe{"0420", "Büroeinrichtung", "B", "B", "A", 0, 0},
                                     Kontoangabe{"0480", "Geringwertige Wirtschaftsgüter", "B", "B", "A", 0, 0},
                                     Kontoangabe{"4830", "Abschreibungen auf Sachanlagen", "A", "G", "A", 0, 0}})
            KontoAnlegen(k);
        OffenerMandant().AbgeglicheneJahre.clear();
        KontenwerteAbgleichen(2023);
        KontenwerteAbgleichen(2024);
    }

    // A recurring template on 1200 (19 % VAT where it has VAT), due on the 15th of `monate`.
    void VorlageAnlegen(int16_t nr, const char* text, bool ea, const char* gegen, const char* ust, double brutto, double netto,
                        double steuer, std::initializer_list<int16_t> monate = {})
    {
        auto t = [](const char* x) { return Variant(QString::fromUtf8(x)); };
        testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                                {{QStringLiteral("Nr"), Variant(nr)}, {QStringLiteral("Buchungstext"), t(text)},
                                 {QStringLiteral("Dauerbuchung"), Variant(true)}, {QStringLiteral("EA"), Variant(ea)},
                                 {QStringLiteral("Ausgangskonto"), t("1200")}, {QStringLiteral("Gegenkonto"), t(gegen)},
                                 {QStringLiteral("UStKonto"), Konto(ust)}, {QStringLiteral("Brutto"), Variant(Euro(brutto))},
                                 {QStringLiteral("Netto"), Variant(Euro(netto))}, {QStringLiteral("UStBetrag"), Variant(Euro(steuer))},
                                 {QStringLiteral("UStProzent"), Variant(steuer == 0 ? 0.0 : 19.0)},
                                 {QStringLiteral("Rechenart"), t("B")}});
        for (int16_t monat : monate)
            testutil::ZeileEinfügen(db(), QStringLiteral("Dauerbuchungen"),
                                    {{QStringLiteral("VorlagenNr"), Variant(nr)}, {QStringLiteral("Monat"), Variant(monat)},
                                     {QStringLiteral("Tag"), Variant(int16_t(15))}, {QStringLiteral("Status"), Variant(false)}});
    }

    // An asset on 0420, depreciated on 4830 over five years (20 %, straight line, booked up to 2023),
    // with its depreciation table: per year the depreciation and the value left after it.
    void AnlageAnlegen(int16_t nr, const char* name, Date anschaffung, double wert, double restwert,
                       std::initializer_list<std::tuple<int16_t, double, double>> jahre)
    {
        auto t = [](const QString& x) { return Variant(x); };
        const QString n = QString::fromUtf8(name);
        testutil::ZeileEinfügen(db(), QStringLiteral("Anlagen"),
                                {{QStringLiteral("Nr"), Variant(nr)}, {QStringLiteral("Suchname"), t(n)},
                                 {QStringLiteral("Bezeichnung1"), t(n + QStringLiteral(" Büro"))},
                                 {QStringLiteral("Ausgangskonto"), t(QStringLiteral("0420"))},
                                 {QStringLiteral("Gegenkonto"), t(QStringLiteral("4830"))},
                                 {QStringLiteral("Anschaffungsdatum"), Variant(anschaffung)}, {QStringLiteral("AfADauer"), Variant(int16_t(5))},
                                 {QStringLiteral("AfAArt"), t(QStringLiteral("L"))}, {QStringLiteral("AfAProzent"), Variant(20.0)},
                                 {QStringLiteral("Anschaffungswert"), Variant(Euro(wert))}, {QStringLiteral("Restwert"), Variant(Euro(restwert))},
                                 {QStringLiteral("Aufteilungsart"), t(QStringLiteral("J"))},
                                 {QStringLiteral("LetztesAfAJahr"), Variant(int16_t(2023))}, {QStringLiteral("Anlagenspiegel"), Variant(true)}});
        for (const auto& [jahr, afa, rest] : jahre)
            testutil::ZeileEinfügen(db(), QStringLiteral("AFATabellen"),
                                    {{QStringLiteral("AnlageNr"), Variant(nr)}, {QStringLiteral("Jahr"), Variant(jahr)},
                                     {QStringLiteral("Wert"), Variant(Euro(afa))}, {QStringLiteral("Restwert"), Variant(Euro(rest))},
                                     {QStringLiteral("Status"), Variant(jahr < 2024)}});
    }

    // A low-value office chair on 0480, bought on 22.04.2024.
    void GWGAnlegen(double wert)
    {
        testutil::ZeileEinfügen(db(), QStringLiteral("GWG"),
                                {{QStringLiteral("Suchname"), Variant(QStringLiteral("Bürostuhl"))},
                                 {QStringLiteral("Bezeichnung"), Variant(QStringLiteral("Bürostuhl ergonomisch"))},
                                 {QStringLiteral("KontoNr"), Variant(QStringLiteral("0480"))},
                                 {QStringLiteral("Anschaffungsdatum"), Variant(Date::fromYmd(2024, 4, 22))},
                                 {QStringLiteral("Anschaffungswert"), Variant(Euro(wert))}});
    }

    // The default BWA outline "Standard" stored in the outline file, the accounts of `konten`
    // (line text → account selection) on the account lines of those texts.
    static void BWAStandardgliederungSpeichern(const std::map<QString, QString>& konten)
    {
        ArrayObjekt zeilen;
        StandardBWAAnlegen(zeilen, QStringLiteral("Standard"));
        dao::DatabasePtr g;
        Meldungsskript still;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        for (int r = zeilen.LowerBound(1); r <= zeilen.UpperBound(1); ++r) {
            auto feld = [&](int c) { return zeilen.Value(r, c).isNullOrEmpty() ? Variant(QString()) : zeilen.Value(r, c); };
            const auto k = konten.find(zeilen.Value(r, BWASpalte::Zeilentext).toString());
            const bool kontenzeile = zeilen.Value(r, BWASpalte::Zeilenart).toString() == QStringLiteral("K");
            g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart,"
                                      " Rechenart, Gliederungsname) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       dao::dbFailOnError,
                       {Variant(int32_t(r)), feld(BWASpalte::Zeilentext),
                        Variant(kontenzeile && k != konten.end() ? k->second : QString()), feld(BWASpalte::Variablen),
                        feld(BWASpalte::Zeilenart), feld(BWASpalte::Rechenart), Variant(QStringLiteral("Standard"))});
        }
        g->Close();
    }

    // Type of the cost-centre fields of the client made in SetUp (10: text keys).
    int16_t kostenstellenFeldtyp = 0;
};
