// Sections of the layouts 7, 8, 18 (A), 15 (B), 16, 17, 19 (C), 14 (D), 12 (E), 11 (F), 10 (G).
#include "core/Text.h"
#include "import/kontoauszug/KontoauszugIntern.h"

namespace kontoauszug {

namespace {

// Reads bank statements of several layouts into the import table, one function per group of
// layouts. Each function finds its header line, has Kopfspalten set up the columns from the
// captions, then turns records into table rows with NeueZeile and fills in date, text and amount.
// A, D, E and G read fields by fixed number; B, C and F look the captions up first and keep the
// column numbers in the reader's shared Spaltenvariablen, where 0 means not found. The search
// starts from l.aktuell, and a missing header or required column ends in KeinKopf or SpalteFehlt
// before a row exists.
bool enthält(const QString& text, const QString& teil)
{
    return text.contains(teil, Qt::CaseInsensitive);
}

}  // namespace

// Header search and record reading share one loop, so lines ahead of the header are dropped by the
// `kopf < 0` test. After the common date step a record takes one of three ways, because the field
// order differs: layout 8, the second form of layout 18, and the rest. Markers are looked for in
// the Ansi text, while the fields come from `Zeile`, which is told whether the file is UTF-8.
void AbschnittA(Leser& l)
{
    const int layout = l.Layout();
    const QString trenner = layout == 18 ? QStringLiteral(";") : QStringLiteral(",;");
    Feldteiler teiler(trenner);
    int kopf = -1;
    QString kopftext;
    bool zweiteVariante = false;
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        const QString zeile = l.Ansi(i);
        bool kopfzeile = enthält(zeile, QStringLiteral("Wertstellung"));
        // In layout 8 this phrase introduces bookings not yet carried out. Reading stops here, so
        // they never become rows; met before a header, it leaves `kopf` at -1 and the function
        // ends in KeinKopf.
        if (layout == 8 && enthält(zeile, QStringLiteral("noch nicht ausgeführte Umsätze")))
            break;
        bool zweite = false;
        // `Wertstellung` is tested first, so a line with both markers counts as the first form. A
        // header such as `Buchungstag;Wert;...` has only this marker and selects the other field
        // numbers further down.
        if (layout == 18 && !kopfzeile && enthält(zeile, QStringLiteral("Tag;Wert")))
            kopfzeile = zweite = true;
        // Only the first header sets up the columns; a repeated header is passed over, and a data
        // line that merely contains the marker stays a data line.
        if (kopfzeile && (kopf < 0 || zeile.trimmed() == kopftext)) {
            if (kopf < 0) {
                kopf = i;
                kopftext = zeile.trimmed();
                zweiteVariante = zweite;
                l.Kopfspalten(teiler.Felder(l.Zeile(i, l.Utf8Datei())), 1 << 30, [layout](const QString& t) {
                    return enthält(t, QStringLiteral("Betrag")) || (layout == 8 && enthält(t, QStringLiteral("Umsatz")));
                });
            }
            continue;
        }
        if (kopf < 0 || zeile.size() < 3)
            continue;
        QString text = l.Zeile(i, l.Utf8Datei());
        // In these two layouts a record is complete when it ends in a quote. Otherwise the
        // following lines are joined with a space, at most 100 of them: `1;"Miete` and `Mai"`
        // become `1;"Miete Mai"`. Advancing `i` here keeps the outer loop from reading the joined
        // lines again as records.
        if (layout == 7 || layout == 8) {
            for (int n = 0; n < 100 && !text.endsWith(u'"') && i + 1 < l.Zeilenzahl(); ++n)
                text += u' ' + l.Zeile(++i, l.Utf8Datei());
        }
        TextErsetzen(text, QStringLiteral("¤"), QString(), 1);
        const int z = l.NeueZeile(teiler.Felder(text));
        // The columns of the file follow the fixed booking columns, hence the start value. The
        // details cells are tidied in the table itself, before the texts below are put together
        // from the fields.
        for (int s = Importtabelle::AnzahlBuchungsspalten; s < l.T().Spaltenanzahl(); ++s) {
            if (!enthält(l.T().Spalte(s).Titel, QStringLiteral("details")))
                continue;
            QString f = l.T().Zellentext(z, s);
            TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), f, 0, true);
            l.T().Setzen(z, s, f.trimmed());
        }
        l.Datum(z, l.Feld(z, l.Optionen().Valutadatum ? 2 : 1));
        if (layout == 8) {
            QString t = l.Feld(z, 3).trimmed();
            // The fixed phrases go first and the double spaces afterwards, because removing a
            // phrase can leave two spaces side by side. `fromUtf8` is needed for the Ü in the
            // narrow literals.
            for (const char* m : {"SEPA-ÜBERWEISUNG", "SEPA-BASISLASTSCHRIFT", "SVWZ+", "SV WZ+"})
                TextErsetzenAlle(QString::fromUtf8(m), QString(), t, 0, true);
            TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), t, 0, true);
            // Only the stored text is cut to Textlänge. Zuordnen gets the whole text, so it can
            // still match something that lies behind the cut.
            l.T().Setzen(z, Importtabelle::Text, t.left(l.Optionen().Textlänge).trimmed());
            l.Zuordnen(t, z);
            l.Betrag(z, l.Feld(z, 4), true);
            continue;
        }
        if (zweiteVariante) {
            const auto v = ZelleAlsBetrag(l.Feld(z, 12));
            // The sign decides which of the two fields leads the text: field 5 for -50,00, field 4
            // for 50,00. Zero and an amount that cannot be read count as not negative.
            const bool negativ = v && *v < Currency();
            QString t = negativ ? Stück(l.Feld(z, 5)) + l.Feld(z, 4) : Stück(l.Feld(z, 4)) + l.Feld(z, 5);
            l.Text(z, t, u' ' + l.Feld(z, 3));
            l.Betrag(z, l.Feld(z, 12), true);
            continue;
        }
        const auto v = ZelleAlsBetrag(l.Feld(z, 7));
        // Here the sign chooses between two fields rather than their order: field 6 for a negative
        // amount, otherwise field 5, each followed by field 4.
        const bool negativ = v && *v < Currency();
        QString t = negativ ? Stück(l.Feld(z, 6)) + l.Feld(z, 4) : Stück(l.Feld(z, 5)) + l.Feld(z, 4);
        TextErsetzenAlle(QStringLiteral("\r\n"), QStringLiteral(" "), t, 1, false);
        TextErsetzenAlle(QStringLiteral("  "), QStringLiteral(" "), t, 1, false);
        // This matters for negative amounts: with fields 6 and 4 blank, field 5 has not been
        // looked at yet and can still supply a text.
        if (t.trimmed().isEmpty())
            t = l.Feld(z, 5) + u' ' + l.Feld(z, 4);
        l.Text(z, t, u' ' + l.Feld(z, 3));
        l.Betrag(z, l.Feld(z, 7), false);
    }
    if (kopf < 0)
        l.KeinKopf();
}

