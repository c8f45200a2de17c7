/*
 * Reads, checks, stores and deletes the rows of Wechselkurse, and keeps a copy of them in memory
 * for looking up currency pairs. Rows come in through zeileLesen, which KurseLesen and
 * KurstabelleLaden share, so codes are normalised in one place. Typed text passes ZellePrüfen cell
 * by cell, the finished row passes ZeilePrüfen, and KursSpeichern then writes it. KursVorhanden
 * searches the copy alone, so KurstabelleLaden has to run before it and again after the table has
 * changed.
 */
#include "currency/Kurstabelle.h"

#include <cmath>
#include <limits>

#include "base/Eingabezahl.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"

namespace {

// Indexed by Kursfeld, so the order must follow the enum: zeileLesen and KursSpeichern use one
// loop counter for both the name and the field.
const QString Feldnamen[KursfeldAnzahl] = {
    QStringLiteral("Einheit"), QStringLiteral("Währung"), QStringLiteral("Kurs"), QStringLiteral("Hauptwährung"),
    QStringLiteral("Von"),     QStringLiteral("Bis"),     QStringLiteral("Nachkommastellen"), QStringLiteral("LfdNr")};

const QString Korrektur = QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");

// Accepts a date or a text that reads as one, and cuts off the time of day so that comparisons
// work on whole days. Empty and unreadable both give nullopt; a caller that must tell them apart
// asks isNullOrEmpty first, as GültigAm and ZeilePrüfen do for Bis.
std::optional<Date> alsDatum(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isDate())
        return v.toDate().dateOnly();
    if (!v.isDateLike())
        return std::nullopt;
    bool ok = true;
    const Date d = v.toDate(&ok);
    return ok ? std::optional<Date>(d.dateOnly()) : std::nullopt;
}

// A text that is no number counts as 0 here, just as Null does, so such a rate is not usable.
bool istNullZahl(const Variant& v)
{
    if (v.isNullOrEmpty())
        return true;
    bool ok = true;
    const double d = v.toDouble(&ok);
    return !ok || d == 0;
}

// A code field read from the table: trimmed and in capitals, Null when empty.
Variant codeWert(const Variant& v)
{
    const QString c = Währungscode(v);
    return c.isEmpty() ? Variant::null() : Variant(c);
}

Kurszeile zeileLesen(dao::Recordset& rs)
{
    Kurszeile z;
    // Stops before LfdNr, the last field: it is held as a plain number and is read separately
    // below, with 0 for Null.
    for (int f = 0; f < KursfeldAnzahl - 1; ++f)
        z.SetzeWert(Kursfeld(f), rs.Value(Feldnamen[f]));
    z.Währung = codeWert(z.Währung);
    z.Hauptwährung = codeWert(z.Hauptwährung);
    const Variant nr = rs.Value(QStringLiteral("LfdNr"));
    z.LfdNr = nr.isNullOrEmpty() ? 0 : nr.toLong();
    return z;
}

} // namespace

QString Währungscode(const Variant& wert)
{
    if (wert.isNullOrEmpty())
        return {};
    return wert.toString().trimmed().toUpper();
}

// A LfdNr of 0 goes out as Null and SetzeWert turns Null back into 0, so a row not stored yet
// keeps that state on its way through the grid.
Variant Kurszeile::Wert(Kursfeld f) const
{
    switch (f) {
    case Kursfeld::Einheit: return Einheit;
    case Kursfeld::Währung: return Währung;
    case Kursfeld::Kurs: return Kurs;
    case Kursfeld::Hauptwährung: return Hauptwährung;
    case Kursfeld::Von: return Von;
    case Kursfeld::Bis: return Bis;
    case Kursfeld::Nachkommastellen: return Nachkommastellen;
    case Kursfeld::LfdNr: return LfdNr ? Variant(LfdNr) : Variant::null();
    }
    return {};
}

void Kurszeile::SetzeWert(Kursfeld f, const Variant& wert)
{
    switch (f) {
    case Kursfeld::Einheit: Einheit = wert; break;
    case Kursfeld::Währung: Währung = wert; break;
    case Kursfeld::Kurs: Kurs = wert; break;
    case Kursfeld::Hauptwährung: Hauptwährung = wert; break;
    case Kursfeld::Von: Von = wert; break;
    case Kursfeld::Bis: Bis = wert; break;
    case Kursfeld::Nachkommastellen: Nachkommastellen = wert; break;
    case Kursfeld::LfdNr: LfdNr = wert.isNullOrEmpty() ? 0 : wert.toLong(); break;
    }
}

std::optional<Date> Kurszeile::VonDatum() const { return alsDatum(Von); }
std::optional<Date> Kurszeile::BisDatum() const { return alsDatum(Bis); }

