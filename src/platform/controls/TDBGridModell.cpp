// The grid's model, heading, footer and cell painter.
#include <utility>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <cmath>
#include <optional>

#include "base/Eingabezahl.h"
#include "base/Format.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGridIntern.h"
#include "platform/controls/Tastencode.h"
#include "platform/controls/Twips.h"
#include "platform/controls/Zellenabwehr.h"

namespace {

bool istZahl(const Variant& v)
{
    return v.isNumber();
}

// The value of a typed cell text by the field type (DAO codes): Null for an empty number, date or
// Boolean; an empty text stays "" unless the column converts empty cells to Null. Nothing when
// the text is no value of that type.
std::optional<Variant> eingabeWert(const QString& text, int16_t typ, bool leerAlsNull)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return (typ == dao::dbText || typ == dao::dbMemo) && !leerAlsNull ? Variant(QString()) : Variant::null();
    // Numbers are read as typed numbers are everywhere (base/Eingabezahl.h); a whole-number column
    // takes a whole number within its type.
    const auto ganzzahl = [&](long long von, long long bis) -> std::optional<Variant> {
        const auto d = GetippteZahl(t);
        if (!d || *d != std::floor(*d) || *d < double(von) || *d > double(bis))
            return std::nullopt;
        const auto n = static_cast<long long>(*d);
        return typ == dao::dbInteger ? Variant(int16_t(n)) : Variant(int32_t(n));
    };
    switch (typ) {
    case dao::dbBoolean: {
        const QString w = t.toLower();
        if (w == QStringLiteral("ja") || w == QStringLiteral("wahr") || w == QStringLiteral("true") || w == QStringLiteral("-1")
            || w == QStringLiteral("1"))
            return Variant(true);
        if (w == QStringLiteral("nein") || w == QStringLiteral("falsch") || w == QStringLiteral("false") || w == QStringLiteral("0"))
            return Variant(false);
        return std::nullopt;
    }
    case dao::dbInteger: return ganzzahl(-32768, 32767);
    case dao::dbLong: return ganzzahl(INT32_MIN, INT32_MAX);
    case dao::dbCurrency: {
        const auto c = Currency::parseGerman(t);
        return c ? std::optional<Variant>(Variant(*c)) : std::nullopt;
    }
    case dao::dbSingle:
    case dao::dbDouble: {
        const auto d = GetippteZahl(t);
        return d ? std::optional<Variant>(Variant(*d)) : std::nullopt;
    }
    case dao::dbDate: {
        const auto d = Date::parseGerman(t);
        return d ? std::optional<Variant>(Variant(*d)) : std::nullopt;
    }
    default: return Variant(text);
    }
}

// The field type that reads an array column's text.
int16_t feldtypVonArraytyp(int16_t typ)
{
    switch (typ) {
    case Arraytyp::Boolean: return dao::dbBoolean;
    case Arraytyp::Currency: return dao::dbCurrency;
    case Arraytyp::Date: return dao::dbDate;
    case Arraytyp::Double: return dao::dbDouble;
    case Arraytyp::Integer: return dao::dbInteger;
    case Arraytyp::Long: return dao::dbLong;
    case Arraytyp::Single: return dao::dbSingle;
    default: return dao::dbText;
    }
}

}  // namespace

QString SpaltenText(const TDBSpalte& spalte, const Variant& wert)
{
    if (spalte.ValueItems.Translate) {
        for (const TDBValueItem& it : spalte.ValueItems.Items)
            if (ArrayObjekt::Vergleichen(it.Value, wert, Arraytyp::String) == 0 || it.Value == wert)
                return it.DisplayValue;
    }
    if (wert.isNullOrEmpty())
        return {};
    if (!spalte.NumberFormat.isEmpty() && spalte.NumberFormat != FormatTextEreignis())
        return Format(wert, spalte.NumberFormat);
    if (wert.isDate()) {
        const Date d = wert.toDate();
        return Format(wert, d.dateOnly() == d ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    }
    return wert.toString();
}

QPixmap SortPfeil(bool aufsteigend)
{
    QPixmap bild(10, 8);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    QPolygon dreieck;
    if (aufsteigend)
        dreieck << QPoint(5, 0) << QPoint(10, 8) << QPoint(0, 8);
    else
        dreieck << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, 8);
    p.drawPolygon(dreieck);
    return bild;
}

// ----- model ----------------------------------------------------------------------------------

