#pragma once
// The backup entry: a caller describes its files as masks, names the archives and passes its
// settings file; Sichern::Daten shows the backup or restore window modally.
#include <cstdint>

#include <QFont>
#include <QIcon>
#include <QString>

#include "comdlg/ComDlgExport.h"
#include "comdlg/Hilfsroutinen.h"

class QWidget;

namespace comdlg {

struct QZCOMDLG_EXPORT SicherungsParameter {
    QString mAktuellesDatenlaufwerk;   // data folder, ending in "/"
    QString mReportVerzeichnis;        // folder of a mask without one
    bool mSichernFlag = true;          // true backup, false restore
    QString mKommentar;
    QString mHauptDatei;               // the current client database
    QString mSicherungsMaske;          // ";"-separated folder + pattern
    QFont mFnt;
    QString mIconDatei;
    QIcon mIcon;                       // window icon; when empty the picture of mIconDatei
    int16_t mAktuellerMandant = 0;
    QString mZipDateiname;             // base name of the archives
    QString mIniDatei;
    QString mIniAnwendung;
    QString mIniAbschnitt;
    Hauptfenstermaß mHaupt;
    bool mModaleFensterPositionen = true;
    QString mHilfeDatei;
    int32_t mHilfeContextId = 0;
    bool mVariableFontGröße = false;
    QWidget* Owner = nullptr;
};

class QZCOMDLG_EXPORT Sichern {
public:
    // Shows the backup (or restore) window and returns when it is closed.
    void Daten(const SicherungsParameter& p);
};

} // namespace comdlg
