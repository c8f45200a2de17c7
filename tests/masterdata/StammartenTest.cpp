// The fixed data of the seven master-data kinds: table, names, opening, help, pages, tool bar,
// field groups, option sets, lookups and information texts.
#include <gtest/gtest.h>

#include <QSet>

#include "masterdata/Stammarten.h"

namespace {

// Compares the fixed data behind the master-data window with values written out by hand; neither a
// window nor a database is opened. The table arten holds one expected row per kind, and the first
// test looks each row up by its code and compares it field by field. The later tests walk over
// Stammarten() or short case tables and check what is derived from a code: pages, tool bar text,
// field groups, option sets, account lookups and information texts. Nothing is changed by a test,
// so their order does not matter.
struct Artzeile {
    int16_t code;
    const char16_t* tabelle;
    const char16_t* schlüssel;
    const char16_t* sektion;
    const char16_t* titel;
    const char16_t* symbol;
    const char16_t* layout;
    const char16_t* anzeige;
    // Empty for kinds 5 and 106, whose tool bands carry no "Drucken" either.
    const char16_t* druck;
    const char16_t* liste;
    // Empty for kinds 106 and 107; the test derives from this whether the kind keeps a log at all.
    const char16_t* protokoll;
    const char16_t* protokollSchlüssel;
    const char16_t* befehl;
    int16_t recht;
    int32_t hilfe;
    const char16_t* menüdatei;
};

// The code alone identifies a kind: the codes have gaps, and 4 and 108 share the symbol "Anlagen"
// and the right 37. A lookup by position or by right would therefore pick the wrong row.
const Artzeile arten[] = {
    {1, u"Konten", u"KontoNr", u"Kontenmaske", u"Konten", u"Konten", u"Kontenliste", u"Bezeichnung", u"KontoKarte",
     u"Konto", u"ProtokollKonten", u"KontoNr", u"StammdatenKonten", 34, 310, u"MenuKontenV29Maske.cb2"},
    {3, u"Buchungsvorlagen", u"Nr", u"Vorlagenmaske", u"Vorlagen", u"Vorlagen", u"Vorlagenliste", u"Buchungstext",
     u"Vorlage", u"Vorl", u"ProtokollBuchungsvorlagen", u"Nr", u"StammdatenVorlagen", 36, 330, u"MenuVorlagenV29Maske.cb2"},
    {4, u"Anlagen", u"Nr", u"Anlagenmaske", u"Anlagen", u"Anlagen", u"Anlagenliste", u"Suchname", u"Anlage", u"Anlg",
     u"ProtokollAnlagen", u"Nr", u"StammdatenAnlagegüter", 37, 340, u"MenuAnlagenV29Maske.cb2"},
    {5, u"Kostenstellen", u"Kostenstelle", u"Kostenstellenmaske", u"Kostenstellen", u"Kosten", u"Kostenstellenliste",
     u"Text", u"", u"Kostenstellenliste", u"ProtokollKostenstellen", u"Kostenstelle", u"StammdatenKostenstellen", 38, 344,
     u"MenuKostenstellenV29Maske.cb2"},
    {106, u"UStKuerzel", u"Nr", u"UStKürzelmaske", u"Umsatzsteuerkürzel", u"UStKürzel", u"UStKürzelliste", u"Nr", u"",
     u"Umsatzsteuerkürzel", u"", u"", u"StammdatenUStKürzel", 40, 348, u"MenuUmsatzsteuerkürzelMaske.cb2"},
    {107, u"Mandant", u"MandantNr", u"Mandantenmaske", u"Mandant", u"Mandant", u"Mandantliste", u"Suchname", u"Mandant",
     u"", u"", u"", u"StammdatenMandantenAllgemein", 41, 350, u"MenuMandantMaske.cb2"},
    {108, u"GWG", u"Nr", u"GWGMaske", u"Geringwertige Wirtschaftsgüter", u"Anlagen", u"GWGListe", u"Suchname", u"GWG",
     u"ListeGWG", u"ProtokollGWG", u"Nr", u"GWGBearbeiten", 37, 342, u"MenuGeringwertige WirtschaftsgüterV29Maske.cb2"},
};

// Reads up to the terminating zero, so the umlauts do not depend on a narrow character set. An
// empty literal gives an empty string, which also equals a null QString in the comparisons.
QString Q(const char16_t* t) { return QString::fromUtf16(t); }

}  // namespace

