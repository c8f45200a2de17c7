// Listing a client's dated safety copies and putting the client back to one of them.
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Adminumgebung.h"
#include "admin/Sicherheitskopien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Sicherheitskopie.h"
#include "platform/zip/Zip.h"

namespace {

class SicherheitskopienTest : public Adminumgebung {
protected:
    QByteArray Inhalt(const QString& pfad)
    {
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
        return f.readAll();
    }

    QStringList Dateien() { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }

    // Marks the open client's state: a setting, the month locks of 2024 (January locked or not),
    // the booking year (2024 with the lock, else 2025) and the receipt circle (5 with the lock, else 9).
    void Stand(const QString& marke, bool januarGesperrt)
    {
        db().Execute(QStringLiteral("UPDATE Mandant SET Buchungsjahr = ?"), dao::dbFailOnError,
                     {Variant(int16_t(januarGesperrt ? 2024 : 2025))});
        OffenerMandant().AktuellesBuchungsjahr = int16_t(januarGesperrt ? 2024 : 2025);
        OffenerMandant().Belegkreislauf = januarGesperrt ? 5 : 9;
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("Marke"), marke));
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("MonatSperre2024"),
                                         januarGesperrt ? QStringLiteral("1;1;0;0;0;0;0;0;0;0;0;0")
                                                        : QStringLiteral("0;0;0;0;0;0;0;0;0;0;0;0")));
        MonatssperrenLaden();
    }

    // Opens client 1 again after it was closed.
    bool WiederÖffnen()
    {
        OffenerMandant().AktuellerMandant = -1;
        return Öffnen(1);
    }

    // The setting "Marke" in a closed client file.
    QString MarkeIn(const QString& pfad)
    {
        auto d = Programm().Arbeitsbereich->OpenDatabase(pfad);
        auto rs = d->OpenRecordset(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = 'Marke'"),
                                   dao::RecordsetTyp::Snapshot);
        return rs->Eof() ? QString() : rs->Value(0).toString();
    }

    // A ZIP copy (as the copy writer makes it) of 10 March and a plain copy of 11 March, both of
    // the state "alt" with January locked; then the client is changed to "neu" without locks.
    void KopienMachen()
    {
        ASSERT_NO_FATAL_FAILURE(Stand(QStringLiteral("alt"), true));
        MandantSchließen();
        ASSERT_EQ(SicherheitskopieErstellen(Pfad(1), 0, Date::fromYmd(2025, 3, 10)), 0);
        dao::BackupDatabase(Pfad(1), dir.file(QStringLiteral("QZBU001_20250311.BAK")));
        ASSERT_TRUE(WiederÖffnen());
        ASSERT_NO_FATAL_FAILURE(Stand(QStringLiteral("neu"), false));
    }
};

void Schreiben(const QString& pfad, const QByteArray& inhalt) { ASSERT_TRUE(testutil::writeFile(pfad, inhalt)); }

TEST_F(SicherheitskopienTest, KopienNachDemDatumImNamenNeuesteZuerst)
{
    EXPECT_TRUE(SicherheitskopienListe(Pfad(1)).empty());
    for (const char* n : {"QZBU001_20250110.BAK", "QZBU001_20250312.BAK", "qzbu001_20241231.bak", "QZBU001_20250312.SIK",
                          "QZBU001_2025011.BAK", "QZBU001_20251399.BAK", "QZBU0011_20250401.BAK", "QZBU002_20250401.BAK",
                          "QZBU001_2025O101.BAK"})
        Schreiben(dir.file(QString::fromLatin1(n)), "x");
    // The file time says nothing: the oldest copy is written last.
    QFile alt(dir.file(QStringLiteral("qzbu001_20241231.bak")));
    ASSERT_TRUE(alt.open(QIODevice::Append));
    ASSERT_TRUE(alt.setFileTime(QDateTime::currentDateTime().addDays(2), QFileDevice::FileModificationTime));
    alt.close();

    const auto liste = SicherheitskopienListe(Pfad(1));
    ASSERT_EQ(liste.size(), 3u);
    EXPECT_EQ(SicherheitskopieListentext(liste[0]), QStringLiteral("Kopie vom: 12.03.2025, Datei: QZBU001_20250312.BAK"));
    EXPECT_EQ(SicherheitskopieListentext(liste[1]), QStringLiteral("Kopie vom: 10.01.2025, Datei: QZBU001_20250110.BAK"));
    EXPECT_EQ(SicherheitskopieListentext(liste[2]), QStringLiteral("Kopie vom: 31.12.2024, Datei: qzbu001_20241231.bak"));
    EXPECT_EQ(ZurücksetzenFrage(liste[0]), QStringLiteral("Möchten Sie den Datenstand auf die folgende Sicherheitskopie\r\r"
                                                          "vom: 12.03.2025\rDatei: QZBU001_20250312.BAK\r\rzurücksetzen?"));
}

