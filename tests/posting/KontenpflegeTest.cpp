// The check of an account's monthly values against the journal, and account renumbering.
#include "BuchenTestHilfe.h"
#include "Testtrigger.h"
#include "core/Einstellungen.h"
#include "posting/Kontenpflege.h"

// Tests two maintenance functions for accounts. KontenwertePrüfen compares the stored monthly
// values of an account with the sums of its bookings and returns one line of text per difference.
// KontoNummerÄndern gives an account a new number wherever the old one is stored, or changes
// nothing and reports failure. For the second, Verweise fills the referring tables with account
// 1776, and the list Spalten lets the tests check each place after a success or an undone attempt.
// Both functions return their outcome through a reference argument, which the tests preset to the
// opposite value where that matters.
class KontenpflegeTest : public BuchungsUmgebung {
protected:
    Variant Erster(const QString& sql, const std::vector<Variant>& werte = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, 0, werte);
        // A result without rows gives an empty Variant instead of an error, so a missing row later
        // reads as zero or as empty text.
        Variant v = rs->Eof() ? Variant() : rs->Value(0);
        rs->Close();
        return v;
    }
    // Table and column are spliced into the statement, the value is bound, so numbers with quotes
    // can be searched for as they are.
    long Anzahl(const QString& tabelle, const QString& spalte, const QString& wert)
    {
        return Erster(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabelle, spalte), {Variant(wert)}).toLong();
    }
    void Ausführen(const QString& sql) { db().Execute(sql, dao::dbFailOnError); }

    // Every table that refers to account 1776.
    void Verweise()
    {
        Ausführen(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES ('1776', 'USt 19 %')"));
        Ausführen(QStringLiteral("INSERT INTO Konten (KontoNr, AutomatikUST, AutomatikPrivat, KonsolidierungsKontoNr)"
                                 " VALUES ('8400', '1776', '1776', '1776')"));
        // Two years of the old number: 2024 meets the empty row made for 1777 below, 2023 has no
        // counterpart.
        Ausführen(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Monat03Haben) VALUES ('1776', 2024, 19)"));
        Ausführen(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Monat01Haben) VALUES ('1776', 2023, 5)"));
        // An empty row made for the new number already (as the completion of account values does).
        Ausführen(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES ('1777', 2024)"));
        Ausführen(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, AusgangsKonto, GegenKonto, USTKonto) VALUES (1, '1776', '1776', '1776')"));
        // The same account in all three roles of one booking, so a renumbering that left out one
        // of the columns would be noticed.
        Schreiben({1, Date::fromYmd(2024, 3, 15), false, "1776", "1776", "1776", Euro(119), Euro(100), Euro(19)});
        Ausführen(QStringLiteral("INSERT INTO Anlagen (Nr, AusgangsKonto, GegenKonto) VALUES (1, '1776', '1776')"));
        Zeile(1, 1, "1776", Euro(1), Currency());
        Ausführen(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr) VALUES (1, 1, '1776')"));
        Ausführen(QStringLiteral("INSERT INTO KostenstellenKontenBudget (Kostenstelle, KontoNr) VALUES (1, '1776')"));
        Ausführen(QStringLiteral("INSERT INTO GWG (KontoNr) VALUES ('1776')"));
        Ausführen(QStringLiteral("INSERT INTO KategorienDefinition (Text) VALUES ('K')"));
        // The category number is assigned by the database, so it is looked up as the highest one
        // instead of being written as a constant.
        Ausführen(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr)"
                                 " SELECT MAX(LfdNr), '1776' FROM KategorienDefinition"));
        // The history is deliberately not part of the list below: it has to keep the number that
        // was valid when the entry was made.
        Ausführen(QStringLiteral("INSERT INTO JournalHistorie (LfdNrHistorie, LfdNr, Ausgangskonto) VALUES (1, 1, '1776')"));
        // An account number can also be stored as a setting, outside the account columns, and has
        // to follow the change there too.
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("KontoNrRundungsdifferenz"), QStringLiteral("1776")));
    }

    // (table, column) pairs that hold the account.
    const std::vector<std::pair<QString, QString>> Spalten{
        {"Konten", "KontoNr"},           {"Konten", "AutomatikUST"},         {"Konten", "AutomatikPrivat"},
        {"Konten", "KonsolidierungsKontoNr"}, {"Kontenwerte", "KontoNr"}, {"Buchungsvorlagen", "AusgangsKonto"},
        {"Buchungsvorlagen", "GegenKonto"}, {"Buchungsvorlagen", "USTKonto"}, {"Journal", "AusgangsKonto"},
        {"Journal", "GegenKonto"},       {"Journal", "USTKonto"},            {"Anlagen", "AusgangsKonto"},
        {"Anlagen", "GegenKonto"},       {"Splittbuchungen", "KontoNr"},     {"Splittvorlagen", "KontoNr"},
        {"KostenstellenKontenBudget", "KontoNr"}, {"GWG", "KontoNr"},        {"KategorienKontoNr", "KontoNr"}};

    // The newest entry, found by the highest LfdNr, with action and note joined by a bar so that
    // one comparison covers both.
    QString LetztesProtokoll()
    {
        return Erster(QStringLiteral("SELECT Aktion & '|' & Hinweis FROM Aktionsprotokoll ORDER BY LfdNr DESC")).toString();
    }
};

