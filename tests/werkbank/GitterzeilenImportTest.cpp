// The grids of the users' rights, the bank-statement import (statement lines and word list), the
// EC sales list export and the sender accounts of the payment import, each opened as the user
// reaches it: values typed down a column and across a row are all stored by the window's save or
// close, and a text a cell cannot read gives one message, keeps its editor and stops the save or
// close. At the edges: a refused cell of a new row left by every key and button, Tab and the
// arriving cursor on the cells that take input, typing on a locked cell, every action that redraws
// the rows with a cell in edit, and every way to close.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "Gittereingabe.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "import/fenster/ImportKontoauszug.h"
#include "import/fenster/ImportQZProg.h"
#include "import/geschwister/Geschwisterimport.h"
#include "import/kontoauszug/Importtabellendatei.h"
#include "import/kontoauszug/Wortliste.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/kennwort/Kennwort.h"
#include "platform/ui/Testskript.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "tax/fenster/ZMExport.h"
#include "users/fenster/Benutzerverwaltung.h"

namespace {

// Runs `schritte` in the modal window named `name` (a dialog, or a plain window the program shows
// modally) that `öffnen` shows, once it is active with a focused control and has read what it
// reads on its first showing; a window still open afterwards is closed, its questions answered
// with their default. False when none showed.
bool ImFenster(const QString& name, const std::function<void()>& öffnen, const std::function<void(QWidget&)>& schritte)
{
    bool gelaufen = false;
    QTimer wache;
    wache.setInterval(50);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        QPointer<QWidget> f = QApplication::activeModalWidget();
        if (!f || gelaufen || f->objectName() != name)
            return;
        if (auto* q = qobject_cast<ImportQZProg*>(f.data()); q && !q->Fensterbereit)
            return;
        wache.stop();
        gelaufen = true;
        if (QTest::qWaitFor([&] { return !f || (f->isActiveWindow() && QApplication::focusWidget()); }, 60000) && f) {
            Ereignisse();
            schritte(*f);
        } else {
            ADD_FAILURE() << "the window did not become active with a focused control";
        }
        if (f && f->isVisible()) {
            Meldungsskript still;
            f->close();
            Ereignisse();
        }
        if (f && f->isVisible())
            f->hide();
    });
    wache.start();
    öffnen();
    wache.stop();
    Ereignisse();
    return gelaufen;
}

// ----- the ways to the windows ------------------------------------------------------------------------

// The users window, as "Optionen > Allgemeines" opens it by its button "Benutzer..." for the
// administrator logged in while the user administration is on.
struct Administrator {
    bool aktiv = OffenerMandant().BenutzerverwaltungAktiv;
    bool angemeldet = OffenerMandant().AdministratorAngemeldet;
    decltype(OffenerMandant().Benutzerrechte) rechte = OffenerMandant().Benutzerrechte;
    Administrator()
    {
        OffenerMandant().BenutzerverwaltungAktiv = true;
        OffenerMandant().AdministratorAngemeldet = true;
        for (auto&& r : OffenerMandant().Benutzerrechte)
            r = true;
    }
    ~Administrator()
    {
        OffenerMandant().BenutzerverwaltungAktiv = aktiv;
        OffenerMandant().AdministratorAngemeldet = angemeldet;
        OffenerMandant().Benutzerrechte = rechte;
    }
};

bool Benutzerfenster(Gitterweg& w, const std::function<void(Benutzerverwaltung&)>& schritte)
{
    Administrator admin;
    bool gezeigt = false;
    w.ImDialog(u("OptionenAllgemeines"), [&] { w.Haupt().Befehl(u("OptionenAllgemeines")); }, [&](QDialog& o) {
        auto* knopf = o.findChild<QWidget*>(u("Commask1(8)"));
        ASSERT_TRUE(knopf && knopf->isEnabled()) << "no button \"Benutzer...\"";
        // The page that holds the button shown, as a click on its tab shows it.
        for (QTabWidget* reiter : o.findChildren<QTabWidget*>())
            for (int i = 0; i < reiter->count(); ++i)
                if (reiter->widget(i)->isAncestorOf(knopf))
                    reiter->setCurrentIndex(i);
        Ereignisse();
        EXPECT_TRUE(knopf->isVisible());
        gezeigt = w.ImDialog(u("Benutzerverwaltung"), [&] { QTest::mouseClick(knopf, Qt::LeftButton, Qt::NoModifier, knopf->rect().center()); },
                             [&](QDialog& d) {
                                 auto* b = dynamic_cast<Benutzerverwaltung*>(&d);
                                 ASSERT_TRUE(b);
                                 schritte(*b);
                             });
    });
    return gezeigt;
}

// A statement of the CSV layout 19 in the data folder: three lines of 2024 with amounts in cents.
QString AuszugAblegen()
{
    const QString datei = u("werkbank_auszug.csv");
    EXPECT_TRUE(testutil::writeFile(QDir(Programm().Datenverzeichnis).filePath(datei),
                                    "Datum;Beschreibung;Betrag\r\n"
                                    "02.01.2024;Telekom Rechnung Januar;\"-39,95\"\r\n"
                                    "03.01.2024;Miete Buero Januar;\"-800,05\"\r\n"
                                    "05.01.2024;Zahlung Kunde Meier;\"1.234,56\"\r\n"));
    return datei;
}

// The statement-import window as "Import > Kontoauszug" opens it, with the layout 19 and the
// statement file chosen in its lists by keys (the file is read as it is chosen).
bool Kontoauszugfenster(Gitterweg& w, const std::function<void(ImportKontoauszug&)>& schritte)
{
    const QString datei = AuszugAblegen();
    return ImFenster(u("ImportKontoauszug"), [&] { w.Haupt().Befehl(u("ImportKontoauszug")); }, [&](QWidget& f) {
        auto* k = dynamic_cast<ImportKontoauszug*>(&f);
        ASSERT_TRUE(k);
        k->Importformat->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        for (int i = 0; i < 30 && k->Importformat->currentIndex() < 19; ++i)
            Taste(Qt::Key_Down);
        for (int i = 0; i < 30 && k->Importformat->currentIndex() > 19; ++i)
            Taste(Qt::Key_Up);
        ASSERT_EQ(k->Importformat->currentIndex(), 19);
        const auto treffer = k->File1->findItems(datei, Qt::MatchExactly);
        ASSERT_EQ(treffer.size(), 1);
        k->File1->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Taste(Qt::Key_Home);
        for (int i = 0; i < k->File1->count() && k->File1->currentItem() != treffer[0]; ++i)
            Taste(Qt::Key_Down);
        ASSERT_EQ(k->File1->currentItem(), treffer[0]);
        Taste(Qt::Key_Return);
        ASSERT_EQ(k->Tabelle().Zeilenanzahl(), 3);
        schritte(*k);
    });
}