// Unlike section A, this one settles the header before it reads a record. The search includes the
// line l.aktuell itself and covers at most 100 lines. Amounts come without a sign; the column to
// the right of the amount tells debit from credit.
void AbschnittB(Leser& l)
{
    const QString marke = QStringLiteral("Buchungstag\";\"Valuta");
    int kopf = -1;
    for (int i = l.aktuell; i < l.Zeilenzahl() && i <= l.aktuell + 99; ++i) {
        if (l.Ansi(i).contains(marke, Qt::CaseInsensitive)) {
            kopf = i;
            break;
        }
    }
    if (kopf < 0)
        return l.KeinKopf();
    Feldteiler teiler(QStringLiteral(";"));
    const QStringList titel = teiler.Felder(l.Ansi(kopf));
    Spaltenvariablen& s = l.S();
    // Clears the column numbers of an earlier run. Without this a caption absent from this file
    // would keep an old column, and the tests for 0 below would not notice.
    s = Spaltenvariablen{};
    for (int i = 1; i <= titel.size(); ++i) {
        const QString g = Groß(titel[i - 1]);
        const int spalte = Leser::Feldspalte(i);
        if (g == u"UMSATZ")
            s.SpalteBetrag = spalte;
        else if (g == u"BUCHUNGSTAG")
            s.SpalteBuchungstag = spalte;
        else if (g == u"VALUTA")
            s.SpalteValuta = spalte;
        else if (g == u"ZAHLUNGSEMPFÄNGER" || g == u"EMPFÄNGER/ZAHLUNGSPFLICHTIGER")
            s.SpalteName = spalte;
        else if (g == u"VORGANG/VERWENDUNGSZWECK")
            s.SpalteText1 = spalte;
    }
    l.Kopfspalten(titel, int(titel.size()), [](const QString& t) { return Groß(t) == u"UMSATZ"; });
    if (s.SpalteBetrag == 0)
        return l.SpalteFehlt(QStringLiteral("Umsatz"));
    // Only the date column the option asks for is required. A file without `Valuta` can be read as
    // long as the booking day is wanted.
    const int datumsspalte = l.Optionen().Valutadatum ? s.SpalteValuta : s.SpalteBuchungstag;
    if (datumsspalte == 0)
        return l.SpalteFehlt(l.Optionen().Valutadatum ? QStringLiteral("Valuta") : QStringLiteral("Buchungstag"));
    for (int i = kopf + 1; i < l.Zeilenzahl(); ++i) {
        QString satz = l.Ansi(i);
        // A nearly empty line ends the section instead of being skipped, so whatever follows it is
        // not read.
        if (satz.size() < 2)
            break;
        // The last field of a record holds the debit or credit mark, so a line ending in `S"` or
        // `H"` closes the record.
        auto satzEnde = [](const QString& t) { return t.endsWith(QStringLiteral("S\"")) || t.endsWith(QStringLiteral("H\"")); };
        bool abgeschlossen = satzEnde(satz);
        // Joins the lines of a broken record. A continuation line with a semicolon already carries
        // further fields, so joining stops after it even if the end mark is missing; lines of
        // plain purpose text let it go on.
        for (int n = 0; !abgeschlossen && n < 100 && i + 1 < l.Zeilenzahl(); ++n) {
            const QString weiter = l.Ansi(++i);
            satz += u' ' + weiter;
            abgeschlossen = satzEnde(satz);
            if (weiter.contains(u';'))
                break;
        }
        if (!abgeschlossen && i + 1 >= l.Zeilenzahl())
            break;  // the last record never ended
        if (satz.size() < 3)
            continue;
        const int z = l.NeueZeile(teiler.Felder(satz));
        l.Datum(z, l.Spalte(z, datumsspalte));
        l.Text(z, Stück(l.Spalte(z, s.SpalteName)) + Stück(l.Spalte(z, s.SpalteText1)));
        Variant betrag = l.T().Wert(z, s.SpalteBetrag);
        // `S` is the debit mark: 50,00 with `S` is booked as -50,00, with any other mark it stays
        // as it is. A value that cannot be read is passed on unchanged.
        if (l.Spalte(z, s.SpalteBetrag + 1) == u"S") {
            if (const auto v = ZelleAlsBetrag(betrag))
                betrag = -*v;
        }
        l.Betrag(z, betrag, true);
    }
}

