// What a save in the master-data window brings up to date besides the record: the client record
// sets the booking year and fiscal year of the open client and its row of the client list, a VAT
// code reloads the program's VAT table, and an account whose evaluation side does not fit its
// evaluation kind gets the processing hint.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "StammMaskeUmgebung.h"
#include "core/Mandantenliste.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "ui/Datensteuerung.h"
#include "ui/Hauptfensterdienst.h"

namespace {

// Drives three saves the same way: open the window for one kind, enter input mode with "Ändern",
// write values straight into the controls, mark them as changed on Data1, and save with "Neu",
// which is the save command while input is running. The results are then read from the state the
// program shares, OffenerMandant() and Programm(), or from the messages shown. A Testskript stands
// in for the user at message boxes, and its recorded texts explain a save that did not leave input
// mode. The window stays open across the cases of a test, so a case starts from what the one
// before it saved.
QString S(const char16_t* t) { return QString::fromUtf16(t); }

using StammMaskeSpeichern = StammMaskeUmgebung;

// A main window that records the refreshes of its status bar.
class Statuszeilenzeuge : public Hauptfensterdienst {
public:
    QWidget* FensterÖffnen(const Fensteraufruf&) override { return nullptr; }
    QMdiArea* MdiBereich() const override { return nullptr; }
    QMdiSubWindow* Arbeitsfenster(QWidget*) override { return nullptr; }
    void StatustextSetzen(const QString& text) override { status = text; }
    QString StatustextLesen() const override { return status; }
    QWidget* Fenster() override { return nullptr; }
    // The year is read from the open client at the moment of the call, not passed in. An entry
    // such as "1:Muster 2025:2025" therefore also proves that the save had set the new year before
    // it refreshed the status bar.
    void StatuszeileAktualisieren(bool geöffnet, const QString& suchname) override
    {
        aufrufe << QStringLiteral("%1:%2:%3").arg(geöffnet).arg(suchname).arg(OffenerMandant().AktuellesBuchungsjahr);
    }
    QString status;
    // Collects the refreshes of all cases, oldest first, and is not emptied between them, so a
    // case looks at the last entry.
    QStringList aufrufe;
};

TEST_F(StammMaskeSpeichern, DerMandantSetztJahrGeschäftsjahrUndMandantenliste)
{
    MandantenEinlesen();
    // The list has to be read in before the search. The row is looked up once and used for all
    // cases, although each save changes the search name in it.
    const int zeile = Programm().MandantenListe.Suchen(OffenerMandant().AktuellerMandant);
    ASSERT_GT(zeile, 0);
    StammMaske::GeladeneFormen() = [] { return 1; };
    struct Fall {
        const char* name;
        int16_t jahr;
        bool abweichend;
        double monat;
        bool abweichendDanach;
        int16_t monatDanach;
    };
    // A differing fiscal year survives only with its flag set and a usable start month. Month 13,
    // month 1 and a cleared flag all end as false and month 1. "ab Juli" comes first so that the
    // next case has a really differing year to reset.
    const Fall fälle[] = {
        {"ab Juli", 2025, true, 7, true, 7},
        {"Monat außerhalb", 2026, true, 13, false, 1},
        {"Monat 1", 2026, true, 1, false, 1},
        {"kalendergleich", 2024, false, 7, false, 1},
    };
    StammMaske& m = öffnen(107);
    Statuszeilenzeuge zeuge;
    // Puts the previous main window service back even when an ASSERT leaves the test early. It is
    // declared after zeuge and so destroyed before it, which keeps the installed service from
    // pointing to a dead object.
    struct Wiederherstellen {
        Hauptfensterdienst* vorher;
        ~Wiederherstellen() { HauptfensterdienstInstallieren(vorher); }
    } wiederherstellen{HauptfensterdienstInstallieren(&zeuge)};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        m.ActiveBar21_ToolClick(S(u"Ändern"));
        ASSERT_TRUE(m.Eingabemodus);
        m.TDBNumber1[16]->SetValue(Variant(double(f.jahr)));
        // The value is set by code here, not typed, so the change is reported to Data1 explicitly;
        // the same goes for the other fields below.
        m.Data1->SetDataChanged(m.TDBNumber1[16], true);
        m.Check1[8]->setChecked(f.abweichend);
        m.Data1->SetDataChanged(m.Check1[8], true);
        m.TDBNumber1[14]->SetValue(Variant(f.monat));
        m.Data1->SetDataChanged(m.TDBNumber1[14], true);
        m.TDBText1[6]->setText(QStringLiteral("Muster %1").arg(f.jahr));
        m.Data1->SetDataChanged(m.TDBText1[6], true);
        Testskript s;
        m.ActiveBar21_ToolClick(QStringLiteral("Neu"));
        ASSERT_FALSE(m.Eingabemodus) << s.texte().join(u'|').toStdString();
        const Mandantstatus& mm = OffenerMandant();
        EXPECT_EQ(mm.AktuellesBuchungsjahr, f.jahr);
        EXPECT_EQ(mm.Geschäftsjahrbeginn.Abweichend, f.abweichendDanach);
        EXPECT_EQ(mm.Geschäftsjahrbeginn.Monat, f.monatDanach);
        EXPECT_EQ(Programm().MandantenListe.Zeile(zeile).Suchname, QStringLiteral("Muster %1").arg(f.jahr));
        EXPECT_EQ(Programm().MandantenListe.Zeile(zeile).Buchungsjahr, f.jahr);
        // The status bar shows the year and search name saved.
        ASSERT_FALSE(zeuge.aufrufe.isEmpty());
        EXPECT_EQ(zeuge.aufrufe.last(), QStringLiteral("1:Muster %1:%1").arg(f.jahr));
    }
}

