/*
 * Shows a modal search dialog with three pages (one field or full text, from/to bounds per field,
 * free SQL) and turns the input into a search condition. DatensucheAufrufen is the way in: it
 * creates the dialog, calls SuchInit to load fields and previous input, runs it and copies the
 * result back. suchen builds the result from the page shown and stores it in such_. SuchArt there
 * carries the outcome: 0 to 2 name the page, -1 means search off and -2 cancelled. The field
 * lists, the grid rows and felder_ share one order, so a row number is also an index into felder_.
 */
#include "ui/datsuche.h"
#include "platform/ui/fenster/Bilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Gruppen.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Tabfolge.h"

namespace {

const QString erklärung = QStringLiteral(
    "Der Such-Text wird in Form einer Volltextsuche in eine Suchanfrage umgesetzt.\n\n"
    "Die Groß-/Kleinschreibung ist hierbei ohne Bedeutung. Der Such-Text kann zudem an jeder beliebigen Stelle im "
    "Suchfeld enthalten sein.\n\n"
    "Die Option 'Volltextsuche auf alle Felder' sucht den Suchtext im gesamten Datensatz und nicht nur im gewählten "
    "Einzelfeld.");

// This text takes index 0 of the template combo, so entry n belongs to vorlagen_[n - 1].
const QString keineVorlage = QStringLiteral("Keine Suchanfrage gewählt");

// A label whose access key takes the focus to `feld`.
QLabel* Beschriftung(const QString& text, QWidget* feld, QWidget* eltern)
{
    auto* l = new QLabel(text, eltern);
    l->setBuddy(feld);
    return l;
}

// Names and field types are made read-only by this flag; only the two bounds can be typed into.
QTableWidgetItem* zelle(const QString& text, bool änderbar)
{
    auto* z = new QTableWidgetItem(text);
    if (!änderbar)
        z->setFlags(z->flags() & ~Qt::ItemIsEditable);
    return z;
}

// The von/bis grid: Tab and Shift+Tab go through the cells a bound is typed into, "Von" and "Bis" of
// each row, row after row (an open editor is taken and the next cell's opened), and from the last
// (first) of them on to the next (previous) control of the dialog, never round the grid again.
class VonBisGitter : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // Returns the cell that Tab or Shift+Tab goes to. With three rows the bound cells are 0 to 5:
    // from "Bis" of row 1 (cell 3) Tab gives 4, "Von" of row 2, and from the name in row 1
    // Shift+Tab gives 1, "Bis" of row 0.
    QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers mod) override
    {
        if (aktion != MoveNext && aktion != MovePrevious)
            return QTableWidget::moveCursor(aktion, mod);
        // The bound cells counted through: "Von" of row z is 2z, its "Bis" 2z + 1.
        const QModelIndex jetzt = currentIndex();
        int ziel = 0;
        if (!jetzt.isValid()) {
            // Without a current cell, Tab enters at the first "Von" and Shift+Tab at the last
            // "Bis". In an empty grid the results 0 and -1 are both caught by the range test
            // below.
            ziel = aktion == MoveNext ? 0 : 2 * rowCount() - 1;
        } else {
            const int z = jetzt.row();
            const int s = jetzt.column();
            const int hier = s == datsuche::SpalteBis ? 2 * z + 1 : 2 * z;
            // The name before the row's "Von": the next is that "Von", the previous the row before.
            ziel = aktion == MoveNext ? (s == datsuche::SpalteFeldname ? hier : hier + 1) : hier - 1;
        }
        // An invalid index tells the view that there is no further cell, so the focus can leave
        // the grid.
        if (ziel < 0 || ziel >= 2 * rowCount())
            return {};
        return model()->index(ziel / 2, ziel % 2 == 0 ? datsuche::SpalteVon : datsuche::SpalteBis);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) override
    {
        // Tab inside an open editor arrives here as a hint. At either end of the grid the editor
        // is closed without that hint, so the base class does not look for a next cell, and the
        // focus is then moved on explicitly.
        const bool weiter = hinweis == QAbstractItemDelegate::EditNextItem;
        if ((weiter || hinweis == QAbstractItemDelegate::EditPreviousItem)
            && !moveCursor(weiter ? MoveNext : MovePrevious, Qt::NoModifier).isValid()) {
            QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
            focusNextPrevChild(weiter);
            return;
        }
        QTableWidget::closeEditor(editor, hinweis);
    }
};

} // namespace

