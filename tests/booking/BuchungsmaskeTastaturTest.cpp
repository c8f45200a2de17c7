// The booking entry window inside the main window's MDI area, driven by keys alone: every key goes
// to the control that has the focus, as the user types it; the focus moves by Enter and Tab.
#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "BuchungsUmgebung.h"
#include "MaskeImHauptfenster.h"
#include "MaskeTippen.h"
#include "ImDialog.h"
#include "Hauptfenster.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "booking/fenster/Buchungsmaske.h"
#include "base/Format.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/TDBMemo.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "posting/Pruefung.h"
#include "ui/Tastenregeln.h"
#include "testutil.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

class BuchungsmaskeTastaturTest : public MaskeImHauptfenster {};

// What the mask shows of a booking, line by line ("name: text"): every field and lookup, every
// option and check box, the amounts, balances and T accounts; not the booking list, the split
// grid or the tool bar.
QStringList Maskenbild(const Buchungsmaske& f)
{
    const auto name = [](const QWidget* w) {
        const QWidget* n = w;
        while (n && n->objectName().isEmpty())
            n = n->parentWidget();
        return n ? n->objectName() : QString::fromLatin1(w->metaObject()->className());
    };
    QStringList bild;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        bool außen = false;
        for (const QWidget* p = w; p && p != &f && !außen; p = p->parentWidget())
            außen = p == f.TDBGrid1 || p == f.TDBGrid2 || p == f.ActiveBar21 || p->isWindow();
        if (außen)
            continue;
        QString text;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable())
            text = c->currentText();
        else if (auto* m = qobject_cast<TDBMemo*>(w))
            text = m->text();
        else if (auto* k = qobject_cast<C1Elastic*>(w))
            text = k->Caption();
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            text = b->isChecked() ? QStringLiteral("an") : QStringLiteral("aus");
        else if (auto* g = qobject_cast<TDBGrid*>(w)) {
            text = g->Caption() + u'|';
            for (int z = 0; z < g->model()->rowCount(); ++z)
                for (int s = 0; s < g->model()->columnCount(); ++s)
                    text += g->model()->index(z, s).data().toString() + u'|';
        } else
            continue;
        bild << name(w) + QStringLiteral(": ") + text;
    }
    bild.sort();
    return bild;
}

}  // namespace

// A booking typed as the user types it: the date with a four-digit year over the preset date, the
// accounts, Ausgabe by an arrow key, the gross amount over the preset "0,00", saved with Enter in
// the amount. The journal holds exactly what was typed, and no box was shown.
TEST_F(BuchungsmaskeTastaturTest, EineBuchungGanzPerTastenGespeichert)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    ASSERT_EQ(Fokus(), f.TDBDate1[0]);
    Foto("Buchungsmaske_Tasten_Belegdatum");
    Tippen(QStringLiteral("15.03.2024"));
    EXPECT_EQ(f.TDBDate1[0]->text(), QStringLiteral("15.03.2024"));
    Durchtippen({{QStringLiteral("KontoAusgang"), QStringLiteral("1200")},
                 {QStringLiteral("KontoGegen"), QStringLiteral("4400")},
                 {QStringLiteral("VorlageText"), QStringLiteral("Miete Maerz")},
                 {QStringLiteral("SSDBOptSet1(0).Option(0)"), QStringLiteral("<Rechts>")}},
                QStringLiteral("TDBNumber1(0)"));
    EXPECT_EQ(f.TDBNumber1[0]->selectedText(), f.TDBNumber1[0]->text()) << "the preset amount is selected";
    Tippen(QStringLiteral("238"));
    EXPECT_EQ(f.TDBNumber1[0]->text(), QStringLiteral("238"));
    Taste(Qt::Key_Return);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Belegdatum FROM Journal WHERE NOT Neubuchung")).toDate(), Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto FROM Journal")).toCurrency(), Eur("238,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Netto FROM Journal")).toCurrency(), Eur("200,00"));
    EXPECT_TRUE(Wert(QStringLiteral("SELECT EA FROM Journal")).toBool()) << "Ausgabe";
    EXPECT_EQ(Wert(QStringLiteral("SELECT Ausgangskonto FROM Journal")).toString(), QStringLiteral("1200"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Gegenkonto FROM Journal")).toString(), QStringLiteral("4400"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungstext FROM Journal")).toString(), QStringLiteral("Miete Maerz"));
}

// The remark takes several lines: Enter in it starts a new line, Tab moves on to the next field.
// The booking keeps the lines and shows them again when it is opened for a change; Enter in the
// one-line "Zusatzinfo" moves on.
TEST_F(BuchungsmaskeTastaturTest, BemerkungNimmtMehrereZeilen)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    AusgabeTippen(QStringLiteral("Miete April"), QStringLiteral("TDBNumber1(0)"));
    Tippen(QStringLiteral("238"));
    // On from the amount by Tab (Enter there saves) until the remark has the focus.
    for (int schritt = 0; Fokus() != f.BemerkungFeld; ++schritt) {
        ASSERT_LT(schritt, 40) << "the remark is not in the focus order; the focus is in " << Fokusname().toStdString();
        Taste(Qt::Key_Tab);
    }
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Eingabefeld Bemerkung"));
    Tippen(QStringLiteral("Zeile eins"));
    Taste(Qt::Key_Return);
    ASSERT_EQ(Fokus(), f.BemerkungFeld) << "Enter stays in the remark";
    Tippen(QStringLiteral("Zeile zwei"));
    EXPECT_EQ(f.BemerkungFeld->text(), QStringLiteral("Zeile eins\nZeile zwei"));
    Foto("Buchungsmaske_Tasten_Bemerkung");
    Taste(Qt::Key_Tab);
    EXPECT_NE(Fokus(), f.BemerkungFeld) << "Tab moves on";
    EXPECT_EQ(f.BemerkungFeld->text(), QStringLiteral("Zeile eins\nZeile zwei")) << "no tab typed";
    f.TDBText1[4]->setFocus(Qt::TabFocusReason);
    Tippen(QStringLiteral("Info"));
    Taste(Qt::Key_Return);
    EXPECT_NE(Fokus(), f.TDBText1[4]) << "Enter in Zusatzinfo moves on";
    EXPECT_EQ(f.TDBText1[4]->text(), QStringLiteral("Info"));
    Taste(Qt::Key_F9);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Bemerkung FROM Journal WHERE NOT Neubuchung")).toString(), QStringLiteral("Zeile eins\nZeile zwei"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Zusatzinfo FROM Journal WHERE NOT Neubuchung")).toString(), QStringLiteral("Info"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto FROM Journal WHERE NOT Neubuchung")).toCurrency(), Eur("238,00"));

    // Opened for a change by Enter in the list: both lines are back; a third one is added.
    f.TDBGrid1->setFocus();
    Taste(Qt::Key_Return);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    EXPECT_EQ(f.BemerkungFeld->text(), QStringLiteral("Zeile eins\nZeile zwei"));
    f.BemerkungFeld->setFocus(Qt::TabFocusReason);
    Taste(Qt::Key_End, Qt::ControlModifier);
    Taste(Qt::Key_Return);
    Tippen(QStringLiteral("Zeile drei"));
    Taste(Qt::Key_F9);
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Bemerkung FROM Journal WHERE NOT Neubuchung")).toString(),
              QStringLiteral("Zeile eins\nZeile zwei\nZeile drei"));
}

