/*
 * Copies the settings of an old parameter file, one fixed-layout binary record, into the settings
 * file. Parameterdatei16BitPfad looks for the file, and the overload taking a path checks its
 * length, asks the user and holds the whole record in memory before it writes the first key, so a
 * refusal or a read error leaves the settings as they were. Satz turns byte offsets into numbers,
 * switches and texts, and schreiben passes each value on under its section and key. The 32-bit
 * pair does nothing.
 */
#include "core/Parameterdatei.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "base/Codepage.h"
#include "base/Randblanks.h"
#include "base/Variant.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString App = QStringLiteral("QZ-Buch für Windows");
const QString FensterStatus = QStringLiteral("FensterStatus");
const QString AlleMandanten = QStringLiteral("AlleMandanten");

// Reading the fields of the one record.
class Satz {
public:
    // Nothing here checks offsets against the length, so the caller must pass the full record; the
    // number readers would otherwise run past the end of the buffer.
    explicit Satz(const QByteArray& bytes) : b_(bytes) {}

    int16_t zahl(int offset) const
    {
        // Reading through a byte pointer matters because several fields start at odd offsets, such
        // as 231 or 447, where a direct int16_t access would be misaligned.
        return qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(b_.constData() + offset));
    }
    // Any value other than 0 counts as on, so a field holding 1 and one holding -1 (bytes FF FF)
    // both give true.
    bool schalter(int offset) const { return zahl(offset) != 0; }
    // The value when it lies in minimum..maximum, else 0.
    int16_t zahlImBereich(int offset, int16_t minimum, int16_t maximum) const
    {
        const int16_t z = zahl(offset);
        return z >= minimum && z <= maximum ? z : int16_t(0);
    }
    float gleitzahl(int offset) const
    {
        // The four bytes are put in order as an integer first and then reinterpreted, not
        // converted: 00 00 20 41 becomes 0x41200000, which is 10.0.
        return std::bit_cast<float>(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b_.constData() + offset)));
    }
    // A fixed-length text in code page 1252 without the blanks it was padded with. A text written
    // by another program may end in a zero byte instead; it ends there.
    QString text(int offset, int länge) const
    {
        // The cut at the zero byte comes before the conversion and the trimming, so leftovers
        // behind it never reach the text: "C:", a zero byte and "xyz" give "C:".
        QByteArray t = b_.mid(offset, länge);
        const qsizetype null = t.indexOf('\0');
        if (null >= 0)
            t.truncate(null);
        return OhneRandblanks(VonCp1252(t));
    }

private:
    QByteArray b_;
};

void schreiben(const QString& sektion, const QString& schlüssel, const Variant& wert)
{
    IniSchreiben(App, sektion, schlüssel, wert);  // a failed write is passed over
}

bool frage(const QString& version)
{
    const QString text = QStringLiteral("Möchten Sie die Programmeinstellungen aus einer ") + version + u'\r'
                         + QStringLiteral("von QZ-Buch (Version 12 oder älter) übernehmen?");
    // The second button is the default, so pressing Enter at once means No and nothing is taken
    // over.
    return MsgBox(text, vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("QZ-Buch")) == vbYes;
}

} // namespace

QString Parameterdatei16BitPfad()
{
    // The order of this list is the order of preference: the first folder with a match ends the
    // search, so a file in the local directory hides one beside the program.
    QStringList ordner;
    if (!Programm().LokalesVerzeichnis.isEmpty())
        ordner << Programm().LokalesVerzeichnis;
    // applicationDirPath needs an application object; without one only the local directory is
    // searched.
    if (QCoreApplication::instance())
        ordner << QCoreApplication::applicationDirPath();
    for (QString o : ordner) {
        if (!o.endsWith(u'/'))
            o += u'/';
        const QString pfad = IniDateiFinden(o + Parameterdateiname);
        // A folder that happens to bear the name is not accepted, and the search goes on.
        if (QFileInfo(pfad).isFile())
            return pfad;
    }
    return QString();
}

bool Einstellungen32BitVorhanden() { return false; }

void Einstellungen32BitUebernehmen()
{
    // The older version kept these settings in the Windows registry, which has no counterpart
    // here: there is never a section to copy, so nothing is asked either.
}

void Einstellungen16BitUebernehmen() { Einstellungen16BitUebernehmen(Parameterdatei16BitPfad()); }

