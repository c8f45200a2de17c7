#pragma once
// Installs what the core engine takes from the windows: the screen's values (height, dots per
// inch, default font), the Esc key that ends a user's statement and the password windows. Called by the program's main after the
// application object exists, and by the tests of the engines that read them.
void KernfensterInstallieren();
