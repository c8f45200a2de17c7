// Action log and booking history on a client made by the program's own creation routine.
#include <optional>

#include <gtest/gtest.h>

#include "MandantTestHilfe.h"
#include "Testtrigger.h"
#include "core/Protokoll.h"

namespace {

// Checks how changes and deletions of bookings are written to JournalHistorie and
// SplittbuchungenHistorie, how stored values are compared, and what the action log keeps. The
// history tests insert bookings by SQL, change or delete them through helpers that call
// JournalHistorieSchreiben, then read the tables back as text rows and compare these with
// literals. History numbers run on within a test, so an expected number depends on every save
// before it. All of them share the open client, its GoBDProtokollmodus and the fixed clock. The
// later history tests force key collisions, a missing table or a blocked update to see what is
// reported.
const Date Erfasst = Date::fromYmd(2024, 2, 1);
const QString Heutig = QStringLiteral("2025-03-15");   // the fixed clock of MandantUmgebung

// Lists compared as one text, so that a failure shows the rows readably.
#define EXPECT_ZEILEN(a, b) EXPECT_EQ(QStringList(a).join(u'\n').toStdString(), QStringList(b).join(u'\n').toStdString())

// Turns a value into one column of a row text. A missing value becomes "-", so a deleted version
// reads "3|-|-|2024-05-05|3|fremd" and its columns stay in place.
QString Text(const Variant& v)
{
    if (v.isNullOrEmpty())
        return QStringLiteral("-");
    // Dates are caught before the general conversion, so that they come out in the ISO form in
    // which Heutig and the expected rows are written.
    if (v.isDate())
        return v.toDate().toIsoDate();
    return v.toString();
}

// Gives each history test a newly created and opened client 1 and the helpers to fill and read its
// tables. The order inside Ändern and Löschen matters, because JournalHistorieSchreiben works with
// the old values, the open recordset and the split lines as they stand at the time of the call.
class HistorieTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        // The base class has to be set up first, as Anlegen and Öffnen build on its environment.
        // If opening fails, the fatal assertion in SetUp keeps googletest from running the test
        // body.
        MandantUmgebung::SetUp();
        Anlegen(1, 2024);
        ASSERT_TRUE(Öffnen(1));
    }

    void TearDown() override
    {
        andereStation.reset();   // before the client's connection goes
        MandantUmgebung::TearDown();
    }

    // Empties both history tables and both booking tables. Tests insert fixed booking numbers and
    // expect history numbers counted from 1, so rows left from the client's creation or from an
    // earlier table case would upset both.
    void Leeren()
    {
        for (const char* t : {"JournalHistorie", "SplittbuchungenHistorie", "Journal", "Splittbuchungen"})
            db().Execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t), dao::dbFailOnError);
    }

    // Inserts a booking directly, without any history being written. It counts as locked when
    // Festschreibungsdatum is filled, here with 2024-12-31, and as open when that field is null.
    // The entry date is Erfasst, which later shows up as the change date of an initial version.
    void Buchung(int32_t nr, const QString& text, bool festgeschrieben, bool splitt = false, bool historie = false)
    {
        db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Ausgangskonto, Gegenkonto, "
                                    "Buchungstext, Splittbuchung, Erfassungsdatum, Festschreibungsdatum, "
                                    "HistorieVorhanden) VALUES (?, ?, 'R1', '1000', '8400', ?, ?, ?, ?, ?)"),
                     dao::dbFailOnError,
                     {Variant(nr), Variant(Date::fromYmd(2024, 2, 1)), Variant(text), Variant(splitt), Variant(Erfasst),
                      festgeschrieben ? Variant(Date::fromYmd(2024, 12, 31)) : Variant::null(), Variant(historie)});
    }

    // Adds one line to a split booking. The booking itself must have been inserted with splitt =
    // true, since this helper leaves the Journal row alone.
    void Splittzeile(int32_t nr, int16_t zeile, const QString& konto, int soll)
    {
        db().Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll, SollW) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     dao::dbFailOnError,
                     {Variant(nr), Variant(zeile), Variant(konto), Variant(Currency::fromUnits(soll)),
                      Variant(Currency::fromUnits(soll))});
    }

    // Plants a finished history row under a number of the test's choosing. A version of a living
    // booking has lfdNr set and the deletion fields null; a version of a deleted one has lfdNr
    // null and löschNr pointing to the history row of the deletion.
    void Version(int32_t nummer, const Variant& lfdNr, const Variant& geändert, const Variant& gelöscht,
                 const Variant& löschNr, const QString& text)
    {
        db().Execute(QStringLiteral("INSERT INTO JournalHistorie (LfdNrHistorie, LfdNr, Änderungsdatum, "
                                    "Löschungsdatum, LfdNrLöschung, Buchungstext) VALUES (?, ?, ?, ?, ?, ?)"),
                     dao::dbFailOnError, {Variant(nummer), lfdNr, geändert, gelöscht, löschNr, Variant(text)});
    }

    // In SplittbuchungenHistorie the column LfdNr holds the number of the history row and not that
    // of the booking. SplittVersion(4, 1) therefore belongs to version 4, which is a version of
    // booking 8.
    void SplittVersion(int32_t nummer, int16_t zeile)
    {
        db().Execute(QStringLiteral("INSERT INTO SplittbuchungenHistorie (LfdNr, LfdZeile, KontoNr) VALUES (?, ?, '4400')"),
                     dao::dbFailOnError, {Variant(nummer), Variant(zeile)});
    }

    // Opens Journal positioned on booking nr and leaves the recordset open; the caller closes it.
    dao::RecordsetPtr Auf(int32_t nr)
    {
        // Seek works only on a table-type recordset with an index chosen beforehand, so the type
        // and the SetIndex call have to come before it.
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("Journal"), dao::RecordsetTyp::Table);
        rs->SetIndex(QStringLiteral("PrimaryKey"));
        rs->Seek(QStringLiteral("="), {Variant(nr)});
        // This is EXPECT and not ASSERT because a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_FALSE(rs->NoMatch());
        return rs;
    }

    // Copies the current record field by field in column order. The copy is taken before an edit,
    // so it still holds the old values once the recordset shows the new ones.
    static std::vector<Variant> Werte(dao::Recordset& rs)
    {
        std::vector<Variant> w;
        for (int i = 0; i < rs.FieldCount(); ++i)
            w.push_back(rs.Value(i));
        return w;
    }

    // Reads a booking's split lines in the form JournalHistorieSchreiben takes for the old lines.
    // As usual with GetRows, the outer index is the field and the inner one the row, so two lines
    // give one vector per column with two entries each.
    std::vector<std::vector<Variant>> Splittzeilen(int32_t nr)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(
            QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = %1 ORDER BY LfdZeile").arg(nr),
            dao::RecordsetTyp::Snapshot);
        return rs->GetRows(1000);
    }

    // Changes one field of booking `nr` as a booking window does and writes the history.
    void Ändern(int32_t nr, const QString& feld, const Variant& wert, bool splittGeändert = false,
                const std::vector<std::vector<Variant>>& alteZeilen = {})
    {
        dao::RecordsetPtr rs = Auf(nr);
        // The old values must be copied before Edit; afterwards the recordset would deliver the
        // new ones and no difference would be found.
        const std::vector<Variant> alt = Werte(*rs);
        rs->Edit();
        rs->SetValue(feld, wert);
        rs->Update();
        // Runs after Update, when the recordset stands on the changed record and supplies the new
        // state, while alt supplies the old one.
        JournalHistorieSchreiben(alt, *rs, false, alteZeilen, splittGeändert);
        rs->Close();
    }

    // Writes the history first and deletes afterwards: the deleted state is taken from the record
    // rs stands on, and its split lines from the table. With the order reversed there would be
    // nothing left to keep.
    void Löschen(int32_t nr)
    {
        dao::RecordsetPtr rs = Auf(nr);
        // A single empty value stands in for the old state. The rows expected after a deletion
        // carry the text the booking had last, which comes from the recordset.
        JournalHistorieSchreiben({Variant()}, *rs, true, {}, false);
        db().Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
        rs->Delete();
        rs->Close();
    }

    // Every history row as "number|LfdNr|Änderungsdatum|Löschungsdatum|LfdNrLöschung|Buchungstext".
    QStringList Historie()
    {
        QStringList z;
        dao::RecordsetPtr rs = db().OpenRecordset(
            QStringLiteral("SELECT LfdNrHistorie, LfdNr, Änderungsdatum, Löschungsdatum, LfdNrLöschung, Buchungstext "
                           "FROM JournalHistorie ORDER BY LfdNrHistorie"),
            dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList teile;
            for (int i = 0; i < 6; ++i)
                teile << Text(rs->Value(i));
            z << teile.join(u'|');
        }
        return z;
    }

    // Every split-history line as "history number|LfdZeile|KontoNr".
    QStringList SplittHistorie()
    {
        QStringList z;
        dao::RecordsetPtr rs = db().OpenRecordset(
            QStringLiteral("SELECT LfdNr, LfdZeile, KontoNr FROM SplittbuchungenHistorie ORDER BY LfdNr, LfdZeile"),
            dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            z << Text(rs->Value(0)) + u'|' + Text(rs->Value(1)) + u'|' + Text(rs->Value(2));
        return z;
    }

    // Queries the mark afresh from the table, so the answer does not depend on a recordset that
    // was open during the save.
    bool HistorieVorhanden(int32_t nr)
    {
        return ErsterWert(db(), QStringLiteral("SELECT HistorieVorhanden FROM Journal WHERE LfdNr = %1").arg(nr)).toBool();
    }

    void Kollision(const QString& bedingung)
    {
        // Stands in for another station that saves a history row under the number just computed:
        // the row it inserts first makes the insert of ours fail on the unique key.
        andereStation.emplace(db(), QStringLiteral("BEFORE INSERT ON main.JournalHistorie WHEN %1 BEGIN "
                                                   "INSERT INTO JournalHistorie (LfdNrHistorie, Buchungstext) "
                                                   "VALUES (NEW.LfdNrHistorie, 'fremd'); END")
                                        .arg(bedingung));
        // A fatal assertion ends only this helper and not the test that called it.
        ASSERT_TRUE(andereStation->aktiv());
    }
    // Empty until Kollision creates the trigger. A test can reset it early to get rid of the
    // trigger before it goes on.
    std::optional<testutil::Testtrigger> andereStation;
};

} // namespace

