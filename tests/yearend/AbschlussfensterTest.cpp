// The closing assistant and the copy of accounts as a user meets them: modal over the main
// window, driven by keys into the focused control.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ImDialog.h"
#include "Jahresabschlussumgebung.h"
#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"
#include "ui/Fensterregister.h"
#include "yearend/Kontenplaene.h"
#include "yearend/fenster/AbschlussAssistent.h"
#include "yearend/fenster/KopieKontenrahmen.h"

namespace {

// Wraps an amount as a Currency Variant, the form in which the tests hand field values to
// WerteSchreiben. Amounts such as 250.75 are compared as Currency later on, not as double.
Variant B(double x)
{
    return Variant(Currency::fromDouble(x));
}

// Puts the focus on the control and waits until it has it.
void Fokus(QWidget* w)
{
    // An ASSERT returns from this helper only. A caller that must not go on without the focus
    // wraps the call in ASSERT_NO_FATAL_FAILURE, as Drücken does.
    ASSERT_TRUE(w);
    ASSERT_TRUE(testutil::FokusSetzen(w)) << w->objectName().toStdString();
}

// The window's first activation has ended: the assistant's builds the table, lets the pending
// events run and puts the focus on the first box; the copy's fills its lists.
bool Aktiviert(const AbschlussAssistent& w)
{
    // Fensterbereit alone is not enough: the focus is set as the last step of the activation, and
    // keys sent before it would reach another control.
    return w.Fensterbereit && QApplication::focusWidget() == w.Check1[0];
}

// Zeigen picks the overload by its window type. This one makes no demand on the focus, so the copy
// tests set it themselves before the first key.
bool Aktiviert(const KopieKontenrahmen& w)
{
    return w.Fensterbereit;
}

// The key goes to the control that has the focus at this moment, not to a named one, so a test
// also notices when the focus has moved. Pending events are run before returning, so the caller
// can check the effect on the next line.
void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, taste, mod);
    QApplication::processEvents();
}

// Types into whatever has the focus, key by key.
void Tippen(const QString& text)
{
    // The focus widget is looked up again for each character. If the first key moves the focus,
    // for instance into a cell editor, the rest of the text follows it there.
    for (const QChar c : text) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f, QString(c));
    }
    QApplication::processEvents();
}

// Operates a button or check box by focus and space bar instead of a call to click(), so the focus
// change takes place too, which the Infotext checks rely on. If the focus cannot be set, no key is
// sent, since it would press some other control.
void Drücken(QWidget* w)
{
    ASSERT_NO_FATAL_FAILURE(Fokus(w));
    Taste(Qt::Key_Space);
}

