#include "platform/report/ReportmaschineIntern.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "base/Format.h"
#include "base/Variant.h"
#include "platform/report/Reportbilder.h"

using namespace Reportintern;

// Room beside the place `p` towards its neighbour on side `links` (true: `p` lies left of the
// number): the gap between the two and the unused part of `p` on that side.
double Reportmaschine::Daten::Freiraum(const Platz& p, double lücke, bool pLiegtLinks) const
{
    const auto& texte = dokument.Seiten.back().Texte;
    if (p.Text < 0 || texte[size_t(p.Text)].Text.isEmpty())
        return lücke + p.Breite;
    const Seitentext& t = texte[size_t(p.Text)];
    const double rest = std::max(0.0, p.Breite - Textbreite(t.Text, t.Schriftgröße > 0 ? t.Schriftgröße : projekt.Schriftgröße, t.Fett));
    if (t.Ausrichtung == 2)
        return lücke + rest / 2;
    const bool restNachAußen = pLiegtLinks ? t.Ausrichtung == 0 : t.Ausrichtung == 1;
    return lücke + (restNachAußen ? rest : 0);
}

// A number never loses a digit: it takes a smaller font down to a floor, then the unused room
// of its neighbours, and only when neither serves it shows "###".
void Reportmaschine::Daten::ZahlenEinpassen(const std::vector<Platz>& plätze)
{
    auto& texte = dokument.Seiten.back().Texte;
    const double punkt = projekt.Schriftgröße;
    const double boden = std::max(5.0, punkt * 0.7);
    for (size_t i = 0; i < plätze.size(); ++i) {
        if (plätze[i].Text < 0)
            continue;
        Seitentext& t = texte[size_t(plätze[i].Text)];
        if (!t.Zahl || t.Text.isEmpty())
            continue;
        // Digits and separators are at most 0.64 em wide: what fits by that count needs no measuring.
        if (double(t.Text.size()) * punkt * 0.3528 * 0.64 * (t.Fett ? 1.1 : 1.0) <= t.Breite)
            continue;
        // A small reserve for the rounding of font sizes on the output device.
        const double nötig = Textbreite(t.Text, punkt, t.Fett) * 1.04;
        if (nötig <= t.Breite)
            continue;
        if (punkt * t.Breite / nötig >= boden) {
            t.Schriftgröße = punkt * t.Breite / nötig;
            continue;
        }
        const double fehlt = nötig * boden / punkt - t.Breite;
        const double linksFrei = i > 0 ? Freiraum(plätze[i - 1], t.X - (plätze[i - 1].X + plätze[i - 1].Breite), true) : 0;
        const double rechtsFrei =
            i + 1 < plätze.size() ? Freiraum(plätze[i + 1], plätze[i + 1].X - (t.X + t.Breite), false) : 0;
        bool passt = false;
        if (t.Ausrichtung == 1 && linksFrei >= fehlt) {
            t.X -= fehlt;
            passt = true;
        } else if (t.Ausrichtung == 0 && rechtsFrei >= fehlt) {
            passt = true;
        } else if (t.Ausrichtung == 2 && linksFrei >= fehlt / 2 && rechtsFrei >= fehlt / 2) {
            t.X -= fehlt / 2;
            passt = true;
        }
        if (passt) {
            t.Breite += fehlt;
            t.Schriftgröße = boden;
        } else {
            t.Text = QStringLiteral("###");
        }
    }
}

