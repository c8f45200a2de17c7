// The grid's layouts: a file holding one JSON object whose members are the named layouts.
// A layout keeps what the user can change in a grid: captions, colours, styles, row height, and
// per column its data field, order, width, caption, format, alignment, colours, heading style,
// font, visibility and merging. Of a column's DefaultValue it keeps only the width after ";":
// the SQL expression of a computed column is never read from the file, it comes from the
// grid's SpaltenAusdruck (the built-in columns of the list), so a shared file cannot put SQL
// into a query.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "platform/controls/TDBGridIntern.h"
#include "platform/ini/IniDatei.h"

namespace {

// An unset colour is written as an empty text, which the reading overload turns back into an unset
// one. HexRgb drops the alpha value, so QColor(10, 20, 30) becomes "#0a141e" and a
// half-transparent colour comes back opaque.
QString farbe(const QColor& c)
{
    return c.isValid() ? c.name(QColor::HexRgb) : QString();
}

// A missing member or one that is no text gives an empty string here and so an invalid QColor. The
// painting code asks isValid() and falls back to the next style or the palette, so unset must not
// turn into black.
QColor farbe(const QJsonValue& v)
{
    const QString t = v.toString();
    return t.isEmpty() ? QColor() : QColor(t);
}

// Writes name, parent and picture as well, though stilAusJson does not read them back:
// LayoutAnwenden takes those three itself for the named styles.
QJsonObject stilAlsJson(const TDBStil& s)
{
    QJsonObject o;
    o[QStringLiteral("name")] = s.Name;
    o[QStringLiteral("parent")] = s.Parent;
    o[QStringLiteral("back")] = farbe(s.BackColor);
    o[QStringLiteral("fore")] = farbe(s.ForeColor);
    o[QStringLiteral("valign")] = s.VerticalAlignment;
    o[QStringLiteral("picture")] = s.PictureFile;
    o[QStringLiteral("bold")] = s.Bold;
    o[QStringLiteral("italic")] = s.Italic;
    return o;
}

// Members the object lacks are reset, not kept: colours become unset, bold and italic false, the
// vertical alignment 2. An empty object therefore clears a style's look, while its Name, Parent
// and PictureFile stay untouched.
void stilAusJson(TDBStil& s, const QJsonObject& o)
{
    s.BackColor = farbe(o[QStringLiteral("back")]);
    s.ForeColor = farbe(o[QStringLiteral("fore")]);
    s.VerticalAlignment = int16_t(o[QStringLiteral("valign")].toInt(2));
    s.Bold = o[QStringLiteral("bold")].toBool();
    s.Italic = o[QStringLiteral("italic")].toBool();
}

// The file's layouts; nothing for a missing or unreadable file.
std::optional<QJsonObject> dateiLesen(const QString& pfad)
{
    QFile f(pfad);
    if (pfad.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError fehler{};
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &fehler);
    // Valid JSON with something other than an object at the top, such as an array, counts as
    // unreadable too, since layouts are looked up by member name.
    if (fehler.error != QJsonParseError::NoError || !d.isObject())
        return std::nullopt;
    return d.object();
}

// JSON knows fewer types than Variant: whole and fractional numbers both go in as double, and a
// value that is neither Boolean, number nor Null goes in as its text and is read back as text.
QJsonValue wertAlsJson(const Variant& v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isNumber())
        return v.toDouble();
    if (v.isNull())
        return QJsonValue();
    return v.toString();
}

// Counterpart of wertAlsJson. As JSON does not tell whole numbers from fractions, the type is
// chosen by the value: 5.0 comes back as the int32 5, while 2.5 stays a double.
Variant wertAusJson(const QJsonValue& v)
{
    if (v.isBool())
        return Variant(v.toBool());
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The range test keeps the cast to int32 within bounds. The limit is exclusive, so
        // 2147483646 becomes an int32 and 2147483647 stays a double.
        if (d == std::floor(d) && std::abs(d) < 2147483647.0)
            return Variant(int32_t(d));
        return Variant(d);
    }
    if (v.isString())
        return Variant(v.toString());
    // Reached for JSON null, a missing member, an array or an object.
    return Variant::null();
}

}  // namespace

