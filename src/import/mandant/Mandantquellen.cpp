// The sources of the import from another client: the other client files of the data directory
// and the delivered chart file.
#include "import/mandant/Mandantimport.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "core/Dateien.h"
#include "core/Mandantendateien.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString CR = QStringLiteral("\r");

// The client files of the directory with their numbers, the name "QZBU" + three digits first
// when two files carry one number.
std::vector<std::pair<int16_t, QString>> Mandantendateien(const QString& verzeichnis)
{
    std::vector<std::pair<int16_t, QString>> dateien;
    for (const QString& name : MandantDateienListen(verzeichnis)) {
        // Names of ten characters or fewer ("QZBU12.MDB") are no client files.
        if (name.size() <= 10)
            continue;
        if (const auto nr = MandantNummerAusDateiname(name))
            dateien.emplace_back(*nr, name);
    }
    std::stable_sort(dateien.begin(), dateien.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.size() < b.second.size();
    });
    return dateien;
}

}  // namespace

std::vector<Importmandant> ImportmandantenListen(const QString& datenverzeichnis, int aktueller)
{
    std::vector<Importmandant> liste;
    int16_t vorige = -1;
    for (const auto& [nr, name] : Mandantendateien(datenverzeichnis)) {
        if (nr == aktueller || nr == vorige)
            continue;
        vorige = nr;
        liste.push_back({nr, QStringLiteral("Mandant-Nr: ") + QStringLiteral("%1").arg(nr, 4, 10, QLatin1Char('0'))});
    }
    std::sort(liste.begin(), liste.end(), [](const Importmandant& a, const Importmandant& b) { return a.Text < b.Text; });
    return liste;
}

QString ImportmandantPfad(const QString& datenverzeichnis, int16_t nummer)
{
    const QString üblich = DateiImOrdnerFinden(datenverzeichnis + MandantDateinameBilden(nummer));
    if (QFileInfo(üblich).isFile())
        return üblich;
    for (const auto& [nr, name] : Mandantendateien(datenverzeichnis))
        if (nr == nummer)
            return QDir(datenverzeichnis).filePath(name);
    return üblich;
}

dao::DatabasePtr ImportmandantÖffnen(int16_t nummer)
{
    const Mandantstatus& m = OffenerMandant();
    const QString pfad = ImportmandantPfad(Programm().Datenverzeichnis, nummer);
    // The open client is never its own source, under no name.
    if (nummer == m.AktuellerMandant)
        return nullptr;
    if (m.MandantDatenbank) {
        const QString offen = QFileInfo(m.MandantDatenbank->Name()).canonicalFilePath();
        if (!offen.isEmpty() && offen == QFileInfo(pfad).canonicalFilePath())
            return nullptr;
    }
    dao::DatabasePtr db;
    QString gespeichert;
    try {
        db = ArbeitsbereichHolen().OpenDatabase(pfad, false, true);
        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT Wert FROM Einstellungen WHERE Einstellung = ?"),
                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(PasswortSchlüssel(1))});
        if (!rs->Eof())
            gespeichert = rs->Value(0).toString().trimmed();
        rs->Close();
    } catch (const dao::Fehler& f) {
        if (db)
            db->Close();
        MsgBox(QStringLiteral("Fehler beim Öffnen der Mandanten-Datenbank:") + CR + CR + pfad + CR + CR + dao::Fehlerzeilen(f));
        return nullptr;
    }
    if (!PasswortAbfragenGegen(gespeichert, QStringLiteral("Mandanten-Passwort von Mandant ") + QString::number(nummer))) {
        db->Close();
        return nullptr;
    }
    return db;
}

// ----- the delivered chart file -----------------------------------------------------------------

QStringList Kontenplanquelle::Listeneinträge() const
{
    switch (Status) {
    case Zustand::Fehlt:
        return {QStringLiteral("Keine Kontendatei vorhanden")};
    case Zustand::Fehler:
        return {QStringLiteral("Fehler beim Lesen der Kontenpläne")};
    case Zustand::Offen:
        break;
    }
    return QStringList{QStringLiteral("Kein Kontenplan gewählt")} + Kontenpläne;
}

QString Kontenplanquelle::Kontenplan(int index) const
{
    if (Status != Zustand::Offen || index < 1 || index > Kontenpläne.size())
        return {};
    return Kontenpläne.at(index - 1);
}

void Kontenplanquelle::Schließen()
{
    if (Datenbank)
        Datenbank->Close();
    Datenbank.reset();
}

QString KontenplanquellePfad()
{
    return Installationsverzeichnis() + KontenplandateiName;
}

Kontenplanquelle KontenplanquelleÖffnen(const QString& pfad)
{
    Kontenplanquelle q;
    const QString datei = pfad.isEmpty() ? QString() : DateiImOrdnerFinden(pfad);
    if (datei.isEmpty() || !QFileInfo(datei).isFile())
        return q;
    try {
        q.Datenbank = ArbeitsbereichHolen().OpenDatabase(datei, false, true);
        // Every table the file lists is a chart; the layer lists no tables of its own. A name with
        // a bracket cannot be named as a table and is left out.
        for (const dao::TableDefPtr& t : q.Datenbank->TableDefs())
            if (!t->Name().contains(u'[') && !t->Name().contains(u']'))
                q.Kontenpläne << t->Name();
        q.Status = Kontenplanquelle::Zustand::Offen;
    } catch (const dao::Fehler&) {
        q.Schließen();
        q.Kontenpläne.clear();
        q.Status = Kontenplanquelle::Zustand::Fehler;
    }
    return q;
}
