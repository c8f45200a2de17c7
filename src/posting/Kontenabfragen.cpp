/*
 * Builds the SQL text for the journal, account and balance lists; nothing is run here. The public
 * functions put statements together from shared column expressions and joins, quoting an account
 * number where one is passed. The statements end after their FROM clause, so conditions, grouping
 * and order are left to the caller. Whether a row is a plain booking or a split line decides where
 * its amounts come from, and EA decides which side of a plain booking is debit. Balance lists add
 * up the monthly columns of Kontenwerte, with NULL counted as 0.
 */
#include "posting/Kontenabfragen.h"

#include "core/Werte.h"

namespace {

QString ZweiStellen(int16_t monat)
{
    return QStringLiteral("%1").arg(int(monat), 2, 10, QLatin1Char('0'));
}

// One NULL would make a whole sum NULL, so the column counts as 0 then. The outer parentheses let
// the terms be joined by + and - freely.
QString NullAlsNull(const QString& feld)
{
    return QStringLiteral("(IIF(ISNULL(") + feld + QStringLiteral("), 0, ") + feld + QStringLiteral("))");
}

// The LEFT JOIN keeps bookings without split lines as one row; a split booking gives one row per
// line.
const QString JournalMitZeilen =
    QStringLiteral(" FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");

// Debit and credit of account K (already quoted) in one booking row: a plain booking by the role
// of K (outgoing, contra, VAT account, the first that matches decides) and EA, a split line by
// its own Soll and Haben.
QString SollAusdruck(const QString& k)
{
    // With EA false, gross 119, net 100 and VAT 19, the outgoing account has 119 in debit, while
    // the contra account has 100 and the VAT account 19 in credit; EA true swaps the sides. A
    // split line's account is not compared with K here, so the caller's condition has to limit the
    // split lines to K.
    return QStringLiteral("IIF(NOT Splittbuchung,IIF(Ausgangskonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, 0, Brutto), IIF(Gegenkonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, Netto, 0), IIF(UStKonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, UStBetrag, 0)))) , IIF(Soll <> 0, Soll, 0))");
}

QString HabenAusdruck(const QString& k)
{
    return QStringLiteral("IIF(NOT Splittbuchung,IIF(Ausgangskonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, Brutto, 0), IIF(Gegenkonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, 0, Netto), IIF(UStKonto = ") + k + QStringLiteral(",")
           + QStringLiteral(" IIF(EA, 0, UStBetrag)))) , IIF(Haben <> 0, Haben, 0))");
}

// The computed columns of the journal view, each followed by a comma.
QString JournalansichtSpalten()
{
    // EA true puts the contra account in debit and the outgoing account in credit, EA false the
    // reverse. A split line names its account only on a side whose amount is not 0.
    return QStringLiteral("SELECT ") + JournalBetragsspalten() + QStringLiteral(",")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(EA, Gegenkonto, Ausgangskonto),"
                            " IIF(NOT ISNULL(Soll) AND Soll <> 0, KontoNr, '')) AS SollKto,")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(NOT EA, Gegenkonto, Ausgangskonto),"
                            " IIF(NOT ISNULL(Haben) AND Haben <> 0, KontoNr, '')) AS HabenKto,")
           + QStringLiteral(" IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext) AS BuchungText,")
           + QStringLiteral(" IIF(NOT Splittbuchung, UStKonto, '') AS UmsatzsteuerKto,")
           + QStringLiteral(" IIF(NOT Splittbuchung, UStBetrag, 0) AS UmsatzsteuerBetrag,");
}

QString Journalansicht()
{
    return JournalansichtSpalten() + QStringLiteral(" Journal.*, Splittbuchungen.*") + JournalMitZeilen;
}

