/*
 * Turns the rows of a text file or of an opened foreign table into records of one target table of
 * the open client, or of journal and split lines together. FremddatenImportieren checks client and
 * target, then Lauf::Ausführen resolves the assignments "target = source" once and sends each row
 * through Anwenden (convert and place the values), for bookings JournalFelder and Prüfen as well,
 * and finally Schreiben. A rejected row is counted under its reason and the run goes on; an error
 * outside a row ends the run without a commit. Each stored row or booking has its own transaction
 * inside that of the run, and FremddatenImportierenUndBuchen puts one more around import and
 * posting. Running number, next document number and the gathered split booking live in Lauf from
 * row to row, so rows must be handled in file order.
 */
#include "import/fremddaten/Fremddatenimport.h"

#include <array>
#include <map>
#include <optional>

#include <QFile>
#include <QHash>
#include <QSet>

#include "base/Codepage.h"
#include "base/Codepage850.h"
#include "base/Randblanks.h"
#include "core/Belegkreise.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Werte.h"
#include "import/kontoauszug/Feldteiler.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "posting/Nummern.h"
#include "posting/Reorganisation.h"

namespace {

const QString CR = QStringLiteral("\r");
// Written as the source of a journal assignment, these three texts are no constants to be stored:
// Ausführen turns each into a switch, Anwenden passes over the assignment, and JournalFelder does
// the calculation. For the other targets they are ordinary constant text.
const QString EABrutto = QStringLiteral("{JournalLogik.EABrutto}");
const QString BruttoUStNetto = QStringLiteral("{JournalLogik.BruttoUStNetto}");
const QString UStAngaben = QStringLiteral("{JournalLogik.UStAngaben}");

// The field splitter of a text file: the separator as typed, without the blanks around it (a tab
// stays a tab).
Feldteiler TeilerFür(const Textoptionen& o) { return Feldteiler(OhneRandblanks(o.Trennzeichen), o.Anführungszeichen, true); }

// The lines of a text file read through code page 1252; a line ends at LF, a CR ends its text.
// The last line break ends no further line.
bool ZeilenLesen(const QString& pfad, QStringList& zeilen)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // On a read error readAll hands back what it had got so far. The check of error() after it
    // keeps a half-read file from being imported as if it were complete.
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    // "a;b" CR LF at the end of a file splits into "a;b" CR and an empty text; the empty one is
    // dropped, the CR is cut off below. An empty file gives no lines at all, which still counts as
    // read.
    zeilen = VonCp1252(bytes).split(u'\n');
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    for (QString& z : zeilen)
        if (const qsizetype i = z.indexOf(u'\r'); i >= 0)
            z.truncate(i);
    return true;
}

// One column that can be filled. Assignments find it by Name, regardless of case, while Feld and
// Tabelle say where the value is written; the two differ once a table prefix is needed. Typ picks
// the conversion and Größe the cut of text values.
struct Zielfeld {
    QString Name;     // as listed ("Journal.LfdNr" where both tables of the split target have it)
    QString Tabelle;
    QString Feld;
    int16_t Typ = 0;
    int32_t Größe = 0;
};

QString Tabellenname(Fremdziel ziel)
{
    switch (ziel) {
    case Fremdziel::Konten: return QStringLiteral("Konten");
    // The split target shares the journal table here; its second table is added by
    // ZielfelderBestimmen.
    case Fremdziel::Journal:
    case Fremdziel::JournalMitSplitt: return QStringLiteral("Journal");
    case Fremdziel::Personenkonten: return QStringLiteral("Personenkonten");
    case Fremdziel::Kostenstellen: return QStringLiteral("Kostenstellen");
    case Fremdziel::Buchungsvorlagen: return QStringLiteral("Buchungsvorlagen");
    }
    return {};
}

// A missing table gives an empty list, not an error. Ausführen relies on this to report that the
// client lacks the target table.
std::vector<Zielfeld> FelderDerTabelle(dao::Database& db, const QString& tabelle)
{
    std::vector<Zielfeld> v;
    const auto td = db.FindTableDef(tabelle);
    if (!td)
        return v;
    for (const dao::Field& f : td->Fields())
        v.push_back({f.Name(), tabelle, f.Name(), f.Type(), f.Size()});
    return v;
}

// For the split target the journal fields come first and the split fields after them. Ausführen
// takes the table to open from the first entry, so this order must stay. If either table is
// missing the list is empty, since a booking could not be stored whole.
std::vector<Zielfeld> ZielfelderBestimmen(dao::Database& db, Fremdziel ziel)
{
    std::vector<Zielfeld> v = FelderDerTabelle(db, Tabellenname(ziel));
    if (ziel != Fremdziel::JournalMitSplitt || v.empty())
        return v;
    std::vector<Zielfeld> s = FelderDerTabelle(db, QStringLiteral("Splittbuchungen"));
    if (s.empty())
        return {};
    // Both name sets are gathered from Feld before any Name changes, so each side can be tested
    // against the other. LfdNr stands in both tables and becomes "Journal.LfdNr" and
    // "Splittbuchungen.LfdNr"; a field of only one table keeps its plain name.
    QSet<QString> journal, splitt;
    for (const auto& f : v)
        journal.insert(f.Feld.toLower());
    for (const auto& f : s)
        splitt.insert(f.Feld.toLower());
    for (auto& f : v)
        if (splitt.contains(f.Feld.toLower()))
            f.Name = f.Tabelle + u'.' + f.Feld;
    for (auto& f : s) {
        if (journal.contains(f.Feld.toLower()))
            f.Name = f.Tabelle + u'.' + f.Feld;
        v.push_back(f);
    }
    return v;
}

bool IstLogikkonstante(const QString& t)
{
    return t.compare(EABrutto, Qt::CaseInsensitive) == 0 || t.compare(BruttoUStNetto, Qt::CaseInsensitive) == 0 ||
           t.compare(UStAngaben, Qt::CaseInsensitive) == 0;
}

// The character conversions of text values of a text file.
QString Zeichen(QString t, const Textoptionen& o)
{
    // ZeilenLesen has decoded every byte by code page 1252, so these steps undo that reading. An
    // "ä" of a DOS file (byte 0x84) arrives as "„", one of a UTF-8 file (bytes 0xC3 0xA4) as "Ã¤".
    if (o.AsciiNachAnsi)
        t = Cp850AlsCp1252Gelesen(t);
    if (o.Utf8NachAnsi)
        t = Utf8Dekodieren(t);
    return t;
}

