// The account-sheet window, driven offscreen through its named controls and tools over the books
// of the evaluation client (see Auswertungsmandant.h).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>

#include "Auswertungsmandant.h"
#include "base/Format.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/report/Reportaufzeichnung.h"
#include "platform/ui/Testskript.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/accountsheet/fenster/Kontoblatt.h"
#include "reports/fenster/DruckLL.h"
#include "core/Einstellungen.h"
#include "ui/Fensterhilfen.h"
#include "testutil.h"

namespace {
QString u(const char* t)
{
    // The literals hold umlauts and "±", so their bytes have to be read as UTF-8 for comparisons
    // with the window's texts to hold.
    return QString::fromUtf8(t);
}

// The fixture opens the window over filled books and stands in for the user and the printer. Print
// job, print dialog, receipt printing and window opener are hooks that outlive a test, so whoever
// sets one has to put it back.
class KontoblattFenster : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        // A fatal assertion in the base's SetUp only returns from that function. Without this
        // check the books would be filled over a client that was never set up.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen());
    }

    void TearDown() override
    {
        // A test may have set a receiver that captures its own local variables by reference. It is
        // removed here, so that no later receipt print calls into a finished test.
        Kontoblatt::BelegdruckSetzen({});
        Auswertungsmandant::TearDown();
    }

    // Account, year and months are handed over before Laden, which builds the window from them.
    // Without arguments the window opens on the client's current period. The year counts only
    // together with an account, and `bis` only when `von` is above 0.
    std::unique_ptr<Kontoblatt> Öffnen(const char* konto = nullptr, int16_t jahr = 0, int16_t von = 0, int16_t bis = 0)
    {
        auto f = std::make_unique<Kontoblatt>();
        if (konto)
            f->SuchAngaben(u(konto), jahr);
        if (von > 0)
            f->SuchMonate(von, bis);
        f->Laden();
        f->resize(1100, 760);
        f->show();
        QApplication::processEvents();
        return f;
    }

    // The texts of the balance grid's single row from left to right, the new balance last. Each
    // ends with its side, "S" or "H", or with "±" for a zero amount.
    static QStringList Saldenblock(Kontoblatt& f)
    {
        QStringList t;
        for (int s = 0; s < 4; ++s)
            t << f.TDBGrid3->CellText(s, f.TDBGrid3->ZeilenBookmark(0));
        return t;
    }

    static QString Datum(TDBDate* d)
    {
        const Variant v = d->Value();
        // An empty date becomes an empty text, so a comparison with an expected date fails with a
        // readable message.
        return v.isNullOrEmpty() ? QString() : Format(v, u("dd.mm.yyyy"));
    }

    // What the user sets in the print dialog's account part.
    struct Kontenwahl {
        int Option;             // 0 current account, 1 all accounts, 2 from-to range
        const char* Bereich;    // the text of "Kontenbereich"
        // Narrows options 1 and 2: the range "1200-1299, 9000" then prints 1200 alone, because
        // 9000 has no bookings.
        bool NurBebuchte;
    };

    // "Drucken" through the real print dialog, its account part set as `w` says; the print goes
    // into a recording, which is returned. `beschriftung` receives the caption of the current
    // account's option; `foto` names a picture of the dialog as the user left it.
    std::unique_ptr<Reportaufzeichnung> DruckenMit(Kontoblatt& f, const Kontenwahl& w, QString* beschriftung = nullptr,
                                                   const char* foto = nullptr)
    {
        auto aufzeichnung = std::make_unique<Reportaufzeichnung>();
        // The job's ownership moves into the hook on the next line; this pointer is kept only to
        // recognise the recording when it comes back.
        Reportaufzeichnung* job = aufzeichnung.get();
        auto vorher = DruckjobSetzen(std::move(aufzeichnung));
        // The handler runs inside the tool click below and captures this function's parameters by
        // reference. It must therefore be replaced before the function returns.
        auto dialog = DruckdialogSetzen([&](Druckdialogzustand& z) {
            DruckLL d(&f);
            d.Laden(z);
            d.show();
            QApplication::processEvents();
            EXPECT_TRUE(d.Kontorahmen->isVisible());
            // Read before another option is chosen, while the dialog still stands as Laden filled
            // it.
            if (beschriftung)
                *beschriftung = d.Option1[0]->text();
            d.Option1[size_t(w.Option)]->setChecked(true);
            d.Kontenbereich->setText(u(w.Bereich));
            d.NurBebuchteKonten->setChecked(w.NurBebuchte);
            if (foto) {
                EXPECT_FALSE(testutil::Bildschirmfoto(&d, u(foto)).isEmpty());
            }
            // The button is pressed first and the state read afterwards, so that `z` carries both
            // the button and the choices back to the print.
            d.KnopfGeklickt(1);
            d.Lesen(z);
        });
        f.ActiveBar21_ToolClick(u("Drucken"));
        DruckdialogSetzen(std::move(dialog));
        auto zurück = DruckjobSetzen(std::move(vorher));
        // Putting the earlier job back hands out the one installed until now. Only if that is the
        // recording made above is the cast on the next line valid; a function with a return value
        // can't use ASSERT here.
        EXPECT_EQ(zurück.get(), job);
        return std::unique_ptr<Reportaufzeichnung>(static_cast<Reportaufzeichnung*>(zurück.release()));
    }

    // The printed value of every "<aufruf> <name>=…" ("DefineFieldExt Konten.KontoNr") in the
    // order of the recording, after the print started (before it, sample values are defined).
    static QStringList Werte(const Reportaufzeichnung& job, const QString& aufrufUndName)
    {
        QStringList werte;
        // The "=" closes the name, so "DefineVariableExt KontoNr" doesn't also match a longer name
        // that begins the same way.
        const QString präfix = aufrufUndName + u'=';
        bool gestartet = false;
        for (const QString& z : job.Aufrufe) {
            gestartet = gestartet || z.startsWith(u("PrintWithBoxStart"));
            // Cuts off the bracketed suffix of the recorded call: "DefineVariableExt
            // Kontoblatt.ABSoll=5000 [8000000]" gives "5000".
            if (gestartet && z.startsWith(präfix))
                werte << z.mid(präfix.size()).section(u(" ["), 0, 0);
        }
        return werte;
    }

    // How often the line occurs after the print started.
    static int NachDemStart(const Reportaufzeichnung& job, const QString& zeile)
    {
        // The search for the start line yields an empty text if the print never started; indexOf
        // then finds nothing and the count is 0.
        const qsizetype start = job.Aufrufe.indexOf(job.Nur({u("PrintWithBoxStart")}).value(0));
        // Counts entries equal to the whole line, so "PrintFields" doesn't include
        // "PrintFieldsEnd".
        return start < 0 ? 0 : int(job.Aufrufe.mid(start).count(zeile));
    }

    // Finds a tool by its object name, not by its caption. A missing one is reported as a failure
    // of the running test.
    static QAction* Werkzeug(Kontoblatt& f, const char* name)
    {
        for (QAction* a : f.ActiveBar21->actions())
            if (a->objectName() == u(name))
                return a;
        ADD_FAILURE() << "no tool " << name;
        return nullptr;
    }
};
}  // namespace

