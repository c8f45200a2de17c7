// The booking reorganisation: zero the monthly totals, clean the journal, post every booking
// afresh, create missing accounts and carry opening balances forward.
#include "posting/Reorganisation.h"

#include <optional>

#include <QCoreApplication>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Bereinigung.h"
#include "posting/Buchen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Kontenpflege.h"
#include "posting/PruefungIntern.h"
#include "posting/Saldenvortrag.h"

using namespace pruefung;

namespace {

// Bookings posted in one nested transaction, their amounts added up per account and year first
// (the larger the block, the fewer rows are written); a block with a failing booking is posted
// again booking by booking.
constexpr int BuchungenJeBlock = 5000;

void Nachrichten()
{
    QCoreApplication::processEvents();
}

dao::RecordsetPtr KontenwerteÖffnen(Mandantstatus& m)
{
    m.KontenwerteTabelle = m.MandantDatenbank->OpenRecordset(QStringLiteral("Kontenwerte"), dao::RecordsetTyp::Table);
    m.KontenwerteTabelle->SetIndex(QStringLiteral("Buchen"));
    return m.KontenwerteTabelle;
}

bool Gesperrt(dao::Field* fest, dao::Field* stapel)
{
    const Variant f = Lesen(fest), s = Lesen(stapel);
    if (!f.isNullOrEmpty())
        return true;
    bool ok = false;
    return !s.isNullOrEmpty() && s.toLong(&ok) == -1 && ok;
}

// Carries the closing balance of every balance-carried-forward account of the years
// erstes … letztes - 1 into the opening balance of the year after, year by year upwards, by the
// one rule of the carry-forward; an account that cannot be written is passed over.
void Saldieren(dao::Database& db, dao::Recordset& kw, int16_t erstes, int16_t letztes)
{
    for (int jahr = erstes; jahr < letztes; ++jahr)
        SaldenVortragenJahr(db, kw, int16_t(jahr), false);
}

}  // namespace

