#pragma once
// The F5 lookup list: a modal window in which the user picks one record of a master table or
// one booking from a sortable, filterable list. The caller hands over its own recordset and the
// key field; the window moves that recordset onto the chosen record and hands back its bookmark.
//
// The list narrows down in three ways that combine: the caller's condition (with an optional
// full-text search over all text fields), the grid's filter row, and one saved query of the data
// search chosen at the bottom. Every value from outside goes into the query as a parameter; a
// saved query, being SQL typed by a user, runs only as one read-only statement over the list's
// own tables (never the settings table).
//
// Calling order: SuchArt, optionally SonderTitel, exec(), then SuchBookmark.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

class C1Elastic;
class QVBoxLayout;
class SSDBData;
class TDBCombo;
class TDBGrid;
class clsGrid;

class SuchlisteF5 : public QDialog {
    Q_OBJECT
public:
    explicit SuchlisteF5(QWidget* parent = nullptr);
    ~SuchlisteF5() override;

    // Stores the arguments, sets title, saved-query table and sort field by the list kind, and
    // builds the caller's condition (with "?" for the full-text value).
    void SuchArt(const dao::RecordsetPtr& RecSet, const QString& SuchFeld, const QString& SQLText, const QFont& FT,
                 const Variant& VorgabeSuchRec, const QString& AufrufSuchVorgabe, const QString& F3SuchText, const QString& Videofeld,
                 int16_t StammArt);
    // Replaces the title (after SuchArt, before the window is shown).
    void SonderTitel(const QString& titel);
    // The values of the "?" in the caller's condition (AufrufSuchVorgabe), in order. With
    // `benutzersql` that condition holds the user's own SQL: the list then runs only as the
    // checked user statement over the tables of SQLText. After SuchArt, before the window shows.
    void AufrufWerteSetzen(const std::vector<Variant>& werte, bool benutzersql);
    // The bookmark of the caller's recordset on the chosen row; empty (Null) when nothing was
    // chosen. Reading it closes the window.
    QByteArray SuchBookmark();

    // Shows a lookup list modally and returns the bookmark (empty when nothing was chosen).
    static QByteArray Zeigen(QWidget* eltern, const dao::RecordsetPtr& RecSet, const QString& SuchFeld, const QString& SQLText,
                             const QFont& FT, const Variant& VorgabeSuchRec, const QString& AufrufSuchVorgabe, const QString& F3SuchText,
                             const QString& Videofeld, int16_t StammArt, const QString& sonderTitel = QString());

    // ----- state, read by the tests --------------------------------------------------------
    QString Titel() const { return titel_; }
    QString LayoutName() const;
    QString Sektion() const { return QStringLiteral("Suchliste ") + titel_; }
    QString AufrufFilter() const { return aufrufFilter_; }
    const std::vector<Variant>& AufrufWerte() const { return aufrufWerte_; }
    QString Abfrage() const { return abfrage_; }
    const std::vector<Variant>& AbfrageWerte() const { return abfrageWerte_; }
    QString Vorlagentabelle() const { return vorlagenTabelle_; }
    QString SortFeld() const { return sortFeld_; }
    QString SortRichtung() const { return sortRichtung_; }
    QString Suchspalte() const { return suchSpalte_; }
    int VorlagenZeilen() const { return vorlagenZeilen_; }
    dao::RecordsetPtr Liste() const { return liste_; }
    bool Gewählt() const { return gewählt_; }

    // Builds the query and re-opens the list (after any change of condition, filter or sort).
    void ListeAbfragen();
    // Chooses the current row (Enter, double click) or ends without a choice (Esc).
    void AuswahlBeenden(bool gewählt);
    // Clears the chosen saved query and re-queries (Del in the combo box).
    void VorlageLöschen();

    TDBGrid* TDBGrid1 = nullptr;
    SSDBData* SSDBData1 = nullptr;
    TDBCombo* TDBCombo1 = nullptr;
    C1Elastic* Statusbar = nullptr;

protected:
    void setVisible(bool sichtbar) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void laden();
    void aktivieren();
    void vorlagenLaden();
    void spaltenbreitenAnpassen();
    void vorlageGewählt();
    void navigatorZeigen();
    void navigatorKlick(int teil);
    void entladen();
    QString suchwertKriterium() const;

    dao::RecordsetPtr recSet_, liste_, vorlagen_;
    QString suchFeld_, sqlText_, aufrufFilter_, videofeld_, titel_, vorlagenTabelle_, sortFeld_, sortRichtung_ = QStringLiteral("ASC");
    QString suchSpalte_, abfrage_, vorlage_;
    std::vector<Variant> aufrufWerte_, abfrageWerte_;
    Variant vorgabe_;
    QFont schrift_;
    int16_t stammArt_ = 0;
    int vorlagenZeilen_ = 0;
    bool geladen_ = false, aktiviert_ = false, gewählt_ = false, entladen_ = false, layoutGeladen_ = false;
    bool aufrufBenutzersql_ = false;
    clsGrid* GridNeuSort = nullptr;
};