// Without a readable Von the row is valid on no day. An empty Bis leaves the end open, but a Bis
// that holds something unreadable makes the row invalid instead of endless. `tag` should carry no
// time of day: with Bis on the 31st, the 31st at noon would already lie after it.
bool Kurszeile::GültigAm(Date tag) const
{
    const auto von = VonDatum();
    if (!von || *von > tag)
        return false;
    if (Bis.isNullOrEmpty())
        return true;
    const auto bis = BisDatum();
    return bis && tag <= *bis;
}

bool Kurszeile::KursVerwendbar() const { return !istNullZahl(Kurs) && !istNullZahl(Einheit); }

std::vector<Kurszeile> KurseLesen(dao::Database& db)
{
    std::vector<Kurszeile> zeilen;
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Wechselkurse ORDER BY Hauptwährung, Währung, Von DESC"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    for (; !rs->Eof(); rs->MoveNext())
        zeilen.push_back(zeileLesen(*rs));
    rs->Close();
    return zeilen;
}

// `wert` is written on Übernehmen alone; a refused cell leaves it as the caller passed it. The
// test for empty text comes before the switch and so holds for every column.
Zellenprüfung ZellePrüfen(Kursfeld feld, const QString& text, Variant& wert)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        wert = Variant::null();
        return Zellenprüfung::Übernehmen;
    }
    switch (feld) {
    case Kursfeld::Einheit:
    case Kursfeld::Kurs: {
        const auto d = GetippteZahl(t);
        if (!d)
            return Zellenprüfung::Abweisen;
        wert = Variant(*d);
        return Zellenprüfung::Übernehmen;
    }
    case Kursfeld::Nachkommastellen: {
        const auto d = GetippteZahl(t);
        // The range is tested on the double before the conversion: 40000 lies above 32767 and is
        // refused here, so toInt16 gets a number that fits.
        if (!d || *d < std::numeric_limits<int16_t>::min() || *d > std::numeric_limits<int16_t>::max())
            return Zellenprüfung::Abweisen;
        wert = Variant(Variant(*d).toInt16());
        return Zellenprüfung::Übernehmen;
    }
    case Kursfeld::Von:
    case Kursfeld::Bis: {
        const auto d = alsDatum(Variant(t));
        // A date that cannot be read is refused in both columns: emptying "Gültig bis" instead
        // would lose what was typed and make the rate valid for ever.
        if (!d)
            return Zellenprüfung::Abweisen;
        wert = Variant(*d);
        return Zellenprüfung::Übernehmen;
    }
    case Kursfeld::Währung:
    case Kursfeld::Hauptwährung: {
        const QString c = t.toUpper();
        // The length is taken after trimming, so " usd " counts as the three characters of "USD".
        if (c.size() > 5)
            return Zellenprüfung::Abweisen;
        wert = Variant(c);
        return Zellenprüfung::Übernehmen;
    }
    // The number is not typed: the table gives it, and KursSpeichern reads it back.
    case Kursfeld::LfdNr:
        return Zellenprüfung::Abweisen;
    }
    return Zellenprüfung::Abweisen;
}

std::optional<Zeilenfehler> ZeilePrüfen(const Kurszeile& z)
{
    if (!z.VonDatum())
        return Zeilenfehler{QStringLiteral("Die Datumsangabe in der Spalte 'Gültig von' fehlt noch!") + Korrektur, Kursfeld::Von};
    if (!z.KursVerwendbar())
        return Zeilenfehler{QStringLiteral("Die Angaben Kurs und Einheit werden für einen Kurs unbedingt benötigt!") + Korrektur,
                            Kursfeld::Kurs};
    if (Währungscode(z.Währung).isEmpty() || Währungscode(z.Hauptwährung).isEmpty())
        return Zeilenfehler{
            QStringLiteral("Die Angaben Währung und Hauptwährung werden für einen Kurs unbedingt benötigt!") + Korrektur,
            Kursfeld::Währung};
    // A row that ends before it begins would be valid on no day.
    if (!z.Bis.isNullOrEmpty()) {
        const auto bis = z.BisDatum();
        // VonDatum has a value here, since the first check has returned otherwise; that check must
        // stay in front. Equal dates pass, which gives a rate for a single day.
        if (!bis || *bis < *z.VonDatum())
            return Zeilenfehler{QStringLiteral("Das Datum in der Spalte 'Gültig bis' liegt vor dem Datum in der Spalte 'Gültig von'!") +
                                    Korrektur,
                                Kursfeld::Bis};
    }
    return std::nullopt;
}