// A text converted to the type of its field by the German rules. An empty text gives an empty
// value (Null) for the fields that are no text. False when the text cannot be converted.
bool Umwandeln(const Zielfeld& f, const QString& text, const Textoptionen* zeichen, Variant& wert)
{
    bool ok = true;
    const QString t = text.trimmed();
    const bool leer = t.isEmpty();
    switch (f.Typ) {
    case dao::dbBoolean: wert = leer ? Variant::null() : Variant(Variant(t).toBool(&ok)); break;
    case dao::dbInteger: wert = leer ? Variant::null() : Variant(Variant(t).toInt16(&ok)); break;
    case dao::dbLong: wert = leer ? Variant::null() : Variant(Variant(t).toLong(&ok)); break;
    case dao::dbCurrency: wert = leer ? Variant::null() : Variant(Variant(t).toCurrency(&ok)); break;
    case dao::dbSingle: wert = leer ? Variant::null() : Variant(float(Variant(t).toDouble(&ok))); break;
    case dao::dbDouble: wert = leer ? Variant::null() : Variant(Variant(t).toDouble(&ok)); break;
    case dao::dbDate: {
        if (leer) {
            wert = Variant::null();
            break;
        }
        const Variant v(t);
        // The text must look like a date before it is converted; a time of day is dropped, so only
        // the day is stored.
        ok = v.isDateLike();
        if (ok)
            wert = Variant(v.toDate(&ok).dateOnly());
        break;
    }
    case dao::dbText: {
        // Converted first, so that a cut never splits a character of the source's code.
        QString s = zeichen ? Zeichen(text, *zeichen) : text;
        // Trimming comes after the cut, because the cut can leave a blank at the end: "Miete Mai"
        // in a field of size 6 is cut to "Miete " and stored as "Miete". A size of 0 means no cut.
        wert = Variant(s.left(f.Größe > 0 ? f.Größe : s.size()).trimmed());
        break;
    }
    case dao::dbMemo: wert = Variant(zeichen ? Zeichen(text, *zeichen) : text); break;
    // Field types not listed here leave the value untouched and count as converted, so such a
    // column does not make the row an error.
    default: return true;
    }
    return ok;
}

// A value of a dBase III or Access field converted to the type of its target field. An empty value
// gives an empty value. False when the value cannot be converted.
bool WertUmwandeln(const Zielfeld& f, const Variant& v, Variant& wert)
{
    // Here an empty value becomes Null for text fields too, whereas Umwandeln gives an empty text.
    // Anwenden writes it in either case, so an empty source cell clears a text field of an
    // existing record.
    if (v.isNullOrEmpty()) {
        wert = Variant::null();
        return true;
    }
    bool ok = true;
    switch (f.Typ) {
    case dao::dbBoolean: wert = Variant(v.toBool(&ok)); break;
    case dao::dbInteger: wert = Variant(v.toInt16(&ok)); break;
    case dao::dbLong: wert = Variant(v.toLong(&ok)); break;
    case dao::dbCurrency: wert = Variant(v.toCurrency(&ok)); break;
    case dao::dbSingle: wert = Variant(float(v.toDouble(&ok))); break;
    case dao::dbDouble: wert = Variant(v.toDouble(&ok)); break;
    case dao::dbDate: {
        // A real date is taken as it is. Anything else goes through its text, so a dBase date
        // field whose content was kept as text because it held no valid date fails here and marks
        // the row as faulty.
        const Variant d = v.isDate() ? v : Variant(v.toString());
        ok = d.isDateLike();
        if (ok)
            wert = Variant(d.toDate(&ok).dateOnly());
        break;
    }
    case dao::dbText: {
        const QString s = v.toString(&ok);
        wert = Variant(s.left(f.Größe > 0 ? f.Größe : s.size()).trimmed());
        break;
    }
    case dao::dbMemo: wert = Variant(v.toString(&ok)); break;
    default: return true;
    }
    return ok;
}

// An empty value counts as false here, despite the name; BetragOderNull likewise reads an empty
// amount as zero. Both spare the callers a test for cells that were not assigned.
bool WahrOderLeer(const Variant& v) { return !v.isNullOrEmpty() && v.toBool(); }
Currency BetragOderNull(const Variant& v) { return v.isNullOrEmpty() ? Currency() : v.toCurrency(); }

// Month locks of the booking years, read once per year.
class Sperren {
public:
    // The locks are stored under the booking year and the month within it, so the date is first
    // translated into both. Slots 1 to 12 hold the months, slot 0 is not used; a month number
    // outside that range counts as not locked.
    bool Gesperrt(Date d)
    {
        const int16_t jahr = WirtschaftsjahrVonDatum(d);
        // The setting is read at the first date of a year and kept for the rest of the run. A file
        // with bookings of two years therefore reads two settings, however many rows it has.
        auto it = jahre_.find(jahr);
        if (it == jahre_.end())
            it = jahre_
                     .emplace(jahr, MonatssperrenAusText(EinstellungLesen(QStringLiteral("MonatSperre") + QString::number(jahr),
                                                                       QString(), false)))
                     .first;
        const int16_t f = GeschäftsmonatErmitteln(int16_t(d.month()));
        return f >= 1 && f <= 12 && it->second[size_t(f)];
    }

private:
    std::map<int16_t, std::array<bool, 13>> jahre_;
};

// Why a row was not stored.
enum class Grund { Keiner, Fehler, Gesperrt, KontoFehlt };

// A split booking is refused as a whole, so its caller passes the number of its lines as n; for a
// single row n stays 1.
void Zählen(Fremdimportergebnis& e, Grund g, long n = 1)
{
    switch (g) {
    case Grund::Keiner: break;
    case Grund::Fehler: e.Fehler += n; break;
    case Grund::Gesperrt: e.Gesperrt += n; break;
    case Grund::KontoFehlt: e.KontoFehlt += n; break;
    }
}

// One row of the target being built: a value for every target field, Null where nothing is set.
struct Zeile {
    std::vector<Variant> Werte;
    // Kept apart from the values because Null can be a value to write. Schreiben stores only set
    // fields: an unset one keeps its content when a record is edited, while a field set to Null is
    // emptied.
    std::vector<bool> Gesetzt;
    // Raised by Anwenden when a value does not fit its field. The row is still filled to the end,
    // and the row methods must ask for this mark before they store anything.
    bool Umwandlungsfehler = false;
};

