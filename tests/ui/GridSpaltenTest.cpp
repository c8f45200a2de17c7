/*
 * Checks how GridSpaltenEinrichten lays out a grid or lookup list for a numbered kind of list:
 * which columns show, in what order, with which captions, widths, formats and value texts. The
 * columns must exist before the call; tests get them by binding a recordset from the fixture's
 * database, or by adding them by hand and passing no recordset where only the layout matters.
 * SpaltenAusdruckVon gives the SQL expression behind a computed column, and the journal tests run
 * such expressions in real queries. Client settings and SusaMonatswerteAnzeigen also steer the
 * result, so they are set before the call.
 */
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include "SpaltenTestHilfe.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"

namespace {

// Parts a caption over two heading lines, as in Soll above Kto.
const QString CrLf = QStringLiteral("\r\n");

// The data fields of the visible columns, left to right.
template <class C>
QStringList sichtbar(const C& c)
{
    QStringList felder;
    // Order(i) gives the display position of column i, so for each position the columns are
    // searched for the one standing there. A hidden one adds nothing.
    for (int position = 0; position < c.SpaltenAnzahl(); ++position)
        for (int i = 0; i < c.SpaltenAnzahl(); ++i)
            if (c.Order(i) == position && c.Columns(i).Visible)
                felder << c.Columns(i).DataField;
    return felder;
}

// A grid with columns of the given data fields and no data, 10000 twips wide.
void spalten(TDBGrid& grid, const QStringList& felder)
{
    for (const QString& f : felder)
        grid.AddColumn(f);
    // Column widths are laid out as shares of the grid width, so with 10000 a share of 0.31 can be
    // read off as 3100.
    grid.SetWidthTwips(10000);
}

// Adds the journal query to the fixture that supplies the database. The kind is a parameter
// because the expression behind a column name can depend on it.
class GridSpaltenTest : public SpaltenUmgebung {
protected:
    // The journal list as the list window reads it: every computed column by its expression.
    QString journalAbfrage(int16_t art) const
    {
        // Both tables are taken whole, so a name found in both, such as LfdNr or Buchungstext,
        // comes back with its table in front, as in Journal.LfdNr.
        QString sql = QStringLiteral("SELECT Journal.*, Splittbuchungen.*");
        // The alias is the plain column name, since the set-up and the checks find the computed
        // columns by it.
        for (const char* f : {"BuchungText", "SollKto", "Sollbetrag", "HabenKto", "Habenbetrag", "UmsatzsteuerKto", "UmsatzsteuerBetrag"})
            sql += QStringLiteral(", ") + SpaltenAusdruckVon(art, QString::fromLatin1(f)) + QStringLiteral(" AS ") + QString::fromLatin1(f);
        // The outer join keeps a posting without split lines as one row; a posting with two split
        // lines gives two rows.
        return sql + QStringLiteral(" FROM Journal LEFT JOIN Splittbuchungen ON Journal.LfdNr = Splittbuchungen.LfdNr");
    }
};

// Grid and lookup list go through the same set-up and must agree, apart from the heading style and
// the empty-cell setting. Both are bound to the recordset first, because their columns come from
// it.
TEST_F(GridSpaltenTest, AccountsOnAGridAndOnALookupList)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten ORDER BY KontoNr"), dao::RecordsetTyp::Snapshot);
    TDBGrid grid;
    grid.DatenQuelleSetzen(rs);
    GridSpaltenEinrichten(1, rs, grid, QStringLiteral("KontoNr"), QStringLiteral("ASC"), false, false);
    TDBCombo liste;
    liste.DatenQuelleSetzen(rs);
    GridSpaltenEinrichten(1, rs, liste, QStringLiteral("KontoNr"), QStringLiteral("ASC"), false, false);

