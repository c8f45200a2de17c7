#pragma once
// The stored GuV/Bilanz history sets of a client: one client setting per set, whose key names
// statement, data basis, year, month range and rate ("HistorieDaten" "GuV" "Konten" "_Jahr:2024"
// "_VonMonat:01" "_BisMonat:12" "_Kurs:1").
#include <cstdint>
#include <vector>

#include <QString>

struct Historiesatz {
    QString Auswertung;   // "GuV" or "Bilanz"
    QString Datenbasis;   // "Gliederung", "Konten" or "Journal"
    int16_t Jahr = 0, VonMonat = 0, BisMonat = 0;
    double Kurs = 0;
    QString Schlüssel;
};

// All sets of the client, sorted by statement, basis, year, months and rate.
std::vector<Historiesatz> HistoriedatenLesen();
// A set's key taken apart.
Historiesatz HistorieschlüsselLesen(const QString& schlüssel);
// Month column text: the long month name; 0 the first month with " (mit AB)".
QString HistorieMonatText(int16_t monat);
// Deletes the set's setting; false with the error text when the statement failed.
bool HistoriedatenLöschen(const QString& schlüssel, QString& fehler);
