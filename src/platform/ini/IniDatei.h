#pragma once
// Profile (INI) files with the conventions of the Windows profile functions:
//  - "[Name]" opens a section, "Key=Value" is an entry; lines beginning with ";" are comments;
//  - section and key names are compared without regard to letter case (umlauts included) and
//    trimmed of surrounding blanks; values are trimmed when read and cut at 1023 characters;
//  - the default is returned only for a missing entry, section or file; a present empty entry
//    gives the empty text;
//  - the file is kept in code page 1252 (a file that arrives in UTF-8 or UTF-16 with a byte order
//    mark, or in plain UTF-8, is read as such and written back in its own encoding);
//  - writing keeps every other line as it was (comments, unknown lines, line endings), creates the
//    file and the section when missing and replaces the file atomically: a temporary file in the
//    same folder is written, synced and renamed over the old one, so a crash leaves either the old
//    or the new file, never a half-written one; writers that share the folder (the program, the
//    updater) take turns through an advisory lock on the folder, so that none loses another's entry;
//  - the file name is found without regard to letter case in its folder ("qzbuch.ini" brought
//    from Windows is the same file as "QZBUCH.INI") and created in the case given.
// Nothing here reports errors to the user: reading falls back to the default, writing returns
// false and leaves the old file whole.
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Longest value a read returns (the profile functions' buffer of 1024 characters).
inline constexpr int IniWertMaximalLänge = 1023;

// The text of one profile file, parsed into lines. Used by the file functions below; usable on
// its own where a text is at hand. Every line keeps its own line ending ("\r\n", "\n" or none
// at the end); a line that is not changed comes out exactly as it went in, also byte for byte
// when it was read from bytes (ausBytes), whatever they hold.
class IniDatei {
public:
    IniDatei() = default;
    // Parses an already decoded text. Never fails: lines that are neither section, entry nor
    // comment are kept as they are and otherwise ignored.
    static IniDatei ausText(const QString& text);
    // The text again, every untouched line exactly as it was read.
    QString text() const;

    // Parses the bytes of a file: code page 1252, UTF-8 (with or without byte order mark) or
    // UTF-16LE with byte order mark, recognised as the file functions describe it.
    static IniDatei ausBytes(const QByteArray& bytes);
    // The bytes again in the encoding they were read in: untouched lines byte for byte, changed and
    // new lines encoded. Nothing when a changed line holds a character the encoding cannot keep
    // (a character outside code page 1252).
    std::optional<QByteArray> bytes() const;

    // Value of an entry (trimmed, not cut), or nothing when the section or key is missing.
    std::optional<QString> wert(const QString& sektion, const QString& schlüssel) const;
    // Key names of a section in file order (empty when the section is missing).
    QStringList schlüssel(const QString& sektion) const;
    bool hatSektion(const QString& sektion) const;

    // Sets an entry, creating the section at the end when it is missing. Refuses (false, nothing
    // changed) names and values that would break the file's structure: a line break or a zero
    // character anywhere, "]" in a section name, "=" in a key, an empty key, a key that starts
    // with "[" or ";". A new line takes the line ending of the line before it.
    bool setzen(const QString& sektion, const QString& schlüssel, const QString& wert);
    // Removes an entry; true when there was one.
    bool löschen(const QString& sektion, const QString& schlüssel);

    // Whether setzen() would accept these names and this value.
    static bool eintragZulässig(const QString& sektion, const QString& schlüssel, const QString& wert);

    enum class Kodierung { Cp1252, Utf8, Utf8Bom, Utf16LeBom };
    Kodierung kodierung() const { return kodierung_; }

private:
    enum class Art { Sonstiges, Sektion, Eintrag };
    struct Zeile {
        QString roh;      // the line without its line ending
        QString ende;     // its line ending: "\r\n", "\n" or empty (last line)
        QByteArray bytes; // the line with its ending as read; empty for a new or changed line
        Art art = Art::Sonstiges;
        QString name;  // section name or key, trimmed
        QString wert;  // value of an entry, trimmed
    };
    static Zeile zeileLesen(QString roh, QString ende);
    // Index of the header line of the first section of that name, or -1.
    int sektionsZeile(const QString& sektion) const;
    // One past the last line that belongs to the section whose header is at `kopf`.
    int sektionsEnde(int kopf) const;
    int eintragsZeile(int kopf, const QString& schlüssel) const;
    // Inserts a new line before index `vor`, giving the line before it an ending when it has none.
    void einfügen(int vor, Zeile z);
    // The line ending most lines of the file use ("\n" for a file without any).
    QString üblichesEnde() const;

    std::vector<Zeile> zeilen_;
    Kodierung kodierung_ = Kodierung::Cp1252;
};

// The path of an existing file that matches `pfad` without regard to the letter case of its file
// name (the exact spelling wins when several match), or `pfad` itself when none exists.
QString IniDateiFinden(const QString& pfad);

// The entry's value as the profile functions give it (trimmed, at most 1023 characters), or
// nothing when the file, the section or the key is missing or the file cannot be read.
std::optional<QString> IniEintragLesen(const QString& pfad, const QString& sektion, const QString& schlüssel);
// Writes one entry; false when nothing could be written (the old file then stays as it was).
bool IniEintragSchreiben(const QString& pfad, const QString& sektion, const QString& schlüssel, const QString& wert);
// Removes one entry; true when the file no longer holds it (also when it never did).
bool IniEintragLöschen(const QString& pfad, const QString& sektion, const QString& schlüssel);
// The key names of a section (empty when the file or the section is missing).
QStringList IniSchlüsselLesen(const QString& pfad, const QString& sektion);

// The settings functions of the shared libraries, which take the file's full path: the
// application name is ignored; with an empty path the read gives the empty text and the write
// writes nothing. The read gives the stored value, the default for a missing entry, and the empty
// text for an entry stored empty; the default, too, is cut at 1023 characters.
QString IniWertLesen(const QString& anwendung, const QString& sektion, const QString& schlüssel,
                     const QString& vorgabe, const QString& pfad);
bool IniWertSchreiben(const QString& anwendung, const QString& sektion, const QString& schlüssel,
                      const QString& wert, const QString& pfad);

// Replaces a file of a settings folder whole, under the same folder lock as the settings writers:
// `ändern` gets the file's bytes (nothing when it is missing) and returns the new bytes, or nothing
// to leave the file as it is. The new file is written beside the old one and renamed over it, so
// a crash leaves the old or the new file. False when the file could not be read or written.
bool DateiUnterOrdnersperreErsetzen(const QString& pfad,
                                    const std::function<std::optional<QByteArray>(const std::optional<QByteArray>&)>& ändern);
