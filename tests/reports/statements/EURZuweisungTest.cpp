// The account assignments of the EÜR form: working table, filter, saving, import, the checks and
// the business data of the EÜR page.
#include <gtest/gtest.h>

#include "EURTestHilfe.h"
#include "Testtrigger.h"
#include "core/Passwort.h"
#include "platform/ui/Testskript.h"
#include "reports/statements/EURPruefung.h"

namespace {

// A working table of the given rows (line, column, text, list); kind 1.
ArrayObjekt Zuweisungen(std::initializer_list<std::tuple<int, int, const char*, const char*>> zeilen)
{
    // The row range 1 to 0 makes an empty table with columns 0 to 4. The first AppendRow therefore
    // gives row 1, and the tests address rows by their place in the list.
    ArrayObjekt a(1, 0, 0, 4);
    for (const auto& [zeile, spalte, text, liste] : zeilen) {
        const int r = a.AppendRow();
        a.SetValue(r, EURZuweisungsspalte::Zeile, Variant(int32_t(zeile)));
        a.SetValue(r, EURZuweisungsspalte::Spalte, Variant(int16_t(spalte)));
        a.SetValue(r, EURZuweisungsspalte::Text, Variant(u(text)));
        a.SetValue(r, EURZuweisungsspalte::Art, Variant(int16_t(1)));
        a.SetValue(r, EURZuweisungsspalte::Wert, Variant(u(liste)));
    }
    return a;
}

QStringList Zeilen(const ArrayObjekt& a)
{
    // Flattens each row to one string, so that a whole table compares with a string list. An empty
    // last column leaves a trailing bar, as in "4950|Nur AB|keine Zuweisung|".
    QStringList z;
    for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r) {
        QStringList t;
        for (int c = a.LowerBound(2); c <= a.UpperBound(2); ++c)
            t << a.Value(r, c).toString();
        z << t.join(u'|');
    }
    return z;
}

using EURZuweisungen = EURUmgebung;

TEST_F(EURZuweisungen, WorkingTableSplitsTwoLineTextsAndPreselectsByColumn)
{
    ArrayObjekt zeilen;
    EURFormularTexte(zeilen, 2024);
    zeilen.SetValue(2, EURSpalte::Kontenliste1, Variant(u("+8100")));
    const ArrayObjekt a = EURZuweisungstabelle(zeilen);
    // Line 2 has both columns: column 1 takes the text after the CR LF, column 2 the one before.
    const int r = EURVorauswahl(a, 2, 1);
    // Row numbers start at 1 and 0 means not found, so the test must stop here before r is used as
    // an index.
    ASSERT_GT(r, 0);
    EXPECT_EQ(a.Value(r, EURZuweisungsspalte::Spalte).toLong(), 1);
    EXPECT_TRUE(a.Value(r, EURZuweisungsspalte::Text).toString().endsWith(u("(Spalte1)")));
    EXPECT_EQ(a.Value(r, EURZuweisungsspalte::Wert), Variant(u("+8100")));
    // The two columns of a line stand in neighbouring rows, column 1 first.
    EXPECT_TRUE(a.Value(r + 1, EURZuweisungsspalte::Text).toString().endsWith(u("(Spalte2)")));
    // A line without value columns has no row; a one-line text serves its column whole.
    EXPECT_EQ(a.Find(1, EURZuweisungsspalte::Zeile, Variant(int32_t(12))), 0);
    const int r16 = EURVorauswahl(a, 16, 2);
    EXPECT_EQ(a.Value(r16, EURZuweisungsspalte::Text), Variant(EURZeilentext(16, 2024)));

    const ArrayObjekt v = Zuweisungen({{5, 1, "a", ""}, {5, 2, "b", ""}, {6, 1, "c", ""}, {7, 2, "d", ""}});
    const struct {
        // The expected row. An exact hit wins (5/2 gives row 2); otherwise the line's other column
        // serves (6/2 gives row 3, 7/1 gives row 4). A line that is not in the table gives 0, and
        // so do 0 and -1.
        int zeile, spalte, zeilenNr;
    } fälle[] = {{5, 2, 2}, {5, 1, 1}, {6, 2, 3}, {7, 1, 4}, {8, 1, 0}, {0, 1, 0}, {-1, 2, 0}};
    for (const auto& f : fälle)
        EXPECT_EQ(EURVorauswahl(v, f.zeile, f.spalte), f.zeilenNr) << f.zeile << "/" << f.spalte;
}

