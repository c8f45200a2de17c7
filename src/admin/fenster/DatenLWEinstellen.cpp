/*
 * Lets the user change the data directory: by a folder dialog, by searching a start folder for
 * clients, or from the stored history. The buttons all arrive in commask_Click(), which hands the
 * chosen folder, find or history row on and closes the dialog once the directory has changed.
 * suchen() keeps its search object in a local variable and publishes it through suche_ while it
 * runs; commask_Click(), done(), closeEvent() and eventFilter() test that pointer and turn an
 * attempt to close into a request to stop. The dialog then closes from the end of suchen().
 * Historie is shared by both pages and written in done().
 */
#include "admin/fenster/DatenLWEinstellen.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "comdlg/mBrowseDialog.h"
#include "core/Dateien.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"

namespace {

// Hands the same pointer back, so that creating, naming and storing a control fit into one
// expression.
template <typename T>
T* benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The button is created without a parent; it gets one when the layout it is put into is set on a
// widget. Index 3 gives the object name "commask(3)".
QPushButton* knopf(const QString& text, int index, const QString& tipp)
{
    auto* b = benannt(new QPushButton(text), QStringLiteral("commask(%1)").arg(index));
    b->setToolTip(tipp);
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter in another
    // control could then press one of them.
    b->setAutoDefault(false);
    return b;
}

// Returns a reference to the one stored function, so OrdnerwahlSetzen() can replace it and
// commask_Click() calls whatever is set at that moment.
DatenLWEinstellen::Ordnerwahl& ordnerwahl()
{
    static DatenLWEinstellen::Ordnerwahl w = [](const QString& hinweis, const QString& titel, const QString& start) -> std::optional<QString> {
        comdlg::mBrowseDialog d;
        // The function belongs to no window, so the modal window active at the time of the call
        // serves as owner.
        d.setBrowseTitel(hinweis, titel, QApplication::activeModalWidget());
        d.setBrowseStartDir(start);
        d.setBrowseMitNeu(true);
        // A cancelled dialog and an empty path both become nullopt; the caller has a single case
        // to test.
        if (!d.Show() || d.ReturnPath().isEmpty())
            return std::nullopt;
        return d.ReturnPath();
    };
    return w;
}

void TabelleEinrichten(QTableWidget* t, const QStringList& köpfe)
{
    t->setColumnCount(int(köpfe.size()));
    t->setHorizontalHeaderLabels(köpfe);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to read: one stop of the Tab chain, the arrow keys move inside it.
    t->setTabKeyNavigation(false);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // The option is read once, while the table is built; changing it later does not reach a table
    // that already exists.
    t->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    t->setShowGrid(true);
    t->verticalHeader()->setVisible(false);
    // Row height follows the font the table has at this moment: a font 16 pixels high gives rows
    // of 24.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    t->horizontalHeader()->setHighlightSections(false);
}

// The new item belongs to the table as soon as setItem() has taken it, so callers must not delete
// it.
QTableWidgetItem* zelle(const QString& text, Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* z = new QTableWidgetItem(text);
    z->setTextAlignment(ausrichtung);
    return z;
}

} // namespace

// An empty function puts the built-in folder dialog back; any other function replaces it for the
// whole program.
void DatenLWEinstellen::OrdnerwahlSetzen(Ordnerwahl wahl)
{
    // Initialised on the first call only, and before the assignment below, so it holds the
    // built-in function however often the choice is replaced afterwards.
    static const Ordnerwahl vorgabe = ordnerwahl();
    ordnerwahl() = wahl ? std::move(wahl) : vorgabe;
}