TEST(Stammarten, JedeArtTraegtIhreWerte)
{
    // The loop runs over the expected rows only. Without this count, a kind added to the program
    // but not to the table would go untested.
    ASSERT_EQ(Stammarten().size(), std::size(arten));
    for (const Artzeile& z : arten) {
        // Adds the code to the message of each failure inside the loop, as the comparisons below
        // do not name the kind themselves.
        SCOPED_TRACE(z.code);
        const Stammart* a = StammartSuchen(z.code);
        // Must be fatal, because the pointer is dereferenced from here on.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->TabellenSQL, QStringLiteral("SELECT * FROM ") + Q(z.tabelle));
        EXPECT_EQ(a->Schlüsselfeld, Q(z.schlüssel));
        EXPECT_EQ(a->INISektion, Q(z.sektion));
        EXPECT_EQ(a->Fenstertitel, Q(z.titel));
        EXPECT_EQ(a->Symbolname, Q(z.symbol));
        EXPECT_EQ(a->Listenlayout, Q(z.layout));
        EXPECT_EQ(a->Anzeigefeld, Q(z.anzeige));
        EXPECT_EQ(a->Druckprojekt, Q(z.druck));
        EXPECT_EQ(a->Listenprojekt, Q(z.liste));
        EXPECT_EQ(a->Protokolltabelle, Q(z.protokoll));
        EXPECT_EQ(a->ProtokollSchlüsselfeld, Q(z.protokollSchlüssel));
        EXPECT_EQ(a->MitProtokoll(), !Q(z.protokoll).isEmpty());
        EXPECT_EQ(a->Hauptfensterbefehl, Q(z.befehl));
        EXPECT_EQ(a->Benutzerrecht, z.recht);
        EXPECT_EQ(a->Hilfekontext, z.hilfe);
        // In the expected rows the name is "Menu", the window title, "V29" for the kinds with a
        // log, and "Maske.cb2". Kind 107 has no log and gives MenuMandantMaske.cb2, while the
        // blank in the title of 108 stays in its file name.
        EXPECT_EQ(Menüdatei(*a), Q(z.menüdatei));
    }
    // Gaps and neighbours of real codes: the search has to answer null and not the nearest kind.
    for (int16_t fremd : {0, 2, 6, 105, 109})
        EXPECT_EQ(StammartSuchen(fremd), nullptr) << fremd;
}

TEST(Stammarten, JedeArtBehaeltNurIhreSeiten)
{
    // Every design tab belongs to exactly one kind; each kind's pages in tab order.
    QSet<int> tabs;
    // The set collects tabs across all kinds, while vorher starts again at 0 for each one. So a
    // tab number is at least 1 and rises strictly within its kind, as in 10 and then 11 for kind
    // 4.
    for (const Stammart& a : Stammarten()) {
        int vorher = 0;
        for (auto [tab, seite] : a.Seiten) {
            EXPECT_FALSE(tabs.contains(tab)) << tab;
            tabs.insert(tab);
            EXPECT_GT(tab, vorher);
            vorher = tab;
            EXPECT_GE(seite, 1);
        }
    }
    // With duplicates ruled out above, twelve distinct tabs mean that each of the twelve captions
    // can have its kind.
    EXPECT_EQ(tabs.size(), 12);
    EXPECT_EQ(TabBeschriftungen().size(), 12);
    // Each pair is the tab followed by its page, so tab 10 shows page 19.
    EXPECT_EQ(StammartSuchen(4)->Seiten, (std::vector<std::pair<int, int>>{{10, 19}, {11, 20}}));
    EXPECT_EQ(JahreswerteTabText(2024), QString::fromUtf16(u"&2-Jahreswerte 2024"));
    EXPECT_TRUE(StammartSuchen(108)->TabTooltip.isEmpty());
}

TEST(Stammarten, WerkzeugtextDerKonten)
{
    // Entries are separated by "|" and their fields by ";", beginning with name and caption; an
    // empty entry is a separator. The last entry stops after its fourth field and has no short-cut
    // field. The text is compared as a whole, so order and separators count too.
    const QString erwartet = QString::fromUtf16(
        u"Neu;Neu<F9>;;Neuen Datensatz eingeben;F9|"
        u"Ändern;Änd&ern;;Aktuellen Datensatz ändern;Alt+E|"
        u"Löschen;&Löschen;;Aktuellen Datensatz löschen;Alt+L|"
        u"|"
        u"Suchen;Suche<F3>;;Datensuche aufrufen;F3|"
        u"Kontoblatt;&Kontoblatt;;Kontoblatt für das aktuelle Konto anzeigen;Alt+K|"
        u"Drucken;&Drucken;;Aktuellen Datensatz einzeln ausdrucken;Alt+D|"
        u"Listen;Lis&ten;Drucken;Aktuelle Daten als Liste ausdrucken;Alt+T|"
        u"Import;&Import;Import;Kontendaten aus einem Kontenplan importieren;Alt+I|"
        u"Protokoll;P&rotokoll;;Protokollierte Änderungen bzw. Löschungen anzeigen;Alt+P|"
        u"|"
        u"Schließen;;;Arbeitsfenster schließen");
    EXPECT_EQ(Werkzeugtext(*StammartSuchen(1)), erwartet);
}