TEST_F(EURZuweisungen, FilterQuotesEveryAssignedAccount)
{
    // The lists are split at the bar and lose their sign, so "-4500|+O'B" yields 4500 and O'B. The
    // quote in the account number must be doubled or it would end the SQL string early. The empty
    // list of 21/2 adds nothing.
    const ArrayObjekt a = Zuweisungen({{12, 1, "x", "+4400"}, {20, 2, "y", "-4500|+O'B"}, {21, 2, "z", ""}});
    // The first flag leaves out hidden accounts, the second those already assigned. Parts that
    // apply are joined with AND, and with both flags off the filter is empty.
    EXPECT_EQ(EURKontenfilter(a, true, true), u("(Ausblenden = False) AND (KontoNr NOT IN('4400','4500','O''B'))"));
    EXPECT_EQ(EURKontenfilter(a, false, true), u("(KontoNr NOT IN('4400','4500','O''B'))"));
    EXPECT_EQ(EURKontenfilter(a, true, false), u("(Ausblenden = False)"));
    EXPECT_EQ(EURKontenfilter(a, false, false), QString());
    // Without an assigned account the NOT IN part is dropped altogether, even though its flag is
    // set, so no empty list gets into the SQL.
    EXPECT_EQ(EURKontenfilter(Zuweisungen({{12, 1, "x", ""}}), true, true), u("(Ausblenden = False)"));
}

TEST_F(EURZuweisungen, SavingWritesEveryRowInOneTransaction)
{
    Testskript s;
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(99, 1), u("+1")));
    // Thirty entries of ten characters ("+K00000000" to "+K00000029") and 29 bars make 329
    // characters, more than the Wert field takes.
    const QString lang = [] {
        QStringList l;
        for (int i = 0; i < 30; ++i)
            l << u("+K%1").arg(i, 8, 10, QChar(u'0'));
        return l.join(u'|');
    }();
    ArrayObjekt a = Zuweisungen({{12, 1, "x", "+4400"}, {20, 2, "y", ""}, {21, 2, "z", ""}});
    a.SetValue(3, EURZuweisungsspalte::Wert, Variant(lang));
    ASSERT_TRUE(EURZuweisungenSpeichern(a));
    EXPECT_EQ(Einstellung(EURZuweisungsschlüssel(12, 1)).first, u("+4400"));
    // An empty list is stored as an empty value and not skipped: the helper would return "<fehlt>"
    // if there were no row for the key.
    EXPECT_EQ(Einstellung(EURZuweisungsschlüssel(20, 2)).first, QString());
    // A list longer than Wert holds goes to Memowert and comes back whole.
    EXPECT_EQ(Einstellung(EURZuweisungsschlüssel(21, 2)), std::make_pair(QString(), lang));
    EXPECT_EQ(EURZuweisungseinstellungenLesen().Wert(21, 2), lang);
    EXPECT_EQ(EURZuweisungseinstellungenLesen().Wert(99, 1), u("+1"));  // rows not in the table stay

    // A refused write of the last row leaves every row as it was and says why.
    a.SetValue(1, EURZuweisungsspalte::Wert, Variant(u("+4401")));
    a.SetValue(3, EURZuweisungsspalte::Wert, Variant(u("+4402")));
    // The lock hits the key of the last table row, so the new value for 12/1 comes earlier in the
    // table than the refusal. Finding "+4400" there afterwards, and not "+4401", shows that the
    // transaction was rolled back as a whole.
    testutil::Schreibsperre sperre(db(), u("Einstellungen"), testutil::Ändern, u("NEW.Einstellung LIKE 'EÜR2005Zeile21%'"));
    // Without a working lock the save would go through and the checks below would say nothing
    // about the rollback.
    ASSERT_TRUE(sperre.aktiv());
    Meldungsskript m({vbOK});
    EXPECT_FALSE(EURZuweisungenSpeichern(a));
    ASSERT_EQ(m.gezeigt().size(), 1u);
    EXPECT_TRUE(m.gezeigt()[0].text.contains(u("Nr: ")));
    EXPECT_EQ(Einstellung(EURZuweisungsschlüssel(12, 1)).first, u("+4400"));
}

