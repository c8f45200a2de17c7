// The dialogs "Datenlaufwerk einstellen" and "Erweitertes Sicherheitskonzept" as a user meets
// them: opened over the main window, driven through the focused control.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "Fensterumgebung.h"
#include "admin/fenster/DatenLWEinstellen.h"
#include "core/Einstellungsdatei.h"
#include "core/Sicherheitskopie.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/fenster/Hilfe.h"

namespace {

// Operates the dialogs for the data folder and for the backup copies by focus, keys and clicks,
// then checks what is left on disk and in the program state. Each test prepares files first, opens
// a window through Zeigen and acts inside the lambda while it is shown; results that depend on
// closing are checked afterwards. Testskript holds the answers to message boxes in the order they
// are asked. The search starts from HOME, so tests redirect it before opening the window and the
// fixture restores it.
class DatenlaufwerkFenster : public Fensterumgebung {
protected:
    void SetUp() override
    {
        Fensterumgebung::SetUp();
        DatenlaufwerkfensterRegistrieren();
        // Remembered before a test can redirect HOME to its own folder.
        heim_ = qgetenv("HOME");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a redirected HOME would reach the tests
        // that follow.
        qputenv("HOME", heim_);
        // The folder chooser is set on the class, not on one window. A lambda left in place would
        // outlive the test whose local variables it refers to.
        DatenLWEinstellen::OrdnerwahlSetzen({});
        Fensterumgebung::TearDown();
    }

    // Creates the folders on the way and a file holding just "x". The assertions here leave just
    // this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Datei(const QString& pfad, const QDateTime& zeit = {})
    {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        ASSERT_TRUE(testutil::writeFile(pfad, "x"));
        // A default-constructed QDateTime is invalid, so without a time given the file keeps the
        // one from writing it.
        if (zeit.isValid()) {
            QFile f(pfad);
            // Setting a file time needs an open file; Append opens it for writing without cutting
            // the content.
            ASSERT_TRUE(f.open(QIODevice::Append));
            ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
        }
    }

    // The grid's rows as "client folder" texts.
    static QStringList Zeilen(QTableWidget* t, const QString& wurzel)
    {
        QStringList z;
        // Removing the root keeps the expected texts independent of the temporary folder: client
        // 12 below the root reads "12 Archiv/Kunde Meier/", while client 1 in the root itself
        // leaves "1 " with the space at the end.
        for (int i = 0; i < t->rowCount(); ++i)
            z << t->item(i, 0)->text() + u' ' + QString(t->item(i, 1)->text()).remove(wurzel);
        return z;
    }

    // Enters a field as Tab does (its text selected, so that typing replaces it).
    static void Tabfokus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    static void KopfKlicken(QTableWidget* t, int spalte)
    {
        QHeaderView* h = t->horizontalHeader();
        // A header receives mouse events on its viewport. The point lies 10 pixels into the
        // section, away from the edge where a press would begin a resize.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(spalte) + 10, h->height() / 2));
        QApplication::processEvents();
    }

