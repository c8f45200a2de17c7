#pragma once
// Symbols of the user-management library qzsoftwarebenutzer: its windows (src/users/fenster) with
// the engine (src/users) linked in. Both are built with hidden visibility; only what carries this
// mark is the library's interface.
#include <QtCore/qglobal.h>

#define QZBENUTZER_EXPORT Q_DECL_EXPORT
