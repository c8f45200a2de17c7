#pragma once
// The data search dialog `datsuche` ("Datensuche"): turns the user's input into the search
// condition of a work window. Three kinds on three tabs: a text in one field or in all fields, lower
// and upper bounds per field, and an SQL condition edited directly (with saved conditions per table
// in `Filtervorlagen`). The dialog knows only the fields of the caller's recordset; the caller joins
// the condition and its values to its own query (Suchangaben.h).
#include <array>
#include <vector>

#include <QDialog>
#include <QFont>

#include "platform/dao/Dao.h"
#include "ui/Suchangaben.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class SSTab;

class datsuche : public QDialog {
    Q_OBJECT
public:
    explicit datsuche(QWidget* parent = nullptr);
    ~datsuche() override;

    // Fills the dialog: the input to show again, the caption of the calling window (the key of the
    // remembered search field), the font of the controls and the recordset whose fields are offered.
    void SuchInit(bool SuchVolltext, int16_t SuchArt, int16_t Suchunterart, const QString& Suchwert,
                  const QString& SuchFldTitel, const QFont& mfnt, const dao::RecordsetPtr& SuchRecset);
    // True shows the button "Suchen / Ersetzen".
    void SuchenErsetzenAnzeigen(bool mEin);

    // After the dialog closed: -2 cancelled, -1 switched off, 0 to 2 the kind searched.
    int16_t SuchArt() const { return such_.SuchArt; }
    int16_t Suchunterart() const { return such_.Suchunterart; }
    QString Suchwert() const { return such_.Suchwert; }
    QString suchsql() const { return such_.suchsql; }
    bool SuchVolltextForm() const { return such_.SuchVolltextForm; }
    const std::vector<Variant>& Suchwerte() const { return such_.Suchwerte; }
    bool SuchenErsetzenAusgewählt() const { return suchenErsetzen_; }

    // The table the saved conditions are filed under (source table of the first listed field).
    QString Tabelle() const { return tabelle_; }
    const std::vector<Suchfeld>& Felder() const { return felder_; }

    SSTab* VSIndexTab1;
    QListWidget* List1;
    QLineEdit* Text1;
    QCheckBox* Check1;
    QLabel* C1Label1;
    QTableWidget* TDBGrid1;
    QComboBox* Suchanfrage;
    QListWidget* List2;
    QComboBox* Relation;
    QComboBox* Verknüpfung;
    QLineEdit* TDBText1;
    QPlainTextEdit* Text2;
    // 0 "Abbruch", 1 "OK <F9>", 2 "Suche ausschalten", 3 "Hinzufügen", 4 "Löschen",
    // 5 "Speichern...", 6 "Suchen / Ersetzen".
    std::array<QPushButton*, 7> commask{};

    // The columns of the von/bis grid.
    enum { SpalteFeldname = 0, SpalteVon = 1, SpalteBis = 2, SpalteFeldType = 3 };

    // The control where the work of the page shown starts: the search text, the von/bis grid or
    // the SQL condition.
    QWidget* Seitenfeld() const;

public Q_SLOTS:
    void reject() override;
    void setVisible(bool sichtbar) override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void showEvent(QShowEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    struct Vorlage {
        int32_t Nummer = 0;
        QString Name;
        QString Sql;
    };

    void suchen(bool ersetzen);
    void hinzufügen();
    void vorlageGewählt(int index);
    void vorlageSpeichern();
    void vorlageLöschen();
    void knöpfeFreigeben();
    void vorlagenLaden();
    void gridZelleGeändert(int zeile, int spalte);
    void spaltenbreiten();
    void SeiteFokussieren();
    std::vector<VonBisZeile> vonBisZeilen() const;

    Suchangaben such_;
    bool suchenErsetzen_ = false;
    QString titel_;
    QString tabelle_;
    QFont schrift_;
    std::vector<Suchfeld> felder_;
    std::vector<Vorlage> vorlagen_;
    bool geladen_ = false;
};

// Runs the data search for a window: shows the dialog with the record's input and the fields of
// `rs`, and writes the result back into the record (a cancel keeps it; a search switched off
// clears it). `suchenErsetzen` asks for the button "Suchen / Ersetzen" and tells on return whether
// the user ended with it. The caption of `aufrufer` (the active window when none is given) names
// the remembered search field.
void DatensucheAufrufen(Suchangaben& s, const dao::RecordsetPtr& rs, const QFont& schrift, bool& suchenErsetzen,
                        QWidget* aufrufer = nullptr);
