// Take-over from the sibling programs: the three readers and their selections, the previews, the
// sender entries, the reset, the checks before a run, the bookings of each source and the marks
// of a source that cannot be written.
#include <map>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Buchungsschreiber.h"
#include "Kontenwerteabgleich.h"
#include "Geschwisterdateien.h"
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "core/Einstellungen.h"
#include "import/geschwister/AccessQuelle.h"
#include "import/geschwister/Geschwisterimport.h"
#include "platform/dao/Betrag.h"

using namespace geschwistertest;

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Takes day and month first and swaps them into the year-first order of fromYmd. The default year
// 2024 matches the client year that SetUp opens, and it is a leap year, which the collective
// document dated D(29, 2) depends on.
Date D(int t, int m, int j = 2024) { return Date::fromYmd(j, m, t); }
// The parse result is dereferenced without a check, so the text has to be one that parseDot
// accepts, with a dot before the decimals as in "59.5".
Variant E(const char* betrag) { return Variant(*Currency::parseDot(QString::fromUtf8(betrag))); }
// Keeps a missing value apart from an empty one: nullptr becomes Null, while "" becomes an empty
// text. The cash-book rows need both, for a VAT account that is absent and for one that is present
// but blank.
Variant T(const char* text) { return text ? Variant(QString::fromUtf8(text)) : Variant::null(); }

// A source that cannot be written, as an Access file is: reads through the SQLite file; writes
// refused. With `fehlerBei` > 0 it stands for a writable source whose n-th flag write fails.
class Teststelle final : public Fremdquelle {
public:
    Teststelle(const QString& pfad, bool beschreibbar, int fehlerBei = 0)
        : innen_(SqliteQuelleÖffnen(pfad)), beschreibbar_(beschreibbar), fehlerBei_(fehlerBei) {}
    QString Pfad() const override { return innen_->Pfad(); }
    QStringList Tabellen() override { return innen_->Tabellen(); }
    std::vector<Fremdfeld> Felder(const QString& t) override { return innen_->Felder(t); }
    std::vector<std::vector<Variant>> Zeilen(const QString& t) override { return innen_->Zeilen(t); }
    bool Beschreibbar() const override { return beschreibbar_; }
    // The order in the condition matters. A source that is not writable throws at once and counts
    // nothing. Otherwise the counter goes up first and is then compared, so with fehlerBei 2 the
    // first call is passed on, the second throws before it reaches innen_, and a third would be
    // passed on again.
    void FlagSetzen(const QString& t, const QString& k, const Variant& s, const QString& f, bool w) override
    {
        if (!beschreibbar_ || ++schreibvorgänge_ == fehlerBei_)
            throw dao::Fehler(3027, QStringLiteral("schreibgeschützt"));
        innen_->FlagSetzen(t, k, s, f, w);
    }

private:
    std::unique_ptr<Fremdquelle> innen_;
    bool beschreibbar_;
    // The counter starts at 0 and is raised before the comparison, so the first write is number 1
    // and a fehlerBei_ of 0 matches no write.
    int fehlerBei_, schreibvorgänge_ = 0;
};

// Gives each test an open client 1 for the year 2024 with a small chart of accounts. A test then
// builds a source file in the temporary folder, reads it with Lesen, hands the selection to the
// import or the reset, and looks at both ends: the client through Journal and Kontenwert, the
// source file through Spalte.
class Geschwisterimport : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal assertion inside a called function ends only that function. The macro carries
        // the failure up, so that SetUp stops here and does not go on to insert accounts into a
        // client that was not opened.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
        // The accounts that the bookings find in the client. 1010, 8401 and 9999 are left out on
        // purpose: tests count on them being copied from the cash book, created anew, or missing
        // on both sides. The 19 per cent on 1576 also fits the VAT split expected for payments, so
        // changing a rate or adding one of these numbers changes expected results further down.
        const struct {
            const char* nr;
            const char* art;
            double prozent;
        } konten[] = {{"1000", "B", 0}, {"1200", "B", 0}, {"1400", "B", 0}, {"1600", "B", 0}, {"8400", "E", 19}, {"4930", "A", 0},
                      {"1776", "V", 19}, {"1576", "V", 19}, {"3736", "E", 0}, {"4730", "A", 0}, {"2150", "A", 0}};
        for (const auto& k : konten)
            testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                    {{QStringLiteral("KontoNr"), QString::fromUtf8(k.nr)},
                                     {QStringLiteral("Bezeichnung"), QStringLiteral("Konto ") + QString::fromUtf8(k.nr)},
                                     {QStringLiteral("Kontoart"), QString::fromUtf8(k.art)},
                                     {QStringLiteral("UStProzent"), k.prozent}});
    }

    // Builds the path and nothing else; the file need not exist, which the tests for missing
    // databases make use of.
    QString Datei(const char* name) const { return dir.file(QString::fromUtf8(name)); }

    // Reads one source over the whole of 2024. Without `quelle` an empty pointer is passed and
    // QuelleLesen works from the file name; a test hands in its own source to refuse writes or let
    // one fail. `absender` matters for payments, where the selection is limited to one sender.
    Quellergebnis Lesen(Quellart art, const QString& datei, bool bereits = false, bool sammel = false, int32_t absender = 0,
                       std::shared_ptr<Fremdquelle> quelle = {})
    {
        Quellauswahl a;
        a.Art = art;
        a.Datei = datei;
        a.Von = D(1, 1);
        a.Bis = D(31, 12);
        a.BereitsImportierte = bereits;
        a.Sammelbeleg = sammel;
        a.AbsenderNr = absender;
        return QuelleLesen(a, std::move(quelle));
    }

    // A cash-book row.
    void Kasse(const QString& pfad, int32_t lfd, Date datum, const char* beleg, const char* aus, const char* geg, const char* ust,
               const char* brutto, const char* netto, const char* ustBetrag, const char* prozent, const char* rechenart, bool ea,
               bool exportiert = false, const Feldwerte& mehr = {})
    {
        // Writes the fields that every cash-book file has. The currency fields exist only when
        // Kassendatei was called with mitWährung, so they are not set here and come in through
        // `mehr`.
        Feldwerte w{{QStringLiteral("LfdNr"), lfd},
                    {QStringLiteral("Belegdatum"), datum},
                    {QStringLiteral("Belegnummer"), T(beleg)},
                    {QStringLiteral("Ausgangskonto"), T(aus)},
                    {QStringLiteral("Gegenkonto"), T(geg)},
                    {QStringLiteral("UStKonto"), T(ust)},
                    {QStringLiteral("Brutto"), E(brutto)},
                    {QStringLiteral("Netto"), E(netto)},
                    {QStringLiteral("UStBetrag"), E(ustBetrag)},
                    {QStringLiteral("UStProzent"), E(prozent)},
                    {QStringLiteral("Rechenart"), T(rechenart)},
                    {QStringLiteral("EA"), ea},
                    {QStringLiteral("Buchungstext"), QStringLiteral("Kasse %1").arg(lfd)},
                    {QStringLiteral("FibuExport"), exportiert}};
        // The extra fields go behind the fixed ones. They should be fields not yet named above,
        // such as Währung or StapelNr, because nothing here replaces an earlier entry of the same
        // name.
        w.insert(w.end(), mehr.begin(), mehr.end());
        Zeile(pfad, QStringLiteral("Journal"), w);
    }

    // The client's Journal rows by LfdNr, each as field → value.
    std::vector<std::map<QString, Variant>> Journal(const QString& tabelle = QStringLiteral("Journal"),
                                                    const QString& ordnung = QStringLiteral("LfdNr"))
    {
        // Table and order are pasted into the SQL text, so callers pass fixed names only. The same
        // helper reads Splittbuchungen, with "LfdNr, LfdZeile" as the order.
        std::vector<std::map<QString, Variant>> zeilen;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabelle, ordnung), dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            std::map<QString, Variant> z;
            // The keys are the field names exactly as the client's table spells them, and the map
            // is case-sensitive. The client has USTBetrag and USTKonto where the cash book has
            // UStBetrag and UStKonto; a wrong spelling makes at() throw in the test.
            for (int i = 0; i < rs->FieldCount(); ++i)
                z[rs->Fields(i).Name()] = rs->Value(i);
            zeilen.push_back(z);
        }
        return zeilen;
    }

    // Adds up one side of an account over the twelve month fields, whose names are put together
    // with a two-digit month: month 2 and "Haben" give Monat02Haben. An account without a row in
    // Kontenwerte yields zero. The year is not part of the condition, so rows of several years
    // would be added together.
    Currency Kontenwert(const char* konto, const char* seite)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Kontenwerte WHERE KontoNr = ?"), dao::RecordsetTyp::Snapshot, 0,
                                     {Variant(QString::fromUtf8(konto))});
        Currency s;
        for (; !rs->Eof(); rs->MoveNext())
            for (int m = 1; m <= 12; ++m)
                s += dao::BetragOderNull(rs->Value(QStringLiteral("Monat%1%2").arg(m, 2, 10, QChar(u'0')).arg(QString::fromUtf8(seite))));
        return s;
    }

    // Shows a missing amount as "-" and a zero amount as "0". The expected strings rely on that
    // difference: "2150 -/- 0.01/-" means that the line has no foreign-currency amounts at all,
    // not that they are zero.
    static QString Geld(const Variant& v) { return v.isNullOrEmpty() ? QStringLiteral("-") : v.toCurrency().toPlainString(); }
};

