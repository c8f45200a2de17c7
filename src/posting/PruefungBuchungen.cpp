// The single check of the bookings: every booking row and split line of the check year is tested
// against the rules on which posting, split bookings and foreign currencies rely; a row that
// breaks one is listed with the code of the first rule it breaks.
#include <QHash>
#include <QSet>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Waehrung.h"
#include "core/Werte.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"
#include "posting/Pruefung.h"
#include "posting/PruefungIntern.h"

using namespace pruefung;

namespace {

// The sums of the lines of one split booking; a sum is missing when all its values are Null.
struct Splittsummen {
    std::array<std::optional<Currency>, 4> Summe;
};

// Sums of Soll, Haben, SollW and HabenW per booking, read in one pass.
QHash<int32_t, Splittsummen> SplittsummenLesen(dao::Database& db)
{
    QHash<int32_t, Splittsummen> summen;
    dao::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT LfdNr, SUM(Soll) as S1, SUM(Haben) as S2, SUM(SollW) as S3, SUM(HabenW) as S4"
                       " FROM Splittbuchungen GROUP BY LfdNr"),
        dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
    while (!rs->Eof()) {
        bool ok = false;
        const int32_t nr = rs->Value(0).toLong(&ok);
        if (ok) {
            Splittsummen s;
            for (int i = 0; i < 4; ++i) {
                const Variant v = rs->Value(i + 1);
                bool okB = false;
                const Currency c = v.isNullOrEmpty() ? Currency() : v.toCurrency(&okB);
                if (okB)
                    s.Summe[size_t(i)] = c;
            }
            summen.insert(nr, s);
        }
        rs->MoveNext();
    }
    rs->Close();
    return summen;
}

// An account field as the tests read it: trimmed; Null and a text that starts with the character
// of code 0 are empty.
QString KontoFeld(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    const QString s = v.toString();
    if (!s.isEmpty() && s.at(0) == QChar(0))
        return {};
    return s.trimmed();
}

bool NurNullen(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Exact amount of a stored value; nullopt for Null/Empty or a value that is no number.
std::optional<Currency> Gespeichert(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    if (!ok)
        return std::nullopt;
    return c;
}

// NullZuNull as amount: Null counts 0; a value that is no number throws (the test fails).
Currency NullAlsNull(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    if (!ok)
        throw dao::Fehler(dao::Fehlernummer::TypKonvertierung, dao::FehlerText(dao::Fehlernummer::TypKonvertierung));
    return c;
}

}  // namespace

