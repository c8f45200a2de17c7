#include "platform/report/Reportmaschine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Format.h"
#include "base/Uhr.h"
#include "base/Variant.h"
#include "base/Zahltext.h"
#include "platform/report/Druckerdatei.h"
#include "platform/report/Reportmail.h"
#include "platform/ui/Meldungen.h"
#include "platform/report/Reportbilder.h"
#include "platform/zip/Zip.h"

namespace {

struct Wert {
    QString Text;
    int32_t Typ = Reporttyp::Text;
};

// Height of a text line in millimetres for a font size in points: the font's own line height,
// or the looser spacing the engine uses unless the exact one is asked for.
double Zeilenhöhe(double punkt, bool genau)
{
    return punkt * 0.3528 * (genau ? 1.2 : 1.45);
}

// In the German form a point groups thousands: exactly three digits follow each one ("1.234,56").
// A text with any other point ("654.5") is no German number.
bool PunkteTrennenTausender(const QString& t)
{
    for (qsizetype i = t.indexOf(QLatin1Char('.')); i >= 0; i = t.indexOf(QLatin1Char('.'), i + 1)) {
        qsizetype ziffern = 0;
        while (i + 1 + ziffern < t.size() && t.at(i + 1 + ziffern) >= QLatin1Char('0') && t.at(i + 1 + ziffern) <= QLatin1Char('9'))
            ++ziffern;
        if (ziffern != 3)
            return false;
    }
    return true;
}

// A number the print hands over: German ("1.234,56") or invariant (" 45658", "654.5", "1E+100").
std::optional<double> ZahlLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto z = PunkteTrennenTausender(t) ? ZahlAusText(t) : std::nullopt)
        return z;
    bool ok = false;
    const double d = t.toDouble(&ok);   // invariant form " 45658", "1E+100"
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The text a value shows, under the column's format when one is given.
QString Anzeige(const Wert& w, const QString& format = {})
{
    const int32_t art = w.Typ & 0x7F000000;
    if (art == (Reporttyp::Datum & 0x7F000000)) {
        // A date comes as its serial number in the invariant form (" 45667.375" with its time of
        // day), whose point is no thousands separator.
        bool invariant = false;
        const double serial = w.Text.trimmed().toDouble(&invariant);
        const auto z = invariant ? std::optional<double>(serial) : ZahlLesen(w.Text);
        if (!z || *z > 1e90 || *z < -1e6)
            return {};
        const Date d = Date::fromSerial(*z);
        return format.isEmpty() ? d.dateOnly().toGerman() : Format(Variant(d), format);
    }
    if (art == (Reporttyp::Boolean & 0x7F000000)) {
        const QString t = w.Text.trimmed().toUpper();
        if (t == QStringLiteral("T") || t == QStringLiteral("TRUE") || t == QStringLiteral("WAHR") || t == QStringLiteral("-1"))
            return QStringLiteral("Ja");
        if (t == QStringLiteral("F") || t == QStringLiteral("FALSE") || t == QStringLiteral("FALSCH") || t == QStringLiteral("0"))
            return QStringLiteral("Nein");
        return w.Text;
    }
    if (art == (Reporttyp::Zahl & 0x7F000000)) {
        if (format.isEmpty())
            return w.Text.trimmed();
        const auto z = ZahlLesen(w.Text);
        return z ? Format(Variant(*z), format) : w.Text.trimmed();
    }
    return w.Text;
}

QString SummeText(double s)
{
    return Format(Variant(s), QStringLiteral("#,##0.00"));
}

bool IstZahlOderDatum(int32_t typ)
{
    const int32_t art = typ & 0x7F000000;
    return art == (Reporttyp::Zahl & 0x7F000000) || art == (Reporttyp::Datum & 0x7F000000);
}

// The cell a value gives in the spreadsheet: numbers and dates with their value, the rest as
// printed.
Tabellenzelle Zelle(const Wert& w, const QString& angezeigt, const QString& format)
{
    const int32_t art = w.Typ & 0x7F000000;
    Tabellenzelle z;
    if (art == (Reporttyp::Zahl & 0x7F000000) || art == (Reporttyp::Datum & 0x7F000000)) {
        const auto zahl = ZahlLesen(w.Text);
        const bool datum = art == (Reporttyp::Datum & 0x7F000000);
        if (zahl && (!datum || (*zahl < 1e90 && *zahl > -1e6))) {
            z.Typ = datum ? Tabellenzelle::Datum : Tabellenzelle::Zahl;
            z.Wert = datum ? std::floor(*zahl) : *zahl;
            z.Anzeige = angezeigt;
            z.Format = datum ? QString() : format;
            return z;
        }
        if (datum || w.Text.trimmed().isEmpty())
            return z;
    }
    if (!angezeigt.isEmpty()) {
        z.Typ = Tabellenzelle::Text;
        z.Anzeige = angezeigt;
    }
    return z;
}

// Known endings of export files: a typed name that ends in one of another kind gets the ending of
// its content instead.
const QStringList Exportendungen = {QStringLiteral("pdf"), QStringLiteral("xml"), QStringLiteral("rtf"), QStringLiteral("xls"),
                                    QStringLiteral("xlsx")};

}  // namespace

struct Reportmaschine::Daten {
    // Definitions.
    QHash<QString, Wert> variablen, felder;
    QStringList variablenfolge, feldfolge;
    QHash<QString, double> summen;
    QSet<QString> summenMitWert;   // the sums a printed row gave a number to
    QStringList sortierungen;
    std::map<int, int> optionen;
    std::map<int, QString> optionstexte, jobtexte;
    bool genauerZeilenabstand = false;   // job option: holds for every print of the job
    // The other job options by their number (KomprimierteVorschau, TeilzeilenSummieren, Sofortvorschau).
    std::map<int, int> joboptionen{{Reportoption::KomprimierteVorschau, 0}, {Reportoption::TeilzeilenSummieren, 1},
                                   {Reportoption::Sofortvorschau, 1}};
    std::map<QString, QString> parameter;   // "FORMAT|Schlüssel"

