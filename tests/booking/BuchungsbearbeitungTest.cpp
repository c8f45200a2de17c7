// A booking's life in the journal: start with its placeholder, save with posting, history and
// receipt circle in one transaction, cancel, change by another station, removal, reversal.
#include <algorithm>
#include <set>

#include "BuchungsUmgebung.h"
#include "Stationen.h"
#include "Testtrigger.h"
#include "core/Einstellungen.h"
#include "core/Text.h"
#include "platform/dao/Transaktion.h"
#include "posting/Generalumkehr.h"
#include "testutil.h"

namespace {

using testutil::Schreibsperre;

class BuchungsbearbeitungTest : public BuchungsUmgebung {};

// Follows one booking from start to save. The last number B-007 makes the proposal B-008, and the
// start already puts a row into Journal with Neubuchung set. Saving keeps that row's LfdNr and
// clears the flag. The posting balances: 119,00 debit on 1200 against 100,00 credit on 8400 and
// 19,00 credit on 1776.
TEST_F(BuchungsbearbeitungTest, NeueBuchungWirdGeschriebenVerbuchtUndDerKreisGezählt)
{
    // The circle must be set before the start, because NeuBeginnen draws the proposal from it.
    ASSERT_NO_FATAL_FAILURE(Kreis(3, QStringLiteral("B-007"), false));
    Testskript s;
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e;
    ASSERT_TRUE(b.NeuBeginnen(0, e, z));
    EXPECT_EQ(e.Belegnummer, QStringLiteral("B-008"));
    EXPECT_EQ(e.Währung, QStringLiteral("EUR"));
    EXPECT_EQ(e.Rechenart, QStringLiteral("B"));
    EXPECT_FALSE(e.EA);
    EXPECT_EQ(e.Belegdatum.toDate(), Date::fromYmd(2024, 5, 20));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Neubuchung FROM Journal WHERE LfdNr = ?"), {Variant(e.LfdNr)}), Variant(true))
        << "the placeholder reserves the number";

    Füllen(e, "1200", "8400", "1776", "119,00");
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    EXPECT_FALSE(b.Aktiv());
    EXPECT_EQ(Wert(QStringLiteral("SELECT Neubuchung FROM Journal WHERE LfdNr = ?"), {Variant(e.LfdNr)}), Variant(false));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Belegnummer FROM Journal WHERE LfdNr = ?"), {Variant(e.LfdNr)}),
              Variant(QStringLiteral("B-008")));
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("119,00"));
    EXPECT_EQ(Monat("8400", "Monat05Haben"), Eur("100,00"));
    EXPECT_EQ(Monat("1776", "Monat05Haben"), Eur("19,00"));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[3], QStringLiteral("B-008"));
    // Loading again overwrites the circles in memory, so the comparison after it tests what the
    // save stored and not what it left in memory.
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[3], QStringLiteral("B-008")) << "the circle is stored";
    EXPECT_TRUE(s.gezeigt().empty());
}

// The cost centre the booking options make mandatory is checked by the save itself, for a normal
// and a free booking, with the message of booking entry; nothing is written without it.
TEST_F(BuchungsbearbeitungTest, PflichtkostenstelleWirdBeimSpeichernGeprüft)
{
    // frei selects both the option to switch on and the Buchungsart of the draft; art is the
    // wording expected in the message.
    struct Fall {
        bool frei;
        const char* art;
    };
    for (const Fall& f : {Fall{false, "Normalbuchung"}, Fall{true, "Freie Buchung"}}) {
        SCOPED_TRACE(f.art);
        // Read afresh in each pass, because the first pass ends with a successful save: the second
        // one starts from 119,00, not from zero.
        const Currency vorher = Monat("1200", "Monat05Soll");
        Mandantstatus& m = OffenerMandant();
        // One of the two options is on and the other off, so the refusal has to come from the rule
        // for this kind of booking. Setting both in each pass also clears what the pass before
        // left.
        m.NormalbuchungMitKostenstelle = !f.frei;
        m.FreieBuchungMitKostenstelle = f.frei;
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        ASSERT_TRUE(b.NeuBeginnen(0, e, z));
        Füllen(e, "1200", "8400", "1776", "119,00");
        e.Buchungsart = f.frei ? QStringLiteral("FR") : QString();
        {
            // The one scripted answer belongs to the refusal. The block ends this script before
            // the next one begins, which has no answers and expects no message.
            Testskript s({vbOK});
            const Prüfergebnis r = b.Speichern(e, z, PrüfkontextLesen());
            EXPECT_FALSE(r.Angenommen);
            EXPECT_EQ(r.Fokus, QStringLiteral("Kosten"));
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Die ") + QString::fromUtf8(f.art)
                                                       + QStringLiteral(" enthält keine Kostenstelle.\r")))
                << s.gezeigt()[0].text.toStdString();
            EXPECT_TRUE(b.Aktiv()) << "the booking stays in edit";
            EXPECT_EQ(Monat("1200", "Monat05Soll"), vorher) << "nothing is posted";
        }
        // With the cost centre it is taken.
        e.Kostenstelle = QStringLiteral("10");
        // The save is repeated with the same objects and without a new start. That works because
        // the refused save left the booking active with its placeholder.
        Testskript s;
        ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
        EXPECT_TRUE(s.gezeigt().empty());
    }
    // Two passes with one successful save each give 2 x 119,00; the two refused saves add nothing.
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("238,00"));
}

// Checks two separate rules: which number a start proposes, and what the circle holds after a
// save. Counting up keeps the width, so 0099 becomes 0100, while 9 proposes the single digit 0.
// The user then enters 10, which the circle accepts as the successor of 9, so numbers are not
// compared as plain text. A counting circle ignores the lower 0098 and stays at 0099, whereas a
// copying circle takes over 0050.
TEST_F(BuchungsbearbeitungTest, VorschlagUndFortschreibungDerBelegkreise)
{
    // letzte is the circle's last number before the start, vorschlag the proposal expected from
    // it, gebucht the number the user saves with, and danach the last number expected afterwards.
    struct Fall {
        const char* name;
        const char* letzte;
        bool kopieren;
        const char* vorschlag;
        const char* gebucht;
        const char* danach;
    };
    const Fall fälle[] = {
        {"zählt hoch", "B-007", false, "B-008", "B-008", "B-008"},
        {"kopiert", "B-007", true, "B-007", "B-007", "B-007"},
        {"nie benutzter Kreis", "", false, "00001", "00001", "00001"},
        {"10 folgt auf 9", "9", false, "0", "10", "10"},
        {"kleinere Nummer lässt den Kreis", "0099", false, "0100", "0098", "0099"},
        {"kopierender Kreis nimmt auch eine kleinere", "0099", true, "0099", "0050", "0050"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        ASSERT_NO_FATAL_FAILURE(Kreis(0, QString::fromUtf8(f.letzte), f.kopieren));
        // This changes the circle in memory after Kreis has stored its value. From 00000 the start
        // counts up to 00001.
        if (QString::fromUtf8(f.letzte).isEmpty())
            OffenerMandant().LetzteBelegnummern[0] = QStringLiteral("00000");   // as a never used circle reads
        Testskript s;
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e = NeueBuchung(b, z);
        EXPECT_EQ(e.Belegnummer, QString::fromUtf8(f.vorschlag));
        // NeueBuchung leaves the proposal in place, since Füllen does not touch the receipt
        // number. Where gebucht equals vorschlag the user accepts the proposal; otherwise this
        // line plays the part of typing another number.
        e.Belegnummer = QString::fromUtf8(f.gebucht);
        ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QString::fromUtf8(f.danach));
    }
}

