// Checking, saving and posting a row of the booking table.
#include "BuchungsUmgebung.h"
#include "Testtrigger.h"
#include "testutil.h"
#include "booking/Tabellenzeile.h"
#include "core/Kalender.h"

namespace {

// Both saving and checking are tested from one valid row: Laden gives a loaded table, NeueZeile
// appends the row, and Setzen then overwrites single fields to produce the case wanted. A change
// to the values in NeueZeile therefore shifts the expected amounts, months and messages in the
// tests below.
class TabellenzeileTest : public BuchungsUmgebung {
protected:
    Tabelleninhalt Laden()
    {
        // The period is set before its bounds are read from OffenerMandant() for the load.
        ZeitraumSetzen(0);
        Tabelleninhalt t;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns the table. After a failed load the test is marked failed but carries on with t
        // as it is.
        EXPECT_TRUE(BuchungstabelleLaden(t, QStringLiteral("1200"), OffenerMandant().ZeitraumVon,
                                         OffenerMandant().ZeitraumBis, true));
        return t;
    }

    // A new row at the end: Einnahme 119,00 on 1200 / 8400 / 1776.
    int NeueZeile(Tabelleninhalt& t, const char* beleg = "7")
    {
        const int r = t.Zeilen.AppendRow();
        // The amounts must agree with each other: 19 % of 100,00 is 19,00, which makes 119,00
        // gross. EA false debits the Ausgangskonto, so a saved row puts 119,00 on the Soll side of
        // 1200.
        Setzen(t, r, {{"Belegdatum", Variant(Date::fromYmd(2024, 5, 20))},
                      {"Belegnummer", Variant(QString::fromUtf8(beleg))},
                      {"Ausgangskonto", Variant(QStringLiteral("1200"))},
                      {"Gegenkonto", Variant(QStringLiteral("8400"))},
                      {"UStKonto", Variant(QStringLiteral("1776"))},
                      {"Brutto", Variant(Eur("119,00"))},
                      {"Netto", Variant(Eur("100,00"))},
                      {"UStBetrag", Variant(Eur("19,00"))},
                      {"UStProzent", Variant(Eur("19"))},
                      {"EA", Variant(false)},
                      {"Splittbuchung", Variant(false)},
                      {"BuchungText", Variant(QStringLiteral("Verkauf"))}});
        // The displayed amount is addressed by its offset behind t.n(), not by a field name, so it
        // is written in addition to Brutto and has to carry the same value.
        t.Zeilen.SetValue(r, t.n() + Anzeigespalte::Betrag, Variant(Eur("119,00")));
        return r;
    }

