// Values of the database layer: raw SQLite values, conversion by field type, declared types,
// default values, and a small reader of SELECT statements.
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Uhr.h"
#include "platform/dao/DaoIntern.h"

namespace dao::detail {

namespace N = Fehlernummer;

// ----- raw values -----------------------------------------------------------------------------

RohWert RohWert::aus(sqlite3_stmt* st, int spalte, bool ohneKopie)
{
    // The type is asked for before the value, because sqlite3_column_text may convert the column
    // in place and SQLite leaves the reported type undefined after that. Only the member that typ
    // selects is filled.
    RohWert r;
    r.typ = sqlite3_column_type(st, spalte);
    switch (r.typ) {
    case SQLITE_INTEGER: r.i = sqlite3_column_int64(st, spalte); break;
    case SQLITE_FLOAT: r.d = sqlite3_column_double(st, spalte); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The pointer is fetched before the byte count: the count then belongs to the UTF-8 form
        // just produced, even when the database stores its text in another encoding.
        const void* p = r.typ == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, spalte))
                                             : sqlite3_column_blob(st, spalte);
        const int n = sqlite3_column_bytes(st, spalte);
        // Without a copy the byte array only points into SQLite's memory. Such a value is valid
        // until the statement is next stepped, reset or finalized; whoever keeps it longer has to
        // ask for a copy.
        if (!ohneKopie) r.text = QByteArray(static_cast<const char*>(p), n);
        else if (p) r.text = QByteArray::fromRawData(static_cast<const char*>(p), n);
        break;
    }
    default: break;
    }
    return r;
}

// Refills an existing object, so that one RohWert can serve row after row and reuse its text
// buffer. It always copies, so the result outlives the current row.
void RohWert::einlesen(sqlite3_stmt* st, int spalte)
{
    typ = sqlite3_column_type(st, spalte);
    i = 0;
    d = 0;
    // A buffer shared with another byte array is given up here. Otherwise the resize below would
    // first copy the old contents, only to have them overwritten.
    if (!text.isDetached()) text = QByteArray();
    switch (typ) {
    case SQLITE_INTEGER: i = sqlite3_column_int64(st, spalte); break;
    case SQLITE_FLOAT: d = sqlite3_column_double(st, spalte); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* p = typ == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, spalte)) : sqlite3_column_blob(st, spalte);
        const int n = sqlite3_column_bytes(st, spalte);
        text.resize(n);
        // An empty blob comes back from SQLite as a null pointer, which must not be handed to
        // memcpy even for zero bytes.
        if (n > 0) std::memcpy(text.data(), p, size_t(n));
        return;
    }
    default: break;
    }
    // Numbers and NULL end up here; the text of the previous row must not stay behind beside them.
    if (!text.isEmpty()) text.resize(0);
}

// Parameters count from 1, as in SQLite. With ohneKopie SQLite keeps only the pointer, so this
// object and its text must stay alive and unchanged until the parameter is bound anew or the
// statement is finalized.
void RohWert::binden(sqlite3_stmt* st, int parameter, bool ohneKopie) const
{
    const auto art = ohneKopie ? SQLITE_STATIC : SQLITE_TRANSIENT;
    switch (typ) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, parameter, i); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, parameter, d); break;
    case SQLITE_TEXT:
        // A text without a zero character is handed over with its terminator (the byte array
        // always has one): SQLite then needs no terminated copy of its own for the functions and
        // rules that read it. A text with one keeps its full length.
        sqlite3_bind_text(st, parameter, text.constData(),
                          std::strlen(text.constData()) == size_t(text.size()) ? -1 : int(text.size()), art);
        break;
    // constData() is not null even for an empty array, so an empty blob is bound as a blob of
    // length 0 and not as NULL.
    case SQLITE_BLOB: sqlite3_bind_blob(st, parameter, text.constData(), int(text.size()), art); break;
    default: sqlite3_bind_null(st, parameter); break;
    }
}

bool RohWert::gleich(const RohWert& o) const
{
    if (typ != o.typ) {
        // An integer and a real of the same value are the same stored number.
        if (typ == SQLITE_INTEGER && o.typ == SQLITE_FLOAT) return double(i) == o.d;
        if (typ == SQLITE_FLOAT && o.typ == SQLITE_INTEGER) return d == double(o.i);
        return false;
    }
    switch (typ) {
    case SQLITE_INTEGER: return i == o.i;
    case SQLITE_FLOAT: return d == o.d;
    case SQLITE_TEXT:
    case SQLITE_BLOB: return text == o.text;
    // Two NULL values count as equal here, unlike in SQL, where NULL = NULL is not true. A text
    // and a blob with the same bytes were already found different by their types.
    default: return true;
    }
}

namespace {

RohWert ganz(int64_t v) { RohWert r; r.typ = SQLITE_INTEGER; r.i = v; return r; }

// An amount as the REAL it is stored as. Beyond about ±900 000 000 000 a REAL no longer holds
// four decimals exactly; such an amount is refused rather than stored as another one.
double betragAlsReal(const QString& feld, Currency c)
{
    // Exactness is tested by converting back: the REAL must give the same raw count again. The
    // fixed limit applies as well, so 900,000,000,000 itself passes and anything above it is
    // refused.
    const double d = double(c.raw()) / double(Currency::Scale);
    if (Currency::fromDouble(d).raw() != c.raw() || std::abs(d) > 9.0e11)
        wirf(N::NumerischerUeberlauf, QStringLiteral("Feld %1: Der Betrag %2 ist zu groß, um genau gespeichert zu werden "
                                                     "(höchstens 900.000.000.000).")
                                          .arg(feld, c.toPlainString()));
    return d;
}

// A date as the text it is stored as: the years 100 to 9999 only, so that the text always has
// four digits for the year and sorts as the dates do.
QString datumAlsText(const QString& feld, const Date& d)
{
    if (d.year() < 100 || d.year() > 9999)
        wirf(N::NumerischerUeberlauf, QStringLiteral("Feld %1: Das Datum liegt außerhalb des gültigen Bereichs "
                                                     "(01.01.0100 bis 31.12.9999).").arg(feld));
    return d.toIso();
}

// A stored REAL as an amount when it lies within the range of amounts; otherwise nullopt (the
// value is then read as it is, never as 0).
std::optional<Currency> realAlsBetrag(double d)
{
    // NaN has to be caught by isfinite, since it fails every comparison and would slip through the
    // range test.
    if (!std::isfinite(d) || std::abs(d) >= 922337203685477.0) return std::nullopt;
    return Currency::fromDouble(d);
}
RohWert reell(double v) { RohWert r; r.typ = SQLITE_FLOAT; r.d = v; return r; }
// An empty string becomes a TEXT value of length 0, which stays distinct from NULL.
RohWert text(const QString& s) { RohWert r; r.typ = SQLITE_TEXT; r.text = s.toUtf8(); return r; }

// Never returns, which is why the callers may use the converted value right after their check
// without an else branch.
[[noreturn]] void konvertierungsFehler(const FeldInfo& f, const Variant& v)
{
    wirf(N::TypKonvertierung, QStringLiteral("Feld %1, Wert %2").arg(f.name, v.toString()));
}

QString rohAlsText(const RohWert& r)
{
    switch (r.typ) {
    case SQLITE_INTEGER: return QString::number(r.i);
    case SQLITE_FLOAT: return DoubleText(r.d);
    case SQLITE_TEXT: return QString::fromUtf8(r.text);
    default: return {};
    }
}

// Reports through ok whether the value has a numeric reading at all; NULL and blobs have none. The
// result is 0 whenever ok is false, so callers must look at ok first.
double rohAlsZahl(const RohWert& r, bool* ok)
{
    *ok = true;
    switch (r.typ) {
    case SQLITE_INTEGER: return double(r.i);
    case SQLITE_FLOAT: return r.d;
    case SQLITE_TEXT: {
        const double d = QString::fromUtf8(r.text).trimmed().toDouble(ok);
        return *ok ? d : 0;
    }
    default: *ok = false; return 0;
    }
}

}  // namespace

