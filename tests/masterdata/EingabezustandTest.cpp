// Edit states as rules: tools in browsing and input mode, tools by rows, per-kind enabling,
// context menus, the list width and the year table.
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "masterdata/Eingabezustand.h"
#include "masterdata/Stammarten.h"

namespace {

// The band of a kind as the tool text builds it (separators without a name).
std::vector<Werkzeugstand> band(int16_t code)
{
    std::vector<Werkzeugstand> b;
    // The text is cut at '|' into tools and at ';' into fields. The first field becomes the name
    // and the second the caption; the other members keep the defaults of Werkzeugstand. The code
    // must belong to a known kind, because the result of StammartSuchen is dereferenced at once.
    for (const QString& teil : Werkzeugtext(*StammartSuchen(code)).split(u'|')) {
        Werkzeugstand w;
        w.Name = teil.section(u';', 0, 0);
        w.Caption = teil.section(u';', 1, 1);
        b.push_back(w);
    }
    return b;
}

// Captions of the visible entries in band order. A visible separator counts as "-", so a
// comparison also notices separators that stay behind when the tools around them are hidden.
QStringList sichtbar(const std::vector<Werkzeugstand>& b)
{
    QStringList l;
    for (const Werkzeugstand& w : b)
        if (w.Sichtbar)
            l << (w.Name.isEmpty() ? QStringLiteral("-") : w.Caption);
    return l;
}

// The reference points into the passed vector and lives no longer than it. An unknown name yields
// a shared default object, so a missing tool shows up as a failed expectation on its texts.
const Werkzeugstand& werkzeug(const std::vector<Werkzeugstand>& b, const QString& name)
{
    for (const Werkzeugstand& w : b)
        if (w.Name == name)
            return w;
    static Werkzeugstand keins;
    return keins;
}

}  // namespace

TEST(Eingabezustand, EingabemodusZeigtNurSpeichernUndAbbruch)
{
    for (const Stammart& a : Stammarten()) {
        SCOPED_TRACE(a.Code);
        std::vector<Werkzeugstand> b = band(a.Code);
        // A tool hidden before (Löschen under the delete lock) stays hidden afterwards.
        for (Werkzeugstand& w : b)
            if (w.Name == QString::fromUtf16(u"Löschen"))
                w.Sichtbar = false;
        // The second argument means browsing. This call has no remembered states to restore; it
        // brings the band into its browsing form, and vorher then holds what the way back from
        // input must reach again.
        std::vector<bool> leer;
        EingabemodusWerkzeuge(b, true, a.Code, leer);
        const QStringList vorher = sichtbar(b);
        std::vector<bool> zustände;
        // The vector handed over here goes back in with the later call for browsing. This pair is
        // what keeps "Löschen" hidden across the input.
        EingabemodusWerkzeuge(b, false, a.Code, zustände);
        EXPECT_EQ(sichtbar(b), (QStringList{QStringLiteral("Speichern<F9>"), QStringLiteral("Abbruch")}));
        // Save and cancel are the tools "Neu" and "Schließen" under other captions, so they are
        // still found by these names. The window tests rely on it: klick("Neu") saves during an
        // input, klick("Schließen") cancels it.
        EXPECT_EQ(werkzeug(b, QStringLiteral("Neu")).Tooltip, QStringLiteral("Aktuellen Datensatz speichern"));
        EXPECT_EQ(werkzeug(b, QString::fromUtf16(u"Schließen")).Tooltip, QStringLiteral("Eingabe abbrechen ohne speichern"));
        EXPECT_TRUE(werkzeug(b, QStringLiteral("Neu")).Aktiv);
        EingabemodusWerkzeuge(b, true, a.Code, zustände);
        EXPECT_EQ(sichtbar(b), vorher);
        EXPECT_EQ(werkzeug(b, QStringLiteral("Neu")).Caption, QStringLiteral("Neu<F9>"));
        EXPECT_EQ(werkzeug(b, QString::fromUtf16(u"Schließen")).Caption, QString::fromUtf16(u"Schließen"));
        EXPECT_FALSE(vorher.contains(QString::fromUtf16(u"&Löschen")));
        // Only the client record disables "Neu" while browsing.
        EXPECT_EQ(werkzeug(b, QStringLiteral("Neu")).Aktiv, a.Code != StammArtCode::Mandant);
    }
}

