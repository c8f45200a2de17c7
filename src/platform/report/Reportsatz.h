#pragma once
// The engine's setting of texts into the room a page gives them: lines broken at blanks and
// hyphens, a word that does not fit shrunk, lines beyond a cap cut with "…", and the pieces of a
// text that no break may divide (a figure and its mark, "5.535,50 S").
#include <functional>

#include <QString>
#include <QStringList>

// Width of a text in millimetres at a size in points, bold or not.
using Textmaß = std::function<double(const QString& text, double punkt, bool fett)>;

// The mark at the end of a text that was cut.
inline const QString Schnittmarke = QStringLiteral("\u2026");

// Breaks a text into lines of at most `breite` millimetres at its blanks and after its hyphens.
// A word wider than a line is cut by characters when `zeichenweise`, else it stays whole on its
// line. More than `höchstens` lines: the last one ends where the room ends, with "…".
QStringList Umbrechen(const QString& text, double breite, double punkt, bool fett, const Textmaß& maß,
                      int höchstens = 1000, bool zeichenweise = true);

// The text cut to `breite` with "…" at its end (the whole text when it fits).
QString Kürzen(const QString& text, double breite, double punkt, bool fett, const Textmaß& maß);

// The lines of a text in a cell `breite` wide (a column heading, a name in a row): the text keeps
// its own line breaks, and a line wider than the cell goes on at its blanks and hyphens. A word
// wider than the cell first takes a smaller font for the whole text, down to `boden`; below that
// a heading is broken by characters (`zeichenweise`), a value stays whole and is cut. At most
// `höchstens` lines, the last one marked with "…" where the text goes on. `punkt` gets the size
// (0: `größe` itself).
QStringList Zellenzeilen(const QString& text, double breite, double größe, double boden, bool fett, const Textmaß& maß,
                         int höchstens, bool zeichenweise, double& punkt);

// A value placed into a text: its blanks and hyphens bind, so that no line break divides it
// (`Gelöst` gives the text as it prints).
QString Gebunden(const QString& wert);
QString Gelöst(QString text);
