// Creating, opening and closing a client database.
#include "core/Mandant.h"

#include <optional>

#include <QFile>
#include <QFileInfo>

#include "base/Programmversion.h"
#include "base/Uhr.h"
#include "base/Variant.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Kontenwerte.h"
#include "core/Mandantendateien.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "core/Reparatur.h"
#include "core/Schema.h"
#include "core/Sicherheitskopie.h"
#include "core/Waehrung.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/dao/Transaktion.h"

namespace {


const QString Gebietsschema = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

std::function<void(bool, const QString&)>& Statuszeile()
{
    static std::function<void(bool, const QString&)> ziel;
    return ziel;
}

std::function<void()>& UStVAErinnerung()
{
    static std::function<void()> ziel;
    return ziel;
}

void StatuszeileAktualisieren(bool erfolg, const QString& suchname)
{
    if (Statuszeile())
        Statuszeile()(erfolg, suchname);
}

// The path of a client file in the data directory, found in any letter case.
QString MandantPfad(const QString& dateiname)
{
    return DateiImOrdnerFinden(Programm().Datenverzeichnis + dateiname);
}

bool GleicheDatei(const QString& a, const QString& b)
{
    const QString ka = QFileInfo(a).canonicalFilePath();
    return !ka.isEmpty() && ka == QFileInfo(b).canonicalFilePath();
}

QString FehlerZeilen(const dao::Fehler& f)
{
    return dao::Fehlerzeilen(f);
}

void Schließen(const dao::RecordsetPtr& rs)
{
    if (!rs)
        return;
    try {
        rs->Close();
    } catch (const dao::Fehler&) {
    }
}

void Schließen(const dao::DatabasePtr& db)
{
    if (!db)
        return;
    try {
        db->Close();
    } catch (const dao::Fehler&) {
    }
}

// ---- reading settings into variables --------------------------------------------------------

// The leading number of a setting as a 16-bit integer; outside min..max the fallback.
int16_t ZahlLesen(const QString& schlüssel, const char* vorgabe, int min, int max, int16_t ersatz)
{
    const double v = Val(EinstellungLesen(schlüssel, Variant(vorgabe)));
    if (!(v >= min && v <= max))
        return ersatz;
    return int16_t(RoundHalfEven(v));
}

bool ZahlUngleichNull(const QString& schlüssel, const char* vorgabe)
{
    return Val(EinstellungLesen(schlüssel, Variant(vorgabe))) != 0;
}

// A Boolean text or a number (non-zero = true); a text that is neither leaves the variable.
void BoolLesen(const QString& schlüssel, const char* vorgabe, bool& ziel)
{
    bool ok = false;
    const bool wert = Variant(EinstellungLesen(schlüssel, Variant(vorgabe))).toBool(&ok);
    if (ok)
        ziel = wert;
}

// A whole number text; a text that is not one leaves the variable.
void Int16Lesen(const QString& schlüssel, const char* vorgabe, int16_t& ziel)
{
    bool ok = false;
    const int16_t wert = Variant(EinstellungLesen(schlüssel, Variant(vorgabe))).toInt16(&ok);
    if (ok)
        ziel = wert;
}

// ---- the client record ------------------------------------------------------------------------

struct Mandantensatz {
    QString Suchname;
    int16_t Buchungsjahr = 0;
    bool Abweichend = false;
    int16_t Monat = 0;
    int16_t Nachkomma = 0;
    QString Währung;
};

int16_t Int16Feld(const dao::RecordsetPtr& rs, const QString& feld)
{
    const Variant v = rs->Value(feld);
    if (v.isNullOrEmpty())
        return 0;
    bool ok = false;
    const int16_t n = v.toInt16(&ok);
    return ok ? n : int16_t(0);
}

QString TextFeld(const dao::RecordsetPtr& rs, const QString& feld)
{
    const Variant v = rs->Value(feld);
    return v.isNullOrEmpty() ? QString() : v.toString();
}

enum class Umstellung { Erfolgreich, Abgebrochen };

// Converts a file from before the currency fields: asks for the currency of the existing
// bookings and fills the currency fields of Journal, Splittbuchungen and Mandant, all in one
// transaction. Throws dao::Fehler when the conversion fails (nothing is changed then).
Umstellung WährungUmstellen(dao::Database& db)
{
    QString währung;
    for (;;) {
        Sanduhr(false);
        währung = InputBox(QStringLiteral("Der Mandant wurde noch nicht auf die Mehrwährungsfähigkeit umgestellt!")
                               + QStringLiteral("\r\r")
                               + QStringLiteral("Bitte geben Sie die Währungsbezeichnung für die bisher vorhandenen "
                                                "Buchungen ein. Sie können bis zu 5 Zeichen dafür verwenden."),
                           QString(), Programm().VorgabeWährung)
                      .trimmed();
        QString hinweis;
        if (währung.isEmpty())
            hinweis = QStringLiteral("Die Währungsbezeichnung wird für die") + QStringLiteral("\r")
                      + QStringLiteral("Umstellung unbedingt benötigt!");
        else if (währung.size() > 5 || währung.contains(QLatin1Char('\'')) || währung.contains(QLatin1Char('"')))
            hinweis = QStringLiteral("Die Währungsbezeichnung darf höchstens 5 Zeichen lang sein") + QStringLiteral("\r")
                      + QStringLiteral("und keine Anführungszeichen enthalten!");
        else
            break;
        // OK asks again; Cancel gives up the opening, so the question cannot hold the user forever.
        if (MsgBox(hinweis + QStringLiteral("\r\r") + QStringLiteral("Bitte wiederholen Sie die Eingabe."),
                   vbOKCancel | vbExclamation)
            != vbOK)
            return Umstellung::Abgebrochen;
    }

    SanduhrWährend sanduhr;
    {
        dao::Transaktion transaktion(ArbeitsbereichHolen());
        TabelleErzeugen(1, db);
        TabelleErzeugen(8, db);
        TabelleErzeugen(9, db);
        // Gross amounts (Rechenart empty, Null, B or U) become the currency amount, net ones the net.
        db.Execute(QStringLiteral("UPDATE Journal SET Währungsbetrag = IIF(Rechenart IS NULL OR Rechenart = '' "
                                  "OR Rechenart = 'B' OR Rechenart = 'U', Brutto, Netto), Währungkurs = 1, "
                                  "Währungseinheit = 1, Währungsstellen = -1, Währung = ?"),
                   dao::dbFailOnError, {Variant(währung)});
        db.Execute(QStringLiteral("UPDATE Splittbuchungen SET SollW = Soll, HabenW = Haben"), dao::dbFailOnError);
        db.Execute(QStringLiteral("UPDATE Mandant SET HauptwährungNachkomma = -1, Hauptwährung = ?"),
                   dao::dbFailOnError, {Variant(währung)});
        transaktion.Commit();
    }
    return Umstellung::Erfolgreich;
}

// Steps 3 to 8 of the opening on a database handle: reads (and where needed converts and
// rewrites) the client record. nullopt when the user cancelled the conversion.
std::optional<Mandantensatz> MandantensatzLesen(dao::Database& db, int16_t mandantNr)
{
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("Mandant"), dao::RecordsetTyp::Table);
    if (!rs->FindField(QStringLiteral("Hauptwährung"))) {
        rs->Close();
        if (WährungUmstellen(db) == Umstellung::Abgebrochen)
            return std::nullopt;
        rs = db.OpenRecordset(QStringLiteral("Mandant"), dao::RecordsetTyp::Table);
    }
    if (rs->Eof()) {
        rs->Close();
        throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz,
                          QStringLiteral("Die Tabelle Mandant enthält keinen Mandanten-Datensatz."));
    }

    Mandantensatz s;
    s.Suchname = TextFeld(rs, QStringLiteral("Suchname"));
    s.Buchungsjahr = Int16Feld(rs, QStringLiteral("Buchungsjahr"));
    {
        const Variant v = rs->Value(QStringLiteral("AbweichendesGeschäftsjahr"));
        s.Abweichend = !v.isNullOrEmpty() && v.toBool();
    }
    s.Monat = Int16Feld(rs, QStringLiteral("AbweichenderMonat"));
    s.Nachkomma = Int16Feld(rs, QStringLiteral("HauptwährungNachkomma"));
    s.Währung = TextFeld(rs, QStringLiteral("Hauptwährung"));

    if (s.Buchungsjahr < 1900 || s.Buchungsjahr > 2100)
        s.Buchungsjahr = int16_t(Heute().year());
    if (!s.Abweichend || s.Monat < 2 || s.Monat > 12) {
        s.Abweichend = false;
        s.Monat = 1;
    }
    if (s.Nachkomma < -1 || s.Nachkomma > 4)
        s.Nachkomma = -1;

    if (s.Währung.trimmed().isEmpty()) {
        rs->Edit();
        rs->SetValue(QStringLiteral("HauptwährungNachkomma"), Variant(int16_t(-1)));
        rs->SetValue(QStringLiteral("Hauptwährung"), Variant(Programm().VorgabeWährung));
        rs->Update();
        s.Nachkomma = -1;
        s.Währung = Programm().VorgabeWährung;
    }
    // The file name decides the client number.
    if (Int16Feld(rs, QStringLiteral("MandantNr")) != mandantNr || rs->Value(QStringLiteral("MandantNr")).isNull()) {
        rs->Edit();
        rs->SetValue(QStringLiteral("MandantNr"), Variant(mandantNr));
        rs->Update();
    }
    rs->Close();
    return s;
}

