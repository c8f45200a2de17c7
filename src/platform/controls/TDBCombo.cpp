/*
 * Fills a combo box with a multi-column popup, and a plain list, from a recordset or an array, and
 * maps the shown row to a bound value. Each load writes the cells twice, as text into the model
 * and as typed values into a parallel table, from which the popup's delegate formats them. After a
 * load the columns are matched to the new field names, so settings and display order survive a
 * change of source. Text shown and row chosen can differ in the editable box, and the bound value
 * is given only while they agree.
 */
#include "platform/controls/TDBCombo.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>

#include "platform/controls/TDBGridIntern.h"
#include "platform/controls/Twips.h"

namespace {

// Shows each cell of the popup as its column formats the value behind it.
class ComboZellenDelegat : public QStyledItemDelegate {
public:
    explicit ComboZellenDelegat(TDBCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int spalte = index.column();
        if (spalte < 0 || spalte >= combo_->SpaltenAnzahl())
            return;
        const TDBSpalte& s = combo_->Columns(spalte);
        option->text = SpaltenText(s, combo_->Wert(index.row(), spalte));
        // Alignment 3 goes by the value of each cell: numbers stand right, everything else left.
        int a = s.Alignment;
        if (a == 3)
            a = combo_->Wert(index.row(), spalte).isNumber() ? 1 : 0;
        option->displayAlignment = (a == 1 ? Qt::AlignRight : (a == 2 ? Qt::AlignHCenter : Qt::AlignLeft)) | Qt::AlignVCenter;
        if (s.ForeColor.isValid())
            option->palette.setColor(QPalette::Text, s.ForeColor);
        // Comes after the column's own colour so that red wins; the formatted text decides, not
        // the value.
        if (s.MinusRot && option->text.contains(QLatin1Char('-')))
            option->palette.setColor(QPalette::Text, Qt::red);
        if (s.Bold || s.Italic) {
            option->font.setBold(s.Bold);
            option->font.setItalic(s.Italic);
        }
    }

private:
    TDBCombo* combo_;
};

}  // namespace