bool BuchungsReorganisation(bool mitRückfragen, bool alleJahre)
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return false;
    dao::Database& db = *m.MandantDatenbank;
    dao::Workspace& ws = ArbeitsbereichHolen();
    const QString titel = QStringLiteral("Buchungs-Reorganisation");
    bool entfernen = false;
    if (mitRückfragen) {
        if (MsgBox(QStringLiteral("Möchten Sie eine Buchungs-Reorganisation durchführen?\r\r") + QStringLiteral("Das Jahr")
                       + QString::number(m.AktuellesBuchungsjahr) + QStringLiteral(" wird hiermit komplett neu verbucht!"),
                   vbYesNo | vbQuestion | vbDefaultButton2, titel)
            != vbYes)
            return false;
        entfernen = MsgBox(QStringLiteral("Sollen fehlerhafte Buchungen entfernt werden?\r\r")
                               + QStringLiteral("Die Entfernung erfolgt nur dann, wenn eine Konten-Verbuchung\r")
                               + QStringLiteral("nicht möglich ist. Weitergehende Prüfungen der Buchungen\r")
                               + QStringLiteral("erreichen Sie über die Buchungsprüfung/Einzelprüfung."),
                           vbYesNo | vbQuestion | vbDefaultButton2, titel)
                    == vbYes;
    }

    Sanduhr(true);
    Statustext(QStringLiteral("Bitte warten! Die Konten werden auf Null gesetzt..."));
    Nachrichten();
    if (m.KontenwerteTabelle) {
        try {
            m.KontenwerteTabelle->Close();
        } catch (const dao::Fehler&) {
        }
        m.KontenwerteTabelle.reset();
    }

    // Zeroing of the monthly totals.
    QString nullen;
    for (int16_t mon = 1; mon <= 12; ++mon)
        nullen += (mon > 1 ? QStringLiteral(", ") : QString()) + MonatSollFeld(mon) + QStringLiteral(" = 0, ")
                  + MonatHabenFeld(mon) + QStringLiteral(" = 0");
    // The whole run is one write transaction: other stations wait for it, and a run that is
    // interrupted (even by a crash) leaves the account values as they were. Its steps nest in it
    // and undo only themselves when they fail; the caller's own levels are never ended here.
    std::optional<dao::Transaktion> lauf;
    // The re-posting adds its amounts up in memory; they are written before the steps that read
    // the account values (missing accounts, opening balances) and at the latest by the commit.
    std::optional<Kontenwertesammlung> sammlung;
    QString fehlertext;
    try {
        lauf.emplace(ws);
        if (alleJahre)
            db.Execute(QStringLiteral("UPDATE Kontenwerte SET ") + nullen, dao::dbFailOnError);
        else
            db.Execute(QStringLiteral("UPDATE Kontenwerte SET ") + nullen + QStringLiteral(" WHERE Buchungsjahr = ?"),
                       dao::dbFailOnError, {Variant(m.AktuellesBuchungsjahr)});
        sammlung.emplace();
    } catch (const dao::Fehler& f) {
        lauf.reset();
        Sanduhr(false);
        MsgBox(QStringLiteral("Bei der Reparatur (Konten auf Null setzen) sind Fehler aufgetreten!\r\r") + Fehlerzeilen(f));
        fehlertext = QStringLiteral("Bei der Reparatur (Konten auf Null setzen) sind Fehler aufgetreten! Nr: ")
                     + QString::number(f.Nummer) + QStringLiteral(" Beschreibung: ") + f.Beschreibung;
    }
    dao::RecordsetPtr kw;
    try {
        kw = KontenwerteÖffnen(m);
    } catch (const dao::Fehler&) {
    }

    long fehlerhafte = 0;
    std::vector<int32_t> gesperrtBehalten;
    std::optional<dao::Fehler> neuverbuchung;   // the re-posting broke off
    bool abgeschlossen = false;
    if (fehlertext.isEmpty()) {
        Sanduhr(true);
        for (int32_t n : DatenbankBereinigen())
            gesperrtBehalten.push_back(n);
        Sanduhr(true);
        SplittbuchungenPruefen();
        Sanduhr(true);
        JournalDatenPruefen();

        // Re-posting of the bookings.
        // The fields that posting reads (BuchungsWerteLaden).
        QString sql = QStringLiteral("SELECT LfdNr, EA, Splittbuchung, Brutto, Netto, UStBetrag, Ausgangskonto, Gegenkonto,"
                                     " UStKonto, Belegdatum FROM Journal");
        std::vector<Variant> zeitraum;
        if (!alleJahre) {
            ZeitraumSetzen(0);
            // The whole last day: a booking dated with a time of day on it was posted into the
            // year and must be posted again after the year's months were set to zero.
            sql += QStringLiteral(" WHERE Belegdatum >= ? AND Belegdatum < ?");
            zeitraum = {Variant(m.ZeitraumVon.dateOnly()), Variant(m.ZeitraumBis.dateOnly().addDays(1))};
        }
        sql += QStringLiteral(" ORDER BY LfdNr");
        try {
            dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, zeitraum);
            if (!rs->Eof()) {
                Statustext(QStringLiteral("Bitte warten! Die Buchungen werden neu verbucht..."));
                Nachrichten();
            }
            dao::Field* fNr = Feld(*rs, QStringLiteral("LfdNr"));
            // The split lines of all bookings in the journal's order, read beside it in one pass.
            dao::RecordsetPtr splitt;
            try {
                splitt = db.OpenRecordset(QStringLiteral("SELECT LfdNr, KontoNr, Soll, Haben FROM Splittbuchungen"
                                                         " WHERE LfdNr IS NOT NULL ORDER BY LfdNr, LfdZeile"),
                                          dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            } catch (const dao::Fehler&) {
                splitt.reset();  // split bookings then fail as bookings without lines
            }
            auto zeilenVon = [&](const Variant& nr) {
                Splittzeilenkopie k;
                k.Felder = {QStringLiteral("KontoNr"), QStringLiteral("Soll"), QStringLiteral("Haben")};
                k.Werte.resize(3);
                bool ok = false;
                const int32_t n = nr.isNullOrEmpty() ? 0 : nr.toLong(&ok);
                if (!ok)
                    return k;
                try {
                    while (splitt && !splitt->Eof()) {
                        const int32_t z = splitt->Value(0).toLong();
                        if (z > n)
                            break;
                        if (z == n)
                            for (int i = 0; i < 3; ++i)
                                k.Werte[size_t(i)].push_back(splitt->Value(i + 1));
                        splitt->MoveNext();
                    }
                } catch (const dao::Fehler&) {
                    splitt.reset();
                }
                return k;
            };
            // Bookings that cannot be posted are counted; on request they are removed with their
            // history and lines, unless they are locked.
            auto fehlgeschlagen = [&](int32_t nr) {
                ++fehlerhafte;
                if (!entfernen)
                    return;
                bool gesperrt = false;
                try {
                    dao::RecordsetPtr j = db.OpenRecordset(
                        QStringLiteral("SELECT Festschreibungsdatum, StapelNr FROM Journal WHERE LfdNr = ?"),
                        dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(nr)});
                    gesperrt = !j->Eof() && Gesperrt(Feld(*j, QStringLiteral("Festschreibungsdatum")),
                                                     Feld(*j, QStringLiteral("StapelNr")));
                } catch (const dao::Fehler&) {
                }
                if (gesperrt) {
                    gesperrtBehalten.push_back(nr);
                    return;
                }
                // History, lines and booking go together or not at all.
                try {
                    dao::Transaktion t(ws);
                    BuchungLöschenMitHistorie(db, nr);
                    t.Commit();
                } catch (const dao::Fehler&) {
                }
            };
            // The bookings are posted in blocks nested in the run's transaction, and the journal
            // and its lines are read in one pass.
            Sammelverbuchung sammel(fehlgeschlagen, BuchungenJeBlock);
            long gelesen = 0;
            while (!rs->Eof()) {
                Buchungspaar paar;
                BuchungsWerteLaden(2, paar, *rs);
                sammel.Buchen(paar, paar[2].Splittbuchung ? zeilenVon(Lesen(fNr)) : Splittzeilenkopie{});
                if (++gelesen % 2000 == 0)
                    Nachrichten();
                rs->MoveNext();
            }
            sammel.Abschließen();
            if (splitt)
                splitt->Close();
            rs->Close();
            if (sammlung)
                sammlung->Schreiben();
        } catch (const dao::Fehler& f) {
            // The journal could not be read through: the values must not stay set to zero, so
            // the run is not committed.
            neuverbuchung = f;
        }

        // Accounts that the account values use but Konten lacks are created again.
        try {
            const long angelegt = FehlkontenAnlegen();
            if (angelegt > 0) {
                m.AbgeglicheneJahre.clear();
                Sanduhr(false);
                MsgBox(FehlkontenMeldung(angelegt));
                Sanduhr(true);
            }
        } catch (const dao::Fehler&) {
            // The step's own guards have undone it; the run goes on.
        }

        // Opening balances over the years of the journal.
        if (alleJahre && kw) {
            try {
                dao::RecordsetPtr rs = db.OpenRecordset(
                    QStringLiteral("SELECT MIN(Belegdatum), MAX(Belegdatum) FROM Journal WHERE NOT ISNULL(Belegdatum)"),
                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
                bool ok1 = false, ok2 = false;
                const Date erstes = rs->Eof() ? Date() : rs->Value(0).toDate(&ok1);
                const Date letztes = rs->Eof() ? Date() : rs->Value(1).toDate(&ok2);
                rs->Close();
                if (ok1 && ok2) {
                    const int16_t von = WirtschaftsjahrVonDatum(erstes);
                    const int16_t bis = WirtschaftsjahrVonDatum(letztes);
                    if (von < bis) {
                        Sanduhr(false);
                        if (MsgBox(QStringLiteral("Sollen die Anfangsbestände der Konten neu saldiert werden?\r\r")
                                       + QStringLiteral("Bearbeitet werden die Jahre: ") + QString::number(von + 1)
                                       + QStringLiteral(" bis: ") + QString::number(bis),
                                   vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Kontensaldierung"))
                            == vbYes) {
                            Statustext(QStringLiteral("Bitte warten! Die Saldierungskonten werden neu saldiert..."));
                            Nachrichten();
                            Sanduhr(true);
                            Saldieren(db, *kw, von, bis);
                        }
                    }
                }
            } catch (const dao::Fehler&) {
                // The step's own guards have undone it; the run goes on.
            }
        }

        QString hinweis = QStringLiteral("Buchungen wurden neu verbucht.");
        if (fehlerhafte == 0)
            hinweis += QStringLiteral(" Keine fehlerhaften Buchungen festgestellt");
        else
            hinweis += QStringLiteral(" Es wurden ") + QString::number(fehlerhafte) + QStringLiteral(" fehlerhafte Buchungen festgestellt");
        if (!gesperrtBehalten.empty()) {
            QStringList n;
            for (int32_t x : gesperrtBehalten)
                n << QString::number(x);
            hinweis += QStringLiteral(". Festgeschriebene Buchungen nicht entfernt: ") + n.join(QStringLiteral(", "));
        }
        AktionProtokollieren(QStringLiteral("Buchungs-Reorganisation"), hinweis);
        try {
            if (neuverbuchung)
                throw *neuverbuchung;
            lauf->Commit();
            abgeschlossen = true;
        } catch (const dao::Fehler& f) {
            // Nothing of the run is kept: the values stay as they were before it.
            lauf.reset();
            fehlerhafte = 0;
            gesperrtBehalten.clear();
            m.AbgeglicheneJahre.clear();
            Sanduhr(false);
            MsgBox(QStringLiteral("Die Buchungs-Reorganisation konnte nicht abgeschlossen werden!\r\r") + Fehlerzeilen(f)
                   + QStringLiteral("\r\rEs wurde nichts geändert."));
            AktionProtokollieren(QStringLiteral("Buchungs-Reorganisation"),
                                 QStringLiteral("Ergebnis: Nicht abgeschlossen, nichts geändert. Nr: ") + QString::number(f.Nummer)
                                     + QStringLiteral(" Beschreibung: ") + f.Beschreibung);
        }
    } else {
        AktionProtokollieren(QStringLiteral("Buchungs-Reorganisation"), QStringLiteral("Ergebnis: ") + fehlertext);
    }

    Sanduhr(false);
    Statustext(QString());
    if (fehlerhafte > 0 || !gesperrtBehalten.empty()) {
        QString text;
        if (fehlerhafte > 0)
            text = QStringLiteral("Es wurden ") + QString::number(fehlerhafte) + QStringLiteral(" fehlerhafte Buchungen festgestellt")
                   + (entfernen ? QStringLiteral(" und entfernt") : QString());
        if (!gesperrtBehalten.empty()) {
            QStringList n;
            for (int32_t x : gesperrtBehalten)
                n << QString::number(x);
            if (!text.isEmpty())
                text += QStringLiteral("\r\r");
            text += QStringLiteral("Festgeschriebene Buchungen werden nicht entfernt (LfdNr): ") + n.join(QStringLiteral(", "));
        }
        MsgBox(text);
    }
    return abgeschlossen;
}
