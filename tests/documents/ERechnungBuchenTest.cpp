// Complete XRechnung invoices read to saved bookings: the e-invoice reader reads the file, the
// booking assistant computes each VAT line's booking with the client's mapping of rate to
// accounts, and the booking engine saves and posts it. One booking per VAT rate; the journal rows
// and the account values agree with the invoice computed by hand.
//
// The draft is filled here from the assistant's contents field by field, as the hand-over into
// the booking mask is meant to fill it (typed values: dates, amounts, accounts).
#include <gtest/gtest.h>

#include <string>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Buchungsentwurf.h"
#include "core/Kalender.h"
#include "documents/erechnung/Buchungshilfe.h"
#include "documents/erechnung/ERechnungLesen.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {

Currency Eur(const char* text)
{
    return *Currency::parseGerman(QString::fromUtf8(text));
}

// Client 1 with booking year 2024, the clock on 20.5.2024, and the accounts of both directions.
class ERechnungBuchenTest : public MandantUmgebung {
protected:
    ERechnungBuchenTest() : MandantUmgebung(Date::fromYmd(2024, 5, 20)) {}

    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        struct K {
            const char* nr;
            const char* name;
            const char* art;
            double satz;
        };
        const K konten[] = {{"1400", "Forderungen", "B", 0},        {"1600", "Verbindlichkeiten", "B", 0},
                            {"1571", "Vorsteuer 7 %", "V", 7},      {"1576", "Vorsteuer 19 %", "V", 19},
                            {"1771", "Umsatzsteuer 7 %", "M", 7},   {"1776", "Umsatzsteuer 19 %", "M", 19},
                            {"3300", "Wareneingang 7 %", "A", 0},   {"3400", "Wareneingang 19 %", "A", 0},
                            {"8300", "Erlöse 7 %", "E", 0},         {"8400", "Erlöse 19 %", "E", 0}};
        for (const K& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(k.nr))},
                                     {QStringLiteral("Bezeichnung"), Variant(QString::fromUtf8(k.name))},
                                     {QStringLiteral("Kontoart"), Variant(QString::fromUtf8(k.art))},
                                     {QStringLiteral("USTProzent"), k.satz > 0 ? Variant(k.satz) : Variant::null()}});
        MonatssperrenLaden();
    }

    Currency Monat(const char* konto, const char* feld)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT ") + QString::fromUtf8(feld)
                                         + QStringLiteral(" FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = 2024"),
                                     dao::RecordsetTyp::Snapshot, 0, {Variant(QString::fromUtf8(konto))});
        return rs->Eof() || rs->Value(0).isNullOrEmpty() ? Currency() : rs->Value(0).toCurrency();
    }

    // The assistant with the invoice read and the mapping of the direction: 19 % and 7 % of the
    // standard category to their contra and VAT accounts.
    static Buchungshilfe Hilfe(const char* datei, bool eingang)
    {
        Buchungshilfe h;
        h.Betragsformat = QStringLiteral("#,##0.00");
        h.Eingangsrechnung = eingang;
        h.Rechnung = ERechnungLesen(testutil::fixture(QStringLiteral("erechnung/") + QLatin1String(datei)));
        EXPECT_TRUE(h.Rechnung.ERechnungGelesen) << h.Rechnung.Ablehnung.toStdString();
        h.VorgabewerteEinsetzen();
        h.Zuweisungen[0].Satz = QStringLiteral("19");
        h.Zuweisungen[0].Gegenkonto = eingang ? QStringLiteral("3400") : QStringLiteral("8400");
        h.Zuweisungen[0].UStKonto = eingang ? QStringLiteral("1576") : QStringLiteral("1776");
        h.Zuweisungen[1].Satz = QStringLiteral("7");
        h.Zuweisungen[1].Gegenkonto = eingang ? QStringLiteral("3300") : QStringLiteral("8300");
        h.Zuweisungen[1].UStKonto = eingang ? QStringLiteral("1571") : QStringLiteral("1771");
        return h;
    }

    // Books the assistant's marked VAT line from the open-items account `ausgang`; the LfdNr.
    int32_t Buchen(Buchungshilfe& h, int steuerzeile, const char* ausgang)
    {
        h.MarkierteSteuerzeile = steuerzeile;
        h.PlatzhalterEinsetzen();
        const auto inhalt = [&](int zeile) { return h.Zeilen[size_t(zeile)].Inhalt; };
        const auto betrag = [&](int zeile) {
            const std::optional<Currency> c = Currency::parseGerman(inhalt(zeile));
            EXPECT_TRUE(c) << h.Zeilen[size_t(zeile)].Name.toStdString() << ": " << inhalt(zeile).toStdString();
            return Variant(c.value_or(Currency()));
        };
        Testskript s;
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        EXPECT_TRUE(b.NeuBeginnen(0, e, z));
        const std::optional<Date> datum = Date::parseGerman(inhalt(0));
        EXPECT_TRUE(datum) << inhalt(0).toStdString();
        e.Belegdatum = datum ? Variant(*datum) : Variant::null();
        e.Buchungstext = inhalt(3);
        e.VorlageNrText = QStringLiteral("0");
        const QString konten[] = {QString::fromUtf8(ausgang), inhalt(5), inhalt(6)};
        for (size_t i = 0; i < 3; ++i)
            e.Konto[i] = e.KontoText[i] = konten[i];
        bool gutschrift = false;
        e.EA = BuchmaskeRückwerteEAKürzel(h.Eingangsrechnung, h.Rechnung.RechnungsTypCode, gutschrift).value_or(false);
        e.UStProzent = Variant(Currency::fromDouble(h.Rechnung.ERechnungSteuern[size_t(steuerzeile)].Satz));
        e.Brutto = betrag(7);
        e.UStBetrag = betrag(8);
        e.Netto = betrag(9);
        const Prüfergebnis p = b.Speichern(e, z, PrüfkontextLesen());
        EXPECT_TRUE(p.Angenommen) << s.texte().join(u'\n').toStdString();
        return e.LfdNr;
    }

    // A journal row as "date|text|accounts|EA|rate|gross|VAT|net".
    std::string Zeile(int32_t lfdNr)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Belegdatum, Buchungstext, Ausgangskonto, Gegenkonto, UStKonto, EA, "
                                                    "USTProzent, Brutto, UStBetrag, Netto FROM Journal WHERE LfdNr = ?"),
                                     dao::RecordsetTyp::Snapshot, 0, {Variant(lfdNr)});
        if (rs->Eof())
            return "<keine>";
        QStringList t;
        for (int i = 0; i < 5; ++i)
            t << rs->Value(i).toString();
        t << (rs->Value(5).toBool() ? QStringLiteral("Ausgabe") : QStringLiteral("Einnahme"));
        for (int i = 6; i < 10; ++i)
            t << rs->Value(i).toCurrency().toPlainString();
        return t.join(u'|').toStdString();
    }
};

