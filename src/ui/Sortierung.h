#pragma once
// "Erweiterte Sortierung": the user composes a sort of several fields, each ascending or
// descending. The caller hands the recordset whose fields may be used and the current sort; the
// window returns the new sort as the text of an ORDER BY clause without the words ORDER BY,
// for example "Journal.[Belegdatum] DESC, Journal.[Belegnummer] ASC".
//
// Use: Einstellung, exec(), then SortAbbruch and ErweiterteSortierung.
#include <QDialog>
#include <QFont>
#include <QString>

#include "platform/dao/Dao.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;

class Sortierung : public QDialog {
    Q_OBJECT
public:
    explicit Sortierung(QWidget* parent = nullptr);

    // Offers every field of the recordset that comes from a table (no Memo, no long binary) as
    // Table.[Field], and shows the given sort; its fields are not offered again.
    void Einstellung(const dao::RecordsetPtr& RecSet, const QFont& AktFnt, const QString& AktSortierung);
    // True unless the window was closed with "&OK".
    bool SortAbbruch() const { return abbruch_; }
    // After "&OK" the new sort, otherwise the sort as given; without surrounding blanks.
    QString ErweiterteSortierung() const;

    QListWidget* List1[2];        // 0 fields not yet in the sort, 1 the sort lines
    QRadioButton* Option1[2];     // 0 "Aufsteigend", 1 "Absteigend"
    QPushButton* Command1[4];     // 0 "Abbruch", 1 "&OK", 2 "&Löschen", 3 "&Hinzufügen"
    QToolBar* Statusleiste;       // the status band "msb"

    static constexpr int Hilfekontext = 2120;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void SortierfeldHinzufügen();
    void zeileLöschen();

    QString gegeben_, neu_;
    bool abbruch_ = true;
};
