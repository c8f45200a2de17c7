#pragma once
// Surroundings of the statement tests: the evaluation client with its books (see
// Auswertungsmandant.h), writers of extra accounts, month values and categories, and the options
// of a statement.
#include "../evaluation/AuswertungTestHilfe.h"
#include "platform/dao/Betrag.h"
#include "posting/Kontenabfragen.h"
#include "reports/statements/Abschluss.h"

class AbschlussUmgebung : public AuswertungUmgebung {
protected:
    void TearDown() override
    {
        SeitenabfrageSetzen({});
        AuswertungUmgebung::TearDown();
    }

    static Auswertungsoptionen Optionen(bool guv, std::initializer_list<int> an = {}, int von = 0, int bis = 11)
    {
        Auswertungsoptionen o;
        o.IstGuV = guv;
        o.Jahr = 2024;
        o.ZeitraumVon = von;
        o.ZeitraumBis = bis;
        for (int i : an)
            o.Check1[size_t(i)] = true;
        return o;
    }

    // A value of a month (0 the opening balance) of an account; the row of the year is made when
    // it is missing.
    void Wert(const char* konto, int16_t jahr, int16_t monat, Currency soll, Currency haben)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                                                  dao::RecordsetTyp::Dynaset, 0, {Variant(u(konto)), Variant(jahr)});
        if (rs->Eof()) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("KontoNr"), Variant(u(konto)));
            rs->SetValue(QStringLiteral("Buchungsjahr"), Variant(jahr));
        } else {
            rs->Edit();
        }
        const QString s = monat == 0 ? QStringLiteral("ABSoll") : MonatSollFeld(monat);
        const QString h = monat == 0 ? QStringLiteral("ABHaben") : MonatHabenFeld(monat);
        rs->SetValue(s, Variant(dao::BetragOderNull(rs->Value(s)) + soll));
        rs->SetValue(h, Variant(dao::BetragOderNull(rs->Value(h)) + haben));
        rs->Update();
    }

    // A category; returns its LfdNr.
    int32_t Kategorie(const char* text, const char* art, int32_t position, std::initializer_list<const char*> konten)
    {
        testutil::ZeileEinfügen(db(), QStringLiteral("KategorienDefinition"),
                                {{QStringLiteral("Text"), Variant(u(text))}, {QStringLiteral("Art"), Variant(u(art))},
                                 {QStringLiteral("Position"), Variant(position)}});
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT MAX(LfdNr) FROM KategorienDefinition"), dao::RecordsetTyp::Snapshot);
        const int32_t nr = int32_t(rs->Value(0).toDouble());
        for (const char* k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("KategorienKontoNr"),
                                    {{QStringLiteral("KategorieNr"), Variant(nr)}, {QStringLiteral("KontoNr"), Variant(u(k))}});
        return nr;
    }
};
