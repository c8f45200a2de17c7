#pragma once
// The steps of the take-over run, shared by its files.
#include <map>
#include <optional>

#include "core/Programmstatus.h"
#include "import/geschwister/Geschwisterimport.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"

namespace geschwister {

// One split line of the booking being built.
struct Splittzeile {
    QString KontoNr, Buchungstext;
    std::optional<Currency> SollW, HabenW;   // in the booking currency
    std::optional<Currency> Soll, Haben;     // in the main currency
    bool Fehlkonto = false;                  // create the account when the client lacks it
};

// The state of one run.
struct Übernahmelauf {
    Übernahmelauf(const Quellsätze& s, const Übernahmeangaben& a) : q(s), angaben(a), m(OffenerMandant()) {}
    const Quellsätze& q;
    const Übernahmeangaben& angaben;
    Mandantstatus& m;
    Übernahmeergebnis e;

    bool QuelleMitWährung = false, QuelleMitBuchungsdatum = false;
    QString Rundungskonto, NächsteBelegnummer, LetzteBelegnummer;
    bool BelegNrÜbernehmen = false;
    int16_t Stapelnummer = 0;
    int16_t Hauptstellen = 2;                 // decimals of the main currency
    int32_t Beleglänge = 5, Textlänge = 50, Splitttextlänge = 50;
    Currency UStSatzGS, SkontoUStSatzGS, UStSatzLS, SkontoUStSatzLS;
    std::vector<Fremdfeld> KasseKontenfelder;
    std::map<QString, std::vector<Variant>> KasseKonten;   // by account number in upper case
    std::vector<std::pair<QString, int>> Feldkopie;        // client Journal field ← source position
    dao::RecordsetPtr Zieljournal, Zielsplitt;
    int32_t NächsteLfdNr = 1;
    // Lines of the purpose table by payment number.
    std::map<QString, std::vector<size_t>> Zweckzeilen;
    std::vector<Fremdfeld> Zweckfelder;
    std::vector<std::vector<Variant>> Zweck;
    // Invoice lines by invoice number.
    std::map<QString, std::vector<size_t>> Rechnungszeilen;
    std::vector<Fremdfeld> Rechnungszeilenfelder;
    std::vector<std::vector<Variant>> Rechnungszeilenwerte;

    // The booking being built.
    QString Buchungswährung;
    bool InHauptwährung = true;
    double Kurs = 1, Einheit = 1;
    int16_t Stellen = 2;
    long NeueKontenDieserBuchung = 0;
};

void ZeilenbeträgeUmrechnen(Übernahmelauf& l, Splittzeile& z);
// Creates the account in the client when it lacks it.
void FehlkontoAnlegen(Übernahmelauf& l, const QString& konto);
void RundungsdifferenzBuchen(Übernahmelauf& l, std::vector<Splittzeile>& zeilen);
// False when the payment has no purpose lines (no booking).
bool ZahlungszeilenErzeugen(Übernahmelauf& l, size_t zeile, std::vector<Splittzeile>& zeilen);
void KassenbuchungÜbernehmen(Übernahmelauf& l, size_t zeile);
void SammelbelegÜbernehmen(Übernahmelauf& l, const std::vector<Sammelsumme>& summen);
// Writes, posts and marks one split booking under a savepoint.
void SplittbuchungSchreiben(Übernahmelauf& l, size_t zeile, std::vector<Splittzeile>& zeilen, Date belegdatum,
                            const Variant& ustIdNr);
QString ImportAbschließen(Übernahmelauf& l, dao::Transaktion& lauf);

// Helpers.
// Sets the booking currency, its rate, unit and decimals for a date.
void WährungBestimmen(Übernahmelauf& l, const QString& währung, Date datum);
Currency Runden(Currency c, int16_t stellen);
bool Gesperrt(const Übernahmelauf& l, Date datum);
void QuellzeileMarkieren(Übernahmelauf& l, size_t zeile);

}  // namespace geschwister
