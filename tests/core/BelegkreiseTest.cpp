// Receipt-number circles: count from the receipt-number size, loading, saving, refusal of values
// that cannot be stored; the mandatory fields of the booking mask.
#include <gtest/gtest.h>

#include "EinstellungenTestHilfe.h"
#include "MandantTestHilfe.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "platform/ui/Testskript.h"

namespace {

// A client with the settings table and a Journal whose Belegnummer has the given size.
class KreisMandant : public TestMandant {
public:
    // The booking year is set here because the tests read and write settings whose names end in
    // 2024.
    explicit KreisMandant(int32_t länge)
    {
        JournalAnlegen(länge);
        OffenerMandant().AktuellesBuchungsjahr = 2024;
    }

    // Drops an existing Journal first, so a test can call this again to change the receipt-number
    // size while the stored settings stay as they are. The fields must be on the definition before
    // it is appended to the database.
    void JournalAnlegen(int32_t länge)
    {
        if (db().FindTableDef(QStringLiteral("Journal")))
            db().DeleteTableDef(QStringLiteral("Journal"));
        auto j = db().CreateTableDef(QStringLiteral("Journal"));
        j->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong));
        j->AppendField(dao::Field(QStringLiteral("Belegnummer"), dao::dbText, länge));
        db().AppendTableDef(j);
    }
};

// Copies the values into a QStringList so that a case can compare a slice of them with mid().
QStringList Werte() { return QStringList(OffenerMandant().LetzteBelegnummern.begin(), OffenerMandant().LetzteBelegnummern.end()); }

// Builds the long stored texts the tests expect, for instance 28 times "00000;" after two circles
// written out by hand. A count of zero gives an empty text.
QString Wiederholt(const QString& eintrag, int mal)
{
    QString s;
    for (int i = 0; i < mal; ++i)
        s += eintrag;
    return s;
}

} // namespace

TEST(Belegkreise, CountFollowsTheReceiptNumberSize)
{
    struct Fall {
        int32_t länge;
        int16_t höchsterIndex;
    };
    // The expected values fit 255 / (L + 1) - 1 in whole numbers, held between 0 and 29: a circle
    // takes its L characters and a separator. For L = 10 that is 23 - 1 = 22; for L = 7 it would
    // be 30 and is capped at 29; for L = 255 it would be -1 and is raised to 0. The last cases
    // cover zero, negative sizes and INT32_MAX, where L + 1 no longer fits 32 bits.
    const Fall fälle[] = {{1, 29}, {5, 29}, {7, 29}, {8, 27}, {10, 22}, {20, 11}, {30, 7},
                          {127, 0}, {128, 0}, {254, 0}, {255, 0}, {0, 29},
                          {-5, 29}, {INT32_MAX, 0}};
    for (const Fall& f : fälle)
        EXPECT_EQ(BelegkreisHöchsterIndex(f.länge), f.höchsterIndex) << "L = " << f.länge;

    // Loading sizes the arrays by the field of the open client.
    for (int32_t länge : {5, 10, 127}) {
        // A new client in each pass, so that no size carries over. The function gives the highest
        // index, hence the + 1 below: sizes 5, 10 and 127 give 30, 23 and 1 circles.
        KreisMandant m(länge);
        ASSERT_EQ(BelegnummerLänge(), länge);
        ASSERT_TRUE(Belegkreisläufe(false));
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern.size(), size_t(BelegkreisHöchsterIndex(länge)) + 1);
        EXPECT_EQ(OffenerMandant().BelegkreisKopieren.size(), OffenerMandant().LetzteBelegnummern.size());
    }
}