// The failure branch of the opening: explains why client `mandantNr` cannot be opened and, for a
// damaged file, offers a repair.
void ÖffnenFehlgeschlagen(int16_t mandantNr, const QString& dateiname, const QString& pfad, const dao::Fehler& f)
{
    Sanduhr(false);
    const QString kopf = QStringLiteral("Der Wechsel zum Mandanten mit der Nummer: ") + QString::number(mandantNr)
                         + QStringLiteral("\r") + QStringLiteral("ist nicht möglich, da die Mandanten-Datenbank ")
                         + QStringLiteral("\r\r") + Programm().Datenverzeichnis + dateiname + QStringLiteral("\r\r");
    if (!DateiVorhanden(pfad)) {
        MsgBox(kopf + QStringLiteral("nicht vorhanden ist!") + QStringLiteral("\r\r")
               + QStringLiteral("Bitte wählen Sie einen anderen vorhandenen Mandanten aus."));
    } else {
        const QString text = kopf + QStringLiteral("nicht gelesen werden konnte!") + QStringLiteral("\r\r") + FehlerZeilen(f);
        if (f.Nummer == dao::Fehlernummer::Beschaedigt) {
            if (MsgBox(text + QStringLiteral("\r\r") + QStringLiteral("Soll jetzt ein Reparaturversuch gemacht werden?"),
                       vbYesNo | vbCritical)
                == vbYes) {
                DatenbankReparieren(QFileInfo(pfad).fileName(), true, false, false);
                Programm().MandantenListeVeraltet = true;
                MsgBox(QStringLiteral("Bitte den Mandantenwechsel nochmal versuchen!"));
            }
        } else {
            MsgBox(text);
        }
    }
    StatuszeileAktualisieren(false, QString());
}

