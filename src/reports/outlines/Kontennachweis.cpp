/*
 * Fills the account proof of a BWA outline, one row per account or cost-centre entry with up to
 * four amounts, and sums plan figures by month. BWAKontenBerechnen first lays out the columns,
 * then walks the outline lines and appends rows; account balances come from Monatswerte,
 * cost-centre sums from Journalsummen. The order of the four amounts is the same in the period
 * table, in Nachweiswerte and in the columns written by Zeile, so the three have to change
 * together. PlanzahlSummeErmitteln stands apart and reads through a recordset that the caller
 * supplies.
 */
#include "reports/outlines/Kontennachweis.h"

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "posting/Monatswerte.h"
#include "reports/outlines/BWAIntern.h"
#include "reports/outlines/Journalsummen.h"

void KontennachweisTabelleVorbereiten(Listenergebnis& e, const std::vector<Kontennachweisspalte>& spalten)
{
    const int n = int(spalten.size());
    // Rows 1 to 0 make an empty table whose columns count from 0; Zeile appends the rows later.
    e.Auswertungsdaten.ReDim(1, 0, 0, n - 1);
    e.Spalten.assign(size_t(n), Listenspalte());
    const QString betrag = BWAZahlenformat(2);
    for (int i = 0; i < n; ++i) {
        const Kontennachweisspalte& d = spalten[size_t(i)];
        Listenspalte& s = e.Spalten[size_t(i)];
        s.Caption = d.Caption;
        s.DataField = d.Feld;
        s.Alignment = d.Typ == Arraytyp::Currency ? Ausrichtung::Rechts : Ausrichtung::Links;
        if (d.Typ == Arraytyp::Currency)
            s.NumberFormat = betrag;
        s.Breite = 1.0 / std::max(n, 1);
        e.Auswertungsdaten.SetDefaultColumnType(i, d.Typ);
    }
    e.NeuerAufbau = true;
    e.ColumnFooters = false;
    e.Zebramuster = false;
    e.HeadLines = 2;
    e.FixierteSpalten = 0;
}

void KontennachweisTabelleAnzeigen(Listenergebnis& e)
{
    e.Bindung.Binden = true;
    e.ZeileMarkieren = true;
}

Currency PlanzahlSummeErmitteln(dao::Recordset* t, int16_t von, int16_t bis, int16_t jahr, int32_t lfdNr)
{
    if (!t || von > bis)
        return {};
    Currency summe;
    try {
        // The seek moves the caller's recordset, and the key values must come in the order of its
        // index: line number, then year.
        t->Seek(QStringLiteral("="), {Variant(lfdNr), Variant(jahr)});
        if (t->NoMatch())
            return {};
        for (int i = std::max<int>(von, 1); i <= std::min<int>(bis, 12); ++i) {
            // Month 3 reads the column PlanzahlMonat03. An error on a later month ends the loop,
            // and the months added so far are returned.
            const Variant v = t->Value(QStringLiteral("PlanzahlMonat%1").arg(i, 2, 10, QLatin1Char('0')));
            if (v.isNullOrEmpty())
                continue;
            bool ok = false;
            const Currency c = v.toCurrency(&ok);
            if (ok)
                summe += c;
        }
    } catch (const dao::Fehler&) {
    }
    return summe;
}

namespace {

// Month and cumulative values of the year and the previous year.
struct Nachweiswerte {
    // Element 0 is the month and 1 the months up to it in the current year, 2 and 3 the same for
    // the previous year. Without a previous year 2 and 3 stay zero, so Null then judges the
    // current year alone.
    std::array<Currency, 4> w{};
    bool Null() const
    {
        return std::all_of(w.begin(), w.end(), [](Currency c) { return c.isZero(); });
    }
};

void Zeile(Listenergebnis& e, const QString& text, const QString& spalte1, const QString& spalte2, const Nachweiswerte& n,
           bool ohneVorjahr)
{
    ArrayObjekt& a = e.Auswertungsdaten;
    const int r = a.AppendRow();
    a.SetValue(r, 0, Variant(text));
    a.SetValue(r, 1, Variant(spalte1));
    a.SetValue(r, 2, Variant(spalte2));
    a.SetValue(r, 3, Variant(n.w[0]));
    a.SetValue(r, 4, Variant(n.w[1]));
    // Columns 5 and 6 exist only when the table was laid out with the previous year, so the flag
    // must match the one used there.
    if (!ohneVorjahr) {
        a.SetValue(r, 5, Variant(n.w[2]));
        a.SetValue(r, 6, Variant(n.w[3]));
    }
}

}  // namespace

