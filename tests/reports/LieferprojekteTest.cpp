// Every report project the program delivers prints through the engine into a PDF: each name it
// shows gets a value of its own, the pages are read back from the file, and the first page of each
// goes to the screenshots.
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRegularExpression>

#include "PdfBild.h"
#include "ReportPdfUmgebung.h"
#include "platform/report/Reportprojekt.h"

namespace {

// The names of a project with the format each is shown in ("" when none): the fields of its
// columns and every «Name|Format» of its texts.
QMap<QString, QString> NamenMitFormat(const Reportprojekt& p)
{
    QMap<QString, QString> namen;
    static const QRegularExpression platz(QStringLiteral("«([^«»|]+)(?:\\|([^«»]*))?»"));
    QStringList texte = p.Kopf + p.Fuß + p.Gruppenkopf + p.Gruppenfuß;
    for (const Reportelement& e : p.Elemente)
        texte << e.Text;
    for (const Reportspalte& s : p.Spalten) {
        namen.insert(s.Feld, s.Format);
        texte << s.Überschrift;
    }
    for (const QString& t : texte)
        for (auto it = platz.globalMatch(t); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A sum («= A - B|…») shows no name's own value: its names are defined, not looked for
            // in the text (the format "=" is none of a number).
            if (m.captured(1).startsWith(u'=')) {
                for (const Rechenglied& g : Rechenglieder(m.captured(1)))
                    if (g.Art == Gliedart::Name && !namen.contains(g.Name))
                        namen.insert(g.Name, QStringLiteral("="));
                continue;
            }
            namen.insert(m.captured(1), m.captured(2));
        }
    return namen;
}

bool Zahlenformat(const QString& format)
{
    return format.isEmpty() || format.contains(u'#') || format.contains(u'0');
}

}  // namespace