// Fixture for both windows. SetUp registers the window factories and shows a main window; Zeigen
// makes a window through its factory, runs it modally and serves it from inside its event loop;
// the test then checks the database and settings once the window has closed.
class Abschlussfenster : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        Jahresabschlussumgebung::SetUp();
        // Has to come before the first Zeigen, which gets its factory from this registration by
        // the form name.
        AbschlussfensterRegistrieren();
        hf = std::make_unique<Testhauptfenster>();
        hf->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The archiver is static and outlives the window. A test may have set a lambda that refers
        // to its own local variables, so it is replaced by an empty one before the next test runs.
        AbschlussAssistent::ArchiviererSetzen({});
        hf.reset();
        FensterregisterLeeren();
        // The environment belongs to the whole process, so a share folder set by a copy test would
        // still be there for later tests.
        qunsetenv("QZBUCH_SHARE");
        Jahresabschlussumgebung::TearDown();
    }

    // Runs a window from creation to close and returns the result of exec(), or -1 if the factory
    // made another type than T. "vorher" sees the window before its activation, "bedienen" after
    // it; "daten" is passed on to the factory as the call's argument.
    template <typename T>
    int Zeigen(const QString& form, std::function<void(T&)> bedienen, std::function<void(T&)> vorher = {}, const QVariant& daten = {})
    {
        const Fensterfabrik f = Fensterfabrik_(form);
        EXPECT_TRUE(f);
        std::unique_ptr<QWidget> w(f(Fensteraufruf(form, daten, QString(), hf.get())));
        auto* d = dynamic_cast<T*>(w.get());
        // This function returns an int, and the ASSERT macros of gtest work only in functions
        // returning void. Hence EXPECT with a return written by hand.
        EXPECT_NE(d, nullptr);
        if (!d)
            return -1;
        // setParent needs the flags again, with Qt::Dialog among them; otherwise the window would
        // turn into a child drawn inside the main window. The unique_ptr destroys it before hf
        // goes, and a destroyed child leaves its parent's list, so it is not deleted twice.
        d->setParent(hf.get(), d->windowFlags() | Qt::Dialog);
        if (vorher)
            vorher(*d);
        // Shows after exec() that the operating part has really run. A window that closed by
        // itself would otherwise pass with none of its checks made.
        bool bedient = false;
        // Served once its first activation has run to its end (never from inside it, where the
        // activation lets the pending events run).
        SobaldModal(
            form, [form](QWidget& w) { auto* t = dynamic_cast<T*>(&w); return t && w.objectName() == form && Aktiviert(*t); },
            [&](QWidget& w) {
                // The QPointer turns null if the window is destroyed while it is being served, and
                // the visibility check below then does not touch it.
                QPointer<QDialog> dialog = static_cast<T*>(&w);
                bedient = true;
                dialog->activateWindow();
                // QApplication::focusWidget() is null as long as no window of the program is
                // active, so no key may be sent before this wait is over.
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 60000));
                bedienen(static_cast<T&>(*dialog));
                // Covers operations that leave the window open, including an ASSERT that ended
                // them early. Without reject() the exec() below would not return and the test
                // would hang.
                if (dialog && dialog->isVisible())
                    dialog->reject();
            });
        // Blocks until the window is closed; "bedienen" is called from the event loop in here.
        const int r = d->exec();
        EXPECT_TRUE(bedient);
        return r;
    }

    // Three accounts for the window tests. 1000 ends 2024 with 1500 - 250.75 = 1249.25, 1200 with
    // -320; 1400 is created without Saldierung and appears only when all accounts are chosen, with
    // the 45 from its row of 2025. 1000 and 1200 have no row of 2025, so a test can tell whether
    // one was written.
    void Konten()
    {
        KontoAnlegen("1000", true);
        WerteSchreiben("1000", 2024, {{QStringLiteral("Monat01Soll"), B(1500)}, {QStringLiteral("Monat02Haben"), B(250.75)}});
        KontoAnlegen("1200", true);
        WerteSchreiben("1200", 2024, {{QStringLiteral("Monat03Haben"), B(320)}});
        KontoAnlegen("1400", false);
        WerteSchreiben("1400", 2024, {});
        WerteSchreiben("1400", 2025, {{QStringLiteral("ABSoll"), B(45)}});
    }

    std::unique_ptr<Testhauptfenster> hf;
};

