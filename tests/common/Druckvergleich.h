#pragma once
// A print against its window: the amounts a printed text shows, compared with those of the window
// both ways (every amount of the window in the print, every printed amount in the window or worked
// out by hand) and row by row (each row of the window's grid with its amounts in their order on a
// printed line of its own, each amount and key text under its own column, found by the places of
// the texts on the PDF's pages).
#include <algorithm>
#include <cmath>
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
// the cells show them; the texts of its other cells (the key its further pages repeat); the most
// lines one of its cells holds (a cell "Linear" CR LF "20,00%" holds two); the texts of its key
// columns (the account, the date, the receipt) in the order the print shows them; the texts its line must not begin with (a group's
// name the window shows once, in the group's first row); and the window's column of each amount
// and of each key text (its name, Fensterspalte), whose place on the page it must stand at. An
// amount without a column (a row put together by hand) is checked by its order alone.
struct Fensterzeile {
    QStringList Beträge;
    QString Schlüssel;
    int Zeilen = 1;
    QStringList Kennung = {};
    QStringList Ohne = {};
    QStringList BetragSpalten = {};
    QStringList KennungSpalten = {};
};

// The name of column `k` of `g` in the row check's messages: its caption on one line, with its
// number where another visible column has the same caption.
inline QString Fensterspalte(TDBGrid& g, int k)
{
    const QString name = g.Columns(k).Caption.simplified();
    for (int j = 0; j < g.SpaltenAnzahl(); ++j)
        if (j != k && g.Columns(j).Visible && g.Columns(j).Caption.simplified() == name)
            return name + QStringLiteral(" (Spalte %1)").arg(k + 1);
    return name;
}

// The rows of `g`, each as a Fensterzeile; with `fuß` the footer row last. `ohneProzente`: the
// columns of percentages are left out (a print that has no room for them). `schlüsselspalten`
// names the key columns (by data field, else by caption), in the order the print shows them, whose
// texts each row's printed line shows beside its amounts, each at its column's place. A row with neither amounts nor key texts
// is left out; a row without amounts but with key texts stays (its line must show no amount). With
// `zusammengefasst` (a print that shows a group's name once, as the window does) a cell of a
// column that shows equal cells of following rows as one (Merge) is empty below the first of
// them, as on the screen, and the row's line must not begin with its text.
inline std::vector<Fensterzeile> Fensterzeilen(TDBGrid& g, bool fuß = true, bool ohneProzente = false,
                                               const QStringList& schlüsselspalten = {}, bool zusammengefasst = false)
{
    std::vector<int> spalten;
    for (int k = 0; k < g.SpaltenAnzahl(); ++k)
        if (g.Columns(k).Visible && !(ohneProzente && g.Columns(k).NumberFormat.contains(u'%')))
            spalten.push_back(k);
    std::stable_sort(spalten.begin(), spalten.end(), [&](int a, int b) { return g.Order(a) < g.Order(b); });
    std::vector<int> schlüssel;
    for (const QString& name : schlüsselspalten) {
        int gefunden = -1;
        for (int k : spalten)
            if (g.Columns(k).DataField == name || (gefunden < 0 && g.Columns(k).Caption.simplified() == name))
                gefunden = k;
        EXPECT_GE(gefunden, 0) << "keine sichtbare Spalte " << name.toStdString();
        if (gefunden >= 0)
            schlüssel.push_back(gefunden);
    }
    static const QRegularExpression umbruch(QStringLiteral("\\r\\n|\\r|\\n"));
    std::vector<Fensterzeile> zeilen;
    // `zelle` gives a cell's text as shown, `verdeckt` the text a merged cell leaves out.
    const auto anfügen = [&](const std::function<QString(int)>& zelle, const std::function<QString(int)>& verdeckt) {
        Fensterzeile z;
        QStringList texte;
        for (int k : spalten) {
            const QString t = zelle(k).trimmed();
            const QStringList b = BeträgeImText(t);
            z.Beträge << b;
            for (qsizetype i = 0; i < b.size(); ++i)
                z.BetragSpalten << Fensterspalte(g, k);
            z.Zeilen = std::max(z.Zeilen, int(t.split(umbruch).size()));
            if (b.isEmpty() && !t.isEmpty())
                texte << t.simplified();
            if (const QString v = verdeckt(k).simplified(); !v.isEmpty())
                z.Ohne << v;
        }
        for (int k : schlüssel)
            if (const QString t = zelle(k).simplified(); !t.isEmpty()) {
                z.Kennung << t;
                z.KennungSpalten << Fensterspalte(g, k);
            }
        z.Schlüssel = texte.join(u' ');
        if (!z.Beträge.isEmpty() || !z.Kennung.isEmpty())
            zeilen.push_back(z);
    };
    for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
        const QByteArray marke = g.ZeilenBookmark(r);
        const QByteArray darüber = r > 0 ? g.ZeilenBookmark(r - 1) : QByteArray();
        const auto wieDarüber = [&](int k) {
            return zusammengefasst && g.Columns(k).Merge != 0 && r > 0 && g.CellText(k, darüber) == g.CellText(k, marke);
        };
        anfügen([&](int k) { return wieDarüber(k) ? QString() : g.CellText(k, marke); },
                [&](int k) { return wieDarüber(k) ? g.CellText(k, marke) : QString(); });
    }
    if (fuß)
        anfügen([&](int k) { return g.Columns(k).FooterText; }, [](int) { return QString(); });
    return zeilen;
}