// Circle 7 is selected without giving it a last number, so loading has to supply a start value
// that counts up to 00001.
TEST_F(BuchungsbearbeitungTest, EinNieBenutzterKreisSchlägtEinsVor)
{
    Mandantstatus& m = OffenerMandant();
    m.Belegkreislauf = 7;
    m.Beleghochzählen = true;
    ASSERT_TRUE(Belegkreisläufe(false));
    Testskript s;
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e;
    ASSERT_TRUE(b.NeuBeginnen(0, e, z));
    EXPECT_EQ(e.Belegnummer, QStringLiteral("00001"));
    m.Beleghochzählen = false;
    Buchungsbearbeitung c;
    // The same draft still holds 00001 from the start before. The check after this passes only if
    // NeuBeginnen clears the old number when counting is off.
    ASSERT_TRUE(c.NeuBeginnen(0, e, z));
    EXPECT_TRUE(e.Belegnummer.isEmpty()) << "counting off proposes nothing";
}

// A lock on one table at a time: the save fails, every table and the circles stay as they were
// before it, the booking stays in edit, and after the lock is lifted the same save goes through.
TEST_F(BuchungsbearbeitungTest, EinFehlgeschlagenerSchrittLässtAllesWieVorher)
{
    // vorgänge combines the operations to be blocked on tabelle as bits. änderung chooses between
    // a new booking and a change to a stored one, and meldung is the text that the first message
    // must contain.
    struct Fall {
        const char* name;
        const char* tabelle;
        unsigned vorgänge;
        bool änderung;
        const char* meldung;
    };
    // The rows make the save fail at different steps, some of them after earlier steps have
    // already written. Where the save may either insert or update, both operations are blocked.
    // The change of a booking blocks just updates on Kontenwerte, because its first save has
    // already created those rows.
    const Fall fälle[] = {
        {"Journal", "Journal", testutil::Ändern, false, "Fehler beim Speichern der Daten!"},
        {"Splittzeilen", "Splittbuchungen", testutil::Einfügen, false, "Fehler beim Speichern der Daten!"},
        {"Kontenwerte", "Kontenwerte", testutil::Ändern | testutil::Einfügen, false, "Es ist ein Fehler beim Verbuchen"},
        {"Belegkreis", "Einstellungen", testutil::Ändern | testutil::Einfügen, false, ""},
        {"Historie einer Änderung", "JournalHistorie", testutil::Einfügen, true, "Journalhistorie"},
        {"Kontenwerte einer Änderung", "Kontenwerte", testutil::Ändern, true, "Es ist ein Fehler beim Verbuchen"},
    };
    // Mode 2 makes a change write to JournalHistorie. Without it the row that blocks inserts into
    // that table would have nothing to stop, and the save would succeed.
    OffenerMandant().GoBDProtokollmodus = 2;
    ASSERT_NO_FATAL_FAILURE(Kreis(0, QStringLiteral("R-10"), false));
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        {
            Testskript s;
            // A change needs a stored booking first, so this branch saves once and opens the
            // result for editing before any lock is set. The new gross of 238,00 makes sure that
            // the second save has a difference to post.
            if (f.änderung) {
                e = NeueBuchung(b, z);
                ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
                ASSERT_TRUE(b.ÄndernBeginnen(e.LfdNr, e, z));
                e.Brutto = Variant(Eur("238,00"));
                BetraegeBerechnen(e, 0);
            } else {
                e = NeueBuchung(b, z);
                // Split lines are written just for a split booking, so the lock on their table
                // needs one. The two lines balance: 119,00 debit on 1200 and 119,00 credit on
                // 8400.
                if (QString::fromUtf8(f.tabelle) == QLatin1String("Splittbuchungen")) {
                    e.Registerkarte = 1;
                    z.ZeileAnfügen(QStringLiteral("1200"), Variant(Eur("119,00")), Variant::null(), QStringLiteral("a"));
                    z.ZeileAnfügen(QStringLiteral("8400"), Variant::null(), Variant(Eur("119,00")), QStringLiteral("b"));
                }
            }
        }
        // Taken after the start and before the lock, so it includes the placeholder of a new
        // booking. The failed save must therefore keep that row as well; dropping it would make
        // the later repetition impossible.
        const QStringList vorher = Bestand();
        const auto kreiseVorher = OffenerMandant().LetzteBelegnummern;
        {
            Schreibsperre sperre(db(), QString::fromUtf8(f.tabelle), f.vorgänge);
            ASSERT_TRUE(sperre.aktiv());
            // A failing save may show more than one message, so several answers are ready. The
            // first message is the one compared, as it names the step that failed.
            Meldungsskript s({vbOK, vbOK, vbOK});
            EXPECT_FALSE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
            ASSERT_FALSE(s.gezeigt().empty());
            EXPECT_TRUE(s.gezeigt().front().text.contains(QString::fromUtf8(f.meldung))) << s.gezeigt().front().text.toStdString();
        }
        EXPECT_EQ(Bestand(), vorher);
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern, kreiseVorher);
        EXPECT_TRUE(b.Aktiv()) << "the booking stays in edit";
        // The lock ended with the block above. Draft and split lines are used again unchanged,
        // which shows that the failed save did not spoil them either.
        Testskript s;
        EXPECT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen) << "saved once the lock is gone";
        EXPECT_NE(Bestand(), vorher);
    }
}

// Another station changes the row between ÄndernBeginnen and Speichern. The save must notice that
// the row is no longer the one it read and refuse, instead of replacing the foreign text with its
// own state.
TEST_F(BuchungsbearbeitungTest, EineVonEinerAnderenStationGeänderteBuchungWirdNichtÜberschrieben)
{
    Testskript s;
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e = NeueBuchung(b, z);
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    ASSERT_TRUE(b.ÄndernBeginnen(e.LfdNr, e, z));

    const QString datei = Pfad(1);
    const int32_t nr = e.LfdNr;
    // The change comes from a separate process with its own workspace, so it reaches the client
    // file over another connection, as a second station would. Waiting for the process before
    // going on fixes the order: the change is committed before the save starts.
    const pid_t pid = testutil::kindprozess([&] {
        dao::Workspace w;
        auto d = w.OpenDatabase(datei);
        d->Execute(QStringLiteral("UPDATE Journal SET Buchungstext = 'von der anderen Station' WHERE LfdNr = ?"),
                   dao::dbFailOnError, {Variant(nr)});
        return 0;
    });
    ASSERT_EQ(testutil::kindWarten(pid), 0);

    e.Brutto = Variant(Eur("238,00"));
    BetraegeBerechnen(e, 0);
    // Read after the foreign change, so the equality below also proves that the other station's
    // text is still there.
    const QStringList vorher = Bestand();
    Meldungsskript m({vbOK});
    EXPECT_FALSE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    ASSERT_EQ(m.gezeigt().size(), 1u);
    // 3197 is the DAO error for data that another user has changed in the meantime.
    EXPECT_TRUE(m.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Speichern der Daten!\rNr: 3197\r")));
    EXPECT_EQ(m.gezeigt()[0].titel, QStringLiteral("Buchungen bearbeiten 2024"));
    EXPECT_EQ(Bestand(), vorher);
    // The amount is still that of the first save. Had the posting of 238,00 gone through before
    // the journal row was refused, this would differ.
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("119,00"));
}