// Changes the caller's row as well: the codes are normalised and a new row gets its number, so
// that the caller can show what was stored.
void KursSpeichern(dao::Database& db, Kurszeile& z)
{
    z.Währung = codeWert(z.Währung);
    z.Hauptwährung = codeWert(z.Hauptwährung);
    dao::RecordsetPtr rs;
    if (z.LfdNr > 0) {
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Wechselkurse WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                              {Variant(z.LfdNr)});
        // The row was deleted after it had been read. The error tells the caller, where adding it
        // again would bring back a deleted rate.
        if (rs->Eof())
            throw dao::Fehler(dao::Fehlernummer::DatensatzGeloescht);
        rs->Edit();
    } else {
        // 0 stands for a row not stored yet, so this opens an empty recordset that serves AddNew
        // without fetching the table.
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Wechselkurse WHERE LfdNr = 0"), dao::RecordsetTyp::Dynaset);
        rs->AddNew();
    }
    // LfdNr is left out: for a stored row it is the key just searched for, for a new one the table
    // supplies it.
    for (int f = 0; f < KursfeldAnzahl - 1; ++f)
        rs->SetValue(Feldnamen[f], z.Wert(Kursfeld(f)));
    rs->Update();
    if (z.LfdNr <= 0) {
        // After Update the added record is not the current one in DAO. The bookmark moves to it,
        // so that the number read next belongs to the new row.
        rs->SetBookmark(rs->LastModified());
        z.LfdNr = rs->Value(QStringLiteral("LfdNr")).toLong();
    }
    rs->Close();
}

bool KurseLöschenBestätigt()
{
    return MsgBox(QStringLiteral("Achtung! Ein Wechselkurs sollte nur dann gelöscht werden,\r"
                                 "wenn damit keine Buchungseingaben erfolgt sind!\r\r"
                                 "Sollen die markierten Kurse jetzt gelöscht werden?"),
                  vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("Wechselkurs löschen")) == vbYes;
}

void KurseLöschen(dao::Database& db, const std::vector<int32_t>& lfdNrn)
{
    dao::Transaktion t(ArbeitsbereichHolen());
    // With dbFailOnError a failing DELETE throws and the Commit below is not reached. A number
    // that is no longer in the table deletes no row and is no error.
    for (int32_t nr : lfdNrn)
        db.Execute(QStringLiteral("DELETE FROM Wechselkurse WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(nr)});
    t.Commit();
}

void Kurstabelle::KurstabelleLaden(dao::Database& db, const QString& hauptwährung)
{
    zeilen_.clear();
    währungen_.clear();
    const QString haupt = Währungscode(Variant(hauptwährung));
    // Entered before the rows are gone through, so the main currency stays first and keeps its 0:
    // aufnehmen later finds the code present and skips it.
    währungen_.push_back({haupt, 0});
    try {
        dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Wechselkurse ORDER BY LfdNr"),
                                                dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            Kurszeile z = zeileLesen(*rs);
            if (z.Nachkommastellen.isNullOrEmpty())
                z.Nachkommastellen = Variant(int16_t(-1));
            zeilen_.push_back(z);
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        // Rows read before the error are dropped too, so no partial copy is searched. The list
        // then holds the main currency alone.
        zeilen_.clear();
    }
    // The first entry of a code wins: if USD comes with 2 decimals and a later row has USD with 4,
    // the list keeps 2.
    auto aufnehmen = [this](const QString& code, int16_t stellen) {
        if (code.isEmpty())
            return;
        for (const Währungseintrag& e : währungen_)
            if (e.Währung == code)
                return;
        währungen_.push_back({code, stellen});
    };
    for (const Kurszeile& z : zeilen_) {
        bool ok = true;
        // Both codes of a row get the row's decimals. A value that does not convert to int16
        // becomes -1, like an empty one.
        const int16_t stellen = z.Nachkommastellen.toInt16(&ok);
        aufnehmen(Währungscode(z.Währung), ok ? stellen : int16_t(-1));
        aufnehmen(Währungscode(z.Hauptwährung), ok ? stellen : int16_t(-1));
    }
}

bool Kurstabelle::KursVorhanden(const QString& währung, const QString& hauptwährung, Date datum, bool nurVerwendbar) const
{
    const QString a = Währungscode(Variant(währung));
    const QString b = Währungscode(Variant(hauptwährung));
    const Date tag = datum.dateOnly();
    // Static because the lambda below returns a reference, which has to outlive the call; this way
    // no string is copied per row.
    static const QString leer;
    // The copy holds its codes normalised (zeileLesen), so they compare as they stand.
    auto code = [](const Variant& v) -> const QString& { return v.isString() ? v.stringRef() : leer; };
    for (const Kurszeile& z : zeilen_) {
        const QString& w = code(z.Währung);
        const QString& h = code(z.Hauptwährung);
        // A row from USD to EUR answers the question for USD and EUR as well as for EUR and USD.
        if (!((w == a && h == b) || (w == b && h == a)))
            continue;
        if (nurVerwendbar && !z.KursVerwendbar())
            continue;
        if (z.GültigAm(tag))
            return true;
    }
    return false;
}
