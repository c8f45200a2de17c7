#pragma once
// A client with a few master records of every kind and the master-data window opened offscreen on
// one kind, for the window tests of the master-data commands and fields.
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "ImDialog.h"
#include "MandantUmgebung.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Gruppen.h"

// The master-data window opened offscreen on one kind of record in a client of its own; the
// derived fixtures fill the client with the records their tests need.
class StammMaskeFensterBasis : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        db().Execute(QStringLiteral("DELETE FROM Konten"));
        StammMaske::Befehlshandler() = nullptr;
    }

    void TearDown() override
    {
        fenster.reset();
        StammMaske::Befehlshandler() = nullptr;
        MandantUmgebung::TearDown();
    }

    StammMaske& öffnen(int16_t art)
    {
        fenster = std::make_unique<StammMaske>();
        fenster->Daten(art);
        fenster->resize(1100, 700);
        fenster->show();
        QApplication::setActiveWindow(fenster.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(fenster.get(), 60000));
        QApplication::processEvents();
        return *fenster;
    }

    std::unique_ptr<StammMaske> fenster;
};

class StammMaskeUmgebung : public StammMaskeFensterBasis {
protected:
    void SetUp() override
    {
        StammMaskeFensterBasis::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [nr, name, art, prozent] : std::vector<std::tuple<const char*, const char*, const char*, int>>{
                 {"1000", "Kasse", "B", 0}, {"1200", "Bank", "B", 0}, {"1576", "Vorsteuer 19 %", "V", 19}, {"4930", "Bürobedarf", "A", 0}})
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, UStProzent) VALUES (?, ?, ?, ?)"),
                         dao::dbFailOnError, {Variant(nr), Variant(QString::fromUtf8(name)), Variant(art), Variant(int16_t(prozent))});
        db().Execute(QString::fromUtf16(u"INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto, UStKonto, Rechenart, EA, Brutto, "
                       u"UStProzent, UStBetrag, Netto, FreieBuchung) "
                       u"VALUES (5, 'Büromaterial', '1200', '4930', '1576', 'B', -1, 119, 19, 19, 100, 0)"),
                     dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungswert, Anschaffungsdatum, "
                                    "AfADauer, AfAProzent, AfAArt, Aufteilungsart) "
                                    "VALUES (1, 'Laptop', '1000', '4930', 1000, '2024-01-31', 3, 33.33, 'L', 'V')"),
                     dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO GWG (Nr, Suchname, Bezeichnung, KontoNr, Anschaffungsdatum, Anschaffungswert) "
                                    "VALUES (1, 'Stuhl', 'Bürostuhl', '4930', '2024-03-01', 300)"),
                     dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (0, 0, '1576', 19)"),
                     dao::dbFailOnError);
        for (const auto& [nr, text] : std::vector<std::pair<int, const char*>>{{10, "Verwaltung"}, {20, "Vertrieb"}, {30, "Lager"}})
            db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (?, ?)"), dao::dbFailOnError,
                         {Variant(int32_t(nr)), Variant(text)});
    }

    // The window opened with no field kept from an earlier input.
    StammMaske& öffnen(int16_t art)
    {
        StammMaske& m = StammMaskeFensterBasis::öffnen(art);
        m.Speicherfeld.clear();
        return m;
    }

    // The page of a control is shown and the control gets the focus.
    static void fokus(StammMaske& m, QWidget* w)
    {
        for (int i = 0; i < m.TabOne1->count(); ++i)
            if (m.TabOne1->widget(i)->isAncestorOf(w))
                m.TabOne1->setCurrentIndex(i);
        QApplication::processEvents();
        w->setFocus();
        QApplication::processEvents();
    }
};
