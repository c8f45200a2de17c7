// The category windows driven through their named controls: the list of a kind with moves,
// deletes and the assignment dialog, the assignment of accounts, and the transfer file dialog.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Schema.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"
#include "reports/categories/Kategorientransfer.h"
#include "reports/categories/fenster/KategorieZuweisungen.h"
#include "reports/categories/fenster/KategorienBearbeiten.h"
#include "reports/categories/fenster/KategorienImportExport.h"
#include "reports/categories/fenster/Kategorienfenster.h"
#include "testutil.h"
#include "ui/Fensterregister.h"

namespace {

// Operates the category windows through their buttons, grids and boxes, then checks what reached
// the database, the transfer file or the settings. The fixture opens a client with seven accounts
// and no categories; each test adds its own with Anlegen, reads tables back through Zeilen and
// grid arrays through Spalte. Nothing waits for a user: a Testskript answers message boxes, and a
// handler set with KategorienDialoganzeigeSetzen works the assignment dialog opened from the list.
// A Testskript must exist before the click that raises its box.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class Kategorienfenster : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // Has to come before any Anlegen, which writes to both category tables.
        KategorienTabellenPruefen(db());
        // Number, name, kind of evaluation, side, hidden. Kind and side together form a category's
        // Art: G and A make GA. 4120 is the only hidden account, and 1000 the only one of the
        // balance sheet.
        const char* konten[][5] = {{"4100", "Löhne", "G", "A", "0"},      {"4120", "Gehälter", "G", "A", "1"},
                                   {"4200", "Raumkosten", "G", "A", "0"}, {"4300", "Versicherungen", "G", "A", "0"},
                                   {"8400", "Erlöse 19 %", "G", "E", "0"}, {"8300", "Erlöse 7 %", "G", "E", "0"},
                                   {"1000", "Kasse", "B", "A", "0"}};
        for (const auto& k : konten)
            db().Execute(u("INSERT INTO Konten (KontoNr, Bezeichnung, Auswertungsart, Auswertungsseite, Ausblenden)"
                           " VALUES (?, ?, ?, ?, ?)"),
                         dao::dbFailOnError,
                         {Variant(u(k[0])), Variant(u(k[1])), Variant(u(k[2])), Variant(u(k[3])), Variant(k[4][0] == '1')});
    }
    void TearDown() override
    {
        // The handlers capture locals of their test by reference, so one left installed would
        // refer to variables that no longer exist.
        KategorienDialoganzeigeSetzen({});
        MandantUmgebung::TearDown();
    }

    long Anlegen(const QString& text, const QString& art, int position, const QStringList& konten)
    {
        db().Execute(u("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES (?, ?, ?)"), dao::dbFailOnError,
                     {Variant(text), Variant(art), Variant(int32_t(position))});
        // The highest number is taken as that of the row just inserted, which holds while numbers
        // ascend and nothing else writes in between.
        const long nr = Zeilen(u("SELECT Max(LfdNr) FROM KategorienDefinition")).value(0).toLong();
        for (const QString& k : konten)
            db().Execute(u("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, ?)"), dao::dbFailOnError,
                         {Variant(int32_t(nr)), Variant(k)});
        return nr;
    }

    // Gives one text per record with its values joined by |, so a whole result compares with a
    // string list. The order is that of the SQL, hence the ORDER BY where several rows are
    // expected.
    QStringList Zeilen(const QString& sql)
    {
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList z;
            for (int i = 0; i < rs->FieldCount(); ++i)
                z << rs->Value(i).toString();
            l << z.join(u'|');
        }
        rs->Close();
        return l;
    }

    // Dimension 1 holds the rows. The upper bound is itself a valid row, so the loop includes it.
    static QStringList Spalte(const ArrayObjekt& a, int spalte)
    {
        QStringList l;
        for (int i = a.LowerBound(1); i <= a.UpperBound(1); ++i)
            l << a.Value(i, spalte).toString();
        return l;
    }
};

} // namespace

