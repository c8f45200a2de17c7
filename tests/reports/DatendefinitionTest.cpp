// Values handed to the engine: field kinds, grid cells, labels from grids, generic columns and the
// export and e-mail parameters.
#include "ReportTestHilfe.h"
#include "core/Einstellungen.h"
#include "reports/Datendefinition.h"
#include "reports/PdfOptionen.h"

namespace {
// Decodes literals as UTF-8, so umlauts in the expected texts compare correctly whatever the
// system's code page is.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}
}  // namespace

// Runs one row of nulls through a preview. Text has to arrive empty, the amount as 0, the date as
// 1E+100 and the flag as F, so no field is skipped merely because it has no value.
TEST_F(ReportUmgebung, NullValuesPrintAsEmptyZeroAndEmptyDate)
{
    dao::RecordsetPtr rs = Datentabelle(0, true);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    // With this off, the fake counts only the listed names as used. Nr is left out on purpose: it
    // still appears among the samples but must be missing from the row.
    fake->AlleNamenBenutzt = false;
    fake->BenutzteNamen = {u("Text"), u("Betrag"), u("Datum"), u("Flag")};
    Drucken(rs.get());
    const QStringList felder = fake->Nur({u("DefineFieldExt")});
    // Definition phase: samples; print phase: the used fields of the one row.
    EXPECT_EQ(felder.mid(0, 5),
              (QStringList{u("DefineFieldExt Nr=12345 [8000000]"), u("DefineFieldExt Text=Text [10000000]"),
                           u("DefineFieldExt Betrag=12345 [8000000]"), u("DefineFieldExt Datum= 45658 [4000002]"),
                           u("DefineFieldExt Flag=T [2000000]")}));
    // The first five calls are the samples, so everything from index 5 on belongs to the row.
    // Comparing the whole rest also proves that no call for Nr slipped in.
    EXPECT_EQ(felder.mid(5), (QStringList{u("DefineFieldExt Text= [10000000]"), u("DefineFieldExt Betrag=0 [8000000]"),
                                          u("DefineFieldExt Datum= 1E+100 [4000002]"), u("DefineFieldExt Flag=F [2000000]")}));
}

// The amount carries a decimal comma (1,5), while the date goes out as a day number with a leading
// space: 45659 is 2 January 2025, one day after the sample 45658.
TEST_F(ReportUmgebung, FieldValuesTravelAsRegionalAndInvariantText)
{
    dao::RecordsetPtr rs = Datentabelle(1);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    Drucken(rs.get());
    // Skips the five samples of the definition phase; no list of used names is set here, and all
    // five fields follow.
    const QStringList felder = fake->Nur({u("DefineFieldExt")}).mid(5);
    EXPECT_EQ(felder, (QStringList{u("DefineFieldExt Nr=1 [8000000]"), u("DefineFieldExt Text=Zeile 1 [10000000]"),
                                   u("DefineFieldExt Betrag=1,5 [8000000]"), u("DefineFieldExt Datum= 45659 [4000002]"),
                                   u("DefineFieldExt Flag=F [2000000]")}));
}

TEST(Zellenwerte, PercentDatesAndTexts)
{
    // A percent sign in the format scales the value by 100 (0.125 becomes 12,5) and is itself not
    // printed. Without it the value stays as it is, and the two decimals of the format do not
    // round it to 0,13.
    EXPECT_EQ(ZellenDruckwert(Variant(0.125), Arraytyp::Double, u("0.0%")), u("12,5"));
    EXPECT_EQ(ZellenDruckwert(Variant(0.125), Arraytyp::Double, u("#,##0.00")), u("0,125"));
    // A percentage of 0 prints as 0; a cell without one prints nothing.
    EXPECT_EQ(ZellenDruckwert(Variant(Currency()), Arraytyp::Currency, u("0.00 %")), u("0"));
    EXPECT_EQ(ZellenDruckwert(Variant(), Arraytyp::Currency, u("0.00 %")), QString());
    EXPECT_EQ(ZellenDruckwert(Variant::null(), Arraytyp::Currency, u("0.00 %")), QString());
    // Days count from 30 December 1899, which makes 1 January 2025 day 45658.
    EXPECT_EQ(ZellenDruckwert(Variant(Date::fromYmd(2025, 1, 1)), Arraytyp::Date, QString()), u(" 45658"));
    // The time of day is dropped, not rounded: 13:00 would be about 46022.54, and rounding would
    // move the date to the next day.
    EXPECT_EQ(ZellenDruckwert(Variant(Date::fromYmdHms(2025, 12, 31, 13, 0, 0)), Arraytyp::Date, QString()), u(" 46022"));
    // Blank text and text that is no date both give the same empty-date value as a null date
    // field.
    EXPECT_EQ(ZellenDruckwert(Variant(u("  ")), Arraytyp::Date, QString()), u(" 1E+100"));
    EXPECT_EQ(ZellenDruckwert(Variant(u("kein Datum")), Arraytyp::Date, QString()), u(" 1E+100"));
    EXPECT_EQ(ZellenDruckwert(Variant(), Arraytyp::String, QString()), QString());
}