TEST_F(KontoblattFenster, HauptmenueZeitraumUndSaldenblock)
{
    // Set before the window opens, because the window takes its period from here. Entry 1 is
    // January, as the two dates below show.
    OffenerMandant().AktuellerZeitraum = 1;
    auto f = Öffnen();
    EXPECT_EQ(f->findChild<QComboBox*>(u("Zeitraum"))->currentIndex(), 1);
    EXPECT_EQ(Datum(f->VonBisDatum[0]), u("01.01.2024"));
    EXPECT_EQ(Datum(f->VonBisDatum[1]), u("31.01.2024"));
    // The first account of the list: 0800 with its opening balance only.
    EXPECT_EQ(f->AktuellesKonto, u("0800"));
    EXPECT_EQ(Saldenblock(*f), QStringList({u("5.000,00 H"), u("5.000,00 H"), u("0,00 ±"), u("5.000,00 H")}));
    // Moving to the bank account shows its January bookings and balances.
    f->TDBGrid1->SetRow(1);
    QApplication::processEvents();
    EXPECT_EQ(f->AktuellesKonto, u("1200"));
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 1);
    // Opening balance 5.000,00 S plus the period's movement of 1.190,00 S gives the new balance of
    // 6.190,00 S.
    EXPECT_EQ(Saldenblock(*f), QStringList({u("5.000,00 S"), u("5.000,00 S"), u("1.190,00 S"), u("6.190,00 S")}));
    EXPECT_EQ(f->TDBGrid3->Columns(3).Caption, u("Neusaldo"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("Kontoblatt")).isEmpty());
    // The second quarter becomes the program's period when the window closes.
    f->Zeitraum->setCurrentIndex(14);
    QApplication::processEvents();
    EXPECT_EQ(Datum(f->VonBisDatum[0]), u("01.04.2024"));
    EXPECT_EQ(Datum(f->VonBisDatum[1]), u("30.06.2024"));
    // Account 1200 has bookings in January, February, March, July and December only, so the second
    // quarter shows no row.
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 0);
    f->close();
    EXPECT_EQ(OffenerMandant().AktuellerZeitraum, 14);
}

