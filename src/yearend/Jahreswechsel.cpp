// The booking-year change: raise with carry-forward, lowering, receipt-number circles.
#include "yearend/Jahreswechsel.h"
#include "yearend/Jahresarchiv.h"

#include <optional>

#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Kontenwerte.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "platform/dao/Alleinzugriff.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Saldenvortrag.h"

namespace {

// Moves the open client from one booking year to the next or back. BuchungsjahrErhöhen drives the
// raise: it asks, holds the client alone, runs the chosen locks, lets SaldenVortragen carry the
// balances and hands the resulting year to NeuesBuchungsjahrSetzen, which the lowering uses too.
// The year travels through the caller's `gezeigtesJahr`: a carry-forward that fails leaves it at
// the old value, and the later steps read the outcome from there. The month boxes must be saved
// before the new year is set, because setting it loads the month locks again.
const QString CR = QStringLiteral("\r");

// The statement has no WHERE, so every row of Mandant receives the year. A failure leaves as
// dao::Fehler: inside SaldenVortragen that undoes the transaction, in NeuesBuchungsjahrSetzen it
// becomes a message.
void MandantJahrSchreiben(dao::Database& db, int16_t jahr)
{
    db.Execute(QStringLiteral("UPDATE Mandant SET Buchungsjahr = ?"), dao::dbFailOnError, {Variant(jahr)});
}

}  // namespace

// Names the steps BuchungsjahrErhöhen runs for the same options. The lines about the circles
// depend on MitSaldierung because the circles are copied only along with a carry-forward, and a
// mode other than 1 or 2 adds no line because nothing is copied then. For 2023 with the default
// options and mode 1 the list is: raise to 2024, closing balances as opening balances 2024, copy
// the circles if 2024 has none.
QString ErhöhungsBestätigungstext(int16_t y, const Erhöhungsoptionen& o, int16_t belegkreisModus)
{
    const QString folge = QString::number(y + 1);
    const QString jahr = QString::number(y);
    QString t = QStringLiteral("Möchten Sie die folgende(n) Aktion(en) jetzt durchführen:") + CR + CR;
    t += QStringLiteral("- Buchungsjahr erhöhen auf ") + folge + CR;
    if (o.MitSaldierung) {
        t += QStringLiteral("- Endbestand bei Bestandskonten als Anfangsbestand ") + folge + QStringLiteral(" einsetzen") + CR;
        if (belegkreisModus == 1)
            t += QStringLiteral("- Belegkreisläufe kopieren, wenn im Folgejahr keine Kreisläufe vorhanden sind") + CR;
        else if (belegkreisModus == 2)
            t += QStringLiteral("- Belegkreisläufe kopieren, vorhandene Kreisläufe im Folgejahr werden überschrieben") + CR;
    }
    if (o.AlleBuchungenFestschreiben)
        t += QStringLiteral("- Für ") + jahr + u' ' + OptionAlleBuchungenFestschreiben + CR;
    if (o.AlleMonateAbschließen)
        t += QStringLiteral("- Für ") + jahr + u' ' + OptionAlleMonateAbschließen + CR;
    if (o.GDPdUDatenErzeugen)
        t += QStringLiteral("- Für ") + jahr + u' ' + OptionGDPdUDatenErzeugen + CR;
    t += CR + CR + QStringLiteral("Bitte bestätigen Sie die Aktion(en) mit Ja oder brechen Sie mit Nein ab.");
    return t;
}