    QByteArray heim_;
};

TEST_F(DatenlaufwerkFenster, SuchenSortierenUndMitTasteAnhalten)
{
    const QString wurzel = Ordner(QStringLiteral("suche"));
    // Five files, four hits: a lower-case name and a hidden folder still count, while
    // QZBU012_alt.MDB does not match. Each hit has its own time, so sorting by date has one clear
    // result.
    ASSERT_NO_FATAL_FAILURE(Datei(wurzel + QStringLiteral("QZBU001.MDB"), QDateTime(QDate(2024, 12, 30), QTime(17, 45, 2))));
    ASSERT_NO_FATAL_FAILURE(Datei(wurzel + QStringLiteral("Buchhaltung 2024/QZBU002.MDB"), QDateTime(QDate(2025, 1, 8), QTime(9, 3, 0))));
    ASSERT_NO_FATAL_FAILURE(Datei(wurzel + QStringLiteral(".alt/qzbu003.mdb"), QDateTime(QDate(2019, 5, 1), QTime(12, 0, 0))));
    ASSERT_NO_FATAL_FAILURE(Datei(wurzel + QStringLiteral("Archiv/Kunde Meier/QZBU012.MDB"), QDateTime(QDate(2023, 7, 14), QTime(8, 15, 30))));
    ASSERT_NO_FATAL_FAILURE(Datei(wurzel + QStringLiteral("Archiv/QZBU012_alt.MDB")));
    qputenv("HOME", QFile::encodeName(wurzel));

    Testskript s;
    Zeigen<DatenLWEinstellen>(QStringLiteral("DatenLWEinstellen"), [&](DatenLWEinstellen& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Datenlaufwerk einstellen"));
        EXPECT_EQ(w.C1Tab1->tabText(0), QStringLiteral("&1-Datensuche"));
        EXPECT_EQ(w.AltesVerzeichnis->text(), dir.path());
        ASSERT_TRUE(w.Drive1->currentText().startsWith(wurzel));
        // Without hits there is nothing to act on; both buttons are enabled further down, once the
        // grid has rows.
        EXPECT_FALSE(w.commask[3]->isEnabled());
        EXPECT_FALSE(w.commask[4]->isEnabled());

        // All clients: sorted by folder, then number.
        Fokus(w.commask[1]);
        Taste(Qt::Key_Return);
        EXPECT_EQ(w.TDBGrid1Titel->text(), QStringLiteral("4 gefundene Mandanten in ") + w.Drive1->currentText());
        // Ordered by folder: the root first, then ".alt/", "Archiv/" and "Buchhaltung 2024/". The
        // numbers 1, 3, 12, 2 show that the client does not lead the order.
        EXPECT_EQ(Zeilen(w.TDBGrid1, wurzel), (QStringList{QStringLiteral("1 "), QStringLiteral("3 .alt/"),
                                                           QStringLiteral("12 Archiv/Kunde Meier/"), QStringLiteral("2 Buchhaltung 2024/")}));
        // Row 2 is client 12, and the text is the modification time given to its file above.
        EXPECT_EQ(w.TDBGrid1->item(2, 2)->text(), QStringLiteral("14.07.2023     08:15:30"));
        EXPECT_TRUE(w.commask[3]->isEnabled());
        EXPECT_TRUE(w.commask[4]->isEnabled());
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("DatenLWEinstellen_Suche")).isEmpty());

        // The folder header flips the direction; the client header keeps it, then flips it.
        KopfKlicken(w.TDBGrid1, 1);
        EXPECT_EQ(w.TDBGrid1->item(0, 1)->text(), wurzel + QStringLiteral("Buchhaltung 2024/"));
        KopfKlicken(w.TDBGrid1, 0);
        // Changing the column keeps the descending direction, giving 12, 3, 2, 1. The numbers sort
        // as numbers; as texts, 12 would stand between 2 and 1.
        EXPECT_EQ(Zeilen(w.TDBGrid1, wurzel).join(u'|'), QStringLiteral("12 Archiv/Kunde Meier/|3 .alt/|2 Buchhaltung 2024/|1 "));
        KopfKlicken(w.TDBGrid1, 0);
        EXPECT_EQ(w.TDBGrid1->item(0, 0)->text(), QStringLiteral("1"));
        // The direction is ascending again after the second click on the client header, so the
        // file of 2019, client 3, comes first.
        KopfKlicken(w.TDBGrid1, 2);
        EXPECT_EQ(w.TDBGrid1->item(0, 0)->text(), QStringLiteral("3"));   // the oldest file

        // One client number; Enter in the number field moves on to "Suchen".
        Fokus(w.Suchnummer);
        Tippen(QStringLiteral("12"));
        Taste(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.commask[1]);
        Taste(Qt::Key_Return);
        // Client 12 is found once, in "Archiv/Kunde Meier/"; the _alt file directly in "Archiv/"
        // stays out here too.
        EXPECT_EQ(Zeilen(w.TDBGrid1, wurzel), QStringList{QStringLiteral("12 Archiv/Kunde Meier/")});

        // A key pressed while the search runs stops it (Esc too, which does not close the window).
        bool währendDerSuche = false;
        // Queued before the Return below. It fires when events are next processed, which must
        // happen inside the running search; währendDerSuche records that it really did.
        QTimer::singleShot(0, &w, [&] {
            währendDerSuche = w.SucheLäuft();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        Taste(Qt::Key_Return);
        EXPECT_TRUE(währendDerSuche);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.SucheLäuft());
        // How far the search got before the key is not fixed, so the caption is compared with the
        // rows present and not with a set number.
        EXPECT_EQ(w.TDBGrid1Titel->text(), QStringLiteral("%1 gefundene Mandanten in ").arg(w.TDBGrid1->rowCount()) + w.Drive1->currentText());
        EXPECT_EQ(w.commask[3]->isEnabled(), w.TDBGrid1->rowCount() > 0);

        // F1 opens the help at the window's context.
        const int hilfe = HilfeAufrufe();
        Taste(Qt::Key_F1);
        // Compared with the count taken just before, so earlier help calls do not matter.
        EXPECT_EQ(HilfeAufrufe(), hilfe + 1);
        EXPECT_EQ(LetzterHilfekontext(), 440);

        // "Abbruch" clicked while a search runs: the search ends first, then the window closes.
        Fokus(w.commask[1]);
        QTimer::singleShot(0, &w, [&] {
            währendDerSuche = w.SucheLäuft();
            w.commask[0]->click();
            // The click is delivered in the middle of the search, so the window must still be open
            // at this point; that it closes is checked after Return has come back.
            EXPECT_TRUE(w.isVisible());
        });
        Taste(Qt::Key_Return);
        EXPECT_TRUE(währendDerSuche);
        EXPECT_FALSE(w.isVisible());
    });
    // Searching and cancelling must leave the data folder as it was.
    EXPECT_EQ(Programm().Datenverzeichnis, dir.path());
}