    for (const QString& familie : {QStringLiteral("grid"), QStringLiteral("liste")}) {
        SCOPED_TRACE(familie.toStdString());
        auto spalte = [&](const char* f) -> TDBSpalte& {
            TDBSpalte* s = familie == QStringLiteral("grid") ? grid.Spalte(QString::fromLatin1(f)) : liste.Spalte(QString::fromLatin1(f));
            EXPECT_NE(s, nullptr) << f;
            return *s;
        };
        // The column lookup ignores letter case: the table spells these two fields USTProzent and
        // AutomatikUST.
        EXPECT_EQ(spalte("UStProzent").Caption, QStringLiteral("USt%"));
        EXPECT_EQ(spalte("UStProzent").NumberFormat, QStringLiteral("##0.00##"));
        EXPECT_EQ(spalte("AutomatikUSt").Caption, QStringLiteral("Auto-USt"));
        const TDBValueItems& werte = spalte("Kontoart").ValueItems;
        // Translate makes the cell show the item's text in place of the stored letter, Bestand for
        // B and Sonstiges for S.
        EXPECT_TRUE(werte.Translate);
        ASSERT_EQ(werte.Items.size(), 6u);
        EXPECT_EQ(werte.Items.front().Value, Variant(QStringLiteral("B")));
        EXPECT_EQ(werte.Items.front().DisplayValue, QStringLiteral("Bestand"));
        EXPECT_EQ(werte.Items.back().Value, Variant(QStringLiteral("S")));
        EXPECT_EQ(werte.Items.back().DisplayValue, QStringLiteral("Sonstiges"));
        // Fields outside the list stay hidden; "Kontoart" is listed.
        EXPECT_FALSE(spalte("Auswertungsart").Visible);
        EXPECT_TRUE(spalte("Kontoart").Visible);
    }
    EXPECT_EQ(sichtbar(grid), (QStringList{QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), QStringLiteral("AutomatikUST"),
                                           QStringLiteral("Kontoart"), QStringLiteral("USTProzent")}));
    EXPECT_EQ(sichtbar(liste), sichtbar(grid));
    // The grid marks the sort column; the lookup list has no heading styles.
    EXPECT_EQ(grid.Spalte(QStringLiteral("KontoNr"))->HeadingStyle, QStringLiteral("Aufsteigend"));
    EXPECT_EQ(grid.Spalte(QStringLiteral("Kennziffer"))->ConvertEmptyCell, 1);
    EXPECT_EQ(liste.Spalte(QStringLiteral("Kennziffer"))->ConvertEmptyCell, 0);
    // The popup shows the value items' texts and hides the unlisted columns.
    const int art = liste.SpaltenIndex(QStringLiteral("Kontoart"));
    // Wert takes the row first and then the column, the reverse of the grid's CellValue.
    EXPECT_EQ(SpaltenText(liste.Columns(art), liste.Wert(0, art)), QStringLiteral("Bestand"));
    // Checked on the table inside the popup as well, because a Visible set on the column object
    // must also reach the widget.
    EXPECT_TRUE(liste.Tabelle()->isColumnHidden(liste.SpaltenIndex(QStringLiteral("Auswertungsart"))));
    EXPECT_FALSE(liste.Tabelle()->isColumnHidden(art));
}

// EA is a Boolean that gets words instead of the check box, so the settings for kinds 3 and 402
// must win over those the generic pass makes for the field type.
TEST_F(GridSpaltenTest, TemplatesShowIncomeOrExpenseAsTextNotACheckBox)
{
    // Row 0 has EA true and row 1 has it false, so both words are covered.
    db->Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, EA) VALUES (1, 'Miete', True)"), dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, EA) VALUES (2, 'Verkauf', False)"), dao::dbFailOnError);
    for (const int16_t art : {int16_t(3), int16_t(402)}) {
        SCOPED_TRACE(art);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen ORDER BY Nr"), dao::RecordsetTyp::Snapshot);
        TDBGrid grid;
        grid.DatenQuelleSetzen(rs);
        GridSpaltenEinrichten(art, rs, grid, QStringLiteral("Nr"), QStringLiteral("ASC"), false, false);
        const int ea = grid.SpaltenIndex(QStringLiteral("EA"));
        ASSERT_GE(ea, 0);
        EXPECT_EQ(grid.Columns(ea).ValueItems.Presentation, 0);
        EXPECT_EQ(grid.Columns(ea).Alignment, 0);
        // The format has two sections, one for numbers from zero up and one for negative numbers.
        // True counts as -1 and picks Ausgabe, False counts as 0 and picks Einnahme. The
        // backslashes make the letters literal, so that none acts as a format code.
        EXPECT_EQ(grid.Columns(ea).NumberFormat, QStringLiteral("\\E\\i\\n\\n\\a\\h\\m\\e;\\A\\u\\s\\g\\a\\b\\e"));
        EXPECT_EQ(SpaltenText(grid.Columns(ea), grid.CellValue(ea, 0)), QStringLiteral("Ausgabe"));
        EXPECT_EQ(SpaltenText(grid.Columns(ea), grid.CellValue(ea, 1)), QStringLiteral("Einnahme"));
        EXPECT_EQ(grid.Spalte(QStringLiteral("Ausgangskonto"))->Caption, QStringLiteral("AusgKto"));
        EXPECT_EQ(grid.Spalte(QStringLiteral("UStProzent"))->Caption, QStringLiteral("USt%"));
        // Any other Boolean column keeps the centred check box of the generic pass.
        if (TDBSpalte* dauer = grid.Spalte(QStringLiteral("Dauerbuchung"))) {
            EXPECT_EQ(dauer->ValueItems.Presentation, 4);
            EXPECT_EQ(dauer->Alignment, 2);
        }
    }
}

