/*
 * Turns the bytes of a bank statement file into a table of booking lines. KontoauszugLesen reads
 * the file and passes its bytes to KontoauszugAusBytes, which lets a Leser split them into lines,
 * looks for the first non-empty one and picks the section for the layout number. The section fills
 * the table and the column positions through the Leser, which refers to the same Leseergebnis that
 * is returned later. A refusal recorded on the way wins over rows already written: the table is
 * emptied and the old column positions come back. Otherwise sorting, when asked for, runs before
 * the receipt numbers are given.
 */
#include "import/kontoauszug/KontoauszugLesen.h"

#include <QFile>
#include <QStringDecoder>

#include "base/Codepage.h"
#include "core/Text.h"
#include "import/kontoauszug/KontoauszugIntern.h"

namespace {

// The index is the layout number that KontoauszugAusBytes switches on, so entries cannot be
// reordered without changing the cases there.
const char* const Formatnamen[Importformatanzahl] = {
    "Sparkassen (CSV-Format)",
    "Postbank (TXT-Format)",
    "Starmoney (CSV-Format)",
    "Profi Cash (CSV-Format)",
    "T-Online Banking (CSV-Format)",
    "Ostsächsische Sparkasse (CSV)",
    "SWIFT MT-940 (TXT/STA/MTA)",
    "Postbank (CSV-Format ab Juli 2016 bis Apr 2019)",
    "Netbank (CSV-Format)",
    "comdirect (CSV-Format)",
    "ING-DiBa (CSV-Format)",
    "Fidor Bank (CSV-Format)",
    "DKB Bank (CSV-Format)",
    "Volks-/Raiffeisenbank I (CSV-Format)",
    "Consorsbank (CSV-Format/UTF8)",
    "Volks-/Raiffeisenbank II (Business/CSV-Format)",
    "Sparkasse Reutte (CSV-Format)",
    "Commerzbank (CSV-Format/UTF8)",
    "Postbank (CSV-Format ab Mai 2019)",
    "American Express (CSV-Format/UTF8)",
};

// True when the bytes hold one of the UTF-8 pairs of ö, ä, ü, ß, Ö, Ü, Ä.
bool Utf8Umlaute(const QByteArray& b)
{
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        // The cast matters: where char is signed, a raw byte would compare as a negative number
        // and never equal 0xC3.
        if (uchar(b[i]) != 0xC3)
            continue;
        switch (uchar(b[i + 1])) {
        case 0xB6: case 0xA4: case 0xBC: case 0x9F: case 0x96: case 0x9C: case 0x84:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The first non-empty line may come after at most this many further lines.
constexpr int LeerzeilenGrenze = 101;

}  // namespace

QString Importformatname(int layout)
{
    return layout >= 0 && layout < Importformatanzahl ? QString::fromUtf8(Formatnamen[layout]) : QString();
}

QString Dateimuster(int layout)
{
    if (layout == 1)
        return QStringLiteral("*.TXT");
    if (layout == ImportformatMT940)
        return QStringLiteral("*.TXT;*.STA;*.MTA");
    return QStringLiteral("*.CSV");
}

QString DatumKorrigieren(const QString& text)
{
    // The prefix has six characters, so the year behind it is kept whatever its length: "30.02.25"
    // becomes "01.03.25".
    if (text.startsWith(QStringLiteral("30.02.")))
        return QStringLiteral("01.03.") + text.mid(6);
    return text;
}

// "850,00NMSC" gives 7, so the caller gets the amount with left(7 - 1). Counting from 1 keeps a
// hit on the first character (1) apart from no hit at all (0).
int ErstesNichtziffernzeichen(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!((c >= u'0' && c <= u'9') || c == u',' || c == u'.'))
            return int(i) + 1;
    }
    return 0;
}

std::optional<Date> DatumNahe(int tag, int monat, Date bezug)
{
    std::optional<Date> best;
    int64_t abstand = 0;
    for (int jahr = bezug.year() - 1; jahr <= bezug.year() + 1; ++jahr) {
        // The month is checked first, so daysInMonth sees only 1 to 12. The day is tested for each
        // year separately: 29.02. near 1.3.2025 exists only in 2024 and gets that year.
        if (monat < 1 || monat > 12 || tag < 1 || tag > Date::daysInMonth(jahr, monat))
            continue;
        const Date d = Date::fromYmd(jahr, monat, tag);
        const int64_t a = std::abs(d.daysTo(bezug));
        // The strict comparison keeps the earlier year when two dates are equally far away.
        if (!best || a < abstand) {
            best = d;
            abstand = a;
        }
    }
    return best;
}