// The line l.aktuell is itself the header here, so no search takes place. The captions vary
// between the banks' files, which is why several spellings lead to the same column number.
void AbschnittC(Leser& l)
{
    Feldteiler teiler(QStringLiteral(";,"));
    QStringList titel = teiler.Felder(l.Utf8(l.aktuell));
    Spaltenvariablen& s = l.S();
    // SpalteZusatz2 is carried across the reset because no caption below sets it; the other
    // numbers start again from 0.
    const int zusatz2 = s.SpalteZusatz2;
    s = Spaltenvariablen{};
    s.SpalteZusatz2 = zusatz2;
    for (int i = 1; i <= titel.size(); ++i) {
        const QString g = Groß(titel[i - 1]);
        const int spalte = Leser::Feldspalte(i);
        if (g == u"BETRAG")
            s.SpalteBetrag = spalte;
        else if (g == u"BUCHUNGSTEXT" || g == u"BUCHUNGS-INFO" || g == u"BESCHREIBUNG" || g == u"BUCHUNGS-DETAILS")
            s.SpalteText1 = spalte;
        else if (g == u"DATUM" || g == u"?BUCHUNGSTAG" || g == u"?\"BUCHUNGSDATUM\"" || g == u"BUCHUNGSTAG" ||
                 g == u"BUCHUNGSDATUM") {
            // Some spellings begin with `?`, the remains of a byte-order mark. The caption is
            // replaced by a uniform one, and this has to happen before Kopfspalten receives the
            // list.
            s.SpalteBuchungstag = spalte;
            titel[i - 1] = QStringLiteral("Buchungsdatum");
        } else if (g == u"VALUTADATUM" || g == u"WERTSTELLUNG")
            s.SpalteValuta = spalte;
    }
    l.Kopfspalten(titel, int(titel.size()), [](const QString& t) { return Groß(t) == u"BETRAG"; });
    if (s.SpalteBetrag == 0)
        return l.SpalteFehlt(QStringLiteral("Betrag"));
    const int datumsspalte = l.Optionen().Valutadatum ? s.SpalteValuta : s.SpalteBuchungstag;
    if (datumsspalte == 0)
        return l.SpalteFehlt(l.Optionen().Valutadatum ? QStringLiteral("Valutadatum") : QStringLiteral("Buchungstag"));
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        if (l.Ansi(i).size() < 3)
            continue;
        const int z = l.NeueZeile(teiler.Felder(l.Utf8(i)));
        l.Datum(z, l.Spalte(z, datumsspalte));
        const QString text = l.Spalte(z, s.SpalteText1);
        l.T().Setzen(z, Importtabelle::Text, text.left(l.Optionen().Textlänge).trimmed());
        l.Zuordnen(text, z);
        l.Betrag(z, l.T().Wert(z, s.SpalteBetrag), false, l.Layout() == 19);
    }
}