    // A failing ASSERT in here leaves Setzen alone, not the test that called it: the remaining
    // pairs stay unset and the test goes on with a half-filled row, already marked as failed.
    static void Setzen(Tabelleninhalt& t, int r, std::vector<std::pair<const char*, Variant>> werte)
    {
        for (const auto& [feld, wert] : werte) {
            const int c = t.Spalte(QString::fromUtf8(feld));
            // Spalte() gives a negative index for a field the table does not carry. Stopping here
            // keeps that index out of SetValue and names the field in the output.
            ASSERT_GE(c, 0) << feld;
            t.Zeilen.SetValue(r, c, wert);
        }
    }
};

// Each case differs from the valid row by the fields in "änderung" alone, so the refusal can be
// traced to them. The signs of VAT and gross are judged together: -19,00 is refused with 119,00
// but accepted with -100,00.
TEST_F(TabellenzeileTest, PrüfungenMitMeldungUndCursor)
{
    const QString bitte = QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
    struct Fall {
        const char* was;
        std::vector<std::pair<const char*, Variant>> änderung;
        // The layout decides where the cursor goes: a VAT amount without an account leads to
        // "UStKonto" in the standard form and to "UStKuerzel" in the Umsatz form.
        bool standard;
        // Empty means that no message may appear. That does not imply acceptance: an empty date is
        // refused silently, just with the cursor column.
        QString meldung;
        // One button per message box the case is expected to show, in order of appearance.
        std::vector<int> antworten;
        bool angenommen;
        // Empty for an accepted row, but also for the refused "100 with -19", so an empty column
        // must not be read as acceptance.
        QString cursor;
    } fälle[] = {
        {"valid row", {}, true, {}, {}, true, {}},
        {"date empty", {{"Belegdatum", Variant(QString())}}, true, {}, {}, false, "Belegdatum"},
        {"date outside the year", {{"Belegdatum", Variant(Date::fromYmd(2025, 1, 2))}}, true,
         "Das Datum ist nicht im Geschäftjahr\r01.01.2024 - 31.12.2024", {vbOK}, false, "Belegdatum"},
        {"contra missing", {{"Gegenkonto", Variant(QString())}}, true, "Das Konto für das Gegenkonto fehlt!" + bitte, {vbOK},
         false, "GegKto"},
        {"VAT account unknown", {{"UStKonto", Variant(QStringLiteral("1777"))}}, true,
         "Das angegebene Konto für das UStKonto ist nicht vorhanden!" + bitte, {vbOK}, false, "GegKto"},
        {"same accounts", {{"Gegenkonto", Variant(QStringLiteral("1200"))}}, true,
         "Die Angaben Ausgangs- und Gegenkonto müssen unterschiedlich sein!" + bitte, {vbOK}, false, "GegKto"},
        {"gross 0, Umsatz form", {{"Brutto", Variant(Currency())}}, false,
         "Der Bruttobetrag fehlt noch!\r\rBitte ergänzen Sie die Eingabe!", {vbOK}, false, "Umsatz"},
        {"VAT without account", {{"UStKonto", Variant(QString())}}, true,
         "Für den USt-Betrag ist kein USt-Konto angegeben!" + bitte, {vbOK}, false, "UStKonto"},
        {"VAT without account, Umsatz form", {{"UStKonto", Variant(QString())}}, false,
         "Für den USt-Betrag ist kein USt-Konto angegeben!" + bitte, {vbOK}, false, "UStKuerzel"},
        {"account without VAT", {{"UStBetrag", Variant()}}, true, "Für das USt-Konto ist kein USt-Betrag angegeben!" + bitte,
         {vbOK}, false, "Einnahme"},
        {"100 with -19", {{"UStBetrag", Variant(Eur("-19,00"))}}, true,
         "Der USt-Betrag ist als Minuswert angegeben!" + bitte, {vbOK}, false, ""},
        {"-100 with -19 passes", {{"Brutto", Variant(Eur("-100,00"))}, {"UStBetrag", Variant(Eur("-19,00"))}}, true, {}, {},
         true, {}},
        {"no VAT at all passes", {{"UStBetrag", Variant()}, {"UStKonto", Variant()}}, true, {}, {}, true, {}},
        {"input VAT on an Einnahme, corrected", {{"UStKonto", Variant(QStringLiteral("1576"))}}, true,
         "Warnung! Es wird eine Einnahme mit einem Vorsteuerkonto\rbzw. Ausgabe mit einem Mehrwertsteuerkonto bebucht!"
         "\r\rMöchten Sie die Eingabe korrigieren?",
         {vbYes}, false, "GegKto"},
        {"input VAT on an Einnahme, kept", {{"UStKonto", Variant(QStringLiteral("1576"))}}, true,
         "Warnung! Es wird eine Einnahme mit einem Vorsteuerkonto\rbzw. Ausgabe mit einem Mehrwertsteuerkonto bebucht!"
         "\r\rMöchten Sie die Eingabe korrigieren?",
         {vbNo}, true, {}},
    };
    for (const Fall& f : fälle) {
        Tabelleninhalt t = Laden();
        // The table and the check below get the same layout flag, and the table gets it before the
        // row is appended and read.
        t.Standardform = f.standard;
        const int r = NeueZeile(t);
        Setzen(t, r, f.änderung);
        // The script has to exist before the check runs, since it answers the message boxes and
        // records their texts.
        Testskript s(f.antworten);
        const Zeilenergebnis e = TabellenzeilePrüfen(TabellenzeileLesen(t, r), f.standard);
        EXPECT_EQ(e.Angenommen, f.angenommen) << f.was;
        EXPECT_EQ(e.Cursorspalte, f.cursor) << f.was;
        // Joining with '#' makes a surplus message visible: two boxes give "first#second", which
        // matches no expected text.
        EXPECT_EQ(s.texte().join(u'#'), f.meldung) << f.was;
        // The conversion to std::string compares the characters; two plain char pointers would be
        // compared by address.
        if (f.was == std::string("input VAT on an Einnahme, kept")) {
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("USt-Seite prüfen"));
            // The second button is the default, so confirming without a choice gives "No" and
            // keeps the entry as typed.
            EXPECT_EQ(s.gezeigt()[0].vorgabeKnopf(), vbDefaultButton2);
        }
    }
}

