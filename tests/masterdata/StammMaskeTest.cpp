// The master-data window offscreen, through its named controls and tool actions: the pages and
// tools of each kind, the empty list, input mode and browsing, the account lookups, keys,
// context menus, the year grid and the pictures of each kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

#include "StammMaskeUmgebung.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/PopupTestskript.h"
#include "ui/Datensteuerung.h"
#include "ui/clsTDBCombo.h"

namespace {

// Exercises the window against a small, known set of accounts that the fixture inserts before the
// window is opened. Each test opens one or more kinds with öffnen, acts through controls, keys,
// menus or EingabemodusSetzen, and reads the outcome back from the controls, the tool band or the
// settings file. Options, settings and extra records are prepared before öffnen where the window
// has to find them on opening. Commands, status texts and popup menus are caught by replaceable
// handlers and scripts, so nothing waits for a user.
QString S(const char16_t* t) { return QString::fromUtf16(t); }

// Adds six accounts to the base environment. Their order and kinds are part of the expectations
// below: row 5 of the list is 4930, and 1576 and 1776 are the two VAT accounts of kinds V and M.
// Changing this set changes the expected lookup lists as well.
class StammMaskeFenster : public StammMaskeFensterBasis {
protected:
    void SetUp() override
    {
        StammMaskeFensterBasis::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check the
        // inserts would run on an environment that was not fully set up.
        if (HasFatalFailure())
            return;
        const std::vector<std::vector<Variant>> konten{
            {QStringLiteral("1000"), QStringLiteral("Kasse"), QStringLiteral("B"), QStringLiteral("")},
            {QStringLiteral("1200"), QStringLiteral("Bank"), QStringLiteral("B"), QStringLiteral("")},
            {QStringLiteral("1576"), QStringLiteral("Vorsteuer 19 %"), QStringLiteral("V"), QStringLiteral("")},
            {QStringLiteral("1776"), QStringLiteral("Umsatzsteuer 19 %"), QStringLiteral("M"), QStringLiteral("")},
            {QStringLiteral("4400"), QStringLiteral("Erlöse 19 %"), QStringLiteral("E"), QStringLiteral("1776")},
            {QStringLiteral("4930"), QStringLiteral("Bürobedarf"), QStringLiteral("A"), QStringLiteral("1576")},
        };
        for (const auto& k : konten)
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, AutomatikUST) VALUES (?, ?, ?, ?)"),
                         dao::dbFailOnError, k);
    }

    // Returns the captions as shown, including the "&" of the shortcut, with "-" for a separator,
    // in band order. Captions change with the mode, so this list tells browsing and input apart.
    QStringList sichtbareWerkzeuge() const
    {
        QStringList l;
        for (QAction* a : fenster->Band->actions())
            if (a->isVisible())
                l << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return l;
    }

    // Returns object names instead of captions, because these stay the same when a tool is
    // relabelled: "Neu" keeps its name while it reads "Speichern<F9>". Separators are left out.
    QStringList aktiveWerkzeuge() const
    {
        QStringList l;
        for (QAction* a : fenster->Band->actions())
            if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                l << a->objectName();
        return l;
    }

    QStringList tabs() const
    {
        QStringList l;
        for (int i = 0; i < fenster->TabOne1->count(); ++i)
            l << fenster->TabOne1->tabText(i);
        return l;
    }
};

}  // namespace

