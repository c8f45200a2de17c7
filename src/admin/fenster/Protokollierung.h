#pragma once
// The window "Protokollierung": the change and deletion protocol of one kind of master data. The
// master-data window opens it modally through its command "Protokoll" with the data "Schrift"
// (font), "Tabelle" (base table), "Schlüssel" (key of the record to show first), "Schlüsselfeld"
// and "StammArt" (1 accounts, 3 booking templates, 4 assets, 5 cost centres, 6 personal accounts,
// 108 low-value assets), and reads back the property "StammGeaendert": true when the window wrote
// to the base table (a record set back to a protocolled version, or a deleted record added back),
// so that it reads its records again. "LoeschAktion" tells the undelete alone.
//
// Page "&1-Änderungen": the records of the base table ("TDBGrid1(0)") over the protocolled
// versions of the current record ("TDBGrid1(1)"), read again at every move of the record; the
// check box "Check1" "Synchron scrollen" (client setting "ProkollierungSnychronScrollen"),
// "Command1(2)" "Export (DSGVO)" and "Command1(4)" "Drucken". Page "&2-Löschungen": every deletion
// of the kind ("TDBGrid1(2)") and "Command1(3)" "Löschen (DSGVO)". Below the pages the action
// button "Command1(1)" (set back on page 1, add the deletion back on page 2) and "Command1(0)"
// "Schließen". The two GDPR buttons exist for personal accounts only. F1 opens the help at its
// context, Enter moves on like Tab; the right button over the changes or deletions grid opens
// the menu "Tabellen-Funktionen".
#include <array>

#include <QDialog>
#include <QFont>

#include "admin/Protokollaktionen.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class TDBGrid;

class Protokollierung : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool LoeschAktion READ LoeschAktion)
    Q_PROPERTY(bool StammGeaendert READ StammGeaendert)
public:
    static constexpr int HilfeKontext = 930;

    // Loads the window for the kind, positioned on the record of `schlüssel`.
    Protokollierung(const QFont& schrift, int16_t art, const QString& schlüssel, QWidget* parent = nullptr);

    // True when an undelete added a record to the base table during this window's life.
    bool LöschAktion() const { return Zustand.LöschAktion; }
    bool LoeschAktion() const { return LöschAktion(); }
    // True when a set-back or an undelete wrote to the base table during this window's life.
    bool StammGeändert() const { return stammGeändert_; }
    bool StammGeaendert() const { return StammGeändert(); }

    // The handlers, public so that tests drive them like the user does.
    void Seitenwechsel(int seite);
    void StammsatzBewegt();
    void Knopf(int index);
    void Drucken();
    void Tabellenmenü(int grid);

    Protokollzustand Zustand;

    QTabWidget* C1Tab1 = nullptr;
    std::array<QWidget*, 3> C1Elastic1{};
    std::array<TDBGrid*, 3> TDBGrid1{};
    QCheckBox* Check1 = nullptr;
    std::array<QPushButton*, 5> Command1{};

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void aufbauen();
    void spaltenEinrichten(int grid);
    void binden(int grid);
    void synchronScrollen(int von);
    bool zustandAusGrids();

    QByteArray geladenFür_;   // the master record whose versions the changes grid shows
    bool synchron_ = false;
    bool gespeichert_ = false;
    bool stammGeändert_ = false;
};

// Registers the factory of "Protokollierung" in the window register.
void ProtokollierungRegistrieren();