TEST_F(DatenlaufwerkFenster, HistorieSeite)
{
    // Three entries for three outcomes of the check: a folder with two clients, an empty folder
    // and one that is named but never created.
    const QString zwei = Ordner(QStringLiteral("Buchhaltung/Firma Schulz"));
    for (const char* n : {"QZBU001.MDB", "QZBU002.MDB"})
        ASSERT_NO_FATAL_FAILURE(Datei(zwei + QString::fromLatin1(n)));
    const QString leer = Ordner(QStringLiteral("Buchhaltung/leer"));
    const QString fehlt = dir.path() + QStringLiteral("USB-Stick/Buchhaltung/");
    // The history is a plain list with one folder per line, separated by CR LF. It must be written
    // before the window opens.
    ASSERT_TRUE(testutil::writeFile(HistorieDateipfad(), (zwei + QStringLiteral("\r\n") + leer + QStringLiteral("\r\n") + fehlt).toUtf8()));

    Testskript s;
    Zeigen<DatenLWEinstellen>(QStringLiteral("DatenLWEinstellen"), [&](DatenLWEinstellen& w) {
        Fokus(w.Drive1);
        Taste(Qt::Key_2, Qt::AltModifier);
        ASSERT_EQ(w.C1Tab1->currentIndex(), 1);
        EXPECT_EQ(w.TDBGrid2->rowCount(), 3);
        // The second column holds the result of the check and stays hidden until commask[6] has
        // been pressed.
        EXPECT_TRUE(w.TDBGrid2->isColumnHidden(1));
        EXPECT_TRUE(w.commask[5]->isEnabled());
        EXPECT_TRUE(w.commask[6]->isEnabled());

        Fokus(w.commask[6]);
        Taste(Qt::Key_Return);
        EXPECT_FALSE(w.TDBGrid2->isColumnHidden(1));
        // The rows keep the order of the file, so each result can be matched to its folder: 2
        // clients, 0 clients, not available.
        EXPECT_EQ(w.TDBGrid2->item(0, 1)->text(), QStringLiteral("Vorhandene Mandanten: 2"));
        EXPECT_EQ(w.TDBGrid2->item(1, 1)->text(), QStringLiteral("Vorhandene Mandanten: 0"));
        EXPECT_EQ(w.TDBGrid2->item(2, 1)->text(), QStringLiteral("Nicht verfügbar"));
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("DatenLWEinstellen_Historie")).isEmpty());

        // Del alone does nothing; with Ctrl it deletes the marked row.
        Fokus(w.TDBGrid2);
        w.TDBGrid2->setCurrentCell(2, 0);
        Taste(Qt::Key_Delete);
        EXPECT_EQ(w.TDBGrid2->rowCount(), 3);
        Taste(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(w.TDBGrid2->rowCount(), 2);

        // The count field cuts the list when it is left.
        Tabfokus(w.TDBNumber1);
        // Two rows are left after the deletion. With the number 1 the first is kept, which is the
        // folder zwei.
        Tippen(QStringLiteral("1"));
        Taste(Qt::Key_Tab);
        EXPECT_EQ(w.TDBGrid2->rowCount(), 1);
        EXPECT_EQ(w.TDBGrid2->item(0, 0)->text(), zwei);
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    // Written when the window closes: the cut list and the number.
    QFile f(HistorieDateipfad());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exact bytes are compared: one remaining folder is written without a line break after it.
    EXPECT_EQ(f.readAll(), zwei.toUtf8());
    EXPECT_EQ(HistorieAnzahlLesen(), 1);
}

TEST_F(DatenlaufwerkFenster, HistorieOrdnerUndOrdnerwahl)
{
    const QString neu = Ordner(QStringLiteral("neu"));
    ASSERT_TRUE(testutil::writeFile(HistorieDateipfad(), neu.toUtf8()));
    QStringList gefragt;
    // Stands in for the folder dialog: it notes the hint, title and start folder it was given and
    // returns an empty optional, which means cancelled.
    DatenLWEinstellen::OrdnerwahlSetzen([&](const QString& hinweis, const QString& titel, const QString& start) {
        gefragt << hinweis << titel << start;
        return std::optional<QString>();
    });

    // Both answers belong to the second window below. The first window must ask nothing, or it
    // would use up the "No" and the later steps would get the wrong answers.
    Testskript s({vbNo, vbYes});
    Zeigen<DatenLWEinstellen>(QStringLiteral("DatenLWEinstellen"), [&](DatenLWEinstellen& w) {
        // A cancelled folder dialog leaves the window open.
        Fokus(w.commask[2]);
        Taste(Qt::Key_Return);
        EXPECT_EQ(gefragt, (QStringList{QStringLiteral("Bitte wählen Sie das Datenlaufwerk/Verzeichnis aus\nAlte Einstellung: ") + dir.path(),
                                        QStringLiteral("Datenlaufwerk einstellen"), dir.path()}));
        EXPECT_TRUE(w.isVisible());
        // The current data directory chosen: nothing changes, nothing is written, the window closes.
        DatenLWEinstellen::OrdnerwahlSetzen([&](const QString&, const QString&, const QString&) { return std::optional<QString>(dir.path()); });
        // The focus is still on commask[2], so Return presses the same button again, now with the
        // new chooser in place.
        Taste(Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    // The default "<keins>" comes back when the key is missing, which shows that nothing was
    // written at all.
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("Datenlaufwerk"), QStringLiteral("<keins>")),
              QStringLiteral("<keins>"));
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);

    Zeigen<DatenLWEinstellen>(QStringLiteral("DatenLWEinstellen"), [&](DatenLWEinstellen& w) {
        // The listed folder: "No" keeps the window, "Yes" switches and closes it.
        Fokus(w.Drive1);
        Taste(Qt::Key_2, Qt::AltModifier);
        Fokus(w.commask[5]);
        Taste(Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        // The first Return was answered with "No"; the focus has not moved, so this one asks again
        // and gets "Yes".
        Taste(Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(Programm().Datenverzeichnis, neu);
    // The new folder holds no client, so after the switch none is open and the number is 0.
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 0);
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("Datenlaufwerk"), QString()), neu);
}

// A client found by the search is activated where it lies.
TEST_F(DatenlaufwerkFenster, GefundenenMandantenAktivieren)
{
    const QString wurzel = Ordner(QStringLiteral("heim"));
    const QString firma = Ordner(QStringLiteral("heim/Firma Schulz"));
    // Anlegen works in the current data folder, so it is pointed at the target for a moment and
    // set back. The window then starts from the old folder and has to switch by itself.
    Programm().Datenverzeichnis = firma;
    ASSERT_NO_FATAL_FAILURE(Anlegen(7));
    Programm().Datenverzeichnis = dir.path();
    qputenv("HOME", QFile::encodeName(wurzel));

    Testskript s({vbYes});
    Zeigen<DatenLWEinstellen>(QStringLiteral("DatenLWEinstellen"), [&](DatenLWEinstellen& w) {
        Fokus(w.commask[1]);
        Taste(Qt::Key_Return);
        // Asserted, not just expected: the following Return acts on this row, and a wrong hit
        // would make the later checks meaningless.
        ASSERT_EQ(Zeilen(w.TDBGrid1, wurzel), QStringList{QStringLiteral("7 Firma Schulz/")});
        Fokus(w.commask[3]);
        Taste(Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(QStringLiteral("Möchten Sie den folgenden Wechsel vornehmen:")));
    // Three things must agree after the switch: the data folder in memory, the open client and the
    // folder stored in the settings file.
    EXPECT_EQ(Programm().Datenverzeichnis, firma);
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 7);
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("Datenlaufwerk"), QString()), firma);
}

// Takes over the set-up and the Tabfokus helper of the fixture above and adds the backup copies.
class SicherheitskonzeptFenster : public DatenlaufwerkFenster {
protected:
    // Three ZIP copies of client 1 (10 January, 28 February, 12 March) and "Marke" changed since.
    void KopienMachen()
    {
        // "alt" goes into the copies, while "neu" is written to the live data afterwards. The
        // value read later therefore tells whether a copy was restored.
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("Marke"), QStringLiteral("alt")));
        MandantSchließen();
        // The dates are made in mixed order, so the sorted list checked later cannot simply follow
        // the order of creation.
        for (const Date d : {Date::fromYmd(2025, 2, 28), Date::fromYmd(2025, 1, 10), Date::fromYmd(2025, 3, 12)})
            ASSERT_EQ(SicherheitskopieErstellen(Pfad(1), 0, d), 0);
        OffenerMandant().AktuellerMandant = -1;
        ASSERT_TRUE(Öffnen(1));
        ASSERT_TRUE(EinstellungSchreiben(QStringLiteral("Marke"), QStringLiteral("neu")));
    }
};

