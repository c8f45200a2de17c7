// Recordsets, writing: Edit and AddNew into a buffer, Update with optimistic locking (only changed
// columns, refused when another process changed what was read) and Delete.
#include "platform/dao/DaoRecordsetIntern.h"

namespace dao::detail {

namespace N = Fehlernummer;

// ----- editing --------------------------------------------------------------------------------

void RecordsetImpl::pruefeSchreibbar() const
{
    if (!aktualisierbar) wirf(N::NurLesen, q.name);
}

void RecordsetImpl::bearbeiten()
{
    pruefeOffen();
    pruefeSchreibbar();
    if (editMode != dbEditNone) bearbeitungVerwerfen();
    pruefeAktuelle();
    // The row as it was read when it became current: Update refuses when someone changed it since.
    zeileWeg = false;
    if (schluesselModus) {
        try {
            zeileLesen();
        } catch (const Fehler& f) {
            // A row found by Seek and deleted by another process before it was read: the edit
            // starts from an empty row, and Update reports the deletion.
            if (f.Nummer != N::DatensatzGeloescht || !posUnbekannt) throw;
            aktuell.assign(size_t(spaltenZahl), RohWert());
            gelesen.assign(size_t(spaltenZahl), 0);
            aktuellGeladen = true;
            aktuellVeraltet = false;
            aktuellRowid = rowid;
            zeileWeg = true;
        }
    }
    // Values are converted when they are read; only set fields are held as Variants.
    puffer.resize(size_t(spaltenZahl));
    neuVorlage = false;
    pufferRoh = aktuell;
    gesetzt.assign(size_t(spaltenZahl), 0);
    editMode = dbEditInProgress;
}

void RecordsetImpl::neu()
{
    pruefeOffen();
    pruefeSchreibbar();
    const TabelleInfo& t = tab();
    // Only set fields are read from the raw buffer (a field not set shows `puffer`), so it keeps
    // what it held. `puffer` holds what a new row shows: built whole once, then only the fields
    // that change from row to row (a counter, a default of the clock) are worked out again.
    pufferRoh.resize(size_t(spaltenZahl));
    gesetzt.assign(size_t(spaltenZahl), 0);
    if (!neuVorlage) {
        puffer.assign(size_t(spaltenZahl), Variant::null());
        neuVeraenderlich.clear();
    }
    auto feldVorgabe = [&](int i) {
        const int b = basis[size_t(i)];
        const FeldInfo& f = t.felder[size_t(b)];
        if (f.attribute & dbAutoIncrField) {
            // The number the row will get, as far as it can be known now.
            const int64_t naechste =
                v->ganzzahl(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(quote(f.name), quote(t.name)));
            puffer[size_t(i)] = Variant::fromInt64(naechste);
            return true;
        }
        if (!f.vorgabe.isEmpty() || f.typ == dbBoolean) {
            puffer[size_t(i)] = vorgabe(size_t(b));   // a Yes/No field without default shows False
            return !festeVorgabe(size_t(b));
        }
        return false;
    };
    if (neuVorlage) {
        for (int i : neuVeraenderlich) feldVorgabe(i);
    } else {
        for (int i = 0; i < spaltenZahl; ++i)
            if (basis[size_t(i)] >= 0 && feldVorgabe(i)) neuVeraenderlich.push_back(i);
        neuVorlage = true;
    }
    editMode = dbEditAdd;
}

void RecordsetImpl::setzeWert(int spalte, const Variant& wert)
{
    pruefeOffen();
    if (spalte < 0 || spalte >= spaltenZahl) wirf(N::ElementNichtGefunden, QString::number(spalte));
    if (!aktualisierbar) wirf(N::NurLesen, q.name);
    if (editMode == dbEditNone) wirf(N::UpdateOhneEdit);
    const int b = basis[size_t(spalte)];
    if (b < 0) wirf(N::FeldNichtAktualisierbar, felder[size_t(spalte)].name_);
    const TabelleInfo& t = tab();
    const FeldInfo& f = t.felder[size_t(b)];
    if ((f.attribute & dbAutoIncrField) && editMode == dbEditInProgress) wirf(N::FeldNichtAktualisierbar, f.name);
    speicherWertNach(f, wert, pufferRoh[size_t(spalte)]);  // throws and leaves the buffer as it was
    gesetzt[size_t(spalte)] = 1;
}

void RecordsetImpl::abbrechen()
{
    pruefeOffen();
    if (editMode == dbEditNone) wirf(N::UpdateOhneEdit);
    bearbeitungVerwerfen();
}

void RecordsetImpl::aktualisieren()
{
    pruefeOffen();
    if (editMode == dbEditNone) wirf(N::UpdateOhneEdit);
    pruefeSchreibbar();
    if (editMode == dbEditInProgress && zeileWeg) wirf(N::DatensatzGeloescht, q.name);
    const TabelleInfo& t = tab();
    // Field rules: required values, zero-length texts, key fields without Null.
    const std::vector<char>& primaer = primaerFeld;
    for (size_t b = 0; b < t.felder.size(); ++b) {
        const FeldInfo& f = t.felder[b];
        const int i = spalteZuBasis[b];
        RohWert vorgabe;
        const RohWert* zeiger = &vorgabe;
        if (i >= 0 && (editMode != dbEditAdd || gesetzt[size_t(i)])) zeiger = &pufferRoh[size_t(i)];
        else if (editMode == dbEditAdd && !f.vorgabe.isEmpty()) vorgabe = vorgabeRoh(b);
        else if (editMode != dbEditAdd) continue;  // a column the recordset does not show keeps its value
        const RohWert& r = *zeiger;
        const bool zaehler = (f.attribute & dbAutoIncrField) != 0;
        if (r.typ == SQLITE_NULL && !zaehler) {
            if (primaer[b]) throw Fehler(3058, QStringLiteral("Index oder Primärschlüssel kann keinen Nullwert enthalten: ") + f.name);
            if (f.pflicht) wirf(N::FeldErforderlich, f.name);
        }
        if (r.typ == SQLITE_TEXT && r.text.isEmpty() && !f.leerErlaubt && (f.typ == dbText || f.typ == dbMemo))
            wirf(N::LeereZeichenfolge, f.name);
    }

    Schreibvorgang w(*v, true);
    if (editMode == dbEditAdd) {
        // The statement for the set columns; rows written one after the other mostly set the same.
        sqlite3_stmt* st = gesetzt == letzteEinfuegungsSpalten ? letzteEinfuegung : nullptr;
        QString schluessel;
        if (!st) {
            QString maske(spaltenZahl, QLatin1Char('0'));
            for (int i = 0; i < spaltenZahl; ++i)
                if (gesetzt[size_t(i)]) maske[i] = QLatin1Char('1');
            schluessel = QStringLiteral("insert:") + maske;
            st = verweise.value(schluessel);
        }
        if (!st) {
            QStringList spalten, fragen;
            for (int i = 0; i < spaltenZahl; ++i)
                if (gesetzt[size_t(i)]) {
                    spalten << quote(t.felder[size_t(basis[size_t(i)])].name);
                    fragen << QStringLiteral("?");
                }
            const QString sql = spalten.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(t.name))
                                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                        .arg(quote(t.name), spalten.join(QLatin1Char(',')), fragen.join(QLatin1Char(',')));
            st = anweisung(sql);
            verweise.insert(schluessel, st);
        }
        letzteEinfuegungsSpalten = gesetzt;
        letzteEinfuegung = st;
        Zuruecksetzen z(st);
        // The buffer stays as it is until the statement is reset: bound without a copy.
        int p = 1;
        for (int i = 0; i < spaltenZahl; ++i)
            if (gesetzt[size_t(i)]) pufferRoh[size_t(i)].binden(st, p++, true);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
        const int64_t neu = sqlite3_last_insert_rowid(v->db);
        w.abschliessen();
        zuletzt = marke(neu);
        if (q.typ == RecordsetTyp::Dynaset) {
            keys.push_back(neu);
            if (posVonGueltig) posVon.insert(neu, long(keys.size()) - 1);
        }
        editMode = dbEditNone;
        return;
    }