// VAT IDs of customers in other EU countries on the client's first three bookings, which the EC
// sales list then shows.
void EUBuchungen()
{
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    dao::RecordsetPtr rs = db.OpenRecordset(u("SELECT LfdNr FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    const char* const nummern[] = {"ATU11111111", "FR22222222222", "NL333333333B01"};
    for (int i = 0; i < 3 && !rs->Eof(); ++i, rs->MoveNext())
        db.Execute(u("UPDATE Journal SET UStIdNr = ? WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(u(nummern[i])), rs->Value(0)});
    rs->Close();
}

// The EC sales list as "Auswertungen > EG-Liste" shows it in the official form over the bookings
// with VAT IDs, with its tool "Export", which hands the period and the list's rows to the export
// window.
bool ZMFenster(Gitterweg& w, const std::function<void(ZMExport&)>& schritte)
{
    EUBuchungen();
    QPointer<QMdiSubWindow> s = w.Werkfenster(u("AuswertenEGListen"));
    auto* liste = s ? dynamic_cast<StammTabellen*>(s->widget()) : nullptr;
    EXPECT_TRUE(liste);
    if (!liste)
        return false;
    QTest::mouseClick(liste->Check1[0], Qt::LeftButton, Qt::NoModifier, QPoint(6, liste->Check1[0]->height() / 2));
    Ereignisse();
    EXPECT_TRUE(liste->Check1[0]->isChecked());
    QAction* export_ = nullptr;
    for (QToolBar* band : liste->findChildren<QToolBar*>())
        for (QAction* a : band->actions())
            if (a->objectName() == u"Export" && a->isEnabled())
                export_ = a;
    EXPECT_TRUE(export_) << "no tool \"Export\"";
    bool gezeigt = false;
    if (export_)
        gezeigt = w.ImDialog(u("ZMExport"), [&] { export_->trigger(); }, [&](QDialog& d) {
            auto* z = dynamic_cast<ZMExport*>(&d);
            ASSERT_TRUE(z);
            schritte(*z);
        });
    Meldungsskript still;
    delete s.data();
    Ereignisse();
    return gezeigt;
}

// The payment import as "Import > QZ-DTA" opens it: its page of the payments with the sender's
// accounts.
bool Zahlungsimportfenster(Gitterweg& w, const std::function<void(ImportQZProg&)>& schritte)
{
    return ImFenster(u("ImportQZProg"), [&] { w.Haupt().Befehl(u("ImportQZ-DTA")); }, [&](QWidget& f) {
        auto* q = dynamic_cast<ImportQZProg*>(&f);
        ASSERT_TRUE(q);
        schritte(*q);
    });
}

[[maybe_unused]] const bool benutzerZugang = GitterZugangMelden("Benutzerverwaltung", [](Gitterweg& w, const auto& zeigen) {
    Benutzerfenster(w, [&](Benutzerverwaltung& b) { zeigen(b, u("Benutzerverwaltung")); });
});
[[maybe_unused]] const bool kontoauszugZugang = GitterZugangMelden("ImportKontoauszug", [](Gitterweg& w, const auto& zeigen) {
    Kontoauszugfenster(w, [&](ImportKontoauszug& k) { zeigen(k, u("ImportKontoauszug")); });
});
[[maybe_unused]] const bool zmZugang = GitterZugangMelden("ZMExport", [](Gitterweg& w, const auto& zeigen) {
    ZMFenster(w, [&](ZMExport& z) { zeigen(z, u("ZMExport")); });
});
[[maybe_unused]] const bool zahlungsimportZugang = GitterZugangMelden("ImportQZProg", [](Gitterweg& w, const auto& zeigen) {
    Zahlungsimportfenster(w, [&](ImportQZProg& q) { zeigen(q, u("ImportQZProg")); });
});

[[maybe_unused]] const bool rechte = GitterGeprüft("Benutzerverwaltung:TDBGrid1");
[[maybe_unused]] const bool auszugszeilen = GitterGeprüft("ImportKontoauszug:Split0");
[[maybe_unused]] const bool wortliste = GitterGeprüft("ImportKontoauszug:TDBGrid2");
[[maybe_unused]] const bool zmZeilen = GitterGeprüft("ZMExport:TDBGrid1");
[[maybe_unused]] const bool absenderkonten = GitterGeprüft("ImportQZProg:TDBGrid2");

class GitterzeilenImport : public Eingabewerkbank {
protected:
    // The permissions stored for a user slot, one flag a function.
    static QString Rechte(int16_t slot)
    {
        return kennwort::MemowertTeilen(EinstellungLesen(kennwort::BenutzerSchlüssel(slot), Variant(), true, true)).Flags;
    }

    long Anzahl(const QString& sql)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        const long n = rs->Eof() ? -1 : rs->Value(0).toLong();
        rs->Close();
        return n;
    }
};

}  // namespace

// The rights of "Benutzer 1" typed down the column "Erlaubnis" ("Ja", "j", "1", "n"...), each left by
// Down or by Enter (which goes on to the next cell, down the grid's only column that takes input,
// although Tab leaves this grid), and the next one left by Tab (which leaves the grid for
// the buttons): each is stored as it is taken, and all of them stand in the user's record after the
// window is closed.
TEST_F(GitterzeilenImport, RightsTypedDownTheColumnAreStored)
{
    EXPECT_TRUE(Benutzerfenster(*this, [&](Benutzerverwaltung& b) {
        ASSERT_EQ(b.GewählterBenutzer(), 2);
        TDBGrid& g = *b.TDBGrid1;
        for (int i = 0; i < 3 && QApplication::focusWidget() != &g; ++i)
            Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &g);
        Taste(Qt::Key_Home, Qt::ControlModifier);
        if (g.Col() != 1)
            Taste(Qt::Key_Right);
        ASSERT_EQ(g.Col(), 1);
        ASSERT_EQ(g.Row(), 0);
        SpalteHinab(g, {u("Ja"), u("j"), u("1")});
        SpalteHinab(g, {u("Ja"), u("n"), u("J")}, Qt::Key_Return);
        Tippen(u("ja"));
        Taste(Qt::Key_Tab);
        EXPECT_FALSE(Editor(g));
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(b.MButton1[1])) << "Tab leaves the grid for \"Alles erlauben\"";
        testutil::Bildschirmfoto(&b, u("gitterzeilen_benutzerrechte"));
        // The administrator has no password: the question is answered "Nein" and the window goes.
        Testskript s({vbNo});
        b.close();
        Ereignisse();
        EXPECT_FALSE(b.isVisible());
        EXPECT_EQ(s.gezeigt().size(), 1u);
    }));
    EXPECT_EQ(Rechte(2), u("1111011") + QString(99, u'0'));
}

// A permission that is no choice ("vielleicht"), with Down, with "Schließen" and with the close
// box after it: one message each, the window stays open and the cell keeps the text; corrected,
// the permission is stored.
TEST_F(GitterzeilenImport, ARefusedRightKeepsItsTextAndTheWindow)
{
    EXPECT_TRUE(Benutzerfenster(*this, [&](Benutzerverwaltung& b) {
        TDBGrid& g = *b.TDBGrid1;
        g.setFocus(Qt::TabFocusReason);
        Ereignisse();
        Taste(Qt::Key_Home, Qt::ControlModifier);
        if (g.Col() != 1)
            Taste(Qt::Key_Right);
        Taste(Qt::Key_Down);
        ASSERT_EQ(g.Row(), 1);
        const QString vorher = Rechte(2);
        const QString meldung = u("Sie haben keine gültige Erlaubnis eingegeben!");
        Abgelehnt(g, u("vielleicht"), [&] { Taste(Qt::Key_Down); }, meldung);
        Abgelehnt(g, u("vielleicht"), [&] { QTest::mouseClick(b.MButton1[0], Qt::LeftButton, Qt::NoModifier, b.MButton1[0]->rect().center()); },
                  meldung);
        Abgelehnt(g, u("jein"), [&] { b.close(); }, meldung);
        testutil::Bildschirmfoto(&b, u("gitterzeilen_benutzerrechte_abgelehnt"));
        EXPECT_EQ(Rechte(2), vorher) << "a refused permission is stored";
        Tippen(u("Ja"));
        Taste(Qt::Key_Down);
        Testskript s({vbNo});
        b.close();
        Ereignisse();
        EXPECT_FALSE(b.isVisible());
    }));
    EXPECT_EQ(Rechte(2), u("01") + QString(104, u'0'));
}

