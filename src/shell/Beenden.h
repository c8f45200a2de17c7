#pragma once
// Ending the program from outside: the desktop's logout, SIGTERM and SIGHUP end the program as
// "Ende" does (options and window state written, the client closed), never in the middle of a
// step. The signal handler only writes a byte into a pipe; the event loop reads it and closes the
// main window, after cancelling the modal dialogs that are open.
void BeendenSignaleInstallieren();
// Removes the handlers again (tests).
void BeendenSignaleEntfernen();

// Ends the program as "Ende" does, once no modal dialog is left on the stack.
void ProgrammBeendenAnfordern();
