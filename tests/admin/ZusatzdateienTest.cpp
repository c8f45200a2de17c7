// Storage locations, saved tool bars, print resets, the information page and the protocol reset.
#include <QDir>
#include <QFile>

#include "Adminumgebung.h"
#include "Buchungsschreiber.h"
#include "Testtrigger.h"
#include "admin/Datenbankinfo.h"
#include "admin/Optionsformular.h"
#include "admin/Zusatzdateien.h"
#include "core/Protokoll.h"

namespace {

using ZusatzdateienTest = Adminumgebung;

// ASSERT_TRUE returns from this helper only: a failed write marks the test as failed, but the
// calling test runs on.
void Schreiben(const QString& pfad, const QByteArray& inhalt) { ASSERT_TRUE(testutil::writeFile(pfad, inhalt)); }

// An empty result of SpeicherortGewählt means "keep the old location". A real change comes back
// with a closing "/", which the file functions below rely on when they append names.
TEST_F(ZusatzdateienTest, OrdnerwahlUndBeschriftung)
{
    const QString alt = QStringLiteral("/daten/Alt/");
    EXPECT_EQ(SpeicherortGewählt(alt, std::nullopt), std::nullopt);                       // cancelled
    EXPECT_EQ(SpeicherortGewählt(alt, QStringLiteral("/DATEN/alt/")), std::nullopt);      // letter case only
    EXPECT_EQ(SpeicherortGewählt(alt, QStringLiteral("/daten/alt")), std::nullopt);       // closing "/" only
    EXPECT_EQ(SpeicherortGewählt(alt, QStringLiteral("/daten/neu")), QStringLiteral("/daten/neu/"));
    EXPECT_EQ(SpeicherortBeschriftung(alt, alt), alt);
    // While old and new are the same the label is the bare path; after a change it shows both,
    // parted by a carriage return.
    EXPECT_EQ(SpeicherortBeschriftung(alt, QStringLiteral("/daten/neu/")), QStringLiteral("Alt: /daten/Alt/\rNeu: /daten/neu/"));

    // The dialog gets prompt, title and start folder of its location.
    QString hinweis, titel, start;
    // Stands in for the folder dialog. The lambda holds references to the local strings, so it has
    // to be taken out again before this test ends.
    OrdnerwahlSetzen([&](const QString& h, const QString& t, const QString& s) {
        hinweis = h;
        titel = t;
        start = s;
        return std::optional<QString>(QStringLiteral("/x"));
    });
    // The folder comes back just as the dialog gave it, without a closing "/"; adding that is left
    // to SpeicherortGewählt.
    EXPECT_EQ(OrdnerWählen(1, alt), QStringLiteral("/x"));
    EXPECT_EQ(hinweis, QStringLiteral("Alte Einstellung: /daten/Alt/"));
    EXPECT_EQ(titel, QStringLiteral("Speicherort Druckereinstellungen aus Reportdateien wählen"));
    EXPECT_EQ(start, alt);
    OrdnerwahlSetzen({});
    // With no folder choice set, the result is the same as for a cancelled dialog.
    EXPECT_EQ(OrdnerWählen(1, alt), std::nullopt);
}

// Runs the copying through its outcomes on the same three files: declined, partly failed, source
// equal to target, and nothing to copy.
TEST_F(ZusatzdateienTest, KopierenZaehltKopienUndNenntFehler)
{
    const QString alt = Ordner(QStringLiteral("alt")), neu = Ordner(QStringLiteral("neu"));
    Schreiben(alt + QStringLiteral("MenuBuchung.cb2"), "a");
    Schreiben(alt + QStringLiteral("qzbuch.ini"), "[AlleMandanten]\n");
    Schreiben(alt + QStringLiteral("menuliste.CB2"), "b");
    Schreiben(alt + QStringLiteral("Notiz.txt"), "x");
    QDir().mkpath(alt + QStringLiteral("Ordner.cb2"));   // a folder is no file of the mask
    // The settings file comes first (mask order).
    const auto paare = SpeicherortDateien(SpeicherortLokal, alt, neu);
    // Three of the five entries fit the mask: qzbuch.ini and the two CB2 files, in whatever letter
    // case. Notiz.txt and the folder Ordner.cb2 are left out.
    ASSERT_EQ(paare.size(), 3u);
    EXPECT_EQ(paare[0].first, alt + QStringLiteral("qzbuch.ini"));
    EXPECT_EQ(paare[0].second, neu + QStringLiteral("qzbuch.ini"));

    // "Nein" copies nothing.
    {
        Testskript s({vbNo});
        // Declining gives an empty optional, which is different from a result with 0 copies.
        EXPECT_EQ(SpeicherortKopieren(SpeicherortLokal, alt, neu), std::nullopt);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Zusatzdateien umkopieren"));
        EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("(Dateimaske: QZBuch.Ini *.CB2 *.CHG)")));
        EXPECT_FALSE(QFile::exists(neu + QStringLiteral("qzbuch.ini")));
    }
    // An existing target is replaced; a target that cannot be written is named.
    Schreiben(neu + QStringLiteral("MenuBuchung.cb2"), "alt und länger");
    // A folder with the name of the target file makes this one copy fail.
    QDir().mkpath(neu + QStringLiteral("menuliste.CB2"));
    {
        Testskript s({vbYes, vbOK});
        const auto e = SpeicherortKopieren(SpeicherortLokal, alt, neu);
        ASSERT_TRUE(e);
        // Of the three pairs, qzbuch.ini is new, MenuBuchung.cb2 replaces the old file and
        // menuliste.CB2 fails. One failure does not stop the others, so 2 are counted and 1 is
        // named.
        EXPECT_EQ(e->Kopiert, 2);
        EXPECT_EQ(e->Fehlgeschlagen, QStringList{QStringLiteral("menuliste.CB2")});
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Es wurden 2 Dateien umkopiert.")));
        EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("menuliste.CB2")));
    }
    // The old target was longer than the source, so a remainder of it would show here if the file
    // were merely written over.
    EXPECT_EQ(testutil::readFile(neu + QStringLiteral("MenuBuchung.cb2")), QByteArray("a"));
    EXPECT_EQ(testutil::readFile(alt + QStringLiteral("MenuBuchung.cb2")), QByteArray("a"));   // copied, not moved

    // Source and target the same file: left alone, not counted as a copy.
    {
        Testskript s({vbYes, vbOK});
        // The same folder on both sides makes all three pairs point to themselves. Copying by
        // deleting the target first would destroy the source, so they are counted as skipped.
        const auto e = SpeicherortKopieren(SpeicherortLokal, alt, alt);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Kopiert, 0);
        EXPECT_EQ(e->Übersprungen, 3);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Es wurden 0 Dateien umkopiert.")));
    }
    EXPECT_EQ(testutil::readFile(alt + QStringLiteral("MenuBuchung.cb2")), QByteArray("a"));

    // A folder without matching files copies nothing and says nothing more.
    Testskript s({vbYes});
    const auto e = SpeicherortKopieren(SpeicherortReport, alt, neu);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Kopiert, 0);
    // Only the question was shown. With no matching file there is no closing message with a count,
    // though the result is still filled.
    EXPECT_EQ(s.gezeigt().size(), 1u);
}

