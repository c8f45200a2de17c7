/*
 * Builds, opens and measures the queries behind lookup lists, and handles their sorting and
 * positioning. A caller composes the SQL with the filter first and the sort order last, opens it
 * read-only, then sizes the list from the row count and column widths. Database errors are caught
 * here and turned into an empty result, a zero or no match. Two replaceable hooks, for the F5 list
 * and the designer, live in function-local statics shared by the whole program.
 */
#include "ui/Nachschlagen.h"

#include <QApplication>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/dao/JetFunctions.h"
#include "ui/SuchlisteF5.h"

QString NachschlageSql(const QString& basisSql, const QString& vorgabe)
{
    // The brackets keep an OR inside the filter together. The base SQL must not have a WHERE or
    // ORDER BY of its own, since the clause is simply appended.
    return vorgabe.isEmpty() ? basisSql : basisSql + QStringLiteral(" WHERE (") + vorgabe + QLatin1Char(')');
}

QString SortiertesSql(const QString& sql, const QString& sortFeld, const QString& sortRichtung)
{
    return sql + QStringLiteral(" ORDER BY ") + sortFeld + QLatin1Char(' ') + sortRichtung;
}

dao::RecordsetPtr NachschlagenÖffnen(const QString& sql)
{
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return nullptr;
    try {
        return db->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
    } catch (const dao::Fehler&) {
        return nullptr;
    }
}

long Zeilenzahl(const dao::RecordsetPtr& rs)
{
    if (!rs)
        return 0;
    // A dynaset knows its full count only after its last row was visited, hence the trip to the
    // end. The recordset is left on its first row, so a caller loses its former position.
    try {
        if (rs->RecordCount() > 0) {
            rs->MoveLast();
            rs->MoveFirst();
        }
        return rs->RecordCount();
    } catch (const dao::Fehler&) {
        return 0;
    }
}

int Listenzeilen(long zeilen)
{
    const int höchstens = Optionen().MaximalZeilenSuchlisten > 0 ? Optionen().MaximalZeilenSuchlisten : 15;
    // With a limit of 15, 40 rows give 15 and 7 rows give 7; a negative count gives 0.
    return zeilen > höchstens ? höchstens : int(std::max<long>(0, zeilen));
}

double Listenbreite(const std::vector<double>& breiten, double maximum)
{
    double summe = 0;
    for (const double b : breiten) {
        summe += b;
        // Once the maximum is passed, further columns cannot change the result. Widths 1000, 2000
        // and 3000 give 6350 for a maximum of 7000; for 2500 the loop stops at 3000 and the result
        // is 2500.
        if (summe > maximum)
            break;
    }
    summe += 350;
    return summe > maximum ? maximum : summe;
}