// One import run. Ausführen prepares the members and may be called once per object, because it
// appends to the assignment indexes and counts on the starting values. The settings, the database
// and the result are held by reference and must outlive the object.
class Lauf {
public:
    Lauf(const Fremdimportangaben& a, dao::Database& db, Fremdimportergebnis& e) : a_(a), db_(db), e_(e) {}
    void Ausführen();

private:
    // Finds a field by its name regardless of case, with a second try under "journal.". So "LfdNr"
    // reaches the journal's field in the split target too, where it is listed as "Journal.LfdNr";
    // the split table's field of the same name needs its full name. A result of -1 means the
    // target has no such field.
    int Feld(const QString& name) const
    {
        const auto it = index_.find(name.toLower());
        if (it != index_.end())
            return it.value();
        const auto j = index_.find(QStringLiteral("journal.") + name.toLower());
        return j != index_.end() ? j.value() : -1;
    }
    Variant Wert(const Zeile& z, const QString& name) const
    {
        const int i = Feld(name);
        return i >= 0 ? z.Werte[size_t(i)] : Variant::null();
    }
    // A field the target does not have is passed over silently, and Wert gives Null for it. The
    // booking rules can therefore name columns without testing for them first.
    void Setzen(Zeile& z, const QString& name, const Variant& v) const
    {
        if (const int i = Feld(name); i >= 0) {
            z.Werte[size_t(i)] = v;
            z.Gesetzt[size_t(i)] = true;
        }
    }
    Zeile NeueZeile() const { return Zeile{std::vector<Variant>(felder_.size(), Variant::null()), std::vector<bool>(felder_.size(), false)}; }
    // A new booking row (journal or split): in the client's main currency at rate 1, unless the
    // file's fields give a currency of their own.
    Zeile NeueBuchungszeile() const;
    void Anwenden(Zeile& z) const;
    void JournalFelder(Zeile& z);
    Grund Prüfen(Zeile& z, bool splitt);
    // An empty account number counts as present, so a booking without a tax account passes. The
    // comparison is made on trimmed text, as konten_ was filled.
    bool KontoVorhanden(const Variant& v) const
    {
        const QString k = v.isNullOrEmpty() ? QString() : v.toString().trimmed();
        return k.isEmpty() || konten_.contains(k);
    }
    void Schreiben(dao::Recordset& rs, const Zeile& z, const QString& tabelle) const;
    void ZeileSchlüssel();
    void ZeileJournal();
    void ZeileSplitt();
    void GruppeAbschließen();

    const Fremdimportangaben& a_;
    dao::Database& db_;
    Fremdimportergebnis& e_;
    std::vector<Zielfeld> felder_;
    // Lower-case field name to position in felder_; the same position is used in Werte and Gesetzt
    // of every Zeile.
    QHash<QString, int> index_;
    std::vector<Feldzuweisung> zuweisungen_;
    // Runs parallel to zuweisungen_: entry i is the position of the target field of assignment i,
    // or -1 when the target has no such field and the assignment is passed over.
    std::vector<int> zielIndex_;
    Feldteiler teiler_;
    bool tabelle_ = false;           // the source is a table (dBase III, Access)
    std::vector<Variant> werte_;     // the values of the table's current row
    bool journal_ = false, splitt_ = false;
    bool eaBrutto_ = false, netto_ = false, ustAngaben_ = false;
    int schlüssel_ = -1;   // assignment that gives the key
    int schlüsselFeld_ = -1;
    // ziel_ receives the records. splittTabelle_ is opened only for the split target, and
    // kontenTabelle_ only for bookings, where it serves the look-up of the tax account.
    dao::RecordsetPtr ziel_, splittTabelle_, kontenTabelle_;
    QSet<QString> konten_;
    Sperren sperren_;
    // Number of the next booking. It moves on only after a booking has been stored, so refused
    // rows leave no gaps.
    int32_t lfdNr_ = 1;
    Variant stapel_;
    // Document number for the next stored booking. If it is empty, no numbering takes place and
    // the file's own numbers stay.
    QString nächsterBeleg_;

    // The booking of the split target being gathered.
    struct Splittzeile {
        Zeile Werte;
        int16_t LfdZeile = 0;
    };
    bool gruppeOffen_ = false;
    // The first reason found for the gathered booking is kept. Any reason but Keiner refuses the
    // header and all its lines together.
    Grund gruppeGrund_ = Grund::Keiner;
    Zeile gruppeKopf_;
    std::vector<Splittzeile> gruppeZeilen_;
    long gruppeZeilenzahl_ = 0;    // source lines of the booking that are to count as imported
};

Zeile Lauf::NeueBuchungszeile() const
{
    Zeile z = NeueZeile();
    const Mandantstatus& m = OffenerMandant();
    Setzen(z, QStringLiteral("Währung"), m.AktuelleHauptwährung.trimmed());
    Setzen(z, QStringLiteral("Währungsstellen"), m.AktuelleNachkommastellen);
    Setzen(z, QStringLiteral("Währungseinheit"), 1.0);
    Setzen(z, QStringLiteral("Währungkurs"), 1.0);
    return z;
}

void Lauf::Anwenden(Zeile& z) const
{
    for (size_t i = 0; i < zuweisungen_.size(); ++i) {
        const int f = zielIndex_[i];
        if (f < 0)
            continue;
        const Feldzuweisung& zw = zuweisungen_[i];
        // Without this the text in braces would be converted for the field it is assigned to, an
        // amount for instance, and every row would fail.
        if (zw.Quellnummer == 0 && journal_ && IstLogikkonstante(zw.Quelle))
            continue;
        Variant w;
        bool ok;
        // Values of a table are already typed and are taken by position, with source number 1 at
        // index 0. Ausführen has set numbers beyond the table's width to 0 and fills short rows
        // up, so the index stays within werte_.
        if (tabelle_ && zw.Quellnummer > 0) {
            ok = WertUmwandeln(felder_[size_t(f)], werte_[size_t(zw.Quellnummer - 1)], w);
        } else {
            const QString text = zw.Quellnummer > 0 ? teiler_.Feld(zw.Quellnummer) : zw.Quelle;
            // The key is written as it was looked up: the character conversions leave it alone.
            // Values of a table (and its constants) are never converted.
            const Textoptionen* zeichen = int(i) == schlüssel_ || tabelle_ ? nullptr : &a_.Optionen;
            ok = Umwandeln(felder_[size_t(f)], text, zeichen, w);
        }
        if (!ok) {
            z.Umwandlungsfehler = true;
            continue;
        }
        // An empty cell leaves a number, date or truth value as it is (empty in a new row).
        if (felder_[size_t(f)].Typ == dao::dbText || felder_[size_t(f)].Typ == dao::dbMemo || !w.isNull()) {
            // Because an empty cell does not reach this point for numbers, a preset survives it: a
            // booking whose rate column is empty keeps the rate 1 from NeueBuchungszeile.
            z.Werte[size_t(f)] = w;
            z.Gesetzt[size_t(f)] = true;
        }
    }
}