void GridModell::binden(const dao::RecordsetPtr& rs)
{
    zurücksetzenBeginnen();
    bloecke_.clear();
    lru_.clear();
    gelesenBloecke = 0;
    klon_.reset();
    typen_.clear();
    namen_.clear();
    anzahl_ = 0;
    try {
        if (rs && rs->IsOpen()) {
            klon_ = rs->Clone();
            anzahl_ = klon_->RecordCount();
            for (int i = 0; i < klon_->FieldCount(); ++i) {
                typen_.push_back(klon_->Fields(i).Type());
                namen_ << klon_->Fields(i).Name();
            }
        }
    } catch (const dao::Fehler&) {
        klon_.reset();
        anzahl_ = 0;
    }
    endResetModel();
}

void GridModell::zurücksetzenBeginnen()
{
    grid_->editorVorNeuaufbauLösen();
    beginResetModel();
}

void GridModell::neuLaden()
{
    zurücksetzenBeginnen();
    bloecke_.clear();
    lru_.clear();
    if (klon_) {
        try {
            anzahl_ = klon_->RecordCount();
        } catch (const dao::Fehler&) {
            anzahl_ = 0;
        }
    }
    endResetModel();
}

int GridModell::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (grid_->array_)
        return grid_->array_->Count(1) + (grid_->AllowAddNew ? 1 : 0);
    return int(anzahl_);
}

int GridModell::arrayZeilen() const
{
    return grid_->array_ ? grid_->array_->Count(1) : 0;
}

int GridModell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_->SpaltenAnzahl();
}

const GridModell::Block& GridModell::block(long nummer) const
{
    auto it = bloecke_.find(nummer);
    if (it != bloecke_.end()) {
        lru_.remove(nummer);
        lru_.push_front(nummer);
        return it->second;
    }
    Block b;
    const long von = nummer * Blockgroesse;
    const long bis = std::min(anzahl_, von + Blockgroesse);
    const int felder = klon_ ? klon_->FieldCount() : 0;
    // Every row is read on its own: a row that another station deleted since the list was
    // opened shows as deleted, and the rows after it still show their values.
    bool neuSetzen = true;
    for (long z = von; z < bis; ++z) {
        std::vector<Variant> zeile(static_cast<size_t>(felder));
        QByteArray marke;
        bool gelöscht = false;
        try {
            if (neuSetzen)
                klon_->SetAbsolutePosition(z);
            neuSetzen = false;
            if (klon_->Eof())
                break;
            marke = klon_->Bookmark();
            for (int f = 0; f < felder; ++f)
                zeile[size_t(f)] = klon_->Value(f);
            klon_->MoveNext();
        } catch (const dao::Fehler&) {
            zeile.assign(static_cast<size_t>(felder), Variant());
            gelöscht = true;
            neuSetzen = true;
        }
        b.marken.push_back(marke);
        b.werte.push_back(std::move(zeile));
        b.gelöscht.push_back(gelöscht);
    }
    ++const_cast<GridModell*>(this)->gelesenBloecke;
    if (bloecke_.size() >= MaxBloecke) {
        bloecke_.erase(lru_.back());
        lru_.pop_back();
    }
    lru_.push_front(nummer);
    return bloecke_.emplace(nummer, std::move(b)).first->second;
}

Variant GridModell::wert(long zeile, int spalte) const
{
    if (ArrayObjekt* a = grid_->array_) {
        if (grid_->puffer_ && grid_->puffer_->zeile == zeile && spalte >= 0 && size_t(spalte) < grid_->puffer_->werte.size())
            return grid_->puffer_->werte[size_t(spalte)];
        return a->Value(a->LowerBound(1) + int(zeile), a->LowerBound(2) + spalte);
    }
    const int feld = grid_->feldIndex(spalte);
    if (!klon_ || feld < 0 || zeile < 0 || zeile >= anzahl_)
        return {};
    const Block& b = block(zeile / Blockgroesse);
    const size_t i = size_t(zeile % Blockgroesse);
    return i < b.werte.size() ? b.werte[i][size_t(feld)] : Variant();
}

QString GridModell::text(long zeile, int spalte) const
{
    if (spalte < 0 || spalte >= grid_->SpaltenAnzahl())
        return {};
    if (gelöscht(zeile))
        return QStringLiteral("#Gelöscht");
    const TDBSpalte& s = grid_->Columns(spalte);
    const Variant w = wert(zeile, spalte);
    QString t = SpaltenText(s, w);
    if (grid_->FormatText && s.NumberFormat == FormatTextEreignis() && zeile >= 0 && zeile < rowCount())
        grid_->FormatText(spalte, w, marke(zeile), t);
    return t;
}