TEST_F(Kategorienfenster, ListFollowsTheEvaluationAndMovesAndDeletesInTheDatabase)
{
    Anlegen(u("Umsatz 19 %"), u("GE"), 1, {u("8400")});
    Anlegen(u("Personal"), u("GA"), 1, {u("4100"), u("4120")});
    Anlegen(u("Raum"), u("GA"), 2, {u("4200")});
    Anlegen(u("Versicherung"), u("GA"), 5, {u("4300")});

    // Emptied before installing, so the factory below comes from this installation, and again at
    // the end so no entry is left for the next test.
    FensterregisterLeeren();
    KategorienfensterInstallieren();
    std::unique_ptr<QWidget> w(Fensterfabrik_(u("KategorienBearbeiten"))(Fensteraufruf(u("KategorienBearbeiten"), QVariant(true))));
    auto* f = qobject_cast<QDialog*>(w.get());
    ASSERT_NE(f, nullptr);
    // The cast above only proves a QDialog; this one is unchecked and relies on the name being
    // registered for this class.
    auto* k = static_cast<KategorienBearbeiten*>(f);
    k->show();
    // From a GuV: "Gewinn und Verlust (GuV)" and "Erlös", the GE categories, the first one's accounts.
    EXPECT_TRUE(k->Option1[0]->isChecked());
    // Option1 holds two choices: 0 and 1 pick the evaluation, the later ones the side, with 2 for
    // "Aufwand", 3 for "Erlös" and 5 for "Aktiva". Sides of the other evaluation are disabled.
    EXPECT_TRUE(k->Option1[3]->isChecked());
    EXPECT_FALSE(k->Option1[4]->isEnabled());
    EXPECT_EQ(k->Art(), u("GE"));
    EXPECT_EQ(Spalte(k->Kategorienliste(), 1), QStringList{u("Umsatz 19 %")});
    EXPECT_EQ(Spalte(k->Kontenliste(), 0), QStringList{u("8400")});

    // Bilanz selects "Aktiva": an empty kind disables "Ändern" and "Löschen"; back to the GuV
    // selects "Erlös" again.
    k->Option1[1]->click();
    EXPECT_TRUE(k->Option1[5]->isChecked());
    EXPECT_FALSE(k->Option1[2]->isEnabled());
    EXPECT_EQ(k->Kategorienliste().Count(1), 0);
    // Command1[4] is "Ändern" and Command1[5] "Löschen"; both need a current category. Command1[1]
    // moves it up and Command1[3] is "Neu".
    EXPECT_FALSE(k->Command1[4]->isEnabled());
    EXPECT_FALSE(k->Command1[5]->isEnabled());
    k->Option1[0]->click();
    EXPECT_TRUE(k->Option1[3]->isChecked());

    // "Aufwand": moving the second up swaps the positions in the database, the moved one stays current.
    k->Option1[2]->click();
    EXPECT_EQ(Spalte(k->Kategorienliste(), 1), (QStringList{u("Personal"), u("Raum"), u("Versicherung")}));
    k->TDBGrid1[0]->SetRow(1);
    EXPECT_EQ(Spalte(k->Kontenliste(), 0), QStringList{u("4200")}) << "the account list follows the current category";
    k->Command1[1]->click();
    EXPECT_EQ(Zeilen(u("SELECT Text, Position FROM KategorienDefinition WHERE Art = 'GA' ORDER BY Position")),
              (QStringList{u("Raum|1"), u("Personal|2"), u("Versicherung|5")}));
    // "Raum" went from row 1 to row 0 and the selection went with it, so the next click acts on
    // the same category, now the first.
    EXPECT_EQ(k->TDBGrid1[0]->Row(), 0);
    EXPECT_EQ(Spalte(k->Kategorienliste(), 1).first(), u("Raum"));
    k->Command1[1]->click();   // the first one up: nothing happens
    EXPECT_EQ(Zeilen(u("SELECT Text FROM KategorienDefinition WHERE Art = 'GA' ORDER BY Position")).first(), u("Raum"));

    testutil::Bildschirmfoto(k, u("KategorienBearbeiten"));

    // Deleting "Personal" after Yes: its accounts go with it, the positions keep their gap.
    k->TDBGrid1[0]->SetRow(1);
    {
        // The box opens inside the click, so the script must be in place before it; the braces end
        // it once its texts are checked.
        Testskript s({vbYes});
        k->Command1[5]->click();
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().first().contains(u("Personal")));
    }
    EXPECT_EQ(Zeilen(u("SELECT Text, Position FROM KategorienDefinition WHERE Art = 'GA' ORDER BY Position")),
              (QStringList{u("Raum|1"), u("Versicherung|5")}));
    EXPECT_TRUE(Zeilen(u("SELECT KontoNr FROM KategorienKontoNr WHERE KontoNr IN ('4100', '4120')")).isEmpty());
    // The first row becomes current, not "Versicherung", which has moved up into the deleted row
    // 1.
    EXPECT_EQ(k->TDBGrid1[0]->Row(), 0);

    // Esc closes the window.
    QTest::keyClick(k, Qt::Key_Escape);
    EXPECT_FALSE(k->isVisible());
    FensterregisterLeeren();
}

