// The monthly plan figures of the BWA lines: loaded per year with their sums, saved so that a row
// exists exactly for the lines with figures, deleted for the lines shown only, and the questions
// about unsaved edits when the year changes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Betrag.h"
#include "reports/planning/BWAPlanwerte.h"
#include "reports/planning/fenster/BWAPlanzahlen.h"
#include "testutil.h"

namespace {

// Takes the amount with a decimal point, whatever the display format. The result is dereferenced
// unchecked, so use it for valid literals only.
Currency B(const char* text)
{
    return *Currency::parseDot(QString::fromLatin1(text));
}

class BWAPlanzahlenFenster : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // Line 11: 100 in every month of 2025; line 12: 2025 January 40, and 2024 January 7;
        // line 99 belongs to another outline.
        Zeile(11, 2025, std::vector<const char*>(12, "100"));
        // Just January is written; the other months are left out of the insert.
        Zeile(12, 2025, {"40"});
        Zeile(12, 2024, {"7"});
        Zeile(99, 2025, {"5"});
        // Column 0 holds the line number, column 1 the text, columns 2 to 13 the months and column
        // 14 the sum. A month is therefore found at its number plus 1: January at 2, March at 4.
        zeilen.ReDim(0, 2, 0, 14);
        const std::pair<int, const char*> l[] = {{11, "Umsatzerlöse"}, {12, "Personalkosten"}, {13, "Raumkosten"}};
        for (int r = 0; r < 3; ++r) {
            zeilen.SetValue(r, 0, Variant(int32_t(l[r].first)));
            zeilen.SetValue(r, 1, Variant(QString::fromUtf8(l[r].second)));
        }
    }

    // Writes one stored row directly, past the window. The amounts count from January, and months
    // beyond the end of the list are not named in the statement. Fields, question marks and values
    // must grow together: {"40"} gives three of each, ending in PlanzahlMonat01.
    void Zeile(int lfdNr, int jahr, const std::vector<const char*>& monate)
    {
        QString felder = QStringLiteral("BWAGliederungstexteLfdNr, Jahr"), fragen = QStringLiteral("?, ?");
        std::vector<Variant> werte{Variant(int32_t(lfdNr)), Variant(int16_t(jahr))};
        for (size_t m = 0; m < monate.size(); ++m) {
            // The month is padded to two digits, so index 0 becomes PlanzahlMonat01 and index 11
            // PlanzahlMonat12.
            felder += QStringLiteral(", PlanzahlMonat%1").arg(int(m + 1), 2, 10, QLatin1Char('0'));
            fragen += QStringLiteral(", ?");
            werte.push_back(Variant(B(monate[m])));
        }
        db().Execute(QStringLiteral("INSERT INTO PlanzahlenBWAGliederung (%1) VALUES (%2)").arg(felder, fragen), dao::dbFailOnError, werte);
    }

    // "line/year" of every stored row, in order.
    QString Gespeichert()
    {
        // The amount after the colon is January's, so "13/2025:0" says nothing about the other
        // months. The fixed order makes the text independent of the order in which rows were
        // written.
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT BWAGliederungstexteLfdNr, Jahr, PlanzahlMonat01 FROM "
                                                                 "PlanzahlenBWAGliederung ORDER BY BWAGliederungstexteLfdNr, Jahr"));
        QStringList l;
        for (; !rs->Eof(); rs->MoveNext())
            l << QStringLiteral("%1/%2:%3").arg(rs->Value(0).toLong()).arg(rs->Value(1).toLong())
                     .arg(dao::BetragOderNull(rs->Value(2)).toPlainString());
        rs->Close();
        return l.join(u' ');
    }

    // Opens the window on 2025 with the current content of zeilen, so a test that needs other line
    // numbers must set them first. It is really shown, because the tests type into cells, compare
    // pane widths and check whether closing hides it.
    std::unique_ptr<BWAPlanzahlen> Öffnen()
    {
        auto w = std::make_unique<BWAPlanzahlen>();
        w->Daten(QFont(), zeilen, 2025);
        w->resize(1300, 400);
        w->show();
        return w;
    }

    // Types into a cell of the months pane the way a user does, through the cell's editor, so that
    // the window's own handling of edits runs. The column is the array column, not the month: 4
    // means March.
    static void Eingeben(BWAPlanzahlen& w, int zeile, int spalte, const QString& text)
    {
        TDBGrid& g = *w.TDBGrid1;
        g.setFocus();
        g.SetRow(zeile);
        g.SetCol(spalte);
        // Row and column must be set before this, since the editor is then looked up at the
        // current cell.
        g.SetEditActive(true);
        auto* e = qobject_cast<QLineEdit*>(g.indexWidget(g.currentIndex()));
        ASSERT_NE(e, nullptr);
        e->setText(text);
        // Return commits the text; the events are processed afterwards so that follow-up work is
        // done before the caller checks.
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Reads the window's working lines, which include unsaved edits; Gespeichert shows what has
    // reached the table.
    static Currency Wert(const BWAPlanzahlen& w, int zeile, int spalte) { return w.Planzeilen().Value(zeile, spalte).toCurrency(); }

    ArrayObjekt zeilen;
};

} // namespace

