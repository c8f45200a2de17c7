#pragma once
// The evaluation client set up for printing: the delivered report projects in the client's report
// folder, the report engine writing PDFs, and the list window in a main window's MDI area, printed
// through the print dialog. Also the names the program hands to the print dialog, gathered from
// where it defines them, and readers of a printed PDF.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTest>

#include "../evaluation/AuswertungTestHilfe.h"
#include "admin/Protokollarten.h"
#include "core/Programmstatus.h"
#include "masterdata/Stammarten.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "PdfBild.h"
#include "base/Format.h"
#include "platform/report/Reportprojekt.h"
#include "platform/report/Reportmaschine.h"
#include "reports/accountsheet/fenster/Kontoblatt.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/Druckparameter.h"
#include "reports/fenster/DruckLL.h"
#include <QListWidget>
#include <QStyle>
#include "reports/Reportauswahl.h"
#include "reports/Reportnamen.h"
#include "reports/Standardreports.h"
#include "reports/listen/Listendruck.h"
#include "reports/listen/Listentypen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "Druckumgebung.h"
#include "testutil.h"

// A name and the kinds of project its print offers (0: every kind).
struct Gefragt {
    QString Name;
    int32_t Projektart;
};

// Every report name of the program with the kind its print asks for.
inline std::vector<Gefragt> AlleGefragtenNamen()
{
    std::vector<Gefragt> namen;
    for (const Reportnameneintrag& e : Reportnamen())
        namen.push_back({e.Name, e.Projektart});
    // The list types: the name and kind a new window of the type hands to the print dialog.
    for (const Listentyp& t : Listentypen()) {
        Listenzustand z;
        ListeDaten(z, t.Code);
        const Druckvorgabe v = ListendruckVorgabe(z, ListeOptionen{});
        if (!z.Reportname.isEmpty())
            namen.push_back({z.Reportname, v.AlleReportarten ? 0 : v.Projektart});
    }
    // The master data: the card of one record and the list of all.
    for (const Stammart& s : Stammarten()) {
        if (!s.Druckprojekt.isEmpty())
            namen.push_back({s.Druckprojekt, Projektart::Karte});
        if (!s.Listenprojekt.isEmpty())
            namen.push_back({s.Listenprojekt, 0});
    }
    for (int16_t art = 0; art <= 200; ++art)
        if (const auto p = ProtokollartZu(art))
            namen.push_back({ProtokollReportname(p->Protokolltabelle()), Projektart::Liste});
    return namen;
}

// The evaluation client with the delivered projects and the main window of the print tests.
class Reportnamen : public Druckumgebung<AuswertungUmgebung> {};

// What a case sets in the list window before it prints. The window keeps its options from one
// opening to the next, so each case sets what it needs.
using Einstellung = std::function<void(StammTabellen*)>;

inline Einstellung Nichts()
{
    return [](StammTabellen*) {};
}

// Ticks or clears check box `i`.
inline Einstellung Häkchen(int i, bool an = true)
{
    return [i, an](StammTabellen* f) {
        if (f->Check1[size_t(i)]->isChecked() != an)
            f->Check1[size_t(i)]->click();
        testutil::EreignisseAbarbeiten();
    };
}

// Picks entry `i` of drop-down `c`.
inline Einstellung Auswahl(int c, int i)
{
    return [c, i](StammTabellen* f) { f->Combo1[size_t(c)]->setCurrentIndex(i); testutil::EreignisseAbarbeiten(); };
}

// Clicks option `i` of option group `c`.
inline Einstellung Option(int c, int i)
{
    return [c, i](StammTabellen* f) {
        f->SSDBOptSet1[size_t(c)]->SetValue(i);
        emit f->SSDBOptSet1[size_t(c)]->Click(i);
        testutil::EreignisseAbarbeiten();
    };
}

inline Einstellung Und(Einstellung a, Einstellung b)
{
    return [a, b](StammTabellen* f) { a(f); b(f); };
}