// Builds pages, buttons and connections only. Fields, templates and earlier input come with
// SuchInit, which has to be called before the dialog is shown.
datsuche::datsuche(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("datsuche"));
    setWindowTitle(QStringLiteral("Datensuche"));
    setModal(true);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Suchen")));

    VSIndexTab1 = new SSTab(this);
    VSIndexTab1->setObjectName(QStringLiteral("VSIndexTab1"));

    // Tab 0: field search.
    auto* seite0 = new QWidget;
    List1 = new QListWidget(seite0);
    List1->setObjectName(QStringLiteral("List1"));
    Text1 = new QLineEdit(seite0);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Suchtext eingeben"));
    Check1 = new QCheckBox(QStringLiteral("Volltextsuche auf &alle Felder"), seite0);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Suchtext auf alle Felder anwenden"));
    C1Label1 = new QLabel(erklärung, seite0);
    C1Label1->setObjectName(QStringLiteral("C1Label1"));
    C1Label1->setWordWrap(true);
    C1Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    C1Label1->setFrameShape(QFrame::StyledPanel);
    C1Label1->setMargin(6);
    {
        auto* r = new QGridLayout(seite0);
        r->addWidget(Beschriftung(QStringLiteral("&Suchfeld:"), List1, seite0), 0, 0);
        r->addWidget(List1, 1, 0, 4, 1);
        r->addWidget(Beschriftung(QStringLiteral("Such&text:"), Text1, seite0), 0, 1);
        r->addWidget(Text1, 1, 1);
        r->addWidget(Check1, 2, 1);
        r->addWidget(C1Label1, 3, 1);
        r->setRowStretch(4, 1);
        r->setColumnStretch(0, 2);
        r->setColumnStretch(1, 3);
    }

    // Tab 1: von/bis.
    auto* seite1 = new QWidget;
    TDBGrid1 = new VonBisGitter(0, 4, seite1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Feldname"), QStringLiteral("Von"), QStringLiteral("Bis"),
                                         QStringLiteral("FeldType")});
    // The hidden column carries each field's type, so gridZelleGeändert and vonBisZeilen can work
    // from the grid alone.
    TDBGrid1->setColumnHidden(SpalteFeldType, true);
    TDBGrid1->verticalHeader()->setVisible(false);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    {
        auto* r = new QVBoxLayout(seite1);
        r->addWidget(TDBGrid1);
    }

    // Tab 2: SQL.
    auto* seite2 = new QWidget;
    Suchanfrage = new QComboBox(seite2);
    Suchanfrage->setObjectName(QStringLiteral("Suchanfrage"));
    Suchanfrage->setToolTip(QStringLiteral("Einsetzen aus gespeicherter Suchanfrage"));
    List2 = new QListWidget(seite2);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setToolTip(QStringLiteral("Datenfeld für den SQL-Befehl auswählen"));
    Relation = new QComboBox(seite2);
    Relation->setObjectName(QStringLiteral("Relation"));
    Relation->setToolTip(QStringLiteral("Relation für das Datenfeld auswählen"));
    Verknüpfung = new QComboBox(seite2);
    Verknüpfung->setObjectName(QStringLiteral("Verknüpfung"));
    Verknüpfung->setToolTip(QStringLiteral("Verknüpfung, falls mehrere Relationen aneinandergefügt werden"));
    TDBText1 = new QLineEdit(seite2);
    TDBText1->setObjectName(QStringLiteral("TDBText1"));
    TDBText1->setToolTip(QStringLiteral("Suchbegriff für das gewählte Datenfeld eingeben"));
    Text2 = new QPlainTextEdit(seite2);
    Text2->setObjectName(QStringLiteral("Text2"));
    // Tab has to leave the SQL text instead of inserting a tab character, or the tab order would
    // end here.
    Text2->setTabChangesFocus(true);

    // The position in this array is the button number used in the rest of the class, so the order
    // must not change without adapting the uses of commask.
    const char* knopftexte[7] = {"Abbruch", "OK <F9>", "Suche ausschalten", "Hinzufügen", "Löschen", "Speichern...",
                                 "Suchen / Ersetzen"};
    for (int i = 0; i < 7; ++i) {
        commask[size_t(i)] = new QPushButton(QString::fromUtf8(knopftexte[i]), this);
        commask[size_t(i)]->setObjectName(QStringLiteral("commask(%1)").arg(i));
        // Without this, QDialog would let Enter in an input field press a button. Enter is meant
        // to move on like Tab, see eventFilter.
        commask[size_t(i)]->setAutoDefault(false);
    }
    commask[3]->setToolTip(QStringLiteral("Suchbegriff in der gewählten Relation dem SQL-Befehl hinzufügen"));
    commask[4]->setToolTip(QStringLiteral("Die gewählte Suchanfrage löschen"));
    commask[5]->setToolTip(QStringLiteral("Den aktuellen SQL-Befehl als neue Suchanfrage speichern"));
    // These three depend on input: 3 follows the search term, while 4 and 5 are set by
    // knöpfeFreigeben.
    commask[3]->setEnabled(false);
    commask[4]->setEnabled(false);
    commask[5]->setEnabled(false);
    // Becomes visible only through SuchenErsetzenAnzeigen, when the caller offers replacing.
    commask[6]->setVisible(false);
    {
        auto* r = new QGridLayout(seite2);
        auto* vorlagen = new QHBoxLayout;
        vorlagen->addWidget(Beschriftung(QStringLiteral("&Gespeicherte Suchanfrage:"), Suchanfrage, seite2));
        vorlagen->addWidget(Suchanfrage, 1);
        vorlagen->addWidget(commask[5]);
        vorlagen->addWidget(commask[4]);
        r->addLayout(vorlagen, 0, 0, 1, 4);
        r->addWidget(Beschriftung(QStringLiteral("&Datenfeld:"), List2, seite2), 1, 0);
        r->addWidget(Beschriftung(QStringLiteral("&Relation:"), Relation, seite2), 1, 1);
        r->addWidget(Beschriftung(QStringLiteral("Such&begriff:"), TDBText1, seite2), 1, 2);
        r->addWidget(List2, 2, 0, 4, 1);
        r->addWidget(Relation, 2, 1);
        r->addWidget(TDBText1, 2, 2, 1, 2);
        r->addWidget(Beschriftung(QStringLiteral("Verk&nüpfung:"), Verknüpfung, seite2), 3, 1);
        r->addWidget(Verknüpfung, 4, 1);
        r->addWidget(commask[3], 4, 3);
        r->setRowStretch(5, 1);
        r->addWidget(Beschriftung(QStringLiteral("S&QL-Befehl:"), Text2, seite2), 6, 0, 1, 4);
        r->addWidget(Text2, 7, 0, 1, 4);
        r->setRowStretch(7, 2);
        r->setColumnStretch(0, 3);
        r->setColumnStretch(2, 2);
    }

    VSIndexTab1->addTab(seite0, QStringLiteral("1-&Feldsuche"));
    VSIndexTab1->addTab(seite1, QStringLiteral("&2-Von/Bis-Suche"));
    VSIndexTab1->addTab(seite2, QStringLiteral("&3-Filtersuche"));

    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(VSIndexTab1, 1);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addWidget(commask[6]);
    knöpfe->addStretch();
    knöpfe->addWidget(commask[2]);
    knöpfe->addWidget(commask[1]);
    knöpfe->addWidget(commask[0]);
    haupt->addLayout(knöpfe);

    for (const char* r : {"=", ">=", ">", "<", "<=", "<>", "Like"})
        Relation->addItem(QString::fromUtf8(r));
    for (const char* v : {"Und", "Oder", "Nicht"})
        Verknüpfung->addItem(QString::fromUtf8(v));
    Relation->setCurrentIndex(0);
    Verknüpfung->setCurrentIndex(0);

    // The filter supplies the status text on focus and the Enter handling for these controls, so a
    // new input control has to be added here to behave the same.
    for (QWidget* w : std::initializer_list<QWidget*>{List1, Text1, Check1, TDBGrid1, Suchanfrage, List2, Relation, Verknüpfung,
                                                     TDBText1, Text2, VSIndexTab1->tabBar()})
        w->installEventFilter(this);
    for (QPushButton* b : commask)
        b->installEventFilter(this);
    // The grid's columns follow the width it gets.
    TDBGrid1->viewport()->installEventFilter(this);

    connect(commask[0], &QPushButton::clicked, this, &datsuche::reject);
    connect(commask[1], &QPushButton::clicked, this, [this] { suchen(false); });
    connect(commask[6], &QPushButton::clicked, this, [this] { suchen(true); });
    // Switching off is a result of its own: it closes with accept and SuchArt -1, so the caller
    // clears its search, whereas cancelling gives -2 and leaves it alone.
    connect(commask[2], &QPushButton::clicked, this, [this] {
        such_.SuchArt = -1;
        such_.Suchwert.clear();
        such_.suchsql.clear();
        such_.Suchwerte.clear();
        accept();
    });
    connect(commask[3], &QPushButton::clicked, this, &datsuche::hinzufügen);
    connect(commask[4], &QPushButton::clicked, this, &datsuche::vorlageLöschen);
    connect(commask[5], &QPushButton::clicked, this, &datsuche::vorlageSpeichern);
    connect(TDBText1, &QLineEdit::textChanged, this, [this](const QString& t) { commask[3]->setEnabled(!t.isEmpty()); });
    connect(Text2, &QPlainTextEdit::textChanged, this, &datsuche::knöpfeFreigeben);
    // activated comes only from a choice by the user. The setCurrentIndex calls in this class
    // therefore do not load a template over the SQL text.
    connect(Suchanfrage, &QComboBox::activated, this, &datsuche::vorlageGewählt);
    // cellChanged is also raised when code fills a cell, which is why SuchInit and
    // gridZelleGeändert block the grid's signals while they write.
    connect(TDBGrid1, &QTableWidget::cellChanged, this, &datsuche::gridZelleGeändert);
    // A page chosen by its access key, or while the focus is on one of the controls, takes the
    // focus to its own control; walking the tabs on the tab bar by the arrow keys leaves it there.
    connect(VSIndexTab1, &QTabWidget::currentChanged, this, [this] {
        // The page set by SuchInit before the dialog is visible must not move the focus;
        // setVisible does that once the window is shown.
        if (isVisible() && QApplication::focusWidget() != VSIndexTab1->tabBar())
            SeiteFokussieren();
    });
    // Tab reads the dialog as it stands: the tab bar, the controls of the page shown (those of the
    // other pages are hidden and passed over), then the buttons below it from left to right.
    Tabfolge({VSIndexTab1->tabBar(), List1, Text1, Check1, TDBGrid1, Suchanfrage, commask[5], commask[4], List2, Relation,
              TDBText1, Verknüpfung, commask[3], Text2, commask[6], commask[2], commask[1], commask[0]});
    resize(720, 480);
}

