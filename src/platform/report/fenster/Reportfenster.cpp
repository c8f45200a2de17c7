/*
 * Paints finished report documents and supplies the report engine with its windows. SeiteMalen
 * draws one page at any scale; PDF files, prints and the designer's sample page go through it and
 * so share one layout. The preview writes the document to a temporary PDF and displays that, but
 * saves and prints from the document itself. The dialogs for output, project file and saving
 * return their choice through reference parameters and give -99 on a cancel.
 * ReportfensterInstallieren hands the entry points to the engine as one set.
 */
#include "platform/report/fenster/Reportfenster.h"

#include <memory>
#include <unordered_map>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPdfPageNavigator>
#include <QPointer>
#include <QStandardPaths>
#include <QToolBar>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <QLabel>
#include <QPushButton>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QSpinBox>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/report/fenster/MailDialog.h"
#include "platform/report/fenster/PdfAnsicht.h"
#include "platform/report/fenster/ReportDesigner.h"
#include "platform/ui/Meldungen.h"

// Reduces a conformity key to one of the three forms PdfSchreiben knows. A key beginning with
// "pdfa" gives "A-1b", so "pdfa2b" does too; "pdf13" gives "1.4"; "pdf17" or an unknown key gives
// "1.6". The comparison respects case, and PdfSchreiben compares the returned texts literally.
QString PdfForm(const QString& k)
{
    if (k.startsWith(QStringLiteral("pdfa")))
        return QStringLiteral("A-1b");
    static const QStringList bis14 = {QStringLiteral("pdf10"), QStringLiteral("pdf11"), QStringLiteral("pdf12"),
                                      QStringLiteral("pdf13"), QStringLiteral("pdf14")};
    return bis14.contains(k) ? QStringLiteral("1.4") : QStringLiteral("1.6");
}

namespace {

// A font of one painting with its metrics and the advances of the characters measured so far.
struct Schrift {
    QFont font;
    QFontMetricsF maß;
    // Twice the pixel size plus 1 for bold, as Schriften::Holen forms it. It is at least 2 there,
    // so it never equals the -1 with which SeiteMalen starts.
    int schlüssel = 0;
    // Filled by Summenbreite and read by Glyphen, which relies on each character of its text being
    // in here.
    std::unordered_map<char16_t, qreal> zeichen;

    // The width of a text of Latin letters, digits and signs as the sum of its characters'
    // advances (kerning only narrows such texts); -1 for any other text, which is measured whole.
    qreal Summenbreite(const QString& text)
    {
        qreal breite = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Control characters and everything from U+0250 on are left to the full measurement.
            // "10 €" gives -1, for example, since the euro sign is U+20AC; the halves of surrogate
            // pairs lie above the limit as well.
            if (u < 0x20 || u >= 0x250)
                return -1;
            auto it = zeichen.find(u);
            if (it == zeichen.end())
                it = zeichen.emplace(u, maß.horizontalAdvance(c)).first;
            breite += it->second;
        }
        return breite;
    }

    // The glyphs of a text measured by Summenbreite, each placed by its character's advance; false
    // when a character has no glyph of its own in the font (the text is then drawn as a whole,
    // with the fonts that stand in for it).
    bool Glyphen(const QString& text, QGlyphRun& lauf)
    {
        // The raw font is loaded at the first text that needs it and only once per entry, even
        // when loading it fails.
        if (!rohGeladen) {
            roh = QRawFont::fromFont(font);
            rohGeladen = true;
        }
        if (!roh.isValid())
            return false;
        QList<quint32> indizes;
        QList<QPointF> orte;
        indizes.reserve(text.size());
        orte.reserve(text.size());
        qreal x = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            auto it = glyphen.find(u);
            if (it == glyphen.end()) {
                const QList<quint32> g = roh.glyphIndexesForString(QString(c));
                // Glyph 0 is the font's sign for a missing character. A character that does not
                // map to exactly one glyph is stored as 0 too, so it is looked up once and then
                // refused at once.
                it = glyphen.emplace(u, g.size() == 1 ? g[0] : 0).first;
            }
            if (it->second == 0)
                return false;
            indizes.append(it->second);
            orte.append(QPointF(x, 0));
            // The advance comes from what Summenbreite has measured, and at() throws for an
            // unknown character. Summenbreite must therefore have run over the same text with this
            // same font before.
            x += zeichen.at(u);
        }
        // The run is filled only on success; after a false return it is as the caller passed it.
        lauf.setRawFont(roh);
        lauf.setGlyphIndexes(indizes);
        lauf.setPositions(orte);
        return true;
    }

    QRawFont roh;
    bool rohGeladen = false;
    std::unordered_map<char16_t, quint32> glyphen;
};