// Two processes start and save bookings at the same time. A number reserved by one process must
// not be given to the other, and neither may overwrite the other's postings on the same accounts.
TEST_F(BuchungsbearbeitungTest, ZweiProzesseBekommenVerschiedeneNummern)
{
    const QString datei = Pfad(1);
    constexpr int anzahl = 25;
    auto arbeit = [&] {
        // A station of its own: its own workspace and connection to the client file.
        static std::vector<std::shared_ptr<void>> geerbt;   // inherited handles stay untouched
        // The copies keep a reference to the handles taken over from the parent. Replacing the
        // handles below would otherwise release the last reference in the child and close
        // connections that belong to the parent. The list is static so that it outlives the return
        // of this function.
        geerbt.push_back(Programm().Arbeitsbereich);
        geerbt.push_back(OffenerMandant().MandantDatenbank);
        geerbt.push_back(OffenerMandant().KontenTabelle);
        geerbt.push_back(OffenerMandant().KontenwerteTabelle);
        geerbt.push_back(OffenerMandant().EinstellungenTabelle);
        Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
        // A long timeout lets a process wait for the other one's transaction; with a short one,
        // ordinary waiting would be counted as a failed booking.
        Programm().Arbeitsbereich->SetLockTimeout(60000);
        OffenerMandant().MandantDatenbank = Programm().Arbeitsbereich->OpenDatabase(datei);
        // The table handles belong to the inherited database. Clearing them prevents the child
        // from working through the old connection.
        OffenerMandant().KontenTabelle.reset();
        OffenerMandant().KontenwerteTabelle.reset();
        OffenerMandant().EinstellungenTabelle.reset();
        // With counting off no receipt number is proposed, so the processes compete for LfdNr and
        // the account values but not for a circle.
        OffenerMandant().Beleghochzählen = false;
        Meldungsskript still;
        int fehler = 0;
        for (int i = 0; i < anzahl; ++i) {
            Buchungsbearbeitung b;
            Splittentwurf z;
            Buchungsentwurf e;
            if (!b.NeuBeginnen(0, e, z)) {
                ++fehler;
                continue;
            }
            Füllen(e, "1200", "8400", "1776", "119,00");
            if (!b.Speichern(e, z, PrüfkontextLesen()).Angenommen)
                ++fehler;
        }
        // The result becomes the exit status of the process. Adding 10 keeps a count of failures
        // apart from zero, and the largest value, 10 + 25, still fits into a status.
        return fehler == 0 ? 0 : 10 + fehler;
    };
    // Both processes are started before either is waited for; otherwise they would run one after
    // the other and not compete.
    const pid_t a = testutil::kindprozess(arbeit);
    const pid_t c = testutil::kindprozess(arbeit);
    EXPECT_EQ(testutil::kindWarten(a), 0);
    EXPECT_EQ(testutil::kindWarten(c), 0);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 2 * anzahl);
    // This count includes placeholders, unlike the one before it. Both come to 2 x 25 = 50 if the
    // numbers differ and no start has left a row behind.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT LfdNr FROM Journal)")).toLong(), 2 * anzahl);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("119,00") * (2 * anzahl)) << "every booking posted once";
}

// Stations booking in one circle at once: every save draws its receipt number from the stored
// circle, so that no number of the circle is handed out twice and the circle ends on the last one.
// Another circle, changed by no station, keeps its value.
TEST_F(BuchungsbearbeitungTest, StationenImSelbenKreisVergebenJedeBelegnummerEinmal)
{
    // Circle 4 is the control that the stations do not touch. Circle 2 starts at R0000, so its
    // last number later equals the count of bookings saved.
    ASSERT_NO_FATAL_FAILURE(Kreis(4, QStringLiteral("X-17"), false));
    ASSERT_NO_FATAL_FAILURE(Kreis(2, QStringLiteral("R0000"), false));
    // The client is closed here so that the parent holds no open connection while the stations
    // work on the file.
    MandantSchließen();
    int gebucht = 0;
    for (const auto& [stationen, jeStation] : {std::pair{2, 600}, std::pair{4, 600}}) {
        SCOPED_TRACE(stationen);
        // jeStation gets its own initialised capture because a structured binding cannot be
        // captured directly before C++20.
        const auto codes = testutil::StationenLaufen(stationen, 1, [&, jeStation = jeStation](int) {
            Mandantstatus& m = OffenerMandant();
            m.Belegkreislauf = 2;
            m.Beleghochzählen = true;
            if (!Belegkreisläufe(false))
                return 80;
            Meldungsskript still({}, [](const QString&) {});
            int fehler = 0;
            for (int i = 0; i < jeStation; ++i) {
                Buchungsbearbeitung b;
                Splittentwurf z;
                Buchungsentwurf e;
                if (!b.NeuBeginnen(0, e, z)) {
                    ++fehler;
                    continue;
                }
                Füllen(e, "1200", "8400", "1776", "119,00");
                if (!b.Speichern(e, z, PrüfkontextLesen()).Angenommen)
                    ++fehler;
            }
            // Capped at 70 so that a count of failures cannot be mistaken for the 80 that stands
            // for circles that could not be loaded; with 600 bookings per station, 80 failures
            // would be possible.
            return std::min(fehler, 70);
        });
        EXPECT_EQ(codes, std::vector<int>(size_t(stationen), 0)) << "a station could not save every booking";
        // The first round adds 2 x 600 = 1200 and the second 4 x 600 = 2400. The second continues
        // the same circle, so the total is 3600.
        gebucht += stationen * jeStation;
    }
    Testskript s;
    OffenerMandant().AktuellerMandant = -1;   // opened again through the program's opening
    ASSERT_TRUE(Öffnen(1));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), gebucht);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT Belegnummer FROM Journal)")).toLong(), gebucht)
        << "a receipt number was handed out twice";
    // Gives R3600 for 3600 bookings. All numbers of the circle have four digits, so the text
    // maximum is also the numeric one. As many distinct numbers as bookings, together with this
    // maximum, mean that R0001 to R3600 were used without a gap.
    const QString letzte = QStringLiteral("R%1").arg(gebucht, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Max(Belegnummer) FROM Journal")).toString(), letzte) << "no number skipped";
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[2], letzte);
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[4], QStringLiteral("X-17")) << "another circle is left as stored";
}

// Stations reversing bookings in one circle at once: each takes the number its correction dialog
// proposes, and the reversal draws it from the stored circle inside its own transaction, so that
// every receipt number of the circle is handed out once and the circle ends on the last one.
TEST_F(BuchungsbearbeitungTest, StationenMitKorrekturbuchungenVergebenJedeBelegnummerEinmal)
{
    Mandantstatus& m = OffenerMandant();
    // Six shares of 150 are needed, two for the first round and four for the second, which makes
    // 900 bookings to reverse.
    constexpr int jeStation = 150;
    {
        // The source bookings are written in one transaction, which saves a commit for each of the
        // 900 rows.
        dao::Transaktion t(ArbeitsbereichHolen());
        // The receipt number Q marks the sources, so the later queries can tell them from the
        // reversals, which take their numbers from the circle.
        for (int32_t nr = 1; nr <= 6 * jeStation; ++nr)
            Buchung(nr, Date::fromYmd(2024, 5, 2), Eur("10,00"), {{QStringLiteral("Belegnummer"), Variant(QStringLiteral("Q"))}});
        t.Commit();
    }
    ASSERT_NO_FATAL_FAILURE(Kreis(3, QStringLiteral("U0000"), false));
    MandantSchließen();
    int umgekehrt = 0, erste = 1;
    for (const int stationen : {2, 4}) {
        SCOPED_TRACE(stationen);
        const auto codes = testutil::StationenLaufen(stationen, 1, [&](int station) {
            Mandantstatus& st = OffenerMandant();
            st.Belegkreislauf = 3;
            st.Beleghochzählen = true;
            Meldungsskript still({}, [](const QString&) {});
            int fehler = 0;
            for (int i = 0; i < jeStation; ++i) {
                // The correction dialog loads the circles and proposes the next number.
                if (!Belegkreisläufe(false))
                    return 80;
                const QString vorschlag = Belegnummernvorschlag(3);
                // Gives every station its own sources, counting stations from 0. In the first
                // round two stations share 1 to 300: station 0 takes 1, 3, 5 and station 1 takes
                // 2, 4, 6. The second round starts at 301 and ends at 301 + 149 x 4 + 3 = 900. No
                // booking is reversed twice, so a failure cannot come from a source that was
                // already corrected.
                const int32_t quelle = erste + i * stationen + station;
                // Success is the positive number of the new booking, so zero and negative results
                // count as failures.
                if (GeneralumkehrAusführen(quelle, Variant(Date::fromYmd(2024, 5, 3)), vorschlag, {}, QStringLiteral("Umkehr"))
                    <= 0)
                    ++fehler;
            }
            return std::min(fehler, 70);
        });
        EXPECT_EQ(codes, std::vector<int>(size_t(stationen), 0)) << "a station could not reverse every booking";
        umgekehrt += stationen * jeStation;
        erste += stationen * jeStation;
    }
    Testskript s;
    m.AktuellerMandant = -1;   // opened again through the program's opening
    ASSERT_TRUE(Öffnen(1));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE Belegnummer <> 'Q'")).toLong(), umgekehrt);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT Belegnummer FROM Journal WHERE Belegnummer <> 'Q')"))
                  .toLong(),
              umgekehrt)
        << "a receipt number was handed out twice";
    // With 900 reversals this is U0900. The comparison as text holds because the numbers share a
    // width of four digits.
    const QString letzte = QStringLiteral("U%1").arg(umgekehrt, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Max(Belegnummer) FROM Journal WHERE Belegnummer <> 'Q'")).toString(), letzte)
        << "no number skipped";
    // Source and reversal both carry the mark, which makes two rows for each reversal, 1800 in
    // total.
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE Korrekturbuchung")).toLong(), 2 * umgekehrt);
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[3], letzte);
}

