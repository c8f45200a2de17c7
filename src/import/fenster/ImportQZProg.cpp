/*
 * Builds the window that takes bookings over from one of three sources: cash book, invoices or
 * payments. The source is fixed by the constructor; the first show queues aktivieren(), which
 * fills that source's page from the saved settings and ends in a first Lesen(). Lesen() packs the
 * fields into a selection through auswahl(), keeps the records read in sätze_, shows them as a
 * preview and decides which buttons are enabled; zurücksetzen() and importieren() then work on
 * exactly those records. ereignisseAktiv_ is switched off while code fills fields, so that their
 * change handlers do not start further reads. Closing takes over open input and writes the
 * settings back once.
 */
#include "import/fenster/ImportQZProg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Format.h"
#include "base/Uhr.h"
#include "comdlg/mBrowseDialog.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Waehrung.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Fenstertasten.h"
#include "ui/Prueftabelle.h"

namespace {

const QString CR = QStringLiteral("\r");

// The account a text of the sender grid's account cell names. An entry of the list as the cell
// shows it ("8400  Erlöse 19 %") names its account; any other text is taken whole as the account
// number, so that a text typed onto the end of an entry ("8730  Gewährte Skonti4910") is no
// account rather than the entry's.
QString Zuordnungskonto(const QString& text)
{
    const QString t = text.trimmed();
    // Two blanks are the separator createEditor() puts between number and name, so their first
    // occurrence ends the number.
    const int trenner = int(t.indexOf(QStringLiteral("  ")));
    // Without a separator the text is a bare number, or empty, and needs no lookup.
    if (trenner <= 0)
        return t;
    const QString nr = t.left(trenner);
    auto& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return t;
    try {
        auto rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten WHERE KontoNr = ?"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(nr)});
        // The entry is rebuilt from the database and compared whole. "8400  Erlöse 19 %" matches
        // and gives "8400", while "8400  Erlöse 19 %4910" also finds account 8400 but differs from
        // its entry and falls through.
        if (!rs->Eof() && (rs->Value(0).toString() + QStringLiteral("  ") + rs->Value(1).toString()).trimmed() == t)
            return rs->Value(0).toString();
    } catch (const dao::Fehler&) {
    }
    // Reached when nothing matches or the query fails. The full text goes back, and
    // KontoVorhanden() then judges it as an account number.
    return t;
}

// The account column of the sender grid: an editable list of the client's accounts.
class Kontenauswahl : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Builds the editable list for the account column. The bare number is kept as item data beside
    // the displayed "number, two blanks, name", because the cell itself stores only the number.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // No editor for the first column, whose texts are fixed labels.
        if (index.column() != 1)
            return nullptr;
        auto* c = new QComboBox(parent);
        c->setObjectName(QStringLiteral("TDBDropDown1"));
        c->setEditable(true);
        // Enter would otherwise add the typed text to the list as a new entry.
        c->setInsertPolicy(QComboBox::NoInsert);
        // Enter in the typed text takes the entry over, as it does in a plain cell.
        auto* selbst = const_cast<Kontenauswahl*>(this);
        // Commit has to come before close, since the value is read out of the editor that closing
        // gives up. With the combo box as context, the connection ends together with the editor.
        QObject::connect(c->lineEdit(), &QLineEdit::returnPressed, c, [selbst, c] {
            emit selbst->commitData(c);
            emit selbst->closeEditor(c);
        });
        // The blank first entry lets the user remove an assignment.
        c->addItem(QString());
        auto& m = OffenerMandant();
        if (m.MandantDatenbank) {
            // A database error leaves the list with the entries read so far; an account number can
            // still be typed by hand.
            try {
                auto rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung FROM Konten ORDER BY KontoNr"),
                                                            dao::RecordsetTyp::Snapshot);
                for (; !rs->Eof(); rs->MoveNext()) {
                    c->addItem(rs->Value(0).toString() + QStringLiteral("  ") + rs->Value(1).toString(), rs->Value(0).toString());
                }
            } catch (const dao::Fehler&) {
            }
        }
        return c;
    }
    // Turns the stored number into the entry with its name. A number that is missing from the list
    // is shown as it stands, so opening and leaving the cell does not lose it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        const QString k = index.data().toString();
        const int i = c->findData(k);
        if (i >= 0)
            c->setCurrentIndex(i);
        else
            c->setEditText(k);
        // The cell shows its account with the account's name; what is typed replaces the whole.
        c->lineEdit()->selectAll();
    }
protected:
    // Up and Down leave the cell for the row above or below, as in every cell of a grid; the list
    // opens with Alt+Down or F4.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // With Alt held the keys pass through to the combo box, which opens its list.
            if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && !(k->modifiers() & Qt::AltModifier)) {
                auto* c = qobject_cast<QComboBox*>(o);
                // While the list is open, the arrow keys have to move inside it.
                if (c && !c->view()->isVisible()) {
                    // Handed on to the grid, which takes the cell as the cursor moves.
                    k->ignore();
                    // Returning true keeps the combo box from stepping to its next entry. As the
                    // event is marked ignored, Qt offers it to the parent widgets, and so to the
                    // grid.
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

public:
    // Writes the bare number into the cell, not the displayed entry: "8400  Erlöse 19 %" is stored
    // as "8400". For the sender grid this change raises itemChanged, which carries the number on
    // into konten_.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        model->setData(index, Zuordnungskonto(c->currentText()));
    }
};

// Whether `konto` is an account of the client (any letter case).
bool KontoVorhanden(const QString& konto)
{
    auto& m = OffenerMandant();
    // Without an open client database nothing can be checked, and the entry is let through rather
    // than refused. A failing query below is treated the same way.
    if (!m.MandantDatenbank)
        return true;
    try {
        // Both sides are put into capitals, so "10a" finds an account stored as "10A".
        auto rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE UCASE(KontoNr) = ?"),
                                                    dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto.toUpper())});
        return !rs->Eof();
    } catch (const dao::Fehler&) {
        return true;
    }
}

// The cell of the grid still in its editor goes into the grid (through its delegate, as leaving
// the cell takes it).
void OffeneZelleNehmen(QTableWidget* grid)
{
    // For a cell being edited, indexWidget() returns its open editor; it is null when no cell is
    // in edit, and then there is nothing to take.
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    QAbstractItemDelegate* d = grid->itemDelegate();
    if (!editor || !d)
        return;
    // The view answers commitData by calling the delegate's setModelData(), so the value is in the
    // table before the editor closes.
    emit d->commitData(editor);
    emit d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

TDBDate* Datumsfeld(const QString& name, QWidget* eltern)
{
    auto* d = new TDBDate(eltern);
    d->setObjectName(name);
    // The fields never open their calendar.
    QObject::connect(d, &TDBFeld::DropOpen, d, [](bool* unterdrücken) { *unterdrücken = true; });
    DatumsfehlerMelden(*d);
    return d;
}

// Makes a field for whole numbers from 0 to max; the format "0" is set for display and for editing
// alike. As with the date fields, the DropOpen handler vetoes the drop-down by setting the flag it
// is handed.
TDBNumber* Zahlfeld(const QString& name, QWidget* eltern, double max)
{
    auto* n = new TDBNumber(eltern);
    n->setObjectName(name);
    n->DisplayFormat = QStringLiteral("0");
    n->EditFormat = QStringLiteral("0");
    n->MinValue = 0;
    n->MaxValue = max;
    QObject::connect(n, &TDBFeld::DropOpen, n, [](bool* unterdrücken) { *unterdrücken = true; });
    return n;
}

// Brings a field's value into a form that can be compared: empty becomes an invalid QVariant, a
// date its ISO text, anything else its text. Lesen() stores date values in this form and
// feldVerlassen() compares against them, so both have to go through this function.
QVariant Feldwert(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    if (v.isDate())
        return v.toDate().toIso();
    return v.toString();
}

}  // namespace