TEST_F(TabellenzeileTest, NeueZeileWirdGebuchtOderGanzZurückgenommen)
{
    Tabelleninhalt t = Laden();
    const int r = NeueZeile(t);
    // The same editing object is used for the failed and the repeated save, because what it
    // remembers between the two is part of the test.
    Tabellenzeilenbearbeitung b;
    b.NeuBeginnen();
    // Taken after the row was appended to the table but before any save, so it holds the state a
    // failed save has to restore.
    const QStringList vorher = Bestand();
    {
        // The posting fails: neither the row nor the posting stays, the row stays in edit.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Einfügen | testutil::Ändern);
        Testskript s({vbOK});
        EXPECT_FALSE(b.Speichern(t, r, Variant(int16_t(3))).Angenommen);
        // value(0) yields an empty string if no message was shown, so the check fails cleanly
        // instead of reading past the end of the list.
        EXPECT_TRUE(s.texte().value(0).startsWith(QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!")));
    }
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_TRUE(b.Aktiv());
    // The row in memory must be taken back too: a booking number left over from the failed attempt
    // would point to a booking that does not exist.
    EXPECT_TRUE(t.Wert(r, QStringLiteral("Journal.LfdNr")).isNullOrEmpty());

    // A script without answers: the repeated save is expected to run without a message box.
    Testskript s;
    // No second NeuBeginnen() is needed, as the failed save left the edit active. The 3 comes back
    // below as the StapelNr.
    ASSERT_TRUE(b.Speichern(t, r, Variant(int16_t(3))).Angenommen);
    EXPECT_FALSE(b.Aktiv());
    EXPECT_EQ(t.Wert(r, QStringLiteral("Journal.LfdNr")).toLong(), 1) << "the first booking of an empty journal";
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungstext FROM Journal WHERE LfdNr = 1")).toString(), QStringLiteral("Verkauf"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT StapelNr FROM Journal WHERE LfdNr = 1")).toLong(), 3);
    // NeueZeile sets no Erfassungsdatum, so the save has to supply it. The expected day is the
    // same as the row's Belegdatum.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Erfassungsdatum FROM Journal WHERE LfdNr = 1")).toDate(), Date::fromYmd(2024, 5, 20));
    // The month comes from the Belegdatum in May. Debit and credit balance: 119,00 on 1200 against
    // 100,00 on 8400 plus 19,00 on 1776.
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("119,00"));
    EXPECT_EQ(Monat("8400", "Monat05Haben"), Eur("100,00"));
    EXPECT_EQ(Monat("1776", "Monat05Haben"), Eur("19,00"));
}