// Saves the locks, clears the accounts that are not carried, carries the others and writes the
// year in one transaction, so a throw in one step undoes those before it. The program's
// AktuellesBuchungsjahr is not touched here; the caller follows with NeuesBuchungsjahrSetzen.
// Without an open client or its Kontenwerte table the result is false and no message appears.
bool SaldenVortragen(int16_t& gezeigtesJahr, const Monatsboxen& boxen)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank || !m.KontenwerteTabelle)
        return false;
    const int16_t y = gezeigtesJahr;
    Statustext(QStringLiteral("Bitte warten! Saldierung läuft..."));
    Sanduhr(true);
    dao::Database& db = *m.MandantDatenbank;
    bool erfolg = false;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        MonatssperrenSpeichern(boxen);
        // Accounts that are not carried start the next year at zero, manual rows included.
        db.Execute(QStringLiteral("UPDATE Kontenwerte SET ABSoll = 0, ABHaben = 0 WHERE Buchungsjahr = ?"
                                  " AND KontoNr IN (SELECT KontoNr FROM Konten WHERE Saldierung = FALSE)"),
                   dao::dbFailOnError, {Variant(int16_t(y + 1))});
        SaldenVortragenJahr(db, *m.KontenwerteTabelle, y, true);
        MandantJahrSchreiben(db, int16_t(y + 1));
        t.Commit();
        erfolg = true;
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        // The transaction is already undone when this handler runs, so loading the locks again
        // brings the program back to what the file holds.
        MonatssperrenLaden();
        MsgBox(QStringLiteral("Beim Saldieren sind Fehler aufgetreten!") + CR + CR + dao::Fehlerzeilen(f) + CR + CR
                   + QStringLiteral("Das Buchungsjahr wird nicht erhöht!"),
               vbOKOnly);
    }
    Sanduhr(false);
    Statustext(QString());
    // Raised after the commit, so the caller's year cannot run ahead of the file.
    if (erfolg)
        gezeigtesJahr = int16_t(y + 1);
    return erfolg;
}

// After a failed carry-forward this is called with the old year; it then writes that year once
// more and refreshes the state that depends on it.
bool NeuesBuchungsjahrSetzen(int16_t jahr)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return false;
    try {
        MandantJahrSchreiben(*m.MandantDatenbank, jahr);
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Das Buchungsjahr konnte nicht gespeichert werden!") + CR + CR + dao::Fehlerzeilen(f), vbOKOnly);
        return false;
    }
    // Must come before the calls below: MonatssperrenLaden and ZeitraumSetzen are not given a year
    // and work from the program's state.
    m.AktuellesBuchungsjahr = jahr;
    KontenwerteAbgleichen(jahr);
    MonatssperrenLaden();
    ZeitraumSetzen(0);
    Sanduhr(false);
    return true;
}

// Works on two settings per year whose keys end in the year: for z = 2024 the values of
// BelegKreislauf2023 and BelegKreisKopierAktion2023 are written under the same names with 2024.
void BelegkreisläufeKopieren(int16_t z, int16_t modus)
{
    const QString kreis = QStringLiteral("BelegKreislauf");
    const QString aktion = QStringLiteral("BelegKreisKopierAktion");
    if (modus == 1) {
        // Mode 1 looks at the circles alone: if the new year has some, its copy action stays as it
        // is too.
        if (!EinstellungLesen(kreis + QString::number(z)).isEmpty())
            return;
    } else if (modus != 2) {
        return;
    }
    EinstellungSchreiben(kreis + QString::number(z), EinstellungLesen(kreis + QString::number(z - 1)));
    EinstellungSchreiben(aktion + QString::number(z), EinstellungLesen(aktion + QString::number(z - 1)));
}