// Picks the source from the number: 2 is Fakt, 3 is Zahlungen, any other value is Kasse. The pages
// of all three sources are built whichever is chosen; aktivieren() hides the two that do not
// apply.
ImportQZProg::ImportQZProg(int daten, QWidget* parent)
    : QWidget(parent), art_(daten == 2 ? Quellart::Fakt : daten == 3 ? Quellart::Zahlungen : Quellart::Kasse)
{
    setObjectName(QStringLiteral("ImportQZProg"));
    setWindowTitle(QStringLiteral("Import aus QZ-Programmen"));
    auto* haupt = new QVBoxLayout(this);
    VideoSoftIndexTab1 = new QTabWidget(this);
    VideoSoftIndexTab1->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    // The order of the tabs is tied to Quellart, because aktivieren() uses int(art_) - 1 as the
    // tab index.
    const char* const reiter[] = {"QZ-&Kasse", "QZ-&Fakt", "QZ-&SEPA/QZ-DTA"};
    for (int i = 0; i < 3; ++i) {
        auto* seite = new QWidget;
        seite->setObjectName(QStringLiteral("Seite%1").arg(i + 1));
        VideoSoftIndexTab1->addTab(seite, QString::fromUtf8(reiter[i]));
    }
    seiteKasseAufbauen(VideoSoftIndexTab1->widget(0));
    seiteFaktAufbauen(VideoSoftIndexTab1->widget(1));
    seiteZahlungenAufbauen(VideoSoftIndexTab1->widget(2));
    haupt->addWidget(VideoSoftIndexTab1);

    // Not kept in a member; vorschauZeigen() finds this label again by its object name.
    auto* titel = new QLabel(this);
    titel->setObjectName(QStringLiteral("TDBGrid1Titel"));
    haupt->addWidget(titel);
    TDBGrid1 = new QTableWidget(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to read: one stop of the Tab chain, the arrow keys move inside it.
    TDBGrid1->setTabKeyNavigation(false);
    TDBGrid1->setAlternatingRowColors(true);
    TDBGrid1->verticalHeader()->setDefaultSectionSize(22);
    haupt->addWidget(TDBGrid1, 1);

    auto* knöpfe = new QHBoxLayout;
    const char* const texte[] = {"Schließen", "Importstatus zurücksetzen", "Import durchführen"};
    const char* const hilfen[] = {"Rückkehr zum Hauptmenü", "Bei den angezeigten Buchungen den Importstatus zurücksetzen",
                                  "Die angezeigten Buchungen importieren"};
    knöpfe->addStretch();
    for (int i = 0; i < 3; ++i) {
        // The index fixes the role used throughout the class: 0 closes, 1 resets the import
        // status, 2 imports.
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(texte[i]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // The dynamic property "Statustext" holds the help text that eventFilter() puts into the
        // status line when the control gets the focus.
        Command1[size_t(i)]->setProperty("Statustext", QString::fromUtf8(hilfen[i]));
        Command1[size_t(i)]->setAutoDefault(false);
        knöpfe->addWidget(Command1[size_t(i)]);
    }
    haupt->addLayout(knöpfe);
    connect(Command1[0], &QPushButton::clicked, this, [this] { close(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { zurücksetzen(); });
    connect(Command1[2], &QPushButton::clicked, this, [this] { importieren(); });
    // Both stay disabled until Lesen() has found records they can work on.
    Command1[1]->setEnabled(false);
    Command1[2]->setEnabled(false);
    TDBGrid1->setProperty("Statustext", art_ == Quellart::Kasse  ? QStringLiteral("Diese Buchungen sind vorhanden")
                                        : art_ == Quellart::Fakt ? QStringLiteral("Diese Vorgänge sind im Rechnungsbuch vorhanden")
                                                                  : QStringLiteral("Diese Buchungen sind als Zahlungen in QZ-SEPA/QZ-DTA vorhanden"));

    // Has to come after the pages, grid and buttons are built, because findChildren() sees only
    // what exists by now. A control added later would get no status help, no F1 or Escape handling
    // and no Enter step.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    resize(900, 640);
}

ImportQZProg::~ImportQZProg() = default;

// ----- pages ------------------------------------------------------------------------------------------

namespace {

QLabel* Beschriftung(const char* text, QWidget* eltern)
{
    auto* l = new QLabel(QString::fromUtf8(text), eltern);
    return l;
}

// Makes the framed label that shows the current source. On the Fakt and Zahlungen pages its text
// is also the stored file path, which auswahl() and entladen() read back.
QLabel* Statusfeld(const QString& name, QWidget* eltern)
{
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(300);
    l->setWordWrap(true);
    // The width hint is ignored, so a long path wraps inside the label instead of widening the
    // window.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Derives the status help from the caption; a caller can replace it or remove it by setting the
// property again.
QCheckBox* Kästchen(const QString& name, const char* text, QWidget* eltern)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), eltern);
    c->setObjectName(name);
    c->setProperty("Statustext", QString::fromUtf8(text) + QStringLiteral(" ein-/ausschalten"));
    return c;
}

}  // namespace

// Builds the cash book page and connects it. The values come later from aktivieren(), so the
// handlers that would read the source check ereignisseAktiv_ first.
void ImportQZProg::seiteKasseAufbauen(QWidget* s)
{
    auto* g = new QGridLayout(s);
    KDir1 = new QLineEdit(s);
    KDir1->setObjectName(QStringLiteral("KDir1"));
    KDir1->setProperty("Statustext", QStringLiteral("Auswahl des Verzeichnisses, wo sich die Daten aus QZ-Kasse für Windows befinden"));
    KDirWählen = new QPushButton(QStringLiteral("…"), s);
    KDirWählen->setFixedWidth(36);
    KDirWählen->setObjectName(QStringLiteral("KDirWaehlen"));
    KTDBNumber1 = Zahlfeld(QStringLiteral("KTDBNumber1"), s, 9999);
    KTDBNumber1->setProperty("Statustext", QStringLiteral("Aus welchem Mandanten soll importiert werden?"));
    for (int i = 0; i < 2; ++i) {
        KTDBDate1[size_t(i)] = Datumsfeld(QStringLiteral("KTDBDate1_%1").arg(i), s);
        KTDBDate1[size_t(i)]->setProperty("Statustext", QString::fromUtf8(i == 0 ? "Von" : "Bis") + QStringLiteral(" wann soll importiert werden?"));
    }
    KTDBDate2 = Datumsfeld(QStringLiteral("KTDBDate2"), s);
    KTDBNumber2 = Zahlfeld(QStringLiteral("KTDBNumber2"), s, 99);
    KTDBNumber2->setProperty("Statustext", QStringLiteral("In welchem Buchungsstapel soll gebucht werden?"));
    KText1 = new QLineEdit(s);
    KText1->setObjectName(QStringLiteral("KText1"));
    KText1->setProperty("Statustext", QStringLiteral("Eingabe Start-Beleg-Nr"));
    KCombo1 = new QComboBox(s);
    KCombo1->setObjectName(QStringLiteral("KCombo1"));
    KCombo1->setProperty("Statustext", QStringLiteral("Welche Hauptwährung ist für die Importdaten eingestellt?"));
    const char* const kästchen[] = {"Import als Sammelbeleg durchführen", "bereits importierte Buchungen anzeigen",
                                    "Beleg-Nr aus Import übernehmen"};
    // Index 0 asks for one collective receipt, 1 shows bookings already imported, 2 keeps the
    // receipt numbers of the source.
    for (int i = 0; i < 3; ++i)
        KCheck1[size_t(i)] = Kästchen(QStringLiteral("KCheck1_%1").arg(i), kästchen[i], s);
    KC1Label1 = Statusfeld(QStringLiteral("KC1Label1"), s);

    g->addWidget(Beschriftung("QZ-Kasse-Verzeichnis", s), 0, 0);
    g->addWidget(KDir1, 0, 1, 1, 4);
    g->addWidget(KDirWählen, 0, 5);
    g->addWidget(Beschriftung("Mandant-Nr", s), 1, 0);
    g->addWidget(KTDBNumber1, 1, 1);
    g->addWidget(Beschriftung("Von", s), 1, 2);
    g->addWidget(KTDBDate1[0], 1, 3);
    g->addWidget(Beschriftung("Bis", s), 1, 4);
    g->addWidget(KTDBDate1[1], 1, 5);
    g->addWidget(Beschriftung("Start-Beleg-Nr", s), 2, 0);
    g->addWidget(KText1, 2, 1);
    g->addWidget(Beschriftung("Stapel", s), 2, 2);
    g->addWidget(KTDBNumber2, 2, 3);
    g->addWidget(Beschriftung("Währung", s), 2, 4);
    g->addWidget(KCombo1, 2, 5);
    g->addWidget(KCheck1[0], 3, 0, 1, 2);
    g->addWidget(Beschriftung("Sammelbeleg-Datum", s), 3, 2);
    g->addWidget(KTDBDate2, 3, 3);
    g->addWidget(KCheck1[1], 4, 0, 1, 2);
    g->addWidget(KCheck1[2], 4, 2, 1, 2);
    g->addWidget(Beschriftung("aktuelle Einstellung", s), 5, 0);
    g->addWidget(KC1Label1, 5, 1, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);

    connect(KDirWählen, &QPushButton::clicked, this, [this] { ordnerWählen(KDir1); });
    // editingFinished also comes when the field is left unchanged; ordnerGeändert() sorts those
    // cases out by the last folder it handled.
    connect(KDir1, &QLineEdit::editingFinished, this, [this] { ordnerGeändert(KDir1); });
    connect(KCheck1[0], &QCheckBox::toggled, this, [this] {
        if (ereignisseAktiv_)
            Lesen();
    });
    connect(KCheck1[1], &QCheckBox::toggled, this, [this] {
        if (ereignisseAktiv_)
            Lesen();
    });
    // Not guarded by ereignisseAktiv_: it only switches the start number field and has to work
    // already while the page is being built.
    connect(KCheck1[2], &QCheckBox::toggled, this, [this](bool an) { KText1->setEnabled(!an); });
    // The receipt numbers of the cash book are taken over unless the user says otherwise: the box
    // starts ticked, and the start number is then not typed.
    KCheck1[2]->setChecked(true);
}

// Builds the invoice page. Here the source is a database file picked from the list FFile1, which
// faktdateienListen() fills from the folder in FDir1.
void ImportQZProg::seiteFaktAufbauen(QWidget* s)
{
    auto* g = new QGridLayout(s);
    FDir1 = new QLineEdit(s);
    FDir1->setObjectName(QStringLiteral("FDir1"));
    FDir1->setProperty("Statustext", QStringLiteral("Auswahl des Verzeichnisses, wo sich die QZ-Fakt-Datenbank befindet"));
    FDirWählen = new QPushButton(QStringLiteral("…"), s);
    FDirWählen->setFixedWidth(36);
    FDirWählen->setObjectName(QStringLiteral("FDirWaehlen"));
    FFile1 = new QListWidget(s);
    FFile1->setObjectName(QStringLiteral("FFile1"));
    FFile1->setProperty("Statustext", QStringLiteral("Auswahl der QZ-Fakt-Datenbank"));
    FFile1->setMaximumHeight(70);
    for (int i = 0; i < 2; ++i) {
        FTDBDate1[size_t(i)] = Datumsfeld(QStringLiteral("FTDBDate1_%1").arg(i), s);
        FTDBDate1[size_t(i)]->setProperty("Statustext", QString::fromUtf8(i == 0 ? "Von" : "Bis") + QStringLiteral(" wann soll importiert werden?"));
    }
    FTDBNumber2 = Zahlfeld(QStringLiteral("FTDBNumber2"), s, 99);
    FTDBNumber2->setProperty("Statustext", QStringLiteral("In welchem Buchungsstapel soll gebucht werden?"));
    FText1 = new QLineEdit(s);
    FText1->setObjectName(QStringLiteral("FText1"));
    FText1->setProperty("Statustext", QStringLiteral("Eingabe Start-Beleg-Nr"));
    FCombo1 = new QComboBox(s);
    FCombo1->setObjectName(QStringLiteral("FCombo1"));
    FCombo1->setProperty("Statustext", QStringLiteral("Währung auswählen für Vorgänge, die keine Währungsangabe enthalten"));
    FCheck1 = Kästchen(QStringLiteral("FCheck1"), "bereits importierte Buchungen anzeigen", s);
    FC1Label1 = Statusfeld(QStringLiteral("FC1Label1"), s);

    g->addWidget(Beschriftung("QZ-Fakt-Verzeichnis", s), 0, 0);
    g->addWidget(FDir1, 0, 1, 1, 4);
    g->addWidget(FDirWählen, 0, 5);
    g->addWidget(Beschriftung("Datenbank", s), 1, 0);
    g->addWidget(FFile1, 1, 1, 1, 5);
    g->addWidget(Beschriftung("Von", s), 2, 0);
    g->addWidget(FTDBDate1[0], 2, 1);
    g->addWidget(Beschriftung("Bis", s), 2, 2);
    g->addWidget(FTDBDate1[1], 2, 3);
    g->addWidget(Beschriftung("Stapel", s), 2, 4);
    g->addWidget(FTDBNumber2, 2, 5);
    g->addWidget(Beschriftung("Start-Beleg-Nr", s), 3, 0);
    g->addWidget(FText1, 3, 1);
    g->addWidget(Beschriftung("Währung", s), 3, 2);
    g->addWidget(FCombo1, 3, 3);
    g->addWidget(FCheck1, 3, 4, 1, 2);
    g->addWidget(Beschriftung("aktuelle Einstellung", s), 4, 0);
    g->addWidget(FC1Label1, 4, 1, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);

    connect(FDirWählen, &QPushButton::clicked, this, [this] { ordnerWählen(FDir1); });
    connect(FDir1, &QLineEdit::editingFinished, this, [this] { ordnerGeändert(FDir1); });
    // Clearing the list also changes the current text, to an empty one; such a signal must not
    // start a read.
    connect(FFile1, &QListWidget::currentTextChanged, this, [this](const QString& datei) {
        if (!ereignisseAktiv_ || datei.isEmpty())
            return;
        // The label is set before Lesen(), because auswahl() takes the file path from it and not
        // from the list.
        FC1Label1->setText(QDir(FDir1->text()).filePath(datei));
        Lesen();
    });
    connect(FCheck1, &QCheckBox::toggled, this, [this] {
        if (ereignisseAktiv_)
            Lesen();
    });
}

// Builds the payments page: the source settings on the left and, on the right, the grid that
// assigns an account to each of ten kinds of booking. The grid shows konten_, the assignment of
// the sender currently entered.
void ImportQZProg::seiteZahlungenAufbauen(QWidget* s)
{
    auto* g = new QGridLayout(s);
    QZSepaVerwenden = Kästchen(QStringLiteral("QZSepaVerwenden"), "QZ-SEPA verwenden", s);
    QZSepaVerwenden->setProperty("Statustext", QStringLiteral("Umschalten zwischen Import aus QZ-DTA oder QZ-SEPA"));
    DDir1 = new QLineEdit(s);
    DDir1->setObjectName(QStringLiteral("DDir1"));
    DDir1->setProperty("Statustext", QStringLiteral("Auswahl des Verzeichnisses, wo sich die QZ-DTA-Datenbank befindet"));
    DDirWählen = new QPushButton(QStringLiteral("…"), s);
    DDirWählen->setFixedWidth(36);
    DDirWählen->setObjectName(QStringLiteral("DDirWaehlen"));
    DTDBNumber1 = Zahlfeld(QStringLiteral("DTDBNumber1"), s, 99999);
    DTDBNumber1->setProperty("Statustext", QStringLiteral("Aus welchem Absender sollen Zahlungen gebucht werden?"));
    DTDBNumber1->setToolTip(QStringLiteral("Absender-Nr von QZ-SEPA"));
    for (int i = 0; i < 2; ++i) {
        DTDBDate1[size_t(i)] = Datumsfeld(QStringLiteral("DTDBDate1_%1").arg(i), s);
        DTDBDate1[size_t(i)]->setProperty("Statustext", QString::fromUtf8(i == 0 ? "Von" : "Bis") + QStringLiteral(" wann soll importiert werden?"));
    }
    DTDBNumber2 = Zahlfeld(QStringLiteral("DTDBNumber2"), s, 99);
    DTDBNumber2->setProperty("Statustext", QStringLiteral("In welchem Buchungsstapel soll gebucht werden?"));
    DText1 = new QLineEdit(s);
    DText1->setObjectName(QStringLiteral("DText1"));
    DText1->setProperty("Statustext", QStringLiteral("Eingabe Start-Beleg-Nr"));
    DCheck1 = Kästchen(QStringLiteral("DCheck1"), "bereits importierte Zahlungen anzeigen", s);
    DCheck2 = Kästchen(QStringLiteral("DCheck2"), "Ford./Verbindl. aus Personenkonto übernehmen", s);
    // Setting an invalid value removes the help text Kästchen() has just derived, so focusing this
    // box leaves the status line as it is.
    DCheck2->setProperty("Statustext", QVariant());
    DC1Label1 = Statusfeld(QStringLiteral("DC1Label1"), s);
    auto* zuordnung = new Prüftabelle(10, 2, s);
    // A typed account must be one of the client's; an empty cell assigns none.
    zuordnung->Prüfung = [](int, int spalte, const QString& text) {
        // The text may be the full list entry with the name, so it is reduced to the number before
        // the check. An empty result string means there is no objection.
        const QString konto = Zuordnungskonto(text);
        if (spalte != 1 || konto.isEmpty() || KontoVorhanden(konto))
            return QString();
        return QStringLiteral("Das angegebene Konto ist nicht vorhanden!\r\rEingabefeld: KontoNr\rIhre Eingabe: ") + text
               + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
    };
    // The member is a plain table pointer; closeEvent() and importieren() cast it back to
    // Prüftabelle to call ZelleNehmen(), so it has to stay one.
    TDBGrid2 = zuordnung;
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->setProperty("Statustext", QStringLiteral("Sachkonten-Zuordnung einstellen"));
    TDBGrid2->setHorizontalHeaderLabels({QStringLiteral("Buchungsart"), QStringLiteral("KontoNr")});
    TDBGrid2->setItemDelegate(new Kontenauswahl(TDBGrid2));
    TDBGrid2->verticalHeader()->hide();
    // The row height of 20 is used again in the fixed height below: ten rows give 200, plus header
    // and frame. Both have to be changed together.
    TDBGrid2->verticalHeader()->setDefaultSectionSize(20);
    TDBGrid2->horizontalHeader()->setStretchLastSection(true);
    TDBGrid2->setColumnWidth(0, 230);
    const QStringList namen = Zuordnungsbezeichnungen();
    // Each row needs an item in both columns: zuordnungZeigen() writes into the item of column 1
    // without testing for null. The label item in column 0 is left without the editable flag.
    // itemChanged is connected further down, so filling the grid does not touch konten_.
    for (int r = 0; r < 10; ++r) {
        auto* t = new QTableWidgetItem(namen[r]);
        t->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        TDBGrid2->setItem(r, 0, t);
        TDBGrid2->setItem(r, 1, new QTableWidgetItem);
    }
    TDBGrid2->setMinimumWidth(360);
    // All ten lines show without scrolling.
    TDBGrid2->setFixedHeight(TDBGrid2->horizontalHeader()->sizeHint().height() + 10 * 20 + 2 * TDBGrid2->frameWidth());

    auto* links = new QGridLayout;
    links->addWidget(QZSepaVerwenden, 0, 0, 1, 4);
    links->addWidget(Beschriftung("Verzeichnis", s), 1, 0);
    auto* ordner = new QHBoxLayout;
    ordner->addWidget(DDir1);
    ordner->addWidget(DDirWählen);
    links->addLayout(ordner, 1, 1, 1, 3);
    links->addWidget(Beschriftung("Absender-Nr", s), 2, 0);
    links->addWidget(DTDBNumber1, 2, 1);
    links->addWidget(Beschriftung("Stapel", s), 2, 2);
    links->addWidget(DTDBNumber2, 2, 3);
    links->addWidget(Beschriftung("Von", s), 3, 0);
    links->addWidget(DTDBDate1[0], 3, 1);
    links->addWidget(Beschriftung("Bis", s), 3, 2);
    links->addWidget(DTDBDate1[1], 3, 3);
    links->addWidget(Beschriftung("Start-Beleg-Nr", s), 4, 0);
    links->addWidget(DText1, 4, 1);
    links->addWidget(DCheck1, 5, 0, 1, 4);
    links->addWidget(DCheck2, 6, 0, 1, 4);
    links->addWidget(Beschriftung("aktuelle Einstellung", s), 7, 0);
    links->addWidget(DC1Label1, 7, 1, 1, 3);
    links->setRowStretch(8, 1);
    g->addLayout(links, 0, 0);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Beschriftung("Sachkonten-Zuordnung", s));
    rechts->addWidget(TDBGrid2);
    g->addLayout(rechts, 0, 1);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);

    connect(DDirWählen, &QPushButton::clicked, this, [this] { ordnerWählen(DDir1); });
    connect(DDir1, &QLineEdit::editingFinished, this, [this] { ordnerGeändert(DDir1); });
    connect(QZSepaVerwenden, &QCheckBox::toggled, this, [this] {
        if (!ereignisseAktiv_)
            return;
        // Dropping the label and the saved path forces zahlungsdateiAbgleichen() to search the
        // folder afresh for the database of the kind now ticked, instead of going on from the old
        // file.
        DC1Label1->clear();
        EinstellungSchreiben(QStringLiteral("QZDTAWinDatei"), QString());
        zahlungsdateiAbgleichen();
        Lesen();
    });
    connect(DCheck1, &QCheckBox::toggled, this, [this] {
        if (ereignisseAktiv_)
            Lesen();
    });
    // Keeps konten_ in step with the grid. importieren(), absenderWechseln() and entladen() read
    // the array, not the cells.
    connect(TDBGrid2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->row() >= 0 && it->row() < 10 && it->column() == 1)
            konten_[size_t(it->row())] = it->text().trimmed();
    });
}