// The statement lines read from a file: receipt numbers typed down their column by Down, the
// receipt, contra account, VAT account and text of a line across the row with Enter between them
// (Enter moves on as Tab does); "Speichern" writes the table with every typed value and the
// statement's amounts in cents.
TEST_F(GitterzeilenImport, StatementLinesTypedDownAndAcrossAreSaved)
{
    QString datei;
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        datei = k.Tabellendatei();
        QFile::remove(datei);
        // Left and Right enter a cell with text here: the user points at the cells.
        TDBGrid& g = *k.TDBGrid1->Split(0);
        ZelleKlicken(g, 0, Importtabelle::GegKto);
        ASSERT_EQ(g.Col(), Importtabelle::GegKto);
        ASSERT_EQ(g.Row(), 0);
        SpalteHinab(g, {u("4930"), u("8400")});
        ZelleKlicken(g, 0, Importtabelle::BelegNr);
        ASSERT_EQ(g.Col(), Importtabelle::BelegNr);
        ASSERT_EQ(g.Row(), 0);
        SpalteHinab(g, {u("B7"), u("B8")});
        ASSERT_EQ(g.Row(), 2);
        ZeileEntlang(g, {u("B9"), u("8400"), u("1776"), u("Zahlung Meier")}, Qt::Key_Return);
        testutil::Bildschirmfoto(&k, u("gitterzeilen_kontoauszug"));
        Testskript s;
        QTest::mouseClick(k.Command1[5], Qt::LeftButton);
        Ereignisse();
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        EXPECT_FALSE(k.TabelleGeändert);
    }));
    Importtabelle t;
    QString fehler;
    ASSERT_TRUE(ImporttabelleLaden(t, datei, fehler)) << fehler.toStdString();
    ASSERT_EQ(t.Zeilenanzahl(), 3);
    struct Zeile {
        const char* beleg;
        const char* gegKto;
        const char* ustKto;
        const char* text;
        const char* soll;
        const char* haben;
    };
    const Zeile erwartet[] = {{"B7", "4930", "", "Telekom Rechnung Januar", "39.95", "0"},
                              {"B8", "8400", "", "Miete Buero Januar", "800.05", "0"},
                              {"B9", "8400", "1776", "Zahlung Meier", "0", "1234.56"}};
    for (int z = 1; z <= 3; ++z) {
        SCOPED_TRACE(z);
        const Zeile& e = erwartet[z - 1];
        EXPECT_EQ(t.Zellentext(z, Importtabelle::BelegNr), u(e.beleg));
        EXPECT_EQ(t.Zellentext(z, Importtabelle::GegKto), u(e.gegKto));
        EXPECT_EQ(t.Zellentext(z, Importtabelle::UStKto), u(e.ustKto));
        EXPECT_EQ(t.Zellentext(z, Importtabelle::Text), u(e.text));
        for (const auto& [spalte, wert] : {std::pair{int(Importtabelle::Soll), e.soll}, std::pair{int(Importtabelle::Haben), e.haben}}) {
            const auto c = ZelleAlsBetrag(t.Wert(z, spalte));
            ASSERT_TRUE(c) << spalte;
            EXPECT_EQ(c->toPlainString().toStdString(), wert) << spalte;
        }
    }
}

// A date that does not exist ("31.02.2024") typed into a statement line's date (the option "Datum
// änderbar" on), then "Speichern", "Import durchführen" and the window's close: one message each,
// the window stays open with the text in the cell, and nothing is written or posted.
TEST_F(GitterzeilenImport, ARefusedStatementDateStopsSaveImportAndClose)
{
    const long vorher = Anzahl(u("SELECT Count(*) FROM Journal"));
    QString datei;
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        datei = k.Tabellendatei();
        QFile::remove(datei);
        k.C1Tab1->setCurrentIndex(1);
        Ereignisse();
        if (!k.Check1[3]->isChecked())
            QTest::mouseClick(k.Check1[3], Qt::LeftButton, Qt::NoModifier, QPoint(6, k.Check1[3]->height() / 2));
        ASSERT_TRUE(k.Check1[3]->isChecked());
        TDBGrid& g = *k.TDBGrid1->Split(0);
        ZelleKlicken(g, 1, Importtabelle::Datum);
        ASSERT_EQ(g.Col(), Importtabelle::Datum);
        ASSERT_EQ(g.Row(), 1);
        const QString meldung = u("Sie haben kein gültiges Datum eingegeben!");
        Abgelehnt(g, u("31.02.2024"), [&] { QTest::mouseClick(k.Command1[5], Qt::LeftButton); }, meldung);
        Abgelehnt(g, u("31.02.2024"), [&] { QTest::mouseClick(k.Command1[1], Qt::LeftButton); }, meldung);
        Abgelehnt(g, u("30.02.2024"), [&] { k.close(); }, meldung);
        testutil::Bildschirmfoto(&k, u("gitterzeilen_kontoauszug_abgelehnt"));
        EXPECT_FALSE(QFile::exists(datei));
        SpalteHinab(g, {u("04.01.2024")});
        Testskript s;
        QTest::mouseClick(k.Command1[5], Qt::LeftButton);
        Ereignisse();
    }));
    EXPECT_EQ(Anzahl(u("SELECT Count(*) FROM Journal")), vorher);
    Importtabelle t;
    QString fehler;
    ASSERT_TRUE(ImporttabelleLaden(t, datei, fehler)) << fehler.toStdString();
    ASSERT_EQ(t.Zeilenanzahl(), 3);
    const auto d = ZelleAlsDatum(t.Wert(2, Importtabelle::Datum));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->toQDate(), QDate(2024, 1, 4));
}

// The word list on its page: the search words of three rules typed down their column, a new rule
// typed across the empty row by Tab; the window's close stores the list in the client's settings.
// A cell with "=" (which the stored form cannot hold) gives one message before the close, which
// stops, and the cell keeps the text.
TEST_F(GitterzeilenImport, WordListTypedDownAndAcrossIsStoredByTheClose)
{
    Wortliste vorher;
    vorher.Einfügen(1, Wortlistenregel{u("4930"), u("Telekom"), u("Telefon")});
    vorher.Einfügen(2, Wortlistenregel{u("4210"), u("Miete"), u("Miete")});
    vorher.Einfügen(3, Wortlistenregel{u("8400"), u("Zahlung"), u("Erloese")});
    ASSERT_TRUE(EinstellungSchreiben(u("KontoauszugWortliste"), vorher.Speichern(), true));
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        k.C1Tab1->setCurrentIndex(1);
        Ereignisse();
        TDBGrid& g = *k.TDBGrid2;
        ZelleKlicken(g, 0, 1);
        ASSERT_EQ(g.Col(), 1);
        ASSERT_EQ(g.Row(), 0);
        SpalteHinab(g, {u("Telekom Rechnung"), u("Miete Buero")});
        Tippen(u("Kunde Meier"));
        Taste(Qt::Key_Down);
        ASSERT_EQ(g.Row(), 3);
        ZelleKlicken(g, 3, 0);
        ASSERT_EQ(g.Col(), 0);
        ZeileEntlang(g, {u("4930,1576"), u("Telefon Mobil"), u("Mobilfunk")}, Qt::Key_Return);
        EXPECT_EQ(g.Row(), 4) << "Enter past the new row's last cell did not go on to the next new row";
        EXPECT_EQ(g.Col(), 0);
        testutil::Bildschirmfoto(&k, u("gitterzeilen_wortliste"));
        ZelleKlicken(g, 3, 0);
        ASSERT_EQ(g.Row(), 3);
        Abgelehnt(g, u("4930=1576"), [&] { k.close(); }, u("Das Zeichen \"=\""));
        testutil::Bildschirmfoto(&k, u("gitterzeilen_wortliste_abgelehnt"));
        Tippen(u("4930,1576"));
        Testskript s;
        k.close();
        Ereignisse();
        EXPECT_FALSE(k.isVisible());
    }));
    Wortliste w;
    w.Laden(EinstellungLesen(u("KontoauszugWortliste"), Variant(), true));
    ASSERT_EQ(w.Anzahl(), 4);
    const char* const erwartet[4][3] = {{"4930", "Telekom Rechnung", "Telefon"},
                                        {"4210", "Miete Buero", "Miete"},
                                        {"8400", "Kunde Meier", "Erloese"},
                                        {"4930,1576", "Telefon Mobil", "Mobilfunk"}};
    for (int z = 1; z <= 4; ++z)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(w.Zelle(z, s), u(erwartet[z - 1][s])) << z << "/" << s;
}

