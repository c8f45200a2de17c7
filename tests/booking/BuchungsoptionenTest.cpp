// The booking options without their window: every switch reaches its own store and comes back,
// the odd stored values, the save field, the mandatory fields, the receipt-number circles and the
// working copies of the mask layout with the flag that asks for the mask to be built again.
#include <functional>
#include <optional>
#include <set>

#include "BuchungsUmgebung.h"
#include "booking/fenster/BuchungsoptionenModell.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "ui/BuchungsmaskeLayout.h"

namespace {

// Decides which store Gespeichert reads. NurSpeicher has no stored text, so such a switch can be
// checked just in memory and by loading again.
enum class Ablage { AlleMandanten, Maske, Mandant, NurSpeicher };

struct Schalterablage {
    int index;
    Ablage ablage;
    const char* schlüssel;
};

// Where each check box of the dialog keeps its setting.
const Schalterablage Ablagen[BuchungsoptionenSchalter] = {
    {0, Ablage::Mandant, "NormalbuchungMitKostenstelle"},
    {1, Ablage::Mandant, "BuchungKostenstelleProjektDatumPrüfen"},
    {2, Ablage::AlleMandanten, "BuchungUStSeitePrüfen"},
    {3, Ablage::AlleMandanten, "BuchungMinusBestandPrüfen"},
    {4, Ablage::AlleMandanten, "EASeitentausch"},
    {5, Ablage::AlleMandanten, "VorlagenEinsetzungMitLöschung"},
    {6, Ablage::AlleMandanten, "VorlagenEinsetzungbeiFeldwechsel"},
    {7, Ablage::AlleMandanten, "BuchungstextAutoFüllohneVorlageneinsetzung"},
    {8, Ablage::AlleMandanten, "BuchungstextohneAutoFüll"},
    {9, Ablage::AlleMandanten, "MaskenaufbauBeschleunigenV14"},
    {10, Ablage::AlleMandanten, "VideoleisteOhneMerker"},
    {11, Ablage::AlleMandanten, "NeuEingabeFortsetzen"},
    {12, Ablage::AlleMandanten, "AufAbPfeileVerwenden"},
    {13, Ablage::AlleMandanten, "KontenSaldoAnzeige"},
    {14, Ablage::AlleMandanten, "VorlageMitAusgkto"},
    {15, Ablage::Mandant, "BuchungKostenstelleBestandskontoSperre"},
    {16, Ablage::Mandant, "BuchungnurmitvorhandenerKostenstelle"},
    {17, Ablage::Mandant, "BelegDokumentVerzeichnisFixieren"},
    {18, Ablage::Mandant, "BuchmaskeUStIdNrZulassen"},
    {19, Ablage::Mandant, "BuchmaskeUStIdNrSperre"},
    {20, Ablage::NurSpeicher, "BuchmaskeKostenstelleAutoAufklappen"},
    {21, Ablage::Maske, "SplittbuchungSchleppen"},
    {22, Ablage::Mandant, "FreieBuchungMitKostenstelle"},
};

// Reads a switch straight from its store, past BuchungsoptionenModell. If Laden and Speichern
// shared the same wrong key, a round trip through the model would still succeed; reading by the
// keys in Ablagen would not.
std::optional<bool> Gespeichert(const Schalterablage& a)
{
    // Several keys contain umlauts, so their bytes must be read as UTF-8 for the lookup to match.
    const QString key = QString::fromUtf8(a.schlüssel);
    switch (a.ablage) {
    case Ablage::AlleMandanten:
        return IniTextAlsBoolean(IniLesen(QString(), QStringLiteral("AlleMandanten"), key, QString()));
    case Ablage::Maske:
        return IniTextAlsBoolean(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), key, QString()));
    case Ablage::Mandant: {
        // Client settings count just with the exact texts 1 and 0. Other text gives an empty
        // optional, which equals neither on nor off, so the caller's comparison fails instead of
        // taking it for off.
        const QString text = EinstellungLesen(key);
        if (text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    case Ablage::NurSpeicher:
        return std::nullopt;
    }
    return std::nullopt;
}

class BuchungsoptionenTest : public BuchungsUmgebung {
protected:
    // Builds a new model for each call, so a load after Speichern shows what was really kept and
    // not what an earlier model still holds. With sperre the mask and the mandatory fields stay
    // out of a save.
    static BuchungsoptionenModell Geladen(bool sperre = false)
    {
        BuchungsoptionenModell m(sperre);
        m.Laden();
        return m;
    }
};

TEST_F(BuchungsoptionenTest, JederSchalterErreichtSeineAblageUndKommtZurück)
{
    // Both values are needed, because a switch stuck on would pass with true alone. The pass with
    // false has to run last: it leaves the switches off for the single-switch check after the
    // loop.
    for (bool an : {true, false}) {
        SCOPED_TRACE(an);
        BuchungsoptionenModell m = Geladen();
        for (bool& s : m.Werte.Schalter)
            s = an;
        m.Speichern();
        for (const Schalterablage& a : Ablagen) {
            SCOPED_TRACE(a.schlüssel);
            // The helper returns an empty optional for NurSpeicher, which never equals a bool
            // value; that switch is checked in memory below.
            if (a.ablage != Ablage::NurSpeicher) {
                EXPECT_EQ(Gespeichert(a), std::optional<bool>(an));
            }
        }
        // Saving has to update the objects in memory as well as the stores. Switches 20, 0 and 4
        // are the samples.
        EXPECT_EQ(Optionen().BuchmaskeKostenstelleAutoAufklappen, an);
        EXPECT_EQ(OffenerMandant().NormalbuchungMitKostenstelle, an);
        EXPECT_EQ(Optionen().EASeitentausch, an);
        // Read again, from memory and the stores, every switch shows what was saved.
        const BuchungsoptionenModell neu = Geladen();
        for (int i = 0; i < BuchungsoptionenSchalter; ++i)
            EXPECT_EQ(neu.Werte.Schalter[size_t(i)], an) << "Check1(" << i << ")";
    }
    // A single switch moves only its own setting.
    BuchungsoptionenModell m = Geladen();
    // The loop left all switches off, so a true at another index could come just from this one,
    // for example through a shared key.
    m.Werte.Schalter[21] = true;
    m.Speichern();
    const BuchungsoptionenModell neu = Geladen();
    for (int i = 0; i < BuchungsoptionenSchalter; ++i)
        EXPECT_EQ(neu.Werte.Schalter[size_t(i)], i == 21) << "Check1(" << i << ")";
}

TEST_F(BuchungsoptionenTest, UngewöhnlicheGespeicherteWerte)
{
    // A template mode outside 0 to 2 shows "Nein" and is saved as 0.
    Optionen().VorlagenSpeicherung = 5;
    BuchungsoptionenModell m = Geladen();
    EXPECT_EQ(m.Werte.Vorlage, 0);
    m.Speichern();
    EXPECT_EQ(Optionen().VorlagenSpeicherung, 0);
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("VorlagenSpeicherung"), QString()), QStringLiteral("0"));

    // The document display shows the PDF option for 0 and for a value outside 0 to 2.
    for (int16_t wert : {int16_t(0), int16_t(7)}) {
        OffenerMandant().BelegDokumentAnzeigeform = wert;
        EXPECT_EQ(Geladen().Werte.BelegDoku, 0) << wert;
    }
    // A valid value must come through unchanged; a load that returned 0 for everything would pass
    // the loop above.
    OffenerMandant().BelegDokumentAnzeigeform = 1;
    EXPECT_EQ(Geladen().Werte.BelegDoku, 1);

    // Search lists: rows and width in percent, stored as shown.
    m = Geladen();
    m.Werte.ZeilenSuchlisten = 20;
    m.Werte.BreiteSuchlisten = 55;
    m.Speichern();
    EXPECT_EQ(Optionen().MaximalZeilenSuchlisten, 20);
    // The options object holds a fraction, 55 / 100 = 0.55, which binary floating point cannot
    // represent exactly, so the comparison allows for rounding. The ini text keeps the percent
    // number.
    EXPECT_FLOAT_EQ(Optionen().MaximalBreiteSuchlisten, 0.55f);
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("MaximalBreiteSuchlisten"), QString()), QStringLiteral("55"));
    EXPECT_EQ(Geladen().Werte.BreiteSuchlisten, 55);
}