    // The print.
    bool gestartet = false;
    int startfehler = Ergebnis::KeinDruck;   // what the output calls answer without a started print
    int projektart = 2;
    QString projektpfad;
    QString drucker;   // the project's printer from its printer file; empty: the default printer
    Reportprojekt projekt;
    // The columns of the table as it is laid out now: the project's, on the pages of further
    // columns the repeated ones and those of the page.
    std::vector<Reportspalte> spalten;
    // The further columns of the pattern (number Von first) and what the table's rows gave them.
    struct Folgezeile {
        size_t Seite = 0;              // the page the row stands on among the project's columns
        size_t Zeile = 0;              // its place among the document's rows
        std::vector<Wert> Schlüssel;   // the values of the repeated columns
        std::vector<Wert> Werte;       // the values of the further columns
    };
    std::vector<Reportspalte> folgespalten;
    std::vector<Folgezeile> folgezeilen;
    bool folgesumme = false;   // the table's total row stands under the project's columns
    size_t summenseite = 0;
    QSet<QString> benutzt;
    Reportdokument dokument;
    bool seiteOffen = false, seiteBenutzt = false, neueSeite = false, endeVerschoben = false;
    bool tabelleGeschlossen = false;   // PrintFieldsEnd placed the table's end; a second one adds nothing
    bool tabellenkopf = false;
    // The open group of the table: its field's value and the fields of its last row.
    bool gruppeOffen = false;
    QString gruppenwert;
    QHash<QString, Wert> gruppenfelder;
    // A group's lines belong to its rows: a field of the row wins over a variable of its name.
    bool felderZuerst = false;
    double y = 0;
    int etikett = 0;
    QString fehler, exportdatei;
    // The user cancelled (progress box or output dialog): the print ends without any output.
    bool abgebrochen = false;
    // A file the report shows could not be read: the print ends without any output.
    bool gescheitert = false;
    std::unique_ptr<Fortschrittsbox> box;
    QString boxtitel;

    // Starting values of every print: each print chooses its own target.
    void OptionenGrundwerte()
    {
        optionen.clear();
        optionen[Reportoption::Kopien] = 1;
        optionen[Reportoption::KopienDurchDrucker] = 1;   // the copies go to the printer with the job
        optionen[Reportoption::LetzteSeite] = 9999;
        optionen[Reportoption::Ausgabeziel] = Ausgabeziel::Vorschau;
    }

    double zeile() const { return Zeilenhöhe(projekt.Schriftgröße, genauerZeilenabstand); }
    double links() const { return projekt.Ränder[0]; }
    double oben() const { return projekt.Ränder[1]; }
    double rechts() const { return projekt.Seitenbreite - projekt.Ränder[2]; }
    double unten() const { return projekt.Seitenhöhe - projekt.Ränder[3]; }
    double fußhöhe() const { return projekt.Fuß.isEmpty() ? 0 : (projekt.Fuß.size() + 0.5) * zeile(); }

    // The value of a name: a variable or a field (in a group's lines a field first).
    Wert Benannt(const QString& name) const
    {
        if (felderZuerst && felder.contains(name))
            return felder.value(name);
        return variablen.contains(name) ? variablen.value(name) : felder.value(name);
    }

    // The number a name holds: a sum, a variable or a field; none when it holds no number.
    std::optional<double> Zahlwert(const QString& name) const
    {
        if (name.startsWith(QLatin1Char('@')) && summen.contains(name))
            return summen.value(name);
        return ZahlLesen(Benannt(name).Text);
    }

    // «= A + B - C»: the sum of its terms in ten-thousandths, as the amounts are kept.
    Wert Rechenwert(const QString& ausdruck) const
    {
        Currency summe;
        for (const Rechenglied& g : Rechenglieder(ausdruck)) {
            const Currency c = Currency::fromDouble(g.Name.isEmpty() ? g.Zahl : Zahlwert(g.Name).value_or(0));
            summe = g.Vorzeichen < 0 ? summe - c : summe + c;
        }
        return Wert{DoubleText(summe.toDouble()), Reporttyp::Zahl};
    }

    // «Name» or «Name|Format»: the value, under the format when one is given.
    QString Wertetext(const QString& platzhalter)
    {
        const qsizetype strich = platzhalter.indexOf(QLatin1Char('|'));
        const QString name = strich < 0 ? platzhalter : platzhalter.left(strich);
        const QString format = strich < 0 ? QString() : platzhalter.mid(strich + 1);
        if (name.startsWith(QLatin1Char('=')))
            return Anzeige(Rechenwert(name), format.isEmpty() ? QStringLiteral("#,##0.00") : format);
        if (!format.isEmpty() && name != QStringLiteral("Seite")) {
            const Wert w = name.startsWith(QLatin1Char('@')) && summen.contains(name)
                               ? Wert{DoubleText(summen.value(name)), Reporttyp::Zahl}
                               : Benannt(name);
            return Anzeige(w, format);
        }
        if (name == QStringLiteral("Seite"))
            return QString::number(std::max<size_t>(1, dokument.Seiten.size()));
        if (name.startsWith(QLatin1Char('@')) && summen.contains(name))
            return SummeText(summen.value(name));
        // Page texts show variables first: a journal field may carry the same name as the
        // account variable of an account sheet ("KontoNr").
        if (felderZuerst && felder.contains(name))
            return Anzeige(felder.value(name));
        if (variablen.contains(name))
            return Anzeige(variablen.value(name));
        if (felder.contains(name))
            return Anzeige(felder.value(name));
        return {};
    }

    // Width of a text in millimetres: measured by the installed output, else estimated (a digit
    // of the fonts in use is at most 0.64 em wide, bold ones a tenth more).
    double Textbreite(const QString& t, double punkt, bool fett) const
    {
        if (const auto& maß = ReportausgabeHolen().Textbreite)
            return maß(t, projekt.Schriftname, punkt, fett);
        return double(t.size()) * punkt * 0.3528 * 0.64 * (fett ? 1.1 : 1.0);
    }

    // Breaks a text into lines of at most `breite` millimetres: at blanks and after hyphens, a
    // word longer than a line by characters. More than `höchstens` lines: the rest stays on the
    // last one (which the painting shortens with "…").
    QStringList Umbrechen(const QString& text, double breite, double punkt, bool fett, int höchstens = 1000) const
    {
        QStringList wörter;
        QString w;
        for (const QChar c : text) {
            w += c;
            if (c == QLatin1Char(' ') || c == QLatin1Char('-')) {
                wörter << w;
                w.clear();
            }
        }
        if (!w.isEmpty())
            wörter << w;
        QStringList zeilen;
        QString zeile;
        for (QString wort : wörter) {
            if (zeilen.size() == höchstens - 1) {
                zeile += wort;
                continue;
            }
            if (Textbreite((zeile + wort).trimmed(), punkt, fett) <= breite) {
                zeile += wort;
                continue;
            }
            if (!zeile.trimmed().isEmpty()) {
                zeilen << zeile.trimmed();
                zeile.clear();
            }
            // A word wider than the line is cut by characters.
            while (Textbreite(wort.trimmed(), punkt, fett) > breite && wort.size() > 1 && zeilen.size() < höchstens - 1) {
                int n = int(wort.size()) - 1;
                while (n > 1 && Textbreite(wort.left(n), punkt, fett) > breite)
                    --n;
                zeilen << wort.left(n);
                wort = wort.mid(n);
            }
            zeile = wort;
        }
        if (!zeile.trimmed().isEmpty() || zeilen.isEmpty())
            zeilen << zeile.trimmed();
        return zeilen;
    }

    // One cell of a line of the table for the fitting of numbers: where it may stand and the text
    // placed in it (-1: nothing).
    struct Platz {
        double X = 0, Breite = 0;
        int Ausrichtung = 0;
        int Text = -1;
    };