// Runs each mode against changes and deletions. Every case starts from the same four history rows,
// so the next free number is 5 each time.
TEST_F(HistorieTest, ModesChangesAndDeletionsOfLockedAndUnlockedBookings)
{
    // Nichts leaves all rows alone, Entfernt drops the booking's own versions with their split
    // lines, Geändert adds a version, and Gelöscht adds the deleted state and ties the earlier
    // versions to it.
    enum class Ergebnis { Nichts, Entfernt, Geändert, Gelöscht };
    struct Fall {
        int16_t modus;
        bool löschung;
        bool festgeschrieben;
        Ergebnis ergebnis;
    };
    // Mode 0 records nothing and a deletion even removes earlier versions. Mode 1 does the same
    // for open bookings but keeps history for locked ones. Mode 2 keeps it for both, and 7 is
    // expected to act like 2.
    const Fall fälle[] = {
        {0, false, false, Ergebnis::Nichts},   {0, false, true, Ergebnis::Nichts},
        {0, true, false, Ergebnis::Entfernt},  {0, true, true, Ergebnis::Entfernt},
        {1, false, false, Ergebnis::Nichts},   {1, false, true, Ergebnis::Geändert},
        {1, true, false, Ergebnis::Entfernt},  {1, true, true, Ergebnis::Gelöscht},
        {2, false, false, Ergebnis::Geändert}, {2, false, true, Ergebnis::Geändert},
        {2, true, false, Ergebnis::Gelöscht},  {2, true, true, Ergebnis::Gelöscht},
        {7, false, false, Ergebnis::Geändert}, {7, true, false, Ergebnis::Gelöscht},
    };
    // These two rows must survive every case unchanged: row 3 belongs to a booking already
    // deleted, row 4 to booking 8.
    const QStringList fremd{QStringLiteral("3|-|-|2024-05-05|3|fremd"), QStringLiteral("4|8|2024-03-03|-|-|andere")};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(testing::Message() << "Modus " << f.modus << (f.löschung ? " Löschung" : " Änderung")
                                        << (f.festgeschrieben ? " festgeschrieben" : " offen"));
        Leeren();
        // Booking 7 with two earlier versions (and split lines of them); a deleted booking and
        // booking 8 with their own versions.
        Buchung(7, QStringLiteral("zweite"), f.festgeschrieben, false, true);
        Buchung(8, QStringLiteral("andere"), f.festgeschrieben, false, true);
        Version(1, Variant(int32_t(7)), Variant(Erfasst), Variant::null(), Variant::null(), QStringLiteral("erste"));
        Version(2, Variant(int32_t(7)), Variant(Date::fromYmd(2024, 6, 1)), Variant::null(), Variant::null(),
                QStringLiteral("zweite"));
        Version(3, Variant::null(), Variant::null(), Variant(Date::fromYmd(2024, 5, 5)), Variant(int32_t(3)),
                QStringLiteral("fremd"));
        Version(4, Variant(int32_t(8)), Variant(Date::fromYmd(2024, 3, 3)), Variant::null(), Variant::null(),
                QStringLiteral("andere"));
        SplittVersion(1, 1);
        SplittVersion(2, 1);
        SplittVersion(4, 1);
        OffenerMandant().GoBDProtokollmodus = f.modus;

        Testskript keineMeldung;
        if (f.löschung)
            Löschen(7);
        else
            Ändern(7, QStringLiteral("Buchungstext"), Variant("dritte"));

        const QStringList eigene{QStringLiteral("1|7|2024-02-01|-|-|erste"), QStringLiteral("2|7|2024-06-01|-|-|zweite")};
        const QStringList alleSplitt{QStringLiteral("1|1|4400"), QStringLiteral("2|1|4400"), QStringLiteral("4|1|4400")};
        switch (f.ergebnis) {
        case Ergebnis::Nichts:
            EXPECT_ZEILEN(Historie(), eigene + fremd);
            EXPECT_ZEILEN(SplittHistorie(), alleSplitt);
            break;
        case Ergebnis::Entfernt:
            EXPECT_ZEILEN(Historie(), fremd);
            // Lines of versions 1 and 2 go with their versions; only the line of version 4, from
            // booking 8, remains.
            EXPECT_ZEILEN(SplittHistorie(), QStringList{QStringLiteral("4|1|4400")});
            break;
        case Ergebnis::Geändert:
            // Booking 7 is already marked as having a history, so only the new state is added and
            // no initial version is written again.
            EXPECT_ZEILEN(Historie(), eigene + fremd + QStringList{QStringLiteral("5|7|") + Heutig + QStringLiteral("|-|-|dritte")});
            EXPECT_ZEILEN(SplittHistorie(), alleSplitt);
            EXPECT_TRUE(HistorieVorhanden(7));
            break;
        case Ergebnis::Gelöscht:
            // Versions 1 and 2 lose their booking number and get today's deletion date and the
            // number 5, which is the row of the deleted state. That row points to itself and keeps
            // the text "zweite".
            EXPECT_ZEILEN(Historie(), QStringList({QStringLiteral("1|-|2024-02-01|") + Heutig + QStringLiteral("|5|erste"),
                                               QStringLiteral("2|-|2024-06-01|") + Heutig + QStringLiteral("|5|zweite")}) +
                                      fremd + QStringList{QStringLiteral("5|-|-|") + Heutig + QStringLiteral("|5|zweite")});
            EXPECT_ZEILEN(SplittHistorie(), alleSplitt);
            break;
        }
    }
}

