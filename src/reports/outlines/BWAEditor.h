#pragma once
// The BWA outline editor as the BWA sees it: installed by its window library, opened by
// BWAAuswerten when the list window asks to edit an outline.
#include <functional>

#include <QString>

#include "base/ArrayObjekt.h"
#include "platform/dao/Dao.h"

// The editor gets the outline's lines, the open recordset of its lines, the open outline database
// and the name, and saves what the user does.
using BWAEditor = std::function<void(ArrayObjekt& zeilen, dao::Recordset& rs, dao::Database& db, const QString& name)>;
// Installs the editor; returns the one installed before.
BWAEditor BWAEditorInstallieren(BWAEditor editor);
