#include "platform/controls/TDBGrid.h"

#include <cmath>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include "platform/controls/TDBGridIntern.h"
#include "platform/controls/Tabkette.h"
#include "platform/controls/Tastencode.h"
#include "platform/controls/Twips.h"
#include "platform/controls/Zellenabwehr.h"
#include "platform/ui/Meldungen.h"

double twips::ProPixel()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent)
{
    modell_ = new GridModell(this);
    kopf_ = new GridKopf(this);
    setHorizontalHeader(kopf_);
    // A heading click belongs to the owner (HeadClick, to sort); the table view's own column
    // selection would move the current row to the top row on screen.
    disconnect(kopf_, SIGNAL(sectionPressed(int)), this, nullptr);
    disconnect(kopf_, SIGNAL(sectionEntered(int)), this, nullptr);
    setModel(modell_);
    setItemDelegate(new GridZellenDelegat(this));
    fusszeile_ = new GridFusszeile(this);
    fusszeile_->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Only editable cells (AllowUpdate, column not locked) start an editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    kopf_->setSectionsMovable(false);
    kopf_->setStretchLastSection(false);
    kopf_->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    if (auto* ecke = findChild<QAbstractButton*>())
        ecke->installEventFilter(this);
    AddStyle(QStringLiteral("Normal"), QString());
    AddStyle(QStringLiteral("Heading"), QStringLiteral("Normal"));
    connect(kopf_, &QHeaderView::sectionClicked, this, [this](int i) { emit HeadClick(i); });
    connect(kopf_, &QHeaderView::sectionMoved, this, [this] {
        if (mausImKopf_)
            emit ColMove();
    });
    connect(kopf_, &QHeaderView::sectionResized, this, [this](int i, int, int neu) {
        // The width in twips changes only when the pixels differ (a resize by the user); the last
        // column stretched over the rest of the width keeps its own width.
        if (i >= 0 && i < SpaltenAnzahl() && neu > 0 && spaltenPixel(spalten_[size_t(i)].Width) != neu && !gestreckt(i) && !imAufbau_)
            spalten_[size_t(i)].Width = twips::AusPixel(int(std::lround(neu / maßstab_)));
        fusszeile_->update();
        // Only the user's own resizing is a change of the layout, not the widths the grid or
        // its owner set (the last column stretched on the first show included).
        if (mausImKopf_)
            emit ColResize();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (mausImKopf_)
            emit RowResize();
    });
    // Dragging a scroll bar's thumb: the rows follow it only with ScrollTrack; the scroll tip
    // names the row at the thumb either way.
    for (QScrollBar* leiste : {horizontalScrollBar(), verticalScrollBar()}) {
        const int code = leiste == verticalScrollBar() ? 2 : 1;
        connect(leiste, &QScrollBar::sliderPressed, this, [this, leiste] { leiste->setTracking(ScrollTrack); });
        connect(leiste, &QScrollBar::sliderMoved, this, [this, code](int wert) { scrollTipZeigen(code, wert); });
        connect(leiste, &QScrollBar::sliderReleased, this, [this, leiste] {
            scrollTipVerbergen();
            leiste->setTracking(true);
        });
    }
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int zeile) {
        if (MultiSelect == 0)
            return;
        const QByteArray m = ZeilenBookmark(zeile);
        if (markiertSet_.contains(m)) {
            markiertSet_.remove(m);
            markiert_.erase(std::find(markiert_.begin(), markiert_.end(), m));
        } else {
            SelBookmarksAdd(m);
        }
        viewport()->update();
        emit SelChange();
    });
}

TDBGrid::~TDBGrid()
{
    emit Abbau();
    kopf_->abbau = true;
    // The heading outlives this part of the grid while its base classes are taken down: it must
    // not call back into the grid any more.
    QObject::disconnect(kopf_, nullptr, nullptr, nullptr);
    kopf_->viewport()->removeEventFilter(this);
}

// ----- data -----------------------------------------------------------------------------------

void TDBGrid::DatenQuelleSetzen(const dao::RecordsetPtr& rs)
{
    array_ = nullptr;
    puffer_.reset();
    rs_ = rs;
    modell_->binden(rs);
    if (spalten_.empty())
        ClearFields();
    else
        neuAufbauen();
    PositionAusDatenQuelle();
}

void TDBGrid::ArraySetzen(ArrayObjekt* array)
{
    // The array already shown is read again like any re-bind: the cursor stays.
    if (array && array == array_ && !rs_ && !spalten_.empty()) {
        ReBind();
        return;
    }
    // A row in edit of another array is no row of this one, nor is a cell being typed.
    if (array != array_) {
        puffer_.reset();
        if (!zelleWirdGesetzt_ && state() == QAbstractItemView::EditingState)
            if (QWidget* e = indexWidget(currentIndex()))
                QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
    }
    rs_.reset();
    modell_->binden(nullptr);
    array_ = array;
    arrayLeben_ = array ? array->Lebenszeichen() : std::weak_ptr<const int>();
    if (spalten_.empty())
        ClearFields();
    ReBind();
}

