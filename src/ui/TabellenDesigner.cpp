/*
 * Lets the user change the look and the columns of one grid, combo list or drop-down in a modal
 * dialog. The target is set first through Daten, and the first showing copies its settings into
 * the widgets, a colour array and a table with one row per column. The widgets then work on these
 * copies, apart from invisible columns that loading may add to a grid. Speichern writes the copies
 * back and stores the layout; cancelling drops them. The colour array and the column table are
 * linked by a fixed index offset, so their numbering must change together.
 */
#include "ui/TabellenDesigner.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "base/Programm.h"
#include "comdlg/Dialoge.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Meldungen.h"
#include "ui/Fensterhilfen.h"
#include "ui/GridAllgemein.h"
#include "ui/Nachschlagen.h"

namespace {

// Fields of a row in Spaltenliste: 0 key, 1 position, 2 title, 3 number format, 4 sizable, 5 and 6
// alignment of data and title, 7 and 8 data colours, 9 and 10 title colours, 11 bold, 12 italic,
// 13 visible, 14 merge. werteLaden, zeileAnzeigen, Speichern and the edit handlers all use these
// numbers directly.
constexpr int Felder = 15;
const QString CrLf = QStringLiteral("\r\n");

// Red sits in the lowest byte, the reverse of Qt's QRgb: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023.
int32_t zuOle(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Counterpart of zuOle. The value passes through FarbeUmsetzen before the bytes are taken apart,
// lowest byte first as red.
QColor ausOle(int32_t ole)
{
    const int32_t rgb = FarbeUmsetzen(ole);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// An invalid QColor means that the column has no colour of its own. It is kept as an empty value
// and not as 0, because 0 would be black.
Variant farbwert(const QColor& c)
{
    return c.isValid() ? Variant(int32_t(zuOle(c))) : Variant();
}

// Reverses farbwert: an empty value becomes an invalid QColor again, so an inherited colour
// survives loading and saving unchanged.
QColor farbe(const Variant& v)
{
    return v.isNullOrEmpty() ? QColor() : ausOle(int32_t(v.toLong()));
}

// The position in this list is itself the stored VerticalAlignment (0 to 2), so the entries must
// not be reordered.
QStringList senkrecht()
{
    return {QStringLiteral("Oben"), QStringLiteral("Unten"), QStringLiteral("Zentriert")};
}

// As with senkrecht, the index is the stored value, here 0 to 3 for Alignment and HeadAlignment.
QStringList waagerecht()
{
    return {QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("Zentriert"), QStringLiteral("Datenabhängig")};
}

// The looks of the appearance list, mapped onto the frame of our controls.
void erscheinungsbild(QAbstractScrollArea& c, int16_t wert)
{
    // The value is the index chosen in Combo1[4]. A combo list offers three entries and a grid
    // four, so 3 reaches the default branch.
    switch (wert) {
    case 0:
        c.setFrameStyle(QFrame::NoFrame);
        break;
    case 1:
        c.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        c.setLineWidth(2);
        break;
    case 2:
        c.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        c.setAttribute(Qt::WA_Hover, true);
        break;
    default:
        c.setFrameStyle(QFrame::StyledPanel);
        break;
    }
}

// Removes the layout of that name from the layout file; a missing file or name changes nothing.
void layoutEntfernen(const QString& datei, const QString& name)
{
    if (datei.isEmpty() || name.isEmpty())
        return;
    // The callback gets the present content and returns the new one; nullopt stands for "nothing
    // to replace". Content that does not parse as a JSON object also ends there, so it is not
    // overwritten with an empty object.
    DateiUnterOrdnersperreErsetzen(datei, [&](const std::optional<QByteArray>& alt) -> std::optional<QByteArray> {
        if (!alt)
            return std::nullopt;
        const QJsonDocument d = QJsonDocument::fromJson(*alt);
        if (!d.isObject() || !d.object().contains(name))
            return std::nullopt;
        QJsonObject inhalt = d.object();
        inhalt.remove(name);
        return QJsonDocument(inhalt).toJson(QJsonDocument::Indented);
    });
}

}  // namespace

TabellenDesigner::TabellenDesigner(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabellenDesigner"));
    // CustomizeWindowHint with just the title hint gives a title bar without a close button. As
    // keyPressEvent swallows Escape too, the user is led to the dialog's own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The upper bound -1 makes an empty list that already has its field count, so Count(1) is 0
    // until werteLaden fills it.
    Spaltenliste.ReDim(0, -1, 0, Felder - 1);
    aufbauen();
}

// Creates the widgets first and places them afterwards. The index in each array is the contract
// with the rest of the class, whatever the place on screen. Values that depend on the kind of
// control are left to laden, since Daten has not been called yet.
void TabellenDesigner::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    haupt->addWidget(SSTab1, 1);

    for (int i = 0; i < 3; ++i) {
        TDBText1[size_t(i)] = new TDBText(this);
        TDBText1[size_t(i)]->setObjectName(QStringLiteral("TDBText1(%1)").arg(i));
    }
    TDBNumber1_0 = new TDBNumber(this);
    TDBNumber1_0->setObjectName(QStringLiteral("TDBNumber1(0)"));
    TDBNumber1_0->DisplayFormat = QStringLiteral("0");
    TDBNumber1_0->EditFormat = QStringLiteral("0");
    // Speichern clamps to the same range of 1 to 10, so both places must change together.
    TDBNumber1_0->MinValue = 1;
    TDBNumber1_0->MaxValue = 10;
    for (int i = 0; i < 16; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Farbe(%1)").arg(i));
        b->setMinimumSize(60, 22);
        connect(b, &QPushButton::clicked, this, [this, i] { FarbeWählen(i); });
        Farbe[size_t(i)] = b;
    }
    // Boxes 2 to 6 belong to the selected column, the others to the whole table. The order here
    // fixes the indexes used in werteLaden, zeileAnzeigen and Speichern.
    const char* checks[10] = {"Zeilenhöhe änderbar", "Auswahlspalte anzeigen", "Spaltenbreite änderbar", "Fett", "Kursiv",
                              "Spalte sichtbar", "Spalteninhalt zusammenfassen mit Folgezeilen", "Proportionale Spaltenbreiten",
                              "Rechte Spalte verbreitern", "Fusszeile anzeigen"};
    for (int i = 0; i < 10; ++i) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(checks[i]), this);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
    }
    for (int i = 0; i < 5; ++i) {
        Combo1[size_t(i)] = new QComboBox(this);
        Combo1[size_t(i)]->setObjectName(QStringLiteral("Combo1(%1)").arg(i));
        // As wide as the longest entry ("Datenabhängig"), whatever the layout offers.
        Combo1[size_t(i)]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    Combo1[0]->addItems(senkrecht());
    Combo1[1]->addItems(senkrecht());
    Combo1[2]->addItems(waagerecht());
    Combo1[3]->addItems(waagerecht());
    // The last two are the arrow buttons; laden gives them an icon or, when the file is missing,
    // an arrow character.
    const char* knöpfe[5] = {"Abbruch", "Speichern", "Grundwerte einstellen", "", ""};
    for (int i = 0; i < 5; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    }
    Command1[3]->setToolTip(QStringLiteral("Eingabefeld nach oben verschieben"));
    Command1[4]->setToolTip(QStringLiteral("Eingabefeld nach unten verschieben"));
    TDBList1 = new TDBList(this);
    TDBList1->setObjectName(QStringLiteral("TDBList1"));

    // Tab "Allgemeines".
    auto* allgemein = new QWidget;
    auto* a = new QVBoxLayout(allgemein);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Titelzeile"), TDBText1[0]);
    form->addRow(QStringLiteral("Anzahl Spaltentitelzeilen"), TDBNumber1_0);
    a->addLayout(form);
    auto* farben = new QGroupBox(QStringLiteral("Farben"));
    auto* fg = new QGridLayout(farben);
    fg->addWidget(new QLabel(QStringLiteral("Farben Hintergrund")), 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("Farben Text")), 0, 2);
    // The number is the index of the background button; the text colour is the next one.
    // "Zebramuster" with 4 therefore takes buttons 4 and 5. The label gets the same number, by
    // which werteLaden finds it when a row has to be hidden.
    const std::pair<const char*, int> zeilen[] = {{"Allgemein", 0}, {"Auswahlzeile", 2}, {"Zebramuster", 4},
                                                  {"Normale Zeilen", 6}, {"Suchzeile", 8}, {"Fusszeile", 14}};
    int z = 1;
    for (const auto& [text, i] : zeilen) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setObjectName(QStringLiteral("Label_Farbe(%1)").arg(i));
        fg->addWidget(l, z, 0);
        fg->addWidget(Farbe[size_t(i)], z, 1);
        fg->addWidget(Farbe[size_t(i + 1)], z, 2);
        ++z;
    }
    a->addWidget(farben);
    for (int i : {0, 1, 7, 8, 9})
        a->addWidget(Check1[size_t(i)]);
    auto* form2 = new QFormLayout;
    form2->addRow(QStringLiteral("Vertikale Ausrichtung Daten"), Combo1[0]);
    form2->addRow(QStringLiteral("Vertikale Ausrichtung Spaltentitel"), Combo1[1]);
    form2->addRow(QStringLiteral("Optisches Erscheinungsbild"), Combo1[4]);
    a->addLayout(form2);
    a->addStretch(1);
    SSTab1->addTab(allgemein, QStringLiteral("Allgemeines"));

    // Tab "Spalten".
    auto* spalten = new QWidget;
    auto* s = new QHBoxLayout(spalten);
    auto* links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Vorhandene Spalten")));
    links->addWidget(TDBList1, 1);
    auto* pfeile = new QHBoxLayout;
    pfeile->addWidget(Command1[3]);
    pfeile->addWidget(Command1[4]);
    links->addLayout(pfeile);
    s->addLayout(links, 1);
    auto* rechts = new QVBoxLayout;
    auto* form3 = new QFormLayout;
    form3->addRow(QStringLiteral("Spaltentitel"), TDBText1[1]);
    form3->addRow(QStringLiteral("Formatierung"), TDBText1[2]);
    form3->addRow(QStringLiteral("Horizontale Ausrichtung Daten"), Combo1[2]);
    form3->addRow(QStringLiteral("Horizontale Ausrichtung Spaltentitel"), Combo1[3]);
    rechts->addLayout(form3);
    auto* sf = new QGroupBox(QStringLiteral("Farben"));
    auto* sg = new QGridLayout(sf);
    sg->addWidget(new QLabel(QStringLiteral("Farben Hintergrund")), 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Farben Text")), 0, 2);
    auto* datenzeile = new QLabel(QStringLiteral("Datenzeile"));
    datenzeile->setObjectName(QStringLiteral("Label_Farbe(10)"));
    sg->addWidget(datenzeile, 1, 0);
    sg->addWidget(Farbe[10], 1, 1);
    sg->addWidget(Farbe[11], 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("Spaltentitel")), 2, 0);
    sg->addWidget(Farbe[12], 2, 1);
    sg->addWidget(Farbe[13], 2, 2);
    rechts->addWidget(sf);
    for (int i : {5, 2, 6, 3, 4})
        rechts->addWidget(Check1[size_t(i)]);
    rechts->addStretch(1);
    s->addLayout(rechts, 2);
    SSTab1->addTab(spalten, QStringLiteral("Spalten"));

    auto* unten = new QHBoxLayout;
    unten->addWidget(Command1[2]);
    unten->addStretch(1);
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    haupt->addLayout(unten);

    connect(Command1[0], &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(Command1[1], &QPushButton::clicked, this, &TabellenDesigner::Speichern);
    connect(Command1[2], &QPushButton::clicked, this, &TabellenDesigner::Grundwerte);
    connect(Command1[3], &QPushButton::clicked, this, &TabellenDesigner::NachOben);
    connect(Command1[4], &QPushButton::clicked, this, &TabellenDesigner::NachUnten);
    connect(TDBList1, &QListWidget::currentRowChanged, this, [this] { zeileAnzeigen(); });

    // Edits of the current column go into its row of the column list at once.
    const auto feld = [this](int nummer, const Variant& wert) {
        if (zeigtZeile_ || Spaltenliste.Count(1) == 0)
            return;
        Spaltenliste.SetValue(AktuelleZeile(), nummer, wert);
    };
    connect(TDBText1[1], &QLineEdit::textEdited, this, [feld](const QString& t) {
        // The line edit shows a line break in a title as the text <CR>. "Nr.<CR>Name" is stored as
        // two lines with CrLf between them; zeileAnzeigen turns it back.
        feld(2, Variant(QString(t).replace(QStringLiteral("<CR>"), CrLf, Qt::CaseInsensitive)));
    });
    connect(TDBText1[2], &QLineEdit::textEdited, this, [feld](const QString& t) { feld(3, Variant(t)); });
    connect(Combo1[2], qOverload<int>(&QComboBox::activated), this, [feld](int i) { feld(5, Variant(int16_t(i))); });
    connect(Combo1[3], qOverload<int>(&QComboBox::activated), this, [feld](int i) { feld(6, Variant(int16_t(i))); });
    // Pairs of check box and field number in Spaltenliste: box 3 (bold) writes field 11, for
    // instance.
    const std::pair<int, int> prüf[] = {{2, 4}, {3, 11}, {4, 12}, {5, 13}, {6, 14}};
    for (const auto& [box, nummer] : prüf) {
        // Copied to a plain variable because a structured binding cannot be captured by a lambda
        // before C++20.
        const int n = nummer;
        QCheckBox* c = Check1[size_t(box)];
        connect(c, &QCheckBox::clicked, this, [feld, c, n] { feld(n, Variant(c->isChecked())); });
    }
}

