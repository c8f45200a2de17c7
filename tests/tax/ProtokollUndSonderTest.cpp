// The output log of the pre-returns with its warning, recording and reminder, the special
// prepayment from the prior year's books, and their two windows driven through named controls.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "Auswertungsmandant.h"
#include "core/Einstellungen.h"
#include "platform/ui/Testskript.h"
#include "tax/Sondervorauszahlung.h"
#include "tax/UStVAProtokoll.h"
#include "tax/fenster/UStSonder.h"
#include "tax/fenster/UStVAErinnerung.h"
#include "testutil.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

}  // namespace

class Ausgabeprotokoll : public Auswertungsmandant {
protected:
    void Heute(int j, int m, int t)
    {
        uhr.reset();   // the old clock's end resets the program's clock
        uhr = std::make_unique<FesteUhr>(Date::fromYmd(j, m, t));
    }

    // The reminder's message, or "" when none is shown.
    QString Erinnerung()
    {
        Meldungsskript s({vbOK});
        UStVAErinnerungPruefen();
        const QStringList t = s.texte();
        EXPECT_LE(t.size(), 1);
        return t.isEmpty() ? QString() : t.front();
    }
};

TEST_F(Ausgabeprotokoll, RecordingMarksMonthsAndQuarters)
{
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNNNNNNNNNN"));
    UStVAAusgabeVermerken(0, 0, 42, 2024);
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNJJJNNNNNN"));
    UStVAAusgabeVermerken(0, 0, 43, 2024);
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNJJJJJJNNN"));
    UStVAAusgabeVermerken(0, 0, 1, 2024);
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("JNNJJJJJJNNN"));
    // Fiscal months 11 to 12 of a calendar-year client: "JJJ" from position 11, cut at 12.
    UStVAAusgabeVermerken(11, 12, 0, 2023);
    EXPECT_EQ(UStVAAusgabeprotokoll(2023), u("NNNNNNNNNNJJ"));
    // A fiscal year from July: fiscal month 7 of 2023 is January 2024.
    Geschäftsjahr(7);
    UStVAAusgabeVermerken(7, 7, 0, 2023);
    EXPECT_EQ(UStVAAusgabeprotokoll(2024).left(1), u("J"));
    // A short stored value counts as twelve "N".
    ASSERT_TRUE(EinstellungSchreiben(u("UStVAFormularAusgabe2025"), u("JJ")));
    EXPECT_EQ(UStVAAusgabeprotokoll(2025), u("NNNNNNNNNNNN"));
}

TEST_F(Ausgabeprotokoll, WarningBeforeARepeatedOutput)
{
    UStVAAusgabeprotokollSchreiben(2024, u("NNJNNNNNNNNN"));
    const struct {
        int16_t von, bis, art;
        bool hinweis, warnung;
    } fälle[] = {
        {3, 3, 1, true, true}, {1, 3, 1, true, true}, {4, 4, 1, true, false}, {3, 3, 2, true, false}, {3, 3, 1, false, false},
    };
    for (const auto& f : fälle) {
        OffenerMandant().UStVAHinweisDoppelAusgabe = f.hinweis;
        Testskript s(f.warnung ? std::vector<int>{vbOK} : std::vector<int>{});
        UStVADoppelausgabePruefen(f.von, f.bis, 2024, f.art);
        EXPECT_EQ(s.texte().size(), f.warnung ? 1 : 0) << f.von << "-" << f.bis << " Art " << f.art;
        if (f.warnung) {
            EXPECT_TRUE(s.texte()[0].startsWith(u("Hinweis! Mögliche Doppelübertragung/-Ausgabe!\r\r")));
        }
    }
}

