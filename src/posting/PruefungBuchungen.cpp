// The single check of the bookings: every booking row and split line of the check year is tested
// against the rules on which posting, split bookings and foreign currencies rely; a row that
// breaks one is listed with the code of the first rule it breaks.
#include <QHash>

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
    // The journal view with the fields the tests read.
    const QString sql = JournalSpaltenSQL(QStringLiteral("Neubuchung, Belegdatum, Splittbuchung, KontoNr, Soll, Haben, SollW, HabenW,"
                                                         " LfdZeile, Währung, Journal.LfdNr, Splittbuchungen.LfdNr, Ausgangskonto,"
                                                         " Gegenkonto, UStKonto, UStBetrag, Netto, Brutto, Rechenart,"
                                                         " Währungsbetrag, Belegnummer"),
                                          true)
                        + QStringLiteral(" WHERE ")
                        + TageBedingung(QStringLiteral("Belegdatum"), von, bis)
                        + QStringLiteral(" ORDER BY Belegdatum ASC, Journal.LfdNr ASC, Splittbuchungen.LfdZeile ASC");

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
    try {
        if (m.MandantDatenbank) {
            rs = m.MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::ForwardOnly, dao::dbReadOnly);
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

    if (rs) {
        auto f = [&rs](const char* name) { return Feld(*rs, QString::fromUtf8(name)); };
        dao::Field* fNeu = f("Neubuchung");
        dao::Field* fDatum = f("Belegdatum");
        dao::Field* fSplitt = f("Splittbuchung");
        dao::Field* fKonto = f("KontoNr");
        dao::Field* fSoll = f("Soll");
        dao::Field* fHaben = f("Haben");
        dao::Field* fSollW = f("SollW");
        dao::Field* fHabenW = f("HabenW");
        dao::Field* fZeile = f("LfdZeile");
        dao::Field* fWährung = f("Währung");
        dao::Field* fJLfdNr = f("Journal.LfdNr");
        dao::Field* fSLfdNr = f("Splittbuchungen.LfdNr");
        dao::Field* fAusgang = f("Ausgangskonto");
        dao::Field* fGegen = f("Gegenkonto");
        dao::Field* fUStKonto = f("UStKonto");
        dao::Field* fUSt = f("UStBetrag");
        dao::Field* fNetto = f("Netto");
        dao::Field* fBrutto = f("Brutto");
        dao::Field* fRechenart = f("Rechenart");
        dao::Field* fWBetrag = f("Währungsbetrag");
        dao::Field* fBelegnr = f("Belegnummer");
        dao::Field* fText = f("BuchungText");
        dao::Field* fSollKto = f("SollKto");
        dao::Field* fSollBetrag = f("Sollbetrag");
        dao::Field* fHabenKto = f("HabenKto");
        dao::Field* fHabenBetrag = f("Habenbetrag");
        dao::Field* fUStKto = f("UmsatzsteuerKto");

        // Reads a field for a test; a field that cannot be read fails the test.
        auto pflicht = [](dao::Field* feld) -> Variant {
            if (!feld)
                throw dao::Fehler(dao::Fehlernummer::ElementNichtGefunden,
                                  dao::FehlerText(dao::Fehlernummer::ElementNichtGefunden));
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

        while (!rs->Eof()) {
            ++gelesen;
            int16_t code = 0;
            bool sofort = false;
            code = test(Pruefcode::AbgebrocheneNeubuchung, [&] { return pflicht(fNeu).toBool(); });
            if (code != 0)
                sofort = true;
            if (code == 0) {
                code = test(Pruefcode::Belegdatum, [&] {
                    bool ok = false;
                    const Date d = pflicht(fDatum).toDate(&ok);
                    if (!ok)
                        throw dao::Fehler(dao::Fehlernummer::TypKonvertierung, QString());
                    return d < von.dateOnly() || d >= bis.dateOnly().addDays(1);
                });
                if (code != 0)
                    sofort = true;
            }

            const Variant währung = Lesen(fWährung);
            const bool währungNull = währung.isNullOrEmpty();
            const QString währungText = währungNull ? QString() : währung.toString().trimmed();
            const bool fremd = !währungNull && währungText != hauptwährung;

            if (!sofort) {
                bool splitt = false;
                {
                    const Variant v = Lesen(fSplitt);
                    bool ok = false;
                    splitt = !v.isNullOrEmpty() && v.toBool(&ok) && ok;
                }
                if (splitt) {
                    const Variant konto = Lesen(fKonto);
                    code = test(Pruefcode::KontoFehlt, [&] { return !KontoVorhanden(konto); });
                    if (code == 0)
                        code = test(Pruefcode::Betragsfehler, [&] {
                            return NullAlsNull(pflicht(fSoll)).isZero() && NullAlsNull(pflicht(fHaben)).isZero();
                        });
                    if (code == 0 || code == Pruefcode::Betragsfehler) {
                        const int16_t c = test(Pruefcode::WaehrungsbetragFalsch, [&] {
                            if (!fremd)
                                return false;
                            if (!NullAlsNull(pflicht(fSollW)).isZero() || !NullAlsNull(pflicht(fHabenW)).isZero())
                                return false;
                            return rundungskonto.isEmpty() || konto.isNullOrEmpty() || konto.toString() != rundungskonto;
                        });
                        if (c != 0)
                            code = c;
                    }
                    if (code == 0 && summenDa) {
                        const Variant zeile = Lesen(fZeile);
                        bool ok = false;
                        if (!zeile.isNullOrEmpty() && zeile.toLong(&ok) == 1 && ok) {
                            code = test(Pruefcode::DifferenzSplittsummen, [&] {
                                const int32_t nr = pflicht(fJLfdNr).toLong();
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
                        const QString ausgang = KontoFeld(pflicht(fAusgang));
                        const QString gegen = KontoFeld(pflicht(fGegen));
                        if (ausgang.isEmpty() || gegen.isEmpty())
                            return true;
                        if (!KontoVorhanden(Variant(ausgang)) || !KontoVorhanden(Variant(gegen)))
                            return true;
                        const QString ust = KontoFeld(pflicht(fUStKonto));
                        if (ust.isEmpty()) {
                            const Variant betrag = pflicht(fUSt);
                            return !betrag.isNullOrEmpty() && !NullAlsNull(betrag).isZero();
                        }
                        return !KontoVorhanden(Variant(ust)) && !NurNullen(ust);
                    });
                    // Amounts.
                    if (code == 0)
                        code = test(Pruefcode::Betragsfehler, [&] {
                            const Variant brutto = pflicht(fBrutto), netto = pflicht(fNetto), ust = pflicht(fUSt);
                            const auto b = Gespeichert(brutto), n = Gespeichert(netto), u = Gespeichert(ust);
                            if (b && n && u && *n + *u != *b)
                                return true;
                            if (b && b->isZero())
                                return true;
                            if (NullAlsNull(LeerZuNull(netto)).isZero() && !KontoFeld(pflicht(fGegen)).isEmpty())
                                return true;
                            return NullAlsNull(LeerZuNull(ust)).isZero() && !KontoFeld(pflicht(fUStKonto)).isEmpty();
                        });
                    // Split lines of a booking that is not a split booking.
                    if (code == 0)
                        code = test(Pruefcode::SplittbuchungFalsch, [&] {
                            const Variant s = pflicht(fSLfdNr);
                            return !s.isNullOrEmpty() && s.toLong() == pflicht(fJLfdNr).toLong();
                        });
                    if (code == 0)
                        code = test(Pruefcode::GleichesKonto, [&] {
                            const Variant a = pflicht(fAusgang), g = pflicht(fGegen);
                            if (KontoFeld(a).isEmpty() || g.isNullOrEmpty())
                                return false;
                            return a.toString() == g.toString();
                        });
                    if (code == 0 && !währungNull && !fremd)
                        code = test(Pruefcode::WaehrungsbetragFalsch, [&] {
                            const Variant ra = pflicht(fRechenart);
                            const QString art = ra.isNullOrEmpty() ? QString() : ra.toString();
                            const Currency wb = NullAlsNull(pflicht(fWBetrag));
                            const bool brutto = art.isEmpty() || art == QLatin1String("B") || art == QLatin1String("U");
                            return wb != NullAlsNull(pflicht(brutto ? fBrutto : fNetto));
                        });
                }
                // Every row: a rate for a foreign currency, and a currency at all.
                if (code == 0 && fremd)
                    code = test(Pruefcode::WechselkursFehlt, [&] {
                        return !WechselkursErmitteln(Variant(währungText), pflicht(fDatum)).Gefunden;
                    });
                if (code == 0 && währungNull)
                    code = Pruefcode::WaehrungFehlt;
            }

            if (code != 0) {
                ++fehler;
                const int z = t.AppendRow();
                t.SetValue(z, 0, Lesen(fDatum));
                t.SetValue(z, 1, Lesen(fBelegnr));
                t.SetValue(z, 2, Lesen(fText));
                t.SetValue(z, 3, Lesen(fSollKto));
                t.SetValue(z, 4, Lesen(fSollBetrag));
                t.SetValue(z, 5, Lesen(fHabenKto));
                t.SetValue(z, 6, Lesen(fHabenBetrag));
                t.SetValue(z, 7, Lesen(fUStKto));
                t.SetValue(z, 8, Variant(code));
                t.SetValue(z, 9, Lesen(fJLfdNr));
                if (fehler % 10 == 0)
                    Nachrichten();
            }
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
