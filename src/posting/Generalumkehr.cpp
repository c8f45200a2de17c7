/*
 * Posts the general reversal of a journal row and holds the two checks around it: whether a
 * booking may still be changed, and how receipt numbers are ordered. The reversal runs in one
 * transaction: the source row is flagged, a new row is filled from a snapshot of it, amounts are
 * negated, split lines copied, account totals posted, and last a receipt number is drawn. The new
 * row stays pending in `journal` until that number is settled, so the steps in between work on its
 * edit buffer. Failures up to the commit go through one local cleanup routine.
 */
#include "posting/Generalumkehr.h"

#include <optional>
#include <vector>

#include "base/Uhr.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Belegnummern.h"
#include "posting/Buchen.h"
#include "posting/Nummern.h"
#include "platform/dao/Transaktion.h"

namespace {

const QString FeldLfdNr = QStringLiteral("LfdNr");
const QString FeldKorrektur = QStringLiteral("Korrekturbuchung");

// The month locks of a booking year: the loaded ones for the current year, else the stored ones.
std::array<bool, 13> Monatssperren(int16_t jahr)
{
    const Mandantstatus& m = OffenerMandant();
    if (jahr == m.AktuellesBuchungsjahr)
        return m.Monatssperren;
    return MonatssperrenAusText(EinstellungLesen(QStringLiteral("MonatSperre") + QString::number(jahr)));
}

// Null and empty values pass through unchanged, as does text that is no number; 119.00 becomes
// -119.00.
Variant Negiert(const Variant& v)
{
    if (v.isNullOrEmpty())
        return v;
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok ? Variant(-c) : v;
}

// Sets a field; a field that cannot be set keeps its value.
void Setzen(dao::Recordset& rs, const QString& feld, const Variant& wert)
{
    try {
        if (rs.FindField(feld))
            rs.SetValue(feld, wert);
    } catch (const dao::Fehler&) {
    }
}

// Negates the value the field holds at the moment, so it has to run after the source's values were
// copied in, and once per field: a second call would turn -19.00 back into 19.00.
void NegiertSetzen(dao::Recordset& rs, const QString& feld)
{
    try {
        if (rs.FindField(feld))
            rs.SetValue(feld, Negiert(rs.Value(feld)));
    } catch (const dao::Fehler&) {
    }
}

// Splits a receipt number into runs of digits and runs of other characters.
std::vector<QStringView> Abschnitte(const QString& text)
{
    // The parts are views into `text`, which has to outlive them. An empty text gives no parts;
    // "R0099" gives "R" and "0099".
    std::vector<QStringView> teile;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i)
        if (i == text.size() || text[i].isDigit() != text[i - 1].isDigit()) {
            teile.push_back(QStringView(text).mid(start, i - start));
            start = i;
        }
    return teile;
}

// Compares digit runs without converting them, so a long run cannot overflow. With leading zeros
// gone, the longer run is the larger value, and equal lengths compare digit by digit: "0099" and
// "0100" become "99" and "100", which gives -1. The last digit is kept, so "000" equals "0".
int ZahlVergleichen(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

bool BelegnummerFolgtAuf(const QString& neu, const QString& bisher)
{
    const auto a = Abschnitte(neu);
    const auto b = Abschnitte(bisher);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const bool zahlen = a[i].front().isDigit() && b[i].front().isDigit();
        const int v = zahlen ? ZahlVergleichen(a[i], b[i]) : a[i].compare(b[i]);
        if (v != 0)
            return v > 0;
        // Equal values with different leading zeros: the longer form counts later ("010" after "10").
        if (zahlen && a[i].size() != b[i].size())
            return a[i].size() > b[i].size();
    }
    // The shared parts are all equal, so the number with more parts comes later: "R10-1" after
    // "R10". Identical numbers give false.
    return a.size() > b.size();
}

