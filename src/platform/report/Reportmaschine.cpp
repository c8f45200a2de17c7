#include "platform/report/Reportmaschine.h"
#include "platform/report/ReportmaschineIntern.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Eingabezahl.h"
#include "base/Format.h"
#include "base/Laufzeitfehler.h"
#include "base/Uhr.h"
#include "base/Variant.h"
#include "base/Zahltext.h"
#include "platform/report/Druckerdatei.h"
#include "platform/ui/Meldungen.h"
#include "platform/report/Reportbilder.h"
#include "platform/report/Reportsatz.h"

namespace {

// Height of a text line in millimetres for a font size in points: the font's own line height,
// or the looser spacing the engine uses unless the exact one is asked for.
double Zeilenhöhe(double punkt, bool genau)
{
    return punkt * 0.3528 * (genau ? 1.2 : 1.45);
}

// A number the print hands over: German ("1.234,56", "12,50-" as a list shows it) or invariant
// (" 45658", "654.5", "1E+100"), read as a typed number is (base/Eingabezahl.h): "0.075" is
// 0,075, "1.234" is 1234.
std::optional<double> ZahlLesen(const QString& text)
{
    return GezeigteZahl(text);
}

// A number the print hands over as the decimal value it reads as; none for what is no finite number.
std::optional<Decimal> Dezimalwert(const QString& text)
{
    const std::optional<double> z = ZahlLesen(text);
    return z ? decimalFromDouble(*z) : std::nullopt;
}

// Section `n` of a number format ("positive;negative;zero"), its ";" inside quotes and after "\"
// taken as text; empty where the format has no such section. A format without ";" is its section 0.
QString Formatabschnitt(const QString& format, int n)
{
    int abschnitt = 0;
    bool zitat = false;
    QString aus;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\\') && !zitat && i + 1 < format.size()) {
            if (abschnitt == n) {
                aus += c;
                aus += format.at(i + 1);
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('"'))
            zitat = !zitat;
        if (c == QLatin1Char(';') && !zitat) {
            if (abschnitt == n)
                return aus;
            ++abschnitt;
            continue;
        }
        if (abschnitt == n)
            aus += c;
    }
    return abschnitt == n ? aus : QString();
}

// A value below zero that its format shows as zero: the section it takes (the negative one, else
// the first) gives its size the text it gives 0, and is a section that shows numbers at all (a
// section of text alone shows every value alike).
bool NegativeNull(const Variant& zahl, const QString& format)
{
    Variant betrag, null;
    if (zahl.type() == Variant::Type::Currency) {
        const Currency c = zahl.toCurrency();
        if (c.raw() >= 0 || c.raw() == std::numeric_limits<int64_t>::min())
            return false;
        betrag = Variant(-c);
        null = Variant(Currency());
    } else {
        bool ok = false;
        const double d = zahl.toDouble(&ok);
        if (!ok || !std::signbit(d) || !std::isfinite(d))
            return false;
        betrag = Variant(-d);
        null = Variant(0.0);
    }
    QString abschnitt = Formatabschnitt(format, 1);
    if (abschnitt.isEmpty())
        abschnitt = Formatabschnitt(format, 0);
    const QString nulltext = ::Format(null, abschnitt);
    return ::Format(betrag, abschnitt) == nulltext && ::Format(Variant(1e12), abschnitt) != nulltext;
}

}  // namespace

namespace Reportintern {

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
QString Anzeige(const Wert& w, const QString& format)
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
        return z ? Zahlentext(Variant(*z), format) : w.Text.trimmed();
    }
    return w.Text;
}

QString Zahlentext(const Variant& zahl, const QString& format)
{
    if (NegativeNull(zahl, format))
        return ::Format(zahl.type() == Variant::Type::Currency ? Variant(Currency()) : Variant(0.0), format);
    return ::Format(zahl, format);
}