TEST_F(Kategorienfenster, NewAndChangedCategoriesGoThroughTheAssignmentDialog)
{
    Anlegen(u("Personal"), u("GA"), 1, {u("4100")});
    Anlegen(u("Raum"), u("GA"), 2, {u("4200")});
    Anlegen(u("Sonstiges"), u("GA"), 5, {});
    KategorienBearbeiten k;
    k.Daten(true, QFont());
    k.show();
    k.Option1[2]->click();

    // "Neu": position 6, the kind of the list, an empty right list; saved with 4300 it is current.
    bool gezeigt = false;
    // Runs in place of the dialog's normal display, on a dialog the window has already filled. It
    // returns 0 here and in the cancelled case below alike, so the outcome lies in
    // BearbeitenAbbruch and not in the return value.
    KategorienDialoganzeigeSetzen([&](QDialog& d) {
        auto& z = static_cast<KategorieZuweisungen&>(d);
        z.show();
        gezeigt = true;
        EXPECT_EQ(z.ZugewieseneKonten().Count(1), 0);
        EXPECT_EQ(z.Check1[1]->text(), u("Vorauswahl nach Kontoart (GuV / Aufwand)"));
        z.Text1->setText(u("Versicherung"));
        const int zeile = z.VerfügbareKonten().Find(0, 0, Variant(u("4300")));
        z.TDBGrid1[0]->SetRow(zeile);
        // In the assignment dialog Command1[2] is ">" and Command1[3] is "<", while Command1[1]
        // saves and Command1[0] cancels.
        z.Command1[2]->click();
        z.Command1[1]->click();
        EXPECT_FALSE(z.BearbeitenAbbruch());
        return 0;
    });
    k.Command1[3]->click();
    // Without this, a handler that never ran would go unnoticed along with its checks.
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(Zeilen(u("SELECT Text, Art, Position FROM KategorienDefinition WHERE Text = 'Versicherung'")),
              QStringList{u("Versicherung|GA|6")});
    // Positions 1, 2, 5 and 6 put the new category on the fourth row, which is row 3.
    EXPECT_EQ(k.TDBGrid1[0]->Row(), 3);
    EXPECT_EQ(Spalte(k.Kontenliste(), 0), QStringList{u("4300")});

    // "Ändern" of "Raum" cancelled: nothing is written and the lists stay.
    k.TDBGrid1[0]->SetRow(1);
    KategorienDialoganzeigeSetzen([&](QDialog& d) {
        auto& z = static_cast<KategorieZuweisungen&>(d);
        z.show();
        EXPECT_EQ(Spalte(z.ZugewieseneKonten(), 0), QStringList{u("4200")});
        // Both the text and an assignment are changed before cancelling, so writing either one
        // would show.
        z.Text1->setText(u("Miete"));
        z.TDBGrid1[1]->SetRow(0);
        z.Command1[3]->click();
        z.Command1[0]->click();
        EXPECT_TRUE(z.BearbeitenAbbruch());
        return 0;
    });
    k.Command1[4]->click();
    EXPECT_EQ(Zeilen(u("SELECT Text FROM KategorienDefinition WHERE Position = 2")), QStringList{u("Raum")});
    EXPECT_EQ(Zeilen(u("SELECT KontoNr FROM KategorienKontoNr WHERE KontoNr = '4200'")), QStringList{u("4200")});
}