// The EC sales list's lines as the list hands them over: amounts typed down the column
// "Bemessungsgrundlage" by Down, the last taken by Enter (which leaves the table past its last cell,
// as Tab does), a line's country and VAT ID across the row
// with Enter between them (Enter moves on as Tab does), and "Exportieren" writes every typed value into the export file, amounts cut to whole
// euros. An amount that is no number ("12,3x") with "Exportieren" or "Schließen" after it gives one
// message and the window stays with the text in the cell.
TEST_F(GitterzeilenImport, SalesListLinesTypedDownAndAcrossGoIntoTheExport)
{
    const QString ordner = QDir(Programm().Datenverzeichnis).absolutePath() + u("/");
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportArt"), u("1")));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportVerzeichnis"), ordner));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportDateiname"), u("ZMWerkbank")));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportAutomatischeZeitangaben"), u("0")));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportURL"), QString()));
    QFile::remove(ordner + u("ZMWerkbank.CSV"));
    EXPECT_TRUE(ZMFenster(*this, [&](ZMExport& z) {
        QTableWidget& t = *z.TDBGrid1;
        ASSERT_EQ(t.rowCount(), 3);
        t.setFocus(Qt::OtherFocusReason);
        t.setCurrentCell(0, 2);
        Ereignisse();
        TabelleHinab(t, {u("1.234,56"), u("99,99")});
        Tippen(u("-10,50"));
        Taste(Qt::Key_Return);
        EXPECT_FALSE(Tabelleneditor(t));
        EXPECT_NE(QApplication::focusWidget(), &t) << "Enter in the table's last cell did not move on past it as Tab does";
        EXPECT_EQ(t.item(0, 2)->text(), u("1234"));
        EXPECT_EQ(t.item(2, 2)->text(), u("-11"));
        t.setFocus(Qt::OtherFocusReason);
        t.setCurrentCell(2, 0);
        Ereignisse();
        TabelleEntlang(t, {u("BE"), u("0123456789")}, Qt::Key_Return);
        testutil::Bildschirmfoto(&z, u("gitterzeilen_zm"));
        t.setCurrentCell(1, 2);
        Ereignisse();
        TabelleAbgelehnt(t, u("12,3x"), [&] { QTest::mouseClick(z.Commask[1], Qt::LeftButton); }, u("Sie haben keine gültige Zahl eingegeben!"));
        TabelleAbgelehnt(t, u("12,3y"), [&] { Taste(Qt::Key_Down); }, u("Sie haben keine gültige Zahl eingegeben!"));
        testutil::Bildschirmfoto(&z, u("gitterzeilen_zm_abgelehnt"));
        EXPECT_FALSE(QFile::exists(ordner + u("ZMWerkbank.CSV")));
        Tippen(u("100"));
        Testskript s({vbYes, vbOK});
        QTest::mouseClick(z.Commask[1], Qt::LeftButton);
        Ereignisse();
        EXPECT_EQ(s.gezeigt().size(), 2u) << s.texte().join(u" | ").toStdString();
        EXPECT_FALSE(z.isVisible());
    }));
    const QString inhalt = QString::fromLatin1(testutil::readFile(ordner + u("ZMWerkbank.CSV")));
    EXPECT_EQ(inhalt, u("Laenderkennzeichen;USt-IdNr.;Betrag(EUR);Dreiecksgeschaeft\r\n"
                         "AT;U11111111;1234;L\r\n"
                         "FR;22222222222;100;L\r\n"
                         "BE;0123456789;-11;L\r\n"));
}

// The sender's accounts of the payment import: account numbers typed down the column "KontoNr"
// (Down, and Enter, which goes down the table's only column that takes input) and by Tab; the window's close stores them for the sender in the
// client's settings. An account the client does not have ("99x9"), with Down or the close after
// it, gives one message, and the window stays with the text in the cell.
TEST_F(GitterzeilenImport, SenderAccountsTypedDownTheColumnAreStoredByTheClose)
{
    EXPECT_TRUE(Zahlungsimportfenster(*this, [&](ImportQZProg& q) {
        QTableWidget& t = *q.TDBGrid2;
        t.setFocus(Qt::OtherFocusReason);
        t.setCurrentCell(0, 1);
        Ereignisse();
        TabelleHinab(t, {u("1200"), u("0800")});
        TabelleHinab(t, {u("8300"), u("4930")}, Qt::Key_Return);
        TabelleEntlang(t, {u("8400")});
        testutil::Bildschirmfoto(&q, u("gitterzeilen_absenderkonten"));
        t.setCurrentCell(6, 1);
        Ereignisse();
        const QString meldung = u("Das angegebene Konto ist nicht vorhanden!");
        TabelleAbgelehnt(t, u("99x9"), [&] { Taste(Qt::Key_Down); }, meldung);
        TabelleAbgelehnt(t, u("99x8"), [&] { q.close(); }, meldung);
        testutil::Bildschirmfoto(&q, u("gitterzeilen_absenderkonten_abgelehnt"));
        Tippen(u("1576"));
        Testskript s;
        q.close();
        Ereignisse();
        EXPECT_FALSE(q.isVisible());
    }));
    QStringList liste = AbsenderAngabenEinlesen();
    Sachkonten konten;
    int flag = 0;
    AbsenderAngabenLaden(liste, u("0"), konten, flag);
    const char* const erwartet[] = {"1200", "0800", "8300", "4930", "8400", "", "1576"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(konten[size_t(r)], u(erwartet[r])) << r;
}

namespace {

// A click on the heading of a grid's column, as the user sorts by it.
void KopfKlicken(TDBGrid& g, int spalte)
{
    QHeaderView* k = g.horizontalHeader();
    const QPoint p(k->sectionViewportPosition(spalte) + k->sectionSize(spalte) / 2, k->height() / 2);
    QTest::mouseClick(k->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    Ereignisse();
}

// A cell of a plain table made current by a click, as the user points at it.
void TabellenzelleKlicken(QTableWidget& t, int zeile, int spalte)
{
    const QModelIndex i = t.model()->index(zeile, spalte);
    t.scrollTo(i);
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::NoModifier, t.visualRect(i).center());
    Ereignisse();
}

// A way to leave a cell or to act in a window, by its name.
template <typename Fenster>
struct Weg {
    const char* name;
    std::function<void(Fenster&)> tun;
};

}  // namespace

// A search word with "=" typed into the word list's new rule (its accounts typed before), then every
// key, click and button that leaves the cell or acts on the window: one message each; the new rule,
// the cell, the text (selected) and the focus stay, and the list keeps its two rules. Corrected and
// left by Down, the rule goes into the list whole and the close stores it.
TEST_F(GitterzeilenImport, ARefusedWordOfTheNewRuleKeepsTheRowForEveryKeyAndButton)
{
    Wortliste vorher;
    vorher.Einfügen(1, Wortlistenregel{u("4930"), u("Telekom"), u("Telefon")});
    vorher.Einfügen(2, Wortlistenregel{u("4210"), u("Miete"), u("Miete")});
    ASSERT_TRUE(EinstellungSchreiben(u("KontoauszugWortliste"), vorher.Speichern(), true));
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        k.C1Tab1->setCurrentIndex(1);
        Ereignisse();
        TDBGrid& g = *k.TDBGrid2;
        ZelleKlicken(g, 2, 0);
        ASSERT_EQ(g.Row(), 2);
        ASSERT_EQ(g.AddNewMode(), 1) << "the click did not reach the new row";
        Zelle("4910");
        ASSERT_EQ(g.Col(), 1);
        const Weg<ImportKontoauszug> wege[] = {
            {"Down", [](auto&) { Taste(Qt::Key_Down); }},
            {"Up", [](auto&) { Taste(Qt::Key_Up); }},
            {"PageUp", [](auto&) { Taste(Qt::Key_PageUp); }},
            {"Tab", [](auto&) { Taste(Qt::Key_Tab); }},
            {"Shift+Tab", [](auto&) { Taste(Qt::Key_Backtab, Qt::ShiftModifier); }},
            {"Enter", [](auto&) { Taste(Qt::Key_Return); }},
            {"a click into another rule", [&](auto&) { ZelleKlicken(g, 0, 2); }},
            {"a click on a heading (sorting)", [&](auto&) { KopfKlicken(g, 1); }},
            {"\"Speichern\"", [](auto& f) { Klicken(f.Command1[5]); }},
            {"\"Auszug neu lesen\"", [](auto& f) { Klicken(f.Command1[2]); }},
            {"\"Zu Suchliste hinzufügen\"", [](auto& f) { Klicken(f.Command1[3]); }},
            {"\"Import durchführen\"", [](auto& f) { Klicken(f.Command1[1]); }},
            {"\"Abbruch\"", [](auto& f) { Klicken(f.Command1[0]); }},
            {"the close box", [](auto& f) { f.close(); }},
        };
        for (const auto& weg : wege) {
            SCOPED_TRACE(weg.name);
            Abgelehnt(g, u("Porto=Post"), [&] { weg.tun(k); }, u("Das Zeichen \"=\""));
            EXPECT_EQ(g.Row(), 2);
            EXPECT_EQ(g.AddNewMode(), 2) << "the new rule was taken or dropped";
            EXPECT_EQ(g.PufferWert(0).toString(), u("4910")) << "the rule lost its accounts";
            EXPECT_EQ(k.Wortlistentabelle().Anzahl(), 2) << "a rule went into the list without its search word";
            EXPECT_FALSE(k.TDBList1->isVisible()) << "the pick list opened over the refused cell";
        }
        testutil::Bildschirmfoto(&k, u("gitterkanten_wortliste_neue_regel"));
        Tippen(u("Porto Post"));
        Taste(Qt::Key_Down);
        EXPECT_EQ(k.Wortlistentabelle().Anzahl(), 3);
        Testskript s;
        k.close();
        Ereignisse();
        EXPECT_FALSE(k.isVisible());
    }));
    Wortliste w;
    w.Laden(EinstellungLesen(u("KontoauszugWortliste"), Variant(), true));
    ASSERT_EQ(w.Anzahl(), 3);
    const char* const erwartet[3][3] = {{"4930", "Telekom", "Telefon"}, {"4210", "Miete", "Miete"}, {"4910", "Porto Post", ""}};
    for (int z = 1; z <= 3; ++z)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(w.Zelle(z, s), u(erwartet[z - 1][s])) << z << "/" << s;
}