TEST_F(Ausgabeprotokoll, ReminderNamesTheDuePeriodWithinItsDays)
{
    Mandantstatus& m = OffenerMandant();
    m.UStVAErinnerungAktion = 1;
    m.UStVAErinnerungTage = 3;
    m.UStVAErinnerungMitDauerfristverlängerung = false;
    Heute(2024, 2, 12);
    const QString t = Erinnerung();
    EXPECT_TRUE(t.contains(u("Abgabejahr: 2024\rAbgabezeitraum: Januar\rMandant-Nr: 1"))) << t.toStdString();
    Heute(2024, 2, 14);
    EXPECT_EQ(Erinnerung(), QString());
    // January: December of the year before, from that year's log.
    Heute(2024, 1, 8);
    EXPECT_TRUE(Erinnerung().contains(u("Abgabejahr: 2023\rAbgabezeitraum: Dezember")));
    UStVAAusgabeVermerken(0, 0, 12, 2023);
    EXPECT_EQ(Erinnerung(), QString());
    // Quarterly: silent in March, the first quarter in April; with the extension in May.
    m.UStVAErinnerungAktion = 2;
    Heute(2024, 3, 10);
    EXPECT_EQ(Erinnerung(), QString());
    Heute(2024, 4, 10);
    EXPECT_TRUE(Erinnerung().contains(u("Abgabezeitraum: 1. Quartal")));
    m.UStVAErinnerungMitDauerfristverlängerung = true;
    Heute(2024, 5, 10);
    EXPECT_TRUE(Erinnerung().contains(u("Abgabezeitraum: 1. Quartal")));
    // Off: nothing.
    m.UStVAErinnerungAktion = 0;
    EXPECT_EQ(Erinnerung(), QString());
}

class Sondervorauszahlung : public Auswertungsmandant {
protected:
    void SetUp() override
    {
        Auswertungsmandant::SetUp();
        ASSERT_NO_FATAL_FAILURE(Füllen(monat));
        db().Execute(u("UPDATE Konten SET KennzifferUSt = 81 WHERE KontoNr = '8400'"), dao::dbFailOnError);
    }
    int16_t monat = 1;
};

TEST_F(Sondervorauszahlung, PrepaymentsOfThePriorYearByKennziffer)
{
    // 2023: 81 = 500 + 100 (8400) + 95 + 19 (1776) = 714, 66 = 57.
    Sondervorauszahlungswerte w = SondervorauszahlungErmitteln(2024, false);
    EXPECT_EQ(w.Summen[81], Euro(714));
    EXPECT_EQ(w.Summen[66], Euro(57));
    EXPECT_EQ(w.Vorauszahlungen, Euro(714 * 0.19 - 57));
    EXPECT_FALSE(w.Vorjahreszahlung.has_value());

    // The base is cut to whole euros before the 19 % are taken: 10 000,99 gives 1 900,00.
    db().Execute(u("DELETE FROM Kontenwerte WHERE Buchungsjahr = 2023 AND KontoNr NOT IN ('8400', '4210')"), dao::dbFailOnError);
    db().Execute(u("UPDATE Kontenwerte SET Monat01Haben = 10000.99, Monat03Haben = 0 WHERE Buchungsjahr = 2023 AND KontoNr = '8400'"),
                 dao::dbFailOnError);
    w = SondervorauszahlungErmitteln(2024, false);
    EXPECT_EQ(w.Vorauszahlungen, Euro(1900));
    EXPECT_EQ(NeueSondervorauszahlung(VorauszahlungenSumme(Euro(0), w.Vorauszahlungen, Currency())), Euro(172));

    // EU acquisitions on 89 without a 61 account: 61 gets 19 % of them, which cancel out in V.
    db().Execute(u("UPDATE Konten SET KennzifferUSt = 89 WHERE KontoNr = '4210'"), dao::dbFailOnError);
    db().Execute(u("UPDATE Kontenwerte SET Monat06Soll = 1000, Monat06Haben = 0 WHERE Buchungsjahr = 2023 AND KontoNr = '4210'"),
                 dao::dbFailOnError);
    w = SondervorauszahlungErmitteln(2024, true);
    EXPECT_EQ(w.Summen[61], Euro(190));
    EXPECT_EQ(w.Vorauszahlungen, Euro(1900));
    // Kennziffer 39: the deduction of the year, not part of V.
    db().Execute(u("UPDATE Konten SET KennzifferUSt = 39 WHERE KontoNr = '4210'"), dao::dbFailOnError);
    w = SondervorauszahlungErmitteln(2024, false);
    EXPECT_EQ(w.Abgezogen, Euro(1000));
    EXPECT_EQ(w.Vorauszahlungen, Euro(1900));
}

class SondervorauszahlungJuli : public Sondervorauszahlung {
protected:
    SondervorauszahlungJuli() { monat = 7; }
};

TEST_F(SondervorauszahlungJuli, SumsTheCalendarMonthsOfThePriorYear)
{
    // Calendar year 2024 = fiscal months 7-12 of 2023 and 1-6 of 2024: 81 gets January's 1 000 +
    // 190, March's 200 and December's 200 + 38 = 1 628; 66 February's 95 and July's 19 = 114.
    const Sondervorauszahlungswerte w = SondervorauszahlungErmitteln(2025, false);
    EXPECT_EQ(w.Summen[81], Euro(1628));
    EXPECT_EQ(w.Summen[66], Euro(114));
}