TEST_F(StammMaskeFenster, JedeArtZeigtNurIhreSeitenUndWerkzeuge)
{
    // A few records of every kind, so that each picture shows a list.
    for (const char* sql : {
             "INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto, Rechenart) VALUES (1, 'Miete Büro', '1200', '4930', 'B')",
             "INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto, Rechenart) VALUES (2, 'Telefon', '1200', '4930', 'N')",
             "INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, AfAArt, Aufteilungsart, AfADauer) VALUES (1, 'Laptop', 'Notebook 14 Zoll', 'L', 'M', 3)",
             "INSERT INTO Anlagen (Nr, Suchname, Bezeichnung1, AfAArt, Aufteilungsart, AfADauer) VALUES (2, 'Regal', 'Lagerregal', 'L', 'V', 10)",
             "INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (100, 'Verwaltung')",
             "INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (200, 'Vertrieb')",
             "INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (1, 1, '1776', 19)",
             "INSERT INTO UStKuerzel (LfdNr, Nr, UStKonto, UStProzent) VALUES (2, 2, '1576', 19)",
             "INSERT INTO GWG (Suchname, Bezeichnung, KontoNr) VALUES ('Drucker', 'Laserdrucker', '4930')",
             "INSERT INTO GWG (Suchname, Bezeichnung, KontoNr) VALUES ('Stuhl', 'Bürostuhl', '4930')"})
        db().Execute(QString::fromUtf8(sql), dao::dbFailOnError);
    struct Fall {
        int16_t art;
        QStringList tabs;
        const char* bild;
    };
    // The tab titles are written out here, while window title, help context and tools are compared
    // with the program's own description of the kind. The year in the second account tab is the
    // booking year of the open client.
    const Fall fälle[] = {
        {1, {S(u"&1-Allgemeines"), S(u"&2-Jahreswerte 2024"), S(u"&3-Sonstiges")}, "Konten"},
        {3, {S(u"&1-Allgemeines"), S(u"&2-Dauerbuchung"), S(u"&3-Splittbuchung")}, "Vorlagen"},
        {4, {S(u"&1-Allgemeines"), S(u"&2-AfA-Tabelle/Wertänderungen")}, "Anlagen"},
        {5, {S(u"Kostenstellen")}, "Kostenstellen"},
        {106, {S(u"Umsatzsteuerkürzel")}, "UStKuerzel"},
        {107, {S(u"Allgemeine Mandanten-Angaben")}, "Mandant"},
        {108, {S(u"Geringwertige Wirtschaftsgüter")}, "GWG"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.art);
        StammMaske& m = öffnen(f.art);
        EXPECT_EQ(tabs(), f.tabs);
        EXPECT_EQ(m.windowTitle(), StammartSuchen(f.art)->Fenstertitel);
        EXPECT_EQ(m.HilfeKontext, StammartSuchen(f.art)->Hilfekontext);
        // The tools are those of the kind's tool text.
        QStringList erwartet;
        // The tool text separates tools by "|" and the parts of a tool by ";", with the name
        // first. An empty tool is a separator, so a text such as "Neu;x||Suchen" yields "Neu",
        // "-", "Suchen".
        for (const QString& teil : Werkzeugtext(*StammartSuchen(f.art)).split(u'|'))
            erwartet << (teil.isEmpty() ? QStringLiteral("-") : teil.section(u';', 0, 0));
        QStringList namen;
        for (QAction* a : m.Band->actions())
            namen << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        EXPECT_EQ(namen, erwartet);
        // Of the other kinds' fields only the lookups this kind uses stay bound.
        QStringList eigeneListen;
        for (const Kontensuchliste& k : Kontensuchlisten(f.art))
            eigeneListen << k.Steuerelement;
        for (const QString& name : FremdeFeldgruppen(f.art)) {
            // Names without a control in this window are skipped, and so are controls with an
            // empty DataField, since those are no longer bound. What remains bound must be one of
            // the account lookups of this kind.
            if (QWidget* w = m.Steuerelement(name); w && !Datensteuerung::DataField(w).isEmpty()) {
                EXPECT_TRUE(eigeneListen.contains(name)) << name.toStdString();
            }
        }
        // The window opens in browsing mode, so the controls bound to Data1 must all refuse input.
        for (QWidget* w : m.Data1->Steuerelemente())
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_%1").arg(QLatin1String(f.bild)));
    }
}

