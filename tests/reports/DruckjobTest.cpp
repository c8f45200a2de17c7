// The print job against the recording job: order of the engine calls, copies, pages, bookmarks,
// designer runs, problem messages and the grid source.
#include <QRegularExpression>

#include "ReportTestHilfe.h"

namespace {

// Decodes the literal as UTF-8, so the umlauts in expected messages compare equal to the program's
// text; read as Latin-1, each umlaut would become two characters.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// A grid of n rows with the columns Konto (text) and Saldo (currency).
struct Testgitter {
    // gitter.Array points at this member, so a Testgitter has to stay where it was built: a copy's
    // grid would still read the array of the original.
    ArrayObjekt array;
    Reportgitter gitter;
    explicit Testgitter(int n, const QString& saldoformat = {})
    {
        array.ReDim(1, n, 0, 1);
        array.SetDefaultColumnType(0, Arraytyp::String);
        array.SetDefaultColumnType(1, Arraytyp::Currency);
        for (int i = 1; i <= n; ++i) {
            array.SetValue(i, 0, Variant(QStringLiteral("%1").arg(1000 + i)));
            array.SetValue(i, 1, Variant(Currency::fromRaw(int64_t(i) * 1250)));
        }
        gitter.Spalten = {{QStringLiteral("Konto"), QStringLiteral("Konto"), QString()},
                          {QString(), QStringLiteral("Saldo"), saldoformat}};
        gitter.Array = &array;
    }
};

}  // namespace

// With no row to print, no Print is recorded at all, whereas a list with rows begins with one, as
// the test of the new page answer shows. The run still closes normally, with one preview and one
// PrintEnd.
TEST_F(ReportUmgebung, EmptyListGetsOnlyTheClosingFieldsEnd)
{
    dao::RecordsetPtr rs = Datentabelle(0);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    Drucken(rs.get());
    EXPECT_EQ(Ausgabe(), QStringList{u("PrintFieldsEnd")});
    EXPECT_EQ(fake->Anzahl(u("PrintEnd")), 1);
    EXPECT_EQ(fake->Nur({u("PreviewDisplay")}).size(), 1);
}

TEST_F(ReportUmgebung, BookmarksPrintExactlyTheseRowsInTheirOrder)
{
    dao::RecordsetPtr rs = Datentabelle(5);
    // Starts with one empty element because the bookmark list counts from 1. The three real
    // bookmarks land at 1 to 3, and element 0 is not printed, as the rows expected below show.
    std::vector<QByteArray> lesezeichen(1);
    for (int nr : {4, 1, 3}) {
        rs->FindFirst(QStringLiteral("Nr = %1").arg(nr));
        lesezeichen.push_back(rs->Bookmark());
    }
    // Puts the caller's recordset on Nr 1. The search above left it on Nr 3, which is also the
    // last row printed, so without this step the check at the end could not tell a moved recordset
    // from an untouched one.
    rs->MoveFirst();
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    fake->AlleNamenBenutzt = false;
    fake->BenutzteNamen = {u("Nr")};
    Drucken(rs.get(), nullptr, {}, true, lesezeichen);
    const QStringList nr = fake->Nur({u("DefineFieldExt Nr=")});
    // The definition phase gives the sample value, then the three rows in bookmark order.
    EXPECT_EQ(nr, (QStringList{u("DefineFieldExt Nr=12345 [8000000]"), u("DefineFieldExt Nr=4 [8000000]"),
                               u("DefineFieldExt Nr=1 [8000000]"), u("DefineFieldExt Nr=3 [8000000]")}));
    // Progress counts against the three bookmarks, not the five rows: 1 of 3 gives 33, 2 of 3
    // rounds up to 67, 3 of 3 gives 100.
    EXPECT_EQ(fake->Nur({u("PrintSetBoxText")}),
              (QStringList{u("PrintSetBoxText 33"), u("PrintSetBoxText 67"), u("PrintSetBoxText 100")}));
    EXPECT_EQ(rs->Value(QStringLiteral("Nr")).toLong(), 1) << "the caller's recordset is not moved";
}