// Here no field is known, so the type of the value alone decides. The forms are the same ones
// speicherWert writes (-1 for True, REAL for amounts, ISO text for dates), so that a comparison
// with stored values finds its match.
RohWert parameterWert(const Variant& v)
{
    switch (v.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: return {};
    case Variant::Type::Boolean: return ganz(v.toBool() ? -1 : 0);
    case Variant::Type::Integer:
    case Variant::Type::Long: return ganz(v.toLong());
    case Variant::Type::Single:
    case Variant::Type::Double: return reell(v.toDouble());
    case Variant::Type::Currency: return reell(betragAlsReal(QStringLiteral("Parameter"), v.toCurrency()));
    case Variant::Type::Date: return text(datumAlsText(QStringLiteral("Parameter"), v.toDate()));
    case Variant::Type::String: return text(v.stringRef());
    }
    return {};
}

// Converts by the type of the field, not of the value, and throws when the value does not fit.
// Null is settled first, so the branches below can rely on having a value.
RohWert speicherWert(const FeldInfo& f, const Variant& v)
{
    // A Yes/No field holds True or False only: Null is stored as False.
    if (v.isNullOrEmpty()) return f.typ == dbBoolean ? ganz(0) : RohWert{};
    bool ok = true;
    switch (f.typ) {
    case dbBoolean: {
        const bool b = v.toBool(&ok);
        if (!ok) konvertierungsFehler(f, v);
        return ganz(b ? -1 : 0);
    }
    case dbInteger: {
        const int16_t i = v.toInt16(&ok);
        if (!ok) {
            // Two errors are told apart: a number that does not fit, such as 40000 in a field that
            // ends at 32767, is an overflow, while a text such as "abc" is a failed conversion.
            if (v.isNumeric()) wirf(N::NumerischerUeberlauf, f.name);
            konvertierungsFehler(f, v);
        }
        return ganz(i);
    }
    case dbLong: {
        const int32_t i = v.toLong(&ok);
        if (!ok) {
            if (v.isNumeric()) wirf(N::NumerischerUeberlauf, f.name);
            konvertierungsFehler(f, v);
        }
        return ganz(i);
    }
    case dbCurrency: {
        Currency c;
        // The first notation that accepts the text wins, so the order of the two attempts decides
        // the amount wherever both could read it.
        if (v.type() == Variant::Type::String) {
            // Amounts typed or stored as text: German notation first, then "." notation.
            auto g = Currency::parseGerman(v.stringRef());
            if (!g) g = Currency::parseDot(v.stringRef());
            if (!g) konvertierungsFehler(f, v);
            c = *g;
        } else {
            c = v.toCurrency(&ok);
            if (!ok) {
                // Texts were dealt with in the branch above, so a numeric value failing here can
                // only be one outside the range of amounts.
                if (v.isNumber()) wirf(N::NumerischerUeberlauf, f.name);
                konvertierungsFehler(f, v);
            }
        }
        return reell(betragAlsReal(f.name, c));
    }
    case dbSingle: {
        const double d = v.toDouble(&ok);
        if (!ok) konvertierungsFehler(f, v);
        // Only finite values are checked against the largest float; an infinity that is already
        // there passes on as it is.
        if (std::isfinite(d) && std::abs(d) > double(std::numeric_limits<float>::max()))
            wirf(N::NumerischerUeberlauf, f.name);
        // Rounding to float and widening again stores exactly what a Single can hold: 0.1 becomes
        // 0.10000000149011612.
        return reell(double(float(d)));
    }
    case dbDouble: {
        const double d = v.toDouble(&ok);
        if (!ok) konvertierungsFehler(f, v);
        return reell(d);
    }
    case dbDate: {
        Date d;
        if (v.type() == Variant::Type::String) {
            // ISO text is tried before the German notation; when neither matches, the error names
            // the field and the value.
            auto iso = Date::fromIso(v.stringRef());
            if (!iso) iso = Date::parseGerman(v.stringRef());
            if (!iso) konvertierungsFehler(f, v);
            d = *iso;
        } else {
            d = v.toDate(&ok);
            if (!ok) konvertierungsFehler(f, v);
        }
        return text(datumAlsText(f.name, d));
    }
    case dbText:
    case dbMemo:
    default: {
        QString s;
        // A date put into a text field is written the German way, as a reader expects it, and not
        // in the ISO form used by date fields.
        if (v.type() == Variant::Type::Date) s = v.toDate().toGerman();
        else s = v.toString();
        // A size of 0 means no limit. The length counts UTF-16 units, so a character outside the
        // basic plane, such as an emoji, uses up two.
        if (f.typ == dbText && f.groesse > 0 && s.size() > f.groesse)
            wirf(N::FeldZuKlein, QStringLiteral("Feld %1 (%2 Zeichen erlaubt, %3 angegeben)")
                                     .arg(f.name).arg(f.groesse).arg(s.size()));
        return text(s);
    }
    }
}

