// Sections of the layouts 9 (comdirect), 5, 4, 3, 2 and 13 (header-driven), 1 (Postbank TXT) and
// 0 (Sparkassen).
#include <initializer_list>

#include "core/Text.h"
#include "import/kontoauszug/KontoauszugIntern.h"

namespace kontoauszug {

namespace {

// Reads further statement layouts into the import table: records become rows whose date, text and
// amount are filled through the reader `l`. The comdirect and Postbank functions search for their
// header and then use fixed field numbers. AbschnittKopfspalten and AbschnittSparkassen take the
// line l.aktuell as the header; the first maps captions to the shared Spaltenvariablen, the second
// derives field numbers from which captions exist. Kopfspalten has to run before the first
// NeueZeile, and a header that does not fit ends the function before a row is made.
bool enthält(const QString& text, const QString& teil)
{
    return text.contains(teil, Qt::CaseInsensitive);
}

// The comparison is exact and respects case, so `g` has to come from Groß and the texts in the
// list have to be in capitals.
bool eines(const QString& g, std::initializer_list<const char16_t*> texte)
{
    for (const char16_t* t : texte)
        if (g == QStringView(t))
            return true;
    return false;
}

// The keywords of a comdirect purpose field; each keyword's text ends at the next one.
const char16_t* const Stichwörter[] = {u"Buchungstext:", u"Empfänger:", u"End-to-End-Ref.:", u"Auftraggeber:",
                                        u"Zahlungspflichtiger:", u"Kto/IBAN:", u"BLZ/BIC:", u"Ref.:",
                                        u"Mandatsreferenz:", u"Gläubiger-ID:"};

// Position of the next keyword at or after `ab` (the end of the text when there is none).
qsizetype NächstesStichwort(const QString& f, qsizetype ab)
{
    // Starting from the length lets the smallest position win, whatever the order of the keywords.
    // This also settles overlaps: `Ref.:` is found inside `End-to-End-Ref.:` at offset 11, but the
    // longer keyword starts at 0 and is the one that counts.
    qsizetype best = f.size();
    for (const char16_t* w : Stichwörter) {
        const qsizetype p = f.indexOf(QStringView(w), ab, Qt::CaseInsensitive);
        if (p >= 0 && p < best)
            best = p;
    }
    return best;
}

}  // namespace

// The purpose, field 4, is one long text with keywords in it. The booking text and the recipient
// are cut out of it for display, while Zuordnen still gets the whole field.
void AbschnittComdirect(Leser& l)
{
    Feldteiler teiler(QStringLiteral(",;"));
    bool kopf = false;
    QString kopftext;
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        const QString zeile = l.Ansi(i);
        if (enthält(zeile, QStringLiteral("Wertstellung")) && (!kopf || zeile.trimmed() == kopftext)) {
            // Only the first header line sets up the columns; a later one is passed over.
            if (!kopf) {
                kopf = true;
                kopftext = zeile.trimmed();
                const QStringList titel = teiler.Felder(zeile);
                l.Kopfspalten(titel, int(titel.size()) - 1,
                              [](const QString& t) { return enthält(t, QStringLiteral("Umsatz")); });
            }
            continue;
        }
        if (!kopf || zeile.size() < 3)
            continue;
        const QStringList felder = teiler.Felder(zeile);
        // Fewer than five fields mean the end of the bookings; reading stops and the lines after
        // it are not looked at.
        if (felder.size() < 5)
            break;
        const int z = l.NeueZeile(felder);
        l.Datum(z, l.Feld(z, l.Optionen().Valutadatum ? 2 : 1));
        QString f = l.Feld(z, 4);
        TextErsetzenAlle(QStringLiteral("\r\n"), QStringLiteral(" "), f, 1, false);
        TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), f, 1, false);
        // Without the keyword `Buchungstext:` the whole field stays as the text.
        QString p = f;
        const QString bt = QStringLiteral("Buchungstext:");
        // From `Empfänger: Hausverwaltung Kto/IBAN: 1 Buchungstext: Miete End-to-End-Ref.: 5`
        // first comes ` Miete `, cut at the reference, then ` Hausverwaltung ` is appended, cut at
        // the next keyword.
        if (const qsizetype b = f.indexOf(bt, 0, Qt::CaseInsensitive); b >= 0) {
            const qsizetype anfang = b + bt.size();
            p = f.mid(anfang);
            const qsizetype e2e = p.indexOf(QStringLiteral("End-to-End-Ref.:"), 0, Qt::CaseInsensitive);
            if (e2e >= 0)
                p.truncate(e2e);
            const QString em = QStringLiteral("Empfänger:");
            // Searched in `f`, not in the shortened `p`, because the recipient may stand ahead of
            // the booking text or behind the reference.
            if (const qsizetype e = f.indexOf(em, 0, Qt::CaseInsensitive); e >= 0) {
                const qsizetype a = e + em.size();
                p += f.mid(a, NächstesStichwort(f, a) - a);
            }
        }
        l.T().Setzen(z, Importtabelle::Text, p.left(l.Optionen().Textlänge).trimmed());
        l.Zuordnen(f, z);
        l.Betrag(z, l.Feld(z, 5), false);
    }
    if (!kopf)
        l.KeinKopf();
}