// A tool bar is listed by its file name without the leading "Menu" and the extension, and is
// deleted by that short name.
TEST_F(ZusatzdateienTest, SymbolleistenListeUndLoeschen)
{
    const QString ordner = Ordner(QStringLiteral("lokal"));
    for (const char* n : {"MenuBuchungsmaskeV27.cb2", "menuAnlagenMaske.CB2", "MenuZZ.cb2", "QZBuchMenu.cb2", "MenuX.chg"})
        Schreiben(ordner + QString::fromLatin1(n), "x");
    // "menuAnlagenMaske.CB2" becomes "AnlagenMaske", as prefix and extension count in any letter
    // case. QZBuchMenu.cb2 does not begin with "Menu" and MenuX.chg has another extension, so both
    // are missing. The list is sorted by the short names.
    EXPECT_EQ(GespeicherteSymbolleisten(ordner),
              (QStringList{QStringLiteral("AnlagenMaske"), QStringLiteral("BuchungsmaskeV27"), QStringLiteral("ZZ")}));
    {
        Testskript s({vbNo});
        EXPECT_FALSE(SymbolleisteLöschen(ordner, QStringLiteral("ZZ")));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Symbolleisten-Datei löschen"));
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Möchten Sie die Menüdatei 'ZZ' löschen?")));
    }
    // One Yes for each of the three deletions that follow, including the last, which finds no
    // file.
    Testskript s({vbYes, vbYes, vbYes});
    // The short name is matched without regard to letter case, which also matters where the file
    // system tells the cases apart.
    EXPECT_TRUE(SymbolleisteLöschen(ordner, QStringLiteral("anlagenmaske")));
    EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("menuAnlagenMaske.CB2")));
    EXPECT_TRUE(AlleSymbolleistenLöschen(ordner));
    EXPECT_TRUE(GespeicherteSymbolleisten(ordner).isEmpty());
    // Deleting all tool bars takes just the files that the list shows; the .chg file stays.
    EXPECT_TRUE(QFile::exists(ordner + QStringLiteral("MenuX.chg")));
    // Nothing left to delete: the deletion fails and the list is kept.
    EXPECT_FALSE(AlleSymbolleistenLöschen(ordner));

    // The selection after a deletion: the last, a middle and the only entry.
    EXPECT_EQ(AuswahlNachLöschen(2, 2), 1);
    // The arguments are the deleted row and the number of entries left. With row 1 deleted and 2
    // left, the next entry has moved up to row 1 and is selected. With row 2 deleted, the last
    // remaining row is 1, and with 0 left there is no selection (-1).
    EXPECT_EQ(AuswahlNachLöschen(1, 2), 1);
    EXPECT_EQ(AuswahlNachLöschen(0, 0), -1);
}

