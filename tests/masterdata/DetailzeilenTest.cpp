// The detail rows of a master record in input: the checks of a typed cell and of a row, and the
// rows read, edited and written back by their row ids.
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "masterdata/Detailzeilen.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// The tests follow a row from typing to storage: DetailzellePrüfen judges one cell,
// DetailzeilePrüfen a whole row, and Detailzeilen holds the rows in memory until
// DetailzeilenSchreiben stores them. The grid number selects which rules and which key column
// apply.
class Detailzeilentest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // The account checks look into this table, so its content is fixed to two accounts. 9999
        // and 8000 in the cases below are missing because of this, and a further account here
        // could turn an expected refusal into an acceptance.
        db().Execute(QStringLiteral("DELETE FROM Konten"));
        for (const char* konto : {"1200", "4930"})
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung) VALUES (?, 'Konto')"), dao::dbFailOnError,
                         {Variant(konto)});
    }

    // "LfdZeile:KontoNr:Soll:Haben" of a template's split lines in line order.
    QStringList splittzeilen(int nr)
    {
        // Reads the table directly instead of through Detailzeilen, so the result shows what is
        // stored. A Null amount becomes an empty part: a line with 10 in Soll and nothing in Haben
        // reads "1:4930:10:".
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Splittvorlagen WHERE VorlagenNr = ? ORDER BY LfdZeile"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(int32_t(nr))});
        for (; !rs->Eof(); rs->MoveNext())
            l << QStringList{rs->Fields(QStringLiteral("LfdZeile")).Value().toString(), rs->Fields(QStringLiteral("KontoNr")).Value().toString(),
                             rs->Fields(QStringLiteral("Soll")).Value().toString(), rs->Fields(QStringLiteral("Haben")).Value().toString()}
                     .join(u':');
        return l;
    }
};