// Fills the booking fields that do not come from the file. The three calculations build on one
// another: the first sets Rechenart to "B", the second may replace the tax rate, and the third
// needs both for the net amount. It must run after Anwenden, whose values it reads and overwrites.
void Lauf::JournalFelder(Zeile& z)
{
    Setzen(z, QStringLiteral("LfdNr"), lfdNr_);
    // The batch number chosen for the import replaces one from the file; if none was chosen,
    // stapel_ is Null and the field is written empty.
    if (!splitt_ || Feld(QStringLiteral("StapelNr")) >= 0)
        Setzen(z, QStringLiteral("StapelNr"), stapel_);
    // A closed-batch mark or a locking date never comes in from outside.
    if (Feld(QStringLiteral("StapelNr")) >= 0) {
        const Variant s = Wert(z, QStringLiteral("StapelNr"));
        if (!s.isNullOrEmpty() && s.toLong() < 0)
            Setzen(z, QStringLiteral("StapelNr"), int16_t(0));
    }
    // Setting Null marks the field as set, so a date assigned from the file is overwritten and not
    // just ignored.
    Setzen(z, QStringLiteral("Festschreibungsdatum"), Variant::null());
    if (eaBrutto_) {
        // The sign of the amount moves into EA: -119.00 becomes EA true with Brutto 119.00, while
        // 119.00 gives EA false and keeps its amount. The stored amount is thus not negative.
        const Currency b = BetragOderNull(Wert(z, QStringLiteral("Brutto")));
        if (b < Currency()) {
            Setzen(z, QStringLiteral("EA"), true);
            Setzen(z, QStringLiteral("Brutto"), Currency() - b);
        } else {
            Setzen(z, QStringLiteral("EA"), false);
        }
        Setzen(z, QStringLiteral("Rechenart"), QStringLiteral("B"));
    }
    if (ustAngaben_) {
        // The tax account is cleared first, so it stays empty when the rate is zero or one of the
        // look-ups below finds nothing. A tax account from the file does not survive this switch.
        Setzen(z, QStringLiteral("USTKonto"), QString());
        if (BetragOderNull(Wert(z, QStringLiteral("USTProzent"))) > Currency() && kontenTabelle_) {
            const Variant geg = Wert(z, QStringLiteral("Gegenkonto"));
            // Two look-ups in the same table: the contra account names its tax account in
            // AutomatikUST, and that account must exist as well. Its rate then replaces the rate
            // from the file, so account and percentage agree. The second Seek moves the record,
            // which is why nr is fetched before it.
            kontenTabelle_->Seek(QStringLiteral("="), {Variant(geg.isNullOrEmpty() ? QString() : geg.toString())});
            if (!kontenTabelle_->NoMatch()) {
                const Variant auto_ = kontenTabelle_->Value(QStringLiteral("AutomatikUST"));
                const QString nr = auto_.isNullOrEmpty() ? QString() : auto_.toString();
                kontenTabelle_->Seek(QStringLiteral("="), {Variant(nr)});
                if (!nr.isEmpty() && !kontenTabelle_->NoMatch()) {
                    Setzen(z, QStringLiteral("USTKonto"), nr);
                    Setzen(z, QStringLiteral("USTProzent"), BetragOderNull(kontenTabelle_->Value(QStringLiteral("USTProzent"))));
                }
            }
        }
    }
    if (netto_) {
        const Variant ra = Wert(z, QStringLiteral("Rechenart"));
        if (!ra.isNullOrEmpty() && ra.toString() == u"B") {
            const Currency p = BetragOderNull(Wert(z, QStringLiteral("USTProzent")));
            const Currency b = BetragOderNull(Wert(z, QStringLiteral("Brutto")));
            Currency netto = b;
            if (p > Currency()) {
                // The tax is taken out of the gross amount: 119.00 at 19 percent gives 119 / 119 *
                // 19 = 19.00 tax and 100.00 net. Net and tax are formed by subtraction, so
                // together they give the gross amount again. With no rate, net equals gross and
                // the tax is zero.
                const double v = b.toDouble() / (100.0 + p.toDouble()) * p.toDouble();
                netto = b - BetragAusWert(Variant(v));
            }
            Setzen(z, QStringLiteral("Netto"), netto);
            Setzen(z, QStringLiteral("USTBetrag"), b - netto);
        }
    }
}

// The checks of a booking before it is written.
Grund Lauf::Prüfen(Zeile& z, bool splitt)
{
    Mandantstatus& m = OffenerMandant();
    if (z.Umwandlungsfehler)
        return Grund::Fehler;
    const Variant datum = Wert(z, QStringLiteral("Belegdatum"));
    // The plain journal target has no place for split lines, so a row marked as a split booking is
    // an error there.
    bool fehler = !splitt && WahrOderLeer(Wert(z, QStringLiteral("Splittbuchung")));
    if (datum.isNullOrEmpty() || !datum.isDate())
        fehler = true;
    if (!splitt) {
        const Variant währung = Wert(z, QStringLiteral("Währung"));
        const QString w = währung.isNullOrEmpty() ? QString() : währung.toString().toUpper();
        // In the main currency the foreign amount is the booking amount itself: Brutto when
        // Rechenart is "B" or empty, otherwise Netto. Other currencies are left alone, as their
        // amount cannot be derived from here.
        if (w == m.AktuelleHauptwährung.trimmed().toUpper() && Wert(z, QStringLiteral("Währungsbetrag")).isNullOrEmpty()) {
            const Variant ra = Wert(z, QStringLiteral("Rechenart"));
            const QString r = ra.isNullOrEmpty() ? QString() : ra.toString();
            Setzen(z, QStringLiteral("Währungsbetrag"),
                   Wert(z, r.isEmpty() || r == u"B" ? QStringLiteral("Brutto") : QStringLiteral("Netto")));
        }
        if (BetragOderNull(Wert(z, QStringLiteral("Brutto"))).isZero())
            fehler = true;
    }
    if (fehler)
        return Grund::Fehler;
    for (const char* k : {"Ausgangskonto", "Gegenkonto", "USTKonto"})
        if (!KontoVorhanden(Wert(z, QString::fromUtf8(k))))
            return Grund::KontoFehlt;
    // Reached only with a real date: an empty or wrong one has already returned as an error above,
    // so the conversion has something to work on.
    if (sperren_.Gesperrt(datum.toDate().dateOnly()))
        return Grund::Gesperrt;
    return Grund::Keiner;
}