TEST_F(BuchungsoptionenTest, SpeicherfeldNurMitGenauemFeldnamen)
{
    struct Fall {
        const char* gespeichert;
        const char* gezeigt;
    };
    const Fall fälle[] = {{"Brutto", "Brutto"}, {"brutto", "Kein Speicherfeld"}, {"Unbekannt", "Kein Speicherfeld"}, {"", "Kein Speicherfeld"}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.gespeichert);
        IniSchreiben(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), Variant(QString::fromUtf8(f.gespeichert)));
        BuchungsoptionenModell m = Geladen();
        // Speicherfeld is an index into this list, so the test stops here if the list is too
        // short.
        ASSERT_GT(m.Werte.Speicherfelder.size(), 10);
        EXPECT_EQ(m.Werte.Speicherfelder.at(m.Werte.Speicherfeld), QString::fromUtf8(f.gezeigt));
        m.Speichern();
        // Index 0 is the entry "Kein Speicherfeld" and is saved as an empty text, not by its
        // caption. Saving thus also removes an unusable name: "Unbekannt" loads as index 0 and
        // leaves an empty text in the store.
        const QString erwartet = m.Werte.Speicherfeld == 0 ? QString() : QString::fromUtf8(f.gezeigt);
        // The default "?" tells a stored empty text from a value that was not found, which would
        // come back as "?" and fail.
        EXPECT_EQ(IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("Speicherfeld"), QStringLiteral("?")), erwartet);
    }
}

