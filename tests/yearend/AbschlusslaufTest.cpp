// The closing assistant's carry-forward table (its AB-neu rule over both account choices, the edit
// rules, the write) and its run (confirmation and summary texts, the log rows, the month locks,
// the locking step, a refused write, the stored choices).
#include "Jahresabschlussumgebung.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "posting/Buchen.h"
#include <QFile>

#include "testutil.h"
#include "yearend/Abschlusslauf.h"
#include "yearend/Jahresarchiv.h"
#include "yearend/Saldentabelle.h"

namespace {

// The window tests have a helper of the same name; the anonymous namespaces keep the two apart if
// both files are linked into one program.
Variant B(double x)
{
    return Variant(Currency::fromDouble(x));
}

// Fixture for the closing run without its window. Kontenplan builds accounts and bookings, Zeilen
// turns the filled table into comparable text, and Dienste replaces the confirmation and the
// archive with recorders, so that a test fills a table, perhaps edits it, passes it to
// AbschlussDurchführen and then reads the database.
class Abschlusslauf : public Jahresabschlussumgebung {
protected:
    // A booking written and posted as the booking window posts it.
    void Buchen(int32_t nr, const char* soll, const char* haben, double betrag, Date datum = Date::fromYmd(2024, 3, 5),
                const Feldwerte& felder = {})
    {
        Testbuchung b;
        b.LfdNr = nr;
        b.Belegdatum = datum;
        b.Ausgangskonto = soll;
        b.Gegenkonto = haben;
        // Net equals gross, so the full amount moves between the two accounts and no tax share is
        // split off.
        b.Brutto = b.Netto = Euro(betrag);
        testutil::BuchungSchreiben(db(), b, felder);
        // The row is read back from the journal and posted from there. It is found by LfdNr, so a
        // test must not use a number twice.
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                                                  {Variant(nr)});
        Buchungspaar paar;
        BuchungsWerteLaden(2, paar, *rs);
        ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 0));
    }

    // Every branch of the AB-neu rule.
    void Kontenplan()
    {
        KontoAnlegen("1000", true);                 // carried with a debit balance from bookings
        KontoAnlegen("1100", true);                 // carried with a credit balance
        KontoAnlegen("1200", true);                 // no value at all, next row with 500
        WerteSchreiben("1200", 2024, {});
        WerteSchreiben("1200", 2025, {{QStringLiteral("ABSoll"), B(500)}, {QStringLiteral("Monat02Soll"), B(7)}});
        KontoAnlegen("1210", true, true);           // as 1200 but MitNullSaldo: 0
        WerteSchreiben("1210", 2024, {});
        WerteSchreiben("1210", 2025, {{QStringLiteral("ABSoll"), B(500)}});
        KontoAnlegen("1300", true);                 // manual row of the next year keeps 100
        WerteSchreiben("1300", 2025, {{QStringLiteral("ABSoll"), B(100)}, {QStringLiteral("ManuellerABWert"), Variant(true)}});
        KontoAnlegen("1400", false);                // stock account without Saldierung, next row 80
        WerteSchreiben("1400", 2024, {{QStringLiteral("Monat01Soll"), B(999)}});
        WerteSchreiben("1400", 2025, {{QStringLiteral("ABHaben"), B(80)}});
        KontoAnlegen("1500", true);                 // carried, no row of 2024: not listed, untouched
        WerteSchreiben("1500", 2025, {{QStringLiteral("ABSoll"), B(33)}});
        KontoAnlegen("8400", false, false, "E");    // revenue: not listed; zeroed
        WerteSchreiben("8400", 2025, {{QStringLiteral("ABSoll"), B(99)}, {QStringLiteral("ManuellerABWert"), Variant(true)}});
        KontoAnlegen("1600", true);                 // carried, no next row yet: one is made
        // Comes before the bookings, so every account they touch already has its row of 2024.
        KontenwerteAbgleichenAlle();
        // The five bookings give these balances: 1000 has 1234.56 + 0.01 - 0.01 = 1234.56, 1100
        // has -1234.56 - 250.00 - 0.01 + 0.01 = -1484.56, 1300 has 1234.56 and 1600 has 250.00.
        // The last one lies on 31 December and must still count; without it 1000 would be a cent
        // too high.
        Buchen(1, "1000", "8400", 1234.56);
        Buchen(2, "1300", "1100", 1234.56, Date::fromYmd(2024, 7, 1));
        Buchen(3, "1600", "1100", 250.00);
        Buchen(4, "1000", "1100", 0.01);
        Buchen(5, "1100", "1000", 0.01, Date::fromYmd(2024, 12, 31));
    }
    // Gives a bare row of 2024 to the accounts that have none yet. The NOT IN protects the rows
    // written by hand from a second one, and 1500 is left out because the missing row is the very
    // case it stands for.
    void KontenwerteAbgleichenAlle()
    {
        db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) SELECT KontoNr, 2024 FROM Konten WHERE KontoNr "
                                    "NOT IN (SELECT KontoNr FROM Kontenwerte WHERE Buchungsjahr = 2024) AND KontoNr <> '1500'"));
    }

    // The table as lines "konto|S|N|endsaldo|M|abneu".
    static QStringList Zeilen(const ArrayObjekt& t)
    {
        QStringList l;
        // An unset flag is written as "-" and not as 0. In this table the difference shows whether
        // the account has a row of the next year: 1000 has none and gets "-", 1200 has one and
        // gets 0.
        auto ja = [](const Variant& v) { return v.isNullOrEmpty() ? QStringLiteral("-") : (v.toBool() ? QStringLiteral("1") : QStringLiteral("0")); };
        // Both bounds are inclusive, hence <= in the loop.
        for (int z = t.LowerBound(1); z <= t.UpperBound(1); ++z)
            l << t.Value(z, 0).toString() + u'|' + ja(t.Value(z, 2)) + u'|' + ja(t.Value(z, 3)) + u'|'
                     + QString::number(t.Value(z, 4).toCurrency().toDouble(), 'f', 2) + u'|' + ja(t.Value(z, 5)) + u'|'
                     + QString::number(t.Value(z, 6).toCurrency().toDouble(), 'f', 2);
        return l;
    }

    // Services for a run without dialogs. The confirmation answers "ja" and keeps text and title;
    // the archive step keeps year and additional texts and returns a fixed line for the summary.
    // The lambdas hold a pointer to the fixture, so the result must not outlive the test.
    Abschlussdienste Dienste(bool ja = true)
    {
        Abschlussdienste d;
        d.Bestätigen = [this, ja](const QString& text, const QString& titel) {
            gefragt << text;
            titel_ = titel;
            return ja;
        };
        d.Archivieren = [this](int16_t jahr, const std::array<QString, 3>& texte) {
            archiviert << QString::number(jahr) + u':' + texte[0] + u'/' + texte[1] + u'/' + texte[2];
            return QStringLiteral("Archiv geschrieben");
        };
        return d;
    }

    // Filled by the recorders from Dienste, in the order of the calls: gefragt holds each
    // confirmation text, archiviert one line per archive in the form "year:text1/text2/text3".
    // titel_ holds only the last title.
    QStringList gefragt, archiviert;
    QString titel_;
};