// Has to run before the dialog is shown, since laden reads the target once. TDrop is handled last
// and replaces a grid passed with it. gridArt_ is set for a drop-down too, as it is treated as a
// grid with a few options left out. A combo list alone leaves gridArt_ untouched, which switches
// off the data colours per column.
void TabellenDesigner::Daten(TDBGrid* TGrid, TDBCombo* TCombo, TDBGrid* TDrop, const QString& FensterTitel)
{
    titel_ = FensterTitel;
    if (TGrid) {
        grid_ = TGrid;
        gridArt_ = true;
    }
    if (TCombo)
        combo_ = TCombo;
    if (TDrop) {
        grid_ = TDrop;
        gridArt_ = true;
        dropArt_ = true;
    }
}

// Optional. The fields of this recordset are offered as further columns when a grid is loaded, so
// it must be set before the dialog is shown; a combo list ignores it.
void TabellenDesigner::DatenRecSet(const dao::RecordsetPtr& rs)
{
    rs_ = rs;
}

void TabellenDesigner::showEvent(QShowEvent* e)
{
    // A dialog can be shown more than once. Loading again would overwrite edits with the control's
    // old values.
    if (!geladen_)
        laden();
    QDialog::showEvent(e);
}

// The order matters: the appearance list is filled first because werteLaden clamps its index to
// the number of entries, then the column table is read, then the list shows it, and at last a row
// is selected so that the column fields have content.
void TabellenDesigner::laden()
{
    geladen_ = true;
    setWindowTitle(QStringLiteral("Tabellen-Designer: ") + titel_);
    for (const auto& [i, datei, ersatz] : {std::tuple{4, "Pfeilunten32.ico", "▼"}, std::tuple{3, "Pfeiloben32.ico", "▲"}}) {
        const QString pfad = Programm().Grafikverzeichnis + QString::fromLatin1(datei);
        if (QFile::exists(pfad))
            Command1[size_t(i)]->setIcon(QIcon(pfad));
        else
            Command1[size_t(i)]->setText(QString::fromUtf8(ersatz));
    }
    Combo1[4]->clear();
    Combo1[4]->addItems({QStringLiteral("Flach"), QStringLiteral("3 D")});
    if (gridArt_)
        Combo1[4]->addItems({QStringLiteral("3 D (Mausbewegung)"), QStringLiteral("Visuelle Designs")});
    else
        Combo1[4]->addItem(QStringLiteral("Scollbars 3 D, Rest Flach"));
    werteLaden();
    listeFüllen();
    ZeileWählen(0);
    FensterPosition(this, false, false, 70, false, false);
}

