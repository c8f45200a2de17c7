// The print, proof, export and chart requests of the statement window and the print passes.
#include "reports/statements/Abschlussbefehle.h"

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/statements/Auswertungsoptionen.h"
#include "reports/Reportnamen.h"

namespace {

// Turns the statement window's pages into print jobs and charts. The grid columns, print rows,
// report names and variables are worked out first from the values passed in. ReportlaufAusführen
// then takes the finished Reportlauf and Reportgitter through selection and printing, using the
// shared DruckParameter(). The chart functions turn the month and side tables into Diagrammdaten
// and print nothing themselves. Variable lists keep slot 0 as a blank entry, so their real
// variables start at index 1.
void Anfügen(Variablenliste& l, const QString& name, int32_t typ, const Variant& wert)
{
    // Creates the blank slot 0 on first use. ReportlaufAusführen copies from index 1, so without
    // it the first variable would be lost.
    if (l.empty())
        l.resize(1);
    l.push_back({name, wert, typ});
}

// The format comes from the client that is open at the moment of the call. The index is not
// checked here; Spalte filters out negative ones, and larger ones must exist in Zahlenformate.
QString Zahlformat(int i)
{
    return OffenerMandant().Zahlenformate[size_t(i)];
}

// A format of 0 or more makes an amount column: it gets that number format and right alignment.
// With -1 the column keeps the default alignment and has no number format.
Listenspalte Spalte(const QString& caption, const QString& feld = {}, int format = -1, bool minusRot = false, double breite = 0)
{
    Listenspalte s;
    s.Caption = caption;
    s.DataField = feld;
    if (format >= 0) {
        s.NumberFormat = Zahlformat(format);
        s.Alignment = Ausrichtung::Rechts;
    }
    s.MinusRot = minusRot;
    s.Breite = breite;
    return s;
}

}  // namespace

