// Copying the open client: a new client file with the current schema, filled table by table
// from the old file.
#include "posting/MandantKopieren.h"

#include <cmath>

#include <QFileInfo>

#include "core/Dateien.h"
#include "core/Mandant.h"
#include "core/Mandantendateien.h"
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/PruefungIntern.h"

using namespace pruefung;

namespace {

// Resets the cost-centre field type on every way out.
struct KostenstellenTypZurücksetzen {
    ~KostenstellenTypZurücksetzen() { Programm().KostenstellenFeldtyp = 0; }
};

// Adds the fields that the source table has and the target lacks; failures are passed over.
void FelderErgänzen(const dao::TableDefPtr& ziel, const dao::TableDefPtr& quelle)
{
    for (const dao::Field& f : quelle->Fields()) {
        if (ziel->FindField(f.Name()))
            continue;
        try {
            dao::Field neu(f.Name(), f.Type(), f.Type() == dao::dbText ? f.Size() : 0, f.Attributes());
            neu.SetDefaultValue(f.DefaultValue());
            neu.SetRequired(f.Required());
            neu.SetAllowZeroLength(f.Type() == dao::dbText || f.Type() == dao::dbMemo ? true : f.AllowZeroLength());
            ziel->AppendField(neu);
        } catch (const dao::Fehler&) {
        }
    }
}

QString Klammern(const QString& name)
{
    QString n = name;
    n.remove(QLatin1Char(']'));
    return QStringLiteral("[") + n + QStringLiteral("]");
}

}  // namespace