void TDBGrid::ReBind()
{
    // A re-bind keeps the current cell: the key that moved there (often the very key whose
    // leaving took a cell and so re-bound the grid) has placed it.
    const QModelIndex vorher = currentIndex();
    long zeile = vorher.isValid() ? vorher.row() : -1;
    const int spalte = vorher.isValid() ? vorher.column() : -1;
    // Inside the grid's own taking of a cell or writing of a row the records stand where they
    // stood. A re-bind from outside may follow a change of the rows: what is in edit belongs to its
    // record, decided by what was noted as its edit began, never by counting the rows again.
    const bool vonAußen = (array_ || rs_) && !zelleWirdGesetzt_ && !pufferSchreibt_;
    struct Offen {
        int spalte;
        QString text;
        Satzbezug satz;
    };
    std::optional<Offen> offen;
    if (vonAußen && state() == QAbstractItemView::EditingState && vorher.isValid())
        if (auto* e = qobject_cast<QLineEdit*>(indexWidget(vorher))) {
            if (e->isModified() || e->property(GridZellenDelegat::Anfangstext).toString() != e->text())
                offen = Offen{spalte, e->text(), editorSatz_.zeile == zeile ? editorSatz_ : satzbezug(zeile)};
            // The editor goes before the rows are read again, untaken: the focus stays in the grid.
            QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
        }
    const long pufferVorher = vonAußen && puffer_ ? puffer_->zeile : -1;
    modell_->neuLaden();
    Verbleib meldung = Verbleib::Da;
    std::map<int, QString> eingaben;   // the typed cells the user is told of, by column
    QStringList geändert;
    const auto bemerken = [&](Verbleib v, long neu, const Satzbezug& satz) {
        if (v == Verbleib::Anders) {
            const std::vector<Variant> jetzt = satzwerte(neu);
            for (int s = 0; s < SpaltenAnzahl(); ++s)
                if (Columns(s).Visible && size_t(s) < satz.werte.size() && size_t(s) < jetzt.size() && !(satz.werte[size_t(s)] == jetzt[size_t(s)])
                    && !geändert.contains(spaltenname(s)))
                    geändert << spaltenname(s);
            // A change of values the grid does not show is nothing the user needs to check.
            if (geändert.isEmpty())
                v = Verbleib::Da;
        }
        if (v == Verbleib::Fort || v == Verbleib::Unklar || (v == Verbleib::Anders && meldung == Verbleib::Da))
            meldung = v;
    };
    if (pufferVorher >= 0) {
        Verbleib v = Verbleib::Fort;
        const long neu = satzWiederfinden(puffer_->satz, v);
        for (int s = 0; s < SpaltenAnzahl() && size_t(s) < puffer_->werte.size(); ++s)
            if (puffer_->geändert[size_t(s)] && Columns(s).Visible)
                eingaben[s] = SpaltenText(Columns(s), puffer_->werte[size_t(s)]);
        bemerken(v, neu, puffer_->satz);
        if (neu < 0) {
            // Gone, or not to be told from another record: written nowhere.
            puffer_.reset();
        } else {
            if (v == Verbleib::Anders) {
                // The cells not typed take the record's values as they are now, so that writing the
                // row changes only what the user typed.
                const std::vector<Variant> jetzt = arrayZeile(neu);
                for (size_t s = 0; s < puffer_->werte.size() && s < jetzt.size(); ++s)
                    if (!puffer_->geändert[s])
                        puffer_->werte[s] = jetzt[s];
                puffer_->satz = satzbezug(neu);
            }
            puffer_->zeile = neu;
        }
        if (zeile == pufferVorher)
            zeile = neu;
    }
    long editorZeile = -1;
    if (offen) {
        Verbleib v = Verbleib::Fort;
        editorZeile = satzWiederfinden(offen->satz, v);
        eingaben[offen->spalte] = offen->text;
        bemerken(v, editorZeile, offen->satz);
        zeile = editorZeile;
    }
    neuAufbauen();
    // A record that is gone leaves the cursor at its place (the last row, when it stood further).
    if ((meldung == Verbleib::Fort || meldung == Verbleib::Unklar) && zeile < 0)
        zeile = std::min<long>(vorher.row(), modell_->rowCount() - 1);
    if (zeile >= 0 && !currentIndex().isValid() && zeile < modell_->rowCount() && spalte < SpaltenAnzahl())
        zelleWiederSetzen(zeile, spalte);
    if (meldung != Verbleib::Da) {
        QStringList texte;
        for (const auto& [s, text] : eingaben)
            texte << spaltenname(s) + QStringLiteral(": ") + text;
        QPointer<TDBGrid> selbst(this);
        satzverbleibMelden(meldung, texte, geändert);
        if (!selbst)
            return;
    }
    // The typed text comes back over its cell, to be taken or refused when the cell is left.
    if (offen && editorZeile >= 0 && editorZeile < modell_->rowCount() && ZelleTippbar(editorZeile, offen->spalte)) {
        edit(modell_->index(int(editorZeile), offen->spalte));
        if (auto* e = qobject_cast<QLineEdit*>(indexWidget(modell_->index(int(editorZeile), offen->spalte)))) {
            e->setText(offen->text);
            e->setModified(true);
            e->selectAll();
        }
    }
}