namespace kontoauszug {

Leser::Leser(int layout, const QByteArray& inhalt, const Leseoptionen& optionen, const Wortliste& wortliste,
             Leseergebnis& ergebnis)
    : layout_(layout), opt_(optionen), wl_(wortliste), erg_(ergebnis)
{
    // Only noted here; the three bytes stay at the start of the first line.
    bom_ = inhalt.startsWith("\xEF\xBB\xBF");
    qsizetype anfang = 0;
    while (anfang <= inhalt.size()) {
        qsizetype ende = inhalt.indexOf('\n', anfang);
        if (ende < 0)
            ende = inhalt.size();
        QByteArray zeile = inhalt.mid(anfang, ende - anfang);
        // The line up to its carriage return.
        const qsizetype cr = zeile.indexOf('\r');
        if (cr >= 0)
            zeile.truncate(cr);
        // An empty line inside the file is kept, so line numbers stay true to the file. Only the
        // empty rest behind the last line feed is dropped: "a\nb\n" gives two lines, "a\n\nb"
        // three, an empty file none.
        if (ende < inhalt.size() || !zeile.isEmpty())
            zeilen_.push_back(std::move(zeile));
        anfang = ende + 1;
    }
    // Judged over the whole content, as one umlaut anywhere settles it for every line. For the
    // other layouts the flag stays false.
    if (layout == 18 || layout == 6 || layout == 12)
        utf8Datei_ = Utf8Umlaute(inhalt);
}

QString Leser::Ansi(int i) const
{
    // An index outside the file gives an empty string, so a caller may look past the last line.
    return i >= 0 && i < Zeilenzahl() ? VonCp1252(zeilen_[size_t(i)]) : QString();
}

QString Leser::Utf8(int i) const
{
    if (i < 0 || i >= Zeilenzahl())
        return {};
    // Stateless makes a sequence cut off at the end of the line an error instead of leaving it
    // pending, so such a line falls back to Ansi.
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dekoder(zeilen_[size_t(i)]);
    if (dekoder.hasError())
        return Ansi(i);
    // A byte-order mark has no character in the code page the splitter works in.
    s.replace(QChar(0xFEFF), u'?');
    return s;
}

void Leser::Kopfspalten(const QStringList& felder, int n, const std::function<bool(const QString&)>& betrag)
{
    // Limits n to the captions present, which keeps felder[i - 1] in range. With none, no column
    // is inserted.
    n = std::min<int>(n, int(felder.size()));
    if (n <= 0)
        return;
    T().SpaltenEinfügen(Importtabelle::AnzahlBuchungsspalten, n);
    for (int i = 1; i <= n; ++i) {
        Auszugsspalte& s = T().Spalte(Feldspalte(i));
        s.Titel = felder[i - 1];
        // An empty `betrag` function is allowed and means no amount column; calling it untested
        // would throw.
        s.Betragsformat = betrag && betrag(s.Titel);
    }
}

int Leser::NeueZeile(const QStringList& felder)
{
    const int z = T().ZeileAnhängen();
    // Surplus fields are dropped and missing ones leave their cells unset. The statement columns
    // must therefore exist before the first row is added.
    const int n = std::min<int>(int(felder.size()), T().Auszugsspaltenanzahl());
    for (int i = 1; i <= n; ++i)
        T().Setzen(z, Feldspalte(i), felder[i - 1]);
    return z;
}

void Leser::Datum(int z, const QString& text)
{
    const auto d = Date::parseGerman(text.trimmed());
    T().Setzen(z, Importtabelle::Datum, d ? Variant(*d) : Variant());
}

void Leser::Text(int z, QString text, const QString& anhang, Leerzeichen art, bool crlf)
{
    // Line breaks go first, because the blank that replaces one may form a pair with its
    // neighbour, which the next step collapses.
    if (crlf)
        TextErsetzenAlle(QStringLiteral("\r\n"), QStringLiteral(" "), text, 1, false);
    TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), text, 1, art == Leerzeichen::BisKeinesBleibt);
    if (art == Leerzeichen::ZweiDurchgänge)
        TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), text, 1, false);
    // Cut first and trimmed afterwards, so the cell can be shorter than Textlänge but never
    // longer. The matching below gets the uncut text, so words beyond the limit still count.
    T().Setzen(z, Importtabelle::Text, text.left(opt_.Textlänge).trimmed());
    Zuordnen(text + anhang, z);
}