// Writes the set fields of `tabelle` into the new or edited record.
void Lauf::Schreiben(dao::Recordset& rs, const Zeile& z, const QString& tabelle) const
{
    for (size_t i = 0; i < felder_.size(); ++i)
        if (z.Gesetzt[i] && felder_[i].Tabelle == tabelle)
            rs.SetValue(felder_[i].Feld, z.Werte[i]);
}

// Stores a row of a table with a key of its own: a record with the same key is changed, otherwise
// a new one is added. Without a usable key, because none is assigned from a source field or the
// cell is empty, no look-up is made and the row is added.
void Lauf::ZeileSchlüssel()
{
    Zeile z = NeueZeile();
    bool vorhanden = false;
    if (schlüssel_ >= 0) {
        // The key is converted as its assignment converts it, so the look-up finds what was written.
        Variant k;
        // At least 1 here, since Ausführen accepts only an assignment from a source field as the
        // key.
        const int n = zuweisungen_[size_t(schlüssel_)].Quellnummer;
        const bool ok = tabelle_ ? WertUmwandeln(felder_[size_t(schlüsselFeld_)], werte_[size_t(n - 1)], k)
                                 : Umwandeln(felder_[size_t(schlüsselFeld_)], teiler_.Feld(n), nullptr, k);
        if (ok && !k.isNullOrEmpty()) {
            ziel_->Seek(QStringLiteral("="), {k});
            vorhanden = !ziel_->NoMatch();
        }
    }
    ++(vorhanden ? e_.Geändert : e_.Neu);
    Anwenden(z);
    if (z.Umwandlungsfehler) {
        ++e_.Fehler;
        return;
    }
    try {
        // The transaction belongs to this row alone and lies inside that of the run. If the
        // database refuses the row, say for a breached index, only this row is undone and counted,
        // and the next one goes on.
        dao::Transaktion zeile(ArbeitsbereichHolen());
        try {
            if (vorhanden)
                ziel_->Edit();
            else
                ziel_->AddNew();
            Schreiben(*ziel_, z, felder_.front().Tabelle);
            ziel_->Update();
        } catch (...) {
            // A failed Update can leave the recordset in the middle of an edit. It is cancelled
            // here, so that the next row starts from a clear state; the error then goes on to the
            // outer catch.
            if (ziel_->EditMode() != dao::dbEditNone)
                ziel_->CancelUpdate();
            throw;
        }
        zeile.Commit();
        ++e_.Importiert;
    } catch (const dao::Fehler&) {
        ++e_.Fehler;
    }
}

void Lauf::ZeileJournal()
{
    ++e_.Neu;
    Zeile z = NeueBuchungszeile();
    Anwenden(z);
    JournalFelder(z);
    const Grund g = Prüfen(z, false);
    if (g != Grund::Keiner) {
        Zählen(e_, g);
        return;
    }
    // Set after the checks, so it replaces the file's number only in rows that are to be stored.
    // Both counters move on further below, once the commit has succeeded.
    if (!nächsterBeleg_.isEmpty())
        Setzen(z, QStringLiteral("Belegnummer"), nächsterBeleg_);
    try {
        dao::Transaktion zeile(ArbeitsbereichHolen());
        try {
            ziel_->AddNew();
            Schreiben(*ziel_, z, QStringLiteral("Journal"));
            ziel_->Update();
        } catch (...) {
            if (ziel_->EditMode() != dao::dbEditNone)
                ziel_->CancelUpdate();
            throw;
        }
        zeile.Commit();
    } catch (const dao::Fehler&) {
        ++e_.Fehler;
        return;
    }
    ++e_.Importiert;
    ++lfdNr_;
    if (!nächsterBeleg_.isEmpty()) {
        e_.LetzteBelegnummer = nächsterBeleg_;
        WertHochzählen(nächsterBeleg_);
    }
}

// Gathers the lines of a booking until the next one starts. LfdZeile below 2, or empty, opens a
// booking: lines numbered 1, 2, 3, 1 give a booking of three lines, which the fourth line closes
// and writes. Nothing is stored here directly.
void Lauf::ZeileSplitt()
{
    ++e_.Neu;
    Zeile z = NeueBuchungszeile();
    Anwenden(z);
    const Variant lz = Wert(z, QStringLiteral("LfdZeile"));
    const int16_t nr = lz.isNullOrEmpty() ? int16_t(0) : lz.toInt16();
    if (nr < 2) {
        // The previous booking must be written before its header and lines are replaced. It also
        // moves lfdNr_ on, which JournalFelder then gives to the new header.
        GruppeAbschließen();
        gruppeOffen_ = true;
        JournalFelder(z);
        gruppeGrund_ = Prüfen(z, true);
        gruppeKopf_ = z;
        gruppeZeilen_.clear();
        gruppeZeilenzahl_ = 1;
    } else if (!gruppeOffen_) {
        // A split line before any booking belongs to none.
        ++e_.Fehler;
        return;
    } else {
        // One faulty line refuses the whole booking, since its amounts would no longer add up. An
        // earlier reason is not replaced.
        if (z.Umwandlungsfehler && gruppeGrund_ == Grund::Keiner)
            gruppeGrund_ = Grund::Fehler;
        if (!WahrOderLeer(Wert(z, QStringLiteral("Splittbuchung")))) {
            // A later line without the split mark is counted as an error on its own. It is left
            // out of gruppeZeilenzahl_, so it is not counted a second time with its booking.
            ++e_.Fehler;
            return;
        }
        ++gruppeZeilenzahl_;
    }
    // Applies to the first line as well: marked as a split booking, it supplies both the journal
    // row and the first split line.
    if (WahrOderLeer(Wert(z, QStringLiteral("Splittbuchung")))) {
        if (!KontoVorhanden(Wert(z, QStringLiteral("KontoNr"))) && gruppeGrund_ == Grund::Keiner)
            gruppeGrund_ = Grund::KontoFehlt;
        gruppeZeilen_.push_back({z, nr});
    }
}

