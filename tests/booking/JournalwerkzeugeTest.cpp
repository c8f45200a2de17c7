// The journal tools: the history of a booking, search and replace in found bookings and the
// repair of missing entry dates.
#include "BuchungsUmgebung.h"
#include "Testtrigger.h"
#include "booking/Buchungshistorie.h"
#include "booking/Erfassungsdatum.h"
#include "booking/SuchenErsetzen.h"

namespace {

// Checks the journal tools below their dialogs by calling the functions directly on bookings in
// the fixture's database. The history cases fill the history tables by hand and read back the
// finished rows. The replacement cases post bookings first, build the table of fields, enter new
// contents and run the change, then compare Journal, monthly account totals and history. The
// entry-date cases feed the calculator fixed random numbers, so that each expected date can be
// worked out by hand. Write locks on single bookings show that one failure does not stop a run.
class JournalwerkzeugeTest : public BuchungsUmgebung {
protected:
    // A posted Einnahme 1200 an 8400 / 1776 of 119,00.
    void Gebucht(int32_t nr, Date datum, const Feldwerte& änderungen = {})
    {
        testutil::BuchungSchreiben(db(), {nr, datum, false, "1200", "8400", "1776", Eur("119,00"), Eur("100,00"),
                                          Eur("19,00"), false},
                                   änderungen);
        // Read back from the Journal, so the posting uses the stored values including any
        // overrides from the caller.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                                     {Variant(nr)});
        Buchungspaar paar;
        BuchungsWerteLaden(2, paar, *rs);
        Testskript s;
        // Posting gives the monthly totals that the run later has to move. A failed ASSERT leaves
        // only this helper, hence the ASSERT_NO_FATAL_FAILURE around the calls.
        ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    }

    // The order by LfdNr matters: the tests address rows of the resulting list by position.
    dao::RecordsetPtr Gefunden()
    {
        return db().OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Dynaset);
    }

    // Builds the replacement table from the recordset's fields and enters a new content for the
    // named ones; the other fields stay as built. A name that matches no field changes nothing, so
    // the spelling must be that of the Journal column.
    std::vector<Ersetzungsfeld> Felder(dao::Recordset& rs, std::vector<std::pair<const char*, const char*>> neu)
    {
        auto t = ErsetzungstabelleAufbauen(rs);
        for (auto& f : t)
            for (const auto& [name, wert] : neu)
                if (f.Feld == QString::fromUtf8(name))
                    f.Neu = QString::fromUtf8(wert);
        return t;
    }
};

// ----- history -----------------------------------------------------------------------------------

