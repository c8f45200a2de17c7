#pragma once
// The run of the closing assistant: after one confirmation it locks the year's open bookings,
// writes the year archive and locks the twelve months (each when chosen), then carries the
// balances of its table into the next year's opening balances and raises the booking year.
//
// The carry-forward is all or nothing: the zeroing of the next year's opening balances of the
// accounts without Saldierung, the write of the table, Mandant.Buchungsjahr and the next year's
// Kontenwerte rows run in one transaction; the program's year and the status bar follow only after
// the commit. A failed carry-forward leaves opening balances, flags and year as they were; the
// actions of the three chosen steps stay done.
#include <array>
#include <cstdint>
#include <functional>

#include <QString>

#include "base/ArrayObjekt.h"

// The six choices of the window, stored as client settings.
struct Abschlussoptionen {
    bool Stapel = true;          // lock the open bookings of the fiscal year
    bool GDPdU = true;           // write the year archive
    bool Monatssperre = true;    // lock the twelve months
    bool ZahlformatSH = false;   // the table in Soll/Haben form
    bool EingabeSperre = false;  // the table takes no edits; Konten is not written
    bool KontenAlle = false;     // the table lists all stock accounts
};

// The choices stored for the client ("AbschlussAssistent…"), the presets where none is stored.
Abschlussoptionen AbschlussoptionenLesen();
void AbschlussoptionenSpeichern(const Abschlussoptionen& o);

// The captions of the three action boxes, in the order of the run.
inline const QString AktionStapel = QStringLiteral("Alle Buchungsstapel abschließen / festschreiben");
inline const QString AktionGDPdU = QStringLiteral("GDPdU-Daten zur Dokumentation / Prüfung erzeugen");
inline const QString AktionMonatssperre = QStringLiteral("Alle Monate sperren");

// The confirmation of a run that closes year `jahr`.
QString AbschlussBestätigungstext(int16_t jahr, const Abschlussoptionen& o);

// The client setting of free index text n (1 to 3) of the year archive of the open client.
QString ArchivZusatztextSchlüssel(int n);

// What the run takes from outside.
struct Abschlussdienste {
    // Asks the confirmation; true for Yes. Without it a message box asks.
    std::function<bool(const QString& text, const QString& titel)> Bestätigen;
    // Shows the step under way (the window's help panel). May be empty.
    std::function<void(const QString& text)> Schritt;
    // Writes the year archive of a year with the three free index texts and returns what it wrote.
    // Without it the program's year archive runs (JahresarchivErstellen, short closing text).
    std::function<QString(int16_t jahr, const std::array<QString, 3>& zusatztexte)> Archivieren;
};

struct Abschlusslaufergebnis {
    bool Bestätigt = false;     // the user confirmed; the run took place
    bool Erhöht = false;        // the carry-forward was committed and the year raised
    QString Bestätigung;        // the confirmation text shown
    QString Zusammenfassung;    // the summary shown at the end
    long Festgeschrieben = -1;  // bookings locked (-1: the step did not run or failed)
    long Vortragszeilen = 0;    // rows of the table written
};

// The whole run over the table (rows of the carry-forward table, see Saldentabelle.h).
Abschlusslaufergebnis AbschlussDurchführen(const Abschlussoptionen& o, const ArrayObjekt& tabelle, const Abschlussdienste& dienste);
