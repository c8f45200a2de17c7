// The data search: the conditions built from the user's input (values always as parameters), the
// owner's query run with them, and the dialog driven through its named controls.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "base/Uhr.h"
#include "core/Einstellungen.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/controls/Gruppen.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Testskript.h"
#include "ui/datsuche.h"
#include "MandantUmgebung.h"
#include "testutil.h"

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// A company whose journal holds four known rows. The searches are checked by the LfdNr of the rows
// they find.
class SuchUmgebung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(Anlegen(1, 2024, u8("EUR"), 2, u8("Muster GmbH")));
        {
            // A script without answers allows no message box while the company opens. The block
            // ends it before a test sets up its own.
            Testskript s;
            ASSERT_TRUE(Öffnen(1));
        }
        db().Execute(u8("DELETE FROM Journal"));
        // The rows are picked for the borders of the searches: 1 and 3 share "Miete", 3 has an
        // apostrophe and the first day after the quarter, 4 the quarter's last day but an amount
        // just below 100.50, which is exactly the amount of row 1.
        const struct {
            int nr;
            const char* beleg;
            const char* text;
            Date datum;
            // Currency counts ten-thousandths in its raw form, so the cents are multiplied by 100
            // when stored: 10050 becomes 1005000, that is 100.50.
            int64_t cent;
        } zeilen[] = {
            {1, "4711", "Miete Januar", Date::fromYmd(2024, 1, 5), 10050},
            {2, "4712", "Büromaterial", Date::fromYmd(2024, 2, 10), 123450},
            {3, "4713", "Miete O'Neil", Date::fromYmd(2024, 4, 1), 5000},
            {4, "4714", "Telefon", Date::fromYmd(2024, 3, 31), 9999},
        };
        for (const auto& z : zeilen)
            db().Execute(u8("INSERT INTO Journal (LfdNr, Belegnummer, Buchungstext, Belegdatum, Brutto) VALUES (?, ?, ?, ?, ?)"),
                         dao::dbFailOnError,
                         {Variant(int32_t(z.nr)), Variant(u8(z.beleg)), Variant(u8(z.text)), Variant(z.datum),
                          Variant(Currency::fromRaw(z.cent * 100))});
    }

    // Static, because the static helpers below use it without a fixture object.
    static dao::Database& db() { return *OffenerMandant().MandantDatenbank; }

    static int ErsteZahl(const QString& sql = QStringLiteral("SELECT Count(*) FROM Journal"))
    {
        // Reads the first column of the first row, so the query has to return at least one, as a
        // Count does.
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        return rs->Value(0).toLong();
    }

    // The list of a booking window: three listed fields and one computed column.
    static dao::RecordsetPtr liste()
    {
        // The computed column has no table field behind it, which is why a search can't offer it.
        return db().OpenRecordset(u8("SELECT Belegnummer, Buchungstext, Brutto, Brutto * 2 AS Doppelt FROM Journal"),
                                  dao::RecordsetTyp::Snapshot);
    }

    // The LfdNr of the rows the owner's query finds with the search.
    static std::vector<int> gefunden(const Suchangaben& s)
    {
        // The condition text and its values are appended to what the owner's query already has,
        // here nothing. Without a condition the WHERE is left out too, and all rows come back.
        QString where;
        std::vector<Variant> params;
        SuchbedingungAnfügen(where, params, s);
        const QString sql = u8("SELECT LfdNr FROM Journal") + (where.isEmpty() ? QString() : u8(" WHERE ") + where)
                            + u8(" ORDER BY LfdNr");
        // Gives no recordset when the search is refused. That is returned as -1, which tells it
        // apart from a search that finds nothing.
        dao::RecordsetPtr rs = SuchlisteÖffnen(db(), sql, params, s, {u8("Journal")});
        std::vector<int> nr;
        if (!rs)
            return {-1};
        for (; !rs->Eof(); rs->MoveNext())
            nr.push_back(rs->Value(0).toLong());
        return nr;
    }

};