// Kind 999 has no field list, so only the generic pass by field type acts. The last argument then
// decides about visibility: true shows the columns, false hides them with either value of the
// argument before it.
TEST_F(GridSpaltenTest, GenericPassByFieldType)
{
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Journal.*, 1 AS Nichts FROM Journal"), dao::RecordsetTyp::Snapshot);
    QWidget fenster;
    // Owned and deleted by the window through Qt's parent relation.
    TDBGrid& grid = *new TDBGrid(&fenster);
    grid.DatenQuelleSetzen(rs);
    // A column whose field the recordset lacks, after a Currency column: it gets no format.
    grid.AddColumn(QStringLiteral("Fehlt"));
    // A format of its own shows whether the pass leaves the column alone or carries over a format
    // from the fields handled before it.
    grid.Columns(grid.SpaltenIndex(QStringLiteral("Fehlt"))).NumberFormat = QStringLiteral("eigen");
    GridSpaltenEinrichten(999, rs, grid, QString(), QString(), true, true);
    // The formats follow the type of the field: LfdNr counts as a plain number, Brutto takes the
    // client's first number format, text gets an empty format, and the column without a field
    // keeps what it had.
    const std::vector<std::pair<const char*, QString>> formate = {
        {"LfdNr", QStringLiteral("General Number")},  {"Brutto", OffenerMandant().Zahlenformate[0]},
        {"Währungkurs", QStringLiteral("Standard")},   {"Belegdatum", QStringLiteral("Short Date")},
        {"Buchungstext", QString()},                   {"Fehlt", QStringLiteral("eigen")},
    };
    for (const auto& [feld, format] : formate)
        EXPECT_EQ(grid.Spalte(QString::fromUtf8(feld))->NumberFormat, format) << feld;
    EXPECT_EQ(grid.Spalte(QStringLiteral("Belegdatum"))->Alignment, 0);
    EXPECT_EQ(grid.Spalte(QStringLiteral("Splittbuchung"))->ValueItems.Presentation, 4);
    // A kind without field list shows every column when asked to; the grid is visible again.
    for (int i = 0; i < grid.SpaltenAnzahl(); ++i)
        EXPECT_TRUE(grid.Columns(i).Visible) << grid.Columns(i).DataField.toStdString();
    // isHidden rather than isVisible, because the window around the grid is not shown here and
    // isVisible would be false in any case.
    EXPECT_FALSE(grid.isHidden());
    // … and hides every column otherwise, on grids and on lookup lists alike.
    GridSpaltenEinrichten(999, rs, grid, QString(), QString(), false, false);
    EXPECT_TRUE(sichtbar(grid).isEmpty());
    TDBCombo liste;
    liste.DatenQuelleSetzen(rs);
    GridSpaltenEinrichten(999, rs, liste, QString(), QString(), true, false);
    EXPECT_TRUE(sichtbar(liste).isEmpty());
}

// The direction is compared exactly: ASC in capitals marks the column Aufsteigend, while asc
// already gives Absteigend, just as DESC does. With no sort field, or one the table lacks, no
// column is marked.
TEST_F(GridSpaltenTest, SortMarkFollowsTheDirectionExactly)
{
    struct Fall {
        QString feld, richtung, erwartet;
    };
    for (const Fall& f : {Fall{QStringLiteral("KontoNr"), QStringLiteral("ASC"), QStringLiteral("Aufsteigend")},
                          Fall{QStringLiteral("KontoNr"), QStringLiteral("asc"), QStringLiteral("Absteigend")},
                          Fall{QStringLiteral("KontoNr"), QStringLiteral("DESC"), QStringLiteral("Absteigend")},
                          Fall{QString(), QStringLiteral("ASC"), QString()},
                          Fall{QStringLiteral("Gibtsnicht"), QStringLiteral("ASC"), QString()}}) {
        SCOPED_TRACE((f.feld + QLatin1Char(' ') + f.richtung).toStdString());
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Konten"), dao::RecordsetTyp::Snapshot);
        TDBGrid grid;
        grid.DatenQuelleSetzen(rs);
        GridSpaltenEinrichten(1, rs, grid, f.feld, f.richtung, false, false);
        // Collects the columns whose style differs from the plain Heading, so a second marked
        // column would show up too.
        QStringList markiert;
        for (int i = 0; i < grid.SpaltenAnzahl(); ++i)
            if (grid.Columns(i).HeadingStyle != QStringLiteral("Heading"))
                markiert << grid.Columns(i).DataField + QLatin1Char('=') + grid.Columns(i).HeadingStyle;
        // For KontoNr with asc the list must read KontoNr=Absteigend and nothing else; an empty
        // expectation means an empty list.
        EXPECT_EQ(markiert, f.erwartet.isEmpty() ? QStringList() : QStringList{f.feld + QLatin1Char('=') + f.erwartet});
    }
}