void TDBGrid::ZumAnfang()
{
    // What is in edit belongs to the record shown before: it is not taken into this one.
    puffer_.reset();
    zelleAbgelehnt_ = false;
    if (state() == QAbstractItemView::EditingState)
        if (QWidget* e = indexWidget(currentIndex())) {
            const bool hatteFokus = e->hasFocus();
            QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
            if (hatteFokus)
                setFocus(Qt::OtherFocusReason);
        }
    const Tabzelle z = ErsteTabzelle(*this);
    if (z.zeile >= 0)
        setCurrentIndex(modell_->index(int(z.zeile), z.spalte));
    else if (modell_->rowCount() > 0)
        setCurrentIndex(modell_->index(0, std::max(0, currentIndex().column())));
    scrollToTop();
    viewport()->update();
}

bool TDBGrid::ZelleTippbar(long zeile, int spalte) const
{
    if (!AllowUpdate || spalte < 0 || spalte >= SpaltenAnzahl() || zeile < 0)
        return false;
    const TDBSpalte& s = spalten_[size_t(spalte)];
    return s.Visible && s.AllowFocus && !s.Locked && !(ZelleGesperrt && ZelleGesperrt(zeile, spalte));
}

QModelIndex TDBGrid::moveCursor(CursorAction aktion, Qt::KeyboardModifiers modifiers)
{
    if (ZellenBearbeitbar()) {
        // The cursor arriving without a current cell starts on the first one to type into.
        if (!currentIndex().isValid()) {
            const Tabzelle z = ErsteTabzelle(*this);
            if (z.zeile >= 0)
                return modell_->index(int(z.zeile), z.spalte);
        } else if (aktion == MoveNext || aktion == MovePrevious) {
            // Within the row; at its edge the key itself goes on (row change, leaving the grid).
            const Tabzelle z = Tabziel(*this, aktion == MovePrevious);
            return z.zeile == currentIndex().row() ? modell_->index(int(z.zeile), z.spalte) : currentIndex();
        }
    }
    return QTableView::moveCursor(aktion, modifiers);
}

void TDBGrid::zelleWiederSetzen(long zeile, int spalte)
{
    const QModelIndex ziel = modell_->index(int(zeile), spalte);
    if (!ziel.isValid() || !selectionModel())
        return;
    const bool war = std::exchange(zelleWirdWiedergesetzt_, true);
    selectionModel()->setCurrentIndex(ziel, QItemSelectionModel::NoUpdate);
    zelleWirdWiedergesetzt_ = war;
    viewport()->update();
}

void TDBGrid::Refresh()
{
    viewport()->update();
    kopf_->viewport()->update();
    fusszeile_->update();
}

long TDBGrid::ZeilenAnzahl() const
{
    return modell_->rowCount();
}

QByteArray TDBGrid::Bookmark() const
{
    return ZeilenBookmark(Row());
}

bool TDBGrid::SetBookmark(const QByteArray& bookmark)
{
    const long z = ZeileVonBookmark(bookmark);
    if (z < 0)
        return false;
    SetRow(z);
    return true;
}

long TDBGrid::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDBGrid::SetRow(long zeile)
{
    // Leaving the new row with what was typed writes it first; a new row follows it.
    if (zeile >= ZeilenAnzahl() && AddNewMode() == 2 && zeile == ZeilenAnzahl() && !Update())
        return;
    if (zeile < 0 || zeile >= ZeilenAnzahl())
        return;
    const int spalte = std::max(0, Col());
    setCurrentIndex(modell_->index(int(zeile), spalte));
}

QByteArray TDBGrid::ZeilenBookmark(long zeile) const
{
    return modell_->marke(zeile);
}

long TDBGrid::ZeileVonBookmark(const QByteArray& bookmark) const
{
    return modell_->zeileVon(bookmark);
}

void TDBGrid::PositionAusDatenQuelle()
{
    if (!rs_)
        return;
    try {
        if (rs_->IsOpen() && !rs_->Bof() && !rs_->Eof())
            SetRow(rs_->AbsolutePosition());
    } catch (const dao::Fehler&) {
    }
}

long TDBGrid::ZeileDarueber() const
{
    const long z = Row();
    if (z < 0)
        return -1;
    const QHeaderView* kopf = verticalHeader();
    for (int v = kopf->visualIndex(int(z)) - 1; v >= 0; --v) {
        const int zeile = kopf->logicalIndex(v);
        if (!isRowHidden(zeile))
            return zeile;
    }
    return -1;
}

QByteArray TDBGrid::BookmarkDarueber() const
{
    const long z = ZeileDarueber();
    return z >= 0 ? ZeilenBookmark(z) : QByteArray();
}

QString TDBGrid::CellText(int spalte, const QByteArray& bookmark) const
{
    const long z = ZeileVonBookmark(bookmark);
    return z < 0 ? QString() : modell_->text(z, spalte);
}

