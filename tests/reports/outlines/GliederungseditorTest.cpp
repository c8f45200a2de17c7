// The rules of the GuV/Bilanz outline editor without its window: the outline list, the name
// panel's proposal and duplicate rules, new outline, copy, rename and delete with their rights and
// transactions, the variable list, the tool states and the line in work.
#include "GliederungTestHilfe.h"
#include "Testtrigger.h"
#include "core/Benutzerrechte.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungseditor.h"

namespace {

// Tests the editing rules on the open outline database `g`, which SetUp opens, the tests pass to
// the functions and TearDown closes. Results are read back through GliederungszeilenLesen, mostly
// by way of Texte and Anzahl, and RechteOhne sets the user's rights for the refusals. An outline
// is identified by name and kind together, so a GuV and a Bilanz outline may both be called "A".
// Single lines are changed through Gliederungszeilenarbeit, where work is begun, the values are
// filled in and then saved.
class Gliederungseditor : public GliederungUmgebung {
protected:
    void SetUp() override
    {
        GliederungUmgebung::SetUp();
        // After a fatal failure in the base SetUp there is no client to work with, so the database
        // is not opened.
        if (HasFatalFailure())
            return;
        Testskript s;
        ASSERT_TRUE(GliederungsDatenbankOeffnen(g));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and then `g` may be empty. The database is
        // closed before the base class clears away its surroundings.
        if (g)
            g->Close();
        GliederungUmgebung::TearDown();
    }
    QStringList Texte(const Gliederungseintrag& e)
    {
        QStringList t;
        for (const Gliederungszeilenwerte& z : GliederungszeilenLesen(*g, e))
            t << z.Text;
        return t;
    }
    int Anzahl(const Gliederungseintrag& e) { return int(GliederungszeilenLesen(*g, e).size()); }
    // Rights on, all held but `fehlend`.
    void RechteOhne(int fehlend)
    {
        // Fills all rights anew at each call, so a right missing from an earlier call comes back.
        // A negative number takes none away.
        Mandantstatus& m = OffenerMandant();
        m.BenutzerverwaltungAktiv = true;
        m.Benutzerrechte.fill(true);
        if (fehlend >= 0)
            m.Benutzerrechte[size_t(fehlend)] = false;
    }
    dao::DatabasePtr g;
};

const Gliederungseintrag GuVA{QStringLiteral("A"), true}, BilanzA{QStringLiteral("A"), false};

TEST_F(Gliederungseditor, NamePanelProposesAFreeNameAndRefusesDuplicates)
{
    using L = std::vector<Gliederungseintrag>;
    const QString neu = QStringLiteral("Neue Gliederung");
    // With no outlines at all the bare name is free and gets no number.
    EXPECT_EQ(GliederungsnamenVorschlag({}), neu);
    // A GuV "Neue Gliederung" and a Bilanz outline of the same text in lower case with 1.
    EXPECT_EQ(GliederungsnamenVorschlag({{neu, true}, {QStringLiteral("neue gliederung1"), false}}), neu + QStringLiteral("2"));
    L alle{{neu, true}};
    // Together with the bare name, the numbers 1 to 60 are taken, more than the 50 that are tried.
    // The proposal is then itself a taken name, so the duplicate check on confirming is still
    // needed.
    for (int n = 1; n <= 60; ++n)
        alle.push_back({neu + QString::number(n), true});
    EXPECT_EQ(GliederungsnamenVorschlag(alle), neu + QStringLiteral("50")) << "after 50 taken proposals the 50th stands";

    const QString doppelt = QStringLiteral("Die angegebene Gliederung ist bereits vorhanden.\rBitte geben Sie einen noch nicht vorhandenen "
                                           "Namen für die Aktion an.");
    // One outline of each kind, so the cases can tell whether a clash within the other kind
    // counts.
    const L liste{{QStringLiteral("GuV HGB"), true}, {QStringLiteral("Bilanz HGB"), false}};
    // An empty message means that the name is accepted. Renaming to "GuV HGB" shows the
    // difference: as a Bilanz it passes, as a GuV it clashes, while a new outline or a copy is
    // refused in both kinds and regardless of letter case.
    const struct Fall {
        const char* name;
        bool guv;
        Gliederungsaktion aktion;
        QString meldung;
    } fälle[] = {
        {"", true, Gliederungsaktion::Neu, QStringLiteral("Bitte geben Sie einen Namen für die Gliederung an.")},
        {"guv hgb", false, Gliederungsaktion::Neu, doppelt},          // the other kind counts for a new outline
        {"BILANZ HGB", true, Gliederungsaktion::Kopieren, doppelt},   // and for a copy
        {"GuV HGB", false, Gliederungsaktion::Umbenennen, QString()},  // a rename: only the chosen kind counts
        {"GuV HGB", true, Gliederungsaktion::Umbenennen, doppelt},
        {"GuV EÜR", true, Gliederungsaktion::Neu, QString()},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(GliederungsnameFehler(liste, QString::fromUtf8(f.name), f.guv, f.aktion), f.meldung) << f.name << " " << int(f.aktion);
}

TEST(Gliederungsbedingung, SearchValuesAreWrittenInAsLiterals)
{
    // Values replace the marks from left to right, each in the notation of its type. A quote
    // inside a text is doubled, a currency holds ten-thousandths, so raw 12345 becomes 1.2345, and
    // a date is written month first, so 5 March 2024 becomes #03-05-2024#.
    const struct Fall {
        const char* bedingung;
        std::vector<Variant> werte;
        const char* ergebnis;
    } fälle[] = {
        {"Konten.[Bezeichnung] LIKE ?", {Variant(QStringLiteral("O'Brien*"))}, "Konten.[Bezeichnung] LIKE 'O''Brien*'"},
        {"KontoNr >= ? AND KontoNr <= ?", {Variant(QStringLiteral("4000")), Variant(QStringLiteral("4999"))},
         "KontoNr >= '4000' AND KontoNr <= '4999'"},
        {"Kennziffer = ? AND Saldo > ?", {Variant(int32_t(81)), Variant(Currency::fromRaw(12345))}, "Kennziffer = 81 AND Saldo > 1.2345"},
        {"Angelegt >= ? AND Ausblenden = ?", {Variant(Date::fromYmd(2024, 3, 5)), Variant(false)}, "Angelegt >= #03-05-2024# AND Ausblenden = False"},
        // A "?" inside a quoted text stays; a missing value leaves the mark.
        {"Bezeichnung = 'Was?' OR Notiz = ? OR x = ?", {Variant::null()}, "Bezeichnung = 'Was?' OR Notiz = Null OR x = ?"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(BedingungMitWerten(QString::fromUtf8(f.bedingung), f.werte), QString::fromUtf8(f.ergebnis)) << f.bedingung;
}

TEST_F(Gliederungseditor, NewCopyRenameAndDeleteOutlines)
{
    Testskript s;
    // Two outlines with the same name but of different kinds. The last flag decides whether an
    // outline starts with the 26 standard lines or with a single placeholder.
    ASSERT_TRUE(GliederungsaktionAusführen(*g, Gliederungsaktion::Neu, {}, QStringLiteral("A"), true, true));
    ASSERT_TRUE(GliederungsaktionAusführen(*g, Gliederungsaktion::Neu, {}, QStringLiteral("A"), false, false));
    EXPECT_EQ(Anzahl(GuVA), 26);
    EXPECT_EQ(Texte(BilanzA), QStringList{QStringLiteral("Bitte hier Ihren Text eingeben")});
    // A copy keeps its own kind whatever the panel shows, with every line and field.
    ASSERT_TRUE(GliederungsaktionAusführen(*g, Gliederungsaktion::Kopieren, GuVA, QStringLiteral("Kopie's"), false, false));
    // The apostrophe in the name is deliberate: pasted unescaped into an SQL text it would end the
    // literal early.
    EXPECT_EQ(Texte({QStringLiteral("Kopie's"), true}), Texte(GuVA));
    EXPECT_EQ(Anzahl({QStringLiteral("Kopie's"), false}), 0);
    // A rename moves one kind only; to the other kind the lines become that kind's outline.
    ASSERT_TRUE(GliederungsaktionAusführen(*g, Gliederungsaktion::Umbenennen, GuVA, QStringLiteral("B"), false, false));
    EXPECT_EQ(Anzahl({QStringLiteral("B"), false}), 26);
    EXPECT_EQ(Anzahl(GuVA), 0);
    EXPECT_EQ(Anzahl(BilanzA), 1) << "the Bilanz outline of the same name stays";
    // GuV outlines come before Bilanz outlines, and names are sorted within a kind. That is why
    // "Kopie's" stands before "A".
    EXPECT_EQ(GliederungslisteLaden(*g), (std::vector<Gliederungseintrag>{
                                             {QStringLiteral("Kopie's"), true}, {QStringLiteral("A"), false}, {QStringLiteral("B"), false}}));
    // Delete asks with No as the default.
    {
        Testskript nein({vbNo});
        EXPECT_FALSE(GliederungLöschen(*g, {QStringLiteral("B"), false}));
        ASSERT_EQ(nein.gezeigt().size(), 1u);
        EXPECT_EQ(nein.gezeigt()[0].text, QStringLiteral("Möchten Sie die aktuelle Gliederung löschen?\rName: B"));
        EXPECT_EQ(nein.gezeigt()[0].titel, QStringLiteral("Gliederung löschen"));
        // With the second button as the default, pressing Enter by mistake does not delete the
        // outline.
        EXPECT_TRUE(nein.gezeigt()[0].flags & vbDefaultButton2);
    }
    // The refusal has to leave all lines in place, not merely return false.
    EXPECT_EQ(Anzahl({QStringLiteral("B"), false}), 26);
    {
        Testskript ja({vbYes});
        EXPECT_TRUE(GliederungLöschen(*g, {QStringLiteral("B"), false}));
    }
    EXPECT_EQ(Anzahl({QStringLiteral("B"), false}), 0);
}

TEST_F(Gliederungseditor, OutlineCommandsNeedTheirRightsAndWriteWholeOrNothing)
{
    {
        Testskript s;
        ASSERT_TRUE(GliederungsaktionAusführen(*g, Gliederungsaktion::Neu, {}, QStringLiteral("A"), true, true));
    }
    // Without its right each command shows the rights message and changes nothing.
    const struct Fall {
        // Index into Benutzerrechte. New and copy share right 84, rename needs 85 and delete 86.
        int recht;
        std::function<bool()> befehl;
    } fälle[] = {
        {84, [&] { return GliederungsaktionAusführen(*g, Gliederungsaktion::Neu, {}, QStringLiteral("N"), true, true); }},
        {84, [&] { return GliederungsaktionAusführen(*g, Gliederungsaktion::Kopieren, GuVA, QStringLiteral("N"), true, false); }},
        {85, [&] { return GliederungsaktionAusführen(*g, Gliederungsaktion::Umbenennen, GuVA, QStringLiteral("N"), true, false); }},
        {86, [&] { return GliederungLöschen(*g, GuVA); }},
    };
    for (const Fall& f : fälle) {
        // Gives back the right taken in the previous round, so exactly one is missing for this
        // command.
        RechteOhne(f.recht);
        Testskript s({vbOK});
        EXPECT_FALSE(f.befehl()) << f.recht;
        ASSERT_EQ(s.gezeigt().size(), 1u) << f.recht;
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Diese Aktion ist über die Benutzerverwaltung"))) << f.recht;
    }
    // The last round left a right missing. With all held again, the copy below can fail only at
    // the write.
    RechteOhne(-1);
    // Neither "N" nor a changed kind appears in the list, so none of the refused commands got as
    // far as writing.
    EXPECT_EQ(GliederungslisteLaden(*g), (std::vector<Gliederungseintrag>{GuVA}));
    EXPECT_EQ(Anzahl(GuVA), 26);
    // A copy whose tenth line cannot be written leaves no copy at all.
    {
        // Blocks inserting one particular row, and only for the new name, so the source outline
        // stays writable. The lock is tied to this block.
        testutil::Schreibsperre sperre(*g, QStringLiteral("Gliederungstexte"), testutil::Einfügen,
                                       QStringLiteral("NEW.Name = 'Kopie' AND NEW.SortierNr = '00010'"));
        // Makes sure the block is really in force; otherwise the copy would succeed and the
        // failure would point to the wrong place.
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbOK});
        EXPECT_FALSE(GliederungsaktionAusführen(*g, Gliederungsaktion::Kopieren, GuVA, QStringLiteral("Kopie"), true, false));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Kopieren der Gliederung!\r\rNr: ")));
    }
    // Lines written before the refused one have to be gone as well, which takes a transaction
    // around the whole copy.
    EXPECT_EQ(Anzahl({QStringLiteral("Kopie"), true}), 0);
}

TEST_F(Gliederungseditor, VariableListToolStatesAndLineWork)
{
    Testskript s;
    ASSERT_TRUE(GliederungsaktionAusführen(*g, Gliederungsaktion::Neu, {}, QStringLiteral("A"), true, false));
    // The title given here is the one its message boxes carry.
    Gliederungszeilenarbeit arbeit(*g, GuVA, QStringLiteral("Gliederungstexte bearbeiten"));
    // Three variable lines: "ERLÖS", "AUFWAND , AUFWAND2", "erlös".
    for (const char* v : {"ERLÖS", "AUFWAND , AUFWAND2", "erlös"}) {
        Gliederungszeilenwerte z;
        // False asks for a variable line. The call fills `z` with the start values, and only then
        // may the test put in its own; set earlier they could be overwritten.
        ASSERT_TRUE(arbeit.NeuBeginnen(false, QStringLiteral("00009"), nullptr, z));
        z.Text = QStringLiteral("Variable");
        z.VariablenZuweisung = QString::fromUtf8(v);
        ASSERT_TRUE(arbeit.Speichern(z));
        // Saving writes the number of the new row back into `z`.
        EXPECT_GT(z.LfdNr, 0);
    }
    // One assignment may name several variables, separated by a comma and blanks. "erlös" is
    // dropped because it differs from "ERLÖS" only in case, and the first spelling stays.
    EXPECT_EQ(GliederungsvariablenLesen(*g, GuVA),
              (QStringList{QStringLiteral("ERLÖS"), QStringLiteral("AUFWAND"), QStringLiteral("AUFWAND2")}));
    // Same name but the other kind, for which there are no lines: the GuV's variables must not
    // show up.
    EXPECT_TRUE(GliederungsvariablenLesen(*g, BilanzA).isEmpty());

    // Tool states: an empty outline offers no new line, Schließen stays; force enables all.
    const Gliederungswerkzeuge leer = GliederungswerkzeugeErmitteln(true, 0, false, false, 1);
    EXPECT_FALSE(leer.NeuText || leer.NeuVariable || leer.Einfügen || leer.Ändern || leer.Löschen || leer.EbeneKnöpfe || leer.Verschieben);
    EXPECT_TRUE(leer.Schließen);
    const Gliederungswerkzeuge variable = GliederungswerkzeugeErmitteln(true, 4, false, false, 1);
    EXPECT_TRUE(variable.NeuText && variable.Einfügen && variable.Verschieben);
    EXPECT_FALSE(variable.EbeneKnöpfe) << "variable lines have no level";
    // Differs from the call for the variable line only in the third argument, so that one alone
    // turns the level buttons on.
    EXPECT_TRUE(GliederungswerkzeugeErmitteln(true, 4, true, false, 1).EbeneKnöpfe);
    EXPECT_FALSE(GliederungswerkzeugeErmitteln(false, 0, true, false, 1).NeuText) << "nothing loaded yet";
    EXPECT_TRUE(GliederungswerkzeugeErmitteln(true, 0, false, true, 0).NeuText);
    // Here only the last argument has changed against the same call with 1, and it takes away the
    // managing of outlines.
    EXPECT_FALSE(GliederungswerkzeugeErmitteln(true, 4, true, false, 0).GliederungVerwalten);

    // Level: within 0 to 3, text lines only; an empty level counts as 0.
    const std::vector<Gliederungszeilenwerte> zeilen = GliederungszeilenLesen(*g, GuVA);
    // The placeholder line of the new outline and the three variable lines saved above.
    ASSERT_EQ(zeilen.size(), 4u);
    // Variable lines are read first, so the last entry is the text line and the first a variable
    // line.
    const int32_t text = zeilen.back().LfdNr;
    // Written directly, to get an empty level whatever value a new line starts with.
    g->Execute(QStringLiteral("UPDATE Gliederungstexte SET Gliederungsebene = Null WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(text)});
    EXPECT_FALSE(GliederungsebeneÄndern(*g, text, -1));
    // From the empty level the steps give 1, 2 and 3, and a fourth is refused. The refused step
    // down before it must not have stored anything, or the count would end elsewhere.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(GliederungsebeneÄndern(*g, text, +1));
    EXPECT_FALSE(GliederungsebeneÄndern(*g, text, +1));
    EXPECT_EQ(GliederungszeilenLesen(*g, GuVA).back().Gliederungsebene.toLong(), 3);
    EXPECT_FALSE(GliederungsebeneÄndern(*g, zeilen.front().LfdNr, +1)) << "a variable line";

    // Moving across the border of variable and text lines exchanges the contents, kind included,
    // while each row keeps its running and sort number; read again, each group keeps its order.
    EXPECT_FALSE(GliederungszeileVerschieben(*g, GuVA, zeilen.front().LfdNr, -1)) << "the first line up";
    EXPECT_FALSE(GliederungszeileVerschieben(*g, GuVA, text, +1)) << "the last line down";
    // The text line stands fourth and changes places with the third line, the variable line
    // "erlös".
    ASSERT_TRUE(GliederungszeileVerschieben(*g, GuVA, text, -1));
    const std::vector<Gliederungszeilenwerte> danach = GliederungszeilenLesen(*g, GuVA);
    // Looks a row up by its number, because the order has changed. An unknown number gives empty
    // values, on which the expectations fail.
    const auto zeile = [&](int32_t lfdnr) {
        for (const Gliederungszeilenwerte& z : danach)
            if (z.LfdNr == lfdnr)
                return z;
        return Gliederungszeilenwerte{};
    };
    // The row that held the text line now holds the contents of the variable line, while its
    // number and sort number are the old ones.
    EXPECT_EQ(zeile(text).VariablenZuweisung, QStringLiteral("erlös"));
    EXPECT_FALSE(zeile(text).Positionsart);
    EXPECT_EQ(zeile(text).SortierNr, zeilen.back().SortierNr);
    EXPECT_EQ(zeile(zeilen[2].LfdNr).Text, QStringLiteral("Bitte hier Ihren Text eingeben"));
    EXPECT_TRUE(zeile(zeilen[2].LfdNr).Positionsart);
    // The text line now sits in the row with the smaller sort number and is still read last,
    // because the kind is sorted before the number.
    EXPECT_EQ(danach.back().Text, QStringLiteral("Bitte hier Ihren Text eingeben"));
}

TEST_F(Gliederungseditor, ALineChangedByAnotherStationMeanwhileIsNotOverwritten)
{
    {
        Testskript s;
        ASSERT_TRUE(GliederungsaktionAusführen(*g, Gliederungsaktion::Neu, {}, QStringLiteral("A"), true, false));
    }
    const int32_t nr = GliederungszeilenLesen(*g, GuVA).front().LfdNr;
    Gliederungszeilenarbeit arbeit(*g, GuVA, QStringLiteral("Gliederungstexte bearbeiten"));
    Gliederungszeilenwerte z;
    {
        Testskript s;
        // From here on the work knows the line as it was when editing began, and a later change to
        // the row can be noticed on saving.
        ASSERT_TRUE(arbeit.ÄndernBeginnen(nr, z));
    }
    // The child process gets only the path and opens its own connection, as another station would,
    // instead of using this process's handle.
    const QString datei = g->Name();
    const pid_t pid = testutil::kindprozess([&] {
        dao::Workspace w;
        auto d = w.OpenDatabase(datei);
        d->Execute(QStringLiteral("UPDATE Gliederungstexte SET Text = 'von der anderen Station' WHERE LfdNr = ?"), dao::dbFailOnError,
                   {Variant(nr)});
        return 0;
    });
    // The other station's change has to be finished before the save below. A child that failed
    // would leave nothing to collide with.
    ASSERT_EQ(testutil::kindWarten(pid), 0);
    z.Text = QStringLiteral("meine Eingabe");
    {
        Testskript s({vbOK});
        // The save has to fail as a whole and show one message; overwriting would silently lose
        // the other station's text.
        EXPECT_FALSE(arbeit.Speichern(z));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Speichern der Daten!\rNr: 3197\r")));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Gliederungstexte bearbeiten"));
    }
    EXPECT_TRUE(arbeit.Aktiv()) << "the work goes on with the input kept";
    EXPECT_EQ(z.Text, QStringLiteral("meine Eingabe"));
    // The database holds the other station's text, while the user's own input lives on only in
    // `z`.
    EXPECT_EQ(Texte(GuVA), QStringList{QStringLiteral("von der anderen Station")});
    // Without the right to change no work begins.
    RechteOhne(85);
    // A separate object, since the first one is still in the middle of its work.
    Gliederungszeilenarbeit zweite(*g, GuVA, QString());
    Testskript s({vbOK});
    EXPECT_FALSE(zweite.ÄndernBeginnen(nr, z));
    // The refusal comes before the work starts, so there is nothing to save or cancel afterwards.
    EXPECT_FALSE(zweite.Aktiv());
}

}  // namespace
