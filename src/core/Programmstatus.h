#pragma once
// Program-wide state: one object for the installation and the run, one for the open client.
// Routines reach the variables through Programm() and OffenerMandant(); the members carry the
// names that the rest of the program uses. Everything lives on the user-interface thread.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <QString>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Variant.h"

namespace dao {
class Workspace;
class Database;
class Recordset;
}

// A font as the options keep it: name, size in points, bold.
struct Schriftangabe {
    QString Name;
    double Groesse = 0;
    bool Fett = false;
};

// One row of the client list: number (from the file name), search name, tax number, booking
// year, main currency and the five address lines joined by CR LF.
struct MandantenlistenZeile {
    int32_t MandantNr = 0;
    QString Suchname;
    QString SteuerNr;
    int16_t Buchungsjahr = 0;
    QString Hauptwährung;
    QString Adresse;
};

// The client list: rows counted from 1, columns 0 to 5 in the order of MandantenlistenZeile.
// A freshly made list has one empty row, as the list window expects.
class Mandantenliste {
public:
    Mandantenliste() : zeilen_(1) {}

    // Number of rows (at least 1).
    int Zeilen() const { return int(zeilen_.size()); }
    // Row i, 1 <= i <= Zeilen().
    MandantenlistenZeile& Zeile(int i) { return zeilen_.at(size_t(i - 1)); }
    const MandantenlistenZeile& Zeile(int i) const { return zeilen_.at(size_t(i - 1)); }
    // Cell (i, spalte) with its declared type: 0 Long, 1/2/4/5 text, 3 Integer. Outside → Empty.
    Variant Wert(int i, int spalte) const;
    // Appends an empty row and returns it.
    MandantenlistenZeile& ZeileAnfügen() { return zeilen_.emplace_back(); }
    // First row whose column 0 equals the number, or 0 when there is none.
    int Suchen(int32_t mandantNr) const;

private:
    std::vector<MandantenlistenZeile> zeilen_;
};

// Installation and run: set at start-up, valid for the whole run.
struct Programmstatus {
    // The workspace in which every database of the program is opened and every transaction runs.
    // Made by the start-up; ArbeitsbereichHolen() makes it on first use.
    std::shared_ptr<dao::Workspace> Arbeitsbereich;

    QString Programmverzeichnis;   // trailing "/"
    QString Grafikverzeichnis;     // trailing "/"
    QString LokalesVerzeichnis;    // holds QZBUCH.INI; trailing "/"
    QString GlobalesVerzeichnis;   // trailing "/"
    QString ReportVerzeichnis;     // trailing "/"
    QString DruckerVerzeichnis;    // trailing "/"
    QString Datenverzeichnis;      // client databases; trailing "/"
    QString Hilfedatei;            // empty when there is none

    int16_t ThemaAktiv = 0;
    // Conditions on the account kind: balance accounts; all but VAT accounts; VAT accounts.
    std::array<QString, 3> KontoartFilter{QStringLiteral("Kontoart IN('B')"),
                                          QStringLiteral("Kontoart IN('B', 'A', 'E', 'S')"),
                                          QStringLiteral("Kontoart IN('V', 'M')")};
    bool ExklusivÖffnen = false;
    int16_t Satzsperrmodus = 2;
    bool OhneMenülayout = false;
    bool MenülayoutNichtSpeichern = false;
    bool MandantAusBefehlszeile = false;
    bool StartAbgebrochen = false;
    Date AktuellesReportdatum;
    QString VorgabeWährung = QStringLiteral("EUR");
    int16_t AktuelleMaskenform = 0;
    std::array<QString, 3> Druckfusstexte;
    QString Programmtitel;
    int16_t DruckmodulVersion = 0;
    bool ArbeitsfensterMaximiert = false;
    Schriftangabe Programmschrift;
    Schriftangabe Symbolleistenschrift;

    // Program options (section "AlleMandanten" of QZBUCH.INI), named like their keys.
    bool AlleMandantenEinlesen = false;
    bool ErweitertesSicherheitskonzept = false;
    int16_t SicherheitskopieTage = 30;

    // Field type for new cost-centre fields; 0 or less = Double.
    int16_t KostenstellenFeldtyp = 0;

    // Client list, valid across client changes.
    Mandantenliste MandantenListe;
    QString BeschädigteMandanten;      // "7, 11"
    bool MandantenListeVeraltet = false;
};