Variant TDBGrid::CellValue(int spalte, long zeile) const
{
    return modell_->wert(zeile, spalte);
}

int16_t TDBGrid::FeldTyp(int spalte) const
{
    return modell_->feldTyp(feldIndex(spalte));
}

bool TDBGrid::gestreckt(int spalte) const
{
    if (!kopf_->stretchLastSection())
        return false;
    for (int v = kopf_->count() - 1; v >= 0; --v) {
        const int logisch = kopf_->logicalIndex(v);
        if (!kopf_->isSectionHidden(logisch))
            return logisch == spalte;
    }
    return false;
}

int TDBGrid::feldIndex(int spalte) const
{
    if (spalte < 0 || spalte >= SpaltenAnzahl())
        return -1;
    return modell_->feldVon(spalten_[size_t(spalte)].DataField);
}

// ----- columns --------------------------------------------------------------------------------

TDBSpalte* TDBGrid::Spalte(const QString& dataField)
{
    const int i = SpaltenIndex(dataField);
    return i < 0 ? nullptr : &spalten_[size_t(i)];
}

int TDBGrid::SpaltenIndex(const QString& dataField) const
{
    for (int i = 0; i < SpaltenAnzahl(); ++i)
        if (spalten_[size_t(i)].DataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TDBGrid::AddColumn(const QString& dataField, const QString& caption, double breite)
{
    TDBSpalte s;
    s.DataField = dataField;
    s.Caption = caption.isNull() ? dataField : caption;
    s.Width = breite;
    spalten_.push_back(s);
    neuAufbauen();
    return SpaltenAnzahl() - 1;
}

void TDBGrid::RemoveColumn(int index)
{
    if (index < 0 || index >= SpaltenAnzahl())
        return;
    spalten_.erase(spalten_.begin() + index);
    neuAufbauen();
}

int TDBGrid::Order(int index) const
{
    return kopf_->visualIndex(index);
}

void TDBGrid::SetOrder(int index, int position)
{
    if (index < 0 || index >= SpaltenAnzahl() || position < 0 || position >= SpaltenAnzahl())
        return;
    kopf_->moveSection(kopf_->visualIndex(index), position);
}

int TDBGrid::Col() const
{
    if (const int f = kopf_->fokusSpalte(); f >= 0)
        return f;
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TDBGrid::SetCol(int index)
{
    if (index < 0 || index >= SpaltenAnzahl())
        return;
    if (currentIndex().isValid()) {
        if (currentIndex().column() != index)
            setCurrentIndex(modell_->index(currentIndex().row(), index));
    } else if (ZeilenAnzahl() > 0) {
        setCurrentIndex(modell_->index(0, index));
    } else {
        letzteSpalte_ = index;
    }
}

void TDBGrid::ClearFields()
{
    spalten_.clear();
    const QStringList namen = array_ ? QStringList() : modell_->feldNamen();
    if (array_) {
        for (int c = array_->LowerBound(2); c <= array_->UpperBound(2); ++c) {
            TDBSpalte s;
            s.Caption = QStringLiteral("Spalte %1").arg(c);
            spalten_.push_back(s);
        }
    }
    for (const QString& n : namen) {
        TDBSpalte s;
        s.DataField = n;
        s.Caption = n;
        spalten_.push_back(s);
    }
    neuAufbauen();
}

void TDBGrid::SpaltenAnwenden()
{
    // New column settings change no row: the cursor stays where it is.
    const QModelIndex vorher = currentIndex();
    neuAufbauen();
    if (vorher.isValid() && !currentIndex().isValid() && vorher.row() < modell_->rowCount() && vorher.column() < SpaltenAnzahl())
        zelleWiederSetzen(vorher.row(), vorher.column());
}

void TDBGrid::neuAufbauen()
{
    // The model's columns follow spalten_; the view takes widths and visibility from them.
    const int alt = modell_->columnCount();
    Q_UNUSED(alt);
    modell_->neuLaden();
    // Sizes set here (and the header's minimum size) are no resize by the user.
    imAufbau_ = true;
    for (int i = 0; i < SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = spalten_[size_t(i)];
        setColumnHidden(i, !s.Visible);
        const int px = std::max(1, spaltenPixel(s.Width));
        if (kopf_->sectionSize(i) != px)
            kopf_->resizeSection(i, px);
    }
    if (ExtendRightColumn)
        kopf_->setStretchLastSection(true);
    imAufbau_ = false;
    kopf_->editorenAufbauen();
    if (letzteSpalte_ >= 0 && ZeilenAnzahl() > 0 && !currentIndex().isValid()) {
        setCurrentIndex(modell_->index(0, std::min(letzteSpalte_, SpaltenAnzahl() - 1)));
        letzteSpalte_ = -1;
    }
    updateGeometries();
    Refresh();
}

// ----- styles ---------------------------------------------------------------------------------

TDBStil* TDBGrid::Styles(const QString& name)
{
    for (TDBStil& s : stile_)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TDBStil& TDBGrid::AddStyle(const QString& name, const QString& parent)
{
    if (TDBStil* s = Styles(name))
        return *s;
    TDBStil s;
    s.Name = name;
    s.Parent = parent;
    stile_.push_back(s);
    return stile_.back();
}

QColor TDBGrid::stilFarbe(const QString& name, QColor TDBStil::*farbe) const
{
    QString n = name;
    for (int tiefe = 0; tiefe < 8 && !n.isEmpty(); ++tiefe) {
        const TDBStil* gefunden = nullptr;
        for (const TDBStil& s : stile_)
            if (s.Name.compare(n, Qt::CaseInsensitive) == 0)
                gefunden = &s;
        if (!gefunden)
            return {};
        if ((gefunden->*farbe).isValid())
            return gefunden->*farbe;
        n = gefunden->Parent;
    }
    return {};
}

// ----- properties -----------------------------------------------------------------------------

void TDBGrid::SetCaption(const QString& text)
{
    caption_ = text;
    setAccessibleName(text);
    kopf_->updateGeometry();
    updateGeometries();
    kopf_->viewport()->update();
}

void TDBGrid::SetFilterBar(bool an)
{
    filterBar_ = an;
    kopf_->editorenAufbauen();
    updateGeometries();
    viewport()->update();
}

bool TDBGrid::FilterBarHatFokus() const
{
    return kopf_->fokusSpalte() >= 0;
}

void TDBGrid::SetFilterBarFokus(bool an)
{
    if (an) {
        int spalte = std::max(0, currentIndex().isValid() ? currentIndex().column() : 0);
        if (spalte < int(kopf_->editoren.size()) && filterBar_)
            kopf_->editoren[size_t(spalte)]->setFocus(Qt::OtherFocusReason);
    } else {
        kopf_->bearbeitung = false;
        setFocus(Qt::OtherFocusReason);
    }
}

bool TDBGrid::FilterZelleInBearbeitung() const
{
    return FilterBarHatFokus() && kopf_->bearbeitung;
}

void TDBGrid::SetFilterZelleInBearbeitung(bool an)
{
    kopf_->bearbeitung = an;
}

void TDBGrid::SetFilterCaret(int position)
{
    const int spalte = Col();
    if (spalte >= 0 && spalte < int(kopf_->editoren.size())) {
        QLineEdit* e = kopf_->editoren[size_t(spalte)];
        e->setCursorPosition(std::min(position, int(e->text().size())));
    }
}

int TDBGrid::FilterCaret() const
{
    const int spalte = kopf_->fokusSpalte();
    return spalte >= 0 ? kopf_->editoren[size_t(spalte)]->cursorPosition() : 0;
}

void TDBGrid::SetMarqueeStyle(int16_t stil)
{
    marquee_ = stil;
    viewport()->update();
}

bool TDBGrid::AllowColMove() const
{
    return kopf_->sectionsMovable();
}

void TDBGrid::SetAllowColMove(bool an)
{
    kopf_->setSectionsMovable(an);
}

void TDBGrid::SetColumnFooters(bool an)
{
    footers_ = an;
    fusszeile_->setVisible(an);
    updateGeometries();
}

bool TDBGrid::RecordSelectors() const
{
    return !verticalHeader()->isHidden();
}

void TDBGrid::SetRecordSelectors(bool an)
{
    verticalHeader()->setVisible(an);
}

double TDBGrid::WidthTwips() const
{
    if (breiteTwips_ >= 0 && twips::ZuPixel(breiteTwips_) == width())
        return breiteTwips_;
    return twips::AusPixel(width());
}

void TDBGrid::SetWidthTwips(double tw)
{
    breiteTwips_ = tw;
    resize(twips::ZuPixel(tw), height());
}

void TDBGrid::FilterTextSetzen(int spalte, const QString& text)
{
    if (spalte < 0 || spalte >= SpaltenAnzahl())
        return;
    spalten_[size_t(spalte)].FilterText = text;
    if (spalte < int(kopf_->editoren.size()) && kopf_->editoren[size_t(spalte)]->text() != text)
        kopf_->editoren[size_t(spalte)]->setText(text);
}

double TDBGrid::RowHeightTwips() const
{
    if (grundzeile_ > 0 && verticalHeader()->defaultSectionSize() == gezeigteZeile_)
        return twips::AusPixel(int(std::lround(grundzeile_)));
    return twips::AusPixel(int(std::lround(verticalHeader()->defaultSectionSize() / maßstab_)));
}

void TDBGrid::SetRowHeightTwips(double tw)
{
    grundzeile_ = twips::ZuPixel(tw);
    verticalHeader()->setDefaultSectionSize(std::max(4, int(std::lround(grundzeile_ * maßstab_))));
    gezeigteZeile_ = verticalHeader()->defaultSectionSize();
}

int TDBGrid::spaltenPixel(double tw) const
{
    return int(std::lround(twips::ZuPixel(tw) * maßstab_));
}

void TDBGrid::SetAnzeigemaßstab(double maßstab)
{
    if (!(maßstab > 0) || maßstab == maßstab_)
        return;
    // The unscaled row height is kept, so that scaling back and forth (or a height the header
    // will not go below) does not drift; a height set directly meanwhile counts as set at the old
    // scale.
    const int zeile = verticalHeader()->defaultSectionSize();
    if (grundzeile_ <= 0 || zeile != gezeigteZeile_)
        grundzeile_ = zeile / maßstab_;
    maßstab_ = maßstab;
    verticalHeader()->setDefaultSectionSize(std::max(4, int(std::lround(grundzeile_ * maßstab_))));
    gezeigteZeile_ = verticalHeader()->defaultSectionSize();
    // Only the shown widths change: the rows, the current cell and the set widths stay.
    imAufbau_ = true;
    for (int i = 0; i < SpaltenAnzahl(); ++i) {
        const int px = std::max(1, spaltenPixel(spalten_[size_t(i)].Width));
        if (!gestreckt(i) && kopf_->sectionSize(i) != px)
            kopf_->resizeSection(i, px);
    }
    imAufbau_ = false;
    updateGeometries();
}

void TDBGrid::SelBookmarksClear()
{
    markiert_.clear();
    markiertSet_.clear();
    viewport()->update();
}

void TDBGrid::SelBookmarksAdd(const QByteArray& bookmark)
{
    if (bookmark.isEmpty() || markiertSet_.contains(bookmark))
        return;
    markiert_.push_back(bookmark);
    markiertSet_.insert(bookmark);
    viewport()->update();
}

// ----- geometry -------------------------------------------------------------------------------

void TDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (footers_) {
        const int h = fusszeile_->hoehe();
        const QRect vg = viewport()->geometry();
        const int links = verticalHeader()->isHidden() ? vg.left() : vg.left() - verticalHeader()->width();
        fusszeile_->setGeometry(links, vg.bottom() + 1 - h, vg.right() + 1 - links, h);
        fusszeile_->raise();
        // The last rows can scroll up above the footer: the range is that of a viewport less the
        // footer's height (set whole, so that a second call adds nothing).
        verticalScrollBar()->setMaximum(std::max(0, verticalHeader()->length() - (vg.height() - h)));
        fusszeile_->update();
    }
    kopf_->editorenAnordnen();
}

void TDBGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!footers_ || !index.isValid() || hint == PositionAtTop)
        return;
    // A row brought into view behind the footer moves up above it.
    const int sichtbar = viewport()->height() - fusszeile_->hoehe();
    const QRect zelle = visualRect(index);
    if (zelle.isValid() && zelle.bottom() >= sichtbar && zelle.height() <= sichtbar) {
        QScrollBar* leiste = verticalScrollBar();
        leiste->setValue(std::min(leiste->maximum(), leiste->value() + zelle.bottom() + 1 - sichtbar));
    }
}

void TDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0) {
        kopf_->editorenAnordnen();
        fusszeile_->update();
    }
}

