/*
 * Matches statement texts against an ordered list of rules and writes the winner's accounts and
 * booking text into a table row. Rules are loaded from one string, edited by number from 1 and
 * joined back into the same form. For matching, vorbereiten() splits and folds the cells into a
 * cache, PassendeRegel() searches it and Zuordnen() writes the result. Every edit must drop that
 * cache through geändert(), or the next match would use old words.
 */
#include "import/kontoauszug/Wortliste.h"

#include <algorithm>

#include "core/Text.h"
#include "import/kontoauszug/Feldteiler.h"

namespace {

const QString UND = QStringLiteral("und");

bool istUnd(const QString& feld)
{
    return feld.compare(UND, Qt::CaseInsensitive) == 0;
}

// The text as the matching compares it: case-folded, and the sharp s folded to "ss" as its
// capital form is written (so "Straße" finds "STRASSE" and the other way round).
QString Gefaltet(const QString& text)
{
    QString f = text.toCaseFolded();   // the capital sharp s becomes ß here
    if (f.contains(u'\u00DF'))
        f.replace(u'\u00DF', QStringLiteral("ss"));
    return f;
}

}  // namespace

QStringList WortlistenFelder(const QString& text)
{
    return Feldteiler(QStringLiteral(", "), true, true).Felder(text);
}

QString WortlisteZelleFehler(const QString& wert)
{
    // Laden() splits at each "=", so one inside a cell would push the rest into the next cell:
    // search words "A=B" would load as search words "A" and text "B".
    if (wert.contains(u'='))
        return QStringLiteral("Das Zeichen \"=\" kann in der Suchwortliste nicht gespeichert werden.\r"
                              "Bitte geben Sie den Eintrag ohne \"=\" ein.");
    return {};
}

QString WortlisteZelleBereinigen(const QString& wert)
{
    QString w = wert;
    w.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    w.replace(u'\r', u' ');
    w.replace(u'\n', u' ');
    return w;
}

void Wortliste::Laden(const QString& gespeichert)
{
    regeln_.clear();
    geändert();
    if (gespeichert.trimmed().isEmpty())
        return;
    const QStringList stücke = gespeichert.split(u'\r');
    for (const QString& stück : stücke) {
        // Drops the empty piece after the last carriage return. An all-empty rule is stored as
        // "==", two characters, so it survives saving and loading.
        if (stück.size() < 2)
            continue;
        Wortlistenregel r;
        if (stück.contains(u'=')) {
            const QStringList teile = stück.split(u'=');
            r.Konten = teile.value(0);
            r.Suchwörter = teile.value(1);
            r.Text = teile.value(2);
        }
        regeln_.push_back(r);
    }
}

QString Wortliste::Speichern() const
{
    QString s;
    for (const auto& r : regeln_)
        s += r.Konten + u'=' + r.Suchwörter + u'=' + r.Text + u'\r';
    return s;
}

QString Wortliste::Zelle(int i, int spalte) const
{
    if (i < 1 || i > Anzahl())
        return {};
    const auto& r = regeln_[size_t(i - 1)];
    return spalte == Konten ? r.Konten : spalte == Suchwörter ? r.Suchwörter : spalte == Text ? r.Text : QString();
}

void Wortliste::ZelleSetzen(int i, int spalte, const QString& wert)
{
    if (i < 1 || i > Anzahl())
        return;
    auto& r = Regel(i);
    (spalte == Konten ? r.Konten : spalte == Suchwörter ? r.Suchwörter : r.Text) = wert;
}

void Wortliste::Einfügen(int i, const Wortlistenregel& regel)
{
    // Numbers out of range are pulled in: with 3 rules, 0 inserts at the front and 9 appends as
    // rule 4.
    i = std::clamp(i, 1, Anzahl() + 1);
    regeln_.insert(regeln_.begin() + (i - 1), regel);
    geändert();
}

void Wortliste::Entfernen(int i)
{
    if (i >= 1 && i <= Anzahl()) {
        regeln_.erase(regeln_.begin() + (i - 1));
        geändert();
    }
}

