#pragma once
// The update program's run: waits until the program has ended, puts a downloaded program file in
// the place of the old one (kept under the backup name) or runs a downloaded installer, and
// starts the program again. Every downloaded file is used only when its signature checks; a new
// program file is copied first and the copy is checked and then put in place, so that what was
// checked is what runs; an installer is copied into a folder of the run alone, and that copy is
// checked and started.
#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace updater {

struct Aufruf {
    QString Prog;         // program file name
    QString Download;     // downloaded file name
    QString ProgBackup;   // name the old program file keeps
};

// Reads "/Download:x /Prog:y /ProgBackup:z": split at "/", keys without regard to case, values
// trimmed; a later key replaces an earlier value. Values that are no plain file names are dropped.
Aufruf AufrufLesen(const QString& argumenttext);

struct Umgebung {
    QString Programmordner;   // ending in "/"
    QString Updateordner;     // where the download lies, ending in "/"
    QByteArray Schluessel;    // public key of the signatures (the release key)
    QString Sperrdatei;       // the program's single-instance lock
    int WarteMs = 2000;       // how long the program may take to end before the question comes
    int PauseMs = 1000;       // between two questions while the program still runs
    // Starts a program file (detached); true when it runs.
    std::function<bool(const QString& pfad)> Starten;
};

// What the run did, for the caller and the tests.
struct Ergebnis {
    bool Ersetzt = false;
    bool InstallerGestartet = false;
    QString Gestartet;        // program started at the end, or empty
};

Ergebnis Ausfuehren(const Aufruf& a, const Umgebung& u);

} // namespace updater