QString Historienansicht()
{
    // Same computed columns as the journal view, but with missing amounts shown as 0. The split
    // lines are joined through LfdNrHistorie, since their LfdNr refers to the history entry and
    // not to the booking's own number.
    return QStringLiteral("SELECT IIF(NOT Splittbuchung, IIF(EA, IIF(ISNULL(Netto), 0, Netto),"
                          " IIF(ISNULL(Brutto), 0, Brutto)), IIF(ISNull(Soll), 0, Soll)) AS Sollbetrag,")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(EA, IIF(ISNULL(Brutto), 0, Brutto),"
                            " IIF(ISNULL(Netto), 0, Netto)), IIF(ISNULL(Haben), 0, Haben)) as Habenbetrag,")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(EA, Gegenkonto, Ausgangskonto),"
                            " IIF(NOT ISNULL(Soll) AND Soll <> 0, KontoNr, '')) AS SollKto,")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(NOT EA, Gegenkonto, Ausgangskonto),"
                            " IIF(NOT ISNULL(Haben) AND Haben <> 0, KontoNr, '')) AS HabenKto,")
           + QStringLiteral(" IIF(NOT Splittbuchung, JournalHistorie.Buchungstext,"
                            " SplittbuchungenHistorie.Buchungstext) AS BuchungText,")
           + QStringLiteral(" IIF(NOT Splittbuchung, UStKonto, '') AS UmsatzsteuerKto,")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(ISNULL(UStBetrag),0,UStBetrag), 0) AS UmsatzsteuerBetrag,")
           + QStringLiteral(" JournalHistorie.*, SplittbuchungenHistorie.*")
           + QStringLiteral(" FROM JournalHistorie LEFT JOIN SplittbuchungenHistorie"
                            " ON JournalHistorie.LfdNrHistorie = SplittbuchungenHistorie.LfdNr");
}

QString Kontoansicht(const QString& k)
{
    // Gegenkonten lists the other accounts of a plain booking. With outgoing 1200, contra 8400 and
    // VAT 1776, account 1200 shows "8400,1776", 8400 shows "1200,1776" and 1776 shows "1200,8400".
    // In the first two cases a blank VAT account is left out with its comma.
    return QStringLiteral("SELECT ") + SollAusdruck(k) + QStringLiteral(" AS Sollbetrag,")
           + QStringLiteral(" ") + HabenAusdruck(k) + QStringLiteral(" AS Habenbetrag,")
           + QStringLiteral(" IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext) AS BuchungText,")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(Ausgangskonto = ") + k
           + QStringLiteral(", Gegenkonto + IIF(ISNULL(UStKonto) OR TRIM(UStKonto) = '', '', ',' + UStKonto),")
           + QStringLiteral(" IIF(Gegenkonto = ") + k
           + QStringLiteral(", Ausgangskonto + IIF(ISNULL(UStkonto) OR TRIM(UStKonto) = '', '', ',' + UStKonto),"
                            " IIF(UStkonto = ")
           + k + QStringLiteral(", Ausgangskonto + ',' + Gegenkonto, ''))), 'SSSS')")
           + QStringLiteral(" AS Gegenkonten, Journal.*, Splittbuchungen.*") + JournalMitZeilen;
}

QString KontoansichtSpalten(const QString& k, const QString& spalten)
{
    return QStringLiteral("SELECT ") + SollAusdruck(k) + QStringLiteral(" AS Sollbetrag,")
           + QStringLiteral(" ") + HabenAusdruck(k) + QStringLiteral(" AS Habenbetrag,")
           + QStringLiteral(" IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext) AS BuchungText, ")
           + spalten + JournalMitZeilen;
}

QString Kontomonate(const QString& k)
{
    // Month and year stand beside sums, so the caller has to append a GROUP BY on both. They are
    // calendar values of Belegdatum, not fiscal months.
    return QStringLiteral("SELECT Format(Month(Belegdatum), '00') as Monat, Year(Belegdatum) as Jahr,")
           + QStringLiteral(" SUM(") + SollAusdruck(k) + QStringLiteral(") AS Sollbetrag,")
           + QStringLiteral(" SUM(") + HabenAusdruck(k) + QStringLiteral(") AS Habenbetrag") + JournalMitZeilen;
}

QString Kontosummen(const QString& k)
{
    return QStringLiteral("SELECT SUM(") + SollAusdruck(k) + QStringLiteral(") AS Sollbetrag,")
           + QStringLiteral(" SUM(") + HabenAusdruck(k) + QStringLiteral(") AS Habenbetrag") + JournalMitZeilen;
}

// Terms of the months von … bis joined by " + ".
template <typename F>
QString Monatsterme(int16_t von, int16_t bis, F term)
{
    // With von 2 and bis 3 the result is the term of month 2, a plus sign and the term of month 3.
    // von must not exceed bis: the text would be empty and leave an alias without an expression.
    QString s;
    for (int m = von; m <= bis; ++m) {
        if (m != von)
            s += QStringLiteral(" + ");
        s += term(int16_t(m));
    }
    return s;
}

QString Vorsaldo(int16_t von)
{
    // Opening balance plus the movements of the months before von, debit minus credit. An opening
    // debit of 1000 and a first month of 200 debit and 50 credit give 1150 for von 2; for von 1
    // only the opening balance remains.
    QString s = QStringLiteral(" (IIF(ISNULL(ABSoll), 0, ABSoll) - IIF(ISNULL(ABHaben), 0, ABHaben))");
    for (int m = 1; m < von; ++m)
        s += QStringLiteral(" + ") + MonatSollNullSQL(int16_t(m)) + QStringLiteral(" - ")
             + MonatHabenNullSQL(int16_t(m));
    return s;
}

QString SollSumme(int16_t von, int16_t bis)
{
    return Monatsterme(von, bis, MonatSollNullSQL);
}

QString HabenSumme(int16_t von, int16_t bis)
{
    return Monatsterme(von, bis, MonatHabenNullSQL);
}

}  // namespace