// Three kinds with settings of their own. Where the recordset is null there are no field types to
// go by, so the captions, formats and widths checked there come from the kind alone.
TEST_F(GridSpaltenTest, MasterDataKindsWithOwnSettings)
{
    // 403: yellow footers.
    TDBGrid anlagen;
    spalten(anlagen, {QStringLiteral("Nr"), QStringLiteral("AfADauer"), QStringLiteral("AfAArt")});
    GridSpaltenEinrichten(403, nullptr, anlagen, QString(), QString(), true, false);
    EXPECT_TRUE(anlagen.ColumnFooters());
    EXPECT_EQ(anlagen.FooterStyle.BackColor, QColor(255, 255, 0));
    // A value of 5 is shown as 5 Jahre; the backslashes keep the letters from being read as format
    // codes.
    EXPECT_EQ(anlagen.Spalte(QStringLiteral("AfADauer"))->NumberFormat, QStringLiteral("##0 \\J\\a\\h\\r\\e"));
    EXPECT_EQ(anlagen.Spalte(QStringLiteral("AfAArt"))->ValueItems.Items.at(1).DisplayValue, QStringLiteral("Degressiv"));

    // 5: the cost-centre number has a number format only while the key is a number.
    for (const bool alsText : {false, true}) {
        // The set-up reads this client setting, so it must be in place before the call.
        OffenerMandant().KostenstelleAlsText = alsText;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Kostenstellen"), dao::RecordsetTyp::Snapshot);
        TDBGrid grid;
        grid.DatenQuelleSetzen(rs);
        GridSpaltenEinrichten(5, rs, grid, QString(), QString(), false, false);
        EXPECT_EQ(grid.Spalte(QStringLiteral("Kostenstelle"))->NumberFormat, alsText ? QString() : QStringLiteral("General Number"));
    }

    // 807 on a control 10000 wide.
    TDBGrid gwg;
    // The account name is added last, at index 6, but has to end up at position 4: the kind sets
    // the order, not the sequence of adding.
    spalten(gwg, {QStringLiteral("Nr"), QStringLiteral("Suchname"), QStringLiteral("Bezeichnung"), QStringLiteral("Anschaffungsdatum"),
                  QStringLiteral("Anschaffungswert"), QStringLiteral("KontoNr"), QStringLiteral("Kontenbezeichnung")});
    GridSpaltenEinrichten(807, nullptr, gwg, QString(), QString(), true, false);
    const TDBSpalte& bez = *gwg.Spalte(QStringLiteral("Kontenbezeichnung"));
    // 35 % of the 10000 twips.
    EXPECT_DOUBLE_EQ(bez.Width, 3500);
    EXPECT_EQ(gwg.Order(gwg.SpaltenIndex(QStringLiteral("Kontenbezeichnung"))), 4);
    EXPECT_EQ(bez.Merge, 1);
    EXPECT_TRUE(bez.Locked);
    // DefaultValue carries the SQL source of the column, here a subselect that looks up the
    // account name for the KontoNr of the row.
    EXPECT_EQ(bez.DefaultValue, QStringLiteral("(SELECT Bezeichnung FROM Konten WHERE Konten.KontoNr = GWG.KontoNr)"));
    EXPECT_EQ(gwg.Spalte(QStringLiteral("Anschaffungsdatum"))->Caption, QStringLiteral("Datum"));
}

// The query returns the fields of both tables plus seven computed columns. Kind 404 shows ten
// columns in all and hides the raw fields that the computed ones replace. Kind 806 then uses a
// query of the same form but shows the batch number in one place.
TEST_F(GridSpaltenTest, JournalListShowsTheComputedColumnsInOrder)
{
    auto rs = db->OpenRecordset(journalAbfrage(404), dao::RecordsetTyp::Snapshot);
    TDBGrid grid;
    // Set before the set-up, because the widths are worked out from it: the 1200 twips checked for
    // Sollbetrag are 12 %.
    grid.SetWidthTwips(10000);
    grid.DatenQuelleSetzen(rs);
    GridSpaltenEinrichten(404, rs, grid, QStringLiteral("Belegdatum"), QStringLiteral("ASC"), true, false);
    EXPECT_EQ(sichtbar(grid), (QStringList{QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"), QStringLiteral("Identnummer"),
                                           QStringLiteral("BuchungText"), QStringLiteral("SollKto"), QStringLiteral("Sollbetrag"),
                                           QStringLiteral("HabenKto"), QStringLiteral("Habenbetrag"), QStringLiteral("UmsatzsteuerKto"),
                                           QStringLiteral("UmsatzsteuerBetrag")}));
    for (const char* versteckt : {"Soll", "Haben", "Journal.Buchungstext", "Splittbuchungen.Buchungstext", "Splittbuchung"})
        EXPECT_FALSE(grid.Spalte(QString::fromLatin1(versteckt))->Visible) << versteckt;
    // Captions such as Soll over Kto need the second heading line.
    EXPECT_EQ(grid.HeadLines, 2);
    EXPECT_TRUE(grid.SpringMode);
    EXPECT_TRUE(grid.ExtendRightColumn);
    EXPECT_TRUE(grid.ColumnFooters());
    const TDBSpalte& soll = *grid.Spalte(QStringLiteral("Sollbetrag"));
    EXPECT_EQ(soll.Caption, QStringLiteral("Soll"));
    EXPECT_DOUBLE_EQ(soll.Width, 1200);
    EXPECT_EQ(soll.NumberFormat, OffenerMandant().Zahlenformate[2]);
    EXPECT_EQ(grid.Spalte(QStringLiteral("SollKto"))->Caption, QStringLiteral("Soll") + CrLf + QStringLiteral("Kto"));
    // SpaltenAusdruck takes the SQL expression out of DefaultValue. A posting without split lines
    // uses the text of the journal, a split one the text of its line.
    EXPECT_EQ(SpaltenAusdruck(grid.Spalte(QStringLiteral("BuchungText"))->DefaultValue),
              QStringLiteral("IIF(NOT Splittbuchung, Journal.Buchungstext, Splittbuchungen.Buchungstext)"));

    // The batch list shows the batch number in light blue instead of the ident number, its text
    // given by the window's format-text event: open batches as "Offen(n)", closed ones as "Zu".
    db->Execute(QStringLiteral("UPDATE Journal SET StapelNr = -4 WHERE LfdNr = 2"), dao::dbFailOnError);
    // Together with posting 1 the rows now cover an open batch, a closed one with a negative
    // number and a posting with no batch number at all.
    db->Execute(QStringLiteral("UPDATE Journal SET StapelNr = NULL WHERE LfdNr = 3"), dao::dbFailOnError);
    auto stapelRs = db->OpenRecordset(journalAbfrage(806) + QStringLiteral(" ORDER BY Journal.LfdNr, LfdZeile"));
    TDBGrid stapel;
    stapel.DatenQuelleSetzen(stapelRs);
    GridSpaltenEinrichten(806, stapelRs, stapel, QString(), QString(), true, false);
    EXPECT_FALSE(stapel.Spalte(QStringLiteral("Identnummer"))->Visible);
    const int nrSpalte = stapel.SpaltenIndex(QStringLiteral("StapelNr"));
    const TDBSpalte& nr = stapel.Columns(nrSpalte);
    EXPECT_TRUE(nr.Visible);
    EXPECT_EQ(nr.ForeColor, QColor(0, 0, 255));
    // The format is no number pattern but a marker that leaves the text to a callback, which
    // StapelNrTexteSetzen installs below.
    EXPECT_EQ(nr.NumberFormat, FormatTextEreignis());
    // Position 2 is where kind 404 has the ident number.
    EXPECT_EQ(stapel.Order(nrSpalte), 2);
    StapelNrTexteSetzen(stapel);
    QStringList texte;
    // CellText is addressed by bookmark, so the row number is turned into one first.
    for (long z = 0; z < stapel.ZeilenAnzahl(); ++z)
        texte << stapel.CellText(nrSpalte, stapel.ZeilenBookmark(z));
    // Batch 1 gives Offen(1), -4 gives Zu, and Null counts as 0. Offen(0) appears twice because
    // posting 3 has two split lines.
    EXPECT_EQ(texte, (QStringList{QStringLiteral("Offen(1)"), QStringLiteral("Zu"), QStringLiteral("Offen(0)"), QStringLiteral("Offen(0)")}));
    EXPECT_EQ(StapelNrText(Variant(int16_t(0))), QStringLiteral("Offen(0)"));
    EXPECT_EQ(StapelNrText(Variant(int32_t(17))), QStringLiteral("Offen(17)"));
    // A value that is no number comes back unchanged as text, while 16-bit and 32-bit numbers are
    // treated alike.
    EXPECT_EQ(StapelNrText(Variant(QStringLiteral("x"))), QStringLiteral("x"));
    // Other columns keep their own texts.
    EXPECT_EQ(stapel.CellText(stapel.SpaltenIndex(QStringLiteral("Belegnummer")), stapel.ZeilenBookmark(0)), QStringLiteral("B1"));
}

