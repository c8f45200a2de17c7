// The take-over window as the user meets it: opened by the main window's command for each of the
// three sibling programs (modal over it), driven by keys into the focused control.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "Geschwisterdateien.h"
#include "Importfenster.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "import/fenster/ImportQZProg.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/Hilfe.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"

using namespace geschwistertest;

namespace {

// Day first, then month; the year is fixed to 2024, the fiscal year SetUp opens, so D(3, 2) is 3
// February 2024 and lies in the period the window offers by itself.
Date D(int t, int m) { return Date::fromYmd(2024, m, t); }
// The amount is written with a decimal point, as in "35.70", whatever the locale. The parsed
// result is dereferenced untested, so b has to be a well-formed number.
Variant E(const char* b) { return Variant(*Currency::parseDot(QString::fromUtf8(b))); }
// Decodes UTF-8 so that umlauts reach the file intact. A column that is to hold Null needs
// Variant::null() from the caller, as the UStKonto column below gets it.
Variant T(const char* t) { return Variant(QString::fromUtf8(t)); }

// A source that cannot be written, as an Access file is: reads through the SQLite file.
class NurLesen final : public Fremdquelle {
public:
    // Opens the real SQLite file and owns that source; the reading methods pass straight through
    // to it, so lists and rows are the same as without the wrapper.
    explicit NurLesen(const QString& pfad) : innen_(SqliteQuelleÖffnen(pfad)) {}
    QString Pfad() const override { return innen_->Pfad(); }
    QStringList Tabellen() override { return innen_->Tabellen(); }
    std::vector<Fremdfeld> Felder(const QString& t) override { return innen_->Felder(t); }
    std::vector<std::vector<Variant>> Zeilen(const QString& t) override { return innen_->Zeilen(t); }
    // The answer by which a caller can tell beforehand that marks cannot be written into the
    // source.
    bool Beschreibbar() const override { return false; }
    // Nothing is forwarded here: an attempt to write a mark in spite of Beschreibbar() ends in an
    // error, and the file beneath stays as it was.
    void FlagSetzen(const QString&, const QString&, const Variant&, const QString&, bool) override
    {
        throw dao::Fehler(3027, QStringLiteral("schreibgeschützt"));
    }

private:
    std::unique_ptr<Fremdquelle> innen_;
};

// Each test fills a source file in the client's folder, writes the settings it needs, and only
// then calls Bedienen, because the window reads both when it opens. What has to outlast the window
// is checked after Bedienen has returned.
class ImportQZProgFensterTest : public MandantUmgebung {
protected:
    // The order matters: the client must be open before db() can take the accounts, and the window
    // must be registered before a test gives the main window's command for it.
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        // Number, name and kind of each account. The tests rely on what is in here and on what is
        // not: 1800 and 4930 are typed as valid accounts, while 9999 has to stay absent because
        // its refusal is tested.
        const char* const konten[][3] = {{"1000", "Kasse", "B"}, {"1200", "Bank", "B"}, {"1400", "Forderungen", "B"},
                                         {"1600", "Verbindlichkeiten", "B"}, {"1800", "Postbank", "B"}, {"4930", "Bürobedarf", "A"},
                                         {"8400", "Erlöse 19 %", "E"}, {"1776", "Umsatzsteuer 19 %", "V"}};
        for (const auto& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(k[0])},
                                     {QStringLiteral("Bezeichnung"), QString::fromUtf8(k[1])},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(k[2])}});
        ImportQZProgRegistrieren();
        h = HauptfensterZeigen();
    }
    // Undoes SetUp in reverse, the main window first and the client's environment last.
    void TearDown() override
    {
        HauptfensterSchließen(h);
        FensterregisterLeeren();
        // An empty opener takes back the one a test may have set, so that a read-only source does
        // not reach into the next test.
        QuellenöffnerSetzen({});
        MandantUmgebung::TearDown();
    }

    // Opens the window by the command and runs `bedienen` while it is shown.
    void Bedienen(const char* befehl, const std::function<void(ImportQZProg&)>& bedienen)
    {
        // The last argument closes the window once `bedienen` is through, so a test that does not
        // close it itself still gets back here.
        EXPECT_TRUE(BefehlBedienen<ImportQZProg>(*h, QString::fromUtf8(befehl), fenster, bedienen, [](ImportQZProg& f) { f.close(); }));
        // The QPointer turns null only when the window is destroyed, so this fails for a window
        // that was merely hidden.
        EXPECT_FALSE(fenster) << "the command releases its window";
    }

    // Types as a user does and leaves the field by Tab, since a changed value takes effect on
    // leaving. The events are processed twice so that work queued during the first pass can also
    // run before the caller looks at the result.
    static void Tippen(QWidget* feld, const QString& text)
    {
        feld->setFocus();
        QApplication::processEvents();
        // Only a plain line edit has its old text selected for replacement here; the date and
        // number fields, where they are no QLineEdit themselves, get the keys as they stand after
        // taking the focus.
        if (auto* l = qobject_cast<QLineEdit*>(feld))
            l->selectAll();
        QTest::keyClicks(feld, text);
        QTest::keyClick(feld, Qt::Key_Tab);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Flips the box rather than setting it: two calls bring it back to where it was, and the tests
    // use such pairs to enter and leave a view.
    static void Umschalten(QCheckBox* c)
    {
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Space);
        QApplication::processEvents();
    }
    // The label is found by its object name, so that name in the window has to stay as it is.
    static QString Titel(ImportQZProg& f) { return f.findChild<QLabel*>(QStringLiteral("TDBGrid1Titel"))->text(); }

    QPointer<MDIForm1> h;
    // Has to be a QPointer, not a plain pointer: Bedienen tests it after the window is gone.
    QPointer<ImportQZProg> fenster;
};

