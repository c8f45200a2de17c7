#pragma once
// The layout table of the booking entry mask: for each of its 41 elements position, size,
// visibility, colours and texts, and one general record with the panel colours, the tab order of
// the input fields and the place of the tab area. It comes from one of six built-in standard masks
// or from the user mask kept in section "BuchungsmaskeV13" of the program settings file.
//
// Positions and sizes are percentages of the mask's main panel; a width of 0 leaves the element
// where the form puts it. Colours are OLE colours: a system colour has the high bit set and its
// index in the low byte (MaskenFarbe turns any of them into a colour of the screen).
#include <array>
#include <cstdint>

#include <QColor>
#include <QRectF>
#include <QString>

struct Maskenelement {
    float Links = 0, Oben = 0, Breite = 0, Höhe = 0;
    bool Verborgen = false;
    int32_t ForeColor = 0, BackColor = 0;
    QString Tag;         // put into the control's tag (the status-line help shows it)
    QString Hilfetext;   // status-line help of the receipt-number, cost-centre and free-booking elements
};

struct Maskenallgemeinsatz {
    int32_t ForeColor = 0, BackColor = 0, Fokusfarbe = 0;
    int16_t Stil1 = 0, Stil2 = 7;
    QString Tabfolge;    // codes of input fields, each followed by ","
    float TabLinks = 0, TabOben = 0, TabBreite = 0, TabHöhe = 0;
};

inline constexpr int MaskenelementAnzahl = 41;

// Elements 1 to 41 (index 0 unused), replaced by every call.
std::array<Maskenelement, MaskenelementAnzahl + 1>& Maskenelemente();
Maskenallgemeinsatz& Maskenallgemein();

// Fills Maskenelemente and Maskenallgemein for the mask form number: -1 the user mask of the
// settings file, 0 to 5 the standard masks 1 to 6. When the user mask lacks one of the elements
// 1 to 33, standard mask 1 is used instead and `maskenform` becomes 0, so that the caller can
// tell the user. A part of a text that does not convert leaves its field as it was.
void BuchungsmaskeStandardlayout(int16_t& maskenform);

// The text of an element of a standard mask (0 to 5), as the settings file holds it; empty for an
// index or a mask out of range. And the general text of a standard mask.
QString StandardmaskeElement(int16_t maskenform, int index);
QString StandardmaskeAllgemein(int16_t maskenform);
// The designed place of element 1 to 41 and of the tab control (left, top, width, height in percent
// of the main panel): where it stands as long as no layout gives it a place. All 41 elements fit
// side by side at their designed places.
QRectF Grundplatz(int element);
QRectF GrundplatzKartei();
// One element text, or a general text, read by the rules of the settings file into a record that
// starts empty (defaults: label position 0, alignment 7).
Maskenelement MaskenelementAusText(const QString& text);
Maskenallgemeinsatz MaskenallgemeinAusText(const QString& text);

// The user mask as the settings file holds it. A percentage is written with at most seven
// significant digits, a leading blank when it is not negative and no zero before the point
// (" 8.745247", " .6653993", "-2.5"); the hidden flag "True" or "False"; colours and integers as
// plain signed numbers; texts as they are held.
QString MaskenZahlText(float wert);
QString MaskenelementText(const Maskenelement& e);
QString MaskenallgemeinText(const Maskenallgemeinsatz& a);
// Writes elements 1 to 41 ("Element01" … "Element41") and "Allgemein" of the current table into
// section "BuchungsmaskeV13"; false when a key could not be written (the others are written).
bool BenutzermaskeSchreiben();

// Set by the booking options when the mask must be built again (labels, help texts, hidden flags,
// colours, input order, the EA display); the booking entry window clears it before it opens them.
bool& MaskenlayoutGeändert();

// An OLE colour (system colours included) as a colour of the screen.
QColor MaskenFarbe(int32_t ole);