TEST_F(TabellenzeileTest, ÄnderungMitHistorieUndVonAndererStationGeändert)
{
    // Has to be set before the first save, since the history rows counted further down depend on
    // the bookings made from here on.
    OffenerMandant().GoBDProtokollmodus = 2;
    {
        Tabelleninhalt t = Laden();
        Tabellenzeilenbearbeitung b;
        b.NeuBeginnen();
        Testskript s;
        // NeueZeile appends to the same table that Speichern receives by reference, and as an
        // argument it is finished before the save starts. The empty Variant means that no batch
        // number is given.
        ASSERT_TRUE(b.Speichern(t, NeueZeile(t), Variant()).Angenommen);
    }
    // Fields the table does not carry stay as stored; those it carries are saved.
    db().Execute(QStringLiteral("UPDATE Journal SET Zusatzinfo = 'bleibt', Variofeld1 = 'V1' WHERE LfdNr = 1"));
    // Loaded anew after the direct UPDATE, so that the change starts from the record as it is now
    // stored.
    Tabelleninhalt t = Laden();
    ASSERT_EQ(t.Anzahl(), 1);
    // Confirms the premise of the test: without a column for Zusatzinfo the save cannot take its
    // value from the row and has to leave the stored one alone.
    EXPECT_LT(t.Spalte(QStringLiteral("Zusatzinfo")), 0);
    Tabellenzeilenbearbeitung b;
    ASSERT_TRUE(b.ÄndernBeginnen(1));
    Setzen(t, 1, {{"Brutto", Variant(Eur("238,00"))}, {"Netto", Variant(Eur("200,00"))}, {"UStBetrag", Variant(Eur("38,00"))},
                  {"UStIdNr", Variant(QStringLiteral("DE123456789"))}, {"Bemerkung", Variant(QStringLiteral("Notiz"))},
                  {"BelegDokument", Variant(QStringLiteral("r1.pdf"))}});
    {
        Testskript s;
        ASSERT_TRUE(b.Speichern(t, 1, Variant()).Angenommen);
    }
    // Five fields in one string: the first two must have survived the save, the last three must
    // have arrived with it.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Zusatzinfo & '|' & Variofeld1 & '|' & UStIdNr & '|' & Bemerkung & '|' & BelegDokument"
                                  " FROM Journal WHERE LfdNr = 1"))
                  .toString(),
              QStringLiteral("bleibt|V1|DE123456789|Notiz|r1.pdf"));
    // 238,00 and not 357,00: the old posting of 119,00 is taken back before the new one counts.
    // Merely adding the changed booking would give 119,00 + 238,00.
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("238,00"));
    EXPECT_EQ(Monat("8400", "Monat05Haben"), Eur("200,00"));
    // Two history rows are expected after the new booking and its one saved change.
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie WHERE LfdNr = 1")).toLong(), 2);

    // Another station changes the booking between the start of the change and the save.
    ASSERT_TRUE(b.ÄndernBeginnen(1));
    const QString datei = Pfad(1);
    const pid_t pid = testutil::kindprozess([&] {
        // The child process opens its own workspace and database from the path, so its write comes
        // from a separate session, as from another station.
        dao::Workspace w;
        auto d = w.OpenDatabase(datei);
        d->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'anderswo' WHERE LfdNr = 1"), dao::dbFailOnError);
        return 0;
    });
    // Waiting here fixes the order: the foreign change is complete before Speichern runs. The exit
    // code 0 shows that the child reached its end.
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    // Taken after the foreign change, so the comparison below demands that 'anderswo' stays and
    // that nothing of the refused save is added.
    const QStringList vorher = Bestand();
    Setzen(t, 1, {{"Brutto", Variant(Eur("11,90"))}, {"Netto", Variant(Eur("10,00"))}, {"UStBetrag", Variant(Eur("1,90"))}});
    Testskript s({vbOK});
    EXPECT_FALSE(b.Speichern(t, 1, Variant()).Angenommen);
    // ASSERT, because the next line reads element 0 and the list must not be empty then.
    ASSERT_EQ(s.texte().size(), 1);
    // 3197 is the DAO error for a record that someone else has changed since it was read.
    EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Fehler beim Speichern der Buchung!\rNr: 3197"))) << s.texte()[0].toStdString();
    EXPECT_EQ(Bestand(), vorher);

    // Another station deletes the booking meanwhile: the message alone, nothing posted.
    ASSERT_TRUE(b.ÄndernBeginnen(1));
    // The booking still exists when the change begins and is gone when it is saved. The save then
    // finds no record to update, which leads to a different message than the conflict above.
    const pid_t löscher = testutil::kindprozess([&] {
        dao::Workspace w;
        auto d = w.OpenDatabase(datei);
        d->Execute(QStringLiteral("DELETE FROM Journal WHERE LfdNr = 1"), dao::dbFailOnError);
        return 0;
    });
    ASSERT_EQ(testutil::kindWarten(löscher), 0);
    // The reference state already lacks the booking. The refused save must neither bring it back
    // nor touch the account values.
    const QStringList ohne = Bestand();
    Testskript s2({vbOK});
    EXPECT_FALSE(b.Speichern(t, 1, Variant()).Angenommen);
    EXPECT_EQ(s2.texte(), QStringList{QStringLiteral("Fehler beim Aktualisieren der geänderten Buchung!")});
    EXPECT_EQ(Bestand(), ohne);
}