// Four cash book rows, one of them already exported, are taken through period, collective view,
// taken-over view and the run. The row counts follow from the dates and accounts in the table
// below, so changing a row there changes the numbers expected here.
TEST_F(ImportQZProgFensterTest, CashBookPageListsSwitchesAndKeepsItsSettings)
{
    // The file name carries the client number: 1 in the window's number field leads to QZKA001.MDB
    // in the chosen folder.
    const QString pfad = dir.file(QStringLiteral("QZKA001.MDB"));
    Kassendatei(pfad, false);
    const struct {
        // A null `ust` stands for a row without tax, whose net equals its gross; row 1 splits 119
        // into 100 and 19. Row 4 is marked as exported and so appears only in the view of rows
        // already taken over.
        int nr;
        const char *aus, *geg, *ust, *brutto, *netto, *ustb;
        bool ea, exportiert;
    } zeilen[] = {{1, "1000", "8400", "1776", "119", "100", "19", false, false}, {2, "1000", "4930", nullptr, "35.70", "35.70", "0", true, false},
                  {3, "1000", "8400", nullptr, "60", "60", "0", false, false}, {4, "1000", "8400", nullptr, "5", "5", "0", false, true}};
    // The dates run from the row number: rows 1 to 4 fall on 2, 3, 4 and 5 February, which the
    // narrowed period below depends on.
    for (const auto& z : zeilen)
        Zeile(pfad, QStringLiteral("Journal"),
              {{QStringLiteral("LfdNr"), z.nr}, {QStringLiteral("Belegdatum"), D(z.nr + 1, 2)}, {QStringLiteral("Belegnummer"), QString::number(z.nr)},
               {QStringLiteral("Ausgangskonto"), T(z.aus)}, {QStringLiteral("Gegenkonto"), T(z.geg)},
               {QStringLiteral("UStKonto"), z.ust ? T(z.ust) : Variant::null()}, {QStringLiteral("Brutto"), E(z.brutto)},
               {QStringLiteral("Netto"), E(z.netto)}, {QStringLiteral("UStBetrag"), E(z.ustb)}, {QStringLiteral("UStProzent"), E(z.ust ? "19" : "0")},
               {QStringLiteral("Rechenart"), T("B")}, {QStringLiteral("EA"), z.ea}, {QStringLiteral("Buchungstext"), QStringLiteral("Kasse %1").arg(z.nr)},
               {QStringLiteral("FibuExport"), z.exportiert}});

    Bedienen("ImportQZ-Kasse", [&](ImportQZProg& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Import aus QZ-Programmen"));
        EXPECT_TRUE(f.VideoSoftIndexTab1->isTabVisible(0));
        EXPECT_FALSE(f.VideoSoftIndexTab1->isTabVisible(1) || f.VideoSoftIndexTab1->isTabVisible(2));
        // Without settings: the open client's number, the data folder, the fiscal year.
        EXPECT_EQ(f.KTDBNumber1->Value().toLong(), 1);
        // Compared as directories, not as text, so a trailing separator makes no difference.
        EXPECT_EQ(QDir(f.KDir1->text()), QDir(dir.path()));
        EXPECT_EQ(f.KTDBDate1[0]->Value().toDate(), D(1, 1));
        EXPECT_EQ(Titel(f), QStringLiteral("Buchungen in: ") + pfad);
        // Rows 1 to 3; the exported row 4 is left out.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 3);
        EXPECT_TRUE(f.Command1[2]->isEnabled());
        EXPECT_FALSE(f.Command1[1]->isEnabled());

        // A narrower period by keys reloads the list once it is left.
        Tippen(f.KTDBDate1[1], QStringLiteral("03.02.2024"));
        // Rows 1 and 2, of 2 and 3 February: the end date itself still counts, row 3 of the 4th
        // does not.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 2);
        Tippen(f.KTDBDate1[1], QStringLiteral("31.12.2024"));
        EXPECT_EQ(f.TDBGrid1->rowCount(), 3);

        // Collective view: the account pairs.
        Umschalten(f.KCheck1[0]);
        EXPECT_TRUE(f.KTDBDate2->isEnabled());
        ASSERT_EQ(f.TDBGrid1->columnCount(), 4);
        // Row 1 gives a pair with 8400 and one for its tax with 1776, row 2 one with 4930, and row
        // 3 falls together with row 1 on 8400.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 3);   // 4930, 8400, 1776
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportQZProg_Kasse_Sammelbeleg"));

        // Rows already taken over: the collective box is cleared and locked, only the reset is offered.
        Umschalten(f.KCheck1[1]);
        EXPECT_FALSE(f.KCheck1[0]->isChecked());
        EXPECT_FALSE(f.KCheck1[0]->isEnabled());
        // Only row 4 carries the export mark.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 1);
        EXPECT_TRUE(f.Command1[1]->isEnabled());
        EXPECT_FALSE(f.Command1[2]->isEnabled());
        Umschalten(f.KCheck1[1]);
        // Leaving the view unlocks the collective box, which was cleared on entering. The run
        // below therefore books the three rows singly.
        EXPECT_TRUE(f.KCheck1[0]->isEnabled());

        // The cash book's receipt numbers are kept at first, which locks the start number; the
        // box cleared, the start number is typed.
        EXPECT_TRUE(f.KCheck1[2]->isChecked());
        EXPECT_FALSE(f.KText1->isEnabled());
        Umschalten(f.KCheck1[2]);
        EXPECT_TRUE(f.KText1->isEnabled());
        Tippen(f.KText1, QStringLiteral("K100"));
        // The batch number for the run; it is looked for below both in the stored settings and in
        // the journal's StapelNr.
        Tippen(f.KTDBNumber2, QStringLiteral("7"));
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportQZProg_Kasse"));

        // F1 opens the help at the page's context.
        const int aufrufe = HilfeAufrufe();
        QTest::keyClick(f.TDBGrid1, Qt::Key_F1);
        EXPECT_EQ(HilfeAufrufe(), aufrufe + 1);
        EXPECT_EQ(LetzterHilfekontext(), 142);

        // The run: its summary, then the list holds what is left.
        Testskript s({vbOK});
        f.Command1[2]->setFocus();
        QTest::keyClick(f.Command1[2], Qt::Key_Space);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte()[0], QStringLiteral("Importierte Buchungen: 3\rImportierte Konten: 0"));
        // The run marked its three rows as exported, so the open list is empty and there is
        // nothing left to start a run for.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 0);
        EXPECT_FALSE(f.Command1[2]->isEnabled());
        QTest::keyClick(f.TDBGrid1, Qt::Key_Escape);
    });
    // Read after the window has been released, so these are the stored values and not the contents
    // of its fields.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZKasseImportStapelNr")), QStringLiteral("7"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZKasseWinMaNr")), QStringLiteral("1"));
    EXPECT_EQ(QDir(EinstellungLesen(QStringLiteral("QZKasseWinDatei"))), QDir(dir.path()));
    // Sorted by LfdNr so that the first record is the first row booked, the one that must carry
    // the typed start number K100 unchanged.
    auto j = db().OpenRecordset(QStringLiteral("SELECT * FROM Journal ORDER BY LfdNr"));
    ASSERT_FALSE(j->Eof());
    EXPECT_EQ(j->Value(QStringLiteral("Belegnummer")).toString(), QStringLiteral("K100"));
    EXPECT_EQ(j->Value(QStringLiteral("StapelNr")).toLong(), 7);
}