TEST_F(KontoblattFenster, EinzelkontoblattMitMonatenStelltDenZeitraumWiederHer)
{
    // The months handed over count from the start of the business year. With April as its first
    // month, months 4 to 6 are July to September, hence the dates 01.07.2023 to 30.09.2023 below.
    Geschäftsjahr(4);
    OffenerMandant().AktuellerZeitraum = 5;
    auto f = Öffnen("8400", 2023, 4, 6);
    EXPECT_EQ(f->windowTitle(), u("Einzel-Kontoblatt"));
    // Entry 17 stands for free dates; the window chooses it by itself when months are handed over.
    EXPECT_EQ(f->Zeitraum->currentIndex(), 17);
    EXPECT_EQ(f->Zeitraum->currentText(), u("<Von/Bis-Datum>"));
    EXPECT_EQ(Datum(f->VonBisDatum[0]), u("01.07.2023"));
    EXPECT_EQ(Datum(f->VonBisDatum[1]), u("30.09.2023"));
    EXPECT_EQ(f->AktuellesKonto, u("8400"));
    f->Zeitraum->setCurrentIndex(2);
    QApplication::processEvents();
    f->close();
    // An account sheet opened for one account leaves the program's period alone: the 2 chosen in
    // the window is dropped and the 5 from before stays.
    EXPECT_EQ(OffenerMandant().AktuellerZeitraum, 5);
}

TEST_F(KontoblattFenster, GeleertesDatumWirdAbgewiesenUndBehaeltDenFokus)
{
    auto f = Öffnen();
    f->activateWindow();
    // Focus changes take effect only in the active window; without this the date field would
    // neither gain nor lose the focus.
    QApplication::setActiveWindow(f.get());
    TDBDate* von = f->VonBisDatum[0];
    von->setFocus();
    QApplication::processEvents();
    const QString vorher = von->text();
    ASSERT_FALSE(vorher.isEmpty());
    von->clear();
    // The answer has to be ready before the focus moves, because leaving the emptied field is what
    // brings up the message.
    Testskript s({vbOK});
    f->TDBGrid2->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte().front(), u("Eine Leereingabe ist nicht zulässig!\r\rBitte korrigieren Sie die Eingabe!"));
    EXPECT_EQ(von->text(), vorher);
    // The grid asked for the focus, but the rejected field took it back.
    EXPECT_EQ(QApplication::focusWidget(), von);
    // A new date switches the period to free dates and reloads.
    von->setText(u("01.03.2024"));
    f->TDBGrid2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f->Zeitraum->currentIndex(), 17);
    EXPECT_EQ(Datum(von), u("01.03.2024"));
}

TEST_F(KontoblattFenster, MonatssummenSperrenBelegdruckUndBuchung)
{
    int gedruckt = 0;
    // Takes the place of the real receipt print and only counts the calls.
    Kontoblatt::BelegdruckSetzen([&](int32_t, QWidget*) { ++gedruckt; });
    OffenerMandant().AktuellerZeitraum = 0;
    auto f = Öffnen("1200", 2024);
    EXPECT_GT(f->TDBGrid2->ZeilenAnzahl(), 0);
    f->findChild<QCheckBox*>(u("MonatsGruppierung"))->click();
    QApplication::processEvents();
    EXPECT_EQ(f->BuchungenLayout, u("KontoblattSummen"));
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 5);   // January, February, March, July, December
    EXPECT_FALSE(Werkzeug(*f, "Belegdruck")->isEnabled());
    EXPECT_FALSE(Werkzeug(*f, "Buchung")->isEnabled());
    // F7 is the keyboard's way to the receipt print. False means the key was not used, so the lock
    // covers it as well as the tool.
    EXPECT_FALSE(f->Form_KeyUp(Qt::Key_F7, Qt::NoModifier));
    // Calls the handler directly, past the disabled tool, to show that the handler itself refuses
    // too.
    f->ActiveBar21_ToolClick(u("Belegdruck"));
    EXPECT_EQ(gedruckt, 0);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("Kontoblatt_Monatssummen")).isEmpty());
    f->findChild<QCheckBox*>(u("MonatsGruppierung"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(Werkzeug(*f, "Belegdruck")->isEnabled());
    EXPECT_TRUE(f->Form_KeyUp(Qt::Key_F7, Qt::NoModifier));
    // Exactly one print: the two attempts under the monthly totals added nothing to the counter.
    EXPECT_EQ(gedruckt, 1);
}

TEST_F(KontoblattFenster, BuchungEinesAnderenJahres)
{
    auto f = Öffnen("1200", 2023);
    ASSERT_GT(f->TDBGrid2->ZeilenAnzahl(), 0);
    // A booking is selected, so the refusal below comes from the year 2023 and not from an empty
    // selection.
    f->TDBGrid2->SetRow(0);
    Testskript s({vbOK});
    f->ActiveBar21_ToolClick(u("Buchung"));
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte().front(), u("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr 2024 erfolgen!"));
}