// The statement lines as the file is read: the cursor arriving by Tab starts on the first cell that
// takes input (the receipt number: the date is locked); Tab goes across a line's booking cells, past
// the amounts, into the next line; typing on a locked cell (the date, debit and credit) opens no
// editor and is reported, and the line keeps its values. The file read again puts the cursor back
// on the first line's receipt number.
TEST_F(GitterzeilenImport, StatementLinesTakeInputOnlyWhereTheyCan)
{
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        TDBGrid& g = *k.TDBGrid1->Split(0);
        k.Importformat->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        for (int i = 0; i < 40 && QApplication::focusWidget() != &g; ++i)
            Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &g) << "Tab did not reach the statement lines";
        EXPECT_EQ(g.Row(), 0);
        EXPECT_EQ(g.Col(), int(Importtabelle::BelegNr)) << "the cursor arrived on a cell that takes no input";
        ZeileEntlang(g, {u("B1"), u("4930"), u("1576"), u("Telefon")});
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), int(Importtabelle::BelegNr)) << "Tab from the line's last cell did not go on to the next line";
        EXPECT_EQ(k.Tabelle().Zellentext(1, Importtabelle::UStKto), u("1576"));
        EXPECT_EQ(k.Tabelle().Zellentext(1, Importtabelle::Text), u("Telefon"));
        for (const int spalte : {int(Importtabelle::Datum), int(Importtabelle::Soll), int(Importtabelle::Haben)}) {
            SCOPED_TRACE(spalte);
            ZelleKlicken(g, 1, spalte);
            ASSERT_EQ(g.Col(), spalte);
            Statustext(QString());
            Tippen(u("5"));
            EXPECT_FALSE(g.EditActive()) << "a locked cell opened an editor";
            EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
        }
        EXPECT_EQ(ZelleAlsDatum(k.Tabelle().Wert(2, Importtabelle::Datum))->toQDate(), QDate(2024, 1, 3));
        EXPECT_EQ(ZelleAlsBetrag(k.Tabelle().Wert(2, Importtabelle::Soll))->toPlainString(), u("800.05"));
        EXPECT_EQ(ZelleAlsBetrag(k.Tabelle().Wert(2, Importtabelle::Haben))->toPlainString(), u("0"));
        testutil::Bildschirmfoto(&k, u("gitterkanten_kontoauszug_gesperrt"));
        ZelleKlicken(g, 2, Importtabelle::Text);
        k.C1Tab1->setCurrentIndex(1);
        Ereignisse();
        Klicken(k.Command1[2]);   // "Auszug neu lesen"
        EXPECT_EQ(g.Row(), 0);
        EXPECT_EQ(g.Col(), int(Importtabelle::BelegNr)) << "the lines read again did not start on the first cell to type into";
    }));
}

// A date that does not exist typed into a statement line (the option "Datum änderbar" on), then
// every control that reads the lines again (the file, the layout, the saved table, the value date,
// the order by date), changes their columns or the bank account, saves, posts or closes: one message
// each; nothing is read, written or switched, and the cell keeps the text selected with the focus.
// Esc takes the text back, and the next Esc asks before the changed lines are given up. Typed again
// correctly, the date goes into its line and "Speichern" writes it beside the receipt number typed
// before.
TEST_F(GitterzeilenImport, ARefusedStatementDateStopsEveryActionOnTheLines)
{
    QString datei;
    const QString andere = u("werkbank_auszug_2.csv");
    ASSERT_TRUE(testutil::writeFile(QDir(Programm().Datenverzeichnis).filePath(andere),
                                    "Datum;Beschreibung;Betrag\r\n10.02.2024;Porto;\"-5,10\"\r\n"));
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        datei = k.Tabellendatei();
        QFile::remove(datei);
        TDBGrid& g = *k.TDBGrid1->Split(0);
        k.C1Tab1->setCurrentIndex(1);
        Ereignisse();
        QTest::mouseClick(k.Check1[3], Qt::LeftButton, Qt::NoModifier, QPoint(6, k.Check1[3]->height() / 2));
        ASSERT_TRUE(k.Check1[3]->isChecked());
        ZelleKlicken(g, 0, Importtabelle::BelegNr);
        Tippen(u("B7"));
        Taste(Qt::Key_Return);
        ZelleKlicken(g, 1, Importtabelle::Datum);
        ASSERT_EQ(g.Col(), int(Importtabelle::Datum));
        auto seite = [&k](int i) {
            QTabBar* reiter = k.C1Tab1->tabBar();
            QTest::mouseClick(reiter, Qt::LeftButton, Qt::NoModifier, reiter->tabRect(i).center());
            Ereignisse();
        };
        auto haken = [](QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(6, c->height() / 2)); };
        const int dateiZeile = k.File1->currentRow();
        const int layout = k.Importformat->currentIndex();
        const Weg<ImportKontoauszug> wege[] = {
            {"\"Auszug neu lesen\"", [&](auto& f) { seite(1); Klicken(f.Command1[2]); }},
            {"\"Valuta-Datum verwenden\"", [&](auto& f) { seite(1); haken(f.Check1[2]); }},
            {"\"Datum änderbar\"", [&](auto& f) { seite(1); haken(f.Check1[3]); }},
            {"\"Zu Suchliste hinzufügen\"", [&](auto& f) { seite(1); Klicken(f.Command1[3]); }},
            {"\"Nach Datum sortieren\"", [&](auto& f) { seite(0); haken(f.Check1[5]); }},
            {"\"Sofortprüfung der Buchungen\"", [&](auto& f) { seite(0); haken(f.Check1[4]); }},
            {"another file", [&](auto& f) {
                 seite(0);
                 const auto t = f.File1->findItems(andere, Qt::MatchExactly);
                 ASSERT_EQ(t.size(), 1);
                 QTest::mouseClick(f.File1->viewport(), Qt::LeftButton, Qt::NoModifier, f.File1->visualItemRect(t[0]).center());
             }},
            {"another layout", [&](auto& f) {
                 seite(0);
                 QTest::mouseClick(f.Importformat, Qt::LeftButton);
                 EXPECT_FALSE(QApplication::activePopupWidget()) << "the list of layouts opened over the refused cell";
             }},
            {"the bank account", [&](auto& f) { seite(0); QTest::mouseClick(f.Finanzkonto, Qt::LeftButton); }},
            {"\"Kostenstelle anzeigen\"", [&](auto& f) { haken(f.Check1[6]); }},
            {"\"Einlesen\"", [](auto& f) { Klicken(f.Command1[6]); }},
            {"\"Speichern\"", [](auto& f) { Klicken(f.Command1[5]); }},
            {"\"Import durchführen\"", [](auto& f) { Klicken(f.Command1[1]); }},
            {"a click into the word list", [&](auto& f) { seite(1); ZelleKlicken(*f.TDBGrid2, 0, 1); }},
            {"Down", [](auto&) { Taste(Qt::Key_Down); }},
            {"Tab", [](auto&) { Taste(Qt::Key_Tab); }},
            {"\"Abbruch\"", [](auto& f) { Klicken(f.Command1[0]); }},
            {"the close box", [](auto& f) { f.close(); }},
        };
        const QString meldung = u("Sie haben kein gültiges Datum eingegeben!");
        for (const auto& weg : wege) {
            SCOPED_TRACE(weg.name);
            Abgelehnt(g, u("31.02.2024"), [&] { weg.tun(k); }, meldung);
            EXPECT_EQ(g.Row(), 1);
            EXPECT_EQ(k.Tabelle().Zellentext(1, Importtabelle::BelegNr), u("B7")) << "the lines were read again";
            EXPECT_EQ(k.Tabelle().Zeilenanzahl(), 3);
            EXPECT_TRUE(k.Check1[3]->isChecked());
            EXPECT_FALSE(k.Check1[2]->isChecked());
            EXPECT_FALSE(k.Check1[5]->isChecked());
            EXPECT_TRUE(k.Check1[4]->isChecked());
            EXPECT_FALSE(k.Check1[6]->isChecked());
            EXPECT_EQ(k.File1->currentRow(), dateiZeile);
            EXPECT_EQ(k.Importformat->currentIndex(), layout);
            EXPECT_FALSE(k.TDBList1->isVisible()) << "the pick list opened over the refused cell";
            EXPECT_FALSE(QFile::exists(datei));
        }
        testutil::Bildschirmfoto(&k, u("gitterkanten_kontoauszug_datum"));
        {
            // Esc takes back what was typed; the next Esc asks before the changed lines are
            // given up, and "Nein" keeps the window.
            Testskript s({vbNo});
            Taste(Qt::Key_Escape);
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
            EXPECT_FALSE(Editor(g));
            EXPECT_EQ(ZelleAlsDatum(k.Tabelle().Wert(2, Importtabelle::Datum))->toQDate(), QDate(2024, 1, 3));
            Taste(Qt::Key_Escape);
            ASSERT_EQ(s.gezeigt().size(), 1u);
            EXPECT_TRUE(s.gezeigt()[0].text.startsWith(u("Es wurden Änderungen in der Buchungstabelle vorgenommen."))) << s.gezeigt()[0].text.toStdString();
            EXPECT_TRUE(k.isVisible());
        }
        ZelleKlicken(g, 1, Importtabelle::Datum);
        Tippen(u("04.01.2024"));
        Testskript s;
        Klicken(k.Command1[5]);
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
    }));
    Importtabelle t;
    QString fehler;
    ASSERT_TRUE(ImporttabelleLaden(t, datei, fehler)) << fehler.toStdString();
    ASSERT_EQ(t.Zeilenanzahl(), 3);
    EXPECT_EQ(t.Zellentext(1, Importtabelle::BelegNr), u("B7"));
    EXPECT_EQ(ZelleAlsDatum(t.Wert(2, Importtabelle::Datum))->toQDate(), QDate(2024, 1, 4));
    EXPECT_EQ(ZelleAlsBetrag(t.Wert(2, Importtabelle::Soll))->toPlainString(), u("800.05"));
}

