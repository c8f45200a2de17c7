/*
 * Shows the commands of a menu layout by category and edits their short-cuts directly in the
 * caller's layout, so closing the dialog undoes nothing. Choosing a category refills the command
 * list, which refreshes the current key and description and then judges the pressed key again.
 * Commands are identified by their Name, because one command may sit in several bands and in the
 * collection: writes reach each copy, while reads take the first copy found.
 */
#include "shell/TastaturAnpassen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "platform/ui/Meldungen.h"

namespace {

QString kategorieVon(const Werkzeug& w) { return w.Kategorie.isEmpty() ? QStringLiteral("(Keine)") : w.Kategorie; }

// Passes each tool by reference so that the callback can change it in place. Bands come before the
// collection, which also sets the order of the names TastenkürzelZuweisen returns.
template <typename F>
void alleWerkzeuge(Menülayout& layout, F&& f)
{
    for (Band& b : layout.Bänder)
        for (Werkzeug& w : b.Werkzeuge)
            f(w);
    for (Werkzeug& w : layout.Sammlung)
        f(w);
}

// The collection is searched before the bands, so its copy decides when copies differ. The pointer
// leads into the layout and holds only while the tool lists stay unchanged; an unknown name gives
// null.
const Werkzeug* erstesWerkzeug(const Menülayout& layout, const QString& name)
{
    for (const Werkzeug& w : layout.Sammlung)
        if (w.Name == name)
            return &w;
    for (const Band& b : layout.Bänder)
        if (const Werkzeug* w = b.WerkzeugSuchen(name))
            return w;
    return nullptr;
}

// Kategorie is the text shown and compared in the dialog, Name the key into the layout,
// Beschriftung the caption without its mnemonic sign.
struct Befehlseintrag {
    QString Kategorie, Name, Beschriftung;
};

// Every command with a name, once: those of the tool collection under their categories, then
// those only the menus hold under their menu's caption.
std::vector<Befehlseintrag> befehlsliste(const Menülayout& layout)
{
    std::vector<Befehlseintrag> liste;
    QSet<QString> gesehen;
    auto aufnehmen = [&](const Werkzeug& w, const QString& kategorie) {
        // Entries that are not buttons, have no name or lead to an Unterband cannot be chosen
        // here. The first occurrence of a name wins, so the collection has to be walked before the
        // bands for its categories to take precedence.
        if (w.Art != Werkzeugart::Knopf || w.Name.isEmpty() || !w.Unterband.isEmpty() || gesehen.contains(w.Name))
            return;
        gesehen.insert(w.Name);
        liste.push_back({kategorie, w.Name, OhneUnd(w.Beschriftung)});
    };
    for (const Werkzeug& w : layout.Sammlung)
        aufnehmen(w, kategorieVon(w));
    // Other kinds of band are left out, so a command found only there does not appear in the
    // dialog. A band without a caption lends its name as the category.
    for (const Band& b : layout.Bänder)
        if (b.Art == Bandart::Popup || b.Art == Bandart::Symbolleiste)
            for (const Werkzeug& w : b.Werkzeuge)
                aufnehmen(w, OhneUnd(b.Beschriftung.isEmpty() ? b.Name : b.Beschriftung));
    return liste;
}

// The key as the user reads it ("Strg+Umschalt+B").
QString anzeige(const QString& kürzel)
{
    // For display only: the stored key stays portable text, because the comparisons parse it in
    // that format.
    QString t = QKeySequence(kürzel, QKeySequence::PortableText).toString(QKeySequence::PortableText);
    t.replace(QStringLiteral("Ctrl+"), QStringLiteral("Strg+"));
    t.replace(QStringLiteral("Shift+"), QStringLiteral("Umschalt+"));
    return t;
}

} // namespace

// One pass both sets the key and takes it away elsewhere. The name must not be empty, or every
// unnamed tool would receive the key; the dialog's handlers return before that.
QStringList TastenkürzelZuweisen(Menülayout& layout, const QString& name, const QString& kürzel)
{
    QStringList verloren;
    // Parsing and writing back gives one spelling for the same key, for example "ctrl+b" becomes
    // "Ctrl+B".
    const QString neu = QKeySequence(kürzel, QKeySequence::PortableText).toString(QKeySequence::PortableText);
    alleWerkzeuge(layout, [&](Werkzeug& w) {
        // This test comes before the comparison so that further copies of the command keep the key
        // instead of losing it as a rival.
        if (w.Name == name) {
            w.Tastenkürzel = neu;
            return;
        }
        // Removing a key touches the named command alone; without this test an empty key would go
        // on to the comparison.
        if (neu.isEmpty() || w.Tastenkürzel.isEmpty())
            return;
        // Parsed sequences are compared rather than texts, so differently spelled layout entries
        // still match.
        if (QKeySequence(w.Tastenkürzel, QKeySequence::PortableText) == QKeySequence(neu, QKeySequence::PortableText)) {
            w.Tastenkürzel.clear();
            // Each copy of a losing command is cleared, but its name is reported once.
            if (!verloren.contains(w.Name))
                verloren << w.Name;
        }
    });
    return verloren;
}

