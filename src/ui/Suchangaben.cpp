/*
 * Turns search input into Jet conditions and opens the lists they restrict. The field search and
 * the von/bis search put a "?" into the condition and the typed value into a list beside it, so
 * both must grow in the same order; the SQL search instead composes literals into the text, term
 * by term. SuchbedingungAnfügen puts the finished condition behind a window's own WHERE text, and
 * SuchlisteÖffnen runs the whole statement. The functions share no state; everything passes
 * through arguments and results.
 */
#include "ui/Suchangaben.h"

#include <QLocale>

#include "base/Date.h"
#include "base/Eingabezahl.h"
#include "base/Zahltext.h"
#include "core/Benutzerabfrage.h"

namespace {

bool istZahltyp(int16_t typ) { return typ >= 2 && typ <= 7; }

// A number typed as a search value: read as every typed number is, and as the lists show it
// ("12,50-", "1.234,56 €").
std::optional<Decimal> Suchzahl(const QString& text)
{
    return GezeigteDezimalzahl(text);
}

std::optional<double> Suchdouble(const QString& text)
{
    return GezeigteZahl(text);
}

// Words are tried first, then numbers: "Ja" and "-1" give true, "0" gives false. Other input gives
// nullopt rather than a guess.
std::optional<bool> wahrheitswert(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"wahr" || t == u"true" || t == u"ja")
        return true;
    if (t == u"falsch" || t == u"false" || t == u"nein")
        return false;
    if (const auto d = Suchdouble(t))
        return *d != 0;
    return std::nullopt;
}

} // namespace

Suchangaben SuchangabenLeeren(Suchangaben s)
{
    s.Suchunterart = 0;
    s.Suchwert.clear();
    s.suchsql.clear();
    s.SuchVolltextForm = false;
    s.Suchwerte.clear();
    return s;
}

std::vector<Suchfeld> SuchfelderErmitteln(dao::Recordset& rs)
{
    std::vector<Suchfeld> felder;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const dao::Field& f = rs.Fields(i);
        if (!f.SourceTable().isEmpty() && !f.SourceField().isEmpty())
            felder.push_back({f.SourceTable() + u'.' + f.SourceField(), f.Type()});
    }
    return felder;
}

QString Spaltenbezug(const QString& name)
{
    const qsizetype p = name.indexOf(u'.');
    if (p < 0)
        return u'[' + name + u']';
    return name.left(p + 1) + u'[' + name.mid(p + 1) + u']';
}

Suchbedingung FeldsucheBauen(const std::vector<Suchfeld>& felder, int gewählt, bool alle, const QString& text)
{
    Suchbedingung b;
    // An empty Text means no restriction, so missing input and a choice outside the list both give
    // no condition instead of an error.
    if (text.isEmpty() || felder.empty())
        return b;
    if (alle) {
        QStringList teile;
        for (const Suchfeld& f : felder)
            teile << Spaltenbezug(f.Name);
        // The joined fields are compared as one text, so this form too needs exactly one value.
        // Jet's & treats Null as an empty text, so an empty field does not lose the row.
        b.Text = u'(' + teile.join(QStringLiteral(" & ")) + QStringLiteral(") LIKE ? ");
    } else {
        if (gewählt < 0 || size_t(gewählt) >= felder.size())
            return b;
        b.Text = Spaltenbezug(felder[size_t(gewählt)].Name) + QStringLiteral(" LIKE ? ");
    }
    b.Werte.emplace_back(u'*' + text + u'*');
    return b;
}

QString VonBisText(const std::vector<VonBisZeile>& zeilen)
{
    QString t;
    for (const VonBisZeile& z : zeilen)
        t += z.Von + u';' + z.Bis + u'@';
    return t;
}

void VonBisLesen(const QString& text, std::vector<VonBisZeile>& zeilen)
{
    const QStringList teile = text.split(u'@');
    // The written text ends in "@", so splitting leaves one empty part at the end, which is
    // skipped. An empty part leaves its row untouched, while ";" clears both bounds.
    for (size_t n = 0; n < zeilen.size() && qsizetype(n) < teile.size(); ++n) {
        const QString teil = teile[qsizetype(n)].trimmed();
        if (teil.isEmpty())
            continue;
        const qsizetype p = teil.indexOf(u';');
        zeilen[n].Von = p < 0 ? teil : teil.left(p);
        zeilen[n].Bis = p < 0 ? QString() : teil.mid(p + 1);
    }
}

std::optional<Variant> SuchzahlLesen(const QString& text, int16_t typ)
{
    const auto z = Suchzahl(text);
    if (!z)
        return std::nullopt;
    // A value that fails the conversion to the field's type gives nullopt as well, so VonBisBauen
    // reports it like text that is no number.
    if (typ == dao::dbCurrency) {
        if (const auto b = BetragAusDezimal(*z))
            return Variant(*b);
        return std::nullopt;
    }
    if (const auto d = DoubleAusDezimal(*z))
        return Variant(*d);
    return std::nullopt;
}

