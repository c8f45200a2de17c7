// The VAT pre-return lists over the evaluation client: the field texts of the form, 710 as control
// list and by Kennziffer with its footers, and 711 with the balances of every calendar month and
// each month's payable amount. The payable amount comes from a fake source that sums the value
// rows it is given, so that the test sees what the list handed over.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <set>

#include "AuswertungTestHilfe.h"
#include "core/Einstellungen.h"
#include "reports/evaluation/UStVA.h"

namespace {

// Writes "UStVA_Feldtexte.txt" in code page 1252 into a folder that becomes the folder of the
// delivered files.
void FeldtexteSchreiben(const testutil::TempDir& dir, const QString& text)
{
    QFile f(dir.file(QStringLiteral("UStVA_Feldtexte.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder cp1252("windows-1252");
    f.write(cp1252.encode(text));
}

const char* const Standardtexte = "2024\t81\tSteuerpflichtige Umsätze 19 %\r\n"
                                  "2024\t66\tVorsteuerbeträge\r\n"
                                  "2023\t81\tUmsätze 19 % (2023)\r\n"
                                  " 2025 \t 81 \t  Umsätze 19 % (2025)  \tfeld 4\r\n"
                                  "2024\t86\r\n";

Currency Betrag(const Variant& v)
{
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

// The source of the payable amount for the tests: Kennziffer 81 credit minus debit, less Kennziffer
// 66 debit minus credit, in hundredths; every call is kept.
struct Zahllastfake {
    std::vector<ZahllastAnfrage> Anfragen;
    bool Ablehnen = false;

    ZahllastAntwort operator()(const ZahllastAnfrage& f)
    {
        Anfragen.push_back(f);
        ZahllastAntwort a;
        a.Abgelehnt = Ablehnen;
        Currency summe;
        const ArrayObjekt& w = *f.Werte;
        for (int r = w.LowerBound(1); r <= w.UpperBound(1); ++r) {
            const Currency soll = Betrag(w.Value(r, 5)), haben = Betrag(w.Value(r, 6));
            const QString kz = w.Value(r, 1).toString();
            if (kz == QStringLiteral("81"))
                summe += haben - soll;
            else if (kz == QStringLiteral("66"))
                summe -= soll - haben;
        }
        a.Hundertstel = summe.raw() / 100;
        return a;
    }
};

}  // namespace

class UStVAListe : public AuswertungUmgebung {
protected:
    void SetUp() override
    {
        AuswertungUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        qputenv("QZBUCH_SHARE", QFile::encodeName(share.path()));
        // Kennziffer accounts: 66 input VAT, 81 twice (VAT and revenue), 86 revenue at 7 %.
        db().Execute(QStringLiteral("UPDATE Konten SET KennzifferUSt = 81 WHERE KontoNr = '8400'"), dao::dbFailOnError);
        db().Execute(QStringLiteral("UPDATE Konten SET KennzifferUSt = 86 WHERE KontoNr = '8300'"), dao::dbFailOnError);
        db().Execute(QStringLiteral("UPDATE Konten SET UStVoranmeldung = True WHERE KontoNr IN ('1576', '1776', '4210', '8300', '8400')"),
                     dao::dbFailOnError);
        vorher = ZahllastquelleSetzen([this](const ZahllastAnfrage& f) { return fake(f); });
    }
    void TearDown() override
    {
        ZahllastquelleSetzen(std::move(vorher));
        AuswertungUmgebung::TearDown();
    }

    // 710 for fiscal months von..bis in the given mode.
    Listenergebnis Liste710(int16_t modus, int16_t von, int16_t bis, ListeOptionen o = {})
    {
        Listenzustand z = Zustand(710);
        z.Listenname = u("UStVA");
        z.MonatVon = von;
        z.MonatBis = bis;
        o.SSDBOptSet1[0] = modus;
        Listenergebnis e;
        Berechnen(z, o, e);
        return e;
    }

    Listenergebnis Liste711(ListeOptionen o = {}, int16_t jahr = 2024)
    {
        Listenzustand z = Zustand(711, jahr);
        z.Listenname = u("UStVA-Jahreswerte");
        Listenergebnis e;
        Berechnen(z, o, e);
        return e;
    }

    static QStringList Spalte(const ArrayObjekt& a, int c)
    {
        QStringList t;
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            t << Text(a, r, c);
        return t;
    }

    testutil::TempDir share;
    Zahllastfake fake;
    Zahllastquelle vorher;
};

TEST_F(UStVAListe, FieldTextsByYearAndKennziffer)
{
    ASSERT_NO_FATAL_FAILURE(FeldtexteSchreiben(share, u(Standardtexte)));
    ArrayObjekt t;
    UStVAFeldtexteLaden(t);
    // Six lines (the empty piece after the last CR LF counts), keys sorted as texts.
    ASSERT_EQ(t.Count(1), 6);
    EXPECT_EQ(t.Value(1, 1).toString(), u(""));
    EXPECT_EQ(t.Value(2, 1).toString(), u("202381"));
    EXPECT_EQ(t.Value(5, 1).toString(), u("202486"));
    const struct {
        int16_t jahr;
        Variant kz;
        const char* text;
    } fälle[] = {
        {2023, Variant(int16_t(81)), "Umsätze 19 % (2023)"},
        {2024, Variant(int16_t(81)), "Steuerpflichtige Umsätze 19 %"},
        {2024, Variant(u("66")), "Vorsteuerbeträge"},
        {2025, Variant(int16_t(81)), "Umsätze 19 % (2025)"},   // blanks around the fields
        {2024, Variant(int16_t(86)), ""},                      // a line with year and Kennziffer only
        {2026, Variant(int16_t(81)), "<Achtung! Text fehlt, bei Bebuchung bitte prüfen>"},
        {2024, Variant(int16_t(0)), "<Achtung! Text fehlt, bei Bebuchung bitte prüfen>"},
        {2024, Variant::null(), "<Achtung! Text fehlt, bei Bebuchung bitte prüfen>"},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(UStVAFeldtextErmitteln(t, f.jahr, f.kz), u(f.text)) << f.jahr << " " << f.kz.toString().toStdString();
}

// The delivered file: one line per form year and Kennziffer in the file's format, a text for each
// field of that year's form, none for a field the form of that year does not have.
TEST_F(UStVAListe, TheDeliveredFieldTextsCoverTheFormsOfEveryYear)
{
    const QString pfad = QStringLiteral(QZ_SHARE_QUELLE) + u("UStVA_Feldtexte.txt");
    const QByteArray roh = testutil::readFile(pfad);
    ASSERT_FALSE(roh.isEmpty());
    EXPECT_TRUE(roh.endsWith("\r\n"));
    EXPECT_FALSE(roh.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    QStringDecoder cp1252("windows-1252");
    const QString text = cp1252.decode(roh);
    EXPECT_FALSE(cp1252.hasError());
    const QRegularExpression form(u("^(\\d{4})\t(\\d{2})\t([^\t\r\n]+)$"));
    std::set<QString> schlüssel;
    QStringList zeilen = text.split(u("\r\n"));
    ASSERT_TRUE(zeilen.takeLast().isEmpty());
    for (const QString& z : zeilen) {
        const QRegularExpressionMatch m = form.match(z);
        ASSERT_TRUE(m.hasMatch()) << z.toStdString();
        EXPECT_TRUE(schlüssel.insert(m.captured(1) + m.captured(2)).second) << "twice: " << z.toStdString();
        EXPECT_EQ(m.captured(3), m.captured(3).trimmed());
        EXPECT_LE(m.captured(3).size(), 80) << "a few words: " << z.toStdString();
    }

    qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
    ArrayObjekt t;
    UStVAFeldtexteLaden(t);
    auto hat = [&](int16_t jahr, int16_t kz) { return UStVAFeldtextErmitteln(t, jahr, Variant(kz)) != UStVAFeldtextFehlt; };
    for (int16_t jahr = 1999; jahr <= 2026; ++jahr) {
        SCOPED_TRACE(jahr);
        for (int16_t kz : {35, 36, 39, 41, 42, 43, 44, 48, 49, 59, 61, 62, 63, 64, 65, 66, 69, 76, 77, 80, 83, 86, 91, 93, 94, 95, 96, 98})
            EXPECT_TRUE(hat(jahr, kz)) << "Kennziffer " << kz;
        // The general rate: 16 % up to 2006, 19 % from 2007, each on its own Kennziffer.
        EXPECT_EQ(hat(jahr, 51), jahr <= 2006);
        EXPECT_EQ(hat(jahr, 97), jahr <= 2006);
        EXPECT_EQ(hat(jahr, 81), jahr >= 2007);
        EXPECT_EQ(hat(jahr, 89), jahr >= 2007);
        // The recipient as the one who owes the tax, from 2002; the zero rate from 2023.
        EXPECT_EQ(hat(jahr, 67), jahr >= 2002);
        EXPECT_EQ(hat(jahr, 84), jahr >= 2005);
        EXPECT_EQ(hat(jahr, 87), jahr >= 2023);
    }
    EXPECT_EQ(UStVAFeldtextErmitteln(t, 2024, Variant(int16_t(81))), u("Steuerpflichtige Umsätze zu 19 %, Bemessungsgrundlage"));
    EXPECT_EQ(UStVAFeldtextErmitteln(t, 2006, Variant(int16_t(51))), u("Steuerpflichtige Umsätze zu 16 %, Bemessungsgrundlage"));
    EXPECT_FALSE(hat(2027, 81)) << "a year the program offers no form for";
}

TEST_F(UStVAListe, MissingOrBareLineFeedFileGivesThePlaceholder)
{
    ArrayObjekt t;
    UStVAFeldtexteLaden(t);
    EXPECT_EQ(t.Count(1), 0);
    EXPECT_EQ(UStVAFeldtextErmitteln(t, 2024, Variant(int16_t(81))), UStVAFeldtextFehlt);
    // Lines ending in a bare line feed are one line: only its first fields count.
    ASSERT_NO_FATAL_FAILURE(FeldtexteSchreiben(share, u("2024\t81\tA\n2024\t66\tB\n")));
    UStVAFeldtexteLaden(t);
    EXPECT_EQ(t.Count(1), 1);
    EXPECT_EQ(UStVAFeldtextErmitteln(t, 2024, Variant(int16_t(66))), UStVAFeldtextFehlt);
    // The whole Kennziffer list without a file: the placeholder in every row, no message
    // (Berechnen runs under a script without answers, so any box would fail the test).
    QFile::remove(share.file(u("UStVA_Feldtexte.txt")));
    const Listenergebnis e = Liste710(1, 1, 3);
    ASSERT_EQ(e.Auswertungsdaten.Count(1), 4);
    for (const QString& text : Spalte(e.Auswertungsdaten, 2))
        EXPECT_EQ(text, UStVAFeldtextFehlt);
}

TEST_F(UStVAListe, ControlListSortsAccountsIntoTheirColumns)
{
    const Listenergebnis e = Liste710(0, 1, 3);
    const ArrayObjekt& a = e.Auswertungsdaten;
    // By account kind: A, E, E, M, V. Expense and revenue in "Erlös" (credit minus debit), output
    // VAT in "MwSt", input VAT in "VorSt" (debit minus credit).
    EXPECT_EQ(Zeilen(a), (QStringList{u("A|4210|Miete|-500||||"), u("E|8300|Erlöse 7 %|300||||"), u("E|8400|Erlöse 19 %|1200||||"),
                                      u("M|1776|Umsatzsteuer 19 %||190|||"), u("V|1576|Vorsteuer 19 %|||95||")}));
    EXPECT_EQ(Überschriften(e), (QStringList{u("Kontoart"), u("KontoNr"), u("Bezeichnung"), u("Erlös"), u("MwSt"), u("VorSt"),
                                            u("Zahllast"), QString()}));
    EXPECT_FALSE(e.Spalten[0].Visible);
    EXPECT_FALSE(e.Spalten[7].Visible);
    EXPECT_EQ(Fußzeile(e), (QStringList{QString(), QString(), u("Kontrollsummen"), u("1.000,00"), u("190,00"), u("95,00"), u("95,00"), QString()}));
    EXPECT_EQ(e.Spalten[6].FooterBackColor, Listenfarbe::Hellgrün);
    EXPECT_EQ(e.GridCaption, u("Umsatzsteuer-Voranmeldung 2024"));
    EXPECT_TRUE(fake.Anfragen.empty());

    // More input than output VAT: a negative payable amount in light red.
    db().Execute(QStringLiteral("UPDATE Kontenwerte SET Monat02Soll = 1200 WHERE KontoNr = '1576' AND Buchungsjahr = 2024"),
                 dao::dbFailOnError);
    const Listenergebnis rot = Liste710(0, 1, 3);
    EXPECT_EQ(rot.Spalten[6].FooterText, u("-1.010,00"));
    EXPECT_EQ(rot.Spalten[6].FooterBackColor, Listenfarbe::Hellrot);
}

TEST_F(UStVAListe, KennzifferListWithTextsAndPayableAmount)
{
    ASSERT_NO_FATAL_FAILURE(FeldtexteSchreiben(share, u(Standardtexte)));
    const Listenergebnis e = Liste710(1, 1, 3);
    const ArrayObjekt& a = e.Auswertungsdaten;
    EXPECT_EQ(Zeilen(a), (QStringList{u("V|66|Vorsteuerbeträge|1576|Vorsteuer 19 %|95|0|95"),
                                      u("M|81|Steuerpflichtige Umsätze 19 %|1776|Umsatzsteuer 19 %|0|190|-190"),
                                      u("E|81|Steuerpflichtige Umsätze 19 %|8400|Erlöse 19 %|0|1200|-1200"),
                                      u("E|86||8300|Erlöse 7 %|0|300|-300")}));
    EXPECT_TRUE(e.Spalten[1].Merge && e.Spalten[2].Merge);
    EXPECT_EQ(e.Spalten[7].Caption, u("Saldo"));
    EXPECT_TRUE(e.Spalten[7].Visible);
    EXPECT_FALSE(e.Spalten[4].MinusRot);
    EXPECT_EQ(e.Spalten[3].NumberFormat, QString());
    // The payable amount of the fake: 190 + 1 200 - 95.
    EXPECT_EQ(e.Spalten[2].FooterText, u("Zahllast (Kennziffer 83)"));
    EXPECT_EQ(e.Spalten[7].FooterText, u("1.295,00"));
    ASSERT_EQ(fake.Anfragen.size(), 1u);
    const ZahllastAnfrage& f = fake.Anfragen[0];
    EXPECT_EQ(f.VonMonat, 1);
    EXPECT_EQ(f.BisMonat, 3);
    EXPECT_EQ(f.Jahr, 2024);
    EXPECT_EQ(f.Art, 1);

    // Option 3 passes its kind; a refusal leaves the caption out and the amount blank.
    ListeOptionen mitFlags;
    mitFlags.Check1[1] = 1;
    mitFlags.Check1[2] = 1;
    fake.Ablehnen = true;
    const Listenergebnis abgelehnt = Liste710(3, 1, 3, mitFlags);
    ASSERT_EQ(fake.Anfragen.size(), 2u);
    EXPECT_EQ(fake.Anfragen[1].Art, 3);
    EXPECT_TRUE(fake.Anfragen[1].EGAutomatik && fake.Anfragen[1].EuroBeträge);
    EXPECT_EQ(abgelehnt.Spalten[2].FooterText, QString());
    EXPECT_EQ(abgelehnt.Spalten[7].FooterText.trimmed(), QString());

    // Without an installed source every period is refused.
    ZahllastquelleSetzen({});
    const Listenergebnis ohne = Liste710(1, 1, 3);
    EXPECT_EQ(ohne.Spalten[2].FooterText, QString());
    EXPECT_EQ(ohne.Spalten[7].FooterText.trimmed(), QString());

    // Back to the control list: column 6 is "Zahllast" again and column 7 hidden.
    const Listenergebnis kontrolle = Liste710(0, 1, 3);
    EXPECT_EQ(kontrolle.Spalten[6].Caption, u("Zahllast"));
    EXPECT_FALSE(kontrolle.Spalten[7].Visible);
}

TEST_F(UStVAListe, ZeroAccountsAndTextYearOfADeviatingFiscalYear)
{
    ASSERT_NO_FATAL_FAILURE(FeldtexteSchreiben(share, u(Standardtexte)));
    ListeOptionen ohneNull;
    ohneNull.Check1[0] = 1;
    // In February only 1576 moves.
    EXPECT_EQ(Spalte(Liste710(1, 2, 2, ohneNull).Auswertungsdaten, 3), QStringList{u("1576")});
    EXPECT_EQ(Liste710(1, 2, 2).Auswertungsdaten.Count(1), 4);

    // Fiscal year from July: fiscal month 7 is January of the next calendar year, whose texts count.
    Geschäftsjahr(7);
    EXPECT_EQ(Text(Liste710(1, 7, 7).Auswertungsdaten, 2, 2), u("Umsätze 19 % (2025)"));
    EXPECT_EQ(Text(Liste710(1, 6, 6).Auswertungsdaten, 2, 2), u("Steuerpflichtige Umsätze 19 %"));
}

TEST_F(UStVAListe, SpecialPrepaymentFromThePriorYearsSum)
{
    ASSERT_TRUE(EinstellungSchreiben(u("UStSummeVorauszahlung2023"), u("11.000")));
    ASSERT_TRUE(EinstellungSchreiben(u("UStSummeVorauszahlung2024"), u("2200.50")));
    const Listenergebnis e = Liste710(2, 1, 12);
    EXPECT_EQ(Fußzeile(e), (QStringList{QString(), QString(), u("Summe Vorauszahlung Vorjahr"), u("11.000,00"), u("Sonderzahlung 1/11"),
                                        QString(), QString(), u("1.000,00")}));
    const Listensteuerzustand& s = e.Steuerelemente.at(u("Sonderzahlung"));
    EXPECT_TRUE(s.Visible.value());
    EXPECT_EQ(s.Value->toCurrency(), Euro(11000));
    EXPECT_EQ(s.ToolTipText.value(), u("Summe Vorauszahlung Vorjahr (2023) als Basis für das Folgejahr"));
    EXPECT_EQ(s.Tag.value(), u("\2Summe Vorauszahlung Vorjahr (2023)"));
    EXPECT_TRUE(fake.Anfragen.empty());

    // A deviating fiscal year reads the sum of the list's own year; a decimal point is read too.
    Geschäftsjahr(7);
    const Listenergebnis abweichend = Liste710(2, 1, 12);
    EXPECT_EQ(abweichend.Spalten[3].FooterText, u("2.200,50"));
    EXPECT_EQ(abweichend.Spalten[7].FooterText, u("200,05"));

    // The control list hides the input; an empty setting leaves both amounts blank.
    Geschäftsjahr(1);
    EXPECT_FALSE(Liste710(0, 1, 3).Steuerelemente.at(u("Sonderzahlung")).Visible.value());
    ASSERT_TRUE(EinstellungSchreiben(u("UStSummeVorauszahlung2023"), QString()));
    const Listenergebnis leer = Liste710(2, 1, 12);
    EXPECT_EQ(leer.Spalten[3].FooterText, QString());
    EXPECT_EQ(leer.Spalten[7].FooterText, QString());
    EXPECT_TRUE(leer.Steuerelemente.at(u("Sonderzahlung")).Value->isNull());
}

TEST_F(UStVAListe, YearlyValuesPerCalendarMonthWithMonthlyPayableAmount)
{
    ASSERT_NO_FATAL_FAILURE(FeldtexteSchreiben(share, u(Standardtexte)));
    const Listenergebnis e = Liste711();
    const ArrayObjekt& a = e.Auswertungsdaten;
    ASSERT_EQ(e.Spalten.size(), 16u);
    EXPECT_EQ(e.Spalten[4].Caption, u("Saldo Jan"));
    EXPECT_EQ(e.Spalten[6].Caption, u("Saldo Mär"));
    EXPECT_EQ(e.Spalten[15].Caption, u("Saldo Dez"));
    EXPECT_EQ(e.Spalten[6].NumberFormat, OffenerMandant().Zahlenformate[6]);
    EXPECT_EQ(Format(a.Value(2, 4), e.Spalten[4].NumberFormat), u("190,00 H"));
    EXPECT_EQ(Format(a.Value(1, 5), e.Spalten[5].NumberFormat), u("95,00 S"));
    EXPECT_EQ(Zeilen(a), (QStringList{u("66|Vorsteuerbeträge|1576|Vorsteuer 19 %|0|95|0|0|0|0|19|0|0|0|0|0"),
                                      u("81|Steuerpflichtige Umsätze 19 %|1776|Umsatzsteuer 19 %|-190|0|0|0|0|0|0|0|0|0|0|-38"),
                                      u("81|Steuerpflichtige Umsätze 19 %|8400|Erlöse 19 %|-1000|0|-200|0|0|0|0|0|0|0|0|-200"),
                                      u("86||8300|Erlöse 7 %|0|0|-300|0|0|0|0|0|0|0|0|0")}));
    // Each month's payable amount from its own values: January 190 + 1 000, February -95, ...
    EXPECT_EQ(e.Spalten[1].FooterText, u("Zahllast (Kennziffer 83)"));
    QStringList fuß;
    for (int c = 4; c <= 15; ++c)
        fuß << e.Spalten[size_t(c)].FooterText.trimmed();
    EXPECT_EQ(fuß, (QStringList{u("1.190,00"), u("-95,00"), u("200,00"), u(""), u(""), u(""), u("-19,00"), u(""), u(""), u(""), u(""),
                               u("238,00")}));
    ASSERT_EQ(fake.Anfragen.size(), 12u);
    EXPECT_EQ(fake.Anfragen[1].VonMonat, 2);
    EXPECT_EQ(fake.Anfragen[1].Jahr, 2024);
    EXPECT_TRUE(fake.Anfragen[1].EuroBeträge);
    EXPECT_EQ(e.GridCaption, u("Umsatzsteuer-Jahresübersicht Kalenderjahr 2024"));

    // "Ohne Nullkonten" removes an account whose twelve months are all zero.
    db().Execute(QStringLiteral("UPDATE Konten SET KennzifferUSt = 99 WHERE KontoNr = '9000'"), dao::dbFailOnError);
    EXPECT_EQ(Liste711().Auswertungsdaten.Count(1), 5);
    ListeOptionen ohneNull;
    ohneNull.Check1[0] = 1;
    EXPECT_EQ(Spalte(Liste711(ohneNull).Auswertungsdaten, 2), (QStringList{u("1576"), u("1776"), u("8400"), u("8300")}));
}

class UStVAJuli : public UStVAListe {
protected:
    UStVAJuli() { geschäftsjahrMonat = 7; }
};

TEST_F(UStVAJuli, YearlyValuesTakeTheMonthsBeforeTheFiscalYearFromThePriorOne)
{
    // The books are the same bookings by date: the calendar months of 2024 show what the calendar
    // client shows, half of them from fiscal year 2023.
    const Listenergebnis e = Liste711();
    const ArrayObjekt& a = e.Auswertungsdaten;
    EXPECT_EQ(Zeilen(a)[2], u("81|<Achtung! Text fehlt, bei Bebuchung bitte prüfen>|8400|Erlöse 19 %|-1000|0|-200|0|0|0|0|0|0|0|0|-200"));
    ASSERT_EQ(fake.Anfragen.size(), 12u);
    // February is fiscal month 8 of 2023, July fiscal month 1 of 2024.
    EXPECT_EQ(fake.Anfragen[1].Jahr, 2023);
    EXPECT_EQ(fake.Anfragen[1].VonMonat, 8);
    EXPECT_EQ(fake.Anfragen[6].Jahr, 2024);
    EXPECT_EQ(fake.Anfragen[6].VonMonat, 1);
    EXPECT_EQ(e.Spalten[4].FooterText, u("1.190,00"));
}
