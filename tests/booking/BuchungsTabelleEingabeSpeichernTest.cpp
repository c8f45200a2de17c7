// The booking table inside the main window, saved by F9 while a cell or the batch number is still
// being typed in, and closed while a row is being typed: what was typed is saved, or refused with
// the field's message, or dropped only on the user's word.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "base/Format.h"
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

namespace {

// A row of the table typed as a bookkeeper types it: a value (or nothing) into the cell the cursor
// is on, then Enter, and the column the cursor stands on after that key.
struct Schritt {
    const char* text;
    const char* danach;
};

class BuchungsTabelleEnterTest : public BuchungsTabelleEingabeSpeichernTest {
protected:
    // The table from the menu, its grid focused while viewing.
    BuchungsTabelle* Tabelle()
    {
        haupt_->AlleSchließen();
        auto* f = dynamic_cast<BuchungsTabelle*>(haupt_->Befehl(QStringLiteral("BuchenTabelle")));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->TDBGrid1->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), f->TDBGrid1);
        return f;
    }

    // The keys go to the grid or to the editor of its current cell.
    static bool ImGitter(BuchungsTabelle& f)
    {
        QWidget* w = QApplication::focusWidget();
        return w == f.TDBGrid1 || (w && f.TDBGrid1->isAncestorOf(w));
    }

    // Types the steps of a row; after each Enter the cursor stands in the column named, with the
    // keys in the grid.
    static void Lauf(BuchungsTabelle& f, std::initializer_list<Schritt> schritte)
    {
        for (const Schritt& s : schritte) {
            const QString vorher = Spalte(f);
            SCOPED_TRACE(vorher.toStdString() + ": " + s.text);
            if (*s.text)
                Tippen(QString::fromUtf8(s.text));
            Taste(Qt::Key_Return);
            ASSERT_EQ(Spalte(f).toStdString(), s.danach) << "Enter in " << vorher.toStdString();
            ASSERT_TRUE(ImGitter(f)) << "the keys went to "
                                     << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        }
    }

    // The stored bookings of a text: date, gross amount with cents and side.
    std::string Gespeichert(const char* text)
    {
        QStringList zeilen;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Belegdatum, Brutto, EA FROM Journal WHERE Buchungstext = ? AND NOT Neubuchung"),
                                     dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(QString::fromUtf8(text))});
        for (; !rs->Eof(); rs->MoveNext())
            zeilen << Format(rs->Value(0), QStringLiteral("dd.mm.yyyy")) + QStringLiteral("|") + rs->Value(1).toCurrency().toDotString()
                          + (rs->Value(2).toBool() ? QStringLiteral("|Ausgabe") : QStringLiteral("|Einnahme"));
        return zeilen.join(QStringLiteral(" / ")).toStdString();
    }
};

}  // namespace

// Row after row typed with Enter alone, from F9 on: a receipt ends with its one Enter in
// "Einnahme" (saved, the next date goes into the next row), a payment passes "Einnahme" empty and
// ends in "Ausgabe"; a payment of 0,01 refused for its VAT and a payment without amount put the
// cursor on "Ausgabe", where the correction is typed and saved as a payment. Every row is read
// back with its date, side and amount to the cent.
TEST_F(BuchungsTabelleEnterTest, ZeileFürZeileMitEnterBleibtJedeSeite)
{
    BuchungsTabelle* f = Tabelle();
    ASSERT_TRUE(f);
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f->Eingabemodus);
    ASSERT_EQ(Spalte(*f).toStdString(), "Datum");
    {
        Testskript s;
        // A receipt: its one Enter in "Einnahme" saves it; the date typed next begins the next row.
        const int erste = f->Bearbeitungszeile;
        Lauf(*f, {{"02.01.2024", "Beleg"}, {"E1", "Buchungstext"}, {"Verkauf bar", "GegKto"}, {"8400", "UStKto"}, {"", "Einnahme"},
                  {"150,75", "Datum"}});
        EXPECT_TRUE(f->Eingabemodus && f->Neuerfassung);
        EXPECT_NE(f->Bearbeitungszeile, erste) << "no next row";
        EXPECT_FALSE(f->TDBGrid1->EditActive());
        EXPECT_EQ(Gespeichert("Verkauf bar"), "02.01.2024|150.7500|Einnahme");
        // A payment: "Einnahme" passed empty, the amount in "Ausgabe".
        Lauf(*f, {{"07.01.2024", "Beleg"}, {"A2", "Buchungstext"}, {"Wareneinkauf", "GegKto"}, {"4400", "UStKto"}, {"", "Einnahme"},
                  {"", "Ausgabe"}, {"59,50", "Datum"}});
        EXPECT_EQ(Gespeichert("Wareneinkauf"), "07.01.2024|59.5000|Ausgabe");
        EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    }
    testutil::Bildschirmfoto(haupt_->h, QStringLiteral("BuchungsTabelle_Enter_Zeilen"));
    struct Fall {
        const char* datum;
        const char* text;
        const char* ausgabe;      // typed into "Ausgabe" before the Enter that saves
        const char* meldung;
        const char* korrektur;    // typed into the cell the refusal put the cursor on
        const char* gespeichert;
    };
    const Fall fälle[] = {
        {"08.01.2024", "Porto Cent", "0,01", "Für das USt-Konto ist kein USt-Betrag angegeben!", "1,19", "08.01.2024|1.1900|Ausgabe"},
        {"09.01.2024", "Gebuehr ohne Betrag", "", "Der Bruttobetrag fehlt noch!", "5", "09.01.2024|5.0000|Ausgabe"},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.text);
        Testskript s({vbOK});
        ASSERT_EQ(Spalte(*f).toStdString(), "Datum");
        Lauf(*f, {{fall.datum, "Beleg"}, {"", "Buchungstext"}, {fall.text, "GegKto"}, {"4400", "UStKto"}, {"", "Einnahme"},
                  {"", "Ausgabe"}});
        // The save refused: one message, the cursor on the column the payment was typed into.
        Lauf(*f, {{fall.ausgabe, "Ausgabe"}});
        ASSERT_EQ(s.texte().size(), 1) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(s.texte().front().startsWith(QString::fromUtf8(fall.meldung))) << s.texte().front().toStdString();
        EXPECT_TRUE(f->Eingabemodus);
        EXPECT_EQ(Gespeichert(fall.text), "");
        testutil::Bildschirmfoto(haupt_->h, QStringLiteral("BuchungsTabelle_Enter_abgelehnt"));
        // The correction typed there is saved as the payment it is.
        Lauf(*f, {{fall.korrektur, "Datum"}});
        EXPECT_EQ(Gespeichert(fall.text), fall.gespeichert);
    }
    EXPECT_EQ(Gespeichert("Verkauf bar"), "02.01.2024|150.7500|Einnahme");
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 4);
}