// The header may stand anywhere from l.aktuell on; the first line with `Verwendungszweck` is
// taken. Afterwards the field numbers are fixed and the captions serve only the column setup.
void AbschnittD(Leser& l)
{
    int kopf = -1;
    for (int i = l.aktuell; i < l.Zeilenzahl(); ++i) {
        if (enthält(l.Ansi(i), QStringLiteral("Verwendungszweck"))) {
            kopf = i;
            break;
        }
    }
    if (kopf < 0)
        return l.KeinKopf();
    Feldteiler teiler(QStringLiteral(";"));
    QStringList titel = teiler.Felder(l.Utf8(kopf));
    // The loop works on references, so the captions are corrected in place before Kopfspalten gets
    // them.
    for (QString& t : titel) {
        // The byte-order mark in front of the first caption.
        if (t.startsWith(QStringLiteral("??")))
            t.remove(0, 2);
        else if (l.MitBom() && kopf == 0 && &t == &titel.first() && t.startsWith(u'?'))
            t.remove(0, 1);
        // Has to follow the removal of the `?`: `?"Buchungstag"` shows its opening quote only
        // after that, and the quotes can then be taken off as a pair.
        if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
            t = t.mid(1, t.size() - 2);
    }
    l.Kopfspalten(titel, int(titel.size()), [](const QString& t) { return enthält(t, QStringLiteral("Betrag")); });
    for (int i = kopf + 1; i < l.Zeilenzahl(); ++i) {
        if (l.Ansi(i).size() < 3)
            continue;
        const QStringList felder = teiler.Felder(l.Utf8(i));
        // Too few fields mean that the table of bookings is over, so reading ends here instead of
        // skipping the line.
        if (felder.size() < 5)
            break;
        const int z = l.NeueZeile(felder);
        l.Datum(z, l.Feld(z, l.Optionen().Valutadatum ? 2 : 1));
        l.Text(z, l.Feld(z, 7) + u' ' + l.Feld(z, 6), u' ' + l.Feld(z, 3));
        l.Betrag(z, l.Feld(z, 8), true);
    }
}