// Del in the booking list opens the reversal dialog over the window; Enter moves through its fields
// to "OK" and, there, presses it: the reversal is booked. Tab from "OK" to "Abbruch" and Enter there
// cancels: nothing more is booked.
TEST_F(BuchungsmaskeTastaturTest, UmkehrdialogMitEnterBestätigtOderAbgebrochen)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    AusgabeTippen(QStringLiteral("Miete"), QStringLiteral("TDBNumber1(0)"));
    Tippen(QStringLiteral("238"));
    Taste(Qt::Key_Return);
    ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    const QString zahl = QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung");
    ASSERT_EQ(Wert(zahl).toLong(), 1);
    struct Fall {
        bool abbrechen;
        long danach;
    };
    for (const Fall& fall : {Fall{true, 1}, Fall{false, 2}}) {
        SCOPED_TRACE(fall.abbrechen ? "Abbruch" : "OK");
        bool gezeigt = false;
        QString gedrückt;
        ImDialog(QStringLiteral("Korrekturbuchung"), [&](QDialog& d) {
            gezeigt = true;
            QApplication::processEvents();
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("Command1(1)"));
            ASSERT_NE(ok, nullptr);
            for (int schritt = 0; QApplication::focusWidget() != ok; ++schritt) {
                ASSERT_LT(schritt, 12) << "Enter never reached OK";
                Taste(Qt::Key_Return);
                ASSERT_TRUE(d.isVisible()) << "Enter in a field moves on, it does not confirm";
            }
            if (fall.abbrechen)
                Taste(Qt::Key_Tab);
            gedrückt = QApplication::focusWidget()->objectName();
            Taste(Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << "Enter presses the focused button";
        });
        // The offscreen platform gives the main window no activation back when a dialog closes.
        QApplication::setActiveWindow(haupt_->h);
        f.TDBGrid1->setFocus();
        QApplication::processEvents();
        Taste(Qt::Key_Delete);
        Hauptfenster::Ereignisse();
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(gedrückt, fall.abbrechen ? QStringLiteral("Command1(0)") : QStringLiteral("Command1(1)"));
        EXPECT_EQ(Wert(zahl).toLong(), fall.danach);
    }
    EXPECT_EQ(Monat("4400", "Monat03Soll") - Monat("4400", "Monat03Haben"), Currency()) << "the reversal takes the expense back";
}

// Alt+E, delivered to the main window as the windowing system delivers it, starts the change of
// the current booking in both booking windows and types nothing: saved at once, the booking is
// unchanged and no question comes.
TEST_F(BuchungsmaskeTastaturTest, AltEÄndertOhneZuTippen)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    Tippen(QStringLiteral("15.03.2024"));
    Durchtippen({{QStringLiteral("KontoAusgang"), QStringLiteral("1200")},
                 {QStringLiteral("KontoGegen"), QStringLiteral("8400")},
                 {QStringLiteral("VorlageText"), QStringLiteral("Verkauf")}},
                QStringLiteral("TDBNumber1(0)"));
    Tippen(QStringLiteral("119"));
    Taste(Qt::Key_Return);
    ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    const QString abfrage = QStringLiteral("SELECT Belegdatum & '|' & Belegnummer & '|' & Identnummer & '|' & Buchungstext & '|' & "
                                           "Brutto & '|' & Gegenkonto FROM Journal WHERE NOT Neubuchung");
    const QString vorher = Wert(abfrage).toString();
    ASSERT_FALSE(vorher.isEmpty());

    const auto altE = [&](QWidget* liste) {
        liste->setFocus();
        QApplication::processEvents();
        QTest::keyClick(haupt_->h->windowHandle(), Qt::Key_E, Qt::AltModifier);
        QApplication::processEvents();
    };
    // The booking entry window.
    altE(f.TDBGrid1);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    auto* feld = qobject_cast<QLineEdit*>(Fokus());
    ASSERT_TRUE(feld) << Fokusname().toStdString();
    EXPECT_FALSE(feld->text().endsWith(QLatin1Char('e'))) << Fokusname().toStdString() << ": " << feld->text().toStdString();
    Taste(Qt::Key_F9);
    EXPECT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(Wert(abfrage).toString(), vorher);

    // The booking table, on the bank account of the booking.
    haupt_->AlleSchließen();
    EinstellungSchreiben(QStringLiteral("AktuellesFinanzkonto"), QStringLiteral("1200"));
    auto* t = dynamic_cast<BuchungsTabelle*>(haupt_->Befehl(QStringLiteral("BuchenTabelle")));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->TDBGrid1->ZeilenAnzahl(), 1);
    altE(t->TDBGrid1);
    ASSERT_TRUE(t->Eingabemodus);
    if (auto* zeile = qobject_cast<QLineEdit*>(Fokus())) {
        EXPECT_FALSE(zeile->text().endsWith(QLatin1Char('e'))) << zeile->text().toStdString();
    }
    EXPECT_FALSE(t->Inhalt.Wert(t->Bearbeitungszeile, QStringLiteral("Buchungstext")).toString().endsWith(QLatin1Char('e')));
    Taste(Qt::Key_F9);
    EXPECT_FALSE(t->Eingabemodus);
    EXPECT_EQ(Wert(abfrage).toString(), vorher);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
}

