#include "core/Protokoll.h"

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/dao/Transaktion.h"

namespace {

// Further attempts to save a history row when another station took its number meanwhile.
constexpr int WeitereVersuche = 1001;

const QString FeldLfdNr = QStringLiteral("LfdNr");
const QString FeldLfdNrHistorie = QStringLiteral("LfdNrHistorie");
const QString FeldLfdNrLöschung = QStringLiteral("LfdNrLöschung");

void FehlerMelden(const QString& text, const dao::Fehler& f)
{
    MsgBox(text + u'\r' + u'\r' + QStringLiteral("Fehler: ") + QString::number(f.Nummer) + u'\r' +
               QStringLiteral("Beschreibung: ") + f.Beschreibung,
           vbOKOnly);
}

// The field name without a table in front ("Journal.LfdNr" → "LfdNr").
QString Feldname(const dao::Field& f)
{
    const QString& name = f.Name();
    const qsizetype punkt = name.lastIndexOf(u'.');
    return punkt < 0 ? name : name.mid(punkt + 1);
}

// Sets a field of the edit buffer; a field that is missing or refuses the value is passed over.
void FeldSetzen(dao::Recordset& rs, const QString& name, const Variant& wert)
{
    try {
        if (dao::Field* f = rs.FindField(name))
            f->SetValue(wert);
    } catch (const dao::Fehler&) {
    }
}

void BearbeitungVerwerfen(dao::Recordset& rs)
{
    try {
        if (rs.EditMode() != dao::dbEditNone)
            rs.CancelUpdate();
    } catch (const dao::Fehler&) {
    }
}

// Saves the new row of the history table. When the number is taken (3022), the next one is tried,
// also as the deletion number of a deletion row. After the last failed attempt the message is
// shown and the row is dropped. `c` ends on the last number tried.
bool HistorienzeileSpeichern(dao::Recordset& rs, int32_t& c, bool löschung, const QString& meldung)
{
    for (int versuch = 0;; ++versuch) {
        try {
            rs.Update();
            return true;
        } catch (const dao::Fehler& f) {
            if (f.Nummer != dao::Fehlernummer::DoppelterSchluessel || versuch == WeitereVersuche) {
                BearbeitungVerwerfen(rs);
                FehlerMelden(meldung, f);
                return false;
            }
        }
        ++c;
        FeldSetzen(rs, FeldLfdNrHistorie, Variant(c));
        if (löschung)
            FeldSetzen(rs, FeldLfdNrLöschung, Variant(c));
    }
}

// Appends one split line to SplittbuchungenHistorie under the history number `c`: the values by
// field name, the line's own LfdZeile kept. A failing line is passed over.
void SplittzeileAnfügen(dao::Recordset& ziel, const QStringList& namen, const std::vector<Variant>& werte, int32_t c)
{
    try {
        ziel.AddNew();
        for (qsizetype j = 0; j < namen.size() && size_t(j) < werte.size(); ++j)
            if (namen.at(j).compare(FeldLfdNr, Qt::CaseInsensitive) != 0)
                FeldSetzen(ziel, namen.at(j), werte[size_t(j)]);
        FeldSetzen(ziel, FeldLfdNr, Variant(c));
        ziel.Update();
    } catch (const dao::Fehler&) {
        BearbeitungVerwerfen(ziel);
    }
}

// The current split lines of booking `n`, as [line][field] with the field names.
void AktuelleSplittzeilen(dao::Database& db, const Variant& n, QStringList& namen,
                          std::vector<std::vector<Variant>>& zeilen)
{
    namen.clear();
    zeilen.clear();
    try {
        dao::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile"),
            dao::RecordsetTyp::Snapshot, 0, {n});
        for (int j = 0; j < rs->FieldCount(); ++j)
            namen << Feldname(rs->Fields(j));
        for (; !rs->Eof(); rs->MoveNext()) {
            std::vector<Variant> zeile;
            for (int j = 0; j < rs->FieldCount(); ++j)
                zeile.push_back(rs->Value(j));
            zeilen.push_back(std::move(zeile));
        }
        rs->Close();
    } catch (const dao::Fehler&) {
    }
}

void SplittzeilenAnfügen(dao::Database& db, const QStringList& namen, const std::vector<std::vector<Variant>>& zeilen,
                         int32_t c)
{
    if (zeilen.empty())
        return;
    try {
        dao::RecordsetPtr ziel = db.OpenRecordset(QStringLiteral("SplittbuchungenHistorie"), dao::RecordsetTyp::Table);
        for (const auto& zeile : zeilen)
            SplittzeileAnfügen(*ziel, namen, zeile, c);
        ziel->Close();
    } catch (const dao::Fehler&) {
    }
}