// Two forms of the file are handled. In the new one each line is wrapped in quotes as a whole and
// its inner quotes are doubled, so it has to be unwrapped before it can be split. `neueForm` stays
// false until a header with `Buchungsdatum` decides.
void AbschnittE(Leser& l)
{
    bool neueForm = false;
    bool kopf = false;
    QString kopftext;
    // Drops the opening quote, then halves doubled quotes until no pair is left. `"1,""x"""`
    // becomes `1,""x"""`, then `1,"x""`, then `1,"x"`; a single pass would leave the pair at the
    // end. Each pass shortens the text, so the loop ends.
    auto neueFormZeile = [&](int i) {
        QString t = l.Zeile(i, l.Utf8Datei()).mid(1);
        while (t.contains(QStringLiteral("\"\"")))
            t.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return t;
    };
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        const QString zeile = l.Ansi(i);
        // A header line: the first line with the marker, a repetition of it, or a later line that
        // decides the form; other lines with the marker are data lines.
        if (enthält(zeile, QStringLiteral("Wertstellung")) &&
            (!kopf || zeile.trimmed() == kopftext || enthält(zeile, QStringLiteral("Buchungsdatum")))) {
            // A later header may still change the form of the records after it, but the columns
            // stay those of the first header.
            if (enthält(zeile, QStringLiteral("Buchungsdatum")))
                neueForm = zeile.startsWith(u'"');
            if (!kopf) {
                kopf = true;
                kopftext = zeile.trimmed();
                QString k;
                QString trenner;
                if (neueForm) {
                    k = l.Zeile(i, l.Utf8Datei()).mid(1);
                    k.remove(QStringLiteral("\"\""));
                    trenner = QStringLiteral(";,");
                } else {
                    k = l.Utf8(i);
                    trenner = QStringLiteral(";");
                }
                const QStringList titel = Feldteiler(trenner).Felder(k);
                l.Kopfspalten(titel, int(titel.size()) - 1,
                              [](const QString& t) { return enthält(t, QStringLiteral("Betrag")); });
            }
            continue;
        }
        if (!kopf || zeile.size() < 3)
            continue;
        // The splitter is chosen for each record, because `neueForm` can change while the file is
        // read.
        const QStringList felder = neueForm ? Feldteiler(QStringLiteral(";,")).Felder(neueFormZeile(i))
                                            : Feldteiler(QStringLiteral(";")).Felder(l.Utf8(i));
        if (felder.size() < 5)
            break;
        const int z = l.NeueZeile(felder);
        l.Datum(z, l.Feld(z, l.Optionen().Valutadatum ? 2 : 1));
        // The two forms have fields 4 and 5 exchanged; field 6 leads the text in both, and the
        // amount is field 9 in both.
        if (neueForm)
            l.Text(z, l.Feld(z, 6) + u' ' + l.Feld(z, 4), u' ' + l.Feld(z, 5));
        else
            l.Text(z, l.Feld(z, 6) + u' ' + l.Feld(z, 5), u' ' + l.Feld(z, 4));
        l.Betrag(z, l.Feld(z, 9), true);
    }
    if (!kopf)
        l.KeinKopf();
}

