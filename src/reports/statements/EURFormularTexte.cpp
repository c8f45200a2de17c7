// The lines of the EÜR form by year: count, kinds of the value columns, texts and the reading of
// the assignment lists.
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <QFileInfo>
#include <QHash>

#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"
#include "platform/dao/Dao.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"

namespace {

// Works out for a form year how many lines there are, what kind each value column has and which
// text a line bears, and fills the form's table with these and the account lists. Kinds come from
// fixed tables and most texts from a cached file, but family lines have a table of their own,
// which is asked first and from which their texts are composed. A kind is found in two steps,
// first as if nothing were retired, then set to 0 by the retirement test; the account lists are
// read between the two. Years outside the form range take the nearest form.
int Formularjahr(int jahr) { return std::clamp(jahr, int(EURErstesFormularjahr), int(EURLetztesFormularjahr)); }

// Bounds for spans without a beginning or an end: years are compared inclusively, so 0 lies before
// and 9999 after the form years.
constexpr int Immer = 0;
constexpr int Offen = 9999;

// Kind of value column `spalte` of lines von..bis in the years ab..bis (both inclusive).
struct Artabschnitt {
    int ZeileVon, ZeileBis, Spalte, AbJahr, BisJahr;
    int16_t Art;
};

// Kinds as the form has them before retirements; every column not listed is 0.
constexpr Artabschnitt Arten[] = {
    {2, 2, 1, Immer, Offen, 2},       {2, 10, 2, Immer, Offen, 2},     {5, 5, 1, 2009, 2012, 2},
    {14, 24, 2, Immer, Offen, 1},     {26, 26, 1, Immer, 2012, 1},     {27, 27, 1, Immer, 2009, 1},
    {27, 27, 1, 2010, Offen, 2},      {29, 29, 2, Immer, Offen, 1},    {31, 31, 1, 2010, Offen, 1},
    {31, 33, 2, Immer, Offen, 1},     {37, 37, 2, Immer, Offen, 1},    {38, 38, 1, Immer, 2009, 1},
    {38, 38, 2, Immer, Offen, 1},     {40, 41, 1, Immer, Offen, 1},    {40, 41, 2, Immer, Offen, 1},
    {42, 42, 2, Immer, 2009, 1},      {43, 43, 1, Immer, Offen, 1},    {43, 43, 2, Immer, Offen, 1},
    {46, 46, 2, Immer, 2009, 1},      {47, 51, 2, Immer, Offen, 1},    {59, 59, 1, Immer, Offen, 1},
    {59, 59, 2, Immer, Offen, 2},     {60, 60, 1, Immer, 2006, 1},     {60, 60, 1, 2009, Offen, 1},
    {60, 60, 2, Immer, 2008, 2},      {61, 61, 1, Immer, 2006, 1},     {61, 61, 2, Immer, 2011, 2},
    {62, 62, 2, Immer, Offen, 2},     {66, 66, 2, Immer, Offen, 2},    {67, 67, 2, Immer, Offen, 1},
    {68, 68, 2, Immer, 2011, 1},      {69, 69, 2, Immer, Offen, 1},    {70, 70, 1, Immer, Offen, 1},
    {70, 70, 2, Immer, Offen, 2},     {71, 72, 2, Immer, Offen, 1},    {73, 73, 2, Immer, 2013, 2},
    {74, 76, 2, Immer, Offen, 1},     {77, 77, 1, Immer, Offen, 1},    {77, 77, 2, Immer, Offen, 1},
    {78, 78, 2, Immer, Offen, 2},     {80, 80, 1, Immer, Offen, 2},    {80, 80, 2, Immer, Offen, 2},
    {82, 82, 2, Immer, Offen, 2},     {84, 84, 2, Immer, Offen, 2},    {85, 92, 2, Immer, Offen, 1},
    {103, 103, 2, Immer, Offen, 1},   {106, 106, 1, Immer, Offen, 2},  {106, 106, 2, Immer, Offen, 2},
    {107, 114, 2, Immer, Offen, 1},   {116, 118, 2, Immer, Offen, 2},  {119, 121, 2, Immer, Offen, 1},
    {131, 131, 2, Immer, Offen, 1},
};

// Columns that a form year drops after their lists were read: kind 0, list kept.
struct Ruhestand {
    int Zeile, Spalte, AbJahr;
};
constexpr Ruhestand Ruheständler[] = {{14, 2, 2019}, {15, 2, 2019}, {77, 1, 2019}, {77, 2, 2019}};

// The investment-deduction family: additions and reversals of earlier deductions, one line per
// year of deduction, each in force from its first form year until the year that drops it.
enum class Familienart { Hinzurechnung, Rückgängigmachung };
struct Familienzeile {
    int Zeile;
    Familienart Art;
    int Abzugsjahr, ErstesJahr, EntfälltAb;  // EntfälltAb 0: still in force
    // Set both texts or neither: Zusatz alone decides whether a bracket is written, and
    // ZusatzEntfallen is then used untested.
    const char* Zusatz;                      // the bracket of a special case, in force
    const char* ZusatzEntfallen;             // … once dropped
};
// ErstesJahr gates the text but not the kind. The line count keeps the kind from coming too early:
// a number here lies above the count of the year before, as 122 does above the 121 lines of 2019.
// A new line therefore needs its entry here and a matching count in EURZeilenanzahl.
constexpr Familienzeile Familie[] = {
    {93, Familienart::Hinzurechnung, 2011, 2014, 2015, nullptr, nullptr},
    {94, Familienart::Hinzurechnung, 2012, 2014, 2016, nullptr, nullptr},
    {95, Familienart::Hinzurechnung, 2013, 2014, 2017, nullptr, nullptr},
    {96, Familienart::Rückgängigmachung, 2011, 2014, 2015, nullptr, nullptr},
    {97, Familienart::Rückgängigmachung, 2012, 2014, 2017, nullptr, nullptr},
    {98, Familienart::Rückgängigmachung, 2013, 2014, 2017, nullptr, nullptr},
    {99, Familienart::Hinzurechnung, 2014, 2015, 2018, nullptr, nullptr},
    {100, Familienart::Rückgängigmachung, 2014, 2015, 2017, nullptr, nullptr},
    {101, Familienart::Hinzurechnung, 2015, 2016, 2019, nullptr, nullptr},
    {102, Familienart::Rückgängigmachung, 2015, 2016, 2017, nullptr, nullptr},
    {104, Familienart::Hinzurechnung, 2016, 2017, 2020, nullptr, nullptr},
    {105, Familienart::Hinzurechnung, 2017, 2018, 2021, nullptr, nullptr},
    {115, Familienart::Hinzurechnung, 2018, 2019, 2022, nullptr, nullptr},
    {122, Familienart::Hinzurechnung, 2016, 2020, 2023,
     "(aufgrund Corona-Pandemie bei abweichendem Wj.; Erläuterungen auf gesondertem Blatt)",
     "(aufgrund Corona-Pandemie bei abweichendem Wj.; Erläuterungen auf gesondertem Blatt)"},
    {123, Familienart::Hinzurechnung, 2019, 2020, 2023, nullptr, nullptr},
    {124, Familienart::Hinzurechnung, 2017, 2021, 2024, "(aufgrund Corona-Pandemie; Erläuterungen auf gesondertem Blatt)",
     "(aufgrund Corona-Pandemie)"},
    {125, Familienart::Hinzurechnung, 2020, 2021, 2024, nullptr, nullptr},
    {126, Familienart::Hinzurechnung, 2018, 2022, 2024, "(aufgrund Corona-Pandemie; Erläuterungen auf gesondertem Blatt)",
     "(aufgrund Corona-Pandemie)"},
    {127, Familienart::Hinzurechnung, 2021, 2022, 2025, nullptr, nullptr},
    {128, Familienart::Hinzurechnung, 2019, 2023, 2024, "(aufgrund Corona-Pandemie; Erläuterungen auf gesondertem Blatt)",
     "(aufgrund Corona-Pandemie)"},
    {129, Familienart::Hinzurechnung, 2022, 2023, 0, nullptr, nullptr},
    {130, Familienart::Hinzurechnung, 2023, 2024, 0, nullptr, nullptr},
    {132, Familienart::Hinzurechnung, 2024, 2025, 0, nullptr, nullptr},
};

const Familienzeile* Familienmitglied(int zeile)
{
    for (const Familienzeile& f : Familie)
        if (f.Zeile == zeile)
            return &f;
    return nullptr;
}

// Without the test for 0, lines still in force would count as dropped in any year.
bool Entfallen(const Familienzeile& f, int jahr) { return f.EntfälltAb != 0 && jahr >= f.EntfälltAb; }

// The kind before retirements.
int16_t ArtVorRuhestand(int zeile, int spalte, int jahr)
{
    if (zeile < 1 || zeile > EURZeilenanzahl(jahr))
        return 0;
    // Comes before the search in Arten, so an entry there for a family line would have no effect.
    if (Familienmitglied(zeile))
        return spalte == 2 ? 2 : 0;
    for (const Artabschnitt& a : Arten)
        if (zeile >= a.ZeileVon && zeile <= a.ZeileBis && spalte == a.Spalte && jahr >= a.AbJahr && jahr <= a.BisJahr)
            return a.Art;
    return 0;
}

bool ImRuhestand(int zeile, int spalte, int jahr)
{
    if (const Familienzeile* f = Familienmitglied(zeile))
        return spalte == 2 && Entfallen(*f, jahr);
    for (const Ruhestand& r : Ruheständler)
        if (r.Zeile == zeile && r.Spalte == spalte && jahr >= r.AbJahr)
            return true;
    return false;
}

QString Familientext(const Familienzeile& f, int jahr)
{
    const bool entfallen = Entfallen(f, jahr);
    QString t = f.Art == Familienart::Hinzurechnung
                    ? QStringLiteral("Hinzurechnung der Investitionsabzugsbeträge (§ 7g Abs. 2 EStG) aus ") + QString::number(f.Abzugsjahr)
                    : QStringLiteral("Rückgängigmachung von Investitionsabzugsbeträgen (§ 7g Abs. 3 u. 4 EStG) in ") +
                          QString::number(f.Abzugsjahr) + QStringLiteral(" abgezogen");
    if (f.Zusatz)
        t += u' ' + QString::fromUtf8(entfallen ? f.ZusatzEntfallen : f.Zusatz) + u' ';
    t += entfallen ? QStringLiteral(" (entfällt ab ") + QString::number(f.EntfälltAb) + u')'
                   : QStringLiteral(" (neu ab ") + QString::number(f.ErstesJahr) + u')';
    return t;
}

// The texts of the delivered file: per line its versions by first year.
struct Textversion {
    int AbJahr;
    QString Text;
};
using Textbestand = std::map<int, std::vector<Textversion>>;

// A record is line number, first year, text and an optional second line of text, separated by
// tabs. One with fewer than three fields or an unreadable number is passed over silently, and the
// others still load.
Textbestand TexteLesen(const QString& pfad)
{
    Textbestand b;
    const QString inhalt = TextdateiLesen(pfad);
    for (QString zeile : inhalt.split(u'\n')) {
        if (zeile.endsWith(u'\r'))
            zeile.chop(1);
        if (zeile.trimmed().isEmpty() || zeile.startsWith(u'#'))
            continue;
        const QStringList f = zeile.split(u'\t');
        if (f.size() < 3)
            continue;
        bool ok1 = false, ok2 = false;
        const int nr = f[0].trimmed().toInt(&ok1);
        const int ab = f[1].trimmed().toInt(&ok2);
        if (!ok1 || !ok2)
            continue;
        // The text is not trimmed, and an empty one is kept: it blanks the line from its year on.
        QString text = f[2];
        if (f.size() > 3)
            text += QStringLiteral("\r\n") + f[3];
        auto& v = b[nr];
        // A later record for the same line and year replaces the earlier one. The sorting that
        // follows is what Zeilentext relies on to find the version in force.
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Textversion& t) { return t.AbJahr == ab; }), v.end());
        v.push_back({ab, text});
        std::sort(v.begin(), v.end(), [](const Textversion& a, const Textversion& c) { return a.AbJahr < c.AbJahr; });
    }
    return b;
}