// Fonts of one painting, by size and weight; an entry stays where it is while others are added.
struct Schriften {
    const Reportdokument& d;
    QPaintDevice* gerät;
    double pxmm;
    std::unordered_map<int, Schrift> cache;
    Schrift& Holen(double punkt, bool fett)
    {
        // Points to pixels, with 0.3528 mm to the point and rounding: 10 pt at 300 dpi (11.81
        // pixels per millimetre) is 41.67 and becomes 42, the key 84, or 85 in bold. At least 1,
        // because a font's pixel size must be greater than zero.
        const int px = std::max(1, int(punkt * 0.3528 * pxmm + 0.5));
        const int schlüssel = px * 2 + (fett ? 1 : 0);
        auto it = cache.find(schlüssel);
        if (it == cache.end()) {
            QFont f(d.Schriftname);
            f.setPixelSize(px);
            f.setBold(fett);
            // The values follow the order of the members of Schrift, so a new member must be added
            // here in its place. The metrics are taken for the painted device, which keeps
            // measured and drawn widths alike.
            it = cache.emplace(schlüssel, Schrift{f, QFontMetricsF(f, gerät), schlüssel, {}, {}, false, {}}).first;
        }
        return it->second;
    }
};

// The PDF file whose pages a print draws, kept open from page to page; opened again when the file
// changed in between (a protocol written anew under the same name).
class Pdfquelle {
public:
    // The document stays owned by this object: the pointer is good until a call with another path
    // or a changed file replaces it. Null means the file could not be loaded.
    QPdfDocument* Holen(const QString& pfad)
    {
        const QFileInfo fi(pfad);
        if (!dokument_ || pfad_ != pfad || stand_ != fi.lastModified() || größe_ != fi.size()) {
            dokument_ = std::make_unique<QPdfDocument>();
            pfad_ = pfad;
            stand_ = fi.lastModified();
            größe_ = fi.size();
            // The failed document is kept together with the path, time and size. The same broken
            // file is therefore not loaded again for each page, only once one of the three has
            // changed.
            if (dokument_->load(pfad) != QPdfDocument::Error::None)
                dokument_->close();
        }
        return dokument_->status() == QPdfDocument::Status::Ready ? dokument_.get() : nullptr;
    }

private:
    friend void PdfquelleSchließen();
    std::unique_ptr<QPdfDocument> dokument_;
    QString pfad_;
    QDateTime stand_;
    qint64 größe_ = -1;
};

Pdfquelle& Pdfquellen();

// The document goes with the application, before the PDF library's own end.
void PdfquelleSchließen()
{
    Pdfquellen().dokument_.reset();
}

Pdfquelle& Pdfquellen()
{
    // A static object would be destroyed only after the application object. The routine registered
    // once below releases the document earlier; the object itself remains, and a later Holen would
    // simply load again.
    static Pdfquelle q;
    static const bool angemeldet = [] {
        qAddPostRoutine(PdfquelleSchließen);
        return true;
    }();
    Q_UNUSED(angemeldet);
    return q;
}

// Uses the document that is kept open, so counting the pages and then drawing them loads the file
// once. A file that cannot be read has 0 pages.
int PdfSeitenZählen(const QString& pfad)
{
    QPdfDocument* doc = Pdfquellen().Holen(pfad);
    return doc ? doc->pageCount() : 0;
}

// A page of a PDF file into its box: rendered at the device's resolution (at most 300 dpi), in
// its proportions, centred.
void PdfseiteMalen(QPainter& p, const Seitenpdf& ps, double pixelJeMm)
{
    QPdfDocument* doc = Pdfquellen().Holen(ps.Datei);
    // A missing file or a page number out of range leaves the box blank; the rest of the page is
    // still drawn.
    if (!doc || ps.Seite < 0 || ps.Seite >= doc->pageCount())
        return;
    const QRectF kasten(ps.X * pixelJeMm, ps.Y * pixelJeMm, ps.Breite * pixelJeMm, ps.Höhe * pixelJeMm);
    QSizeF größe = doc->pagePointSize(ps.Seite);
    if (größe.isEmpty())
        return;
    // An A4 page in a box of 100 by 100 becomes about 70.7 by 100, and the line below shifts it
    // 14.7 to the right to centre it.
    größe.scale(kasten.size(), Qt::KeepAspectRatio);
    const QRectF ziel(kasten.left() + (kasten.width() - größe.width()) / 2, kasten.top() + (kasten.height() - größe.height()) / 2,
                      größe.width(), größe.height());
    // Pixels of the picture: the target's, but no finer than 300 dpi.
    const double höchstens = 300.0 / 25.4;
    // At 600 dpi the factor is 0.5, which needs a quarter of the pixels; drawImage stretches the
    // picture to the target. Up to 300 dpi it is 1.
    const double faktor = pixelJeMm > höchstens ? höchstens / pixelJeMm : 1.0;
    const QSize pixel(std::max(1, int(ziel.width() * faktor + 0.5)), std::max(1, int(ziel.height() * faktor + 0.5)));
    QPdfDocumentRenderOptions optionen;
    optionen.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    QImage bild = doc->render(ps.Seite, pixel, optionen);
    if (bild.isNull())
        return;
    // The page's own white, also where the file leaves the background transparent.
    if (bild.hasAlphaChannel()) {
        QImage weiß(bild.size(), QImage::Format_RGB32);
        weiß.fill(Qt::white);
        QPainter m(&weiß);
        m.drawImage(0, 0, bild);
        // The painter has to end before the picture it draws on is handed over.
        m.end();
        bild = weiß;
    }
    p.drawImage(ziel, bild);
}

}  // namespace