// What stands at one place of a printed line: its text and its left and right edge, in points
// from the page's left.
struct Druckwort {
    double Links = 0;
    double Rechts = 0;
    QString Text;
};

// A printed line: what stands at one height of a page, from left to right: the amounts, and every
// word (an amount as one word with its mark).
struct Druckzeile {
    int Seite = 0;
    std::vector<Druckwort> Beträge;
    std::vector<Druckwort> Wörter = {};
    QStringList Texte() const
    {
        QStringList t;
        for (const Druckwort& b : Beträge)
            t << b.Text;
        return t;
    }
    QString Text() const
    {
        QStringList t;
        for (const Druckwort& w : Wörter)
            t << w.Text;
        return t.join(u' ');
    }
};

// The printed lines of a PDF, page after page and from the top: each amount and word is found by
// its place on the page, so a line is what the reader sees side by side, whatever order the file
// keeps its texts in.
inline std::vector<Druckzeile> Druckzeilen(const QString& datei)
{
    static const QRegularExpression betrag(QStringLiteral("(?<![\\d.,])[-+]?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?:%| [SH±](?!\\w))?"));
    static const QRegularExpression wort(QStringLiteral("\\S+"));
    std::vector<Druckzeile> zeilen;
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None)
        return zeilen;
    for (int seite = 0; seite < doc.pageCount(); ++seite) {
        struct Stelle {
            QRectF rahmen;
            QString text;
            bool betrag;
        };
        std::vector<Stelle> stellen;
        const QString alles = doc.getAllText(seite).text();
        std::vector<std::pair<qsizetype, qsizetype>> beträge;
        for (auto it = betrag.globalMatch(alles); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QPdfSelection auswahl = doc.getSelectionAtIndex(seite, int(m.capturedStart()), int(m.capturedLength()));
            EXPECT_EQ(auswahl.text().trimmed(), m.captured(0)) << "Seite " << seite + 1;
            stellen.push_back({auswahl.boundingRectangle(), m.captured(0), true});
            beträge.push_back({m.capturedStart(), m.capturedEnd()});
        }
        // The other words, each once: a word inside an amount ("190,00 H") belongs to it.
        for (auto it = wort.globalMatch(alles); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (std::any_of(beträge.begin(), beträge.end(),
                            [&](const auto& b) { return m.capturedStart() < b.second && m.capturedEnd() > b.first; }))
                continue;
            const QPdfSelection auswahl = doc.getSelectionAtIndex(seite, int(m.capturedStart()), int(m.capturedLength()));
            if (auswahl.boundingRectangle().isEmpty())
                continue;
            stellen.push_back({auswahl.boundingRectangle(), m.captured(0), false});
        }
        std::stable_sort(stellen.begin(), stellen.end(),
                         [](const Stelle& a, const Stelle& b) { return a.rahmen.center().y() < b.rahmen.center().y(); });
        // One line: what stands within half a text's height of the first one's middle.
        for (size_t i = 0; i < stellen.size();) {
            Druckzeile z;
            z.Seite = seite;
            const QRectF erste = stellen[i].rahmen;
            for (; i < stellen.size() && stellen[i].rahmen.center().y() - erste.center().y() < erste.height() / 2; ++i) {
                const Druckwort w{stellen[i].rahmen.left(), stellen[i].rahmen.right(), stellen[i].text};
                if (stellen[i].betrag)
                    z.Beträge.push_back(w);
                z.Wörter.push_back(w);
            }
            const auto linksNachRechts = [](const Druckwort& a, const Druckwort& b) { return a.Links < b.Links; };
            std::stable_sort(z.Beträge.begin(), z.Beträge.end(), linksNachRechts);
            std::stable_sort(z.Wörter.begin(), z.Wörter.end(), linksNachRechts);
            zeilen.push_back(z);
        }
    }
    return zeilen;
}