TEST_F(KontenpflegeTest, CheckReportsEveryMonthThatDiffersFromTheJournal)
{
    // Preset with text, so that an empty result shows that the check clears the argument itself.
    QString ergebnis = QStringLiteral("x");
    Statustext(QStringLiteral("vorher"));
    {
        Testskript keineMeldung;
        KontenwertePrüfen(QStringLiteral("1200"), 2024, false, ergebnis);
    }
    EXPECT_TRUE(ergebnis.isEmpty()) << "no row and no booking: no difference";
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("vorher")) << "without display the status text stays";
    EXPECT_FALSE(SanduhrAktiv());

    // Schreiben only stores the booking and does not touch the monthly values, so after these two
    // calls the journal is ahead of the account.
    Schreiben({1, Date::fromYmd(2024, 3, 15), false, "1200", "8400", "1776", Euro(1234.5), Euro(1000), Euro(234.5)});
    Schreiben({2, Date::fromYmd(2024, 3, 20), true, "1200", "4400", nullptr, Euro(10), Euro(10), Currency()});
    KontenwertePrüfen(QStringLiteral("1200"), 2024, false, ergebnis);
    // Amounts are in German notation, debit comes before credit, and each difference ends with a
    // line break. The expense of 10 shows up as credit because 1200 is its outgoing account.
    EXPECT_EQ(ergebnis, QStringLiteral("Fehler beim Sollwert im 3.Geschäftsmonat!   Kontowert:0,00  Journalwert: 1.234,50\r\n"
                                       "Fehler beim Habenwert im 3.Geschäftsmonat!   Kontowert:0,00  Journalwert: 10,00\r\n"));

    // Posting the two bookings brings the monthly values up to date, after which the same check
    // finds nothing.
    ASSERT_TRUE(NeuVerbuchen(1));
    ASSERT_TRUE(NeuVerbuchen(2));
    {
        Testskript s({vbOK});
        // With display switched on a message appears even when there is no difference, while the
        // returned text stays empty.
        KontenwertePrüfen(QStringLiteral("1200"), 2024, true, ergebnis);
        EXPECT_TRUE(ergebnis.isEmpty());
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text,
                  QStringLiteral("Prüfung für Konto-Nr: 1200  für das Jahr: 2024\r\n\r\nEs wurden keine Fehler festgestellt!\r\n"
                                 "Die Konten-Monatswerte stimmen mit den Monatswerten der Buchungen überein!"));
    }
    EXPECT_FALSE(SanduhrAktiv());

    // Spoils a month without bookings: the check has to look at months that only the account side
    // fills. March of 8400 was posted correctly and must not be reported.
    Ausführen(QStringLiteral("UPDATE Kontenwerte SET Monat05Soll = 3 WHERE KontoNr = '8400'"));
    Testskript s({vbOK});
    KontenwertePrüfen(QStringLiteral("8400"), 2024, true, ergebnis);
    EXPECT_EQ(ergebnis, QStringLiteral("Fehler beim Sollwert im 5.Geschäftsmonat!   Kontowert:3,00  Journalwert: 0,00\r\n"));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    // The message wraps the returned text between the heading and the advice, so both have to
    // agree word for word.
    EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Prüfung für Konto-Nr: 8400  für das Jahr: 2024\r\n\r\n") + ergebnis +
                                       QStringLiteral("\r\n\r\nEine Buchungs-Reorganisation wird dringend empfohlen!"));
}

