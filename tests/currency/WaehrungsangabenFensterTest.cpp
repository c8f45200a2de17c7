// The window "Währungsangaben" as a user meets it: opened over the main window, typed into
// through the focused control.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "Fensterumgebung.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"
#include "ui/Hauptfensterdienst.h"

namespace {

class WährungsangabenFenster : public Fensterumgebung {
protected:
    long Kurse() { return Feld(QStringLiteral("SELECT COUNT(*) FROM Wechselkurse")).toLong(); }

    static QString Zelle(TDBGrid& g, int spalte, long zeile) { return g.CellText(spalte, g.ZeilenBookmark(zeile)); }

    // The grid with the focus on the new-row line, first column.
    static void NeueZeile(Währungsangaben& w)
    {
        TDBGrid& g = *w.TDBGrid1;
        g.setFocus();
        g.SetRow(g.ZeilenAnzahl() - 1);
        g.SetCol(0);
        QApplication::processEvents();
    }
};

// The main window's service as far as the status bar goes: the search name it was given last.
class Statuszeilendienst : public Hauptfensterdienst {
public:
    explicit Statuszeilendienst(QWidget* fenster) : fenster_(fenster) { vorher_ = HauptfensterdienstInstallieren(this); }
    ~Statuszeilendienst() override { HauptfensterdienstInstallieren(vorher_); }
    QWidget* FensterÖffnen(const Fensteraufruf&) override { return nullptr; }
    QMdiArea* MdiBereich() const override { return nullptr; }
    QMdiSubWindow* Arbeitsfenster(QWidget*) override { return nullptr; }
    void StatustextSetzen(const QString&) override {}
    QString StatustextLesen() const override { return {}; }
    QWidget* Fenster() override { return fenster_; }
    void StatuszeileAktualisieren(bool geöffnet, const QString& name) override
    {
        suchname = geöffnet ? name : QString();
        ++aufrufe;
    }
    QString suchname;
    int aufrufe = 0;

private:
    QWidget* fenster_;
    Hauptfensterdienst* vorher_ = nullptr;
};

TEST_F(WährungsangabenFenster, FrischerMandantZeigtDieIdentitaetszeileUndSchliessenSchreibtDieAngaben)
{
    Statuszeilendienst dienst(haupt.get());
    db().Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'Muster GmbH'"));
    ASSERT_EQ(Programm().MandantenListe.Suchen(OffenerMandant().AktuellerMandant), 0);
    db().Execute(QStringLiteral("DELETE FROM Wechselkurse"));
    db().Execute(QStringLiteral("UPDATE Mandant SET HauptwährungNachkomma = 3"));
    Testskript s;
    Zeigen<Währungsangaben>(QStringLiteral("Währungsangaben"), [&](Währungsangaben& w) {
        TDBGrid& g = *w.TDBGrid1;
        ASSERT_EQ(g.ZeilenAnzahl(), 2);   // the identity row and the new-row line
        EXPECT_EQ(Zelle(g, 0, 0), QStringLiteral("1"));
        EXPECT_EQ(Zelle(g, 1, 0), QStringLiteral("EUR"));
        EXPECT_EQ(Zelle(g, 2, 0), QStringLiteral("1"));
        EXPECT_EQ(Zelle(g, 3, 0), QStringLiteral("EUR"));
        EXPECT_EQ(Zelle(g, 4, 0), QStringLiteral("01.01.1900"));
        EXPECT_EQ(Zelle(g, 5, 0), QString());
        EXPECT_EQ(Zelle(g, 6, 0), QStringLiteral("-1"));
        EXPECT_FALSE(g.Columns(7).Visible);
        EXPECT_EQ(g.Columns(3).Kopftext(), QStringLiteral("Haupt-\nWährung"));
        EXPECT_EQ(w.VideoSoftIndexTab1->tabText(0), QStringLiteral("Wechselkurse"));
        EXPECT_EQ(w.VideoSoftIndexTab1->tabText(1), QStringLiteral("Hauptwährung"));
        EXPECT_EQ(w.C1Label1->text(), QStringLiteral("EUR"));
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Waehrungsangaben_Wechselkurse")).isEmpty());
        g.setFocus();
        Taste(Qt::Key_Escape);   // nothing pending: Esc closes as "Schließen" does
    });
    EXPECT_EQ(Kurse(), 1);
    // Closing without changes writes the decimals (as the program holds them) and the rounding account.
    EXPECT_EQ(Feld(QStringLiteral("SELECT HauptwährungNachkomma FROM Mandant")).toInt16(), OffenerMandant().AktuelleNachkommastellen);
    EXPECT_EQ(Feld(QStringLiteral("SELECT COUNT(*) FROM Einstellungen WHERE Einstellung = 'KontoNrRundungsdifferenz'")).toLong(), 1);
    // The status bar keeps the client: its search name from the client's record (the client list
    // is not loaded after a normal start).
    EXPECT_EQ(dienst.aufrufe, 1);
    EXPECT_EQ(dienst.suchname, QStringLiteral("Muster GmbH"));
}

TEST_F(WährungsangabenFenster, NeueZeileWirdGeprueftUndGespeichert)
{
    Testskript s({vbOK});
    Zeigen<Währungsangaben>(QStringLiteral("Währungsangaben"), [&](Währungsangaben& w) {
        TDBGrid& g = *w.TDBGrid1;
        NeueZeile(w);
        // Enter in the decimals of the untouched new row moves on as Tab does: out of the grid,
        // as this is its last cell.
        g.SetCol(6);
        Taste(Qt::Key_Return);
        QWidget* fokus = QApplication::focusWidget();
        EXPECT_TRUE(fokus && fokus != &g && !g.isAncestorOf(fokus)) << "Enter moved on";
        EXPECT_FALSE(g.DataChanged());
        NeueZeile(w);
        g.SetCol(4);
        Tippen(QStringLiteral("01.01.2024"));
        EXPECT_EQ(g.AddNewMode(), 2);
        // Leaving the row: Kurs is missing, the row stays and Kurs becomes the current column.
        g.SetEditActive(false);
        Taste(Qt::Key_Up);
        QApplication::processEvents();
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Die Angaben Kurs und Einheit werden für einen Kurs unbedingt benötigt!")));
        EXPECT_EQ(g.Col(), 2);
        EXPECT_TRUE(g.DataChanged());
        EXPECT_EQ(Kurse(), 1);
        // Filled in, the row goes into the table with its codes in capitals.
        g.SetCol(0);
        Tippen(QStringLiteral("1"));
        Tippen(QStringLiteral(" usd"));
        Tippen(QStringLiteral("0,9"));
        Tippen(QStringLiteral("eur"));
        // A text in Bis that is no date is refused by Tab with the date message and stays in its
        // cell, which keeps the cursor.
        g.SetCol(5);
        s.antwort(vbOK);
        Tippen(QStringLiteral("kein Datum"));
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_TRUE(s.gezeigt()[1].text.startsWith(QStringLiteral("Sie haben kein gültiges Datum eingegeben!")));
        EXPECT_EQ(g.Col(), 5);
        EXPECT_EQ(Kurse(), 1);
        // Emptied, Bis means no end.
        Taste(Qt::Key_Backspace);
        ASSERT_TRUE(g.Update());
        EXPECT_EQ(Kurse(), 2);
        EXPECT_EQ(Feld(QStringLiteral("SELECT COUNT(*) FROM Wechselkurse WHERE Währung = 'USD' AND Hauptwährung = 'EUR' "
                                      "AND Kurs = 0.9 AND Bis IS NULL")).toLong(), 1);
        Taste(Qt::Key_Escape);
        w.Command1_Click(0);
    });
}

TEST_F(WährungsangabenFenster, LoeschenUndF6)
{
    for (const char* w : {"AUD", "CAD", "CHF", "DKK"})
        Kurs(w, 1.5, "EUR", D(2024, 1, 1));
    Testskript s({vbYes});
    Zeigen<Währungsangaben>(QStringLiteral("Währungsangaben"), [&](Währungsangaben& w) {
        TDBGrid& g = *w.TDBGrid1;
        ASSERT_EQ(g.ZeilenAnzahl(), 6);   // AUD CAD CHF DKK, EUR, new row
        // Ctrl+Del on the new-row line deletes nothing and asks nothing.
        NeueZeile(w);
        Taste(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(Kurse(), 5);
        EXPECT_TRUE(s.gezeigt().empty());
        // F6 in the first row changes nothing; in the second it takes the value above.
        g.SetRow(0);
        g.SetCol(2);
        Taste(Qt::Key_F6);
        EXPECT_FALSE(g.DataChanged());
        g.SetRow(1);
        g.SetCol(1);
        Taste(Qt::Key_F6);
        EXPECT_EQ(g.PufferWert(1).toString(), QStringLiteral("AUD"));
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(g.DataChanged());
        // Three selected rows go with one question.
        for (long z : {0L, 1L, 3L})
            g.SelBookmarksAdd(g.ZeilenBookmark(z));
        g.SetRow(0);
        Taste(Qt::Key_Delete);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_EQ(s.gezeigt()[0].titel, QStringLiteral("Wechselkurs löschen"));
        EXPECT_EQ(Kurse(), 2);
        EXPECT_EQ(Feld(QStringLiteral("SELECT COUNT(*) FROM Wechselkurse WHERE Währung IN ('CHF', 'EUR')")).toLong(), 2);
        EXPECT_EQ(g.ZeilenAnzahl(), 3);
        EXPECT_EQ(g.SelBookmarksCount(), 0);
        w.Command1_Click(0);
    });
}

TEST_F(WährungsangabenFenster, NachkommastellenAusserhalbDesBereichs)
{
    Testskript s({vbOK});
    Zeigen<Währungsangaben>(QStringLiteral("Währungsangaben"), [&](Währungsangaben& w) {
        w.VideoSoftIndexTab1->setFocus();
        Taste(Qt::Key_Right);   // to the page "Hauptwährung"
        ASSERT_EQ(w.VideoSoftIndexTab1->currentIndex(), 1);
        w.TDBNumber1[0]->setFocus();
        QApplication::processEvents();
        QTest::keyClick(w.TDBNumber1[0], Qt::Key_A, Qt::ControlModifier);
        Tippen(QStringLiteral("7"), Qt::Key_Return);
        ASSERT_EQ(s.gezeigt().size(), 1u);
        EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!")));
        EXPECT_TRUE(s.gezeigt()[0].text.contains(QStringLiteral("Eingabefeld: Nachkommastellen")));
        EXPECT_EQ(w.TDBNumber1[0]->Value().toInt16(), -1);
        w.Command1_Click(0);
    });
    EXPECT_EQ(Feld(QStringLiteral("SELECT HauptwährungNachkomma FROM Mandant")).toInt16(), -1);
    EXPECT_EQ(OffenerMandant().AktuelleNachkommastellen, -1);
}

TEST_F(WährungsangabenFenster, SeiteHauptwaehrungSpeichertDieOffeneZeileUndPrueft)
{
    Buchung(1, D(2024, 2, 1), Variant("EUR"), "119", "119", "100", "19", "B", "19", "1776");
    Buchung(2, D(2024, 3, 5), Variant("CHF"), "100", "99", "99", "0", "B", "0", nullptr, 0.99);
    Testskript s;
    Zeigen<Währungsangaben>(QStringLiteral("Währungsangaben"), [&](Währungsangaben& w) {
        TDBGrid& g = *w.TDBGrid1;
        // A complete row typed but not left.
        NeueZeile(w);
        Tippen(QStringLiteral("1"));
        Tippen(QStringLiteral("USD"));
        Tippen(QStringLiteral("0,9"));
        Tippen(QStringLiteral("EUR"));
        Tippen(QStringLiteral("01.01.2024"));
        EXPECT_TRUE(g.DataChanged());
        w.VideoSoftIndexTab1->setFocus();
        Taste(Qt::Key_Right);
        ASSERT_EQ(w.VideoSoftIndexTab1->currentIndex(), 1);
        EXPECT_EQ(Kurse(), 2) << "the pending row was saved";
        QStringList liste;
        for (int i = 0; i < w.Combo1->count(); ++i)
            liste << w.Combo1->itemText(i);
        EXPECT_EQ(liste, (QStringList{QStringLiteral("EUR"), QStringLiteral("USD")}));
        EXPECT_FALSE(w.VSElastic2->isVisible());

        // The current main currency.
        w.Combo1->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(LetzterStatustext(), QStringLiteral("Auswahl einer neuen Hauptwährung"));
        Taste(Qt::Key_Down);
        Taste(Qt::Key_Up);
        EXPECT_EQ(w.VSElastic2Text->text(), QStringLiteral("Diese Währung ist bereits als Hauptwährung eingestellt."));
        EXPECT_FALSE(w.Command1[1]->isEnabled());

        // USD: the EUR booking finds its rate, the CHF booking none.
        Taste(Qt::Key_Down);
        EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("USD"));
        EXPECT_EQ(w.VSElastic2Text->text(), QStringLiteral("Status: Fehler  Währung kann noch nicht umgestellt werden!"));
        EXPECT_FALSE(w.Command1[1]->isEnabled());
        EXPECT_TRUE(w.Text1->toPlainText().contains(QStringLiteral("Währung: CHF vom: 05.03.2024")));
        EXPECT_EQ(w.TDBNumber1[1]->Value().toInt16(), -1);   // the decimals of the USD row, left empty
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Waehrungsangaben_Hauptwaehrung_Fehler")).isEmpty());

        // With the CHF rate entered on the first page the check passes.
        w.VideoSoftIndexTab1->setFocus();
        Taste(Qt::Key_Left);
        NeueZeile(w);
        Tippen(QStringLiteral("1"));
        Tippen(QStringLiteral("CHF"));
        Tippen(QStringLiteral("1,1"));
        Tippen(QStringLiteral("USD"));
        Tippen(QStringLiteral("01.01.2024"));
        w.VideoSoftIndexTab1->setFocus();
        Taste(Qt::Key_Right);
        EXPECT_EQ(Kurse(), 3);
        w.Combo1->setFocus();
        Taste(Qt::Key_Down);
        EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("USD"));
        EXPECT_EQ(w.VSElastic2Text->text(), QStringLiteral("Status: OK  Währung kann jetzt umgestellt werden!"));
        EXPECT_TRUE(w.Command1[1]->isEnabled());
        EXPECT_TRUE(w.Text1->toPlainText().isEmpty());
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Waehrungsangaben_Hauptwaehrung_OK")).isEmpty());
        w.Command1_Click(0);
    });
}