// A line's parts left, centre and right, each in a room of its own so that none runs into
// another: the centre part between the margins where both sides leave it room, else between the
// other two. Where the three do not fit on one line a page header (`umbrechen`) sets the left
// and right part on one line and the centre part under them (each part broken into at most
// four lines where it is wider than the page); a footer or group line keeps its one line and
// takes a smaller font, down to the floor.
void Reportmaschine::Daten::TeileSetzen(const QString& l, const QString& c, const QString& r, double& yy, bool fett, bool umbrechen)
{
    const double b = rechts() - links();
    const double lücke = 2;
    auto setzen = [&](const QString& t, double x, double w, int ausrichtung, double punkt) {
        if (t.isEmpty())
            return;
        Seitentext st{x, yy, std::max(1.0, w), zeile(), Gelöst(t), ausrichtung, fett};
        st.Schriftgröße = punkt < projekt.Schriftgröße ? punkt : 0;
        dokument.Seiten.back().Texte.push_back(st);
    };
    auto breite = [&](const QString& t, double punkt) { return t.isEmpty() ? 0.0 : Textbreite(t, punkt, fett) * 1.02; };
    // One line at size `punkt`: false when the left, centre and right texts do not fit beside each other.
    auto eineZeile = [&](double punkt, bool erzwingen) {
        const double wl = breite(l, punkt), wc = breite(c, punkt), wr = breite(r, punkt);
        const double seite = (b - wc) / 2;
        if (c.isEmpty() ? wl + wr + lücke <= b : std::max(wl, wr) + lücke <= seite) {
            if (c.isEmpty()) {
                setzen(l, links(), b - wr - lücke, 0, punkt);
                setzen(r, links() + wl + lücke, b - wl - lücke, 1, punkt);
            } else {
                setzen(l, links(), seite - lücke / 2, 0, punkt);
                setzen(c, links() + seite - lücke / 2, wc + lücke, 2, punkt);
                setzen(r, rechts() - seite + lücke / 2, seite - lücke / 2, 1, punkt);
            }
        } else if (wl + wc + wr + 2 * lücke <= b || erzwingen) {
            // Each part its share of the line where even that is too little.
            const double teil = wl + wc + wr + 2 * lücke <= b ? 1.0 : (b - 2 * lücke) / std::max(1.0, wl + wc + wr);
            const double bl = wl * teil, br = wr * teil;
            setzen(l, links(), bl + lücke / 2, 0, punkt);
            setzen(c, links() + bl + lücke, b - bl - br - 2 * lücke, 2, punkt);
            setzen(r, rechts() - br - lücke / 2, br + lücke / 2, 1, punkt);
        } else {
            return false;
        }
        yy += zeile();
        return true;
    };
    const double größe = projekt.Schriftgröße;
    if (eineZeile(größe, false))
        return;
    if (!umbrechen) {
        const double nötig = breite(l, größe) + breite(c, größe) + breite(r, größe);
        const double punkt = std::max(Schriftboden(), größe * (b - 2 * lücke) / std::max(1.0, nötig) * 0.98);
        eineZeile(punkt, true);
        return;
    }
    auto zeilenSetzen = [&](const QString& t, int ausrichtung, double raum) {
        if (t.isEmpty())
            return;
        for (const QString& z : Umbrechen(t, raum / 1.02, größe, fett, Maß(), 4)) {
            setzen(z, links(), raum, ausrichtung, größe);
            yy += zeile();
        }
    };
    // The right part (the page number) keeps the first line: the left part beside it, broken
    // into lines as wide as the room it leaves; the centre part under them.
    const double wr = breite(r, größe);
    if (!l.isEmpty() && !r.isEmpty() && b - wr - lücke >= b / 2) {
        setzen(r, rechts() - wr - lücke / 2, wr + lücke / 2, 1, größe);
        zeilenSetzen(l, 0, b - wr - lücke);
        zeilenSetzen(c, 2, b);
        return;
    }
    zeilenSetzen(l, 0, b);
    zeilenSetzen(c, 2, b);
    zeilenSetzen(r, 1, b);
}

// A placeholder that shows a figure: a number or date, a sum, the page number.
bool Reportmaschine::Daten::Zahlplatzhalter(const QString& platzhalter) const
{
    const QString name = platzhalter.section(QLatin1Char('|'), 0, 0);
    return name.startsWith(QLatin1Char('=')) || name == QStringLiteral("Seite") || IstSumme(name) || IstZahlOderDatum(Benannt(name).Typ);
}

// A line's text with its «Name»s replaced: a figure with its mark ("5.535,50 S"), and with the
// word before it where a single blank joins them ("Vorsaldo 5.535,50 S"), stays on one line.
QString Reportmaschine::Daten::Zeilentext(const QString& vorlage)
{
    QString aus;
    qsizetype i = 0;
    while (i < vorlage.size()) {
        const qsizetype a = vorlage.indexOf(QChar(0x00AB), i);
        const qsizetype e = a < 0 ? -1 : PlatzhalterEnde(vorlage, a);
        if (a < 0 || e < 0) {
            aus += vorlage.mid(i);
            break;
        }
        aus += vorlage.mid(i, a - i);
        const QString platzhalter = vorlage.mid(a + 1, e - a - 1);
        const QString wert = Wertetext(platzhalter);
        if (Zahlplatzhalter(platzhalter)) {
            if (aus.size() >= 2 && aus.endsWith(QLatin1Char(' ')) && aus.at(aus.size() - 2) != QLatin1Char(' '))
                aus = aus.left(aus.size() - 1) + Gebunden(QStringLiteral(" "));
            aus += Gebunden(wert);
        } else {
            aus += wert;
        }
        i = e + 1;
    }
    return aus;
}