TEST(Stammarten, WerkzeugeJeArt)
{
    // The tool names (separators as "-") each kind's band carries, in order.
    struct Fall {
        int16_t code;
        const char16_t* werkzeuge;
    };
    // Kind 1 is left out because its complete text is compared in the test above.
    const Fall fälle[] = {
        {3, u"Neu Ändern Löschen - Suchen Drucken Listen - Nr + 1,Nr - 1 Protokoll - Schließen"},
        {4, u"Neu Ändern Löschen - Suchen Drucken Listen Protokoll - Schließen"},
        {5, u"Neu Ändern Löschen - Suchen Listen Protokoll - Schließen"},
        {106, u"Neu Ändern Löschen - Suchen Listen - Schließen"},
        {107, u"Neu Ändern Drucken - Schließen"},
        {108, u"Neu Ändern Löschen - Suchen Drucken Listen Protokoll - Schließen"},
    };
    for (const Fall& f : fälle) {
        QStringList namen;
        // Only the first field, the name, is kept; an empty part between two "|" becomes the "-"
        // of a separator.
        for (const QString& teil : Werkzeugtext(*StammartSuchen(f.code)).split(u'|'))
            namen << (teil.isEmpty() ? QStringLiteral("-") : teil.section(u';', 0, 0));
        QString text = namen.join(u' ');
        // These two names contain blanks and a hyphen themselves and would look like separators
        // after the join. The comma marks them as two neighbouring tools.
        text.replace(QStringLiteral("Nr + 1 Nr - 1"), QStringLiteral("Nr + 1,Nr - 1"));
        EXPECT_EQ(text, Q(f.werkzeuge)) << f.code;
    }
    // Items 10 and 11 end with an empty short-cut field.
    EXPECT_TRUE(Werkzeugtext(*StammartSuchen(3)).contains(
        QString::fromUtf16(u"|Nr + 1;;PfeilUnten;Vorlagen-Nr mit nächster Vorlage tauschen;|")));
}

TEST(Stammarten, FeldgruppenSindGetrennt)
{
    // No control belongs to two groups; a kind clears every group but its own.
    QSet<QString> alle;
    // The size of all groups together, needed below to work out how many foreign names a kind must
    // have.
    int summe = 0;
    for (const Stammart& a : Stammarten()) {
        const QStringList g = Feldgruppe(a.Code);
        EXPECT_FALSE(g.isEmpty()) << a.Code;
        summe += int(g.size());
        for (const QString& n : g) {
            EXPECT_FALSE(alle.contains(n)) << n.toStdString();
            alle.insert(n);
        }
    }
    for (const Stammart& a : Stammarten()) {
        const QStringList fremd = FremdeFeldgruppen(a.Code);
        // The count alone would also accept a list that holds a kind's own controls in place of
        // foreign ones, so the loop below rules those out.
        EXPECT_EQ(int(fremd.size()), summe - int(Feldgruppe(a.Code).size()));
        for (const QString& n : Feldgruppe(a.Code))
            EXPECT_FALSE(fremd.contains(n)) << n.toStdString();
    }
    EXPECT_TRUE(Feldgruppe(1).contains(QStringLiteral("TDBNumber1(29)")));
    EXPECT_TRUE(Feldgruppe(107).contains(QStringLiteral("TDBText1(19)")));
    // An unknown code yields no names at all, not the groups of every kind.
    EXPECT_TRUE(FremdeFeldgruppen(999).isEmpty());
}

