#include "comdlg/ZipEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <zip.h>

#include "comdlg/Hilfsroutinen.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipBearbeiten.h"

namespace comdlg {

QStringList ZipEngine::NamenAusListe(const QString& text)
{
    QStringList namen;
    static const QRegularExpression re(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString n = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        if (!n.isEmpty())
            namen << n;
    }
    return namen;
}

int ZipEngine::Fehlernummer(const Zip::Ergebnis& r, bool packen)
{
    switch (r.Nummer) {
    case 0:
        return 0;
    case ZIP_ER_NOZIP:
        return ZipFehlerKeinZip;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return ZipFehlerNichtGeöffnet;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
        return packen ? 5 : 3;   // a serious fault in the archive's format
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return ZipFehlerLesen;
    case ZIP_ER_WRITE:
    case Zip::FehlerSchreiben:
        return ZipFehlerSchreiben;
    case ZIP_ER_TMPOPEN:
        return ZipFehlerTempdatei;
    case ZIP_ER_MEMORY:
        return ZipFehlerSpeicher;
    case ZIP_ER_RENAME:
    case Zip::FehlerUmbenennen:
        return ZipFehlerErzeugen;
    case Zip::FehlerAbgebrochen:
        return ZipFehlerAbgebrochen;
    case Zip::FehlerKeineDateien:
        return ZipFehlerKeineDateien;
    default:
        return r.Nummer;   // the layer's own numbers (unsafe path, size limit, ...) stand as they are
    }
}

int ZipEngine::Fehler(int nummer, const QString& text)
{
    fehler_ = nummer;
    fehlertext_ = text;
    fehlertextNummer_ = nummer;
    if (nummer != 0 && OnError)
        OnError(nummer);
    return nummer;
}

QString ZipEngine::Fehlerbeschreibung(int nummer) const
{
    if (nummer == fehlertextNummer_ && !fehlertext_.isEmpty())
        return fehlertext_;
    return QStringLiteral("Fehler Nr. %1 im Zip-Archiv").arg(nummer);
}

void ZipEngine::Zurücksetzen(const QString& arbeitsordner)
{
    Archivdatei.clear();
    Quellordner.clear();
    ZuBearbeiten = QStringLiteral("*.*");
    Zielordner.clear();
    Aufteilung = false;
    Arbeitsordner = arbeitsordner;
}

bool ZipEngine::AbbruchGewünscht()
{
    bool abbrechen = false;
    if (ProcessMessages)
        ProcessMessages(abbrechen);
    return abbrechen;
}

int ZipEngine::Packen()
{
    fehler_ = 0;
    if (ProcessStarted)
        ProcessStarted();
    const QString ordner = PfadMitBackslash(Quellordner);
    QStringList namen;
    if (ZuBearbeiten.trimmed() == u"*.*" || ZuBearbeiten.trimmed().isEmpty()) {
        for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files, QDir::Name))
            namen << fi.fileName();
    } else {
        namen = NamenAusListe(ZuBearbeiten);
    }
    if (namen.isEmpty())
        return Fehler(ZipFehlerKeineDateien, QStringLiteral("Keine Dateien zum Packen"));
    std::vector<Zip::Quelle> quellen;
    int64_t summe = 0;
    for (const QString& n : namen) {
        const QString pfad = ordner + n;
        if (!QFileInfo(pfad).isFile())
            return Fehler(ZipFehlerEingabedateiFehlt, QStringLiteral("Eingabedatei fehlt: ") + pfad);
        if (FileStartedCompressing)
            FileStartedCompressing(n);
        quellen.push_back(Zip::Quelle{pfad, n});
        summe += QFileInfo(pfad).size();
    }
    std::vector<Zip::Gepackt> gepackt;
    const Zip::Ergebnis r = Zip::Hinzufuegen(
        Archivdatei, quellen,
        [&](double anteil) {
            if (Statistics)
                Statistics(anteil * 100.0, static_cast<int64_t>(anteil * double(summe)));
            return !AbbruchGewünscht();
        },
        &gepackt);
    if (!r.ok())
        return Fehler(Fehlernummer(r, true), r.Text);
    for (const Zip::Gepackt& g : gepackt)
        if (FileCompressed)
            FileCompressed(g.Name, g.Groesse, g.Komprimiert);
    return 0;
}