datsuche::~datsuche()
{
    // Counterpart of the call in showEvent. A dialog that was never shown has no position of its
    // own and is skipped.
    if (geladen_)
        FensterPosition(this, true, false, 70, false, false);
}

void datsuche::SuchInit(bool SuchVolltext, int16_t SuchArt, int16_t Suchunterart, const QString& Suchwert,
                        const QString& SuchFldTitel, const QFont& mfnt, const dao::RecordsetPtr& SuchRecset)
{
    schrift_ = mfnt;
    setFont(schrift_);
    // Set on each child as well, because a widget with a font of its own does not take over the
    // dialog's.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(schrift_);
    such_ = Suchangaben{};
    // A search that was off or cancelled comes in with a negative value and opens on the first
    // page.
    such_.SuchArt = SuchArt < 0 ? int16_t(0) : SuchArt;
    such_.Suchunterart = Suchunterart;
    such_.Suchwert = Suchwert;
    titel_ = SuchFldTitel;

    // The fields, the lists and the von/bis rows.
    felder_.clear();
    if (SuchRecset) {
        // If the fields cannot be read, felder_ stays empty: the dialog still opens, with empty
        // lists and an empty grid.
        try {
            felder_ = SuchfelderErmitteln(*SuchRecset);
        } catch (const dao::Fehler&) {
        }
    }
    std::vector<VonBisZeile> zeilen;
    // One row per field in the order of felder_. hinzufügen and suchen use the row numbers of the
    // lists as indices into felder_, so nothing may be sorted or left out here.
    for (const Suchfeld& f : felder_)
        zeilen.push_back({f.Name, {}, {}, f.Typ});
    // Reads back the text that suchen stored with VonBisText, so earlier bounds appear in the grid
    // again.
    if (such_.SuchArt == 1 && !Suchwert.isEmpty())
        VonBisLesen(Suchwert, zeilen);
    List1->clear();
    List2->clear();
    // Holds to the end of the method, so filling the cells does not run gridZelleGeändert for each
    // of them.
    const QSignalBlocker sperre(TDBGrid1);
    TDBGrid1->setRowCount(int(zeilen.size()));
    for (int i = 0; i < int(zeilen.size()); ++i) {
        const VonBisZeile& z = zeilen[size_t(i)];
        List1->addItem(z.Feldname);
        List2->addItem(z.Feldname);
        TDBGrid1->setItem(i, SpalteFeldname, zelle(z.Feldname, false));
        TDBGrid1->setItem(i, SpalteVon, zelle(z.Von, true));
        TDBGrid1->setItem(i, SpalteBis, zelle(z.Bis, true));
        TDBGrid1->setItem(i, SpalteFeldType, zelle(QString::number(z.FeldType), false));
    }
    // The part before the first dot of the first field: "Kunden.Ort" gives "Kunden", and a name
    // without a dot is used whole. Templates are stored and looked up under this name.
    tabelle_ = felder_.empty() ? QString() : felder_.front().Name.section(u'.', 0, 0);
    TDBGrid1->setAlternatingRowColors(!Optionen().TabellenOhneZebramuster);
    spaltenbreiten();

    // The search field last used in the calling window, else the first.
    const QString gemerkt = EinstellungLesen(titel_ + QStringLiteral("Suchfeld"));
    if (!gemerkt.isEmpty()) {
        const QList<QListWidgetItem*> treffer = List1->findItems(gemerkt, Qt::MatchExactly);
        // The remembered field may be absent from this recordset; then no item is current and the
        // first row is chosen below.
        if (!treffer.isEmpty())
            List1->setCurrentItem(treffer.front());
    }
    if (!List1->currentItem() && List1->count() > 0)
        List1->setCurrentRow(0);
    if (List2->count() > 0)
        List2->setCurrentRow(0);

    // Must follow the assignment of tabelle_, which the template query filters by.
    vorlagenLaden();

    // Restores the text of pages 0 and 2; the bounds of page 1 are already in the grid.
    if (such_.SuchArt == 0) {
        Text1->setText(Suchwert);
        Check1->setChecked(SuchVolltext);
    } else if (such_.SuchArt == 2) {
        Text2->setPlainText(Suchwert);
    }
    VSIndexTab1->SetTab(such_.SuchArt);
    knöpfeFreigeben();
}