// A proposal taken by another station meanwhile moves the booking to the next free number, and
// the status line says so; a number typed by the user stays as typed.
TEST_F(BuchungsbearbeitungTest, EinInzwischenVergebenerVorschlagRücktWeiter)
{
    ASSERT_NO_FATAL_FAILURE(Kreis(1, QStringLiteral("B-007"), false));
    Testskript s;
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e = NeueBuchung(b, z);
    ASSERT_EQ(e.Belegnummer, QStringLiteral("B-008"));
    // Another station books B-008 and B-009 in the meantime.
    const QString datei = Pfad(1);
    const pid_t pid = testutil::kindprozess([&] {
        dao::Workspace w;
        auto d = w.OpenDatabase(datei);
        // The setting holds the last numbers of the circles in order, separated by semicolons, so
        // B-009 stands for circle 1. Changing this row is enough to play the other station, with
        // no bookings B-008 and B-009 in Journal: the save compares its proposal with the stored
        // circle.
        d->Execute(QStringLiteral("UPDATE Einstellungen SET Wert = ? WHERE Einstellung = ?"), dao::dbFailOnError,
                   {Variant(QStringLiteral("00000;B-009;00000;00000;")), Variant(QStringLiteral("BelegKreislauf2024"))});
        return 0;
    });
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    // The number is still the proposal B-008, but the stored circle has reached B-009, so the save
    // takes B-010. It writes the new number back into the draft as well, which the check on
    // e.Belegnummer relies on.
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Belegnummer FROM Journal WHERE LfdNr = ?"), {Variant(e.LfdNr)}),
              Variant(QStringLiteral("B-010")));
    EXPECT_EQ(e.Belegnummer, QStringLiteral("B-010"));
    EXPECT_TRUE(LetzterStatustext().contains(QStringLiteral("B-008"))) << LetzterStatustext().toStdString();
    EXPECT_TRUE(LetzterStatustext().contains(QStringLiteral("B-010"))) << LetzterStatustext().toStdString();
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[1], QStringLiteral("B-010"));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QStringLiteral("00000"));

    // Typed by the user: kept, and the circle stays where it is when the number does not follow.
    Buchungsentwurf f = NeueBuchung(b, z);
    // The proposal at this point follows B-010. B-003 differs from it and therefore counts as
    // typed; being lower than the circle's last number, it does not move the circle either.
    f.Belegnummer = QStringLiteral("B-003");
    ASSERT_TRUE(b.Speichern(f, z, PrüfkontextLesen()).Angenommen);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Belegnummer FROM Journal WHERE LfdNr = ?"), {Variant(f.LfdNr)}),
              Variant(QStringLiteral("B-003")));
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[1], QStringLiteral("B-010"));
}

// The reading before the start has no placeholder, so equality afterwards shows that cancelling
// removed it. It also covers Einstellungen: a number that was merely proposed must not move the
// stored circle. The split line has not been saved and lives in the draft alone.
TEST_F(BuchungsbearbeitungTest, AbbruchLässtKeineZeileZurück)
{
    Testskript s;
    const QStringList vorher = Bestand();
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e = NeueBuchung(b, z);
    e.Registerkarte = 1;
    z.ZeileAnfügen(QStringLiteral("1200"), Variant(Eur("10,00")), Variant::null());
    EXPECT_TRUE(b.Abbrechen(z));
    EXPECT_EQ(z.Anzahl(), 0) << "the split draft is dropped";
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_FALSE(b.Aktiv());
}

TEST_F(BuchungsbearbeitungTest, EinMisslungenerStartEntferntNurSeinenPlatzhalter)
{
    // Another station's booking in entry.
    Buchung(7, Date::fromYmd(2024, 5, 2), {}, {{QStringLiteral("Neubuchung"), Variant(true)}});
    // With row 7 present, the new placeholder would get number 8, and the condition blocks the
    // insert of exactly that row. The foreign placeholder 7 must be the one left at the end; a
    // clean-up that deleted rows by their Neubuchung flag would remove it too.
    Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Einfügen, QStringLiteral("NEW.LfdNr = 8"));
    Meldungsskript s({vbOK});
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e;
    EXPECT_FALSE(b.NeuBeginnen(0, e, z));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Erzeugen der neuen Buchung!\r\rNr: ")));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE Neubuchung")).toLong(), 1);
    EXPECT_FALSE(b.Aktiv());
}

// A start that fails after its placeholder is written (here: the row cannot be opened again, and
// removing it would fail as well) leaves no placeholder behind: all of the start is one commit.
TEST_F(BuchungsbearbeitungTest, EinStartDerNachDemPlatzhalterScheitertLässtKeinenZurück)
{
    const QStringList vorher = Bestand();
    // The trigger moves the fresh placeholder to a number 100000 higher, so the start no longer
    // finds the row under the number it has just written. That leads to 3021, the DAO error for no
    // current record.
    testutil::Testtrigger verschieben(db(), QStringLiteral("AFTER INSERT ON main.Journal WHEN NEW.Neubuchung BEGIN "
                                                           "UPDATE Journal SET LfdNr = NEW.LfdNr + 100000 WHERE rowid = NEW.rowid; END"));
    // Blocks deletion as well, so a clean-up by deleting the row would fail. Just the rollback of
    // the whole start can leave the table as it was.
    Schreibsperre löschen(db(), QStringLiteral("Journal"), testutil::Löschen);
    ASSERT_TRUE(verschieben.aktiv() && löschen.aktiv());
    Meldungsskript s({vbOK});
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e;
    EXPECT_FALSE(b.NeuBeginnen(0, e, z));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Erzeugen der neuen Buchung!\r\rNr: 3021")))
        << s.gezeigt()[0].text.toStdString();
    // Both triggers have to go before the next start, which would otherwise fail in the same way.
    verschieben.Aufheben();
    löschen.Aufheben();
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE Neubuchung")).toLong(), 0);
    EXPECT_EQ(Bestand(), vorher);
    EXPECT_FALSE(b.Aktiv());
    // The next start works as always.
    Testskript t;
    ASSERT_TRUE(b.NeuBeginnen(0, e, z));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE Neubuchung")).toLong(), 1);
}