VonBisErgebnis VonBisBauen(const std::vector<VonBisZeile>& zeilen)
{
    VonBisErgebnis e;
    QStringList teile;
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const VonBisZeile& z = zeilen[i];
        // Von comes before Bis within each row, and text and value are added in the same pass. A
        // row with 10 and 20 gives ">= ?" and "<= ?" with the values 10, 20; a blank bound adds
        // neither.
        for (const bool bis : {false, true}) {
            const QString text = bis ? z.Bis : z.Von;
            if (text.trimmed().isEmpty())
                continue;
            Variant wert;
            if (istZahltyp(z.FeldType)) {
                const auto zahl = SuchzahlLesen(text, z.FeldType);
                if (!zahl) {
                    e.Fehler = QStringLiteral("Die Angabe '%1' im Feld %2 ist keine Zahl!").arg(text.trimmed(), z.Feldname);
                    e.FehlerZeile = int(i);
                    e.FehlerBis = bis;
                    // Earlier bounds may already be collected here; they are dropped so that an
                    // error never comes with half a condition.
                    e.Bedingung = {};
                    return e;
                }
                wert = *zahl;
            } else if (z.FeldType == dao::dbDate) {
                const auto datum = Date::parseGerman(text.trimmed());
                if (!datum) {
                    e.Fehler = QStringLiteral("Die Angabe '%1' im Feld %2 ist kein gültiges Datum!").arg(text.trimmed(), z.Feldname);
                    e.FehlerZeile = int(i);
                    e.FehlerBis = bis;
                    e.Bedingung = {};
                    return e;
                }
                wert = datum->dateOnly();
            } else {
                wert = text;
            }
            teile << Spaltenbezug(z.Feldname) + (bis ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"));
            e.Bedingung.Werte.push_back(wert);
        }
    }
    e.Bedingung.Text = teile.join(QStringLiteral(" AND "));
    return e;
}

QString SuchbegriffBauen(const Suchfeld& feld, const QString& relation, const QString& wert)
{
    QString literal = wert;
    switch (feld.Typ) {
    case dao::dbDate:
        // Jet reads #…# with the month first whatever the system's locale: "31.3.2024" becomes
        // #03-31-2024#.
        if (const auto d = Date::parseGerman(wert.trimmed()))
            literal = u'#' + QStringLiteral("%1-%2-%3").arg(d->month(), 2, 10, QLatin1Char('0')).arg(d->day(), 2, 10, QLatin1Char('0')).arg(d->year(), 4, 10, QLatin1Char('0')) + u'#';
        break;
    case dao::dbText:
    case dao::dbMemo:
        literal = u'\'' + QString(wert).replace(u'\'', QStringLiteral("''")) + u'\'';
        break;
    case dao::dbBoolean:
        if (const auto w = wahrheitswert(wert))
            literal = *w ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbCurrency:
    case dao::dbSingle:
    case dao::dbDouble: {
        const auto d = Suchdouble(wert);
        // QString::number writes "." whatever the locale, as SQL needs it: "1.234,50" becomes
        // 1234.5.
        literal = d ? QString::number(*d, 'g', QLocale::FloatingPointShortest) : QStringLiteral("0");
        break;
    }
    default:
        break;
    }
    return Spaltenbezug(feld.Name) + u' ' + relation + u' ' + literal;
}

QString SuchbegriffAnfügen(const QString& sql, const QString& verknüpfung, const QString& begriff)
{
    if (sql.isEmpty())
        return begriff;
    if (verknüpfung == u"Oder")
        return sql + QStringLiteral(" OR (") + begriff + u')';
    if (verknüpfung == u"Nicht")
        return sql + QStringLiteral(" AND (NOT ") + begriff + u')';
    return sql + QStringLiteral(" AND (") + begriff + u')';
}

void SuchbedingungAnfügen(QString& where, std::vector<Variant>& params, const Suchangaben& s)
{
    if (s.suchsql.trimmed().isEmpty())
        return;
    // The brackets keep an OR in the search from reaching into the window's own condition. The
    // values go to the end because each "?" is matched by position.
    if (!where.trimmed().isEmpty())
        where += QStringLiteral(" AND ");
    where += u'(' + s.suchsql + u')';
    params.insert(params.end(), s.Suchwerte.begin(), s.Suchwerte.end());
}

dao::RecordsetPtr SuchlisteÖffnen(dao::Database& db, const QString& sql, const std::vector<Variant>& params,
                                  const Suchangaben& s, const QStringList& tabellen)
{
    // With suchsql blank there is no typed condition in the statement, so even Suchunterart 2
    // opens as a plain dynaset.
    if (s.Suchunterart == 2 && !s.suchsql.trimmed().isEmpty())
        return BenutzerabfrageÖffnen(db, sql, tabellen, params);
    return db.OpenRecordset(sql, dao::RecordsetTyp::Dynaset, 0, params);
}
