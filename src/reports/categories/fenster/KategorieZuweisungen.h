#pragma once
// "Zuweisungen der Kategorie beabeiten": the name of one category and its accounts. The left list
// holds the accounts that may still be given, the right list those of the category; ">" and "<"
// move the current account across. Nothing is written before "Speichern", which writes the
// category, the removals and the additions in one transaction.
#include <array>

#include <QDialog>
#include <QFont>

#include "base/ArrayObjekt.h"

class QCheckBox;
class TDBText;
class QPushButton;
class TDBGrid;

class KategorieZuweisungen : public QDialog {
public:
    explicit KategorieZuweisungen(QWidget* parent = nullptr);
    ~KategorieZuweisungen() override;

    // Kind code, name, number (0: new), position of a new category, the accounts now assigned
    // (columns 0 KontoNr, 1 Bezeichnung; read only) and the font every control gets.
    void Daten(const QString& art, const QString& text, long lfdNr, long position, const ArrayObjekt& zuweisungen,
               const QFont& schrift);
    // True unless "Speichern" ran to its end.
    bool BearbeitenAbbruch() const { return abbruch_; }

    TDBText* Text1 = nullptr;
    std::array<QCheckBox*, 2> Check1{};
    std::array<TDBGrid*, 2> TDBGrid1{};
    std::array<QPushButton*, 4> Command1{};

    const ArrayObjekt& VerfügbareKonten() const { return verfügbar_; }
    const ArrayObjekt& ZugewieseneKonten() const { return zugewiesen_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void VerfügbareKontenLaden();
    void Hinzufügen();
    void Zurückgeben();
    void Speichern();
    void EinstellungenSpeichern();

    QString art_;
    long lfdNr_ = 0;
    long position_ = 0;
    bool aktiviert_ = false;
    bool abbruch_ = true;
    bool gespeichert_ = false;
    ArrayObjekt verfügbar_;
    ArrayObjekt zugewiesen_;
    ArrayObjekt entfernt_;
};