// ----- readers and previews ------------------------------------------------------------------------

TEST_F(Geschwisterimport, KasseSelectsOpenRowsOfThePeriodInOrderAndNamesItsFile)
{
    // The number is padded to three digits but not cut: 7 gives 007, 1234 stays as it is. This has
    // to be checked before the lower-case file is created below, because from then on the call for
    // 7 returns the name found on disk.
    EXPECT_EQ(QFileInfo(KassendateiBilden(dir.path(), 7)).fileName(), QStringLiteral("QZKA007.MDB"));
    EXPECT_EQ(QFileInfo(KassendateiBilden(dir.path(), 1234)).fileName(), QStringLiteral("QZKA1234.MDB"));
    const QString pfad = Datei("qzka007.mdb");   // brought from Windows in lower case
    Kassendatei(pfad, false);
    // An existing file is found whatever its letter case, and its real name is returned, not the
    // built QZKA007.MDB. On a case-sensitive file system the built name could not be opened.
    EXPECT_EQ(KassendateiBilden(dir.path(), 7), pfad);
    // The rows are added against the expected order. Row 3 is the earliest by date; rows 1 and 2
    // share 5 March, so B1 of row 2 goes before B2 of row 1. Neither the order of adding nor LfdNr
    // alone would give 3, 2, 1.
    Kasse(pfad, 1, D(5, 3), "B2", "1000", "8400", "1776", "119", "100", "19", "19", "B", false);
    Kasse(pfad, 2, D(5, 3), "B1", "1000", "4930", nullptr, "10", "10", "0", "0", "B", true);
    Kasse(pfad, 3, D(2, 1), "B9", "1000", "8400", nullptr, "5", "5", "0", "0", "B", false);
    Kasse(pfad, 4, D(2, 1, 2023), "B0", "1000", "8400", nullptr, "5", "5", "0", "0", "B", false);   // before the period
    Kasse(pfad, 5, D(6, 3), "B3", "1000", "8400", nullptr, "5", "5", "0", "0", "B", false, true);  // taken over

    Quellergebnis e = Lesen(Quellart::Kasse, pfad);
    ASSERT_TRUE(e.Sätze);
    EXPECT_EQ(e.Statustext, pfad);
    // Mode 1 stands for a selection of single rows. The same reader reports 2 when a collective
    // document is asked for, as the summary test shows.
    EXPECT_EQ(e.Sammelbelegmodus, 1);
    std::vector<int32_t> lfd;
    for (size_t z = 0; z < e.Sätze->Zeilen.size(); ++z)
        lfd.push_back(e.Sätze->Wert(z, QStringLiteral("LfdNr")).toLong());
    EXPECT_EQ(lfd, (std::vector<int32_t>{3, 2, 1}));   // Belegdatum, Belegnummer, LfdNr
    Importvorschau v = VorschauAufbauen(Quellart::Kasse, pfad, e.Sätze.get(), false);
    EXPECT_EQ(v.Titel, QStringLiteral("Buchungen in: ") + pfad);
    EXPECT_EQ(v.Spalten.first(), QStringLiteral("LfdNr"));
    EXPECT_EQ(v.Zeilen.size(), 3u);
    // The first argument tells whether there are rows, the second whether the list shows rows
    // already taken over. Open rows can be imported but not reset, rows taken over can be reset
    // but not imported, and without rows neither button is offered.
    EXPECT_TRUE(SchaltflächenRegel(true, false).Importieren);
    EXPECT_FALSE(SchaltflächenRegel(true, false).Zurücksetzen);

    // With `bereits` set the selection turns round: the four open rows vanish and row 5, whose
    // FibuExport is true, is the one listed.
    e = Lesen(Quellart::Kasse, pfad, true);
    ASSERT_TRUE(e.Sätze);
    ASSERT_EQ(e.Sätze->Zeilen.size(), 1u);
    EXPECT_EQ(e.Sätze->Wert(0, QStringLiteral("LfdNr")).toLong(), 5);
    EXPECT_TRUE(SchaltflächenRegel(true, true).Zurücksetzen);
    EXPECT_FALSE(SchaltflächenRegel(true, true).Importieren);
    const Schaltflächen leer = SchaltflächenRegel(false, false);
    EXPECT_FALSE(leer.Importieren || leer.Zurücksetzen);

    // A missing file: no rows are kept from the reading before, and the label asks for the file.
    e = Lesen(Quellart::Kasse, Datei("QZKA008.MDB"));
    EXPECT_FALSE(e.Sätze);
    EXPECT_EQ(e.Statustext, QStringLiteral("Datenbank nicht vorhanden (Datenlaufwerk/MandantNr prüfen)"));
    EXPECT_EQ(VorschauAufbauen(Quellart::Kasse, Datei("QZKA008.MDB"), nullptr, false).Titel,
              QStringLiteral("Keine Buchungen vorhanden in: ") + Datei("QZKA008.MDB"));
}

TEST_F(Geschwisterimport, FaktAndPaymentReadersDropTheOldSelectionAndReportFilesTheyCannotOpen)
{
    const QString fakt = Datei("QZFAKT.MDB");
    Faktdatei(fakt, true);
    Zeile(fakt, QStringLiteral("Rechnungsbuch"), {{QStringLiteral("LfdNr"), 1}, {QStringLiteral("Vorgangsdatum"), D(3, 2)},
                                                  {QStringLiteral("IdentNr"), T("R2")}, {QStringLiteral("Export"), false}});
    // Same date as the first invoice but a smaller IdentNr, so R1 in front of R2 shows that the
    // selection does not simply keep the order in which the rows were added.
    Zeile(fakt, QStringLiteral("Rechnungsbuch"), {{QStringLiteral("LfdNr"), 2}, {QStringLiteral("Vorgangsdatum"), D(3, 2)},
                                                  {QStringLiteral("IdentNr"), T("R1")}, {QStringLiteral("Export"), false}});
    Quellergebnis e = Lesen(Quellart::Fakt, fakt);
    ASSERT_TRUE(e.Sätze);
    ASSERT_EQ(e.Sätze->Zeilen.size(), 2u);
    EXPECT_EQ(e.Sätze->Wert(0, QStringLiteral("IdentNr")).toString(), QStringLiteral("R1"));

    // The newly chosen file is missing: nothing of the old file is listed under its name.
    e = Lesen(Quellart::Fakt, Datei("QZFAKT2.MDB"));
    EXPECT_FALSE(e.Sätze);
    EXPECT_EQ(e.Statustext, QStringLiteral("Bitte eine QZ-Fakt-Datenbank auswählen"));
    // A file that is no database: the open message, no rows, the path in the label.
    const QString kaputt = Datei("QZFAKT3.MDB");
    ASSERT_TRUE(testutil::writeFile(kaputt, "kein Datenbankinhalt"));
    e = Lesen(Quellart::Fakt, kaputt);
    EXPECT_FALSE(e.Sätze);
    // Only the start of the message is compared, because the error number and text after "Nr: "
    // come from the database layer. A file that exists but cannot be opened keeps its path in the
    // label, unlike the missing file above, which gets the request to choose one.
    EXPECT_TRUE(e.Meldung.startsWith(QStringLiteral("Fehler beim Öffnen der QZ-Fakt-Datenbank!\r\rNr: "))) << e.Meldung.toStdString();
    EXPECT_EQ(e.Statustext, kaputt);

    const QString dta = Datei("QZDTA.MDB");
    Zahlungsdatei(dta, true);
    EXPECT_EQ(ZahlungsdateiSuchen(dir.path(), false), dta);
    // The same folder searched with true yields an empty string although QZDTA.MDB lies there: the
    // flag looks for a different file, and finding none is no error.
    EXPECT_EQ(ZahlungsdateiSuchen(dir.path(), true), QString());
    // Each payment checks one part of the selection for sender 7. Payment 3 belongs to sender 8
    // and payment 4 is not executed, so both drop out. Of the rest, 5 and 2 have Art "G" and go by
    // date, 2 April before 8 April; payment 1 has Art "L" and comes last although its number is
    // the lowest.
    const struct {
        int nr, absender;
        Date erledigt;
        bool fertig;
        const char* art;
    } zahlungen[] = {{1, 7, D(9, 4), true, "L"}, {2, 7, D(8, 4), true, "G"}, {3, 8, D(8, 4), true, "G"}, {4, 7, D(1, 4), false, "G"},
                     {5, 7, D(2, 4), true, "G"}};
    for (const auto& z : zahlungen)
        Zeile(dta, QStringLiteral("Zahlungen"),
              {{QStringLiteral("ZahlungNr"), z.nr}, {QStringLiteral("AbsenderNr"), z.absender}, {QStringLiteral("ErledigtDatum"), z.erledigt},
               {QStringLiteral("Erledigt"), z.fertig}, {QStringLiteral("BuchImport"), false}, {QStringLiteral("Art"), T(z.art)},
               {QStringLiteral("ZahlungGesamt"), E("1")}, {QStringLiteral("Währung"), T("EUR")}});
    e = Lesen(Quellart::Zahlungen, dta, false, false, 7);
    ASSERT_TRUE(e.Sätze);
    std::vector<int32_t> nr;
    for (size_t z = 0; z < e.Sätze->Zeilen.size(); ++z)
        nr.push_back(e.Sätze->Wert(z, QStringLiteral("ZahlungNr")).toLong());
    EXPECT_EQ(nr, (std::vector<int32_t>{5, 2, 1}));   // executed payments of sender 7 by Art, ErledigtDatum
    e = Lesen(Quellart::Zahlungen, Datei("fehlt/QZDTA.MDB"), false, false, 7);
    EXPECT_FALSE(e.Sätze);
    EXPECT_EQ(e.Statustext, QStringLiteral("Bitte Datenbank / Absender prüfen"));
}

