// The record list: its query from search, filter and sort, the values bound beside it, the
// user's SQL search through the checked statement, and the fallback with its message.
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "masterdata/Stammliste.h"

namespace {

// Runs the list query against a client whose Konten table holds six known accounts and compares
// the SQL text, the bound values and the rows that come back. A test starts from
// StammlistenzustandAnfang, sets search, filter and sort, reads the text from StammListeAbfrage
// and opens the rows with StammListeÖffnen, which updates the state and tells through a flag
// whether it had to fall back to the plain query. A Testskript has to exist before the opening
// call wherever a message is expected, since it supplies the button pressed and records the box.
class Stammliste : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // Whatever accounts the opened client has must go, because the tests compare complete
        // lists of numbers.
        db().Execute(QStringLiteral("DELETE FROM Konten"));
        // Three accounts are of kind A and two of those begin with "Bü", so search, filter and
        // both together each give a different set; one name has an apostrophe for the quoting
        // case.
        const std::vector<std::vector<Variant>> konten{
            {QStringLiteral("1000"), QStringLiteral("Kasse"), QStringLiteral("B")},
            {QStringLiteral("1200"), QStringLiteral("Bank"), QStringLiteral("B")},
            {QStringLiteral("4400"), QStringLiteral("Erlöse 19 %"), QStringLiteral("E")},
            {QStringLiteral("4900"), QStringLiteral("Büromaterial"), QStringLiteral("A")},
            {QStringLiteral("4930"), QStringLiteral("Bürobedarf O'Neill"), QStringLiteral("A")},
            {QStringLiteral("6300"), QStringLiteral("Miete"), QStringLiteral("A")},
        };
        for (const auto& k : konten)
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES (?, ?, ?)"),
                         dao::dbFailOnError, k);
    }

    QStringList nummern(const dao::RecordsetPtr& rs)
    {
        QStringList l;
        // A null recordset gives the same empty list as a query without rows, so a test that has
        // to tell them apart must look at the pointer itself.
        if (!rs)
            return l;
        // DAO reports an error when the cursor of an empty recordset is moved, so the move depends
        // on the count.
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
        while (!rs->Eof())
        {
            l << rs->Value(QStringLiteral("KontoNr")).toString();
            rs->MoveNext();
        }
        return l;
    }

    // Initialised when the fixture object is built, before SetUp has opened a client.
    const Stammart& konten = *StammartSuchen(StammArtCode::Konten);
};

}  // namespace