// The order matters: the buttons come first, because the two pages place and disable them, and the
// pages come before the history is read, because its count and rows go into controls of the second
// page.
DatenLWEinstellen::DatenLWEinstellen(QWidget* parent) : QDialog(parent)
{
    SanduhrWährend sanduhr;
    setObjectName(QStringLiteral("DatenLWEinstellen"));
    setWindowTitle(QStringLiteral("Datenlaufwerk einstellen"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Datenlaufwerk")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    commask[0] = knopf(QStringLiteral("Abbruch"), 0, QString());
    commask[1] = knopf(QStringLiteral("Suchen"), 1, QStringLiteral("Im Laufwerk nach Mandanten suchen"));
    commask[2] = knopf(QStringLiteral("Auswählen..."), 2, QStringLiteral("Datenverzeichnis per Windows-Dialog auswählen"));
    commask[3] = knopf(QStringLiteral("Den markierten Mandanten im angegebenen Ordner aktivieren..."), 3,
                       QStringLiteral("Übernimmt die aktuelle Einstellung als Datenverzeichnis"));
    commask[4] = knopf(QStringLiteral("Den markierten Mandanten aus dem angegebenen Ordner kopieren..."), 4,
                       QStringLiteral("Kopiert die gewählte Mandanten-Datenbank in das aktuell eingestellte Datenlaufwerk/-verzeichnis"));
    commask[5] = knopf(QStringLiteral("Den markierten Ordner als neues Datenlaufwerk einstellen.."), 5,
                       QStringLiteral("Stellt das gewählte Verzeichnis als Datenlaufwerk ein"));
    commask[6] = knopf(QStringLiteral("Prüfen"), 6,
                       QStringLiteral("Prüft die Einträge in der Historie-Liste, ob diese verfügbar sind und wieviele Mandanten in dem "
                                      "Verzeichnis verfügbar sind"));
    // Every button reports its own index; i is captured by value, since the loop variable is gone
    // when the click comes.
    for (int i = 0; i < 7; ++i)
        connect(commask[size_t(i)], &QPushButton::clicked, this, [this, i] { commask_Click(i); });

    C1Tab1 = benannt(new QTabWidget, QStringLiteral("C1Tab1"));
    C1Tab1->setToolTip(QStringLiteral("Wechselt die Anzeige zwischen der Datensuche und der Historie-Liste"));
    C1Tab1->addTab(seiteSuche(), Bild(Programm().Grafikverzeichnis, QStringLiteral("Suchen")), QStringLiteral("&1-Datensuche"));
    C1Tab1->addTab(seiteHistorie(), Bild(Programm().Grafikverzeichnis, QStringLiteral("Historie")), QStringLiteral("&2-Historie"));

    auto* direkt = new QGroupBox(QStringLiteral("Direkteinstellung"));
    auto* aktuell = new QGroupBox(QStringLiteral("Aktuell eingestelltes Datenlaufwerk/-verzeichnis"));
    AltesVerzeichnis = benannt(new QLabel(Programm().Datenverzeichnis), QStringLiteral("AltesVerzeichnis"));
    AltesVerzeichnis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* zeile = new QHBoxLayout(aktuell);
    zeile->addWidget(AltesVerzeichnis, 1);
    zeile->addWidget(commask[2]);
    (new QVBoxLayout(direkt))->addWidget(aktuell);

    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(commask[0]);
    auto* außen = new QVBoxLayout(this);
    außen->addWidget(C1Tab1, 1);
    außen->addWidget(direkt);
    außen->addLayout(unten);

    Sortierspalte = FundOrdner;
    // The count is set before the list is read and then shown in the field, where historieAnzahl()
    // picks it up again.
    Historie.Anzahl = HistorieAnzahlLesen();
    TDBNumber1->SetValue(Variant(int32_t(Historie.Anzahl)));
    Historie.Lesen();
    historieZeigen();
    // The status column stays hidden until "Prüfen" has filled it; before that its cells would be
    // empty.
    TDBGrid2->setColumnHidden(1, true);

    if (!Optionen().VariableFontGröße)
        FormularSchriftSetzen(this);
    // Installed on the application, so events of foreign windows pass through as well; imFenster()
    // sorts them out. done() and the destructor take the filter off again.
    qApp->installEventFilter(this);
    // Four fifths of the parent in each direction: a parent of 1200 x 800 gives a dialog of 960 x
    // 640.
    if (parent)
        resize(parent->width() * 4 / 5, parent->height() * 4 / 5);
    else
        resize(900, 640);
}

// After a normal close done() has removed the filter already; Qt ignores a second removal. This
// one serves a dialog destroyed without done().
DatenLWEinstellen::~DatenLWEinstellen() { qApp->removeEventFilter(this); }

QWidget* DatenLWEinstellen::seiteSuche()
{
    auto* seite = new QWidget;
    Drive1 = benannt(new QComboBox, QStringLiteral("Drive1"));
    Drive1->setToolTip(QStringLiteral("Ordner, in dem und unter dem gesucht wird"));
    // Drive1 gets its entries in the order of Startordner, so the index of the combo box is also
    // the index into the vector; suchen() relies on that.
    Startordner = SuchstartListe();
    for (const Suchstart& s : Startordner)
        Drive1->addItem(s.Text);
    Suchnummer = benannt(new TDBNumber, QStringLiteral("Suchnummer"));
    Suchnummer->DisplayFormat = QStringLiteral("Mandant-Nr: ###0;;Alle Mandanten");
    Suchnummer->EditFormat = QStringLiteral("####");
    Suchnummer->MinValue = 0;
    Suchnummer->MaxValue = 9999;
    Suchnummer->setToolTip(QStringLiteral("Zu suchende Mandant-Nr"));
    // Starts without a number, which suchen() passes on as 0, the search for all clients.
    Suchnummer->SetValue(Variant::null());
    Suchnummer->setPlaceholderText(QStringLiteral("Alle Mandanten"));

    TDBGrid1Titel = benannt(new QLabel, QStringLiteral("TDBGrid1Titel"));
    TDBGrid1Titel->setAlignment(Qt::AlignCenter);
    TDBGrid1 = benannt(new QTableWidget, QStringLiteral("TDBGrid1"));
    TabelleEinrichten(TDBGrid1, {QStringLiteral("Mandant"), QStringLiteral("Im Ordner"), QStringLiteral("zuletzt geändert")});
    TDBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    TDBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int s) { Spaltenkopf_Click(s); });
    // Both buttons need a marked find; suchen() enables them once its result is not empty.
    commask[3]->setEnabled(false);
    commask[4]->setEnabled(false);

    auto* kopf = new QHBoxLayout;
    auto* suchenIn = new QLabel(QStringLiteral("Suchen &in:"));
    suchenIn->setBuddy(Drive1);
    kopf->addWidget(suchenIn);
    kopf->addWidget(Drive1, 2);
    kopf->addWidget(Suchnummer, 1);
    kopf->addWidget(commask[1]);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addWidget(commask[3]);
    knöpfe->addWidget(commask[4]);
    auto* l = new QVBoxLayout(seite);
    l->addLayout(kopf);
    l->addWidget(TDBGrid1Titel);
    l->addWidget(TDBGrid1, 1);
    l->addLayout(knöpfe);
    return seite;
}

