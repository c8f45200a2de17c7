// The dialog "Import aus QZ-Buch".
#include "import/fenster/ImportQZBuch.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString Titel = QStringLiteral("Import aus QZ-Buch");

// Builds the object name of one member of a control array, so indexname("Combo1", 0) gives
// "Combo1(0)", the form the header lists.
QString indexname(const char* name, int i) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(i); }

// Hands back the same pointer with its concrete type, so a control can be created, named and
// stored in its array in a single expression.
template <typename T>
T* benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

}  // namespace

// The order matters: aufbauen() creates the controls and connections that laden() then fills, and
// FensterPosition() comes last, after aufbauen() has set the size.
ImportQZBuch::ImportQZBuch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportQZBuch"));
    setWindowTitle(Titel);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Import"), 32));
    // CustomizeWindowHint switches off the default window buttons, which leaves the title bar and
    // the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    aufbauen();
    laden();
    FensterPosition(this, false, false, 0, false, false);
}

// The chart source opened in laden() is kept for the whole life of the dialog and closed here. The
// status text is emptied because eventFilter() may have left a hint in it.
ImportQZBuch::~ImportQZBuch()
{
    kontenpläne_.Schließen();
    Statustext(QString());
}

// Creates and arranges the controls without any data. The connections and the event filter come at
// the end, when all the arrays are filled, because the slots and the filter index into them
// without a null check.
void ImportQZBuch::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);

    // Where the data come from.
    VideoSoftElastic2[0] = benannt(new QGroupBox(QStringLiteral("Von wo sollen die Daten importiert werden:"), this),
                                   indexname("VideoSoftElastic2", 0));
    auto* oben = new QGridLayout(VideoSoftElastic2[0]);
    // All eight labels start with the dialog as parent. The layouts move each one into its panel
    // when it is added below.
    for (int i = 0; i < 8; ++i)
        C1Label1[size_t(i)] = benannt(new QLabel(this), indexname("C1Label1", i));
    for (int i = 0; i < 2; ++i) {
        Combo1[size_t(i)] = benannt(new QComboBox(VideoSoftElastic2[0]), indexname("Combo1", i));
        // The preferred width follows from 28 characters rather than from the longest entry, so a
        // long client name does not widen the dialog.
        Combo1[size_t(i)]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        Combo1[size_t(i)]->setMinimumContentsLength(28);
    }
    oben->addWidget(C1Label1[3], 0, 0);
    oben->addWidget(Combo1[0], 1, 0);
    oben->addWidget(C1Label1[4], 0, 1);
    oben->addWidget(Combo1[1], 1, 1);
    oben->addWidget(C1Label1[5], 2, 0, 1, 2);
    QFont fett = C1Label1[5]->font();
    fett.setBold(true);
    C1Label1[5]->setFont(fett);
    haupt->addWidget(VideoSoftElastic2[0]);

    // What is imported, how, and how far the run is.
    VideoSoftElastic2[1] = benannt(new QGroupBox(QStringLiteral("Welche Daten sollen importiert werden:"), this),
                                   indexname("VideoSoftElastic2", 1));
    auto* unten = new QGridLayout(VideoSoftElastic2[1]);
    C1Label1[0]->setWordWrap(true);
    C1Label1[1]->setWordWrap(true);
    unten->addWidget(C1Label1[0], 0, 0, 2, 1);
    unten->addWidget(C1Label1[1], 0, 1, 2, 1);
    C1Label1[2]->setText(QStringLiteral("Importstatus"));
    C1Label1[2]->setAlignment(Qt::AlignCenter);
    unten->addWidget(C1Label1[2], 0, 2, 1, 2);
    C1Label1[6]->setText(QStringLiteral("Zieldatei"));
    C1Label1[7]->setText(QStringLiteral("Quelldatei"));
    unten->addWidget(C1Label1[6], 1, 2, Qt::AlignCenter);
    unten->addWidget(C1Label1[7], 1, 3, Qt::AlignCenter);
    for (int k = 0; k < ImportartAnzahl; ++k) {
        const size_t i = size_t(k);
        Check1[i] = benannt(new QCheckBox(ImportartText(k), VideoSoftElastic2[1]), indexname("Check1", k));
        Combo2[i] = benannt(new QComboBox(VideoSoftElastic2[1]), indexname("Combo2", k));
        RecStatus[i] = benannt(new QLabel(VideoSoftElastic2[1]), indexname("RecStatus", k));
        RecStatus[i]->setFrameShape(QFrame::StyledPanel);
        RecStatus[i]->setFrameShadow(QFrame::Sunken);
        RecStatus[i]->setAlignment(Qt::AlignCenter);
        RecStatus[i]->setMinimumWidth(110);
        KopierStatus[i] = benannt(new QProgressBar(VideoSoftElastic2[1]), indexname("KopierStatus", k));
        KopierStatus[i]->setRange(0, 100);
        KopierStatus[i]->setValue(0);
        // With an empty format the bar shows no text. The run later puts the number of source rows
        // here, so the text is a row count while the bar itself shows the percentage.
        KopierStatus[i]->setFormat(QString());
        KopierStatus[i]->setTextVisible(true);
        KopierStatus[i]->setAlignment(Qt::AlignCenter);
        KopierStatus[i]->setMinimumWidth(140);
        // Rows 0 and 1 hold the headings, so kind k starts at row 2 + k. Kinds after the journal
        // move down by one: the journal sits in row 2 + Journal, its dates in the row below, and
        // the next kind in row 2 + Journal + 2.
        const int zeile = 2 + k + (k > Importart::Journal ? 1 : 0);
        unten->addWidget(Check1[i], zeile, 0);
        unten->addWidget(Combo2[i], zeile, 1);
        unten->addWidget(RecStatus[i], zeile, 2);
        unten->addWidget(KopierStatus[i], zeile, 3);
    }
    // The journal's dates below its check box.
    auto* daten = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        TDBDate1[size_t(i)] = benannt(new TDBDate(VideoSoftElastic2[1]), indexname("TDBDate1", i));
        TDBDate1[size_t(i)]->setMinimumWidth(110);
        DatumsfehlerMelden(*TDBDate1[size_t(i)]);
        auto* l = new QLabel(i == 0 ? QStringLiteral("von") : QStringLiteral("bis"), VideoSoftElastic2[1]);
        l->setBuddy(TDBDate1[size_t(i)]);
        daten->addWidget(l);
        daten->addWidget(TDBDate1[size_t(i)]);
    }
    daten->addStretch(1);
    unten->addLayout(daten, 2 + Importart::Journal + 1, 0, 1, 2);
    // Spare height goes below the last kind, not between the headings.
    unten->setRowStretch(2 + ImportartAnzahl + 1, 1);
    unten->setColumnStretch(0, 2);
    unten->setColumnStretch(1, 2);
    unten->setColumnStretch(2, 1);
    unten->setColumnStretch(3, 1);
    haupt->addWidget(VideoSoftElastic2[1], 1);

    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch(1);
    Command1[1] = benannt(new QPushButton(QStringLiteral("Importieren"), this), indexname("Command1", 1));
    Command1[0] = benannt(new QPushButton(QStringLiteral("Schließen"), this), indexname("Command1", 0));
    // QDialog makes its push buttons auto-default, and Enter would then click one. Here Enter goes
    // to TabSenden() instead, see keyPressEvent().
    for (QPushButton* b : Command1) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(120);
    }
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    haupt->addLayout(knöpfe);

    // The chain is built link by link, with vorher holding the last control so far. Without it the
    // date fields would come after all the kinds, since they were created after them, instead of
    // directly after the journal.
    setTabOrder(Combo1[0], Combo1[1]);
    QWidget* vorher = Combo1[1];
    for (int k = 0; k < ImportartAnzahl; ++k) {
        setTabOrder(vorher, Check1[size_t(k)]);
        setTabOrder(Check1[size_t(k)], Combo2[size_t(k)]);
        vorher = Combo2[size_t(k)];
        if (k == Importart::Journal) {
            setTabOrder(vorher, TDBDate1[0]);
            setTabOrder(TDBDate1[0], TDBDate1[1]);
            vorher = TDBDate1[1];
        }
    }
    setTabOrder(vorher, Command1[1]);
    setTabOrder(Command1[1], Command1[0]);

    connect(Combo1[0], &QComboBox::currentIndexChanged, this, [this] { quelleGewählt(0); });
    connect(Combo1[1], &QComboBox::currentIndexChanged, this, [this] { quelleGewählt(1); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { close(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Importieren(); });

    // findChildren() returns only the widgets that exist now, at any depth. A control created
    // after this point would need its own installEventFilter() call.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(760, 520);
}

// Fills the controls from the program and client state. It is meant to run once, because it
// appends to the lists without clearing them.
void ImportQZBuch::laden()
{
    const Mandantstatus& m = OffenerMandant();
    C1Label1[3]->setText(QStringLiteral("Wählen Sie entweder aus einem der vorhandenen Mandanten aus:"));
    C1Label1[4]->setText(QStringLiteral("Oder Sie wählen aus einem der mitgelieferten Kontenpläne aus:"));
    C1Label1[5]->setText(QStringLiteral("Der Import erfolgt immer in den aktiven Mandanten, aktuell Mandant-Nr: ") +
                         QString::number(m.AktuellerMandant));
    C1Label1[0]->setText(QStringLiteral("Kreuzen Sie hier an, welche Daten importiert werden sollen:"));
    C1Label1[1]->setText(QStringLiteral("Aktion, wenn Daten mit gleicher Nr importiert werden:"));

    // Adding the first entry to an empty list already changes its index. The signals stay blocked
    // until this method returns, so quelleGewählt() does not run on half-filled lists; it is
    // called by hand below once both are ready.
    const QSignalBlocker b0(Combo1[0]);
    const QSignalBlocker b1(Combo1[1]);
    for (int k = 0; k < ImportartAnzahl; ++k) {
        Combo2[size_t(k)]->addItems(ImportaktionenListe(k));
        Combo2[size_t(k)]->setCurrentIndex(0);
    }
    // This entry takes index 0, so a real client has an index of 1 or more, which is the test used
    // throughout the class. The client number travels as item data, independent of the position in
    // the list.
    Combo1[0]->addItem(KeinMandantGewählt, -1);
    mandanten_ = ImportmandantenListen(Programm().Datenverzeichnis, m.AktuellerMandant);
    for (const Importmandant& e : mandanten_)
        Combo1[0]->addItem(e.Text, int(e.Nummer));
    Combo1[0]->setCurrentIndex(0);
    // Must be open before quelleGewählt() and freigeben() run, since both ask it for the selected
    // chart.
    kontenpläne_ = KontenplanquelleÖffnen();
    Combo1[1]->addItems(kontenpläne_.Listeneinträge());
    Combo1[1]->setCurrentIndex(0);
    quelleGewählt(0);
    quelleGewählt(1);

    ZeitraumSetzen(0);
    for (int i = 0; i < 2; ++i) {
        DatumsfeldEinstellen(*TDBDate1[size_t(i)], false, false);
        TDBDate1[size_t(i)]->SetValue(Variant(i == 0 ? m.ZeitraumVon : m.ZeitraumBis));
    }
    freigeben();
}

// Keeps the two source lists mutually exclusive. The list given by index was just changed; if it
// now holds a real choice, the other one goes back to its first entry.
void ImportQZBuch::quelleGewählt(int index)
{
    // setCurrentIndex() below emits its signal at once and so calls this method again for the
    // other list. The flag ends that nested call, and freigeben() runs once, after both lists have
    // settled.
    if (wahlLäuft_)
        return;
    wahlLäuft_ = true;
    // A client resets the chart list; a chart resets the client list and the kinds it cannot give.
    if (index == 0 && Combo1[0]->currentIndex() >= 1) {
        Combo1[1]->setCurrentIndex(0);
    } else if (index == 1 && Combo1[1]->currentIndex() >= 1 && !kontenpläne_.Kontenplan(Combo1[1]->currentIndex()).isEmpty()) {
        // Reached only if the entry really names a chart. An entry with an empty chart name leaves
        // the client choice and the check marks alone.
        Combo1[0]->setCurrentIndex(0);
        for (int k = 1; k < ImportartAnzahl; ++k)
            Check1[size_t(k)]->setChecked(false);
    }
    wahlLäuft_ = false;
    freigeben();
}

// Derives what can be operated from the two source lists alone. Kind 0 is available from a client
// or a chart, the other kinds and the journal's dates only from a client. Check marks are not
// changed here, so a disabled box can still be checked; quelleGewählt() removes the marks when a
// chart is chosen.
void ImportQZBuch::freigeben()
{
    const bool mandant = Combo1[0]->currentIndex() >= 1;
    const bool kontenplan = !kontenpläne_.Kontenplan(Combo1[1]->currentIndex()).isEmpty();
    Check1[0]->setEnabled(mandant || kontenplan);
    for (int k = 1; k < ImportartAnzahl; ++k)
        Check1[size_t(k)]->setEnabled(mandant);
    // Each action list follows its check box, so this loop has to come after the boxes have been
    // set.
    for (int k = 0; k < ImportartAnzahl; ++k)
        Combo2[size_t(k)]->setEnabled(Check1[size_t(k)]->isEnabled());
    for (TDBDate* d : TDBDate1)
        d->setEnabled(mandant);
    Command1[1]->setEnabled(mandant || kontenplan);
}

// Checks the selection, asks for confirmation, collects the order from the controls and runs it in
// a direct call, with the callbacks keeping the display current. Changes made to the controls
// during the run do not affect it, because the order was filled beforehand.
void ImportQZBuch::Importieren()
{
    bool gewählt = false;
    // Clears the display of an earlier run and notes in the same pass whether any kind is checked.
    // The display is therefore cleared even if the user then declines.
    for (int k = 0; k < ImportartAnzahl; ++k) {
        KopierStatus[size_t(k)]->setFormat(QString());
        KopierStatus[size_t(k)]->setValue(0);
        RecStatus[size_t(k)]->clear();
        gewählt = gewählt || Check1[size_t(k)]->isChecked();
    }
    if (!gewählt) {
        MsgBox(QStringLiteral("Bitte wählen Sie zuerst aus, welche Daten importiert werden sollen!"));
        return;
    }
    const QString frage = QStringLiteral("Soll der Import jetzt durchgeführt werden?") + CR + CR +
                          QStringLiteral("Bitte noch einmal mit Ja bestätigen") + CR + QStringLiteral("oder mit Nein abbrechen.");
    if (MsgBox(frage, vbYesNo | vbQuestion, windowTitle()) != vbYes) {
        freigeben();
        Command1[0]->setEnabled(true);
        Command1[0]->setFocus();
        return;
    }

    Importauftrag a;
    // -1 stands for "no client" and also decides at the end whether the source is closed here.
    const int mandant = Combo1[0]->currentIndex() >= 1 ? Combo1[0]->currentData().toInt() : -1;
    if (mandant >= 0) {
        a.Quelle = ImportmandantÖffnen(int16_t(mandant));
        // Neither the run state nor the buttons have been changed yet, so a plain return leaves
        // the dialog usable.
        if (!a.Quelle)
            return;
    } else {
        a.Kontenplan = kontenpläne_.Kontenplan(Combo1[1]->currentIndex());
        // The chart database is shared with kontenpläne_, not opened for this run.
        a.Quelle = kontenpläne_.Datenbank;
        if (a.Kontenplan.isEmpty() || !a.Quelle)
            return;
    }
    for (int k = 0; k < ImportartAnzahl; ++k) {
        a.Arten[size_t(k)] = Check1[size_t(k)]->isChecked();
        // currentIndex() is -1 when nothing is selected; the lower bound turns that into action 0.
        a.Aktionen[size_t(k)] = std::max(0, Combo2[size_t(k)]->currentIndex());
    }
    for (TDBDate* d : TDBDate1)
        d->Übernehmen(false);
    bool ok = false;
    // If the field's value does not convert to a date, the open client's period supplies the
    // bound. The same holds for the end date below, where toDate() sets ok afresh.
    a.Von = TDBDate1[0]->Value().toDate(&ok);
    if (!ok)
        a.Von = OffenerMandant().ZeitraumVon;
    a.Bis = TDBDate1[1]->Value().toDate(&ok);
    if (!ok)
        a.Bis = OffenerMandant().ZeitraumBis;

    // The callbacks use art as an unchecked index into the per-kind arrays, so it must lie between
    // 0 and ImportartAnzahl - 1.
    Importrückmeldung r;
    r.Beginn = [this](int art, long n) {
        KopierStatus[size_t(art)]->setFormat(QString::number(n));
        KopierStatus[size_t(art)]->setValue(0);
    };
    r.Fortschritt = [this](int art, int prozent) {
        // QProgressBar ignores values outside the range 0 to 100 set in aufbauen().
        if (KopierStatus[size_t(art)]->value() != prozent)
            KopierStatus[size_t(art)]->setValue(prozent);
    };
    // Shows the rows stored so far, lets waiting events through and answers whether the run should
    // stop. True means stop.
    r.Abbrechen = [this](int art, long gespeichert) {
        RecStatus[size_t(art)]->setText(QString::number(gespeichert));
        // The run occupies the event loop's thread, so this call is what lets Escape arrive:
        // keyPressEvent() then raises the state from 1 to 2, which the next line tests.
        QCoreApplication::processEvents();
        if (Importlaufstatus != 2)
            return false;
        if (MsgBox(QStringLiteral("Möchten Sie die Bearbeitung abbrechen?"), vbYesNo | vbQuestion | vbDefaultButton2) == vbYes)
            return true;
        // Back to 1 after a No, so that a later Escape is noticed again.
        Importlaufstatus = 1;
        return false;
    };
    // repaint() draws at once instead of waiting for the event loop. The bar returns to 0, but its
    // text with the number of source rows stays.
    r.Ende = [this](int art, const Artergebnis& e) {
        KopierStatus[size_t(art)]->setValue(0);
        KopierStatus[size_t(art)]->repaint();
        RecStatus[size_t(art)]->setText(QString::number(e.Gespeichert));
        RecStatus[size_t(art)]->repaint();
    };

    Sanduhr(true);
    // Clicks are delivered during the run by processEvents(), so both buttons are switched off
    // before it starts.
    Command1[0]->setEnabled(false);
    Command1[1]->setEnabled(false);
    // From here until the reset to 0, closeEvent() and reject() refuse to close the window and
    // Escape means cancel.
    Importlaufstatus = 1;
    // Escape must reach the window during the run, not a control that swallows it.
    setFocus();
    ergebnis_ = MandantImportieren(a, r);
    Sanduhr(false);
    Importlaufstatus = 0;
    // Only a client source was opened for this run. The chart database stays open for a further
    // import and is closed in the destructor.
    if (mandant >= 0 && a.Quelle)
        a.Quelle->Close();
    freigeben();
    // freigeben() sets the import button from the source lists but does not touch the close
    // button, so that one is switched on separately.
    Command1[0]->setEnabled(true);
    Command1[0]->setFocus();
    const QString auslassungen = ImportauslassungenText(ergebnis_);
    if (!auslassungen.isEmpty())
        MsgBox(QStringLiteral("Der Import ist beendet. Nicht alle Daten wurden importiert:") + CR + CR + auslassungen, vbExclamation,
               windowTitle());
}

// Receives keys directly from Qt and also from eventFilter(), which passes on those pressed in a
// child control.
void ImportQZBuch::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && Importlaufstatus != 0) {
        // Only the step from 1 to 2 is made here; the question itself is asked in the Abbrechen
        // callback. A further Escape while the state is 2 is swallowed without effect.
        if (Importlaufstatus == 1)
            Importlaufstatus = 2;
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        e->accept();
        return;
    }
    // Enter is handed to TabSenden() and does not reach QDialog, which would otherwise look for a
    // default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        TabSenden();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Sees the events of all child controls first. F1, Escape during a run and plain Enter go to
