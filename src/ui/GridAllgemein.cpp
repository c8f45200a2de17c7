/*
 * Equips the data grids and lists with layouts, sort marks, red negative numbers, footer totals
 * and filter conditions. A layout is loaded first, then the sort styles are completed and the sort
 * order is read back from the column headings. Filter texts of the columns are gathered into a
 * list, from which one builder makes an SQL condition with placeholders and the matching values.
 * The grid's DefaultValue serves several of these steps, as its part before the first semicolon is
 * the column's SQL expression. Letter search and table designer are reached through replaceable
 * functions held here.
 */
#include "ui/GridAllgemein.h"

#include <QFile>
#include <QMenu>

#include "base/Format.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/FilterBedingung.h"

QString GridLayoutDatei()
{
    // The directory is joined without a separator, so it has to end with one already.
    return Programm().GlobalesVerzeichnis + QStringLiteral("QZBuchTabellenLayout.GRD");
}

QString SpaltenAusdruck(const QString& defaultValue)
{
    // The part after the first semicolon holds other column data, such as a stored width:
    // "Konten.Nr;12.5" gives "Konten.Nr", and a text without a semicolon is returned whole.
    const int semi = defaultValue.indexOf(QLatin1Char(';'));
    return semi < 0 ? defaultValue : defaultValue.left(semi);
}

// ----- layouts and sort styles ----------------------------------------------------------------

void GridLayoutLaden(TDBGrid& grid, const QString& layoutName, QString& sortFeld, QString& sortRichtung, bool& nichtGeladen)
{
    // Assumed until the opposite is proved: only a layout that is found under its name and also
    // loads clears the flag. The caller can tell from it that the columns still need their own
    // set-up.
    nichtGeladen = true;
    grid.LayoutFileName = GridLayoutDatei();
    grid.LayoutName = layoutName;
    if (grid.Layouts().Item(layoutName) && grid.LoadLayout())
        nichtGeladen = false;
    if (nichtGeladen)
        grid.ClearFields();
    // Has to follow the loading, because the layout may bring its own styles and the heading marks
    // from which the sort order is read.
    GridSortStileEinrichten(grid, sortFeld, sortRichtung);
}