TEST_F(TabellenzeileTest, BelegkreisFolgtDerNummer)
{
    // The last number moves up by value, not by text: "10" follows "9" although it sorts before
    // it. A lower number such as "5" leaves "9" in place unless "kopieren" is set. A prefix is
    // allowed, as "B-009" to "B-010" shows.
    struct Fall {
        const char* letzte;
        bool kopieren;
        const char* beleg;
        const char* danach;
    } fälle[] = {{"9", false, "10", "10"}, {"9", false, "5", "9"}, {"9", true, "5", "5"}, {"B-009", false, "B-010", "B-010"}};
    int i = 0;
    for (const Fall& f : fälle) {
        // The number range is set anew in each pass, because the save before it may have moved the
        // last number. The bookings saved by earlier passes stay in the database.
        Kreis(0, QString::fromUtf8(f.letzte), f.kopieren);
        Tabelleninhalt t = Laden();
        Tabellenzeilenbearbeitung b;
        b.NeuBeginnen();
        Testskript s;
        ASSERT_TRUE(b.Speichern(t, NeueZeile(t, f.beleg), Variant()).Angenommen) << i;
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QString::fromUtf8(f.danach)) << i;
        ++i;
    }
}

TEST_F(TabellenzeileTest, SortierenNachDemSpeichern)
{
    Tabelleninhalt t = Laden();
    for (const char* beleg : {"9", "10", "2"}) {
        // Each row gets its own editing object, so no state of the previous save carries over.
        Tabellenzeilenbearbeitung b;
        b.NeuBeginnen();
        Testskript s;
        ASSERT_TRUE(b.Speichern(t, NeueZeile(t, beleg), Variant()).Angenommen);
    }
    // The argument is the row to follow, the result its new position: row 3 holds "2" and is
    // second after sorting.
    const int r = TabelleSortieren(t, 3);
    QStringList belege;
    for (int z = 1; z <= t.Anzahl(); ++z)
        belege << t.Wert(z, QStringLiteral("Belegnummer")).toString();
    // Document numbers sort as text, so "10" comes before "2" and "2" before "9".
    EXPECT_EQ(belege, (QStringList{"10", "2", "9"}));
    EXPECT_EQ(r, 2);
    // The balance in the last row covers all three bookings: 3 x 119,00 = 357,00.
    EXPECT_EQ(t.Bestand(3), Eur("357,00"));
}

}  // namespace

