// The copy of accounts, templates, assets, bookings and cost centres from another client or a
// delivered chart into the open client.
#include "import/mandant/Mandantimport.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Kontenwerte.h"
#include "core/Programmstatus.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Buchen.h"
#include "posting/Nummern.h"

namespace {

const QString CR = QStringLiteral("\r");

// How many source records go into one commit: every record is a savepoint inside it, and the
// file's write lock is let go between blocks.
constexpr long Blockgröße = 5000;

struct Artangaben {
    const char* Tabelle;      // source and target table
    const char* Index;        // target index for the look-up (none for the journal)
    const char* Schlüssel;    // key field
    int16_t Nummernart;       // kind of NächsteNummer (0: none)
};

const Artangaben Arten[ImportartAnzahl] = {
    {"Konten", "PrimaryKey", "KontoNr", 0},
    {"Buchungsvorlagen", "VorlagenNr", "Nr", Nummernart::Buchungsvorlage},
    {"Anlagen", "AnlageNr", "Nr", Nummernart::Anlage},
    {"Journal", "", "LfdNr", Nummernart::Buchung},
    {"Kostenstellen", "PrimaryKey", "Kostenstelle", 0},
};

// Dependent rows: table and link field.
struct Abhängige {
    QString Tabelle;
    QString Verknüpfung;
};
std::vector<Abhängige> AbhängigeTabellen(int art)
{
    if (art == Importart::Vorlagen)
        return {{QStringLiteral("Dauerbuchungen"), QStringLiteral("VorlagenNr")},
                {QStringLiteral("Splittvorlagen"), QStringLiteral("VorlagenNr")}};
    if (art == Importart::Anlagen)
        return {{QStringLiteral("AFATabellen"), QStringLiteral("AnlageNr")}};
    return {};
}

// A source field and the target field of the same name, by position.
struct Feldpaar {
    int Quelle;
    int Ziel;
};

// The fields both recordsets have (names compared without letter case), in the source's order,
// except those in `auslassen`.
std::vector<Feldpaar> FelderZuordnen(dao::Recordset& quelle, dao::Recordset& ziel, const QStringList& auslassen = {})
{
    std::vector<Feldpaar> paare;
    for (int i = 0; i < quelle.FieldCount(); ++i) {
        const QString name = quelle.Fields(i).Name();
        if (auslassen.contains(name, Qt::CaseInsensitive))
            continue;
        for (int k = 0; k < ziel.FieldCount(); ++k)
            if (ziel.Fields(k).Name().compare(name, Qt::CaseInsensitive) == 0) {
                paare.push_back({i, k});
                break;
            }
    }
    return paare;
}

// Copies the values of the current source row into the target's edit buffer; a value the target
// field refuses leaves that field as it is.
void FelderKopieren(dao::Recordset& quelle, dao::Recordset& ziel, const std::vector<Feldpaar>& paare)
{
    for (const Feldpaar& p : paare) {
        try {
            ziel.Fields(p.Ziel).SetValue(quelle.Value(p.Quelle));
        } catch (const dao::Fehler&) {
        }
    }
}

int FeldIndex(dao::Recordset& rs, const QString& name)
{
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ÖffnenMelden(const QString& was, int art, const dao::Fehler& f)
{
    MsgBox(was + CR + CR + ImportartText(art) + CR + CR + dao::Fehlerzeilen(f));
}

// The month locks of every booking year, read once per year.
class Monatssperren {
public:
    bool Gesperrt(const Variant& datum)
    {
        bool ok = false;
        const Date d = datum.toDate(&ok);
        if (!ok || datum.isNullOrEmpty())
            return false;
        const int16_t jahr = WirtschaftsjahrVonDatum(d);
        auto it = jahre_.find(jahr);
        if (it == jahre_.end())
            it = jahre_.emplace(jahr, MonatssperrenAusText(EinstellungLesen(QStringLiteral("MonatSperre") + QString::number(jahr))))
                     .first;
        const int16_t monat = GeschäftsmonatErmitteln(int16_t(d.month()));
        return monat >= 1 && monat <= 12 && it->second[size_t(monat)];
    }

private:
    std::map<int16_t, std::array<bool, 13>> jahre_;
};

// The commits of a kind: records are stored in blocks, each record a savepoint of its block.
// The postings of a block are added up in memory and written into the account values when the
// block commits; a block whose commit fails leaves neither its bookings nor their values.
class Blocklauf {
public:
    explicit Blocklauf(Artergebnis& e) : e_(e) { Beginnen(); }
    // A block left open by an error is rolled back: its records were not stored after all.
    ~Blocklauf()
    {
        if (t_ && t_->Offen()) {
            e_.Gespeichert -= imBlock_;
            e_.Fehlerhaft += imBlock_;
        }
    }
    Blocklauf(const Blocklauf&) = delete;
    Blocklauf& operator=(const Blocklauf&) = delete;
    // After each source record; commits a full block. Returns true when a new block began.
    bool Weiter()
    {
        if (++zeilen_ < Blockgröße)
            return false;
        Abschließen();
        Beginnen();
        return true;
    }
    void Gespeichert()
    {
        ++e_.Gespeichert;
        ++imBlock_;
    }
    // Commits the open block. When the commit fails, the block's records count as failed.
    void Abschließen()
    {
        if (!t_)
            return;
        try {
            t_->Commit();
        } catch (const dao::Fehler& f) {
            sammlung_.reset();
            t_.reset();
            e_.Gespeichert -= imBlock_;
            e_.Fehlerhaft += imBlock_;
            MsgBox(QStringLiteral("Fehler beim Speichern der Daten:") + CR + CR + ImportartText(art_) + CR + CR + dao::Fehlerzeilen(f));
        }
        sammlung_.reset();
        t_.reset();
        zeilen_ = 0;
        imBlock_ = 0;
    }
    void Art(int art) { art_ = art; }

private:
    void Beginnen()
    {
        t_.emplace(ArbeitsbereichHolen());
        sammlung_.emplace();
    }

    Artergebnis& e_;
    std::optional<dao::Transaktion> t_;
    std::optional<Kontenwertesammlung> sammlung_;
    long zeilen_ = 0;
    long imBlock_ = 0;
    int art_ = 0;
};

class Lauf {
public:
    Lauf(const Importauftrag& a, const Importrückmeldung& r) : a_(a), r_(r) {}

    Artergebnis Art(int art);

private:
    // The progress after row j; true when the kind is to end here.
    bool Fortschritt(int art, long j, const Artergebnis& e)
    {
        if (r_.Fortschritt)
            r_.Fortschritt(art, ImportProzent(j, e.Quellzeilen));
        return j % 10 == 0 && r_.Abbrechen && r_.Abbrechen(art, e.Gespeichert);
    }
    void Stammdaten(int art, dao::Recordset& quelle, Artergebnis& e);
    void Buchungen(dao::Recordset& quelle, Artergebnis& e);
    void AbhängigeKopieren(int art, const Variant& quellNr, const Variant& zielNr);

    const Importauftrag& a_;
    const Importrückmeldung& r_;
    bool zielOffen_ = false;
    // Dependent tables: the target table's recordset and the field pairs, made on first use.
    struct Ziel {
        dao::RecordsetPtr Tabelle;
        std::vector<Feldpaar> Paare;
        bool Zugeordnet = false;
    };
    std::map<QString, Ziel> abhängige_;
};

Artergebnis Lauf::Art(int art)
{
    Artergebnis e;
    const Artangaben& d = Arten[art];
    dao::RecordsetPtr quelle;
    try {
        if (art == Importart::Konten && !a_.Kontenplan.isEmpty()) {
            quelle = a_.Quelle->OpenRecordset(u'[' + a_.Kontenplan + u']', dao::RecordsetTyp::Table, dao::dbReadOnly);
        } else if (art == Importart::Journal) {
            // Both days whole: a booking dated with a time of day on the last day belongs to it.
            const std::vector<Variant> bereich = {Variant(a_.Von.dateOnly()), Variant(a_.Bis.dateOnly().addDays(1))};
            quelle = a_.Quelle->OpenRecordset(
                QStringLiteral("SELECT * FROM Journal WHERE Belegdatum >= ? AND Belegdatum < ? ORDER BY LfdNr"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly, bereich);
            dao::RecordsetPtr anzahl = a_.Quelle->OpenRecordset(
                QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Belegdatum >= ? AND Belegdatum < ?"), dao::RecordsetTyp::Snapshot,
                dao::dbReadOnly, bereich);
            e.Quellzeilen = anzahl->Eof() ? 0 : anzahl->Value(0).toLong();
            anzahl->Close();
        } else {
            quelle = a_.Quelle->OpenRecordset(QString::fromUtf8(d.Tabelle), dao::RecordsetTyp::Table, dao::dbReadOnly);
        }
        if (art != Importart::Journal)
            e.Quellzeilen = quelle->RecordCount();
    } catch (const dao::Fehler& f) {
        ÖffnenMelden(QStringLiteral("Fehler beim Öffnen der Quelldaten:"), art, f);
        return e;
    }
    e.Gelaufen = true;
    if (r_.Beginn)
        r_.Beginn(art, e.Quellzeilen);
    zielOffen_ = false;
    try {
        if (art == Importart::Journal)
            Buchungen(*quelle, e);
        else
            Stammdaten(art, *quelle, e);
    } catch (const dao::Fehler& f) {
        if (!zielOffen_) {
            ÖffnenMelden(QStringLiteral("Fehler beim Öffnen der Zieldaten:"), art, f);
            e.Gelaufen = false;
            quelle->Close();
            return e;
        }
        // The run of this kind broke off (the source could not be read on, the file is locked):
        // what was committed stays, the rest counts as failed.
        ÖffnenMelden(QStringLiteral("Fehler beim Importieren der Daten:"), art, f);
        e.Abgebrochen = true;
    }
    quelle->Close();
    for (auto& [name, z] : abhängige_)
        if (z.Tabelle)
            z.Tabelle->Close();
    abhängige_.clear();
    if (art == Importart::Konten) {
        // New accounts get their account values of the booking year, even when that year had
        // been checked before.
        OffenerMandant().AbgeglicheneJahre.clear();
        KontenwerteAbgleichen(OffenerMandant().AktuellesBuchungsjahr);
    }
    if (r_.Ende)
        r_.Ende(art, e);
    return e;
}

void Lauf::AbhängigeKopieren(int art, const Variant& quellNr, const Variant& zielNr)
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    for (const Abhängige& a : AbhängigeTabellen(art)) {
        dao::RecordsetPtr q;
        try {
            q = a_.Quelle->OpenRecordset(QStringLiteral("SELECT * FROM ") + a.Tabelle + QStringLiteral(" WHERE ") + a.Verknüpfung +
                                             QStringLiteral(" = ?"),
                                         dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {quellNr});
        } catch (const dao::Fehler&) {
            // A source without this table leaves the target's rows as they are.
            continue;
        }
        // From here a failure fails the whole record.
        db.Execute(QStringLiteral("DELETE FROM ") + a.Tabelle + QStringLiteral(" WHERE ") + a.Verknüpfung + QStringLiteral(" = ?"),
                   dao::dbFailOnError, {zielNr});
        Ziel& z = abhängige_[a.Tabelle];
        if (!z.Tabelle)
            z.Tabelle = db.OpenRecordset(a.Tabelle, dao::RecordsetTyp::Table);
        if (!z.Zugeordnet) {
            z.Paare = FelderZuordnen(*q, *z.Tabelle, {a.Verknüpfung});
            z.Zugeordnet = true;
        }
        for (; !q->Eof(); q->MoveNext()) {
            z.Tabelle->AddNew();
            FelderKopieren(*q, *z.Tabelle, z.Paare);
            z.Tabelle->SetValue(a.Verknüpfung, zielNr);
            z.Tabelle->Update();
        }
        q->Close();
    }
}

void Lauf::Stammdaten(int art, dao::Recordset& quelle, Artergebnis& e)
{
    const Artangaben& d = Arten[art];
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    dao::RecordsetPtr ziel = db.OpenRecordset(QString::fromUtf8(d.Tabelle), dao::RecordsetTyp::Table);
    ziel->SetIndex(QString::fromUtf8(d.Index));
    const QString schlüssel = QString::fromUtf8(d.Schlüssel);
    const int quellSchlüssel = FeldIndex(quelle, schlüssel);
    if (quellSchlüssel < 0)
        throw dao::Fehler(dao::Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld '%1'").arg(schlüssel));
    const std::vector<Feldpaar> paare = FelderZuordnen(quelle, *ziel);
    const int wahl = a_.Aktionen[size_t(art)];
    Blocklauf block(e);
    block.Art(art);
    zielOffen_ = true;
    long j = 0;
    for (; !quelle.Eof(); quelle.MoveNext()) {
        ++j;
        const Variant quellNr = quelle.Value(quellSchlüssel);
        int aktion = Importaktion::EigeneNummer;
        try {
            if (!quellNr.isNullOrEmpty()) {
                ziel->Seek(QStringLiteral("="), {quellNr});
                if (!ziel->NoMatch())
                    aktion = wahl;
            }
        } catch (const dao::Fehler&) {
            // A key the target's index cannot take (a text where the target keeps numbers).
            aktion = -1;
            ++e.Fehlerhaft;
        }
        if (aktion > Importaktion::NichtEinfügen) {
            try {
                dao::Transaktion t(ArbeitsbereichHolen());
                Variant neu;
                if (aktion == Importaktion::Hinzufügen) {
                    neu = NächsteNummer(d.Nummernart);
                    if (neu.isNullOrEmpty())
                        throw dao::Fehler(dao::Fehlernummer::NumerischerUeberlauf);
                }
                if (aktion == Importaktion::Ersetzen)
                    ziel->Edit();
                else
                    ziel->AddNew();
                FelderKopieren(quelle, *ziel, paare);
                if (aktion == Importaktion::Hinzufügen)
                    ziel->SetValue(schlüssel, neu);
                const Variant zielNr = ziel->Value(schlüssel);
                // The main row first, then its dependent rows, all in the record's savepoint.
                ziel->Update();
                AbhängigeKopieren(art, quellNr, zielNr);
                t.Commit();
                block.Gespeichert();
            } catch (const dao::Fehler&) {
                if (ziel->EditMode() != dao::dbEditNone)
                    ziel->CancelUpdate();
                ++e.Fehlerhaft;
            }
        }
        block.Weiter();
        if (Fortschritt(art, j, e)) {
            e.Abgebrochen = true;
            break;
        }
    }
    block.Abschließen();
    ziel->Close();
}

void Lauf::Buchungen(dao::Recordset& quelle, Artergebnis& e)
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    dao::RecordsetPtr ziel = db.OpenRecordset(QStringLiteral("Journal"), dao::RecordsetTyp::Table);
    // The locking date and the history mark are never copied; the number is new.
    const std::vector<Feldpaar> paare =
        FelderZuordnen(quelle, *ziel, {QStringLiteral("LfdNr"), QStringLiteral("Festschreibungsdatum"), QStringLiteral("HistorieVorhanden")});
    const int fNr = FeldIndex(quelle, QStringLiteral("LfdNr"));
    const int fDatum = FeldIndex(quelle, QStringLiteral("Belegdatum"));
    const bool stapel = ziel->FindField(QStringLiteral("StapelNr")) != nullptr;
    if (fNr < 0 || fDatum < 0)
        throw dao::Fehler(dao::Fehlernummer::ElementNichtGefunden, QStringLiteral("Feld 'LfdNr'/'Belegdatum'"));

    // The split lines of the range, read in one pass beside the bookings (both by LfdNr).
    dao::RecordsetPtr zeilen;
    int zNr = -1;
    std::vector<Feldpaar> zeilenPaare;
    try {
        zeilen = a_.Quelle->OpenRecordset(
            QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr IN (SELECT LfdNr FROM Journal WHERE Belegdatum >= ? AND "
                           "Belegdatum < ?) ORDER BY LfdNr, LfdZeile"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(a_.Von.dateOnly()), Variant(a_.Bis.dateOnly().addDays(1))});
        zNr = FeldIndex(*zeilen, QStringLiteral("LfdNr"));
        if (zNr < 0)
            zeilen.reset();
    } catch (const dao::Fehler&) {
        zeilen.reset();
    }
    if (zeilen) {
        dao::RecordsetPtr muster = db.OpenRecordset(QStringLiteral("Splittbuchungen"), dao::RecordsetTyp::Table);
        zeilenPaare = FelderZuordnen(*zeilen, *muster, {QStringLiteral("LfdNr")});
        muster->Close();
    }

    Monatssperren sperren;
    Blocklauf block(e);
    block.Art(Importart::Journal);
    zielOffen_ = true;
    auto nächste = [] {
        const Variant n = NächsteNummer(Nummernart::Buchung);
        return n.isNullOrEmpty() ? int64_t(0) : int64_t(n.toLong());
    };
    int64_t neu = nächste();
    long j = 0;
    for (; !quelle.Eof(); quelle.MoveNext()) {
        ++j;
        const Variant quellNr = quelle.Value(fNr);
        const int64_t alteNr = quellNr.isNullOrEmpty() ? -1 : int64_t(quellNr.toDouble());
        // The split lines of this booking in the source.
        std::vector<std::vector<Variant>> linien;
        if (zeilen) {
            while (!zeilen->Eof() && int64_t(zeilen->Value(zNr).toDouble()) < alteNr)
                zeilen->MoveNext();
            while (!zeilen->Eof() && int64_t(zeilen->Value(zNr).toDouble()) == alteNr) {
                std::vector<Variant> z;
                z.reserve(zeilenPaare.size());
                for (const Feldpaar& p : zeilenPaare)
                    z.push_back(zeilen->Value(p.Quelle));
                linien.push_back(std::move(z));
                zeilen->MoveNext();
            }
        }
        if (sperren.Gesperrt(quelle.Value(fDatum))) {
            ++e.Gesperrt;
        } else if (neu < 1 || neu > 2000000000) {
            ++e.Fehlerhaft;
        } else {
            try {
                dao::Transaktion t(ArbeitsbereichHolen());
                ziel->AddNew();
                FelderKopieren(quelle, *ziel, paare);
                ziel->SetValue(QStringLiteral("LfdNr"), int32_t(neu));
                // A closed-batch mark would make the booking look locked in this client.
                if (stapel) {
                    const Variant s = ziel->Value(QStringLiteral("StapelNr"));
                    if (!s.isNullOrEmpty() && s.toDouble() == -1.0)
                        ziel->SetValue(QStringLiteral("StapelNr"), int16_t(0));
                }
                Buchungspaar paar;
                BuchungsWerteLaden(2, paar, *ziel);
                ziel->Update();
                dao::RecordsetPtr neueZeilen;
                if (!linien.empty()) {
                    neueZeilen = db.OpenRecordset(QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
                                                  dao::RecordsetTyp::Dynaset, 0, {Variant(int32_t(neu))});
                    for (const std::vector<Variant>& z : linien) {
                        neueZeilen->AddNew();
                        for (size_t i = 0; i < zeilenPaare.size(); ++i) {
                            try {
                                neueZeilen->Fields(zeilenPaare[i].Ziel).SetValue(z[i]);
                            } catch (const dao::Fehler&) {
                            }
                        }
                        neueZeilen->SetValue(QStringLiteral("LfdNr"), int32_t(neu));
                        neueZeilen->Update();
                    }
                    neueZeilen->MoveFirst();
                }
                // The booking, its lines and its posting stand or fall together.
                if (!KontenwerteVerbuchen(paar, neueZeilen.get(), nullptr, 0))
                    throw dao::Fehler(dao::Fehlernummer::Allgemein);
                if (neueZeilen)
                    neueZeilen->Close();
                t.Commit();
                block.Gespeichert();
                ++neu;
            } catch (const dao::Fehler&) {
                if (ziel->EditMode() != dao::dbEditNone)
                    ziel->CancelUpdate();
                ++e.Fehlerhaft;
            }
        }
        // Another station may have booked between two blocks.
        if (block.Weiter())
            neu = std::max(neu, nächste());
        if (Fortschritt(Importart::Journal, j, e)) {
            e.Abgebrochen = true;
            break;
        }
    }
    block.Abschließen();
    if (zeilen)
        zeilen->Close();
    ziel->Close();
}

}  // namespace

QString ImportartText(int art)
{
    static const char* const texte[ImportartAnzahl] = {"Konten", "Vorlagen", "Anlagen", "Journal", "Kostenstellen"};
    return art >= 0 && art < ImportartAnzahl ? QString::fromUtf8(texte[art]) : QString();
}

QStringList ImportaktionenListe(int art)
{
    switch (art) {
    case Importart::Konten:
    case Importart::Kostenstellen:
        return {QStringLiteral("Nicht einfügen"), QStringLiteral("Ersetzen")};
    case Importart::Vorlagen:
    case Importart::Anlagen:
        return {QStringLiteral("Nicht einfügen"), QStringLiteral("Ersetzen"), QStringLiteral("Hinzufügen")};
    case Importart::Journal:
        return {QStringLiteral("Immer hinzufügen")};
    default:
        return {};
    }
}

int ImportProzent(long j, long n)
{
    if (n <= 0)
        return 0;
    return int(100 - (int64_t(n - j) * 100 / n));
}

Importergebnis MandantImportieren(const Importauftrag& auftrag, const Importrückmeldung& rückmeldung)
{
    Importergebnis ergebnis{};
    if (!auftrag.Quelle || !OffenerMandant().MandantDatenbank)
        return ergebnis;
    Lauf lauf(auftrag, rückmeldung);
    for (int art = 0; art < ImportartAnzahl; ++art) {
        if (!auftrag.Arten[size_t(art)])
            continue;
        // A chart gives accounts only.
        if (!auftrag.Kontenplan.isEmpty() && art != Importart::Konten)
            continue;
        ergebnis[size_t(art)] = lauf.Art(art);
    }
    return ergebnis;
}

QString ImportauslassungenText(const Importergebnis& e)
{
    QStringList zeilen;
    for (int art = 0; art < ImportartAnzahl; ++art) {
        const Artergebnis& a = e[size_t(art)];
        if (a.Gesperrt > 0)
            zeilen << ImportartText(art) + QStringLiteral(": nicht importiert wegen aktiviertem Monatsabschluss: %1").arg(a.Gesperrt);
        if (a.Fehlerhaft > 0)
            zeilen << ImportartText(art) + QStringLiteral(": fehlerhafte Datensätze, nicht importiert: %1").arg(a.Fehlerhaft);
    }
    return zeilen.join(CR);
}
