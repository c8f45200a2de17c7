/*
 * Builds the designer dialog and translates a report project into editable controls and back. The
 * constructor reads the project file, or makes a standard project when that fails, and Laden fills
 * the tabs from it. From then on the controls hold the working state: Projekt reads them back over
 * a fresh copy of the file, and saving, the sample page and moving a column all go through it.
 * Speichern writes the result to the project file, while MusterAktualisieren writes it to a
 * temporary file and prints that with the report engine. ReportDesignerZeigen runs the dialog
 * modally.
 */
#include "platform/report/fenster/ReportDesigner.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "base/Eingabezahl.h"
#include "platform/report/Reportmaschine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Meldungen.h"

namespace {

// The position in this list is the number stored as Ausrichtung: 0 left, 1 right, 2 centred.
// SeiteMalen reads 1 and 2 the same way for its texts, so the order must not change. Projekt looks
// the shown word up here to get the number back.
const QStringList Ausrichtungen = {QStringLiteral("links"), QStringLiteral("rechts"), QStringLiteral("zentriert")};

QDoubleSpinBox* Maßfeld(QWidget* parent, const QString& name, double min, double max, double wert)
{
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(name);
    // The range has to come before the value: a spin box cuts setValue to its current range, and
    // the default one ends at 99.99, so a width of 210 would be lost.
    f->setRange(min, max);
    // With one decimal the box also rounds what it holds, so a project value of 12.34 mm comes
    // back from Projekt as 12.3.
    f->setDecimals(1);
    f->setSuffix(QStringLiteral(" mm"));
    f->setValue(wert);
    return f;
}

QPushButton* Knopf(QWidget* parent, const QString& name, const QString& text)
{
    auto* k = new QPushButton(text, parent);
    // The object name identifies the control independently of its German caption, so a caption can
    // change without breaking a lookup by name.
    k->setObjectName(name);
    return k;
}

// Selects aktuell when it is among the entries. Otherwise an editable box keeps it as free text,
// so a field name that is no longer defined survives opening and saving. A box that is not
// editable ignores the edit text and stays on its first entry.
QComboBox* Auswahl(QWidget* parent, const QStringList& einträge, const QString& aktuell, bool editierbar)
{
    auto* c = new QComboBox(parent);
    c->setEditable(editierbar);
    c->addItems(einträge);
    const int i = c->findText(aktuell);
    if (i >= 0)
        c->setCurrentIndex(i);
    else
        c->setEditText(aktuell);
    return c;
}

// Reads a cell whichever way it was filled: the cells with a choice hold a combo box and no item,
// the others a plain item. A cell with neither, for example one never filled, counts as empty
// text.
QString ZellenText(QTableWidget* t, int zeile, int spalte)
{
    if (auto* c = qobject_cast<QComboBox*>(t->cellWidget(zeile, spalte)))
        return c->currentText();
    const QTableWidgetItem* i = t->item(zeile, spalte);
    return i ? i->text() : QString();
}

}  // namespace

