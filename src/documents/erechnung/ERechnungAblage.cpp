/*
 * Files an e-invoice in the documents folder without overwriting what is there. `ERechnungAblegen`
 * builds a clean name, looks for a file of equal content under it or its numbered variants, and
 * copies to the first free variant if there is none. Deleting the source comes last, after the
 * result already names the filed document. The same name building and content search also tell
 * whether the other VAT rates of the invoice have been filed.
 */
#include "documents/erechnung/ERechnungAblage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Dateien.h"
#include "platform/ui/Meldungen.h"

namespace {

// Applied before a number is added, so a name with " (9999)" can reach 127 characters.
constexpr qsizetype HöchsteNamenslänge = 120;
constexpr int HöchsteNummer = 9999;

bool GleicherInhalt(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // A file that cannot be opened counts as different, which leads to a new copy rather than to
    // reuse. Comparing sizes first spares reading most unequal files.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 16), y = fb.read(1 << 16);
        if (x != y)
            return false;
        // Two empty reads are equal; without this exit a read that fails on both sides would
        // repeat forever.
        if (x.isEmpty())
            break;
    }
    return fb.atEnd();
}

QString Nummeriert(const QString& name, int n)
{
    if (n <= 1)
        return name;
    const qsizetype punkt = name.lastIndexOf(u'.');
    const QString zusatz = QStringLiteral(" (%1)").arg(n);
    // "a.xml" with 2 becomes "a (2).xml". A dot in first place does not start an extension, so the
    // number then goes to the end.
    return punkt > 0 ? name.left(punkt) + zusatz + name.mid(punkt) : name + zusatz;
}

// The file in the folder under this name (or a numbered variant) that holds the same content as
// `quelle`; empty when there is none.
QString GleicheAblage(const QString& ordner, const QString& name, const QString& quelle)
{
    for (int n = 1; n <= HöchsteNummer; ++n) {
        const QString pfad = ordner + u'/' + Nummeriert(name, n);
        // `FreierName` takes the lowest free number, so the search ends at the first gap.
        if (!QFileInfo::exists(pfad))
            return {};
        if (GleicherInhalt(pfad, quelle))
            return pfad;
    }
    return {};
}

QString FreierName(const QString& ordner, const QString& name)
{
    for (int n = 1; n <= HöchsteNummer; ++n) {
        const QString pfad = ordner + u'/' + Nummeriert(name, n);
        // `exists` follows links and is false for one whose target is gone; the link test keeps
        // such a name from being taken as free.
        if (!QFileInfo::exists(pfad) && !QFileInfo(pfad).isSymLink())
            return pfad;
    }
    return {};
}

bool DieselbeDatei(const QString& a, const QString& b)
{
    const QString ka = QFileInfo(a).canonicalFilePath(), kb = QFileInfo(b).canonicalFilePath();
    // The canonical path is empty for a missing file, and two missing files must not pass as the
    // same one.
    return !ka.isEmpty() && ka == kb;
}

}  // namespace