void Prüfungsrechner::Einzelprüfung()
{
    Mandantstatus& m = OffenerMandant();
    const QString rundungskonto = EinstellungLesen(QStringLiteral("KontoNrRundungsdifferenz"));
    const QString hauptwährung = m.AktuelleHauptwährung.trimmed();
    GeschäftsjahrZeitraumSetzen(Prüfungsjahr);
    const Date von = m.ZeitraumVon;
    const Date bis = m.ZeitraumBis;
    // The fields the tests read.
    const QString prüfspalten = QStringLiteral("Neubuchung, Belegdatum, Splittbuchung, KontoNr, Soll, Haben, SollW, HabenW,"
                                               " LfdZeile, Währung, Journal.LfdNr, Splittbuchungen.LfdNr, Ausgangskonto,"
                                               " Gegenkonto, UStKonto, UStBetrag, Netto, Brutto, Rechenart, Währungsbetrag");
    const QString zeitraum = QStringLiteral(" WHERE ") + TageBedingung(QStringLiteral("Belegdatum"), von, bis);
    const QString ordnung = QStringLiteral(" ORDER BY Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");
    // The list: the journal view with the fields of the tests, in the order of the list.
    const QString sql = JournalSpaltenSQL(prüfspalten + QStringLiteral(", Belegnummer"), true) + zeitraum + ordnung;
    // The tests read every row once, in the order of the dates and without the view's columns;
    // only the rows of the faulty bookings are then read in the order of the list.
    const QString prüfSql = JournalSpaltenSQL(prüfspalten, false) + zeitraum + QStringLiteral(" ORDER BY Belegdatum ASC");

    Infotextfeld& info = Infotext[0];
    info.Rot = false;
    info.Text = QStringLiteral("Die Prüfung erfolgt für die folgenden Sachverhalte:") + QStringLiteral("\n")
                + QStringLiteral("1-Belegdatum  2-Konto fehlt  3-Betragsfehler  4-Splittbuchung falsch  ")
                + QStringLiteral("11-Abgebrochene Neubuchung  12-Wechselkurs fehlt  13-Differenz Splittbuchungssummen  ")
                + QStringLiteral("14-Währung fehlt  21-gleiches Ausgangs/Gegenkonto  22-Währungsbetrag falsch");
    Nachrichten();
    Sanduhr(true);

    ArrayObjekt& t = Ergebnisliste[Pruefseite::Einzelpruefung];
    const Kontenverzeichnis konten;
    const auto KontoVorhanden = [&konten](const Variant& konto) { return konten.Vorhanden(konto); };
    long gelesen = 0;
    int fehler = 0;
    dao::RecordsetPtr rs;
    QHash<int32_t, Splittsummen> summen;
    bool summenDa = false;
    auto öffnen = [&m](const QString& text) {
        return m.MandantDatenbank->OpenRecordset(text, dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
    };
    try {
        if (m.MandantDatenbank) {
            rs = öffnen(sql);
            try {
                summen = SplittsummenLesen(*m.MandantDatenbank);
                summenDa = true;
            } catch (const dao::Fehler&) {
                // Without the sums code 13 is not given.
            }
        }
    } catch (const dao::Fehler&) {
        rs.reset();  // the run reads no rows
    }

    // The fields of a recordset of the check.
    struct Felder {
        dao::Field *Neu, *Datum, *Splitt, *Konto, *Soll, *Haben, *SollW, *HabenW, *Zeile, *Währung, *JLfdNr, *SLfdNr,
            *Ausgang, *Gegen, *UStKonto, *USt, *Netto, *Brutto, *Rechenart, *WBetrag, *Belegnr, *Text, *SollKto,
            *SollBetrag, *HabenKto, *HabenBetrag, *UStKto;
    };
    auto felderVon = [](dao::Recordset& r) {
        auto f = [&r](const char* name) { return Feld(r, QString::fromUtf8(name)); };
        return Felder{f("Neubuchung"), f("Belegdatum"), f("Splittbuchung"), f("KontoNr"), f("Soll"), f("Haben"),
                      f("SollW"), f("HabenW"), f("LfdZeile"), f("Währung"), f("Journal.LfdNr"), f("Splittbuchungen.LfdNr"),
                      f("Ausgangskonto"), f("Gegenkonto"), f("UStKonto"), f("UStBetrag"), f("Netto"), f("Brutto"),
                      f("Rechenart"), f("Währungsbetrag"), f("Belegnummer"), f("BuchungText"), f("SollKto"),
                      f("Sollbetrag"), f("HabenKto"), f("Habenbetrag"), f("UmsatzsteuerKto")};
    };

    // Reads a field for a test; a field that cannot be read fails the test.
    auto pflicht = [](dao::Field* feld) -> Variant {
        if (!feld)
            throw dao::Fehler(dao::Fehlernummer::ElementNichtGefunden, dao::FehlerText(dao::Fehlernummer::ElementNichtGefunden));
        return feld->Value();
    };
    // Runs one test: its code when the condition holds or a field cannot be read.
    auto test = [](int16_t code, auto&& bedingung) -> int16_t {
        try {
            return bedingung() ? code : int16_t(0);
        } catch (const std::exception&) {
            return code;
        }
    };

    // The code of the first rule the current row breaks, 0 for none.
    auto prüfen = [&](const Felder& f) -> int16_t {
        int16_t code = 0;
        bool sofort = false;
        code = test(Pruefcode::AbgebrocheneNeubuchung, [&] { return pflicht(f.Neu).toBool(); });
        if (code != 0)
            sofort = true;
        if (code == 0) {
            code = test(Pruefcode::Belegdatum, [&] {
                bool ok = false;
                const Date d = pflicht(f.Datum).toDate(&ok);
                if (!ok)
                    throw dao::Fehler(dao::Fehlernummer::TypKonvertierung, QString());
                return d < von.dateOnly() || d >= bis.dateOnly().addDays(1);
            });
            if (code != 0)
                sofort = true;
        }
        if (sofort)
            return code;

        const Variant währung = Lesen(f.Währung);
        const bool währungNull = währung.isNullOrEmpty();
        const QString währungText = währungNull ? QString() : währung.toString().trimmed();
        const bool fremd = !währungNull && währungText != hauptwährung;

        bool splitt = false;
        {
            const Variant v = Lesen(f.Splitt);
            bool ok = false;
            splitt = !v.isNullOrEmpty() && v.toBool(&ok) && ok;
        }
        if (splitt) {
            const Variant konto = Lesen(f.Konto);
            code = test(Pruefcode::KontoFehlt, [&] { return !KontoVorhanden(konto); });
            if (code == 0)
                code = test(Pruefcode::Betragsfehler, [&] {
                    return NullAlsNull(pflicht(f.Soll)).isZero() && NullAlsNull(pflicht(f.Haben)).isZero();
                });
            if (code == 0 || code == Pruefcode::Betragsfehler) {
                const int16_t c = test(Pruefcode::WaehrungsbetragFalsch, [&] {
                    if (!fremd)
                        return false;
                    if (!NullAlsNull(pflicht(f.SollW)).isZero() || !NullAlsNull(pflicht(f.HabenW)).isZero())
                        return false;
                    return rundungskonto.isEmpty() || konto.isNullOrEmpty() || konto.toString() != rundungskonto;
                });
                if (c != 0)
                    code = c;
            }
            if (code == 0 && summenDa) {
                const Variant zeile = Lesen(f.Zeile);
                bool ok = false;
                if (!zeile.isNullOrEmpty() && zeile.toLong(&ok) == 1 && ok) {
                    code = test(Pruefcode::DifferenzSplittsummen, [&] {
                        const int32_t nr = pflicht(f.JLfdNr).toLong();
                        const auto it = summen.constFind(nr);
                        if (it == summen.constEnd())
                            return true;
                        const auto& s = it->Summe;
                        for (const auto& x : s)
                            if (!x)
                                return true;
                        return *s[0] != *s[1] || *s[2] != *s[3];
                    });
                }
            }
        } else {
            // Accounts.
            code = test(Pruefcode::KontoFehlt, [&] {
                const QString ausgang = KontoFeld(pflicht(f.Ausgang));
                const QString gegen = KontoFeld(pflicht(f.Gegen));
                if (ausgang.isEmpty() || gegen.isEmpty())
                    return true;
                if (!KontoVorhanden(Variant(ausgang)) || !KontoVorhanden(Variant(gegen)))
                    return true;
                const QString ust = KontoFeld(pflicht(f.UStKonto));
                if (ust.isEmpty()) {
                    const Variant betrag = pflicht(f.USt);
                    return !betrag.isNullOrEmpty() && !NullAlsNull(betrag).isZero();
                }
                return !KontoVorhanden(Variant(ust)) && !NurNullen(ust);
            });
            // Amounts.
            if (code == 0)
                code = test(Pruefcode::Betragsfehler, [&] {
                    const Variant brutto = pflicht(f.Brutto), netto = pflicht(f.Netto), ust = pflicht(f.USt);
                    const auto b = Gespeichert(brutto), n = Gespeichert(netto), u = Gespeichert(ust);
                    if (b && n && u && *n + *u != *b)
                        return true;
                    if (b && b->isZero())
                        return true;
                    if (NullAlsNull(LeerZuNull(netto)).isZero() && !KontoFeld(pflicht(f.Gegen)).isEmpty())
                        return true;
                    return NullAlsNull(LeerZuNull(ust)).isZero() && !KontoFeld(pflicht(f.UStKonto)).isEmpty();
                });
            // Split lines of a booking that is not a split booking.
            if (code == 0)
                code = test(Pruefcode::SplittbuchungFalsch, [&] {
                    const Variant s = pflicht(f.SLfdNr);
                    return !s.isNullOrEmpty() && s.toLong() == pflicht(f.JLfdNr).toLong();
                });
            if (code == 0)
                code = test(Pruefcode::GleichesKonto, [&] {
                    const Variant a = pflicht(f.Ausgang), g = pflicht(f.Gegen);
                    if (KontoFeld(a).isEmpty() || g.isNullOrEmpty())
                        return false;
                    return a.toString() == g.toString();
                });
            if (code == 0 && !währungNull && !fremd)
                code = test(Pruefcode::WaehrungsbetragFalsch, [&] {
                    const Variant ra = pflicht(f.Rechenart);
                    const QString art = ra.isNullOrEmpty() ? QString() : ra.toString();
                    const Currency wb = NullAlsNull(pflicht(f.WBetrag));
                    const bool brutto = art.isEmpty() || art == QLatin1String("B") || art == QLatin1String("U");
                    return wb != NullAlsNull(pflicht(brutto ? f.Brutto : f.Netto));
                });
        }
        // Every row: a rate for a foreign currency, and a currency at all.
        if (code == 0 && fremd)
            code = test(Pruefcode::WechselkursFehlt, [&] {
                return !WechselkursErmitteln(Variant(währungText), pflicht(f.Datum)).Gefunden;
            });
        if (code == 0 && währungNull)
            code = Pruefcode::WaehrungFehlt;
        return code;
    };

    auto auflisten = [&](const Felder& f, int16_t code) {
        ++fehler;
        const int z = t.AppendRow();
        t.SetValue(z, 0, Lesen(f.Datum));
        t.SetValue(z, 1, Lesen(f.Belegnr));
        t.SetValue(z, 2, Lesen(f.Text));
        t.SetValue(z, 3, Lesen(f.SollKto));
        t.SetValue(z, 4, Lesen(f.SollBetrag));
        t.SetValue(z, 5, Lesen(f.HabenKto));
        t.SetValue(z, 6, Lesen(f.HabenBetrag));
        t.SetValue(z, 7, Lesen(f.UStKto));
        t.SetValue(z, 8, Variant(code));
        t.SetValue(z, 9, Lesen(f.JLfdNr));
        if (fehler % 10 == 0)
            Nachrichten();
    };
    // A row by its booking and line, for matching the rows of the two passes.
    auto zeilenSchlüssel = [](const Felder& f) {
        const Variant nr = Lesen(f.JLfdNr), zeile = Lesen(f.Zeile);
        return (nr.isNullOrEmpty() ? QStringLiteral("-") : nr.toString()) + QLatin1Char('/')
               + (zeile.isNullOrEmpty() ? QStringLiteral("-") : zeile.toString());
    };

    dao::RecordsetPtr prüf;
    if (rs) {
        try {
            prüf = öffnen(prüfSql);
        } catch (const dao::Fehler&) {
            prüf.reset();  // the list's statement is read with the tests in one pass
        }
    }
    if (prüf) {
        // Pass 1: the tests over every row.
        const Felder f = felderVon(*prüf);
        QSet<QString> fehlerhaft;          // the faulty rows
        QSet<int32_t> fehlerhafteBuchungen;
        bool nummernLesbar = true;         // every faulty row's booking has a number the list can select
        int gefunden = 0;
        std::optional<dao::Fehler> lesefehler;  // a row that cannot be read ends the check there
        try {
            while (!prüf->Eof()) {
                ++gelesen;
                if (prüfen(f) != 0) {
                    ++gefunden;
                    fehlerhaft.insert(zeilenSchlüssel(f));
                    const Variant nr = Lesen(f.JLfdNr);
                    if (nr.type() == Variant::Type::Long && fehlerhafteBuchungen.size() < 1000)
                        fehlerhafteBuchungen.insert(nr.toLong());
                    else
                        nummernLesbar = false;
                    if (gefunden % 10 == 0)
                        Nachrichten();
                }
                if (!PrüfungLäuft)
                    break;
                prüf->MoveNext();
            }
        } catch (const dao::Fehler& e) {
            lesefehler = e;
        }
        prüf->Close();
        const bool abgebrochen = !PrüfungLäuft || lesefehler;

        // Pass 2: the faulty rows in the order of the list. When they are not all found there
        // (a booking number that selects otherwise), the list's statement is read whole.
        auto listen = [&](dao::Recordset& liste) {
            const Felder l = felderVon(liste);
            while (!liste.Eof()) {
                const int16_t code = prüfen(l);
                if (code != 0 && (!abgebrochen || fehlerhaft.contains(zeilenSchlüssel(l))))
                    auflisten(l, code);
                liste.MoveNext();
            }
            liste.Close();
        };
        if (gefunden > 0 && nummernLesbar) {
            QStringList nummern;
            for (int32_t nr : std::as_const(fehlerhafteBuchungen))
                nummern << QString::number(nr);
            try {
                dao::RecordsetPtr liste = öffnen(JournalSpaltenSQL(prüfspalten + QStringLiteral(", Belegnummer"), true) + zeitraum
                                                 + QStringLiteral(" AND Journal.LfdNr IN (") + nummern.join(QLatin1Char(','))
                                                 + QLatin1Char(')') + ordnung);
                rs->Close();
                rs = liste;
            } catch (const dao::Fehler&) {
            }
        }
        if (gefunden > 0) {
            listen(*rs);
            if (fehler != gefunden) {
                t.DeleteRows(1, t.Count(1));
                fehler = 0;
                listen(*öffnen(sql));
            }
        }
        rs->Close();
        if (lesefehler)
            throw *lesefehler;
    } else if (rs) {
        const Felder f = felderVon(*rs);
        while (!rs->Eof()) {
            ++gelesen;
            if (const int16_t code = prüfen(f); code != 0)
                auflisten(f, code);
            if (!PrüfungLäuft)
                break;
            rs->MoveNext();
        }
        rs->Close();
    }

    Nachrichten();
    const QString anfang = QStringLiteral("Anzahl der Buchungen: ") + QString::number(gelesen) + QStringLiteral("   ");
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    MonatssperrenLaden();
    ErgebnisAbschließen(Pruefseite::Einzelpruefung, 0, anfang, fehler, QStringLiteral(" - Einzelprüfung"));
}
