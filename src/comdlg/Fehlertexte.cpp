/*
 * Maps an error number to a German message by looking in the table for the running operation, then
 * in a table common to both, and finally asking the ZIP engine. An empty text is the signal that a
 * table does not know the number, so no listed number may have an empty message. The operation
 * tables also report through mitArchiv whether the archive path belongs under the message;
 * ZipFehlertext appends it, EntpackFehlertext leaves it out.
 */
#include "comdlg/Fehlertexte.h"

#include "comdlg/ZipEngine.h"

namespace comdlg {

namespace {

// Last table before the engine's description, reached from the default branch of both Entpacken
// and Packen. A number listed there as well would never arrive here, so a text that should differ
// by operation belongs in those two tables.
QString Gemeinsam(int n)
{
    switch (n) {
    case 4: return QStringLiteral("Speicherbereiche konnten nicht initialisiert werden");
    case 107: return QStringLiteral("SaxZipSpan.dll konnte nicht geladen werden");
    case 203:
    case 346: return QStringLiteral("Nicht genügend Hauptspeicher");
    case 264: return QStringLiteral("Fehlerhafte Daten am Ende der Zipdatei");
    case 341: return QStringLiteral("Eingabedatei existiert nicht");
    case 343: return QStringLiteral("Das angegebene Laufwerk ist ungültig");
    case 344: return QStringLiteral("Das angegebene Laufwerk ist nicht definiert");
    case 345: return QStringLiteral("Datenträgerbezeichnung konnte nicht eingestellt werden");
    case 372: return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicher frei");
    case 373: return QStringLiteral("Bitte die letzte Diskette des Ziparchivs einlegen");
    case 377: return QStringLiteral("Dies ist die erste Diskette, bitte die letzte Diskette einlegen");
    // The empty text travels up through the calling table and makes the public functions ask the
    // engine.
    default: return {};
    }
}

// The same number can mean something else while packing: 9 is a missing archive here but a
// cancelled run in Packen, and 11 is no matching file here but a read error there. The two tables
// must not be merged.
QString Entpacken(int n, bool& mitArchiv)
{
    // Set first, because only the cases that want the archive path change it; texts from Gemeinsam
    // therefore never carry the path.
    mitArchiv = false;
    switch (n) {
    case 1: return QStringLiteral("Warnhinweise wurden festgestellt, aber die Bearbeitung wurde erfolgreich abgeschlossen.");
    case 2: return QStringLiteral("Ein generierter Fehler Im Zipformat wurde festgestellt. Die Bearbeitung könnte trotzdem erfolgreich gewesen sein.");
    case 3: return QStringLiteral("Ein schwerwiegender Fehler im Zipformat wurde festgestellt. Die Bearbeitung könnte evtl. fehlerhaft sein.");
    case 9: mitArchiv = true; return QStringLiteral("Die angegebenen Zipdateien wurden nicht gefunden");
    case 11: return QStringLiteral("Keine passenden Dateien gefunden");
    case 50: return QStringLiteral("Der Datenträger ist voll");
    case 80: return QStringLiteral("Das Entpacken wurde abgebrochen");
    case 99: mitArchiv = true; return QStringLiteral("Die Zipdatei ist nicht festgelegt oder existiert nicht");
    case 104: return QStringLiteral("Fehler beim Schreiben eines Multi-Disk-Archivs");
    case 105: return QStringLiteral("Speicherfehler beim Schreiben eines Multi-Disk-Archivs");
    case 342: mitArchiv = true; return QStringLiteral("Die Zipdatei konnte nicht geöffnet werden");
    case 347: return QStringLiteral("Bearbeitung wurde abgebrochen");
    case 348: return QStringLiteral("Lese- oder Positionierungsfehler");
    case 349: return QStringLiteral("Fehler beim Erzeugen einer Datei");
    case 350: return QStringLiteral("Schreibfehler in Ausgabedatei");
    case 367: return QStringLiteral("Temporäre Datei konnte nicht erzeugt werden");
    case 376: mitArchiv = true; return QStringLiteral("Die Datei ist keine gültige Zipdatei");
    default: return Gemeinsam(n);
    }
}

// Two messages are shared with Entpacken under shifted numbers: 3 here has the text of 2 there,
// and 5 here has the text of 3 there. Change such a text in both tables.
QString Packen(int n, bool& mitArchiv, bool ordnerHinweis)
{
    mitArchiv = false;
    switch (n) {
    case 2: return QStringLiteral("Unerwartetes Ende der Zip-Datei");
    case 3: return QStringLiteral("Ein generierter Fehler Im Zipformat wurde festgestellt. Die Bearbeitung könnte trotzdem erfolgreich gewesen sein.");
    case 5: return QStringLiteral("Ein schwerwiegender Fehler im Zipformat wurde festgestellt. Die Bearbeitung könnte evtl. fehlerhaft sein.");
    case 7: return QStringLiteral("Ungültiges Kommentarformat");
    case 8: return QStringLiteral("Test fehlgeschlagen oder Speicher reicht nicht aus");
    // The lower number and the one from the 300 range are two codes for the same message; the
    // pairs 10 and 367, 11 and 348, 15 and 349 work the same way.
    case 9:
    case 347: return QStringLiteral("Bearbeitung wurde abgebrochen");
    case 10:
    case 367: return QStringLiteral("Fehler bei der Benutzung einer temporären Datei");
    case 11:
    case 348: return QStringLiteral("Lese- oder Positionierungsfehler");
    case 13: return QStringLiteral("Fehlende oder leere Zipdatei");
    case 14: return QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll.");
    // Starts with the same sentence as 14, but only this number can carry the hint about the
    // backup drive, and only when the caller asks for it.
    case 350:
        return QStringLiteral("Fehler beim Schreiben in eine Datei. Wahrscheinlich ist der Datenträger voll.")
             + (ordnerHinweis ? QStringLiteral("\rWenn der Datenträger kein Diskettenlaufwerk ist, stellen Sie dieses bitte als Sicherungslaufwerk ein.")
                              : QString());
    case 15:
    case 349: return QStringLiteral("Fehler beim Erzeugen einer Datei");
    case 18: return QStringLiteral("Eine Datei konnte nicht zum Lesen geöffnet werden");
    case 100: return QStringLiteral("Das Zielverzeichnis existiert nicht");
    case 102: return QStringLiteral("Der temporäre Pfad existiert nicht");
    case 103: return QStringLiteral("Das Verzeichnis der Zipdatei existiert nicht");
    case 342: mitArchiv = true; return QStringLiteral("Die Zipdatei konnte nicht geöffnet werden");
    case 362:
    case 363: return QStringLiteral("Fehler beim Lesen des Kommentars");
    case 376: mitArchiv = true; return QStringLiteral("Die Datei ist keine gültige Zipdatei");
    default: return Gemeinsam(n);
    }
}

} // namespace

QString ZipFehlertext(int nummer, bool sichern, const QString& archiv, const ZipEngine& engine, bool ordnerHinweis)
{
    bool mitArchiv = false;
    // ordnerHinweis matters only while packing; Entpacken has no such hint.
    QString text = sichern ? Packen(nummer, mitArchiv, ordnerHinweis) : Entpacken(nummer, mitArchiv);
    // Returns before the path is appended, so the engine's own description stands alone. While
    // packing, 1 is in neither table and ends here; while unpacking, the same 1 has a text of its
    // own.
    if (text.isEmpty())
        return engine.Fehlerbeschreibung(nummer);
    // For example, 376 gives the message about an invalid ZIP file, a line break and then the
    // archive path.
    if (mitArchiv)
        text += QStringLiteral("\r\n") + archiv;
    return text;
}

QString EntpackFehlertext(int nummer, const ZipEngine& engine)
{
    bool mitArchiv = false;
    // mitArchiv is needed only for the call; without an archive parameter there is no path to
    // append.
    const QString text = Entpacken(nummer, mitArchiv);
    return text.isEmpty() ? engine.Fehlerbeschreibung(nummer) : text;
}

} // namespace comdlg