// The drop-down calendar of a date field, opened by F4 in the field that has the focus, heads its
// days "So" to "Sa", the week starting on Sunday, each name whole; Esc closes it and keeps the date.
TEST_F(BuchungsmaskeTastaturTest, KalenderZeigtDieTagesnamenVonSonntagAn)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    ASSERT_EQ(Fokus(), f.TDBDate1[0]);
    const QString datum = f.TDBDate1[0]->text();
    Taste(Qt::Key_F4);
    QCalendarWidget* k = f.TDBDate1[0]->Kalender();
    ASSERT_NE(k, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(k->firstDayOfWeek(), Qt::Sunday);
    QWidget* kopf = k->findChild<QWidget*>(QStringLiteral("Tagesnamen"));
    ASSERT_NE(kopf, nullptr);
    QStringList namen;
    QList<QLabel*> tage = kopf->findChildren<QLabel*>();
    std::sort(tage.begin(), tage.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    for (QLabel* t : tage) {
        namen << t->text();
        EXPECT_GE(t->width(), t->fontMetrics().horizontalAdvance(t->text())) << t->text().toStdString() << " is cut";
        EXPECT_TRUE(t->isVisible());
    }
    EXPECT_EQ(namen.join(u','), QStringLiteral("So,Mo,Di,Mi,Do,Fr,Sa"));
    // The row stands above the days: nothing of the calendar's own header shows.
    EXPECT_EQ(k->horizontalHeaderFormat(), QCalendarWidget::NoHorizontalHeader);
    testutil::Bildschirmfoto(k, QStringLiteral("Buchungsmaske_Tasten_Kalender"));
    Taste(Qt::Key_Escape);
    EXPECT_EQ(f.TDBDate1[0]->Kalender(), nullptr);
    EXPECT_EQ(f.TDBDate1[0]->text(), datum);
    EXPECT_TRUE(f.Bearbeitungsmodus) << "Esc closed the calendar, not the input";
}

// The date is checked when it is left or the booking saved, once, never while it is typed. A date
// outside the range and a text that is no date at all ("31.02.2024": no such day) are refused with
// a box that names the reason, on leaving and again on saving.
TEST_F(BuchungsmaskeTastaturTest, DatumWirdBeimVerlassenGeprüftNichtBeimTippen)
{
    const QString bereich = QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!");
    const QString keinDatum = QStringLiteral("Sie haben kein gültiges Datum eingegeben!");
    struct Fall {
        const char* getippt;
        std::optional<Date> datum;     // the value afterwards (none: refused)
        const QString* meldung;        // the start of the box when refused
    };
    const Fall fälle[] = {
        {"15.03.2024", Date::fromYmd(2024, 3, 15), nullptr},
        {"02.01.2024", Date::fromYmd(2024, 1, 2), nullptr},
        {"15.03.24", Date::fromYmd(2024, 3, 15), nullptr},
        {"31.12.2024", Date::fromYmd(2024, 12, 31), nullptr},
        {"29.02.2024", Date::fromYmd(2024, 2, 29), nullptr},
        {"15.03.2023", std::nullopt, &bereich},
        {"32.01.2024", std::nullopt, &keinDatum},
        {"31.02.2024", std::nullopt, &keinDatum},
        {"29.02.2025", std::nullopt, &keinDatum},
        {"15.13.2024", std::nullopt, &keinDatum},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.getippt);
        Testskript s;
        Buchungsmaske& f = Öffnen();
        Taste(Qt::Key_F9);
        ASSERT_EQ(Fokus(), f.TDBDate1[0]);
        const Variant vorher = f.TDBDate1[0]->Value();
        Tippen(QString::fromUtf8(fall.getippt));
        EXPECT_TRUE(s.texte().isEmpty()) << "no box while typing";
        EXPECT_EQ(f.TDBDate1[0]->text(), QString::fromUtf8(fall.getippt));
        if (fall.meldung)
            s.antwort(vbOK);
        Taste(Qt::Key_Tab);
        if (fall.datum) {
            EXPECT_TRUE(s.texte().isEmpty());
            EXPECT_NE(Fokus(), f.TDBDate1[0]);
            EXPECT_EQ(f.TDBDate1[0]->Value().toDate(), *fall.datum);
            continue;
        }
        // Refused: one box on leaving that names the reason, the focus back in the field, which
        // keeps what was typed (its value stays the date it held before). Typed again and saved at
        // once by F9: the same reason, and nothing is saved.
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte().front().startsWith(*fall.meldung)) << s.texte().front().toStdString();
        EXPECT_TRUE(s.texte().front().contains(QStringLiteral("Ihre Eingabe: ") + QString::fromUtf8(fall.getippt)));
        if (fall.meldung == &keinDatum) {
            EXPECT_FALSE(s.texte().front().contains(QStringLiteral("Minimalwert"))) << "no range is the reason";
        }
        EXPECT_EQ(Fokus(), f.TDBDate1[0]);
        EXPECT_EQ(f.TDBDate1[0]->Value().toDate(), vorher.toDate());
        EXPECT_EQ(f.TDBDate1[0]->text(), QString::fromUtf8(fall.getippt));
        EXPECT_EQ(f.TDBDate1[0]->selectedText(), QString::fromUtf8(fall.getippt)) << "selected for the correction";
        Tippen(QString::fromUtf8(fall.getippt));
        ASSERT_EQ(f.TDBDate1[0]->text(), QString::fromUtf8(fall.getippt));
        s.antwort(vbOK);
        Taste(Qt::Key_F9);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte().back().startsWith(*fall.meldung)) << s.texte().back().toStdString();
        EXPECT_TRUE(f.Bearbeitungsmodus) << "nothing saved";
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 0);
    }
}