TEST_F(Kategorienfenster, AssignmentKeepsBothListsApartAndSavesWholeOrNotAtAll)
{
    const long personal = Anlegen(u("Personal"), u("GA"), 1, {u("4100")});
    Anlegen(u("Umsatz"), u("GE"), 1, {u("8400")});
    // Rows 0 to 0 and columns 0 to 1: a single assigned account with its number and name.
    ArrayObjekt zuweisungen(0, 0, 0, 1);
    zuweisungen.SetValue(0, 0, Variant(u("4100")));
    zuweisungen.SetValue(0, 1, Variant(u("Löhne")));
    {
        KategorieZuweisungen z;
        z.Daten(u("GA"), u("Personal"), personal, 0, zuweisungen, QFont());
        z.show();
        // Both boxes ticked at first: hidden 4120 and the other kinds are not offered, nor 8400.
        EXPECT_TRUE(z.Check1[0]->isChecked());
        // 4100 is already on the right, 4120 is hidden, 8400 belongs to "Umsatz", and 8300 and
        // 1000 are of another kind.
        EXPECT_EQ(Spalte(z.VerfügbareKonten(), 0), (QStringList{u("4200"), u("4300")}));
        z.Check1[0]->click();
        z.Check1[1]->click();
        EXPECT_EQ(Spalte(z.VerfügbareKonten(), 0), (QStringList{u("1000"), u("4120"), u("4200"), u("4300"), u("8300")}));

        // ">" on 4200, "<" on the stored 4100: a rebuilt left list offers 4100 and not 4200.
        z.TDBGrid1[0]->SetRow(2);
        // Row 2 is 4200 in the list of five just checked.
        z.Command1[2]->click();
        EXPECT_EQ(Spalte(z.ZugewieseneKonten(), 0), (QStringList{u("4100"), u("4200")}));
        z.TDBGrid1[1]->SetRow(0);
        z.Command1[3]->click();
        // Ticking the box rebuilds the left list while the moves are not yet saved: the table
        // still gives 4100 to this category and knows nothing of 4200. The pending moves must
        // therefore be applied on top. The tick also takes the hidden 4120 out again.
        z.Check1[0]->click();
        EXPECT_EQ(Spalte(z.VerfügbareKonten(), 0), (QStringList{u("1000"), u("4100"), u("4300"), u("8300")}));
        testutil::Bildschirmfoto(&z, u("KategorieZuweisungen"));

        // The assignments cannot be written: a message, nothing changed, the dialog stays open.
        {
            // Only inserts are refused, so the new text and the delete of 4100 could succeed by
            // themselves. That both old values are found below shows that the save is undone as a
            // whole. The lock ends with the braces, which lets the later save through.
            testutil::Schreibsperre sperre(db(), u("KategorienKontoNr"), testutil::Einfügen);
            Testskript s({vbOK});
            z.Text1->setText(u("Personalkosten"));
            z.Command1[1]->click();
            EXPECT_TRUE(s.texte().value(0).startsWith(u("Fehler beim Speichern der Kategorien-Definition!")));
        }
        EXPECT_TRUE(z.isVisible());
        // Remains true until a save succeeds, so closing the dialog now would count as cancelling.
        EXPECT_TRUE(z.BearbeitenAbbruch());
        EXPECT_EQ(Zeilen(u("SELECT KontoNr FROM KategorienKontoNr WHERE KategorieNr = %1").arg(personal)), QStringList{u("4100")});
        EXPECT_EQ(Zeilen(u("SELECT Text FROM KategorienDefinition WHERE LfdNr = %1").arg(personal)), QStringList{u("Personal")});

        // Saved: exactly 4100 deleted and 4200 added, the text changed.
        z.Command1[1]->click();
        // The second click needed no new input: text and both lists had survived the failed save.
        EXPECT_FALSE(z.BearbeitenAbbruch());
        EXPECT_FALSE(z.isVisible());
    }
    EXPECT_EQ(Zeilen(u("SELECT KontoNr FROM KategorienKontoNr ORDER BY KontoNr")), (QStringList{u("4200"), u("8400")}));
    EXPECT_EQ(Zeilen(u("SELECT Text FROM KategorienDefinition WHERE LfdNr = %1").arg(personal)), QStringList{u("Personalkosten")});
    // The boxes are kept for the next opening.
    EXPECT_EQ(IniTextAlsBoolean(IniLesen(QString(), u("Zuweisungen der Kategorie beabeiten"), u("VorauswahlKontenart"), u("1"))),
              std::optional<bool>(false));

    // An empty left list and an empty right list: the arrows do nothing.
    KategorieZuweisungen leer;
    leer.Daten(u("BP"), QString(), 0, 1, ArrayObjekt(), QFont());
    leer.show();
    leer.Check1[0]->setChecked(true);
    // The earlier dialog left this box cleared and that state was kept, so the click ticks it. The
    // list is then limited to BP, a kind for which the fixture has no account.
    leer.Check1[1]->click();
    EXPECT_EQ(leer.VerfügbareKonten().Count(1), 0);
    leer.Command1[2]->click();
    leer.Command1[3]->click();
    EXPECT_EQ(leer.ZugewieseneKonten().Count(1), 0);
    QTest::keyClick(&leer, Qt::Key_Escape);
    EXPECT_TRUE(leer.BearbeitenAbbruch());
    // Still just "Personal" and "Umsatz": leaving with Esc created no category.
    EXPECT_EQ(Zeilen(u("SELECT Count(*) FROM KategorienDefinition")), QStringList{u("2")});
}