// ----- activation and unload --------------------------------------------------------------------------------

void ImportQZProg::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Later shows, for example after hiding the window, must not reload the fields and overwrite
    // what the user has entered.
    if (aktiviert_)
        return;
    aktiviert_ = true;
    FensterPosition(this, false, true, 75, false, false);
    // The first activation reads the source and lets the screen catch up, which runs the event
    // loop: never inside the show, so it runs once the show has returned.
    QMetaObject::invokeMethod(this, [this] { aktivieren(); }, Qt::QueuedConnection);
}

// Prepares the window for its source: shows its tab, suggests receipt number and period, restores
// the saved settings and runs the first read. Field values come first and Lesen() last, because
// the read takes its selection from the fields.
void ImportQZProg::aktivieren()
{
    Mandantstatus& m = OffenerMandant();
    Command1[1]->setEnabled(false);
    Command1[2]->setEnabled(false);
    // On from here for the cash book; the other two sources switch it off again while their lists
    // and boxes are filled.
    ereignisseAktiv_ = true;
    // Quellart counts from 1 in the order of the tabs, so Kasse gives page 0 and Zahlungen page 2.
    const int seite = int(art_) - 1;
    for (int i = 0; i < 3; ++i)
        VideoSoftIndexTab1->setTabVisible(i, i == seite);
    VideoSoftIndexTab1->setCurrentIndex(seite);
    if (m.Belegkreislauf >= 0)
        Belegkreisläufe(false);
    MonatssperrenLaden();
    QString nächsterBeleg;
    // A negative or too large index leaves the suggestion empty. Otherwise it starts from the last
    // number of the current Belegkreislauf, which is then counted up.
    if (m.Belegkreislauf >= 0 && size_t(m.Belegkreislauf) < m.LetzteBelegnummern.size()) {
        nächsterBeleg = m.LetzteBelegnummern[size_t(m.Belegkreislauf)];
        WertHochzählen(nächsterBeleg);
    }
    const int32_t belegLänge = BelegnummerLänge();
    // Suggests the whole financial year as the period, for whichever pair of date fields is passed
    // in.
    auto zeitraum = [&](std::array<TDBDate*, 2>& felder) {
        felder[0]->SetValue(Variant(m.GeschäftsjahrVon));
        felder[1]->SetValue(Variant(m.GeschäftsjahrBis));
    };
    const QString datenordner = Programm().Datenverzeichnis;
    QString währung;
    switch (art_) {
    case Quellart::Kasse: {
        // Without a saved value, the number of the client now open is suggested.
        KTDBNumber1->SetValue(Variant(int32_t(EinstellungLesen(QStringLiteral("QZKasseWinMaNr"), Variant(QString::number(m.AktuellerMandant))).toInt())));
        // A receipt number length that is not positive falls back to 5 characters; the other two
        // sources do the same. The limit is set before the text.
        KText1->setMaxLength(belegLänge > 0 ? belegLänge : 5);
        KText1->setText(nächsterBeleg);
        zeitraum(KTDBDate1);
        Date heute = Heute();
        if (!BuchungsdatumPrüfen(Variant(heute), 0)) {
            // If today is refused as a booking date, its day and month are moved into the current
            // booking year. The day is capped at the length of the month: 29 February 2024 with
            // booking year 2023 becomes min(29, 28), so 28 February 2023.
            const int tag = std::min(heute.day(), Date::daysInMonth(m.AktuellesBuchungsjahr, heute.month()));
            heute = Date::fromYmd(m.AktuellesBuchungsjahr, heute.month(), tag);
        }
        KTDBDate2->SetValue(Variant(heute));
        const QString ordner = EinstellungLesen(QStringLiteral("QZKasseWinDatei"));
        KDir1->setText(ordner.isEmpty() ? datenordner : ordner);
        KC1Label1->setText(KDir1->text());
        währung = EinstellungLesen(QStringLiteral("QZKasseWinWährung"));
        KTDBNumber2->SetValue(Variant(int32_t(EinstellungLesen(QStringLiteral("QZKasseImportStapelNr"), Variant(QStringLiteral("0"))).toInt())));
        break;
    }
    case Quellart::Fakt: {
        FText1->setMaxLength(belegLänge > 0 ? belegLänge : 5);
        FText1->setText(nächsterBeleg);
        zeitraum(FTDBDate1);
        const QString datei = EinstellungLesen(QStringLiteral("QZFaktWinDatei"));
        // Filling the list and selecting a row would each raise currentTextChanged and start a
        // read. One read at the end is enough.
        ereignisseAktiv_ = false;
        // The folder comes from the saved file as long as that file still exists, otherwise it is
        // the program's data folder.
        FDir1->setText(QFileInfo(datei).isFile() ? QFileInfo(datei).absolutePath() : datenordner);
        faktdateienListen();
        // Selects the saved file in the list by its full name, in any letter case. The label has
        // to be set here as well, since the list's own handler is switched off.
        if (QFileInfo(datei).isFile())
            for (int i = 0; i < FFile1->count(); ++i)
                if (datei.contains(FFile1->item(i)->text(), Qt::CaseInsensitive) &&
                    QFileInfo(datei).fileName().compare(FFile1->item(i)->text(), Qt::CaseInsensitive) == 0) {
                    FFile1->setCurrentRow(i);
                    FC1Label1->setText(QDir(FDir1->text()).filePath(FFile1->item(i)->text()));
                    break;
                }
        ereignisseAktiv_ = true;
        währung = EinstellungLesen(QStringLiteral("QZFaktWinWährung"));
        FTDBNumber2->SetValue(Variant(int32_t(EinstellungLesen(QStringLiteral("QZFaktImportStapelNr"), Variant(QStringLiteral("0"))).toInt())));
        break;
    }
    case Quellart::Zahlungen: {
        // Has to be off before the QZ-SEPA box is set: its toggled handler would empty the saved
        // path QZDTAWinDatei, which is read only a few lines further down.
        ereignisseAktiv_ = false;
        zeitraum(DTDBDate1);
        DText1->setMaxLength(belegLänge > 0 ? belegLänge : 5);
        DText1->setText(nächsterBeleg);
        DTDBNumber1->SetValue(Variant(int32_t(0)));
        QZSepaVerwenden->setChecked(EinstellungLesen(QStringLiteral("QZSEPAVerwenden"), Variant(QStringLiteral("0"))).toInt() == 1);
        DTDBNumber2->SetValue(Variant(int32_t(EinstellungLesen(QStringLiteral("QZDTAImportStapelNr"), Variant(QStringLiteral("0"))).toInt())));
        const QString gespeichert = EinstellungLesen(QStringLiteral("QZDTAWinDatei"));
        // The folder must be in place before the next call, which searches it when the saved file
        // cannot be used.
        DDir1->setText(QFileInfo(gespeichert).isFile() ? QFileInfo(gespeichert).absolutePath() : datenordner);
        zahlungsdateiAbgleichen();
        const QString aktiver = EinstellungLesen(QStringLiteral("QZDTAWinAktiverAbsender"), Variant(QStringLiteral("0")));
        // absender_ holds the details of the senders for as long as the window is open; changes
        // are collected in it and written out by entladen().
        absender_ = AbsenderAngabenEinlesen();
        DTDBNumber1->SetValue(Variant(int32_t(aktiver.toInt())));
        // The accounts shown belong to this sender until another one is entered: a field that
        // loses the focus without having had it (a box taking the focus from a click) changes no
        // sender.
        absenderBeiEintritt_ = QString::number(aktiver.toInt());
        // AbsenderAngabenLaden() hands its results back through konten_ and flag, so the grid and
        // the box can only be set after it.
        int flag = 0;
        AbsenderAngabenLaden(absender_, QString::number(aktiver.toInt()), konten_, flag);
        DCheck2->setChecked(flag != 0);
        zuordnungZeigen();
        ereignisseAktiv_ = true;
        break;
    }
    }
    // The payments page has no currency box. For the other two, HauptwährungskursSicherstellen()
    // runs before the list is read from the exchange rates.
    if (art_ != Quellart::Zahlungen) {
        HauptwährungskursSicherstellen();
        währungenFüllen(art_ == Quellart::Kasse ? KCombo1 : FCombo1, währung);
    }
    QZSepaVerwenden->setVisible(art_ == Quellart::Zahlungen);
    // The one read of the activation, made with every field in place and, for payments, with
    // ereignisseAktiv_ on again, without which Lesen() would return at once.
    Lesen();
    Statustext(QString());
    TDBGrid1->setFocus();
    Fensterbereit = true;
}