// The texts of the file, read again when the file's path or time changes.
const Textbestand& Texte()
{
    static std::mutex m;
    static QString pfad;
    static qint64 stand = -1;
    static Textbestand bestand;
    std::lock_guard<std::mutex> sperre(m);
    const QString jetzt = Installationsverzeichnis() + QStringLiteral("Formulare/EUR_Zeilentexte.txt");
    const QFileInfo info(jetzt);
    // Time and size are folded into one number, so that a change of either normally shows. A
    // missing file gets the stamp -2, and the empty result is then kept until the file appears.
    const qint64 zeit = info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ info.size() : -2;
    if (jetzt != pfad || zeit != stand) {
        bestand = TexteLesen(jetzt);
        pfad = jetzt;
        stand = zeit;
    }
    return bestand;
}

}  // namespace

// A pair is the last year of a span and its count, and the first pair that reaches the year wins,
// so the list must stay ascending. 2008 has no pair and takes the 73 of 2009; 2010 takes the 83 of
// 2011. Both ends are open, so the year need not be clamped first.
int EURZeilenanzahl(int jahr)
{
    static constexpr std::pair<int, int> anzahl[] = {{2006, 67},  {2007, 70},  {2009, 73},  {2011, 83},  {2012, 84},
                                                     {2013, 92},  {2014, 98},  {2015, 100}, {2016, 103}, {2017, 104},
                                                     {2018, 106}, {2019, 121}, {2020, 123}, {2021, 125}, {2022, 127},
                                                     {2023, 129}, {2024, 131}};
    for (const auto& [bis, n] : anzahl)
        if (jahr <= bis)
            return n;
    return 132;
}