// `umbrechen`: page headers, which grow downwards: a line whose values hold line breaks prints
// as several lines, and a part wider than the page goes on to further lines. A footer keeps the
// height it reserved.
void Reportmaschine::Daten::Textzeilen(const QStringList& zeilen, double& yy, bool fett, bool umbrechen)
{
    const double b = rechts() - links();
    for (const QString& z : zeilen) {
        QString text = Zeilentext(z);
        QStringList unterzeilen{text};
        if (umbrechen)
            unterzeilen = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
        for (const QString& u : unterzeilen) {
            const QStringList teile = u.split(QLatin1Char('\t'));
            if (teile.size() > 1) {
                TeileSetzen(teile.at(0), teile.at(1), teile.value(2), yy, fett, umbrechen);
                continue;
            }
            const QStringList stücke =
                umbrechen && Textbreite(u, projekt.Schriftgröße, fett) > b ? Umbrechen(u, b, projekt.Schriftgröße, fett, Maß(), 4) : QStringList{u};
            for (const QString& stück : stücke) {
                if (!stück.isEmpty())
                    dokument.Seiten.back().Texte.push_back({links(), yy, b, zeile(), Gelöst(stück), 0, fett});
                yy += zeile();
            }
        }
    }
}

void Reportmaschine::Daten::SeiteSchließen()
{
    if (!seiteOffen)
        return;
    double yy = unten() - projekt.Fuß.size() * zeile();
    Textzeilen(projekt.Fuß, yy, false);
    seiteOffen = false;
}

// The first page's header lines as the data formats name the report: the client, the period
// and what else the header shows, without the page number and the title (which they show on
// their own).
void Reportmaschine::Daten::KopfangabenMerken()
{
    static const QRegularExpression seitenzahl(QStringLiteral("\u00AB([^\u00AB\u00BB|]*\\.)?Seite(\\|[^\u00BB]*)?\u00BB"));
    dokument.Kopfangaben.clear();
    const QString titel = Titel();
    for (const QString& z : projekt.Kopf) {
        QStringList teile;
        for (const QString& teil : z.split(QLatin1Char('\t'))) {
            if (seitenzahl.match(teil).hasMatch())
                continue;
            QString t = PlatzhalterErsetzen(teil, [&](const QString& n) { return Wertetext(n); });
            t = t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
            if (!t.isEmpty() && t != titel)
                teile << t;
        }
        if (!teile.isEmpty())
            dokument.Kopfangaben << teile.join(QStringLiteral("   "));
    }
}

// A page header takes at most half the room between the top and bottom margins, so that the page
// keeps the other half for its rows however many lines the header's values hold. The tallest line
// of the project's header (a value of many lines) gives up the room first, down to one line, so
// that the lines after it (the title, the page number) stay; whatever still reaches below the half
// is left out. Where lines are left out, the last line kept ends with "…".
void Reportmaschine::Daten::KopfBegrenzen(const std::vector<Kopfbereich>& bereiche)
{
    const double grenze = oben() + (unten() - oben()) / 2;
    auto& texte = dokument.Seiten.back().Texte;
    if (y <= grenze + 1e-9 || bereiche.empty())
        return;
    // The first text of the lowest line among texte[von, bis) carries the mark.
    auto markieren = [&](size_t von, size_t bis) {
        if (von >= bis)
            return;
        double letzte = texte[von].Y;
        for (size_t i = von; i < bis; ++i)
            letzte = std::max(letzte, texte[i].Y);
        for (size_t i = von; i < bis; ++i)
            if (texte[i].Y == letzte) {
                Seitentext& t = texte[i];
                t.Text = Kürzen(t.Text + Schnittmarke, t.Breite, t.Schriftgröße > 0 ? t.Schriftgröße : projekt.Schriftgröße, t.Fett, Maß());
                return;
            }
    };
    size_t k = 0;
    for (size_t i = 1; i < bereiche.size(); ++i)
        if (bereiche[i].Ende - bereiche[i].Anfang > bereiche[k].Ende - bereiche[k].Anfang)
            k = i;
    const Kopfbereich& b = bereiche[k];
    const size_t bis = k + 1 < bereiche.size() ? bereiche[k + 1].Erster : texte.size();
    const int bleiben = std::max(1, int(std::floor((b.Ende - b.Anfang - (y - grenze)) / zeile() + 1e-6)));
    const double schnitt = b.Anfang + bleiben * zeile();
    const double weg = b.Ende - schnitt;
    if (weg > 1e-9) {
        for (size_t i = bis; i < texte.size(); ++i)
            texte[i].Y -= weg;
        const auto ende = std::remove_if(texte.begin() + qsizetype(b.Erster), texte.begin() + qsizetype(bis),
                                         [&](const Seitentext& t) { return t.Y > schnitt - 1e-9; });
        const size_t übrig = size_t(ende - texte.begin());
        texte.erase(ende, texte.begin() + qsizetype(bis));
        markieren(b.Erster, übrig);
        y -= weg;
    }
    if (y <= grenze + 1e-9)
        return;
    const size_t erster = bereiche.front().Erster;
    texte.erase(std::remove_if(texte.begin() + qsizetype(erster), texte.end(),
                               [&](const Seitentext& t) { return t.Y + zeile() > grenze + 1e-9; }),
                texte.end());
    markieren(erster, texte.size());
    y = oben();
    for (size_t i = erster; i < texte.size(); ++i)
        y = std::max(y, texte[i].Y + zeile());
}