// Offers the currencies that have a rate against the client's current main currency and selects
// the saved one, ignoring letter case and outer blanks. If it is not among them, the first entry
// is selected; an empty list stays without a selection.
void ImportQZProg::währungenFüllen(QComboBox* combo, const QString& gespeichert)
{
    combo->clear();
    auto& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return;
    try {
        auto rs = m.MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT DISTINCT Währung FROM Wechselkurse WHERE Hauptwährung = ? ORDER BY Währung"), dao::RecordsetTyp::Snapshot, 0,
            {Variant(m.AktuelleHauptwährung)});
        for (; !rs->Eof(); rs->MoveNext())
            combo->addItem(rs->Value(0).toString());
    } catch (const dao::Fehler&) {
    }
    int gewählt = 0;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).toUpper() == gespeichert.trimmed().toUpper()) {
            gewählt = i;
            break;
        }
    if (combo->count() > 0)
        combo->setCurrentIndex(gewählt);
}

void ImportQZProg::closeEvent(QCloseEvent* e)
{
    // What is being typed is taken before the settings are saved; a value refused keeps the
    // window open.
    if (!entladen_) {
        // The order matters: the grid cell is asked only after the focused field has been
        // accepted. Both run before entladen(), so the settings hold what was last typed.
        if (!EingabeAbschließen(this) || !static_cast<Prüftabelle*>(TDBGrid2)->ZelleNehmen()) {
            e->ignore();
            return;
        }
        // entladen() sets entladen_, so a second close event skips the input check and does not
        // write the settings again.
        entladen();
    }
    QWidget::closeEvent(e);
}