int ZipEngine::Ausführen()
{
    fehler_ = 0;
    if (ProcessStarted)
        ProcessStarted();
    if (Aktion == AktionAuflisten) {
        std::vector<Zip::Eintrag> einträge;
        const Zip::Ergebnis r = Zip::Auflisten(Archivdatei, einträge);
        if (!r.ok())
            return Fehler(Fehlernummer(r, false), r.Text);
        for (const Zip::Eintrag& e : einträge) {
            if (e.Ordner)
                continue;
            const QDateTime t = e.Geaendert;
            if (FileInfo)
                FileInfo(e.Name, e.Groesse, t.date().day(), t.date().month(), t.date().year(), t.time().hour(),
                         t.time().minute());
        }
        return 0;
    }
    if (Aktion != AktionEntpacken)
        return Fehler(ZipFehlerKeineDateien, QStringLiteral("Keine Aktion gewählt"));

    if (!QFileInfo(Archivdatei).isFile())
        return Fehler(ZipFehlerNichtGeöffnet, QStringLiteral("Zip-Archiv fehlt: ") + Archivdatei);
    const bool alle = ZuBearbeiten.trimmed() == u"*.*" || ZuBearbeiten.trimmed().isEmpty();
    const QStringList namen = alle ? QStringList() : NamenAusListe(ZuBearbeiten);
    for (const QString& n : namen)
        if (FileStartedDecompressing)
            FileStartedDecompressing(n);
    if (AbbruchGewünscht())
        return Fehler(80, QStringLiteral("Das Entpacken wurde abgebrochen"));

    Zip::Ergebnis r;
    if (alle) {
        r = Zip::Entpacken(Archivdatei, Zielordner);
    } else {
        // The chosen entries are first copied, as stored, into an archive of their own, which the
        // checked extraction then writes out.
        const QString ablage = Arbeitsordner.isEmpty() || !QDir(Arbeitsordner).exists() ? QDir::tempPath() : Arbeitsordner;
        QTemporaryFile auszug(PfadMitBackslash(ablage) + QStringLiteral(".qzauszug-XXXXXX.zip"));
        if (!auszug.open())
            return Fehler(ZipFehlerTempdatei, QStringLiteral("Temporäre Datei konnte nicht erzeugt werden"));
        auszug.close();
        r = Zip::Auszug(Archivdatei, namen, auszug.fileName());
        if (r.Nummer == ZIP_ER_NOENT)
            return Fehler(ZipFehlerKeineDateien, r.Text);
        if (r.ok())
            r = Zip::Entpacken(auszug.fileName(), Zielordner);
    }
    if (!r.ok())
        return Fehler(Fehlernummer(r, false), r.Text);
    if (Statistics)
        Statistics(100.0, 0);
    if (FileDecompressed)
        FileDecompressed();
    return 0;
}

int ZipEngine::Testen(const QString& archiv)
{
    fehler_ = 0;
    const Zip::Ergebnis r = Zip::Pruefen(archiv, [&](double anteil) {
        if (Statistics)
            Statistics(anteil * 100.0, 0);
        return !AbbruchGewünscht();
    });
    if (r.Nummer == Zip::FehlerAbgebrochen)
        return 0;   // a stop is no fault of the archive; the caller sees its abort flag
    fehler_ = Fehlernummer(r, false);
    fehlertext_ = r.Text;
    fehlertextNummer_ = fehler_;
    return fehler_;
}

int ZipEngine::Reparieren(const QString& archiv, bool /*ohneNachfrage*/)
{
    fehler_ = 0;
    QStringList verloren;
    const Zip::Ergebnis r = Zip::Reparieren(archiv, &verloren);
    fehler_ = Fehlernummer(r, false);
    fehlertext_ = r.Text;
    fehlertextNummer_ = fehler_;
    if (fehler_ == 0 && !verloren.isEmpty()) {
        fehler_ = 3;
        fehlertextNummer_ = 3;
        fehlertext_ = QStringLiteral("Nicht zu retten: ") + verloren.join(QStringLiteral(", "));
    }
    return fehler_;
}

} // namespace comdlg