TEST_F(Abschlusslauf, TheTableFollowsEveryBranchOfTheRuleForBothChoices)
{
    ASSERT_NO_FATAL_FAILURE(Kontenplan());
    ArrayObjekt t;
    // The new balance follows the closing balance unless the next year says otherwise: 1300 keeps
    // its manual 100 against a closing balance of 1234.56, and 1200 with a closing balance of 0
    // keeps the 500 already there. 1210 has MitNullSaldo set, so its 0 is carried and replaces the
    // 500.
    SaldentabelleFüllen(t, Kontenauswahl::NurSaldierungskonten, 2024);
    EXPECT_EQ(Zeilen(t), (QStringList{
                             "1000|1|0|1234.56|-|1234.56",
                             "1100|1|0|-1484.56|-|-1484.56",
                             "1200|1|0|0.00|0|500.00",
                             "1210|1|1|0.00|0|0.00",
                             "1300|1|0|1234.56|1|100.00",
                             "1600|1|0|250.00|-|250.00",
                         }));
    EXPECT_EQ(t.Value(0, 1).toString(), QStringLiteral("Konto 1000"));
    EXPECT_EQ(t.DefaultColumnType(4), Arraytyp::Currency);
    EXPECT_EQ(t.DefaultColumnType(5), Arraytyp::Boolean);
    // Filling the same array again replaces its rows. The only new one is 1400: without Saldierung
    // its closing balance is shown as 0.00 despite the 999 in January, and the credit of 80 from
    // the next year appears as -80.00. 1500 and 8400 stay out under this choice too.
    SaldentabelleFüllen(t, Kontenauswahl::AlleBestandskonten, 2024);
    EXPECT_EQ(Zeilen(t), (QStringList{
                             "1000|1|0|1234.56|-|1234.56",
                             "1100|1|0|-1484.56|-|-1484.56",
                             "1200|1|0|0.00|0|500.00",
                             "1210|1|1|0.00|0|0.00",
                             "1300|1|0|1234.56|1|100.00",
                             "1400|0|0|0.00|0|-80.00",
                             "1600|1|0|250.00|-|250.00",
                         }));
    // The heading names the year after the one passed in, since that is where the balance goes.
    EXPECT_EQ(SaldentabelleÜberschriften(2024).at(6), QStringLiteral("AB neu\r2025"));
    EXPECT_EQ(SaldentabelleÜberschriften(2024).at(3), QStringLiteral("Mit Null-\rSaldierung"));
}

