// The delimited text export byte for byte (code page 1252, CR LF), the trial-balance layouts, the
// column choice and failures that leave an existing file as it was.
#include "ReportTestHilfe.h"
#include "core/Einstellungen.h"
#include "reports/Datenexport.h"
#include "reports/Textexport.h"

namespace {
// Literals go through UTF-8, so the umlauts of the source reach the export intact and can be
// compared with their code page 1252 bytes.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The result is compared as raw bytes, without text decoding, because line ends and the
// single-byte umlauts are part of what is checked.
class TextexportUmgebung : public ReportUmgebung {
protected:
    QByteArray Lesen(const QString& pfad) { return testutil::readFile(pfad); }
};

}  // namespace

TEST_F(TextexportUmgebung, HeaderValuesQuotesAndLineBreaks)
{
    auto td = db().CreateTableDef(u("Posten"));
    td->AppendField(dao::Field(u("Nr"), dao::dbLong));
    td->AppendField(dao::Field(u("Text"), dao::dbText, 50));
    td->AppendField(dao::Field(u("Notiz"), dao::dbMemo));
    td->AppendField(dao::Field(u("Betrag"), dao::dbCurrency));
    db().AppendTableDef(td);
    // The two awkward texts are bound as parameters: one holds a double quote, the other a CR LF
    // that would otherwise split the record over two lines.
    db().Execute(u("INSERT INTO Posten (Nr, Text, Notiz, Betrag) VALUES (1, ?, ?, 12.5)"), dao::dbFailOnError,
                 {Variant(u("a\"b")), Variant(u("Zeile1\r\nZeile2"))});
    db().Execute(u("INSERT INTO Posten (Nr, Text, Notiz, Betrag) VALUES (2, 'Größe', Null, Null)"));
    const QString ziel = dir.file(u("posten.txt"));
    {
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT * FROM Posten ORDER BY Nr"), dao::RecordsetTyp::Dynaset);
        Textexportauftrag a;
        a.Ziel = ziel;
        // The order holds a plain pointer into the recordset, so rs must outlive the call of
        // TextExportSchreiben.
        a.Datensätze = rs.get();
        a.Trennzeichen = u(",");
        a.Anführungszeichen = true;
        ASSERT_TRUE(TextExportSchreiben(a).ok());
    }
    // With quoting on, numbers are enclosed too and Null becomes an empty pair of quotes, while
    // the header stays bare. A value containing a double quote is enclosed in single quotes
    // instead, and CR LF inside a value shrinks to one space. The literal is split after \xDF
    // because the following e would otherwise be read as a further hex digit.
    EXPECT_EQ(Lesen(ziel), QByteArray("Nr,Text,Notiz,Betrag\r\n"
                                      "\"1\",'a\"b',\"Zeile1 Zeile2\",\"12,5\"\r\n"
                                      "\"2\",\"Gr\xF6\xDF" "e\",\"\",\"\"\r\n"));
    {
        dao::RecordsetPtr rs = db().OpenRecordset(u("SELECT * FROM Posten ORDER BY Nr"), dao::RecordsetTyp::Dynaset);
        Textexportauftrag a;
        a.Ziel = ziel;
        a.Datensätze = rs.get();
        a.Kopfzeile = false;
        // The choice sets the order as well as the selection: Betrag comes first, so the Null
        // amount of record 2 leaves an empty field before the separator, giving ";2". No separator
        // is set here, which yields the semicolon.
        a.Benutzerspalten = QStringList{u("Betrag"), u("Nr")};
        ASSERT_TRUE(TextExportSchreiben(a).ok());
    }
    EXPECT_EQ(Lesen(ziel), QByteArray("12,5;1\r\n;2\r\n"));
}

TEST_F(TextexportUmgebung, GridPercentColumnsAndVanishedUserColumn)
{
    // Rows run from 1 to 2 and columns from 0 to 2, as the calls below use them. Cell (2, 2) is
    // never filled and must appear as an empty last field.
    ArrayObjekt a(1, 2, 0, 2);
    a.SetDefaultColumnType(1, Arraytyp::Double);
    a.SetValue(1, 0, Variant(u("Zeile\r\neins")));
    a.SetValue(1, 1, Variant(0.19));
    a.SetValue(1, 2, Variant(u("x")));
    a.SetValue(2, 0, Variant(u("zwei")));
    a.SetValue(2, 1, Variant(0.07));
    // The format "0%" makes the export write 0.19 as 19, scaled by 100 but without the percent
    // sign. Columns with an empty format keep their value.
    Exportgitter g{{u("Text"), u("USt\r\nSatz"), u("Rest")}, {QString(), u("0%"), QString()}, &a};
    const QString ziel = dir.file(u("gitter.txt"));
    Textexportauftrag t;
    t.Ziel = ziel;
    t.Gitter = &g;
    ASSERT_TRUE(TextExportSchreiben(t).ok());
    EXPECT_EQ(Lesen(ziel), QByteArray("Text;USt Satz;Rest\r\nZeile eins;19;x\r\nzwei;7;\r\n"));

    // A chosen column the grid no longer has keeps its place as an empty field.
    t.Benutzerspalten = QStringList{u("Rest"), u("Weg"), u("USt Satz")};
    // "USt Satz" finds its column although the grid's heading contains a line break, so the choice
    // is matched against the heading as exported. Row 2 gives ";;7": Rest is unfilled, Weg is
    // unknown.
    ASSERT_TRUE(TextExportSchreiben(t).ok());
    EXPECT_EQ(Lesen(ziel), QByteArray("Rest;Weg;USt Satz\r\nx;;19\r\n;;7\r\n"));
}

