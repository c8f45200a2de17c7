// Tab by keys through the windows a keyboard user had to click in before: the depreciation list,
// the journal backup and restore, the ZIP restore, the e-invoice window and the ELSTER windows,
// each opened as the user opens it in a real main window. In each, Tab from the first control
// reaches every enabled control once, in the order the window is read (top to bottom, left to
// right), Shift+Tab walks the same chain back, and Enter and Space press the focused button. A
// date that is refused stops Enter in its field.
#include <QAbstractItemView>
#include <QFileInfo>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>

#include "Werkbank.h"
#include "core/Einstellungen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "yearend/Journalsicherung.h"
#include "testutil.h"

namespace {

// The name of a stop of the Tab chain: a tool of a band by its band, the bar of a tab control by
// the tab control, whatever lies in a grid (a cell editor, a field of its search row) by the grid,
// any other control by its name.
QString Stoppname(const QWidget* w)
{
    if (!w)
        return u("(keiner)");
    const QWidget* gitter = nullptr;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            gitter = p;
    if (gitter)
        w = gitter;
    if (qobject_cast<const QToolButton*>(w) && qobject_cast<const QToolBar*>(w->parentWidget()))
        return w->parentWidget()->objectName();
    if (qobject_cast<const QTabBar*>(w) && qobject_cast<const QTabWidget*>(w->parentWidget()))
        return w->parentWidget()->objectName();
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_"))
            return p->objectName();
    return u("(ohne Namen)");
}

QString Fokusname() { return Stoppname(QApplication::focusWidget()); }

// The grid or list that holds the control (its cell editor included), if any.
QAbstractItemView* Gitter(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* g = qobject_cast<QAbstractItemView*>(p))
            return g;
    return nullptr;
}

// One Tab (Shift+Tab) into the focused control. A grid is left from its last (first) cell, which
// Ctrl+End (Ctrl+Home) reaches first: what Tab does between the cells is the grid's own rule.
void Schritt(bool rückwärts)
{
    if (Gitter(QApplication::focusWidget()))
        Taste(rückwärts ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    if (rückwärts)
        Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    else
        Taste(Qt::Key_Tab);
}

// The stops from the focused control on, by Tab (Shift+Tab), until the focus is back where it
// started; the start comes first.
QStringList Kette(QWidget* fenster, bool rückwärts)
{
    QStringList namen{Fokusname()};
    for (int i = 0; i < 60; ++i) {
        Schritt(rückwärts);
        QWidget* f = QApplication::focusWidget();
        if (!f || !fenster->isAncestorOf(f)) {
            ADD_FAILURE() << "the focus left the window after " << namen.join(u", ").toStdString();
            return namen;
        }
        if (Stoppname(f) == namen.first())
            return namen;
        if (Stoppname(f) != namen.last())   // the grid's own stops count as the grid
            namen << Stoppname(f);
    }
    ADD_FAILURE() << "the focus never came back to " << namen.first().toStdString() << ": " << namen.join(u", ").toStdString();
    return namen;
}

// Every control the user can work with now: shown, enabled and taken by Tab, each with the names
// under which the chain may reach it. A group of options is one control, reached at any of its
// options; the pieces of a control (the text field of a box, the editor of a grid's cell) count as
// the control.
QList<QStringList> Bedienbar(QWidget* fenster)
{
    QList<QStringList> liste;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabWidget*>(w))
            continue;
        bool teil = false;
        for (QWidget* p = w->parentWidget(); p && p != fenster && !teil; p = p->parentWidget())
            teil = qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)
                   || qobject_cast<QLineEdit*>(p);
        if (teil)
            continue;
        QStringList namen{Stoppname(w)};
        if (auto* r = qobject_cast<QRadioButton*>(w); r && r->autoExclusive()) {
            namen.clear();
            for (QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
                if (o->autoExclusive() && o->isVisible() && o->isEnabled())
                    namen << Stoppname(o);
        }
        if (!liste.contains(namen))
            liste << namen;
    }
    return liste;
}

bool Erreicht(const QStringList& kette, const QStringList& namen)
{
    for (const QString& n : namen)
        if (kette.contains(n))
            return true;
    return false;
}