bool GridModell::gelöscht(long zeile) const
{
    if (grid_->array_ || !klon_ || zeile < 0 || zeile >= anzahl_)
        return false;
    const Block& b = block(zeile / Blockgroesse);
    const size_t i = size_t(zeile % Blockgroesse);
    return i < b.gelöscht.size() && b.gelöscht[i];
}

QByteArray GridModell::marke(long zeile) const
{
    if (ArrayObjekt* a = grid_->array_)
        return zeile >= 0 && zeile < a->Count(1) ? TDBGrid::ArrayBookmark(a->LowerBound(1) + int(zeile)) : QByteArray();
    if (!klon_ || zeile < 0 || zeile >= anzahl_)
        return {};
    const Block& b = block(zeile / Blockgroesse);
    const size_t i = size_t(zeile % Blockgroesse);
    return i < b.marken.size() ? b.marken[i] : QByteArray();
}

long GridModell::zeileVon(const QByteArray& marke) const
{
    if (ArrayObjekt* a = grid_->array_) {
        bool ok = false;
        const int z = marke.toInt(&ok);
        return ok && z >= a->LowerBound(1) && z <= a->UpperBound(1) ? z - a->LowerBound(1) : -1;
    }
    if (!klon_ || marke.isEmpty())
        return -1;
    for (const auto& [nummer, b] : bloecke_)
        for (size_t i = 0; i < b.marken.size(); ++i)
            if (b.marken[i] == marke)
                return nummer * Blockgroesse + long(i);
    try {
        klon_->SetBookmark(marke);
        return klon_->AbsolutePosition();
    } catch (const dao::Fehler&) {
        return -1;
    }
}

int16_t GridModell::feldTyp(int feld) const
{
    return feld >= 0 && feld < int(typen_.size()) ? typen_[size_t(feld)] : 0;
}

int GridModell::feldVon(const QString& dataField) const
{
    if (dataField.isEmpty())
        return -1;
    for (int i = 0; i < namen_.size(); ++i)
        if (namen_[i].compare(dataField, Qt::CaseInsensitive) == 0)
            return i;
    if (klon_) {
        try {
            if (dao::Field* f = klon_->FindField(dataField))
                for (int i = 0; i < klon_->FieldCount(); ++i)
                    if (&klon_->Fields(i) == f)
                        return i;
        } catch (const dao::Fehler&) {
        }
    }
    return -1;
}

QStringList GridModell::feldNamen() const
{
    return namen_;
}