QString MonatSollFeld(int16_t monat)
{
    return QStringLiteral("Monat") + ZweiStellen(monat) + QStringLiteral("Soll");
}

QString MonatHabenFeld(int16_t monat)
{
    return QStringLiteral("Monat") + ZweiStellen(monat) + QStringLiteral("Haben");
}

QString MonatSollNullSQL(int16_t monat)
{
    return NullAlsNull(MonatSollFeld(monat));
}

QString MonatHabenNullSQL(int16_t monat)
{
    return NullAlsNull(MonatHabenFeld(monat));
}

QString JournalAbfrageSQL(int16_t art, const QString& konto, bool monatsgruppierung, bool)
{
    // An unknown kind gives an empty text. monatsgruppierung matters only for the account view,
    // and konto is expected unquoted because SQLText is applied here.
    switch (art) {
    case Journalabfrage::AlleBuchungen:
        return QStringLiteral("SELECT * FROM Journal");
    case Journalabfrage::MitSplittzeilen:
        return QStringLiteral("SELECT *") + JournalMitZeilen;
    case Journalabfrage::Journalansicht:
        return Journalansicht();
    case Journalabfrage::Kontoansicht:
        return monatsgruppierung ? Kontomonate(SQLText(konto)) : Kontoansicht(SQLText(konto));
    case Journalabfrage::Kontosummen:
        return Kontosummen(SQLText(konto));
    case Journalabfrage::Historienansicht:
        return Historienansicht();
    default:
        return {};
    }
}

QString KontoansichtSQL(const QString& konto, const QString& spalten)
{
    return KontoansichtSpalten(SQLText(konto), spalten);
}

QString JournalBetragsspalten()
{
    return QStringLiteral("IIF(NOT Splittbuchung, IIF(EA, Netto, Brutto), Soll) AS Sollbetrag,")
           + QStringLiteral(" IIF(NOT Splittbuchung, IIF(EA, Brutto, Netto), Haben) as Habenbetrag");
}

QString JournalSpaltenSQL(const QString& spalten, bool ansicht)
{
    return (ansicht ? JournalansichtSpalten() + QLatin1Char(' ') : QStringLiteral("SELECT ")) + spalten + JournalMitZeilen;
}

QString KontenSaldenSQL(int16_t von, int16_t bis, bool mitVorsaldo, int16_t listenart, bool mitMonatswerten)
{
    const QString soll = SollSumme(von, bis);
    const QString haben = HabenSumme(von, bis);
    QString s = QStringLiteral("Select Konten.*, Konten.KontoNr AS [Konto-Nr], Kontenwerte.KontoNr,"
                               " KennzifferUSt as [USt-Kennziffer],");
    if (mitVorsaldo)
        s += Vorsaldo(von) + QStringLiteral(" AS Vorsaldo, ");
    if (listenart == ListenartBudget) {
        // A month without a budget counts as 0, as in every other sum of the list.
        s += Monatsterme(von, bis, [](int16_t m) {
            return NullAlsNull(QStringLiteral("BudgetMonat") + ZweiStellen(m));
        });
        s += QStringLiteral(" AS BudgetSumme, ");
    }
    s += QStringLiteral(" ") + soll + QStringLiteral(" AS Soll, ");
    s += QStringLiteral(" ") + haben + QStringLiteral(" AS Haben ");
    if (mitMonatswerten) {
        s += QStringLiteral(", ") + MonatSollNullSQL(bis) + QStringLiteral(" AS MonatswertSoll");
        s += QStringLiteral(", ") + MonatHabenNullSQL(bis) + QStringLiteral(" AS MonatswertHaben");
    }
    // Vorsaldo 1150, Soll 300 and Haben 120 give 1330. The parentheses put the minus in front of
    // the whole credit sum; without them only its first month would be subtracted.
    if (mitVorsaldo) {
        // The balance repeats the three expressions instead of naming their aliases.
        s += QStringLiteral(", ((") + Vorsaldo(von) + QStringLiteral(") + ((") + soll + QStringLiteral(") - (")
             + haben + QStringLiteral("))) AS ")
             + (listenart == ListenartSummenSalden ? QStringLiteral("Endsaldo") : QStringLiteral("Saldo"));
    }
    if (listenart == ListenartBudget)
        s += QStringLiteral(", Budget ");
    // The LEFT JOIN also keeps accounts without a row of totals, with sums of 0. No year is chosen
    // here, although Kontenwerte is kept by Buchungsjahr; that is left to the caller.
    s += QStringLiteral(" FROM Konten LEFT JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr");
    return s;
}

