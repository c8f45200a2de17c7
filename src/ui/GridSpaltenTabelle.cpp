// The table of the built-in column layouts: field lists and ordered steps per list kind.
#include "ui/GridSpaltenEinrichten.h"

namespace {

using S = Spaltenschritt;

// Starts a column step; the chained setters then fill in only what the layout wants changed. The
// name is decoded as UTF-8 because field names such as "Löschungsdatum" contain umlauts.
Spaltenschritt Sp(const char* feld)
{
    Spaltenschritt s;
    s.Feld = QString::fromUtf8(feld);
    return s;
}

// A step on the control itself.
Spaltenschritt Steuerung()
{
    // A step whose Feld stays empty addresses the control, so a default-constructed one is all
    // that is needed here.
    return {};
}

// Joins two caption halves with a line break. The layouts that use it set HeadLines to 2, so a new
// user of it has to do the same to have room for the second line.
QString Zwei(const char* oben, const char* unten)
{
    return QString::fromUtf8(oben) + QStringLiteral("\r\n") + QString::fromUtf8(unten);
}

const QColor Hellblau(0, 0, 255);
// Two format sections: the first serves zero and positive values, the second negative ones, and
// True is stored as -1. Each letter is escaped because n, h, m, a and s would otherwise be read as
// date, time or text placeholders.
const QString EAFormat = QStringLiteral("\\E\\i\\n\\n\\a\\h\\m\\e;\\A\\u\\s\\g\\a\\b\\e");

// The expressions of the computed journal columns. A split booking takes account, text, debit
// and credit from its line; EA false puts the outgoing account on the debit side.
const QString TextAusdruck = QStringLiteral("IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext)");
// The four debit and credit expressions belong together: the outgoing account is always paired
// with Brutto and the contra account with Netto. With EA true, Brutto 119 and Netto 100, the row
// shows 100 in debit on Gegenkonto and 119 in credit on Ausgangskonto; EA false swaps the sides.
// Change one of them only together with the other three.
const QString SollKontoAusdruck =
    QStringLiteral("IIF(NOT Splittbuchung, IIF(EA, Gegenkonto, Ausgangskonto), IIF(NOT ISNULL(Soll) AND Soll <> 0, KontoNr, ''))");
const QString SollBetragAusdruck = QStringLiteral("IIF(NOT Splittbuchung, IIF(EA, Netto, Brutto), Soll)");
// On a split line the account appears only on the side that carries an amount. With Soll 50 and
// Haben Null, SollKto shows KontoNr and HabenKto stays blank; the ISNULL test covers the side that
// was never filled.
const QString HabenKontoAusdruck =
    QStringLiteral("IIF(NOT Splittbuchung, IIF(NOT EA, Gegenkonto, Ausgangskonto), IIF(NOT ISNULL(Haben) AND Haben <> 0, KontoNr, ''))");
const QString HabenBetragAusdruck = QStringLiteral("IIF(NOT Splittbuchung, IIF(EA, Brutto, Netto), Haben)");
// Split lines show no tax account and, in the next expression, a tax amount of 0, so tax is shown
// only for unsplit bookings.
const QString UStKontoAusdruck = QStringLiteral("IIF(NOT Splittbuchung, UStKonto, '')");
const QString UStBetragAusdruck = QStringLiteral("IIF(NOT Splittbuchung, UStBetrag, 0)");
const QString HistorieTextAusdruck =
    QStringLiteral("IIF(NOT Splittbuchung, JournalHistorie.Buchungstext, SplittbuchungenHistorie.Buchungstext)");

// Translates the one-letter code into its word. Null, blank and unknown codes all end as
// 'Sonstiges', which also covers the stored 'S'. The words match the value items of kind 1, so a
// change of wording belongs in both places.
const QString KontoartAusdruck = QString::fromUtf8(
    "IIF(ISNULL(Kontoart) OR TRIM(Kontoart) = '', 'Sonstiges', IIF(Kontoart = 'B', 'Bestand', IIF(Kontoart = 'A', 'Aufwand', "
    "IIF(Kontoart = 'E', 'Erlös', IIF(Kontoart = 'V', 'Vorsteuer', IIF(Kontoart = 'M', 'Mehrwertsteuer', 'Sonstiges'))))))");
// Type and side are joined into a two-letter code, so 'G' and 'E' give 'GuV-Erlös'. A combination
// that is not listed falls through to 'Ohne'. Another case needs one more closing bracket at the
// end.
const QString KontoauswertungAusdruck = QString::fromUtf8(
    "IIF(Auswertungsart + Auswertungsseite = 'BP', 'Bilanz-Passiva',"
    " IIF(Auswertungsart + Auswertungsseite = 'BA', 'Bilanz-Aktiva',"
    " IIF(Auswertungsart + Auswertungsseite = 'BS', 'Bilanz-Saldenabhängig',"
    " IIF(Auswertungsart + Auswertungsseite = 'GA', 'GuV-Aufwand',"
    " IIF(Auswertungsart + Auswertungsseite = 'GE', 'GuV-Erlös',"
    " IIF(Auswertungsart + Auswertungsseite = 'GS', 'GuV-Saldenabhängig', 'Ohne'"
    "))))))");

// Also embedded in the subselect that fetches the cost centre's name, so number and name come from
// the same source for split and unsplit bookings.
const QString KostenNrAusdruck = QStringLiteral("IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle)");
const QString KostenKontoAusdruck = QStringLiteral("IIF(NOT Splittbuchung, Gegenkonto, Splittbuchungen.KontoNr)");
// Costs are counted net, on the debit side when EA is true and on the credit side otherwise; a
// split line contributes its own Soll or Haben. Unsplit bookings of 100 with EA true and 40 with
// EA false plus a split line with Soll 30 give 130 debit and 40 credit. Being aggregates, both
// sums fit only a grouped query.
const QString KostenSollSumme = QStringLiteral("Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll))");
const QString KostenHabenSumme = QStringLiteral("Sum(IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben))");

// The spelling in these lists differs from the steps in upper and lower case, for example
// "Buchungtext" here and "BuchungText" there, so names have to be matched without regard to case.
const QString Liste7001 = QString::fromUtf8(
    "Belegdatum,Belegnummer,Buchungtext,SollKto,Sollbetrag,HabenKto,Habenbetrag,UmsatzsteuerKto,UmsatzsteuerBetrag,Änderungsdatum");
const QString Liste404 = QStringLiteral(
    "Belegdatum,Belegnummer,Identnummer,Buchungtext,SollKto,Sollbetrag,HabenKto,Habenbetrag,UmsatzsteuerKto,UmsatzsteuerBetrag");
const QString Liste405 = QStringLiteral(
    "Belegdatum,Belegnummer,UStIdNr,Buchungtext,SollKto,Sollbetrag,HabenKto,Habenbetrag,UmsatzsteuerKto,UmsatzsteuerBetrag");
const QString Liste502 = QStringLiteral("KostenNr,KostenKonto,SollBetrag,HabenBetrag,Kostenbezeichnung,Kontenbezeichnung");
// Built from Liste502, which must stay defined above it: constants at namespace scope are
// initialised in the order they appear in the file.
const QString Liste505 = Liste502 + QStringLiteral(",Belegdatum,Belegnummer,BuchungText");

// Copies the steps to the end of the list. Order matters, since a later step for the same column
// overrides the members it sets and leaves the others as an earlier step made them. A named step
// passed in is copied too, so changing it afterwards does not reach the list.
void anhängen(std::vector<S>& ziel, std::initializer_list<S> schritte)
{
    ziel.insert(ziel.end(), schritte.begin(), schritte.end());
}

// Closes a layout: its widths have been given by then, and the last visible column takes up the
// width that the shares leave over.
Spaltenschritt gelberFussMitFedern()
{
    S s = Steuerung();
    s.SpringMode = true;
    s.ExtendRightColumn = true;
    s.GelberFuss = true;
    return s;
}

// The counterpart to the closing step, placed ahead of the widths so that they are set while
// spring mode is off.
Spaltenschritt ohneFedern()
{
    S s = Steuerung();
    s.SpringMode = false;
    return s;
}

// The base for all journal kinds. It runs first, so the kind's own steps can replace its captions
// and positions: "BelegNr" becomes the two-line "Beleg / Nr" in the lists with two header lines.
void gemeinsameJournalspalten(std::vector<S>& v)
{
    anhängen(v, {
        Sp("Belegdatum").Pos(0),
        Sp("Belegnummer").Cap("BelegNr").Pos(1),
        Sp("Buchungstext").Cap("Text").Pos(2),
        Sp("Ausgangskonto").Cap("AusgKto").Pos(3),
        Sp("Brutto").Pos(4),
        Sp("Gegenkonto").Cap("GegKto").Pos(5),
        Sp("Netto").Pos(6),
        Sp("UStKonto").Cap("UStKto").Pos(7),
        Sp("Identnummer").Cap("IdentNr"),
        Sp("EA").Fmt(EAFormat).Ausr(0).Darst(0),
        Sp("UStProzent").Fmt("##0.00##"),
        Sp("Vorlagennummer").Fmt("#####"),
        Sp("UStKuerzel").Fmt("#####"),
        Sp("Journal.Kostenstelle").KFmt(),
        Sp("Splittbuchungen.Kostenstelle").KFmt(),
        Sp("Rechenart").Ausr(0).Wert("B", "Brutto").Wert("N", "Netto").Wert("U", "Br + USt").Wert("S", "Ne + USt"),
        Sp("Währungseinheit").Fmt("Standard"),
        Sp("Währungsstellen").Fmt("##"),
        Sp("Währungkurs").Fmt("Standard"),
    });
}

// Layout for kinds 404, 405, 602, 801 and 806. They differ only in the column at position 2; the
// rest is shared, which is why position 2 is left free in the common steps.
void journallisten(int16_t art, std::vector<S>& v)
{
    S kopf = Steuerung();
    kopf.HeadLines = 2;
    kopf.SpringMode = false;
    S rechts = Steuerung();
    rechts.ExtendRightColumn = false;
    anhängen(v, {
        kopf,
        Sp("Splittbuchung").Sicht(false),
        Sp("Soll").Sicht(false),
        Sp("Haben").Sicht(false),
        Sp("Splittbuchungen.Buchungstext").Cap("Text(Splitt)").Sicht(false),
        Sp("Journal.Buchungstext").Cap("Text").Sicht(false),
        rechts,
        Sp("Belegdatum").Pos(0).Br(0.1),
        Sp("Belegnummer").Cap(Zwei("Beleg", "Nr")).Pos(1).Br(0.06),
    });
    if (art == 404 || art == 801)
        v.push_back(Sp("Identnummer").Pos(2).Cap(Zwei("Ident", "Nr")).Br(0.06));
    // The field list of 806 is that of 404 and names Identnummer but not StapelNr. These steps
    // therefore have to hide the one and show the other explicitly. The number format "FormatText
    // Event" leaves the shown text to the grid's event handler.
    if (art == 806) {
        v.push_back(Sp("Identnummer").Sicht(false));
        v.push_back(Sp("StapelNr").Pos(2).Cap(Zwei("Stapel", "Nr")).Ausr(2).Br(0.08).Fmt("FormatText Event").Farbe(Hellblau).Sicht(true));
    }
    if (art == 405 || art == 602)
        v.push_back(Sp("UStIdNr").Pos(2).Cap(Zwei("UStId", "Nr")).Br(0.1));
    // The shares add up to 0.91 with Identnummer, 0.93 with StapelNr and 0.95 with UStIdNr. Keep
    // the sum below 1 when adding a column; the tax amount at the end is stretched over the
    // remainder.
    anhängen(v, {
        Sp("BuchungText").Pos(3).Cap("Text").Ellipse().Br(0.2).Ausdr(TextAusdruck),
        Sp("SollKto").Pos(4).Cap(Zwei("Soll", "Kto")).Br(0.06).Ausdr(SollKontoAusdruck),
        Sp("Sollbetrag").Pos(5).Cap("Soll").Br(0.12).Ausdr(SollBetragAusdruck).ZFmt(2),
        Sp("HabenKto").Pos(6).Cap(Zwei("Haben", "Kto")).Br(0.06).Ausdr(HabenKontoAusdruck),
        Sp("Habenbetrag").Pos(7).Cap("Haben").Br(0.12).Ausdr(HabenBetragAusdruck).ZFmt(2),
        Sp("UmsatzsteuerKto").Pos(8).Cap(Zwei("USt", "Kto")).Br(0.05).Ausdr(UStKontoAusdruck),
        Sp("UmsatzsteuerBetrag").Pos(9).Cap("USt").Br(0.08).Ausdr(UStBetragAusdruck).ZFmt(2),
        gelberFussMitFedern(),
    });
}

void journal(int16_t art, std::vector<S>& v)
{
    gemeinsameJournalspalten(v);
    switch (art) {
    // The columns show words while the record keeps the one-letter codes.
    case 2:
        anhängen(v, {
            Sp("OPKontoArt").Ausr(0).Wert("K", "Kunde").Wert("L", "Lieferant"),
            Sp("OPVorgangsArt").Ausr(0).Wert("R", "Rechnung").Wert("G", "Gutschrift").Wert("A", "Anzahlung"),
            Sp("OPZahlungsArt").Ausr(0).Wert("N", "Neu").Wert("Z", "Zahlung"),
        });
        break;
    // Both booking texts stand side by side under their table-qualified names instead of being
    // merged into one computed column. The shared steps already placed date and number at 0 and 1.
    case 101:
        anhängen(v, {
            Sp("Identnummer").Pos(2),
            Sp("Journal.Buchungstext").Cap("Text").Pos(3),
            Sp("Splittbuchungen.Buchungstext").Cap("Text(Splitt)").Pos(4),
            Sp("Splittbuchung").Sicht(false),
        });
        break;
    // The amounts here have no expression, so sorting and filtering use them as plain fields; only
    // the text is computed.
    case 901: {
        S aus = Steuerung();
        aus.SpringMode = false;
        aus.ExtendRightColumn = false;
        anhängen(v, {
            Sp("Soll").Sicht(false),
            Sp("Haben").Sicht(false),
            aus,
            Sp("Belegdatum").Cap("Datum").Pos(0).Br(0.12),
            Sp("Gegenkonten").Pos(1).Br(0.12),
            Sp("BuchungText").Pos(2).Cap("Text").Ellipse().Br(0.35).Ausdr(TextAusdruck),
            Sp("Belegnummer").Cap("BelegNr").Pos(3).Br(0.1),
            Sp("Sollbetrag").Pos(4).Cap("Soll").Br(0.13).ZFmt(2),
            // The last column: ExtendRightColumn widens it to the rest of the width.
            Sp("Habenbetrag").Pos(5).Cap("Haben").Br(0.01).ZFmt(2),
            gelberFussMitFedern(),
        });
        break;
    }
    default:
        journallisten(art, v);
        break;
    }
}

// Uses the same debit, credit and tax expressions as the journal lists, but takes the text from
// the history tables. The shares add up to 0.88, and the narrow tax amount at the end is widened
// by ExtendRightColumn.
void historie(int16_t art, std::vector<S>& v)
{
    S kopf = Steuerung();
    kopf.HeadLines = 2;
    kopf.SpringMode = false;
    kopf.ExtendRightColumn = false;
    S ende = Steuerung();
    ende.SpringMode = true;
    ende.ExtendRightColumn = true;
    ende.RecordSelectors = false;
    anhängen(v, {
        kopf,
        Sp("Soll").Sicht(false),
        Sp("Haben").Sicht(false),
        Sp("Änderungsdatum").Pos(0).Cap(Zwei("Änderungs", "datum")).Br(0.09),
        Sp("Belegdatum").Pos(1).Cap(Zwei("Beleg", "datum")).Br(0.09),
        Sp("Belegnummer").Cap(Zwei("Beleg", "Nr")).Pos(2).Br(0.06),
        Sp("BuchungText").Cap("Text").Pos(3).Br(0.25).Ellipse().Ausdr(HistorieTextAusdruck),
        Sp("SollKto").Pos(4).Cap(Zwei("Soll", "Kto")).Br(0.06).Ausdr(SollKontoAusdruck),
        Sp("Sollbetrag").Pos(5).Cap("Soll").Br(0.1).Ausdr(SollBetragAusdruck).ZFmt(2),
        Sp("HabenKto").Pos(6).Cap(Zwei("Haben", "Kto")).Br(0.06).Ausdr(HabenKontoAusdruck),
        Sp("Habenbetrag").Pos(7).Cap("Haben").Br(0.1).Ausdr(HabenBetragAusdruck).ZFmt(2),
        Sp("UmsatzsteuerKto").Pos(8).Cap(Zwei("USt", "Kto")).Br(0.05).Ausdr(UStKontoAusdruck),
        Sp("UmsatzsteuerBetrag").Pos(9).Cap("USt").Br(0.02).Ausdr(UStBetragAusdruck).ZFmt(2),
        ende,
    });
    // The text column shrinks from 0.25 to 0.18, which makes room for the sequence number of 0.05
    // in front. Kind 7003 gets these steps as well and builds on them.
    if (art == 7002 || art == 7003)
        anhängen(v, {
            Sp("BuchungText").Cap("Text").Pos(3).Br(0.18),
            Sp("JournalHistorie.LfdNr").Cap(Zwei("LfdNr", "Haupt")).Pos(0).Br(0.05),
        });
    // Runs after the step that put JournalHistorie.LfdNr at position 0, so the deletion number
    // claims the first place last.
    if (art == 7003)
        anhängen(v, {
            Sp("LfdNr").Sicht(false),
            Sp("LfdNrLöschung").Cap(Zwei("LfdNr", "Lösch")).Pos(0).Br(0.05),
            Sp("Löschungsdatum").Pos(1).Cap(Zwei("Löschungs", "datum")).Br(0.09),
        });
    // Kept as the final step, after the extra columns of 7002 and 7003 have been set up.
    S alle = Steuerung();
    alle.AlleSpaltenZusammenfassen = true;
    v.push_back(alle);
}

// Kinds 401, 706, 707 and 708 share the account columns. The raw Kontoart code is hidden because
// KontoartText shows it as a word.
void kontenlisten(int16_t art, std::vector<S>& v)
{
    anhängen(v, {
        Sp("Konten.KontoNr").Cap("KontoNr").Pos(0),
        Sp("Bezeichnung").Pos(1),
        Sp("Kontoart").Sicht(false),
        Sp("KontoartText").Cap("Kontoart").Pos(2).Ausdr(KontoartAusdruck),
        Sp("KontoauswertungText").Cap("Auswertung").Pos(3).Ausdr(KontoauswertungAusdruck),
        Sp("AutomatikUSt").Cap("Auto USt-Konto").Pos(4),
        Sp("UStProzent").Cap("USt %").Pos(5),
    });
    // The plain account list has no balances. It keeps the tax columns that the balance lists hide
    // below, and gets neither width shares nor a footer.
    if (art == 401)
        return;
    // The closing balance is named differently in the trial balance than in 707 and 708; a wrong
    // name would leave the column without format, width and lock.
    const char* saldo = art == 706 ? "Endsaldo" : "Saldo";
    // These shares add up to 0.9. The balance columns are locked because they are results, not
    // input.
    anhängen(v, {
        ohneFedern(),
        Sp("AutomatikUSt").Sicht(false),
        Sp("UStProzent").Sicht(false),
        Sp("Konten.KontoNr").Br(0.1),
        Sp("Bezeichnung").Br(0.31),
        Sp("Vorsaldo").Pos(2).ZFmt(1).Br(0.13).Gesperrt(),
        Sp("Soll").Pos(3).ZFmt(0).Br(0.13).Gesperrt(),
        Sp("Haben").Pos(4).ZFmt(0).Br(0.13).Gesperrt(),
        Sp(saldo).Pos(5).ZFmt(1).Br(0.1).Gesperrt(),
    });
    // The key column's 0.11 is taken from the description, which drops from 0.31 to 0.2, so the
    // total stays at 0.9. Merging draws neighbouring rows with the same key as one cell.
    if (art == 707)
        anhängen(v, {Sp("Kennziffer").Pos(0).Br(0.11).Zus(), Sp("Bezeichnung").Br(0.2)});
    if (art == 708)
        anhängen(v, {
            Sp("Kennziffer").Sicht(false),
            Sp("KennzifferUSt").Pos(0).Cap("USt-Kennziffer").Br(0.12).Zus(),
            Sp("Bezeichnung").Br(0.21),
        });
    if (art == 706) {
        // Read once per call, so the steps of one result agree with each other. A list already on
        // screen changes only when it is set up again.
        const bool monate = SusaMonatswerteAnzeigen;
        S kopf = Steuerung();
        // Set in both cases, so that switching the monthly values off also takes the header back
        // to one line.
        kopf.HeadLines = monate ? 2 : 1;
        // The month's debit and credit are amounts like the cumulated ones beside them.
        S soll = Sp("MonatswertSoll").Sicht(monate).ZFmt(0).Gesperrt().Ausdr("MonatswertSoll");
        // The field list of 706 does not name the monthly columns, so their visibility is set
        // either way instead of being left to the generic pass.
        S haben = Sp("MonatswertHaben").Sicht(monate).ZFmt(0).Gesperrt().Ausdr("MonatswertHaben");
        // Soll and Haben were given 3 and 4 above. Coming later in the list, the monthly columns
        // claim these places and stand in front of the cumulated ones.
        if (monate) {
            soll.Pos(3);
            haben.Pos(4);
        }
        anhängen(v, {kopf, soll, haben});
        // Redistributes the width for two more columns. The eight shares add up to 0.91, against
        // 0.9 for the six columns without monthly values.
        if (monate)
            anhängen(v, {
                Sp("Konten.KontoNr").Br(0.09),
                Sp("Bezeichnung").Br(0.18),
                Sp("Vorsaldo").Br(0.12),
                Sp("MonatswertSoll").Br(0.1),
                Sp("MonatswertHaben").Br(0.1),
                Sp("Soll").Br(0.11),
                Sp("Haben").Br(0.11),
                Sp("Endsaldo").Br(0.1),
            });
    }
    v.push_back(gelberFussMitFedern());
}

// Lays down a common base and then overrides it per kind. For 501 to 506 the shares of the visible
// columns add up to 0.94 each; for 502 that is 0.12 + 0.3 + 0.08 + 0.22 + 0.12 + 0.1. Whoever
// widens a column there should take the share from another.
void kostenstellen(int16_t art, std::vector<S>& v)
{
    S kopf = Steuerung();
    kopf.HeadLines = 2;
    kopf.SpringMode = false;
    // The name is looked up by a subselect holding the same expression as the number column, so it
    // follows the booking or the split line in step. It is locked because it belongs to another
    // table.
    anhängen(v, {
        kopf,
        Sp("KostenNr").Pos(0).Cap(Zwei("Kosten", "Stelle")).Zus().KFmt().Br(0.08).Ausdr(KostenNrAusdruck),
        Sp("Kostenbezeichnung").Pos(1).Zus().Br(0.22).Gesperrt().Ausdr(
            QStringLiteral("(SELECT Text FROM Kostenstellen WHERE Kostenstellen.Kostenstelle = ") + KostenNrAusdruck + QLatin1Char(')')),
    });
    // Kind 503 sums per cost centre and month without splitting by account, so it gets no account
    // columns; its cost-centre name takes the freed width with 0.48.
    if (art != 503)
        anhängen(v, {
            Sp("Kostenkonto").Pos(2).Cap(Zwei("Kosten", "Konto")).Zus().Br(0.08).Ausdr(KostenKontoAusdruck),
            Sp("Kontenbezeichnung").Pos(3).Zus().Br(0.22).Gesperrt().Ausdr(
                QStringLiteral("(SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = ") + KostenKontoAusdruck + QLatin1Char(')')),
        });
    if (art == 501 || art == 503)
        anhängen(v, {
            Sp("Monat").Pos(4).Br(0.06).Ausdr("Month(Belegdatum)"),
            Sp("Jahr").Pos(5).Br(0.06).Ausdr("Year(Belegdatum)"),
        });
    // Gives the grouped sums as the default; the kinds that list single bookings replace them
    // below.
    anhängen(v, {
        Sp("Sollbetrag").Pos(6).Cap("Soll").Br(0.12).Ausdr(KostenSollSumme).ZFmt(2),
        Sp("Habenbetrag").Pos(7).Cap("Haben").Br(0.1).Ausdr(KostenHabenSumme).ZFmt(2),
    });
    switch (art) {
    case 502:
    case 504:
    case 507:
        anhängen(v, {Sp("KostenNr").Br(0.12), Sp("Kostenbezeichnung").Br(0.3)});
        break;
    case 503:
        anhängen(v, {Sp("KostenNr").Br(0.12), Sp("Kostenbezeichnung").Br(0.48)});
        break;
    // One row per booking instead of a group, so the aggregates give way to the same expressions
    // without Sum. The account name is in the field list but is hidden here, and date, document
    // number and text follow the account.
    case 505:
    case 506:
        anhängen(v, {
            Sp("Kostenbezeichnung").Br(0.2),
            Sp("Kontenbezeichnung").Sicht(false),
            Sp("Sollbetrag").Ausdr("IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)"),
            Sp("Habenbetrag").Ausdr("IIF(NOT Splittbuchung, IIF(NOT EA, Netto, 0), Haben)"),
            Sp("Belegdatum").Pos(3).Br(0.1),
            Sp("Belegnummer").Cap(Zwei("Beleg", "Nr")).Pos(4).Br(0.06),
            Sp("BuchungText").Pos(5).Cap("Text").Ellipse().Br(0.2).Ausdr(TextAusdruck),
        });
        break;
    default:
        break;
    }
    // The steps for 507 come after the shared ones because they replace the expressions set above.
    // Setting an empty expression differs from not setting one: it removes the inherited Sum, and
    // the column counts as a plain field again.
    v.push_back(gelberFussMitFedern());
    // Cost centres with their account budgets: the columns stand for fields of the tables.
    if (art == 507)
        anhängen(v, {
            Sp("KostenNr").Ausdr("Kostenstellen.Kostenstelle").Gesperrt(),
            Sp("Kostenbezeichnung").Ausdr("Kostenstellen.Text").Gesperrt(),
            Sp("Kostenkonto").Ausdr("KostenstellenKontenbudget.KontoNr").Gesperrt(),
            Sp("Kontenbezeichnung")
                .Ausdr("(SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = KostenstellenKontenBudget.KontoNr)")
                .Gesperrt(),
            Sp("KostenstellenKontenBudget").Pos(4).Cap("Budget").Br(0.1).ZFmt(2).Ausdr(QString()).Gesperrt(),
            Sp("Sollbetrag").Ausdr(QString()).Gesperrt(),
            Sp("Habenbetrag").Ausdr(QString()).Gesperrt(),
        });
}

}  // namespace