QWidget* DatenLWEinstellen::seiteHistorie()
{
    auto* seite = new QWidget;
    TDBGrid2Titel = benannt(new QLabel(QStringLiteral("Zuletzt verwendete Einstellungen für das Datenlaufwerk")), QStringLiteral("TDBGrid2Titel"));
    TDBGrid2Titel->setAlignment(Qt::AlignCenter);
    TDBGrid2 = benannt(new QTableWidget, QStringLiteral("TDBGrid2"));
    TabelleEinrichten(TDBGrid2, {QStringLiteral("Verzeichnis / Ordner"), QStringLiteral("Status")});
    TDBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TDBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    TDBNumber1 = benannt(new TDBNumber, QStringLiteral("TDBNumber1"));
    TDBNumber1->DisplayFormat = QStringLiteral("## Zeilen");
    TDBNumber1->EditFormat = QStringLiteral("####");
    TDBNumber1->MinValue = 0;
    TDBNumber1->MaxValue = 9999;
    TDBNumber1->setToolTip(QStringLiteral("Anzahl der anzuzeigenden Einträge in der Historieliste"));
    // showEvent() enables both buttons if the history has entries.
    commask[5]->setEnabled(false);
    commask[6]->setEnabled(false);

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Anzahl Listeneinträge:")));
    zeile->addWidget(TDBNumber1);
    zeile->addStretch(1);
    zeile->addWidget(commask[6]);
    zeile->addWidget(commask[5]);
    auto* l = new QVBoxLayout(seite);
    l->addWidget(TDBGrid2Titel);
    l->addWidget(TDBGrid2, 1);
    l->addLayout(zeile);
    return seite;
}