// Runs the search dialog for the record; `bedienen` drives the dialog from inside its loop.
template <class F>
void Suchen(Suchangaben& s, const dao::RecordsetPtr& rs, QWidget& aufrufer, bool& ersetzen, F bedienen)
{
    // The call at the end blocks in the dialog's own loop, so the driver is queued beforehand and
    // runs once that loop handles events.
    QTimer::singleShot(0, [bedienen] {
        auto* d = qobject_cast<datsuche*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        bedienen(*d);
        // Closes the dialog if the driver left it open, be it on purpose or because an ASSERT
        // ended it early. Otherwise the blocked call would not return.
        if (d->isVisible())
            d->reject();
    });
    DatensucheAufrufen(s, rs, QFont(), ersetzen, &aufrufer);
}

} // namespace

TEST(Suchbedingungen, BuildConditionsWithParameters)
{
    const std::vector<Suchfeld> felder = {{u8("Journal.Belegnummer"), dao::dbText},
                                          {u8("Journal.Buchungstext"), dao::dbText},
                                          {u8("Journal.Brutto"), dao::dbCurrency}};
    Suchbedingung b = FeldsucheBauen(felder, 1, false, u8("Miete"));
    // The field is picked by its position in the list, the typed text goes into the values between
    // stars, and the text keeps just a placeholder.
    EXPECT_EQ(b.Text, u8("Journal.[Buchungstext] LIKE ? "));
    ASSERT_EQ(b.Werte.size(), 1u);
    EXPECT_EQ(b.Werte[0].toString(), u8("*Miete*"));

    b = FeldsucheBauen(felder, 1, true, u8("O'Neil"));
    // In the full-text form the position no longer matters: the fields are joined into one string,
    // the amount included, and searched together.
    EXPECT_EQ(b.Text, u8("(Journal.[Belegnummer] & Journal.[Buchungstext] & Journal.[Brutto]) LIKE ? "));
    // The apostrophe isn't doubled, because a bound value is not part of the SQL text.
    EXPECT_EQ(b.Werte.at(0).toString(), u8("*O'Neil*"));
    EXPECT_TRUE(FeldsucheBauen(felder, 1, false, QString()).Text.isEmpty());

    // Just the field name goes into brackets; the table name and its dot stay outside.
    EXPECT_EQ(Spaltenbezug(u8("Journal.Belegdatum")), u8("Journal.[Belegdatum]"));
    EXPECT_EQ(Spaltenbezug(u8("Belegdatum")), u8("[Belegdatum]"));
}

