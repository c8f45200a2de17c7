// The VAT of a month kept as a new user keeps it, by keys inside the program's main window, for each
// chart the program delivers: a new client by "Stammdaten" > "Neuen Mandanten anlegen", the chart
// copied in from the accounts window, four bookings typed into the booking mask whose rates change
// from one to the next, an e-invoice handed from the document window into the mask, a line of a
// bank statement posted with its contra and VAT account, then the pre-return of the month: the
// control list, the official form view, the printed form and the ELSTER data.
//
// Worked out by hand (March 2025):
//   sales at 19 %:  1.190,00 + 238,00 gross = 1.200,00 net (Kz 81), 228,00 VAT
//   sales at 7 %:     535,00 gross          =   500,00 net (Kz 86),  35,00 VAT
//   input VAT:  books 7 % of 107,00 = 7,00; e-invoice 19 % of 209,80 = 39,86;
//               telephone 19 % of 59,50 gross = 9,50                   (Kz 66)  56,36
//   payable: 228,00 + 35,00 - 56,36                                     (Kz 83) 206,64
#include <map>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "../import/Importfenster.h"
#include "../tax/ElsterTestzertifikat.h"
#include "ImDialog.h"
#include "MandantUmgebung.h"
#include "PdfBild.h"
#include "Tastenfolge.h"
#include "app/Programmfenster.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandantenliste.h"
#include "core/Optionen.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "import/fenster/ImportKontoauszug.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/geheim/Geheimnisspeicher.h"
#include "platform/report/Reportmaschine.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "shell/MDIForm1.h"
#include "shell/MandantWechselForm.h"
#include "tax/elster/ElsterEinstellungen.h"
#include "tax/elster/ElsterErsatz.h"
#include "tax/fenster/ElsterDialoge.h"
#include "tax/fenster/mElster.h"
#include "ui/Fensterregister.h"
#include "testutil.h"

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace tasten;

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

Currency Eur(const char* text)
{
    return *Currency::parseGerman(QString::fromUtf8(text));
}

// The accounts of one delivered chart that the month needs.
struct Kontenplan {
    const char* name;
    const char* kurz;   // for the pictures
    const char* bank;
    const char* erlöse19;
    const char* erlöse7;
    const char* bücher;        // expense at 7 %
    const char* bürobedarf;    // expense at 19 %
    const char* telefon;       // expense at 19 %
    const char* vorsteuer7;
    const char* vorsteuer19;
    const char* umsatzsteuer7;
    const char* umsatzsteuer19;
};

const Kontenplan Pläne[] = {
    {"Kontenplan 03 Prozessgliederung", "03", "1200", "8400", "8300", "4940", "4930", "4920", "1571", "1576", "1771", "1776"},
    {"Kontenplan 04 Abschlussgliederung", "04", "1800", "4400", "4300", "6820", "6815", "6805", "1401", "1406", "3801", "3806"},
};

void PrintTo(const Kontenplan& p, std::ostream* os)
{
    *os << p.name;
}

// What the mask shows of a booking, or what its journal row holds.
struct Buchungsbild {
    QString Datum, Text, Ausgang, Gegen, UStKonto;
    bool Ausgabe = false;
    Currency Satz, Brutto, UStBetrag, Netto;
    bool operator==(const Buchungsbild&) const = default;
};

void PrintTo(const Buchungsbild& b, std::ostream* os)
{
    *os << b.Datum.toStdString() << " \"" << b.Text.toStdString() << "\" " << b.Ausgang.toStdString() << "/"
        << b.Gegen.toStdString() << (b.Ausgabe ? " Ausgabe" : " Einnahme") << ", USt-Kto " << b.UStKonto.toStdString() << ", "
        << b.Satz.toPlainString().toStdString() << " %, Brutto " << b.Brutto.toPlainString().toStdString() << ", USt "
        << b.UStBetrag.toPlainString().toStdString() << ", Netto " << b.Netto.toPlainString().toStdString();
}

// The amount a number field shows ("7,00", "1.234,50"; an empty field 0).
Currency Gezeigt(const TDBNumber* feld)
{
    const auto d = TDBNumber::TextLesen(feld->text());
    return d ? Currency::fromDouble(*d) : Currency();
}

void Ereignisse()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Clicks the tool `name` of a tool band as the mouse does.
void Werkzeugklick(QToolBar* band, const char* name)
{
    ASSERT_TRUE(band);
    for (QAction* a : band->actions())
        if (a->objectName() == u(name)) {
            QWidget* knopf = band->widgetForAction(a);
            ASSERT_TRUE(knopf && knopf->isVisible() && knopf->isEnabled()) << name;
            QTest::mouseClick(knopf, Qt::LeftButton);
            Ereignisse();
            return;
        }
    FAIL() << "no tool " << name;
}