TEST(Stammarten, OptionssaetzeSpeichernDenCode)
{
    struct Fall {
        int satz;
        const char16_t* wert;
        int index;
    };
    // The index is the option's position in its set, or -1 for a value the set does not know, such
    // as "X" in set 0. In set 1 an empty value selects the same option as a blank. Set 3 holds
    // numbers as text: "0" is the first option and "-1" the second.
    const Fall fälle[] = {
        {0, u"B", 0}, {0, u"M", 4}, {0, u"S", 5}, {0, u"X", -1}, {1, u" ", 2}, {1, u"", 2}, {2, u"S", 3},
        {2, u" ", 4}, {3, u"-1", 1}, {3, u"0", 0}, {4, u"U", 1}, {5, u"D", 1}, {6, u"H", 2}, {7, u"A", -1},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(OptionIndex(Optionssatz_(f.satz), Q(f.wert)), f.index) << f.satz << " " << Q(f.wert).toStdString();
    EXPECT_EQ(Optionssatz_(6).Rahmen, QStringLiteral("Betragsaufteilung 1.Jahr"));
    EXPECT_EQ(Optionssatz_(2).Werte[1].Text, QStringLiteral("Aufwand / Aktiva"));
}

TEST(Stammarten, KontensuchlistenJeArt)
{
    struct Fall {
        int16_t code;
        const char16_t* zeilen;   // lookup:field:preset per lookup, separated by "|"
    };
    const Fall fälle[] = {
        {1, u"KontoGegen:AutomatikPrivat:Kontoart IN('B', 'A', 'E', 'S')|KontoUSt:AutomatikUST:Kontoart IN('V', 'M')"},
        {3, u"KontoAusgang:Ausgangskonto:Kontoart IN('B')|KontoGegen:Gegenkonto:Kontoart IN('B', 'A', 'E', 'S')|"
            u"KontoUSt:UStKonto:Kontoart IN('V', 'M')"},
        {4, u"KontoAusgang:Ausgangskonto:Kontoart IN('B')|KontoGegen:Gegenkonto:Kontoart IN('A')|"
            u"KontoUSt:AlternativKonto:Kontoart IN('B')"},
        {5, u""},
        {106, u"KontoUSt:UStKonto:Kontoart IN('V', 'M')"},
        {107, u""},
        {108, u"KontoAusgang:KontoNr:Kontoart IN('A')"},
    };
    for (const Fall& f : fälle) {
        QStringList z;
        for (const Kontensuchliste& k : Kontensuchlisten(f.code)) {
            z << k.Steuerelement + u':' + k.Feld + u':' + k.Vorgabe;
            // The control's name follows from the lookup's own Index, not from its place in this
            // list.
            EXPECT_EQ(k.Datensteuerung, QStringLiteral("Data2(%1)").arg(k.Index));
            EXPECT_TRUE(k.Layout.startsWith(QStringLiteral("KontenSuchliste")));
        }
        // Joining the lines checks number and order as well; a kind without lookups joins to the
        // empty text.
        EXPECT_EQ(z.join(u'|'), Q(f.zeilen)) << f.code;
    }
    // The sales-tax lookups of kinds 1 and 106 have the same preset and share one layout, although
    // they stand at different places in their lists.
    EXPECT_EQ(Kontensuchlisten(1)[1].Layout, QStringLiteral("KontenSuchlisteKonten0"));
    EXPECT_EQ(Kontensuchlisten(106)[0].Layout, QStringLiteral("KontenSuchlisteKonten0"));
    EXPECT_EQ(Kontendropdowns(3).at(0).Grid, QStringLiteral("TDBGrid2(2)"));
    // Lookups and dropdowns are independent: kind 5 has a dropdown but no lookup, kind 1 two
    // lookups but no dropdown.
    EXPECT_EQ(Kontendropdowns(5).at(0).DropDown, QStringLiteral("TDBDropDown2"));
    EXPECT_TRUE(Kontendropdowns(1).empty());
    // The blank at the end is part of the expected text; a clause appended directly would still be
    // separated from the table name.
    EXPECT_TRUE(KontensuchlistenSQL().endsWith(QStringLiteral("FROM Konten ")));
}

TEST(Stammarten, Infotexte)
{
    // Paragraphs are separated by two carriage returns without a line feed; splitting at anything
    // else would leave one single part.
    const QStringList ust = UStKuerzelInfotext().split(QStringLiteral("\r\r"));
    // Fatal, since the parts are accessed by index below.
    ASSERT_EQ(ust.size(), 3);
    EXPECT_EQ(ust[2], QString::fromUtf16(u"Es stehen maximal 10 Umsatzsteuerkürzel zur Verfügung."));
    EXPECT_TRUE(ust[0].endsWith(QString::fromUtf16(u"über 'Buchen / Tabelle'.")));
    const QStringList ks = KostenstellenInfotext().split(QStringLiteral("\r\r"));
    ASSERT_EQ(ks.size(), 2);
    EXPECT_TRUE(ks[0].startsWith(QString::fromUtf16(u"Die Kostenstellen können nur in der Buchungsmaske verwendet werden.")));
    EXPECT_TRUE(ks[1].endsWith(QString::fromUtf16(u"die Option 'nach Kostenstellen' benutzt werden.")));
    // A doubled blank would show a badly joined seam between pieces of the text.
    EXPECT_FALSE(KostenstellenInfotext().contains(QStringLiteral("  ")));
}
