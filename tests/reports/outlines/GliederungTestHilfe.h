#pragma once
// Surroundings of the outline tests: the evaluation client with its books (see
// Auswertungsmandant.h) and a writer of BWA outline lines into the outline database.
#include "../evaluation/AuswertungTestHilfe.h"
#include "reports/outlines/BWA.h"
#include "reports/outlines/Gliederungsdatenbank.h"

// One line of a BWA outline as the tests write it.
struct BWATestzeile {
    const char* Text;
    const char* Art;
    const char* Konten = "";
    const char* Variablen = "";
    const char* Rechenart = "";
    const char* Kostenstellen = "";
    bool Null = false;
    bool Zusatz = false;
    bool Vererben = false;
};

class GliederungUmgebung : public AuswertungUmgebung {
public:
    using AuswertungUmgebung::Zeilen;

protected:
    // Writes the outline `name` (lines numbered 1, 2, … in order); returns the LfdNr of each line.
    std::vector<int32_t> BWAGliederungSchreiben(const QString& name, const std::vector<BWATestzeile>& zeilen)
    {
        Testskript s;
        dao::DatabasePtr g;
        EXPECT_TRUE(GliederungsDatenbankOeffnen(g));
        std::vector<int32_t> nummern;
        if (!g)
            return nummern;
        int32_t zeile = 0;
        for (const BWATestzeile& z : zeilen) {
            g->Execute(QStringLiteral("INSERT INTO BWAGliederungstexte (Zeile, Zeilentext, KontoSelektion, Variablen, Zeilenart,"
                                      " Rechenart, Gliederungsname, NullUnterdrückung, KostenstellenSelektion,"
                                      " KostenstellenAlsZusatzSelektion, KostenstellenVererben) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       dao::dbFailOnError,
                       {Variant(++zeile), Variant(u(z.Text)), Variant(u(z.Konten)), Variant(u(z.Variablen)), Variant(u(z.Art)),
                        Variant(u(z.Rechenart)), Variant(name), Variant(z.Null), Variant(u(z.Kostenstellen)), Variant(z.Zusatz),
                        Variant(z.Vererben)});
            dao::RecordsetPtr rs = g->OpenRecordset(QStringLiteral("SELECT Max(LfdNr) AS N FROM BWAGliederungstexte"),
                                                    dao::RecordsetTyp::Snapshot);
            nummern.push_back(int32_t(rs->Value(0).toDouble()));
        }
        g->Close();
        return nummern;
    }

public:
    // The lines as BWAAuswerten hands them on (rows from 0, twelve columns).
    static ArrayObjekt Zeilen(const std::vector<BWATestzeile>& zeilen)
    {
        ArrayObjekt a(0, int(zeilen.size()) - 1, 0, 11);
        for (int r = 0; r < int(zeilen.size()); ++r) {
            const BWATestzeile& z = zeilen[size_t(r)];
            a.SetValue(r, BWASpalte::LfdNr, Variant(int32_t(r + 1)));
            a.SetValue(r, BWASpalte::Zeile, Variant(int32_t(r + 1)));
            a.SetValue(r, BWASpalte::Zeilentext, Variant(u(z.Text)));
            a.SetValue(r, BWASpalte::KontoSelektion, Variant(u(z.Konten)));
            a.SetValue(r, BWASpalte::Variablen, Variant(u(z.Variablen)));
            a.SetValue(r, BWASpalte::Zeilenart, Variant(u(z.Art)));
            a.SetValue(r, BWASpalte::Rechenart, Variant(u(z.Rechenart)));
            a.SetValue(r, BWASpalte::NullUnterdrückung, Variant(z.Null));
            a.SetValue(r, BWASpalte::KostenstellenSelektion, Variant(u(z.Kostenstellen)));
            a.SetValue(r, BWASpalte::KostenstellenAlsZusatzSelektion, Variant(z.Zusatz));
            a.SetValue(r, BWASpalte::KostenstellenVererben, Variant(z.Vererben));
        }
        return a;
    }

    // Cell texts of one result row from column `von` to `bis`.
    static QString Werte(const ArrayObjekt& a, int r, int von, int bis)
    {
        QStringList t;
        for (int c = von; c <= bis; ++c)
            t << Text(a, r, c);
        return t.join(u'|');
    }

    // The row whose column 0 reads `text` (the first), -1 when there is none.
    static int ZeileMit(const ArrayObjekt& a, const QString& text)
    {
        for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
            if (a.Value(r, 0).toString() == text)
                return r;
        return -1;
    }
};
