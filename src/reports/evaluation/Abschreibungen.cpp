// 803: the depreciation bookings of the booking year, from each asset's plan row of the year that
// is not yet posted (an asset gone in an earlier year has none): one row for the year, one per
// month, or the chosen month (in the grouped mode added to the row of an earlier asset with the
// same accounts and cost centre). The rows carry the state the asset is to have once posted;
// AfABuchungenAufbereiten works out one asset.
#include <algorithm>

#include "base/Format.h"
#include "core/Jahreswerte.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "reports/evaluation/AuswertungIntern.h"

namespace {

void Selektion803(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    z.GrundSQL = QStringLiteral("SELECT * FROM Anlagen INNER JOIN AFATAbellen ON Anlagen.Nr = AFATabellen.AnlageNr");
    z.Selektion = QStringLiteral("(Jahr = ") + QString::number(OffenerMandant().AktuellesBuchungsjahr) + QStringLiteral(" AND NOT(Status))");
    NummernbereichBedingungAnfügen(z, l.o);
    l.Modus = l.o.SSDBOptSet1[0];
    if (l.Modus == 0 || l.Modus == 1)
        z.Selektion += QStringLiteral(" AND (ISNULL(AfAMonatsStatus) OR AfAMonatsStatus = '')");
    l.Einzelmonat = int16_t(std::clamp(l.o.Combo1[0].ListIndex + 1, 1, 12));
    z.SortFeld = QStringLiteral("Nr");
}

int Feldposition(dao::Recordset& rs, const QString& name)
{
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

enum FeldAfA : size_t {
    A_Nr, A_Gegenkonto, A_Ausgangskonto, A_AlternativKonto, A_Kostenstelle, A_Anschaffungsdatum, A_Abgangsdatum,
    A_AfADauer, A_Aufteilungsart, A_AnlageRestwert, A_LetztesAfAJahr, A_Wert, A_Jahr,
    A_AfAMonatsStatus, A_AfAMonateKumuliert
};

void FelderSuchen(Auswertungslauf& l)
{
    if (!l.Feldindex.empty())
        return;
    dao::Recordset& rs = *l.rs;
    const char* const namen[] = {"Nr", "Gegenkonto", "Ausgangskonto", "AlternativKonto", "Kostenstelle", "Anschaffungsdatum",
                                 "Abgangsdatum", "AfADauer", "Aufteilungsart", "Anlagen.Restwert", "LetztesAfAJahr", "Wert",
                                 "Jahr", "AfAMonatsStatus", "AfAMonateKumuliert"};
    for (const char* n : namen)
        l.Feldindex.push_back(Feldposition(rs, QString::fromUtf8(n)));
}

Variant Feld(const Auswertungslauf& l, size_t i)
{
    const int k = l.Feldindex[i];
    return k < 0 ? Variant::null() : l.rs->Value(k);
}

std::optional<Date> Datum(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    bool ok = false;
    const Date d = v.toDate(&ok);
    return ok ? std::optional<Date>(d) : std::nullopt;
}

int16_t Zahl(const Variant& v)
{
    bool ok = false;
    const int16_t z = LeerZuNull(v).toInt16(&ok);
    return ok ? z : int16_t(0);
}

// A number of a posting line: the plain form with the decimal separator of the client's locale,
// no thousands separators, no trailing zeros.
QString Zahltext(Currency c)
{
    QString t = c.toPlainString();
    const QString trenner = OffenerMandant().Dezimaltrennzeichen;
    return t.replace(QLatin1Char('.'), trenner.isEmpty() ? QStringLiteral(",") : trenner);
}

// What one asset of a monthly row books and becomes.
struct Monatsanteil {
    Currency Betrag;
    QString Status;
    Currency Kumuliert;
    Currency Restwert;
};

QString Buchungszeile(int16_t nr, const Monatsanteil& m)
{
    return QStringLiteral("Anlage:") + QString::number(nr) + QStringLiteral(";Afa-Monatsstatus:") + m.Status
           + QStringLiteral(";AfaMonateKumuliert:") + Zahltext(m.Kumuliert) + QStringLiteral(";AfaRestwert:") + Zahltext(m.Restwert)
           + QStringLiteral(";AfaBetrag:") + Zahltext(m.Betrag);
}

QString Gruppierungszeile(int16_t nr, Currency betrag)
{
    return QStringLiteral("Anlage:") + QString::number(nr) + QStringLiteral("  AfaBetrag: ") + Format(Variant(betrag), Zahlenformat(0));
}

}  // namespace

void AfABuchungenAufbereiten(Auswertungslauf& l, int16_t modus, int16_t k)
{
    FelderSuchen(l);
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const Mandantstatus& mandant = OffenerMandant();
    const int16_t buchungsjahr = mandant.AktuellesBuchungsjahr;

    // Booking date B: the date typed for all depreciation bookings, else the end of the fiscal year.
    Date b;
    if (const auto d = Datum(l.o.VonBisDatum[1])) {
        b = *d;
    } else {
        Date von;
        GeschäftsjahrGrenzen(buchungsjahr, von, b);
    }
    const int16_t nr = Zahl(Feld(l, A_Nr));
    const auto anschaffung = Datum(Feld(l, A_Anschaffungsdatum));
    const auto abgang = Datum(Feld(l, A_Abgangsdatum));
    const int16_t fyB = WirtschaftsjahrVonDatum(b);
    const int16_t fyAnschaffung = anschaffung ? WirtschaftsjahrVonDatum(*anschaffung) : int16_t(-32768);
    const int16_t fmAnschaffung = anschaffung ? GeschäftsmonatErmitteln(int16_t(anschaffung->month())) : int16_t(1);
    const bool nachMonaten = Feld(l, A_Aufteilungsart).toString() == QStringLiteral("M");
    const int16_t dauer = Zahl(Feld(l, A_AfADauer));
    const bool letztesJahrNachMonaten = nachMonaten && anschaffung && fyB == fyAnschaffung + dauer;
    // An asset gone in an earlier fiscal year is depreciated no more, whatever its plan still holds
    // for the year (a plan kept as typed after the disposal date was entered): neither the plan's
    // year nor the year the rows are dated in (the months of the year in mode 1, else B) may lie
    // after the disposal.
    if (abgang && std::max(buchungsjahr, modus == 1 ? buchungsjahr : fyB) > WirtschaftsjahrVonDatum(*abgang))
        return;
    const bool abgangsjahr = abgang && fyB == WirtschaftsjahrVonDatum(*abgang);
    const int16_t fmAbgang = abgang ? GeschäftsmonatErmitteln(int16_t(abgang->month())) : int16_t(12);

    QString status = Feld(l, A_AfAMonatsStatus).toString() + QString(12, QLatin1Char('N'));
    status.truncate(12);
    const Currency kumuliert = WertAlsBetrag(Feld(l, A_AfAMonateKumuliert));
    const Currency anlageRestwert = WertAlsBetrag(Feld(l, A_AnlageRestwert));

    // 1. The chosen month of the single-month modes must be open and within the asset's months.
    if (modus >= 2) {
        if (status.at(k - 1) == QLatin1Char('J'))
            return;
        if (anschaffung && fyB == fyAnschaffung && k < fmAnschaffung)
            return;
        if (letztesJahrNachMonaten && k > fmAnschaffung - 1)
            return;
        if (abgangsjahr && k > fmAbgang)
            return;
    }

    // The yearly amount: the plan's value and every change of depreciation dated in the year or
    // before it. Every asset, also one that joins a group, counts the same amount.
    const Variant wert = Feld(l, A_Wert);
    Currency y;
    if (!wert.isNull())
        y = WertAlsBetrag(wert) + l.Änderungen().Summe(nr, buchungsjahr, QStringLiteral("<>"), false, false)
            + l.Änderungen().Summe(nr, buchungsjahr, QStringLiteral("<>"), false, true);
    // A year without depreciation (a plan kept with 0,00 for it) has nothing to book.
    if (y.isZero())
        return;

    // The months [F, L] of the asset in the fiscal year, and the month amount.
    const int16_t f = anschaffung && fyB == fyAnschaffung ? fmAnschaffung : int16_t(1);
    int16_t letzter = 12;
    if (letztesJahrNachMonaten)
        letzter = int16_t(fmAnschaffung - 1);
    if (abgangsjahr)
        letzter = fmAbgang;
    const int c = letzter - f + 1;
    if (modus >= 1 && c <= 0)
        return;  // no month of the year is left to depreciate
    const Currency m = modus >= 1 ? BetragAusWert(Variant(y.toDouble() / c)) : Currency();

    // The month's amount and the asset's state after it (modes 2 and 3).
    Monatsanteil anteil;
    if (modus >= 2) {
        anteil.Betrag = m;
        if (kumuliert + m > y || (k == letzter && kumuliert + m < y))
            anteil.Betrag = y - kumuliert;
        anteil.Status = status;
        anteil.Status[k - 1] = QLatin1Char('J');
        anteil.Kumuliert = kumuliert + anteil.Betrag;
        const Currency rest = anlageRestwert - anteil.Betrag;
        anteil.Restwert = rest > Currency() ? rest : Currency();
    }

    const QString alternativ = Feld(l, A_AlternativKonto).toString();
    const QString haben = alternativ.trimmed().isEmpty() ? Feld(l, A_Ausgangskonto).toString() : alternativ;
    const Variant gegenkonto = Feld(l, A_Gegenkonto);
    const Variant kostenstelle = Feld(l, A_Kostenstelle);
    auto kostenschlüssel = [](const Variant& v) { return LeerZuNull(v).toString(); };

    // 2. Grouped mode: the row of an earlier asset with the same accounts and cost centre.
    if (modus == 3) {
        for (int g = a.LowerBound(1); g <= l.Zeile; ++g) {
            if (a.Value(g, 3).toString() != gegenkonto.toString() || a.Value(g, 5).toString() != haben
                || kostenschlüssel(a.Value(g, 10)) != kostenschlüssel(kostenstelle))
                continue;
            a.SetValue(g, 2, Variant(QStringLiteral("AfA-Monatsbuchung ") + QString::number(buchungsjahr)
                                     + QStringLiteral(" / diverse Anlagegüter")));
            ZelleAddieren(a, g, 4, anteil.Betrag);
            ZelleAddieren(a, g, 6, anteil.Betrag);
            a.SetValue(g, 18, Variant(a.Value(g, 18).toString() + QStringLiteral("\r\n") + Buchungszeile(nr, anteil)));
            a.SetValue(g, 8, Variant(a.Value(g, 8).toString() + QStringLiteral("\r\n") + Gruppierungszeile(nr, anteil.Betrag)));
            for (Buchungsvorschlag& v : l.e.Buchungsvorschläge) {
                if (v.Zeile != g)
                    continue;
                v.Buchungstext = a.Value(g, 2).toString();
                v.Brutto += anteil.Betrag;
                v.Netto += anteil.Betrag;
                v.Bemerkung = a.Value(g, 18).toString();
                v.Anlagen.push_back({nr, anteil.Betrag, anteil.Status, anteil.Kumuliert, anteil.Restwert, std::nullopt});
            }
            return;
        }
    }

    // 3. A new row. Posted, the year (all its months in mode 1) lowers the asset's residual by what
    // it books: the residual before less the year's amount, never below 0.
    const int16_t jahr = Zahl(Feld(l, A_Jahr));
    const Currency nachDemJahr = anlageRestwert - y > Currency() ? anlageRestwert - y : Currency();
    const Variant restwertNachDemJahr = nachDemJahr.isZero() ? Variant(int16_t(0)) : Variant(nachDemJahr);
    const bool neuesJahr = jahr > Zahl(Feld(l, A_LetztesAfAJahr));
    auto zeileAnlegen = [&](Date datum, const QString& text, Currency betrag) {
        const int r = a.AppendRow();
        l.Zeile = r;
        l.z.Jahr = buchungsjahr;
        a.SetValue(r, 0, Variant(datum));
        a.SetValue(r, 2, Variant(text));
        a.SetValue(r, 3, gegenkonto);
        a.SetValue(r, 4, Variant(betrag));
        a.SetValue(r, 5, Variant(haben));
        a.SetValue(r, 6, Variant(betrag));
        a.SetValue(r, 9, Variant(int32_t(nr)));
        a.SetValue(r, 10, kostenstelle);
        a.SetValue(r, 7, kostenstelle);
        a.SetValue(r, 11, Variant(QStringLiteral("B")));
        a.SetValue(r, 12, Variant(true));
        a.SetValue(r, 13, Variant(false));
        a.SetValue(r, 14, restwertNachDemJahr);
        if (neuesJahr)
            a.SetValue(r, 15, Variant(jahr));
        Buchungsvorschlag v;
        v.Zeile = r;
        v.Belegdatum = datum;
        v.Buchungstext = text;
        v.Gegenkonto = gegenkonto.toString();
        v.Ausgangskonto = haben;
        v.Brutto = betrag;
        v.Netto = betrag;
        v.Rechenart = QStringLiteral("B");
        v.EA = true;
        v.Kostenstelle = kostenstelle;
        Anlagenbuchung ab{nr, betrag, std::nullopt, std::nullopt, nachDemJahr, std::nullopt};
        if (neuesJahr)
            ab.LetztesAfAJahr = jahr;
        v.Anlagen.push_back(ab);
        l.e.Buchungsvorschläge.push_back(std::move(v));
        return r;
    };
    const QString jahrText = QString::number(buchungsjahr);
    const QString nrText = QString::number(nr);

    if (modus == 0) {
        zeileAnlegen(b, QStringLiteral("AfA-Buchung ") + jahrText + QStringLiteral(" zu Anlagen-Nr: ") + nrText, y);
        return;
    }

    if (modus == 1) {
        // 4. One row per month; the last takes the rounding difference.
        Currency summe;
        int letzteZeile = 0;
        for (int i = f; i <= letzter; ++i) {
            int monat = i;
            int jahrDesMonats = buchungsjahr;
            if (mandant.Geschäftsjahrbeginn.Abweichend)
                monat += mandant.Geschäftsjahrbeginn.Monat - 1;
            if (monat > 12) {
                monat -= 12;
                ++jahrDesMonats;
            }
            const Date datum = Date::fromYmd(jahrDesMonats, monat, Date::daysInMonth(jahrDesMonats, monat));
            letzteZeile = zeileAnlegen(datum,
                                       QStringLiteral("AfA-Monatsbuchung ") + jahrText + QLatin1Char('/') + QString::number(i)
                                           + QStringLiteral(" zu Anlagen-Nr: ") + nrText,
                                       m);
            summe += m;
        }
        if (summe != y) {
            const Currency rest = m - (summe - y);
            a.SetValue(letzteZeile, 4, Variant(rest));
            a.SetValue(letzteZeile, 6, Variant(rest));
            Buchungsvorschlag& v = l.e.Buchungsvorschläge.back();
            v.Brutto = v.Netto = v.Anlagen.front().Betrag = rest;
        }
        return;
    }

    // Modes 2 and 3: the chosen month.
    const int r = zeileAnlegen(b, QStringLiteral("AfA-Buchung ") + jahrText + QStringLiteral(" zu Anlagen-Nr: ") + nrText, anteil.Betrag);
    a.SetValue(r, 14, anteil.Restwert.isZero() ? Variant(int16_t(0)) : Variant(anteil.Restwert));
    a.SetValue(r, 16, Variant(anteil.Status));
    a.SetValue(r, 17, Variant(anteil.Kumuliert));
    Buchungsvorschlag& v = l.e.Buchungsvorschläge.back();
    Anlagenbuchung& ab = v.Anlagen.front();
    ab.Restwert = anteil.Restwert;
    ab.AfAMonatsstatus = anteil.Status;
    ab.AfAMonateKumuliert = anteil.Kumuliert;
    ab.LetztesAfAJahr.reset();  // a month's posting records no last year
    if (modus == 3) {
        a.SetValue(r, 18, Variant(Buchungszeile(nr, anteil)));
        a.SetValue(r, 8, Variant(Gruppierungszeile(nr, anteil.Betrag)));
        v.Bemerkung = a.Value(r, 18).toString();
    }
}

Listeneinheit Einheit803()
{
    Listeneinheit e = BuchungsvorschlagEinheit();
    e.Selektion = Selektion803;
    e.Datensatz = [](Auswertungslauf& l) { AfABuchungenAufbereiten(l, l.Modus, l.Einzelmonat); };
    return e;
}
