// The GuV/Bilanz window: set-up, stored options, page computation, events and keys. The commands of
// the tool bar are in GuvBilanzBefehle.cpp.
#include "reports/statements/fenster/GuvBilanz.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/outlines/Gliederung.h"
#include "reports/outlines/Gliederungsdatenbank.h"
#include "reports/statements/fenster/Formularseite.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/clsMenuBar.h"

namespace {

// Creates a control under its object name. The parent given here is often provisional: adding the
// control to a page layout later moves it to that page, which then owns it.
template <typename T>
T* Feld(QWidget* eltern, const QString& name)
{
    auto* w = new T(eltern);
    w->setObjectName(name);
    return w;
}

QString Name(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(i);
}

// Splits 0xRRGGBB into its parts, so 0xFFFF00 gives red 255, green 255, blue 0. A negative number
// gives an invalid QColor, which stands for "no colour of its own".
QColor Farbe(int32_t rgb)
{
    return rgb < 0 ? QColor() : QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The one attached page, shared by all windows. As a static inside a function it exists from the
// first call on, so attaching during program start does not depend on the order in which source
// files are initialised.
Formularseite& Seite3()
{
    static Formularseite seite;
    return seite;
}

// Without a main window service the text is dropped silently, so callers need no check.
void Statusanzeige(const QString& text)
{
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        h->StatustextSetzen(text);
}

// The columns of a grid as the engine lays them out; widths are shares of `breite` (twips).
void SpaltenSetzen(TDBGrid& g, const std::vector<Listenspalte>& spalten, double breite)
{
    // The columns are rebuilt from nothing, so whatever was set on the old ones, such as footers,
    // is gone afterwards. Callers set footer texts after this call.
    while (g.SpaltenAnzahl() > 0)
        g.RemoveColumn(0);
    for (const Listenspalte& s : spalten) {
        // A positive share is multiplied by the total, so 0.4 of 12000 gives 4800 twips. A column
        // without a share gets 1440 twips, which is one inch.
        const int k = g.AddColumn(QString(), s.Caption, s.Breite > 0 ? s.Breite * breite : 1440);
        TDBSpalte& c = g.Columns(k);
        c.DataField = s.DataField;
        c.NumberFormat = s.NumberFormat;
        c.Alignment = s.Alignment;
        c.Visible = s.Visible;
        c.Locked = s.Locked;
        c.MinusRot = s.MinusRot;
        c.BackColor = Farbe(s.BackColor);
    }
}

// The usable width of a grid for sharing out among its columns, less 30 pixels. A grid not laid
// out yet can be very narrow, so the result has a floor: a width of 100 pixels counts as 200, and
// the outcome is never below 2000 twips.
double Breite(const TDBGrid& g)
{
    return std::max(2000.0, twips::AusPixel(std::max(200, g.width() - 30)));
}

// Index is the slot in Check1 and the number in the object name, not the position in the table.
// Number 8 is absent, which is why Optionen tests each pointer before it reads a box.
struct Optionsfeld {
    int Index;
    const char* Text;
    const char* Tipp;
};
const Optionsfeld Optionsfelder[] = {
    {0, "Mit AB-Werten", "Auswertung mit Anfangsbeständen"},
    {1, "Ohne Null-Unterdrückung", "Konten mit Bewegungswerten aber Null-Endwert anzeigen"},
    {2, "Nur mit AB-Werten (Eröffnungsbilanz)", "Auswertung nur mit Anfangsbeständen für eine Eröffnungsbilanz"},
    {3, "Mit Vorjahreswerten", "Auswertung mit Vorjahreswerten"},
    {4, "Mit Rechenspalten", "Gliederung mit Rechenspalten anzeigen"},
    {5, "Grundstücksentnahme", "Gundstücksentnahme liegt vor"},
    {6, "Kontobezeichnung verwenden",
     "Auswertung nur mit Kontobezeichnung aufbauen (anstelle eines vorhandenen Auswertungstextes)"},
    {7, "Verkauf/Aufgabe", "Verkauf oder Aufgabe liegt vor"},
    {9, "Unentg. Übertrag", "Unentgeltliche Übertragung"},
};

// The stored options: key, check box and default for GuV and Bilanz.
struct Iniwert {
    const char* Schlüssel;
    int Check;
    const char* GuV;
    const char* Bilanz;
};
// Laden reads and Entladen writes through this same table, so an entry added here is restored and
// stored without further code. Check must name a box listed in Optionsfelder, since both sides use
// the pointer without a test.
const Iniwert Iniwerte[] = {
    {"MitABWert", 0, "0", "1"},
    {"MitVorjahr", 3, "1", "1"},
    {"OhneNullUnterdrückung", 1, "0", "0"},
    {"MitRechenspalten", 4, "0", "0"},
    {"NurKontobezeichnungverwenden", 6, "0", "0"},
};

}  // namespace

Formularseite FormularseiteAnschließen(Formularseite seite)
{
    // Windows look the page up at each use and keep no copy, so a window that is already open
    // calls the new functions from this moment too.
    return std::exchange(Seite3(), std::move(seite));
}

const Formularseite& AngeschlosseneFormularseite()
{
    return Seite3();
}

const QString GuvBilanz::Menüdatei = QStringLiteral("MenuGuvBilanzV17.cb2");

// Entries are separated by "|" and their fields by ";". The first field is the tool's name, which
// Werkzeug looks up and ActiveBar21_ToolClick receives, while the second is the caption:
// "KontenNachweis" appears as "Konten". Renaming a first field would cut the tool off from the
// code that enables or runs it.
QString GuvBilanz::Werkzeugtext()
{
    return QStringLiteral(
        "Drucken;&Drucken;;Daten mit Reportdatei ausdrucken;Alt+D||Jahr - 1;Jahr - 1;Pfeillinks;Das Auswertungsjahr um 1 Jahr "
        "reduzieren;|Jahr + 1;Jahr + 1;Pfeilrechts;Das Auswertungsjahr um 1 Jahr erhöhen;||KontenNachweis;Konten;Drucken;"
        "Kontennachweis für eine Gliederung ausdrucken;|Grafik;&Grafik;Grafik;Die Auswertungsdaten als Geschäftsgrafik anzeigen;"
        "ALT+G|Export;&Export;Export;Allgemeinen Datenexport durchführen;Alt+E||Schließen;;;Arbeitsfenster schließen");
}

// Sets the mode and year only; the controls come with Laden. Until then the window can still be
// switched to the balance sheet with Daten(false).
GuvBilanz::GuvBilanz(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GuvBilanz"));
    setProperty("Form", QStringLiteral("GuvBilanz"));
    Daten(true);
}

GuvBilanz::~GuvBilanz()
{
    // Entladen reads the options out of the check boxes and lists, so it has to run while they
    // exist. After a normal close it has already run and returns at once.
    Entladen();
    // The controls go before the tables they show: an edit still open in a grid is written while
    // its table exists.
    std::vector<QPointer<QWidget>> kinder;
    // Only direct children are collected, since the nested ones go with their parents. Deleting
    // one control may take another from the list with it; its QPointer is then null, and deleting
    // null does nothing.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        kinder.emplace_back(w);
    for (QPointer<QWidget>& w : kinder)
        delete w.data();
}

// Has to be called before Laden, which chooses the stored section, the columns and the visible
// pages by IstGuV and does not run a second time.
void GuvBilanz::Daten(bool guv)
{
    IstGuV = guv;
    Auswertungsjahr = OffenerMandant().AktuellesBuchungsjahr;
    setProperty("Hilfekontext", guv ? 220 : 225);
    setWindowTitle(Abschlusstitel(guv));
}

// Creates the controls of all pages and arranges them, without reading options or figures. Most
// controls start as children of the window and move to their page when its layout takes them.
// Apart from the command buttons the signals are connected later, in Laden, so filling the lists
// here starts no computation.
void GuvBilanz::Aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(2, 2, 2, 2);
    ActiveBar21 = Feld<QToolBar>(this, QStringLiteral("ActiveBar21"));
    haupt->addWidget(ActiveBar21);
    for (int i = 0; i < 7; ++i) {
        C1Elastic1[size_t(i)] = Feld<C1Elastic>(this, Name("C1Elastic1", i));
        if (auto* t = C1Elastic1[size_t(i)]->findChild<QLabel*>())
            t->hide();
        C1Elastic1[size_t(i)]->layout()->setContentsMargins(0, 0, 0, 0);
    }
    // The period panel rides in the tool bar.
    auto* zeitraum = new QWidget(C1Elastic1[5]);
    C1Elastic1[5]->layout()->addWidget(zeitraum);
    auto* zl = new QHBoxLayout(zeitraum);
    zl->setContentsMargins(4, 0, 4, 0);
    const char* tipps[] = {"Von-Monat für die Auswertung", "Bis-Monat für die Auswertung"};
    for (int i = 0; i < 2; ++i) {
        Zeitraum[size_t(i)] = Feld<QComboBox>(zeitraum, Name("Zeitraum", i));
        Zeitraum[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
        Zeitraum[size_t(i)]->setMinimumContentsLength(10);
        // Entry 0 is January and entry 11 December. The index is therefore the month less one,
        // which is why the double click on an account adds 1.
        for (int m = 1; m <= 12; ++m)
            Zeitraum[size_t(i)]->addItem(ZeitraumText(int16_t(m), true));
        zl->addWidget(Zeitraum[size_t(i)]);
        if (i == 0)
            zl->addWidget(new QLabel(QStringLiteral("bis"), zeitraum));
    }
    Zeitraum[0]->setCurrentIndex(0);
    Zeitraum[1]->setCurrentIndex(11);

    haupt->addWidget(C1Elastic1[0], 1);
    auto* außen = new QWidget(C1Elastic1[0]);
    C1Elastic1[0]->layout()->addWidget(außen);
    auto* al = new QVBoxLayout(außen);
    al->setContentsMargins(4, 4, 4, 4);
    auto* optionen = new QHBoxLayout;
    for (const Optionsfeld& o : Optionsfelder) {
        auto* c = Feld<QCheckBox>(außen, Name("Check1", o.Index));
        c->setText(QString::fromUtf8(o.Text));
        c->setToolTip(QString::fromUtf8(o.Tipp));
        Check1[size_t(o.Index)] = c;
    }
    for (int i : {0, 1, 3})
        optionen->addWidget(Check1[size_t(i)]);
    optionen->addStretch(1);
    al->addLayout(optionen);
    C1Tab1 = Feld<QTabWidget>(außen, QStringLiteral("C1Tab1"));
    al->addWidget(C1Tab1, 1);

    for (int i = 0; i < 9; ++i) {
        TDBGrid1[size_t(i)] = Feld<TDBGrid>(this, Name("TDBGrid1", i));
        TDBGrid1[size_t(i)]->AlternatingRowStyle = !::Optionen().TabellenOhneZebramuster;
        TDBGrid1[size_t(i)]->installEventFilter(this);
    }
    for (int i = 0; i < 7; ++i) {
        TDBNumber1[size_t(i)] = Feld<TDBNumber>(this, Name("TDBNumber1", i));
        TDBNumber1Label[size_t(i)] = new QLabel(this);
        TDBNumber1Label[size_t(i)]->setBuddy(TDBNumber1[size_t(i)]);
        // Field 4, the indent per outline level, is the one number the user types. The other six
        // show results and are left out of the Tab chain.
        if (i != 4) {
            TDBNumber1[size_t(i)]->setReadOnly(true);
            TDBNumber1[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        }
    }
    const char* kommandos[] = {"Kontenzuweisungen ändern", "", "", "Kategorien bearbeiten", ""};
    const char* kommandotipps[] = {"Ändert die Kontezuweisungen für das EÜR-Formular", "Vertauscht die Tabellendarstellung", "",
                                   "Kategorien und Kontenzuweisungen bearbeiten", "Vertauscht die Tabellendarstellung"};
    // There is no button 2. An empty caption marks the two swap buttons, 1 and 4, which get an
    // arrow picture instead of a text.
    for (int i : {0, 1, 3, 4}) {
        auto* b = Feld<QPushButton>(this, Name("Command1", i));
        if (*kommandos[i]) {
            b->setText(QString::fromUtf8(kommandos[i]));
        } else {
            b->setIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("PfeilLinksRechts"), 32));
            b->setIconSize(QSize(24, 24));
        }
        b->setToolTip(QString::fromUtf8(kommandotipps[i]));
        Command1[size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    // Page 0: the month overview.
    {
        auto* l = new QVBoxLayout;
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(TDBGrid1[0]);
        auto* w = new QWidget(C1Elastic1[1]);
        w->setLayout(l);
        C1Elastic1[1]->layout()->addWidget(w);
    }
    // Page 1: the two sides, their options and the results.
    {
        auto* w = new QWidget(C1Elastic1[2]);
        auto* l = new QGridLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(TDBGrid1[1], 0, 0, 1, 3);
        l->addWidget(TDBGrid1[2], 0, 3, 1, 3);
        // Grid 3 stays hidden: AuflistungAnzeigen binds the complete account list to it, while
        // grids 1 and 2 show the two sides. Grid 6 has the same part on the categories page.
        TDBGrid1[3]->setParent(w);
        TDBGrid1[3]->hide();
        auto* optionen1 = new QHBoxLayout;
        optionen1->addWidget(Command1[1]);
        optionen1->addWidget(Check1[6]);
        optionen1->addWidget(Check1[2]);
        optionen1->addStretch(1);
        l->addLayout(optionen1, 1, 0, 1, 6);
        auto* ergebnis = new QGroupBox(QStringLiteral("Ergebnis"), w);
        auto* el = new QGridLayout(ergebnis);
        auto* änderung = new QGroupBox(QStringLiteral("Änderung"), w);
        änderung->setObjectName(QStringLiteral("C1Elastic2(1)"));
        auto* äl = new QGridLayout(änderung);
        int z = 0;
        // Field 0 is the previous year and field 1 the current one, so the older figure stands on
        // top.
        for (int i : {0, 1}) {
            el->addWidget(TDBNumber1Label[size_t(i)], z, 0);
            el->addWidget(TDBNumber1[size_t(i)], z++, 1);
        }
        TDBNumber1Label[2]->setText(QStringLiteral("Jahr"));
        TDBNumber1Label[3]->setText(QStringLiteral("Jahr %"));
        äl->addWidget(TDBNumber1Label[2], 0, 0);
        äl->addWidget(TDBNumber1[2], 0, 1);
        äl->addWidget(TDBNumber1Label[3], 1, 0);
        äl->addWidget(TDBNumber1[3], 1, 1);
        l->addWidget(ergebnis, 2, 0, 1, 3);
        l->addWidget(änderung, 2, 3, 1, 3);
        l->setRowStretch(0, 1);
        C1Elastic1[2]->layout()->addWidget(w);
    }
    // Page 2: the outline.
    {
        auto* w = new QWidget(C1Elastic1[3]);
        auto* l = new QGridLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        GliederungName = Feld<QComboBox>(w, QStringLiteral("GliederungName"));
        GliederungName->setToolTip(QStringLiteral("Gliederung auswählen"));
        GliederungName->setMinimumContentsLength(24);
        Hochzählfolge = Feld<QComboBox>(w, QStringLiteral("Hochzählfolge"));
        Hochzählfolge->setToolTip(QStringLiteral("Hochzählfolge einstellen"));
        Hochzählfolge->addItems({QStringLiteral("A, I, 1"), QStringLiteral("1, A, I")});
        Hochzählfolge->setMinimumContentsLength(9);
        TDBNumber1[4]->DisplayFormat = QStringLiteral("0");
        TDBNumber1[4]->EditFormat = QStringLiteral("0");
        TDBNumber1[4]->MinValue = 0;
        TDBNumber1[4]->MaxValue = 20;
        TDBNumber1[4]->setMaximumWidth(60);
        TDBNumber1[4]->setToolTip(QStringLiteral("Leerzeicheneinrückung pro Ebene"));
        TDBNumber1Label[4]->setText(QStringLiteral("Leerzeicheneinrückung pro Ebene"));
        l->addWidget(GliederungName, 0, 0);
        l->addWidget(Hochzählfolge, 0, 1);
        l->addWidget(TDBNumber1Label[4], 0, 2);
        l->addWidget(TDBNumber1[4], 0, 3);
        l->addWidget(Check1[4], 0, 4);
        l->setColumnStretch(5, 1);
        l->addWidget(TDBGrid1[4], 1, 0, 1, 6);
        l->setRowStretch(1, 1);
        C1Elastic1[3]->layout()->addWidget(w);
    }
    // Page 3: the form page, filled by the attached form page.
    {
        auto* w = new QWidget(C1Elastic1[4]);
        auto* l = new QGridLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        const char* labels[] = {"Name", "Art des Betriebs", "Nr", "Einkunft"};
        for (int i = 0; i < 4; ++i) {
            Betriebsangaben[size_t(i)] = Feld<QLineEdit>(w, Name("Betriebsangaben", i));
            l->addWidget(new QLabel(QString::fromUtf8(labels[i]), w), 0, 2 * i);
            l->addWidget(Betriebsangaben[size_t(i)], 0, 2 * i + 1);
            Betriebsangaben[size_t(i)]->installEventFilter(this);
        }
        auto* flags = new QHBoxLayout;
        for (int i : {5, 7, 9})
            flags->addWidget(Check1[size_t(i)]);
        flags->addStretch(1);
        flags->addWidget(Command1[0]);
        l->addLayout(flags, 1, 0, 1, 8);
        l->addWidget(TDBGrid1[5], 2, 0, 1, 8);
        l->setRowStretch(2, 1);
        C1Elastic1[4]->layout()->addWidget(w);
    }
    // Page 4: the categories.
    {
        auto* w = new QWidget(C1Elastic1[6]);
        auto* l = new QGridLayout(w);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(TDBGrid1[7], 0, 0, 1, 3);
        l->addWidget(TDBGrid1[8], 0, 3, 1, 3);
        TDBGrid1[6]->setParent(w);
        TDBGrid1[6]->hide();
        auto* knöpfe = new QHBoxLayout;
        knöpfe->addWidget(Command1[4]);
        knöpfe->addWidget(Command1[3]);
        knöpfe->addStretch(1);
        l->addLayout(knöpfe, 1, 0, 1, 6);
        auto* ergebnis = new QGroupBox(QStringLiteral("Ergebnis"), w);
        auto* el = new QGridLayout(ergebnis);
        el->addWidget(TDBNumber1Label[5], 0, 0);
        el->addWidget(TDBNumber1[5], 0, 1);
        el->addWidget(TDBNumber1Label[6], 1, 0);
        el->addWidget(TDBNumber1[6], 1, 1);
        l->addWidget(ergebnis, 2, 0, 1, 3);
        l->setRowStretch(0, 1);
        C1Elastic1[6]->layout()->addWidget(w);
    }
    static const char* const tabbilder[] = {"Schnellübersicht", "Kontenauflistung", "Gliederung", "EÜR", "Kategorien"};
    // Panel and page numbers differ: panels 1 to 4 become pages 0 to 3, and panel 6 becomes page
    // 4, because panel 5 holds the period lists in the tool bar. The order of adding fixes the tab
    // index, which TabBerechnet and Berechnen use as the page number.
    for (int i : {1, 2, 3, 4, 6}) {
        const int seite = i == 6 ? 4 : i - 1;
        C1Tab1->addTab(C1Elastic1[size_t(i)], Bild(Programm().Grafikverzeichnis, QString::fromUtf8(tabbilder[seite]), 32),
                       Seitentitel(seite));
    }
    C1Tab1->setIconSize(QSize(20, 20));
}

// The fonts: with "Variable Schriftgrößen" the options panel's font follows its height and every
// page, grid and period list takes it; otherwise the program font is set on every control.
void GuvBilanz::SchriftenAnpassen()
{
    QFont f = C1Elastic1[0]->font();
    // The first height seen on screen is the one the design font belongs to.
    if (::Optionen().VariableFontGröße && C1Elastic1[0]->isVisible()) {
        const double höhe = std::max(1, C1Elastic1[0]->height());
        if (panelhöhe_ <= 0) {
            panelhöhe_ = höhe;
            schriftgröße_ = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
        }
        // The size is always worked out from the first height and first size, never from the
        // current font, so repeated resizing adds up no rounding. With 9 points at a height of
        // 600, a height of 800 gives 12 points; a height of 300 would give 4.5 and is raised to 6.
        f.setPointSizeF(std::clamp(schriftgröße_ * höhe / panelhöhe_, 6.0, 24.0));
        C1Elastic1[0]->setFont(f);
    }
    for (int p : {1, 2, 3, 4, 6})
        C1Elastic1[size_t(p)]->setFont(f);
    // Grid 4 takes the font for its cells only.
    for (int g : {0, 1, 2, 4, 5, 7, 8}) {
        TDBGrid1[size_t(g)]->setFont(f);
        if (g != 4)
            TDBGrid1[size_t(g)]->horizontalHeader()->setFont(f);
    }
    for (QComboBox* z : Zeitraum)
        z->setFont(f);
}

// Builds and fills the window once; a second call returns at once. The order matters: the controls
// come first, then the stored options, then the signal connections, so that restoring the options
// triggers no handler. FensterBereit is still false throughout, and the handlers that test it stay
// quiet until the window is first shown.
void GuvBilanz::Laden()
{
    if (geladen_)
        return;
    geladen_ = true;
    TabBerechnet = {};
    NachweisKategorieNr = -1;
    Aufbauen();
    setWindowTitle(Abschlusstitel(IstGuV));
    const QString sektion = IniAbschnitt(IstGuV);
    Check1[2]->setVisible(!IstGuV);
    for (const Iniwert& w : Iniwerte) {
        const QString t = IniLesen(QString(), sektion, QString::fromUtf8(w.Schlüssel), QString::fromUtf8(IstGuV ? w.GuV : w.Bilanz));
        Check1[size_t(w.Check)]->setChecked(Val(t) != 0);
    }
    // Entladen stores this value as the word True or False, unlike the check boxes with 1 and 0,
    // so it is read as a boolean text. A text that cannot be read as one counts as false.
    KontoListeTauschen = IniTextAlsBoolean(IniLesen(QString(), sektion, QStringLiteral("KontoListeTauschen"), QStringLiteral("0")))
                             .value_or(false);
    for (int i : {0, 1, 2, 5, 6})
        ZahlenfeldEinstellen(*TDBNumber1[size_t(i)], 5, false, QString(), false);
    ZahlenfeldEinstellen(*TDBNumber1[3], -1, false, QStringLiteral("+###,##0.00%;-###,##0.00%"), true);
    Jahreslabels();
    const int folge = int(Val(IniLesen(QString(), sektion, QStringLiteral("GliederungHochzählfolge"), IstGuV ? QStringLiteral("1")
                                                                                                           : QStringLiteral("0"))));
    // The box has two entries, so any stored number other than 0 or 1 leaves it without a choice.
    // GliederungAnzeigen then turns the index -1 into 0.
    Hochzählfolge->setCurrentIndex(folge == 0 || folge == 1 ? folge : -1);
    TDBNumber1[4]->SetValue(Variant(Val(IniLesen(QString(), sektion, QStringLiteral("GliederungEinrückung"), QStringLiteral("0")))));
    // The outline database stays open for the life of the window, because every computation of the
    // outline page uses it; Entladen closes it. If it cannot be opened, the list stays empty and
    // the page shows an empty table.
    if (GliederungsDatenbankOeffnen(Gliederungsdatenbank) && Gliederungsdatenbank) {
        const Gliederungsnamen n = GliederungsnamenLaden(*Gliederungsdatenbank, false, false, IstGuV ? QStringLiteral("TRUE")
                                                                                                      : QStringLiteral("FALSE"));
        GliederungName->addItems(n.Namen);
        const QString gewählt = EinstellungLesen(QStringLiteral("GliederungName") + sektion);
        // Filling an empty combo box selects its first entry. Clearing that choice first makes
        // sure that a stored name which no longer exists leaves the box empty instead of showing
        // some other outline.
        GliederungName->setCurrentIndex(-1);
        for (int i = 0; i < n.Namen.size(); ++i)
            if (n.Namen.at(i).compare(gewählt, Qt::CaseInsensitive) == 0)
                GliederungName->setCurrentIndex(i);
    }
    AktiveTabelle = 1;

    // Grids: columns, footers and the tables they show.
    TDBGrid1[0]->FetchRowStyle = [](long, const QByteArray& bookmark, TDBZeilenstil& stil) {
        // The bookmark carries the row number of the bound table as text, so it can be compared
        // directly. Rows 13 and 14 are set off in yellow and green from the rest.
        const int zeile = bookmark.toInt();
        if (zeile == 13)
            stil.BackColor = QColor(255, 255, 0);
        else if (zeile == 14)
            stil.BackColor = QColor(0, 255, 0);
    };
    for (int i : {1, 2, 7, 8}) {
        TDBGrid1[size_t(i)]->SetColumnFooters(true);
        TDBGrid1[size_t(i)]->SetMarqueeStyle(3);
    }
    TDBGrid1[5]->SetColumnFooters(true);
    // The EÜR form takes typed lines in the GuV only: the balance sheet shows no form page.
    TDBGrid1[5]->AllowUpdate = IstGuV;
    TDBGrid1[4]->SetMarqueeStyle(3);
    // The grids have no final size yet, so a fixed total of 12000 twips is shared out here. Grids
    // 1, 2, 7 and 8 are missing because SeitengitterAnzeigen sets their columns at each display,
    // and grid 3 because its columns depend on the accounts found.
    SpaltenSetzen(*TDBGrid1[0], Abschlussspalten(0, IstGuV), 12000);
    SpaltenSetzen(*TDBGrid1[4], Abschlussspalten(4, IstGuV), 12000);
    SpaltenSetzen(*TDBGrid1[5], Abschlussspalten(5, IstGuV), 12000);
    SpaltenSetzen(*TDBGrid1[6], Abschlussspalten(6, IstGuV), 12000);
    // The grid is given the address of the table, not its contents. The table must therefore stay
    // in place as long as the grid exists, even when the form page refills it.
    TDBGrid1[5]->ArraySetzen(&EURZeilentabelle);

    // The form page: offered for GuV only.
    C1Tab1->setTabVisible(3, IstGuV);
    C1Tab1->setTabVisible(4, IstGuV);
    if (IstGuV && Seite3().Laden)
        Seite3().Laden(*this);

    // Tool bar.
    Menüleiste = new clsMenuBar(this);
    Menüleiste->theBar(Menüdatei, Werkzeugtext(), ActiveBar21);
    // The period panel sits in the tool bar as an action of its own. It gets a name so that the
    // handler below can tell it from the commands and pass on the real tools alone.
    auto* einstellungen = ActiveBar21->addWidget(C1Elastic1[5]);
    einstellungen->setObjectName(QStringLiteral("Einstellungen"));
    einstellungen->setText(QStringLiteral("Einstellungen"));
    connect(ActiveBar21, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (a->objectName() != QStringLiteral("Einstellungen"))
            ActiveBar21_ToolClick(a->objectName());
    });

    setWindowIcon(Bild(Programm().Grafikverzeichnis, IstGuV ? QStringLiteral("GuV") : QStringLiteral("Bilanz"), 32));
    if (::Optionen().VariableFontGröße)
        C1Elastic1[0]->installEventFilter(this);
    else
        FormularSchriftSetzen(this);
    SchriftenAnpassen();

    // Events.
    for (int i = 0; i < 2; ++i)
        connect(Zeitraum[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] { Zeitraum_Click(i); });
    for (const Optionsfeld& o : Optionsfelder)
        connect(Check1[size_t(o.Index)], &QCheckBox::clicked, this, [this, i = o.Index] { Check1_Click(i); });
    // Outline, numbering and indent affect page 2 alone, so the other pages keep their computed
    // state.
    auto gliederungGeändert = [this] {
        if (!FensterBereit)
            return;
        TabBerechnet[2] = false;
        AnzeigeBerechnen();
    };
    connect(GliederungName, &QComboBox::activated, this, gliederungGeändert);
    connect(Hochzählfolge, &QComboBox::activated, this, gliederungGeändert);
    connect(TDBNumber1[4], &QLineEdit::editingFinished, this, [this, gliederungGeändert] {
        // The typed text has to become the value of the field first; otherwise the outline would
        // be computed with the old indent.
        TDBNumber1[4]->Übernehmen();
        gliederungGeändert();
    });
    connect(C1Tab1, &QTabWidget::currentChanged, this, [this](int neu) { Seitenwechsel(neu); });
    for (int i = 0; i < 9; ++i) {
        connect(TDBGrid1[size_t(i)], &TDBGrid::DblClick, this, [this, i] { TDBGrid1_DblClick(i); });
        connect(TDBGrid1[size_t(i)], &TDBGrid::GotFocus, this, [this, i] { TDBGrid1_GotFocus(i); });
    }
    // Focus texts, keys and the context menu all run through eventFilter, so it is installed on
    // every control present at this point. Controls that already have it are not served twice: Qt
    // moves a filter installed again and does not add it a second time. Controls created later
    // have to be given the filter themselves.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // The first page, and the tools of the page shown.
    Berechnen(0);
    Seitenwechsel(C1Tab1->currentIndex());
    if (QAction* a = Werkzeug(QStringLiteral("KontenNachweis")))
        a->setEnabled(false);
}

// For the year 2024, fields 1 and 6 are labelled 2024 and fields 0 and 5 2023. Has to run again
// whenever Auswertungsjahr changes.
void GuvBilanz::Jahreslabels()
{
    for (int i : {1, 6})
        TDBNumber1Label[size_t(i)]->setText(QString::number(Auswertungsjahr));
    for (int i : {0, 5})
        TDBNumber1Label[size_t(i)]->setText(QString::number(Auswertungsjahr - 1));
}

// Gives null before the tool bar is built, so callers test the result.
QAction* GuvBilanz::Werkzeug(const QString& name) const
{
    return Menüleiste ? Menüleiste->Werkzeug(name) : nullptr;
}

// Takes a snapshot of the controls for the computations. Inside this class the plain name Optionen
// means this method; the program-wide options need ::Optionen(). A list without a choice reports
// -1, which is passed on as 0.
Auswertungsoptionen GuvBilanz::Optionen() const
{
    Auswertungsoptionen o;
    o.IstGuV = IstGuV;
    o.Jahr = Auswertungsjahr;
    o.ZeitraumVon = std::max(0, Zeitraum[0]->currentIndex());
    o.ZeitraumBis = std::max(0, Zeitraum[1]->currentIndex());
    for (size_t i = 0; i < Check1.size(); ++i)
        o.Check1[i] = Check1[i] && Check1[i]->isChecked();
    o.KontoListeTauschen = KontoListeTauschen;
    return o;
}

QString GuvBilanz::Fenstertitel() const
{
    return windowTitle();
}

void GuvBilanz::AnzeigeBerechnen()
{
    if (!C1Tab1)
        return;
    // A request that arrives while a page is computed (the message loop runs in between) waits
    // and runs once when that computation has ended.
    if (rechnet_) {
        nachholen_ = true;
        return;
    }
    // However many requests arrive during a pass, they lead to one more pass, which reads the
    // current tab anew. The loop ends once the window has been unloaded in between, since the
    // outline database is closed by then.
    do {
        nachholen_ = false;
        Berechnen(C1Tab1->currentIndex());
    } while (nachholen_ && !entladen_);
}

void GuvBilanz::Berechnen(int tab)
{
    // Remembers the period the pages are computed for, so that Zeitraum_Click can put the lists
    // back when an open entry is refused.
    zeitraumGezeigt_ = {Zeitraum[0]->currentIndex(), Zeitraum[1]->currentIndex()};
    const Auswertungszeitraum z = ZeitraumErmitteln(Optionen());
    // The month range is set before the early return below, so it follows the lists even when the
    // page itself is up to date.
    AuswertungVonMonat = z.VonMonat;
    AuswertungBisMonat = z.BisMonat;
    if (tab < 0 || tab > 4 || TabBerechnet[size_t(tab)])
        return;
    rechnet_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Marked as done before the work starts, on purpose. If an event during the computation clears
    // the mark, it stays cleared and the page is computed again; setting it afterwards would
    // overwrite that request and leave old figures standing.
    TabBerechnet[size_t(tab)] = true;
    ++Berechnungen;
    switch (tab) {
    case Abschlussseite::Schnellübersicht:
        ÜbersichtAnzeigen();
        break;
    case Abschlussseite::Auflistung:
        AuflistungAnzeigen();
        break;
    case Abschlussseite::Gliederung:
        GliederungAnzeigen();
        break;
    case Abschlussseite::EÜR:
        FormularAnzeigen();
        break;
    case Abschlussseite::Kategorien:
        KategorienAnzeigen();
        break;
    }
    setWindowTitle(Abschlussfenstertitel(IstGuV, Auswertungsjahr));
    QApplication::restoreOverrideCursor();
    rechnet_ = false;
}

void GuvBilanz::ÜbersichtAnzeigen()
{
    // The overview has its own range, which replaces the one Berechnen has just derived from the
    // period lists.
    const Auswertungszeitraum z = JahreszeitraumErmitteln(Optionen());
    AuswertungVonMonat = z.VonMonat;
    AuswertungBisMonat = z.BisMonat;
    MonatsübersichtBerechnen(Optionen(), Monatswerte_);
    TDBGrid1[0]->ArraySetzen(&Monatswerte_.Tabelle);
    TDBGrid1[0]->ReBind();
}

// Shows one side of the account or category list in a grid: it adjusts the widths, rebuilds the
// columns, binds the table and then sets the footers. The grid keeps the address of s.Tabelle, so
// s has to be a member of the window and not a temporary.
void GuvBilanz::SeitengitterAnzeigen(TDBGrid& g, Seitenliste& s, const std::vector<Listenspalte>& vorlage, bool mitVorjahr)
{
    std::vector<Listenspalte> spalten = vorlage;
    // The two layouts are told apart by their shape: four columns with the last one hidden mean
    // categories. Their amount stands in column 1, that of the accounts in column 2, and the
    // previous year follows directly after it in both.
    const bool kategorien = spalten.size() == 4 && !spalten[3].Visible;
    const int wert = kategorien ? 1 : 2;
    if (kategorien) {
        // Without the previous year its column is hidden and the others share the room. For
        // categories the visible shares are 0.5 + 0.2 + 0.2 = 0.9 with it and 0.6 + 0.35 = 0.95
        // without it, so a little width stays free in both cases.
        spalten[0].Breite = mitVorjahr ? 0.5 : 0.6;
        spalten[1].Breite = mitVorjahr ? 0.2 : 0.35;
        spalten[2].Breite = 0.2;
    } else {
        spalten[1].Breite = mitVorjahr ? 0.4 : 0.6;
        spalten[2].Breite = 0.22;
        spalten[3].Breite = 0.22;
    }
    spalten[size_t(wert + 1)].Visible = mitVorjahr;
    SpaltenSetzen(g, spalten, Breite(g));
    g.SetCaption(s.Titel);
    g.ArraySetzen(&s.Tabelle);
    // Has to follow SpaltenSetzen, which discards the old columns together with their footers.
    g.Columns(wert).FooterText = s.FußWert;
    g.Columns(wert + 1).FooterText = s.FußVorjahr;
    for (int c = 0; c < g.SpaltenAnzahl(); ++c)
        g.Columns(c).FooterBackColor = QColor(255, 255, 0);
    g.SpaltenAnwenden();
    g.ReBind();
    // Lets the side just filled appear before the next one is worked out. Events of the user are
    // handled here too, while rechnet_ is still set, so a request to compute made now is put off
    // by AnzeigeBerechnen.
    if (FensterBereit)
        QCoreApplication::processEvents();
}

// Writes the results into the number fields with the given indices. A missing result empties its
// field instead of showing 0. An index of -1 for änderung or prozent means that the page has no
// such field; jahr and vorjahr must be real indices.
void GuvBilanz::ErgebnisAnzeigen(const Abschlussergebnis& e, int jahr, int vorjahr, int änderung, int prozent)
{
    auto setzen = [](TDBNumber* f, const std::optional<Currency>& w) {
        if (f)
            f->SetValue(w ? Variant(*w) : Variant::null());
    };
    setzen(TDBNumber1[size_t(jahr)], e.Jahr);
    setzen(TDBNumber1[size_t(vorjahr)], e.Vorjahr);
    if (änderung >= 0)
        setzen(TDBNumber1[size_t(änderung)], e.Änderung);
    // The field has a percent format and therefore takes a fraction: 12.5 percent is handed over
    // as 0.125.
    if (prozent >= 0)
        TDBNumber1[size_t(prozent)]->SetValue(e.Prozent ? Variant(*e.Prozent / 100.0) : Variant::null());
}

void GuvBilanz::AuflistungAnzeigen()
{
    const Auswertungsoptionen o = Optionen();
    KontenauflistungBerechnen(o, Auflistung);
    // The highest index of the account fields, not their number: three fields give 2, and none
    // gives -1.
    LetztesKontenfeld = int(Auflistung.Kontenfelder.size()) - 1;
    SpaltenSetzen(*TDBGrid1[3], Abschlussspalten(3, IstGuV, Auflistung.Kontenfelder), 12000);
    TDBGrid1[3]->ArraySetzen(&Auflistung.Auflistung);
    TDBGrid1[3]->ReBind();
    const bool vj = o.Option(Abschlussoption::MitVorjahreswerten);
    // Swapping exchanges just the places. Normally side 0 is on the left and side 1 on the right;
    // swapped, links is 1, so the left grid shows side 1 and the right one side 1 - 1 = 0. The
    // figures themselves do not depend on it.
    const int links = KontoListeTauschen ? 1 : 0;
    SeitengitterAnzeigen(*TDBGrid1[1], Auflistung.Seiten[size_t(links)], Abschlussspalten(1, IstGuV), vj);
    SeitengitterAnzeigen(*TDBGrid1[2], Auflistung.Seiten[size_t(1 - links)], Abschlussspalten(2, IstGuV), vj);
    ErgebnisAnzeigen(Auflistung.Ergebnis, 1, 0, 2, 3);
    for (int i : {0, 2, 3}) {
        TDBNumber1[size_t(i)]->setVisible(vj);
        TDBNumber1Label[size_t(i)]->setVisible(vj);
    }
    // The box around the two change fields has no member of its own and is found by the object
    // name set in Aufbauen. Without hiding it, an empty frame would remain.
    if (auto* f = findChild<QGroupBox*>(QStringLiteral("C1Elastic2(1)")))
        f->setVisible(vj);
}

void GuvBilanz::GliederungAnzeigen()
{
    const Auswertungsoptionen o = Optionen();
    Gliederungseingaben g;
    g.Name = GliederungName->currentText();
    // The pointer is lent for this computation; the window keeps the database.
    g.Gliederungen = Gliederungsdatenbank.get();
    g.Jahr = Auswertungsjahr;
    g.VonMonat = AuswertungVonMonat;
    g.BisMonat = AuswertungBisMonat;
    g.Hochzählfolge = int16_t(std::max(0, Hochzählfolge->currentIndex()));
    g.Einrückung = int16_t(TDBNumber1[4]->Value().toDouble());
    g.MitVorjahreswerten = o.Option(Abschlussoption::MitVorjahreswerten);
    g.MitRechenspalten = o.Option(Abschlussoption::MitRechenspalten);
    g.GuV = IstGuV;
    if (g.Gliederungen && !g.Name.isEmpty()) {
        GliederungAnzeigeBerechnen(g, Gliederung);
    } else {
        // Without a database or a chosen outline the table is cut down to no rows, so figures of
        // an outline shown before do not stay in the grid.
        Gliederung.Auswertungsdaten.ReDim(1, 0, 0, 5);
    }
    TDBGrid& grid = *TDBGrid1[4];
    std::vector<Listenspalte> spalten = Abschlussspalten(4, IstGuV);
    // The computation decides which columns are shown and how wide; the template supplies headings
    // and formats. The loop stops at the shorter of the two lists.
    for (size_t k = 0; k < spalten.size() && k < Gliederung.Spalten.size(); ++k) {
        spalten[k].Visible = Gliederung.Spalten[k].Visible;
        spalten[k].Breite = Gliederung.Spalten[k].Breite;
        // A shown amount column keeps room for its heading and values.
        if (spalten[k].Visible && k >= 2 && spalten[k].Breite < 0.12)
            spalten[k].Breite = 0.12;
    }
    SpaltenSetzen(grid, spalten, Breite(grid));
    grid.ArraySetzen(&Gliederung.Auswertungsdaten);
    grid.ReBind();
}

// The form covers the year up to December whatever the period lists say, and starts at 0 instead
// of 1 when opening balances are included. Command1_Click also calls this directly, which draws
// the form anew without regard to TabBerechnet.
void GuvBilanz::FormularAnzeigen()
{
    AuswertungVonMonat = Check1[0]->isChecked() ? 0 : 1;
    AuswertungBisMonat = 12;
    if (Seite3().Berechnen)
        Seite3().Berechnen(*this);
    TDBGrid& g = *TDBGrid1[5];
    // The cursor has to be read before the table is bound again. It is put back only if row and
    // column still exist, since the new form may have fewer lines.
    const long zeile = g.Row();
    const int spalte = g.Col();
    g.ArraySetzen(&EURZeilentabelle);
    g.ReBind();
    // The form of another year starts on its first cell that takes input; the same year drawn
    // again keeps the cursor (binding the table let it go).
    if (formularjahr_ != Auswertungsjahr) {
        formularjahr_ = Auswertungsjahr;
        g.ZumAnfang();
    } else if (zeile >= 0 && zeile < g.ZeilenAnzahl() && spalte >= 0 && spalte < g.SpaltenAnzahl()) {
        g.SetRow(zeile);
        g.SetCol(spalte);
    }
}

void GuvBilanz::KategorienAnzeigen()
{
    const Auswertungsoptionen o = Optionen();
    // One computation fills the complete list for the hidden grid 6 and both sides for grids 7 and
    // 8, so the three always show the same state.
    KategorienBerechnen(o, Kategorien);
    TDBGrid1[6]->ArraySetzen(&Kategorien.Kategorien);
    TDBGrid1[6]->ReBind();
    const bool vj = o.Option(Abschlussoption::MitVorjahreswerten);
    const int links = KontoListeTauschen ? 1 : 0;
    SeitengitterAnzeigen(*TDBGrid1[7], Kategorien.Seiten[size_t(links)], Abschlussspalten(7, IstGuV), vj);
    SeitengitterAnzeigen(*TDBGrid1[8], Kategorien.Seiten[size_t(1 - links)], Abschlussspalten(8, IstGuV), vj);
    ErgebnisAnzeigen(Kategorien.Ergebnis, 6, 5, -1, -1);
    TDBNumber1[5]->setVisible(vj);
    TDBNumber1Label[5]->setVisible(vj);
}

// ----- events ---------------------------------------------------------------------------------

void GuvBilanz::Seitenwechsel(int neu)
{
    const int letzte = IstGuV ? 4 : 3;
    if (QAction* g = Werkzeug(QStringLiteral("Grafik")))
        g->setEnabled(neu == 0 || neu == 1 || neu == letzte);
    if (QAction* k = Werkzeug(QStringLiteral("KontenNachweis"))) {
        k->setEnabled(neu >= 2);
        const QString thema = neu == 2                ? QStringLiteral("die aktuelle Gliederung")
                              : neu == 3 && IstGuV    ? QStringLiteral("das EÜR-Formular")
                                                      : QStringLiteral("die Kategorien-Auswertung");
        k->setToolTip(QStringLiteral("Kontennachweis für ") + thema + QStringLiteral(" ausgeben"));
    }
    // A page is computed when it is first visited or after something has marked it as out of date;
    // otherwise its grids are left as they are.
    if (geladen_ && neu >= 0 && neu <= 4 && !TabBerechnet[size_t(neu)])
        AnzeigeBerechnen();
}

void GuvBilanz::Zeitraum_Click(int index)
{
    if (!FensterBereit)
        return;
    // The pages are computed anew: a figure of the form still in its editor is taken first;
    // refused, its message stands and the period stays as it was.
    if (!TDBGrid1[5]->EingabeAbschließen()) {
        for (int i = 0; i < 2; ++i) {
            // Without the blocker, putting the old month back would raise the change signal and
            // run this handler again.
            const QSignalBlocker stumm(Zeitraum[size_t(i)]);
            if (zeitraumGezeigt_[size_t(i)] >= 0)
                Zeitraum[size_t(i)]->setCurrentIndex(zeitraumGezeigt_[size_t(i)]);
        }
        return;
    }
    // The lines below may change a list themselves and let events run. With FensterBereit off, the
    // nested call returns at once and the pages are computed a single time at the end.
    FensterBereit = false;
    if (index == 0) {
        // Opening balances belong to a range that begins in January. For a later first month the
        // box is cleared and locked; going back to January unlocks it but does not set it again.
        const bool erster = Zeitraum[0]->currentIndex() == 0;
        Check1[0]->setEnabled(erster);
        if (!erster)
            Check1[0]->setChecked(false);
    }
    // Keeps the first month from lying after the last. It is the first month that gives way,
    // whichever list was changed: May to March (4 and 2) becomes March to March (2 and 2).
    if (Zeitraum[0]->currentIndex() > Zeitraum[1]->currentIndex()) {
        Zeitraum[0]->setCurrentIndex(Zeitraum[1]->currentIndex());
        QCoreApplication::processEvents();
    }
    FensterBereit = true;
    TabBerechnet = {};
    AnzeigeBerechnen();
}

void GuvBilanz::Check1_Click(int index)
{
    if (!FensterBereit)
        return;
    switch (index) {
    case 5:
    case 7:
    case 9:
        // The yearly flags belong to the attached form page, which decides what follows from the
        // click. The computed pages are not marked as out of date here.
        if (Seite3().OptionGeklickt)
            Seite3().OptionGeklickt(*this, index);
        return;
    default:
        // The pages are computed anew: a figure of the form still in its editor is taken first;
        // refused, its message stands and the option stays as it was.
        if (!TDBGrid1[5]->EingabeAbschließen()) {
            const QSignalBlocker stumm(Check1[size_t(index)]);
            // The click has already toggled the box when this runs, so inverting it once more
            // brings back the earlier state.
            Check1[size_t(index)]->setChecked(!Check1[size_t(index)]->isChecked());
            return;
        }
        TabBerechnet = {};
        AnzeigeBerechnen();
    }
}

void GuvBilanz::Command1_Click(int index)
{
    // A figure of the form still in its editor is taken first (the form is drawn anew after the
    // assignments); refused, its message stands and nothing opens.
    if (!TDBGrid1[5]->EingabeAbschließen())
        return;
    // A modal window opened here gives the focus back to the control that opened it when it
    // closes (the application's rule): the window leaves it there.
    switch (index) {
    case 0:
        // The assignments belong to the whole form: the range is that of the form page.
        AuswertungVonMonat = Check1[0]->isChecked() ? 0 : 1;
        AuswertungBisMonat = 12;
        // The form is drawn anew afterwards even if the dialog was cancelled, because the call
        // reports no result.
        if (Seite3().ZuweisungenÄndern)
            Seite3().ZuweisungenÄndern(*this);
        FormularAnzeigen();
        break;
    case 1:
    case 4:
        KontoListeTauschen = !KontoListeTauschen;
        // Account lists and categories share the one swap flag, so both pages become out of date.
        // The page on screen is redrawn now, the other when it is next opened.
        TabBerechnet[1] = false;
        TabBerechnet[4] = false;
        AnzeigeBerechnen();
        break;
    case 3: {
        // The category list is modal: the categories page is computed again once it is closed.
        Fensteraufruf a(QStringLiteral("KategorienBearbeiten"), QVariant(IstGuV), QString(), window());
        // The window is created through the registered factory, so this code does not depend on
        // its class. The unique_ptr deletes it once exec has returned. Without a factory a message
        // appears instead, and the page is still recomputed.
        if (const Fensterfabrik fabrik = Fensterfabrik_(a.Form)) {
            std::unique_ptr<QWidget> fenster(fabrik(a));
            if (auto* dialog = qobject_cast<QDialog*>(fenster.get()))
                dialog->exec();
        } else {
            ProgrammteilFolgtMelden(QStringLiteral("Kategorien bearbeiten"));
        }
        TabBerechnet[4] = false;
        AnzeigeBerechnen();
        break;
    }
    default:
        break;
    }
}

// Besides setting the status text this notes in AktiveTabelle which grid was used last. Grids 4
// and 5 leave the note alone, so it keeps pointing at the overview, list or category grid visited
// before them.
void GuvBilanz::TDBGrid1_GotFocus(int g)
{
    switch (g) {
    case 0:
        Statusanzeige(QStringLiteral("Jahresübersicht ") + windowTitle());
        AktiveTabelle = 0;
        break;
    case 1:
    case 2:
        Statusanzeige(QStringLiteral("Ermittelte Konten für ") + TDBGrid1[size_t(g)]->Caption());
        AktiveTabelle = g;
        break;
    case 4:
        Statusanzeige(QStringLiteral("Gliederung ") + windowTitle());
        break;
    case 5:
        Statusanzeige(QStringLiteral("EÜR-Formular"));
        break;
    case 7:
    case 8:
        Statusanzeige(QStringLiteral("Kategorien für ") + TDBGrid1[size_t(g)]->Caption());
        AktiveTabelle = g;
        break;
    default:
        break;
    }
}

void GuvBilanz::TDBGrid1_DblClick(int g)
{
    TDBGrid& grid = *TDBGrid1[size_t(g)];
    const ArrayObjekt* a = grid.Array();
    // The bookmark is the row of the bound table, so the values can be read straight from the
    // array, including columns the grid hides.
    const int zeile = grid.Bookmark().toInt();
    if ((g == 1 || g == 2) && a) {
        KontoblattAufrufen(a->Value(zeile, 0).toString(), Auswertungsjahr, 0, int16_t(Zeitraum[0]->currentIndex() + 1),
                           int16_t(Zeitraum[1]->currentIndex() + 1));
    } else if ((g == 7 || g == 8) && a) {
        // Column 3 of the category table is hidden and holds the category number. A row without
        // one leaves NachweisKategorieNr as it was. The account listing is then started through
        // the same path as its tool button.
        const Variant nr = a->Value(zeile, 3);
        if (!nr.isNullOrEmpty())
            NachweisKategorieNr = int32_t(nr.toDouble());
        ActiveBar21_ToolClick(QStringLiteral("KontenNachweis"));
    }
}

// ----- keys -----------------------------------------------------------------------------------

void GuvBilanz::KontextmenüZeigen()
{
    const bool sichtbar = ActiveBar21->isVisible();
    // The result is the position of the entry, counted from 1: 1 prints and 2 shows or hides the
    // tool bar. The last field of the second entry is 1 while the bar is hidden. Any other result,
    // such as leaving the menu, does nothing.
    const int wahl = PopupAuswahl({QStringLiteral("Drucken;Drucken"),
                                   QStringLiteral("Symbolleiste ausblenden;;;") + (sichtbar ? QStringLiteral("0") : QStringLiteral("1")),
                                   QString(), QStringLiteral("Abbruch;Ende")},
                                  true, nullptr, QString(), 0, 0);
    if (wahl == 1) {
        ActiveBar21_ToolClick(QStringLiteral("Drucken"));
    } else if (wahl == 2) {
        ActiveBar21->setVisible(!sichtbar);
    }
}

// A tool tip as the one line of the status bar: formatted tips as their plain text, line breaks
// as blanks.
static QString Statuszeile(const QString& tipp)
{
    QString t = Qt::mightBeRichText(tipp) ? QTextDocumentFragment::fromHtml(tipp).toPlainText() : tipp;
    t.replace(QChar::ParagraphSeparator, u' ').replace(QChar::LineSeparator, u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return t.simplified();
}

// The status text of a control that gets the focus: its tool tip, or the text of its role.
void GuvBilanz::FokusStatus(QObject* objekt)
{
    // Grids set their own text in TDBGrid1_GotFocus. A control that none of the branches below
    // names leaves the status bar unchanged.
    auto* w = qobject_cast<QWidget*>(objekt);
    if (!w)
        return;
    if (w == Zeitraum[0] || w == Zeitraum[1]) {
        Statusanzeige(QStringLiteral("Anzeigezeitraum auswählen"));
    } else if (w == C1Tab1 || w->parentWidget() == C1Tab1) {
        Statusanzeige(QStringLiteral("Auswahl der Auswertungsform"));
    } else if (qobject_cast<QCheckBox*>(w) || w == GliederungName || w == Hochzählfolge || w == TDBNumber1[4]) {
        Statusanzeige(w->toolTip());
    } else {
        for (QLineEdit* b : Betriebsangaben)
            if (w == b)
                Statusanzeige(Statuszeile(b->toolTip()));
    }
}

bool GuvBilanz::eventFilter(QObject* objekt, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        FokusStatus(objekt);
    if (e->type() == QEvent::Resize && objekt == C1Elastic1[0] && ::Optionen().VariableFontGröße)
        SchriftenAnpassen();
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        // The menu opens for a click on a bare panel. Over a grid or an input field the watched
        // object is that control and not the panel, so its own menu is not replaced.
        for (C1Elastic* p : C1Elastic1)
            if (objekt == p) {
                KontextmenüZeigen();
                return true;
            }
    }
    if (e->type() == QEvent::ShortcutOverride && IstGuV) {
        // Ctrl+W belongs to the GuV (the revaluation while the additional functions are on, else
        // nothing): the frame's close shortcut of the same keys never takes it and closes the
        // window under the statement.
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_W && (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))
                                         == Qt::ControlModifier) {
            // Accepting a ShortcutOverride tells Qt to deliver the keys as an ordinary key press
            // instead of running a shortcut. TasteAnwenden then acts when the key is released. The
            // comparison wants Ctrl alone, so Ctrl+Shift+W is not held back.
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        // Each key is applied once: by the control it reached first (the focused one), never
        // again on its way up through the parents.
        QWidget* fokus = QApplication::focusWidget();
        // Three cases count as the first receiver: the focused control itself, the window when
        // nothing has the focus, and the window when the focus lies outside it.
        const bool zuerst = objekt == fokus || (!fokus && objekt == this) ||
                            (fokus && !isAncestorOf(fokus) && fokus != this && objekt == this);
        if (zuerst && TasteAnwenden(objekt, static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyRelease))
            return true;
    }
    return QWidget::eventFilter(objekt, e);
}