TEST_F(KontoblattFenster, DruckDesAktuellenKontosMitDenSaldenDesFensters)
{
    Programm().ReportVerzeichnis = dir.path();
    // The print parameters are shared by the whole program; values left by an earlier test would
    // otherwise steer this print.
    DruckParameter() = Druckparameter{};
    // An empty project file is enough, because the recording only notes the calls and lays out no
    // page.
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Kontenblatt.LST")), QByteArray()));
    auto aufzeichnung = std::make_unique<Reportaufzeichnung>();
    Reportaufzeichnung* job = aufzeichnung.get();
    auto vorher = DruckjobSetzen(std::move(aufzeichnung));
    // Answers in place of the dialog: not cancelled, button 1, and the entry that was already
    // selected.
    auto dialog = DruckdialogSetzen([](Druckdialogzustand& z) {
        z.Abbruch = false;
        z.Knopf = 1;
        z.Ausgabeoption = 0;
        z.Eintrag = z.Einträge.value(z.Auswahl);
    });
    {
        auto f = Öffnen("1200", 2024);
        Testskript s;
        f->ActiveBar21_ToolClick(u("Drucken"));
    }
    DruckdialogSetzen(std::move(dialog));
    auto zurück = DruckjobSetzen(std::move(vorher));   // keeps the recording alive
    ASSERT_EQ(zurück.get(), job);
    ASSERT_FALSE(job->Aufrufe.isEmpty()) << "no print";
    const QStringList summen = job->Aufrufe.filter(u("DefineVariableExt Kontoblatt."));
    ASSERT_FALSE(summen.isEmpty()) << job->Aufrufe.filter(QRegularExpression(u("^(?!DefineSortOrder)"))).join(QLatin1Char('\n')).toStdString();
    // 5000 is the opening balance of 1200 that the window shows as "5.000,00 S". The comparison
    // takes in the whole recorded entry, suffix included.
    EXPECT_TRUE(summen.contains(u("DefineVariableExt Kontoblatt.ABSoll=5000 [8000000]"))) << summen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(summen.contains(u("DefineVariableExt Kontoblatt.JVZNeuSoll=1928 [8000000]"))) << summen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(DruckParameter().Journalfilter.isEmpty());
}

TEST_F(KontoblattFenster, OeffnerDerAnderenFensterMachtEinEinzelkontoblatt)
{
    KontoblattfensterRegistrieren();
    Testskript s;
    // The last two arguments are the months from and to: 2 and 2 make the sheet start on
    // 01.02.2024.
    KontoblattAufrufen(u("4210"), 2024, 0, 2, 2);
    QWidget* w = nullptr;
    // The call returns no window, so it is looked up among the top-level ones; hidden sheets are
    // passed over.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* k = dynamic_cast<Kontoblatt*>(t); k && k->isVisible())
            w = k;
    ASSERT_NE(w, nullptr);
    auto* k = static_cast<Kontoblatt*>(w);
    EXPECT_EQ(k->AktuellesKonto, u("4210"));
    EXPECT_EQ(Datum(k->VonBisDatum[0]), u("01.02.2024"));
    EXPECT_EQ(k->TDBGrid2->ZeilenAnzahl(), 1);
    k->close();
    // The opener is registered for the whole program and is taken out again, so that later tests
    // start without it.
    KontoblattÖffnerSetzen({});
}

