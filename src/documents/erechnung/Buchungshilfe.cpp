/*
 * Turns the values of a read e-invoice into typed booking fields by way of one shared array,
 * `Zeilen`. `Laden` fills the stored half of the rows and the mapping for the direction set in
 * `Eingangsrechnung`, so the direction has to be set first. `PlatzhalterEinsetzen` then computes
 * the contents from `Rechnung` and ends in `SteuerzeileAnwenden`, which adds amounts and accounts
 * of the marked VAT line. `Übergabe` reads the finished rows and changes nothing. Rows are
 * addressed by position throughout, in the code as well as in the stored text.
 */
#include "documents/erechnung/Buchungshilfe.h"

#include <cmath>

#include <QStringList>

#include "base/Format.h"
#include "base/Laufzeitfehler.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"

namespace {

// An empty `zielfeld` means that the row name itself is the booking field; `Übergabe` makes that
// choice.
struct Zeilenvorgabe {
    const char* name;
    const char* zielfeld;
    bool op, nurVariable;
};

// The order is fixed by its users: the row constants below, the literal indexes 0, 3 and 12 to 14
// further down, and the stored text, which holds no row names. A row inserted in the middle would
// shift saved settings onto the wrong fields. "OPKontoNr" has to stay last, as `Übergabetext`
// relies on it.
constexpr std::array<Zeilenvorgabe, 30> Zeilenvorgaben = {{
    {"Buchungsdatum", "Belegdatum", false, false},
    {"BelegNr", "Belegnummer", false, false},
    {"IdentNr", "Identnummer", false, false},
    {"Buchungstext", "", false, false},
    {"Ausgangskonto", "", false, false},
    {"Gegenkonto", "", false, false},
    {"USt-Konto", "UStKonto", false, false},
    {"Brutto", "", false, false},
    {"USt", "UStBetrag", false, false},
    {"Netto", "", false, false},
    {"Kostenstelle", "", false, false},
    {"SteuerNr", "", false, true},
    {"RgNr", "OPVorgangsNr", true, false},
    {"RgDatum", "OPVorgangsDatum", true, false},
    {"Fälligkeitsdatum", "OPFaelligDatum", true, false},
    {"UStIdNrVerkäufer", "", false, true},
    {"FirmennameVerkäufer", "", false, true},
    {"OPKontoNrVerkäufer", "", false, true},
    {"UStIdNrKäufer", "", false, true},
    {"FirmennameKäufer", "", false, true},
    {"OPKontoNrKäufer", "", false, true},
    {"Verwendungszweck", "", false, true},
    {"FibuKontoNrKäufer", "", false, true},
    {"BestellNr", "", false, true},
    {"Bemerkung", "", false, false},
    {"Zusatzinfo", "", false, false},
    {"Variofeld1", "", false, false},
    {"Variofeld2", "", false, false},
    {"UStIdNr", "", false, false},
    {"OPKontoNr", "", true, false},
}};

// The first character is compared with the category code of the VAT line; the rest is for the
// reader. Several rows may share a letter, such as the three for "S", and then differ by their
// rate.
constexpr std::array<const char*, 7> Zuweisungskennungen = {
    "S (Normal)", "S (Ermäßigt)", "S (Anderer Satz)", "E (Steuerbefreit)", "K (EG-Lieferung keine Steuer)",
    "G (Steuerbefreiter Export)", "Z (Steuersatz 0 %)"};

// Business-term codes and the row of the invoice values they read.
struct BTZuordnung {
    const char* code;
    int zeile;
};
// The number is an index into `Rechnung.ERechnungWerte`, not into the assistant's rows.
constexpr std::array<BTZuordnung, 16> BTZuordnungen = {{{"BT-1", 0},   {"BT-2", 1},   {"BT-9", 2},    {"BT-13", 3},
                                                         {"BT-19", 4},  {"BT-27", 5},  {"BT-29", 6},   {"BT-31", 7},
                                                         {"BT-32", 8},  {"BT-44", 9},  {"BT-46", 10},  {"BT-48", 11},
                                                         {"BT-83", 12}, {"BT-109", 13}, {"BT-110", 14}, {"BT-112", 15}}};

constexpr int ZeileGegenkonto = 5, ZeileUStKonto = 6, ZeileBrutto = 7, ZeileUSt = 8, ZeileNetto = 9, ZeileUStIdNr = 28,
              ZeileOPKontoNr = 29;

// Gives each direction its own setting: "ImportERgBuchungshilfe" with true becomes
// "ImportERgBuchungshilfeEingang".
QString Schlüssel(const char* basis, bool eingang)
{
    return QLatin1String(basis) + Richtungswort(eingang);
}

}  // namespace

