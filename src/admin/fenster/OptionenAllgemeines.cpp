/*
 * Shows the general options on five pages and takes them over on OK. laden() fills the controls
 * from an Optionsformular and keeps it in beiLaden_; FormularLesen() lays the state of the
 * controls over a copy of it, and speichern() hands both to OptionenÜbernehmen(). Fonts, colours
 * and storage places wait in members until then, whereas deleting toolbars or layouts and copying
 * files act at once and are not taken back by "Abbruch". Buttons run through Commask1_Click(),
 * keys and clicks on labels through eventFilter(). EMailEinstellungen is a small dialog of its own
 * that reads and writes the mail server settings directly.
 */
#include "admin/fenster/OptionenAllgemeines.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "admin/Datenbankinfo.h"
#include "admin/Zusatzdateien.h"
#include "admin/fenster/OptionenHinweise.h"
#include "base/Variant.h"
#include "comdlg/clsTooltip.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Passwort.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/Druckparameter.h"
#include "reports/Mailserver.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Feldannahme.h"
#include "ui/Fensterhilfen.h"
#include "ui/GridAllgemein.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Schriftwahl.h"
#include "users/fenster/mBenutzer.h"
#include "xpbutton/QZXPButton.h"
#include "reports/Reportnamen.h"

namespace {

// Returns the pointer it was given, so a control can be created, named and stored in one
// expression. The names also serve laden(), which looks up the controls for its hints by them.
template <typename T>
T* benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Builds the name of a control in an array: "Check1" and 28 give "Check1(28)".
QString indexname(const char* name, int i) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(i); }

