#pragma once
// The internal archive of one fiscal year: trial balance, account sheets and journal, each as an
// export of the report engine (PDF, XML or both) into the data directory's "Archiv/Intern/".
#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

// What the user ticked: the formats and the kinds of data.
struct InternesArchivAuswahl {
    bool Pdf = false;
    bool Xml = false;
    bool SummenSalden = false;
    bool Kontoblätter = false;
    bool Journal = false;
};

// The folder of the internal archive: <data>/Archiv/Intern/.
QString InternesArchivOrdner();
// The captions of the kinds and formats, as the window's boxes and the file names use them.
QString InternesArchivArtText(int art);      // 2 "Summen- u. Saldenliste", 3 "Kontoblätter", 4 "Journal"
QString InternesArchivFormatText(int format);   // 0 "PDF-Format", 1 "XML-Format"

// One export job per ticked kind and format (kinds in the order trial balance, account sheets,
// journal; within each PDF before XML). `beschriftung` gets the caption of each job before it
// runs ("Archivierungsfunktion Journal PDF-Format") and "Archivierungsfunktion" at the end;
// `formular` is the calling window's caption for the report engine. Afterwards the period is the
// whole fiscal year of the booking year again. Returns the files the jobs were asked to write.
QStringList InternesArchivErstellen(int16_t jahr, const InternesArchivAuswahl& auswahl,
                                    const std::function<void(const QString&)>& beschriftung);
