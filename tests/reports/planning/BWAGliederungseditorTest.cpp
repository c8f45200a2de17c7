// The rules of the BWA outline editor: the percent-column text, variable lists without case
// duplicates, line numbers and moves, the P line that stays, accounts the chart lacks kept in a
// line, and saving with deletions and plan figures as one transaction over both databases.
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/planning/BWAGliederungseditor.h"

namespace {

// Rows from 0: LfdNr, Zeile, text, accounts, variable/formula, kind.
ArrayObjekt Liste(const std::vector<std::tuple<int, int, const char*, const char*, const char*, const char*>>& zeilen)
{
    // The bounds are inclusive, with 12 columns from 0 to 11. An empty list gives an upper row
    // bound of -1, which is an array without rows.
    ArrayObjekt a(0, int(zeilen.size()) - 1, 0, 11);
    for (size_t r = 0; r < zeilen.size(); ++r) {
        const auto& [lfd, zeile, text, konten, variable, art] = zeilen[r];
        // A 0 in the table stands for a line never stored, and its LfdNr stays an empty Variant as
        // it would for a line just added in the editor.
        a.SetValue(int(r), BWASpalte::LfdNr, lfd ? Variant(int32_t(lfd)) : Variant());
        a.SetValue(int(r), BWASpalte::Zeile, Variant(int32_t(zeile)));
        a.SetValue(int(r), BWASpalte::Zeilentext, Variant(QString::fromUtf8(text)));
        a.SetValue(int(r), BWASpalte::KontoSelektion, Variant(QString::fromUtf8(konten)));
        a.SetValue(int(r), BWASpalte::Variablen, Variant(QString::fromUtf8(variable)));
        a.SetValue(int(r), BWASpalte::Zeilenart, Variant(QString::fromUtf8(art)));
        a.SetValue(int(r), BWASpalte::Gliederungsname, Variant(QStringLiteral("Meine")));
    }
    return a;
}

// Joins one column from top to bottom so that a whole order can be compared at once. An empty
// Variant leaves an empty part, which is why the LfdNr list below ends in a bar.
QString Spalte(const ArrayObjekt& a, int spalte)
{
    QStringList l;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
        l << a.Value(r, spalte).toString();
    return l.join(u'|');
}

// Only the saving test needs an open client. The rules themselves are plain TESTs on arrays and
// run without a database.
class BWAGliederungseditor : public MandantUmgebung {};

} // namespace