// Presses a button with the space bar, the focus put on it first.
void Drücken(QPushButton* knopf)
{
    ASSERT_TRUE(knopf && knopf->isEnabled());
    knopf->setFocus();
    QTest::keyClick(knopf, Qt::Key_Space);
    Ereignisse();
}

class UStKette : public MandantUmgebung, public ::testing::WithParamInterface<Kontenplan> {
protected:
    // The clock in April 2025: the new client keeps 2025, and the pre-return of March is due.
    UStKette() : MandantUmgebung(Date::fromYmd(2025, 4, 8)) {}

    void SetUp() override
    {
        // The folder the build delivers beside the program: chart file, forms, field texts, ELSTER.
        qputenv("QZBUCH_SHARE", QZ_LIEFERORDNER);
        MandantUmgebung::SetUp();
        // The books of another client are open when the user starts the new one.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2025));
        // The list of the clients, as the program's start reads it.
        MandantenEinlesen();
        Programm().ReportVerzeichnis = QStringLiteral(QZ_LIEFERORDNER) + u("Report/");
        Programm().DruckmodulVersion = ReportengineVersion;
        DruckParameter() = Druckparameter{};
        ProgrammfensterRegistrieren();
        Optionen().AutoSichernProgEnde = false;

        // The print dialog answers with a PDF file; the report engine writes it.
        dialogVorher = DruckdialogSetzen([this](Druckdialogzustand& d) {
            ++druckdialoge;
            d.Abbruch = pdfDatei.isEmpty();
            if (d.Abbruch)
                return;
            d.Knopf = 1;
            d.Auswahl = 0;
            d.Eintrag = d.Einträge.value(0);
            d.Ausgabeoption = 3;   // file
            d.Format = 0;          // PDF
            d.Exportdatei = pdfDatei;
        });
        jobVorher = DruckjobSetzen(std::make_unique<Reportmaschine>());

        // ELSTER: the program's own substitute library, a certificate with its PIN in the keyring,
        // the sender and the tax number; the protocol PDF is not shown in a viewer.
        ElsterbibliothekSetzen(std::make_unique<ElsterErsatz>(QStringLiteral(QZ_LIEFERORDNER) + u("elster/")));
        GeheimnisspeicherSetzen(std::make_unique<SpeicherGeheimnisse>());
        const QString pfx = dir.path() + u("zertifikat.pfx");
        ASSERT_TRUE(testutil::writeFile(pfx, Zertifikatsdatei(pin)));
        elsterAnzeigeVorher = ElsterDialoganzeigeSetzen([this](QDialog& d) {
            elsterDialoge << d.objectName();
            return int(QDialog::Accepted);
        });
        PdfExternSetzen([](const QString&) { return true; });
        IniSchreiben(QString(), u("AlleMandanten"), u("ElsterPDFAnzeige"), Variant(u("1")));
        zertifikat = pfx;

        h = new MDIForm1;
        // A modal window that nobody serves would hold the test: after a minute (however long a
        // busy machine takes to serve one) it is named and closed.
        auto* wächter = new QTimer(h);
        QObject::connect(wächter, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            modalTakte = modal && modal == letztesModal ? modalTakte + 1 : 0;
            letztesModal = modal;
            if (modal && modalTakte >= 60) {
                ADD_FAILURE() << "a modal window stayed open: " << modal->objectName().toStdString() << " \""
                              << modal->windowTitle().toStdString() << "\"";
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
                else
                    modal->close();
            }
        });
        wächter->start(1000);
        h->MDIForm_Load();
        h->resize(1280, 900);
        h->show();
        h->activateWindow();
        QApplication::setActiveWindow(h);
        EXPECT_TRUE(QTest::qWaitForWindowActive(h, 60000));
        Ereignisse();
    }

    void TearDown() override
    {
        if (h) {
            Meldungsskript still;
            h->close();
            delete h.data();
        }
        FensterregisterLeeren();
        BelegDokuExtERg::DateiwahlSetzen({});
        DruckdialogSetzen(std::move(dialogVorher));
        DruckjobSetzen(std::move(jobVorher));
        ElsterDialoganzeigeSetzen(elsterAnzeigeVorher);
        PdfExternSetzen({});
        ElsterbibliothekSetzen(nullptr);
        GeheimnisspeicherSetzen(nullptr);
        MandantUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    void Foto(const QString& name) { testutil::Bildschirmfoto(h, name + u("_") + u(GetParam().kurz)); }

    // Alt + `menü`, then `eintrag` in the menu that opened; the entry chosen must be `befehl`.
    void Menü(Qt::Key menü, Qt::Key eintrag, const char* befehl)
    {
        Aktivieren();
        QWidget* fokus = QApplication::focusWidget();
        QTest::keyClick(fokus ? fokus : h.data(), menü, Qt::AltModifier);
        Ereignisse();
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(m) << "no menu opened";
        QAction* gewählt = nullptr;
        for (QAction* a : m->actions())
            if (a->objectName() == u(befehl))
                gewählt = a;
        ASSERT_TRUE(gewählt) << befehl;
        QObject::connect(gewählt, &QAction::triggered, h, [&] { befehlGelaufen = true; }, Qt::SingleShotConnection);
        befehlGelaufen = false;
        QTest::keyClick(m, eintrag);
        Ereignisse();
        EXPECT_TRUE(befehlGelaufen) << befehl << " was not chosen";
    }

    // The main window is the active one again once a dialog over it has closed.
    void Aktivieren()
    {
        h->activateWindow();
        QApplication::setActiveWindow(h);
        EXPECT_TRUE(QTest::qWaitForWindowActive(h, 60000));
        Ereignisse();
    }

    QWidget* AktivesFenster() const
    {
        QMdiSubWindow* s = h->mdiArea()->activeSubWindow();
        return s ? s->widget() : nullptr;
    }

    void AlleSchließen()
    {
        Meldungsskript still;
        for (QMdiSubWindow* s : h->mdiArea()->subWindowList())
            s->close();
        Ereignisse();
    }

    // A value of the client's database.
    Variant Wert(const QString& sql, const std::vector<Variant>& werte = {})
    {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, werte);
        return rs->Eof() ? Variant::null() : rs->Value(0);
    }

    // What the booking mask shows now.
    static Buchungsbild Maske(const Buchungsmaske& f)
    {
        Buchungsbild b;
        b.Datum = f.TDBDate1[0]->text();
        b.Text = f.VorlageText->Text();
        b.Ausgang = f.KontoAusgang->currentText().section(u' ', 0, 0);
        b.Gegen = f.KontoGegen->currentText().section(u' ', 0, 0);
        b.UStKonto = f.KontoUSt->currentText().section(u' ', 0, 0);
        b.Ausgabe = f.SSDBOptSet1[0]->CodeWert().startsWith(u'-');
        b.Satz = Gezeigt(f.UStProzentSatz);
        b.Brutto = Gezeigt(f.TDBNumber1[0]);
        b.UStBetrag = Gezeigt(f.TDBNumber1[1]);
        b.Netto = Gezeigt(f.TDBNumber1[2]);
        return b;
    }

    // The journal row of a booking.
    Buchungsbild Gespeichert(const QString& bedingung)
    {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            u("SELECT Belegdatum, Buchungstext, Ausgangskonto, Gegenkonto, UStKonto, EA, UStProzent, Brutto, UStBetrag, Netto "
              "FROM Journal WHERE ") + bedingung + u(" ORDER BY LfdNr DESC"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        Buchungsbild b;
        if (rs->Eof())
            return b;
        b.Datum = rs->Value(0).toDate().toGerman();
        b.Text = rs->Value(1).toString();
        b.Ausgang = rs->Value(2).toString();
        b.Gegen = rs->Value(3).toString();
        b.UStKonto = rs->Value(4).isNullOrEmpty() ? QString() : rs->Value(4).toString();
        b.Ausgabe = rs->Value(5).toBool();
        for (int i = 6; i < 10; ++i) {
            const Currency c = rs->Value(i).isNullOrEmpty() ? Currency() : rs->Value(i).toCurrency();
            (i == 6 ? b.Satz : i == 7 ? b.Brutto : i == 8 ? b.UStBetrag : b.Netto) = c;
        }
        return b;
    }

    QPointer<MDIForm1> h;
    QPointer<QWidget> letztesModal;
    int modalTakte = 0;
    bool befehlGelaufen = false;
    QString pdfDatei;
    int druckdialoge = 0;
    Druckdialog dialogVorher;
    std::unique_ptr<Reportengine> jobVorher;
    Dialoganzeige elsterAnzeigeVorher;
    QStringList elsterDialoge;
    const QString pin = u("Kette 2025");
    QString zertifikat;
};

