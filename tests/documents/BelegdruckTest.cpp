// The voucher print through the report job: the print dialog answered by a script, the job
// replaced by a recording of its calls.
#include <QDir>
#include <QFile>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "documents/Belegdruck.h"
#include "PdfBild.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Standardreports.h"

namespace {

// Prints vouchers for three prepared bookings and checks what reaches the report engine. The
// fixture writes the bookings, installs a recording engine in place of the current one and scripts
// the print dialog. A test then calls BelegDrucken and reads the recorded calls back as values of
// fields and variables. Dialog titles and recorded calls pile up within a test, so they are
// cleared where a later step counts from the start. One test swaps the recording for the real
// engine and looks at the resulting document and PDF.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class BelegdruckTest : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal failure inside the called method would only leave that method; the wrapper stops
        // the set-up here as well.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        Programm().ReportVerzeichnis = dir.path();
        Programm().DruckmodulVersion = ReportengineVersion;
        // The print parameters are shared by the whole program, so values left by an earlier test
        // are reset.
        DruckParameter() = Druckparameter{};
        ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/")), 0);
        auto job = std::make_unique<Reportaufzeichnung>();
        // The plain pointer is taken before ownership moves to the print job. The engine that was
        // installed until now comes back and is kept for TearDown.
        aufzeichnung = job.get();
        vorher = DruckjobSetzen(std::move(job));
        // Booking 1 plain, booking 2 split into two lines, booking 3 an earlier date.
        testutil::BuchungSchreiben(db(), {1, Date::fromYmd(2024, 3, 5), false, "1200", "8400", nullptr, Euro(119), Euro(119), Euro(0), false},
                                   {{u("Identnummer"), Variant(u("A-17"))}, {u("Buchungstext"), Variant(u("Verkauf"))}});
        // The split booking over 150 has no contra account of its own; its two lines of 100 and 50
        // carry the accounts 4400 and 4600. Only booking 1 gets an ident number.
        testutil::BuchungSchreiben(db(), {2, Date::fromYmd(2024, 3, 6), true, "1200", nullptr, nullptr, Euro(150), Euro(150), Euro(0), true});
        testutil::SplittzeileSchreiben(db(), 2, 1, "4400", Euro(100), Currency());
        testutil::SplittzeileSchreiben(db(), 2, 2, "4600", Euro(50), Currency());
        testutil::BuchungSchreiben(db(), {3, Date::fromYmd(2024, 1, 2), false, "1200", "8400", nullptr, Euro(10), Euro(10), Euro(0), false});
    }

    void TearDown() override
    {
        // The dialog function holds this, so it must go before the fixture does. Putting the
        // former engine back then releases the one the test used, after which aufzeichnung may no
        // longer be followed.
        DruckdialogSetzen({});
        DruckjobSetzen(std::move(vorher));
        MandantUmgebung::TearDown();
    }

    // The dialog answers each showing with the next choice: the project whose entry begins with
    // `projekt` and the button (1 OK, 2 change the report); an empty project cancels.
    void DialogAntwortet(std::vector<std::pair<const char*, int>> wahlen)
    {
        // The choices are copied into the function because the parameter is gone when the dialog
        // shows; this gives access to rahmen and exportdatei as they are at that moment.
        DruckdialogSetzen([this, wahlen](Druckdialogzustand& z) {
            rahmen << z.Rahmentitel;
            // The number of titles collected so far picks the choice, and the last one repeats.
            // With two choices the showings use index 0, 1, 1 and so on. At least one choice is
            // needed, otherwise at() throws.
            const auto& [projekt, knopf] = wahlen.at(std::min(size_t(rahmen.size() - 1), wahlen.size() - 1));
            z.Abbruch = !*projekt;
            if (z.Abbruch)
                return;
            z.Knopf = knopf;
            // The output option follows from exportdatei: 1 while it is empty, 3 when a file is
            // named.
            z.Ausgabeoption = exportdatei.isEmpty() ? 1 : 3;
            z.Exportdatei = exportdatei;
            for (const QString& e : z.Einträge)
                if (e.startsWith(u(projekt), Qt::CaseInsensitive))
                    z.Eintrag = e;
            EXPECT_FALSE(z.Eintrag.isEmpty()) << projekt << " in " << z.Einträge.join(u'|').toStdString();
        });
    }

    // The values of "<call> <name>=…" in order.
    QStringList Werte(const QString& aufrufUndName) const
    {
        // A recorded "DefineFieldExt SollKto=4400 [x]" yields "4400": the prefix up to the equals
        // sign is removed and the rest is cut at the first " [". Including the equals sign keeps
        // longer names with the same beginning out.
        QStringList werte;
        const QString präfix = aufrufUndName + u'=';
        for (const QString& z : aufzeichnung->Aufrufe)
            if (z.startsWith(präfix))
                werte << z.mid(präfix.size()).section(u(" ["), 0, 0);
        return werte;
    }
    int Starts() const { return int(aufzeichnung->Nur({u("PrintWithBoxStart")}).size()); }

    // Not owned; the installed print job holds the object. It is null once a test has installed
    // another engine.
    Reportaufzeichnung* aufzeichnung = nullptr;
    std::unique_ptr<Reportengine> vorher;
    // One frame title per showing of the dialog. Its length also selects the next scripted choice,
    // so clearing it restarts the script.
    QStringList rahmen;
    QString exportdatei;   // a PDF file as the output instead of the printer
};