TEST_F(Abschlussfenster, TheAssistantBuildsItsTableAtActivationAndFormatsItByTheBox)
{
    ASSERT_NO_FATAL_FAILURE(Konten());
    Testskript s;
    Zeigen<AbschlussAssistent>(
        QStringLiteral("AbschlussAssistent"),
        [&](AbschlussAssistent& w) {
            // Together with the count of 0 checked before exec(), this shows that the activation
            // builds the table exactly once.
            EXPECT_EQ(w.Tabellenaufbauten(), 1);
            EXPECT_EQ(w.C1Elastic2->title(), QStringLiteral("Aktionen im Buchungsjahr: 2024"));
            EXPECT_EQ(w.C1Elastic3->title(), QStringLiteral("Saldenübertrag in das Buchungsjahr: 2025"));
            TDBGrid& g = *w.TDBGrid1;
            ASSERT_EQ(g.ZeilenAnzahl(), 2);
            EXPECT_EQ(g.CellText(0, g.ZeilenBookmark(0)), QStringLiteral("1000"));
            EXPECT_EQ(g.CellText(6, g.ZeilenBookmark(0)), QStringLiteral("1.249,25"));
            EXPECT_EQ(g.CellText(6, g.ZeilenBookmark(1)), QStringLiteral("-320,00"));
            // The grid has the line break as \n, while SaldentabelleÜberschriften delivers the
            // same heading with \r.
            EXPECT_EQ(g.Columns(6).Kopftext(), QStringLiteral("AB neu\n2025"));
            // Number, name and closing balance are locked; the two flags, the manual mark and the
            // new opening balance are not part of this check.
            EXPECT_TRUE(g.Columns(0).Locked && g.Columns(1).Locked && g.Columns(4).Locked);
            EXPECT_EQ(QApplication::focusWidget(), w.Check1[0]);
            // 60 % of the main window's height.
            EXPECT_NEAR(w.frameGeometry().height(), 0.6 * hf->frameGeometry().height(), 3);
            EXPECT_EQ(w.Infotext->text(), QStringLiteral("Aktion Alle Buchungsstapel abschließen / festschreiben einstellen"));
            testutil::Bildschirmfoto(&w, QStringLiteral("AbschlussAssistent_Vorzeichen"));

            // The S/H box changes the display only.
            Drücken(w.Check1[3]);
            EXPECT_EQ(w.Infotext->text(), QStringLiteral("Anzeigeformat für Saldowerte einstellen"));
            EXPECT_EQ(g.CellText(6, g.ZeilenBookmark(0)), QStringLiteral("1.249,25 S"));
            EXPECT_EQ(g.CellText(6, g.ZeilenBookmark(1)), QStringLiteral("320,00 H"));
            EXPECT_EQ(w.Tabellenaufbauten(), 1);
            // The table keeps the signed amount. "320,00 H" is made from -320 only for display, so
            // code reading the table must go by the sign and not by the cell text.
            EXPECT_EQ(w.Saldentabelle.Value(1, 6).toCurrency(), Currency::fromDouble(-320));
            testutil::Bildschirmfoto(&w, QStringLiteral("AbschlussAssistent_SollHaben"));

            // The account choice rebuilds.
            Fokus(w.Option1[0]);
            EXPECT_EQ(w.Infotext->text(), QStringLiteral("Einstellung, welche Konten in der Saldierungs-Tabelle angezeigt werden sollen"));
            // In a group of radio buttons the arrow key moves the focus and checks the next button
            // as well, so no space bar is needed.
            Taste(Qt::Key_Down);
            EXPECT_TRUE(w.Option1[1]->isChecked());
            EXPECT_EQ(w.Tabellenaufbauten(), 2);
            EXPECT_EQ(g.ZeilenAnzahl(), 3);
            // The S/H format is still on after the rebuild, so the 45 of account 1400 appears with
            // its letter.
            EXPECT_EQ(g.CellText(6, g.ZeilenBookmark(2)), QStringLiteral("45,00 S"));
            Drücken(w.Commask[0]);
        },
        [](AbschlussAssistent& w) { EXPECT_EQ(w.Tabellenaufbauten(), 0) << "nothing is built before the activation"; });
    // "Abbruch" stored the choices and changed nothing else.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentZahlformatSH")), QStringLiteral("1"));
    // The account choice is stored as "True" or "False", the check boxes as "1" or "0". A reader
    // of these settings has to expect both forms.
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentKontenAlle")), QStringLiteral("True"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentStapel")), QStringLiteral("1"));
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2024);
    // The text Anfangsbestand gives for an account without a row in that year: cancelling has not
    // even created an empty one.
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("keine Zeile"));
}

