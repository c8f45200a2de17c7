/*
 * Converts between calendar months and the months of a fiscal year that may start later than
 * January, and derives periods, month locks and display texts from the open client's state.
 * ZeitraumSetzen, ZeitraumText and ZeitraumListe share one code: 0 for the year, 1 to 12 for
 * fiscal months, 13 to 16 for quarters. MonatssperrenLaden stores the year's limits and locks in
 * the client state, from which BuchungsdatumPrüfen judges a date.
 */
#include "core/Kalender.h"


#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "platform/ui/Meldungen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"

namespace {

// First month of the fiscal year, looking at the flag.
int Startmonat()
{
    const Geschäftsjahresbeginn& g = OffenerMandant().Geschäftsjahrbeginn;
    return g.Abweichend ? g.Monat : 1;
}

const char16_t* const Monatsnamen[12] = {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni",
                                         u"Juli", u"August", u"September", u"Oktober", u"November",
                                         u"Dezember"};
const char16_t* const Monatskurznamen[12] = {u"Jan", u"Feb", u"Mär", u"Apr", u"Mai", u"Jun",
                                             u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};

} // namespace

int16_t KalendermonatErmitteln(int16_t f)
{
    if (!OffenerMandant().Geschäftsjahrbeginn.Abweichend)
        return f;
    const int c = f + Startmonat() - 1;
    // With start month 7, fiscal month 1 is July (7) and fiscal month 8 gives 14, hence February
    // (2).
    return int16_t(c <= 12 ? c : c - 12);
}

int16_t GeschäftsmonatErmitteln(int16_t m)
{
    if (!OffenerMandant().Geschäftsjahrbeginn.Abweichend)
        return m;
    const int d = m - Startmonat();
    // The inverse of KalendermonatErmitteln: with start month 7, July gives 0 + 1 = 1 and February
    // gives -5 + 13 = 8.
    return int16_t(d >= 0 ? d + 1 : d + 13);
}

// A fiscal year bears the number of the calendar year in which it begins: with start month 7,
// February 2025 belongs to 2024.
int16_t WirtschaftsjahrVonDatum(Date datum)
{
    int jahr = datum.year();
    if (OffenerMandant().Geschäftsjahrbeginn.Abweichend && datum.month() < Startmonat())
        --jahr;
    return int16_t(jahr);
}

void ZeitraumSetzen(int16_t code)
{
    Mandantstatus& m = OffenerMandant();
    // Relies on the start month being 1 without a deviating fiscal year.
    const int s = m.Geschäftsjahrbeginn.Monat;
    const int y = m.AktuellesBuchungsjahr;
    int b = 0, a = 0;
    if (code == 0) {
        b = 1;
        a = 12;
    } else if (code >= 1 && code <= 12) {
        b = a = code;
    } else if (code >= 13 && code <= 16) {
        // Code 14, the second quarter, gives the fiscal months 4 to 6.
        b = 3 * (code - 13) + 1;
        a = b + 2;
    }
    m.ZeitraumVon = Date::serial(y, s + b - 1, 1);
    m.ZeitraumBis = Date::serial(y, s + a, 0);
}

void GeschäftsjahrZeitraumSetzen(int16_t jahr)
{
    Mandantstatus& m = OffenerMandant();
    // The last month, counted from January of `jahr`: a start in month 7 gives 18, so the period
    // runs from month 7 to the end of month 18.
    const int e = m.Geschäftsjahrbeginn.Abweichend ? m.Geschäftsjahrbeginn.Monat + 11 : 12;
    m.ZeitraumVon = Date::serial(jahr, e - 11, 1);
    m.ZeitraumBis = Date::serial(jahr, e + 1, 0);
}

QString TageBedingung(const QString& feld, Date von, Date bis)
{
    // The upper limit is the day after `bis`, excluded, so that entries on the last day with a
    // time of day still match.
    return QStringLiteral("(%1 >= %2 AND %1 < %3)")
        .arg(feld, SQLDatum(Variant(von.dateOnly())), SQLDatum(Variant(bis.dateOnly().addDays(1))));
}

// Element 0 is unused, so the fiscal month is the index. Only the number 1 locks: "0;0;1" locks
// month 3, and months missing from the text stay open.
std::array<bool, 13> MonatssperrenAusText(const QString& wert)
{
    std::array<bool, 13> sperren{};
    if (wert.trimmed().isEmpty())
        return sperren;
    const QStringList teile = wert.split(u';');
    for (int i = 1; i <= 12; ++i)
        sperren[size_t(i)] = i <= teile.size() && Val(teile.at(i - 1).trimmed()) == 1.0;
    return sperren;
}

