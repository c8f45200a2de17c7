// The VAT of a booking as the booking entry window shows it and as the journal keeps it: typed by
// keys inside the main window, every saved row holds the VAT account, rate, VAT, net and gross
// amount that the mask showed before F9, whichever way the VAT account came into the mask.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "Hauptfenster.h"
#include "booking/fenster/Buchungsmaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// What the mask shows of a booking's VAT, or what a journal row holds of it.
struct UStBild {
    QString UStKonto;
    Currency Satz, Brutto, UStBetrag, Netto;
    bool operator==(const UStBild&) const = default;
};

void PrintTo(const UStBild& b, std::ostream* os)
{
    *os << "USt-Kto " << b.UStKonto.toStdString() << ", " << b.Satz.toPlainString().toStdString() << " %, Brutto "
        << b.Brutto.toPlainString().toStdString() << ", USt " << b.UStBetrag.toPlainString().toStdString() << ", Netto "
        << b.Netto.toPlainString().toStdString();
}

// The amount a number field shows ("7,00", "1.234,50"; an empty field 0).
Currency Gezeigt(const TDBNumber* feld)
{
    const auto d = TDBNumber::TextLesen(feld->text());
    return d ? Currency::fromDouble(*d) : Currency();
}

class BuchungsmaskeUStTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        BuchungsUmgebung::SetUp();
        // The 7 % accounts beside the 19 % ones of the surroundings; the VAT accounts carry their rates.
        struct K {
            const char* nr;
            const char* name;
            const char* art;
            double satz;
            const char* automatik;
        };
        const K konten[] = {{"1571", "Vorsteuer 7 %", "V", 7, nullptr},
                            {"1771", "Umsatzsteuer 7 %", "M", 7, nullptr},
                            {"3300", "Wareneingang 7 %", "A", 0, "1571"},
                            {"8300", "Erlöse 7 %", "E", 0, "1771"}};
        for (const K& k : konten)
            testutil::ZeileEinfügen(db(), u("Konten"),
                                    {{u("KontoNr"), Variant(u(k.nr))},
                                     {u("Bezeichnung"), Variant(u(k.name))},
                                     {u("Kontoart"), Variant(u(k.art))},
                                     {u("USTProzent"), k.satz > 0 ? Variant(k.satz) : Variant::null()},
                                     {u("AutomatikUST"), k.automatik ? Variant(u(k.automatik)) : Variant::null()}});
        // Enough money on the bank for the purchases.
        Buchung(1, Date::fromYmd(2024, 1, 2), Eur("10.000,00"));
    }

    void TearDown() override
    {
        haupt_.reset();
        BuchungsUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // The window opened by "Buchen" > "Bearbeiten" inside the main window, the focus in its list.
    Buchungsmaske& Öffnen()
    {
        if (!haupt_)
            haupt_ = std::make_unique<Hauptfenster>(QSize(1280, 900));
        haupt_->AlleSchließen();
        Buchungsmaske* f = haupt_->MaskeÖffnen();
        EXPECT_TRUE(f);
        if (!f)
            throw std::runtime_error("no booking entry window");
        f->TDBGrid1->setFocus();
        QApplication::processEvents();
        return *f;
    }

    void Foto(const char* name) { testutil::Bildschirmfoto(haupt_->h, u(name)); }

    static QWidget* Fokus() { return QApplication::focusWidget(); }

    static QString Fokusname()
    {
        QWidget* w = Fokus();
        if (w && w->objectName().isEmpty() && w->parentWidget())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }

    // Each character to the control that has the focus when it is typed.
    static void Tippen(const QString& text)
    {
        for (const QChar c : text) {
            ASSERT_NE(Fokus(), nullptr);
            QTest::keyClicks(Fokus(), QString(c));
            QApplication::processEvents();
        }
    }

    static void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        ASSERT_NE(Fokus(), nullptr);
        QTest::keyClick(Fokus(), taste, mod);
        QApplication::processEvents();
    }

    // From the focused control on: types into each control reached what `eingaben` holds for its
    // name ("<Rechts>" an arrow key, "<Leeren>" erases the field first) and moves on with Enter
    // until `ziel` has the focus.
    static void Durchtippen(const std::map<QString, QString>& eingaben, const QString& ziel)
    {
        for (int schritt = 0; schritt < 60; ++schritt) {
            const QString name = Fokusname();
            if (name == ziel)
                return;
            if (const auto it = eingaben.find(name); it != eingaben.end()) {
                QString text = it->second;
                if (text == QLatin1String("<Rechts>")) {
                    Taste(Qt::Key_Right);
                    text.clear();
                }
                if (text.startsWith(QLatin1String("<Leeren>"))) {
                    text = text.mid(8);
                    Taste(Qt::Key_A, Qt::ControlModifier);
                    Taste(Qt::Key_Backspace);
                }
                Tippen(text);
            }
            Taste(Qt::Key_Return);
        }
        FAIL() << "the focus never reached " << ziel.toStdString() << ", it is in " << Fokusname().toStdString();
    }

    // What the mask shows now.
    static UStBild Maske(const Buchungsmaske& f)
    {
        UStBild b;
        b.UStKonto = f.KontoUSt->currentText().section(u' ', 0, 0);
        b.Satz = Gezeigt(f.UStProzentSatz);
        b.Brutto = Gezeigt(f.TDBNumber1[0]);
        b.UStBetrag = Gezeigt(f.TDBNumber1[1]);
        b.Netto = Gezeigt(f.TDBNumber1[2]);
        return b;
    }

    // What the journal row of the newest booking holds.
    UStBild Gespeichert()
    {
        auto rs = db().OpenRecordset(u("SELECT UStKonto, UStProzent, Brutto, UStBetrag, Netto FROM Journal "
                                       "WHERE NOT Neubuchung ORDER BY LfdNr DESC"),
                                     dao::RecordsetTyp::Snapshot);
        UStBild b;
        if (rs->Eof())
            return b;
        b.UStKonto = rs->Value(0).isNullOrEmpty() ? QString() : rs->Value(0).toString();
        b.Satz = Betrag(rs->Value(1));
        b.Brutto = Betrag(rs->Value(2));
        b.UStBetrag = Betrag(rs->Value(3));
        b.Netto = Betrag(rs->Value(4));
        return b;
    }

    std::unique_ptr<Hauptfenster> haupt_;
};