// Runs the expressions in the database and checks accounts and amounts row by row, then uses them
// for sorting and filtering. A right layout alone would say nothing about right figures.
TEST_F(GridSpaltenTest, JournalExpressionsGiveTheRightAccountAndAmount)
{
    auto rs = db->OpenRecordset(journalAbfrage(404) + QStringLiteral(" ORDER BY Journal.LfdNr, LfdZeile"), dao::RecordsetTyp::Snapshot);
    // Amounts are given in cents, and an empty account stands for a side that the row does not
    // have.
    struct Zeile {
        QString sollKto;
        int64_t soll;
        QString habenKto;
        int64_t haben;
        QString ustKto;
        QString text;
    };
    // With EA false the debit side bears the gross amount, 119.00 against a net 100.00; with EA
    // true the debit is the net 50.00 and the credit the gross 59.50. Split lines give their own
    // debit or credit, and the other side has no account and the amount 0.
    const std::vector<Zeile> erwartet = {
        {QStringLiteral("1200"), 11900, QStringLiteral("8400"), 10000, QStringLiteral("1776"), QStringLiteral("Erlös Januar")},   // EA false
        {QStringLiteral("4650"), 5000, QStringLiteral("1000"), 5950, QStringLiteral("1776"), QStringLiteral("O'Brien Bewirtung")}, // EA true
        {QStringLiteral("4650"), 3000, QString(), 0, QString(), QStringLiteral("Linie Soll")},      // split line, credit 0
        {QString(), 0, QStringLiteral("1200"), 3000, QString(), QStringLiteral("Linie Haben")},     // split line, debit 0
    };
    // Three postings, the last with two split lines, make four rows. The loop below moves through
    // the recordset without testing for its end, so the count has to be right first.
    ASSERT_EQ(rs->RecordCount(), long(erwartet.size()));
    rs->MoveFirst();
    for (const Zeile& z : erwartet) {
        SCOPED_TRACE(z.text.toStdString());
        EXPECT_EQ(rs->Value(QStringLiteral("SollKto")).toString(), z.sollKto);
        // Currency keeps four decimals in an integer, so cents times 100 give the raw value: 11900
        // becomes 1190000, that is 119.00.
        EXPECT_EQ(rs->Value(QStringLiteral("Sollbetrag")).toCurrency(), Currency::fromRaw(z.soll * 100));
        EXPECT_EQ(rs->Value(QStringLiteral("HabenKto")).toString(), z.habenKto);
        EXPECT_EQ(rs->Value(QStringLiteral("Habenbetrag")).toCurrency(), Currency::fromRaw(z.haben * 100));
        EXPECT_EQ(rs->Value(QStringLiteral("UmsatzsteuerKto")).toString(), z.ustKto);
        EXPECT_EQ(rs->Value(QStringLiteral("BuchungText")).toString(), z.text);
        rs->MoveNext();
    }

    // Sorting and filtering the list by the computed columns, as the grid wrappers do.
    auto sortiert = db->OpenRecordset(journalAbfrage(404) + QStringLiteral(" ORDER BY ") + SpaltenAusdruckVon(404, QStringLiteral("Sollbetrag"))
                                          + QStringLiteral(" DESC"),
                                      dao::RecordsetTyp::Snapshot);
    sortiert->MoveFirst();
    EXPECT_EQ(sortiert->Value(QStringLiteral("Sollbetrag")).toCurrency(), Currency::fromRaw(1190000));
    sortiert->MoveLast();
    EXPECT_EQ(sortiert->Value(QStringLiteral("Sollbetrag")).toCurrency(), Currency());

    TDBGrid grid;
    grid.DatenQuelleSetzen(rs);
    GridSpaltenEinrichten(404, rs, grid, QString(), QString(), true, false);
    // Entered on a computed column, which is no field of either table, so FilterTextErmitteln has
    // to put the column's expression into the condition.
    grid.Spalte(QStringLiteral("SollKto"))->FilterText = QStringLiteral("4650");
    const Filterbedingung f = FilterTextErmitteln(grid, rs);
    EXPECT_TRUE(f.Text.contains(SpaltenAusdruckVon(404, QStringLiteral("SollKto")))) << f.Text.toStdString();
    // Text and Werte belong together: the condition goes into the SQL, while its values are handed
    // over separately when the recordset is opened.
    auto gefiltert = db->OpenRecordset(journalAbfrage(404) + QStringLiteral(" WHERE ") + f.Text + QStringLiteral(" ORDER BY Journal.LfdNr"),
                                       dao::RecordsetTyp::Snapshot, 0, f.Werte);
    // Account 4650 is debited by posting 2 and by the first split line of posting 3.
    ASSERT_EQ(gefiltert->RecordCount(), 2);
    gefiltert->MoveFirst();
    EXPECT_EQ(gefiltert->Value(QStringLiteral("Journal.LfdNr")).toLong(), 2);
    gefiltert->MoveNext();
    EXPECT_EQ(gefiltert->Value(QStringLiteral("BuchungText")).toString(), QStringLiteral("Linie Soll"));
}

