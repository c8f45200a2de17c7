#pragma once
// Pictures handed to a report as variables of the type BildHandle: the caller registers the
// picture (PNG bytes) and passes the handle as the variable's value; the engine draws the picture
// of the handle into a card element marked as a picture. The list releases its pictures when it
// ends, so a print leaves none behind.
#include <cstdint>
#include <vector>

#include <QByteArray>

class Reportbilderliste {
public:
    Reportbilderliste() = default;
    ~Reportbilderliste();
    Reportbilderliste(const Reportbilderliste&) = delete;
    Reportbilderliste& operator=(const Reportbilderliste&) = delete;

    // Registers a picture; returns its handle (above 0).
    int32_t Hinzufügen(const QByteArray& png);

private:
    std::vector<int32_t> handles_;
};

// The picture of a handle; empty for an unknown or released one.
QByteArray Reportbild(int32_t handle);
// Number of pictures registered at present.
int ReportbilderAnzahl();