// Texts typed into statement lines and left in their editors, each followed by an action that
// redraws the lines without reading them again (the cost-centre column shown, the date made
// editable, the immediate check switched off, another display format): each text is taken into its
// own line first, and "Speichern" writes them all. A text left in its editor when the file is read
// again is taken before the reading, and the lines read start on the first cell to type into, with
// no editor over them.
TEST_F(GitterzeilenImport, ActionsThatRedrawTheStatementLinesTakeTheTextFirst)
{
    QString datei;
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        datei = k.Tabellendatei();
        QFile::remove(datei);
        TDBGrid& g = *k.TDBGrid1->Split(0);
        auto haken = [&k](QCheckBox* c) {
            for (int i = 0; i < k.C1Tab1->count(); ++i)
                if (k.C1Tab1->widget(i)->isAncestorOf(c))
                    k.C1Tab1->setCurrentIndex(i);
            Ereignisse();
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(6, c->height() / 2));
            Ereignisse();
        };
        struct Fall {
            int zeile;
            const char* text;
            std::function<void()> aktion;
        };
        const Fall fälle[] = {
            {0, "Telefon Januar", [&] { haken(k.Check1[6]); }},
            {1, "Miete Januar", [&] { haken(k.Check1[3]); }},
            {2, "Zahlung Meier", [&] { haken(k.Check1[4]); }},
            {0, "Telefon Jan.", [&] {
                 k.AnzeigeFormat->setFocus(Qt::MouseFocusReason);
                 Ereignisse();
                 Taste(Qt::Key_Down);
             }},
        };
        for (const Fall& f : fälle) {
            SCOPED_TRACE(f.text);
            ZelleKlicken(g, f.zeile, Importtabelle::Text);
            ASSERT_EQ(g.Col(), int(Importtabelle::Text));
            Tippen(u(f.text));
            ASSERT_TRUE(Editor(g));
            Testskript s;
            f.aktion();
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
            EXPECT_FALSE(Editor(g)) << "the text stayed in its editor";
            EXPECT_EQ(k.Tabelle().Zellentext(f.zeile + 1, Importtabelle::Text), u(f.text));
        }
        testutil::Bildschirmfoto(&k, u("gitterkanten_kontoauszug_umgebaut"));
        {
            Testskript s;
            Klicken(k.Command1[5]);
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        }
        ZelleKlicken(g, 2, Importtabelle::GegKto);
        Tippen(u("8400"));
        k.C1Tab1->setCurrentIndex(1);
        Ereignisse();
        Testskript s;
        Klicken(k.Command1[2]);   // "Auszug neu lesen"
        EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
        EXPECT_FALSE(Editor(g)) << "a typed text came back over a line read again";
        EXPECT_EQ(g.Row(), 0);
        EXPECT_EQ(g.Col(), int(Importtabelle::Datum)) << "the date, made editable above, is the first cell to type into";
        EXPECT_EQ(k.Tabelle().Zellentext(3, Importtabelle::GegKto), QString());
        EXPECT_EQ(k.Tabelle().Zellentext(1, Importtabelle::Text), u("Telekom Rechnung Januar"));
    }));
    Importtabelle t;
    QString fehler;
    ASSERT_TRUE(ImporttabelleLaden(t, datei, fehler)) << fehler.toStdString();
    ASSERT_EQ(t.Zeilenanzahl(), 3);
    const char* const texte[] = {"Telefon Jan.", "Miete Januar", "Zahlung Meier"};
    const char* const soll[] = {"39.95", "800.05", "0"};
    const char* const haben[] = {"0", "0", "1234.56"};
    for (int z = 1; z <= 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(t.Zellentext(z, Importtabelle::Text), u(texte[z - 1]));
        EXPECT_EQ(ZelleAlsBetrag(t.Wert(z, Importtabelle::Soll))->toPlainString(), u(soll[z - 1]));
        EXPECT_EQ(ZelleAlsBetrag(t.Wert(z, Importtabelle::Haben))->toPlainString(), u(haben[z - 1]));
    }
}