TEST_F(EURZuweisungen, ImportTakesOnlyClientNumbersAndAsksForTheOtherPassword)
{
    // One to four digits count as a client number, with blanks around them ignored. Everything
    // else gives -1, including "1e3" and "1,5", which a general number conversion could accept. 0
    // is a valid result, so callers have to compare with -1 and not with 0.
    const struct {
        const char* antwort;
        int nr;
    } nummern[] = {{"7", 7}, {" 1234 ", 1234}, {"0", 0}, {"1e3", -1}, {"-1", -1}, {"12345", -1}, {"", -1}, {"7a", -1}, {"1,5", -1}};
    for (const auto& n : nummern)
        EXPECT_EQ(EURMandantNrLesen(u(n.antwort)), n.nr) << n.antwort;

    // Client 7 with assignments and a password; client 1 has one of its own.
    ASSERT_NO_FATAL_FAILURE(Anlegen(7));
    {
        dao::DatabasePtr sieben = Datei(7);
        // Two keys follow the EÜR2005 pattern of the assignments. The third differs only in its
        // prefix and must not be copied, which the last check of the test confirms.
        for (const auto& [k, w] : {std::pair{"EÜR2005Zeile16Spalte2", "+4400|-4500"}, std::pair{"EÜR2005Zeile4Spalte2", "+8400"},
                                   std::pair{"EÜRxZeile9Spalte2", "+0"}})
            testutil::ZeileEinfügen(*sieben, u("Einstellungen"), {{u("Einstellung"), Variant(u(k))}, {u("Wert"), Variant(u(w))}});
        // Stores the hash of "geh" under the key for password 1, so the import from client 7
        // depends on the answer the script gives.
        testutil::ZeileEinfügen(*sieben, u("Einstellungen"),
                                {{u("Einstellung"), Variant(PasswortSchlüssel(1))}, {u("Wert"), Variant(PasswortHash(u("geh")))}});
        // The direct connection is closed before the import has to read the same client file.
        sieben->Close();
    }
    Testskript s;
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(17, 2), u("+4600")));
    ASSERT_TRUE(EinstellungSchreiben(EURZuweisungsschlüssel(16, 2), u("+1")));

    {   // A missing client.
        Meldungsskript m({vbOK});
        EXPECT_FALSE(EURZuweisungenImportieren(8));
        EXPECT_EQ(m.texte(), QStringList{u("Der Mandant ist leider nicht vorhanden.")});
    }
    {   // A wrong password copies nothing.
        // The script answers in place of the password dialog. It is set through a free function
        // and outlives this block, so it stays in force until it is replaced below and finally
        // cleared.
        PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{u("falsch"), 0}; });
        Meldungsskript m({vbOK});
        EXPECT_FALSE(EURZuweisungenImportieren(7));
        EXPECT_EQ(EURZuweisungseinstellungenLesen().Wert(16, 2), u("+1"));
    }
    PasswortSkriptSetzen([](const QString&) { return PasswortAntwort{u("geh"), 0}; });
    EXPECT_TRUE(EURZuweisungenImportieren(7));
    PasswortSkriptSetzen({});
    const EURZuweisungseinstellungen e = EURZuweisungseinstellungenLesen();
    // The imported list replaces the old one as a whole; the former "+1" is not merged into it.
    EXPECT_EQ(e.Wert(16, 2), u("+4400|-4500"));
    EXPECT_EQ(e.Wert(4, 2), u("+8400"));
    EXPECT_EQ(e.Wert(17, 2), u("+4600"));  // not in the other client: kept
    EXPECT_EQ(Einstellung(u("EÜRxZeile9Spalte2")).first, u("<fehlt>"));
}

using EURPrüfung = EURUmgebung;