TEST_F(BuchungsoptionenTest, PflichtfelderUndBelegkreise)
{
    BuchungsoptionenModell m = Geladen();
    ASSERT_EQ(m.Werte.Pflichtfelder.size(), 9u);
    EXPECT_EQ(m.Werte.Pflichtfelder[0].Eingabefeld, QStringLiteral("Belegnummer"));
    m.Werte.Pflichtfelder[0] = {QStringLiteral("Belegnummer"), true, QStringLiteral("Beleg fehlt")};
    m.Speichern();
    // One entry per field, joined by "~", each made of flag and text with "|" between them: -1 for
    // mandatory, 0 for optional. The names are not stored, so the position alone ties an entry to
    // its field.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("PflichtfelderBuchmaske"), Variant(), true),
              QStringLiteral("-1|Beleg fehlt~0|~0|~0|~0|~0|~0|~0|~0|"));

    // "|" and "~" in a text would break the list: they become blanks, the other rows stay.
    m = Geladen();
    EXPECT_TRUE(m.Werte.Pflichtfelder[0].Pflicht);
    EXPECT_EQ(m.Werte.Pflichtfelder[0].Fehlertext, QStringLiteral("Beleg fehlt"));
    m.Werte.Pflichtfelder[2] = {m.Werte.Pflichtfelder[2].Eingabefeld, true, QStringLiteral("Text|fehlt~!")};
    m.Speichern();
    m = Geladen();
    EXPECT_EQ(m.Werte.Pflichtfelder[2].Fehlertext, QStringLiteral("Text fehlt !"));
    EXPECT_TRUE(m.Werte.Pflichtfelder[0].Pflicht);
    EXPECT_FALSE(m.Werte.Pflichtfelder[1].Pflicht);

    // Three stored entries leave the other six optional without a text.
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("PflichtfelderBuchmaske"), QStringLiteral("-1|A~-1|B~0|C"), true));
    m = Geladen();
    EXPECT_TRUE(m.Werte.Pflichtfelder[1].Pflicht);
    // The third entry is optional and still keeps its text C, so the text does not depend on the
    // flag.
    EXPECT_EQ(m.Werte.Pflichtfelder[2].Fehlertext, QStringLiteral("C"));
    for (size_t i = 3; i < 9; ++i) {
        EXPECT_FALSE(m.Werte.Pflichtfelder[i].Pflicht);
        EXPECT_TRUE(m.Werte.Pflichtfelder[i].Fehlertext.isEmpty());
    }

    // Circles: value and action of a circle reach the booking year's settings.
    ASSERT_EQ(m.Werte.Belegkreise.size(), 30u);
    EXPECT_EQ(m.Werte.Belegkreise[3].Kreis, 3);
    // The leading zeros belong to the value; handled as a number it would come back as 420.
    m.Werte.Belegkreise[3].Wert = QStringLiteral("00420");
    m.Werte.Belegkreise[3].Kopieren = true;
    m.Werte.BelegAktion = 2;
    m.Speichern();
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern[3], QStringLiteral("00420"));
    // The copy flags of a year form one text separated by semicolons, under a key ending in that
    // year. section counts from 0, so 3 to 3 picks circle 3.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegKreisKopierAktion2024")).section(u';', 3, 3), QStringLiteral("1"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("BelegkreisAktionJahreswechsel")), QStringLiteral("2"));
    m = Geladen();
    EXPECT_EQ(m.Werte.Belegkreise[3].Wert, QStringLiteral("00420"));
    EXPECT_TRUE(m.Werte.Belegkreise[3].Kopieren);
    EXPECT_FALSE(m.Werte.Belegkreise[2].Kopieren);
    EXPECT_EQ(m.Werte.BelegAktion, 2);
}

