#pragma once
#include <QString>

// The program title that messages carry unless they have a topic title of their own.
inline QString Programmtitel() { return QStringLiteral("QZ-Buch 36"); }