// The list window on the evaluation client, printed through the print dialog into a PDF.
class Reportnamendruck : public Reportnamen {
protected:
    void SetUp() override
    {
        Reportnamen::SetUp();
        if (HasFatalFailure())
            return;
        // The accounts of the VAT control list.
        for (const char* k : {"1576", "1776", "8300", "8400"})
            db().Execute(u("UPDATE Konten SET UStVoranmeldung = True WHERE KontoNr = ?"), dao::dbFailOnError, {Variant(u(k))});
    }

    StammTabellen* Öffnen(int16_t art)
    {
        auto* f = new StammTabellen;
        f->Daten(art);
        return Zeigen(f);
    }

    // The account sheet of `konto` for 2024 in the main window's work area, over the fiscal months
    // `von` to `bis` (0: the sheet's own choice), with month sums and continuous print as asked.
    Kontoblatt* KontoblattÖffnen(const QString& konto, int16_t von, int16_t bis, bool monate, bool endlos)
    {
        auto* f = new Kontoblatt;
        f->SuchAngaben(konto, 2024);
        if (von > 0)
            f->SuchMonate(von, bis);
        f->Laden();
        Zeigen(f, QSize(1200, 720));
        if (f->MonatsGruppierung->isChecked() != monate)
            f->MonatsGruppierung->click();
        if (f->Endlosdruck->isChecked() != endlos)
            f->Endlosdruck->click();
        testutil::EreignisseAbarbeiten();
        return f;
    }

    using Reportnamen::Drucken;

    // Presses the tool; the print dialog takes the delivered project of the name it asks for and
    // writes `datei` (PDF). Returns the name the dialog was asked for and the project file.
    std::pair<QString, QString> Drucken(StammTabellen* f, const QString& werkzeug, const QString& datei)
    {
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(werkzeug); }, datei);
        return {d.Name, d.Projekt};
    }
};

inline Currency Betrag(const Variant& v, bool* ok)
{
    *ok = false;
    if (v.isNullOrEmpty())
        return {};
    if (v.type() == Variant::Type::Currency || v.type() == Variant::Type::Double) {
        *ok = true;
        return v.toCurrency();
    }
    return {};
}

// The first page of the PDF into the screenshots, upright or across as it is printed.
inline void Fotografieren(const QString& datei, const QString& name)
{
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None || doc.pageCount() < 1)
        return;
    const QSizeF p = doc.pagePointSize(0);
    testutil::PdfSeiteFotografieren(doc, p.width() > p.height() ? QSize(1169, 827) : QSize(827, 1169), name);
}

// Every non-zero amount of a grid in a column the project prints stands in the PDF's text; returns
// how many amounts were checked. A column is matched by its data field, else its caption; a grid
// filled from an array, whose columns the print names by their place ("Spalteninhalt001"), by
// that place. `jedesBetragsformat` also takes the amount columns that leave a zero blank
// ("#,##0.00;-#,##0.00; "), besides those of the plain amount format.
inline int GitterbeträgeImTextPrüfen(TDBGrid& g, const QString& projektdatei, const QString& text, bool jedesBetragsformat)
{
    Reportprojekt p;
    EXPECT_EQ(ProjektLesen(Programm().ReportVerzeichnis + projektdatei, p), 0);
    // Each amount column with its format: a value stands in the text as that format shows it.
    QHash<QString, QString> felder;
    for (const Reportspalte& s : p.Spalten)
        if (jedesBetragsformat ? s.Format.startsWith(u("#,##0.00")) : s.Format == u("#,##0.00"))
            felder.insert(s.Feld, s.Format);
    int geprüft = 0;
    for (int k = 0; k < g.SpaltenAnzahl(); ++k) {
        const TDBSpalte& sp = g.Columns(k);
        const QString platz = QStringLiteral("Spalteninhalt%1").arg(k + 1, 3, 10, QLatin1Char('0'));
        const QString feld = !sp.DataField.isEmpty() ? sp.DataField : felder.contains(platz) ? platz : sp.Caption;
        if (!felder.contains(feld) && !felder.contains(feld.section(u'.', -1)))
            continue;
        for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
            bool ok = false;
            const Currency betrag = Betrag(g.CellValue(k, r), &ok);
            if (!ok || betrag.isZero())
                continue;
            ++geprüft;
            const QString wert = Format(Variant(betrag), felder.value(feld, felder.value(feld.section(u'.', -1))));
            EXPECT_TRUE(text.contains(wert)) << feld.toStdString() << " Zeile " << r << ": " << wert.toStdString();
        }
    }
    return geprüft;
}

