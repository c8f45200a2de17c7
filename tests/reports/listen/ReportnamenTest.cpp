// Every report name the program hands to the print dialog has a delivered project of the kind the
// print asks for, and the list window prints through it: the names are gathered from where the
// program defines them (the table of report names, the list types, the master-data kinds and the
// change protocols), and each list is printed on the evaluation client into a PDF whose text shows
// the client and the list's figures.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTest>

#include "../evaluation/AuswertungTestHilfe.h"
#include "admin/Protokollarten.h"
#include "core/Programmstatus.h"
#include "masterdata/Stammarten.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "PdfBild.h"
#include "base/Format.h"
#include "platform/report/Reportprojekt.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/Druckparameter.h"
#include "reports/fenster/DruckLL.h"
#include <QListWidget>
#include <QStyle>
#include "reports/Reportauswahl.h"
#include "reports/Reportnamen.h"
#include "reports/Standardreports.h"
#include "reports/listen/Listendruck.h"
#include "reports/listen/Listentypen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "testutil.h"

namespace {

// A name and the kinds of project its print offers (0: every kind).
struct Gefragt {
    QString Name;
    int32_t Projektart;
};

// Every report name of the program with the kind its print asks for.
std::vector<Gefragt> AlleGefragtenNamen()
{
    std::vector<Gefragt> namen;
    for (const Reportnameneintrag& e : Reportnamen())
        namen.push_back({e.Name, e.Projektart});
    // The list types: the name and kind a new window of the type hands to the print dialog.
    for (const Listentyp& t : Listentypen()) {
        Listenzustand z;
        ListeDaten(z, t.Code);
        const Druckvorgabe v = ListendruckVorgabe(z, ListeOptionen{});
        if (!z.Reportname.isEmpty())
            namen.push_back({z.Reportname, v.AlleReportarten ? 0 : v.Projektart});
    }
    // The master data: the card of one record and the list of all.
    for (const Stammart& s : Stammarten()) {
        if (!s.Druckprojekt.isEmpty())
            namen.push_back({s.Druckprojekt, Projektart::Karte});
        if (!s.Listenprojekt.isEmpty())
            namen.push_back({s.Listenprojekt, 0});
    }
    for (int16_t art = 0; art <= 200; ++art)
        if (const auto p = ProtokollartZu(art))
            namen.push_back({ProtokollReportname(p->Protokolltabelle()), Projektart::Liste});
    return namen;
}

}  // namespace