TEST_F(BWAPlanzahlenFenster, LoadsTheYearAndSavesRowsOnlyForLinesWithFigures)
{
    auto w = Öffnen();
    EXPECT_EQ(w->TDBGrid1->Caption(), QStringLiteral("Planzahlen für das Jahr: 2025"));
    EXPECT_EQ(w->Aktjahr->text(), QStringLiteral("2025"));
    EXPECT_EQ(w->TDBGrid1->Columns(2).Caption, QStringLiteral("Planzahl\r\nJanuar"));
    EXPECT_EQ(w->TDBGrid1->Columns(14).Caption, QStringLiteral("Jahressumme\r\n2025"));
    EXPECT_FALSE(w->TDBGrid1->Columns(0).Visible);
    // Twelve months of 100.
    EXPECT_EQ(Wert(*w, 0, 14), B("1200"));
    EXPECT_EQ(Wert(*w, 1, 2), B("40"));
    EXPECT_EQ(Wert(*w, 2, 14), Currency()) << "a line without a row shows 0";

    // Line 12 emptied to 0, line 13 given 50 in March: the sum follows each edit.
    Eingeben(*w, 1, 2, QStringLiteral("0"));
    Eingeben(*w, 2, 4, QStringLiteral("50"));
    Eingeben(*w, 0, 3, QString());
    EXPECT_TRUE(w->Geändert());
    EXPECT_EQ(Wert(*w, 2, 14), B("50"));
    EXPECT_EQ(Wert(*w, 0, 14), B("1100")) << "an emptied month counts 0";

    // Three panes: the text, the months, the sum; they keep one current row.
    const auto sichtbar = [](const TDBGrid* g) {
        QStringList l;
        for (int c = 0; c < g->SpaltenAnzahl(); ++c)
            if (g->Columns(c).Visible)
                l << QString::number(c);
        return l.join(u',');
    };
    // The panes share one column numbering and differ in which columns are visible, so column 14
    // is still addressed as 14 in the sum pane.
    EXPECT_EQ(sichtbar(w->TDBGrid1Text), QStringLiteral("1"));
    EXPECT_EQ(sichtbar(w->TDBGrid1), QStringLiteral("2,3,4,5,6,7,8,9,10,11,12,13"));
    EXPECT_EQ(sichtbar(w->TDBGrid1Summe), QStringLiteral("14"));
    EXPECT_EQ(w->TDBGrid1Summe->CellText(14, TDBGrid::ArrayBookmark(0)), QStringLiteral("1.100,00")) << "the sum pane follows the edits";
    // Moving the row in one pane has to move the others, or text, months and sum of different
    // lines would stand side by side.
    w->TDBGrid1Text->SetRow(2);
    EXPECT_EQ(w->TDBGrid1->Row(), 2);
    EXPECT_EQ(w->TDBGrid1Summe->Row(), 2);
    EXPECT_GT(w->TDBGrid1->width(), w->TDBGrid1Text->width());
    EXPECT_GT(w->TDBGrid1Text->width(), w->TDBGrid1Summe->width());
    testutil::Bildschirmfoto(w.get(), QStringLiteral("BWAPlanzahlen"));

    w->Command1[1]->click();
    EXPECT_FALSE(w->Geändert());
    EXPECT_EQ(Gespeichert(), QStringLiteral("11/2025:100 12/2024:7 13/2025:0 99/2025:5"))
        << "line 12 of 2025 has no row; line 13 got one";
    dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT PlanzahlMonat02, PlanzahlMonat03 FROM PlanzahlenBWAGliederung WHERE "
                                                             "BWAGliederungstexteLfdNr = 11"));
    EXPECT_EQ(dao::BetragOderNull(rs->Value(0)), Currency()) << "an emptied month is stored as 0";
    EXPECT_FALSE(rs->Value(0).isNull());
    rs->Close();

    // Saved: closing asks nothing.
    Testskript s;
    w->Command1[0]->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(BWAPlanzahlenFenster, AFailedSaveChangesNothingAndKeepsTheEdits)
{
    auto w = Öffnen();
    Eingeben(*w, 1, 2, QStringLiteral("0"));
    Eingeben(*w, 2, 2, QStringLiteral("50"));
    {
        testutil::Schreibsperre sperre(db(), QStringLiteral("PlanzahlenBWAGliederung"), testutil::Einfügen);
        Testskript s({vbOK});
        w->Command1[1]->click();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Fehler beim Speichern der Planzahlen!")));
    }
    EXPECT_EQ(Gespeichert(), QStringLiteral("11/2025:100 12/2024:7 12/2025:40 99/2025:5")) << "the delete of line 12 was taken back too";
    // Still marked as changed, so the edits can be saved again or asked about on closing.
    EXPECT_TRUE(w->Geändert());
}