void BWAKontenBerechnen(const ArrayObjekt& z, Listenergebnis& e, bool ohneVorjahr, int16_t jahr, int16_t monat)
{
    const QString& br = Zeilenumbruch();
    const QString bereich = ZeitraumText(1, false) + QStringLiteral(" - ") + ZeitraumText(monat, false);
    std::vector<Kontennachweisspalte> spalten = {
        {QStringLiteral("Text"), {}, Arraytyp::String},
        {QStringLiteral("KontoNr"), {}, Arraytyp::String},
        {QStringLiteral("KontoBezeichnung"), {}, Arraytyp::String},
        {ZeitraumText(monat, true) + br + QString::number(jahr), QStringLiteral("MonatswertAktuellesJahr"), Arraytyp::Currency},
        {bereich + br + QString::number(jahr), QStringLiteral("JahreswertAktuellesJahr"), Arraytyp::Currency},
    };
    if (!ohneVorjahr) {
        spalten.push_back({ZeitraumText(monat, true) + br + QString::number(jahr - 1), QStringLiteral("MonatswertVorJahr"),
                           Arraytyp::Currency});
        spalten.push_back({bereich + br + QString::number(jahr - 1), QStringLiteral("JahreswertVorJahr"), Arraytyp::Currency});
    }
    KontennachweisTabelleVorbereiten(e, spalten);

    // The four (year, months) pairs: month and months 1 to month, this year and the year before.
    const struct {
        // For month 3 of 2024 the pairs are 2024 from 3 to 3, 2024 from 1 to 3, 2023 from 3 to 3
        // and 2023 from 1 to 3. The previous year stands last, so that paarAnzahl can cut it off.
        int16_t Jahr, Von, Bis;
    } paare[4] = {{jahr, monat, monat}, {jahr, 1, monat}, {int16_t(jahr - 1), monat, monat}, {int16_t(jahr - 1), 1, monat}};
    const int paarAnzahl = ohneVorjahr ? 2 : 4;

    QString geerbt;
    for (int r = z.LowerBound(1); r <= z.UpperBound(1); ++r) {
        const bool soll = BWAText(z, r, BWASpalte::Rechenart) == QStringLiteral("S");
        const QString text = BWAText(z, r, BWASpalte::Zeilentext);
        const QString eigene = BWAText(z, r, BWASpalte::KostenstellenSelektion);
        const QString konten = BWAText(z, r, BWASpalte::KontoSelektion);
        const bool nullUnterdrücken = BWAFlag(z, r, BWASpalte::NullUnterdrückung);
        // The first line that is marked for inheritance and has a selection sets geerbt, and later
        // ones do not replace it. It is set before the next test, so that line itself already uses
        // it.
        if (geerbt.isEmpty() && BWAFlag(z, r, BWASpalte::KostenstellenVererben))
            geerbt = eigene;

        if (BWAFlag(z, r, BWASpalte::KostenstellenAlsZusatzSelektion)) {
            // The inherited selection takes precedence over the line's own. These lines give one
            // combined row, and the continue below keeps the separate account and cost-centre rows
            // out.
            const QString kostenstellen = geerbt.isEmpty() ? eigene : geerbt;
            Nachweiswerte n;
            for (int p = 0; p < paarAnzahl; ++p)
                n.w[size_t(p)] = JournalKontenSummeErmitteln(paare[p].Von, paare[p].Bis, paare[p].Jahr, soll, kostenstellen, konten);
            if (!(nullUnterdrücken && n.Null()))
                Zeile(e, text, konten, QStringLiteral("Kostenstellen: ") + TextErsetzenAlsVariant(Variant(kostenstellen), QStringLiteral(";"), QStringLiteral(",")).toString(),
                      n, ohneVorjahr);
            continue;
        }
        if (!konten.isEmpty()) {
            const QStringList kontoliste = SelektionTeilen(konten, QStringLiteral(","));
            for (const QString& k : kontoliste) {
                if (!KontoVorhanden(Variant(k)))
                    continue;
                // Reads from the row on which KontoVorhanden left KontenTabelle, so nothing that
                // moves this table may come between the two.
                const QString bezeichnung = OffenerMandant().KontenTabelle->Value(QStringLiteral("Bezeichnung")).toString();
                Nachweiswerte n;
                // MonatswerteSaldo is given no account and works on what MonatswerteLaden loaded
                // last, so the two must stay paired. When loading fails the amount remains zero.
                for (int p = 0; p < paarAnzahl; ++p)
                    if (MonatswerteLaden(k, paare[p].Jahr, false))
                        n.w[size_t(p)] = MonatswerteSaldo(paare[p].Von, paare[p].Bis, soll);
                if (!(nullUnterdrücken && n.Null()))
                    Zeile(e, text, k, bezeichnung, n, ohneVorjahr);
            }
        }
        if (!eigene.isEmpty()) {
            const QStringList elemente = SelektionTeilen(eigene, QStringLiteral(";"));
            for (const QString& el : elemente) {
                Nachweiswerte n;
                for (int p = 0; p < paarAnzahl; ++p)
                    n.w[size_t(p)] = JournalSummeErmitteln(paare[p].Von, paare[p].Bis, paare[p].Jahr, soll, el);
                if (nullUnterdrücken && n.Null())
                    continue;
                const QStringList t = KostenstellenelementTeile(el);
                QString s1, s2;
                switch (KostenstellenelementArt(el)) {
                case Kostenstellenart::Schlüssel:
                    s1 = QStringLiteral("Kostenstelle");
                    s2 = el.trimmed();
                    break;
                case Kostenstellenart::Textsuche:
                    s1 = t.value(0);
                    s2 = t.value(1) + QStringLiteral(" LIKE '*") + t.value(2) + QStringLiteral("*'");
                    break;
                case Kostenstellenart::SQLSuche:
                    s1 = t.value(0);
                    s2 = t.value(1);
                    break;
                // An entry of no known kind has the sum 0 but still gets a row, unless the line
                // suppresses zero rows.
                case Kostenstellenart::Keine:
                    s1 = el;
                    break;
                }
                Zeile(e, text, s1, s2, n, ohneVorjahr);
            }
        }
    }
    KontennachweisTabelleAnzeigen(e);
}
