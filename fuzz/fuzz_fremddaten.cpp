// Foreign-data import. The first thirteen lines of the input are an assignment file, the lines
// after them the text file to import. Any bytes read as an assignment file give settings that
// write and read back unchanged, and their entries split into assignments whose source numbers
// stay within the source fields. The text file is then imported with those settings into a
// client of this process (each run inside a transaction that is rolled back, so every input
// meets the same client): every processed row is counted once, as imported or by its reason,
// and nothing is written outside the working folder's client.
#include <QDir>
#include <QFile>

#include "FuzzHilfe.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "import/fremddaten/Fremddatenimport.h"
#include "import/fremddaten/Zuweisungsdatei.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

namespace {

bool MandantBereit()
{
    static const bool bereit = [] {
        Programmstatus& p = Programm();
        p.Arbeitsbereich = std::make_shared<dao::Workspace>();
        p.Datenverzeichnis = fuzz::Arbeitsordner() + QStringLiteral("/");
        p.GlobalesVerzeichnis = p.Datenverzeichnis;
        p.LokalesVerzeichnis = p.Datenverzeichnis;
        static Meldungsskript still;
        bool erfolg = false, offen = false;
        MandantAnlegen(1, 2024, QStringLiteral("EUR"), 2, erfolg);
        if (erfolg)
            MandantÖffnen(1, offen, false);
        if (offen)
            OffenerMandant().MandantDatenbank->Execute(
                QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1200', 'Bank', 'B')"));
        return erfolg && offen;
    }();
    return bereit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray eingabe = fuzz::Bytes(data, size);
    qsizetype ende = 0;
    for (int z = 0; z < 13 && ende >= 0; ++z)
        ende = eingabe.indexOf('\n', ende) < 0 ? -1 : eingabe.indexOf('\n', ende) + 1;
    const QByteArray kopf = ende < 0 ? eingabe : eingabe.left(ende);
    const QByteArray text = ende < 0 ? QByteArray() : eingabe.mid(ende);

    const Zuweisungsdaten d = ZuweisungsdateiLesen(kopf);
    const Zuweisungsdaten z = ZuweisungsdateiLesen(ZuweisungsdateiText(d));
    FUZZ_PRUEFEN(z.Datenformat == d.Datenformat && z.Verzeichnis == d.Verzeichnis && z.Datei == d.Datei &&
                     z.Trennzeichen == d.Trennzeichen && z.AccessTabelle == d.AccessTabelle && z.Ziel == d.Ziel,
                 QStringLiteral("Textzeilen nicht erhalten"));
    FUZZ_PRUEFEN(z.AsciiNachAnsi == d.AsciiNachAnsi && z.Feldnamen == d.Feldnamen && z.Anführungszeichen == d.Anführungszeichen &&
                     z.Automatisch == d.Automatisch && z.Utf8NachAnsi == d.Utf8NachAnsi && z.StapelNr == d.StapelNr,
                 QStringLiteral("Schalter nicht erhalten"));
    FUZZ_PRUEFEN(z.Zuweisungen == d.Zuweisungen, QStringLiteral("Zuweisungen nicht erhalten"));
    const QStringList felder = {QStringLiteral("KontoNr"), QStringLiteral("Text"), d.Datei};
    for (const Feldzuweisung& f : ZuweisungenZerlegen(d.Zuweisungen, felder)) {
        FUZZ_PRUEFEN(f.Quellnummer >= 0 && f.Quellnummer <= felder.size(), QStringLiteral("Quellnummer außerhalb"));
        FUZZ_PRUEFEN(f.Quellnummer > 0 || (!f.Quelle.contains(u'"') && !f.Quelle.contains(u'\'')),
                     QStringLiteral("Anführungszeichen in einer Konstante"));
    }

    if (text.isEmpty() || !MandantBereit())
        return 0;
    const QString pfad = fuzz::Arbeitsordner() + QStringLiteral("/quelle.txt");
    {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 0;
    }
    const QStringList vorher = fuzz::ArbeitsordnerInhalt();
    Fremdimportangaben a;
    a.Datei = pfad;
    a.Optionen.Trennzeichen = d.Trennzeichen;
    a.Optionen.Anführungszeichen = d.Anführungszeichen;
    a.Optionen.Feldnamen = d.Feldnamen;
    a.Optionen.AsciiNachAnsi = d.AsciiNachAnsi;
    a.Optionen.Utf8NachAnsi = d.Utf8NachAnsi;
    const int ziel = FremdzielNamen().indexOf(d.Ziel);
    a.Ziel = Fremdziel(ziel < 0 ? 0 : ziel);
    a.Quellfelder = TextQuellfelderLesen(pfad, a.Optionen);
    a.Zuweisungen = d.Zuweisungen + (d.Automatisch ? ZuweisungenAutomatisch(FremdzielFelder(a.Ziel), a.Quellfelder) : QStringList());
    a.StapelNr = d.StapelNr.isEmpty() ? Variant::null() : Variant(int16_t(d.StapelNr.toInt()));
    a.StartBelegNr = d.AccessTabelle.left(10);
    Fremdimportergebnis e;
    {
        Meldungsskript still;
        dao::Transaktion rahmen(*Programm().Arbeitsbereich);
        e = FremddatenImportieren(a);
    }
    FUZZ_PRUEFEN(!e.Text.isEmpty(), QStringLiteral("keine Meldung"));
    FUZZ_PRUEFEN(e.Bearbeitet == e.Importiert + e.Fehler + e.Gesperrt + e.KontoFehlt,
                 QStringLiteral("Zeilen nicht gezählt: %1").arg(e.Text));
    FUZZ_PRUEFEN(e.Neu + e.Geändert <= e.Bearbeitet, QStringLiteral("mehr begonnen als bearbeitet"));
    FUZZ_PRUEFEN(fuzz::ArbeitsordnerInhalt() == vorher, QStringLiteral("Dateien verändert: %1").arg(fuzz::ArbeitsordnerInhalt().join(u' ')));
    QFile::remove(pfad);
    return 0;
}
