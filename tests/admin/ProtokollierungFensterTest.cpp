// The window "Protokollierung" as a user meets it: opened over the main window as the
// master-data window opens it, driven by keys and mouse through the focused control.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>

#include "Protokollumgebung.h"
#include "admin/fenster/Protokollierung.h"
#include "core/Einstellungen.h"
#include "masterdata/fenster/StammMaske.h"
#include "ui/Datensteuerung.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/Standardreports.h"
#include <QPdfDocument>
#include <QPdfSelection>
#include "PdfBild.h"
#include "XlsxBlatt.h"
#include "reports/Druckparameter.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportnamen.h"
#include "ui/GridAllgemein.h"

namespace {

class ProtokollFenster : public Protokollumgebung {
protected:
    void SetUp() override
    {
        Protokollumgebung::SetUp();
        if (HasFatalFailure())
            return;
        ProtokollierungRegistrieren();
    }

    // 1000 without protocol; "12'0" named A, then B, then C; 1400 deleted.
    void KontenFüllen()
    {
        const QString k = QStringLiteral("Konten"), nr = QStringLiteral("KontoNr"), bez = QStringLiteral("Bezeichnung");
        Anlegen(k, nr, bez, Variant("1000"), QStringLiteral("Kasse"));
        Anlegen(k, nr, bez, Variant("12'0"), QStringLiteral("A"));
        ASSERT_NO_FATAL_FAILURE(Ändern(1, nr, bez, Variant("12'0"), QStringLiteral("B"), QStringLiteral("anna"),
                                       Date::fromYmdHms(2025, 1, 10, 9, 0, 0)));
        ASSERT_NO_FATAL_FAILURE(Ändern(1, nr, bez, Variant("12'0"), QStringLiteral("C"), QStringLiteral("bernd"),
                                       Date::fromYmdHms(2025, 2, 10, 9, 0, 0)));
        Anlegen(k, nr, bez, Variant("1400"), QStringLiteral("Forderungen"));
        ASSERT_NO_FATAL_FAILURE(Löschen(1, nr, Variant("1400"), Date::fromYmdHms(2025, 3, 1, 12, 0, 0)));
    }

    // Opens the window over the main window as the master-data window does and runs it;
    // `bedienen` drives it. Gives the property "LoeschAktion" read after it closed, and
    // "StammGeaendert" in `stammGeändert` when asked.
    bool Zeigen(int16_t art, const QString& schlüssel, const std::function<void(Protokollierung&)>& bedienen,
                bool* stammGeändert = nullptr)
    {
        const Fensterfabrik f = Fensterfabrik_(QStringLiteral("Protokollierung"));
        EXPECT_TRUE(f);
        if (!f)
            return false;
        const QVariantMap daten{{QStringLiteral("Schrift"), QFont(QStringLiteral("DejaVu Sans"), 9)},
                                {S(u"Schlüssel"), schlüssel},
                                {QStringLiteral("StammArt"), int(art)}};
        std::unique_ptr<QWidget> w(f(Fensteraufruf(QStringLiteral("Protokollierung"), daten, QString(), haupt.get())));
        auto* d = qobject_cast<Protokollierung*>(w.get());
        EXPECT_NE(d, nullptr);
        if (!d)
            return false;
        bool bedient = false;
        ImDialog(QStringLiteral("Protokollierung"), [&](QDialog& dialog) {
            bedient = true;
            dialog.activateWindow();
            QApplication::processEvents();
            bedienen(static_cast<Protokollierung&>(dialog));
        });
        d->exec();
        EXPECT_TRUE(bedient);
        if (stammGeändert)
            *stammGeändert = d->property("StammGeaendert").toBool();
        return d->property("LoeschAktion").toBool();
    }

    static QString Zelle(TDBGrid& g, const QString& feld) { return g.CellText(g.SpaltenIndex(feld), g.Bookmark()); }