void TDBGrid::resizeEvent(QResizeEvent* e)
{
    // Resizes of the viewport arrive here too: the grid's own width decides.
    if (SpringMode && federBreite_ > 0 && width() > 0 && width() != federBreite_) {
        const double faktor = double(width()) / federBreite_;
        for (TDBSpalte& s : spalten_)
            s.Width *= faktor;
        neuAufbauen();
    }
    federBreite_ = width();
    QTableView::resizeEvent(e);
    updateGeometries();
}

void TDBGrid::PunktAbfragen(const QPoint& p, int& zeile, int& spalte) const
{
    const QRect vg = viewport()->geometry();
    const QPoint v = p - vg.topLeft();
    spalte = p.x() < vg.left() ? -1 : columnAt(v.x());
    if (footers_ && fusszeile_->geometry().contains(p))
        zeile = -6;
    else if (p.y() < vg.top())
        zeile = -1;
    else
        zeile = rowAt(v.y());
}

void TDBGrid::Scroll(int spalten, int zeilen)
{
    if (spalten != 0) {
        const int erste = columnAt(0);
        int ziel = kopf_->visualIndex(std::max(0, erste)) + spalten;
        ziel = std::clamp(ziel, 0, std::max(0, SpaltenAnzahl() - 1));
        const int logisch = kopf_->logicalIndex(ziel);
        if (logisch >= 0)
            horizontalScrollBar()->setValue(kopf_->sectionPosition(logisch));
    }
    if (zeilen != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + zeilen * verticalHeader()->defaultSectionSize());
}