TEST_P(UStKette, VomNeuenMandantenBisZurVoranmeldungStimmtJedeZahl)
{
    const Kontenplan& p = GetParam();

    // ----- The new client, by "Stammdaten" > "Neuen Mandanten anlegen". ----------------------
    {
        Testskript s({vbOK});
        bool angelegt = false;
        ImDialog(u("MandantWechselForm"), [&](QDialog& d) {
            auto& f = static_cast<MandantWechselForm&>(d);
            Ereignisse();
            EXPECT_EQ(f.windowTitle(), u("Neuen Mandanten anlegen"));
            EXPECT_EQ(f.MandantNr->text(), u("2")) << "the next free number is offered";
            f.Suchname->setFocus();
            Taste(Qt::Key_A, Qt::ControlModifier);
            Tippen(u("Gärtnerei Lindner ") + u(p.kurz));
            testutil::Bildschirmfoto(&f, u("UStKette_NeuerMandant_") + u(p.kurz));
            Drücken(f.Command1[1]);
            angelegt = !f.isVisible();
        });
        ASSERT_NO_FATAL_FAILURE(Menü(Qt::Key_S, Qt::Key_N, "StammdatenMandantNeu"));
        ASSERT_TRUE(angelegt);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(u("Der neue Mandant wurde erfolgreich angelegt!")));
    }
    ASSERT_EQ(OffenerMandant().AktuellerMandant, 2);
    ASSERT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025);
    AlleSchließen();

    // ----- The chart copied in: "Stammdaten" > "Konten", tool "Import". -------------------------
    ASSERT_NO_FATAL_FAILURE(Menü(Qt::Key_S, Qt::Key_K, "StammdatenKonten"));
    auto* konten = dynamic_cast<StammMaske*>(AktivesFenster());
    ASSERT_TRUE(konten) << "the accounts window did not open";
    {
        Testskript s({vbYes, vbOK});
        bool kopiert = false;
        ImDialog(u("KopieKontenrahmen"), [&](QDialog& k) {
            // The chart list and the button "Importieren" (the window's own header is not needed).
            auto* liste = k.findChild<QListWidget*>(u("List1"));
            auto* importieren = k.findChild<QPushButton*>(u("Command1(1)"));
            ASSERT_TRUE(liste && importieren);
            Ereignisse();
            liste->setFocus();
            for (int i = 0; i < liste->count() && (!liste->currentItem() || liste->currentItem()->text() != u(p.name)); ++i)
                Taste(Qt::Key_Down);
            ASSERT_TRUE(liste->currentItem());
            ASSERT_EQ(liste->currentItem()->text(), u(p.name));
            Ereignisse();
            testutil::Bildschirmfoto(&k, u("UStKette_Kontenplan_") + u(p.kurz));
            Drücken(importieren);
            kopiert = !k.isVisible();
        });
        ASSERT_NO_FATAL_FAILURE(Werkzeugklick(konten->Band, "Import"));
        ASSERT_TRUE(kopiert);
        ASSERT_EQ(s.texte().size(), 2) << s.texte().join(u(" / ")).toStdString();
        EXPECT_TRUE(s.texte()[1].startsWith(u("Importierte Konten: "))) << s.texte()[1].toStdString();
    }
    for (const char* k : {p.bank, p.erlöse19, p.erlöse7, p.bücher, p.bürobedarf, p.telefon, p.vorsteuer7, p.vorsteuer19,
                          p.umsatzsteuer7, p.umsatzsteuer19})
        EXPECT_FALSE(Wert(u("SELECT Bezeichnung FROM Konten WHERE KontoNr = ?"), {Variant(u(k))}).isNullOrEmpty()) << k;
    AlleSchließen();

    // ----- Four bookings typed into the mask, each forcing another VAT than the one before. ---
    Aktivieren();
    h->Befehl(u("BuchenBearbeiten"));
    Ereignisse();
    auto* maske = dynamic_cast<Buchungsmaske*>(AktivesFenster());
    ASSERT_TRUE(maske) << "the booking mask did not open";
    Buchungsmaske& f = *maske;
    struct Fall {
        const char* datum;
        const char* gegen;
        const char* text;
        bool ausgabe;
        const char* brutto;
        const char* ustKonto;
        const char* satz;
        const char* ust;
        const char* netto;
    };
    const Fall fälle[] = {
        {"03.03.2025", p.erlöse19, "Verkauf Rechnung AR-2025-031", false, "1190", p.umsatzsteuer19, "19", "190", "1000"},
        {"05.03.2025", p.erlöse7, "Verkauf Rechnung AR-2025-032", false, "535", p.umsatzsteuer7, "7", "35", "500"},
        {"07.03.2025", p.bücher, "Fachbücher Rechnung 88412", true, "107", p.vorsteuer7, "7", "7", "100"},
        {"10.03.2025", p.erlöse19, "Verkauf Rechnung AR-2025-033", false, "238", p.umsatzsteuer19, "19", "38", "200"},
    };
    {
        Testskript s;
        for (const Fall& fall : fälle) {
            SCOPED_TRACE(fall.text);
            f.TDBGrid1->setFocus();
            Taste(Qt::Key_F9);
            ASSERT_TRUE(f.Bearbeitungsmodus);
            Tippen(u(fall.datum));
            std::map<QString, QString> eingaben{{u("KontoAusgang"), u("<Leeren>") + u(p.bank)},
                                                {u("KontoGegen"), u("<Leeren>") + u(fall.gegen)},
                                                {u("VorlageText"), u("<Leeren>") + u(fall.text)}};
            if (fall.ausgabe != f.SSDBOptSet1[0]->CodeWert().startsWith(u'-'))
                eingaben[u("SSDBOptSet1(0).Option(0)")] = u("<Rechts>");
            ASSERT_NO_FATAL_FAILURE(Durchtippen(eingaben, u("TDBNumber1(0)")));
            Tippen(u(fall.brutto));
            const Buchungsbild gezeigt = Maske(f);
            const Buchungsbild erwartet{u(fall.datum), u(fall.text), u(p.bank), u(fall.gegen), u(fall.ustKonto), fall.ausgabe,
                                        Eur(fall.satz), Eur(fall.brutto), Eur(fall.ust), Eur(fall.netto)};
            EXPECT_EQ(gezeigt, erwartet);
            if (&fall == &fälle[2])
                Foto(u("UStKette_Buchungsmaske_Vorsteuer"));
            Taste(Qt::Key_F9);
            ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(u(" / ")).toStdString();
            EXPECT_EQ(Gespeichert(u("NOT Neubuchung")), gezeigt) << "the saved row differs from the mask";
        }
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u(" / ")).toStdString();
    }

    // ----- An incoming XRechnung handed from the document window into a booking. --------------
    // The invoice of 11.03.2025: 19 % on 209,80 net (after an allowance) and 7 % on 138,00.
    // Its 19 % line goes to office supplies.
    {
        OffenerMandant().BelegDokumentAnzeigeform = 2;
        OffenerMandant().BelegDokumentVerzeichnisFixieren = false;
        const QString eingang = dir.path() + u("eingang/");
        QDir().mkpath(eingang);
        const QString rechnung = eingang + u("xrechnung_buerobedarf.xml");
        QString xml = QString::fromUtf8(testutil::readFile(testutil::fixture(u("erechnung/cii_xrechnung_buerobedarf.xml"))));
        xml.replace(u("format=\"102\">2024"), u("format=\"102\">2025"));
        ASSERT_TRUE(testutil::writeFile(rechnung, xml.toUtf8()));
        BelegDokuExtERg::DateiwahlSetzen([&](const QString&, const QString&, const QString&, const QString&) { return rechnung; });
        EinstellungSchreiben(u("ImportERgRgArt"), u("1"));
        EinstellungSchreiben(u("ExternerViewerERechnungBuchungshilfeDateiAction"), u("2"));
        EinstellungSchreiben(u("ImportERgSteuerZuweisungenEingang"), u("S (Normal)~19~") + u(p.bürobedarf) + u("~") + u(p.vorsteuer19)
                                                                       + u("|S (Normal)~7~") + u(p.bücher) + u("~") + u(p.vorsteuer7));
        // The question before the assistant's default fields are put in.
        Testskript s({vbYes});
        f.TDBGrid1->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Tippen(u("11.03.2025"));
        ASSERT_NO_FATAL_FAILURE(Durchtippen({{u("KontoAusgang"), u("<Leeren>") + u(p.bank)}}, u("KontoGegen")));
        bool übergeben = false;
        ImDialog(u("BelegDokuExtERg"), [&](QDialog& d) {
            auto& b = static_cast<BelegDokuExtERg&>(d);
            Ereignisse();
            Drücken(b.Command1[5]);   // choose the e-invoice
            Drücken(b.Command1[7]);   // the assistant's default fields, once for the new client
            testutil::Bildschirmfoto(&b, u("UStKette_ERechnung_") + u(p.kurz));
            Drücken(b.Command1[6]);   // hand over
            übergeben = !b.isVisible();
        });
        Taste(Qt::Key_F9, Qt::ControlModifier);
        Ereignisse();
        QApplication::setActiveWindow(h);
        ASSERT_TRUE(übergeben);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        EXPECT_EQ(s.texte().size(), 1) << s.texte().join(u(" / ")).toStdString();
        const Buchungsbild gezeigt = Maske(f);
        EXPECT_EQ(gezeigt, (Buchungsbild{u("11.03.2025"), u("Rg BB-2024-03117 vom 11.03.2025"), u(p.bank), u(p.bürobedarf),
                                         u(p.vorsteuer19), true, Eur("19"), Eur("249,66"), Eur("39,86"), Eur("209,80")}));
        Foto(u("UStKette_ERechnung_uebernommen"));
        f.TDBNumber1[0]->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(Gespeichert(u("NOT Neubuchung")), gezeigt) << "the saved row differs from the mask";
        EXPECT_EQ(s.texte().size(), 1) << s.texte().join(u(" / ")).toStdString();
    }
    AlleSchließen();

    // ----- A bank statement: the telephone bill posted with its contra and VAT account. ---------
    ASSERT_TRUE(testutil::writeFile(dir.file(u("auszug_maerz.csv")),
                                    "Datum;Beschreibung;Betrag\r\n"
                                    "20.03.2025;Telefonrechnung März 2025 Nr. 7731;\"59,50\"\r\n"));
    {
        QPointer<ImportKontoauszug> fenster;
        const bool bedient = BefehlBedienen<ImportKontoauszug>(
            *h, u("ImportKontoauszug"), fenster,
            [&](ImportKontoauszug& k) {
                k.Importformat->setFocus();
                Ereignisse();
                ASSERT_EQ(Fokus(), k.Importformat) << Fokusname().toStdString();
                for (int i = 0; i < 40 && k.Importformat->currentIndex() != 19; ++i)
                    Taste(k.Importformat->currentIndex() < 19 ? Qt::Key_Down : Qt::Key_Up);
                ASSERT_EQ(k.Importformat->currentIndex(), 19);
                k.File1->setFocus();
                for (int i = 0; i < k.File1->count() && (!k.File1->currentItem() || k.File1->currentItem()->text() != u("auszug_maerz.csv")); ++i)
                    Taste(Qt::Key_Down);
                ASSERT_TRUE(k.File1->currentItem());
                Taste(Qt::Key_Return);
                ASSERT_EQ(k.Tabelle().Zeilenanzahl(), 1);
                k.Finanzkonto->setFocus();
                Tippen(u(p.bank));
                Taste(Qt::Key_Return);
                TDBGrid* g = k.TDBGrid1->Split(0);
                for (const auto& [spalte, text] : {std::pair{int(Importtabelle::GegKto), p.telefon}, {int(Importtabelle::UStKto), p.vorsteuer19}}) {
                    g->setFocus();
                    QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
                    g->SetCol(spalte);
                    Taste(Qt::Key_F2);
                    Taste(Qt::Key_A, Qt::ControlModifier);
                    Tippen(u(text));
                    Taste(Qt::Key_Return);
                    Ereignisse();
                    EXPECT_EQ(k.Tabelle().Zellentext(1, spalte), u(text));
                }
                EXPECT_EQ(k.Tabelle().Zellentext(1, Importtabelle::Text), u("Telefonrechnung März 2025 Nr. 7731"));
                testutil::Bildschirmfoto(&k, u("UStKette_Kontoauszug_") + u(p.kurz));
                Testskript s({vbOK});
                Drücken(k.Command1[1]);
                ASSERT_EQ(s.texte().size(), 1);
                EXPECT_TRUE(s.texte()[0].contains(u("Erzeugte Buchungen: 1"))) << s.texte()[0].toStdString();
            },
            [](ImportKontoauszug& k) {
                k.TabelleGeändert = false;
                k.close();
            });
        ASSERT_TRUE(bedient);
    }
    EXPECT_EQ(Gespeichert(u("Buchungsart = 'IM'")),
              (Buchungsbild{u("20.03.2025"), u("Telefonrechnung März 2025 Nr. 7731"), u(p.bank), u(p.telefon), u(p.vorsteuer19), true,
                            Eur("19"), Eur("59,50"), Eur("9,50"), Eur("50,00")}));
    EXPECT_EQ(Wert(u("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 6);

    // ----- The pre-return of March: "Auswerten" > "Umsatzsteuer-Voranmeldung". -----------------
    Aktivieren();
    h->Befehl(u("AuswertenUStVA"));
    Ereignisse();
    auto* liste = dynamic_cast<StammTabellen*>(AktivesFenster());
    ASSERT_TRUE(liste) << "the list window did not open";
    StammTabellen& l = *liste;
    ASSERT_EQ(l.Zustand().Listenart, 710);
    // March, without the accounts of no movement.
    l.Combo1[0]->setFocus();
    for (int i = 0; i < 20 && l.Combo1[0]->currentIndex() != 2; ++i)
        Taste(l.Combo1[0]->currentIndex() < 2 ? Qt::Key_Down : Qt::Key_Up);
    Ereignisse();
    ASSERT_EQ(l.Zustand().MonatVon, 3);
    ASSERT_EQ(l.Zustand().MonatBis, 3);
    if (!l.Check1[0]->isChecked()) {
        l.Check1[0]->setFocus();
        Taste(Qt::Key_Space);
    }
    ASSERT_TRUE(l.Check1[0]->isChecked());

    // The rows of the grid, each cell as shown, "|"-joined from column 1 on.
    const auto zeilen = [&](std::initializer_list<int> spalten) {
        QStringList z;
        TDBGrid* g = l.TDBGrid2;
        for (long r = 0; r < g->ZeilenAnzahl(); ++r) {
            QStringList zelle;
            for (int c : spalten)
                zelle << g->CellText(c, g->ZeilenBookmark(r)).trimmed();
            z << zelle.join(u'|');
        }
        return z;
    };

    // The control list: revenue, output VAT and input VAT by account; the payable amount below.
    ASSERT_EQ(l.SSDBOptSet1[0]->Value(), 0);
    EXPECT_EQ(zeilen({1, 3, 4, 5}), (QStringList{
                                        u(p.erlöse7) + u("|500,00||"),
                                        u(p.erlöse19) + u("|1.200,00||"),
                                        u(p.umsatzsteuer7) + u("||35,00|"),
                                        u(p.umsatzsteuer19) + u("||228,00|"),
                                        u(p.vorsteuer7) + u("|||7,00"),
                                        u(p.vorsteuer19) + u("|||49,36"),
                                    }))
        << "control list";
    EXPECT_EQ(l.TDBGrid2->Columns(6).FooterText.trimmed(), u("206,64"));
    Foto(u("UStKette_Kontrollliste"));

    // The official form view: the accounts by Kennziffer with the field texts; Kennziffer 83
    // below.
    QRadioButton* gewählt = nullptr;
    for (QRadioButton* o : l.SSDBOptSet1[0]->findChildren<QRadioButton*>())
        if (o->isChecked())
            gewählt = o;
    ASSERT_TRUE(gewählt);
    gewählt->setFocus();
    Taste(Qt::Key_Right);
    Ereignisse();
    ASSERT_EQ(l.SSDBOptSet1[0]->Value(), 1);
    const QStringList form = zeilen({1, 3, 7});
    EXPECT_EQ(form, (QStringList{
                        u("66|") + u(p.vorsteuer7) + u("|7,00 S"),
                        u("66|") + u(p.vorsteuer19) + u("|49,36 S"),
                        u("81|") + u(p.erlöse19) + u("|1.200,00 H"),
                        u("86|") + u(p.erlöse7) + u("|500,00 H"),
                    }))
        << "form view";
    // Each Kennziffer's value summed over its rows, as the form takes it.
    std::map<QString, Currency> kennziffern;
    for (long r = 0; r < l.TDBGrid2->ZeilenAnzahl(); ++r)
        kennziffern[l.TDBGrid2->CellValue(1, r).toString()] += l.TDBGrid2->CellValue(7, r).toCurrency();
    EXPECT_EQ(kennziffern[u("81")], -Eur("1200"));
    EXPECT_EQ(kennziffern[u("86")], -Eur("500"));
    EXPECT_EQ(kennziffern[u("66")], Eur("56,36"));
    EXPECT_EQ(l.TDBGrid2->Columns(2).FooterText, u("Zahllast (Kennziffer 83)"));
    EXPECT_EQ(l.TDBGrid2->Columns(7).FooterText.trimmed(), u("206,64"));
    for (long r = 0; r < l.TDBGrid2->ZeilenAnzahl(); ++r)
        EXPECT_FALSE(l.TDBGrid2->CellText(2, l.TDBGrid2->ZeilenBookmark(r)).contains(u("Text fehlt"))) << r;
    Foto(u("UStKette_Formularansicht"));

    // The printed form, into a PDF file: every figure on the line of its Kennziffer.
    pdfDatei = dir.file(u("UStVA_Maerz_") + u(p.kurz) + u(".pdf"));
    {
        Testskript s;
        ASSERT_NO_FATAL_FAILURE(Werkzeugklick(l.Band, "Drucken"));
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u(" / ")).toStdString();
    }
    EXPECT_EQ(druckdialoge, 1);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(pdfDatei), QPdfDocument::Error::None) << pdfDatei.toStdString();
    ASSERT_GE(doc.pageCount(), 1);
    const QString text = doc.getAllText(0).text();
    for (const char* w : {"Umsatzsteuer-Voranmeldung 2025", "März 2025"})
        EXPECT_TRUE(text.contains(u(w))) << w << " in " << text.toStdString();
    for (const auto& [kz, wert] : {std::pair{"Kz 81", "1.200,00"}, {"Kz 81", "228,00"}, {"Kz 86", "500,00"}, {"Kz 86", "35,00"},
                                   {"Kz 66", "56,36"}, {"Kz 83", "206,64"}}) {
        QString fehler;
        EXPECT_TRUE(testutil::PdfAufEinerZeile(doc, 0, u(kz), u(wert), &fehler)) << fehler.toStdString();
    }
    testutil::PdfSeiteFotografieren(doc, QSize(827, 1169), u("UStKette_Formular_") + u(p.kurz));

    // The ELSTER data: the same figures, written by the protocol run of the ELSTER window.
    ASSERT_TRUE(ElsterZertifikatSpeichern(zertifikat, pin));
    for (const auto& [k, w] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ElsterAbsenderName", "Gärtnerei Lindner"}, {"ElsterAbsenderStrasse", "Gartenweg 3"}, {"ElsterAbsenderPLZ", "70173"},
             {"ElsterAbsenderOrt", "Stuttgart"}, {"ElsterSteuerNr", "93815/08152"}, {"ElsterBundesland", "0"}, {"ElsterFinanzamt", "0"}})
        ASSERT_TRUE(EinstellungSchreiben(u(k), u(w)));
    l.Check1[3]->setFocus();
    Taste(Qt::Key_Space);
    ASSERT_TRUE(l.Check1[3]->isChecked());
    {
        Testskript s;
        ASSERT_NO_FATAL_FAILURE(Werkzeugklick(l.Band, "Drucken"));
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u(" / ")).toStdString();
    }
    EXPECT_EQ(druckdialoge, 1) << "the ELSTER output shows no print dialog";
    // The ELSTER window in its frame of the MDI area, in front of the list.
    mElster* elster = nullptr;
    for (QMdiSubWindow* r : h->mdiArea()->subWindowList())
        if (auto* e = dynamic_cast<mElster*>(r->widget()); e && e->isVisible())
            elster = e;
    ASSERT_TRUE(elster) << "the ELSTER window did not open";
    EXPECT_EQ(AktivesFenster(), elster) << "the ELSTER window opened behind the list";
    for (int i = 0; i < 5; ++i)
        Ereignisse();
    EXPECT_EQ(elster->LblTitel->text(), u("USt-Voranmeldung März 2025"));
    Foto(u("UStKette_Elster"));
    {
        // The notice of the finance administration, then the success message.
        Testskript s({vbOK, vbOK});
        Drücken(elster->Command1[2]);
        for (int i = 0; i < 5; ++i)
            Ereignisse();
        ASSERT_EQ(s.texte().size(), 2) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(s.texte()[1], u("Die Verarbeitung durch ELSTER wurde erfolgreich abgeschlossen."));
    }
    const QStringList dateien = QDir(Programm().Datenverzeichnis).entryList({u("UStVA_Mandant_002_2025_*Preview*.XML")});
    ASSERT_EQ(dateien.size(), 1) << QDir(Programm().Datenverzeichnis).entryList().join(u(", ")).toStdString();
    const QString daten = QString::fromUtf8(testutil::readFile(Programm().Datenverzeichnis + dateien[0]));
    for (const char* w : {"<Jahr>2025</Jahr>", "<Zeitraum>03</Zeitraum>", "<Kz66>56.36</Kz66>", "<Kz81>1200</Kz81>",
                          "<Kz83>206.64</Kz83>", "<Kz86>500</Kz86>"})
        EXPECT_TRUE(daten.contains(u(w))) << w << " in " << daten.toStdString();
    {
        Testskript s;
        elster->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Lieferkontenplaene, UStKette, ::testing::ValuesIn(Pläne),
                         [](const ::testing::TestParamInfo<Kontenplan>& i) { return std::string("Kontenplan") + i.param.kurz; });

}  // namespace