// Builds the columns by grid number. Their order has to match the column order of the table shown
// in the grid, because AbschlussReportgitter passes both on side by side. An unknown number gives
// no columns.
std::vector<Listenspalte> Abschlussspalten(int gitter, bool istGuV, const QStringList& kontenfelder)
{
    const QString wert = QStringLiteral("Wert"), vorjahr = QStringLiteral("Vorjahr");
    switch (gitter) {
    case 0: {
        // The captions follow the order of computation, so Erlös comes before Aufwand here,
        // although Aufwand is side table 0. Only the month and share columns differ from the
        // amount format 0: the month is text and the share uses format 3.
        std::vector<Listenspalte> s{Spalte(QStringLiteral("Monat"), QStringLiteral("Auswertung.Monatsname"), -1, false, 0.2),
                                    Spalte(istGuV ? QStringLiteral("Erlös") : QStringLiteral("Aktiva"),
                                           QStringLiteral("Auswertung.Wert1Monat"), 0, true, 0.2),
                                    Spalte(istGuV ? QStringLiteral("Aufwand") : QStringLiteral("Passiva"),
                                           QStringLiteral("Auswertung.Wert2Monat"), 0, true, 0.2),
                                    Spalte(QStringLiteral("Ergebnis"), QStringLiteral("Auswertung.Wert3Monat"), 0, true, 0.2),
                                    Spalte(QStringLiteral("Prozent"), QStringLiteral("Auswertung.Wert4Monat"), 3, true, 0.15)};
        s[0].Alignment = Ausrichtung::Links;
        s[3].BackColor = s[4].BackColor = Listenfarbe::Gelb;
        return s;
    }
    // Both side tables have the same four columns, so one definition serves either side.
    case 1:
    case 2:
        return {Spalte(QStringLiteral("KontoNr"), {}, -1, false, 0.14), Spalte(QStringLiteral("Bezeichnung"), {}, -1, false, 0.4),
                Spalte(wert, {}, 2, true, 0.22), Spalte(vorjahr, {}, 2, true, 0.22)};
    case 3: {
        std::vector<Listenspalte> s;
        // The account fields come first and stay hidden, which moves the visible columns to the
        // right. With 10 fields, KontoNr is column 10, the text 11, the year 12, the previous year
        // 13 and the side code 14, counted from 0. Code that addresses these columns must add the
        // number of fields.
        for (const QString& f : kontenfelder) {
            Listenspalte k = Spalte(f);
            k.Visible = false;
            s.push_back(k);
        }
        s.push_back(Spalte(QStringLiteral("KontoNr")));
        s.push_back(Spalte(QStringLiteral("Bezeichnung")));
        s.push_back(Spalte(wert, QStringLiteral("Jahreswert"), 2));
        s.push_back(Spalte(vorjahr, QStringLiteral("Vorjahreswert"), 2));
        s.push_back(Spalte(QStringLiteral("Auswertungsseite")));
        return s;
    }
    case 4: {
        std::vector<Listenspalte> s{Spalte(QStringLiteral("Ebene")),
                                    Spalte(QStringLiteral("Text")),
                                    Spalte(QStringLiteral("Jahreswert"), {}, 2, true),
                                    Spalte(vorjahr, QStringLiteral("Vorjahreswert"), 2, true),
                                    Spalte(QStringLiteral("Rechen1"), QStringLiteral("Rechenspalte1"), 2, true),
                                    Spalte(QStringLiteral("Rechen2"), QStringLiteral("Rechenspalte2"), 2, true)};
        // The level stays in the table as column 0 but is not shown, so the text remains column 1.
        s[0].Visible = false;
        s[1].WrapText = true;
        return s;
    }
    case 5: {
        std::vector<Listenspalte> s{Spalte(QStringLiteral("Zeile"), {}, -1, false, 0.05),
                                    Spalte(QStringLiteral("Text"), {}, -1, false, 0.6),
                                    Spalte(QStringLiteral("Wertspalte1"), QStringLiteral("Allgemeines.EÜRSpalte1Zeile"), 2, true, 0.15),
                                    Spalte(QStringLiteral("Wertspalte2"), QStringLiteral("Allgemeines.EÜRSpalte2Zeile"), 2, true, 0.15),
                                    Spalte(QStringLiteral("RechenartWert1")),
                                    Spalte(QStringLiteral("RechenartWert2")),
                                    Spalte(QStringLiteral("Kontenliste1")),
                                    Spalte(QStringLiteral("Kontenliste2"))};
        s[0].Alignment = Ausrichtung::Rechts;
        s[0].Locked = s[1].Locked = true;
        s[1].WrapText = true;
        // Columns 4 to 7 hold the calculation types and account lists behind the two value
        // columns. They are hidden, but must keep their places in the table.
        for (size_t i = 4; i < 8; ++i)
            s[i].Visible = false;
        return s;
    }
    case 6:
        return {Spalte(QStringLiteral("Kategorie")), Spalte(wert, QStringLiteral("Jahreswert"), 2),
                Spalte(vorjahr, QStringLiteral("Vorjahreswert"), 2), Spalte(QStringLiteral("Auswertungsart")),
                Spalte(QStringLiteral("LfdNr"))};
    case 7:
    case 8: {
        std::vector<Listenspalte> s{Spalte(QStringLiteral("Kategorie"), {}, -1, false, 0.5), Spalte(wert, {}, 2, true, 0.2),
                                    Spalte(vorjahr, {}, 2, true, 0.2), Spalte(QStringLiteral("LfdNr"))};
        // The category number stays in the row as hidden column 3, so a row can still be traced to
        // its category.
        s[3].Visible = false;
        return s;
    }
    default:
        return {};
    }
}

// Hidden columns are passed on too, since Visible is not looked at; this keeps the column
// positions equal to those of the table. The grid stores just a pointer to the table, so the table
// must outlive the grid and every print made with it.
Reportgitter AbschlussReportgitter(const std::vector<Listenspalte>& spalten, const ArrayObjekt& tabelle)
{
    Reportgitter g;
    for (const Listenspalte& s : spalten)
        g.Spalten.push_back({s.DataField, s.Caption, s.NumberFormat, s.Merge});
    g.Array = &tabelle;
    return g;
}

// Maps a page index to the grid that is printed for it: 0 to 0, 1 to 3, 2 to 4, 3 to 5 and 4 to 6.
// The two-sided pages thus print their full list, not the side tables. Any other index gives grid
// 0.
int Druckgitter(int seite)
{
    static const int gitter[] = {0, 3, 4, 5, 6};
    return seite >= 0 && seite <= 4 ? gitter[seite] : 0;
}

