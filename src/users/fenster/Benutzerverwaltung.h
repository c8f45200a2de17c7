#pragma once
// The user administration dialog `Benutzerverwaltung`: an administrator gives each of the 22 user
// slots of a client a display name, a password and, for the numbered users, the permission for
// every protected function of the calling program. There is no cancel: every change is written
// into the slot's record at once (Benutzerdaten), when a field is left, a grid cell is committed
// or one of the "all" buttons is pressed. On closing it warns when the administrator has no
// password.
//
// Passwords are write-only: the password field is empty when a slot is shown, with a note when a
// password is stored; a typed text replaces the password when the field is left, an empty field
// keeps it, and "Passwort löschen" removes it.
//
// Shown by mBenutzer::Daten; a caller sets ProgrammVersion, the help file and Daten, then shows
// it modally.
#include <array>
#include <cstdint>

#include <QDialog>
#include <QString>

#include "base/ArrayObjekt.h"
#include "comdlg/Hilfsroutinen.h"
#include "platform/dao/Dao.h"
#include "users/BenutzerExport.h"
#include "users/Benutzerdaten.h"

class C1Elastic;
class QComboBox;
class QLineEdit;
class QShortcut;
class QZXPButton;
class TDBGrid;

class QZBENUTZER_EXPORT Benutzerverwaltung : public QDialog {
    Q_OBJECT
public:
    explicit Benutzerverwaltung(QWidget* parent = nullptr);
    ~Benutzerverwaltung() override;

    // Program number and number of protected functions (the length of every flag string).
    void ProgrammVersion(int16_t mNr, int16_t mBenutzerAnzSchutz);
    // The help file (F1 opens it only when its name contains ".CHM" in any letter case); set
    // before Daten, which decides the help flag.
    void HilfedateiSetzen(const QString& mHilfeDatei) { hilfedatei_ = mHilfeDatei; }
    // Stores the caller's values and loads the dialog: the settings view on `Einstellungen`, grids
    // without alternating row colours, the settings file for the window position and the
    // application name handed to it, the caller's main window geometry in pixels (height, width,
    // left, top), whether stored window positions are restored, the help context; the last value
    // is kept and not used.
    void Daten(dao::RecordsetPtr mEinstellungen, bool mTabellenOhneZebramuster, const QString& mIniDatei,
               const QString& mIniAnwendung, float mMDIHeight, float mMDIWidth, float mMDILeft, float mMDITop,
               bool mModaleFensterPositionen, int32_t mHilfeContextId, bool mVariableFontGröße);

    // Unloads: saves what the fields still hold and the window geometry, then closes.
    void done(int r) override;

    // `Wert` when MinWert <= Wert <= maxwert, else `vorgabewert`.
    static int16_t TrapInt(int16_t Wert, int16_t MinWert, int16_t maxwert, int16_t vorgabewert);

    // Controls (objectName = name; arrays "MButton1(0)").
    C1Elastic* C1Elastic1;
    QComboBox* Combo1;
    std::array<QLineEdit*, 2> MskText{};       // 1 name, 0 password
    TDBGrid* TDBGrid1;
    std::array<QZXPButton*, 4> MButton1{};     // 0 "Schließen", 1 "Alles erlauben", 2 "Alles verbieten", 3 "Passwort löschen"

    // The slot shown (-1 before the first selection) and its rights array (rows 1 to n, column 0
    // the function's name, column 1 the permission).
    int16_t GewählterBenutzer() const { return slot_; }
    const ArrayObjekt& Rechte() const { return rechte_; }
    const Benutzerdaten& Satzdaten() const { return benutzer_; }
    bool HilfeVorhanden() const { return hilfeFlag_; }
    int32_t HilfeKontext() const { return hilfeKontext_; }

    // Texts of the password field's note.
    static QString PasswortNotizGesetzt() { return QStringLiteral("gespeichert"); }
    static QString PasswortNotizLeer() { return QStringLiteral("kein Passwort"); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void laden();
    void auswählen(int16_t slot);
    // Saves the fields and the rights of the slot shown; a typed password is then cleared.
    bool speichern();
    // Saves when the fields hold what is not stored yet (a changed name, a typed password).
    void offeneEingabenSpeichern();
    void feldVerlassen(int feld);
    bool gridBearbeitungBeenden();   // false when the cell being edited was refused
    void zellenÜbernehmen();
    void erlaubnisUmschalten(long zeile);
    void knopf(int index);
    void allesSetzen(int wert);
    void passwortLöschen();
    void schließen();
    // True when the dialog may close; otherwise the administrator was selected for a password.
    bool administratorPasswortPrüfen();
    void passwortNotiz();
    void spaltenbreitenSetzen();
    void hilfe();

    Benutzerdaten benutzer_;
    ArrayObjekt rechte_;
    std::vector<Variant> gezeigt_;    // column 1 as loaded or last saved
    QString geladenerName_;
    int16_t slot_ = -1;
    bool geladen_ = false;
    bool aktiviert_ = false;
    bool imAuswählen_ = false;
    bool ohneZebramuster_ = false;
    QString iniDatei_, iniAnwendung_;
    comdlg::Hauptfenstermaß haupt_;
    bool modalePositionen_ = false;
    int32_t hilfeKontext_ = 0;
    bool variableFontGröße_ = false;
    QString hilfedatei_;
    bool hilfeFlag_ = false;
    QShortcut* f1_ = nullptr;
};
