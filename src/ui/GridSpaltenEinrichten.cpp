// Applying the built-in column layouts to a grid, a drop-down or a lookup list.
#include "ui/GridSpaltenEinrichten.h"

#include <type_traits>

#include "core/Programmstatus.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"

namespace {

// Sets up the columns of a grid or lookup list in two passes. The generic pass derives visibility
// and format from the field list and the recordset's types; the steps of the built-in layout
// chosen by `art` then override single properties, and SpaltenAnwenden closes the set-up. One
// template serves both controls and leaves out the grid-only parts for lookup lists. To complete
// an existing grid, the same path runs on a temporary grid, from which the lacking columns are
// copied.
const QColor Gelb(255, 255, 0);

// An index outside the client's number formats gives an empty format instead of an access past the
// end. A cost centre gets a number format only while the client does not keep it as text.
QString formatText(const Spaltenformat& f)
{
    switch (f.Art) {
    case Formatart::Zahlenformat:
        return f.Index >= 0 && f.Index < int(OffenerMandant().Zahlenformate.size()) ? OffenerMandant().Zahlenformate[size_t(f.Index)]
                                                                                    : QString();
    case Formatart::Kostenstelle:
        return OffenerMandant().KostenstelleAlsText ? QString() : QStringLiteral("General Number");
    case Formatart::Text:
        break;
    }
    return f.Text;
}

// The type of the recordset field behind a column; nothing when the recordset lacks it.
std::optional<int16_t> feldtyp(const dao::RecordsetPtr& rs, const QString& feld)
{
    if (!rs || feld.isEmpty())
        return std::nullopt;
    // A database error counts like a missing field, so the column merely goes without a type
    // format.
    try {
        if (dao::Field* f = rs->FindField(feld))
            return f->Type();
    } catch (const dao::Fehler&) {
    }
    return std::nullopt;
}

// The generic pass over one column: visibility by the field list, the plain heading, and the
// format of the field's type. A column whose field the recordset lacks gets no format.
void generisch(TDBSpalte& s, const QString& liste, const dao::RecordsetPtr& rs, bool gridFamilie, bool alleZeigen)
{
    const bool gelistet = !s.DataField.isEmpty() && liste.contains(s.DataField, Qt::CaseInsensitive);
    // An empty list shows all columns only for a grid with alleZeigen. In a lookup list it hides
    // every column until a step sets Visible.
    s.Visible = gelistet || (gridFamilie && alleZeigen && liste.isEmpty());
    // Also clears an earlier sort mark, which is why einrichten sets the current mark only after
    // this pass.
    if (gridFamilie)
        s.HeadingStyle = QStringLiteral("Heading");
    if (const auto typ = feldtyp(rs, s.DataField)) {
        switch (*typ) {
        case dao::dbInteger:
        case dao::dbLong:
            s.NumberFormat = QStringLiteral("General Number");
            break;
        case dao::dbCurrency:
            s.NumberFormat = OffenerMandant().Zahlenformate[0];
            break;
        case dao::dbSingle:
        case dao::dbDouble:
            s.NumberFormat = QStringLiteral("Standard");
            break;
        case dao::dbBoolean:
            s.ValueItems.Presentation = 4;
            s.Alignment = 2;
            s.VerticalAlignment = 2;
            break;
        case dao::dbDate:
            s.Alignment = 0;
            s.NumberFormat = QStringLiteral("Short Date");
            break;
        default:
            break;
        }
    }
    if (gridFamilie)
        s.ConvertEmptyCell = 1;
}

// Only values present in the step are written; everything else keeps what the generic pass or an
// earlier step set. Breite is a share of the control's width: 0.25 of 8000 twips gives 2000.
void spalteEinstellen(TDBSpalte& s, const Spaltenschritt& st, double breite)
{
    if (st.Caption)
        s.Caption = *st.Caption;
    if (st.Visible)
        s.Visible = *st.Visible;
    if (st.Format)
        s.NumberFormat = formatText(*st.Format);
    if (st.Alignment)
        s.Alignment = *st.Alignment;
    if (st.Presentation)
        s.ValueItems.Presentation = *st.Presentation;
    if (!st.Werte.empty()) {
        for (const auto& [gespeichert, gezeigt] : st.Werte)
            s.ValueItems.Items.push_back({Variant(gespeichert), gezeigt});
        s.ValueItems.Translate = true;
    }
    if (st.Merge)
        s.Merge = *st.Merge;
    if (st.Locked)
        s.Locked = *st.Locked;
    if (st.Ausdruck)
        s.DefaultValue = *st.Ausdruck;
    if (st.ForeColor)
        s.ForeColor = *st.ForeColor;
    if (st.EllipsisText)
        s.EllipsisText = *st.EllipsisText;
    if (st.Breite)
        s.Width = breite * *st.Breite;
}

// The order matters: the generic pass overwrites visibility, heading style and formats, so the
// sort mark and the layout steps have to follow it. The `if constexpr` blocks keep grid-only
// members from being compiled for a lookup list.
template <class C>
void einrichten(int16_t art, const dao::RecordsetPtr& rs, C& c, const QString& sortFeld, const QString& sortRichtung, bool alleZeigen,
                bool verbergen)
{
    constexpr bool gridFamilie = std::is_base_of_v<TDBGrid, C>;
    const QString liste = Feldliste(art);
    SpaltenAusdrückeSetzen(c, art);

    bool warVerborgen = true;
    if constexpr (gridFamilie) {
        // Remembers the state before hiding, so that a grid its window had already hidden is not
        // shown by the set-up.
        warVerborgen = c.isHidden();
        if (verbergen)
            c.hide();
    }
    for (int i = 0; i < c.SpaltenAnzahl(); ++i)
        generisch(c.Columns(i), liste, rs, gridFamilie, alleZeigen);
    if constexpr (gridFamilie) {
        if (verbergen && !warVerborgen)
            c.show();
        // The sort mark; lookup lists have no heading styles.
        if (const int i = sortFeld.isEmpty() ? -1 : c.SpaltenIndex(sortFeld); i >= 0)
            c.Columns(i).HeadingStyle = sortRichtung == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
    }

    // Read once before the steps, so that all width shares refer to the same total.
    const double breite = c.WidthTwips();
    for (const Spaltenschritt& st : Spaltenschritte(art)) {
        // A step without a field name applies to the whole control; it never reaches the column
        // part below.
        if (st.Feld.isEmpty()) {
            if (st.HeadLines)
                c.HeadLines = *st.HeadLines;
            if (st.ExtendRightColumn)
                c.ExtendRightColumn = *st.ExtendRightColumn;
            if constexpr (gridFamilie) {
                if (st.SpringMode)
                    c.SpringMode = *st.SpringMode;
                if (st.RecordSelectors)
                    c.SetRecordSelectors(*st.RecordSelectors);
                if (st.GelberFuss) {
                    c.SetColumnFooters(true);
                    c.FooterStyle.BackColor = Gelb;
                }
            }
            // Covers all columns at once; a later step for a single column can still set Merge or
            // Locked differently.
            if (st.AlleSpaltenZusammenfassen)
                for (int i = 0; i < c.SpaltenAnzahl(); ++i) {
                    c.Columns(i).Merge = 1;
                    c.Columns(i).Locked = true;
                }
            continue;
        }
        const int i = c.SpaltenIndex(st.Feld);
        // A layout may name fields for which this control has no column; such a step is skipped.
        if (i < 0)
            continue;
        spalteEinstellen(c.Columns(i), st, breite);
        if (st.Position)
            c.SetOrder(i, *st.Position);
    }
    c.SpaltenAnwenden();
}

}  // namespace