TEST_F(StammMaskeFenster, LeereTabelleUndEingabemodus)
{
    // Set before the window is opened; the check below expects that "Löschen" is then not shown at
    // all, rather than shown disabled.
    Optionen().LöschsperreStammdaten = true;
    StammMaske& m = öffnen(4);   // no fixed assets yet
    EXPECT_EQ(m.SSDBData1->DisplayText(), QStringLiteral("Keine Daten vorhanden"));
    EXPECT_EQ(aktiveWerkzeuge(), (QStringList{QStringLiteral("Neu"), QStringLiteral("Suchen"), S(u"Schließen")}));
    const QStringList vorher = sichtbareWerkzeuge();
    EXPECT_FALSE(vorher.contains(S(u"&Löschen")));

    // The first argument tells whether to browse (true) or to enter input (false), the second
    // whether the input is for a new record. Hence (false, true) shows "Neueingabe", while (false,
    // false) shows the name of the record being changed.
    m.EingabemodusSetzen(false, true);
    EXPECT_EQ(sichtbareWerkzeuge(), (QStringList{QStringLiteral("Speichern<F9>"), QStringLiteral("Abbruch")}));
    EXPECT_EQ(m.SSDBData1->DisplayText(), QStringLiteral("Neueingabe"));
    EXPECT_TRUE(m.TDBText1[20]->isEnabled());
    EXPECT_FALSE(m.TDBNumber1[25]->isEnabled());
    EXPECT_FALSE(m.TDBGrid1->isEnabled());
    // "Abbruch" cancels and browses again with exactly the tools shown before.
    m.Werkzeug(S(u"Schließen"))->trigger();
    EXPECT_FALSE(m.Eingabemodus);
    EXPECT_EQ(sichtbareWerkzeuge(), vorher);
    EXPECT_FALSE(m.TDBText1[20]->isEnabled());
    EXPECT_TRUE(m.TDBGrid1->isEnabled());
}

TEST_F(StammMaskeFenster, KontenImEingabemodus)
{
    StammMaske& m = öffnen(1);
    EXPECT_EQ(m.SSDBData1->DisplayText(), QStringLiteral("Kasse"));
    // Rows count from 0, so row 5 is the sixth account, 4930. Moving the list row also moves the
    // record, and the bound fields follow.
    m.TDBGrid1->SetRow(5);
    EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("4930"));
    EXPECT_EQ(m.SSDBOptSet1[0]->Value(), 1);   // "A" is the second option
    const int aktiv = int(aktiveWerkzeuge().size());
    EXPECT_GE(aktiv, 10);

    // The lookups are not set up on opening but on the first change to input mode, so the flag has
    // to be false before and true after it.
    EXPECT_FALSE(m.SuchlistenInitialisiert);
    m.EingabemodusSetzen(false, false);
    EXPECT_TRUE(m.SuchlistenInitialisiert);
    EXPECT_EQ(m.SSDBData1->DisplayText(), S(u"Bürobedarf"));
    // This button is usable while an existing account is changed and disabled for a new one, as
    // the second input mode below shows.
    EXPECT_TRUE(m.Command1[0]->isEnabled());
    EXPECT_FALSE(m.Command1[3]->isEnabled());
    // The account's VAT lookup offers V and M accounts only, and keeps its value unchanged.
    ASSERT_NE(m.Kontensuchlisten[2], nullptr);
    EXPECT_EQ(m.KontoUSt->ListenTexte(QStringLiteral("KontoNr")), (QStringList{"1576", "1776"}));
    EXPECT_EQ(Datensteuerung::Wert(m.KontoUSt).toString(), QStringLiteral("1576"));
    // Attaching the list to the field must not count as an edit, or merely entering input mode
    // would mark the record as changed.
    EXPECT_FALSE(m.Data1->DataChanged(m.KontoUSt));
    EXPECT_EQ(m.KontoGegen->ListenTexte(QStringLiteral("KontoNr")), (QStringList{"1000", "1200", "4400", "4930"}));
    testutil::Bildschirmfoto(&m, QStringLiteral("StammMaske_Konten_Eingabe"));

    // A second input mode binds nothing again.
    clsTDBCombo* erste = m.Kontensuchlisten[2];
    m.EingabemodusSetzen(true, false);
    m.EingabemodusSetzen(false, true);
    EXPECT_EQ(m.Kontensuchlisten[2], erste);
    EXPECT_FALSE(m.Command1[0]->isEnabled());
    m.EingabemodusSetzen(true, false);
    EXPECT_EQ(int(aktiveWerkzeuge().size()), aktiv);
}

