#pragma once
// Which files changed since their last good backup. Linux files carry no archive attribute, so
// the library keeps a record of every file that went into an archive closed without error: its
// size, modification time and SHA-256. A file counts as changed when it has no record, or when
// its size or time differ and its content differs as well.
#include <cstdint>
#include <map>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "comdlg/ComDlgExport.h"

namespace comdlg {

// The state of one file as it went into an archive.
struct Dateistand {
    QString Pfad;
    int64_t Größe = 0;
    int64_t ZeitMs = 0;
    QByteArray Prüfsumme;   // SHA-256 of the bytes packed, hex
};

class QZCOMDLG_EXPORT Sicherungsstand {
public:
    // The record file; an empty path keeps nothing (every file counts as changed).
    explicit Sicherungsstand(const QString& datei = QString());

    // The record file that belongs to a settings file: "Sicherungsstand.txt" in its folder.
    static QString DateiZurEinstellungsdatei(const QString& iniDatei);

    bool Geändert(const QString& pfad) const;
    // Records the current state of the files (after a restore wrote them) and writes the record
    // file. False when it could not be written.
    bool Vermerken(const QStringList& pfade);
    // Records the states the files had when they went into an archive that was closed without
    // error: a change made after the copy was taken counts as a change.
    bool Vermerken(const std::vector<Dateistand>& stände);
    // Forgets the files (they count as changed again).
    bool Vergessen(const QStringList& pfade);

private:
    struct Stand {
        int64_t Größe = 0;
        int64_t ZeitMs = 0;
        QByteArray Prüfsumme;   // SHA-256, hex
    };
    bool Schreiben() const;
    QString datei_;
    std::map<QString, Stand> stände_;
};

// SHA-256 of a file's content, hex; empty when it cannot be read.
QZCOMDLG_EXPORT QByteArray DateiPrüfsumme(const QString& pfad);

} // namespace comdlg