// Rebuilds the full list for printing: the rows of side 0 and their total, the same for side 1,
// then rows without a side, and last the result row. The list itself is not changed. `text`,
// `wert` and `seite` are column numbers of the list, and the previous year must stand directly
// after `wert`.
ArrayObjekt Seitendruckzeilen(const ArrayObjekt& liste, const std::array<Seitenliste, 2>& seiten, const Abschlussergebnis& ergebnis,
                              bool istGuV, bool mitVorjahr, int text, int wert, int seite)
{
    const int links = liste.LowerBound(2), rechts = liste.UpperBound(2);
    // Row bounds 1 to 0 mean no rows yet; the columns take over the bounds and types of the list,
    // so cells can be copied by the same column number.
    ArrayObjekt d(1, 0, links, rechts);
    std::vector<int16_t> typen;
    for (int c = links; c <= rechts; ++c)
        typen.push_back(liste.DefaultColumnType(c));
    d.SetColumnTypes(typen);
    // If a needed column lies outside the list, the result is a table with columns but no rows.
    // The test of wert + 1 covers the previous year's column.
    if (text < links || text > rechts || seite < links || seite > rechts || wert < links || wert + 1 > rechts)
        return d;
    // An empty cell counts as 0, so it can be added up without a conversion of null.
    auto betrag = [](const Variant& v) { return v.isNullOrEmpty() ? Currency() : v.toCurrency(); };
    // Total and result rows share this layout. A missing amount becomes null, and the previous
    // year's cell stays null when previous year's figures are off, even if an amount is handed in.
    auto summenzeile = [&](const QString& t, const QString& kürzel, const std::optional<Currency>& jahr,
                           const std::optional<Currency>& vorjahr) {
        const int r = d.AppendRow();
        d.SetValue(r, text, Variant(t));
        d.SetValue(r, seite, Variant(kürzel));
        d.SetValue(r, wert, jahr ? Variant(*jahr) : Variant::null());
        d.SetValue(r, wert + 1, mitVorjahr && vorjahr ? Variant(*vorjahr) : Variant::null());
    };
    // Makes a side total of 0 an empty cell. The result row does not go through this, so a result
    // of 0 is printed.
    auto nichtNull = [](Currency c) { return c.isZero() ? std::optional<Currency>() : std::optional<Currency>(c); };
    // A row of the list as the side grids show it: a figure of 0 stays empty.
    auto zeileAnfügen = [&](int r) {
        const int z = d.AppendRow();
        for (int c = links; c <= rechts; ++c)
            d.SetValue(z, c, liste.Value(r, c));
        // The row was copied whole, so the amounts that must not appear are cleared afterwards:
        // those equal to 0, and the previous year's when it is switched off.
        for (int c : {wert, wert + 1})
            if ((c == wert + 1 && !mitVorjahr) || betrag(liste.Value(r, c)).isZero())
                d.SetValue(z, c, Variant::null());
    };
    // Remembers by list position which rows have been placed under a side, so that the last pass
    // can add the others without printing a row twice.
    std::vector<bool> gedruckt(size_t(std::max(0, liste.Count(1))), false);
    for (int s = 0; s < 2; ++s) {
        const QString kürzel = Seitenkürzel(istGuV, s);
        Currency jahr, vorjahr;
        for (int r = liste.LowerBound(1); r <= liste.UpperBound(1); ++r) {
            // Codes are compared without regard to case. Rows keep the order of the list within
            // their side, and they need not be grouped by side beforehand.
            if (liste.Value(r, seite).toString().compare(kürzel, Qt::CaseInsensitive) != 0)
                continue;
            gedruckt[size_t(r - liste.LowerBound(1))] = true;
            zeileAnfügen(r);
            jahr += betrag(liste.Value(r, wert));
            vorjahr += betrag(liste.Value(r, wert + 1));
        }
        // The loop index is the order of computation, while the titles are stored by side table,
        // hence the step through Seitentabelle. For a GuV, s = 0 gives "GE", which is table 1, so
        // the title of the Erlös side is used. A side without rows still gets its total row, with
        // empty amounts.
        summenzeile(QStringLiteral("Summe ") + seiten[size_t(Seitentabelle(kürzel))].Titel, kürzel, nichtNull(jahr), nichtNull(vorjahr));
    }
    // A row of no side stays in the list, after the sides.
    for (int r = liste.LowerBound(1); r <= liste.UpperBound(1); ++r)
        if (!gedruckt[size_t(r - liste.LowerBound(1))])
            zeileAnfügen(r);
    // The result is the side added less the side taken off, as the window's result box shows it
    // (a result of 0 as "0,00": the projects' amount columns show a 0 that the rows hand over).
    const int plus = istGuV ? 1 : 0;
    // The amounts are taken from `ergebnis` and not computed from the totals above, so they agree
    // with the window and stay empty if a side could not be read. The side code is empty because
    // the row belongs to neither side.
    summenzeile(QStringLiteral("Ergebnis (") + seiten[size_t(plus)].Titel + QStringLiteral(" - ") + seiten[size_t(1 - plus)].Titel
                    + u')',
                QString(), ergebnis.Jahr, ergebnis.Vorjahr);
    return d;
}