TEST_F(KontenpflegeTest, CheckCountsFiscalMonthsOfADeviatingYear)
{
    // The fiscal year 2024 now runs from April 2024 to March 2025.
    Geschäftsjahr(4);
    Schreiben({1, Date::fromYmd(2025, 3, 15), false, "1200", "8400", nullptr, Euro(5), Euro(5), Currency()});
    // Also a March, but of the fiscal year before. If it were counted, the journal value would
    // read 12,00 instead of 5,00.
    Schreiben({2, Date::fromYmd(2024, 3, 15), false, "1200", "8400", nullptr, Euro(7), Euro(7), Currency()});
    QString ergebnis;
    KontenwertePrüfen(QStringLiteral("1200"), 2024, false, ergebnis);
    // March is the twelfth month counted from April, so the text names 12 and not the calendar
    // month 3.
    EXPECT_EQ(ergebnis, QStringLiteral("Fehler beim Sollwert im 12.Geschäftsmonat!   Kontowert:0,00  Journalwert: 5,00\r\n"));
}

TEST_F(KontenpflegeTest, RenumberingCarriesTheNumberIntoEveryReferringTable)
{
    Verweise();
    // The expected outcome is already in the variable here; the failure tests below start from
    // true as well and expect it to turn false.
    bool erfolg = true;
    {
        Testskript keineMeldung;
        // The new number comes first, the old one second.
        KontoNummerÄndern(QStringLiteral("1777"), QStringLiteral("1776"), erfolg);
    }
    EXPECT_TRUE(erfolg);
    for (const auto& [tabelle, spalte] : Spalten) {
        EXPECT_EQ(Anzahl(tabelle, spalte, QStringLiteral("1776")), 0) << tabelle.toStdString() << "." << spalte.toStdString();
        // At least one, not exactly one: Kontenwerte holds a row for each of two years.
        EXPECT_GE(Anzahl(tabelle, spalte, QStringLiteral("1777")), 1) << tabelle.toStdString() << "." << spalte.toStdString();
    }
    // The empty row of 1777 for 2024 had to make room for the row with the values; otherwise there
    // would be two rows for one account and year.
    EXPECT_EQ(Erster(QStringLiteral("SELECT Monat03Haben FROM Kontenwerte WHERE KontoNr = '1777' AND Buchungsjahr = 2024")).toCurrency(),
              Euro(19));
    // Three rows before (two of 1776, one empty of 1777) become two: 2024 and 2023.
    EXPECT_EQ(Anzahl(QStringLiteral("Kontenwerte"), QStringLiteral("KontoNr"), QStringLiteral("1777")), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("JournalHistorie"), QStringLiteral("Ausgangskonto"), QStringLiteral("1776")), 1)
        << "history keeps the old number";
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoNrRundungsdifferenz")), QStringLiteral("1777"));
    EXPECT_EQ(LetztesProtokoll(),
              QStringLiteral("Änderung Konto-Nummer|Sach-Konto-Nr alt: 1776 Konto-Nr neu: 1777 Ohne Fehler geändert."));
    // The progress text shown during the work is cleared at the end.
    EXPECT_EQ(LetzterStatustext(), QString());

    // An account that occurs nowhere: nothing changes, success all the same.
    bool nichts = true;
    // Finding nothing to change is no error, and the attempt is logged as a success too.
    KontoNummerÄndern(QStringLiteral("0815"), QStringLiteral("0814"), nichts);
    EXPECT_TRUE(nichts);
    EXPECT_EQ(LetztesProtokoll(),
              QStringLiteral("Änderung Konto-Nummer|Sach-Konto-Nr alt: 0814 Konto-Nr neu: 0815 Ohne Fehler geändert."));
}

