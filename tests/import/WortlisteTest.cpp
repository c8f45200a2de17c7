// The word list: stored form, matching, the pick list's texts and taking words into rules.
#include <gtest/gtest.h>

#include "import/kontoauszug/Wortliste.h"

namespace {

Wortliste Liste(std::initializer_list<Wortlistenregel> regeln)
{
    Wortliste w;
    int i = 1;
    for (const auto& r : regeln)
        w.Einfügen(i++, r);
    return w;
}

TEST(WortlisteTest, StoredFormRoundTripAndLoadingRules)
{
    Wortliste w = Liste({{"4210,1576", "Miete und Garage", "Miete Büro"}, {"", "", ""}, {"6805", "Telekom", ""}});
    const QString gespeichert = w.Speichern();
    EXPECT_EQ(gespeichert, u"4210,1576=Miete und Garage=Miete Büro\r==\r6805=Telekom=\r");
    Wortliste z;
    z.Laden(gespeichert);
    ASSERT_EQ(z.Anzahl(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(z.Regel(i), w.Regel(i));

    // Pieces under two characters are dropped, a piece without "=" is an empty rule, parts after
    // the third are dropped, a piece with one "=" has no text.
    Wortliste l;
    l.Laden(QStringLiteral("x\r4400=A=B=C\rohne Gleich\r\r8400=Kunde\r"));
    ASSERT_EQ(l.Anzahl(), 3);
    EXPECT_EQ(l.Regel(1), (Wortlistenregel{"4400", "A", "B"}));
    EXPECT_EQ(l.Regel(2), (Wortlistenregel{"", "", ""}));
    EXPECT_EQ(l.Regel(3), (Wortlistenregel{"8400", "Kunde", ""}));
    EXPECT_EQ(l.Speichern(), u"4400=A=B\r==\r8400=Kunde=\r");
    // An empty or blank setting gives an empty list, stored as the empty text.
    l.Laden(QStringLiteral("   "));
    EXPECT_EQ(l.Anzahl(), 0);
    EXPECT_TRUE(l.Speichern().isEmpty());
}

TEST(WortlisteTest, CellsThatCannotBeStoredAreRefusedOrCleaned)
{
    EXPECT_FALSE(WortlisteZelleFehler(QStringLiteral("a=b")).isEmpty());
    EXPECT_TRUE(WortlisteZelleFehler(QStringLiteral("Miete Büro")).isEmpty());
    EXPECT_EQ(WortlisteZelleBereinigen(QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3\r")), u"Zeile 1 Zeile 2 Zeile 3 ");
}

TEST(WortlisteTest, MatchingTable)
{
    struct Fall {
        const char* wörter;
        const char* text;
        bool passt;
    };
    const Fall fälle[] = {
        {"Bank", "SEPA Bankeinzug", true},
        {"TELEKOM", "Telekom Deutschland", true},
        {"tele", "TELEKOM AG", true},
        {"müller", "Bäckerei MÜLLER", true},   // umlauts fold as well
        {"Straße", "STRASSENREINIGUNG", true},   // the sharp s folds to "ss" as capitals write it
        {"STRASSE", "Straßenreinigung", true},
        {"straße", "GROẞE STRAẞE 1", true},      // the capital sharp s
        {"Gruß", "Grus", false},
        {"Kunde", "Rechnung Kunde 5", true},   // "und" inside a word joins nothing
        {"Kunde", "Rechnung", false},
        {"Miete und Garage", "Miete Januar", false},
        {"Miete und Garage", "Miete und Garage", true},
        {"Miete und Garage", "Garage", false},
        {"A und B und C", "A B", false},
        {"A und B und C", "A B C", true},
        {"Strom Gas", "Gas", true},
        {"Strom, Gas", "Strom", true},
        {"und Miete", "Miete", true},
        {"Miete und", "Miete", true},
        {"UND", "und", false},
        {"", "alles", false},
    };
    for (const Fall& f : fälle) {
        const Wortliste w = Liste({{"4000", QString::fromUtf8(f.wörter), ""}});
        EXPECT_EQ(w.PassendeRegel(QString::fromUtf8(f.text)) == 1, f.passt) << f.wörter << " / " << f.text;
    }
}

TEST(WortlisteTest, FirstMatchingRuleFillsTheLine)
{
    Importtabelle t;
    auto zeile = [&](const char* ust) {
        t.Leeren();
        const int z = t.ZeileAnhängen();
        t.Setzen(z, Importtabelle::UStKto, QString::fromUtf8(ust));
        t.Setzen(z, Importtabelle::Text, QStringLiteral("Leser"));
        return z;
    };
    // Two rules match: the one higher in the list wins; after sorting by accounts the other.
    Wortliste w = Liste({{"6805,1576", "Telekom", "Telefon"}, {"4900", "Telekom", ""}});
    int z = zeile("");
    w.Zuordnen(QStringLiteral("TELEKOM AG"), t, z);
    EXPECT_EQ(t.Zellentext(z, Importtabelle::GegKto), u"6805");
    EXPECT_EQ(t.Zellentext(z, Importtabelle::UStKto), u"1576");
    EXPECT_EQ(t.Zellentext(z, Importtabelle::Text), u"Telefon");
    w.Sortieren(Wortliste::Konten, true);
    z = zeile("1571");
    w.Zuordnen(QStringLiteral("TELEKOM AG"), t, z);
    EXPECT_EQ(t.Zellentext(z, Importtabelle::GegKto), u"4900");
    EXPECT_EQ(t.Zellentext(z, Importtabelle::UStKto), u"1571");  // one account: the VAT account stays
    EXPECT_EQ(t.Zellentext(z, Importtabelle::Text), u"Leser");   // empty rule text: the text stays
    // A matching rule without accounts ends the search and changes nothing.
    Wortliste leer = Liste({{"", "Telekom", "Anders"}, {"4900", "Telekom", ""}});
    z = zeile("");
    leer.Zuordnen(QStringLiteral("Telekom"), t, z);
    EXPECT_TRUE(t.Zellentext(z, Importtabelle::GegKto).isEmpty());
    EXPECT_EQ(t.Zellentext(z, Importtabelle::Text), u"Leser");
    // Accounts separated by a blank; an empty text and an empty list change nothing.
    Wortliste blank = Liste({{"4210 1576", "Miete", ""}});
    blank.Zuordnen(QStringLiteral("Miete"), t, z);
    EXPECT_EQ(t.Zellentext(z, Importtabelle::GegKto), u"4210");
    EXPECT_EQ(t.Zellentext(z, Importtabelle::UStKto), u"1576");
    blank.Zuordnen(QString(), t, z);
    Wortliste().Zuordnen(QStringLiteral("Miete"), t, z);
    EXPECT_EQ(t.Zellentext(z, Importtabelle::GegKto), u"4210");
}

TEST(WortlisteTest, SortingReordersTheStoredRules)
{
    Wortliste w = Liste({{"2", "b", "x"}, {"1", "c", "z"}, {"3", "a", "y"}});
    w.Sortieren(Wortliste::Suchwörter, false);
    EXPECT_EQ(w.Speichern(), u"1=c=z\r2=b=x\r3=a=y\r");
    w.Sortieren(Wortliste::Text, true);
    EXPECT_EQ(w.Speichern(), u"2=b=x\r3=a=y\r1=c=z\r");
}

TEST(WortlisteTest, TakingWordsIntoRules)
{
    Wortliste w = Liste({{"4210", "Bankeinzug Miete", ""}});
    // Into an existing rule: words it already contains are not added again.
    EXPECT_EQ(w.SuchwörterÜbernehmen(1, QStringLiteral("9999"), {"Bank", "Garage"}), 1);
    EXPECT_EQ(w.Regel(1), (Wortlistenregel{"4210", "Bankeinzug Miete Garage", ""}));
    // Beyond the last rule: a new rule with the line's accounts.
    EXPECT_EQ(w.SuchwörterÜbernehmen(2, QStringLiteral(" 6805,1576 "), {"Telekom", "Rechnung"}), 2);
    EXPECT_EQ(w.Regel(2), (Wortlistenregel{"6805,1576", "Telekom Rechnung", ""}));
    // No words: nothing changes.
    w.SuchwörterÜbernehmen(3, QStringLiteral("1"), {});
    EXPECT_EQ(w.Anzahl(), 2);
}

TEST(WortlisteTest, PickListTextsByLayout)
{
    Importtabelle t;
    t.SpaltenEinfügen(8, 8);
    const int z = t.ZeileAnhängen();
    for (int s = 8; s < 16; ++s)
        t.Setzen(z, s, QStringLiteral("F%1").arg(s));
    t.Setzen(z, Importtabelle::Text, QStringLiteral("Buchungstext"));
    t.Setzen(z, 9, QStringLiteral("  "));
    t.Setzen(z, 12, QStringLiteral("Zwei\r\nZeilen"));
    Spaltenvariablen s;
    s.SpalteText1 = 10;
    s.SpalteText2 = 9;
    s.SpalteName = 11;
    s.SpalteZusatz2 = 14;
    EXPECT_EQ(SuchwortauswahlText(0, t, z, s), u"Zwei Zeilen F11 F10");
    EXPECT_EQ(SuchwortauswahlText(8, t, z, s), u"F10");
    EXPECT_EQ(SuchwortauswahlText(9, t, z, s), u"F11");
    EXPECT_EQ(SuchwortauswahlText(4, t, z, s), u"F10 ");          // blank SpalteText2 is left out
    EXPECT_EQ(SuchwortauswahlText(14, t, z, s), u"F11 F10 ");
    EXPECT_EQ(SuchwortauswahlText(3, t, z, s), u"F11 F10");       // name, then the posting text
    s.SpalteZusatz1 = 13;
    EXPECT_EQ(SuchwortauswahlText(2, t, z, s), u"F14 F13 F10");   // split booking
    EXPECT_EQ(SuchwortauswahlText(16, t, z, s), u"Buchungstext");
    EXPECT_EQ(Suchwortauswahl(QStringLiteral("A Miete, Miete 12 x")), (QStringList{"Miete", "Miete", "12"}));
    t.Setzen(z, Importtabelle::GegKto, QStringLiteral("4210"));
    EXPECT_EQ(Kontentext(t, z), u"4210");
    t.Setzen(z, Importtabelle::UStKto, QStringLiteral("1576"));
    EXPECT_EQ(Kontentext(t, z), u"4210,1576");
}

}  // namespace
