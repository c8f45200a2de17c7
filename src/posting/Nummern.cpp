/*
 * Finds the next key for a new record and tells whether a given key is still free. Both start at
 * Bereich, which turns the kind into table, index, field and limits. For the next key, text kinds
 * seek through the table's index, while number kinds ask the database for the maximum; the free
 * check seeks for both. A candidate is looked up in the table before it is handed out. Database
 * errors thrown on the way end in the two public functions as an empty number or false.
 */
#include "posting/Nummern.h"

#include <optional>

#include <QString>

#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Dao.h"

namespace {

// Where the keys of one kind live and how they count. The type of Höchster matters as well as its
// value: an Integer there makes the next number a 16-bit value, any other number type a 32-bit
// one.
struct Nummernbereich {
    QString Tabelle;
    QString Index;
    QString Feld;
    Variant Höchster;   // highest key that counts
    Variant Erster;     // key of the first record
    bool Text = false;
};

// Looks the kind up afresh on each call, because cost centres depend on settings of the open
// client. Without `mitGWG` kind 108 is treated like an unknown kind.
std::optional<Nummernbereich> Bereich(int16_t art, bool mitGWG)
{
    const Mandantstatus& m = OffenerMandant();
    switch (art) {
    case 1:
        return Nummernbereich{QStringLiteral("Konten"), QStringLiteral("PrimaryKey"), QStringLiteral("KontoNr"),
                              Variant(QStringLiteral("9999999999")), Variant(QStringLiteral("0001")), true};
    case 2:
        return Nummernbereich{QStringLiteral("Journal"), QStringLiteral("PrimaryKey"), QStringLiteral("LfdNr"),
                              Variant(int32_t(2000000000)), Variant(int32_t(1)), false};
    case 3:
        return Nummernbereich{QStringLiteral("Buchungsvorlagen"), QStringLiteral("VorlagenNr"), QStringLiteral("Nr"),
                              Variant(int16_t(32000)), Variant(int16_t(1)), false};
    case 4:
        return Nummernbereich{QStringLiteral("Anlagen"), QStringLiteral("AnlageNr"), QStringLiteral("Nr"),
                              Variant(int16_t(32000)), Variant(int16_t(1)), false};
    case 5:
        // The text setting is tested first, so the length 4 decides only between the number types.
        // For text the length gives the limit: 3 yields "999", and 0 is raised to 1, so the limit
        // is never an empty text.
        if (m.KostenstelleAlsText)
            return Nummernbereich{QStringLiteral("Kostenstellen"), QStringLiteral("PrimaryKey"),
                                  QStringLiteral("Kostenstelle"),
                                  Variant(QString(std::max<int>(m.KostenstellenLänge, 1), QLatin1Char('9'))),
                                  Variant(QStringLiteral("1")), true};
        if (m.KostenstellenLänge == 4)
            return Nummernbereich{QStringLiteral("Kostenstellen"), QStringLiteral("PrimaryKey"),
                                  QStringLiteral("Kostenstelle"), Variant(int16_t(32000)), Variant(int16_t(1)), false};
        return Nummernbereich{QStringLiteral("Kostenstellen"), QStringLiteral("PrimaryKey"),
                              QStringLiteral("Kostenstelle"), Variant(int32_t(2000000000)), Variant(int32_t(1)), false};
    case 108:
        if (!mitGWG)
            return std::nullopt;
        return Nummernbereich{QStringLiteral("GWG"), QStringLiteral("Nr"), QStringLiteral("Nr"),
                              Variant(int32_t(2000000000)), Variant(int32_t(1)), false};
    default:
        return std::nullopt;
    }
}

// Opens the table itself with its index set, as Seek needs both. A missing database is thrown as a
// database error, so callers handle it in the same catch as a failed open.
dao::RecordsetPtr TabelleÖffnen(const Nummernbereich& b)
{
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
    dao::RecordsetPtr rs = db->OpenRecordset(b.Tabelle, dao::RecordsetTyp::Table);
    rs->SetIndex(b.Index);
    return rs;
}

// The number as a key of the range's field; nullopt when it is no number of a number key.
std::optional<Variant> Schlüssel(const Nummernbereich& b, const Variant& nummer)
{
    if (b.Text)
        return Variant(nummer.toString());
    bool ok = false;
    const double d = nummer.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Number keys are sought as Double whatever the width of the field.
    return Variant(d);
}

// Seek moves the current record, so a caller must read what it needs from the found record before
// calling this.
bool Belegt(dao::Recordset& rs, const Variant& schlüssel)
{
    rs.Seek(QStringLiteral("="), {schlüssel});
    return !rs.NoMatch();
}

// Called only after TabelleÖffnen has succeeded, which has already refused a missing database. If
// the definition cannot be read, 10 is assumed, so keys of up to 9 characters may still grow.
int32_t Feldgröße(const Nummernbereich& b)
{
    try {
        return OffenerMandant().MandantDatenbank->TableDefs(b.Tabelle)->Fields(b.Feld).Size();
    } catch (const dao::Fehler&) {
        return 10;
    }
}

// The next number of a range of number keys: the highest key up to the range's limit plus one,
// or the first when there is none; nothing when the range is full or the number is taken. The
// database finds the highest key through the key's index, so the cost does not grow with the table.
Variant NächsteZahl(const Nummernbereich& b)
{
    const dao::DatabasePtr db = OffenerMandant().MandantDatenbank;
    if (!db)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
    const auto belegt = [&](const Variant& schlüssel) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + b.Tabelle + QStringLiteral(" WHERE ") + b.Feld
                                        + QStringLiteral(" = ?"),
                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(schlüssel.toDouble())});
        return !rs->Eof() && rs->Value(0).toLong() > 0;
    };
    auto rs = db->OpenRecordset(QStringLiteral("SELECT MAX(") + b.Feld + QStringLiteral(") FROM ") + b.Tabelle + QStringLiteral(" WHERE ")
                                    + b.Feld + QStringLiteral(" <= ?"),
                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {b.Höchster});
    const Variant höchster = rs->Eof() ? Variant() : rs->Value(0);
    rs->Close();
    // MAX over no rows still returns one row, holding Null, so the value and not Eof shows that no
    // key counts.
    if (höchster.isNullOrEmpty())
        return belegt(b.Erster) ? Variant() : b.Erster;
    bool ok = false;
    const int64_t n = int64_t(höchster.toDouble(&ok));
    if (!ok)
        return {};
    const bool kurz = b.Höchster.type() == Variant::Type::Integer;
    // Compared in 64 bits before narrowing, so the sum cannot wrap. The counting limit bounds only
    // the key found: 32000 still leads to 32001, but once that exists the maximum found stays
    // 32000, 32001 is taken and the result is empty.
    if (n + 1 > (kurz ? 32767 : 2147483647))
        return {};
    const Variant neu = kurz ? Variant(int16_t(n + 1)) : Variant(int32_t(n + 1));
    // A key above the counting limit may already exist (2000000001 after 2000000000).
    return belegt(neu) ? Variant() : neu;
}

}  // namespace