// The outcome is judged by the year reached, not by the result of SaldenVortragen: from 2023 the
// raise counts as done only if `gezeigtesJahr` is 2024 after the year was set. The returns before
// the month locks are saved leave the data unchanged, and they give up the exclusive hold because
// `allein` is destroyed with the function.
Jahreswechselergebnis BuchungsjahrErhöhen(const Erhöhungsoptionen& o, int16_t& gezeigtesJahr, Monatsboxen& boxen)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return Jahreswechselergebnis::Abgebrochen;
    const int16_t y = gezeigtesJahr;
    if (MsgBox(ErhöhungsBestätigungstext(y, o, m.BelegkreisJahreswechselAktion), vbYesNo | vbQuestion,
               MeldungsTitel(QString()) + QStringLiteral(" - Jahreswechsel"))
        != vbYes)
        return Jahreswechselergebnis::Abgebrochen;
    // The carry-forward reads the closing balances of the year left: a station still booking into
    // it would make them differ from the new year's opening balances. The raise holds the client
    // alone from here to its end.
    std::optional<dao::Alleingang> allein;
    try {
        allein.emplace(m.MandantDatenbank->Name());
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Beim Öffnen der Mandanten-Datenbank im Exklusiv-Modus ist ein Fehler aufgetreten!") + CR + CR
                   + dao::Fehlerzeilen(f),
               vbOKOnly);
        return Jahreswechselergebnis::Abgebrochen;
    }
    if (o.AlleBuchungenFestschreiben && !OptionspasswortPrüfen())
        return Jahreswechselergebnis::Abgebrochen;

    const int16_t altesJahr = y;
    if (o.AlleMonateAbschließen) {
        // The caller's boxes are changed, not a copy. The later save in SaldenVortragen or in the
        // plain branch therefore writes the closed months again instead of overwriting them with
        // the earlier boxes.
        boxen.fill(true);
        MonatssperrenSpeichern(boxen);
    }
    if (o.AlleBuchungenFestschreiben) {
        // Makes the whole fiscal year the period, so that the bounds passed on the next line cover
        // the year left and not a shorter period chosen before.
        ZeitraumSetzen(0);
        const Festschreibungsergebnis e = FestschreibungAusführen(m.ZeitraumVon, m.ZeitraumBis);
        // A failed locking is reported, but the raise goes on with the carry-forward.
        if (e.Erfolg)
            AktionProtokollieren(QStringLiteral("Festschreibung durchgeführt beim Jahreswechsel"),
                                 QStringLiteral("Jahr: ") + QString::number(y) + QStringLiteral(" für ")
                                     + QString::number(e.Anzahl) + QStringLiteral(" Buchungen"));
        else
            MsgBox(QStringLiteral("Fehler beim Festschreiben der Buchungen!") + CR + CR
                       + dao::Fehlerzeilen(e.Fehlernummer, e.Fehlertext),
                   vbOKOnly);
    }
    if (o.MitSaldierung) {
        SaldenVortragen(gezeigtesJahr, boxen);
    } else {
        MonatssperrenSpeichern(boxen);
        gezeigtesJahr = int16_t(y + 1);
    }
    // If the file refuses the year, the window's year falls back to the one the program still has;
    // `erhöht` then becomes false and the circles are not copied.
    if (!NeuesBuchungsjahrSetzen(gezeigtesJahr))
        gezeigtesJahr = m.AktuellesBuchungsjahr;
    const bool erhöht = gezeigtesJahr == altesJahr + 1;
    // The new year's receipt circles are in place before any other station can book into it.
    if (o.MitSaldierung && erhöht)
        BelegkreisläufeKopieren(gezeigtesJahr, m.BelegkreisJahreswechselAktion);
    // The balances are carried, the year is written and its circles are there: the archive that
    // follows closes and opens the client itself, which a file held alone would refuse.
    allein.reset();
    if (o.GDPdUDatenErzeugen) {
        // The tax-audit data of the year left, with the free texts the archiving window stored.
        Jahresarchivangaben a;
        a.Jahr = altesJahr;
        a.Zusatzangabe1 = EinstellungLesen(ArchivZusatzangabeSchlüssel(1));
        a.Zusatzangabe2 = EinstellungLesen(ArchivZusatzangabeSchlüssel(2));
        a.Zusatzangabe3 = EinstellungLesen(ArchivZusatzangabeSchlüssel(3));
        a.MitSpaltennamen = true;
        a.ImpliziteNachkommastellen = false;
        JahresarchivErstellen(a);
        AktionProtokollieren(GDPdUProtokollaktion(a.Erfolg, altesJahr), a.Meldung);
    }
    if (erhöht)
        Belegkreisläufe(false);   // the circles of the new year are the current ones
    return erhöht ? Jahreswechselergebnis::Erhöht : Jahreswechselergebnis::NichtErhöht;
}

// The boxes belong to the year being left, so they are saved before NeuesBuchungsjahrSetzen loads
// the locks of the earlier year. If the year cannot be written, `gezeigtesJahr` keeps its value,
// but the saved boxes stay saved.
bool BuchungsjahrVermindern(int16_t& gezeigtesJahr, const Monatsboxen& boxen)
{
    MonatssperrenSpeichern(boxen);
    if (!NeuesBuchungsjahrSetzen(int16_t(gezeigtesJahr - 1)))
        return false;
    gezeigtesJahr = OffenerMandant().AktuellesBuchungsjahr;
    Belegkreisläufe(false);
    return true;
}