// With a source that refuses writing, the marks have to be kept in the client instead. The test
// follows them through a run and a reset and finally compares the source byte by byte.
TEST_F(ImportQZProgFensterTest, ASourceThatCannotBeWrittenIsSaidOnceAndMarkedInTheClient)
{
    const QString pfad = dir.file(QStringLiteral("QZKA001.MDB"));
    Kassendatei(pfad, false);
    for (int nr = 1; nr <= 2; ++nr)
        Zeile(pfad, QStringLiteral("Journal"),
              {{QStringLiteral("LfdNr"), nr}, {QStringLiteral("Belegdatum"), D(nr, 5)}, {QStringLiteral("Belegnummer"), QString::number(nr)},
               {QStringLiteral("Ausgangskonto"), T("1000")}, {QStringLiteral("Gegenkonto"), T("8400")}, {QStringLiteral("Brutto"), E("10")},
               {QStringLiteral("Netto"), E("10")}, {QStringLiteral("UStBetrag"), E("0")}, {QStringLiteral("Rechenart"), T("B")},
               {QStringLiteral("EA"), false}, {QStringLiteral("FibuExport"), false}});
    // Taken after the last row is written and before the window opens the file; any later point
    // could hide a change made by the window.
    const QByteArray vorher = testutil::readFile(pfad);
    // From here on the window gets its source through NurLesen, a new one for each opening.
    // TearDown removes the opener again.
    QuellenöffnerSetzen([](const QString& datei) { return std::make_shared<NurLesen>(datei); });
    Bedienen("ImportQZ-Kasse", [&](ImportQZProg& f) {
        ASSERT_EQ(f.TDBGrid1->rowCount(), 2);
        // The answers are used up in the order of the messages: first the note that the source
        // cannot be marked, then the summary of the run.
        Testskript s({vbOK, vbOK});
        f.Command1[2]->setFocus();
        QTest::keyClick(f.Command1[2], Qt::Key_Space);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[0].endsWith(QStringLiteral("QZ-Kasse selbst sieht diese Vermerke nicht."))) << s.texte()[0].toStdString();
        EXPECT_EQ(s.texte()[1], QStringLiteral("Importierte Buchungen: 2\rImportierte Konten: 0"));
        // In the source FibuExport is still false for both rows, so the empty list can only come
        // from the marks in the client.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 0);

        // The reset asks, but does not say it again.
        Umschalten(f.KCheck1[1]);
        EXPECT_EQ(f.TDBGrid1->rowCount(), 2);
        Testskript r({vbYes});
        f.Command1[1]->setFocus();
        QTest::keyClick(f.Command1[1], Qt::Key_Space);
        // One message is the reset's own question; a second one would be the note about the
        // source, shown again.
        EXPECT_EQ(r.gezeigt().size(), 1u);
        // The reset rows leave the taken-over view at once and, with the box cleared, stand in the
        // open list again.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 0);
        Umschalten(f.KCheck1[1]);
        EXPECT_EQ(f.TDBGrid1->rowCount(), 2);
    });
    EXPECT_EQ(testutil::readFile(pfad), vorher);
}