// The layers are painted in a fixed order: PDF pages, pictures, lines, then texts, so that a
// full-page PDF or a picture cannot cover the texts. A page number out of range draws nothing, and
// PdfSchreiben uses this for a document without pages.
void SeiteMalen(QPainter& p, const Reportdokument& d, int seite, double pixelJeMm)
{
    if (seite < 0 || size_t(seite) >= d.Seiten.size())
        return;
    const Reportseite& s = d.Seiten[size_t(seite)];
    for (const Seitenpdf& ps : s.Pdfseiten)
        PdfseiteMalen(p, ps, pixelJeMm);
    for (const Seitenbild& b : s.Bilder) {
        // A picture whose data cannot be decoded is left out; the others keep their places.
        const QImage bild = QImage::fromData(b.Png, "PNG");
        if (bild.isNull())
            continue;
        const QRectF kasten(b.X * pixelJeMm, b.Y * pixelJeMm, b.Breite * pixelJeMm, b.Höhe * pixelJeMm);
        QSizeF größe = bild.size();
        größe.scale(kasten.size(), Qt::KeepAspectRatio);
        const QRectF ziel(kasten.left() + (kasten.width() - größe.width()) / 2, kasten.top() + (kasten.height() - größe.height()) / 2,
                          größe.width(), größe.height());
        p.drawImage(ziel, bild);
    }
    // Lines are 0.2 mm thick but never under one pixel: on the sample page with 3 pixels per
    // millimetre 0.6 is raised to 1, at 300 dpi it is about 2.4.
    p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * pixelJeMm)));
    for (const Seitenlinie& l : s.Linien)
        p.drawLine(QPointF(l.X1 * pixelJeMm, l.Y * pixelJeMm), QPointF(l.X2 * pixelJeMm, l.Y * pixelJeMm));
    // Each text is measured once and drawn at its base line: no text layout per cell. A text
    // wider than its cell ends in "…"; a number or date never loses a character: it is drawn
    // smaller instead.
    Schriften schriften{d, p.device(), pixelJeMm, {}};
    int gesetzt = -1;   // the font the painter holds (its key): set only when it changes
    for (const Seitentext& t : s.Texte) {
        if (t.Text.isEmpty())
            continue;
        // A text without a size of its own takes that of the document.
        const double punkt = t.Schriftgröße > 0 ? t.Schriftgröße : d.Schriftgröße;
        Schrift* schrift = &schriften.Holen(punkt, t.Fett);
        const QRectF r(t.X * pixelJeMm, t.Y * pixelJeMm, t.Breite * pixelJeMm, t.Höhe * pixelJeMm);
        QString text = t.Text;
        // Each text stands on a single base line, so line breaks become spaces.
        if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Most texts are measured by their characters; one that may not fit is measured whole.
        qreal breite = schrift->Summenbreite(text);
        // The sum of the advances is an upper limit, so a text that fits by it really fits. One
        // that does not may still fit with kerning: in a cell of 100 a sum of 101 can measure 99
        // as a whole, and the text then keeps its size.
        const bool gezählt = breite >= 0 && breite <= r.width();
        if (!gezählt)
            breite = schrift->maß.horizontalAdvance(text);
        if (breite > r.width()) {
            if (t.Zahl) {
                // The first try shrinks in proportion: 10 pt and a width of 120 in a cell of 100
                // give 8.33 pt. Pixel sizes are rounded, so the result is measured again and
                // reduced by 5 per cent at a time until it fits or 1 pt is reached.
                for (double kleiner = punkt * r.width() / breite; breite > r.width() && kleiner > 1; kleiner *= 0.95) {
                    schrift = &schriften.Holen(kleiner, t.Fett);
                    breite = schrift->maß.horizontalAdvance(text);
                }
            } else {
                text = schrift->maß.elidedText(text, Qt::ElideRight, r.width());
                // The shortened text is measured again because right and centred alignment start
                // from its width.
                breite = schrift->maß.horizontalAdvance(text);
            }
        }
        if (schrift->schlüssel != gesetzt) {
            p.setFont(schrift->font);
            gesetzt = schrift->schlüssel;
        }
        const QFontMetricsF& maß = schrift->maß;
        // 1 is right, 2 centred, and every other value left.
        const qreal x = t.Ausrichtung == 1 ? r.right() - breite : t.Ausrichtung == 2 ? r.left() + (r.width() - breite) / 2 : r.left();
        // Centres ascent plus descent in the cell and goes down by the ascent: in a cell 50 high
        // with ascent 38 and descent 10 the base line is 1 + 38 = 39 below the top.
        const qreal y = r.top() + (r.height() - maß.ascent() - maß.descent()) / 2 + maß.ascent();
        QGlyphRun lauf;
        // Glyphs are allowed only for a text that passed the sum test. A shrunk or shortened one
        // has gezählt false, so Glyphen never meets a font in which its characters were not
        // measured.
        if (gezählt && schrift->Glyphen(text, lauf))
            p.drawGlyphRun(QPointF(x, y), lauf);
        else
            p.drawText(QPointF(x, y), text);
    }
}