// A rule of the word list changed and still in edit (taken by Enter, its row not left), then an
// action that redraws the list: a click on a heading sorts the rules, "Zu Suchliste hinzufügen"
// with F9 in the pick list adds a word, "Auszug neu lesen" matches the lines again. Each time the
// rule in edit is taken first and keeps its change wherever the action puts it; the close stores
// every rule as typed.
TEST_F(GitterzeilenImport, ActionsThatRedrawTheWordListTakeTheRuleInEditFirst)
{
    Wortliste vorher;
    vorher.Einfügen(1, Wortlistenregel{u("4930"), u("Telekom"), u("Telefon")});
    vorher.Einfügen(2, Wortlistenregel{u("4210"), u("Miete"), u("Miete")});
    vorher.Einfügen(3, Wortlistenregel{u("8400"), u("Zahlung"), u("Erloese")});
    ASSERT_TRUE(EinstellungSchreiben(u("KontoauszugWortliste"), vorher.Speichern(), true));
    EXPECT_TRUE(Kontoauszugfenster(*this, [&](ImportKontoauszug& k) {
        k.C1Tab1->setCurrentIndex(1);
        Ereignisse();
        TDBGrid& g = *k.TDBGrid2;
        // The row of the rule for the accounts, as the grid shows it now.
        auto zeile = [&](const char* konten) {
            for (long z = 0; z < g.ZeilenAnzahl(); ++z)
                if (g.CellText(0, g.ZeilenBookmark(z)) == u(konten))
                    return int(z);
            return -1;
        };
        struct Fall {
            const char* konten;
            const char* text;
            std::function<void()> aktion;
        };
        const Fall fälle[] = {
            {"4210", "Raummiete", [&] { KopfKlicken(g, 0); }},
            {"8400", "Erloese Meier", [&] { KopfKlicken(g, 0); }},
            {"4930", "Festnetz",
             [&] {
                 Klicken(k.Command1[3]);
                 ASSERT_TRUE(k.TDBList1->isVisible()) << "no pick list";
                 ASSERT_EQ(QApplication::focusWidget(), k.TDBList1);
                 Taste(Qt::Key_Space);
                 Taste(Qt::Key_F9);
                 EXPECT_FALSE(k.TDBList1->isVisible());
             }},
            {"4210", "Miete Buero", [&] { Klicken(k.Command1[2]); }},
        };
        for (const Fall& f : fälle) {
            SCOPED_TRACE(f.text);
            const int z = zeile(f.konten);
            ASSERT_GE(z, 0);
            ZelleKlicken(g, z, 2);
            Tippen(u(f.text));
            Taste(Qt::Key_Backtab, Qt::ShiftModifier);   // taken, the rule still in edit
            ASSERT_TRUE(g.DataChanged()) << "the rule is not in edit";
            Testskript s;
            f.aktion();
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
            EXPECT_FALSE(g.DataChanged());
            ASSERT_GE(zeile(f.konten), 0);
            EXPECT_EQ(g.CellText(2, g.ZeilenBookmark(zeile(f.konten))), u(f.text));
        }
        testutil::Bildschirmfoto(&k, u("gitterkanten_wortliste_umgebaut"));
        Testskript s;
        k.close();
        Ereignisse();
        EXPECT_FALSE(k.isVisible());
    }));
    Wortliste w;
    w.Laden(EinstellungLesen(u("KontoauszugWortliste"), Variant(), true));
    // The accounts and text of each rule (the pick list adds a search word to the rule of 4930).
    QStringList regeln;
    for (int z = 1; z <= w.Anzahl(); ++z)
        regeln << w.Zelle(z, 0) + u("|") + w.Zelle(z, 2);
    for (const char* r : {"4930|Festnetz", "4210|Miete Buero", "8400|Erloese Meier"})
        EXPECT_TRUE(regeln.contains(u(r))) << r << " in " << regeln.join(u", ").toStdString();
}

// The rights of another user: the cursor of the user before does not carry over; the grid starts on
// the first permission, and so does the cursor arriving by Tab. Typing on a function's name opens no
// editor and is reported; "Alles erlauben" keeps the cursor on the same user's rights. A permission
// typed and left in its editor when another user is chosen (the list reached by Shift+Tab, Down) is
// stored for the user it was typed for.
TEST_F(GitterzeilenImport, RightsOfAnotherUserStartOnTheFirstPermission)
{
    EXPECT_TRUE(Benutzerfenster(*this, [&](Benutzerverwaltung& b) {
        ASSERT_EQ(b.GewählterBenutzer(), 2);
        TDBGrid& g = *b.TDBGrid1;
        ZelleKlicken(g, 5, 1);
        ASSERT_EQ(g.Row(), 5);
        Tippen(u("j"));
        ASSERT_TRUE(Editor(g));
        for (int i = 0; i < 3 && QApplication::focusWidget() != b.Combo1; ++i)
            Taste(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), b.Combo1);
        Taste(Qt::Key_Down);
        ASSERT_EQ(b.GewählterBenutzer(), 3);
        EXPECT_EQ(g.Row(), 0) << "the cursor of the user before carried over";
        EXPECT_EQ(g.Col(), 1);
        for (int i = 0; i < 3 && QApplication::focusWidget() != &g; ++i)
            Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &g);
        EXPECT_EQ(g.Row(), 0);
        EXPECT_EQ(g.Col(), 1) << "the cursor arrived on a cell that takes no input";
        ZelleKlicken(g, 2, 0);
        Statustext(QString());
        Tippen(u("j"));
        EXPECT_FALSE(g.EditActive());
        EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
        // All rights of the same user set at once: the cursor stays where it was.
        ZelleKlicken(g, 4, 1);
        Klicken(b.MButton1[1]);   // "Alles erlauben"
        EXPECT_EQ(g.Row(), 4);
        EXPECT_EQ(g.Col(), 1);
        testutil::Bildschirmfoto(&b, u("gitterkanten_benutzerrechte"));
    }));
    EXPECT_EQ(Rechte(2), QString(5, u'0') + u("1") + QString(100, u'0')) << "the permission typed for user 2 was not stored for it";
    EXPECT_EQ(Rechte(3), QString(106, u'1'));
}

// A permission that is no choice ("vielleicht"), then every key, button and close of the window:
// one message each, the user stays chosen, the cell keeps the text selected with the focus, and
// nothing is stored.
TEST_F(GitterzeilenImport, ARefusedRightStopsEveryActionOfTheWindow)
{
    EXPECT_TRUE(Benutzerfenster(*this, [&](Benutzerverwaltung& b) {
        TDBGrid& g = *b.TDBGrid1;
        // A password for user 2, so that "Passwort löschen" can be pressed.
        b.MskText[0]->setFocus(Qt::MouseFocusReason);
        Ereignisse();
        Tippen(u("geheim"));
        ZelleKlicken(g, 3, 1);
        ASSERT_TRUE(b.MButton1[3]->isEnabled());
        const QString vorher = Rechte(2);
        const Weg<Benutzerverwaltung> wege[] = {
            {"Down", [](auto&) { Taste(Qt::Key_Down); }},
            {"Up", [](auto&) { Taste(Qt::Key_Up); }},
            {"Tab", [](auto&) { Taste(Qt::Key_Tab); }},
            {"Enter", [](auto&) { Taste(Qt::Key_Return); }},
            {"a click into another row", [&](auto&) { ZelleKlicken(g, 0, 1); }},
            {"\"Alles erlauben\"", [](auto& d) { Klicken(d.MButton1[1]); }},
            {"\"Alles verbieten\"", [](auto& d) { Klicken(d.MButton1[2]); }},
            {"\"Passwort löschen\"", [](auto& d) { Klicken(d.MButton1[3]); }},
            {"a click on the list of users", [](auto& d) {
                 QTest::mouseClick(d.Combo1, Qt::LeftButton);
                 EXPECT_FALSE(QApplication::activePopupWidget()) << "the list of users opened over the refused cell";
             }},
            {"\"Schließen\"", [](auto& d) { Klicken(d.MButton1[0]); }},
            {"the close box", [](auto& d) { d.close(); }},
        };
        for (const auto& weg : wege) {
            SCOPED_TRACE(weg.name);
            Abgelehnt(g, u("vielleicht"), [&] { weg.tun(b); }, u("Sie haben keine gültige Erlaubnis eingegeben!"));
            EXPECT_EQ(b.GewählterBenutzer(), 2);
            EXPECT_EQ(b.Combo1->currentIndex(), 2);
            EXPECT_EQ(g.Row(), 3);
            EXPECT_EQ(Rechte(2), vorher) << "a permission was stored";
        }
        testutil::Bildschirmfoto(&b, u("gitterkanten_benutzerrechte_abgelehnt"));
        Tippen(u("j"));
        Testskript s({vbNo});
        b.close();
        Ereignisse();
        EXPECT_FALSE(b.isVisible());
    }));
    EXPECT_EQ(Rechte(2), u("0001") + QString(102, u'0'));
}

