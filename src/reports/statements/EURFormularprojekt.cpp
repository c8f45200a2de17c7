// The delivered EÜR form projects, written by tools/eurformulare.cpp (scripts/formulare-erzeugen).
#include "reports/statements/EURFormularprojekt.h"

#include <algorithm>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "reports/statements/EURFormular.h"

namespace {

// Builds the project text for one form year as a flat list of text elements, placed in
// millimetres, which is then written out as JSON inside a fixed frame. The page loop adds title,
// headings and form lines page by page and moves y down as it goes; on page 1 the business data
// come in before the headings. The figures and line texts stay placeholders in «», named by line
// number.
constexpr double Breite = 180;        // mm between the margins
constexpr double Zeilenhöhe = 6;      // mm per form line: two lines of text at the sheet's type
constexpr double Doppelhöhe = 9;      // a line with the labels of both columns
constexpr double Kopfhöhe = 14;       // title and column headings of every page
// Eight entries in pairs take four rows of 6 mm, so 24 of the 30 mm are used at most.
constexpr double Betriebshöhe = 30;   // the business data on page 1

// Filled by position in the page loop and in Betriebsangaben, so changing the order of the fields
// changes what those calls mean. Seite 0 stands for no page and is left out of the JSON.
struct Element {
    QString Text;
    double X, Y, Breite, Höhe;
    const char* Ausrichtung = "links";
    bool Fett = false;
    int Seite = 0;
};

// The text is wrapped in an array so that Qt escapes quotes and backslashes, and the brackets are
// then cut off: a"b becomes ["a\"b"] and then "a\"b".
QString JsonText(const QString& t)
{
    const QString a = QString::fromUtf8(QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact));
    return a.mid(1, a.size() - 2);
}

// Writes a decimal point whatever the locale, as JSON needs it, and no trailing zeros: 90 stays
// 90.
QString Zahl(double d) { return QString::number(d, 'g', 10); }

QString Json(const Element& e)
{
    QString t = QStringLiteral("{\"Text\": ") + JsonText(e.Text) + QStringLiteral(", \"X\": ") + Zahl(e.X) +
                QStringLiteral(", \"Y\": ") + Zahl(e.Y) + QStringLiteral(", \"Breite\": ") + Zahl(e.Breite) +
                QStringLiteral(", \"Höhe\": ") + Zahl(e.Höhe) + QStringLiteral(", \"Ausrichtung\": \"") +
                QString::fromUtf8(e.Ausrichtung) + QStringLiteral("\", \"Fett\": ") +
                (e.Fett ? QStringLiteral("true") : QStringLiteral("false"));
    if (e.Seite > 0)
        t += QStringLiteral(", \"Seite\": ") + QString::number(e.Seite);
    return t + u'}';
}

// Whether the line holds the labels of both value columns in the year.
bool ZweiZeilig(int zeile, int jahr) { return zeile == 2 || (zeile == 5 && jahr >= 2009 && jahr <= 2019); }

void Betriebsangaben(std::vector<Element>& e, int jahr, double y)
{
    struct Angabe {
        const char* Text;
        const char* Variable;
        int AbJahr;
    };
    const Angabe angaben[] = {
        {"Name des Betriebs", "Allgemeines.EÜRNamedesBetriebs", 0},
        {"Art des Betriebs", "Allgemeines.EÜRArtdesBetriebs", 0},
        {"Rechtsform", "Allgemeines.EÜRRechtsform", 2013},
        {"Lfd. Nr. des Betriebs", "Allgemeines.EÜRLfdNrBetrieb", 0},
        {"Einkunftsart", "Allgemeines.EÜRZuordnungEinkunftsart", 0},
        {"Grundstücksentnahme", "Allgemeines.EÜRGrundstücksentnahme", 2007},
        {"Verkauf/Aufgabe", "Allgemeines.EÜRVerkaufAufgabe", 2008},
        {"Unentgeltliche Übertragung", "Allgemeines.EÜRUnentgeltlicheÜbertragung", 2019},
    };
    // Counts the entries written, not those looked at, so a skipped one leaves no gap: in 2005
    // Rechtsform is passed over and "Lfd. Nr. des Betriebs" takes the left place of the second
    // row.
    int i = 0;
    for (const Angabe& a : angaben) {
        if (jahr < a.AbJahr)
            continue;
        const double x = (i % 2) * (Breite / 2);
        const double zeile = y + (i / 2) * 6;
        // Half the width is 90 mm: 38 for the label, 50 for the value and 2 left free.
        e.push_back({QString::fromUtf8(a.Text) + u':', x, zeile, 38, 5, "links", true, 1});
        e.push_back({QStringLiteral("«") + QString::fromUtf8(a.Variable) + QStringLiteral("»"), x + 38, zeile, Breite / 2 - 40, 5, "links", false, 1});
        ++i;
    }
}

}  // namespace