QString EURReportname(int16_t jahr)
{
    return EURFormularname(jahr);
}

// The years 2006 to 2018 use three pages per record; earlier and later years use four.
int16_t EURSeitenzahl(int16_t jahr)
{
    return jahr >= 2006 && jahr <= 2018 ? 3 : 4;
}

// Collects the form variables by year. The conditions add up: four variables before 2007, five
// from 2007, six from 2008, seven from 2013 and eight from 2019, plus the blank slot 0.
Variablenliste EURVariablen(const Druckangaben& a)
{
    Variablenliste v;
    QString art = a.Betriebsangaben[1];
    QString rechtsform;
    if (a.Jahr >= 2013) {
        // From 2013 the second entry may hold two values, split at the first semicolon:
        // "Handel;GmbH" gives "Handel" as Art and "GmbH" as Rechtsform. Without a semicolon the
        // whole text is the Art and the Rechtsform is passed empty. Before 2013 the text is passed
        // unchanged.
        const int i = art.indexOf(u';');
        if (i >= 0) {
            rechtsform = art.mid(i + 1);
            art = art.left(i);
        }
    }
    Anfügen(v, QStringLiteral("Allgemeines.EÜRNamedesBetriebs"), Reporttyp::Text, Variant(a.Betriebsangaben[0]));
    Anfügen(v, QStringLiteral("Allgemeines.EÜRArtdesBetriebs"), Reporttyp::Text, Variant(art));
    Anfügen(v, QStringLiteral("Allgemeines.EÜRLfdNrBetrieb"), Reporttyp::Text, Variant(a.Betriebsangaben[2]));
    Anfügen(v, QStringLiteral("Allgemeines.EÜRZuordnungEinkunftsart"), Reporttyp::Text, Variant(a.Betriebsangaben[3]));
    if (a.Jahr >= 2007)
        Anfügen(v, QStringLiteral("Allgemeines.EÜRGrundstücksentnahme"), Reporttyp::Boolean, Variant(a.Grundstücksentnahme));
    if (a.Jahr >= 2008)
        Anfügen(v, QStringLiteral("Allgemeines.EÜRVerkaufAufgabe"), Reporttyp::Boolean, Variant(a.VerkaufAufgabe));
    if (a.Jahr >= 2013)
        Anfügen(v, QStringLiteral("Allgemeines.EÜRRechtsform"), Reporttyp::Text, Variant(rechtsform));
    if (a.Jahr >= 2019)
        Anfügen(v, QStringLiteral("Allgemeines.EÜRUnentgeltlicheÜbertragung"), Reporttyp::Boolean, Variant(a.UnentgeltlicheÜbertragung));
    return v;
}