TEST_F(TextexportUmgebung, TrialBalanceLayouts)
{
    auto td = db().CreateTableDef(u("SuSa"));
    td->AppendField(dao::Field(u("KontoNr"), dao::dbText, 10));
    td->AppendField(dao::Field(u("Bezeichnung"), dao::dbText, 50));
    td->AppendField(dao::Field(u("Endsaldo"), dao::dbCurrency));
    db().AppendTableDef(td);
    db().Execute(u("INSERT INTO SuSa (KontoNr, Bezeichnung, Endsaldo) VALUES ('1000', 'Kasse', 1234.5)"));
    db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1000', 'Kasse', 'B')"));
    const QString sql = u("SELECT Konten.KontoNr, SuSa.Bezeichnung, SuSa.Endsaldo FROM Konten INNER JOIN SuSa ON Konten.KontoNr = SuSa.KontoNr");
    const QString ziel = dir.file(u("susa.txt"));
    // Each case gives layout, separator, header switch and expected bytes. MyEBilanz overrides the
    // order's settings: despite "|" and no header it writes semicolons and its own heading, with
    // the balance before the name. Quoting is requested for all three, yet none of them quotes.
    const std::vector<std::tuple<int, const char*, bool, QByteArray>> fälle = {
        {Exportlayout::MyEBilanz, "|", false, "Kontonummer;Saldo;Kontenbezeichnung\r\n1000;1234,5;Kasse\r\n"},
        {Exportlayout::BundesanzeigerText, ",", true, "Kontonummer,Bezeichnung,Wert\r\n1000,Kasse,1234,5\r\n"},
        {Exportlayout::EBilanzPlus, ";", true, "Kontonummer;Bezeichnung;Wert\r\n1000;Kasse;1234,5\r\n"},
    };
    for (const auto& [layout, trenner, kopf, erwartet] : fälle) {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Dynaset);
        Textexportauftrag a;
        a.Ziel = ziel;
        a.Datensätze = rs.get();
        a.Layout = layout;
        a.Trennzeichen = u(trenner);
        a.Kopfzeile = kopf;
        a.Anführungszeichen = true;
        ASSERT_TRUE(TextExportSchreiben(a).ok());
        EXPECT_EQ(Lesen(ziel), erwartet) << layout;
    }
}

TEST_F(TextexportUmgebung, FailuresLeaveTheOldFileAndReportNumberAndText)
{
    dao::RecordsetPtr rs = Datentabelle(2);
    const QString ziel = dir.file(u("alt.txt"));
    ASSERT_TRUE(testutil::writeFile(ziel, "alter Inhalt\r\n"));
    Textexportauftrag a;
    a.Ziel = ziel;
    a.Datensätze = rs.get();
    // Unlike the grid, a recordset answers an unknown column with an error, 3265, the DAO number
    // for an item not found in the collection.
    a.Benutzerspalten = QStringList{u("Nr"), u("Gibtsnicht")};
    const Exportfehler f = TextExportSchreiben(a);
    EXPECT_EQ(f.Nummer, 3265);
    EXPECT_EQ(Lesen(ziel), QByteArray("alter Inhalt\r\n"));
    const QString meldung = ExportFehlermeldung(f);
    // Only the start is compared, since the description after it is free text. The lines of the
    // message are separated by a bare CR.
    EXPECT_TRUE(meldung.startsWith(u("Beim Export ist ein Fehler aufgetreten!\r\rFehler: 3265\rBeschreibung: ")));

    // A folder that cannot be written.
    const QString ordner = dir.file(u("gesperrt/"));
    QDir().mkpath(ordner);
    ASSERT_TRUE(testutil::writeFile(ordner + u("liste.txt"), "alt"));
    testutil::GesperrterOrdner sperre(ordner);
    // Where the lock has no effect the export could succeed, so the rest is skipped; the
    // missing-column case has already been checked by then.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "folder cannot be locked here";
    // The recordset was already used by the failed export, so it is put back to its first record.
    rs->MoveFirst();
    a.Ziel = ordner + u("liste.txt");
    // Without this reset the unknown column would fail the export again, and the locked folder
    // would not be what is tested.
    a.Benutzerspalten.reset();
    const Exportfehler g = TextExportSchreiben(a);
    EXPECT_FALSE(g.ok());
    EXPECT_EQ(Lesen(ordner + u("liste.txt")), QByteArray("alt"));
}