// An amount typed over what the field shows: a point followed by one or two digits is the decimal
// point, a point before three digits groups thousands.
TEST_F(BuchungsmaskeTastaturTest, BetragErsetztDieVorgabeUndPunktMitZweiStellenIstDasKomma)
{
    struct Fall {
        const char* getippt;
        const char* betrag;
    };
    const Fall fälle[] = {{"238", "238,00"}, {"59.50", "59,50"}, {"59.5", "59,50"}, {"1.000", "1000,00"},
                          {"1.000,50", "1000,50"}, {"12.345.678", "12345678,00"}};
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.getippt);
        // Entered by the keyboard from the field before it.
        f.UStProzentSatz->setFocus();
        f.TDBNumber1[0]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(Fokus(), f.TDBNumber1[0]);
        Tippen(QString::fromUtf8(fall.getippt));
        Taste(Qt::Key_Tab);
        EXPECT_EQ(f.TDBNumber1[0]->Value().toCurrency(), Eur(fall.betrag));
    }
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
}

// Arrow keys choose within an option set, as option buttons do.
TEST_F(BuchungsmaskeTastaturTest, PfeiltastenWählenInDenOptionen)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    f.Seitenoption[0]->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(f.SSDBOptSet1[0]->CodeWert(), QStringLiteral("0"));
    Taste(Qt::Key_Right);
    EXPECT_EQ(f.SSDBOptSet1[0]->CodeWert(), QStringLiteral("-1"));
    EXPECT_EQ(Fokus(), f.Seitenoption[1]);
    Taste(Qt::Key_Left);
    EXPECT_EQ(f.SSDBOptSet1[0]->CodeWert(), QStringLiteral("0"));
    // The computation kind: Netto by two steps enables the net amount and disables the gross.
    f.Rechenartoption[0]->setFocus(Qt::TabFocusReason);
    Taste(Qt::Key_Right);
    Taste(Qt::Key_Right);
    EXPECT_EQ(f.SSDBOptSet1[1]->CodeWert(), QStringLiteral("N"));
    EXPECT_TRUE(f.TDBNumber1[2]->isEnabled());
    EXPECT_FALSE(f.TDBNumber1[0]->isEnabled());
}

// "+" and "-" in the receipt number count it up and down; in other text fields they are typed.
TEST_F(BuchungsmaskeTastaturTest, PlusUndMinusZählenDieBelegnummer)
{
    struct Fall {
        const char* vorher;
        const char* taste;
        const char* nachher;
    };
    const Fall fälle[] = {{"100", "-", "099"}, {"A9", "+", "B0"}, {"RE099", "+", "RE100"}, {"100", "+", "101"}};
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(std::string(fall.vorher) + fall.taste);
        f.BelegNummer[0]->setFocus(Qt::TabFocusReason);
        f.BelegNummer[0]->setEditText(QString());
        Tippen(QString::fromUtf8(fall.vorher));
        Tippen(QString::fromUtf8(fall.taste));
        EXPECT_EQ(f.BelegNummer[0]->currentText(), QString::fromUtf8(fall.nachher));
    }
    f.TDBText1[4]->setFocus(Qt::TabFocusReason);
    Tippen(QStringLiteral("a+b-c"));
    EXPECT_EQ(f.TDBText1[4]->text(), QStringLiteral("a+b-c"));
}

// With a cost centre required for normal or free bookings, a booking without one is refused with
// the message, and saved once the cost centre is typed.
TEST_F(BuchungsmaskeTastaturTest, PflichtkostenstelleWirdGeprüft)
{
    struct Fall {
        bool normal, frei, freieBuchung, bestandssperre;
        const char* gegen;
        const char* art;   // the kind named by the message, empty: no message
    };
    const Fall fälle[] = {
        {true, false, false, false, "8125", "Normalbuchung"},
        {false, true, true, false, "8125", "Freie Buchung"},
        {false, true, false, false, "8125", ""},
        {true, false, true, false, "8125", ""},
        {true, false, false, true, "1000", ""},   // contra account a balance-sheet account
        {true, false, false, true, "8125", "Normalbuchung"},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(std::string(fall.art) + (fall.freieBuchung ? " frei" : "") + fall.gegen);
        db().Execute(QStringLiteral("DELETE FROM Journal"));
        Optionen().BuchungMinusBestandPrüfen = false;
        Mandantstatus& m = OffenerMandant();
        m.NormalbuchungMitKostenstelle = fall.normal;
        m.FreieBuchungMitKostenstelle = fall.frei;
        m.BuchungKostenstelleBestandskontoSperre = fall.bestandssperre;
        Testskript s;
        Buchungsmaske& f = Öffnen();
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        if (fall.freieBuchung) {
            f.FreieBuchung->setFocus(Qt::TabFocusReason);
            Taste(Qt::Key_Space);
            ASSERT_TRUE(f.FreieBuchung->isChecked());
        }
        f.KontoAusgang->setFocus(Qt::TabFocusReason);
        Tippen(QStringLiteral("1200"));
        Taste(Qt::Key_Tab);
        f.KontoGegen->setFocus(Qt::TabFocusReason);
        Tippen(QString::fromUtf8(fall.gegen));
        Taste(Qt::Key_Tab);
        f.TDBNumber1[0]->setFocus(Qt::TabFocusReason);
        Tippen(QStringLiteral("50"));
        if (*fall.art)
            s.antwort(vbOK);
        Taste(Qt::Key_F9);
        if (!*fall.art) {
            EXPECT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
            continue;
        }
        ASSERT_EQ(s.texte().size(), 1);
        const QString art = QString::fromUtf8(fall.art);
        EXPECT_EQ(s.texte().front(),
                  QStringLiteral("Die ") + art + QStringLiteral(" enthält keine Kostenstelle.\rGemäß Einstellung bei den Buchungs-Optionen auf der\r"
                                                                "Karteiseite Prüfen/Belege muss diese bei einer ")
                      + (fall.freieBuchung ? QStringLiteral("Freien Buchung") : art) + QStringLiteral("\rzwingend vorhanden sein.\r\rBitte ergänzen Sie die Eingabe!"));
        ASSERT_TRUE(f.Bearbeitungsmodus);
        EXPECT_EQ(Fokusname(), QStringLiteral("Kosten"));
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 0);
        Tippen(QStringLiteral("10"));
        Taste(Qt::Key_F9);
        EXPECT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung AND Kostenstelle = 10")).toLong(), 1);
    }
}

