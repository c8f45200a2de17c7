#pragma once
// The options of a GuV/Bilanz statement as the window's controls hold them, and the period and
// switches of one computation derived from them. A plain record: the window reads its controls
// into it and hands it to the computation; nothing here reads a widget.
#include <array>
#include <cstdint>

#include <QString>

// The pages of the statement window.
namespace Abschlussseite {
inline constexpr int Schnellübersicht = 0;
inline constexpr int Auflistung = 1;
inline constexpr int Gliederung = 2;
inline constexpr int EÜR = 3;
inline constexpr int Kategorien = 4;
}  // namespace Abschlussseite

// The option boxes by index.
namespace Abschlussoption {
inline constexpr int MitABWerten = 0;
inline constexpr int OhneNullUnterdrückung = 1;
inline constexpr int NurABWerten = 2;       // Bilanz: opening balance only
inline constexpr int MitVorjahreswerten = 3;
inline constexpr int MitRechenspalten = 4;
inline constexpr int Kontobezeichnung = 6;
}  // namespace Abschlussoption

struct Auswertungsoptionen {
    bool IstGuV = true;
    int16_t Jahr = 0;
    // Selected rows of the two period lists (row r is fiscal month r + 1).
    int ZeitraumVon = 0;
    int ZeitraumBis = 11;
    std::array<bool, 10> Check1{};
    bool KontoListeTauschen = false;

    bool Option(int i) const { return i >= 0 && i < int(Check1.size()) && Check1[size_t(i)]; }
};

// The period and switches of one computation. Months are fiscal months; month 0 stands for the
// opening balance.
struct Auswertungszeitraum {
    int16_t VonMonat = 1;
    int16_t BisMonat = 12;
    bool NullUnterdrückung = true;
    bool MitVorjahr = false;
    bool Kontobezeichnung = false;
    bool MitABWerten = false;
};

// From the period lists and options: from and to month (with "Mit AB-Werten" from month 0; a
// Bilanz with "Nur mit AB-Werten" from 0 to 0); the zero suppression is off only with
// "Ohne Null-Unterdrückung" and a to month above 0.
Auswertungszeitraum ZeitraumErmitteln(const Auswertungsoptionen& o);
// The whole year, as the month overview and the EÜR page take it: months 1 (0 with "Mit
// AB-Werten") to 12.
Auswertungszeitraum JahreszeitraumErmitteln(const Auswertungsoptionen& o);

// "Gewinn- u. Verlustrechnung" or "Bilanz".
QString Abschlusstitel(bool istGuV);
// The window caption of a computed page: the title, a blank and the year.
QString Abschlussfenstertitel(bool istGuV, int16_t jahr);
// "Schnellübersicht", "Konten-Auflistung", "Gliederung", "EÜR", "Kategorien".
QString Seitentitel(int seite);
// The INI section of the window's options: "GuV" or "Bilanz".
QString IniAbschnitt(bool istGuV);
