#pragma once
// The dialog "Variable Datenstrukturen" (form "VariableStrukturen"): the change of the lengths of
// receipt number, ident number and booking text and of the type of the cost-centre key
// (admin/Feldlaengen.h). The dispatcher closes the client before it and reopens it afterwards;
// the window holds the client file exclusively on a connection of its own while it is open.
//
// Controls (objectName = name): "C1Label1" (info text), "List1", "TDBNumber1",
// "Command1(0)" "Abbruch", "Command1(1)" "Struktur ändern".
#include <array>

#include <QDialog>

#include "admin/Feldlaengen.h"

class QLabel;
class QListWidget;
class QPushButton;
class TDBNumber;

class VariableStrukturen : public QDialog {
public:
    explicit VariableStrukturen(QWidget* parent = nullptr);
    ~VariableStrukturen() override;

    static constexpr int HilfeKontext = 420;

    void List1_Click();
    void Command1_Click(int index);
    // The window's own connection (empty until activated or after a refused opening).
    const dao::DatabasePtr& Verbindung() const { return db_; }

    QLabel* C1Label1 = nullptr;
    QListWidget* List1 = nullptr;
    TDBNumber* TDBNumber1 = nullptr;
    std::array<QPushButton*, 2> Command1{};

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool zusatz_ = false;
    bool aktiviert_ = false;
    dao::DatabasePtr db_;
};
