/*
 * Builds pieces of SQL text, turns values into amounts and finds the number for a new record.
 * Rounding goes through text: a value is formatted with a pattern and read back by BetragAusText,
 * so the pattern decides the decimals. BetragAusWert takes its pattern from the open client, which
 * ZahlenformateSetzen fills; the other functions do not depend on that state.
 */
#include "core/Werte.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/Date.h"
#include "base/Format.h"
#include "base/Zahltext.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

QString SQLDatum(const Variant& wert)
{
    std::optional<Date> datum;
    if (wert.isDate()) {
        datum = wert.toDate();
    } else if (wert.isString()) {
        datum = Date::parseGerman(wert.stringRef());
    } else if (wert.isNumber()) {
        // The bounds are the day numbers of 1 January 100 and of the day after 31 December 9999.
        // They are tested first so that no infinite or huge number reaches the conversion.
        double tag = wert.toDouble();
        if (std::isfinite(tag) && tag >= -657434.0 && tag < 2958466.0)
            datum = Date::fromSerial(tag);
    }
    if (!datum || datum->year() < 100 || datum->year() > 9999)
        return {};
    return u'#' + Format(Variant(*datum), QStringLiteral("mm-dd-yyyy")) + u'#';
}

void SQLBedingungAnfügen(QString& liste, const QString& bedingung)
{
    if (bedingung.isEmpty())
        return;
    if (!liste.isEmpty())
        liste += QStringLiteral(" AND ");
    // The brackets keep an OR inside one condition from mixing with the joining AND: "a=1 OR b=2"
    // and "c=3" give "(a=1 OR b=2) AND (c=3)".
    liste += u'(' + bedingung + u')';
}

namespace {

QString klammern(const QString& teil)
{
    if (teil.size() >= 2 && teil.startsWith(u'[') && teil.endsWith(u']'))
        return teil;
    QString innen = teil;
    innen.remove(u']');
    return u'[' + innen + u']';
}

} // namespace

QString FeldnameKlammern(const QString& feldname)
{
    int punkt = int(feldname.indexOf(u'.'));
    // Only the first dot separates: "a.b.c" becomes "a.[b.c]". The part before it is passed on
    // without brackets, even if it contains a blank.
    if (punkt >= 0)
        return feldname.left(punkt + 1) + klammern(feldname.mid(punkt + 1));
    if (feldname.contains(u' '))
        return klammern(feldname);
    return feldname;
}

QString SQLText(const QString& text)
{
    QString innen = text;
    innen.remove(QChar(0));  // would end the statement text early
    // Doubling comes before the outer quotes are added, which would otherwise be doubled too.
    innen.replace(u'\'', QStringLiteral("''"));
    return u'\'' + innen + u'\'';
}

Variant LeerZuNull(const Variant& wert)
{
    // A text of blanks is not empty and is returned as it is.
    if (wert.isNullOrEmpty() || (wert.isString() && wert.stringRef().isEmpty()))
        return Variant(int16_t(0));
    return wert;
}

Variant NullZuNull(const Variant& wert)
{
    if (wert.isNull())
        return Variant(int16_t(0));
    return wert;
}

Currency TextZuBetrag(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    return BetragAusText(text).value_or(Currency{});
}

Currency BetragAusWert(const Variant& wert)
{
    QString muster = OffenerMandant().Zahlenformate[0];
    if (muster.isEmpty())
        muster = QStringLiteral("###,###,##0.00");
    const Variant v = wert.isNullOrEmpty() ? Variant(int16_t(0)) : wert;
    return BetragAusText(Format(v, muster)).value_or(Currency{});
}

Currency AufStellenRunden(double wert, int16_t stellen)
{
    int nachkomma = 0;
    if (stellen == -1) {
        QString standard = Format(0.123456, QStringLiteral("Standard"));
        // The sample shows the decimals in use: "0,12" has four characters, less the "0" and the
        // separator leaves 2.
        if (standard.size() > 1)
            nachkomma = int(standard.size()) - 2;
    } else if (stellen > 0) {
        // Beyond 40 decimals a double has no digits left that could change the amount.
        nachkomma = std::min<int>(stellen, 40);
    }
    QString muster = QStringLiteral("###,###,###,##0");
    if (nachkomma > 0)
        muster += u'.' + QString(nachkomma, u'0');
    // For 1234.5678 and two decimals the text in between is "1.234,57".
    return BetragAusText(Format(wert, muster)).value_or(Currency{});
}

namespace {

// value + 1 with the arithmetic on variants: the type widens where the sum does not
// fit (Integer → Long → Double); Null stays Null; a text counts as the number it reads as.
std::optional<Variant> plusEins(const Variant& wert)
{
    switch (wert.type()) {
    case Variant::Type::Null: return Variant::null();
    case Variant::Type::Empty: return Variant(int16_t(1));
    // True counts as -1, so adding 1 gives 0.
    case Variant::Type::Boolean: return Variant(int16_t(wert.toBool() ? 0 : 1));
    case Variant::Type::Integer: {
        // Added in the wider type, so the sum itself cannot overflow: 32767 gives 32768 as a Long.
        int32_t n = int32_t(wert.toInt16()) + 1;
        return n > std::numeric_limits<int16_t>::max() ? Variant(n) : Variant(int16_t(n));
    }
    case Variant::Type::Long: {
        int64_t n = int64_t(wert.toLong()) + 1;
        return n > std::numeric_limits<int32_t>::max() ? Variant(double(n)) : Variant(int32_t(n));
    }
    case Variant::Type::Single: return Variant(float(wert.toDouble() + 1));
    case Variant::Type::Double: return Variant(wert.toDouble() + 1);
    case Variant::Type::Currency: return Variant(wert.toCurrency() + Currency::fromUnits(1));
    case Variant::Type::Date: return Variant(wert.toDate().addDays(1));
    case Variant::Type::String:
        if (auto z = ZahlAusText(wert.stringRef()))
            return Variant(*z + 1);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Variant FeldWertPlusEins(dao::Recordset& recordset, const QString& feldname)
{
    try {
        dao::RecordsetPtr kopie = recordset.Clone();
        if (!kopie)
            return {};
        Variant ergebnis;
        if (kopie->RecordCount() == 0) {
            ergebnis = Variant(int16_t(1));
        } else {
            // Takes the last row, not the greatest value: in the order 1, 7, 3 the result is 4.
            kopie->MoveLast();
            // A Null in the field comes back as Null, whereas a text that is no number ends as
            // Empty.
            ergebnis = plusEins(kopie->Value(feldname)).value_or(Variant());
        }
        kopie->Close();
        return ergebnis;
    } catch (...) {
        return {};
    }
}
