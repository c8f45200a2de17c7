// Filing an e-invoice into the documents folder: the three copy actions, own and automatic
// names, two VAT rates filed one after the other, name collisions, a hostile invoice number and a
// copy that fails.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "documents/erechnung/ERechnungAblage.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {

// The e-invoice lies outside the documents folder, and that folder is only named, not created, so
// the filing has to create it. gtest builds a new fixture object per test, so files never carry
// over from one test to the next.
class ERechnungAblageTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    QString quelle, ordner;

    void SetUp() override
    {
        quelle = dir.file(QStringLiteral("eingang/rechnung.xml"));
        ASSERT_TRUE(testutil::writeFile(quelle, "<Invoice/>"));
        ordner = dir.path() + QStringLiteral("Belege");
    }

    // An order for invoice 4711 of 15.01.2024. With an automatic name and the rate S19 it leads to
    // RgEingang_ID_4711_15.01.2024_UST_S19.xml.
    Ablageauftrag Auftrag(int aktion, bool auto_, std::vector<QString> sätze = {QStringLiteral("S19")})
    {
        Ablageauftrag a;
        a.ERechnungDatei = quelle;
        a.Kopieraktion = aktion;
        a.AutomatischerName = auto_;
        a.Rechnungsnummer = QStringLiteral("4711");
        a.Rechnungsdatum = Date::fromYmd(2024, 1, 15);
        // The first rate must be read before the next line moves the vector away.
        a.AktuellerSteuersatz = sätze.empty() ? QString() : sätze.front();
        a.Steuersätze = std::move(sätze);
        a.Belegordner = ordner;
        return a;
    }
};

// Action 2 copies, action 1 copies and then deletes the e-invoice, and other values such as 0 and
// -1 leave it where it is, with the result pointing at the original.
TEST_F(ERechnungAblageTest, KopieraktionenUndNamen)
{
    struct Fall {
        int aktion;
        bool automatisch;
        const char* ziel;   // relative to the folder; empty: the e-invoice itself
        bool gelöscht;
    };
    for (const Fall& f : {Fall{0, true, "", false}, Fall{-1, true, "", false}, Fall{2, false, "rechnung.xml", false},
                          Fall{2, true, "RgEingang_ID_4711_15.01.2024_UST_S19.xml", false},
                          Fall{1, true, "RgEingang_ID_4711_15.01.2024_UST_S19.xml", true},
                          // own name and one rate: deleted as with automatic names
                          Fall{1, false, "rechnung.xml", true}}) {
        SCOPED_TRACE(f.aktion);
        // Without this, an equal copy left by the case before would be reused and the case would
        // prove nothing. The next line writes the e-invoice again if a move has deleted it.
        QDir(ordner).removeRecursively();
        ASSERT_TRUE(QFile::exists(quelle) || testutil::writeFile(quelle, "<Invoice/>"));
        Testskript s;
        const Ablageergebnis r = ERechnungAblegen(Auftrag(f.aktion, f.automatisch));
        EXPECT_TRUE(r.Erfolg);
        // True for the empty string, whose first character is the terminator.
        if (*f.ziel == 0) {
            EXPECT_EQ(r.BelegDokumentDatei, quelle);
            EXPECT_FALSE(QDir(ordner).exists()) << "no folder without a copy";
        } else {
            EXPECT_EQ(r.BelegDokumentDatei, ordner + u'/' + QLatin1String(f.ziel));
            EXPECT_EQ(testutil::readFile(r.BelegDokumentDatei), QByteArray("<Invoice/>"));
        }
        EXPECT_EQ(r.Gelöscht, f.gelöscht);
        EXPECT_EQ(QFile::exists(quelle), !f.gelöscht);
    }
}

// The three blocks build on each other in one folder. A move deletes the e-invoice once there is a
// copy for each of its rates, recognised by the automatic names.
TEST_F(ERechnungAblageTest, ZweiSätzeNacheinander)
{
    const std::vector<QString> sätze = {QStringLiteral("S19"), QStringLiteral("S7")};
    {
        // The first rate: copied, the e-invoice stays, the hint says why.
        Testskript s({vbOK});
        const Ablageergebnis r = ERechnungAblegen(Auftrag(1, true, sätze));
        EXPECT_TRUE(r.Erfolg);
        EXPECT_FALSE(r.Gelöscht);
        EXPECT_TRUE(QFile::exists(quelle));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Hinweis: Das automatische Löschen erfolgt erst nach")));
    }
    {
        // The hint switched off: nothing is shown.
        Testskript s;
        Ablageauftrag a = Auftrag(1, true, sätze);
        // This files S19 a second time. The copy for S7 is still missing, so the e-invoice stays
        // here too, now without a message.
        a.UmkopierMeldungAnzeigen = false;
        EXPECT_FALSE(ERechnungAblegen(a).Gelöscht);
    }
    {
        // The second rate: both copies exist, the e-invoice goes.
        Testskript s;
        Ablageauftrag a = Auftrag(1, true, sätze);
        // S19 was filed above, so the copy for S7 completes the set.
        a.AktuellerSteuersatz = QStringLiteral("S7");
        const Ablageergebnis r = ERechnungAblegen(a);
        EXPECT_TRUE(r.Gelöscht);
        EXPECT_FALSE(QFile::exists(quelle));
        EXPECT_TRUE(QFile::exists(ordner + QStringLiteral("/RgEingang_ID_4711_15.01.2024_UST_S19.xml")));
        EXPECT_TRUE(QFile::exists(ordner + QStringLiteral("/RgEingang_ID_4711_15.01.2024_UST_S7.xml")));
    }
}