TEST_F(EURPrüfung, ChecksListDoubleInactiveAndMissingAssignments)
{
    // The lists hold the awkward cases: 4400 with both signs in two lines, 9999 that is missing
    // from the accounts below, a sign without an account number, and empty parts between bars.
    const ArrayObjekt z = Zuweisungen({{12, 1, "Zwölf", "+4400|+4900"},
                                       {20, 2, "Zwanzig", "-4400|+9999|+"},
                                       {21, 2, "Einundzwanzig", "||+4800|"},
                                       {22, 2, "Zweiundzwanzig", "+4800"}});
    // Makes one row per account entry, sorted by account number. A lone "+" still gives a row with
    // an empty account, which sorts first, while the empty parts of "||+4800|" give none. That
    // makes seven rows.
    const ArrayObjekt einzel = EUREinzelzuweisungen(z);
    EXPECT_EQ(Zeilen(einzel), (QStringList{u("|20|2|Zwanzig"), u("4400|12|1|Zwölf"), u("4400|20|2|Zwanzig"), u("4800|21|2|Einundzwanzig"),
                                           u("4800|22|2|Zweiundzwanzig"), u("4900|12|1|Zwölf"), u("9999|20|2|Zwanzig")}));
    // Number, name, Kontoart, hidden flag and Auswertungsart. Account 1400 is "B" in the one and
    // "G" in the other, so it turns up both among the GuV accounts (kinds 3 and 4) and among the
    // Bestandskonten (kind 5).
    const std::vector<EURPrüfkonto> konten = {{u("1200"), u("Bank"), u("B"), false, u("B")},
                                              {u("1300"), u("Kasse alt"), u("B"), true, u("B")},
                                              {u("1400"), u("Bilanz als GuV"), u("B"), false, u("G")},
                                              {u("4400"), u("Miete"), u("A"), false, u("G")},
                                              {u("4800"), u("Alt"), u("A"), true, u("G")},
                                              {u("4900"), u("Porto"), u("A"), false, u("G")},
                                              {u("4950"), u("Nur AB"), u("A"), false, u("G")},
                                              {u("4960"), u("Bebucht"), u("A"), false, u("G")}};
    // Stands in for the database lookup, since EURPrüfen takes the test for postings as a
    // function. 4950 is left out on purpose: kind 3 must list it and kind 4 must not.
    const auto bebucht = [](const QString& k) { return k == u("1200") || k == u("1400") || k == u("4960"); };
    // Kind 1 counts rows, not accounts: 4400 and 4800 twice each make 4. Kind 3 starts from the
    // active GuV accounts 1400, 4400, 4900, 4950 and 4960 and drops the assigned 4400 and 4900,
    // leaving 3. Kind 4 also loses 4950, which has no postings. Kind 5 finds 1200 and 1400, as
    // 1300 is hidden.
    const struct {
        int art;
        const char* überschrift;
        QStringList zeilen;
        // True for the kinds whose rows come from assignments and so carry a line text. Kinds 3 to
        // 5 list accounts without a line, and their last column stays empty.
        bool zeilentext;
    } fälle[] = {
        {0, "Prüfung für:  -> keine gefunden", {}, true},
        {1, "Prüfung für: Doppelzuweisungen -> 4 Fehler gefunden",
         {u("4400|Miete|Zeile/Spalte: 12/1|Zwölf"), u("4400|Miete|Zeile/Spalte: 20/2|Zwanzig"), u("4800|Alt|Zeile/Spalte: 21/2|Einundzwanzig"),
          u("4800|Alt|Zeile/Spalte: 22/2|Zweiundzwanzig")},
         true},
        {2, "Prüfung für: Kontenzuweisung mit einem inaktivem Konto -> 2 Zuweisungen gefunden",
         {u("4800|Alt|Zeile/Spalte: 21/2|Einundzwanzig"), u("4800|Alt|Zeile/Spalte: 22/2|Zweiundzwanzig")},
         true},
        {3, "Prüfung für: Aktive GuV-Konten ohne Zeilenzuweisung -> 3 fehlende Zuweisungen gefunden",
         {u("1400|Bilanz als GuV|keine Zuweisung|"), u("4950|Nur AB|keine Zuweisung|"), u("4960|Bebucht|keine Zuweisung|")},
         false},
        {4, "Prüfung für: Aktive und in 2024 bebuchte GuV-Konten ohne Zeilenzuweisung -> 2 fehlende Zuweisungen gefunden",
         {u("1400|Bilanz als GuV|bebuchtes GuV-Konto ohne Zuweisung|"), u("4960|Bebucht|bebuchtes GuV-Konto ohne Zuweisung|")},
         false},
        {5,
         "Prüfung für: Aktive und in 2024 bebuchte Bestandskonten ohne Zeilenzuweisung (werden nur sehr selten in EÜR verwendet) -> 2 "
         "fehlende Zuweisungen gefunden",
         {u("1200|Bank|bebuchtes Bestandskonto ohne Zuweisung (Verwendung in EÜR bitte separat prüfen)|"),
          u("1400|Bilanz als GuV|bebuchtes Bestandskonto ohne Zuweisung (Verwendung in EÜR bitte separat prüfen)|")},
         false},
        {6, "Prüfung für: Alle Konten mit Zeilenzuweisung -> 7 Zuweisungen gefunden", {}, true},
    };
    for (const auto& f : fälle) {
        const EURPrüfergebnis e = EURPrüfen(f.art, 2024, einzel, konten, bebucht);
        EXPECT_EQ(e.Überschrift, u(f.überschrift)) << f.art;
        // For kind 6 only the number of rows is compared. All seven single assignments count, even
        // the one without an account number and the one for the unknown 9999.
        if (f.art != 6) {
            EXPECT_EQ(Zeilen(e.Ergebnisliste), f.zeilen) << f.art;
        } else {
            EXPECT_EQ(e.Ergebnisliste.Count(1), 7);
        }
        EXPECT_EQ(e.ZeilentextSichtbar, f.zeilentext) << f.art;
    }
    // "+" in 12/1 and "-" in 20/2: two rows; a single assignment is never a double one.
    const ArrayObjekt zwei = EUREinzelzuweisungen(Zuweisungen({{12, 1, "a", "+4400"}, {20, 2, "b", "-4400"}}));
    EXPECT_EQ(EURPrüfen(1, 2024, zwei, konten, bebucht).Überschrift, u("Prüfung für: Doppelzuweisungen -> 2 Fehler gefunden"));
    const ArrayObjekt eins = EUREinzelzuweisungen(Zuweisungen({{12, 1, "a", "+4400"}}));
    EXPECT_EQ(EURPrüfen(1, 2024, eins, konten, bebucht).Ergebnisliste.Count(1), 0);
    // Empty assignments: kind 3 lists every active GuV account.
    const ArrayObjekt leer = EUREinzelzuweisungen(Zuweisungen({{12, 1, "a", ""}}));
    // The five are 1400, 4400, 4900, 4950 and 4960. 4800 is hidden, and 1200 and 1300 have "B" as
    // Auswertungsart.
    EXPECT_EQ(EURPrüfen(3, 2024, leer, konten, bebucht).Ergebnisliste.Count(1), 5);
    EXPECT_EQ(EURPrüfen(6, 2024, leer, konten, bebucht).Überschrift, u("Prüfung für: Alle Konten mit Zeilenzuweisung -> keine Zuweisungen gefunden"));
}

