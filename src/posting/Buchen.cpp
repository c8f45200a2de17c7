#include "posting/Buchen.h"

#include <algorithm>
#include <utility>

#include <QHash>
#include <QStringList>

#include "base/Laufzeitfehler.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenabfragen.h"

namespace {

const QString FeldLfdNr = QStringLiteral("LfdNr");
const QString FeldKontoNr = QStringLiteral("KontoNr");
const QString FeldSoll = QStringLiteral("Soll");
const QString FeldHaben = QStringLiteral("Haben");

// The 24 month columns, built once: [monat][0 = Soll, 1 = Haben], monat 1..12.
const std::array<std::array<QString, 2>, 13>& Monatsfelder()
{
    static const std::array<std::array<QString, 2>, 13> felder = [] {
        std::array<std::array<QString, 2>, 13> f;
        for (int16_t m = 1; m <= 12; ++m)
            f[size_t(m)] = {MonatSollFeld(m), MonatHabenFeld(m)};
        return f;
    }();
    return felder;
}

// Reads one value of a source; nullopt when it cannot be read.
template <typename F>
std::optional<Variant> Lesen(F&& lesen)
{
    try {
        return lesen();
    } catch (const dao::Fehler&) {
        return std::nullopt;
    }
}

void LfdNrSetzen(BuchungsWerte& w, const std::optional<Variant>& v)
{
    bool ok = false;
    if (v) {
        const int32_t n = v->toLong(&ok);
        if (ok)
            w.LfdNr = n;
    }
}

void FlagSetzen(bool& ziel, const std::optional<Variant>& v)
{
    bool ok = false;
    if (v) {
        const bool b = v->toBool(&ok);
        if (ok)
            ziel = b;
    }
}

void DatumSetzen(Date& ziel, const std::optional<Variant>& v)
{
    bool ok = false;
    if (v && !v->isNullOrEmpty()) {
        const Date d = v->toDate(&ok);
        if (ok)
            ziel = d;
    }
}

void BetragSetzen(Variant& ziel, const std::optional<Variant>& v)
{
    if (!v)
        return;
    if (v->isNull()) {
        ziel = *v;
        return;
    }
    bool ok = false;
    const Currency c = v->toCurrency(&ok);
    if (ok)
        ziel = Variant(c);
}

void AusRecordset(BuchungsWerte& w, dao::Recordset& rs)
{
    LfdNrSetzen(w, Lesen([&] { return rs.Value(FeldLfdNr); }));
    FlagSetzen(w.EA, Lesen([&] { return rs.Value(QStringLiteral("EA")); }));
    FlagSetzen(w.Splittbuchung, Lesen([&] { return rs.Value(QStringLiteral("Splittbuchung")); }));
    static const std::array<QString, 4> betragsfelder{QString(), QStringLiteral("Brutto"), QStringLiteral("Netto"),
                                                      QStringLiteral("UStBetrag")};
    static const std::array<QString, 4> kontofelder{QString(), QStringLiteral("Ausgangskonto"),
                                                    QStringLiteral("Gegenkonto"), QStringLiteral("UStKonto")};
    for (size_t n = 1; n <= 3; ++n) {
        if (auto v = Lesen([&] { return rs.Value(betragsfelder[n]); }))
            w.Betrag[n] = *v;
        if (auto v = Lesen([&] { return rs.Value(kontofelder[n]); }))
            w.Konto[n] = *v;
    }
    DatumSetzen(w.Belegdatum, Lesen([&] { return rs.Value(QStringLiteral("Belegdatum")); }));
}

void AusGitter(BuchungsWerte& w, const Buchungsgitterzeile& zeile)
{
    auto zelle = [&](const char* schlüssel) -> std::optional<Variant> {
        const auto it = zeile.constFind(QString::fromUtf8(schlüssel));
        if (it == zeile.constEnd())
            return std::nullopt;
        return *it;
    };
    LfdNrSetzen(w, zelle("Journal.LfdNr"));
    FlagSetzen(w.EA, zelle("EA"));
    FlagSetzen(w.Splittbuchung, zelle("Splittbuchung"));
    const char* betragsspalten[] = {nullptr, "Brutto", "Netto", "UStBetrag"};
    const char* kontospalten[] = {nullptr, "Ausgangskonto", "Gegenkonto", "UStKonto"};
    for (size_t n = 1; n <= 3; ++n) {
        // A grid cell must convert to an amount; an empty cell keeps the value the element had.
        if (auto v = zelle(betragsspalten[n]); v && !v->isNullOrEmpty())
            BetragSetzen(w.Betrag[n], v);
        if (auto v = zelle(kontospalten[n]))
            w.Konto[n] = *v;
    }
    DatumSetzen(w.Belegdatum, zelle("Belegdatum"));
}

void AusMaske(BuchungsWerte& w, const Buchungsmaskenwerte& m)
{
    LfdNrSetzen(w, m.LfdNr);
    FlagSetzen(w.EA, m.EA);
    w.Splittbuchung = m.Registerkarte == 1;
    w.Betrag[1] = m.Brutto;
    w.Betrag[2] = m.Netto;
    w.Betrag[3] = m.UStBetrag;
    w.Konto[1] = m.KontoAusgang;
    w.Konto[2] = m.KontoGegen;
    w.Konto[3] = m.KontoUSt;
    if (m.Registerkarte == 0 || m.Registerkarte == 1)
        DatumSetzen(w.Belegdatum, m.Belegdatum[size_t(m.Registerkarte)]);
}

// A failed step of the posting: the error and whether it is shown.
struct Buchungsfehler {
    int Nummer = 0;
    QString Beschreibung;
    bool Splittzeilen = false;   // message of the split lines
    bool Melden = true;          // false: a failure before any row was to be written
};

// The statements that add an amount to one month column of Kontenwerte, prepared once per open
// client database and kept while it is open: [monat][0 = Soll, 1 = Haben], monat 1..12.
class Kontenwertebefehle {
public:
    static Kontenwertebefehle& Für(const dao::DatabasePtr& db)
    {
        static Kontenwertebefehle b;
        if (b.db_.lock() != db) {
            b = Kontenwertebefehle();
            b.db_ = db;
        }
        return b;
    }