TEST_F(JournalwerkzeugeTest, HistorieNeuesteZuerstSplittzeilenInReihenfolge)
{
    // The number h is both the version and the day in March of its change date, so later versions
    // also have later dates. The gross amount is passed as a Variant to allow null.
    auto version = [&](int32_t h, const char* text, Variant brutto, bool splitt) {
        testutil::ZeileEinfügen(db(), QStringLiteral("JournalHistorie"),
                                {{QStringLiteral("LfdNr"), Variant(int32_t(12))},
                                 {QStringLiteral("LfdNrHistorie"), Variant(h)},
                                 {QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 3, 1))},
                                 {QStringLiteral("Änderungsdatum"), Variant(Date::fromYmd(2024, 3, h))},
                                 {QStringLiteral("Ausgangskonto"), Variant(QStringLiteral("1200"))},
                                 {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("8400"))},
                                 {QStringLiteral("EA"), Variant(false)},
                                 {QStringLiteral("Splittbuchung"), Variant(splitt)},
                                 {QStringLiteral("Buchungstext"), Variant(QString::fromUtf8(text))},
                                 {QStringLiteral("Brutto"), brutto},
                                 {QStringLiteral("Netto"), brutto}});
    };
    // The null amount of this version has to come out as 0 in the debit and credit columns.
    version(1, "erste", Variant::null(), false);
    version(2, "zweite", Variant(Eur("50,00")), false);
    version(3, "geteilt", Variant(Eur("30,00")), true);
    testutil::SplittzeileSchreiben(db(), 3, 2, "4400", Currency(), Eur("30,00"));
    db().Execute(QStringLiteral("INSERT INTO SplittbuchungenHistorie SELECT * FROM Splittbuchungen"));
    db().Execute(QStringLiteral("DELETE FROM Splittbuchungen"));
    testutil::SplittzeileSchreiben(db(), 3, 1, "1200", Eur("30,00"), Currency());
    db().Execute(QStringLiteral("INSERT INTO SplittbuchungenHistorie SELECT * FROM Splittbuchungen"));
    // Another booking's history is not shown.
    testutil::ZeileEinfügen(db(), QStringLiteral("JournalHistorie"),
                            {{QStringLiteral("LfdNr"), Variant(int32_t(13))}, {QStringLiteral("LfdNrHistorie"), Variant(int32_t(4))}});

    auto rs = BuchungshistorieÖffnen(12);
    ASSERT_TRUE(rs);
    QStringList zeilen;
    // Each row becomes one string, so that order, accounts and amounts are compared at once.
    for (; !rs->Eof(); rs->MoveNext())
        zeilen << QStringList{rs->Value(QStringLiteral("BuchungText")).toString(),
                              rs->Value(QStringLiteral("SollKto")).toString(),
                              rs->Value(QStringLiteral("Sollbetrag")).toCurrency().toPlainString(),
                              rs->Value(QStringLiteral("HabenKto")).toString(),
                              rs->Value(QStringLiteral("Habenbetrag")).toCurrency().toPlainString(),
                              rs->Value(QStringLiteral("UmsatzsteuerKto")).toString()}
                      .join(u'|');
    // The split version 3 appears as its two lines, each with only one side filled, and its own
    // text "geteilt" does not appear. Versions 2 and 1 follow with 1200 in debit and 8400 in
    // credit.
    EXPECT_EQ(zeilen, (QStringList{"Zeile 1|1200|30||0|", "Zeile 2||0|4400|30|", "zweite|1200|50|8400|50|",
                                   "erste|1200|0|8400|0|"}));
    EXPECT_TRUE(BuchungshistorieTitel(12).endsWith(QStringLiteral(": 12")));
    EXPECT_EQ(BuchungshistorieTitel(12), QStringLiteral("Buchungshistorie für die Buchung mit LfdNr: 12"));
}

// ----- search and replace ------------------------------------------------------------------------

TEST_F(JournalwerkzeugeTest, GefundeneBuchungenOhneNichtÄnderbare)
{
    // Locks February, which rules out booking 4 below.
    OffenerMandant().Monatssperren[2] = true;
    Buchung(1, Date::fromYmd(2024, 1, 5), Eur("1,00"));
    // Two reasons apply to this booking, but it is counted only once, under Festgeschrieben; the
    // one under Splitt is booking 6.
    Buchung(2, Date::fromYmd(2024, 1, 6), Eur("2,00"), {{QStringLiteral("StapelNr"), Variant(int16_t(-1))},
                                                        {QStringLiteral("Splittbuchung"), Variant(true)}});
    Buchung(3, Date::fromYmd(2024, 1, 7), Eur("3,00"), {{QStringLiteral("Korrekturbuchung"), Variant(true)}});
    Buchung(4, Date::fromYmd(2024, 2, 7), Eur("4,00"));
    // A booking without a document date is counted with the locked months, which makes that count
    // 2 together with booking 4.
    Buchung(5, Date::fromYmd(2024, 1, 8), Eur("5,00"), {{QStringLiteral("Belegdatum"), Variant::null()}});
    Buchung(6, Date::fromYmd(2024, 1, 9), Eur("6,00"), {{QStringLiteral("Splittbuchung"), Variant(true)}});
    Buchung(7, Date::fromYmd(2024, 3, 9), Eur("7,00"));
    auto rs = Gefunden();
    const Ersetzungsliste l = ErsetzungsbuchungenErmitteln(*rs);
    EXPECT_EQ(l.Gesamt, 7);
    // The excluded ones add up to 1 + 1 + 2 + 1 = 5 of 7, which leaves bookings 1 and 7.
    EXPECT_EQ((std::vector<long>{l.Festgeschrieben, l.Generalumkehr, l.GesperrterMonat, l.Splitt}),
              (std::vector<long>{1, 1, 2, 1}));
    // Dimension 1 counts the rows; Value takes the row first and then the column.
    ASSERT_EQ(l.Buchungen.Count(1), 2);
    EXPECT_EQ(l.Buchungen.Value(0, Ersetzungsspalte::LfdNr).toLong(), 1);
    EXPECT_EQ(l.Buchungen.Value(1, Ersetzungsspalte::LfdNr).toLong(), 7);
    EXPECT_EQ(l.Buchungen.Value(1, Ersetzungsspalte::Brutto).toCurrency(), Eur("7,00"));
    EXPECT_TRUE(ErsetzungslisteHinweis(l).contains(QStringLiteral("- Gesperrter Buchungsmonat: 2")));
    // Zero gives an empty text, and larger numbers get dots between the thousands.
    EXPECT_EQ(Anzahltext(0), QString());
    EXPECT_EQ(Anzahltext(1234567), QStringLiteral("1.234.567"));
}