// Each case types one text into one cell and states whether the cell is refused, the value taken,
// the cells to be emptied with it and the message. Several refusals come without a message of
// their own.
TEST_F(Detailzeilentest, ZellenprüfungJeGrid)
{
    const int16_t cur = dao::dbCurrency, ganz = dao::dbInteger, text = dao::dbText, datum = dao::dbDate;
    const QString kontoFehlt = S(u"Das angegebene Konto in der Splittzeile ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!");
    const QString budgetkontoFehlt = S(u"Das angegebene Konto ist nicht vorhanden!\r\rBitte korrigieren Sie die Eingabe!");
    const QString restwert = S(u"Der AfA-Betrag kann nicht größer als der Restwert des Vorjahres sein!");
    const struct {
        int grid;
        const char16_t* feld;
        const char16_t* text;
        int16_t typ;
        // True keeps the input from being taken. The value is then not compared, so the text in
        // wert has no effect in such a case.
        bool abbrechen;
        const char16_t* wert;    // the value's text (empty: Null)
        // Names of the other cells that the input empties, joined by commas.
        const char16_t* leeren;
        QString meldung;
        int16_t kostenstellenLänge = 10;
        double vorigerRestwert = 0, vorigesJahr = 0, jahr = 0;
    } fälle[] = {
        {2, u"Soll", u"50,00", cur, false, u"50", u"Haben", {}},
        {2, u"Haben", u"20", cur, false, u"20", u"Soll", {}},
        {2, u"Haben", u"0", cur, false, u"", u"", {}},
        {2, u"Soll", u"abc", cur, false, u"", u"", {}},
        {2, u"KontoNr", u"4930", text, false, u"4930", u"", {}},
        {2, u"KontoNr", u"9999", text, true, u"9999", u"", kontoFehlt},
        {2, u"KontoNr", u"", text, false, u"", u"", {}},
        {2, u"Kostenstelle", u"12", dao::dbDouble, false, u"12", u"", {}, 4},
        {2, u"Kostenstelle", u"x", dao::dbDouble, false, u"", u"", {}},
        {1, u"Monat", u"13", ganz, true, u"", u"", {}},
        {1, u"Monat", u"12", ganz, false, u"12", u"", {}},
        {1, u"Tag", u"0", ganz, true, u"", u"", {}},
        {1, u"Tag", u"31", ganz, false, u"31", u"", {}},
        {3, u"Wert", u"600,00", cur, true, u"600", u"", restwert, 10, 500, 2023, 2024},
        {3, u"Wert", u"500,00", cur, false, u"500", u"", {}, 10, 500, 2023, 2024},
        {3, u"Wert", u"600,00", cur, false, u"600", u"", {}, 10, 0, 2023, 2024},
        {3, u"Jahr", u"zwei", ganz, true, u"", u"", {}},
        {4, u"Datum", u"31.02.2024", datum, true, u"", u"", {}},
        {4, u"Datum", u"", datum, true, u"", u"", {}},
        {4, u"Nr", u"a", ganz, true, u"", u"", {}},
        {4, u"AfAWert", u"", cur, false, u"", u"", {}},
        {5, u"KontoNr", u"8000", text, true, u"8000", u"", budgetkontoFehlt},
        {5, u"KontoNr", u"1200", text, false, u"1200", u"", {}},
        {5, u"Kostenstelle", u"x", dao::dbDouble, true, u"", u"", {}},
    };
    for (const auto& f : fälle) {
        Zellangaben a;
        a.Grid = f.grid;
        a.Feld = S(f.feld);
        a.Text = S(f.text);
        a.Typ = f.typ;
        a.KostenstellenLänge = f.kostenstellenLänge;
        // The preceding year is handed over just for the cases that name one; in the others these
        // fields keep their defaults, as in a grid that has no such year.
        if (f.vorigesJahr > 0) {
            a.VorigerRestwert = Variant(Currency::fromDouble(f.vorigerRestwert));
            a.VorigesJahr = Variant(f.vorigesJahr);
            a.Jahr = Variant(f.jahr);
        }
        const Zellprüfung r = DetailzellePrüfen(db(), a);
        const std::string fall = QStringLiteral("grid %1 %2 '%3'").arg(f.grid).arg(a.Feld, a.Text).toStdString();
        EXPECT_EQ(r.Abbrechen, f.abbrechen) << fall;
        EXPECT_EQ(r.Meldung, f.meldung) << fall;
        EXPECT_EQ(r.Leeren.join(u','), S(f.leeren)) << fall;
        if (!f.abbrechen) {
            // Null and an empty text are treated alike here, because the table writes both as an
            // empty string.
            EXPECT_EQ(r.Wert.isNullOrEmpty() ? QString() : r.Wert.toString(), S(f.wert)) << fall;
        }
    }
    // A two-byte cost-centre key is a whole number.
    Zellangaben a;
    a.Grid = 2;
    a.Feld = QStringLiteral("Kostenstelle");
    a.Text = QStringLiteral("12");
    a.Typ = dao::dbDouble;
    a.KostenstellenLänge = 4;
    // The text "12" looks the same for a whole number and a floating-point one, so the table above
    // can't tell them apart. The type of the value is compared instead.
    EXPECT_EQ(DetailzellePrüfen(db(), a).Wert.type(), Variant(int16_t(12)).type());
}