void Wortliste::Sortieren(int spalte, bool aufsteigend)
{
    auto zelle = [spalte](const Wortlistenregel& r) -> const QString& {
        return spalte == Konten ? r.Konten : spalte == Suchwörter ? r.Suchwörter : r.Text;
    };
    // The order of the rules is their priority, so sorting can change which rule wins a match.
    // Descending tests c > 0 rather than negating c < 0, which keeps the comparison strict, as
    // std::stable_sort requires.
    std::stable_sort(regeln_.begin(), regeln_.end(), [&](const auto& a, const auto& b) {
        const int c = QString::compare(zelle(a), zelle(b), Qt::CaseInsensitive);
        return aufsteigend ? c < 0 : c > 0;
    });
    // The number of rules is unchanged here, so without this vorbereiten() would keep using its
    // cache in the old order.
    geändert();
}

const std::vector<Wortliste::Vorbereitet>& Wortliste::vorbereiten() const
{
    // Equal sizes count as up to date, which holds only because edits empty the cache first. A
    // reference from Regel() must therefore not be written through after a later match.
    if (vorbereitet_.size() == regeln_.size())
        return vorbereitet_;
    vorbereitet_.clear();
    vorbereitet_.reserve(regeln_.size());
    for (const auto& r : regeln_) {
        Vorbereitet v;
        const QStringList felder = WortlistenFelder(r.Suchwörter);
        for (const QString& f : felder) {
            v.felder.append(Gefaltet(f));
            v.und.push_back(istUnd(f) ? 1 : 0);
        }
        // A substring test that only picks the search path: "Hund" sets it too, but the longer
        // path then finds no "und" field and gives the same result.
        v.mitUnd = r.Suchwörter.contains(UND, Qt::CaseInsensitive);
        for (const QString& k : WortlistenFelder(r.Konten))
            if (!k.isEmpty())
                v.konten.append(k);
        vorbereitet_.push_back(std::move(v));
    }
    return vorbereitet_;
}

int Wortliste::PassendeRegel(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const auto& regeln = vorbereiten();
    const QString gefaltet = Gefaltet(text);
    std::vector<char> ergebnis;
    for (size_t r = 0; r < regeln.size(); ++r) {
        const Vorbereitet& v = regeln[r];
        const qsizetype n = v.felder.size();
        if (!v.mitUnd) {
            for (qsizetype i = 0; i < n; ++i)
                if (!v.felder[i].isEmpty() && gefaltet.contains(v.felder[i]))
                    return int(r) + 1;
            continue;
        }
        ergebnis.assign(size_t(n), 0);
        for (qsizetype i = 0; i < n; ++i)
            ergebnis[size_t(i)] = !v.felder[i].isEmpty() && !v.und[size_t(i)] && gefaltet.contains(v.felder[i]);
        // "A und B": the word after an "und" holds only together with the word two fields before.
        bool verbunden = false;
        // With "Miete und Berlin" and the text "Miete Hamburg" the hits start as 1, 0, 0; at field
        // 2 the join gives 0 and clears field 0, so the rule fails. Chains work because the joined
        // hit moves right: in "A und B und C" field 4 is joined with field 2, which already
        // includes field 0. A leading "und" has no left partner, so the word after it counts
        // alone.
        for (qsizetype i = 0; i < n; ++i) {
            if (v.felder[i].isEmpty())
                continue;
            if (v.und[size_t(i)]) {
                verbunden = true;
                continue;
            }
            if (verbunden) {
                if (i >= 2) {
                    ergebnis[size_t(i)] = ergebnis[size_t(i)] && ergebnis[size_t(i - 2)];
                    ergebnis[size_t(i - 2)] = 0;
                }
                verbunden = false;
            }
        }
        if (std::any_of(ergebnis.begin(), ergebnis.end(), [](char c) { return c != 0; }))
            return int(r) + 1;
    }
    return 0;
}

