// The document viewers of a booking, offscreen: what they show, what may be chosen, what comes back.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MandantUmgebung.h"
#include "PdfBild.h"
#include "core/Einstellungsdatei.h"
#include "documents/Belegpfade.h"
#include "documents/fenster/BelegDokuGrafik.h"
#include "documents/fenster/BelegDokuPDF.h"
#include "platform/ui/fenster/Popup.h"

namespace {

// Opens the PDF and picture viewers on files the tests write themselves, then compares the loaded
// file, the displayed name and the reference handed back. Files lie in two places, the client's
// Belege folder and a separate scan folder. The setting BelegDokumentVerzeichnisFixieren decides
// how a reference is resolved between them, so it is set before a viewer opens. File choice and
// context menu are answered by a function and a script, which must be in place before the click
// that needs them. The choice function outlives a single viewer and is therefore cleared after
// each test.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class BelegDokuFensterTest : public MandantUmgebung {
protected:
    // The base class goes first because it provides dir. The folder names are appended without a
    // separator, so dir.path() has to end with a slash.
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        scan = dir.path() + u("scan/");
        QDir().mkpath(scan);
        QDir().mkpath(dir.path() + u("Belege"));
    }
    void TearDown() override
    {
        // The installed function may hold references to locals of the finished test, so it is
        // dropped before anything else can call it.
        BelegdateiauswahlSetzen({});
        MandantUmgebung::TearDown();
    }

    // A one-page PDF with a text, and a picture of 400 × 200 pixels.
    QString PdfSchreiben(const QString& pfad, const QString& text)
    {
        // The painter is declared after the writer and so destroyed before it. That ends the PDF
        // while its device still exists, and the file is complete once the method has returned.
        QPdfWriter w(pfad);
        w.setPageSize(QPageSize(QPageSize::A5));
        QPainter p(&w);
        QFont f = p.font();
        f.setPointSize(28);
        p.setFont(f);
        p.drawText(QRect(0, 0, w.width(), w.height() / 3), Qt::AlignCenter, text);
        p.drawRect(QRect(0, 0, w.width() - 1, w.height() - 1));
        return pfad;
    }
    QString BildSchreiben(const QString& pfad, QColor farbe)
    {
        // The 2:1 format matters: the picture test derives the expected proportions and the
        // actual-size rectangle from 400 × 200. The painter is ended before saving so that nothing
        // is still drawing on the image.
        QImage b(400, 200, QImage::Format_RGB32);
        b.fill(farbe);
        QPainter p(&b);
        p.setPen(Qt::black);
        p.drawText(b.rect(), Qt::AlignCenter, u("Quittung 42"));
        p.end();
        EXPECT_TRUE(b.save(pfad));
        return pfad;
    }

    template <typename F>
    std::unique_ptr<F> Zeigen(const QString& datei, bool edit)
    {
        // The file is handed over before the window shows, as a caller would do it. Processing the
        // events afterwards lets layout and painting happen, on which the checks of sizes and
        // drawn pages depend. The returned pointer owns the window, which goes away with the
        // test's scope.
        auto f = std::make_unique<F>();
        f->DateinamezurAnzeige(datei, edit);
        f->resize(700, 520);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Ends with a slash, so file names are appended directly. It lies beside Belege, which lets a
    // test tell a file taken from the reference from one taken from the fixed folder.
    QString scan;
};

TEST_F(BelegDokuFensterTest, PdfAnsichtZeigtDenBelegUndGibtDenNamenZurueck)
{
    OffenerMandant().BelegDokumentVerzeichnisFixieren = true;
    // No file exists under the C: path used below. Only the name R123.pdf counts with the fixed
    // folder, so this copy is the one that has to load.
    PdfSchreiben(dir.path() + u("Belege/R123.pdf"), u("Rechnung 123"));
    // A stored full path: the file of that name in the documents folder shows.
    auto f = Zeigen<BelegDokuPDF>(u("C:\\Scan\\R123.pdf"), false);
    EXPECT_EQ(f->windowTitle(), u("Beleg-Dokument (PDF)"));
    EXPECT_EQ(f->Text1->text(), u("R123.pdf"));
    EXPECT_TRUE(f->Text1->isReadOnly());
    EXPECT_FALSE(f->Command1[1]->isEnabled()) << "viewing only";
    EXPECT_EQ(f->GeladeneDatei(), dir.path() + u("Belege/R123.pdf"));
    ASSERT_EQ(f->AcroPDF1->document()->pageCount(), 1);
    EXPECT_TRUE(testutil::PdfAnsichtGezeichnet(f->AcroPDF1)) << "the receipt's page shows";
    testutil::Bildschirmfoto(f.get(), u("BelegDokuPDF"));
    EXPECT_EQ(f->Rückwert(), u("R123.pdf"));
    f->close();
    // The document is still reachable because f keeps the closed window alive until the end of the
    // test.
    EXPECT_EQ(f->AcroPDF1->document()->status(), QPdfDocument::Status::Null) << "closing clears the display";
}

