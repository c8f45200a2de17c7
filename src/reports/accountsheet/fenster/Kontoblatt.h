#pragma once
// The account-sheet window: the list of accounts, the period choice, the bookings of the current
// account (single bookings or month sums) with the balance block below them, and the commands of
// its tool bar (print, search, check, voucher, booking, export, close). The window reads its
// controls into a Kontoblattanfrage and hands it to the engine (reports/accountsheet).
//
// Controls (objectName = name): the tool bar "ActiveBar21" (tools "Drucken", "Suchen", "Prüfen",
// "Belegdruck", "Buchung", "Export", "Schließen"), the panel "C1Elastic1", the account list
// "TDBGrid1" with its navigator "SSDBData1(0)", "Zeitraum", "VonBisDatum(0)", "VonBisDatum(1)",
// "MonatsGruppierung", "AktiveKonten", "Endlosdruck", the extended-sort panel "SortErweiterung",
// the bookings "TDBGrid2" with "SSDBData1(1)", the balance block "TDBGrid3" and the hidden
// "TDBGrid4".
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"
#include "reports/accountsheet/Kontoblattabfrage.h"
#include "ui/Suchangaben.h"

class C1Elastic;
class QCheckBox;
class QComboBox;
class QToolBar;
class SSDBData;
class TDBDate;
class TDBGrid;
class clsGrid;
class clsMenuBar;

class Kontoblatt : public QWidget {
public:
    explicit Kontoblatt(QWidget* parent = nullptr);
    ~Kontoblatt() override;

    static QString Werkzeugtext();
    static const QString Menüdatei;

    // Public members, set before Laden: the account and year of a sheet for one account, and its
    // fiscal months.
    void SuchAngaben(const QString& suchenKonto, int16_t suchenJahr);
    void SuchMonate(int16_t von, int16_t bis);
    // The load: settings, period, account list and the first bookings.
    void Laden();

    // Prints a voucher of a booking; without one installed the notice of a later part shows.
    using Belegdruck = std::function<void(int32_t lfdNr, QWidget* fenster)>;
    static Belegdruck BelegdruckSetzen(Belegdruck druck);

    // ----- procedures -------------------------------------------------------------------------
    void KontenlisteErmitteln();
    void KontoBuchungenErmitteln();
    void ZeitraumDatumSetzen(int16_t code);
    void WerkzeugeFreigeben(bool alle);
    void KontoblattPopupMenue();
    void ActiveBar21_ToolClick(const QString& name);
    // The key handler of the window (keys the form sees before its controls).
    bool Form_KeyUp(int taste, Qt::KeyboardModifiers shift);
    // The date field i lost the focus.
    void VonBisDatum_LostFocus(int i);
    void Zeitraum_Click();
    void SortErweiterung_MouseUp(Qt::MouseButton knopf);

    // The window's values as the engine reads them.
    Kontoblattanfrage Anfrage() const;

    // ----- state ------------------------------------------------------------------------------
    bool Eingerichtet = false;
    bool AnsichtWechsel = false;
    bool SortierungGeändert = false;
    bool KontenbereichKlein = false;
    bool MonatssummenAktiv = false;
    bool Erstaktivierung = true;
    Kontoblattsortierung Sortierung;
    QString AktuellesKonto;
    QString KontenAbfrage = QStringLiteral("SELECT * FROM Konten ");
    QString KontenSortFeld = QStringLiteral("KontoNr");
    QString KontenSortRichtung = QStringLiteral("ASC");
    Sqlbedingung KontenFilter;
    Sqlbedingung KontenBedingung;
    QString KontenSQL;
    Sqlbedingung BuchungenFilter;
    QString BuchungenSQL;
    std::vector<Variant> BuchungenWerte;
    QString ZeitraumBedingung;
    QString BuchungenLayout;
    int16_t MonatVon = 0, MonatBis = 0;
    int16_t Kontoblattjahr = 0;
    int16_t Zeitraumcode = 0;
    int16_t ZeitraumVorher = -1;
    QString DatumVorher;
    Suchangaben Kontosuche;
    Kontosummen Summen;
    ArrayObjekt Saldenzeile;
    ArrayObjekt Druckarray;
    dao::RecordsetPtr Data1, Data2;

    // ----- controls ---------------------------------------------------------------------------
    QToolBar* ActiveBar21 = nullptr;
    clsMenuBar* Kontoblattmenü = nullptr;
    C1Elastic* C1Elastic1 = nullptr;
    TDBGrid* TDBGrid1 = nullptr;
    TDBGrid* TDBGrid2 = nullptr;
    TDBGrid* TDBGrid3 = nullptr;
    TDBGrid* TDBGrid4 = nullptr;
    std::array<SSDBData*, 2> SSDBData1{};
    QComboBox* Zeitraum = nullptr;
    std::array<TDBDate*, 2> VonBisDatum{};
    QCheckBox* MonatsGruppierung = nullptr;
    QCheckBox* AktiveKonten = nullptr;
    QCheckBox* Endlosdruck = nullptr;
    C1Elastic* SortErweiterung = nullptr;
    clsGrid* Grid1NeuSortSelekt = nullptr;
    clsGrid* Grid2NeuSortSelekt = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    void Aufbauen();
    void Drucken();
    void Suchen();
    void Exportieren();
    void BuchungAnzeigen();
    void BelegDrucken();
    void KontenlisteF5();
    void SaldenzeileFüllen();
    // The footer sums of the bookings; returns them as the turnover.
    Kontosummen FußsummenSetzen();
    void SortMarkenSetzen();
    void EinstellungenSchreiben();
    bool WerkzeugAktiv(const QString& name) const;
    void BuchungsspaltenVerteilen();
    bool buchungsspaltenVerteilen_ = false;
    bool kontenspaltenVerteilen_ = false;
    int kontenBreite_ = -1;     // the account list's width its shares were last applied to
    int buchungsBreite_ = -1;   // the same for the bookings
    bool verteilenGeplant_ = false;
    bool laden_ = false;
    bool geschlossen_ = false;
};

// Registers the window under "Kontoblatt" and installs the opener of a sheet for one account.
void KontoblattfensterRegistrieren();