void datsuche::vorlagenLaden()
{
    Suchanfrage->clear();
    vorlagen_.clear();
    Suchanfrage->addItem(keineVorlage);
    // Null when no database is open. The combo then offers just its first entry, and saving
    // reports an error.
    dao::Database* db = OffenerMandant().MandantDatenbank.get();
    if (db) {
        // If reading fails midway, the templates read so far stay, with vorlagen_ and the combo
        // entries still in step because both grow together.
        try {
            dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Filtervorlagen WHERE Tabelle = ?"),
                                                     dao::RecordsetTyp::Snapshot, 0, {tabelle_});
            for (; !rs->Eof(); rs->MoveNext()) {
                Vorlage v;
                v.Nummer = rs->Value(QStringLiteral("Nummer")).toLong();
                const Variant name = rs->Value(QStringLiteral("Suchname"));
                const Variant sql = rs->Value(QStringLiteral("SQLBefehl"));
                // A Null in the table becomes an empty text, so an incomplete record still gets an
                // entry and the numbering stays aligned.
                v.Name = name.isNullOrEmpty() ? QString() : name.toString();
                v.Sql = sql.isNullOrEmpty() ? QString() : sql.toString();
                vorlagen_.push_back(v);
                Suchanfrage->addItem(v.Name);
            }
            rs->Close();
        } catch (const dao::Fehler&) {
            // Without the table only the first entry is offered.
        }
    }
    Suchanfrage->setCurrentIndex(0);
}