// Resets the table print setting and the report print files, first declined and then confirmed.
TEST_F(ZusatzdateienTest, DruckGrundwerte)
{
    const QString report = Ordner(QStringLiteral("report")), drucker = Ordner(QStringLiteral("drucker"));
    // Both folders are pointed at test folders before any reset runs, since the report reset
    // deletes files in them.
    Programm().ReportVerzeichnis = report;
    Programm().DruckerVerzeichnis = drucker;
    for (const char* n : {"Journal.LST", "Journal.lsv", "Konten.CRV", "Journal.LSP"})
        Schreiben(report + QString::fromLatin1(n), "x");
    for (const char* n : {"Etikett.lbp", "Liste.LSP", "Liste.LST"})
        Schreiben(drucker + QString::fromLatin1(n), "x");
    IniSchreiben(QStringLiteral("QZ-Buch für Windows"), QStringLiteral("AlleMandanten"), QStringLiteral("TabellenDruckSeitenaufbau"),
                 Variant(QStringLiteral("1;2;3")));
    {
        Testskript s({vbNo, vbNo});
        EXPECT_FALSE(TabellendruckGrundwerte());
        // Declining gives -1, so that it can be told from a confirmed reset that found 0 files.
        EXPECT_EQ(ReportdruckGrundwerte(), -1);
    }
    Testskript s({vbYes, vbYes});
    EXPECT_TRUE(TabellendruckGrundwerte());
    EXPECT_EQ(IniLesen({}, QStringLiteral("AlleMandanten"), QStringLiteral("TabellenDruckSeitenaufbau"), QStringLiteral("fehlt")),
              QString());
    // Three files go from the report folder (Journal.lsv, Konten.CRV, Journal.LSP) and two from
    // the printer folder (Etikett.lbp, Liste.LSP), which makes 5. The count also shows that the
    // declined call before deleted nothing. The .LST files remain in both folders.
    EXPECT_EQ(ReportdruckGrundwerte(), 5);
    EXPECT_EQ(QDir(report).entryList(QDir::Files), QStringList{QStringLiteral("Journal.LST")});
    EXPECT_EQ(QDir(drucker).entryList(QDir::Files), QStringList{QStringLiteral("Liste.LST")});
}

