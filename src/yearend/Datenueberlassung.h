#pragma once
// The data handover for a tax audit: the year archives of a fiscal year and up to two following
// years, and their copy with the hint file to a folder of the user's choice (an external drive).
#include <cstdint>

#include <QString>
#include <QStringList>

// What the archiving window hands over for a run.
struct Überlassungsangaben {
    int16_t Jahr = 0;
    int16_t Folgejahre = 0;            // 0 to 2
    QString Zusatzangaben[3];          // firm, place, remark
    bool MitSpaltennamen = true;
    bool ImpliziteNachkommastellen = false;
};

// What a run wrote: the archive databases and the export files (";"-lists) and the closing text:
// the texts of the years that failed, in whole or in part, then the last year's when it succeeded.
struct Überlassungslauf {
    QString AccessDateien;
    QString GDPdUDateien;
    QString Meldung;
    bool Fehlerfrei = true;   // every year's archive and export were made
};

// The year archives of Jahr to Jahr + Folgejahre, in this order; the lists collect every year.
Überlassungslauf DatenüberlassungErstellen(const Überlassungsangaben& angaben);
// The completion message of a run (the closing texts appended); a run with a failed year says
// that it ended with errors, and one that made nothing names no folder as holding its files.
QString DatenüberlassungAbschlusstext(const Überlassungslauf& lauf);

// The delivered hint file.
inline const QString GDPdUHinweisdateiName = QStringLiteral("GDPdU-Erläuterungen.pdf");
QString GDPdUHinweisdatei();

// The copy into `ziel` (a folder; "/" is added when missing): the hint file, with
// `mitDatenbanken` the archive databases, the year folders and the export files. Each file keeps
// its place below the archive folder: a database lands directly in `ziel`, an export file in
// `ziel` + its year folder. Returns the summary, which names what was copied and lists what could
// not be copied.
QString DatenüberlassungKopieren(const Überlassungslauf& lauf, const QString& ziel, int16_t jahr, int16_t folgejahre,
                                 bool mitDatenbanken);
