#pragma once
// The grid drop-down wrapper. A window hands a drop-down, its query and the grid it serves to
// one object, which from then on gives the list the behaviour every lookup column shares: the
// query built from base SQL, preset filter and sort; the list sized to its columns and to the
// grid; sorting by heading click (the chosen value found again); F3/F4/F5 and Down passed on
// from the grid; column moves, row resizes and column resizes kept in the layout file; the
// right-click menu with designer and design mode. The object raises no events: the chosen value
// reaches the grid cell through the drop-down.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include "base/Variant.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/dao/Dao.h"

class clsTDBDropDown : public QObject {
    Q_OBJECT
public:
    explicit clsTDBDropDown(QObject* parent = nullptr) : QObject(parent) {}

    // Binds the drop-down (once, while the window loads). The recordset becomes the drop-down's
    // data source.
    void theCombo(const QString& mSQL, const QString& mSortFeld, const QString& mSortRichtung, const QString& mLayout,
                  int16_t mStammTabelle, const QString& mListColumn, const QString& AufrufSuchVorgabe, TDBGrid* mGrid,
                  TDBDropDown* mCombo);
    // Sizes the list for the window's font and the grid's width (twips).
    void theComboResize(const QFont& schrift, double mMaxControlBreite);
    // Reads the current query again (the flag is ignored).
    void theComboDataRefresh(const Variant& ActionFlag = Variant());
    // A key pressed in the grid while the current column is served by this list; KeyCode 0
    // afterwards: the key is consumed.
    void theComboKeyDown(int& KeyCode, int Shift);

    QString AktuellesSql() const { return sql_; }
    QString SortFeld() const { return sortFeld_; }
    QString SortRichtung() const { return sortRichtung_; }
    long Zeilen() const { return zeilen_; }
    Variant AktuellerWert() const { return aktWert_; }
    dao::RecordsetPtr Recordset() const { return rs_; }

    // The drop-down's events.
    void pCombo_ColResize();
    void pCombo_DropDownClose();
    void pCombo_DropDownOpen();
    void pCombo_HeadClick(int ColIndex);
    void pCombo_MouseUp(int Button);
    void pCombo_PostEvent(int MsgId);
    void pCombo_RowChange();

private:
    void höheSetzen();
    void breiteSetzen(double grenze);
    bool öffnen(const QString& sql);

    QPointer<TDBDropDown> pCombo;
    QPointer<TDBGrid> grid_;
    dao::RecordsetPtr rs_;
    QString mSQL_, vorgabe_, sql_, sortFeld_, sortRichtung_, layout_;
    int16_t stammTabelle_ = 0;
    long zeilen_ = 0;
    double maxBreite_ = 0;
    Variant aktWert_;
    bool spaltenGeändert_ = false;
    bool menüAktiv_ = false;
};