TEST_F(SicherheitskonzeptFenster, KopienWaehlenUndOptionenNurMitSchliessen)
{
    ASSERT_NO_FATAL_FAILURE(KopienMachen());
    Testskript s;
    Zeigen<Sicherheitskonzept>(QStringLiteral("Sicherheitskonzept"), [&](Sicherheitskonzept& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Erweitertes Sicherheitskonzept"));
        // Three copies plus the first entry, which stands for no choice.
        ASSERT_EQ(w.List1->count(), 4);
        EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral("keine Sicherheitskopie gewählt"));
        // Newest first: 12 March in row 1, 28 February in row 2, 10 January in row 3.
        EXPECT_EQ(w.List1->item(1)->text(), QStringLiteral("Kopie vom: 12.03.2025, Datei: QZBU001_20250312.BAK"));
        EXPECT_EQ(w.List1->item(3)->text(), QStringLiteral("Kopie vom: 10.01.2025, Datei: QZBU001_20250110.BAK"));
        EXPECT_TRUE(w.Option1[0]->isChecked());
        // The number of days depends on Option1[1]; while Option1[0] is chosen the field is
        // locked.
        EXPECT_FALSE(w.Tage->isEnabled());
        EXPECT_FALSE(w.commask[1]->isEnabled());
        Fokus(w.List1);
        Taste(Qt::Key_Down);
        EXPECT_TRUE(w.commask[1]->isEnabled());
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Sicherheitskonzept")).isEmpty());
        Taste(Qt::Key_Up);
        // Back on the first entry no copy is chosen, so the button must lock again and not just
        // unlock once.
        EXPECT_FALSE(w.commask[1]->isEnabled());

        const int hilfe = HilfeAufrufe();
        Taste(Qt::Key_F1);
        EXPECT_EQ(HilfeAufrufe(), hilfe + 1);
        EXPECT_EQ(LetzterHilfekontext(), 445);

        // Changed and closed with Esc: nothing is taken over.
        Fokus(w.Option1[1]);
        Taste(Qt::Key_Space);
        EXPECT_TRUE(w.Tage->isEnabled());
        Tabfokus(w.Tage);
        Tippen(QStringLiteral("45"));
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(Programm().ErweitertesSicherheitskonzept);
    // Still 30: the 45 typed before Esc was dropped.
    EXPECT_EQ(Programm().SicherheitskopieTage, 30);

    // The same input again, this time closed with commask[0]; the way of closing is the one
    // difference that decides whether the values are taken over.
    Zeigen<Sicherheitskonzept>(QStringLiteral("Sicherheitskonzept"), [&](Sicherheitskonzept& w) {
        Fokus(w.Option1[1]);
        Taste(Qt::Key_Space);
        Tabfokus(w.Tage);
        Tippen(QStringLiteral("45"));
        Fokus(w.commask[0]);
        Taste(Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(Programm().ErweitertesSicherheitskonzept);
    EXPECT_EQ(Programm().SicherheitskopieTage, 45);
    // The value must reach the settings file as well as the program state, so that it is there at
    // the next start.
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("SicherheitskopieTage"), QString()), QStringLiteral("45"));
}

TEST_F(SicherheitskonzeptFenster, ZuruecksetzenNachDerFrage)
{
    ASSERT_NO_FATAL_FAILURE(KopienMachen());
    // "No" for the first Return on the button, "Yes" for the second.
    Testskript s({vbNo, vbYes});
    Zeigen<Sicherheitskonzept>(QStringLiteral("Sicherheitskonzept"), [&](Sicherheitskonzept& w) {
        Fokus(w.List1);
        Taste(Qt::Key_Down);
        // Row 0 is no choice and row 1 is 12 March, so the second step reaches the middle copy.
        // Taking the newest or the oldest by mistake would show in the text of the question.
        Taste(Qt::Key_Down);   // 28 February
        Fokus(w.commask[1]);
        Taste(Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());   // "No"
        EXPECT_EQ(Einstellung(QStringLiteral("Marke")).toString(), QStringLiteral("neu"));
        Taste(Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    // Exactly the two questions: a successful reset shows no further message.
    ASSERT_EQ(s.gezeigt().size(), 2u);
    EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Möchten Sie den Datenstand auf die folgende Sicherheitskopie\r\r"
                                                  "vom: 28.02.2025\rDatei: QZBU001_20250228.BAK\r\rzurücksetzen?"));
    // "No" is the default button, so a quick Enter does not replace the current data.
    EXPECT_EQ(s.gezeigt()[0].flags, vbQuestion | vbYesNo | vbDefaultButton2);
    // The reset has to leave the client open again. This is asserted first because Einstellung
    // below reads from that database.
    ASSERT_TRUE(OffenerMandant().MandantDatenbank);
    EXPECT_EQ(OffenerMandant().AktuellerMandant, 1);
    EXPECT_EQ(Einstellung(QStringLiteral("Marke")).toString(), QStringLiteral("alt"));
    // After the reset there must also be a .SIK file, whose date, 15 March, is none of the three
    // copies' dates.
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("QZBU001_20250315.SIK"))));
}

} // namespace