// Red sits in the lowest byte and blue in the third, the reverse of the usual #rrggbb: 255 is pure
// red, 16711680 pure blue.
QColor AlsFarbe(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
// The inverse of AlsFarbe(); transparency is dropped.
int32_t AlsRgb(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Shown with a carriage return: a label breaks at "\n".
QString Zeilen(QString text) { return text.replace(u'\r', u'\n'); }

// The index is at once the place in Commask1, the number in the object name and the case in
// Commask1_Click().
struct Knopfangabe {
    int index;
    const char* text;
    const char* tipp;
};
// Index 19 has no entry, so its place in Commask1 gets no button and code that walks the array has
// to test for null. A new row also needs a place on a page and a case in Commask1_Click().
const Knopfangabe Knöpfe[] = {
    {0, "Abbruch", ""},
    {1, "OK", ""},
    {2, "", "Auswahl der Bildschirmschrift"},
    {3, "", "Auswahl der Symbolleistenschrift"},
    {4, "Symbolleiste löschen", "Löschen der oben gewählten Symbolleiste"},
    {5, "Alle Symbolleisten löschen", "Alle Symbolleisten löschen"},
    {6, "Layout löschen", "Löschen des oben gewählten Tabellen-Layouts"},
    {7, "Alle Layouts löschen", "Alle Tabellen-Layouts löschen"},
    {8, "Benutzer...", "Benutzerverwaltung aufrufen"},
    {9, "Grundwerte Tabellendruck", "Stellt für den Tabellendruck Grundwerte ein"},
    {10, "Grundwerte Reportdruck", "Stellt für den Reportdruck Grundwerte ein (Standard-Drucker und Dateidialog-Skizze)"},
    {11, "...", "Auswahl für den Speicherort Reportdateien"},
    {12, "...", "Auswahl für den Speicherort Druckereinstellungen aus Reportdateien"},
    {13, "...", "Auswahl für den Speicherort Lokale Einstellungen"},
    {14, "...", "Auswahl für den Speicherort Globale Einstellungen"},
    {15, "Kopieren", "Umkopieren der Dateien zwischen altem und neuem Speicherort"},
    {16, "Kopieren", "Umkopieren der Dateien zwischen altem und neuem Speicherort"},
    {17, "Kopieren", "Umkopieren der Dateien zwischen altem und neuem Speicherort"},
    {18, "Kopieren", "Umkopieren der Dateien zwischen altem und neuem Speicherort"},
    {20, "EMail-Einstellungen", "Für EMail-Ausgaben diverse Einstellungen vornehmen"},
    {21, "Alle Speicherorte auf das Programm-Verzeichnis einstellen", ""},
    {22, "Aktionsprotokoll drucken", "Das Aktionsprotokoll ausdrucken"},
    {23, "Zurücksetzen", "Zurücksetzen auf leere Protokoll-Daten"},
};

// Shared by the caption of the log table and the title of the printed report, so both read the
// same.
const QString ProtokollTitel = QStringLiteral("Aktionsprotokoll");

} // namespace

// aufbauen() has to run first, because laden() writes into the controls it creates.
OptionenAllgemeines::OptionenAllgemeines(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionenAllgemeines"));
    setWindowTitle(QStringLiteral("Allgemeine Einstellungen"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    aufbauen();
    laden();
}

// The tooltips in hinweise_ are released here, where clsTooltip is a complete type, as unique_ptr
// requires.
OptionenAllgemeines::~OptionenAllgemeines() = default;

// Creates the buttons first, since the pages fetch them from Commask1 and place them, then the
// pages, then the hidden grid. The event filter comes last: it is installed on the children that
// exist at that moment, so a control created later would get neither key handling nor a status
// text.
void OptionenAllgemeines::aufbauen()
{
    for (const Knopfangabe& k : Knöpfe) {
        auto* b = benannt(new QZXPButton(this), indexname("Commask1", k.index));
        b->setCaption(QString::fromUtf8(k.text));
        b->setToolTip(QString::fromUtf8(k.tipp));
        b->setButtonType(QZXPButton::WindowsXP);
        b->setFocusPolicy(Qt::StrongFocus);
        Commask1[size_t(k.index)] = b;
        // The index is copied into the lambda, because k is gone after the loop.
        connect(b, &QZXPButton::Click, this, [this, i = k.index] { Commask1_Click(i); });
    }
    // Set before the widths are measured below. A caption 14 pixels wide gives 14 + 28 = 42; one
    // narrower than 8 pixels gets the minimum of 36.
    Commask1[2]->setCaption(QStringLiteral("Aa"));
    Commask1[3]->setCaption(QStringLiteral("Aa"));
    // The buttons draw themselves and name no size of their own: as wide as their caption.
    for (QZXPButton* b : Commask1)
        if (b)
            b->setMinimumSize(std::max(b->fontMetrics().horizontalAdvance(b->Caption()) + 28, 36), 28);

    VSIndexTab1 = benannt(new QTabWidget(this), QStringLiteral("VSIndexTab1"));
    // The work starts on the pages: the tab control has the first focus, not a button below it.
    VSIndexTab1->setFocus();
    // The order of the pages fixes their indexes: 4 is the info page in the handler below and in
    // showEvent(), and the index is also what is stored as the last page.
    VSIndexTab1->addTab(seiteAllgemeines(), QStringLiteral("&1-Allgemeines"));
    VSIndexTab1->addTab(seiteMenü(), QStringLiteral("&2-Menü / Layout"));
    VSIndexTab1->addTab(seiteSpeicherorte(), QStringLiteral("&3-Speicherorte"));
    VSIndexTab1->addTab(seiteDrucken(), QStringLiteral("&4-Drucken"));
    VSIndexTab1->addTab(seiteInfo(), QStringLiteral("&5-Info"));
    // Connected after the pages have been added, so that adding the first one does not trigger it.
    // The log can be printed only from the page that shows it.
    connect(VSIndexTab1, &QTabWidget::currentChanged, this, [this](int seite) { Commask1[22]->setEnabled(seite == 4); });

    auto* unten = new QHBoxLayout;
    unten->addWidget(Commask1[22]);
    unten->addStretch();
    unten->addWidget(Commask1[1]);
    unten->addWidget(Commask1[0]);
    auto* l = new QVBoxLayout(this);
    l->addWidget(VSIndexTab1, 1);
    l->addLayout(unten);
    resize(860, 640);

    // The hidden grid that reads and changes the table-layout file.
    layoutgitter_ = benannt(new TDBGrid(this), QStringLiteral("Layoutgitter"));
    // Never shown: layoutsLaden() reads the stored layouts through it, and listeLöschen() removes
    // single ones.
    layoutgitter_->hide();

    // Form-level key preview and the status texts of every control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

QWidget* OptionenAllgemeines::seiteAllgemeines()
{
    auto* seite = new QWidget;
    auto* raster = new QGridLayout(seite);
    // The index ties a box to its option: laden() and FormularLesen() address the box by the same
    // number. The numbers do not follow the order on the screen, so a box can be moved without
    // touching them.
    auto kasten = [&](int i, const char* text, QLayout* in) {
        auto* c = benannt(new QCheckBox(QString::fromUtf8(text)), indexname("Check1", i));
        Check1[i] = c;
        in->addWidget(c);
        return c;
    };
    auto* haupt = new QGroupBox(QStringLiteral("Haupt-/Arbeitsfenster"));
    auto* hl = new QVBoxLayout(haupt);
    kasten(0, "Statuszeile anzeigen", hl);
    kasten(1, "Arbeitsfenster in Maximalgröße starten", hl);
    kasten(2, "Modale Fensterpositionen speichern", hl);
    kasten(3, "Tabellen ohne Zebramuster", hl);
    kasten(28, "Tabellen mit 3D-Effekt statt System-Thema", hl);
    kasten(6, "Eingabefelder farblich hervorheben", hl);
    kasten(21, "Speichern/Abbruch mit Ton", hl);
    kasten(4, "Variable Schriftgrößen", hl);

    auto* allg = new QGroupBox(QStringLiteral("Allgemeine Einstellungen"));
    auto* al = new QVBoxLayout(allg);
    kasten(27, "Monatsabschluss / Festschreibung mit Optionspasswort", al);
    kasten(8, "Alle Mandanten beim Start einlesen", al);
    kasten(24, "Automatische Sicherung bei Programmende", al);
    kasten(25, "Anlagen-AfA mit Erinnerungswert", al);
    kasten(5, "Löschsperre für Stammdaten", al);
    kasten(26, "Sperre für Masken-/Tabellen-Designer", al);

    auto* schriften = new QGroupBox(QStringLiteral("Schriften für Arbeitsfenster / Symbolleisten"));
    auto* sl = new QGridLayout(schriften);
    SchriftInfo = benannt(new QLabel, QStringLiteral("SchriftInfo"));
    SchriftInfo->setToolTip(QStringLiteral("Schrift für Arbeitsfenster (Auswahl per Mausclick)"));
    SchriftInfoSymbolleiste = benannt(new QLabel, QStringLiteral("SchriftInfoSymbolleiste"));
    SchriftInfoSymbolleiste->setToolTip(QStringLiteral("Schrift für Symbolleisten (Auswahl per Mausclick)"));
    for (QLabel* s : {SchriftInfo, SchriftInfoSymbolleiste}) {
        s->setFrameShape(QFrame::StyledPanel);
        s->setCursor(Qt::PointingHandCursor);
        s->setMinimumHeight(30);
    }
    sl->addWidget(SchriftInfo, 0, 0);
    sl->addWidget(Commask1[2], 0, 1);
    sl->addWidget(SchriftInfoSymbolleiste, 1, 0);
    sl->addWidget(Commask1[3], 1, 1);
    sl->setColumnStretch(0, 1);

    auto* benutzer = new QGroupBox(QStringLiteral("Benutzer / Passwörter"));
    auto* bl = new QGridLayout(benutzer);
    // Created without the helper, because it goes into a cell of a grid that spans two columns.
    Check1[18] = benannt(new QCheckBox(QStringLiteral("Benutzerverwaltung verwenden")), indexname("Check1", 18));
    bl->addWidget(Check1[18], 0, 0, 1, 2);
    bl->addWidget(Commask1[8], 0, 2);
    // laden() sets the box before the window is shown and would fire this too; until then it does
    // nothing, and showEvent() sets the first state of the button. Only a logged-in administrator
    // gets it enabled.
    connect(Check1[18], &QCheckBox::toggled, this, [this](bool an) {
        if (fensterAktiviert_)
            Commask1[8]->setEnabled(an && OffenerMandant().AdministratorAngemeldet);
    });
    const char* tags[] = {"Hauptpasswort", "Optionspasswort"};
    const char* tipps[] = {"Hauptpasswort (Aktivieren des Mandanten)", "Optionspasswort (Aufruf der Funktion Optionen / Allgemeines)"};
    // Index 0 is the main password, 1 the options password; passwortHinweis() and FormularLesen()
    // use the same order.
    for (int i = 0; i < 2; ++i) {
        MskText[size_t(i)] = benannt(new QLineEdit, indexname("MskText", i));
        MskText[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
        MskText[size_t(i)]->setEchoMode(QLineEdit::Password);
        MskText[size_t(i)]->setMaxLength(PasswortHöchstlänge);
        MskText[size_t(i)]->setProperty("Tag", QString::fromUtf8(tags[i]));
        // textEdited comes only from typing, not from clear(), so the button below can empty the
        // field without losing its own mark. Typing a new password withdraws a removal marked
        // before.
        connect(MskText[size_t(i)], &QLineEdit::textEdited, this, [this, i] {
            passwortEntfernen_[size_t(i)] = false;
            passwortHinweis(i);
        });
        PasswortEntfernen[size_t(i)] = benannt(new QPushButton(QStringLiteral("Entfernen")), indexname("PasswortEntfernen", i));
        PasswortEntfernen[size_t(i)]->setAutoDefault(false);
        PasswortEntfernen[size_t(i)]->setToolTip(QStringLiteral("Das gespeicherte %1 entfernen").arg(QString::fromUtf8(tags[i])));
        // Only marks the password; it is removed when the options are taken over, and "Abbruch"
        // leaves it stored.
        connect(PasswortEntfernen[size_t(i)], &QPushButton::clicked, this, [this, i] {
            MskText[size_t(i)]->clear();
            passwortEntfernen_[size_t(i)] = true;
            passwortHinweis(i);
        });
        bl->addWidget(new QLabel(QString::fromUtf8(tags[i]) + u':'), 1 + i, 0);
        bl->addWidget(MskText[size_t(i)], 1 + i, 1);
        bl->addWidget(PasswortEntfernen[size_t(i)], 1 + i, 2);
    }
    Benutzerhinweis = benannt(new QLabel, QStringLiteral("Benutzerhinweis"));
    Passworthinweis = benannt(new QLabel, QStringLiteral("Passworthinweis"));
    for (QLabel* h : {Benutzerhinweis, Passworthinweis})
        h->setWordWrap(true);
    bl->addWidget(Benutzerhinweis, 3, 0, 1, 3);
    bl->addWidget(Passworthinweis, 4, 0, 1, 3);

    auto* gobd = new QGroupBox(QStringLiteral("Buchungshistorie (GoBD)"));
    auto* gl = new QVBoxLayout(gobd);
    Combo1 = benannt(new QComboBox, QStringLiteral("Combo1"));
    // The position in this list is the stored value, so the order of the entries must not change
    // on its own.
    Combo1->addItems(GoBDProtokollEinträge());
    gl->addWidget(Combo1);
    kasten(7, "Belegorientiert", gl);

    raster->addWidget(haupt, 0, 0);
    raster->addWidget(allg, 1, 0);
    raster->addWidget(gobd, 2, 0);
    raster->addWidget(schriften, 0, 1);
    raster->addWidget(benutzer, 1, 1, 2, 1);
    raster->setColumnStretch(0, 1);
    raster->setColumnStretch(1, 1);
    return seite;
}

QWidget* OptionenAllgemeines::seiteMenü()
{
    auto* seite = new QWidget;
    auto* raster = new QGridLayout(seite);
    // Radio buttons under the same parent exclude each other. Each call puts the button into the
    // layout of a group box, so 5 to 7 form one choice and 0 to 4 another, although they share the
    // array Option1.
    auto knopf = [&](int i, const char* text, QLayout* in) {
        auto* o = benannt(new QRadioButton(QString::fromUtf8(text)), indexname("Option1", i));
        Option1[i] = o;
        in->addWidget(o);
    };
    auto kasten = [&](int i, const char* text, QLayout* in) {
        auto* c = benannt(new QCheckBox(QString::fromUtf8(text)), indexname("Check1", i));
        Check1[i] = c;
        in->addWidget(c);
    };
    auto* menü = new QGroupBox(QStringLiteral("Hauptmenü"));
    auto* ml = new QVBoxLayout(menü);
    // The stored value is the index less 5: button 6 stands for 1.
    knopf(5, "mit allen Funktionen", ml);
    knopf(6, "nur mit Buchungsfunktionen", ml);
    knopf(7, "nur Buchen und Stammdaten", ml);

    auto* leisten = new QGroupBox(QStringLiteral("Symbolleisten in Arbeitsfenstern"));
    auto* ll = new QVBoxLayout(leisten);
    kasten(14, "Befehle entfernbar", ll);
    kasten(15, "Symbolleisten schließbar", ll);
    kasten(13, "Kleine Symbole als Voreinstellung", ll);
    kasten(16, "Symbolleisten aktuell fixieren", ll);
    kasten(17, "Symbolleisten komplett fixieren", ll);

    auto* text = new QGroupBox(QStringLiteral("Textanzeige Symbolleisten"));
    auto* tl = new QVBoxLayout(text);
    // The index is the stored value, not the position: "Oben" is second on the screen but is saved
    // as 3.
    knopf(0, "Aus", tl);
    knopf(3, "Oben", tl);
    knopf(1, "Links", tl);
    knopf(2, "Rechts", tl);
    knopf(4, "Unten", tl);

    auto* video = new QGroupBox(QStringLiteral("Videoleiste"));
    auto* vl = new QGridLayout(video);
    VideoleisteFarbe = benannt(new QLabel(QStringLiteral("Farbeinstellungen")), QStringLiteral("VideoleisteFarbe"));
    VideoleisteFarbe->setAlignment(Qt::AlignCenter);
    VideoleisteFarbe->setMinimumHeight(30);
    VideoleisteFarbe->setCursor(Qt::PointingHandCursor);
    VideoleisteFarbe->setAutoFillBackground(true);
    TDBNumber1 = benannt(new TDBNumber, indexname("TDBNumber1", 0));
    TDBNumber1->DisplayFormat = QStringLiteral("0");
    TDBNumber1->EditFormat = QStringLiteral("0");
    TDBNumber1->MinValue = 0;
    TDBNumber1->MaxValue = 32767;
    TDBNumber1->Tag = QStringLiteral("Verzögerung Videoleiste");
    vl->addWidget(VideoleisteFarbe, 0, 0, 1, 3);
    vl->addWidget(new QLabel(QStringLiteral("Verzögerung:")), 1, 0);
    vl->addWidget(TDBNumber1, 1, 1);
    vl->addWidget(new QLabel(QStringLiteral("ms")), 1, 2);

    // Builds a list with its two delete buttons. List 0 holds the toolbars, list 1 the table
    // layouts; listeLöschen() uses the same numbers.
    auto liste = [&](int i, const char* tag, QZXPButton* eins, QZXPButton* alle) {
        auto* box = new QGroupBox(QString::fromUtf8(tag));
        auto* bl = new QVBoxLayout(box);
        List1[size_t(i)] = benannt(new QListWidget, indexname("List1", i));
        // The list sorts itself, so a row says nothing about the position in the source; deleting
        // therefore works with the name.
        List1[size_t(i)]->setSortingEnabled(true);
        List1[size_t(i)]->setProperty("Tag", QString::fromUtf8(tag));
        bl->addWidget(List1[size_t(i)]);
        auto* kl = new QHBoxLayout;
        kl->addWidget(eins);
        kl->addWidget(alle);
        bl->addLayout(kl);
        return box;
    };
    raster->addWidget(menü, 0, 0);
    raster->addWidget(leisten, 1, 0);
    raster->addWidget(text, 0, 1);
    raster->addWidget(video, 1, 1);
    raster->addWidget(liste(0, "Gespeicherte Symbolleisten", Commask1[4], Commask1[5]), 0, 2, 2, 1);
    raster->addWidget(liste(1, "Gespeicherte Tabellen-Layouts", Commask1[6], Commask1[7]), 0, 3, 2, 1);
    return seite;
}

QWidget* OptionenAllgemeines::seiteSpeicherorte()
{
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    auto* orte = new QGroupBox(QStringLiteral("Speicherorte für Zusatzdaten"));
    auto* ol = new QGridLayout(orte);
    // Each storage place takes two grid rows, the heading in 2 * i and the field in 2 * i + 1.
    // Place 3 fills rows 6 and 7, which leaves row 8 for the reset button. Button 11 + i chooses
    // the folder, 15 + i copies the files.
    for (int i = 0; i < 4; ++i) {
        ol->addWidget(new QLabel(Speicherorte()[size_t(i)].Name + u':'), 2 * i, 0, 1, 3);
        Speicherort[size_t(i)] = benannt(new QLabel, indexname("Speicherort", i));
        Speicherort[size_t(i)]->setFrameShape(QFrame::StyledPanel);
        Speicherort[size_t(i)]->setCursor(Qt::PointingHandCursor);
        Speicherort[size_t(i)]->setProperty("Tag", QStringLiteral("\\2") + Speicherorte()[size_t(i)].Name);
        Speicherort[size_t(i)]->setMinimumHeight(40);
        Speicherort[size_t(i)]->setTextInteractionFlags(Qt::NoTextInteraction);
        ol->addWidget(Speicherort[size_t(i)], 2 * i + 1, 0);
        ol->addWidget(Commask1[size_t(11 + i)], 2 * i + 1, 1);
        ol->addWidget(Commask1[size_t(15 + i)], 2 * i + 1, 2);
    }
    ol->setColumnStretch(0, 1);
    ol->addWidget(Commask1[21], 8, 0, 1, 3);
    auto* prot = new QGroupBox(QStringLiteral("Zusatzspeicherung in separaten Protokoll-Tabellen"));
    auto* pl = new QHBoxLayout(prot);
    Check1[29] = benannt(new QCheckBox(QStringLiteral("Zusatz-Protokollierung verwenden")), indexname("Check1", 29));
    pl->addWidget(Check1[29]);
    pl->addStretch();
    pl->addWidget(Commask1[23]);
    l->addWidget(orte);
    l->addWidget(prot);
    l->addStretch();
    return seite;
}

QWidget* OptionenAllgemeines::seiteDrucken()
{
    auto* seite = new QWidget;
    auto* l = new QHBoxLayout(seite);
    auto* druck = new QGroupBox(QStringLiteral("Druckausgaben"));
    auto* dl = new QVBoxLayout(druck);
    // The order here is the order on the screen; the number is the index by which loading and
    // saving find the box.
    const std::pair<int, const char*> kästen[] = {
        {9, "Druckerkopien manuell versuchen"}, {10, "Reportdateien nicht änderbar"}, {11, "Reportausgabeziel speichern"},
        {12, "Email-Druckausgaben mit Mail-Dialog"}, {22, "Summierung auch für Teil-Zeilen"}, {23, "Exakte Druckzeilenabstände"},
        {19, "Sofortvorschau"}, {20, "Vorschau komprimiert"}};
    for (const auto& [i, text] : kästen) {
        Check1[i] = benannt(new QCheckBox(QString::fromUtf8(text)), indexname("Check1", i));
        dl->addWidget(Check1[i]);
    }
    dl->addStretch();
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Commask1[10]);
    rechts->addWidget(Commask1[20]);
    Combo2 = benannt(new QComboBox, QStringLiteral("Combo2"));
    // As with Combo1, the position of the entry is the value that is stored.
    Combo2->addItems(EmailProviderEinträge());
    Combo2->setProperty("Tag", QStringLiteral("Vorgabe EMail-Provider"));
    rechts->addWidget(new QLabel(QStringLiteral("Vorgabe EMail-Provider:")));
    rechts->addWidget(Combo2);
    rechts->addWidget(Commask1[9]);
    rechts->addStretch();
    l->addWidget(druck, 1);
    l->addLayout(rechts, 1);
    return seite;
}

QWidget* OptionenAllgemeines::seiteInfo()
{
    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    // The two grids show the arrays the loading fills; nothing in them can be edited.
    auto tabelle = [](const QString& name, const std::vector<std::pair<QString, double>>& spalten) {
        auto* t = benannt(new TDBGrid, name);
        // Together with the missing record selectors this makes the grid a plain display.
        t->AllowUpdate = false;
        t->SetRecordSelectors(false);
        t->ExtendRightColumn = true;
        // A column is named after the number of columns before it, so the first is "0". That is
        // also the column of the array that laden() fills.
        for (const auto& [kopf, breite] : spalten)
            t->AddColumn(QString::number(t->SpaltenAnzahl()), kopf, breite);
        return t;
    };
    TDBGrid1 = tabelle(indexname("TDBGrid1", 0),
                       {{QStringLiteral("Tabelle"), 3400}, {QStringLiteral("Zuletzt geändert am"), 2600}, {QStringLiteral("Datensätze"), 1500}});
    // The array holds real dates and numbers; the format turns them into text only for display.
    TDBGrid1->Columns(1).NumberFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    TDBGrid1->Columns(2).NumberFormat = QStringLiteral("#,##0");
    TDBGrid1->Columns(2).Alignment = 1;
    TDBGrid2 = tabelle(QStringLiteral("TDBGrid2"),
                       {{QStringLiteral("Aktionsdatum"), 2300}, {QStringLiteral("Aktion"), 4200}, {QStringLiteral("Hinweis"), 5200}});
    TDBGrid2->Columns(0).NumberFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    // Comes after widths, formats and alignment have been set, since it applies the columns as
    // they are at that point.
    for (TDBGrid* t : {TDBGrid1, TDBGrid2})
        t->SpaltenAnwenden();
    TDBGrid2->SetCaption(ProtokollTitel);
    l->addWidget(TDBGrid1, 1);
    l->addWidget(TDBGrid2, 1);
    return seite;
}

// Reads the stored options and fills every page. It runs in the constructor, so handlers that
// react to changed controls must wait for fensterAktiviert_.
void OptionenAllgemeines::laden()
{
    // Stays without a value if there is no main window; then the loading has to manage without the
    // real state of the status bar.
    std::optional<bool> statuszeile;
    // isVisibleTo() tells whether the bar itself was hidden, even when the main window is not on
    // the screen at the moment.
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        if (auto* m = qobject_cast<QMainWindow*>(h->Fenster()))
            statuszeile = m->statusBar()->isVisibleTo(m);
    // Kept unchanged until the dialog closes: it is the base for FormularLesen(), the comparison
    // for OptionenÜbernehmen() and the source of the old storage places.
    beiLaden_ = OptionsformularLaden(statuszeile);
    const Optionsformular& f = beiLaden_;

    Benutzerhinweis->setText(QStringLiteral("Falls die Option 'Benutzerverwaltung verwenden' eingeschaltet ist, "
                                            "können Sie mit 'Benutzer...' verschiedene Benutzer, Zugriffsrechte "
                                            "und Benutzerpasswörter verwalten, wenn Sie als Administrator angemeldet sind. "
                                            "Falls nicht, kann die Benutzerverwaltung nicht verändert werden."));
    // The hints.
    for (const Optionshinweis& h : OptionenHinweise()) {
        // A hint whose control is not found is skipped, so the list may name controls this dialog
        // lacks.
        auto* w = findChild<QWidget*>(h.Control);
        if (!w)
            continue;
        auto tip = std::make_unique<comdlg::clsTooltip>();
        tip->DisplayTooltip(w, h.Text(), h.Titel, 1);
        // The dialog keeps the tooltips; as local objects they would be destroyed at the end of
        // each pass.
        hinweise_.push_back(std::move(tip));
    }

    schrift_ = f.Schrift;
    symbolschrift_ = f.Symbolleistenschrift;
    schriftInfoAnzeigen();
    // The counterpart of the assignments in FormularLesen(). A pair missing here, or a number that
    // differs there, would save an option the user never saw.
    const std::pair<int, bool> werte[] = {
        {0, f.Statuszeile}, {1, f.ArbeitsfensterMaximiert}, {2, f.ModaleFensterPositionen}, {3, f.TabellenOhneZebramuster},
        {28, f.Tabellen3dAnzeige}, {6, f.EingabefelderHervorheben}, {21, f.SpeichernAbbruchmitTon}, {4, f.VariableFontGröße},
        {27, f.GoBDmitOptionspasswort}, {8, f.AlleMandantenEinlesen}, {24, f.AutoSichernProgEnde},
        {25, f.AnlagenmitErinnerungswertabschreiben}, {5, f.LöschsperreStammdaten}, {26, f.SperreMaskenGenerator},
        {18, f.Benutzerverwaltung}, {7, f.Belegorientiert}, {14, f.IconFensterBefehleEntfernbar},
        {15, f.IconFensterLeisteSchliessbar}, {13, f.IconFensterToolbarKlein}, {16, f.IconFensterFixierenAktuell},
        {17, f.IconFensterFixierenKomplett}, {29, f.StammdatenProtokollFunktion}, {9, f.DruckKopienManuell},
        {10, f.ReportdateiNichtÄnderbar}, {11, f.ReportZielSpeichern}, {12, f.EMailDruckMitDialog},
        {22, f.SummenZeilenSofortBerechnen}, {23, f.ZeilenAbstandGenauer}, {19, f.VorschauSofortAnzeige},
        {20, f.VorschaumitKomprimierung}};
    for (const auto& [i, an] : werte)
        Check1.at(i)->setChecked(an);
    // The value 0 selects button 5, and 2 selects button 7; FormularLesen() subtracts the 5 again.
    Option1.at(5 + f.HauptMenuForm)->setChecked(true);
    Option1.at(f.IconFensterToolbarTextanzeige)->setChecked(true);
    // The colours have no control to live in, only the sample label, so members hold them until
    // saving.
    farbeHintergrund_ = f.VideoleisteFarbeHintergrund;
    farbeText_ = f.VideoleisteFarbeText;
    farbeAnzeigen();
    TDBNumber1->SetValue(Variant(int32_t(f.VerzögerungVideoleisten)));
    // Needs beiLaden_ and sets the placeholder and the remove button of both password fields.
    passwortHinweis(0);
    passwortHinweis(1);

    for (int i = 0; i < 4; ++i) {
        // Starts from the stored new place, so a place the user does not touch goes back
        // unchanged.
        speicherortNeu_[size_t(i)] = f.SpeicherortNeu[size_t(i)];
        Speicherort[size_t(i)]->setText(Zeilen(SpeicherortBeschriftung(f.SpeicherortAlt[size_t(i)], f.SpeicherortNeu[size_t(i)])));
    }
    Combo1->setCurrentIndex(f.GoBDProtokoll);

    // Information page.
    TDBGrid1->SetCaption(Datenbankbeschriftung());
    const auto statistik = Tabellenstatistik();
    // Bounds are inclusive: twelve tables give rows 0 to 11, and the columns run from 0 to 2.
    TabellenStatistik.ReDim(0, int(statistik.size()) - 1, 0, 2);
    TabellenStatistik.SetColumnTypes({Arraytyp::String, Arraytyp::Date, Arraytyp::Long});
    for (int r = 0; r < int(statistik.size()); ++r) {
        const Tabellenzeile& z = statistik[size_t(r)];
        TabellenStatistik.SetValue(r, 0, Variant(z.Tabelle));
        TabellenStatistik.SetValue(r, 1, z.ZuletztGeändert);
        TabellenStatistik.SetValue(r, 2, Variant(int32_t(z.Datensätze)));
    }
    // The grid gets the address of a member, not of a local array, so the data lives as long as
    // the dialog.
    TDBGrid1->ArraySetzen(&TabellenStatistik);
    symbolleistenLaden();
    layoutsLaden();
    const auto protokoll = Aktionsprotokollzeilen();
    // Built like the table statistics above, with the date in the first column.
    Protokoll.ReDim(0, int(protokoll.size()) - 1, 0, 2);
    Protokoll.SetColumnTypes({Arraytyp::Date, Arraytyp::String, Arraytyp::String});
    for (int r = 0; r < int(protokoll.size()); ++r) {
        const Protokollzeile& z = protokoll[size_t(r)];
        Protokoll.SetValue(r, 0, z.Aktionsdatum);
        Protokoll.SetValue(r, 1, Variant(z.Aktion));
        Protokoll.SetValue(r, 2, Variant(z.Hinweis));
    }
    TDBGrid2->ArraySetzen(&Protokoll);
    Combo2->setCurrentIndex(f.EmailProvider);
}

// Shows the state of a password as placeholder, never the password itself. The order of the tests
// decides: a marked removal comes before typed text, then a stored password, then none.
void OptionenAllgemeines::passwortHinweis(int i)
{
    const Passwortfeld& f = i == 0 ? beiLaden_.Hauptpasswort : beiLaden_.Optionspasswort;
    QString text;
    if (passwortEntfernen_[size_t(i)])
        text = QStringLiteral("wird beim Speichern entfernt");
    else if (!MskText[size_t(i)]->text().isEmpty())
        text = QStringLiteral("wird beim Speichern neu gesetzt");
    else if (f.Gespeichert)
        text = QStringLiteral("gespeichert (zum Ändern neu eingeben)");
    else
        text = QStringLiteral("keines gespeichert");
    MskText[size_t(i)]->setPlaceholderText(text);
    // There is something to remove only if a password is stored and not yet marked.
    PasswortEntfernen[size_t(i)]->setEnabled(f.Gespeichert && !passwortEntfernen_[size_t(i)]);
    // The explanation is the same for both fields and is the same text on every call.
    if (i == 1 || Passworthinweis->text().isEmpty())
        Passworthinweis->setText(QStringLiteral("Das Hauptpasswort wird vor Aktivierung des Mandanten, das Optionspasswort "
                                                "vor 'Optionen / Allgemeines' abgefragt. Gespeicherte Passwörter werden "
                                                "nicht angezeigt: ein eingegebenes Passwort ersetzt das gespeicherte, "
                                                "'Entfernen' löscht es."));
}

// Each label shows its font by being drawn in it.
void OptionenAllgemeines::schriftInfoAnzeigen()
{
    auto zeigen = [](QLabel* l, const Schriftangabe& s, const QString& vor) {
        QFont font(s.Name);
        // Qt refuses a point size of zero or less, so such a font keeps its default size.
        if (s.Groesse > 0)
            font.setPointSizeF(s.Groesse);
        l->setFont(font);
        // The German locale writes the decimal comma: 8.25 appears as "8,25".
        l->setText(vor + s.Name + u' ' + QLocale(QLocale::German).toString(s.Groesse));
    };
    zeigen(SchriftInfo, schrift_, QStringLiteral("Arbeitsfenster: "));
    zeigen(SchriftInfoSymbolleiste, symbolschrift_, QStringLiteral("Symbolleisten: "));
}

// name() gives #rrggbb, which the style sheet needs: the stored value 255 becomes #ff0000.
void OptionenAllgemeines::farbeAnzeigen()
{
    VideoleisteFarbe->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                                        .arg(AlsFarbe(farbeHintergrund_).name(), AlsFarbe(farbeText_).name()));
}

// Lists the stored toolbars of the local directory and marks the first, so that deleting has a row
// to work on.
void OptionenAllgemeines::symbolleistenLaden()
{
    List1[0]->clear();
    List1[0]->addItems(GespeicherteSymbolleisten(Programm().LokalesVerzeichnis));
    if (List1[0]->count() > 0)
        List1[0]->setCurrentRow(0);
}

// Points the hidden grid at the layout file before asking for its layouts.
void OptionenAllgemeines::layoutsLaden()
{
    List1[1]->clear();
    layoutgitter_->LayoutFileName = GridLayoutDatei();
    const int n = layoutgitter_->Layouts().Count();
    // Item() can come back without a name; such an entry is left out instead of appearing as an
    // empty row.
    for (int i = 0; i < n; ++i)
        if (const auto name = layoutgitter_->Layouts().Item(i))
            List1[1]->addItem(*name);
    if (List1[1]->count() > 0)
        List1[1]->setCurrentRow(0);
}

// Serves both lists, 0 for toolbars and 1 for layouts, and deletes one entry or all of them. The
// visible list changes only after the stored data has been deleted, so a failure or a refusal
// leaves the entries in view.
void OptionenAllgemeines::listeLöschen(int liste, bool alle)
{
    QListWidget* l = List1[size_t(liste)];
    if (alle) {
        if (l->count() == 0)
            return;
        // For the layouts the question comes first; a "no" ends the && and the file is not
        // touched.
        const bool ok = liste == 0 ? AlleSymbolleistenLöschen(Programm().LokalesVerzeichnis)
                                   : (AlleTabellenlayoutsLöschenFragen() && TabellenlayoutdateiLöschen());
        if (ok)
            l->clear();
        return;
    }
    const int zeile = l->currentRow();
    if (zeile < 0)
        return;
    // Taken as a copy, because the item itself is deleted further down.
    const QString name = l->item(zeile)->text();
    bool ok = false;
    if (liste == 0) {
        ok = SymbolleisteLöschen(Programm().LokalesVerzeichnis, name);
    } else {
        // A refusal is no error and ends without a message, unlike a failed removal below.
        if (!TabellenlayoutLöschenFragen(name))
            return;
        ok = layoutgitter_->Layouts().Remove(name);
        if (!ok)
            MsgBox(QStringLiteral("Fehler bei der Löschfunktion!\rNr: 3011\rBeschreibung: Das Tabellen-Layout '") + name +
                       QStringLiteral("' konnte nicht gelöscht werden."),
                   vbOKOnly);
    }
    if (!ok)
        return;
    // takeItem() only detaches the item and passes it to the caller, who has to delete it.
    delete l->takeItem(zeile);
    // The new selection is worked out from the old row and the count after the removal, so the
    // order of these two lines matters.
    l->setCurrentRow(AuswahlNachLöschen(zeile, l->count()));
}

// Gathers the state of all pages into a new form and saves nothing itself. The number field may
// take over its typed text while this runs, although the method is const.
Optionsformular OptionenAllgemeines::FormularLesen() const
{
    // Starts from the loaded form, so values without a control, such as the old storage places,
    // are carried along.
    Optionsformular f = beiLaden_;
    auto an = [&](int i) { return Check1.at(i)->isChecked(); };
    f.Statuszeile = an(0);
    f.ArbeitsfensterMaximiert = an(1);
    f.ModaleFensterPositionen = an(2);
    f.TabellenOhneZebramuster = an(3);
    f.Tabellen3dAnzeige = an(28);
    f.EingabefelderHervorheben = an(6);
    f.SpeichernAbbruchmitTon = an(21);
    f.VariableFontGröße = an(4);
    f.GoBDmitOptionspasswort = an(27);
    f.AlleMandantenEinlesen = an(8);
    f.AutoSichernProgEnde = an(24);
    f.AnlagenmitErinnerungswertabschreiben = an(25);
    f.LöschsperreStammdaten = an(5);
    f.SperreMaskenGenerator = an(26);
    f.Schrift = schrift_;
    f.Symbolleistenschrift = symbolschrift_;
    f.Benutzerverwaltung = an(18);
    std::array<Passwortfeld*, 2> felder = {&f.Hauptpasswort, &f.Optionspasswort};
    // Each password ends in one of three states: a new one, a removal or no change. Both marks are
    // cleared first; typed text wins over a removal, though the two do not normally meet, because
    // typing resets the mark.
    for (size_t i = 0; i < 2; ++i) {
        felder[i]->Neu.reset();
        felder[i]->Entfernen = false;
        if (!MskText[i]->text().isEmpty())
            felder[i]->Neu = MskText[i]->text();
        else if (passwortEntfernen_[i])
            felder[i]->Entfernen = true;
    }
    f.GoBDProtokoll = int16_t(Combo1->currentIndex());
    f.Belegorientiert = an(7);
    // Stays -1 if no button of the group is checked. With button 6 checked the loop gives 6 - 5 =
    // 1.
    f.HauptMenuForm = -1;
    for (int i : {5, 6, 7})
        if (Option1.at(i)->isChecked()) {
            f.HauptMenuForm = int16_t(i - 5);
            break;
        }
    // A group of its own with the same rule; here the index is the value without any shift.
    f.IconFensterToolbarTextanzeige = -1;
    for (int i : {0, 1, 2, 3, 4})
        if (Option1.at(i)->isChecked()) {
            f.IconFensterToolbarTextanzeige = int16_t(i);
            break;
        }
    f.IconFensterBefehleEntfernbar = an(14);
    f.IconFensterLeisteSchliessbar = an(15);
    f.IconFensterToolbarKlein = an(13);
    f.IconFensterFixierenAktuell = an(16);
    f.IconFensterFixierenKomplett = an(17);
    f.VideoleisteFarbeHintergrund = farbeHintergrund_;
    f.VideoleisteFarbeText = farbeText_;
    // If the field refuses its text, the loaded delay stays in the form.
    if (TDBNumber1->Übernehmen(false)) {
        bool ok = false;
        const double v = TDBNumber1->Value().toDouble(&ok);
        // An empty field counts as 0. A number from -32768 to 32767 is cut to a whole one, so 250
        // stays 250. Anything else, such as 40000, becomes 100000, which lies outside that range
        // itself and so cannot be mistaken for a delay that was entered.
        f.VerzögerungVideoleisten = TDBNumber1->Value().isNull() ? 0 : ok && v >= -32768 && v <= 32767 ? int32_t(v) : 100000;
    }
    // The places chosen during the dialog; the old ones are still in f from the copy.
    f.SpeicherortNeu = speicherortNeu_;
    f.StammdatenProtokollFunktion = an(29);
    f.DruckKopienManuell = an(9);
    f.ReportdateiNichtÄnderbar = an(10);
    f.ReportZielSpeichern = an(11);
    f.EMailDruckMitDialog = an(12);
    f.SummenZeilenSofortBerechnen = an(22);
    f.ZeilenAbstandGenauer = an(23);
    f.VorschauSofortAnzeige = an(19);
    f.VorschaumitKomprimierung = an(20);
    f.EmailProvider = int16_t(Combo2->currentIndex());
    return f;
}

// The button OK ends here. Input is completed first, then the form is read and handed over, and
// only a successful takeover reaches the main window and closes the dialog.
void OptionenAllgemeines::speichern()
{
    // What is being typed counts as typed; a number the field refuses stops the OK with its
    // message, and nothing is taken over.
    if (!EingabeAbschließen(this) || !FelderAnnehmbar({TDBNumber1}))
        return;
    // Gets the new and the loaded form, so that it can tell what has changed.
    const Optionsübernahme e = OptionenÜbernehmen(FormularLesen(), beiLaden_);
    if (!e.Übernommen)
        return;   // the message is shown; the window stays open
    // Has to follow the takeover, since it reads the toolbar font from Programm() and not from
    // this dialog.
    hauptfensterAnpassen(e);
    accept();
}

// Brings the main window in line with the saved options. Without a main window, or with one that
// is no QMainWindow, there is nothing to adapt and the options are saved all the same.
void OptionenAllgemeines::hauptfensterAnpassen(const Optionsübernahme& e)
{
    Hauptfensterdienst* h = HauptfensterdienstHolen();
    if (!h)
        return;
    auto* m = qobject_cast<QMainWindow*>(h->Fenster());
    if (!m)
        return;
    m->statusBar()->setVisible(e.Statuszeile);
    // Fonts are touched only if the toolbar font has changed, which spares the window a new layout
    // on every OK.
    if (e.SymbolleistenschriftNeu) {
        QFont f(Programm().Symbolleistenschrift.Name);
        if (Programm().Symbolleistenschrift.Groesse > 0)
            f.setPointSizeF(Programm().Symbolleistenschrift.Groesse);
        if (m->menuBar())
            m->menuBar()->setFont(f);
        // The search goes down through all levels, so toolbars inside child windows get the font
        // as well.
        for (QToolBar* t : m->findChildren<QToolBar*>())
            t->setFont(f);
        m->statusBar()->setFont(f);
    }
    // The client's fields anew, with the search name of the client's record.
    h->StatuszeileAktualisieren(true, MandantSuchnameLesen());
}

// Lets the user choose a new folder for place i. The choice starts from the old place each time,
// not from one picked earlier in the same dialog, and waits in speicherortNeu_ until OK.
void OptionenAllgemeines::Speicherort_Click(int i)
{
    const auto gewählt = SpeicherortGewählt(beiLaden_.SpeicherortAlt[size_t(i)], OrdnerWählen(i, beiLaden_.SpeicherortAlt[size_t(i)]));
    if (!gewählt)
        return;
    speicherortNeu_[size_t(i)] = *gewählt;
    Speicherort[size_t(i)]->setText(Zeilen(SpeicherortBeschriftung(beiLaden_.SpeicherortAlt[size_t(i)], *gewählt)));
    // Now there is a new place to copy to; showEvent() had switched the button off.
    Commask1[size_t(15 + i)]->setEnabled(true);
}

// Works on the two colour members and the sample; the options themselves change only on OK.
void OptionenAllgemeines::VideoleisteFarbe_Click()
{
    const int wahl = PopupAuswahl({QStringLiteral("Farbe für den Hintergrund auswählen"), QStringLiteral("Farbe für die Textanzeige auswählen"),
                                   QString(), QStringLiteral("Abbruch;Ende")},
                                  true, this, QString(), 0, 0);
    // Closing the popup without a choice ends as "Abbruch" does.
    if (wahl != 1 && wahl != 2)
        return;
    // A reference, so the chosen colour is both the starting value of the colour dialog and the
    // target of its result.
    int32_t& farbe = wahl == 1 ? farbeHintergrund_ : farbeText_;
    const QColor neu = QColorDialog::getColor(AlsFarbe(farbe), this, wahl == 1 ? QStringLiteral("Farbe für den Hintergrund")
                                                                               : QStringLiteral("Farbe für die Textanzeige"));
    // An invalid colour means the dialog was cancelled; the old colour stays.
    if (!neu.isValid())
        return;
    farbe = AlsRgb(neu);
    farbeAnzeigen();
}

// Opens the user administration on the settings table of the open client. It works directly on
// that table, so its result does not wait for the OK of this dialog.
void OptionenAllgemeines::benutzerverwaltung()
{
    Programmstatus& p = Programm();
    const Mandantstatus& m = OffenerMandant();
    // Without an open client there is no table to pass on, so the message comes before anything is
    // opened.
    if (!m.EinstellungenTabelle) {
        MsgBox(QStringLiteral("Fehler bei der Benutzerverwaltung.\rNr: 3420\rBeschreibung: Es ist kein Mandant geöffnet."), vbOKOnly);
        return;
    }
    // Place and size of the main window are handed over; all four stay 0 if there is none.
    float höhe = 0, breite = 0, links = 0, oben = 0;
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        if (QWidget* w = h->Fenster()) {
            höhe = float(w->height());
            breite = float(w->width());
            links = float(w->x());
            oben = float(w->y());
        }
    mBenutzer b;
    b.ProgrammVersion(1);
    b.ProgrammAnzSchutz(106);
    // The file name is appended without a separator, so the two parts have to bring it themselves.
    b.Daten(m.EinstellungenTabelle, Optionen().TabellenOhneZebramuster, p.LokalesVerzeichnis + IniDateiname,
            QStringLiteral("QZ-Buch für Windows"), höhe, breite, links, oben, Optionen().ModaleFensterPositionen, 861,
            Optionen().VariableFontGröße, p.Hilfedatei);
}

// Prints the log of the open client. The records are read once and used for every pass of the loop
// below.
void OptionenAllgemeines::protokollDrucken()
{
    auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return;
    dao::RecordsetPtr rs;
    try {
        // Descending by running number, so the newest action is printed first.
        rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Aktionsprotokoll ORDER BY LfdNr DESC"), dao::RecordsetTyp::Snapshot);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Lesen des Aktionsprotokolls!\r") + dao::Fehlerzeilen(f), vbOKOnly);
        return;
    }
    Druckparameter& dp = DruckParameter();
    // Goes round again as long as the designer was asked for: after working on the report the user
    // gets the selection once more and can then print it.
    do {
        QCoreApplication::processEvents();
        // Set anew in each pass, because the selection works on the same shared parameters.
        dp.Projektart = 2;
        dp.Reportart = 2;
        dp.AlleReportarten = false;
        bool abbruch = false;
        // A cancel leaves the loop by break, whatever DesignerAufrufen says at that point.
        ReportAuswahl(Reportname::Aktionsprotokoll, abbruch);
        if (abbruch)
            break;
        Variablenliste variablen(1);
        variablen.push_back({QStringLiteral("Allgemeines.ReportTitel"), Variant(ProtokollTitel), Reporttyp::Text});
        ReportMandantVariablen(variablen);
        // A copy of the number of copies, so printing cannot change the shared parameter through
        // it.
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(rs.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, kopien,
                      windowTitle(), nullptr, QString());
    } while (dp.DesignerAufrufen);
}

// The single entry point for the buttons; the Del key in the two lists comes here as well, with 4
// or 6. The numbers are those of the table Knöpfe.
void OptionenAllgemeines::Commask1_Click(int index)
{
    switch (index) {
    case 0: reject(); break;
    case 1: speichern(); break;
    case 2:
    case 3: {
        // A reference to the font the button stands for; one branch serves both.
        Schriftangabe& s = index == 2 ? schrift_ : symbolschrift_;
        QString name = s.Name;
        // The selection works with whole sizes. The stored size, for example 8.25, is replaced
        // only if the choice is confirmed; a cancel keeps the fraction.
        int größe = SchriftgrößeGerundet(s.Groesse);
        if (SchriftWählen(this, name, größe)) {
            s.Name = name;
            s.Groesse = größe;
            schriftInfoAnzeigen();
        }
        break;
    }
    case 4: listeLöschen(0, false); break;
    case 5: listeLöschen(0, true); break;
    case 6: listeLöschen(1, false); break;
    case 7: listeLöschen(1, true); break;
    case 8: benutzerverwaltung(); break;
    case 9: TabellendruckGrundwerte(); break;
    case 10: ReportdruckGrundwerte(); break;
    // Buttons 11 to 14 stand for places 0 to 3, so 13 changes place 2.
    case 11: case 12: case 13: case 14: Speicherort_Click(index - 11); break;
    case 15: case 16: case 17: case 18:
        // Works at once with the old and the newly chosen folder, before OK. The buttons are
        // enabled only after a new place has been set, so there is a target.
        SpeicherortKopieren(index - 15, beiLaden_.SpeicherortAlt[size_t(index - 15)], speicherortNeu_[size_t(index - 15)]);
        break;
    case 20: {
        // The mail settings are saved by their own OK and are independent of the OK of this
        // dialog.
        EMailEinstellungen d(this);
        d.exec();
        Commask1[20]->setFocus();
        break;
    }
    // After the question all four places point to the program directory. The text is put together
    // here, so it names the old and the new folder even where both are the same.
    case 21:
        if (SpeicherorteZurücksetzenFragen())
            for (int i = 0; i < 4; ++i) {
                speicherortNeu_[size_t(i)] = Programm().Programmverzeichnis;
                Speicherort[size_t(i)]->setText(Zeilen(QStringLiteral("Alt: ") + beiLaden_.SpeicherortAlt[size_t(i)] + u'\r' +
                                                       QStringLiteral("Neu: ") + speicherortNeu_[size_t(i)]));
                Commask1[size_t(15 + i)]->setEnabled(true);
            }
        break;
    case 22: protokollDrucken(); break;
    case 23: ProtokolltabellenZurücksetzen(); break;
    default: break;
    }
}

// Runs its settings once, on the first showing; the state a user has brought about since then is
// not reset if the window is shown again.
void OptionenAllgemeines::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (fensterAktiviert_)
        return;
    const Mandantstatus& m = OffenerMandant();
    Check1[18]->setEnabled(m.AdministratorAngemeldet);
    Commask1[8]->setEnabled(m.BenutzerverwaltungAktiv && m.AdministratorAngemeldet);
    // Nothing can be copied yet: each button waits until a new folder has been chosen for its
    // place.
    for (int i = 15; i <= 18; ++i)
        Commask1[size_t(i)]->setEnabled(false);
    VSIndexTab1->setCurrentIndex(LetzteSeiteLesen());
    // Needed besides the handler of currentChanged, since Qt sends no signal when the stored page
    // is the one already shown. For page 0 the print button would otherwise stay enabled.
    Commask1[22]->setEnabled(VSIndexTab1->currentIndex() == 4);
    // From now on the box of the user administration may switch its button.
    fensterAktiviert_ = true;
}

