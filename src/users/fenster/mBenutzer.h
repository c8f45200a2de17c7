#pragma once
// mBenutzer: the way into user management. A program creates an object, tells it which program
// calls (ProgrammVersion: 1 this bookkeeping program, 2 the invoicing program, 3 and 4 the
// cash-book program) and how many functions it protects (ProgrammAnzSchutz: the length of every
// user's flag string, 106 here), then calls Daten, which shows the dialog Benutzerverwaltung
// modally and returns when it has closed. Nothing is returned and nothing reported: every change
// is already written into the user records of the client's settings table through the caller's
// own table view. The object is created directly (no registration) and may be used again.
#include <cstdint>

#include <QString>

#include "platform/dao/Dao.h"
#include "users/BenutzerExport.h"

class QZBENUTZER_EXPORT mBenutzer {
public:
    // The program number and the number of protected functions; both 0 when created. The class
    // checks neither: a count smaller than the caller's cuts the flags of every user saved.
    int16_t mVersionsNr = 0;
    int16_t mBenutzerAnzSchutz = 0;
    void ProgrammVersion(int16_t VersionsNr) { mVersionsNr = VersionsNr; }
    void ProgrammAnzSchutz(int16_t Anz) { mBenutzerAnzSchutz = Anz; }

    // Shows the user administration of the client whose settings view is `mEinstellungen` (the
    // caller's updatable view on `Einstellungen`, positioned by its key): grids without
    // alternating row colours, the settings file in which the dialog keeps its position and the
    // application name handed to it, the caller's main window geometry in pixels (height, width,
    // left, top; the dialog opens at 70 per cent of it, centred), whether stored window positions
    // are restored, the dialog's help context, a flag that is accepted and not used, and the help
    // file. Returns when the dialog is closed; never throws.
    void Daten(const dao::RecordsetPtr& mEinstellungen, bool mTabellenOhneZebramuster, const QString& mIniDatei,
               const QString& mIniAnwendung, float mMDIHeight, float mMDIWidth, float mMDILeft, float mMDITop,
               bool mModaleFensterPositionen, int32_t mHilfeContextId, bool mVariableFontGröße,
               const QString& mHilfeDatei);
};