// Copies ordered are copies printed: the printer makes them when it can (the engine is asked for
// them), else the report is produced that often with project resets between, whether or not the
// program option asks for manual copies.
TEST_F(ReportUmgebung, CopiesOrderedAreCopiesPrinted)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    struct Fall {
        bool manuell, druckerKopiert;
        int durchgänge;
        const char* kopienOption;   // the last copy count the engine was asked for
    };
    // manuell differs within each pair of cases while the expectation stays the same, so
    // druckerKopiert alone decides: either one pass with the engine asked for 3 copies, or three
    // passes with it asked for 1.
    const Fall fälle[] = {{true, false, 3, "PrintSetOption 0=1"},
                          {false, false, 3, "PrintSetOption 0=1"},
                          {true, true, 1, "PrintSetOption 0=3"},
                          {false, true, 1, "PrintSetOption 0=3"}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(testing::Message() << f.manuell << " " << f.druckerKopiert);
        fake->Aufrufe.clear();
        Optionen().DruckKopienManuell = f.manuell;
        Druckparameter& dp = DruckParameter();
        dp.Ausgabeziel = Ausgabeziel::Drucker;
        dp.Kopienanzahl = 3;
        fake->Optionen[Reportoption::KopienDurchDrucker] = f.druckerKopiert ? 1 : 0;
        Drucken(rs.get());
        // Resets stand between passes, hence one fewer than passes: three passes give 2 resets, 2
        // * 3 = 6 rows and 3 closings; a single pass gives no reset.
        EXPECT_EQ(fake->Anzahl(u("PrintResetProjectState")), f.durchgänge - 1);
        EXPECT_EQ(fake->Anzahl(u("PrintFields")), 2 * f.durchgänge);
        EXPECT_EQ(fake->Anzahl(u("PrintFieldsEnd")), f.durchgänge);
        EXPECT_EQ(fake->Nur({u("PrintSetOption 0=")}).last(), u(f.kopienOption));
    }
}

TEST_F(ReportUmgebung, PagesPerRecordPrintEachRecordThatOften)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    Druckparameter& dp = DruckParameter();
    // A label project prints through Print and has no table rows, so 2 records at 4 pages each
    // give 8 Print calls and no PrintFields.
    dp.Projektart = Projektart::Etikett;
    dp.Reportdatei = dir.file(u("Test.LBL"));
    dp.Ausgabeziel = Ausgabeziel::Vorschau;
    dp.SeitenJeDatensatz = 4;
    Drucken(rs.get());
    EXPECT_EQ(fake->Anzahl(u("Print")), 8);
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), 0);
    EXPECT_EQ(dp.SeitenJeDatensatz, 0) << "reset at the end of the run";
}

TEST_F(ReportUmgebung, DesignerRunMakesNoOutputAndMissingProjectOpensTheDesignerFirst)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    Druckparameter& dp = DruckParameter();
    dp.Ausgabeziel = Ausgabeziel::Vorschau;
    // With the flag set the run opens the layout once and ends without output, leaving out even
    // the closing PrintFieldsEnd that an empty list gets.
    dp.DesignerAufrufen = true;
    Drucken(rs.get());
    EXPECT_EQ(fake->Nur({u("DefineLayout")}).size(), 1);
    EXPECT_TRUE(Ausgabe().isEmpty());
    EXPECT_EQ(fake->Aufrufe.last(), u("PrintEnd"));
    EXPECT_TRUE(dp.DesignerAufrufen) << "the caller loops while the flag stays set";

    fake->Aufrufe.clear();
    dp.DesignerAufrufen = false;
    // The start answers that the project is missing. The same run then goes through the designer
    // and prints both records, although the designer flag is off.
    fake->Startergebnis = Ergebnis::ProjektFehlt;
    Drucken(rs.get());
    // The layout call carries arguments, so it is found by a pattern, while PrintFields is
    // compared whole. indexOf gives -1 when nothing matches, which the assertion on layout catches
    // before the order is compared.
    const int layout = int(fake->Aufrufe.indexOf(QRegularExpression(u("^DefineLayout .*"))));
    const int erstes = int(fake->Aufrufe.indexOf(u("PrintFields")));
    ASSERT_GE(layout, 0);
    EXPECT_GT(erstes, layout) << "after the designer the print goes on";
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), 2);
}

TEST_F(ReportUmgebung, NewPageAnswerRepeatsTheRow)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    // The answers are used up one per PrintFields call: row 1 is refused twice and accepted at the
    // third try, row 2 at once. The opening Print and one after each refusal make three. The
    // closing is repeated as well, but with no Print between its two calls.
    fake->FelderErgebnisse = {Ergebnis::NeueSeite, Ergebnis::NeueSeite, 0, 0};
    fake->EndeErgebnisse = {Ergebnis::NeueSeite, 0};
    Drucken(rs.get());
    EXPECT_EQ(Ausgabe(), (QStringList{u("Print"), u("PrintFields"), u("Print"), u("PrintFields"), u("Print"), u("PrintFields"),
                                      u("PrintFields"), u("PrintFieldsEnd"), u("PrintFieldsEnd")}));
}