TEST_F(StammMaskeFenster, SuchlistenMeldenIhreEinrichtung)
{
    QStringList texte;
    // The call returns the previous target, which is put back right after the input mode has
    // started, because the lambda refers to the local list texte.
    const auto vorher = StatustextZielSetzen([&](const QString& t) { texte << t; });
    StammMaske& m = öffnen(106);
    m.EingabemodusSetzen(false, true);
    StatustextZielSetzen(vorher);
    EXPECT_TRUE(texte.contains(QStringLiteral("Suchlisten werden initialisiert...")));
    EXPECT_EQ(m.KontoUSt->ListenTexte(QStringLiteral("KontoNr")), (QStringList{"1576", "1776"}));
    EXPECT_TRUE(static_cast<QLabel*>(m.ElasticOne1[17])->text().endsWith(S(u"Es stehen maximal 10 Umsatzsteuerkürzel zur Verfügung.")));
}

TEST_F(StammMaskeFenster, MandantOhneListeUndMitGesperrtemNeu)
{
    // Stores 0, the value for a visible list, to show that the client kind hides the list
    // regardless: the window still comes up with 2. Closing it then writes this 2 over the stored
    // 0.
    IniSchreiben(QStringLiteral("QZ-Buch für Windows"), QStringLiteral("Mandantenmaske"), QStringLiteral("SuchlisteAnzeige"), Variant(int32_t(0)));
    StammMaske& m = öffnen(107);
    EXPECT_FALSE(m.TDBGrid1->isVisible());
    EXPECT_EQ(m.SuchlisteAnzeige, 2);
    EXPECT_FALSE(m.Werkzeug(QStringLiteral("Neu"))->isEnabled());
    m.EingabemodusSetzen(false, false);
    // "Neu" is locked while browsing, but the same tool saves during input and therefore has to be
    // enabled there and locked again afterwards.
    EXPECT_TRUE(m.Werkzeug(QStringLiteral("Neu"))->isEnabled());
    EXPECT_EQ(m.Werkzeug(QStringLiteral("Neu"))->text(), QStringLiteral("Speichern<F9>"));
    EXPECT_FALSE(m.TDBNumber1[13]->isEnabled());
    m.EingabemodusSetzen(true, false);
    EXPECT_FALSE(m.Werkzeug(QStringLiteral("Neu"))->isEnabled());
    // F5 does nothing here (a lookup list would block this test).
    m.TabOne1->setFocus();
    QTest::keyClick(m.TabOne1, Qt::Key_F5);
    EXPECT_TRUE(m.isVisible());
    m.close();
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("Mandantenmaske"), QStringLiteral("SuchlisteAnzeige"), QString()), QStringLiteral("2"));
}

TEST_F(StammMaskeFenster, ListenbreiteAusDerIni)
{
    IniSchreiben(QString(), QStringLiteral("Kontenmaske"), QStringLiteral("SuchlisteBreite"), QStringLiteral("75"));
    StammMaske& m = öffnen(1);
    // The stored width of 75 percent is limited to 30. The splitter is measured in pixels, so the
    // share is checked with a tolerance of 3: sizes of 300 and 700, for example, give exactly 30.
    EXPECT_FLOAT_EQ(m.SuchlisteBreite, 30);
    const QList<int> größen = m.C1Elastic1->sizes();
    EXPECT_NEAR(100.0 * größen[0] / (größen[0] + größen[1]), 30.0, 3.0);
    // A width within the limit is written back unchanged when the window closes, so close() has to
    // come before the file is read.
    m.SuchlisteBreite = 27.5f;
    m.close();
    EXPECT_EQ(IniLesen(QString(), QStringLiteral("Kontenmaske"), QStringLiteral("SuchlisteBreite"), QString()).trimmed(),
              QStringLiteral("27.5"));
}