TEST_F(HistorieTest, LifeOfABookingFromFirstChangeToDeletion)
{
    Leeren();
    OffenerMandant().GoBDProtokollmodus = 2;
    Buchung(7, QStringLiteral("a"), false);
    Testskript keineMeldung;

    // Saving without a difference writes nothing and leaves the flag.
    Ändern(7, QStringLiteral("Buchungstext"), Variant("a"));
    EXPECT_TRUE(Historie().isEmpty());
    EXPECT_FALSE(HistorieVorhanden(7));

    // First change: the initial version under the entry date, then the new one; an empty table
    // starts at 1.
    Ändern(7, QStringLiteral("Buchungstext"), Variant("b"));
    EXPECT_ZEILEN(Historie(), QStringList({QStringLiteral("1|7|2024-02-01|-|-|a"), QStringLiteral("2|7|") + Heutig + QStringLiteral("|-|-|b")}));
    EXPECT_TRUE(HistorieVorhanden(7));

    // Empty to 0 is a change; a change of letter case is one too.
    Ändern(7, QStringLiteral("Brutto"), Variant(Currency()));
    // Only Brutto differed in the save before, so version 3 still reads "b"; this one produces
    // version 4 with "B".
    Ändern(7, QStringLiteral("Buchungstext"), Variant("B"));
    ASSERT_EQ(Historie().size(), 4);
    EXPECT_ZEILEN(Historie().at(2), QStringLiteral("3|7|") + Heutig + QStringLiteral("|-|-|b"));
    EXPECT_ZEILEN(Historie().at(3), QStringLiteral("4|7|") + Heutig + QStringLiteral("|-|-|B"));

    // Deletion: the deleted state under 5, every earlier row tied to it.
    Löschen(7);
    const QString d = QStringLiteral("|") + Heutig + QStringLiteral("|5|");
    EXPECT_ZEILEN(Historie(), QStringList({QStringLiteral("1|-|2024-02-01") + d + QStringLiteral("a"),
                                       QStringLiteral("2|-|") + Heutig + d + QStringLiteral("b"),
                                       QStringLiteral("3|-|") + Heutig + d + QStringLiteral("b"),
                                       QStringLiteral("4|-|") + Heutig + d + QStringLiteral("B"),
                                       QStringLiteral("5|-|-") + d + QStringLiteral("B")}));

    // The number comes free for a new booking, whose history starts apart from the old one.
    Buchung(7, QStringLiteral("neu"), false);
    // Deleted versions carry no LfdNr any more, which is why the reused number 7 does not pick up
    // rows 1 to 5. The new booking gets its own initial version 6 and then 7.
    Ändern(7, QStringLiteral("Buchungstext"), Variant("neu2"));
    EXPECT_ZEILEN(Historie().mid(5), QStringList({QStringLiteral("6|7|2024-02-01|-|-|neu"), QStringLiteral("7|7|") + Heutig + QStringLiteral("|-|-|neu2")}));
    // A deletion without earlier versions leaves one row of its own.
    Buchung(9, QStringLiteral("nie geändert"), false);
    Löschen(9);
    EXPECT_ZEILEN(Historie().last(), QStringLiteral("8|-|-|") + Heutig + QStringLiteral("|8|nie geändert"));
}

