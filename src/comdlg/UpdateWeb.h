#pragma once
// Web update: compares the installed version with the version file on the update server, shows
// the release notes, downloads the offered file and hands it over to the update program through
// the setting "WebupdateV4_DateiAktion". The version file is used only when its detached
// signature ("<file>.sig") checks against the release key the program carries; it names, signed,
// the release and the size and SHA-256 of every file it offers, and a download is used only when
// it is exactly that file. A version file older than the installed program is refused.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "comdlg/ComDlgExport.h"
#include "comdlg/Hilfsroutinen.h"

class QWidget;

namespace comdlg {

struct QZCOMDLG_EXPORT UpdateParameter {
    QString mAppName;
    QString mAppZusatzname;
    QString mAppVerzeichnis;      // the program's folder, ending in "/"
    QString mAppExeName;          // program file name without extension
    QString mAppProductName;
    int16_t mAppMajor = 0;
    int16_t mAppRevision = 0;
    QString mUrlPrüfDatei;        // the version file's name
    QString mIniDatei;
    QString mIniAnwendung;
    Hauptfenstermaß mHaupt;
    bool mModaleFensterPositionen = true;
    int32_t mHilfeContextId = 0;
    bool mVariableFontGröße = false;
    QString mHilfeDatei;
    QString Updateordner;         // where downloads go; empty: the user's data folder + "Update/"
    QByteArray Schlüssel;         // public key of the signatures; empty: the release key
    QWidget* Owner = nullptr;
};

// Largest version file (and signature file) taken from the server.
inline constexpr int64_t MaximaleVersionsdatei = 64 * 1024;
// Largest update file taken from the server, whatever size the version file announces.
inline constexpr int64_t MaximaleUpdatedatei = int64_t(1) << 30;

// A file the version file offers: its name, size and SHA-256 (hex, lower case).
struct QZCOMDLG_EXPORT AngekuendigteDatei {
    QString Name;
    int64_t Größe = 0;
    QByteArray Sha256;
};

// What a version file announces.
struct QZCOMDLG_EXPORT Versionsinfo {
    bool VersionGefunden = false, ReleaseGefunden = false, HinweiseGefunden = false, DateiGefunden = false;
    QString Version, Release;     // numbers without leading zeros, or empty
    QString Hinweise;
    QString Dateiwert;            // the "ReleaseDatei:" value as written
    QStringList Dateien;          // variants: file names
    QStringList Beschreibungen;   // variants: descriptions
    bool Folgeversion = false, SetupNeu = false;
    // "ReleaseDateiHash: name;size;sha256|…": every file offered, with size and checksum.
    std::vector<AngekuendigteDatei> Angekündigt;
    const AngekuendigteDatei* Angekündigte(const QString& name) const;
};
QZCOMDLG_EXPORT Versionsinfo VersionsdateiAuswerten(const QString& text);
// The notes newer than the installed release ("Nur neuere Hinweise anzeigen"); empty when the
// notes do not say.
QZCOMDLG_EXPORT QString NeuereHinweise(const QString& hinweise, const QString& version, const QString& release, int revision);
// Whether a name from the server is a plain file name that may be used in a local path.
QZCOMDLG_EXPORT bool EinfacherDateiname(const QString& name);
// The folder downloads go to: the user's data folder + "qzbuch/Update/".
QZCOMDLG_EXPORT QString StandardUpdateordner();
// The address of the update folder: setting "UpdateServer" of section "WebUpdate" or the built-in
// server, followed by "/html/download/". An address without scheme ("www.qz-buch.de/update") is
// read as host and path over http: the signatures, not the transport, protect what is installed.
QZCOMDLG_EXPORT QString UpdateAdresse(const QString& iniDatei, const QString& abschnitt);

class QZCOMDLG_EXPORT UpdateWeb {
public:
    // Shows the web-update window modally; the result is the hand-over setting.
    void Daten(const UpdateParameter& p);
};

// Starting the web update from the program: prepares the hand-over setting, shows the window
// and, when a file waits for installation, starts the update program. True when the update
// program runs and the caller must now end.
struct QZCOMDLG_EXPORT WebUpdateAufruf {
    UpdateParameter Parameter;
    QString Programmordner;       // where "qzupdater" lies
    QString Updateprogramm = QStringLiteral("qzupdater");
};
QZCOMDLG_EXPORT bool WebUpdateStarten(const WebUpdateAufruf& aufruf);

} // namespace comdlg
