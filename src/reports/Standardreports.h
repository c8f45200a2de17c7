#pragma once
// The report projects the program brings along (share/qzbuch/Report/ of the installation) are
// copied into the report folder when a project of that name is missing there; projects the user
// has changed are never replaced.
#include <QString>

// Copies the missing ones; returns how many were copied.
int StandardreportsBereitstellen(const QString& quelle = {});
