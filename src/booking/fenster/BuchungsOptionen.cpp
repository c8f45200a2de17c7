// The booking options dialog: its pages and controls over the options model, the mask page's
// element editing, colours and input order, the status texts and tool tips, Enter as Tab and F1.
#include "booking/fenster/BuchungsOptionen.h"

#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "comdlg/clsTooltip.h"
#include "core/Belegkreise.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Benennung.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Prueftabelle.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"

namespace {

// The titles are UTF-8 literals with umlauts and so go through fromUtf8; the parent given here
// owns the group.
QGroupBox* Gruppe(const char* titel, QWidget* eltern)
{
    return new QGroupBox(QString::fromUtf8(titel), eltern);
}

// The position in this list is the number kept in Stil1, from 0 for "Links" to 3 for "Unten".
// Reordering the texts would change the meaning of values already stored.
const char* const Beschriftungspositionen[] = {"Links", "Oben", "Rechts", "Unten"};
// The position is the number kept in Stil2: "Links oben" is 0, "Zentriert zentriert" is 4 and
// "Rechts unten" is 8.
const char* const Beschriftungsausrichtungen[] = {"Links oben",      "Links zentriert", "Links unten",
                                                  "Zentriert oben",  "Zentriert zentriert", "Zentriert unten",
                                                  "Rechts oben",     "Rechts zentriert", "Rechts unten"};

}  // namespace

// The order matters. The controls must exist before anzeigen fills them, the model must be loaded
// before it is shown, and the tips look the controls up by object name and borrow button texts.
// The signal handlers are already connected while anzeigen runs, which is why it raises lädt_.
BuchungsOptionen::BuchungsOptionen(bool aufrufSperre, QWidget* parent) : QDialog(parent), Modell(aufrufSperre)
{
    setObjectName(QStringLiteral("BuchungsOptionen"));
    setWindowTitle(QStringLiteral("Optionen Buchungsmaske"));
    setModal(true);
    aufbauen();
    Modell.Laden();
    anzeigen();
    tipsEinrichten();
}

BuchungsOptionen::~BuchungsOptionen() = default;

// ----- building -----------------------------------------------------------------------------------