QString Satztext(double satz)
{
    if (!std::isfinite(satz))
        return QStringLiteral("0");
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 gives "0.3". Very small
    // or large values come out with an exponent and are written again with six decimals: 0.00001
    // turns from "1e-05" into "0.000010" and is then trimmed to "0.00001".
    QString s = QString::number(satz, 'g', 15);
    if (s.contains(u'e'))
        s = QString::number(satz, 'f', 6);
    // Zeros are cut only behind a decimal point; without this test "20" would shrink to "2".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative value can round to "-0", which would not match the "0" of a mapping row.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s.replace(u'.', u',');
}

double SatzAusEingabe(const QString& text)
{
    QString t = text.trimmed();
    // Removing the percent sign can leave a blank behind, hence the second trim: "7,5 %" becomes
    // "7,5 ", then "7.5".
    t.remove(u'%');
    t = t.trimmed().replace(u',', u'.');
    return ERgSatz(t);
}

// Both words are part of stored settings keys, so another spelling would leave saved rows and
// mappings unfound.
QString Richtungswort(bool eingangsrechnung)
{
    return eingangsrechnung ? QStringLiteral("Eingang") : QStringLiteral("Ausgang");
}

// The stored form has no escaping: a "|" inside a cell would come back as an additional row, and a
// "~" would push the following cells one place on.
QString BuchungshilfeEingabeFehler(const QString& text)
{
    if (!text.contains(u'|') && !text.contains(u'~'))
        return {};
    // The message names what was typed, as every refused input does.
    return QStringLiteral("Die Zeichen \"|\" und \"~\" können in der Buchungshilfe nicht verwendet werden.\r\r")
           + QStringLiteral("Ihre Eingabe: ") + text + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
}

Buchungshilfe::Buchungshilfe()
{
    // The loop runs to the size of the member array and reads the table of defaults at the same
    // index, so both must keep the same length.
    for (size_t i = 0; i < Zeilen.size(); ++i) {
        Zeilen[i].Name = QString::fromUtf8(Zeilenvorgaben[i].name);
        Zeilen[i].Zielfeld = QString::fromUtf8(Zeilenvorgaben[i].zielfeld);
        Zeilen[i].OPFeld = Zeilenvorgaben[i].op;
        Zeilen[i].NurVariable = Zeilenvorgaben[i].nurVariable;
    }
    for (size_t i = 0; i < Zuweisungen.size(); ++i)
        Zuweisungen[i].Kennung = QString::fromUtf8(Zuweisungskennungen[i]);
}

namespace {

// The stored form of the assistant's two tables: rows joined by "|", the cells of a row by "~".
QString TabelleAlsText(const std::vector<QStringList>& zeilen)
{
    QStringList teile;
    for (const QStringList& z : zeilen)
        teile << z.join(u'~');
    return teile.join(u'|');
}

// The cells of the stored rows, each trimmed; at most `höchstens` rows, and none for an empty text.
std::vector<QStringList> TabelleAusText(const QString& text, size_t höchstens)
{
    std::vector<QStringList> zeilen;
    // Splitting an empty text would give one row with one empty cell. Returning no rows lets the
    // callers tell "nothing stored" apart and clear their table.
    if (text.trimmed().isEmpty())
        return zeilen;
    const QStringList einträge = text.split(u'|');
    // The limit lets callers use the row number as an index into their fixed arrays without a
    // further check.
    for (qsizetype k = 0; k < einträge.size() && size_t(k) < höchstens; ++k) {
        // Empty cells are kept by the split, so positions hold: "~Rg" gives an empty BT field and
        // the template "Rg".
        QStringList zellen = einträge[k].trimmed().split(u'~');
        for (QString& c : zellen)
            c = c.trimmed();
        zeilen.push_back(zellen);
    }
    return zeilen;
}

}  // namespace

QString Buchungshilfe::ZeilenText() const
{
    std::vector<QStringList> zeilen;
    for (const BuchungshilfeZeile& z : Zeilen)
        zeilen.push_back({z.BTFeld, z.Vorgabe});
    return TabelleAlsText(zeilen);
}

