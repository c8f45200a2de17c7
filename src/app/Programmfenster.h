#pragma once
// Registers every window library of the program with the workbench: the message boxes, the
// factories of the work windows and dialogs, the commands of other subsystems. The program calls
// it once at its start; the workbench test calls it to open every registered window.
void ProgrammfensterRegistrieren();
