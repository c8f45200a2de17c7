/*
 * Lets the user rework the menus and tool bars held in a Menülayout and rebuilds the main window
 * from it afterwards. The constructor builds three tabs, loads them from the layout and then
 * connects the widgets, whose handlers write straight into the caller's layout and set a changed
 * flag. List rows carry a key in Qt::UserRole, a band's Name or an index into Sammlung, so
 * handlers find their data without relying on captions. MDIForm1::MenüAnpassen checks the user
 * right, runs the dialog and rebuilds the menus if the flag is set.
 */
#include "shell/MenueAnpassen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/Meldungen.h"
#include "shell/TastaturAnpassen.h"

// The layout is held by reference and edited in place, so it must outlive the dialog, and closing
// in whatever way keeps the changes. Saved values go into the widgets before the handlers that
// write are connected; the other way round setChecked would fire them and mark the layout as
// changed on mere opening.
Anpassen::Anpassen(Menülayout& layout, bool gesperrt, QWidget* parent) : QDialog(parent), layout_(layout)
{
    setObjectName(QStringLiteral("Anpassen"));
    setWindowTitle(QStringLiteral("Anpassen"));
    auto* haupt = new QVBoxLayout(this);
    Register = new QTabWidget(this);
    Register->setObjectName(QStringLiteral("Register"));
    haupt->addWidget(Register);

    // Tool bars.
    auto* seite1 = new QWidget;
    auto* g1 = new QGridLayout(seite1);
    g1->addWidget(new QLabel(QStringLiteral("Symbolleiste"), seite1), 0, 0);
    Symbolleisten = new QListWidget(seite1);
    Symbolleisten->setObjectName(QStringLiteral("Symbolleisten"));
    // The list spans grid rows 1 to 5 while the buttons take rows 1 to 4; the stretch on row 5
    // takes up the spare height, so the buttons stay together at the top.
    g1->addWidget(Symbolleisten, 1, 0, 5, 1);
    Neu = new QPushButton(QStringLiteral("Neu"), seite1);
    Umbenennen = new QPushButton(QStringLiteral("Umbenennen"), seite1);
    Löschen = new QPushButton(QStringLiteral("Löschen"), seite1);
    Zurücksetzen = new QPushButton(QStringLiteral("Zurücksetzen"), seite1);
    Neu->setObjectName(QStringLiteral("Neu"));
    Umbenennen->setObjectName(QStringLiteral("Umbenennen"));
    Löschen->setObjectName(QStringLiteral("Löschen"));
    Zurücksetzen->setObjectName(QStringLiteral("Zurücksetzen"));
    g1->addWidget(Neu, 1, 1);
    g1->addWidget(Umbenennen, 2, 1);
    g1->addWidget(Löschen, 3, 1);
    g1->addWidget(Zurücksetzen, 4, 1);
    g1->setRowStretch(5, 1);
    Register->addTab(seite1, QStringLiteral("Symbolleiste"));

    // Commands.
    auto* seite2 = new QWidget;
    auto* g2 = new QGridLayout(seite2);
    g2->addWidget(new QLabel(QStringLiteral("Kategorien"), seite2), 0, 0);
    g2->addWidget(new QLabel(QStringLiteral("Befehle"), seite2), 0, 1);
    Kategorien = new QListWidget(seite2);
    Kategorien->setObjectName(QStringLiteral("Kategorien"));
    Befehle = new QListWidget(seite2);
    Befehle->setObjectName(QStringLiteral("Befehle"));
    g2->addWidget(Kategorien, 1, 0);
    g2->addWidget(Befehle, 1, 1);
    auto* unten = new QHBoxLayout;
    Beschreibung = new QPushButton(QStringLiteral("Beschreibung"), seite2);
    Beschreibung->setObjectName(QStringLiteral("Beschreibung"));
    Zielleiste = new QComboBox(seite2);
    Zielleiste->setObjectName(QStringLiteral("Zielleiste"));
    Hinzufügen = new QPushButton(QStringLiteral("Hinzufügen"), seite2);
    Hinzufügen->setObjectName(QStringLiteral("Hinzufügen"));
    Entfernen = new QPushButton(QStringLiteral("Entfernen"), seite2);
    Entfernen->setObjectName(QStringLiteral("Entfernen"));
    Tastatur = new QPushButton(QStringLiteral("Tastatur..."), seite2);
    Tastatur->setObjectName(QStringLiteral("Tastatur"));
    unten->addWidget(Beschreibung);
    unten->addWidget(Tastatur);
    unten->addStretch();
    unten->addWidget(Zielleiste);
    unten->addWidget(Hinzufügen);
    unten->addWidget(Entfernen);
    g2->addLayout(unten, 2, 0, 1, 2);
    Register->addTab(seite2, QStringLiteral("Befehle"));

    // Options.
    auto* seite3 = new QWidget;
    auto* v3 = new QVBoxLayout(seite3);
    auto* pers = new QGroupBox(QStringLiteral("Personalisierte Menüs"), seite3);
    auto* vp = new QVBoxLayout(pers);
    ZuletztVerwendete = new QCheckBox(QStringLiteral("Menüs zeigen zuletzt verwendete Befehle zuerst an"), pers);
    ZuletztVerwendete->setObjectName(QStringLiteral("ZuletztVerwendete"));
    VollständigNachVerzögerung = new QCheckBox(QStringLiteral("Nach kurzer Verzögerung vollständige Menüs anzeigen"), pers);
    VollständigNachVerzögerung->setObjectName(QStringLiteral("VollstaendigNachVerzoegerung"));
    NutzungZurücksetzen = new QPushButton(QStringLiteral("Zurücksetzen"), pers);
    NutzungZurücksetzen->setObjectName(QStringLiteral("NutzungZuruecksetzen"));
    vp->addWidget(ZuletztVerwendete);
    vp->addWidget(VollständigNachVerzögerung);
    vp->addWidget(NutzungZurücksetzen, 0, Qt::AlignLeft);
    v3->addWidget(pers);
    auto* weitere = new QGroupBox(QStringLiteral("Weitere Optionen"), seite3);
    auto* vw = new QGridLayout(weitere);
    SymboleVergrößern = new QCheckBox(QStringLiteral("Symbole vergrößern"), weitere);
    SymboleVergrößern->setObjectName(QStringLiteral("SymboleVergroessern"));
    QuickinfoAnzeigen = new QCheckBox(QStringLiteral("Quickinfo anzeigen"), weitere);
    QuickinfoAnzeigen->setObjectName(QStringLiteral("QuickinfoAnzeigen"));
    TastenInQuickinfo = new QCheckBox(QStringLiteral("Tastenkombinationen in Quickinfo anzeigen"), weitere);
    TastenInQuickinfo->setObjectName(QStringLiteral("TastenInQuickinfo"));
    Menüanimation = new QComboBox(weitere);
    Menüanimation->setObjectName(QStringLiteral("Menueanimation"));
    // The position of an entry is the number stored in Menülayout::Menüanimation, so reordering
    // these texts changes the meaning of saved layouts. The clamp below has to follow the number
    // of entries.
    Menüanimation->addItems({QStringLiteral("(Keine)"), QStringLiteral("Abwechselnd"), QStringLiteral("Entfalten"),
                             QStringLiteral("Abrollen")});
    vw->addWidget(SymboleVergrößern, 0, 0, 1, 2);
    vw->addWidget(QuickinfoAnzeigen, 1, 0, 1, 2);
    vw->addWidget(TastenInQuickinfo, 2, 0, 1, 2);
    vw->addWidget(new QLabel(QStringLiteral("Menüanimation"), weitere), 3, 0);
    vw->addWidget(Menüanimation, 3, 1);
    v3->addWidget(weitere);
    v3->addStretch();
    Register->addTab(seite3, QStringLiteral("Optionen"));

    Schließen = new QPushButton(QStringLiteral("Schließen"), this);
    Schließen->setObjectName(QStringLiteral("Schliessen"));
    haupt->addWidget(Schließen, 0, Qt::AlignRight);
    connect(Schließen, &QPushButton::clicked, this, &QDialog::accept);

    // The setting is an integer, and any value other than 0 shows as ticked. The handler further
    // down writes back just 1 or 0.
    ZuletztVerwendete->setChecked(layout_.PersonalisierteMenüs != 0);
    VollständigNachVerzögerung->setChecked(layout_.VollständigNachVerzögerung);
    SymboleVergrößern->setChecked(layout_.GroßeSymbole);
    QuickinfoAnzeigen->setChecked(layout_.QuickinfoAnzeigen);
    TastenInQuickinfo->setChecked(layout_.TastenInQuickinfo);
    // The value may come from a file that AusJson reads without a range check. A stored 7 selects
    // entry 3, while layout_ keeps the 7 until the user picks another entry.
    Menüanimation->setCurrentIndex(std::clamp(layout_.Menüanimation, 0, 3));
    leistenFüllen();
    // Categories appear in the order of their first tool in Sammlung. Tools without a category are
    // gathered under "(Keine)"; befehleFüllen makes the same substitution and the two texts must
    // stay equal, or that category would list nothing.
    QStringList kategorien;
    for (const Werkzeug& w : layout_.Sammlung) {
        const QString k = w.Kategorie.isEmpty() ? QStringLiteral("(Keine)") : w.Kategorie;
        if (!kategorien.contains(k))
            kategorien << k;
    }
    Kategorien->addItems(kategorien);
    Kategorien->setCurrentRow(0);
    // The row was selected before currentRowChanged is connected, so the first fill has to be
    // called by hand.
    befehleFüllen();

    connect(Kategorien, &QListWidget::currentRowChanged, this, [this] { befehleFüllen(); });
    // Reacts to the check box of a row. leistenFüllen blocks this signal while it rebuilds the
    // list, so what arrives here comes from the user.
    connect(Symbolleisten, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (Band* b = layout_.BandSuchen(item->data(Qt::UserRole).toString())) {
            b->Sichtbar = item->checkState() == Qt::Checked;
            geändert();
        }
    });
    connect(Neu, &QPushButton::clicked, this, [this] {
        const QString name = InputBox(QStringLiteral("Name der Symbolleiste"), QStringLiteral("Neue Symbolleiste anlegen")).trimmed();
        if (name.isEmpty())
            return;
        // The search covers all bands, not just tool bars. "Buchen" is therefore refused because a
        // popup menu already has that Name, while "buchen" passes since the comparison is
        // case-sensitive.
        if (layout_.BandSuchen(name)) {
            MsgBox(QStringLiteral("Eine Symbolleiste mit dem Namen '") + name + QStringLiteral("' ist bereits vorhanden."),
                   vbOKOnly | vbExclamation);
            return;
        }
        // The typed text becomes both the key and the caption, and the bar starts without tools.
        // Adding a band may move the others in memory, so a Band pointer must be fetched again
        // after this.
        Band b;
        b.Name = name;
        b.Beschriftung = name;
        b.Art = Bandart::Symbolleiste;
        layout_.Bänder.push_back(b);
        geändert();
        leistenFüllen();
    });
    connect(Umbenennen, &QPushButton::clicked, this, [this] {
        Band* b = gewählteLeiste();
        if (!b)
            return;
        // Just the caption changes. Name stays the key by which the reset, the deletion guard and
        // the saved file know the bar, so a renamed bar can still be reset to its design.
        const QString name = InputBox(QStringLiteral("Name der Symbolleiste"), QStringLiteral("Symbolleiste umbenennen"), b->Beschriftung).trimmed();
        if (name.isEmpty())
            return;
        b->Beschriftung = name;
        geändert();
        leistenFüllen();
    });
    connect(Löschen, &QPushButton::clicked, this, [this] {
        Band* b = gewählteLeiste();
        if (!b)
            return;
        // Tested by key, so the main bar stays protected after it has been given another caption.
        if (b->Name == u"mtbHauptleiste") {
            MsgBox(QStringLiteral("Die Funktionsleiste kann nicht gelöscht werden."), vbOKOnly | vbExclamation);
            return;
        }
        if (MsgBox(QStringLiteral("Sind Sie sicher, dass Sie die Symbolleiste löschen wollen?"), vbYesNo | vbQuestion,
                   QStringLiteral("Symbolleiste löschen"))
            != vbYes)
            return;
        // The name is copied first because b points into the container being shrunk. erase_if
        // moves later bands forward, and a comparison with b->Name would then change its value
        // halfway through.
        const QString name = b->Name;
        std::erase_if(layout_.Bänder, [&name](const Band& x) { return x.Name == name; });
        geändert();
        leistenFüllen();
    });
    connect(Zurücksetzen, &QPushButton::clicked, this, [this] {
        Band* b = gewählteLeiste();
        if (!b)
            return;
        // Takes the tools from a freshly built design layout and leaves caption and visibility
        // alone, which is why the lists need no refill. A bar the user created has no counterpart
        // there and ends up empty.
        const Menülayout entwurf = Entwurfslayout();
        if (const Band* e = entwurf.BandSuchen(b->Name))
            b->Werkzeuge = e->Werkzeuge;
        else
            b->Werkzeuge.clear();
        geändert();
    });
    connect(Hinzufügen, &QPushButton::clicked, this, [this] {
        Band* ziel = layout_.BandSuchen(Zielleiste->currentData().toString());
        const QListWidgetItem* item = Befehle->currentItem();
        if (!ziel || !item)
            return;
        const int i = item->data(Qt::UserRole).toInt();
        if (i < 0 || size_t(i) >= layout_.Sammlung.size())
            return;
        // The bar gets its own copy at the end, so later changes to the collection entry don't
        // reach it. Adding the same command twice gives two buttons.
        ziel->Werkzeuge.push_back(layout_.Sammlung[size_t(i)]);
        geändert();
    });
    connect(Entfernen, &QPushButton::clicked, this, [this] {
        Band* ziel = layout_.BandSuchen(Zielleiste->currentData().toString());
        const QListWidgetItem* item = Befehle->currentItem();
        if (!ziel || !item)
            return;
        const QString name = layout_.Sammlung[size_t(item->data(Qt::UserRole).toInt())].Name;
        // Searches from the back, so of several copies the one added last goes first. Separators
        // in the collection have no name and match nothing here.
        for (auto it = ziel->Werkzeuge.rbegin(); it != ziel->Werkzeuge.rend(); ++it)
            if (it->Name == name && !name.isEmpty()) {
                // erase needs a forward iterator, and base() points one element behind the reverse
                // one. With three tools and a hit on index 2, it.base() is the end, whereas
                // next(it).base() is index 2. The loop's iterators are invalid afterwards, hence
                // the immediate return.
                ziel->Werkzeuge.erase(std::next(it).base());
                geändert();
                return;
            }
    });
    connect(Beschreibung, &QPushButton::clicked, this, [this] {
        const QListWidgetItem* item = Befehle->currentItem();
        if (!item)
            return;
        const Werkzeug& w = layout_.Sammlung[size_t(item->data(Qt::UserRole).toInt())];
        // A tool without a description shows its caption instead, stripped of the mnemonic mark.
        MsgBox(w.Beschreibung.isEmpty() ? OhneUnd(w.Beschriftung) : w.Beschreibung, vbOKOnly | vbInformation,
               QStringLiteral("Befehlsbeschreibung"));
    });
    // gesperrt is captured by value because the click comes long after the constructor's parameter
    // is gone. The button stays enabled in a locked dialog, and the short-cut dialog receives the
    // lock itself.
    connect(Tastatur, &QPushButton::clicked, this, [this, gesperrt] {
        TastaturAnpassen t(layout_, gesperrt, this);
        t.exec();
        if (t.Geändert())
            geändert();
    });
    connect(ZuletztVerwendete, &QCheckBox::toggled, this, [this](bool an) {
        layout_.PersonalisierteMenüs = an ? 1 : 0;
        geändert();
    });
    connect(VollständigNachVerzögerung, &QCheckBox::toggled, this, [this](bool an) {
        layout_.VollständigNachVerzögerung = an;
        geändert();
    });
    // The usage counts are not part of the layout, so the request is passed on as a signal and
    // geändert_ stays as it was.
    connect(NutzungZurücksetzen, &QPushButton::clicked, this, [this] { Q_EMIT nutzungZuruecksetzen(); });
    connect(SymboleVergrößern, &QCheckBox::toggled, this, [this](bool an) {
        layout_.GroßeSymbole = an;
        geändert();
    });
    connect(QuickinfoAnzeigen, &QCheckBox::toggled, this, [this](bool an) {
        layout_.QuickinfoAnzeigen = an;
        geändert();
    });
    connect(TastenInQuickinfo, &QCheckBox::toggled, this, [this](bool an) {
        layout_.TastenInQuickinfo = an;
        geändert();
    });
    connect(Menüanimation, &QComboBox::currentIndexChanged, this, [this](int i) {
        layout_.Menüanimation = i;
        geändert();
    });

    // Kategorien, Befehle, Beschreibung and Tastatur are left out of the list, so a locked dialog
    // can still be used to look up commands.
    if (gesperrt) {
        // Without the right to change menus everything stays as it is.
        for (QWidget* w : std::initializer_list<QWidget*>{Symbolleisten, Neu, Umbenennen, Löschen, Zurücksetzen, Hinzufügen,
                                                          Entfernen, Zielleiste, ZuletztVerwendete, VollständigNachVerzögerung,
                                                          NutzungZurücksetzen, SymboleVergrößern, QuickinfoAnzeigen,
                                                          TastenInQuickinfo, Menüanimation})
            w->setEnabled(false);
    }
    resize(560, 420);
}

