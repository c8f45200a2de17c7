#pragma once
// Surroundings of the EÜR tests: client 1 (booking year 2024) with a few accounts and their
// monthly values written directly, the delivered line texts from the source tree.
#include <QString>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "core/Einstellungen.h"
#include "core/Kontenwerte.h"
#include "reports/statements/EURFormular.h"
#include "reports/statements/EURZuweisung.h"

inline QString u(const char* t) { return QString::fromUtf8(t); }

class EURUmgebung : public MandantUmgebung {
protected:
    EURUmgebung() : MandantUmgebung(Date::fromYmd(2024, 12, 31)) {}

    void SetUp() override
    {
        MandantUmgebung::SetUp();
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
    }
    void TearDown() override
    {
        MandantUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // An account with its Kontenwerte rows of 2024.
    void Konto(const char* nr, const char* bezeichnung, const char* kontoart = "A", const char* auswertungsart = "G",
               bool ausblenden = false)
    {
        testutil::ZeileEinfügen(db(), u("Konten"),
                                {{u("KontoNr"), Variant(u(nr))},
                                 {u("Bezeichnung"), Variant(u(bezeichnung))},
                                 {u("Kontoart"), Variant(u(kontoart))},
                                 {u("Auswertungsart"), Variant(u(auswertungsart))},
                                 {u("Ausblenden"), Variant(ausblenden)}});
        OffenerMandant().AbgeglicheneJahre.clear();
        KontenwerteAbgleichen(2024);
    }
    // Sets a field of the account's Kontenwerte row of 2024 ("Monat03Soll", "ABHaben", …).
    void Wert(const char* konto, const char* feld, double betrag)
    {
        db().Execute(u("UPDATE Kontenwerte SET ") + u(feld) + u(" = ? WHERE KontoNr = ? AND Buchungsjahr = 2024"), dao::dbFailOnError,
                     {Variant(Currency::fromDouble(betrag)), Variant(u(konto))});
    }
    // The stored value of a setting in Wert and Memowert.
    std::pair<QString, QString> Einstellung(const QString& schlüssel)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT Wert, Memowert FROM Einstellungen WHERE Einstellung = ?"),
                                                  dao::RecordsetTyp::Snapshot, 0, {Variant(schlüssel)});
        if (rs->Eof())
            return {u("<fehlt>"), u("<fehlt>")};
        return {rs->Value(0).toString(), rs->Value(1).toString()};
    }
};

// Local to each test file: the program has a Zelle of its own with the same arguments.
namespace {

// A cell as text: an amount in "." notation ("70"), "" for an empty cell.
inline QString Zelle(const ArrayObjekt& t, int zeile, int spalte)
{
    const Variant v = t.Value(zeile, spalte == 1 ? EURSpalte::Wertspalte1 : EURSpalte::Wertspalte2);
    if (v.isNullOrEmpty())
        return QString();
    return v.toCurrency().toPlainString();
}

} // namespace
