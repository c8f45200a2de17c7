#pragma once
// Small helpers for paths and files, for the program's two byte encodings (code page 1252 and
// UTF-8) and for two system services (the user's name, a Tab key press).
//
// Paths use "/" and directory texts end in "/". Paths that users bring from Windows may hold "\";
// the text routines that split paths accept both. File names given in a fixed letter case
// ("QZBUCH.INI") are found in any case: the file routines resolve a path through
// DateiImOrdnerFinden before they touch the disk.
//
// None of these routines shows a message or reports an error: each returns its neutral result
// (the empty text, false, 0) when something fails.
#include <cstdint>

#include <QByteArray>
#include <QString>

// ---- Paths and values ----

// Everything up to and including the last "/" (or "\") of the path; the program directory when
// the path holds none; a "/" appended when the result does not end in a separator.
QString VerzeichnisAusPfad(const QString& pfad);
// Everything after the last "/" (or "\"); the whole path when it holds none.
QString DateinameAusPfad(const QString& pfad);
// Everything before the last "."; the whole name when it holds no "." or the only one is first.
QString DateinameOhneEndung(const QString& name);
// The path with a "/" appended when it does not end in one (an empty path gives "/").
QString PfadMitBackslash(const QString& pfad);
// The path of an existing entry whose names match the path's names without regard to letter
// case, component by component (the exact name wins when it exists). When nothing matches, the
// path itself, so that a caller that creates the file does so in the given case.
QString DateiImOrdnerFinden(const QString& pfad);
// True when a plain file (no directory, no hidden dot file) matches the path. "*" and "?" in the
// file name act as a pattern; a path ending in "/" asks whether the directory holds any plain
// file. Names are compared without regard to letter case. False for the empty path.
bool DateiVorhanden(const QString& pfad);
// The default when the value lies outside minimum..maximum, otherwise the value.
int16_t WertBegrenzen(int16_t wert, int16_t minimum, int16_t maximum, int16_t vorgabe);

// ---- Files ----

// The whole file, each byte read through code page 1252; the empty text when it cannot be read.
QString TextdateiLesen(const QString& pfad);
// The file's bytes; empty when DateiVorhanden is false or the file cannot be read.
QByteArray DateiBinaerLesen(const QString& pfad);
// Replaces the file by the text written through code page 1252, one byte per character, with no
// line end. The file is replaced as a whole (written beside it, then renamed), so a failure leaves
// the old file as it was. A path given in another letter case replaces the existing file.
void DateiNeuSchreiben(const QString& pfad, const QString& text);
// The same as DateiNeuSchreiben.
void DateiBinaerSchreiben(const QString& pfad, const QString& text);
// The same for bytes that are already encoded.
void DateiBinaerSchreiben(const QString& pfad, const QByteArray& bytes);

// ---- Encodings ----

inline constexpr int32_t CodepageAnsi = 0;     // also -1: the ANSI code page, 1252 here
inline constexpr int32_t CodepageUtf8 = 65001;
// The conversion flags the routines honour (the values of the Windows flags
// MB_ERR_INVALID_CHARS and WC_ERR_INVALID_CHARS): invalid input makes the conversion fail (empty
// result) instead of being replaced. Other flags are accepted and have no effect.
inline constexpr int32_t KonvertierungStriktNachText = 0x8;
inline constexpr int32_t KonvertierungStriktNachBytes = 0x80;

// The text encoded in the code page (-1 and 0: code page 1252; 65001: UTF-8; others through the
// system's converter). A character the code page lacks becomes "?". Empty when the code page is
// unknown or the conversion fails.
QByteArray TextNachMultiByte(const QString& text, int32_t codepage, int32_t flags);
// The bytes up to the first zero byte decoded in the code page. Invalid UTF-8 becomes U+FFFD
// unless KonvertierungStriktNachText is given (then the result is empty).
QString MultiByteNachText(const QByteArray& bytes, int32_t codepage, int32_t flags);
// For a text whose characters are the bytes of a UTF-8 file read through code page 1252: the
// proper text. Invalid sequences become U+FFFD.
QString Utf8Dekodieren(const QString& text);
// Replaces the umlauts, "ß" and the accented vowels of the ELSTER texts by the two code page 1252
// characters of their UTF-8 bytes and removes every "&". Changes the argument and returns it.
QString UmlauteKorrigieren(QString& text);
// The same on a copy.
QString UmlauteKorrigieren(const QString& text);
// True when the three bytes from the 1-based byte position are the UTF-8 byte-order mark, or 0xBF
// followed by "Te", "[L" or "[F". Bytes beyond the end count as zero.
bool Utf8BomPruefen(const QString& pfad, int32_t position);
// True when the file holds the UTF-8 bytes of a German umlaut or "ß".
bool Utf8InDateiPruefen(const QString& pfad);