    // Room beside the place `p` towards its neighbour on side `links` (true: `p` lies left of the
    // number): the gap between the two and the unused part of `p` on that side.
    double Freiraum(const Platz& p, double lücke, bool pLiegtLinks) const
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
    void ZahlenEinpassen(const std::vector<Platz>& plätze)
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

    // `umbrechen`: a line whose values hold line breaks prints as several lines, and so does a
    // line of one part that is wider than the page (page headers, which grow downwards; a footer
    // keeps the height it reserved).
    void Textzeilen(const QStringList& zeilen, double& yy, bool fett, bool umbrechen = false)
    {
        const double b = rechts() - links();
        for (const QString& z : zeilen) {
            QString text = PlatzhalterErsetzen(z, [&](const QString& n) { return Wertetext(n); });
            QStringList unterzeilen{text};
            if (umbrechen) {
                unterzeilen.clear();
                for (const QString& u : text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'))) {
                    if (!u.contains(QLatin1Char('\t')) && Textbreite(u, projekt.Schriftgröße, fett) > b)
                        unterzeilen << Umbrechen(u, b, projekt.Schriftgröße, fett);
                    else
                        unterzeilen << u;
                }
            }
            for (const QString& u : unterzeilen) {
                const QStringList teile = u.split(QLatin1Char('\t'));
                for (int i = 0; i < teile.size() && i < 3; ++i)
                    if (!teile.at(i).isEmpty())
                        dokument.Seiten.back().Texte.push_back(
                            {links(), yy, b, zeile(), teile.at(i), teile.size() == 1 ? 0 : (i == 0 ? 0 : i == 1 ? 2 : 1), fett});
                yy += zeile();
            }
        }
    }

    void SeiteSchließen()
    {
        if (!seiteOffen)
            return;
        double yy = unten() - projekt.Fuß.size() * zeile();
        Textzeilen(projekt.Fuß, yy, false);
        seiteOffen = false;
    }