// A row check either refuses the row, naming the message and the column to go back to, or takes
// it; in both cases it can return cells to be set. The cases cover the defaults, the keys and each
// missing column.
TEST_F(Detailzeilentest, ZeilenprüfungFülltSchlüsselUndMeldetFehlendeSpalten)
{
    const QString ergänzen = S(u"\r\rBitte ergänzen Sie die Eingabe!");
    // Builds a row from the cells named. A column left out is absent from the row, which differs
    // from one set to Null; both forms occur in the cases.
    const auto zeile = [](std::initializer_list<std::pair<const char*, Variant>> werte) {
        Satzwerte s;
        for (const auto& [feld, wert] : werte)
            s.Setzen(QString::fromLatin1(feld), wert);
        return s;
    };
    const Date tag = Date::fromYmd(2024, 5, 2);
    const struct {
        int grid;
        Satzwerte zeile;
        bool neu;
        QString meldung;      // empty: taken
        QString fokus;
        QString gesetzt;      // "Feld=Wert" of the cells set, in field order
    } fälle[] = {
        {1, zeile({{"Monat", Variant(int16_t(13))}, {"Tag", Variant::null()}}), true, {}, {}, "Monat=1,Tag=1,VorlagenNr=7"},
        {1, zeile({{"Monat", Variant(int16_t(4))}, {"Tag", Variant(int16_t(15))}}), true, {}, {}, "VorlagenNr=7"},
        {2, zeile({{"KontoNr", Variant("4930")}}), true, {}, {}, "LfdZeile=5,VorlagenNr=7"},
        {2, zeile({{"KontoNr", Variant("4930")}, {"LfdZeile", Variant(int16_t(2))}}), false, {}, {}, "VorlagenNr=7"},
        {4, zeile({{"Datum", Variant(tag)}, {"AfAWert", Variant(Currency::fromDouble(10))}}), true,
         S(u"Die Spalte für die Nr fehlt noch!") + ergänzen, QStringLiteral("Nr"), "AnlageNr=7"},
        {4, zeile({{"Nr", Variant(int16_t(1))}, {"AfAWert", Variant(Currency::fromDouble(10))}}), true,
         S(u"Die Spalte für das Datum der Änderung fehlt noch!") + ergänzen, QStringLiteral("Datum"), "AnlageNr=7"},
        {4, zeile({{"Nr", Variant(int16_t(1))}, {"Datum", Variant(tag)}}), true, S(u"Die Spalten für die Wertänderung sind beide leer!") + ergänzen,
         QStringLiteral("Anschaffungswert"), "AnlageNr=7"},
        {4, zeile({{"Nr", Variant(int16_t(1))}, {"Datum", Variant(tag)}, {"Anschaffungswert", Variant(Currency::fromDouble(5))}}), true, {},
         {}, "AnlageNr=7"},
        {5, zeile({{"Budget", Variant(Currency::fromDouble(5))}}), true, S(u"Die Spalte für die KontoNr fehlt noch!") + ergänzen,
         QStringLiteral("KontoNr"), "Kostenstelle=7"},
        {5, zeile({{"KontoNr", Variant("4930")}, {"Budget", Variant(QStringLiteral(" "))}}), true,
         S(u"Die Spalte für den Budgetwert fehlt noch!") + ergänzen, QStringLiteral("Budget"), "Kostenstelle=7"},
        {3, zeile({{"Wert", Variant(Currency::fromDouble(5))}}), false, {}, {}, ""},
    };
    for (const auto& f : fälle) {
        // 7 is the key of the master record, which lands in VorlagenNr, AnlageNr or Kostenstelle
        // depending on the grid; 5 is the line number offered to a new split line.
        const Zeilenprüfung r = DetailzeilePrüfen(f.grid, f.zeile, f.neu, Variant(int16_t(7)), 5);
        QStringList gesetzt;
        for (const QString& feld : r.Setzen.Felder())
            gesetzt << feld + u'=' + r.Setzen.Wert(feld).toString();
        const std::string fall = QStringLiteral("grid %1 %2").arg(f.grid).arg(f.zeile.Felder().join(u',')).toStdString();
        EXPECT_EQ(r.Abbrechen, !f.meldung.isEmpty()) << fall;
        EXPECT_EQ(r.Meldung, f.meldung) << fall;
        EXPECT_EQ(r.Fokusspalte, f.fokus) << fall;
        EXPECT_EQ(gesetzt.join(u','), f.gesetzt) << fall;
    }
}