int EURFormularSeiten(int formjahr) { return formjahr >= 2006 && formjahr <= 2018 ? 3 : 4; }

QString EURFormularprojekt(int jahr)
{
    const int seiten = EURFormularSeiten(jahr);
    const int n = EURZeilenanzahl(jahr);
    // Rounded up, so that no line is left over: 106 lines on 3 pages give (106 + 2) / 3 = 36, that
    // is 1 to 36, 37 to 72 and 73 to 106, the last page being cut at n.
    const int jeSeite = (n + seiten - 1) / seiten;
    std::vector<Element> e;
    for (int s = 1; s <= seiten; ++s) {
        e.push_back({QStringLiteral("Einnahmenüberschussrechnung ") + QString::number(jahr), 0, 0, 130, 6, "links", true, s});
        e.push_back({QStringLiteral("Seite ") + QString::number(s) + QStringLiteral(" von ") + QString::number(seiten), 130, 0, 50, 6,
                     "rechts", false, s});
        double y = 8;
        if (s == 1) {
            Betriebsangaben(e, jahr, y);
            y += Betriebshöhe;
        }
        e.push_back({QStringLiteral("Zeile"), 0, y, 10, 5, "rechts", true, s});
        e.push_back({QStringLiteral("Bezeichnung"), 12, y, 118, 5, "links", true, s});
        e.push_back({QStringLiteral("Spalte 1"), 132, y, 23, 5, "rechts", true, s});
        e.push_back({QStringLiteral("Spalte 2"), 157, y, 23, 5, "rechts", true, s});
        // The title has already taken 8 mm of Kopfhöhe; the remaining 6 are for the headings.
        // Lines start at 14 mm, on page 1 at 44.
        y += Kopfhöhe - 8;
        for (int z = (s - 1) * jeSeite + 1; z <= std::min(n, s * jeSeite); ++z) {
            const QString nr = QString::number(z);
            const double h = ZweiZeilig(z, jahr) ? Doppelhöhe : Zeilenhöhe;
            e.push_back({nr, 0, y, 10, h, "rechts", false, s});
            e.push_back({QStringLiteral("«Text") + nr + QStringLiteral("»"), 12, y, 118, h, "links", false, s});
            e.push_back({QStringLiteral("«Allgemeines.EÜRSpalte1Zeile") + nr + QStringLiteral("|#,##0.00»"), 132, y, 23, h, "rechts", false, s});
            e.push_back({QStringLiteral("«Allgemeines.EÜRSpalte2Zeile") + nr + QStringLiteral("|#,##0.00»"), 157, y, 23, h, "rechts", false, s});
            y += h;
        }
    }
    QStringList elemente;
    for (const Element& el : e)
        elemente << QStringLiteral("        ") + Json(el);
    const QString name = EURFormularname(jahr);
    // The side margins of 15 mm leave 210 - 30 = 180 mm, which is Breite above; the two must
    // change together. Elements are joined with commas, so none follows the last one, which JSON
    // would not allow.
    return QStringLiteral("{\n"
                          "    \"Format\": \"QZ-Buch-Report\",\n"
                          "    \"Version\": 1,\n"
                          "    \"Projektart\": 3,\n"
                          "    \"Description\": {\n"
                          "        \"Text\": ") +
           JsonText(name) +
           QStringLiteral("\n"
                          "    },\n"
                          "    \"Seite\": {\n"
                          "        \"Breite\": 210,\n"
                          "        \"Höhe\": 297,\n"
                          "        \"Ränder\": [15, 12, 15, 12]\n"
                          "    },\n"
                          "    \"Schrift\": {\n"
                          "        \"Name\": \"DejaVu Sans\",\n"
                          "        \"Größe\": 6\n"
                          "    },\n"
                          "    \"Formular\": true,\n"
                          "    \"Kopf\": [],\n"
                          "    \"Fuß\": [],\n"
                          "    \"Spalten\": [],\n"
                          "    \"Etikett\": {\n"
                          "        \"Spalten\": 1,\n"
                          "        \"Zeilen\": 1\n"
                          "    },\n"
                          "    \"Sortierungen\": [],\n"
                          "    \"Elemente\": [\n") +
           elemente.join(QStringLiteral(",\n")) + QStringLiteral("\n    ]\n}\n");
}