    void SeiteBeginnen()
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
        Textzeilen(projekt.Kopf, y, true, true);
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
        }
        if (!projekt.Kopf.isEmpty())
            y += zeile() * 0.5;
    }

    // The lines of a column heading: the heading keeps its own line breaks, and a line wider than
    // the column goes on to further lines at its blanks and hyphens. A word wider than the column
    // first takes a smaller font for the whole heading, down to the floor of numbers, and only
    // below that floor is it broken by characters. `punkt` gets the size (0: the document's).
    QStringList Kopfzeilen(const QString& text, double breite, double& punkt) const
    {
        const double größe = projekt.Schriftgröße;
        const double boden = std::max(5.0, größe * 0.7);
        QString t = text;
        const QStringList teile = t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                      .split(QLatin1Char('\n'));
        double p = größe;
        for (const QString& teil : teile) {
            // The pieces that no line break may divide: the whole part when it has no blank (a
            // word shrinks to stay on one line), else its words and the pieces after hyphens.
            QStringList stücke;
            if (!teil.trimmed().contains(QLatin1Char(' '))) {
                stücke << teil.trimmed();
            } else {
                QString w;
                for (const QChar c : teil) {
                    if (c != QLatin1Char(' '))
                        w += c;
                    if ((c == QLatin1Char(' ') || c == QLatin1Char('-')) && !w.isEmpty()) {
                        stücke << w;
                        w.clear();
                    }
                }
                if (!w.isEmpty())
                    stücke << w;
            }
            for (const QString& stück : stücke) {
                const double nötig = Textbreite(stück, größe, true) * 1.04;
                if (nötig > breite)
                    p = std::min(p, std::max(boden, größe * breite / nötig));
            }
        }
        punkt = p < größe ? p : 0;
        QStringList zeilen;
        for (const QString& teil : teile) {
            const QString z = teil.trimmed();
            if (z.isEmpty() && teile.size() > 1)
                continue;
            if (Textbreite(z, p, true) * 1.02 <= breite)
                zeilen << z;
            else
                zeilen << Umbrechen(z, breite / 1.02, p, true);
        }
        return zeilen;
    }

    void Tabellenkopf()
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

    bool Passt(double höhe) const { return y + höhe <= unten() - fußhöhe() + 1e-9; }

    // Closes the open group: its footer lines with the fields of its last row.
    void GruppeSchließen()
    {
        if (!gruppeOffen)
            return;
        gruppeOffen = false;
        std::swap(felder, gruppenfelder);
        felderZuerst = true;
        Textzeilen(projekt.Gruppenfuß, y, false);
        felderZuerst = false;
        std::swap(felder, gruppenfelder);
        if (!projekt.Gruppenfuß.isEmpty())
            y += zeile() * 0.5;
    }

    // Takes the project's columns for the table and lays out the pattern of its further ones.
    void SpaltenEinrichten()
    {
        spalten = projekt.Spalten;
        folgespalten.clear();
        folgezeilen.clear();
        folgesumme = false;
        const Reportfolgespalten& f = projekt.Folgespalten;
        if (f.Vorhanden() && !projekt.Spalten.empty())
            for (int n = f.Von; n <= f.Bis; ++n)
                folgespalten.push_back(f.Spalte(n));
    }

    // Places one row under the columns `sp`, one value each; gives the texts and cells of the row.
    void ZeileSetzen(const std::vector<Reportspalte>& sp, const std::vector<Wert>& werte, QStringList& zeilentexte,
                     std::vector<Tabellenzelle>& zellen)
    {
        double x = links();
        std::vector<Platz> plätze;
        for (size_t i = 0; i < sp.size(); ++i) {
            const Reportspalte& s = sp[i];
            const Wert& w = werte[i];
            const QString t = Anzeige(w, s.Format);
            auto& texte = dokument.Seiten.back().Texte;
            Seitentext st{x, y, s.Breite - 1, zeile(), t, s.Ausrichtung, false};
            st.Zahl = IstZahlOderDatum(w.Typ);
            plätze.push_back({x, s.Breite - 1, s.Ausrichtung, int(texte.size())});
            texte.push_back(st);
            zeilentexte << t;
            zellen.push_back(Zelle(w, t, s.Format));
            x += s.Breite;
        }
        ZahlenEinpassen(plätze);
        y += zeile();
    }

    // The value of a row in a column with a sum adds up into it.
    void Summieren(const Reportspalte& s, const Wert& w)
    {
        if (!s.Summiert())
            return;
        const std::optional<double> z = ZahlLesen(w.Text);
        summen[s.Summe] += z.value_or(0);
        if (z)
            summenMitWert.insert(s.Summe);
    }

    // The total row under the columns `sp`, its line from the left margin to `linienende`; gives its
    // texts and cells.
    // The data formats' cell of a total the print hands over: a number when the total is one
    // placeholder of a number ("«BWA.Fußwert3|#,##0.00»"), else the text as it is shown.
    Tabellenzelle ÜbergebeneSumme(const QString& vorlage, const QString& angezeigt) const
    {
        static const QRegularExpression einzeln(QStringLiteral("^\\s*\u00AB([^\u00AB\u00BB|=]+)(?:\\|([^\u00AB\u00BB]*))?\u00BB\\s*$"));
        const QRegularExpressionMatch m = einzeln.match(vorlage);
        if (m.hasMatch()) {
            const QString name = m.captured(1).trimmed();
            const Wert w = name.startsWith(QLatin1Char('@')) && summen.contains(name) ? Wert{DoubleText(summen.value(name)), Reporttyp::Zahl}
                                                                                      : Benannt(name);
            const Tabellenzelle z = Zelle(w, angezeigt, m.captured(2).isEmpty() ? QStringLiteral("#,##0.00") : m.captured(2));
            if (z.Typ == Tabellenzelle::Zahl)
                return z;
        }
        return {Tabellenzelle::Text, 0, angezeigt, QString()};
    }

    void SummenzeileSetzen(const std::vector<Reportspalte>& sp, double linienende, QStringList& summentexte,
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
                const double summe = summen.value(s.Summe);
                Seitentext st{x, y, s.Breite - 1, zeile(), SummeText(summe), 1, true};
                st.Zahl = true;
                plätze.back().Text = int(texte.size());
                texte.push_back(st);
                summentexte << st.Text;
                zellen.push_back({Tabellenzelle::Zahl, summe, st.Text, QStringLiteral("#,##0.00")});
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
    // kept for their pages and add up into their sums.
    void FolgezeileMerken()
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
    }

    // After the table's end: the further columns that are there go on to pages of their own, as
    // many to a page as the table's width holds, beside the repeated columns; the rows break into
    // pages where they broke under the project's columns (or earlier, where a higher heading
    // leaves less room), the total row closes each. The data formats get them as columns of the
    // same rows.
    void FolgespaltenDrucken()
    {
        std::vector<Folgezeile> zeilen_;
        zeilen_.swap(folgezeilen);
        const bool mitSumme = folgesumme;
        folgesumme = false;
        if (folgespalten.empty() || (zeilen_.empty() && !mitSumme))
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
            dokument.Spaltenköpfe << PlatzhalterErsetzen(s.Überschrift, [&](const QString& n) { return Wertetext(n); });
            for (const Folgezeile& z : zeilen_) {
                if (z.Zeile >= dokument.Zeilen.size() || z.Zeile >= dokument.Zellen.size())
                    continue;
                const QString t = Anzeige(z.Werte[k], s.Format);
                dokument.Zeilen[z.Zeile] << t;
                dokument.Zellen[z.Zeile].push_back(Zelle(z.Werte[k], t, s.Format));
            }
            if (mitSumme && s.Summiert() && summenMitWert.contains(s.Summe)) {
                const double summe = summen.value(s.Summe);
                dokument.Summen << SummeText(summe);
                dokument.Summenzellen.push_back({Tabellenzelle::Zahl, summe, SummeText(summe), QStringLiteral("#,##0.00")});
            } else if (mitSumme) {
                dokument.Summen << QString();
                dokument.Summenzellen.push_back({});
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
                if (z.Seite != vorige || (!Passt(zeile()) && seiteBenutzt)) {
                    SeiteBeginnen();
                    Tabellenkopf();
                }
                vorige = z.Seite;
                std::vector<Wert> werte = z.Schlüssel;
                for (size_t k : seite)
                    werte.push_back(z.Werte[k]);
                QStringList texte;
                std::vector<Tabellenzelle> zellen;
                ZeileSetzen(spalten, werte, texte, zellen);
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
        spalten = projekt.Spalten;
        tabelleGeschlossen = true;
        // Whatever follows starts on a page of its own, under its own heading.
        neueSeite = true;
    }

    // Exports of a file need a writable folder; checked before the first row so that the print
    // job reports the failure (-13) instead of printing into nothing.
    bool ExportMöglich()
    {
        // Without a file name the user names it at the end of the print.
        if (optionen[Reportoption::Ausgabeziel] != Ausgabeziel::Datei || Parameter(QStringLiteral("Export.File")).trimmed().isEmpty())
            return true;
        const QString ordner = Exportordner();
        const QFileInfo fi(ordner);
        if (!fi.isDir()) {
            fehler = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(ordner);
            return false;
        }
        if (!fi.isWritable()) {
            fehler = QStringLiteral("Der Ordner \"%1\" ist nicht beschreibbar.").arg(ordner);
            return false;
        }
        return true;
    }

    QString Format() const
    {
        const auto it = optionstexte.find(Reportoption::Exportformat);
        return it == optionstexte.end() ? QStringLiteral("PDF") : it->second.toUpper();
    }
    QString Parameter(const QString& schlüssel) const
    {
        const auto it = parameter.find(Format() + QLatin1Char('|') + schlüssel);
        return it == parameter.end() ? QString() : it->second;
    }
    QString Exportordner() const
    {
        QString o = Parameter(QStringLiteral("Export.Path"));
        if (o.isEmpty())
            o = QFileInfo(projektpfad).absolutePath();
        return o;
    }
    QString Endung() const
    {
        const QString f = Format();
        return f == QStringLiteral("XLS") ? QStringLiteral(".XLSX") : QLatin1Char('.') + f;
    }

    // The report's title: the title variable of the caller, else the project's description, else
    // the project's file name.
    QString Titel() const
    {
        const QString variable = variablen.value(QStringLiteral("Allgemeines.ReportTitel")).Text.trimmed();
        if (!variable.isEmpty())
            return variable;
        if (!projekt.Beschreibung.trimmed().isEmpty())
            return projekt.Beschreibung.trimmed();
        return QFileInfo(projektpfad).completeBaseName();
    }
    QString Reportdatum() const
    {
        const auto it = variablen.find(QStringLiteral("Allgemeines.AusgabeReportDatum"));
        const QString d = it == variablen.end() ? QString() : Anzeige(*it);
        return d.isEmpty() ? Heute().toGerman() : d;
    }

    // Places the elements of the record's page `seite` at (x0, y0). A PDF file's further pages
    // follow on pages of their own; false with the reason when a file cannot be read.
    bool ElementeSetzen(double x0, double y0, int seite)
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
                    gescheitert = true;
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

    int Exportieren();
    bool Schreiben(const QString& format, const QString& pfad);
};

Reportmaschine::Reportmaschine() : d_(std::make_unique<Daten>())
{
    d_->OptionenGrundwerte();
}

Reportmaschine::~Reportmaschine() = default;

const Reportdokument& Reportmaschine::Dokument() const
{
    return d_->dokument;
}

QString Reportmaschine::LetzterFehler() const
{
    return d_->fehler;
}

QString Reportmaschine::LetzteExportdatei() const
{
    return d_->exportdatei;
}

