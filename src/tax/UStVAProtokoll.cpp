// The output log of the VAT pre-returns, its warning, recording and reminder.
#include "tax/UStVAProtokoll.h"

#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"

namespace {

// Key of the client setting for one calendar year; year 2024 gives "UStVAFormularAusgabe2024".
QString Schlüssel(int16_t jahr)
{
    return QStringLiteral("UStVAFormularAusgabe") + QString::number(jahr);
}

// The positions (1-12) and the key year of fiscal months von..bis of year `jahr`.
struct Positionen {
    int erste = 1, anzahl = 1;
    int16_t jahr = 0;
};

Positionen PositionenErmitteln(int16_t von, int16_t bis, int16_t jahr)
{
    Positionen p;
    p.erste = KalendermonatErmitteln(von);
    const int letzte = KalendermonatErmitteln(bis);
    p.jahr = jahr;
    const Geschäftsjahresbeginn g = OffenerMandant().Geschäftsjahrbeginn;
    // A deviating fiscal year crosses the turn of the year, while the log is kept per calendar
    // year. With a start in month 7, a period of fiscal year 2023 ending in calendar month 2 is
    // logged under 2024; one ending in month 9 stays under 2023.
    if (g.Abweichend && letzte < g.Monat)
        ++p.jahr;
    // Different ends count as a whole quarter, so callers must pass either one month or exactly
    // three.
    p.anzahl = p.erste == letzte ? 1 : 3;
    return p;
}

}  // namespace

QString UStVAMonatsname(int m)
{
    static const char* const namen[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                          "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return m >= 1 && m <= 12 ? QString::fromUtf8(namen[m - 1]) : QString();
}

QString UStVAAusgabeprotokoll(int16_t jahr)
{
    const QString wert = EinstellungLesen(Schlüssel(jahr));
    // A short value is replaced as a whole, not padded, so callers may index positions 0 to 11
    // without a length check.
    return wert.size() < 12 ? QString(12, QLatin1Char('N')) : wert;
}

void UStVAAusgabeprotokollSchreiben(int16_t jahr, const QString& protokoll)
{
    EinstellungSchreiben(Schlüssel(jahr), protokoll);
}

void UStVADoppelausgabePruefen(int16_t vonMonat, int16_t bisMonat, int16_t jahr, int16_t art)
{
    if (!OffenerMandant().UStVAHinweisDoppelAusgabe || art == 2)
        return;
    const Positionen p = PositionenErmitteln(vonMonat, bisMonat, jahr);
    // Months count from 1 and characters from 0: the quarter from April reads mid(3, 3). A single
    // "J" among them is enough, hence "auch teilweise" in the note.
    if (!UStVAAusgabeprotokoll(p.jahr).mid(p.erste - 1, p.anzahl).contains(QLatin1Char('J')))
        return;
    MsgBox(QStringLiteral("Hinweis! Mögliche Doppelübertragung/-Ausgabe!\r\rDie Umsatzsteuervoranmeldung für den gewählten Zeitraum ist\r"
                          "bereits (evtl. auch teilweise) erfolgt. Sie sollten daher die Ausgabe\rprüfen und eventuell einen anderen "
                          "Zeitraum einstellen."),
           vbOKOnly);
}

void UStVAAusgabeVermerken(int16_t vonMonat, int16_t bisMonat, int16_t zeitraumcode, int16_t jahr)
{
    Positionen p;
    bool markieren = true;
    if (zeitraumcode <= 0) {
        p = PositionenErmitteln(vonMonat, bisMonat, jahr);
    } else if (zeitraumcode <= 12) {
        // ELSTER codes already name calendar months, so neither the month nor the year is
        // converted from the fiscal year.
        p = {zeitraumcode, 1, jahr};
    } else if (zeitraumcode >= 41 && zeitraumcode <= 44) {
        // Code 42 gives (42 - 41) * 3 + 1 = 4, so months 4 to 6 are marked.
        p = {(zeitraumcode - 41) * 3 + 1, 3, jahr};
    } else {
        // Any other code marks no month; the log is still written back, with a short value now
        // stored as twelve "N".
        p.jahr = jahr;
        markieren = false;
    }
    QString protokoll = UStVAAusgabeprotokoll(p.jahr);
    if (markieren)
        for (int i = p.erste; i < p.erste + p.anzahl && i <= 12; ++i)
            protokoll[i - 1] = QLatin1Char('J');
    UStVAAusgabeprotokollSchreiben(p.jahr, protokoll);
}

void UStVAErinnerungPruefen()
{
    const Mandantstatus& m = OffenerMandant();
    if (m.UStVAErinnerungAktion < 1)
        return;
    const Date heute = Heute();
    int y = heute.year();
    const int d = heute.day();
    // The period due is last month's, or that of two months ago with the extension.
    int p = heute.month() - (m.UStVAErinnerungMitDauerfristverlängerung ? 2 : 1);
    // In January the month due is 0, or -1 with the extension, which becomes December or November
    // of the previous year.
    if (p < 1) {
        p += 12;
        --y;
    }
    QString zeitraum;
    if (m.UStVAErinnerungAktion == 2) {
        // A quarter falls due only when the month due is its last one: in April without the
        // extension p is 3, the first quarter; in May p is 4 and nothing is shown.
        if (p % 3 != 0)
            return;
        zeitraum = QString::number(p / 3) + QStringLiteral(". Quartal");
    } else {
        zeitraum = UStVAMonatsname(p);
    }
    // For a quarter only its last month is looked up.
    if (UStVAAusgabeprotokoll(int16_t(y)).at(p - 1) != QLatin1Char('N'))
        return;
    const int t = m.UStVAErinnerungTage;
    // With 3 days the note appears from the 7th to the 13th; 0 switches the window off and it
    // appears on any day.
    if (t != 0 && (d < 10 - t || d > 10 + t))
        return;
    MsgBox(QStringLiteral("Die Umsatzsteuer-Voranmeldung ist für den folgenden\rZeitraum noch nicht abgegeben worden.\r\rAbgabejahr: ")
               + QString::number(y) + QStringLiteral("\rAbgabezeitraum: ") + zeitraum + QStringLiteral("\rMandant-Nr: ")
               + QString::number(m.AktuellerMandant),
           vbOKOnly, QStringLiteral("QZ-Buch - Erinnerung UStVA"));
}

void UStVAErinnerungInstallieren()
{
    UStVAErinnerungZielSetzen(UStVAErinnerungPruefen);
}