// The split lines as they were before the change: the caller's array [field][line] in the field
// order of Splittbuchungen, turned into [line][field]. A split booking has at least two lines; an
// array with fewer holds nothing usable.
void AlteSplittzeilen(dao::Database& db, const std::vector<std::vector<Variant>>& alt, QStringList& namen,
                      std::vector<std::vector<Variant>>& zeilen)
{
    namen.clear();
    zeilen.clear();
    if (alt.empty() || alt.front().size() < 2)
        return;
    try {
        const dao::TableDefPtr definition = db.TableDefs(QStringLiteral("Splittbuchungen"));
        for (const dao::Field& f : definition->Fields())
            namen << f.Name();
    } catch (const dao::Fehler&) {
        return;
    }
    const size_t anzahl = alt.front().size();
    zeilen.assign(anzahl, {});
    for (size_t z = 0; z < anzahl; ++z)
        for (size_t j = 0; j < alt.size() && j < size_t(namen.size()); ++j)
            zeilen[z].push_back(z < alt[j].size() ? alt[j][z] : Variant::null());
}

// Removes the history of booking `n`: its split-history lines first, then its versions. Both go
// or neither does.
void HistorieEntfernen(dao::Database& db, const Variant& n)
{
    try {
        dao::Transaktion transaktion(ArbeitsbereichHolen());
        db.Execute(QStringLiteral("DELETE FROM SplittbuchungenHistorie WHERE LfdNr IN "
                                  "(SELECT LfdNrHistorie FROM JournalHistorie WHERE LfdNr = ?)"),
                   dao::dbFailOnError, {n});
        db.Execute(QStringLiteral("DELETE FROM JournalHistorie WHERE LfdNr = ?"), dao::dbFailOnError, {n});
        transaktion.Commit();
    } catch (const dao::Fehler&) {
    }
}

bool IstZahl(const Variant& v)
{
    return v.isNumber() || v.isBool();
}

} // namespace

bool HistorienwerteGleich(const Variant& a, const Variant& b)
{
    if (a.isNullOrEmpty() || b.isNullOrEmpty())
        return a.isNullOrEmpty() && b.isNullOrEmpty();
    if (a.type() == b.type())
        return a == b;
    if (IstZahl(a) && IstZahl(b)) {
        if (a.type() == Variant::Type::Currency || b.type() == Variant::Type::Currency)
            return a.toCurrency() == b.toCurrency();
        return a.toDouble() == b.toDouble();
    }
    if (a.isDate() && b.isDate())
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

void AktionProtokollierenImVorgang(const QString& aktion, const QString& hinweis)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db || !db->IsOpen())
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
    db->Execute(QStringLiteral("INSERT INTO Aktionsprotokoll (Aktionsdatum, Aktion, Hinweis) VALUES (?, ?, ?)"),
                dao::dbFailOnError,
                {Variant(Jetzt()), Variant(aktion.left(AktionsprotokollTextlänge)), Variant(hinweis.left(AktionsprotokollTextlänge))});
}

void AktionProtokollieren(const QString& aktion, const QString& hinweis)
{
    try {
        AktionProtokollierenImVorgang(aktion, hinweis);
    } catch (const dao::Fehler&) {
    }
}