QString NeueSortRichtung(bool gleicheSpalte, const QString& richtung)
{
    if (!gleicheSpalte)
        return richtung;
    return richtung == QStringLiteral("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

namespace {

// One body for both list classes, which only need to offer the same column members. The sort field
// and direction belong to the caller and stay untouched when the click is refused.
template <class Liste>
bool kopfklickSortieren(Liste& liste, const dao::RecordsetPtr& rs, int spalte, QString& sortFeld, QString& sortRichtung)
{
    if (liste.AllowColSelect || spalte < 0 || spalte >= liste.SpaltenAnzahl())
        return false;
    const QString feld = liste.Columns(spalte).DataField;
    if (feld.isEmpty())
        return false;
    // A failure while looking up the field type does not stop the sort; only a field known to be a
    // memo does.
    try {
        if (dao::Field* f = rs ? rs->FindField(feld) : nullptr; f && f->Type() == dao::dbMemo)
            return false;
    } catch (const dao::Fehler&) {
    }
    // Must run before sortFeld is overwritten below, because the comparison needs the previous
    // sort column.
    sortRichtung = NeueSortRichtung(feld == sortFeld, sortRichtung);
    // Every heading is reset first, so that only the clicked column carries a sort mark.
    for (int i = 0; i < liste.SpaltenAnzahl(); ++i)
        liste.Columns(i).HeadingStyle = QStringLiteral("Heading");
    sortFeld = feld;
    liste.Columns(spalte).HeadingStyle = sortRichtung == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
    return true;
}

}  // namespace

bool KopfklickSortieren(TDBCombo& liste, const dao::RecordsetPtr& rs, int spalte, QString& sortFeld, QString& sortRichtung)
{
    return kopfklickSortieren(liste, rs, spalte, sortFeld, sortRichtung);
}

bool KopfklickSortieren(TDBDropDown& liste, const dao::RecordsetPtr& rs, int spalte, QString& sortFeld, QString& sortRichtung)
{
    return kopfklickSortieren(liste, rs, spalte, sortFeld, sortRichtung);
}

std::optional<long> ZeileMitWert(const dao::RecordsetPtr& rs, const QString& feld, const Variant& wert)
{
    // An empty value never matches, not even a row whose field is empty.
    if (!rs || feld.isEmpty() || wert.isNullOrEmpty())
        return std::nullopt;
    try {
        // The search moves through a clone, so the current row of the caller's recordset stays
        // where it is.
        auto klon = rs->Clone();
        dao::Field* f = klon->FindField(feld);
        if (!f)
            return std::nullopt;
        const bool text = f->Type() == dao::dbText || f->Type() == dao::dbMemo;
        long zeile = 0;
        if (klon->RecordCount() > 0)
            klon->MoveFirst();
        while (!klon->Eof()) {
            const Variant v = klon->Value(feld);
            if (!v.isNullOrEmpty()) {
                bool gleich = false;
                if (text) {
                    gleich = dao::JetTextVergleichen(v.toString(), wert.toString()) == 0;
                } else {
                    bool ok1 = false, ok2 = false;
                    const double a = v.toDouble(&ok1), b = wert.toDouble(&ok2);
                    // Numbers match by value even if their texts differ; when either side is not a
                    // number, the texts decide.
                    gleich = ok1 && ok2 ? a == b : v.toString() == wert.toString();
                }
                if (gleich)
                    return zeile;
            }
            klon->MoveNext();
            // Rows with an empty value are skipped in the comparison but still counted, so the
            // result stays the row's position in the list.
            ++zeile;
        }
    } catch (const dao::Fehler&) {
    }
    return std::nullopt;
}

namespace {

Suchlistenanzeige& anzeige()
{
    static Suchlistenanzeige a;
    return a;
}

}  // namespace

Suchlistenanzeige SuchlistenanzeigeSetzen(Suchlistenanzeige neu)
{
    // After the swap the parameter holds the previous replacement, which the caller can keep and
    // put back later.
    std::swap(anzeige(), neu);
    return neu;
}

QByteArray SuchlisteZeigen(const Suchlistenaufruf& aufruf)
{
    if (anzeige())
        return anzeige()(aufruf);
    // Condition values and the user SQL mark have to be set between SuchArt and exec, so this case
    // builds the dialog itself instead of using the short call below.
    if (!aufruf.AufrufWerte.empty() || aufruf.Benutzersql) {
        SuchlisteF5 liste(QApplication::activeWindow());
        liste.SuchArt(aufruf.RecSet, aufruf.SuchFeld, aufruf.SQLText, aufruf.Schrift, Variant(aufruf.VorgabeSuchRec),
                      aufruf.AufrufSuchVorgabe, aufruf.F3SuchText, aufruf.Videofeld, aufruf.StammArt);
        liste.AufrufWerteSetzen(aufruf.AufrufWerte, aufruf.Benutzersql);
        liste.exec();
        return liste.SuchBookmark();
    }
    return SuchlisteF5::Zeigen(QApplication::activeWindow(), aufruf.RecSet, aufruf.SuchFeld, aufruf.SQLText, aufruf.Schrift,
                               Variant(aufruf.VorgabeSuchRec), aufruf.AufrufSuchVorgabe, aufruf.F3SuchText, aufruf.Videofeld,
                               aufruf.StammArt);
}

Listendesigner& ListendesignerAufruf()
{
    static Listendesigner d;
    return d;
}

Listendesigner ListendesignerSetzen(Listendesigner designer)
{
    std::swap(ListendesignerAufruf(), designer);
    return designer;
}