TEST_F(ReportUmgebung, ProblemMessagesWordForWord)
{
    const QString kopf = u("Bei der Reportausgabe ist ein Problem entstanden!\r\r");
    // A code with a text of its own gets that text; -7 has none and falls to the general sentence
    // that names the number.
    const std::vector<std::pair<int, QString>> fälle = {
        {-4, u("Sie sollten den Report im Designer aufrufen und auf\reventuelle Fehler überprüfen. Eventuell enthält der\r"
               "Report Felder aus einer anderen Datenquelle oder ähnliches.")},
        {-11, u("Der Drucker konnte nicht angesprochen werden.\rSie sollten die Druckersteuerung überprüfen.")},
        {-12, u("Eventuell ist der Druckspooler voll oder es ist ein\rPapierstau aufgetreten oder ein allgemeiner Druckerfehler.")},
        {-13, u("Beim Exportieren ist ein Fehler aufgetreten.\r(Z.B. keine Zugriffsrechte auf Zielpfad, Datei vorhanden\r"
                "ist aber schreibgeschützt, o.ä.)")},
        {-21, u("Der Listen-Report enthält kein Listenobjekt und kann daher nicht\r"
                "ausgegeben werden. Bitte prüfen Sie den Report im Report-Designer.")},
        {-24, u("Die Reportdatei ist defekt oder hat ein falsches Format.")},
        {-7, u("Der Fehler Nummer: -7 ist aufgetreten!")},
    };
    dao::RecordsetPtr rs = Datentabelle(3);
    for (const auto& [ergebnis, text] : fälle) {
        SCOPED_TRACE(ergebnis);
        fake->Aufrufe.clear();
        // Row 1 succeeds and row 2 fails, so the last of the three rows is not tried and
        // PrintFields stands at 2.
        fake->FelderErgebnisse = {0, ergebnis};
        DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
        Testskript s({vbOK});
        Drucken(rs.get());
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte().first(), kopf + text);
        EXPECT_EQ(fake->Anzahl(u("PrintFields")), 2) << "the records stop at the failure";
        EXPECT_EQ(fake->Anzahl(u("PrintFieldsEnd")), 1) << "the run finishes normally";
    }
}

// Unlike a failing row, a cancel also skips PrintFieldsEnd and the preview. PrintEnd still comes,
// as the last call, so the job is closed.
TEST_F(ReportUmgebung, CancelEndsTheRunSilently)
{
    dao::RecordsetPtr rs = Datentabelle(3);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    fake->FelderErgebnisse = {0, Ergebnis::Abbruch};
    Testskript s;
    Drucken(rs.get());
    EXPECT_EQ(fake->Anzahl(u("PrintFieldsEnd")), 0);
    // Looks for the exact call with the file name, so it has to come before Reportdatei is emptied
    // further down.
    EXPECT_EQ(fake->Anzahl(u("PreviewDisplay ") + DruckParameter().Reportdatei), 0);
    EXPECT_EQ(fake->Aufrufe.last(), u("PrintEnd"));

    // The file dialog cancelled: nothing but the end.
    fake->Aufrufe.clear();
    DruckParameter().Reportdatei.clear();
    fake->Dateidialogergebnis = Ergebnis::Abbruch;
    int16_t kopien = 1;
    ReportDrucken(rs.get(), 2, false, {}, false, QString(), 2, {}, kopien, u("Liste"), nullptr, QString());
    EXPECT_EQ(fake->Aufrufe, (QStringList{u("GetOptionString 6"),
                                           u("SelectFileDlgTitleEx Reportdatei wählen [Liste] 32770 ") +
                                               Programm().ReportVerzeichnis + u("*.lst"),
                                           u("PrintEnd")}));
}