// Must agree with the steps of the kind: a column named only here appears without settings of its
// own, and one named only in the steps needs Sicht(true) to show up.
QString Feldliste(int16_t art)
{
    switch (art) {
    case 1: return QStringLiteral("KontoNr,Bezeichnung,AutomatikUST,Kontoart,USTProzent");
    case 2: return QStringLiteral("Belegdatum,Belegnummer,Buchungstext,Ausgangskonto,Brutto,Gegenkonto,Netto,UStKonto");
    case 3: return QStringLiteral("Nr,Buchungstext,Ausgangskonto,Gegenkonto,UStKonto");
    case 4: return QStringLiteral("Nr,Suchname,Anschaffungsdatum,Anschaffungswert,Restwert,AfADauer,AfAProzent");
    case 5: return QStringLiteral("Kostenstelle,Text,Budget,Saldovortrag,Kostenstellentext");
    case 101:
        // Both tables have a Buchungstext, so the names carry their table as a prefix.
        return QStringLiteral("Belegdatum,Belegnummer,Identnummer,Journal.Buchungstext,Splittbuchungen.Buchungstext,Ausgangskonto,"
                              "Brutto,Gegenkonto,Netto,UStKonto,UStBetrag,KontoNr,Soll,Haben");
    case 106: return QStringLiteral("Nr,UStKonto,UStProzent");
    case 108: return QStringLiteral("Nr,Suchname,Bezeichnung,Anschaffungsdatum,Anschaffungswert,KontoNr");
    case 401:
        return QStringLiteral("Konten.KontoNr,Bezeichnung,KontoartText,KontoauswertungText,AutomatikUST,USTProzent,Kennziffer,KennzifferUSt");
    case 402: return QStringLiteral("Nr,Buchungstext,Ausgangskonto,Gegenkonto,UStKonto,UStProzent,Brutto,Dauerbuchung");
    case 403:
        return QStringLiteral("Nr,Suchname,Ausgangskonto,Gegenkonto,Anschaffungsdatum,Anschaffungswert,Restwert,AfADauer,AfAProzent");
    case 404:
    // Shared by three kinds although 806 ends up showing StapelNr in place of Identnummer; its
    // steps make that exchange.
    case 801:
    case 806: return Liste404;
    case 405:
    case 602: return Liste405;
    case 501: return QStringLiteral("KostenNr,KostenKonto,Monat,Jahr,SollBetrag,HabenBetrag,Kostenbezeichnung,Kontenbezeichnung");
    case 502:
    case 504: return Liste502;
    // The account budgets' list shows each budget beside the sums it is held against.
    case 507: return Liste502 + QStringLiteral(",KostenstellenKontenBudget");
    case 503: return QStringLiteral("KostenNr,Monat,Jahr,SollBetrag,HabenBetrag,Kostenbezeichnung");
    case 505:
    case 506: return Liste505;
    // Without the monthly columns, which the steps show or hide according to the flag.
    case 706: return QStringLiteral("Konten.KontoNr,Bezeichnung,Vorsaldo,Soll,Haben,Endsaldo");
    case 707: return QStringLiteral("Konten.KontoNr,Bezeichnung,Kennziffer,Vorsaldo,Soll,Haben,Saldo");
    case 708: return QStringLiteral("Konten.KontoNr,Bezeichnung,KennzifferUSt,Vorsaldo,Soll,Haben,Saldo");
    case 807: return QStringLiteral("Nr,Suchname,Bezeichnung,Anschaffungsdatum,Anschaffungswert,KontoNr,Kontenbezeichnung");
    case 901: return QStringLiteral("Belegdatum,Gegenkonten,Buchungtext,Belegnummer,Sollbetrag,Habenbetrag");
    case 902: return QStringLiteral("Monat,Jahr,Sollbetrag,Habenbetrag");
    case 3001: return QStringLiteral("Belegdatum,Belegnummer,Identnummer,Buchungtext,SollKto,Sollbetrag");
    case 7001: return Liste7001;
    case 7002: return Liste7001 + QStringLiteral(",JournalHistorie.LfdNr");
    case 7003: return Liste7001 + QString::fromUtf8(",LfdNrLöschung,Löschungsdatum");
    // Kind 601 lands here too although it has steps: an empty field list does not mean that the
    // kind is without a layout.
    default: return {};
    }
}