// An incoming invoice in CII: 19 % after a 10,00 allowance and 7 %, booked on the creditors' account.
// By hand: 19 %: 90,00 + 129,80 − 10,00 = 209,80 net, 39,86 VAT, 249,66 gross;
//           7 %: 89,00 + 49,00 = 138,00 net, 9,66 VAT, 147,66 gross; together 397,32.
TEST_F(ERechnungBuchenTest, EingangsrechnungCiiJeSteuersatzEineBuchung)
{
    Buchungshilfe h = Hilfe("cii_xrechnung_buerobedarf.xml", true);
    ASSERT_EQ(h.Rechnung.ERechnungSteuern.size(), 2u);
    const int32_t r19 = Buchen(h, 0, "1600");
    const int32_t r7 = Buchen(h, 1, "1600");
    EXPECT_EQ(Zeile(r19), std::string("11.03.2024|Rg BB-2024-03117 vom 11.03.2024|1600|3400|1576|Ausgabe|19|249.66|39.86|209.8"));
    EXPECT_EQ(Zeile(r7), std::string("11.03.2024|Rg BB-2024-03117 vom 11.03.2024|1600|3300|1571|Ausgabe|7|147.66|9.66|138"));
    EXPECT_EQ(Monat("1600", "Monat03Haben"), Eur("397,32")) << "the invoice's gross on the creditors' account";
    EXPECT_EQ(Monat("3400", "Monat03Soll"), Eur("209,80"));
    EXPECT_EQ(Monat("1576", "Monat03Soll"), Eur("39,86"));
    EXPECT_EQ(Monat("3300", "Monat03Soll"), Eur("138,00"));
    EXPECT_EQ(Monat("1571", "Monat03Soll"), Eur("9,66"));
}

// An outgoing invoice in UBL: 19 % services and 7 % plants less a 5 % allowance, booked on the
// debtors' account. By hand: 19 %: 12 × 48,00 + 85,00 = 661,00 net, 125,59 VAT, 786,59 gross;
// 7 %: 6 × 29,90 + 4 × 18,75 = 254,40 less 12,72 = 241,68 net, 16,92 VAT, 258,60 gross;
// together 1.045,19.
TEST_F(ERechnungBuchenTest, AusgangsrechnungUblJeSteuersatzEineBuchung)
{
    Buchungshilfe h = Hilfe("ubl_xrechnung_gaertnerei.xml", false);
    ASSERT_EQ(h.Rechnung.ERechnungSteuern.size(), 2u);
    const int32_t r19 = Buchen(h, 0, "1400");
    const int32_t r7 = Buchen(h, 1, "1400");
    EXPECT_EQ(Zeile(r19), std::string("04.03.2024|Rg 2024-0142 vom 04.03.2024|1400|8400|1776|Einnahme|19|786.59|125.59|661"));
    EXPECT_EQ(Zeile(r7), std::string("04.03.2024|Rg 2024-0142 vom 04.03.2024|1400|8300|1771|Einnahme|7|258.6|16.92|241.68"));
    EXPECT_EQ(Monat("1400", "Monat03Soll"), Eur("1.045,19")) << "the invoice's gross on the debtors' account";
    EXPECT_EQ(Monat("8400", "Monat03Haben"), Eur("661,00"));
    EXPECT_EQ(Monat("1776", "Monat03Haben"), Eur("125,59"));
    EXPECT_EQ(Monat("8300", "Monat03Haben"), Eur("241,68"));
    EXPECT_EQ(Monat("1771", "Monat03Haben"), Eur("16,92"));
}

}  // namespace