TEST_F(HistorieTest, SplitLinesAreKeptUnderTheNumberOfTheirVersion)
{
    Leeren();
    OffenerMandant().GoBDProtokollmodus = 2;
    Buchung(9, QStringLiteral("Splitt"), false, true);
    Splittzeile(9, 1, QStringLiteral("4400"), 100);
    Splittzeile(9, 2, QStringLiteral("1800"), 19);
    Testskript keineMeldung;

    // The lines change: the old ones go with the initial version, the new ones with the current.
    const auto alt = Splittzeilen(9);
    db().Execute(QStringLiteral("UPDATE Splittbuchungen SET KontoNr = '1810' WHERE LfdNr = 9 AND LfdZeile = 2"),
                 dao::dbFailOnError);
    dao::RecordsetPtr rs = Auf(9);
    // Old and new field values are identical here, so only the last argument makes this a change.
    // Version 1 gets the lines passed in, with 1800, and version 2 those now in the table, with
    // 1810.
    JournalHistorieSchreiben(Werte(*rs), *rs, false, alt, true);
    rs->Close();
    EXPECT_EQ(Historie().size(), 2);
    EXPECT_ZEILEN(SplittHistorie(), QStringList({"1|1|4400", "1|2|1800", "2|1|4400", "2|2|1810"}));

    // Only the booking's own fields change: that is a change too, with the current lines.
    Ändern(9, QStringLiteral("Belegnummer"), Variant("R2"));
    EXPECT_EQ(Historie().size(), 3);
    EXPECT_ZEILEN(SplittHistorie().mid(4), QStringList({"3|1|4400", "3|2|1810"}));

    // First change of another split booking without the old lines: they were not changed, so
    // the initial version takes the current ones.
    Buchung(10, QStringLiteral("Splitt 2"), false, true);
    Splittzeile(10, 1, QStringLiteral("4900"), 50);
    Splittzeile(10, 2, QStringLiteral("1576"), 5);
    Ändern(10, QStringLiteral("Buchungstext"), Variant("Splitt 2b"));
    EXPECT_ZEILEN(SplittHistorie().mid(6), QStringList({"4|1|4900", "4|2|1576", "5|1|4900", "5|2|1576"}));

    // Deletion: the deleted state keeps the lines the booking had.
    Löschen(9);
    EXPECT_ZEILEN(Historie().last(), QStringLiteral("6|-|-|") + Heutig + QStringLiteral("|6|Splitt"));
    EXPECT_ZEILEN(SplittHistorie().mid(10), QStringList({"6|1|4400", "6|2|1810"}));

    // Old lines of fewer than two are no split booking's lines: the initial version gets none.
    Buchung(11, QStringLiteral("Splitt 3"), false, true);
    Splittzeile(11, 1, QStringLiteral("4910"), 7);
    Splittzeile(11, 2, QStringLiteral("1571"), 1);
    const auto eineZeile = Splittzeilen(11);
    std::vector<std::vector<Variant>> gekürzt;
    // Keeps the first row of each field, which turns two lines into one without changing the
    // number of columns.
    for (const auto& feld : eineZeile)
        gekürzt.push_back({feld.front()});
    dao::RecordsetPtr elf = Auf(11);
    JournalHistorieSchreiben(Werte(*elf), *elf, false, gekürzt, true);
    elf->Close();
    EXPECT_EQ(Historie().size(), 8);
    // Version 7 is the initial one and has no lines, so the entries from index 12 on start with
    // version 8.
    EXPECT_ZEILEN(SplittHistorie().mid(12), QStringList({"8|1|4910", "8|2|1571"}));
}