TEST_F(BuchungsbearbeitungTest, ÜbernahmeAusDerVorherigenBuchung)
{
    // schalter is the index of the copy switch to turn on, with -1 for none. vorher holds the
    // fields that differ in the previous booking, lesen picks the value to check from the new
    // draft, and erwartet is that value as text.
    struct Fall {
        const char* name;
        int schalter;
        Feldwerte vorher;
        QString feld;
        std::function<QString(const Buchungsentwurf&)> lesen;
        QString erwartet;
    };
    // Some values are adapted and not just copied. A batch number of -1 becomes 0 while 4 is kept,
    // DA is dropped while fr returns as FR, and a date in 2023 gives way to 20.05.2024 because the
    // booking year is 2024. The last row shows that nothing is taken over without its switch.
    const std::vector<Fall> fälle{
        {"geschlossener Stapel wird 0", 11, {{QStringLiteral("StapelNr"), Variant(int16_t(-1))}}, {},
         [](const Buchungsentwurf& e) { return e.StapelNr.toString(); }, QStringLiteral("0")},
        {"offener Stapel bleibt", 11, {{QStringLiteral("StapelNr"), Variant(int16_t(4))}}, {},
         [](const Buchungsentwurf& e) { return e.StapelNr.toString(); }, QStringLiteral("4")},
        {"Dauerbuchung wird normal", 12, {{QStringLiteral("Buchungsart"), Variant(QStringLiteral("DA"))}}, {},
         [](const Buchungsentwurf& e) { return e.Buchungsart; }, QString()},
        {"freie Buchung bleibt frei", 12, {{QStringLiteral("Buchungsart"), Variant(QStringLiteral("fr"))}}, {},
         [](const Buchungsentwurf& e) { return e.Buchungsart; }, QStringLiteral("FR")},
        {"Datum im Geschäftsjahr", 0, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2024, 2, 3))}}, {},
         [](const Buchungsentwurf& e) { return e.Belegdatum.toDate().toGerman(); }, QStringLiteral("03.02.2024")},
        {"Datum außerhalb wird heute im Buchungsjahr", 0, {{QStringLiteral("Belegdatum"), Variant(Date::fromYmd(2023, 2, 3))}}, {},
         [](const Buchungsentwurf& e) { return e.Belegdatum.toDate().toGerman(); }, QStringLiteral("20.05.2024")},
        {"Gegenkonto", 6, {{QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))}}, {},
         [](const Buchungsentwurf& e) { return e.Konto[1] + u'/' + e.KontoBezeichnung[1]; }, QStringLiteral("4400/Wareneingang")},
        {"Belegnummer ohne Kreis", 1, {{QStringLiteral("Belegnummer"), Variant(QStringLiteral("X-1"))}}, {},
         [](const Buchungsentwurf& e) { return e.Belegnummer; }, QStringLiteral("X-1")},
        {"Schalter aus", -1, {{QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))}}, {},
         [](const Buchungsentwurf& e) { return e.Konto[1]; }, QString()},
    };
    // Counting must be off here, or the circle's proposal would compete with the receipt number
    // taken from the previous booking.
    OffenerMandant().Beleghochzählen = false;
    int32_t nr = 100;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Clears the switch of the case before, so that each case tests a single switch.
        Optionen().BuchungsMaskeKopierfeld = {};
        if (f.schalter >= 0)
            Optionen().BuchungsMaskeKopierfeld[size_t(f.schalter)] = true;
        Buchung(++nr, Date::fromYmd(2024, 4, 1), {}, f.vorher);
        Testskript s;
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        // The first argument is the booking to take values from; the tests that pass 0 start
        // without one.
        ASSERT_TRUE(b.NeuBeginnen(nr, e, z));
        EXPECT_EQ(f.lesen(e), f.erwartet);
        EXPECT_TRUE(Betrag(e.Brutto).isZero()) << "amounts are never carried";
        // Cancelling removes the placeholder. Left in place, it would hold the next number, for
        // example 102 after booking 101, and the next pass would write its own booking under that
        // number.
        b.Abbrechen(z);
    }
}

// The change alters amount and month together. The posting of the old state, 119,00 in May, has to
// be taken back, and the new 238,00 booked in March. Posting a mere difference of 119,00 to one of
// the months would fail both checks.
TEST_F(BuchungsbearbeitungTest, EinÄnderungSchreibtHistorieUndVerbuchtDenUnterschied)
{
    OffenerMandant().GoBDProtokollmodus = 2;
    Testskript s;
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e = NeueBuchung(b, z);
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    ASSERT_TRUE(b.ÄndernBeginnen(e.LfdNr, e, z));
    EXPECT_EQ(b.Paar()[1].LfdNr, e.LfdNr);
    e.Brutto = Variant(Eur("238,00"));
    e.Belegdatum = Variant(Date::fromYmd(2024, 3, 4));
    BetraegeBerechnen(e, 0);
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Currency());
    EXPECT_EQ(Monat("1200", "Monat03Soll"), Eur("238,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM JournalHistorie WHERE LfdNr = ?"), {Variant(e.LfdNr)}).toLong(), 2);
    EXPECT_EQ(Wert(QStringLiteral("SELECT HistorieVorhanden FROM Journal WHERE LfdNr = ?"), {Variant(e.LfdNr)}), Variant(true));
}

TEST_F(BuchungsbearbeitungTest, EntfernenPrüftDieSperreUndNimmtAllesZurück)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("50,00"), {{QStringLiteral("StapelNr"), Variant(int16_t(-1))}});
    Buchung(2, Date::fromYmd(2024, 5, 2), Eur("50,00"), {{QStringLiteral("Festschreibungsdatum"), Variant(Date::fromYmd(2024, 5, 3))}});
    const QStringList vorher = Bestand();
    // Booking 1 is closed by its batch number -1, booking 2 by its date. Each refusal shows one
    // message and does not ask for confirmation, so a single OK is scripted.
    for (int32_t nr : {1, 2}) {
        Meldungsskript s({vbOK});
        EXPECT_FALSE(BuchungEntfernen(nr));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Die Buchung ist festgeschrieben und kann nicht entfernt werden!"));
    }
    EXPECT_EQ(Bestand(), vorher);

    struct Fall {
        int16_t modus;
        long historie;
    };
    // Mode 0 keeps no history and mode 2 writes a row for the deletion. The order matters: the
    // history count runs over the whole table, so the pass that expects 0 has to come first.
    for (const Fall f : {Fall{0, 0}, Fall{2, 1}}) {
        SCOPED_TRACE(f.modus);
        OffenerMandant().GoBDProtokollmodus = f.modus;
        Testskript s;
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e = NeueBuchung(b, z);
        ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
        const Currency soll = Monat("1200", "Monat05Soll");
        {
            // A failing delete of the row undoes the posting and the history too.
            const QStringList davor = Bestand();
            Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Löschen);
            // Yes answers the question before the removal, OK the error message after the blocked
            // delete.
            Meldungsskript m({vbYes, vbOK});
            EXPECT_FALSE(BuchungEntfernen(e.LfdNr));
            EXPECT_EQ(Bestand(), davor);
        }
        Meldungsskript m({vbYes});
        EXPECT_TRUE(BuchungEntfernen(e.LfdNr));
        EXPECT_EQ(m.gezeigt()[0].text, QStringLiteral("Möchten Sie eine Korrekturbuchung durchführen?"));
        EXPECT_EQ(m.gezeigt()[0].titel, MeldungsTitel({}) + QStringLiteral(" - Buchungen bearbeiten 2024"));
        EXPECT_EQ(Monat("1200", "Monat05Soll"), soll - Eur("119,00"));
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE LfdNr = ?"), {Variant(e.LfdNr)}).toLong(), 0);
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM JournalHistorie WHERE Löschungsdatum IS NOT NULL AND "
                                      "LfdNrLöschung IS NOT NULL AND Buchungstext = 'Verkauf'"))
                      .toLong(),
                  f.historie);
    }
}

