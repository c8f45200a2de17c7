#pragma once
// Symbols of the shared dialog, backup and update library qzsoftwarecomdlg. The library is built
// with hidden visibility; only what carries this mark is its interface.
#include <QtCore/qglobal.h>

#define QZCOMDLG_EXPORT Q_DECL_EXPORT
