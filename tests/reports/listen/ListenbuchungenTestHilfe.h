/*
 * Writes templates, due dates and assets straight into the client's database, computes a list from
 * them and turns its proposals into a run that a test can post. Liste yields the Listenergebnis,
 * and Lauf copies the chosen proposals out of it, so rows have to be inserted before Liste is
 * called. The posting itself is left to the test, which then queries the same database through the
 * readers. The depreciation fixture takes the same path for list 803 and adds the kind and month
 * to both the list options and the run.
 */
#pragma once
// The evaluation client with recurring templates and their due dates, runs over the proposals of
// a list, and readers of the journal and the account values, for the tests of the list commands
// that change bookings.
#include <map>

#include "../evaluation/AuswertungTestHilfe.h"
#include "Testtrigger.h"
#include "core/Belegkreise.h"
#include "core/Kalender.h"
#include "posting/Reorganisation.h"
#include "reports/listen/Listenbuchungen.h"

// The arguments run year, month, day: D(2020, 4, 10) is 10 April 2020.
inline Variant D(int j, int m, int t)
{
    return Variant(Date::fromYmd(j, m, t));
}

class Listenbuchungen : public AuswertungUmgebung {
protected:
    // The amounts are stored as given, so the caller keeps Brutto equal to Netto plus USt, as in
    // 119 = 100 + 19. EA selects the tax account, and USt decides whether there is tax at all.
    struct Vorlage {
        int16_t Nr;
        bool EA;
        const char* Ausgangskonto;
        const char* Gegenkonto;
        double Brutto, Netto, USt;
        const char* Rechenart;
        const char* Text;
    };

    // Inserts the template only. It has no due date until Fälligkeit adds one under the same
    // number.
    void VorlageAnlegen(const Vorlage& v)
    {
        // A USt of 0 leaves amount, rate and tax account null together. Otherwise the rate is
        // fixed at 19, so USt has to be 19 % of Netto, as 95 is of 500.
        const bool ust = v.USt != 0;
        testutil::ZeileEinfügen(db(), u("Buchungsvorlagen"),
                                {{u("Nr"), Variant(v.Nr)},
                                 {u("Dauerbuchung"), Variant(true)},
                                 {u("Brutto"), Variant(Euro(v.Brutto))},
                                 {u("Netto"), Variant(Euro(v.Netto))},
                                 {u("UStBetrag"), ust ? Variant(Euro(v.USt)) : Variant::null()},
                                 {u("UStProzent"), ust ? Variant(Euro(19)) : Variant::null()},
                                 {u("UStKonto"), ust ? Variant(v.EA ? u("1576") : u("1776")) : Variant::null()},
                                 {u("EA"), Variant(v.EA)},
                                 {u("Ausgangskonto"), Konto(v.Ausgangskonto)},
                                 {u("Gegenkonto"), Konto(v.Gegenkonto)},
                                 {u("SplittvorlageAlsProzent"), Variant(false)},
                                 {u("Rechenart"), Variant(u(v.Rechenart))},
                                 {u("Buchungstext"), Variant(u(v.Text))}});
    }

    // Month and day are stored unchecked, which is what allows a due date on 31 February. The
    // template number must match the Nr of a template row.
    void Fälligkeit(int16_t vorlage, int16_t monat, int16_t tag)
    {
        testutil::ZeileEinfügen(db(), u("Dauerbuchungen"),
                                {{u("VorlagenNr"), Variant(vorlage)}, {u("Monat"), Variant(monat)}, {u("Tag"), Variant(tag)},
                                 {u("Status"), Variant(false)}});
    }

