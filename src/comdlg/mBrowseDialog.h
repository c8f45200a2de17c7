#pragma once
// Folder choice: a modal window with a prompt line, the folder tree, a status line showing the
// new choice and, on request, a button that creates a folder.
#include <QDialog>
#include <QPointer>
#include <QString>

#include "comdlg/ComDlgExport.h"

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace comdlg {

// The window behind mBrowseDialog::Show (objectName "mBrowseDialog"; controls "Hinweis",
// "Ordnerbaum", "Status", "NeuerOrdner", "OK", "Abbrechen").
class QZCOMDLG_EXPORT Ordnerauswahl : public QDialog {
    Q_OBJECT
public:
    Ordnerauswahl(QWidget* owner, const QString& titel, const QString& hinweis, bool mitNeu,
                  const QString& startordner);
    QString GewählterOrdner() const;
    void OrdnerWählen(const QString& pfad);
    // Creates a sub-folder of the chosen folder under the name and chooses it; false when it
    // cannot be created.
    bool NeuerOrdner(const QString& name);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AuswahlGeändert();
    void AuswahlZeigen();
    QFileSystemModel* modell_ = nullptr;
    QTreeView* baum_ = nullptr;
    QLabel* status_ = nullptr;
};

class QZCOMDLG_EXPORT mBrowseDialog {
public:
    void setBrowseMitNeu(bool v) { mitNeu_ = v; }
    // Prompt line, window title and owner window.
    void setBrowseTitel(const QString& wert, const QString& cWert, QWidget* owner)
    {
        hinweis_ = wert;
        titel_ = cWert;
        owner_ = owner;
    }
    void setBrowseStartDir(const QString& v) { start_ = v; }
    QString ReturnPath() const { return returnPath_; }
    bool Show();

private:
    bool mitNeu_ = false;
    QString hinweis_, titel_, start_, returnPath_;
    QPointer<QWidget> owner_;
};

} // namespace comdlg
