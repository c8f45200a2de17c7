// A project is the user's own file, and the designer edits it: whatever its sums «= …» hold, the
// list window's print ends as a print, never the program. A term that is neither a name nor a
// number prints "#WERT!" in the sum's place, a term or result beyond the amounts "#ZAHL!", and the
// rest of the page is printed; numbers are read in German and invariant form. A failure inside the
// engine ends the print with a German message, and the window prints again afterwards.
#include "ReportnamendruckHilfe.h"
#include "base/Laufzeitfehler.h"

namespace {

class ReportnamendruckAusdruecke : public Reportnamendruck {
protected:
    // The trial balance's delivered project in the client's report folder, with `zeilen` added
    // to its header.
    void KopfErgänzen(const QStringList& zeilen)
    {
        const QString datei = Programm().ReportVerzeichnis + u("SuSa1.LST");
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(datei, p), 0);
        p.Kopf << zeilen;
        ASSERT_TRUE(ProjektSchreiben(datei, p));
    }

    // The trial balance's window, its options as the print of the list name wants them.
    StammTabellen* Saldenliste()
    {
        StammTabellen* f = Öffnen(706);
        Option(0, 0)(f);
        return f;
    }
};

}  // namespace

TEST_F(ReportnamendruckAusdruecke, HostileSumsPrintTheirMarkAndThePrintGoesOn)
{
    const struct Fall {
        const char* ausdruck;
        const char* gedruckt;
    } fälle[] = {
        // Terms that are neither a name nor a number.
        {"= A / B", "#WERT!"},
        {"= A * 2", "#WERT!"},
        {"= A -B", "#WERT!"},
        {"= Allgemeines.AusgabeJahr +", "#WERT!"},
        {"=", "#WERT!"},
        {"= Unbekannt + 1", "#WERT!"},
        // A placeholder inside the sum: the whole sum is one mark.
        {"= \u00ABAllgemeines.AusgabeJahr\u00BB + 1", "#WERT!"},
        // Beyond the amounts: a term alone, a result, what is no finite number.
        {"= 1e15", "#ZAHL!"},
        {"= inf", "#ZAHL!"},
        {"= -nan", "#ZAHL!"},
        {"= 900000000000000 + 900000000000000", "#ZAHL!"},
        {"= -900000000000000 - 900000000000000", "#ZAHL!"},
        // Numbers in German and invariant form, exactly; the highest sums within the amounts.
        {"= 1,5 + 1", "2,50"},
        {"= 1.5 + 1", "2,50"},
        {"= 1.234,56 - 0,06", "1.234,50"},
        {"= 0.1 + 0.2 - 0.3", "0,00"},
        {"= 900000000000000 - 0,01", "899.999.999.999.999,99"},
        {"= 922337203685477 + 0.58", "922.337.203.685.477,58"},
        // A name of the print and its number; a sum of the columns.
        {"= Allgemeines.AusgabeJahr + 1|0", "2025"},
        {"= @Summe01 - @Summe01", "0,00"},
    };
    QStringList zeilen;
    for (size_t i = 0; i < std::size(fälle); ++i)
        zeilen << QStringLiteral("Fall %1: \u00AB%2\u00BB").arg(i + 1).arg(u(fälle[i].ausdruck));
    ASSERT_NO_FATAL_FAILURE(KopfErgänzen(zeilen));
    StammTabellen* f = Saldenliste();
    const auto [name, projekt] = Drucken(f, u("Drucken"), u("Ausdruecke.pdf"));
    ASSERT_EQ(projekt, u("SuSa1.LST"));
    const QString text = PdfText(dir.file(u("Ausdruecke.pdf")));
    ASSERT_FALSE(text.isEmpty()) << "the print went on";
    for (size_t i = 0; i < std::size(fälle); ++i) {
        SCOPED_TRACE(fälle[i].ausdruck);
        const QString zeile = QStringLiteral("Fall %1: %2").arg(i + 1).arg(u(fälle[i].gedruckt));
        EXPECT_TRUE(QRegularExpression(u("(^|\\n)") + QRegularExpression::escape(zeile) + u("\\s*(\\n|$)")).match(text).hasMatch())
            << zeile.toStdString() << " in " << text.toStdString();
    }
    // The rest of the page as the window shows it.
    EXPECT_GT(GitterbeträgeImText(f, u("SuSa1.LST"), text), 5);
    Fotografieren(dir.file(u("Ausdruecke.pdf")), u("Reportname_SuSa_Ausdruecke"));
}

// An exception inside the engine (here: of its output while it measures a column's heading) ends
// the print with the German message and writes nothing; the window prints again afterwards.
TEST_F(ReportnamendruckAusdruecke, AFailureInsideTheEngineEndsThePrintWithAMessage)
{
    StammTabellen* f = Saldenliste();
    const Reportausgabe vorher = ReportausgabeHolen();
    Reportausgabe scheiternd = vorher;
    scheiternd.Textbreite = [messen = vorher.Textbreite](const QString& t, const QString& schrift, double punkt, bool fett) -> double {
        if (t.contains(u("Bezeichnung")))
            throw Laufzeitfehler(Laufzeitfehlernummer::Ueberlauf, u("Überlauf"));
        return messen(t, schrift, punkt, fett);
    };
    ReportausgabeSetzen(scheiternd);
    QString name, projekt;
    DruckdialogSetzen([&](Druckdialogzustand& z) { MitgeliefertesProjektWählen(z, name, projekt, dir.file(u("Gescheitert.pdf"))); });
    {
        Testskript s({vbOK});
        f->ActiveBar21_ToolClick(u("Drucken"));
        testutil::EreignisseAbarbeiten();
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().first().startsWith(u("Bei der Reportausgabe ist ein Problem entstanden!\r\r"))) << s.texte().first().toStdString();
        EXPECT_TRUE(s.texte().first().contains(u("Der Report konnte nicht aufbereitet werden"))) << s.texte().first().toStdString();
        EXPECT_TRUE(s.texte().first().endsWith(u("Ursache: Überlauf"))) << s.texte().first().toStdString();
    }
    DruckdialogSetzen({});
    EXPECT_EQ(projekt, u("SuSa1.LST"));
    EXPECT_FALSE(QFile::exists(dir.file(u("Gescheitert.pdf"))));

    ReportausgabeSetzen(vorher);
    Drucken(f, u("Drucken"), u("Danach.pdf"));
    const QString text = PdfText(dir.file(u("Danach.pdf")));
    EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
    EXPECT_GT(GitterbeträgeImText(f, u("SuSa1.LST"), text), 5);
}