// Both name lists are moved into the members, so the body must use variablen_ and felder_ and not
// the parameters, which are emptied by then. The tabs need the names while they are built, and the
// buttons read them later.
ReportDesigner::ReportDesigner(const QString& titel, int projektart, const QString& pfad, Namensliste variablen,
                               Namensliste felder, QWidget* parent)
    : QDialog(parent), pfad_(pfad), projektart_(projektart), variablen_(std::move(variablen)), felder_(std::move(felder))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Report-Designer: ") + QFileInfo(pfad).fileName() + (titel.isEmpty() ? QString() : QStringLiteral(" [") + titel + QLatin1Char(']')));
    Reiter = new QTabWidget(this);
    Reiter->setObjectName(QStringLiteral("Reiter"));

    // Page.
    auto* seite = new QWidget(Reiter);
    auto* sf = new QFormLayout(seite);
    // The sizes given here are starting values which Laden overwrites at the end. The limits stay
    // in force: a page of 2500 mm in the file is shown as 2000 and saved that way.
    Seitenbreite = Maßfeld(seite, QStringLiteral("Seitenbreite"), 50, 2000, 210);
    Seitenhöhe = Maßfeld(seite, QStringLiteral("Seitenhöhe"), 30, 2000, 297);
    sf->addRow(QStringLiteral("Seitenbreite"), Seitenbreite);
    sf->addRow(QStringLiteral("Seitenhöhe"), Seitenhöhe);
    // The order left, top, right, bottom is that of p.Ränder; Laden and Projekt copy the four
    // values index by index.
    const QString randnamen[4] = {QStringLiteral("Rand links"), QStringLiteral("Rand oben"), QStringLiteral("Rand rechts"),
                                  QStringLiteral("Rand unten")};
    for (int i = 0; i < 4; ++i) {
        Rand[i] = Maßfeld(seite, QStringLiteral("Rand%1").arg(i), 0, 100, 15);
        sf->addRow(randnamen[i], Rand[i]);
    }
    Schriftgröße = new QDoubleSpinBox(seite);
    Schriftgröße->setObjectName(QStringLiteral("Schriftgroesse"));
    Schriftgröße->setRange(4, 72);
    Schriftgröße->setDecimals(1);
    Schriftgröße->setSuffix(QStringLiteral(" pt"));
    sf->addRow(QStringLiteral("Schriftgröße"), Schriftgröße);
    Reiter->addTab(seite, QStringLiteral("Seite"));

    // Header and footer.
    auto* texte = new QWidget(Reiter);
    auto* tl = new QVBoxLayout(texte);
    auto* hinweis = new QLabel(QStringLiteral("Je Zeile: links, Tabulator, Mitte, Tabulator, rechts. «Name» steht für eine Variable, "
                                              "«Seite» für die Seitenzahl."),
                               texte);
    hinweis->setWordWrap(true);
    tl->addWidget(hinweis);
    tl->addWidget(new QLabel(QStringLiteral("Kopfzeilen"), texte));
    Kopf = new QPlainTextEdit(texte);
    Kopf->setObjectName(QStringLiteral("Kopf"));
    // The Tab key has to type a tabulator here, since that character separates the left, middle
    // and right part of a line. With true it would move the focus to the next control.
    Kopf->setTabChangesFocus(false);
    tl->addWidget(Kopf);
    tl->addWidget(new QLabel(QStringLiteral("Fußzeilen"), texte));
    Fuß = new QPlainTextEdit(texte);
    Fuß->setObjectName(QStringLiteral("Fuss"));
    tl->addWidget(Fuß);
    auto* wahlzeile = new QHBoxLayout;
    Variablenwahl = new QComboBox(texte);
    Variablenwahl->setObjectName(QStringLiteral("Variablenwahl"));
    // The list takes the page number first, then variables, fields and the two totals. Whatever is
    // chosen is inserted as shown between « and », so an entry must be spelled exactly as the
    // report knows the name.
    Variablenwahl->addItem(QStringLiteral("Seite"));
    for (const auto& [n, w] : variablen_)
        Variablenwahl->addItem(n);
    for (const auto& [n, w] : felder_)
        Variablenwahl->addItem(n);
    Variablenwahl->addItem(QStringLiteral("@Summe01"));
    Variablenwahl->addItem(QStringLiteral("@Summe02"));
    wahlzeile->addWidget(new QLabel(QStringLiteral("Variable"), texte));
    wahlzeile->addWidget(Variablenwahl, 1);
    auto* einfügen = Knopf(texte, QStringLiteral("VariableEinfuegen"), QStringLiteral("Einfügen"));
    wahlzeile->addWidget(einfügen);
    tl->addLayout(wahlzeile);
    connect(einfügen, &QPushButton::clicked, this, [this] { NameEinfügen(); });
    // Clicking the insert button takes the focus away from the editor, so the focus cannot tell
    // where the name belongs. The last editor whose cursor moved is remembered instead.
    connect(Kopf, &QPlainTextEdit::cursorPositionChanged, this, [this] { letzterText_ = Kopf; });
    connect(Fuß, &QPlainTextEdit::cursorPositionChanged, this, [this] { letzterText_ = Fuß; });
    Reiter->addTab(texte, QStringLiteral("Kopf und Fuß"));

    // Columns.
    auto* spalten = new QWidget(Reiter);
    auto* spl = new QVBoxLayout(spalten);
    // SpalteAnfügen fills and Projekt reads these columns by number; a change of their order has
    // to be made in all three places.
    Spalten = new QTableWidget(0, 6, spalten);
    Spalten->setObjectName(QStringLiteral("Spalten"));
    Spalten->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Überschrift"), QStringLiteral("Breite (mm)"),
                                        QStringLiteral("Ausrichtung"), QStringLiteral("Format"), QStringLiteral("Summe")});
    Spalten->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Spalten->setSelectionBehavior(QAbstractItemView::SelectRows);
    spl->addWidget(Spalten);
    auto* sk = new QHBoxLayout;
    auto* neu = Knopf(spalten, QStringLiteral("SpalteNeu"), QStringLiteral("Spalte hinzufügen"));
    auto* weg = Knopf(spalten, QStringLiteral("SpalteEntfernen"), QStringLiteral("Entfernen"));
    auto* hoch = Knopf(spalten, QStringLiteral("SpalteHoch"), QStringLiteral("Nach oben"));
    auto* runter = Knopf(spalten, QStringLiteral("SpalteRunter"), QStringLiteral("Nach unten"));
    for (QPushButton* k : {neu, weg, hoch, runter})
        sk->addWidget(k);
    sk->addStretch();
    spl->addLayout(sk);
    connect(neu, &QPushButton::clicked, this, [this] {
        Reportspalte s;
        if (!felder_.empty()) {
            s.Feld = felder_.front().first;
            // The heading is the part after the last dot: "Kunde.Ort" gives "Ort". Without a dot
            // lastIndexOf returns -1, so the text from position 0, the whole name, is taken.
            s.Überschrift = s.Feld.mid(s.Feld.lastIndexOf(QLatin1Char('.')) + 1);
        }
        SpalteAnfügen(s);
    });
    connect(weg, &QPushButton::clicked, this, [this] {
        // The current row is -1 while nothing is chosen, for instance in an empty table.
        if (Spalten->currentRow() >= 0)
            Spalten->removeRow(Spalten->currentRow());
    });
    connect(hoch, &QPushButton::clicked, this, [this] { ZeileVerschieben(Spalten, -1); });
    connect(runter, &QPushButton::clicked, this, [this] { ZeileVerschieben(Spalten, 1); });
    Reiter->addTab(spalten, QStringLiteral("Spalten"));

    // Card and label items.
    auto* elemente = new QWidget(Reiter);
    auto* el = new QVBoxLayout(elemente);
    Elemente = new QTableWidget(0, 8, elemente);
    Elemente->setObjectName(QStringLiteral("Elemente"));
    Elemente->setHorizontalHeaderLabels({QStringLiteral("Text"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Breite"),
                                         QStringLiteral("Höhe"), QStringLiteral("Ausrichtung"), QStringLiteral("Fett"),
                                         QStringLiteral("Seite")});
    Elemente->horizontalHeaderItem(7)->setToolTip(QStringLiteral("Seite des Datensatzes, auf der das Element steht; leer: jede Seite"));
    Elemente->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    el->addWidget(Elemente);
    auto* ek = new QHBoxLayout;
    auto* eneu = Knopf(elemente, QStringLiteral("ElementNeu"), QStringLiteral("Element hinzufügen"));
    auto* eweg = Knopf(elemente, QStringLiteral("ElementEntfernen"), QStringLiteral("Entfernen"));
    ek->addWidget(eneu);
    ek->addWidget(eweg);
    ek->addStretch();
    el->addLayout(ek);
    connect(eneu, &QPushButton::clicked, this, [this] {
        Reportelement e;
        // The new element shows the name currently chosen on the header and footer tab, since this
        // tab has no choice of its own.
        e.Text = QStringLiteral("«") + Variablenwahl->currentText() + QStringLiteral("»");
        // Each new element starts 5 mm lower per existing row, so the fourth one gets Y = 15.0 and
        // does not cover the first three if those were left where they were added.
        e.Y = Elemente->rowCount() * 5.0;
        ElementAnfügen(e);
    });
    connect(eweg, &QPushButton::clicked, this, [this] {
        if (Elemente->currentRow() >= 0)
            Elemente->removeRow(Elemente->currentRow());
    });
    Reiter->addTab(elemente, projektart == 1 ? QStringLiteral("Etikett") : QStringLiteral("Karteikarte"));

    // Sort orders.
    auto* sortierung = new QWidget(Reiter);
    auto* sol = new QVBoxLayout(sortierung);
    Sortierungen = new QListWidget(sortierung);
    Sortierungen->setObjectName(QStringLiteral("Sortierungen"));
    sol->addWidget(Sortierungen);
    auto* sozeile = new QHBoxLayout;
    Sortierwahl = new QComboBox(sortierung);
    Sortierwahl->setObjectName(QStringLiteral("Sortierwahl"));
    // Typed text is accepted as well, so an order that is not simply one field up or down can be
    // entered. It is taken over trimmed, and blank text is ignored.
    Sortierwahl->setEditable(true);
    for (const auto& [n, w] : felder_) {
        Sortierwahl->addItem(n + QStringLiteral(" ASC"));
        Sortierwahl->addItem(n + QStringLiteral(" DESC"));
    }
    auto* soneu = Knopf(sortierung, QStringLiteral("SortierungNeu"), QStringLiteral("Hinzufügen"));
    auto* soweg = Knopf(sortierung, QStringLiteral("SortierungEntfernen"), QStringLiteral("Entfernen"));
    sozeile->addWidget(Sortierwahl, 1);
    sozeile->addWidget(soneu);
    sozeile->addWidget(soweg);
    sol->addLayout(sozeile);
    connect(soneu, &QPushButton::clicked, this, [this] {
        if (!Sortierwahl->currentText().trimmed().isEmpty())
            Sortierungen->addItem(Sortierwahl->currentText().trimmed());
    });
    // Deleting a list item also takes it out of its list. With nothing chosen currentItem is null
    // and the delete does nothing.
    connect(soweg, &QPushButton::clicked, this, [this] { delete Sortierungen->currentItem(); });
    Reiter->addTab(sortierung, QStringLiteral("Sortierung"));

    // Sample page.
    auto* musterseite = new QScrollArea(Reiter);
    Muster = new QLabel(musterseite);
    Muster->setObjectName(QStringLiteral("Muster"));
    Muster->setAlignment(Qt::AlignCenter);
    musterseite->setWidget(Muster);
    musterseite->setWidgetResizable(true);
    Reiter->addTab(musterseite, QStringLiteral("Musterseite"));
    // The sample is printed only when its tab is opened. Edits on the other tabs therefore cost
    // nothing, and the page is up to date each time the tab is entered.
    connect(Reiter, &QTabWidget::currentChanged, this, [this, musterseite](int) {
        if (Reiter->currentWidget() == musterseite)
            MusterAktualisieren();
    });

    auto* knöpfe = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    knöpfe->button(QDialogButtonBox::Save)->setText(QStringLiteral("Speichern"));
    knöpfe->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("Speichern"));
    knöpfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    knöpfe->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Abbruch"));
    // A failed save leaves the dialog open, so the edits are not lost with it.
    connect(knöpfe, &QDialogButtonBox::accepted, this, [this] {
        if (Speichern())
            accept();
    });
    connect(knöpfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Reiter);
    l->addWidget(knöpfe);
    resize(900, 620);

    Reportprojekt p;
    // A file that is missing or cannot be read gives a standard project built from the defined
    // names; the sample values are not passed on. The base name keeps inner dots, so
    // "Offene.Posten.LST" gives "Offene.Posten".
    if (ProjektLesen(pfad, p) != 0) {
        QStringList f, v;
        for (const auto& [n, w] : felder_)
            f << n;
        for (const auto& [n, w] : variablen_)
            v << n;
        p = StandardprojektErzeugen(projektart, QFileInfo(pfad).completeBaseName(), f, v);
    }
    Laden(p);
    // The numbers are tab positions in the order of the addTab calls above: 2 columns, 3 card or
    // label items, 4 sort orders. Project type 2 works with columns and sort orders, the other
    // types with placed items. A disabled tab is still loaded and still read back by Projekt, so
    // its content is kept.
    Reiter->setTabEnabled(2, projektart_ == 2);
    Reiter->setTabEnabled(3, projektart_ != 2);
    Reiter->setTabEnabled(4, projektart_ == 2);
}

