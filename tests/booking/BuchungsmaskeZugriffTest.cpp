// The booking entry window's head and letters across its two pages, by keys alone inside the main
// window: the date, receipt and ident typed on one page are the booking's on the other; Alt with
// a main menu's letter opens the main menu while the bookings are browsed; a letter of a field of
// the normal page presses no button of the split page; the menu key in a cell being typed opens
// the mask menu; the texts of Qt's own context menus are German.
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include "ImDialog.h"
#include "MaskeImHauptfenster.h"
#include "booking/fenster/Buchungsmaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Popup.h"
#include "shell/Programmstart.h"
#include "ui/Tastenregeln.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

class BuchungsmaskeZugriff : public MaskeImHauptfenster {
protected:
    void SetUp() override
    {
        MaskeImHauptfenster::SetUp();
        TastenregelnInstallieren();   // as the program does at its start
    }

    // A key as the keyboard gives it: into the window that has the keyboard.
    static void Fenstertaste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWindow* fenster = QGuiApplication::focusWindow();
        ASSERT_TRUE(fenster) << "no window has the keyboard";
        QTest::keyClick(fenster, taste, mod);
        QApplication::processEvents();
    }

    // The split line typed into the grid from its account cell: account, cost centre, template,
    // text, Soll, Haben, each left with Enter (an open lookup list takes the first Enter).
    void ZeileTippen(Buchungsmaske& f, const char* konto, const char* soll, const char* haben)
    {
        ASSERT_TRUE(Fokus() && (Fokus() == f.TDBGrid2 || f.TDBGrid2->isAncestorOf(Fokus())))
            << "the focus is in " << Fokusname().toStdString();
        const char* zellen[] = {konto, "", "", "", soll, haben};
        for (const char* zelle : zellen) {
            if (*zelle)
                Tippen(QString::fromUtf8(zelle));
            const long zeile = f.TDBGrid2->Row();
            const int spalte = f.TDBGrid2->Col();
            Taste(Qt::Key_Return);
            if (f.TDBGrid2->Row() == zeile && f.TDBGrid2->Col() == spalte)
                Taste(Qt::Key_Return);
        }
    }

    QString Kopf(const Buchungsmaske& f, int seite) const
    {
        return f.TDBDate1[size_t(seite)]->text() + u'|' + f.BelegNummer[size_t(seite)]->currentText() + u'|'
               + f.TDBText1[size_t(seite)]->text();
    }

    QString GespeicherterKopf(const char* bedingung)
    {
        const QString wo = QStringLiteral(" FROM Journal WHERE NOT Neubuchung AND ") + QString::fromUtf8(bedingung);
        return Wert(QStringLiteral("SELECT Belegdatum") + wo).toDate().toGerman() + u'|'
               + Wert(QStringLiteral("SELECT Belegnummer") + wo).toString() + u'|' + Wert(QStringLiteral("SELECT Identnummer") + wo).toString();
    }
};

// The texts of the menu open now, closed afterwards.
QStringList OffenesMenüSchließen()
{
    QStringList texte;
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!m)
        return texte;
    for (QAction* a : m->actions())
        if (!a->isSeparator())
            texte << a->text().section(u'\t', 0, 0).remove(u'&');
    for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    return texte;
}

}  // namespace