void Reportmaschine::Daten::SeiteBeginnen()
{
    SeiteSchließen();
    dokument.Seiten.emplace_back();
    seiteOffen = true;
    seiteBenutzt = false;
    neueSeite = false;
    tabellenkopf = false;
    tabelleGeschlossen = false;
    y = oben();
    const size_t vorher = dokument.Seiten.back().Texte.size();
    std::vector<Kopfbereich> bereiche;
    for (const QString& z : projekt.Kopf) {
        const size_t erster = dokument.Seiten.back().Texte.size();
        const double anfang = y;
        Textzeilen({z}, y, true, true);
        bereiche.push_back({erster, anfang, y});
    }
    KopfBegrenzen(bereiche);
    if (dokument.Seiten.size() == 1) {
        // The header lines as printed: the data formats carry them above the table.
        dokument.Kopfzeilen.clear();
        double zy = -1;
        for (size_t i = vorher; i < dokument.Seiten.back().Texte.size(); ++i) {
            const Seitentext& t = dokument.Seiten.back().Texte[i];
            if (t.Y != zy || dokument.Kopfzeilen.isEmpty())
                dokument.Kopfzeilen << t.Text;
            else
                dokument.Kopfzeilen.last() += QStringLiteral("   ") + t.Text;
            zy = t.Y;
        }
        KopfangabenMerken();
    }
    if (!projekt.Kopf.isEmpty())
        y += zeile() * 0.5;
}

// The lines of a column heading: its own line breaks, then its blanks and hyphens; a word wider
// than the column takes a smaller font for the whole heading down to the floor, then is broken
// by characters; at most four lines, the last marked where the heading is cut. `punkt` gets
// the size (0: the document's).
QStringList Reportmaschine::Daten::Kopfzeilen(const QString& text, double breite, double& punkt) const
{
    return Zellenzeilen(text, breite, projekt.Schriftgröße, Schriftboden(), true, Maß(), HöchsteKopfzeilen, true, punkt);
}

void Reportmaschine::Daten::Tabellenkopf()
{
    if (tabellenkopf || spalten.empty())
        return;
    double x = links();
    int zeilen = 1;
    for (const Reportspalte& s : spalten) {
        const QString t = PlatzhalterErsetzen(s.Überschrift, [&](const QString& n) { return Wertetext(n); });
        double größe = 0;
        const QStringList kopf = Kopfzeilen(t, s.Breite - 1, größe);
        for (int z = 0; z < kopf.size(); ++z) {
            Seitentext st{x, y + z * zeile(), s.Breite - 1, zeile(), kopf.at(z), s.Ausrichtung, true};
            st.Schriftgröße = größe;
            dokument.Seiten.back().Texte.push_back(st);
        }
        zeilen = std::max(zeilen, int(kopf.size()));
        x += s.Breite;
    }
    y += zeile() * zeilen;
    dokument.Seiten.back().Linien.push_back({links(), y, std::min(x, rechts())});
    y += zeile() * 0.2;
    tabellenkopf = true;
}

// The group's lines the table waits for: the footer of the group that ends (with the fields
// of its last row), the gap after it, the header of the group that begins.
void Reportmaschine::Daten::GruppenfußVormerken()
{
    for (const QString& z : projekt.Gruppenfuß)
        gruppenzeilen.push_back({z, true, false});
    if (!projekt.Gruppenfuß.isEmpty())
        gruppenzeilen.push_back({QString(), true, true});
}

void Reportmaschine::Daten::GruppenwechselVormerken(const QString& wert)
{
    if (gruppeOffen)
        GruppenfußVormerken();
    for (const QString& z : projekt.Gruppenkopf)
        gruppenzeilen.push_back({z, false, false});
    gruppeOffen = true;
    gruppenwert = wert;
}

// Places the group's lines that wait, one by one, as rows are placed: false when the page is
// full before the last one, which then go on on the next page.
bool Reportmaschine::Daten::GruppenzeilenSetzen()
{
    for (; gruppenzeilenGesetzt < gruppenzeilen.size(); ++gruppenzeilenGesetzt) {
        const Gruppenzeile& g = gruppenzeilen[gruppenzeilenGesetzt];
        if (g.Abstand) {
            // A gap at the top of a page is none.
            if (seiteBenutzt)
                y = std::min(y + zeile() * 0.5, unten() - fußhöhe());
            continue;
        }
        if (!Passt(zeile()) && seiteBenutzt)
            return false;
        if (g.Fuß)
            std::swap(felder, gruppenfelder);
        felderZuerst = true;
        Textzeilen({g.Vorlage}, y, !g.Fuß);
        felderZuerst = false;
        if (g.Fuß)
            std::swap(felder, gruppenfelder);
        seiteBenutzt = true;
    }
    gruppenzeilen.clear();
    gruppenzeilenGesetzt = 0;
    return true;
}