// Two invoice files with different numbers of invoices make the list's row count tell which file
// is loaded. The setting names the second file, the keys choose the first, and the run must work
// on the chosen one.
TEST_F(ImportQZProgFensterTest, InvoicePagePicksTheSavedFileAndTakesItsInvoicesOver)
{
    for (const char* name : {"QZFAKT.MDB", "QZFAKT2.MDB"}) {
        const QString pfad = dir.file(QString::fromUtf8(name));
        Faktdatei(pfad, true);
        // QZFAKT.MDB gets one invoice, QZFAKT2.MDB two.
        const int n = QString::fromUtf8(name) == u"QZFAKT.MDB" ? 1 : 2;
        for (int r = 1; r <= n; ++r) {
            Zeile(pfad, QStringLiteral("Rechnungsbuch"), {{QStringLiteral("LfdNr"), r}, {QStringLiteral("Vorgangsdatum"), D(r + 2, 3)},
                                                          {QStringLiteral("IdentNr"), QStringLiteral("RE-%1").arg(r)}, {QStringLiteral("Export"), false},
                                                          {QStringLiteral("Währung"), T("EUR")}, {QStringLiteral("UStIdNr"), T("DE999")}});
            Zeile(pfad, QStringLiteral("Buchungszeilen"), {{QStringLiteral("Nr"), 2 * r - 1}, {QStringLiteral("RgBuchNr"), r}, {QStringLiteral("LfdNr"), 1},
                                                           {QStringLiteral("Konto"), T("1400")}, {QStringLiteral("Buchungstext"), T("Rechnung")},
                                                           {QStringLiteral("Soll"), E("119")}});
            Zeile(pfad, QStringLiteral("Buchungszeilen"), {{QStringLiteral("Nr"), 2 * r}, {QStringLiteral("RgBuchNr"), r}, {QStringLiteral("LfdNr"), 2},
                                                           {QStringLiteral("Konto"), T("8400")}, {QStringLiteral("Buchungstext"), T("Erlös")},
                                                           {QStringLiteral("Haben"), E("119")}});
        }
    }
    // Has to be stored before the command is given, as the window takes its file and batch number
    // from the settings on opening.
    EinstellungSchreiben(QStringLiteral("QZFaktWinDatei"), dir.file(QStringLiteral("QZFAKT2.MDB")));
    EinstellungSchreiben(QStringLiteral("QZFaktImportStapelNr"), QStringLiteral("3"));
    Bedienen("ImportQZ-Fakt", [&](ImportQZProg& f) {
        EXPECT_TRUE(f.VideoSoftIndexTab1->isTabVisible(1));
        EXPECT_FALSE(f.VideoSoftIndexTab1->isTabVisible(0));
        ASSERT_EQ(f.FFile1->count(), 2);
        ASSERT_TRUE(f.FFile1->currentItem());
        EXPECT_EQ(f.FFile1->currentItem()->text(), QStringLiteral("QZFAKT2.MDB"));
        EXPECT_EQ(f.FC1Label1->text(), dir.file(QStringLiteral("QZFAKT2.MDB")));
        EXPECT_EQ(f.TDBGrid1->rowCount(), 2);
        EXPECT_EQ(f.FTDBNumber2->Value().toLong(), 3);
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportQZProg_Fakt"));

        // The other file by keys: its one invoice.
        f.FFile1->setFocus();
        // One step up from QZFAKT2.MDB is QZFAKT.MDB, since the list has just these two entries
        // and the second was current.
        QTest::keyClick(f.FFile1, Qt::Key_Up);
        QApplication::processEvents();
        EXPECT_EQ(f.FC1Label1->text(), dir.file(QStringLiteral("QZFAKT.MDB")));
        EXPECT_EQ(f.TDBGrid1->rowCount(), 1);

        Testskript s({vbOK});
        f.Command1[2]->setFocus();
        QTest::keyClick(f.Command1[2], Qt::Key_Space);
        ASSERT_EQ(s.texte().size(), 1);
        // No account is created because SetUp has entered 1400 and 8400, and no lines are missing
        // because the invoice has both of its own.
        EXPECT_EQ(s.texte()[0], QStringLiteral("Importierte Buchungen: 1\rFehlende Konten neu erzeugt: 0\rFehlende Buchungszeilen in QZ-Fakt: 0"));
        EXPECT_EQ(Titel(f), QStringLiteral("Buchungen in: ") + dir.file(QStringLiteral("QZFAKT.MDB")));
        EXPECT_EQ(f.TDBGrid1->rowCount(), 0);

        // The reset, asked first, offers the invoice again.
        Umschalten(f.FCheck1);
        EXPECT_EQ(f.TDBGrid1->rowCount(), 1);
        Testskript r({vbYes});
        f.Command1[1]->setFocus();
        QTest::keyClick(f.Command1[1], Qt::Key_Space);
        ASSERT_EQ(r.gezeigt().size(), 1u);
        EXPECT_EQ(r.gezeigt()[0].titel, QStringLiteral("Importstatus zurücksetzen"));
        EXPECT_EQ(f.TDBGrid1->rowCount(), 0);
        Umschalten(f.FCheck1);
        // The mark is gone, so the invoice can be taken over a second time.
        EXPECT_EQ(f.TDBGrid1->rowCount(), 1);
    });
    // The file chosen by keys has replaced the QZFAKT2.MDB stored before.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZFaktWinDatei")), dir.file(QStringLiteral("QZFAKT.MDB")));
}