TEST_F(StammMaskeFenster, TastenDerEingabe)
{
    StammMaske& m = öffnen(1);
    QStringList befehle;
    // Written in small letters on purpose of the check: the database field is "Bezeichnung", so
    // the field name must be matched without regard to case.
    m.Speicherfeld = QStringLiteral("bezeichnung");
    m.EingabemodusSetzen(false, false);
    // The handler receives the command in place of the window, which therefore neither saves nor
    // cancels. Input mode is still on after "Neu", and the Esc check below can use it.
    StammMaske::Befehlshandler() = [&](StammMaske&, const QString& name) { befehle << name; };
    // Enter saves from the memory field only.
    m.TDBText1[0]->setFocus();
    QTest::keyClick(m.TDBText1[0], Qt::Key_Return);
    EXPECT_TRUE(befehle.isEmpty());
    m.TDBText1[1]->setFocus();
    QTest::keyClick(m.TDBText1[1], Qt::Key_Return);
    EXPECT_EQ(befehle, QStringList{QStringLiteral("Neu")});
    // Esc in a field cancels.
    befehle.clear();
    QTest::keyClick(m.TDBText1[1], Qt::Key_Escape);
    EXPECT_EQ(befehle, QStringList{S(u"Schließen")});
    // Takes the recording handler away before the mode is switched back by hand, since the
    // recorded cancel command did not end the input.
    StammMaske::Befehlshandler() = nullptr;
    m.EingabemodusSetzen(true, false);
    // Enter while browsing changes nothing in a field.
    StammMaske::Befehlshandler() = [&](StammMaske&, const QString& name) { befehle << name; };
    // The list still holds "Schließen" from the Esc check and has to be emptied before it can show
    // that nothing was sent.
    befehle.clear();
    m.TDBText1[1]->setFocus();
    QTest::keyClick(m.TDBText1[1], Qt::Key_Return);
    EXPECT_TRUE(befehle.isEmpty());
}

TEST_F(StammMaskeFenster, EscImSplittgridBrichtNichtAb)
{
    db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext) VALUES (1, 'Miete')"), dao::dbFailOnError);
    StammMaske& m = öffnen(3);
    m.EingabemodusSetzen(false, false);
    QStringList befehle;
    StammMaske::Befehlshandler() = [&](StammMaske&, const QString& name) { befehle << name; };
    // Tab 2 is the page with the split grid. It has to be the current page, because a widget on a
    // hidden page cannot take the keyboard focus.
    m.TabOne1->setCurrentIndex(2);
    m.TDBGrid2[2]->setFocus();
    QTest::keyClick(m.TDBGrid2[2], Qt::Key_Escape);
    EXPECT_TRUE(befehle.isEmpty());
    m.TabOne1->setCurrentIndex(0);
    m.TDBText1[4]->setFocus();
    QTest::keyClick(m.TDBText1[4], Qt::Key_Escape);
    EXPECT_EQ(befehle, QStringList{S(u"Schließen")});
    // A template without Rechenart got "Brutto".
    EXPECT_EQ(m.SSDBOptSet1[4]->Value(), 0);
}