QVariant GridModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const long zeile = index.row();
    const int spalte = index.column();
    const TDBSpalte& s = grid_->Columns(spalte);
    switch (role) {
    case Qt::DisplayRole: {
        if (s.ValueItems.Presentation == 4)
            return {};
        return text(zeile, spalte);
    }
    case Qt::CheckStateRole:
        if (s.ValueItems.Presentation == 4)
            return wert(zeile, spalte).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        int a = s.Alignment;
        if (a == 3)
            a = istZahl(wert(zeile, spalte)) ? 1 : 0;
        const Qt::Alignment h = a == 1 ? Qt::AlignRight : (a == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        const bool hinten = role == Qt::BackgroundRole;
        // Selected rows (with MultiSelect 0 only the current one); the current row's highlight
        // is the painter's (GridZellenDelegat::initStyleOption), the colours here are the row's own.
        const QByteArray m = (grid_->markiert_.empty() && !grid_->FetchRowStyle) ? QByteArray() : marke(zeile);
        if (!m.isEmpty() && grid_->markiertSet_.contains(m) && (grid_->MultiSelect != 0 || zeile == grid_->Row())) {
            QColor c = hinten ? grid_->SelectedBackColor : grid_->SelectedForeColor;
            if (!c.isValid())
                c = hinten ? grid_->palette().color(QPalette::Highlight) : grid_->palette().color(QPalette::HighlightedText);
            return c;
        }
        if (grid_->FetchRowStyle) {
            TDBZeilenstil stil;
            grid_->FetchRowStyle(zeile, m, stil);
            const QColor c = hinten ? stil.BackColor : stil.ForeColor;
            if (c.isValid())
                return c;
        }
        if (grid_->FetchCellStyle) {
            TDBZeilenstil stil;
            grid_->FetchCellStyle(zeile, spalte, stil);
            const QColor c = hinten ? stil.BackColor : stil.ForeColor;
            if (c.isValid())
                return c;
        }
        if (!hinten && s.MinusRot && text(zeile, spalte).contains(QLatin1Char('-')))
            return QColor(255, 0, 0);
        QColor c = hinten ? s.BackColor : s.ForeColor;
        if (c.isValid())
            return c;
        if (grid_->AlternatingRowStyle) {
            const TDBStil& z = zeile % 2 == 0 ? grid_->EvenRowStyle : grid_->OddRowStyle;
            c = hinten ? z.BackColor : z.ForeColor;
            if (c.isValid())
                return c;
        }
        c = hinten ? grid_->BackColor : grid_->ForeColor;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::FontRole:
        if (s.Bold || s.Italic) {
            QFont f = grid_->font();
            f.setBold(s.Bold);
            f.setItalic(s.Italic);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant GridModell::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (section < 0 || section >= grid_->SpaltenAnzahl())
        return {};
    if (role == Qt::DisplayRole)
        return grid_->Columns(section).Kopftext();
    return {};
}

Qt::ItemFlags GridModell::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && grid_->AllowUpdate && !grid_->Columns(index.column()).Locked
        && !(grid_->ZelleGesperrt && grid_->ZelleGesperrt(index.row(), index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModell::setData(const QModelIndex& index, const QVariant& neu, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // An editor that closes while its window is destroyed has nothing left to write into.
    if (grid_->array_ && grid_->arrayLeben_.expired())
        return false;
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    const int spalte = index.column();
    const long zeile = index.row();
    const bool leerAlsNull = grid_->Columns(spalte).ConvertEmptyCell == 1;
    const bool warGesetzt = std::exchange(grid_->zelleWirdGesetzt_, true);
    const auto warZelle = std::exchange(grid_->gesetzteZelle_, std::pair<long, int>(zeile, spalte));
    struct Zurück {
        QPointer<TDBGrid> g;   // a handler's box may have outlived the grid
        bool w;
        std::pair<long, int> z;
        ~Zurück()
        {
            if (!g)
                return;
            g->zelleWirdGesetzt_ = w;
            g->gesetzteZelle_ = z;
        }
    } zurück{grid_, warGesetzt, warZelle};
    if (ArrayObjekt* a = grid_->array_; a && grid_->Zeilenpuffer) {
        // Without a handler the column's type reads the text; a column past the array keeps it.
        Variant w = neu.toString().isEmpty() ? Variant::null() : Variant(neu.toString());
        if (!grid_->BeforeColUpdate && spalte < a->Count(2)) {
            const int16_t typ = feldtypVonArraytyp(a->DefaultColumnType(a->LowerBound(2) + spalte));
            const auto c = eingabeWert(neu.toString(), typ, leerAlsNull);
            if (!c) {
                grid_->ZelleAblehnen(spalte, neu.toString(), typ == dao::dbDate);
                return false;
            }
            w = *c;
        }
        if (!grid_->zellePuffern(zeile, spalte, neu.toString(), w))
            return false;
    } else if (ArrayObjekt* a = grid_->array_) {
        const int arraySpalte = a->LowerBound(2) + spalte;
        const int16_t typ = feldtypVonArraytyp(a->DefaultColumnType(arraySpalte));
        const auto w = eingabeWert(neu.toString(), typ, leerAlsNull);
        if (!w) {
            grid_->ZelleAblehnen(spalte, neu.toString(), typ == dao::dbDate);
            return false;
        }
        a->SetValue(a->LowerBound(1) + int(zeile), arraySpalte, *w);
    } else {
        const int feld = grid_->feldIndex(spalte);
        if (!klon_ || feld < 0 || zeile >= anzahl_)
            return false;
        const auto w = eingabeWert(neu.toString(), typen_[size_t(feld)], leerAlsNull);
        if (!w) {
            grid_->ZelleAblehnen(spalte, neu.toString(), typen_[size_t(feld)] == dao::dbDate);
            return false;
        }
        try {
            klon_->SetBookmark(marke(zeile));
            klon_->Edit();
            try {
                klon_->Fields(feld).SetValue(*w);
                klon_->Update();
            } catch (const dao::Fehler&) {
                klon_->CancelUpdate();
                throw;
            }
            // The cached row takes the value as the database keeps it.
            auto it = bloecke_.find(zeile / Blockgroesse);
            if (it != bloecke_.end() && size_t(zeile % Blockgroesse) < it->second.werte.size())
                it->second.werte[size_t(zeile % Blockgroesse)][size_t(feld)] = klon_->Value(feld);
        } catch (const dao::Fehler& f) {
            QApplication::beep();
            emit grid_->UpdateError(f.Nummer, f.Beschreibung);
            return false;
        }
    }
    emit dataChanged(index, index);
    emit grid_->AfterColUpdate(spalte);
    return true;
}

// ----- heading with the filter bar ------------------------------------------------------------

GridKopf::GridKopf(TDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionResized, this, [this] {
        editorenAnordnen();
        // A narrower column may wrap its heading into more lines.
        if (height() != sizeHint().height())
            QMetaObject::invokeMethod(grid_, [g = QPointer<TDBGrid>(grid_)] { if (g) g->updateGeometries(); }, Qt::QueuedConnection);
    });
    connect(this, &QHeaderView::sectionMoved, this, [this] { editorenAnordnen(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { editorenAnordnen(); });
}

int GridKopf::filterHoehe() const
{
    return grid_->filterBar_ ? fontMetrics().height() + 8 : 0;
}

int GridKopf::kopfHoehe() const
{
    // As many lines as the grid asks for, and as many as a heading needs wrapped into its column:
    // a heading is never cut.
    const QFontMetrics fm = fontMetrics();
    int höhe = fm.height() * std::max<int>(1, grid_->HeadLines);
    for (int i = 0; i < grid_->SpaltenAnzahl() && i < count(); ++i) {
        if (isSectionHidden(i) || sectionSize(i) <= 8)
            continue;
        const QString text = grid_->Columns(i).Kopftext();
        if (text.isEmpty())
            continue;
        höhe = std::max(höhe, fm.boundingRect(QRect(0, 0, sectionSize(i) - 8, 100000), Qt::AlignCenter | Qt::TextWordWrap, text).height());
    }
    return höhe + 8;
}

int GridKopf::titelHoehe() const
{
    return grid_->caption_.isEmpty() ? 0 : fontMetrics().height() + 8;
}

QSize GridKopf::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(titelHoehe() + kopfHoehe() + filterHoehe());
    return s;
}

void GridKopf::paintEvent(QPaintEvent* e)
{
    QHeaderView::paintEvent(e);
    const int h = titelHoehe();
    if (h == 0)
        return;
    // The grid's caption in a bar of its own over all columns.
    QPainter p(viewport());
    const QRect leiste(0, 0, viewport()->width(), h);
    p.fillRect(leiste, palette().color(QPalette::Dark));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::BrightText));
    p.drawText(leiste.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(grid_->caption_, Qt::ElideRight, leiste.width() - 12));
}

namespace {

bool inTitel(const QMouseEvent* e, int hoehe)
{
    return hoehe > 0 && e->position().y() < hoehe;
}

}  // namespace

void GridKopf::mousePressEvent(QMouseEvent* e)
{
    // The caption bar is no column heading: a click there sorts nothing.
    if (inTitel(e, titelHoehe()))
        return e->ignore();
    QHeaderView::mousePressEvent(e);
}

void GridKopf::mouseReleaseEvent(QMouseEvent* e)
{
    if (inTitel(e, titelHoehe()))
        return e->ignore();
    QHeaderView::mouseReleaseEvent(e);
}

void GridKopf::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (inTitel(e, titelHoehe()))
        return e->ignore();
    QHeaderView::mouseDoubleClickEvent(e);
}

void GridKopf::editorenAufbauen()
{
    if (int(editoren.size()) == grid_->SpaltenAnzahl()) {
        // Same columns: the cells stay (and keep the focus), only their texts follow.
        for (int i = 0; i < grid_->SpaltenAnzahl(); ++i)
            if (editoren[size_t(i)]->text() != grid_->Columns(i).FilterText)
                editoren[size_t(i)]->setText(grid_->Columns(i).FilterText);
        editorenAnordnen();
        return;
    }
    for (QLineEdit* e : editoren)
        delete e;
    editoren.clear();
    for (int i = 0; i < grid_->SpaltenAnzahl(); ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Filter%1").arg(i));
        e->setFrame(false);
        // Up from the top row or a click goes into the filter bar, never Tab: the grid is one stop.
        e->setFocusPolicy(Qt::ClickFocus);
        e->setText(grid_->Columns(i).FilterText);
        QPalette pal = e->palette();
        if (grid_->FilterBarStyle.BackColor.isValid())
            pal.setColor(QPalette::Base, grid_->FilterBarStyle.BackColor);
        if (grid_->FilterBarStyle.ForeColor.isValid())
            pal.setColor(QPalette::Text, grid_->FilterBarStyle.ForeColor);
        e->setPalette(pal);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (i >= grid_->SpaltenAnzahl())
                return;
            grid_->Columns(i).FilterText = text;
            bearbeitung = true;
            grid_->SetCol(i);
            emit grid_->FilterChange();
        });
        editoren.push_back(e);
    }
    editorenAnordnen();
}