namespace {

// Enter as the windowing system gives it, with its time in milliseconds: its shortcut check, the
// key and its release go to the focused control.
void EnterUm(quint64 zeit)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QPointer<QWidget> ziel(w);
    for (const QEvent::Type art : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
        if (!ziel)
            break;
        QKeyEvent k(art, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        k.setTimestamp(zeit);
        QApplication::sendEvent(ziel, &k);
    }
    QApplication::processEvents();
}

}  // namespace

// The save's Enter pressed twice at once (as one press, or held): the row is saved once and the new
// row keeps its cursor on "Datum", where the next date goes. An Enter pressed after a look at the
// new row moves on from its date as Tab does.
TEST_F(BuchungsTabelleEnterTest, ZweiSchnelleEnterLassenDieNeueZeileAufDemDatum)
{
    BuchungsTabelle* f = Tabelle();
    ASSERT_TRUE(f);
    Testskript s;
    Taste(Qt::Key_F9);
    Lauf(*f, {{"12.02.2024", "Beleg"}, {"", "Buchungstext"}, {"Porto schnell", "GegKto"}, {"4400", "UStKto"}, {"", "Einnahme"},
              {"", "Ausgabe"}});
    Tippen(QStringLiteral("11,90"));
    Taste(Qt::Key_Return);
    Taste(Qt::Key_Return);
    EXPECT_EQ(Spalte(*f).toStdString(), "Datum") << "the second Enter moved the new row's cursor";
    EXPECT_TRUE(ImGitter(*f));
    EXPECT_EQ(Gespeichert("Porto schnell"), "12.02.2024|11.9000|Ausgabe");
    // The next row as typed: its date in its date.
    Lauf(*f, {{"13.02.2024", "Beleg"}, {"", "Buchungstext"}, {"Verkauf danach", "GegKto"}, {"8400", "UStKto"}, {"", "Einnahme"},
              {"20", "Datum"}});
    EXPECT_EQ(Gespeichert("Verkauf danach"), "13.02.2024|20.0000|Einnahme");
    // Saved by an Enter, then an Enter one and a half seconds later: it moves on.
    Lauf(*f, {{"14.02.2024", "Beleg"}, {"", "Buchungstext"}, {"Verkauf langsam", "GegKto"}, {"8400", "UStKto"}, {"", "Einnahme"}});
    Tippen(QStringLiteral("30"));
    ASSERT_EQ(Spalte(*f).toStdString(), "Einnahme");
    EnterUm(100000);
    ASSERT_EQ(Spalte(*f).toStdString(), "Datum");
    EXPECT_EQ(Gespeichert("Verkauf langsam"), "14.02.2024|30.0000|Einnahme");
    EnterUm(101500);
    EXPECT_EQ(Spalte(*f).toStdString(), "Beleg");
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 3);
}

// "Ändern" by Enter on a stored receipt, the cursor moved first onto the last columns: the change
// begins on "Datum", the first cell that takes input; a new date and amount typed with Enter are
// saved into the same booking.
TEST_F(BuchungsTabelleEnterTest, ÄndernBeginntAufDerErstenEingabezelle)
{
    Buchung(1, Date::fromYmd(2024, 3, 15), Eur("100,00"),
            {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete alt"))},
             {QStringLiteral("Währung"), Variant(OffenerMandant().AktuelleHauptwährung)}});
    BuchungsTabelle* f = Tabelle();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Inhalt.Anzahl(), 1);
    for (int i = 0; i < 10; ++i)
        Taste(Qt::Key_Right);
    ASSERT_NE(Spalte(*f).toStdString(), "Datum");
    const QString vorher = Spalte(*f);
    ASSERT_TRUE(ImGitter(*f)) << "the arrows left the grid for "
                              << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    Testskript s;
    Taste(Qt::Key_Return);
    ASSERT_TRUE(f->Eingabemodus) << "Enter did not begin the change";
    EXPECT_FALSE(f->Neuerfassung);
    EXPECT_EQ(Spalte(*f).toStdString(), "Datum") << "the change began on " << vorher.toStdString();
    EXPECT_TRUE(ImGitter(*f));
    Lauf(*f, {{"16.03.2024", "Beleg"}, {"", "Buchungstext"}, {"", "GegKto"}, {"", "UStKto"}, {"", "Einnahme"}});
    Tippen(QStringLiteral("250,50"));
    Taste(Qt::Key_Return);
    EXPECT_FALSE(f->Eingabemodus) << "the change was not saved";
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Gespeichert("Miete alt"), "16.03.2024|250.5000|Einnahme");
    EXPECT_EQ(Wert(QStringLiteral("SELECT LfdNr FROM Journal")).toLong(), 1);
}
