#include "reports/listen/Listendruck.h"

#include <algorithm>

#include <QRegularExpression>

#include "base/Format.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/report/Reportengine.h"
#include "reports/Reportvariablen.h"
#include "reports/Reportnamen.h"

namespace {

namespace A = Listenarten;

void Anfügen(Variablenliste& l, const QString& name, int32_t typ, const Variant& wert)
{
    if (l.empty())
        l.resize(1);
    l.push_back({name, wert, typ});
}

ReportVariable* Finden(Variablenliste& l, const QString& name)
{
    for (size_t i = 1; i < l.size(); ++i)
        if (l[i].Variablenname == name)
            return &l[i];
    return nullptr;
}

bool In(int16_t art, std::initializer_list<int> arten)
{
    for (int a : arten)
        if (a == art)
            return true;
    return false;
}

QString Dreistellig(int k)
{
    return QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
}

QString Zweistellig(int k)
{
    return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

const Listenspalte* Spalte(const Listengitter& g, int k)
{
    return k >= 0 && k < int(g.Spalten.size()) ? &g.Spalten[size_t(k)] : nullptr;
}

QString Caption(const Listengitter& g, int k)
{
    const Listenspalte* s = Spalte(g, k);
    return s ? s->Caption : QString();
}

// The sort order in words: whole words "ASC" and "DESC" in any case, so that a field name that
// merely contains these letters stays as it is.
QString SortierungInWorten(const Listenzustand& z)
{
    QString text = z.ErwSortierungAktiv && !z.ErwSortierung.isEmpty()
                       ? QStringLiteral("Erweiterte Sortierung: ") + z.ErwSortierung
                       : QStringLiteral("Nach: ") + z.SortFeld + QLatin1Char(' ') + z.SortRichtung;
    static const QRegularExpression asc(QStringLiteral("\\bASC\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression desc(QStringLiteral("\\bDESC\\b"), QRegularExpression::CaseInsensitiveOption);
    text.replace(asc, QStringLiteral("Aufsteigend"));
    text.replace(desc, QStringLiteral("Absteigend"));
    return text;
}

QString Titelzusatz(const Listenzustand& z, const Listenangaben& a)
{
    const ListeOptionen& o = a.Optionen;
    switch (z.Listenart) {
    case A::Einzelkennziffer: {
        const int16_t art = o.Combo1[0].ListIndex;
        if (art == 1 || art == 2)
            return o.Combo1[1].ListIndex > 0 ? QStringLiteral("Für Konten ") + o.Combo1[0].Text + QStringLiteral(": ") + o.Combo1[1].Text
                                             : QStringLiteral("Für alle Konten");
        return QStringLiteral("Für die Kontoart: ") + o.Combo1[0].Text;
    }
    case A::Jahresumsatz:
        return QStringLiteral("Jahresvergleich mit ") + QString::number(z.Jahr - 1);
    case A::Kostenstellen:
        if (o.Combo1[0].ListIndex == 1 && !o.NrVonBis.trimmed().isEmpty())
            return QStringLiteral("Kostenstelle Von - Bis: ") + o.NrVonBis;
        if (o.Combo1[0].ListIndex == 2 && !o.TDBCombo1.isNullOrEmpty() && !a.Kostenstelle.isEmpty())
            return QStringLiteral("Für Kostenstelle: ") + a.Kostenstelle;
        return QStringLiteral("Für alle Kostenstellen");
    default:
        return {};
    }
}

// The variables of the computed lists.
void Auswertungsvariablen(Listenzustand& z, const Listenangaben& a, Listendruckauftrag& d)
{
    const ListeOptionen& o = a.Optionen;
    const Listengitter& g = a.Gitter;
    Variablenliste& v = d.Variablen;
    const int16_t art = z.Listenart;
    const int spalten = int(g.Spalten.size());
    switch (art) {
    case A::GuV: {
        const int16_t index = o.Combo1[0].ListIndex;
        Anfügen(v, QStringLiteral("Tabelle.HauptTitel"), Reporttyp::Text, Variant(g.Caption));
        Anfügen(v, QStringLiteral("Tabelle.AnzahlWertspalten"), Reporttyp::ZahlGanz, Variant(int32_t(spalten)));
        Anfügen(v, QStringLiteral("Tabelle.AnzahlVergleichsjahre"), Reporttyp::ZahlGanz,
                Variant(int32_t(GesamtübersichtVergleichsjahre(index))));
        for (int k = 1; k <= 100; ++k)
            Anfügen(v, QStringLiteral("Tabelle.SpaltenTitel") + Dreistellig(k), Reporttyp::Text, Variant(Caption(g, k - 1)));
        for (int k = 1; k <= 100; ++k)
            Anfügen(v, QStringLiteral("Tabelle.SpaltenBreite") + Dreistellig(k), Reporttyp::ZahlGanz,
                    Variant(k - 1 < spalten ? QStringLiteral("1") : QString()));
        for (int m = 1; m <= 12; ++m)
            Anfügen(v, QStringLiteral("Tabelle.Monatsname") + Zweistellig(m), Reporttyp::Text, Variant(ZeitraumText(int16_t(m), false)));
        // The footer row as the window shows it (the column totals of revenue only or expense
        // only, the result of both): each column's text, and its amount as a number.
        for (int k = 1; k <= 100; ++k) {
            const Listenspalte* s = Spalte(g, k - 1);
            const bool gezeigt = s && s->Visible && !s->FooterText.trimmed().isEmpty();
            Anfügen(v, QStringLiteral("Tabelle.Fußtext") + Dreistellig(k), Reporttyp::Text, Variant(gezeigt ? s->FooterText : QString()));
            Anfügen(v, QStringLiteral("Tabelle.Fußwert") + Dreistellig(k), Reporttyp::Zahl,
                    gezeigt && s->FooterWert ? Variant(*s->FooterWert) : Variant(QString()));
        }
        d.FelderAusTabelle = true;
        break;
    }
    case A::Einzelkennziffer:
    case A::Jahresumsatz:
    case A::Kostenstellen:
        for (int i = 1; i <= 4; ++i)
            Anfügen(v, QStringLiteral("Auswertung.Spaltentitel") + QString::number(i), Reporttyp::Text, Variant(Caption(g, i)));
        Anfügen(v, QStringLiteral("Auswertung.Titel"), Reporttyp::Text, Variant(g.Caption));
        Anfügen(v, QStringLiteral("Auswertung.TitelZusatz"), Reporttyp::Text, Variant(Titelzusatz(z, a)));
        // Each value cell as the grid shows it under its column's format ("1.234,56 H", "+25,00%",
        // nothing for a zero the format leaves blank): the three lists share one card, whose
        // columns have a format of their own in each list.
        if (const ArrayObjekt* daten = a.Auswertungsdaten)
            for (int r = daten->LowerBound(1); r <= daten->UpperBound(1); ++r)
                for (int i = 1; i <= 4; ++i) {
                    const Listenspalte* s = Spalte(g, i);
                    const Variant wert = daten->Value(r, i);
                    const QString text = wert.isNullOrEmpty() ? QString() : s && !s->NumberFormat.isEmpty() ? Format(wert, s->NumberFormat)
                                                                                                             : wert.toString();
                    Anfügen(v, QStringLiteral("Auswertung.Text%1Monat%2").arg(i).arg(Zweistellig(r)), Reporttyp::Text, Variant(text));
                }
        break;
    case A::HAB:
        // The summary panel below the grid as the window shows it: the totals of assets and
        // liabilities, expense and revenue, the profit or loss each side yields, and the word
        // whether both sides agree.
        for (size_t k = 0; k < a.Summenfelder.size(); ++k)
            Anfügen(v, QStringLiteral("HAB.Summe") + Zweistellig(int(k)), Reporttyp::Text, Variant(a.Summenfelder[k]));
        break;
    case A::Kostenkreuztabelle: {
        d.OhneSortierfolgen = true;
        d.FelderAusTabelle = true;
        const int ober = a.Auswertungsdaten && a.Auswertungsdaten->Count(2) > 0 ? a.Auswertungsdaten->UpperBound(2) : -1;
        // The caption of every column the table has, the first 256 always (a project names them).
        for (int k = 1; k <= std::max(256, ober + 1); ++k)
            Anfügen(v, QStringLiteral("Tabelle.Spaltentitel") + Dreistellig(k), Reporttyp::Text,
                    Variant(k - 1 <= ober ? Caption(g, k - 1) : QString()));
        Anfügen(v, QStringLiteral("Tabelle.HauptTitel"), Reporttyp::Text, Variant(a.Fenstertitel));
        break;
    }
    case A::BWA:
    case A::Budget:
        if (art == A::BWA && o.Check1[2] == 1) {
            // The outline view evaluates its own months: the period printed is that one.
            const auto [von, bis] = BWAAuswertungsmonate(z, o);
            ReportZeitraumVariablen(v, z.Jahr, von, bis, ZeitraumText(von, true), ZeitraumText(bis, true));
        } else {
            ReportZeitraumVariablen(v, z.Jahr, z.MonatVon, z.MonatBis, o.Combo1[0].Text, o.Combo1[1].Text);
        }
        // The BWA of the accounts totals its rows by their side: with all accounts the footer row
        // shows the result (revenue less expense), which no sum over the rows gives; the budget
        // list's footer shows the rest in percent of the budget. The print shows the footer row
        // as the window shows it: each footer's text, and its amount as a number (a percentage as
        // its number, 266.67 for 266,67 %), empty where it shows none.
        if (art == A::BWA || art == A::Budget)
            for (int k = 0; k < spalten; ++k) {
                const Listenspalte* s = Spalte(g, k);
                const bool gezeigt = s && s->Visible && !s->FooterText.isEmpty();
                Anfügen(v, QStringLiteral("BWA.Fußtext") + QString::number(k), Reporttyp::Text,
                        Variant(gezeigt ? s->FooterText : QString()));
                Variant wert{QString()};
                if (gezeigt && s->FooterWert)
                    wert = s->NumberFormat.contains(QLatin1Char('%')) ? Variant(*s->FooterWert * int64_t(100)) : Variant(*s->FooterWert);
                Anfügen(v, QStringLiteral("BWA.Fußwert") + QString::number(k), Reporttyp::Zahl, wert);
            }
        if (o.Check1[2] == 1)
            for (int j = 1; j <= spalten - 2; ++j) {
                const Listenspalte* s = Spalte(g, j);
                Anfügen(v, QStringLiteral("BWASpaltenTitel.Spalte") + QString::number(j), Reporttyp::Text,
                        Variant(s && s->Visible ? s->Caption : QString()));
            }
        break;
    case A::UStVA:
        if (o.SSDBOptSet1[0] < 1) {
            // One box chooses the period (a month, a quarter, the year): the texts name its first
            // and last month.
            ReportZeitraumVariablen(v, z.Jahr, z.MonatVon, z.MonatBis, ZeitraumText(z.MonatVon, true), ZeitraumText(z.MonatBis, true));
            // The control list's payable amount (output VAT less input VAT) as its footer shows it.
            const Listenspalte* s = Spalte(g, 6);
            Anfügen(v, QStringLiteral("UStVA.Zahllast"), Reporttyp::Zahl, Variant(s && s->FooterWert ? *s->FooterWert : Currency()));
        }
        break;
    case A::UStVAJahreswerte: {
        Anfügen(v, QStringLiteral("Allgemeines.AusgabeJahr"), Reporttyp::Zahl, Variant(int32_t(z.Jahr)));
        // The footer row's label as the window shows it: none when no month's return could be
        // worked out.
        const Listenspalte* titel = Spalte(g, 1);
        Anfügen(v, QStringLiteral("Allgemeines.ZahllastText"), Reporttyp::Text, Variant(titel ? titel->FooterText : QString()));
        // The payable amount of each month is the amount the month's footer shows, taken as a
        // number, not read back from its text.
        for (int m = 1; m <= 12; ++m) {
            const Listenspalte* s = Spalte(g, m + 3);
            const Currency betrag = s && s->FooterWert ? *s->FooterWert : Currency();
            Anfügen(v, QStringLiteral("Allgemeines.ZahllastMonat") + Zweistellig(m), Reporttyp::Zahl, Variant(betrag));
        }
        break;
    }
    case A::Dauerbuchungen:
    case A::Abschreibungen:
        Anfügen(v, QStringLiteral("Allgemeines.ReportTitel"), Reporttyp::Text, Variant(a.Fenstertitel));
        break;
    case A::Anlagenspiegel: {
        const Mandantstatus& m = OffenerMandant();
        auto tagMonat = [](Date d) { return Zweistellig(d.day()) + QLatin1Char('.') + Zweistellig(d.month()) + QLatin1Char('.'); };
        QString text = QStringLiteral("Wirtschaftsjahr: ") + tagMonat(m.GeschäftsjahrVon) + QStringLiteral(" - ") + tagMonat(m.GeschäftsjahrBis);
        if (m.Geschäftsjahrbeginn.Abweichend)
            text = QStringLiteral("Abweichendes ") + text;
        Anfügen(v, QStringLiteral("Allgemeines.Wirtschaftsjahr"), Reporttyp::Text, Variant(text));
        break;
    }
    default:
        break;
    }
}

}  // namespace

QString DruckzeitraumText(const Listenzustand& z, const Listenangaben& a)
{
    if (!a.DatumText[0].isEmpty() || !a.DatumText[1].isEmpty())
        return QStringLiteral("Zeitraum: ") + a.DatumText[0] + QStringLiteral(" - ") + a.DatumText[1];
    if (!In(z.Listenart, {411, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 804, 805, 7002}))
        return {};
    const Geschäftsjahresbeginn g = OffenerMandant().Geschäftsjahrbeginn;
    const QString jahr = g.Abweichend ? QString::number(z.Jahr) + QLatin1Char('/') + QString::number(z.Jahr + 1) : QString::number(z.Jahr);
    const bool monate = z.MonatVon >= 1 && z.MonatBis <= 12 && z.MonatVon <= z.MonatBis && !(z.MonatVon == 1 && z.MonatBis == 12);
    if (!monate || In(z.Listenart, {701, 702, 711, 805, 7002}))
        return QStringLiteral("Geschäftsjahr ") + jahr;
    if (z.MonatVon == z.MonatBis)
        return ZeitraumText(z.MonatVon, true) + QLatin1Char(' ') + jahr;
    return ZeitraumText(z.MonatVon, true) + QStringLiteral(" - ") + ZeitraumText(z.MonatBis, true) + QLatin1Char(' ') + jahr;
}

std::pair<int16_t, int16_t> BWAAuswertungsmonate(const Listenzustand& z, const ListeOptionen& o)
{
    if (z.Listenart != A::BWA || o.Check1[2] != 1)
        return {z.MonatVon, z.MonatBis};
    const int16_t monat = int16_t(std::clamp<int>(z.MonatVon, 1, 12));
    if (o.SSDBOptSet1[1] != 0)
        return {1, monat};   // the percent distribution: the month and the months up to it
    switch (o.Combo1[2].ListIndex) {
    case 1:   // the quarters up to the month's
        return {1, int16_t((monat + 2) / 3 * 3)};
    case 2:   // the month development
        return {1, 12};
    default:
        // the normal view and the plan figures: the month and the months up to it; the year
        // comparison: whole years
        return {1, o.Combo1[2].ListIndex >= 4 ? int16_t(12) : monat};
    }
}

QString GesamtübersichtReportname(int16_t index)
{
    QChar buchstabe = u'N';
    if (index == 0 || (index >= 17 && index <= 20))
        buchstabe = u'M';
    else if (index == 1 || (index >= 12 && index <= 16))
        buchstabe = u'Q';
    return Gesamtübersichtname(buchstabe);
}

int16_t GesamtübersichtVergleichsjahre(int16_t index)
{
    if (index >= 0 && index <= 2)
        return 1;
    if (index >= 3 && index <= 11)
        return int16_t(index - 1);
    if (index >= 12 && index <= 16)
        return int16_t(index - 10);
    if (index >= 17 && index <= 20)
        return int16_t(index - 15);
    return 1;
}

Druckvorgabe ListendruckVorgabe(Listenzustand& z, const ListeOptionen& o)
{
    Druckvorgabe v;
    switch (z.Listenart) {
    case A::Kontenliste:
    case A::Vorlagenliste:
        v.AlleReportarten = true;
        break;
    case A::Anlagenliste:
        // The box as the window shows it, ticked by the user or restored, decides the print: with
        // the depreciation tables only their projects, each asset once with its plan.
        z.Reportname = AnlagenlisteReportname(o.Check1[0] == 1);
        v.AlleReportarten = o.Check1[0] != 1;
        break;
    case A::Journalliste:
        v.AlleReportarten = o.Combo1[1].ListIndex <= 0;
        break;
    case A::GuV:
        z.Reportname = GesamtübersichtReportname(o.Combo1[0].ListIndex);
        break;
    case A::Einzelkennziffer:
    case A::Jahresumsatz:
    case A::Kostenstellen:
        v.Projektart = 3;
        // The booking check prints under the same name with cards of its own ("Jahreswerte.CRD"),
        // which come first: the month lists take their card.
        v.Vorgabeprojekt = z.Reportname + QStringLiteral("1.CRD");
        break;
    case A::UStVA:
        if (o.SSDBOptSet1[0] < 1) {
            z.Reportname = Reportname::UStVor;
        } else {
            z.Reportname = QStringLiteral("UStVA");
            v.Projektart = 3;
        }
        break;
    default:
        break;
    }
    return v;
}

Listendruckauftrag ListendruckErstellen(Listenzustand& z, const Listenangaben& a)
{
    Listendruckauftrag d;
    Variablenliste& v = d.Variablen;
    const ListeOptionen& o = a.Optionen;
    const int16_t art = z.Listenart;

    // The selection and the sort in words.
    const QString allgemein = o.Combo1[2].Visible ? o.Combo1[0].Text + QStringLiteral("  Währung: ") + o.Combo1[2].Text : o.Combo1[0].Text;
    QString speziell = o.Combo1[1].Text;
    if (!o.NrVonBis.trimmed().isEmpty())
        speziell += QLatin1Char(' ') + a.NrVonBisBeschriftung + QStringLiteral(": ") + o.NrVonBis;
    for (size_t i = 0; i < 2; ++i)
        if (!a.DatumText[i].isEmpty())
            speziell += QLatin1Char(' ') + a.DatumBeschriftung[i].left(3) + QStringLiteral(": ") + a.DatumText[i];
    Anfügen(v, QStringLiteral("Allgemeines.SelektionAllgemein"), Reporttyp::Text, Variant(allgemein));
    Anfügen(v, QStringLiteral("Allgemeines.SelektionSpeziell"), Reporttyp::Text, Variant(speziell));
    Anfügen(v, QStringLiteral("Allgemeines.SortierungReihenfolge"), Reporttyp::Text, Variant(SortierungInWorten(z)));

    if (art == A::Journalliste) {
        const QString ordner = OffenerMandant().BelegDokumentVerzeichnisFixieren ? Programm().Datenverzeichnis + QStringLiteral("Belege/") : QString();
        Anfügen(v, QStringLiteral("Buchungsbeleg.BelegDokumentVerzeichnis"), Reporttyp::Text, Variant(ordner));
    }

    // Selective print: the marked rows in the order they were marked, without sort orders.
    d.Lesezeichen.resize(1);
    if (a.SelektivDruck && !a.Markiert.empty()) {
        d.NurMarkierte = true;
        d.Lesezeichen.insert(d.Lesezeichen.end(), a.Markiert.begin(), a.Markiert.end());
        d.OhneSortierfolgen = true;
        Finden(v, QStringLiteral("Allgemeines.SortierungReihenfolge"))->Variablenwert = Variant(QStringLiteral("Selektivdruck nach Einzelauswahl"));
    }

    ReportMandantVariablen(v);

    if (In(art, {401, 411, 701, 702, 703, 706, 707, 708, 804, 805, 807, 7002})) {
        if (art == A::GWGListe) {
            Mandantstatus& m = OffenerMandant();
            const int16_t index = o.Combo1[0].ListIndex;
            z.Jahr = index <= 0 ? m.AktuellesBuchungsjahr : int16_t(m.AktuellesBuchungsjahr - index + 1);
            GeschäftsjahrZeitraumSetzen(z.Jahr);
            ReportDatumVariablen(v, Variant(m.ZeitraumVon), Variant(m.ZeitraumBis), QStringLiteral("Jahr"));
            GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
        }
        Anfügen(v, QStringLiteral("Allgemeines.AusgabeJahr"), Reporttyp::Zahl, Variant(int32_t(z.Jahr)));
    }

    d.Sortierfolgen = z.SortierungVorgabe;
    if (!z.ErwSortierung.isEmpty())
        d.Sortierfolgen += QLatin1Char(';') + z.ErwSortierung;

    switch (art) {
    case A::Anlagenliste:
        if (o.Check1[0] == 1)
            d.Quelle = Druckquelle::Anlagenspiegel;
        break;
    case A::Journalliste:
    case A::EGListe:
        ReportDatumVariablen(v, o.VonBisDatum[0], o.VonBisDatum[1], QString());
        if (art == A::EGListe && o.Check1[0] == 1) {
            Anfügen(v, QStringLiteral("Allgemeines.Zulassungsvermerk"), Reporttyp::Text, Variant(Programm().Druckfusstexte[2]));
            Anfügen(v, QStringLiteral("Allgemeines.AnzahlEinlagebogen"), Reporttyp::Zahl, Variant(ZMEinlagebögen(a.Datensätze)));
        }
        break;
    case A::SummenSalden:
    case A::Kontenaufteilung:
    case A::KontenaufteilungUSt:
        ReportZeitraumVariablen(v, z.Jahr, z.MonatVon, z.MonatBis, o.Combo1[0].Text, o.Combo1[1].Text);
        break;
    default:
        if (In(art, {411, 701, 702, 703, 704, 705, 709, 710, 711, 802, 803, 804, 805})) {
            d.Quelle = Druckquelle::Gitter;
            Auswertungsvariablen(z, a, d);
        }
        break;
    }
    return d;
}

int32_t ZMEinlagebögen(long zeilen)
{
    return zeilen <= 28 ? 1 : int32_t((zeilen + 27) / 28);
}

QString AnlagenspiegelAbfrage(const Listenzustand& z)
{
    QString sql = QStringLiteral(
        "SELECT Anlagen.*, AfATabellen.*, Konten.Bezeichnung FROM (Anlagen LEFT JOIN AfATabellen ON Anlagen.Nr = "
        "AfATabellen.AnlageNr) LEFT JOIN Konten ON Anlagen.Ausgangskonto = Konten.KontoNr");
    if (!z.Selektion.isEmpty())
        sql += QStringLiteral(" WHERE ") + z.Selektion;
    sql += QStringLiteral(" ORDER BY ");
    sql += z.ErwSortierungAktiv && !z.ErwSortierung.isEmpty() ? z.ErwSortierung : z.SortFeld + QLatin1Char(' ') + z.SortRichtung;
    return sql + QStringLiteral(", AfATabellen.Jahr ASC");
}

dao::RecordsetPtr AnlagenspiegelÖffnen(const Listenzustand& z)
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    const QString sql = AnlagenspiegelAbfrage(z);
    if (z.Benutzerbedingung)
        return db.OpenUserRecordset(sql, {QStringLiteral("Anlagen"), QStringLiteral("AfATabellen"), QStringLiteral("Konten")},
                                    z.SelektionsWerte);
    return db.OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, z.SelektionsWerte);
}

std::vector<QByteArray> AnlagenLesezeichenÜbersetzen(const dao::Recordset& liste, const std::vector<QByteArray>& markiert,
                                                     dao::Recordset& spiegel)
{
    std::vector<QByteArray> ergebnis(1);
    dao::RecordsetPtr klon = liste.Clone();
    for (const QByteArray& marke : markiert) {
        try {
            klon->SetBookmark(marke);
            const Variant nr = klon->Fields(QStringLiteral("Nr")).Value();
            if (nr.isNullOrEmpty())
                continue;
            const double gesucht = nr.toDouble();
            if (spiegel.Eof() && spiegel.Bof())
                continue;
            spiegel.MoveFirst();
            while (!spiegel.Eof() && spiegel.Fields(QStringLiteral("Nr")).Value().toDouble() != gesucht)
                spiegel.MoveNext();
            while (!spiegel.Eof() && spiegel.Fields(QStringLiteral("Nr")).Value().toDouble() == gesucht) {
                ergebnis.push_back(spiegel.Bookmark());
                spiegel.MoveNext();
            }
        } catch (const dao::Fehler&) {
        }
    }
    try {
        if (!(spiegel.Eof() && spiegel.Bof()))
            spiegel.MoveFirst();
    } catch (const dao::Fehler&) {
    }
    return ergebnis;
}
