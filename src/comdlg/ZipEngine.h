#pragma once
// The ZIP engine of the backup windows and the web update: settings written before an
// operation, the operations (pack, unpack, list, test, repair) and the events they raise while
// they run. Archives are packed through the ZIP layer, so an existing archive is replaced only by
// a complete new one; entries are unpacked only through the layer's checked extraction.
// Archives are not spread over several disks: `Aufteilung` is kept but has no effect.
//
// Every file is packed from a copy of one state: a database through the database engine's online
// copy (a committed state, whatever other stations write meanwhile), any other file read once.
// Chosen entries are unpacked beside their target and then put in its place; a database only
// while no station has it open, and never together with the journal of the file it replaces.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

#include "comdlg/ComDlgExport.h"
#include "comdlg/Sicherungsstand.h"

namespace Zip {
struct Ergebnis;
}

namespace comdlg {

class QZCOMDLG_EXPORT ZipEngine {
public:
    // Operation codes.
    static constexpr int AktionPacken = 1;
    static constexpr int AktionEntpacken = 6;
    static constexpr int AktionAuflisten = 9;

    // Settings.
    QString Archivdatei;
    QString ZuBearbeiten = QStringLiteral("*.*");   // "*.*" or names in double quotes
    QString Quellordner;
    QString Zielordner;
    QString Arbeitsordner;
    bool Aufteilung = false;
    int Aktion = 0;
    // Packing: entry name -> name of the file in Quellordner it is read from, where they differ.
    std::map<QString, QString> Quellnamen;
    // Unpacking chosen entries: entry name -> name the file gets in Zielordner, where they differ.
    std::map<QString, QString> Zielnamen;
    // Unpacking chosen entries: when set, the file about to be replaced is first copied into this
    // folder under its own name (a database as its last committed state).
    QString Sicherungskopieordner;

    // Events, raised while an operation runs.
    std::function<void(const QString& name)> FileStartedCompressing;
    std::function<void(const QString& name, int64_t original, int64_t komprimiert)> FileCompressed;
    std::function<void(const QString& name)> FileStartedDecompressing;
    std::function<void()> FileDecompressed;
    std::function<void(const QString& name, int64_t größe, int tag, int monat, int jahr, int stunde, int minute)> FileInfo;
    std::function<void(double prozent, int64_t bytesDerDatei)> Statistics;
    std::function<void(int fehler)> OnError;
    std::function<void()> ProcessStarted;
    // Lets the caller run pending events and ask to stop (abbrechen = true).
    std::function<void(bool& abbrechen)> ProcessMessages;

    // Packs the files of ZuBearbeiten from Quellordner into Archivdatei. Returns the error number.
    int Packen();
    // After Packen without error: the state of each file as it went into the archive (its size
    // and time before it was copied, and the checksum of what was packed).
    const std::vector<Dateistand>& Gepackte() const { return gepackte_; }
    // Runs the operation of `Aktion` (unpack or list). Returns the error number.
    int Ausführen();
    // Checks the archive and reads every entry; 0 when it is sound.
    int Testen(const QString& archiv);
    // Saves the readable entries into a new archive (the old one kept as ".bak"); 0 on success.
    int Reparieren(const QString& archiv, bool ohneNachfrage);
    // Error number of the last operation (0 = none).
    int Fehlerwert() const { return fehler_; }
    // The engine's own description of an error number (for numbers the callers' tables lack).
    QString Fehlerbeschreibung(int nummer) const;
    // Settings back to their start values (the name maps and the copy folder emptied).
    void Zurücksetzen(const QString& arbeitsordner);

    // The names of a list of quoted names ("a.MDB" "b c.LST").
    static QStringList NamenAusListe(const QString& text);
    // Error number for a result of the ZIP layer.
    static int Fehlernummer(const Zip::Ergebnis& r, bool packen);

private:
    int Fehler(int nummer, const QString& text);
    bool AbbruchGewünscht();
    int AuswahlEntpacken(const QStringList& namen);
    int Einsetzen(const QString& ausgepackt, const QString& ziel, const QString& name);
    int fehler_ = 0;
    std::vector<Dateistand> gepackte_;
    QString fehlertext_;
    int fehlertextNummer_ = 0;
};

// Error numbers of the engine beyond the ZIP layer's own.
enum : int {
    ZipFehlerAbgebrochen = 347,
    ZipFehlerEingabedateiFehlt = 341,
    ZipFehlerNichtGeöffnet = 342,
    ZipFehlerLesen = 348,
    ZipFehlerErzeugen = 349,
    ZipFehlerSchreiben = 350,
    ZipFehlerTempdatei = 367,
    ZipFehlerKeinZip = 376,
    ZipFehlerSpeicher = 203,
    ZipFehlerKeineDateien = 11,
};

} // namespace comdlg
