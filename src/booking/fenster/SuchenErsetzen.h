#pragma once
// Search and replace in the bookings that the data search of the booking form has found: the
// dialog lists the bookings that may be changed, takes the new contents of up to twelve fields
// and runs the change (booking/SuchenErsetzen.h). The caller sets SuchInit and shows it modally.
#include <array>
#include <vector>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"
#include "booking/SuchenErsetzen.h"
#include "platform/dao/Dao.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TDBGrid;

class SuchenErsetzen : public QDialog {
public:
    explicit SuchenErsetzen(QWidget* parent = nullptr);
    ~SuchenErsetzen() override;

    // The caller's font and its recordset of found bookings (the dialog works on a clone).
    void SuchInit(const QFont& mfnt, dao::Recordset& SuchRecset);

    void BuchungenErmitteln();
    void AnzahlZuÄnderndeAnzeigen();
    void Markierungsmodus();
    // The new content typed into row `zeile` of the replacement table; refused: the previous one stays.
    void InhaltÜbernehmen(int zeile, const QString& text);
    void Ausführen();

    QGroupBox* C1Elastic2 = nullptr;
    std::array<QLabel*, 3> C1Elastic3{};   // 0 "Gesamt", 1 "Nicht änderbar", 2 "Änderbar"
    QProgressBar* C1Elastic3_3 = nullptr;  // "Aktuell zu ändernde Buchungen" (objectName "C1Elastic3(3)")
    TDBGrid* TDBGrid1 = nullptr;
    TDBGrid* TDBGrid2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* SelektivDruck = nullptr;
    std::array<QPushButton*, 2> commask{};  // 0 "Abbruch", 1 "Suchen und Ersetzen ausführen.."

    Ersetzungsliste Liste;
    ArrayObjekt Buchungsliste;
    ArrayObjekt Ersetzungstabelle;
    std::vector<Ersetzungsfeld> Felder;
    dao::RecordsetPtr Duplikat;

    static constexpr int HilfeKontext = 695;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;
    // Cancelled (the button, the close box, Esc outside a cell): a content refused in the
    // replacement table keeps the dialog open with its message.
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void spaltenbreitenSetzen();
    void ersetzungstabelleFüllen();
    // The check of a content typed into the replacement table (BeforeColUpdate).
    void InhaltPrüfen(int spalte, Variant& wert, bool& cancel);
    bool aktiviert_ = false;
};