void TabellenDesigner::werteLaden()
{
    // Generic because grid and combo list are unrelated parameters here that offer the same member
    // names. Whatever is read in this lambda has its counterpart in the lambda of the same name in
    // Speichern.
    const auto gemeinsam = [this](auto& c) {
        farben_[0] = c.BackColor;
        farben_[1] = c.ForeColor;
        farben_[2] = c.HighlightRowStyle.BackColor;
        farben_[3] = c.HighlightRowStyle.ForeColor;
        farben_[4] = c.EvenRowStyle.BackColor;
        farben_[5] = c.EvenRowStyle.ForeColor;
        farben_[6] = c.OddRowStyle.BackColor;
        farben_[7] = c.OddRowStyle.ForeColor;
        farben_[14] = c.FooterStyle.BackColor;
        farben_[15] = c.FooterStyle.ForeColor;
        TDBNumber1_0->SetValue(Variant(int32_t(c.HeadLines)));
        Check1[0]->setChecked(c.AllowRowSizing);
        Check1[8]->setChecked(c.ExtendRightColumn);
        // A style may be missing; the box then stays on its first entry. The clamp keeps an
        // unexpected stored value from leaving the box without a selection.
        if (TDBStil* n = c.Styles(QStringLiteral("Normal")))
            Combo1[0]->setCurrentIndex(std::clamp<int>(n->VerticalAlignment, 0, 2));
        if (TDBStil* h = c.Styles(QStringLiteral("Heading")))
            Combo1[1]->setCurrentIndex(std::clamp<int>(h->VerticalAlignment, 0, 2));
        Combo1[4]->setCurrentIndex(std::clamp<int>(c.Appearance, 0, Combo1[4]->count() - 1));
        Spaltenliste.ReDim(0, c.SpaltenAnzahl() - 1, 0, Felder - 1);
        for (int i = 0; i < c.SpaltenAnzahl(); ++i) {
            const TDBSpalte& s = c.Columns(i);
            // The key in field 0 is the data field, or the title for a column without one.
            // Speichern searches the same way, so the key must stay as loaded even when the user
            // changes the title in field 2.
            const Variant werte[Felder] = {Variant(s.DataField.isEmpty() ? s.Caption : s.DataField), Variant(int16_t(c.Order(i))),
                                           Variant(s.Caption), Variant(s.NumberFormat), Variant(s.AllowSizing), Variant(s.Alignment),
                                           Variant(s.HeadAlignment), gridArt_ ? farbwert(s.BackColor) : Variant(),
                                           gridArt_ ? farbwert(s.ForeColor) : Variant(), farbwert(s.HeadBackColor),
                                           farbwert(s.HeadForeColor), Variant(s.Bold), Variant(s.Italic), Variant(s.Visible),
                                           Variant(s.Merge == 1)};
            for (int f = 0; f < Felder; ++f)
                Spaltenliste.SetValue(i, f, werte[f]);
        }
    };
    if (grid_) {
        TDBGrid& g = *grid_;
        gemeinsam(g);
        farben_[8] = g.FilterBarStyle.BackColor;
        farben_[9] = g.FilterBarStyle.ForeColor;
        TDBText1[0]->setText(g.Caption());
        Check1[1]->setChecked(g.RecordSelectors());
        // A drop-down has no choice of proportional widths; Speichern leaves its SpringMode alone
        // to match.
        Check1[7]->setVisible(!dropArt_);
        Check1[7]->setChecked(g.SpringMode);
        Check1[9]->setChecked(g.ColumnFooters());
        // Every field of the recordset without a column of its own gets an invisible column at
        // the end, with the colours and font of the entry before it.
        if (rs_) {
            try {
                for (int f = 0; f < rs_->FieldCount(); ++f) {
                    const QString name = rs_->Fields(f).Name();
                    if (g.SpaltenIndex(name) >= 0)
                        continue;
                    const int zeile = Spaltenliste.AppendRow();
                    Spaltenliste.SetValue(zeile, 0, Variant(name));
                    // The row index serves as position: with columns 0 to 4 present, the first
                    // added field gets 5 and is listed last.
                    Spaltenliste.SetValue(zeile, 1, Variant(int16_t(zeile)));
                    Spaltenliste.SetValue(zeile, 2, Variant(name));
                    for (int k = 7; k <= 12 && zeile > 0; ++k)
                        Spaltenliste.SetValue(zeile, k, Spaltenliste.Value(zeile - 1, k));
                    Spaltenliste.SetValue(zeile, 13, Variant(false));
                    // The column is added to the grid at once and not on saving, because Speichern
                    // skips rows for which the control has no column. It therefore stays in the
                    // grid, invisible, even when the dialog is cancelled.
                    const int neu = g.AddColumn(name);
                    g.Columns(neu).Visible = false;
                    g.SpaltenAnwenden();
                }
            } catch (const dao::Fehler&) {
            }
        }
    } else if (combo_) {
        TDBCombo& c = *combo_;
        gemeinsam(c);
        TDBText1[0]->setText(c.Caption);
        Check1[9]->setChecked(c.ColumnFooters);
        // A combo list has no filter row and takes no data colours per column, so buttons 8 to 11
        // and their two labels disappear. Title colours 12 and 13 stay.
        for (int i : {8, 9, 10, 11})
            Farbe[size_t(i)]->setVisible(false);
        for (QLabel* l : findChildren<QLabel*>())
            if (l->objectName() == QStringLiteral("Label_Farbe(8)") || l->objectName() == QStringLiteral("Label_Farbe(10)"))
                l->setVisible(false);
        Check1[1]->setVisible(false);
        Check1[7]->setVisible(false);
    }
    // Entries 10 to 13 belong to a column and get their real values only when zeileAnzeigen shows
    // a row.
    for (int i = 0; i < 16; ++i)
        if (Farbe[size_t(i)])
            farbeSetzen(i, farben_[size_t(i)]);
    spaltenlisteSortieren();
}