// Releases the records and saves the settings of the one source this window was opened for; those
// of the other two stay untouched.
void ImportQZProg::entladen()
{
    // Set first, so that a feldVerlassen() still waiting in the event queue returns without
    // reading the source again.
    entladen_ = true;
    sätze_.reset();
    // The counterpart to the call in showEvent(); a window that was never shown has no position to
    // deal with.
    if (aktiviert_)
        FensterPosition(this, true, true, 75, false, false);
    // An empty number field is saved as "0".
    auto zahl = [](TDBNumber* n) { return n->Value().isNullOrEmpty() ? QStringLiteral("0") : QString::number(n->Value().toLong()); };
    switch (art_) {
    case Quellart::Kasse:
        EinstellungSchreiben(QStringLiteral("QZKasseWinDatei"), KDir1->text());
        EinstellungSchreiben(QStringLiteral("QZKasseWinMaNr"), zahl(KTDBNumber1));
        EinstellungSchreiben(QStringLiteral("QZKasseWinWährung"), KCombo1->currentText());
        EinstellungSchreiben(QStringLiteral("QZKasseImportStapelNr"), zahl(KTDBNumber2));
        break;
    case Quellart::Fakt:
        // The label holds the full path of the chosen file, whereas FDir1 holds only the folder.
        EinstellungSchreiben(QStringLiteral("QZFaktWinDatei"), FC1Label1->text());
        EinstellungSchreiben(QStringLiteral("QZFaktWinWährung"), FCombo1->currentText());
        EinstellungSchreiben(QStringLiteral("QZFaktImportStapelNr"), zahl(FTDBNumber2));
        break;
    case Quellart::Zahlungen:
        // A cell still in edit is taken over first.
        OffeneZelleNehmen(TDBGrid2);
        EinstellungSchreiben(QStringLiteral("QZDTAWinDatei"), DC1Label1->text());
        EinstellungSchreiben(QStringLiteral("QZDTAWinAktiverAbsender"), zahl(DTDBNumber1));
        // Two steps in this order: the current sender's accounts and flag go into absender_, and
        // only then is absender_ written out. The cell taken over above has reached konten_
        // through itemChanged by now.
        AbsenderAngabenSpeichern(absender_, zahl(DTDBNumber1), konten_, DCheck2->isChecked() ? 1 : 0);
        AbsenderAngabenSchreiben(absender_);
        EinstellungSchreiben(QStringLiteral("QZSEPAVerwenden"), QZSepaVerwenden->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        EinstellungSchreiben(QStringLiteral("QZDTAImportStapelNr"), zahl(DTDBNumber2));
        break;
    }
    Statustext(QString());
}

// ----- reading and preview ------------------------------------------------------------------------------------

Quellauswahl ImportQZProg::auswahl() const
{
    // Copies the state of the fields into one selection, so that the reading does not depend on
    // the controls. Empty dates become a default Date and empty numbers 0.
    Quellauswahl a;
    a.Art = art_;
    auto datum = [](TDBDate* d) { return d->Value().isNullOrEmpty() ? Date() : d->Value().toDate(); };
    switch (art_) {
    case Quellart::Kasse:
        // The cash book file is not chosen by the user but formed from the folder and the number
        // of the client to import from.
        a.Datei = KassendateiBilden(KDir1->text(), KTDBNumber1->Value().isNullOrEmpty() ? 0 : KTDBNumber1->Value().toLong());
        a.Von = datum(KTDBDate1[0]);
        a.Bis = datum(KTDBDate1[1]);
        a.BereitsImportierte = KCheck1[1]->isChecked();
        a.Sammelbeleg = KCheck1[0]->isChecked();
        break;
    case Quellart::Fakt:
        // File path taken from the label, which the list handler and aktivieren() have set; the
        // payments case below works the same way.
        a.Datei = FC1Label1->text();
        a.Von = datum(FTDBDate1[0]);
        a.Bis = datum(FTDBDate1[1]);
        a.BereitsImportierte = FCheck1->isChecked();
        break;
    case Quellart::Zahlungen:
        a.Datei = DC1Label1->text();
        a.Von = datum(DTDBDate1[0]);
        a.Bis = datum(DTDBDate1[1]);
        a.BereitsImportierte = DCheck1->isChecked();
        a.AbsenderNr = DTDBNumber1->Value().isNullOrEmpty() ? 0 : DTDBNumber1->Value().toLong();
        break;
    }
    return a;
}

// Reads the source anew and brings preview, label and buttons into line with the result. It is
// called after each change of the selection and after a reset or an import that was carried out,
// so sätze_ and the grid always belong to the same read.
void ImportQZProg::Lesen()
{
    // While the payments page is being filled, sender, file and accounts do not yet belong
    // together.
    if (art_ == Quellart::Zahlungen && !ereignisseAktiv_)
        return;
    Statustext(QStringLiteral("Buchungen werden ermittelt! Bitte warten..."));
    Command1[1]->setEnabled(false);
    Command1[2]->setEnabled(false);
    if (art_ == Quellart::Kasse) {
        // A collective receipt and the display of bookings already imported exclude each other;
        // the display wins. The guard is off while the box is cleared, as its handler would call
        // Lesen() from inside Lesen(), and then gets back its earlier value, which need not be
        // true.
        if (KCheck1[1]->isChecked() && KCheck1[0]->isChecked()) {
            const bool vorher = ereignisseAktiv_;
            ereignisseAktiv_ = false;
            KCheck1[0]->setChecked(false);
            ereignisseAktiv_ = vorher;
        }
        // Stays disabled unless the read below finds records.
        KCheck1[0]->setEnabled(false);
    }
    const Quellauswahl a = auswahl();
    // Remembers what this read was made with, so that feldVerlassen() can tell whether a field has
    // really changed. The positions differ: for the cash book 1 is the client number and 2 and 3
    // are from and to; for the other sources 0 and 1 are from and to.
    if (art_ == Quellart::Kasse)
        letzteAuswahlwerte_ = {QVariant(), QVariant(a.Datei.isEmpty() ? 0 : KTDBNumber1->Value().toLong()), Feldwert(Variant(a.Von)),
                               Feldwert(Variant(a.Bis))};
    else
        letzteAuswahlwerte_ = {Feldwert(Variant(a.Von)), Feldwert(Variant(a.Bis)), QVariant(), QVariant()};
    sätze_.reset();   // the old selection is dropped first
    Quellergebnis e = QuelleLesen(a);
    sätze_ = std::move(e.Sätze);
    // Picks the status label of the page in use.
    QLabel* status = art_ == Quellart::Kasse ? KC1Label1 : art_ == Quellart::Fakt ? FC1Label1 : DC1Label1;
    if (!e.Meldung.isEmpty())
        MsgBox(e.Meldung, vbOKOnly, Programm().Programmtitel);
    // For payments the label is left alone when records were read, because it carries the file
    // path that auswahl() and entladen() use. Without records it shows the status text instead.
    if (art_ != Quellart::Zahlungen || !sätze_)
        status->setText(e.Statustext);
    vorschauZeigen(a.Datei);
    // The rule gets two facts: whether there are records, and whether those already imported are
    // being shown.
    const Schaltflächen s = SchaltflächenRegel(sätze_ && !sätze_->Zeilen.empty(), a.BereitsImportierte);
    Command1[1]->setEnabled(s.Zurücksetzen);
    Command1[2]->setEnabled(s.Importieren);
    if (art_ == Quellart::Kasse) {
        if (sätze_ && !sätze_->Zeilen.empty())
            KCheck1[0]->setEnabled(!KCheck1[1]->isChecked());
        // The date of the collective receipt can be entered only if the read reports
        // Sammelbelegmodus 2 and imported bookings are not being shown.
        KTDBDate2->setEnabled(!KCheck1[1]->isChecked() && e.Sammelbelegmodus == 2);
    }
    // Runs waiting events, among them a feldVerlassen() that may start another Lesen(). It
    // therefore stands at the end, when records, preview and buttons already agree.
    QCoreApplication::processEvents();
    Statustext(QString());
}

// Fills the grid from the rows VorschauAufbauen() prepares. It also runs without records, then
// with a null pointer, so title and columns still change with the source.
void ImportQZProg::vorschauZeigen(const QString& pfad)
{
    const bool sammel = art_ == Quellart::Kasse && KCheck1[0]->isChecked();
    const Importvorschau v = VorschauAufbauen(art_, pfad, sätze_.get(), sammel);
    findChild<QLabel*>(QStringLiteral("TDBGrid1Titel"))->setText(v.Titel);
    // Hidden while it is filled, so the grid does not repaint for each cell.
    TDBGrid1->hide();
    // clear() removes the header labels as well, so columns and labels are set again for each
    // preview.
    TDBGrid1->clear();
    TDBGrid1->setColumnCount(int(v.Spalten.size()));
    TDBGrid1->setHorizontalHeaderLabels(v.Spalten);
    TDBGrid1->setRowCount(int(v.Zeilen.size()));
    // A row may have fewer values than there are columns; the cells left over get no item.
    for (int r = 0; r < int(v.Zeilen.size()); ++r)
        for (int c = 0; c < int(v.Spalten.size()) && c < int(v.Zeilen[size_t(r)].size()); ++c) {
            const Variant& w = v.Zeilen[size_t(r)][size_t(c)];
            // The column's type number decides how the value is shown: 1 as a check mark, 5 to 7
            // as right-aligned numbers, 8 as a German date, all others as plain text. Except for
            // the check mark, which is then unticked, an empty value gives an empty cell.
            const int16_t typ = v.Typen[size_t(c)];
            auto* it = new QTableWidgetItem;
            switch (typ) {
            case 1:
                it->setCheckState(!w.isNullOrEmpty() && w.toBool() ? Qt::Checked : Qt::Unchecked);
                it->setTextAlignment(Qt::AlignCenter);
                break;
            case 5:
                // In the collective view an amount of zero is left blank; in the single view it
                // appears with its two decimals.
                if (!w.isNullOrEmpty() && !(v.Sammelansicht && w.toCurrency().isZero()))
                    it->setText(Format(w, QStringLiteral("###,###,##0.00")));
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                break;
            case 6:
            case 7:
                it->setText(w.isNullOrEmpty() ? QString() : Format(w, QStringLiteral("Standard")));
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                break;
            case 8:
                it->setText(w.isNullOrEmpty() ? QString() : w.toDate().toGerman());
                break;
            default:
                it->setText(w.isNullOrEmpty() ? QString() : w.toString());
            }
            TDBGrid1->setItem(r, c, it);
        }
    TDBGrid1->resizeColumnsToContents();
    TDBGrid1->show();
}

// ----- folders and files ----------------------------------------------------------------------------------------

void ImportQZProg::ordnerWählen(QLineEdit* feld)
{
    comdlg::mBrowseDialog d;
    d.setBrowseStartDir(feld->text());
    d.setBrowseTitel(QStringLiteral("Bitte wählen Sie das Verzeichnis aus:"), windowTitle(), this);
    // Cancelling the dialog leaves folder and preview as they are.
    if (!d.Show())
        return;
    feld->setText(d.ReturnPath());
    // Setting the text from code raises no editingFinished, so the change is passed on by hand.
    ordnerGeändert(feld);
}

// Takes over a new folder for whichever of the three fields is passed in. The property "Vorher" on
// the field holds the last folder handled and keeps a mere leaving of the field from reading the
// source again.
void ImportQZProg::ordnerGeändert(QLineEdit* feld)
{
    if (feld == KDir1) {
        if (feld->property("Vorher").toString() == feld->text())
            return;
        feld->setProperty("Vorher", feld->text());
        KC1Label1->setText(KDir1->text());
        if (ereignisseAktiv_)
            Lesen();
    } else if (feld == FDir1) {
        if (feld->property("Vorher").toString() == feld->text())
            return;
        feld->setProperty("Vorher", feld->text());
        // The chosen file belonged to the old folder. The path stays empty until the user picks
        // one from the new list.
        FC1Label1->clear();
        // Refilling the list can change its current entry, and that handler would read the source
        // on its own; one read follows afterwards, provided events were on before.
        const bool vorher = ereignisseAktiv_;
        ereignisseAktiv_ = false;
        faktdateienListen();
        ereignisseAktiv_ = vorher;
        if (ereignisseAktiv_)
            Lesen();
    } else if (feld == DDir1) {
        // As long as no payments file has been found, the same folder is searched again, so a file
        // that has appeared there in the meantime is picked up.
        if (feld->property("Vorher").toString() == feld->text() && !DC1Label1->text().isEmpty())
            return;
        feld->setProperty("Vorher", feld->text());
        DC1Label1->setText(ZahlungsdateiSuchen(DDir1->text(), QZSepaVerwenden->isChecked()));
        // Needs no guard of its own, because Lesen() returns by itself for payments while events
        // are off.
        Lesen();
    }
}

void ImportQZProg::faktdateienListen()
{
    FFile1->clear();
    const QDir d(FDir1->text());
    // Keeps names that begin with QZFAKT and end in .MDB, in any letter case: "qzfakt01.mdb" is
    // listed, "QZFAKT.LDB" is not.
    for (const QString& f : d.entryList(QDir::Files, QDir::Name))
        if (f.startsWith(QStringLiteral("QZFAKT"), Qt::CaseInsensitive) && f.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive))
            FFile1->addItem(f);
}