double Zellenzahl(double zahl, const QString& format)
{
    return NegativeNull(Variant(zahl), format) ? 0.0 : zahl;
}

Genausumme::Genausumme(Currency betrag) : einheiten_(__int128(betrag.raw()) * Skalierung) {}

// The highest sum in units: the highest amount and the half ten-thousandth up to which it is its
// rounding.
bool Genausumme::Setzen(__int128 neu)
{
    constexpr __int128 grenze = __int128(std::numeric_limits<int64_t>::max()) * Skalierung + Skalierung / 2 - 1;
    if (neu > grenze || neu < -grenze - 1)
        return false;
    einheiten_ = neu;
    return true;
}

bool Genausumme::Addieren(const Decimal& wert, int vorzeichen)
{
    // The value in units of 10^-18; a value far beyond the amounts stops before the type ends.
    constexpr __int128 weit = __int128(1) << 120;
    __int128 v = wert.mantissa;
    const int stellen = wert.exp10 + 18;
    if (v == 0)
        return true;
    if (stellen >= 0) {
        for (int k = 0; k < stellen; ++k) {
            v *= 10;
            if (v > weit || v < -weit)
                return false;
        }
    } else {
        __int128 teiler = 1;
        for (int k = 0; k < -stellen && teiler <= weit; ++k)
            teiler *= 10;
        v = teiler > weit ? 0 : divRoundHalfAway(v, teiler);
    }
    if (v > weit || v < -weit)
        return false;
    return Setzen(vorzeichen < 0 ? einheiten_ - v : einheiten_ + v);
}

bool Genausumme::Addieren(const Genausumme& wert, int vorzeichen)
{
    return Setzen(vorzeichen < 0 ? einheiten_ - wert.einheiten_ : einheiten_ + wert.einheiten_);
}

Currency Genausumme::Betrag() const
{
    return Currency::fromRaw(int64_t(divRoundHalfAway(einheiten_, Skalierung)));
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
            z.Wert = datum ? (uhrzeit ? *zahl : std::floor(*zahl)) : Zellenzahl(*zahl, format);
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

}  // namespace Reportintern

using namespace Reportintern;

// Starting values of every print: each print chooses its own target.
void Reportmaschine::Daten::OptionenGrundwerte()
{
    optionen.clear();
    optionen[Reportoption::Kopien] = 1;
    optionen[Reportoption::KopienDurchDrucker] = 1;   // the copies go to the printer with the job
    optionen[Reportoption::LetzteSeite] = 9999;
    optionen[Reportoption::Ausgabeziel] = Ausgabeziel::Vorschau;
}

double Reportmaschine::Daten::zeile() const
{
    return Zeilenhöhe(projekt.Schriftgröße, genauerZeilenabstand);
}

// The value of a name: a variable or a field (in a group's lines a field first).
Reportintern::Wert Reportmaschine::Daten::Benannt(const QString& name) const
{
    if (felderZuerst && felder.contains(name))
        return felder.value(name);
    return variablen.contains(name) ? variablen.value(name) : felder.value(name);
}

// The value a name holds for a sum «= …»: a sum, a variable or a field (a name that holds no
// number counts 0); `Gliedart::Ungültig` for a name the print does not know, `Außerhalb` for
// a value beyond the amounts.
Gliedart Reportmaschine::Daten::Namenswert(const QString& name, Genausumme& wert) const
{
    wert = Genausumme();
    if (IstSumme(name)) {
        if (summenÜberlauf.contains(name))
            return Gliedart::Außerhalb;
        wert = summen.value(name);
        return Gliedart::Zahl;
    }
    if (!variablen.contains(name) && !felder.contains(name))
        return Gliedart::Ungültig;
    const std::optional<Decimal> z = Dezimalwert(Benannt(name).Text);
    if (!z)
        return Gliedart::Zahl;
    return wert.Addieren(*z) ? Gliedart::Zahl : Gliedart::Außerhalb;
}