class Reportnamen : public AuswertungUmgebung {
protected:
    void SetUp() override
    {
        AuswertungUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        db().Execute(u("UPDATE Mandant SET Suchname = 'Muster GmbH'"), dao::dbFailOnError);
        Programm().ReportVerzeichnis = dir.file(u("Report")) + u("/");
        QDir().mkpath(Programm().ReportVerzeichnis);
        ASSERT_GE(StandardreportsBereitstellen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/")), 3);
        Programm().AktuellesReportdatum = Date::fromYmd(2024, 12, 31);
        DruckParameter() = Druckparameter{};
    }
};

TEST_F(Reportnamen, EveryNameHasADeliveredProjectOfItsKind)
{
    const std::vector<Gefragt> namen = AlleGefragtenNamen();
    ASSERT_GE(namen.size(), 60u);
    QStringList fehlend;
    for (const Gefragt& n : namen) {
        const QStringList einträge = ReportEinträge(n.Name, n.Projektart == 0, n.Projektart);
        if (einträge.isEmpty())
            fehlend << n.Name + u(n.Projektart == 3 ? " (Karte)" : n.Projektart == 2 ? " (Liste)" : "");
    }
    EXPECT_TRUE(fehlend.isEmpty()) << fehlend.join(u(", ")).toStdString();
}

// The list window on the evaluation client, printed through the print dialog into a PDF.
class Reportnamendruck : public Reportnamen {
protected:
    void SetUp() override
    {
        Reportnamen::SetUp();
        if (HasFatalFailure())
            return;
        // The accounts of the VAT control list.
        for (const char* k : {"1576", "1776", "8300", "8400"})
            db().Execute(u("UPDATE Konten SET UStVoranmeldung = True WHERE KontoNr = ?"), dao::dbFailOnError, {Variant(u(k))});
        ReportfensterInstallieren();
        jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());
        mdi = new QMdiArea;
        hauptfenster.setCentralWidget(mdi);
        hauptfenster.resize(1300, 800);
        hauptfenster.show();
        hauptfenster.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hauptfenster, 60000));
    }

    void TearDown() override
    {
        DruckdialogSetzen({});
        DruckjobSetzen(std::move(jobVorher));
        ReportausgabeSetzen({});
        Reportnamen::TearDown();
    }

    StammTabellen* Öffnen(int16_t art)
    {
        auto* f = new StammTabellen;
        f->Daten(art);
        QMdiSubWindow* rahmen = mdi->addSubWindow(f);
        rahmen->resize(1250, 720);
        rahmen->show();
        mdi->setActiveSubWindow(rahmen);
        testutil::EreignisseAbarbeiten();
        return f;
    }

    // Presses the tool; the print dialog takes the delivered project of the name it asks for and
    // writes `datei` (PDF). Returns the name the dialog was asked for and the project file.
    std::pair<QString, QString> Drucken(StammTabellen* f, const QString& werkzeug, const QString& datei)
    {
        QString name, projekt;
        DruckdialogSetzen([&](Druckdialogzustand& z) {
            static const QRegularExpression maske(u("Dateimaske: (.*)\\*\\."));
            name = maske.match(z.Rahmentitel).captured(1);
            z.Abbruch = true;
            for (const QString& e : z.Einträge)
                if (e.startsWith(name + u("1.")) && projekt.isEmpty()) {
                    projekt = e.section(u(" : "), 0, 0);
                    z.Abbruch = false;
                    z.Knopf = 1;
                    z.Eintrag = e;
                }
            z.Ausgabeoption = 3;
            z.Format = 0;
            z.Exportdatei = dir.file(datei);
        });
        Testskript s;
        f->ActiveBar21_ToolClick(werkzeug);
        testutil::EreignisseAbarbeiten();
        DruckdialogSetzen({});
        return {name, projekt};
    }

    QMainWindow hauptfenster;
    QMdiArea* mdi = nullptr;
    std::unique_ptr<Reportengine> jobVorher;
};

namespace {

Currency Betrag(const Variant& v, bool* ok)
{
    *ok = false;
    if (v.isNullOrEmpty())
        return {};
    if (v.type() == Variant::Type::Currency || v.type() == Variant::Type::Double) {
        *ok = true;
        return v.toCurrency();
    }
    return {};
}

QString PdfText(const QString& datei, int* seiten = nullptr)
{
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None)
        return {};
    QString text;
    for (int s = 0; s < doc.pageCount(); ++s)
        text += doc.getAllText(s).text() + u'\n';
    if (seiten)
        *seiten = doc.pageCount();
    return text;
}

// The first page of the PDF into the screenshots, upright or across as it is printed.
void Fotografieren(const QString& datei, const QString& name)
{
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None || doc.pageCount() < 1)
        return;
    const QSizeF p = doc.pagePointSize(0);
    testutil::PdfSeiteFotografieren(doc, p.width() > p.height() ? QSize(1169, 827) : QSize(827, 1169), name);
}

}  // namespace