// Describes the print of a page without starting it. An unknown page returns the Reportlauf with
// its default values.
Reportlauf DruckauftragErmitteln(int seite, const Druckangaben& a)
{
    Reportlauf l;
    switch (seite) {
    case Abschlussseite::Schnellübersicht:
        l.Reportname = Reportname::Jahreswerte;
        l.Reportart = Projektart::Karte;
        Anfügen(l.Seitenvariablen, QStringLiteral("Auswertung.Titel"), Reporttyp::Text, Variant(a.Fenstertitel));
        Anfügen(l.Seitenvariablen, QStringLiteral("Auswertung.TitelZusatz"), Reporttyp::Text, Variant(QStringLiteral("Jahresübersicht")));
        // The variable names count from 1 and the titles from 0, so Spaltentitel1 receives entry
        // 0.
        for (int i = 0; i < 4; ++i)
            Anfügen(l.Seitenvariablen, QStringLiteral("Auswertung.Spaltentitel%1").arg(i + 1), Reporttyp::Text,
                    Variant(a.Spaltentitel[size_t(i)]));
        break;
    case Abschlussseite::Auflistung: {
        l.Reportname = a.IstGuV ? Reportname::GuV : Reportname::Bilanz;
        // This just marks the job as a candidate for the hint. Whether it is shown is decided in
        // ReportlaufAusführen, once the report file has been chosen.
        l.Vorjahreshinweis = !a.MitVorjahreswerten;
        // The change against the previous year, as the window's box shows it: only with the
        // previous year's figures.
        const bool vj = a.MitVorjahreswerten;
        Anfügen(l.Seitenvariablen, QStringLiteral("Auswertung.ÄnderungText"), Reporttyp::Text,
                Variant(vj ? QStringLiteral("Änderung zum Vorjahr") : QString()));
        // A missing change is passed as an empty text, although the variable is of number type, so
        // that it is not mistaken for a change of 0. The variable itself is defined in either
        // case.
        Anfügen(l.Seitenvariablen, QStringLiteral("Auswertung.Änderung"), Reporttyp::Zahl,
                vj && a.Ergebnis.Änderung ? Variant(*a.Ergebnis.Änderung) : Variant(QString()));
        Anfügen(l.Seitenvariablen, QStringLiteral("Auswertung.ÄnderungProzent"), Reporttyp::Zahl,
                vj && a.Ergebnis.Prozent ? Variant(Currency::fromDouble(*a.Ergebnis.Prozent)) : Variant(QString()));
        break;
    }
    case Abschlussseite::Gliederung:
        l.Reportname = Reportname::Gliederung;
        Anfügen(l.Seitenvariablen, QStringLiteral("Gliederung.Titel"), Reporttyp::Text, Variant(a.Fenstertitel));
        break;
    case Abschlussseite::EÜR:
        l.Reportname = EURReportname(a.Jahr);
        l.Reportart = Projektart::Karte;
        l.Seitenzahl = EURSeitenzahl(a.Jahr);
        // EURVariablen returns a list with its own blank slot 0, so it can replace the page
        // variables as a whole.
        l.Seitenvariablen = EURVariablen(a);
        break;
    case Abschlussseite::Kategorien:
        l.Reportname = a.IstGuV ? Reportname::KategorienGuV : Reportname::KategorienBilanz;
        break;
    default:
        break;
    }
    return l;
}

// Describes the account proof belonging to a page. Its variables go into Nachweisvariablen, which
// are appended after the period and client variables. Pages without a proof return the default
// Reportlauf.
Reportlauf NachweisauftragErmitteln(int seite, const Druckangaben& a)
{
    Reportlauf l;
    switch (seite) {
    case Abschlussseite::Gliederung:
        l.Reportname = Reportname::GliederungKontennachweis;
        Anfügen(l.Nachweisvariablen, QStringLiteral("Auswertung.Gliederungsname"), Reporttyp::Text, Variant(a.Gliederungsname));
        break;
    case Abschlussseite::EÜR:
        l.Reportname = Reportname::EURKontennachweis;
        break;
    case Abschlussseite::Kategorien:
        l.Reportname = Reportname::KategorienKontennachweis;
        // A category number of 0 or more asks for the proof of a single category; a negative
        // number means no single one was picked.
        Anfügen(l.Nachweisvariablen, QStringLiteral("KategorieKontennachweis.Einzelnachweis"), Reporttyp::Boolean,
                Variant(a.NachweisKategorieNr >= 0));
        break;
    default:
        break;
    }
    return l;
}