// Returns false with a German message in fehler when a step fails. The file is made in two stages:
// the writer draws the pages, then PdfEigenschaftenSetzen reworks the closed file.
bool PdfSchreiben(const Reportdokument& d, const QString& pfad, const PdfEinstellungen& e, QString& fehler)
{
    const QString titel = e.Titel.isEmpty() ? d.Titel : e.Titel;
    const QString programm = QStringLiteral("QZ-Buch");
    {
        // The writer lives in a block of its own, so it has let go of the file before the size is
        // checked and the properties are set.
        QPdfWriter w(pfad);
        const QString form = PdfForm(e.Konformität);
        w.setPdfVersion(form == QStringLiteral("A-1b")  ? QPagedPaintDevice::PdfVersion_A1b
                        : form == QStringLiteral("1.4") ? QPagedPaintDevice::PdfVersion_1_4
                                                         : QPagedPaintDevice::PdfVersion_1_6);
        if (form == QStringLiteral("A-1b"))
            w.setDocumentXmpMetadata(PdfXmp(titel, e.Autor, e.Thema, programm));
        // Resolution, page size and margins have to stand before the painter begins, because begin
        // already opens the first page with them.
        w.setResolution(300);
        w.setPageSize(QPageSize(QSizeF(d.Breite, d.Höhe), QPageSize::Millimeter));
        // Without margins the origin is the corner of the paper, which is where the document's
        // millimetres start.
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setTitle(titel);
        w.setCreator(programm);
        QPainter p;
        if (!p.begin(&w)) {
            fehler = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht angelegt werden.").arg(pfad);
            return false;
        }
        const double pxmm = w.resolution() / 25.4;
        // A document without pages still gives a PDF with one blank page.
        const int seiten = std::max<int>(1, int(d.Seiten.size()));
        for (int i = 0; i < seiten; ++i) {
            // The first page is open since begin; a call for it would put a blank page in front.
            if (i > 0)
                w.newPage();
            SeiteMalen(p, d, i, pxmm);
        }
        if (!p.end()) {
            fehler = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(pfad);
            return false;
        }
    }
    if (QFileInfo(pfad).size() == 0) {
        fehler = QStringLiteral("Die PDF-Datei \"%1\" ist leer geblieben.").arg(pfad);
        return false;
    }
    // Author and subject are not among the properties the writer sets itself.
    return PdfEigenschaftenSetzen(pfad, titel, e.Autor, e.Thema, programm, fehler);
}

// Returns 0 when all was sent, -11 when the printer cannot be used and -12 when printing breaks
// off. The caller must already have set page size and full-page mode, since the pages are drawn in
// millimetres from the corner of the paper.
int SeitenDrucken(QPrinter& drucker, const Reportdokument& d, int kopien)
{
    if (!drucker.isValid())
        return -11;
    // A printer that cannot make copies itself gets the pages that often.
    int durchgänge = 1;
    if (kopien > 1) {
        // The count is set first and then checked, as the printer may not take it. Three copies of
        // five pages on such a printer become three passes, that is 15 pages in the order 1 to 5,
        // 1 to 5, 1 to 5.
        drucker.setCopyCount(kopien);
        if (!drucker.supportsMultipleCopies() || drucker.copyCount() < kopien) {
            drucker.setCopyCount(1);
            durchgänge = kopien;
        }
    }
    QPainter p;
    if (!p.begin(&drucker))
        return -11;
    const double pxmm = drucker.resolution() / 25.4;
    // Counts across the passes: a new page is needed between two copies too, but not before the
    // very first one.
    bool erste = true;
    for (int k = 0; k < durchgänge; ++k)
        for (size_t i = 0; i < d.Seiten.size(); ++i) {
            if (!erste && !drucker.newPage())
                return -12;
            erste = false;
            SeiteMalen(p, d, int(i), pxmm);
        }
    return p.end() ? 0 : -12;
}

