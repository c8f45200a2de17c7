#pragma once
// Helpers of the dialog library: the library's own forms of the path helpers, the window
// position kept in the caller's settings file, the file listing of the backup, file times,
// short paths and the German texts of Qt's standard dialogs.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "comdlg/ComDlgExport.h"

class QWidget;

namespace comdlg {

class Sicherungsstand;

// Path up to and including its last "/" (or "\" or ":"); without one the fallback folder. The
// result always ends in "/", so an empty fallback gives a lone "/".
QZCOMDLG_EXPORT QString VerzeichnisAusPfad(const QString& pfad, const QString& ersatz);
// The text after the last "/" or "\"; the empty text when the path has none.
QZCOMDLG_EXPORT QString DateinameAusPfad(const QString& pfad);
// The path with "/" appended when its last character is not a separator; "" gives "/".
QZCOMDLG_EXPORT QString PfadMitBackslash(const QString& pfad);
// True for an existing file; for a folder path ending in "/" when the folder holds a file.
QZCOMDLG_EXPORT bool DateiVorhanden(const QString& pfad);
// The value when minimum <= value <= maximum, else the default.
QZCOMDLG_EXPORT int16_t WertBegrenzen(int64_t wert, int16_t minimum, int16_t maximum, int16_t vorgabe);
// Splits at every occurrence of the separator (letter case ignored); each part trimmed.
QZCOMDLG_EXPORT QStringList TextTeilen(const QString& text, const QString& trenner);
// Wildcard match, letter case ignored: "#" one digit, "?" one character, "*" any run,
// "[abc]", "[a-z]" and "[!abc]" character lists.
QZCOMDLG_EXPORT bool MusterPasst(const QString& name, const QString& muster);

// One row of a backup or restore file list.
struct QZCOMDLG_EXPORT DateilisteZeile {
    bool Aktion = false;       // column 0: selected
    QString Datei;             // column 1: file name or entry name
    QVariant Vom;              // column 2: backup: changed since the last good backup (bool);
                               //           restore: the entry's date and time
    int64_t Größe = 0;         // column 3: size in bytes
    QString Art;               // column 4: label of the mask row
    QString Speicherort;       // column 5: folder of the mask row, ending in "/"
    int Maskenzeile = -1;      // column 6: index of the mask row (-1: none)
};
using Dateiliste = std::vector<DateilisteZeile>;

// Label and name pattern of a category: "Mandant|QZBU###*.MDB" gives "Mandant" and the pattern.
QZCOMDLG_EXPORT void KategorieTeilen(const QString& kategorie, QString& bezeichnung, QString& namensmuster);
// Whether a name belongs to a name pattern: its last characters, as many as the pattern has.
QZCOMDLG_EXPORT bool NamensmusterPasst(const QString& name, const QString& namensmuster);

// Appends the plain files of `ordner` matching `muster` (and the name pattern of `kategorie`)
// to the list, in name order. Column 2 tells whether the file changed since the last good
// backup; without a record of backups every file counts as changed.
QZCOMDLG_EXPORT void DateienErmitteln(const QString& ordner, const QString& muster, Dateiliste& liste,
                                      const QString& kategorie, int maskenzeile,
                                      const Sicherungsstand* stand = nullptr);

// Sets the access and modification time of an existing file (local times; the creation time
// cannot be set here and is ignored). False when the file is missing or cannot be changed.
QZCOMDLG_EXPORT bool DateiZeitSetzen(const QString& pfad, const QDateTime& erstellt,
                                     const QDateTime& zugriff, const QDateTime& geändert);
// The path in canonical form; the empty text for a path that does not exist.
QZCOMDLG_EXPORT QString KurzerPfadname(const QString& pfad);
// The bytes up to the first zero byte as text in code page 1252.
QZCOMDLG_EXPORT QString ByteArrayZuText(const QByteArray& bytes);

// Main window geometry handed to the library's windows, in pixels.
struct QZCOMDLG_EXPORT Hauptfenstermaß {
    double Höhe = 0, Breite = 0, Links = 0, Oben = 0;
};

// Restores (speichern false) or saves (speichern true) a window's position and state in the
// section named after the window's objectName (after its title with `titelAlsAbschnitt`).
// Keys "Position" (left;top;width;height) and "State" (0 normal, 1 minimised, 2 maximised).
QZCOMDLG_EXPORT void FensterPositionVerwalten(QWidget* fenster, bool speichern, bool titelAlsAbschnitt,
                                              int16_t prozent, const QString& anwendung,
                                              bool modalePositionenBehalten, const QString& iniDatei,
                                              const Hauptfenstermaß& haupt);

// Installs the German texts of Qt's own dialogs once per application.
QZCOMDLG_EXPORT void QtTexteDeutsch();

} // namespace comdlg