TEST_F(KontenpflegeTest, FailureInTheJournalUndoesEveryChange)
{
    Verweise();
    testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Ändern);
    // If the lock did not take hold, the renumbering would succeed and nothing would be undone.
    ASSERT_TRUE(sperre.aktiv());
    bool erfolg = true;
    {
        Testskript s({vbOK});
        KontoNummerÄndern(QStringLiteral("1777"), QStringLiteral("1776"), erfolg);
        // Fatal, because the text of the first message is read next.
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(
            QStringLiteral("Beim Ändern der mit der Konto-Nr verbundenen Daten sind Fehler aufgetreten!\r\rNr: ")));
    }
    EXPECT_FALSE(erfolg);
    for (const auto& [tabelle, spalte] : Spalten)
        EXPECT_GE(Anzahl(tabelle, spalte, QStringLiteral("1776")), 1) << tabelle.toStdString() << "." << spalte.toStdString();
    // The empty row of the new number is back as well, so its removal is part of what gets undone.
    EXPECT_EQ(Anzahl(QStringLiteral("Kontenwerte"), QStringLiteral("KontoNr"), QStringLiteral("1777")), 1);
    // The setting is covered by the same rule: it must not point to 1777 while the tables still
    // hold 1776.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("KontoNrRundungsdifferenz")), QStringLiteral("1776"));
    // The log entry outlives the undoing, as it is the record that the attempt failed. The error
    // text after "Nr: " is left open.
    EXPECT_TRUE(LetztesProtokoll().startsWith(
        QStringLiteral("Änderung Konto-Nummer|Sach-Konto-Nr alt: 1776 Konto-Nr neu: 1777 Fehler beim Ändern! Nr: ")));
    EXPECT_FALSE(SanduhrAktiv());
}

TEST_F(KontenpflegeTest, NewNumberThatIsEmptyOrTooLongChangesNothing)
{
    Verweise();
    // Empty, blanks only, and eleven characters, which is more than an account number may have.
    for (const char* neu : {"", "   ", "12345678901"}) {
        bool erfolg = true;
        // A new script for each number, so that the count of one message applies to that call
        // alone.
        Testskript s({vbOK});
        KontoNummerÄndern(QString::fromUtf8(neu), QStringLiteral("1776"), erfolg);
        EXPECT_FALSE(erfolg) << "'" << neu << "'";
        EXPECT_EQ(s.gezeigt().size(), 1u);
        for (const auto& [tabelle, spalte] : Spalten)
            EXPECT_GE(Anzahl(tabelle, spalte, QStringLiteral("1776")), 1) << tabelle.toStdString();
    }
}

TEST_F(KontenpflegeTest, ValuesOfTheNewNumberAreNeverOverwritten)
{
    Verweise();
    // One amount is enough to make the row of 1777 a row with values, which may no longer be
    // dropped in favour of the row of 1776.
    Ausführen(QStringLiteral("UPDATE Kontenwerte SET Monat02Soll = 1 WHERE KontoNr = '1777'"));
    bool erfolg = true;
    Testskript s({vbOK});
    KontoNummerÄndern(QStringLiteral("1777"), QStringLiteral("1776"), erfolg);
    EXPECT_FALSE(erfolg) << "two rows of one year with values cannot become one";
    EXPECT_EQ(Erster(QStringLiteral("SELECT Monat02Soll FROM Kontenwerte WHERE KontoNr = '1777'")).toCurrency(), Euro(1));
    // Both years stay with the old number: 2023 could have been moved without conflict, but the
    // change is made completely or not at all.
    EXPECT_EQ(Anzahl(QStringLiteral("Kontenwerte"), QStringLiteral("KontoNr"), QStringLiteral("1776")), 2);
}