// A split booking of three lines typed by keys: each line's last cell left by Enter writes the line
// and moves on into a new line; F9 saves the booking with exactly the typed lines.
TEST_F(BuchungsmaskeTastaturTest, DreiSplittzeilenMitEnterUndF9)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    Taste(Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(f.TabOne1->currentIndex(), 1) << "Alt+2 shows the split page";
    f.TDBDate1[1]->setFocus(Qt::TabFocusReason);
    Tippen(QStringLiteral("12.04.2024"));
    Durchtippen({}, QStringLiteral("TDBGrid2"));
    Foto("Buchungsmaske_Tasten_Splittraster");
    struct Zeile {
        const char* konto;
        const char* text;
        const char* soll;
        const char* haben;
    };
    const Zeile zeilen[] = {{"1200", "Einnahmen", "200", ""}, {"8125", "Lieferung", "", "120"}, {"8336", "Leistung", "", "80"}};
    for (const Zeile& z : zeilen) {
        SCOPED_TRACE(z.konto);
        // Account, cost centre, template, text, Soll, Haben: each cell typed and left with Enter
        // (a column's lookup list, when it is open, takes the first Enter; the second moves on).
        const char* zellen[] = {z.konto, "", "", z.text, z.soll, z.haben};
        for (int i = 0; i < 6; ++i) {
            if (*zellen[i])
                Tippen(QString::fromUtf8(zellen[i]));
            const long zeile = f.TDBGrid2->Row();
            const int spalte = f.TDBGrid2->Col();
            Taste(Qt::Key_Return);
            if (f.TDBGrid2->Row() == zeile && f.TDBGrid2->Col() == spalte)
                Taste(Qt::Key_Return);
            ASSERT_FALSE(f.TDBGrid2->Row() == zeile && f.TDBGrid2->Col() == spalte) << "Enter moves on from cell " << i;
        }
        EXPECT_EQ(f.TDBGrid2->Col(), int(Splittentwurf::KontoNr)) << "on to the next line";
    }
    EXPECT_EQ(f.Splittzeilen.Anzahl(), 3) << "every line reached the split lines";
    Foto("Buchungsmaske_Tasten_Splittzeilen");
    Taste(Qt::Key_F9);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Splittbuchungen")).toLong(), 3);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Soll FROM Splittbuchungen WHERE KontoNr = '1200'")).toCurrency(), Eur("200,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE KontoNr = '8125'")).toCurrency(), Eur("120,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE KontoNr = '8336'")).toCurrency(), Eur("80,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Belegdatum FROM Journal WHERE Splittbuchung")).toDate(), Date::fromYmd(2024, 4, 12));
    EXPECT_EQ(Monat("8125", "Monat04Haben"), Eur("120,00"));
}

// The status line names the control that gets the focus; an empty batch number shows "Offen(0)".
TEST_F(BuchungsmaskeTastaturTest, StatustexteBeimEintrittUndLeererStapel)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Blättern in den Buchungen, Ändern per<ENTER>/Doppelklick"));
    f.Zeitraum->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(LetzterStatustext(), QStringLiteral("Anzeigezeitraum auswählen (Jahr/Monat/Quartal)"));
    f.TDBGrid1->setFocus();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    f.StapelNr->SetValue(Variant::null());
    EXPECT_EQ(f.StapelNr->text(), QStringLiteral("Offen(0)"));
    struct Fall {
        QWidget* feld;
        const char* text;
    };
    const Fall fälle[] = {
        {f.StapelNr, "Eingabe Nr des Buchungsstapels (0 bis 99)"},
        {f.Währung, "Eingabe/Auswahl Währungsbezeichnung"},
        {f.UStProzentSatz, "Infoanzeige Umsatzsteuer-Prozentsatz"},
        {f.TabOne1->tabBar(), "Umschalten zwischen Normal- und Splittbuchung"},
        {f.TDBNumber1[0], "Eingabefeld Brutto"},
    };
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.text);
        f.TDBText1[4]->setFocus(Qt::TabFocusReason);
        Statustext(QString());
        fall.feld->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(LetzterStatustext(), QString::fromUtf8(fall.text));
    }
    f.TDBText1[4]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.StapelNr->text(), QStringLiteral("Offen(0)")) << "after the field was left";
    // The receipt date: the help text of its mask element, "Belegdatum eingeben" without one; the
    // main window's status bar shows it.
    for (const char* hilfe : {"", "Datum des Belegs"}) {
        SCOPED_TRACE(hilfe);
        Maskenelemente()[1].Hilfetext = QString::fromUtf8(hilfe);
        f.TDBText1[4]->setFocus(Qt::TabFocusReason);
        f.TDBDate1[0]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString erwartet = *hilfe ? QString::fromUtf8(hilfe) : QStringLiteral("Belegdatum eingeben");
        EXPECT_EQ(LetzterStatustext(), erwartet);
        EXPECT_EQ(haupt_->h->Hilfe(), erwartet);
    }
}