// Gives the same stored value as speicherWert but writes texts straight into the buffer of ziel,
// which saves an allocation per value when many records are written. Everything except a non-null
// string for a text or memo field takes the general path.
void speicherWertNach(const FeldInfo& f, const Variant& v, RohWert& ziel)
{
    if ((f.typ != dbText && f.typ != dbMemo) || v.type() != Variant::Type::String || v.isNullOrEmpty()) {
        ziel = speicherWert(f, v);
        return;
    }
    const QString& s = v.stringRef();
    if (f.typ == dbText && f.groesse > 0 && s.size() > f.groesse) {
        ziel = speicherWert(f, v);   // throws the field's message
        return;
    }
    // The numeric members of ziel keep their old contents; binden and gleich look only at the
    // member that typ selects.
    ziel.typ = SQLITE_TEXT;
    // Plain ASCII is copied byte for byte into the buffer; any other text is converted anew.
    const qsizetype n = s.size();
    // QChar is one 16-bit unit, so the string can be scanned as char16_t. Units below 0x80 are
    // exactly those whose UTF-8 form is a single byte of the same value.
    const char16_t* zeichen = reinterpret_cast<const char16_t*>(s.constData());
    qsizetype k = 0;
    while (k < n && zeichen[k] < 0x80) ++k;
    if (k == n) {
        // resize also sets the terminating zero after the last byte, on which the strlen in binden
        // depends. An empty string comes through here too and leaves an empty text.
        ziel.text.resize(n);
        char* ziel8 = ziel.text.data();
        for (qsizetype j = 0; j < n; ++j) ziel8[j] = char(zeichen[j]);
        return;
    }
    // One character beyond ASCII is enough to get here: "ä" takes two bytes in UTF-8, so the
    // number of characters is no longer the number of bytes.
    ziel.text = s.toUtf8();
}

// The counterpart of speicherWert, but tolerant: a stored value that does not suit the type of its
// field is not an error. It is passed to leseFreienWert and comes back as what it is, so callers
// may receive another Variant type than the field suggests.
Variant leseWert(const FeldInfo& f, const RohWert& r)
{
    // A Yes/No field that a file still holds as Null reads as False.
    if (r.typ == SQLITE_NULL) return f.typ == dbBoolean ? Variant(false) : Variant::null();
    bool ok = true;
    switch (f.typ) {
    case dbBoolean: {
        const double d = rohAlsZahl(r, &ok);
        if (!ok) return leseFreienWert(r);
        // Any number other than 0 is True, so files that store 1 read the same as those that store
        // -1.
        return Variant(d != 0);
    }
    case dbInteger: {
        const double d = rohAlsZahl(r, &ok);
        // The range is tested before rounding, because the cast to int16_t would otherwise cut off
        // a larger number. A stored 40000 therefore comes back as 40000 from leseFreienWert.
        if (!ok || d < -32768 || d > 32767) return leseFreienWert(r);
        // llround rounds halves away from zero: a stored 2.5 reads as 3 and -2.5 as -3.
        return Variant(int16_t(std::llround(d)));
    }
    case dbLong: {
        // Integers skip the detour through double, which no longer holds every whole number above
        // 2^53.
        if (r.typ == SQLITE_INTEGER) return Variant::fromInt64(r.i);
        const double d = rohAlsZahl(r, &ok);
        if (!ok) return leseFreienWert(r);
        return Variant::fromInt64(std::llround(d));
    }
    case dbCurrency: {
        if (r.typ == SQLITE_INTEGER) {
            // Whole numbers outside the range of amounts, the two limits included, come back as
            // plain numbers instead of overflowing.
            if (r.i > -922337203685477 && r.i < 922337203685477) return Variant(Currency::fromUnits(r.i));
            return leseFreienWert(r);
        }
        if (r.typ == SQLITE_FLOAT) {
            if (auto c = realAlsBetrag(r.d)) return Variant(*c);
            return leseFreienWert(r);
        }
        // Only texts and blobs are left at this point. Unlike speicherWert, reading accepts the
        // notation with a point alone.
        if (auto c = Currency::parseDot(QString::fromUtf8(r.text))) return Variant(*c);
        return leseFreienWert(r);
    }
    case dbSingle: {
        const double d = rohAlsZahl(r, &ok);
        if (!ok) return leseFreienWert(r);
        return Variant(float(d));
    }
    case dbDouble: {
        const double d = rohAlsZahl(r, &ok);
        if (!ok) return leseFreienWert(r);
        return Variant(d);
    }
    case dbDate: {
        if (r.typ == SQLITE_TEXT) {
            // A text that is no ISO date is returned as text, so the user still sees what the file
            // holds.
            if (auto d = Date::fromIsoUtf8(r.text)) return Variant(*d);
            return leseFreienWert(r);
        }
        const double d = rohAlsZahl(r, &ok);
        if (!ok) return leseFreienWert(r);
        // A number in a date field is taken as a serial date.
        return Variant(Date::fromSerial(d));
    }
    default: return Variant(rohAlsText(r));
    }
}

// Reads by storage class alone, without a field. leseWert falls back on it for values that do not
// suit their field; a blob is read as UTF-8 text.
Variant leseFreienWert(const RohWert& r)
{
    switch (r.typ) {
    case SQLITE_INTEGER: return Variant::fromInt64(r.i);
    case SQLITE_FLOAT: return Variant(r.d);
    case SQLITE_TEXT: return Variant(QString::fromUtf8(r.text));
    case SQLITE_BLOB: return Variant(QString::fromUtf8(r.text));
    default: return Variant::null();
    }
}

// ----- types and defaults ---------------------------------------------------------------------

int32_t speicherGroesse(int16_t typ)
{
    // Size in bytes of the types with a fixed width. Text, memo and unknown types have none and
    // give 0.
    switch (typ) {
    case dbBoolean: return 1;
    case dbInteger: return 2;
    case dbLong: return 4;
    case dbCurrency: return 8;
    case dbSingle: return 4;
    case dbDouble: return 8;
    case dbDate: return 8;
    default: return 0;
    }
}

QString deklarierterTyp(const FeldInfo& f)
{
    switch (f.typ) {
    case dbBoolean: return QStringLiteral("BOOLEAN");
    case dbInteger: return QStringLiteral("SMALLINT");
    // This exact word matters: SQLite makes a single-column primary key an alias of the rowid only
    // when its type is INTEGER.
    case dbLong: return QStringLiteral("INTEGER");
    // The second word gives SQLite's affinity: amounts and Single values stay REAL, dates TEXT.
    case dbCurrency: return QStringLiteral("CURRENCY REAL");
    case dbSingle: return QStringLiteral("SINGLE REAL");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME TEXT");
    // The length is part of the declaration because feldAusDeklaration reads it back from there.
    // SQLite itself does not enforce it; speicherWert does.
    case dbText: return QStringLiteral("VARCHAR(%1)").arg(f.groesse > 0 ? f.groesse : 255);
    case dbMemo: return QStringLiteral("LONGTEXT");
    default: return QStringLiteral("BLOB");
    }
}