TEST_F(KontenpflegeTest, NumbersWithQuotesOrAnotherLetterCaseKeepEveryRow)
{
    // Letter case alone: the rows of the account are its own, none is removed as a stray row.
    Ausführen(QStringLiteral("INSERT INTO Konten (KontoNr) VALUES ('a100')"));
    Ausführen(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Monat01Soll) VALUES ('a100', 2024, 5)"));
    // This row has no amount, only the mark for a manual opening value. It must not be taken for
    // an empty row and removed.
    Ausführen(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, ManuellerABWert) VALUES ('a100', 2023, True)"));
    bool erfolg = true;
    {
        Testskript keineMeldung;
        KontoNummerÄndern(QStringLiteral("A100"), QStringLiteral("a100"), erfolg);
    }
    EXPECT_TRUE(erfolg);
    EXPECT_EQ(Erster(QStringLiteral("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = 'A100'")).toLong(), 2);
    EXPECT_TRUE(Erster(QStringLiteral("SELECT ManuellerABWert FROM Kontenwerte WHERE KontoNr = 'A100' AND Buchungsjahr = 2023")).toBool());
    // Reads the stored text back, because a comparison that ignores letter case would also find
    // the old "a100".
    EXPECT_EQ(Erster(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr = 'A100'")).toString(), QStringLiteral("A100"));

    // A quote is part of the number, never of the statement.
    {
        Testskript keineMeldung;
        // Continues with the account just renamed, so the two value rows have to survive a second
        // change.
        KontoNummerÄndern(QStringLiteral("10'0"), QStringLiteral("A100"), erfolg);
    }
    EXPECT_TRUE(erfolg);
    EXPECT_EQ(Anzahl(QStringLiteral("Konten"), QStringLiteral("KontoNr"), QStringLiteral("10'0")), 1);
    // Both years arrive under the new number, which shows that the quote was carried through each
    // statement unchanged.
    EXPECT_EQ(Anzahl(QStringLiteral("Kontenwerte"), QStringLiteral("KontoNr"), QStringLiteral("10'0")), 2);
}

TEST_F(KontenpflegeTest, EmptyOldNumberChangesNoEmptyReference)
{
    // Bookings and templates without a VAT account may hold the empty text there.
    Schreiben({1, Date::fromYmd(2024, 3, 15), false, "1200", "8400", "", Euro(100), Euro(100), Currency()});
    Ausführen(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, AusgangsKonto, GegenKonto, USTKonto) VALUES (1, '1200', '8400', '')"));
    // An empty old number would match each booking and template without a VAT account and give
    // them all 1800, so it is refused before anything is written, blanks included.
    for (const char* alt : {"", "  "}) {
        bool erfolg = true;
        Testskript s({vbOK});
        KontoNummerÄndern(QStringLiteral("1800"), QString::fromUtf8(alt), erfolg);
        EXPECT_FALSE(erfolg) << "'" << alt << "'";
        // The refusal is shown to the user once, not passed over in silence.
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }
    // The empty references have to stay as they were; the last check makes sure that 1800 was not
    // entered in the journal.
    EXPECT_EQ(Anzahl(QStringLiteral("Journal"), QStringLiteral("UStKonto"), QString()), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("Buchungsvorlagen"), QStringLiteral("USTKonto"), QString()), 1);
    EXPECT_EQ(Anzahl(QStringLiteral("Journal"), QStringLiteral("UStKonto"), QStringLiteral("1800")), 0);
}
