// The account-sheet window, driven offscreen through its named controls and tools over the books
// of the evaluation client (see Auswertungsmandant.h).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include "ui/Fensterhilfen.h"
#include "testutil.h"

namespace {
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class KontoblattFenster : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Füllen());
    }

    void TearDown() override
    {
        Kontoblatt::BelegdruckSetzen({});
        Auswertungsmandant::TearDown();
    }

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
        return v.isNullOrEmpty() ? QString() : Format(v, u("dd.mm.yyyy"));
    }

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
    EXPECT_EQ(Saldenblock(*f), QStringList({u("5.000,00 S"), u("5.000,00 S"), u("1.190,00 S"), u("6.190,00 S")}));
    EXPECT_EQ(f->TDBGrid3->Columns(3).Caption, u("Neusaldo"));
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("Kontoblatt")).isEmpty());
    // The second quarter becomes the program's period when the window closes.
    f->Zeitraum->setCurrentIndex(14);
    QApplication::processEvents();
    EXPECT_EQ(Datum(f->VonBisDatum[0]), u("01.04.2024"));
    EXPECT_EQ(Datum(f->VonBisDatum[1]), u("30.06.2024"));
    EXPECT_EQ(f->TDBGrid2->ZeilenAnzahl(), 0);
    f->close();
    EXPECT_EQ(OffenerMandant().AktuellerZeitraum, 14);
}

TEST_F(KontoblattFenster, EinzelkontoblattMitMonatenStelltDenZeitraumWiederHer)
{
    Geschäftsjahr(4);
    OffenerMandant().AktuellerZeitraum = 5;
    auto f = Öffnen("8400", 2023, 4, 6);
    EXPECT_EQ(f->windowTitle(), u("Einzel-Kontoblatt"));
    EXPECT_EQ(f->Zeitraum->currentIndex(), 17);
    EXPECT_EQ(f->Zeitraum->currentText(), u("<Von/Bis-Datum>"));
    EXPECT_EQ(Datum(f->VonBisDatum[0]), u("01.07.2023"));
    EXPECT_EQ(Datum(f->VonBisDatum[1]), u("30.09.2023"));
    EXPECT_EQ(f->AktuellesKonto, u("8400"));
    f->Zeitraum->setCurrentIndex(2);
    QApplication::processEvents();
    f->close();
    EXPECT_EQ(OffenerMandant().AktuellerZeitraum, 5);
}

TEST_F(KontoblattFenster, GeleertesDatumWirdAbgewiesenUndBehaeltDenFokus)
{
    auto f = Öffnen();
    f->activateWindow();
    QApplication::setActiveWindow(f.get());
    TDBDate* von = f->VonBisDatum[0];
    von->setFocus();
    QApplication::processEvents();
    const QString vorher = von->text();
    ASSERT_FALSE(vorher.isEmpty());
    von->clear();
    Testskript s({vbOK});
    f->TDBGrid2->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte().front(), u("Eine Leereingabe ist nicht zulässig!\r\rBitte korrigieren Sie die Eingabe!"));
    EXPECT_EQ(von->text(), vorher);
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
    EXPECT_FALSE(f->Form_KeyUp(Qt::Key_F7, Qt::NoModifier));
    f->ActiveBar21_ToolClick(u("Belegdruck"));
    EXPECT_EQ(gedruckt, 0);
    EXPECT_FALSE(testutil::Bildschirmfoto(f.get(), u("Kontoblatt_Monatssummen")).isEmpty());
    f->findChild<QCheckBox*>(u("MonatsGruppierung"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(Werkzeug(*f, "Belegdruck")->isEnabled());
    EXPECT_TRUE(f->Form_KeyUp(Qt::Key_F7, Qt::NoModifier));
    EXPECT_EQ(gedruckt, 1);
}

TEST_F(KontoblattFenster, BuchungEinesAnderenJahres)
{
    auto f = Öffnen("1200", 2023);
    ASSERT_GT(f->TDBGrid2->ZeilenAnzahl(), 0);
    f->TDBGrid2->SetRow(0);
    Testskript s({vbOK});
    f->ActiveBar21_ToolClick(u("Buchung"));
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_EQ(s.texte().front(), u("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr 2024 erfolgen!"));
}

TEST_F(KontoblattFenster, DruckDesAktuellenKontosMitDenSaldenDesFensters)
{
    Programm().ReportVerzeichnis = dir.path();
    DruckParameter() = Druckparameter{};
    ASSERT_TRUE(testutil::writeFile(dir.file(u("Kontenblatt.LST")), QByteArray()));
    auto aufzeichnung = std::make_unique<Reportaufzeichnung>();
    Reportaufzeichnung* job = aufzeichnung.get();
    auto vorher = DruckjobSetzen(std::move(aufzeichnung));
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
    EXPECT_TRUE(summen.contains(u("DefineVariableExt Kontoblatt.ABSoll=5000 [8000000]"))) << summen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(summen.contains(u("DefineVariableExt Kontoblatt.JVZNeuSoll=1928 [8000000]"))) << summen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(DruckParameter().Journalfilter.isEmpty());
}

TEST_F(KontoblattFenster, OeffnerDerAnderenFensterMachtEinEinzelkontoblatt)
{
    KontoblattfensterRegistrieren();
    Testskript s;
    KontoblattAufrufen(u("4210"), 2024, 0, 2, 2);
    QWidget* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* k = dynamic_cast<Kontoblatt*>(t); k && k->isVisible())
            w = k;
    ASSERT_NE(w, nullptr);
    auto* k = static_cast<Kontoblatt*>(w);
    EXPECT_EQ(k->AktuellesKonto, u("4210"));
    EXPECT_EQ(Datum(k->VonBisDatum[0]), u("01.02.2024"));
    EXPECT_EQ(k->TDBGrid2->ZeilenAnzahl(), 1);
    k->close();
    KontoblattÖffnerSetzen({});
}