FeldInfo feldAusDeklaration(const QString& name, const QString& deklTyp)
{
    // The way back from deklarierterTyp, which also understands type names from other sources. A
    // type added to one of the two functions needs its match in the other, or a field changes its
    // type when the table is read again.
    FeldInfo f;
    f.name = name;
    const QString t = deklTyp.trimmed().toUpper();
    const int klammer = t.indexOf(QLatin1Char('('));
    QString basis = (klammer >= 0 ? t.left(klammer) : t).trimmed();
    // "CURRENCY REAL", "DATETIME TEXT": the first word names the type.
    if (basis.contains(QLatin1Char(' ')) && !basis.startsWith(QLatin1String("DOUBLE PRECISION")))
        basis = basis.section(QLatin1Char(' '), 0, 0);
    int groesse = 0;
    // Takes the first number in the brackets: "VARCHAR(50)" gives 50 and "DECIMAL(10,2)" gives 10.
    // Anything that is no number gives 0, which counts as no size.
    if (klammer >= 0) groesse = t.mid(klammer + 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed().toInt();
    // The order of the tests matters, because exact names come before the searches for parts of a
    // name. "SMALLINT" also contains "INT" and "FLOAT4" also contains "FLOA", so each would get
    // the wider type if the general test came first.
    if (basis == QLatin1String("BOOLEAN") || basis == QLatin1String("BIT") || basis == QLatin1String("YESNO")
        || basis == QLatin1String("LOGICAL"))
        f.typ = dbBoolean;
    else if (basis == QLatin1String("SMALLINT") || basis == QLatin1String("SHORT") || basis == QLatin1String("INTEGER2"))
        f.typ = dbInteger;
    else if (basis.contains(QLatin1String("INT")) || basis == QLatin1String("LONG") || basis == QLatin1String("COUNTER"))
        f.typ = dbLong;
    else if (basis == QLatin1String("CURRENCY") || basis == QLatin1String("MONEY"))
        f.typ = dbCurrency;
    else if (basis == QLatin1String("SINGLE") || basis == QLatin1String("FLOAT4"))
        f.typ = dbSingle;
    else if (basis.contains(QLatin1String("REAL")) || basis.contains(QLatin1String("DOUB")) || basis.contains(QLatin1String("FLOA"))
             || basis == QLatin1String("NUM") || basis == QLatin1String("NUMERIC") || basis == QLatin1String("DECIMAL"))
        f.typ = dbDouble;
    else if (basis.startsWith(QLatin1String("DATE")) || basis == QLatin1String("TIME") || basis == QLatin1String("TIMESTAMP"))
        f.typ = dbDate;
    else if ((basis.contains(QLatin1String("CHAR")) || basis == QLatin1String("TEXT")) && groesse > 0) {
        // Only a character type with a size becomes a text field, capped at 255: "VARCHAR(50)"
        // gives 50, "VARCHAR(1000)" gives 255, and "TEXT" alone falls through to memo.
        f.typ = dbText;
        f.groesse = std::min(groesse, 255);
    } else if (basis.contains(QLatin1String("CHAR")) || basis.contains(QLatin1String("TEXT"))
               || basis.contains(QLatin1String("CLOB")) || basis == QLatin1String("MEMO"))
        f.typ = dbMemo;
    else
        f.typ = dbMemo;
    // The declared type has no place to say whether empty strings are permitted, so character
    // fields are read as permitting them.
    if (f.typ == dbText || f.typ == dbMemo) f.leerErlaubt = true;
    return f;
}

namespace {

// Reads a default expression: a function of the date, a Boolean word, a number or a quoted text.
enum class VorgabeArt { Keine, Datum, Jetzt, Zahl, Text, Unbekannt };

// wert is set only for the results Zahl and Text; for the others it stays untouched. The words for
// True and False are turned into the stored numbers -1 and 0, so callers see them as ordinary
// numbers.
VorgabeArt vorgabeLesen(const QString& ausdruck, QString* wert)
{
    QString a = ausdruck.trimmed();
    // "=Date()" and "Date()" mean the same, and a lone "=" counts as no default.
    if (a.startsWith(QLatin1Char('='))) a = a.mid(1).trimmed();
    if (a.isEmpty()) return VorgabeArt::Keine;
    const QString u = a.toUpper();
    if (u == QLatin1String("DATE()") || u == QLatin1String("DATUM()")) return VorgabeArt::Datum;
    if (u == QLatin1String("NOW()") || u == QLatin1String("JETZT()")) return VorgabeArt::Jetzt;
    if (u == QLatin1String("TRUE") || u == QLatin1String("YES") || u == QLatin1String("WAHR")) { *wert = QStringLiteral("-1"); return VorgabeArt::Zahl; }
    if (u == QLatin1String("FALSE") || u == QLatin1String("NO") || u == QLatin1String("FALSCH")) { *wert = QStringLiteral("0"); return VorgabeArt::Zahl; }
    bool ok = false;
    // Only the notation with a point is a number here; an unquoted "1,5" ends as Unbekannt.
    a.toDouble(&ok);
    if (ok) { *wert = a; return VorgabeArt::Zahl; }
    // The length test keeps a single quote character from being its own opening and closing mark.
    // Doubled quotes inside stand for one: 'it''s' gives it's.
    if (a.size() >= 2 && (a.front() == QLatin1Char('"') || a.front() == QLatin1Char('\'')) && a.back() == a.front()) {
        const QChar q = a.front();
        *wert = a.mid(1, a.size() - 2).replace(QString(2, q), QString(q));
        return VorgabeArt::Text;
    }
    return VorgabeArt::Unbekannt;
}

}  // namespace

// Gives the default in SQL form. The empty result covers both no default and one that cannot be
// read, so the caller cannot tell the two apart from it.
QString vorgabeSql(const QString& ausdruck)
{
    QString wert;
    switch (vorgabeLesen(ausdruck, &wert)) {
    // SQLite accepts an expression as a column default only in parentheses. 'localtime' is needed
    // because 'now' is UTC, and shortly after midnight the day would otherwise be the wrong one.
    case VorgabeArt::Datum: return QStringLiteral("(date('now','localtime'))");
    case VorgabeArt::Jetzt: return QStringLiteral("(datetime('now','localtime'))");
    case VorgabeArt::Zahl: return wert;
    // The quotes were removed and undoubled while reading; literal puts them back in SQL form,
    // whichever quote character the expression used.
    case VorgabeArt::Text: return literal(wert);
    default: return {};
    }
}

// True for the defaults whose value depends on the moment a record is created, so a value worked
// out once must not be reused for later records.
bool vorgabeVonDerUhr(const FeldInfo& f)
{
    QString wert;
    const VorgabeArt art = vorgabeLesen(f.vorgabe, &wert);
    return art == VorgabeArt::Datum || art == VorgabeArt::Jetzt;
}

// Together with uhrVorgabeNurTag this splits vorgabeWert: the expression can be read once per
// field, while the clock is asked anew at each call.
Variant uhrVorgabeWert(bool nurDerTag) { return nurDerTag ? Variant(Heute()) : Variant(Jetzt()); }

bool uhrVorgabeNurTag(const FeldInfo& f)
{
    QString wert;
    return vorgabeLesen(f.vorgabe, &wert) == VorgabeArt::Datum;
}

// A constant default is treated as if it had been read from the file: it is packed into a RohWert
// and sent through leseWert, so it gets the same type as a stored value of that field.
Variant vorgabeWert(const FeldInfo& f)
{
    QString wert;
    switch (vorgabeLesen(f.vorgabe, &wert)) {
    case VorgabeArt::Datum: return Variant(Heute());
    case VorgabeArt::Jetzt: return Variant(Jetzt());
    case VorgabeArt::Zahl: {
        RohWert r;
        // All numbers travel as REAL, and leseWert turns them into the field's type. For a Yes/No
        // field "TRUE" becomes "-1", then -1.0, then True; for a Long field "5" becomes 5.0, then
        // 5.
        r.typ = SQLITE_FLOAT;
        r.d = wert.toDouble();
        return leseWert(f, r);
    }
    case VorgabeArt::Text: {
        RohWert r;
        r.typ = SQLITE_TEXT;
        r.text = wert.toUtf8();
        return leseWert(f, r);
    }
    // The same answer leseWert gives for a stored NULL, so a new record looks like one read back.
    default: return f.typ == dbBoolean ? Variant(false) : Variant::null();
    }
}

// For names of tables and columns: quotes inside are doubled, so a"b becomes "a""b" and cannot end
// the identifier early.
QString quote(const QString& bezeichner)
{
    QString s = bezeichner;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// For text values, with the apostrophe doubled: it's becomes 'it''s'. Names go through quote
// instead, since SQL treats the two kinds of quotes differently.
QString literal(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Qt ignores case beyond ASCII too, so "Ärzte" and "ärzte" are the same name here.
bool gleicherName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ----- statement reader -----------------------------------------------------------------------

namespace {

struct Token {
    enum Art { Wort, Bezeichner, Zeichenkette, Zahl, Zeichen, Parameter } art;
    // anfang and ende are offsets into the statement, ende being one past the last character. The
    // analysers use them to cut pieces out of the original text unchanged.
    int anfang = 0;
    int ende = 0;
    QString text;  // upper case for words, unquoted name for identifiers
};

// Splits a statement into tokens and drops spaces and comments. It never fails: an unclosed
// string, identifier or comment simply reaches to the end of the text.
std::vector<Token> zerlegen(const QString& s)
{
    std::vector<Token> t;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int e = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = e < 0 ? n : e + 2;
            continue;
        }
        Token tk;
        tk.anfang = i;
        if (c == QLatin1Char('\'')) {
            // Looks for the closing apostrophe and steps over doubled ones, so 'a''b' stays one
            // token. The token gets no text; key words inside a string can therefore never be
            // mistaken for part of the statement.
            int j = i + 1;
            while (j < n) {
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            tk.art = Token::Zeichenkette;
            tk.ende = std::min(j + 1, n);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // Square brackets close with a different character and, unlike the other two kinds,
            // know no doubling: the first "]" ends the name.
            const QChar zu = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            QString name;
            while (j < n) {
                if (s[j] == zu) {
                    if (zu != QLatin1Char(']') && j + 1 < n && s[j + 1] == zu) { name += zu; j += 2; continue; }
                    break;
                }
                name += s[j];
                ++j;
            }
            // Quoted names get a kind of their own, so a column called "From" or [Order] is never
            // taken for the key word.
            tk.art = Token::Bezeichner;
            tk.ende = std::min(j + 1, n);
            tk.text = name;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$'))) ++j;
            tk.art = Token::Wort;
            tk.ende = j;
            // The spelling of the statement is kept, because the word may be a table or column
            // name that is handed back; istWort ignores case when it compares.
            tk.text = s.mid(i, j - i);
        } else if (c.isDigit()) {
            // Letters belong to the number so that 0x1F and 1e5 stay whole. A signed exponent does
            // not: 1e-5 gives three tokens.
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('.'))) ++j;
            tk.art = Token::Zahl;
            tk.ende = j;
        } else if (c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < n && s[j].isDigit()) ++j;
            tk.art = Token::Parameter;
            tk.ende = j;
        } else {
            // Every other character stands alone, so "<=" and "||" each arrive as two tokens.
            tk.art = Token::Zeichen;
            tk.ende = i + 1;
            tk.text = QString(c);
        }
        // Each branch sets ende to at least one past its start, which is what guarantees that the
        // loop moves on.
        i = tk.ende;
        t.push_back(tk);
    }
    return t;
}