int TDBGrid::LeftCol() const
{
    return columnAt(0);
}

void TDBGrid::SetLeftCol(int spalte)
{
    if (spalte < 0 || spalte >= SpaltenAnzahl() || kopf_->isSectionHidden(spalte))
        return;
    updateGeometries();  // the scroll range of the current columns
    horizontalScrollBar()->setValue(kopf_->sectionPosition(spalte));
}

void TDBGrid::PostMsg(int nummer)
{
    QTimer::singleShot(0, this, [this, nummer] { emit PostEvent(nummer); });
}

// ----- events ---------------------------------------------------------------------------------

void TDBGrid::currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher)
{
    // The cell set back where it was: no move for the handlers, and an open editor stays.
    if (zelleWirdWiedergesetzt_) {
        if (aktuell.isValid())
            scrollTo(aktuell);
        viewport()->update();
        return;
    }
    // The key that leaves a cell takes its editor first. A cell refused keeps its editor with the
    // typed text, and the cursor stays in it.
    if (vorher.isValid() && aktuell != vorher && state() == QAbstractItemView::EditingState && !zelleWirdGesetzt_) {
        if (auto* e = qobject_cast<QLineEdit*>(indexWidget(vorher))) {
            const int zeile = vorher.row(), spalte = vorher.column();
            QPointer<QLineEdit> editor(e);
            QPointer<TDBGrid> selbst(this);
            const bool genommen = offeneZelleNehmen(e);
            if (!selbst)
                return;
            if (!genommen) {
                zelleWiederSetzen(zeile, spalte);
                return;
            }
            // Taken: the editor closes without being taken a second time.
            if (editor && indexWidget(modell_->index(zeile, spalte)) == editor)
                QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    if (pufferZeileVerlassen(aktuell, vorher))
        return;
    QTableView::currentChanged(aktuell, vorher);
    // The highlight moves with the current row.
    viewport()->update();
    if (rs_ && aktuell.isValid() && (!vorher.isValid() || vorher.row() != aktuell.row())) {
        try {
            const QByteArray m = ZeilenBookmark(aktuell.row());
            if (!m.isEmpty())
                rs_->SetBookmark(m);
        } catch (const dao::Fehler&) {
        }
    }
    emit RowColChange();
}

void TDBGrid::keyPressEvent(QKeyEvent* e)
{
    // Every key with a code reaches the handler first; a key it sets to 0 stops here.
    if (KeyDown) {
        int code = Tastencode(e);
        if (code != 0) {
            KeyDown(code, Umschaltzustand(e));
            if (code == 0) {
                e->accept();
                return;
            }
        }
    }
    if (pufferTaste(e))
        return;
    // Enter on a cell of a grid whose cells are edited moves on as Tab does (from a cell being
    // typed the editor has sent it on already).
    if (IstEnter(e) && hasFocus() && ZellenBearbeitbar() && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        e->accept();
        const QScopedValueRollback<bool> zellenweise(EnterZellenweise(), true);
        TabStattEnter(this);
        return;
    }
    // Tab goes from cell to cell with TabAction 2, and so does Enter whatever TabAction says.
    const bool zellenweise = TabAction == 2 || EnterZellenweise();
    // Tab past the row's last cell: the window saves the row.
    if (e->key() == Qt::Key_Tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        && state() != QAbstractItemView::EditingState && amZeilenende()) {
        e->accept();
        Zeilenende();
        return;
    }
    // Ctrl+Tab belongs to the window (its tab control turns the page), not to the cell cursor.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (e->modifiers() & Qt::ControlModifier)
        && state() != QAbstractItemView::EditingState) {
        e->ignore();
        return;
    }
    // A list to read or choose from is one stop: Tab leaves it from any row.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && !ZellenBearbeitbar()) {
        Verlassen(!(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier)));
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && zellenweise && state() != QAbstractItemView::EditingState
        && TabZeilenwechsel(*this, e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier))) {
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && zellenweise && state() != QAbstractItemView::EditingState
        && AmGridende(*this, e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier))) {
        QAbstractScrollArea::focusNextPrevChild(!(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier)));
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && tabTaste(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier), false)) {
        e->accept();
        return;
    }
    const QString t = e->text();
    // Typing on a cell that takes no input (a locked column, a total row) goes nowhere: the user
    // is told so instead of losing the keys unseen.
    if (TipptZeichen(e) && state() != QAbstractItemView::EditingState && ZellenBearbeitbar() && currentIndex().isValid()
        && !(modell_->flags(currentIndex()) & Qt::ItemIsEditable)) {
        NichtTippbarMelden();
        e->accept();
        return;
    }
    if (KeyPress && t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() <= 255 && !(e->modifiers() & Qt::ControlModifier)) {
        int ascii = t[0].unicode();
        KeyPress(ascii);
        if (ascii == 0)
            return;
    }
    QTableView::keyPressEvent(e);
}