// Closes the open group at the table's end: its footer lines with the fields of its last row,
// on further pages where they do not fit on this one.
void Reportmaschine::Daten::GruppeSchließen()
{
    if (!gruppeOffen)
        return;
    gruppeOffen = false;
    GruppenfußVormerken();
    while (!GruppenzeilenSetzen()) {
        SeiteBeginnen();
        Tabellenkopf();
    }
}

// Takes the project's columns for the table and lays out the pattern of its further ones.
// Every sum a column adds up into counts from 0: a sum «= …» may name it before any row.
void Reportmaschine::Daten::SpaltenEinrichten()
{
    spalten = projekt.Spalten;
    folgespalten.clear();
    folgezeilen.clear();
    folgesumme = false;
    const Reportfolgespalten& f = projekt.Folgespalten;
    if (f.Vorhanden() && !projekt.Spalten.empty())
        for (int n = f.Von; n <= f.Bis; ++n)
            folgespalten.push_back(f.Spalte(n));
    for (const auto* liste : {&projekt.Spalten, &folgespalten})
        for (const Reportspalte& s : *liste)
            if (s.Summiert() && !summen.contains(s.Summe))
                summen.insert(s.Summe, Genausumme());
}

Reportmaschine::Daten::Zeilensatz Reportmaschine::Daten::ZeileVorbereiten(const std::vector<Reportspalte>& sp, const std::vector<Wert>& werte) const
{
    Zeilensatz z;
    const double größe = projekt.Schriftgröße;
    for (size_t i = 0; i < sp.size(); ++i) {
        const QString t = Anzeige(werte[i], sp[i].Format);
        const double breite = sp[i].Breite - 1;
        double punkt = 0;
        QStringList zeilen{t};
        // No character of the fonts in use is wider than 1 em: a text that fits by that count
        // needs no measuring.
        const bool umbruch = t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
        if (!IstZahlOderDatum(werte[i].Typ) && !t.isEmpty() &&
            (umbruch || (double(t.size()) * größe * 0.3528 > breite && Textbreite(t, größe, false) * 1.02 > breite)))
            zeilen = Zellenzeilen(t, breite, größe, Schriftboden(), false, Maß(), HöchsteZellenzeilen, false, punkt);
        z.Höhe = std::max(z.Höhe, int(zeilen.size()));
        z.Texte.push_back(t);
        z.Zeilen.push_back(zeilen);
        z.Punkt.push_back(punkt);
    }
    return z;
}

// Places one row under the columns `sp`, one value each, as `satz` lays it out; gives the
// texts and cells of the row.
void Reportmaschine::Daten::ZeileSetzen(const std::vector<Reportspalte>& sp, const std::vector<Wert>& werte, const Zeilensatz& satz,
                 QStringList& zeilentexte, std::vector<Tabellenzelle>& zellen)
{
    double x = links();
    std::vector<Platz> plätze;
    for (size_t i = 0; i < sp.size(); ++i) {
        const Reportspalte& s = sp[i];
        const Wert& w = werte[i];
        auto& texte = dokument.Seiten.back().Texte;
        // The number fitting sees the cell's widest line.
        int breiteste = -1;
        qsizetype länge = -1;
        for (int k = 0; k < satz.Zeilen[i].size(); ++k) {
            Seitentext st{x, y + k * zeile(), s.Breite - 1, zeile(), satz.Zeilen[i].at(k), s.Ausrichtung, false};
            st.Zahl = IstZahlOderDatum(w.Typ);
            st.Schriftgröße = satz.Punkt[i];
            if (st.Text.size() > länge) {
                länge = st.Text.size();
                breiteste = int(texte.size());
            }
            texte.push_back(st);
        }
        plätze.push_back({x, s.Breite - 1, s.Ausrichtung, breiteste});
        zeilentexte << satz.Texte[i];
        zellen.push_back(Zelle(w, satz.Texte[i], s.Format));
        x += s.Breite;
    }
    ZahlenEinpassen(plätze);
    y += zeile() * satz.Höhe;
}

// The data formats' cell of a sum variable's total: its amount, or the mark of a total beyond
// the amounts as text.
Tabellenzelle Reportmaschine::Daten::Summenzelle(const QString& name, const QString& format) const
{
    const QString text = Summentext(name, format);
    if (summenÜberlauf.contains(name))
        return {Tabellenzelle::Text, 0, text, QString()};
    return {Tabellenzelle::Zahl, Zellenzahl(summen.value(name).Betrag().toDouble(), format), text, format};
}