TEST_F(PdfUmgebung, EveryDeliveredProjectPrints)
{
    const QDir ordner(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/"));
    const QStringList dateien = ordner.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(dateien.size(), 70);
    // A PDF file for the projects that show one.
    const QString beilage = dir.file(u("Beilage.pdf"));
    {
        QPdfWriter w(beilage);
        w.setPageSize(QPageSize(QPageSize::A4));
        QPainter maler(&w);
        maler.drawText(QPointF(200, 400), u("Beilage Seite 1"));
    }
    int gedruckt = 0;
    for (const QString& datei : dateien) {
        SCOPED_TRACE(datei.toStdString());
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(ordner.filePath(datei), p), 0);
        const QMap<QString, QString> namen = NamenMitFormat(p);
        QSet<QString> bilder, pdf;
        for (const Reportelement& e : p.Elemente) {
            static const QRegularExpression name(QStringLiteral("«([^«»|]+)"));
            const QString n = name.match(e.Text).captured(1);
            if (e.Bild)
                bilder.insert(n);
            if (e.PdfDatei)
                pdf.insert(n);
        }
        // Each name a number of its own (101, 102, …); the page number and sums are the engine's.
        QMap<QString, QString> werte;
        int nr = 100;
        for (auto it = namen.cbegin(); it != namen.cend(); ++it)
            if (it.key() != u"Seite" && !it.key().startsWith(u'@') && !bilder.contains(it.key()))
                werte.insert(it.key(), pdf.contains(it.key()) ? beilage : QString::number(++nr));
        auto definieren = [&] {
            maschine->DefineFieldStart();
            maschine->DefineVariableStart();
            for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
                const int32_t typ = pdf.contains(it.key()) ? Reporttyp::Text : Reporttyp::Zahl;
                maschine->DefineVariableExt(it.key(), it.value(), typ);
                maschine->DefineFieldExt(it.key(), it.value(), typ);
            }
        };
        const QString ziel = QFileInfo(datei).completeBaseName() + u(".pdf");
        definieren();
        ASSERT_EQ(maschine->PrintWithBoxStart(p.Projektart, ordner.filePath(datei), Reportoption::Startoptionen, 0, u("Reportausgabe")),
                  0);
        maschine->PrintSetOption(Reportoption::Ausgabeziel, Ausgabeziel::Datei);
        maschine->PrintSetOptionString(Reportoption::Exportformat, u("PDF"));
        maschine->XSetParameter(1, u("PDF"), u("Export.Path"), dir.path());
        maschine->XSetParameter(1, u("PDF"), u("Export.File"), ziel);
        maschine->XSetParameter(1, u("PDF"), u("Export.Quiet"), u("1"));
        const bool liste = p.Projektart == Projektart::Liste;
        if (liste) {
            ASSERT_EQ(maschine->Print(), 0);
            for (int zeile = 0; zeile < 3; ++zeile) {
                definieren();
                int r = maschine->PrintFields();
                if (r == Ergebnis::NeueSeite) {
                    maschine->Print();
                    r = maschine->PrintFields();
                }
                ASSERT_EQ(r, 0) << zeile;
            }
            ASSERT_GE(maschine->PrintFieldsEnd(), 0);
        } else {
            ASSERT_EQ(maschine->Print(), 0);
            for (int seite = 2; seite <= p.Kartenseiten(); ++seite) {
                maschine->PrintSetOption(Reportoption::Datensatzseite, seite);
                ASSERT_EQ(maschine->Print(), 0) << seite;
            }
        }
        ASSERT_EQ(maschine->PrintEnd(0), 0) << maschine->LetzterFehlertext().toStdString();

        QPdfDocument doc;
        ASSERT_EQ(doc.load(dir.file(ziel)), QPdfDocument::Error::None);
        ASSERT_GE(doc.pageCount(), liste ? 1 : p.Kartenseiten());
        QString alles;
        for (int s = 0; s < doc.pageCount(); ++s)
            alles += doc.getAllText(s).text() + u'\n';
        // Small type reads back glyph by glyph: the texts are compared without their blanks.
        static const QRegularExpression leer(QStringLiteral("\\s"));
        const QString dicht = QString(alles).remove(leer);
        // Every name stands replaced by its value; none is left as a placeholder.
        EXPECT_FALSE(alles.contains(u'«')) << alles.toStdString();
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
            if (!alles.trimmed().isEmpty() && !pdf.contains(it.key()) && Zahlenformat(namen.value(it.key()))) {
                EXPECT_TRUE(dicht.contains(it.value())) << it.key().toStdString() << " = " << it.value().toStdString();
            }
        }
        const bool quer = p.Seitenbreite > p.Seitenhöhe;
        const QImage bild = testutil::PdfSeiteFotografieren(doc, quer ? QSize(1169, 827) : QSize(827, 1169),
                                                            u("Lieferprojekt_") + QFileInfo(datei).completeBaseName());
        bool tinte = false;
        for (int y = 0; y < bild.height() && !tinte; y += 2)
            for (int x = 0; x < bild.width() && !tinte; x += 2)
                tinte = bild.pixelColor(x, y).lightness() < 128;
        EXPECT_TRUE(tinte) << "the first page is blank";
        QFile::remove(dir.file(ziel));
        ++gedruckt;
    }
    EXPECT_EQ(gedruckt, dateien.size());
}

