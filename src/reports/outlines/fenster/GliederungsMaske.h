#pragma once
// The GuV/Bilanz outline editor "Gliederungstexte bearbeiten": above, the list of outlines with
// the buttons new, delete, copy and rename and the name panel; below, the lines of the chosen
// outline with the fields of the current line. Browse mode shows the lines; a new line or a change
// is edited in the fields and written by one save ("Speichern<F9>"), Esc cancels it.
//
// Controls (objectName = name): tool bar "ActiveBar21" (tools "NeuText", "NeuVariable",
// "Einfügen", "Ändern", "Löschen", "Schließen"), outline grid "TDBGrid2", line grid "TDBGrid1"
// with "SSDBData1", arrow buttons "Command1(0)" … "Command1(3)", the line's fields "Text1(0)"
// (text), "Text1(1)" (value rule), "Text1(2)" … "Text1(4)" (variable assignment, computed columns
// 1 and 2), "Check2(0)", "Check2(1)", "TDBNumber1(0)" … "TDBNumber1(2)" (level, months),
// "SSDBOptSet1(0)" … "SSDBOptSet1(3)", the input help "Command2(2)", the tabs
// "VideoSoftIndexTab1", the outline buttons "Command2(3)" … "Command2(6)" and the name panel
// "C1Elastic1" with "Text2", "Option1(0)", "Option1(1)", "Check1", "Command2(0)", "Command2(1)".
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QHash>
#include <QPalette>
#include <QSet>
#include <QWidget>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"
#include "reports/outlines/Gliederungseditor.h"

class Optionsgruppe;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class SSDBData;
class TDBGrid;
class TDBNumber;
class clsMenuBar;

class GliederungsMaske : public QWidget {
    Q_OBJECT
public:
    explicit GliederungsMaske(QWidget* parent = nullptr);
    ~GliederungsMaske() override;

    static const QString Menüdatei;
    static QString Werkzeugtext();
    // The choice among the outline's variables (a pop-up at the mouse by default); tests install
    // their own. Returns "" when nothing was chosen.
    using Variablenwahl = std::function<QString(const QStringList& namen, QWidget* fenster)>;
    static Variablenwahl VariablenwahlSetzen(Variablenwahl wahl);

    // Load (opens the outline database and the list) and first activation (chooses the outline
    // remembered for the client); false when the window cannot work and closed itself.
    void Laden();
    bool Aktivieren();

    // The tool bar's dispatcher by tool name; a disabled or hidden tool does nothing.
    void ActiveBar21_ToolClick(const QString& name);
    void Command1_Click(int index);
    void Command2_Click(int index);
    // Chooses the outline of row `zeile` (from 1) of the outline grid.
    void GliederungWählen(int zeile);
    // Makes line `zeile` (from 1) of the line grid current.
    void ZeileWählen(int zeile);

    bool Bearbeitung() const { return bearbeitung_; }
    const Gliederungseintrag& AktuelleGliederung() const { return aktuelle_; }
    const std::vector<Gliederungseintrag>& Gliederungsliste() const { return liste_; }
    const std::vector<Gliederungszeilenwerte>& Zeilen() const { return zeilen_; }
    int AktuelleZeile() const;

    QToolBar* ActiveBar21 = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    TDBGrid* TDBGrid2 = nullptr;
    SSDBData* SSDBData1 = nullptr;
    std::array<QPushButton*, 4> Command1{};
    std::array<QPushButton*, 7> Command2{};
    std::array<QPlainTextEdit*, 2> TextBox{};   // Text1(0), Text1(1)
    std::array<QLineEdit*, 3> TextZeile{};      // Text1(2) … Text1(4)
    std::array<QCheckBox*, 2> Check2{};
    std::array<TDBNumber*, 3> TDBNumber1{};
    std::array<Optionsgruppe*, 4> SSDBOptSet1{};
    QTabWidget* VideoSoftIndexTab1 = nullptr;
    QGroupBox* C1Elastic1 = nullptr;
    QLineEdit* Text2 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QCheckBox* Check1 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Aufbauen();
    void GliederungslisteLaden(const QString& wählen = {}, bool guv = true);
    void GliederungLaden();
    void ZeileAnzeigen();
    Gliederungszeilenwerte Eingaben() const;
    void BearbeitungsmodusSetzen(bool blättern, bool neueZeile);
    void WerkzeugeAktualisieren(bool erzwingen);
    void NeueZeile(const QString& werkzeug);
    void Ändern();
    void Speichern();
    void Abbrechen();
    void NamensbereichAnzeigen(bool zeigen, const QString& titel);
    void NamensbereichOK();
    void Eingabehilfe();
    QString VariablenAuswahl();
    void LineGridFüllen();
    QWidget* Eingabefeld(QObject* o) const;
    void FokusText(QWidget* w);
    void Hervorheben(QWidget* w, bool an);

    clsMenuBar* menü_ = nullptr;
    dao::DatabasePtr db_;
    std::vector<Gliederungseintrag> liste_;
    ArrayObjekt listenArray_{1, 0, 0, 1};
    ArrayObjekt zeilenArray_{1, 0, 0, 1};
    std::vector<Gliederungszeilenwerte> zeilen_;
    Gliederungseintrag aktuelle_, geladen_;
    std::unique_ptr<Gliederungszeilenarbeit> arbeit_;
    Gliederungszeilenwerte inArbeit_;
    bool initialisiert_ = false, bearbeitung_ = false, neueZeile_ = false, neuNummerieren_ = false, kopieren_ = false;
    bool neueZeileImGrid_ = false;   // the new line in edit stands as the grid's last row
    bool datenbankOffen_ = false;
    int aktion_ = 0;   // the name panel's action: 3 new, 5 copy, 6 rename
    std::vector<std::pair<QAction*, bool>> sichtbarkeit_;
    QSet<QObject*> enterWeiter_;   // the fields where Enter moves to the next one
    QHash<QWidget*, std::pair<QPalette, bool>> farbenVorher_;   // highlighted fields: their colours and fill before
};

// Registers the window "GliederungsMaske" (main.cpp).
void GliederungsfensterInstallieren();