TEST_F(BuchungsoptionenTest, MaskenkopienUndNeuaufbau)
{
    int16_t form = 0;
    BuchungsmaskeStandardlayout(form);
    // const auto copies the element list even if the function returns a reference. A reference
    // would follow later changes and the comparison would prove nothing.
    const auto elementeVorher = Maskenelemente();

    // Edits in the working copies change nothing until they are saved.
    BuchungsoptionenModell m = Geladen();
    // The second argument picks the text: 0 sets Tag, 1 sets Hilfetext. In both, a semicolon
    // becomes one blank, so one at the end leaves a trailing blank.
    m.ElementtextSetzen(7, 0, QStringLiteral("Text;mit;Trenner"));
    m.ElementtextSetzen(7, 1, QStringLiteral("Hilfe;"));
    // Element 11 is one that Ausblendbar refuses, so this call has no effect, while element 4 is
    // hidden.
    m.ElementAusblenden(11, true);   // Brutto
    m.ElementAusblenden(4, true);    // Kostenstelle
    EXPECT_EQ(m.Elementkopie[7].Tag, QStringLiteral("Text mit Trenner"));
    EXPECT_EQ(m.Elementkopie[7].Hilfetext, QStringLiteral("Hilfe "));
    EXPECT_FALSE(m.Elementkopie[11].Verborgen);
    EXPECT_TRUE(m.Elementkopie[4].Verborgen);
    for (int nr : {1, 5, 8, 9, 11})
        EXPECT_FALSE(BuchungsoptionenModell::Ausblendbar(nr)) << nr;
    EXPECT_EQ(Maskenelemente()[7].Tag, elementeVorher[7].Tag);

    // Input order: the ends do not move; down and up swap with the neighbour.
    ASSERT_EQ(m.Eingabefolge.size(), size_t(BuchungsoptionenEingabecodes));
    // The calls return the position the entry has afterwards. With 19 codes the positions run from
    // 0 to 18, so both ends return themselves.
    EXPECT_EQ(m.EingabefolgeHoch(0), 0);
    EXPECT_EQ(m.EingabefolgeRunter(18), 18);
    EXPECT_EQ(m.EingabefolgeRunter(0), 1);
    EXPECT_EQ(m.Eingabefolge[0], 2);
    EXPECT_EQ(m.Eingabefolge[1], 1);
    m.FarbeSetzen(4, 0, 0x00FFFF);
    m.Speichern();
    EXPECT_TRUE(MaskenlayoutGeändert());
    EXPECT_EQ(Maskenelemente()[7].Tag, QStringLiteral("Text mit Trenner"));
    EXPECT_TRUE(Maskenelemente()[4].Verborgen);
    EXPECT_EQ(Maskenallgemein().Fokusfarbe, 0x00FFFF);
    EXPECT_TRUE(Maskenallgemein().Tabfolge.startsWith(QLatin1String("2,1,3,")));

    // A stored order of three codes is shown in the standard order.
    Maskenallgemein().Tabfolge = QStringLiteral("3,1,2,");
    m = Geladen();
    // An incomplete list is dropped as a whole: 3,1,2 does not even lead the new order. The text
    // form has a comma after the last code too.
    EXPECT_EQ(m.EingabefolgeText(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"));

    // Which changes ask for the mask to be built again.
    struct Fall {
        const char* was;
        std::function<void(BuchungsoptionenModell&)> ändern;
        bool neuaufbau;
    };
    // The switches are inverted and EAFormat steps 0 to 1, 1 to 2, 2 to 0, so these edits change
    // the value whatever was loaded. Setting a fixed value could change nothing and would then
    // expect no rebuild.
    const Fall fälle[] = {
        {"nichts", [](BuchungsoptionenModell&) {}, false},
        {"Neueingabe fortsetzen", [](BuchungsoptionenModell& x) { x.Werte.Schalter[11] = !x.Werte.Schalter[11]; }, false},
        {"Anzeigeseiten tauschen", [](BuchungsoptionenModell& x) { x.Werte.Schalter[4] = !x.Werte.Schalter[4]; }, true},
        {"EA-Format", [](BuchungsoptionenModell& x) { x.Werte.EAFormat = (x.Werte.EAFormat + 1) % 3; }, true},
        {"Beschriftungsposition", [](BuchungsoptionenModell& x) { x.Eigenschaftenkopie.Stil1 = 2; }, true},
        {"Elementfarbe", [](BuchungsoptionenModell& x) { x.FarbeSetzen(1, 30, 255); }, true},
        {"Hilfstext", [](BuchungsoptionenModell& x) { x.ElementtextSetzen(41, 1, QStringLiteral("neu")); }, true},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        BuchungsoptionenModell x = Geladen();
        // For the first case the live layout still holds the short order 3,1,2. Without this save
        // its difference from the loaded standard order could count as a change and spoil the case
        // "nichts".
        x.Speichern();   // the standard order stored first
        x = Geladen();
        // The flag starts as the opposite of the expected result, so Speichern has to set it for a
        // mask change and clear it otherwise. A save that left the flag alone would fail in each
        // case.
        MaskenlayoutGeändert() = !f.neuaufbau;
        f.ändern(x);
        x.Speichern();
        EXPECT_EQ(MaskenlayoutGeändert(), f.neuaufbau);
    }
}

TEST_F(BuchungsoptionenTest, AusDerBuchungstabelleBleibenMaskeUndPflichtfelder)
{
    int16_t form = 1;
    BuchungsmaskeStandardlayout(form);
    const auto elementeVorher = Maskenelemente();
    const QString folgeVorher = Maskenallgemein().Tabfolge;
    ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("PflichtfelderBuchmaske"), QStringLiteral("-1|A"), true));
    MaskenlayoutGeändert() = false;

    BuchungsoptionenModell m = Geladen(true);
    // With the lock the list stays empty after loading. Saving it as usual would overwrite the
    // stored "-1|A", so Speichern has to leave that key alone.
    EXPECT_TRUE(m.Werte.Pflichtfelder.empty());
    m.ElementtextSetzen(2, 0, QStringLiteral("anders"));
    m.FarbeSetzen(3, 0, 123);
    m.EingabefolgeStandard();
    // In the test above this switch asks for a rebuild. Here the flag must stay false even so: the
    // lock outweighs the kind of change.
    m.Werte.Schalter[4] = !m.Werte.Schalter[4];
    m.Werte.Schalter[11] = !m.Werte.Schalter[11];
    const bool neueingabe = m.Werte.Schalter[11];
    m.Speichern();
    // The other settings are saved ...
    EXPECT_EQ(Optionen().NeuEingabeFortsetzen, neueingabe);
    // ... the mask, its flag and the mandatory fields are not.
    EXPECT_FALSE(MaskenlayoutGeändert());
    EXPECT_EQ(Maskenelemente()[2].Tag, elementeVorher[2].Tag);
    EXPECT_EQ(Maskenallgemein().Tabfolge, folgeVorher);
    EXPECT_EQ(EinstellungLesen(QStringLiteral("PflichtfelderBuchmaske"), Variant(), true), QStringLiteral("-1|A"));
}