// ---- the client database ----------------------------------------------------------------------

// An opened and upgraded client database with its shared views, not yet the open client.
struct Verbindung {
    dao::DatabasePtr db;
    dao::RecordsetPtr konten, kontenwerte, einstellungen;
    int16_t kostenstellenLänge = 10;
    bool kostenstelleAlsText = false;

    void schließen()
    {
        Schließen(konten);
        Schließen(kontenwerte);
        Schließen(einstellungen);
        Schließen(db);
    }
};

void HauptdatenbankFehler(const QString& pfad, const dao::Fehler& f)
{
    Sanduhr(false);
    MsgBox(QStringLiteral("Fehler beim Öffnen der Hauptdatenbank: ") + QStringLiteral("\r") + pfad + QStringLiteral("\r")
           + FehlerZeilen(f) + QStringLiteral("\r") + QStringLiteral("Abbruch des Programms wird empfohlen!"));
}

dao::RecordsetPtr Tabellensicht(dao::Database& db, const QString& tabelle, const QString& index)
{
    dao::RecordsetPtr rs = db.OpenRecordset(tabelle, dao::RecordsetTyp::Table);
    rs->SetIndex(index);
    return rs;
}

// Opens the file, creates and completes every table, upgrades the schema, adds the protocol and
// category tables and opens the shared views. On failure the message is shown, nothing stays
// open and the result is nullopt.
std::optional<Verbindung> DatenbankVorbereiten(const QString& pfad)
{
    Verbindung v;
    try {
        dao::Workspace& ws = ArbeitsbereichHolen();
        v.db = ws.OpenDatabase(pfad, Programm().ExklusivÖffnen, false);
        if (ws.TransactionLevel() == 0) {
            // The opening writes (completion of tables and account values): while another station
            // holds the write lock, it waits the lock timeout and then says so, instead of going
            // on with a client it cannot complete.
            try {
                dao::Transaktion probe(ws);
                probe.Commit();
            } catch (const dao::Fehler& f) {
                if (f.Nummer != dao::Fehlernummer::Gesperrt)
                    throw;
                v.schließen();
                Sanduhr(false);
                MsgBox(QStringLiteral("Der Mandant wird gerade an einem anderen Arbeitsplatz bearbeitet und kann im Moment "
                                      "nicht geöffnet werden.")
                       + QStringLiteral("\r\r") + pfad + QStringLiteral("\r\r")
                       + QStringLiteral("Bitte versuchen Sie es in Kürze noch einmal."));
                return std::nullopt;
            }
        }
        for (int16_t nr = 1; nr <= TabellenAnzahl; ++nr)
            TabelleErzeugen(nr, *v.db);
        SchemaAktualisieren(*v.db);
        ProtokollTabellenPruefen(*v.db);
        KategorienTabellenPruefen(*v.db);

        v.konten = Tabellensicht(*v.db, QStringLiteral("Konten"), QStringLiteral("PrimaryKey"));
        v.kontenwerte = Tabellensicht(*v.db, QStringLiteral("Kontenwerte"), QStringLiteral("Buchen"));
        v.einstellungen = Tabellensicht(*v.db, QStringLiteral("Einstellungen"), QStringLiteral("PrimaryKey"));

        const dao::TableDefPtr journal = v.db->TableDefs(QStringLiteral("Journal"));
        const dao::Field& ks = journal->Fields(QStringLiteral("Kostenstelle"));
        v.kostenstelleAlsText = ks.Type() == dao::dbText;
        v.kostenstellenLänge = int16_t(v.kostenstelleAlsText ? ks.Size() : ks.Size() + 2);
    } catch (const dao::Fehler& f) {
        v.schließen();
        HauptdatenbankFehler(pfad, f);
        return std::nullopt;
    }
    return v;
}

