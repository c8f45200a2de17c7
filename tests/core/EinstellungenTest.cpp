/*
 * Checks how settings of an open client are read and written, each row holding a short value and a
 * memo value under one key. TestMandant supplies the client and gets at the stored rows directly
 * through Setzen and Zeilen, so reading and writing are tested apart from each other. Testskript
 * answers the message boxes that a refused write brings up and records their text.
 */
#include <gtest/gtest.h>

#include "EinstellungenTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/ui/Testskript.h"

TEST(Einstellungen, LesenNachGespeichertemWert)
{
    TestMandant mandant;
    struct Fall {
        const char* name;
        Variant wert, memowert;    // stored
        bool memo, ungetrimmt;     // how it is read
        Variant vorgabe;
        QString erwartet;
    };
    // The memo flag alone selects the field, and an empty one does not fall back to the other:
    // value "a" read as memo yields the default "d". Trimming comes before the test for empty, so
    // three blanks give the default "x", but read untrimmed they count as a value and stay.
    const Fall fälle[] = {
        {"getrimmt", "  7 ", Variant::null(), false, false, Variant(), "7"},
        {"ungetrimmt", "  7 ", Variant::null(), false, true, Variant(), "  7 "},
        {"memo immer getrimmt", Variant::null(), "  lang  ", true, true, Variant(), "lang"},
        {"leer mit Vorgabe", "", Variant::null(), false, false, "x", "x"},
        {"Blanks mit Vorgabe", "   ", Variant::null(), false, false, "x", "x"},
        {"Blanks ungetrimmt", "   ", Variant::null(), false, true, "x", "   "},
        {"Null mit Vorgabe", Variant::null(), Variant::null(), false, false, "x", "x"},
        {"Wert, mit Memo gelesen", "a", Variant::null(), true, false, "d", "d"},
        {"Memo, ohne Memo gelesen", Variant::null(), "m", false, false, "d", "d"},
        {"Zahl als Vorgabe", "", Variant::null(), false, false, Variant(int32_t(5)), "5"},
        {"leere Vorgabe", "", Variant::null(), false, false, "", ""},
        {"Null-Vorgabe", "", Variant::null(), false, false, Variant::null(), ""},
        {"Wert vor Vorgabe", "w", "m", false, false, "x", "w"},
        {"Memo vor Vorgabe", "w", "m", true, false, "x", "m"},
    };
    for (const Fall& f : fälle) {
        // Every case reuses the same key, so Setzen has to replace what the previous case stored.
        mandant.Setzen("Schlüssel", f.wert, f.memowert);
        EXPECT_EQ(EinstellungLesen("Schlüssel", f.vorgabe, f.memo, f.ungetrimmt), f.erwartet) << f.name;
    }
    // A missing key behaves like an empty value: it gives the default, or an empty text when there
    // is none.
    EXPECT_EQ(EinstellungLesen("GibtEsNicht"), "");
    EXPECT_EQ(EinstellungLesen("GibtEsNicht", "vorgabe"), "vorgabe");
}

TEST(Einstellungen, SchreibenLegtGenauEineZeileAn)
{
    TestMandant mandant;
    EXPECT_EQ(EinstellungLesen("AktuellerZeitraum"), "");
    EXPECT_TRUE(EinstellungSchreiben("AktuellerZeitraum", "3"));
    // Zeilen counts the stored rows, which reading the setting could not show: a second row with
    // the same key would go unnoticed.
    EXPECT_EQ(mandant.Zeilen("AktuellerZeitraum").size(), 1u);
    // The same key in other letters addresses the same row.
    EXPECT_TRUE(EinstellungSchreiben("AKTUELLERZEITRAUM", "4"));
    EXPECT_EQ(EinstellungLesen("aktuellerzeitraum"), "4");
    EXPECT_TRUE(EinstellungSchreiben("MonatSperreÄÖÜ", "1"));
    // Ignoring case covers umlauts too, so a comparison that folds only ASCII letters would not
    // find this row.
    EXPECT_EQ(EinstellungLesen("monatsperreäöü"), "1");
    // The other value field stays as it was.
    EXPECT_TRUE(EinstellungSchreiben("AktuellerZeitraum", "lange Liste", true));
    // Each row is a pair, first the short value and second the memo. The memo write must keep the
    // "4" from the earlier call.
    const auto z = mandant.Zeilen("AktuellerZeitraum");
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].first, "4");
    EXPECT_EQ(z[0].second, "lange Liste");
    // The value is stored unchanged.
    EXPECT_TRUE(EinstellungSchreiben("Blanks", "  a  "));
    // Looks at the row itself, because EinstellungLesen would trim the blanks by default.
    EXPECT_EQ(mandant.Zeilen("Blanks")[0].first, "  a  ");
}