TEST(Belegkreise, LoadingReadsValuesAndActionsOfTheBookingYear)
{
    KreisMandant m(5);
    struct Fall {
        const char* werte;
        const char* aktionen;
        QStringList ersteWerte;        // circles 0..2
        std::vector<bool> ersteAktionen;
    };
    // Blanks around an entry are trimmed, and an empty or missing entry becomes five zeros. A
    // short value such as "A1" is kept as it is, without padding. For the actions "1" means copy,
    // while "-1" does not.
    const Fall fälle[] = {
        {"", "", {"00000", "00000", "00000"}, {false, false, false}},
        {"A1;;B7", "", {"A1", "00000", "B7"}, {false, false, false}},
        {"A1;;B7;", "1;0;-1;", {"A1", "00000", "B7"}, {true, false, false}},
        {" R0012 ; K0100 ;", "0;1", {"R0012", "K0100", "00000"}, {false, true, false}},
        // The field was shortened: the first five characters stay.
        {"R2024-17;x", "1 ;", {"R2024", "x", "00000"}, {true, false, false}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.werte);
        m.Setzen(QStringLiteral("BelegKreislauf2024"), Variant(QString::fromUtf8(f.werte)));
        m.Setzen(QStringLiteral("BelegKreisKopierAktion2024"), Variant(QString::fromUtf8(f.aktionen)));
        // Another year's circles must not leak in.
        m.Setzen(QStringLiteral("BelegKreislauf2023"), Variant(QStringLiteral("Z9;Z9;Z9;Z9;")));
        // Leaves three stale values in memory; loading has to replace them and bring the list to
        // 30 entries.
        OffenerMandant().LetzteBelegnummern.assign(3, QStringLiteral("alt"));
        ASSERT_TRUE(Belegkreisläufe(false));
        const QStringList w = Werte();
        // Stops the case on a wrong size, since the indexed reads below need all 30 entries.
        ASSERT_EQ(w.size(), 30);
        EXPECT_EQ(w.mid(0, 3), f.ersteWerte);
        for (int i = 3; i < 30; ++i)
            EXPECT_EQ(w.at(i), QStringLiteral("00000")) << i;
        const auto& k = OffenerMandant().BelegkreisKopieren;
        EXPECT_EQ(std::vector<bool>(k.begin(), k.begin() + 3), f.ersteAktionen);
        EXPECT_EQ(std::count(k.begin() + 3, k.end(), true), 0);
    }
}

TEST(Belegkreise, SavingWritesEveryCircleWithItsSeparator)
{
    KreisMandant m(5);
    ASSERT_TRUE(Belegkreisläufe(false));
    // A reference to the open client's state, so s shows the result of each later load without
    // being fetched again.
    Mandantstatus& s = OffenerMandant();
    s.LetzteBelegnummern[0] = QStringLiteral("R0012");
    s.LetzteBelegnummern[1] = QStringLiteral("K0100");
    s.BelegkreisKopieren[1] = true;
    ASSERT_TRUE(Belegkreisläufe(true));
    // Two circles set by hand and 28 untouched ones make 30 entries, and the last one carries a
    // separator as well.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2024")),
              QStringLiteral("R0012;K0100;") + Wiederholt(QStringLiteral("00000;"), 28));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreisKopierAktion2024")),
              QStringLiteral("0;1;") + Wiederholt(QStringLiteral("0;"), 28));

    // A longer receipt number gives fewer circles: a save right after loading writes 23.
    m.JournalAnlegen(10);
    // The 30 stored entries are cut to the 23 that size 10 allows. "K0100" stays five characters
    // long although the field now holds ten.
    ASSERT_TRUE(Belegkreisläufe(false));
    ASSERT_EQ(s.LetzteBelegnummern.size(), 23u);
    EXPECT_EQ(s.LetzteBelegnummern[1], QStringLiteral("K0100"));
    EXPECT_TRUE(s.BelegkreisKopieren[1]);
    ASSERT_TRUE(Belegkreisläufe(true));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2024")).count(u';'), 23);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreisKopierAktion2024")), QStringLiteral("0;1;") + Wiederholt(QStringLiteral("0;"), 21));

    // Arrays of another size are fitted before saving: new circles are empty and count up.
    s.LetzteBelegnummern.assign(2, QStringLiteral("X1"));
    s.BelegkreisKopieren.assign(2, true);
    ASSERT_TRUE(Belegkreisläufe(true));
    EXPECT_EQ(s.LetzteBelegnummern.size(), 23u);
    // Circles added by the fitting are written as empty entries, not as zeros. The load that
    // follows turns them into ten zeros, the new size of the field.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2024")), QStringLiteral("X1;X1;") + Wiederholt(QStringLiteral(";"), 21));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreisKopierAktion2024")), QStringLiteral("1;1;") + Wiederholt(QStringLiteral("0;"), 21));
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(s.LetzteBelegnummern[2], QStringLiteral("0000000000"));
}