QString SaldoFeldSQL(int16_t von, int16_t bis, bool, const QString& feldname)
{
    // The same expressions as in KontenSaldenSQL, without an alias, so that both give equal
    // values. The name is matched exactly, and one not listed gives an empty text.
    if (feldname == QLatin1String("Vorsaldo"))
        return Vorsaldo(von);
    if (feldname == QLatin1String("Soll"))
        return SollSumme(von, bis);
    if (feldname == QLatin1String("Haben"))
        return HabenSumme(von, bis);
    return {};
}

QString KontenAbfrageSQL(bool nurAlleSpalten)
{
    // The INNER JOIN drops accounts without a row in Kontenwerte, unlike the balance list.
    const QString von = QStringLiteral(" FROM Konten INNER JOIN Kontenwerte ON Konten.KontoNr = Kontenwerte.KontoNr");
    if (nurAlleSpalten)
        return QStringLiteral("SELECT *") + von;
    QString s = QStringLiteral("SELECT Konten.*, Kontenwerte.*,");
    s += QStringLiteral(" IIF(ISNULL(ABSoll), 0, ABSoll) - IIF(ISNULL(ABHaben), 0, ABHaben) AS ABSaldo,");
    // Saldo is the opening debit plus twelve debit months, minus the opening credit and twelve
    // credit months: 500 opening debit, 200 debit and 80 credit in the year give 620.
    s += QStringLiteral(" IIF(ISNULL(ABSoll), 0, ABSoll)");
    for (int m = 1; m <= 12; ++m) {
        const QString f = MonatSollFeld(int16_t(m));
        s += QStringLiteral(" + IIF(ISNULL(") + f + QStringLiteral("), 0, ") + f + QStringLiteral(")");
    }
    s += QStringLiteral(" - IIF(ISNULL(ABHaben), 0, ABHaben)");
    for (int m = 1; m <= 12; ++m) {
        const QString f = MonatHabenFeld(int16_t(m));
        s += QStringLiteral(" - IIF(ISNULL(") + f + QStringLiteral("), 0, ") + f + QStringLiteral(")");
    }
    s += QStringLiteral(" AS Saldo,");
    s += QStringLiteral(
        " IIF(ISNULL(Kontoart) OR TRIM(Kontoart) = '', 'Sonstiges', IIF(Kontoart = 'B', 'Bestand',"
        " IIF(Kontoart = 'A', 'Aufwand', IIF(Kontoart = 'E', 'Erlös', IIF(Kontoart = 'V', 'Vorsteuer',"
        " IIF(Kontoart = 'M', 'Mehrwertsteuer', 'Sonstiges')))))) AS KontoartText,");
    // The two codes are joined before the comparison, so 'B' and 'P' give 'BP'; a combination not
    // listed becomes 'Ohne'. The IIFs opened in these lines are closed together in the last one,
    // so a further case needs another parenthesis there.
    s += QStringLiteral(" IIF(Auswertungsart + Auswertungsseite = 'BP', 'Bilanz-Passiva',");
    s += QStringLiteral(" IIF(Auswertungsart + Auswertungsseite = 'BA', 'Bilanz-Aktiva',");
    s += QStringLiteral(" IIF(Auswertungsart + Auswertungsseite = 'BS', 'Bilanz-Saldenabhängig',");
    s += QStringLiteral(" IIF(Auswertungsart + Auswertungsseite = 'GA', 'GuV-Aufwand',");
    s += QStringLiteral(" IIF(Auswertungsart + Auswertungsseite = 'GE', 'GuV-Erlös',");
    s += QStringLiteral(" IIF(Auswertungsart + Auswertungsseite = 'GS', 'GuV-Saldenabhängig', 'Ohne'");
    s += QStringLiteral(")))))) AS KontoauswertungText");
    s += von;
    return s;
}