TEST_F(Geschwisterimport, CollectiveSummaryNetsEachPairAndDropsEmptyOnes)
{
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, false);
    // With EA true the contra and VAT accounts are debited, with EA false credited. Here 8400 gets
    // 100 on the debit side and row 2 takes off 30, which leaves 70/0, while the VAT of 19 forms a
    // pair of its own with 1776.
    Kasse(pfad, 1, D(2, 1), "1", "1000", "8400", "1776", "119", "100", "19", "19", "B", true);
    Kasse(pfad, 2, D(2, 1), "2", "1000", "8400", nullptr, "30", "30", "0", "0", "B", false);
    Kasse(pfad, 3, D(2, 1), "3", "1000", "4930", nullptr, "50", "50", "0", "0", "B", true);
    Kasse(pfad, 4, D(2, 1), "4", "1000", "4930", nullptr, "50", "50", "0", "0", "B", false);   // nets 4930 to nothing
    Kasse(pfad, 5, D(2, 1), "5", nullptr, "8400", nullptr, "70", "70", "0", "0", "B", true);   // no outgoing account
    // The net amount of 7 counts for 1576, but the blank VAT account with its blank amount must
    // not produce a fourth pair without an account name.
    Kasse(pfad, 6, D(2, 1), "6", "1000", "1576", "", "7", "7", "", "0", "B", true);             // empty VAT pair
    const Quellergebnis e = Lesen(Quellart::Kasse, pfad, false, true);
    ASSERT_TRUE(e.Sätze);
    EXPECT_EQ(e.Sammelbelegmodus, 2);
    QStringList summen;
    for (const Sammelsumme& s : SammelsummenBilden(*e.Sätze))
        summen << s.Ausgangskonto + u'/' + s.Konto + u' ' + s.Soll.toPlainString() + u'/' + s.Haben.toPlainString();
    // The selection runs by Ausgangskonto, Gegenkonto, UStKonto: 1576, 4930, 8400 (without VAT first).
    EXPECT_EQ(summen, QStringList({QStringLiteral("1000/1576 7/0"), QStringLiteral("1000/8400 70/0"), QStringLiteral("1000/1776 19/0")}));
    const Importvorschau v = VorschauAufbauen(Quellart::Kasse, pfad, e.Sätze.get(), true);
    EXPECT_EQ(v.Spalten, QStringList({QStringLiteral("AusgKto"), QStringLiteral("GegKto"), QStringLiteral("Soll"), QStringLiteral("Haben")}));
    ASSERT_EQ(v.Zeilen.size(), 3u);
    // The preview sorts the same three sums by account text, 1576, 1776, 8400, whereas
    // SammelsummenBilden leaves 1776 last, behind the net pair of its own row.
    EXPECT_EQ(v.Zeilen[1][1].toString(), QStringLiteral("1776"));   // sorted as text
}

// ----- sender entries ------------------------------------------------------------------------------------

TEST_F(Geschwisterimport, SenderEntriesRoundTripThroughTheSettings)
{
    QStringList liste;
    Sachkonten k;
    // Preset to a value other than 0, so that the 0 expected below has to come from the loading
    // and not from the declaration.
    int flag = 5;
    // Loading a sender that the list does not know adds an empty entry "7@" and clears accounts
    // and flag. Saving relies on this: it changes entries that are there and adds none.
    AbsenderAngabenLaden(liste, QStringLiteral("7"), k, flag);
    EXPECT_EQ(liste, QStringList({QStringLiteral("7@")}));
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(std::all_of(k.begin(), k.end(), [](const QString& s) { return s.isEmpty(); }));
    k[0] = QStringLiteral("1200");
    k[1] = QStringLiteral("8400");
    // The text form is number@five accounts@five accounts@flag, the accounts separated by
    // semicolons with empty places kept. The entry "7@" is found for "07" since both mean 7, and
    // it is rewritten with the number as given now.
    AbsenderAngabenSpeichern(liste, QStringLiteral("07"), k, 1);   // matched by value
    EXPECT_EQ(liste, QStringList({QStringLiteral("07@1200;8400;;;@;;;;@1")}));
    // The first group is too short and the second too long. Places 3 and 4 therefore become empty,
    // while the second group fills places 5 to 9 with 5, 6, 7, 8 and 9 and drops 10 and 11. Too
    // many parts in one group must not move into another.
    liste << QStringLiteral("3@1;2;3@5;6;7;8;9;10;11@0");
    AbsenderAngabenLaden(liste, QStringLiteral("3"), k, flag);
    EXPECT_EQ(k[2], QStringLiteral("3"));
    EXPECT_TRUE(k[3].isEmpty() && k[4].isEmpty());
    EXPECT_EQ(k[9], QStringLiteral("9"));   // parts beyond the fifth are ignored
    AbsenderAngabenSpeichern(liste, QStringLiteral("-1"), k, 1);
    AbsenderAngabenSpeichern(liste, QStringLiteral("99"), k, 1);   // no entry: nothing stored
    EXPECT_EQ(liste.size(), 2);

    AbsenderAngabenSchreiben(liste);
    // The name of the setting uses the number as a value, 7, while the stored text keeps the "07"
    // it was saved with.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("QZDTAWinAbsenderAngaben7")), QStringLiteral("07@1200;8400;;;@;;;;@1"));
    EinstellungSchreiben(QStringLiteral("QZDTAWinAktiverAbsender"), QStringLiteral("7"));
    const QStringList gelesen = AbsenderAngabenEinlesen();
    // The list was written with 07 before 3 and comes back with 3 first, so callers must not rely
    // on positions in the list surviving a round trip through the settings.
    EXPECT_EQ(gelesen, QStringList({QStringLiteral("3@1;2;3@5;6;7;8;9;10;11@0"), QStringLiteral("07@1200;8400;;;@;;;;@1")}));
}

// ----- reset -------------------------------------------------------------------------------------------------

TEST_F(Geschwisterimport, ResetClearsEveryListedFlagInOneTransaction)
{
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, false);
    for (int i = 1; i <= 3; ++i)
        Kasse(pfad, i, D(2, 1), "1", "1000", "8400", nullptr, "5", "5", "0", "0", "B", false, true);
    {
        // The second write fails: the first is undone with it.
        Quellergebnis e = Lesen(Quellart::Kasse, pfad, true, false, 0, std::make_shared<Teststelle>(pfad, true, 2));
        ASSERT_TRUE(e.Sätze);
        ASSERT_EQ(e.Sätze->Zeilen.size(), 3u);
        // A failed reset reports its reason as text, and an empty string means success. The flag
        // of the first row had already been cleared when the second write threw; the three true
        // values read below show that this was rolled back.
        EXPECT_TRUE(ImportstatusZurücksetzen(*e.Sätze).startsWith(QStringLiteral("Der Importstatus konnte nicht zurückgesetzt werden!")));
    }
    EXPECT_EQ(Spalte(pfad, QStringLiteral("Journal"), QStringLiteral("FibuExport")),
              (std::vector<Variant>{Variant(true), Variant(true), Variant(true)}));
    {
        Quellergebnis e = Lesen(Quellart::Kasse, pfad, true);
        EXPECT_EQ(ImportstatusZurücksetzen(*e.Sätze), QString());
    }
    EXPECT_EQ(Spalte(pfad, QStringLiteral("Journal"), QStringLiteral("FibuExport")),
              (std::vector<Variant>{Variant(false), Variant(false), Variant(false)}));
    // After the reset the rows are open again, so the ordinary selection finds the three that it
    // would have left out before.
    EXPECT_EQ(Lesen(Quellart::Kasse, pfad).Sätze->Zeilen.size(), 3u);
}

// ----- checks before the run ---------------------------------------------------------------------------

