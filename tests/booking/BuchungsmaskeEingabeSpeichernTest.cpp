// The booking entry window saved by F9 while a field is still being typed in: what stands in the
// field is saved as after a Tab, and a value the field refuses stops the save with its message.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "MaskeImHauptfenster.h"
#include "MaskeTippen.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"

namespace {

class BuchungsmaskeEingabeSpeichernTest : public MaskeImHauptfenster {
protected:
    // A new booking typed up to its amount (238,00 Ausgabe 1200 / 4400), the focus in the amount.
    Buchungsmaske& Begonnen()
    {
        Buchungsmaske& f = Öffnen();
        Taste(Qt::Key_F9);
        EXPECT_TRUE(f.Bearbeitungsmodus);
        AusgabeTippen(QStringLiteral("Miete"), QStringLiteral("TDBNumber1(0)"));
        Tippen(QStringLiteral("238"));
        return f;
    }

    // Puts the focus into the named field and types over what it shows.
    void Überschreiben(Buchungsmaske& f, const QString& feld, const QString& text)
    {
        auto* w = f.findChild<QWidget*>(feld);
        ASSERT_TRUE(w) << feld.toStdString();
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(Fokus() && (Fokus() == w || w->isAncestorOf(Fokus()))) << feld.toStdString();
        Taste(Qt::Key_A, Qt::ControlModifier);
        Taste(Qt::Key_Backspace);
        Tippen(text);
    }

    long Gebucht() { return Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(); }
};

}  // namespace

// Each field typed into last and saved by F9 without leaving it: the journal holds what was typed.
TEST_F(BuchungsmaskeEingabeSpeichernTest, F9NimmtDenGeradeGetipptenWert)
{
    struct Fall {
        const char* feld;
        const char* getippt;
        const char* abfrage;   // the saved value as text
        const char* erwartet;
    };
    const Fall fälle[] = {
        {"TDBNumber1(0)", "500", "SELECT Brutto FROM Journal WHERE NOT Neubuchung", "500"},
        {"StapelNr", "7", "SELECT StapelNr FROM Journal WHERE NOT Neubuchung", "7"},
        {"VorlageText", "Porto", "SELECT Buchungstext FROM Journal WHERE NOT Neubuchung", "Porto"},
        {"TDBText1(4)", "Info 1", "SELECT Zusatzinfo FROM Journal WHERE NOT Neubuchung", "Info 1"},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.feld);
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        Testskript s;
        Buchungsmaske& f = Begonnen();
        Überschreiben(f, QString::fromUtf8(fall.feld), QString::fromUtf8(fall.getippt));
        Taste(Qt::Key_F9);
        EXPECT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(Wert(QString::fromUtf8(fall.abfrage)).toString(), QString::fromUtf8(fall.erwartet));
        Foto((std::string("Buchungsmaske_F9_") + fall.feld).c_str());
    }
}

// A template number typed where templates apply on leaving the field applies before F9 saves, as
// after a Tab: the booking gets the template's contra account.
TEST_F(BuchungsmaskeEingabeSpeichernTest, F9SetztDieGetippteVorlageEin)
{
    testutil::ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                            {{QStringLiteral("Nr"), Variant(int32_t(3))},
                             {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))},
                             {QStringLiteral("Gegenkonto"), Variant(QStringLiteral("4400"))},
                             {QStringLiteral("Brutto"), Variant(Eur("238,00"))},
                             {QStringLiteral("EA"), Variant(true)}});
    Optionen().VorlagenEinsetzungbeiFeldwechsel = true;
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    Tippen(QStringLiteral("15.03.2024"));
    Durchtippen({{QStringLiteral("KontoAusgang"), QStringLiteral("1200")}}, QStringLiteral("KontoGegen"));
    Überschreiben(f, QStringLiteral("VorlageNr"), QStringLiteral("3"));
    Taste(Qt::Key_F9);
    EXPECT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Wert(QStringLiteral("SELECT Gegenkonto FROM Journal WHERE NOT Neubuchung")).toString(), QStringLiteral("4400"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto FROM Journal WHERE NOT Neubuchung")).toCurrency(), Eur("238,00"));
}

// A day outside the booking year is reported with the field's message by F9; nothing is saved, the
// field keeps the focus and what was typed.
TEST_F(BuchungsmaskeEingabeSpeichernTest, F9MeldetDenAbgelehntenWertUndSpeichertNichts)
{
    struct Fall {
        const char* feld;
        const char* getippt;
    };
    const Fall fälle[] = {{"TDBDate1(0)", "15.03.2031"}};
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.feld);
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        Testskript s({vbOK});
        Buchungsmaske& f = Begonnen();
        Überschreiben(f, QString::fromUtf8(fall.feld), QString::fromUtf8(fall.getippt));
        Taste(Qt::Key_F9);
        ASSERT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(s.texte().front().contains(QStringLiteral("Ihre Eingabe: ") + QString::fromUtf8(fall.getippt)))
            << s.texte().front().toStdString();
        EXPECT_TRUE(f.Bearbeitungsmodus);
        EXPECT_EQ(Gebucht(), 0);
        EXPECT_EQ(Fokusname(), QString::fromUtf8(fall.feld));
        EXPECT_EQ(qobject_cast<QLineEdit*>(Fokus())->text(), QString::fromUtf8(fall.getippt));
        maske::Werkzeug(f, "Schließen");
    }
}