// The list window's visible grid, the plain amount format.
inline int GitterbeträgeImText(StammTabellen* f, const QString& projektdatei, const QString& text)
{
    return GitterbeträgeImTextPrüfen(f->TDBGrid2->isVisible() ? *f->TDBGrid2 : *f->TDBGrid1, projektdatei, text, false);
}

// The grid of a window other than the list window.
inline int GitterbeträgeImText(TDBGrid& g, const QString& projektdatei, const QString& text)
{
    return GitterbeträgeImTextPrüfen(g, projektdatei, text, false);
}

// The list window's visible grid, every amount format.
inline int GitterbeträgeJedesBetragsformatsImText(StammTabellen* f, const QString& projektdatei, const QString& text)
{
    return GitterbeträgeImTextPrüfen(f->TDBGrid2->isVisible() ? *f->TDBGrid2 : *f->TDBGrid1, projektdatei, text, true);
}

// The amounts a printed text shows, each as it stands: "1.234,56", "-95,00", "190,00 H",
// "+266,67%".
inline QStringList BeträgeImText(const QString& text)
{
    static const QRegularExpression betrag(u("(?<![\\d.,])[-+]?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?:%| [SH±](?!\\w))?"));
    QStringList b;
    for (auto it = betrag.globalMatch(text); it.hasNext();)
        b << it.next().captured(0);
    return b;
}

// The texts a grid shows: every cell of its visible columns and their footers.
inline QSet<QString> GitterTexte(TDBGrid& g)
{
    QSet<QString> t;
    for (int k = 0; k < g.SpaltenAnzahl(); ++k) {
        if (!g.Columns(k).Visible)
            continue;
        for (long r = 0; r < g.ZeilenAnzahl(); ++r)
            t.insert(g.CellText(k, g.ZeilenBookmark(r)).trimmed());
        t.insert(g.Columns(k).FooterText.trimmed());
    }
    return t;
}

// A print against its window both ways, as sets: the amounts of `fenster` (the window's texts) that
// the printed text lacks, and the amounts printed that are neither among them nor among `vonHand`
// (totals worked out by hand), each as a line of its own.
inline QStringList BeträgeBeiderseitsFehler(const QString& text, const QSet<QString>& fenster, const QSet<QString>& vonHand = {})
{
    const QStringList gedruckt = BeträgeImText(text);
    const QSet<QString> gedrucktMenge(gedruckt.begin(), gedruckt.end());
    QStringList fehler;
    for (const QString& f : fenster)
        if (!BeträgeImText(f).isEmpty() && BeträgeImText(f).join(u' ') == f && !gedrucktMenge.contains(f))
            fehler << u("im Fenster, nicht gedruckt: ") + f;
    for (const QString& g : gedruckt)
        if (!fenster.contains(g) && !vonHand.contains(g))
            fehler << u("gedruckt, nicht im Fenster: ") + g;
    return fehler;
}

// The same as a check: every amount of `fenster` stands in the printed text, and every amount
// printed is one of them or of `vonHand`. Returns how many amounts the print shows.
inline int BeträgeBeiderseits(const QString& text, const QSet<QString>& fenster, const QSet<QString>& vonHand = {})
{
    for (const QString& f : BeträgeBeiderseitsFehler(text, fenster, vonHand))
        ADD_FAILURE() << f.toStdString() << "\n" << text.toStdString();
    return int(BeträgeImText(text).size());
}