// How far the edges of two texts set to one place of a column may differ: the glyphs' own margins.
// Columns stand at least a millimetre (2.8 points) apart, so texts of two columns never come this
// close.
inline constexpr double Spaltentoleranz = 1.5;

// A place of a key text in printed lines: the line and word it begins with (counted in the lines
// given), how many of its words stand on that line, and its left and right edge there.
struct Kennungsstelle {
    size_t Zeile = 0, Wort = 0, Wörter = 0;
    double Links = 0, Rechts = 0;
};

// Where `text` (a key text) stands in the printed lines `zeilen`: its words one after the other on
// one line, or broken over the lines below, each going on at the same left edge (a cell's text the
// print breaks over the cell's lines).
inline std::vector<Kennungsstelle> KennungStellen(const QString& text, const std::vector<const Druckzeile*>& zeilen)
{
    const QStringList teile = text.split(u' ', Qt::SkipEmptyParts);
    std::vector<Kennungsstelle> stellen;
    // Whether the words from `ab` on stand on line `z` from its word `w` on, at the left edge
    // `links` (any edge when negative), going on to the lines below; `stelle` gets the words on
    // this line and the right edge of the last of them.
    std::function<bool(qsizetype, size_t, size_t, double, Kennungsstelle*)> steht = [&](qsizetype ab, size_t z, size_t w, double links,
                                                                                       Kennungsstelle* stelle) {
        const std::vector<Druckwort>& wörter = zeilen[z]->Wörter;
        if (w >= wörter.size() || (links >= 0 && std::abs(wörter[w].Links - links) > Spaltentoleranz))
            return false;
        for (qsizetype k = ab; k < teile.size(); ++k) {
            const size_t i = w + size_t(k - ab);
            if (i >= wörter.size() || wörter[i].Text != teile[k])
                return false;
            if (stelle) {
                stelle->Wörter = size_t(k - ab) + 1;
                stelle->Rechts = wörter[i].Rechts;
            }
            if (k + 1 == teile.size())
                return true;
            // The rest on the next line, at this line's left edge.
            if (z + 1 < zeilen.size())
                for (size_t n = 0; n < zeilen[z + 1]->Wörter.size(); ++n)
                    if (steht(k + 1, z + 1, n, wörter[w].Links, nullptr))
                        return true;
        }
        return false;
    };
    for (size_t z = 0; z < zeilen.size() && !teile.isEmpty(); ++z)
        for (size_t w = 0; w < zeilen[z]->Wörter.size(); ++w) {
            Kennungsstelle s{z, w, 0, zeilen[z]->Wörter[w].Links, 0};
            if (steht(0, z, w, -1, &s))
                stellen.push_back(s);
        }
    return stellen;
}

