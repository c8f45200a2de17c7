#pragma once
// German texts of the ZIP engine's error numbers, for packing and for unpacking.
#include <QString>

#include "comdlg/ComDlgExport.h"

namespace comdlg {

class ZipEngine;

// The text for an error number: the packing table while `sichern`, else the unpacking table.
// Some texts are followed by a line with the archive path; `ordnerHinweis` adds the hint about
// the backup folder to error 350 while packing. A number no table lists gets the engine's own
// description.
QZCOMDLG_EXPORT QString ZipFehlertext(int nummer, bool sichern, const QString& archiv, const ZipEngine& engine,
                                      bool ordnerHinweis = true);
// The texts of the web update's unpacking.
QZCOMDLG_EXPORT QString EntpackFehlertext(int nummer, const ZipEngine& engine);

} // namespace comdlg