TEST_F(Abschlussfenster, TypingANewOpeningBalanceTicksItsColumnsAndTheLockBlocksEdits)
{
    ASSERT_NO_FATAL_FAILURE(Konten());
    Testskript s;
    Zeigen<AbschlussAssistent>(QStringLiteral("AbschlussAssistent"), [&](AbschlussAssistent& w) {
        TDBGrid& g = *w.TDBGrid1;
        Fokus(&g);
        g.SetRow(1);
        g.SetCol(6);
        QApplication::processEvents();
        EXPECT_EQ(w.Infotext->text(), QStringLiteral("Eingabe Anfangsbestand im Folgejahr (Sollsaldo -> positiv, Habensaldo -> minus)"));
        // Typed with a decimal comma and taken over by Return. The ticks in columns 5, 2 and 3
        // follow from the same rule that the edit test of the closing run checks for column 6.
        Tippen(QStringLiteral("-12,5"));
        Taste(Qt::Key_Return);
        EXPECT_EQ(w.Saldentabelle.Value(1, 6).toCurrency(), Currency::fromDouble(-12.5));
        EXPECT_TRUE(w.Saldentabelle.Value(1, 5).toBool());
        EXPECT_TRUE(w.Saldentabelle.Value(1, 2).toBool());
        EXPECT_TRUE(w.Saldentabelle.Value(1, 3).toBool());
        // The space bar in a yes/no cell: Saldierung off clears the row's value.
        Fokus(&g);
        g.SetRow(0);
        g.SetCol(2);
        QApplication::processEvents();
        Taste(Qt::Key_Space);
        EXPECT_FALSE(w.Saldentabelle.Value(0, 2).toBool());
        EXPECT_TRUE(w.Saldentabelle.Value(0, 6).toCurrency().isZero());

        // The input lock rebuilds (the edits are gone, once the user agrees) and takes no edits.
        s.antwort(vbYes);
        Drücken(w.Check1[4]);
        ASSERT_FALSE(s.texte().isEmpty());
        EXPECT_TRUE(s.texte().last().contains(QStringLiteral("gehen dabei verloren"))) << s.texte().last().toStdString();
        EXPECT_EQ(w.Tabellenaufbauten(), 2);
        EXPECT_FALSE(g.AllowUpdate);
        // The typed -12.5 is gone and the balance from the database is back, which proves a real
        // rebuild and not just a locked grid.
        EXPECT_EQ(w.Saldentabelle.Value(1, 6).toCurrency(), Currency::fromDouble(-320));
        EXPECT_EQ(QApplication::focusWidget(), w.Check1[4]);
        Fokus(&g);
        g.SetRow(1);
        g.SetCol(6);
        QApplication::processEvents();
        Tippen(QStringLiteral("77"));
        Taste(Qt::Key_Return);
        Taste(Qt::Key_Space);
        EXPECT_EQ(w.Saldentabelle.Value(1, 6).toCurrency(), Currency::fromDouble(-320));
        // The close box stores the choices too.
        w.close();
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentEingabeSperre")), QStringLiteral("1"));
    EXPECT_EQ(EinstellungLesen(QStringLiteral("AbschlussAssistentKontenAlle")), QStringLiteral("False"));
    // Edits live in the table only. Without a run, closing the window writes the choices but no
    // opening balance.
    EXPECT_EQ(Anfangsbestand("1200", 2025), QStringLiteral("keine Zeile"));
}

TEST_F(Abschlussfenster, TheRunRaisesTheYearShowsItInTheStatusBarAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(Konten());
    db().Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'Jahresabschluss GmbH'"), dao::dbFailOnError);
    // Stored before the window is made, because it takes its boxes from the settings. With these
    // two steps off, only the archive and the carry-forward are left in the summary.
    EinstellungSchreiben(QStringLiteral("AbschlussAssistentStapel"), QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("AbschlussAssistentSperre"), QStringLiteral("0"));
    int archive = 0;
    // Stands in for the real archive. It counts its calls, and the text it returns becomes a line
    // of the summary, here "Archiv 2024".
    AbschlussAssistent::ArchiviererSetzen([&](int16_t jahr, const std::array<QString, 3>&) {
        ++archive;
        return QStringLiteral("Archiv ") + QString::number(jahr);
    });
    // Answers in the order of the boxes: No to the first confirmation, Yes to the second, OK to
    // the summary.
    Testskript s({vbNo, vbYes, vbOK});
    const int r = Zeigen<AbschlussAssistent>(QStringLiteral("AbschlussAssistent"), [&](AbschlussAssistent& w) {
        EXPECT_FALSE(w.Check1[0]->isChecked());
        EXPECT_TRUE(w.Check1[1]->isChecked());
        Drücken(w.Commask[1]);   // No: nothing happens, the window stays
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.Commask[1]->isEnabled());
        Drücken(w.Commask[1]);
        EXPECT_FALSE(w.isVisible());
    });
    // The window ends with Rejected even after a completed run, so a caller cannot read success
    // from this value; the raised year shows it.
    EXPECT_EQ(r, QDialog::Rejected);
    // The button was pressed twice, but the run answered with No stopped before the archive step.
    EXPECT_EQ(archive, 1);
    ASSERT_EQ(s.texte().size(), 3);
    EXPECT_EQ(s.gezeigt().at(0).titel, QStringLiteral("QZ-Buch / Abschluss-Assistent"));
    EXPECT_EQ(s.texte().at(2), QStringLiteral("Der Abschluss-Assistent hat diese Aktionen vorgenommen:\r\r - Archiv 2024\r\r"
                                              "- Konteneinstellungen / Saldenübertrag in 2025"));
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025);
    EXPECT_EQ(hf->statuszeileJahr, 2025);
    // The client's search name from its record (the client list is not loaded).
    ASSERT_EQ(Programm().MandantenListe.Suchen(OffenerMandant().AktuellerMandant), 0);
    EXPECT_EQ(hf->statuszeileSuchname, QStringLiteral("Jahresabschluss GmbH"));
    // Anfangsbestand gives debit/credit. The sign decides the side: 1249.25 goes to debit, -320 to
    // credit as a positive 320.00.
    EXPECT_EQ(Anfangsbestand("1000", 2025), QStringLiteral("1249.25/0.00"));
    EXPECT_EQ(Anfangsbestand("1200", 2025), QStringLiteral("0.00/320.00"));
}