// One array is carried through the whole test, so each step starts from the rows the step before
// it left. Inserting or reordering a step shifts the row indexes used after it.
TEST(BWAGliederungsregeln, PercentColumnsVariablesNumbersMovesAndDeletion)
{
    // A semicolon parts the columns and a comma parts title from reference. Blanks around a name
    // are dropped, as in ", Umsatz". In the second row the third part "c" and the fifth column
    // "i,j" are ignored, and "d" without a comma gets an empty reference.
    const struct {
        const char* text;
        const char* titel[4];
        const char* bezug[4];
    } definitionen[] = {
        {"Gesamtleistung, Umsatz;Kosten,Gesamtkosten", {"Gesamtleistung", "Kosten", "", ""}, {"Umsatz", "Gesamtkosten", "", ""}},
        {"a,b,c;d;e,f;g,h;i,j", {"a", "d", "e", "g"}, {"b", "", "f", "h"}},
        {"", {"", "", "", ""}, {"", "", "", ""}},
    };
    for (const auto& d : definitionen) {
        const Prozentspalten p = ProzentspaltenLesen(QString::fromUtf8(d.text));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p[size_t(i)].first, QString::fromUtf8(d.titel[i])) << d.text;
            EXPECT_EQ(p[size_t(i)].second, QString::fromUtf8(d.bezug[i])) << d.text;
        }
    }
    // Four columns are written even when fewer are filled, so "A,x;B,y" comes back with two empty
    // pairs added.
    EXPECT_EQ(ProzentspaltenText({}), QStringLiteral(",;,;,;,"));
    EXPECT_EQ(ProzentspaltenText(ProzentspaltenLesen(QStringLiteral("A,x;B,y"))), QStringLiteral("A,x;B,y;,;,"));

    ArrayObjekt a = Liste({{5, 10, "Umsatz", "8400", "Umsatz", "K"},
                           {6, 20, "Erlöse", "8300", "UMSATZ", "K"},
                           {7, 30, "Kosten", "4100", "Kosten", "K"},
                           {8, 35, "Rohertrag", "", "Umsatz-Kosten", "V"},
                           {9, 40, "Definition Prozentspalten", "", "", "P"},
                           {0, 41, "Fuß", "", "", "Ü"}});
    // Umsatz and UMSATZ count as one variable, and the spelling met first is kept. The references
    // also take in the formula of the V line, while lines with an empty variable field add nothing
    // to either list.
    const BWAVariablenlisten v = BWAVariablenErmitteln(a);
    EXPECT_EQ(v.Variablen, (QStringList{QStringLiteral("Umsatz"), QStringLiteral("Kosten")})) << "a name differing in case once";
    EXPECT_EQ(v.Bezüge, (QStringList{QStringLiteral("Umsatz"), QStringLiteral("Kosten"), QStringLiteral("Umsatz-Kosten")}));
    EXPECT_EQ(BWAProzentzeile(a), 4);
    // The next number is the last line's plus one, 41 + 1, and an outline without lines starts at
    // 1.
    EXPECT_EQ(BWANeueZeilennummer(a), 42);
    EXPECT_EQ(BWANeueZeilennummer(ArrayObjekt(0, -1, 0, 11)), 1);

    // Moving exchanges the numbers of two neighbours only; the ends do not move.
    EXPECT_EQ(BWAZeileVerschieben(a, 0, true), -1);
    EXPECT_EQ(BWAZeileVerschieben(a, 5, false), -1);
    EXPECT_EQ(BWAZeileVerschieben(a, 3, true), 2);
    // The Zeile column reads the same after the move because the numbers stay in place and the
    // lines change around them: Rohertrag (LfdNr 8) takes 30 and Kosten (LfdNr 7) takes 35.
    EXPECT_EQ(Spalte(a, BWASpalte::Zeile), QStringLiteral("10|20|30|35|40|41"));
    EXPECT_EQ(Spalte(a, BWASpalte::LfdNr), QStringLiteral("5|6|8|7|9|"));

    // The P line stays; a deleted line notes its LfdNr, 0 when never stored; numbers keep their gaps.
    std::vector<int32_t> gelöscht;
    // A refused deletion must leave the list alone too, which the list of just {0, 6} further down
    // confirms. The last row goes first, so row 1 still means Erlöse in the call after it.
    EXPECT_FALSE(BWAZeileLöschen(a, 4, gelöscht));
    EXPECT_TRUE(BWAZeileLöschen(a, 5, gelöscht));
    EXPECT_TRUE(BWAZeileLöschen(a, 1, gelöscht));
    EXPECT_EQ(gelöscht, (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(Spalte(a, BWASpalte::Zeile), QStringLiteral("10|30|35|40"));

    // A new line of each kind: the fields its page writes, appended with the next number.
    BWAZeileneingabe k;
    k.Seite = 1;
    k.Text = QStringLiteral("Miete");
    // The accounts are deliberately not in ascending order: the line must keep the order in which
    // they were assigned.
    k.Konten = {{QStringLiteral("4210"), QString()}, {QStringLiteral("4200"), QString()}};
    k.Variable = QStringLiteral("Raum");
    k.Rechenart = QString();
    k.Kostenstellen = QStringLiteral("10;20");
    k.Vererben = true;
    // Row -1 together with true asks for a new line. The footer numbered 41 was deleted above, so
    // the last number is the P line's 40 and 41 is given out again.
    const int r = BWAZeileÜbernehmen(a, -1, true, QStringLiteral("Meine"), k);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(a.Value(r, BWASpalte::Zeile).toLong(), 41);
    EXPECT_EQ(a.Value(r, BWASpalte::KontoSelektion).toString(), QStringLiteral("4210,4200"));
    EXPECT_EQ(a.Value(r, BWASpalte::Rechenart).toString(), QStringLiteral("H")) << "anything but S is written as H";
    EXPECT_TRUE(a.Value(r, BWASpalte::KostenstellenVererben).toBool());
    // On the percent page the typed text has no effect, since the line keeps its fixed text. Empty
    // column fields are stored as four empty pairs and not as an empty string.
    BWAZeileneingabe p;
    p.Seite = 3;
    p.Text = QStringLiteral("ignoriert");
    BWAZeileÜbernehmen(a, 3, false, QStringLiteral("Meine"), p);
    EXPECT_EQ(a.Value(3, BWASpalte::Variablen).toString(), QStringLiteral(",;,;,;,"));
    EXPECT_EQ(a.Value(3, BWASpalte::Zeilentext).toString(), QStringLiteral("Definition Prozentspalten"));
    EXPECT_EQ(a.Value(3, BWASpalte::LfdNr).toLong(), 9) << "a changed line keeps its identity";
}

// A line's account list is split against the chart into assigned and free accounts, and then
// joined again. An account the chart does not have must survive this round trip, or merely opening
// and saving a line would drop it.
TEST(BWAGliederungsregeln, AccountsTheChartLacksAreKeptInTheLine)
{
    const std::vector<BWAKonto> plan{{QStringLiteral("4100"), QStringLiteral("Löhne")},
                                     {QStringLiteral("4200"), QStringLiteral("Raum")},
                                     {QStringLiteral("8400"), QStringLiteral("Erlöse")}};
    // The blank before 9999 is trimmed, while order and repeats are kept. Of the three chart
    // accounts 8400 and 4100 are in use, which leaves 4200 free.
    const BWAKontenverteilung v = BWAKontenVerteilen(QStringLiteral("8400, 9999,4100,8400"), plan);
    ASSERT_EQ(v.Zugewiesen.size(), 4u);
    EXPECT_EQ(v.Zugewiesen[1].Bezeichnung, NichtImKontenplan);
    EXPECT_EQ(v.Zugewiesen[3].KontoNr, QStringLiteral("8400")) << "listed twice, shown twice";
    ASSERT_EQ(v.Frei.size(), 1u);
    EXPECT_EQ(v.Frei[0].KontoNr, QStringLiteral("4200"));
    EXPECT_EQ(BWAKontoSelektion(v.Zugewiesen), QStringLiteral("8400,9999,4100,8400")) << "written back with the missing account";
}

// The outline lies in one database (g) and the plan figures in the client's (db()). The save is
// first made to fail in the second, then repeated with the same array and deletion list, so the
// failed attempt must leave both fit for another try.
TEST_F(BWAGliederungseditor, SavingIsOneTransactionOverTheOutlineAndThePlanFigures)
{
    ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
    dao::DatabasePtr g;
    ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
    // LfdNr is not given here. The database assigns it, so the test has to read the lines back
    // before it can refer to them.
    const auto zeileSchreiben = [&](int zeile, const char* text, const char* art) {
        g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, Zeilenart, Gliederungsname) VALUES (?, ?, ?, 'Meine')"),
                   dao::dbFailOnError, {Variant(int32_t(zeile)), Variant(QString::fromUtf8(text)), Variant(QString::fromUtf8(art))});
    };
    zeileSchreiben(1, "Umsatz", "K");
    zeileSchreiben(2, "Kosten", "K");
    zeileSchreiben(3, "Definition Prozentspalten", "P");
    // Returns the stored lines both as the array the editor functions work on and as joined texts
    // for comparison. Each call reads afresh, so it shows what the database holds and not what the
    // edited array holds.
    const auto lesen = [&] {
        dao::RecordsetPtr rs = g->OpenRecordset(QStringLiteral("SELECT LfdNr, Zeile, Zeilentext FROM BWAGliederungstexte WHERE "
                                                               "Gliederungsname = 'Meine' ORDER BY Zeile"));
        ArrayObjekt a(0, -1, 0, 11);
        QStringList texte;
        for (; !rs->Eof(); rs->MoveNext()) {
            a.InsertRows(a.UpperBound(1) + 1);
            a.SetValue(a.UpperBound(1), BWASpalte::LfdNr, rs->Value(0));
            a.SetValue(a.UpperBound(1), BWASpalte::Zeile, rs->Value(1));
            a.SetValue(a.UpperBound(1), BWASpalte::Zeilentext, rs->Value(2));
            a.SetValue(a.UpperBound(1), BWASpalte::Gliederungsname, Variant(QStringLiteral("Meine")));
            texte << rs->Value(2).toString();
        }
        rs->Close();
        return std::pair{a, texte.join(u'|')};
    };
    auto [a, texte] = lesen();
    ASSERT_EQ(texte, QStringLiteral("Umsatz|Kosten|Definition Prozentspalten"));
    // The number is noted now because the row leaves the array when it is deleted, and the last
    // checks still ask for its plan figures.
    const int32_t kosten = a.Value(1, BWASpalte::LfdNr).toLong();
    // Umsatz gets a plan figure as well, so that the end of the test can tell the deletion of one
    // line's figures from the clearing of the whole table.
    for (int32_t nr : {kosten, int32_t(a.Value(0, BWASpalte::LfdNr).toLong())})
        db().Execute(QStringLiteral("INSERT INTO PlanzahlenBWAGliederung (BWAGliederungstexteLfdNr, Jahr, PlanzahlMonat01) VALUES (?, 2025, 10)"),
                     dao::dbFailOnError, {Variant(nr)});

    // Line "Kosten" deleted, a new heading added; the deletion of the plan figures refused: the
    // outline and the plan figures stay as they were.
    std::vector<int32_t> gelöscht;
    ASSERT_TRUE(BWAZeileLöschen(a, 1, gelöscht));
    BWAZeileneingabe ü;
    ü.Text = QStringLiteral("Neue Überschrift");
    BWAZeileÜbernehmen(a, -1, true, QStringLiteral("Meine"), ü);
    QString meldung;
    {
        // The block refuses deletions in the plan table only while this object lives. The closing
        // brace lifts it, which lets the second save go through.
        testutil::Schreibsperre sperre(db(), QStringLiteral("PlanzahlenBWAGliederung"), testutil::Löschen);
        EXPECT_FALSE(BWAGliederungSpeichern(*g, a, gelöscht, meldung));
    }
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Fehler beim Speichern der BWA-Gliederung!")));
    // The outline's own changes could have been written, so finding the old lines here shows they
    // were taken back when the other database refused.
    EXPECT_EQ(lesen().second, QStringLiteral("Umsatz|Kosten|Definition Prozentspalten"));
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT Count(*) FROM PlanzahlenBWAGliederung"))->Value(0).toLong(), 2);
    // A number left behind by the undone insert would make the next save take this line for a
    // stored one, and it would never be inserted.
    EXPECT_TRUE(a.Value(2, BWASpalte::LfdNr).isNullOrEmpty()) << "the new line got no number";

    // Saved: the line and its plan figures go, the new line is stored after the P line.
    ASSERT_TRUE(BWAGliederungSpeichern(*g, a, gelöscht, meldung)) << meldung.toStdString();
    // The new heading received 3 + 1 = 4 when it was added, so in the order of Zeile it follows
    // the P line.
    EXPECT_EQ(lesen().second, QStringLiteral("Umsatz|Definition Prozentspalten|Neue Überschrift"));
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT Count(*) FROM PlanzahlenBWAGliederung WHERE BWAGliederungstexteLfdNr = ?"),
                                 dao::RecordsetTyp::Snapshot, 0, {Variant(kosten)})->Value(0).toLong(), 0);
    // Of the two plan figures only the one belonging to Umsatz is left.
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT Count(*) FROM PlanzahlenBWAGliederung"))->Value(0).toLong(), 1);
    // The number assigned on insertion is written back into the array, so a later save can change
    // this line and not insert it a second time.
    EXPECT_GT(a.Value(2, BWASpalte::LfdNr).toLong(), 0) << "the new line knows its number";
    g->Close();
}