    // The header row has a gross amount of 0 and no accounts; accounts and amounts come from the
    // split lines. A due date has to be added separately with Fälligkeit.
    void SplittvorlageAnlegen(int16_t nr)
    {
        testutil::ZeileEinfügen(db(), u("Buchungsvorlagen"),
                                {{u("Nr"), Variant(nr)}, {u("Dauerbuchung"), Variant(true)}, {u("Brutto"), Variant(Euro(0))},
                                 {u("SplittvorlageAlsProzent"), Variant(false)}, {u("Buchungstext"), Variant(u("Splitt"))}});
        // Debit and credit must balance over the lines: 300 on 1200 against 200 on 8400 and 100 on
        // 8300.
        const struct {
            int16_t zeile;
            const char* konto;
            double soll, haben;
        } zeilen[] = {{1, "1200", 300, 0}, {2, "8400", 0, 200}, {3, "8300", 0, 100}};
        for (const auto& z : zeilen)
            testutil::ZeileEinfügen(db(), u("Splittvorlagen"),
                                    {{u("VorlagenNr"), Variant(int32_t(nr))}, {u("LfdZeile"), Variant(z.zeile)},
                                     {u("KontoNr"), Konto(z.konto)}, {u("Soll"), Variant(Euro(z.soll))},
                                     {u("Haben"), Variant(Euro(z.haben))}, {u("Buchungstext"), Variant(u("Splitt %1").arg(z.zeile))}});
    }

    // Template 1 income 1200/8400/1776 due 15 January and on "31 February"; 2 an expense
    // 4210 (debit) / 1200 (credit) due 1 April.
    void DauerbuchungenAnlegen()
    {
        // Income (EA false) with 19 of tax, so the tax account becomes 1776; the expense below
        // gets 1576.
        VorlageAnlegen({1, false, "1200", "8400", 119, 100, 19, "B", "Lizenz {Monat} {Jahr}"});
        VorlageAnlegen({2, true, "1200", "4210", 595, 500, 95, "N", "Miete"});
        Fälligkeit(1, 1, 15);
        Fälligkeit(1, 2, 31);
        Fälligkeit(2, 4, 1);
    }

    // The state is built anew on each call, so options of an earlier list do not carry over.
    Listenergebnis Liste(int16_t art, const ListeOptionen& o = {})
    {
        Listenzustand z = Zustand(art);
        Listenergebnis e;
        Berechnen(z, o, e);
        return e;
    }

    // A run over the proposals of rows `zeilen` (all when empty).
    static Vorschlagslauf Lauf(const Listenergebnis& e, int16_t art, std::vector<int> zeilen = {})
    {
        Vorschlagslauf l;
        l.Listenart = art;
        // Counts all proposals of the list, not the chosen ones: with three proposals and zeilen
        // {1}, Zeilen is 3 while Vorschläge holds one entry.
        l.Zeilen = long(e.Buchungsvorschläge.size());
        l.Fenstertitel = art == 802 ? u("Dauerbuchungen 2024") : u("Abschreibungen 2024");
        // An empty selection stands for all rows, so a run without any row cannot be requested
        // from a list that has proposals.
        if (zeilen.empty())
            l.Vorschläge = e.Buchungsvorschläge;
        // Each number must be a row that has a proposal, because the result is dereferenced at
        // once. The proposals keep the order of `zeilen`.
        for (int z : zeilen)
            l.Vorschläge.push_back(*BuchungsvorschlagZurZeile(e, z));
        return l;
    }

    // Gives the first column of the first row, or an empty Variant when the query finds nothing.
    // Further rows are ignored, so the condition should identify a single record. The values in
    // `p` fill the question marks in order.
    Variant Wert(const QString& sql, const std::vector<Variant>& p = {})
    {
        auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, p);
        return rs->Eof() ? Variant() : rs->Value(0);
    }

    // Meant for Count(*) queries, which return a row even when nothing matches.
    long Anzahl(const QString& sql, const std::vector<Variant>& p = {}) { return Wert(sql, p).toLong(); }

    // Every value of Kontenwerte, row by row.
    QStringList Kontenwerte()
    {
        QStringList t;
        auto rs = db().OpenRecordset(u("SELECT * FROM Kontenwerte"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList z;
            for (int i = 0; i < rs->FieldCount(); ++i) {
                const Variant v = rs->Value(i);
                // An amount never posted counts as 0.
                z << (v.isNullOrEmpty()                           ? u("0")
                      : v.type() == Variant::Type::Currency ? v.toCurrency().toPlainString()
                                                            : v.toString());
            }
            t << z.join(u'|');
        }
        // The query has no ORDER BY, and a rebuild may store the rows in another order. Sorting
        // makes two snapshots comparable by content alone.
        t.sort();
        return t;
    }

    // The account values agree with what the booking reorganisation builds from the journal.
    void KontenwerteWieNeuAufgebaut()
    {
        // The snapshot has to be taken before the reorganisation rebuilds the table; read later,
        // it would compare the rebuilt values with themselves.
        const QStringList vorher = Kontenwerte();
        {
            Testskript s({vbNo});   // the split-line check of the reorganisation is not wanted
            BuchungsReorganisation(false, false);
        }
        EXPECT_EQ(vorher, Kontenwerte());
    }

    // The column name is put into the SQL text because a parameter can only stand for a value;
    // account and year are bound.
    Currency Kontowert(const char* konto, const char* feld, int16_t jahr = 2024)
    {
        return Wert(u("SELECT %1 FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?").arg(u(feld)),
                    {Variant(u(konto)), Variant(jahr)})
            .toCurrency();
    }
};

