#pragma once
// Several stations on one client file: each station is a child process of the test (fork) with a
// workspace of its own, which opens the client through the program's own opening and then works
// as a user's station would. The stations start their opening together, so that they meet on
// the file.
//
//     const auto codes = testutil::StationenLaufen(4, 1, [&](int station) { …; return fehler; });
//     EXPECT_EQ(codes, std::vector<int>(4, 0));
//
// The test itself closes its client before (its idle connection would stand in the way of no
// station, but a read left open would) and inspects the file once every station has ended.
#include <functional>
#include <unistd.h>
#include <vector>

#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "testutil.h"

namespace testutil {

// Exit code of a station whose opening of the client failed.
inline constexpr int StationÖffnenFehlgeschlagen = 90;

// Only in a child process: the handles inherited from the test (its workspace, its open client)
// stay untouched for the child's whole life, because they are the parent's connections; in their
// place come a fresh workspace and no open client. Folders, options and the clock stay.
inline void AlsStationBeginnen()
{
    // Kept, never destroyed: closing them here would act on the parent's files.
    static auto* geerbterMandant = new Mandantstatus(OffenerMandant());
    static auto* geerbtesProgramm = new Programmstatus(Programm());
    (void)geerbterMandant;
    (void)geerbtesProgramm;
    OffenerMandant() = Mandantstatus{};
    Programm().Arbeitsbereich = std::make_shared<dao::Workspace>();
}

// Starts `anzahl` stations on client `mandantNr`. Each one becomes a station (AlsStationBeginnen),
// waits until every station is started, opens the client (messages answered with OK and ignored;
// a failed opening ends it with StationÖffnenFehlgeschlagen), sets its lock timeout to
// `wartezeitMs` and runs `arbeit(station)` (0 … anzahl-1), whose result is its exit code.
// Returns every station's exit code (-1 when a signal ended it), in the order of the stations.
inline std::vector<int> StationenLaufen(int anzahl, int16_t mandantNr, const std::function<int(int)>& arbeit,
                                        int wartezeitMs = 60000)
{
    int start[2];
    if (pipe(start) != 0)
        return std::vector<int>(size_t(anzahl), -2);
    std::vector<pid_t> stationen;
    for (int i = 0; i < anzahl; ++i)
        stationen.push_back(kindprozess([&, i] {
            close(start[1]);
            char c;
            // Every station is released at once, when the test closes its end.
            while (read(start[0], &c, 1) > 0) {
            }
            close(start[0]);
            AlsStationBeginnen();
            Programm().Arbeitsbereich->SetLockTimeout(wartezeitMs);
            bool geöffnet = false;
            {
                Meldungsskript still({}, [](const QString&) {});
                MandantÖffnen(mandantNr, geöffnet, false);
            }
            if (!geöffnet || !OffenerMandant().MandantDatenbank)
                return StationÖffnenFehlgeschlagen;
            return arbeit(i);
        }));
    close(start[0]);
    close(start[1]);
    std::vector<int> codes;
    for (pid_t p : stationen)
        codes.push_back(p > 0 ? kindWarten(p) : -2);
    return codes;
}

} // namespace testutil