bool JournalHistorieSchreiben(const std::vector<Variant>& altwerte, dao::Recordset& buchung, bool löschung,
                              const std::vector<std::vector<Variant>>& alteSplittzeilen, bool splittGeändert)
{
    Mandantstatus& m = OffenerMandant();
    const dao::DatabasePtr db = m.MandantDatenbank;
    if (!db || !db->IsOpen())
        return true;

    Variant n;
    bool festgeschrieben = false, splitt = false, historieVorhanden = false;
    try {
        n = buchung.Value(FeldLfdNr);
        festgeschrieben = !buchung.Value(QStringLiteral("Festschreibungsdatum")).isNullOrEmpty();
        splitt = buchung.Value(QStringLiteral("Splittbuchung")).toBool();
        historieVorhanden = buchung.Value(QStringLiteral("HistorieVorhanden")).toBool();
    } catch (const dao::Fehler&) {
        return true;   // not positioned on a booking
    }

    const int16_t modus = m.GoBDProtokollmodus;
    if (modus == 0 || (modus == 1 && !festgeschrieben)) {
        if (löschung)
            HistorieEntfernen(*db, n);
        return true;
    }

    bool ursprungSchreiben = false;
    if (!löschung) {
        // A split booking also counts as changed when only its lines were changed.
        bool geändert = splitt && splittGeändert;
        const int anzahl = buchung.FieldCount();
        for (int i = 0; i < anzahl && !geändert; ++i) {
            if (size_t(i) >= altwerte.size()) {
                geändert = true;
                break;
            }
            try {
                geändert = !HistorienwerteGleich(altwerte[size_t(i)], buchung.Value(i));
            } catch (const dao::Fehler&) {
                geändert = true;
            }
        }
        if (!geändert)
            return true;
        ursprungSchreiben = !historieVorhanden;
    }

    dao::RecordsetPtr historie;
    int32_t c = 0;
    try {
        historie = db->OpenRecordset(QStringLiteral("JournalHistorie"), dao::RecordsetTyp::Table);
        historie->SetIndex(QStringLiteral("PrimaryKey"));
    } catch (const dao::Fehler& f) {
        FehlerMelden(QStringLiteral("Fehler beim Öffnen der Tabelle Journalhistorie!"), f);
        return false;
    }
    try {
        if (!(historie->Bof() && historie->Eof())) {
            historie->MoveLast();
            c = historie->Value(FeldLfdNrHistorie).toLong();
        }
    } catch (const dao::Fehler&) {
    }

    const Date heute = Heute();

    // The initial version: the booking as it was before its first change.
    bool ursprungGespeichert = false;
    if (ursprungSchreiben) {
        ++c;
        try {
            historie->AddNew();
            const int anzahl = buchung.FieldCount();
            for (int i = 0; i < anzahl && size_t(i) < altwerte.size(); ++i)
                FeldSetzen(*historie, Feldname(buchung.Fields(i)), altwerte[size_t(i)]);
            FeldSetzen(*historie, QStringLiteral("Änderungsdatum"), buchung.Value(QStringLiteral("Erfassungsdatum")));
            FeldSetzen(*historie, FeldLfdNrHistorie, Variant(c));
            ursprungGespeichert = HistorienzeileSpeichern(
                *historie, c, false, QStringLiteral("Fehler beim Speichern der Ursprungsbuchung für die Journalhistorie!"));
        } catch (const dao::Fehler& f) {
            BearbeitungVerwerfen(*historie);
            FehlerMelden(QStringLiteral("Fehler beim Speichern der Ursprungsbuchung für die Journalhistorie!"), f);
        }
        if (ursprungGespeichert && splitt) {
            QStringList namen;
            std::vector<std::vector<Variant>> zeilen;
            if (!alteSplittzeilen.empty())
                AlteSplittzeilen(*db, alteSplittzeilen, namen, zeilen);
            else if (!splittGeändert)
                AktuelleSplittzeilen(*db, n, namen, zeilen);   // unchanged lines are the old ones
            SplittzeilenAnfügen(*db, namen, zeilen, c);
        }
    }

    // The current version: the booking as it is now, or as it was when it is deleted.
    ++c;
    bool gespeichert = false;
    const QString meldung = QStringLiteral("Fehler beim Speichern der aktuellen Buchung für die Journalhistorie!");
    try {
        historie->AddNew();
        for (int i = 0; i < historie->FieldCount(); ++i) {
            const QString name = historie->Fields(i).Name();
            if (const dao::Field* f = buchung.FindField(name))
                FeldSetzen(*historie, name, f->Value());
        }
        if (löschung) {
            FeldSetzen(*historie, QStringLiteral("Löschungsdatum"), Variant(heute));
            FeldSetzen(*historie, FeldLfdNr, Variant::null());
            FeldSetzen(*historie, FeldLfdNrLöschung, Variant(c));
        } else {
            FeldSetzen(*historie, QStringLiteral("Änderungsdatum"), Variant(heute));
        }
        FeldSetzen(*historie, FeldLfdNrHistorie, Variant(c));
        gespeichert = HistorienzeileSpeichern(*historie, c, löschung, meldung);
    } catch (const dao::Fehler& f) {
        BearbeitungVerwerfen(*historie);
        FehlerMelden(meldung, f);
    }
    if (gespeichert && splitt) {
        QStringList namen;
        std::vector<std::vector<Variant>> zeilen;
        AktuelleSplittzeilen(*db, n, namen, zeilen);
        SplittzeilenAnfügen(*db, namen, zeilen, c);
    }

    try {
        historie->Close();
    } catch (const dao::Fehler&) {
    }

    if (löschung) {
        // Every earlier row of the booking belongs to the deleted booking from now on. The
        // deletion row has no LfdNr and stays as it is.
        try {
            db->Execute(QStringLiteral("UPDATE JournalHistorie SET LfdNrLöschung = ?, LfdNr = Null, "
                                       "Löschungsdatum = ? WHERE LfdNr = ?"),
                        dao::dbFailOnError, {Variant(c), Variant(heute), n});
        } catch (const dao::Fehler&) {
            return false;
        }
        return gespeichert;
    }
    // Without its initial version the booking must still count as having none, so that the next
    // change writes it.
    if (ursprungSchreiben && !ursprungGespeichert)
        return false;
    try {
        db->Execute(QStringLiteral("UPDATE Journal SET HistorieVorhanden = True WHERE LfdNr = ?"), dao::dbFailOnError,
                    {n});
    } catch (const dao::Fehler& f) {
        FehlerMelden(QStringLiteral("Fehler beim Kennzeichnen der Ursprungsbuchung für die Journalhistorie!"), f);
        return false;
    }
    return gespeichert;
}