TEST(Suchbedingungen, VonBisReadsGermanNumbersAndDates)
{
    // The middle row has no bounds and must add nothing to the condition.
    std::vector<VonBisZeile> zeilen = {{u8("Journal.Belegdatum"), u8("01.01.2024"), u8("31.03.2024"), dao::dbDate},
                                       {u8("Journal.Buchungstext"), {}, {}, dao::dbText},
                                       {u8("Journal.Brutto"), u8("100,50"), {}, dao::dbCurrency}};
    VonBisErgebnis e = VonBisBauen(zeilen);
    EXPECT_TRUE(e.Fehler.isEmpty());
    // Both bounds include their value. The values below must stand in the order of the
    // placeholders: first date, last date, amount.
    EXPECT_EQ(e.Bedingung.Text, u8("Journal.[Belegdatum] >= ? AND Journal.[Belegdatum] <= ? AND Journal.[Brutto] >= ?"));
    ASSERT_EQ(e.Bedingung.Werte.size(), 3u);
    EXPECT_EQ(e.Bedingung.Werte[0].toDate(), Date::fromYmd(2024, 1, 1));
    EXPECT_EQ(e.Bedingung.Werte[1].toDate(), Date::fromYmd(2024, 3, 31));
    EXPECT_EQ(e.Bedingung.Werte[2].toCurrency(), Currency::fromRaw(1005000));
    // A semicolon parts the two bounds, and each row ends with "@". Rows without input are written
    // too, since reading back goes by position.
    EXPECT_EQ(VonBisText(zeilen), u8("01.01.2024;31.03.2024@;@100,50;@"));

    // Read back, part n to row n.
    std::vector<VonBisZeile> zurück = {{u8("a"), {}, {}, 8}, {u8("b"), {}, {}, 10}, {u8("c"), {}, {}, 5}};
    // The field names differ from those that were written; the position alone assigns the values.
    VonBisLesen(u8("01.01.2024;31.03.2024@;@100,50;@"), zurück);
    EXPECT_EQ(zurück[0].Von, u8("01.01.2024"));
    EXPECT_EQ(zurück[0].Bis, u8("31.03.2024"));
    EXPECT_TRUE(zurück[1].Von.isEmpty() && zurück[1].Bis.isEmpty());
    EXPECT_EQ(zurück[2].Von, u8("100,50"));

    // German rules: thousands grouped, decimal comma, short dates.
    EXPECT_EQ(SuchzahlLesen(u8("1.234,50"), dao::dbCurrency)->toCurrency(), Currency::fromRaw(12345000));
    EXPECT_DOUBLE_EQ(SuchzahlLesen(u8("1,5"), dao::dbDouble)->toDouble(), 1.5);
    zeilen = {{u8("Journal.Belegdatum"), {}, u8("31.3.24"), dao::dbDate}};
    // A two-digit year is read as one of this century here, 24 as 2024.
    EXPECT_EQ(VonBisBauen(zeilen).Bedingung.Werte.at(0).toDate(), Date::fromYmd(2024, 3, 31));

    // A bound that is no number or date for its field is named, and nothing is built.
    zeilen = {{u8("Journal.Belegdatum"), u8("1.1.2024"), {}, dao::dbDate}, {u8("Journal.Brutto"), {}, u8("abc"), dao::dbCurrency}};
    // The date in the first row is valid, but one bad bound discards the whole condition, so that
    // a search doesn't run with half of the input.
    e = VonBisBauen(zeilen);
    EXPECT_EQ(e.Fehler, u8("Die Angabe 'abc' im Feld Journal.Brutto ist keine Zahl!"));
    // Rows count from 0, and FehlerBis tells that the upper bound is the bad one. The dialog needs
    // this to move to the row.
    EXPECT_EQ(e.FehlerZeile, 1);
    EXPECT_TRUE(e.FehlerBis);
    EXPECT_TRUE(e.Bedingung.Text.isEmpty());
    zeilen = {{u8("Journal.Belegdatum"), u8("32.1.2024"), {}, dao::dbDate}};
    EXPECT_EQ(VonBisBauen(zeilen).Fehler, u8("Die Angabe '32.1.2024' im Feld Journal.Belegdatum ist kein gültiges Datum!"));
}

TEST(Suchbedingungen, TermsOfTheSqlSearch)
{
    // Here the values are written into the SQL text, so the field's type decides their form. Text
    // is quoted and an apostrophe doubled; numbers get a decimal point; dates stand between # with
    // the month first, 31.3.24 as #03-31-2024#. A number that can't be read becomes 0, while such
    // a date is put in as typed.
    const struct {
        const char* feld;
        int16_t typ;
        const char* relation;
        const char* wert;
        const char* begriff;
    } fälle[] = {
        {"Journal.Belegnummer", dao::dbText, "=", "4711", "Journal.[Belegnummer] = '4711'"},
        {"Journal.Buchungstext", dao::dbText, "Like", "Miete*", "Journal.[Buchungstext] Like 'Miete*'"},
        {"Journal.Buchungstext", dao::dbText, "=", "O'Neil", "Journal.[Buchungstext] = 'O''Neil'"},
        {"Journal.Bemerkung", dao::dbMemo, "<>", "x", "Journal.[Bemerkung] <> 'x'"},
        {"Journal.Brutto", dao::dbCurrency, ">=", "1,5", "Journal.[Brutto] >= 1.5"},
        {"Journal.Brutto", dao::dbCurrency, ">=", "1.234,50", "Journal.[Brutto] >= 1234.5"},
        {"Journal.Brutto", dao::dbCurrency, "=", "abc", "Journal.[Brutto] = 0"},
        {"Journal.LfdNr", dao::dbLong, "<", "12", "Journal.[LfdNr] < 12"},
        {"Journal.Belegdatum", dao::dbDate, ">", "31.3.24", "Journal.[Belegdatum] > #03-31-2024#"},
        {"Journal.Belegdatum", dao::dbDate, ">", "kein", "Journal.[Belegdatum] > kein"},
        {"Journal.EA", dao::dbBoolean, "=", "Wahr", "Journal.[EA] = True"},
        {"Journal.EA", dao::dbBoolean, "=", "0", "Journal.[EA] = False"},
    };
    for (const auto& f : fälle)
        EXPECT_EQ(SuchbegriffBauen({u8(f.feld), f.typ}, u8(f.relation), u8(f.wert)), u8(f.begriff)) << f.begriff;

    // The first term stands alone: the joining word is ignored as long as there is nothing to
    // join.
    EXPECT_EQ(SuchbegriffAnfügen(QString(), u8("Oder"), u8("A = 1")), u8("A = 1"));
    EXPECT_EQ(SuchbegriffAnfügen(u8("A = 1"), u8("Und"), u8("B = 2")), u8("A = 1 AND (B = 2)"));
    EXPECT_EQ(SuchbegriffAnfügen(u8("A = 1"), u8("Oder"), u8("B = 2")), u8("A = 1 OR (B = 2)"));
    // "Nicht" excludes the new term: it is joined with AND and negated inside the brackets.
    EXPECT_EQ(SuchbegriffAnfügen(u8("A = 1"), u8("Nicht"), u8("B = 2")), u8("A = 1 AND (NOT B = 2)"));
}