    // UPDATE … SET feld = feld + ? WHERE KontoNr = ? AND Buchungsjahr = ?; the layer adds amounts
    // exactly (to the ten-thousandth), Null counts as nothing posted yet, and a total beyond the
    // amount type fails the statement with an overflow.
    dao::QueryDef& Plus(int16_t monat, bool haben)
    {
        dao::QueryDefPtr& b = plus_[size_t(monat)][haben ? 1 : 0];
        if (!b || !b->IsOpen()) {
            const QString& feld = Monatsfelder()[size_t(monat)][haben ? 1 : 0];
            b = Datenbank().CreateQueryDef(QStringLiteral("UPDATE Kontenwerte SET %1 = CCur(Nz(%1, 0) + ?) WHERE KontoNr = ? AND Buchungsjahr = ?").arg(feld));
        }
        return *b;
    }

    // The new row of (konto, jahr) with the amount in its month column.
    dao::QueryDef& Neu(int16_t monat, bool haben)
    {
        dao::QueryDefPtr& b = neu_[size_t(monat)][haben ? 1 : 0];
        if (!b || !b->IsOpen()) {
            const QString& feld = Monatsfelder()[size_t(monat)][haben ? 1 : 0];
            b = Datenbank().CreateQueryDef(QStringLiteral("INSERT INTO Kontenwerte (%1, KontoNr, Buchungsjahr) VALUES (?, ?, ?)").arg(feld));
        }
        return *b;
    }

    // Adds gathered sums to the row of (konto, jahr) with one statement (Monatszeile): a column
    // whose bit is set in `gebucht` takes its sum, the others stay as they are; a missing row is
    // created first. Columns: (month - 1) * 2 + 0 debit / 1 credit.
    void MonatssummenSchreiben(const QString& konto, int16_t jahr, const std::array<Currency, 24>& summe, uint32_t gebucht)
    {
        werte_.clear();
        for (size_t spalte = 0; spalte < 24; ++spalte) {
            werte_.emplace_back(int16_t(((gebucht >> spalte) & 1) ? 1 : 0));
            werte_.emplace_back(summe[spalte]);
        }
        werte_.emplace_back(konto);
        werte_.emplace_back(jahr);
        dao::QueryDef& zeile = Monatszeile();
        zeile.Execute(werte_);
        if (zeile.RecordsAffected() == 0) {
            Leerzeile().Execute({Variant(konto), Variant(jahr)});
            zeile.Execute(werte_);
        }
    }

private:
    // All 24 month columns of (konto, jahr) at once: per column a flag (0 leaves it as it is) and the
    // amount added as by Plus.
    dao::QueryDef& Monatszeile()
    {
        if (!zeile_ || !zeile_->IsOpen()) {
            QStringList spalten;
            for (int16_t m = 1; m <= 12; ++m)
                for (const QString& feld : Monatsfelder()[size_t(m)])
                    spalten << QStringLiteral("%1 = IIF(? <> 0, CCur(Nz(%1, 0) + ?), %1)").arg(feld);
            zeile_ = Datenbank().CreateQueryDef(QStringLiteral("UPDATE Kontenwerte SET ") + spalten.join(QStringLiteral(", "))
                                                + QStringLiteral(" WHERE KontoNr = ? AND Buchungsjahr = ?"));
        }
        return *zeile_;
    }