// The data formats' cell of a total the print hands over: a number when the total is one
// placeholder of a number ("«BWA.Fußwert3|#,##0.00»"), else the text as it is shown.
Tabellenzelle Reportmaschine::Daten::ÜbergebeneSumme(const QString& vorlage, const QString& angezeigt) const
{
    static const QRegularExpression einzeln(QStringLiteral("^\\s*\u00AB([^\u00AB\u00BB|=]+)(?:\\|([^\u00AB\u00BB]*))?\u00BB\\s*$"));
    const QRegularExpressionMatch m = einzeln.match(vorlage);
    if (m.hasMatch()) {
        const QString name = m.captured(1).trimmed();
        if (IstSumme(name))
            return Summenzelle(name);
        const Wert w = Benannt(name);
        const Tabellenzelle z = Zelle(w, angezeigt, m.captured(2).isEmpty() ? QStringLiteral("#,##0.00") : m.captured(2));
        if (z.Typ == Tabellenzelle::Zahl)
            return z;
    }
    return {Tabellenzelle::Text, 0, angezeigt, QString()};
}

void Reportmaschine::Daten::SummenzeileSetzen(const std::vector<Reportspalte>& sp, double linienende, QStringList& summentexte,
                       std::vector<Tabellenzelle>& zellen)
{
    double x = links();
    dokument.Seiten.back().Linien.push_back({links(), y + zeile() * 0.1, linienende});
    y += zeile() * 0.3;
    std::vector<Platz> plätze;
    for (const Reportspalte& s : sp) {
        auto& texte = dokument.Seiten.back().Texte;
        plätze.push_back({x, s.Breite - 1, 1, -1});
        // A column none of whose rows held a number (a column the list leaves empty) gets no
        // total: a "0,00" there would report a figure the list does not have.
        if (s.Summiert() && summenMitWert.contains(s.Summe)) {
            Seitentext st{x, y, s.Breite - 1, zeile(), Summentext(s.Summe, Summenformat(s)), 1, true};
            st.Zahl = true;
            plätze.back().Text = int(texte.size());
            texte.push_back(st);
            summentexte << st.Text;
            zellen.push_back(Summenzelle(s.Summe, Summenformat(s)));
        } else if (!s.Summe.isEmpty() && !s.Summiert()) {
            // A total the print hands over, set like the column's values.
            const QString t = PlatzhalterErsetzen(s.Summe, [&](const QString& n) { return Wertetext(n); });
            Seitentext st{x, y, s.Breite - 1, zeile(), t, s.Ausrichtung, true};
            st.Zahl = s.Ausrichtung == 1;
            plätze.back().Ausrichtung = s.Ausrichtung;
            plätze.back().Text = int(texte.size());
            texte.push_back(st);
            summentexte << t;
            zellen.push_back(t.isEmpty() ? Tabellenzelle{} : ÜbergebeneSumme(s.Summe, t));
        } else {
            summentexte << QString();
            zellen.push_back({});
        }
        x += s.Breite;
    }
    ZahlenEinpassen(plätze);
    y += zeile();
}

// The table's row of the project's columns was placed: the values of its further columns are
// kept for their pages and add up into their sums. A field of the pattern beyond its last
// number that holds a value is a column the project cannot print.
void Reportmaschine::Daten::FolgezeileMerken()
{
    if (folgespalten.empty())
        return;
    Folgezeile z;
    z.Seite = dokument.Seiten.size();
    z.Zeile = dokument.Zeilen.size() - 1;
    const int schlüssel = projekt.Folgespalten.Schlüsselspalten;
    for (int i = 0; i < schlüssel; ++i)
        z.Schlüssel.push_back(felder.value(projekt.Spalten[size_t(i)].Feld));
    for (const Reportspalte& s : folgespalten) {
        z.Werte.push_back(felder.value(s.Feld));
        Summieren(s, z.Werte.back());
    }
    folgezeilen.push_back(std::move(z));
    const Reportfolgespalten& f = projekt.Folgespalten;
    for (int n = f.Bis + 1; n <= HöchsteFolgespalte; ++n) {
        const QString feld = f.Spalte(n).Feld;
        if (feld == f.Muster.Feld || !felder.contains(feld))
            break;
        if (!felder.value(feld).Text.trimmed().isEmpty())
            folgeÜberzahl.insert(n);
    }
}

// The further columns' sums count from 0 in the next table.
void Reportmaschine::Daten::FolgesummenZurücksetzen()
{
    for (const Reportspalte& s : folgespalten)
        if (s.Summiert()) {
            summen.insert(s.Summe, Genausumme());
            summenMitWert.remove(s.Summe);
            summenÜberlauf.remove(s.Summe);
        }
}

// The data formats' column of a further column: named once, at its first table.
qsizetype Reportmaschine::Daten::Folgedatenspalte(size_t k)
{
    const auto it = folgedatenspalte.find(k);
    if (it != folgedatenspalte.end())
        return it->second;
    const qsizetype spalte = dokument.Spaltenköpfe.size();
    dokument.Spaltenköpfe << PlatzhalterErsetzen(folgespalten[k].Überschrift, [&](const QString& n) { return Wertetext(n); });
    folgedatenspalte.emplace(k, spalte);
    return spalte;
}

