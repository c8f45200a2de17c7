/*
 * Puts a thin layer over the platform's INI routines: it supplies the file path, settles the case
 * of no path when reading and deleting, and converts between Variant and text. It keeps no state
 * of its own.
 */
#include "core/Einstellungsdatei.h"

#include "core/Programmstatus.h"
#include "platform/ini/IniDatei.h"

QString IniDateipfad()
{
    const QString& ordner = Programm().LokalesVerzeichnis;
    if (ordner.isEmpty())
        return QString();  // not chosen yet: no file in whatever the current directory is
    // "a/b" and "a/b/" both lead to "a/b/QZBUCH.INI".
    return ordner.endsWith(u'/') ? ordner + IniDateiname : ordner + u'/' + IniDateiname;
}

QString IniLesen(const QString& Anwendung, const QString& Sektion, const QString& Schlüssel, const QString& Vorgabe)
{
    const QString pfad = IniDateipfad();
    // IniWertLesen is not reached on this way, so the default is cut to the maximum length here.
    if (pfad.isEmpty())
        return Vorgabe.left(IniWertMaximalLänge);
    return IniWertLesen(Anwendung, Sektion, Schlüssel, Vorgabe, pfad);
}

bool IniSchreiben(const QString& Anwendung, const QString& Sektion, const QString& Schlüssel, const Variant& Wert)
{
    bool ok = false;
    const QString text = Wert.toString(&ok);
    if (!ok)
        return false;  // Null: nothing to write, the old value stays
    return IniWertSchreiben(Anwendung, Sektion, Schlüssel, text, IniDateipfad());  // empty path: no write
}

bool IniLöschen(const QString& Sektion, const QString& Schlüssel)
{
    if (IniDateipfad().isEmpty())
        return false;
    return IniEintragLöschen(IniDateipfad(), Sektion, Schlüssel);
}

std::optional<bool> IniTextAlsBoolean(const QString& text)
{
    bool ok = false;
    const bool b = Variant(text).toBool(&ok);
    // Blank text gives nullopt whatever the conversion reports, so callers can tell it from a
    // stored false.
    if (!ok || text.trimmed().isEmpty())
        return std::nullopt;
    return b;
}