// Replaces the whole content of the controls. Both tables and the sort list are emptied first,
// because the append methods below only ever add rows.
void ReportDesigner::Laden(const Reportprojekt& p)
{
    Seitenbreite->setValue(p.Seitenbreite);
    Seitenhöhe->setValue(p.Seitenhöhe);
    for (int i = 0; i < 4; ++i)
        Rand[i]->setValue(p.Ränder[i]);
    Schriftgröße->setValue(p.Schriftgröße);
    // Projekt splits the text at the same line feed, so each header line is one line of the
    // editor.
    Kopf->setPlainText(p.Kopf.join(QLatin1Char('\n')));
    Fuß->setPlainText(p.Fuß.join(QLatin1Char('\n')));
    Spalten->setRowCount(0);
    for (const Reportspalte& s : p.Spalten)
        SpalteAnfügen(s);
    Elemente->setRowCount(0);
    for (const Reportelement& e : p.Elemente)
        ElementAnfügen(e);
    Sortierungen->clear();
    Sortierungen->addItems(p.Sortierungen);
}

// Adds one row at the end and makes it current. Cells 0, 3 and 5 get a combo box and the rest an
// item, which is the mixture ZellenText expects.
void ReportDesigner::SpalteAnfügen(const Reportspalte& s)
{
    const int z = Spalten->rowCount();
    Spalten->insertRow(z);
    QStringList namen;
    for (const auto& [n, w] : felder_)
        namen << n;
    Spalten->setCellWidget(z, 0, Auswahl(Spalten, namen, s.Feld, true));
    Spalten->setItem(z, 1, new QTableWidgetItem(s.Überschrift));
    // The width is shown with a decimal comma, 25.5 as "25,5", and is read back through
    // GetippteZahl.
    Spalten->setItem(z, 2, new QTableWidgetItem(QString::number(s.Breite, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));
    // A number outside the list gives an empty word, which is not among the entries, so the box
    // stays on "links".
    Spalten->setCellWidget(z, 3, Auswahl(Spalten, Ausrichtungen, Ausrichtungen.value(s.Ausrichtung), false));
    Spalten->setItem(z, 4, new QTableWidgetItem(s.Format));
    Spalten->setCellWidget(z, 5, Auswahl(Spalten, {QString(), QStringLiteral("@Summe01"), QStringLiteral("@Summe02")}, s.Summe, true));
    // The new row becomes the current one, so removing or moving acts on it at once.
    Spalten->setCurrentCell(z, 1);
}

void ReportDesigner::ElementAnfügen(const Reportelement& e)
{
    const int z = Elemente->rowCount();
    Elemente->insertRow(z);
    auto* text = new QTableWidgetItem(e.Text);
    text->setData(Qt::UserRole, e.Bild);   // a picture element stays one when saved
    text->setData(Qt::UserRole + 1, e.PdfDatei);   // and so does an element showing a PDF file
    Elemente->setItem(z, 0, text);
    // The same order, X, Y, width, height, is used in Projekt for table columns 1 to 4.
    const double zahlen[4] = {e.X, e.Y, e.Breite, e.Höhe};
    for (int i = 0; i < 4; ++i)
        Elemente->setItem(z, i + 1, new QTableWidgetItem(QString::number(zahlen[i], 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));
    Elemente->setCellWidget(z, 5, Auswahl(Elemente, Ausrichtungen, Ausrichtungen.value(e.Ausrichtung), false));
    auto* fett = new QTableWidgetItem;
    fett->setCheckState(e.Fett ? Qt::Checked : Qt::Unchecked);
    Elemente->setItem(z, 6, fett);
    // Page 0 stands for every page and is shown as an empty cell; Projekt turns the empty cell
    // back into 0.
    Elemente->setItem(z, 7, new QTableWidgetItem(e.Seite > 0 ? QString::number(e.Seite) : QString()));
}

// Combo boxes set into cells cannot simply be swapped between rows, so the columns are read into a
// project, exchanged there and the table is built anew. This needs t to be Spalten, as both
// callers pass it: its rows match p.Spalten one to one, which makes the row numbers valid indices.
void ReportDesigner::ZeileVerschieben(QTableWidget* t, int richtung)
{
    const int z = t->currentRow();
    const int ziel = z + richtung;
    // Covers no current row as well as the ends: moving row 0 up would give target -1.
    if (z < 0 || ziel < 0 || ziel >= t->rowCount())
        return;
    Reportprojekt p = Projekt();
    std::swap(p.Spalten[size_t(z)], p.Spalten[size_t(ziel)]);
    Spalten->setRowCount(0);
    for (const Reportspalte& s : p.Spalten)
        SpalteAnfügen(s);
    // SpalteAnfügen left the last row current. Going back to the moved one lets repeated clicks
    // carry the same column further.
    t->setCurrentCell(ziel, 1);
}

void ReportDesigner::NameEinfügen()
{
    // Until a cursor has moved in one of the editors the name goes into the header.
    QPlainTextEdit* ziel = letzterText_ ? letzterText_ : Kopf;
    ziel->insertPlainText(QStringLiteral("«") + Variablenwahl->currentText() + QStringLiteral("»"));
}

Reportprojekt ReportDesigner::Projekt() const
{
    Reportprojekt p;
    ProjektLesen(pfad_, p);   // keeps the description and what the dialog does not show
    // The type the dialog was opened with wins over the one in the file.
    p.Projektart = projektart_;
    p.Seitenbreite = Seitenbreite->value();
    p.Seitenhöhe = Seitenhöhe->value();
    for (int i = 0; i < 4; ++i)
        p.Ränder[i] = Rand[i]->value();
    p.Schriftgröße = Schriftgröße->value();
    // Splitting an empty text gives a list with one empty string, so an emptied editor would
    // otherwise be saved as one blank line.
    p.Kopf = Kopf->toPlainText().isEmpty() ? QStringList() : Kopf->toPlainText().split(QLatin1Char('\n'));
    p.Fuß = Fuß->toPlainText().isEmpty() ? QStringList() : Fuß->toPlainText().split(QLatin1Char('\n'));
    // The dialog does not show a column's format of its total: a column keeps the one of the
    // column of its field it was.
    const std::vector<Reportspalte> vorher = p.Spalten;
    // The old columns had to be copied before this, because their total formats are looked up in
    // the loop below.
    p.Spalten.clear();
    for (int z = 0; z < Spalten->rowCount(); ++z) {
        Reportspalte s;
        s.Feld = ZellenText(Spalten, z, 0).trimmed();
        s.Überschrift = ZellenText(Spalten, z, 1);
        // A width that is no number counts as 0 and is raised to 1.0, so no column can vanish; a
        // typed 5000 becomes 2000.
        s.Breite = std::clamp(GetippteZahl(ZellenText(Spalten, z, 2)).value_or(0), 1.0, 2000.0);
        s.Ausrichtung = std::max(0, int(Ausrichtungen.indexOf(ZellenText(Spalten, z, 3))));
        s.Format = ZellenText(Spalten, z, 4);
        s.Summe = ZellenText(Spalten, z, 5).trimmed();
        // The first old column with the same field gives its format. If the field of a column is
        // changed, the match is sought under the new name, and without one the default stays.
        for (const Reportspalte& alt : vorher)
            if (alt.Feld == s.Feld && s.Summiert()) {
                s.Summenformat = alt.Summenformat;
                break;
            }
        p.Spalten.push_back(s);
    }
    p.Elemente.clear();
    for (int z = 0; z < Elemente->rowCount(); ++z) {
        Reportelement e;
        e.Text = ZellenText(Elemente, z, 0);
        double* ziele[4] = {&e.X, &e.Y, &e.Breite, &e.Höhe};
        // X and Y are taken as typed, with 0 for unreadable text. Only width and height are raised
        // to at least 1 mm below.
        for (int i = 0; i < 4; ++i)
            *ziele[i] = GetippteZahl(ZellenText(Elemente, z, i + 1)).value_or(0);
        e.Breite = std::max(1.0, e.Breite);
        e.Höhe = std::max(1.0, e.Höhe);
        e.Ausrichtung = std::max(0, int(Ausrichtungen.indexOf(ZellenText(Elemente, z, 5))));
        e.Fett = Elemente->item(z, 6) && Elemente->item(z, 6)->checkState() == Qt::Checked;
        // The two flags have no column of their own and travel as data on the text item, where
        // ElementAnfügen put them.
        e.Bild = Elemente->item(z, 0) && Elemente->item(z, 0)->data(Qt::UserRole).toBool();
        e.PdfDatei = Elemente->item(z, 0) && Elemente->item(z, 0)->data(Qt::UserRole + 1).toBool();
        // Empty or unreadable text gives 0, which means every page; a number that is too high is
        // cut to the highest card page.
        e.Seite = std::clamp(ZellenText(Elemente, z, 7).trimmed().toInt(), 0, HöchsteKartenseite);
        p.Elemente.push_back(e);
    }
    p.Sortierungen.clear();
    for (int i = 0; i < Sortierungen->count(); ++i)
        p.Sortierungen << Sortierungen->item(i)->text();
    return p;
}

bool ReportDesigner::Speichern()
{
    // Projekt reads the same file that is written here. As an argument it is finished before
    // ProjektSchreiben starts, so the hidden settings are read before the file is replaced.
    if (!ProjektSchreiben(pfad_, Projekt())) {
        MsgBox(QStringLiteral("Die Reportdatei konnte nicht gespeichert werden!\r\r") + pfad_, vbExclamation);
        return false;
    }
    return true;
}

void ReportDesigner::MusterAktualisieren()
{
    // The folder and the sample project in it are deleted when this method ends.
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("Muster.LST"));
    // If the copy cannot be written, the previous sample stays on show.
    if (!ProjektSchreiben(datei, Projekt()))
        return;
    Reportmaschine m;
    for (const auto& [n, w] : variablen_)
        m.DefineVariableExt(n, w, Reporttyp::Text);
    for (const auto& [n, w] : felder_)
        m.DefineFieldExt(n, w, Reporttyp::Text);
    m.PrintWithBoxStart(projektart_, datei, 0, 0, windowTitle());
    // A list prints its three rows with the same sample values and then closes its table; a card
    // or label needs just one record.
    if (projektart_ == 2) {
        m.Print();
        for (int i = 0; i < 3; ++i)
            m.PrintFields();
        m.PrintFieldsEnd();
    } else {
        m.Print();
    }
    m.PrintEnd(0);
    const Reportdokument& d = m.Dokument();
    // Three pixels per millimetre: an A4 page of 210 by 297 mm becomes 630 by 891 pixels.
    const double pxmm = 3.0;
    QImage bild(int(d.Breite * pxmm), int(d.Höhe * pxmm), QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    // Only the first page is shown. Should the document have none, SeiteMalen draws nothing and
    // the sample is a white sheet.
    SeiteMalen(p, d, 0, pxmm);
    p.end();
    Muster->setPixmap(QPixmap::fromImage(bild));
}

int ReportDesignerZeigen(const QString& titel, int projektart, const QString& pfad, const Namensliste& variablen,
                         const Namensliste& felder)
{
    // The dialog is built even without a screen, because Speichern takes the project from its
    // controls.
    ReportDesigner d(titel, projektart, pfad, variablen, felder, QApplication::activeWindow());
    if (!FensterAnzeigbar()) {
        // No screen: keep or create the project as the defaults say.
        if (!QFileInfo::exists(pfad))
            d.Speichern();
        return 0;
    }
    return d.exec() == QDialog::Accepted ? 0 : -99;
}