TEST_F(ReportUmgebung, LabelFromGridTakesAllRowsAsNumberedVariables)
{
    // Rows run from 1 to 3 and columns from 0 to 1; SetValue takes the row first.
    ArrayObjekt a(1, 3, 0, 1);
    a.SetDefaultColumnType(1, Arraytyp::Currency);
    for (int i = 1; i <= 3; ++i) {
        a.SetValue(i, 0, Variant(QStringLiteral("K%1").arg(i)));
        a.SetValue(i, 1, Variant(Currency::fromRaw(i * 10000)));
    }
    // The column descriptions match the array's columns by position. The grid holds only the
    // address of the array, so the array has to outlive the print.
    Reportgitter g{{{u("Konto"), u("Konto"), QString()}, {u("Saldo"), u("Saldo"), QString()}}, &a};
    Druckparameter& dp = DruckParameter();
    dp.Projektart = Projektart::Etikett;
    dp.Reportdatei = dir.file(u("Test.LBL"));
    dp.Ausgabeziel = Ausgabeziel::Vorschau;
    fake->AlleNamenBenutzt = false;
    fake->BenutzteNamen = {u("Konto01"), u("Konto02"), u("Konto03"), u("Saldo01"), u("Saldo02"), u("Saldo03")};
    Drucken(nullptr, &g);
    QStringList namen;
    // Passes over the first six definitions, then cuts each call down to its name:
    // "DefineVariableExt " is 18 characters long, and the value starts at the equals sign.
    for (const QString& z : fake->Nur({u("DefineVariableExt")}).mid(6))
        namen << z.section(QLatin1Char('='), 0, 0).mid(18);
    // Three rows by two columns give six variables, row by row, each name ending in its two-digit
    // row number.
    EXPECT_EQ(namen, (QStringList{u("Konto01"), u("Saldo01"), u("Konto02"), u("Saldo02"), u("Konto03"), u("Saldo03")}));
    EXPECT_EQ(fake->Anzahl(u("Print")), 1) << "one label";
}

TEST_F(ReportUmgebung, GenericColumnsGetFillersUpTo256)
{
    ArrayObjekt a(1, 2, 0, 4);
    std::vector<Reportgitterspalte> spalten;
    for (int i = 0; i < 5; ++i) {
        a.SetDefaultColumnType(i, i == 2 ? Arraytyp::Currency : Arraytyp::String);
        // Pads the number to three digits, so index 0 becomes Spalteninhalt001, the same pattern
        // the fillers continue.
        spalten.push_back({QStringLiteral("Spalteninhalt%1").arg(i + 1, 3, 10, QLatin1Char('0')), QString(), QString()});
        a.SetValue(1, i, Variant(QStringLiteral("w%1").arg(i)));
    }
    Reportgitter g{spalten, &a};
    Druckparameter& dp = DruckParameter();
    dp.Ausgabeziel = Ausgabeziel::Vorschau;
    dp.Spaltenmodus = true;
    Drucken(nullptr, &g);
    // 768 calls are one round of samples plus one round for each of the two rows, although only
    // row 1 was given values. Column n of round r, counted from 0, sits at 256 * r + n - 1, so
    // index 256 is the first column of row 1. Fillers have a numeric sample but print empty.
    const QStringList felder = fake->Nur({u("DefineFieldExt")});
    // Per phase: the five columns, then the fillers 006 … 256.
    ASSERT_EQ(felder.size(), 3 * 256);
    EXPECT_EQ(felder.at(2), u("DefineFieldExt Spalteninhalt003=12345 [8000000]"));
    EXPECT_EQ(felder.at(5), u("DefineFieldExt Spalteninhalt006=12345 [8000000]"));
    EXPECT_EQ(felder.at(255), u("DefineFieldExt Spalteninhalt256=12345 [8000000]"));
    EXPECT_EQ(felder.at(256), u("DefineFieldExt Spalteninhalt001=w0 [10000000]"));
    EXPECT_EQ(felder.at(256 + 5), u("DefineFieldExt Spalteninhalt006= [8000000]"));
    EXPECT_FALSE(dp.Spaltenmodus) << "reset at the end";
}

