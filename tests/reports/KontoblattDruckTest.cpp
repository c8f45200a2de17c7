// Account sheets in the print job: one account per row, its journal as the list, carried-forward
// sums, page numbers within the account and sums reset per account.
#include "ReportTestHilfe.h"

namespace {
// Takes the literal as UTF-8, so names with umlauts such as Blätter's data or column titles reach
// Qt unchanged.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}
}  // namespace

// The tests share one small ledger and read what the print did from the calls recorded in `fake`.
// With the data of SetUp, account 1000 shows bookings 1, 2 and 4, account 1200 shows booking 3
// twice, and 8400 is the other side of 1, 2 and 4. A changed booking shifts the expected sequences
// and sums below.
class KontoblattUmgebung : public ReportUmgebung {
protected:
    void SetUp() override
    {
        ReportUmgebung::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts would run on a half-built environment.
        if (HasFatalFailure())
            return;
        for (const char* k : {"1000", "1200", "4400", "8400"})
            db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, 'B')"), dao::dbFailOnError,
                         {Variant(u(k)), Variant(u("Konto ") + u(k))});
        // Two plain bookings 1000/8400 and a split booking over 1000, 1200 and 4400.
        Buchung(1, "1000", "8400", 100);
        // The number is also the day in March 2025, so all four bookings fall within the journal
        // filter and the period set below.
        Buchung(2, "1000", "8400", 50);
        Buchung(3, "1000", nullptr, 30, true);
        Buchung(4, "1000", "8400", 25);
        // The lines of booking 3 balance: debit 10 + 20 on account 1200 against credit 30 on 4400.
        Zeile(3, 1, "1200", 10, 0);
        Zeile(3, 2, "4400", 0, 30);
        Zeile(3, 3, "1200", 20, 0);
        Druckparameter& dp = DruckParameter();
        dp.Kontenauswahl = true;
        // The dates between the # signs are written month first, as 12-31 shows.
        dp.Journalfilter = u("Belegdatum >= #01-01-2025# AND Belegdatum <= #12-31-2025#");
        dp.JournalSortierung = u("Journal.LfdNr");
        dp.KontoblattVon = Date::fromYmd(2025, 1, 1);
        dp.KontoblattBis = Date::fromYmd(2025, 12, 31);
        dp.Ausgabeziel = Ausgabeziel::Vorschau;
    }

    // `nr` doubles as the day of the month and must stay within 1 to 31. `betrag` is in whole
    // units, while the raw currency value counts ten-thousandths: 100 becomes 1000000. A null
    // `gegen` is stored as a database null, as the split booking needs.
    void Buchung(int nr, const char* aus, const char* gegen, int betrag, bool splitt = false)
    {
        db().Execute(u("INSERT INTO Journal (LfdNr, Belegdatum, EA, Ausgangskonto, Gegenkonto, Brutto, Netto, UStBetrag,"
                       " Splittbuchung, Korrekturbuchung, Buchungstext) VALUES (?, ?, False, ?, ?, ?, ?, 0, ?, False, ?)"),
                     dao::dbFailOnError,
                     {Variant(int32_t(nr)), Variant(Date::fromYmd(2025, 3, nr)), Variant(u(aus)),
                      gegen ? Variant(u(gegen)) : Variant::null(), Variant(Currency::fromRaw(betrag * 10000)),
                      Variant(Currency::fromRaw(betrag * 10000)), Variant(splitt), Variant(QStringLiteral("Buchung %1").arg(nr))});
    }
    void Zeile(int nr, int zeile, const char* konto, int soll, int haben)
    {
        db().Execute(u("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, Haben, Buchungstext) VALUES (?, ?, ?, ?, ?, ?)"),
                     dao::dbFailOnError,
                     {Variant(int32_t(nr)), Variant(int16_t(zeile)), Variant(u(konto)), Variant(Currency::fromRaw(soll * 10000)),
                      Variant(Currency::fromRaw(haben * 10000)), Variant(QStringLiteral("Zeile %1").arg(zeile))});
    }

    // The condition goes into the SQL as it stands, so the caller must double the quotes inside a
    // literal.
    dao::RecordsetPtr Konten(const QString& bedingung)
    {
        return db().OpenRecordset(u("SELECT KontoNr, Bezeichnung FROM Konten WHERE ") + bedingung + u(" ORDER BY KontoNr"),
                                  dao::RecordsetTyp::Dynaset);
    }

    // The order of account rows (K), journal lines (L) and table ends (E) handed to the engine.
    QString Blätter()
    {
        // The value is what follows the first equals sign, up to the next blank: "KontoNr=1000
        // [...]" gives K1000. Definitions with the value KontoNr or 12345 are left out, so they
        // don't show up as rows or lines.
        QStringList aus;
        for (const QString& z : fake->Aufrufe) {
            const QString wert = z.section(QLatin1Char('='), 1).section(QLatin1Char(' '), 0, 0);
            if (z.startsWith(u("DefineVariableExt KontoNr=")) && wert != u("KontoNr"))
                aus << u("K") + wert;
            else if (z.startsWith(u("DefineFieldExt Journal.LfdNr=")) && wert != u("12345"))
                aus << u("L") + wert;
            else if (z == u("PrintFieldsEnd"))
                aus << u("E");
        }
        return aus.join(QLatin1Char(' '));
    }
};