TEST_F(BelegDokuFensterTest, PdfAnsichtLaedtNurPdfVerweiseUndBestehendeDateien)
{
    OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
    const QString pdf = PdfSchreiben(scan + u("R1.PDF"), u("R1"));
    const QString kaputt = scan + u("kaputt.pdf");
    ASSERT_TRUE(testutil::writeFile(kaputt, "kein PDF"));
    // Each pair holds the reference handed over and the file expected to be loaded. An empty
    // second value means that nothing loads, while the reference must still come back unchanged.
    const std::pair<QString, QString> fälle[] = {
        {pdf, pdf},                             // any case of ".pdf"
        {scan + u("fehlt.pdf"), QString()},     // missing
        {kaputt, QString()},                    // damaged: nothing, no message
        {scan + u("R1.txt"), QString()},        // no ".pdf" in the reference
        {QString(), QString()},
    };
    for (const auto& [referenz, geladen] : fälle) {
        SCOPED_TRACE(referenz.toStdString());
        Testskript s;
        auto f = Zeigen<BelegDokuPDF>(referenz, true);
        EXPECT_EQ(f->GeladeneDatei(), geladen);
        EXPECT_EQ(f->Rückwert(), referenz) << "free folder: the reference as handed over";
    }
}

TEST_F(BelegDokuFensterTest, AuswahlBeginntImBelegverzeichnisUndSpeichertDenNamen)
{
    // The same name exists in scan and in Belege, so the path of the loaded file shows which of
    // the two folders was used.
    const QString gewählt = PdfSchreiben(scan + u("R7.pdf"), u("R7"));
    PdfSchreiben(dir.path() + u("Belege/R7.pdf"), u("R7 abgelegt"));
    // verzeichnis and vorschlag are what the file choice must be offered; rückwert and geladen are
    // what must hold after R7.pdf was chosen. The old reference alt.pdf exists nowhere, so any
    // loaded file stems from the choice.
    struct Fall {
        bool fixiert;
        QString referenz, verzeichnis, vorschlag, rückwert, geladen;
    };
    const Fall fälle[] = {
        {false, scan + u("alt.pdf"), scan, scan + u("alt.pdf"), gewählt, gewählt},
        {false, u("alt.pdf"), dir.path(), u("alt.pdf"), gewählt, gewählt},
        // Fixed: the bare name is stored and the folder's file of that name is shown.
        {true, scan + u("alt.pdf"), dir.path() + u("Belege"), u("alt.pdf"), u("R7.pdf"), dir.path() + u("Belege/R7.pdf")},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.referenz.toStdString());
        OffenerMandant().BelegDokumentVerzeichnisFixieren = fall.fixiert;
        std::vector<Belegdateiwahl> wahlen;
        // The function refers to wahlen, which ends with this pass of the loop. The next pass, and
        // after the last one the cancelling function below, replaces it before another choice is
        // made.
        BelegdateiauswahlSetzen([&](const Belegdateiwahl& w) {
            wahlen.push_back(w);
            return gewählt;
        });
        auto f = Zeigen<BelegDokuPDF>(fall.referenz, true);
        EXPECT_FALSE(f->Text1->isReadOnly());
        QTest::mouseClick(f->Command1[1], Qt::LeftButton);
        ASSERT_EQ(wahlen.size(), 1u);
        EXPECT_EQ(wahlen[0].Titel, u("Beleg-Dokument auswählen"));
        // The description and the pattern are separated by a null character. It is added as a
        // QChar because u() reads a C string and would stop at an embedded null.
        EXPECT_EQ(wahlen[0].Filter, u("Beleg-Dokument (*.PDF)") + QChar(0) + u("*.Pdf"));
        EXPECT_EQ(wahlen[0].Verzeichnis, fall.verzeichnis);
        EXPECT_EQ(wahlen[0].Dateiname, fall.vorschlag);
        // What the field shows follows the setting: the full scan path with the free folder, the
        // bare R7.pdf with the fixed one.
        EXPECT_EQ(f->Text1->text(), BelegDateiName(gewählt));
        EXPECT_EQ(f->Rückwert(), fall.rückwert);
        EXPECT_EQ(f->GeladeneDatei(), fall.geladen);
    }
    // A cancelled choice changes nothing.
    OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
    // An empty path stands for the cancelled dialog. The old reference must survive it, although
    // its file does not exist.
    BelegdateiauswahlSetzen([](const Belegdateiwahl&) { return QString(); });
    auto f = Zeigen<BelegDokuPDF>(scan + u("alt.pdf"), true);
    f->Auswählen();
    EXPECT_EQ(f->Rückwert(), scan + u("alt.pdf"));
    EXPECT_TRUE(f->GeladeneDatei().isEmpty());
}