    static void Klick(QWidget* w, Qt::MouseButton knopf)
    {
        // On the second row: the master grid's "12'0".
        QTest::mouseClick(w, knopf, Qt::NoModifier, QPoint(20, 30));
        QApplication::processEvents();
    }
};

// Each kind opens on its record with its versions; only personal accounts show the GDPR
// buttons; the pages switch by their access keys with the action button's text and state.
TEST_F(ProtokollFenster, JedeArtMitSeitenUndKnoepfen)
{
    struct Fall {
        int16_t art;
        const char* tabelle;
        const char* feld;
        const char* text;
        Variant schlüssel;
    };
    const Fall fälle[] = {
        {3, "Buchungsvorlagen", "Nr", "Buchungstext", Variant(int16_t(17))},
        {4, "Anlagen", "Nr", "Suchname", Variant(int16_t(17))},
        {5, "Kostenstellen", "Kostenstelle", "Text", Variant(17.0)},
        {108, "GWG", "Nr", "Suchname", Variant(int32_t(17))},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.tabelle);
        const QString tabelle = QString::fromLatin1(f.tabelle), feld = QString::fromLatin1(f.feld), text = QString::fromLatin1(f.text);
        Anlegen(tabelle, feld, text, f.schlüssel, QStringLiteral("alt"));
        ASSERT_NO_FATAL_FAILURE(Ändern(f.art, feld, text, f.schlüssel, QStringLiteral("neu"), QStringLiteral("anna"),
                                       Date::fromYmdHms(2025, 1, 10, 9, 0, 0)));
        Zeigen(f.art, f.schlüssel.toString(), [&](Protokollierung& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Protokollierung ") + tabelle);
            EXPECT_EQ(Zelle(*w.TDBGrid1[0], feld), QStringLiteral("17"));
            EXPECT_EQ(w.TDBGrid1[1]->ZeilenAnzahl(), 1);
            EXPECT_EQ(Zelle(*w.TDBGrid1[1], text), QStringLiteral("alt"));
            EXPECT_TRUE(w.Command1[1]->isEnabled());
            EXPECT_TRUE(w.Command1[4]->isEnabled());
            EXPECT_FALSE(w.Command1[2]->isVisible());
            EXPECT_FALSE(w.Command1[3]->isVisible());
            Fokus(w.TDBGrid1[0]);
            Taste(Qt::Key_2, Qt::AltModifier);
            EXPECT_EQ(w.C1Tab1->currentIndex(), 1);
            EXPECT_EQ(w.Command1[1]->text(), S(u"Die markierte Löschung als neuen Datensatz hinzufügen"));
            EXPECT_FALSE(w.Command1[1]->isEnabled());
            EXPECT_FALSE(w.Command1[3]->isVisible());
        });
    }
    // Personal accounts in a client without their tables: empty grids, nothing to act on.
    Zeigen(6, QStringLiteral("10005"), [&](Protokollierung& w) {
        EXPECT_EQ(w.TDBGrid1[0]->ZeilenAnzahl(), 0);
        EXPECT_EQ(w.TDBGrid1[1]->ZeilenAnzahl(), 0);
        EXPECT_TRUE(w.Command1[2]->isVisible());
        for (int i : {1, 2, 3, 4})
            EXPECT_FALSE(w.Command1[size_t(i)]->isEnabled()) << i;
    });
}

// Accounts: the columns in their order and visibility on both pages, a move of the master record
// reads its versions, the PNG of both pages.
TEST_F(ProtokollFenster, KontenBeideSeiten)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    Zeigen(1, QStringLiteral("1000"), [&](Protokollierung& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Protokollierung Konten"));
        EXPECT_EQ(w.C1Tab1->tabText(0), S(u"&1-Änderungen"));
        EXPECT_EQ(w.C1Tab1->tabText(1), S(u"&2-Löschungen"));
        TDBGrid& stamm = *w.TDBGrid1[0];
        TDBGrid& änderungen = *w.TDBGrid1[1];
        TDBGrid& löschungen = *w.TDBGrid1[2];
        EXPECT_EQ(Zelle(stamm, QStringLiteral("KontoNr")), QStringLiteral("1000"));
        EXPECT_EQ(änderungen.ZeilenAnzahl(), 0);
        EXPECT_FALSE(w.Command1[1]->isEnabled());
        EXPECT_EQ(w.Command1[1]->text(), S(u"Auf den Stand der markierten Änderung zurücksetzen"));
        EXPECT_EQ(w.Command1[1]->toolTip(), w.Command1[1]->text());
        // Key, author and time first; the deletion date only on the second page; LfdNr last and hidden.
        for (TDBGrid* g : {&stamm, &änderungen, &löschungen}) {
            EXPECT_EQ(g->Order(g->SpaltenIndex(QStringLiteral("KontoNr"))), 0);
            EXPECT_EQ(g->Order(g->SpaltenIndex(S(u"Geändert_durch"))), 1);
            EXPECT_EQ(g->Order(g->SpaltenIndex(S(u"Geändert_am"))), 2);
            EXPECT_EQ(g->Columns(g->SpaltenIndex(QStringLiteral("KontoNr"))).Merge, 1);
        }
        for (TDBGrid* g : {&änderungen, &löschungen}) {
            const int lfd = g->SpaltenIndex(QStringLiteral("LfdNr"));
            EXPECT_EQ(g->Order(lfd), g->SpaltenAnzahl() - 1);
            EXPECT_FALSE(g->Columns(lfd).Visible);
            EXPECT_EQ(g->Order(g->SpaltenIndex(S(u"Gelöscht_am"))), 3);
        }
        EXPECT_FALSE(änderungen.Columns(änderungen.SpaltenIndex(S(u"Gelöscht_am"))).Visible);
        EXPECT_TRUE(löschungen.Columns(löschungen.SpaltenIndex(S(u"Gelöscht_am"))).Visible);

        // Down in the master grid: the record "12'0" with its two versions, newest first.
        Fokus(&stamm);
        Taste(Qt::Key_Down);
        EXPECT_EQ(Zelle(stamm, QStringLiteral("KontoNr")), QStringLiteral("12'0"));
        ASSERT_EQ(änderungen.ZeilenAnzahl(), 2);
        EXPECT_EQ(Zelle(änderungen, QStringLiteral("Bezeichnung")), QStringLiteral("B"));
        EXPECT_TRUE(w.Command1[1]->isEnabled());
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Protokollierung_Konten_Aenderungen")).isEmpty());

        Taste(Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(w.C1Tab1->currentIndex(), 1);
        EXPECT_TRUE(w.Command1[1]->isEnabled());
        EXPECT_EQ(löschungen.ZeilenAnzahl(), 1);
        EXPECT_EQ(Zelle(löschungen, QStringLiteral("KontoNr")), QStringLiteral("1400"));
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Protokollierung_Konten_Loeschungen")).isEmpty());
        Taste(Qt::Key_1, Qt::AltModifier);
        EXPECT_EQ(w.C1Tab1->currentIndex(), 0);
        EXPECT_EQ(w.Command1[1]->text(), S(u"Auf den Stand der markierten Änderung zurücksetzen"));
    });
}