void Fokussieren(QWidget* fenster, const QString& name)
{
    QWidget* w = fenster->findChild<QWidget*>(name);
    ASSERT_TRUE(w) << name.toStdString();
    if (auto* t = qobject_cast<QTabWidget*>(w))
        w = t->tabBar();
    w->setFocus(Qt::TabFocusReason);
    Ereignisse();
    ASSERT_EQ(Fokusname(), name);
}

// Tab from the first of `erwartet` walks exactly that chain and reaches every control the user
// can work with; Shift+Tab from the first walks it back; Enter and Space on each button of the
// window press it once each (the button's own action is held back while it is pressed here).
void KettePrüfen(QWidget* fenster, const QStringList& erwartet, const QString& bild)
{
    SCOPED_TRACE(bild.toStdString());
    ASSERT_NO_FATAL_FAILURE(Fokussieren(fenster, erwartet.first()));
    const QStringList vor = Kette(fenster, false);
    EXPECT_EQ(vor.join(u", ").toStdString(), erwartet.join(u", ").toStdString());
    for (const QStringList& namen : Bedienbar(fenster))
        EXPECT_TRUE(Erreicht(vor, namen)) << namen.join(u" / ").toStdString() << " is not reached by Tab";
    testutil::Bildschirmfoto(fenster->window(), u("tabfolge_") + bild);

    ASSERT_NO_FATAL_FAILURE(Fokussieren(fenster, erwartet.first()));
    QStringList zurück{erwartet.first()};
    for (qsizetype i = erwartet.size() - 1; i > 0; --i)
        zurück << erwartet[i];
    EXPECT_EQ(Kette(fenster, true).join(u", ").toStdString(), zurück.join(u", ").toStdString()) << "Shift+Tab";

    int gedrückt = 0;
    for (QWidget* k : fenster->findChildren<QWidget*>()) {
        if (!IstKnopf(k) || !k->isVisible() || !k->isEnabled() || !(k->focusPolicy() & Qt::TabFocus))
            continue;
        SCOPED_TRACE(Stoppname(k).toStdString() + " " + k->property("text").toString().toStdString());
        Knopfprobe probe(k);
        k->setFocus(Qt::TabFocusReason);
        Ereignisse();
        ASSERT_EQ(QApplication::focusWidget(), k);
        QTest::keyClick(k, Qt::Key_Return);
        Ereignisse();
        EXPECT_EQ(probe.klicks, 1) << "Enter";
        QTest::keyClick(k, Qt::Key_Space);
        Ereignisse();
        EXPECT_EQ(probe.klicks, 2) << "Space";
        EXPECT_EQ(QApplication::focusWidget(), k);
        ++gedrückt;
    }
    EXPECT_GT(gedrückt, 0);
}

class Tabfolge : public Dialogwerkbank {
protected:
    // The sender, the tax number and the receiving office of the pre-return, as a client keeps them.
    static void Elsterangaben()
    {
        for (const auto& [k, w] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ElsterAbsenderName", "Müller & Söhne"}, {"ElsterAbsenderStrasse", "Hauptstraße 1"}, {"ElsterAbsenderPLZ", "70173"},
                 {"ElsterAbsenderOrt", "Stuttgart"}, {"ElsterSteuerNr", "93815/08152"}, {"ElsterBundesland", "0"}, {"ElsterFinanzamt", "0"}})
            ASSERT_TRUE(EinstellungSchreiben(u(k), u(w)));
    }

    QMdiSubWindow* ElsterÖffnen()
    {
        for (const Arbeitsaufruf& a : Arbeitsfenster())
            if (a.Name == u"mElster")
                return Öffnen(a);
        return nullptr;
    }

    // An asset whose depreciation of 2024 is due, so that the depreciation list proposes it.
    void AnlageMitAfA()
    {
        testutil::ZeileEinfügen(db(), u("Anlagen"),
                                {{u("Nr"), Variant(int16_t(1))},
                                 {u("Bezeichnung1"), Variant(u("Laptop"))},
                                 {u("Ausgangskonto"), Variant(u("0400"))},
                                 {u("Gegenkonto"), Variant(u("4830"))},
                                 {u("Anschaffungsdatum"), Variant(Date::fromYmd(2022, 4, 10))},
                                 {u("Aufteilungsart"), Variant(u("J"))},
                                 {u("AfADauer"), Variant(int16_t(3))},
                                 {u("Restwert"), Variant(Currency::fromDouble(2000))},
                                 {u("LetztesAfAJahr"), Variant(int16_t(2023))}});
        testutil::ZeileEinfügen(db(), u("AFATabellen"),
                                {{u("AnlageNr"), Variant(int16_t(1))},
                                 {u("Jahr"), Variant(int16_t(2024))},
                                 {u("Wert"), Variant(Currency::fromDouble(1000))},
                                 {u("Restwert"), Variant(Currency::fromDouble(1000))},
                                 {u("Status"), Variant(false)},
                                 {u("AfAMonatsStatus"), Variant::null()},
                                 {u("AfAMonateKumuliert"), Variant(Currency())}});
    }
};