// Holds what a column carries by itself. Its place in the grid and its DefaultValue are not
// written here; TDBGrid::LayoutAlsJson adds the place and the width part of DefaultValue, because
// only the grid knows the order.
QJsonObject SpalteAlsJson(const TDBSpalte& s)
{
    QJsonObject c;
    c[QStringLiteral("dataField")] = s.DataField;
    c[QStringLiteral("caption")] = s.Caption;
    c[QStringLiteral("width")] = s.Width;
    c[QStringLiteral("visible")] = s.Visible;
    c[QStringLiteral("locked")] = s.Locked;
    c[QStringLiteral("allowFocus")] = s.AllowFocus;
    c[QStringLiteral("allowSizing")] = s.AllowSizing;
    c[QStringLiteral("numberFormat")] = s.NumberFormat;
    c[QStringLiteral("alignment")] = s.Alignment;
    c[QStringLiteral("headAlignment")] = s.HeadAlignment;
    c[QStringLiteral("headingStyle")] = s.HeadingStyle;
    c[QStringLiteral("back")] = farbe(s.BackColor);
    c[QStringLiteral("fore")] = farbe(s.ForeColor);
    c[QStringLiteral("headBack")] = farbe(s.HeadBackColor);
    c[QStringLiteral("headFore")] = farbe(s.HeadForeColor);
    c[QStringLiteral("footerBack")] = farbe(s.FooterBackColor);
    c[QStringLiteral("footerFore")] = farbe(s.FooterForeColor);
    c[QStringLiteral("bold")] = s.Bold;
    c[QStringLiteral("italic")] = s.Italic;
    c[QStringLiteral("merge")] = s.Merge;
    c[QStringLiteral("convertEmptyCell")] = s.ConvertEmptyCell;
    c[QStringLiteral("ellipsisText")] = s.EllipsisText;
    c[QStringLiteral("valign")] = s.VerticalAlignment;
    QJsonObject werte;
    werte[QStringLiteral("translate")] = s.ValueItems.Translate;
    werte[QStringLiteral("presentation")] = s.ValueItems.Presentation;
    QJsonArray einträge;
    for (const TDBValueItem& it : s.ValueItems.Items) {
        QJsonObject e;
        // The value keeps its JSON type, so that an item for the number 1 is not read back as one
        // for the text "1".
        e[QStringLiteral("value")] = wertAlsJson(it.Value);
        e[QStringLiteral("display")] = it.DisplayValue;
        einträge.append(e);
    }
    werte[QStringLiteral("items")] = einträge;
    c[QStringLiteral("valueItems")] = werte;
    return c;
}

// Missing members are treated in two ways: those read with the column's own value as default keep
// it (data field, caption, width, locking, focus, empty-cell conversion, ellipsis, vertical
// alignment), the others fall back to a fixed default. Calling it on a column already in use can
// therefore reset its colours, format and merging.
void SpalteAusJson(TDBSpalte& s, const QJsonObject& c)
{
    s.DataField = c[QStringLiteral("dataField")].toString(s.DataField);
    s.Caption = c[QStringLiteral("caption")].toString(s.Caption);
    s.Width = c[QStringLiteral("width")].toDouble(s.Width);
    s.Visible = c[QStringLiteral("visible")].toBool(true);
    s.Locked = c[QStringLiteral("locked")].toBool(s.Locked);
    s.AllowFocus = c[QStringLiteral("allowFocus")].toBool(s.AllowFocus);
    s.AllowSizing = c[QStringLiteral("allowSizing")].toBool(true);
    s.NumberFormat = c[QStringLiteral("numberFormat")].toString();
    // With 3 the model aligns by the value, numbers right and the rest left (GridModell::data); a
    // heading with 3 is centred (GridKopf::paintSection).
    s.Alignment = int16_t(c[QStringLiteral("alignment")].toInt(3));
    s.HeadAlignment = int16_t(c[QStringLiteral("headAlignment")].toInt(3));
    s.HeadingStyle = c[QStringLiteral("headingStyle")].toString(QStringLiteral("Heading"));
    s.BackColor = farbe(c[QStringLiteral("back")]);
    s.ForeColor = farbe(c[QStringLiteral("fore")]);
    s.HeadBackColor = farbe(c[QStringLiteral("headBack")]);
    s.HeadForeColor = farbe(c[QStringLiteral("headFore")]);
    s.FooterBackColor = farbe(c[QStringLiteral("footerBack")]);
    s.FooterForeColor = farbe(c[QStringLiteral("footerFore")]);
    s.Bold = c[QStringLiteral("bold")].toBool();
    s.Italic = c[QStringLiteral("italic")].toBool();
    s.Merge = int16_t(c[QStringLiteral("merge")].toInt());
    s.ConvertEmptyCell = int16_t(c[QStringLiteral("convertEmptyCell")].toInt(s.ConvertEmptyCell));
    s.EllipsisText = c[QStringLiteral("ellipsisText")].toBool(s.EllipsisText);
    s.VerticalAlignment = int16_t(c[QStringLiteral("valign")].toInt(s.VerticalAlignment));
    // Layouts stored before value items were kept leave the column's own items as they are.
    if (c.contains(QStringLiteral("valueItems"))) {
        const QJsonObject werte = c[QStringLiteral("valueItems")].toObject();
        s.ValueItems.Translate = werte[QStringLiteral("translate")].toBool();
        s.ValueItems.Presentation = int16_t(werte[QStringLiteral("presentation")].toInt());
        // The stored list replaces the column's items. Without the clear, applying a layout to the
        // same column twice would double them.
        s.ValueItems.Items.clear();
        for (const QJsonValue& v : werte[QStringLiteral("items")].toArray()) {
            const QJsonObject e = v.toObject();
            s.ValueItems.Items.push_back({wertAusJson(e[QStringLiteral("value")]), e[QStringLiteral("display")].toString()});
        }
    }
}

