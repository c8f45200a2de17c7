// Whole BWA outlines: free names without regard to case, the next "NeuStandard" name, and copying,
// renaming, reading and deleting outlines whose names hold an apostrophe, with the plan figures of
// the deleted lines and nothing lost when a step fails.
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "platform/ui/Testskript.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/planning/BWAGliederungsverwaltung.h"

namespace {

// Decodes the names as UTF-8, so that umlauts such as in "Größe" survive, and keeps their order,
// which counts when the list is compared with BWAGliederungsnamen.
QStringList Namen(std::initializer_list<const char*> l)
{
    QStringList n;
    for (const char* s : l)
        n << QString::fromUtf8(s);
    return n;
}

// Fixture with two outlines, "Meine" of three lines and "Andere" of one. The outline lines are
// reached through g and the plan figures through db(); the two tables are tied together by LfdNr
// alone, so the tests check both sides after a change.
class BWAGliederungsverwaltung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal failure inside a helper leaves just that helper; the wrapper stops SetUp as
        // well, so the outline database is not opened without a client.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
        // Accounts, calculation and both marks are the same in the four lines. LfdNr is not given
        // here, so the tests read it back with Nummern instead of assuming values.
        for (const auto& [name, zeile, text, art] :
             {std::tuple{"Meine", 1, "Umsatz", "K"}, std::tuple{"Meine", 2, "Kosten", "K"}, std::tuple{"Meine", 3, "Definition Prozentspalten", "P"},
              std::tuple{"Andere", 1, "Erlöse", "K"}})
            g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, Zeilenart, KontoSelektion, Rechenart, Gliederungsname, "
                                      "Nullunterdrückung, KostenstellenVererben) VALUES (?, ?, ?, '8400,4100', 'S', ?, True, True)"),
                       dao::dbFailOnError,
                       {Variant(int32_t(zeile)), Variant(QString::fromUtf8(text)), Variant(QString::fromUtf8(art)),
                        Variant(QString::fromUtf8(name))});
        // One plan figure per stored line.
        for (int32_t nr : Nummern(QStringLiteral("Meine")) + Nummern(QStringLiteral("Andere")))
            db().Execute(QStringLiteral("INSERT INTO PlanzahlenBWAGliederung (BWAGliederungstexteLfdNr, Jahr, PlanzahlMonat01) VALUES (?, 2025, 10)"),
                         dao::dbFailOnError, {Variant(nr)});
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and g may then still be null. The outline
        // database is closed before the base class takes its environment down.
        if (g)
            g->Close();
        MandantUmgebung::TearDown();
    }

    QList<int32_t> Nummern(const QString& name)
    {
        QList<int32_t> n;
        dao::RecordsetPtr rs = g->OpenRecordset(QStringLiteral("SELECT LfdNr FROM BWAGliederungstexte WHERE Gliederungsname = ? ORDER BY Zeile"),
                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(name)});
        for (; !rs->Eof(); rs->MoveNext())
            n << rs->Value(0).toLong();
        rs->Close();
        return n;
    }

    // Text, kind, accounts, calculation and the two marks of every line, in line order.
    QString Zeilen(const QString& name)
    {
        ArrayObjekt a;
        QString meldung;
        // EXPECT instead of ASSERT, because the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(BWAGliederungLaden(*g, name, a, meldung)) << meldung.toStdString();
        QStringList l;
        // A mark that is off leaves its part empty but keeps the slash: a line with neither mark
        // would read "Umsatz/K/8400,4100/S//", so a lost mark shows up in the comparison.
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            l << QStringList{a.Value(r, BWASpalte::Zeilentext).toString(), a.Value(r, BWASpalte::Zeilenart).toString(),
                             a.Value(r, BWASpalte::KontoSelektion).toString(), a.Value(r, BWASpalte::Rechenart).toString(),
                             a.Value(r, BWASpalte::NullUnterdrückung).toBool() ? QStringLiteral("N") : QString(),
                             a.Value(r, BWASpalte::KostenstellenVererben).toBool() ? QStringLiteral("V") : QString()}
                     .join(u'/');
        return l.join(u'|');
    }

    // Counts the rows of every outline together: 3 for "Meine" and 1 for "Andere" make 4 after
    // SetUp.
    int Planzahlen()
    {
        return db().OpenRecordset(QStringLiteral("SELECT Count(*) FROM PlanzahlenBWAGliederung"))->Value(0).toLong();
    }

    dao::DatabasePtr g;
};

} // namespace