// A single condition goes into WHERE as it stands; two are each bracketed and joined with AND, the
// search first, and the bound values follow in the same order.
TEST_F(Stammliste, AbfrageAusSucheFilterUndSortierung)
{
    struct Fall {
        const char* name;
        Listenbedingung suche;
        Listenbedingung filter;
        QString sortFeld, richtung;
        QString sql;
        QStringList zeilen;
    };
    const Listenbedingung aufwand{QStringLiteral("Kontoart = ?"), {QStringLiteral("A")}};
    // This text brings its own brackets; joined with the search it still shows one pair, while the
    // search gets its pair added.
    const Listenbedingung büro{QStringLiteral("(Bezeichnung LIKE ?)"), {QString::fromUtf16(u"Bü*")}};
    const Fall fälle[] = {
        {"keine", {}, {}, QStringLiteral("KontoNr"), QStringLiteral("ASC"),
         QStringLiteral("SELECT * FROM Konten ORDER BY KontoNr ASC"),
         {"1000", "1200", "4400", "4900", "4930", "6300"}},
        {"nur Suche", aufwand, {}, QStringLiteral("Bezeichnung"), QStringLiteral("DESC"),
         QStringLiteral("SELECT * FROM Konten WHERE Kontoart = ? ORDER BY Bezeichnung DESC"), {"6300", "4900", "4930"}},
        {"nur Filter", {}, büro, QStringLiteral("KontoNr"), QStringLiteral("ASC"),
         QStringLiteral("SELECT * FROM Konten WHERE (Bezeichnung LIKE ?) ORDER BY KontoNr ASC"), {"4900", "4930"}},
        {"beide", aufwand, büro, QStringLiteral("KontoNr"), QStringLiteral("DESC"),
         QStringLiteral("SELECT * FROM Konten WHERE (Kontoart = ?) AND (Bezeichnung LIKE ?) ORDER BY KontoNr DESC"),
         {"4930", "4900"}},
        // An OR in the search does not pull the filter apart.
        {"Oder in der Suche", {QStringLiteral("Kontoart = ? OR Kontoart = ?"), {QStringLiteral("E"), QStringLiteral("A")}},
         büro, QStringLiteral("KontoNr"), QStringLiteral("ASC"),
         QStringLiteral("SELECT * FROM Konten WHERE (Kontoart = ? OR Kontoart = ?) AND (Bezeichnung LIKE ?) ORDER BY KontoNr ASC"),
         {"4900", "4930"}},
        // A typed apostrophe is a value, never SQL.
        {"Apostroph", {QStringLiteral("Bezeichnung LIKE ?"), {QString::fromUtf16(u"*O'Neill")}}, {}, QStringLiteral("KontoNr"),
         QStringLiteral("ASC"), QStringLiteral("SELECT * FROM Konten WHERE Bezeichnung LIKE ? ORDER BY KontoNr ASC"), {"4930"}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Stammlistenzustand z = StammlistenzustandAnfang(konten);
        z.Suche = f.suche;
        z.ListenFilter = f.filter;
        z.SortFeld = f.sortFeld;
        z.SortRichtung = f.richtung;
        EXPECT_EQ(StammListeAbfrage(konten, z), f.sql);
        Testskript still;
        // Starts at the value that would fail, so the call has to clear the flag.
        bool ersatz = true;
        const dao::RecordsetPtr rs = StammListeÖffnen(db(), konten, z, &ersatz);
        EXPECT_FALSE(ersatz);
        EXPECT_EQ(nummern(rs), f.zeilen);
        // One value per question mark: the OR case has two from the search and one from the
        // filter, three in all.
        const size_t werte = f.suche.Werte.size() + f.filter.Werte.size();
        EXPECT_EQ(z.AktuelleBedingung.Werte.size(), werte);
        // Opening also leaves the joined condition in the state, with the text StammListeBedingung
        // builds from the same state.
        EXPECT_EQ(z.AktuelleBedingung.Text, StammListeBedingung(z).Text);
    }
}

// Conditions with literals instead of question marks pass into the text unchanged; only the text
// is checked here, nothing is opened.
TEST_F(Stammliste, DieBeispielabfrageOhneWerte)
{
    Stammlistenzustand z = StammlistenzustandAnfang(konten);
    z.Suche.Text = QStringLiteral("Kontoart = 'A'");
    z.SortFeld = QStringLiteral("Bezeichnung");
    z.SortRichtung = QStringLiteral("DESC");
    EXPECT_EQ(StammListeAbfrage(konten, z), QStringLiteral("SELECT * FROM Konten WHERE Kontoart = 'A' ORDER BY Bezeichnung DESC"));
    // Only the search is reset; the sort set above stays and has to show up in the second text.
    z.Suche = {};
    z.ListenFilter.Text = QStringLiteral("Bezeichnung LIKE 'B*'");
    EXPECT_EQ(StammListeAbfrage(konten, z),
              QStringLiteral("SELECT * FROM Konten WHERE Bezeichnung LIKE 'B*' ORDER BY Bezeichnung DESC"));
}

TEST_F(Stammliste, DieListeIstNurZumLesen)
{
    Stammlistenzustand z = StammlistenzustandAnfang(konten);
    const dao::RecordsetPtr rs = StammListeÖffnen(db(), konten, z);
    ASSERT_TRUE(rs);
    EXPECT_THROW(rs->Edit(), dao::Fehler);
}

TEST_F(Stammliste, ErsatzabfrageNachAbgelehnterBedingung)
{
    Stammlistenzustand z = StammlistenzustandAnfang(konten);
    z.Suche = {QStringLiteral("Kontoart = ?"), {QStringLiteral("A")}};
    // The doubled LIKE is a syntax error, so the statement is refused although search and sort are
    // valid.
    z.ListenFilter = {QStringLiteral("(Bezeichnung LIKE LIKE ?)"), {QStringLiteral("x*")}};
    z.SortFeld = QStringLiteral("Bezeichnung");
    z.SortRichtung = QStringLiteral("DESC");
    // Copied before opening, because the call receives the state itself and could change it.
    const Stammlistenzustand vorher = z;
    Testskript s({vbOK});
    bool ersatz = false;
    const dao::RecordsetPtr rs = StammListeÖffnen(db(), konten, z, &ersatz);
    EXPECT_TRUE(ersatz);
    // All six rows in ascending KontoNr: the fallback drops the valid search and the chosen sort
    // too. Sorted by Bezeichnung descending, 1000 (Kasse) could not come first, as 6300 (Miete)
    // stands after it in the alphabet.
    EXPECT_EQ(nummern(rs), (QStringList{"1000", "1200", "4400", "4900", "4930", "6300"}));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    const GezeigteMeldung& m = s.gezeigt()[0];
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Fehler bei der Datenermittlung!\r\rFehler: "))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("\rBeschreibung: ")));
    EXPECT_EQ(m.knöpfe(), vbOKOnly);
    // The state keeps what the user chose.
    EXPECT_EQ(z.SortFeld, vorher.SortFeld);
    EXPECT_EQ(z.SortRichtung, vorher.SortRichtung);
    EXPECT_EQ(z.Suche.Text, vorher.Suche.Text);
    EXPECT_EQ(z.ListenFilter.Text, vorher.ListenFilter.Text);
    // The refused condition stays recorded although the rows shown were read without it.
    EXPECT_EQ(z.AktuelleBedingung.Text, QStringLiteral("(Kontoart = ?) AND (Bezeichnung LIKE LIKE ?)"));
    EXPECT_EQ(StammListeErsatzabfrage(konten), QStringLiteral("SELECT * FROM Konten ORDER BY KontoNr ASC"));
}

TEST_F(Stammliste, BenutzersqlNurUeberDieEigeneTabelle)
{
    struct Fall {
        const char* name;
        QString sql;
        bool ersatz;
        QStringList zeilen;
    };
    const Fall fälle[] = {
        {"erlaubt", QStringLiteral("Kontoart = 'A' AND KontoNr <> '6300'"), false, {"4900", "4930"}},
        {"fremde Tabelle", QStringLiteral("KontoNr IN (SELECT Einstellung FROM Einstellungen)"), true,
         {"1000", "1200", "4400", "4900", "4930", "6300"}},
        {"zweite Anweisung", QStringLiteral("1=1; DELETE FROM Konten"), true, {"1000", "1200", "4400", "4900", "4930", "6300"}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Stammlistenzustand z = StammlistenzustandAnfang(konten);
        // The trailing true sets this search apart from those of the other tests: its text is the
        // user's own SQL, without bound values.
        z.Suche = {f.sql, {}, true};
        // A refused text brings one box to acknowledge, the permitted one none.
        Testskript s(f.ersatz ? std::vector<int>{vbOK} : std::vector<int>{});
        // Preset to the opposite of the expected result, so a flag left untouched fails in either
        // direction.
        bool ersatz = !f.ersatz;
        const dao::RecordsetPtr rs = StammListeÖffnen(db(), konten, z, &ersatz);
        EXPECT_EQ(ersatz, f.ersatz);
        EXPECT_EQ(nummern(rs), f.zeilen);
    }
    // Nothing was deleted.
    Stammlistenzustand z = StammlistenzustandAnfang(konten);
    // Read through a fresh state without a condition, so the count covers the whole table after
    // the DELETE attempt.
    EXPECT_EQ(nummern(StammListeÖffnen(db(), konten, z)).size(), 6);
}

TEST_F(Stammliste, OhneErsatzBleibtNichts)
{
    // A kind whose table is missing: the fallback fails as well, without a second message.
    db().Execute(QStringLiteral("DROP TABLE GWG"));
    const Stammart& gwg = *StammartSuchen(StammArtCode::GWG);
    Stammlistenzustand z = StammlistenzustandAnfang(gwg);
    Testskript s({vbOK});
    bool ersatz = false;
    // The flag says that the fallback was tried, not that it worked; with a null result it is
    // still true, so a caller has to check both.
    EXPECT_EQ(StammListeÖffnen(db(), gwg, z, &ersatz), nullptr);
    EXPECT_TRUE(ersatz);
    EXPECT_EQ(s.gezeigt().size(), 1u);
}