// Start of the fiscal year: flag of a deviating fiscal year and its first calendar month
// (1 when there is none; 2..12 when the flag is set).
struct Geschäftsjahresbeginn {
    bool Abweichend = false;
    int16_t Monat = 1;
};

// One VAT code as loaded from the table UStKuerzel.
struct UStKuerzelEintrag {
    int16_t Nr = 0;
    QString UStKonto;
    Currency UStProzent;
};

// The open client: replaced at every client change.
struct Mandantstatus {
    int AktuellerMandant = -1;         // -1 while none is current
    QString MandantDateiname;          // "QZBU007.MDB", without directory

    // The open client database (none while no client is open) and the shared table views on
    // Konten (index "PrimaryKey"), Kontenwerte ("Buchen") and Einstellungen ("PrimaryKey").
    std::shared_ptr<dao::Database> MandantDatenbank;
    std::shared_ptr<dao::Recordset> KontenTabelle;
    std::shared_ptr<dao::Recordset> KontenwerteTabelle;
    std::shared_ptr<dao::Recordset> EinstellungenTabelle;

    int16_t AktuellesBuchungsjahr = 0;
    Geschäftsjahresbeginn Geschäftsjahrbeginn;
    QString AktuelleHauptwährung;
    int16_t AktuelleNachkommastellen = -1;   // -1 = the system's number of decimals

    // Derived from Journal.Kostenstelle at every opening.
    int16_t KostenstellenLänge = 10;
    bool KostenstelleAlsText = false;

    // Client settings loaded when the database is opened.
    int16_t GoBDProtokollmodus = 1;
    bool FestschreibungMitOptionspasswort = false;
    bool StammdatenProtokollAktiv = true;
    int16_t BelegkreisJahreswechselAktion = 0;

    // Client settings loaded by the opening (and written back in part by the closing).
    int16_t Belegkreislauf = 0;
    bool Beleghochzählen = true;
    bool Belegorientiert = true;
    int16_t AktuellerZeitraum = 0;
    bool NormalbuchungMitKostenstelle = false;
    bool FreieBuchungMitKostenstelle = false;
    bool BuchungnurmitvorhandenerKostenstelle = false;
    bool BuchungKostenstelleBestandskontoSperre = false;
    bool BuchungKostenstelleProjektDatumPrüfen = false;
    int16_t BelegDokumentAnzeigeform = 2;
    bool BelegDokumentVerzeichnisFixieren = false;
    int16_t UStVAErinnerungAktion = 0;
    int16_t UStVAErinnerungTage = 3;
    bool UStVAHinweisDoppelAusgabe = true;
    bool UStVAErinnerungMitDauerfristverlängerung = false;

    // Booking years whose Kontenwerte rows are known to be complete (KontenwerteAbgleichen).
    // Cleared by the opening of a client and by callers that change the chart of accounts.
    std::set<int16_t> AbgeglicheneJahre;

    // " AND (Not Konten.Ausblenden)" while account lists hide the hidden accounts, else empty.
    QString KontenAusblendenFilter;

    bool BenutzerverwaltungAktiv = false;
    bool AdministratorAngemeldet = true;
    std::array<bool, 106> Benutzerrechte{};

    // Fiscal calendar.
    Date GeschäftsjahrVon, GeschäftsjahrBis;
    Date ZeitraumVon, ZeitraumBis;
    std::array<bool, 13> Monatssperren{};   // indices 1..12 by fiscal month

    // Receipt-number circles of the booking year (indices 0..29 at most).
    std::vector<QString> LetzteBelegnummern;
    std::vector<bool> BelegkreisKopieren;

    std::array<UStKuerzelEintrag, 10> UStKuerzelTabelle{};
    // Amount formats by kind (0 = amounts of the main currency).
    std::array<QString, 7> Zahlenformate;
    // Formats by number of decimals -1..4, stored at index decimals + 1.
    std::array<QString, 6> Nachkommaformate;
    QString Dezimaltrennzeichen;
    QString Tausendertrennzeichen;
    QString Datumsformat;
};

Programmstatus& Programm();
Mandantstatus& OffenerMandant();
// The workspace of Programm(), made when it does not exist yet.
dao::Workspace& ArbeitsbereichHolen();
