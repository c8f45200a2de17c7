#pragma once
// The delimited text file of the data export: an optional header line of column names and one line
// per source row, in code page 1252 with CR LF after every line, or one of the fixed layouts of the
// trial balance for outside tools. The file is written beside the target and renamed over it only
// when complete, so a failure leaves an existing file as it was.
#include <optional>

#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"

namespace dao {
class Recordset;
}

// A grid as the writer reads it: captions and number formats of its columns and the bound array.
struct Exportgitter {
    QStringList Überschriften;
    QStringList Zahlenformate;
    const ArrayObjekt* Array = nullptr;
};

// Trial-balance layouts.
namespace Exportlayout {
inline constexpr int Aus = 0;
inline constexpr int MyEBilanz = 1;
inline constexpr int BundesanzeigerExcel = 2;
inline constexpr int BundesanzeigerText = 3;
inline constexpr int EBilanzPlus = 4;
}  // namespace Exportlayout

struct Exportfehler {
    int Nummer = 0;
    QString Text;
    bool ok() const { return Nummer == 0; }
};

struct Textexportauftrag {
    QString Ziel;
    dao::Recordset* Datensätze = nullptr;     // read from its current record to its end
    const Exportgitter* Gitter = nullptr;     // used instead of the recordset when set
    bool Kopfzeile = true;
    bool Anführungszeichen = false;
    QString Trennzeichen = QStringLiteral(";");
    std::optional<QStringList> Benutzerspalten;   // names in output order; none: all columns
    int Layout = Exportlayout::Aus;
};

Exportfehler TextExportSchreiben(const Textexportauftrag& a);

// A column caption with every CR LF pair replaced by a blank.
QString SpaltenÜberschrift(const QString& caption);