TEST_F(SicherheitskopienTest, BeiseiteNamenWerdenNieWiederverwendet)
{
    const Date tag = Date::fromYmd(2025, 3, 15);
    EXPECT_EQ(BeiseiteName(Pfad(1), tag), dir.file(QStringLiteral("QZBU001_20250315.SIK")));
    Schreiben(dir.file(QStringLiteral("QZBU001_20250315.SIK")), "a");
    EXPECT_EQ(BeiseiteName(Pfad(1), tag), dir.file(QStringLiteral("QZBU001_20250315_2.SIK")));
    Schreiben(dir.file(QStringLiteral("qzbu001_20250315_2.sik")), "b");   // any letter case counts
    EXPECT_EQ(BeiseiteName(Pfad(1), tag), dir.file(QStringLiteral("QZBU001_20250315_3.SIK")));
    EXPECT_EQ(BeiseiteName(Pfad(1), tag.addDays(1)), dir.file(QStringLiteral("QZBU001_20250316.SIK")));
}

// ZIP and plain copy restored one after the other on the same day: the client comes back with
// the state of the copy (opened by its own opening: month locks as in the copy), and each state
// it had is kept in a set-aside file of its own.
TEST_F(SicherheitskopienTest, ZipUndEinfacheKopieZweimalAmTag)
{
    ASSERT_NO_FATAL_FAILURE(KopienMachen());
    const auto liste = SicherheitskopienListe(Pfad(1));
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_FALSE(dao::IsDatabaseFile(dir.file(liste[1].Datei)));   // the ZIP copy
    EXPECT_TRUE(dao::IsDatabaseFile(dir.file(liste[0].Datei)));    // the plain copy

    struct Fall {
        const char* kopie;
        const char* beiseite;
        const char* beiseiteMarke;
    };
    const Fall fälle[] = {{"QZBU001_20250310.BAK", "QZBU001_20250315.SIK", "neu"},
                          {"QZBU001_20250311.BAK", "QZBU001_20250315_2.SIK", "zwischen"}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.kopie);
        Testskript s;   // no message may come
        ASSERT_TRUE(MandantZurücksetzen(QString::fromLatin1(f.kopie), false));
        ASSERT_TRUE(OffenerMandant().MandantDatenbank);
        EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
        EXPECT_EQ(Einstellung(QStringLiteral("Marke")).toString(), QStringLiteral("alt"));
        EXPECT_TRUE(OffenerMandant().Monatssperren[1]);
        EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);
        EXPECT_EQ(OffenerMandant().Belegkreislauf, 5);
        EXPECT_EQ(MarkeIn(dir.file(QString::fromLatin1(f.beiseite))), QString::fromLatin1(f.beiseiteMarke));
        ASSERT_NO_FATAL_FAILURE(Stand(QStringLiteral("zwischen"), false));
    }
    // The first set-aside file is still there and unchanged; the copies too; nothing temporary is left.
    EXPECT_EQ(MarkeIn(dir.file(QStringLiteral("QZBU001_20250315.SIK"))), QStringLiteral("neu"));
    EXPECT_EQ(SicherheitskopienListe(Pfad(1)).size(), 2u);
    for (const QString& n : Dateien())
        EXPECT_FALSE(n.startsWith(u'.')) << n.toStdString();
}

