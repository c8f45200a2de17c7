#pragma once
// Creating, opening and closing a client database. Exactly one client is open at a time; its
// state is OffenerMandant().
#include <cstdint>
#include <functional>

#include <QString>

// Makes the file of a new client ("QZBU" + number with at least three digits + ".MDB" in the data
// directory) with the 23 base tables and its one Mandant row (search name "Neuer Mandant" when
// empty; `nachkommastellen` -1 = the system's). The file is built under a temporary name and takes
// its own name only when complete, so a failure leaves no file behind. When the file exists, the
// user is offered a repair of it instead. `erfolg` is true only when the file was made.
void MandantAnlegen(int16_t mandantNr, int16_t buchungsjahr, const QString& hauptwährung,
                    int16_t nachkommastellen, bool& erfolg, const QString& suchname = QString());

// Makes client `mandantNr` the open client: reads and clamps its record (converting files from
// before the currency fields once), opens and upgrades its database, asks for the client password
// (interactive), loads the client's settings, VAT codes, month locks, rates and formats, completes
// the account values of the booking year, logs the user in (interactive, when user management is
// on) and runs the VAT-return reminder (interactive).
// `ergebnis`: true when the client is open and current afterwards. Opening the client that is
// already current changes nothing, not even `ergebnis`. When the opening fails or the password is
// refused, the previous client stays open and current; when the file opened again was the open
// one (the caller set AktuellerMandant to -1), it stays open with AktuellerMandant -1.
void MandantÖffnen(int16_t mandantNr, bool& ergebnis, bool interaktiv = true);

// Closes the open client (if any) and opens Datenverzeichnis + MandantDateiname as the client
// database: safety copy when the option asks for it, every missing table created, the schema
// upgraded, the shared views opened, the cost-centre and history settings loaded. Used by the
// commands that close the client to work on its file and then open it again. False when the
// database could not be opened (the message has been shown; no client database is open then).
bool DatenbankAktualisieren();

// Writes the client settings that the program keeps (current receipt circle, count-up flag,
// period, program version) and closes the shared views and the client database. A failure is
// shown; the database is closed all the same. The other variables keep their values.
void MandantSchließen();

// Sets KontenAusblendenFilter: hidden accounts are left out of account lists while the newest
// booking of the journal lies in the open booking year.
void KontenAusblendenPruefen();

// The search name in the open client's record (table Mandant); empty without an open client or
// when the record cannot be read.
QString MandantSuchnameLesen();

// The program version as "major.minor.revision" without leading zeros ("36.0.2").
QString ProgrammVersionsInfo();

// Targets the main window installs: the status bar after an opening (success, search name) and
// the VAT-return reminder. Empty functions do nothing.
void StatuszeileZielSetzen(std::function<void(bool erfolg, const QString& suchname)> ziel);
void UStVAErinnerungZielSetzen(std::function<void()> ziel);