TEST_F(JournalwerkzeugeTest, NeueInhalteWerdenGeprüft)
{
    // Needed for the case 10.02.2024, which must be refused as a closed month.
    OffenerMandant().Monatssperren[2] = true;
    Buchung(1, Date::fromYmd(2024, 1, 5), Eur("1,00"));
    auto rs = Gefunden();
    const auto felder = ErsetzungstabelleAufbauen(*rs);
    ASSERT_EQ(felder.size(), 12u);
    // Returns a copy of the field. An unknown name is reported and yields an empty field, so the
    // table of cases can still be built.
    auto feld = [&](const char* name) {
        for (const auto& f : felder)
            if (f.Feld == QString::fromUtf8(name))
                return f;
        ADD_FAILURE() << name;
        return Ersetzungsfeld{};
    };
    const QString bitte = QStringLiteral("\rBitte korrigieren Sie die Eingabe.");
    const int größe = feld("Buchungstext").Größe;
    // The cases with 50 and 51 characters and the "50" in the message rest on this length, so the
    // test stops here if the column has another one.
    ASSERT_EQ(größe, 50);
    // In ergebnis, nullopt means refused, while an empty string is an accepted empty content:
    // Belegnummer may be cleared, Ausgangskonto may not. An empty meldung means that no message is
    // expected.
    struct Fall {
        Ersetzungsfeld feld;
        QString neu;
        std::optional<QString> ergebnis;
        QString meldung;
    } fälle[] = {
        {feld("Buchungstext"), QString(50, u'x'), QString(50, u'x'), {}},
        {feld("Buchungstext"), QString(51, u'x'), std::nullopt,
         QStringLiteral("Der zu ändernde Inhalt für Buchungstext darf maximal 50 Zeichen lang sein.") + bitte},
        {feld("UStKonto"), QStringLiteral("1200"), std::nullopt,
         QStringLiteral("Das angegebene Konto ist leider kein Umsatzsteuerkonto: 1200") + bitte},
        {feld("UStKonto"), QStringLiteral("1776"), QStringLiteral("1776"), {}},
        {feld("Gegenkonto"), QStringLiteral("8336"), QStringLiteral("8336"), {}},
        {feld("Gegenkonto"), QStringLiteral("9999"), std::nullopt,
         QStringLiteral("Der zu ändernde Inhalt für Gegenkonto ist leider nicht als Konto vorhanden.") + bitte},
        {feld("Ausgangskonto"), QString(), std::nullopt,
         QStringLiteral("Der zu ändernde Inhalt für Ausgangskonto ist leider nicht als Konto vorhanden.") + bitte},
        {feld("Belegnummer"), QString(), QString(), {}},
        {feld("Belegdatum"), QStringLiteral("abc"), std::nullopt,
         QStringLiteral("Der zu ändernde Inhalt für Belegdatum ist keine Datumsangabe.") + bitte},
        {feld("Belegdatum"), QStringLiteral("10.02.2024"), std::nullopt,
         QStringLiteral("Der zu ändernde Inhalt für Belegdatum ist leider ein abgeschlossener Buchungsmonat.") + bitte},
        {feld("Belegdatum"), QStringLiteral("10.03.2025"), std::nullopt,
         QStringLiteral("Das Datum ist nicht im Geschäftjahr\r01.01.2024 - 31.12.2024")},
        {feld("Belegdatum"), QStringLiteral("10.03.2024"), QStringLiteral("10.03.2024"), {}},
        {{QStringLiteral("Kostenstelle"), {}, dao::dbInteger, 2}, QStringLiteral("12,5"), QStringLiteral("12"), {}},
        {{QStringLiteral("Kostenstelle"), {}, dao::dbInteger, 2}, QStringLiteral("13,5"), QStringLiteral("14"), {}},
        {{QStringLiteral("Kostenstelle"), {}, dao::dbInteger, 2}, QStringLiteral("abc"), QString(), {}},
        {{QStringLiteral("Kostenstelle"), {}, dao::dbInteger, 2}, QStringLiteral("99999"), QString(), {}},
    };
    // The last four cases are whole-number fields. Halves go to the even neighbour, so 12,5 gives
    // 12 and 13,5 gives 14. Text that is no number and 99999, which exceeds the 16-bit limit of
    // 32767, become an empty content without a message.
    for (const Fall& f : fälle) {
        Testskript s(f.meldung.isEmpty() ? std::vector<int>{} : std::vector<int>{vbOK});
        EXPECT_EQ(ErsetzungsinhaltPrüfen(f.feld, f.neu), f.ergebnis) << f.feld.Feld.toStdString() << " " << f.neu.toStdString();
        // Joining an empty list gives an empty string, so this one comparison also proves that
        // accepted contents raise no message.
        EXPECT_EQ(s.texte().join(u'#'), f.meldung) << f.feld.Feld.toStdString() << " " << f.neu.toStdString();
    }
}