// Captures `art` by value, so the function stays usable after this call returns. Calling again
// with another number replaces it.
void SpaltenAusdrückeSetzen(TDBGrid& grid, int16_t art)
{
    grid.SpaltenAusdruck = [art](const QString& feld) { return SpaltenAusdruckVon(art, feld); };
}

void SpaltenAusdrückeSetzen(TDBCombo& liste, int16_t art)
{
    liste.SpaltenAusdruck = [art](const QString& feld) { return SpaltenAusdruckVon(art, feld); };
}

void GridSpaltenEinrichten(int16_t art, const dao::RecordsetPtr& rs, TDBGrid& c, const QString& sortFeld, const QString& sortRichtung,
                           bool alleZeigen, bool verbergen)
{
    einrichten(art, rs, c, sortFeld, sortRichtung, alleZeigen, verbergen);
}

// For a lookup list the sort arguments, alleZeigen and verbergen have no effect, as they are used
// only in the grid branches.
void GridSpaltenEinrichten(int16_t art, const dao::RecordsetPtr& rs, TDBCombo& c, const QString& sortFeld, const QString& sortRichtung,
                           bool alleZeigen, bool verbergen)
{
    einrichten(art, rs, c, sortFeld, sortRichtung, alleZeigen, verbergen);
}

// Adds built-in columns that the grid lacks; columns already there keep their settings. Does
// nothing without a recordset, from which the default columns are built.
void GridSpaltenErgänzen(int16_t art, const dao::RecordsetPtr& rs, TDBGrid& c, const QString& sortFeld, const QString& sortRichtung)
{
    if (!rs)
        return;
    // The built-in columns as a grid without stored layout would get them.
    TDBGrid vorgabe;
    // Takes over the real grid's width, because the layout's column widths are shares of it. The
    // lower bound keeps them usable for a very narrow grid: 40 pixels count as 100.
    vorgabe.resize(std::max(c.width(), 100), 100);
    SpaltenAusdrückeSetzen(vorgabe, art);
    vorgabe.DatenQuelleSetzen(rs);
    GridSpaltenEinrichten(art, rs, vorgabe, sortFeld, sortRichtung, false, false);
    bool neu = false;
    for (int i = 0; i < vorgabe.SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = vorgabe.Columns(i);
        // Columns are matched by their field name, so one without a field cannot be compared and
        // is left out.
        if (s.DataField.isEmpty() || c.SpaltenIndex(s.DataField) >= 0)
            continue;
        const int index = c.AddColumn(s.DataField, s.Caption, s.Width);
        // Copies the whole column, including format, visibility and value items, over the one just
        // added.
        c.Columns(index) = s;
        // The temporary grid can have more columns than this one: place 11 in a grid that now has
        // 9 columns becomes 8. The count already includes the new column, so the upper bound is at
        // least 0.
        c.SetOrder(index, std::clamp(vorgabe.Order(i), 0, c.SpaltenAnzahl() - 1));
        neu = true;
    }
    // Applied once after the loop, and not at all when nothing was added.
    if (neu)
        c.SpaltenAnwenden();
}
