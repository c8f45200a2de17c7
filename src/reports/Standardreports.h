#pragma once
// The report projects the program brings along (share/qzbuch/Report/ of the installation) are
// copied into the report folder when a project of that name is missing there. A project the
// program delivered in an earlier version and the user left as it was is brought up to date;
// projects the user has changed are never replaced.
//
// The earlier versions are known by the SHA-256 of their bytes, one line "<hash>  <file name>" per
// version in "Reportversionen.txt" beside the delivered folder (lines starting with "#" are
// comments). scripts/reportversionen-erzeugen writes it from every version of the delivered
// projects the repository has held; run it again after changing a delivered project.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

// Copies the missing ones and replaces the unchanged earlier versions; returns how many files
// were copied or replaced. `quelle` is the delivered folder (ending in "/"); empty: the
// installation's.
int StandardreportsBereitstellen(const QString& quelle = {});

// The list of versions beside the delivered folder `quelle`.
QString ReportversionenDatei(const QString& quelle);
// The versions the list holds: per file name in lower case, the SHA-256 (hex, lower case) of
// each version. A missing or unreadable list holds none.
QHash<QString, QSet<QByteArray>> ReportversionenLesen(const QString& datei);
// The SHA-256 of bytes as the list writes it.
QByteArray Reportversionskennung(const QByteArray& inhalt);
