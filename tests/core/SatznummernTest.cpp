// Moving a record of a numbered list one place up or down, on a client made by the program's own
// creation routine.
#include <gtest/gtest.h>

#include "MandantTestHilfe.h"
#include "Testtrigger.h"
#include "core/Satznummern.h"

namespace {

// Compares two row lists as one newline-joined text, so a failure prints both in full and a
// missing row shows as well as a changed one. The braces of an expected list must stay inside
// QStringList(...), or the preprocessor would split the macro's arguments at their commas.
#define EXPECT_ZEILEN(a, b) EXPECT_EQ(QStringList(a).join(u'\n').toStdString(), QStringList(b).join(u'\n').toStdString())

// Stands in for the data grid: a current row by bookmark, a selection, and counters of what the
// exchange asked of it.
class TestListe : public Satzliste {
public:
    explicit TestListe(dao::Recordset& rs) : rs_(rs) {}

    void Gehe(long position)
    {
        // Positions count from 0: with templates 3, 4 and 5 sorted by number, position 2 is
        // template 5. The walk is made on a clone, so the recordset under test keeps its own
        // current row.
        dao::RecordsetPtr k = rs_.Clone();
        k->MoveFirst();
        k->Move(position);
        marke_ = k->Bookmark();
        neueZeile_ = false;
    }
    void NeueZeile() { neueZeile_ = true; }

    // An empty bookmark is the sign for the new-record row. marke_ itself is left as it was, and
    // the next Gehe ends this state.
    QByteArray AktuelleTextmarke() const override { return neueZeile_ ? QByteArray() : marke_; }
    Variant Spaltenwert(const QString& spalte) const override
    {
        if (neueZeile_)
            return Variant::null();
        dao::RecordsetPtr k = rs_.Clone();
        k->SetBookmark(marke_);
        return k->Value(spalte);
    }
    void ZeileVerschieben(int richtung) override
    {
        // Moves the bookmark, not the data, and does not look for the ends of the list: the caller
        // has to know that a neighbour exists in this direction. Below zero is up, anything else
        // down.
        dao::RecordsetPtr k = rs_.Clone();
        k->SetBookmark(marke_);
        if (richtung < 0)
            k->MovePrevious();
        else
            k->MoveNext();
        marke_ = k->Bookmark();
        ++verschoben;
    }
    void AuswahlAufheben() override { ausgewählt = 0; }
    void NeuLesen() override { ++neuGelesen; }