// Writes the gathered booking: its journal row and its split lines together or none of them.
void Lauf::GruppeAbschließen()
{
    if (!gruppeOffen_)
        return;
    // Closed before anything else, so that a booking is written or counted once, even if writing
    // fails.
    gruppeOffen_ = false;
    if (gruppeGrund_ != Grund::Keiner) {
        Zählen(e_, gruppeGrund_, gruppeZeilenzahl_);
        return;
    }
    Zeile& kopf = gruppeKopf_;
    Setzen(kopf, QStringLiteral("Journal.LfdNr"), lfdNr_);
    if (!nächsterBeleg_.isEmpty())
        Setzen(kopf, QStringLiteral("Belegnummer"), nächsterBeleg_);
    try {
        dao::Transaktion buchung(ArbeitsbereichHolen());
        // Points to the recordset being worked on, so that the catch block cancels the pending
        // edit of the right table. It has to be changed over before the split table's first
        // AddNew.
        dao::Recordset* offen = nullptr;
        try {
            offen = ziel_.get();
            ziel_->AddNew();
            Schreiben(*ziel_, kopf, QStringLiteral("Journal"));
            ziel_->SetValue(QStringLiteral("LfdNr"), lfdNr_);
            ziel_->Update();
            offen = splittTabelle_.get();
            for (const Splittzeile& s : gruppeZeilen_) {
                splittTabelle_->AddNew();
                Schreiben(*splittTabelle_, s.Werte, QStringLiteral("Splittbuchungen"));
                // The running number ties the split lines to their journal row, so both get the
                // same one, whatever the file held in these fields.
                splittTabelle_->SetValue(QStringLiteral("LfdNr"), lfdNr_);
                splittTabelle_->SetValue(QStringLiteral("LfdZeile"), s.LfdZeile);
                splittTabelle_->Update();
            }
        } catch (...) {
            if (offen && offen->EditMode() != dao::dbEditNone)
                offen->CancelUpdate();
            throw;
        }
        buchung.Commit();
    } catch (const dao::Fehler&) {
        e_.Fehler += gruppeZeilenzahl_;
        return;
    }
    e_.Importiert += gruppeZeilenzahl_;
    ++lfdNr_;
    if (!nächsterBeleg_.isEmpty()) {
        e_.LetzteBelegnummer = nächsterBeleg_;
        WertHochzählen(nächsterBeleg_);
    }
}