bool TDBGrid::ZellenBearbeitbar() const
{
    if (!AllowUpdate)
        return false;
    for (const TDBSpalte& s : spalten_)
        if (s.Visible && !s.Locked && s.AllowFocus)
            return true;
    return false;
}

bool TDBGrid::Verlassen(bool vorwärts)
{
    return TabVerlassen(this, vorwärts);
}

void TDBGrid::keyReleaseEvent(QKeyEvent* e)
{
    if (KeyUp && !e->isAutoRepeat()) {
        int code = Tastencode(e);
        if (code != 0) {
            KeyUp(code, Umschaltzustand(e));
            if (code == 0) {
                e->accept();
                return;
            }
        }
    }
    QTableView::keyReleaseEvent(e);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    emit ClickEvent();
}

void TDBGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    // Reached by Tab (Shift+Tab) on a cell that takes no input, the cursor goes on to the next
    // (previous) one that does, else to the first; a click leaves it where the user pointed.
    // Without a current cell the cursor starts on the first that takes input.
    const bool tab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    const QModelIndex aktuell = currentIndex();
    if (!aktuell.isValid() && ZellenBearbeitbar() && e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason) {
        if (const Tabzelle z = ErsteTabzelle(*this); z.zeile >= 0)
            setCurrentIndex(modell_->index(int(z.zeile), z.spalte));
    } else if (tab && ZellenBearbeitbar() && aktuell.isValid() && state() != QAbstractItemView::EditingState
               && !ZelleTippbar(aktuell.row(), aktuell.column())) {
        Tabzelle z = Tabziel(*this, e->reason() == Qt::BacktabFocusReason);
        if (z.zeile < 0 || z.zeile >= modell_->rowCount())
            z = ErsteTabzelle(*this);
        if (z.zeile >= 0)
            setCurrentIndex(modell_->index(int(z.zeile), z.spalte));
    }
    emit GotFocus();
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    emit DblClick();
}