namespace {

int Drucken(const Reportdokument& d, int kopien, const QString& name)
{
    QPrinter drucker(QPrinter::HighResolution);
    // A printer that is no longer installed gives way to the default printer.
    if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name))
        drucker.setPrinterName(name);
    drucker.setPageSize(QPageSize(QSizeF(d.Breite, d.Höhe), QPageSize::Millimeter));
    // Puts the origin at the corner of the sheet rather than at the printable area; otherwise
    // everything would be shifted by the printer's margins.
    drucker.setFullPage(true);
    drucker.setDocName(d.Titel);
    return SeitenDrucken(drucker, d, kopien);
}

int Vorschau(const Reportdokument& d, const QString& titel)
{
    // The constructor already writes and loads the PDF. A failure is therefore noticed even where
    // no window can be shown, and gives -13.
    Reportvorschau fenster(d, QApplication::activeWindow());
    if (!fenster.Geladen())
        return -13;
    fenster.setWindowTitle(QStringLiteral("Vorschau: ") + titel);
    if (FensterAnzeigbar())
        fenster.exec();
    return 0;   // the temporary folder and its PDF go with the window
}

}  // namespace

Reportvorschau::Reportvorschau(const Reportdokument& d, QWidget* parent) : QDialog(parent), dokument_(d)
{
    setObjectName(QStringLiteral("Reportvorschau"));
    setWindowTitle(QStringLiteral("Vorschau: ") + d.Titel);
    auto* leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("Vorschauleiste"));
    leiste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Creates one toolbar entry. The theme icon may be missing, but the caption stays visible
    // beside it; an empty key sequence leaves the entry without a shortcut.
    auto aktion = [&](const QString& name, const QString& text, const QString& symbol, const QKeySequence& taste) {
        QAction* a = leiste->addAction(QIcon::fromTheme(symbol), text);
        a->setObjectName(name);
        a->setToolTip(text);
        if (!taste.isEmpty())
            a->setShortcut(taste);
        return a;
    };
    QAction* drucken = aktion(QStringLiteral("Drucken"), QStringLiteral("Drucken"), QStringLiteral("document-print"), QKeySequence::Print);
    QAction* speichern = aktion(QStringLiteral("AlsPdfSpeichern"), QStringLiteral("Als PDF speichern"), QStringLiteral("document-save-as"),
                                QKeySequence::Save);
    leiste->addSeparator();
    QAction* erste = aktion(QStringLiteral("ErsteSeite"), QStringLiteral("Erste Seite"), QStringLiteral("go-first"), QKeySequence(Qt::Key_Home));
    QAction* vorige = aktion(QStringLiteral("VorigeSeite"), QStringLiteral("Vorige Seite"), QStringLiteral("go-previous"),
                             QKeySequence(Qt::Key_PageUp));
    Seitenanzeige = new QLabel(leiste);
    Seitenanzeige->setObjectName(QStringLiteral("Seitenanzeige"));
    Seitenanzeige->setContentsMargins(8, 0, 8, 0);
    leiste->addWidget(Seitenanzeige);
    QAction* nächste = aktion(QStringLiteral("NaechsteSeite"), QStringLiteral("Nächste Seite"), QStringLiteral("go-next"),
                              QKeySequence(Qt::Key_PageDown));
    QAction* letzte = aktion(QStringLiteral("LetzteSeite"), QStringLiteral("Letzte Seite"), QStringLiteral("go-last"), QKeySequence(Qt::Key_End));
    leiste->addSeparator();
    QAction* kleiner = aktion(QStringLiteral("Verkleinern"), QStringLiteral("Verkleinern"), QStringLiteral("zoom-out"), QKeySequence::ZoomOut);
    QAction* größer = aktion(QStringLiteral("Vergroessern"), QStringLiteral("Vergrößern"), QStringLiteral("zoom-in"), QKeySequence::ZoomIn);
    QAction* breite = aktion(QStringLiteral("Seitenbreite"), QStringLiteral("Seitenbreite"), QStringLiteral("zoom-fit-width"), QKeySequence());

    pdf_ = new QPdfDocument(this);
    // Without a temporary folder or with a failed export the document stays unloaded. Geladen then
    // returns false, and Vorschau does not open the window.
    if (ordner_.isValid()) {
        const QString pfad = ordner_.filePath(QStringLiteral("Vorschau.pdf"));
        QString fehler;
        if (PdfSchreiben(dokument_, pfad, PdfEinstellungen{}, fehler))
            pdf_->load(pfad);
        else
            MsgBox(fehler, vbExclamation);
    }
    Ansicht = new PdfAnsicht(this);
    Ansicht->setObjectName(QStringLiteral("Ansicht"));
    Ansicht->setDocument(pdf_);
    Ansicht->setPageMode(QPdfView::PageMode::SinglePage);
    Ansicht->setZoomMode(d.GanzeSeiten ? QPdfView::ZoomMode::FitInView : QPdfView::ZoomMode::FitToWidth);
    auto* knöpfe = new QDialogButtonBox(QDialogButtonBox::Close, this);
    knöpfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    knöpfe->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("Schliessen"));
    connect(knöpfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(leiste);
    l->addWidget(Ansicht, 1);
    l->addWidget(knöpfe);
    // A page wide, at most nine tenths of the screen, centred: "Schließen" is never below its edge.
    QSize größe(1060, 1000);
    if (const QScreen* schirm = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect r = schirm->availableGeometry();
        // With 1920 by 1040 pixels available the limits are 1728 and 936, so the window becomes
        // 1060 by 936.
        größe = größe.boundedTo(QSize(r.width() * 9 / 10, r.height() * 9 / 10));
        resize(größe);
        move(r.center() - QPoint(größe.width() / 2, größe.height() / 2));
    } else {
        resize(größe);
    }

    // The four buttons may ask for a page that does not exist, such as -1 from the first page;
    // SeiteZeigen brings it back into range.
    connect(erste, &QAction::triggered, this, [this] { SeiteZeigen(0); });
    connect(vorige, &QAction::triggered, this, [this] { SeiteZeigen(AktuelleSeite() - 1); });
    connect(nächste, &QAction::triggered, this, [this] { SeiteZeigen(AktuelleSeite() + 1); });
    connect(letzte, &QAction::triggered, this, [this] { SeiteZeigen(Seitenzahl() - 1); });
    auto zoomen = [this](double faktor) {
        // The factor has to be read before the mode changes. In custom mode Zoom returns the
        // stored factor, and the page would jump from its fitted size to that one. The steps 1.25
        // and 0.8 cancel each other out.
        const qreal z = Zoom();
        Ansicht->setZoomMode(QPdfView::ZoomMode::Custom);
        Ansicht->setZoomFactor(std::clamp(z * faktor, 0.1, 8.0));
    };
    connect(größer, &QAction::triggered, this, [zoomen] { zoomen(1.25); });
    connect(kleiner, &QAction::triggered, this, [zoomen] { zoomen(0.8); });
    connect(breite, &QAction::triggered, this, [this] { Ansicht->setZoomMode(QPdfView::ZoomMode::FitToWidth); });
    connect(speichern, &QAction::triggered, this, [this] {
        if (!FensterAnzeigbar())
            return;
        const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString pfad = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"),
                                                          QDir(ordner).filePath(dokument_.Titel + QStringLiteral(".pdf")),
                                                          QStringLiteral("PDF-Dateien (*.pdf)"));
        if (!pfad.isEmpty())
            AlsPdfSpeichern(pfad);
    });
    connect(drucken, &QAction::triggered, this, [this] {
        if (!FensterAnzeigbar())
            return;
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setPageSize(QPageSize(QSizeF(dokument_.Breite, dokument_.Höhe), QPageSize::Millimeter));
        drucker.setFullPage(true);
        drucker.setDocName(dokument_.Titel);
        QPrintDialog dialog(&drucker, this);
        // The number of copies chosen in the dialog is kept in the printer object, from where
        // Drucken takes it.
        if (dialog.exec() == QDialog::Accepted && Drucken(drucker) != 0)
            MsgBox(QStringLiteral("Der Drucker konnte nicht angesprochen werden.\rSie sollten die Druckersteuerung überprüfen."), vbExclamation);
    });
    // Scrolling changes the page without the buttons, so the page display follows the navigator.
    if (QPdfPageNavigator* n = Ansicht->pageNavigator())
        connect(n, &QPdfPageNavigator::currentPageChanged, this, [this] { Aktualisieren(); });
    Aktualisieren();
}