// ----- the copy of accounts -------------------------------------------------------------------

class Kopierfenster : public Abschlussfenster {
protected:
    // Adds a share folder with one chart of six accounts. The comment line of the CSV becomes the
    // chart's name, the next line names the columns. KontenplandateiErzeugen turns it into the
    // database file the copy window opens through QZBUCH_SHARE; the inherited TearDown removes the
    // variable again.
    void SetUp() override
    {
        Abschlussfenster::SetUp();
        const QString quelle = dir.file(QStringLiteral("plan.csv"));
        ASSERT_TRUE(testutil::writeFile(quelle, QStringLiteral("# Übungsplan Ä 1\n"
                                                               "KontoNr;Bezeichnung;Auswertungstext;Kontoart;Saldierung\n"
                                                               "1000;Kasse;;B;1\n"
                                                               "1200;Bank;Postbank Girokonto;B;1\n"
                                                               "1576;Vorsteuer 19 %;Abziehbare Vorsteuer 19 %;V;1\n"
                                                               "1800;Post;;B;1\n"
                                                               "4930;Bürobedarf;;A;0\n"
                                                               "8400;Erlöse 19 % USt;;E;0\n")
                                                    .toUtf8()));
        QDir().mkpath(dir.file(QStringLiteral("share")));
        KontenplandateiErzeugen({quelle}, dir.file(QStringLiteral("share/KontenQZBuch.MDB")));
        qputenv("QZBUCH_SHARE", dir.file(QStringLiteral("share")).toUtf8());
    }
};