// Puts the rows in the order of field 1. The other methods rely on it: row z is entry z of
// TDBList1, and the neighbours in verschieben are the neighbours on screen. The stable sort keeps
// rows with equal numbers in their previous order.
void TabellenDesigner::spaltenlisteSortieren()
{
    std::vector<std::vector<Variant>> zeilen;
    for (int z = 0; z < Spaltenliste.Count(1); ++z) {
        std::vector<Variant> zeile;
        for (int f = 0; f < Felder; ++f)
            zeile.push_back(Spaltenliste.Value(z, f));
        zeilen.push_back(zeile);
    }
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const auto& a, const auto& b) { return a[1].toLong() < b[1].toLong(); });
    for (int z = 0; z < int(zeilen.size()); ++z)
        for (int f = 0; f < Felder; ++f)
            Spaltenliste.SetValue(z, f, zeilen[size_t(z)][size_t(f)]);
}

void TabellenDesigner::listeFüllen()
{
    // Clearing and filling would otherwise fire currentRowChanged and show a row in the middle of
    // the rebuild. Since the signal is held back, the caller has to select a row afterwards with
    // ZeileWählen.
    const QSignalBlocker sperre(TDBList1);
    TDBList1->clear();
    for (int z = 0; z < Spaltenliste.Count(1); ++z)
        TDBList1->addItem(Spaltenliste.Value(z, 0).toString());
}