// The database works out both texts from the codes stored with the account. Codes that fit no case
// still give a text, Sonstiges for the type and Ohne for the evaluation, so neither column is left
// empty.
TEST_F(GridSpaltenTest, AccountTypeAndEvaluationTexts)
{
    const QString sql = QStringLiteral("SELECT KontoNr, ") + SpaltenAusdruckVon(401, QStringLiteral("KontoartText"))
                        + QStringLiteral(" AS KontoartText, ") + SpaltenAusdruckVon(401, QStringLiteral("KontoauswertungText"))
                        + QStringLiteral(" AS KontoauswertungText FROM Konten ORDER BY KontoNr");
    auto rs = db->OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
    const std::vector<std::pair<QString, QString>> erwartet = {
        {QStringLiteral("Bestand"), QStringLiteral("Bilanz-Aktiva")},
        {QStringLiteral("Bestand"), QStringLiteral("Bilanz-Passiva")},
        {QStringLiteral("Aufwand"), QStringLiteral("GuV-Aufwand")},
        {QStringLiteral("Sonstiges"), QStringLiteral("Ohne")},   // Kontoart Null, pair "XY"
    };
    // The loop takes one account per expected pair, so the counts must match before it starts.
    ASSERT_EQ(rs->RecordCount(), 4);
    rs->MoveFirst();
    for (const auto& [art, auswertung] : erwartet) {
        EXPECT_EQ(rs->Value(QStringLiteral("KontoartText")).toString(), art);
        EXPECT_EQ(rs->Value(QStringLiteral("KontoauswertungText")).toString(), auswertung);
        rs->MoveNext();
    }
}