TEST_F(Kopierfenster, ChoosingAChartAndSearchingFillsTheGridAndTheCopyTakesIt)
{
    // This number is also in the chart, so one of the accounts found later already exists and must
    // be neither replaced nor doubled.
    KontoAnlegen("1000", true);
    Testskript s({vbYes, vbOK});
    QFont schrift(QStringLiteral("DejaVu Sans"), 11);
    Zeigen<KopieKontenrahmen>(
        QStringLiteral("KopieKontenrahmen"),
        [&](KopieKontenrahmen& w) {
            TDBGrid& g = *w.TDBGrid1;
            EXPECT_EQ(w.Abfragen(), 0) << "entry 0 queries nothing";
            EXPECT_EQ(w.List1->count(), 2);
            EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral("Kein Kontenplan gewählt"));
            EXPECT_EQ(g.ZeilenAnzahl(), 0);
            EXPECT_TRUE(g.Caption().isEmpty());
            EXPECT_FALSE(w.Command1[1]->isEnabled());
            EXPECT_EQ(w.Combo2->currentText(), QStringLiteral("Nicht einfügen"));
            EXPECT_EQ(w.Volltextsuche->font().pointSize(), 11);

            Fokus(w.List1);
            // Moving the list's selection is enough to run the query; no button is pressed.
            Taste(Qt::Key_Down);
            EXPECT_EQ(g.ZeilenAnzahl(), 6);
            EXPECT_EQ(g.Caption(), QStringLiteral("Vorhandene Konten: 6"));
            EXPECT_EQ(g.CellText(3, g.ZeilenBookmark(2)), QStringLiteral("Vorsteuer"));
            EXPECT_EQ(g.CellText(3, g.ZeilenBookmark(5)), QStringLiteral("Erlös"));
            EXPECT_EQ(g.Columns(3).Kopftext(), QStringLiteral("Art"));
            EXPECT_TRUE(w.Command1[1]->isEnabled());

            // A word search, applied when the field is left; Enter moves on.
            Fokus(w.Volltextsuche);
            // Later checks compare with this value, since only the number of further queries
            // matters here.
            const int abfragen = w.Abfragen();
            // "oder" joins two words, and upper and lower case do not matter. Found are 1000
            // (Kasse), 1800 (Post) and 1200, whose name is Bank but whose Auswertungstext contains
            // "Postbank".
            Tippen(QStringLiteral("post oder kasse"));
            Taste(Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), w.Combo2);
            EXPECT_EQ(w.Abfragen(), abfragen + 1);
            EXPECT_EQ(g.ZeilenAnzahl(), 3);
            EXPECT_EQ(g.Caption(), QStringLiteral("Vorhandene Konten: 3"));
            testutil::Bildschirmfoto(&w, QStringLiteral("KopieKontenrahmen"));
            // Leaving it unchanged does not query.
            Fokus(w.Volltextsuche);
            Taste(Qt::Key_Tab);
            EXPECT_EQ(w.Abfragen(), abfragen + 1);
            // Nothing found: "Importieren" is disabled.
            Fokus(w.Volltextsuche);
            // Selects the old search text so that the typing replaces it instead of adding to it.
            Taste(Qt::Key_A, Qt::ControlModifier);
            Tippen(QStringLiteral("zzz"));
            Taste(Qt::Key_Tab);
            EXPECT_EQ(g.ZeilenAnzahl(), 0);
            // With no hits the caption is empty and does not say 0.
            EXPECT_TRUE(g.Caption().isEmpty());
            EXPECT_FALSE(w.Command1[1]->isEnabled());
            Fokus(w.Volltextsuche);
            Taste(Qt::Key_A, Qt::ControlModifier);
            Tippen(QStringLiteral("post oder kasse"));
            Taste(Qt::Key_Tab);
            EXPECT_TRUE(w.Command1[1]->isEnabled());
            Drücken(w.Command1[1]);
            EXPECT_FALSE(w.isVisible());
        },
        {}, QVariantMap{{QStringLiteral("Schrift"), schrift}, {QStringLiteral("StammArt"), 1}});
    ASSERT_EQ(s.texte().size(), 2);
    EXPECT_EQ(s.texte().at(0), QStringLiteral("Import durchführen aus diesem Kontenplan\r\rÜbungsplan Ä 1\rVorhandene Konten: 3\r\r"
                                              "Bitte bestätigen Sie mit Ja"));
    // Of the three accounts found, 1200 and 1800 are new and 1000 stays as it was. Only the start
    // of the message is compared.
    EXPECT_TRUE(s.texte().at(1).startsWith(QStringLiteral("Importierte Konten: 2\rVorhandene Konten, nicht ersetzt: 1\r\r")));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Konten WHERE KontoNr IN ('1200', '1800')")), 2);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT Count(*) FROM Konten")), 3);
}

TEST_F(Kopierfenster, AMissingChartFileShowsItsEntryAndOffersNoCopy)
{
    // Replaces the folder set by SetUp and has to happen before the window is made. The folder
    // does not exist, so the list gets a single entry with a text of its own, and no message box
    // appears.
    qputenv("QZBUCH_SHARE", dir.file(QStringLiteral("nirgends")).toUtf8());
    Testskript s;
    Zeigen<KopieKontenrahmen>(QStringLiteral("KopieKontenrahmen"), [&](KopieKontenrahmen& w) {
        ASSERT_EQ(w.List1->count(), 1);
        EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral("Keine Kontendatei vorhanden"));
        EXPECT_FALSE(w.Command1[1]->isEnabled());
        EXPECT_EQ(w.Abfragen(), 0);
        Drücken(w.Command1[0]);
    });
    EXPECT_TRUE(s.texte().isEmpty());
}

}  // namespace