    // Edit: only changed columns are written, and only if the row still holds what the caller read
    // of it and what is changed: another process's change of any of them refuses the update. Our
    // own program's writes to the row since it was read are its current state, not a conflict.
    if (aktuellVeraltet) zeileHolen(aktuellRowid);
    std::vector<int> geaendert, verglichen;
    bool indexBetroffen = false;
    QByteArray maske(spaltenZahl, '0');
    for (int i = 0; i < spaltenZahl; ++i) {
        const int b = basis[size_t(i)];
        if (b < 0) continue;
        const bool anders = gesetzt[size_t(i)] && !pufferRoh[size_t(i)].gleich(aktuell[size_t(i)]);
        if (anders) {
            geaendert.push_back(i);
            maske[i] = '1';
            if (hatIndex) indexBetroffen = indexBetroffen || std::find(indexFeldNr.begin(), indexFeldNr.end(), b) != indexFeldNr.end();
        }
        if (anders || (size_t(i) < gelesen.size() && gelesen[size_t(i)])) {
            verglichen.push_back(i);
            if (!anders) maske[i] = '2';
        }
    }
    const int64_t id = aktuellRowid;
    if (!geaendert.empty()) {
        const uint64_t vorher = v->gen(basisTabelle);
        sqlite3_stmt* st = aenderungsAnweisungen.value(maske);
        if (!st) {
            QStringList setze, vergleiche;
            for (int i : geaendert) setze << quote(t.felder[size_t(basis[size_t(i)])].name) + QStringLiteral(" = ?");
            for (int i : verglichen) vergleiche << quote(t.felder[size_t(basis[size_t(i)])].name) + QStringLiteral(" IS ? COLLATE BINARY");
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? AND %3")
                                    .arg(quote(t.name), setze.join(QStringLiteral(", ")), vergleiche.join(QStringLiteral(" AND ")));
            st = anweisung(sql);
            aenderungsAnweisungen.insert(maske, st);
        }
        Zuruecksetzen z(st);
        int p = 1;
        for (int i : geaendert) pufferRoh[size_t(i)].binden(st, p++);
        sqlite3_bind_int64(st, p++, id);
        for (int i : verglichen) aktuell[size_t(i)].binden(st, p++);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
        if (sqlite3_changes(v->db) == 0) {
            const bool da = v->ganzzahl(QStringLiteral("SELECT count(*) FROM %1 WHERE rowid = ?").arg(quote(t.name)),
                                        {[&] { RohWert r; r.typ = SQLITE_INTEGER; r.i = id; return r; }()}) > 0;
            wirf(da ? N::GeaendertVonAnderem : N::DatensatzGeloescht, t.name);
        }
        w.abschliessen();
        if (q.typ == RecordsetTyp::Table && !indexBetroffen && stand == vorher) stand = v->gen(basisTabelle);
    } else {
        w.abschliessen();
    }
    zuletzt = marke(id);
    editMode = dbEditNone;
    aktuellGeladen = false;
}

void RecordsetImpl::loeschen()
{
    pruefeOffen();
    pruefeSchreibbar();
    bearbeitungVerwerfen();
    pruefeAktuelle();
    positionErmitteln();
    const int64_t id = schluesselModus ? keys[size_t(pos)] : 0;
    const uint64_t vorher = v->gen(basisTabelle);
    Schreibvorgang w(*v, true);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quote(basisTabelle));
    sqlite3_stmt* st = anweisung(sql);
    Zuruecksetzen z(st);
    sqlite3_bind_int64(st, 1, id);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) sqliteFehler(v->db, rc, q.name);
    if (sqlite3_changes(v->db) == 0) wirf(N::DatensatzGeloescht);
    w.abschliessen();
    keys.erase(keys.begin() + pos);
    posVonGueltig = false;
    geloescht = true;
    aktuellGeladen = false;
    if (q.typ == RecordsetTyp::Table && stand == vorher) {
        // Cascades may have touched other tables only; this table lost exactly this row.
        stand = v->gen(basisTabelle);
    }
}

}  // namespace dao::detail
