#pragma once
// Trimming as the program has always trimmed stored and typed texts: blanks only. A tab, a line
// break or a no-break space at the edge is part of the value and stays.
#include <QString>

// The text without its leading and trailing blanks (U+0020).
QString OhneRandblanks(const QString& text);