bool Leser::Betrag(int z, const Variant& zelle, bool entfernenBeiNull, bool umgekehrt)
{
    const auto v = ZelleAlsBetrag(zelle);
    if (!v) {
        // No amount: the text stays in "Soll", where the check finds it; nothing is guessed.
        T().Setzen(z, Importtabelle::Soll, zelle.toString());
        return true;
    }
    // Without `umgekehrt`, 12.50 goes to "Soll" and -12.50 goes to "Haben" as 12.50; with it the
    // two sides change places.
    const int plus = umgekehrt ? Importtabelle::Haben : Importtabelle::Soll;
    const int minus = umgekehrt ? Importtabelle::Soll : Importtabelle::Haben;
    if (*v > Currency()) {
        T().Setzen(z, plus, zelle);
    } else if (*v < Currency()) {
        T().Setzen(z, minus, v->abs());
    } else if (entfernenBeiNull) {
        // After false the row is gone, so the caller must not write to z any more. Without
        // `entfernenBeiNull` a zero row stays with neither side filled here.
        T().ZeileEntfernen(z);
        return false;
    }
    return true;
}

void Leser::Ablehnen(const QString& grund)
{
    // The first reason is kept. The call only records it, so the section has to return by itself.
    if (erg_.Ablehnung.isEmpty())
        erg_.Ablehnung = grund;
}

void Leser::KeinKopf()
{
    Ablehnen(QStringLiteral("Die Datei passt nicht zum Importformat \"%1\":\r"
                            "Es wurde keine Kopfzeile dieses Formats gefunden.")
                 .arg(Importformatname(layout_)));
}

void Leser::SpalteFehlt(const QString& titel)
{
    Ablehnen(QStringLiteral("Die Datei passt nicht zum Importformat \"%1\":\r"
                            "In der Kopfzeile fehlt die Spalte \"%2\".")
                 .arg(Importformatname(layout_), titel));
}

}  // namespace kontoauszug

using namespace kontoauszug;

Leseergebnis KontoauszugAusBytes(int layout, const QByteArray& inhalt, const Leseoptionen& optionen,
                                 const Wortliste& wortliste)
{
    Leseergebnis erg;
    // Starts from the caller's positions, so an unknown layout number hands them back unchanged,
    // with an empty table and no refusal.
    erg.Spalten = optionen.Spalten;
    if (layout < 0 || layout >= Importformatanzahl)
        return erg;
    Leser l(layout, inhalt, optionen, wortliste, erg);
    // The first non-empty line, among the first line and the 101 after it.
    for (int i = 0; i < l.Zeilenzahl() && i <= LeerzeilenGrenze; ++i) {
        // Tests for empty, not blank: a line holding only spaces already counts as the current
        // line.
        if (!l.Ansi(i).isEmpty()) {
            l.aktuell = i;
            break;
        }
    }
    if (l.aktuell < 0) {
        l.KeinKopf();
    } else {
        // Every number from 0 to 19 has its case. A new layout needs one here as well as a name
        // and a higher Importformatanzahl, or it would yield an empty table without a refusal.
        switch (layout) {
        case 0: AbschnittSparkassen(l); break;
        case 1: AbschnittPostbankTxt(l); break;
        case 2: case 3: case 4: case 5: case 13: AbschnittKopfspalten(l); break;
        case 6: AbschnittMT940(l); break;
        case 7: case 8: case 18: AbschnittA(l); break;
        case 9: AbschnittComdirect(l); break;
        case 10: AbschnittG(l); break;
        case 11: AbschnittF(l); break;
        case 12: AbschnittE(l); break;
        case 14: AbschnittD(l); break;
        case 15: AbschnittB(l); break;
        case 16: case 17: case 19: AbschnittC(l); break;
        default: break;
        }
    }
    // A section may refuse after it has inserted columns or rows and changed positions, so both
    // are undone here.
    if (!erg.Ablehnung.isEmpty()) {
        erg.Tabelle.Leeren();
        erg.Spalten = optionen.Spalten;
        return erg;
    }
    // Has to come before the numbering, so that the receipt numbers are given in the final row
    // order.
    if (optionen.NachDatumSortieren)
        erg.Tabelle.NachDatumSortieren();
    BelegnummernVergeben(erg.Tabelle, optionen.StartbelegNr, optionen.BelegnummerKopieren);
    return erg;
}

Leseergebnis KontoauszugLesen(int layout, const QString& datei, const Leseoptionen& optionen, const Wortliste& wortliste)
{
    if (datei.isEmpty()) {
        Leseergebnis erg;
        erg.Spalten = optionen.Spalten;
        return erg;
    }
    QFile f(datei);
    // Opened without the Text flag, so carriage returns arrive as they are in the file and the
    // Leser cuts them off.
    if (!f.open(QIODevice::ReadOnly)) {
        Leseergebnis erg;
        erg.Spalten = optionen.Spalten;
        erg.Ablehnung = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\r%2").arg(datei, f.errorString());
        return erg;
    }
    return KontoauszugAusBytes(layout, f.readAll(), optionen, wortliste);
}