// Set back through the keyboard; then a deletion added back: the caller reads LoeschAktion for the
// undelete and StammGeaendert for every write to the base table.
TEST_F(ProtokollFenster, ZuruecksetzenUndZuruecknehmen)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    // Nothing done: nothing to read again.
    bool geändert = true;
    EXPECT_FALSE(Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung&) {}, &geändert));
    EXPECT_FALSE(geändert);
    // Only set-backs: no undelete, but the record changed.
    const bool nurZurückgesetzt = Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung& w) {
        Fokus(w.TDBGrid1[1]);
        Taste(Qt::Key_Down);
        EXPECT_EQ(Zelle(*w.TDBGrid1[1], QStringLiteral("Bezeichnung")), QStringLiteral("A"));
        Testskript s({vbYes});
        Fokus(w.Command1[1]);
        Taste(Qt::Key_Space);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].endsWith(S(u"\r\rvom: \rdurch: ")));
        EXPECT_EQ(Zelle(*w.TDBGrid1[0], QStringLiteral("Bezeichnung")), QStringLiteral("A"));
        EXPECT_EQ(w.TDBGrid1[1]->ZeilenAnzahl(), 3);
        EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE Bezeichnung = 'A'")), 1);
    }, &geändert);
    EXPECT_FALSE(nurZurückgesetzt);
    EXPECT_TRUE(geändert);

    const bool zurückgenommen = Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung& w) {
        Fokus(w.TDBGrid1[0]);
        Taste(Qt::Key_2, Qt::AltModifier);
        Fokus(w.Command1[1]);
        Testskript s({vbYes});
        Taste(Qt::Key_Space);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(S(u"Möchten Sie die folgende Löschung zurücknehmen?")));
        EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = '1400'")), 1);
        EXPECT_EQ(w.TDBGrid1[2]->ZeilenAnzahl(), 0);
        EXPECT_FALSE(w.Command1[1]->isEnabled());
        EXPECT_EQ(Zelle(*w.TDBGrid1[0], QStringLiteral("KontoNr")), QStringLiteral("1400"));
    });
    EXPECT_TRUE(zurückgenommen);
}

// Personal accounts: the GDPR buttons, the amount format, the export and the erasure; PNGs.
TEST_F(ProtokollFenster, PersonenkontenMitDSGVOKnoepfen)
{
    ASSERT_NO_FATAL_FAILURE(PersonenkontenFüllen());
    Zeigen(6, QStringLiteral("10005"), [&](Protokollierung& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Protokollierung Personenkonten"));
        EXPECT_TRUE(w.Command1[2]->isVisible());
        EXPECT_TRUE(w.Command1[2]->isEnabled());
        EXPECT_EQ(Zelle(*w.TDBGrid1[0], QStringLiteral("Saldo")), QStringLiteral("1.234,50"));
        EXPECT_EQ(w.TDBGrid1[1]->ZeilenAnzahl(), 2);
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Protokollierung_Personenkonten_Aenderungen")).isEmpty());
        {
            Testskript s({vbOK});
            Fokus(w.Command1[2]);
            Taste(Qt::Key_Space);
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].startsWith(S(u"Die Exportdateien nach DSGVO wurden")));
            EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("KundenExportDSGVO_Aktuell_OPKontoNr_10005.csv"))));
        }
        Taste(Qt::Key_2, Qt::AltModifier);
        EXPECT_TRUE(w.Command1[3]->isVisible());
        EXPECT_TRUE(w.Command1[3]->isEnabled());
        EXPECT_FALSE(testutil::Bildschirmfoto(&w, QStringLiteral("Protokollierung_Personenkonten_Loeschungen")).isEmpty());
        // The marked deletion (the first row: 10005's older version) erased for good.
        Testskript s({vbYes});
        Fokus(w.Command1[3]);
        Taste(Qt::Key_Space);
        EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollPersonenkonten WHERE OPKontoNr = '10005'")), 1);
        EXPECT_EQ(w.TDBGrid1[2]->ZeilenAnzahl(), 2);
    });
}