namespace {

// The styles "Aufsteigend" and "Absteigend" below "Heading", each with its arrow picture from the
// picture folder, or the theme's sort arrow when the file is missing. A list that has
// them already (from a loaded layout) gets no second copy.
template <typename Liste>
void sortStileAnlegen(Liste& liste)
{
    for (const bool auf : {true, false}) {
        const QString name = auf ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
        TDBStil* stil = liste.Styles(name);
        // A style that came with the layout keeps its own picture file and settings; only a
        // missing one is created with the values below.
        if (!stil) {
            stil = &liste.AddStyle(name, QStringLiteral("Heading"));
            stil->PictureFile = Programm().Grafikverzeichnis + (auf ? QStringLiteral("SortAufsteigend") : QStringLiteral("SortAbsteigend"))
                                + QStringLiteral(".bmp");
            stil->PicturePosition = 3;
            stil->TransparentPicture = true;
        }
        // A style that already has its picture is left alone, so repeated calls do not load the
        // file again.
        if (!stil->Picture.isNull())
            continue;
        QPixmap bild;
        // The picture counts as found only if it can also be decoded; an unreadable file leads to
        // the theme's arrow just as a missing one does.
        if (!stil->PictureFile.isEmpty() && QFile::exists(stil->PictureFile) && bild.load(stil->PictureFile)) {
            // The bitmap's transparent area is worked out from its edges, as the file itself need
            // not carry a mask.
            if (stil->TransparentPicture)
                bild.setMask(bild.createHeuristicMask());
            stil->Picture = bild;
        } else {
            // Without the user's file the arrow is the theme's sort picture; the grid's own
            // drawn arrow only where no theme is installed.
            const QIcon thema = Bild(QString(), auf ? QStringLiteral("SortAufsteigend") : QStringLiteral("SortAbsteigend"), 16);
            stil->Picture = thema.isNull() ? QPixmap() : thema.pixmap(16, 16);
            if (stil->Picture.isNull())
                stil->Picture = SortPfeil(auf);
        }
    }
}

// The first column marked with a sort style (and a data field): its sort field by `feldVon` and
// its direction; the caller's values stay when no column is marked.
template <typename Liste, typename FeldVon>
void sortierungAusStilen(const Liste& liste, QString& sortFeld, QString& sortRichtung, FeldVon feldVon)
{
    for (int i = 0; i < liste.SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = liste.Columns(i);
        // Any heading style other than "Heading" is taken as a sort mark. Columns without a data
        // field cannot be sorted by and are passed over.
        if (s.HeadingStyle.compare(QStringLiteral("Heading"), Qt::CaseInsensitive) == 0 || s.DataField.isEmpty())
            continue;
        const QString feld = feldVon(s);
        if (!feld.isEmpty())
            sortFeld = feld;
        // Only "Aufsteigend" means ascending; each other mark is read as descending.
        sortRichtung = s.HeadingStyle.compare(QStringLiteral("Aufsteigend"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ASC")
                                                                                                      : QStringLiteral("DESC");
        // The search ends at the first marked column, so a second mark further right has no
        // influence on the order.
        return;
    }
}

// Numeric columns (fields of types 3 to 7) get the red negative numbers; columns whose field is
// missing get nothing.
template <typename Liste>
void minuswerteRot(Liste& liste, const dao::RecordsetPtr& rs)
{
    if (!rs)
        return;
    for (int i = 0; i < liste.SpaltenAnzahl(); ++i) {
        // The try block sits inside the loop so that an error at one column does not keep the
        // following ones from being marked.
        try {
            dao::Field* f = rs->FindField(liste.Columns(i).DataField);
            if (f && f->Type() >= dao::dbInteger && f->Type() <= dao::dbDouble)
                liste.Columns(i).MinusRot = true;
        } catch (const dao::Fehler&) {
        }
    }
}

}  // namespace

void GridSortStileEinrichten(TDBGrid& grid, QString& sortFeld, QString& sortRichtung)
{
    sortStileAnlegen(grid);
    sortierungAusStilen(grid, sortFeld, sortRichtung, [](const TDBSpalte& s) {
        // A stored expression comes first, since it also works for computed columns. Without one
        // the name is put together from table and field: "Konten" and "KontoNr" give
        // "Konten.KontoNr", and an empty table name leaves just the field.
        const QString ausdruck = SpaltenAusdruck(s.DefaultValue).trimmed();
        if (!ausdruck.isEmpty())
            return ausdruck;
        return (s.TableText.isEmpty() ? QString() : s.TableText + QLatin1Char('.')) + s.DataField;
    });
    grid.Refresh();
}

void GridLayoutLaden(TDBCombo& liste, const QString& layoutName, QString& sortFeld, QString& sortRichtung, bool& nichtGeladen)
{
    nichtGeladen = true;
    liste.LayoutFileName = GridLayoutDatei();
    liste.LayoutName = layoutName;
    if (liste.LayoutVorhanden() && liste.LoadLayout())
        nichtGeladen = false;
    if (nichtGeladen)
        liste.ClearFields();
    ComboSortStileEinrichten(liste, sortFeld, sortRichtung);
}

void ComboSortStileEinrichten(TDBCombo& liste, QString& sortFeld, QString& sortRichtung)
{
    sortStileAnlegen(liste);
    // Unlike in the grid, the plain field name serves as the sort field here; DefaultValue and
    // table name are not consulted.
    sortierungAusStilen(liste, sortFeld, sortRichtung, [](const TDBSpalte& s) { return s.DataField; });
    liste.SpaltenAnwenden();
}

void GridLayoutSpeichern(TDBGrid& grid)
{
    // A grid marked as reset must not store its present columns as the layout, and without a
    // layout name or file there is no place to store them.
    if (grid.LayoutZurückgesetzt || grid.LayoutName.isEmpty() || grid.LayoutFileName.isEmpty())
        return;
    grid.Layouts().Add(grid.LayoutName);
}

void GridMinuswerteRot(TDBGrid& grid, const dao::RecordsetPtr& rs)
{
    minuswerteRot(grid, rs);
    grid.Refresh();
}

void DropDownMinuswerteRot(TDBDropDown& liste, const dao::RecordsetPtr& rs)
{
    minuswerteRot(liste, rs);
    liste.Refresh();
}

void ComboMinuswerteRot(TDBCombo& liste, const dao::RecordsetPtr& rs)
{
    minuswerteRot(liste, rs);
    liste.SpaltenAnwenden();
}

QString StapelNrText(const Variant& wert)
{
    // A missing batch number reads the same as an open batch with number 0.
    if (wert.isNullOrEmpty())
        return QStringLiteral("Offen(0)");
    // Text is passed through unchanged, so a value that is already worded is not formatted a
    // second time.
    if (!wert.isNumber())
        return wert.toString();
    // The sign carries the state: 12 becomes "Offen(12)", while -12 becomes "Zu" without its
    // number. The backslashes keep the letters from being read as format characters.
    return Format(wert, QStringLiteral("\\O\\f\\f\\e\\n\\(#0);\\Z\\u;;"));
}

void StapelNrTexteSetzen(TDBGrid& grid)
{
    // The function refers to the grid it is stored in, so it must not be copied to anything that
    // outlives that grid. It replaces a FormatText set before, and columns other than StapelNr
    // keep their text.
    grid.FormatText = [&grid](int spalte, const Variant& wert, const QByteArray&, QString& text) {
        if (grid.Columns(spalte).DataField.compare(QStringLiteral("StapelNr"), Qt::CaseInsensitive) == 0)
            text = StapelNrText(wert);
    };
}

// ----- menu -----------------------------------------------------------------------------------

QStringList TabellenFunktionenEinträge(bool druckUndSuche, bool designZeigen, bool designAn, bool designerAus)
{
    // An empty designer hook locks the entry as well, so the menu never offers a designer that
    // nobody has installed.
    const bool gesperrt = designerAus || Optionen().SperreMaskenGenerator || !TabellenDesignerAufruf();
    const QString aus = gesperrt ? QStringLiteral("1") : QString();
    QStringList e;
    e << QStringLiteral("Tabellen-Designer aufrufen;Generator;") + aus;
    // The parts of an entry are separated by semicolons, with the lock in third place and the
    // check mark in fourth. Design mode does not depend on the designer hook, so its lock is
    // worked out separately from the one above.
    QString design = QStringLiteral("Design-Modus;Gestalten;")
                     + ((designerAus || Optionen().SperreMaskenGenerator) ? QStringLiteral("1") : QString()) + QStringLiteral(";");
    // "1" or "0" shows the state of design mode; with the fourth part left empty the entry carries
    // no state at all.
    if (!designerAus && designZeigen)
        design += designAn ? QStringLiteral("1") : QStringLiteral("0");
    e << design;
    if (druckUndSuche) {
        e << QStringLiteral("Tabelle ausdrucken;Drucken");
        // The empty third part has to stay, otherwise the "1" for the active option would land in
        // the place of the lock.
        e << QStringLiteral("Erweiterte Buchstabensuche;Suchen;;") + (Optionen().ErweiterteBuchstabensuche ? QStringLiteral("1") : QString());
        e << QString() << QStringLiteral("Abbruch;Ende");
    } else {
        e << QString() << QStringLiteral("Abbruch;Ende");
    }
    return e;
}

int TabellenFunktionenMenue(QWidget* formular, bool druckUndSuche, bool designZeigen, bool designAn, bool designerAus)
{
    return PopupAuswahl(TabellenFunktionenEinträge(druckUndSuche, designZeigen, designAn, designerAus), true, formular,
                        QStringLiteral("Tabellen-Funktionen"), 0, 0);
}

// ----- account lookup -----------------------------------------------------------------------

void KontoAnzeigeSetzen(TDBCombo& liste)
{
    // The bound value takes precedence; the typed text is used as the account number only when
    // nothing is bound.
    QString konto = liste.BoundText();
    if (konto.isEmpty() && !liste.Text().isEmpty())
        konto = liste.Text();
    const auto& tabelle = OffenerMandant().KontenTabelle;
    if (konto.isEmpty() || !tabelle)
        return;
    try {
        // This moves the current record of the open client's account table, which other code
        // reaches through the same object, so nobody may rely on its position across this call.
        tabelle->Seek(QStringLiteral("="), {Variant(konto)});
        // An unknown number leaves the text as it was typed.
        if (tabelle->NoMatch())
            return;
        liste.SetText(tabelle->Value(QStringLiteral("KontoNr")).toString() + QLatin1Char(' ')
                      + tabelle->Value(QStringLiteral("Bezeichnung")).toString());
        // Setting the display text is no input by the user, so the change mark is taken back
        // afterwards.
        liste.DataChanged = false;
    } catch (const dao::Fehler&) {
    }
}

// ----- totals ---------------------------------------------------------------------------------

namespace {

// Whether a column shows amounts: a currency field, or a computed number (a sum of the monthly
// values, a debit or credit picked by a condition, whose type follows its first value: no field
// of a table) shown under an amount format with two decimals. A stored number of another type
// (a rate, a count) is no amount.
bool Betragsspalte(const dao::Field& feld, const TDBSpalte& s)
{
    const int16_t typ = feld.Type();
    if (typ == dao::dbCurrency)
        return true;
    // A field with a source table is a stored one, and its type alone decides: anything but
    // currency is no amount, whatever its number format looks like.
    if (!feld.SourceTable().isEmpty())
        return false;
    if (typ != dao::dbInteger && typ != dao::dbLong && typ != dao::dbSingle && typ != dao::dbDouble)
        return false;
    // For a computed number the format decides: a double shown as "#,##0.00" is totalled, the same
    // double shown as "0" is not.
    const QString f = s.NumberFormat.trimmed();
    return f.contains(QStringLiteral("0.00")) || f.compare(QStringLiteral("Standard"), Qt::CaseInsensitive) == 0
           || f.compare(QStringLiteral("Currency"), Qt::CaseInsensitive) == 0 || f.compare(QStringLiteral("Fixed"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void GridSpaltenSummen(const dao::RecordsetPtr& rs, TDBGrid& grid)
{
    if (!grid.ColumnFooters() || !rs)
        return;
    try {
        // Each shown amount column is read in one pass of the recordset's own statement and summed
        // exactly; stepping a clone through 100 000 rows took seconds.
        const int felder = rs->FieldCount();
        for (int f = 0; f < felder; ++f) {
            // Columns are matched by field name, so a field the grid does not show is skipped
            // without reading its values.
            TDBSpalte* s = grid.Spalte(rs->Fields(f).Name());
            if (!s)
                continue;
            if (!Betragsspalte(rs->Fields(f), *s)) {
                // A number that is no amount shows no total.
                const int16_t typ = rs->Fields(f).Type();
                if (typ >= dao::dbCurrency && typ <= dao::dbDouble)
                    s->FooterText.clear();
                // Columns outside that type range keep the footer they had.
                continue;
            }
            Currency summe;
            // A hidden column shows no footer: it is not read.
            if (s->Visible)
                for (const Variant& v : rs->Spaltenwerte(f))
                    if (!v.isNullOrEmpty())
                        summe += v.toCurrency();
            // A sum of zero gives an empty footer. This also empties the footer of a hidden amount
            // column, because its sum stays at zero without being read.
            s->FooterText = summe.isZero() ? QString() : Format(Variant(summe), s->NumberFormat);
        }
    } catch (const dao::Fehler&) {
    }
    // Reached after a database error too, so the footers set up to that point are shown.
    grid.Refresh();
}

void GridArraySpaltenSummen(const ArrayObjekt& array, TDBGrid& grid, bool nullZeigen)
{
    if (!grid.ColumnFooters())
        return;
    // Dimension 1 of the array holds the rows and dimension 2 the columns. A column number of the
    // array is used directly as the grid's column index, and numbers the grid does not have are
    // skipped.
    for (int c = array.LowerBound(2); c <= array.UpperBound(2); ++c) {
        const int index = c;
        if (index < 0 || index >= grid.SpaltenAnzahl())
            continue;
        TDBSpalte& s = grid.Columns(index);
        // The declared type of the array column decides here, not its values or the number format;
        // other columns lose their footer text.
        if (array.DefaultColumnType(c) != Arraytyp::Currency) {
            s.FooterText.clear();
            continue;
        }
        Currency summe;
        for (int z = array.LowerBound(1); z <= array.UpperBound(1); ++z) {
            const Variant v = array.Value(z, c);
            if (!v.isNullOrEmpty())
                summe += v.toCurrency();
        }
        // With nullZeigen a zero total is written out in the column's format, otherwise the footer
        // stays empty.
        s.FooterText = summe.isZero() && !nullZeigen ? QString() : Format(Variant(summe), s.NumberFormat);
    }
    if (nullZeigen) {
        // The array's last column is highlighted in green, provided the grid has a column at that
        // index.
        const int letzte = array.UpperBound(2);
        if (letzte >= 0 && letzte < grid.SpaltenAnzahl())
            grid.Columns(letzte).FooterBackColor = QColor(0, 255, 0);
    }
    grid.Refresh();
}

// ----- filter condition -----------------------------------------------------------------------

namespace {

std::optional<bool> wahrheitswert(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("ja") || t == QStringLiteral("wahr") || t == QStringLiteral("true"))
        return true;
    if (t == QStringLiteral("nein") || t == QStringLiteral("falsch") || t == QStringLiteral("false"))
        return false;
    // Numbers count as truth values too: "0" is false, "1" and "-1" are true. Anything unreadable
    // gives no value, which the builder treats as no condition.
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        return d != 0;
    return std::nullopt;
}

// The value of a filter text in a number column when it holds a decimal comma or thousands
// points and reads as a German number; nothing otherwise (then it is a pattern).
std::optional<Variant> deutscheZahl(int16_t typ, const QString& text)
{
    const QString t = text.trimmed();
    const bool zahlenfeld = typ == dao::dbCurrency || typ == dao::dbInteger || typ == dao::dbLong || typ == dao::dbSingle
                            || typ == dao::dbDouble;
    // The comma or point is what separates an exact number from a beginning: "119,00" goes on to
    // be parsed, "119" is left to the pattern search.
    if (!zahlenfeld || !(t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('.'))))
        return std::nullopt;
    const auto c = Currency::parseGerman(t);
    if (!c)
        return std::nullopt;
    // The value takes the kind of its column: a currency column is compared with an exact currency
    // value, the other number types with a double.
    if (typ == dao::dbCurrency)
        return Variant(*c);
    return Variant(c->toDouble());
}

}  // namespace

Filterbedingung FilterBedingungBauen(const std::vector<Filterspalte>& spalten)
{
    // Each placeholder and its value are added in the same branch, because the values are bound by
    // position. "Mül" on Konten.[Bezeichnung] and "119,00" on a currency column Betrag give
    // "(Konten.[Bezeichnung] LIKE ? AND Betrag = ?)" with the values "Mül*" and 119.
    Filterbedingung b;
    QStringList teile;
    for (const Filterspalte& s : spalten) {
        if (!s.Sichtbar || s.Text.trimmed().isEmpty() || s.Ausdruck.isEmpty())
            continue;
        // A number typed as the list shows it ("119,00", "1.190,50") is that number; digits
        // alone stay a beginning ("11" finds 110 and 119).
        if (const auto zahl = deutscheZahl(s.Typ, s.Text)) {
            teile << s.Ausdruck + QStringLiteral(" = ?");
            b.Werte.push_back(*zahl);
            continue;
        }
        switch (s.Typ) {
        case dao::dbText:
        case dao::dbMemo:
        case dao::dbCurrency:
        case dao::dbInteger:
        case dao::dbLong:
        case dao::dbSingle:
        case dao::dbDouble:
            teile << s.Ausdruck + QStringLiteral(" LIKE ?");
            // The text goes in untrimmed, so a leading blank belongs to the pattern, and wildcards
            // typed by the user stay in effect.
            b.Werte.emplace_back(s.Text + QLatin1Char('*'));
            break;
        case dao::dbBoolean:
            // A text that is no truth value adds nothing, so the column does not restrict the
            // rows; the date case below behaves alike.
            if (const auto w = wahrheitswert(s.Text)) {
                teile << s.Ausdruck + QStringLiteral(" = ?");
                b.Werte.emplace_back(*w);
            }
            break;
        case dao::dbDate:
            if (const auto d = Date::parseGerman(s.Text.trimmed())) {
                teile << s.Ausdruck + QStringLiteral(" = ?");
                b.Werte.emplace_back(d->dateOnly());
            }
            break;
        default:
            break;
        }
    }
    // The parentheses keep the condition together when a caller joins it with others. Without a
    // usable filter text both the condition and the value list stay empty.
    if (!teile.isEmpty())
        b.Text = QLatin1Char('(') + teile.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    return b;
}

Filterbedingung FilterTextErmitteln(TDBGrid& grid, const dao::RecordsetPtr& rs)
{
    std::vector<Filterspalte> spalten;
    for (int i = 0; i < grid.SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = grid.Columns(i);
        // Without a recordset no column is taken, and the result is an empty condition.
        if (!s.Visible || s.FilterText.trimmed().isEmpty() || !rs)
            continue;
        dao::Field* f = nullptr;
        try {
            f = rs->FindField(s.DataField);
        } catch (const dao::Fehler&) {
        }
        if (!f)
            continue;
        Filterspalte fs;
        // The name a query gives to a column need not be known in its WHERE clause, so a table
        // field is named by its source, as in Konten.[KontoNr]. A computed column uses its stored
        // expression; if that is empty, the builder drops the column.
        fs.Ausdruck = !f->SourceField().isEmpty() ? f->SourceTable() + QStringLiteral(".[") + f->SourceField() + QLatin1Char(']')
                                                  : SpaltenAusdruck(s.DefaultValue);
        fs.Typ = f->Type();
        fs.Text = s.FilterText;
        spalten.push_back(fs);
    }
    return FilterBedingungBauen(spalten);
}

Filterbedingung ArrayFilterTextErmitteln(TDBGrid& grid)
{
    std::vector<Filterspalte> spalten;
    for (int i = 0; i < grid.SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = grid.Columns(i);
        if (!s.Visible || s.DefaultValue.isEmpty())
            continue;
        // Without a recordset there are no field types, so each column is treated as text and
        // compared by its beginning, unless the user's text is empty, which the builder skips.
        spalten.push_back({SpaltenAusdruck(s.DefaultValue), dao::dbText, s.FilterText, true});
    }
    return FilterBedingungBauen(spalten);
}

// ----- hooks ----------------------------------------------------------------------------------

Buchstabensuche& BuchstabensucheAufruf()
{
    // The built-in letter search is in place from the first call on, so callers need no test for
    // an empty function until someone installs one.
    static Buchstabensuche suche = [](int z, QString& t, const dao::RecordsetPtr& rs, const QString& f) {
        FilterBedingung(int16_t(z), t, rs, f);
    };
    return suche;
}

Buchstabensuche BuchstabensucheSetzen(Buchstabensuche suche)
{
    // After the swap the parameter holds the previous function, which is returned so that the
    // caller can put it back later.
    std::swap(BuchstabensucheAufruf(), suche);
    return suche;
}

TabellenDesignerHaken& TabellenDesignerAufruf()
{
    // Starts out empty, and the menu checks for that before it offers the designer.
    static TabellenDesignerHaken designer;
    return designer;
}

TabellenDesignerHaken TabellenDesignerSetzen(TabellenDesignerHaken designer)
{
    // Works like the letter search above; setting an empty function locks the designer's menu
    // entry again.
    std::swap(TabellenDesignerAufruf(), designer);
    return designer;
}
