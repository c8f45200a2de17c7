#pragma once
// The program-wide state for tests: the open client, the program's settings and options.
#include "core/Optionen.h"
#include "core/Programmstatus.h"

namespace testutil {

// Puts the program-wide state back as a fresh start has it: no open client, no workspace, no
// folders, default options. Fixtures call it before and after a test case that touches the state.
inline void ProgrammzustandZurücksetzen()
{
    OffenerMandant() = Mandantstatus{};
    Programm() = Programmstatus{};
    Optionen() = Programmoptionen{};
}

} // namespace testutil