// The kind as it finally counts. EURFormularTexte goes through the same two steps itself, since it
// needs the kind before retirement as well; a changed rule must be carried over there.
int16_t EURRechenart(int zeile, int spalte, int jahr)
{
    jahr = Formularjahr(jahr);
    return ImRuhestand(zeile, spalte, jahr) ? int16_t(0) : ArtVorRuhestand(zeile, spalte, jahr);
}

namespace {

// The text of a line of form year `jahr` (already mapped to its form) from the texts `b`.
QString Zeilentext(const Textbestand& b, int zeile, int jahr)
{
    // Family texts are composed, so records of the file for these lines are not used.
    if (const Familienzeile* f = Familienmitglied(zeile))
        return jahr >= f->ErstesJahr ? Familientext(*f, jahr) : QString();
    const auto it = b.find(zeile);
    if (it == b.end())
        return QString();
    QString text;
    // Keeps the last version that has begun: with versions of 2005, 2010 and 2019, the year 2012
    // gets that of 2010. If none has begun, the text stays empty.
    for (const Textversion& v : it->second)
        if (v.AbJahr <= jahr)
            text = v.Text;
    return text;
}

}  // namespace

QString EURZeilentext(int zeile, int jahr)
{
    jahr = Formularjahr(jahr);
    return Zeilentext(Texte(), zeile, jahr);
}

