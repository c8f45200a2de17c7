#pragma once
// The lookup combo wrapper. A window hands a lookup combo and its query to one object, which from
// then on gives every lookup field the same behaviour: the query built from base SQL, preset
// filter and sort, re-filtered and re-read on request; the list sized to its columns and to the
// window, at most MaximalZeilenSuchlisten rows; sorting by heading click; " <nicht vorhanden>"
// behind a typed prefix that no row has; F5 and F3 to the F5 lookup list; Down opens the list of
// an empty field, Enter moves on; the input colour and status help while the field has the
// focus; column moves and resizes kept in the layout file; the right-click menu with designer
// and design mode. The owner reads the chosen value from the combo (BoundText, Text).
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include "base/Variant.h"
#include "platform/controls/TDBCombo.h"
#include "platform/dao/Dao.h"

class clsTDBCombo : public QObject {
    Q_OBJECT
public:
    explicit clsTDBCombo(QObject* parent = nullptr) : QObject(parent) {}

    // Binds the combo (once, while the window loads). Colours are values 0x00BBGGRR or system
    // colours (0x800000nn).
    void theCombo(const QString& mSQL, const QString& mSortFeld, const QString& mSortRichtung, const QString& mLayout,
                  int16_t mStammTabelle, const QString& mBoundColumn, const QString& mListColumn, const QString& mHilfsText,
                  const QString& mUnsichtbarColumn, const QString& AufrufSuchVorgabe, bool EingabeHervorheben, bool NichtVorhFlag,
                  int32_t NormalFarbe, int32_t EingabeFarbe, const QString& Speicherfeld, TDBCombo* mCombo);
    // Sizes the text box's font and the list for the panel that holds the combo (width in twips).
    void theComboResize(const QFont& schrift, double mMaxControlBreite);
    // Replaces the preset filter (empty: the whole list) and reads again; value and text stay.
    void theComboNeuSelektion(const QString& NeueSuchVorgabe);
    // Reads the current query again; value, text and the changed flag stay (the flag is ignored).
    void theComboDataRefresh(const Variant& ActionFlag = Variant());
    // New save field; colours only when not 0, help text only when not blank.
    void theComboNeuesSpeicherfeld(int32_t NeueFarbeNormal, int32_t NeueFarbeEingabe, const QString& mHilfsText,
                                   const QString& Speicherfeld);

    QString AktuellesSql() const { return sql_; }
    QString SortFeld() const { return sortFeld_; }
    QString SortRichtung() const { return sortRichtung_; }
    long Zeilen() const { return zeilen_; }
    QString Speicherfeld() const { return speicherfeld_; }
    QString Hilfstext() const { return hilfsText_; }
    QColor NormalFarbe() const { return normal_; }
    QColor EingabeFarbe() const { return eingabe_; }
    dao::RecordsetPtr Recordset() const { return rs_; }

    // The combo's events.
    void pCombo_Close();
    void pCombo_ColResize();
    void pCombo_GotFocus();
    void pCombo_HeadClick(int ColIndex);
    void pCombo_ItemChange();
    void pCombo_KeyDown(int& KeyCode, int Shift);
    void pCombo_KeyPress(int& KeyAscii);
    void pCombo_KeyUp(int& KeyCode, int Shift);
    void pCombo_LostFocus();
    void pCombo_MouseUp(int Button);
    void pCombo_NotInList();
    void pCombo_PostEvent(int MsgId);

signals:
    // Declared for the owner's save field; no rule here says when it is due, so it is not raised.
    void ComboSpeicherfeld();

private:
    bool öffnen(const QString& sql);
    void listeNeuÖffnen();
    void breiteSetzen();
    void suchliste(bool f3);

    QPointer<TDBCombo> pCombo;
    dao::RecordsetPtr rs_;
    QString mSQL_, vorgabe_, sql_, sortFeld_, sortRichtung_, layout_, hilfsText_, speicherfeld_;
    int16_t stammTabelle_ = 0;
    bool hervorheben_ = false, nichtVorh_ = false;
    QColor normal_, eingabe_;
    long zeilen_ = 0;
    double maxBreite_ = 0;
    QString gespeicherterWert_, gespeicherterText_;
    bool menüAktiv_ = false;
};