TEST_F(Reportnamendruck, EveryListPrintsItsFiguresThroughItsDeliveredProject)
{
    QSet<QString> bekannt;
    for (const Gefragt& g : AlleGefragtenNamen())
        bekannt.insert(g.Name);
    auto nichts = [](StammTabellen*) {};
    // The window keeps its options from one opening to the next: each case sets what it needs.
    auto häkchen = [](int i, bool an = true) {
        return [i, an](StammTabellen* f) {
            if (f->Check1[size_t(i)]->isChecked() != an)
                f->Check1[size_t(i)]->click();
            testutil::EreignisseAbarbeiten();
        };
    };
    auto auswahl = [](int c, int i) {
        return [c, i](StammTabellen* f) { f->Combo1[size_t(c)]->setCurrentIndex(i); testutil::EreignisseAbarbeiten(); };
    };
    auto option = [](int c, int i) {
        return [c, i](StammTabellen* f) {
            f->SSDBOptSet1[size_t(c)]->SetValue(i);
            emit f->SSDBOptSet1[size_t(c)]->Click(i);
            testutil::EreignisseAbarbeiten();
        };
    };
    auto und = [](std::function<void(StammTabellen*)> a, std::function<void(StammTabellen*)> b) {
        return [a, b](StammTabellen* f) { a(f); b(f); };
    };
    const struct Fall {
        const char* name;   // the name the print asks for
        int16_t art;
        std::function<void(StammTabellen*)> einstellen;
        const char* werkzeug;
        const char* zeigt = nullptr;   // a text of the list the PDF shows
        bool beträge = true;           // the list has amounts (the outlines of this client stay 0)
    } fälle[] = {
        {"UStVor", 710, nichts, "Drucken"},
        {"KtoKz", 707, option(0, 0), "Drucken"},
        {"KtoUSt", 707, option(0, 1), "Drucken"},
        {"SuSa", 706, option(0, 0), "Drucken"},
        {"MonatswertSuSa", 706, option(0, 1), "Drucken"},
        {"BWAZ", 705, und(häkchen(2, false), option(1, 0)), "Drucken"},
        {"BWAP", 705, und(häkchen(2, false), option(1, 1)), "Drucken"},
        {"BWAGZ", 705, und(und(option(1, 0), häkchen(2)), auswahl(2, 0)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGP", 705, und(option(1, 1), häkchen(2)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGQ", 705, und(und(option(1, 0), häkchen(2)), auswahl(2, 1)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGM", 705, und(und(option(1, 0), häkchen(2)), auswahl(2, 2)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGS", 705, und(und(option(1, 0), häkchen(2)), auswahl(2, 3)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGV3Jahre", 705, und(und(option(1, 0), häkchen(2)), auswahl(2, 4)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAGV8Jahre", 705, und(und(option(1, 0), häkchen(2)), auswahl(2, 9)), "Drucken", "Vorläufiges Ergebnis", false},
        {"BWAKNZ", 705, und(option(1, 0), häkchen(2)), "KontenNachweis", "Kontennachweis BWA", false},
        {"G1Jour", 404, auswahl(1, 1), "Drucken"},
        {"G2Jour", 404, auswahl(1, 2), "Drucken"},
        {"G3Jour", 404, auswahl(1, 3), "Drucken"},
        {"G4Jour", 404, auswahl(1, 4), "Drucken"},
        {"G5Jour", 404, auswahl(1, 5), "Drucken"},
        {"G6Jour", 404, auswahl(1, 6), "Drucken"},
        {"UStJahr", 711, nichts, "Drucken"},
        {"Konto", 401, nichts, "Drucken", "Erlöse 19 %", false},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        StammTabellen* f = Öffnen(c.art);
        c.einstellen(f);
        const QString pdf = u(c.name) + u(".pdf");
        const auto [name, projektdatei] = Drucken(f, u(c.werkzeug), pdf);
        EXPECT_EQ(name, u(c.name));
        EXPECT_TRUE(bekannt.contains(name)) << name.toStdString();
        ASSERT_FALSE(projektdatei.isEmpty()) << "kein Projekt für " << name.toStdString();
        int seiten = 0;
        const QString text = PdfText(dir.file(pdf), &seiten);
        ASSERT_GE(seiten, 1);
        EXPECT_TRUE(text.contains(u("Muster GmbH"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("Stand 31.12.2024"))) << text.toStdString();
        // The figures: every non-zero amount of the grid in a column the project prints.
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(Programm().ReportVerzeichnis + projektdatei, p), 0);
        QSet<QString> felder;
        for (const Reportspalte& s : p.Spalten)
            if (s.Format == u("#,##0.00"))
                felder.insert(s.Feld);
        TDBGrid* g = f->TDBGrid2->isVisible() ? f->TDBGrid2 : f->TDBGrid1;
        int geprüft = 0;
        for (int k = 0; k < g->SpaltenAnzahl(); ++k) {
            const TDBSpalte& sp = g->Columns(k);
            const QString feld = sp.DataField.isEmpty() ? sp.Caption : sp.DataField;
            if (!felder.contains(feld) && !felder.contains(feld.section(u'.', -1)))
                continue;
            for (long r = 0; r < g->ZeilenAnzahl(); ++r) {
                bool ok = false;
                const Currency betrag = Betrag(g->CellValue(k, r), &ok);
                if (!ok || betrag.isZero())
                    continue;
                ++geprüft;
                const QString wert = Format(Variant(betrag), u("#,##0.00"));
                EXPECT_TRUE(text.contains(wert)) << feld.toStdString() << " Zeile " << r << ": " << wert.toStdString();
            }
        }
        if (c.zeigt)
            EXPECT_TRUE(text.contains(u(c.zeigt))) << c.zeigt << " in " << text.toStdString();
        if (c.beträge)
            EXPECT_GT(geprüft, 0) << "keine Beträge der Liste im Projekt " << projektdatei.toStdString();
        Fotografieren(dir.file(pdf), u("Reportname_") + name);
        f->parentWidget()->close();
        testutil::EreignisseAbarbeiten();
    }
}

TEST_F(Reportnamendruck, VatControlListPrintsItsColumnsTotalsAndPayableAmount)
{
    // The first quarter of 2024 with one more purchase in March: revenue 8400 1 200,00 and 8300
    // 300,00, output VAT 190,00, input VAT 95,00 + 9,50; the payable amount is 190,00 - 104,50.
    Buchen(Testbuchung{10, Date::fromYmd(2024, 3, 28), true, "1200", "4930", "1576", Euro(59.5), Euro(50), Euro(9.5), false}, 0);
    StammTabellen* f = Öffnen(710);
    f->SSDBOptSet1[0]->SetValue(0);
    emit f->SSDBOptSet1[0]->Click(0);
    f->Combo1[0]->setCurrentIndex(12);   // "1. Quartal"
    testutil::EreignisseAbarbeiten();
    const auto [name, projekt] = Drucken(f, u("Drucken"), u("UStVor.pdf"));
    EXPECT_EQ(name, u("UStVor"));
    ASSERT_EQ(projekt, u("UStVor1.LST"));
    int seiten = 0;
    const QString text = PdfText(dir.file(u("UStVor.pdf")), &seiten);
    ASSERT_EQ(seiten, 1) << text.toStdString();
    for (const char* w : {"USt-Voranmeldung Kontroll-Liste", "Januar - März 2024", "Konto", "Bezeichnung", "Erlös", "MwSt", "VorSt",
                          "1576", "Vorsteuer 19 %", "104,50", "1776", "Umsatzsteuer 19 %", "190,00", "8300", "300,00", "8400",
                          "1.200,00", "1.500,00", "Zahllast (MwSt - VorSt): 85,50"})
        EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
    // The total row below the accounts: revenue, output VAT and input VAT in that order.
    static const QRegularExpression summen(u("1\\.500,00\\s+190,00\\s+104,50"));
    EXPECT_TRUE(summen.match(text).hasMatch()) << text.toStdString();
    Fotografieren(dir.file(u("UStVor.pdf")), u("Reportname_UStVor_Kontrollliste"));
}

TEST_F(Reportnamen, PrintDialogShowsTheFileNamesAsTheyAre)
{
    // The EÜR forms and their account proof: each row shows its name whole, the marks above the
    // capital "Ü" inside the row (a row of the font's height alone cut them off: "EUR2025.CRD").
    DruckLL d;
    Druckdialogzustand z;
    z.Rahmentitel = u("Reportdateien  (Dateimaske: EÜR*.)");
    z.Einträge = ReportEinträge(u("EÜR"), true, 0);
    z.Auswahl = 0;
    d.Laden(z);
    d.show();
    testutil::EreignisseAbarbeiten();
    QListWidget* l = d.findChild<QListWidget*>(u("List1"));
    ASSERT_NE(l, nullptr);
    ASSERT_GE(l->count(), 22);
    const QFontMetrics fm = l->fontMetrics();
    for (int i = 0; i < l->count(); ++i) {
        const QString text = l->item(i)->text();
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(u("EÜR")));
        // The text stands centred in its row: its highest and lowest ink lie inside the row.
        const QRect zeile = l->visualItemRect(l->item(i));
        const int grundlinie = zeile.top() + (zeile.height() - fm.height()) / 2 + fm.ascent();
        const QRect tinte = fm.boundingRect(text);
        EXPECT_GE(grundlinie + tinte.top(), zeile.top()) << "Zeile " << zeile.height() << ", Schrift " << fm.height();
        EXPECT_LE(grundlinie + tinte.bottom(), zeile.bottom());
    }
    EXPECT_TRUE(l->item(l->count() - 1)->text().startsWith(u("EÜRKontennachweis1.LST : ")));
    testutil::Bildschirmfoto(&d, u("DruckLL_EUR"));
}