TEST_F(HistorieTest, ANumberTakenByAnotherStationIsSkipped)
{
    Leeren();
    OffenerMandant().GoBDProtokollmodus = 2;
    Buchung(9, QStringLiteral("Splitt"), false, true);
    Splittzeile(9, 1, QStringLiteral("4400"), 100);
    Splittzeile(9, 2, QStringLiteral("1800"), 19);
    // Number 2 is hit when the first change saves its current version, number 4 when the deletion
    // is saved. The intruding row is undone together with the failed insert, so the next attempt
    // has to count on from the failed number; the highest stored number plus one would give 2
    // again.
    Kollision(QStringLiteral("NEW.LfdNrHistorie IN (2, 4)"));
    Testskript keineMeldung;

    Ändern(9, QStringLiteral("Buchungstext"), Variant("geändert"));
    EXPECT_ZEILEN(Historie(), QStringList({QStringLiteral("1|9|2024-02-01|-|-|Splitt"),
                                       QStringLiteral("3|9|") + Heutig + QStringLiteral("|-|-|geändert")}));
    EXPECT_ZEILEN(SplittHistorie(), QStringList({"1|1|4400", "1|2|1800", "3|1|4400", "3|2|1800"}));

    Löschen(9);
    const QString d = QStringLiteral("|") + Heutig + QStringLiteral("|5|");
    EXPECT_ZEILEN(Historie(), QStringList({QStringLiteral("1|-|2024-02-01") + d + QStringLiteral("Splitt"),
                                       QStringLiteral("3|-|") + Heutig + d + QStringLiteral("geändert"),
                                       QStringLiteral("5|-|-") + d + QStringLiteral("geändert")}));
    EXPECT_ZEILEN(SplittHistorie().mid(4), QStringList({"5|1|4400", "5|2|1800"}));
}