// Finds the payments database that matches the QZ-SEPA box and puts its path into DC1Label1. The
// saved path is tried first, if need be with the file name swapped for the other program's; only
// when that leads to no file is the folder in DDir1 searched.
void ImportQZProg::zahlungsdateiAbgleichen()
{
    QString pfad = EinstellungLesen(QStringLiteral("QZDTAWinDatei"));
    if (QFileInfo(pfad).isFile()) {
        const QString sepa = QStringLiteral("qzsepa.mdb"), dta = QStringLiteral("qzdta.mdb");
        // With the box ticked and a saved path ending in qzdta.mdb, the name becomes QZSEPA.MDB in
        // the same folder; with the box clear it goes the other way. A path that already names the
        // right database is left alone.
        if (QZSepaVerwenden->isChecked() && !pfad.contains(sepa, Qt::CaseInsensitive))
            pfad = TextErsetzenTextvergleich(Variant(pfad), dta, QStringLiteral("QZSEPA.MDB"));
        else if (!QZSepaVerwenden->isChecked() && !pfad.contains(dta, Qt::CaseInsensitive))
            pfad = TextErsetzenTextvergleich(Variant(pfad), sepa, QStringLiteral("QZDTA.MDB"));
    }
    // The swapped name need not exist on disk, so the result is tested once more.
    if (!QFileInfo(pfad).isFile())
        pfad.clear();
    DC1Label1->setText(pfad);
    if (pfad.isEmpty()) {
        DC1Label1->setText(ZahlungsdateiSuchen(DDir1->text(), QZSepaVerwenden->isChecked()));
        // The result of the search is saved at once, even when it is empty; a path reached by
        // swapping the name is saved only when the window closes.
        EinstellungSchreiben(QStringLiteral("QZDTAWinDatei"), DC1Label1->text());
    }
}