// Returns true when the key is used up and must go no further. Help, closing and moving on with
// Enter or Tab act on the press; F7, F11, Ctrl+R and Ctrl+W act on the release.
bool GuvBilanz::TasteAnwenden(QObject* objekt, QKeyEvent* e, bool losgelassen)
{
    const int taste = e->key();
    if (!losgelassen) {
        if (taste == Qt::Key_F1) {
            HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, IstGuV ? 220 : 225);
            return true;
        }
        if (taste == Qt::Key_Escape) {
            ActiveBar21_ToolClick(QStringLiteral("Schließen"));
            return true;
        }
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            auto* w = qobject_cast<QWidget*>(objekt);
            // Grid 5 takes typed figures, so Enter and Tab are left to it. In the other grids,
            // which are there to be read, both keys move on to the next control.
            const bool gitter5 = w == TDBGrid1[5];
            const bool weiter = !gitter5 && (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<TDBGrid*>(w) ||
                                              qobject_cast<TDBNumber*>(w) || qobject_cast<QTabWidget*>(w) ||
                                              (w && w->parentWidget() == C1Tab1) || qobject_cast<QLineEdit*>(w));
            if (weiter) {
                // Takes over the typed number before the focus moves on, so that code reacting to
                // the focus change already finds the new value.
                if (auto* n = qobject_cast<TDBNumber*>(w))
                    n->Übernehmen();
                if (qobject_cast<TDBGrid*>(w))
                    QCoreApplication::processEvents();
                focusNextChild();
                return true;
            }
            return false;
        }
        if (taste == Qt::Key_Tab && qobject_cast<TDBGrid*>(objekt) && objekt != TDBGrid1[5]) {
            QCoreApplication::processEvents();
            focusNextChild();
            return true;
        }
        return false;
    }
    // A key held down can send repeated releases. Without this test, holding F7 would swap the
    // sides again and again.
    if (e->isAutoRepeat())
        return false;
    if (taste == Qt::Key_F7) {
        KontoListeTauschen = !KontoListeTauschen;
        TabBerechnet[1] = false;
        AnzeigeBerechnen();
        return true;
    }
    if (taste == Qt::Key_F11) {
        NaechstesFensterAktivieren(this);
        return true;
    }
    if (taste == Qt::Key_R && (e->modifiers() & Qt::ControlModifier)) {
        // Marks all five pages as out of date but computes just the one on screen; the others
        // follow when they are opened.
        TabBerechnet = {};
        AnzeigeBerechnen();
        return true;
    }
    // Ctrl+W: the revaluation of cost-centre values, in the GuV while the additional functions are on.
    if (taste == Qt::Key_W && (e->modifiers() & Qt::ControlModifier) && IstGuV && ::Optionen().ZusatzfunktionenAktiv) {
        // Remembers who had the focus, because it would otherwise depend on the closing window and
        // the redrawn pages where the keyboard ends up.
        QWidget* aktiv = QApplication::focusWidget();
        const Fensterfabrik fabrik = Fensterfabrik_(QStringLiteral("Währungsumrechnung"));
        if (!fabrik) {
            ProgrammteilFolgtMelden(QStringLiteral("Währungsumrechnung"));
            return true;
        }
        Fensteraufruf aufruf(QStringLiteral("Währungsumrechnung"),
                             QVariantMap{{QStringLiteral("Schrift"), C1Elastic1[0] ? C1Elastic1[0]->font() : font()},
                                         {QStringLiteral("ErsterMonat"), int(AuswertungVonMonat)},
                                         {QStringLiteral("LetzterMonat"), int(AuswertungBisMonat)},
                                         {QStringLiteral("Jahr"), int(Auswertungsjahr)}},
                             QString(), this);
        std::unique_ptr<QWidget> fenster(fabrik(aufruf));
        if (auto* d = qobject_cast<QDialog*>(fenster.get()))
            d->exec();
        // The dialog is destroyed before the pages are computed again and the focus is given back,
        // so it no longer exists when either happens.
        fenster.reset();
        TabBerechnet = {};
        AnzeigeBerechnen();
        if (aktiv)
            aktiv->setFocus();
        return true;
    }
    return false;
}

