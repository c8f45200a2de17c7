#pragma once
// Symbols of the user-management library qzsoftwarebenutzer. The library is built with hidden
// visibility; only what carries this mark is its interface.
#include <QtCore/qglobal.h>

#define QZBENUTZER_EXPORT Q_DECL_EXPORT
