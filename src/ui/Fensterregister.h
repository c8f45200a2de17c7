#pragma once
// The register of the work windows and dialogs the main window's commands open. Each window's
// subsystem registers a factory under the form's name; the main window asks the register when a
// command needs the window. A command whose window is not registered tells the user that this
// part of the program is still to come.
#include <functional>
#include <utility>

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// How an open window of the form is found again before a new one is made.
enum class Wiederfinden {
    NachArt,    // the open window of the same kind (`Daten` as text)
    NachTitel,  // the open window whose caption holds `Titel` (any window of the form when empty)
    Nie,        // every call makes a window of its own
};

// What a command hands to the window before it is shown (the form's public members).
struct Fensteraufruf {
    Fensteraufruf() = default;
    Fensteraufruf(QString form, QVariant daten = {}, QString titel = {}, QWidget* hauptfenster = nullptr)
        : Form(std::move(form)), Daten(std::move(daten)), Titel(std::move(titel)), Hauptfenster(hauptfenster)
    {
    }

    QString Form;        // "StammMaske", "StammTabellen", "GuvBilanz", …
    QVariant Daten;      // kind or list-type code, True/False, a record …
    QString Titel;       // the title the window is reused by (may be empty)
    QWidget* Hauptfenster = nullptr;
    Wiederfinden Suche = Wiederfinden::NachArt;
    // The name the notice of a part still to come gives when the form is not registered (empty:
    // the title, else the form's name).
    QString Programmteil;
};

// Makes the window (not shown yet). A modal command shows a QDialog with exec(); a work window is
// put into the main window's frame.
using Fensterfabrik = std::function<QWidget*(const Fensteraufruf&)>;
// A command of another subsystem that runs without a window of its own here (backup, web update).
using Fremdbefehl = std::function<void()>;

void FensterfabrikRegistrieren(const QString& form, Fensterfabrik fabrik);
Fensterfabrik Fensterfabrik_(const QString& form);
// The names of the registered forms, sorted.
QStringList RegistrierteFormen();
void FremdbefehlRegistrieren(const QString& name, Fremdbefehl befehl);
Fremdbefehl Fremdbefehl_(const QString& name);
// Removes every registration (tests).
void FensterregisterLeeren();

// "Der Programmteil „<Name>“ folgt in einer späteren Ausbaustufe und ist noch nicht verfügbar."
// with the information icon and the program title.
void ProgrammteilFolgtMelden(const QString& name);
QString ProgrammteilFolgtText(const QString& name);