TEST_F(JournalwerkzeugeTest, FortschrittDesLaufs)
{
    std::vector<int> werte;
    for (int k = 1; k <= 10; ++k)
        werte.push_back(*ErsetzungsFortschritt(k, 10));
    // The values fit (k - 1) / (n - 1) in percent, rounded up: k = 2 of 10 gives 11.1 and so 12, k
    // = 10 gives 100. With a single booking the divisor would be 0, and no value is returned.
    EXPECT_EQ(werte, (std::vector<int>{0, 12, 23, 34, 45, 56, 67, 78, 89, 100}));
    EXPECT_FALSE(ErsetzungsFortschritt(1, 1));
}

TEST_F(JournalwerkzeugeTest, LaufBuchtJedeBuchungUmUndSchreibtHistorie)
{
    // With this mode the run writes both versions of a changed booking to the history, which the
    // counts at the end rely on.
    OffenerMandant().GoBDProtokollmodus = 2;
    std::vector<int32_t> nrn;
    for (int32_t nr = 1; nr <= 10; ++nr) {
        ASSERT_NO_FATAL_FAILURE(Gebucht(nr, Date::fromYmd(2024, 1, nr)));
        nrn.push_back(nr);
    }
    auto rs = Gefunden();
    // The new date lies in another month than the old ones, so the amounts have to change both the
    // account and the month.
    const auto felder = Felder(*rs, {{"Gegenkonto", "8336"}, {"Belegdatum", "15.02.2024"}, {"Belegnummer", "NEU"}});
    std::vector<std::pair<int, int>> schritte;
    // Declared outside the block so that the result outlives the write lock.
    Ersetzungsergebnis e;
    {
        // Booking 5 cannot be saved: it stays as it was, posted as before; the others move.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Ändern, QStringLiteral("OLD.LfdNr = 5"));
        Testskript s;
        // The false switches off the question for each booking, so the script needs no answers.
        // The callback records the progress of the run.
        e = SuchenErsetzenAusführen(*rs, nrn, felder, false, [&](int k, int n) { schritte.emplace_back(k, n); });
    }
    // The booking that fails counts as a step too, and in the summary as processed but not as
    // changed.
    EXPECT_EQ(schritte.size(), 10u);
    EXPECT_EQ(e.Zusammenfassung(), QStringLiteral("Bearbeitete Buchungen: 10 davon geändert: 9"));
    // Only the beginning is compared, because the error number comes from the database.
    EXPECT_TRUE(e.Fehlertext.startsWith(QStringLiteral("\rLfdnr der Buchung: 5. Fehler beim Speichern der Änderung, Nr: ")))
        << e.Fehlertext.toStdString();
    EXPECT_TRUE(e.Bericht().startsWith(QStringLiteral("Die Funktion Suchen und Ersetzen wurde beendet.\r\r"
                                                      "Bearbeitete Buchungen: 10 davon geändert: 9\r\r")));
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Gegenkonto = '8336' AND Belegnummer = 'NEU'"
                                  " AND Belegdatum = #02-15-2024#"))
                  .toLong(),
              9);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Gegenkonto FROM Journal WHERE LfdNr = 5")).toString(), QStringLiteral("8400"));
    // The amounts moved with the bookings: 8400 keeps booking 5 in January, 8336 holds the other
    // nine in February; 1200 and 1776 moved to February too.
    EXPECT_EQ(Monat("8400", "Monat01Haben"), Eur("100,00"));
    // Nine bookings of 100,00 each.
    EXPECT_EQ(Monat("8336", "Monat02Haben"), Eur("900,00"));
    EXPECT_EQ(Monat("1200", "Monat01Soll"), Eur("119,00"));
    // 9 x 119,00 = 1071,00 in February, while the 119,00 of booking 5 stays in January. The tax
    // account follows in the same way with 9 x 19,00 = 171,00.
    EXPECT_EQ(Monat("1200", "Monat02Soll"), Eur("1071,00"));
    EXPECT_EQ(Monat("1776", "Monat02Haben"), Eur("171,00"));
    // Each changed booking has its previous and its new version.
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie")).toLong(), 18);
    // The failed change must not leave a version behind either.
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM JournalHistorie WHERE LfdNr = 5")).toLong(), 0);
}