void datsuche::SuchenErsetzenAnzeigen(bool mEin)
{
    // Only switches the button on; false leaves it as it is.
    if (mEin)
        commask[6]->setVisible(true);
}

QWidget* datsuche::Seitenfeld() const
{
    // Gives the control that takes the focus on each page: the grid, the SQL text or, as the
    // default, the search text.
    switch (VSIndexTab1->Tab()) {
    case 1:
        return TDBGrid1;
    case 2:
        return Text2;
    default:
        return Text1;
    }
}

void datsuche::SeiteFokussieren()
{
    // The bounds are typed into the row's cell "Von" (the first row's when no cell is current) or
    // "Bis".
    if (VSIndexTab1->Tab() == 1 && TDBGrid1->rowCount() > 0 && TDBGrid1->currentColumn() != SpalteBis)
        TDBGrid1->setCurrentCell(std::max(0, TDBGrid1->currentRow()), SpalteVon);
    Seitenfeld()->setFocus(Qt::OtherFocusReason);
}

void datsuche::setVisible(bool sichtbar)
{
    // The base class has to show the window first, because activation and focus take effect only
    // on a visible one.
    QDialog::setVisible(sichtbar);
    if (!sichtbar)
        return;
    // Without a window manager no window is activated by itself: the dialog takes the activation,
    // with the focus on the control of the page it shows.
    raise();
    activateWindow();
    SeiteFokussieren();
}

void datsuche::spaltenbreiten()
{
    // The names and the bounds as wide as their texts (heading included), never narrower than half
    // and a fifth of the grid; "Bis" takes the rest.
    QHeaderView* kopf = TDBGrid1->horizontalHeader();
    // Finds the widest content of a column, starting from the heading and going through every row,
    // so long grids cost one size query per cell.
    const auto inhalt = [&](int spalte) {
        int b = kopf->sectionSizeHint(spalte);
        for (int z = 0; z < TDBGrid1->rowCount(); ++z)
            b = std::max(b, TDBGrid1->sizeHintForIndex(TDBGrid1->model()->index(z, spalte)).width());
        return b;
    };
    // With a viewport of 600 the name column gets at least 300 and "Von" at least 120, which
    // leaves up to 180 for "Bis".
    const int breite = TDBGrid1->viewport()->width();
    TDBGrid1->setColumnWidth(SpalteFeldname, std::max(inhalt(SpalteFeldname), breite / 2));
    TDBGrid1->setColumnWidth(SpalteVon, std::max(inhalt(SpalteVon), breite / 5));
    // The field type column behind it is hidden, so the last visible section, and the one
    // stretched, is "Bis".
    kopf->setStretchLastSection(true);
}

void datsuche::resizeEvent(QResizeEvent* ev)
{
    QDialog::resizeEvent(ev);
    spaltenbreiten();
}