TEST_F(Abschlusslauf, EditRulesTurnARowIntoTheNext)
{
    // Builds a table row from the five values the rules look at; account number and name are the
    // same everywhere and must come back unchanged.
    const auto zeile = [](bool s, bool n, double end, Variant m, double ab) {
        return Saldenzeile{Variant(QStringLiteral("1")), Variant(QStringLiteral("X")), Variant(s), Variant(n), B(end), m, B(ab)};
    };
    struct Fall {
        const char* name;
        int spalte;
        Saldenzeile vorher, nachher;
    };
    // In each "vorher" row the edited cell already has its new value, because the rule is applied
    // after the change. Switching Saldierung on sets MitNullSaldo and takes over the closing
    // balance of 250; switching it off clears both flags and the amount. MitNullSaldo changes the
    // amount only at a closing balance of 0: 500 becomes 0 there, but stays 500 at 10. The last
    // two cases are columns whose change has no effect on the rest of the row.
    const Fall fälle[] = {
        {"Saldierung an", 2, zeile(true, false, 250, Variant(), 0), zeile(true, true, 250, Variant(), 250)},
        {"Saldierung aus", 2, zeile(false, true, 250, Variant(true), 100), zeile(false, false, 250, Variant(false), 0)},
        {"Nullsaldo an bei Endsaldo 0", 3, zeile(true, true, 0, Variant(), 500), zeile(true, true, 0, Variant(), 0)},
        {"Nullsaldo an bei Endsaldo", 3, zeile(true, true, 10, Variant(), 500), zeile(true, true, 10, Variant(), 500)},
        {"Nullsaldo aus", 3, zeile(true, false, 0, Variant(), 500), zeile(true, false, 0, Variant(), 500)},
        {"AB neu getippt", 6, zeile(false, false, 0, Variant(), 42), zeile(true, true, 0, Variant(true), 42)},
        {"AB manuell", 5, zeile(true, false, 0, Variant(false), 3), zeile(true, false, 0, Variant(false), 3)},
        {"Endsaldo", 4, zeile(true, false, 9, Variant(), 3), zeile(true, false, 9, Variant(), 3)},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        const Saldenzeile r = SaldenzeileBearbeitet(f.spalte, f.vorher);
        // Compared as text, with "leer" for an unset value, so that an unset manual mark is not
        // taken for false.
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(r[i].isNullOrEmpty() ? QStringLiteral("leer") : r[i].toString(),
                      f.nachher[i].isNullOrEmpty() ? QStringLiteral("leer") : f.nachher[i].toString())
                << "column " << i;
    }
}