// Sets the history buttons on the first showing only. The flag set at the end also opens the focus
// handling of TDBNumber1 in eventFilter(), which must not shorten the list while the dialog is
// still being built.
void DatenLWEinstellen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (erstmalsAktiviert_)
        return;
    commask[5]->setEnabled(!Historie.Ordner.isEmpty());
    commask[6]->setEnabled(!Historie.Ordner.isEmpty());
    erstmalsAktiviert_ = true;
}

// An emptied field does not mean zero: the count in use stays. With Historie.Anzahl at 10, an
// empty field gives 10, while an entered 0 gives 0.
int DatenLWEinstellen::historieAnzahl() const
{
    const Variant v = TDBNumber1->Value();
    return v.isNull() || v.isEmpty() ? Historie.Anzahl : int(v.toLong());
}

// Table row and vector index are the same, because ergebnisZeigen() writes find z into row z. The
// pointer leads into Suchergebnis and is invalid once a search or a sort has changed that vector;
// without a marked row it is null.
const Mandantenfund* DatenLWEinstellen::markierterFund() const
{
    const int z = TDBGrid1->currentRow();
    return z >= 0 && z < int(Suchergebnis.size()) ? &Suchergebnis[size_t(z)] : nullptr;
}

void DatenLWEinstellen::commask_Click(int index)
{
    // While a search runs, only closing is taken, and it waits for the search to stop.
    if (suche_) {
        if (index == 0) {
            // The flag has to be set as well as the stop: suchen() looks at it after the search
            // has returned and only then closes the dialog.
            schließenNachSuche_ = true;
            suche_->Anhalten();
        }
        return;
    }
    // The actions below get the address of Historie, so the count from the field has to be in it
    // before they run.
    Historie.Anzahl = historieAnzahl();
    bool gewechselt = false;
    switch (index) {
    case 0:
        reject();
        return;
    case 1:
        suchen();
        return;
    case 2: {
        const std::optional<QString> ordner =
            ordnerwahl()(OrdnerwahlHinweis(), QStringLiteral("Datenlaufwerk einstellen"), Programm().Datenverzeichnis);
        if (!ordner)
            return;
        // A chosen folder closes the dialog in any case; only a cancelled choice leaves it open.
        GewähltenOrdnerEinstellen(*ordner, &Historie);
        gewechselt = true;
        break;
    }
    // Without a marked row nothing happens and gewechselt stays false, so the dialog remains open.
    // The same holds when the called function reports that nothing was changed.
    case 3:
        if (const Mandantenfund* f = markierterFund())
            gewechselt = MandantenfundAktivieren(*f, &Historie);
        break;
    case 4:
        if (const Mandantenfund* f = markierterFund())
            gewechselt = MandantenfundKopieren(*f, &Historie);
        break;
    case 5: {
        const int z = TDBGrid2->currentRow();
        if (z >= 0 && z < Historie.Ordner.size())
            gewechselt = HistorieOrdnerÜbernehmen(Historie.Ordner[z], &Historie);
        break;
    }
    case 6: {
        SanduhrWährend sanduhr;
        // The check has to run before historieZeigen(), which copies its status texts into the
        // column just made visible. The dialog stays open afterwards.
        Historie.Prüfen();
        TDBGrid2->setColumnHidden(1, false);
        historieZeigen();
        return;
    }
    default:
        return;
    }
    // accept() ends in done(), which saves the changed history.
    if (gewechselt)
        accept();
}

