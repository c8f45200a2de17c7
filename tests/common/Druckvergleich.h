#pragma once
// A print against its window: the amounts a printed text shows, compared with those of the window
// both ways (every amount of the window in the print, every printed amount in the window or worked
// out by hand) and row by row (each row of the window's grid with its amounts in their order on a
// printed line of its own, found by the places of the amounts on the PDF's pages).
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QHash>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "PdfBild.h"
#include "platform/controls/TDBGrid.h"

// The amounts a printed text shows, each as it stands: "1.234,56", "-95,00", "190,00 H",
// "+266,67%".
inline QStringList BeträgeImText(const QString& text)
{
    static const QRegularExpression betrag(QStringLiteral("(?<![\\d.,])[-+]?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?:%| [SH±](?!\\w))?"));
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
            fehler << QStringLiteral("im Fenster, nicht gedruckt: ") + f;
    for (const QString& g : gedruckt)
        if (!fenster.contains(g) && !vonHand.contains(g))
            fehler << QStringLiteral("gedruckt, nicht im Fenster: ") + g;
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
// is left out. `ohneProzente`: the columns of percentages are left out (a print that has no room
// for them).
inline std::vector<Fensterzeile> Fensterzeilen(TDBGrid& g, bool fuß = true, bool ohneProzente = false)
{
    std::vector<int> spalten;
    for (int k = 0; k < g.SpaltenAnzahl(); ++k)
        if (g.Columns(k).Visible && !(ohneProzente && g.Columns(k).NumberFormat.contains(u'%')))
            spalten.push_back(k);
    std::stable_sort(spalten.begin(), spalten.end(), [&](int a, int b) { return g.Order(a) < g.Order(b); });
    static const QRegularExpression umbruch(QStringLiteral("\\r\\n|\\r|\\n"));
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
    static const QRegularExpression betrag(QStringLiteral("(?<![\\d.,])[-+]?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?:%| [SH±](?!\\w))?"));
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
        fehler << QStringLiteral("Zeile des Fensters nicht gedruckt: ") + zeile.Beträge.join(QStringLiteral(" / ")) + QStringLiteral("\n  gedruckte Zeilen danach: ")
                      + danach.join(QStringLiteral(" | "));
    }
    return fehler;
}

// A print whose rows go on over further pages (the value columns beyond the page's, the key
// columns repeated on each page) against its window row by row: for each of `zeilen` the printed
// lines that begin with its key, one on each page (the n-th row of a key the n-th line of it),
// hold its amounts in its order, page after page. Returns the faults.
inline QStringList FolgeseitenZeilenFehler(const QString& datei, const std::vector<Fensterzeile>& zeilen)
{
    static const QRegularExpression umbruch(QStringLiteral("\\r\\n|\\r|\\n"));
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
            fehler << QStringLiteral("Zeile des Fensters \"") + zeile.Schlüssel + QStringLiteral("\": ") + zeile.Beträge.join(QStringLiteral(" / ")) + QStringLiteral("\n  gedruckt: ")
                          + beträge.join(QStringLiteral(" / "));
    }
    return fehler;
}