void Buchungshilfe::ZeilenAusText(const QString& text)
{
    const std::vector<QStringList> zeilen = TabelleAusText(text, Zeilen.size());
    if (zeilen.empty()) {
        for (BuchungshilfeZeile& z : Zeilen)
            z.BTFeld.clear(), z.Vorgabe.clear(), z.Inhalt.clear(), z.Betrag.reset(), z.Datum.reset();
        return;
    }
    // Fewer stored rows than table rows leave the remaining ones as they are. A missing cell reads
    // as empty through `value`, and old computed contents are dropped because they belong to the
    // previous template.
    for (size_t k = 0; k < zeilen.size(); ++k) {
        BuchungshilfeZeile& z = Zeilen[k];
        z.BTFeld = zeilen[k].value(0);
        z.Vorgabe = zeilen[k].value(1);
        z.Inhalt.clear();
        z.Betrag.reset();
        z.Datum.reset();
    }
}

QString Buchungshilfe::ZuweisungenText() const
{
    std::vector<QStringList> zeilen;
    for (const SteuerZuweisung& z : Zuweisungen)
        zeilen.push_back({z.Kennung, z.Satz, z.Gegenkonto, z.UStKonto});
    return TabelleAlsText(zeilen);
}

void Buchungshilfe::ZuweisungenAusText(const QString& text)
{
    const std::vector<QStringList> zeilen = TabelleAusText(text, Zuweisungen.size());
    // The category labels stay when nothing is stored, so the seven rows can still be filled in.
    if (zeilen.empty()) {
        for (SteuerZuweisung& z : Zuweisungen)
            z.Satz.clear(), z.Gegenkonto.clear(), z.UStKonto.clear();
        return;
    }
    for (size_t k = 0; k < zeilen.size(); ++k) {
        SteuerZuweisung& z = Zuweisungen[k];
        z.Kennung = zeilen[k].value(0);
        z.Satz = zeilen[k].value(1);
        z.Gegenkonto = zeilen[k].value(2);
        z.UStKonto = zeilen[k].value(3);
    }
}

QString Buchungshilfe::Laden()
{
    const QString ordner = EinstellungLesen(Schlüssel("ImportERgVerzeichnis", Eingangsrechnung), Variant(Programm().Datenverzeichnis));
    ZeilenAusText(EinstellungLesen(Schlüssel("ImportERgBuchungshilfe", Eingangsrechnung), Variant(), true));
    // A mapping too long for the value field is kept in the memo field, which is read first.
    const QString schlüssel = Schlüssel("ImportERgSteuerZuweisungen", Eingangsrechnung);
    const QString memo = EinstellungLesen(schlüssel, Variant(), true);
    ZuweisungenAusText(memo.isEmpty() ? EinstellungLesen(schlüssel) : memo);
    // This key has no direction word; both directions share the setting.
    UStIdSperre = EinstellungLesen(QStringLiteral("BuchmaskeUStIdNrKennungSperre"));
    return ordner;
}

bool Buchungshilfe::ZeilenSpeichern() const
{
    return EinstellungSchreiben(Schlüssel("ImportERgBuchungshilfe", Eingangsrechnung), ZeilenText(), true);
}

bool Buchungshilfe::ZuweisungenSpeichern() const
{
    const QString schlüssel = Schlüssel("ImportERgSteuerZuweisungen", Eingangsrechnung);
    const QString text = ZuweisungenText();
    // The new text is written first and the other field emptied only if that succeeded. Emptying
    // is needed because `Laden` prefers the memo: an old long mapping left there would hide a
    // newer short one.
    if (text.size() <= EinstellungWertLänge)
        return EinstellungSchreiben(schlüssel, text) && EinstellungSchreiben(schlüssel, QString(), true);
    return EinstellungSchreiben(schlüssel, text, true) && EinstellungSchreiben(schlüssel, QString());
}

QString Buchungshilfe::Format(const Currency& c) const
{
    QString f = Betragsformat.isEmpty() ? OffenerMandant().Zahlenformate[0] : Betragsformat;
    if (f.isEmpty())
        f = QStringLiteral("#,##0.00");
    // The leading "::" reaches the global function, which the member of the same name hides.
    return ::Format(Variant(c), f);
}

// The pointer leads into `Rechnung` and is good only until that is replaced. For an unknown code
// `zeile` keeps its value.
const ERechnungWert* Buchungshilfe::BTZeile(const QString& code, int* zeile) const
{
    const QString r = code.trimmed().toUpper();
    for (const BTZuordnung& b : BTZuordnungen)
        if (r == QLatin1String(b.code)) {
            if (zeile)
                *zeile = b.zeile;
            return &Rechnung.ERechnungWerte[size_t(b.zeile)];
        }
    return nullptr;
}

