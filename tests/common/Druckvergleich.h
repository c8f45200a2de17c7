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
// the cells show them; the texts of its other cells (the key its further pages repeat); the most
// lines one of its cells holds (a cell "Linear" CR LF "20,00%" holds two); the texts of its key
// columns (the account, the date, the receipt) in the order the print shows them; and the texts
// its line must not begin with (a group's name the window shows once, in the group's first row).
struct Fensterzeile {
    QStringList Beträge;
    QString Schlüssel;
    int Zeilen = 1;
    QStringList Kennung = {};
    QStringList Ohne = {};
};

// The rows of `g`, each as a Fensterzeile; with `fuß` the footer row last. `ohneProzente`: the
// columns of percentages are left out (a print that has no room for them). `schlüsselspalten`
// names the key columns (by data field, else by caption), in the order the print shows them,
// whose texts each row's printed line shows beside its amounts. A row with neither amounts nor key
// texts is left out; a row without amounts but with key texts stays (its line must show no
// amount). With `zusammengefasst` (a print that shows a group's name once, as the window does) a
// cell of a column that shows equal cells of following rows as one (Merge) is empty below the
// first of them, as on the screen, and the row's line must not begin with its text.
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
            z.Zeilen = std::max(z.Zeilen, int(t.split(umbruch).size()));
            if (b.isEmpty() && !t.isEmpty())
                texte << t.simplified();
            if (const QString v = verdeckt(k).simplified(); !v.isEmpty())
                z.Ohne << v;
        }
        for (int k : schlüssel)
            if (const QString t = zelle(k).simplified(); !t.isEmpty())
                z.Kennung << t;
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

// A printed line: what stands at one height of a page, each with its place from the left, from
// left to right: the amounts, and every word (an amount as one word with its mark).
struct Druckzeile {
    int Seite = 0;
    std::vector<std::pair<double, QString>> Beträge;
    std::vector<std::pair<double, QString>> Wörter = {};
    QStringList Texte() const
    {
        QStringList t;
        for (const auto& b : Beträge)
            t << b.second;
        return t;
    }
    QString Text() const
    {
        QStringList t;
        for (const auto& w : Wörter)
            t << w.second;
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
                if (stellen[i].betrag)
                    z.Beträge.push_back({stellen[i].rahmen.left(), stellen[i].text});
                z.Wörter.push_back({stellen[i].rahmen.left(), stellen[i].text});
            }
            const auto linksNachRechts = [](const auto& a, const auto& b) { return a.first < b.first; };
            std::stable_sort(z.Beträge.begin(), z.Beträge.end(), linksNachRechts);
            std::stable_sort(z.Wörter.begin(), z.Wörter.end(), linksNachRechts);
            zeilen.push_back(z);
        }
    }
    return zeilen;
}

// Whether `texte` (a row's key texts) stand in the words of `wörter` (printed lines' words, from
// left to right) one after the other, each as whole words.
inline bool KennungGedruckt(const QStringList& texte, const QStringList& wörter)
{
    qsizetype ab = 0;
    for (const QString& t : texte) {
        const QStringList teile = t.split(u' ', Qt::SkipEmptyParts);
        bool gefunden = false;
        for (qsizetype i = ab; i + teile.size() <= wörter.size() && !gefunden; ++i)
            if (std::equal(teile.begin(), teile.end(), wörter.begin() + i)) {
                gefunden = true;
                ab = i + teile.size();
            }
        if (!gefunden)
            return false;
    }
    return true;
}

// A print against its window row by row: each of `zeilen` (a window's rows, footer row included)
// stands on a printed line of its own, with just its amounts in just their order from left to
// right and its key texts (account, date, receipt) in their order, and the lines follow one
// another as the rows do (page headers and other lines may stand between them); a row without
// amounts stands on a line without any, and a row below the first of a group whose name the window
// shows once stands on a line that does not begin with that name. A row whose cells hold several lines may take as many
// printed lines, their amounts read from left to right. No printed line left over shows a row's
// key and amounts again: a row is printed once. A print that swaps two columns, puts a figure
// beside another account, prints a figure on a line the window leaves empty, drops a figure from
// its row, moves it to another row or prints a row twice fails. Returns the faults, each with the
// row and the printed lines where it was looked for.
inline QStringList ZeilenweiseFehler(const QString& datei, const std::vector<Fensterzeile>& zeilen)
{
    const std::vector<Druckzeile> gedruckt = Druckzeilen(datei);
    QStringList fehler;
    std::vector<bool> belegt(gedruckt.size(), false);
    // Whether the printed lines from `i` on, `n` of them, show the row.
    const auto zeigt = [&](const Fensterzeile& zeile, size_t i, size_t n) {
        std::vector<std::pair<double, QString>> beträge;
        QStringList wörter;
        for (size_t k = i; k < i + n; ++k) {
            beträge.insert(beträge.end(), gedruckt[k].Beträge.begin(), gedruckt[k].Beträge.end());
            for (const auto& w : gedruckt[k].Wörter)
                wörter << w.second;
        }
        std::stable_sort(beträge.begin(), beträge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList texte;
        for (const auto& b : beträge)
            texte << b.second;
        return texte == zeile.Beträge && KennungGedruckt(zeile.Kennung, wörter)
               && std::none_of(zeile.Ohne.begin(), zeile.Ohne.end(), [&](const QString& t) {
                      const QStringList teile = t.split(u' ', Qt::SkipEmptyParts);
                      return wörter.size() >= teile.size() && std::equal(teile.begin(), teile.end(), wörter.begin());
                  });
    };
    // The lines from `i` on that show the row, as many as it may take on one page (0: none).
    const auto zeilenAb = [&](const Fensterzeile& zeile, size_t i) -> size_t {
        for (size_t n = 1; n <= size_t(zeile.Zeilen) && i + n <= gedruckt.size() && gedruckt[i + n - 1].Seite == gedruckt[i].Seite; ++n)
            if (zeigt(zeile, i, n))
                return n;
        return 0;
    };
    size_t ab = 0;
    for (const Fensterzeile& zeile : zeilen) {
        bool gefunden = false;
        for (size_t i = ab; i < gedruckt.size() && !gefunden; ++i)
            if (const size_t n = zeilenAb(zeile, i)) {
                gefunden = true;
                std::fill(belegt.begin() + qsizetype(i), belegt.begin() + qsizetype(i + n), true);
                ab = i + n;
            }
        if (gefunden)
            continue;
        QStringList danach;
        for (size_t i = ab; i < gedruckt.size() && i < ab + 6; ++i)
            danach << gedruckt[i].Text();
        fehler << QStringLiteral("Zeile des Fensters nicht gedruckt: ") + (zeile.Kennung.isEmpty() ? QString() : zeile.Kennung.join(u' ') + QStringLiteral(": "))
                      + (zeile.Beträge.isEmpty() ? QStringLiteral("(ohne Beträge)") : zeile.Beträge.join(QStringLiteral(" / ")))
                      + QStringLiteral("\n  gedruckte Zeilen danach: ") + danach.join(QStringLiteral(" | "));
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