TEST_F(JournalwerkzeugeTest, EinzelabfrageAbbruchUndRecht)
{
    std::vector<int32_t> nrn;
    for (int32_t nr = 1; nr <= 10; ++nr) {
        // The identification is set so that the question below has something to show for it; the
        // booking text is left out and appears empty there.
        ASSERT_NO_FATAL_FAILURE(Gebucht(nr, Date::fromYmd(2024, 1, nr), {{QStringLiteral("Identnummer"), Variant(QStringLiteral("ID"))}}));
        nrn.push_back(nr);
    }
    auto rs = Gefunden();
    const auto felder = Felder(*rs, {{"Buchungstext", "geändert"}});
    {
        // Bookings 1 and 2 are confirmed, and the cancel at booking 3 ends the whole run: no
        // fourth question follows.
        Testskript s({vbYes, vbYes, vbCancel});
        const Ersetzungsergebnis e = SuchenErsetzenAusführen(*rs, nrn, felder, true);
        // The processed number is still that of all bookings handed in, although the run ended at
        // the third.
        EXPECT_EQ(e.Zusammenfassung(), QStringLiteral("Bearbeitete Buchungen: 10 davon geändert: 2"));
        ASSERT_EQ(s.gezeigt().size(), 3u);
        EXPECT_EQ(s.gezeigt()[2].text,
                  QStringLiteral("Soll diese aktuelle Buchung geändert werden?\r\rLfdnr der Buchung: 3\rBelegdatum: 03.01.2024"
                                 "\rBelegnummer: B3\rIdentNr: ID\rText: \rKonten: 1200, 8400, 1776"));
        EXPECT_EQ(s.gezeigt()[2].titel, QStringLiteral("Suchen und Ersetzen"));
        EXPECT_TRUE(e.Bericht().endsWith(QStringLiteral("Fehler wurden nicht festgestellt.")));
    }
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Buchungstext = 'geändert'")).toLong(), 2);
    // A missing booking is reported, the run goes on.
    {
        Testskript s;
        // Number 99 is not in the recordset, while 4 was not reached in the cancelled run and so
        // still has its old text. One change and one error line are expected.
        const Ersetzungsergebnis e = SuchenErsetzenAusführen(*rs, {99, 4}, felder, false);
        EXPECT_EQ(e.Geändert, 1);
        EXPECT_EQ(e.Fehlertext, QStringLiteral("\rLfdnr der Buchung: 99. Lesefehler, Buchung wurde nicht gefunden."));
    }
    // Without the right to change bookings nothing happens.
    OffenerMandant().BenutzerverwaltungAktiv = true;
    OffenerMandant().Benutzerrechte[61] = false;
    // A snapshot taken before the call, so that the comparison below covers more than the text
    // field.
    const QStringList vorher = Bestand();
    // The single answer is for the message that refuses the run.
    Testskript s({vbOK});
    const Ersetzungsergebnis e = SuchenErsetzenAusführen(*rs, nrn, Felder(*rs, {{"Buchungstext", "x"}}), false);
    EXPECT_TRUE(e.Verweigert);
    EXPECT_EQ(Bestand(), vorher);
}