// "Synchron scrollen": the changes grid follows the master grid's first visible column while it
// is checked; the state goes into the client setting when the window closes.
TEST_F(ProtokollFenster, SynchronScrollenMitEinstellung)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung& w) {
        w.resize(700, 500);
        QApplication::processEvents();
        TDBGrid& stamm = *w.TDBGrid1[0];
        TDBGrid& änderungen = *w.TDBGrid1[1];
        EXPECT_TRUE(w.Check1->isChecked());
        stamm.horizontalScrollBar()->setValue(stamm.horizontalScrollBar()->maximum() / 2);
        QApplication::processEvents();
        ASSERT_GT(stamm.LeftCol(), 0);
        EXPECT_EQ(änderungen.Columns(änderungen.LeftCol()).DataField, stamm.Columns(stamm.LeftCol()).DataField);
        EXPECT_EQ(w.TDBGrid1[2]->horizontalScrollBar()->value(), 0);
        // Unchecked by the keyboard: the other grid stays.
        Fokus(w.Check1);
        Taste(Qt::Key_Space);
        EXPECT_FALSE(w.Check1->isChecked());
        const int vorher = änderungen.horizontalScrollBar()->value();
        stamm.horizontalScrollBar()->setValue(0);
        QApplication::processEvents();
        EXPECT_EQ(änderungen.horizontalScrollBar()->value(), vorher);
        Fokus(w.Command1[0]);
        Taste(Qt::Key_Space);
    });
    EXPECT_EQ(EinstellungLesen(QStringLiteral("ProkollierungSnychronScrollen")), QStringLiteral("0"));
    Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung& w) { EXPECT_FALSE(w.Check1->isChecked()); });
}

// The grid menu on the changes and deletions grids (none on the master grid), the print's report
// choice, F1 and Enter.
TEST_F(ProtokollFenster, TabellenmenueHilfeUndEnter)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung& w) {
        {
            TestPopupskript p({3});
            Klick(w.TDBGrid1[0]->viewport(), Qt::RightButton);
            EXPECT_TRUE(p.gezeigt().empty());
            EXPECT_EQ(Zelle(*w.TDBGrid1[0], QStringLiteral("KontoNr")), QStringLiteral("12'0"));
            Klick(w.TDBGrid1[1]->viewport(), Qt::RightButton);
            ASSERT_EQ(p.gezeigt().size(), 1u);
            EXPECT_EQ(p.gezeigt()[0].titel, QStringLiteral("Tabellen-Funktionen"));
            EXPECT_EQ(p.gezeigt()[0].einträge,
                      (QStringList{QStringLiteral("Tabelle ausdrucken;Drucken"), QString(), QStringLiteral("Abbruch;Ende")}));
        }
        // "Tabelle ausdrucken" prints the grid under its caption.
        int gedruckt = 0;
        const TabellenVorschau alt = TabellenVorschauSetzen([&](QPrintPreviewDialog&, QPrinter&) { ++gedruckt; });
        {
            TestPopupskript p({1});
            Klick(w.TDBGrid1[1]->viewport(), Qt::RightButton);
        }
        TabellenVorschauSetzen(alt);
        EXPECT_EQ(gedruckt, 1);

        // "Drucken" asks for a report of the kind's protocol list; cancelled, nothing is printed.
        QString rahmen;
        const Druckdialog vorher = DruckdialogSetzen([&](Druckdialogzustand& z) {
            rahmen = z.Rahmentitel;
            z.Abbruch = true;
        });
        Statustext(QStringLiteral("Drucken …"));
        w.activateWindow();
        Fokus(w.Command1[4]);
        ASSERT_EQ(QApplication::focusWidget(), w.Command1[4]);
        Taste(Qt::Key_Space);
        DruckdialogSetzen(vorher);
        EXPECT_EQ(rahmen, QStringLiteral("Reportdateien  (Dateimaske: ProtokollKontenListe*.)"));
        EXPECT_TRUE(LetzterStatustext().isEmpty());

        const int hilfen = HilfeAufrufe();
        Fokus(w.TDBGrid1[0]);
        Taste(Qt::Key_F1);
        EXPECT_EQ(HilfeAufrufe(), hilfen + 1);
        EXPECT_EQ(LetzterHilfekontext(), 930);
        EXPECT_EQ(LetzteHilfeart(), Hilfeart::Thema);
        const long zeile = w.TDBGrid1[0]->Row();
        Taste(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.TDBGrid1[1]);
        EXPECT_EQ(w.TDBGrid1[0]->Row(), zeile);
    });
}

