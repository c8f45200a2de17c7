/*
 * Opens the user administration as a modal dialog for a calling program, hands it the caller's
 * table and settings, and turns an exception into a warning in the log.
 */
#include "users/fenster/mBenutzer.h"

#include <memory>

#include "users/fenster/Benutzerverwaltung.h"

void mBenutzer::Daten(const dao::RecordsetPtr& mEinstellungen, bool mTabellenOhneZebramuster, const QString& mIniDatei,
                      const QString& mIniAnwendung, float mMDIHeight, float mMDIWidth, float mMDILeft, float mMDITop,
                      bool mModaleFensterPositionen, int32_t mHilfeContextId, bool mVariableFontGröße,
                      const QString& mHilfeDatei)
{
    // Nothing is reported to the caller: a failure leaves the records as far as they were written.
    try {
        auto dialog = std::make_unique<Benutzerverwaltung>();
        // Must come before the dialog's Daten, which decides from this name whether F1 is enabled.
        dialog->HilfedateiSetzen(mHilfeDatei);
        dialog->ProgrammVersion(mVersionsNr, mBenutzerAnzSchutz);
        dialog->Daten(mEinstellungen, mTabellenOhneZebramuster, mIniDatei, mIniAnwendung, mMDIHeight, mMDIWidth,
                      mMDILeft, mMDITop, mModaleFensterPositionen, mHilfeContextId, mVariableFontGröße);
        // Blocks until the dialog is closed; the records were written while it was open, so its
        // result is not needed.
        dialog->exec();
    } catch (const std::exception& f) {
        qWarning("Benutzerverwaltung: %s", f.what());
    } catch (...) {
        qWarning("Benutzerverwaltung: unbekannter Fehler");
    }
}