// A window's row as the row check sees it: its amounts in the order the grid shows its columns, as
// the cells show them; the texts of its other cells (the key its further pages repeat); and the
// most lines one of its cells holds (a cell "Linear" CR LF "20,00%" holds two).
struct Fensterzeile {
    QStringList Beträge;
    QString Schlüssel;
    int Zeilen = 1;
};

// The rows of `g`, each as a Fensterzeile; with `fuß` the footer row last. A row without amounts
// is left out.
inline std::vector<Fensterzeile> Fensterzeilen(TDBGrid& g, bool fuß = true)
{
    std::vector<int> spalten;
    for (int k = 0; k < g.SpaltenAnzahl(); ++k)
        if (g.Columns(k).Visible)
            spalten.push_back(k);
    std::stable_sort(spalten.begin(), spalten.end(), [&](int a, int b) { return g.Order(a) < g.Order(b); });
    static const QRegularExpression umbruch(u("\\r\\n|\\r|\\n"));
    std::vector<Fensterzeile> zeilen;
    const auto anfügen = [&](const std::function<QString(int)>& zelle) {
        Fensterzeile z;
        QStringList texte;
        for (int k : spalten) {
            const QString t = zelle(k).trimmed();
            const QStringList b = BeträgeImText(t);
            z.Beträge << b;
            z.Zeilen = std::max(z.Zeilen, int(t.split(umbruch).size()));
            if (b.isEmpty() && !t.isEmpty())
                texte << t.simplified();
        }
        z.Schlüssel = texte.join(u' ');
        if (!z.Beträge.isEmpty())
            zeilen.push_back(z);
    };
    for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
        const QByteArray marke = g.ZeilenBookmark(r);
        anfügen([&](int k) { return g.CellText(k, marke); });
    }
    if (fuß)
        anfügen([&](int k) { return g.Columns(k).FooterText; });
    return zeilen;
}

// A printed line: the amounts that stand at one height of a page, each with its place from the
// left, from left to right.
struct Druckzeile {
    int Seite = 0;
    std::vector<std::pair<double, QString>> Beträge;
    QStringList Texte() const
    {
        QStringList t;
        for (const auto& b : Beträge)
            t << b.second;
        return t;
    }
};

// The printed lines of a PDF that hold amounts, page after page and from the top: each amount is
// found by its place on the page, so a line is what the reader sees side by side, whatever order
// the file keeps its texts in.
inline std::vector<Druckzeile> Druckzeilen(const QString& datei)
{
    static const QRegularExpression betrag(u("(?<![\\d.,])[-+]?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?:%| [SH±](?!\\w))?"));
    std::vector<Druckzeile> zeilen;
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None)
        return zeilen;
    for (int seite = 0; seite < doc.pageCount(); ++seite) {
        struct Stelle {
            QRectF rahmen;
            QString text;
        };
        std::vector<Stelle> stellen;
        const QString alles = doc.getAllText(seite).text();
        for (auto it = betrag.globalMatch(alles); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QPdfSelection auswahl = doc.getSelectionAtIndex(seite, int(m.capturedStart()), int(m.capturedLength()));
            EXPECT_EQ(auswahl.text().trimmed(), m.captured(0)) << "Seite " << seite + 1;
            stellen.push_back({auswahl.boundingRectangle(), m.captured(0)});
        }
        std::stable_sort(stellen.begin(), stellen.end(),
                         [](const Stelle& a, const Stelle& b) { return a.rahmen.center().y() < b.rahmen.center().y(); });
        // One line: the amounts whose middles lie within half a text's height of the first one's.
        for (size_t i = 0; i < stellen.size();) {
            Druckzeile z;
            z.Seite = seite;
            const QRectF erste = stellen[i].rahmen;
            for (; i < stellen.size() && stellen[i].rahmen.center().y() - erste.center().y() < erste.height() / 2; ++i)
                z.Beträge.push_back({stellen[i].rahmen.left(), stellen[i].text});
            std::stable_sort(z.Beträge.begin(), z.Beträge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            zeilen.push_back(z);
        }
    }
    return zeilen;
}