void Lauf::Ausführen()
{
    Mandantstatus& m = OffenerMandant();
    journal_ = a_.Ziel == Fremdziel::Journal || a_.Ziel == Fremdziel::JournalMitSplitt;
    splitt_ = a_.Ziel == Fremdziel::JournalMitSplitt;
    felder_ = ZielfelderBestimmen(db_, a_.Ziel);
    if (felder_.empty()) {
        e_.Text = QStringLiteral("Die Zieltabelle \"%1\" ist in diesem Mandanten nicht vorhanden.").arg(FremdzielNamen().value(int(a_.Ziel))) +
                  CR + CR + QStringLiteral("Es wurde nichts importiert.");
        return;
    }
    for (size_t i = 0; i < felder_.size(); ++i)
        index_.insert(felder_[i].Name.toLower(), int(i));
    tabelle_ = a_.Quelle != nullptr;
    zuweisungen_ = ZuweisungenZerlegen(a_.Zuweisungen, a_.Quellfelder);
    // Fields of a table are taken by position: a name beyond the table's fields names none.
    if (tabelle_)
        for (Feldzuweisung& z : zuweisungen_)
            if (z.Quellnummer > a_.Quelle->Felder().size())
                z.Quellnummer = 0;
    QString schlüsselName;
    // Seek needs the index by which the key is ordered. It is "PrimaryKey" except for the booking
    // templates, where the look-up by Nr runs over "VorlagenNr".
    QString index = QStringLiteral("PrimaryKey");
    switch (a_.Ziel) {
    case Fremdziel::Konten: schlüsselName = QStringLiteral("KontoNr"); break;
    case Fremdziel::Personenkonten: schlüsselName = QStringLiteral("OPKontoNr"); break;
    case Fremdziel::Kostenstellen: schlüsselName = QStringLiteral("Kostenstelle"); break;
    case Fremdziel::Buchungsvorlagen:
        schlüsselName = QStringLiteral("Nr");
        index = QStringLiteral("VorlagenNr");
        break;
    default: break;
    }
    for (size_t i = 0; i < zuweisungen_.size(); ++i) {
        const Feldzuweisung& z = zuweisungen_[i];
        const auto it = index_.find(z.Zielfeld.toLower());
        zielIndex_.push_back(it != index_.end() ? it.value() : -1);
        if (z.Quellnummer == 0 && journal_) {
            if (z.Quelle.compare(EABrutto, Qt::CaseInsensitive) == 0)
                eaBrutto_ = true;
            else if (z.Quelle.compare(BruttoUStNetto, Qt::CaseInsensitive) == 0)
                netto_ = true;
            else if (z.Quelle.compare(UStAngaben, Qt::CaseInsensitive) == 0)
                ustAngaben_ = true;
        }
        // A constant is not accepted as the key: it would be the same in every row, and each row
        // would overwrite the one before. If the key field is assigned twice, the last assignment
        // counts.
        if (!journal_ && z.Quellnummer > 0 && zielIndex_.back() >= 0 && z.Zielfeld.compare(schlüsselName, Qt::CaseInsensitive) == 0) {
            schlüssel_ = int(i);
            schlüsselFeld_ = zielIndex_.back();
        }
    }

    QStringList zeilen;
    if (!tabelle_ && !ZeilenLesen(a_.Datei, zeilen)) {
        e_.Text = QStringLiteral("Die Importdatei") + CR + CR + a_.Datei + CR + CR +
                  QStringLiteral("kann nicht gelesen werden. Es wurde nichts importiert.");
        return;
    }
    teiler_ = TeilerFür(a_.Optionen);

    if (journal_) {
        const Variant n = NächsteNummer(Nummernart::Buchung);
        lfdNr_ = n.isNullOrEmpty() ? 1 : n.toLong();
        nächsterBeleg_ = a_.StartBelegNr.trimmed();
        bool ok = false;
        // Only 0 to 99 is accepted as a batch number. An empty, unreadable or other value gives
        // Null, and the bookings go into the journal without a batch.
        const int16_t s = a_.StapelNr.isNullOrEmpty() ? int16_t(-1) : a_.StapelNr.toInt16(&ok);
        stapel_ = ok && s >= 0 && s <= 99 ? Variant(s) : Variant::null();
        // The account numbers are read once into a set, so checking up to three accounts per row
        // needs no database access. Accounts are not added during a booking import, so the set
        // stays valid.
        auto k = db_.OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten"), dao::RecordsetTyp::Snapshot);
        for (; !k->Eof(); k->MoveNext()) {
            const Variant v = k->Value(0);
            if (!v.isNullOrEmpty())
                konten_.insert(v.toString().trimmed());
        }
        k->Close();
        kontenTabelle_ = db_.OpenRecordset(QStringLiteral("Konten"), dao::RecordsetTyp::Table);
        kontenTabelle_->SetIndex(QStringLiteral("PrimaryKey"));
    }

    // Holds all rows until the end of the run. An error outside the row methods leaves Ausführen
    // before the commit and takes back the rows already stored.
    dao::Transaktion lauf(ArbeitsbereichHolen());
    ziel_ = db_.OpenRecordset(felder_.front().Tabelle, dao::RecordsetTyp::Table);
    if (!journal_)
        ziel_->SetIndex(index);
    if (splitt_)
        splittTabelle_ = db_.OpenRecordset(QStringLiteral("Splittbuchungen"), dao::RecordsetTyp::Table);

    auto zeileBearbeiten = [this] {
        ++e_.Bearbeitet;
        if (splitt_)
            ZeileSplitt();
        else if (journal_)
            ZeileJournal();
        else
            ZeileSchlüssel();
    };
    if (tabelle_) {
        // Fields are taken by position; the source-field list is the table's field list.
        const long gesamt = a_.Quelle->Zeilenzahl();
        const qsizetype breite = a_.Quelle->Felder().size();
        for (long i = 0; i < gesamt; ++i) {
            QString fehler;
            if (!a_.Quelle->ZeileLesen(i, werte_, fehler)) {
                // Reading stops at the first unreadable row, but the rows before it are kept and
                // committed; the summary then names the reading error.
                e_.Lesefehler = fehler;
                break;
            }
            werte_.resize(size_t(breite), Variant::null());
            zeileBearbeiten();
            if (a_.Fortschritt)
                a_.Fortschritt(int((i + 1) * 100 / gesamt));
        }
    } else {
        // With field names in the first line, the data starts at the second. Progress still counts
        // all lines: of 4 lines, the first data line (i = 1) reports 2 * 100 / 4 = 50 percent.
        const qsizetype anfang = a_.Optionen.Feldnamen ? 1 : 0;
        const qsizetype gesamt = zeilen.size();
        for (qsizetype i = anfang; i < gesamt; ++i) {
            // Empty lines are passed over; reading goes on.
            if (!zeilen[i].isEmpty()) {
                teiler_.Teilen(zeilen[i]);
                zeileBearbeiten();
            }
            if (a_.Fortschritt)
                a_.Fortschritt(int((i + 1) * 100 / gesamt));
        }
    }
    // The last booking has no following header to close it. This must come before the tables are
    // closed and the run is committed, or the booking would be lost.
    if (splitt_)
        GruppeAbschließen();
    ziel_->Close();
    if (splittTabelle_)
        splittTabelle_->Close();
    if (kontenTabelle_)
        kontenTabelle_->Close();
    lauf.Commit();
    e_.Ausgeführt = true;

    if (journal_) {
        e_.BuchungenImportiert = e_.Importiert > 0;
        if (!e_.LetzteBelegnummer.isEmpty()) {
            // A negative circle is treated as circle 0, and the list is lengthened when the circle
            // has no entry yet. This happens after the commit, so a failed run does not change the
            // last number.
            const int kreis = m.Belegkreislauf < 0 ? 0 : m.Belegkreislauf;
            if (m.LetzteBelegnummern.size() <= size_t(kreis))
                m.LetzteBelegnummern.resize(size_t(kreis) + 1);
            m.LetzteBelegnummern[size_t(kreis)] = e_.LetzteBelegnummer;
            Belegkreisläufe(true);
        }
    }
}

QString Zusammenfassung(const Fremdimportergebnis& e)
{
    QString t = QStringLiteral("Der Import wurde abgeschlossen. Folgende Daten wurden bearbeitet:") + CR + CR +
                QStringLiteral("Bearbeitete Datensätze: ") + QString::number(e.Bearbeitet) + CR +
                QStringLiteral("Importierte Datensätze: ") + QString::number(e.Importiert) + CR +
                QStringLiteral("Davon neue Datensätze: ") + QString::number(e.Neu) + CR +
                QStringLiteral("Davon geänderte Datensätze: ") + QString::number(e.Geändert) + CR;
    if (e.Gesperrt > 0)
        t += QStringLiteral("In abgeschlossenen Monaten (nicht importiert): ") + QString::number(e.Gesperrt) + CR;
    if (e.KontoFehlt > 0)
        t += QStringLiteral("Auf nicht vorhandene Konten (nicht importiert): ") + QString::number(e.KontoFehlt) + CR;
    if (e.Fehler > 0)
        t += QStringLiteral("Datums-, Betrags- oder Splitting-Fehler: ") + QString::number(e.Fehler);
    // The error line above ends without a line break, the other lines with one. Two breaks after
    // it and one otherwise leave a single blank line in both cases.
    if (!e.Lesefehler.isEmpty())
        t += (e.Fehler > 0 ? CR + CR : CR) + QStringLiteral("Die Quelldatei konnte nicht bis zum Ende gelesen werden:") + CR + e.Lesefehler;
    return t;
}

}  // namespace

QStringList FremdformatNamen()
{
    return {QStringLiteral("Textformat"), QStringLiteral("dBase III"), QStringLiteral("MS-Access")};
}

// The order must follow the numbers of Fremdziel, because Ausführen looks up the name by the value
// of the target.
QStringList FremdzielNamen()
{
    return {QStringLiteral("Konten"),         QStringLiteral("Journal"),       QStringLiteral("Journal mit Splittbuchungen"),
            QStringLiteral("Personenkonten"), QStringLiteral("Kostenstellen"), QStringLiteral("Buchungsvorlagen")};
}