// "Drucken": the versions of the current record on the kind's protocol list, with one variable
// per field of the record named after its table and field, typed by the field.
TEST_F(ProtokollFenster, DruckenDerVersionenMitVariablen)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    DruckParameter() = Druckparameter{};
    Programm().ReportVerzeichnis = Ordner(QStringLiteral("Report"));
    {
        QFile projekt(Programm().ReportVerzeichnis + QStringLiteral("ProtokollKontenListe.LST"));
        ASSERT_TRUE(projekt.open(QIODevice::WriteOnly));
    }
    auto aufzeichnung = std::make_unique<Reportaufzeichnung>();
    Reportaufzeichnung* job = aufzeichnung.get();
    std::unique_ptr<Reportengine> jobVorher = DruckjobSetzen(std::move(aufzeichnung));
    QStringList einträge;
    Druckdialog dialogVorher = DruckdialogSetzen([&](Druckdialogzustand& d) {
        einträge = d.Einträge;
        d.Knopf = 1;
        d.Abbruch = false;
        d.Auswahl = 0;
        d.Eintrag = d.Einträge.value(0);
        d.Ausgabeoption = 0;
    });
    Testskript s;
    Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung& w) {
        Fokus(w.Command1[4]);
        Taste(Qt::Key_Space);
    });
    DruckdialogSetzen(std::move(dialogVorher));
    std::unique_ptr<Reportengine> unserer = DruckjobSetzen(std::move(jobVorher));
    ASSERT_EQ(einträge.size(), 1);
    EXPECT_TRUE(einträge[0].startsWith(QStringLiteral("ProtokollKontenListe.LST"))) << einträge[0].toStdString();
    const QString alle = job->Aufrufe.join(u'\n');
    EXPECT_EQ(job->Anzahl(QStringLiteral("PrintEnd")), 1) << alle.toStdString();
    for (const QString& zeile : {QStringLiteral("DefineVariableExt Konten.KontoNr=12'0 [10000000]"),
                                 QStringLiteral("DefineVariableExt Konten.Bezeichnung=C [10000000]"),
                                 QStringLiteral("DefineVariableExt Mandant.MandantNr=1 [8000000]")})
        EXPECT_TRUE(job->Aufrufe.contains(zeile)) << zeile.toStdString() << "\n" << alle.toStdString();
    QStringList versionen;
    for (const QString& z : job->Aufrufe)
        if (z.startsWith(QStringLiteral("DefineFieldExt Bezeichnung=")))
            versionen << z.section(u'=', 1).section(QStringLiteral(" ["), 0, 0);
    EXPECT_EQ(versionen.mid(versionen.size() - 2), (QStringList{QStringLiteral("B"), QStringLiteral("A")})) << alle.toStdString();
}

// "Drucken" through the delivered protocol list: the versions of the record with the time of each
// change, the key and the texts, into a PDF.
TEST_F(ProtokollFenster, DruckenMitDemMitgeliefertenProjekt)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    DruckParameter() = Druckparameter{};
    Programm().ReportVerzeichnis = Ordner(QStringLiteral("Report"));
    ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 0);
    ReportfensterInstallieren();
    std::unique_ptr<Reportengine> jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    const QString pdf = Programm().ReportVerzeichnis + QStringLiteral("Protokoll.pdf");
    QString gewählt;
    Druckdialog dialogVorher = DruckdialogSetzen([&](Druckdialogzustand& d) {
        d.Abbruch = d.Einträge.isEmpty();
        gewählt = d.Eintrag = d.Einträge.value(0);
        d.Knopf = 1;
        d.Ausgabeoption = 3;
        d.Format = 0;
        d.Exportdatei = pdf;
    });
    Testskript s;
    Zeigen(1, QStringLiteral("12'0"), [&](Protokollierung& w) {
        Fokus(w.Command1[4]);
        Taste(Qt::Key_Space);
    });
    DruckdialogSetzen(std::move(dialogVorher));
    DruckjobSetzen(std::move(jobVorher));
    EXPECT_TRUE(gewählt.startsWith(QStringLiteral("ProtokollKontenListe1.LST : "))) << gewählt.toStdString();
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
    const QString text = doc.getAllText(0).text();
    for (const QString& w : {S(u"Änderungsprotokoll Konten"), QStringLiteral("Geändert am"), QStringLiteral("Bezeichnung")})
        EXPECT_TRUE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
    // The two earlier versions, newest first: "B" before "A", each under its key.
    static const QRegularExpression versionen(QStringLiteral("12'0\\s+B\\s[^\\n]*\\n[^\\n]*12'0\\s+A\\s"));
    EXPECT_TRUE(versionen.match(text).hasMatch()) << text.toStdString();
    // The time of a change as date and time of day, read from the field's serial number.
    static const QRegularExpression zeit(QStringLiteral("\\b\\d\\d\\.\\d\\d\\.20\\d\\d \\d\\d:\\d\\d\\b"));
    EXPECT_TRUE(zeit.match(text).hasMatch()) << text.toStdString();
    testutil::PdfSeiteFotografieren(doc, QSize(1169, 827), QStringLiteral("Protokoll_Druck"));
}