// A print against its window row by row: each of `zeilen` (a window's rows, footer row included)
// stands on a printed line of its own, with just its amounts in just their order from left to
// right, and the lines follow one another as the rows do (page headers and other lines may stand
// between them). A row whose cells hold several lines may take as many printed lines, their
// amounts read from left to right. A print that swaps two columns, drops a figure from its row or
// moves it to another row fails. Returns the faults, each with the row and the printed lines
// where it was looked for.
inline QStringList ZeilenweiseFehler(const QString& datei, const std::vector<Fensterzeile>& zeilen)
{
    const std::vector<Druckzeile> gedruckt = Druckzeilen(datei);
    QStringList fehler;
    size_t ab = 0;
    for (const Fensterzeile& zeile : zeilen) {
        bool gefunden = false;
        for (size_t i = ab; i < gedruckt.size() && !gefunden; ++i) {
            std::vector<std::pair<double, QString>> beträge;
            for (size_t n = 0; n < size_t(zeile.Zeilen) && i + n < gedruckt.size() && gedruckt[i + n].Seite == gedruckt[i].Seite; ++n) {
                beträge.insert(beträge.end(), gedruckt[i + n].Beträge.begin(), gedruckt[i + n].Beträge.end());
                std::stable_sort(beträge.begin(), beträge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                QStringList texte;
                for (const auto& b : beträge)
                    texte << b.second;
                if (texte == zeile.Beträge) {
                    gefunden = true;
                    ab = i + n + 1;
                    break;
                }
            }
        }
        if (gefunden)
            continue;
        QStringList danach;
        for (size_t i = ab; i < gedruckt.size() && i < ab + 6; ++i)
            danach << gedruckt[i].Texte().join(u' ');
        fehler << u("Zeile des Fensters nicht gedruckt: ") + zeile.Beträge.join(u(" / ")) + u("\n  gedruckte Zeilen danach: ")
                      + danach.join(u(" | "));
    }
    return fehler;
}

// A print whose rows go on over further pages (the value columns beyond the page's, the key
// columns repeated on each page) against its window row by row: for each of `zeilen` the printed
// lines that begin with its key, one on each page (the n-th row of a key the n-th line of it),
// hold its amounts in its order, page after page. Returns the faults.
inline QStringList FolgeseitenZeilenFehler(const QString& datei, const std::vector<Fensterzeile>& zeilen)
{
    static const QRegularExpression umbruch(u("\\r\\n|\\r|\\n"));
    QStringList fehler;
    std::vector<QStringList> seiten;
    for (const QString& s : testutil::PdfSeitentexte(datei)) {
        QStringList z;
        for (const QString& t : s.split(umbruch))
            z << t.simplified();
        seiten.push_back(z);
    }
    QHash<QString, int> schonGesehen;
    for (const Fensterzeile& zeile : zeilen) {
        const int nr = schonGesehen[zeile.Schlüssel]++;
        QStringList beträge;
        for (const QStringList& seite : seiten) {
            int n = 0;
            for (const QString& t : seite) {
                const QString rest = t.mid(zeile.Schlüssel.size());
                if (t.startsWith(zeile.Schlüssel) && (rest.isEmpty() || rest.startsWith(u' ') || zeile.Schlüssel.isEmpty()) && n++ == nr) {
                    beträge << BeträgeImText(rest);
                    break;
                }
            }
        }
        if (beträge != zeile.Beträge)
            fehler << u("Zeile des Fensters \"") + zeile.Schlüssel + u("\": ") + zeile.Beträge.join(u(" / ")) + u("\n  gedruckt: ")
                          + beträge.join(u(" / "));
    }
    return fehler;
}