// Twenty bookings typed by keys alone into the window inside the main window, one after the
// other, without a click: Einnahme and Ausgabe chosen by arrow keys from whatever the booking
// before left, gross and net amounts, automatic VAT, four-digit years, saved with F9. The journal
// holds every booking as typed, and the booking check finds the account values equal to the
// journal.
TEST_F(BuchungsmaskeTastaturTest, ZwanzigBuchungenNurPerTasten)
{
    struct B {
        const char* datum;
        const char* ausgang;
        const char* gegen;
        int seite;      // 0 Einnahme, 1 Ausgabe
        int rechenart;  // 0 Brutto, 2 Netto
        const char* betrag;
        const char* brutto;   // stored gross amount
    };
    const B buchungen[] = {
        {"02.01.2024", "1200", "8400", 0, 0, "119", "119,00"},     {"03.01.2024", "1200", "4400", 1, 0, "238", "238,00"},
        {"15.01.2024", "1000", "8400", 0, 2, "100", "119,00"},     {"31.01.2024", "1000", "4400", 1, 2, "50.50", "60,10"},
        {"01.02.2024", "1200", "8125", 0, 0, "1.000", "1000,00"},  {"12.02.2024", "1200", "8336", 0, 0, "80,25", "80,25"},
        {"29.02.2024", "1200", "4400", 1, 0, "59.50", "59,50"},    {"01.03.2024", "1000", "8400", 0, 0, "11,90", "11,90"},
        {"15.03.2024", "1200", "4400", 1, 2, "200", "238,00"},     {"31.03.2024", "1200", "8400", 0, 2, "1.000,50", "1190,60"},
        {"02.04.2024", "1000", "1200", 0, 0, "500", "500,00"},     {"30.04.2024", "1200", "1000", 1, 0, "250", "250,00"},
        {"02.05.2024", "1200", "8400", 0, 0, "357", "357,00"},     {"20.05.2024", "1200", "4400", 1, 0, "23,80", "23,80"},
        {"03.06.2024", "1200", "8125", 0, 0, "4.500", "4500,00"},  {"30.06.2024", "1000", "4400", 1, 2, "10", "11,90"},
        {"01.07.2024", "1200", "8400", 0, 0, "0.50", "0,50"},      {"15.08.2024", "1200", "8336", 0, 0, "99,99", "99,99"},
        {"30.09.2024", "1200", "4400", 1, 0, "1.190", "1190,00"},  {"31.12.2024", "1000", "8400", 0, 2, "84", "99,96"},
    };
    Testskript s;
    Buchungsmaske& f = Öffnen();
    int nr = 0;
    for (const B& b : buchungen) {
        SCOPED_TRACE(std::string(b.datum) + " " + b.ausgang + "/" + b.gegen);
        ++nr;
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f.Bearbeitungsmodus);
        ASSERT_EQ(Fokus(), f.TDBDate1[0]);
        Tippen(QString::fromUtf8(b.datum));
        const QString ziel = b.rechenart == 2 ? QStringLiteral("TDBNumber1(2)") : QStringLiteral("TDBNumber1(0)");
        // Field by field with Enter; in an option set the arrow keys go from the option that has
        // the focus to the one wanted.
        for (int schritt = 0; Fokusname() != ziel; ++schritt) {
            ASSERT_LT(schritt, 60) << "the focus is in " << Fokusname().toStdString();
            const QString name = Fokusname();
            if (name == QLatin1String("KontoAusgang"))
                Tippen(QString::fromUtf8(b.ausgang));
            else if (name == QLatin1String("KontoGegen"))
                Tippen(QString::fromUtf8(b.gegen));
            else if (name == QLatin1String("VorlageText"))
                Tippen(QStringLiteral("Buchung ") + QString::number(nr));
            for (int satz = 0; satz < 2; ++satz) {
                const QString präfix = QStringLiteral("SSDBOptSet1(%1).Option(").arg(satz);
                if (!name.startsWith(präfix))
                    continue;
                const int von = name.mid(präfix.size(), 1).toInt();
                const int nach = satz == 0 ? b.seite : b.rechenart;
                for (int i = von; i < nach; ++i)
                    Taste(Qt::Key_Right);
                for (int i = von; i > nach; --i)
                    Taste(Qt::Key_Left);
                EXPECT_EQ(f.SSDBOptSet1[size_t(satz)]->Value(), nach) << "set " << satz;
            }
            Taste(Qt::Key_Return);
        }
        Tippen(QString::fromUtf8(b.betrag));
        Taste(Qt::Key_F9);
        ASSERT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
        ASSERT_FALSE(f.Bearbeitungsmodus) << "saved";
        const QString wo = QStringLiteral(" FROM Journal WHERE Buchungstext = ?");
        const std::vector<Variant> text{Variant(QStringLiteral("Buchung ") + QString::number(nr))};
        const QStringList t = QString::fromUtf8(b.datum).split(u'.');
        EXPECT_EQ(Wert(QStringLiteral("SELECT Belegdatum") + wo, text).toDate(), Date::fromYmd(t[2].toInt(), t[1].toInt(), t[0].toInt()));
        EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto") + wo, text).toCurrency(), Eur(b.brutto));
        EXPECT_EQ(Wert(QStringLiteral("SELECT EA") + wo, text).toBool(), b.seite == 1);
        EXPECT_EQ(Wert(QStringLiteral("SELECT Gegenkonto") + wo, text).toString(), QString::fromUtf8(b.gegen));
    }
    EXPECT_EQ(Wert(QStringLiteral("SELECT Count(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 20);
    Prüfungsrechner rechner;
    rechner.Prüfungsjahr = 2024;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Schnellpruefung));
    for (int z = 1; z <= 13; ++z)
        EXPECT_FALSE(rechner.Ergebnisliste[0].Value(z, 5).toBool()) << "month " << z;
    ASSERT_TRUE(rechner.PrüfungBerechnen(Pruefseite::Einzelkonten));
    EXPECT_EQ(rechner.Ergebnisliste[2].UpperBound(1), 0) << rechner.Ergebniszeile[2].toStdString();
}