// Compares just the file name, without folder and case, with the four reports laid out for
// previous year's figures. "Reports\GuV1.lst" becomes "GUV1.LST" and matches; a copy saved under
// another name does not.
bool VorjahresreportDatei(const QString& reportdatei)
{
    QString name = reportdatei;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1).toUpper();
    return name == QStringLiteral("GUV1.LST") || name == QStringLiteral("GUVW1.LST") || name == QStringLiteral("BIL1.LST") ||
           name == QStringLiteral("BILW1.LST");
}

QString VorjahreshinweisText()
{
    return QStringLiteral("Hinweis: Die Option 'Mit Vorjahreswerten' ist ausgeschaltet,\r"
                          "Sie verwenden aber einen Report, der im Lieferumfang auf\r"
                          "die Ausgabe von Vorjahresdaten ausgelegt ist.\r"
                          "\r"
                          "Sie sollten daher entweder die Vorjahreswerte einschalten\r"
                          "oder einen anderen Report verwenden.");
}

QString Exportkontext(bool istGuV, int seite)
{
    return (istGuV ? QStringLiteral("GUV") : QStringLiteral("BIL")) + Seitentitel(seite);
}

// Charts the twelve months, either as three amount series or as one percentage series. Row 0 of
// Werte holds the series names and column 0 the month names, so the figures start at [1][1]. The
// total and average rows of the month table are left out, as they would dwarf or distort the
// months.
Diagrammdaten MonatsgrafikErmitteln(const ArrayObjekt& monatstabelle, const std::array<QString, 4>& spaltentitel, bool prozent,
                                    bool istGuV, const QString& fenstertitel)
{
    const int reihen = prozent ? 1 : 3;
    Diagrammdaten d = Diagrammdaten::Leer(12, reihen);
    d.SpeicherTitelText = IniAbschnitt(istGuV) + Seitentitel(Abschlussseite::Schnellübersicht);
    d.MitWertAuswahlAnzeige = true;
    d.WertAuswahlTexte = QStringLiteral("Alle");
    d.DruckTitel = QStringLiteral("Jahresübersicht ") + fenstertitel;
    for (int m = 1; m <= 12; ++m)
        d.Werte[size_t(m)][0] = Variant(ZeitraumText(int16_t(m), true));
    // An empty month is drawn as 0 and leaves no gap in the series.
    auto zahl = [&](int m, int c) {
        const Variant v = monatstabelle.Value(m, c);
        return v.isNullOrEmpty() ? 0.0 : v.toDouble();
    };
    // With one series there is nothing to choose between, so the value selection is turned off.
    // The added title texts keep this chart apart from the one with the amounts.
    if (prozent) {
        d.Werte[0][1] = Variant(QStringLiteral("Prozentanteil"));
        d.WertAuswahlTexte += QStringLiteral(";Prozentanteil");
        d.MitWertAuswahlAnzeige = false;
        d.DruckTitel += QStringLiteral(" Prozentaufteilung");
        d.SpeicherTitelText += QStringLiteral("Prozentaufteilung");
        // Column 4 holds a fraction of the year's result: 0.25 is charted as 25.
        for (int m = 1; m <= 12; ++m)
            d.Werte[size_t(m)][1] = Variant(float(100.0 * zahl(m, 4)));
        return d;
    }
    for (int i = 1; i <= 3; ++i) {
        d.Werte[0][size_t(i)] = Variant(spaltentitel[size_t(i - 1)]);
        d.WertAuswahlTexte += u';' + spaltentitel[size_t(i - 1)];
        for (int m = 1; m <= 12; ++m)
            d.Werte[size_t(m)][size_t(i)] = Variant(float(zahl(m, i)));
    }
    return d;
}