// Falls back to row 0 when nothing is selected. That is no proof that a row exists, so callers
// check Spaltenliste.Count(1) before they read or write.
int TabellenDesigner::AktuelleZeile() const
{
    const int z = TDBList1->currentRow();
    return z >= 0 && z < Spaltenliste.Count(1) ? z : 0;
}

void TabellenDesigner::ZeileWählen(int zeile)
{
    if (zeile >= 0 && zeile < TDBList1->count())
        TDBList1->setCurrentRow(zeile);
    // Called in addition to the signal, because setCurrentRow emits nothing when the row is
    // already current.
    zeileAnzeigen();
}

void TabellenDesigner::zeileAnzeigen()
{
    if (Spaltenliste.Count(1) == 0)
        return;
    const int z = AktuelleZeile();
    // While this is set, the edit handlers write nothing back. Their signals come from user input
    // and not from these setters, so the flag matters once a handler is connected to a signal such
    // as textChanged or toggled.
    zeigtZeile_ = true;
    TDBText1[1]->setText(Spaltenliste.Value(z, 2).toString().replace(CrLf, QStringLiteral("<CR>")));
    TDBText1[2]->setText(Spaltenliste.Value(z, 3).toString());
    Check1[2]->setChecked(Spaltenliste.Value(z, 4).toBool());
    Combo1[2]->setCurrentIndex(std::clamp<int>(int(Spaltenliste.Value(z, 5).toLong()), 0, 3));
    Combo1[3]->setCurrentIndex(std::clamp<int>(int(Spaltenliste.Value(z, 6).toLong()), 0, 3));
    for (int i = 10; i <= 13; ++i) {
        // Colour index minus 3 is the field number: colours 10 to 13 lie in fields 7 to 10, so
        // title background 12 comes from field 9. FarbeWählen uses the same offset.
        farben_[size_t(i)] = farbe(Spaltenliste.Value(z, i - 3));
        farbeSetzen(i, farben_[size_t(i)]);
    }
    Check1[3]->setChecked(Spaltenliste.Value(z, 11).toBool());
    Check1[4]->setChecked(Spaltenliste.Value(z, 12).toBool());
    Check1[5]->setChecked(Spaltenliste.Value(z, 13).toBool());
    Check1[6]->setChecked(Spaltenliste.Value(z, 14).toBool());
    zeigtZeile_ = false;
}