// One routine serves five layouts: a first pass over the captions finds the column numbers, then
// the records are read through them. The same variable means different things per layout:
// SpalteText1 is the recipient in layout 5, the purpose in 4 and the booking text in 3, 2 and 13.
// The two switches therefore have to be changed together.
void AbschnittKopfspalten(Leser& l)
{
    const int layout = l.Layout();
    Feldteiler teiler(QStringLiteral(";"));
    const QStringList titel = teiler.Felder(l.Ansi(l.aktuell));
    Spaltenvariablen& s = l.S();
    const int zusatz2 = s.SpalteZusatz2;
    s = Spaltenvariablen{};
    // Layouts 2 and 13 look for SpalteZusatz2 in their own header, so it has to start at 0 there;
    // the others keep the number it had.
    if (layout != 2 && layout != 13)
        s.SpalteZusatz2 = zusatz2;
    // When a caption occurs twice, the later column overwrites the earlier one.
    for (int i = 1; i <= titel.size(); ++i) {
        const QString g = Groß(titel[i - 1]);
        const int sp = Leser::Feldspalte(i);
        if (g == u"BETRAG")
            s.SpalteBetrag = sp;
        switch (layout) {
        case 5:
            if (g == u"BUCHUNGSDATUM") s.SpalteBuchungstag = sp;
            else if (g == u"VALUTA") s.SpalteValuta = sp;
            else if (g == u"EMPFÄNGERNAME1") s.SpalteText1 = sp;
            else if (g == u"VERWENDUNGSZWECK 1") s.SpalteText2 = sp;
            else if (g == u"VERWENDUNGSZWECK 2") s.SpalteText3 = sp;
            else if (g == u"VERWENDUNGSZWECK 3") s.SpalteText4 = sp;
            break;
        case 4:
            if (eines(g, {u"BUCHUNGSDATUM", u"DATUM"})) s.SpalteBuchungstag = sp;
            else if (eines(g, {u"WERTSTELLUNGSDATUM", u"VALUTA"})) s.SpalteValuta = sp;
            else if (g == u"VERWENDUNGSZWECK") s.SpalteText1 = sp;
            else if (g == u"EMPFÄNGER") s.SpalteText2 = sp;
            break;
        case 3:
            if (eines(g, {u"BUDAT", u"DATUM"})) s.SpalteBuchungstag = sp;
            else if (g == u"VALDAT") s.SpalteValuta = sp;
            else if (g == u"BUTEXT") s.SpalteText1 = sp;
            else if (g == u"ZWECK1") s.SpalteText2 = sp;
            else if (g == u"ZWECK2") s.SpalteText3 = sp;
            else if (g == u"ZWECK3") s.SpalteText4 = sp;
            else if (g == u"NAME") s.SpalteName = sp;
            else if (g == u"SH") s.SpalteZusatz1 = sp;
            break;
        default:  // 2 and 13
            if (eines(g, {u"BUCHUNGSTAG", u"BUCHUNGSDATUM"})) s.SpalteBuchungstag = sp;
            else if (eines(g, {u"WERTSTELLUNGSTAG", u"WERTSTELLUNG", u"VALUTADATUM"})) s.SpalteValuta = sp;
            else if (g == u"BUCHUNGSTEXT") s.SpalteText1 = sp;
            else if (eines(g, {u"VERWENDUNGSZWECKZEILE 1", u"VWZ1", u"UMSATZZEILE 1", u"VERWENDUNGSZWECK"})) s.SpalteText2 = sp;
            else if (eines(g, {u"VERWENDUNGSZWECKZEILE 2", u"VWZ2", u"UMSATZZEILE 2"})) s.SpalteText3 = sp;
            else if (eines(g, {u"VERWENDUNGSZWECKZEILE 3", u"VWZ3", u"UMSATZZEILE 3"})) s.SpalteText4 = sp;
            else if (eines(g, {u"EMPFÄNGER/ABSENDER - NAME", u"BEGÜNSTIGTER/ABSENDER - NAME", u"AUFTRAGGEBER/EMPFÄNGER",
                               u"AUFTRAGGEBER", u"NAME ZAHLUNGSBETEILIGTER"}))
                s.SpalteName = sp;
            else if (g == u"SPLITBUCHUNG - VERWENDUNGSZWECKZEILE 1") s.SpalteZusatz1 = sp;
            else if (g == u"SPLITBUCHUNG - AUFTRAGGEBER / NAME") s.SpalteZusatz2 = sp;
            break;
        }
    }
    const int betragsspalte = s.SpalteBetrag;
    // The lambda counts its own calls and compares column numbers, not captions. It relies on
    // being asked once per caption, in order; with `Betrag` twice, only the column actually read
    // for the amount is matched.
    l.Kopfspalten(titel, int(titel.size()),
                  [&, i = 0](const QString&) mutable { return Leser::Feldspalte(++i) == betragsspalte; });
    if (s.SpalteBetrag == 0)
        return l.SpalteFehlt(QStringLiteral("Betrag"));
    const int datumsspalte = l.Optionen().Valutadatum ? s.SpalteValuta : s.SpalteBuchungstag;
    if (datumsspalte == 0) {
        // The message names the caption as the layout in question writes it, for example `ValDat`
        // in layout 3.
        const QString fehlt = l.Optionen().Valutadatum
                                  ? (layout == 3 ? QStringLiteral("ValDat") : layout == 5 || layout == 4 ? QStringLiteral("Valuta") : QStringLiteral("Wertstellungstag"))
                                  : (layout == 3 ? QStringLiteral("BuDat") : layout == 5 || layout == 4 ? QStringLiteral("Buchungsdatum") : QStringLiteral("Buchungstag"));
        return l.SpalteFehlt(fehlt);
    }
    // The flag governs both how the record is read and the third argument of Betrag below, so a
    // change affects text and amount alike.
    const bool dekodieren = layout == 2 || layout == 13;
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        if (l.Ansi(i).size() < 3)
            continue;
        const int z = l.NeueZeile(teiler.Felder(l.Zeile(i, dekodieren)));
        // The booking day is tested even when the value date is wanted. A line without a valid one
        // is no booking, and its row is taken out again.
        if (layout == 5 && !Date::parseGerman(l.Spalte(z, s.SpalteBuchungstag).trimmed())) {
            l.ZeileEntfernen(z);
            continue;
        }
        l.Datum(z, l.Spalte(z, datumsspalte));
        Variant betrag = l.T().Wert(z, s.SpalteBetrag);
        QString text;
        QString anhang;
        switch (layout) {
        case 5:
            text = Stück(l.Spalte(z, s.SpalteText1)) + Stück(l.Spalte(z, s.SpalteText2)) +
                   Stück(l.Spalte(z, s.SpalteText3)) + Stück(l.Spalte(z, s.SpalteText4));
            break;
        case 4:
            text = Stück(l.Spalte(z, s.SpalteText1)) + Stück(l.Spalte(z, s.SpalteText2));
            break;
        case 3:
            // A `-` in the `SH` column marks a debit. Only positive amounts are turned, so 50,00
            // becomes -50,00 while an amount that already has its minus keeps it.
            if (s.SpalteZusatz1 > 0 && l.Spalte(z, s.SpalteZusatz1).trimmed() == u"-") {
                const auto v = ZelleAlsBetrag(betrag);
                if (v && *v > Currency())
                    betrag = -*v;
            }
            // Layout 3 builds its text like 2 and 13, so it continues there once the sign is
            // settled.
            [[fallthrough]];
        default:
            // Layout 3 is excluded because its SpalteZusatz1 holds the sign mark, which would
            // otherwise become the text. In 2 and 13 a filled split purpose replaces the name and
            // purpose of the whole booking.
            if (layout != 3 && s.SpalteZusatz1 > 0 && !l.Spalte(z, s.SpalteZusatz1).trimmed().isEmpty())
                text = Stück(l.Spalte(z, s.SpalteZusatz2)) + l.Spalte(z, s.SpalteZusatz1);
            else
                text = Stück(l.Spalte(z, s.SpalteName)) + Stück(l.Spalte(z, s.SpalteText2)) +
                       Stück(l.Spalte(z, s.SpalteText3)) + Stück(l.Spalte(z, s.SpalteText4));
            // The booking text steps in only when name and purpose are all blank.
            if (text.trimmed().isEmpty())
                text = l.Spalte(z, s.SpalteText1);
            if (s.SpalteText1 > 0)
                anhang = u' ' + l.Spalte(z, s.SpalteText1);
            break;
        }
        l.Text(z, text, anhang);
        l.Betrag(z, betrag, dekodieren);
    }
}