const QStringList ElsterKette = {
    u("TDBText1(0)"), u("TDBText1(1)"), u("TDBText1(2)"), u("TDBText1(3)"), u("TDBText1(4)"), u("TDBText1(5)"), u("TDBText1(6)"),
    u("TDBText1(7)"), u("TDBText1(8)"), u("TDBText1(9)"), u("Bundesland"), u("Finanzamt"), u("BerichtigteAnmeldung"),
    u("BelegeBeigefügt"), u("EinzugWiderruf"), u("Verrechnung"), u("ElsterMeldungenAusblenden"), u("ManuelleBearbeitung"),
    u("DruckDialog"), u("Kopien"), u("Option1(0)"), u("Command1(3)"), u("Command1(4)"), u("Command1(5)"), u("Command1(1)"),
    u("Command1(2)"), u("Command1(0)")};

}  // namespace

// "Elster-Datenübergabe" of January 2024, with the sender and the office of the client: Tab reads
// the sender and the adviser at the left, the recipient with its options and the protocol settings
// at the right, then the buttons from "Proxy..." to "Schließen"; "Nur Protokollausdruck" and the
// name field among them.
TEST_F(Tabfolge, TheElsterWindowsTabChainReachesEveryControlInReadingOrder)
{
    ASSERT_NO_FATAL_FAILURE(Elsterangaben());
    QMdiSubWindow* s = ElsterÖffnen();
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    ASSERT_TRUE(f->findChild<QPushButton*>(u("Command1(2)"))->isEnabled());
    KettePrüfen(f, ElsterKette, u("mElster"));
}

// Its authentication window, opened by Enter on "Authentifizierung", then "Ändern" by keys: the
// file name and its buttons, the PIN and "Info", then "Ändern", "Speichern" and "Schließen".
TEST_F(Tabfolge, TheElsterAuthenticationsTabChainReachesThePinAndEveryButton)
{
    ASSERT_NO_FATAL_FAILURE(Elsterangaben());
    QMdiSubWindow* s = ElsterÖffnen();
    ASSERT_TRUE(s);
    QWidget* f = s->widget();
    auto* authentifizierung = f->findChild<QPushButton*>(u("Command1(5)"));
    ASSERT_TRUE(authentifizierung);
    authentifizierung->setFocus(Qt::TabFocusReason);
    Ereignisse();
    const bool gezeigt = ImModalen(
        [&] {
            Meldungsskript still;
            Taste(Qt::Key_Return);
        },
        [&](QDialog& d) {
            EXPECT_EQ(d.objectName(), u("mElsterZertifikat"));
            // In view mode only "Ändern" and "Schließen" can be used: Tab goes between them.
            Fokussieren(&d, u("Command1(0)"));
            EXPECT_EQ(Kette(&d, false).join(u", ").toStdString(), "Command1(0), Command1(5)");
            Fokussieren(&d, u("Command1(5)"));
            Taste(Qt::Key_Return);
            EXPECT_EQ(Fokusname(), u("TDBText1(3)")) << "Ändern puts the focus into the file name";
            KettePrüfen(&d,
                        {u("TDBText1(3)"), u("Command1(2)"), u("Command1(7)"), u("TDBText1(4)"), u("Command1(6)"), u("Command1(5)"),
                         u("Command1(3)"), u("Command1(0)")},
                        u("mElsterZertifikat"));
        });
    EXPECT_TRUE(gezeigt);
}