void GridKopf::editorenAnordnen()
{
    const int fh = filterHoehe();
    for (int i = 0; i < int(editoren.size()); ++i) {
        QLineEdit* e = editoren[size_t(i)];
        const bool sichtbar = fh > 0 && i < grid_->SpaltenAnzahl() && !isSectionHidden(i);
        e->setVisible(sichtbar);
        if (sichtbar)
            e->setGeometry(sectionViewportPosition(i) + 1, titelHoehe() + kopfHoehe() + 1, sectionSize(i) - 2, fh - 2);
    }
}

int GridKopf::fokusSpalte() const
{
    for (int i = 0; i < int(editoren.size()); ++i)
        if (editoren[size_t(i)]->hasFocus())
            return i;
    return -1;
}

void GridKopf::resizeEvent(QResizeEvent* e)
{
    QHeaderView::resizeEvent(e);
    editorenAnordnen();
}

bool GridKopf::eventFilter(QObject* o, QEvent* e)
{
    if (abbau)
        return QHeaderView::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        // The keys of a filter cell reach the grid's handler as the keys of its rows do.
        auto* k = static_cast<QKeyEvent*>(e);
        if (grid_->KeyDown) {
            int code = Tastencode(k);
            if (code != 0) {
                grid_->KeyDown(code, Umschaltzustand(k));
                if (code == 0)
                    return true;
            }
        }
        // Tab and Shift+Tab leave the grid from its filter bar.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            grid_->Verlassen(!(k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier)));
            return true;
        }
    } else if (e->type() == QEvent::KeyRelease) {
        // Released keys of a filter cell reach the grid's handler once; the cell does not pass them on.
        auto* k = static_cast<QKeyEvent*>(e);
        if (grid_->KeyUp && !k->isAutoRepeat()) {
            int code = Tastencode(k);
            if (code != 0)
                grid_->KeyUp(code, Umschaltzustand(k));
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // The column of the filter cell becomes the current column, also when nothing is typed.
        for (int i = 0; i < int(editoren.size()); ++i)
            if (editoren[size_t(i)] == o && grid_->currentIndex().column() != i)
                grid_->SetCol(i);
        emit grid_->RowColChange();
    } else if (e->type() == QEvent::FocusOut) {
        // Every way out of the filter bar (a key, a click into the rows, even into the current
        // row) is a change of the current place: the owner switches back to the row highlight.
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && !grid_->FilterBarHatFokus())
            emit grid_->RowColChange();
    }
    return QHeaderView::eventFilter(o, e);
}