TEST_F(Kategorienfenster, TransferDialogExportsAsksAndImportsOnlyWhatItChecked)
{
    Anlegen(u("Personal"), u("GA"), 1, {u("4100"), u("4120"), u("4200")});
    Anlegen(u("Leer"), u("GE"), 2, {});
    const QString pfad = Programm().Datenverzeichnis + u("TransferKategorien03.CSV");
    {
        KategorienImportExport d;
        d.Daten(0, QFont());
        d.show();
        // Export: all ten names, "Aktion durchführen" only with a file chosen.
        EXPECT_EQ(d.Combo1->count(), 11);
        EXPECT_EQ(d.Combo1->itemText(0), u("Bitte Datei auswählen"));
        EXPECT_FALSE(d.Command1[1]->isEnabled());
        // Entry 0 is the prompt, so entry 4 is the fourth name, the file in pfad.
        d.Combo1->setCurrentIndex(4);
        EXPECT_TRUE(d.Command1[1]->isEnabled());
        testutil::Bildschirmfoto(&d, u("KategorienImportExport"));
        d.Command1[1]->click();
        EXPECT_FALSE(d.BearbeitenAbbruch());
    }
    // A category without accounts must get a line of its own, or the import at the end could not
    // bring "Leer" back.
    const QString text = TextdateiLesen(pfad);
    EXPECT_EQ(text.count(u("\r\n")), 5) << "header, three accounts, one category without";

    // Without "überschreiben" an existing file is asked for; No leaves it as it was.
    {
        KategorienImportExport d;
        d.show();
        d.Combo1->setCurrentIndex(4);
        d.Check1->setChecked(false);
        Testskript s({vbNo});
        d.Command1[1]->click();
        // Comparing the whole list also proves that exactly one box came up.
        EXPECT_EQ(s.texte(), QStringList{u("Die Transferdatei ist bereits vorhanden! Soll diese überschrieben werden?")});
        EXPECT_TRUE(d.BearbeitenAbbruch());
    }

    // Import: only the existing file is listed; a missing account blocks the import.
    db().Execute(u("DELETE FROM Konten WHERE KontoNr = '4200'"));
    // Both tables are emptied, so "Personal" and "Leer" can only return from the file.
    db().Execute(u("DELETE FROM KategorienKontoNr"));
    db().Execute(u("DELETE FROM KategorienDefinition"));
    // Serves as a marker: it stays while nothing is imported and disappears once the import
    // replaces the categories.
    Anlegen(u("Bleibt"), u("BA"), 1, {u("1000")});
    KategorienImportExport d;
    d.show();
    // Switches to import, where the choice shrinks to the prompt and the one file exported above.
    d.Option1[1]->click();
    EXPECT_EQ(d.Check1->text(), u("Kontozuweisungen vor einem Import prüfen (Sperre bei Fehlkonten)"));
    ASSERT_EQ(d.Combo1->count(), 2);
    EXPECT_EQ(d.Combo1->itemText(1), u("TransferKategorien03.CSV"));
    d.Combo1->setCurrentIndex(1);
    {
        Testskript s({vbOK});
        d.Command1[1]->click();
        ASSERT_EQ(s.texte().size(), 1);
        // "Personal" in the file still names 4200, which was deleted from Konten above.
        EXPECT_TRUE(s.texte().first().contains(u("Diese Konten fehlen: \r4200")));
    }
    EXPECT_EQ(Zeilen(u("SELECT Text FROM KategorienDefinition")), QStringList{u("Bleibt")});
    // Without the check, after No nothing changes; after Yes the categories are replaced.
    d.Check1->setChecked(false);
    {
        Testskript s({vbNo});
        d.Command1[1]->click();
    }
    EXPECT_EQ(Zeilen(u("SELECT Text FROM KategorienDefinition")), QStringList{u("Bleibt")});
    {
        Testskript s({vbYes});
        d.Command1[1]->click();
    }
    EXPECT_FALSE(d.BearbeitenAbbruch());
    EXPECT_EQ(Zeilen(u("SELECT Text, Art, Position FROM KategorienDefinition ORDER BY Art")),
              (QStringList{u("Personal|GA|1"), u("Leer|GE|2")}));
    // 4200 is assigned although Konten no longer has it, because the check was switched off. The
    // 1000 of "Bleibt" went with its category.
    EXPECT_EQ(Zeilen(u("SELECT KontoNr FROM KategorienKontoNr ORDER BY KontoNr")), (QStringList{u("4100"), u("4120"), u("4200")}));
}
