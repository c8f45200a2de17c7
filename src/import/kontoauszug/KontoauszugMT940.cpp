// The SWIFT MT940 section: every statement line (:61:) with the information to the account owner
// that follows it (:86:) becomes one row.
#include <QStringDecoder>

#include "base/Codepage.h"
#include "core/Text.h"
#include "import/kontoauszug/KontoauszugIntern.h"

namespace kontoauszug {

namespace {

// Statement columns (table columns).
constexpr int SpDatum = Importtabelle::AnzahlBuchungsspalten;
// The offsets follow the order of the captions in `titel` and the eight columns inserted by
// AbschnittMT940; all three have to change together.
constexpr int SpValuta = SpDatum + 1;
constexpr int SpSH = SpDatum + 2;
constexpr int SpBetrag = SpDatum + 3;
constexpr int SpZweck = SpDatum + 4;
constexpr int SpBLZ = SpDatum + 5;
constexpr int SpKonto = SpDatum + 6;
constexpr int SpName = SpDatum + 7;

// Accepts ASCII digits only, whereas QChar::isDigit would also take digits of other scripts.
bool ziffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The lines were read as code page 1252, so the text is turned back into bytes and decoded again:
// "Ã¼" is C3 BC and becomes "ü". If the bytes are no UTF-8, the text stays as it was.
QString utf8Dekodieren(const QString& text)
{
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArray bytes = ZuCp1252(text);
    QString s = dekoder(bytes);
    return dekoder.hasError() ? text : s;
}

// Joins parts with one blank, and the first part goes in without one: "Miete" followed by "Mai"
// gives "Miete Mai".
void Anhängen(Importtabelle& t, int z, int spalte, const QString& teil)
{
    const QString alt = t.Zellentext(z, spalte);
    t.Setzen(z, spalte, alt.isEmpty() ? teil : alt + u' ' + teil);
}

}  // namespace

// Works in two passes over the lines: the first only looks for a known tag, the second builds the
// rows. In the second, :61: creates row z and a following :86: adds its texts to that same row, so
// z carries over from one tag to the next.
void AbschnittMT940(Leser& l)
{
    Importtabelle& t = l.T();
    // The whole file as trimmed lines.
    QStringList zeilen;
    zeilen.reserve(l.Zeilenzahl() - l.aktuell);
    for (int i = l.aktuell; i < l.Zeilenzahl(); ++i)
        zeilen.append(l.Ansi(i).trimmed());

    // One of the three tags anywhere is enough. A file with :20: but no :61: is accepted and gives
    // no rows.
    bool mt940 = false;
    for (const QString& z : zeilen)
        if (z.startsWith(QStringLiteral(":20:")) || z.startsWith(QStringLiteral(":61:")) ||
            z.startsWith(QStringLiteral(":25:"))) {
            mt940 = true;
            break;
        }
    if (!mt940)
        return l.KeinKopf();

    t.SpaltenEinfügen(Importtabelle::AnzahlBuchungsspalten, 8);
    const char16_t* const titel[] = {u"Datum",  u"Valuta", u"S/H", u"Betrag", u"Verwendungszweck 1",
                                     u"BLZ AG/Empf.", u"Konto AG/Empf.", u"Name AG/Empf."};
    for (int i = 0; i < 8; ++i) {
        t.Spalte(SpDatum + i).Titel = QString::fromUtf16(titel[i]);
        t.Spalte(SpDatum + i).Betragsformat = SpDatum + i == SpBetrag;
    }
    Spaltenvariablen& s = l.S();
    // The positions of the earlier reading are reset to their defaults, since this layout sets its
    // own; only SpalteZusatz2 is carried over.
    const int zusatz2 = s.SpalteZusatz2;
    s = Spaltenvariablen{};
    s.SpalteZusatz2 = zusatz2;
    s.SpalteBuchungstag = SpDatum;
    s.SpalteValuta = SpValuta;
    s.SpalteBetrag = SpBetrag;
    s.SpalteText2 = SpZweck;
    s.SpalteText1 = SpName;

    // 0 stands for "no row yet", which relies on ZeileAnhängen not returning 0.
    int z = 0;  // row of the last :61: line
    for (qsizetype n = 0; n < zeilen.size(); ++n) {
        const QString& zeile = zeilen[n];
        // A tag takes four characters. Short continuation lines of a :86: block are not lost here,
        // as the block loop below takes them in itself.
        if (zeile.size() < 4)
            continue;
        if (zeile.startsWith(QStringLiteral(":61:"))) {
            z = t.ZeileAnhängen();
            // Value date YYMMDD from the fifth character.
            const QString jj = zeile.mid(4, 2), mm = zeile.mid(6, 2), tt = zeile.mid(8, 2);
            // The cell keeps the date as read. The correction of "30.02." applies to `valuta` here
            // and to the row's date further down.
            t.Setzen(z, SpValuta, tt + u'.' + mm + u'.' + jj);
            const auto valuta = Date::parseGerman(DatumKorrigieren(tt + u'.' + mm + u'.' + jj));
            qsizetype pos = 10;  // 0-based position of the character after the value date
            // The entry date is optional: a digit here starts its MMDD, anything else is already
            // the debit or credit mark. In ":61:2501021230DR850,00NMSC" the value date is 02.01.25
            // and 1230 becomes 30.12.24.
            if (pos < zeile.size() && ziffer(zeile[pos])) {
                const QString em = zeile.mid(pos, 2), et = zeile.mid(pos + 2, 2);
                QString jahr = jj;
                // The entry date takes the year that puts it nearest to the value date.
                if (valuta)
                    if (const auto d = DatumNahe(et.toInt(), em.toInt(), *valuta))
                        jahr = QStringLiteral("%1").arg(d->year() % 100, 2, 10, QChar(u'0'));
                t.Setzen(z, SpDatum, et + u'.' + em + u'.' + jahr);
                pos = 14;
            }
            // C gives "H" and D gives "S"; a leading R marks a reversal and swaps them. Any other
            // mark is stored as read, and then a readable amount goes to neither side.
            const QString zwei = zeile.mid(pos, 2);
            QString sh;
            if (zwei == u"RC") {
                sh = QStringLiteral("S");
                pos += 2;
            } else if (zwei == u"RD") {
                sh = QStringLiteral("H");
                pos += 2;
            } else if (zwei.startsWith(u'C')) {
                sh = QStringLiteral("H");
                pos += 1;
            } else if (zwei.startsWith(u'D')) {
                sh = QStringLiteral("S");
                pos += 1;
            } else {
                sh = zwei;
            }
            t.Setzen(z, SpSH, sh);
            // Skips one letter, such as the R in "DR850,00". If it stayed,
            // ErstesNichtziffernzeichen would return 1 and the amount text would be empty.
            if (pos < zeile.size() && !ziffer(zeile[pos]))
                ++pos;  // funds code
            const QString rest = zeile.mid(pos);
            const int k = ErstesNichtziffernzeichen(rest);
            const QString betragText = k == 0 ? rest : rest.left(k - 1);
            std::optional<Currency> betrag;
            if (!betragText.isEmpty()) {
                // An amount may end in a bare comma, so "850," is parsed as "850".
                betrag = Currency::parseGerman(betragText.endsWith(u',') ? betragText.chopped(1) : betragText);
                if (betrag)
                    t.Setzen(z, SpBetrag, *betrag);
            }
            // Date of the row: the entry date, or the value date when it is chosen or the line
            // has no entry date.
            const QString datumText = l.Optionen().Valutadatum || t.Zellentext(z, SpDatum).isEmpty()
                                          ? DatumKorrigieren(t.Zellentext(z, SpValuta))
                                          : t.Zellentext(z, SpDatum);
            l.Datum(z, datumText);
            // The bank's credit ("H") is a debit in the own books and goes to "Soll", its debit
            // ("S") to "Haben". A zero or absent amount leaves both sides empty, but the row
            // stays.
            if (!betragText.isEmpty() && !betrag)
                t.Setzen(z, Importtabelle::Soll, betragText);  // no amount: the check counts the row
            else if (betrag && !betrag->isZero() && sh == u"H")
                t.Setzen(z, Importtabelle::Soll, *betrag);
            else if (betrag && !betrag->isZero() && sh == u"S")
                t.Setzen(z, Importtabelle::Haben, betrag->abs());
            continue;
        }
        if (!zeile.startsWith(QStringLiteral(":86:")))
            continue;
        // The block runs to the next statement line or closing balance.
        QString block = zeile;
        // Looks one line ahead and stops before the tag, so the outer loop goes on with that :61:
        // or :62 line.
        while (n + 1 < zeilen.size() && !zeilen[n + 1].startsWith(QStringLiteral(":61:")) &&
               !zeilen[n + 1].startsWith(QStringLiteral(":62F")) && !zeilen[n + 1].startsWith(QStringLiteral(":62M"))) {
            // Joined without a blank, so a word broken at the line end becomes whole again: "Mie"
            // and "te" give "Miete".
            block += zeilen[++n];
        }
        // Tested only after the block has been read, so that its continuation lines are skipped
        // along with it.
        if (z == 0)
            continue;  // a block before the first statement line belongs to no row
        const QString text = block.mid(4);
        if (text.size() < 5)
            continue;
        // The first character decides: 0 to 8 starts a three-digit code with coded fields behind
        // it, while 9 or a non-digit means free text.
        if (ziffer(text[0]) && text[0] != u'9') {
            QString rest = text.mid(3);
            // The character right after the three digits is the block's own separator:
            // "166?20Miete?21Mai" gives "?".
            const QString trenner = QStringLiteral("?") + rest.left(1);
            // Decoded after the lines are joined, so a character whose bytes were parted by a line
            // break can be read as one.
            if (l.Utf8Datei())
                rest = utf8Dekodieren(rest);
            const QStringList felder = Feldteiler(trenner).Felder(rest);
            for (const QString& f : felder) {
                if (f.size() < 2)
                    continue;
                // The codes 20 to 29 and 32/33 may be spread over several fields and are appended,
                // while 30 and 31 replace the cell. Fields with other codes, such as 00, are
                // dropped.
                const QString code = f.left(2), inhalt = f.mid(2);
                if (code >= u"20" && code <= u"29" && code.size() == 2 && ziffer(code[0]) && ziffer(code[1]))
                    Anhängen(t, z, SpZweck, inhalt);
                else if (code == u"30")
                    t.Setzen(z, SpBLZ, inhalt);
                else if (code == u"31")
                    t.Setzen(z, SpKonto, inhalt);
                else if (code == u"32" || code == u"33")
                    Anhängen(t, z, SpName, inhalt);
            }
        } else {
            t.Setzen(z, SpZweck, text);
        }
        // Read back from the table because the cells were put together from several fields. The
        // name comes first, so the cut at Textlänge shortens the purpose before it; the trailing
        // blank left by Stück is trimmed in Text.
        const QString name = t.Zellentext(z, SpName), zweck = t.Zellentext(z, SpZweck);
        QString x = Stück(name) + Stück(zweck);
        l.Text(z, x);
    }
}

}  // namespace kontoauszug