QString Buchungshilfe::BTInhalt(const QString& code) const
{
    int zeile = -1;
    const ERechnungWert* w = BTZeile(code, &zeile);
    if (!w)
        return {};
    // The row decides which member of the value counts: date, amount or text. A date or amount the
    // invoice lacks gives an empty text, not a zero.
    if (zeile == ERgZeile::Rechnungsdatum || zeile == ERgZeile::Fälligkeitsdatum)
        return w->Datum ? w->Datum->toGerman() : QString();
    if (zeile >= ERgZeile::Nettosumme)
        return w->Betrag ? Format(*w->Betrag) : QString();
    return w->Text;
}

void Buchungshilfe::PlatzhalterEinsetzen()
{
    if (!Rechnung.ERechnungGelesen)
        return;
    // All business terms are filled in before any template is worked, so that a template can use a
    // later row: the booking text in row 3 may name {RgNr} from row 12.
    for (BuchungshilfeZeile& z : Zeilen) {
        z.Inhalt = BTInhalt(z.BTFeld);
        const ERechnungWert* w = BTZeile(z.BTFeld);
        z.Betrag = w ? w->Betrag : std::nullopt;
        z.Datum = w ? w->Datum : std::nullopt;
    }
    for (BuchungshilfeZeile& z : Zeilen) {
        QString t = z.Vorgabe;
        // A row with a template ignores its BT field from here on. Its typed amount and date are
        // dropped too, since they would no longer belong to the new text.
        if (t.isEmpty())
            continue;
        z.Betrag.reset();
        z.Datum.reset();
        // Rows are worked in order: a placeholder of an earlier row gives its finished content,
        // one of a later row its business term. Each placeholder is replaced in one pass from
        // left to right, so a content that holds its own placeholder ends the replacement.
        for (const BuchungshilfeZeile& v : Zeilen) {
            if (!t.contains(u'{'))
                break;
            // Names match in any case, so "{rgnr}" works as well. A placeholder no row carries
            // stays in the text as typed.
            t.replace(u'{' + v.Name + u'}', v.Inhalt, Qt::CaseInsensitive);
        }
        z.Inhalt = t;
    }
    QString& ustId = Zeilen[ZeileUStIdNr].Inhalt;
    // The setting must be tested for being empty, because every text starts with an empty one and
    // each VAT ID would be cleared.
    if (!ustId.isEmpty() && !UStIdSperre.isEmpty() && ustId.startsWith(UStIdSperre, Qt::CaseInsensitive))
        ustId.clear();
    SteuerzeileAnwenden();
}

void Buchungshilfe::SteuerzeileAnwenden()
{
    if (!Rechnung.ERechnungGelesen) {
        for (int i : {ZeileBrutto, ZeileUSt, ZeileNetto}) {
            Zeilen[size_t(i)].Inhalt.clear();
            Zeilen[size_t(i)].Betrag.reset();
        }
        return;
    }
    // One BT field on any of the three amount rows switches the VAT line off for all of them. The
    // accounts and `AktuellerSteuersatz` then stay unchanged too.
    if (!Zeilen[ZeileBrutto].BTFeld.isEmpty() || !Zeilen[ZeileUSt].BTFeld.isEmpty() || !Zeilen[ZeileNetto].BTFeld.isEmpty())
        return;
    Currency netto, ust, brutto;
    AktuellerSteuersatz.clear();
    const auto& steuern = Rechnung.ERechnungSteuern;
    if (MarkierteSteuerzeile >= 0 && size_t(MarkierteSteuerzeile) < steuern.size()) {
        const ERechnungSteuer& s = steuern[size_t(MarkierteSteuerzeile)];
        netto = s.Basis;
        ust = s.Steuer;
        // Adding can raise a `Laufzeitfehler`; the gross amount then falls back to a default
        // `Currency` while net and VAT are kept.
        try {
            brutto = netto + ust;
        } catch (const Laufzeitfehler&) {
            brutto = Currency();
        }
        AktuellerSteuersatz = s.Kategorie + Satztext(s.Satz);
    }
    for (const auto& [zeile, betrag] : {std::pair{ZeileBrutto, brutto}, std::pair{ZeileUSt, ust}, std::pair{ZeileNetto, netto}}) {
        Zeilen[size_t(zeile)].Inhalt = Format(betrag);
        Zeilen[size_t(zeile)].Betrag = betrag;
    }
    // An account row fed by a business term takes precedence, and the mapping is skipped for both
    // accounts.
    if (!Zeilen[ZeileGegenkonto].BTFeld.isEmpty() || !Zeilen[ZeileUStKonto].BTFeld.isEmpty())
        return;
    // The last matching mapping row wins.
    for (const SteuerZuweisung& z : Zuweisungen) {
        if (z.Kennung.isEmpty() || AktuellerSteuersatz.isEmpty())
            continue;
        // The typed rate goes through the same `Satztext` as the invoice's rate, so spelling does
        // not matter: "S (Ermäßigt)" with "7,0 %" gives "S7". An empty rate counts as 0, so "E
        // (Steuerbefreit)" without a rate matches "E0". Without a match the accounts keep their
        // earlier contents.
        if (z.Kennung.left(1) + Satztext(SatzAusEingabe(z.Satz)) == AktuellerSteuersatz) {
            Zeilen[ZeileGegenkonto].Inhalt = z.Gegenkonto;
            Zeilen[ZeileUStKonto].Inhalt = z.UStKonto;
        }
    }
}