// Rebuilds the list of bars and the choice of target bars together, so both agree after a bar is
// created, renamed or deleted. The selection goes back to the first entry in both.
void Anpassen::leistenFüllen()
{
    // Setting the check state of an item already in the list emits itemChanged. Unblocked, each
    // refill would run the visibility handler and mark the layout as changed.
    const QSignalBlocker sperre(Symbolleisten);
    Symbolleisten->clear();
    Zielleiste->clear();
    for (const Band& b : layout_.Bänder) {
        // Leaves out the popups, which open from a menu and have no visibility of their own to
        // tick here.
        if (b.Art != Bandart::Symbolleiste && b.Art != Bandart::Statuszeile && b.Art != Bandart::Menüleiste)
            continue;
        auto* item = new QListWidgetItem(OhneUnd(b.Beschriftung), Symbolleisten);
        item->setData(Qt::UserRole, b.Name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(b.Sichtbar ? Qt::Checked : Qt::Unchecked);
        // The menu bar and the status bar can be shown or hidden above but are not offered as a
        // target for commands.
        if (b.Art == Bandart::Symbolleiste)
            Zielleiste->addItem(OhneUnd(b.Beschriftung), b.Name);
    }
    Symbolleisten->setCurrentRow(0);
}

// Shows the tools of the selected category. With no category selected the comparison text is empty
// and matches nothing, because tools without a category count as "(Keine)".
void Anpassen::befehleFüllen()
{
    Befehle->clear();
    const QListWidgetItem* k = Kategorien->currentItem();
    const QString kategorie = k ? k->text() : QString();
    for (size_t i = 0; i < layout_.Sammlung.size(); ++i) {
        const Werkzeug& w = layout_.Sammlung[i];
        const QString wk = w.Kategorie.isEmpty() ? QStringLiteral("(Keine)") : w.Kategorie;
        if (wk != kategorie)
            continue;
        auto* item = new QListWidgetItem(w.Art == Werkzeugart::Trenner ? QStringLiteral("—— Trennlinie ——") : OhneUnd(w.Beschriftung),
                                         Befehle);
        // The index serves as key because separators share the empty name. It holds as long as the
        // order of Sammlung stays the same until the next refill.
        item->setData(Qt::UserRole, int(i));
        item->setToolTip(w.Beschreibung);
    }
    Befehle->setCurrentRow(0);
}

// Returns a pointer into layout_.Bänder, or null without a selection. It must not be used after a
// band has been added or erased.
Band* Anpassen::gewählteLeiste()
{
    const QListWidgetItem* item = Symbolleisten->currentItem();
    return item ? layout_.BandSuchen(item->data(Qt::UserRole).toString()) : nullptr;
}

// ---------------------------------------------------------------------------------------------

#include "core/Benutzerrechte.h"
#include "shell/MDIForm1.h"

void MDIForm1::MenüAnpassen()
{
    // Customise mode begins: without the right nothing may change until it ends.
    const bool erlaubt = BenutzerrechtPrüfen(58);
    // Taken before the dialog opens, so the layout carries the window's current arrangement of
    // bars when it is next saved.
    layout_.Fensterzustand = saveState();
    Anpassen d(layout_, !erlaubt, this);
    // Clears the counts at once, while the dialog is still open and whether or not anything else
    // changes. The connection ends with d at the end of this function.
    connect(&d, &Anpassen::nutzungZuruecksetzen, this, [this] { nutzung_.clear(); });
    FormRegistrieren(&d);
    d.exec();
    // Customise mode ends.
    if (d.Geändert()) {
        MenüsAufbauen();
        ToolbarGrundeinstellung(true);
        MenüEinstellen();
    }
    // Runs even without changes and brings the menu tick in line with the option. The tool exists
    // once LayoutErgänzen has run, otherwise this does nothing. setChecked emits toggled but not
    // triggered, so it doesn't act like a click on the entry.
    if (Band* b = layout_.BandSuchen(QStringLiteral("Optionen")))
        if (Werkzeug* w = b->WerkzeugSuchen(QStringLiteral("OptionenMenupersonalisiert"))) {
            w->Markiert = layout_.PersonalisierteMenüs != 0;
            if (QAction* a = Werkzeugaktion(b->Name, w->Name))
                a->setChecked(w->Markiert);
        }
}
