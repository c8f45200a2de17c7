#pragma once
// The tax-audit export of an archive database: the description of every table for index.xml and
// one CSV file per table, and the file steps that put index.xml, the DTD and the CSV files into
// the export folder.
#include <cstdint>
#include <vector>

#include <QString>

#include "base/Variant.h"

namespace dao {
class Database;
}

// One entry of the export table list: the name in index.xml and of the CSV file, the table read
// from the archive database (empty: the export name) and the table's description.
struct GDPdUTabelle {
    QString Exportname;
    QString Tabelle;
    QString Beschreibung;
};
// The fixed list of fifteen entries; 0 to 11 in every edition, 12 to 14 only with open items.
const std::vector<GDPdUTabelle>& GDPdUTabellenliste();
// The index of the last entry this edition exports (11, or 14 with open items).
int GDPdULetzterEintrag();

// The description of a column in index.xml (by its name in upper case; any other name describes
// itself); a Boolean column gets " (1=ja, 0=nein)".
QString GDPdUSpaltenbeschreibung(const QString& spalte, int16_t typ);
// True for the field types that are exported.
bool GDPdUTypExportiert(int16_t typ);
// The decimals of a currency column: `nachkommastellen` (2 when -1), 4 for the percentages.
int GDPdUWährungsstellen(const QString& spalte, int16_t nachkommastellen);
// "ä", "ü", "ö" in any case become "ae", "ue", "oe".
QString GDPdUUmlauteErsetzen(QString text);
// Text for an XML text node: "&", "<", ">" and quotes as entities.
QString XmlText(const QString& text);
// One CSV value of a column of the type (see the export's rules), in code page 1252 later.
QString GDPdUWert(const Variant& wert, int16_t typ, int währungsstellen);

// The export pass over the open archive database: the CSV files are written into `ablage` (a
// folder of its own) row by row while their table is read, and the table descriptions are
// collected for index.xml. Nothing goes into the export folder yet. The pass stops at the first
// table that cannot be read whole (it cannot be opened, an error midway) or file that cannot be
// written whole (a full disk), and says so in `Fehler`: an export is complete or it is none.
struct GDPdUAusgabe {
    QString Tabellentext;          // the joined table blocks
    std::vector<QString> Dateien;  // per entry: the file in `ablage`
    QString Fehler;                // the message of the failure (heading, "Nr: …", "Beschreibung: …"); empty when complete
};
GDPdUAusgabe GDPdUExportLauf(dao::Database& db, const QString& ablage, bool mitSpaltennamen,
                             bool impliziteNachkommastellen, int16_t nachkommastellen);

// The file steps: index.xml from the template with the free texts and the table text, and the DTD
// are written into `ablage` beside the CSV files; then that folder takes the place of the export
// folder `ordner` in one step (entries of the earlier folder that are not the export's own files
// stay in it). Only then is each file appended to `dateien`: index.xml, the DTD, every CSV file.
// On any failure (a missing template or DTD, a file not written, a link in the way) a message is
// shown, `ablage` is removed, and the earlier export folder stays as it was; returns false. On
// success `ablage` is gone too (an entry of the earlier folder that cannot be moved back stays in
// it, renamed visibly beside the export folder, and a message names it).
bool GDPdUDateienSchreiben(const GDPdUAusgabe& ausgabe, const QString& ablage, const QString& ordner, const QString (&zusatz)[3],
                           QString& dateien);

// Tells the cleanup of ended runs which files of an export folder are the export's own (see
// AusgabedateinamenSetzen); the program calls it at its start, the year archive before each run.
void GDPdUDateinamenAnmelden();

// A link in the way of the export folder `ordner` below `basis`: a folder between them (or the
// export folder itself) that leads out of the folder above it, the export folder being a link, or
// one of the export's own files in it leading out of it. Returns the first such path, empty when
// there is none. Nothing is written through such a path.
QString GDPdUVerknüpfungImWeg(const QString& basis, const QString& ordner);
// Removes a folder of the run's own with what it holds; a link at its place is removed itself,
// never followed.
void GDPdUOrdnerEntfernen(const QString& ordner);
inline const QString GDPdUVerknüpfungText = QStringLiteral("Verknüpfung auf einen Ort außerhalb des Ordners: ");

// The delivered files: "QZBuch_index.xml" and "gdpdu-01-08-2002.dtd" in the installation's
// "gdpdu/" folder.
QString GDPdUVorlagenordner();
inline const QString GDPdUVorlageName = QStringLiteral("QZBuch_index.xml");
inline const QString GDPdUDtdName = QStringLiteral("gdpdu-01-08-2002.dtd");