// A split booking whose head is typed on the normal page: Alt+2 shows that date, receipt and ident
// on the split page (not the new booking's proposal), and F9 stores them. The next booking, begun
// on the split page after it, gets its head typed there: Alt+1 shows it on the normal page, and
// the booking saved from there carries it. The head changed on the split page goes back with Alt+1.
TEST_F(BuchungsmaskeZugriff, TheHeadTypedOnOnePageIsTheBookingsOnTheOther)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    ASSERT_EQ(Fokus(), f.TDBDate1[0]);
    const QString vorschlag = Kopf(f, 1);
    Tippen(QStringLiteral("13.01.2024"));
    Durchtippen({{QStringLiteral("BelegNummer(0)"), QStringLiteral("<Leeren>R910")}, {QStringLiteral("TDBText1(0)"), QStringLiteral("ID7")}},
                QStringLiteral("KontoAusgang"));
    ASSERT_EQ(Kopf(f, 0), QStringLiteral("13.01.2024|R910|ID7"));
    ASSERT_NE(vorschlag, Kopf(f, 0)) << "the proposal differs from what is typed";
    Fenstertaste(Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(f.TabOne1->currentIndex(), 1);
    EXPECT_EQ(Kopf(f, 1), QStringLiteral("13.01.2024|R910|ID7")) << "the split page shows the head typed on the normal page";
    Foto("Buchungsmaske_Splittseite_Kopf");
    // On by Enter from the split page's head into its grid, the head left as it stands.
    f.TDBDate1[1]->setFocus(Qt::TabFocusReason);
    Durchtippen({}, QStringLiteral("TDBGrid2"));
    ZeileTippen(f, "1200", "150,75", "");
    ZeileTippen(f, "8125", "", "150,75");
    Taste(Qt::Key_F9);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(GespeicherterKopf("Splittbuchung"), QStringLiteral("13.01.2024|R910|ID7"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Soll FROM Splittbuchungen WHERE KontoNr = '1200'")).toCurrency(), Eur("150,75"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE KontoNr = '8125'")).toCurrency(), Eur("150,75"));

    // The other way: typed on the split page, saved from the normal page.
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    ASSERT_EQ(Fokus(), f.TDBDate1[0]);
    Fenstertaste(Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(f.TabOne1->currentIndex(), 1);
    QTest::mouseClick(f.TDBDate1[1], Qt::LeftButton);
    ASSERT_EQ(Fokus(), f.TDBDate1[1]);
    Taste(Qt::Key_A, Qt::ControlModifier);
    Tippen(QStringLiteral("14.02.2024"));
    Durchtippen({{QStringLiteral("BelegNummer(1)"), QStringLiteral("<Leeren>R911")}, {QStringLiteral("TDBText1(1)"), QStringLiteral("ID8")}},
                QStringLiteral("TDBGrid2"));
    Fenstertaste(Qt::Key_1, Qt::AltModifier);
    ASSERT_EQ(f.TabOne1->currentIndex(), 0);
    EXPECT_EQ(Kopf(f, 0), QStringLiteral("14.02.2024|R911|ID8")) << "the normal page shows the head typed on the split page";
    // The receipt changed on the normal page goes over to the split page and back.
    f.BelegNummer[0]->setFocus(Qt::TabFocusReason);
    Durchtippen({{QStringLiteral("BelegNummer(0)"), QStringLiteral("<Leeren>R912")}}, QStringLiteral("KontoAusgang"));
    Fenstertaste(Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(Kopf(f, 1), QStringLiteral("14.02.2024|R912|ID8"));
    Fenstertaste(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(Kopf(f, 0), QStringLiteral("14.02.2024|R912|ID8"));
    f.KontoAusgang->setFocus(Qt::TabFocusReason);
    Durchtippen({{QStringLiteral("KontoAusgang"), QStringLiteral("1200")},
                 {QStringLiteral("KontoGegen"), QStringLiteral("8125")},
                 {QStringLiteral("VorlageText"), QStringLiteral("Lieferung")}},
                QStringLiteral("TDBNumber1(0)"));
    Taste(Qt::Key_A, Qt::ControlModifier);
    Tippen(QStringLiteral("200,50"));
    Taste(Qt::Key_F9);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(GespeicherterKopf("NOT Splittbuchung"), QStringLiteral("14.02.2024|R912|ID8"));
    EXPECT_EQ(Wert(QStringLiteral("SELECT Brutto FROM Journal WHERE Belegnummer = 'R912'")).toCurrency(), Eur("200,50"));
    EXPECT_EQ(Monat("8125", "Monat02Haben"), Eur("200,50"));
    EXPECT_EQ(Monat("8125", "Monat01Haben"), Eur("150,75"));
}

// Browsing the bookings, Alt with a letter of the main menu opens that menu, as it does from every
// other work window: "Buchen", "Auswerten", "Stammdaten", "Optionen". The tools keep keys of
// their own: Alt+L and F8 print the receipt of the booking shown, Alt+P opens the booking options.
TEST_F(BuchungsmaskeZugriff, AltWithALetterOfTheMainMenuOpensItWhileTheBookingsAreBrowsed)
{
    Buchung(1, Date::fromYmd(2024, 5, 2), Eur("10,00"));
    Testskript s;
    Buchungsmaske& f = Öffnen();
    std::vector<int32_t> gedruckt;
    const auto vorher = Buchungsmaske::BelegdruckSetzen([&](int32_t nr, QWidget*) { gedruckt.push_back(nr); });
    ASSERT_EQ(Fokus(), f.TDBGrid1);
    ASSERT_FALSE(f.Bearbeitungsmodus);
    f.TDBGrid1->setFocus();
    QApplication::processEvents();
    Fenstertaste(Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(gedruckt, std::vector<int32_t>{1}) << "Alt+L prints the receipt; " << s.texte().join(u'|').toStdString();
    EXPECT_FALSE(QApplication::activePopupWidget());
    Fenstertaste(Qt::Key_F8);
    EXPECT_EQ(gedruckt, (std::vector<int32_t>{1, 1})) << "F8 prints the receipt";
    bool optionen = false;
    ImDialog(QStringLiteral("BuchungsOptionen"), [&](QDialog& d) {
        optionen = QTest::qWaitFor([&] { return d.isActiveWindow(); }, 60000);
        Fenstertaste(Qt::Key_Escape);
    });
    Fenstertaste(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(optionen) << "Alt+P opened no booking options";
    struct Fall {
        Qt::Key taste;
        const char* menü;
    };
    for (const Fall& fall : {Fall{Qt::Key_B, "Buchen"}, Fall{Qt::Key_O, "Optionen"}, Fall{Qt::Key_A, "Auswerten"},
                             Fall{Qt::Key_S, "Stammdaten"}}) {
        SCOPED_TRACE(fall.menü);
        f.TDBGrid1->setFocus();
        QApplication::processEvents();
        Fenstertaste(fall.taste, Qt::AltModifier);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(m) << "no menu opened; the focus is in " << Fokusname().toStdString();
        EXPECT_EQ(m->title().remove(u'&').toStdString(), fall.menü);
        if (fall.taste == Qt::Key_B)
            Foto("Buchungsmaske_AltB_Hauptmenue");
        OffenesMenüSchließen();
        if (QMenuBar* leiste = haupt_->h->menuBar())
            leiste->setActiveAction(nullptr);
        EXPECT_EQ(gedruckt.size(), 2u) << "the receipt was printed again";
    }
    Buchungsmaske::BelegdruckSetzen(vorher);
}

// On the split page Alt+T presses nothing and types nothing: "Seitentausch" has no letter of the
// normal page's fields, so the user who reaches for "Text" swaps no line, and the letter goes into
// no cell or field. The lines keep their sides, and the booking is stored as typed. On the normal
// page Alt+T goes to the text.
TEST_F(BuchungsmaskeZugriff, AltTOnTheSplitPageSwapsNoLine)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    Fenstertaste(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(Fokusname().toStdString(), "VorlageText") << "Alt+T on the normal page goes to the text";
    Fenstertaste(Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(f.TabOne1->currentIndex(), 1);
    f.TDBDate1[1]->setFocus(Qt::TabFocusReason);
    Tippen(QStringLiteral("12.04.2024"));
    Durchtippen({}, QStringLiteral("TDBGrid2"));
    ZeileTippen(f, "1200", "99,99", "");
    ZeileTippen(f, "8125", "", "99,99");
    ASSERT_TRUE(f.Command1[0]->isEnabled()) << "the swap is there to be pressed";
    // In the new line's account, being typed, and in the split page's receipt: the letter is no
    // key here and types nothing.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(Fokus());
    ASSERT_TRUE(editor && f.TDBGrid2->isAncestorOf(editor)) << "the focus is in " << Fokusname().toStdString();
    Fenstertaste(Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(editor) << "the cell lost its editor";
    EXPECT_EQ(Fokus(), editor.data()) << "the focus moved to " << Fokusname().toStdString();
    EXPECT_EQ(editor->text().toStdString(), "") << "Alt+T typed into the cell";
    Foto("Buchungsmaske_Splittseite_AltT");
    f.BelegNummer[1]->setFocus(Qt::TabFocusReason);
    const QString beleg = f.BelegNummer[1]->currentText();
    Fenstertaste(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(Fokusname().toStdString(), "BelegNummer(1)");
    EXPECT_EQ(f.BelegNummer[1]->currentText().toStdString(), beleg.toStdString()) << "Alt+T typed into the receipt";
    Taste(Qt::Key_F9);
    EXPECT_TRUE(s.texte().isEmpty()) << s.texte().join(QStringLiteral(" / ")).toStdString();
    ASSERT_FALSE(f.Bearbeitungsmodus);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Soll FROM Splittbuchungen WHERE KontoNr = '1200'")).toCurrency(), Eur("99,99"));
    EXPECT_TRUE(Wert(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE KontoNr = '1200'")).isNullOrEmpty());
    EXPECT_EQ(Wert(QStringLiteral("SELECT Haben FROM Splittbuchungen WHERE KontoNr = '8125'")).toCurrency(), Eur("99,99"));
    EXPECT_EQ(Monat("1200", "Monat04Soll"), Eur("99,99"));
}

// Shift+F10 and the menu key in a split cell being typed open the mask menu, as on every other
// control of the window; the cell keeps its editor and its text, and the focus comes back to it.
TEST_F(BuchungsmaskeZugriff, TheMenuKeyInACellBeingTypedOpensTheMaskMenu)
{
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    Fenstertaste(Qt::Key_2, Qt::AltModifier);
    f.TDBDate1[1]->setFocus(Qt::TabFocusReason);
    Durchtippen({}, QStringLiteral("TDBGrid2"));
    Tippen(QStringLiteral("12"));
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(Fokus());
    ASSERT_TRUE(editor && f.TDBGrid2->isAncestorOf(editor)) << "no cell editor: " << Fokusname().toStdString();
    ASSERT_EQ(editor->text(), QStringLiteral("12"));
    for (const char* weg : {"Shift+F10", "menu key"}) {
        SCOPED_TRACE(weg);
        Popupskript menü({0});
        if (QByteArray(weg) == "Shift+F10") {
            Taste(Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QContextMenuEvent anfrage(QContextMenuEvent::Keyboard, editor->rect().center(), editor->mapToGlobal(editor->rect().center()));
            QApplication::sendEvent(editor, &anfrage);
            QApplication::processEvents();
        }
        ASSERT_EQ(menü.gezeigt().size(), 1u) << "no mask menu";
        EXPECT_TRUE(menü.gezeigt().front().einträge.join(u'|').contains(QStringLiteral("Buchung speichern")))
            << menü.gezeigt().front().einträge.join(u'|').toStdString();
        EXPECT_FALSE(QApplication::activePopupWidget()) << "the editor's own menu opened besides";
        ASSERT_TRUE(editor) << "the cell lost its editor";
        EXPECT_EQ(Fokus(), editor.data()) << "the focus is in " << Fokusname().toStdString();
        EXPECT_EQ(editor->text().toStdString(), "12");
    }
}

// Qt's own context menus speak German once the program's start set up its German texts: a text
// field's (the ident on the normal page) and a split cell's being typed, each opened by a right
// click, show "Rückgängig", "Ausschneiden", "Kopieren", "Einfügen", no English text.
TEST_F(BuchungsmaskeZugriff, QtsOwnContextMenusAreGerman)
{
    ASSERT_TRUE(DeutscheOberflächeEinrichten()) << "the German texts of Qt are not installed";
    Testskript s;
    Buchungsmaske& f = Öffnen();
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f.Bearbeitungsmodus);
    const auto rechtsklick = [](QWidget* w) {
        w->setFocus(Qt::MouseFocusReason);
        QContextMenuEvent klick(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
        QApplication::sendEvent(w, &klick);
        QApplication::processEvents();
        return OffenesMenüSchließen();
    };
    const auto deutsch = [](const QStringList& texte) {
        for (const char* wort : {"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Alles auswählen"})
            EXPECT_TRUE(texte.contains(QString::fromUtf8(wort))) << wort << " missing: " << texte.join(u'|').toStdString();
        for (const char* wort : {"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"})
            EXPECT_FALSE(texte.contains(QString::fromUtf8(wort))) << wort;
    };
    f.TDBText1[0]->setFocus(Qt::TabFocusReason);
    Tippen(QStringLiteral("ID9"));
    {
        SCOPED_TRACE("text field");
        deutsch(rechtsklick(f.TDBText1[0]));
    }
    Taste(Qt::Key_2, Qt::AltModifier);
    ASSERT_EQ(f.TabOne1->currentIndex(), 1);
    f.TDBDate1[1]->setFocus(Qt::TabFocusReason);
    Durchtippen({}, QStringLiteral("TDBGrid2"));
    Tippen(QStringLiteral("12"));
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(Fokus());
    ASSERT_TRUE(editor && f.TDBGrid2->isAncestorOf(editor)) << "no cell editor: " << Fokusname().toStdString();
    {
        SCOPED_TRACE("cell editor");
        deutsch(rechtsklick(editor));
    }
}
