#pragma once
// Symbols of the shared button library qzbuttonxp.
#include <QtCore/qglobal.h>

#define QZBUTTONXP_EXPORT Q_DECL_EXPORT