void BuchungsOptionen::aufbauen()
{
    // The check boxes are created first with the dialog as parent, and the pages below pick them
    // by index. That index is also the one in Werte.Schalter, so a box can move to another group
    // without touching the stored values.
    for (int i = 0; i < BuchungsoptionenSchalter; ++i)
        Check1[size_t(i)] = Benannt(new QCheckBox(BuchungsoptionenModell::Schaltertext(i), this), Indexname("Check1", i));
    // The order of the indices is the order on the page. Adding a box to the layout also hands it
    // over to the group that carries the layout.
    const auto schalter = [this](QVBoxLayout* l, std::initializer_list<int> indizes) {
        for (int i : indizes)
            l->addWidget(Check1[size_t(i)]);
    };
    // Radio buttons exclude each other when they share a parent, so each set needs a group of its
    // own. The buttons get names such as "Vorlage.Option(0)", from which eventFilter takes the set
    // name back. The array holds three buttons, so no more than three texts may be passed.
    const auto optionen = [this](std::array<QRadioButton*, 3>& knöpfe, const char* satz, std::initializer_list<const char*> texte,
                                 QGroupBox* gruppe, QVBoxLayout* l) {
        gruppe->setProperty("Optionssatz", QString::fromUtf8(satz));
        int i = 0;
        for (const char* t : texte) {
            knöpfe[size_t(i)] = Benannt(new QRadioButton(QString::fromUtf8(t), gruppe),
                                        QStringLiteral("%1.Option(%2)").arg(QString::fromUtf8(satz)).arg(i));
            l->addWidget(knöpfe[size_t(i)]);
            ++i;
        }
    };

    auto* haupt = new QVBoxLayout(this);
    VideoSoftIndexTab1 = Benannt(new QTabWidget(this), QStringLiteral("VideoSoftIndexTab1"));
    haupt->addWidget(VideoSoftIndexTab1, 1);

    // ----- Allgemeines -----
    auto* seite0 = new QWidget;
    auto* g0 = new QGridLayout(seite0);
    {
        auto* kopier = Gruppe("Kopierfelder für neue Buchungen", seite0);
        auto* l = new QVBoxLayout(kopier);
        Kopierfelder = Benannt(new QListWidget(kopier), QStringLiteral("Kopierfelder"));
        l->addWidget(Kopierfelder);
        g0->addWidget(kopier, 0, 0, 3, 1);

        auto* vorlagen = Gruppe("Vorlagenbehandlung", seite0);
        auto* lv = new QVBoxLayout(vorlagen);
        schalter(lv, {5, 6, 7, 8});
        g0->addWidget(vorlagen, 0, 1);

        auto* speicher = Gruppe("Automatische Vorlagenspeicherung", seite0);
        auto* ls = new QVBoxLayout(speicher);
        // The set sits in an inner group named "Vorlage", drawn flat and without margins, because
        // the outer group also holds a check box that does not belong to it.
        auto* vorlageSatz = Benannt(new QGroupBox(speicher), QStringLiteral("Vorlage"));
        vorlageSatz->setFlat(true);
        auto* lvs = new QVBoxLayout(vorlageSatz);
        lvs->setContentsMargins(0, 0, 0, 0);
        optionen(Vorlage, "Vorlage", {"Nein", "Ja ohne Abfrage", "Ja mit Abfrage"}, vorlageSatz, lvs);
        ls->addWidget(vorlageSatz);
        schalter(ls, {14});
        g0->addWidget(speicher, 1, 1);

        auto* ea = Gruppe("Anzeigeformat EA-Kürzel", seite0);
        auto* le = new QVBoxLayout(ea);
        Combo2 = Benannt(new QComboBox(ea), QStringLiteral("Combo2"));
        le->addWidget(Combo2);
        schalter(le, {4});
        g0->addWidget(ea, 2, 1);

        auto* eingabe = Gruppe("Speicherfeld / Eingabehilfe / Suchlisten", seite0);
        auto* lg = new QGridLayout(eingabe);
        Combo3 = Benannt(new QComboBox(eingabe), QStringLiteral("Combo3"));
        // The fields are filled in later by anzeigen; sizing by a minimum of 18 characters keeps a
        // long field name from widening the page.
        Combo3->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        Combo3->setMinimumContentsLength(18);
        lg->addWidget(new QLabel(QStringLiteral("Speicherfeld"), eingabe), 0, 0);
        lg->addWidget(Combo3, 0, 1);
        // The row counter runs on through both loops: the four check boxes take rows 1 to 4, the
        // two number fields rows 5 and 6.
        int zeile = 1;
        for (int i : {11, 12, 13, 21})
            lg->addWidget(Check1[size_t(i)], zeile++, 0, 1, 2);
        const char* zahltexte[] = {"Zeilen in Suchlisten:", "Breite in %:"};
        // A spin box moves a value outside its range to the nearest limit, so a loaded row count
        // of 1 is shown as 2 and is also taken over as 2 on OK.
        const int grenzen[2][2] = {{2, 99}, {20, 100}};
        for (int i = 0; i < 2; ++i) {
            TDBNumber1[size_t(i)] = Benannt(new QSpinBox(eingabe), Indexname("TDBNumber1", i));
            TDBNumber1[size_t(i)]->setRange(grenzen[i][0], grenzen[i][1]);
            lg->addWidget(new QLabel(QString::fromUtf8(zahltexte[i]), eingabe), zeile, 0);
            lg->addWidget(TDBNumber1[size_t(i)], zeile++, 1);
        }
        g0->addWidget(eingabe, 0, 2);

        auto* sonst = Gruppe("Sonstige Einstellungen", seite0);
        auto* lo = new QVBoxLayout(sonst);
        schalter(lo, {10, 9});
        g0->addWidget(sonst, 1, 2);
        // Row 3 holds no group on this page and takes the spare height, so the groups keep to the
        // top.
        g0->setRowStretch(3, 1);
    }
    VideoSoftIndexTab1->addTab(seite0, QStringLiteral("Allgemeines"));

    // ----- Maskenaufbau -----
    auto* seite1 = new QWidget;
    auto* g1 = new QGridLayout(seite1);
    {
        auto* elemente = Gruppe("Maskenelemente", seite1);
        auto* l = new QGridLayout(elemente);
        List1[0] = Benannt(new QListWidget(elemente), Indexname("List1", 0));
        l->addWidget(List1[0], 0, 0, 7, 1);
        // The list spans seven rows while the fields beside it use rows 0 to 5; the empty last row
        // takes the spare height and keeps those fields together at the top.
        l->setRowStretch(6, 1);
        const char* texte[] = {"Beschriftung", "Hilfstext"};
        const char* tips[] = {"Bildschirmbeschriftung für das gewählten Maskenelement", "Hilfstext für das gewählten Maskenelement"};
        for (int i = 0; i < 2; ++i) {
            Text1[size_t(i)] = Benannt(new QLineEdit(elemente), Indexname("Text1", i));
            Text1[size_t(i)]->setToolTip(QString::fromUtf8(tips[i]));
            // Label and field alternate: for i = 0 they are in rows 0 and 1, for i = 1 in rows 2
            // and 3.
            l->addWidget(new QLabel(QString::fromUtf8(texte[i]), elemente), i * 2, 1, 1, 2);
            l->addWidget(Text1[size_t(i)], i * 2 + 1, 1, 1, 2);
        }
        FeldAusblenden = Benannt(new QCheckBox(QStringLiteral("am Bildschirm ausblenden"), elemente), QStringLiteral("FeldAusblenden"));
        l->addWidget(FeldAusblenden, 4, 1, 1, 2);
        const char* farbtexte[] = {"Textfarbe", "Hintergrundfarbe", "Textfarbe", "Hintergrundfarbe", "Eingabehintergrund"};
        const char* farbtips[] = {"Element-Textfarbe", "Element-Hintergrundfarbe", "Masken-Textfarbe", "Masken-Hintergrundfarbe",
                                  "Hintergrundfarbe bei Dateneingabe"};
        // Buttons 0 and 1 colour the selected element, 2 to 4 the whole mask. They are created
        // without a parent, because they go into two different groups; the layout that takes a
        // button gives it its parent. Some captions occur twice, and the tool tips tell those
        // apart.
        for (int i = 0; i < 5; ++i) {
            Farbe[size_t(i)] = Benannt(new QPushButton(QString::fromUtf8(farbtexte[i])), Indexname("Farbe", i));
            Farbe[size_t(i)]->setToolTip(QString::fromUtf8(farbtips[i]));
            connect(Farbe[size_t(i)], &QPushButton::clicked, this, [this, i] { Farbe_Click(i); });
        }
        l->addWidget(Farbe[0], 5, 1);
        l->addWidget(Farbe[1], 5, 2);
        l->setColumnStretch(0, 1);
        g1->addWidget(elemente, 0, 0, 2, 1);

        auto* folge = Gruppe("Eingabe-Reihenfolge", seite1);
        auto* lf = new QGridLayout(folge);
        List1[1] = Benannt(new QListWidget(folge), Indexname("List1", 1));
        lf->addWidget(List1[1], 0, 0, 4, 1);
        g1->addWidget(folge, 0, 1);

        auto* allgemein = Gruppe("Allgemeine Masken-Eigenschaften (Beschriftung u. Farben)", seite1);
        auto* la = new QGridLayout(allgemein);
        const char* combotexte[] = {"Position", "Ausrichtung"};
        const char* combotips[] = {"Feldbeschriftung Position", "Feldbeschriftung Ausrichtung"};
        for (int i = 0; i < 2; ++i) {
            Combo1[size_t(i)] = Benannt(new QComboBox(allgemein), Indexname("Combo1", i));
            Combo1[size_t(i)]->setToolTip(QString::fromUtf8(combotips[i]));
            la->addWidget(new QLabel(QString::fromUtf8(combotexte[i]), allgemein), i, 0);
            la->addWidget(Combo1[size_t(i)], i, 1);
        }
        // The three mask colours fill two columns: index 2 goes to row 2 column 0, index 3 to row
        // 2 column 1, and index 4 to row 3 column 0.
        for (int i = 2; i < 5; ++i)
            la->addWidget(Farbe[size_t(i)], 2 + (i - 2) / 2, (i - 2) % 2);
        g1->addWidget(allgemein, 1, 1);

        // The position in these arrays is the button's index in Commask1. Entries 0 and 1 are
        // placeholders, because Abbruch and OK are created below with the dialog's own buttons;
        // the loop must therefore not visit them.
        const char* knöpfe[] = {nullptr, nullptr, "▼", "▲", "Standard-Reihenfolge"};
        const char* knopftips[] = {nullptr, nullptr, "Eingabefeld nach unten verschieben", "Eingabefeld nach oben verschieben",
                                   "auf Standard-Eingabefolge zurücksetzen"};
        for (int i : {3, 2, 4}) {
            Commask1[size_t(i)] = Benannt(new QPushButton(QString::fromUtf8(knöpfe[i]), folge), Indexname("Commask1", i));
            Commask1[size_t(i)]->setToolTip(QString::fromUtf8(knopftips[i]));
            // The up arrow (3) goes to row 0, the down arrow (2) to row 1 and the reset button (4)
            // to row 2. They are also created in this order, which Qt uses as the default Tab
            // order.
            lf->addWidget(Commask1[size_t(i)], i == 3 ? 0 : i == 2 ? 1 : 2, 1);
        }
        g1->setColumnStretch(0, 3);
        g1->setColumnStretch(1, 2);
    }
    VideoSoftIndexTab1->addTab(seite1, QStringLiteral("Maskenaufbau"));

    // ----- Prüfen / Belege -----
    auto* seite2 = new QWidget;
    auto* g2 = new QGridLayout(seite2);
    {
        auto* kosten = Gruppe("Kostenstellenbuchungen", seite2);
        auto* l = new QVBoxLayout(kosten);
        schalter(l, {20, 1, 22, 0, 15, 16});
        g2->addWidget(kosten, 0, 0);

        auto* kreise = Gruppe("Hochzählbare Belegkreisläufe", seite2);
        auto* lk = new QVBoxLayout(kreise);
        auto* kreistabelle = new Prüftabelle(kreise);
        // A value of a receipt cycle is checked as it is typed.
        kreistabelle->Prüfung = [this](int zeile, int spalte, const QString& text) {
            // An empty answer accepts the text. Column 1 alone holds a typed value, and a row
            // beyond the model's cycles has nothing to be checked against.
            if (spalte != 1 || zeile >= int(Modell.Werte.Belegkreise.size()))
                return QString();
            // The length limit is read from the model at the moment of the check, so the lambda
            // keeps no copy that could become outdated.
            const QString fehler = BelegkreisWertFehler(zeile, text, Modell.Werte.Belegnummerlänge);
            return fehler.isEmpty() ? fehler : fehler + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
        };
        TDBGrid1 = Benannt(kreistabelle, QStringLiteral("TDBGrid1"));
        TDBGrid1->setColumnCount(3);
        TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Kreis"), QStringLiteral("aktueller Wert"), QStringLiteral("Aktion")});
        TDBGrid1->verticalHeader()->hide();
        TDBGrid1->horizontalHeader()->setStretchLastSection(true);
        lk->addWidget(TDBGrid1);
        g2->addWidget(kreise, 0, 1, 3, 1);

        auto* aktion = Benannt(Gruppe("Aktionen beim Jahreswechsel", seite2), QStringLiteral("BelegAktion"));
        auto* lj = new QVBoxLayout(aktion);
        optionen(BelegAktion, "BelegAktion",
                 {"Keine Aktion", "Kopieren, wenn kein Kreislauf im Folgejahr vorhanden ist",
                  "Immer Kopieren, ein vorhandener Kreislauf wird überschrieben"},
                 aktion, lj);
        g2->addWidget(aktion, 3, 1);

        auto* weitere = Gruppe("Weitere Prüfungen", seite2);
        auto* lw = new QVBoxLayout(weitere);
        schalter(lw, {3, 2});
        g2->addWidget(weitere, 1, 0);

        auto* belege = Benannt(Gruppe("Beleg-Dokumente", seite2), QStringLiteral("BelegDoku"));
        auto* lb = new QVBoxLayout(belege);
        schalter(lb, {17});
        optionen(BelegDoku, "BelegDoku",
                 {"PDF-Datei mit interner Anzeige", "Grafik-Datei mit interner Anzeige",
                  "Beleg-Datei inkl. E-Rechnung (XML) mit externer Anzeige"},
                 belege, lb);
        g2->addWidget(belege, 2, 0);

        auto* ustid = Gruppe("Prüfungen UStIdNr / ZM", seite2);
        auto* lu = new QGridLayout(ustid);
        // These two boxes are placed by hand because the helper takes a vertical layout, and this
        // group needs a grid for the label beside its field.
        lu->addWidget(Check1[19], 0, 0, 1, 2);
        lu->addWidget(Check1[18], 1, 0, 1, 2);
        TDBText1 = Benannt(new QLineEdit(ustid), QStringLiteral("TDBText1"));
        TDBText1->setToolTip(QStringLiteral("Die ersten beiden Zeichen, die bei einer UStIdNr gesperrt sein sollen (z.B. DE "
                                            "schließt deutsche IdNr aus)"));
        lu->addWidget(new QLabel(QStringLiteral("Sperre für diese Kennung:"), ustid), 2, 0);
        lu->addWidget(TDBText1, 2, 1);
        g2->addWidget(ustid, 3, 0);
        g2->setRowStretch(4, 1);
    }
    VideoSoftIndexTab1->addTab(seite2, QStringLiteral("Prüfen / Belege"));

    // ----- Pflichtfelder -----
    auto* seite3 = new QWidget;
    {
        auto* l = new QVBoxLayout(seite3);
        auto* pflichttabelle = new Prüftabelle(seite3);
        // An error text is stored with "|" and "~" as its separators: a text holding one is refused
        // as it is typed, so that nothing typed is dropped without a word.
        pflichttabelle->Prüfung = [](int, int spalte, const QString& text) {
            if (spalte != 2 || (!text.contains(u'|') && !text.contains(u'~')))
                return QString();
            return QStringLiteral("Die Zeichen \"|\" und \"~\" können in einem Fehlertext nicht verwendet werden.\r\r")
                   + QStringLiteral("Ihre Eingabe: ") + text + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
        };
        TDBGrid2 = Benannt(pflichttabelle, QStringLiteral("TDBGrid2"));
        TDBGrid2->setColumnCount(3);
        TDBGrid2->setHorizontalHeaderLabels({QStringLiteral("Eingabefeld"), QStringLiteral("Pflichtfeld"), QStringLiteral("Fehlertext")});
        TDBGrid2->verticalHeader()->hide();
        TDBGrid2->horizontalHeader()->setStretchLastSection(true);
        TDBGrid2->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
        l->addWidget(TDBGrid2);
    }
    VideoSoftIndexTab1->addTab(seite3, QStringLiteral("Pflichtfelder"));

    // ----- buttons -----
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch(1);
    // OK has index 1 and Abbruch index 0, but OK is created first and so comes before Abbruch in
    // the Tab order.
    Commask1[1] = Benannt(new QPushButton(QStringLiteral("OK"), this), Indexname("Commask1", 1));
    Commask1[0] = Benannt(new QPushButton(QStringLiteral("Abbruch"), this), Indexname("Commask1", 0));
    knöpfe->addWidget(Commask1[1]);
    knöpfe->addWidget(Commask1[0]);
    haupt->addLayout(knöpfe);
    // This loop has to follow the mask page, since buttons 2 to 4 are created there and each of
    // the five pointers is used here.
    for (int i = 0; i < 5; ++i) {
        // A push button in a dialog is an auto-default button and would react to Enter; in this
        // dialog Enter moves the focus on instead.
        Commask1[size_t(i)]->setAutoDefault(false);
        connect(Commask1[size_t(i)], &QPushButton::clicked, this, [this, i] { Commask1_Click(i); });
    }
    // The pictures of the pages and buttons; the arrows show theirs alone.
    const QString grafik = Programm().Grafikverzeichnis;
    const char* seitenbilder[] = {"Optionen", "Generator", "Kosten"};
    VideoSoftIndexTab1->setIconSize(QSize(24, 24));
    // Three of the four pages get a picture; the last one, "Pflichtfelder", stays without.
    for (int i = 0; i < 3; ++i)
        VideoSoftIndexTab1->setTabIcon(i, Bild(grafik, QString::fromUtf8(seitenbilder[i]), 32));
    const char* knopfbilder[] = {"Schließen", "OK", "Pfeilunten", "Pfeiloben", "Reihenfolge"};
    for (int i = 0; i < 5; ++i)
        Commask1[size_t(i)]->setIcon(Bild(grafik, QString::fromUtf8(knopfbilder[i]), 16));
    // The arrow characters set at creation are dropped now that the icons are in place; the tool
    // tips still say what the buttons do.
    for (int i : {2, 3})
        Commask1[size_t(i)]->setText(QString());

    connect(List1[0], &QListWidget::currentRowChanged, this, [this] { List1_Click(0); });
    // textEdited reports typing by the user and not setText, so showing another element does not
    // write its texts back. Each keystroke goes straight into the model's element copy; übernehmen
    // need not read these fields.
    for (int i = 0; i < 2; ++i)
        connect(Text1[size_t(i)], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (!lädt_)
                Modell.ElementtextSetzen(GewähltesElement(), i, text);
        });
    connect(FeldAusblenden, &QCheckBox::clicked, this, [this](bool an) {
        Modell.ElementAusblenden(GewähltesElement(), an);
        // Date, EA, the two accounts and the gross amount stay shown.
        FeldAusblenden->setChecked(Modell.Elementkopie[size_t(GewähltesElement())].Verborgen);
    });
    // The guard matters while the lists are filled: the first entry added to an empty combo box
    // makes index 0 current and emits the signal, which would overwrite the loaded style with 0
    // before it is shown. A negative index means no selection and is ignored too.
    for (int i = 0; i < 2; ++i)
        connect(Combo1[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (!lädt_ && index >= 0)
                (i == 0 ? Modell.Eigenschaftenkopie.Stil1 : Modell.Eigenschaftenkopie.Stil2) = int16_t(index);
        });
    // itemChanged also fires for changes made by the program. The flag is raised around the body
    // because setText on the action cell would otherwise call this handler again.
    connect(TDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (lädt_ || item->column() == 0)
            return;
        lädt_ = true;
        const int r = item->row();
        if (item->column() == 2) {
            // The text follows the check mark, which is the real value; the model receives it in
            // übernehmen.
            item->setText(item->checkState() == Qt::Checked ? QStringLiteral("Kopieren") : QStringLiteral("Hochzählen"));
        } else if (r < int(Modell.Werte.Belegkreise.size())) {
            // The table's check has taken the typed value already (a refused one stays in its editor).
            Modell.Werte.Belegkreise[size_t(r)].Wert = item->text();
        }
        lädt_ = false;
    });

    // Runs after the pages are built, since findChildren sees existing widgets alone; an editor
    // that a table opens later is not among them. The dialog itself is filtered as well, so that
    // keys its children leave unhandled still reach eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            w->installEventFilter(this);
    installEventFilter(this);
    resize(960, 580);
}

