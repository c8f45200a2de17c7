/*
 * Keeps the history of data directories, newest first, in a text file with one folder per line,
 * and offers the switch to one of them. Ordner and Status are parallel lists: each change must
 * touch both at the same index. Anzahl has to be set before Lesen, since it limits how many lines
 * are loaded, and a value of 0 or less turns reading, adding and saving off. Ergänzen saves at
 * once, whereas Entfernen and Kürzen only set Geändert and leave the writing to a later Speichern.
 */
#include "admin/DatenlaufwerkHistorie.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "admin/Datenlaufwerk.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString App = QStringLiteral("QZ-Buch für Windows");
const QString AlleMandanten = QStringLiteral("AlleMandanten");
const QString AnzahlSchlüssel = QStringLiteral("AnzahlHistorieDLW");

// The file's text: UTF-8 (a byte order mark is passed over), or code page 1252 when the bytes are
// not valid UTF-8.
QString HistorieText(const QString& pfad)
{
    QByteArray bytes = DateiBinaerLesen(pfad);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the bytes count as an error too, instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The assignment to QString carries out the decoding, so hasError() has a meaning only after
    // it. A lone byte E4, "ä" in code page 1252, fails here and leads to the fallback.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return MultiByteNachText(bytes, CodepageAnsi, 0);
}

} // namespace

QString HistorieDateipfad() { return Programm().LokalesVerzeichnis + HistorieDateiname; }

int HistorieAnzahlLesen()
{
    bool ok = false;
    const int n = IniLesen(App, AlleMandanten, AnzahlSchlüssel, QStringLiteral("20")).toInt(&ok);
    // Text that is no number gives 20, like a missing entry; "-3" gives 0, which turns the history
    // off.
    if (!ok)
        return 20;
    return n < 0 ? 0 : n;
}

void HistorieAnzahlSchreiben(int anzahl) { IniSchreiben(App, AlleMandanten, AnzahlSchlüssel, Variant(int32_t(anzahl))); }

void DatenlaufwerkHistorie::Lesen()
{
    Ordner.clear();
    Status.clear();
    if (Anzahl <= 0)
        return;
    // Splits at the same CR LF that Speichern puts between the folders.
    const QStringList zeilen = HistorieText(DateiImOrdnerFinden(HistorieDateipfad())).split(QStringLiteral("\r\n"));
    for (const QString& z : zeilen) {
        const QString teil = z.trimmed();
        // Drops blank lines, including the single empty piece that splitting an empty file yields.
        if (teil.size() < 2)
            continue;
        Ordner << PfadMitBackslash(teil);
        Status << QString();
        // Lines beyond Anzahl are not loaded, so the next Speichern removes them from the file as
        // well.
        if (Ordner.size() >= Anzahl)
            break;
    }
}

void DatenlaufwerkHistorie::Ergänzen(const QString& ordner)
{
    if (Anzahl <= 0)
        return;
    // A folder already listed moves to the top instead of appearing twice: A, B, C with C added
    // becomes C, A, B. The comparison is exact, so another spelling of the same path counts as a
    // new folder.
    const int alt = int(Ordner.indexOf(ordner));
    if (alt >= 0) {
        Ordner.removeAt(alt);
        Status.removeAt(alt);
    }
    Ordner.prepend(ordner);
    Status.prepend(QString());
    // The list is not cut here: with Anzahl 20 a 21st line can be written, and the next Lesen
    // stops after 20.
    Speichern();
    Geändert = false;
}

void DatenlaufwerkHistorie::Speichern() const
{
    // With the history turned off, an existing file stays as it is and is not emptied.
    if (Anzahl <= 0)
        return;
    // Written whole beside the old file and then put in its place.
    DateiBinaerSchreiben(DateiImOrdnerFinden(HistorieDateipfad()), Ordner.join(QStringLiteral("\r\n")).toUtf8());
}

void DatenlaufwerkHistorie::Entfernen(int zeile)
{
    if (zeile < 0 || zeile >= Ordner.size())
        return;
    Ordner.removeAt(zeile);
    Status.removeAt(zeile);
    Geändert = true;
}

void DatenlaufwerkHistorie::Kürzen()
{
    // A negative Anzahl must become 0, because mid() with length -1 would return the whole list.
    const int n = std::max(Anzahl, 0);
    if (Ordner.size() <= n)
        return;
    Ordner = Ordner.mid(0, n);
    Status = Status.mid(0, n);
    Geändert = true;
}

void DatenlaufwerkHistorie::Prüfen()
{
    // Rebuilt in the order of Ordner, one text per folder, which keeps the indexes of both lists
    // in step. Folders that cannot be reached stay listed.
    Status.clear();
    for (const QString& o : Ordner)
        Status << HistorieStatus(PfadMitBackslash(o));
}

int MandantenDateienZählen(const QString& ordner)
{
    int n = 0;
    for (const QString& name : QDir(ordner).entryList(QDir::Files))   // hidden files are not listed
        if (MandantendateiNummer(name) >= 0)
            ++n;
    return n;
}

QString HistorieStatus(const QString& ordner)
{
    if (!QFileInfo(ordner).isDir())
        return QStringLiteral("Nicht verfügbar");
    return QStringLiteral("Vorhandene Mandanten: ") + QString::number(MandantenDateienZählen(ordner));
}

bool HistorieOrdnerÜbernehmen(const QString& ordner, DatenlaufwerkHistorie* historie, bool interaktiv)
{
    if (ordner.isEmpty())
        return false;
    const QString f = PfadMitBackslash(ordner);
    // Tested before the question, so that a switch is only offered for a folder that can be
    // reached now.
    if (!QFileInfo(f).isDir()) {
        MsgBox(QStringLiteral("Das ausgewählte Verzeichnis ist leider nicht verfügbar / aktivierbar.\r\r") + f +
                   QStringLiteral("\r\rBei einem Netzwerklauf sollte über Systemfunktionen die Verfügbarkeit\r"
                                  "geprüft werden.\r\r"
                                  "Falls der Eintrag nicht mehr benötigt wird, kann die Zeile über die\r"
                                  "Tasten Strg+Entf in der Tabelle gelöscht werden."),
               vbExclamation);
        return false;
    }
    const int antwort = MsgBox(QStringLiteral("Möchten Sie diese Einstellung als neues Datenlaufwerk übernehmen?\r\r") + f +
                                   QStringLiteral("\r\rBeachten Sie bitte, dass dort der gewünschte Mandant über die\r"
                                                  "Funktion Stammdaten / Mandanten-Wechsel zu aktivieren ist.\r"
                                                  "Falls in dem Verzeichnis kein Mandant vorhanden ist, wird dort\r"
                                                  "ein neuer Mandant erzeugt."),
                               vbQuestion | vbYesNo);
    if (antwort != vbYes)
        return false;
    // -1 accepts any client of the folder. The result is not passed on: true here means that the
    // user agreed and the switch was tried. If no client could be opened, DatenlaufwerkWechseln
    // has already told the user and put the old directory back.
    DatenlaufwerkWechseln(-1, f, historie, interaktiv);
    return true;
}
