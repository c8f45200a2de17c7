/*
 * Filters found bookings down to the changeable ones, checks new field contents and writes them
 * booking by booking. ErsetzungstabelleAufbauen supplies the field types on which
 * ErsetzungsinhaltPrüfen and later Feldwert base their decisions; the accepted text travels in
 * Neu, and an empty Neu means the field is left alone. SuchenErsetzenAusführen does not apply
 * Sperrgrund again, so the numbers it is given should come from the list built by
 * ErsetzungsbuchungenErmitteln. Within the run the old state must be read before Edit, and the
 * posting, the row and the history come before one Commit per booking.
 */
#include "booking/SuchenErsetzen.h"

#include <cmath>
#include <limits>

#include "base/Format.h"
#include "base/Eingabezahl.h"
#include "booking/Stammdaten.h"
#include "core/Benutzerrechte.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Werte.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Buchen.h"
#include "posting/Monatswerte.h"

namespace {

// The order here is the order of the table that ErsetzungstabelleAufbauen returns. The names must
// match the recordset's fields, as they are used for FindField and later for SetValue.
const char* const Ersetzungsfelder[] = {"Buchungstext", "Belegnummer", "Identnummer", "Bemerkung",
                                        "Variofeld1",   "Variofeld2",  "UStIdNr",     "Belegdatum",
                                        "Kostenstelle", "Ausgangskonto", "Gegenkonto", "UStKonto"};

const QString Korrigieren = QStringLiteral("\rBitte korrigieren Sie die Eingabe.");

QString Text(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// Null, empty and unconvertible values count as false. For rules 2 and 4 of Sperrgrund an unset
// flag therefore does not hide a booking; a read that raises dao::Fehler does.
bool Wahr(const Variant& v)
{
    bool ok = false;
    const bool b = v.toBool(&ok);
    return !v.isNullOrEmpty() && ok && b;
}

bool Kontofeld(const QString& f)
{
    return f == QLatin1String("Ausgangskonto") || f == QLatin1String("Gegenkonto") || f == QLatin1String("UStKonto");
}

// The rule that hides a booking: 1 closed batch, 2 general reversal, 3 locked month (or no date),
// 4 split booking; 0 none. A value that cannot be read puts the booking under its rule.
int Sperrgrund(dao::Recordset& rs)
{
    // The rules are tried in a fixed order and the first hit returns. A split booking in a locked
    // month gives 3, not 4, so each hidden row adds to exactly one counter and the sum in
    // Verborgen() counts none twice.
    try {
        bool ok = false;
        const Variant stapel = LeerZuNull(rs.Value(QStringLiteral("StapelNr")));
        if (stapel.toLong(&ok) == -1 || !ok)
            return 1;
    } catch (const dao::Fehler&) {
        return 1;
    }
    try {
        if (Wahr(rs.Value(QStringLiteral("Korrekturbuchung"))))
            return 2;
    } catch (const dao::Fehler&) {
        return 2;
    }
    try {
        bool ok = false;
        const Variant d = rs.Value(QStringLiteral("Belegdatum"));
        const Date datum = d.toDate(&ok);
        if (d.isNullOrEmpty() || !ok)
            return 3;
        // Monatssperren is indexed by the month that GeschäftsmonatErmitteln returns, not by the
        // calendar month of the date.
        if (OffenerMandant().Monatssperren[size_t(GeschäftsmonatErmitteln(int16_t(datum.month())))])
            return 3;
    } catch (const dao::Fehler&) {
        return 3;
    }
    try {
        if (Wahr(rs.Value(QStringLiteral("Splittbuchung"))))
            return 4;
    } catch (const dao::Fehler&) {
        return 4;
    }
    return 0;
}

void Melden(const QString& text)
{
    MsgBox(text + Korrigieren);
}

// A number rounded to an integer field: halves go to the even neighbour.
std::optional<double> GanzzahlGerade(double x)
{
    const double r = std::nearbyint(x);  // the default rounding mode rounds halves to even
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return r;
}

// The new content as the value of the field.
Variant Feldwert(const Ersetzungsfeld& f)
{
    // A text that does not parse as a date or number is handed on as typed. If the recordset
    // refuses it with dao::Fehler, the run records that booking as failed and goes on.
    if (f.Typ == dao::dbDate) {
        const auto d = Date::parseGerman(f.Neu);
        return d ? Variant(*d) : Variant(f.Neu);
    }
    if (f.Typ == dao::dbInteger || f.Typ == dao::dbLong || f.Typ == dao::dbDouble || f.Typ == dao::dbSingle) {
        const auto z = GetippteZahl(f.Neu);
        if (!z)
            return Variant(f.Neu);
        // The casts give the Variant the width of the field and cut off decimals. For an integer
        // cost centre the rounding and the range check have to be done before, in
        // ErsetzungsinhaltPrüfen.
        if (f.Typ == dao::dbInteger)
            return Variant(int16_t(*z));
        if (f.Typ == dao::dbLong)
            return Variant(int32_t(*z));
        return Variant(*z);
    }
    return Variant(f.Neu);
}

void Zeilehinzufügen(QString& fehlertext, int32_t lfdNr, const QString& text)
{
    // The length is tested before adding, so the last entry may carry the text past 1000
    // characters; later failures are no longer listed. The number of lines is therefore no count
    // of the failed bookings.
    if (fehlertext.size() < 1000)
        fehlertext += QStringLiteral("\rLfdnr der Buchung: ") + QString::number(lfdNr) + text;
}

}  // namespace

QString Anzahltext(long n)
{
    return n == 0 ? QString() : Format(Variant(int32_t(n)), QStringLiteral("###,###,###"));
}

Ersetzungsliste ErsetzungsbuchungenErmitteln(dao::Recordset& rs)
{
    Ersetzungsliste l;
    // The upper row bound of -1 starts the list with no rows and the nine columns 0 to 8;
    // AppendRow adds each row that passes.
    l.Buchungen.ReDim(0, -1, 0, 8);
    const int16_t typen[] = {Arraytyp::Long,   Arraytyp::Date,   Arraytyp::String, Arraytyp::String, Arraytyp::String,
                             Arraytyp::String, Arraytyp::String, Arraytyp::Currency, Arraytyp::String};
    l.Buchungen.SetColumnTypes(std::vector<int16_t>(std::begin(typen), std::end(typen)));
    // The position of a name is its column, so this order, the type list above and the constants
    // in Ersetzungsspalte must be changed together.
    const char* const felder[] = {"LfdNr",      "Belegdatum", "Belegnummer", "Identnummer", "Ausgangskonto",
                                  "Gegenkonto", "UStKonto",   "Brutto",      "Buchungstext"};
    try {
        if (rs.RecordCount() > 0)
            rs.MoveFirst();
        l.Gesamt = rs.RecordCount();
        for (; !rs.Eof(); rs.MoveNext()) {
            // The continue statements belong to the for loop, so MoveNext still runs and a hidden
            // row is counted without being appended.
            switch (Sperrgrund(rs)) {
            case 1: ++l.Festgeschrieben; continue;
            case 2: ++l.Generalumkehr; continue;
            case 3: ++l.GesperrterMonat; continue;
            case 4: ++l.Splitt; continue;
            default: break;
            }
            const int z = l.Buchungen.AppendRow();
            for (int i = 0; i < 9; ++i) {
                // A field that cannot be read leaves its cell unset; the booking itself stays in
                // the list.
                try {
                    l.Buchungen.SetValue(z, i, rs.Value(QString::fromUtf8(felder[i])));
                } catch (const dao::Fehler&) {
                }
            }
        }
        // MoveFirst fails on an empty recordset, hence the test of the count here and at the
        // start.
        if (rs.RecordCount() > 0)
            rs.MoveFirst();
    } catch (const dao::Fehler&) {
    }
    return l;
}

QString ErsetzungslisteHinweis(const Ersetzungsliste& l)
{
    return QStringLiteral("Es wurden folgende Buchungen ermittelt:\r- Buchungen durch Suchfunktionen insgesamt ermittelt: ")
           + QString::number(l.Gesamt) + QStringLiteral("\r- abzüglich Splittbuchungen (keine Suche möglich): ")
           + QString::number(l.Splitt)
           + QStringLiteral("\r\rFolgende nicht änderbare Buchungen sind darin enthalten\rund wurden ausgeblendet: "
                            "\r- Festgeschriebene Buchungen: ")
           + QString::number(l.Festgeschrieben) + QStringLiteral("\r- Generalumkehrbuchungen: ")
           + QString::number(l.Generalumkehr) + QStringLiteral("\r- Gesperrter Buchungsmonat: ")
           + QString::number(l.GesperrterMonat);
}

std::vector<Ersetzungsfeld> ErsetzungstabelleAufbauen(dao::Recordset& rs)
{
    std::vector<Ersetzungsfeld> t;
    for (const char* name : Ersetzungsfelder) {
        Ersetzungsfeld f;
        f.Feld = QString::fromUtf8(name);
        // A field the recordset lacks keeps its entry with type 0 and size 0, so the table has the
        // same length and order for every recordset.
        if (dao::Field* feld = rs.FindField(f.Feld)) {
            f.Typ = feld->Type();
            f.Größe = feld->Size();
        }
        t.push_back(f);
    }
    return t;
}

std::optional<QString> ErsetzungsinhaltPrüfen(const Ersetzungsfeld& f, const QString& neu)
{
    const QString anfang = QStringLiteral("Der zu ändernde Inhalt für ") + f.Feld;
    if (f.Typ == dao::dbText) {
        bool ok = true;
        // A text that is too long does not return at once: an account field still goes through the
        // account checks, so two messages can follow each other. A size of 0 sets no limit.
        if (f.Größe > 0 && neu.size() > f.Größe) {
            Melden(anfang + QStringLiteral(" darf maximal ") + QString::number(f.Größe) + QStringLiteral(" Zeichen lang sein."));
            ok = false;
        }
        if (Kontofeld(f.Feld)) {
            if (!KontoVorhanden(Variant(neu))) {
                Melden(anfang + QStringLiteral(" ist leider nicht als Konto vorhanden."));
                return std::nullopt;
            }
            // A tax account must exist and also be of kind V or M, in either case of the letter.
            if (f.Feld == QLatin1String("UStKonto")) {
                const QString art = Kontoart(neu);
                if (art.compare(QLatin1String("V"), Qt::CaseInsensitive) != 0
                    && art.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0) {
                    Melden(QStringLiteral("Das angegebene Konto ist leider kein Umsatzsteuerkonto: ") + neu);
                    return std::nullopt;
                }
            }
        }
        return ok ? std::optional<QString>(neu) : std::nullopt;
    }
    if (f.Typ == dao::dbDate) {
        const auto d = Date::parseGerman(neu);
        if (!d) {
            Melden(anfang + QStringLiteral(" ist keine Datumsangabe."));
            return std::nullopt;
        }
        if (OffenerMandant().Monatssperren[size_t(GeschäftsmonatErmitteln(int16_t(d->month())))]) {
            Melden(anfang + QStringLiteral(" ist leider ein abgeschlossener Buchungsmonat."));
            return std::nullopt;
        }
        // A booking moved to a date outside the fiscal year would be posted into another year.
        if (!BuchungsdatumPrüfen(Variant(*d), 1))
            return std::nullopt;
        return neu;
    }
    if ((f.Typ == dao::dbInteger || f.Typ == dao::dbDouble) && f.Feld == QLatin1String("Kostenstelle")) {
        const auto z = GetippteZahl(neu);
        if (!z)
            return QString();
        // For an integer field 2.5 becomes "2", 3.5 becomes "4" and 40000 gives the empty text, as
        // it exceeds 32767. The empty text is not a refusal: no message appears, and with it as
        // Neu the run leaves the cost centre unchanged.
        if (f.Typ == dao::dbInteger) {
            const auto g = GanzzahlGerade(*z);
            return g ? QString::number(qint64(*g)) : QString();
        }
        if (!std::isfinite(*z))
            return QString();
        return Format(Variant(*z));
    }
    return neu;
}

std::optional<int> ErsetzungsFortschritt(int k, int n)
{
    if (n <= 1)
        return std::nullopt;
    // The integer division cuts the remaining share, so the fill rounds up: for n = 4 and k = 2 it
    // is 100 - 200 / 3 = 100 - 66 = 34. The return above for n = 1 also avoids dividing by zero.
    return 100 - ((n - k) * 100 / (n - 1));
}

QString Ersetzungsergebnis::Zusammenfassung() const
{
    return QStringLiteral("Bearbeitete Buchungen: ") + QString::number(Bearbeitet) + QStringLiteral(" davon geändert: ")
           + QString::number(Geändert);
}

QString Ersetzungsergebnis::Bericht() const
{
    // Each entry of Fehlertext starts with its own line break, so the extra one here puts an empty
    // line before the first failure.
    return QStringLiteral("Die Funktion Suchen und Ersetzen wurde beendet.\r\r") + Zusammenfassung()
           + (Fehlertext.isEmpty() ? QStringLiteral("\rFehler wurden nicht festgestellt.") : QStringLiteral("\r") + Fehlertext);
}

Ersetzungsergebnis SuchenErsetzenAusführen(dao::Recordset& rs, const std::vector<int32_t>& lfdNrn,
                                           const std::vector<Ersetzungsfeld>& felder, bool einzelabfrage,
                                           const std::function<void(int, int)>& fortschritt, const QString& titel)
{
    Ersetzungsergebnis e;
    if (!BenutzerrechtPrüfen(61)) {
        e.Verweigert = true;
        return e;
    }
    const int n = int(lfdNrn.size());
    // Set once from the length of the list, so it also counts bookings that are not found,
    // declined or never reached after Cancel. Cancelling a list of 10 after two changes still
    // reports 10 and 2.
    e.Bearbeitet = n;
    SanduhrWährend sanduhr;
    for (int k = 1; k <= n; ++k) {
        const int32_t nr = lfdNrn[size_t(k - 1)];
        if (fortschritt)
            fortschritt(k, n);
        try {
            rs.MoveFirst();
            rs.FindFirst(QStringLiteral("LfdNr = ") + QString::number(nr));
        } catch (const dao::Fehler&) {
        }
        if (rs.NoMatch() || rs.Eof()) {
            Zeilehinzufügen(e.Fehlertext, nr, QStringLiteral(". Lesefehler, Buchung wurde nicht gefunden."));
            continue;
        }
        if (einzelabfrage) {
            // The hourglass is off only while the question is open and is switched on again before
            // the answer is evaluated.
            Sanduhr(false);
            const QString konten = Text(rs.Value(QStringLiteral("Ausgangskonto")))
                                   + (Text(rs.Value(QStringLiteral("Gegenkonto"))).isEmpty()
                                          ? QString()
                                          : QStringLiteral(", ") + Text(rs.Value(QStringLiteral("Gegenkonto"))))
                                   + (Text(rs.Value(QStringLiteral("UStKonto"))).isEmpty()
                                          ? QString()
                                          : QStringLiteral(", ") + Text(rs.Value(QStringLiteral("UStKonto"))));
            bool ok = false;
            const Variant bd = rs.Value(QStringLiteral("Belegdatum"));
            const Date d = bd.toDate(&ok);
            const int antwort = MsgBox(
                QStringLiteral("Soll diese aktuelle Buchung geändert werden?\r\rLfdnr der Buchung: ") + QString::number(nr)
                    + QStringLiteral("\rBelegdatum: ") + (ok && !bd.isNullOrEmpty() ? Format(Variant(d), QStringLiteral("dd.mm.yyyy")) : QString())
                    + QStringLiteral("\rBelegnummer: ") + Text(rs.Value(QStringLiteral("Belegnummer")))
                    + QStringLiteral("\rIdentNr: ") + Text(rs.Value(QStringLiteral("Identnummer")))
                    + QStringLiteral("\rText: ") + Text(rs.Value(QStringLiteral("Buchungstext")))
                    + QStringLiteral("\rKonten: ") + konten,
                vbYesNoCancel | vbQuestion, titel);
            Sanduhr(true);
            // Cancel ends the loop, but bookings changed before it stay changed, since each was
            // committed by itself.
            if (antwort == vbCancel)
                break;
            if (antwort != vbYes)
                continue;
        }
        Buchungspaar paar;
        // Slot 1 takes the state before the change, slot 2 below the state after it;
        // KontenwerteVerbuchen needs both. The values in alt are copied in field order now,
        // because the history is written after Update, when the row already holds the new
        // contents.
        BuchungsWerteLaden(1, paar, rs);
        std::vector<Variant> alt;
        for (int i = 0; i < rs.FieldCount(); ++i)
            alt.push_back(rs.Value(i));
        try {
            // The transaction object lives for one booking only. Each continue and each exception
            // below leaves this block before Commit, so the account values, the row and the
            // history take effect together or not at all.
            dao::Transaktion t(ArbeitsbereichHolen());
            try {
                rs.Edit();
            } catch (const dao::Fehler& f) {
                Zeilehinzufügen(e.Fehlertext, nr,
                                QStringLiteral(". Fehler beim Einleiten der Änderung, Nr: ") + QString::number(f.Nummer)
                                    + QStringLiteral(" / ") + f.Beschreibung);
                continue;
            }
            // An empty Neu is skipped, so a run can replace contents but cannot clear a field.
            for (const Ersetzungsfeld& f : felder)
                if (!f.Neu.isEmpty())
                    rs.SetValue(f.Feld, Feldwert(f));
            // Loaded after the SetValue calls and before Update, so the pair takes its new state
            // from the pending edit of the row.
            BuchungsWerteLaden(2, paar, rs);
            if (!KontenwerteVerbuchen(paar, nullptr, nullptr, 0)) {
                // Ends the pending edit, so that the recordset is not still in edit mode when the
                // next booking is looked up.
                rs.CancelUpdate();
                Zeilehinzufügen(e.Fehlertext, nr, QStringLiteral(". Fehler beim Verbuchen auf den Konten."));
                continue;
            }
            try {
                rs.Update();
            } catch (const dao::Fehler& f) {
                // An error from CancelUpdate is swallowed so that the report names the error of
                // Update, which caused the failure.
                try {
                    rs.CancelUpdate();
                } catch (const dao::Fehler&) {
                }
                Zeilehinzufügen(e.Fehlertext, nr,
                                QStringLiteral(". Fehler beim Speichern der Änderung, Nr: ") + QString::number(f.Nummer)
                                    + QStringLiteral(" / ") + f.Beschreibung);
                continue;
            }
            if (OffenerMandant().GoBDProtokollmodus > 0) {
                // Moves to the row just saved, because JournalHistorieSchreiben takes the new
                // state from the recordset and the old one from alt. If it fails, the saved row is
                // not committed either.
                rs.SetBookmark(rs.LastModified());
                if (!JournalHistorieSchreiben(alt, rs, false, {}, false)) {
                    Zeilehinzufügen(e.Fehlertext, nr, QStringLiteral(". Fehler beim Speichern der Buchungshistorie."));
                    continue;
                }
            }
            // Geändert is raised only after Commit, so a booking whose commit raises dao::Fehler
            // is reported as failed and not counted.
            t.Commit();
            ++e.Geändert;
        } catch (const dao::Fehler& f) {
            try {
                // The error may come before or after the edit has ended, so CancelUpdate is called
                // only while one is pending.
                if (rs.EditMode() != dao::dbEditNone)
                    rs.CancelUpdate();
            } catch (const dao::Fehler&) {
            }
            Zeilehinzufügen(e.Fehlertext, nr,
                            QStringLiteral(". Fehler beim Speichern der Änderung, Nr: ") + QString::number(f.Nummer)
                                + QStringLiteral(" / ") + f.Beschreibung);
        }
    }
    return e;
}