TEST_F(HistorieTest, VersionsThatCannotBeSavedAreReportedAndTheFlagWaits)
{
    Leeren();
    OffenerMandant().GoBDProtokollmodus = 2;
    Buchung(7, QStringLiteral("a"), false);
    // Here every insert of the program's own collides, whatever its number, so trying further
    // numbers cannot help and error 3022 is reported. Excluding 'fremd' keeps the trigger's own
    // insert out of the condition.
    Kollision(QStringLiteral("NEW.Buchungstext <> 'fremd'"));
    {
        Testskript skript({vbOK, vbOK});
        Ändern(7, QStringLiteral("Buchungstext"), Variant("b"));
        ASSERT_EQ(skript.texte().size(), 2);
        EXPECT_TRUE(skript.texte()[0].startsWith(
            QStringLiteral("Fehler beim Speichern der Ursprungsbuchung für die Journalhistorie!\r\rFehler: 3022\rBeschreibung: ")));
        EXPECT_TRUE(skript.texte()[1].startsWith(
            QStringLiteral("Fehler beim Speichern der aktuellen Buchung für die Journalhistorie!\r\rFehler: 3022\rBeschreibung: ")));
    }
    EXPECT_TRUE(Historie().isEmpty());
    // Without its initial version the booking is not marked, so the next change writes one.
    EXPECT_FALSE(HistorieVorhanden(7));

    // The trigger hangs on JournalHistorie, so it is removed before the table is deleted.
    andereStation.reset();
    db().DeleteTableDef(QStringLiteral("JournalHistorie"));
    {
        Testskript skript({vbOK});
        Ändern(7, QStringLiteral("Buchungstext"), Variant("c"));
        // With the table missing there is one message for the whole call, not one for each version
        // as above.
        ASSERT_EQ(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte()[0].startsWith(
            QStringLiteral("Fehler beim Öffnen der Tabelle Journalhistorie!\r\rFehler: 3078\rBeschreibung: ")));
    }
    EXPECT_FALSE(HistorieVorhanden(7));
}

