#pragma once
// The program's pictures. Menus, tools, tabs and windows name a picture ("Drucken", "BuchenMaske",
// "Kontoblatt"); one table gives each name the freedesktop icon drawn from the installed icon
// theme (breeze), at 16, 24 or 32 pixels. A file of the name in the picture folder ("Drucken32.ico",
// "Drucken16.ico", "Fehler.ico", any letter case) is the user's own picture and wins.
#include <QIcon>
#include <QString>
#include <QStringList>

// The picture `name` at `größe` pixels: the user's file from `ordner` (may be empty), else the
// theme's icon of the table. A name the table lacks gives a neutral picture and is recorded.
QIcon Bild(const QString& ordner, const QString& name, int größe = 32);

// A picture given as a file path, as the windows' interfaces pass it ("…/Grafik/Sichern32.ico"):
// the file when it is there, else the picture of its name (size and ending taken off) from the theme.
QIcon BildAusDatei(const QString& pfad);

// The user's file that Bild takes for `name` at `größe`, empty when the theme's icon is used.
QString Bilddatei(const QString& ordner, const QString& name, int größe);

// Whether `name` has a picture: the user's file in `ordner` or the theme's icon.
bool BildVorhanden(const QString& ordner, const QString& name);

// The freedesktop icon name of a picture name (letter case ignored), empty when the table lacks it.
QString Themenname(const QString& name);

// Every picture name of the table.
QStringList Bildnamen();

// The names Bild was asked for that the table lacks (and no file of the folder supplied), since
// the start or the last call of UnbekannteBildnamenLeeren.
QStringList UnbekannteBildnamen();
void UnbekannteBildnamenLeeren();
