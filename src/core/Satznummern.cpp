/*
 * Swaps the contents of a record with those of its neighbour while each keeps its number, so that
 * an entry seems to move one place in the list. The work runs on a clone of the recordset
 * positioned by the grid's bookmark: a first pass without writing finds out whether there is a
 * neighbour, a second reads both records and writes them crosswise in one transaction. For
 * templates, the references in two further tables follow in the same transaction. The grid moves
 * its row only after the commit; after a failure it just reads its rows again.
 */
#include "core/Satznummern.h"

#include <vector>

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/dao/Transaktion.h"

namespace {

std::vector<Variant> Feldwerte(dao::Recordset& rs)
{
    std::vector<Variant> werte;
    werte.reserve(size_t(rs.FieldCount()));
    for (int i = 0; i < rs.FieldCount(); ++i)
        werte.push_back(rs.Value(i));
    return werte;
}

// Writes every field but the number field from `werte` into the current record of `rs` and saves
// it. A field that refuses its value (a counter) keeps its own; a failing save throws.
void InhaltSchreiben(dao::Recordset& rs, const std::vector<Variant>& werte, int nummernSpalte)
{
    rs.Edit();
    for (int i = 0; i < rs.FieldCount() && size_t(i) < werte.size(); ++i) {
        if (i == nummernSpalte)
            continue;
        try {
            rs.Fields(i).SetValue(werte[size_t(i)]);
        } catch (const dao::Fehler&) {
        }
    }
    rs.Update();
}

// Serves the ways out of the exchange, where the result is already settled: a null pointer, a
// closed recordset and an error while closing all pass without effect.
void Schließen(const dao::RecordsetPtr& rs)
{
    try {
        if (rs && rs->IsOpen())
            rs->Close();
    } catch (const dao::Fehler&) {
    }
}

} // namespace

bool DatensatzNrTauschen(dao::Recordset& recordset, Satzliste& liste, bool aufwärts, const QString& nummernfeld,
                         bool vorlagen)
{
    dao::RecordsetPtr kopie;
    int nummernSpalte = -1;
    QByteArray marke;
    try {
        if (recordset.RecordCount() <= 1)
            return false;
        const Variant nummer = liste.Spaltenwert(nummernfeld);
        if (nummer.isNullOrEmpty() || nummer.toString().trimmed().isEmpty())
            return false;
        marke = liste.AktuelleTextmarke();
        if (marke.isEmpty())
            return false;
        for (int i = 0; i < recordset.FieldCount() && nummernSpalte < 0; ++i)
            if (recordset.Fields(i).Name().compare(nummernfeld, Qt::CaseInsensitive) == 0)
                nummernSpalte = i;
        if (nummernSpalte < 0)
            return false;

        // The search for the neighbour moves the clone, so the current record of the recordset
        // behind the grid stays where it is.
        kopie = recordset.Clone();
        kopie->SetBookmark(marke);
        if (aufwärts)
            kopie->MovePrevious();
        else
            kopie->MoveNext();
        if (kopie->Bof() || kopie->Eof()) {
            Schließen(kopie);
            return false;   // no neighbour
        }
    } catch (const dao::Fehler&) {
        Schließen(kopie);
        return false;
    }

    // Both records and the references of the templates change together or not at all.
    try {
        dao::Transaktion transaktion(ArbeitsbereichHolen());

        kopie->SetBookmark(marke);
        const std::vector<Variant> a = Feldwerte(*kopie);
        if (aufwärts)
            kopie->MovePrevious();
        else
            kopie->MoveNext();
        const std::vector<Variant> b = Feldwerte(*kopie);

        // After reading `b` the clone still stands on the neighbour, so `a` is written there
        // before the bookmark leads back to the selected record. Both contents must be in memory
        // by now, because the first write overwrites the neighbour.
        InhaltSchreiben(*kopie, a, nummernSpalte);
        kopie->SetBookmark(marke);
        InhaltSchreiben(*kopie, b, nummernSpalte);

        if (vorlagen) {
            dao::Database* db = OffenerMandant().MandantDatenbank.get();
            if (!db)
                throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
            const Variant kX(a[size_t(nummernSpalte)].toLong());
            const Variant kY(b[size_t(nummernSpalte)].toLong());
            // With kX = 3 and kY = 4 the three updates run 3 to -1, 4 to 3 and -1 to 4. Without
            // the detour, references to 3 and 4 would merge after the first update and could not
            // be told apart.
            const Variant platzhalter(int32_t(-1));
            for (const QString& tabelle : {QStringLiteral("Dauerbuchungen"), QStringLiteral("Splittvorlagen")}) {
                const QString sql = QStringLiteral("UPDATE %1 SET VorlagenNr = ? WHERE VorlagenNr = ?").arg(tabelle);
                db->Execute(sql, dao::dbFailOnError, {platzhalter, kX});
                db->Execute(sql, dao::dbFailOnError, {kX, kY});
                db->Execute(sql, dao::dbFailOnError, {kY, platzhalter});
            }
        }
        transaktion.Commit();
    } catch (const dao::Fehler& f) {
        Schließen(kopie);
        liste.NeuLesen();
        MsgBox(QStringLiteral("Die Datensätze konnten nicht getauscht werden!") + u'\r' +
                   QStringLiteral("Es wurde nichts geändert.") + u'\r' + dao::Fehlerzeilen(f),
               vbExclamation);
        return false;
    }

    liste.ZeileVerschieben(aufwärts ? -1 : 1);
    Schließen(kopie);
    liste.AuswahlAufheben();
    liste.NeuLesen();
    return true;
}
