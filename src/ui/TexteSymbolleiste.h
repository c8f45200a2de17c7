#pragma once
// "Texte für Symbolleiste ändern": renames the tools of one tool bar, each its caption and its
// tool tip. Every keystroke changes the chosen tool at once; there is no cancel, closing keeps
// what was typed. Separators are not listed.
#include <QDialog>
#include <QPointer>
#include <QToolBar>

class QLineEdit;
class QListWidget;
class QPushButton;

class TexteSymbolleiste : public QDialog {
    Q_OBJECT
public:
    explicit TexteSymbolleiste(QWidget* parent = nullptr);

    // The bar whose tools are edited; set before showing. Lists its tools and selects the first.
    void Datenband(QToolBar* tBand);

    QListWidget* List1;      // the tools, by name
    QLineEdit* MskInp[2];    // 0 caption, 1 tool tip
    QPushButton* Command1;   // "Schließen"

    static constexpr int Hilfekontext = 2130;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void auswählen();
    QAction* werkzeug() const;

    QPointer<QToolBar> band_;
    bool bereit_ = false;
    bool positioniert_ = false;
};