TEST(Einstellungen, WerteMitSonderzeichen)
{
    TestMandant mandant;
    const QString bösartig = "O'Reilly; \"zitiert\"; ' OR 1=1; DROP TABLE Einstellungen;--";
    // Quotes and SQL text in key and value have to reach the table as plain data. The later write
    // and read of "Andere" shows that the table still works afterwards.
    EXPECT_TRUE(EinstellungSchreiben("Text'; DELETE FROM Einstellungen;--", bösartig));
    EXPECT_EQ(EinstellungLesen("Text'; DELETE FROM Einstellungen;--"), bösartig);
    EXPECT_TRUE(EinstellungSchreiben("Andere", "bleibt"));
    EXPECT_EQ(EinstellungLesen("Andere"), "bleibt");
    EXPECT_EQ(EinstellungLesen("Text'; DELETE FROM Einstellungen;--", "", false, true), bösartig);
}

TEST(Einstellungen, ZuLangerWertWirdAbgewiesen)
{
    TestMandant mandant;
    // One character more than the short field takes: 255 is the longest value accepted without the
    // memo flag.
    const QString lang(256, u'x');
    ASSERT_TRUE(EinstellungSchreiben("Wortliste", "alt"));
    {
        Testskript skript({vbOK});
        EXPECT_FALSE(EinstellungSchreiben("Wortliste", lang));
        // Exactly one message is expected. The ASSERT also guards the access to element 0 below.
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith("Die Einstellung 'Wortliste' kann nicht gespeichert werden!"));
        EXPECT_TRUE(skript.gezeigt()[0].text.contains("256 Zeichen"));
    }
    EXPECT_EQ(EinstellungLesen("Wortliste"), "alt");
    {
        Testskript skript({vbOK});
        EXPECT_FALSE(EinstellungSchreiben("Neu", lang));
    }
    // The refused write must not leave an empty row under the new key.
    EXPECT_TRUE(mandant.Zeilen("Neu").empty());

    // 255 characters fit; with the memo flag any length does.
    Testskript keineMeldung;
    EXPECT_TRUE(EinstellungSchreiben("Genau", QString(255, u'y')));
    EXPECT_EQ(EinstellungLesen("Genau"), QString(255, u'y'));
    const QString sehrLang = QString(5000, u'z') + "Ende";
    EXPECT_TRUE(EinstellungSchreiben("Wortliste", sehrLang, true));
    EXPECT_EQ(EinstellungLesen("Wortliste", Variant(), true), sehrLang);
    // The long text went to the memo field, so the short value is still the one from the start of
    // the test.
    EXPECT_EQ(EinstellungLesen("Wortliste"), "alt");
}

TEST(Einstellungen, OhneOffenenMandanten)
{
    TestMandant mandant;
    EinstellungSchreiben("Da", "1");
    mandant.Schließen();
    // No answers are scripted, since neither reading nor writing without an open client is
    // expected to show a message.
    Testskript keineMeldung;
    EXPECT_EQ(EinstellungLesen("Da", "vorgabe"), "vorgabe");
    EXPECT_EQ(EinstellungLesen("Da"), "");
    EXPECT_FALSE(EinstellungSchreiben("Neu", "1"));
    mandant.Öffnen();
    // The write refused while closed was not kept back and stored on reopening, whereas the value
    // written before closing is still there.
    EXPECT_TRUE(mandant.Zeilen("Neu").empty());
    EXPECT_EQ(EinstellungLesen("Da"), "1");
}