// Rebuilds `t` with one row per form line, the row number being the line number. The second value
// column is reached as an offset from the first, so the two kind columns must be neighbours in
// EURSpalte, and so must the two list columns.
void EURFormularTexte(ArrayObjekt& t, int16_t jahr)
{
    const int j = Formularjahr(jahr);
    const int n = EURZeilenanzahl(jahr);
    t.ReDim(1, n, 0, 7);
    t.SetColumnTypes({Arraytyp::Long, Arraytyp::String, Arraytyp::Currency, Arraytyp::Currency, Arraytyp::Integer,
                      Arraytyp::Integer, Arraytyp::String, Arraytyp::String});
    const EURZuweisungseinstellungen listen = EURZuweisungseinstellungenLesen();
    // The text file is looked at once for the whole form, not once for each of its lines.
    const Textbestand& texte = Texte();
    for (int r = 1; r <= n; ++r) {
        t.SetValue(r, EURSpalte::Zeile, Variant(int32_t(r)));
        for (int c = 1; c <= 2; ++c) {
            const int16_t art = ArtVorRuhestand(r, c, j);
            t.SetValue(r, EURSpalte::RechenartWert1 + c - 1, Variant(art));
            if (art > 0)
                t.SetValue(r, EURSpalte::Kontenliste1 + c - 1, Variant(listen.Wert(r, c)));
            if (ImRuhestand(r, c, j))
                t.SetValue(r, EURSpalte::RechenartWert1 + c - 1, Variant(int16_t(0)));
        }
        t.SetValue(r, EURSpalte::Text, Variant(Zeilentext(texte, r, j)));
    }
}