// ----- senders ------------------------------------------------------------------------------------------------

void ImportQZProg::zuordnungZeigen()
{
    // Keeps itemChanged from writing the cells back into konten_ while they are being filled from
    // it.
    const QSignalBlocker sperre(TDBGrid2);
    for (int r = 0; r < 10; ++r)
        TDBGrid2->item(r, 1)->setText(konten_[size_t(r)]);
}

void ImportQZProg::absenderWechseln()
{
    // An empty field counts as sender 0, the same form in which eventFilter() records the number
    // on entry; otherwise the comparison would see a change where there is none.
    const QString neu = DTDBNumber1->Value().isNullOrEmpty() ? QStringLiteral("0") : QString::number(DTDBNumber1->Value().toLong());
    const QString alt = absenderBeiEintritt_.toString();
    if (neu == alt)
        return;
    // The old sender's accounts must be put away before the load, which overwrites konten_. They
    // go into absender_ only; entladen() writes them out.
    AbsenderAngabenSpeichern(absender_, alt, konten_, DCheck2->isChecked() ? 1 : 0);
    int flag = 0;
    AbsenderAngabenLaden(absender_, neu, konten_, flag);
    DCheck2->setChecked(flag != 0);
    zuordnungZeigen();
    // From here the accounts shown belong to the new sender, so a second leaving of the field
    // changes nothing.
    absenderBeiEintritt_ = neu;
    Lesen();
}