    // The empty row of (konto, jahr).
    dao::QueryDef& Leerzeile()
    {
        if (!leer_ || !leer_->IsOpen())
            leer_ = Datenbank().CreateQueryDef(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES (?, ?)"));
        return *leer_;
    }

    dao::Database& Datenbank()
    {
        dao::DatabasePtr db = db_.lock();
        if (!db || !db->IsOpen())
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
        return *db;
    }

    std::weak_ptr<dao::Database> db_;
    std::array<std::array<dao::QueryDefPtr, 2>, 13> plus_{}, neu_{};
    dao::QueryDefPtr zeile_, leer_;
    std::vector<Variant> werte_;   // the values of MonatssummenSchreiben, kept for their storage
};

// The amounts of many postings gathered per Kontenwerte row and written with one statement per
// row. A row that is missing is created by the first posting that names it (in its spelling), and
// every month column that a posting touched ends as if the postings had been written one by one:
// Null counts 0 and amounts add exactly.
class Monatssummen {
public:
    void Hinzufügen(const QString& konto, int16_t jahr, int16_t monat, bool haben, Currency betrag)
    {
        const auto schlüssel = std::make_pair(konto, jahr);
        auto it = index_.constFind(schlüssel);
        size_t nr = 0;
        if (it == index_.constEnd()) {
            nr = zeilen_.size();
            index_.insert(schlüssel, nr);
            zeilen_.push_back(Zeile{konto, jahr, {}, 0});
        } else {
            nr = *it;
        }
        Zeile& z = zeilen_[nr];
        const size_t spalte = size_t(monat - 1) * 2 + (haben ? 1 : 0);
        z.Summe[spalte] += betrag;
        z.Gebucht |= uint32_t(1) << spalte;
    }

    void Schreiben(Kontenwertebefehle& befehle)
    {
        for (const Zeile& z : zeilen_)
            befehle.MonatssummenSchreiben(z.Konto, z.Jahr, z.Summe, z.Gebucht);
        zeilen_.clear();
        index_.clear();
    }

private:
    struct Zeile {
        QString Konto;
        int16_t Jahr = 0;
        std::array<Currency, 24> Summe;  // (month - 1) * 2 + 0 debit / 1 credit
        uint32_t Gebucht = 0;
    };
    std::vector<Zeile> zeilen_;
    QHash<std::pair<QString, int16_t>, size_t> index_;
};

}  // namespace

// The sums of a gathering (Kontenwertesammlung), kept per Kontenwerte row. Each row is looked up
// once, when a posting first names it: its stored month values make the check of each later
// posting against the amount type exact without a statement. Nothing is written before the sums
// are: a missing row is created then, by the first spelling that posted into it. Every amount is
// noted with the transaction level it was posted at until that level is committed into the
// gathering's own, so that a failed call or a rolled-back level takes its amounts out again; a
// column (and a missing row) counts as posted while a posting into it stands.
class Kontenwertespeicher : public dao::Ebenenbegleiter {
public:
    // A bulk run writes far more pages than it reads again: while it gathers, the client file keeps
    // at most this many kilobytes of them in memory (the rest go into the file before the commit).
    static constexpr int Seitenspeicher = 32768;

    Kontenwertespeicher(const dao::DatabasePtr& db, int ebene) : db_(db), ebene_(ebene)
    {
        db->Seitenspeicher(Seitenspeicher);
    }
    ~Kontenwertespeicher() override { SeitenspeicherZurückgeben(); }

    bool Sammelt(const dao::DatabasePtr& db, int tiefe) const
    {
        return sammelnd_ && !beendet_ && tiefe >= ebene_ && db_.lock() == db;
    }
    void Anhalten() { sammelnd_ = false; }

    // The notes so far: what a call posted after it can be taken out again (Zurücknehmen).
    size_t Marke() const { return rücknahme_.size(); }
    // A call at level `tiefe` is done: at the gathering's own level its notes are not needed.
    void Abschließen(size_t marke, int tiefe)
    {
        if (tiefe <= ebene_)
            rücknahme_.resize(std::min(marke, rücknahme_.size()));
    }
    // Takes out every amount noted since `marke`.
    void Zurücknehmen(size_t marke)
    {
        while (rücknahme_.size() > marke) {
            const Rücknahme& r = rücknahme_.back();
            Zeile& z = zeilen_[r.Zeile];
            z.Summe[r.Spalte] = Currency::fromRaw(z.Summe[r.Spalte].raw() - r.Betrag.raw());
            --z.Anzahl[r.Spalte];
            rücknahme_.pop_back();
        }
    }