// "Drucken" of every other kind through its delivered protocol list: the earlier versions of the
// record, newest first, each with its time of change, its key and its values, amounts formatted,
// under the client and the report date; another record's versions are not printed.
TEST_F(ProtokollFenster, JedeArtDrucktIhreVersionenMitDemMitgeliefertenProjekt)
{
    struct Fall {
        int16_t art;
        const char* tabelle;
        const char* feld;
        const char* text;
        Variant schlüssel;
        const char* felder;   // further fields of the record, set before the first change
        const char* titel;
        std::vector<const char*> zeigt;   // texts of the older version's row, in their order
    };
    const Fall fälle[] = {
        {3, "Buchungsvorlagen", "Nr", "Buchungstext", Variant(int16_t(17)),
         "Ausgangskonto = '4210', Gegenkonto = '1200', Brutto = 1428.5", "Buchungsvorlagen", {"17", "alt", "4210", "1200", "1.428,50"}},
        {4, "Anlagen", "Nr", "Suchname", Variant(int16_t(17)), "Ausgangskonto = '0420', Anschaffungsdatum = '2024-03-01', Anschaffungswert = 2340.5",
         "Anlagen", {"17", "alt", "0420", "01.03.2024", "2.340,50"}},
        {5, "Kostenstellen", "Kostenstelle", "Text", Variant(17.0), "Budget = 4800", "Kostenstellen", {"17", "alt", "4.800,00"}},
        {108, "GWG", "Nr", "Suchname", Variant(int32_t(17)), "Anschaffungsdatum = '2024-05-02', Anschaffungswert = 689.9",
         "Geringwertige Wirtschaftsgüter", {"17", "alt", "02.05.2024", "689,90"}},
    };
    db().Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
    DruckParameter() = Druckparameter{};
    Programm().ReportVerzeichnis = Ordner(QStringLiteral("Report"));
    Programm().AktuellesReportdatum = Date::fromYmd(2025, 3, 31);
    ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 0);
    ReportfensterInstallieren();
    std::unique_ptr<Reportengine> jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    // Prints the protocol of `schlüssel` into `pdf` through the project the dialog offers first;
    // gives the project's entry.
    const auto drucken = [&](int16_t art, const QString& schlüssel, const QString& pdf) {
        QString gewählt;
        Druckdialog dialogVorher = DruckdialogSetzen([&](Druckdialogzustand& d) {
            d.Abbruch = d.Einträge.isEmpty();
            gewählt = d.Eintrag = d.Einträge.value(0);
            d.Knopf = 1;
            d.Ausgabeoption = 3;
            d.Format = 0;
            d.Exportdatei = pdf;
        });
        Testskript s;
        Zeigen(art, schlüssel, [&](Protokollierung& w) {
            Fokus(w.Command1[4]);
            Taste(Qt::Key_Space);
        });
        DruckdialogSetzen(std::move(dialogVorher));
        return gewählt;
    };
    const auto prüfen = [&](const QString& pdf, const QString& titel) {
        QPdfDocument doc;
        EXPECT_EQ(doc.load(pdf), QPdfDocument::Error::None);
        EXPECT_EQ(doc.pageCount(), 1);
        const QString text = doc.getAllText(0).text();
        for (const QString& w : {QStringLiteral("Muster GmbH (Mandant 1)"), QStringLiteral("Stand 31.03.2025"), S(u"Änderungsprotokoll ") + titel,
                                 S(u"Geändert am")})
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << " in " << text.toStdString();
        testutil::PdfSeiteFotografieren(doc, QSize(1169, 827), QStringLiteral("Protokoll_Druck_") + QFileInfo(pdf).completeBaseName());
        return text;
    };
    for (const Fall& f : fälle) {
        const QString tabelle = QString::fromLatin1(f.tabelle), feld = QString::fromLatin1(f.feld), text = QString::fromLatin1(f.text);
        SCOPED_TRACE(f.tabelle);
        Anlegen(tabelle, feld, text, f.schlüssel, QStringLiteral("alt"));
        db().Execute(QStringLiteral("UPDATE ") + tabelle + QStringLiteral(" SET ") + QString::fromUtf8(f.felder), dao::dbFailOnError);
        ASSERT_NO_FATAL_FAILURE(Ändern(f.art, feld, text, f.schlüssel, QStringLiteral("neu"), QStringLiteral("anna"),
                                       Date::fromYmdHms(2025, 1, 10, 9, 0, 0)));
        ASSERT_NO_FATAL_FAILURE(Ändern(f.art, feld, text, f.schlüssel, QStringLiteral("neuer"), QStringLiteral("bernd"),
                                       Date::fromYmdHms(2025, 2, 10, 9, 0, 0)));
        // Another record of the kind with a version of its own.
        const Variant anderer = f.art == 5 ? Variant(18.0) : f.art == 108 ? Variant(int32_t(18)) : Variant(int16_t(18));
        Anlegen(tabelle, feld, text, anderer, QStringLiteral("fremd"));
        ASSERT_NO_FATAL_FAILURE(Ändern(f.art, feld, text, anderer, QStringLiteral("fremd neu"), QStringLiteral("anna"),
                                       Date::fromYmdHms(2025, 1, 12, 9, 0, 0)));
        const QString pdf = Programm().ReportVerzeichnis + tabelle + QStringLiteral(".pdf");
        const QString projekt = ProtokollReportname(QStringLiteral("Protokoll") + tabelle) + QStringLiteral("1.LST");
        EXPECT_TRUE(drucken(f.art, f.schlüssel.toString(), pdf).startsWith(projekt + QStringLiteral(" : ")));
        const QString gedruckt = prüfen(pdf, QString::fromUtf8(f.titel));
        // The two earlier versions, newest first: "neu" before "alt", with the values of each.
        QString muster = QStringLiteral("\\b17\\s+neu\\s[^\\n]*\\n(?:[^\\n]*\\n)*?[^\\n]*");
        for (const char* w : f.zeigt)
            muster += QRegularExpression::escape(QString::fromUtf8(w)) + QStringLiteral("[^\\n]*?");
        EXPECT_TRUE(QRegularExpression(muster).match(gedruckt).hasMatch()) << muster.toStdString() << "\n" << gedruckt.toStdString();
        EXPECT_FALSE(gedruckt.contains(QStringLiteral("fremd"))) << gedruckt.toStdString();
        EXPECT_FALSE(gedruckt.contains(QStringLiteral("neuer"))) << gedruckt.toStdString();
    }
    // Personal accounts: 10005's two versions with their balance, not another customer's.
    ASSERT_NO_FATAL_FAILURE(PersonenkontenFüllen());
    const QString pdf = Programm().ReportVerzeichnis + QStringLiteral("Personenkonten.pdf");
    EXPECT_TRUE(drucken(6, QStringLiteral("10005"), pdf).startsWith(QStringLiteral("ProtokollPersonenkontenListe1.LST : ")));
    const QString gedruckt = prüfen(pdf, QStringLiteral("Personenkonten"));
    static const QRegularExpression versionen(S(u"10005\\s+Müller\\s+100,00\\s[^\\n]*\\n[^\\n]*10005\\s+Müller \"alt\""));
    EXPECT_TRUE(versionen.match(gedruckt).hasMatch()) << gedruckt.toStdString();
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("Fremd"))) << gedruckt.toStdString();
    DruckjobSetzen(std::move(jobVorher));
}