// After the table's end: the further columns that are there go on to pages of their own, as
// many to a page as the table's width holds, beside the repeated columns; the rows break into
// pages where they broke under the project's columns (or earlier, where a higher heading
// leaves less room), the total row closes each. The data formats get them as columns of the
// same rows. A note under the last one names the columns of the data beyond the pattern.
void Reportmaschine::Daten::FolgespaltenDrucken()
{
    std::vector<Folgezeile> zeilen_;
    zeilen_.swap(folgezeilen);
    const bool mitSumme = folgesumme;
    folgesumme = false;
    const int überzahl = int(folgeÜberzahl.size());
    folgeÜberzahl.clear();
    if (folgespalten.empty())
        return;
    struct Zurücksetzen {
        Daten& d;
        ~Zurücksetzen() { d.FolgesummenZurücksetzen(); }
    } zurücksetzen{*this};
    if (zeilen_.empty() && !mitSumme)
        return;
    std::vector<size_t> da;   // the further columns that are there
    for (size_t k = 0; k < folgespalten.size(); ++k) {
        const QString kopf = PlatzhalterErsetzen(folgespalten[k].Überschrift, [&](const QString& n) { return Wertetext(n); });
        bool gefüllt = !kopf.trimmed().isEmpty();
        for (size_t r = 0; r < zeilen_.size() && !gefüllt; ++r)
            gefüllt = !zeilen_[r].Werte[k].Text.trimmed().isEmpty();
        if (gefüllt)
            da.push_back(k);
    }
    if (da.empty())
        return;
    // The data formats: the further columns beside the others, in their rows.
    for (size_t k : da) {
        const Reportspalte& s = folgespalten[k];
        const qsizetype spalte = Folgedatenspalte(k);
        for (const Folgezeile& z : zeilen_) {
            if (z.Zeile >= dokument.Zeilen.size() || z.Zeile >= dokument.Zellen.size())
                continue;
            const QString t = Anzeige(z.Werte[k], s.Format);
            QStringList& texte = dokument.Zeilen[z.Zeile];
            std::vector<Tabellenzelle>& zellen = dokument.Zellen[z.Zeile];
            while (texte.size() <= spalte)
                texte << QString();
            if (zellen.size() <= size_t(spalte))
                zellen.resize(size_t(spalte) + 1);
            texte[spalte] = t;
            zellen[size_t(spalte)] = Zelle(z.Werte[k], t, s.Format);
        }
        if (mitSumme) {
            while (dokument.Summen.size() <= spalte)
                dokument.Summen << QString();
            if (dokument.Summenzellen.size() <= size_t(spalte))
                dokument.Summenzellen.resize(size_t(spalte) + 1);
            const bool summiert = s.Summiert() && summenMitWert.contains(s.Summe);
            dokument.Summen[spalte] = summiert ? Summentext(s.Summe, Summenformat(s)) : QString();
            dokument.Summenzellen[size_t(spalte)] = summiert ? Summenzelle(s.Summe, Summenformat(s)) : Tabellenzelle{};
        }
    }
    const int anzahl = projekt.Folgespalten.Schlüsselspalten;
    const std::vector<Reportspalte> schlüssel(projekt.Spalten.begin(), projekt.Spalten.begin() + anzahl);
    double breite = 0, schlüsselbreite = 0;
    for (size_t i = 0; i < projekt.Spalten.size(); ++i) {
        breite += projekt.Spalten[i].Breite;
        if (int(i) < anzahl)
            schlüsselbreite += projekt.Spalten[i].Breite;
    }
    // As wide as the page holds, or as the project's own table where that is wider.
    const double raum = std::max(rechts() - links(), breite) - schlüsselbreite + 1e-6;
    size_t a = 0;
    while (a < da.size()) {
        // The columns of this page: at least one, then as many as the room holds.
        std::vector<size_t> seite{da[a]};
        double belegt = folgespalten[da[a]].Breite;
        for (++a; a < da.size() && belegt + folgespalten[da[a]].Breite <= raum; ++a) {
            belegt += folgespalten[da[a]].Breite;
            seite.push_back(da[a]);
        }
        spalten = schlüssel;
        for (size_t k : seite)
            spalten.push_back(folgespalten[k]);
        SeiteBeginnen();
        Tabellenkopf();
        size_t vorige = zeilen_.empty() ? 0 : zeilen_.front().Seite;
        for (const Folgezeile& z : zeilen_) {
            std::vector<Wert> werte = z.Schlüssel;
            for (size_t k : seite)
                werte.push_back(z.Werte[k]);
            const Zeilensatz satz = ZeileVorbereiten(spalten, werte);
            if (z.Seite != vorige || (!Passt(zeile() * satz.Höhe) && seiteBenutzt)) {
                SeiteBeginnen();
                Tabellenkopf();
            }
            vorige = z.Seite;
            QStringList texte;
            std::vector<Tabellenzelle> zellen;
            ZeileSetzen(spalten, werte, satz, texte, zellen);
            seiteBenutzt = true;
        }
        if (mitSumme) {
            bool summiert = false;
            for (size_t k : seite)
                summiert = summiert || !folgespalten[k].Summe.isEmpty();
            if (summiert) {
                if ((summenseite != vorige && !zeilen_.empty()) || (!Passt(zeile() * 1.3) && seiteBenutzt)) {
                    SeiteBeginnen();
                    Tabellenkopf();
                }
                // The line under the table of this page only.
                double ende = links();
                for (const Reportspalte& s : spalten)
                    ende += s.Breite;
                QStringList texte;
                std::vector<Tabellenzelle> zellen;
                SummenzeileSetzen(spalten, std::min(ende, rechts()), texte, zellen);
            }
            seiteBenutzt = true;
        }
    }
    if (überzahl > 0) {
        if (!Passt(zeile() * 1.5) && seiteBenutzt)
            SeiteBeginnen();
        y += zeile() * 0.5;
        const QString hinweis =
            überzahl == 1 ? QStringLiteral("Die Liste hat 1 weitere Spalte, die dieser Report nicht druckt: er druckt Spalten bis zur Nummer %1.")
                                .arg(projekt.Folgespalten.Bis)
                          : QStringLiteral("Die Liste hat %1 weitere Spalten, die dieser Report nicht druckt: er druckt Spalten bis zur Nummer %2.")
                                .arg(überzahl)
                                .arg(projekt.Folgespalten.Bis);
        const QStringList zeilen = Umbrechen(hinweis, rechts() - links(), projekt.Schriftgröße, true, Maß(), 4);
        for (const QString& z : zeilen) {
            dokument.Seiten.back().Texte.push_back({links(), y, rechts() - links(), zeile(), z, 0, true});
            y += zeile();
        }
    }
    spalten = projekt.Spalten;
    tabelleGeschlossen = true;
    // Whatever follows starts on a page of its own, under its own heading.
    neueSeite = true;
}