    // Adds `betrag` to the month column of (konto, jahr) as Verbuchung::Buchen would write it, at
    // transaction level `tiefe`. `nurVorhandene`: only into a row that exists (in the file or by
    // a gathered posting).
    void Buchen(const QString& konto, int16_t jahr, int16_t monat, bool haben, Currency betrag, bool nurVorhandene, int tiefe)
    {
        const size_t nr = ZeileFinden(konto, jahr);
        Zeile& zeile = zeilen_[nr];
        if (nurVorhandene && !zeile.Vorhanden && !zeile.Gebucht())
            return;
        const size_t spalte = size_t(monat - 1) * 2 + (haben ? 1 : 0);
        // The column's rule: a month total lies within ±900 000 000 000.
        const __int128 neu = __int128(zeile.Basis[spalte].raw()) + zeile.Summe[spalte].raw() + betrag.raw();
        const __int128 grenze = __int128(900000000000LL) * 10000;
        if (neu > grenze || neu < -grenze)
            throw dao::Fehler(dao::Fehlernummer::NumerischerUeberlauf, dao::FehlerText(dao::Fehlernummer::NumerischerUeberlauf));
        zeile.Summe[spalte] = Currency::fromRaw(int64_t(__int128(zeile.Summe[spalte].raw()) + betrag.raw()));
        ++zeile.Anzahl[spalte];
        rücknahme_.push_back({nr, spalte, betrag, tiefe});
    }

    // Writes the sums: per row one statement that adds them to what the row holds (a missing row
    // is created first), then forgets every row: what stands in the file is read again.
    void Schreiben(Kontenwertebefehle& befehle)
    {
        for (Zeile& z : zeilen_) {
            if (!z.Gebucht())
                continue;
            uint32_t gebucht = 0;
            for (size_t spalte = 0; spalte < 24; ++spalte)
                if (z.Anzahl[spalte] > 0)
                    gebucht |= uint32_t(1) << spalte;
            befehle.MonatssummenSchreiben(z.Konto, z.Jahr, z.Summe, gebucht);
            // Written: a second attempt (after a failure further on) does not add it again.
            z.Anzahl.fill(0);
        }
        // The rollback of an open nested level now undoes its part in the file.
        zeilen_.clear();
        index_.clear();
        rücknahme_.clear();
    }

    void Schreiben()
    {
        dao::DatabasePtr db = db_.lock();
        if (!beendet_ && db && db->IsOpen())
            Schreiben(Kontenwertebefehle::Für(db));
    }

    void VorFestschreiben(int ebene) override
    {
        if (ebene == ebene_)
            Schreiben();
    }

    void NachEnde(int ebene, bool festgeschrieben) override
    {
        if (beendet_)
            return;
        if (ebene <= ebene_) {
            // Written before the commit, or rolled back with the level.
            beendet_ = true;
            SeitenspeicherZurückgeben();
            zeilen_.clear();
            index_.clear();
            rücknahme_.clear();
            tabelle_.reset();
            Selbst.reset();  // the workspace holds it while it is called
            return;
        }
        // The notes are in the order of their levels, the deepest last.
        size_t marke = rücknahme_.size();
        while (marke > 0 && rücknahme_[marke - 1].Tiefe >= ebene)
            --marke;
        if (!festgeschrieben) {
            Zurücknehmen(marke);
        } else if (ebene - 1 <= ebene_) {
            rücknahme_.resize(marke);
        } else {
            for (size_t i = marke; i < rücknahme_.size(); ++i)
                rücknahme_[i].Tiefe = ebene - 1;
        }
    }

    std::shared_ptr<Kontenwertespeicher> Selbst;  // held until its level ends

private:
    struct Zeile {
        QString Konto;   // as the row stores it (a missing row: as the first posting wrote it)
        int16_t Jahr = 0;
        bool Vorhanden = false;          // in the file when it was looked up
        std::array<Currency, 24> Basis;  // the row's values then (Null as 0)
        std::array<Currency, 24> Summe;  // gathered: (month - 1) * 2 + 0 debit / 1 credit
        std::array<uint32_t, 24> Anzahl{};  // postings that stand per column
        bool Gebucht() const
        {
            return std::any_of(Anzahl.begin(), Anzahl.end(), [](uint32_t n) { return n > 0; });
        }
    };
    struct Rücknahme {
        size_t Zeile;
        size_t Spalte;
        Currency Betrag;
        int Tiefe;
    };

    void SeitenspeicherZurückgeben()
    {
        if (seitenspeicherZurück_)
            return;
        seitenspeicherZurück_ = true;
        if (dao::DatabasePtr db = db_.lock(); db && db->IsOpen()) {
            try {
                db->Seitenspeicher(0);
            } catch (const dao::Fehler&) {
                // A cache left smaller only costs time.
            }
        }
    }

    size_t ZeileFinden(const QString& konto, int16_t jahr)
    {
        const auto schlüssel = std::make_pair(konto, jahr);
        if (const auto it = index_.constFind(schlüssel); it != index_.constEnd())
            return *it;
        dao::DatabasePtr db = db_.lock();
        if (!db)
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
        Zeile z;
        z.Jahr = jahr;
        z.Konto = konto;
        if (!tabelle_) {
            tabelle_ = db->OpenRecordset(QStringLiteral("Kontenwerte"), dao::RecordsetTyp::Table);
            tabelle_->SetIndex(QStringLiteral("Buchen"));
        }
        tabelle_->Seek(QStringLiteral("="), {Variant(konto), Variant(jahr)});
        if (!tabelle_->NoMatch()) {
            z.Vorhanden = true;
            z.Konto = tabelle_->Value(FeldKontoNr).toString();
            for (int16_t m = 1; m <= 12; ++m)
                for (size_t h = 0; h < 2; ++h)
                    z.Basis[size_t(m - 1) * 2 + h] = BetragOderNullLesen(tabelle_->Value(Monatsfelder()[size_t(m)][h]));
            // Another spelling of the same row may be known already.
            if (const auto it = index_.constFind(std::make_pair(z.Konto, jahr)); it != index_.constEnd()) {
                index_.insert(schlüssel, *it);
                return *it;
            }
            index_.insert(std::make_pair(z.Konto, jahr), zeilen_.size());
        }
        zeilen_.push_back(std::move(z));
        index_.insert(schlüssel, zeilen_.size() - 1);
        return zeilen_.size() - 1;
    }