TEST_F(HistorieTest, AMarkThatCannotBeSetIsReported)
{
    Leeren();
    OffenerMandant().GoBDProtokollmodus = 2;
    Buchung(7, QStringLiteral("a"), false);
    // Blocks only updates that alter HistorieVorhanden, so the edit of Buchungstext still goes
    // through and just the marking fails. The qualified testutil::Ändern names the kind of write
    // to block and is not the fixture's method.
    testutil::Schreibsperre sperre(db(), QStringLiteral("Journal"), testutil::Ändern,
                                   QStringLiteral("NEW.HistorieVorhanden <> OLD.HistorieVorhanden"));
    ASSERT_TRUE(sperre.aktiv());
    {
        Testskript skript({vbOK});
        Ändern(7, QStringLiteral("Buchungstext"), Variant("b"));
        ASSERT_EQ(skript.texte().size(), 1);
        EXPECT_TRUE(skript.texte()[0].startsWith(
            QStringLiteral("Fehler beim Kennzeichnen der Ursprungsbuchung für die Journalhistorie!\r\rFehler: ")))
            << skript.texte()[0].toStdString();
        EXPECT_TRUE(skript.texte()[0].contains(QStringLiteral("\rBeschreibung: ")));
    }
    // The versions are kept; only the mark is missing.
    EXPECT_EQ(Historie().size(), 2);
    EXPECT_FALSE(HistorieVorhanden(7));
}