void GridKopf::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const
{
    const QRect oben(rect.left(), rect.top() + titelHoehe(), rect.width(), kopfHoehe());
    p->save();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = oben;
    opt.section = logicalIndex;
    opt.textAlignment = Qt::AlignCenter;
    if (logicalIndex >= 0 && logicalIndex < grid_->SpaltenAnzahl()) {
        const TDBSpalte& s = grid_->Columns(logicalIndex);
        opt.text = s.Kopftext();
        if (s.HeadAlignment == 0)
            opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        else if (s.HeadAlignment == 1)
            opt.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
        QColor hinten = s.HeadBackColor.isValid() ? s.HeadBackColor : grid_->stilFarbe(s.HeadingStyle, &TDBStil::BackColor);
        QColor vorn = s.HeadForeColor.isValid() ? s.HeadForeColor : grid_->stilFarbe(s.HeadingStyle, &TDBStil::ForeColor);
        if (hinten.isValid())
            opt.palette.setColor(QPalette::Button, hinten);
        if (vorn.isValid())
            opt.palette.setColor(QPalette::ButtonText, vorn);
        style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
        QRect textRect = oben.adjusted(4, 0, -4, 0);
        if (const TDBStil* st = grid_->Styles(s.HeadingStyle); st && !st->Picture.isNull()) {
            const QPixmap& bild = st->Picture;
            p->drawPixmap(oben.right() - bild.width() - 4, oben.center().y() - bild.height() / 2, bild);
            textRect.adjust(0, 0, -bild.width() - 4, 0);
        }
        p->setPen(vorn.isValid() ? vorn : palette().color(QPalette::ButtonText));
        QString text = s.Kopftext();
        int ausrichtung = int(opt.textAlignment) | Qt::TextWordWrap;
        const QFontMetrics fm(p->font());
        // A centred heading may reach three pixels into the margin on either side.
        const int rand = (ausrichtung & Qt::AlignHCenter) ? 6 : 0;
        if (fm.boundingRect(textRect, ausrichtung, text).width() > textRect.width() + rand) {
            // A heading wider than its column is shortened at its end ("Konto…"), whatever its
            // alignment: centred, it would lose its first letters as well as its last.
            text = fm.elidedText(text.replace(u'\n', u' '), Qt::ElideRight, textRect.width());
            ausrichtung = (ausrichtung & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
        }
        p->drawText(textRect, ausrichtung, text);
    } else {
        style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    }
    p->restore();
    if (filterHoehe() > 0) {
        const QRect unten(rect.left(), titelHoehe() + kopfHoehe(), rect.width(), filterHoehe());
        QColor c = grid_->FilterBarStyle.BackColor.isValid() ? grid_->FilterBarStyle.BackColor : palette().color(QPalette::Base);
        p->fillRect(unten, c);
        p->setPen(palette().color(QPalette::Mid));
        p->drawRect(unten.adjusted(0, 0, -1, -1));
    }
}

// ----- footer ---------------------------------------------------------------------------------

int GridFusszeile::hoehe() const
{
    return fontMetrics().height() + 8;
}

void GridFusszeile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor grund = grid_->FooterStyle.BackColor.isValid() ? grid_->FooterStyle.BackColor : palette().color(QPalette::Button);
    p.fillRect(rect(), grund);
    QHeaderView* kopf = grid_->horizontalHeader();
    const int links = grid_->viewport()->geometry().left() - geometry().left();
    for (int i = 0; i < grid_->SpaltenAnzahl(); ++i) {
        if (kopf->isSectionHidden(i))
            continue;
        const TDBSpalte& s = grid_->Columns(i);
        const QRect r(links + kopf->sectionViewportPosition(i), 0, kopf->sectionSize(i), height());
        if (s.FooterBackColor.isValid())
            p.fillRect(r, s.FooterBackColor);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QColor vorn = s.FooterForeColor.isValid() ? s.FooterForeColor
                      : (grid_->FooterStyle.ForeColor.isValid() ? grid_->FooterStyle.ForeColor : palette().color(QPalette::ButtonText));
        p.setPen(vorn);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        const int a = s.Alignment == 3 ? 1 : s.Alignment;
        const Qt::Alignment h = a == 1 ? Qt::AlignRight : (a == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        p.drawText(r.adjusted(4, 0, -4, 0), int(h | Qt::AlignVCenter), s.FooterText);
    }
}

// ----- cells ----------------------------------------------------------------------------------

void GridZellenDelegat::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The current row (MarqueeStyle 3, 4) or cell (2) in the highlight style.
    const int16_t stil = grid_->marquee_;
    if (index.row() != grid_->Row() || !(stil == 3 || stil == 4 || (stil == 2 && index.column() == grid_->currentIndex().column())))
        return;
    QColor hinten = grid_->HighlightRowStyle.BackColor, vorn = grid_->HighlightRowStyle.ForeColor;
    if (!hinten.isValid())
        hinten = grid_->palette().color(QPalette::Highlight);
    if (!vorn.isValid())
        vorn = grid_->palette().color(QPalette::HighlightedText);
    option->backgroundBrush = hinten;
    option->palette.setColor(QPalette::Text, vorn);
    option->palette.setColor(QPalette::HighlightedText, vorn);
}