// ----- windows ---------------------------------------------------------------------------------

using Steuerfenster = Sondervorauszahlung;

TEST_F(Steuerfenster, ReminderWindowSavesLogAndSettings)
{
    UStVAAusgabeprotokollSchreiben(2024, u("NNJNNNNNNNNN"));
    Mandantstatus& m = OffenerMandant();
    m.UStVAErinnerungAktion = 1;
    m.UStVAErinnerungTage = 3;
    UStVAErinnerung f;
    f.Anzeigejahr(2024);
    auto* grid = f.findChild<QTableWidget*>(u("TDBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->item(2, 0)->text(), u("März"));
    EXPECT_EQ(grid->item(2, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(f.findChild<QListWidget*>(u("List1"))->currentRow(), 1);
    f.show();
    testutil::Bildschirmfoto(&f, u("UStVAErinnerung"));
    // January ticked, two months a quarter; the year before saves the year left.
    grid->item(0, 1)->setCheckState(Qt::Checked);
    f.findChild<QListWidget*>(u("List1"))->setCurrentRow(2);
    f.findChild<QSpinBox*>(u("Tage"))->setValue(5);
    f.findChild<QPushButton*>(u("commask(1)"))->click();
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("JNJNNNNNNNNN"));
    EXPECT_EQ(f.Anzeigejahr(), 2023);
    EXPECT_TRUE(f.findChild<QLabel*>(u("TDBGrid1.Caption"))->text().endsWith(u("2023")));
    EXPECT_EQ(m.UStVAErinnerungAktion, 2);
    EXPECT_EQ(EinstellungLesen(u("UStVAErinnerungTage")), u("5"));
    // Closing saves too.
    grid->item(11, 1)->setCheckState(Qt::Checked);
    f.findChild<QPushButton*>(u("commask(0)"))->click();
    EXPECT_EQ(UStVAAusgabeprotokoll(2023), u("NNNNNNNNNNNJ"));
}

TEST_F(Steuerfenster, SpecialPrepaymentWindowStoresTheFiledAmount)
{
    ASSERT_TRUE(EinstellungSchreiben(u("UStSonderzahlung2023"), u("100")));
    UStSonder f;
    f.Tag = u("2024");
    f.show();
    auto feld = [&f](int i) { return f.findChild<QDoubleSpinBox*>(u("TDBNumber1(%1)").arg(i)); };
    // V = 714 × 19 % - 57 = 78,66; sum 178,66; one eleventh 16,24 → 16 filed.
    EXPECT_DOUBLE_EQ(feld(0)->value(), 100.0);
    EXPECT_DOUBLE_EQ(feld(1)->value(), 78.66);
    EXPECT_DOUBLE_EQ(feld(3)->value(), 178.66);
    EXPECT_DOUBLE_EQ(feld(4)->value(), 16.0);
    EXPECT_EQ(f.windowTitle(), u("USt-Sondervorauszahlung für: 2024"));
    EXPECT_TRUE(feld(1)->isReadOnly());
    testutil::Bildschirmfoto(&f, u("UStSonder"));
    // A changed prior-year payment recomputes the sum and the new amount.
    feld(0)->setValue(1000);
    EXPECT_DOUBLE_EQ(feld(3)->value(), 1078.66);
    EXPECT_DOUBLE_EQ(feld(4)->value(), 98.0);
    f.findChild<QPushButton*>(u("Commask1(1)"))->click();
    EXPECT_EQ(f.Tag, QString());
    EXPECT_EQ(EinstellungLesen(u("UStSonderzahlung2023")), u("1000"));
    EXPECT_EQ(EinstellungLesen(u("UStSummeVorauszahlung2023")), u("1078,66"));
    EXPECT_EQ(EinstellungLesen(u("UStSonderzahlung2024")), u("98"));

    // Cancel stores nothing.
    UStSonder g;
    g.Tag = u("2024");
    g.show();
    g.findChild<QDoubleSpinBox*>(u("TDBNumber1(0)"))->setValue(5);
    g.findChild<QPushButton*>(u("Commask1(0)"))->click();
    EXPECT_EQ(g.Tag, u("-1"));
    EXPECT_EQ(EinstellungLesen(u("UStSonderzahlung2023")), u("1000"));
}