TEST_F(EURPrüfung, OnlyMonthlyMovementsCountAsPosted)
{
    Konto("4950", "Nur AB");
    Konto("4960", "Bebucht");
    Konto("4970", "Haben");
    // An opening balance alone must not count as a posting. The other two accounts take December
    // debit and January credit, which covers both ends of the year and both sides.
    Wert("4950", "ABSoll", 100);
    Wert("4960", "Monat12Soll", 1);
    Wert("4970", "Monat01Haben", 1);
    EXPECT_FALSE(EURKontoBebucht(u("4950"), 2024));
    EXPECT_TRUE(EURKontoBebucht(u("4960"), 2024));
    EXPECT_TRUE(EURKontoBebucht(u("4970"), 2024));
    // A year without movements and an unknown account both give false and not an error.
    EXPECT_FALSE(EURKontoBebucht(u("4960"), 2023));
    EXPECT_FALSE(EURKontoBebucht(u("0000"), 2024));
    const std::vector<EURPrüfkonto> konten = EURKontenverzeichnisLaden();
    // The size is asserted because the next lines read the first element. It also shows that the
    // client holds no accounts beyond the three made here.
    ASSERT_EQ(konten.size(), 3u);
    EXPECT_EQ(konten[0].KontoNr, u("4950"));
    EXPECT_EQ(konten[0].Auswertungsart, u("G"));
    // A table without any rows must pass through the split as well; it then means that no account
    // is assigned.
    const ArrayObjekt leer = EUREinzelzuweisungen(Zuweisungen({}));
    const auto bebucht = [](const QString& k) { return EURKontoBebucht(k, 2024); };
    EXPECT_EQ(Zeilen(EURPrüfen(4, 2024, leer, konten, bebucht).Ergebnisliste),
              (QStringList{u("4960|Bebucht|bebuchtes GuV-Konto ohne Zuweisung|"), u("4970|Haben|bebuchtes GuV-Konto ohne Zuweisung|")}));
    // Kind 3 ignores postings, so 4950 with its mere opening balance joins the two accounts found
    // by kind 4.
    EXPECT_EQ(EURPrüfen(3, 2024, leer, konten, bebucht).Ergebnisliste.Count(1), 3);
}