TEST_F(ZusatzdateienTest, InfoseiteEinesFrischenMandanten)
{
    const auto tabellen = Tabellenstatistik();
    QStringList namen;
    // The statistics leave out the internal tables, those beginning with "QZSys" and SQLite's own.
    // A table that has not been written to has no time stamp.
    for (const Tabellenzeile& z : tabellen) {
        namen << z.Tabelle;
        EXPECT_FALSE(z.Tabelle.startsWith(QStringLiteral("QZSys"), Qt::CaseInsensitive));
        EXPECT_FALSE(z.Tabelle.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive));
        if (z.Tabelle == u"Journal" || z.Tabelle == u"Aktionsprotokoll") {
            EXPECT_EQ(z.Datensätze, 0);
            EXPECT_TRUE(z.ZuletztGeändert.isNull()) << "nie geschrieben";
        }
    }
    for (const char* t : {"Journal", "Konten", "Kontenwerte", "Einstellungen", "Mandant", "Aktionsprotokoll", "ProtokollKonten"})
        EXPECT_TRUE(namen.contains(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(Datenbankbeschriftung().startsWith(QStringLiteral("Datenbank (SQLite 3.")));
    EXPECT_TRUE(Datenbankbeschriftung().endsWith(QStringLiteral("): ") + dir.path() + QStringLiteral("QZBU001.MDB")));

    EXPECT_TRUE(Aktionsprotokollzeilen().empty());
    AktionProtokollieren(QStringLiteral("Jahreswechsel"), QStringLiteral("2024"));
    AktionProtokollieren(QStringLiteral("Reparatur"), QString());
    const auto p = Aktionsprotokollzeilen();
    ASSERT_EQ(p.size(), 2u);
    // The newest entry comes first: "Reparatur" was logged after "Jahreswechsel".
    EXPECT_EQ(p[0].Aktion, QStringLiteral("Reparatur"));
    EXPECT_EQ(p[1].Aktion, QStringLiteral("Jahreswechsel"));
    EXPECT_EQ(p[1].Hinweis, QStringLiteral("2024"));
}

// Compares the statistics before and after one posting. The clock is set to a time of its own in
// between, so a stamp written by the posting can be recognised.
TEST_F(ZusatzdateienTest, BuchungStempeltNurDasJournal)
{
    const auto vorher = Tabellenstatistik();
    const Date zeit = Date::fromYmdHms(2025, 3, 16, 10, 20, 30);
    // The old clock has to go first. In a plain assignment the new one would be constructed while
    // the old one still exists, and the old one's destructor would run last.
    uhr.reset();
    uhr = std::make_unique<FesteUhr>(zeit);
    // The posting is dated 2 May 2024, the clock 16 March 2025, so a stamp taken from the posting
    // date would be noticed.
    testutil::BuchungSchreiben(db(), {1, Date::fromYmd(2024, 5, 2), false, "1200", "8400", nullptr, Euro(119), Euro(100), Euro(19)});
    const auto nachher = Tabellenstatistik();
    ASSERT_EQ(nachher.size(), vorher.size());
    bool journal = false;
    for (size_t i = 0; i < nachher.size(); ++i) {
        const Tabellenzeile& z = nachher[i];
        // The two lists are compared by index, which holds only while both name the same tables in
        // the same order.
        ASSERT_EQ(z.Tabelle, vorher[i].Tabelle);
        if (z.Tabelle == u"Journal") {
            journal = true;
            EXPECT_EQ(z.ZuletztGeändert.toDate(), zeit);
            EXPECT_EQ(z.Datensätze, 1);
            continue;
        }
        // Every other table keeps the stamp it had (that of the client's creation, or none).
        EXPECT_EQ(z.ZuletztGeändert.isNull(), vorher[i].ZuletztGeändert.isNull()) << z.Tabelle.toStdString();
        if (!z.ZuletztGeändert.isNull()) {
            EXPECT_EQ(z.ZuletztGeändert.toDate(), vorher[i].ZuletztGeändert.toDate()) << z.Tabelle.toStdString();
            // Rules out that an older stamp happens to equal the new clock time, in which case the
            // comparison above could not show a fresh stamp.
            EXPECT_NE(z.ZuletztGeändert.toDate(), zeit) << z.Tabelle.toStdString();
        }
    }
    // Without this the test would also pass if the list had no Journal at all.
    EXPECT_TRUE(journal);
}

// The reset empties the protocol tables together or not at all, and only a successful one is
// logged. The declined, failed and forbidden calls come first and must leave the rows for the last
// one to count.
TEST_F(ZusatzdateienTest, ProtokolltabellenZuruecksetzenAllesOderNichts)
{
    db().Execute(QStringLiteral("INSERT INTO ProtokollKonten (KontoNr) VALUES ('1000')"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO ProtokollKonten (KontoNr) VALUES ('1200')"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO ProtokollAnlagen (Nr) VALUES (7)"), dao::dbFailOnError);
    // Taken before the first try, so that an entry written by an unsuccessful reset would show up.
    const long protokoll = Protokollzeilen();
    {
        Testskript s({vbNo});
        EXPECT_FALSE(ProtokolltabellenZurücksetzen());
    }
    {
        // The fourth table refuses: the first keeps its rows too.
        testutil::Schreibsperre sperre(db(), QStringLiteral("ProtokollAnlagen"), testutil::Löschen);
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(ProtokolltabellenZurücksetzen());
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Fehler beim Zurücksetzen der Protokoll-Daten!")));
    }
    // Both rows are back although their table comes before the refusing one. The write lock ended
    // with its block; otherwise the last reset would fail as well.
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKonten")), 2);
    EXPECT_EQ(Protokollzeilen(), protokoll);
    // With user management on, only the Administrator.
    OffenerMandant().BenutzerverwaltungAktiv = true;
    OffenerMandant().AdministratorAngemeldet = false;
    {
        // One OK and no Yes: a user who is not the Administrator gets a message instead of the
        // question.
        Testskript s({vbOK});
        EXPECT_FALSE(ProtokolltabellenZurücksetzen());
        EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKonten")), 2);
    }
    OffenerMandant().AdministratorAngemeldet = true;
    Testskript s({vbYes});
    EXPECT_TRUE(ProtokolltabellenZurücksetzen());
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKonten")), 0);
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollAnlagen")), 0);
    // Exactly one entry is added for the whole reset, not one for each table.
    ASSERT_EQ(Protokollzeilen(), protokoll + 1);
    const auto p = Aktionsprotokollzeilen();
    EXPECT_EQ(p[0].Aktion, QStringLiteral("Protokoll-Daten zurückgesetzt"));
    // The note gives the rows removed from each table, here the 2 accounts and the 1 asset
    // inserted at the start.
    EXPECT_TRUE(p[0].Hinweis.contains(QStringLiteral("ProtokollKonten: 2")));
    EXPECT_TRUE(p[0].Hinweis.contains(QStringLiteral("ProtokollAnlagen: 1")));
}

} // namespace