// Empties the old result, runs the search and shows the new finds, sorted by folder. The hourglass
// is switched on after the index check, so the early return leaves nothing to switch off.
void DatenLWEinstellen::suchen()
{
    const int start = Drive1->currentIndex();
    if (start < 0 || start >= int(Startordner.size()))
        return;
    Sanduhr(true);
    Suchergebnis.clear();
    ergebnisZeigen();
    TDBGrid1Titel->setText(QStringLiteral("Suchvorgang läuft..."));
    commask[3]->setEnabled(false);
    commask[4]->setEnabled(false);
    // Takes over what has been typed before Value() is read; otherwise a number still being edited
    // could be missed.
    Suchnummer->Übernehmen(false);
    const Variant nr = Suchnummer->Value();
    Mandantensuche suche(nr.isNull() || nr.isEmpty() ? 0 : int(nr.toLong()));
    // From here on the other methods see a running search and do no more than stop it.
    suche_ = &suche;
    const int n = suche.Suchen(Startordner[size_t(start)].Ordner);
    // Must be cleared before reject() below, since done() refuses to close while the pointer is
    // set, and before the local object it points to goes away.
    suche_ = nullptr;
    Suchergebnis = std::move(suche.Ergebnis);
    FundeSortieren(Suchergebnis, FundOrdner, false);
    // Records the order just produced, so that the next click on the folder heading reverses it.
    Sortierspalte = FundOrdner;
    Sortierrichtung = 0;
    ergebnisZeigen();
    TDBGrid1Titel->setText(SuchergebnisText(n, Drive1->currentText()));
    commask[3]->setEnabled(!Suchergebnis.empty());
    commask[4]->setEnabled(!Suchergebnis.empty());
    Sanduhr(false);
    // Carries out the close that was asked for during the search.
    if (schließenNachSuche_)
        reject();
}

void DatenLWEinstellen::ergebnisZeigen()
{
    TDBGrid1->setRowCount(int(Suchergebnis.size()));
    for (int z = 0; z < int(Suchergebnis.size()); ++z) {
        const Mandantenfund& f = Suchergebnis[size_t(z)];
        TDBGrid1->setItem(z, 0, zelle(QString::number(f.Mandant), Qt::AlignCenter));
        TDBGrid1->setItem(z, 1, zelle(f.Ordner));
        TDBGrid1->setItem(z, 2, zelle(Mandantensuche::DateizeitText(f.Geändert)));
    }
    // The first find is marked at once, so the buttons for activating and copying have a row to
    // work on.
    if (!Suchergebnis.empty())
        TDBGrid1->setCurrentCell(0, 0);
    TDBGrid1->scrollToTop();
}

void DatenLWEinstellen::Spaltenkopf_Click(int spalte)
{
    if (suche_ || spalte < 0 || spalte > 2)
        return;
    SanduhrWährend sanduhr;
    // Only a repeated click on the same column turns the direction, from 0 to 1 and back. Another
    // column takes over the current one: after direction 1 on column 1, a click on column 2 sorts
    // that with 1 too.
    if (spalte == Sortierspalte)
        Sortierrichtung = 1 - Sortierrichtung;
    FundeSortieren(Suchergebnis, spalte, Sortierrichtung == 1);
    Sortierspalte = spalte;
    ergebnisZeigen();
}

void DatenLWEinstellen::historieZeigen()
{
    TDBGrid2->setRowCount(int(Historie.Ordner.size()));
    for (int z = 0; z < Historie.Ordner.size(); ++z) {
        TDBGrid2->setItem(z, 0, zelle(Historie.Ordner[z]));
        // Status can be shorter than Ordner, for instance before the first check; rows without a
        // status get an empty cell.
        TDBGrid2->setItem(z, 1, zelle(z < Historie.Status.size() ? Historie.Status[z] : QString()));
    }
    // A row already marked stays marked, unlike in ergebnisZeigen(), so checking or deleting does
    // not throw the user back to the top.
    if (TDBGrid2->rowCount() > 0 && TDBGrid2->currentRow() < 0)
        TDBGrid2->setCurrentCell(0, 0);
}

