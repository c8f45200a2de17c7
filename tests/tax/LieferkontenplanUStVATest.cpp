// A new client started from each chart the build delivers, its bookings at 19 %, 7 % and with
// input VAT as the booking mask makes them, and the VAT pre-return of the month: the list by
// Kennziffer with the delivered field texts and the payable amount, the values of the form and the
// payable amount of the electronic return, all equal to the figures worked out by hand.
#include "MandantUmgebung.h"
#include "booking/Betraege.h"
#include "booking/Buchungsbearbeitung.h"
#include "booking/Pruefung.h"
#include "booking/Splittzeilen.h"
#include "booking/Vorlagen.h"
#include "reports/Standardreports.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/evaluation/UStVA.h"
#include "tax/UStVAAusgabe.h"
#include "yearend/Kontenplaene.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

Currency Euro(const char* text)
{
    return *Currency::parseGerman(QString::fromUtf8(text));
}

// One chart with the accounts the bookings use.
struct Plan {
    const char* name;
    const char* bank;
    const char* erlöse19;
    const char* erlöse7;
    const char* bürobedarf;   // expense at 19 %
    const char* bücher;       // expense at 7 %
    const char* vorsteuer19;
    const char* vorsteuer7;
    const char* umsatzsteuer19;
    const char* umsatzsteuer7;
};

const Plan Pläne[] = {
    {"Kontenplan 03 Prozessgliederung", "1200", "8400", "8300", "4930", "4940", "1576", "1571", "1776", "1771"},
    {"Kontenplan 04 Abschlussgliederung", "1800", "4400", "4300", "6815", "6820", "1406", "1401", "3806", "3801"},
};

}  // namespace

class LieferkontenplanUStVA : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // The folder the build delivers beside the program: chart file and field texts.
        qputenv("QZBUCH_SHARE", QZ_LIEFERORDNER);
        Programm().ReportVerzeichnis = dir.path();
        vorher = ZahllastquelleSetzen({});
        UStVAZahllastInstallieren();
    }
    void TearDown() override
    {
        ZahllastquelleSetzen(std::move(vorher));
        MandantUmgebung::TearDown();
    }

    Variant Wert(const QString& sql, const std::vector<Variant>& werte = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
        return rs->Eof() ? Variant::null() : rs->Value(0);
    }

    // Books `brutto` between the money account and `gegen` as the booking mask does: the VAT
    // account from the contra account's automatic VAT, the rate from the VAT account, the amounts
    // computed from the gross amount. Checks the saved row against what was computed.
    void Buchen(const char* bank, const char* gegen, bool ausgabe, const char* brutto, const char* erwartetUSt)
    {
        SCOPED_TRACE(gegen);
        const QString konto = u(gegen);
        const QString ust = Wert(u("SELECT AutomatikUST FROM Konten WHERE KontoNr = ?"), {Variant(konto)}).toString();
        ASSERT_FALSE(ust.isEmpty());
        const std::optional<Variant> satz = UStKontoSatz(ust);
        ASSERT_TRUE(satz.has_value());
        Testskript s;
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        ASSERT_TRUE(b.NeuBeginnen(0, e, z));
        e.Belegdatum = Variant(Date::fromYmd(2024, 6, 10 + ++belege));
        e.Konto = {u(bank), konto, ust};
        e.KontoText = e.Konto;
        e.EA = ausgabe;
        e.Buchungstext = u("Beleg");
        e.VorlageNrText = u("0");
        e.UStProzent = *satz;
        e.Brutto = Variant(Euro(brutto));
        BetraegeBerechnen(e, 0);
        EXPECT_EQ(e.UStBetrag.toCurrency(), Euro(erwartetUSt));
        ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT USTBetrag, Netto, USTProzent FROM Journal ORDER BY LfdNr DESC"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value(0).toCurrency(), Euro(erwartetUSt));
        EXPECT_EQ(rs->Value(1).toCurrency(), Euro(brutto) - Euro(erwartetUSt));
        EXPECT_EQ(rs->Value(2).toCurrency(), satz->toCurrency());
    }

    int belege = 0;
    Zahllastquelle vorher;
};

