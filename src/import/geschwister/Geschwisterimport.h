#pragma once
// Take-over of bookings from the sibling programs: the cash book of QZ-Kasse, the invoices of
// QZ-Fakt and the executed payments of QZ-DTA/QZ-SEPA become bookings of the open client.
//
// Each source row carries an import flag (QZ-Kasse `Journal.FibuExport`, QZ-Fakt
// `Rechnungsbuch.Export`, QZ-DTA/QZ-SEPA `Zahlungen.BuchImport`). A row counts as taken over when
// its flag is set or, for a source that cannot be written, when the client holds an import mark
// for it (Importmarken.h). The readers list the rows still to be taken over (or, on request, those
// already taken over); the run turns each into one booking, or all of them into one collective
// document, and marks what it booked. Values from the source never become SQL text.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"
#include "import/geschwister/Fremdquelle.h"

enum class Quellart : int16_t { Kasse = 1, Fakt = 2, Zahlungen = 3 };

// The QZ-Kasse file of a client in a folder: "QZKA" + the number with at least three digits +
// ".MDB" (client 7 gives QZKA007.MDB); an existing file of that name in another letter case is
// found.
QString KassendateiBilden(const QString& ordner, int32_t mandantNr);
// The payment file of a folder: "QZSEPA.MDB" or "QZDTA.MDB", found without regard to case; empty
// when the folder has none.
QString ZahlungsdateiSuchen(const QString& ordner, bool sepa);

// What the controls of a tab describe.
struct Quellauswahl {
    Quellart Art = Quellart::Kasse;
    QString Datei;                    // full path of the source file
    Date Von, Bis;
    bool BereitsImportierte = false;  // list the rows already taken over
    bool Sammelbeleg = false;         // QZ-Kasse: one collective document
    int32_t AbsenderNr = 0;           // QZ-DTA/QZ-SEPA: the sender
};

// The rows of the last reading, in the order of the selection.
struct Quellsätze {
    Quellart Art = Quellart::Kasse;
    std::shared_ptr<Fremdquelle> Quelle;
    QString Datei;
    QString Tabelle, Schlüsselfeld, Markenfeld;
    std::vector<Fremdfeld> Felder;
    std::vector<std::vector<Variant>> Zeilen;
    // QZ-Kasse: 1 single bookings, 2 collective document (the mode the rows were read in).
    int Sammelbelegmodus = 1;

    bool HatFeld(const QString& name) const { return Feldposition(Felder, name) >= 0; }
    // The value of a field of a row; Null when the table has no such field.
    Variant Wert(size_t zeile, const QString& feld) const;
};

struct Quellergebnis {
    std::shared_ptr<Quellsätze> Sätze;  // none when the file is missing or could not be opened
    QString Statustext;                 // the tab's status label
    QString Meldung;                    // a failure to show, empty when none
    int Sammelbelegmodus = 0;           // QZ-Kasse: 0 without file, else 1 or 2
};

// Opens a source file in place of FremdquelleÖffnen while installed (a test's stand-in for a file
// that cannot be written); an empty function removes it.
void QuellenöffnerSetzen(std::function<std::shared_ptr<Fremdquelle>(const QString&)> öffner);

// Reads the selection. The result replaces whatever was read before, also when the file is
// missing or fails to open. `quelle`, when given, is used in place of opening the file.
Quellergebnis QuelleLesen(const Quellauswahl& auswahl, std::shared_ptr<Fremdquelle> quelle = {});

// Which buttons are enabled after a reading: with rows listed exactly one of them.
struct Schaltflächen {
    bool Zurücksetzen = false;
    bool Importieren = false;
};
Schaltflächen SchaltflächenRegel(bool zeilenVorhanden, bool bereitsImportierte);

// The collective summary of QZ-Kasse rows: one entry per pair of outgoing account and contra or
// VAT account, netted to one side, in the order in which the pairs first occur.
struct Sammelsumme {
    QString Ausgangskonto, Konto;
    Currency Soll, Haben;
};
std::vector<Sammelsumme> SammelsummenBilden(const Quellsätze& sätze);

// The preview grid's content.
struct Importvorschau {
    QString Titel;
    QStringList Spalten;
    std::vector<int16_t> Typen;   // Jet type per column
    std::vector<std::vector<Variant>> Zeilen;
    bool Sammelansicht = false;
};
Importvorschau VorschauAufbauen(Quellart art, const QString& pfad, const Quellsätze* sätze, bool sammelansicht);

// ----- the ten accounts of a QZ-DTA/QZ-SEPA sender ----------------------------------------------

using Sachkonten = std::array<QString, 10>;
// The labels of the ten positions (0-4 credit transfer, 5-9 direct debit).
QStringList Zuordnungsbezeichnungen();
// The stored entry of a sender: number "@" accounts 0-4 ";" "@" accounts 5-9 ";" "@" flag.
QString AbsenderAngabenText(const QString& nummer, const Sachkonten& konten, int flag);
// Replaces the entry of the sender (matched by the value of its leading number); nothing when the
// list has none or the number is negative.
void AbsenderAngabenSpeichern(QStringList& liste, const QString& nummer, const Sachkonten& konten, int flag);
// Loads the sender's accounts and flag; a sender without an entry gets "<number>@" appended and
// ten empty accounts.
void AbsenderAngabenLaden(QStringList& liste, const QString& nummer, Sachkonten& konten, int& flag);
// The entries stored in the client settings (keys "QZDTAWinAbsenderAngaben" + number), in key order.
QStringList AbsenderAngabenEinlesen();
// Writes every entry under its key.
void AbsenderAngabenSchreiben(const QStringList& liste);

// ----- reset and run ---------------------------------------------------------------------------------

// Clears the import flag of every listed row (and the client's marks of them) in one
// transaction. Empty on success, else the message to show; on failure nothing is changed.
QString ImportstatusZurücksetzen(const Quellsätze& sätze);

// What the run takes from the window.
struct Übernahmeangaben {
    QString Währung;              // QZ-Kasse KCombo1 / QZ-Fakt FCombo1
    Date Sammelbelegdatum;        // QZ-Kasse collective document
    bool BelegNrÜbernehmen = false;
    QString StartBelegNr;
    Variant Stapel;               // 0..99, anything else counts 0
    Sachkonten Konten;            // QZ-DTA/QZ-SEPA: the shown sender's accounts
};

struct Übernahmeergebnis {
    bool Ausgeführt = false;      // false: refused before the first row (`Text` says why)
    long ImportierteBuchungen = 0, NeueKonten = 0, FehlendeZeilen = 0;
    long Fehlerhafte = 0;         // bookings that failed and were undone
    long Gesperrt = 0;            // bookings dated in a closed month, not imported
    long Unausgeglichen = 0;      // payments whose lines do not balance, not imported
    QString Text;                 // the refusal or the closing summary
};

// The run: checks, then every listed row (or summary entry) becomes one booking under a
// savepoint of one transaction; the summary tells what happened. Shows nothing itself.
Übernahmeergebnis ImportDurchführen(const Quellsätze& sätze, const Übernahmeangaben& angaben);

// The message shown once per source that cannot be written.
QString ImportmarkenHinweis(Quellart art);