// Charts one side table with a row per account or category, and one series, or two with the
// previous year. An empty table gives a chart with series names but no rows.
Diagrammdaten SeitengrafikErmitteln(int seite, const ArrayObjekt& tabelle, const QString& gittertitel, bool mitVorjahr, int16_t jahr,
                                    bool istGuV, const QString& fenstertitel)
{
    const int reihen = mitVorjahr ? 2 : 1;
    const int zeilen = std::max(0, tabelle.UpperBound(1) - tabelle.LowerBound(1) + 1);
    Diagrammdaten d = Diagrammdaten::Leer(zeilen, reihen);
    d.SpeicherTitelText = IniAbschnitt(istGuV) + Seitentitel(seite);
    d.MitWertAuswahlAnzeige = reihen == 2;
    d.WertAuswahlTexte = QStringLiteral("Alle");
    const bool kategorien = seite == Abschlussseite::Kategorien;
    d.DruckTitel = fenstertitel + (kategorien ? QStringLiteral(" Kategorien ") : QStringLiteral(" ")) + gittertitel;
    // Category tables begin with the text, account tables with the number and then the text. The
    // year and previous year follow the text directly, so textspalte + i finds them in both.
    const int textspalte = kategorien ? 0 : 1;
    for (int i = 1; i <= reihen; ++i) {
        // The series are named after their years: for 2020 with the previous year, "2020" and
        // "2019", and the selection reads "Alle;2020;2019".
        const QString name = QString::number(jahr - (i - 1));
        d.Werte[0][size_t(i)] = Variant(name);
        d.WertAuswahlTexte += u';' + name;
    }
    for (int k = 1; k <= zeilen; ++k) {
        // Chart rows start at 1 whatever the lower bound of the table is, because row 0 is taken
        // by the series names.
        const int r = tabelle.LowerBound(1) + k - 1;
        d.Werte[size_t(k)][0] = tabelle.Value(r, textspalte);
        for (int i = 1; i <= reihen; ++i) {
            const Variant v = tabelle.Value(r, textspalte + i);
            d.Werte[size_t(k)][size_t(i)] = Variant(float(v.isNullOrEmpty() ? 0.0 : v.toDouble()));
        }
    }
    return d;
}

// Runs selection and printing, and repeats both as long as DesignerAufrufen is set after a pass,
// so that a report opened in the designer can then be selected and printed. `gitter` and the table
// it points to must stay valid through all passes.
void ReportlaufAusführen(const Reportlauf& lauf, const Reportgitter& gitter, const Druckzeitraum& zeitraum, const QString& formular)
{
    Druckparameter& dp = DruckParameter();
    do {
        // The list is built anew in each pass, with its blank slot 0; otherwise a second pass
        // would add the period and client variables again.
        Variablenliste v(1);
        for (size_t i = 1; i < lauf.Seitenvariablen.size(); ++i)
            v.push_back(lauf.Seitenvariablen[i]);
        dp.AlleReportarten = false;
        dp.OhneSortierung = true;
        dp.Reportart = lauf.Reportart;
        if (lauf.Seitenzahl > 0)
            dp.SeitenJeDatensatz = lauf.Seitenzahl;
        bool abbruch = false;
        ReportAuswahl(lauf.Reportname, abbruch);
        // Cancelling leaves the loop at once, without testing DesignerAufrufen, and nothing is
        // printed in this pass.
        if (abbruch)
            break;
        // Set a second time so that the page count of the job holds even if the selection has
        // changed it.
        if (lauf.Seitenzahl > 0)
            dp.SeitenJeDatensatz = lauf.Seitenzahl;
        ReportZeitraumVariablen(v, zeitraum.Jahr, zeitraum.VonMonat, zeitraum.BisMonat, zeitraum.VonText, zeitraum.BisText);
        ReportMandantVariablen(v);
        for (size_t i = 1; i < lauf.Nachweisvariablen.size(); ++i)
            v.push_back(lauf.Nachweisvariablen[i]);
        // This check has to follow the selection, since dp.Reportdatei must name the chosen file.
        // It is a notice with an OK button, and printing goes on afterwards.
        if (lauf.Vorjahreshinweis && VorjahresreportDatei(dp.Reportdatei))
            MsgBox(VorjahreshinweisText(), vbOKOnly);
        // The copy count is handed over in a local variable and written back after printing, so
        // the shared parameters hold the count as it stands after ReportDrucken.
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(nullptr, dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, v, kopien, formular, &gitter,
                      QString());
        dp.Kopienanzahl = kopien;
    } while (dp.DesignerAufrufen);
}