TEST_F(ReportUmgebung, GridWithoutRecordsetPrintsItsRows)
{
    Testgitter g(3);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    Drucken(nullptr, &g.gitter);
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), 3);
    // The first value comes from the definition phase, where the grid column gives its own name as
    // the sample; then follow 1000 + i for rows 1 to 3.
    EXPECT_EQ(fake->Nur({u("DefineFieldExt Konto=")}),
              (QStringList{u("DefineFieldExt Konto=Konto [10000000]"), u("DefineFieldExt Konto=1001 [10000000]"),
                           u("DefineFieldExt Konto=1002 [10000000]"), u("DefineFieldExt Konto=1003 [10000000]")}));
    // An empty recordset does not hide the grid's rows either.
    fake->Aufrufe.clear();
    dao::RecordsetPtr leer = Datentabelle(0);
    Drucken(leer.get(), &g.gitter);
    EXPECT_EQ(fake->Anzahl(u("PrintFields")), 3);
}

TEST_F(ReportUmgebung, OptionsDialogWritesBackTheCopies)
{
    dao::RecordsetPtr rs = Datentabelle(1);
    DruckParameter().Ausgabeziel = Ausgabeziel::Abfragen;
    fake->Optionen[Reportoption::Ausgabeziel] = Ausgabeziel::Drucker;
    fake->Optionen[Reportoption::Kopien] = 4;
    fake->Optionen[Reportoption::KopienDurchDrucker] = 1;
    Drucken(rs.get());
    EXPECT_EQ(DruckParameter().Kopienanzahl, 4);
    EXPECT_TRUE(fake->Aufrufe.contains(u("PrintOptionsDialogTitle Ausgabeeinstellungen|Datenquelle: Testfenster")));
}

TEST_F(ReportUmgebung, SortOrdersOfTheFieldsAndTheCallerAndTheReportsChoice)
{
    dao::RecordsetPtr rs = Datentabelle(3);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    // This is the report's own choice, and it decides the order of the rows: Nr 3, 2, 1. The two
    // orders passed by the caller are split at the semicolon and only added at the end of those on
    // offer.
    fake->Sortierung = u("Daten.Nr DESC");
    fake->AlleNamenBenutzt = false;
    fake->BenutzteNamen = {u("Nr")};
    Drucken(rs.get(), nullptr, {}, false, {}, u("Text ASC;Betrag DESC"));
    const QStringList s = fake->Nur({u("DefineSortOrder")});
    EXPECT_EQ(s.first(), u("DefineSortOrder Daten.Nr ASC|Daten.Nr ASC"));
    EXPECT_TRUE(s.contains(u("DefineSortOrder Daten.Nr DESC|Daten.Nr DESC")));
    EXPECT_EQ(s.mid(s.size() - 2), (QStringList{u("DefineSortOrder Text ASC|Text ASC"), u("DefineSortOrder Betrag DESC|Betrag DESC")}));
    EXPECT_EQ(fake->Nur({u("DefineFieldExt Nr=")}).mid(1),
              (QStringList{u("DefineFieldExt Nr=3 [8000000]"), u("DefineFieldExt Nr=2 [8000000]"), u("DefineFieldExt Nr=1 [8000000]")}));

    // A sort order the rows cannot take: the message and no output.
    fake->Aufrufe.clear();
    fake->Sortierung = u("Gibtsnicht ASC");
    Testskript t({vbOK});
    Drucken(rs.get());
    ASSERT_EQ(t.texte().size(), 1);
    EXPECT_TRUE(t.texte().first().startsWith(u("Fehler beim Neusortieren der Daten!\r\rNr: ")));
    EXPECT_TRUE(Ausgabe().isEmpty());
}

TEST_F(ReportUmgebung, VariablesAreDefinedOnceAndTypeZeroIsSkipped)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    DruckParameter().Ausgabeziel = Ausgabeziel::Vorschau;
    // Index 0 stays empty, as the list counts from 1. v[2] is dropped for its type 0, and v[3]
    // goes through the handle call because of its picture type. Two rows are printed, yet each
    // definition appears once.
    Variablenliste v(4);
    v[1] = {u("Allgemeines.A"), Variant(u("x")), Reporttyp::Text};
    v[2] = {u("Allgemeines.B"), Variant(u("y")), 0};
    v[3] = {u("Allgemeines.Bild"), Variant(int32_t(77)), Reporttyp::BildHandle};
    Drucken(rs.get(), nullptr, v);
    EXPECT_EQ(fake->Nur({u("DefineVariableExt"), u("DefineVariableExtHandle")}),
              (QStringList{u("DefineVariableExt Allgemeines.A=x [10000000]"), u("DefineVariableExtHandle Allgemeines.Bild=77 [20000004]")}));
}