void MandantUmkopieren()
{
    Mandantstatus& m = OffenerMandant();
    Programmstatus& p = Programm();
    if (!m.MandantDatenbank)
        return;
    const QString eingabe = InputBox(QStringLiteral("Bitte geben Sie die Mandant-Nr an, in den die\r")
                                     + QStringLiteral("vorhandenen Daten des aktuellen Mandanten\r")
                                     + QStringLiteral("hineinkopiert werden sollen.\r\r")
                                     + QStringLiteral("Die Mandant-Nr darf noch nicht vorhanden sein."))
                                .trimmed();
    if (eingabe.isEmpty() || !Variant(eingabe).isNumeric())
        return;
    const double zahl = RoundHalfEven(Variant(eingabe).toDouble());
    if (!std::isfinite(zahl) || zahl < 0 || zahl > 9999) {
        MsgBox(QStringLiteral("Die Mandant-Nr muss zwischen 0 und 9999 liegen!\r\r")
               + QStringLiteral("Bitte wiederholen Sie die Aktion und geben eine\r") + QStringLiteral("neue Mandant-Nr an."));
        return;
    }
    const int16_t neu = int16_t(zahl);
    KostenstellenTypZurücksetzen zurücksetzen;
    dao::Database& alt = *m.MandantDatenbank;
    try {
        p.KostenstellenFeldtyp = alt.TableDefs(QStringLiteral("Journal"))->Fields(QStringLiteral("Kostenstelle")).Type();
    } catch (const dao::Fehler&) {
        p.KostenstellenFeldtyp = 0;
    }
    const QString quelle = DateiImOrdnerFinden(p.Datenverzeichnis + MandantDateinameBilden(m.AktuellerMandant));
    const QString ziel = DateiImOrdnerFinden(p.Datenverzeichnis + MandantDateinameBilden(neu));
    if (QFileInfo::exists(ziel)) {
        MsgBox(QStringLiteral("Die Mandant-Nr ist bereits vorhanden!\r\r") + QStringLiteral("Bitte wiederholen Sie die Aktion und geben eine\r")
               + QStringLiteral("neue Mandant-Nr an."));
        return;
    }
    QString suchname;
    try {
        dao::RecordsetPtr rs = alt.OpenRecordset(QStringLiteral("SELECT Suchname FROM Mandant"), dao::RecordsetTyp::Snapshot,
                                                 dao::dbReadOnly);
        if (!rs->Eof() && !rs->Value(0).isNullOrEmpty())
            suchname = rs->Value(0).toString();
        rs->Close();
    } catch (const dao::Fehler&) {
    }
    bool erfolg = false;
    MandantAnlegen(neu, m.AktuellesBuchungsjahr, m.AktuelleHauptwährung, m.AktuelleNachkommastellen, erfolg, suchname);
    if (!erfolg)
        return;
    p.MandantenListeVeraltet = true;

    // The old client is closed, so that its file is read as it stands on disk; the new file is
    // filled before it is opened as the client, so that nothing of the empty client's state is
    // written over the copied settings.
    const int16_t altNr = int16_t(m.AktuellerMandant);
    MandantSchließen();
    m.AktuellerMandant = -1;

    QString fehlerprotokoll;
    bool quelleOffen = true;
    Sanduhr(true);
    try {
        dao::Workspace& ws = ArbeitsbereichHolen();
        // The old file is read by two connections (its definitions here, its rows through the
        // copy statements), so neither may hold it exclusively; the old client is closed.
        dao::DatabasePtr q = ws.OpenDatabase(quelle, false, true);
        dao::DatabasePtr z = ws.OpenDatabase(ziel, true, false);
        // The tables that a client file gets at its first opening (later fields, the protocol
        // and category tables) are made now, so that their rows are copied too.
        SchemaAktualisieren(*z);
        ProtokollTabellenPruefen(*z);
        KategorienTabellenPruefen(*z);
        const QString in = QStringLiteral(" IN ") + SQLText(QFileInfo(quelle).absoluteFilePath());
        for (const dao::TableDefPtr& t : z->TableDefs()) {
            const dao::TableDefPtr qt = q->FindTableDef(t->Name());
            if (!qt)
                continue;
            FelderErgänzen(t, qt);
            Statustext(t->Name() + QStringLiteral(" werden importiert! Bitte warten..."));
            try {
                z->Execute(QStringLiteral("DELETE FROM ") + Klammern(t->Name()));
            } catch (const dao::Fehler&) {
            }
            QStringList felder;
            for (const dao::Field& f : qt->Fields())
                felder << Klammern(f.Name());
            if (felder.isEmpty())
                continue;
            const QString liste = felder.join(QStringLiteral(", "));
            try {
                z->Execute(QStringLiteral("INSERT INTO ") + Klammern(t->Name()) + QStringLiteral(" (") + liste
                               + QStringLiteral(") SELECT ") + liste + QStringLiteral(" FROM ") + Klammern(qt->Name()) + in,
                           dao::dbFailOnError);
            } catch (const dao::Fehler& f) {
                fehlerprotokoll += QStringLiteral("\rFehler: ") + QString::number(f.Nummer) + QStringLiteral(" Beschreibung: ")
                                   + f.Beschreibung + QStringLiteral("\rBei Tabelle: ") + t->Name() + QStringLiteral("\r");
            }
        }
        try {
            z->Execute(QStringLiteral("UPDATE Mandant SET MandantNr = ?"), dao::dbFailOnError, {Variant(neu)});
        } catch (const dao::Fehler& f) {
            fehlerprotokoll += QStringLiteral("\rFehler: ") + QString::number(f.Nummer) + QStringLiteral(" Beschreibung: ")
                               + f.Beschreibung + QStringLiteral("\rBei Tabelle: Mandant\r");
        }
        z->Close();
        q->Close();
    } catch (const dao::Fehler& f) {
        quelleOffen = false;
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler beim Öffnen der Quell-Datenbank!\r") + Fehlerzeilen(f));
    }
    Sanduhr(false);
    Statustext(QString());

    bool offen = false;
    MandantÖffnen(neu, offen, true);
    if (!offen) {
        // The new client could not be opened: the old one is opened again.
        bool wieder = false;
        MandantÖffnen(altNr, wieder, false);
        return;
    }
    if (quelleOffen)
        MsgBox(QStringLiteral("Der neue Mandant wurde angelegt, aktiviert und umkopiert.")
               + (fehlerprotokoll.isEmpty() ? QString()
                                            : QStringLiteral("\r") + QStringLiteral("Bitte prüfen Sie die vorhandenen Daten, da Fehler festgestellt wurden.")
                                                  + fehlerprotokoll));
}
