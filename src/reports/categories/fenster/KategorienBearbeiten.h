#pragma once
// "Kategorien bearbeiten": the report categories of one kind in their order with the accounts of
// the current one; categories are moved, deleted, and made or changed in KategorieZuweisungen.
// Every write goes to the database at once.
#include <array>
#include <vector>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"
#include "reports/categories/Kategorien.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class TDBGrid;

class KategorienBearbeiten : public QDialog {
public:
    explicit KategorienBearbeiten(QWidget* parent = nullptr);

    // True for the GuV categories, false for the Bilanz categories; the font every control gets.
    void Daten(bool guv, const QFont& schrift);

    std::array<QPushButton*, 7> Command1{};
    std::array<QRadioButton*, 6> Option1{};
    std::array<QGroupBox*, 2> C1Elastic2{};
    std::array<TDBGrid*, 2> TDBGrid1{};

    // The kind code shown ("GA", "GE", "BP", "BA").
    QString Art() const { return art_; }
    const ArrayObjekt& Kategorienliste() const { return kategorien_; }
    const ArrayObjekt& Kontenliste() const { return konten_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void Option1_Click(int index);
    void Command1_Click(int index);
    void KategorienLaden(bool kontenListe);
    void Verschieben(bool hoch);
    void Bearbeiten(bool neu);
    void Löschen();
    void Transfer();
    void SchalterSetzen();
    Kategorie Zeile(int zeile) const;

    bool guv_ = true;
    bool aktiviert_ = false;
    QString art_;
    ArrayObjekt kategorien_;
    ArrayObjekt konten_;
};