TEST_F(Geschwisterimport, MissingRatesRefuseTheRunWithTheirList)
{
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, true);
    // Eleven rows in USD, for which the client has no rate, and one in "eur". The twelfth needs no
    // rate because the main currency is recognised in any letter case, so the message has to say
    // 11 and not 12.
    for (int i = 1; i <= 12; ++i)
        Kasse(pfad, i, D(i, 2), "1", "1000", "8400", nullptr, "5", "5", "0", "0", "B", false, false,
              {{QStringLiteral("Währung"), i == 12 ? T("eur") : T("USD")}, {QStringLiteral("Währungsbetrag"), E("5")}});
    Übernahmeangaben a;
    // The selection belongs to the temporary result of Lesen, which lives until the end of this
    // statement and so long enough for the run. Sätze is dereferenced unchecked, which is why this
    // form is used only where the file has been created before.
    Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad).Sätze, a);
    QString erwartet = QStringLiteral("Es wurden 11 Buchungen festgestellt, für die kein Wechselkurs vorhanden ist!\r"
                                      "Vor dem Importieren ist daher der Wechselkurs mit 'Optionen / Währungsangaben' anzugeben.\r");
    // The list stops after ten lines although eleven bookings are counted; 11 February is covered
    // by the closing sentence instead.
    for (int i = 1; i <= 10; ++i)
        erwartet += QStringLiteral("\rBelegdatum: %1.02.2024   Währung: USD").arg(i, 2, 10, QChar(u'0'));
    EXPECT_EQ(r.Text, erwartet + QStringLiteral("\rund weitere Buchungen die aus Platzgründen nicht angezeigt werden."));
    EXPECT_FALSE(r.Ausgeführt);
    // Exactly ten: all listed, no closing line.
    {
        auto quelle = ArbeitsbereichHolen().OpenDatabase(pfad);
        // Marking row 11 as taken over removes it from the next selection and leaves ten USD rows,
        // the largest number that still fits the list without the closing sentence.
        quelle->Execute(QStringLiteral("UPDATE Journal SET FibuExport = TRUE WHERE LfdNr = 11"));
        quelle->Close();
    }
    r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad).Sätze, a);
    EXPECT_TRUE(r.Text.startsWith(QStringLiteral("Es wurden 10 Buchungen"))) << r.Text.toStdString();
    EXPECT_FALSE(r.Text.contains(QStringLiteral("und weitere")));
    EXPECT_TRUE(Journal().empty());

    // An invoice book without a currency field: the window's currency is checked as well.
    const QString fakt = Datei("QZFAKT.MDB");
    Faktdatei(fakt, false);
    Zeile(fakt, QStringLiteral("Rechnungsbuch"), {{QStringLiteral("LfdNr"), 1}, {QStringLiteral("Vorgangsdatum"), D(3, 2)},
                                                  {QStringLiteral("IdentNr"), T("R1")}, {QStringLiteral("Export"), false}});
    // The invoice has no currency of its own here, so the one from the run's settings applies and
    // is checked for a rate on the invoice date. The doubled \r in the expected text marks the
    // start of the list, which names the field Vorgangsdatum for this source.
    a.Währung = QStringLiteral("USD");
    r = ImportDurchführen(*Lesen(Quellart::Fakt, fakt).Sätze, a);
    EXPECT_TRUE(r.Text.contains(QStringLiteral("\r\rVorgangsdatum: 03.02.2024   Währung: USD"))) << r.Text.toStdString();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Geschwisterimport, PaymentRunRefusesWithoutCurrencyFieldOrWithEmptyPositionsAndWritesNothing)
{
    const QString alt = Datei("alt/QZDTA.MDB");
    // The folder has to exist before the database is created in it, since SQLite does not create
    // folders.
    QDir().mkpath(Datei("alt"));
    Zahlungsdatei(alt, false);
    Zeile(alt, QStringLiteral("Zahlungen"), {{QStringLiteral("ZahlungNr"), 1}, {QStringLiteral("AbsenderNr"), 1},
                                             {QStringLiteral("ErledigtDatum"), D(2, 2)}, {QStringLiteral("Erledigt"), true},
                                             {QStringLiteral("BuchImport"), false}, {QStringLiteral("Art"), T("G")},
                                             {QStringLiteral("ZahlungGesamt"), E("10")}});
    // The file is complete but for its currency field, and it holds one executed payment of the
    // sender, so the refusal cannot come from an empty selection.
    Übernahmeangaben a;
    Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Zahlungen, alt, false, false, 1).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Die Übernahme aus QZ-DTA ist nur für EUR-Zahlungen möglich!\r\r"
                                     "Ab Version 3.0 von QZ-DTA ist die Euro-Verarbeitung enthalten."));

    const QString dta = Datei("QZSEPA.MDB");
    Zahlungsdatei(dta, true);
    Zeile(dta, QStringLiteral("Zahlungen"), {{QStringLiteral("ZahlungNr"), 1}, {QStringLiteral("AbsenderNr"), 1},
                                             {QStringLiteral("ErledigtDatum"), D(2, 2)}, {QStringLiteral("Erledigt"), true},
                                             {QStringLiteral("BuchImport"), false}, {QStringLiteral("Art"), T("G")},
                                             {QStringLiteral("ZahlungGesamt"), E("97")}, {QStringLiteral("Währung"), T("EUR")}});
    Zeile(dta, QStringLiteral("Verwendungszweck"), {{QStringLiteral("Nr"), 1}, {QStringLiteral("ZahlungNr"), 1}, {QStringLiteral("LfdNr"), 1},
                                                    {QStringLiteral("Zahlungsbetrag"), E("97")}, {QStringLiteral("SkontoBetrag"), E("3")}});
    // Only the bank account for "G" payments is set. The payment of 97 needs a contra account, and
    // its discount of 3 needs a discount account, so these two are named. The empty VAT places are
    // not demanded, and neither are the places for "L", since no such payment is listed.
    a.Konten[0] = QStringLiteral("1200");
    r = ImportDurchführen(*Lesen(Quellart::Zahlungen, dta, false, false, 1).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("In der Sachkonten-Zuordnung fehlen Konten, die für die angezeigten Zahlungen gebraucht werden:\r"
                                     "- GS Gegenkonto ->S\r- GS Skonto-Erlös ->H\r\r"
                                     "Bitte ergänzen Sie die Sachkonten-Zuordnung. Es wurde nichts importiert."));
    EXPECT_FALSE(r.Ausgeführt);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(Journal(QStringLiteral("Splittbuchungen"), QStringLiteral("LfdZeile")).empty());
    // A refused run must leave the payment open in the source as well; otherwise it would not be
    // offered again once the accounts are filled in.
    EXPECT_EQ(Spalte(dta, QStringLiteral("Zahlungen"), QStringLiteral("BuchImport")), (std::vector<Variant>{Variant(false)}));
}

// ----- QZ-Kasse bookings ---------------------------------------------------------------------------------