TEST_F(Abschlusslauf, ARunCarriesTheTableAndRaisesTheYear)
{
    ASSERT_NO_FATAL_FAILURE(Kontenplan());
    ArrayObjekt t;
    SaldentabelleFüllen(t, Kontenauswahl::AlleBestandskonten, 2024);
    // The user types an AB neu for 1600 and switches 1000 off.
    for (int z = 0; z <= t.UpperBound(1); ++z) {
        // The row is copied out, changed and written back as a whole, since a rule can alter other
        // cells than the edited one.
        Saldenzeile r;
        for (int s = 0; s < 7; ++s)
            r[size_t(s)] = t.Value(z, s);
        if (r[0].toString() == QLatin1String("1600")) {
            // First the cell, then the rule for its column. For 1600 this also sets MitNullSaldo
            // and the manual mark, which are looked for in the database further down.
            r[6] = B(-12.5);
            r = SaldenzeileBearbeitet(6, r);
        } else if (r[0].toString() == QLatin1String("1000")) {
            // Switching 1000 off makes its new balance 0, although it closes with 1234.56.
            r[2] = Variant(false);
            r = SaldenzeileBearbeitet(2, r);
        }
        for (int s = 0; s < 7; ++s)
            t.SetValue(z, s, r[size_t(s)]);
    }
    Abschlussoptionen o;
    o.Stapel = o.GDPdU = o.Monatssperre = false;
    // Only the summary is a message box here; the confirmation is answered by Dienste.
    Testskript s({vbOK});
    const Abschlusslaufergebnis e = AbschlussDurchführen(o, t, Dienste());
    EXPECT_TRUE(e.Erhöht);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungsjahr FROM Mandant")).toLong(), 2025);
    struct Soll {
        const char* konto;
        const char* ab;
    };
    // Accounts outside the table are covered as well: 1500 keeps its 33, with "-" for a credit
    // field that was never set, while revenue account 8400 is set to zero in spite of its manual
    // mark. The -12.5 typed for 1600 arrives as a credit of 12.50.
    for (const Soll& x : {Soll{"1000", "0.00/0.00"}, Soll{"1100", "0.00/1484.56"}, Soll{"1200", "500.00/0.00"}, Soll{"1210", "0.00/0.00"},
                          Soll{"1300", "100.00/0.00"}, Soll{"1400", "0.00/80.00"}, Soll{"1500", "33.00/-"}, Soll{"1600", "0.00/12.50"},
                          Soll{"8400", "0.00/0.00"}}) {
        SCOPED_TRACE(x.konto);
        EXPECT_EQ(Anfangsbestand(x.konto, 2025), QString::fromUtf8(x.ab));
    }
    // Months and budgets of an existing row stay; the flags went back into Konten.
    EXPECT_EQ(dao::BetragOderNull(Wert(QStringLiteral("SELECT Monat02Soll FROM Kontenwerte WHERE KontoNr = '1200' AND Buchungsjahr = 2025"))).toDouble(), 7.0);
    EXPECT_FALSE(Wert(QStringLiteral("SELECT Saldierung FROM Konten WHERE KontoNr = '1000'")).toBool());
    EXPECT_TRUE(Wert(QStringLiteral("SELECT MitNullSaldo FROM Konten WHERE KontoNr = '1600'")).toBool());
    EXPECT_TRUE(Wert(QStringLiteral("SELECT ManuellerABWert FROM Kontenwerte WHERE KontoNr = '1600' AND Buchungsjahr = 2025")).toBool());
    // Every account has its row of the new year.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Konten WHERE KontoNr NOT IN (SELECT KontoNr FROM Kontenwerte WHERE Buchungsjahr = 2025)")), 0);
    EXPECT_EQ(e.Zusammenfassung, QStringLiteral("- Konteneinstellungen / Saldenübertrag in 2025"));
    EXPECT_EQ(s.texte().at(0), QStringLiteral("Der Abschluss-Assistent hat diese Aktionen vorgenommen:\r\r- Konteneinstellungen / Saldenübertrag in 2025"));
}