bool BuchungAenderbarPruefen(Date belegdatum, const QString& opAngaben)
{
    // The locks are indexed by fiscal month, not calendar month, and belong to the year the
    // document date falls in, which need not be the current one.
    const int16_t monat = GeschäftsmonatErmitteln(int16_t(belegdatum.month()));
    const auto sperren = Monatssperren(WirtschaftsjahrVonDatum(belegdatum));
    if (monat >= 1 && monat <= 12 && sperren[size_t(monat)]) {
        MsgBox(QStringLiteral("Der Buchungsmonat ist abgeschlossen!\rEs ist daher keine Änderung mehr möglich!"));
        return false;
    }
    if (!opAngaben.isEmpty()) {
        MsgBox(QStringLiteral("Die Buchung enthält OP-Angaben!\rEine Änderung ist nur in der normalen Buchungsmaske möglich!"));
        return false;
    }
    return true;
}

bool GeneralumkehrBuchen(dao::Recordset& journal, Date belegdatum, const QString& belegnummer,
                         const QString& identnummer, const QString& buchungstext, dao::Recordset* splittzeilen)
{
    Mandantstatus& m = OffenerMandant();
    dao::Workspace& ws = ArbeitsbereichHolen();
    std::optional<dao::Transaktion> transaktion;
    bool neueZeile = false;
    dao::RecordsetPtr kopieZeilen;
    // Shared way out: discards the pending row, closes the split lines and then ends the
    // transaction without a commit. Errors during the cleanup are swallowed so that the
    // transaction is still released. It returns false so that its result can be returned directly.
    auto abbrechen = [&] {
        if (neueZeile) {
            try {
                journal.CancelUpdate();
            } catch (const dao::Fehler&) {
            }
        }
        if (kopieZeilen) {
            try {
                kopieZeilen->Close();
            } catch (const dao::Fehler&) {
            }
        }
        transaktion.reset();
        return false;
    };

    QByteArray quelle;
    int32_t neueNr = 0;
    try {
        transaktion.emplace(ws);
        quelle = journal.Bookmark();
        // The values are read out before AddNew, because afterwards `journal` gives access to the
        // new row's fields.
        std::vector<std::pair<QString, Variant>> werte;
        for (int i = 0; i < journal.FieldCount(); ++i) {
            dao::Field& f = journal.Fields(i);
            werte.emplace_back(f.Name(), f.Value());
        }
        journal.Edit();
        journal.SetValue(FeldKorrektur, Variant(true));
        journal.Update();

        const Variant nummer = NächsteNummer(Nummernart::Buchung);
        if (nummer.isNullOrEmpty())
            return abbrechen();
        neueNr = nummer.toLong();
        journal.AddNew();
        neueZeile = true;
        // Copies every field, LfdNr included, so the new number and the flag have to be set after
        // the loop.
        for (const auto& [name, wert] : werte)
            journal.SetValue(name, wert);
        journal.SetValue(FeldLfdNr, Variant(neueNr));
        journal.SetValue(FeldKorrektur, Variant(true));
    } catch (const dao::Fehler& f) {
        if (f.Nummer == dao::Fehlernummer::Gesperrt) {
            // Another station holds the client's write lock beyond the waiting time: said as the
            // opening of a client says it, nothing written.
            abbrechen();
            // The transaction is ended first, so that it does not stay open while the message
            // waits for the user.
            MsgBox(QStringLiteral("Der Mandant wird gerade an einem anderen Arbeitsplatz bearbeitet, die Korrekturbuchung "
                                  "kann im Moment nicht durchgeführt werden.")
                   + QStringLiteral("\r\r") + QStringLiteral("Bitte versuchen Sie es in Kürze noch einmal."));
            return false;
        }
        return abbrechen();
    }

    // From here on a field that cannot be set keeps its copied value.
    Setzen(journal, QStringLiteral("Belegdatum"), Variant(belegdatum));
    Setzen(journal, QStringLiteral("Belegnummer"), Variant(belegnummer));
    Setzen(journal, QStringLiteral("Identnummer"), Variant(identnummer));
    Setzen(journal, QStringLiteral("Buchungstext"), Variant(buchungstext));
    // The amounts change sign while the accounts stay as copied; the names go through UTF-8
    // because one of them has an umlaut.
    for (const char* feld : {"Brutto", "Netto", "UStBetrag", "Währungsbetrag"})
        NegiertSetzen(journal, QString::fromUtf8(feld));
    // The copy is a new booking: entered today, not locked, in no closed batch, without history.
    Setzen(journal, QStringLiteral("Erfassungsdatum"), Variant(Heute()));
    Setzen(journal, QStringLiteral("Festschreibungsdatum"), Variant::null());
    Setzen(journal, QStringLiteral("HistorieVorhanden"), Variant(false));
    Setzen(journal, QStringLiteral("Neubuchung"), Variant(false));
    try {
        if (journal.FindField(QStringLiteral("StapelNr"))) {
            const Variant stapel = journal.Value(QStringLiteral("StapelNr"));
            bool ok = false;
            // Only a negative batch number is reset to 0; zero, positive and empty ones stay as
            // copied. `ok` is tested after toLong has set it.
            if (!stapel.isNullOrEmpty() && stapel.toLong(&ok) < 0 && ok)
                journal.SetValue(QStringLiteral("StapelNr"), Variant(int16_t(0)));
        }
    } catch (const dao::Fehler&) {
    }

    Buchungspaar paar;
    // Reads the pending row, so the negated amounts have to be in place by now.
    BuchungsWerteLaden(2, paar, journal);
    bool fehler = false;
    if (paar[2].Splittbuchung) {
        if (!splittzeilen) {
            fehler = true;
        } else {
            try {
                kopieZeilen = m.MandantDatenbank->OpenRecordset(
                    QStringLiteral("SELECT * FROM Splittbuchungen Where LfdNr = ") + QString::number(neueNr),
                    dao::RecordsetTyp::Dynaset);
                if (splittzeilen->RecordCount() > 0)
                    splittzeilen->MoveFirst();
                while (!splittzeilen->Eof()) {
                    kopieZeilen->AddNew();
                    for (int i = 0; i < splittzeilen->FieldCount(); ++i) {
                        dao::Field& f = splittzeilen->Fields(i);
                        if (kopieZeilen->FindField(f.Name()))
                            kopieZeilen->SetValue(f.Name(), f.Value());
                    }
                    // Replaces the source's number just copied by the loop, which ties the line to
                    // the new row. A line with Soll 50 then becomes Soll -50; it does not move to
                    // Haben.
                    kopieZeilen->SetValue(FeldLfdNr, Variant(neueNr));
                    for (const char* feld : {"Soll", "SollW", "Haben", "HabenW"})
                        NegiertSetzen(*kopieZeilen, QString::fromUtf8(feld));
                    kopieZeilen->Update();
                    splittzeilen->MoveNext();
                }
                kopieZeilen->Requery();
            } catch (const dao::Fehler&) {
                fehler = true;
                if (kopieZeilen && kopieZeilen->EditMode() != dao::dbEditNone)
                    kopieZeilen->CancelUpdate();
            }
        }
    }

    // Lines that could not all be copied are not posted: the copy would be incomplete.
    if (fehler || !KontenwerteVerbuchen(paar, kopieZeilen.get(), nullptr, 1)) {
        MsgBox(QStringLiteral("Die Korrekturbuchung wird wegen Buchungsfehler nicht durchgeführt!"));
        return abbrechen();
    }

    // The receipt number comes from the stored circle, under this transaction's write lock: the
    // proposal this station made may have been taken by another station since, and the circle
    // advances only as stored, so that no station overwrites another's number.
    const std::vector<QString> kreiseVorher = m.LetzteBelegnummern;
    const int16_t kreis = AktuellerBelegkreis();
    const QString vorschlag = BelegnummerVorschlag(kreis);
    QString nummer = belegnummer;
    Belegnummernzug zug;
    try {
        zug = BelegnummerZiehen(kreis, nummer, vorschlag, true);
        if (!zug.Gespeichert) {
            m.LetzteBelegnummern = kreiseVorher;
            return abbrechen();
        }
        // The row is still pending here, so a number that was moved on can be written into it
        // before Update.
        if (zug.Verschoben)
            journal.SetValue(QStringLiteral("Belegnummer"), Variant(nummer));
        journal.Update();
        neueZeile = false;
        if (kopieZeilen)
            kopieZeilen->Close();
        kopieZeilen.reset();
        transaktion->Commit();
        transaktion.reset();
        journal.SetBookmark(quelle);
    } catch (const dao::Fehler&) {
        m.LetzteBelegnummern = kreiseVorher;
        return abbrechen();
    }
    if (zug.Verschoben)
        Statustext(BelegnummerVerschobenText(vorschlag, nummer));
    return true;
}