TEST_F(TextexportUmgebung, EmptyRecordsetWritesTheHeaderOnly)
{
    dao::RecordsetPtr rs = Datentabelle(0);
    const QString ziel = dir.file(u("leer.txt"));
    Textexportauftrag a;
    a.Ziel = ziel;
    a.Datensätze = rs.get();
    ASSERT_TRUE(TextExportSchreiben(a).ok());
    // An order with nothing but target and recordset writes a header and separates with
    // semicolons; having no records is not an error.
    EXPECT_EQ(Lesen(ziel), QByteArray("Nr;Text;Betrag;Datum;Flag\r\n"));
}

TEST_F(TextexportUmgebung, FileNamesEndingsAndTargets)
{
    EXPECT_EQ(ExportdateiStart(u("Kontoblatt")), u("EXPKontoblatt.TXT"));
    EinstellungSchreiben(u("ExportDateiNameVorgabeKontoblatt"), u("EXPKontoblatt.XLS"));
    // The stored name ends in .XLS, but the starting name still gets .TXT.
    EXPECT_EQ(ExportdateiStart(u("Kontoblatt")), u("EXPKontoblatt.TXT"));
    EXPECT_EQ(ExportdateiStart(QString()), u("EXPORT.TXT"));
    EXPECT_EQ(ExportEndungAnwenden(u("EXPKontoblatt.TXT"), u(".XLSX"), u("Kontoblatt")), u("EXPKontoblatt.XLSX"));
    // Endings are compared without regard to case: a matching one keeps its spelling, a different
    // one is replaced, and an empty name is built from the third argument.
    EXPECT_EQ(ExportEndungAnwenden(u("liste.xlsx"), u(".XLSX"), u("K")), u("liste.xlsx"));
    EXPECT_EQ(ExportEndungAnwenden(u("liste.xlsx"), u(".HTML"), u("K")), u("liste.HTML"));
    EXPECT_EQ(ExportEndungAnwenden(QString(), u(".TXT"), u("K")), u("EXPK.TXT"));
    // A bare file name is appended directly to the data directory; an absolute path stays as it
    // is.
    EXPECT_EQ(ExportZielpfad(u("liste.txt")), Programm().Datenverzeichnis + u("liste.txt"));
    EXPECT_EQ(ExportZielpfad(u("/tmp/a/liste.txt")), u("/tmp/a/liste.txt"));

    ExportEinstellungenSpeichern(u("K"), u("x.TXT"), true, u("A;B"));
    const Spaltenwahl w = ExportSpaltenLesen(u("K"));
    EXPECT_TRUE(w.Benutzerdefiniert);
    EXPECT_EQ(w.Liste, u("A;B"));
    // With an empty name the file name goes under the general dialog key, and the column choice
    // passed along does not show up under the key without a name.
    ExportEinstellungenSpeichern(QString(), u("y.TXT"), true, u("A"));
    EXPECT_EQ(EinstellungLesen(u("ExportDialogDateiName"), QString()), u("y.TXT"));
    EXPECT_EQ(EinstellungLesen(u("ExportDateiAusgabeSpalten"), QString()), QString());
}

TEST_F(TextexportUmgebung, TableFormatsSplitAtTheLastFrom)
{
    db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1000', 'Kasse', 'B')"));
    db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('1200', 'Bank', 'B')"));
    // A sub-select with its own FROM before the main one.
    const QString sql = u("SELECT KontoNr, Bezeichnung, (SELECT COUNT(*) FROM Konten AS K2) AS Anzahl FROM Konten ORDER BY KontoNr");
    bool geschrieben = false;
    const QString html = dir.file(u("liste.HTML"));
    ASSERT_TRUE(TabellenExport(sql, html, Tabellenformat::Html, false, &geschrieben).ok());
    EXPECT_TRUE(geschrieben);
    EXPECT_TRUE(QString::fromUtf8(Lesen(html)).contains(u("<td>Kasse</td>")));
    const QString schema = dir.file(u("Schema.ini"));
    ASSERT_TRUE(testutil::writeFile(schema, "[fremd]"));
    const QString text = dir.file(u("liste.TXT"));
    ASSERT_TRUE(TabellenExport(sql, text, Tabellenformat::Text, false).ok());
    EXPECT_EQ(Lesen(schema), QByteArray("[fremd]")) << "only the target is touched";
    // This text format quotes every value shown, the count included, but not the header.
    EXPECT_TRUE(Lesen(text).startsWith("KontoNr;Bezeichnung;Anzahl\r\n\"1000\";\"Kasse\";\"2\"\r\n"));
    // Without FROM nothing is written.
    ASSERT_TRUE(TabellenExport(u("SELECT 1"), dir.file(u("nichts.TXT")), Tabellenformat::Text, false, &geschrieben).ok());
    EXPECT_FALSE(geschrieben);
    EXPECT_FALSE(QFile::exists(dir.file(u("nichts.TXT"))));
}