// The header is recognised by two neighbouring captions with the tab between them, so a line that
// merely mentions one of the words does not match.
void AbschnittPostbankTxt(Leser& l)
{
    Feldteiler teiler(QStringLiteral("\t"), false, false);
    bool kopf = false;
    QString kopftext;
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        const QString zeile = l.Ansi(i);
        if (enthält(zeile, QStringLiteral("Datum\tWertstellung")) && (!kopf || zeile.trimmed() == kopftext)) {
            if (!kopf) {
                kopf = true;
                kopftext = zeile.trimmed();
                const QStringList titel = teiler.Felder(zeile);
                l.Kopfspalten(titel, int(titel.size()),
                              [](const QString& t) { return enthält(t, QStringLiteral("Betrag")); });
            }
            continue;
        }
        if (!kopf || zeile.size() < 3)
            continue;
        const int z = l.NeueZeile(teiler.Felder(zeile));
        // Starts behind the fixed booking columns and tidies the purpose cells in the table before
        // the text is formed from the fields.
        for (int s = Importtabelle::AnzahlBuchungsspalten; s < l.T().Spaltenanzahl(); ++s) {
            if (!enthält(l.T().Spalte(s).Titel, QStringLiteral("Verwendung")))
                continue;
            QString f = l.T().Zellentext(z, s);
            TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), f, 0, true);
            l.T().Setzen(z, s, f.trimmed());
        }
        l.Datum(z, l.Feld(z, l.Optionen().Valutadatum ? 2 : 1));
        // Field 5 leads and field 4 follows; if both are blank, field 3 alone becomes the text.
        QString text = Stück(l.Feld(z, 5)) + l.Feld(z, 4);
        if (text.trimmed().isEmpty())
            text = l.Feld(z, 3);
        l.Text(z, text, u' ' + l.Feld(z, 3));
        l.Betrag(z, l.Feld(z, 7), false);
    }
    if (!kopf)
        l.KeinKopf();
}