    static Currency BetragOderNullLesen(const Variant& v)
    {
        bool ok = false;
        const Currency c = v.isNullOrEmpty() ? Currency() : v.toCurrency(&ok);
        return v.isNullOrEmpty() || ok ? c : Currency();
    }

    std::weak_ptr<dao::Database> db_;
    dao::RecordsetPtr tabelle_;  // Kontenwerte on its index "Buchen" (KontoNr, Buchungsjahr)
    int ebene_;
    bool sammelnd_ = true;
    bool beendet_ = false;
    bool seitenspeicherZurück_ = false;
    std::vector<Zeile> zeilen_;
    QHash<std::pair<QString, int16_t>, size_t> index_;
    std::vector<Rücknahme> rücknahme_;
};

namespace {

// The gathering open now (at most one: a gathering opened inside another adds to the outer one).
std::weak_ptr<Kontenwertespeicher>& OffeneSammlung()
{
    static std::weak_ptr<Kontenwertespeicher> s;
    return s;
}

// The posting of one call: the target of each amount.
class Verbuchung {
public:
    // With `summen` the postings are gathered there and written when it is written (a posting
    // into existing rows only writes what was gathered first and then itself).
    explicit Verbuchung(Kontenwertebefehle& befehle, Monatssummen* summen = nullptr) : befehle_(befehle), summen_(summen) {}
    // Gathers the postings in an open gathering, at transaction level `tiefe`.
    void Sammeln(Kontenwertespeicher* speicher, int tiefe)
    {
        speicher_ = speicher;
        tiefe_ = tiefe;
    }