TEST_F(BelegdruckTest, EinzelbelegDrucktDieZeilenDerBuchungMitIhrenVariablen)
{
    // The three lists run in parallel, one element per printed row. An empty string is an account
    // side that stays blank in that row.
    struct Fall {
        int32_t lfdNr;
        QStringList sollKonten, habenKonten, texte;
    };
    const Fall fälle[] = {
        {1, {u("1200")}, {u("8400")}, {u("Verkauf")}},
        // A split booking prints one row per line, the line's account on its side.
        {2, {u("4400"), u("4600")}, {QString(), QString()}, {u("Zeile 1"), u("Zeile 2")}},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.lfdNr);
        // Both cases share one recording, so without clearing it the second would also count the
        // start and the rows of the first.
        aufzeichnung->Aufrufe.clear();
        rahmen.clear();
        DialogAntwortet({{"BJour1.LST", 1}});
        Testskript s;
        BelegDrucken(f.lfdNr, {}, u("Buchungsmaske"));
        EXPECT_EQ(rahmen, QStringList{u("Reportdateien  (Dateimaske: BJour*.)")});
        ASSERT_EQ(Starts(), 1) << aufzeichnung->Aufrufe.join(u'\n').toStdString();
        EXPECT_EQ(Werte(u("DefineFieldExt SollKto")).mid(1), f.sollKonten) << "the first definition only names the fields";
        EXPECT_EQ(Werte(u("DefineFieldExt HabenKto")).mid(1), f.habenKonten);
        EXPECT_EQ(Werte(u("DefineFieldExt BuchungText")).mid(1), f.texte);
        EXPECT_EQ(Werte(u("DefineVariableExt Buchungsbeleg.BelegNr")).value(0), QStringLiteral("B%1").arg(f.lfdNr));
    }
    // The voucher variables: number, ident number, the date as the engine's day number, the folder.
    EXPECT_EQ(Werte(u("DefineVariableExt Buchungsbeleg.IdentNr")).value(0), u(""));
    // The check above still read booking 2, the last of the loop, which has no ident number.
    // Clearing makes value(0) refer to the print of booking 1 that follows.
    aufzeichnung->Aufrufe.clear();
    OffenerMandant().BelegDokumentVerzeichnisFixieren = true;
    DialogAntwortet({{"BJour1.LST", 1}});
    Testskript s;
    BelegDrucken(1, {}, u("Buchungsmaske"));
    EXPECT_EQ(Werte(u("DefineVariableExt Buchungsbeleg.IdentNr")).value(0), u("A-17"));
    EXPECT_EQ(Werte(u("DefineVariableExt Buchungsbeleg.Belegdatum")).value(0),
              InvarianteZahl(Date::fromYmd(2024, 3, 5).toSerial()));
    EXPECT_EQ(Werte(u("DefineVariableExt Buchungsbeleg.BelegDokumentVerzeichnis")).value(0),
              Programm().Datenverzeichnis + u("Belege/"));
    EXPECT_FALSE(Werte(u("DefineVariableExt Mandant.Suchname")).isEmpty()) << "the client's variables follow";
}

TEST_F(BelegdruckTest, ListeDrucktDieBelegeNachDatumUndNummer)
{
    DialogAntwortet({{"Belegdruck1.LST", 1}});
    Testskript s;
    // The numbers are handed over unsorted. Expected is booking 3 of 2 January, then 1 of 5 March,
    // then 2 of 6 March, which appears twice because of its two split lines.
    BelegDrucken(1, {2, 3, 1}, u("Liste"));
    EXPECT_EQ(rahmen, QStringList{u("Reportdateien  (Dateimaske: Belegdruck*.)")});
    ASSERT_EQ(Starts(), 1);
    EXPECT_EQ(Werte(u("DefineFieldExt Journal.LfdNr")).mid(1), (QStringList{u("3"), u("1"), u("2"), u("2")}));
    // The variables stay those of the caller's booking.
    EXPECT_EQ(Werte(u("DefineVariableExt Buchungsbeleg.BelegNr")).value(0), u("B1"));
}