// Field positions depend on two captions. `Auftragskonto` adds a column in front and shifts the
// fields by one; `Mandatsreferenz` points to the longer form, in which name and amount stand six
// places later. With both, the name is field 12 and the amount field 15.
void AbschnittSparkassen(Leser& l)
{
    Feldteiler teiler(QStringLiteral(";"));
    const QStringList titel = teiler.Felder(l.Ansi(l.aktuell));
    int a = 0;
    bool mandat = false;
    for (const QString& t : titel) {
        if (enthält(t, QStringLiteral("Auftragskonto")))
            a = 1;
        if (enthält(t, QStringLiteral("Mandatsreferenz")))
            mandat = true;
    }
    const int nameFeld = (mandat ? 11 : 5) + a;
    const int betragFeld = (mandat ? 14 : 8) + a;
    // The amount has to lie within the header; a shorter line is rejected before any column is set
    // up.
    if (titel.size() < betragFeld)
        return l.KeinKopf();
    l.Kopfspalten(titel, int(titel.size()), [](const QString& t) { return enthält(t, QStringLiteral("Betrag")); });
    const int kopffelder = int(titel.size());
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        QString satz = l.Ansi(i);
        if (satz.trimmed().isEmpty())
            continue;
        QStringList felder = teiler.Felder(satz);
        // A record whose quoted field runs over several lines.
        for (int n = 0; felder.size() < kopffelder && n < 101 && i + 1 < l.Zeilenzahl(); ++n) {
            // The joined record is split again from the start, since a quote left open changes how
            // the whole text divides. Joining stops once there are as many fields as captions, or
            // after 101 further lines. The line break kept here is turned into a space when the
            // text is built.
            satz += QStringLiteral("\r\n") + l.Ansi(++i);
            felder = teiler.Felder(satz);
        }
        const int z = l.NeueZeile(felder);
        const QString valutaText = DatumKorrigieren(l.Feld(z, 2 + a).trimmed());
        const auto valuta = Date::parseGerman(valutaText);
        const QString buchungstag = l.Feld(z, 1 + a).trimmed();
        // The booking day is used only in its five-character form, such as `30.12`. In other
        // forms, even a full date, the value date is posted, or an empty date if that cannot be
        // read.
        if (l.Optionen().Valutadatum || buchungstag.size() != 5) {
            l.T().Setzen(z, Importtabelle::Datum, valuta ? Variant(*valuta) : Variant());
        } else {
            // Day and month only: the year that puts the date nearest to the value date.
            std::optional<Date> d;
            bool ok1 = false, ok2 = false;
            const int tag = buchungstag.left(2).toInt(&ok1);
            const int monat = buchungstag.mid(3, 2).toInt(&ok2);
            // With value date 02.01.2024, `30.12` becomes 30.12.2023, not a day almost a year
            // later. Without a readable value date there is nothing to take the year from, and the
            // date stays empty.
            if (valuta && ok1 && ok2 && buchungstag[2] == u'.')
                d = DatumNahe(tag, monat, *valuta);
            l.T().Setzen(z, Importtabelle::Datum, d ? Variant(*d) : Variant());
        }
        QString text = Stück(l.Feld(z, nameFeld)) + l.Feld(z, 4 + a);
        TextErsetzenAlle(QStringLiteral("\r\n"), QStringLiteral(" "), text, 1, false);
        TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), text, 1, true);
        // With name and purpose blank, the field ahead of the purpose supplies the text.
        if (text.trimmed().isEmpty())
            text = l.Feld(z, 3 + a);
        l.Text(z, text, u' ' + l.Feld(z, 3 + a), Leerzeichen::BisKeinesBleibt);
        l.Betrag(z, l.Feld(z, betragFeld), false);
    }
}

}  // namespace kontoauszug