// Null equals an unset value but neither 0 nor an empty text. Numbers are compared by value across
// types, so 5 matches 5 and Currency 1.5 matches the double 1.5, while a difference in the fourth
// decimal, 1.5001, counts. True equals -1.
TEST(Historienwerte, EmptyValuesAndValuesOfOtherTypes)
{
    struct Fall {
        Variant a, b;
        bool gleich;
    };
    const Fall fälle[] = {
        {Variant::null(), Variant(), true},
        {Variant::null(), Variant(int16_t(0)), false},
        {Variant(""), Variant::null(), false},
        {Variant("a"), Variant("A"), false},
        {Variant(int16_t(5)), Variant(int32_t(5)), true},
        {Variant(Currency::parseDot("1.5").value()), Variant(1.5), true},
        {Variant(Currency::parseDot("1.5").value()), Variant(Currency::parseDot("1.5001").value()), false},
        {Variant(true), Variant(int16_t(-1)), true},
        {Variant(Date::fromYmd(2024, 1, 2)), Variant(Date::fromYmd(2024, 1, 3)), false},
    };
    for (const Fall& f : fälle) {
        EXPECT_EQ(HistorienwerteGleich(f.a, f.b), f.gleich) << f.a.toString().toStdString() << " / " << f.b.toString().toStdString();
        // The result must not depend on which side holds the old value.
        EXPECT_EQ(HistorienwerteGleich(f.b, f.a), f.gleich);
    }
}

using AktionsprotokollTest = MandantUmgebung;

TEST_F(AktionsprotokollTest, EveryActionIsLoggedWithItsTextsAsTheyAre)
{
    AktionProtokollieren(QStringLiteral("ohne Mandant"), QString());   // nothing open: passed over
    Anlegen(1, 2024);
    ASSERT_TRUE(Öffnen(1));
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    // Clears the log so that entries possibly made while the client was created or opened do not
    // mix with the three below.
    db.Execute(QStringLiteral("DELETE FROM Aktionsprotokoll"), dao::dbFailOnError);

    const QString lang = QString(300, u'x');
    AktionProtokollieren(QStringLiteral("Optionspasswort geändert"), QString());
    AktionProtokollieren(QStringLiteral("Buchungsprüfung 2024 - Schnellprüfung"), QStringLiteral("Ergebnis: 'OK' für O'Brien"));
    // Apostrophes and text that reads like SQL must arrive in the table as plain characters. The
    // note of 300 characters is expected back cut to 255.
    AktionProtokollieren(QStringLiteral("x'); DELETE FROM Journal; --"), lang);

    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT Aktionsdatum, Aktion, Hinweis FROM Aktionsprotokoll ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot);
    QStringList zeilen;
    for (; !rs->Eof(); rs->MoveNext()) {
        EXPECT_EQ(rs->Value(0).toDate(), Date::fromYmd(2025, 3, 15));
        // Null is spelled out here so that it can be told from an empty text: a note passed as
        // QString() has to be stored as empty, giving "Optionspasswort geändert|" with nothing
        // after the bar.
        zeilen << Text(rs->Value(1)) + u'|' + (rs->Value(2).isNull() ? QStringLiteral("<Null>") : rs->Value(2).toString());
    }
    EXPECT_ZEILEN(zeilen, QStringList({QStringLiteral("Optionspasswort geändert|"),
                                   QStringLiteral("Buchungsprüfung 2024 - Schnellprüfung|Ergebnis: 'OK' für O'Brien"),
                                   QStringLiteral("x'); DELETE FROM Journal; --|") + QString(255, u'x')}));
}