void TastenkürzelZurücksetzen(Menülayout& layout)
{
    Menülayout entwurf = Entwurfslayout();
    // Must run before the lookup, otherwise the tools it adds would be missing from the draft and
    // lose their keys below.
    LayoutErgänzen(entwurf);
    alleWerkzeuge(layout, [&](Werkzeug& w) {
        const Werkzeug* e = erstesWerkzeug(entwurf, w.Name);
        w.Tastenkürzel = e ? e->Tastenkürzel : QString();
    });
}

// The layout is kept by reference and must outlive the dialog.
TastaturAnpassen::TastaturAnpassen(Menülayout& layout, bool gesperrt, QWidget* parent)
    : QDialog(parent), layout_(layout), gesperrt_(gesperrt)
{
    setObjectName(QStringLiteral("TastaturAnpassen"));
    setWindowTitle(QStringLiteral("Tastenkombinationen anpassen"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Kategorien"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Befehle"), this), 0, 1);
    Kategorien = new QListWidget(this);
    Kategorien->setObjectName(QStringLiteral("Kategorien"));
    Befehle = new QListWidget(this);
    Befehle->setObjectName(QStringLiteral("Befehle"));
    g->addWidget(Kategorien, 1, 0);
    g->addWidget(Befehle, 1, 1);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(new QLabel(QStringLiteral("Momentane Tastenkombination"), this));
    Momentane = new QListWidget(this);
    Momentane->setObjectName(QStringLiteral("Momentane"));
    Momentane->setMaximumHeight(70);
    rechts->addWidget(Momentane);
    rechts->addWidget(new QLabel(QStringLiteral("Neue Tastenkombination drücken"), this));
    NeueTaste = new QKeySequenceEdit(this);
    NeueTaste->setObjectName(QStringLiteral("NeueTaste"));
    platzhalterSetzen();
    rechts->addWidget(NeueTaste);
    Zugewiesen = new QLabel(this);
    Zugewiesen->setObjectName(QStringLiteral("Zugewiesen"));
    Zugewiesen->setWordWrap(true);
    rechts->addWidget(Zugewiesen);
    Zuweisen = new QPushButton(QStringLiteral("Zuweisen"), this);
    Zuweisen->setObjectName(QStringLiteral("Zuweisen"));
    Entfernen = new QPushButton(QStringLiteral("Entfernen"), this);
    Entfernen->setObjectName(QStringLiteral("Entfernen"));
    AlleZurücksetzen = new QPushButton(QStringLiteral("Alle zurücksetzen"), this);
    AlleZurücksetzen->setObjectName(QStringLiteral("AlleZuruecksetzen"));
    rechts->addWidget(Zuweisen);
    rechts->addWidget(Entfernen);
    rechts->addWidget(AlleZurücksetzen);
    rechts->addStretch();
    g->addLayout(rechts, 1, 2);

    auto* gruppe = new QGroupBox(QStringLiteral("Beschreibung"), this);
    auto* vb = new QVBoxLayout(gruppe);
    Beschreibung = new QLabel(gruppe);
    Beschreibung->setObjectName(QStringLiteral("Beschreibung"));
    Beschreibung->setWordWrap(true);
    vb->addWidget(Beschreibung);
    g->addWidget(gruppe, 2, 0, 1, 3);
    Schließen = new QPushButton(QStringLiteral("Schließen"), this);
    Schließen->setObjectName(QStringLiteral("Schliessen"));
    g->addWidget(Schließen, 3, 2, Qt::AlignRight);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 2);
    Kategorien->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Befehle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Categories appear in the order of their first command, those of the collection before those
    // of the menus.
    QStringList kategorien;
    for (const Befehlseintrag& e : befehlsliste(layout_))
        if (!kategorien.contains(e.Kategorie))
            kategorien << e.Kategorie;
    Kategorien->addItems(kategorien);

    connect(Kategorien, &QListWidget::currentRowChanged, this, [this] { befehleFüllen(); });
    connect(Befehle, &QListWidget::currentRowChanged, this, [this] { befehlGewählt(); });
    connect(NeueTaste, &QKeySequenceEdit::keySequenceChanged, this, [this] { neueTasteGeändert(); });
    connect(Zuweisen, &QPushButton::clicked, this, [this] {
        const QString name = gewählterName();
        const QString kürzel = NeueTaste->keySequence().toString(QKeySequence::PortableText);
        if (name.isEmpty() || kürzel.isEmpty())
            return;
        // The names of the commands that lost the key are not used here; the label has already
        // named an owner while the key was being pressed.
        TastenkürzelZuweisen(layout_, name, kürzel);
        // Records that an assignment was made, not that the layout differs: assigning the same key
        // again also sets it.
        geändert_ = true;
        NeueTaste->clear();
        platzhalterSetzen();
        befehlGewählt();
    });
    connect(Entfernen, &QPushButton::clicked, this, [this] {
        const QString name = gewählterName();
        if (name.isEmpty())
            return;
        TastenkürzelZuweisen(layout_, name, QString());
        geändert_ = true;
        befehlGewählt();
    });
    connect(AlleZurücksetzen, &QPushButton::clicked, this, [this] {
        if (MsgBox(QStringLiteral("Sollen die Tastenkombinationen aller Befehle zurückgesetzt werden?"), vbYesNo | vbQuestion,
                   QStringLiteral("Alle zurücksetzen"))
            != vbYes)
            return;
        TastenkürzelZurücksetzen(layout_);
        geändert_ = true;
        befehlGewählt();
    });
    connect(Schließen, &QPushButton::clicked, this, &QDialog::accept);

    // Disabling once is not enough: befehlGewählt and neueTasteGeändert set Entfernen and Zuweisen
    // again on each change and therefore test the lock themselves.
    if (gesperrt_)
        for (QWidget* w : std::initializer_list<QWidget*>{NeueTaste, Zuweisen, Entfernen, AlleZurücksetzen})
            w->setEnabled(false);
    Kategorien->setCurrentRow(0);
    // Selecting row 0 already fills the list through the signal; with no categories no signal
    // comes, and this call still brings the fields up to date.
    befehleFüllen();
    resize(760, 440);
}