TEST_F(BelegDokuFensterTest, GetippterPfadGiltNurWennDieDateiBesteht)
{
    OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
    const QString pdf = PdfSchreiben(scan + u("R9.pdf"), u("R9"));
    auto f = Zeigen<BelegDokuPDF>(QString(), true);
    // The field gets the focus first so that it can lose it afterwards. Setting the text alone is
    // no finished entry; moving on to the button is what makes the viewer check the path.
    f->Text1->setFocus();
    QApplication::processEvents();
    f->Text1->setText(scan + u("gibtsnicht.pdf"));
    f->Command1[0]->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(f->Rückwert().isEmpty()) << "a name that does not exist is ignored";
    f->Text1->setFocus();
    QApplication::processEvents();
    f->Text1->setText(pdf);
    f->Command1[0]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->Rückwert(), pdf);
    EXPECT_EQ(f->GeladeneDatei(), pdf);
}

TEST_F(BelegDokuFensterTest, EscSchliesstErstBeimLoslassen)
{
    auto f = Zeigen<BelegDokuPDF>(QString(), false);
    // Press and release are sent separately, since a single key click would send both and hide the
    // state in between.
    QTest::keyPress(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    QTest::keyRelease(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(BelegDokuFensterTest, GrafikAnsichtZeigtDasBildInDerGewaehltenArt)
{
    OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
    const QString bild = BildSchreiben(scan + u("quittung.jpg"), QColor(250, 240, 200));
    {
        // Without a stored mode the picture is zoomed to the panel.
        auto f = Zeigen<BelegDokuGrafik>(bild, true);
        EXPECT_EQ(f->windowTitle(), u("Beleg-Dokument (Grafik)"));
        EXPECT_EQ(f->C1Elastic2->Modus(), 11);
        EXPECT_EQ(f->GeladeneDatei(), bild);
        // For the 400 × 200 picture the zoomed rectangle must be twice as wide as high and fill
        // the panel in at least one direction.
        const QRect z = f->C1Elastic2->Zielrechteck();
        EXPECT_EQ(z.width(), 2 * z.height()) << "the picture's proportions are kept";
        EXPECT_TRUE(z.width() == f->C1Elastic2->width() || z.height() == f->C1Elastic2->height());
        testutil::Bildschirmfoto(f.get(), u("BelegDokuGrafik"));
        // The context menu marks the current mode; choosing "oben links" shows the actual size.
        Popupskript p({3});
        QTest::mouseClick(f->C1Elastic2, Qt::RightButton);
        ASSERT_EQ(p.gezeigt().size(), 1u);
        // The entries count from 1, so the script's 3 picks "oben links". The trailing ;;;1 stands
        // at the zoomed entry, matching mode 11 before the choice.
        EXPECT_EQ(p.gezeigt()[0].einträge,
                  (QStringList{u("Grafik aus &Datei einfügen;Dateiöffnen"), u("&gestreckt anzeigen"), u("&oben links anzeigen"),
                               u("&zentriert anzeigen"), u("gez&oomt anzeigen;;;1")}));
        EXPECT_EQ(f->C1Elastic2->Modus(), 0);
        EXPECT_EQ(f->C1Elastic2->Zielrechteck(), QRect(0, 0, 400, 200));
        f->close();
    }
    EXPECT_EQ(IniLesen(QString(), u("BelegDokuGrafik"), u("GrafikAnzeige"), QString()), u("0"));
    // The next viewer starts in the mode chosen last; a mode outside the four counts as zoomed.
    auto g = Zeigen<BelegDokuGrafik>(bild, false);
    EXPECT_EQ(g->C1Elastic2->Modus(), 0);
    // Each pair is the mode set and the mode expected: 9, 4 and 11 stay, whereas -1 and 7 become
    // 11. Mode 0 was already checked above.
    for (const auto& [modus, erwartet] : std::vector<std::pair<int, int>>{{9, 9}, {4, 4}, {11, 11}, {-1, 11}, {7, 11}}) {
        g->C1Elastic2->ModusSetzen(modus);
        EXPECT_EQ(g->C1Elastic2->Modus(), erwartet) << modus;
    }
    // Mode 9 stretches: the target is the whole panel, whatever the picture's proportions.
    g->C1Elastic2->ModusSetzen(9);
    EXPECT_EQ(g->C1Elastic2->Zielrechteck(), g->C1Elastic2->rect());
    // Viewing only: the menu's first entry chooses no file.
    BelegdateiauswahlSetzen([](const Belegdateiwahl&) {
        // ADD_FAILURE records the failure without leaving the function, so a path still has to be
        // returned; the empty one acts as a cancelled choice.
        ADD_FAILURE() << "no file choice while viewing";
        return QString();
    });
    Popupskript p({1});
    g->Kontextmenü();
}

}  // namespace