// Kind 901 relies on the control to widen its last column, so it needs a shown window with real
// geometry. Kind 7003 is checked on the columns alone.
TEST_F(GridSpaltenTest, AccountSheetAndHistoryKinds)
{
    // 901: the last column keeps its tiny share and the control widens it to the edge.
    QWidget fenster;
    fenster.resize(1300, 400);
    TDBGrid& blatt = *new TDBGrid(&fenster);
    spalten(blatt, {QStringLiteral("Belegdatum"), QStringLiteral("Gegenkonten"), QStringLiteral("BuchungText"), QStringLiteral("Belegnummer"),
                    QStringLiteral("Sollbetrag"), QStringLiteral("Habenbetrag"), QStringLiteral("Soll"), QStringLiteral("Haben")});
    fenster.show();
    QApplication::processEvents();
    GridSpaltenEinrichten(901, nullptr, blatt, QString(), QString(), true, false);
    const int haben = blatt.SpaltenIndex(QStringLiteral("Habenbetrag"));
    // Just 1 % of the 10000 twips; the width seen on the screen comes from ExtendRightColumn.
    EXPECT_DOUBLE_EQ(blatt.Columns(haben).Width, 100);
    EXPECT_EQ(blatt.Order(haben), 5);
    EXPECT_TRUE(blatt.ExtendRightColumn);
    EXPECT_TRUE(blatt.SpringMode);
    // The new size takes effect on the columns once the pending events have run. The last column
    // must then end exactly at the right edge of the viewport, with no gap and nothing beyond it.
    blatt.resize(1200, 300);
    QApplication::processEvents();
    EXPECT_EQ(blatt.columnViewportPosition(haben) + blatt.columnWidth(haben), blatt.viewport()->width());

    // 7003: LfdNr counts as listed through "LfdNrLöschung" and is hidden; every column merged.
    TDBGrid hist;
    spalten(hist, {QStringLiteral("LfdNr"), QString::fromUtf8("LfdNrLöschung"), QString::fromUtf8("Löschungsdatum"),
                   QString::fromUtf8("Änderungsdatum"), QStringLiteral("Belegdatum"), QStringLiteral("JournalHistorie.LfdNr")});
    GridSpaltenEinrichten(7003, nullptr, hist, QString(), QString(), false, false);
    EXPECT_EQ(sichtbar(hist), (QStringList{QString::fromUtf8("LfdNrLöschung"), QString::fromUtf8("Löschungsdatum"),
                                           QString::fromUtf8("Änderungsdatum"), QStringLiteral("Belegdatum")}));
    // The loop takes in the hidden columns too, so merging and locking must not depend on
    // visibility.
    for (int i = 0; i < hist.SpaltenAnzahl(); ++i) {
        EXPECT_EQ(hist.Columns(i).Merge, 1);
        EXPECT_TRUE(hist.Columns(i).Locked);
    }
    EXPECT_FALSE(hist.RecordSelectors());
}

// Kind 706 has two layouts, chosen by the global SusaMonatswerteAnzeigen: six columns, or eight
// with the two monthly amounts and a second heading line. Kinds 707 and 708 follow with their own
// choice of the two code columns.
TEST_F(GridSpaltenTest, TrialBalanceWithAndWithoutMonthlyColumns)
{
    const QStringList felder = {QStringLiteral("Konten.KontoNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Vorsaldo"),
                                QStringLiteral("MonatswertSoll"), QStringLiteral("MonatswertHaben"), QStringLiteral("Soll"),
                                QStringLiteral("Haben"), QStringLiteral("Endsaldo"), QStringLiteral("Kontoart")};
    struct Fall {
        bool monate;
        int kopf;
        // Shares of the grid width for the visible columns from left to right, so the length is
        // also the expected number of columns.
        std::vector<double> breiten;
    };
    for (const Fall& f : {Fall{false, 1, {0.1, 0.31, 0.13, 0.13, 0.13, 0.1}}, Fall{true, 2, {0.09, 0.18, 0.12, 0.1, 0.1, 0.11, 0.11, 0.1}}}) {
        SCOPED_TRACE(f.monate);
        // Chooses the layout while the set-up runs, so it has to be set before the call.
        SusaMonatswerteAnzeigen = f.monate;
        TDBGrid grid;
        spalten(grid, felder);
        GridSpaltenEinrichten(706, nullptr, grid, QString(), QString(), true, false);
        EXPECT_EQ(grid.HeadLines, f.kopf);
        const QStringList sicht = sichtbar(grid);
        // Ends the test before the loop could index past the end of the shares.
        ASSERT_EQ(sicht.size(), qsizetype(f.breiten.size())) << sicht.join(QLatin1Char(',')).toStdString();
        // A share of 0.31 must give 3100 twips; the small tolerance only absorbs floating-point
        // rounding.
        for (qsizetype i = 0; i < sicht.size(); ++i)
            EXPECT_NEAR(grid.Spalte(sicht[i])->Width, f.breiten[size_t(i)] * 10000, 1e-6) << sicht[i].toStdString();
        // Position 3, behind the opening balance, is where the two layouts part: the monthly debit
        // stands there and pushes Soll to the right.
        EXPECT_EQ(sicht.at(3), f.monate ? QStringLiteral("MonatswertSoll") : QStringLiteral("Soll"));
        EXPECT_EQ(grid.Spalte(QStringLiteral("Vorsaldo"))->NumberFormat, OffenerMandant().Zahlenformate[1]);
        EXPECT_TRUE(grid.Spalte(QStringLiteral("Endsaldo"))->Locked);
    }
    // The flag is global and would otherwise carry the monthly layout into later tests.
    SusaMonatswerteAnzeigen = false;

    // 708: Kennziffer counts as listed through "KennzifferUSt" but is hidden; 707 shows it first.
    TDBGrid ust;
    spalten(ust, {QStringLiteral("Konten.KontoNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Kennziffer"), QStringLiteral("KennzifferUSt")});
    GridSpaltenEinrichten(708, nullptr, ust, QString(), QString(), true, false);
    EXPECT_EQ(sichtbar(ust), (QStringList{QStringLiteral("KennzifferUSt"), QStringLiteral("Konten.KontoNr"), QStringLiteral("Bezeichnung")}));
    TDBGrid kz;
    spalten(kz, {QStringLiteral("Konten.KontoNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Kennziffer"), QStringLiteral("KennzifferUSt")});
    GridSpaltenEinrichten(707, nullptr, kz, QString(), QString(), true, false);
    EXPECT_EQ(sichtbar(kz), (QStringList{QStringLiteral("Kennziffer"), QStringLiteral("Konten.KontoNr"), QStringLiteral("Bezeichnung")}));
}

