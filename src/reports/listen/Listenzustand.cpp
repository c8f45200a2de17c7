/*
 * Builds the WHERE text of a computed list in Selektion together with the values bound to its
 * placeholders. The number-range and date-range functions add their conditions through Anfügen and
 * push the matching values onto SelektionsWerte straight after, so the nth "?" they write belongs
 * to the nth value they add. The two functions can run one after the other on the same record,
 * since both append and neither resets. Input that cannot be used leaves an error number in the
 * record instead of throwing.
 */
#include "reports/listen/Listenzustand.h"

#include "base/Date.h"
#include "platform/dao/Dao.h"

namespace {

// The parentheses keep an OR inside one condition from mixing with the ANDs around it. Values are
// not handled here, so the caller has to append one for each "?" in the condition.
void Anfügen(Listenzustand& z, const QString& bedingung)
{
    if (!z.Selektion.isEmpty())
        z.Selektion += QStringLiteral(" AND ");
    z.Selektion += QLatin1Char('(') + bedingung + QLatin1Char(')');
}

// The value of one bound of the range, as text or as a number; false when a numeric field gets
// a text that is no number.
bool Grenzwert(const Listenzustand& z, const QString& teil, Variant& wert)
{
    if (!z.NrBegrenzer.isEmpty()) {
        wert = Variant(teil);
        return true;
    }
    bool ok = false;
    // Whole numbers are tried first and stay 64-bit integers. Otherwise a decimal comma is turned
    // into a point, so "12,5" is bound as 12.5, while "12a" fails both attempts.
    const qlonglong ganz = teil.toLongLong(&ok);
    if (ok) {
        wert = Variant::fromInt64(ganz);
        return true;
    }
    const double d = QString(teil).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        wert = Variant(d);
    return ok;
}

}  // namespace

void NummernbereichBedingungAnfügen(Listenzustand& z, const ListeOptionen& o)
{
    const QString text = o.NrVonBis.trimmed();
    if (!o.NrVonBisEnabled || text.isEmpty() || z.NrVonBisFeld.isEmpty())
        return;
    const qsizetype strich = text.indexOf(QLatin1Char('-'));
    QString bedingung;
    QStringList teile;
    if (strich < 0) {
        bedingung = z.NrVonBisFeld + QStringLiteral(" = ?");
        teile << text;
    } else {
        const QString a = text.left(strich).trimmed(), b = text.mid(strich + 1).trimmed();
        if (!a.isEmpty() && !b.isEmpty()) {
            bedingung = z.NrVonBisFeld + QStringLiteral(" BETWEEN ? AND ?");
            teile << a << b;
        } else if (!a.isEmpty()) {
            bedingung = z.NrVonBisFeld + QStringLiteral(" >= ?");
            teile << a;
        } else if (!b.isEmpty()) {
            bedingung = z.NrVonBisFeld + QStringLiteral(" <= ?");
            teile << b;
        } else {
            // A lone "-" has two empty sides and restricts nothing.
            return;
        }
    }
    // Both bounds are converted before Selektion is touched. If "10-x" were appended first and
    // failed afterwards, the text would hold two "?" without values.
    std::vector<Variant> werte;
    for (const QString& t : teile) {
        Variant w;
        if (!Grenzwert(z, t, w)) {
            z.SelektionsfehlerNr = 3464;
            z.SelektionsfehlerText = dao::FehlerText(3464) + QStringLiteral(" (") + text + QLatin1Char(')');
            return;
        }
        werte.push_back(w);
    }
    Anfügen(z, bedingung);
    z.SelektionsWerte.insert(z.SelektionsWerte.end(), werte.begin(), werte.end());
}

void DatumsbereichBedingungAnfügen(Listenzustand& z, const ListeOptionen& o)
{
    if (z.VonBisDatumFeld.isEmpty())
        return;
    // Index 0 is the from-date and index 1 the to-date; each is tested on its own, so one filled
    // input gives a range open on the other side.
    for (int i = 0; i < 2; ++i) {
        const Variant& v = o.VonBisDatum[size_t(i)];
        if (v.isNullOrEmpty())
            continue;
        bool ok = false;
        const Date d = v.toDate(&ok);
        if (!ok)
            continue;
        if (i == 0) {
            Anfügen(z, z.VonBisDatumFeld + QStringLiteral(" >= ?"));
            z.SelektionsWerte.emplace_back(d.dateOnly());
        } else {
            Anfügen(z, z.VonBisDatumFeld + QStringLiteral(" < ?"));
            z.SelektionsWerte.emplace_back(d.dateOnly().addDays(1));
        }
    }
}

namespace {

// True when the parentheses of `text` close within it, outside '…', "…", […] and `…`, and it
// holds no comment that could swallow what follows it.
bool AbgeschlosseneBedingung(const QString& text)
{
    int tiefe = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar ende = c == u'[' ? QChar(u']') : c;
            const qsizetype schluss = text.indexOf(ende, i + 1);
            if (schluss < 0)
                return false;
            i = schluss;   // a doubled quote is two texts side by side: the same for the count
            continue;
        }
        // The depth is tested at each closing parenthesis, not just at the end: "x) OR (y" adds up
        // to zero but drops to -1 at its first character after x.
        if (c == u'(')
            ++tiefe;
        else if (c == u')' && --tiefe < 0)
            return false;
        else if ((c == u'-' || c == u'/') && i + 1 < text.size() && text.at(i + 1) == (c == u'-' ? u'-' : u'*'))
            return false;
        else if (c == u';')
            return false;
    }
    return tiefe == 0;
}

}  // namespace

QString Benutzerbedingung(Listenzustand& zustand, const QString& bedingung)
{
    // An error set earlier is kept, so the first cause is the one reported. The text is returned
    // in parentheses even when it was rejected; what holds it back is SelektionsfehlerNr, which
    // the caller must check.
    if (!AbgeschlosseneBedingung(bedingung) && zustand.SelektionsfehlerNr == 0) {
        zustand.SelektionsfehlerNr = dao::Fehlernummer::SyntaxfehlerAusdruck;
        zustand.SelektionsfehlerText = QStringLiteral("Die gespeicherte Suchanfrage ist kein abgeschlossener Ausdruck "
                                                      "(Klammern, Kommentar oder Semikolon) und wird nicht ausgeführt.");
    }
    return QLatin1Char('(') + bedingung + QLatin1Char(')');
}