    // Adds `betrag` to the month field of (konto, jahr). Without a row one is created unless
    // `nurVorhandene` is set, in which case nothing is posted.
    void Buchen(const QString& konto, int16_t jahr, int16_t monat, bool haben, Currency betrag,
                bool nurVorhandene)
    {
        if (speicher_) {
            speicher_->Buchen(konto, jahr, monat, haben, betrag, nurVorhandene, tiefe_);
            return;
        }
        if (summen_) {
            if (!nurVorhandene) {
                summen_->Hinzufügen(konto, jahr, monat, haben, betrag);
                return;
            }
            summen_->Schreiben(befehle_);
        }
        const std::vector<Variant> werte{Variant(betrag), Variant(konto), Variant(jahr)};
        dao::QueryDef& plus = befehle_.Plus(monat, haben);
        try {
            plus.Execute(werte);
        } catch (const dao::Fehler& f) {
            if (f.Nummer == Laufzeitfehlernummer::Ueberlauf)
                UeberlaufAusloesen();
            throw;
        }
        if (plus.RecordsAffected() == 0 && !nurVorhandene)
            befehle_.Neu(monat, haben).Execute(werte);
    }

private:
    Kontenwertebefehle& befehle_;
    Monatssummen* summen_ = nullptr;
    Kontenwertespeicher* speicher_ = nullptr;
    int tiefe_ = 0;
};

// Positions of KontoNr, Soll and Haben in the copy of the prior lines: by the copy's own field
// names, else by the field order of the line set (the copy came from a recordset like it).
std::optional<std::array<int, 3>> Zeilenspalten(const Splittzeilenkopie& kopie, dao::Recordset* zeilen)
{
    std::array<int, 3> pos{-1, -1, -1};
    const QString namen[3] = {FeldKontoNr, FeldSoll, FeldHaben};
    if (!kopie.Felder.isEmpty()) {
        for (int i = 0; i < 3; ++i)
            pos[size_t(i)] = int(kopie.Felder.indexOf(namen[i], 0));
        for (int i = 0; i < 3; ++i)
            if (pos[size_t(i)] < 0)
                for (int j = 0; j < kopie.Felder.size(); ++j)
                    if (kopie.Felder[j].compare(namen[i], Qt::CaseInsensitive) == 0)
                        pos[size_t(i)] = j;
    } else if (zeilen) {
        for (int j = 0; j < zeilen->FieldCount(); ++j)
            for (int i = 0; i < 3; ++i)
                if (zeilen->Fields(j).Name().compare(namen[i], Qt::CaseInsensitive) == 0)
                    pos[size_t(i)] = j;
    }
    for (int p : pos)
        if (p < 0 || size_t(p) >= kopie.Werte.size())
            return std::nullopt;
    return pos;
}

Currency BetragOderNull(const Variant& v)
{
    if (v.isNullOrEmpty())
        return Currency();
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    if (!ok)
        throw dao::Fehler(dao::Fehlernummer::TypKonvertierung, dao::FehlerText(dao::Fehlernummer::TypKonvertierung));
    return c;
}

QString KontoText(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// One split line: Soll on the debit side, Haben on the credit side, each when it is not zero.
void ZeileBuchen(Verbuchung& v, const Variant& konto, const Variant& soll, const Variant& haben,
                 const Buchungsperiode& p, int vorzeichen, bool nurVorhandene)
{
    const QString k = KontoText(konto);
    if (k.isEmpty())
        return;
    const Currency s = BetragOderNull(soll);
    const Currency h = BetragOderNull(haben);
    if (!s.isZero())
        v.Buchen(k, p.Jahr, p.Monat, false, s * vorzeichen, nurVorhandene);
    if (!h.isZero())
        v.Buchen(k, p.Jahr, p.Monat, true, h * vorzeichen, nurVorhandene);
}

// Posts one state; element 1 with sign -1, element 2 with +1. The new split lines come from
// `neueZeilen` when it is given, else from `zeilen`. Throws Buchungsfehler.
void StandBuchen(Verbuchung& v, const BuchungsWerte& w, int element, dao::Recordset* zeilen,
                 const Splittzeilenkopie* vorherigeZeilen, const Splittzeilenkopie* neueZeilen)
{
    // The document date decides year and month: without a valid one nothing can be posted (an
    // unset date would post into the year 1899).
    if (w.Belegdatum == Date() || w.Belegdatum.year() < 100 || w.Belegdatum.year() > 9999)
        throw Buchungsfehler{dao::Fehlernummer::TypKonvertierung,
                             QStringLiteral("Die Buchung %1 hat kein gültiges Belegdatum.").arg(w.LfdNr), false, true};
    const Buchungsperiode p = BuchungsperiodeVonDatum(w.Belegdatum);
    const int vorzeichen = element == 1 ? -1 : 1;
    if (!w.Splittbuchung) {
        try {
            for (size_t n = 1; n <= 3; ++n) {
                const Variant& betrag = w.Betrag[n];
                const Variant& konto = w.Konto[n];
                if (betrag.isNullOrEmpty() || konto.isNullOrEmpty())
                    continue;
                const Currency b = BetragOderNull(betrag);
                const QString k = KontoText(konto);
                if (b.isZero() || k.isEmpty())
                    continue;
                // Gross amount on the debit side of an income, net and VAT on the credit side;
                // an expense swaps every side.
                const bool haben = (n == 1) == w.EA;
                v.Buchen(k, p.Jahr, p.Monat, haben, b * vorzeichen, false);
            }
        } catch (const dao::Fehler& f) {
            throw Buchungsfehler{f.Nummer, f.Beschreibung, false, true};
        }
        return;
    }

    if (element == 1) {
        if (!vorherigeZeilen || vorherigeZeilen->Werte.empty())
            return;
        const auto pos = Zeilenspalten(*vorherigeZeilen, zeilen);
        if (!pos)
            throw Buchungsfehler{dao::Fehlernummer::ElementNichtGefunden,
                                 dao::FehlerText(dao::Fehlernummer::ElementNichtGefunden), true, false};
        const auto& werte = vorherigeZeilen->Werte;
        const size_t anzahl = werte[size_t((*pos)[0])].size();
        try {
            for (size_t z = 0; z < anzahl; ++z)
                ZeileBuchen(v, werte[size_t((*pos)[0])][z], werte[size_t((*pos)[1])].at(z),
                            werte[size_t((*pos)[2])].at(z), p, vorzeichen, true);
        } catch (const dao::Fehler& f) {
            throw Buchungsfehler{f.Nummer, f.Beschreibung, true, true};
        }
        return;
    }

    // The new lines: a split state without lines cannot be posted.
    if (neueZeilen) {
        const auto pos = Zeilenspalten(*neueZeilen, nullptr);
        if (neueZeilen->Werte.empty() || !pos || neueZeilen->Werte[size_t((*pos)[0])].empty())
            throw Buchungsfehler{dao::Fehlernummer::KeinAktuellerDatensatz,
                                 dao::FehlerText(dao::Fehlernummer::KeinAktuellerDatensatz), true, false};
        const auto& werte = neueZeilen->Werte;
        try {
            for (size_t z = 0; z < werte[size_t((*pos)[0])].size(); ++z)
                ZeileBuchen(v, werte[size_t((*pos)[0])][z], werte[size_t((*pos)[1])].at(z),
                            werte[size_t((*pos)[2])].at(z), p, vorzeichen, false);
        } catch (const dao::Fehler& f) {
            throw Buchungsfehler{f.Nummer, f.Beschreibung, true, true};
        }
        return;
    }
    if (!zeilen)
        throw Buchungsfehler{dao::Fehlernummer::KeinAktuellerDatensatz,
                             dao::FehlerText(dao::Fehlernummer::KeinAktuellerDatensatz), true, false};
    try {
        zeilen->MoveFirst();
    } catch (const dao::Fehler& f) {
        throw Buchungsfehler{f.Nummer, f.Beschreibung, true, false};
    }
    if (zeilen->Eof())
        throw Buchungsfehler{dao::Fehlernummer::KeinAktuellerDatensatz,
                             dao::FehlerText(dao::Fehlernummer::KeinAktuellerDatensatz), true, false};
    try {
        while (!zeilen->Eof()) {
            ZeileBuchen(v, zeilen->Value(FeldKontoNr), zeilen->Value(FeldSoll), zeilen->Value(FeldHaben), p,
                        vorzeichen, false);
            zeilen->MoveNext();
        }
    } catch (const dao::Fehler& f) {
        throw Buchungsfehler{f.Nummer, f.Beschreibung, true, true};
    }
}

void FehlerMelden(const Buchungsfehler& f)
{
    MsgBox((f.Splittzeilen ? QStringLiteral("Es ist ein Fehler beim Verbuchen der Splittzeilen aufgetreten!")
                           : QStringLiteral("Es ist ein Fehler beim Verbuchen aufgetreten!"))
           + QStringLiteral("\r\rNr: ") + QString::number(f.Nummer) + QStringLiteral("\rBeschreibung: ")
           + f.Beschreibung);
}

}  // namespace

Splittzeilenkopie SplittzeilenKopieren(dao::Recordset& zeilen)
{
    Splittzeilenkopie k;
    for (int i = 0; i < zeilen.FieldCount(); ++i)
        k.Felder << zeilen.Fields(i).Name();
    if (zeilen.RecordCount() == 0)
        return k;
    zeilen.MoveFirst();
    k.Werte = zeilen.GetRows(zeilen.RecordCount());
    return k;
}

void BuchungsWerteLaden(int16_t element, Buchungspaar& paar, const Buchungsmaskenwerte* maske,
                        dao::Recordset* journal, const Buchungsgitterzeile* gitter)
{
    if (element != 1 && element != 2)
        return;
    BuchungsWerte& w = paar[element];
    if (journal)
        AusRecordset(w, *journal);
    else if (gitter)
        AusGitter(w, *gitter);
    else if (maske)
        AusMaske(w, *maske);
}

Buchungsperiode BuchungsperiodeVonDatum(Date belegdatum)
{
    return {WirtschaftsjahrVonDatum(belegdatum), GeschäftsmonatErmitteln(int16_t(belegdatum.month()))};
}

namespace {

Kontenwertebefehle& BefehleDesMandanten()
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank || !m.MandantDatenbank->IsOpen())
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
    return Kontenwertebefehle::Für(m.MandantDatenbank);
}

void PaarBuchen(Verbuchung& v, const Buchungspaar& paar, dao::Recordset* zeilen, const Splittzeilenkopie* vorherigeZeilen,
                const Splittzeilenkopie* neueZeilen)
{
    for (int element = 1; element <= 2; ++element) {
        const BuchungsWerte& w = paar[element];
        if (w.LfdNr < 1)
            continue;
        StandBuchen(v, w, element, zeilen, vorherigeZeilen, neueZeilen);
    }
}

// One posting pair in a nested transaction of its own; on failure nothing of it is posted.
bool Verbuchen(const Buchungspaar& paar, dao::Recordset* zeilen, const Splittzeilenkopie* vorherigeZeilen,
               const Splittzeilenkopie* neueZeilen, int16_t meldungen)
{
    dao::Workspace& ws = ArbeitsbereichHolen();
    std::optional<Buchungsfehler> fehler;
    std::optional<dao::Transaktion> transaktion;
    // In an open gathering nothing is written: a failure takes out what this call gathered.
    std::shared_ptr<Kontenwertespeicher> speicher = OffeneSammlung().lock();
    const int tiefe = ws.TransactionLevel();
    if (speicher && !speicher->Sammelt(OffenerMandant().MandantDatenbank, tiefe))
        speicher.reset();
    const size_t marke = speicher ? speicher->Marke() : 0;
    try {
        Kontenwertebefehle& befehle = BefehleDesMandanten();
        Verbuchung v(befehle);
        if (speicher)
            v.Sammeln(speicher.get(), tiefe);
        else
            transaktion.emplace(ws);
        PaarBuchen(v, paar, zeilen, vorherigeZeilen, neueZeilen);
        if (speicher)
            speicher->Abschließen(marke, tiefe);
        else
            transaktion->Commit();
        return true;
    } catch (const Buchungsfehler& f) {
        fehler = f;
    } catch (const dao::Fehler& f) {
        fehler = Buchungsfehler{f.Nummer, f.Beschreibung, false, true};
    } catch (const Laufzeitfehler& f) {
        // A value that leaves the amount type (error 6): nothing of this posting stays.
        fehler = Buchungsfehler{f.Nummer, f.Beschreibung, false, true};
    } catch (const std::exception& e) {
        fehler = Buchungsfehler{dao::Fehlernummer::Allgemein, QString::fromLocal8Bit(e.what()), false, true};
    }
    transaktion.reset();
    if (speicher)
        speicher->Zurücknehmen(marke);
    if (fehler->Melden && meldungen != 0)
        FehlerMelden(*fehler);
    return false;
}

}  // namespace