void Wortliste::Zuordnen(const QString& text, Importtabelle& tabelle, int zeile) const
{
    const int r = PassendeRegel(text);
    if (r == 0)
        return;
    const Vorbereitet& v = vorbereiten()[size_t(r - 1)];
    // A matching rule without accounts still ends the search, but writes nothing, not even its
    // text.
    if (v.konten.isEmpty())
        return;
    tabelle.Setzen(zeile, Importtabelle::GegKto, v.konten[0]);
    if (v.konten.size() >= 2)
        tabelle.Setzen(zeile, Importtabelle::UStKto, v.konten[1]);
    const QString& t = regeln_[size_t(r - 1)].Text;
    if (!t.isEmpty())
        tabelle.Setzen(zeile, Importtabelle::Text, t);
}

int Wortliste::SuchwörterÜbernehmen(int zeile, const QString& kontentext, const QStringList& wörter)
{
    if (wörter.isEmpty())
        return zeile;
    // The new rule lands directly after the last one whatever the number asked for: with 3 rules,
    // 9 gives rule 4, and 4 is returned.
    if (zeile > Anzahl()) {
        Einfügen(Anzahl() + 1, Wortlistenregel{kontentext.trimmed(), wörter.join(u' '), QString()});
        return Anzahl();
    }
    if (zeile < 1)
        return zeile;
    Wortlistenregel& r = Regel(zeile);
    for (const QString& w : WortlistenFelder(wörter.join(u' '))) {
        // Tested as a substring of the growing cell: a repeated word is added once, and "Miete" is
        // skipped when "Untermiete" is already there.
        if (w.isEmpty() || r.Suchwörter.contains(w, Qt::CaseInsensitive))
            continue;
        r.Suchwörter += u' ' + w;
    }
    return zeile;
}

QString Kontentext(const Importtabelle& tabelle, int zeile)
{
    QString t = tabelle.Zellentext(zeile, Importtabelle::GegKto);
    const QString ust = tabelle.Zellentext(zeile, Importtabelle::UStKto);
    if (!ust.isEmpty())
        t += u',' + ust;
    return t;
}

QString SuchwortauswahlText(int layout, const Importtabelle& tabelle, int zeile, const Spaltenvariablen& s)
{
    auto zelle = [&](int spalte) { return spalte > 0 ? tabelle.Zellentext(zeile, spalte) : QString(); };
    auto teil = [&](int spalte) {
        const QString c = zelle(spalte);
        return spalte > 0 && !c.trimmed().isEmpty() ? c + u' ' : QString();
    };
    QString t;
    switch (layout) {
    case 0: case 1: case 7: case 10: case 12: case 18:
        t = zelle(12) + u' ' + zelle(11) + u' ' + zelle(10);
        break;
    case 2: case 3: case 13:
        // A filled SpalteZusatz1 takes the place of the name and the further texts; SpalteText1
        // follows in both cases if the column exists.
        if (s.SpalteZusatz1 > 0 && !zelle(s.SpalteZusatz1).trimmed().isEmpty())
            t = teil(s.SpalteZusatz2) + zelle(s.SpalteZusatz1);
        else
            t = teil(s.SpalteName) + teil(s.SpalteText2) + teil(s.SpalteText3) + teil(s.SpalteText4);
        if (s.SpalteText1 > 0)
            t += u' ' + zelle(s.SpalteText1);
        break;
    case 4: case 6: case 11:
        t = teil(s.SpalteText1) + teil(s.SpalteText2);
        break;
    case 5:
        t = teil(s.SpalteText1) + teil(s.SpalteText2) + teil(s.SpalteText3) + teil(s.SpalteText4);
        break;
    case 8:
        t = zelle(10);
        break;
    case 9:
        t = zelle(11);
        break;
    case 14:
        t = teil(s.SpalteName) + teil(s.SpalteText1);
        break;
    default:
        t = tabelle.Zellentext(zeile, Importtabelle::Text);
        break;
    }
    // Line breaks go first, since the blank they become may stand next to another one, which the
    // second call then merges.
    TextErsetzenAlle(QStringLiteral("\r\n"), QStringLiteral(" "), t, 1, false);
    TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), t, 1, false);
    return t;
}

QStringList Suchwortauswahl(const QString& auszugstext)
{
    QStringList wörter;
    // Matching looks for substrings, so a one-letter search word would be found in nearly every
    // text.
    for (const QString& f : WortlistenFelder(auszugstext))
        if (f.size() >= 2)
            wörter.append(f);
    return wörter;
}