TEST(BWAGliederungsnamen, FreeNamesAndTheNextNeuStandardName)
{
    // The lowest free number wins: with 1 and 2 taken in other spellings the result is 3, and with
    // just 2 taken it is 1. "NeuStandard 1" and "NeuStandard01" are different names and do not
    // occupy number 1.
    const struct {
        QStringList vorhanden;
        const char* erwartet;
    } fälle[] = {
        {{}, "NeuStandard1"},
        {Namen({"neustandard1", "NEUSTANDARD2", "Meine"}), "NeuStandard3"},
        {Namen({"NeuStandard2"}), "NeuStandard1"},
        {Namen({"NeuStandard 1", "NeuStandard01"}), "NeuStandard1"},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(NeuStandardNameErmitteln(f.vorhanden), QString::fromUtf8(f.erwartet)) << f.vorhanden.join(u',').toStdString();
    // The search ends at 9999. With all those numbers taken the result is empty, which callers
    // have to tell apart from a usable name.
    QStringList alle;
    for (int n = 1; n <= 9999; ++n)
        alle << QStringLiteral("NeuStandard%1").arg(n);
    EXPECT_EQ(NeuStandardNameErmitteln(alle), QString()) << "no name is left: none is taken twice";

    const QStringList namen = Namen({"Meine", "Größe"});
    {
        // No answer is scripted here, since a free name must be accepted without a message. "Meine
        // 2" shows that a name merely starting like an existing one is free.
        Testskript s;
        EXPECT_TRUE(GliederungsnameFrei(namen, QStringLiteral("Andere")));
        EXPECT_TRUE(GliederungsnameFrei(namen, QStringLiteral("Meine 2")));
        EXPECT_TRUE(s.gezeigt().empty());
    }
    // The umlaut spellings matter: a comparison that folds ASCII letters alone would find "meine"
    // but let "GRÖßE" pass beside "Größe".
    for (const char* name : {"meine", "MEINE", "größe", "GRÖßE"}) {
        Testskript s({vbOK});
        EXPECT_FALSE(GliederungsnameFrei(namen, QString::fromUtf8(name))) << name;
        // Fatal, because the next checks index the first message.
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text,
                  QStringLiteral("Der eingegebene Name ist bereits vorhanden!\rBitte einen anderen Namen eingeben und die\rFunktion wiederholen."));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("BWA-Gliederung umbenennen/-kopieren"));
    }
    // The limit itself is still allowed: GliederungsnameLänge characters pass and one more is
    // refused.
    Testskript s({vbOK});
    EXPECT_FALSE(GliederungsnameFrei(namen, QString(GliederungsnameLänge + 1, u'x'))) << "longer than its field";
    EXPECT_TRUE(GliederungsnameFrei(namen, QString(GliederungsnameLänge, u'x')));
}

TEST_F(BWAGliederungsverwaltung, CopyRenameAndDeleteAnOutlineWithAnApostrophe)
{
    const QString meine = Zeilen(QStringLiteral("Meine"));
    ASSERT_EQ(meine, QStringLiteral("Umsatz/K/8400,4100/S/N/V|Kosten/K/8400,4100/S/N/V|Definition Prozentspalten/P/8400,4100/S/N/V"));
    // "Meine" was inserted first, so this also checks that the names come back sorted.
    EXPECT_EQ(BWAGliederungsnamen(*g), Namen({"Andere", "Meine"}));

    QString meldung;
    // An apostrophe would end a string literal early if the name were pasted into the SQL text.
    const QString kopie = QStringLiteral("Müller's BWA");
    ASSERT_TRUE(BWAGliederungKopieren(*g, QStringLiteral("Meine"), kopie, meldung)) << meldung.toStdString();
    EXPECT_EQ(Zeilen(kopie), meine) << "every field copied";
    // Plan figures hang on LfdNr. If the copy shared numbers with its source, both outlines would
    // show and delete the same figures.
    const QList<int32_t> kopiert = Nummern(kopie), original = Nummern(QStringLiteral("Meine"));
    ASSERT_EQ(kopiert.size(), 3);
    for (int32_t nr : kopiert)
        EXPECT_FALSE(original.contains(nr)) << "the copy's lines have numbers of their own";
    EXPECT_EQ(Planzahlen(), 4) << "plan figures are not copied";

    // Adds double quotes, a semicolon and an SQL comment mark to the apostrophes; the name must
    // still be stored character for character.
    const QString neu = QStringLiteral("O'Neil's \"BWA\"; --");
    ASSERT_TRUE(BWAGliederungUmbenennen(*g, kopie, neu, meldung)) << meldung.toStdString();
    // Renaming keeps the line numbers, so plan figures entered for these lines would stay attached
    // to them.
    EXPECT_EQ(Nummern(neu), kopiert);
    EXPECT_TRUE(Nummern(kopie).isEmpty());
    EXPECT_EQ(BWAGliederungsnamen(*g), (QStringList{QStringLiteral("Andere"), QStringLiteral("Meine"), neu}));

    // Deleting "Meine" takes its lines and their plan figures, also of a line deleted in the
    // editor but not saved yet; the other outlines and their plan figures stay.
    const int32_t andere = Nummern(QStringLiteral("Andere")).at(0);
    ASSERT_TRUE(BWAGliederungLöschen(*g, QStringLiteral("Meine"), {0, original.at(1)}, meldung)) << meldung.toStdString();
    EXPECT_TRUE(Nummern(QStringLiteral("Meine")).isEmpty());
    EXPECT_EQ(Nummern(neu).size(), 3);
    // Reads the first row; the count after it proves that there is no other.
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT BWAGliederungstexteLfdNr FROM PlanzahlenBWAGliederung"))->Value(0).toLong(), andere);
    EXPECT_EQ(Planzahlen(), 1);

    // A name without lines reads as the default outline under that name, with all twelve fields
    // and no account selections.
    ArrayObjekt standard, a;
    StandardBWAAnlegen(standard, QStringLiteral("Meine"));
    ASSERT_TRUE(BWAGliederungLaden(*g, QStringLiteral("Meine"), a, meldung));
    // Fatal, because the loop uses the row numbers of one array to read the other.
    ASSERT_EQ(a.Count(1), standard.Count(1));
    EXPECT_EQ(a.Count(2), 12);
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        EXPECT_EQ(a.Value(r, BWASpalte::Zeilentext).toString(), standard.Value(r, BWASpalte::Zeilentext).toString());
        EXPECT_EQ(a.Value(r, BWASpalte::Gliederungsname).toString(), QStringLiteral("Meine"));
        EXPECT_TRUE(a.Value(r, BWASpalte::KontoSelektion).toString().isEmpty());
    }
}

