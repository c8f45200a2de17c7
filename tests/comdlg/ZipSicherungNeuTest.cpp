/*
 * Drives the window for backup and restore through its own buttons and options and checks the
 * files it leaves behind. A test writes files into the fixture's folders, opens the window in one
 * of the two modes, picks a backup set and starts the run with commask[1]. Message boxes take
 * their answers from a script that is set up before the click. The archive on disk links the two
 * modes: a restore window lists what an earlier backup, or the test itself, has put into it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QPixmap>
#include <QThread>

#include <gtest/gtest.h>

#include "Bildschirmfoto.h"
#include "SicherungTestHilfe.h"
#include "ZipNamen.h"
#include "comdlg/Sichern.h"
#include "comdlg/ZipSicherung.h"
#include "comdlg/ZipSicherungNeu.h"
#include "comdlg/mBrowseDialog.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Testskript.h"
#include "platform/zip/ZipBearbeiten.h"
#include "testutil.h"

using namespace comdlg;

namespace {

using sicherungtest::App;

// The settings file lies in the local folder, so that a full backup takes it along.
struct Umgebung : sicherungtest::Sicherungsumgebung {
    Umgebung() : Sicherungsumgebung(QStringLiteral("lokal/QZBUCH.INI")) {}
    SicherungsParameter Parameter(bool sichern) const
    {
        // Starts from the base fixture's parameters and replaces only the comment.
        SicherungsParameter p = Sicherungsumgebung::Parameter(sichern);
        p.mKommentar = QStringLiteral("Datensicherung QZ-Buch Grundversion");
        return p;
    }
};

// Opens the window for backup (true) or restore (false). The options are set before it is shown,
// so its title and list are ready when a test looks at them. The caller owns the window; tests
// that open a second one close the first by ending its block.
std::unique_ptr<ZipSicherungNeu> Fenster(const Umgebung& u, bool sichern)
{
    auto w = std::make_unique<ZipSicherungNeu>();
    w->SicherungOptionen(u.Parameter(sichern), ProduktErkennen(App));
    testutil::Zeigen(w.get());
    return w;
}

// Returns the names of the rows marked for the run, in list order. It reads the window's own list
// and not the table widget.
QStringList Gewählt(const ZipSicherungNeu& w)
{
    QStringList n;
    for (const auto& z : w.Liste())
        if (z.Aktion)
            n << z.Datei;
    return n;
}


} // namespace

TEST(ZipSicherungNeu, AllesSichernUndInGeleerteOrdnerZuruecksichern)
{
    Umgebung u;
    // The files are spread over the data, program and local folders, so the restore has to find
    // the right folder for each. The first is large and repetitive, the others hold a few bytes.
    const std::pair<QString, QByteArray> dateien[] = {
        {u.daten + QStringLiteral("QZBU001.MDB"), QByteArray(300000, 'x') + "Mandant 1"},
        {u.daten + QStringLiteral("QZBU002.MDB"), "Mandant 2"},
        {u.prog + QStringLiteral("Journal.LST"), "Liste"},
        {u.lokal + QStringLiteral("Anders.INI"), "[A]\nB=1\n"},
    };
    for (const auto& [pfad, inhalt] : dateien)
        ASSERT_TRUE(testutil::writeFile(pfad, inhalt));
    const QByteArray iniVorher = testutil::readFile(u.ini);

    {
        auto w = Fenster(u, true);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Daten-Sicherung"));
        EXPECT_TRUE(w->Sicherungssatz[0]->isChecked());
        // The four files above and the settings file in the local folder make 5.
        EXPECT_EQ(w->Liste().size(), 5u);
        EXPECT_EQ(Gewählt(*w).size(), 5);
        // The option to keep a copy concerns files that a restore replaces, so it is off during a
        // backup.
        EXPECT_FALSE(w->DiskAufteilungSicherungskopie->isEnabled());
        BildschirmfotoSchreiben(w.get(), QStringLiteral("ZipSicherungNeu"));
        // The script has no answers because a backup without errors is expected to run without a
        // message box.
        Testskript skript;
        w->commask[1]->click();
        EXPECT_TRUE(w->StatusText->text().startsWith(QStringLiteral("5 Dateien mit ")));
        EXPECT_TRUE(w->StatusText->text().contains(QStringLiteral("Gesamt-Archivgröße [QZBuchSicherungAlles.ZIP]")));
        w->commask[0]->click();
    }
    const QString archiv = u.sich + QStringLiteral("QZBuchSicherungAlles.ZIP");
    // The entries carry bare names without folders, so files from three folders lie side by side.
    // The restore has to work out the place of each from its name.
    EXPECT_EQ(testutil::ZipNamen(archiv), (QStringList{QStringLiteral("Anders.INI"), QStringLiteral("Journal.LST"), QStringLiteral("QZBU001.MDB"),
                                             QStringLiteral("QZBU002.MDB"), QStringLiteral("QZBUCH.INI")}));

    // All files are removed, so content found after the restore can only come from the archive.
    for (const auto& [pfad, inhalt] : dateien)
        ASSERT_TRUE(QFile::remove(pfad));
    QFile::remove(u.ini);
    // The settings file was deleted along with the rest, so the backup folder is written again for
    // the restore window to find the archive.
    IniWertSchreiben(App, QStringLiteral("AlleMandanten"), QStringLiteral("SicherungsLaufwerk"), u.sich, u.ini);
    {
        auto w = Fenster(u, false);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Rück-Sicherung"));
        // Index 3 stands for no set chosen. The list stays empty and the status line asks for a
        // choice until a set is picked.
        EXPECT_TRUE(w->Sicherungssatz[3]->isChecked());
        EXPECT_TRUE(w->Liste().empty());
        EXPECT_EQ(w->StatusText->text(), QStringLiteral("Bitte wählen Sie zuerst oben einen Sicherungssatz aus"));
        w->Sicherungssatz[0]->setChecked(true);
        // This preset marks the rows for the user; here it takes all five, since none of the four
        // client files exists any more.
        w->Vorbelegung[0]->setChecked(true);
        EXPECT_EQ(Gewählt(*w).size(), 5);
        // "Speicherort" shows one line a file with the folder's end in sight; the tip holds it whole.
        {
            QTableWidget* liste = w->TDBGrid1;
            EXPECT_FALSE(liste->wordWrap());
            EXPECT_EQ(liste->textElideMode(), Qt::ElideMiddle);
            // Row r of the table has to belong to entry r of Liste(), or the tip would show the
            // folder of another file.
            for (int r = 0; r < liste->rowCount(); ++r)
                EXPECT_EQ(liste->item(r, 5)->toolTip(), w->Liste()[size_t(r)].Speicherort) << r;
        }
        BildschirmfotoSchreiben(w.get(), QStringLiteral("ZipSicherungNeu_Ruecksicherung"));
        // The first answer is for the question before the restore, the second for the closing
        // message.
        Testskript skript({vbOK, vbOK});
        w->commask[1]->click();
        ASSERT_EQ(skript.gezeigt().size(), 2u);
        EXPECT_TRUE(skript.gezeigt()[1].text.startsWith(QStringLiteral("Die Rücksicherung wurde ordnungsgemäß beendet.")));
        EXPECT_EQ(skript.gezeigt()[1].titel, QStringLiteral("QZ-Buch für Windows - Rück-Sicherung"));
        // A finished run puts the window back to no set chosen and empties the list.
        EXPECT_TRUE(w->Sicherungssatz[3]->isChecked());
        EXPECT_TRUE(w->Liste().empty());
    }
    for (const auto& [pfad, inhalt] : dateien)
        EXPECT_EQ(testutil::readFile(pfad), inhalt) << pfad.toStdString();
}

TEST(ZipSicherungNeu, HinzufuegenSpeichertKopienamenUndRuecksicherungErsetzt)
{
    Umgebung u;
    const QString mdb = u.daten + QStringLiteral("QZBU001.MDB");
    const QString archiv = u.sich + QStringLiteral("QZBuchSicherungMandanten.ZIP");
    // An archive that holds two older versions already.
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("v0")), "Version 0"));
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("v1")), "Version 1"));
    // Both stored versions are dated three days back, the second an hour after the first, while
    // "Version 2" is written now. The order in time thus follows the version numbers, which the
    // choice of the newest entry below relies on.
    const QDateTime früher = QDateTime::currentDateTime().addDays(-3);
    DateiZeitSetzen(u.tmp.file(QStringLiteral("v0")), früher, früher, früher);
    DateiZeitSetzen(u.tmp.file(QStringLiteral("v1")), früher.addSecs(3600), früher, früher.addSecs(3600));
    // The archive already uses the plain name and the suffix _(Kopie_1), so the next free name is
    // the one with _(Kopie_2).
    ASSERT_TRUE(Zip::Hinzufuegen(archiv, {{u.tmp.file(QStringLiteral("v0")), QStringLiteral("QZBU001.MDB")},
                                          {u.tmp.file(QStringLiteral("v1")), QStringLiteral("QZBU001_(Kopie_1).MDB")}}).ok());
    ASSERT_TRUE(testutil::writeFile(mdb, "Version 2"));
    {
        auto w = Fenster(u, true);
        w->Sicherungssatz[1]->setChecked(true);
        // With this choice a file whose name is already in the archive is added beside the old
        // entries and replaces none of them.
        w->DateiGleich[1]->setChecked(true);
        EXPECT_EQ(Gewählt(*w), QStringList{QStringLiteral("QZBU001.MDB")});
        Testskript skript;
        w->commask[1]->click();
        w->commask[0]->click();
    }
    EXPECT_EQ(testutil::ZipNamen(archiv), (QStringList{QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU001_(Kopie_1).MDB"),
                                             QStringLiteral("QZBU001_(Kopie_2).MDB")}));
    EXPECT_FALSE(QFileInfo::exists(u.daten + QStringLiteral("QZBU001_(Kopie_2).MDB")));   // the temporary copy is gone

    // The file on disk now differs from every stored version, so the restored content and the
    // saved copy can be told apart.
    ASSERT_TRUE(testutil::writeFile(mdb, "verändert"));
    {
        auto w = Fenster(u, false);
        w->Sicherungssatz[1]->setChecked(true);
        w->Vorbelegung[0]->setChecked(true);
        // Of the three versions the newest is chosen.
        EXPECT_EQ(Gewählt(*w), QStringList{QStringLiteral("QZBU001_(Kopie_2).MDB")});
        EXPECT_TRUE(w->DiskAufteilungSicherungskopie->isChecked());   // "Sicherungskopie erzeugen" by default
        Testskript skript({vbOK, vbOK});
        w->commask[1]->click();
    }
    // The chosen entry goes back under the original name without its copy suffix.
    EXPECT_EQ(testutil::readFile(mdb), QByteArray("Version 2"));
    // The file that was replaced is kept in the Backup folder beside it, with the content it had
    // just before the restore.
    EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("Backup/QZBU001.MDB")), QByteArray("verändert"));
    EXPECT_FALSE(QFileInfo::exists(u.daten + QStringLiteral("QZBU001_(Kopie_2).MDB")));
}

TEST(ZipSicherungNeu, EscBrichtDieRuecksicherungAb)
{
    Umgebung u;
    // The archive gets the content "alt" and the disk is then set to "neu", so a file's content
    // shows whether it was restored.
    for (const char* n : {"QZBU001.MDB", "QZBU002.MDB", "QZBU003.MDB"})
        ASSERT_TRUE(testutil::writeFile(u.daten + QString::fromUtf8(n), "alt"));
    const QString archiv = u.sich + QStringLiteral("QZBuchSicherungMandanten.ZIP");
    ASSERT_TRUE(Zip::Hinzufuegen(archiv, {{u.daten + QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU001.MDB")},
                                          {u.daten + QStringLiteral("QZBU002.MDB"), QStringLiteral("QZBU002.MDB")},
                                          {u.daten + QStringLiteral("QZBU003.MDB"), QStringLiteral("QZBU003.MDB")}}).ok());
    for (const char* n : {"QZBU001.MDB", "QZBU002.MDB", "QZBU003.MDB"})
        ASSERT_TRUE(testutil::writeFile(u.daten + QString::fromUtf8(n), "neu"));
    auto w = Fenster(u, false);
    w->Sicherungssatz[1]->setChecked(true);
    w->Vorbelegung[0]->setChecked(true);
    ASSERT_EQ(Gewählt(*w).size(), 3);
    // An aborted run shows as many messages as a complete one: the question first and the closing
    // text at the end.
    Testskript skript({vbOK, vbOK});
    // The key reaches the window while the run lets events through.
    QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    // postEvent only queues the key. The restore therefore has to process events during its run,
    // or the abort would come after all files were written.
    w->commask[1]->click();
    ASSERT_EQ(skript.gezeigt().size(), 2u);
    EXPECT_TRUE(skript.gezeigt()[1].text.startsWith(QStringLiteral("Die Rücksicherung wurde nicht ordnungsgemäß beendet.")));
    EXPECT_EQ(w->Laufstatus(), QStringLiteral("Aktion abgebrochen"));
    EXPECT_TRUE(w->Sicherungssatz[3]->isChecked());
    EXPECT_EQ(testutil::readFile(u.daten + QStringLiteral("QZBU003.MDB")), QByteArray("neu"));
    // The abort flag has to be cleared after the run, or the next one would stop at once.
    EXPECT_FALSE(w->Abbruch());

    // Cancel in the question changes nothing.
    w->Sicherungssatz[1]->setChecked(true);
    w->Vorbelegung[0]->setChecked(true);
    Testskript abbrechen({vbCancel});
    w->commask[1]->click();
    // The files were not rewritten since the aborted run. Finding "neu" in all three means that
    // neither that run nor the cancelled one restored any of them.
    for (const char* n : {"QZBU001.MDB", "QZBU002.MDB", "QZBU003.MDB"})
        EXPECT_EQ(testutil::readFile(u.daten + QString::fromUtf8(n)), QByteArray("neu"));
}

TEST(ZipSicherungNeu, TitelZaehltDateienUndNurGeaenderteNachGuterSicherung)
{
    Umgebung u;
    QFile::remove(u.ini);   // keep the settings file out of the list
    IniWertSchreiben(App, QStringLiteral("AlleMandanten"), QStringLiteral("SicherungsLaufwerk"), u.sich, u.tmp.file(QStringLiteral("ein.ini")));
    // The sizes are chosen for the title: 1,000,000 + 234,567 + 0 = 1,234,567 bytes in 3 files.
    // The empty file counts as a file but adds no bytes.
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("QZBU001.MDB"), QByteArray(1000000, 'a')));
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("QZBU002.MDB"), QByteArray(234567, 'b')));
    ASSERT_TRUE(testutil::writeFile(u.prog + QStringLiteral("A.LST"), QByteArray()));
    SicherungsParameter p = u.Parameter(true);
    // The settings file now lies outside the folders named in the mask, so it is not listed as a
    // fourth file.
    p.mIniDatei = u.tmp.file(QStringLiteral("ein.ini"));
    // The mask is a list of folder patterns separated by semicolons.
    p.mSicherungsMaske = u.daten + QStringLiteral("QZBU*.MDB;") + u.prog + QStringLiteral("*.LST");
    {
        ZipSicherungNeu w;
        w.SicherungOptionen(p, ProduktErkennen(App));
        testutil::Zeigen(&w);
        EXPECT_EQ(w.GridTitel->text(), QStringLiteral("Liste der Dateien, die gesichert werden können (3 Dateien mit 1.234.567 Bytes)"));
        // The filter for changed files is on by default. Before the first backup each file counts
        // as changed, so it holds nothing back.
        EXPECT_TRUE(w.NurGeänderteDateien->isChecked());
        Testskript skript;
        w.commask[1]->click();
        EXPECT_TRUE(w.StatusText->text().startsWith(QStringLiteral("3 Dateien mit 1.234.567 Bytes wurden komprimiert zu ")));
        // Listed again: nothing changed since the good backup; no choice is "0" bytes.
        EXPECT_TRUE(Gewählt(w).isEmpty());
        EXPECT_EQ(w.Fusszeile->text(), QStringLiteral("Gewählte Dateien: 0   Größe: 0 Bytes"));
        // With nothing chosen there is nothing to run, so the start button is off.
        EXPECT_FALSE(w.commask[1]->isEnabled());
        w.commask[0]->click();
    }
    // The pause makes sure that the next write gets a later time than the backup, even where file
    // times are coarse.
    QThread::msleep(20);
    // The new content has the same 234,567 bytes as before, so a comparison of sizes alone would
    // miss the change.
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("QZBU002.MDB"), QByteArray(234567, 'c')));
    ZipSicherungNeu w;
    w.SicherungOptionen(p, ProduktErkennen(App));
    testutil::Zeigen(&w);
    EXPECT_EQ(Gewählt(w), QStringList{QStringLiteral("QZBU002.MDB")});
    // Without the filter the two unchanged files are chosen as well.
    w.NurGeänderteDateien->setChecked(false);
    EXPECT_EQ(Gewählt(w).size(), 3);
}

TEST(ZipSicherungNeu, FehlerImArchivWirdGemeldetUndNichtsVermerkt)
{
    Umgebung u;
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("QZBU001.MDB"), "Mandant"));
    // A damaged archive of the set: the backup adds nothing to it and says so.
    const QString archiv = u.sich + QStringLiteral("QZBuchSicherungMandanten.ZIP");
    // The file begins with the mark of a zip entry but has no directory at its end, so it cannot
    // be opened as an archive.
    ASSERT_TRUE(testutil::writeFile(archiv, "PK\x03\x04 kaputt"));
    auto w = Fenster(u, true);
    w->Sicherungssatz[1]->setChecked(true);
    w->DateiGleich[0]->setChecked(true);
    Testskript skript({vbNo});
    w->commask[1]->click();
    ASSERT_EQ(skript.gezeigt().size(), 1u);
    EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Ein Fehler ist bei der Sicherung aufgetreten!")));
    // "1 der 1" counts the files that failed against those chosen; only QZBU001.MDB was in the
    // run.
    EXPECT_TRUE(w->StatusText->text().startsWith(QStringLiteral("Die Sicherung wurde mit Fehlern beendet: 1 der 1")));
    // The damaged archive has to stay as it was, byte for byte, and must not be replaced by a new
    // one.
    EXPECT_EQ(testutil::readFile(archiv), QByteArray("PK\x03\x04 kaputt"));
    // Still counted as changed.
    EXPECT_EQ(Gewählt(*w), QStringList{QStringLiteral("QZBU001.MDB")});
}

TEST(ZipSicherungNeu, TestenUndReparieren)
{
    Umgebung u;
    ASSERT_TRUE(testutil::writeFile(u.daten + QStringLiteral("QZBU001.MDB"), QByteArray(4000, 'm') + "Ende"));
    const QString archiv = u.sich + QStringLiteral("QZBuchSicherungMandanten.ZIP");
    ASSERT_TRUE(Zip::Hinzufuegen(archiv, {{u.daten + QStringLiteral("QZBU001.MDB"), QStringLiteral("QZBU001.MDB")}}).ok());
    auto w = Fenster(u, false);
    w->Sicherungssatz[1]->setChecked(true);
    // The button for testing is available once a set with an archive is chosen.
    ASSERT_TRUE(w->commask[2]->isEnabled());
    {
        Testskript skript({vbOK});
        w->commask[2]->click();
        EXPECT_EQ(skript.texte(), QStringList{QStringLiteral("Das Zip-Archiv wurde erfolgreich geprüft, Fehler wurden nicht festgestellt.")});
    }
    QByteArray bytes = testutil::readFile(archiv);
    // The fixed part of a local zip header has 30 bytes and the name QZBU001.MDB has 11, so offset
    // 30 + 11 + 4 = 45 lies just behind the name, in the data of an entry without extra fields.
    // The mask is not zero, so the byte surely changes, while the length of the file stays the
    // same.
    bytes[30 + 11 + 4] = char(bytes[30 + 11 + 4] ^ 0x33);
    ASSERT_TRUE(testutil::writeFile(archiv, bytes));
    {
        Testskript skript({vbOK});
        // The window has stayed open since the first test, so the archive must be read from disk
        // again to notice the change.
        w->commask[2]->click();
        ASSERT_EQ(skript.gezeigt().size(), 1u);
        EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Beim Prüfen wurden Fehler festgestellt! ")));
    }
    {
        // The answer no has to end the repair before the archive is copied to .bak.
        Testskript skript({vbNo});   // repair declined: nothing happens
        w->commask[3]->click();
        EXPECT_FALSE(QFileInfo::exists(archiv + QStringLiteral(".bak")));
    }
}

TEST(ZipSicherungNeu, EintragMitOrdnerImNamenWirdNichtZurueckgesichert)
{
    Umgebung u;
    ASSERT_TRUE(testutil::writeFile(u.tmp.file(QStringLiteral("boese")), "fremd"));
    const QString archiv = u.sich + QStringLiteral("QZBuchSicherungMandanten.ZIP");
    // The entry name holds a folder, "x/", which the window's own backup does not write: its
    // entries carry bare names.
    ASSERT_TRUE(Zip::Hinzufuegen(archiv, {{u.tmp.file(QStringLiteral("boese")), QStringLiteral("x/QZBU009.MDB")}}).ok());
    auto w = Fenster(u, false);
    w->Sicherungssatz[1]->setChecked(true);
    ASSERT_EQ(w->Liste().size(), 1u);
    // The entry is listed, but it has no place to go back to.
    EXPECT_EQ(w->Liste()[0].Speicherort, QString());
    // Marks row 0 directly, so that the run has to deal with an entry it cannot place.
    w->AktionÄndern(0, true);
    // Three boxes are expected: the question, the message about this entry and the closing text,
    // which reports that the restore did not end properly.
    Testskript skript({vbOK, vbOK, vbOK});
    w->commask[1]->click();
    ASSERT_EQ(skript.gezeigt().size(), 3u);
    EXPECT_TRUE(skript.gezeigt()[1].text.startsWith(QStringLiteral("Die Datei gehört zu keinem Speicherort")));
    EXPECT_TRUE(skript.gezeigt()[2].text.startsWith(QStringLiteral("Die Rücksicherung wurde nicht ordnungsgemäß beendet.")));
    // The entry must not land in the data folder under its bare name, and the folder from its name
    // must not be created either.
    EXPECT_FALSE(QFileInfo::exists(u.daten + QStringLiteral("QZBU009.MDB")));
    EXPECT_FALSE(QFileInfo::exists(u.daten + QStringLiteral("x")));
}

TEST(ZipSicherungNeu, OrdnerwahlOeffnetAmVorgabeordnerUndNimmtKeinenGesperrtenOrdner)
{
    Umgebung u;
    QFile::remove(u.ini);   // before the first backup no folder is stored
    auto w = Fenster(u, true);
    const QString vorgabe = u.daten + QStringLiteral("Sicherung/");
    ASSERT_EQ(w->Sicherungsordner(), vorgabe);
    // The preset folder does not exist yet, and the folder dialog has to open at it all the same.
    ASSERT_FALSE(QDir(vorgabe).exists());
    QString status;
    // Registered before the click, because the click opens a modal dialog and returns only after
    // that has closed. The callback reads the status line and accepts the dialog in the user's
    // place.
    BeimNächstenDialog([&](QWidget* d) {
        status = d->findChild<QLabel*>(QStringLiteral("Status"))->text();
        BildschirmfotoSchreiben(d, QStringLiteral("Ordnerauswahl_Sicherung"));
        static_cast<QDialog*>(d)->accept();
    });
    w->commask[4]->click();
    EXPECT_EQ(status, QStringLiteral("Neue Einstellung: ") + vorgabe);
    // Accepting the dialog without a change keeps the preset folder.
    EXPECT_EQ(w->Sicherungsordner(), vorgabe);

    // A folder nobody may write into is refused, and the setting stays.
    const QString gesperrt = u.tmp.path() + QStringLiteral("gesperrt/");
    QDir().mkpath(gesperrt);
    testutil::GesperrterOrdner sperre(gesperrt);
    // Root may write into a folder in spite of its permissions. The refusal cannot be shown then,
    // so the rest of the test is skipped.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "folder cannot be made read-only here";
    BeimNächstenDialog([&](QWidget* d) {
        // The dialog itself takes the folder; the refusal comes in a message box after it has been
        // accepted, which is why the script is needed too.
        static_cast<Ordnerauswahl*>(d)->OrdnerWählen(gesperrt);
        static_cast<QDialog*>(d)->accept();
    });
    Testskript skript({vbOK});
    w->commask[4]->click();
    ASSERT_EQ(skript.texte().size(), 1);
    EXPECT_TRUE(skript.texte()[0].startsWith(QStringLiteral("In den Ordner ") + gesperrt + QStringLiteral(" kann nicht geschrieben werden.")))
        << skript.texte()[0].toStdString();
    EXPECT_EQ(w->Sicherungsordner(), vorgabe);
}

// The window icon the caller hands over shows also when no picture file lies in the folder
// (the program passes its theme picture); without either the window keeps no icon of its own.
TEST(ZipSicherungNeu, FensterbildVomAufruferAuchOhneBilddatei)
{
    Umgebung u;
    // A plain colour at 16 x 16 is fetched at the same size below, so the images can be compared
    // pixel by pixel without scaling.
    QPixmap rot(16, 16);
    rot.fill(Qt::red);
    SicherungsParameter p = u.Parameter(true);
    // The folder in this path does not exist, so the picture cannot come from a file.
    p.mIconDatei = u.tmp.file(QStringLiteral("fehlt/Sichern32.ico"));
    p.mIcon = QIcon(rot);
    ZipSicherungNeu neu;
    neu.SicherungOptionen(p, ProduktErkennen(App));
    ZipSicherung alt;
    alt.SicherungOptionen(p, ProduktErkennen(App));
    // Both backup windows take the same parameters and have to treat the icon alike.
    for (const QWidget* w : {static_cast<const QWidget*>(&neu), static_cast<const QWidget*>(&alt)})
        EXPECT_EQ(w->windowIcon().pixmap(16, 16).toImage(), rot.toImage());
    // The cross-check: without an icon from the caller the picture must differ from red, which
    // shows that the red one above came from mIcon.
    p.mIcon = QIcon();
    ZipSicherungNeu ohne;
    ohne.SicherungOptionen(p, ProduktErkennen(App));
    EXPECT_TRUE(ohne.windowIcon().pixmap(16, 16).toImage() != rot.toImage());
}