bool GridZellenDelegat::eventFilter(QObject* editor, QEvent* e)
{
    // Enter in a cell being typed moves on as Tab does; the editor's own handling of the key (a
    // field's check with its own message) does not run beside the cell's.
    if (e->type() == QEvent::KeyPress && IstEnter(static_cast<QKeyEvent*>(e))
        && grid_->enterImEditor(qobject_cast<QWidget*>(editor), static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::KeyRelease && grid_->KeyUp) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!k->isAutoRepeat()) {
            int code = Tastencode(k);
            if (code != 0)
                grid_->KeyUp(code, Umschaltzustand(k));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, e);
}

QWidget* GridZellenDelegat::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (QWidget* extern_ = externerEditor(parent, index))
        return extern_;
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    return e;
}

void GridZellenDelegat::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setProperty("qzGetippt", QString());   // nothing typed yet for the completion
        // The record under the editor, to find it again after a re-bind.
        grid_->editorSatz_ = grid_->satzbezug(index.row());
        if (auto* f = qobject_cast<TDBFeld*>(e)) {
            // An external field shows the value in its own form.
            f->DataChanged = false;
            if (auto* d = qobject_cast<TDBDate*>(f))
                d->SetValue(grid_->modell_->wert(index.row(), index.column()));
            else if (auto* n = qobject_cast<TDBNumber*>(f))
                n->SetValue(grid_->modell_->wert(index.row(), index.column()));
            else
                f->setText(grid_->modell_->text(index.row(), index.column()));
            f->setProperty(Anfangstext, f->text());
            return;
        }
        const QString text = grid_->modell_->text(index.row(), index.column());
        e->setText(text);
        e->setProperty(Anfangstext, text);
    }
}