TEST_F(Geschwisterimport, CashBookRowsBecomeBookingsByTheirKindOfAmountEntry)
{
    // One USD is worth 0.5 EUR from 1 January on, so that 238 becomes 119 and the converted
    // results equal those of the EUR rows.
    db().Execute(QStringLiteral("INSERT INTO Wechselkurse (Einheit, Währung, Kurs, Hauptwährung, Von, Nachkommastellen) VALUES (1, 'USD', 0.5, 'EUR', ?, 2)"),
                 dao::dbFailOnError, {Variant(D(1, 1))});
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, true);
    // One case for each kind of amount entry. The amount in wb is converted and the rest follows
    // from the kind: "S" in USD starts from net 200, which gives 100, adds 19 per cent and ends at
    // 119/100/19; "B" starts from gross 238, gives 119 and takes the 19 out. A blank net or gross
    // is filled from the other, as in 50/50/0 and 40/40/0. Kind "X" keeps its three amounts even
    // though 80 and 5 do not add up to 99.
    const struct Fall {
        const char* rechenart;
        const char* währung;
        const char* brutto;
        const char* netto;
        const char* ust;
        const char* prozent;
        const char* wb;
        const char* erwartet;   // Brutto/Netto/UStBetrag
    } fälle[] = {
        {"B", "EUR", "119", "100", "19", "19", "119", "119/100/19"},
        {"N", "EUR", "107", "100", "7", "7", "100", "107/100/7"},
        {"U", "USD", "238", "200", "38", "19", "238", "119/100/19"},
        {"S", "USD", "238", "200", "38", "19", "200", "119/100/19"},
        // Gross kinds in a foreign currency: the VAT is the rate's share of the converted amount.
        {"B", "USD", "238", "200", "38", "19", "238", "119/100/19"},
        {"N", "USD", "214", "200", "14", "7", "200", "107/100/7"},
        {"", "EUR", "50", "0", "0", "0", "50", "50/50/0"},
        {"N", "EUR", "0", "40", "0", "0", "40", "40/40/0"},
        {"X", "EUR", "99", "80", "5", "19", "80", "99/80/5"},
    };
    int32_t lfd = 0;
    for (const Fall& f : fälle) {
        ++lfd;
        // The rows share date and receipt number, so the selection falls back on LfdNr and booking
        // i belongs to case i. Batch number and fixing date are filled in the cash book to show
        // that they are not carried over.
        Kasse(pfad, lfd, D(2, 2), "K", "1000", "8400", "1776", f.brutto, f.netto, f.ust, f.prozent, f.rechenart, false, false,
              {{QStringLiteral("Währung"), T(f.währung)}, {QStringLiteral("Währungsbetrag"), E(f.wb)}, {QStringLiteral("StapelNr"), int16_t(-1)},
               {QStringLiteral("Festschreibungsdatum"), D(1, 2)}});
    }
    Übernahmeangaben a;
    a.StartBelegNr = QStringLiteral("K-001");
    a.Stapel = Variant(int16_t(150));
    const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 9\rImportierte Konten: 0"));
    const auto j = Journal();
    ASSERT_EQ(j.size(), std::size(fälle));
    for (size_t i = 0; i < j.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& z = j[i];
        EXPECT_EQ(Geld(z.at(QStringLiteral("Brutto"))) + u'/' + Geld(z.at(QStringLiteral("Netto"))) + u'/' +
                      Geld(z.at(QStringLiteral("USTBetrag"))),
                  QString::fromUtf8(fälle[i].erwartet));
        EXPECT_EQ(Geld(z.at(QStringLiteral("Währungsbetrag"))), Geld(E(fälle[i].wb)));
        EXPECT_EQ(z.at(QStringLiteral("Währungkurs")).toDouble(), QString::fromUtf8(fälle[i].währung) == u"USD" ? 0.5 : 1.0);
        EXPECT_EQ(z.at(QStringLiteral("Währungsstellen")).toLong(), 2);
        // Neither the -1 of the cash-book row nor the 150 of the run ends up in the booking. The
        // fixing date stays empty too, although the source row has one.
        EXPECT_EQ(z.at(QStringLiteral("StapelNr")).toLong(), 0);
        EXPECT_TRUE(z.at(QStringLiteral("Festschreibungsdatum")).isNullOrEmpty());
        EXPECT_EQ(z.at(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Kasse %1").arg(i + 1));
    }
    EXPECT_EQ(j[0].at(QStringLiteral("Belegnummer")).toString(), QStringLiteral("K-001"));
    // The start number is counted up by one for each booking and keeps its leading zeros: K-001
    // for the first, K-009 for the ninth.
    EXPECT_EQ(j[8].at(QStringLiteral("Belegnummer")).toString(), QStringLiteral("K-009"));
    // The blank kind of the seventh row is stored as "B", in line with its amount having been
    // treated as gross.
    EXPECT_EQ(j[6].at(QStringLiteral("Rechenart")).toString(), QStringLiteral("B"));
    // The last number given out is remembered in the client for the receipt circle in use, so
    // later bookings can go on from it. A negative Belegkreislauf means slot 0 here, which keeps
    // the index in range.
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern.at(size_t(std::max<int16_t>(OffenerMandant().Belegkreislauf, 0))), QStringLiteral("K-009"));
    // Posted: the cash account carries every gross amount on the side of EA false.
    Currency summe;
    for (const auto& z : j)
        summe += z.at(QStringLiteral("Brutto")).toCurrency();
    EXPECT_EQ(Kontenwert("1000", "Soll") + Kontenwert("1000", "Haben"), summe);
    EXPECT_EQ(Spalte(pfad, QStringLiteral("Journal"), QStringLiteral("FibuExport")), std::vector<Variant>(std::size(fälle), Variant(true)));
}

TEST_F(Geschwisterimport, CashBookCopiesMissingAccountsOnceAndRewritesVatOnlyRows)
{
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, false);
    // This account exists in the cash book only. Three rows use it, yet it is copied once, hence
    // "Importierte Konten: 1".
    Zeile(pfad, QStringLiteral("Konten"), {{QStringLiteral("KontoNr"), T("1010")}, {QStringLiteral("Bezeichnung"), T("Nebenkasse")},
                                           {QStringLiteral("Kontoart"), T("B")}, {QStringLiteral("UStProzent"), E("0")}});
    Kasse(pfad, 1, D(2, 2), "K1", "1010", "4930", nullptr, "20", "20", "0", "0", "B", true);
    // There is a VAT account but no contra account and no net amount. Such a row becomes a plain
    // booking on the VAT account: 1576 moves to Gegenkonto, the 19 becomes the net amount, and VAT
    // account and VAT amount are emptied. Together with rows 1 and 3 the gross amounts give the 40
    // expected on the credit side of 1010.
    Kasse(pfad, 2, D(3, 2), "K2", "1010", nullptr, "1576", "19", "0", "19", "0", "X", true);   // VAT only
    // 9999 is unknown to the client and to the cash book. The row is still booked with that
    // number, but no account is created and the count of imported accounts does not rise.
    Kasse(pfad, 3, D(4, 2), "K3", "1010", "9999", nullptr, "1", "1", "0", "0", "B", true);     // account nobody has
    Übernahmeangaben a;
    a.BelegNrÜbernehmen = true;
    // Set although the cash book's numbers are kept, to show that it is then ignored: the first
    // booking has K1, not 77, and the circles compare equal to the copy taken below.
    a.StartBelegNr = QStringLiteral("77");
    a.Währung = QStringLiteral("EUR");
    const std::vector<QString> kreiseVorher = OffenerMandant().LetzteBelegnummern;
    const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 3\rImportierte Konten: 1"));
    auto konto = db().OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE KontoNr = '1010'"));
    ASSERT_FALSE(konto->Eof());
    EXPECT_EQ(konto->Value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Nebenkasse"));
    // The cash book's Konten table has no such field, so the copy sets it itself.
    EXPECT_TRUE(konto->Value(QStringLiteral("Saldierung")).toBool());
    const auto j = Journal();
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0].at(QStringLiteral("Belegnummer")).toString(), QStringLiteral("K1"));   // kept from the cash book
    EXPECT_EQ(j[1].at(QStringLiteral("Gegenkonto")).toString(), QStringLiteral("1576"));
    EXPECT_TRUE(j[1].at(QStringLiteral("USTKonto")).isNullOrEmpty());
    EXPECT_EQ(Geld(j[1].at(QStringLiteral("Netto"))), QStringLiteral("19"));
    EXPECT_EQ(Geld(j[1].at(QStringLiteral("USTBetrag"))), QStringLiteral("0"));
    EXPECT_EQ(j[1].at(QStringLiteral("Buchungsart")).toString(), QStringLiteral("FR"));
    EXPECT_EQ(j[2].at(QStringLiteral("Gegenkonto")).toString(), QStringLiteral("9999"));
    // EA true: the cash account is credited, the contra accounts debited, the VAT on its own.
    EXPECT_EQ(Kontenwert("1010", "Haben"), Euro(40));
    EXPECT_EQ(Kontenwert("1576", "Soll"), Euro(19));
    EXPECT_EQ(Kontenwert("4930", "Soll"), Euro(20));
    // The receipt-number circle is not touched when the cash book's numbers are kept.
    EXPECT_EQ(OffenerMandant().LetzteBelegnummern, kreiseVorher);
}