TEST_F(Abschlusslauf, WithTheInputLockKontenIsNotTouched)
{
    ASSERT_NO_FATAL_FAILURE(Kontenplan());
    ArrayObjekt t;
    SaldentabelleFüllen(t, Kontenauswahl::NurSaldierungskonten, 2024);
    // The cells are set directly, without SaldenzeileBearbeitet, so column 6 keeps 1234.56. That
    // is why 1000 is still carried in full at the end.
    t.SetValue(0, Saldenspalte::Saldierung, Variant(false));   // would switch 1000 off without the lock
    t.SetValue(0, Saldenspalte::MitNullSaldo, Variant(true));
    // 1000 is among the accounts counted here. If the run wrote the two changed flags back, the
    // count after it would be one lower.
    const QString vorher = Wert(QStringLiteral("SELECT Count(*) FROM Konten WHERE Saldierung = True AND MitNullSaldo = False")).toString();
    Abschlussoptionen o;
    o.Stapel = o.GDPdU = o.Monatssperre = false;
    o.EingabeSperre = true;
    Testskript s({vbOK});
    ASSERT_TRUE(AbschlussDurchführen(o, t, Dienste()).Erhöht);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Konten WHERE Saldierung = True AND MitNullSaldo = False")).toString(), vorher);
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("1234.56/0.00"));
}

TEST_F(Abschlusslauf, ConfirmationAndSummaryForEveryCombinationOfSteps)
{
    // Each bit of the mask stands for one option, so 0 to 15 covers every combination. Mask 5 is 1
    // + 4: batches and month lock on, archive and input lock off.
    for (int maske = 0; maske < 16; ++maske) {
        Abschlussoptionen o;
        o.Stapel = maske & 1;
        o.GDPdU = maske & 2;
        o.Monatssperre = maske & 4;
        o.EingabeSperre = maske & 8;
        SCOPED_TRACE(maske);
        QString bestätigung = QStringLiteral("Folgende Aktionen sind eingeschaltet:\r\r");
        if (o.Stapel)
            bestätigung += QStringLiteral("- Alle Buchungsstapel abschließen / festschreiben\r\r");
        if (o.GDPdU)
            bestätigung += QStringLiteral("- GDPdU-Daten zur Dokumentation / Prüfung erzeugen\r\r");
        if (o.Monatssperre)
            bestätigung += QStringLiteral("- Alle Monate sperren\r\r");
        // The carry-forward is no option and is therefore in the text for every mask, even 0. The
        // line about manual changes follows only without the input lock, because with it there can
        // be none.
        bestätigung += QStringLiteral("- Saldenüberträge gemäß Kontentabelle in 2025 vortragen\r");
        if (!o.EingabeSperre)
            bestätigung += QStringLiteral("   (inklusive eventueller manueller Änderungen)\r");
        bestätigung += QStringLiteral("\r\rMöchten Sie die Aktion(en) jetzt durchführen?");
        EXPECT_EQ(AbschlussBestätigungstext(2024, o), bestätigung);
    }
    // The summaries of the eight combinations of the three steps, from runs.
    for (int maske = 0; maske < 8; ++maske) {
        SCOPED_TRACE(maske);
        // The run before has raised the year to 2025. Record and open client must both go back,
        // otherwise the next run would close 2025 and its texts would name other years.
        if (OffenerMandant().AktuellesBuchungsjahr != 2024) {
            db().Execute(QStringLiteral("UPDATE Mandant SET Buchungsjahr = 2024"));
            OffenerMandant().AktuellesBuchungsjahr = 2024;
        }
        // Leaves exactly one booking for each pass, so the summary can say "1 Buchungen". Bookings
        // from earlier passes would change the count.
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        Testbuchung b{1, Date::fromYmd(2024, 4, 1), false, "1000", "8400", nullptr, Euro(5), Euro(5), Currency(), false};
        testutil::BuchungSchreiben(db(), b);
        Abschlussoptionen o;
        o.Stapel = maske & 1;
        o.GDPdU = maske & 2;
        o.Monatssperre = maske & 4;
        Testskript s({vbOK});
        ArrayObjekt leer;
        // The run accepts a table without rows; the texts do not depend on its contents.
        SaldentabelleLeeren(leer);
        const Abschlusslaufergebnis e = AbschlussDurchführen(o, leer, Dienste());
        // Expected parts in the order of the steps, each followed by a blank line and the
        // carry-forward last. The archive line alone starts with a space before its dash. For mask
        // 2 the result is the archive line, the blank line and "- Konteneinstellungen /
        // Saldenübertrag in 2025".
        QString z;
        if (o.Stapel)
            z += QStringLiteral("- Stapelabschluss / Festschreibung für 1 Buchungen durchgeführt\r\r");
        if (o.GDPdU)
            z += QStringLiteral(" - Archiv geschrieben\r\r");
        if (o.Monatssperre)
            z += QStringLiteral("- Alle Monate in 2024 wurden gesperrt\r\r");
        z += QStringLiteral("- Konteneinstellungen / Saldenübertrag in 2025");
        EXPECT_EQ(e.Zusammenfassung, z);
        // value(0) gives an empty text if no message came up, so a missing box fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(s.texte().value(0), QStringLiteral("Der Abschluss-Assistent hat diese Aktionen vorgenommen:\r\r") + z);
    }
    EXPECT_EQ(titel_, QStringLiteral("QZ-Buch / Abschluss-Assistent"));
}

