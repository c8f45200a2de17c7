#pragma once
// The grid wrappers. A window hands its grid (and recordset) to one wrapper, which gives every
// list the same behaviour: sorting by heading click, the filter bar turned into a condition with
// parameters, tips, keys between filter bar and rows, letter search, selecting all rows, the menu
// "Tabellen-Funktionen" and keeping the layout. The wrapper never queries the database: it raises
// GridNeuSortieren or GridNeuSelektieren and the owner re-queries with FilterSuchText (and its
// FilterWerte), GridSortFeld and GridSortRichtung, then hands the new recordset to theGridRs.
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/dao/Dao.h"
#include "ui/GridAllgemein.h"

class C1Elastic;
class QToolBar;
class TDBGrid;

// Browse help when the owner passes none.
inline const QString GridStandardHilfe = QStringLiteral("Blättern in den Daten, Ändern per<ENTER>/Doppelklick");

class clsGrid : public QObject {
    Q_OBJECT
public:
    explicit clsGrid(QObject* parent = nullptr) : QObject(parent) {}

    void theGrid(const dao::RecordsetPtr& mRS, const QString& mSortFeld, const QString& mSortRichtung, const QString& druckTitel,
                 const QString& hilfsText, bool erweiterteSortierung, TDBGrid* grid);
    void theGridRs(const QString& druckTitel, const dao::RecordsetPtr& mRS);
    void theGridHilfe(const QString& hilfsText, QToolBar* hilfe);
    void theGridHilfeC1Elastic(const QString& hilfsText, C1Elastic* hilfe);

    QString FilterSuchText() const { return filter_.Text; }
    // The values of the "?" in FilterSuchText, in order.
    const std::vector<Variant>& FilterWerte() const { return filter_.Werte; }
    QString GridSortFeld() const { return sortFeld_; }
    QString GridSortRichtung() const { return sortRichtung_; }
    QString GridSuchFeld() const { return suchFeld_; }
    QString Buchstabensuchtext() const { return buchstaben_; }

    // Message handlers (also reached through the grid's PostEvent).
    void FilterGeaendert();
    void LayoutGeaendert();
    void AlleMarkieren();
    void KopfKlick(int spalte);
    void SpaltenbreitenMerken();

signals:
    void GridNeuSortieren();
    void GridNeuSelektieren();

private:
    void zeileSpalteGeaendert();
    void tasteUnten(int& taste, int shift);
    void zeichen(int& zeichen);
    void tip(int spalte, int zeile, QString& text);
    void mausLos(int knopf, QPoint punkt);
    void auswahlGeaendert();

    QPointer<TDBGrid> pGrid;
    dao::RecordsetPtr mRS;
    QString sortFeld_, sortRichtung_, druckTitel_, hilfsText_, mHilfsText_, suchFeld_, buchstaben_;
    Filterbedingung filter_;
    bool erweiterteSortierung_ = false;
    QPointer<QToolBar> hilfeBand_;
    QPointer<C1Elastic> hilfePanel_;
    QMetaObject::Connection verbindungen_[8];
};

// The array grid wrapper: the grid shows an ArrayObjekt; a heading click sorts the array itself
// and the sort is kept per list in QZBUCH.INI.
class clsGridArray : public QObject {
    Q_OBJECT
public:
    explicit clsGridArray(QObject* parent = nullptr) : QObject(parent) {}

    void theGrid(const QString& iniSuchspalteSektion, const QString& iniSuchspalteWert, const QString& druckTitel,
                 const QString& hilfsText, bool sortVorgabe, bool sortSperre, bool marqueesperre, TDBGrid* grid);
    QString FilterSuchText() const { return filter_.Text; }
    const std::vector<Variant>& FilterWerte() const { return filter_.Werte; }
    QString SortSpalte() const { return sortCaption_; }
    QString SortRichtung() const { return sortRichtung_; }

    void FilterGeaendert();
    void AlleMarkieren();
    void KopfKlick(int spalte);

signals:
    void GridNeuSelektieren();

private:
    void zeileSpalteGeaendert();
    void zeichen(int& zeichen);
    void tip(int spalte, int zeile, QString& text);
    void mausLos(int knopf, QPoint punkt);
    void sortieren(int spalte);

    QPointer<TDBGrid> pGrid;
    QString druckTitel_, hilfsText_, sektion_, sortSchluessel_, sortCaption_, sortRichtung_, buchstaben_;
    bool sortSperre_ = false, marqueesperre_ = false;
    Filterbedingung filter_;
    QMetaObject::Connection verbindungen_[6];
};