TEST_F(Geschwisterimport, CollectiveDocumentIsAllOrNothing)
{
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, false);
    // The three rows make four groups. 8400 is credited with 100 and debited with 30 by row 3,
    // which leaves a credit of 70; 1776 is credited with 19; row 2 debits 4930 with 50 and 1576
    // with 9.5.
    Kasse(pfad, 1, D(5, 2), "1", "1000", "8400", "1776", "119", "100", "19", "19", "B", false);
    Kasse(pfad, 2, D(6, 2), "2", "1000", "4930", "1576", "59.5", "50", "9.5", "19", "B", true);
    Kasse(pfad, 3, D(7, 2), "3", "1000", "8400", nullptr, "30", "30", "0", "0", "B", true);
    Übernahmeangaben a;
    a.Sammelbelegdatum = D(29, 2);
    a.StartBelegNr = QStringLiteral("S1");
    a.Währung = QStringLiteral("EUR");
    {
        // One group cannot be posted (the credit of 1776 in February would leave the amount
        // type): no group stays and no row is marked.
        testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"),
                                {{QStringLiteral("KontoNr"), QStringLiteral("1776")}, {QStringLiteral("Buchungsjahr"), int16_t(2024)},
                                 {QStringLiteral("Monat02Haben"), Currency::fromUnits(899999999995LL)}});
        // The credit of 19 on 1776 does not fit, as only 5 are left up to the limit. The other
        // three groups could be posted, but they are undone with it, so the message counts four
        // faulty bookings and not one.
        const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad, false, true).Sätze, a);
        EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 0\rImportierte Konten: 0\rFehlerhafte Buchungen (nicht importiert): 4"));
        EXPECT_TRUE(Journal().empty());
        EXPECT_EQ(Kontenwert("1000", "Soll") + Kontenwert("1000", "Haben"), Currency());
        EXPECT_EQ(Kontenwert("1776", "Haben"), Currency::fromUnits(899999999995LL));
        EXPECT_EQ(Spalte(pfad, QStringLiteral("Journal"), QStringLiteral("FibuExport")),
                  (std::vector<Variant>{Variant(false), Variant(false), Variant(false)}));
        // Takes the blocking value away, so that the same rows, which are still unmarked, go
        // through in the second run.
        db().Execute(QStringLiteral("DELETE FROM Kontenwerte WHERE KontoNr = '1776'"), dao::dbFailOnError);
    }
    const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad, false, true).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 4\rImportierte Konten: 0"));
    const auto j = Journal();
    ASSERT_EQ(j.size(), 4u);
    QStringList gruppen;
    // The groups share receipt number, text, date and kind, and they name no VAT account: VAT has
    // become a booking of its own. The string built here joins contra account, side and amount,
    // with S for EA true and H for EA false, so "8400H70" is the netted credit.
    for (const auto& z : j) {
        EXPECT_EQ(z.at(QStringLiteral("Belegnummer")).toString(), QStringLiteral("S1"));
        EXPECT_EQ(z.at(QStringLiteral("Buchungstext")).toString(), QStringLiteral("Sammelbeleg"));
        EXPECT_EQ(z.at(QStringLiteral("Buchungsart")).toString(), QStringLiteral("FR"));
        EXPECT_EQ(z.at(QStringLiteral("Belegdatum")).toDate(), D(29, 2));
        EXPECT_TRUE(z.at(QStringLiteral("USTKonto")).isNullOrEmpty());
        gruppen << z.at(QStringLiteral("Gegenkonto")).toString() + (z.at(QStringLiteral("EA")).toBool() ? u'S' : u'H') +
                       Geld(z.at(QStringLiteral("Brutto")));
    }
    EXPECT_EQ(gruppen, QStringList({QStringLiteral("4930S50"), QStringLiteral("1576S9.5"), QStringLiteral("8400H70"), QStringLiteral("1776H19")}));
    EXPECT_EQ(Spalte(pfad, QStringLiteral("Journal"), QStringLiteral("FibuExport")),
              (std::vector<Variant>{Variant(true), Variant(true), Variant(true)}));
}

// The account values after a run hold exactly what the journal posts: after a run with a refused
// booking in the middle, and after a run whose values cannot be written at its commit (which
// leaves everything as it was).
TEST_F(Geschwisterimport, ValuesAfterARunHoldWhatTheJournalPosts)
{
    // A booking of the client's own: the debit of 8400 in May is as high as a month total can go
    // but for 5.
    const Currency groß = Currency::fromUnits(899999999995LL);
    // This writes the booking, and the loop below enters the matching month values by hand: credit
    // on 1200, debit on 8400. Both must agree before the run, or the comparison of journal and
    // values would already fail without an import.
    testutil::BuchungSchreiben(db(), {1, D(2, 5), true, "1200", "8400", nullptr, groß, groß, Currency()});
    for (const char* k : {"1200", "8400"})
        testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"),
                                {{QStringLiteral("KontoNr"), QString::fromUtf8(k)}, {QStringLiteral("Buchungsjahr"), int16_t(2024)},
                                 {QString::fromUtf8(k[0] == '1' ? "Monat05Haben" : "Monat05Soll"), groß}});
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, false);
    // Twelve rows, one a month; the one of May is an expense into 8400 and is refused.
    for (int m = 1; m <= 12; ++m) {
        // Odd months are expenses into 8400, even months income on 4930, and every third month
        // carries VAT on 1776. May is odd and not a third month, so it debits 8400 with 50 where
        // only 5 are left, and is refused.
        const bool ausgabe = m % 2 == 1;
        Kasse(pfad, m, D(3, m), "K", "1000", ausgabe ? "8400" : "4930", m % 3 == 0 ? "1776" : nullptr, m % 3 == 0 ? "119" : "50",
              m % 3 == 0 ? "100" : "50", m % 3 == 0 ? "19" : "0", m % 3 == 0 ? "19" : "0", "B", ausgabe);
    }
    Übernahmeangaben a;
    a.StartBelegNr = QStringLiteral("K1");
    a.Währung = QStringLiteral("EUR");
    const QStringList vorher = testutil::KontenwerteAbbild(db());
    ASSERT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
    {
        // Blocks inserts and changes of the values of 1776, which only the months 3, 6, 9 and 12
        // touch. The failure therefore concerns one account, and the whole run still has to be
        // undone. The lock ends with the braces, before the second run.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Kontenwerte"), testutil::Einfügen | testutil::Ändern,
                                       QStringLiteral("NEW.KontoNr = '1776'"));
        // Without a lock in force the run would succeed, and the checks below would fail for a
        // reason that has nothing to do with the import.
        ASSERT_TRUE(sperre.aktiv());
        const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad).Sätze, a);
        EXPECT_TRUE(r.Text.startsWith(QStringLiteral("Der Import wurde abgebrochen; es wurde nichts übernommen!"))) << r.Text.toStdString();
    }
    // Compared as one text with a line for each value, so that a difference shows up readable in
    // the failure message.
    EXPECT_EQ(testutil::KontenwerteAbbild(db()).join(u'\n').toStdString(), vorher.join(u'\n').toStdString());
    EXPECT_EQ(Journal().size(), 1u);

    const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 11\rImportierte Konten: 0\rFehlerhafte Buchungen (nicht importiert): 1"));
    // The eleven imported bookings and the client's own one. May is missing, and its refusal must
    // not have left traces in the values, which the last check recomputes from the journal.
    EXPECT_EQ(Journal().size(), 12u);
    EXPECT_EQ(testutil::KontenwerteAbweichungen(2024).join(u'\n').toStdString(), "");
}

TEST_F(Geschwisterimport, BookingsInAClosedMonthAreCountedNotImported)
{
    // One entry for each month, separated by semicolons; the 1 in third place closes March. Row 1
    // falls into it, while row 2 in April is imported.
    EinstellungSchreiben(QStringLiteral("MonatSperre2024"), QStringLiteral("0;0;1;0;0;0;0;0;0;0;0;0;"));
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, false);
    Kasse(pfad, 1, D(5, 3), "1", "1000", "8400", nullptr, "10", "10", "0", "0", "B", false);
    Kasse(pfad, 2, D(5, 4), "2", "1000", "8400", nullptr, "10", "10", "0", "0", "B", false);
    Übernahmeangaben a;
    a.Währung = QStringLiteral("EUR");
    const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Kasse, pfad).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 1\rImportierte Konten: 0\rNicht importiert wegen Monatsabschluss: 1"));
    // The skipped row stays unmarked in the cash book and is offered again if the month is opened
    // later.
    EXPECT_EQ(Spalte(pfad, QStringLiteral("Journal"), QStringLiteral("FibuExport")), (std::vector<Variant>{Variant(false), Variant(true)}));
}

// ----- QZ-Fakt invoices -----------------------------------------------------------------------------------------