// ----- load, activation, unload ---------------------------------------------------------------

void GuvBilanz::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // During Laden the panel was not visible yet, so no reference height could be taken. The first
    // show makes up for that.
    if (::Optionen().VariableFontGröße && panelhöhe_ <= 0)
        SchriftenAnpassen();
    if (!FensterBereit) {
        if (QAction* a = Werkzeug(QStringLiteral("KontenNachweis")))
            a->setEnabled(C1Tab1 && C1Tab1->currentIndex() >= 2);
        if (C1Tab1)
            C1Tab1->setFocus();
    }
    // From here on the handlers for period, options and outline react to changes. Later shows skip
    // the block above, so the focus is not pulled back to the tabs.
    FensterBereit = true;
}

// The flags are tested before anything else because grid 5 does not exist until Laden has run, and
// an unloaded window has nothing left to take. The options are stored ahead of the base class
// call, while the controls are still there.
void GuvBilanz::closeEvent(QCloseEvent* e)
{
    // What is being typed (a cell of the EÜR form still in its editor) is taken before the page
    // is saved; a value refused keeps the window open with what was typed.
    if (!entladen_ && geladen_ && (!EingabeAbschließen(this) || !TDBGrid1[5]->EingabeAbschließen())) {
        e->ignore();
        return;
    }
    Entladen();
    QWidget::closeEvent(e);
}