// Places the elements of the record's page `seite` at (x0, y0). A PDF file's further pages
// follow on pages of their own; false with the reason when a file cannot be read.
bool Reportmaschine::Daten::ElementeSetzen(double x0, double y0, int seite)
{
    std::vector<Seitenpdf> folgeseiten;
    for (const Reportelement& e : projekt.Elemente) {
        if (e.Seite != 0 && e.Seite != seite)
            continue;
        if (e.Bild) {
            QString name = e.Text.trimmed();
            if (name.startsWith(QChar(0x00AB)) && name.endsWith(QChar(0x00BB)))
                name = name.mid(1, name.size() - 2);
            const Wert w = variablen.value(name);
            bool ok = false;
            const int32_t handle = w.Text.trimmed().toInt(&ok);
            if (ok && w.Typ == Reporttyp::BildHandle) {
                const QByteArray png = Reportbild(handle);
                if (!png.isEmpty())
                    dokument.Seiten.back().Bilder.push_back({x0 + e.X, y0 + e.Y, e.Breite, e.Höhe, png});
            }
            continue;
        }
        const QString t = PlatzhalterErsetzen(e.Text, [&](const QString& n) { return Wertetext(n); });
        if (e.PdfDatei) {
            const QString datei = t.trimmed();
            const auto& zählen = ReportausgabeHolen().PdfSeiten;
            const int seiten = datei.isEmpty() || !zählen ? 0 : zählen(datei);
            if (seiten <= 0) {
                fehlercode = Ergebnis::Dateifehler;
                fehler = datei.isEmpty() ? QStringLiteral("Der Report nennt keine PDF-Datei.")
                                         : QStringLiteral("Die PDF-Datei \"%1\" kann nicht gelesen werden.").arg(datei);
                return false;
            }
            dokument.Seiten.back().Pdfseiten.push_back({x0 + e.X, y0 + e.Y, e.Breite, e.Höhe, datei, 0});
            for (int k = 1; k < seiten; ++k)
                folgeseiten.push_back({x0 + e.X, y0 + e.Y, e.Breite, e.Höhe, datei, k});
            continue;
        }
        dokument.Seiten.back().Texte.push_back({x0 + e.X, y0 + e.Y, e.Breite, e.Höhe, t, e.Ausrichtung, e.Fett});
    }
    for (const Seitenpdf& p : folgeseiten) {
        SeiteBeginnen();
        dokument.Seiten.back().Pdfseiten.push_back(p);
    }
    return true;
}