// accept() and reject() both end here, so the history is saved on "Abbruch" too. During a search
// nothing is closed.
void DatenLWEinstellen::done(int r)
{
    if (suche_) {
        schließenNachSuche_ = true;
        suche_->Anhalten();
        return;
    }
    TDBNumber1->Übernehmen(false);
    Historie.Anzahl = historieAnzahl();
    if (Historie.Geändert)
        Historie.Speichern();
    // The count is stored apart from the list and also when the list is unchanged; an empty field
    // leaves the stored count as it is.
    const Variant n = TDBNumber1->Value();
    if (!n.isNull() && !n.isEmpty())
        HistorieAnzahlSchreiben(int(n.toLong()));
    qApp->removeEventFilter(this);
    QDialog::done(r);
}

void DatenLWEinstellen::closeEvent(QCloseEvent* e)
{
    if (suche_) {
        schließenNachSuche_ = true;
        suche_->Anhalten();
        // Without this the window would close under the running search.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool DatenLWEinstellen::imFenster(QObject* o) const
{
    // Only the window's own controls, not a message box shown over it.
    auto* w = qobject_cast<QWidget*>(o);
    return w && w->window() == this;
}

// Sees key events before the controls do. Returning true ends the event here, false lets the
// control have it.
bool DatenLWEinstellen::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if ((t == QEvent::KeyPress || t == QEvent::ShortcutOverride || t == QEvent::KeyRelease) && imFenster(o)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // While a search runs, any key stops it and goes nowhere else.
        if (suche_) {
            // The press alone asks for the stop; release and ShortcutOverride are just swallowed,
            // so that Alt combinations do not act during a search either.
            if (t == QEvent::KeyPress)
                suche_->Anhalten();
            return true;
        }
        if (t != QEvent::KeyPress)
            return false;
        switch (k->key()) {
        case Qt::Key_F1:
            HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The comparison with the two members proves the type, which is why the static_cast is
            // enough. Enter then moves on like Tab.
            if (o == Suchnummer || o == TDBNumber1) {
                static_cast<TDBNumber*>(o)->Übernehmen(false);
                focusNextChild();
                return true;
            }
            // With auto-default off, Qt would not let Enter press the focused button.
            if (auto* b = qobject_cast<QPushButton*>(o)) {
                b->click();
                return true;
            }
            return false;
        case Qt::Key_Delete:
            if (o == TDBGrid2 || TDBGrid2->isAncestorOf(qobject_cast<QWidget*>(o))) {
                // Del with Shift, Ctrl or Alt deletes the marked row; Del alone does nothing.
                if (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
                    Historie.Entfernen(TDBGrid2->currentRow());
                    historieZeigen();
                }
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    if (t == QEvent::FocusOut && o == TDBNumber1 && erstmalsAktiviert_) {
        TDBNumber1->Übernehmen(false);
        Historie.Anzahl = historieAnzahl();
        // Twelve folders and a new count of 8 lead to Kürzen(); eight folders and a count of 12
        // leave the list alone.
        if (Historie.Ordner.size() > Historie.Anzahl) {
            Historie.Kürzen();
            historieZeigen();
        }
    }
    return QDialog::eventFilter(o, e);
}

void DatenlaufwerkfensterRegistrieren()
{
    // Each request creates a new dialog with the main window as parent, from which the constructor
    // takes its size.
    FensterfabrikRegistrieren(QStringLiteral("DatenLWEinstellen"),
                              [](const Fensteraufruf& aufruf) -> QWidget* { return new DatenLWEinstellen(aufruf.Hauptfenster); });
    FensterfabrikRegistrieren(QStringLiteral("Sicherheitskonzept"),
                              [](const Fensteraufruf& aufruf) -> QWidget* { return new Sicherheitskonzept(aufruf.Hauptfenster); });
}