// The e-invoice window as booking entry opens it for a new booking: the page of the assistant,
// from its tab bar through the file buttons, the direction, the copy action, the amounts at the
// left, the assignments at the right, the assistant's rows below, to the three buttons.
TEST_F(Tabfolge, TheEInvoiceWindowsTabChainReachesItsGridsAndButtonsInReadingOrder)
{
    const bool gezeigt = ImModalen(
        [&] {
            Meldungsskript still;
            Fensterfabrik_(u("BelegDokuExtERg"))(
                Fensteraufruf(u("BelegDokuExtERg"), QVariantMap{{u("Neu"), true}, {u("EditErlaubt"), true}}, QString(), h));
        },
        [&](QDialog& d) {
            auto* seiten = d.findChild<QTabWidget*>(u("C1Tab1"));
            ASSERT_TRUE(seiten);
            ASSERT_EQ(seiten->currentIndex(), 1);
            KettePrüfen(&d,
                        {u("C1Tab1"), u("Command1(5)"), u("Command1(4)"), u("Option1(0)"), u("Combo1"), u("Check1(1)"), u("TDBGrid1(2)"),
                         u("TDBGrid1(1)"), u("TDBGrid1(0)"), u("Command1(6)"), u("Command1(7)"), u("Command1(0)")},
                        u("BelegDokuExtERg"));
        });
    EXPECT_TRUE(gezeigt);
}

// The depreciation list with one asset due: Tab goes from the booking date (where Tab from the
// list comes back to) to the single month, the start number, the number range, the kinds of run
// and "Belegkreislauf aktualisieren", then to the tool band, one stop, and to the list. The month
// can be chosen only for a single month: else Tab passes it over.
TEST_F(Tabfolge, TheDepreciationListsTabChainReachesTheToolBand)
{
    AnlageMitAfA();
    QMdiSubWindow* s = Öffnen({u("BuchenAbschreibungen"), [](MDIForm1& m) { m.Befehl(u("BuchenAbschreibungen")); }});
    ASSERT_TRUE(s);
    auto* l = dynamic_cast<StammTabellen*>(s->widget());
    ASSERT_TRUE(l);
    ASSERT_GT(l->TDBGrid2->ZeilenAnzahl(), 0);
    EXPECT_FALSE(l->VonBisDatum[0]->isVisible()) << "the list has one date, the booking date";
    ASSERT_FALSE(l->Combo1[0]->isEnabled());
    KettePrüfen(l,
                {u("VonBisDatum(1)"), u("StartbelegNr"), u("NrVonBis"), u("SSDBOptSet1(0)0"), u("Check1(0)"), u("mitb"), u("TDBGrid2")},
                u("Abschreibungen"));
    // "Monatlich (Einzelmonat)" chosen by keys.
    ASSERT_NO_FATAL_FAILURE(Fokussieren(l, u("SSDBOptSet1(0)0")));
    Taste(Qt::Key_Down);
    Taste(Qt::Key_Down);
    ASSERT_EQ(l->SSDBOptSet1[0]->Value(), 2);
    ASSERT_TRUE(l->Combo1[0]->isEnabled());
    KettePrüfen(l,
                {u("VonBisDatum(1)"), u("Combo1(0)"), u("StartbelegNr"), u("NrVonBis"), u("SSDBOptSet1(0)2"), u("Check1(0)"), u("mitb"),
                 u("TDBGrid2")},
                u("Abschreibungen_Einzelmonat"));
}