// A rate row typed in full and not left when the window closes by "Schließen": the window asks
// whether to save it. "Ja" saves it, "Nein" drops it, "Abbrechen" keeps the window open with the
// row still in edit.
TEST_F(WährungsangabenFenster, ClosingWithARowInEditAsksWhetherToSaveIt)
{
    struct Fall {
        const char* name;
        int antwort;
        long kurseDanach;
        bool offen;
    };
    for (const Fall& f : {Fall{"Ja", vbYes, 2, false}, Fall{"Nein", vbNo, 1, false}, Fall{"Abbrechen", vbCancel, 1, true}}) {
        SCOPED_TRACE(f.name);
        db().Execute(QStringLiteral("DELETE FROM Wechselkurse WHERE Währung <> Hauptwährung"));
        ASSERT_EQ(Kurse(), 1);
        Zeigen<Währungsangaben>(QStringLiteral("Währungsangaben"), [&](Währungsangaben& w) {
            TDBGrid& g = *w.TDBGrid1;
            NeueZeile(w);
            Tippen(QStringLiteral("1"));
            Tippen(QStringLiteral("USD"));
            Tippen(QStringLiteral("0,9"));
            Tippen(QStringLiteral("EUR"));
            // The last cell is typed and not left.
            for (const QChar c : QStringLiteral("01.01.2024"))
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QApplication::processEvents();
            ASSERT_TRUE(g.EditActive());
            Meldungsskript skript({f.antwort});
            QTest::mouseClick(w.Command1[0], Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_EQ(skript.gezeigt().size(), 1u);
            EXPECT_TRUE(skript.gezeigt()[0].text.startsWith(QStringLiteral("Die Eingabe in der Tabelle ist noch nicht gespeichert.")));
            EXPECT_EQ(Kurse(), f.kurseDanach);
            EXPECT_EQ(w.isVisible(), f.offen);
            if (w.isVisible()) {
                EXPECT_TRUE(g.EingabeOffen()) << "the row in edit was lost";
                testutil::Bildschirmfoto(&w, QStringLiteral("Waehrungsangaben_Schliessen_Abbrechen"));
                Meldungsskript nein({vbNo});
                w.Command1_Click(0);
            }
        });
        EXPECT_EQ(Kurse(), f.kurseDanach);
    }
}

} // namespace