// Four bookings typed one after the other, each forcing another rate than the one before: a sale
// at 19 %, a sale at 7 %, a purchase with 7 % input VAT, a sale at 19 % again. Each is typed from
// F9 in the list to the gross amount, where the mask's VAT is read; F9 saves it, and the journal
// row holds exactly that.
TEST_F(BuchungsmaskeUStTest, JedeGespeicherteZeileWieDieMaskeSieZeigte)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    struct Fall {
        const char* datum;
        const char* gegen;
        const char* text;
        bool ausgabe;
        const char* brutto;
        UStBild erwartet;
    };
    const Fall fälle[] = {
        {"15.03.2024", "8400", "Verkauf R001", false, "119", {u("1776"), Eur("19"), Eur("119"), Eur("19"), Eur("100")}},
        {"16.03.2024", "8300", "Verkauf R002", false, "535", {u("1771"), Eur("7"), Eur("535"), Eur("35"), Eur("500")}},
        {"17.03.2024", "3300", "Einkauf E001", true, "107", {u("1571"), Eur("7"), Eur("107"), Eur("7"), Eur("100")}},
        {"18.03.2024", "8400", "Verkauf R003", false, "238", {u("1776"), Eur("19"), Eur("238"), Eur("38"), Eur("200")}},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.text);
        f.TDBGrid1->setFocus();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        Tippen(u(fall.datum));
        std::map<QString, QString> eingaben{{u("KontoAusgang"), u("<Leeren>1200")},
                                            {u("KontoGegen"), u("<Leeren>") + u(fall.gegen)},
                                            {u("VorlageText"), u("<Leeren>") + u(fall.text)}};
        if (fall.ausgabe != f.SSDBOptSet1[0]->CodeWert().startsWith(u'-'))
            eingaben[u("SSDBOptSet1(0).Option(0)")] = u("<Rechts>");
        Durchtippen(eingaben, u("TDBNumber1(0)"));
        Tippen(u(fall.brutto));
        const UStBild gezeigt = Maske(f);
        EXPECT_EQ(gezeigt, fall.erwartet);
        if (fall.gegen == std::string("8300"))
            Foto("Buchungsmaske_USt_7Prozent");
        Taste(Qt::Key_F9);
        ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(u(" / ")).toStdString();
        EXPECT_EQ(Gespeichert(), gezeigt);
    }
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(u(" / ")).toStdString();
}

}  // namespace