void MonatssperrenLaden()
{
    Mandantstatus& m = OffenerMandant();
    const int s = Startmonat();
    const int y = m.AktuellesBuchungsjahr;
    m.GeschäftsjahrVon = Date::serial(y, s, 1);
    m.GeschäftsjahrBis = Date::serial(y + 1, s, 1).addDays(-1);
    // Each booking year has its own entry, such as "MonatSperre2024"; without one no month is
    // locked.
    const QString wert =
        EinstellungLesen(QStringLiteral("MonatSperre") + QString::number(y), QString(), false);
    m.Monatssperren = MonatssperrenAusText(wert);
}

bool BuchungsdatumPrüfen(const Variant& datum, int16_t mitMeldungen)
{
    // Loaded afresh for each check, so that a changed booking year or lock takes effect at once.
    // The stored limits and locks are replaced even if the date is then refused.
    MonatssperrenLaden();
    // A value that is no date is refused without a message, whatever `mitMeldungen` says.
    if (!datum.isDateLike())
        return false;
    bool ok = true;
    const Date d = datum.toDate(&ok).dateOnly();
    if (!ok)
        return false;
    const Mandantstatus& m = OffenerMandant();
    if (d < m.GeschäftsjahrVon || d > m.GeschäftsjahrBis) {
        if (mitMeldungen != 0)
            MsgBox(QStringLiteral("Das Datum ist nicht im Geschäftjahr") + u'\r' +
                            m.GeschäftsjahrVon.toGerman() + QStringLiteral(" - ") +
                            m.GeschäftsjahrBis.toGerman());
        return false;
    }
    // The locks count fiscal months, so the calendar month is converted first: with start month 7
    // a date in February is checked against element 8.
    const int f = GeschäftsmonatErmitteln(int16_t(d.month()));
    if (f >= 1 && f <= 12 && m.Monatssperren[size_t(f)]) {
        if (mitMeldungen != 0)
            MsgBox(QStringLiteral("Der Buchungsmonat ist abgeschlossen!") + u'\r' +
                            QStringLiteral("Es ist keine Buchung mehr möglich!"));
        return false;
    }
    return true;
}

bool DatumImBereich(Date datum, const Variant& von, const Variant& bis)
{
    const Date d = datum.dateOnly();
    bool ok = true;
    // An empty limit, or one that is no date, leaves its side open; the limits themselves belong
    // to the range.
    if (!von.isNullOrEmpty() && von.isDateLike()) {
        const Date v = von.toDate(&ok);
        if (ok && d < v)
            return false;
    }
    if (!bis.isNullOrEmpty() && bis.isDateLike()) {
        const Date b = bis.toDate(&ok);
        if (ok && d > b)
            return false;
    }
    return true;
}

QString ZeitraumText(int16_t code, bool langeNamen)
{
    if (code == 0)
        return QStringLiteral("Jahr ") + QString::number(OffenerMandant().AktuellesBuchungsjahr);
    if (code >= 1 && code <= 12) {
        const int k = KalendermonatErmitteln(code);
        // Startmonat does not check its range, so an odd start month could lead past the name
        // tables.
        if (k < 1 || k > 12)
            return {};
        return QString::fromUtf16(langeNamen ? Monatsnamen[k - 1] : Monatskurznamen[k - 1]);
    }
    if (code >= 13 && code <= 16)
        return QString::number(code - 12) + QStringLiteral(". Quartal");
    return {};
}

QStringList ZeitraumListe(int16_t& index, bool mitJahr, bool mitVonBis, int16_t jahr)
{
    const Mandantstatus& m = OffenerMandant();
    int16_t wahl;
    // 17 would be the place of the Von/Bis entry after the sixteen periods; the whole year is
    // preselected instead.
    if (m.AktuellerZeitraum >= 0)
        wahl = m.AktuellerZeitraum == 17 ? 0 : m.AktuellerZeitraum;
    else
        wahl = int16_t(Heute().month());

    const int y = jahr != 0 ? jahr : m.AktuellesBuchungsjahr;
    const bool abweichend = m.Geschäftsjahrbeginn.Abweichend;
    const int s = m.Geschäftsjahrbeginn.Monat;

    QStringList liste;
    liste << QStringLiteral("Jahr ") + QString::number(y);
    for (int i = 1; i <= 16; ++i) {
        QString text = ZeitraumText(int16_t(i), true);
        if (mitJahr) {
            QString label;
            if (!abweichend)
                label = QString::number(y);
            else if (i <= 12)
                label = QString::number(i + s - 1 > 12 ? y + 1 : y);
            else {
                // The quarter's last fiscal month decides the label. With start month 7 and year
                // 2024, quarter 2 ends in month 12 and shows "2024", while quarter 3 ends in month
                // 15 and shows "2024/2025".
                const int q = 3 * (i - 12);
                label = q + s - 1 > 12 ? QString::number(y) + u'/' + QString::number(y + 1)
                                       : QString::number(y);
            }
            text += u' ' + label;
        }
        liste << text;
    }
    if (mitVonBis)
        liste << QStringLiteral("<Von/Bis-Datum>");
    index = wahl;
    return liste;
}
