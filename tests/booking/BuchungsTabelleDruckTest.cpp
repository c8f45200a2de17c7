// The prints of the booking table and of the booking history through the report job: the print
// dialog answered by a script, the job replaced by a recording of its calls.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "BuchungsUmgebung.h"
#include "booking/fenster/BuchungsHistorie.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/report/Reportaufzeichnung.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"
#include "testutil.h"

namespace {

// The literals passed here carry umlauts, as in "Währung", so the bytes have to be read as UTF-8
// for column and project names to match.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// A test books its rows, scripts the dialog with DialogAntwortet, triggers the print in the window
// and then reads the recorded calls back through Werte and Starts. The print record, the dialog
// hook and the print job are global, so SetUp and TearDown have to set and undo them around each
// test.
class BuchungsTabelleDruckTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // lines below would run on a half-built environment.
        if (HasFatalFailure())
            return;
        Programm().ReportVerzeichnis = dir.path();
        Programm().DruckmodulVersion = ReportengineVersion;
        // The print record is shared by the whole program; a filter left there by an earlier print
        // would change which rows this one takes.
        DruckParameter() = Druckparameter{};
        // The delivered projects, as an installation brings them.
        ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/")), 0);
        // The opening debit of 1000,00 for account 1200, which the account sheet test expects back
        // as Kontoblatt.ABSoll.
        testutil::ZeileEinfügen(db(), u("Kontenwerte"),
                                {{u("KontoNr"), Variant(u("1200"))},
                                 {u("Buchungsjahr"), Variant(int16_t(2024))},
                                 {u("ABSoll"), Variant(Eur("1000,00"))}});
        EinstellungSchreiben(u("AktuellesFinanzkonto"), u("1200"));
        OffenerMandant().AktuellerZeitraum = 0;
        auto job = std::make_unique<Reportaufzeichnung>();
        // The raw pointer is taken before the move, because afterwards the job belongs to the
        // print module and the tests could no longer reach the recording.
        aufzeichnung = job.get();
        vorher = DruckjobSetzen(std::move(job));
    }

    void TearDown() override
    {
        // The installed callback captures this fixture, so it has to go before the fixture does.
        DruckdialogSetzen({});
        // The recording handed back here is destroyed at once, so `aufzeichnung` must not be used
        // after this line.
        DruckjobSetzen(std::move(vorher));
        BuchungsUmgebung::TearDown();
    }

    // Writes the booking and also posts it to the account values, since the sheet's totals are
    // checked as well as its lines. With `aus` 1200, 119,00 counts as debit of that account; with
    // `geg` 1200, 50,00 counts as its credit.
    void Gebucht(int32_t nr, Date datum, const char* aus, const char* geg, const char* brutto, const char* beleg)
    {
        const Currency b = Eur(brutto);
        testutil::BuchungSchreiben(db(), {nr, datum, false, aus, geg, nullptr, b, b, Currency(), false},
                                   {{u("Buchungstext"), Variant(QStringLiteral("Buchung %1").arg(nr))},
                                    {u("Belegnummer"), Variant(u(beleg))},
                                    {u("Währung"), Variant(OffenerMandant().AktuelleHauptwährung)}});
        // The row is read back from the journal so that the posting works on the stored values,
        // not on the arguments.
        auto rs = db().OpenRecordset(u("SELECT * FROM Journal WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0, {Variant(nr)});
        Buchungspaar paar;
        BuchungsWerteLaden(2, paar, *rs);
        Testskript s;
        ASSERT_TRUE(KontenwerteVerbuchen(paar, nullptr, nullptr, 1));
    }

    // What the user does in the print dialog: the project whose entry begins with `projekt`, the
    // button (1 OK, 2 change the report), and the account choice ("" all accounts, a number or a
    // range) when `konto` is set; an empty project cancels.
    struct Wahl {
        const char* projekt;
        int knopf;
        const char* konto;
    };
    // Installs the dialog; it answers the choices in turn and records the frame titles it showed.
    void DialogAntwortet(std::vector<Wahl> wahlen)
    {
        // `wahlen` is captured by value: the callback runs later, during the click, when the
        // parameter of DialogAntwortet no longer exists.
        DruckdialogSetzen([this, wahlen](Druckdialogzustand& z) {
            rahmen << z.Rahmentitel;
            // The title was appended just above, so size - 1 is the index of this showing.
            // Showings beyond the list repeat the last choice: with two choices the third showing
            // takes min(2, 1) = 1. The list must not be empty, and `rahmen` must be cleared before
            // each new case, or that case would start in the middle of its choices.
            const Wahl w = wahlen.at(std::min(size_t(rahmen.size() - 1), wahlen.size() - 1));
            z.Abbruch = !*w.projekt;
            if (z.Abbruch)
                return;
            z.Knopf = w.knopf;
            z.Ausgabeoption = 1;   // printer
            for (const QString& e : z.Einträge)
                if (e.startsWith(u(w.projekt), Qt::CaseInsensitive))
                    z.Eintrag = e;
            EXPECT_FALSE(z.Eintrag.isEmpty()) << w.projekt << " in " << z.Einträge.join(u'|').toStdString();
            // nullptr leaves the filter as the dialog found it, while "" is a set pointer and
            // overwrites it with the empty filter that stands for all accounts.
            if (w.konto)
                DruckParameter().Kontenfilter = u(w.konto);
        });
    }

    std::unique_ptr<BuchungsTabelle> Öffnen()
    {
        auto f = std::make_unique<BuchungsTabelle>();
        f->resize(1300, 640);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // The values of "<call> <name>=…" after the last start of a print (before it, the job
    // defines sample values), in order.
    QStringList Werte(const QString& aufrufUndName) const
    {
        QStringList werte;
        // The equals sign belongs to the prefix so that a name which merely begins with the wanted
        // one does not match.
        const QString präfix = aufrufUndName + u'=';
        const QStringList& a = aufzeichnung->Aufrufe;
        // Nur gives the start calls, value(Starts() - 1) picks the last of them and lastIndexOf
        // finds its place in the full recording. Without a start, value(-1) is an empty string; it
        // is not found, i is -1 and the result stays empty, which the cancelled history case
        // relies on.
        for (qsizetype i = a.lastIndexOf(aufzeichnung->Nur({u("PrintWithBoxStart")}).value(Starts() - 1)); i >= 0 && i < a.size(); ++i)
            if (a.at(i).startsWith(präfix))
                werte << a.at(i).mid(präfix.size()).section(u(" ["), 0, 0);
        return werte;
    }

    // Counts the starts since the recording was last cleared, designer runs included if they start
    // a print box too.
    int Starts() const { return int(aufzeichnung->Nur({u("PrintWithBoxStart")}).size()); }

    // Not owned; valid from the end of SetUp until TearDown puts the former job back.
    Reportaufzeichnung* aufzeichnung = nullptr;
    std::unique_ptr<Reportengine> vorher;
    // Besides being checked, its length tells the dialog callback which choice is due.
    QStringList rahmen;
};

TEST_F(BuchungsTabelleDruckTest, KontoblattDruecktDasGezeigteKontoImGezeigtenZeitraum)
{
    Gebucht(1, Date::fromYmd(2024, 1, 10), "1200", "8400", "119,00", "9");
    // Here 1200 is the contra account, so the row lands on the credit side. Its receipt "10" would
    // come before "9" if the lines were sorted as text.
    Gebucht(2, Date::fromYmd(2024, 1, 12), "4400", "1200", "50,00", "10");
    Gebucht(3, Date::fromYmd(2024, 2, 3), "1200", "8400", "20,00", "11");     // after the period
    Gebucht(4, Date::fromYmd(2024, 1, 15), "1000", "8400", "70,00", "12");    // another account
    auto f = Öffnen();
    f->Zeitraum->setCurrentIndex(1);   // January
    ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 2);
    DialogAntwortet({{"Kontenblatt1.LST", 1, nullptr}});
    Testskript s;
    f->ToolClick(u("Kontoblatt"));
    EXPECT_EQ(rahmen, QStringList{u("Reportdateien  (Dateimaske: Kontenblatt*.)")});
    ASSERT_EQ(Starts(), 1) << aufzeichnung->Aufrufe.join(u'\n').toStdString();
    EXPECT_EQ(Werte(u("DefineVariableExt KontoNr")), QStringList{u("1200")}) << "one sheet, of the account shown";
    // The lines of the account in the period, in the table's order (receipt "10" after "9" on
    // different days), and the opening balance of the account.
    EXPECT_EQ(Werte(u("DefineFieldExt Belegnummer")), (QStringList{u("9"), u("10")}));
    EXPECT_EQ(Werte(u("DefineVariableExt Kontoblatt.ABSoll")).value(0).toDouble(), 1000.0);
    // Only booking 1 counts: with the 20,00 of February the debit would be 139,00.
    EXPECT_EQ(Werte(u("DefineVariableExt Kontoblatt.JVZNeuSoll")).value(0).toDouble(), 119.0);
    EXPECT_EQ(Werte(u("DefineVariableExt Kontoblatt.JVZNeuHaben")).value(0).toDouble(), 50.0);
    EXPECT_EQ(s.texte(), QStringList{});
    // The shared print record is left without the table's condition.
    EXPECT_TRUE(DruckParameter().Journalfilter.isEmpty());
    EXPECT_TRUE(DruckParameter().JournalSortierung.isEmpty());
    EXPECT_FALSE(DruckParameter().Kontenauswahl);
}

TEST_F(BuchungsTabelleDruckTest, KontoblattMitSucheDrucktNurDieGefundenenZeilen)
{
    Gebucht(1, Date::fromYmd(2024, 1, 10), "1200", "8400", "119,00", "A1");
    Gebucht(2, Date::fromYmd(2024, 1, 12), "1200", "8400", "50,00", "B2");
    Gebucht(3, Date::fromYmd(2024, 1, 14), "1200", "8400", "30,00", "A3");
    // The search as the data search builds it (values bound) and as the user types it as SQL:
    // both print what the table shows.
    const struct {
        // Selects the kind of search: 1 binds `werte` to the placeholder, 2 carries the complete
        // condition in `sql` and leaves `werte` empty.
        int16_t unterart;
        const char* sql;
        std::vector<Variant> werte;
    } fälle[] = {
        {1, "Journal.[Belegnummer] LIKE ?", {Variant(u("A*"))}},
        {2, "Belegnummer LIKE 'A*'", {}},
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.sql);
        auto f = Öffnen();
        f->Zeitraum->setCurrentIndex(1);
        f->Suche.SuchArt = fall.unterart == 2 ? 2 : 0;
        f->Suche.Suchunterart = fall.unterart;
        f->Suche.suchsql = u(fall.sql);
        f->Suche.Suchwerte = fall.werte;
        // The search fields were set directly, so the table has to be reloaded to apply them. "A*"
        // keeps A1 and A3 and drops B2, hence the two rows.
        f->BuchungenLaden();
        ASSERT_EQ(f->TDBGrid1->ZeilenAnzahl(), 2);
        // The recording outlives the window of each case; without clearing it, the second case
        // would count two starts.
        aufzeichnung->Aufrufe.clear();
        rahmen.clear();
        DialogAntwortet({{"Kontenblatt1.LST", 1, nullptr}});
        f->ToolClick(u("Kontoblatt"));
        ASSERT_EQ(Starts(), 1);
        EXPECT_EQ(Werte(u("DefineFieldExt Belegnummer")), (QStringList{u("A1"), u("A3")}));
        if (fall.unterart == 2) {
            EXPECT_FALSE(f->Druckbedingung().contains(u("LIKE"))) << "the user's SQL is not run again";
        }
    }
}