// Makes the prepared database the open client database and loads the settings that belong to it.
void VerbindungEinsetzen(const Verbindung& v, const QString& dateiname)
{
    Mandantstatus& m = OffenerMandant();
    m.MandantDatenbank = v.db;
    m.KontenTabelle = v.konten;
    m.KontenwerteTabelle = v.kontenwerte;
    m.EinstellungenTabelle = v.einstellungen;
    m.MandantDateiname = dateiname;
    m.KostenstellenLänge = v.kostenstellenLänge;
    m.KostenstelleAlsText = v.kostenstelleAlsText;

    Int16Lesen(QStringLiteral("GoBDProtokoll"), "1", m.GoBDProtokollmodus);
    BoolLesen(QStringLiteral("GoBDmitOptionspasswort"), "0", m.FestschreibungMitOptionspasswort);
    BoolLesen(QStringLiteral("StammdatenProtokollFunktion"), "1", m.StammdatenProtokollAktiv);
    Int16Lesen(QStringLiteral("BelegkreisAktionJahreswechsel"), "0", m.BelegkreisJahreswechselAktion);
}

// Writes one setting through the shared view, raising the engine's error.
void EinstellungSpeichern(dao::Recordset& rs, const QString& schlüssel, const QString& wert)
{
    rs.Seek(QStringLiteral("="), {Variant(schlüssel)});
    if (rs.NoMatch()) {
        rs.AddNew();
        rs.SetValue(QStringLiteral("Einstellung"), Variant(schlüssel));
    } else {
        rs.Edit();
    }
    rs.SetValue(QStringLiteral("Wert"), Variant(wert));
    rs.Update();
}

} // namespace