// Text that is no number gives the same result as "0", while "7.5", "17" and "-1" all end at
// pdf17, so odd stored values still yield a conformance name.
TEST(PdfVersion, ConformanceFromTheStoredText)
{
    const std::vector<std::pair<const char*, const char*>> fälle = {
        {"12", "pdfa2u"}, {"7.5", "pdf17"}, {"17", "pdf17"}, {"x", "pdf10"}, {"0", "pdf10"}, {"9", "pdfa1b"}, {"16", "pdfa3a"}, {"-1", "pdf17"}};
    for (const auto& [ein, aus] : fälle)
        EXPECT_EQ(PdfKonformität(u(ein)), u(aus)) << ein;
}

TEST_F(ReportUmgebung, ExportParametersInTheirOrder)
{
    Druckparameter& dp = DruckParameter();
    dp.ExportFormat = u("PDF");
    dp.ExportDatei = u("Bilanz.pdf");
    dp.ExportVerzeichnis = u("/tmp/x/");
    dp.ExportZip = true;
    dp.MailVersand = true;
    // Comes back below as Conformance=pdfa2u, the mapping checked in the PdfVersion test.
    EinstellungSchreiben(u("PDFOptionenPDFVersion"), u("12"));
    Optionen().EmailVorgabeProvider = u("SMTP");
    ExportParameterSetzen(*fake);
    // Compares the complete call list, so an extra, missing or reordered parameter fails. The zip
    // name is the export name with its extension replaced: Bilanz.pdf gives Bilanz.Zip.
    EXPECT_EQ(fake->Aufrufe,
              (QStringList{u("PrintSetOptionString 2=PDF"), u("XSetParameter PDF Export.Path=/tmp/x/"),
                           u("XSetParameter PDF Export.File=Bilanz.pdf"), u("XSetParameter PDF Export.Quiet=1"),
                           u("XSetParameter PDF Export.SendAsMail=1"), u("XSetParameter PDF Export.Mail.ShowDialog=0"),
                           u("XSetParameter PDF Export.Mail.To="), u("XSetParameter PDF Export.Mail.BCC="),
                           u("XSetParameter PDF Export.Mail.Subject=Reportausgabe"), u("XSetParameter PDF Export.Mail.Body=Reportausgabe"),
                           u("XSetParameter PDF Export.SaveAsZIP=1"), u("XSetParameter PDF Export.ZIPPath=/tmp/x/"),
                           u("XSetParameter PDF Export.ZIPFile=Bilanz.Zip"), u("XSetParameter PDF PDF.Author="),
                           u("XSetParameter PDF PDF.Title="), u("XSetParameter PDF PDF.Subject="),
                           u("XSetParameter PDF Picture.JPEGQuality=75"), u("XSetParameter PDF PDF.Conformance=pdfa2u"),
                           u("XSetParameter PDF Export.Mail.Provider=SMTP")}));

    // Lower-case format: no PDF keys; no mail: the subject stays empty.
    fake->Aufrufe.clear();
    dp.ExportFormat = u("pdf");
    dp.MailVersand = false;
    // An empty file name must leave ZIPFile empty too, not turn it into a bare extension.
    dp.ExportDatei.clear();
    dp.ExportZip = false;
    ExportParameterSetzen(*fake);
    EXPECT_TRUE(fake->Nur({u("XSetParameter pdf PDF.")}).isEmpty());
    EXPECT_TRUE(fake->Aufrufe.contains(u("XSetParameter pdf Export.Quiet=0")));
    EXPECT_TRUE(fake->Aufrufe.contains(u("XSetParameter pdf Export.Mail.Subject=")));
    EXPECT_TRUE(fake->Aufrufe.contains(u("XSetParameter pdf Export.ZIPFile=")));

    // An older engine gets the old keys.
    fake->Aufrufe.clear();
    // Back to upper case, since the lower-case format would suppress the PDF keys this step looks
    // for.
    dp.ExportFormat = u("PDF");
    Programm().DruckmodulVersion = 0;
    ExportParameterSetzen(*fake);
    EXPECT_TRUE(fake->Aufrufe.contains(u("XSetParameter PDF PDF.PDFAMode=0")));
    EXPECT_TRUE(fake->Aufrufe.contains(u("XSetParameter PDF PDF.CompressStreamMethod=1")));
    EXPECT_TRUE(fake->Nur({u("XSetParameter PDF PDF.Conformance")}).isEmpty());
}
