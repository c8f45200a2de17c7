// The booking table inside the main window, saved by F9 while a cell or the batch number is still
// being typed in, and closed while a row is being typed: what was typed is saved, or refused with
// the field's message, or dropped only on the user's word.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "Hauptfenster.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {

class BuchungsTabelleEingabeSpeichernTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        BuchungsUmgebung::SetUp();
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        EinstellungSchreiben(QStringLiteral("AktuellesFinanzkonto"), QStringLiteral("1200"));
        OffenerMandant().AktuellerZeitraum = 0;
        OffenerMandant().Belegorientiert = false;
        haupt_ = std::make_unique<Hauptfenster>(QSize(1400, 900));
    }

    void TearDown() override
    {
        haupt_.reset();
        qunsetenv("QZBUCH_SHARE");
        BuchungsUmgebung::TearDown();
    }

    static void Taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }

    static void Tippen(const QString& text)
    {
        for (const QChar c : text) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QApplication::processEvents();
        }
    }

    static QString Spalte(BuchungsTabelle& f) { return f.TDBGrid1->Columns(f.TDBGrid1->Col()).Caption; }

    // The table opened from the menu, a new row begun with F9 and typed by keys up to the cell
    // `bis` (date, contra account 8400, text, Einnahme 119,00, each cell left with Tab).
    BuchungsTabelle* NeueZeile(const QString& bis)
    {
        haupt_->AlleSchließen();
        auto* f = dynamic_cast<BuchungsTabelle*>(haupt_->Befehl(QStringLiteral("BuchenTabelle")));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->TDBGrid1->setFocus();
        QApplication::processEvents();
        Taste(Qt::Key_F9);
        EXPECT_TRUE(f->Eingabemodus);
        EXPECT_EQ(Spalte(*f), QStringLiteral("Datum"));
        const std::map<QString, QString> zellen = {{QStringLiteral("Datum"), QStringLiteral("15.03.2024")},
                                                   {QStringLiteral("GegKto"), QStringLiteral("8400")},
                                                   {QStringLiteral("Buchungstext"), QStringLiteral("Verkauf")},
                                                   {QStringLiteral("Einnahme"), QStringLiteral("119")}};
        for (int schritt = 0; schritt < 20; ++schritt) {
            if (Spalte(*f) == bis)
                return f;
            if (const auto it = zellen.find(Spalte(*f)); it != zellen.end())
                Tippen(it->second);
            Taste(Qt::Key_Tab);
        }
        ADD_FAILURE() << "the cell " << bis.toStdString() << " was never reached";
        return f;
    }

    long Gebucht() { return Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(); }

    std::unique_ptr<Hauptfenster> haupt_;
};

}  // namespace

// The last cell typed, still in its editor, and the batch number typed beside the table: F9 saves
// what was typed.
TEST_F(BuchungsTabelleEingabeSpeichernTest, F9NimmtDieOffeneZelleUndDieStapelnummer)
{
    struct Fall {
        const char* spalte;     // the cell typed last, or "" for the batch number
        const char* getippt;
        const char* abfrage;
        const char* erwartet;
    };
    const Fall fälle[] = {
        {"Einnahme", "250", "SELECT Brutto FROM Journal WHERE NOT Neubuchung", "250"},
        {"", "7", "SELECT StapelNr FROM Journal WHERE NOT Neubuchung", "7"},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.spalte);
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        Testskript s;
        const QString spalte = QString::fromUtf8(fall.spalte);
        BuchungsTabelle* f = NeueZeile(spalte.isEmpty() ? QStringLiteral("Ausgabe") : spalte);
        ASSERT_TRUE(f);
        if (spalte.isEmpty()) {
            f->StapelNr->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), f->StapelNr);
            Taste(Qt::Key_A, Qt::ControlModifier);
        }
        Tippen(QString::fromUtf8(fall.getippt));
        testutil::Bildschirmfoto(haupt_->h, QStringLiteral("BuchungsTabelle_F9_") + (spalte.isEmpty() ? QStringLiteral("StapelNr") : spalte));
        Taste(Qt::Key_F9);
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(Wert(QString::fromUtf8(fall.abfrage)).toString(), QString::fromUtf8(fall.erwartet));
        if (f->Eingabemodus)
            Taste(Qt::Key_Escape);   // the next new row
    }
}

// A batch number beyond 99 and a day outside the booking year typed into the date cell: F9 reports
// the value with the field's message, nothing is saved and the row stays in input.
TEST_F(BuchungsTabelleEingabeSpeichernTest, F9MeldetDenAbgelehntenWertUndSpeichertNichts)
{
    struct Fall {
        const char* spalte;
        const char* getippt;
    };
    for (const Fall& fall : {Fall{"", "150"}, Fall{"Datum", "15.03.2031"}}) {
        SCOPED_TRACE(fall.getippt);
        Testskript s({vbOK});
        BuchungsTabelle* f = NeueZeile(QStringLiteral("Ausgabe"));
        ASSERT_TRUE(f);
        if (*fall.spalte) {
            // Back to the date cell by Shift+Tab.
            for (int i = 0; i < 20 && Spalte(*f) != QLatin1String("Datum"); ++i)
                Taste(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(Spalte(*f), QStringLiteral("Datum"));
        } else {
            f->StapelNr->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            Taste(Qt::Key_A, Qt::ControlModifier);
        }
        Tippen(QString::fromUtf8(fall.getippt));
        Taste(Qt::Key_F9);
        ASSERT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(s.texte().front().contains(QStringLiteral("Ihre Eingabe: ") + QString::fromUtf8(fall.getippt)))
            << s.texte().front().toStdString();
        EXPECT_TRUE(f->Eingabemodus);
        EXPECT_EQ(Gebucht(), 0);
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QString::fromUtf8(fall.getippt))
            << "the field keeps the focus and what was typed";
        f->ToolClick(QStringLiteral("Schließen"));   // the input is cancelled
        ASSERT_FALSE(f->Eingabemodus);
    }
}

// The table closed while a typed row is unsaved asks: "Abbrechen" keeps it open with the row,
// "Nein" drops the row, "Ja" saves it.
TEST_F(BuchungsTabelleEingabeSpeichernTest, SchließenFragtNachDerGetipptenZeile)
{
    struct Fall {
        int antwort;
        bool offen;
        long gebucht;
    };
    for (const Fall& fall : {Fall{vbCancel, true, 0}, Fall{vbNo, false, 0}, Fall{vbYes, false, 1}}) {
        SCOPED_TRACE(fall.antwort);
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        BuchungsTabelle* f = NeueZeile(QStringLiteral("Ausgabe"));
        ASSERT_TRUE(f);
        QPointer<QMdiSubWindow> rahmen = haupt_->h->mdiArea()->activeSubWindow();
        ASSERT_TRUE(rahmen);
        Testskript s({fall.antwort});
        rahmen->close();
        Hauptfenster::Ereignisse();
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().front().startsWith(QStringLiteral("Die Eingabe in der Tabelle ist noch nicht gespeichert.")));
        EXPECT_EQ(bool(rahmen) && rahmen->isVisible(), fall.offen);
        EXPECT_EQ(Gebucht(), fall.gebucht);
        if (fall.offen) {
            EXPECT_TRUE(f->Eingabemodus);
            f->ToolClick(QStringLiteral("Schließen"));   // the input is cancelled
            ASSERT_FALSE(f->Eingabemodus);
        }
    }
}