// No two items of a delivered card or form stand over each other on one page, and every item lies
// on the page within its margins: the columns of a form keep apart.
TEST(Lieferprojekte, CardItemsKeepApartOnTheirPage)
{
    const QDir ordner(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/"));
    for (const QString& datei : ordner.entryList({u("*.CRD")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(datei.toStdString());
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(ordner.filePath(datei), p), 0);
        const double breite = p.Seitenbreite - p.Ränder[0] - p.Ränder[2];
        const double höhe = p.Seitenhöhe - p.Ränder[1] - p.Ränder[3];
        for (size_t i = 0; i < p.Elemente.size(); ++i) {
            const Reportelement& a = p.Elemente[i];
            EXPECT_LE(a.X + a.Breite, breite + 0.01) << a.Text.toStdString();
            EXPECT_LE(a.Y + a.Höhe, höhe + 0.01) << a.Text.toStdString();
            const QRectF ra(a.X, a.Y, a.Breite, a.Höhe);
            for (size_t j = i + 1; j < p.Elemente.size(); ++j) {
                const Reportelement& b = p.Elemente[j];
                if (a.Seite && b.Seite && a.Seite != b.Seite)
                    continue;
                const QRectF r = ra.intersected(QRectF(b.X, b.Y, b.Breite, b.Höhe));
                EXPECT_FALSE(r.width() > 0.05 && r.height() > 0.05) << a.Text.toStdString() << " / " << b.Text.toStdString();
            }
        }
    }
}

// Every delivered list printed with long texts and large amounts: a long client name, a long
// title and "Seite 1" on one header line, a header line wider than the page with figures and their
// marks, account names wider than their column. No text stands over another or beyond the page,
// and no mark stands apart from its figure.
TEST_F(PdfUmgebung, LongTextsOfEveryDeliveredListKeepApart)
{
    const QDir ordner(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/"));
    const QStringList dateien = ordner.entryList({u("*.LST")}, QDir::Files, QDir::Name);
    ASSERT_GE(dateien.size(), 40);
    for (const QString& datei : dateien) {
        SCOPED_TRACE(datei.toStdString());
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(ordner.filePath(datei), p), 0);
        // The list that shows a PDF file has no texts of its own to set.
        if (std::any_of(p.Elemente.begin(), p.Elemente.end(), [](const Reportelement& e) { return e.PdfDatei; }))
            continue;
        const QMap<QString, QString> namen = NamenMitFormat(p);
        Reportmaschine m;
        m.DefineFieldStart();
        m.DefineVariableStart();
        for (auto it = namen.cbegin(); it != namen.cend(); ++it) {
            if (it.key() == u"Seite" || it.key().startsWith(u'@'))
                continue;
            const QString& n = it.key();
            // A name under a number format, or one of a sum «= …», holds an amount.
            if (it.value() == u"=" || (Zahlenformat(it.value()) && !it.value().isEmpty())) {
                m.DefineVariableExt(n, u("1234567,89"), Reporttyp::Zahl);
                m.DefineFieldExt(n, u("1234567,89"), Reporttyp::Zahl);
            } else {
                const QString text = n.startsWith(u("Mandant.")) ? u("Muster Beratungsgesellschaft für Steuern und Finanzen mbH & Co. KG")
                                     : n.contains(u("Titel"))   ? u("Einnahmen-Überschuss-Rechnung: Prüfung der Konten und ihrer Zuordnung")
                                                                : u("Laufende Kfz-Betriebskosten");
                m.DefineVariableExt(n, text, Reporttyp::Text);
                m.DefineFieldExt(n, text, Reporttyp::Text);
            }
        }
        ASSERT_EQ(m.PrintWithBoxStart(p.Projektart, ordner.filePath(datei), Reportoption::Startoptionen, 0, u("Reportausgabe")), 0);
        const QString ziel = QFileInfo(datei).completeBaseName() + u("_lang.pdf");
        m.PrintSetOption(Reportoption::Ausgabeziel, Ausgabeziel::Datei);
        m.PrintSetOptionString(Reportoption::Exportformat, u("PDF"));
        m.XSetParameter(1, u("PDF"), u("Export.Path"), dir.path());
        m.XSetParameter(1, u("PDF"), u("Export.File"), ziel);
        ASSERT_EQ(m.Print(), 0);
        for (int zeile = 0; zeile < 3; ++zeile) {
            int r = m.PrintFields();
            if (r == Ergebnis::NeueSeite) {
                m.Print();
                r = m.PrintFields();
            }
            ASSERT_GE(r, 0) << zeile;
        }
        int r = m.PrintFieldsEnd();
        if (r == Ergebnis::NeueSeite)
            r = m.PrintFieldsEnd();
        ASSERT_GE(r, 0);
        ASSERT_EQ(m.PrintEnd(0), 0) << m.LetzterFehlertext().toStdString();
        const QStringList fehler = Satzfehler(m.Dokument(), p.Ränder);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.mid(0, 8).join(u("\n")).toStdString();
        QPdfDocument doc;
        ASSERT_EQ(doc.load(dir.file(ziel)), QPdfDocument::Error::None);
        testutil::PdfSeiteFotografieren(doc, p.Seitenbreite > p.Seitenhöhe ? QSize(1169, 827) : QSize(827, 1169),
                                        u("Lieferprojekt_Lang_") + QFileInfo(datei).completeBaseName());
        QFile::remove(dir.file(ziel));
    }
}