TEST_F(StammMaskeFenster, StrgRLiestNeu)
{
    StammMaske& m = öffnen(1);
    db().Execute(QStringLiteral("UPDATE Konten SET Bezeichnung = 'Hauptkasse' WHERE KontoNr = '1000'"), dao::dbFailOnError);
    // The database was changed behind the window's back, so the old text must still be there;
    // otherwise the check after Ctrl+R would prove nothing.
    EXPECT_EQ(m.TDBText1[1]->text(), QStringLiteral("Kasse"));
    m.TDBGrid1->setFocus();
    QTest::keyClick(m.TDBGrid1, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(m.TDBText1[1]->text(), QStringLiteral("Hauptkasse"));
}

TEST_F(StammMaskeFenster, Kontextmenues)
{
    StammMaske& m = öffnen(1);
    {
        // The script answers the menus in place of the user and keeps what was offered. One answer
        // is given per menu, so the block with two answers opens the menu twice.
        TestPopupskript p({0});
        m.KontextmenüZeigen();
        ASSERT_EQ(p.gezeigt().size(), 1u);
        const QStringList e = p.gezeigt()[0].einträge;
        EXPECT_EQ(e.size(), 16);
        EXPECT_EQ(e[13], QStringLiteral("Speicherfeld: Nicht eingestellt"));
        EXPECT_TRUE(p.gezeigt()[0].mitIconCheck);
        // Builds the same menu from the recorded entries again without running it, only to take
        // its picture.
        Popupfenster bild = PopupfensterBauen(e, true, QString());
        bild.menü->adjustSize();
        testutil::Bildschirmfoto(bild.menü.get(), QStringLiteral("StammMaske_Kontextmenue_Blaettern"));
    }
    {
        // "Suchliste ausblenden" hides the list, a second time shows it again.
        TestPopupskript p({12, 12});
        m.KontextmenüZeigen();
        EXPECT_EQ(m.SuchlisteAnzeige, 2);
        EXPECT_FALSE(m.TDBGrid1->isVisible());
        m.KontextmenüZeigen();
        EXPECT_EQ(m.SuchlisteAnzeige, 0);
        EXPECT_TRUE(m.TDBGrid1->isVisible());
    }
    m.EingabemodusSetzen(false, true);
    {
        // Answers count from 1: answer 1 takes the first entry, which cancels, and not
        // einträge[1], which is the save entry. An entry may carry a tool name after the ";".
        TestPopupskript p({1});
        m.KontextmenüZeigen();
        ASSERT_EQ(p.gezeigt().size(), 1u);
        EXPECT_EQ(p.gezeigt()[0].einträge.size(), 4);
        EXPECT_EQ(p.gezeigt()[0].einträge[1], QStringLiteral("Neuen Datensatz speichern;Neu"));
        Popupfenster bild = PopupfensterBauen(p.gezeigt()[0].einträge, true, QString());
        bild.menü->adjustSize();
        testutil::Bildschirmfoto(bild.menü.get(), QStringLiteral("StammMaske_Kontextmenue_Eingabe"));
    }
    // Item 1 cancelled the input.
    EXPECT_FALSE(m.Eingabemodus);
}

TEST_F(StammMaskeFenster, JahresgridAbJuli)
{
    // The fiscal year starts in July. It is set before opening, because the month rows are laid
    // out when the window loads its year grid.
    OffenerMandant().Geschäftsjahrbeginn = {true, 7};
    StammMaske& m = öffnen(1);
    // Rows 1 to 12 hold the months in fiscal order, which leaves two further rows in the grid.
    // With a start in month 7, row 1 is July, row 6 December, row 7 January and row 12 June.
    EXPECT_EQ(m.TDBGrid2[0]->ZeilenAnzahl(), 14);
    EXPECT_EQ(m.JahreswerteTabelle.Value(1, 0).toString(), QStringLiteral("Juli"));
    EXPECT_EQ(m.JahreswerteTabelle.Value(12, 0).toString(), QStringLiteral("Juni"));
    EXPECT_EQ(m.Anzeigejahr->text(), QStringLiteral("2024"));
}

TEST_F(StammMaskeFenster, EinListenaufrufSetztDieMaskeAufDenSchluessel)
{
    // The doubled apostrophe is SQL notation for a single one, so the stored key is 12'3, the same
    // text that is searched for below.
    db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('12''3', 'Mit Apostroph', 'B')"));
    StammMaske& m = öffnen(1);
    Datensatzziel& ziel = m;
    // The key is a value: an apostrophe in it is just a character.
    EXPECT_TRUE(ziel.AufSchlüsselSetzen(Variant(QStringLiteral("12'3"))));
    EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("12'3"));
    EXPECT_TRUE(ziel.AufSchlüsselSetzen(Variant(QStringLiteral("4400"))));
    EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("4400"));
    // A key no record has leaves the mask where it is.
    EXPECT_FALSE(ziel.AufSchlüsselSetzen(Variant(QStringLiteral("9999"))));
    EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("4400"));
    // While a record is in input the mask is not moved.
    m.EingabemodusSetzen(false, false);
    EXPECT_TRUE(ziel.EingabeLäuft());
    // The refusal shows in the return value and in the field, which keeps 4400 although an account
    // 1000 exists. A caller can ask EingabeLäuft first to tell this case from a missing key.
    EXPECT_FALSE(ziel.AufSchlüsselSetzen(Variant(QStringLiteral("1000"))));
    EXPECT_EQ(m.TDBText1[0]->text(), QStringLiteral("4400"));
    m.EingabemodusSetzen(true, false);
}
