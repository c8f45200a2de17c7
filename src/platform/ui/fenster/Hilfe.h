#pragma once
// The help file. It opens in the system's viewer when it is installed; otherwise the status bar
// says "Es ist keine Hilfedatei installiert." Nothing blocks or fails because help is missing.
#include <QString>

// What the help is asked to show: the contents, the index, or the topic of a context number.
enum class Hilfeart { Inhalt = 1, Index = 2, Thema = 15 };

// Opens `hilfedatei` (empty: none installed) at the contents, the index or the topic `kontext`.
// Returns whether a viewer was started.
bool HilfeAnzeigen(const QString& hilfedatei, Hilfeart art = Hilfeart::Inhalt, int kontext = 0);

// The last request (tests): its kind and context number, and the number of requests so far.
Hilfeart LetzteHilfeart();
int LetzterHilfekontext();
int HilfeAufrufe();