TEST_F(BWAGliederungsverwaltung, AFailingStepChangesNothing)
{
    // The content before the first failure, against which the outline is compared afterwards. Each
    // block below ends its write lock before the results are checked.
    const QString meine = Zeilen(QStringLiteral("Meine"));
    QString meldung;
    {
        testutil::Schreibsperre sperre(*g, QStringLiteral("BWAGliederungstexte"), testutil::Löschen);
        // Without an active lock the deletion would really go through, and the checks after it
        // would fail for a misleading reason.
        ASSERT_TRUE(sperre.aktiv());
        EXPECT_FALSE(BWAGliederungLöschen(*g, QStringLiteral("Meine"), {}, meldung));
    }
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Fehler beim Löschen der BWA-Gliederung.\rNr: "))) << meldung.toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("Meine")), meine);
    EXPECT_EQ(Planzahlen(), 4) << "a failed deletion loses no plan figures";

    {
        testutil::Schreibsperre sperre(*g, QStringLiteral("BWAGliederungstexte"), testutil::Einfügen, QStringLiteral("NEW.Zeile = 3"));
        EXPECT_FALSE(BWAGliederungKopieren(*g, QStringLiteral("Meine"), QStringLiteral("Kopie"), meldung));
    }
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Fehler beim Kopieren der BWA-Gliederung.\rNr: "))) << meldung.toStdString();
    EXPECT_TRUE(Nummern(QStringLiteral("Kopie")).isEmpty()) << "no half copy";

    {
        testutil::Schreibsperre sperre(*g, QStringLiteral("BWAGliederungstexte"), testutil::Ändern, QStringLiteral("OLD.Zeile = 2"));
        EXPECT_FALSE(BWAGliederungUmbenennen(*g, QStringLiteral("Meine"), QStringLiteral("Neu"), meldung));
    }
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Fehler beim Umbenennen der BWA-Gliederung.\rNr: "))) << meldung.toStdString();
    EXPECT_EQ(Nummern(QStringLiteral("Meine")).size(), 3) << "no line renamed";

    // Plan figures that cannot be deleted stay behind; the outline goes all the same.
    {
        // This lock is on db(), not on g: the outline's lines can be deleted while their figures
        // cannot. The call still reports success, and the count stays at 4 although three figures
        // no longer have a line.
        testutil::Schreibsperre sperre(db(), QStringLiteral("PlanzahlenBWAGliederung"), testutil::Löschen);
        EXPECT_TRUE(BWAGliederungLöschen(*g, QStringLiteral("Meine"), {}, meldung));
    }
    EXPECT_TRUE(Nummern(QStringLiteral("Meine")).isEmpty());
    EXPECT_EQ(Planzahlen(), 4);
}