// The tools of the depreciation list by keys: Tab from the last option reaches the band, the arrow
// keys go from tool to tool, Space on "Markieren ein" marks every proposal and Enter on "Markieren
// aus" takes the marks away; Tab goes on to the list and Shift+Tab comes back to the band.
TEST_F(Tabfolge, TheDepreciationListsToolsArePressedByKeys)
{
    AnlageMitAfA();
    QMdiSubWindow* s = Öffnen({u("BuchenAbschreibungen"), [](MDIForm1& m) { m.Befehl(u("BuchenAbschreibungen")); }});
    ASSERT_TRUE(s);
    auto* l = dynamic_cast<StammTabellen*>(s->widget());
    ASSERT_TRUE(l);
    const int zeilen = l->TDBGrid2->ZeilenAnzahl();
    ASSERT_GT(zeilen, 0);
    auto werkzeug = [] {
        auto* k = qobject_cast<QToolButton*>(QApplication::focusWidget());
        return k && k->defaultAction() ? k->defaultAction()->objectName() : Fokusname();
    };
    ASSERT_NO_FATAL_FAILURE(Fokussieren(l, u("Check1(0)")));
    Taste(Qt::Key_Tab);
    ASSERT_EQ(Fokusname(), u("mitb"));
    EXPECT_EQ(werkzeug(), u("Buchen")) << "the band is entered at its first tool";
    Taste(Qt::Key_Right);
    ASSERT_EQ(werkzeug(), u("Markieren ein"));
    testutil::Bildschirmfoto(h, u("tabfolge_Abschreibungen_Werkzeuge"));
    Taste(Qt::Key_Space);
    EXPECT_EQ(l->TDBGrid2->SelBookmarksCount(), zeilen);
    Taste(Qt::Key_Right);
    ASSERT_EQ(werkzeug(), u("Markieren aus"));
    Taste(Qt::Key_Return);
    EXPECT_EQ(l->TDBGrid2->SelBookmarksCount(), 0);
    Taste(Qt::Key_End);
    EXPECT_EQ(werkzeug(), u("Schließen"));
    Taste(Qt::Key_Home);
    EXPECT_EQ(werkzeug(), u("Buchen"));
    Taste(Qt::Key_Left);
    EXPECT_EQ(werkzeug(), u("Buchen")) << "Left stops at the first tool";
    // The tool used last is where Tab comes back into the band.
    Taste(Qt::Key_Right);
    Taste(Qt::Key_Tab);
    EXPECT_EQ(Fokusname(), u("TDBGrid2"));
    Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(werkzeug(), u("Markieren ein"));
    Taste(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Fokusname(), u("Check1(0)"));
}

// The journal backup: the preview, the selection row, the file's "Auswählen...", the options,
// "Sichern" and "Abbruch". "Sichern" pressed by Enter writes the backup; then the restore window:
// the preview, the dates, "Auswählen...", the options, "Rücksichern" and "Abbruch".
TEST_F(Tabfolge, TheJournalBackupAndRestoreReachSichernAndRücksichernByTab)
{
    const QString datei = StandardSicherungsdatei();
    QFile::remove(datei);
    const bool gesichert = ImModalen([&] { h->Befehl(u("OptionenJournalsicherung")); },
                                     [&](QDialog& d) {
                                         KettePrüfen(&d,
                                                     {u("TDBGrid1"), u("NrSuchvorlage"), u("Command1(3)"), u("NrVonBis"), u("VonBisDatum(0)"),
                                                      u("VonBisDatum(1)"), u("Command1(2)"), u("SSDBOptSet1(0).Option(0)"), u("Command1(1)"),
                                                      u("Command1(0)")},
                                                     u("JournalSicherung"));
                                     });
    ASSERT_TRUE(gesichert);
    // The backup by keys alone: Tab from the preview to "Sichern", then Enter.
    const bool gezeigt = ImModalen([&] { h->Befehl(u("OptionenJournalsicherung")); },
                                   [&](QDialog& d) {
                                       Fokussieren(&d, u("TDBGrid1"));
                                       for (int i = 0; i < 12 && Fokusname() != u("Command1(1)"); ++i)
                                           Schritt(false);
                                       ASSERT_EQ(Fokusname(), u("Command1(1)"));
                                       Testskript skript({vbOK});
                                       Taste(Qt::Key_Return);
                                       ASSERT_EQ(skript.texte().size(), 1);
                                       EXPECT_TRUE(skript.texte().first().startsWith(u("Die Journalsicherung ist beendet!")))
                                           << skript.texte().first().toStdString();
                                   });
    ASSERT_TRUE(gezeigt);
    ASSERT_TRUE(QFileInfo(datei).isFile());
    const bool zurück = ImModalen([&] { h->Befehl(u("OptionenJournalrücksicherung")); },
                                  [&](QDialog& d) {
                                      ASSERT_TRUE(d.findChild<QPushButton*>(u("Command1(1)"))->isEnabled());
                                      KettePrüfen(&d,
                                                  {u("TDBGrid1"), u("VonBisDatum(0)"), u("VonBisDatum(1)"), u("Command1(2)"),
                                                   u("SSDBOptSet1(0).Option(0)"), u("Command1(1)"), u("Command1(0)")},
                                                  u("JournalRücksicherung"));
                                  });
    EXPECT_TRUE(zurück);
}