// ----- showing the values -----------------------------------------------------------------------

void BuchungsOptionen::anzeigen()
{
    // The flag keeps the handlers from writing half-filled controls back into the model. This
    // method is meant to run once after loading: the combo boxes and the element list are appended
    // to without being cleared, so a second run would double their entries.
    lädt_ = true;
    const Buchungsoptionswerte& w = Modell.Werte;
    Kopierfelder->clear();
    for (int n = 0; n < BuchungsoptionenKopierfelder; ++n) {
        auto* item = new QListWidgetItem(BuchungsoptionenModell::Kopierfeldname(n), Kopierfelder);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(w.Kopierfelder[size_t(n)] ? Qt::Checked : Qt::Unchecked);
    }
    Kopierfelder->setCurrentRow(0);
    // The stored number is used directly as the index of the radio button, so it must lie between
    // 0 and 2; the same holds for BelegDoku and BelegAktion.
    Vorlage[size_t(w.Vorlage)]->setChecked(true);
    for (int i = 0; i < BuchungsoptionenSchalter; ++i)
        Check1[size_t(i)]->setChecked(w.Schalter[size_t(i)]);
    BelegDoku[size_t(w.BelegDoku)]->setChecked(true);
    TDBText1->setText(w.UStIdNrKennungSperre);
    Combo2->addItems({QStringLiteral("Einnahme/Ausgabe"), QStringLiteral("Soll/Haben"), QStringLiteral("+/-")});
    // The position in the list is the stored format: 0 for "Einnahme/Ausgabe", 1 for "Soll/Haben",
    // 2 for "+/-".
    Combo2->setCurrentIndex(w.EAFormat);

    TDBGrid1->setRowCount(int(w.Belegkreise.size()));
    for (int r = 0; r < int(w.Belegkreise.size()); ++r) {
        const Belegkreiszeile& k = w.Belegkreise[size_t(r)];
        auto* kreis = new QTableWidgetItem(QString::number(k.Kreis));
        kreis->setFlags(kreis->flags() & ~Qt::ItemIsEditable);
        TDBGrid1->setItem(r, 0, kreis);
        TDBGrid1->setItem(r, 1, new QTableWidgetItem(k.Wert));
        auto* aktion = new QTableWidgetItem(k.Kopieren ? QStringLiteral("Kopieren") : QStringLiteral("Hochzählen"));
        // The cell can be ticked but not typed into, so its text changes through the check mark
        // alone.
        aktion->setFlags((aktion->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        aktion->setCheckState(k.Kopieren ? Qt::Checked : Qt::Unchecked);
        TDBGrid1->setItem(r, 2, aktion);
    }
    TDBGrid1->resizeColumnsToContents();
    BelegAktion[size_t(w.BelegAktion)]->setChecked(true);
    TDBNumber1[0]->setValue(w.ZeilenSuchlisten);
    TDBNumber1[1]->setValue(w.BreiteSuchlisten);
    Combo3->addItems(w.Speicherfelder);
    Combo3->setCurrentIndex(w.Speicherfeld);

    // With the lock set, the mask page (1) and the mandatory fields page (3) are disabled and
    // their controls stay unfilled. GewähltesElement then yields 0, and übernehmen and Farbe_Click
    // test the same lock.
    if (Modell.AufrufSperre) {
        VideoSoftIndexTab1->setTabEnabled(1, false);
        VideoSoftIndexTab1->setTabEnabled(3, false);
    } else {
        for (int nr = 1; nr <= MaskenelementAnzahl; ++nr)
            List1[0]->addItem(BuchungsoptionenModell::Elementname(nr));
        eingabefolgeAnzeigen(0);
        for (const char* t : Beschriftungspositionen)
            Combo1[0]->addItem(QString::fromUtf8(t));
        for (const char* t : Beschriftungsausrichtungen)
            Combo1[1]->addItem(QString::fromUtf8(t));
        Combo1[0]->setCurrentIndex(Modell.Eigenschaftenkopie.Stil1);
        Combo1[1]->setCurrentIndex(Modell.Eigenschaftenkopie.Stil2);
        // The mask colours do not depend on the selected element and are shown once here; buttons
        // 0 and 1 follow the selection in elementAnzeigen.
        for (int i = 2; i < 5; ++i)
            farbfeldZeigen(i);
        TDBGrid2->setRowCount(int(w.Pflichtfelder.size()));
        for (int r = 0; r < int(w.Pflichtfelder.size()); ++r) {
            const Pflichtfeldzeile& p = w.Pflichtfelder[size_t(r)];
            auto* feld = new QTableWidgetItem(p.Eingabefeld);
            feld->setFlags(feld->flags() & ~Qt::ItemIsEditable);
            TDBGrid2->setItem(r, 0, feld);
            auto* pflicht = new QTableWidgetItem;
            pflicht->setFlags((pflicht->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            pflicht->setCheckState(p.Pflicht ? Qt::Checked : Qt::Unchecked);
            TDBGrid2->setItem(r, 1, pflicht);
            TDBGrid2->setItem(r, 2, new QTableWidgetItem(p.Fehlertext));
        }
        TDBGrid2->resizeColumnsToContents();
        // Lowered before the first row is selected, because List1_Click ignores the selection
        // while the flag is up.
        lädt_ = false;
        List1[0]->setCurrentRow(0);
        // Called directly as well, since currentRowChanged stays silent if row 0 is already the
        // current one.
        elementAnzeigen();
    }
    lädt_ = false;
}

// List rows count from 0 and element numbers from 1, so row 0 is element 1. Without a selection
// the row is -1 and the result 0, which is no element; elementAnzeigen tests for that.
int BuchungsOptionen::GewähltesElement() const
{
    return List1[0]->currentRow() + 1;
}

void BuchungsOptionen::elementAnzeigen()
{
    const int nr = GewähltesElement();
    if (nr < 1 || nr > MaskenelementAnzahl)
        return;
    // The flag is set to false at the end and not to its former value, so a caller that still
    // needs the guard has to raise it again after this call.
    lädt_ = true;
    const Maskenelement& e = Modell.Elementkopie[size_t(nr)];
    Text1[0]->setText(e.Tag);
    Text1[1]->setText(e.Hilfetext);
    FeldAusblenden->setChecked(e.Verborgen);
    farbfeldZeigen(0);
    farbfeldZeigen(1);
    lädt_ = false;
}

// Buttons 0 and 1 show the colour of the selected element, 2 to 4 that of the mask. The caption
// turns white on a dark ground: dark blue #000080 has lightness 64 and gets white, light grey
// #C0C0C0 has 192 and gets black.
void BuchungsOptionen::farbfeldZeigen(int index)
{
    const QColor farbe = MaskenFarbe(Modell.Farbe(index, GewähltesElement()));
    Farbe[size_t(index)]->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;").arg(farbe.name(), farbe.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

// Builds the list anew from the model's order and selects the given row. The callers in
// Commask1_Click pass the row the model returns after a move, or 0 after a reset.
void BuchungsOptionen::eingabefolgeAnzeigen(int zeile)
{
    List1[1]->clear();
    for (int code : Modell.Eingabefolge) {
        auto* item = new QListWidgetItem(BuchungsoptionenModell::Eingabefeldname(code), List1[1]);
        item->setData(Qt::UserRole, code);
    }
    List1[1]->setCurrentRow(zeile);
}

// ----- commands -----------------------------------------------------------------------------------

void BuchungsOptionen::List1_Click(int index)
{
    // Selecting in the input order list (index 1) needs no reaction; the arrow buttons read its
    // current row when they are clicked.
    if (index == 0 && !lädt_)
        elementAnzeigen();
}

void BuchungsOptionen::Farbe_Click(int index)
{
    // Under the lock the element list is empty, so there is no element whose colour could be
    // changed.
    if (Modell.AufrufSperre)
        return;
    comdlg::ColorViewDLG dialog;
    dialog.setOwner(this);
    dialog.setExView(true);
    dialog.setColor(FarbeUmsetzen(Modell.Farbe(index, GewähltesElement())));
    // Model and button change only when the dialog is confirmed; otherwise the old colour stays in
    // both.
    if (dialog.Show()) {
        Modell.FarbeSetzen(index, GewähltesElement(), dialog.Color());
        farbfeldZeigen(index);
    }
    Farbe[size_t(index)]->setFocus();
}

void BuchungsOptionen::Commask1_Click(int index)
{
    // Index 0 is Abbruch, 1 is OK, and 2 to 4 change the input order. The order buttons alter the
    // model at once, but as Speichern is called under OK alone, leaving with Abbruch does not save
    // the new order.
    switch (index) {
    case 0:
        reject();
        break;
    case 1:
        // A value still being typed is taken first; one refused keeps the dialog open.
        if (!EingabeAbschließen(this) || !TabellenzellenNehmen())
            break;
        // übernehmen must come before Speichern: the switches, lists and check marks live in the
        // controls until then, and the model would otherwise save the values it loaded.
        übernehmen();
        Modell.Speichern();
        accept();
        break;
    case 2:
        // The model moves the entry and returns the row to select, so the selection goes along and
        // the button can be clicked several times in a row.
        eingabefolgeAnzeigen(Modell.EingabefolgeRunter(List1[1]->currentRow()));
        break;
    case 3:
        eingabefolgeAnzeigen(Modell.EingabefolgeHoch(List1[1]->currentRow()));
        break;
    case 4:
        Modell.EingabefolgeStandard();
        eingabefolgeAnzeigen(0);
        break;
    default:
        break;
    }
}

bool BuchungsOptionen::TabellenzellenNehmen()
{
    // Stops at the first table that refuses its text, so the second one is not asked and does not
    // add a message of its own. The casts rely on aufbauen having created both tables as
    // Prüftabelle; replacing one by a plain table widget would break them.
    return static_cast<Prüftabelle*>(TDBGrid1)->ZelleNehmen() && static_cast<Prüftabelle*>(TDBGrid2)->ZelleNehmen();
}

void BuchungsOptionen::reject()
{
    // "Abbruch", the close box and Esc drop the edits, but not a text typed into a table that the
    // table refuses without a word: its message comes, and the dialog stays with the text in its
    // cell (Esc in the cell takes back what was typed there).
    if (!TabellenzellenNehmen())
        return;
    // Goes to the base class and not to close(), which would lead back into this method.
    QDialog::reject();
}

// Collects what the controls hold into Modell.Werte. Element texts, hidden marks, colours, styles,
// the input order and the cycle values are missing here because their handlers have already put
// them into the model. The loops are bounded by both the control and the model, so a shorter one
// of the two is not overrun.
void BuchungsOptionen::übernehmen()
{
    Buchungsoptionswerte& w = Modell.Werte;
    for (int n = 0; n < BuchungsoptionenKopierfelder && n < Kopierfelder->count(); ++n)
        w.Kopierfelder[size_t(n)] = Kopierfelder->item(n)->checkState() == Qt::Checked;
    // The three radio sets have three buttons each and share one loop; a set without a checked
    // button keeps its old value.
    for (int i = 0; i < 3; ++i) {
        if (Vorlage[size_t(i)]->isChecked())
            w.Vorlage = i;
        if (BelegDoku[size_t(i)]->isChecked())
            w.BelegDoku = i;
        if (BelegAktion[size_t(i)]->isChecked())
            w.BelegAktion = i;
    }
    // A combo box without a selection reports -1, which becomes 0; for Combo3 below this happens
    // when the list of save fields is empty.
    w.EAFormat = std::max(0, Combo2->currentIndex());
    for (int i = 0; i < BuchungsoptionenSchalter; ++i)
        w.Schalter[size_t(i)] = Check1[size_t(i)]->isChecked();
    w.UStIdNrKennungSperre = TDBText1->text();
    w.ZeilenSuchlisten = TDBNumber1[0]->value();
    w.BreiteSuchlisten = TDBNumber1[1]->value();
    w.Speicherfeld = std::max(0, Combo3->currentIndex());
    // The check mark alone is read here; the typed value of the cycle was stored by the
    // itemChanged handler.
    for (int r = 0; r < TDBGrid1->rowCount() && r < int(w.Belegkreise.size()); ++r)
        w.Belegkreise[size_t(r)].Kopieren = TDBGrid1->item(r, 2)->checkState() == Qt::Checked;
    // Under the lock the table was not filled, so the mandatory fields keep the values that were
    // loaded.
    if (!Modell.AufrufSperre)
        for (int r = 0; r < TDBGrid2->rowCount() && r < int(w.Pflichtfelder.size()); ++r) {
            w.Pflichtfelder[size_t(r)].Pflicht = TDBGrid2->item(r, 1)->checkState() == Qt::Checked;
            w.Pflichtfelder[size_t(r)].Fehlertext = TDBGrid2->item(r, 2)->text();
        }
}

// ----- help -----------------------------------------------------------------------------------------

void BuchungsOptionen::tipsEinrichten()
{
    for (const Buchungsoptionentip& t : BuchungsoptionenTips()) {
        // The control is found by object name, so renaming one in aufbauen silently loses its tip:
        // an unknown name is skipped.
        auto* w = findChild<QWidget*>(t.Steuerelement);
        if (!w)
            continue;
        QString titel = t.Titel;
        // A tip without a title borrows the caption of its control, which works for check boxes,
        // radio buttons and push buttons; other controls keep an empty title.
        if (titel.isEmpty())
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                titel = b->text();
        auto tip = std::make_unique<comdlg::clsTooltip>();
        tip->DisplayTooltip(w, t.Text, titel, 1);
        // The dialog owns the tip objects through this list, so they last as long as the dialog
        // does.
        tips_.push_back(std::move(tip));
    }
}

bool BuchungsOptionen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // The cast relies on the filter being installed on widgets alone, as aufbauen does.
        auto* w = static_cast<QWidget*>(o);
        QString name = w->objectName();
        QString zeile;
        // The list of copy fields has a status text per entry, so the current entry's text is
        // passed along; other controls pass an empty one.
        if (w == Kopierfelder && Kopierfelder->currentItem())
            zeile = Kopierfelder->currentItem()->text();
        // A radio button is looked up under the name of its set: "Vorlage.Option(2)" becomes
        // "Vorlage".
        if (name.contains(QLatin1String(".Option(")))
            name = name.section(u'.', 0, 0);
        const QString text = BuchungsoptionenStatustext(name, zeile);
        // A control without a status text leaves the previous one standing.
        if (!text.isEmpty())
            Statustext(text);
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
            // Returning true ends the event here, so that F1 is not passed on to the control or
            // its parents and the help opens once.
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            // In a table Enter moves on from cell to cell as Tab does, the table's own rule (a cell
            // being typed is taken first).
            for (QTableWidget* tabelle : {TDBGrid1, TDBGrid2})
                if (o == tabelle || (o->isWidgetType() && tabelle->isAncestorOf(static_cast<QWidget*>(o))))
                    return QDialog::eventFilter(o, e);
            // Enter moves on like Tab everywhere else in the dialog.
            focusNextChild();
            // The key is used up by the move; passed on, it would also reach the control that had
            // the focus.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ----- registration -------------------------------------------------------------------------------

void BuchungsoptionenRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("BuchungsOptionen"), [](const Fensteraufruf& aufruf) -> QWidget* {
        // The caller may hand over either a map with the key "AufrufSperre" or the plain value. A
        // missing key or empty data converts to false, so the dialog then opens without the lock.
        const bool sperre = aufruf.Daten.typeId() == QMetaType::QVariantMap
                                ? aufruf.Daten.toMap().value(QStringLiteral("AufrufSperre")).toBool()
                                : aufruf.Daten.toBool();
        // The dialog is created on the heap with the main window as its parent, which deletes it
        // at the latest together with itself; showing it is left to the caller.
        return new BuchungsOptionen(sperre, aufruf.Hauptfenster);
    });
}