Reportvorschau::~Reportvorschau()
{
    // The document is a child object and would be deleted only after the members, the temporary
    // folder among them. Closing it here releases the PDF file first, since some systems do not
    // delete a file that is still open.
    pdf_->close();
}

bool Reportvorschau::Geladen() const
{
    return pdf_->status() == QPdfDocument::Status::Ready;
}

int Reportvorschau::Seitenzahl() const
{
    return pdf_->pageCount();
}

int Reportvorschau::AktuelleSeite() const
{
    return Ansicht->pageNavigator() ? Ansicht->pageNavigator()->currentPage() : 0;
}

void Reportvorschau::SeiteZeigen(int seite)
{
    // Without pages the upper limit of the clamp below would be -1, under its lower one, which
    // std::clamp does not allow.
    if (Seitenzahl() <= 0 || !Ansicht->pageNavigator())
        return;
    Ansicht->pageNavigator()->jump(std::clamp(seite, 0, Seitenzahl() - 1), QPointF(), 0);
    Aktualisieren();
}

qreal Reportvorschau::Zoom() const
{
    if (Ansicht->zoomMode() == QPdfView::ZoomMode::Custom || Seitenzahl() <= 0)
        return Ansicht->zoomFactor();
    // The factor a fitted page is shown at: the width of the view over the page's width on screen.
    const QSizeF seite = pdf_->pagePointSize(AktuelleSeite());
    // A PDF point is 1/72 inch: an A4 width of 595 points at 96 dpi is about 793 pixels. A view
    // 1000 pixels wide then gives (1000 - 12) / 793, about 1.25.
    const qreal bildschirm = seite.width() / 72.0 * logicalDpiX();
    return bildschirm > 0 ? qreal(Ansicht->viewport()->width() - 12) / bildschirm : 1.0;
}