void Einstellungen16BitUebernehmen(const QString& pfad)
{
    if (pfad.isEmpty())
        return;
    const QFileInfo info(pfad);
    // The length is the only test of the format, and it comes before the question so that the user
    // is never asked about a file that could not be used.
    if (!info.isFile() || info.size() != ParameterdateiLänge)
        return;  // no parameter file of that version: nothing to offer
    if (!frage(QStringLiteral("16-Bit-Version")))
        return;

    QFile datei(pfad);
    QByteArray bytes;
    if (datei.open(QIODevice::ReadOnly))
        bytes = datei.read(ParameterdateiLänge);
    // Catches both a file that could not be opened, where bytes is still empty, and one that gave
    // fewer bytes than its size promised a moment ago.
    if (bytes.size() != ParameterdateiLänge) {
        MsgBox(QStringLiteral("Fehler beim Lesen der Parameterdatei aus der 16-Bit-Version von QZ-Buch!\r\r")
                   + info.absoluteFilePath() + QStringLiteral("\r\rNr: 57\rBeschreibung: ")
                   + (datei.errorString().isEmpty() ? QStringLiteral("Fehler beim Lesen der Datei") : datei.errorString()),
               vbOKOnly);
        return;
    }
    const Satz s(bytes);

    // One switch decides both the state and the geometry. State is written in either case, "2" or
    // "0", but the four geometry keys only when the switch is set; otherwise they are not touched.
    const bool geometrie = s.schalter(130);
    schreiben(FensterStatus, QStringLiteral("State"), Variant(QString::fromLatin1(geometrie ? "2" : "0")));
    if (geometrie) {
        // The record holds these four in another order than they are written: width at 132, height
        // at 134, top at 136, left at 138.
        schreiben(FensterStatus, QStringLiteral("Top"), Variant(s.zahl(136)));
        schreiben(FensterStatus, QStringLiteral("Left"), Variant(s.zahl(138)));
        schreiben(FensterStatus, QStringLiteral("Height"), Variant(s.zahl(134)));
        schreiben(FensterStatus, QStringLiteral("Width"), Variant(s.zahl(132)));
    }
    schreiben(AlleMandanten, QStringLiteral("Datenlaufwerk"), Variant(s.text(0, 65)));
    schreiben(AlleMandanten, QStringLiteral("SicherungsLaufwerk"), Variant(s.text(65, 65)));
    // A number outside the range is stored as 0 instead of being skipped, so 12000 or -5 gives 0.
    // The other calls of zahlImBereich work the same way.
    schreiben(AlleMandanten, QStringLiteral("Aktiver Mandant"), Variant(s.zahlImBereich(142, 0, 9999)));
    schreiben(AlleMandanten, QStringLiteral("Schriftart"), Variant(s.text(389, 50)));
    const float punkt = s.gleitzahl(439);
    // Arbitrary bytes can form an infinity or a NaN; in that case the key is left out, unlike the
    // whole numbers, which fall back to 0.
    if (std::isfinite(punkt))
        schreiben(AlleMandanten, QStringLiteral("Schriftpoint"), Variant(punkt));
    schreiben(AlleMandanten, QStringLiteral("Funktionsleiste"), Variant(s.schalter(368)));
    schreiben(AlleMandanten, QStringLiteral("Statuszeile"), Variant(s.schalter(370)));
    schreiben(AlleMandanten, QStringLiteral("VariableSchriften"), Variant(s.schalter(449)));
    schreiben(AlleMandanten, QStringLiteral("FeldbeschriftunginKlein"), Variant(s.schalter(447)));
    schreiben(AlleMandanten, QStringLiteral("EingabefelderHervorheben"), Variant(s.schalter(231)));
    schreiben(AlleMandanten, QStringLiteral("KontenSaldoForm"), Variant(s.schalter(366)));
    schreiben(AlleMandanten, QStringLiteral("HauptMenuForm"), Variant(s.zahlImBereich(372, 0, 2)));
    // Ten two-byte switches lie side by side, from 328 for field 0 to 346 for field 9. Field 10 is
    // not next to them, since 348 already holds EAFormat, and is read from 374 after the loop.
    for (int i = 0; i < 10; ++i)
        schreiben(AlleMandanten, QStringLiteral("BuchungsMaskeKopierfeld") + QString::number(i), Variant(s.schalter(328 + 2 * i)));
    schreiben(AlleMandanten, QStringLiteral("BuchungsMaskeKopierfeld10"), Variant(s.schalter(374)));
    schreiben(AlleMandanten, QStringLiteral("VorlagenSpeicherung"), Variant(s.zahlImBereich(380, 0, 2)));
    schreiben(AlleMandanten, QStringLiteral("VorlageMitAusgkto"), Variant(s.schalter(382)));
    schreiben(AlleMandanten, QStringLiteral("SplittRechenArt"), Variant(s.schalter(453)));
    schreiben(AlleMandanten, QStringLiteral("EAFormat"), Variant(s.zahlImBereich(348, 0, 2)));
}