TEST_F(Geschwisterimport, InvoicesBecomeSplitBookingsWithRoundingLineInForeignCurrency)
{
    db().Execute(QStringLiteral("INSERT INTO Wechselkurse (Einheit, Währung, Kurs, Hauptwährung, Von, Nachkommastellen) VALUES (1, 'USD', 0.5, 'EUR', ?, 2)"),
                 dao::dbFailOnError, {Variant(D(1, 1))});
    const QString fakt = Datei("QZFAKT.MDB");
    Faktdatei(fakt, true);
    // The number serves as LfdNr and as the day in February, so the invoices are selected in the
    // order of their numbers.
    auto rechnung = [&](int nr, const char* währung, const char* ident) {
        Zeile(fakt, QStringLiteral("Rechnungsbuch"), {{QStringLiteral("LfdNr"), nr}, {QStringLiteral("Vorgangsdatum"), D(nr, 2)},
                                                      {QStringLiteral("IdentNr"), T(ident)}, {QStringLiteral("Export"), false},
                                                      {QStringLiteral("Währung"), T(währung)}, {QStringLiteral("UStIdNr"), T("DE123")}});
    };
    int zeilen = 0;
    // Nr is the primary key and counts on over all invoices, while lfd restarts with each invoice.
    // The side without an amount is stored as Null, not as zero.
    auto zeile = [&](int rg, int lfd, const char* konto, const char* soll, const char* haben, const char* text = "Zeile") {
        Zeile(fakt, QStringLiteral("Buchungszeilen"), {{QStringLiteral("Nr"), ++zeilen}, {QStringLiteral("RgBuchNr"), rg},
                                                       {QStringLiteral("LfdNr"), lfd}, {QStringLiteral("Konto"), T(konto)},
                                                       {QStringLiteral("Buchungstext"), T(text)},
                                                       {QStringLiteral("Soll"), soll ? E(soll) : Variant::null()},
                                                       {QStringLiteral("Haben"), haben ? E(haben) : Variant::null()}});
    };
    rechnung(1, "EUR", "R1");
    zeile(1, 2, "8401", nullptr, "100");
    // The negative debit arrives as 119 on the same side, as does the -19 credited to 1776. The
    // text is longer than the 50 characters kept in the journal and is cut there.
    zeile(1, 1, "1400", "-119", nullptr, "Rechnung R1 an einen Kunden mit einem sehr langen Text, der nicht in das Feld passt");
    zeile(1, 3, "1776", nullptr, "-19");
    rechnung(2, "EUR", "R2");   // without lines
    rechnung(3, "USD", "R3");
    // Each line is converted and rounded on its own: 200.03 gives 100.02, 100.01 gives 50.01 twice
    // and 0.01 gives 0.01. The credits then add up to 100.03 against a debit of 100.02, and the
    // missing 0.01 needs a line on the rounding account.
    zeile(3, 1, "1400", "200.03", nullptr);
    zeile(3, 2, "8400", nullptr, "100.01");
    zeile(3, 3, "8400", nullptr, "100.01");
    zeile(3, 4, "8400", nullptr, "0.01");

    Übernahmeangaben a;
    a.StartBelegNr = QStringLiteral("F1");
    // The rounding account is checked before anything is written. The invoice in EUR does not need
    // it, but it is held back too, so the journal stays empty.
    Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Fakt, fakt).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Für Rechnungen in Fremdwährung ist kein Konto für Rundungsdifferenzen eingestellt!\r\r"
                                     "Bitte geben Sie es mit 'Optionen / Währungsangaben' an. Es wurde nichts importiert."));
    EXPECT_TRUE(Journal().empty());

    EinstellungSchreiben(QStringLiteral("KontoNrRundungsdifferenz"), QStringLiteral("2150"));
    r = ImportDurchführen(*Lesen(Quellart::Fakt, fakt).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 2\rFehlende Konten neu erzeugt: 1\rFehlende Buchungszeilen in QZ-Fakt: 1"));
    const auto j = Journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_TRUE(j[0].at(QStringLiteral("Splittbuchung")).toBool());
    EXPECT_EQ(j[0].at(QStringLiteral("Ausgangskonto")).toString(), QStringLiteral("1400"));
    EXPECT_FALSE(j[0].at(QStringLiteral("EA")).toBool());
    EXPECT_EQ(Geld(j[0].at(QStringLiteral("Brutto"))), QStringLiteral("119"));
    EXPECT_EQ(j[0].at(QStringLiteral("UStIdNr")).toString(), QStringLiteral("DE123"));
    EXPECT_EQ(j[0].at(QStringLiteral("Buchungstext")).toString().size(), 50);
    // The invoice without lines uses up no receipt number; R3 follows R1 directly with F2.
    EXPECT_EQ(j[1].at(QStringLiteral("Belegnummer")).toString(), QStringLiteral("F2"));
    EXPECT_EQ(Geld(j[1].at(QStringLiteral("Währungsbetrag"))), QStringLiteral("200.03"));
    QStringList linien;
    // Each string shows account, debit/credit in the invoice currency and debit/credit in the main
    // currency. The last line, on 2150, has amounts in the main currency only, because the
    // difference arises in the conversion.
    for (const auto& s : Journal(QStringLiteral("Splittbuchungen"), QStringLiteral("LfdNr, LfdZeile")))
        linien << s.at(QStringLiteral("KontoNr")).toString() + u' ' + Geld(s.at(QStringLiteral("SollW"))) + u'/' +
                      Geld(s.at(QStringLiteral("HabenW"))) + u' ' + Geld(s.at(QStringLiteral("Soll"))) + u'/' + Geld(s.at(QStringLiteral("Haben")));
    EXPECT_EQ(linien, QStringList({QStringLiteral("1400 119/- 119/-"), QStringLiteral("8401 -/100 -/100"), QStringLiteral("1776 -/19 -/19"),
                                   QStringLiteral("1400 200.03/- 100.02/-"), QStringLiteral("8400 -/100.01 -/50.01"),
                                   QStringLiteral("8400 -/100.01 -/50.01"), QStringLiteral("8400 -/0.01 -/0.01"),
                                   QStringLiteral("2150 -/- 0.01/-")}));
    auto neu = db().OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE KontoNr = '8401'"));
    ASSERT_FALSE(neu->Eof());
    EXPECT_EQ(neu->Value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("<Fehlkonto QZ-Fakt-Import>"));
    EXPECT_EQ(Kontenwert("2150", "Soll"), Euro(0.01));
    // R2 stays open in the invoice book, so that it can be taken over once its lines are there.
    EXPECT_EQ(Spalte(fakt, QStringLiteral("Rechnungsbuch"), QStringLiteral("Export")),
              (std::vector<Variant>{Variant(true), Variant(false), Variant(true)}));
}

// ----- QZ-DTA/QZ-SEPA payments -----------------------------------------------------------------------------

TEST_F(Geschwisterimport, PaymentsBecomeBankItemVatAndDiscountLines)
{
    const QString dta = Datei("QZSEPA.MDB");
    Zahlungsdatei(dta, true, true);
    // The completion date follows from the number, 11 March for payment 1 and 12 March for payment
    // 2. Buchungsdatum is Null unless given; where it is given it decides the booking date.
    auto zahlung = [&](int nr, const char* art, const char* gesamt, const Variant& buchungsdatum = Variant::null()) {
        Zeile(dta, QStringLiteral("Zahlungen"), {{QStringLiteral("ZahlungNr"), nr}, {QStringLiteral("AbsenderNr"), 3},
                                                 {QStringLiteral("ErledigtDatum"), D(10 + nr, 3)}, {QStringLiteral("Erledigt"), true},
                                                 {QStringLiteral("BuchImport"), false}, {QStringLiteral("Art"), T(art)},
                                                 {QStringLiteral("ZahlungGesamt"), E(gesamt)}, {QStringLiteral("Währung"), T("EUR")},
                                                 {QStringLiteral("Buchungsdatum"), buchungsdatum}});
    };
    int n = 0;
    auto zweck = [&](int zahlung, int lfd, const char* betrag, const char* skonto, const char* op, const char* text = nullptr) {
        Zeile(dta, QStringLiteral("Verwendungszweck"),
              {{QStringLiteral("Nr"), ++n}, {QStringLiteral("ZahlungNr"), zahlung}, {QStringLiteral("LfdNr"), lfd},
               {QStringLiteral("Zahlungsbetrag"), E(betrag)}, {QStringLiteral("SkontoBetrag"), skonto ? E(skonto) : Variant::null()},
               {QStringLiteral("OPVorgangNr"), T(op)}, {QStringLiteral("Vorgangsdatum"), D(5, 3)}, {QStringLiteral("Verwendungszweck"), T(text)}});
    };
    zahlung(1, "G", "100", D(20, 3));
    // The payment of 100 and the discount of 3 settle 103. At 19 per cent this splits into 86.55
    // and 16.45 VAT, and the discount into 2.52 and 0.48. Debits of 86.55 + 16.45 equal credits of
    // 100 + 2.52 + 0.48.
    zweck(1, 1, "100", "3", "4711");
    zahlung(2, "L", "150");
    // A credit note within a collection. The negative item changes sides and is raised by its
    // discount to a debit of 51.5, with 1.5 credited to the discount account. With the bank's 150
    // the debits come to 201.5, the same as 200 + 1.5. Having no OPVorgangNr, the line takes its
    // text from the purpose field.
    zweck(2, 2, "-50", "-1.5", nullptr, "Gutschrift 12");
    zweck(2, 1, "200", nullptr, "R-9");
    // An item of zero gives no split line. In payment 4, where it is the sole item, the payment
    // counts as having no purpose lines at all.
    zweck(2, 3, "0", nullptr, "leer");
    zahlung(3, "G", "90");   // items add up to 100: does not balance
    zweck(3, 1, "100", nullptr, "R-10");
    zahlung(4, "G", "10");   // no purpose lines
    zweck(4, 1, "0", nullptr, "R-11");

    Übernahmeangaben a;
    a.StartBelegNr = QStringLiteral("Z01");
    // Five places for "G", then five for "L": bank, contra account, VAT, discount and VAT on the
    // discount. The VAT places for "L" are empty, which is why 51.5 and 1.5 are booked whole,
    // while the "G" payment is split.
    a.Konten = {QStringLiteral("1200"), QStringLiteral("1600"), QStringLiteral("1576"), QStringLiteral("3736"), QStringLiteral("1576"),
                QStringLiteral("1200"), QStringLiteral("1400"), QString(), QStringLiteral("4730"), QString()};
    const Übernahmeergebnis r = ImportDurchführen(*Lesen(Quellart::Zahlungen, dta, false, false, 3).Sätze, a);
    EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 2\rFehlende Konten neu erzeugt: 0\r"
                                     "Fehlende Verwendungszweckzeilen in QZ-DTA: 1\rNicht ausgeglichene Zahlungen (nicht importiert): 1"));
    QStringList linien;
    for (const auto& s : Journal(QStringLiteral("Splittbuchungen"), QStringLiteral("LfdNr, LfdZeile")))
        linien << s.at(QStringLiteral("KontoNr")).toString() + u' ' + s.at(QStringLiteral("Buchungstext")).toString() + u' ' +
                      Geld(s.at(QStringLiteral("Soll"))) + u'/' + Geld(s.at(QStringLiteral("Haben")));
    // Selection order: Art "G" before "L".
    EXPECT_EQ(linien, QStringList({QStringLiteral("1200 DTA-Zahlung -/100"),
                                   QStringLiteral("1600 DTA-Zahlung für: 4711 vom: 05.03.24 86.55/-"),
                                   QStringLiteral("1576 DTA-USt-Anteil für: 4711 vom: 05.03.24 16.45/-"),
                                   QStringLiteral("3736 DTA-Skontoabzug -/2.52"),
                                   QStringLiteral("1576 DTA-Skontoabzug USt-Korrektur -/0.48"),
                                   QStringLiteral("1200 DTA-Zahlung 150/-"),
                                   QStringLiteral("1400 DTA-Zahlung für: R-9 vom: 05.03.24 -/200"),
                                   QStringLiteral("1400 DTA-Zahlung: Gutschrift 12 51.5/-"),
                                   QStringLiteral("4730 DTA-Skontoabzug -/1.5")}));
    const auto j = Journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].at(QStringLiteral("Belegdatum")).toDate(), D(20, 3));   // Buchungsdatum replaces ErledigtDatum
    EXPECT_TRUE(j[0].at(QStringLiteral("EA")).toBool());
    EXPECT_EQ(j[1].at(QStringLiteral("Belegdatum")).toDate(), D(12, 3));
    // Payments 3 and 4 lie between the two bookings in the selection, but they are not booked and
    // take no number, so Z02 follows Z01.
    EXPECT_EQ(j[1].at(QStringLiteral("Belegnummer")).toString(), QStringLiteral("Z02"));
    EXPECT_EQ(Kontenwert("1200", "Haben"), Euro(100));
    EXPECT_EQ(Kontenwert("1200", "Soll"), Euro(150));
    // The unbalanced payment and the one without items remain open; marking them would hide them
    // from the next selection.
    EXPECT_EQ(Spalte(dta, QStringLiteral("Zahlungen"), QStringLiteral("BuchImport")),
              (std::vector<Variant>{Variant(true), Variant(true), Variant(false), Variant(false)}));
}