TEST_F(Abschlusslauf, StepsLogTwoRowsLockTheMonthsAndTheBookingsOfTheYear)
{
    // Texts 1 and 3 are set and 2 is left out. The gap must survive as an empty middle part in
    // "2024:Firma//Bemerkung", so that text 3 does not move up.
    EinstellungSchreiben(QStringLiteral("ArchivierungZusatzIndexXml1Mandant001"), QStringLiteral("Firma"));
    EinstellungSchreiben(QStringLiteral("ArchivierungZusatzIndexXml3Mandant001"), QStringLiteral("Bemerkung"));
    // A locked booking has the batch number -1 and a locking date. The query after the run asks
    // for both.
    const Feldwerte gesperrt{{QStringLiteral("StapelNr"), Variant(int16_t(-1))},
                             {QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 2, 1))}};
    // Serial number for the five bookings below, raised before each use so that they get 1 to 5.
    int32_t nr = 0;
    for (const auto& [datum, felder] : std::vector<std::pair<Date, Feldwerte>>{
             {Date::fromYmd(2024, 1, 1), {{QStringLiteral("StapelNr"), Variant(int16_t(3))}}},   // open batch
             {Date::fromYmd(2024, 12, 31), {}},                                                 // no batch
             {Date::fromYmd(2024, 6, 1), gesperrt},                                             // already locked
             {Date::fromYmd(2025, 1, 1), {}},                                                   // next year
             {Date::fromYmd(2023, 12, 31), {}}}) {
        Testbuchung b{++nr, datum, false, "1000", "8400", nullptr, Euro(1), Euro(1), Currency(), false};
        testutil::BuchungSchreiben(db(), b, felder);
    }
    // The log may already hold rows, so the old count is kept and skipped when reading.
    const long logVorher = Anzahl(QStringLiteral("SELECT Count(*) FROM Aktionsprotokoll"));
    // Default options: the batch, archive and month steps are all on, as the checks below need
    // them.
    Abschlussoptionen o;
    ArrayObjekt leer;
    SaldentabelleLeeren(leer);
    Testskript s({vbOK});
    const Abschlusslaufergebnis e = AbschlussDurchführen(o, leer, Dienste());
    // The bookings of 1 January and 31 December 2024 are locked, with or without an open batch.
    // The one already locked is not counted again, and the neighbouring years are left alone.
    EXPECT_EQ(e.Festgeschrieben, 2);
    // The two from this run and the one locked before. The bookings of 2023 and 2025 are missing
    // here.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Journal WHERE StapelNr = -1 AND IsDate(Festschreibungsdatum)")), 3);
    EXPECT_EQ(archiviert, QStringList{QStringLiteral("2024:Firma//Bemerkung")});
    // One "1;" for each month, with a separator after the last one too.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;"));
    // The locks are indexed by month number, so 12 is December. The open client is updated along
    // with the stored setting.
    EXPECT_TRUE(OffenerMandant().Monatssperren[12]);
    EXPECT_EQ(OffenerMandant().AktuellerZeitraum, 0);
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Aktion, Hinweis FROM Aktionsprotokoll ORDER BY LfdNr"),
                                              dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    QStringList log;
    // Moves from the first row past the old entries and stops at the first one written by this
    // run.
    for (rs->Move(logVorher); !rs->Eof(); rs->MoveNext())
        log << rs->Value(0).toString() + QStringLiteral(" | ") + rs->Value(1).toString();
    // Only two rows for three steps: the month lock leaves no entry in the log.
    EXPECT_EQ(log, (QStringList{"Festschreibung durchgeführt beim Jahreswechsel | Jahr: 2024 für 2 Buchungen",
                                "GDPdU-Daten erzeugt beim Jahreswechsel für 2024 | Archiv geschrieben"}));
}