TEST_F(BelegdruckTest, OhneRechtAbbruchUndDesigner)
{
    // Without right 105 only the right check's message shows.
    {
        OffenerMandant().BenutzerverwaltungAktiv = true;
        // All rights are granted first, so that right 105 alone can cause the refusal.
        OffenerMandant().Benutzerrechte.fill(true);
        OffenerMandant().Benutzerrechte[105] = false;
        DialogAntwortet({{"BJour1.LST", 1}});
        Testskript s({vbOK});
        BelegDrucken(1, {}, u("Buchungsmaske"));
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Diese Aktion ist über die Benutzerverwaltung"))) << s.gezeigt()[0].text.toStdString();
        // No title was collected: the refusal comes before the dialog, not after a choice.
        EXPECT_TRUE(rahmen.isEmpty());
        EXPECT_EQ(Starts(), 0);
        OffenerMandant().BenutzerverwaltungAktiv = false;
    }
    // A cancelled choice prints nothing.
    DialogAntwortet({{"", 0}});
    {
        Testskript s;
        BelegDrucken(1, {}, u("Buchungsmaske"));
    }
    EXPECT_EQ(rahmen.size(), 1);
    EXPECT_EQ(Starts(), 0);
    // The designer first, then the print: the dialog shows twice and one print runs.
    rahmen.clear();
    // Button 2 opens the designer at the first showing, button 1 prints at the second. With the
    // old title still in rahmen, the first showing would already take index 1 and skip the
    // designer.
    DialogAntwortet({{"BJour1.LST", 2}, {"BJour1.LST", 1}});
    {
        Testskript s;
        BelegDrucken(1, {}, u("Buchungsmaske"));
    }
    EXPECT_EQ(rahmen.size(), 2);
    EXPECT_EQ(aufzeichnung->Nur({u("DefineLayout")}).size(), 1);
    EXPECT_GT(aufzeichnung->Nur({u("PrintFields")}).size(), 0);
}

TEST_F(BelegdruckTest, AbfragefehlerWirdGemeldetUndNichtsGedruckt)
{
    // Without the table the voucher query fails even for booking 1, which has no split lines.
    db().Execute(u("DROP TABLE Splittbuchungen"), dao::dbFailOnError);
    DialogAntwortet({{"BJour1.LST", 1}});
    Testskript s({vbOK});
    BelegDrucken(1, {}, u("Buchungsmaske"));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    const QString text = s.gezeigt()[0].text;
    EXPECT_TRUE(text.startsWith(u("Fehler beim Ermitteln des Ausgabebeleges!\r\rNr: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("\rBeschreibung: ")));
    // The message ends with the failed statement, so it is compared with the SQL built from the
    // same arguments.
    EXPECT_TRUE(text.endsWith(BelegdruckSQL(1, {})));
    EXPECT_EQ(Starts(), 0);
}

TEST_F(BelegdruckTest, BelegInEinePdfDateiMitDemMitgeliefertenProjekt)
{
    ReportfensterInstallieren();
    auto m = std::make_unique<Reportmaschine>();
    Reportmaschine* maschine = m.get();
    // Installing the machine discards the returned recording and thereby destroys it, so the
    // pointer is cleared beforehand. vorher still holds the engine from before the test and is
    // restored as usual.
    aufzeichnung = nullptr;
    DruckjobSetzen(std::move(m));
    // The dialog function reads this member when it is called, which turns the output into a PDF
    // export.
    exportdatei = dir.file(u("Beleg.pdf"));
    DialogAntwortet({{"BJour1.LST", 1}});
    Testskript s;
    BelegDrucken(2, {}, u("Buchungsmaske"));
    // The machine belongs to the print job and stays installed until TearDown, so its document can
    // still be read after printing.
    const Reportdokument& d = maschine->Dokument();
    ASSERT_EQ(d.Zeilen.size(), 2u) << "one row per split line";
    EXPECT_EQ(d.Zeilen[0].value(0), u("4400"));
    EXPECT_EQ(d.Zeilen[0].value(2), u("Zeile 1"));
    EXPECT_EQ(d.Zeilen[0].value(3), u("100,00"));
    EXPECT_EQ(d.Zeilen[1].value(0), u("4600"));
    ASSERT_GE(d.Kopfzeilen.size(), 2);
    EXPECT_TRUE(d.Kopfzeilen[1].contains(u("Beleg-Nr.: B2"))) << d.Kopfzeilen[1].toStdString();
    EXPECT_TRUE(d.Kopfzeilen[1].contains(u("Belegdatum: 06.03.2024"))) << d.Kopfzeilen[1].toStdString();
    ASSERT_TRUE(QFile::exists(exportdatei));
    EXPECT_EQ(testutil::PdfBild(exportdatei, u("Belegdruck_BJour")), 1);
}

}  // namespace