TEST_F(BuchungsTabelleDruckTest, KontoblattAndererKontenwahlAbbruchUndEntwurf)
{
    Gebucht(1, Date::fromYmd(2024, 1, 10), "1200", "8400", "119,00", "1");
    const QString meldung = u("Der Kontoblatt-Ausdruck von der Buchungstabelle unterstützt\rnur den Ausdruck des aktuellen "
                              "Finanzkontos.\r\rFür den Ausdruck eines Kontenbereichs wählen Sie bitte\rAuswerten / Kontoblatt.");
    const struct {
        const char* name;
        std::vector<Wahl> wahlen;
        // Choosing the designer brings the dialog up again, so a designed case shows it twice. A
        // range is refused even when it contains the current account, as 1000-1200 does.
        int dialoge;      // times the print dialog shows
        int entwürfe;     // designer runs
        int drucke;       // prints
        bool meldung;
    } fälle[] = {
        {"current account", {{"Kontenblatt1.LST", 1, "1200"}}, 1, 0, 1, false},
        {"another account", {{"Kontenblatt1.LST", 1, "1000"}}, 1, 0, 0, true},
        {"a range", {{"Kontenblatt1.LST", 1, "1000-1200"}}, 1, 0, 0, true},
        {"all accounts", {{"Kontenblatt1.LST", 1, ""}}, 1, 0, 0, true},
        {"cancelled", {{"", 0, nullptr}}, 1, 0, 0, false},
        {"designed, then printed", {{"Kontenblatt1.LST", 2, nullptr}, {"Kontenblatt1.LST", 1, nullptr}}, 2, 1, 1, false},
        {"designed, then cancelled", {{"Kontenblatt1.LST", 2, nullptr}, {"", 0, nullptr}}, 2, 1, 0, false},
    };
    // One window serves all cases, so a refused, cancelled or designed print must also leave it
    // able to print again.
    auto f = Öffnen();
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.name);
        aufzeichnung->Aufrufe.clear();
        rahmen.clear();
        DialogAntwortet(fall.wahlen);
        Testskript s(fall.meldung ? std::vector<int>{vbOK} : std::vector<int>{});
        f->ToolClick(u("Kontoblatt"));
        EXPECT_EQ(rahmen.size(), fall.dialoge);
        EXPECT_EQ(int(aufzeichnung->Nur({u("DefineLayout")}).size()), fall.entwürfe);
        // One print can call PrintFields many times, so the count is reduced to printed or not.
        EXPECT_EQ(int(aufzeichnung->Nur({u("PrintFields")}).size()) > 0 ? 1 : 0, fall.drucke)
            << aufzeichnung->Aufrufe.join(u'\n').toStdString();
        EXPECT_EQ(s.texte(), fall.meldung ? QStringList{meldung} : QStringList{});
        EXPECT_TRUE(DruckParameter().Journalfilter.isEmpty());
    }
}