TEST_F(StammMaskeSpeichern, EinUStKürzelLädtDieTabelleDesProgrammsNeu)
{
    StammMaske& m = öffnen(106);
    // The rate must be zero beforehand, otherwise the 7 found after the save would not prove that
    // the table was brought up to date.
    ASSERT_EQ(OffenerMandant().UStKuerzelTabelle[0].UStProzent, Currency());
    m.ActiveBar21_ToolClick(S(u"Ändern"));
    m.TDBNumber1[12]->SetValue(Variant(7.0));
    m.Data1->SetDataChanged(m.TDBNumber1[12], true);
    Testskript s;
    m.ActiveBar21_ToolClick(QStringLiteral("Neu"));
    ASSERT_FALSE(m.Eingabemodus) << s.texte().join(u'|').toStdString();
    EXPECT_EQ(OffenerMandant().UStKuerzelTabelle[0].UStProzent, Currency::fromUnits(7));
    EXPECT_EQ(OffenerMandant().UStKuerzelTabelle[0].UStKonto, QStringLiteral("1576"));
}

TEST_F(StammMaskeSpeichern, VerarbeitungshinweisZurAuswertungsseite)
{
    struct Fall {
        const char* art;
        const char* seite;
        const char16_t* zeile;   // nullptr: no hint
    };
    const Fall fälle[] = {
        {"G", "", u"Die Auswertungsseite ist auf 'Ohne' eingestellt."},
        {"B", "", u"Die Auswertungsseite ist auf 'Ohne' eingestellt."},
        {"G", "P", u"Die Auswertungsseite ist auf 'Passiva' eingestellt für ein GuV-Konto."},
        {"B", "E", u"Die Auswertungsseite ist auf 'Erlös' eingestellt für ein Bilanz-Konto."},
        {"G", "E", nullptr},
        {"B", "A", nullptr},
        {"", "", nullptr},
    };
    StammMaske& m = öffnen(1);
    for (const Fall& f : fälle) {
        SCOPED_TRACE(std::string(f.art) + "/" + f.seite);
        m.ActiveBar21_ToolClick(S(u"Ändern"));
        ASSERT_TRUE(m.Eingabemodus);
        // The option of a stored value (blank: "Ohne").
        const auto wählen = [](Optionsgruppe* g, const char* code) {
            const QString wert = *code ? QString::fromLatin1(code) : QStringLiteral(" ");
            // Options are chosen by their position in "Optionswerte", where a blank code is stored
            // as one space. An unknown code gives -1 and stops at the assertion before SetValue.
            const int i = int(g->property("Optionswerte").toStringList().indexOf(wert));
            ASSERT_GE(i, 0) << code;
            g->SetValue(i);
        };
        wählen(m.SSDBOptSet1[1], f.art);
        wählen(m.SSDBOptSet1[2], f.seite);
        m.Data1->SetDataChanged(m.SSDBOptSet1[1], true);
        m.Data1->SetDataChanged(m.SSDBOptSet1[2], true);
        const QStringList erwartet =
            f.zeile ? QStringList{S(u"Verarbeitungshinweis:\r") + S(f.zeile) + S(u"\rWir empfehlen eine Prüfung und Änderung.")} : QStringList{};
        // One OK is supplied for each expected message: one for {"G", "P"}, none for {"G", "E"},
        // where the recorded texts must stay empty.
        Testskript s(std::vector<int>(erwartet.size(), vbOK));
        m.ActiveBar21_ToolClick(QStringLiteral("Neu"));
        EXPECT_FALSE(m.Eingabemodus) << "the account stays saved";
        EXPECT_EQ(s.texte(), erwartet);
    }
}

}  // namespace