// Passed on OK and on "Abbruch" alike, so the last page is remembered either way and no status
// text of this dialog stays behind in the main window.
void OptionenAllgemeines::done(int r)
{
    LetzteSeiteSchreiben(VSIndexTab1->currentIndex());
    Statustext(QString());
    QDialog::done(r);
}

// A key that a control leaves unhandled travels up to the dialog, where QDialog would close on Esc
// and press the default button on Enter.
void OptionenAllgemeines::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close the window; Enter is handled by the preview.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Finds the text for the control that has just got the focus. Special cases stand before general
// ones; a control without a rule gives an empty text, which clears the previous one.
QString OptionenAllgemeines::statustext(QWidget* w) const
{
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->text() + QStringLiteral(" ein/aus");
    if (auto* o = qobject_cast<QRadioButton*>(w)) {
        // The group box became the parent when the button was put into its layout, so its title
        // can open the sentence: "Hauptmenü auf mit allen Funktionen einstellen".
        auto* box = qobject_cast<QGroupBox*>(o->parentWidget());
        return (box ? box->title() : QString()) + QStringLiteral(" auf ") + o->text() + QStringLiteral(" einstellen");
    }
    if (w == MskText[0] || w == MskText[1])
        return w->toolTip();
    if (w == List1[0] || w == List1[1])
        return w->property("Tag").toString() + QStringLiteral(" bearbeiten");
    if (w == TDBGrid1)
        return QStringLiteral("Statusinformationen der aktuellen Mandanten-Datenbank");
    // The tab bar is a widget of its own inside the tab control, and it is the one that gets the
    // focus.
    if (w == VSIndexTab1 || w == VSIndexTab1->tabBar())
        return QStringLiteral("Wählen der Einstell-Optionen");
    // OK and "Abbruch" have no tooltip, so they must be caught before the general rule for
    // buttons.
    if (w == Commask1[1])
        return QStringLiteral("Speichert die Einstellungen");
    if (w == Commask1[0])
        return QStringLiteral("Abbruch ohne Speicherung");
    if (qobject_cast<QZXPButton*>(w) || qobject_cast<QPushButton*>(w))
        return w->toolTip();
    return QString();
}