TEST_F(BuchungsbearbeitungTest, GesperrterMonatVerhindertÄnderungUndUmkehr)
{
    Buchung(1, Date::fromYmd(2024, 2, 2), Eur("50,00"));
    // The twelve entries stand for the months, and the 1 in second place closes February, where
    // booking 1 lies.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("MonatSperre2024"), QStringLiteral("0;1;0;0;0;0;0;0;0;0;0;0")));
    // SetUp has already loaded the locks, so the new setting takes effect only after they are
    // loaded again.
    MonatssperrenLaden();
    Meldungsskript s({vbOK, vbOK});
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e;
    EXPECT_FALSE(b.ÄndernBeginnen(1, e, z));
    EXPECT_EQ(s.gezeigt().at(0).text, QStringLiteral("Der Buchungsmonat ist abgeschlossen!\rEs ist daher keine Änderung mehr möglich!"));
    // The return value 0 stands for no reversal written, and the row count at the end confirms it.
    EXPECT_EQ(GeneralumkehrAusführen(1, Variant(Date::fromYmd(2024, 2, 20)), QStringLiteral("R1"), {}, QStringLiteral("x")), 0);
    EXPECT_TRUE(s.gezeigt().at(1).text.startsWith(QStringLiteral("Der Buchungsmonat ist abgeschlossen!")));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), 1);
}

TEST_F(BuchungsbearbeitungTest, GeneralumkehrSchreibtDieGegenbuchung)
{
    Testskript s;
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e = NeueBuchung(b, z);
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    const int32_t umkehr = GeneralumkehrAusführen(e.LfdNr, Variant(Date::fromYmd(2024, 5, 21)), QStringLiteral("R-1"), {},
                                                  QStringLiteral("Generalumkehr zu Beleg ") + e.Belegnummer);
    ASSERT_GT(umkehr, e.LfdNr);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungstext FROM Journal WHERE LfdNr = ?"), {Variant(umkehr)}).toString(),
              QStringLiteral("Generalumkehr zu Beleg ") + e.Belegnummer);
    // The reversal posts on the same side with the opposite sign: 119,00 - 119,00 leaves zero in
    // the debit column. An ordinary counter-booking would leave 119,00 there and add the same
    // amount to the credit column.
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Currency());
}

// Booking 5 is still in entry and owns a split line; booking 6 is complete. After No both remain
// and the call returns false. After Yes booking 5 is gone together with its line, since a line
// without its booking would have no owner, and booking 6 stays.
TEST_F(BuchungsbearbeitungTest, AbgebrocheneNeubuchungenWerdenMitIhrenZeilenEntfernt)
{
    Buchung(5, Date::fromYmd(2024, 5, 2), {}, {{QStringLiteral("Neubuchung"), Variant(true)}});
    testutil::SplittzeileSchreiben(db(), 5, 1, "1200", Eur("1,00"), Currency());
    Buchung(6, Date::fromYmd(2024, 5, 2));
    {
        Meldungsskript nein({vbNo});
        EXPECT_FALSE(AbgebrocheneNeubuchungenEntfernen());
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), 2);
    }
    Meldungsskript ja({vbYes});
    EXPECT_TRUE(AbgebrocheneNeubuchungenEntfernen());
    EXPECT_EQ(ja.gezeigt()[0].titel, QStringLiteral("Buchungen bearbeiten 2024"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal")).toLong(), 1);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Splittbuchungen")).toLong(), 0);
}

TEST_F(BuchungsbearbeitungTest, VorlagenspeicherungNachEinstellung)
{
    struct Fall {
        int16_t modus;
        const char* vorlage;
        std::vector<int> antworten;
        long vorlagen;
    };
    // Mode 1 saves without asking, but not when the draft already names a template, here 5. Mode 2
    // leaves it to the answer, and mode 3 saves nothing. An empty list of answers means that no
    // question is expected.
    const Fall fälle[] = {{1, "0", {}, 1}, {1, "5", {}, 0}, {2, "0", {vbNo}, 0}, {2, "0", {vbYes}, 1}, {3, "0", {}, 0}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.modus);
        // Emptying the table makes the count belong to this case alone and lets the new template
        // get number 1 again.
        db().Execute(QStringLiteral("DELETE FROM Buchungsvorlagen"));
        Optionen().VorlagenSpeicherung = f.modus;
        Buchungsentwurf e;
        Füllen(e, "1200", "8400", "1776", "119,00");
        e.VorlageNrText = QString::fromUtf8(f.vorlage);
        Testskript s(f.antworten);
        const int16_t nr = VorlageAutomatischSpeichern(e);
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Buchungsvorlagen")).toLong(), f.vorlagen);
        if (f.vorlagen) {
            EXPECT_EQ(nr, 1);
            EXPECT_EQ(Wert(QStringLiteral("SELECT UStKonto FROM Buchungsvorlagen")).toString(), QStringLiteral("1776"));
            // The template leaves Ausgangskonto empty although the draft has 1200 there, while the
            // VAT account is kept.
            EXPECT_TRUE(Wert(QStringLiteral("SELECT Ausgangskonto FROM Buchungsvorlagen")).isNullOrEmpty());
        }
        if (f.modus == 2) {
            EXPECT_EQ(s.gezeigt().at(0).titel, QStringLiteral("Automatische Vorlagenspeicherung"));
        }
    }
}

// The template a booking leaves keeps the booking's cost centre: the key the saved booking stored,
// or the text of a draft read as the booking's check reads it, a key with decimals as the program
// writes it ("1.125") or as the field shows it ("1,125"), never a 0 in its place.
TEST_F(BuchungsbearbeitungTest, VorlageBehältDieKostenstelleDerBuchung)
{
    Optionen().VorlagenSpeicherung = 1;
    const struct Fall {
        const char* text;   // the cost-centre field
        Variant wert;       // the key the check made of it; empty: not yet checked
        Variant gespeichert;
    } fälle[] = {
        {"1,125", Variant(), Variant(1.125)},
        {"1.125", Variant(), Variant(1.125)},
        {"12", Variant(), Variant(12.0)},
        {"1,125", Variant(1.125), Variant(1.125)},
        {"", Variant(), Variant::null()},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.text);
        db().Execute(QStringLiteral("DELETE FROM Buchungsvorlagen"));
        Buchungsentwurf e;
        Füllen(e, "1200", "8400", "1776", "119,00");
        e.Kostenstelle = QString::fromUtf8(f.text);
        e.KostenstelleWert = f.wert;
        Testskript s;
        ASSERT_EQ(VorlageAutomatischSpeichern(e), 1);
        const Variant k = Wert(QStringLiteral("SELECT Kostenstelle FROM Buchungsvorlagen"));
        // Null is compared on its own, because the numeric comparison that follows may not tell a
        // missing cost centre from a stored 0.
        EXPECT_EQ(k.isNull(), f.gespeichert.isNull());
        EXPECT_EQ(k.toDouble(), f.gespeichert.toDouble()) << k.toString().toStdString();
    }
}