// The helpers above are local to this translation unit; this pair makes them available through the
// header to other users of stored styles.
QJsonObject StilAlsJson(const TDBStil& s)
{
    return stilAlsJson(s);
}

void StilAusJson(TDBStil& s, const QJsonObject& o)
{
    stilAusJson(s, o);
}

// Columns are listed by their index, not as they appear on screen; the visible place goes into
// "order". LayoutAnwenden depends on this pairing when it moves the columns back into place.
QByteArray TDBGrid::LayoutAlsJson() const
{
    QJsonObject o;
    o[QStringLiteral("caption")] = caption_;
    o[QStringLiteral("headLines")] = HeadLines;
    o[QStringLiteral("appearance")] = Appearance;
    o[QStringLiteral("back")] = farbe(BackColor);
    o[QStringLiteral("fore")] = farbe(ForeColor);
    o[QStringLiteral("selectedBack")] = farbe(SelectedBackColor);
    o[QStringLiteral("selectedFore")] = farbe(SelectedForeColor);
    o[QStringLiteral("allowRowSizing")] = AllowRowSizing;
    o[QStringLiteral("recordSelectors")] = RecordSelectors();
    o[QStringLiteral("extendRightColumn")] = ExtendRightColumn;
    o[QStringLiteral("springMode")] = SpringMode;
    o[QStringLiteral("columnFooters")] = footers_;
    o[QStringLiteral("alternating")] = AlternatingRowStyle;
    o[QStringLiteral("rowHeight")] = RowHeightTwips();
    o[QStringLiteral("highlightRowStyle")] = stilAlsJson(HighlightRowStyle);
    o[QStringLiteral("evenRowStyle")] = stilAlsJson(EvenRowStyle);
    o[QStringLiteral("oddRowStyle")] = stilAlsJson(OddRowStyle);
    o[QStringLiteral("filterBarStyle")] = stilAlsJson(FilterBarStyle);
    o[QStringLiteral("footerStyle")] = stilAlsJson(FooterStyle);
    QJsonArray stile;
    for (const TDBStil& s : stile_)
        stile.append(stilAlsJson(s));
    o[QStringLiteral("styles")] = stile;
    QJsonArray spalten;
    for (int i = 0; i < SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = spalten_[size_t(i)];
        QJsonObject c = SpalteAlsJson(s);
        c[QStringLiteral("order")] = Order(i);
        // Only the part after the first semicolon is kept: "Menge*Preis;1200" gives "1200".
        // Without a semicolon the note is empty, and loading then adds none.
        const int semi = s.DefaultValue.indexOf(QLatin1Char(';'));
        c[QStringLiteral("widthNote")] = semi < 0 ? QString() : s.DefaultValue.mid(semi + 1);
        spalten.append(c);
    }
    o[QStringLiteral("columns")] = spalten;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The text is checked before anything is assigned, so a false return leaves the grid as it was.
// After that the layout is applied as a whole: most settings it lacks go to their defaults, and
// the grid's columns are replaced by those listed.
bool TDBGrid::LayoutAnwenden(const QByteArray& json)
{
    QJsonParseError fehler{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &fehler);
    if (fehler.error != QJsonParseError::NoError || !d.isObject())
        return false;
    const QJsonObject o = d.object();
    caption_ = o[QStringLiteral("caption")].toString();
    HeadLines = int16_t(o[QStringLiteral("headLines")].toInt(1));
    Appearance = int16_t(o[QStringLiteral("appearance")].toInt(1));
    BackColor = farbe(o[QStringLiteral("back")]);
    ForeColor = farbe(o[QStringLiteral("fore")]);
    SelectedBackColor = farbe(o[QStringLiteral("selectedBack")]);
    SelectedForeColor = farbe(o[QStringLiteral("selectedFore")]);
    AllowRowSizing = o[QStringLiteral("allowRowSizing")].toBool();
    SetRecordSelectors(o[QStringLiteral("recordSelectors")].toBool(true));
    ExtendRightColumn = o[QStringLiteral("extendRightColumn")].toBool();
    SpringMode = o[QStringLiteral("springMode")].toBool();
    AlternatingRowStyle = o[QStringLiteral("alternating")].toBool();
    // A layout with no row height, or with zero or less, leaves the current height alone.
    if (const double h = o[QStringLiteral("rowHeight")].toDouble(); h > 0)
        SetRowHeightTwips(h);
    stilAusJson(HighlightRowStyle, o[QStringLiteral("highlightRowStyle")].toObject());
    stilAusJson(EvenRowStyle, o[QStringLiteral("evenRowStyle")].toObject());
    stilAusJson(OddRowStyle, o[QStringLiteral("oddRowStyle")].toObject());
    stilAusJson(FilterBarStyle, o[QStringLiteral("filterBarStyle")].toObject());
    stilAusJson(FooterStyle, o[QStringLiteral("footerStyle")].toObject());
    for (const QJsonValue& v : o[QStringLiteral("styles")].toArray()) {
        const QJsonObject so = v.toObject();
        const QString name = so[QStringLiteral("name")].toString();
        // A style is found by its name, so an entry without one could not be referred to by any
        // column and is passed over.
        if (name.isEmpty())
            continue;
        TDBStil& st = AddStyle(name, so[QStringLiteral("parent")].toString());
        stilAusJson(st, so);
        st.PictureFile = so[QStringLiteral("picture")].toString();
    }
    std::vector<TDBSpalte> neu;
    std::vector<std::pair<int, int>> reihenfolge;
    for (const QJsonValue& v : o[QStringLiteral("columns")].toArray()) {
        const QJsonObject c = v.toObject();
        // Starts from a new column, not from the grid's old one of the same data field. What the
        // layout does not hold, such as FilterText and FooterText, begins with the type's own
        // default.
        TDBSpalte s;
        SpalteAusJson(s, c);
        // Looked up by the data field, so SpalteAusJson must have filled it first. A grid without
        // SpaltenAusdruck gives its columns an empty expression.
        const QString ausdruck = SpaltenAusdruck ? SpaltenAusdruck(s.DataField) : QString();
        const QString breite = c[QStringLiteral("widthNote")].toString();
        s.DefaultValue = breite.isEmpty() ? ausdruck : ausdruck + QLatin1Char(';') + breite;
        // Must run before push_back, while neu.size() is still this column's index. A column
        // without a stored order takes its place in the list: the third one gets position 2.
        reihenfolge.emplace_back(c[QStringLiteral("order")].toInt(int(neu.size())), int(neu.size()));
        neu.push_back(s);
    }
    // Sections back to their natural order before the stored order is applied.
    for (int i = 0; i < horizontalHeader()->count(); ++i)
        if (horizontalHeader()->visualIndex(i) != i)
            horizontalHeader()->moveSection(horizontalHeader()->visualIndex(i), i);
    // The sections were put back while the header still showed the old columns. From here on the
    // indexes in reihenfolge mean the new ones, which is why SetOrder waits until after
    // neuAufbauen.
    spalten_ = std::move(neu);
    SetColumnFooters(o[QStringLiteral("columnFooters")].toBool());
    neuAufbauen();
    // Pairs sort by position, then by index, so two columns claiming the same place are applied in
    // list order. Stored orders 2, 0, 1 give the pairs (0,1), (1,2), (2,0): column 1 is placed
    // first, then 2, then 0.
    std::sort(reihenfolge.begin(), reihenfolge.end());
    for (const auto& [position, index] : reihenfolge)
        SetOrder(index, std::clamp(position, 0, SpaltenAnzahl() - 1));
    return true;
}

// Picks the layout LayoutName out of the file LayoutFileName and hands it on as JSON bytes, the
// form LayoutAnwenden takes. Without the file, the name or an object under that name it returns
// false and the grid keeps its look.
bool TDBGrid::LoadLayout()
{
    const auto datei = dateiLesen(LayoutFileName);
    if (!datei || LayoutName.isEmpty() || !datei->contains(LayoutName))
        return false;
    const QJsonValue v = datei->value(LayoutName);
    if (!v.isObject())
        return false;
    return LayoutAnwenden(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// Stores the grid's present look under the name, replacing a layout already stored there; the
// other layouts in the file's object are kept.
bool TDBLayouts::Add(const QString& name)
{
    if (name.isEmpty() || grid_->LayoutFileName.isEmpty())
        return false;
    // Taken from the grid before the file is replaced, so the callback has only to merge it in.
    const QJsonObject layout = QJsonDocument::fromJson(grid_->LayoutAlsJson()).object();
    // The callback works on the contents it is handed, not on an earlier read through dateiLesen,
    // so layouts added to the file in the meantime are carried over. Without a file the object
    // starts empty.
    return DateiUnterOrdnersperreErsetzen(grid_->LayoutFileName, [&](const std::optional<QByteArray>& alt) -> std::optional<QByteArray> {
        QJsonObject datei;
        if (alt) {
            const QJsonDocument d = QJsonDocument::fromJson(*alt);
            if (d.isObject())
                datei = d.object();
        }
        datei[name] = layout;
        return QJsonDocument(datei).toJson(QJsonDocument::Indented);
    });
}

bool TDBLayouts::Remove(const QString& name)
{
    if (name.isEmpty() || grid_->LayoutFileName.isEmpty())
        return false;
    // The callback returns new contents only when the name was really there. For a missing file,
    // unreadable contents or an unknown name it returns nothing, so there is nothing to write.
    return DateiUnterOrdnersperreErsetzen(grid_->LayoutFileName, [&](const std::optional<QByteArray>& alt) -> std::optional<QByteArray> {
        if (!alt)
            return std::nullopt;
        const QJsonDocument d = QJsonDocument::fromJson(*alt);
        if (!d.isObject() || !d.object().contains(name))
            return std::nullopt;
        QJsonObject datei = d.object();
        datei.remove(name);
        return QJsonDocument(datei).toJson(QJsonDocument::Indented);
    });
}

// Finds a layout by its exact name, upper and lower case distinguished, and gives the name back. A
// member that is no object does not count, as LoadLayout could not apply it.
std::optional<QString> TDBLayouts::Item(const QString& name) const
{
    const auto datei = dateiLesen(grid_->LayoutFileName);
    if (!datei)
        return std::nullopt;
    for (auto it = datei->begin(); it != datei->end(); ++it)
        if (it.key() == name && it.value().isObject())
            return it.key();
    return std::nullopt;
}

// The index starts at 0 and follows the sorted names, not the order of storing: after "B" is added
// to "A" and "C", "C" moves from 1 to 2. The file is read anew on each call, so an index from an
// earlier Count may be past the end and then gives nothing.
std::optional<QString> TDBLayouts::Item(int index) const
{
    const auto datei = dateiLesen(grid_->LayoutFileName);
    if (!datei || index < 0 || index >= datei->size())
        return std::nullopt;
    return datei->keys().at(index);
}

// A missing or unreadable file counts as one without layouts.
int TDBLayouts::Count() const
{
    const auto datei = dateiLesen(grid_->LayoutFileName);
    return datei ? int(datei->size()) : 0;
}