TEST(Suchbedingungen, LeerenKeepsTheKind)
{
    Suchangaben s{2, 2, u8("x"), u8("x"), true, {Variant(1)}};
    // The kind of search is kept so that the dialog can open on the same tab again; input,
    // condition and values go.
    s = SuchangabenLeeren(s);
    EXPECT_EQ(s.SuchArt, 2);
    EXPECT_EQ(s.Suchunterart, 0);
    EXPECT_TRUE(s.Suchwert.isEmpty() && s.suchsql.isEmpty() && s.Suchwerte.empty());
    EXPECT_FALSE(s.SuchVolltextForm);
}

TEST_F(SuchUmgebung, OwnersQueryFindsWithBoundValues)
{
    Suchangaben s;
    // A cleared search has 0 here, so the record is marked as an active search by hand, since no
    // dialog fills it.
    s.Suchunterart = 1;
    const std::vector<Suchfeld> felder = SuchfelderErmitteln(*liste());
    ASSERT_EQ(felder.size(), 3u) << "the computed column is not offered";
    const Suchbedingung b = FeldsucheBauen(felder, 1, false, u8("O'Neil"));
    s.suchsql = b.Text;
    s.Suchwerte = b.Werte;
    EXPECT_EQ(gefunden(s), (std::vector<int>{3}));

    // With the full-text form the field position 0 has no effect; "mie" is found in the texts of
    // rows 1 and 3.
    const Suchbedingung alle = FeldsucheBauen(felder, 0, true, u8("mie"));
    s.suchsql = alle.Text;
    s.Suchwerte = alle.Werte;
    EXPECT_EQ(gefunden(s), (std::vector<int>{1, 3})) << "letter case does not count";

    // Row 3 is one day too late and row 4 just too cheap, while row 1 meets the lower amount
    // exactly and must be found.
    const VonBisErgebnis e = VonBisBauen({{u8("Journal.Belegdatum"), u8("01.01.2024"), u8("31.03.2024"), dao::dbDate},
                                          {u8("Journal.Brutto"), u8("100,50"), {}, dao::dbCurrency}});
    s.suchsql = e.Bedingung.Text;
    s.Suchwerte = e.Bedingung.Werte;
    EXPECT_EQ(gefunden(s), (std::vector<int>{1, 2}));

    // The same amount as lower and upper bound searches for exactly that amount. A grouping dot
    // read as a decimal point would miss row 2.
    const VonBisErgebnis tausend = VonBisBauen({{u8("Journal.Brutto"), u8("1.234,50"), u8("1.234,50"), dao::dbCurrency}});
    s.suchsql = tausend.Bedingung.Text;
    s.Suchwerte = tausend.Bedingung.Werte;
    EXPECT_EQ(gefunden(s), (std::vector<int>{2}));
}