// A foreign-currency booking typed by keys in the default mask, which hides the currency amount:
// the currency box opens its list with Alt+Down and takes USD with Down and Enter; the currency
// amount then shows, is reached by Tab right after the (now closed) main-currency amounts, takes
// the amount typed, and F9 saves it converted at the day's rate. Back in the main currency the
// field is hidden again, and the stored layout was never changed.
TEST_F(BuchungsmaskeTastaturTest, FremdwährungsbetragInDerStandardmaskeGetippt)
{
    maske::Kurs(db(), "USD", Date::fromYmd(2024, 1, 1), 0.92);
    // The layout of a start with the default mask form, standard mask 1.
    int16_t form = 0;
    BuchungsmaskeStandardlayout(form);
    Programm().AktuelleMaskenform = form;
    MaskenlayoutGeändert() = false;
    Testskript s;
    Buchungsmaske& f = Öffnen();
    ASSERT_TRUE(Maskenelemente()[15].Verborgen) << "the default mask hides the currency amount";
    const Maskenelement vorher = Maskenelemente()[15];
    EXPECT_TRUE(f.TDBNumber1[3]->isHidden());
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    Tippen(QStringLiteral("15.03.2024"));
    Durchtippen({{QStringLiteral("KontoAusgang"), QStringLiteral("1200")},
                 {QStringLiteral("KontoGegen"), QStringLiteral("8400")},
                 {QStringLiteral("VorlageText"), QStringLiteral("Verkauf USA")}},
                QStringLiteral("TDBNumber1(0)"));
    EXPECT_TRUE(f.TDBNumber1[3]->isHidden()) << "hidden while the main currency is chosen";

    // The currency box, entered as a click does: Alt+Down opens its list.
    f.Währung->setFocus(Qt::MouseFocusReason);
    Taste(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Währung->view()->isVisible(); }, 60000)) << "the currency list opens";
    const int usd = f.Währung->findText(QStringLiteral("USD"));
    ASSERT_GE(usd, 0);
    while (f.Währung->view()->currentIndex().row() < usd)
        QTest::keyClick(f.Währung->view(), Qt::Key_Down);
    QTest::keyClick(f.Währung->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Währung->view()->isVisible(); }, 60000)) << "the currency list closes";
    ASSERT_EQ(f.Währung->currentText(), QStringLiteral("USD"));
    EXPECT_FALSE(f.TDBNumber1[0]->isEnabled());
    ASSERT_FALSE(f.TDBNumber1[3]->isHidden()) << "a foreign currency shows its amount field";
    EXPECT_TRUE(f.TDBNumber1[3]->isEnabled());

    // Tab from the VAT account goes on to the currency amount, passing only the closed amounts.
    f.KontoUSt->setFocus(Qt::TabFocusReason);
    QStringList weg;
    for (int schritt = 0; Fokus() != f.TDBNumber1[3]; ++schritt) {
        ASSERT_LT(schritt, 4) << "the currency amount does not follow the amounts; the way: " << weg.join(u' ').toStdString();
        Taste(Qt::Key_Tab);
        weg << Fokusname();
    }
    Tippen(QStringLiteral("100"));
    EXPECT_EQ(f.TDBNumber1[0]->Value().toCurrency(), Eur("92,00"));
    Foto("Buchungsmaske_Tasten_Fremdwaehrung");
    Taste(Qt::Key_F9);
    ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Wert(QStringLiteral("SELECT Währung FROM Journal WHERE NOT Neubuchung")).toString(), QStringLiteral("USD"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Währungsbetrag FROM Journal WHERE NOT Neubuchung")).toCurrency(), Eur("100,00"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto FROM Journal WHERE NOT Neubuchung")).toCurrency(), Eur("92,00"));

    // A new booking in the main currency hides the field again; the layout is as it was.
    f.TDBGrid1->setFocus();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    if (f.Währung->currentText() != OffenerMandant().AktuelleHauptwährung) {
        f.Währung->setFocus(Qt::MouseFocusReason);
        Taste(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Währung->view()->isVisible(); }, 60000)) << "the currency list opens";
        while (f.Währung->view()->currentIndex().row() > 0)
            QTest::keyClick(f.Währung->view(), Qt::Key_Up);
        QTest::keyClick(f.Währung->view(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Währung->view()->isVisible(); }, 60000)) << "the currency list closes";
    }
    EXPECT_EQ(f.Währung->currentText(), OffenerMandant().AktuelleHauptwährung);
    EXPECT_TRUE(f.TDBNumber1[3]->isHidden());
    EXPECT_TRUE(Maskenelemente()[15].Verborgen);
    EXPECT_EQ(Maskenelemente()[15].Links, vorher.Links);
    EXPECT_FALSE(MaskenlayoutGeändert());
    Taste(Qt::Key_Escape);
}

// Esc of the first new booking in an empty journal leaves no value of it on the screen: every
// field, option, amount, balance and T account of the mask shows what it showed before the input,
// while the navigator says that there are no data.
TEST_F(BuchungsmaskeTastaturTest, AbgebrocheneErsteBuchungLässtKeineWerteStehen)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    ASSERT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE NOT Neubuchung")).toLong(), 0);
    EXPECT_EQ(f.SSDBData1->DisplayText(), QStringLiteral("Keine Daten vorhanden"));
    const QStringList leer = Maskenbild(f);
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    AusgabeTippen(QStringLiteral("Miete Maerz"), QStringLiteral("TDBNumber1(0)"));
    Tippen(QStringLiteral("238"));
    Taste(Qt::Key_Tab);
    const QString getippt = Maskenbild(f).join(u'\n');
    ASSERT_TRUE(getippt.contains(QStringLiteral("Miete Maerz")) && getippt.contains(QStringLiteral("238,00"))) << getippt.toStdString();
    Foto("Buchungsmaske_Tasten_ErsteBuchungGetippt");

    Taste(Qt::Key_Escape);
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(f.SSDBData1->DisplayText(), QStringLiteral("Keine Daten vorhanden"));
    const QStringList nachher = Maskenbild(f);
    EXPECT_EQ(nachher.join(u'\n').toStdString(), leer.join(u'\n').toStdString());
    for (const char* wert : {"15.03.2024", "1200", "4400", "1576", "Bank", "Wareneingang", "Miete", "238", "200,00", "38,00", "19,00"})
        for (const QString& zeile : nachher)
            EXPECT_FALSE(zeile.section(QStringLiteral(": "), 1).contains(QString::fromUtf8(wert))) << zeile.toStdString();
    Foto("Buchungsmaske_Tasten_ErsteBuchungAbgebrochen");
}

namespace {

// A key as the keyboard gives it: into the window that has the keyboard (none: the key is lost).
void Fenstertaste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWindow* fenster = QGuiApplication::focusWindow();
    ASSERT_TRUE(fenster) << "no window has the keyboard";
    QTest::keyClick(fenster, taste, mod);
    QApplication::processEvents();
}

// The boxes of the mask whose list is open.
QStringList OffeneListen(const Buchungsmaske& f)
{
    QStringList offen;
    for (QComboBox* c : f.findChildren<QComboBox*>())
        if (c->view() && c->view()->isVisible())
            offen << c->objectName();
    return offen;
}

}  // namespace