    // Starts at 2 so that a cleared selection (0) can be told from one left alone.
    int ausgewählt = 2;
    int verschoben = 0;
    int neuGelesen = 0;

private:
    dao::Recordset& rs_;
    QByteArray marke_;
    bool neueZeile_ = false;
};

class SatznummernTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        Anlegen(1, 2024);
        ASSERT_TRUE(Öffnen(1));
        // Empties the tables that the tests fill, so that the fixed numbers inserted below cannot
        // meet rows of the new client and the expected lists hold the tests' own rows alone.
        for (const char* t : {"Buchungsvorlagen", "Dauerbuchungen", "Splittvorlagen", "AnlageWertänderungen"})
            db().Execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t), dao::dbFailOnError);
    }

    void Ausführen(const QString& sql, const std::vector<Variant>& werte = {})
    {
        db().Execute(sql, dao::dbFailOnError, werte);
    }

    // Templates 3, 4 and 5; template 3 with split lines 1-2 and a recurring date, template 4 with
    // split lines 1-3 and two recurring dates.
    void Vorlagen()
    {
        // Text and account are derived from the number (3 gives "Vorlage 3" and 1003), so after an
        // exchange a row's contents still tell which template they came from.
        for (int nr : {3, 4, 5})
            Ausführen(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto) VALUES (?, ?, ?)"),
                      {Variant(int16_t(nr)), Variant(QStringLiteral("Vorlage %1").arg(nr)), Variant(QString::number(1000 + nr))});
        const auto dauer = [&](int vorlage, int monat) {
            Ausführen(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr, Monat, Tag) VALUES (?, ?, 1)"),
                      {Variant(int16_t(vorlage)), Variant(int16_t(monat))});
        };
        dauer(3, 1);
        dauer(4, 2);
        dauer(4, 3);
        const auto zeile = [&](int vorlage, int lfd, const QString& konto) {
            Ausführen(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr) VALUES (?, ?, ?)"),
                      {Variant(int32_t(vorlage)), Variant(int16_t(lfd)), Variant(konto)});
        };
        zeile(3, 1, QStringLiteral("3a"));
        zeile(3, 2, QStringLiteral("3b"));
        zeile(4, 1, QStringLiteral("4a"));
        zeile(4, 2, QStringLiteral("4b"));
        zeile(4, 3, QStringLiteral("4c"));
    }

    QStringList Zeilen(const QString& sql)
    {
        // One text per row, its fields joined by a bar in the order of the SELECT, for example
        // "3|1" for template 3 in month 1. The statements need an ORDER BY, since the lists are
        // compared in order.
        QStringList z;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList teile;
            for (int i = 0; i < rs->FieldCount(); ++i)
                teile << rs->Value(i).toString();
            z << teile.join(u'|');
        }
        return z;
    }
    QStringList VorlagenZeilen() { return Zeilen(QStringLiteral("SELECT Nr, Buchungstext, Ausgangskonto FROM Buchungsvorlagen ORDER BY Nr")); }
    // Sorted by month rather than by VorlagenNr, so a row keeps its place in the list when its
    // reference changes.
    QStringList DauerZeilen() { return Zeilen(QStringLiteral("SELECT VorlagenNr, Monat FROM Dauerbuchungen ORDER BY Monat")); }
    QStringList SplittZeilen() { return Zeilen(QStringLiteral("SELECT VorlagenNr, LfdZeile, KontoNr FROM Splittvorlagen ORDER BY KontoNr")); }
};

} // namespace

TEST_F(SatznummernTest, TemplatesExchangeContentsAndTakeTheirReferencesAlong)
{
    Vorlagen();
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen ORDER BY Nr"), dao::RecordsetTyp::Dynaset);
    TestListe liste(*rs);
    liste.Gehe(0);   // template 3
    Testskript keineMeldung;

    // The false means down, and the last argument asks for the references to follow. Templates 3
    // and 4 trade contents while the numbers stay in place; 5 is not touched.
    ASSERT_TRUE(DatensatzNrTauschen(*rs, liste, false, QStringLiteral("Nr"), true));
    EXPECT_ZEILEN(VorlagenZeilen(), QStringList({"3|Vorlage 4|1004", "4|Vorlage 3|1003", "5|Vorlage 5|1005"}));
    // Both references have to be changed from the old state. Turning 3 into 4 and then each 4 into
    // 3 would leave three rows at 3, whereas one row at 4 and two at 3 are expected.
    EXPECT_ZEILEN(DauerZeilen(), QStringList({"4|1", "3|2", "3|3"}));
    EXPECT_ZEILEN(SplittZeilen(), QStringList({"4|1|3a", "4|2|3b", "3|1|4a", "3|2|4b", "3|3|4c"}));
    // The moved content stays the current row; no other row is selected; the grid re-read.
    EXPECT_EQ(liste.Spaltenwert(QStringLiteral("Nr")).toLong(), 4);
    EXPECT_EQ(liste.verschoben, 1);
    EXPECT_EQ(liste.ausgewählt, 0);
    EXPECT_EQ(liste.neuGelesen, 1);

    // And back up again: everything as it was.
    ASSERT_TRUE(DatensatzNrTauschen(*rs, liste, true, QStringLiteral("nr"), true));
    // The field name was passed in lower case this time, so it has to be matched without regard to
    // case.
    EXPECT_ZEILEN(VorlagenZeilen(), QStringList({"3|Vorlage 3|1003", "4|Vorlage 4|1004", "5|Vorlage 5|1005"}));
    EXPECT_ZEILEN(DauerZeilen(), QStringList({"3|1", "4|2", "4|3"}));
    EXPECT_ZEILEN(SplittZeilen(), QStringList({"3|1|3a", "3|2|3b", "4|1|4a", "4|2|4b", "4|3|4c"}));
    EXPECT_EQ(liste.Spaltenwert(QStringLiteral("Nr")).toLong(), 3);
}