bool KontenwerteVerbuchen(const Buchungspaar& paar, dao::Recordset* zeilen,
                          const Splittzeilenkopie* vorherigeZeilen, int16_t meldungen)
{
    return Verbuchen(paar, zeilen, vorherigeZeilen, nullptr, meldungen);
}

Sammelverbuchung::Sammelverbuchung(std::function<void(int32_t)> fehlgeschlagen, int blockgröße)
    : fehlgeschlagen_(std::move(fehlgeschlagen)), blockgröße_(std::max(1, blockgröße))
{
    block_.reserve(size_t(blockgröße_));
}

void Sammelverbuchung::Buchen(const Buchungspaar& paar, Splittzeilenkopie zeilen)
{
    block_.emplace_back(paar, std::move(zeilen));
    if (int(block_.size()) >= blockgröße_)
        BlockBuchen();
}

void Sammelverbuchung::Abschließen()
{
    BlockBuchen();
}

void Sammelverbuchung::BlockBuchen()
{
    if (block_.empty())
        return;
    auto neueZeilen = [](const std::pair<Buchungspaar, Splittzeilenkopie>& e) {
        return e.first[2].Splittbuchung ? &e.second : nullptr;
    };
    dao::Workspace& ws = ArbeitsbereichHolen();
    bool gebucht = false;
    try {
        Kontenwertebefehle& befehle = BefehleDesMandanten();
        dao::Transaktion t(ws);
        // The block's amounts are added up per row first: one statement per row and block. In an
        // open gathering they go into it (the block's rollback takes them out again).
        std::shared_ptr<Kontenwertespeicher> speicher = OffeneSammlung().lock();
        if (speicher && !speicher->Sammelt(OffenerMandant().MandantDatenbank, ws.TransactionLevel()))
            speicher.reset();
        Monatssummen summen;
        Verbuchung v(befehle, speicher ? nullptr : &summen);
        if (speicher)
            v.Sammeln(speicher.get(), ws.TransactionLevel());
        for (const auto& e : block_)
            PaarBuchen(v, e.first, nullptr, nullptr, neueZeilen(e));
        summen.Schreiben(befehle);
        t.Commit();
        gebucht = true;
    } catch (...) {
        // The guard has rolled the block back; it is posted again booking by booking below.
    }
    if (!gebucht) {
        // Booking by booking, so that only the failing ones stay out.
        std::vector<int32_t> fehlgeschlagen;
        for (const auto& e : block_)
            if (!Verbuchen(e.first, nullptr, nullptr, neueZeilen(e), 0))
                fehlgeschlagen.push_back(e.first[2].LfdNr >= 1 ? e.first[2].LfdNr : e.first[1].LfdNr);
        block_.clear();
        fehlerhafte_ += long(fehlgeschlagen.size());
        if (fehlgeschlagen_)
            for (int32_t nr : fehlgeschlagen)
                fehlgeschlagen_(nr);
        return;
    }
    block_.clear();
}