// The EC sales list's lines: the cursor arriving by Tab starts on the first line's country; Tab goes
// across a line's country, VAT ID and amount and on to the next line's country (the kind of turnover
// is chosen in its own list), and from the last line's amount out of the table. An amount that is no
// number ("12,3x"), then every key that leaves the cell and every way to export or close the window:
// one message each, the window stays with the text selected in the cell; Esc takes the text back.
// Corrected, the export writes it.
TEST_F(GitterzeilenImport, SalesListLinesTabAcrossAndARefusedAmountStopsEveryClose)
{
    const QString ordner = QDir(Programm().Datenverzeichnis).absolutePath() + u("/");
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportArt"), u("1")));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportVerzeichnis"), ordner));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportDateiname"), u("ZMKanten")));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportAutomatischeZeitangaben"), u("0")));
    ASSERT_TRUE(EinstellungSchreiben(u("ZMExportURL"), QString()));
    QFile::remove(ordner + u("ZMKanten.CSV"));
    EXPECT_TRUE(ZMFenster(*this, [&](ZMExport& z) {
        QTableWidget& t = *z.TDBGrid1;
        ASSERT_EQ(t.rowCount(), 3);
        QWidget* davor = t.previousInFocusChain();
        while (davor && (davor->focusPolicy() & Qt::TabFocus) == 0)
            davor = davor->previousInFocusChain();
        ASSERT_TRUE(davor);
        davor->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &t);
        EXPECT_EQ(t.currentRow(), 0);
        EXPECT_EQ(t.currentColumn(), 0);
        TabelleEntlang(t, {u("BE"), u("0123456789"), u("100")});
        EXPECT_EQ(t.currentRow(), 1);
        EXPECT_EQ(t.currentColumn(), 0) << "Tab from the amount did not go on to the next line";
        // Tab from the last line's amount leaves the table, and the amount is taken.
        TabellenzelleKlicken(t, 2, 2);
        Tippen(u("300"));
        Taste(Qt::Key_Tab);
        EXPECT_FALSE(Tabelleneditor(t));
        EXPECT_FALSE(QApplication::focusWidget() == &t || t.isAncestorOf(QApplication::focusWidget())) << "Tab past the last cell stayed in the table";
        EXPECT_EQ(t.item(2, 2)->text(), u("300"));
        const QString betrag = t.item(1, 2)->text();
        TabellenzelleKlicken(t, 1, 2);
        const Weg<ZMExport> wege[] = {
            {"Down", [](auto&) { Taste(Qt::Key_Down); }},
            {"Up", [](auto&) { Taste(Qt::Key_Up); }},
            {"Tab", [](auto&) { Taste(Qt::Key_Tab); }},
            {"Shift+Tab", [](auto&) { Taste(Qt::Key_Backtab, Qt::ShiftModifier); }},
            {"Enter", [](auto&) { Taste(Qt::Key_Return); }},
            {"a click into another line", [&](auto&) { TabellenzelleKlicken(t, 2, 1); }},
            {"\"Exportieren\"", [](auto& d) { Klicken(d.Commask[1]); }},
            {"\"Schließen\"", [](auto& d) { Klicken(d.Commask[0]); }},
            {"the close box", [](auto& d) { d.close(); }},
        };
        for (const auto& weg : wege) {
            SCOPED_TRACE(weg.name);
            TabelleAbgelehnt(t, u("12,3x"), [&] { weg.tun(z); }, u("Sie haben keine gültige Zahl eingegeben!"));
            EXPECT_FALSE(QFile::exists(ordner + u("ZMKanten.CSV")));
        }
        testutil::Bildschirmfoto(&z, u("gitterkanten_zm"));
        {
            // Esc takes back what was typed, and the window stays.
            Testskript s;
            Taste(Qt::Key_Escape);
            EXPECT_TRUE(s.gezeigt().empty()) << s.texte().join(u" | ").toStdString();
            EXPECT_FALSE(Tabelleneditor(t));
            EXPECT_EQ(t.item(1, 2)->text(), betrag);
            EXPECT_TRUE(z.isVisible());
        }
        TabellenzelleKlicken(t, 1, 2);
        Tippen(u("250,99"));
        Testskript s({vbYes, vbOK});
        Klicken(z.Commask[1]);
        EXPECT_EQ(s.gezeigt().size(), 2u) << s.texte().join(u" | ").toStdString();
        EXPECT_FALSE(z.isVisible());
    }));
    const QString inhalt = QString::fromLatin1(testutil::readFile(ordner + u("ZMKanten.CSV")));
    EXPECT_TRUE(inhalt.contains(u("\r\nBE;0123456789;100;L\r\n"))) << inhalt.toStdString();
    EXPECT_TRUE(inhalt.contains(u("FR;22222222222;250;L\r\n"))) << inhalt.toStdString();
    EXPECT_TRUE(inhalt.contains(u("NL;333333333B01;300;L\r\n"))) << inhalt.toStdString();
}

// The sender's accounts of the payment import: the cursor arriving by Tab starts on the first
// account (the kinds of booking beside them take no input), and Tab goes down the accounts. An
// account the client does not have, then every key, a click on the sender's number and every way
// to close: one message each, the window stays with the text selected in the cell; corrected, the
// close stores it.
TEST_F(GitterzeilenImport, SenderAccountsTabDownAndARefusedAccountStopsEveryClose)
{
    EXPECT_TRUE(Zahlungsimportfenster(*this, [&](ImportQZProg& q) {
        QTableWidget& t = *q.TDBGrid2;
        QWidget* davor = t.previousInFocusChain();
        while (davor && (!(davor->focusPolicy() & Qt::TabFocus) || !davor->isVisible() || !davor->isEnabled()))
            davor = davor->previousInFocusChain();
        ASSERT_TRUE(davor);
        davor->setFocus(Qt::OtherFocusReason);
        Ereignisse();
        Taste(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &t);
        EXPECT_EQ(t.currentRow(), 0);
        EXPECT_EQ(t.currentColumn(), 1) << "the cursor arrived on a kind of booking";
        TabelleEntlang(t, {u("1200"), u("0800")});
        EXPECT_EQ(t.currentRow(), 2);
        EXPECT_EQ(t.currentColumn(), 1) << "Tab stopped on a kind of booking";
        // Typing on a kind of booking, pointed at by a click, opens no editor and is reported.
        TabellenzelleKlicken(t, 4, 0);
        ASSERT_EQ(t.currentColumn(), 0);
        Statustext(QString());
        Tippen(u("4"));
        EXPECT_FALSE(Tabelleneditor(t));
        EXPECT_EQ(LetzterStatustext(), u("In diese Zelle kann nichts eingegeben werden."));
        EXPECT_EQ(t.currentRow(), 4) << "the keys searched the kinds of booking";
        TabellenzelleKlicken(t, 2, 1);
        const Weg<ImportQZProg> wege[] = {
            {"Down", [](auto&) { Taste(Qt::Key_Down); }},
            {"Up", [](auto&) { Taste(Qt::Key_Up); }},
            {"Tab", [](auto&) { Taste(Qt::Key_Tab); }},
            {"Enter", [](auto&) { Taste(Qt::Key_Return); }},
            {"a click into another account", [&](auto&) { TabellenzelleKlicken(t, 5, 1); }},
            {"a click on the sender's number", [](auto& f) { QTest::mouseClick(f.DTDBNumber1, Qt::LeftButton); }},
            {"\"Schließen\"", [](auto& f) { Klicken(f.Command1[0]); }},
            {"the close box", [](auto& f) { f.close(); }},
        };
        for (const auto& weg : wege) {
            SCOPED_TRACE(weg.name);
            TabelleAbgelehnt(t, u("99x9"), [&] { weg.tun(q); }, u("Das angegebene Konto ist nicht vorhanden!"));
            EXPECT_EQ(t.currentRow(), 2);
            EXPECT_EQ(q.Zuordnungskonten()[0], u("1200")) << "the accounts typed before were dropped";
            EXPECT_EQ(t.item(1, 1)->text(), u("0800"));
        }
        testutil::Bildschirmfoto(&q, u("gitterkanten_absenderkonten"));
        Tippen(u("1576"));
        Testskript s;
        q.close();
        Ereignisse();
        EXPECT_FALSE(q.isVisible());
    }));
    QStringList liste = AbsenderAngabenEinlesen();
    Sachkonten konten;
    int flag = 0;
    AbsenderAngabenLaden(liste, u("0"), konten, flag);
    const char* const erwartet[] = {"1200", "0800", "1576"};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(konten[size_t(r)], u(erwartet[r])) << r;
}
