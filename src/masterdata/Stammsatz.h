#pragma once
// One master record of the master-data window on its way into the client database: the checks
// before it is written, the write itself (change stamp, the record by its key, a changed key
// carried into every table that refers to it, the protocol row of the previous version), the
// proposal of a new record's key and the deletion of a record with its dependent rows.
//
// The window reads its fields into a Satzwerte record and hands it here; nothing here reads a
// widget. Messages go through MsgBox. A write and a deletion are each one transaction: any
// failing step undoes all of them, its message is shown and the caller keeps its edit open.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Date.h"
#include "base/Satzwerte.h"
#include "base/Variant.h"
#include "masterdata/AfATabelle.h"
#include "platform/dao/Dao.h"

// ----- checks -----------------------------------------------------------------------------------

struct Prüfangaben {
    int16_t Art = 0;
    bool Neueingabe = false;
    bool Entladen = false;           // the window is closing (else: the record is about to be written)
    Satzwerte Werte;                 // the record as its fields show it
    Variant AlterSchlüssel;          // the key when the edit began (a new record: the proposal)
    QStringList GeänderteFelder;     // the fields the user changed in this edit
    bool AfATabelleGeändert = false; // the depreciation grid was written last in this edit
    bool KostenstelleAlsText = false;
    QString UStKontoText;            // the text the VAT-account lookup shows (templates)
    QString Fenstertitel;
    std::vector<AfAZeile> AfAPlan;   // assets: the plan as the window shows it, in year order
};

struct Stammprüfergebnis {
    bool Speichern = true;
    QString Fokus;                   // the control to correct (empty: the focus stays)
    bool ErsteSeite = false;         // the first page is to be shown
    bool NummerGeändert = false;     // the key differs from the remembered one
    Variant NeueNr;                  // templates and assets: the entered number when it differs
    bool AfAAnpassen = false;        // assets: the depreciation table is to follow the changes
    // Assets: the plan is kept as typed (the adjustment declined); its residuals follow its
    // amounts and the acquisition value. A plan that falls below its lowest residual is refused:
    // AfAJahr names the first such year.
    bool AfAPlanFolgt = false;
    int16_t AfAJahr = 0;
    Satzwerte Korrekturen;           // fields corrected silently; they stay even when a check fails
};

// Checks the record of a kind in the fixed order of its checks; the first that fails shows its
// message and ends the checks (an asset's missing accounts on closing go on to the next check).
Stammprüfergebnis StammsatzPrüfen(const Prüfangaben& angaben);

// The control that shows a kind's key ("TDBText1(0)", "TDBNumber1(4)", …).
QString Schlüsselsteuerelement(int16_t art, bool kostenstelleAlsText);

// The field a kind's rows are found by: the key field, the running number for the VAT codes.
QString Zeilenschlüsselfeld(int16_t art);

// ----- template amounts -------------------------------------------------------------------------

// Anlass of the computation: a changed Rechenart or account, or the field that changed.
namespace BetragsAnlass {
inline constexpr int16_t RechenartOderKonto = -1;
inline constexpr int16_t Brutto = 0;
inline constexpr int16_t USt = 1;
inline constexpr int16_t Netto = 2;
inline constexpr int16_t Kostenstelle = 3;
}  // namespace BetragsAnlass

// A template's VAT and net or gross amount from its Rechenart position (0 Brutto, 1 Br + USt,
// 2 Netto, 3 Ne + USt; -1 counts as 0) and VAT percentage, exact to the ten-thousandth and
// rounded half away from zero. Reads and writes "Brutto", "UStBetrag", "Netto" of `satz`
// (an amount that cannot be read counts 0).
void VorlagenBeträgeRechnen(Satzwerte& satz, int rechenart, const Variant& prozent, int16_t anlass);

// ----- saving -----------------------------------------------------------------------------------

struct Speicherangaben {
    int16_t Art = 0;
    bool Neueingabe = false;
    Satzwerte Werte;                 // the fields to write (fields the table lacks are passed over)
    Variant Zeilenschlüssel;         // value of Zeilenschlüsselfeld when the edit began (not for a new record)
    Variant AlterSchlüssel;          // the remembered key (AktuelleKontoNr, AktuelleNr, …)
    Stammprüfergebnis Prüfung;            // NummerGeändert and NeueNr of the checks
    bool KostenstelleAlsText = false;
    bool Protokoll = false;          // the kind has a protocol table and the client's protocol is on
    Satzwerte AlteFeldwerte;         // the record as it was when the change began (protocol row)
    QString Benutzer;                // change stamp
    Date Zeitpunkt;                  // now (change stamp and protocol)
    QString Fenstertitel;
    // Further writes inside the same transaction (detail rows, year values, depreciation table),
    // before the record (which they may still correct) and after it. A dao::Fehler they throw
    // undoes the save with its message; false undoes it after a message of their own.
    std::function<bool(dao::Database&, Satzwerte&)> VorDemSchreiben;
    std::function<bool(dao::Database&)> NachDemSchreiben;
};

// Writes the record in one transaction. Returns false, after its message, when a step failed;
// then nothing of the save is left in the database.
bool StammsatzSpeichern(const Speicherangaben& angaben);

// The text of a failed write: "Fehler beim Speichern der Daten!", "Nr: …", "Beschreibung: …".
QString SpeicherfehlerText(const dao::Fehler& f);

// ----- new records ------------------------------------------------------------------------------

// The lowest running number 0 … 9 that no VAT code has; Null when all ten are used.
Variant FreiesUStKürzel(dao::Database& db);

// ----- deletion ---------------------------------------------------------------------------------

struct Löschangaben {
    int16_t Art = 0;
    Variant Schlüssel;               // value of Zeilenschlüsselfeld of the record
    QString Bezeichnung;             // accounts: the name shown in the question
    QString Fenstertitel;
    bool KostenstelleAlsText = false;
    bool Protokoll = false;          // the kind has a protocol table and the client's protocol is on
    Satzwerte Satz;                  // the record as stored (the protocol's copy)
    Date Zeitpunkt;                  // now (change stamp and protocol)
};

// Checks the right, refuses an account that carries bookings, asks, and deletes the record with
// its dependent rows and its protocol copy in one transaction. True when the record is gone.
bool StammsatzLöschen(const Löschangaben& angaben);

// The year of the first booking of an account, 0 when it has none: monthly values in any year of
// Kontenwerte, or a journal or split line naming it.
int16_t KontoBebuchtImJahr(dao::Database& db, const QString& konto);

// ----- input aids of the masks ------------------------------------------------------------------

// Adds to a template's recurring bookings a row on day 1 of every month that has none yet and
// returns the months added (a second run adds nothing). The months that have a row are those of
// `belegt`: the rows of the template as its input holds them (a row typed and not yet saved
// counts, a stored row deleted in the input does not). Throws dao::Fehler; all or nothing.
std::vector<int16_t> DauerbuchungenErzeugen(dao::Database& db, int16_t vorlagenNr, const std::vector<int16_t>& belegt);