// Sets just these five cells and leaves the rest alone; contents change with the next
// `PlatzhalterEinsetzen`.
void Buchungshilfe::VorgabewerteEinsetzen()
{
    Zeilen[0].BTFeld = QStringLiteral("BT-2");
    Zeilen[3].Vorgabe = QStringLiteral("Rg {RgNr} vom {RgDatum}");
    Zeilen[12].BTFeld = QStringLiteral("BT-1");
    Zeilen[13].BTFeld = QStringLiteral("BT-2");
    Zeilen[14].BTFeld = QStringLiteral("BT-9");
}

Übergabeliste Buchungshilfe::Übergabe() const
{
    Übergabeliste liste;
    for (const BuchungshilfeZeile& z : Zeilen) {
        if (z.NurVariable || (z.OPFeld && Nebenversion <= 0))
            continue;
        Belegwert w = BelegwertAusText(z.Zielfeld.isEmpty() ? z.Name : z.Zielfeld, z.Inhalt);
        // The invoice's amount is used only where the field's own text gave an amount, so a text
        // field does not acquire one. It avoids loss through formatting: a format without decimals
        // would turn 119.49 into 119.
        if (w.Betrag && z.Betrag)
            w.Betrag = z.Betrag;
        if (w.Datum && z.Datum)
            w.Datum = z.Datum;
        liste.push_back(std::move(w));
    }
    return liste;
}

QString Buchungshilfe::Übergabetext(const Übergabeliste& liste, bool mitOPFeldern)
{
    QString text;
    for (size_t i = 0; i < liste.size(); ++i) {
        text += liste[i].Name + u':' + liste[i].Text;
        // The last row "OPKontoNr" closes the text without a separator.
        if (!(mitOPFeldern && i + 1 == liste.size()))
            text += u'|';
    }
    return text;
}

bool GutschriftTypCode(const QString& typCode)
{
    return typCode == QLatin1String("381") || typCode == QLatin1String("396") || typCode == QLatin1String("261")
           || typCode == QLatin1String("262");
}

std::optional<bool> BuchmaskeRückwerteEAKürzel(bool eingangsrechnung, const QString& typCode, bool& gutschrift)
{
    if (typCode.isEmpty())
        return std::nullopt;
    gutschrift = GutschriftTypCode(typCode);
    // An incoming invoice is an expense, an outgoing one income; a credit note the other way round.
    return eingangsrechnung != gutschrift;
}

QString BuchmaskeRückwerteOPAngaben(bool eingangsrechnung, const QString& typCode, const Buchungshilfe& hilfe)
{
    QString art;
    if (!typCode.isEmpty())
        art = QLatin1String(eingangsrechnung ? "L" : "K") + QLatin1String(GutschriftTypCode(typCode) ? "GN" : "RN");
    const auto& z = hilfe.Zeilen;
    if (z[ZeileOPKontoNr].Inhalt.isEmpty())
        return art;
    // With an empty type code the text begins with "|", so the four values keep their places.
    return art + u'|' + z[ZeileOPKontoNr].Inhalt + u'|' + z[12].Inhalt + u'|' + z[13].Inhalt + u'|' + z[14].Inhalt;
}