// Sees the events of the child controls before they do. A focus change only sets the status text
// and then goes on as usual; clicks and keys that are dealt with here return true and do not reach
// the control.
bool OptionenAllgemeines::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        Statustext(statustext(w));
    } else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (w == SchriftInfo) {
            // Presses the font button instead of calling the selection, so both ways run through
            // the same handler.
            Commask1[2]->setValue(true);
            return true;
        }
        if (w == SchriftInfoSymbolleiste) {
            Commask1[3]->setValue(true);
            return true;
        }
        if (w == VideoleisteFarbe) {
            // A label has no click signal, which is why the release of the left button is caught
            // here; the same goes for the storage places below.
            VideoleisteFarbe_Click();
            return true;
        }
        for (int i = 0; i < 4; ++i)
            if (w == Speicherort[size_t(i)]) {
                Speicherort_Click(i);
                return true;
            }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The grid or a part inside it handles Enter itself; returning false leaves the key to
            // it.
            if (qobject_cast<TDBGrid*>(w) || qobject_cast<TDBGrid*>(w->parentWidget()))
                return false;
            if (auto* b = qobject_cast<QZXPButton*>(w)) {
                b->setValue(true);
                return true;
            }
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                b->click();
                return true;
            }
            // The typed number is taken over before the focus moves on.
            if (auto* n = qobject_cast<TDBNumber*>(w))
                n->Übernehmen(false);
            // In every other control Enter acts like Tab.
            focusNextChild();
            return true;
        case Qt::Key_Escape:
            // Swallowed before the control sees it, so Esc neither closes the window nor discards
            // an entry.
            return true;
        case Qt::Key_F1:
            HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
            return true;
        case Qt::Key_Delete:
            if (w == List1[0]) {
                // Del does the same as the button under the list, including its questions.
                Commask1_Click(4);
                return true;
            }
            if (w == List1[1]) {
                Commask1_Click(6);
                return true;
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------

EMailEinstellungen::EMailEinstellungen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EMailEinstellungen"));
    setWindowTitle(QStringLiteral("EMail-Einstellungen (Postausgangsserver)"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The settings are read when the dialog is built; the fields show that state until OK.
    const SmtpEinstellungen e = MailserverLesen();
    Server = benannt(new QLineEdit(e.Server), QStringLiteral("Server"));
    Port = benannt(new QLineEdit(QString::number(e.Port)), QStringLiteral("Port"));
    // The mask lets through up to five digits but requires none, so an empty field or 99999 is
    // possible and Speichern() has to check the range.
    Port->setInputMask(QStringLiteral("00000"));
    Verschluesselung = benannt(new QComboBox, QStringLiteral("Verschluesselung"));
    // The order must match the values of SmtpVerschlüsselung, because the index is set from one
    // and cast back into it.
    Verschluesselung->addItems({QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS"), QStringLiteral("Keine")});
    Verschluesselung->setCurrentIndex(int(e.Verschlüsselung));
    Benutzer = benannt(new QLineEdit(e.Benutzer), QStringLiteral("Benutzer"));
    Absender = benannt(new QLineEdit(e.Absender), QStringLiteral("Absender"));
    auto* ok = benannt(new QPushButton(QStringLiteral("OK")), QStringLiteral("OK"));
    auto* abbruch = benannt(new QPushButton(QStringLiteral("Abbruch")), QStringLiteral("Abbruch"));
    // Enter in a field therefore confirms the dialog, unlike in the options window.
    ok->setDefault(true);
    // Saved before closing, while the fields are being read; "Abbruch" closes without writing.
    connect(ok, &QPushButton::clicked, this, [this] {
        Speichern();
        accept();
    });
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    auto* raster = new QGridLayout(this);
    const std::pair<const char*, QWidget*> zeilen[] = {{"Server:", Server}, {"Port:", Port}, {"Verschlüsselung:", Verschluesselung},
                                                       {"Benutzer:", Benutzer}, {"Absender:", Absender}};
    // Counts the grid rows: the five fields take 0 to 4, the note takes 5 and the buttons 6, so a
    // new field moves the rest down by itself.
    int r = 0;
    for (const auto& [text, feld] : zeilen) {
        raster->addWidget(new QLabel(QString::fromUtf8(text)), r, 0);
        raster->addWidget(feld, r++, 1);
    }
    auto* hinweis = new QLabel(QStringLiteral("Das Passwort wird nicht gespeichert: es wird beim ersten Versand\n"
                                              "einer E-Mail im Programmlauf abgefragt."));
    raster->addWidget(hinweis, r++, 0, 1, 2);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch();
    knöpfe->addWidget(ok);
    knöpfe->addWidget(abbruch);
    raster->addLayout(knöpfe, r, 0, 1, 2);
    raster->setColumnMinimumWidth(1, 280);
}

// Reads the stored settings again and overwrites what the dialog shows, so values without a field
// here are kept.
void EMailEinstellungen::Speichern()
{
    SmtpEinstellungen e = MailserverLesen();
    e.Server = Server->text().trimmed();
    bool ok = false;
    const int port = Port->text().trimmed().toInt(&ok);
    // 587 is taken over; an empty field, 0 or 70000 leaves the stored port as it was, without a
    // message.
    if (ok && port > 0 && port < 65536)
        e.Port = port;
    // An index of -1, when nothing is selected, becomes 0 and so STARTTLS; the cast never gets a
    // value outside the list.
    e.Verschlüsselung = SmtpVerschlüsselung(std::clamp(Verschluesselung->currentIndex(), 0, 2));
    e.Benutzer = Benutzer->text().trimmed();
    e.Absender = Absender->text().trimmed();
    // Emptied before writing, as the note in the dialog promises: the password is not to be
    // stored.
    e.Kennwort.clear();
    MailserverSchreiben(e);
}
