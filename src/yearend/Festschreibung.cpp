// Locking of bookings and the month locks of a booking year.
#include "yearend/Festschreibung.h"

#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

// The options password.
constexpr int16_t Optionspasswort = 2;

}  // namespace

std::optional<Buchungszahlen> BuchungenZählen(int16_t monat)
{
    Mandantstatus& m = OffenerMandant();
    // The month is checked before ZeitraumSetzen, so a refused month leaves the program's current
    // period as it was.
    if (!m.MandantDatenbank || monat < 1 || monat > 12)
        return std::nullopt;
    ZeitraumSetzen(monat);
    // One pass over the month: all bookings and the locked ones; the rest is open.
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Count(*), Sum(IIF(IsDate(Festschreibungsdatum), 1, 0)) FROM Journal WHERE ")
                + TageBedingung(QStringLiteral("Belegdatum"), m.ZeitraumVon, m.ZeitraumBis),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        Buchungszahlen z;
        if (!rs->Eof()) {
            z.Gesamt = rs->Value(0).toLong();
            // Sum over no rows is Null while Count is 0, so an empty month has to be turned into 0
            // here. With 10 bookings, 4 of them dated, the result is Gesamt 10, Festgeschrieben 4,
            // Offen 6.
            z.Festgeschrieben = rs->Value(1).isNullOrEmpty() ? 0 : rs->Value(1).toLong();
        }
        rs->Close();
        z.Offen = z.Gesamt - z.Festgeschrieben;
        return z;
    } catch (const dao::Fehler&) {
        // The period has already been moved to the month at this point; only the counts are
        // missing.
        return std::nullopt;
    }
}

Festschreibungsergebnis FestschreibungAusführen(Date von, Date bis)
{
    Festschreibungsergebnis e;
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank) {
        e.Fehlernummer = dao::Fehlernummer::ObjektUngueltig;
        e.Fehlertext = dao::FehlerText(e.Fehlernummer);
        return e;
    }
    try {
        dao::Database& db = *m.MandantDatenbank;
        // Only open bookings match, so those locked earlier keep their date, and a second run over
        // the same days locks 0.
        db.Execute(QStringLiteral("UPDATE Journal SET Festschreibungsdatum = ?, StapelNr = -1 WHERE ")
                       + TageBedingung(QStringLiteral("Belegdatum"), von, bis)
                       + QStringLiteral(" AND (Not IsDate(Festschreibungsdatum))"),
                   dao::dbFailOnError, {Variant(Heute())});
        // Read straight after the statement, since the count belongs to the last one executed on
        // this database.
        e.Anzahl = db.RecordsAffected();
        e.Erfolg = true;
    } catch (const dao::Fehler& f) {
        e.Fehlernummer = f.Nummer;
        e.Fehlertext = f.Beschreibung;
    }
    return e;
}

bool OptionspasswortPrüfen()
{
    if (!OffenerMandant().FestschreibungMitOptionspasswort)
        return true;
    if (!PasswortGesetzt(Optionspasswort))
        return true;
    return PasswortAbfragen(Optionspasswort, QStringLiteral("Options-Passwort"));
}

QString MonatssperrenText(const Monatsboxen& boxen)
{
    QString text;
    // Each entry brings its own semicolon, also the twelfth, so the text is 24 characters long.
    for (bool b : boxen)
        text += b ? QStringLiteral("1;") : QStringLiteral("0;");
    return text;
}

Monatsboxen MonatssperrenAlsBoxen()
{
    // Reloaded first, so that the boxes show the stored locks and not an earlier state in memory.
    MonatssperrenLaden();
    Monatsboxen boxen{};
    for (size_t i = 0; i < 12; ++i)
        boxen[i] = OffenerMandant().Monatssperren[i + 1];
    return boxen;
}

void MonatssperrenSpeichern(const Monatsboxen& boxen)
{
    // The year is part of the key, as in "MonatSperre2024", so each booking year keeps its own
    // twelve locks.
    EinstellungSchreiben(QStringLiteral("MonatSperre") + QString::number(OffenerMandant().AktuellesBuchungsjahr),
                         MonatssperrenText(boxen));
    MonatssperrenLaden();
}

std::optional<long> MonatFestschreiben(Monatsfestschreibung& a)
{
    // Month, password and confirmation are all checked before anything is changed; each refusal
    // returns no value.
    if (a.Monat < 1 || a.Monat > 12)
        return std::nullopt;
    if (!OptionspasswortPrüfen())
        return std::nullopt;
    const QString cr = QStringLiteral("\r");
    QString text = QStringLiteral("Möchten Sie die folgende(n) Aktion(en) jetzt durchführen:") + cr + cr
                   + QStringLiteral("- Buchungen festschreiben") + cr;
    if (a.MitMonatsabschluss)
        text += QStringLiteral("- den Monat ") + a.Monatsname + QStringLiteral(" abschließen") + cr;
    else
        text += cr;
    text += cr + QStringLiteral("Bitte bestätigen Sie die Aktion(en) mit Ja oder brechen Sie mit Nein ab.");
    if (MsgBox(text, vbYesNo | vbQuestion, MeldungsTitel(QString()) + QStringLiteral(" - Buchungen festschreiben / Monatsabschluss"))
        != vbYes)
        return std::nullopt;

    // The month's dates as the count took them.
    ZeitraumSetzen(a.Monat);
    // A reference, read after ZeitraumSetzen, so it shows the dates of the chosen month.
    const Mandantstatus& m = OffenerMandant();
    const Festschreibungsergebnis e = FestschreibungAusführen(m.ZeitraumVon, m.ZeitraumBis);
    // A failed locking ends here, before the log entry and before the month is closed.
    if (!e.Erfolg) {
        MsgBox(QStringLiteral("Fehler beim Festschreiben der Buchungen!") + cr + cr
                   + dao::Fehlerzeilen(e.Fehlernummer, e.Fehlertext),
               vbOKOnly);
        return std::nullopt;
    }
    AktionProtokollieren(QStringLiteral("Festschreibung durchgeführt"),
                         QStringLiteral("Jahr: ") + QString::number(a.Jahr) + QStringLiteral(" Monat: ") + a.Monatsname
                             + QStringLiteral(" für ") + QString::number(e.Anzahl) + QStringLiteral(" Buchungen"));
    MsgBox(QStringLiteral("Es wurden ") + QString::number(e.Anzahl) + QStringLiteral(" Buchungen erfolgreich festgeschrieben."),
           vbOKOnly);
    if (a.MitMonatsabschluss) {
        // Month 1 is index 0; the range check at the top keeps the index within the array. All
        // twelve boxes are then saved, so the caller must have filled the other eleven with the
        // current locks, or those months would be opened.
        a.Boxen[size_t(a.Monat - 1)] = true;
        MonatssperrenSpeichern(a.Boxen);
    }
    // 0 is a valid result: the action ran and found no open booking.
    return e.Anzahl;
}