QString Reportmaschine::GetOptionString(int option)
{
    switch (option) {
    case Reportoption::EndungEtikett:
        return QStringLiteral("lbl");
    case Reportoption::EndungListe:
        return QStringLiteral("lst");
    case Reportoption::EndungKarte:
        return QStringLiteral("crd");
    default:
        const auto it = d_->jobtexte.find(option);
        return it == d_->jobtexte.end() ? QString() : it->second;
    }
}

int Reportmaschine::SetOptionString(int option, const QString& wert)
{
    d_->jobtexte[option] = wert;
    return 0;
}

int Reportmaschine::SetOption(int option, int wert)
{
    if (option == Reportoption::GenauerZeilenabstand) {
        d_->genauerZeilenabstand = wert != 0;
        return 0;
    }
    const auto it = d_->joboptionen.find(option);
    if (it == d_->joboptionen.end())
        return -1;
    it->second = wert != 0 ? 1 : 0;
    return 0;
}

int Reportmaschine::GetOption(int option)
{
    if (option == Reportoption::GenauerZeilenabstand)
        return d_->genauerZeilenabstand ? 1 : 0;
    const auto it = d_->joboptionen.find(option);
    return it == d_->joboptionen.end() ? -1 : it->second;
}

int Reportmaschine::SelectFileDlgTitleEx(const QString& titel, int projektart, QString& pfad)
{
    if (const auto& dlg = ReportausgabeHolen().Dateidialog)
        return dlg(titel, projektart, pfad);
    return Ergebnis::Abbruch;
}

int Reportmaschine::DefineSortOrderStart()
{
    d_->sortierungen.clear();
    return 0;
}

int Reportmaschine::DefineSortOrder(const QString& kennung, const QString&)
{
    d_->sortierungen << kennung;
    return 0;
}

int Reportmaschine::DefineFieldStart()
{
    d_->felder.clear();
    d_->feldfolge.clear();
    return 0;
}

int Reportmaschine::DefineVariableStart()
{
    d_->variablen.clear();
    d_->variablenfolge.clear();
    return 0;
}

int Reportmaschine::DefineVariableExt(const QString& name, const QString& wert, int32_t typ)
{
    if (!d_->variablen.contains(name))
        d_->variablenfolge << name;
    d_->variablen.insert(name, {wert, typ});
    return 0;
}

int Reportmaschine::DefineVariableExtHandle(const QString& name, int32_t handle, int32_t typ)
{
    return DefineVariableExt(name, QString::number(handle), typ);
}

int Reportmaschine::DefineFieldExt(const QString& name, const QString& wert, int32_t typ)
{
    if (!d_->felder.contains(name))
        d_->feldfolge << name;
    d_->felder.insert(name, {wert, typ});
    return 0;
}

int Reportmaschine::DefineSumVariable(const QString& name, const QString& wert)
{
    const std::optional<double> z = ZahlLesen(wert);
    d_->summen.insert(name, z.value_or(0));
    if (z && *z != 0)
        d_->summenMitWert.insert(name);
    else
        d_->summenMitWert.remove(name);
    return 0;
}

int Reportmaschine::PrintIsFieldUsed(const QString& name)
{
    return d_->benutzt.contains(name) ? 1 : 0;
}

int Reportmaschine::PrintIsVariableUsed(const QString& name)
{
    return d_->benutzt.contains(name) ? 1 : 0;
}

int Reportmaschine::PrintWithBoxStart(int projektart, const QString& pfad, int, int, const QString& titel)
{
    Daten& d = *d_;
    d.box.reset();   // a box left by a print that did not end
    d.boxtitel = titel;
    d.abgebrochen = false;
    d.gescheitert = false;
    d.OptionenGrundwerte();
    d.summen.clear();   // sums count from 0 in every print
    d.summenMitWert.clear();
    d.gestartet = false;
    d.dokument = Reportdokument{};
    d.seiteOffen = d.seiteBenutzt = d.neueSeite = d.endeVerschoben = d.tabelleGeschlossen = d.gruppeOffen = false;
    d.etikett = 0;
    d.fehler.clear();
    d.exportdatei.clear();
    d.parameter.clear();
    d.optionstexte.clear();
    d.projektart = projektart;
    d.projektpfad = pfad;
    d.drucker = DruckerdateiLesen(pfad).value(0);
    Reportprojekt p;
    const int r = ProjektLesen(pfad, p);
    if (r != 0 && r != Ergebnis::ProjektFehlt) {
        d.startfehler = r;
        return r;
    }
    d.startfehler = Ergebnis::KeinDruck;
    if (r == 0) {
        d.projekt = p;
        d.benutzt = p.BenutzteNamen();
        d.optionen[Reportoption::Formular] = p.Formular ? 1 : 0;
    } else {
        d.projekt = Reportprojekt{};
        d.projekt.Projektart = projektart;
        d.benutzt.clear();
    }
    d.SpaltenEinrichten();
    d.gestartet = true;
    d.dokument.Titel = titel;
    d.dokument.Breite = d.projekt.Seitenbreite;
    d.dokument.Höhe = d.projekt.Seitenhöhe;
    d.dokument.Schriftname = d.projekt.Schriftname;
    d.dokument.Schriftgröße = d.projekt.Schriftgröße;
    for (const Reportspalte& s : d.projekt.Spalten)
        d.dokument.Spaltenköpfe << (s.Überschrift.isEmpty() ? s.Feld : s.Überschrift);
    return r;
}

int Reportmaschine::DefineLayout(const QString& titel, int projektart, const QString& pfad)
{
    Daten& d = *d_;
    auto paare = [](const QStringList& folge, const QHash<QString, Wert>& werte) {
        std::vector<std::pair<QString, QString>> v;
        for (const QString& n : folge)
            v.emplace_back(n, werte.value(n).Text);
        return v;
    };
    int r = 0;
    if (const auto& designer = ReportausgabeHolen().Designer) {
        r = designer(titel, projektart, pfad, paare(d.variablenfolge, d.variablen), paare(d.feldfolge, d.felder));
    } else if (!QFileInfo::exists(pfad)) {
        const Reportprojekt p = StandardprojektErzeugen(projektart, QFileInfo(pfad).completeBaseName(), d.feldfolge, d.variablenfolge);
        r = ProjektSchreiben(pfad, p) ? 0 : Ergebnis::Exportfehler;
    }
    Reportprojekt p;
    if (ProjektLesen(pfad, p) == 0) {
        d.projekt = p;
        d.benutzt = p.BenutzteNamen();
        d.optionen[Reportoption::Formular] = p.Formular ? 1 : 0;
        d.SpaltenEinrichten();
        d.dokument.Spaltenköpfe.clear();
        for (const Reportspalte& s : p.Spalten)
            d.dokument.Spaltenköpfe << (s.Überschrift.isEmpty() ? s.Feld : s.Überschrift);
    }
    return r;
}