void datsuche::showEvent(QShowEvent* ev)
{
    // The stored position is applied at the first showing only, so showing the dialog again does
    // not move it. The flag also tells the destructor that there is a position to handle.
    if (!geladen_) {
        geladen_ = true;
        FensterPosition(this, false, false, 70, false, false);
    }
    QDialog::showEvent(ev);
    // After an earlier run SuchArt can be -1 or -2, which are not page numbers; they lead to page
    // 0.
    VSIndexTab1->SetTab(std::max<int>(0, such_.SuchArt));
    spaltenbreiten();
}

std::vector<VonBisZeile> datsuche::vonBisZeilen() const
{
    std::vector<VonBisZeile> zeilen;
    // A cell without an item counts as empty text instead of being dereferenced.
    auto text = [this](int z, int s) {
        const QTableWidgetItem* i = TDBGrid1->item(z, s);
        return i ? i->text() : QString();
    };
    for (int z = 0; z < TDBGrid1->rowCount(); ++z)
        zeilen.push_back({text(z, SpalteFeldname), text(z, SpalteVon), text(z, SpalteBis), int16_t(text(z, SpalteFeldType).toInt())});
    return zeilen;
}

// Collects the result in a local object and assigns it to such_ only at the end, so faulty bounds
// leave the previous result and the open dialog untouched. Suchunterart becomes 1 for a condition
// built here, 2 for typed SQL and stays -1 when nothing was entered.
void datsuche::suchen(bool ersetzen)
{
    Suchangaben neu;
    neu.SuchArt = int16_t(VSIndexTab1->Tab());
    neu.Suchunterart = -1;
    switch (neu.SuchArt) {
    case 0: {
        const QString text = Text1->text();
        if (!text.isEmpty()) {
            neu.Suchwert = text;
            neu.Suchunterart = 1;
            // The condition text and its values are kept apart and travel as suchsql and
            // Suchwerte, so both must be handed on together.
            const Suchbedingung b = FeldsucheBauen(felder_, List1->currentRow(), Check1->isChecked(), text);
            neu.suchsql = b.Text;
            neu.Suchwerte = b.Werte;
            neu.SuchVolltextForm = Check1->isChecked();
            if (List1->currentItem())
                EinstellungSchreiben(titel_ + QStringLiteral("Suchfeld"), List1->currentItem()->text());
        }
        break;
    }
    case 1: {
        // A cell being edited is taken first.
        if (QWidget* editor = TDBGrid1->indexWidget(TDBGrid1->currentIndex()))
            QMetaObject::invokeMethod(TDBGrid1, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        // Read only after the commit above; otherwise the bound still open in the editor would be
        // missing from the search.
        const std::vector<VonBisZeile> zeilen = vonBisZeilen();
        const VonBisErgebnis e = VonBisBauen(zeilen);
        // On an error nothing is accepted: the message appears, the faulty bound becomes the
        // current cell and the user can correct it.
        if (!e.Fehler.isEmpty()) {
            MsgBox(e.Fehler + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!"), vbOKOnly | vbExclamation, windowTitle());
            TDBGrid1->setCurrentCell(e.FehlerZeile, e.FehlerBis ? SpalteBis : SpalteVon);
            TDBGrid1->setFocus();
            return;
        }
        neu.Suchwert = VonBisText(zeilen);
        // No condition means that all bounds were empty. Suchunterart then stays -1 and the search
        // is switched off below.
        if (!e.Bedingung.Text.isEmpty()) {
            neu.Suchunterart = 1;
            neu.suchsql = e.Bedingung.Text;
            neu.Suchwerte = e.Bedingung.Werte;
        }
        break;
    }
    case 2: {
        // The typed SQL is passed on as it stands and has no separate values, unlike the other two
        // pages.
        const QString sql = Text2->toPlainText();
        if (!sql.isEmpty()) {
            neu.Suchwert = sql;
            neu.suchsql = sql;
            neu.Suchunterart = 2;
        }
        break;
    }
    default:
        break;
    }
    // OK without any input has the same effect as switching the search off.
    if (neu.Suchunterart == -1)
        neu.SuchArt = -1;
    such_ = neu;
    suchenErsetzen_ = ersetzen;
    accept();
}

// Reached by the cancel button, by Escape and by closing the window. The value -2 tells
// DatensucheAufrufen to leave the caller's search as it was.
void datsuche::reject()
{
    such_.SuchArt = -2;
    suchenErsetzen_ = false;
    QDialog::reject();
}

void datsuche::hinzufügen()
{
    const QString wert = TDBText1->text();
    const int i = List2->currentRow();
    // The row must also be a valid index into felder_, which supplies the field for the term.
    if (wert.isEmpty() || i < 0 || size_t(i) >= felder_.size())
        return;
    const QString begriff = SuchbegriffBauen(felder_[size_t(i)], Relation->currentText(), wert);
    // Setting the text raises textChanged, which runs knöpfeFreigeben, so the save button follows
    // without a call here.
    Text2->setPlainText(SuchbegriffAnfügen(Text2->toPlainText(), Verknüpfung->currentText(), begriff));
}

void datsuche::knöpfeFreigeben()
{
    // Deleting needs a chosen template, saving needs SQL text and no chosen template, so the two
    // buttons are never enabled together.
    const bool vorlage = Suchanfrage->currentIndex() > 0;
    commask[4]->setEnabled(vorlage);
    commask[5]->setEnabled(!vorlage && !Text2->toPlainText().isEmpty());
}

void datsuche::vorlageGewählt(int index)
{
    // Entry 0 stands for no template and leaves the SQL text alone, so it can be edited and saved
    // as a new one.
    if (index > 0 && size_t(index - 1) < vorlagen_.size())
        Text2->setPlainText(vorlagen_[size_t(index - 1)].Sql);
    knöpfeFreigeben();
}

void datsuche::vorlageSpeichern()
{
    const QString name = InputBox(QStringLiteral("Bitte geben Sie einen Suchnamen für die neue Suchanfrage ein:"),
                                  QStringLiteral("Neue Suchanfrage speichern"));
    // An empty answer, as from a cancelled prompt, ends the method without saving.
    if (name.isEmpty())
        return;
    dao::Database* db = OffenerMandant().MandantDatenbank.get();
    try {
        // A missing database is raised as an ordinary database error, so the one handler below
        // reports both cases.
        if (!db)
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
        dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Filtervorlagen"), dao::RecordsetTyp::Table);
        rs->AddNew();
        rs->SetValue(QStringLiteral("Suchname"), name);
        rs->SetValue(QStringLiteral("SQLBefehl"), Text2->toPlainText());
        rs->SetValue(QStringLiteral("Tabelle"), tabelle_);
        rs->Update();
        // After Update the new record is not the current one. LastModified leads to it, so the
        // Nummer read next belongs to the new template and can be used to delete it later.
        rs->SetBookmark(rs->LastModified());
        Vorlage v;
        v.Nummer = rs->Value(QStringLiteral("Nummer")).toLong();
        v.Name = name;
        v.Sql = Text2->toPlainText();
        rs->Close();
        // List and combo are extended together and only after the record was written, which keeps
        // entry n matched to vorlagen_[n - 1].
        vorlagen_.push_back(v);
        Suchanfrage->addItem(v.Name);
        commask[1]->setFocus();
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Speichern der Suchanfrage!\r") + dao::Fehlerzeilen(f), vbOKOnly);
    }
}

void datsuche::vorlageLöschen()
{
    const int index = Suchanfrage->currentIndex();
    dao::Database* db = OffenerMandant().MandantDatenbank.get();
    if (index > 0 && size_t(index - 1) < vorlagen_.size() && db) {
        try {
            db->Execute(QStringLiteral("DELETE FROM Filtervorlagen WHERE Nummer = ?"), dao::dbFailOnError,
                        {Variant(vorlagen_[size_t(index - 1)].Nummer)});
            // Only when a record was really deleted do list and combo lose their entry. Both
            // removals belong together: combo entry 3 is vorlagen_[2].
            if (db->RecordsAffected() > 0) {
                vorlagen_.erase(vorlagen_.begin() + (index - 1));
                Suchanfrage->removeItem(index);
                Suchanfrage->setCurrentIndex(0);
                Text2->clear();
            }
        } catch (const dao::Fehler&) {
            // Nothing is deleted.
        }
    }
    knöpfeFreigeben();
    commask[1]->setFocus();
}

void datsuche::gridZelleGeändert(int zeile, int spalte)
{
    // Changes of the name or type cells need no treatment; only bounds can hold a typed date.
    if (spalte != SpalteVon && spalte != SpalteBis)
        return;
    const QTableWidgetItem* typ = TDBGrid1->item(zeile, SpalteFeldType);
    QTableWidgetItem* z = TDBGrid1->item(zeile, spalte);
    if (!typ || !z || typ->text().toInt() != dao::dbDate)
        return;
    // A date is shown as the short date it denotes; other text stays as typed.
    if (const auto d = Date::parseGerman(z->text().trimmed())) {
        // setText raises cellChanged again; without the block this method would call itself for
        // its own change.
        const QSignalBlocker sperre(TDBGrid1);
        z->setText(d->dateOnly().toGerman());
    }
}

bool datsuche::eventFilter(QObject* obj, QEvent* ev)
{
    // The viewport can change its width while the dialog does not, for example when a vertical
    // scroll bar appears, so resizeEvent alone would not be enough.
    if (obj == TDBGrid1->viewport() && ev->type() == QEvent::Resize) {
        spaltenbreiten();
    } else if (ev->type() == QEvent::FocusIn) {
        QString text;
        if (obj == List1)
            text = QStringLiteral("Datenfeld für eine Einzelfeldsuche auswählen");
        else if (obj == Text1)
            text = QStringLiteral("Suchangabe für das Suchfeld");
        else if (obj == TDBGrid1)
            text = QStringLiteral("Suchangaben in Von/Bis-Form eingeben");
        else if (obj == Text2)
            text = QStringLiteral("Suchabfrage als SQL-Befehl direkt bearbeiten");
        else if (obj == VSIndexTab1->tabBar())
            text = QStringLiteral("Suchart einstellen");
        else if (obj == commask[0])
            text = QStringLiteral("Ohne Änderung zurück");
        else if (obj == commask[1])
            text = QStringLiteral("Suche durchführen");
        else if (obj == commask[2])
            text = QStringLiteral("Suche ausschalten");
        else if (obj == commask[6])
            return false;
        else if (auto* w = qobject_cast<QWidget*>(obj))
            text = w->toolTip();
        Statustext(text);
    } else if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // While an editor is open the arrows belong to its caret. This branch applies only to a
        // cell that is merely selected, and only without modifier keys.
        if (obj == TDBGrid1 && !TDBGrid1->indexWidget(TDBGrid1->currentIndex())
            && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) && k->modifiers() == Qt::NoModifier) {
            // On a cell with text the arrows start editing with the caret at its start or end.
            QTableWidgetItem* z = TDBGrid1->currentItem();
            if (z && !z->text().isEmpty() && (z->flags() & Qt::ItemIsEditable)) {
                TDBGrid1->editItem(z);
                if (auto* e = qobject_cast<QLineEdit*>(TDBGrid1->indexWidget(TDBGrid1->currentIndex()))) {
                    // Opening the editor selects the whole text; without this the next character
                    // typed would replace the bound instead of being inserted.
                    e->deselect();
                    e->setCursorPosition(k->key() == Qt::Key_Left ? 0 : int(e->text().size()));
                }
                return true;
            }
        }
        // The grid and the buttons handle Enter themselves. The SQL text is not excepted, so Enter
        // moves on there too and inserts no line break.
        if (enter && obj != TDBGrid1 && !qobject_cast<QPushButton*>(obj)) {
            // Enter in an input or list moves on as Tab does.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// Gets the keys that the focused control did not use. F9 and Escape click the buttons, so they
// take the same path as the mouse and have no effect while a button is disabled.
void datsuche::keyPressEvent(QKeyEvent* ev)
{
    switch (ev->key()) {
    case Qt::Key_F1:
        HilfeAnzeigen(Programm().Hilfedatei);
        return;
    case Qt::Key_F9:
        commask[1]->click();
        return;
    case Qt::Key_Escape:
        commask[0]->click();
        return;
    default:
        QDialog::keyPressEvent(ev);
    }
}

// s is both input and result: it supplies the previous search and receives the new one. The call
// returns only after the modal dialog is closed.
void DatensucheAufrufen(Suchangaben& s, const dao::RecordsetPtr& rs, const QFont& schrift, bool& suchenErsetzen, QWidget* aufrufer)
{
    if (s.SuchArt < 0)
        s.SuchArt = 0;
    QString titel;
    // The title is the prefix under which the last search field is remembered, so it comes from
    // the calling window if one is given, else from the active MDI child, else from the active
    // window.
    if (aufrufer) {
        titel = aufrufer->windowTitle();
    } else if (Hauptfensterdienst* h = HauptfensterdienstHolen(); h && h->MdiBereich()->activeSubWindow()) {
        titel = h->MdiBereich()->activeSubWindow()->windowTitle();
    } else if (QWidget* aktiv = QApplication::activeWindow()) {
        titel = aktiv->windowTitle();
    }
    datsuche d(aufrufer ? aufrufer->window() : QApplication::activeWindow());
    d.SuchInit(s.SuchVolltextForm, s.SuchArt, s.Suchunterart, s.Suchwert, titel, schrift, rs);
    if (suchenErsetzen)
        d.SuchenErsetzenAnzeigen(true);
    // On entry the flag asks for the replace button, on return it says whether that button was
    // used. It is reset before the dialog runs, so cancelling returns false.
    suchenErsetzen = false;
    d.exec();
    // After cancelling, s keeps its contents, except that a negative SuchArt was already set to 0
    // above.
    if (d.SuchArt() != -2) {
        s.SuchArt = d.SuchArt();
        s.Suchwert = d.Suchwert();
        s.Suchunterart = d.Suchunterart();
        s.suchsql = d.suchsql();
        s.SuchVolltextForm = d.SuchVolltextForm();
        s.Suchwerte = d.Suchwerte();
        suchenErsetzen = d.SuchenErsetzenAusgewählt();
        if (s.SuchArt == -1)
            s = SuchangabenLeeren(s);
    }
    // Removes the help text that the last focused control of the dialog left in the status line.
    Statustext(QString());
    QApplication::processEvents();
}