bool TDBGrid::eventFilter(QObject* o, QEvent* e)
{
    if (o == kopf_->viewport() || o == verticalHeader()->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            mausImKopf_ = true;
        else if (e->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { mausImKopf_ = false; });
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            auto* m = static_cast<QMouseEvent*>(e);
            mausLosMelden(m, w->mapTo(this, m->position().toPoint()));
        }
    }
    return QTableView::eventFilter(o, e);
}

void TDBGrid::mausLosMelden(const QMouseEvent* m, const QPoint& punkt)
{
    // A release that a child passes on to the grid (the corner button ignores the right button)
    // arrives a second time: it is reported once.
    const QPoint global = m->globalPosition().toPoint();
    const std::tuple<quint64, int, int, int> kennung(m->timestamp(), int(m->button()), global.x(), global.y());
    if (kennung == letztesMausLos_)
        return;
    letztesMausLos_ = kennung;
    emit MouseUpEvent(int(m->button()), punkt);
}

long TDBGrid::GeleseneBloecke() const
{
    return modell_->gelesenBloecke;
}

bool TDBGrid::event(QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        // Releases over the heading, the record selectors and the corner reach the grid here.
        auto* m = static_cast<QMouseEvent*>(e);
        mausLosMelden(m, m->position().toPoint());
    } else if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        if (zeigeTip(h->pos(), h->globalPos()))
            return true;
    }
    return QTableView::event(e);
}

bool TDBGrid::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        mausLosMelden(m, viewport()->mapTo(this, m->position().toPoint()));
    } else if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        if (zeigeTip(viewport()->mapTo(this, h->pos()), h->globalPos()))
            return true;
    }
    return QTableView::viewportEvent(e);
}

void TDBGrid::scrollTipZeigen(int leiste, int wert)
{
    if (!FetchScrollTips)
        return;
    // The row at the thumb: the one that would be the top row for this scroll position.
    const int hoehe = std::max(1, verticalHeader()->defaultSectionSize());
    long zeile = leiste == 2 ? long(wert / hoehe) : long(std::max(0, rowAt(0)));
    zeile = std::clamp(zeile, 0L, std::max(0L, ZeilenAnzahl() - 1));
    // The left-most visible column.
    int spalte = columnAt(0);
    if (leiste == 1)
        spalte = kopf_->logicalIndexAt(wert - horizontalScrollBar()->value());
    for (int v = 0; spalte < 0 && v < kopf_->count(); ++v)
        if (!kopf_->isSectionHidden(kopf_->logicalIndex(v)))
            spalte = kopf_->logicalIndex(v);
    QString tip;
    FetchScrollTips(leiste, spalte, ZeilenBookmark(zeile), tip);
    scrollTip_ = tip;
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Beside the thumb: left of the vertical bar, above the horizontal one.
    QScrollBar* bar = leiste == 2 ? verticalScrollBar() : horizontalScrollBar();
    const int spanne = std::max(1, bar->maximum() - bar->minimum());
    const double anteil = double(wert - bar->minimum()) / spanne;
    const QPoint punkt = leiste == 2 ? bar->mapToGlobal(QPoint(-4, int(anteil * bar->height())))
                                     : bar->mapToGlobal(QPoint(int(anteil * bar->width()), -4));
    QToolTip::showText(punkt, QString(tip).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), bar);
}

void TDBGrid::scrollTipVerbergen()
{
    if (scrollTip_.isEmpty())
        return;
    scrollTip_.clear();
    QToolTip::hideText();
}

bool TDBGrid::zeigeTip(const QPoint& p, const QPoint& global)
{
    if (CellTips == 0 || !FetchCellTips)
        return false;
    int zeile = 0, spalte = 0;
    PunktAbfragen(p, zeile, spalte);
    QString tip;
    FetchCellTips(spalte, zeile, tip);
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(global, QString(tip).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    return true;
}