// Whether the key texts `texte` stand in the printed lines `zeilen` one after the other, in this
// order (a text broken over its cell's lines followed by what stands beside its first line).
inline bool KennungGedruckt(const QStringList& texte, const std::vector<const Druckzeile*>& zeilen)
{
    std::pair<size_t, size_t> ab{0, 0};
    for (const QString& t : texte) {
        bool gefunden = false;
        for (const Kennungsstelle& s : KennungStellen(t, zeilen))
            if (std::pair{s.Zeile, s.Wort} >= ab) {
                gefunden = true;
                ab = {s.Zeile, s.Wort + s.Wörter};
                break;
            }
        if (!gefunden)
            return false;
    }
    return true;
}

// A print against its window row by row: each of `zeilen` (a window's rows, footer row included)
// stands on a printed line of its own, with just its amounts in just their order from left to
// right and its key texts (account, date, receipt) in theirs, and the lines follow one another as
// the rows do (page headers and other lines may stand between them); a row without amounts stands
// on a line without any, and a row below the first of a group whose name the window shows once
// stands on a line that does not begin with that name. A row whose cells hold several lines may
// take as many printed lines, their amounts read from left to right; a key text the print breaks
// over its cell's lines may go on below. No printed line left over shows a row's key and amounts
// again: a row is printed once.
// Each amount and key text stands in its own column: a column of the window has one place on the
// page, the edge its cells are set to (the left or the right one) at which the most rows show its
// text; every text of it stands there, and no two columns of the window share a place. A print
// that swaps two columns, puts a figure beside another account or under another column, shows an
// account only inside a text beside another one, prints a figure on a line the window leaves
// empty, drops a figure from its row, moves it to another row or prints a row twice fails. Returns
// the faults, each with the row and the printed lines where it was looked for.
inline QStringList ZeilenweiseFehler(const QString& datei, const std::vector<Fensterzeile>& zeilen)
{
    const std::vector<Druckzeile> gedruckt = Druckzeilen(datei);
    QStringList fehler;
    std::vector<bool> belegt(gedruckt.size(), false);
    const auto abschnitt = [&](size_t i, size_t n) {
        std::vector<const Druckzeile*> z;
        for (size_t k = i; k < i + n; ++k)
            z.push_back(&gedruckt[k]);
        return z;
    };
    // The amounts of the printed lines from `i` on, `n` of them, from left to right.
    const auto beträgeAb = [&](size_t i, size_t n) {
        std::vector<Druckwort> b;
        for (size_t k = i; k < i + n; ++k)
            b.insert(b.end(), gedruckt[k].Beträge.begin(), gedruckt[k].Beträge.end());
        std::stable_sort(b.begin(), b.end(), [](const Druckwort& x, const Druckwort& y) { return x.Links < y.Links; });
        return b;
    };
    // Whether the printed lines from `i` on, `n` of them, show the row: its amounts in their order,
    // its key texts in theirs, and no group name the row leaves out in front.
    const auto zeigt = [&](const Fensterzeile& zeile, size_t i, size_t n) {
        QStringList texte;
        for (const Druckwort& b : beträgeAb(i, n))
            texte << b.Text;
        if (texte != zeile.Beträge)
            return false;
        QStringList wörter;
        for (size_t k = i; k < i + n; ++k)
            for (const Druckwort& w : gedruckt[k].Wörter)
                wörter << w.Text;
        if (std::any_of(zeile.Ohne.begin(), zeile.Ohne.end(), [&](const QString& t) {
                const QStringList teile = t.split(u' ', Qt::SkipEmptyParts);
                return wörter.size() >= teile.size() && std::equal(teile.begin(), teile.end(), wörter.begin());
            }))
            return false;
        return KennungGedruckt(zeile.Kennung, abschnitt(i, n));
    };
    // The lines from `i` on that show the row, as many as it may take on one page (0: none): the
    // lines of its cells, and below them up to three lines without amounts, where a key text the
    // print breaks over its cell's lines goes on.
    const auto zeilenAb = [&](const Fensterzeile& zeile, size_t i) -> size_t {
        const size_t höchstens = size_t(zeile.Zeilen) + (zeile.Kennung.isEmpty() ? 0 : 3);
        for (size_t n = 1; n <= höchstens && i + n <= gedruckt.size() && gedruckt[i + n - 1].Seite == gedruckt[i].Seite; ++n) {
            if (n > size_t(zeile.Zeilen) && !gedruckt[i + n - 1].Beträge.empty())
                break;
            if (zeigt(zeile, i, n))
                return n;
        }
        return 0;
    };
    const auto beschreibung = [](const Fensterzeile& zeile) {
        return (zeile.Kennung.isEmpty() ? QString() : zeile.Kennung.join(u' ') + QStringLiteral(": "))
               + (zeile.Beträge.isEmpty() ? QStringLiteral("(ohne Beträge)") : zeile.Beträge.join(QStringLiteral(" / ")));
    };
    // Each row's printed lines: the first and how many (0: not printed).
    std::vector<std::pair<size_t, size_t>> fundstellen(zeilen.size(), {0, 0});
    size_t ab = 0;
    for (size_t r = 0; r < zeilen.size(); ++r) {
        const Fensterzeile& zeile = zeilen[r];
        bool gefunden = false;
        for (size_t i = ab; i < gedruckt.size() && !gefunden; ++i)
            if (const size_t n = zeilenAb(zeile, i)) {
                gefunden = true;
                std::fill(belegt.begin() + qsizetype(i), belegt.begin() + qsizetype(i + n), true);
                fundstellen[r] = {i, n};
                ab = i + n;
            }
        if (gefunden)
            continue;
        QStringList danach;
        for (size_t i = ab; i < gedruckt.size() && i < ab + 6; ++i)
            danach << gedruckt[i].Text();
        fehler << QStringLiteral("Zeile des Fensters nicht gedruckt: ") + beschreibung(zeile) + QStringLiteral("\n  gedruckte Zeilen danach: ")
                      + danach.join(QStringLiteral(" | "));
    }
    // The places of each text of a column's: an amount where it stands, a key text wherever its
    // row's lines show it.
    struct Text {
        size_t zeile;
        QString text;
        std::vector<std::pair<double, double>> stellen;
    };
    const auto kanten = [](const std::vector<Kennungsstelle>& k) {
        std::vector<std::pair<double, double>> s;
        for (const Kennungsstelle& x : k)
            s.push_back({x.Links, x.Rechts});
        return s;
    };
    QHash<QString, std::vector<Text>> spalten;
    QStringList spaltenfolge;
    for (size_t r = 0; r < zeilen.size(); ++r) {
        const auto [i, n] = fundstellen[r];
        if (n == 0)
            continue;
        const Fensterzeile& zeile = zeilen[r];
        const std::vector<Druckwort> beträge = beträgeAb(i, n);
        const auto eintragen = [&](const QString& spalte, Text t) {
            if (!spalten.contains(spalte))
                spaltenfolge << spalte;
            spalten[spalte].push_back(std::move(t));
        };
        for (size_t k = 0; k < beträge.size() && k < size_t(zeile.BetragSpalten.size()); ++k)
            eintragen(zeile.BetragSpalten[qsizetype(k)], {r, beträge[k].Text, {{beträge[k].Links, beträge[k].Rechts}}});
        for (qsizetype k = 0; k < zeile.Kennung.size() && k < zeile.KennungSpalten.size(); ++k)
            eintragen(zeile.KennungSpalten[k], {r, zeile.Kennung[k], kanten(KennungStellen(zeile.Kennung[k], abschnitt(i, n)))});
    }
    // A column's place: the edge, left or right, at which the most rows show a text of it; where
    // both edges have as many, the texts may stand at either.
    struct Platz {
        double links = 0, rechts = 0;
        bool linksBündig = false, rechtsBündig = false;
        bool Hat(double l, double r) const
        {
            return (linksBündig && std::abs(l - links) <= Spaltentoleranz) || (rechtsBündig && std::abs(r - rechts) <= Spaltentoleranz);
        }
    };
    QHash<QString, Platz> plätze;
    for (const QString& spalte : spaltenfolge) {
        const std::vector<Text>& texte = spalten.value(spalte);
        // The rows that show a text of the column at an edge.
        const auto zeilenAn = [&](bool links, double kante) {
            QSet<size_t> z;
            for (const Text& t : texte)
                for (const auto& [l, r] : t.stellen)
                    if (std::abs((links ? l : r) - kante) <= Spaltentoleranz)
                        z.insert(t.zeile);
            return z.size();
        };
        Platz p;
        qsizetype besteLinks = 0, besteRechts = 0;
        for (const Text& t : texte)
            for (const auto& [l, r] : t.stellen) {
                if (const qsizetype n = qsizetype(zeilenAn(true, l)); n > besteLinks) {
                    besteLinks = n;
                    p.links = l;
                }
                if (const qsizetype n = qsizetype(zeilenAn(false, r)); n > besteRechts) {
                    besteRechts = n;
                    p.rechts = r;
                }
            }
        p.linksBündig = besteLinks > 0 && besteLinks >= besteRechts;
        p.rechtsBündig = besteRechts > 0 && besteRechts >= besteLinks;
        plätze.insert(spalte, p);
    }
    // Every text of a column at its place.
    std::vector<QStringList> abseits(zeilen.size());
    for (const QString& spalte : spaltenfolge)
        for (const Text& t : spalten.value(spalte))
            if (std::none_of(t.stellen.begin(), t.stellen.end(), [&](const auto& s) { return plätze.value(spalte).Hat(s.first, s.second); }))
                abseits[t.zeile] << QStringLiteral("\"") + t.text + QStringLiteral("\" nicht unter \"") + spalte + QStringLiteral("\"");
    for (size_t r = 0; r < zeilen.size(); ++r) {
        if (abseits[r].isEmpty())
            continue;
        QStringList gezeigt;
        for (size_t k = fundstellen[r].first; k < fundstellen[r].first + fundstellen[r].second; ++k)
            gezeigt << gedruckt[k].Text();
        fehler << QStringLiteral("Zeile des Fensters nicht in ihren Spalten gedruckt: ") + beschreibung(zeilen[r]) + QStringLiteral("\n  ")
                      + abseits[r].join(QStringLiteral(", ")) + QStringLiteral("\n  gedruckt: ") + gezeigt.join(QStringLiteral(" | "));
    }
    // No two columns at one place.
    for (qsizetype a = 0; a < spaltenfolge.size(); ++a)
        for (qsizetype b = a + 1; b < spaltenfolge.size(); ++b) {
            const Platz& x = plätze.value(spaltenfolge[a]);
            const Platz& y = plätze.value(spaltenfolge[b]);
            if ((x.linksBündig && y.linksBündig && std::abs(x.links - y.links) <= Spaltentoleranz)
                || (x.rechtsBündig && y.rechtsBündig && std::abs(x.rechts - y.rechts) <= Spaltentoleranz))
                fehler << QStringLiteral("Spalten des Fensters an einer Stelle gedruckt: \"") + spaltenfolge[a] + QStringLiteral("\" und \"")
                              + spaltenfolge[b] + QStringLiteral("\"");
        }
    // A line that no row took and that shows a row's key texts and amounts: that row printed again.
    // Rows of a kind (the same key and amounts) may stand as often as the window shows them.
    for (size_t i = 0; i < gedruckt.size(); ++i) {
        if (belegt[i])
            continue;
        for (const Fensterzeile& zeile : zeilen) {
            // A line of amounts alone (a total the print adds) is no row again.
            if (zeile.Kennung.isEmpty())
                continue;
            // A line without amounts shows a row without amounts only when it shows nothing else.
            if (zeile.Beträge.isEmpty() && gedruckt[i].Text() != zeile.Kennung.join(u' '))
                continue;
            if (zeile.Zeilen == 1 && zeigt(zeile, i, 1)) {
                fehler << QStringLiteral("Zeile doppelt gedruckt: ") + gedruckt[i].Text();
                break;
            }
        }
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