int Reportmaschine::PrintOptionsDialogTitle(const QString& titel, const QString& text)
{
    int ziel = d_->optionen[Reportoption::Ausgabeziel];
    int kopien = d_->optionen[Reportoption::Kopien];
    QString drucker = d_->drucker;
    if (const auto& dlg = ReportausgabeHolen().Optionsdialog) {
        const int r = dlg(titel, text, ziel, kopien, drucker);
        if (r != 0) {
            d_->abgebrochen = d_->abgebrochen || r == Ergebnis::Abbruch;
            return r;
        }
    }
    // A printer chosen for the printer output becomes the project's printer: the printer file
    // keeps it for the next prints and the print dialog's list shows it.
    if (ziel == Ausgabeziel::Drucker && drucker != d_->drucker) {
        QString fehler;
        if (!DruckerdateiSchreiben(d_->projektpfad, drucker, fehler))
            MsgBox(QStringLiteral("Die Druckerzuordnung der Reportdatei konnte nicht gespeichert werden.\r\r") + fehler,
                   vbOKOnly | vbExclamation);
        d_->drucker = drucker;
    }
    d_->optionen[Reportoption::Ausgabeziel] = ziel;
    d_->optionen[Reportoption::Kopien] = std::max(1, kopien);
    return 0;
}

int Reportmaschine::PrintSetOption(int option, int wert)
{
    if (option == Reportoption::Formular)
        return 0;   // a property of the project, not of the print
    d_->optionen[option] = wert;
    return 0;
}

int Reportmaschine::PrintGetOption(int option)
{
    const auto it = d_->optionen.find(option);
    return it == d_->optionen.end() ? 0 : it->second;
}

int Reportmaschine::PrintSetOptionString(int option, const QString& wert)
{
    d_->optionstexte[option] = wert;
    return 0;
}

int Reportmaschine::XSetParameter(int, const QString& format, const QString& schlüssel, const QString& wert)
{
    d_->parameter[format.toUpper() + QLatin1Char('|') + schlüssel] = wert;
    return 0;
}

QString Reportmaschine::PrintGetSortOrder()
{
    for (const QString& s : d_->projekt.Sortierungen)
        if (d_->sortierungen.contains(s))
            return s;
    return {};
}

int Reportmaschine::PrintGetCurrentPage()
{
    return std::max(1, int(d_->dokument.Seiten.size()));
}

int Reportmaschine::PrintSetBoxText(const QString& text, int prozent)
{
    Daten& d = *d_;
    if (d.abgebrochen)
        return Ergebnis::Abbruch;
    if (!d.box && d.gestartet)
        if (const auto& f = ReportausgabeHolen().Fortschritt)
            d.box = f(d.boxtitel);
    if (d.box && !d.box->Melden(text, prozent)) {
        d.abgebrochen = true;
        return Ergebnis::Abbruch;
    }
    return 0;
}

int Reportmaschine::Print()
{
    Daten& d = *d_;
    if (!d.gestartet)
        return d.startfehler;
    if (d.abgebrochen)
        return Ergebnis::Abbruch;
    const int ziel = d.optionen[Reportoption::Ausgabeziel];
    if (ziel == Ausgabeziel::Fax)
        return Ergebnis::DruckerFehlt;
    if (!d.ExportMöglich())
        return Ergebnis::Exportfehler;
    if (!d.projekt.Formular
        && (d.projektart == Projektart::Liste || (!d.projekt.Spalten.empty() && d.projekt.Elemente.empty()))) {
        if (!d.seiteOffen || d.seiteBenutzt || d.neueSeite)
            d.SeiteBeginnen();
        return 0;
    }
    // A page of a record of a card, form or label project; its first page starts the record.
    const int seite = std::clamp(d.optionen[Reportoption::Datensatzseite], 1, HöchsteKartenseite);
    d.optionen[Reportoption::Datensatzseite] = 1;
    if (seite == 1) {
        std::vector<std::pair<QString, QString>> satz;
        for (const QString& n : d.variablenfolge)
            if (d.benutzt.contains(n))
                satz.emplace_back(n, Anzeige(d.variablen.value(n)));
        d.dokument.Datensätze.push_back(satz);
    }
    double x0 = d.links(), y0 = 0;
    if (d.projektart == Projektart::Etikett) {
        const int jeSeite = d.projekt.EtikettSpalten * d.projekt.EtikettZeilen;
        const int platz = d.etikett % jeSeite;
        if (platz == 0 || !d.seiteOffen || d.neueSeite) {
            d.SeiteBeginnen();
            d.etikett = 0;
        }
        const int p = d.etikett % jeSeite;
        const double b = (d.rechts() - d.links()) / d.projekt.EtikettSpalten;
        const double h = (d.unten() - d.fußhöhe() - d.y) / d.projekt.EtikettZeilen;
        x0 = d.links() + (p % d.projekt.EtikettSpalten) * b;
        y0 = d.y + (p / d.projekt.EtikettSpalten) * h;
        ++d.etikett;
    } else {
        d.SeiteBeginnen();
        y0 = d.y;
    }
    if (!d.ElementeSetzen(x0, y0, seite))
        return Ergebnis::Dateifehler;
    d.seiteBenutzt = true;
    return 0;
}

int Reportmaschine::PrintFields()
{
    Daten& d = *d_;
    if (!d.gestartet)
        return d.startfehler;
    if (d.abgebrochen)
        return Ergebnis::Abbruch;
    if (d.optionen[Reportoption::Ausgabeziel] == Ausgabeziel::Fax)
        return Ergebnis::DruckerFehlt;
    if (!d.ExportMöglich())
        return Ergebnis::Exportfehler;
    if (d.projekt.Spalten.empty()) {
        if (d.projekt.Elemente.empty())
            return Ergebnis::KeinListenobjekt;
        // A list without a table: each record places the elements on a page of its own.
        if (!d.seiteOffen || d.neueSeite || d.seiteBenutzt)
            d.SeiteBeginnen();
        if (!d.ElementeSetzen(d.links(), d.y, 1))
            return Ergebnis::Dateifehler;
        d.seiteBenutzt = true;
        return 0;
    }
    if (!d.seiteOffen || d.neueSeite)
        d.SeiteBeginnen();
    d.Tabellenkopf();
    // A row of another group closes the open one and opens its own, all on one page.
    const bool gruppen = !d.projekt.Gruppenfeld.isEmpty();
    const QString gruppenwert = gruppen ? d.felder.value(d.projekt.Gruppenfeld).Text : QString();
    const bool wechsel = gruppen && (!d.gruppeOffen || gruppenwert != d.gruppenwert);
    const double gruppenzeilen =
        wechsel ? double((d.gruppeOffen ? d.projekt.Gruppenfuß.size() + 0.5 : 0) + d.projekt.Gruppenkopf.size()) : 0;
    if (!d.Passt(d.zeile() * (1 + gruppenzeilen)) && d.seiteBenutzt)
        return Ergebnis::NeueSeite;
    if (wechsel) {
        d.GruppeSchließen();
        d.felderZuerst = true;
        d.Textzeilen(d.projekt.Gruppenkopf, d.y, true);
        d.felderZuerst = false;
        d.gruppeOffen = true;
        d.gruppenwert = gruppenwert;
    }
    QStringList zeile;
    std::vector<Tabellenzelle> zellen;
    std::vector<Wert> werte;
    for (const Reportspalte& s : d.spalten) {
        werte.push_back(d.felder.value(s.Feld));
        d.Summieren(s, werte.back());
    }
    d.ZeileSetzen(d.spalten, werte, zeile, zellen);
    d.dokument.Zeilen.push_back(zeile);
    d.dokument.Zellen.push_back(std::move(zellen));
    if (gruppen)
        d.gruppenfelder = d.felder;
    d.FolgezeileMerken();
    d.seiteBenutzt = true;
    d.tabelleGeschlossen = false;
    return 0;
}