TDBCombo::TDBCombo(QWidget* parent) : QComboBox(parent)
{
    AddStyle(QStringLiteral("Normal"), QString());
    AddStyle(QStringLiteral("Heading"), QStringLiteral("Normal"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    tabelle_ = new QTableView(this);
    tabelle_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabelle_->verticalHeader()->hide();
    tabelle_->horizontalHeader()->setStretchLastSection(true);
    tabelle_->setItemDelegate(new ComboZellenDelegat(this));
    setModel(&modell_);
    setView(tabelle_);
    // The line edit exists only once the box is editable. Both signals come from the user alone,
    // so text or rows set by the program do not mark the data as changed.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { DataChanged = true; });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { DataChanged = true; });
    verhaltenEinrichten();
}

// Reads all rows at once through a clone, so the moves through the records are made on the clone
// and not on the caller's recordset. Without a recordset the box is emptied, but the column
// settings stay for the next source to take up.
void TDBCombo::DatenQuelleSetzen(const dao::RecordsetPtr& rs, const QStringList& felder)
{
    array_ = nullptr;
    modell_.clear();
    felder_.clear();
    werte_.clear();
    if (!rs)
        return;
    try {
        if (felder.isEmpty())
            for (int i = 0; i < rs->FieldCount(); ++i)
                felder_ << rs->Fields(i).Name();
        else
            felder_ = felder;
        modell_.setHorizontalHeaderLabels(felder_);
        auto klon = rs->Clone();
        if (klon->RecordCount() > 0)
            klon->MoveFirst();
        while (!klon->Eof()) {
            QList<QStandardItem*> zeile;
            std::vector<Variant> werte;
            for (const QString& f : felder_) {
                werte.push_back(klon->Value(f));
                zeile << new QStandardItem(werte.back().toString());
            }
            // The values and the model's rows must stay in step, since the delegate looks up a
            // value by the row number of the model.
            werte_.push_back(std::move(werte));
            modell_.appendRow(zeile);
            klon->MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
    // Also reached after a read error: the rows completed by then stay, and the columns are set up
    // for them.
    spaltenFolgen();
}

void TDBCombo::ArraySetzen(ArrayObjekt* array)
{
    array_ = array;
    modell_.clear();
    felder_.clear();
    werte_.clear();
    // The second dimension gives the columns, named by their number: bounds 0 to 2 make the fields
    // "0", "1" and "2".
    if (array_)
        for (int c = array_->LowerBound(2); c <= array_->UpperBound(2); ++c)
            felder_ << QString::number(c);
    modell_.setHorizontalHeaderLabels(felder_);
    zeilenAusArray();
    spaltenFolgen();
}

// Reads the array's rows again without disturbing an input in progress: current row number, typed
// text and DataChanged are kept, and the box's signals are blocked. Only rows are removed, so
// headers and column settings stay. The number of columns is taken as unchanged.
void TDBCombo::ArrayNeuLesen()
{
    if (!array_)
        return;
    const QSignalBlocker sperre(this);
    const int zeile = currentIndex();
    const QString text = currentText();
    const bool geändert = DataChanged;
    modell_.removeRows(0, modell_.rowCount());
    werte_.clear();
    zeilenAusArray();
    // With row 4 current and only three rows left, no row is chosen and the edit text is emptied;
    // the noted text is then put back.
    setCurrentIndex(zeile < modell_.rowCount() ? zeile : -1);
    if (isEditable() && currentText() != text)
        setEditText(text);
    DataChanged = geändert;
}

void TDBCombo::zeilenAusArray()
{
    for (int r = array_->LowerBound(1); r <= array_->UpperBound(1); ++r) {
        QList<QStandardItem*> zeile;
        std::vector<Variant> werte;
        for (int c = array_->LowerBound(2); c <= array_->UpperBound(2); ++c) {
            werte.push_back(array_->Value(r, c));
            zeile << new QStandardItem(werte.back().toString());
        }
        werte_.push_back(std::move(werte));
        modell_.appendRow(zeile);
    }
}

void TDBCombo::spaltenFolgen()
{
    // Columns set before keep their settings; they follow the fields of the new recordset.
    std::vector<TDBSpalte> alt = std::move(spalten_);
    // The old order holds indices into the old columns, so it is translated by field name. Fields
    // A, B, C shown as C, A, B (2, 0, 1) followed by fields B, C, D give 1, 0, 2: C, B, then the
    // new D.
    const std::vector<int> altSicht = std::move(sicht_);
    spalten_.clear();
    sicht_.clear();
    for (const QString& f : felder_) {
        auto it = std::find_if(alt.begin(), alt.end(), [&](const TDBSpalte& s) { return s.DataField.compare(f, Qt::CaseInsensitive) == 0; });
        TDBSpalte s;
        if (it != alt.end()) {
            s = *it;
        } else {
            s.DataField = f;
            s.Caption = f;
        }
        spalten_.push_back(s);
    }
    // The display order of the kept columns stays; new ones come after them.
    for (int a : altSicht)
        for (int i = 0; a >= 0 && a < int(alt.size()) && i < SpaltenAnzahl(); ++i)
            if (spalten_[size_t(i)].DataField.compare(alt[size_t(a)].DataField, Qt::CaseInsensitive) == 0
                && std::find(sicht_.begin(), sicht_.end(), i) == sicht_.end())
                sicht_.push_back(i);
    for (int i = 0; i < SpaltenAnzahl(); ++i)
        if (std::find(sicht_.begin(), sicht_.end(), i) == sicht_.end())
            sicht_.push_back(i);
    SpaltenAnwenden();
    if (ListField.isEmpty() && !felder_.isEmpty())
        ListField = felder_.first();
    // A ListField the new source does not have falls back to the first column for display.
    setModelColumn(std::max(0, spalteVon(ListField)));
    // Qt makes the first row current when an empty box receives rows; a fresh source starts with
    // none chosen.
    setCurrentIndex(-1);
    DataChanged = false;
}

int TDBCombo::spalteVon(const QString& feld) const
{
    for (int i = 0; i < felder_.size(); ++i)
        if (felder_[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TDBCombo::BoundText() const
{
    const int spalte = spalteVon(BoundColumn.isEmpty() ? ListField : BoundColumn);
    if (currentIndex() < 0 || spalte < 0)
        return {};
    // The row must still be the one shown: a typed text that differs has no bound value.
    const int anzeige = spalteVon(ListField);
    if (anzeige >= 0 && modell_.item(currentIndex(), anzeige)->text() != currentText())
        return {};
    return modell_.item(currentIndex(), spalte)->text();
}

// Chooses the first row whose bound column has exactly this text. Without a match the text itself
// is shown with no row chosen, and BoundText then answers empty.
void TDBCombo::SetBoundText(const QString& text)
{
    const int spalte = spalteVon(BoundColumn.isEmpty() ? ListField : BoundColumn);
    for (int z = 0; spalte >= 0 && z < modell_.rowCount(); ++z)
        if (modell_.item(z, spalte)->text() == text) {
            setCurrentIndex(z);
            return;
        }
    setCurrentIndex(-1);
    setEditText(text);
}

void TDBCombo::SetText(const QString& text)
{
    // The current row stays; BoundText answers empty as long as the text differs from that row's
    // ListField.
    setEditText(text);
}

// ----- columns ----------------------------------------------------------------------------------

TDBSpalte* TDBCombo::Spalte(const QString& dataField)
{
    // The pointer leads into the column list and ends with the next load or ClearFields. Captions,
    // widths and visibility changed through it reach the popup with SpaltenAnwenden.
    const int i = SpaltenIndex(dataField);
    return i < 0 ? nullptr : &spalten_[size_t(i)];
}

int TDBCombo::SpaltenIndex(const QString& dataField) const
{
    for (int i = 0; i < SpaltenAnzahl(); ++i)
        if (spalten_[size_t(i)].DataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TDBCombo::Order(int index) const
{
    const auto it = std::find(sicht_.begin(), sicht_.end(), index);
    return it == sicht_.end() ? -1 : int(it - sicht_.begin());
}

void TDBCombo::SetOrder(int index, int position)
{
    if (index < 0 || index >= SpaltenAnzahl() || position < 0 || position >= SpaltenAnzahl())
        return;
    // The display order holds each column index exactly once, which the erase relies on. The
    // position counts after the removal: moving 0 to position 2 in 0, 1, 2 leaves 1, 2 and then
    // gives 1, 2, 0.
    sicht_.erase(std::find(sicht_.begin(), sicht_.end(), index));
    sicht_.insert(sicht_.begin() + position, index);
    sichtAnwenden();
}

// Gives every field a fresh column in source order, dropping settings and display order; the rows
// are untouched.
void TDBCombo::ClearFields()
{
    spalten_.clear();
    sicht_.clear();
    for (const QString& f : felder_) {
        TDBSpalte s;
        s.DataField = f;
        s.Caption = f;
        sicht_.push_back(SpaltenAnzahl());
        spalten_.push_back(s);
    }
    SpaltenAnwenden();
}

Variant TDBCombo::Wert(int zeile, int spalte) const
{
    if (zeile < 0 || zeile >= int(werte_.size()) || spalte < 0 || spalte >= int(werte_[size_t(zeile)].size()))
        return Variant();
    return werte_[size_t(zeile)][size_t(spalte)];
}

double TDBCombo::WidthTwips() const
{
    // A width once set is returned as given, not converted back from pixels, which could round it.
    if (breiteTwips_ >= 0)
        return breiteTwips_;
    return twips::AusPixel(width());
}

void TDBCombo::SetWidthTwips(double tw)
{
    breiteTwips_ = tw;
    // Only the popup table gets this as its minimum width; the box itself is not resized.
    tabelle_->setMinimumWidth(twips::ZuPixel(tw));
}

void TDBCombo::SpaltenAnwenden()
{
    QHeaderView* kopf = tabelle_->horizontalHeader();
    // Bounded by both counts, because the model can be empty while the columns are still kept.
    for (int i = 0; i < SpaltenAnzahl() && i < modell_.columnCount(); ++i) {
        const TDBSpalte& s = spalten_[size_t(i)];
        modell_.setHeaderData(i, Qt::Horizontal, s.Caption);
        // The sort column shows the arrow of its heading style.
        const TDBStil* stil = s.HeadingStyle.compare(QStringLiteral("Heading"), Qt::CaseInsensitive) == 0 ? nullptr : Styles(s.HeadingStyle);
        modell_.setHeaderData(i, Qt::Horizontal, stil && !stil->Picture.isNull() ? QVariant(stil->Picture) : QVariant(),
                              Qt::DecorationRole);
        tabelle_->setColumnHidden(i, !s.Visible);
        // A width that comes to nothing in pixels still leaves one pixel; hiding is done by
        // Visible.
        kopf->resizeSection(i, std::max(1, twips::ZuPixel(s.Width)));
    }
    kopf->setStretchLastSection(ExtendRightColumn || kopf->stretchLastSection());
    sichtAnwenden();
    tabelle_->viewport()->update();
}

// Works from left to right: a move to a position shifts only sections at or after it, so those
// already placed stay. For 2, 0, 1 the last section moves to the front and the others already fit.
void TDBCombo::sichtAnwenden()
{
    QHeaderView* kopf = tabelle_->horizontalHeader();
    for (int position = 0; position < int(sicht_.size()); ++position) {
        const int logisch = sicht_[size_t(position)];
        if (logisch < kopf->count() && kopf->visualIndex(logisch) != position)
            kopf->moveSection(kopf->visualIndex(logisch), position);
    }
}

TDBStil* TDBCombo::Styles(const QString& name)
{
    for (TDBStil& s : stile_)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TDBStil& TDBCombo::AddStyle(const QString& name, const QString& parent)
{
    // An existing style is returned as it stands, and the parent passed is then ignored.
    if (TDBStil* s = Styles(name))
        return *s;
    TDBStil s;
    s.Name = name;
    s.Parent = parent;
    stile_.push_back(s);
    return stile_.back();
}

void TDBList::DatenQuelleSetzen(const dao::RecordsetPtr& rs, const QString& listField, const QString& boundColumn)
{
    clear();
    gebunden_.clear();
    if (!rs)
        return;
    try {
        auto klon = rs->Clone();
        if (klon->RecordCount() > 0)
            klon->MoveFirst();
        while (!klon->Eof()) {
            addItem(klon->Value(listField).toString());
            // Bound texts run parallel to the list's rows; without a bound column the shown text
            // serves as the value.
            gebunden_ << klon->Value(boundColumn.isEmpty() ? listField : boundColumn).toString();
            klon->MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
}

QString TDBList::BoundText() const
{
    const int z = currentRow();
    // The upper check also covers a last row whose bound value could not be read.
    return z >= 0 && z < gebunden_.size() ? gebunden_[z] : QString();
}