// An own name does not contain the rate: both hand-overs lead to rechnung.xml, and the folder
// cannot show which rates are done. The user is asked instead.
TEST_F(ERechnungAblageTest, EigeneNamenMehrereSätzeFragen)
{
    const std::vector<QString> sätze = {QStringLiteral("S19"), QStringLiteral("S7")};
    {
        Testskript s({vbNo});
        EXPECT_FALSE(ERechnungAblegen(Auftrag(1, false, sätze)).Gelöscht);
        EXPECT_TRUE(s.texte()[0].endsWith(QStringLiteral("Soll die E-Rechnungsdatei jetzt gelöscht werden?")));
        // The second button, No, is the default, so pressing Enter keeps the e-invoice.
        EXPECT_EQ(s.gezeigt()[0].flags, vbYesNo | vbQuestion | vbDefaultButton2);
    }
    // The answer No above has already left a copy in the folder, and this second hand-over finds
    // it.
    Testskript s({vbYes});
    const Ablageergebnis r = ERechnungAblegen(Auftrag(1, false, sätze));
    EXPECT_TRUE(r.Gelöscht);
    EXPECT_TRUE(r.Wiederverwendet) << "the copy of the first hand-over is reused";
    EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("/rechnung (2).xml")));
}

TEST_F(ERechnungAblageTest, NamensgleicheDateiWirdNieÜberschrieben)
{
    // Same name but different content, so the copy has to move on to "rechnung (2).xml" and leave
    // this file untouched.
    ASSERT_TRUE(testutil::writeFile(ordner + QStringLiteral("/rechnung.xml"), "fremder Beleg"));
    Testskript s;
    const Ablageergebnis r = ERechnungAblegen(Auftrag(2, false));
    EXPECT_EQ(r.BelegDokumentDatei, ordner + QStringLiteral("/rechnung (2).xml"));
    EXPECT_EQ(testutil::readFile(ordner + QStringLiteral("/rechnung.xml")), QByteArray("fremder Beleg"));
    // Filed again: the equal copy is reused, no third file.
    const Ablageergebnis wieder = ERechnungAblegen(Auftrag(2, false));
    // Existing files are compared by content: rechnung.xml differs, "(2)" is equal, and the search
    // ends there.
    EXPECT_TRUE(wieder.Wiederverwendet);
    EXPECT_EQ(wieder.BelegDokumentDatei, r.BelegDokumentDatei);
    EXPECT_FALSE(QFile::exists(ordner + QStringLiteral("/rechnung (3).xml")));

    // An e-invoice chosen from the documents folder itself is never deleted by "move".
    Ablageauftrag a = Auftrag(1, false);
    // Source and filed document are now the same file, so deleting the source would destroy the
    // only document.
    a.ERechnungDatei = r.BelegDokumentDatei;
    const Ablageergebnis selbst = ERechnungAblegen(a);
    EXPECT_TRUE(selbst.Erfolg);
    EXPECT_FALSE(selbst.Gelöscht);
    EXPECT_TRUE(QFile::exists(r.BelegDokumentDatei));
}

TEST_F(ERechnungAblageTest, FeindlicheRechnungsnummer)
{
    // Each character not allowed in a file name becomes "_". The seven underscores stand for the
    // characters from "*" to the control character; the dots stay. Without a date its place is
    // empty, which leaves two underscores before UST.
    EXPECT_EQ(AblageDateiname(false, QStringLiteral("../../etc/pass:wd*?\"<>|\x01"), std::nullopt, QStringLiteral("S19")),
              QStringLiteral("RgAusgang_ID_.._.._etc_pass_wd") + QString(7, u'_') + QStringLiteral("__UST_S19.xml"));
    const QString lang = AblageDateiname(true, QString(300, u'x'), Date::fromYmd(2024, 1, 15), QStringLiteral("S19"));
    // The limit applies to the whole name, and the shortening takes place before the extension,
    // which must survive.
    EXPECT_EQ(lang.size(), 120);
    EXPECT_TRUE(lang.endsWith(QStringLiteral(".xml")));
    Testskript s;
    Ablageauftrag a = Auftrag(2, true);
    a.Rechnungsnummer = QStringLiteral("../../ausbruch");
    const Ablageergebnis r = ERechnungAblegen(a);
    EXPECT_TRUE(r.Erfolg);
    // With the slashes replaced, the number cannot lead out of the folder.
    EXPECT_EQ(QFileInfo(r.BelegDokumentDatei).absolutePath(), QFileInfo(ordner).absoluteFilePath());
}

TEST_F(ERechnungAblageTest, KopieFehlgeschlagen)
{
    ASSERT_TRUE(QDir().mkpath(ordner));
    testutil::GesperrterOrdner sperre(ordner);
    // Where the lock has no effect the copy would succeed, and the checks below would fail for the
    // wrong reason.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "the folder cannot be locked here";
    Testskript s({vbOK});
    // The order is a move, so this also shows that nothing is deleted after a failed copy. The
    // result falls back to the original path, which still leads to an existing file.
    const Ablageergebnis r = ERechnungAblegen(Auftrag(1, true));
    EXPECT_FALSE(r.Erfolg);
    EXPECT_EQ(r.BelegDokumentDatei, quelle);
    EXPECT_TRUE(QFile::exists(quelle)) << "the e-invoice stays where it was";
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Fehler beim Umkopieren, Nr: ")));

    Testskript leer({vbOK});
    Ablageauftrag ohne = Auftrag(1, true);
    // An empty path is caught before copying is tried: the user gets a request to choose an
    // e-invoice, not the copy error from above, although the folder is still locked.
    ohne.ERechnungDatei.clear();
    EXPECT_FALSE(ERechnungAblegen(ohne).Erfolg);
    EXPECT_EQ(leer.texte(), QStringList{QStringLiteral("Bitte erst eine E-Rechnung zur Verarbeitung auswählen.")});
}

}  // namespace