// ----- entry-date repair -------------------------------------------------------------------------

Zufallsquelle Folge(std::vector<double> werte)
{
    // The position sits behind a shared pointer, so copies of the returned function continue one
    // sequence instead of each starting over. After the last value it begins again with the first.
    auto i = std::make_shared<size_t>(0);
    return [werte, i] { return werte[(*i)++ % werte.size()]; };
}

TEST_F(JournalwerkzeugeTest, ErfassungsdatumNachRegel)
{
    using R = Erfassungsregel;
    // The numbers after the rule are the days to add, the first and last day of the range and the
    // months to move on. A range of 31 to 31 one month after March falls on 30 April, since the
    // day is limited to the month's length.
    struct Fall {
        Erfassungsvorgaben v;
        Date beleg;
        Date erwartet;
    } fälle[] = {
        {{R::LetzterTag}, Date::fromYmd(2024, 2, 15), Date::fromYmd(2024, 2, 29)},
        {{R::LetzterTag}, Date::fromYmd(2023, 12, 31), Date::fromYmd(2023, 12, 31)},
        {{R::Plus, 5}, Date::fromYmd(2023, 12, 29), Date::fromYmd(2024, 1, 3)},
        {{R::Plus, 0}, Date::fromYmd(2023, 12, 29), Date::fromYmd(2023, 12, 29)},
        {{R::Plus, 5}, Date::fromYmd(2024, 5, 19), Date::fromYmd(2024, 5, 20)},                      // not after today
        {{R::ImBereich, 0, 31, 31, 1}, Date::fromYmd(2024, 3, 31), Date::fromYmd(2024, 4, 30)},    // month's last day
        {{R::ImBereich, 0, 1, 10, 1}, Date::fromYmd(2024, 3, 5), Date::fromYmd(2024, 4, 10)},      // r = 0,95
    };
    for (const Fall& f : fälle) {
        // A new calculator for each case, because it remembers the previous date and day. The
        // value 0.95 matters only for the range rule: 1 + int(0.95 x 10) = 10.
        Erfassungsdatumsrechner r(f.v, Folge({0.95}));
        EXPECT_EQ(r.Berechnen(f.beleg), f.erwartet) << int(f.v.Regel) << " " << f.beleg.year() << "-" << f.beleg.month();
    }
    // Without a document date there is nothing to calculate from, and the result is empty.
    EXPECT_FALSE(Erfassungsdatumsrechner({}, Folge({0.5})).Berechnen(std::nullopt));

    // Within a document month the days never decrease and one date keeps its entry date; a new
    // month starts afresh, a drawn day at the range's end pulled back by 5.
    Erfassungsdatumsrechner r({R::ImBereich, 0, 1, 10, 1}, Folge({0.95, 0.1, 0.99, 0.0}));
    EXPECT_EQ(r.Berechnen(Date::fromYmd(2024, 1, 5)), Date::fromYmd(2024, 2, 10));
    // The repeated date takes no new random number; the next one, 0.1, is used only for 20
    // January.
    EXPECT_EQ(r.Berechnen(Date::fromYmd(2024, 1, 5)), Date::fromYmd(2024, 2, 10));
    EXPECT_EQ(r.Berechnen(Date::fromYmd(2024, 1, 20)), Date::fromYmd(2024, 2, 10));  // drawn 2, not below 10
    // The value 0.99 draws day 10 again, and 10 - 5 = 5. The pull-back belongs to the change of
    // month: the very first booking above kept its 10.
    EXPECT_EQ(r.Berechnen(Date::fromYmd(2024, 2, 1)), Date::fromYmd(2024, 3, 5));    // drawn 10, pulled back
    EXPECT_EQ(r.Berechnen(Date::fromYmd(2024, 2, 2)), Date::fromYmd(2024, 3, 5));    // drawn 1, not below 5

    // The program's own source over many bookings of one month: days 1 to 10 as labelled.
    Erfassungsdatumsrechner s({R::ImBereich, 0, 1, 10, 1}, StandardZufallsquelle());
    int vorher = 0;
    for (int i = 0; i < 200; ++i) {
        // Runs through 1 to 31 March again and again, so each date exists and all results must
        // fall in April.
        const auto d = s.Berechnen(Date::fromYmd(2024, 3, 1 + i % 31));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->month(), 4);
        EXPECT_GE(d->day(), 1);
        EXPECT_LE(d->day(), 10);
        // At the start of each round the document date jumps back from 31 to 1 March, so the
        // comparison with the previous day is left out there.
        if (i % 31 != 0) {
            EXPECT_GE(d->day(), vorher);
        }
        vorher = d->day();
    }
}