TEST_F(BuchungsoptionenTest, HilfetexteDerSteuerelemente)
{
    EXPECT_EQ(BuchungsoptionenStatustext(QStringLiteral("Check1(21)")), QStringLiteral("Einstellung: Splittbuchungen schleppen ein/aus"));
    EXPECT_EQ(BuchungsoptionenStatustext(QStringLiteral("Kopierfelder"), QStringLiteral("Beleg-Nr")),
              QStringLiteral("Beleg-Nr bei neuen Buchungen kopieren ein/aus"));
    EXPECT_EQ(BuchungsoptionenStatustext(QStringLiteral("Commask1(4)")), QStringLiteral("Standard-Eingabefolge einstellen"));
    EXPECT_TRUE(BuchungsoptionenStatustext(QStringLiteral("List1(0)")).isEmpty());
    // The last switch has index 22, so 23 lies just past the end and gets an empty text like an
    // unknown control.
    EXPECT_TRUE(BuchungsoptionenStatustext(QStringLiteral("Check1(23)")).isEmpty());

    const auto tips = BuchungsoptionenTips();
    std::set<QString> gesehen;
    for (const auto& t : tips) {
        SCOPED_TRACE(t.Steuerelement.toStdString());
        // insert returns false in second for a name already present, so a control listed twice
        // fails here. The set then serves to find the tip of each switch.
        EXPECT_TRUE(gesehen.insert(t.Steuerelement).second);
        EXPECT_FALSE(t.Text.contains(u'\n'));
        EXPECT_TRUE(t.Text.startsWith(QStringLiteral("Über diese Option")) || t.Text.startsWith(QLatin1String("Hiermit stellen Sie")));
    }
    // Every check box has its tip.
    for (int i = 0; i < BuchungsoptionenSchalter; ++i)
        EXPECT_TRUE(gesehen.count(QStringLiteral("Check1(%1)").arg(i))) << i;
    const auto belegAktion = std::find_if(tips.begin(), tips.end(), [](const auto& t) { return t.Steuerelement == QLatin1String("BelegAktion.Option(1)"); });
    // Checked before use, because reading through the end iterator is undefined.
    ASSERT_NE(belegAktion, tips.end());
    EXPECT_EQ(belegAktion->Titel, QStringLiteral("Aktionen beim Jahreswechsel mit Saldierung"));
}

}  // namespace