TEST_F(BWAPlanzahlenFenster, DeletingTakesTheYearOrAllYearsOfTheLinesShownOnly)
{
    auto w = Öffnen();
    struct Fall {
        Qt::KeyboardModifiers tasten;
        int antwort;
        const char* frage;
        const char* danach;
    };
    const Fall fälle[] = {
        {Qt::ControlModifier | Qt::ShiftModifier, vbNo, "Möchten Sie die Planzahlen für das aktuelle Jahr 2025 löschen?",
         "11/2025:100 12/2024:7 12/2025:40 99/2025:5"},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, vbYes, "Möchten Sie die Planzahlen für das aktuelle Jahr 2025 löschen?",
         "12/2024:7 99/2025:5"},
        {Qt::ControlModifier | Qt::AltModifier, vbYes, "Möchten Sie die Planzahlen für alle Jahre löschen?", "99/2025:5"},
    };
    for (const Fall& f : fälle) {
        // One answer for each key press; the count below confirms that exactly one question was
        // asked.
        Testskript s({f.antwort});
        QTest::keyClick(w.get(), Qt::Key_L, f.tasten);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].text, QString::fromUtf8(f.frage));
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Planzahlen-Eingabe"));
        EXPECT_EQ(Gespeichert(), QString::fromUtf8(f.danach));
    }
    EXPECT_EQ(Wert(*w, 0, 14), Currency()) << "loaded again after deleting";
}

TEST_F(BWAPlanzahlenFenster, ChangingTheYearAsksAboutUnsavedEdits)
{
    auto w = Öffnen();
    Eingeben(*w, 0, 2, QStringLiteral("333"));
    {
        Testskript s({vbCancel});
        w->Command1[3]->click();
        EXPECT_EQ(s.gezeigt().at(0).text, QStringLiteral("Möchten Sie die Eingabeänderungen speichern?"));
    }
    EXPECT_EQ(w->Jahr(), 2025);
    EXPECT_EQ(Wert(*w, 0, 2), B("333")) << "cancel keeps the edits";
    {
        Testskript s({vbNo});
        w->Command1[2]->click();
    }
    EXPECT_EQ(w->Jahr(), 2024);
    EXPECT_EQ(w->Aktjahr->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->TDBGrid1->Columns(14).Caption, QStringLiteral("Jahressumme\r\n2024"));
    EXPECT_EQ(Wert(*w, 1, 2), B("7"));
    EXPECT_EQ(Wert(*w, 0, 2), Currency());
    EXPECT_EQ(Gespeichert(), QStringLiteral("11/2025:100 12/2024:7 12/2025:40 99/2025:5")) << "No discarded the edits";
    {
        Testskript s;
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }
    EXPECT_TRUE(w->isVisible()) << "Esc does not close the window";
}

// Each line's figures are stored under its own number: a line without one, or two lines sharing
// one, would write one line's figures over another's. Such a save is refused before anything is
// written, with the line named, and closing with "Ja" keeps the window and its figures.
TEST_F(BWAPlanzahlenFenster, ASaveOfLinesWithoutNumbersOfTheirOwnIsRefused)
{
    // The line numbers for the three rows, top to bottom, and the reason expected in the message.
    struct Fall {
        int32_t nummern[3];
        const char* meldung;
    };
    // With three zeros the first line is reported as having no number, not as sharing one: 0 never
    // counts as a common number. In the last case the equal numbers are in rows 0 and 2, so
    // comparing neighbours would not find them.
    const Fall fälle[] = {
        {{11, 0, 13}, "Die Zeile \"Personalkosten\" hat keine Zeilennummer: die BWA-Gliederung ist nicht gespeichert."},
        {{0, 0, 0}, "Die Zeile \"Umsatzerlöse\" hat keine Zeilennummer: die BWA-Gliederung ist nicht gespeichert."},
        {{11, 12, 11}, "Die Zeilen \"Umsatzerlöse\" und \"Raumkosten\" haben dieselbe Zeilennummer 11."},
    };
    const QString vorher = Gespeichert();
    for (const Fall& f : fälle) {
        // zeilen is shared by the passes, so all three numbers are overwritten before the window
        // is opened.
        for (int r = 0; r < 3; ++r)
            zeilen.SetValue(r, 0, Variant(f.nummern[r]));
        auto w = Öffnen();
        // Gives the save something to write and makes closing ask its question.
        Eingeben(*w, 2, 2, QStringLiteral("50"));
        {
            Testskript s({vbOK});
            w->Command1[1]->click();
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Fehler beim Speichern der Planzahlen!\r\r") + QString::fromUtf8(f.meldung)
                                               + QStringLiteral("\r\rEs wurde nichts gespeichert."));
        }
        {
            // Yes answers the question about saving, and OK the error message of the save that
            // follows; hence two messages.
            Testskript s({vbYes, vbOK});
            w->close();
            EXPECT_EQ(s.gezeigt().size(), 2u);
        }
        EXPECT_TRUE(w->isVisible()) << "the refused save keeps the window";
        EXPECT_EQ(Wert(*w, 2, 2), B("50"));
        EXPECT_EQ(Gespeichert(), vorher);
        // No gives up the edits, so the window can close before the next pass opens its own.
        Testskript s({vbNo});
        w->close();
    }
}
