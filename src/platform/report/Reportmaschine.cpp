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
#include "base/Laufzeitfehler.h"
#include "base/Uhr.h"
#include "base/Variant.h"
#include "base/Zahltext.h"
#include "platform/report/Druckerdatei.h"
#include "platform/report/Reportmail.h"
#include "platform/ui/Meldungen.h"
#include "platform/report/Reportbilder.h"
#include "platform/report/Reportsatz.h"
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

std::optional<double> ZahlLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto z = ZahlAusText(t))
        return z;
    bool ok = false;
    const double d = t.toDouble(&ok);   // invariant form " 45658", "1E+100"
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The serial number of a date value, read the same way for the page and the spreadsheet: it comes
// in the invariant form (" 45667.375" with its time of day), whose point is no thousands
// separator. None for an empty date (" 1E+100") and for what is no date.
std::optional<double> Datumswert(const QString& text)
{
    bool invariant = false;
    const double serial = text.trimmed().toDouble(&invariant);
    const auto z = invariant ? std::optional<double>(serial) : ZahlLesen(text);
    if (!z || !std::isfinite(*z) || *z > 1e90 || *z < -1e6)
        return std::nullopt;
    return z;
}

// A date format that shows the time of day ("dd.mm.yyyy hh:nn").
bool MitUhrzeit(const QString& format)
{
    return format.contains(QLatin1Char('h'), Qt::CaseInsensitive);
}

// The spreadsheet's code of a date format that shows the time: minutes are "mm" after the hours.
QString TabellenDatumsformat(const QString& format)
{
    QString f = format;
    return f.replace(QStringLiteral("nn"), QStringLiteral("mm"), Qt::CaseInsensitive);
}

// A number as an amount: none when it is no finite number or lies beyond the amounts.
std::optional<Currency> BetragAusZahl(double z)
{
    const auto d = decimalFromDouble(z);
    return d ? BetragAusDezimal(*d) : std::nullopt;
}