// ----- buttons ------------------------------------------------------------------------------------------------

void ImportQZProg::hinweisEinmal()
{
    // Shown at most once for each source file, and only if its database reports that it is not
    // writable.
    if (!sätze_ || !sätze_->Quelle || sätze_->Quelle->Beschreibbar() || hinweisGezeigt_.contains(sätze_->Datei))
        return;
    hinweisGezeigt_.insert(sätze_->Datei);
    MsgBox(ImportmarkenHinweis(art_), vbOKOnly | vbInformation, Programm().Programmtitel);
}

void ImportQZProg::zurücksetzen()
{
    // The records may be gone or empty after a later read, so this is checked here as well as
    // through the button state.
    if (!sätze_ || sätze_->Zeilen.empty())
        return;
    // The second button, No, is preselected, so a hasty Enter does not reset anything.
    const int a = MsgBox(QStringLiteral("Achtung! Wenn der Importstatus zurückgesetzt wird,") + CR +
                             QStringLiteral("kann eine Doppelverbuchung entstehen!") + CR + CR +
                             QStringLiteral("Bitte mit Ja bestätigen oder mit Nein abbrechen."),
                         vbYesNo | vbDefaultButton2 | vbQuestion, QStringLiteral("Importstatus zurücksetzen"));
    if (a != vbYes)
        return;
    hinweisEinmal();
    Statustext(QStringLiteral("Importstatus wird zurückgesetzt! Bitte warten..."));
    // The wait cursor is taken back before any message is shown, so the box does not appear under
    // it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString fehler = ImportstatusZurücksetzen(*sätze_);
    QApplication::restoreOverrideCursor();
    if (!fehler.isEmpty())
        MsgBox(fehler, vbOKOnly, Programm().Programmtitel);
    // Read again after an error too, so the preview shows the status the source really has now.
    Lesen();
    Statustext(QString());
}

// Gathers the settings of the page in use and passes them with the records in sätze_ to
// ImportDurchführen(). The records are those of the last read, so what is imported is what the
// preview shows.
void ImportQZProg::importieren()
{
    if (!sätze_ || sätze_->Zeilen.empty())
        return;
    // What is being typed is taken first (an account cell included); a value refused stops here.
    if (!EingabeAbschließen(this) || !static_cast<Prüftabelle*>(TDBGrid2)->ZelleNehmen())
        return;
    hinweisEinmal();
    Übernahmeangaben a;
    switch (art_) {
    case Quellart::Kasse:
        a.Währung = KCombo1->currentText();
        // An empty date field means today.
        a.Sammelbelegdatum = KTDBDate2->Value().isNullOrEmpty() ? Heute() : KTDBDate2->Value().toDate();
        a.BelegNrÜbernehmen = KCheck1[2]->isChecked();
        a.StartBelegNr = KText1->text();
        a.Stapel = KTDBNumber2->Value();
        break;
    case Quellart::Fakt:
        a.Währung = FCombo1->currentText();
        a.StartBelegNr = FText1->text();
        a.Stapel = FTDBNumber2->Value();
        break;
    case Quellart::Zahlungen:
        a.StartBelegNr = DText1->text();
        a.Stapel = DTDBNumber2->Value();
        // Up to date because the open cell was taken over above and itemChanged has copied it into
        // the array.
        a.Konten = konten_;
        break;
    }
    Statustext(QStringLiteral("Buchungen werden auf Wechselkurse geprüft! Bitte warten..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Übernahmeergebnis r = ImportDurchführen(*sätze_, a);
    QApplication::restoreOverrideCursor();
    if (!r.Text.isEmpty())
        MsgBox(r.Text, vbOKOnly, r.Ausgeführt ? QString() : Programm().Programmtitel);
    // Only an import that was carried out changes the source's records. After a refusal the
    // preview stays, and the user can correct the settings and try again.
    if (r.Ausgeführt)
        Lesen();
    Statustext(QString());
}

// ----- keys and focus -----------------------------------------------------------------------------------------

void ImportQZProg::statusHilfe(const QString& text) { Statustext(text); }

// Reads the source again when a selection field has been left with a new value. It compares with
// letzteAuswahlwerte_, so the positions used here have to match those Lesen() fills for each
// source.
void ImportQZProg::feldVerlassen(QWidget* feld)
{
    // Nothing is read before the activation has filled the fields or after the settings have been
    // saved.
    if (!ereignisseAktiv_ || entladen_)
        return;
    auto geändert = [&](QWidget* f, int pos) {
        return Feldwert(static_cast<TDBDate*>(f)->Value()) != letzteAuswahlwerte_[size_t(pos)];
    };
    if (feld == KTDBNumber1) {
        // An empty client number is compared as 0. Leaving the field without a change therefore
        // starts no read.
        const QVariant jetzt = KTDBNumber1->Value().isNullOrEmpty() ? QVariant(0) : QVariant(KTDBNumber1->Value().toLong());
        if (jetzt != letzteAuswahlwerte_[1])
            Lesen();
    } else if (feld == KTDBDate1[0] || feld == KTDBDate1[1]) {
        if (geändert(feld, feld == KTDBDate1[0] ? 2 : 3))
            Lesen();
    } else if (feld == FTDBDate1[0] || feld == FTDBDate1[1]) {
        if (geändert(feld, feld == FTDBDate1[0] ? 0 : 1))
            Lesen();
    } else if (feld == DTDBDate1[0] || feld == DTDBDate1[1]) {
        if (geändert(feld, feld == DTDBDate1[0] ? 0 : 1))
            Lesen();
    } else if (feld == DTDBNumber1) {
        // Makes its own comparison with the number noted when the field was entered.
        absenderWechseln();
    } else if (feld == KTDBDate2) {
        // A refused date brings the focus back to its field, so the user stays there until the
        // date is accepted.
        if (!BuchungsdatumPrüfen(KTDBDate2->Value(), 1))
            KTDBDate2->setFocus();
    }
}

// Sits on the focusable controls and handles three things in one place: status help when a control
// gets the focus, the follow-up check when a field loses it, and the keys F1, Escape and Enter.
bool ImportQZProg::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            // A control without the property leaves the status line as it was.
            const QVariant t = w->property("Statustext");
            if (t.isValid())
                statusHilfe(t.toString());
            // Notes the sender whose accounts are on display, so that absenderWechseln() knows
            // under which number to store them.
            if (w == DTDBNumber1)
                absenderBeiEintritt_ = DTDBNumber1->Value().isNullOrEmpty() ? QStringLiteral("0")
                                                                             : QString::number(DTDBNumber1->Value().toLong());
        }
    } else if (e->type() == QEvent::FocusOut) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && qobject_cast<TDBFeld*>(w)) {
            // After the field has taken its text.
            QPointer<QWidget> p(w);
            QTimer::singleShot(0, this, [this, p] {
                if (p)
                    feldVerlassen(p);
            });
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Passed straight to the window and consumed, so that the control itself never gets to use
        // these keys.
        if (k->key() == Qt::Key_F1 || k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        // The account grid and the combo boxes keep Enter for themselves. On the buttons Enter
        // moves on as well and does not press them.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != TDBGrid2 && !qobject_cast<QComboBox*>(o)) {
            // Enter moves on to the next control.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void ImportQZProg::keyPressEvent(QKeyEvent* e)
{
    // The help number follows from the source: 142 for Kasse, 143 for Fakt, 144 for Zahlungen. The
    // close button is passed along for the cancel key; keys not handled there go to the base
    // class.
    if (!HilfeOderAbbruchTaste(e, 141 + int(art_), Command1[0]))
        QWidget::keyPressEvent(e);
}

// Registers the window under its name, so that it can be opened with a number as data. Data that
// is not a number opens the cash book import, the same as 1.
void ImportQZProgRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("ImportQZProg"), [](const Fensteraufruf& a) -> QWidget* {
        bool ok = false;
        const int daten = a.Daten.toInt(&ok);
        return new ImportQZProg(ok ? daten : 1);
    });
}