void TabellenDesigner::farbeSetzen(int index, const QColor& f)
{
    QPushButton* b = Farbe[size_t(index)];
    if (!b)
        return;
    // A colour the control inherits is shown as the colour it falls back to.
    QColor zeigen = f;
    if (!zeigen.isValid()) {
        const bool kopf = index == 12 || index == 13;
        // Even indexes are backgrounds and odd ones text; 12 and 13 are the title and take the
        // button colours. Index 13 without a colour is shown in ButtonText. Just the display
        // changes: farben_ keeps the invalid colour, so saving does not turn an inherited colour
        // into a fixed one.
        zeigen = palette().color(index % 2 == 0 ? (kopf ? QPalette::Button : QPalette::Base) : (kopf ? QPalette::ButtonText : QPalette::Text));
    }
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #606060; }").arg(zeigen.name()));
}

void TabellenDesigner::FarbeWählen(int index)
{
    const int zeile = AktuelleZeile();
    comdlg::ColorViewDLG dlg;
    dlg.setOwner(this);
    dlg.setExView(true);
    // The colour dialog needs a real starting colour, so an inherited one is replaced by the
    // button colour for this purpose.
    const QColor jetzt = farben_[size_t(index)].isValid() ? farben_[size_t(index)] : palette().color(QPalette::Button);
    dlg.setColor(zuOle(jetzt));
    if (dlg.Show()) {
        farben_[size_t(index)] = ausOle(dlg.Color());
        farbeSetzen(index, farben_[size_t(index)]);
        // Column colours must also go into the row, since farben_ is overwritten as soon as
        // another column is shown. The table-wide colours wait in farben_ until Speichern.
        if (index >= 10 && index <= 13 && Spaltenliste.Count(1) > 0)
            Spaltenliste.SetValue(zeile, index - 3, farbwert(farben_[size_t(index)]));
    }
    Farbe[size_t(index)]->setFocus();
}

