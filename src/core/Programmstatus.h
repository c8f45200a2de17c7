#pragma once
// Program-wide state: one object for the installation and the run, one for the open client.
// Routines reach the variables through Programm() and OffenerMandant(); the members carry the
// names that the rest of the program uses.
#include <array>

#include <QString>

// Installation and run: set at start-up, valid for the whole run.
struct Programmstatus {
    QString Programmverzeichnis;   // trailing "/"
    QString Grafikverzeichnis;     // trailing "/"
    QString LokalesVerzeichnis;    // holds QZBUCH.INI; trailing "/"
    QString GlobalesVerzeichnis;   // trailing "/"
    QString ReportVerzeichnis;     // trailing "/"
    QString DruckerVerzeichnis;    // trailing "/"
    QString Datenverzeichnis;      // client databases; trailing "/"
    QString Hilfedatei;
};

// The open client: replaced at every client change.
struct Mandantstatus {
    int AktuellerMandant = -1;
    QString MandantDateiname;
    // Amount formats by kind (0 = amounts of the main currency).
    std::array<QString, 7> Zahlenformate;
};

Programmstatus& Programm();
Mandantstatus& OffenerMandant();
