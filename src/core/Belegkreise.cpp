/*
 * Loads, checks and stores the receipt-number circles of the open client and reads the
 * mandatory-field table. The size of the receipt-number field gives the circle count, the count
 * sizes the two arrays in the client status, and these are joined into two separated lists kept as
 * settings. Both setting keys carry the booking year, so AktuellesBuchungsjahr must be right
 * before circles are loaded or stored.
 */
#include "core/Belegkreise.h"

#include <algorithm>

#include <QStringList>

#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/dao/Transaktion.h"

namespace {

const QString Trennzeichen = QStringLiteral(";");

// Built anew at each call, so a changed booking year takes effect at the next load or store.
QString KreislaufSchlüssel()
{
    return QStringLiteral("BelegKreislauf") + QString::number(OffenerMandant().AktuellesBuchungsjahr);
}

QString AktionSchlüssel()
{
    return QStringLiteral("BelegKreisKopierAktion") + QString::number(OffenerMandant().AktuellesBuchungsjahr);
}

} // namespace

int16_t AktuellerBelegkreis()
{
    const Mandantstatus& m = OffenerMandant();
    return m.Beleghochzählen && m.Belegkreislauf >= 0 ? m.Belegkreislauf : int16_t(-1);
}

// For 5 characters 255 / 6 - 1 gives 41, which is capped at 29; for 10 characters 255 / 11 - 1
// gives 22; for 255 characters the formula gives -1, raised to 0. The 64-bit arithmetic keeps l +
// 1 from overflowing.
int16_t BelegkreisHöchsterIndex(int32_t länge)
{
    const int64_t l = std::max<int64_t>(länge, 0);
    const int64_t n = EinstellungWertLänge / (l + 1) - 1;
    return int16_t(std::clamp<int64_t>(n, 0, BelegkreiseHöchstzahl - 1));
}

int32_t BelegnummerLänge()
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db || !db->IsOpen())
        return BelegnummerStandardlänge;
    try {
        const dao::TableDefPtr td = db->TableDefs(QStringLiteral("Journal"));
        const int32_t l = td->Fields(QStringLiteral("Belegnummer")).Size();
        // A size of 0 is replaced too, so the zero text and the length check always work with a
        // positive length.
        return l > 0 ? l : BelegnummerStandardlänge;
    } catch (const dao::Fehler&) {
        return BelegnummerStandardlänge;
    }
}

QString BelegkreisWertFehler(int index, const QString& wert, int32_t länge)
{
    // The circle is named by its number as the booking options and the booking table show it (from 0).
    const QString kreis = QStringLiteral("Der aktuelle Wert \"") + wert + QStringLiteral("\" von Kreis ") + QString::number(index);
    if (wert.contains(Trennzeichen))
        return kreis + QStringLiteral(" enthält das Trennzeichen \";\".");
    if (wert.size() > länge)
        return kreis + QStringLiteral(" ist mit ") + QString::number(wert.size()) +
               QStringLiteral(" Zeichen länger als die Belegnummer (") + QString::number(länge) +
               QStringLiteral(" Zeichen).");
    return {};
}