using EURBetriebsangaben = EURUmgebung;

TEST_F(EURBetriebsangaben, LabelsCaptionsAndYearlyFlags)
{
    EXPECT_EQ(EURBetriebsartLabel(2012), u("Betriebsart"));
    EXPECT_EQ(EURBetriebsartLabel(2013), u("Betriebsart;Rechtsform"));
    // The years lie on both sides of each limit: the sale entry (index 1) appears from 2008 and
    // the transfer entry (index 2) from 2019, while index 0 shows in all four years.
    const struct {
        int jahr;
        bool verkauf, übertragung;
    } sichtbar[] = {{2007, false, false}, {2008, true, false}, {2018, true, false}, {2019, true, true}};
    for (const auto& s : sichtbar) {
        EXPECT_TRUE(EURJahresangabeSichtbar(0, s.jahr));
        EXPECT_EQ(EURJahresangabeSichtbar(1, s.jahr), s.verkauf) << s.jahr;
        EXPECT_EQ(EURJahresangabeSichtbar(2, s.jahr), s.übertragung) << s.jahr;
    }
    EXPECT_EQ(EURJahresangabeText(0, 2007), u("Grundstücksentnahme 2007"));
    EXPECT_EQ(EURJahresangabeText(1, 2021), u("Verkauf/Aufgabe 2021"));
    Testskript s;
    // Switching off writes "0" under the year's own key and does not delete it, so the two years
    // do not disturb each other.
    EURJahresangabeSchreiben(1, 2020, false);
    EURJahresangabeSchreiben(1, 2021, true);
    EXPECT_EQ(Einstellung(u("EÜRFormularVerkaufAufgabe2021")).first, u("1"));
    EXPECT_EQ(Einstellung(u("EÜRFormularVerkaufAufgabe2020")).first, u("0"));
    EXPECT_TRUE(EURJahresangabeLesen(1, 2021));
    // Nothing was stored for 2022, and a missing key reads as off.
    EXPECT_FALSE(EURJahresangabeLesen(1, 2022));
    // A stored text that is not a proper flag reads as off too.
    ASSERT_TRUE(EinstellungSchreiben(EURJahresangabeSchlüssel(0, 2021), u("x")));
    EXPECT_FALSE(EURJahresangabeLesen(0, 2021));
    // The options of the dialog are on until switched off.
    EXPECT_TRUE(EUROptionLesen(EURInaktiveKontenSchlüssel));
    EUROptionSchreiben(EURInaktiveKontenSchlüssel, false);
    EXPECT_FALSE(EUROptionLesen(EURInaktiveKontenSchlüssel));
    // The hint is separated by carriage returns; twelve parts mean eleven of them.
    EXPECT_EQ(EUREinkunftsartHinweis().split(u'\r').size(), 12);
}

}  // namespace