TEST_F(SuchUmgebung, SqlSearchRunsAsTheCheckedUserStatement)
{
    Suchangaben s;
    s.SuchArt = 2;
    s.Suchunterart = 2;
    // Yields the rows beginning with "Miete" except "Miete O'Neil". The values are part of the
    // text here, so Suchwerte stays empty.
    s.suchsql = SuchbegriffAnfügen(SuchbegriffBauen({u8("Journal.Buchungstext"), dao::dbText}, u8("Like"), u8("Miete*")),
                                   u8("Nicht"), SuchbegriffBauen({u8("Journal.Buchungstext"), dao::dbText}, u8("="), u8("Miete O'Neil")));
    EXPECT_EQ(gefunden(s), (std::vector<int>{1}));

    // A saved condition that reads the user records is refused and reads nothing.
    db().Execute(u8("INSERT INTO Filtervorlagen (Suchname, SQLBefehl, Tabelle) VALUES ('Neugier', "
                    "'Buchungstext IN (SELECT Wert FROM Einstellungen)', 'Journal')"));
    s.suchsql = u8("Buchungstext IN (SELECT Wert FROM Einstellungen)");
    {
        // Answers exactly one message box with OK; the refusal must name the table that was
        // reached for.
        Testskript t({vbOK});
        EXPECT_EQ(gefunden(s), (std::vector<int>{-1}));
        ASSERT_EQ(t.texte().size(), 1);
        EXPECT_TRUE(t.texte()[0].contains(u8("Einstellungen"))) << t.texte()[0].toStdString();
    }
    // Nor may it write.
    s.suchsql = u8("1=1; DELETE FROM Journal");
    {
        Testskript t({vbOK});
        EXPECT_EQ(gefunden(s), (std::vector<int>{-1}));
    }
    // All four rows are still there, which shows that the DELETE was not carried out and not
    // merely reported.
    EXPECT_EQ(ErsteZahl(), 4);
}

