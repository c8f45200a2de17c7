#pragma once
// The data directory: searching folders for client databases, switching the data directory (and
// with it the open client), and the commands of the data-directory window that end in a switch.
//
// Client files are those whose name MandantNummerAusDateiname reads as a client number and that
// the program opens under that number ("QZBU" + number with at least three digits + ".MDB", any
// letter case), so that every command acts on the file the list shows.
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

class DatenlaufwerkHistorie;

// ---- The search ----

// One client file found.
struct Mandantenfund {
    int16_t Mandant = 0;
    QString Ordner;        // the folder, ending in "/"
    QString Datei;         // the file's name as it lies in the folder
    QDateTime Geändert;    // last write
};

// Whether a file name counts for the search: a client file (see above), and of client `nummer`
// when that is above 0. The number of the file, or -1.
int MandantendateiNummer(const QString& name, int nummer = 0);

// A folder a search can start from: the user's home folder and the mounted file systems.
struct Suchstart {
    QString Ordner;   // ending in "/"
    QString Text;     // as the list shows it: "/home/anna/ [Persönlicher Ordner]", "/media/usb/ [vfat]"
};
std::vector<Suchstart> SuchstartListe();

// The search of a folder and everything below it. It never follows a link, never enters a folder
// twice (bind mounts), skips /proc, /sys and /dev, and lists hidden folders like all others; a
// folder that cannot be listed adds nothing. Before each folder `Zwischendurch` runs (by default
// the event loop once), so that a key press can call Anhalten(); the search then ends after the
// entry in hand and keeps the rows found so far.
class Mandantensuche {
public:
    // `nummer` above 0: only the files of that client; else all client files.
    explicit Mandantensuche(int nummer = 0);

    // Searches `startordner` and all folders below it; returns the number of files found by this call.
    int Suchen(const QString& startordner);
    void Anhalten() { läuft_ = false; }
    bool Läuft() const { return läuft_; }
    // True when the last search was stopped before its end.
    bool Angehalten() const { return angehalten_; }

    // The text of a file time in local time: "05.03.2024     14:07:09" (five spaces).
    static QString DateizeitText(const QDateTime& zeit);

    std::vector<Mandantenfund> Ergebnis;
    std::function<void()> Zwischendurch;

private:
    void ordnerDurchsuchen(const QString& ordner, std::vector<QString>& unterordner, bool start);

    int nummer_ = 0;
    bool läuft_ = false;
    bool angehalten_ = false;
    std::set<std::pair<unsigned long long, unsigned long long>> gesehen_;
};

// Columns of the result and their sort types: 0 client (number), 1 folder (text), 2 last change (date).
enum Fundspalte { FundMandant = 0, FundOrdner = 1, FundGeändert = 2 };

// Sorts the rows by the column; rows of equal folders are ordered by client number ascending.
void FundeSortieren(std::vector<Mandantenfund>& funde, int spalte, bool absteigend);

// The caption of the result after a search: "3 gefundene Mandanten in /home/anna/ [Persönlicher Ordner]".
QString SuchergebnisText(int anzahl, const QString& starttext);

// ---- The switch ----

// Switches the data directory to `ordner` and opens client `mandant` there (-1: any client of the
// folder). The same folder with -1 changes nothing. Where the folder holds no client file, client
// 0 "Neuer Mandant" is created (for -1; for a given number the first free number) and opened.
// When nothing could be opened (also a refused password), the user is told, and the old directory
// and client come back. Afterwards the directory is stored under "Datenlaufwerk"; after a
// successful switch it goes to the top of the history (`historie`, else the history file).
// `interaktiv`: password, login and reminders as at any change of client. True when a client of
// the new folder is open.
bool DatenlaufwerkWechseln(int16_t mandant, const QString& ordner, DatenlaufwerkHistorie* historie = nullptr,
                           bool interaktiv = true);

// The commands of the data-directory window. Each returns true when it switched (the window then
// closes) and false when the user said No or nothing could be done (the window stays open).

// The folder dialog's prompt.
QString OrdnerwahlHinweis();
// A folder chosen in the folder dialog.
bool GewähltenOrdnerEinstellen(const QString& ordner, DatenlaufwerkHistorie* historie = nullptr, bool interaktiv = true);
// Activates the found client where it lies, after the question.
bool MandantenfundAktivieren(const Mandantenfund& fund, DatenlaufwerkHistorie* historie = nullptr, bool interaktiv = true);
// Copies the found client into the current data directory and activates the copy, after the
// question. An existing target is never overwritten; a failed copy is reported and nothing switched.
bool MandantenfundKopieren(const Mandantenfund& fund, DatenlaufwerkHistorie* historie = nullptr, bool interaktiv = true);