// ----- a source that cannot be written -----------------------------------------------------------------------

TEST_F(Geschwisterimport, MarksOfAReadOnlySourceLiveInTheClient)
{
    const QString pfad = Datei("QZKA001.MDB");
    Kassendatei(pfad, false);
    Kasse(pfad, 1, D(2, 2), "1", "1000", "8400", nullptr, "10", "10", "0", "0", "B", false);
    Kasse(pfad, 2, D(3, 2), "2", "1000", "8400", nullptr, "20", "20", "0", "0", "B", false);
    const QByteArray vorher = testutil::readFile(pfad);
    // Makes a fresh source for each reading, so what a later reading knows of earlier marks can
    // only come from the client and not from the object used before.
    auto nurLesen = [&] { return std::make_shared<Teststelle>(pfad, false); };
    {
        Quellergebnis e = Lesen(Quellart::Kasse, pfad, false, false, 0, nurLesen());
        Übernahmeangaben a;
        a.Währung = QStringLiteral("eur");   // the main currency in any letter case
        // The run succeeds although FlagSetzen of this source would throw: as Beschreibbar is
        // false, the marks go into the client's table Importmarken, one for each row.
        const Übernahmeergebnis r = ImportDurchführen(*e.Sätze, a);
        EXPECT_EQ(r.Text, QStringLiteral("Importierte Buchungen: 2\rImportierte Konten: 0"));
    }
    EXPECT_EQ(testutil::readFile(pfad), vorher);
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT * FROM Importmarken"))->RecordCount(), 2);
    // The file still says that both rows are open. The selection has to consult the client's marks
    // to leave them out, or the same bookings would be imported twice.
    EXPECT_TRUE(Lesen(Quellart::Kasse, pfad, false, false, 0, nurLesen()).Sätze->Zeilen.empty());
    Quellergebnis bereits = Lesen(Quellart::Kasse, pfad, true, false, 0, nurLesen());
    ASSERT_EQ(bereits.Sätze->Zeilen.size(), 2u);
    // The reset works on the client's marks as well; after it both rows are open again and the
    // file still has the same bytes.
    EXPECT_EQ(ImportstatusZurücksetzen(*bereits.Sätze), QString());
    EXPECT_EQ(Lesen(Quellart::Kasse, pfad, false, false, 0, nurLesen()).Sätze->Zeilen.size(), 2u);
    EXPECT_EQ(testutil::readFile(pfad), vorher);
    EXPECT_TRUE(ImportmarkenHinweis(Quellart::Kasse).contains(QStringLiteral("QZ-Kasse selbst sieht diese Vermerke nicht.")));
}

// ----- the Access reader --------------------------------------------------------------------------------------

TEST(AccessQuelle, JetTypesMapToVariants)
{
    // `vorhanden` is false for a missing value. Type 1 then gives false, the others an empty
    // variant. Text that does not fit its type also gives an empty variant: 40000 exceeds the 16
    // bits of type 3, and "keine Zahl" is no number. Amounts are held in ten-thousandths, so
    // 1234.5678 is the raw value 12345678.
    const struct {
        int typ;
        const char* text;
        bool vorhanden;
        QVariant erwartet;
    } fälle[] = {
        {1, "1", true, QVariant(true)},
        {1, "0", true, QVariant(false)},
        {1, "", false, QVariant(false)},
        {3, "-32768", true, QVariant(-32768)},
        {3, "40000", true, QVariant()},
        {4, "2000000000", true, QVariant(2000000000)},
        {4, "", false, QVariant()},
        {5, "1234.5678", true, QVariant::fromValue(Currency::fromRaw(12345678))},
        {5, "-0.1000", true, QVariant::fromValue(Currency::fromRaw(-1000))},
        {7, "3.25", true, QVariant(3.25)},
        {7, "keine Zahl", true, QVariant()},
        {8, "2024-03-05 00:00:00", true, QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))},
        {8, "2024-03-05 13:14:15", true, QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15)))},
        {10, "Grüße", true, QVariant(QStringLiteral("Grüße"))},
        {12, "Zeile 1\nZeile 2", true, QVariant(QStringLiteral("Zeile 1\nZeile 2"))},
        {10, "", false, QVariant()},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(std::to_string(f.typ) + " " + f.text);
        const QVariant w = AccessWertUmsetzen(f.typ, QByteArrayView(f.text), f.vorhanden);
        EXPECT_EQ(w.isNull(), f.erwartet.isNull());
        // The type is checked on its own because comparing two variants converts between number
        // types, so a wrong integer or floating type could pass as equal.
        EXPECT_EQ(w.metaType(), f.erwartet.metaType());
        if (f.erwartet.metaType() == QMetaType::fromType<Currency>())
            EXPECT_EQ(w.value<Currency>(), f.erwartet.value<Currency>());
        else
            EXPECT_EQ(w, f.erwartet);
    }
    QString fehler;
    // A file that cannot be opened gives an empty result and a reason in `fehler`, not an
    // exception.
    EXPECT_FALSE(AccessDatei::Öffnen(QStringLiteral("/nicht/vorhanden.mdb"), &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

TEST(AccessQuelle, ReadsARealAccessFileWhenOneIsGiven)
{
    // Runs only on a machine where the variable names an Access file; unset or empty, the test is
    // skipped and not failed.
    const QByteArray pfad = qgetenv("QZ_TEST_MDB");
    if (pfad.isEmpty())
        GTEST_SKIP() << "QZ_TEST_MDB names no Access file";
    const QByteArray vorher = testutil::readFile(QString::fromLocal8Bit(pfad));
    QString fehler;
    auto datei = AccessDatei::Öffnen(QString::fromLocal8Bit(pfad), &fehler);
    ASSERT_TRUE(datei) << fehler.toStdString();
    const QStringList tabellen = datei->Tabellen();
    ASSERT_FALSE(tabellen.isEmpty());
    for (const QString& t : tabellen) {
        const auto felder = datei->Felder(t);
        EXPECT_FALSE(felder.empty()) << t.toStdString();
        std::vector<QVariantList> zeilen;
        ASSERT_TRUE(datei->Zeilen(t, zeilen, &fehler)) << fehler.toStdString();
        // Each row has to carry one value for each field, missing ones included, since values are
        // matched to fields by position.
        for (const auto& z : zeilen)
            EXPECT_EQ(size_t(z.size()), felder.size());
    }
    // Closes the file before its bytes are read again, so that the comparison also covers what
    // closing might write.
    datei.reset();
    EXPECT_EQ(testutil::readFile(QString::fromLocal8Bit(pfad)), vorher);
}

}  // namespace