// ---- public -----------------------------------------------------------------------------------

QString ProgrammVersionsInfo()
{
    return QStringLiteral("%1.%2.%3").arg(ProgrammHauptversion).arg(ProgrammNebenversion).arg(ProgrammRelease);
}

void StatuszeileZielSetzen(std::function<void(bool, const QString&)> ziel)
{
    Statuszeile() = std::move(ziel);
}

void UStVAErinnerungZielSetzen(std::function<void()> ziel)
{
    UStVAErinnerung() = std::move(ziel);
}

void MandantAnlegen(int16_t mandantNr, int16_t buchungsjahr, const QString& hauptwährung, int16_t nachkommastellen,
                    bool& erfolg, const QString& suchname)
{
    erfolg = false;
    if (mandantNr < 0) {
        MsgBox(QStringLiteral("Fehler bei der Neuanlage der Mandanten-Datenbank!") + QStringLiteral("\r\r")
               + QStringLiteral("Die Mandanten-Nummer %1 ist ungültig.").arg(mandantNr));
        return;
    }
    const QString dateiname = MandantDateinameBilden(mandantNr);
    const QString pfad = Programm().Datenverzeichnis + dateiname;

    if (DateiVorhanden(pfad)) {
        if (MsgBox(QStringLiteral("Die Datenbank") + QStringLiteral("\r") + pfad + QStringLiteral("\r")
                       + QStringLiteral("existiert bereits! Soll ein Reparaturversuch gemacht werden?"),
                   vbYesNo | vbCritical | vbDefaultButton2)
            != vbYes)
            return;
        DatenbankReparieren(dateiname, true, false, false);
        Programm().MandantenListeVeraltet = true;
        Statustext(QString());
        return;
    }

    // Built under a name that no client list matches; renamed only when complete.
    const QString temp = Programm().Datenverzeichnis + QStringLiteral("Neu") + dateiname;
    dao::DatabasePtr db;
    try {
        if (QFileInfo::exists(temp) && !QFile::remove(temp))
            throw dao::Fehler(dao::Fehlernummer::DateiGesperrt,
                              QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(temp));
        db = ArbeitsbereichHolen().CreateDatabase(temp, Gebietsschema);
        for (int16_t nr = 1; nr <= TabellenAnzahl; ++nr)
            TabelleErzeugen(nr, *db);
        for (int16_t nr = 1; nr <= TabellenAnzahl; ++nr)
            if (!db->FindTableDef(TabellenName(nr)))
                throw dao::Fehler(dao::Fehlernummer::TabelleFehlt,
                                  QStringLiteral("Die Tabelle %1 konnte nicht angelegt werden.").arg(TabellenName(nr)));

        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Mandant"), dao::RecordsetTyp::Table);
        rs->AddNew();
        rs->SetValue(QStringLiteral("MandantNr"), Variant(mandantNr));
        rs->SetValue(QStringLiteral("Suchname"),
                     Variant(suchname.isEmpty() ? QStringLiteral("Neuer Mandant") : suchname));
        rs->SetValue(QStringLiteral("Buchungsjahr"), Variant(buchungsjahr));
        rs->SetValue(QStringLiteral("Hauptwährung"), Variant(hauptwährung));
        rs->SetValue(QStringLiteral("HauptwährungNachkomma"), Variant(nachkommastellen));
        rs->Update();
        rs->Close();
        db->Close();
        db.reset();
        // rename() of Qt never replaces an existing file: a file that appeared meanwhile stays.
        if (!QFile::rename(temp, pfad))
            throw dao::Fehler(dao::Fehlernummer::DatenbankExistiert,
                              QStringLiteral("Die neue Datei konnte nicht unter dem Namen %1 abgelegt werden.").arg(pfad));
        erfolg = true;
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler bei der Neuanlage der Mandanten-Datenbank!") + QStringLiteral("\r\r") + FehlerZeilen(f));
    }
    Schließen(db);
    if (!erfolg)
        QFile::remove(temp);
    Sanduhr(false);
    Statustext(QString());
}