QString DateinamensteilBereinigen(const QString& teil)
{
    QString s = teil;
    // Each character is replaced by exactly one, so the length stays: "12/34:A" becomes "12_34_A".
    for (QChar& c : s)
        if (c.unicode() < 32 || c.unicode() == 127 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    return s;
}

QString AblageDateiname(bool eingangsrechnung, const QString& rechnungsnummer, const std::optional<Date>& rechnungsdatum,
                        const QString& steuersatz)
{
    // Incoming invoice "12/34" without a date at "S19" gives "RgEingang_ID_12_34__UST_S19.xml";
    // the place of the date stays empty.
    QString stamm = QStringLiteral("Rg") + (eingangsrechnung ? QStringLiteral("Eingang") : QStringLiteral("Ausgang"))
                    + QStringLiteral("_ID_") + DateinamensteilBereinigen(rechnungsnummer) + u'_'
                    + (rechnungsdatum ? rechnungsdatum->toGerman() : QString()) + QStringLiteral("_UST_")
                    + DateinamensteilBereinigen(steuersatz);
    while (stamm.startsWith(u'.'))
        stamm.remove(0, 1);
    const QString endung = QStringLiteral(".xml");
    // The stem is cut to 116 characters so that the extension survives.
    return stamm.left(HöchsteNamenslänge - endung.size()) + endung;
}

Ablageergebnis ERechnungAblegen(const Ablageauftrag& a)
{
    Ablageergebnis r;
    if (a.ERechnungDatei.isEmpty()) {
        MsgBox(QStringLiteral("Bitte erst eine E-Rechnung zur Verarbeitung auswählen."), vbOKOnly);
        return r;
    }
    // Set before any copying, so that the booking refers to the chosen file when it stays in place
    // or the copy fails.
    r.BelegDokumentDatei = a.ERechnungDatei;
    if (a.Kopieraktion != int(Kopieraktion::Verschieben) && a.Kopieraktion != int(Kopieraktion::Kopieren)) {
        r.Erfolg = true;
        return r;
    }
    // A folder that cannot be created shows up as a failed copy below.
    QDir().mkpath(a.Belegordner);
    QString name = a.AutomatischerName
                       ? AblageDateiname(a.Eingangsrechnung, a.Rechnungsnummer, a.Rechnungsdatum, a.AktuellerSteuersatz)
                       : DateinameAusPfad(QDir::fromNativeSeparators(a.ERechnungDatei));
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = DateinamensteilBereinigen(name).left(HöchsteNamenslänge);
    // A name made of dots alone is empty by now.
    if (name.isEmpty())
        name = QStringLiteral("E-Rechnung.xml");

    // Searching before copying keeps a repeated filing of the same invoice from piling up numbered
    // copies.
    QString ziel = GleicheAblage(a.Belegordner, name, a.ERechnungDatei);
    if (!ziel.isEmpty()) {
        r.Wiederverwendet = true;
    } else {
        ziel = FreierName(a.Belegordner, name);
        QFile quelle(a.ERechnungDatei);
        // `copy` refuses an existing target, so a file that appears after the search is not
        // overwritten either.
        if (ziel.isEmpty() || !quelle.copy(ziel)) {
            MsgBox(QStringLiteral("Fehler beim Umkopieren, Nr: %1\rFehler: %2")
                       .arg(int(quelle.error()))
                       .arg(ziel.isEmpty() ? QStringLiteral("Kein freier Dateiname im Beleg-Ordner") : quelle.errorString()),
                   vbOKOnly);
            return r;
        }
        r.Kopiert = true;
    }
    r.BelegDokumentDatei = ziel;

    // If the chosen file is itself the filed one, deleting it would take away the booking's
    // document.
    if (a.Kopieraktion != int(Kopieraktion::Verschieben) || DieselbeDatei(ziel, a.ERechnungDatei)) {
        r.Erfolg = true;
        return r;
    }
    // The chosen file goes once every VAT rate of the invoice is filed; with one rate or none at once.
    bool löschen = true;
    if (a.Steuersätze.size() > 1) {
        if (a.AutomatischerName) {
            // With "S19" and "S7", filing "S19" finds no file for "S7" and keeps the source;
            // filing "S7" later finds both and deletes it.
            for (const QString& satz : a.Steuersätze) {
                const QString n = AblageDateiname(a.Eingangsrechnung, a.Rechnungsnummer, a.Rechnungsdatum, satz);
                if (GleicheAblage(a.Belegordner, n, a.ERechnungDatei).isEmpty()) {
                    löschen = false;
                    break;
                }
            }
            // The switch silences only the hint; the source stays in either case.
            if (!löschen && a.UmkopierMeldungAnzeigen)
                MsgBox(QStringLiteral("Hinweis: Das automatische Löschen erfolgt erst nach\r"
                                      "dem Umkopieren / Bearbeiten von allen Steuersätzen.\r\r"
                                      "Die Buchungshilfe sollte für jeden Steuersatz separat\r"
                                      "aufgerufen werden.\r\r"
                                      "(Anzeige dieser Kopiermeldung ein/aus per Strg+Shift+K)"),
                       vbOKOnly);
        } else {
            // The file's own name carries no rate, so the folder cannot tell which rates are done
            // and the user decides, with No as the default button.
            löschen = MsgBox(QStringLiteral("Es sind mehrere Steuersätze vorhanden, die jeweils\r"
                                            "separat von der Buchungshilfe verarbeitet werden\r"
                                            "sollten. Ein Löschen sollte erst dann erfolgen, wenn\r"
                                            "alles verbucht wurde.\r\r"
                                            "Soll die E-Rechnungsdatei jetzt gelöscht werden?"),
                             vbYesNo | vbQuestion | vbDefaultButton2)
                      == vbYes;
        }
    }
    if (löschen) {
        QFile datei(a.ERechnungDatei);
        if (!datei.remove()) {
            MsgBox(QStringLiteral("Fehler beim Löschen nach dem Umkopieren, Nr: %1\rFehler: %2").arg(int(datei.error())).arg(datei.errorString()),
                   vbOKOnly);
            // The copy remains and `Kopiert` or `Wiederverwendet` stays set; another attempt finds
            // that file and reuses it.
            return r;
        }
        r.Gelöscht = true;
    }
    // Also reached when the source was kept for rates still open.
    r.Erfolg = true;
    return r;
}
