#pragma once
// The list window, shared by its phases: construction, layout and the window's helpers
// (StammTabellen.cpp); loading, activation, closing, keys and the events of the options
// (StammTabellenLaden.cpp); the refresh and the commands of the tool bar
// (StammTabellenAktualisieren.cpp). The list commands (StammTabellenBefehle.cpp) need none of it.
// Nothing outside this folder includes it.
#include <cstdint>

#include <QColor>
#include <QString>

#include "reports/listen/Listentypen.h"
#include "reports/listen/fenster/StammTabellen.h"

namespace listenfenster {

inline QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// A colour of the list (0xRRGGBB, -1 for none); an invalid colour for none.
inline QColor Farbe(int32_t rgb)
{
    return rgb < 0 ? QColor() : QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Whether the list type is one of the journal lists.
inline bool IstJournal(int16_t art)
{
    return art == Listenarten::Journalliste || art == Listenarten::EGListe || art == Listenarten::Hochzaehlautomatik
           || art == Listenarten::Stapelbuchungen;
}

}  // namespace listenfenster