TEST(Eingabezustand, WerkzeugeNachDatenbestand)
{
    std::vector<Werkzeugstand> b = band(1);
    // Without rows the four tools listed below stay active. Separators sit in the same vector and
    // are skipped by their empty name.
    WerkzeugeNachDatenbestand(b, false, false);
    QStringList aktiv;
    for (const Werkzeugstand& w : b)
        if (w.Aktiv && !w.Name.isEmpty())
            aktiv << w.Name;
    EXPECT_EQ(aktiv, (QStringList{QStringLiteral("Neu"), QStringLiteral("Suchen"), QStringLiteral("Import"),
                                   QString::fromUtf16(u"Schließen")}));
    WerkzeugeNachDatenbestand(b, true, false);
    for (const Werkzeugstand& w : b)
        EXPECT_TRUE(w.Aktiv) << w.Name.toStdString();
    // Hidden on purpose: the third argument outranks the missing rows and also undoes earlier
    // hiding, so the band must come back active and visible.
    b[2].Sichtbar = false;
    WerkzeugeNachDatenbestand(b, false, true);
    for (const Werkzeugstand& w : b)
        EXPECT_TRUE(w.Aktiv && w.Sichtbar) << w.Name.toStdString();
}

TEST(Eingabezustand, FreigabenJeArt)
{
    // Three results: 1 enabled, 0 disabled, -1 not named by the rules of the kind. The last case
    // expects -1, which is not the same as a control switched off.
    auto aktiv = [](const Eingabefreigaben& f, const QString& name) {
        for (const Steuerzustand& s : f.Steuerelemente)
            if (s.Name == name)
                return s.Aktiv ? 1 : 0;
        return -1;
    };
    struct Fall {
        int16_t art;
        bool blättern, neu;
        int formen;
        const char* name;
        int erwartet;
    };
    // Reading example: for kind 1 "Command1(0)" is off in a new input and on in a change, while
    // "Command1(3)" is on when browsing and off in a change. For kind 107 the fourth argument
    // decides about "TDBNumber1(16)": on with 2, off with 3.
    const Fall fälle[] = {
        {1, false, true, 2, "Command1(0)", 0},  {1, false, false, 2, "Command1(0)", 1}, {1, true, false, 2, "Command1(3)", 1},
        {1, false, false, 2, "Command1(3)", 0}, {1, false, true, 2, "ABWert(1)", 1},    {1, true, false, 2, "Budget", 0},
        {3, false, false, 2, "Command1(5)", 1}, {4, false, false, 2, "TDBNumber1(25)", 0},
        {4, false, false, 2, "Command1(7)", 1}, {107, false, false, 2, "TDBNumber1(16)", 1},
        {107, false, false, 3, "TDBNumber1(16)", 0}, {107, false, false, 2, "TDBNumber1(13)", 0},
        {107, false, false, 3, "Check1(8)", 0}, {108, false, true, 2, "TDBNumber1(31)", 0},
        {108, false, true, 2, "TDBText1(29)", 1}, {108, true, false, 2, "Command1(8)", 0}, {106, false, false, 2, "Command1(0)", -1},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(aktiv(EingabeFreigaben(f.art, f.blättern, f.neu, f.formen), QString::fromLatin1(f.name)), f.erwartet)
            << f.art << " " << f.name << " blättern " << f.blättern;
    const Eingabefreigaben anlage = EingabeFreigaben(4, false, true, 2);
    ASSERT_EQ(anlage.Grids.size(), 2u);
    EXPECT_EQ(anlage.Grids[0].Spalten, (QStringList{QStringLiteral("Wert"), QStringLiteral("Status")}));
    EXPECT_FALSE(anlage.Grids[0].Hinzufügen);
    EXPECT_TRUE(anlage.Grids[1].Hinzufügen);
    // The value changes take typing in every column but the counter and the asset's number.
    EXPECT_EQ(anlage.Grids[1].Spalten, (QStringList{QStringLiteral("Nr"), QStringLiteral("Datum"), QStringLiteral("Bemerkung"),
                                                     QStringLiteral("Anschaffungswert"), QStringLiteral("AfAWert")}));
    // Deleting depends on the third argument: a new asset gives false here, while the change of an
    // existing one gives true in the next line.
    EXPECT_FALSE(anlage.Grids[1].Löschen);
    EXPECT_TRUE(EingabeFreigaben(4, false, false, 2).Grids[1].Löschen);
    for (const Gridrechte& g : EingabeFreigaben(3, true, false, 2).Grids)
        EXPECT_FALSE(g.Eingeben || g.Hinzufügen || g.Löschen || g.Ändern);
}

TEST(Eingabezustand, Kontextmenues)
{
    // One object is carried through the whole test and altered step by step, so each block builds
    // on the fields set before it.
    Kontextlage lage;
    lage.StammArt = 1;
    lage.HatZeilen = true;
    QStringList t = KontextmenüTexte(lage);
    ASSERT_EQ(t.size(), 16);
    EXPECT_EQ(t[0], QStringLiteral("Drucken;Drucken;"));
    EXPECT_EQ(t[1], QStringLiteral("Kontoblatt;Kontoblatt;"));
    EXPECT_EQ(t[9], QString::fromUtf16(u"Aktuellen Datensatz löschen;Löschen;"));
    EXPECT_EQ(t[13], QStringLiteral("Speicherfeld: Nicht eingestellt"));
    EXPECT_EQ(t[15], QString::fromUtf16(u"Zurück;Ende"));

    // Kind 106 has no account sheet, yet its place stays as an empty text. The list keeps 16
    // entries, so an index means the same command for both kinds tested.
    lage.StammArt = 106;
    lage.HatZeilen = false;
    lage.Löschsperre = true;
    lage.SuchlisteVerborgen = true;
    lage.Speicherfeld = QStringLiteral("Bezeichnung");
    t = KontextmenüTexte(lage);
    ASSERT_EQ(t.size(), 16);
    // Missing rows put "1" into the third field, while "Neu" needs no row and carries no mark. The
    // hidden search list puts its "1" into the fourth field instead.
    EXPECT_EQ(t[0], QStringLiteral("Drucken;Drucken;1"));
    EXPECT_TRUE(t[1].isEmpty());
    EXPECT_EQ(t[6], QString::fromUtf16(u"Aktuellen Datensatz ändern;Ändern;1"));
    EXPECT_EQ(t[7], QStringLiteral("Neuen Datensatz erstellen;Neu"));
    EXPECT_EQ(t[11], QStringLiteral("Suchliste ausblenden;;;1"));
    EXPECT_EQ(t[12], QStringLiteral("Symbolleiste ausblenden;;;"));
    EXPECT_EQ(t[13], QStringLiteral("Speicherfeld: Bezeichnung"));

    lage.HatZeilen = true;
    EXPECT_EQ(KontextmenüTexte(lage)[9], QString::fromUtf16(u"Aktuellen Datensatz löschen;Löschen;1"));

    // During an input the menu shrinks to cancel, save, an empty entry and the way back.
    // Neueingabe changes nothing but the wording of the save entry.
    lage.Eingabemodus = true;
    lage.Neueingabe = true;
    t = KontextmenüTexte(lage);
    EXPECT_EQ(t, (QStringList{QStringLiteral("Eingabe abbrechen ohne speichern;Schließen"),
                               QStringLiteral("Neuen Datensatz speichern;Neu"), QString(), QString::fromUtf16(u"Zurück;Ende")}));
    lage.Neueingabe = false;
    EXPECT_EQ(KontextmenüTexte(lage)[1], QStringLiteral("Datensatz speichern;Neu"));
}

TEST(Eingabezustand, SuchlisteBreite)
{
    struct Fall {
        const char* text;
        float breite;
    };
    // The leading number counts and the rest is ignored: "33.5xyz" gives 33.5, and "27,5" stops at
    // the comma and gives 27. Results outside 5 to 70 and texts without a number become 30, so
    // "4.9" and "75" give 30 while "5" and "70" stay.
    const Fall fälle[] = {{"", 30}, {"0", 30},      {"4", 30},     {"4.9", 30},  {"5", 5},        {"70", 70},
                          {"75", 30}, {" 27.5", 27.5f}, {"27,5", 27}, {"abc", 30}, {"33.5xyz", 33.5f}, {"-10", 30}};
    for (const Fall& f : fälle)
        EXPECT_FLOAT_EQ(SuchlisteBreiteLesen(QString::fromLatin1(f.text)), f.breite) << f.text;
    // A blank takes the place of the plus sign and the decimal sign is a point. Reading must
    // accept both, which the round trip with 41.3 shows.
    EXPECT_EQ(SuchlisteBreiteText(27.5f), QStringLiteral(" 27.5"));
    EXPECT_EQ(SuchlisteBreiteText(30), QStringLiteral(" 30"));
    EXPECT_EQ(SuchlisteBreiteText(-2.25f), QStringLiteral("-2.25"));
    EXPECT_FLOAT_EQ(SuchlisteBreiteLesen(SuchlisteBreiteText(41.3f)), 41.3f);
    // Letter case does not matter, and an empty field name matches nothing, not even another empty
    // one.
    EXPECT_TRUE(IstSpeicherfeld(QStringLiteral("Bezeichnung"), QStringLiteral("bezeichnung")));
    EXPECT_FALSE(IstSpeicherfeld(QString(), QString()));
    EXPECT_FALSE(IstSpeicherfeld(QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung")));
}

// The table takes its first month from the open client, so these cases need the client environment
// although they show no window.
class Jahrestabelle : public MandantUmgebung {};

TEST_F(Jahrestabelle, VierzehnZeilenAbDemErstenGeschaeftsmonat)
{
    ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
    struct Fall {
        bool abweichend;
        int16_t monat;
        const char16_t* erste;
        const char16_t* zwölfte;
    };
    // The months wrap after December: starting with month 7, row 12 is eleven months later and
    // therefore June; starting with month 3 it is February.
    const Fall fälle[] = {{false, 1, u"Januar", u"Dezember"}, {true, 7, u"Juli", u"Juni"}, {true, 3, u"März", u"Februar"}};
    for (const Fall& f : fälle) {
        OffenerMandant().Geschäftsjahrbeginn = {f.abweichend, f.monat};
        ArrayObjekt t;
        // Rows count from 1: twelve months, then the sum in 13 and the end balance in 14. Columns
        // count from 0, with the row's name in column 0.
        JahreswerteTabelleAnlegen(t);
        EXPECT_EQ(t.LowerBound(1), 1);
        EXPECT_EQ(t.UpperBound(1), 14);
        EXPECT_EQ(t.Count(2), 5);
        EXPECT_EQ(t.Value(1, 0).toString(), QString::fromUtf16(f.erste));
        EXPECT_EQ(t.Value(12, 0).toString(), QString::fromUtf16(f.zwölfte));
        EXPECT_EQ(t.Value(13, 0).toString(), QStringLiteral("Summe"));
        EXPECT_EQ(t.Value(14, 0).toString(), QStringLiteral("Endsaldo"));
        EXPECT_EQ(t.DefaultColumnType(3), Arraytyp::Currency);
    }
}