// An empty answer means that nothing speaks against the target. It is also given when no client is
// open, which FremddatenImportieren tests beforehand.
QString FremdzielFehlt(Fremdziel ziel)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (ziel == Fremdziel::Personenkonten && db && !db->FindTableDef(QStringLiteral("Personenkonten")))
        return QStringLiteral("Personenkonten werden in dieser Ausgabe nicht geführt.") + CR + CR +
               QStringLiteral("Bitte wählen Sie eine andere Zieltabelle.");
    return {};
}

QStringList TextQuellfelderLesen(const QString& pfad, const Textoptionen& optionen)
{
    QStringList zeilen;
    if (!ZeilenLesen(pfad, zeilen) || zeilen.isEmpty() || zeilen.first().isEmpty())
        return {};
    // The first line alone decides the number of fields. Without field names it is already data,
    // and its three fields, say, are called "Datenfeld 1" to "Datenfeld 3".
    const QStringList felder = TeilerFür(optionen).Felder(zeilen.first());
    QStringList namen;
    for (qsizetype i = 0; i < felder.size(); ++i)
        namen << (optionen.Feldnamen ? felder[i].trimmed() : QStringLiteral("Datenfeld %1").arg(i + 1));
    return namen;
}

// Gives the names under which Lauf looks up its target fields, as both come from
// ZielfelderBestimmen; an assignment built from this list therefore finds its field.
QStringList FremdzielFelder(Fremdziel ziel)
{
    QStringList namen;
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return namen;
    for (const Zielfeld& f : ZielfelderBestimmen(*db, ziel))
        namen << f.Name;
    return namen;
}

// Pairs fields of equal name, regardless of case, in the notation ZuweisungenZerlegen reads. With
// several equal source fields the first is taken. Target names with a table prefix match only a
// source field spelled with that prefix.
QStringList ZuweisungenAutomatisch(const QStringList& zielfelder, const QStringList& quellfelder)
{
    QStringList einträge;
    for (const QString& z : zielfelder)
        for (const QString& q : quellfelder)
            if (z.compare(q, Qt::CaseInsensitive) == 0) {
                einträge << z + QStringLiteral(" = ") + q;
                break;
            }
    return einträge;
}

std::vector<Feldzuweisung> ZuweisungenZerlegen(const QStringList& einträge, const QStringList& quellfelder)
{
    std::vector<Feldzuweisung> v;
    for (const QString& e : einträge) {
        Feldzuweisung z;
        // Split at the first equals sign; further ones belong to the source. An entry without one
        // is taken as a target with an empty source.
        const qsizetype i = e.indexOf(u'=');
        z.Zielfeld = (i < 0 ? e : e.left(i)).trimmed();
        z.Quelle = i < 0 ? QString() : e.mid(i + 1).trimmed();
        for (qsizetype q = 0; q < quellfelder.size(); ++q)
            if (quellfelder[q].compare(z.Quelle, Qt::CaseInsensitive) == 0) {
                // Source numbers start at 1, as 0 marks a constant. For names that occur twice,
                // the first field wins.
                z.Quellnummer = int(q + 1);
                break;
            }
        if (z.Quellnummer == 0)
            z.Quelle.remove(u'"').remove(u'\'');
        v.push_back(z);
    }
    return v;
}

Fremdimportergebnis FremddatenImportieren(const Fremdimportangaben& angaben)
{
    Fremdimportergebnis e;
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank) {
        e.Text = QStringLiteral("Es ist kein Mandant geöffnet.");
        return e;
    }
    if (const QString fehlt = FremdzielFehlt(angaben.Ziel); !fehlt.isEmpty()) {
        e.Text = fehlt;
        return e;
    }
    try {
        Lauf lauf(angaben, *m.MandantDatenbank, e);
        lauf.Ausführen();
    } catch (const dao::Fehler& f) {
        const QString grund = dao::Fehlerzeilen(f);
        // The counters of the interrupted run are thrown away, since its rows have been taken back
        // and must not be reported as imported.
        e = Fremdimportergebnis();
        e.Text = QStringLiteral("Beim Import ist ein Fehler aufgetreten; es wurde nichts importiert.") + CR + CR + grund;
        return e;
    }
    if (e.Ausgeführt)
        e.Text = Zusammenfassung(e);
    return e;
}

Fremdimportergebnis FremddatenImportierenUndBuchen(const Fremdimportangaben& angaben)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return FremddatenImportieren(angaben);
    const QString abbruch = QStringLiteral("Beim Import ist ein Fehler aufgetreten; es wurde nichts importiert.") + CR + CR;
    // The rows and the account values posted from them are one transaction: a run that is
    // interrupted (even by a crash) or whose posting fails leaves journal and values as they were.
    std::optional<dao::Transaktion> lauf;
    // Held in an optional so that it can be ended by hand below, before the state in memory is put
    // back.
    try {
        lauf.emplace(ArbeitsbereichHolen());
    } catch (const dao::Fehler& f) {
        Fremdimportergebnis e;
        e.Text = abbruch + dao::Fehlerzeilen(f);
        return e;
    }
    // The last document numbers also live in memory, which a rollback of the database does not
    // reach. They are noted before the import and restored if the posting fails.
    const std::vector<QString> belegnummern = m.LetzteBelegnummern;
    Fremdimportergebnis e = FremddatenImportieren(angaben);
    // Leaving here ends the outer transaction without a commit; the result already carries the
    // text for the user.
    if (!e.Ausgeführt)
        return e;
    QString grund;
    try {
        // If no booking was stored, there is nothing to post and the run is committed at once.
        // Otherwise the commit depends on the success of BuchungsReorganisation.
        if (!e.BuchungenImportiert || BuchungsReorganisation(false, true)) {
            lauf->Commit();
            return e;
        }
        grund = QStringLiteral("Die importierten Buchungen konnten nicht in die Konten verbucht werden.");
    } catch (const dao::Fehler& f) {
        grund = dao::Fehlerzeilen(f);
    }
    lauf.reset();
    m.LetzteBelegnummern = belegnummern;
    // A fresh result, so that the counts and the success mark of the import do not reach the
    // caller after everything was taken back.
    Fremdimportergebnis r;
    r.Text = abbruch + grund;
    return r;
}