void MandantÖffnen(int16_t mandantNr, bool& ergebnis, bool interaktiv)
{
    Mandantstatus& m = OffenerMandant();
    if (mandantNr == m.AktuellerMandant)
        return;
    ergebnis = false;
    const QString dateiname = MandantDateinameBilden(mandantNr);
    const QString pfad = MandantPfad(dateiname);
    const bool vorherOffen = m.MandantDatenbank != nullptr;
    const bool dieselbeDatei = vorherOffen && GleicheDatei(m.MandantDatenbank->Name(), pfad);

    // Steps 3 to 8: read the client record through a handle of its own (the open one when the
    // file is the open client's, which an exclusive opening could not open twice).
    std::optional<Mandantensatz> satz;
    try {
        dao::DatabasePtr db = dieselbeDatei
            ? m.MandantDatenbank
            : ArbeitsbereichHolen().OpenDatabase(pfad, Programm().ExklusivÖffnen, false);
        try {
            satz = MandantensatzLesen(*db, mandantNr);
        } catch (const dao::Fehler&) {
            if (!dieselbeDatei)
                Schließen(db);
            throw;
        }
        if (!dieselbeDatei)
            Schließen(db);
    } catch (const dao::Fehler& f) {
        ÖffnenFehlgeschlagen(mandantNr, dateiname, pfad, f);
        return;
    }
    if (!satz) {
        // The conversion was cancelled: the previous client stays.
        StatuszeileAktualisieren(false, QString());
        return;
    }

    // The same file is closed before it is opened again; another client stays open until the
    // new one is ready and its password accepted.
    if (dieselbeDatei)
        MandantSchließen();
    const Mandantstatus vorher = m;
    auto ohneClient = [&m] {
        m.MandantDatenbank.reset();
        m.KontenTabelle.reset();
        m.KontenwerteTabelle.reset();
        m.EinstellungenTabelle.reset();
        m.AktuellerMandant = -1;
    };

    // Temporary files that a run ended by a crash or kill left beside the client, also in a data
    // folder outside the standard ones, which the start does not clean.
    VeralteteTempdateienEntfernen(QFileInfo(pfad).absolutePath() + u'/');
    if (Programm().ErweitertesSicherheitskonzept)
        SicherheitskopieErstellen(pfad, Programm().SicherheitskopieTage, Heute());
    std::optional<Verbindung> neu = DatenbankVorbereiten(pfad);
    if (!neu) {
        if (dieselbeDatei)
            ohneClient();
        Statustext(QString());
        StatuszeileAktualisieren(false, QString());
        return;
    }
    // The client record once more, through the connection that stays open. From the closing of
    // the reading handle to this opening the station held the file through no connection: another
    // station may have changed the record meanwhile, above all raised the booking year and carried
    // the balances forward. With the year read before, this station would book into a year whose
    // closing balances are already carried into the next one.
    try {
        std::optional<Mandantensatz> jetzt = MandantensatzLesen(*neu->db, mandantNr);
        if (!jetzt) {
            neu->schließen();
            if (dieselbeDatei)
                ohneClient();
            StatuszeileAktualisieren(false, QString());
            return;
        }
        satz = std::move(jetzt);
    } catch (const dao::Fehler& f) {
        neu->schließen();
        if (dieselbeDatei)
            ohneClient();
        ÖffnenFehlgeschlagen(mandantNr, dateiname, pfad, f);
        return;
    }

    // Step 10 and the views: the new client becomes current.
    m.AdministratorAngemeldet = true;
    m.BenutzerverwaltungAktiv = false;
    m.AktuellesBuchungsjahr = satz->Buchungsjahr;
    m.Geschäftsjahrbeginn.Abweichend = satz->Abweichend;
    m.Geschäftsjahrbeginn.Monat = satz->Monat;
    m.AktuelleNachkommastellen = satz->Nachkomma;
    m.AktuelleHauptwährung = satz->Währung;
    m.AktuellerMandant = mandantNr;
    VerbindungEinsetzen(*neu, QFileInfo(pfad).fileName());
    ZeitraumSetzen(0);
    Statustext(QString());

    // Step 12: the client password. A refusal leaves the previous client open and current.
    if (interaktiv) {
        Sanduhr(false);
        if (!PasswortAbfragen(1, QStringLiteral("Haupt-Passwort Mandanten-Aktivierung"))) {
            m = vorher;
            if (dieselbeDatei) {
                // The file was open before the call and had to be closed to be opened again: it
                // stays open as the caller left it, so the program is not left without it.
                m.MandantDatenbank = neu->db;
                m.KontenTabelle = neu->konten;
                m.KontenwerteTabelle = neu->kontenwerte;
                m.EinstellungenTabelle = neu->einstellungen;
                return;
            }
            neu->schließen();
            if (!vorherOffen)
                ohneClient();
            return;
        }
    }

    // Now the previous client is closed (its settings written to its own database).
    if (vorherOffen && !dieselbeDatei) {
        Mandantstatus neuerStand = m;
        m = vorher;
        MandantSchließen();
        m = std::move(neuerStand);
    }
    ergebnis = true;

    // Step 13.
    m.Belegkreislauf = ZahlLesen(QStringLiteral("AktuellerBelegkreislauf"), "0", 0, 29, 0);
    BoolLesen(QStringLiteral("Beleghoch"), "1", m.Beleghochzählen);
    m.Belegorientiert = ZahlUngleichNull(QStringLiteral("Belegorientiert"), "1");
    m.AktuellerZeitraum = ZahlLesen(QStringLiteral("AktuellerZeitraum"), "0", 0, 16, 0);
    m.NormalbuchungMitKostenstelle = ZahlUngleichNull(QStringLiteral("NormalbuchungMitKostenstelle"), "0");
    m.FreieBuchungMitKostenstelle = ZahlUngleichNull(QStringLiteral("FreieBuchungMitKostenstelle"), "0");
    m.BuchungnurmitvorhandenerKostenstelle = ZahlUngleichNull(QStringLiteral("BuchungnurmitvorhandenerKostenstelle"), "0");
    m.BuchungKostenstelleBestandskontoSperre = ZahlUngleichNull(QStringLiteral("BuchungKostenstelleBestandskontoSperre"), "0");
    m.BuchungKostenstelleProjektDatumPrüfen = ZahlUngleichNull(QStringLiteral("BuchungKostenstelleProjektDatumPrüfen"), "0");
    m.BelegDokumentAnzeigeform = ZahlLesen(QStringLiteral("BelegDokumentAnzeigeform"), "2", 0, 2, 2);
    m.BelegDokumentVerzeichnisFixieren = ZahlUngleichNull(QStringLiteral("BelegDokumentVerzeichnisFixieren"), "0");

    // Step 14.
    UStKuerzelEinlesen();
    MonatssperrenLaden();
    HauptwährungskursSicherstellen();
    ZahlenformateSetzen();

    // Step 15: the account values of the booking year.
    m.AbgeglicheneJahre.clear();
    KontenwerteAbgleichen(m.AktuellesBuchungsjahr);

    // Steps 16 to 18.
    KontenAusblendenPruefen();
    BoolLesen(QStringLiteral("FormZustand"), "0", m.BenutzerverwaltungAktiv);
    if (interaktiv && m.BenutzerverwaltungAktiv) {
        Sanduhr(false);
        BenutzerAnmeldungDurchführen();
    }

    // Step 19.
    if (interaktiv) {
        m.UStVAErinnerungAktion = ZahlLesen(QStringLiteral("UStVAErinnerungAktion"), "0", 0, 2, 0);
        m.UStVAErinnerungTage = ZahlLesen(QStringLiteral("UStVAErinnerungTage"), "3", 0, 9, 3);
        BoolLesen(QStringLiteral("UStVAHinweisDoppelAusgabe"), "1", m.UStVAHinweisDoppelAusgabe);
        BoolLesen(QStringLiteral("UStVAErinnerungMitDauerfristverlängerung"), "0",
                  m.UStVAErinnerungMitDauerfristverlängerung);
        if (UStVAErinnerung())
            UStVAErinnerung()();
    }

    StatuszeileAktualisieren(ergebnis, satz->Suchname);
}