TEST_F(SuchUmgebung, FieldSearchThroughTheDialog)
{
    QWidget buchungen;
    // The caller's title is part of the key under which the dialog remembers the last field, so
    // the later openings use the same window.
    buchungen.setWindowTitle(u8("Buchungen bearbeiten"));
    Suchangaben s;
    // Goes in as the question whether search and replace is offered and comes back as whether the
    // user chose it.
    bool ersetzen = true;
    Suchen(s, liste(), buchungen, ersetzen, [](datsuche& d) {
        EXPECT_EQ(d.windowTitle(), u8("Datensuche"));
        EXPECT_TRUE(d.commask[6]->isVisibleTo(&d)) << "search and replace was asked for";
        EXPECT_EQ(d.List1->count(), 3);
        EXPECT_EQ(d.List1->currentRow(), 0);
        EXPECT_EQ(d.Tabelle(), u8("Journal"));
        // Row 1 is Buchungstext; the position must match the order of the fields in the list's
        // query.
        d.List1->setCurrentRow(1);
        QTest::keyClicks(d.Text1, u8("Miete"));
        testutil::Bildschirmfoto(&d, u8("datsuche_Feldsuche"));
        // F9 confirms like the OK button, so the dialog is closed when the driver returns.
        QTest::keyClick(&d, Qt::Key_F9);
    });
    EXPECT_FALSE(ersetzen);
    EXPECT_EQ(s.SuchArt, 0);
    EXPECT_EQ(s.Suchunterart, 1);
    EXPECT_EQ(s.Suchwert, u8("Miete"));
    EXPECT_EQ(s.suchsql, u8("Journal.[Buchungstext] LIKE ? "));
    EXPECT_EQ(s.Suchwerte.at(0).toString(), u8("*Miete*"));
    EXPECT_FALSE(s.SuchVolltextForm);
    // The full name of the field is stored, not its position.
    EXPECT_EQ(EinstellungLesen(u8("Buchungen bearbeitenSuchfeld")), u8("Journal.Buchungstext"));
    EXPECT_EQ(gefunden(s), (std::vector<int>{1, 3}));

    // Reopening shows the same input and the field last used; "Suchen / Ersetzen" ends like OK.
    ersetzen = true;
    // The flag was set to true again just before, as the first search had returned it as false.
    Suchen(s, liste(), buchungen, ersetzen, [](datsuche& d) {
        EXPECT_EQ(d.VSIndexTab1->Tab(), 0);
        EXPECT_EQ(d.Text1->text(), u8("Miete"));
        EXPECT_EQ(d.List1->currentItem()->text(), u8("Journal.Buchungstext"));
        // Switches to the full-text form, which turns the single field into the joined expression
        // checked below.
        d.Check1->setChecked(true);
        d.commask[6]->click();
    });
    EXPECT_TRUE(ersetzen);
    EXPECT_TRUE(s.SuchVolltextForm);
    EXPECT_EQ(s.suchsql, u8("(Journal.[Belegnummer] & Journal.[Buchungstext] & Journal.[Brutto]) LIKE ? "));

    // "Abbruch" keeps the record.
    const Suchangaben vorher = s;
    // The flag still comes in as true from the previous search; leaving with Escape must return it
    // as false.
    Suchen(s, liste(), buchungen, ersetzen, [](datsuche& d) {
        EXPECT_TRUE(d.Check1->isChecked());
        d.Text1->clear();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(ersetzen);
    EXPECT_EQ(s.suchsql, vorher.suchsql);
    EXPECT_EQ(s.Suchwert, vorher.Suchwert);

    // An empty search switches the search off, as the button does.
    Suchen(s, liste(), buchungen, ersetzen, [](datsuche& d) {
        // Confirming without input ends the search instead of searching for nothing. SuchArt -1
        // marks it as switched off.
        d.Text1->clear();
        d.commask[1]->click();
    });
    EXPECT_EQ(s.SuchArt, -1);
    EXPECT_EQ(s.Suchunterart, 0);
    EXPECT_TRUE(s.suchsql.isEmpty() && s.Suchwert.isEmpty() && s.Suchwerte.empty());
    EXPECT_FALSE(s.SuchVolltextForm);
    // A leftover condition is put in on purpose. With an already empty text the check at the end
    // couldn't show that the button clears it.
    s.suchsql = u8("x");
    Suchen(s, liste(), buchungen, ersetzen, [](datsuche& d) {
        EXPECT_EQ(d.VSIndexTab1->Tab(), 0) << "a switched-off search opens on the field search";
        d.commask[2]->click();
    });
    EXPECT_EQ(s.SuchArt, -1);
    EXPECT_TRUE(s.suchsql.isEmpty());
}

TEST_F(SuchUmgebung, VonBisSearchThroughTheDialog)
{
    QWidget fenster;
    fenster.setWindowTitle(u8("Buchungen bearbeiten"));
    // The grid has one row per field in the order of this query: 0 is the date, 1 the text and 2
    // the amount.
    dao::RecordsetPtr rs = db().OpenRecordset(u8("SELECT Belegdatum, Buchungstext, Brutto FROM Journal"), dao::RecordsetTyp::Snapshot);
    Suchangaben s;
    // The kind of search picks the tab on which the dialog opens.
    s.SuchArt = 1;
    bool ersetzen = false;
    Suchen(s, rs, fenster, ersetzen, [](datsuche& d) {
        EXPECT_EQ(d.VSIndexTab1->Tab(), 1);
        ASSERT_EQ(d.TDBGrid1->rowCount(), 3);
        // Setting the cell's text runs the same handling as finished input, which rewrites a date
        // in the short form with four-digit year.
        d.TDBGrid1->item(0, datsuche::SpalteVon)->setText(u8("1.1.24"));
        EXPECT_EQ(d.TDBGrid1->item(0, datsuche::SpalteVon)->text(), u8("01.01.2024")) << "a date shows as the short date";
        d.TDBGrid1->item(0, datsuche::SpalteBis)->setText(u8("31.03.2024"));
        d.TDBGrid1->item(2, datsuche::SpalteVon)->setText(u8("abc"));
        {
            // The script lives in a block of its own, so it answers the one message and is gone
            // before the second click on OK.
            Testskript t({vbOK});
            d.commask[1]->click();
            ASSERT_EQ(t.texte().size(), 1);
            EXPECT_EQ(t.texte()[0], u8("Die Angabe 'abc' im Feld Journal.Brutto ist keine Zahl!\r\rBitte korrigieren Sie die Eingabe!"));
        }
        EXPECT_TRUE(d.isVisible()) << "bad input changes nothing";
        // The row that was named in the message becomes the current one, so the user can correct
        // it at once.
        EXPECT_EQ(d.TDBGrid1->currentRow(), 2);
        d.TDBGrid1->item(2, datsuche::SpalteVon)->setText(u8("100,50"));
        testutil::Bildschirmfoto(&d, u8("datsuche_VonBis"));
        d.commask[1]->click();
    });
    EXPECT_EQ(s.SuchArt, 1);
    EXPECT_EQ(s.Suchwert, u8("01.01.2024;31.03.2024@;@100,50;@"));
    EXPECT_EQ(s.suchsql, u8("Journal.[Belegdatum] >= ? AND Journal.[Belegdatum] <= ? AND Journal.[Brutto] >= ?"));
    // The corrected input finds the same rows as the condition built without the dialog.
    EXPECT_EQ(gefunden(s), (std::vector<int>{1, 2}));

    // Opens from the stored text, so this checks the way from Suchwert back into the cells. The
    // driver leaves the dialog open, and the helper then cancels it.
    Suchen(s, rs, fenster, ersetzen, [](datsuche& d) {
        EXPECT_EQ(d.TDBGrid1->item(0, datsuche::SpalteBis)->text(), u8("31.03.2024"));
        EXPECT_EQ(d.TDBGrid1->item(2, datsuche::SpalteVon)->text(), u8("100,50"));
        EXPECT_TRUE(d.TDBGrid1->item(1, datsuche::SpalteVon)->text().isEmpty());
    });
}

TEST_F(SuchUmgebung, SqlTabTermsAndSavedConditions)
{
    QWidget fenster;
    fenster.setWindowTitle(u8("Buchungen bearbeiten"));
    Suchangaben s;
    // Kind 2 opens the dialog on the tab with the SQL search.
    s.SuchArt = 2;
    bool ersetzen = false;
    Suchen(s, liste(), fenster, ersetzen, [](datsuche& d) {
        EXPECT_EQ(d.VSIndexTab1->Tab(), 2);
        // The first entry is a placeholder and not a saved condition, so real ones start at index
        // 1.
        EXPECT_EQ(d.Suchanfrage->count(), 1);
        EXPECT_EQ(d.Suchanfrage->itemText(0), u8("Keine Suchanfrage gewählt"));
        // Button 3 adds a term, 4 deletes a saved condition and 5 saves one. Without a value, a
        // choice or a text there is nothing for them to do.
        EXPECT_FALSE(d.commask[3]->isEnabled());
        EXPECT_FALSE(d.commask[4]->isEnabled());
        EXPECT_FALSE(d.commask[5]->isEnabled());
        d.List2->setCurrentRow(0);
        d.TDBText1->setText(u8("4711"));
        EXPECT_TRUE(d.commask[3]->isEnabled());
        d.commask[3]->click();
        d.List2->setCurrentRow(1);
        d.Relation->setCurrentText(u8("Like"));
        // The joining word applies to the term that is added next, not to the one already in the
        // text.
        d.Verknüpfung->setCurrentText(u8("Oder"));
        d.TDBText1->setText(u8("Miete*"));
        d.commask[3]->click();
        EXPECT_EQ(d.Text2->toPlainText(), u8("Journal.[Belegnummer] = '4711' OR (Journal.[Buchungstext] Like 'Miete*')"));
        EXPECT_TRUE(d.commask[5]->isEnabled());

        // Saving a name twice stores two rows; the selection stays on the first entry.
        {
            Testskript t;
            // One answer for each click on the save button: two names and one cancelled input.
            t.eingabe(u8("Miete")).eingabe(u8("Miete")).eingabeAbbrechen();
            d.commask[5]->click();
            d.commask[5]->click();
            d.commask[5]->click();   // cancelled: nothing stored
        }
        // The placeholder and the two saved rows; the cancelled input added none.
        EXPECT_EQ(d.Suchanfrage->count(), 3);
        EXPECT_EQ(d.Suchanfrage->currentIndex(), 0);
        testutil::Bildschirmfoto(&d, u8("datsuche_Filtersuche"));
        d.commask[1]->click();
    });
    EXPECT_EQ(s.SuchArt, 2);
    EXPECT_EQ(s.Suchunterart, 2);
    EXPECT_TRUE(s.Suchwerte.empty());
    // Row 1 meets both terms and is listed once; row 3 comes in through "Miete*" alone.
    EXPECT_EQ(gefunden(s), (std::vector<int>{1, 3}));
    EXPECT_EQ(ErsteZahl(u8("SELECT Count(*) FROM Filtervorlagen WHERE Suchname = 'Miete' AND Tabelle = 'Journal'")), 2);

    // Choosing a saved condition puts its text in; "Löschen" asks nothing.
    Suchen(s, liste(), fenster, ersetzen, [](datsuche& d) {
        ASSERT_EQ(d.Suchanfrage->count(), 3);
        d.Text2->clear();
        d.Suchanfrage->setCurrentIndex(2);
        // Qt sends activated just for a choice made by the user, not for setCurrentIndex, so the
        // test has to emit it itself.
        emit d.Suchanfrage->activated(2);
        EXPECT_EQ(d.Text2->toPlainText(), u8("Journal.[Belegnummer] = '4711' OR (Journal.[Buchungstext] Like 'Miete*')"));
        EXPECT_TRUE(d.commask[4]->isEnabled());
        // The text is that of the saved condition, so there is nothing new to save.
        EXPECT_FALSE(d.commask[5]->isEnabled());
        Testskript t;   // no box may appear
        d.commask[4]->click();
        // Both saved rows have the same name, yet one remains: the chosen row is deleted and not
        // the name.
        EXPECT_EQ(d.Suchanfrage->count(), 2);
        EXPECT_EQ(d.Suchanfrage->currentIndex(), 0);
        EXPECT_TRUE(d.Text2->toPlainText().isEmpty());
    });
    EXPECT_EQ(ErsteZahl(u8("SELECT Count(*) FROM Filtervorlagen")), 1);
}

TEST_F(SuchUmgebung, ArrowsOnAFilledCellStartEditingAtItsStartOrEnd)
{
    datsuche d;
    // Set up directly and shown without its modal loop, so the keys can be sent from the test
    // body. The stored text fills both bounds of the date row and leaves the amount row empty.
    d.SuchInit(false, 1, 1, u8("01.01.2024;31.03.2024@"), u8("Buchungen bearbeiten"), QFont(),
               db().OpenRecordset(u8("SELECT Belegdatum, Brutto FROM Journal"), dao::RecordsetTyp::Snapshot));
    d.show();
    // Keyboard focus takes effect only in the active window, and the grid needs it before the keys
    // arrive.
    QApplication::setActiveWindow(&d);
    // Left is tried on the lower bound and Right on the upper one.
    for (const bool links : {true, false}) {
        d.TDBGrid1->setFocus();
        d.TDBGrid1->setCurrentCell(0, links ? datsuche::SpalteVon : datsuche::SpalteBis);
        QTest::keyClick(d.TDBGrid1, links ? Qt::Key_Left : Qt::Key_Right);
        // The editor opened for the cell is the grid's index widget; without an open editor this
        // is null.
        auto* editor = qobject_cast<QLineEdit*>(d.TDBGrid1->indexWidget(d.TDBGrid1->currentIndex()));
        ASSERT_NE(editor, nullptr) << links;
        EXPECT_EQ(d.TDBGrid1->currentColumn(), links ? datsuche::SpalteVon : datsuche::SpalteBis) << "the caret moves, not the cell";
        EXPECT_TRUE(editor->selectedText().isEmpty());
        // Position 10 is the end of "31.03.2024", position 0 the start of "01.01.2024".
        EXPECT_EQ(editor->cursorPosition(), links ? 0 : 10);
        // Closes the editor, so the next round starts from a cell that isn't being edited.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    // On an empty cell the arrows move as usual.
    d.TDBGrid1->setFocus();
    // Row 1 is the amount, for which the stored text held no bounds, so Right goes on to the
    // neighbouring cell.
    d.TDBGrid1->setCurrentCell(1, datsuche::SpalteVon);
    QTest::keyClick(d.TDBGrid1, Qt::Key_Right);
    EXPECT_EQ(d.TDBGrid1->currentColumn(), datsuche::SpalteBis);
}