// ---- System ----

// The name of the logged-in user; empty when it cannot be found or has more than 99 characters.
QString WindowsBenutzername();

// ---- The dialog library's copies ----

// Like VerzeichnisAusPfad, with the given directory in place of the program directory.
QString VerzeichnisErmitteln(const QString& pfad, const QString& vorgabeverzeichnis);

// The mark of this run in the names of the copies it keeps beside a file while it works:
// "<machine>-<process id>", the machine as eight hexadecimal digits of its identity.
QString Laufkennung();
// True when `name` carries the mark of a run ("….<kind>-<machine>-<process id>", optionally
// followed by "-XXXXXX" and "-journal", or by ".alt") that has ended on this machine. A run still
// going, of this process or another, a run of another machine and a name without a mark give false.
bool LaufBeendet(const QString& name);

// The names of the files the tax-audit export writes into its folder (index.xml, its DTD, the CSV
// files): the files of these names are what the cleanup of an ended export run removes. Set by
// the export's engine; until then no file counts as the export's own.
void AusgabedateinamenSetzen(const QStringList& namen);

// Puts what the folder `lauf` of a run holds back into the folder `ordner` it stood in for: the
// files named in `eigene` (in any letter case; links and folders never) are removed, every other
// entry is moved into `ordner` unless an entry of its name is there. Returns where what is left
// now lies: the run folder renamed visibly beside `ordner` ("<name> - nicht zurückgelegt <mark>",
// else its own name); empty when all is back and the run folder is gone.
QString LaufordnerZurücklegen(const QString& lauf, const QString& ordner, const QStringList& eigene);
// Names those folders in a message (none: nothing is shown).
void ZurückgelegtMelden(const QStringList& übrig);

// Removes the temporary files this program makes beside the files it replaces (settings files
// ".<name>.neu-…", archives ".<name>.BAK.……", database copies ".<name>.MDB.kopie-……",
// ".qzkomp-……", ".qzrep-……", "TempQZBU….MDB", with their journals, and extracts of a restore
// ".qzauszug-…….zip") that a run ended by a crash
// or kill left in `ordner`. Only files untouched for `alterSekunden` go: another station may be
// writing one right now. The copies and folders named with a run's mark (".<name>.kopie-<mark>…",
// ".<name>.zurueck-<mark>…", ".<name>.sicherung-<mark>…") go, whatever their age, once their run
// has ended on this machine; they are looked for in `ordner`, its "Archiv" folder and that one's
// client folders "Mandant…". A folder of an ended export run in a client folder is not removed
// whole: its export's own files go, everything else is put back (LaufordnerZurücklegen), a folder
// set aside (".….alt") takes the place of a missing year folder again, and what is left is named
// in a message. A super-journal of SQLite ("<database>-mj…") goes once no journal it lists names
// it any longer, and it is as old as the other files. Returns how many were removed.
int VeralteteTempdateienEntfernen(const QString& ordner, qint64 alterSekunden = 600);
inline bool DateiExistiert(const QString& pfad) { return DateiVorhanden(pfad); }
inline int16_t WertImBereich(int16_t wert, int16_t minimum, int16_t maximum, int16_t vorgabe)
{
    return WertBegrenzen(wert, minimum, maximum, vorgabe);
}
// Like DateinameAusPfad, but a path without a separator gives the empty text.
QString DateinameErmitteln(const QString& pfad);
inline QString BackslashAnfügen(const QString& pfad) { return PfadMitBackslash(pfad); }