TEST_F(BuchungsTabelleDruckTest, HistorieDrucktIhreZeilenMitDerHauptbuchung)
{
    Buchung(12, Date::fromYmd(2024, 3, 1), Eur("50,00"), {{u("HistorieVorhanden"), Variant(true)}});
    // Both versions belong to booking 12 and were changed on 1 and 2 March, so newest first means
    // "Fassung 2" before "Fassung 1".
    for (int32_t h = 1; h <= 2; ++h)
        testutil::ZeileEinfügen(db(), u("JournalHistorie"),
                                {{u("LfdNr"), Variant(int32_t(12))},
                                 {u("LfdNrHistorie"), Variant(h)},
                                 {u("Belegdatum"), Variant(Date::fromYmd(2024, 3, 1))},
                                 {u("Belegnummer"), Variant(QStringLiteral("B%1").arg(h))},
                                 {u("Änderungsdatum"), Variant(Date::fromYmd(2024, 3, h))},
                                 {u("Ausgangskonto"), Variant(u("1200"))},
                                 {u("Gegenkonto"), Variant(u("8400"))},
                                 {u("EA"), Variant(false)},
                                 {u("Splittbuchung"), Variant(false)},
                                 {u("Buchungstext"), Variant(QStringLiteral("Fassung %1").arg(h))},
                                 {u("Brutto"), Variant(Eur("50,00"))},
                                 {u("Netto"), Variant(Eur("50,00"))}});
    const struct {
        const char* name;
        std::vector<Wahl> wahlen;
        // `zeilen` counts only lines after the last print start, so a design followed by a print
        // still gives 2, not the designer's lines as well.
        int dialoge, entwürfe, zeilen;
    } fälle[] = {
        {"printed", {{"HistorieEinzel1.LST", 1, nullptr}}, 1, 0, 2},
        {"cancelled", {{"", 0, nullptr}}, 1, 0, 0},
        {"designed, then printed", {{"HistorieEinzel1.LST", 2, nullptr}, {"HistorieEinzel1.LST", 1, nullptr}}, 2, 1, 2},
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.name);
        BuchungsHistorie h;
        h.Daten(12, QApplication::font());
        h.show();
        QApplication::processEvents();
        aufzeichnung->Aufrufe.clear();
        rahmen.clear();
        DialogAntwortet(fall.wahlen);
        h.MButton1[1]->click();
        EXPECT_EQ(rahmen.size(), fall.dialoge);
        EXPECT_EQ(rahmen.value(0), u("Reportdateien  (Dateimaske: HistorieEinzel*.)"));
        EXPECT_EQ(int(aufzeichnung->Nur({u("DefineLayout")}).size()), fall.entwürfe);
        const QStringList texte = Werte(u("DefineFieldExt BuchungText"));
        EXPECT_EQ(int(texte.size()), fall.zeilen) << aufzeichnung->Aufrufe.join(u'\n').toStdString();
        if (fall.zeilen > 0) {
            EXPECT_EQ(texte, (QStringList{u("Fassung 2"), u("Fassung 1")})) << "newest first";
            // The main booking's number is defined anew for the designer and for the print. The
            // whole recording is counted here, so the designed case finds it twice, once per
            // dialog.
            EXPECT_EQ(aufzeichnung->Anzahl(u("DefineVariableExt Allgemeines.HistorieHauptbuchung=12 [10000000]")), fall.dialoge);
        }
        h.close();
    }
}

}  // namespace