// The line l.aktuell is the header. The value date option is not consulted: the posting date comes
// from the `Datum` column in either case.
void AbschnittF(Leser& l)
{
    Feldteiler teiler(QStringLiteral(";"));
    const QStringList titel = teiler.Felder(l.Ansi(l.aktuell));
    Spaltenvariablen& s = l.S();
    // Resets the numbers one by one, which leaves the Zusatz columns untouched. Text3, Text4 and
    // Name are cleared although no caption here fills them, so no old column lingers.
    s.SpalteBetrag = s.SpalteBuchungstag = s.SpalteValuta = 0;
    s.SpalteText1 = s.SpalteText2 = s.SpalteText3 = s.SpalteText4 = s.SpalteName = 0;
    for (int i = 1; i <= titel.size(); ++i) {
        const QString g = Groß(titel[i - 1]);
        const int spalte = Leser::Feldspalte(i);
        if (g == u"WERT")
            s.SpalteBetrag = spalte;
        else if (g == u"DATUM")
            s.SpalteBuchungstag = spalte;
        else if (g == u"BESCHREIBUNG")
            s.SpalteText1 = spalte;
        else if (g == u"BESCHREIBUNG2")
            s.SpalteText2 = spalte;
    }
    l.Kopfspalten(titel, int(titel.size()), [](const QString& t) { return Groß(t) == u"WERT"; });
    if (s.SpalteBetrag == 0)
        return l.SpalteFehlt(QStringLiteral("Wert"));
    if (s.SpalteBuchungstag == 0)
        return l.SpalteFehlt(QStringLiteral("Datum"));
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        if (l.Ansi(i).size() < 3)
            continue;
        const int z = l.NeueZeile(teiler.Felder(l.Ansi(i)));
        const auto d = Date::parseGerman(l.Spalte(z, s.SpalteBuchungstag).trimmed());
        // The row has to exist before its date can be read by column, so a line without a valid
        // date is removed again afterwards.
        if (!d) {
            l.ZeileEntfernen(z);
            continue;
        }
        l.T().Setzen(z, Importtabelle::Datum, *d);
        QString t1 = l.Spalte(z, s.SpalteText1).trimmed();
        const QString ü = QStringLiteral("Überweisung:");
        // Drops everything up to and including the label: in `Online-Überweisung: Miete` it starts
        // at 7 and is 12 long, so the text from 19 on remains. The recipient label below is
        // treated the same way.
        if (const qsizetype p = t1.indexOf(ü, 0, Qt::CaseInsensitive); p >= 0)
            t1 = t1.mid(p + ü.size());
        QString t2 = l.Spalte(z, s.SpalteText2).trimmed();
        const QString e = QStringLiteral("Empfänger:");
        if (const qsizetype p = t2.indexOf(e, 0, Qt::CaseInsensitive); p >= 0)
            t2 = t2.mid(p + e.size());
        l.Text(z, t1.trimmed() + u' ' + t2.trimmed(), QString(), Leerzeichen::ZweiDurchgänge);
        l.Betrag(z, l.T().Wert(z, s.SpalteBetrag), false);
    }
}

// Columns are set up once; an exact repetition of the header is passed over, and another line that
// contains the marker is read as a record. The text is put together from fields 5, 3 and 4 in that
// order.
void AbschnittG(Leser& l)
{
    const QString marke = QStringLiteral("\"Buchung\";\"Valuta\"");
    Feldteiler teiler(QStringLiteral(",;"));
    bool kopf = false;
    QString kopftext;
    for (int i = l.aktuell + 1; i < l.Zeilenzahl(); ++i) {
        const QString zeile = l.Ansi(i);
        if (zeile.contains(marke, Qt::CaseInsensitive) && (!kopf || zeile.trimmed() == kopftext)) {
            if (!kopf) {
                kopf = true;
                kopftext = zeile.trimmed();
                const QStringList titel = teiler.Felder(zeile);
                l.Kopfspalten(titel, int(titel.size()) - 1,
                              [](const QString& t) { return enthält(t, QStringLiteral("Betrag")); });
            }
            continue;
        }
        if (!kopf || zeile.size() < 3)
            continue;
        const int z = l.NeueZeile(teiler.Felder(zeile));
        l.Datum(z, l.Feld(z, l.Optionen().Valutadatum ? 2 : 1));
        l.Text(z, l.Feld(z, 5) + u' ' + l.Feld(z, 3) + u' ' + l.Feld(z, 4), QString(), Leerzeichen::ZweiDurchgänge);
        l.Betrag(z, l.Feld(z, 6), false);
    }
    if (!kopf)
        l.KeinKopf();
}

}  // namespace kontoauszug