TEST_F(KontoblattUmgebung, ThreeAccountsOneWithoutBookings)
{
    fake->AlleNamenBenutzt = false;
    fake->BenutzteNamen = {u("KontoNr"), u("Journal.LfdNr")};
    dao::RecordsetPtr rs = Konten(u("KontoNr IN ('1000', '8000', '1200', '1500')"));
    db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1500', 'Leer', 'B')"));
    // Opened after the insert so that account 1500 is among the rows.
    rs = Konten(u("KontoNr IN ('1000', '1200', '1500')"));
    Drucken(rs.get());
    EXPECT_EQ(fake->Anzahl(u("Print")), 3) << "one header page per account";
    // The first journal line of an account is defined before the account row, hence L1 ahead of
    // K1000. Account 1500 has no line and still ends its table; the last E is the closing end of
    // the whole print.
    EXPECT_EQ(fake->Anzahl(u("PrintResetObjectStates")), 3);
    // Split booking 3 appears under its lines' account 1200 (twice), not under 1000.
    EXPECT_EQ(Blätter(), u("L1 K1000 L2 L4 E L3 K1200 L3 E K1500 E E"));

    // Anzahl and Blätter read the whole record, so the calls of the first print must go first.
    fake->Aufrufe.clear();
    DruckParameter().Kontenauswahl = true;
    DruckParameter().NurBebuchte = true;
    rs = Konten(u("KontoNr IN ('1000', '1200', '1500')"));
    Drucken(rs.get());
    EXPECT_EQ(fake->Anzahl(u("Print")), 2) << "the account without bookings is skipped";
    EXPECT_EQ(Blätter(), u("L1 K1000 L2 L4 E L3 K1200 L3 E E"));
}

TEST_F(KontoblattUmgebung, PageNumbersWithinTheAccountAndSumsResetPerAccount)
{
    // Account 8400 is credited by bookings 1, 2 and 4: 100 + 50 + 25 = 175. Booking 3 names no
    // contra account and adds nothing.
    dao::RecordsetPtr rs = Konten(u("KontoNr IN ('1000', '8400')"));
    // Account 1000: the second and third journal lines each need a new page.
    fake->FelderErgebnisse = {0, Ergebnis::NeueSeite, 0, Ergebnis::NeueSeite, 0};
    Drucken(rs.get());
    const QStringList seiten = fake->Nur({u("DefineVariableExt Kontoblatt.Seite="), u("DefineSumVariable")});
    // The sums are set to zero only ahead of page 1 of an account, so they run on across its later
    // pages.
    EXPECT_EQ(seiten, (QStringList{u("DefineSumVariable @Summe01=0"), u("DefineSumVariable @Summe02=0"),
                                   u("DefineVariableExt Kontoblatt.Seite= 1 [8000000]"),
                                   u("DefineVariableExt Kontoblatt.Seite= 2 [8000000]"),
                                   u("DefineVariableExt Kontoblatt.Seite= 3 [8000000]"),
                                   u("DefineSumVariable @Summe01=0"), u("DefineSumVariable @Summe02=0"),
                                   u("DefineVariableExt Kontoblatt.Seite= 1 [8000000]")}));
    // Carried-forward sums of account 8400 (credit 150 in the period).
    EXPECT_TRUE(fake->Aufrufe.contains(u("DefineVariableExt Kontoblatt.JVZNeuHaben=175 [8000000]")));
    EXPECT_TRUE(fake->Aufrufe.contains(u("DefineVariableExt Kontoblatt.AusgabeEnde=T [2000000]")));
}

TEST_F(KontoblattUmgebung, AccountWithQuoteInItsNumberIsJustText)
{
    // The doubled quote is SQL's way to write one, so the stored number is 1'0.
    db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1''0', 'Quote', 'B')"));
    dao::RecordsetPtr rs = Konten(u("KontoNr = '1''0'"));
    Testskript s;
    Drucken(rs.get());
    EXPECT_EQ(fake->Anzahl(u("Print")), 1);
    EXPECT_EQ(fake->Anzahl(u("PrintFieldsEnd")), 2) << "an empty table, then the closing end";
}