TEST_F(Abschlusslauf, ARefusedWriteInTheMiddleLeavesEverythingAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(Kontenplan());
    ArrayObjekt t;
    SaldentabelleFüllen(t, Kontenauswahl::AlleBestandskonten, 2024);
    QStringList vorher;
    for (const char* k : {"1000", "1100", "1200", "1300", "1400", "1500", "1600", "8400"})
        vorher << Anfangsbestand(k, 2025);
    const QString flags = Wert(QStringLiteral("SELECT Count(*) FROM Konten WHERE Saldierung = True")).toString();
    Abschlussoptionen o;
    o.Stapel = o.GDPdU = false;   // the month locks run and stay
    // The first answer is for the error message, the second for the summary, which is shown after
    // a failed carry-forward too.
    Testskript s({vbOK, vbOK});
    {
        // Refuses updates of Kontenwerte for account 1300. It lies in the middle of the table and
        // has a row of 2025, so accounts before it may already have been written when the error
        // comes, and these must be undone. The block ends the refusal before the values are read
        // again.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Ändern, QStringLiteral("NEW.KontoNr = '1300'"));
        ASSERT_TRUE(sperre.aktiv());
        const Abschlusslaufergebnis e = AbschlussDurchführen(o, t, Dienste());
        EXPECT_FALSE(e.Erhöht);
        EXPECT_EQ(e.Zusammenfassung, QStringLiteral("- Alle Monate in 2024 wurden gesperrt\r\r- Achtung! Wegen Fehlern kein Saldenübertrag in 2025"));
    }
    ASSERT_EQ(s.texte().size(), 2);
    EXPECT_EQ(s.texte().at(0), QStringLiteral("Beim Saldieren sind Fehler aufgetreten!\r\rNr: 3000\rBeschreibung: Fehler der Datenbank. [gesperrt] (Kontenwerte)\r\rDas Buchungsjahr wird nicht erhöht!"))
        << s.texte().at(0).toStdString();
    QStringList nachher;
    for (const char* k : {"1000", "1100", "1200", "1300", "1400", "1500", "1600", "8400"})
        nachher << Anfangsbestand(k, 2025);
    // Holds for the accounts in front of 1300 as well as for those behind it: the carry-forward is
    // written completely or not at all.
    EXPECT_EQ(nachher, vorher);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Konten WHERE Saldierung = True")).toString(), flags);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungsjahr FROM Mandant")).toLong(), 2024);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);
    // The month locks are not undone with the balances. A user who repeats the run after an error
    // starts with locked months.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("MonatSperre2024")), QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;"));
}

