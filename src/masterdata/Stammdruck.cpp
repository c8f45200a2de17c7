#include "masterdata/Stammdruck.h"

#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "posting/Kontenabfragen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportvariablen.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// The list's condition as a condition on the kind's key, so that its column names mean the
// kind's own table even where the print query joins others with columns of the same name.
QString schlüsselbedingung(const Stammart& art, const Listenbedingung& b)
{
    return art.Tabelle + u'.' + art.Schlüsselfeld + QStringLiteral(" IN (SELECT ") + art.Schlüsselfeld + QStringLiteral(" FROM ")
           + art.Tabelle + QStringLiteral(" WHERE ") + b.Text + u')';
}

}  // namespace

QString StammdruckSortierung(const Stammart& art, const Stammlistenzustand& z)
{
    if (z.SortFeld.contains(u'.'))
        return z.SortFeld;
    return art.Tabelle + u'.' + z.SortFeld;
}

Stammdruckabfrage StammListendruckAbfrage(const Stammart& art, const Stammlistenzustand& z, int16_t werteJahr,
                                          int16_t buchungsjahr)
{
    Stammdruckabfrage a;
    const Listenbedingung& b = z.AktuelleBedingung;
    const QString ordnung = QStringLiteral(" ORDER BY ") + StammdruckSortierung(art, z) + u' ' + z.SortRichtung;
    switch (art.Code) {
    case StammArtCode::Konten:
        a.Sql = KontenAbfrageSQL(false) + QStringLiteral(" WHERE (Kontenwerte.Buchungsjahr = ") + QString::number(werteJahr) + u')';
        if (!b.leer())
            a.Sql += QStringLiteral(" AND (") + schlüsselbedingung(art, b) + u')';
        a.Tabellen = {QStringLiteral("Konten"), QStringLiteral("Kontenwerte")};
        a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des Ausgabedaten!");
        break;
    case StammArtCode::Kostenstellen:
        a.Sql = QStringLiteral("SELECT Kostenstellen.*, Kostenstellenkontenbudget.*,"
                               " (SELECT Budget FROM KostenstellenPlanzahlen WHERE Kostenstellen.Kostenstelle ="
                               " KostenstellenPlanzahlen.Kostenstelle and Jahr = ")
                + QString::number(buchungsjahr)
                + QStringLiteral(") AS KostenJahresBudget,"
                                 " (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = KostenstellenKontenBudget.KontoNr) AS Kontenbezeichnung,"
                                 " (SELECT Kennziffer FROM Konten WHERE Konten.KontoNr = KostenstellenKontenBudget.KontoNr) AS Kontenkennziffer"
                                 " FROM Kostenstellen LEFT JOIN KostenstellenKontenbudget ON Kostenstellen.Kostenstelle ="
                                 " KostenstellenKontenBudget.Kostenstelle");
        if (!b.leer())
            a.Sql += QStringLiteral(" WHERE (") + schlüsselbedingung(art, b) + u')';
        a.Tabellen = {QStringLiteral("Kostenstellen"), QStringLiteral("KostenstellenKontenbudget"), QStringLiteral("KostenstellenPlanzahlen"),
                      QStringLiteral("Konten")};
        a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des Ausgabedaten!");
        break;
    case StammArtCode::GWG:
        a.Sql = QStringLiteral("SELECT GWG.*, (SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = GWG.KontoNr) AS Kontenbezeichnung FROM GWG");
        if (!b.leer())
            a.Sql += QStringLiteral(" WHERE (") + schlüsselbedingung(art, b) + u')';
        a.Tabellen = {QStringLiteral("GWG"), QStringLiteral("Konten")};
        a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des GWG-Ausgabedaten!");
        a.Sortierfolgen = QStringLiteral("KontoNr ASC, Anschaffungsdatum ASC, Nr ASC");
        break;
    default:
        return a;
    }
    a.Sql += ordnung;
    if (!b.leer()) {
        a.Werte = b.Werte;
        a.Benutzersql = b.Benutzersql;
    }
    return a;
}

Stammdruckabfrage KontokartenAbfrage(const QString& kontoNr, int16_t werteJahr)
{
    Stammdruckabfrage a;
    a.Sql = KontenAbfrageSQL(false) + QStringLiteral(" WHERE (Kontenwerte.Buchungsjahr = ") + QString::number(werteJahr)
            + QStringLiteral(") AND (Konten.KontoNr = ?)");
    a.Werte = {Variant(kontoNr)};
    a.Tabellen = {QStringLiteral("Konten"), QStringLiteral("Kontenwerte")};
    a.Fehlertext = QStringLiteral("Fehler beim Ermitteln des Ausgabekontos!");
    return a;
}

dao::RecordsetPtr StammdruckÖffnen(dao::Database& db, const Stammdruckabfrage& a)
{
    if (a.Benutzersql)
        return db.OpenUserRecordset(a.Sql, a.Tabellen, a.Werte);
    return db.OpenRecordset(a.Sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly, a.Werte);
}

QString StammdruckFehlertext(const Stammdruckabfrage& a, const dao::Fehler& f)
{
    return a.Fehlertext + QStringLiteral("\r\r") + dao::Fehlerzeilen(f);
}

Variablenliste StammDruckvariablen(int16_t stammArt, bool liste, int16_t werteJahr, bool saldoForm,
                                   const std::array<Variant, 12>& salden, const Kontojahressummen& summen)
{
    Variablenliste v(1);
    v.push_back({QStringLiteral("Allgemeines.AusgabeJahr"), Variant(InvarianteZahl(werteJahr)), Reporttyp::Zahl});
    ReportMandantVariablen(v);
    if (stammArt == StammArtCode::Konten) {
        v.push_back({QStringLiteral("Allgemeines.Saldoformat"), Variant(saldoForm ? QStringLiteral("T") : QStringLiteral("F")),
                     Reporttyp::Boolean});
        for (int m = 1; m <= 12; ++m) {
            Variant wert{QString()};
            if (!liste) {
                const Variant s = LeerZuNull(salden[size_t(m - 1)]);
                wert = Variant(s.toString());
            }
            v.push_back({QStringLiteral("Allgemeines.Saldowert%1").arg(m, 2, 10, QLatin1Char('0')), wert, Reporttyp::Zahl});
        }
        const std::pair<const char*, const Variant*> jahr[] = {{"SummeSoll", &summen.SummeSoll},
                                                               {"SummeHaben", &summen.SummeHaben},
                                                               {"SummeSaldo", &summen.SummeSaldo},
                                                               {"EndsaldoSoll", &summen.EndsaldoSoll},
                                                               {"EndsaldoHaben", &summen.EndsaldoHaben}};
        for (const auto& [name, wert] : jahr)
            v.push_back({QStringLiteral("Allgemeines.") + QString::fromUtf8(name),
                         Variant(liste || wert->isNullOrEmpty() ? QString() : wert->toString()), Reporttyp::Zahl});
    }
    if (stammArt == StammArtCode::GWG && liste)
        ReportDatumVariablen(v, Variant(OffenerMandant().ZeitraumVon), Variant(OffenerMandant().ZeitraumBis), S(u"Jahr"));
    return v;
}