Variant NächsteNummer(int16_t art, bool erweitern)
{
    const auto b = Bereich(art, true);
    if (!b)
        return {};
    try {
        if (!b->Text)
            return NächsteZahl(*b);
        dao::RecordsetPtr rs = TabelleÖffnen(*b);
        // Lands on the last key in index order that is not above the limit; keys beyond it are
        // ignored.
        rs->Seek(QStringLiteral("<="), {b->Höchster});
        if (rs->NoMatch()) {
            const Variant erster = b->Erster;
            const bool frei = !Belegt(*rs, erster);
            rs->Close();
            return frei ? erster : Variant();
        }
        const Variant schlüssel = rs->Value(b->Feld);
        Variant neu;
        if (b->Text) {
            QString text = schlüssel.toString();
            QString gezählt = text;
            // Counts a copy as a trial: a result that sorts lower means the key would run over.
            // Only then, and only with room in the field, is a zero appended, so "9999" becomes
            // "99990" and the real count below gives "99991".
            WertHochzählen(gezählt);
            if (erweitern && gezählt < text && text.size() < Feldgröße(*b))
                text += QLatin1Char('0');
            WertHochzählen(text);
            // Counting that ran over (the text sorts lower than the key it came from) would hand
            // out a key that may be taken: the range is full.
            if (text.compare(schlüssel.toString()) <= 0) {
                rs->Close();
                return {};
            }
            neu = Variant(text);
        } else {
            bool ok = false;
            const int64_t n = int64_t(schlüssel.toDouble(&ok));
            if (!ok) {
                rs->Close();
                return {};
            }
            const int64_t grenze = b->Höchster.type() == Variant::Type::Integer ? 32767 : 2147483647;
            if (n + 1 > grenze) {
                rs->Close();
                return {};
            }
            neu = b->Höchster.type() == Variant::Type::Integer ? Variant(int16_t(n + 1)) : Variant(int32_t(n + 1));
        }
        // A key above the counting limit may already exist (2000000001 after 2000000000).
        const bool frei = !Belegt(*rs, b->Text ? neu : Variant(neu.toDouble()));
        rs->Close();
        return frei ? neu : Variant();
    } catch (const dao::Fehler&) {
        return {};
    }
}

// True means the number is free, not that a record has it. A failed search also gives false, so
// callers cannot tell it from a taken number.
bool NummerVorhanden(int16_t art, const Variant& nummer)
{
    const auto b = Bereich(art, false);
    if (!b)
        return false;
    // Must come before the key is built: a text kind would otherwise seek the empty text and
    // report it as free when no record has it.
    if (nummer.isNullOrEmpty() || (nummer.isString() && nummer.stringRef().isEmpty()))
        return false;
    const auto schlüssel = Schlüssel(*b, nummer);
    if (!schlüssel)
        return false;
    try {
        dao::RecordsetPtr rs = TabelleÖffnen(*b);
        const bool frei = !Belegt(*rs, *schlüssel);
        rs->Close();
        return frei;
    } catch (const dao::Fehler&) {
        return false;
    }
}