TEST_F(KontoblattFenster, KontenteilDesDruckdialogsWaehltDieKonten)
{
    Programm().ReportVerzeichnis = dir.path();
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Kontenblatt.LST")), QByteArray()));
    OffenerMandant().AktuellerZeitraum = 0;
    auto f = Öffnen("1200", 2024);
    // Every account of the list, as the list shows it.
    QStringList gelistet;
    {
        // The clone has a position of its own; walking through it leaves the window's current
        // account at 1200.
        dao::RecordsetPtr k = f->Data1->Clone();
        for (k->MoveFirst(); !k->Eof(); k->MoveNext())
            gelistet << k->Value(u("KontoNr")).toString();
    }
    ASSERT_TRUE(gelistet.contains(u("9000")));
    // Accounts with bookings in 2024 (see Auswertungsmandant.h): all but 0800 and 9000.
    QStringList bebucht = gelistet;
    bebucht.removeAll(u("0800"));
    bebucht.removeAll(u("9000"));

    struct Fall {
        Kontenwahl Wahl;
        QStringList Konten;     // printed, in order; empty: nothing printed
        const char* Meldung;    // part of the message shown, or nullptr for none
    };
    // The accounts print in the order of the list, not as typed: " 8400 ,1200 - 1299" gives 1200,
    // then 8400, and the blanks don't matter. Option 1 ignores a typed range, so "4210" still
    // prints every account. An open range or one with two hyphens stops the print with a message
    // that quotes it.
    const Fall fälle[] = {
        {{2, "4210, 1200-1599", false}, {u("1200"), u("1576"), u("4210")}, nullptr},
        {{2, " 8400 ,1200 - 1299", true}, {u("1200"), u("8400")}, nullptr},
        {{2, "1200-1299, 9000", true}, {u("1200")}, nullptr},
        {{1, "4210", false}, gelistet, nullptr},
        {{1, "", true}, bebucht, nullptr},
        {{2, "1000-", false}, {}, "1000-"},
        {{2, "4210, 1000-1200-1300", false}, {}, "1000-1200-1300"},
    };
    for (const Fall& fall : fälle) {
        DruckParameter() = Druckparameter{};
        // An answer is prepared only where a message is expected.
        Testskript s(fall.Meldung ? std::vector<int>{vbOK} : std::vector<int>{});
        QString beschriftung;
        auto job = DruckenMit(*f, fall.Wahl, &beschriftung);
        const std::string name = fall.Wahl.Bereich + std::string(fall.Wahl.NurBebuchte ? " nur bebuchte" : "");
        // Still 1200 in each pass: neither a finished nor a refused print moves the window to
        // another account.
        EXPECT_EQ(beschriftung, u("Akt&uelles Konto -> 1200")) << name;
        EXPECT_EQ(Werte(*job, u("DefineVariableExt KontoNr")), fall.Konten) << name << "\n"
            << job->Aufrufe.filter(u("KontoNr=")).join(u'\n').toStdString();
        // In the account-sheet mode each account is printed with its balances computed for it.
        if (!fall.Konten.isEmpty()) {
            EXPECT_EQ(Werte(*job, u("DefineVariableExt Kontoblatt.ABSoll")).size(), fall.Konten.size()) << name;
        }
        if (fall.Meldung) {
            ASSERT_EQ(s.texte().size(), 1) << name;
            EXPECT_TRUE(s.texte().front().startsWith(u("Fehler beim Ermitteln der Ausgabekonten!"))) << name;
            EXPECT_TRUE(s.texte().front().contains(u(fall.Meldung))) << s.texte().front().toStdString();
            // The faulty range is found before any account is printed, so the job is never brought
            // to its end.
            EXPECT_EQ(job->Anzahl(u("PrintEnd")), 0) << name;
        }
        // The dialog keeps the range text and the check box for the next print.
        EXPECT_EQ(EinstellungLesen(u("KontenbereichVonBisKonto")), u(fall.Wahl.Bereich).trimmed()) << name;
        EXPECT_EQ(EinstellungLesen(u("KontenbereichOptionNurBebuchteKonten")), fall.Wahl.NurBebuchte ? u("1") : u("0")) << name;
        EXPECT_TRUE(DruckParameter().Journalfilter.isEmpty()) << name;
    }

    // The next print offers what was typed last.
    DruckParameter() = Druckparameter{};
    // Written directly, because the last case above left "4210, 1000-1200-1300" and "0" in the
    // settings.
    EinstellungSchreiben(u("KontenbereichVonBisKonto"), u("1200-1599"));
    EinstellungSchreiben(u("KontenbereichOptionNurBebuchteKonten"), u("1"));
    auto pruefen = DruckdialogSetzen([&](Druckdialogzustand& z) {
        DruckLL d(f.get());
        d.Laden(z);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.Kontenbereich->text(), u("1200-1599"));
        EXPECT_TRUE(d.NurBebuchteKonten->isChecked());
        // The chosen option is not kept, unlike the text and the check box: the prints above used
        // 1 and 2, yet the dialog starts at the current account.
        EXPECT_TRUE(d.Option1[0]->isChecked());
        d.Option1[2]->setChecked(true);
        EXPECT_FALSE(testutil::Bildschirmfoto(&d, u("DruckLL_Kontoblatt")).isEmpty());
        // No recording is installed here, so the dialog is cancelled before anything goes to the
        // print job.
        z.Abbruch = true;
    });
    {
        Testskript s;
        f->ActiveBar21_ToolClick(u("Drucken"));
    }
    DruckdialogSetzen(std::move(pruefen));
    f->close();
}