// "Drucken" into a spreadsheet: the time of a change is a date with its time of day in its cell,
// read as the page reads it ("10.01.2025 09:00"), under a format that shows both.
TEST_F(ProtokollFenster, TabelleHaeltDieZeitJederAenderung)
{
    db().Execute(QStringLiteral("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
    DruckParameter() = Druckparameter{};
    Programm().ReportVerzeichnis = Ordner(QStringLiteral("Report"));
    Programm().AktuellesReportdatum = Date::fromYmd(2025, 3, 31);
    ASSERT_GT(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/")), 0);
    ReportfensterInstallieren();
    std::unique_ptr<Reportengine> jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
    const QString k = QStringLiteral("Kostenstellen"), nr = QStringLiteral("Kostenstelle"), text = QStringLiteral("Text");
    Anlegen(k, nr, text, Variant(17.0), QStringLiteral("alt"));
    ASSERT_NO_FATAL_FAILURE(Ändern(5, nr, text, Variant(17.0), QStringLiteral("neu"), QStringLiteral("anna"),
                                   Date::fromYmdHms(2025, 1, 10, 9, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(Ändern(5, nr, text, Variant(17.0), QStringLiteral("neuer"), QStringLiteral("bernd"),
                                   Date::fromYmdHms(2025, 2, 10, 9, 0, 0)));
    const QString datei = Programm().ReportVerzeichnis + QStringLiteral("Protokoll.xlsx");
    Druckdialog dialogVorher = DruckdialogSetzen([&](Druckdialogzustand& d) {
        d.Abbruch = d.Einträge.isEmpty();
        d.Eintrag = d.Einträge.value(0);
        d.Knopf = 1;
        d.Ausgabeoption = 3;
        d.Format = 3;
        d.Exportdatei = datei;
    });
    {
        Testskript s;
        Zeigen(5, QStringLiteral("17"), [&](Protokollierung& w) {
            Fokus(w.Command1[4]);
            Taste(Qt::Key_Space);
        });
    }
    DruckdialogSetzen(std::move(dialogVorher));
    DruckjobSetzen(std::move(jobVorher));
    ASSERT_TRUE(QFile::exists(datei));
    const Blatt b = XlsxLesen(datei);
    // The column headed "Geändert am" and its first row: the version "neu", changed on 10.01.2025
    // at 09:00.
    QString spalte;
    int kopf = 0;
    for (const auto& [ref, z] : b)
        if (z.Wert == S(u"Geändert am")) {
            spalte = ref.left(1);
            kopf = ref.mid(1).toInt();
        }
    ASSERT_FALSE(spalte.isEmpty());
    ASSERT_TRUE(b.count(spalte + QString::number(kopf + 1)));
    const Blattzelle& z = b.at(spalte + QString::number(kopf + 1));
    EXPECT_EQ(z.Typ, QStringLiteral("n"));
    EXPECT_EQ(z.Wert, QStringLiteral("45667.375"));
    EXPECT_EQ(z.Format, QStringLiteral("dd.mm.yyyy hh:mm"));
}

// The way a user reaches the window: the command "Protokoll" of the cost-centre window in the
// main window's work area opens it on the shown cost centre; a deletion added back there shows in
// the cost-centre list afterwards.
TEST_F(ProtokollFenster, AusDerStammmaskeGeoeffnet)
{
    const QString k = QStringLiteral("Kostenstellen"), nr = QStringLiteral("Kostenstelle"), text = QStringLiteral("Text");
    Anlegen(k, nr, text, Variant(int32_t(10)), QStringLiteral("Verwaltung"));
    Anlegen(k, nr, text, Variant(int32_t(20)), QStringLiteral("Vertrieb"));
    ASSERT_NO_FATAL_FAILURE(Ändern(5, nr, text, Variant(int32_t(10)), QStringLiteral("Verwaltung neu"), QStringLiteral("anna"),
                                   Date::fromYmdHms(2025, 1, 10, 9, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(Löschen(5, nr, Variant(int32_t(20)), Date::fromYmdHms(2025, 2, 1, 9, 0, 0)));
    OffenerMandant().StammdatenProtokollAktiv = true;
    auto* m = new StammMaske;
    m->Daten(5);
    QMdiSubWindow* rahmen = haupt->mdi->addSubWindow(m);
    rahmen->resize(900, 600);
    rahmen->show();
    QApplication::processEvents();
    ASSERT_EQ(m->Data1->RecordCount(), 1);
    bool gesehen = false;
    ImDialog(QStringLiteral("Protokollierung"), [&](QDialog& d) {
        auto& w = static_cast<Protokollierung&>(d);
        gesehen = true;
        d.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Protokollierung Kostenstellen"));
        EXPECT_EQ(Zelle(*w.TDBGrid1[0], nr), QStringLiteral("10"));
        EXPECT_EQ(Zelle(*w.TDBGrid1[1], text), QStringLiteral("Verwaltung"));
        Fokus(w.TDBGrid1[0]);
        Taste(Qt::Key_2, Qt::AltModifier);
        Testskript s({vbYes});
        Fokus(w.Command1[1]);
        Taste(Qt::Key_Space);
        Fokus(w.Command1[0]);
        Taste(Qt::Key_Space);
    });
    m->ActiveBar21_ToolClick(QStringLiteral("Protokoll"));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(m->Data1->RecordCount(), 2);
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kostenstelle = 20 AND Text = 'Vertrieb'")), 1);
    rahmen->close();
    QApplication::processEvents();
}

// The accounts window: 1400 renamed "Bank alt", then set back to "Bank" in the protocol window
// opened by its command; the account list shows the stored name again, not the one it held.
TEST_F(ProtokollFenster, KontenlisteZeigtDenZurueckgesetztenNamen)
{
    const QString k = QStringLiteral("Konten"), nr = QStringLiteral("KontoNr"), text = QStringLiteral("Bezeichnung");
    Anlegen(k, nr, text, Variant("1400"), QStringLiteral("Bank"));
    ASSERT_NO_FATAL_FAILURE(Ändern(1, nr, text, Variant("1400"), QStringLiteral("Bank alt"), QStringLiteral("anna"),
                                   Date::fromYmdHms(2025, 1, 10, 9, 0, 0)));
    OffenerMandant().StammdatenProtokollAktiv = true;
    auto* m = new StammMaske;
    m->Daten(1);
    QMdiSubWindow* rahmen = haupt->mdi->addSubWindow(m);
    rahmen->resize(900, 600);
    rahmen->show();
    QApplication::processEvents();
    ASSERT_EQ(m->Data1->RecordCount(), 1);
    ASSERT_EQ(Zelle(*m->TDBGrid1, text), QStringLiteral("Bank alt"));
    bool gesehen = false;
    ImDialog(QStringLiteral("Protokollierung"), [&](QDialog& d) {
        auto& w = static_cast<Protokollierung&>(d);
        gesehen = true;
        d.activateWindow();
        QApplication::processEvents();
        Fokus(w.TDBGrid1[1]);
        EXPECT_EQ(Zelle(*w.TDBGrid1[1], text), QStringLiteral("Bank"));
        Testskript s({vbYes});
        Fokus(w.Command1[1]);
        Taste(Qt::Key_Space);
        EXPECT_EQ(s.texte().size(), 1);
        Fokus(w.Command1[0]);
        Taste(Qt::Key_Space);
    });
    m->ActiveBar21_ToolClick(QStringLiteral("Protokoll"));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = '1400' AND Bezeichnung = 'Bank'")), 1);
    EXPECT_EQ(Zelle(*m->TDBGrid1, text), QStringLiteral("Bank")) << "the list shows the stored record";
    testutil::Bildschirmfoto(haupt.get(), QStringLiteral("StammMaske_Konten_nach_Protokoll"));
    rahmen->close();
    QApplication::processEvents();
}

} // namespace