QString TastaturAnpassen::gewählterName() const
{
    // The name travels in the item's user data because captions need not be unique. Without a
    // selection the result is empty, which the button handlers take as nothing to do.
    const QListWidgetItem* item = Befehle->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TastaturAnpassen::befehleFüllen()
{
    // Clearing and selecting would each emit currentRowChanged and run befehlGewählt on a
    // half-filled list; with signals blocked it runs once, at the end.
    const QSignalBlocker sperre(Befehle);
    Befehle->clear();
    const QListWidgetItem* k = Kategorien->currentItem();
    const QString kategorie = k ? k->text() : QString();
    for (const Befehlseintrag& e : befehlsliste(layout_)) {
        // Categories are matched by their text, so a menu captioned like a tool category shares
        // one entry with it.
        if (e.Kategorie != kategorie)
            continue;
        auto* item = new QListWidgetItem(e.Beschriftung, Befehle);
        item->setData(Qt::UserRole, e.Name);
    }
    Befehle->setCurrentRow(0);
    befehlGewählt();
}

void TastaturAnpassen::befehlGewählt()
{
    // Emptied before the lookup so that nothing of the previous command stays visible when none is
    // found.
    Momentane->clear();
    Beschreibung->clear();
    const Werkzeug* w = erstesWerkzeug(layout_, gewählterName());
    if (!w)
        return;
    if (!w->Tastenkürzel.isEmpty())
        Momentane->addItem(anzeige(w->Tastenkürzel));
    Beschreibung->setText(w->Beschreibung.isEmpty() ? OhneUnd(w->Beschriftung) : w->Beschreibung);
    Entfernen->setEnabled(!gesperrt_ && !w->Tastenkürzel.isEmpty());
    // Whether the pressed key may be assigned depends on the chosen command too, so it is judged
    // again after each selection.
    neueTasteGeändert();
}

void TastaturAnpassen::platzhalterSetzen()
{
    // The field puts its own hint back whenever it is reset.
    for (QLineEdit* e : NeueTaste->findChildren<QLineEdit*>())
        e->setPlaceholderText(QStringLiteral("Tastenkombination drücken"));
}

void TastaturAnpassen::neueTasteGeändert()
{
    platzhalterSetzen();
    const QKeySequence neu = NeueTaste->keySequence();
    // Needs an unlocked dialog, a pressed key and a chosen command; the click handler checks the
    // last two once more.
    Zuweisen->setEnabled(!gesperrt_ && !neu.isEmpty() && !gewählterName().isEmpty());
    Zugewiesen->clear();
    if (neu.isEmpty())
        return;
    // Names one owner, looking in the collection first and then in the bands. The chosen command
    // itself can be named when it already has the key.
    QString besitzer;
    for (const Werkzeug& w : layout_.Sammlung)
        if (!w.Tastenkürzel.isEmpty() && QKeySequence(w.Tastenkürzel, QKeySequence::PortableText) == neu) {
            besitzer = OhneUnd(w.Beschriftung);
            break;
        }
    if (besitzer.isEmpty())
        for (const Band& b : layout_.Bänder)
            for (const Werkzeug& w : b.Werkzeuge)
                if (besitzer.isEmpty() && !w.Tastenkürzel.isEmpty()
                    && QKeySequence(w.Tastenkürzel, QKeySequence::PortableText) == neu)
                    besitzer = OhneUnd(w.Beschriftung);
    Zugewiesen->setText(besitzer.isEmpty() ? QStringLiteral("Momentan nicht zugewiesen")
                                           : QStringLiteral("Momentan zugewiesen an: ") + besitzer);
}