// The ZIP restore over an archive made by the program's own backup, with the whole set and every
// file chosen by keys: Tab goes from "Auswahl..." through the set, the preselection and the options
// to the file list, which is one stop, and on to "Testen", "Reparatur", "Rücksichern" and
// "Schließen".
TEST_F(Tabfolge, TheZipRestoreReachesRücksichernByTab)
{
    const bool gesichert = ImModalen([&] { h->Befehl(u("OptionenDatensicherung")); },
                                     [&](QDialog& d) {
                                         auto* sichern = d.findChild<QPushButton*>(u("commask(1)"));
                                         ASSERT_TRUE(sichern && sichern->isEnabled());
                                         sichern->setFocus(Qt::TabFocusReason);
                                         Ereignisse();
                                         Meldungsskript still;
                                         Taste(Qt::Key_Return);
                                     });
    ASSERT_TRUE(gesichert);
    const bool gezeigt = ImModalen([&] { h->Befehl(u("OptionenDatenrücksicherung")); },
                                   [&](QDialog& d) {
                                       // The whole set and every file, chosen by keys.
                                       Fokussieren(&d, u("Sicherungssatz(3)"));
                                       for (int i = 0; i < 3; ++i)
                                           Taste(Qt::Key_Up);
                                       ASSERT_TRUE(d.findChild<QRadioButton*>(u("Sicherungssatz(0)"))->isChecked());
                                       Taste(Qt::Key_Tab);
                                       ASSERT_EQ(Fokusname(), u("Vorbelegung(0)"));
                                       Taste(Qt::Key_Space);
                                       ASSERT_TRUE(d.findChild<QRadioButton*>(u("Vorbelegung(0)"))->isChecked());
                                       auto* liste = d.findChild<QTableWidget*>(u("TDBGrid1"));
                                       ASSERT_TRUE(liste);
                                       ASSERT_GT(liste->rowCount(), 1);
                                       auto* rücksichern = d.findChild<QPushButton*>(u("commask(1)"));
                                       ASSERT_TRUE(rücksichern && rücksichern->isEnabled());
                                       // The file list is one stop: Tab goes from it to the buttons at once.
                                       Fokussieren(&d, u("TDBGrid1"));
                                       Taste(Qt::Key_Tab);
                                       EXPECT_EQ(Fokusname(), u("commask(2)"));
                                       KettePrüfen(&d,
                                                   {u("commask(4)"), u("Sicherungssatz(0)"), u("Vorbelegung(0)"), u("DiskAufteilungSicherungskopie"),
                                                    u("ArchivKennung"), u("TDBGrid1"), u("commask(2)"), u("commask(3)"), u("commask(1)"),
                                                    u("commask(0)")},
                                                   u("ZipRücksicherung"));
                                   });
    EXPECT_TRUE(gezeigt);
}

// A date that does not exist, typed into the journal backup's from-date and ended by Enter, is
// named once; the field keeps the focus and its text. A date that exists moves on by Enter.
TEST_F(Tabfolge, EnterOnARefusedDateOfTheJournalBackupStaysInTheField)
{
    const bool gezeigt = ImModalen([&] { h->Befehl(u("OptionenJournalsicherung")); },
                                   [&](QDialog& d) {
                                       Fokussieren(&d, u("VonBisDatum(0)"));
                                       auto* von = d.findChild<TDBDate*>(u("VonBisDatum(0)"));
                                       ASSERT_TRUE(von);
                                       Taste(Qt::Key_A, Qt::ControlModifier);
                                       QTest::keyClicks(QApplication::focusWidget(), u("31.02.2024"));
                                       {
                                           Testskript skript({vbOK});
                                           Taste(Qt::Key_Return);
                                           ASSERT_EQ(skript.texte().size(), 1) << skript.texte().join(u(" / ")).toStdString();
                                           EXPECT_TRUE(skript.texte().first().startsWith(u("Sie haben kein gültiges Datum eingegeben!")));
                                       }
                                       EXPECT_EQ(Fokusname(), u("VonBisDatum(0)"));
                                       EXPECT_EQ(von->text(), u("31.02.2024"));
                                       EXPECT_TRUE(d.isVisible());
                                       // The same Enter again names nothing more and stays.
                                       {
                                           Testskript skript;
                                           Taste(Qt::Key_Return);
                                           EXPECT_TRUE(skript.texte().isEmpty());
                                       }
                                       EXPECT_EQ(Fokusname(), u("VonBisDatum(0)"));
                                       Taste(Qt::Key_A, Qt::ControlModifier);
                                       QTest::keyClicks(QApplication::focusWidget(), u("01.02.2024"));
                                       {
                                           Testskript skript;
                                           Taste(Qt::Key_Return);
                                       }
                                       EXPECT_EQ(Fokusname(), u("VonBisDatum(1)")) << "Enter moves on from a date that is taken";
                                       EXPECT_EQ(von->Value().toDate(), Date::fromYmd(2024, 2, 1));
                                   });
    EXPECT_TRUE(gezeigt);
}