TEST_F(LieferkontenplanUStVA, ANewClientFromEachChartFilesTheHandComputedReturn)
{
    int16_t nr = 0;
    for (const Plan& p : Pläne) {
        SCOPED_TRACE(p.name);
        if (nr > 0) {
            Testskript s;
            MandantSchließen();
        }
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(++nr, 2024));
        OffenerMandant().AktuelleHauptwährung = u("EUR");
        belege = 0;

        // The chart copied in from the file the program finds among its delivered files.
        const Kontenplandatei datei = KontenplandateiÖffnen();
        ASSERT_EQ(datei.Status, Kontenplandatei::Zustand::Offen) << KontenplandateiPfad().toStdString();
        const Kontenkopie k = KontenKopieren(datei, u(p.name), {}, false);
        EXPECT_GT(k.Importiert, 150);
        EXPECT_EQ(k.Fehlerhaft, 0);

        // June: sales at 19 % and 7 %, purchases at 19 % and 7 %, another sale at 19 %.
        ASSERT_NO_FATAL_FAILURE(Buchen(p.bank, p.erlöse19, false, "1190,00", "190,00"));
        ASSERT_NO_FATAL_FAILURE(Buchen(p.bank, p.erlöse7, false, "535,00", "35,00"));
        ASSERT_NO_FATAL_FAILURE(Buchen(p.bank, p.bürobedarf, true, "238,00", "38,00"));
        ASSERT_NO_FATAL_FAILURE(Buchen(p.bank, p.bücher, true, "107,00", "7,00"));
        ASSERT_NO_FATAL_FAILURE(Buchen(p.bank, p.erlöse19, false, "119,00", "19,00"));

        // The list by Kennziffer.
        DruckParameter() = Druckparameter{};
        Listenzustand z;
        z.Listenart = Listenarten::UStVA;
        z.Jahr = 2024;
        z.MonatVon = 6;
        z.MonatBis = 6;
        ListeOptionen o;
        o.SSDBOptSet1[0] = UStVAAusgabeart::Normal;
        auto berechnen = [&](Listenergebnis& e) {
            Testskript still;
            AuswertungBerechnen(z, o, e);
        };
        // Every account the chart gives a Kennziffer shows the delivered text of its field.
        Listenergebnis alle;
        berechnen(alle);
        EXPECT_GE(alle.Auswertungsdaten.Count(1), 8);
        for (int r = alle.Auswertungsdaten.LowerBound(1); r <= alle.Auswertungsdaten.UpperBound(1); ++r)
            EXPECT_NE(alle.Auswertungsdaten.Value(r, 2).toString(), UStVAFeldtextFehlt)
                << "Kennziffer " << alle.Auswertungsdaten.Value(r, 1).toString().toStdString();
        // Without the accounts of no movement: the accounts of 66, 81 and 86, and the payable
        // amount 1 100 x 19 % + 500 x 7 % - 45 = 209 + 35 - 45 = 199.
        o.Check1[0] = 1;
        Listenergebnis e;
        berechnen(e);
        const ArrayObjekt& a = e.Auswertungsdaten;
        QStringList zeilen;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
            QStringList zeile;
            for (int c : {1, 2, 3})
                zeile << a.Value(r, c).toString();
            zeile << a.Value(r, 7).toCurrency().toPlainString();
            zeilen << zeile.join(u'|');
        }
        EXPECT_EQ(zeilen, (QStringList{
                              u("66|Vorsteuer aus Rechnungen anderer Unternehmer|") + u(p.vorsteuer7) + u("|7"),
                              u("66|Vorsteuer aus Rechnungen anderer Unternehmer|") + u(p.vorsteuer19) + u("|38"),
                              u("81|Steuerpflichtige Umsätze zu 19 %, Bemessungsgrundlage|") + u(p.erlöse19) + u("|-1100"),
                              u("86|Steuerpflichtige Umsätze zu 7 %, Bemessungsgrundlage|") + u(p.erlöse7) + u("|-500"),
                          }));
        EXPECT_EQ(e.Spalten[2].FooterText, u("Zahllast (Kennziffer 83)"));
        EXPECT_EQ(e.Spalten[7].FooterText.trimmed(), u("199,00"));

        // The form and the electronic return from the same rows.
        UStVADruckdaten d;
        d.VonMonat = 6;
        d.BisMonat = 6;
        d.Jahr = 2024;
        d.UStVAZeilen = &a;
        d.SteuerNr = u("2181508150");
        d.ElsterAusgabe = true;
        d.OhneMeldung = true;
        UStVADruckVorbereiten(d);
        ASSERT_FALSE(d.Abbruch);
        EXPECT_EQ(d.Kennzifferwerte[81], Euro("1100,00"));
        EXPECT_EQ(d.Kennzifferwerte[86], Euro("500,00"));
        EXPECT_EQ(d.Kennzifferwerte[66], Euro("45,00"));
        EXPECT_EQ(d.Summenwert, Euro("19900,00")) << "Kennziffer 83 in cents";
        QStringList elster;
        for (int r = d.WertArray.LowerBound(1); r <= d.WertArray.UpperBound(1); ++r)
            elster << QString::number(d.WertArray.Value(r, 0).toInt16()) + u("=") + d.WertArray.Value(r, 1).toCurrency().toPlainString();
        EXPECT_EQ(elster, (QStringList{u("66=4500"), u("81=1100"), u("83=19900"), u("86=500")}));

        // The printed form, with the form projects the program brings along (a missing project
        // would end the call).
        StandardreportsBereitstellen();
        UStVADruckdaten f;
        f.VonMonat = 6;
        f.BisMonat = 6;
        f.Jahr = 2024;
        f.UStVAZeilen = &a;
        f.SteuerNr = d.SteuerNr;
        f.OhneMeldung = true;
        UStVADruckVorbereiten(f);
        ASSERT_FALSE(f.Abbruch);
        std::map<QString, QString> werte;
        for (const ReportVariable& v : f.Variablen)
            werte[v.Variablenname] = v.Variablenwert.toString();
        for (const auto& [name, wert] : {std::pair{"USTVA.Zeilenwert81", "1100"}, {"USTVA.Steuerwert81", "209"}, {"USTVA.Zeilenwert86", "500"},
                                         {"USTVA.Steuerwert86", "35"}, {"USTVA.Zeilenwert66", "45"}, {"USTVA.Zeilenwert83", "199"}})
            EXPECT_EQ(werte[u(name)], u(wert)) << name;
    }
}