TEST_F(SatznummernTest, NothingHappensWithoutANeighbour)
{
    Vorlagen();
    const QStringList vorher = VorlagenZeilen();
    struct Fall {
        const char* name;
        const char* sql;
        int position;   // -1: the new-record row
        bool aufwärts;
    };
    const Fall fälle[] = {
        {"erste nach oben", "SELECT * FROM Buchungsvorlagen ORDER BY Nr", 0, true},
        {"letzte nach unten", "SELECT * FROM Buchungsvorlagen ORDER BY Nr", 2, false},
        {"neue Zeile", "SELECT * FROM Buchungsvorlagen ORDER BY Nr", -1, false},
        {"nur ein Satz", "SELECT * FROM Buchungsvorlagen WHERE Nr = 4", 0, false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // The neighbour is looked for in the recordset, not in the table: with WHERE Nr = 4 the
        // templates 3 and 5 still exist, yet there is nothing to exchange with.
        dao::RecordsetPtr rs = db().OpenRecordset(QString::fromUtf8(f.sql), dao::RecordsetTyp::Dynaset);
        TestListe liste(*rs);
        liste.Gehe(f.position < 0 ? 0 : f.position);
        if (f.position < 0)
            liste.NeueZeile();
        const QByteArray marke = liste.AktuelleTextmarke();
        Testskript keineMeldung;
        EXPECT_FALSE(DatensatzNrTauschen(*rs, liste, f.aufwärts, QStringLiteral("Nr"), true));
        EXPECT_ZEILEN(VorlagenZeilen(), vorher);
        EXPECT_EQ(liste.AktuelleTextmarke(), marke);
        EXPECT_EQ(liste.ausgewählt, 2);
        EXPECT_EQ(liste.verschoben + liste.neuGelesen, 0);
    }
}

TEST_F(SatznummernTest, LinesKeepTheirNumbersAndCountersTheirOwnValue)
{
    Vorlagen();
    dao::RecordsetPtr zeilen = db().OpenRecordset(
        QStringLiteral("SELECT * FROM Splittvorlagen WHERE VorlagenNr = 4 ORDER BY LfdZeile"), dao::RecordsetTyp::Dynaset);
    TestListe liste(*zeilen);
    liste.Gehe(1);
    Testskript keineMeldung;
    ASSERT_TRUE(DatensatzNrTauschen(*zeilen, liste, true, QStringLiteral("lfdzeile"), false));
    EXPECT_ZEILEN(Zeilen(QStringLiteral("SELECT LfdZeile, KontoNr FROM Splittvorlagen WHERE VorlagenNr = 4 ORDER BY LfdZeile")),
                  QStringList({"1|4b", "2|4a", "3|4c"}));
    EXPECT_EQ(liste.Spaltenwert(QStringLiteral("LfdZeile")).toLong(), 1);
    // Without the templates flag the references stay.
    EXPECT_ZEILEN(DauerZeilen(), QStringList({"3|1", "4|2", "4|3"}));

    // A counter field refuses the other record's value and keeps its own.
    for (int nr : {1, 2})
        Ausführen(QStringLiteral("INSERT INTO AnlageWertänderungen (AnlageNr, Nr, Bemerkung) VALUES (1, ?, ?)"),
                  {Variant(int32_t(nr)), Variant(QStringLiteral("Änderung %1").arg(nr))});
    // LfdNr is the counter, Nr the number that orders the list. Their pairing may not change,
    // because both rows stay where they are and the remaining contents, here Bemerkung, cross
    // over.
    const QStringList vorher = Zeilen(QStringLiteral("SELECT LfdNr, Nr FROM AnlageWertänderungen ORDER BY Nr"));
    dao::RecordsetPtr anlagen = db().OpenRecordset(QStringLiteral("SELECT * FROM AnlageWertänderungen ORDER BY Nr"),
                                                   dao::RecordsetTyp::Dynaset);
    TestListe anlagenListe(*anlagen);
    anlagenListe.Gehe(0);
    ASSERT_TRUE(DatensatzNrTauschen(*anlagen, anlagenListe, false, QStringLiteral("Nr"), false));
    EXPECT_ZEILEN(Zeilen(QStringLiteral("SELECT LfdNr, Nr FROM AnlageWertänderungen ORDER BY Nr")), vorher);
    EXPECT_ZEILEN(Zeilen(QStringLiteral("SELECT Nr, Bemerkung FROM AnlageWertänderungen ORDER BY Nr")),
                  QStringList({"1|Änderung 2", "2|Änderung 1"}));
}

TEST_F(SatznummernTest, AFailureAnywhereUndoesTheWholeExchange)
{
    struct Fall {
        const char* name;
        const char* tabelle;
        const char* bedingung;   // of the rows whose change fails
    };
    const Fall fälle[] = {
        {"zweiter Satz gesperrt", "Buchungsvorlagen", "OLD.Nr = 3"},
        {"Splittvorlagen gesperrt", "Splittvorlagen", "NEW.VorlagenNr = 3"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        for (const char* t : {"Buchungsvorlagen", "Dauerbuchungen", "Splittvorlagen"})
            Ausführen(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        Vorlagen();
        const QStringList vorlagen = VorlagenZeilen(), dauer = DauerZeilen(), splitt = SplittZeilen();
        testutil::Schreibsperre sperre(db(), QString::fromUtf8(f.tabelle), testutil::Ändern, QString::fromUtf8(f.bedingung));
        // Without a working lock the exchange would succeed and the case would prove nothing about
        // undoing.
        ASSERT_TRUE(sperre.aktiv());

        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen ORDER BY Nr"), dao::RecordsetTyp::Dynaset);
        TestListe liste(*rs);
        liste.Gehe(0);
        const QByteArray marke = liste.AktuelleTextmarke();
        {
            Testskript skript({vbOK});
            EXPECT_FALSE(DatensatzNrTauschen(*rs, liste, false, QStringLiteral("Nr"), true));
            ASSERT_EQ(skript.texte().size(), 1);
            EXPECT_TRUE(skript.texte()[0].startsWith(
                QStringLiteral("Die Datensätze konnten nicht getauscht werden!\rEs wurde nichts geändert.\rNr: ")))
                << skript.texte()[0].toStdString();
        }
        EXPECT_ZEILEN(VorlagenZeilen(), vorlagen);
        EXPECT_ZEILEN(DauerZeilen(), dauer);
        EXPECT_ZEILEN(SplittZeilen(), splitt);
        // The grid re-reads its own recordset: it must show the rows as they are, not the
        // contents written before the failure.
        QStringList gezeigt;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            gezeigt << rs->Value(QStringLiteral("Nr")).toString() + u'|' + rs->Value(QStringLiteral("Buchungstext")).toString() +
                           u'|' + rs->Value(QStringLiteral("Ausgangskonto")).toString();
        EXPECT_ZEILEN(gezeigt, vorlagen);
        // A level left open would keep later writes inside an unfinished transaction.
        EXPECT_EQ(ArbeitsbereichHolen().TransactionLevel(), 0);
        // After a failure the current row stays where it was, but the grid is still read again
        // once.
        EXPECT_EQ(liste.AktuelleTextmarke(), marke);
        EXPECT_EQ(liste.verschoben, 0);
        EXPECT_EQ(liste.neuGelesen, 1);
    }
}