TEST_F(KontoblattFenster, EndlosdruckAllerKontenInEinerTabelle)
{
    Programm().ReportVerzeichnis = dir.path();
    // Only the project of the continuous print exists in the directory; the check box set below
    // makes the window ask for this one instead of Kontenblatt.LST.
    ASSERT_TRUE(testutil::writeFile(dir.file(u("EndlosKontenblatt.LST")), QByteArray()));
    OffenerMandant().AktuellerZeitraum = 0;
    auto f = Öffnen("1200", 2024);
    f->Endlosdruck->setChecked(true);
    // A copy taken before the print, so the comparison below rests on the window's balances as
    // they stood, whatever the print computes for the other accounts.
    const Kontosummen fenster = f->Summen;
    DruckParameter() = Druckparameter{};
    Testskript s;
    auto job = DruckenMit(*f, {1, "", true});
    EXPECT_TRUE(s.texte().isEmpty());
    const QString alle = job->Aufrufe.join(u'\n');
    // One project of the continuous kind, the rows of every booked account's sheet one after
    // the other: rows per account as the books of 2024 hold them (Auswertungsmandant.h: account
    // 1200 has five bookings and the split line, 8400 two bookings and a split line, …).
    EXPECT_EQ(job->Nur({u("PrintWithBoxStart")}).size(), 1) << alle.toStdString();
    EXPECT_TRUE(job->Nur({u("PrintWithBoxStart")}).value(0).contains(u("EndlosKontenblatt.LST")));
    const QStringList konten = Werte(*job, u("DefineFieldExt Konten.KontoNr"));
    // Seventeen rows in all; 0800 and 9000 are missing because only booked accounts were asked
    // for.
    const std::pair<const char*, int> zeilen[] = {{"1200", 6}, {"1576", 2}, {"1776", 2}, {"4210", 1},
                                                   {"4930", 1}, {"8300", 2}, {"8400", 3}};
    QStringList erwartet;
    for (const auto& [konto, n] : zeilen)
        for (int i = 0; i < n; ++i)
            erwartet << u(konto);
    EXPECT_EQ(konten, erwartet) << alle.toStdString();
    EXPECT_EQ(NachDemStart(*job, u("PrintFields")), erwartet.size());
    // Each row carries its account's balances; those of 1200 are the window's own.
    const QStringList ab = Werte(*job, u("DefineFieldExt Kontoblatt.ABSoll"));
    const QStringList neu = Werte(*job, u("DefineFieldExt Kontoblatt.JVZNeuSoll"));
    ASSERT_EQ(ab.size(), erwartet.size()) << alle.toStdString();
    ASSERT_EQ(neu.size(), erwartet.size());
    // The first six rows belong to 1200, the account the window shows.
    for (int i = 0; i < 6; ++i) {
        // The recording writes amounts with a decimal point. A text that can't be read becomes -1
        // unit, so it can't pass for a zero balance.
        EXPECT_EQ(Currency::parseDot(ab[i]).value_or(Currency::fromUnits(-1)), fenster.ABSoll) << ab[i].toStdString();
        EXPECT_EQ(Currency::parseDot(neu[i]).value_or(Currency::fromUnits(-1)), fenster.ZeitraumSoll) << neu[i].toStdString();
    }
    // The print leaves the parameters as the next caller expects them.
    EXPECT_FALSE(DruckParameter().Kontenauswahl);
    EXPECT_FALSE(DruckParameter().Monatssummen);
    EXPECT_TRUE(DruckParameter().Journalfilter.isEmpty());
    f->close();
}