TEST_F(JournalwerkzeugeTest, ErfassungsdatumWiederherstellenZähltFehler)
{
    for (int32_t nr = 1; nr <= 5; ++nr)
        Buchung(nr, Date::fromYmd(2024, 2, nr), Eur("1,00"), {{QStringLiteral("Erfassungsdatum"), Variant::null()}});
    // This booking already has an entry date, and the run must leave it alone.
    Buchung(6, Date::fromYmd(2024, 2, 9), Eur("1,00"), {{QStringLiteral("Erfassungsdatum"), Variant(Date::fromYmd(2024, 2, 9))}});
    EXPECT_TRUE(ErfassungsdatumFehlt());
    Erfassungsergebnis e;
    {
        // The lock rejects updates of bookings 2 and 4 only, and only inside this block.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Ändern,
                                       QStringLiteral("OLD.LfdNr IN (2, 4)"));
        // The random source may stay empty here, as the last day of the month is found without
        // drawing a number.
        e = ErfassungsdatumWiederherstellen({Erfassungsregel::LetzterTag}, {});
    }
    // Bookings 1, 3 and 5 are repaired: the run goes on after each failure and counts it.
    EXPECT_EQ(e.Korrigiert, 3);
    EXPECT_EQ(e.Fehler, 2);
    EXPECT_EQ(ErfassungsdatumMeldung(e), QStringLiteral("Das Erfassungsdatum wurde korrigiert.Dabei traten 2 Fehler auf."));
    // 2024 is a leap year, so the last day of February is the 29th.
    EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Erfassungsdatum = #02-29-2024#")).toLong(), 3);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Erfassungsdatum FROM Journal WHERE LfdNr = 6")).toDate(), Date::fromYmd(2024, 2, 9));
    // With the lock gone the second run takes up bookings 2 and 4, whose entry dates are still
    // missing. The message then has no part about errors, and no gap is left.
    e = ErfassungsdatumWiederherstellen({Erfassungsregel::LetzterTag}, {});
    EXPECT_EQ(ErfassungsdatumMeldung(e), QStringLiteral("Das Erfassungsdatum wurde korrigiert."));
    EXPECT_FALSE(ErfassungsdatumFehlt());
}

}  // namespace