TEST_F(Abschlusslauf, NoChangesNothingButChoicesAreStoredAndLoaded)
{
    ASSERT_NO_FATAL_FAILURE(Kontenplan());
    ArrayObjekt t;
    SaldentabelleFüllen(t, Kontenauswahl::NurSaldierungskonten, 2024);
    const QString vorher = Anfangsbestand("1000", 2025);
    const long log = Anzahl(QStringLiteral("SELECT Count(*) FROM Aktionsprotokoll"));
    // No answers are prepared, because the refusal comes from Dienste(false) and the run must end
    // without a message of its own.
    Testskript s;
    const Abschlusslaufergebnis e = AbschlussDurchführen(Abschlussoptionen{}, t, Dienste(false));
    EXPECT_FALSE(e.Bestätigt);
    EXPECT_EQ(gefragt.size(), 1);
    EXPECT_EQ(Anfangsbestand("1000", 2025), vorher);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Aktionsprotokoll")), log);
    EXPECT_TRUE(EinstellungLesen(QStringLiteral("MonatSperre2024")).isEmpty());

    // The presets, then what was stored.
    Abschlussoptionen o = AbschlussoptionenLesen();
    EXPECT_TRUE(o.Stapel && o.GDPdU && o.Monatssperre);
    EXPECT_FALSE(o.ZahlformatSH || o.EingabeSperre || o.KontenAlle);
    // Order of the members: Stapel, GDPdU, Monatssperre, ZahlformatSH, EingabeSperre, KontenAlle.
    // All except GDPdU differ from the presets, so reading the presets again instead of the stored
    // values would be noticed.
    o = {false, true, false, true, true, true};
    AbschlussoptionenSpeichern(o);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentStapel")), QStringLiteral("0"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentZahlformatSH")), QStringLiteral("1"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentKontenAlle")), QStringLiteral("True"));
    const Abschlussoptionen r = AbschlussoptionenLesen();
    EXPECT_EQ(std::tuple(r.Stapel, r.GDPdU, r.Monatssperre, r.ZahlformatSH, r.EingabeSperre, r.KontenAlle),
              std::tuple(false, true, false, true, true, true));
}

}  // namespace

namespace {

TEST_F(Abschlusslauf, TheArchiveStepWritesTheProgramsYearArchive)
{
    ASSERT_NO_FATAL_FAILURE(Kontenplan());
    EinstellungSchreiben(ArchivZusatztextSchlüssel(1), QStringLiteral("Muster GmbH"));
    ArrayObjekt t;
    SaldentabelleFüllen(t, Kontenauswahl::NurSaldierungskonten, 2024);
    Abschlussoptionen o;
    o.Stapel = o.Monatssperre = false;
    // Archivieren stays empty here, and the run then uses the program's own archive step. The
    // other tests replace it with a recorder.
    Abschlussdienste d;
    d.Bestätigen = [](const QString&, const QString&) { return true; };
    // The archive step takes its index template from the share folder, so the variable must be set
    // before the run. It is removed straight after it, before an ASSERT further down could end the
    // test early.
    qputenv("QZBUCH_SHARE", QByteArray(QZ_KONTENPLAENE_QUELLE));   // the delivered index template
    Testskript s({vbOK});
    const Abschlusslaufergebnis e = AbschlussDurchführen(o, t, d);
    qunsetenv("QZBUCH_SHARE");
    EXPECT_TRUE(e.Erhöht);
    EXPECT_TRUE(QFile::exists(JahresarchivPfad(2024))) << JahresarchivPfad(2024).toStdString();
    EXPECT_TRUE(QFile::exists(GDPdUExportordner(2024) + QStringLiteral("index.xml")));
    EXPECT_TRUE(testutil::readFile(GDPdUExportordner(2024) + QStringLiteral("index.xml")).contains("Muster GmbH"));
    // The text returned by the archive step goes into the summary unchanged behind " - ". Only its
    // start, the file name and the carry-forward line at the end are compared, because the list
    // between them contains paths.
    EXPECT_TRUE(e.Zusammenfassung.startsWith(QStringLiteral(" - Diese Dateien nach GDPdU wurden erstellt:"))) << e.Zusammenfassung.toStdString();
    EXPECT_TRUE(e.Zusammenfassung.contains(QStringLiteral("Jahr2024QZBU001.MDB")));
    EXPECT_TRUE(e.Zusammenfassung.endsWith(QStringLiteral("\r\r- Konteneinstellungen / Saldenübertrag in 2025")));
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("1234.56/0.00"));
    // The asterisk is the wildcard of this database's LIKE, where standard SQL would use a percent
    // sign.
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Aktion FROM Aktionsprotokoll WHERE Aktion LIKE 'GDPdU*'"),
                                              dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    // Ends the test if no row was found, since there would be no current record to read the value
    // from.
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("GDPdU-Daten erzeugt beim Jahreswechsel für 2024"));
}

}  // namespace