namespace {

// Adds nothing to the environment. The functions tested here change a Buchungsgitterzeile, a map
// from field name to value, in place and without a loaded table.
class TabellenbetraegeTest : public BuchungsUmgebung {};

TEST_F(TabellenbetraegeTest, BeträgeNachRechenart)
{
    // "B" starts from gross: 100,00 / 1,19 gives 84.03 net, and the VAT is the remainder 15.97.
    // "N" starts from net: 5 % of 0,30 is 0,015, rounded to 0.02, so gross is 0.32. "U" subtracts
    // the given VAT: 119 - 20 = 99. "S" adds it: 100 + 7 = 107. With "B" and rate 0 a given VAT of
    // 9,00 is dropped and net equals gross.
    struct Fall {
        const char* art;
        const char* satz;
        const char* brutto;
        const char* netto;
        const char* ust;
        const char* eBrutto;
        const char* eNetto;
        const char* eUst;
    } fälle[] = {
        {"B", "19", "119,00", "", "", "119", "100", "19"},
        {"B", "19", "100,00", "", "", "100", "84.03", "15.97"},
        {"N", "19", "", "100,00", "", "119", "100", "19"},
        {"N", "5", "", "0,30", "", "0.32", "0.3", "0.02"},
        {"u", "19", "119,00", "", "", "119", "100", "19"},           // lower-case counts as "B"
        {"U", "19", "119,00", "", "20,00", "119", "99", "20"},
        {"U", "19", "0,00", "7,00", "20,00", "0", "7", "20"},        // gross 0: nothing computed
        {"S", "0", "", "100,00", "7,00", "107", "100", "7"},
        {"B", "0", "50,00", "", "9,00", "50", "50", "0"},
    };
    for (const Fall& f : fälle) {
        // An empty text becomes an empty Variant, which is not the same as "0,00": that one is a
        // real amount of zero.
        auto betrag = [](const char* t) { return *t ? Variant(Eur(t)) : Variant(); };
        Buchungsgitterzeile z{{QStringLiteral("Rechenart"), Variant(QString::fromUtf8(f.art))},
                              {QStringLiteral("UStProzent"), Variant(Eur(f.satz))},
                              {QStringLiteral("Brutto"), betrag(f.brutto)},
                              {QStringLiteral("Netto"), betrag(f.netto)},
                              {QStringLiteral("UStBetrag"), betrag(f.ust)}};
        TabellenbeträgeBerechnen(z);
        const QString was = QString::fromUtf8(f.art) + QLatin1Char(' ') + QString::fromUtf8(f.brutto) + QLatin1Char('/')
                            + QString::fromUtf8(f.netto);
        // The inputs use a decimal comma, while toPlainString() gives a point and no trailing
        // zeros, hence "0.3" for 0,30.
        EXPECT_EQ(z[QStringLiteral("Brutto")].toCurrency().toPlainString(), QString::fromUtf8(f.eBrutto)) << was.toStdString();
        EXPECT_EQ(z[QStringLiteral("Netto")].toCurrency().toPlainString(), QString::fromUtf8(f.eNetto)) << was.toStdString();
        EXPECT_EQ(z[QStringLiteral("UStBetrag")].toCurrency().toPlainString(), QString::fromUtf8(f.eUst)) << was.toStdString();
    }
}

TEST_F(TabellenbetraegeTest, VorlageEinsetzenMitUndOhneLöschung)
{
    // The template's gross of 119,00 replaces the row's 50,00 in all cases. Account 1576 brings 19
    // %, so net becomes 100,00; 8400 has no rate, so the VAT account stays empty and net equals
    // the gross of 119,00.
    struct Fall {
        const char* was;
        const char* vorlageUSt;
        bool löschung;
        const char* gegenkonto;
        const char* ustKonto;
        const char* netto;
        const char* kostenstelle;
    } fälle[] = {
        {"empty template fields keep the row's", "1576", false, "8400", "1576", "100,00", "7"},
        {"empty template fields clear the row's", "1576", true, "", "1576", "100,00", ""},
        {"a VAT account without a rate is not taken", "8400", false, "8400", "", "119,00", "7"},
    };
    for (const Fall& f : fälle) {
        // Gegenkonto and Kostenstelle are deliberately not set: they are the empty template fields
        // that either keep or clear 8400 and 7 in the row.
        Buchungsvorlage v;
        v.Nr = 4;
        v.Buchungstext = QStringLiteral("Miete");
        v.UStKonto = QString::fromUtf8(f.vorlageUSt);
        v.Brutto = Variant(Eur("119,00"));
        v.EA = true;
        // The amounts differ from the template's so that a value left over from the row shows up.
        // The keys also stand for the layout: Einnahme and Ausgabe here, Umsatz and +/- further
        // down.
        Buchungsgitterzeile z{{QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                              {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("8400"))},
                              {QStringLiteral("Brutto"), Variant(Eur("50,00"))},
                              {QStringLiteral("Netto"), Variant(Eur("50,00"))},
                              {QStringLiteral("Journal.Kostenstelle"), Variant(int32_t(7))},
                              {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                              {QStringLiteral("Einnahme"), Variant()},
                              {QStringLiteral("Ausgabe"), Variant()}};
        EXPECT_TRUE(TabellenvorlageEinsetzen(QStringLiteral("1200"), z, v, f.löschung)) << f.was;
        // Missing, null and empty fields all become an empty string, so a cleared field can be
        // compared with "".
        auto text = [&](const char* feld) {
            const Variant w = z.value(QString::fromUtf8(feld));
            return w.isNullOrEmpty() ? QString() : w.toString();
        };
        EXPECT_EQ(text("BuchungText"), QStringLiteral("Miete")) << f.was;
        EXPECT_EQ(text("Vorlagennummer"), QStringLiteral("4")) << f.was;
        EXPECT_EQ(text("Gegenkonto"), QString::fromUtf8(f.gegenkonto)) << f.was;
        EXPECT_EQ(text("UStKonto"), QString::fromUtf8(f.ustKonto)) << f.was;
        EXPECT_EQ(z.value(QStringLiteral("Netto")).toCurrency(), Eur(f.netto)) << f.was;
        EXPECT_EQ(text("Journal.Kostenstelle"), QString::fromUtf8(f.kostenstelle)) << f.was;
        // EA: the financial account is credited, the amount shows under "Ausgabe".
        EXPECT_EQ(z.value(QStringLiteral("Ausgabe")).toCurrency(), Eur("119,00")) << f.was;
    }
    // In the turnover layout the template's gross amount shows under "Umsatz", credited ("-").
    Buchungsvorlage v;
    v.Nr = 4;
    v.Brutto = Variant(Eur("119,00"));
    v.EA = true;
    Buchungsgitterzeile u{{QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                          {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                          {QStringLiteral("Umsatz"), Variant()},
                          {QStringLiteral("+/-"), Variant()}};
    TabellenvorlageEinsetzen(QStringLiteral("1200"), u, v, false);
    // The amount itself stays positive; the credit is expressed by +/- being true.
    EXPECT_EQ(u.value(QStringLiteral("Umsatz")).toCurrency(), Eur("119,00"));
    EXPECT_TRUE(u.value(QStringLiteral("+/-")).toBool());
}

TEST_F(TabellenbetraegeTest, VorzeichenKürzelUndBetragsspalten)
{
    // Sign keys by the side of the financial account.
    struct Fall {
        // Plus debits the financial account 1200, minus credits it. EA describes the Ausgangskonto
        // instead, so it flips when 1200 is the Gegenkonto: plus gives EA false for 1200/8400 but
        // true for 4400/1200. If 1200 is on neither side, both fields stay empty.
        const char* aus;
        const char* geg;
        bool plus;
        Variant ea, seite;
    } fälle[] = {{"1200", "8400", true, Variant(false), Variant(false)}, {"1200", "8400", false, Variant(true), Variant(true)},
                 {"4400", "1200", true, Variant(true), Variant(false)}, {"4400", "1200", false, Variant(false), Variant(true)},
                 {"4400", "8400", true, Variant(), Variant()}};
    for (const Fall& f : fälle) {
        Buchungsgitterzeile z{{QStringLiteral("Ausgangskonto"), Variant(QString::fromUtf8(f.aus))},
                              {QStringLiteral("Gegenkonto"), Variant(QString::fromUtf8(f.geg))}};
        VorzeichenSetzen(QStringLiteral("1200"), z, f.plus);
        // Compared as text, so the case without a financial account can expect an empty Variant in
        // the same way as true or false.
        EXPECT_EQ(z.value(QStringLiteral("EA")).toString(), f.ea.toString()) << f.aus << f.geg << f.plus;
        EXPECT_EQ(z.value(QStringLiteral("+/-")).toString(), f.seite.toString()) << f.aus << f.geg << f.plus;
    }
    // VAT codes.
    OffenerMandant().UStKuerzelTabelle[0] = {3, QStringLiteral("1776"), Eur("19")};
    Buchungsgitterzeile z{{QStringLiteral("Brutto"), Variant(Eur("119,00"))}, {QStringLiteral("UStKonto"), Variant(QStringLiteral("1576"))}};
    // Code 3 is found in the table entry set above: its account replaces 1576, and its rate of 19
    // % splits the gross of 119,00 into 100,00 and 19,00.
    UStKuerzelAnwenden(z, QStringLiteral("3"));
    EXPECT_EQ(z[QStringLiteral("UStKonto")].toString(), QStringLiteral("1776"));
    EXPECT_EQ(z[QStringLiteral("UStProzent")].toCurrency(), Eur("19"));
    EXPECT_EQ(z[QStringLiteral("UStBetrag")].toCurrency(), Eur("19,00"));
    // An unknown code clears the account, the code and the VAT amount instead of keeping the
    // previous ones.
    UStKuerzelAnwenden(z, QStringLiteral("x"));
    EXPECT_EQ(z[QStringLiteral("UStKonto")].toString(), QString());
    EXPECT_EQ(z[QStringLiteral("UStKuerzel")].toString(), QString());
    EXPECT_EQ(z[QStringLiteral("UStBetrag")].toCurrency(), Currency());
    UStKuerzelAnwenden(z, QStringLiteral(" "));   // nothing typed: unchanged
    // This net amount stems from the call with "x": without VAT it equals the gross, and the blank
    // has left it so.
    EXPECT_EQ(z[QStringLiteral("Netto")].toCurrency(), Eur("119,00"));

    // Amounts typed into the display columns.
    Buchungsgitterzeile a{{QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                          {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))},
                          {QStringLiteral("UStProzent"), Variant(Eur("19"))},
                          {QStringLiteral("Einnahme"), Variant(Eur("5,00"))},
                          {QStringLiteral("Ausgabe"), Variant()}};
    // Typing into Ausgabe credits 1200, so EA becomes true, the 5,00 in the opposite column
    // disappears and net is computed from the new gross of 119,00.
    BetragEingeben(QStringLiteral("1200"), a, QStringLiteral("Ausgabe"), Variant(Eur("119,00")));
    EXPECT_TRUE(a[QStringLiteral("EA")].toBool());
    EXPECT_EQ(a[QStringLiteral("Einnahme")].toString(), QString());
    EXPECT_EQ(a[QStringLiteral("Ausgabe")].toCurrency(), Eur("119,00"));
    EXPECT_EQ(a[QStringLiteral("Netto")].toCurrency(), Eur("100,00"));
    // Otherwise a zero in the opposite column would switch the side and discard the amount already
    // entered.
    BetragEingeben(QStringLiteral("1200"), a, QStringLiteral("Einnahme"), Variant(Currency()));
    EXPECT_TRUE(a[QStringLiteral("EA")].toBool()) << "a zero changes nothing";
}

// The column a row refused for its amount is corrected in: the side that shows the amount, else
// the amount column typed into, else the one the save came from, else the row's side.
TEST_F(TabellenbetraegeTest, KorrekturbetragsspalteBleibtAufDerSeite)
{
    // The steps can be followed in the table: 0,01 in Ausgabe wins although Einnahme was typed
    // into; without amounts the typed column beats the originating one; "Buchungstext" is no
    // amount column, so the side decides. With 4400 as Ausgangskonto, EA false credits 1200 and
    // therefore means Ausgabe.
    struct Fall {
        const char* aus;
        Variant ea, einnahme, ausgabe;
        const char* getippt;
        const char* spalte;
        const char* erwartet;
    } fälle[] = {
        {"1200", Variant(true), Variant(QString()), Variant(Eur("0,01")), "", "Ausgabe", "Ausgabe"},
        {"1200", Variant(true), Variant(QString()), Variant(Eur("0,01")), "Einnahme", "Buchungstext", "Ausgabe"},
        {"1200", Variant(false), Variant(Eur("7,00")), Variant(QString()), "Ausgabe", "Ausgabe", "Einnahme"},
        {"1200", Variant(false), Variant(), Variant(), "Ausgabe", "Einnahme", "Ausgabe"},
        {"1200", Variant(false), Variant(), Variant(), "", "Ausgabe", "Ausgabe"},
        {"1200", Variant(false), Variant(), Variant(), "", "Buchungstext", "Einnahme"},
        {"1200", Variant(true), Variant(), Variant(), "", "GegKto", "Ausgabe"},
        {"4400", Variant(false), Variant(), Variant(), "", "", "Ausgabe"},
        {"4400", Variant(true), Variant(), Variant(), "", "", "Einnahme"},
    };
    for (const Fall& f : fälle) {
        // The Gegenkonto is derived from "aus" so that 1200 is on exactly one side of the row in
        // each case.
        const Buchungsgitterzeile z{{QStringLiteral("Ausgangskonto"), Variant(QString::fromUtf8(f.aus))},
                                    {QStringLiteral("Gegenkonto"), Variant(QString::fromUtf8(f.aus) == QStringLiteral("1200") ? QStringLiteral("4400")
                                                                                                                       : QStringLiteral("1200"))},
                                    {QStringLiteral("EA"), f.ea},
                                    {QStringLiteral("Einnahme"), f.einnahme},
                                    {QStringLiteral("Ausgabe"), f.ausgabe}};
        EXPECT_EQ(Korrekturbetragsspalte(QStringLiteral("1200"), z, QString::fromUtf8(f.getippt), QString::fromUtf8(f.spalte)).toStdString(),
                  f.erwartet)
            << f.aus << " " << f.getippt << " " << f.spalte;
    }
}

}  // namespace