// Stores the options and releases the database. Both closeEvent and the destructor call it;
// entladen_ lets the first call do the work, and a window that was never loaded is skipped because
// it has no controls to read.
void GuvBilanz::Entladen()
{
    if (entladen_ || !geladen_)
        return;
    entladen_ = true;
    if (Gliederungsdatenbank) {
        // An error on closing is swallowed on purpose, so the options below are still written.
        try {
            Gliederungsdatenbank->Close();
        } catch (const dao::Fehler&) {
        }
        Gliederungsdatenbank.reset();
    }
    const QString sektion = IniAbschnitt(IstGuV);
    for (const Iniwert& w : Iniwerte)
        IniSchreiben(QString(), sektion, QString::fromUtf8(w.Schlüssel),
                     Variant(Check1[size_t(w.Check)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
    IniSchreiben(QString(), sektion, QStringLiteral("KontoListeTauschen"),
                 Variant(KontoListeTauschen ? QStringLiteral("True") : QStringLiteral("False")));
    IniSchreiben(QString(), sektion, QStringLiteral("GliederungHochzählfolge"), Variant(int32_t(Hochzählfolge->currentIndex())));
    IniSchreiben(QString(), sektion, QStringLiteral("GliederungEinrückung"), Variant(TDBNumber1[4]->Value().toDouble()));
    EinstellungSchreiben(QStringLiteral("GliederungName") + sektion, GliederungName->currentText());
    // Matches Laden, which fills the form page in the GuV only; for the balance sheet there are no
    // business data to store.
    if (IstGuV && Seite3().Speichern)
        Seite3().Speichern(*this);
    if (QAction* g = Werkzeug(QStringLiteral("Grafik")))
        g->setEnabled(true);
    if (Menüleiste)
        Menüleiste->LayoutSpeichern();
    Statusanzeige(QString());
}

void StatementfensterInstallieren()
{
    FensterfabrikRegistrieren(QStringLiteral("GuvBilanz"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* w = new GuvBilanz(aufruf.Hauptfenster);
        // Closing the window also destroys it, so the caller must not keep the pointer beyond
        // that. The order is fixed: Daten sets GuV or Bilanz, and Laden builds the window for it.
        // Showing it is left to the caller, and the first show makes it react to input.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Daten(aufruf.Daten.toBool());
        w->Laden();
        return w;
    });
}