int Reportmaschine::PrintFieldsEnd()
{
    Daten& d = *d_;
    if (!d.gestartet)
        return d.startfehler;
    if (d.projekt.Spalten.empty())
        return d.projekt.Elemente.empty() ? Ergebnis::KeinListenobjekt : 0;
    if (d.tabelleGeschlossen && !d.endeVerschoben)
        return 0;
    if (!d.seiteOffen || d.endeVerschoben || d.neueSeite)
        d.SeiteBeginnen();
    d.endeVerschoben = false;
    d.Tabellenkopf();
    bool summen = false;
    for (const Reportspalte& s : d.spalten)
        summen = summen || !s.Summe.isEmpty();
    for (const Reportspalte& s : d.folgespalten)
        summen = summen || !s.Summe.isEmpty();
    const double gruppenfuß = d.gruppeOffen ? d.zeile() * double(d.projekt.Gruppenfuß.size()) : 0;
    if ((summen || d.gruppeOffen) && !d.Passt((summen ? d.zeile() * 1.3 : 0) + gruppenfuß) && d.seiteBenutzt) {
        d.endeVerschoben = true;
        return Ergebnis::NeueSeite;
    }
    d.GruppeSchließen();
    if (summen) {
        d.dokument.Summen.clear();
        d.dokument.Summenzellen.clear();
        d.SummenzeileSetzen(d.spalten, d.rechts(), d.dokument.Summen, d.dokument.Summenzellen);
        d.folgesumme = true;
        d.summenseite = d.dokument.Seiten.size();
    }
    d.seiteBenutzt = true;
    d.tabelleGeschlossen = true;
    d.FolgespaltenDrucken();
    return 0;
}

int Reportmaschine::PrintResetObjectStates()
{
    // A table that ended without its end still prints its further columns.
    d_->FolgespaltenDrucken();
    // The page ends here: its footer shows the sums as they stand now, before the next
    // account sets them back.
    d_->SeiteSchließen();
    d_->neueSeite = true;
    d_->tabellenkopf = false;
    return 0;
}

int Reportmaschine::PrintResetProjectState()
{
    // The next copy starts like the first: its sums count from 0.
    for (auto it = d_->summen.begin(); it != d_->summen.end(); ++it)
        it.value() = 0;
    d_->summenMitWert.clear();
    d_->gruppeOffen = false;
    d_->neueSeite = true;
    d_->tabellenkopf = false;
    d_->etikett = 0;
    return 0;
}

int Reportmaschine::PrintEnd(int)
{
    Daten& d = *d_;
    d.box.reset();   // ends the progress box on every way out of a print
    if (!d.gestartet)
        return 0;
    d.gestartet = false;
    // A cancelled print sends nothing to the printer and writes no file.
    if (d.abgebrochen)
        return Ergebnis::Abbruch;
    if (d.gescheitert)
        return Ergebnis::Dateifehler;
    d.FolgespaltenDrucken();
    d.SeiteSchließen();
    // The data formats name a column as its page does, with the values of its heading's placeholders.
    for (size_t i = 0; i < d.projekt.Spalten.size() && i < size_t(d.dokument.Spaltenköpfe.size()); ++i)
        if (const QString& kopf = d.projekt.Spalten[i].Überschrift; kopf.contains(QChar(0x00AB)))
            d.dokument.Spaltenköpfe[qsizetype(i)] = PlatzhalterErsetzen(kopf, [&](const QString& n) { return d.Wertetext(n); });
    d.dokument.Titel = d.Titel();
    d.dokument.Reportdatum = d.Reportdatum();
    d.dokument.GanzeSeiten = d.joboptionen[Reportoption::KomprimierteVorschau] != 0;
    for (const QString& n : d.variablenfolge)
        if (d.benutzt.contains(n))
            d.dokument.Variablen.emplace_back(n, Anzeige(d.variablen.value(n)));
    switch (d.optionen[Reportoption::Ausgabeziel]) {
    case Ausgabeziel::Drucker:
        if (const auto& drucken = ReportausgabeHolen().Drucken)
            return drucken(d.dokument, std::max(1, d.optionen[Reportoption::Kopien]), d.drucker);
        return Ergebnis::DruckerFehlt;
    case Ausgabeziel::Datei:
        return d.Exportieren();
    default:
        return 0;
    }
}

int Reportmaschine::PreviewDisplay(const QString&, const QString&)
{
    if (const auto& vorschau = ReportausgabeHolen().Vorschau)
        return vorschau(d_->dokument, d_->dokument.Titel);
    return 0;
}

int Reportmaschine::PreviewDeleteFiles(const QString&, const QString&)
{
    return 0;
}

// Writes the document in `format` to `pfad` (beside it first, renamed over it when complete).
bool Reportmaschine::Daten::Schreiben(const QString& format, const QString& pfad)
{
    if (format == QStringLiteral("PDF")) {
        PdfEinstellungen e;
        e.Autor = Parameter(QStringLiteral("PDF.Author"));
        e.Titel = Parameter(QStringLiteral("PDF.Title"));
        e.Thema = Parameter(QStringLiteral("PDF.Subject"));
        const QString k = Parameter(QStringLiteral("PDF.Conformance"));
        if (!k.isEmpty())
            e.Konformität = k;
        const QString q = Parameter(QStringLiteral("Picture.JPEGQuality")).isEmpty() ? Parameter(QStringLiteral("PDF.JPEGQuality"))
                                                                                     : Parameter(QStringLiteral("Picture.JPEGQuality"));
        e.JpegQualität = q.isEmpty() ? 75 : std::clamp(q.toInt(), 0, 100);
        const auto& pdf = ReportausgabeHolen().Pdf;
        if (!pdf) {
            fehler = QStringLiteral("Für PDF-Dateien ist keine Ausgabe eingerichtet.");
            return false;
        }
        return DateiErsetzen(pfad, [&](const QString& tmp, QString& f) { return pdf(dokument, tmp, e, f); }, fehler);
    }
    if (format == QStringLiteral("XML"))
        return XmlSchreiben(dokument, pfad, fehler);
    if (format == QStringLiteral("RTF"))
        return RtfSchreiben(dokument, pfad, fehler);
    Tabellenblatt blatt;
    blatt.Name = QFileInfo(pfad).completeBaseName();
    blatt.Titelzeilen << dokument.Titel << QStringLiteral("Stand: ") + dokument.Reportdatum;
    blatt.Spaltenköpfe = dokument.Spaltenköpfe;
    blatt.Zeilen = dokument.Zellen;
    blatt.Summen = dokument.Summenzellen;
    if (blatt.Zeilen.empty() && !dokument.Datensätze.empty()) {
        blatt.Spaltenköpfe.clear();
        for (const auto& [n, w] : dokument.Datensätze.front())
            blatt.Spaltenköpfe << n;
        for (const auto& satz : dokument.Datensätze) {
            std::vector<Tabellenzelle> z;
            for (const auto& [n, w] : satz)
                z.push_back(ZelleAusText(w, Tabellenzelle::Text));
            blatt.Zeilen.push_back(std::move(z));
        }
    }
    return XlsxSchreiben(blatt, pfad, fehler);
}