// Alt+Down opens the list of the focused box only: each box of a new booking, reached by Tab,
// opens its own list (or none, when it has no rows), never another box's, and Esc closes it; also
// in the currency box after a modal window (the mask options) was left.
TEST_F(BuchungsmaskeTastaturTest, AltRunterÖffnetNurDieListeDesFokussiertenFelds)
{
    Testskript s;
    maske::Kurs(db(), "USD", Date::fromYmd(2024, 1, 1), 0.92);
    Buchungsmaske& f = Öffnen();
    Fenstertaste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    QStringList geprüft;
    QWidget* start = Fokus();
    for (int schritt = 0; schritt < 80; ++schritt) {
        Fenstertaste(Qt::Key_Tab);
        if (Fokus() == start)
            break;
        QWidget* w = Fokus();
        auto* box = qobject_cast<QComboBox*>(w);
        if (!box && w && w->parentWidget())
            box = qobject_cast<QComboBox*>(w->parentWidget());
        if (!box)
            continue;
        SCOPED_TRACE(box->objectName().toStdString());
        Fenstertaste(Qt::Key_Down, Qt::AltModifier);
        const QStringList offen = OffeneListen(f);
        if (box->count() > 0)
            EXPECT_EQ(offen.join(u',').toStdString(), box->objectName().toStdString());
        else
            EXPECT_TRUE(offen.isEmpty()) << offen.join(u',').toStdString();
        if (!offen.isEmpty())
            Fenstertaste(Qt::Key_Escape);
        EXPECT_TRUE(OffeneListen(f).isEmpty());
        EXPECT_EQ(Fokus(), w) << "the focus moved to " << Fokusname().toStdString();
        geprüft << box->objectName();
    }
    for (const char* name : {"BelegNummer(0)", "KontoAusgang", "KontoGegen", "KontoUSt", "Beleghoch", "Währung"})
        EXPECT_TRUE(geprüft.contains(QString::fromUtf8(name))) << name << " not reached by Tab: " << geprüft.join(u' ').toStdString();

    // The mask options (Alt+P from the list), left by Esc; then the currency box of a new booking.
    f.TDBGrid1->setFocus();
    Fenstertaste(Qt::Key_Escape);
    ASSERT_FALSE(f.Bearbeitungsmodus);
    bool gezeigt = false;
    ImDialog(QStringLiteral("BuchungsOptionen"), [&](QDialog& d) {
        gezeigt = QTest::qWaitFor([&] { return d.isActiveWindow(); }, 60000);
        Fenstertaste(Qt::Key_Escape);
    });
    Fenstertaste(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(gezeigt) << "the mask options did not show";
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isActiveWindow(); }, 60000)) << "the window did not get the activation back";
    Fenstertaste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    for (int schritt = 0; schritt < 80 && Fokus() != f.Währung; ++schritt)
        Fenstertaste(Qt::Key_Tab);
    ASSERT_EQ(Fokus(), f.Währung);
    Fenstertaste(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(OffeneListen(f).join(u',').toStdString(), "Währung");
    Fenstertaste(Qt::Key_Escape);
}

namespace {

// The menu key as the platform sends it: a request for the focused control's context menu from
// the keyboard.
void Menütaste()
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    QContextMenuEvent anfrage(QContextMenuEvent::Keyboard, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &anfrage);
    QApplication::processEvents();
}

} // namespace

// The mask menu by keys alone: Ctrl+Shift+K, Shift+F10 and the menu key open it from the booking
// list and give the focus back to the list; "Standardmaske3" chosen there shows the cost centre
// beside the contra account, where Enter from the contra account leads; a booking typed with it
// keeps its cost centre.
TEST_F(BuchungsmaskeTastaturTest, TheMaskMenuOpensByKeysAndLeadsToTheCostCentre)
{
    TastenregelnInstallieren();   // as the program does at its start: Shift+F10 is the menu key
    Testskript s;
    Buchungsmaske& f = Öffnen();
    ASSERT_EQ(Fokus(), f.TDBGrid1);
    struct Weg {
        const char* name;
        std::function<void()> drücken;
    };
    const std::vector<Weg> wege = {
        {"Ctrl+Shift+K", [] { Taste(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Shift+F10", [] { Taste(Qt::Key_F10, Qt::ShiftModifier); }},
        {"menu key", [] { Menütaste(); }},
    };
    int standardmaske1 = 0, standardmaske3 = 0;
    for (const Weg& w : wege) {
        SCOPED_TRACE(w.name);
        Popupskript menü({0});
        w.drücken();
        ASSERT_EQ(menü.gezeigt().size(), 1u) << "no mask menu";
        const QStringList einträge = menü.gezeigt().front().einträge;
        for (qsizetype i = 0; i < einträge.size(); ++i) {
            if (einträge[i].section(u';', 0, 0) == QStringLiteral("Standardmaske1"))
                standardmaske1 = int(i) + 1;
            if (einträge[i].section(u';', 0, 0) == QStringLiteral("Standardmaske3"))
                standardmaske3 = int(i) + 1;
        }
        EXPECT_GT(standardmaske3, 0) << einträge.join(u'|').toStdString();
        EXPECT_EQ(Fokus(), f.TDBGrid1) << "after the menu the focus is in " << Fokusname().toStdString();
    }
    ASSERT_GT(standardmaske1, 0);
    ASSERT_GT(standardmaske3, 0);
    {
        Popupskript menü({standardmaske1});
        Menütaste();
        ASSERT_EQ(menü.gezeigt().size(), 1u);
    }
    ASSERT_FALSE(f.Kosten->isVisible()) << "standard mask 1 shows no cost centre";
    {
        Popupskript menü({standardmaske3});
        Taste(Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_EQ(menü.gezeigt().size(), 1u);
    }
    ASSERT_TRUE(f.Kosten->isVisible()) << "standard mask 3 shows the cost centre";
    EXPECT_EQ(Fokus(), f.TDBGrid1);
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    AusgabeTippen(QStringLiteral("Miete Maerz"), QStringLiteral("Kosten"));
    Foto("Buchungsmaske_Standardmaske3_Kosten");
    Tippen(QStringLiteral("7"));
    Durchtippen({}, QStringLiteral("TDBNumber1(0)"));
    Tippen(QStringLiteral("238,50"));
    Taste(Qt::Key_Return);
    ASSERT_FALSE(f.Bearbeitungsmodus) << s.texte().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto FROM Journal WHERE NOT Neubuchung")).toCurrency(), Eur("238,50"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Kostenstelle FROM Journal WHERE NOT Neubuchung")).toString(), QStringLiteral("7"));
}