TEST(Belegkreise, ValuesThatCannotBeStoredAreRefusedAndNothingIsWritten)
{
    KreisMandant m(5);
    // One filled circle and 29 zero ones are 30 entries, the full number for size 5.
    const QString vorher = QStringLiteral("R0001;") + Wiederholt(QStringLiteral("00000;"), 29);
    m.Setzen(QStringLiteral("BelegKreislauf2024"), Variant(vorher));
    m.Setzen(QStringLiteral("BelegKreisKopierAktion2024"), Variant(QStringLiteral("1;")));
    struct Fall {
        int kreis;
        QString wert;
        QString grund;
    };
    // "A;B" is short enough at three characters, but its separator would split it into two entries
    // when read back. "R00001" has six characters where the field takes five.
    const Fall fälle[] = {
        {0, QStringLiteral("A;B"), QStringLiteral("Der aktuelle Wert \"A;B\" von Kreis 0 enthält das Trennzeichen \";\".")},
        {4, QStringLiteral("R00001"),
         QStringLiteral("Der aktuelle Wert \"R00001\" von Kreis 4 ist mit 6 Zeichen länger als die Belegnummer (5 Zeichen).")},
    };
    for (const Fall& f : fälle) {
        // Reloading restores the stored values, because a refused save leaves the bad value of the
        // previous pass in memory and the message names a single circle.
        ASSERT_TRUE(Belegkreisläufe(false));
        OffenerMandant().LetzteBelegnummern[size_t(f.kreis)] = f.wert;
        // Differs from the stored "1;", so a save that refused the values but still wrote the
        // actions would be noticed.
        OffenerMandant().BelegkreisKopieren[0] = false;
        // Supplies the answer to the one message box a refused save shows, and records its text
        // for the comparison.
        Testskript skript({vbOK});
        EXPECT_FALSE(Belegkreisläufe(true));
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_EQ(skript.gezeigt()[0].text, QStringLiteral("Die Belegkreisläufe können nicht gespeichert werden!\r") +
                                                f.grund + QStringLiteral("\rDie gespeicherten Belegkreisläufe bleiben unverändert."));
        EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreislauf2024")), vorher);
        EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreisKopierAktion2024")), QStringLiteral("1;"));
        // The check behind the message, called directly with the size: it returns the reason as
        // text, or an empty string for a value that can be stored.
        EXPECT_EQ(BelegkreisWertFehler(f.kreis, f.wert, 5), f.grund);
    }
    EXPECT_EQ(BelegkreisWertFehler(0, QStringLiteral("R0001"), 5), QString());
}

TEST(Belegkreise, FieldOf255CharactersKeepsOneCircleWhole)
{
    KreisMandant m(255);
    ASSERT_TRUE(Belegkreisläufe(false));
    ASSERT_EQ(OffenerMandant().LetzteBelegnummern.size(), 1u);
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[0], QString(255, u'0'));
    // Exactly 255 characters with a different last one, so that a cut at the end would show.
    const QString lang = QString(254, u'A') + u'7';
    OffenerMandant().LetzteBelegnummern[0] = lang;
    ASSERT_TRUE(Belegkreisläufe(true));
    // Empties the list so that the value compared below must come from the stored setting.
    OffenerMandant().LetzteBelegnummern.clear();
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern.at(0), lang);
}

TEST(Belegkreise, WithoutOpenClientNothingIsStored)
{
    // Puts the shared state back to its defaults, which means no client is open. Loading still
    // succeeds and builds 30 circles from the default size; saving has nowhere to write and
    // returns false.
    OffenerMandant() = Mandantstatus{};
    EXPECT_EQ(BelegnummerLänge(), BelegnummerStandardlänge);
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern.size(), 30u);
    EXPECT_FALSE(Belegkreisläufe(true));
}

using BelegkreiseMandantTest = MandantUmgebung;