// The account assignment and its check box belong to the sender, not to the window. The test
// changes to another sender and back, and expects neither sender's values to spill into the
// other's.
TEST_F(ImportQZProgFensterTest, PaymentPageKeepsTheAccountsOfEachSender)
{
    const QString pfad = dir.file(QStringLiteral("QZDTA.MDB"));
    Zahlungsdatei(pfad, true);
    // Payments 1 and 2 belong to sender 3, payment 3 to sender 5, which gives lists of two rows
    // and one row.
    for (int nr = 1; nr <= 3; ++nr) {
        Zeile(pfad, QStringLiteral("Zahlungen"), {{QStringLiteral("ZahlungNr"), nr}, {QStringLiteral("AbsenderNr"), nr == 3 ? 5 : 3},
                                                  {QStringLiteral("ErledigtDatum"), D(nr + 4, 4)}, {QStringLiteral("Erledigt"), true},
                                                  {QStringLiteral("BuchImport"), false}, {QStringLiteral("Art"), T(nr == 2 ? "L" : "G")},
                                                  {QStringLiteral("ZahlungGesamt"), E("119")}, {QStringLiteral("Währung"), T("EUR")}});
        Zeile(pfad, QStringLiteral("Verwendungszweck"), {{QStringLiteral("Nr"), nr}, {QStringLiteral("ZahlungNr"), nr}, {QStringLiteral("LfdNr"), 1},
                                                         {QStringLiteral("Zahlungsbetrag"), E("119")}, {QStringLiteral("OPVorgangNr"), T("RE-7")},
                                                         {QStringLiteral("Vorgangsdatum"), D(1, 4)}, {QStringLiteral("Verwendungszweck"), T("Miete")}});
    }
    EinstellungSchreiben(QStringLiteral("QZDTAWinDatei"), pfad);
    EinstellungSchreiben(QStringLiteral("QZDTAWinAktiverAbsender"), QStringLiteral("3"));
    // Parts separated by @: the sender, two groups of five accounts separated by semicolons, and
    // the check box as 1 or 0. The groups fill grid rows 0 to 4 and 5 to 9, so 1200 and 1600 go to
    // rows 0 and 1, and 1200 and 1400 to rows 5 and 6.
    EinstellungSchreiben(QStringLiteral("QZDTAWinAbsenderAngaben3"), QStringLiteral("3@1200;1600;;;@1200;1400;;;@1"));
    Bedienen("ImportQZ-DTA", [&](ImportQZProg& f) {
        EXPECT_TRUE(f.VideoSoftIndexTab1->isTabVisible(2));
        EXPECT_TRUE(f.QZSepaVerwenden->isVisible());
        EXPECT_EQ(f.DC1Label1->text(), pfad);
        EXPECT_EQ(f.DTDBNumber1->Value().toLong(), 3);
        EXPECT_EQ(f.TDBGrid2->item(0, 0)->text(), QStringLiteral("Gutschrift(GS) Bank ->H"));
        EXPECT_EQ(f.TDBGrid2->item(0, 1)->text(), QStringLiteral("1200"));
        EXPECT_EQ(f.TDBGrid2->item(6, 1)->text(), QStringLiteral("1400"));
        EXPECT_TRUE(f.DCheck2->isChecked());
        EXPECT_EQ(f.TDBGrid1->rowCount(), 2);
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportQZProg_Zahlungen"));

        // Another sender: its own, empty assignment; an account typed into the grid.
        Tippen(f.DTDBNumber1, QStringLiteral("5"));
        EXPECT_EQ(f.TDBGrid1->rowCount(), 1);
        // Nothing is stored for sender 5, so its grid starts empty and its box unchecked instead
        // of keeping what sender 3 had.
        EXPECT_TRUE(f.TDBGrid2->item(0, 1)->text().isEmpty());
        EXPECT_FALSE(f.DCheck2->isChecked());
        f.TDBGrid2->setFocus();
        f.TDBGrid2->setCurrentCell(0, 1);
        // F2 opens the cell's editor; the list is looked up only afterwards, as a child of the
        // grid.
        QTest::keyClick(f.TDBGrid2, Qt::Key_F2);
        auto* liste = f.TDBGrid2->findChild<QComboBox*>(QStringLiteral("TDBDropDown1"));
        ASSERT_TRUE(liste);
        EXPECT_GT(liste->count(), 5);
        QTest::keyClicks(liste->lineEdit(), QStringLiteral("1800"));
        // Return takes the typed account into the assignment; typing alone has not done so yet.
        QTest::keyClick(liste->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(f.Zuordnungskonten()[0], QStringLiteral("1800"));

        // Back to sender 3: its accounts again.
        Tippen(f.DTDBNumber1, QStringLiteral("3"));
        EXPECT_EQ(f.TDBGrid2->item(0, 1)->text(), QStringLiteral("1200"));
        EXPECT_TRUE(f.DCheck2->isChecked());

        // QZ-SEPA in place of QZ-DTA: the folder has no such file.
        Umschalten(f.QZSepaVerwenden);
        EXPECT_EQ(f.DC1Label1->text(), QStringLiteral("Bitte Datenbank / Absender prüfen"));
        // The title ends after "in: " because there is no file to name.
        EXPECT_EQ(Titel(f), QStringLiteral("Keine Buchungen vorhanden in: "));
        EXPECT_FALSE(f.Command1[2]->isEnabled());
        Umschalten(f.QZSepaVerwenden);
        // Switching back finds the stored QZ-DTA file and both payments again, without the path
        // having to be chosen anew.
        EXPECT_EQ(f.DC1Label1->text(), pfad);
        EXPECT_EQ(f.TDBGrid1->rowCount(), 2);

        // Sender 3 has no discount accounts, but neither do its payments need one: both are booked.
        Testskript s({vbOK});
        f.Command1[2]->setFocus();
        QTest::keyClick(f.Command1[2], Qt::Key_Space);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte()[0], QStringLiteral("Importierte Buchungen: 2\rFehlende Konten neu erzeugt: 0\rFehlende Verwendungszweckzeilen in QZ-DTA: 0"));
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZDTAWinAktiverAbsender")), QStringLiteral("3"));
    // Visiting sender 5 and coming back has left sender 3's text exactly as it was.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZDTAWinAbsenderAngaben3")), QStringLiteral("3@1200;1600;;;@1200;1400;;;@1"));
    // The one typed account is in the first place of the first group; the other nine places stay
    // as empty fields between their semicolons, and the box is written as 0.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZDTAWinAbsenderAngaben5")), QStringLiteral("5@1800;;;;@;;;;@0"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZDTAWinDatei")), pfad);
}

// The sender's accounts typed over as a user types them into the grid "Sachkonten-Zuordnung": an
// account typed over a stored one replaces it (the cell shows the stored account with its name, all
// of it to be typed over), Enter on a cell left as it is keeps its account; an account the client
// does not have, and a number typed onto the end of a shown account, are refused with one message
// each and the text kept, nothing taken; corrected, the accounts are stored for the sender.
TEST_F(ImportQZProgFensterTest, SenderAccountsTypedOverAreReplacedOrRefused)
{
    // No payment file is set for this test: the accounts of a sender can be edited without any
    // payments being listed.
    EinstellungSchreiben(QStringLiteral("QZDTAWinAktiverAbsender"), QStringLiteral("3"));
    EinstellungSchreiben(QStringLiteral("QZDTAWinAbsenderAngaben3"), QStringLiteral("3@1200;1600;;;@1200;1400;;;@1"));
    Bedienen("ImportQZ-DTA", [&](ImportQZProg& f) {
        QTableWidget& t = *f.TDBGrid2;
        t.setFocus(Qt::TabFocusReason);
        t.setCurrentCell(0, 1);
        QApplication::processEvents();
        // The grid itself must have the focus, with no editor open yet, so that the first typed
        // digit is what starts the editing.
        ASSERT_EQ(QApplication::focusWidget(), &t);
        // Sends one character at a time and asks for the focused widget anew each time: the first
        // key goes to the grid and opens the editor, the following ones must go to that editor.
        auto tippen = [](const QString& text) {
            for (const QChar c : text) {
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
                QApplication::processEvents();
            }
        };
        auto taste = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), k, m);
            QApplication::processEvents();
        };
        // Finds the line edit whether the focus is on the combo box or on its edit field; null
        // means that no editor has the focus.
        auto zeile = [](QWidget* w) {
            auto* c = qobject_cast<QComboBox*>(w);
            return c ? c->lineEdit() : qobject_cast<QLineEdit*>(w);
        };
        // "4930" over 1200: replaced; Enter takes it and goes on to the next line's 1600.
        {
            // A script without answers: no message is expected, and one that came up would be
            // listed in the failure text.
            Testskript s;
            tippen(QStringLiteral("4930"));
            taste(Qt::Key_Return);
            EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
        }
        EXPECT_EQ(f.Zuordnungskonten()[0], QStringLiteral("4930"));
        EXPECT_EQ(t.item(0, 1)->text(), QStringLiteral("4930"));
        // Return takes the account and moves one line down, where the next input starts without a
        // click.
        EXPECT_EQ(t.currentRow(), 1);
        // "9999", no account of the client, over 1600: one message, the text kept, 1600 stays.
        const QString fehlt = QStringLiteral("Das angegebene Konto ist nicht vorhanden!");
        {
            Testskript s({vbOK});
            tippen(QStringLiteral("9999"));
            taste(Qt::Key_Return);
            ASSERT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" / ")).toStdString();
            EXPECT_TRUE(s.texte().front().startsWith(fehlt));
            EXPECT_TRUE(s.texte().front().contains(QStringLiteral("Ihre Eingabe: 9999")));
        }
        QLineEdit* l = zeile(QApplication::focusWidget());
        ASSERT_TRUE(l) << "the refused cell lost its editor";
        EXPECT_EQ(l->text(), QStringLiteral("9999"));
        // The refused text stays selected as a whole, so the 1800 typed next replaces it instead
        // of being added to it.
        EXPECT_EQ(l->selectedText(), QStringLiteral("9999"));
        EXPECT_EQ(t.currentRow(), 1);
        // The assignment still holds the old account while the editor shows the refused text.
        EXPECT_EQ(f.Zuordnungskonten()[1], QStringLiteral("1600"));
        tippen(QStringLiteral("1800"));
        taste(Qt::Key_Return);
        EXPECT_EQ(f.Zuordnungskonten()[1], QStringLiteral("1800"));
        EXPECT_EQ(t.currentRow(), 2);
        // Enter down the empty lines and over 1200 left as it is: nothing changes.
        for (int r = 2; r < 5; ++r)
            taste(Qt::Key_Return);
        // Three times Enter from row 2 passes the empty rows 2, 3 and 4 and arrives at row 5, the
        // first account of the second group.
        EXPECT_EQ(t.currentRow(), 5);
        taste(Qt::Key_F2);
        l = zeile(QApplication::focusWidget());
        ASSERT_TRUE(l);
        EXPECT_EQ(l->selectedText(), l->text()) << "the shown account is not ready to be typed over";
        // The editor shows number and name, while the assignment holds only the number; Enter on
        // this text must therefore lead back to plain 1200.
        EXPECT_TRUE(l->text().startsWith(QStringLiteral("1200  Bank")));
        taste(Qt::Key_Return);
        EXPECT_EQ(f.Zuordnungskonten()[5], QStringLiteral("1200"));
        EXPECT_EQ(t.currentRow(), 6);
        // A number typed onto the end of the shown "1400  Forderungen": refused, not taken as 1400.
        taste(Qt::Key_F2);
        // End drops the selection and puts the cursor behind the name, so the digits are appended
        // instead of replacing the text.
        taste(Qt::Key_End);
        {
            Testskript s({vbOK});
            tippen(QStringLiteral("4910"));
            taste(Qt::Key_Return);
            ASSERT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" / ")).toStdString();
            EXPECT_TRUE(s.texte().front().startsWith(fehlt));
        }
        l = zeile(QApplication::focusWidget());
        ASSERT_TRUE(l);
        // Reading only the leading number would yield 1400, a valid account; the text as a whole
        // matches none, which is why it has to be refused.
        EXPECT_EQ(l->text(), QStringLiteral("1400  Forderungen4910"));
        testutil::Bildschirmfoto(&f, QStringLiteral("ImportQZProg_Zuordnung_abgelehnt"));
        tippen(QStringLiteral("1000"));
        taste(Qt::Key_Return);
        EXPECT_EQ(f.Zuordnungskonten()[6], QStringLiteral("1000"));
    });
    // The corrected values in their places: 4930 and 1800 for rows 0 and 1, the untouched 1200 for
    // row 5 and 1000 for row 6. The refused numbers have left no trace, and the box is still 1.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZDTAWinAbsenderAngaben3")), QStringLiteral("3@4930;1800;;;@1200;1000;;;@1"));
}

}  // namespace