QString MandantSuchnameLesen()
{
    const Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return {};
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT Suchname FROM Mandant"),
                                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        return rs->Eof() ? QString() : TextFeld(rs, QStringLiteral("Suchname"));
    } catch (const dao::Fehler&) {
        return {};
    }
}

bool DatenbankAktualisieren()
{
    Mandantstatus& m = OffenerMandant();
    if (m.MandantDatenbank)
        MandantSchließen();
    if (Programm().ErweitertesSicherheitskonzept)
        DatenbankSicherheitskopie();
    const QString pfad = MandantPfad(m.MandantDateiname);
    std::optional<Verbindung> v = DatenbankVorbereiten(pfad);
    Statustext(QString());
    if (!v)
        return false;
    VerbindungEinsetzen(*v, m.MandantDateiname);
    return true;
}

void MandantSchließen()
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return;
    try {
        if (!m.EinstellungenTabelle || !m.EinstellungenTabelle->IsOpen())
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
        dao::Recordset& rs = *m.EinstellungenTabelle;
        EinstellungSpeichern(rs, QStringLiteral("AktuellerBelegkreislauf"), QString::number(m.Belegkreislauf));
        EinstellungSpeichern(rs, QStringLiteral("Beleghoch"), Variant(m.Beleghochzählen).toString());
        EinstellungSpeichern(rs, QStringLiteral("AktuellerZeitraum"), QString::number(m.AktuellerZeitraum));
        EinstellungSpeichern(rs, QStringLiteral("VersionsInfo"), ProgrammVersionsInfo());
    } catch (const dao::Fehler& f) {
        Sanduhr(false);
        MsgBox(QStringLiteral("Fehler beim Schließen der Hauptdatenbank!") + QStringLiteral("\r") + FehlerZeilen(f)
               + QStringLiteral("\r") + QStringLiteral("Abbruch des Programms wird empfohlen!"));
    }
    // Closed in any case: a database left open here could not be reached any more.
    Schließen(m.KontenTabelle);
    Schließen(m.KontenwerteTabelle);
    Schließen(m.EinstellungenTabelle);
    Schließen(m.MandantDatenbank);
    m.KontenTabelle.reset();
    m.KontenwerteTabelle.reset();
    m.EinstellungenTabelle.reset();
    m.MandantDatenbank.reset();
}

void KontenAusblendenPruefen()
{
    Mandantstatus& m = OffenerMandant();
    m.KontenAusblendenFilter.clear();
    if (!m.MandantDatenbank)
        return;
    Variant neueste;
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT Max(Belegdatum) From Journal"),
                                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        if (!rs->Eof())
            neueste = rs->Value(0);
        rs->Close();
    } catch (const dao::Fehler&) {
        return;
    }
    if (neueste.isNullOrEmpty())
        return;
    bool ok = false;
    const Date datum = neueste.toDate(&ok);
    if (!ok)
        return;
    bool gilt;
    if (m.Geschäftsjahrbeginn.Abweichend)
        gilt = datum.dateOnly() >= m.GeschäftsjahrVon.dateOnly() && datum.dateOnly() <= m.GeschäftsjahrBis.dateOnly();
    else
        gilt = datum.year() == m.AktuellesBuchungsjahr;
    if (gilt)
        m.KontenAusblendenFilter = QStringLiteral(" AND (Not Konten.Ausblenden)");
}