void Reportvorschau::Aktualisieren()
{
    // The page number is counted from 0 inside and from 1 here. Without pages the text is "Seite 1
    // von 1".
    Seitenanzeige->setText(QStringLiteral("Seite %1 von %2").arg(std::min(AktuelleSeite() + 1, std::max(1, Seitenzahl()))).arg(std::max(1, Seitenzahl())));
}

bool Reportvorschau::AlsPdfSpeichern(const QString& pfad)
{
    QString fehler;
    // The PDF is produced anew from the document, not copied from the preview's file. PdfSchreiben
    // gets the working name that DateiErsetzen passes in, not the chosen path.
    if (!DateiErsetzen(pfad, [&](const QString& tmp, QString& f) { return PdfSchreiben(dokument_, tmp, PdfEinstellungen{}, f); }, fehler)) {
        MsgBox(QStringLiteral("Die PDF-Datei konnte nicht gespeichert werden.\r\r") + fehler, vbOKOnly | vbExclamation);
        return false;
    }
    return true;
}

int Reportvorschau::Drucken(QPrinter& drucker)
{
    return SeitenDrucken(drucker, dokument_, std::max(1, drucker.copyCount()));
}

int Optionsdialog(const QString& titel, const QString& text, int& ziel, int& kopien, QString& drucker)
{
    // Without a screen the values passed in stand as if confirmed. The file dialogs below return
    // -99 in that case.
    if (!FensterAnzeigbar())
        return 0;
    QDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("Ausgabeeinstellungen"));
    d.setWindowTitle(titel);
    auto* form = new QFormLayout(&d);
    form->addRow(new QLabel(text, &d));
    auto* art = new QComboBox(&d);
    art->setObjectName(QStringLiteral("Ausgabeziel"));
    // The number beside each caption is what goes back in ziel, so the entries can be put in
    // another order freely. A number not listed here falls back to the first entry, the screen.
    art->addItem(QStringLiteral("Bildschirm"), 2);
    art->addItem(QStringLiteral("Drucker"), 1);
    art->addItem(QStringLiteral("Datei (PDF)"), 8);
    art->setCurrentIndex(std::max(0, art->findData(ziel)));
    auto* anzahl = new QSpinBox(&d);
    anzahl->setRange(1, 999);
    anzahl->setValue(std::max(1, kopien));
    anzahl->setObjectName(QStringLiteral("Kopien"));
    auto* druckerwahl = new QComboBox(&d);
    druckerwahl->setObjectName(QStringLiteral("Drucker"));
    // The default printer is stored as an empty name, and Drucken selects no printer by name for
    // it.
    druckerwahl->addItem(QStringLiteral("Standarddrucker"), QString());
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        druckerwahl->addItem(n, n);
    // A chosen printer that is no longer installed stays in the list, so confirming the dialog
    // does not change the choice. Drucken uses the default printer as long as it is missing.
    if (!drucker.isEmpty() && druckerwahl->findData(drucker) < 0)
        druckerwahl->addItem(drucker + QStringLiteral(" (nicht installiert)"), drucker);
    druckerwahl->setCurrentIndex(std::max(0, druckerwahl->findData(drucker)));
    auto umschalten = [art, anzahl, druckerwahl] {
        const bool aufDrucker = art->currentData().toInt() == 1;
        anzahl->setEnabled(aufDrucker);
        druckerwahl->setEnabled(aufDrucker);
    };
    QObject::connect(art, &QComboBox::currentIndexChanged, &d, umschalten);
    // The target was chosen before the signal was connected, so the fields have to be switched
    // once by hand.
    umschalten();
    form->addRow(QStringLiteral("Ausgabe"), art);
    form->addRow(QStringLiteral("Drucker"), druckerwahl);
    form->addRow(QStringLiteral("Kopien"), anzahl);
    auto* knöpfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    knöpfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    QObject::connect(knöpfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knöpfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(knöpfe);
    // On a cancel none of the three reference values has been touched.
    if (d.exec() != QDialog::Accepted)
        return -99;
    ziel = art->currentData().toInt();
    kopien = anzahl->value();
    drucker = druckerwahl->currentData().toString();
    return 0;
}

