#pragma once
// What both backup windows share: the backup folder kept in the settings file and its choice,
// the option boxes read from the settings, the safety copy made before a file is overwritten,
// and the texts of the restore question, the error question and the archive check.
#include <optional>

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QProgressBar;
class QWidget;

namespace comdlg {

// The backup folder stored under "SicherungsLaufwerk", ending in "/". A stored archive path
// ("…/QZBuchSicherungZusatz.ZIP/") gives the archive's folder.
QString SicherungsordnerLesen(const QString& anwendung, const QString& abschnitt, const QString& iniDatei,
                              const QString& vorgabe);
// Asks for a new backup folder; nothing when the user cancels. Choosing an archive file gives
// its folder. The result ends in "/".
std::optional<QString> SicherungsordnerWählen(QWidget* owner, const QString& aktuell);
// Sets a check box from the first comma-separated field of a settings key: a number 0 to 2 sets
// it (0 unchecked), no number unchecks it, any other number leaves it as it is.
void KästchenLesen(QCheckBox* box, const QString& anwendung, const QString& abschnitt, const QString& schlüssel,
                   const QString& vorgabe, const QString& iniDatei);

// The status panel of a backup window: a text above a percentage bar, hidden at first.
QWidget* StatusanzeigeBauen(QWidget* eltern, QLabel*& text, QProgressBar*& balken);
// The help line of the buttons 0 close, 1 start (its caption), 2 test, 3 repair, 4 backup folder.
QString Knopfhilfe(int index, const QString& beschriftung);

// Copies `datei` to `kopie` without risking an older copy: the file is first copied under a
// temporary name beside `kopie`, which then takes the place of the old copy in one step. On
// failure the old copy stays as it was and `fehler` receives a German message.
bool SicherheitskopieAnlegen(const QString& datei, const QString& kopie, QString* fehler = nullptr);

// Unpacks the archive into a temporary folder below `ablage` and checks every database in it
// whole; the entry names of the damaged ones (also those that cannot be unpacked).
QStringList DatenbankenPrüfen(const QString& archiv, const QString& ablage);

// The question before a restore (OK to go on).
QString Rücksicherungsfrage();
// The question after an error of the ZIP engine: Yes stops the action.
QString ZipFehlerfrage(bool rücksicherung, int nummer, const QString& fehlertext);
// The closing text of an archive test or repair with the engine's result `nummer`.
QString Prüfergebnis(bool reparieren, int nummer, bool abgebrochen, const QString& fehlertext);

} // namespace comdlg