TEST_F(BelegkreiseMandantTest, NewClientHasThirtyCirclesThatSurviveReopening)
{
    Anlegen(1, 2024);
    ASSERT_TRUE(Öffnen(1));
    ASSERT_EQ(BelegnummerLänge(), 5);
    ASSERT_TRUE(Belegkreisläufe(false));
    ASSERT_EQ(OffenerMandant().LetzteBelegnummern.size(), 30u);
    // Index 29 is the last of the 30 circles, the one a wrong count would lose first.
    OffenerMandant().LetzteBelegnummern[29] = QStringLiteral("Z-999");
    OffenerMandant().BelegkreisKopieren[29] = true;
    ASSERT_TRUE(Belegkreisläufe(true));
    MandantSchließen();
    // Clears what is in memory, so that the values after reopening can only come from the client
    // itself.
    OffenerMandant() = Mandantstatus{};
    ASSERT_TRUE(Öffnen(1));
    ASSERT_TRUE(Belegkreisläufe(false));
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[29], QStringLiteral("Z-999"));
    EXPECT_TRUE(OffenerMandant().BelegkreisKopieren[29]);
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[28], QStringLiteral("00000"));
}

TEST(Pflichtfelder, TableIsFilledFromTheStoredEntries)
{
    KreisMandant m(5);
    // The order is the row order of the table: row z must carry label z, whatever is stored.
    const QStringList bezeichnungen{"Belegnummer", "Identnummer", "Buchungstext (Normalbuchung)", "Bemerkung",
                                    "Zusatzinfo", "Variofeld1", "Variofeld2", "Buchungstext (Splittbuchung 1. Zeile)",
                                    "Buchungstext (Splittbuchung Folgezeilen)"};
    // A default cell holds two empty Variants, which is what the loop expects for rows without a
    // stored entry.
    struct Zelle {
        Variant pflicht;
        Variant text;
    };
    struct Fall {
        const char* gespeichert;
        std::vector<Zelle> erwartet;   // rows from 0; later rows empty in both columns
    };
    const Variant leer;
    // "~" separates entries and the first "|" separates flag from text. In
    // "x|a~|b~5|c|d~0|e~f~wahr|g" the third entry is "5|c|d": 5 is not zero and gives true, the
    // text is "c", and "d" is dropped. The fifth entry, "f", has no "|", so its flag is unreadable
    // and its text is an empty string rather than an empty Variant.
    const Fall fälle[] = {
        {"", {}},
        {"-1|Text~0|", {{Variant(true), Variant("Text")}, {Variant(false), Variant("")}}},
        {"-1|Bitte Belegnummer eingeben~0|~1|  mit Blanks  ",
         {{Variant(true), Variant("Bitte Belegnummer eingeben")}, {Variant(false), Variant("")}, {Variant(true), Variant("mit Blanks")}}},
        // Unreadable flags leave the flag empty; "|" ends the text; "~" inside starts a new entry.
        {"x|a~|b~5|c|d~0|e~f~wahr|g",
         {{leer, Variant("a")}, {leer, Variant("b")}, {Variant(true), Variant("c")}, {Variant(false), Variant("e")},
          {leer, Variant("")}, {Variant(true), Variant("g")}}},
        // Entries beyond the ninth are ignored.
        {"0|1~0|2~0|3~0|4~0|5~0|6~0|7~0|8~-1|9~-1|10",
         {{Variant(false), Variant("1")}, {Variant(false), Variant("2")}, {Variant(false), Variant("3")},
          {Variant(false), Variant("4")}, {Variant(false), Variant("5")}, {Variant(false), Variant("6")},
          {Variant(false), Variant("7")}, {Variant(false), Variant("8")}, {Variant(true), Variant("9")}}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.gespeichert);
        m.Setzen(QStringLiteral("PflichtfelderBuchmaske"), Variant::null(), Variant(QString::fromUtf8(f.gespeichert)));
        // Starts with two rows of old content; reading must bring the table to nine rows and
        // replace the cells in all three columns.
        Pflichtfeldtabelle t(2, {Variant("alt"), Variant(true), Variant("alt")});
        PflichtfelderEinlesen(t);
        ASSERT_EQ(t.size(), 9u);
        for (size_t z = 0; z < 9; ++z) {
            EXPECT_EQ(t[z][0], Variant(bezeichnungen.at(qsizetype(z)))) << z;
            const Zelle e = z < f.erwartet.size() ? f.erwartet[z] : Zelle{};
            EXPECT_EQ(t[z][1], e.pflicht) << "Zeile " << z;
            EXPECT_EQ(t[z][2], e.text) << "Zeile " << z;
        }
    }
}
