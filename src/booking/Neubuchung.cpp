/*
 * Stores one booking in Journal and Splittbuchungen and posts it, or takes a stored one out again
 * and leaves a history entry. Both directions work inside a Transaktion and commit as their last
 * step, so a return or exception before that skips the commit. Writing stores first and posts from
 * the rows read back; removing loads the values and split lines first, has them posted, writes the
 * history and deletes last.
 */
#include "booking/Neubuchung.h"

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "posting/Buchen.h"
#include "posting/Nummern.h"

namespace {

// Reports a missing client database with the same exception type as other database failures. The
// reference returned does not own the database, so it must not be kept beyond the call that uses
// it.
dao::Database& Datenbank()
{
    auto db = OffenerMandant().MandantDatenbank;
    if (!db)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
    return *db;
}

// Text made of blanks alone becomes Null; other text is stored as given, outer blanks included.
Variant TextOderNull(const QString& t)
{
    return t.trimmed().isEmpty() ? Variant::null() : Variant(t);
}

Variant WertOderNull(const Variant& v)
{
    if (v.isNullOrEmpty() || (v.type() == Variant::Type::String && v.toString().isEmpty()))
        return Variant::null();
    return v;
}

const QString ZeilenSql = QStringLiteral("SELECT * FROM Splittbuchungen WHERE LfdNr = ? ORDER BY LfdZeile");

}  // namespace

int32_t NeubuchungSchreiben(const Neubuchung& b, int32_t nummer)
{
    // Tested before the transaction opens and a number is drawn, so this refusal uses up neither.
    if (b.Splittbuchung && b.Splittzeilen.empty())
        return 0;
    dao::Database& db = Datenbank();
    dao::Transaktion t(ArbeitsbereichHolen());
    int32_t lfdNr = nummer;
    if (lfdNr <= 0) {
        const Variant n = NächsteNummer(Nummernart::Buchung);
        // A number that cannot be had throws, as does a given one above 2000000000; the result 0
        // is kept for a refused booking.
        if (n.isNullOrEmpty())
            throw dao::Fehler(dao::Fehlernummer::NumerischerUeberlauf);
        lfdNr = n.toLong();
    } else if (lfdNr > 2000000000) {
        throw dao::Fehler(dao::Fehlernummer::NumerischerUeberlauf);
    }
    // Values bind by position: the 23 parameters fill the first 23 columns in the order listed,
    // and the last three columns are set to False. A new column must take the same place in the
    // column list, the placeholders and the parameters.
    db.Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Belegnummer, Buchungstext, Kostenstelle, Rechenart, "
                              "EA, Splittbuchung, Ausgangskonto, Gegenkonto, UStKonto, Brutto, Netto, UStBetrag, "
                              "UStProzent, Buchungsart, Bemerkung, Währungsbetrag, Währung, Währungkurs, "
                              "Währungseinheit, Währungsstellen, Erfassungsdatum, Neubuchung, Korrekturbuchung, "
                              "HistorieVorhanden) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                              "?, ?, ?, False, False, False)"),
               dao::dbFailOnError,
               {Variant(lfdNr), Variant(b.Belegdatum), TextOderNull(b.Belegnummer), TextOderNull(b.Buchungstext),
                WertOderNull(b.Kostenstelle), TextOderNull(b.Rechenart), Variant(b.EA), Variant(b.Splittbuchung),
                TextOderNull(b.Ausgangskonto), TextOderNull(b.Gegenkonto), TextOderNull(b.UStKonto), WertOderNull(b.Brutto),
                WertOderNull(b.Netto), WertOderNull(b.UStBetrag), WertOderNull(b.UStProzent), TextOderNull(b.Buchungsart),
                TextOderNull(b.Bemerkung), WertOderNull(b.Währungsbetrag), TextOderNull(b.Währung), Variant(b.Währungkurs),
                Variant(b.Währungseinheit), Variant(b.Währungsstellen), Variant(Heute())});

    dao::RecordsetPtr zeilen;
    if (b.Splittbuchung) {
        for (const Neubuchung::Zeile& z : b.Splittzeilen)
            db.Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Kostenstelle, Buchungstext, "
                                      "Soll, Haben, SollW, HabenW) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       dao::dbFailOnError,
                       {Variant(lfdNr), Variant(z.LfdZeile), TextOderNull(z.KontoNr), WertOderNull(z.Kostenstelle),
                        TextOderNull(z.Buchungstext), Variant(z.Soll), Variant(z.Haben), Variant(z.Soll), Variant(z.Haben)});
        // Opened after the last insert, so that the snapshot holds all lines of the booking.
        zeilen = db.OpenRecordset(ZeilenSql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
    }

    // What is posted is what was stored.
    Buchungspaar paar;
    {
        auto zeile = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Snapshot,
                                      dao::dbReadOnly, {Variant(lfdNr)});
        if (zeile->Eof())
            throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz);
        BuchungsWerteLaden(2, paar, *zeile);
    }
    // Without split lines the pointer is null. A refusal returns before Commit, so the rows
    // inserted above do not stay.
    if (!KontenwerteVerbuchen(paar, zeilen.get(), nullptr, 1))
        return 0;
    t.Commit();
    return lfdNr;
}

bool NeubuchungZurücknehmen(int32_t lfdNr)
{
    dao::Database& db = Datenbank();
    dao::Transaktion t(ArbeitsbereichHolen());
    // A dynaset rather than a snapshot, because the row is deleted through this same recordset at
    // the end.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                               {Variant(lfdNr)});
    if (rs->Eof())
        throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz);
    Buchungspaar paar;
    // Removing fills slot 1 of the pair, writing fills slot 2. The split lines follow suit: here
    // they are the third argument of the posting, there the second.
    BuchungsWerteLaden(1, paar, *rs);
    Splittzeilenkopie alt;
    if (paar[1].Splittbuchung) {
        auto zeilen = db.OpenRecordset(ZeilenSql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(lfdNr)});
        alt = SplittzeilenKopieren(*zeilen);
    }
    if (!KontenwerteVerbuchen(paar, nullptr, paar[1].Splittbuchung ? &alt : nullptr, 0))
        return false;
    // Must run while the row still exists, since the history takes its values from rs. Failure
    // throws instead of returning false, so that false keeps meaning a refused posting.
    if (!JournalHistorieSchreiben({Variant()}, *rs, true, {}, false))
        throw dao::Fehler(dao::Fehlernummer::Allgemein, QStringLiteral("Die Historie der Buchung konnte nicht geschrieben werden."));
    db.Execute(QStringLiteral("DELETE FROM Splittbuchungen WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(lfdNr)});
    rs->Delete();
    t.Commit();
    return true;
}
