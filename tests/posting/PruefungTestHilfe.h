#pragma once
// Surroundings of the tests of the checks and repair routines: the posting tests' client (made by
// the program's own creation routine), plus rows of any table written field by field, accounts,
// bookings with every field the checks look at (through the booking writer of tests/common), and
// readers of the action log.
#include <initializer_list>
#include <utility>
#include <vector>

#include "BuchenTestHilfe.h"
#include "core/Kalender.h"

class PruefungsUmgebung : public BuchungsUmgebung {
protected:
    // Inserts one row; the values go in as parameters.
    void Einfügen(const QString& tabelle, const Feldwerte& werte) { testutil::ZeileEinfügen(db(), tabelle, werte); }

    void KontoAnlegen(const QString& nr, const Feldwerte& weitere = {})
    {
        Feldwerte w{{QStringLiteral("KontoNr"), Variant(nr)},
                    {QStringLiteral("Bezeichnung"), Variant(QStringLiteral("Konto ") + nr)},
                    {QStringLiteral("Kontoart"), Variant(QStringLiteral("B"))}};
        w.insert(w.end(), weitere.begin(), weitere.end());
        Einfügen(QStringLiteral("Konten"), w);
    }

    // A correct plain booking in the main currency (income 119 = 100 + 19 on 1200/8400/1776 on
    // 15.03.2024), changed by `änderungen`.
    void BuchungSchreiben(int32_t lfdNr, const Feldwerte& änderungen = {})
    {
        const Testbuchung b{lfdNr, Date::fromYmd(2024, 3, 15), false, "1200", "8400", "1776",
                            Currency::fromUnits(119), Currency::fromUnits(100), Currency::fromUnits(19), false};
        testutil::BuchungSchreiben(db(), b,
                                   testutil::FelderÄndern({{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Buchung %1").arg(lfdNr))},
                                                           {QStringLiteral("Rechenart"), Variant(QStringLiteral("B"))},
                                                           {QStringLiteral("Neubuchung"), Variant(false)},
                                                           {QStringLiteral("Währung"), Variant(QStringLiteral("EUR"))},
                                                           {QStringLiteral("Währungsbetrag"), Variant(Currency::fromUnits(119))},
                                                           {QStringLiteral("Währungkurs"), Variant(1.0)},
                                                           {QStringLiteral("Währungseinheit"), Variant(1.0)},
                                                           {QStringLiteral("Währungsstellen"), Variant(int16_t(-1))}},
                                                          änderungen));
    }

    // A split line with its foreign amounts (Null when not given).
    void SplittzeileSchreiben(int32_t lfdNr, int16_t zeile, const QString& konto, std::optional<Currency> soll,
                              std::optional<Currency> haben, std::optional<Currency> sollW = std::nullopt,
                              std::optional<Currency> habenW = std::nullopt)
    {
        auto wert = [](std::optional<Currency> c) { return c ? Variant(*c) : Variant::null(); };
        testutil::SplittzeileSchreiben(db(), lfdNr, zeile, konto.isNull() ? Variant::null() : Variant(konto), wert(soll),
                                       wert(haben), wert(sollW), wert(habenW));
    }

    // Sets a field of a Kontenwerte row, creating the row when it is missing.
    void KontenwertSetzen(const QString& konto, int16_t jahr, const QString& feld, const Variant& wert)
    {
        if (!ZeileVorhanden(konto, jahr))
            Einfügen(QStringLiteral("Kontenwerte"),
                     {{QStringLiteral("KontoNr"), Variant(konto)}, {QStringLiteral("Buchungsjahr"), Variant(jahr)}});
        db().Execute(QStringLiteral("UPDATE Kontenwerte SET [") + feld + QStringLiteral("] = ? WHERE KontoNr = ? AND Buchungsjahr = ?"),
                     dao::dbFailOnError, {wert, Variant(konto), Variant(jahr)});
    }

    // Rows of the action log, oldest first: (Aktion, Hinweis).
    std::vector<std::pair<QString, QString>> Protokoll()
    {
        std::vector<std::pair<QString, QString>> zeilen;
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Aktion, Hinweis FROM Aktionsprotokoll ORDER BY LfdNr"),
                                                  dao::RecordsetTyp::Snapshot);
        while (!rs->Eof()) {
            zeilen.emplace_back(rs->Value(0).toString(), rs->Value(1).toString());
            rs->MoveNext();
        }
        rs->Close();
        return zeilen;
    }

    long Anzahl(const QString& sql, const std::vector<Variant>& params = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, 0, params);
        const long n = rs->Eof() ? 0 : rs->Value(0).toLong();
        rs->Close();
        return n;
    }

    // The booking numbers of the journal, in order.
    std::vector<int32_t> Journalnummern()
    {
        std::vector<int32_t> n;
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT LfdNr FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot);
        while (!rs->Eof()) {
            n.push_back(rs->Value(0).toLong());
            rs->MoveNext();
        }
        rs->Close();
        return n;
    }

    // Posts every booking of the journal as new (what a correct posting history gives).
    void AllesVerbuchen()
    {
        for (int32_t n : Journalnummern())
            ASSERT_TRUE(NeuVerbuchen(n)) << n;
    }
};