void GridZellenDelegat::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e)
        return;
    // An editor left as it was opened (the cursor only passed through the cell) changes nothing:
    // the cell is not taken and its handlers do not run. Typing, even the same text, takes it.
    if (!e->isModified() && e->property(Anfangstext).toString() == e->text())
        return;
    // An external field counts as changed only by what was typed into it (it may show its value
    // in another form once it has the focus).
    if (auto* f = qobject_cast<TDBFeld*>(e); f && !f->DataChanged && !f->isModified())
        return;
    // An external field whose value lies outside its range (a date outside the period) keeps the
    // cell's editor with what was typed; its InvalidRange tells the window. A text that is no
    // number or date at all goes on to the cell, which refuses it with its own message.
    if (auto* f = qobject_cast<TDBFeld*>(e); f && !f->TextAnnehmbar()) {
        const QString t = f->text().trimmed();
        auto* n = qobject_cast<TDBNumber*>(f);
        const bool lesbar = n ? TDBNumber::TextLesen(t, n->DecimalPoint, n->Separator).has_value()
                              : qobject_cast<TDBDate*>(f) && Date::parseGerman(t).has_value();
        if (lesbar) {
            if (n)
                n->Übernehmen();
            else if (auto* d = qobject_cast<TDBDate*>(f))
                d->Übernehmen();
            // Set after the window's message: a commit while its box was open has used up its own.
            grid_->editorAbgelehnt(index.row(), index.column());
            return;
        }
        // No number or date at all: the cell's own message is the only one, and the field keeps
        // the typed text when it gets the focus back after it.
        if (n)
            n->Übernehmen(false);
        else if (auto* d = qobject_cast<TDBDate*>(f))
            d->Übernehmen(false);
        f->AblehnungGemeldet();
    }
    // A number field's text goes to the cell as the number the field reads in it ("59.50" is
    // 59,50 there), written with its decimal point and without thousands separators.
    if (auto* n = qobject_cast<TDBNumber*>(e)) {
        if (const auto wert = TDBNumber::TextLesen(e->text(), n->DecimalPoint, n->Separator)) {
            QString text = QString::number(*wert, 'f', 6);
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
            model->setData(index, text.replace(u'.', n->DecimalPoint), Qt::EditRole);
            return;
        }
    }
    model->setData(index, e->text(), Qt::EditRole);
}

void GridZellenDelegat::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int spalte = index.column();
    if (spalte >= 0 && spalte < grid_->SpaltenAnzahl() && grid_->Columns(spalte).Merge == 1 && index.row() > 0) {
        const int oben = grid_->rowAt(0);
        if (index.row() > oben && grid_->modell_->text(index.row() - 1, spalte) == grid_->modell_->text(index.row(), spalte)) {
            // Same text as the row above: the cell continues the one above, without text or line.
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            opt.text.clear();
            QStyle* st = opt.widget ? opt.widget->style() : QApplication::style();
            st->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
            p->save();
            const QColor grund = opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush.color()
                                                                            : grid_->palette().color(QPalette::Base);
            p->setPen(grund);
            p->drawLine(option.rect.topLeft() + QPoint(0, -1), option.rect.topRight() + QPoint(-1, -1));
            p->restore();
            return;
        }
    }
    QStyledItemDelegate::paint(p, option, index);
    // The current cell framed (the floating editor and the cell borders of MarqueeStyle 0, 1, 6).
    const int16_t stil = grid_->marquee_;
    if ((stil == 0 || stil == 1 || stil == 6) && index == grid_->currentIndex()) {
        p->save();
        QPen stift(grid_->palette().color(QPalette::Highlight), 0);
        if (stil == 0)
            stift.setStyle(Qt::DotLine);
        p->setPen(stift);
        p->setBrush(Qt::NoBrush);
        p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        if (stil != 0)
            p->drawRect(option.rect.adjusted(1, 1, -2, -2));
        p->restore();
    }
    knopfMalen(p, index);
}
