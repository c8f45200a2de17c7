/*
 * Exercises the backup and restore window end to end: real files are written to temporary folders,
 * packed into ZIP archives through button clicks, deleted or altered, then restored and compared
 * byte by byte. A test first fills the environment and its INI file, then opens the window, so
 * that options and file lists come from the prepared state. Message boxes are answered from a
 * Testskript that must exist before the click or selection that raises them. Widgets are addressed
 * by index: commask[0] closes or cancels, 1 starts, 2 tests the archive and 3 repairs it. One
 * further test checks which of two windows the INI setting opens.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "Bildschirmfoto.h"
#include "SicherungTestHilfe.h"
#include "ZipNamen.h"
#include "comdlg/Sichern.h"
#include "comdlg/ZipSicherung.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Testskript.h"
#include "platform/zip/ZipBearbeiten.h"
#include "testutil.h"

using namespace comdlg;

namespace {

using sicherungtest::Abschnitt;
using sicherungtest::App;

// The settings file lies outside the backed-up folders.
struct Umgebung : sicherungtest::Sicherungsumgebung {
    Umgebung() : Sicherungsumgebung(QStringLiteral("einstellungen.ini")) {}
    // Writes into the same INI file that the window reads, so entries meant to affect a window
    // have to be set before it is opened.
    void Setzen(const QString& schlüssel, const QString& wert) const { IniWertSchreiben(App, Abschnitt, schlüssel, wert, ini); }
    // The file name is appended without a separator, so sich has to end with a slash.
    QString Mandantenarchiv() const { return sich + QStringLiteral("QZBuchSicherungMandanten.ZIP"); }
    QString Zusatzarchiv() const { return sich + QStringLiteral("QZBuchSicherungZusatz.ZIP"); }
};

// Builds the window in the order the tests rely on: options first, then show. The caller owns the
// result. Only the application name is overridden here; a test that needs another main file or
// mask has to build its window itself.
std::unique_ptr<ZipSicherung> Fenster(const Umgebung& u, bool sichern, int mandant = 1,
                                      const QString& anwendung = App)
{
    auto w = std::make_unique<ZipSicherung>();
    SicherungsParameter p = u.Parameter(sichern, mandant);
    p.mIniAnwendung = anwendung;
    w->SicherungOptionen(p, ProduktErkennen(anwendung));
    testutil::Zeigen(w.get());
    return w;
}

// Walks the rows by index instead of using selectedItems(), whose order is not guaranteed. The
// result is therefore in list order and can be compared directly with an expected QStringList.
QStringList Gewählt(const QListWidget* liste)
{
    QStringList n;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected())
            n << liste->item(i)->text();
    return n;
}

// Returns the rows in display order, so a comparison with the result checks the sorting of the
// list as well as its content.
QStringList Alle(const QListWidget* liste)
{
    QStringList n;
    for (int i = 0; i < liste->count(); ++i)
        n << liste->item(i)->text();
    return n;
}


} // namespace

TEST(ZipSicherung, MandantenSichernUndInGeleertenOrdnerZuruecksichern)
{
    Umgebung u;
    // The sizes are 200009, 9 and 10 bytes, so the byte total shown by the window tells which
    // files are selected.
    const std::pair<QString, QByteArray> dateien[] = {
        {u.daten + QStringLiteral("QZBU001.MDB"), QByteArray(200000, 'e') + "Mandant 1"},
        {u.daten + QStringLiteral("QZBU007.MDB"), "Mandant 7"},
        {u.daten + QStringLiteral("QZBU012.MDB"), "Mandant 12"},
    };
    for (const auto& [pfad, inhalt] : dateien)
        ASSERT_TRUE(testutil::writeFile(pfad, inhalt));
    {
        // The inner block destroys the window before the archive and the INI file are examined.
        // Client 7 is passed as the current one, to differ from the default of 1.
        auto w = Fenster(u, true, 7);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Daten-Sicherung"));
        EXPECT_EQ(w->TabOne1->currentIndex(), 0);
        // The mode locks the opposite page: a backup disables tab 1, a restore disables tab 0.
        EXPECT_FALSE(w->TabOne1->isTabEnabled(1));
        EXPECT_FALSE(w->DiskAufteilung->isEnabled());
        EXPECT_FALSE(w->DiskAufteilung->isChecked());
        EXPECT_EQ(w->Sicherungslaufwerk->text(), u.sich);
        // The main file is listed once; only the current client is chosen.
        EXPECT_EQ(Alle(w->List1), (QStringList{QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU007.MDB"), QStringLiteral("QZBU012.MDB")}));
        EXPECT_EQ(Gewählt(w->List1), QStringList{QStringLiteral("QZBU007.MDB")});
        EXPECT_EQ(w->ByteAnzahl->text(), QStringLiteral("Zu sichernde Bytes: 9"));
        EXPECT_TRUE(w->commask[1]->isEnabled());
        BildschirmfotoSchreiben(w.get(), QStringLiteral("ZipSicherung_Sicherung"));
        // Selects the files of all clients: 200009 + 9 + 10 = 200028 bytes, shown with a dot as
        // thousands separator.
        w->MandantAuswahl[3]->setChecked(true);
        EXPECT_EQ(Gewählt(w->List1).size(), 3);
        EXPECT_EQ(w->ByteAnzahl->text(), QStringLiteral("Zu sichernde Bytes: 200.028"));
        // No answers are scripted, because a backup without errors is expected to ask nothing.
        Testskript skript;
        w->commask[1]->click();
        EXPECT_EQ(w->StatusText->text(), QStringLiteral("Sicherung beendet"));
        // The same button reads "Abbruch" while a run is in progress, so this text also shows that
        // the window has left its running state.
        EXPECT_EQ(w->commask[0]->text(), QStringLiteral("Schließen"));
        EXPECT_TRUE(w->commask[1]->isEnabled());
        w->commask[0]->click();
    }
    EXPECT_EQ(testutil::ZipNamen(u.Mandantenarchiv()),
              (QStringList{QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU007.MDB"), QStringLiteral("QZBU012.MDB")}));
    EXPECT_EQ(IniWertLesen(App, Abschnitt, QStringLiteral("SichernOptionen"), QString(), u.ini), QStringLiteral("0"));

    // Without deleting the originals, the content comparison at the end would pass even if the
    // restore wrote nothing.
    for (const auto& [pfad, inhalt] : dateien)
        ASSERT_TRUE(QFile::remove(pfad));
    {
        auto w = Fenster(u, false, 7);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Rück-Sicherung"));
        EXPECT_EQ(w->commask[1]->text(), QStringLiteral("Rücksichern"));
        EXPECT_FALSE(w->TabOne1->isTabEnabled(0));
        // A restore starts with no set chosen. Index 0 stands for none, 1 for the client data and
        // 2 for the additional data; choosing 1 or 2 reads the matching archive and fills List2.
        EXPECT_TRUE(w->Sicherungssatz[0]->isChecked());
        EXPECT_EQ(w->SicherungsInfo->text(),
                  QStringLiteral("Bitte 'Mandanten-Daten' oder 'Zusatz-Daten' auswählen, um die Rücksicherung vorzubereiten."));
        EXPECT_FALSE(w->commask[1]->isEnabled());
        w->Sicherungssatz[1]->setChecked(true);
        EXPECT_EQ(Alle(w->List2).size(), 3);
        EXPECT_EQ(Gewählt(w->List2), QStringList{QStringLiteral("QZBU007.MDB")});
        EXPECT_TRUE(w->SicherungsInfo->text().startsWith(QStringLiteral("Sicherungssatz: Mandanten-Daten vom: ")));
        EXPECT_EQ(w->StatusText->text(), QStringLiteral("Zip-Archiv wurde erfolgreich eingelesen"));
        EXPECT_TRUE(w->commask[2]->isEnabled());
        // In the restore page index 1 selects all clients, while the backup page uses index 3 for
        // this.
        w->MandantAuswahl[1]->setChecked(true);
        EXPECT_EQ(Gewählt(w->List2).size(), 3);
        // The originals are gone, so a safety copy would find nothing to copy and the final status
        // would name an error instead of the plain "Rücksicherung beendet".
        w->BackupKopie->setChecked(false);
        BildschirmfotoSchreiben(w.get(), QStringLiteral("ZipSicherung_Ruecksicherung"));
        // One answer for the one expected question, the warning that existing data will be
        // overwritten.
        Testskript skript({vbOK});
        w->commask[1]->click();
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Bei einer Rücksicherung werden grundsätzlich vorhandene Daten")));
        EXPECT_EQ(skript.gezeigt()[0].titel, QStringLiteral("Rück-Sicherung"));
        EXPECT_EQ(w->StatusText->text(), QStringLiteral("Rücksicherung beendet"));
        w->commask[0]->click();
    }
    for (const auto& [pfad, inhalt] : dateien)
        EXPECT_EQ(testutil::readFile(pfad), inhalt) << pfad.toStdString();
    EXPECT_EQ(IniWertLesen(App, Abschnitt, QStringLiteral("RückSichernOptionen"), QString(), u.ini), QStringLiteral("0"));
}

TEST(ZipSicherung, MandantennummerWaehltVor)
{
    Umgebung u;
    // The numbers share prefixes on purpose: 1 must not match 100 or 1000, and 100 must not match
    // 1000. Each file contains its own name.
    for (const char* n : {"QZBU001.MDB", "QZBU007.MDB", "QZBU012.MDB", "QZBU100.MDB", "QZBU1000.MDB"})
        ASSERT_TRUE(testutil::writeFile(u.daten + QString::fromUtf8(n), n));
    auto w = Fenster(u, true, 7);
    EXPECT_EQ(w->MandantenNr[0]->value(), 7);
    EXPECT_EQ(Gewählt(w->List1), QStringList{QStringLiteral("QZBU007.MDB")});
    // Client 13 has no file and comes last, so the checks after the loop see an empty selection: 0
    // bytes and a disabled start button.
    const std::pair<int, QStringList> fälle[] = {
        {12, {QStringLiteral("QZBU012.MDB")}},
        {100, {QStringLiteral("QZBU100.MDB")}},
        {1000, {QStringLiteral("QZBU1000.MDB")}},
        {13, {}},
    };
    for (const auto& [nummer, erwartet] : fälle) {
        // QSpinBox signals a change only when the value differs, and here it does at each step: 7,
        // 12, 100, 1000, 13. It also clamps to its maximum, so with a limit of 999 the case 1000
        // would select nothing.
        w->MandantenNr[0]->setValue(nummer);
        EXPECT_EQ(Gewählt(w->List1), erwartet) << nummer;
    }
    EXPECT_EQ(w->ByteAnzahl->text(), QStringLiteral("Zu sichernde Bytes: 0"));
    EXPECT_FALSE(w->commask[1]->isEnabled());

    // A number typed while all clients are chosen still narrows the choice.
    w->MandantAuswahl[3]->setChecked(true);
    EXPECT_EQ(Gewählt(w->List1).size(), 5);
    w->MandantenNr[0]->setValue(1);
    EXPECT_EQ(Gewählt(w->List1), QStringList{QStringLiteral("QZBU001.MDB")});

    // The additional set lists the other masks' files, all chosen, without the client choice.
    ASSERT_TRUE(testutil::writeFile(u.prog + QStringLiteral("Journal.LST"), "L"));
    // Journal.LST was written after the window opened, so it appears only if choosing this set
    // reads the folders at that moment.
    w->Option1[1]->setChecked(true);
    EXPECT_EQ(Alle(w->List1), QStringList{QStringLiteral("Journal.LST")});
    EXPECT_EQ(Gewählt(w->List1), QStringList{QStringLiteral("Journal.LST")});
    EXPECT_FALSE(w->MandantenNr[0]->isEnabled());
    // The client choice is changed while the additional set is shown. After switching back, the
    // number 1 still in the box decides the selection.
    w->MandantAuswahl[2]->setChecked(true);
    w->Option1[0]->setChecked(true);
    EXPECT_EQ(Gewählt(w->List1), QStringList{QStringLiteral("QZBU001.MDB")});
    EXPECT_TRUE(w->MandantenNr[0]->isEnabled());
    w->commask[0]->click();
}

TEST(ZipSicherung, OhneMandantennummernWirdDieHauptdateiGewaehlt)
{
    Umgebung u;
    for (const char* n : {"FAKT.MDB", "ANDERE.MDB"})
        ASSERT_TRUE(testutil::writeFile(u.daten + QString::fromUtf8(n), n));
    // Built by hand because main file and mask differ from the defaults as well. For this
    // application the window works without client numbers, so the main file takes the place of the
    // current client.
    auto w = std::make_unique<ZipSicherung>();
    SicherungsParameter p = u.Parameter(true);
    p.mIniAnwendung = QStringLiteral("QZ-Fakt");
    p.mHauptDatei = u.daten + QStringLiteral("FAKT.MDB");
    // Masks are separated by semicolons. The *.MDB files of the first one form the main set, which
    // is why List1 below shows both databases and no *.LST file.
    p.mSicherungsMaske = u.daten + QStringLiteral("*.MDB;") + u.prog + QStringLiteral("*.LST");
    w->SicherungOptionen(p, ProduktErkennen(p.mIniAnwendung));
    testutil::Zeigen(w.get());
    EXPECT_TRUE(w->MandantenNr[0]->isHidden());
    EXPECT_EQ(w->Option1[0]->text(), QStringLiteral("Haupt-Daten"));
    EXPECT_EQ(w->MandantAuswahl[2]->text(), QStringLiteral("Aktuelle Datenbank"));
    // The files were written in the opposite order, so this also checks the sorting.
    EXPECT_EQ(Alle(w->List1), (QStringList{QStringLiteral("ANDERE.MDB"), QStringLiteral("FAKT.MDB")}));
    EXPECT_EQ(Gewählt(w->List1), QStringList{QStringLiteral("FAKT.MDB")});
    Testskript skript;
    w->commask[1]->click();
    // The click returns after packing has finished, so the archive can be read while the window is
    // still open. ANDERE.MDB was listed but not selected and must be absent.
    EXPECT_EQ(testutil::ZipNamen(u.sich + QStringLiteral("QZBuchSicherungHaupt.ZIP")), QStringList{QStringLiteral("FAKT.MDB")});
    w->commask[0]->click();
}

TEST(ZipSicherung, ZusatzdatenMitSpeicherortenUndAbbruch)
{
    Umgebung u;
    u.Setzen(QStringLiteral("ZusatzDateienMitSpeicherort"), QStringLiteral("Wahr"));
    // The files lie in two different folders, prog and lokal, so a restore that put everything
    // into one folder would fail the comparison.
    const std::pair<QString, QByteArray> dateien[] = {
        {u.prog + QStringLiteral("A.LST"), "Liste A"},
        {u.prog + QStringLiteral("B.LST"), "Liste B"},
        {u.lokal + QStringLiteral("C.INI"), "[C]\nx=1\n"},
    };
    for (const auto& [pfad, inhalt] : dateien)
        ASSERT_TRUE(testutil::writeFile(pfad, inhalt));
    {
        auto w = Fenster(u, true);
        EXPECT_EQ(w->Option1[1]->text(), QStringLiteral("Zusatz-Daten (mit Speicherorten)"));
        w->Option1[1]->setChecked(true);
        EXPECT_EQ(Gewählt(w->List1).size(), 3);
        Testskript skript;
        w->commask[1]->click();
        EXPECT_EQ(w->StatusText->text(), QStringLiteral("Sicherung beendet"));
        w->commask[0]->click();
    }
    EXPECT_EQ(testutil::ZipNamen(u.Zusatzarchiv()), (QStringList{QStringLiteral("A.LST"), QStringLiteral("B.LST"), QStringLiteral("C.INI")}));

    // Each file returns to the folder of its mask.
    for (const auto& [pfad, inhalt] : dateien)
        ASSERT_TRUE(QFile::remove(pfad));
    {
        auto w = Fenster(u, false);
        // Switched off because the originals were deleted; otherwise the missing files would be
        // reported as errors in the status.
        w->BackupKopie->setChecked(false);
        w->Sicherungssatz[2]->setChecked(true);
        EXPECT_EQ(Gewählt(w->List2).size(), 3);
        Testskript skript({vbOK});
        w->commask[1]->click();
        EXPECT_EQ(w->StatusText->text(), QStringLiteral("Rücksicherung beendet"));
        w->commask[0]->click();
    }
    for (const auto& [pfad, inhalt] : dateien)
        EXPECT_EQ(testutil::readFile(pfad), inhalt) << pfad.toStdString();

    // "Abbruch" after the first file: the rest is not packed, the archive keeps its entries.
    for (const auto& [pfad, inhalt] : dateien)
        ASSERT_TRUE(testutil::writeFile(pfad, inhalt + " neu"));
    auto w = Fenster(u, true);
    w->Option1[1]->setChecked(true);
    // Keeps a copy of the window's own handler before replacing it. The replacement calls this
    // copy first, so the window's handling of a packed file still runs; calling through the
    // engine's member instead would recurse endlessly.
    const auto gepackt = w->Engine().FileCompressed;
    int anzahl = 0;
    w->Engine().FileCompressed = [&](const QString& n, int64_t o, int64_t k) {
        gepackt(n, o, k);
        // The click comes from inside the running backup, after the first file is done. At this
        // moment the button cancels rather than closes, and the start button is locked against a
        // second run.
        if (++anzahl == 1) {
            EXPECT_EQ(w->commask[0]->text(), QStringLiteral("Abbruch"));
            EXPECT_FALSE(w->commask[1]->isEnabled());
            w->commask[0]->click();
        }
    };
    Testskript skript;
    w->commask[1]->click();
    EXPECT_EQ(anzahl, 1);
    // The cancel flag stays set after the run has ended, so it can still be queried here.
    EXPECT_TRUE(w->AktionAbbrechen());
    EXPECT_EQ(w->StatusText->text(), QStringLiteral("Sicherung abgebrochen"));
    EXPECT_EQ(w->commask[0]->text(), QStringLiteral("Schließen"));
    // The click during the run must have cancelled the action without closing the window.
    EXPECT_TRUE(w->isVisible());
    // The trailing slash matters, as the file names are appended directly below.
    const QString auszug = u.tmp.file(QStringLiteral("auszug/"));
    ASSERT_TRUE(Zip::Entpacken(u.Zusatzarchiv(), auszug).ok());
    // A.LST was packed before the cancel and keeps its new content, so a cancelled run is not
    // rolled back. The two others still have the content of the first backup.
    EXPECT_EQ(testutil::readFile(auszug + QStringLiteral("A.LST")), QByteArray("Liste A neu"));
    EXPECT_EQ(testutil::readFile(auszug + QStringLiteral("B.LST")), QByteArray("Liste B"));
    EXPECT_EQ(testutil::readFile(auszug + QStringLiteral("C.INI")), QByteArray("[C]\nx=1\n"));
}

TEST(ZipSicherung, SicherheitskopieBleibtWennDieAktuelleDateiFehlt)
{
    Umgebung u;
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("v1")), "gesichert 1"));
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("v2")), "gesichert 2"));
    // Packs the archive directly, without the window. Each pair gives the source file and the name
    // of its entry, so v1 is stored as QZBU001.MDB.
    ASSERT_TRUE(Zip::Hinzufuegen(u.Mandantenarchiv(), {{u.tmp.file(QStringLiteral("v1")), QStringLiteral("QZBU001.MDB")},
                                                       {u.tmp.file(QStringLiteral("v2")), QStringLiteral("QZBU002.MDB")}}).ok());
    // Client 1 has a current file and an older copy, client 2 has just an older copy. The
    // differing texts show afterwards which generation ended up where.
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("QZBU001.MDB"), "aktuell 1"));
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("Backup/QZBU001.MDB"), "alte Kopie 1"));
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("Backup/QZBU002.MDB"), "alte Kopie 2"));

    auto w = Fenster(u, false);
    EXPECT_TRUE(w->BackupKopie->isChecked());   // "Sicherheitskopie erzeugen" by default
    // The set has to be chosen before the clients, because that fills the list in which the
    // selection is made.
    w->Sicherungssatz[1]->setChecked(true);
    w->MandantAuswahl[1]->setChecked(true);
    ASSERT_EQ(Gewählt(w->List2).size(), 2);

    // Cancel in the question touches nothing.
    {
        Testskript skript({vbCancel});
        w->commask[1]->click();
        EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("QZBU001.MDB")), QByteArray("aktuell 1"));
        EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("Backup/QZBU001.MDB")), QByteArray("alte Kopie 1"));
        // The start button stays usable after Cancel, and the same window is used for the second
        // attempt.
        EXPECT_TRUE(w->commask[1]->isEnabled());
    }
    Testskript skript({vbOK});
    w->commask[1]->click();
    EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("QZBU001.MDB")), QByteArray("gesichert 1"));
    EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("QZBU002.MDB")), QByteArray("gesichert 2"));
    // The current file is copied before it is overwritten, and the copy replaces the older one:
    // "alte Kopie 1" becomes "aktuell 1".
    EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("Backup/QZBU001.MDB")), QByteArray("aktuell 1"));
    // Nothing to copy for the missing file: its older copy stays.
    EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("Backup/QZBU002.MDB")), QByteArray("alte Kopie 2"));
    // Two files as before, so no copies under additional names were created.
    EXPECT_EQ(QDir(u.daten + QStringLiteral("Backup")).entryList(QDir::Files).size(), 2);
    // The missing source of the safety copy is reported as an error, yet QZBU002.MDB itself has
    // been restored, as checked above.
    EXPECT_EQ(w->StatusText->text(), QStringLiteral("Rücksicherung beendet mit Fehler: Die Datei wurde nicht gefunden: ") + u.daten
                                         + QStringLiteral("QZBU002.MDB"));
}

TEST(ZipSicherung, TestenUndReparierenEinesBeschaedigtenArchivs)
{
    Umgebung u;
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("a")), QByteArray(4000, 'a') + "Ende"));
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("b")), QByteArray(3000, 'b') + "Ende"));
    ASSERT_TRUE(Zip::Hinzufuegen(u.Mandantenarchiv(), {{u.tmp.file(QStringLiteral("a")), QStringLiteral("QZBU001.MDB")},
                                                       {u.tmp.file(QStringLiteral("b")), QStringLiteral("QZBU002.MDB")}}).ok());
    auto w = Fenster(u, false);
    // Missing archive of the other set: empty list and nothing to start.
    w->Sicherungssatz[2]->setChecked(true);
    EXPECT_EQ(w->List2->count(), 0);
    EXPECT_EQ(w->StatusText->text(), QStringLiteral("Zip-Archiv wurde nicht erfolgreich eingelesen"));
    // Start, test and repair are locked; index 0 is left out because closing must remain possible.
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(w->commask[size_t(i)]->isEnabled()) << i;

    w->Sicherungssatz[1]->setChecked(true);
    ASSERT_EQ(w->List2->count(), 2);
    {
        Testskript skript({vbOK});
        w->commask[2]->click();
        EXPECT_EQ(skript.texte(), QStringList{QStringLiteral("Das Zip-Archiv wurde erfolgreich geprüft, Fehler wurden nicht festgestellt.")});
    }
    // One byte of the first entry's data flipped.
    QByteArray bytes = testutil::readFile(u.Mandantenarchiv());
    // A local ZIP header has 30 bytes and is followed by the entry name, here the 11 characters of
    // QZBU001.MDB. Offset 45 is thus the fifth byte after the name. XOR with a value other than
    // zero is certain to change it. The array is kept for the comparisons with the archive and its
    // .bak file.
    bytes[30 + 11 + 4] = char(bytes[30 + 11 + 4] ^ 0x33);
    ASSERT_TRUE(testutil::writeFile(u.Mandantenarchiv(), bytes));
    {
        Testskript skript({vbOK});
        w->commask[2]->click();
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Beim Prüfen wurden Fehler festgestellt! \r\r")));
        EXPECT_TRUE(skript.gezeigt()[0].text.endsWith(QStringLiteral("Die Sicherung sollte erneut erstellt werden.")));
    }
    // A test that found errors must also leave the running state: progress display hidden, button
    // back to "Schließen".
    EXPECT_TRUE(w->StatusAnzeige->isHidden());
    EXPECT_EQ(w->commask[0]->text(), QStringLiteral("Schließen"));
    {
        Testskript skript({vbNo});   // repair declined: nothing happens
        w->commask[3]->click();
        EXPECT_FALSE(QFileInfo::exists(u.Mandantenarchiv() + QStringLiteral(".bak")));
        EXPECT_EQ(testutil::readFile(u.Mandantenarchiv()), bytes);
    }
    {
        // Two boxes are expected in this order: Yes to the question whether to repair, then OK to
        // the report.
        Testskript skript({vbYes, vbOK});
        w->commask[3]->click();
        ASSERT_EQ(skript.gezeigt().size(), 2u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Der Reparatur-Versuch sollte nur dann erfolgen")));
        // The damaged entry is lost and said so; the sound one is kept.
        EXPECT_TRUE(skript.gezeigt()[1].text.startsWith(QStringLiteral("Beim Reparieren wurden Fehler festgestellt! ")));
    }
    // The damaged archive is kept unchanged next to the repaired one.
    EXPECT_EQ(testutil::readFile(u.Mandantenarchiv() + QStringLiteral(".bak")), bytes);
    EXPECT_TRUE(Zip::Pruefen(u.Mandantenarchiv()).ok());
    EXPECT_EQ(testutil::ZipNamen(u.Mandantenarchiv()), QStringList{QStringLiteral("QZBU002.MDB")});
    // "Rücksichern" only with a selection.
    w->List2->clearSelection();
    // With nothing selected, the end of a test run must not enable the restore button again when
    // the other buttons are released.
    Testskript skript({vbOK});
    w->commask[2]->click();
    EXPECT_FALSE(w->commask[1]->isEnabled());
}

TEST(ZipSicherung, GespeicherterArchivpfadGibtDenOrdner)
{
    Umgebung u;
    // The stored value names an archive inside the folder and even ends with a slash. The window
    // has to reduce it to the folder.
    u.Setzen(QStringLiteral("SicherungsLaufwerk"), u.sich + QStringLiteral("QZBuchSicherungZusatz.ZIP/"));
    // With this entry the box opens unchecked, whereas without one it opens checked.
    u.Setzen(QStringLiteral("RückSichernOptionen"), QStringLiteral("0,7"));
    auto w = Fenster(u, false);
    EXPECT_EQ(w->Sicherungslaufwerk->text(), u.sich);
    EXPECT_FALSE(w->BackupKopie->isChecked());
    w->commask[0]->click();
    // Closing writes the reduced folder back, which replaces the archive path in the INI file.
    EXPECT_EQ(IniWertLesen(App, Abschnitt, QStringLiteral("SicherungsLaufwerk"), QString(), u.ini), u.sich);
}

TEST(Sichern, WaehltDasFensterNachDerEinstellung)
{
    // Pairs a stored setting with the object name of the expected window. A nullptr means that no
    // entry is written. An unknown word such as "xyz" counts as off, while "Wahr", "True" and "-1"
    // count as on.
    const std::pair<const char*, const char*> fälle[] = {
        {nullptr, "ZipSicherung"}, {"", "ZipSicherung"},      {"Falsch", "ZipSicherung"},
        {"xyz", "ZipSicherung"},   {"Wahr", "ZipSicherungNeu"}, {"True", "ZipSicherungNeu"},
        {"-1", "ZipSicherungNeu"},
    };
    for (const auto& [wert, fenster] : fälle) {
        // A fresh environment per case, so no setting from the preceding case remains in the INI
        // file.
        Umgebung u;
        if (wert)
            u.Setzen(QStringLiteral("SicherungmitAnfügeOption"), QString::fromUtf8(wert));
        QString gezeigt;
        // The window runs pending events while it is shown, so wait until it is the modal one.
        QTimer warten;
        // Daten() blocks until its window closes, so the window is inspected from a timer. Ticks
        // without a modal window do nothing; the first one that finds a window stops the timer,
        // notes the name and rejects the dialog, which lets Daten() return.
        QObject::connect(&warten, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                warten.stop();
                gezeigt = w->objectName();
                static_cast<QDialog*>(w)->reject();
            }
        });
        // Has to run before the blocking call below, otherwise nothing would close the window.
        warten.start(1);
        Sichern().Daten(u.Parameter(true));
        EXPECT_EQ(gezeigt, QString::fromUtf8(fenster)) << (wert ? wert : "(fehlt)");
    }
}

TEST(ZipSicherung, FehlerDerEngineWerdenErfragtUndImStatusGenannt)
{
    Umgebung u;
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("QZBU001.MDB"), "Mandant"));
    // A file of the set's name that is no archive: nothing is packed into it, and it stays as it was.
    ASSERT_TRUE(testutil::writeFile(u.Mandantenarchiv(), "kein Archiv"));
    {
        auto w = Fenster(u, true);
        EXPECT_EQ(w->ZipFehlertext(350), QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll."));
        // No means that the action is not cancelled, so the status reads "beendet mit Fehler"
        // rather than "abgebrochen".
        Testskript skript({vbNo});
        w->commask[1]->click();
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        const QString frage = skript.gezeigt()[0].text;
        EXPECT_TRUE(frage.startsWith(QStringLiteral("Ein Fehler ist bei der Sicherung aufgetreten!\r\rNr: 376\rDie Datei ist keine gültige Zipdatei\r\n")
                                     + u.Mandantenarchiv()));
        EXPECT_TRUE(frage.endsWith(QStringLiteral("Soll die Aktion abgebrochen werden?")));
        EXPECT_TRUE(w->StatusText->text().startsWith(QStringLiteral("Sicherung beendet mit Fehler: Die Datei ist keine gültige Zipdatei")));
        w->commask[0]->click();
    }
    EXPECT_EQ(testutil::readFile(u.Mandantenarchiv()), QByteArray("kein Archiv"));

    // Reading it for a restore: Yes to the question returns to "no set".
    auto w = Fenster(u, false);
    // The script has to exist before the set is chosen, because choosing it reads the archive at
    // once and raises the question.
    Testskript skript({vbYes});
    w->Sicherungssatz[1]->setChecked(true);
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Ein Fehler ist bei der Rück-Sicherung aufgetreten!")));
    EXPECT_TRUE(w->Sicherungssatz[0]->isChecked());
    EXPECT_EQ(w->List2->count(), 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(w->commask[size_t(i)]->isEnabled()) << i;
    EXPECT_FALSE(w->MandantAuswahl[0]->isEnabled());
}