// Builds a new list on each call, so the result belongs to the caller and reflects the flag at
// that moment. Related kinds go to one helper, which has to handle each number routed to it here;
// an unknown kind gives an empty list.
std::vector<Spaltenschritt> Spaltenschritte(int16_t art)
{
    std::vector<S> v;
    switch (art) {
    case 1:
        anhängen(v, {
            Sp("UStProzent").Fmt("##0.00##").Cap("USt%"),
            Sp("AutomatikUSt").Cap("Auto-USt"),
            Sp("Kontoart").Wert("B", "Bestand").Wert("A", "Aufwand").Wert("E", "Erlös").Wert("V", "Vorsteuer")
                .Wert("M", "Mehrwertsteuer").Wert("S", "Sonstiges"),
        });
        break;
    case 3:
    case 402:
        anhängen(v, {
            // A text instead of the check box: False shows "Einnahme", True "Ausgabe".
            Sp("EA").Fmt(EAFormat).Ausr(0).Darst(0),
            Sp("Ausgangskonto").Cap("AusgKto"),
            Sp("Gegenkonto").Cap("GegKto"),
            Sp("UStKonto").Cap("UStKto"),
            Sp("UStProzent").Fmt("##0.00##").Cap("USt%"),
        });
        break;
    case 3001:
        // Only the debit side is set up, matching the field list, and no positions are given.
        anhängen(v, {
            Sp("BuchungText").Cap("Text").Ellipse().Br(0.35).Ausdr(TextAusdruck),
            Sp("Sollbetrag").Ausdr(SollBetragAusdruck),
            Sp("SollKto").Ausdr(SollKontoAusdruck),
        });
        break;
    case 807:
        // The subselect refers to GWG, so the list's query has to contain that table. Number and
        // name of the account are both merged, so that neighbouring items on the same account read
        // as one block.
        anhängen(v, {
            Sp("Kontenbezeichnung").Br(0.35).Pos(4).Zus()
                .Ausdr("(SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = GWG.KontoNr)").Gesperrt(),
            Sp("KontoNr").Zus(),
            Sp("Anschaffungsdatum").Cap("Datum"),
            Sp("Anschaffungswert").Cap("Wert"),
        });
        break;
    case 2:
    case 101:
    case 404:
    case 405:
    case 602:
    case 801:
    case 806:
    case 901:
        journal(art, v);
        break;
    case 501:
    case 502:
    case 503:
    case 504:
    case 505:
    case 506:
    case 507:
        kostenstellen(art, v);
        break;
    case 601:
        // One row per UStIdNr with sums, so the query has to group by it. The shares add up to
        // 0.92, and the tax column takes the rest.
        anhängen(v, {
            ohneFedern(),
            Sp("UStIdNr").Pos(0).Cap("UStIdNr").Br(0.52),
            Sp("Sollbetrag").Pos(1).Cap("Soll").Br(0.15).Ausdr(KostenSollSumme),
            Sp("Habenbetrag").Pos(2).Cap("Haben").Br(0.15).Ausdr(KostenHabenSumme),
            Sp("UmsatzsteuerBetrag").Pos(3).Cap("USt").Br(0.1).Ausdr("Sum(IIF(NOT Splittbuchung, UStBetrag, 0))"),
            gelberFussMitFedern(),
        });
        break;
    case 902:
        anhängen(v, {
            ohneFedern(),
            Sp("Monat").Ausr(0).Br(0.25),
            Sp("Jahr").Ausr(0).Br(0.25),
            Sp("Sollbetrag").Cap("Soll").ZFmt(2).Br(0.25),
            Sp("Habenbetrag").Cap("Haben").ZFmt(2).Br(0.15),
            gelberFussMitFedern(),
        });
        break;
    case 5:
        v.push_back(Sp("Kostenstelle").KFmt());
        break;
    case 401:
    case 706:
    case 707:
    case 708:
        kontenlisten(art, v);
        break;
    case 4:
    case 403: {
        // The escaped letters put the unit after the number: 5 appears as "5 Jahre". The percent
        // sign is escaped because a bare one would multiply by 100 and show 20 as 2000 %.
        anhängen(v, {
            Sp("Ausgangskonto").Cap("Bestands-Kto"),
            Sp("Gegenkonto").Cap("Aufwands-Kto"),
            Sp("Anschaffungsdatum").Cap("Anschaffung"),
            Sp("Anschaffungswert").Cap("Wert"),
            Sp("AfADauer").Cap("AfA-Dauer").Fmt("##0 \\J\\a\\h\\r\\e"),
            Sp("AfAProzent").Cap("AfA %").Fmt("##0.00## \\%"),
            Sp("AfAArt").Cap("AfA").Ausr(0).Wert("L", "Linear").Wert("D", "Degressiv").Wert("S", "Sonstige"),
        });
        if (art == 403) {
            // Only the footer is coloured; spring mode and the right column stay as they are,
            // since this layout sets no widths.
            S fuss = Steuerung();
            fuss.GelberFuss = true;
            v.push_back(fuss);
        }
        break;
    }
    case 7001:
    case 7002:
    case 7003:
        historie(art, v);
        break;
    default:
        break;
    }
    return v;
}

// Compares the whole name without regard to case, so a table prefix has to be passed along where
// the step has one. The steps are built anew for each call.
QString SpaltenAusdruckVon(int16_t art, const QString& dataField)
{
    QString ausdruck;
    // Runs to the end instead of stopping at the first hit, because the last step wins, as it does
    // when the layout is applied. For kind 505 "Sollbetrag" first yields the Sum and then the
    // single-row expression, which is returned; for 507 the sum is replaced by the empty
    // expression.
    for (const Spaltenschritt& s : Spaltenschritte(art))
        if (s.Ausdruck && s.Feld.compare(dataField, Qt::CaseInsensitive) == 0)
            ausdruck = *s.Ausdruck;
    return ausdruck;
}