namespace {

int Dateidialog(const QString& titel, int projektart, QString& pfad)
{
    if (!FensterAnzeigbar())
        return -99;
    // Only the low byte tells the type, so 0x103 counts as 3. Type 1 gives *.LBL, 3 gives *.CRD
    // and everything else *.LST.
    const int art = projektart & 0xFF;
    const QString muster = art == 1 ? QStringLiteral("*.LBL") : art == 3 ? QStringLiteral("*.CRD") : QStringLiteral("*.LST");
    // A save dialog lets the user type a new name as well as pick an existing project; the
    // question about overwriting is switched off for the latter.
    const QString datei = QFileDialog::getSaveFileName(QApplication::activeWindow(), titel, QFileInfo(pfad).absolutePath(),
                                                       QStringLiteral("Reportdateien (%1)").arg(muster), nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
    if (datei.isEmpty())
        return -99;
    pfad = datei;
    return 0;
}

// The progress box of one print. The box may go with its parent window before the print ends
// (a dialog that closed): it is then simply gone.
class Fortschrittsfenster : public Fortschrittsbox {
public:
    explicit Fortschrittsfenster(const QString& titel) : titel_(titel) {}
    // If the parent window has already deleted the box, the pointer is null and there is nothing
    // left to delete.
    ~Fortschrittsfenster() override { delete box_.data(); }

    // Returns true to go on and false once the user has cancelled. Where no box can be shown or it
    // has gone, the print goes on.
    bool Melden(const QString& text, int prozent) override
    {
        if (!FensterAnzeigbar())
            return true;
        // The box is created at the first report, not in the constructor. The flag prevents a
        // second one when the first has gone with its parent.
        if (!box_ && !angelegt_) {
            angelegt_ = true;
            box_ = new QProgressDialog(QApplication::activeWindow());
            box_->setObjectName(QStringLiteral("Fortschritt"));
            box_->setWindowTitle(titel_);
            box_->setCancelButtonText(QStringLiteral("Abbruch"));
            box_->setMinimumDuration(500);
            // By default the box would reset and close itself on reaching 100. It has to stay,
            // because further reports may follow.
            box_->setAutoClose(false);
            box_->setAutoReset(false);
            box_->setRange(0, 100);
        }
        if (!box_)
            return true;
        box_->setLabelText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        box_->setValue(std::clamp(prozent, 0, 100));
        // Lets a click on "Abbruch" through while the print keeps this thread busy. The same
        // events may also delete the box, which is why it is tested again before it is asked.
        QCoreApplication::processEvents();
        return !box_ || !box_->wasCanceled();
    }

private:
    QString titel_;
    // Becomes null by itself when the parent window deletes the box.
    QPointer<QProgressDialog> box_;
    bool angelegt_ = false;
};

int Speicherdialog(const QString& titel, const QString& filter, QString& pfad)
{
    if (!FensterAnzeigbar())
        return -99;
    // Creates the proposed folder first so that the dialog can open in it; it remains even after a
    // cancel.
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    const QString datei = QFileDialog::getSaveFileName(QApplication::activeWindow(), titel, pfad, filter);
    if (datei.isEmpty())
        return -99;
    pfad = datei;
    return 0;
}

// Widths in millimetres, measured at the resolution of the PDF files (300 dpi).
double Textbreite(const QString& text, const QString& schrift, double punkt, bool fett)
{
    constexpr double pxmm = 300 / 25.4;
    // The metrics are kept for the whole run under font, pixel size and weight, for example
    // "Arial|42|b", because the same few fonts are measured again and again.
    static QHash<QString, QFontMetricsF> maße;
    // The same formula as in Schriften::Holen: 10 pt gives 42 pixels in both places. If they
    // differed, widths measured here would no longer match the text drawn in the PDF.
    const int px = std::max(1, int(punkt * 0.3528 * pxmm + 0.5));
    const QString schlüssel = schrift + QLatin1Char('|') + QString::number(px) + (fett ? QStringLiteral("|b") : QString());
    auto it = maße.find(schlüssel);
    if (it == maße.end()) {
        QFont f(schrift);
        f.setPixelSize(px);
        f.setBold(fett);
        it = maße.insert(schlüssel, QFontMetricsF(f));
    }
    return it->horizontalAdvance(text) / pxmm;
}

}  // namespace

// Has to run before the engine can use any of these windows or outputs. All entries are collected
// first and handed over together.
void ReportfensterInstallieren()
{
    Reportausgabe a;
    a.Pdf = PdfSchreiben;
    a.Drucken = Drucken;
    a.Vorschau = Vorschau;
    a.Designer = ReportDesignerZeigen;
    a.Optionsdialog = Optionsdialog;
    a.Dateidialog = Dateidialog;
    // The engine knows only the base class, so the box is created behind a pointer to it. Each
    // print gets its own.
    a.Fortschritt = [](const QString& titel) -> std::unique_ptr<Fortschrittsbox> { return std::make_unique<Fortschrittsfenster>(titel); };
    a.Speicherdialog = Speicherdialog;
    a.Textbreite = Textbreite;
    a.PdfSeiten = PdfSeitenZählen;
    a.Maildialog = MailDialogZeigen;
    ReportausgabeSetzen(std::move(a));
}