// The header of a split booking repeats its first line: account 1200 and 50,00, with EA set
// because the amount stands on the credit side. Contra and VAT account stay empty. The posting
// comes from the lines, 50,00 credit against 30,00 + 20,00 debit.
TEST_F(BuchungsbearbeitungTest, SplittbuchungTrägtIhreErsteZeileInDenKopf)
{
    Testskript s;
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e = NeueBuchung(b, z);
    e.Registerkarte = 1;
    z.ZeileAnfügen(QStringLiteral("1200"), Variant::null(), Variant(Eur("50,00")), QStringLiteral("erste"));
    z.ZeileAnfügen(QStringLiteral("4400"), Variant(Eur("30,00")), Variant::null(), QStringLiteral("zweite"));
    z.ZeileAnfügen(QStringLiteral("1576"), Variant(Eur("20,00")), Variant::null(), QStringLiteral("dritte"));
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Snapshot, 0,
                                 {Variant(e.LfdNr)});
    EXPECT_EQ(rs->Value(QStringLiteral("Brutto")).toCurrency(), Eur("50,00"));
    EXPECT_EQ(rs->Value(QStringLiteral("EA")), Variant(true));
    EXPECT_EQ(rs->Value(QStringLiteral("Ausgangskonto")).toString(), QStringLiteral("1200"));
    EXPECT_TRUE(rs->Value(QStringLiteral("Gegenkonto")).isNullOrEmpty());
    EXPECT_TRUE(rs->Value(QStringLiteral("UStKonto")).isNullOrEmpty());
    EXPECT_EQ(rs->Value(QStringLiteral("Splittbuchung")), Variant(true));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr = ?"), {Variant(e.LfdNr)}).toLong(), 3);
    EXPECT_EQ(Monat("1200", "Monat05Haben"), Eur("50,00"));
    EXPECT_EQ(Monat("4400", "Monat05Soll"), Eur("30,00"));

    // Turned into a normal booking, it loses its lines and posts the difference.
    ASSERT_TRUE(b.ÄndernBeginnen(e.LfdNr, e, z));
    EXPECT_EQ(z.Anzahl(), 3);
    e.Registerkarte = 0;
    // Opening the booking loaded EA as true from the split header, and Füllen does not change it.
    // Without this line the 119,00 would be posted to the credit side of 1200.
    e.EA = false;
    Füllen(e, "1200", "8400", "1776", "119,00");
    ASSERT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Splittbuchungen WHERE LfdNr = ?"), {Variant(e.LfdNr)}).toLong(), 0);
    // Zero shows that the postings of the old lines were taken back, although those lines no
    // longer exist after the save.
    EXPECT_EQ(Monat("4400", "Monat05Soll"), Currency());
    EXPECT_EQ(Monat("1200", "Monat05Soll"), Eur("119,00"));
    EXPECT_EQ(Monat("1200", "Monat05Haben"), Currency());
}

TEST_F(BuchungsbearbeitungTest, BelegRückwerteFüllenDieBuchung)
{
    Testskript s;
    Buchungsentwurf e;
    Füllen(e, "4400", "1200", "1576", "10,00");
    // Entries are separated by "|" and the name ends at the first ":", so the remark keeps "a:b".
    // Names match regardless of case. The entries without a name or without a colon are skipped
    // and do not count as refused.
    const Belegübernahme r = BelegRückwerteÜbernehmen(
        e, QStringLiteral("Belegdatum:05.03.2024|Brutto:-119,00|UStKonto:|:ohne Namen|ohneDoppelpunkt|Kostenstelle:0|bemerkung:a:b"), true,
        true);
    ASSERT_TRUE(r.Übernommen);
    EXPECT_TRUE(r.Abgelehnt.isEmpty()) << r.Abgelehnt.join(u'/').toStdString();
    EXPECT_EQ(e.Belegdatum.toDate(), Date::fromYmd(2024, 3, 5));
    EXPECT_EQ(Betrag(e.Brutto), Eur("119,00"));
    // The text hands over UStKonto without a value, which clears the account. VAT and rate then
    // fall to zero, and the net amount equals the gross of 119,00.
    EXPECT_TRUE(e.Konto[2].isEmpty());
    EXPECT_EQ(Betrag(e.UStBetrag), Currency());
    EXPECT_EQ(Betrag(e.UStProzent), Currency());
    EXPECT_EQ(Betrag(e.Netto), Eur("119,00"));
    EXPECT_TRUE(e.EA);
    EXPECT_TRUE(e.Kostenstelle.isEmpty()) << "cost centre 0 is not taken";
    EXPECT_EQ(e.Bemerkung, QStringLiteral("a:b"));
    EXPECT_FALSE(BelegRückwerteÜbernehmen(e, QString(), false, false).Übernommen);

    // Typed values: a value keeps its "|" and ":"; without the credit flag a negative amount stays.
    Buchungsentwurf p;
    Füllen(p, "4400", "1200", "1576", "10,00");
    const Belegwerte werte = {{QStringLiteral("Buchungstext"), QStringLiteral("Rg 1|2: Teil"), {}, {}},
                              BelegwertAusText(QStringLiteral("Brutto"), QStringLiteral("-119,00")),
                              {QStringLiteral("Kostenstelle"), QStringLiteral("12"), {}, {}}};
    ASSERT_TRUE(BelegRückwerteÜbernehmen(p, werte, false, false).Übernommen);
    EXPECT_EQ(p.Buchungstext, QStringLiteral("Rg 1|2: Teil"));
    EXPECT_EQ(Betrag(p.Brutto), Eur("-119,00"));
    EXPECT_EQ(p.Kostenstelle, QStringLiteral("12"));
    EXPECT_FALSE(p.EA);
}

