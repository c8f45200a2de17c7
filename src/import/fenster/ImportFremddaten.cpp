/*
 * Lets the user import text, dBase or Access data into a table of the client. Page one picks
 * format, folder and file, which fills the source fields; page two picks the target, which fills
 * the target fields, and pairs both as lines of the form "target = source". A new format, file or
 * target clears the pairs, and automatic assignment may fill them again. quelle_ keeps a dBase or
 * Access source open from the choice of the file until the import; text files are read by path.
 * bereit_ holds back the signal handlers while code, not the user, sets the controls.
 */
#include "import/fenster/ImportFremddaten.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "comdlg/mBrowseDialog.h"
#include "core/Belegkreise.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/fenster/Fensterposition.h"
#include "import/fremddaten/Zuweisungsdatei.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Fenstertasten.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString KeineZuweisung = QStringLiteral("keine Zuweisung geladen");

// Hands the widget back with its own type, so that it can be created, named and stored in one
// expression.
template <class W>
W* benannt(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The buddy receives the focus when the user presses the letter marked with & in the text.
QLabel* Beschriftung(const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

// The entry of a list whose text equals `text` with case ignored; -1 when none does.
int EintragSuchen(const QComboBox* c, const QString& text)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Einträge(const QListWidget* l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}

}  // namespace

ImportFremddaten::ImportFremddaten(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImportFremddaten"));
    setWindowTitle(QStringLiteral("Import aus Fremddaten"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Import"), 32));
    // No control box: "Abbruch" (or Esc) is the only way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // laden() fills the controls made here, so the order is fixed. bereit_ stays false until the
    // end of laden(), which keeps the connected handlers quiet meanwhile.
    aufbauen();
    laden();
}

ImportFremddaten::~ImportFremddaten() { quelleSchließen(); }

// Builds all controls first, then installs the event filter and connects the signals. Controls are
// made without a parent and get one when their layout belongs to a page or to the window.
void ImportFremddaten::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    C1Tab1 = benannt(new QTabWidget(this), QStringLiteral("C1Tab1"));
    haupt->addWidget(C1Tab1, 1);

    // ----- page 0: the source
    auto* seite0 = benannt(new QWidget, QStringLiteral("Seite0"));
    auto* g0 = new QGridLayout(seite0);
    C1Label1 = benannt(new QLabel, QStringLiteral("C1Label1"));
    C1Label1->setFrameShape(QFrame::StyledPanel);
    C1Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    C1Label1->setMinimumWidth(200);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("aktuelle Importdatei:")));
    kopf->addWidget(C1Label1, 1);
    g0->addLayout(kopf, 0, 0, 1, 2);

    // The index is the role: 0 data format, 1 saved assignment file, 2 target table, 3 Access
    // table, 4 separator.
    for (int i = 0; i < 5; ++i)
        Combo1[size_t(i)] = benannt(new QComboBox, QStringLiteral("Combo1_%1").arg(i));
    Combo1[4]->setEditable(true);
    // A typed separator is used as it stands but does not become an entry of the list.
    Combo1[4]->setInsertPolicy(QComboBox::NoInsert);
    Dir1 = benannt(new QPushButton, QStringLiteral("Dir1"));
    Dir1->setToolTip(QStringLiteral("Verzeichnis der Importdatei, Auswahl per Mausklick"));
    Dir1->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    File1 = benannt(new QListWidget, QStringLiteral("File1"));
    auto* quelle = new QFormLayout;
    quelle->addRow(Beschriftung(QStringLiteral("&Datenformat"), Combo1[0]), Combo1[0]);
    quelle->addRow(Beschriftung(QStringLiteral("aus Importzuweisung &laden"), Combo1[1]), Combo1[1]);
    quelle->addRow(Beschriftung(QStringLiteral("&Verzeichnis"), Dir1), Dir1);
    quelle->addRow(Beschriftung(QStringLiteral("&Importdatei"), File1), File1);
    quelle->addRow(Beschriftung(QStringLiteral("&MDB-Quelltabelle (MS-Access)"), Combo1[3]), Combo1[3]);
    g0->addLayout(quelle, 1, 0);

    auto* text = benannt(new QGroupBox(QStringLiteral("Optionen Text-Format")), QStringLiteral("OptionenText"));
    auto* tl = new QVBoxLayout(text);
    Check5 = benannt(new QCheckBox(QStringLiteral("UTF-8 --> ANSI-Umwandlung")), QStringLiteral("Check5"));
    Check1 = benannt(new QCheckBox(QStringLiteral("ASCII --> ANSI-Umwandlung")), QStringLiteral("Check1"));
    Check4 = benannt(new QCheckBox(QStringLiteral("Felder in Anführungszeichen")), QStringLiteral("Check4"));
    Check3 = benannt(new QCheckBox(QStringLiteral("Feldnamen in 1. Zeile")), QStringLiteral("Check3"));
    for (QCheckBox* c : {Check5, Check1, Check4, Check3})
        tl->addWidget(c);
    auto* trenner = new QFormLayout;
    trenner->addRow(Beschriftung(QStringLiteral("Feld&trennzeichen"), Combo1[4]), Combo1[4]);
    tl->addLayout(trenner);
    tl->addStretch();
    g0->addWidget(text, 1, 1);
    g0->setColumnStretch(0, 3);
    g0->setColumnStretch(1, 2);
    C1Tab1->addTab(seite0, QStringLiteral("Angaben zur Quelldatei"));

    // ----- page 1: the target and the assignments
    auto* seite1 = benannt(new QWidget, QStringLiteral("Seite1"));
    auto* g1 = new QGridLayout(seite1);
    TDBNumber1 = benannt(new TDBNumber, QStringLiteral("TDBNumber1"));
    TDBNumber1->MinValue = 0;
    TDBNumber1->MaxValue = 99;
    TDBNumber1->DisplayFormat = QStringLiteral("#0");
    TDBNumber1->EditFormat = QStringLiteral("#0");
    // Null stands for "no batch number", which differs from the permitted number 0.
    TDBNumber1->SetValue(Variant::null());
    TDBNumber1->setMaximumWidth(80);
    StartBelegNr = benannt(new QLineEdit, QStringLiteral("StartBelegNr"));
    Check2 = benannt(new QCheckBox(QStringLiteral("Automatische Feldzuweisung")), QStringLiteral("Check2"));
    auto* ziel = new QFormLayout;
    ziel->addRow(Beschriftung(QStringLiteral("&Zieltabelle festlegen"), Combo1[2]), Combo1[2]);
    ziel->addRow(Beschriftung(QStringLiteral("&Stapel-Nr"), TDBNumber1), TDBNumber1);
    ziel->addRow(Beschriftung(QStringLiteral("Start-&Beleg-Nr"), StartBelegNr), StartBelegNr);
    ziel->addRow(QString(), Check2);
    g1->addLayout(ziel, 0, 0, 1, 3);

    const QString listentexte[3] = {QStringLiteral("Zielfelder"), QStringLiteral("Quellfelder"),
                                    QStringLiteral("Zuweisungen (Bearbeiten per Doppelklick)")};
    // Index 0 holds the target fields, 1 the source fields, 2 the assignments. The last column is
    // wider because its lines contain two names.
    for (int i = 0; i < 3; ++i) {
        List1[size_t(i)] = benannt(new QListWidget, QStringLiteral("List1_%1").arg(i));
        g1->addWidget(Beschriftung(listentexte[i], List1[size_t(i)]), 1, i);
        g1->addWidget(List1[size_t(i)], 2, i);
        g1->setColumnStretch(i, i == 2 ? 3 : 2);
    }
    g1->setRowStretch(2, 1);
    const char* knöpfe[6] = {"Abbruch", "Import durchführen", "Zuweisung &hinzufügen", "Zuweisung l&öschen", "Speichern &unter...",
                             "Zuweisungsdatei lös&chen"};
    // The index is the role: 0 cancel, 1 import, 2 add, 3 delete an assignment, 4 save as, 5
    // delete the assignment file. Buttons 0 and 1 go below the pages, the others into the row on
    // page two.
    for (int i = 0; i < 6; ++i)
        Command1[size_t(i)] = benannt(new QPushButton(QString::fromUtf8(knöpfe[i])), QStringLiteral("Command1_%1").arg(i));
    Command1[1]->setText(QStringLiteral("Im&port durchführen"));
    Command1[0]->setText(QStringLiteral("Abbruch"));
    Command1[5]->setToolTip(QStringLiteral("Löscht die gespeicherte Importzuweisungsdatei"));
    auto* knopfreihe = new QHBoxLayout;
    for (int i : {2, 3, 4, 5})
        knopfreihe->addWidget(Command1[size_t(i)]);
    knopfreihe->addStretch();
    g1->addLayout(knopfreihe, 3, 0, 1, 3);
    C1Tab1->addTab(seite1, QStringLiteral("Angaben zur Zieldatei"));

    // ----- below the pages: the progress panel and the two buttons
    auto* unten = new QHBoxLayout;
    VSElastic6 = benannt(new QFrame, QStringLiteral("VSElastic6"));
    VSElastic6->setFrameShape(QFrame::StyledPanel);
    auto* vl = new QHBoxLayout(VSElastic6);
    VSElastic6Text = benannt(new QLabel(VSElastic6), QStringLiteral("VSElastic6Text"));
    VSElastic6Gauge = benannt(new QProgressBar(VSElastic6), QStringLiteral("VSElastic6Gauge"));
    VSElastic6Gauge->setRange(0, 100);
    VSElastic6Gauge->setValue(0);
    vl->addWidget(VSElastic6Text);
    vl->addWidget(VSElastic6Gauge, 1);
    VSElastic6->hide();
    unten->addWidget(VSElastic6, 1);
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    haupt->addLayout(unten);

    // ----- status texts of the controls
    const std::pair<QWidget*, const char*> texte[] = {
        {Combo1[0], "Datenformat der Importdatei einstellen"},
        {Combo1[1], "Zuweisungen aus einer gespeicherten Zuweisungsdatei einlesen"},
        {Dir1, "Auswahl des Verzeichnisses, wo sich die zu importierenden Daten befinden"},
        {File1, "Auswahl der zu importierenden Datei"},
        {Check1, "Zeichensatzumwandlung für dBase- u. Textdateien ein/aus"},
        {Check4, "Feldinhalte in Anführungszeichen eingeschlossen ein/aus"},
        {Check3, "Feldnamen in erster Zeile enthalten ein/aus"},
        {TDBNumber1, "Stapel-Nr in den die erzeugten Buchungen gebucht werden sollen"},
        {Check2, "Automatische Feldzuweisung ein/aus"},
        {StartBelegNr, "Eingabe einer Start-BelegNr für automatisches Hochzählen (Leereingabe = kein Hochzählen)"},
        {Command1[4], "Speichert die momentanen Zuweisungen in einer Zuweisungsdatei"},
        {Command1[3], "Löscht die gewählte Zuweisung"},
        {Command1[2], "Fügt die gewählten Felder als neue Zuweisung hinzu"},
        {Combo1[2], "In welche Tabelle der aktuellen Mandanten-Datenbank soll importiert werden"},
        {List1[0], "Vorhandene Zielfelder"},
        {List1[1], "Vorhandene Quellfelder"},
        {List1[2], "Vorhandene Zuweisungen"},
        {Command1[1], "Import mit den gewählten Einstellungen durchführen"},
        {Command1[0], "Fenster schließen"},
    };
    // eventFilter looks up the control that takes the focus in this map; controls without an entry
    // leave the status text as it is.
    for (const auto& [w, t] : texte)
        statustexte_.insert(w, QString::fromUtf8(t));
    // Has to follow the layouts: only by then are all controls descendants of the window, and
    // findChildren finds nothing else. A control added later would miss status text, F1 and Esc.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // The guard skips changes made by laden() and ZuweisungLaden(), which call the needed handler
    // themselves once the value is set.
    connect(Combo1[0], &QComboBox::currentIndexChanged, this, [this] { if (bereit_) formatGewählt(); });
    connect(Combo1[1], &QComboBox::currentIndexChanged, this, [this] { if (bereit_) zuweisungsdateiGewählt(); });
    connect(Combo1[2], &QComboBox::currentIndexChanged, this, [this] { if (bereit_) zielGewählt(); });
    connect(Combo1[3], &QComboBox::currentIndexChanged, this, [this] { if (bereit_) accessTabelleGewählt(); });
    // Choosing a separator from the list reads the fields again; a typed one waits for the next reading.
    connect(Combo1[4], &QComboBox::activated, this, [this] { if (bereit_) QuellfelderLesen(); });
    connect(Dir1, &QPushButton::clicked, this, &ImportFremddaten::ordnerWählen);
    // A file is chosen when it is selected (a click or the arrow keys), not when the list merely
    // takes the focus.
    connect(File1, &QListWidget::itemSelectionChanged, this, [this] { if (bereit_ && !File1->selectedItems().isEmpty()) dateiGewählt(); });
    // clicked, unlike toggled, is not sent by setChecked(), so setting the box from a saved
    // assignment file does not read the fields.
    connect(Check3, &QCheckBox::clicked, this, [this] { if (bereit_) QuellfelderLesen(); });
    connect(Check4, &QCheckBox::clicked, this, [this] { if (bereit_) QuellfelderLesen(); });
    connect(Check2, &QCheckBox::clicked, this, [this] {
        if (bereit_) {
            FelderAutomatischZuweisen();
            speichernSetzen();
        }
    });
    connect(List1[2], &QListWidget::itemDoubleClicked, this, [this] { zuweisungBearbeiten(); });
    connect(Command1[0], &QPushButton::clicked, this, &QWidget::close);
    connect(Command1[1], &QPushButton::clicked, this, &ImportFremddaten::importKnopf);
    connect(Command1[2], &QPushButton::clicked, this, &ImportFremddaten::zuweisungHinzufügen);
    connect(Command1[3], &QPushButton::clicked, this, &ImportFremddaten::zuweisungLöschen);
    connect(Command1[4], &QPushButton::clicked, this, &ImportFremddaten::speichernUnter);
    connect(Command1[5], &QPushButton::clicked, this, &ImportFremddaten::zuweisungsdateiLöschen);
}