// Swaps the position numbers of two neighbours and sorts again, instead of moving rows. With A 0,
// B 1, C 2, moving C up gives C 1 and B 2, so the order becomes A, C, B. At either end of the list
// nothing happens.
void TabellenDesigner::verschieben(int richtung)
{
    const int r = AktuelleZeile();
    const int ziel = r + richtung;
    if (Spaltenliste.Count(1) == 0 || ziel < 0 || ziel >= Spaltenliste.Count(1))
        return;
    const Variant schlüssel = Spaltenliste.Value(r, 0);
    const Variant a = Spaltenliste.Value(r, 1);
    Spaltenliste.SetValue(r, 1, Spaltenliste.Value(ziel, 1));
    Spaltenliste.SetValue(ziel, 1, a);
    spaltenlisteSortieren();
    listeFüllen();
    // Rebuilding the list loses the selection. The moved column is found again by its key, so
    // repeated clicks keep moving the same one.
    for (int z = 0; z < Spaltenliste.Count(1); ++z)
        if (Spaltenliste.Value(z, 0) == schlüssel)
            ZeileWählen(z);
}

void TabellenDesigner::NachOben()
{
    verschieben(-1);
}

void TabellenDesigner::NachUnten()
{
    verschieben(1);
}

void TabellenDesigner::Speichern()
{
    // Writes back what werteLaden read. It changes the control's properties; the callers below
    // apply them to the display and store the layout.
    const auto gemeinsam = [this](auto& c) {
        c.HeadLines = int16_t(std::clamp<long>(TDBNumber1_0->Value().toLong(), 1, 10));
        c.BackColor = farben_[0];
        c.ForeColor = farben_[1];
        c.HighlightRowStyle.BackColor = farben_[2];
        c.HighlightRowStyle.ForeColor = farben_[3];
        c.EvenRowStyle.BackColor = farben_[4];
        c.EvenRowStyle.ForeColor = farben_[5];
        c.OddRowStyle.BackColor = farben_[6];
        c.OddRowStyle.ForeColor = farben_[7];
        c.FooterStyle.BackColor = farben_[14];
        c.FooterStyle.ForeColor = farben_[15];
        c.AllowRowSizing = Check1[0]->isChecked();
        c.ExtendRightColumn = Check1[8]->isChecked();
        c.AddStyle(QStringLiteral("Normal"), QString()).VerticalAlignment = int16_t(Combo1[0]->currentIndex());
        c.AddStyle(QStringLiteral("Heading"), QStringLiteral("Normal")).VerticalAlignment = int16_t(Combo1[1]->currentIndex());
        c.Appearance = int16_t(std::max(0, Combo1[4]->currentIndex()));
        for (int z = 0; z < Spaltenliste.Count(1); ++z) {
            const QString schlüssel = Spaltenliste.Value(z, 0).toString();
            int i = c.SpaltenIndex(schlüssel);
            // A column without a data field is looked up by its title, matching how werteLaden
            // formed the key.
            for (int k = 0; i < 0 && k < c.SpaltenAnzahl(); ++k)
                if (c.Columns(k).DataField.isEmpty() && c.Columns(k).Caption == schlüssel)
                    i = k;
            if (i < 0)
                continue;
            // Rows arrive in ascending position, as each change of order ends in
            // spaltenlisteSortieren. The upper limit cannot fall below 0, because a column was
            // found just before.
            c.SetOrder(i, std::clamp<int>(int(Spaltenliste.Value(z, 1).toLong()), 0, c.SpaltenAnzahl() - 1));
            TDBSpalte& s = c.Columns(i);
            s.Caption = Spaltenliste.Value(z, 2).toString();
            s.NumberFormat = Spaltenliste.Value(z, 3).toString();
            s.AllowSizing = Spaltenliste.Value(z, 4).toBool();
            s.Alignment = int16_t(Spaltenliste.Value(z, 5).toLong());
            s.HeadAlignment = int16_t(Spaltenliste.Value(z, 6).toLong());
            if (gridArt_) {
                s.BackColor = farbe(Spaltenliste.Value(z, 7));
                s.ForeColor = farbe(Spaltenliste.Value(z, 8));
            }
            s.HeadBackColor = farbe(Spaltenliste.Value(z, 9));
            s.HeadForeColor = farbe(Spaltenliste.Value(z, 10));
            s.Bold = Spaltenliste.Value(z, 11).toBool();
            s.Italic = Spaltenliste.Value(z, 12).toBool();
            s.Visible = Spaltenliste.Value(z, 13).toBool();
            s.Merge = Spaltenliste.Value(z, 14).toBool() ? 1 : 0;
        }
    };
    if (grid_) {
        TDBGrid& g = *grid_;
        g.SetCaption(TDBText1[0]->text());
        gemeinsam(g);
        // The selection colours of the grid follow the highlighted row, so both have to be set
        // together.
        g.SelectedBackColor = g.HighlightRowStyle.BackColor;
        g.SelectedForeColor = g.HighlightRowStyle.ForeColor;
        g.FilterBarStyle.BackColor = farben_[8];
        g.FilterBarStyle.ForeColor = farben_[9];
        g.SetRecordSelectors(Check1[1]->isChecked());
        if (!dropArt_)
            g.SpringMode = Check1[7]->isChecked();
        if (!g.ExtendRightColumn)
            g.horizontalHeader()->setStretchLastSection(false);
        g.SetColumnFooters(Check1[9]->isChecked());
        erscheinungsbild(g, g.Appearance);
        g.SpaltenAnwenden();
        g.Refresh();
        // Stored under the control's layout name; a control without one is only changed.
        if (g.Layouts().Add(g.LayoutName))
            g.LayoutZurückgesetzt = false;
    } else if (combo_) {
        TDBCombo& c = *combo_;
        c.Caption = TDBText1[0]->text();
        gemeinsam(c);
        c.ColumnFooters = Check1[9]->isChecked();
        erscheinungsbild(*c.Tabelle(), c.Appearance);
        c.SpaltenAnwenden();
        // Saving after an earlier Grundwerte makes this layout count again, so the mark is
        // cleared.
        c.LayoutZurückgesetzt = false;
        c.LayoutSpeichern();
    }
    done(QDialog::Accepted);
}