TEST_F(Detailzeilentest, GeänderteZeilenWerdenNachIhrerKennungGeschrieben)
{
    // Template 6 is there as a control: its line must survive the editing of template 5 untouched,
    // which shows that the writing is limited to the record's own rows.
    for (const char* sql : {"INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Soll) VALUES (5, 1, '4930', 10)",
                            "INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Soll) VALUES (5, 2, '1200', 20)",
                            "INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Haben) VALUES (5, 3, '4930', 30)",
                            "INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr, Soll) VALUES (6, 1, '1200', 99)"})
        db().Execute(QString::fromLatin1(sql), dao::dbFailOnError);
    const QStringList felder{QStringLiteral("KontoNr"), QStringLiteral("Kostenstelle"), QStringLiteral("Buchungstext"), QStringLiteral("Soll"),
                             QStringLiteral("Haben"), QStringLiteral("VorlagenNr"), QStringLiteral("LfdZeile")};
    const Detailtabelle* t = DetailtabelleVonGrid(2);
    ASSERT_NE(t, nullptr);
    Detailzeilen d = DetailzeilenLesen(db(), *t, Variant(int16_t(5)), felder);
    ASSERT_EQ(d.Zeilen.Count(1), 3);
    EXPECT_FALSE(d.Geändert());
    // 10 + 20 from the first two lines; the third has its amount in Haben and adds nothing to this
    // column.
    EXPECT_EQ(DetailspaltenSumme(d, QStringLiteral("Soll")), Currency::fromDouble(30));
    {
        // Nothing changed: nothing is written (any write would fail here).
        testutil::Schreibsperre sperre(db(), QStringLiteral("Splittvorlagen"), testutil::Einfügen | testutil::Ändern | testutil::Löschen);
        ASSERT_TRUE(sperre.aktiv());
        EXPECT_NO_THROW(DetailzeilenSchreiben(db(), d, Variant(int16_t(5))));
    }

    // Line 2 goes, the rest is numbered 1, 2; line 3 changes its side; a new line follows.
    d.Zeilen.DeleteRows(1);
    LfdZeilenNummerieren(d);
    d.Setzen(1, QStringLiteral("Haben"), Variant::null());
    d.Setzen(1, QStringLiteral("Soll"), Variant(Currency::fromDouble(35)));
    // The new row gets no VorlagenNr here. It still has to turn up under template 5, so the key
    // handed to DetailzeilenSchreiben decides where it belongs.
    const int neu = d.Zeilen.AppendRow();
    d.Setzen(neu, QStringLiteral("KontoNr"), Variant("1200"));
    d.Setzen(neu, QStringLiteral("Haben"), Variant(Currency::fromDouble(45)));
    d.Setzen(neu, QStringLiteral("LfdZeile"), Variant(int16_t(3)));
    EXPECT_TRUE(d.Geändert());
    EXPECT_EQ(splittzeilen(5).size(), 3) << "nothing is written before the record is saved";
    DetailzeilenSchreiben(db(), d, Variant(int16_t(5)));
    EXPECT_EQ(splittzeilen(5), (QStringList{"1:4930:10:", "2:4930:35:", "3:1200::45"}));
    EXPECT_EQ(splittzeilen(6), QStringList{QStringLiteral("1:1200:99:")});

    // A row another command wrote meanwhile joins the rows read, once.
    Detailzeilen e = DetailzeilenLesen(db(), *t, Variant(int16_t(5)), felder);
    db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr) VALUES (5, 4, '4930')"), dao::dbFailOnError);
    EXPECT_EQ(DetailzeilenErgänzen(db(), e), 1);
    // The second call finds the row already among those read and must not add it again. Joining it
    // is no edit either, so the rows still count as unchanged and a later save has no reason to
    // write them.
    EXPECT_EQ(DetailzeilenErgänzen(db(), e), 0);
    EXPECT_EQ(e.Zeilen.Count(1), 4);
    EXPECT_FALSE(e.Geändert());

    // A row that another station deleted since it was read is not reported as written.
    e.Setzen(0, QStringLiteral("Soll"), Variant(Currency::fromDouble(11)));
    db().Execute(QStringLiteral("DELETE FROM Splittvorlagen WHERE VorlagenNr = 5 AND LfdZeile = 1"), dao::dbFailOnError);
    try {
        DetailzeilenSchreiben(db(), e, Variant(int16_t(5)));
        // Reached when the write returns normally. Without this line a silently lost change would
        // pass the test, because the catch block would simply not run.
        ADD_FAILURE() << "no error";
    } catch (const dao::Fehler& f) {
        EXPECT_EQ(f.Nummer, 3021);
    }
}

}  // namespace