// Filling the lists selects their first entries, but the handlers are still held back.
// formatGewählt() and zielGewählt() are therefore called by hand, after the folder is set, since
// the first of them lists its files.
void ImportFremddaten::laden()
{
    Combo1[0]->addItems(FremdformatNamen());
    Combo1[1]->addItem(KeineZuweisung);
    Combo1[1]->addItems(Zuweisungsdateien());
    Combo1[2]->addItems(FremdzielNamen());
    Combo1[4]->addItems({QStringLiteral(";"), QStringLiteral(","), QStringLiteral("|"), QStringLiteral("\t")});
    Check2->setChecked(true);
    Check3->setChecked(true);
    verzeichnis_ = Programm().Datenverzeichnis;
    Dir1->setText(QDir::toNativeSeparators(verzeichnis_));
    formatGewählt();
    zielGewählt();

    Mandantstatus& m = OffenerMandant();
    StartBelegNr->setMaxLength(int(BelegnummerLänge()));
    // A negative number means that no voucher circle is in use, and the start number stays empty.
    // The size check keeps a circle without a stored number from reading past the end.
    if (m.Belegkreislauf >= 0) {
        Belegkreisläufe(false);
        if (size_t(m.Belegkreislauf) < m.LetzteBelegnummern.size()) {
            // Counts up a copy, so the client's own last voucher number is not touched by merely
            // opening the window.
            QString nächste = m.LetzteBelegnummern[size_t(m.Belegkreislauf)];
            StartBelegNr->setText(WertHochzählen(nächste));
        }
    }
    Command1[5]->setEnabled(false);
    speichernSetzen();
    resize(820, 520);
    FensterPosition(this, false, false, 95, false, false);
    // From here on the user's choices reach the handlers.
    bereit_ = true;
}

