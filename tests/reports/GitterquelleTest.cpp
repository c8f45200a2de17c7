// A window's grid handed to the print job and to the text export: the columns' names, captions
// and formats, and the rows of an array-bound grid as well as of a grid over a recordset.
#include <QFile>

#include "ReportTestHilfe.h"
#include "platform/controls/TDBGrid.h"
#include "reports/Textexport.h"
#include "reports/fenster/Gitterquelle.h"

namespace {
QString u(const char* t)
{
    return QString::fromUtf8(t);
}
}  // namespace

TEST_F(ReportUmgebung, ArrayGridPrintsAndExportsItsRows)
{
    // Rows run from 1 to 3 and columns from 0 to 1, so the first index of SetValue is the row and
    // the second the grid's column position.
    ArrayObjekt a(1, 3, 0, 1);
    a.SetDefaultColumnType(1, Arraytyp::Double);
    for (int i = 1; i <= 3; ++i) {
        a.SetValue(i, 0, Variant(QStringLiteral("K%1").arg(i)));
        // Multiples of 0.125 are exact in binary, so the expected percent texts carry no rounding
        // noise.
        a.SetValue(i, 1, Variant(0.125 * i));
    }
    TDBGrid grid;
    grid.AddColumn(u("KontoNr"), u("Konto"));
    // With no field name, the caption stands in as the column's name, and the print job defines
    // the field under it.
    grid.AddColumn(QString(), u("Anteil"));
    grid.Columns(1).NumberFormat = u("0.0%");
    grid.ArraySetzen(&a);
    Gitterquelle q(grid);
    // The array is handed on by address, not copied, so it must outlive the print and the export.
    EXPECT_EQ(q.Report().Array, &a);
    ASSERT_EQ(q.Report().Spalten.size(), 2u);
    EXPECT_EQ(Spaltenname(q.Report().Spalten[0]), u("KontoNr"));
    EXPECT_EQ(Spaltenname(q.Report().Spalten[1]), u("Anteil"));

    DruckParameter().Projektart = Projektart::Liste;
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    Drucken(nullptr, &q.Report());
    const QStringList felder = fake->Nur({u("DefineFieldExt")});
    // The percent format scales the value but its sign is dropped: 0.375 arrives as 37,5.
    EXPECT_TRUE(felder.contains(u("DefineFieldExt KontoNr=K3 [10000000]"))) << felder.join(u("\n")).toStdString();
    EXPECT_TRUE(felder.contains(u("DefineFieldExt Anteil=37,5 [8000000]"))) << felder.join(u("\n")).toStdString();
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), 3);

    Textexportauftrag t;
    t.Ziel = dir.file(u("gitter.txt"));
    t.Gitter = &q.Export();
    ASSERT_TRUE(TextExportSchreiben(t).ok());
    // The header takes the caption Konto, not the field name KontoNr, and 0.25 is written as 25
    // without the format's trailing decimal.
    EXPECT_EQ(testutil::readFile(t.Ziel), QByteArray("Konto;Anteil\r\nK1;12,5\r\nK2;25\r\nK3;37,5\r\n"));
}

TEST_F(ReportUmgebung, RecordsetGridIsCopiedWithTheTypesOfItsFields)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    TDBGrid grid;
    grid.AddColumn(u("Text"), u("Buchungs\r\ntext"));
    grid.AddColumn(u("Betrag"), u("Betrag"));
    grid.AddColumn(u("Datum"), u("Datum"));
    grid.AddColumn(u("Flag"), u("Flag"));
    grid.DatenQuelleSetzen(rs);
    Gitterquelle q(grid);
    const ArrayObjekt* a = q.Report().Array;
    ASSERT_NE(a, nullptr);
    // The copy counts rows from 1 and columns from 0 in the order they were added to the grid,
    // like the array above.
    EXPECT_EQ(a->LowerBound(1), 1);
    EXPECT_EQ(a->UpperBound(1), 2);
    EXPECT_EQ(a->DefaultColumnType(0), Arraytyp::String);
    EXPECT_EQ(a->DefaultColumnType(1), Arraytyp::Currency);
    EXPECT_EQ(a->DefaultColumnType(2), Arraytyp::Date);
    EXPECT_EQ(a->DefaultColumnType(3), Arraytyp::Boolean);
    EXPECT_EQ(a->Value(2, 0).toString(), u("Zeile 2"));
    // The caption keeps its line break here; only the written file and the column selection below
    // use a single space instead.
    EXPECT_EQ(q.Export().Überschriften.first(), u("Buchungs\r\ntext"));

    // The grid's rows print even when the caller has no recordset to pass.
    DruckParameter().Projektart = Projektart::Liste;
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    Drucken(nullptr, &q.Report());
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), 2);
    EXPECT_TRUE(fake->Nur({u("DefineFieldExt")}).contains(u("DefineFieldExt Betrag=2,5 [8000000]")));

    Textexportauftrag t;
    t.Ziel = dir.file(u("gitter.txt"));
    t.Gitter = &q.Export();
    // The list both selects and orders: Betrag moves to the front, while Datum and Flag are left
    // out.
    t.Benutzerspalten = QStringList{u("Betrag"), u("Buchungs text")};
    ASSERT_TRUE(TextExportSchreiben(t).ok());
    EXPECT_EQ(testutil::readFile(t.Ziel), QByteArray("Betrag;Buchungs text\r\n1,5;Zeile 1\r\n2,5;Zeile 2\r\n"));
}