// The e-invoice window by keys alone: Tab from the copy action passes the amounts (one stop) into
// the assignments, where an account typed into the contra-account cell of the first rate is taken;
// Tab goes on through the assistant's rows to "Angaben in die Buchungsmaske übernehmen" and
// "Vorgabewerte einsetzen", and Enter on that one asks and puts the default values into the rows.
TEST_F(Tabfolge, TheEInvoiceWindowsAssignmentsAndDefaultsAreReachedByKeys)
{
    const bool gezeigt = ImModalen(
        [&] {
            Meldungsskript still;
            Fensterfabrik_(u("BelegDokuExtERg"))(
                Fensteraufruf(u("BelegDokuExtERg"), QVariantMap{{u("Neu"), true}, {u("EditErlaubt"), true}}, QString(), h));
        },
        [&](QDialog& d) {
            auto* zuweisungen = d.findChild<TDBGrid*>(u("TDBGrid1(1)"));
            auto* zeilen = d.findChild<TDBGrid*>(u("TDBGrid1(0)"));
            ASSERT_TRUE(zuweisungen && zeilen);
            ASSERT_NO_FATAL_FAILURE(Fokussieren(&d, u("Check1(1)")));
            Taste(Qt::Key_Tab);
            ASSERT_EQ(Fokusname(), u("TDBGrid1(2)"));
            Taste(Qt::Key_Tab);
            ASSERT_EQ(Fokusname(), u("TDBGrid1(1)"));
            // The contra account of the first rate: Tab goes from cell to cell.
            Taste(Qt::Key_Home, Qt::ControlModifier);
            Taste(Qt::Key_Tab);
            Taste(Qt::Key_Tab);
            ASSERT_EQ(zuweisungen->Row(), 0);
            ASSERT_EQ(zuweisungen->Col(), 2);
            // Each key into the control that has the focus then (the first one opens the cell's editor).
            for (const QChar c : u("4400")) {
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
                Ereignisse();
            }
            Taste(Qt::Key_Return);
            EXPECT_EQ(zuweisungen->CellValue(2, 0).toString(), u("4400"));
            testutil::Bildschirmfoto(&d, u("tabfolge_BelegDokuExtERg_Zuweisung"));
            // On to the buttons below.
            Schritt(false);
            ASSERT_EQ(Fokusname(), u("TDBGrid1(0)"));
            Schritt(false);
            ASSERT_EQ(Fokusname(), u("Command1(6)"));
            Taste(Qt::Key_Tab);
            ASSERT_EQ(Fokusname(), u("Command1(7)"));
            const QString vorgabe = u("Rg {RgNr} vom {RgDatum}");
            ASSERT_NE(zeilen->CellValue(2, 3).toString(), vorgabe);
            {
                Testskript skript({vbYes});
                Taste(Qt::Key_Return);
                ASSERT_EQ(skript.texte().size(), 1);
                EXPECT_TRUE(skript.texte().first().startsWith(u("Möchten Sie die vordefinierten Vorgabewerte")))
                    << skript.texte().first().toStdString();
            }
            EXPECT_EQ(zeilen->CellValue(2, 3).toString(), vorgabe);
            EXPECT_EQ(Fokusname(), u("Command1(7)"));
        });
    EXPECT_TRUE(gezeigt);
}