// keyPressEvent(), and returning true keeps them from the control. Focus and resize events are
// only observed and then continue on their normal way.
bool ImportQZBuch::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool escapeImLauf = k->key() == Qt::Key_Escape && Importlaufstatus != 0;
        // Enter together with a modifier such as Shift is left to the control.
        const bool eingabe = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
        // A date field's open calendar takes Enter itself.
        const bool kalender = (o == TDBDate1[0] && TDBDate1[0]->Kalender()) || (o == TDBDate1[1] && TDBDate1[1]->Kalender());
        if (k->key() == Qt::Key_F1 || escapeImLauf || (eingabe && !kalender)) {
            keyPressEvent(k);
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // Shows a hint in the status text for the control that just received the focus.
        for (int i = 0; i < 2; ++i) {
            if (o == Combo1[size_t(i)])
                Statustext(QStringLiteral("Auswahl eines ") +
                           (i == 0 ? QStringLiteral("Mandanten") : QStringLiteral("mitgelieferten Kontenplanes")));
            else if (o == TDBDate1[size_t(i)])
                Statustext(QStringLiteral("Datumseingabe zur Journal-Eingrenzung ") + (i == 0 ? QStringLiteral("Von") : QStringLiteral("Bis")) +
                           QStringLiteral("-Datum"));
            else if (o == Command1[size_t(i)])
                Statustext(Command1[size_t(i)]->toolTip());
        }
        for (int k = 0; k < ImportartAnzahl; ++k) {
            if (o == Combo2[size_t(k)])
                Statustext(QStringLiteral("Einstellung von Kopieroptionen"));
            else if (o == Check1[size_t(k)])
                Statustext(QStringLiteral("Einstellung, welche Daten importiert werden sollen"));
        }
    } else if (e->type() == QEvent::Resize && o == VideoSoftElastic2[1]) {
        // The calendars of the date fields open in a size that fits their month.
        const QSize feld = TDBDate1[0]->size();
        for (TDBDate* d : TDBDate1)
            d->Kalendergröße = QSize(feld.width() * 26 / 10, feld.height() * 12);
    }
    return QDialog::eventFilter(o, e);
}

// A close request can arrive in the middle of a run through processEvents(), while the callbacks
// still write to this window's controls.
void ImportQZBuch::closeEvent(QCloseEvent* e)
{
    // The window stays while a run is under way.
    if (Importlaufstatus != 0) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// QDialog's own handling of Escape ends here, so the lock in closeEvent() is repeated for this
// path.
void ImportQZBuch::reject()
{
    if (Importlaufstatus != 0)
        return;
    QDialog::reject();
}

void ImportQZBuchRegistrieren()
{
    // Each call of the factory creates a new dialog without a parent, so no parent widget deletes
    // it. The call's argument is not used.
    FensterfabrikRegistrieren(QStringLiteral("ImportQZBuch"), [](const Fensteraufruf&) -> QWidget* { return new ImportQZBuch; });
}