bool istWort(const Token& t, const char* w)
{
    return t.art == Token::Wort && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString erstesSchluesselwort(const QString& sql)
{
    // The first 200 characters are enough for the leading word and spare a long statement from
    // being split in full. A comment of that length in front of it would leave the result empty.
    const auto t = zerlegen(sql.left(200));
    for (const auto& tk : t) {
        // Opening brackets are skipped, so "(SELECT …)" still gives SELECT.
        if (tk.art == Token::Zeichen && tk.text == QLatin1String("(")) continue;
        if (tk.art == Token::Wort) return tk.text.toUpper();
        break;
    }
    return {};
}

bool tabelleAusAbfrageLesen(const QString& sql, QString* schema, QString* name, QString* auswahl)
{
    // Recognises only CREATE TABLE [schema.]name AS SELECT. schema and name may already have been
    // written when the function returns false, so they count only when it returns true.
    const auto t = zerlegen(sql);
    // Five tokens are the shortest possible form, which makes the access to t[2] below valid.
    // "CREATE TEMP TABLE" fails here; "IF NOT EXISTS" fails further down, where NOT stands instead
    // of AS.
    if (t.size() < 5 || !istWort(t[0], "CREATE") || !istWort(t[1], "TABLE")) return false;
    size_t i = 2;
    if (t[i].art != Token::Wort && t[i].art != Token::Bezeichner) return false;
    schema->clear();
    *name = t[i].text;
    ++i;
    if (i + 1 < t.size() && t[i].art == Token::Zeichen && t[i].text == QLatin1String(".")) {
        *schema = *name;
        *name = t[i + 1].text;
        i += 2;
    }
    if (i + 1 >= t.size() || !istWort(t[i], "AS") || !istWort(t[i + 1], "SELECT")) return false;
    *auswahl = sql.mid(t[i + 1].anfang).trimmed();
    return true;
}

EinfacheAbfrage abfrageAnalysieren(const QString& sql)
{
    // The result is filled step by step, and einfach is set only when the whole statement has
    // passed. An early return keeps the offsets found so far, so callers must check einfach before
    // relying on the rest.
    EinfacheAbfrage a;
    const auto t = zerlegen(sql);
    if (t.empty() || !istWort(t[0], "SELECT")) return a;
    size_t i = 1;
    if (i < t.size() && istWort(t[i], "DISTINCT")) return a;
    if (i < t.size() && istWort(t[i], "ALL")) ++i;
    if (i >= t.size()) return a;
    a.listeAnfang = t[i].anfang;
    // Select list up to FROM at depth 0.
    int tiefe = 0;
    // 0 can stand for "not found" because token 0 is always SELECT.
    size_t from = 0;
    // The bracket depth keeps the FROM of a subquery in the list from ending the list. Parameters
    // are counted inside brackets too, since they all come before those of the rest of the
    // statement.
    for (; i < t.size(); ++i) {
        const Token& tk = t[i];
        if (tk.art == Token::Zeichen && tk.text == QLatin1String("(")) ++tiefe;
        else if (tk.art == Token::Zeichen && tk.text == QLatin1String(")")) --tiefe;
        else if (tk.art == Token::Parameter && tiefe >= 0) ++a.parameterInListe;
        else if (tiefe == 0 && istWort(tk, "FROM")) { from = i; break; }
    }
    if (from == 0) return a;
    a.listeEnde = t[from].anfang;
    a.fromAnfang = t[from].ende;
    // Items of plain column names: [name "."]… (name | "*"), separated by commas.
    {
        auto zeichen = [](const Token& tk, const char* z) { return tk.art == Token::Zeichen && tk.text == QLatin1String(z); };
        auto name = [](const Token& tk) { return tk.art == Token::Bezeichner || (tk.art == Token::Wort && !istWort(tk, "AS")); };
        // erwarteName flips with each token: a name must be followed by a point or a comma, and
        // these by a name again. "k.Nr, k.*" passes; in "Soll * 2" the star comes where a point or
        // comma is due and ends the check.
        bool nurSpalten = true, erwarteName = true;
        size_t k = 0;
        while (k < from && t[k].anfang < a.listeAnfang) ++k;
        for (; k < from && nurSpalten; ++k) {
            const Token& tk = t[k];
            if (erwarteName) {
                if (zeichen(tk, "*")) {
                    erwarteName = false;
                    if (k + 1 < from && !zeichen(t[k + 1], ",")) nurSpalten = false;
                } else if (name(tk)) {
                    erwarteName = false;
                } else {
                    nurSpalten = false;
                }
            } else if (zeichen(tk, ".")) {
                erwarteName = true;
            } else if (zeichen(tk, ",")) {
                erwarteName = true;
            } else {
                nurSpalten = false;   // an alias, an operator, a call
            }
        }
        // A trailing comma or point leaves a name still expected and so fails as well.
        a.ohneListe = nurSpalten && !erwarteName;
    }
    i = from + 1;
    // A subquery starts with a bracket and is refused here.
    if (i >= t.size() || (t[i].art != Token::Wort && t[i].art != Token::Bezeichner)) return a;
    QString name = t[i].text;
    ++i;
    if (i + 1 < t.size() && t[i].art == Token::Zeichen && t[i].text == QLatin1String(".")
        && (t[i + 1].art == Token::Wort || t[i + 1].art == Token::Bezeichner)) {
        // "main" is SQLite's name for the database opened first; any other schema means the table
        // lies elsewhere.
        a.angehaengt = !gleicherName(name, QStringLiteral("main"));
        name = t[i + 1].text;
        i += 2;
    }
    a.tabelle = name;
    a.alias = name;
    // These words end the table reference. Without the list "FROM Konten WHERE …" would take WHERE
    // as the alias of the table.
    static const char* const ende[] = {"WHERE", "ORDER", "LIMIT", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                                       "WINDOW", "JOIN", "LEFT", "RIGHT", "INNER", "CROSS", "NATURAL", "FULL", "OUTER"};
    auto istEnde = [&](const Token& tk) {
        for (const char* w : ende)
            if (istWort(tk, w)) return true;
        return false;
    };
    if (i < t.size() && istWort(t[i], "AS")) ++i;
    // A quoted name is always accepted as an alias, even if it is spelled like one of the key
    // words.
    if (i < t.size() && (t[i].art == Token::Bezeichner || (t[i].art == Token::Wort && !istEnde(t[i])))) {
        a.alias = t[i].text;
        ++i;
    }
    a.fromEnde = i < t.size() ? t[i].anfang : int(sql.size());
    // After the table only WHERE, ORDER BY or LIMIT may follow, and nothing later may group or join.
    if (i < t.size() && !istWort(t[i], "WHERE") && !istWort(t[i], "ORDER") && !istWort(t[i], "LIMIT")
        && !(t[i].art == Token::Zeichen && t[i].text == QLatin1String(";")))
        return a;
    // Grouping is refused at depth 0 only; a subquery in the WHERE clause may group as it likes.
    tiefe = 0;
    bool ordnung = false;
    for (; i < t.size(); ++i) {
        const Token& tk = t[i];
        if (tk.art == Token::Zeichen && tk.text == QLatin1String("(")) ++tiefe;
        else if (tk.art == Token::Zeichen && tk.text == QLatin1String(")")) --tiefe;
        else if (tiefe == 0) {
            if (tk.art == Token::Zeichen && tk.text == QLatin1String(";")) break;
            for (const char* w : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW"})
                if (istWort(tk, w)) return a;
            if (istWort(tk, "ORDER")) ordnung = true;
            // "ORDER BY 2" points to the second column of the select list, so the statement
            // depends on that list. The test for a comma covers "ORDER BY Name, 2"; it also reacts
            // to "LIMIT 10, 20" after an ORDER BY.
            if (ordnung && tk.art == Token::Zahl && i > 0
                && (istWort(t[i - 1], "BY") || (t[i - 1].art == Token::Zeichen && t[i - 1].text == QLatin1String(","))))
                a.ohneListe = false;
        }
    }
    a.einfach = true;
    return a;
}

VerbundAbfrage verbundAnalysieren(const QString& sql)
{
    // The relative of abfrageAnalysieren for two or more joined tables, and stricter: what it does
    // not recognise makes it give up. Only passend, set at the very end, marks a usable result.
    VerbundAbfrage a;
    const auto t = zerlegen(sql);
    if (t.empty() || !istWort(t[0], "SELECT")) return a;
    size_t i = 1;
    if (i < t.size() && (istWort(t[i], "DISTINCT") || istWort(t[i], "TOP"))) return a;
    if (i < t.size() && istWort(t[i], "ALL")) ++i;
    if (i >= t.size()) return a;
    a.listeAnfang = t[i].anfang;
    int tiefe = 0;
    size_t from = 0;
    for (; i < t.size(); ++i) {
        const Token& tk = t[i];
        // Parameters are refused in the list and in the FROM clause; those in the WHERE clause do
        // no harm.
        if (tk.art == Token::Parameter) return a;
        if (tk.art == Token::Zeichen && tk.text == QLatin1String("(")) ++tiefe;
        else if (tk.art == Token::Zeichen && tk.text == QLatin1String(")")) --tiefe;
        else if (tiefe == 0 && istWort(tk, "FROM")) { from = i; break; }
    }
    if (from == 0) return a;
    a.listeEnde = t[from].anfang;
    a.fromAnfang = t[from].ende;
    static const char* const schluss[] = {"WHERE", "ORDER", "LIMIT", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW"};
    auto istSchluss = [](const Token& tk) {
        for (const char* w : schluss)
            if (istWort(tk, w)) return true;
        return false;
    };
    auto istVerbindung = [](const Token& tk) {
        for (const char* w : {"JOIN", "LEFT", "INNER", "OUTER", "CROSS", "RIGHT", "FULL", "NATURAL", "ON", "USING", "AS"})
            if (istWort(tk, w)) return true;
        return false;
    };
    auto zeichen = [](const Token& tk, const char* z) { return tk.art == Token::Zeichen && tk.text == QLatin1String(z); };
    // Walks the FROM clause: a table is expected after FROM, JOIN, a comma and an opening bracket
    // of a group of joins; an ON condition runs to the next join word or the bracket closing its group.
    enum { Tabelle, NachTabelle, Bedingung } zustand = Tabelle;
    // gruppe counts brackets around joins, klammern those inside an ON condition. In "(A LEFT JOIN
    // B ON (A.x = B.x)) LEFT JOIN C" the first ")" brings klammern back to 0, and only the second
    // closes the group.
    int gruppe = 0, klammern = 0;
    for (i = from + 1; i < t.size(); ++i) {
        const Token& tk = t[i];
        if (tk.art == Token::Parameter) return {};
        if (zustand == Tabelle) {
            if (zeichen(tk, "(")) { ++gruppe; continue; }
            if (tk.art != Token::Wort && tk.art != Token::Bezeichner) return {};
            // SELECT after a bracket is a subquery and not a group of joins; a key word in place
            // of a table means the clause was not understood.
            if (tk.art == Token::Wort && (istWort(tk, "SELECT") || istVerbindung(tk) || istSchluss(tk))) return {};
            QString name = tk.text;
            if (i + 2 < t.size() && zeichen(t[i + 1], ".")) {
                if (!gleicherName(name, QStringLiteral("main"))) return {};
                name = t[i + 2].text;
                i += 2;
            }
            QString alias = name;
            if (i + 1 < t.size() && istWort(t[i + 1], "AS")) ++i;
            if (i + 1 < t.size()
                && (t[i + 1].art == Token::Bezeichner || (t[i + 1].art == Token::Wort && !istVerbindung(t[i + 1]) && !istSchluss(t[i + 1])))) {
                alias = t[i + 1].text;
                ++i;
            }
            // Columns could no longer be assigned to one table if two shared an alias. The same
            // table may occur twice as long as its aliases differ.
            for (const QString& vorhanden : a.aliase)
                if (gleicherName(vorhanden, alias)) return {};
            // Both lists grow together, so the same index gives a table and its alias.
            a.tabellen << name;
            a.aliase << alias;
            zustand = NachTabelle;
            continue;
        }
        if (zustand == Bedingung) {
            if (zeichen(tk, "(")) { ++klammern; continue; }
            if (zeichen(tk, ")") && klammern > 0) { --klammern; continue; }
            // Checked before the brackets are skipped, so a subquery is refused at any depth of
            // the condition.
            if (istWort(tk, "SELECT")) return {};
            if (klammern > 0) continue;
            if ((istWort(tk, "LEFT") || istWort(tk, "RIGHT")) && i + 1 < t.size() && zeichen(t[i + 1], "(")) continue;  // Left(…)
            // The token that ends the condition is not consumed: it falls through to the checks
            // below, which close the group, start the next table or leave the loop.
            if (!zeichen(tk, ")") && !zeichen(tk, ",") && !zeichen(tk, ";") && !istSchluss(tk)
                && !(tk.art == Token::Wort && istVerbindung(tk) && !istWort(tk, "AS") && !istWort(tk, "ON")))
                continue;
            zustand = NachTabelle;
        }
        // After a table or its condition.
        if (zeichen(tk, ")")) {
            if (--gruppe < 0) return {};
            continue;
        }
        if (zeichen(tk, ",")) {
            // Commas are accepted between tables only at the outer level, not within a group of
            // joins.
            if (gruppe > 0) return {};
            zustand = Tabelle;
            continue;
        }
        // These words only lead up to JOIN. RIGHT, FULL, NATURAL and USING are not in this list
        // and reach the refusal at the end of the loop.
        if (istWort(tk, "LEFT") || istWort(tk, "INNER") || istWort(tk, "OUTER") || istWort(tk, "CROSS")) continue;
        if (istWort(tk, "JOIN")) { zustand = Tabelle; continue; }
        if (istWort(tk, "ON")) { zustand = Bedingung; klammern = 0; continue; }
        if (zeichen(tk, ";") || istWort(tk, "WHERE") || istWort(tk, "ORDER") || istWort(tk, "LIMIT")) break;
        return {};
    }
    // An open bracket in the condition keeps the state at Bedingung, so an incomplete statement is
    // refused by the next check.
    if (zustand == Bedingung && klammern == 0) zustand = NachTabelle;  // the condition ends the statement
    if (zustand != NachTabelle || gruppe != 0 || a.tabellen.size() < 2) return {};
    a.fromEnde = i < t.size() ? t[i].anfang : int(sql.size());
    // The aliases of the select list.
    QStringList aliase;
    tiefe = 0;
    // Only AS at depth 0 names a column; the one in "CAST(x AS INTEGER)" sits inside brackets and
    // is passed over.
    for (size_t k = 1; k < from; ++k) {
        if (zeichen(t[k], "(")) ++tiefe;
        else if (zeichen(t[k], ")")) --tiefe;
        else if (tiefe == 0 && istWort(t[k], "AS") && k + 1 < from) aliase << t[k + 1].text;
    }
    a.ohneListe = true;
    // Nothing later may group or combine.
    tiefe = 0;
    bool ordnung = false;
    for (; i < t.size(); ++i) {
        const Token& tk = t[i];
        if (zeichen(tk, "(")) ++tiefe;
        else if (zeichen(tk, ")")) --tiefe;
        else if (tiefe == 0) {
            if (zeichen(tk, ";")) break;
            for (const char* w : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW"})
                if (istWort(tk, w)) return {};
            if (istWort(tk, "ORDER")) ordnung = true;
            if (ordnung && tk.art == Token::Zahl && i > 0 && (istWort(t[i - 1], "BY") || zeichen(t[i - 1], ",")))
                a.ohneListe = false;
        }
        // A later use of such an alias, as in "SUM(Soll) AS S … ORDER BY S", ties the statement to
        // its select list. Brackets make no difference here, and an equally named column counts as
        // a use too.
        if (tk.art == Token::Wort || tk.art == Token::Bezeichner)
            for (const QString& alias : aliase)
                if (gleicherName(alias, tk.text)) a.ohneListe = false;
    }
    a.passend = true;
    return a;
}

QString spaltenAusdruck(const QString& sql, const QString& name)
{
    // Finds the expression behind an alias of the select list. Without a matching alias the name
    // itself is returned, so a plain column stands for itself.
    const auto t = zerlegen(sql);
    if (t.empty() || !istWort(t[0], "SELECT")) return name;
    size_t i = 1;
    if (i < t.size() && (istWort(t[i], "DISTINCT") || istWort(t[i], "ALL"))) ++i;
    int tiefe = 0;
    size_t start = i;
    // Runs one step past the last token so that the final item is also closed when there is no
    // FROM. For "SELECT Nr, Sum(Soll) AS S FROM B" and the name S, the second item starts at Sum
    // and the text up to AS is returned: "Sum(Soll)".
    for (; i <= t.size(); ++i) {
        const bool ende = i == t.size() || (tiefe == 0 && (istWort(t[i], "FROM")
                                                           || (t[i].art == Token::Zeichen && t[i].text == QLatin1String(","))));
        if (!ende) {
            if (t[i].art == Token::Zeichen && t[i].text == QLatin1String("(")) ++tiefe;
            else if (t[i].art == Token::Zeichen && t[i].text == QLatin1String(")")) --tiefe;
            continue;
        }
        // The item is t[start, i); an alias follows AS at its end.
        if (i >= start + 3 && istWort(t[i - 2], "AS") && (t[i - 1].art == Token::Bezeichner || t[i - 1].art == Token::Wort)
            && gleicherName(t[i - 1].text, name))
            return sql.mid(t[start].anfang, t[i - 2].anfang - t[start].anfang).trimmed();
        if (i == t.size() || istWort(t[i], "FROM")) break;
        start = i + 1;
    }
    return name;
}

QStringList bezeichner(const QString& sql)
{
    // Every word is listed in order, key words and repetitions included; quoted names come without
    // their quotes, and the contents of strings do not appear.
    QStringList liste;
    for (const auto& tk : zerlegen(sql))
        if (tk.art == Token::Wort || tk.art == Token::Bezeichner) liste << tk.text;
    return liste;
}

bool betragsAusdruck(const QString& ausdruck, const std::function<int(const QString&, const QString&)>& feldTyp)
{
    // Functions whose result is an amount when their arguments are. Others, such as COUNT, turn
    // amounts into something else and end the check.
    static const char* const funktionen[] = {"SUM", "JETSUM", "TOTAL", "MIN", "MAX", "FIRST", "LAST", "ABS", "IIF",
                                             "NZ", "COALESCE", "IFNULL", "ROUND", "CCUR", "JETPLUS", "JETMINUS", "JETKETTE"};
    static const char* const woerter[] = {"CASE", "WHEN", "THEN", "ELSE", "END", "AND", "OR", "NOT", "IS", "NULL",
                                          "IN", "BETWEEN", "LIKE", "TRUE", "FALSE", "COLLATE", "ESCAPE"};
    // The answer is true when at least one amount field takes part and nothing turns the result
    // into another kind of value. "Sum(Soll) - Sum(Haben)" qualifies if both are amounts; literals
    // such as the 0 in "Nz(Soll, 0)" do not count either way.
    const auto t = zerlegen(ausdruck);
    bool betrag = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& tk = t[i];
        if (tk.art == Token::Zeichen) {
            // An amount times or divided by something is not treated as an amount. The single "|"
            // stands for "||", which produces text.
            if (tk.text == QLatin1String("*") || tk.text == QLatin1String("/") || tk.text == QLatin1String("%")
                || tk.text == QLatin1String("|"))
                return false;
            continue;
        }
        if (tk.art != Token::Wort && tk.art != Token::Bezeichner) continue;
        // A condition picks the value, it is none: "WHEN Soll <> 0 THEN KontoNr" gives no amount,
        // "WHEN Buchungsjahr > 2022 THEN Soll" does.
        if (tk.art == Token::Wort && istWort(tk, "WHEN")) {
            int tiefe = 0;
            size_t j = i + 1;
            for (; j < t.size(); ++j) {
                if (t[j].art == Token::Zeichen && t[j].text == QLatin1String("(")) ++tiefe;
                else if (t[j].art == Token::Zeichen && t[j].text == QLatin1String(")")) --tiefe;
                else if (tiefe == 0 && t[j].art == Token::Wort && istWort(t[j], "THEN")) break;
            }
            // i now stands on THEN, and the loop continues with the value behind it. Without a
            // THEN it stands at the end, which finishes the loop.
            i = j;
            continue;
        }
        // A key word stays one before a parenthesis ("THEN (CASE …)", "NOT (…)"): no call.
        bool schluesselwort = false;
        for (const char* w : woerter) schluesselwort = schluesselwort || istWort(tk, w);
        if (schluesselwort && tk.art == Token::Wort) continue;
        const bool aufruf = i + 1 < t.size() && t[i + 1].art == Token::Zeichen && t[i + 1].text == QLatin1String("(");
        if (aufruf && tk.art == Token::Wort) {
            bool erlaubt = false;
            for (const char* f : funktionen) erlaubt = erlaubt || istWort(tk, f);
            if (!erlaubt) return false;
            // Only the function name is skipped; its arguments are examined by the following
            // rounds.
            continue;
        }
        // A field, maybe qualified by its table.
        QString tabelle, feld = tk.text;
        if (i + 2 < t.size() && t[i + 1].art == Token::Zeichen && t[i + 1].text == QLatin1String(".")
            && (t[i + 2].art == Token::Wort || t[i + 2].art == Token::Bezeichner)) {
            tabelle = tk.text;
            feld = t[i + 2].text;
            i += 2;
        }
        // tabelle is empty for an unqualified field. One plain number field is enough to refuse,
        // as in "Soll + Anzahl"; text, date and unknown fields leave the answer open.
        switch (feldTyp(tabelle, feld)) {
        case dbCurrency: betrag = true; break;
        case dbInteger: case dbLong: case dbSingle: case dbDouble: return false;
        default: break;
        }
    }
    return betrag;
}

}  // namespace dao::detail