// A copy that cannot be restored leaves the client file as it was, writes no set-aside file,
// leaves nothing temporary behind and names the fault; the client is open again afterwards.
TEST_F(SicherheitskopienTest, UnbrauchbareKopieAendertNichts)
{
    ASSERT_NO_FATAL_FAILURE(KopienMachen());
    const QString zip = dir.file(QStringLiteral("QZBU001_20250310.BAK"));
    const QString einfach = dir.file(QStringLiteral("QZBU001_20250311.BAK"));
    const QByteArray zipInhalt = Inhalt(zip), dbInhalt = Inhalt(einfach);
    Schreiben(dir.file(QStringLiteral("text.txt")), "keine Datenbank");

    struct Fall {
        const char* name;
        std::function<void(const QString&)> machen;
        const char* anfang;
    };
    const QString entpacken = QStringLiteral("Fehler beim Entpacken der Sicherheitskopie(.BAK). Die Datei könnte beschädigt sein.\r\rFehler-Nr: ");
    const QString umkopieren = QStringLiteral("Fehler beim Umkopieren der alten Sicherheitskopie(.BAK)\r\r");
    const std::vector<Fall> fälle = {
        {"beschädigte ZIP", [&](const QString& p) { Schreiben(p, zipInhalt.left(zipInhalt.size() / 2)); }, "E"},
        {"keine Datei", [&](const QString& p) { Schreiben(p, "PK\x03\x04 nichts"); }, "E"},
        {"abgeschnittene Kopie", [&](const QString& p) { Schreiben(p, dbInhalt.left(dbInhalt.size() - 4096)); }, "U"},
        {"Eintrag außerhalb",
         [&](const QString& p) {
             // The packer refuses such a name, so a name of the same length is put in its place.
             ASSERT_TRUE(Zip::Packen(p, {{Pfad(1), QStringLiteral("QZBU001.MDB")}, {Pfad(1), QStringLiteral("XX/QZBU001.MDB")}}).ok());
             QByteArray z = Inhalt(p);
             ASSERT_EQ(z.count("XX/QZBU001.MDB"), 2);
             Schreiben(p, z.replace("XX/QZBU001.MDB", "../QZBU001.MDB"));
         },
         "E"},
        {"ohne Datenbank", [&](const QString& p) { ASSERT_TRUE(Zip::Packen(p, {{Pfad(1), QStringLiteral("ANDERE.MDB")}}).ok()); }, "E"},
        {"Eintrag ist keine Datenbank",
         [&](const QString& p) { ASSERT_TRUE(Zip::Packen(p, {{dir.file(QStringLiteral("text.txt")), QStringLiteral("QZBU001.MDB")}}).ok()); },
         "E"},
        {"fehlende Kopie", [&](const QString& p) { QFile::remove(p); }, "U"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        const QString kopie = dir.file(QStringLiteral("QZBU001_20250301.BAK"));
        QFile::remove(kopie);
        ASSERT_NO_FATAL_FAILURE(f.machen(kopie));
        MandantSchließen();
        const QByteArray vorher = Inhalt(Pfad(1));
        const QStringList dateien = Dateien();
        const Zurücksetzergebnis e = SicherheitskopieEinspielen(Pfad(1), QFileInfo(kopie).fileName(), Date::fromYmd(2025, 3, 15));
        EXPECT_FALSE(e.ok());
        EXPECT_TRUE(e.Meldung.startsWith(*f.anfang == 'E' ? entpacken : umkopieren)) << e.Meldung.toStdString();
        EXPECT_TRUE(e.Beiseite.isEmpty());
        EXPECT_EQ(Inhalt(Pfad(1)), vorher);
        EXPECT_EQ(Dateien(), dateien);
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../QZBU001.MDB"))));

        // Through the client: the message is shown and the client is open again as it was.
        Testskript s({vbOK});
        ASSERT_TRUE(WiederÖffnen());
        EXPECT_FALSE(MandantZurücksetzen(QFileInfo(kopie).fileName(), false));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(*f.anfang == 'E' ? entpacken : umkopieren));
        ASSERT_TRUE(OffenerMandant().MandantDatenbank);
        EXPECT_EQ(Einstellung(QStringLiteral("Marke")).toString(), QStringLiteral("neu"));
    }
}

// While another connection holds the client file, it is not replaced: the file stays as it was
// and no set-aside file is written.
TEST_F(SicherheitskopienTest, GehaltendeDateiWirdNichtErsetzt)
{
    ASSERT_NO_FATAL_FAILURE(KopienMachen());
    MandantSchließen();
    const QByteArray vorher = Inhalt(Pfad(1));
    {
        auto fremd = Datei(1);
        const Zurücksetzergebnis e = SicherheitskopieEinspielen(Pfad(1), QStringLiteral("QZBU001_20250311.BAK"), Date::fromYmd(2025, 3, 15));
        EXPECT_TRUE(e.Meldung.startsWith(QStringLiteral("Fehler beim Umbenennen der aktuellen Datenbank\r\r") + Pfad(1) +
                                         QStringLiteral("\r\rFehler: 3045")))
            << e.Meldung.toStdString();
    }
    EXPECT_EQ(Inhalt(Pfad(1)), vorher);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("QZBU001_20250315.SIK"))));
    EXPECT_EQ(MarkeIn(Pfad(1)), QStringLiteral("neu"));

    // Through the client: the message names the fault and the client is open again as it was.
    ASSERT_TRUE(WiederÖffnen());
    {
        // Another station: a workspace of its own.
        dao::Workspace station;
        auto fremd = station.OpenDatabase(Pfad(1));
        Testskript s({vbOK});
        EXPECT_FALSE(MandantZurücksetzen(QStringLiteral("QZBU001_20250311.BAK"), false));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Umbenennen der aktuellen Datenbank")));
    }
    ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    EXPECT_EQ(Einstellung(QStringLiteral("Marke")).toString(), QStringLiteral("neu"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("QZBU001_20250315.SIK"))));
}

} // namespace