// An e-invoice of 119,00 with 19,00 VAT on 1576 arrives with the VAT account's rate: VAT 19,00,
// net 100,00, not gross alone. The rate comes from the account, never from the booking before.
// Values that cannot be taken are named and leave their fields as they were.
TEST_F(BuchungsbearbeitungTest, BelegRückwerteMitUStSatzUndGenanntenFehlern)
{
    Testskript s;
    Buchungsentwurf e;
    Füllen(e, "1200", "8400", nullptr, "10,00");
    // If this 7 % survived, 119,00 gross would no longer give the 19,00 VAT that was handed over.
    e.UStProzent = Variant(Eur("7"));   // what a booking before may have left
    const Belegwerte rechnung = {BelegwertAusText(QStringLiteral("Belegdatum"), QStringLiteral("15.01.2024")),
                                 {QStringLiteral("Gegenkonto"), QStringLiteral("4400"), {}, {}},
                                 {QStringLiteral("UStKonto"), QStringLiteral("1576"), {}, {}},
                                 {QStringLiteral("Brutto"), QStringLiteral("119,00"), Eur("119,00"), {}},
                                 {QStringLiteral("UStBetrag"), QStringLiteral("19,00"), Eur("19,00"), {}},
                                 {QStringLiteral("Netto"), QStringLiteral("100,00"), Eur("100,00"), {}}};
    const Belegübernahme r = BelegRückwerteÜbernehmen(e, rechnung, true, false);
    ASSERT_TRUE(r.Übernommen);
    EXPECT_TRUE(r.Abgelehnt.isEmpty()) << r.Abgelehnt.join(u'/').toStdString();
    EXPECT_EQ(e.Konto[2], QStringLiteral("1576"));
    EXPECT_EQ(Betrag(e.UStProzent), Eur("19"));
    EXPECT_EQ(Betrag(e.UStBetrag), Eur("19,00"));
    EXPECT_EQ(Betrag(e.Netto), Eur("100,00"));
    EXPECT_EQ(e.Konto[1], QStringLiteral("4400"));

    // Each case hands over one value that cannot be taken. Account 4400 exists, but it is an
    // expense account, so it is refused as a VAT account with a message of its own, different from
    // the one for the unknown 9999.
    struct Fall {
        Belegwert wert;
        const char* meldung;
    } fälle[] = {
        {BelegwertAusText(QStringLiteral("Brutto"), QStringLiteral("RE-4711")), "Brutto: „RE-4711“ ist kein Betrag."},
        {BelegwertAusText(QStringLiteral("Belegdatum"), QStringLiteral("31.02.2024")), "Belegdatum: „31.02.2024“ ist kein Datum."},
        {{QStringLiteral("Gegenkonto"), QStringLiteral("9999"), {}, {}}, "Gegenkonto: „9999“ ist kein Konto dieses Mandanten."},
        {{QStringLiteral("UStKonto"), QStringLiteral("4400"), {}, {}},
         "UStKonto: „4400“ ist kein Umsatzsteuerkonto dieses Mandanten."},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.meldung);
        // Every case works on a copy of the completed draft, so the original serves as the
        // reference for fields that must not change.
        Buchungsentwurf n = e;
        const Belegübernahme a = BelegRückwerteÜbernehmen(n, {f.wert}, true, false);
        EXPECT_EQ(a.Abgelehnt, QStringList{QString::fromUtf8(f.meldung)});
        EXPECT_EQ(n.Konto, e.Konto) << "the field keeps its value";
        EXPECT_EQ(n.Belegdatum.toDate(), e.Belegdatum.toDate());
        EXPECT_EQ(Betrag(n.Brutto), Betrag(e.Brutto));
        EXPECT_EQ(Betrag(n.UStProzent), Eur("19"));
    }
    // A VAT amount that the VAT account's rate does not give for the gross amount is named.
    Buchungsentwurf n = e;
    // The draft still has account 1576 at 19 %, so 107,00 gross contains 107 x 19 / 119 = 17,08
    // VAT. The 7,00 handed over would fit a rate of 7 %; it is named in the message and not
    // booked.
    const Belegübernahme a = BelegRückwerteÜbernehmen(
        n, {{QStringLiteral("Brutto"), QStringLiteral("107,00"), Eur("107,00"), {}}, {QStringLiteral("UStBetrag"), QStringLiteral("7,00"), Eur("7,00"), {}}},
        true, false);
    ASSERT_EQ(a.Abgelehnt.size(), 1);
    EXPECT_EQ(a.Abgelehnt[0], QStringLiteral("UStBetrag: „7,00“ passt nicht zum Bruttobetrag beim Satz 19,00 % des "
                                             "Umsatzsteuerkontos 1576; die Buchung hat 17,08."));
    EXPECT_TRUE(BelegRückwerteAblehnungstext(a.Abgelehnt).startsWith(QStringLiteral("Folgende Werte des Beleg-Dokuments konnten nicht")));
    EXPECT_TRUE(BelegRückwerteAblehnungstext({}).isEmpty());
}

// A hand-over computes its amounts from the gross it handed, or without a gross from the net it
// handed, in every computation of the booking, from a new draft (no amounts yet) and from a draft
// that held other amounts: the handed amount stays, the other two follow at the VAT account's
// rate. A handed amount the booking ends up holding otherwise is named with what the booking has.
TEST_F(BuchungsbearbeitungTest, BelegRückwerteRechnenInJederRechenartVomBruttoOderNetto)
{
    Testskript s;
    const auto betrag = [](const char* name, const char* text) { return BelegwertAusText(QString::fromUtf8(name), QString::fromUtf8(text)); };
    const Belegwert ustKonto{QStringLiteral("UStKonto"), QStringLiteral("1576"), {}, {}};
    // was labels the hand-over in the trace, and meldungen lists the refusals expected for it. An
    // empty list means that the amounts handed over agree.
    struct Übergabe {
        const char* was;
        Belegwerte werte;
        QStringList meldungen;
    };
    // Each set leads to the same booking: 119,00 gross contains 19,00 VAT, and 100,00 net adds up
    // to 119,00. That is why one group of checks serves them all, and a deviating VAT or net
    // amount changes nothing but the message.
    const Übergabe übergaben[] = {
        {"gross, VAT and net", {ustKonto, betrag("Brutto", "119,00"), betrag("UStBetrag", "19,00"), betrag("Netto", "100,00")}, {}},
        {"gross alone", {ustKonto, betrag("Brutto", "119,00")}, {}},
        {"a net the gross does not give",
         {ustKonto, betrag("Brutto", "119,00"), betrag("Netto", "90,00")},
         {QStringLiteral("Netto: „90,00“ passt nicht zum Bruttobetrag beim Satz 19,00 % des Umsatzsteuerkontos 1576; die "
                         "Buchung hat 100,00.")}},
        {"a VAT the gross does not give",
         {ustKonto, betrag("Brutto", "119,00"), betrag("UStBetrag", "7,00"), betrag("Netto", "100,00")},
         {QStringLiteral("UStBetrag: „7,00“ passt nicht zum Bruttobetrag beim Satz 19,00 % des Umsatzsteuerkontos 1576; die "
                         "Buchung hat 19,00.")}},
        {"net alone", {ustKonto, betrag("Netto", "100,00")}, {}},
        {"net and VAT", {ustKonto, betrag("UStBetrag", "19,00"), betrag("Netto", "100,00")}, {}},
        {"net and a VAT the net does not give",
         {ustKonto, betrag("Netto", "100,00"), betrag("UStBetrag", "7,00")},
         {QStringLiteral("UStBetrag: „7,00“ passt nicht zum Nettobetrag beim Satz 19,00 % des Umsatzsteuerkontos 1576; die "
                         "Buchung hat 19,00.")}},
    };
    // Four computations, two kinds of draft and seven hand-overs give 56 combinations, each with a
    // fresh draft.
    for (const char* art : {"B", "U", "N", "S"}) {
        for (const bool neu : {true, false}) {
            for (const Übergabe& ü : übergaben) {
                SCOPED_TRACE(std::string("Rechenart ") + art + (neu ? ", new draft, " : ", draft of 10,00 at 7 %, ") + ü.was);
                Buchungsentwurf e;
                e.Währung = OffenerMandant().AktuelleHauptwährung;
                if (!neu) {
                    Füllen(e, "4400", "1200", "1576", "10,00", "7");
                    // VAT and net are set by hand to what 10,00 at 7 % contains, 10 x 7 / 107 =
                    // 0,65 and 9,35. If one of these old amounts took part in the computation, the
                    // results below would not come out.
                    e.UStBetrag = Variant(Eur("0,65"));
                    e.Netto = Variant(Eur("9,35"));
                }
                // Set after Füllen, so the earlier amounts do not depend on the computation under
                // test.
                e.Rechenart = QString::fromUtf8(art);
                const Belegübernahme r = BelegRückwerteÜbernehmen(e, ü.werte, true, false);
                ASSERT_TRUE(r.Übernommen);
                EXPECT_EQ(r.Abgelehnt, ü.meldungen);
                EXPECT_EQ(Betrag(e.Brutto), Eur("119,00"));
                EXPECT_EQ(Betrag(e.UStProzent), Eur("19"));
                EXPECT_EQ(Betrag(e.UStBetrag), Eur("19,00"));
                EXPECT_EQ(Betrag(e.Netto), Eur("100,00"));
                EXPECT_EQ(e.Rechenart, QString::fromUtf8(art)) << "the booking keeps its computation";
                // An index of 2 or more marks the computations whose currency amount follows the
                // net, 100,00; for the others it follows the gross, 119,00.
                EXPECT_EQ(Betrag(e.Währungsbetrag), RechenartIndex(QString::fromUtf8(art)) >= 2 ? Eur("100,00") : Eur("119,00"))
                    << "in the main currency the currency amount mirrors gross or net";
            }
        }
    }
}

}  // namespace