bool Belegkreisläufe(bool speichern)
{
    Mandantstatus& m = OffenerMandant();
    const int32_t l = BelegnummerLänge();
    const size_t anzahl = size_t(BelegkreisHöchsterIndex(l)) + 1;

    if (!speichern) {
        // assign() discards the old entries, so nothing of another year or client remains when the
        // settings are empty.
        m.LetzteBelegnummern.assign(anzahl, QString());
        m.BelegkreisKopieren.assign(anzahl, false);

        QStringList teile;
        // Circle i is taken from element i + 1 of the split list, although the stored text starts
        // with the value of circle 0. Loading therefore relies on the splitter placing its first
        // piece at index 1.
        TextTeilenZeichen(EinstellungLesen(KreislaufSchlüssel()), Trennzeichen, teile);
        const QString nullen(l, u'0');
        for (size_t i = 0; i < anzahl; ++i) {
            const qsizetype t = qsizetype(i) + 1;
            const QString wert = t < teile.size() ? teile.at(t) : QString();
            m.LetzteBelegnummern[i] = wert.isEmpty() ? nullen : wert.left(l);
        }

        TextTeilenZeichen(EinstellungLesen(AktionSchlüssel()), Trennzeichen, teile);
        for (size_t i = 0; i < anzahl; ++i) {
            const qsizetype t = qsizetype(i) + 1;
            // Only an exact "1" means copying; a missing or different entry counts up.
            m.BelegkreisKopieren[i] = t < teile.size() && teile.at(t) == QStringLiteral("1");
        }
        return true;
    }

    // Unlike the assign() used for loading, resize() keeps the values being stored.
    m.LetzteBelegnummern.resize(anzahl);
    m.BelegkreisKopieren.resize(anzahl, false);

    // A value with the separator would shift every later circle at the next load, and a value
    // longer than the field could never become a receipt number: refuse rather than store it cut.
    for (size_t i = 0; i < anzahl; ++i) {
        const QString fehler = BelegkreisWertFehler(int(i), m.LetzteBelegnummern[i], l);
        if (!fehler.isEmpty()) {
            MsgBox(QStringLiteral("Die Belegkreisläufe können nicht gespeichert werden!") + u'\r' + fehler + u'\r' +
                       QStringLiteral("Die gespeicherten Belegkreisläufe bleiben unverändert."),
                   vbExclamation);
            return false;
        }
    }

    QString werte, aktionen;
    // Values "00012" and "00340", the first copying and the second counting, become "00012;00340;"
    // and "1;0;". Thirty circles of 5 characters take 180 characters.
    for (size_t i = 0; i < anzahl; ++i) {
        werte += m.LetzteBelegnummern[i] + Trennzeichen;
        aktionen += (m.BelegkreisKopieren[i] ? QStringLiteral("1") : QStringLiteral("0")) + Trennzeichen;
    }
    // With checked values only the last separator of a single circle of 255 characters can pass
    // the limit; loading reads the value the same without it.
    werte.truncate(EinstellungWertLänge);

    if (!m.MandantDatenbank)
        return false;
    try {
        // Both lists describe the same circles, so they are committed together and only when both
        // writes succeed. If the first fails, the second is not tried.
        dao::Transaktion transaktion(ArbeitsbereichHolen());
        const bool ok = EinstellungSchreiben(KreislaufSchlüssel(), werte) && EinstellungSchreiben(AktionSchlüssel(), aktionen);
        if (ok)
            transaktion.Commit();
        return ok;
    } catch (const dao::Fehler&) {
        return false;
    }
}

void PflichtfelderEinlesen(Pflichtfeldtabelle& tabelle)
{
    // The order is part of the stored format: entries carry no label and are matched to these rows
    // by position alone.
    static const char* const bezeichnungen[PflichtfeldZeilen] = {
        "Belegnummer", "Identnummer", "Buchungstext (Normalbuchung)", "Bemerkung", "Zusatzinfo",
        "Variofeld1", "Variofeld2", "Buchungstext (Splittbuchung 1. Zeile)",
        "Buchungstext (Splittbuchung Folgezeilen)"};

    // Labels are filled in before the setting is read, so the table is complete in shape even when
    // nothing is stored.
    tabelle.assign(PflichtfeldZeilen, {});
    for (int i = 0; i < PflichtfeldZeilen; ++i)
        tabelle[size_t(i)][0] = Variant(QString::fromUtf8(bezeichnungen[i]));

    const QString gespeichert = EinstellungLesen(QStringLiteral("PflichtfelderBuchmaske"), Variant(), true);
    if (gespeichert.isEmpty())
        return;

    QStringList einträge, stücke;
    TextTeilen(gespeichert, QStringLiteral("~"), einträge);
    // Entry k belongs to row k - 1, and element 0 is not read. Surplus entries are ignored; rows
    // without an entry keep flag and error text Empty.
    for (qsizetype k = 1; k < einträge.size() && k <= PflichtfeldZeilen; ++k) {
        auto& zeile = tabelle[size_t(k - 1)];
        TextTeilen(einträge.at(k), QStringLiteral("|"), stücke);
        bool ok = false;
        // value() gives an empty text for a missing piece, so a short entry cannot fail. A flag
        // that cannot be read as a Boolean leaves column 1 Empty, while column 2 still gets its
        // text.
        const bool pflicht = Variant(stücke.value(1)).toBool(&ok);
        if (ok)
            zeile[1] = Variant(pflicht);
        zeile[2] = Variant(stücke.value(2).trimmed());
    }
}
