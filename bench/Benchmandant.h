#pragma once
// The client of a benchmark: created with books from 2024 in euros in a folder of the benchmark's
// own (data, global and local folders alike) and opened, without questions. Says on stderr why it failed.
#include <cstdio>
#include <memory>

#include <QString>

#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

namespace {

inline bool BenchmandantÖffnen(const QString& ordner, int16_t nr = 1)
{
    Programmstatus& p = Programm();
    p.Arbeitsbereich = std::make_shared<dao::Workspace>();
    p.Datenverzeichnis = ordner + QLatin1Char('/');
    p.GlobalesVerzeichnis = p.Datenverzeichnis;
    p.LokalesVerzeichnis = p.Datenverzeichnis;
    bool erfolg = false, offen = false;
    MandantAnlegen(nr, 2024, QStringLiteral("EUR"), 2, erfolg);
    if (erfolg)
        MandantÖffnen(nr, offen, false);
    if (!erfolg || !offen)
        std::fprintf(stderr, "Mandant konnte nicht angelegt werden\n");
    return erfolg && offen;
}

}  // namespace