Kontenwertesammlung::Kontenwertesammlung()
{
    dao::Workspace& ws = ArbeitsbereichHolen();
    const dao::DatabasePtr& db = OffenerMandant().MandantDatenbank;
    if (ws.TransactionLevel() < 1 || !db || !db->IsOpen())
        return;
    // Inside an open gathering the outer one gathers.
    if (const auto offen = OffeneSammlung().lock(); offen && offen->Sammelt(db, ws.TransactionLevel()))
        return;
    speicher_ = std::make_shared<Kontenwertespeicher>(db, ws.TransactionLevel());
    speicher_->Selbst = speicher_;
    ws.BegleiterAnmelden(speicher_);
    OffeneSammlung() = speicher_;
}

Kontenwertesammlung::~Kontenwertesammlung()
{
    if (speicher_)
        speicher_->Anhalten();
}

void Kontenwertesammlung::Schreiben()
{
    if (speicher_) {
        speicher_->Schreiben();
        return;
    }
    // Opened inside another gathering: that one holds what was posted here.
    const dao::DatabasePtr& db = OffenerMandant().MandantDatenbank;
    if (const auto offen = OffeneSammlung().lock(); offen && offen->Sammelt(db, ArbeitsbereichHolen().TransactionLevel()))
        offen->Schreiben();
}