void ImportFremddaten::status(QWidget* w, const QString& text)
{
    Q_UNUSED(w);
    Statustext(text);
}

// Receives the events of the child controls before they do. Returning true keeps a key from the
// control; focus events are only observed and go on as usual.
bool ImportFremddaten::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        const auto it = statustexte_.find(o);
        if (it != statustexte_.end())
            status(qobject_cast<QWidget*>(o), it.value());
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The window sees every key first.
        if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_Escape) {
            // Handled here because lists, combo boxes and edit fields may use these keys up, and
            // the window would then not see them.
            keyPressEvent(k);
            return true;
        }
        // Enter on an assignment edits it, as a double click does.
        if (o == List1[2] && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            zuweisungBearbeiten();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void ImportFremddaten::keyPressEvent(QKeyEvent* e)
{
    if (!HilfeOderAbbruchTaste(e, 145, Command1[0]))
        QWidget::keyPressEvent(e);
}

// Closing may only hide the window, so an open source file is let go now and not just when the
// object is destroyed.
void ImportFremddaten::closeEvent(QCloseEvent* e)
{
    quelleSchließen();
    e->accept();
}

// Also called before each new source is opened; with none open it changes nothing.
void ImportFremddaten::quelleSchließen() { quelle_.reset(); }

// Asks for the selection and not for the current row, since a row can be current without being
// selected. An empty result means "no file", which the callers test before they build a path.
QString ImportFremddaten::gewählteDatei() const
{
    const QList<QListWidgetItem*> s = File1->selectedItems();
    return s.isEmpty() ? QString() : s.first()->text();
}

// Handlers that fill or clear the assignment list end with this call, so that an empty list cannot
// be saved.
void ImportFremddaten::speichernSetzen() { Command1[4]->setEnabled(List1[2]->count() > 0); }

// Batch number and start voucher number can be entered only for the two journal targets.
void ImportFremddaten::journalfelderSetzen()
{
    const int z = Combo1[2]->currentIndex();
    const bool journal = z == int(Fremdziel::Journal) || z == int(Fremdziel::JournalMitSplitt);
    TDBNumber1->setEnabled(journal);
    StartBelegNr->setEnabled(journal);
}

void ImportFremddaten::VerzeichnisSetzen(const QString& ordner)
{
    // The folder is kept with a trailing slash, so that folder plus file name is a full path:
    // "C:/Daten" becomes "C:/Daten/". An empty folder stays empty and does not turn into the root.
    verzeichnis_ = ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
    Dir1->setText(QDir::toNativeSeparators(verzeichnis_));
    C1Label1->clear();
    {
        // Clearing the list changes its index, which would otherwise run accessTabelleGewählt() in
        // the middle of the change.
        const QSignalBlocker b(Combo1[3]);
        Combo1[3]->clear();
    }
    dateienListen();
}

void ImportFremddaten::dateienListen()
{
    // Refilling must not count as choosing a file.
    const QSignalBlocker b(File1);
    File1->clear();
    // In the order of the format list: text shows all files, dBase *.dbf, Access *.mdb. A further
    // format needs a pattern here too, or the index runs past the array. No chosen format (-1)
    // counts as 0.
    static const char* const muster[3] = {"*", "*.dbf", "*.mdb"};
    const int f = std::max(0, Combo1[0]->currentIndex());
    QDir d(verzeichnis_);
    d.setNameFilters({QString::fromLatin1(muster[f])});
    d.setFilter(QDir::Files | QDir::Readable);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    File1->addItems(d.entryList());
    // Leaves no file selected: the user has to choose one, even if the folder holds only one.
    File1->setCurrentRow(-1);
}

void ImportFremddaten::ordnerWählen()
{
    comdlg::mBrowseDialog d;
    d.setBrowseStartDir(verzeichnis_);
    d.setBrowseTitel(QStringLiteral("Bitte wählen Sie das Verzeichnis der Importdatei aus"), QStringLiteral("Verzeichnis wählen"), this);
    if (d.Show())
        VerzeichnisSetzen(d.ReturnPath());
}

// A new format makes the previous file meaningless, so table, source fields, assignments and open
// source all go before the files are listed with the new pattern.
void ImportFremddaten::formatGewählt()
{
    {
        const QSignalBlocker b(Combo1[3]);
        Combo1[3]->clear();
    }
    List1[1]->clear();
    List1[2]->clear();
    quelleSchließen();
    C1Label1->clear();
    dateienListen();
    FelderAutomatischZuweisen();
    speichernSetzen();
}

void ImportFremddaten::zielGewählt()
{
    const int z = Combo1[2]->currentIndex();
    if (z < 0)
        return;
    // A target that is not available is reported and the list goes back to ziel_, the last one
    // accepted. If 2 was in use and 4 is refused, 2 is shown again and the field lists keep their
    // content.
    if (const QString fehlt = FremdzielFehlt(Fremdziel(z)); !fehlt.isEmpty()) {
        MsgBox(fehlt, vbOKOnly | vbInformation, QString());
        // Without the blocker, setting the index back would run this handler again.
        const QSignalBlocker b(Combo1[2]);
        Combo1[2]->setCurrentIndex(ziel_ >= 0 ? ziel_ : 0);
        return;
    }
    ziel_ = z;
    List1[0]->clear();
    // The old assignments name fields of the former target. The source fields stay, so the
    // automatic assignment below can pair them with the new ones.
    List1[2]->clear();
    List1[0]->addItems(FremdzielFelder(Fremdziel(z)));
    journalfelderSetzen();
    FelderAutomatischZuweisen();
    speichernSetzen();
}

void ImportFremddaten::dateiGewählt()
{
    const QString datei = gewählteDatei();
    C1Label1->setText(datei.isEmpty() ? QString() : QDir::toNativeSeparators(verzeichnis_ + datei));
    QuellfelderLesen();
}

// Reads the field names of the selected file anew, and with them the assignments. Runs after the
// choice of a file and after a change of the text options that decide how a line is split. Without
// a file the lists stay empty.
void ImportFremddaten::QuellfelderLesen()
{
    List1[1]->clear();
    List1[2]->clear();
    quelleSchließen();
    const QString datei = gewählteDatei();
    const QString pfad = verzeichnis_ + datei;
    QString fehler;
    switch (Fremdformat(Combo1[0]->currentIndex())) {
    case Fremdformat::Text: {
        if (!datei.isEmpty()) {
            // Only the options that shape the fields are needed here; ImportDurchführen() adds the
            // two character set options.
            Textoptionen o;
            o.Trennzeichen = Combo1[4]->currentText();
            o.Anführungszeichen = Check4->isChecked();
            o.Feldnamen = Check3->isChecked();
            List1[1]->addItems(TextQuellfelderLesen(pfad, o));
        }
        break;
    }
    case Fremdformat::DBase: {
        if (datei.isEmpty())
            break;
        // Stays open after the fields are read, because ImportDurchführen() imports from this same
        // object.
        quelle_ = DBaseÖffnen(pfad, &fehler);
        if (quelle_)
            List1[1]->addItems(quelle_->Felder());
        else
            MsgBox(QStringLiteral("Fehler beim Öffnen der gewählten dBase-Datei!") + CR + CR + fehler, vbOKOnly, QString());
        break;
    }
    case Fremdformat::Access: {
        {
            // The first table added becomes the current one and would start the handler. It is
            // called once after the block instead, when the list is complete.
            const QSignalBlocker b(Combo1[3]);
            Combo1[3]->clear();
            if (!datei.isEmpty()) {
                const QStringList tabellen = AccessTabellen(pfad, &fehler);
                if (!fehler.isEmpty())
                    MsgBox(QStringLiteral("Fehler beim Öffnen der gewählten MDB-Datei!") + CR + CR + fehler, vbOKOnly, QString());
                Combo1[3]->addItems(tabellen);
                Combo1[3]->setCurrentIndex(tabellen.isEmpty() ? -1 : 0);
            }
        }
        // The first table is chosen; the table choice reads its fields and assigns.
        accessTabelleGewählt();
        // accessTabelleGewählt() has already assigned the fields and set the save button; going on
        // would add the automatic assignments a second time.
        return;
    }
    }
    FelderAutomatischZuweisen();
    speichernSetzen();
}

// Serves both the user's choice of a table and the end of QuellfelderLesen(). Without a file or a
// table the source fields and assignments are left empty and nothing is open.
void ImportFremddaten::accessTabelleGewählt()
{
    List1[1]->clear();
    List1[2]->clear();
    quelleSchließen();
    const QString datei = gewählteDatei();
    if (!datei.isEmpty() && Combo1[3]->currentIndex() >= 0) {
        QString fehler;
        quelle_ = AccessTabelleÖffnen(verzeichnis_ + datei, Combo1[3]->currentText(), &fehler);
        if (quelle_)
            List1[1]->addItems(quelle_->Felder());
        else
            MsgBox(QStringLiteral("Fehler beim Öffnen der gewählten MDB-Datei!") + CR + CR + fehler, vbOKOnly, QString());
    }
    FelderAutomatischZuweisen();
    speichernSetzen();
}

// Needs the box ticked and both field lists filled, so it does nothing while file or target is
// still missing. It only appends; handlers that load new fields clear the assignments beforehand.
void ImportFremddaten::FelderAutomatischZuweisen()
{
    if (!Check2->isChecked() || List1[0]->count() == 0 || List1[1]->count() == 0)
        return;
    List1[2]->addItems(ZuweisungenAutomatisch(Einträge(List1[0]), Einträge(List1[1])));
}

void ImportFremddaten::zuweisungHinzufügen()
{
    const QList<QListWidgetItem*> z = List1[0]->selectedItems(), q = List1[1]->selectedItems();
    if (!z.isEmpty() && !q.isEmpty()) {
        // This line of text is the assignment itself, which is saved and imported as it stands:
        // target "Feld1" and source "Name" give "Feld1 = Name".
        List1[2]->addItem(z.first()->text() + QStringLiteral(" = ") + q.first()->text());
        // Makes the new line current, so that Enter or the delete button can act on it at once.
        List1[2]->setCurrentRow(List1[2]->count() - 1);
    }
    speichernSetzen();
}

void ImportFremddaten::zuweisungLöschen()
{
    const int r = List1[2]->currentRow();
    // A row can be current without being selected; only one the user sees marked is deleted.
    if (r >= 0 && List1[2]->item(r)->isSelected()) {
        // takeItem() removes the item from the list and leaves its deletion to the caller.
        delete List1[2]->takeItem(r);
        // Keeps the mark at the same place. With five lines, deleting row 1 marks the one that
        // moved up to 1, deleting row 4 marks row 3; an emptied list gets -1.
        List1[2]->setCurrentRow(List1[2]->count() == 0 ? -1 : std::min(r, List1[2]->count() - 1));
    }
    speichernSetzen();
}

void ImportFremddaten::zuweisungBearbeiten()
{
    QListWidgetItem* i = List1[2]->currentItem();
    if (!i || !i->isSelected())
        return;
    const QString aufforderung = QStringLiteral("Bearbeitung der Zuweisung:\r\nHinter dem Gleichheitszeichen steht entweder\r\n"
                                                "ein Feldname der Quelldatei oder\r\n"
                                                "ein konstanter Wert in Anführungszeichen eingeschlossen.\r\n"
                                                "z.B. Feld1 = \"Konstanter Wert\"");
    const QString neu = InputBox(aufforderung, QStringLiteral("Feldzuweisung bearbeiten"), i->text());
    // An empty answer keeps the assignment as it was. Other text is taken over unchecked.
    if (!neu.isEmpty())
        i->setText(neu);
}

void ImportFremddaten::zuweisungsdateiGewählt()
{
    const int i = Combo1[1]->currentIndex();
    // Entry 0 is "keine Zuweisung geladen" and no file, so it empties the assignments and leaves
    // nothing to delete.
    if (i <= 0)
        List1[2]->clear();
    else
        ZuweisungLaden(Combo1[1]->currentText());
    Command1[5]->setEnabled(i > 0);
    speichernSetzen();
}

void ImportFremddaten::ZuweisungLaden(const QString& name)
{
    // The :: is needed: without it the name would mean this member function and not the one that
    // reads the file.
    const std::optional<Zuweisungsdaten> d = ::ZuweisungLaden(name);
    if (d) {
        // Each line is applied as the user's own choice would be; the text options and the
        // separator come before the file, so that its fields are read once with them.
        const bool war = bereit_;
        // The earlier value is kept and put back at the end, so a call made while the handlers are
        // already held back does not release them too soon.
        bereit_ = false;
        // A name the list does not know gives -1 and leaves the current format. If the format is
        // unchanged, the lists are not reset.
        if (const int f = EintragSuchen(Combo1[0], d->Datenformat); f >= 0 && f != Combo1[0]->currentIndex()) {
            Combo1[0]->setCurrentIndex(f);
            formatGewählt();
        }
        Check1->setChecked(d->AsciiNachAnsi);
        Check3->setChecked(d->Feldnamen);
        Check4->setChecked(d->Anführungszeichen);
        Combo1[4]->setEditText(d->Trennzeichen);
        Check5->setChecked(d->Utf8NachAnsi);
        // Follows the format, because the files are listed with that format's pattern.
        VerzeichnisSetzen(d->Verzeichnis);
        for (int r = 0; r < File1->count(); ++r)
            if (File1->item(r)->text().compare(d->Datei.trimmed(), Qt::CaseInsensitive) == 0) {
                {
                    const QSignalBlocker b(File1);
                    File1->setCurrentRow(r);
                }
                // The selection was made with signals blocked, so the file is taken by hand. If
                // the saved file is no longer in the folder, none is chosen and the source fields
                // are not read anew.
                dateiGewählt();
                break;
            }
        // Reading an Access file has chosen its first table. Only if another one was saved are the
        // fields read again.
        if (const int t = EintragSuchen(Combo1[3], d->AccessTabelle); t >= 0 && t != Combo1[3]->currentIndex()) {
            Combo1[3]->setCurrentIndex(t);
            accessTabelleGewählt();
        }
        Check2->setChecked(d->Automatisch);
        if (const int z = EintragSuchen(Combo1[2], d->Ziel); z >= 0 && z != Combo1[2]->currentIndex()) {
            Combo1[2]->setCurrentIndex(z);
            zielGewählt();
        }
        // An empty entry becomes null, so "no batch number" survives saving and loading and does
        // not turn into 0.
        TDBNumber1->SetValue(d->StapelNr.isEmpty() ? Variant::null() : Variant(int16_t(d->StapelNr.toInt())));
        // Has to come last: choosing the file, the table or the target clears the list and may
        // fill it automatically. Saved assignments replace that result; if none were saved, it
        // stays.
        if (!d->Zuweisungen.isEmpty()) {
            List1[2]->clear();
            List1[2]->addItems(d->Zuweisungen);
        }
        bereit_ = war;
    }
    journalfelderSetzen();
    speichernSetzen();
}

// Collects the settings of both pages under the names that ZuweisungLaden() looks up again.
// Format, target and table are kept as text, not as index, so loading finds them even if the order
// of a list changes.
void ImportFremddaten::ZuweisungSpeichern(const QString& name)
{
    Zuweisungsdaten d;
    d.Datenformat = Combo1[0]->currentText();
    d.Verzeichnis = verzeichnis_;
    d.Datei = gewählteDatei();
    d.AsciiNachAnsi = Check1->isChecked();
    d.Feldnamen = Check3->isChecked();
    d.Anführungszeichen = Check4->isChecked();
    d.Trennzeichen = Combo1[4]->currentText();
    d.AccessTabelle = Combo1[3]->currentText();
    d.Automatisch = Check2->isChecked();
    d.Ziel = Combo1[2]->currentText();
    // Comes before Value(), so that a number still being typed is counted.
    TDBNumber1->Übernehmen(false);
    const Variant s = TDBNumber1->Value();
    d.StapelNr = s.isNullOrEmpty() ? QString() : QString::number(s.toInt16());
    d.Zuweisungen = Einträge(List1[2]);
    d.Utf8NachAnsi = Check5->isChecked();
    QString meldung;
    if (!::ZuweisungSpeichern(name, d, &meldung))
        MsgBox(meldung, vbOKOnly | vbExclamation, QString());
}

void ImportFremddaten::speichernUnter()
{
    if (List1[2]->count() == 0)
        return;
    // Proposes the name of the loaded file up to its first dot: "Bank.Neu.txt" gives "Bank". With
    // no file loaded the field starts empty.
    const QString vorgabe = Combo1[1]->currentIndex() > 0 ? Combo1[1]->currentText().section(u'.', 0, 0) : QString();
    QString name = InputBox(QStringLiteral("Bitte geben Sie den Dateinamen für die Speicherung ein (ohne Dateiendung)"),
                            QStringLiteral("Importzuweisung speichern"), vorgabe);
    if (name.isEmpty())
        return;
    ZuweisungSpeichern(name);
}

void ImportFremddaten::zuweisungsdateiLöschen()
{
    const QString name = Combo1[1]->currentText().trimmed();
    // The name becomes part of the path to delete, so it is checked before it is joined to the
    // folder. Entry 0 is only a text and names no file.
    if (Combo1[1]->currentIndex() <= 0 || !ZuweisungsnameGültig(name))
        return;
    const QString pfad = Zuweisungsordner() + name;
    if (!QFile::exists(pfad))
        return;
    // The second button is the default, so a hasty Enter answers No and the file stays.
    if (MsgBox(QStringLiteral("Möchten Sie die Importzuweisungen in der Datei") + CR + CR + QDir::toNativeSeparators(pfad) + CR + CR +
                   QStringLiteral("löschen?"),
               vbYesNo | vbQuestion | vbDefaultButton2, QString()) == vbYes)
        QFile::remove(pfad);
}

void ImportFremddaten::importKnopf()
{
    // A batch number out of range (left with the text the field keeps for the correction) stops
    // the import with the field's message instead of importing under the number it held before.
    if (!TDBNumber1->TextAnnehmbar()) {
        EingabeBereichMelden(*TDBNumber1);
        return;
    }
    if (gewählteDatei().isEmpty()) {
        MsgBox(QStringLiteral("Es wurde noch keine Exportdatei gewählt!") + CR + QStringLiteral("Ohne die Dateiangabe kann kein Import erfolgen."),
               vbOKOnly, QString());
        return;
    }
    // Without assignments no source field has a target, so the user is sent to the page where they
    // are made.
    if (List1[2]->count() == 0) {
        MsgBox(QStringLiteral("Es wurden noch keine Zuweisungen für die") + CR + QStringLiteral("Quell- und Zielfelder vorgenommen!") + CR + CR +
                   QStringLiteral("Bitte zuerst diese Zuweisungen auf der Seite 'Angaben zur Zieltabelle' festlegen."),
               vbOKOnly, QString());
        return;
    }
    // Reset before the run, so that an import that stops early does not keep the result of the one
    // before.
    BuchungenImportiert = false;
    ImportDurchführen();
    // Takes the focus off the import button, where another key press would start the same import
    // again.
    Command1[0]->setFocus();
}

void ImportFremddaten::ImportDurchführen()
{
    const Fremdformat format = Fremdformat(Combo1[0]->currentIndex());
    // dBase and Access data come from the opened source. It is missing if opening failed, although
    // a file is still selected in the list. Text needs no open source.
    if (format != Fremdformat::Text && !quelle_) {
        MsgBox(QStringLiteral("Die gewählte Quelldatei ist nicht geöffnet.") + CR + QStringLiteral("Bitte wählen Sie die Datei erneut."),
               vbOKOnly | vbExclamation, QString());
        return;
    }
    Fremdimportangaben a;
    // Gathers everything the import needs in one structure, so that the import itself does not
    // touch the controls; only the progress function leads back to the window.
    a.Datei = verzeichnis_ + gewählteDatei();
    a.Optionen.Trennzeichen = Combo1[4]->currentText();
    a.Optionen.Anführungszeichen = Check4->isChecked();
    a.Optionen.Feldnamen = Check3->isChecked();
    a.Optionen.AsciiNachAnsi = Check1->isChecked();
    a.Optionen.Utf8NachAnsi = Check5->isChecked();
    if (format != Fremdformat::Text)
        a.Quelle = quelle_;
    a.Quellfelder = Einträge(List1[1]);
    a.Zuweisungen = Einträge(List1[2]);
    a.Ziel = Fremdziel(Combo1[2]->currentIndex());
    TDBNumber1->Übernehmen(false);
    a.StapelNr = TDBNumber1->Value().isNullOrEmpty() ? Variant::null() : Variant(TDBNumber1->Value().toInt16());
    a.StartBelegNr = StartBelegNr->text();
    fortschritte_.clear();
    // Equal values are skipped, so the panel is drawn only when the bar moves: starting at 0, the
    // reports 0, 5, 5, 9 leave 5 and 9 in fortschritte_.
    a.Fortschritt = [this](int p) {
        if (p == VSElastic6Gauge->value())
            return;
        VSElastic6Gauge->setValue(p);
        fortschritte_.push_back(p);
        // repaint() draws at once; update() would wait for the event loop, which does not run
        // during the import.
        VSElastic6->repaint();
    };
    Statustext(QStringLiteral("Bitte warten! Import wird durchgeführt..."));
    VSElastic6Text->setText(QStringLiteral("Import wird durchgeführt..."));
    VSElastic6Gauge->setValue(0);
    VSElastic6->show();
    VSElastic6->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Imported bookings are posted into the account values by the same run (every year anew),
    // before the summary is shown.
    const Fremdimportergebnis e = FremddatenImportierenUndBuchen(a);
    // Undoes the one setOverrideCursor() above; the two have to stay paired. It comes before the
    // message, so that the user answers it with the normal pointer.
    QApplication::restoreOverrideCursor();
    // The panel is still visible behind the message and names the read error there until the
    // message is closed.
    if (!e.Lesefehler.isEmpty())
        VSElastic6Text->setText(QStringLiteral("Fehler beim Lesen der Quelldatei"));
    MsgBox(e.Text, vbOKOnly, QString());
    VSElastic6Gauge->setValue(0);
    VSElastic6->hide();
    // Set after the message has been closed, from the result of the run; until then it is false.
    BuchungenImportiert = e.BuchungenImportiert;
}

void ImportFremddatenRegistrieren()
{
    // Each call makes a new window without a parent and hands it to the register.
    FensterfabrikRegistrieren(QStringLiteral("ImportFremddaten"), [](const Fensteraufruf&) -> QWidget* { return new ImportFremddaten; });
}
