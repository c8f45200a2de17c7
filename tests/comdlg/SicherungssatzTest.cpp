/*
 * Checks the rules that decide which files a backup or restore handles, without opening a window
 * or touching a file. A product and its list of masks become a table of rows; a set number selects
 * rows and an archive name, and an archive entry finds its way back to a row and thus to its
 * folder. On top of this come the names for several versions of one file in the same archive and
 * the choice of what is ticked at the start. The last test covers the texts for error numbers,
 * which depend on the mode.
 */
#include <gtest/gtest.h>

#include "comdlg/Fehlertexte.h"
#include "comdlg/Sicherungssatz.h"
#include "comdlg/ZipEngine.h"

using namespace comdlg;

TEST(Sicherungssatz, ProduktUndMaskentabelle)
{
    EXPECT_EQ(ProduktErkennen(QStringLiteral("QZ-Buch für Windows")).Mandantmaske, QStringLiteral("QZBU"));
    EXPECT_TRUE(ProduktErkennen(QStringLiteral("QZ-Buch für Windows")).MandantNrAnzeigen);
    // The product is recognised inside a longer title as well, here behind "Mein".
    EXPECT_FALSE(ProduktErkennen(QStringLiteral("Mein QZ-Fakt")).MandantNrAnzeigen);
    // An unknown product is no error: it shows the client number and has an empty client mask.
    EXPECT_TRUE(ProduktErkennen(QStringLiteral("Unbekannt")).MandantNrAnzeigen);
    EXPECT_EQ(ProduktErkennen(QStringLiteral("Unbekannt")).Mandantmaske, QString());

    // Row 0 comes from the main file, the others from the masks between the semicolons in their
    // order. Seven masks therefore give eight rows.
    const Maskentabelle t = MaskentabelleBauen(QStringLiteral("/daten/QZBU007.MDB"),
                                               QStringLiteral("/daten/QZBU*.MDB;/prog/*.LST;/lokal/*.INI;/lokal/*.cb2;/global/GliederungQZBuch*.MDB;/daten/Belege/*.*;*.GRD"),
                                               QStringLiteral("/prog/"), true);
    ASSERT_EQ(t.Zeilen.size(), 8u);
    EXPECT_EQ(t.Zeilen[0].Verzeichnis, QStringLiteral("/daten/"));
    EXPECT_EQ(t.Zeilen[0].Muster, QStringLiteral("QZBU007.MDB"));
    EXPECT_EQ(t.Zeilen[0].Kategorie, QStringLiteral("Aktueller Mandant"));
    // The client category has a second pattern behind the bar, the form that DateienErmitteln
    // takes apart to drop names without three digits. A mask without a known category, such as
    // *.*, gets an empty one.
    const std::pair<QString, QString> erwartet[] = {
        {QStringLiteral("QZBU*.MDB"), QStringLiteral("Mandant|QZBU###*.MDB")}, {QStringLiteral("*.LST"), QStringLiteral("Report")},
        {QStringLiteral("*.INI"), QStringLiteral("Einstellung")},             {QStringLiteral("*.cb2"), QStringLiteral("Menülayout")},
        {QStringLiteral("GliederungQZBuch*.MDB"), QStringLiteral("Gliederung")}, {QStringLiteral("*.*"), QString()},
        {QStringLiteral("*.GRD"), QStringLiteral("Tabellenlayout")},
    };
    // The index is shifted by one, because row 0 with the current client has been checked above.
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        EXPECT_EQ(t.Zeilen[i + 1].Muster, erwartet[i].first) << i;
        EXPECT_EQ(t.Zeilen[i + 1].Kategorie, erwartet[i].second) << i;
    }
    EXPECT_EQ(t.Zeilen[6].Verzeichnis, QStringLiteral("/daten/Belege/"));
    EXPECT_EQ(t.Zeilen[7].Verzeichnis, QStringLiteral("/prog/"));   // a mask without a folder
    EXPECT_EQ(t.Beispielarchiv, QStringLiteral("QZBuchSicherungAlles.Zip"));

    // The name passed as the last argument counts only for set 1. Sets 0 and 2 have fixed endings,
    // and an unknown set gives an empty name.
    EXPECT_EQ(ArchivDateiname(QStringLiteral("QZBuchSicherung"), 0, QStringLiteral("Mandanten")), QStringLiteral("QZBuchSicherungAlles.ZIP"));
    EXPECT_EQ(ArchivDateiname(QStringLiteral("QZBuchSicherung"), 1, QStringLiteral("Mandanten")), QStringLiteral("QZBuchSicherungMandanten.ZIP"));
    EXPECT_EQ(ArchivDateiname(QStringLiteral("QZBuchSicherung"), 2, QStringLiteral("Mandanten")), QStringLiteral("QZBuchSicherungZusatz.ZIP"));
    EXPECT_EQ(ArchivDateiname(QStringLiteral("QZBuchSicherung"), 3, QStringLiteral("Mandanten")), QString());
    // The second argument is the number of the last row. Row 0 belongs to no set; set 1 is row 1
    // alone and set 2 the rest, so the two together make up set 0.
    EXPECT_EQ(MaskenzeilenDesSatzes(0, 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(MaskenzeilenDesSatzes(1, 4), (std::vector<int>{1}));
    EXPECT_EQ(MaskenzeilenDesSatzes(2, 4), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(MaskenzeilenDesSatzes(3, 4).empty());
}

TEST(Sicherungssatz, KopienamenUndZiele)
{
    // The number goes before the extension, so that a copy still fits masks such as *.MDB.
    EXPECT_EQ(Kopiename(QStringLiteral("QZBU001.MDB"), 2), QStringLiteral("QZBU001_(Kopie_2).MDB"));
    EXPECT_EQ(Kopiename(QStringLiteral("A.cb2"), 1), QStringLiteral("A_(Kopie_1).cb2"));
    const QStringList vorhanden = {QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU001_(KOPIE_1).MDB")};
    // Number 1 is taken although it is written as KOPIE in capitals: names are compared regardless
    // of case, so 2 is the first free number.
    EXPECT_EQ(FreierEintragsname(QStringLiteral("QZBU001.MDB"), vorhanden), QStringLiteral("QZBU001_(Kopie_2).MDB"));
    EXPECT_EQ(FreierEintragsname(QStringLiteral("QZBU002.MDB"), vorhanden), QStringLiteral("QZBU002.MDB"));
    // Undoes Kopiename, so that each version is restored under the original name; a name without
    // the addition stays as it is.
    EXPECT_EQ(Zielname(QStringLiteral("QZBU001_(Kopie_2).MDB")), QStringLiteral("QZBU001.MDB"));
    EXPECT_EQ(Zielname(QStringLiteral("QZBU001.MDB")), QStringLiteral("QZBU001.MDB"));

    Maskentabelle t = MaskentabelleBauen(QStringLiteral("/d/QZBU001.MDB"), QStringLiteral("/d/QZBU*.MDB;/p/*.LST"), QStringLiteral("/p/"), true);
    DateilisteZeile a;
    a.Datei = QStringLiteral("QZBU001_(Kopie_3).MDB");
    // The entry fits QZBU###*.MDB because the star takes up "_(Kopie_3)". It lands in row 1 and
    // not in row 0, and its category is the part before the bar.
    EintragZuordnen(a, t);
    EXPECT_EQ(a.Maskenzeile, 1);
    EXPECT_EQ(a.Speicherort, QStringLiteral("/d/"));
    EXPECT_EQ(a.Art, QStringLiteral("Mandant"));
    DateilisteZeile b;
    b.Datei = QStringLiteral("fremd.xyz");
    EintragZuordnen(b, t);
    // An entry that fits no mask gets -1 and no folder, so there is no place to restore it to.
    EXPECT_EQ(b.Maskenzeile, -1);
    EXPECT_EQ(b.Speicherort, QString());
}

namespace {

// Makes a list row with only the fields the selection looks at. The minute on a fixed day sets the
// age: a higher one is the newer version.
DateilisteZeile Zeile(const char* name, int maske, int minute, bool geändert = true)
{
    DateilisteZeile z;
    z.Datei = QString::fromUtf8(name);
    z.Maskenzeile = maske;
    z.Größe = 10;
    // Vom has two meanings: the file's time in a list from an archive, or a flag for "changed" in
    // a list for a backup. The tests for the second kind overwrite it with a bool.
    z.Vom = maske < 0 ? QVariant(geändert) : QVariant(QDateTime(QDate(2024, 1, 1), QTime(10, minute)));
    return z;
}

// Returns the ticked names in list order, so that a comparison covers both the choice and the
// sequence.
QStringList Gewählt(const Dateiliste& l)
{
    QStringList n;
    for (const auto& z : l)
        if (z.Aktion)
            n << z.Datei;
    return n;
}

} // namespace

TEST(Sicherungssatz, VorauswahlUndVersionen)
{
    // Three versions of QZBU001.MDB with the minutes 5, 9 and 7, which is neither ascending nor
    // descending, so that position alone cannot give the right answer.
    Dateiliste rück = {Zeile("QZBU001.MDB", 1, 5), Zeile("QZBU001_(Kopie_1).MDB", 1, 9), Zeile("QZBU001_(Kopie_2).MDB", 1, 7),
                       Zeile("QZBU100.MDB", 1, 1), Zeile("QZBU1000.MDB", 1, 2), Zeile("A.LST", 2, 3)};
    // Even when everything is preselected, a restore ticks just one version per target name, the
    // newest. Here that is copy 1 from 10:09, since two versions would overwrite each other.
    VorauswahlSetzen(rück, VorbelegungAlle, false, false, QStringLiteral("QZBU001.MDB"));
    EXPECT_EQ(Gewählt(rück), (QStringList{QStringLiteral("QZBU001_(Kopie_1).MDB"), QStringLiteral("QZBU100.MDB"),
                                          QStringLiteral("QZBU1000.MDB"), QStringLiteral("A.LST")}));
    // Ticking one version unticks the others; QZBU100.MDB and QZBU1000.MDB are different files.
    rück[0].Aktion = true;
    // Row 0 was ticked by hand just before; the function leaves it and clears copy 1, which has
    // the same target name.
    AndereVersionenAbwählen(rück, 0);
    EXPECT_EQ(Gewählt(rück), (QStringList{QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU100.MDB"),
                                          QStringLiteral("QZBU1000.MDB"), QStringLiteral("A.LST")}));
    AndereVersionenAbwählen(rück, 3);
    // Row 4 begins with the same characters as row 3 but has another target, so comparing only the
    // beginning of the names would wrongly clear it.
    EXPECT_TRUE(rück[4].Aktion);

    Dateiliste sich = {Zeile("QZBU001.MDB", 1, 0), Zeile("QZBU002.MDB", 1, 0), Zeile("A.LST", 2, 0)};
    // From here on the list plays a backup: only QZBU002.MDB counts as changed.
    sich[0].Vom = false;
    sich[1].Vom = true;
    sich[2].Vom = false;
    const std::pair<int, QStringList> fälle[] = {
        {VorbelegungAlle, {QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU002.MDB"), QStringLiteral("A.LST")}},
        {VorbelegungAktuell, {QStringLiteral("QZBU001.MDB")}},
        {VorbelegungAlleMandanten, {QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU002.MDB")}},
        {VorbelegungZusatz, {QStringLiteral("A.LST")}},
        {VorbelegungKeine, {}},
    };
    for (const auto& [v, erwartet] : fälle) {
        // The same list goes through all cases, so each call has to clear old ticks too; the last
        // case, with nothing chosen, shows it. The current client is given in small letters and
        // must still be found.
        VorauswahlSetzen(sich, v, false, true, QStringLiteral("qzbu001.mdb"));
        EXPECT_EQ(Gewählt(sich), erwartet) << v;
    }
    // Only changed files, whatever the preselection.
    VorauswahlSetzen(sich, VorbelegungAktuell, true, true, QStringLiteral("QZBU001.MDB"));
    EXPECT_EQ(Gewählt(sich), QStringList{QStringLiteral("QZBU002.MDB")});
}

TEST(ZipFehlertext, TabellenNachModus)
{
    ZipEngine engine;
    const QString archiv = QStringLiteral("/s/QZBuchSicherungAlles.ZIP");
    // The second argument selects the table of texts, and some texts have the archive path added
    // on a new line.
    EXPECT_EQ(ZipFehlertext(342, false, archiv, engine), QStringLiteral("Die Zipdatei konnte nicht geöffnet werden\r\n") + archiv);
    EXPECT_EQ(ZipFehlertext(350, true, archiv, engine),
              QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll.\r"
                             "Wenn der Datenträger kein Diskettenlaufwerk ist, stellen Sie dieses bitte als Sicherungslaufwerk ein."));
    EXPECT_EQ(ZipFehlertext(350, false, archiv, engine), QStringLiteral("Schreibfehler in Ausgabedatei"));
    // The last argument, when false, leaves out the advice to choose another backup drive; the
    // first sentence stays.
    EXPECT_EQ(ZipFehlertext(350, true, archiv, engine, false),
              QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll."));
    // The same number means different things in the two modes, so a text must not be looked up
    // without the mode.
    EXPECT_EQ(ZipFehlertext(9, true, archiv, engine), QStringLiteral("Bearbeitung wurde abgebrochen"));
    EXPECT_EQ(ZipFehlertext(9, false, archiv, engine), QStringLiteral("Die angegebenen Zipdateien wurden nicht gefunden\r\n") + archiv);
    // A number without an entry of its own falls back to the engine's description.
    EXPECT_EQ(ZipFehlertext(6, true, archiv, engine), engine.Fehlerbeschreibung(6));
    EXPECT_EQ(EntpackFehlertext(376, engine), QStringLiteral("Die Datei ist keine gültige Zipdatei"));
    // The quotation marks delimit the names, so the blank in "a b.MDB" does not split it.
    EXPECT_EQ(ZipEngine::NamenAusListe(QStringLiteral("\"a b.MDB\" \"c.LST\"")), (QStringList{QStringLiteral("a b.MDB"), QStringLiteral("c.LST")}));
}