// The text a value shows, under the column's format when one is given.
QString Anzeige(const Wert& w, const QString& format = {})
{
    const int32_t art = w.Typ & 0x7F000000;
    if (art == (Reporttyp::Datum & 0x7F000000)) {
        const auto z = Datumswert(w.Text);
        if (!z)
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
        const bool datum = art == (Reporttyp::Datum & 0x7F000000);
        const auto zahl = datum ? Datumswert(w.Text) : ZahlLesen(w.Text);
        if (zahl) {
            // A date keeps its time of day where the column's format shows one.
            const bool uhrzeit = datum && MitUhrzeit(format);
            z.Typ = datum ? Tabellenzelle::Datum : Tabellenzelle::Zahl;
            z.Wert = datum && !uhrzeit ? std::floor(*zahl) : *zahl;
            z.Anzeige = angezeigt;
            z.Format = !datum ? format : uhrzeit ? TabellenDatumsformat(format) : QString();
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

// Lines a column heading takes at most, and a text in a row.
constexpr int HöchsteKopfzeilen = 4;
constexpr int HöchsteZellenzeilen = 4;

// Known endings of export files: a typed name that ends in one of another kind gets the ending of
// its content instead.
const QStringList Exportendungen = {QStringLiteral("pdf"), QStringLiteral("xml"), QStringLiteral("rtf"), QStringLiteral("xls"),
                                    QStringLiteral("xlsx")};

}  // namespace

struct Reportmaschine::Daten {
    // Definitions.
    QHash<QString, Wert> variablen, felder;
    QStringList variablenfolge, feldfolge;
    // The sums in ten-thousandths, as the amounts are kept: a column's total is exact however
    // many rows it adds up.
    QHash<QString, Currency> summen;
    QSet<QString> summenMitWert;   // the sums a printed row gave a number to
    QSet<QString> summenÜberlauf;  // the sums that went beyond the amounts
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
    // The further column (its place in the pattern) → its column in the data formats: each is
    // named once, and the rows of every table put their values under it.
    std::map<size_t, qsizetype> folgedatenspalte;
    // The numbers beyond the pattern's last one that a row of the table filled: columns of the
    // data that the project cannot print.
    QSet<int> folgeÜberzahl;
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
    // The group's lines still to be placed (see GruppenzeilenSetzen), and how many of them are.
    struct Gruppenzeile {
        QString Vorlage;
        bool Fuß = false;       // with the fields of the group's last row
        bool Abstand = false;   // the gap after a footer
    };
    std::vector<Gruppenzeile> gruppenzeilen;
    size_t gruppenzeilenGesetzt = 0;
    // A group's lines belong to its rows: a field of the row wins over a variable of its name.
    bool felderZuerst = false;
    double y = 0;
    int etikett = 0;
    QString fehler, exportdatei;
    // The user cancelled (progress box or output dialog): the print ends without any output.
    bool abgebrochen = false;
    // The print failed (a file the report shows could not be read, a failure while laying out
    // the pages): the print ends without any output and the calls answer this result.
    int fehlercode = 0;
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

    // The sum a name names: a sum the print defined or one a column of the project adds up into.
    bool IstSumme(const QString& name) const { return name.startsWith(QLatin1Char('@')) && summen.contains(name); }

    // The amount a name holds for a sum «= …»: a sum, a variable or a field (a name that holds no
    // number counts 0); `Gliedart::Ungültig` for a name the print does not know, `Außerhalb` for
    // a value beyond the amounts.
    Gliedart Namensbetrag(const QString& name, Currency& betrag) const
    {
        betrag = Currency();
        if (IstSumme(name)) {
            if (summenÜberlauf.contains(name))
                return Gliedart::Außerhalb;
            betrag = summen.value(name);
            return Gliedart::Zahl;
        }
        if (!variablen.contains(name) && !felder.contains(name))
            return Gliedart::Ungültig;
        const std::optional<double> z = ZahlLesen(Benannt(name).Text);
        if (!z)
            return Gliedart::Zahl;
        const std::optional<Currency> c = BetragAusZahl(*z);
        if (!c)
            return Gliedart::Außerhalb;
        betrag = *c;
        return Gliedart::Zahl;
    }

    // «= A + B - C»: the sum of its terms in ten-thousandths, as the amounts are kept; its mark
    // (`Rechenfehler`, `Zahlfehler`) in `marke` when a term is none or lies beyond the amounts.
    Currency Rechenwert(const QString& ausdruck, QString& marke) const
    {
        marke.clear();
        Currency summe;
        bool außerhalb = false;
        for (const Rechenglied& g : Rechenglieder(ausdruck)) {
            Currency c = g.Zahl;
            const Gliedart art = g.Art == Gliedart::Name ? Namensbetrag(g.Name, c) : g.Art;
            if (art == Gliedart::Ungültig) {
                marke = Rechenfehler;
                return {};
            }
            if (art == Gliedart::Außerhalb || außerhalb) {
                außerhalb = true;
                continue;
            }
            try {
                summe = g.Vorzeichen < 0 ? summe - c : summe + c;
            } catch (const Laufzeitfehler&) {
                außerhalb = true;
            }
        }
        if (außerhalb)
            marke = Zahlfehler;
        return summe;
    }

    // The text of a sum variable: its total, or the mark of a total beyond the amounts.
    QString Summentext(const QString& name, const QString& format = QStringLiteral("#,##0.00")) const
    {
        if (summenÜberlauf.contains(name))
            return Zahlfehler;
        return ::Format(Variant(summen.value(name)), format);
    }

    // «Name» or «Name|Format»: the value, under the format when one is given.
    QString Wertetext(const QString& platzhalter)
    {
        const qsizetype strich = platzhalter.indexOf(QLatin1Char('|'));
        const QString name = strich < 0 ? platzhalter : platzhalter.left(strich);
        const QString format = strich < 0 ? QString() : platzhalter.mid(strich + 1);
        if (name.startsWith(QLatin1Char('='))) {
            QString marke;
            const Currency summe = Rechenwert(name, marke);
            // The amount itself under the format: every digit of the ten-thousandths.
            return marke.isEmpty() ? ::Format(Variant(summe), format.isEmpty() ? QStringLiteral("#,##0.00") : format) : marke;
        }
        if (!format.isEmpty() && name != QStringLiteral("Seite"))
            return IstSumme(name) ? Summentext(name, format) : Anzeige(Benannt(name), format);
        if (name == QStringLiteral("Seite"))
            return QString::number(std::max<size_t>(1, dokument.Seiten.size()));
        if (IstSumme(name))
            return Summentext(name);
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
    // of the fonts in use is at most 0.64 em wide, bold ones a tenth more). A value's bound blanks
    // and hyphens are as wide as they print.
    double Textbreite(const QString& t, double punkt, bool fett) const
    {
        if (const auto& maß = ReportausgabeHolen().Textbreite)
            return maß(Gelöst(t), projekt.Schriftname, punkt, fett);
        return double(t.size()) * punkt * 0.3528 * 0.64 * (fett ? 1.1 : 1.0);
    }
    Textmaß Maß() const
    {
        return [this](const QString& t, double punkt, bool fett) { return Textbreite(t, punkt, fett); };
    }
    // The smallest size a text takes to fit its room.
    double Schriftboden() const { return std::max(5.0, projekt.Schriftgröße * 0.7); }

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

    // A line's parts left, centre and right, each in a room of its own so that none runs into
    // another: the centre part between the margins where both sides leave it room, else between the
    // other two. Where the three do not fit on one line a page header (`umbrechen`) sets the left
    // and right part on one line and the centre part under them (each part broken into at most
    // four lines where it is wider than the page); a footer or group line keeps its one line and
    // takes a smaller font, down to the floor.
    void TeileSetzen(const QString& l, const QString& c, const QString& r, double& yy, bool fett, bool umbrechen)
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
        // One line at size `punkt`: false when the parts do not fit beside each other.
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
    bool Zahlplatzhalter(const QString& platzhalter) const
    {
        const QString name = platzhalter.section(QLatin1Char('|'), 0, 0);
        return name.startsWith(QLatin1Char('=')) || name == QStringLiteral("Seite") || IstSumme(name) || IstZahlOderDatum(Benannt(name).Typ);
    }

    // A line's text with its «Name»s replaced: a figure with its mark ("5.535,50 S"), and with the
    // word before it where a single blank joins them ("Vorsaldo 5.535,50 S"), stays on one line.
    QString Zeilentext(const QString& vorlage)
    {
        QString aus;
        qsizetype i = 0;
        while (i < vorlage.size()) {
            const qsizetype a = vorlage.indexOf(QChar(0x00AB), i);
            const qsizetype e = a < 0 ? -1 : vorlage.indexOf(QChar(0x00BB), a + 1);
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
    void Textzeilen(const QStringList& zeilen, double& yy, bool fett, bool umbrechen = false)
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

    void SeiteSchließen()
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
    void KopfangabenMerken()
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
            KopfangabenMerken();
        }
        if (!projekt.Kopf.isEmpty())
            y += zeile() * 0.5;
    }

    // The lines of a column heading: its own line breaks, then its blanks and hyphens; a word wider
    // than the column takes a smaller font for the whole heading down to the floor, then is broken
    // by characters; at most four lines, the last marked where the heading is cut. `punkt` gets
    // the size (0: the document's).
    QStringList Kopfzeilen(const QString& text, double breite, double& punkt) const
    {
        return Zellenzeilen(text, breite, projekt.Schriftgröße, Schriftboden(), true, Maß(), HöchsteKopfzeilen, true, punkt);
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

    // The group's lines the table waits for: the footer of the group that ends (with the fields
    // of its last row), the gap after it, the header of the group that begins.
    void GruppenfußVormerken()
    {
        for (const QString& z : projekt.Gruppenfuß)
            gruppenzeilen.push_back({z, true, false});
        if (!projekt.Gruppenfuß.isEmpty())
            gruppenzeilen.push_back({QString(), true, true});
    }
    void GruppenwechselVormerken(const QString& wert)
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
    bool GruppenzeilenSetzen()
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
    void GruppeSchließen()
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
        for (const auto* liste : {&projekt.Spalten, &folgespalten})
            for (const Reportspalte& s : *liste)
                if (s.Summiert() && !summen.contains(s.Summe))
                    summen.insert(s.Summe, Currency());
    }

    // The lines of each cell of a row: a number or a date stays on its line (it takes a smaller
    // font, see ZahlenEinpassen), a text wider than its column breaks at its blanks and hyphens
    // and shrinks a word that does not fit, up to four lines, the last marked where it is cut.
    struct Zeilensatz {
        std::vector<QString> Texte;        // as printed, whole (the data formats take them)
        std::vector<QStringList> Zeilen;   // on the page
        std::vector<double> Punkt;         // the size of a text that shrank (0: the document's)
        int Höhe = 1;                      // in lines
    };
    Zeilensatz ZeileVorbereiten(const std::vector<Reportspalte>& sp, const std::vector<Wert>& werte) const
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
    void ZeileSetzen(const std::vector<Reportspalte>& sp, const std::vector<Wert>& werte, const Zeilensatz& satz,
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

    // The value of a row in a column with a sum adds up into it.
    void Summieren(const Reportspalte& s, const Wert& w)
    {
        if (!s.Summiert())
            return;
        const std::optional<double> z = ZahlLesen(w.Text);
        Currency& summe = summen[s.Summe];
        if (!z)
            return;
        summenMitWert.insert(s.Summe);
        const std::optional<Currency> betrag = BetragAusZahl(*z);
        if (!betrag) {
            summenÜberlauf.insert(s.Summe);
            return;
        }
        try {
            summe += *betrag;
        } catch (const Laufzeitfehler&) {
            summenÜberlauf.insert(s.Summe);
        }
    }

    // The data formats' cell of a sum variable's total: its amount, or the mark of a total beyond
    // the amounts as text.
    Tabellenzelle Summenzelle(const QString& name) const
    {
        const QString text = Summentext(name);
        if (summenÜberlauf.contains(name))
            return {Tabellenzelle::Text, 0, text, QString()};
        return {Tabellenzelle::Zahl, summen.value(name).toDouble(), text, QStringLiteral("#,##0.00")};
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
            if (IstSumme(name))
                return Summenzelle(name);
            const Wert w = Benannt(name);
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
                Seitentext st{x, y, s.Breite - 1, zeile(), Summentext(s.Summe), 1, true};
                st.Zahl = true;
                plätze.back().Text = int(texte.size());
                texte.push_back(st);
                summentexte << st.Text;
                zellen.push_back(Summenzelle(s.Summe));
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
    void FolgesummenZurücksetzen()
    {
        for (const Reportspalte& s : folgespalten)
            if (s.Summiert()) {
                summen.insert(s.Summe, Currency());
                summenMitWert.remove(s.Summe);
                summenÜberlauf.remove(s.Summe);
            }
    }

    // The data formats' column of a further column: named once, at its first table.
    qsizetype Folgedatenspalte(size_t k)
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
    void FolgespaltenDrucken()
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
                dokument.Summen[spalte] = summiert ? Summentext(s.Summe) : QString();
                dokument.Summenzellen[size_t(spalte)] = summiert ? Summenzelle(s.Summe) : Tabellenzelle{};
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

    // A failure while the engine lays out or writes the print (a value beyond its type, a failure
    // of the output): the print ends without output, and the calls answer Ergebnis::Reportfehler
    // with the reason in `fehler`, for the print job's message.
    int Scheitern(const QString& grund)
    {
        fehlercode = Ergebnis::Reportfehler;
        fehler = grund.trimmed().isEmpty() ? QString() : QStringLiteral("Ursache: ") + grund.trimmed();
        return fehlercode;
    }
    template <typename F>
    int Geschützt(F&& f)
    {
        try {
            return f();
        } catch (const Laufzeitfehler& e) {
            return Scheitern(e.Beschreibung);
        } catch (const std::exception& e) {
            return Scheitern(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            return Scheitern(QString());
        }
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
    const std::optional<Currency> betrag = z ? BetragAusZahl(*z) : std::optional<Currency>(Currency());
    d_->summen.insert(name, betrag.value_or(Currency()));
    if (betrag)
        d_->summenÜberlauf.remove(name);
    else
        d_->summenÜberlauf.insert(name);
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

int Reportmaschine::PrintWithBoxStart(int projektart, const QString& pfad, int optionen, int boxtyp, const QString& titel)
{
    return d_->Geschützt([&] { return Starten(projektart, pfad, optionen, boxtyp, titel); });
}

int Reportmaschine::Starten(int projektart, const QString& pfad, int, int, const QString& titel)
{
    Daten& d = *d_;
    d.box.reset();   // a box left by a print that did not end
    d.boxtitel = titel;
    d.abgebrochen = false;
    d.fehlercode = 0;
    d.OptionenGrundwerte();
    d.summen.clear();   // sums count from 0 in every print
    d.summenMitWert.clear();
    d.summenÜberlauf.clear();
    d.folgedatenspalte.clear();
    d.folgeÜberzahl.clear();
    d.gruppenzeilen.clear();
    d.gruppenzeilenGesetzt = 0;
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
    return d_->Geschützt([&] { return Entwerfen(titel, projektart, pfad); });
}

int Reportmaschine::Entwerfen(const QString& titel, int projektart, const QString& pfad)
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
        d.folgedatenspalte.clear();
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
    if (d.fehlercode != 0)
        return d.fehlercode;
    return d.Geschützt([&] { return Seite(); });
}

int Reportmaschine::Seite()
{
    Daten& d = *d_;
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
        return d.fehlercode;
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
    if (d.fehlercode != 0)
        return d.fehlercode;
    return d.Geschützt([&] { return Felder(); });
}

int Reportmaschine::Felder()
{
    Daten& d = *d_;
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
            return d.fehlercode;
        d.seiteBenutzt = true;
        return 0;
    }
    if (!d.seiteOffen || d.neueSeite)
        d.SeiteBeginnen();
    d.Tabellenkopf();
    std::vector<Wert> werte;
    for (const Reportspalte& s : d.spalten)
        werte.push_back(d.felder.value(s.Feld));
    const Daten::Zeilensatz satz = d.ZeileVorbereiten(d.spalten, werte);
    const double höhe = d.zeile() * satz.Höhe;
    // A row of another group closes the open one and opens its own, all on one page where they
    // fit on one; the group's lines that do not go on on the next page, like rows.
    const bool gruppen = !d.projekt.Gruppenfeld.isEmpty();
    const QString gruppenwert = gruppen ? d.felder.value(d.projekt.Gruppenfeld).Text : QString();
    const bool wechsel = gruppen && d.gruppenzeilen.empty() && (!d.gruppeOffen || gruppenwert != d.gruppenwert);
    if (wechsel) {
        const double gruppenzeilen = double((d.gruppeOffen ? d.projekt.Gruppenfuß.size() + 0.5 : 0) + d.projekt.Gruppenkopf.size());
        if (!d.Passt(d.zeile() * gruppenzeilen + höhe) && d.seiteBenutzt)
            return Ergebnis::NeueSeite;
        d.GruppenwechselVormerken(gruppenwert);
    }
    if (!d.GruppenzeilenSetzen() || (!d.Passt(höhe) && d.seiteBenutzt))
        return Ergebnis::NeueSeite;
    QStringList zeile;
    std::vector<Tabellenzelle> zellen;
    for (size_t i = 0; i < d.spalten.size(); ++i)
        d.Summieren(d.spalten[i], werte[i]);
    d.ZeileSetzen(d.spalten, werte, satz, zeile, zellen);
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
    if (d.fehlercode != 0)
        return d.fehlercode;
    return d.Geschützt([&] { return Tabellenende(); });
}

int Reportmaschine::Tabellenende()
{
    Daten& d = *d_;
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
    // A group's lines still waiting (a print that ends before the row that asked for them) and the
    // footer of the open group, on further pages where they do not fit.
    while (!d.GruppenzeilenSetzen()) {
        d.SeiteBeginnen();
        d.Tabellenkopf();
    }
    d.GruppeSchließen();
    if (summen) {
        if (!d.Passt(d.zeile() * 1.3) && d.seiteBenutzt) {
            d.SeiteBeginnen();
            d.Tabellenkopf();
        }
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
    return d_->Geschützt([&] {
        // A table that ended without its end still prints its further columns.
        d_->FolgespaltenDrucken();
        // The page ends here: its footer shows the sums as they stand now, before the next
        // account sets them back.
        d_->SeiteSchließen();
        d_->neueSeite = true;
        d_->tabellenkopf = false;
        return 0;
    });
}

int Reportmaschine::PrintResetProjectState()
{
    // The next copy starts like the first: its sums count from 0.
    for (auto it = d_->summen.begin(); it != d_->summen.end(); ++it)
        it.value() = Currency();
    d_->summenMitWert.clear();
    d_->summenÜberlauf.clear();
    d_->gruppeOffen = false;
    d_->gruppenzeilen.clear();
    d_->gruppenzeilenGesetzt = 0;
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
    if (d.fehlercode != 0)
        return d.fehlercode;
    return d.Geschützt([&] { return Beenden(); });
}

int Reportmaschine::Beenden()
{
    Daten& d = *d_;
    d.FolgespaltenDrucken();
    d.SeiteSchließen();
    // Every row has a text and a cell under each column the data formats name (the further
    // columns of one table stand empty in the rows of another).
    const qsizetype spalten = d.dokument.Spaltenköpfe.size();
    for (size_t r = 0; r < d.dokument.Zeilen.size(); ++r) {
        while (d.dokument.Zeilen[r].size() < spalten)
            d.dokument.Zeilen[r] << QString();
        if (r < d.dokument.Zellen.size() && d.dokument.Zellen[r].size() < size_t(spalten))
            d.dokument.Zellen[r].resize(size_t(spalten));
    }
    if (!d.dokument.Summen.isEmpty()) {
        while (d.dokument.Summen.size() < spalten)
            d.dokument.Summen << QString();
        if (d.dokument.Summenzellen.size() < size_t(spalten))
            d.dokument.Summenzellen.resize(size_t(spalten));
    }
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
    return d_->Geschützt([&] {
        if (const auto& vorschau = ReportausgabeHolen().Vorschau)
            return vorschau(d_->dokument, d_->dokument.Titel);
        return 0;
    });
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
    // The title, the client and the period as the header names them, the report date.
    blatt.Titelzeilen << dokument.Titel << dokument.Kopfangaben;
    bool mitDatum = false;
    for (const QString& z : dokument.Kopfangaben)
        mitDatum = mitDatum || z.contains(dokument.Reportdatum);
    if (!mitDatum)
        blatt.Titelzeilen << QStringLiteral("Stand: ") + dokument.Reportdatum;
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
    // The file bears the ending of its content: "liste.xls" holding a workbook becomes "liste.xlsx",
    // and the user is told where it went.
    const QString genannt = pfad;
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
    const bool mail = Parameter(QStringLiteral("Export.SendAsMail")) == QStringLiteral("1");
    bool gezeigt = false;   // a message showed where the file lies
    if (mail && Parameter(QStringLiteral("Export.Mail.Provider")) == QStringLiteral("SMTP")) {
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
            gezeigt = true;
        }
    } else if (mail) {
        if (!MailSenden(Parameter(QStringLiteral("Export.Mail.To")), Parameter(QStringLiteral("Export.Mail.Subject")),
                        Parameter(QStringLiteral("Export.Mail.Body")), exportdatei)) {
            MsgBox(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden!\r\rDie Exportdatei wurde gespeichert:\r") +
                       exportdatei,
                   vbOKOnly | vbExclamation);
            gezeigt = true;
        }
    }
    if (!gezeigt && pfad != genannt) {
        // A name typed with the ending of another format is not taken silently.
        MsgBox(QStringLiteral("Die Exportdatei trägt die Endung ihres Formats: \"%1\".\r\rSie wurde gespeichert:\r%2")
                   .arg(QFileInfo(pfad).fileName(), exportdatei),
               vbOKOnly | vbInformation);
    } else if (!gezeigt && gefragt && !mail) {
        MsgBox(QStringLiteral("Die Exportdatei wurde gespeichert:\r") + exportdatei, vbOKOnly | vbInformation);
    }
    return 0;
}