// The cost-centre kinds work on one set of fields and differ in the columns shown and in the
// expressions behind them. Kind 503 shows cost centre and month, so the account number and account
// name are hidden.
TEST_F(GridSpaltenTest, CostCentreGroupings)
{
    const QStringList felder = {QStringLiteral("KostenNr"), QStringLiteral("Kostenkonto"), QStringLiteral("Monat"), QStringLiteral("Jahr"),
                                QStringLiteral("Sollbetrag"), QStringLiteral("Habenbetrag"), QStringLiteral("Kostenbezeichnung"),
                                QStringLiteral("Kontenbezeichnung")};
    TDBGrid monat;
    spalten(monat, felder);
    GridSpaltenEinrichten(503, nullptr, monat, QString(), QString(), true, false);
    EXPECT_EQ(sichtbar(monat), (QStringList{QStringLiteral("KostenNr"), QStringLiteral("Kostenbezeichnung"), QStringLiteral("Monat"),
                                            QStringLiteral("Jahr"), QStringLiteral("Sollbetrag"), QStringLiteral("Habenbetrag")}));
    EXPECT_TRUE(monat.Spalte(QStringLiteral("Kostenkonto"))->DefaultValue.isEmpty());
    // 48 % of the 10000 twips.
    EXPECT_DOUBLE_EQ(monat.Spalte(QStringLiteral("Kostenbezeichnung"))->Width, 4800);

    TDBGrid budget;
    spalten(budget, felder);
    GridSpaltenEinrichten(507, nullptr, budget, QString(), QString(), true, false);
    // Kind 507 has no SQL expression for the two amounts, neither on the column nor from
    // SpaltenAusdruckVon, and locks both columns.
    for (const char* f : {"Sollbetrag", "Habenbetrag"}) {
        EXPECT_TRUE(budget.Spalte(QString::fromLatin1(f))->Locked) << f;
        EXPECT_TRUE(budget.Spalte(QString::fromLatin1(f))->DefaultValue.isEmpty()) << f;
        EXPECT_TRUE(SpaltenAusdruckVon(507, QString::fromLatin1(f)).isEmpty()) << f;
    }
    EXPECT_EQ(budget.Spalte(QStringLiteral("KostenNr"))->DefaultValue, QStringLiteral("Kostenstellen.Kostenstelle"));
    // Kind 501 sums over a group, while kind 505 gives the amount of the single row by the same
    // rule: a posting without split lines counts Netto if EA is true and otherwise 0, a split line
    // counts its own Soll.
    EXPECT_EQ(SpaltenAusdruckVon(501, QStringLiteral("Sollbetrag")), QStringLiteral("Sum(IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll))"));
    EXPECT_EQ(SpaltenAusdruckVon(505, QStringLiteral("Sollbetrag")), QStringLiteral("IIF(NOT Splittbuchung, IIF(EA, Netto, 0), Soll)"));
}

// A layout is stored from a prepared grid and loaded into a new one, which must then hold the same
// expression that SpaltenAusdruckVon gives for the kind.
TEST_F(GridSpaltenTest, StoredLayoutTakesItsExpressionsFromTheTable)
{
    auto rs = db->OpenRecordset(journalAbfrage(404), dao::RecordsetTyp::Snapshot);
    TDBGrid grid;
    grid.DatenQuelleSetzen(rs);
    // The layout records the grid as it stands, so the set-up has to come before Add.
    GridSpaltenEinrichten(404, rs, grid, QString(), QString(), true, false);
    grid.LayoutFileName = GridLayoutDatei();
    grid.LayoutName = QStringLiteral("Journalliste");
    ASSERT_TRUE(grid.Layouts().Add(grid.LayoutName));

    TDBGrid neu;
    // The new grid has no columns yet, so this call can only leave the expressions of kind 404
    // ready for the loading, which creates the columns. It therefore has to come first.
    SpaltenAusdrückeSetzen(neu, 404);
    QString feld, richtung;
    // Starts as true so that the false checked below can only come from the loading.
    bool nichtGeladen = true;
    GridLayoutLaden(neu, QStringLiteral("Journalliste"), feld, richtung, nichtGeladen);
    EXPECT_FALSE(nichtGeladen);
    // HabenKto was not added by hand here, so finding it also shows that the loading created the
    // columns.
    EXPECT_EQ(SpaltenAusdruck(neu.Spalte(QStringLiteral("HabenKto"))->DefaultValue), SpaltenAusdruckVon(404, QStringLiteral("HabenKto")));
}

}  // namespace