// Discards the stored layout, not the present look. Edits made in the dialog are not written to
// the control either. The question has No as its default button, so pressing Enter deletes
// nothing.
void TabellenDesigner::Grundwerte()
{
    const QString frage = QStringLiteral("Die Grundeinstellung wird erst dann wirksam,\rwenn das jeweilige Formular/Fenster geschlossen und\r"
                                         "dann erneut geöffnet wird!\r\rGrundeinstellung jetzt durchführen?");
    if (MsgBox(frage, vbQuestion | vbYesNo | vbDefaultButton2, Programmtitel()) != vbYes)
        return;
    // The stored layout goes; the control keeps its look until its window opens again, and the
    // owner stores nothing more while it is open.
    if (grid_) {
        grid_->Layouts().Remove(grid_->LayoutName);
        grid_->LayoutZurückgesetzt = true;
    } else if (combo_) {
        layoutEntfernen(combo_->LayoutFileName, combo_->LayoutName);
        combo_->LayoutZurückgesetzt = true;
    }
    done(QDialog::Accepted);
}

void TabellenDesigner::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        Statustext(QStringLiteral("Es ist keine Hilfedatei installiert."));
        e->accept();
        return;
    }
    // QDialog would treat Escape as a rejection and close; accepting the key here keeps the edits.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Cancel, save and reset all end here, which makes it the one place for the closing counterpart of
// the FensterPosition call in laden. A dialog that was never shown has no position worth handling.
void TabellenDesigner::done(int r)
{
    if (geladen_)
        FensterPosition(this, true, false, 70, false, false);
    QDialog::done(r);
}

// The grid's window becomes the parent, and the layout name doubles as the window title. exec
// blocks until the dialog is closed, so the local object and the reference to the grid live long
// enough.
void TabellenDesigner::Zeigen(TDBGrid& grid, const dao::RecordsetPtr& rs)
{
    TabellenDesigner d(grid.window());
    d.DatenRecSet(rs);
    d.Daten(&grid, nullptr, nullptr, grid.LayoutName);
    d.exec();
}

void TabellenDesigner::Zeigen(TDBCombo& liste, const QString& layoutName)
{
    TabellenDesigner d(liste.window());
    d.Daten(nullptr, &liste, nullptr, layoutName);
    d.exec();
}

// Registers the designer as the handler for both kinds of call and has to run before a control
// asks for it. The second handler receives a combo list or a drop-down, either of which may be
// null, so the parent window is taken from the one present. A drop-down gets no recordset here and
// so no additional columns.
void TabellenDesignerInstallieren()
{
    TabellenDesignerSetzen([](TDBGrid& grid, const dao::RecordsetPtr& rs) { TabellenDesigner::Zeigen(grid, rs); });
    ListendesignerSetzen([](TDBCombo* liste, TDBDropDown* dropDown, const QString& titel) {
        TabellenDesigner d(liste ? liste->window() : (dropDown ? dropDown->window() : nullptr));
        d.Daten(nullptr, liste, dropDown, titel);
        d.exec();
    });
}