// «= A + B - C»: the exact sum of its terms, rounded as a whole to ten-thousandths; its mark
// (`Rechenfehler`, `Zahlfehler`) in `marke` when a term is none or lies beyond the amounts.
Currency Reportmaschine::Daten::Rechenwert(const QString& ausdruck, QString& marke) const
{
    marke.clear();
    Genausumme summe;
    bool außerhalb = false;
    for (const Rechenglied& g : Rechenglieder(ausdruck)) {
        Genausumme wert;
        Gliedart art = g.Art == Gliedart::Name ? Namenswert(g.Name, wert) : g.Art;
        if (g.Art == Gliedart::Zahl && !wert.Addieren(g.Zahl))
            art = Gliedart::Außerhalb;
        if (art == Gliedart::Ungültig) {
            marke = Rechenfehler;
            return {};
        }
        if (art == Gliedart::Außerhalb || außerhalb || !summe.Addieren(wert, g.Vorzeichen))
            außerhalb = true;
    }
    if (außerhalb)
        marke = Zahlfehler;
    return summe.Betrag();
}

// The text of a sum variable: its total, or the mark of a total beyond the amounts.
QString Reportmaschine::Daten::Summentext(const QString& name, const QString& format) const
{
    if (summenÜberlauf.contains(name))
        return Zahlfehler;
    return Zahlentext(Variant(summen.value(name).Betrag()), format);
}

// The value of a row in a column with a sum adds up into it, exactly as it was handed over.
void Reportmaschine::Daten::Summieren(const Reportspalte& s, const Wert& w)
{
    if (!s.Summiert())
        return;
    Genausumme& summe = summen[s.Summe];
    const std::optional<double> z = ZahlLesen(w.Text);
    if (!z)
        return;
    summenMitWert.insert(s.Summe);
    const std::optional<Decimal> wert = decimalFromDouble(*z);
    if (!wert || !summe.Addieren(*wert))
        summenÜberlauf.insert(s.Summe);
}

// «Name» or «Name|Format»: the value, under the format when one is given.
QString Reportmaschine::Daten::Wertetext(const QString& platzhalter)
{
    const qsizetype strich = platzhalter.indexOf(QLatin1Char('|'));
    const QString name = strich < 0 ? platzhalter : platzhalter.left(strich);
    const QString format = strich < 0 ? QString() : platzhalter.mid(strich + 1);
    if (name.startsWith(QLatin1Char('='))) {
        QString marke;
        const Currency summe = Rechenwert(name, marke);
        // The amount itself under the format: every digit of the ten-thousandths.
        return marke.isEmpty() ? Zahlentext(Variant(summe), format.isEmpty() ? QStringLiteral("#,##0.00") : format) : marke;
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
double Reportmaschine::Daten::Textbreite(const QString& t, double punkt, bool fett) const
{
    if (const auto& maß = ReportausgabeHolen().Textbreite)
        return maß(Gelöst(t), projekt.Schriftname, punkt, fett);
    return double(t.size()) * punkt * 0.3528 * 0.64 * (fett ? 1.1 : 1.0);
}

// A failure while the engine lays out or writes the print (a value beyond its type, a failure
// of the output): the print ends without output, and the calls answer Ergebnis::Reportfehler
// with the reason in `fehler`, for the print job's message.
int Reportmaschine::Daten::Scheitern(const QString& grund)
{
    fehlercode = Ergebnis::Reportfehler;
    fehler = grund.trimmed().isEmpty() ? QString() : QStringLiteral("Ursache: ") + grund.trimmed();
    return fehlercode;
}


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
    const std::optional<Decimal> dezimal = z ? decimalFromDouble(*z) : std::nullopt;
    Genausumme summe;
    const bool innerhalb = !z || (dezimal && summe.Addieren(*dezimal));
    d_->summen.insert(name, innerhalb ? summe : Genausumme());
    if (innerhalb)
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
        it.value() = Genausumme();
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