int Reportmaschine::Daten::Exportieren()
{
    const QString format = Format();
    if (format != QStringLiteral("PDF") && format != QStringLiteral("XML") && format != QStringLiteral("RTF") &&
        format != QStringLiteral("XLS") && format != QStringLiteral("XLSX")) {
        fehler = QStringLiteral("Das Exportformat \"%1\" wird nicht unterstützt.").arg(format);
        return Ergebnis::Exportfehler;
    }
    const QString endung = Endung();
    QString pfad;
    QString datei = Parameter(QStringLiteral("Export.File"));
    const bool gefragt = datei.trimmed().isEmpty();
    if (gefragt) {
        // No file named: the user names it, starting in the documents folder with the title.
        QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (ordner.isEmpty())
            ordner = QDir::homePath();
        QString name = dokument.Titel;
        for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
            name.replace(c, QLatin1Char('_'));
        pfad = QDir(ordner).filePath(name.trimmed().isEmpty() ? QStringLiteral("Report") : name.trimmed()) + endung.toLower();
        const auto& dialog = ReportausgabeHolen().Speicherdialog;
        if (!dialog) {
            fehler = QStringLiteral("Es ist keine Exportdatei angegeben.");
            return Ergebnis::Exportfehler;
        }
        if (dialog(QStringLiteral("Exportdatei wählen"), QStringLiteral("%1-Dateien (*%2)").arg(format, endung.toLower()), pfad) != 0 ||
            pfad.trimmed().isEmpty())
            return Ergebnis::Abbruch;
    } else {
        pfad = QDir(Exportordner()).filePath(datei);
    }
    // The file bears the ending of its content: "liste.xls" holding a workbook becomes "liste.xlsx".
    {
        const QFileInfo fi(pfad);
        const QString alt = fi.suffix();
        if (alt.compare(endung.mid(1), Qt::CaseInsensitive) != 0) {
            const bool kleinschrift = !alt.isEmpty() ? alt == alt.toLower() : fi.fileName() == fi.fileName().toLower();
            const QString neu = kleinschrift ? endung.toLower() : endung;
            pfad = Exportendungen.contains(alt.toLower()) ? pfad.left(pfad.size() - alt.size() - 1) + neu : pfad + neu;
        }
    }
    if (!QFileInfo(QFileInfo(pfad).absolutePath()).isDir()) {
        fehler = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(QFileInfo(pfad).absolutePath());
        return Ergebnis::Exportfehler;
    }
    if (Parameter(QStringLiteral("Export.SaveAsZIP")) == QStringLiteral("1")) {
        // The export goes into the archive only: a file of its name beside the archive stays.
        QString zipOrdner = Parameter(QStringLiteral("Export.ZIPPath"));
        if (zipOrdner.isEmpty())
            zipOrdner = QFileInfo(pfad).absolutePath();
        QString zipDatei = Parameter(QStringLiteral("Export.ZIPFile"));
        if (zipDatei.isEmpty())
            zipDatei = QFileInfo(pfad).completeBaseName() + QStringLiteral(".Zip");
        const QString archiv = QDir(zipOrdner).filePath(zipDatei);
        QTemporaryDir zwischen;
        if (!zwischen.isValid()) {
            fehler = QStringLiteral("Der temporäre Ordner konnte nicht angelegt werden.");
            return Ergebnis::Exportfehler;
        }
        const QString tmp = zwischen.filePath(QFileInfo(pfad).fileName());
        if (!Schreiben(format, tmp))
            return Ergebnis::Exportfehler;
        const Zip::Ergebnis z = Zip::Packen(archiv, {Zip::Quelle{tmp, QFileInfo(pfad).fileName()}});
        if (!z.ok()) {
            fehler = z.Text;
            return Ergebnis::Exportfehler;
        }
        exportdatei = archiv;
    } else {
        if (!Schreiben(format, pfad))
            return Ergebnis::Exportfehler;
        exportdatei = pfad;
    }
    if (Parameter(QStringLiteral("Export.SendAsMail")) == QStringLiteral("1")
        && Parameter(QStringLiteral("Export.Mail.Provider")) == QStringLiteral("SMTP")) {
        // The file is written; a message that does not go out is reported here, with where the
        // file lies, and the export itself stands.
        QString f;
        const int r = SmtpVersenden(Parameter(QStringLiteral("Export.Mail.To")), Parameter(QStringLiteral("Export.Mail.Subject")),
                                    Parameter(QStringLiteral("Export.Mail.Body")), exportdatei,
                                    Parameter(QStringLiteral("Export.Mail.ShowDialog")) == QStringLiteral("1"), f);
        if (r != 0 && r != Ergebnis::Abbruch) {
            fehler = f;
            MsgBox(QStringLiteral("Die E-Mail konnte nicht gesendet werden!\r\r") + f
                       + QStringLiteral("\r\rDie Exportdatei wurde gespeichert:\r") + exportdatei,
                   vbOKOnly | vbExclamation);
        }
    } else if (Parameter(QStringLiteral("Export.SendAsMail")) == QStringLiteral("1")) {
        if (!MailSenden(Parameter(QStringLiteral("Export.Mail.To")), Parameter(QStringLiteral("Export.Mail.Subject")),
                        Parameter(QStringLiteral("Export.Mail.Body")), exportdatei)) {
            MsgBox(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden!\r\rDie Exportdatei wurde gespeichert:\r") +
                       exportdatei,
                   vbOKOnly | vbExclamation);
        }
    } else if (gefragt) {
        MsgBox(QStringLiteral("Die Exportdatei wurde gespeichert:\r") + exportdatei, vbOKOnly | vbInformation);
    }
    return 0;
}