// Assets with their depreciation table entry of 2024 and the depreciation proposals.
class Abschreibungsbuchung : public Listenbuchungen {
protected:
    // Creates the asset and its 2024 table row together under one number. The callers keep
    // restwert - wert = planRestwert, as in 5000 - 1200 = 3800. A null status means that no month
    // has been recorded, while "JJ" covers January and February.
    void AnlageAnlegen(int16_t nr, double restwert, double wert, double planRestwert, const Variant& status = Variant::null(),
                       double kumuliert = 0)
    {
        testutil::ZeileEinfügen(db(), u("Anlagen"),
                                {{u("Nr"), Variant(nr)},
                                 {u("Bezeichnung1"), Variant(u("Anlage %1").arg(nr))},
                                 {u("Ausgangskonto"), Variant(u("0400"))},
                                 {u("Gegenkonto"), Variant(u("4830"))},
                                 {u("Anschaffungsdatum"), D(2020, 4, 10)},
                                 {u("Aufteilungsart"), Variant(u("J"))},
                                 {u("AfADauer"), Variant(int16_t(10))},
                                 {u("Restwert"), Variant(Euro(restwert))},
                                 {u("LetztesAfAJahr"), Variant(int16_t(2023))}});
        testutil::ZeileEinfügen(db(), u("AFATabellen"),
                                {{u("AnlageNr"), Variant(nr)},
                                 {u("Jahr"), Variant(int16_t(2024))},
                                 {u("Wert"), Variant(Euro(wert))},
                                 {u("Restwert"), Variant(Euro(planRestwert))},
                                 {u("Status"), Variant(false)},
                                 {u("AfAMonatsStatus"), status},
                                 {u("AfAMonateKumuliert"), Variant(Euro(kumuliert))}});
    }

    Listenergebnis AfA(int16_t art, int16_t monat = 1, const Variant& datum = Variant())
    {
        ListeOptionen o;
        o.SSDBOptSet1[0] = art;
        // The month counts from 1 but the list index from 0: March is 3 and becomes index 2.
        o.Combo1[0].ListIndex = int16_t(monat - 1);
        o.VonBisDatum[1] = datum;
        return Liste(803, o);
    }

    // Kind and month must be those the list was computed with, since nothing in the result is
    // compared with them here. Unlike the list index, Einzelmonat keeps counting from 1.
    Vorschlagslauf AfALauf(const Listenergebnis& e, int16_t art, int16_t monat = 1, std::vector<int> zeilen = {})
    {
        Vorschlagslauf l = Lauf(e, 803, std::move(zeilen));
        l.AfAArt = art;
        l.Einzelmonat = monat;
        return l;
    }

    Variant Anlagefeld(int16_t nr, const char* feld) { return Wert(u("SELECT %1 FROM Anlagen WHERE Nr = ?").arg(u(feld)), {Variant(nr)}); }
    Variant Tabellenfeld(int16_t nr, const char* feld)
    {
        // The year is fixed to the one AnlageAnlegen writes, so the asset number alone identifies
        // the row.
        return Wert(u("SELECT %1 FROM AFATabellen WHERE AnlageNr = ? AND Jahr = 2024").arg(u(feld)), {Variant(nr)});
    }
};
