#include "core/Kontenliste.h"

#include <QRegularExpression>

#include "core/Programmstatus.h"

namespace {

// A field name of Konten: letters (umlauts included), digits and "_", optionally in brackets.
bool IstFeldname(const QString& name)
{
    static const QRegularExpression muster(QStringLiteral(R"(^(\[[\w ]+\]|\w+)$)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return muster.match(name).hasMatch();
}

} // namespace

QString KontenSqlErstellen(int16_t listenart, const QString& sortierfeld, const QString& richtung,
                           bool alleKonten, bool ohneBezeichnung, bool mitSortierung, bool ausblenden)
{
    if (listenart < 0 || listenart > 2)
        return {};
    QString sql = ohneBezeichnung
        ? QStringLiteral("SELECT * FROM Konten ")
        : QStringLiteral("SELECT Konten.*, (KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung)) "
                         "AS KontoNrBezeichnung FROM Konten ");
    if (!alleKonten) {
        sql += QStringLiteral("WHERE ") + Programm().KontoartFilter[size_t(listenart)];
        if (ausblenden)
            sql += OffenerMandant().KontenAusblendenFilter;
    }
    if (mitSortierung) {
        // The sort field and direction come from stored layouts: only a plain name and ASC/DESC
        // may reach the statement.
        const QString r = richtung.trimmed().toUpper();
        if (!IstFeldname(sortierfeld.trimmed()) || (r != QLatin1String("ASC") && r != QLatin1String("DESC")))
            return {};
        sql += QStringLiteral(" ORDER BY ") + sortierfeld.trimmed() + QLatin1Char(' ') + r;
    }
    return sql;
}
