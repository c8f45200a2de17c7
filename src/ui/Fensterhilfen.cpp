/*
 * Helpers that windows share: they place popups, size grid columns, set up input fields, report
 * refused input, translate colours and open account sheets. The field helpers copy the open
 * client's formats and the program's options into a control at the time of the call, so a later
 * change of settings needs another call. Column widths are worked out in twips from the grid's
 * width, and SpaltenAnwenden follows the change. For refused input, EingabeBereichText builds the
 * message, EingabeBereichMelden shows it and returns the focus, and DatumsfehlerMelden ties that
 * to a date field's signal. The account sheet opener is the one state kept here between calls.
 */
#include "ui/Fensterhilfen.h"

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QSizeGrip>
#include <QToolBar>

#include "base/Format.h"
#include "base/Programm.h"
#include "core/Benutzerrechte.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"

namespace {

int halbGerade(double d)
{
    // Rounding comes before the cast, because int() alone cuts the fraction off: 7.9 would become
    // 7.
    return int(RoundHalfEven(d));
}

}  // namespace

// ----- windows and grid columns ---------------------------------------------------------------

void PopupPositionErmitteln(QWidget* fenster, QWidget* steuerelement, int32_t& x, int32_t& y, bool mitte, QWidget* bezug)
{
    // Without a window or control, x and y keep what the caller put into them.
    if (!fenster || !steuerelement)
        return;
    // geometry() is relative to the control's parent, while mapToGlobal expects coordinates of
    // ziel. A control that sits inside a container rather than directly in the window therefore
    // needs that container as bezug.
    QWidget* ziel = bezug ? bezug : fenster;
    const double tpp = twips::ProPixel();
    const QRect g = steuerelement->geometry();
    const double links = twips::AusPixel(g.left());
    const double oben = twips::AusPixel(g.top());
    const double hoehe = twips::AusPixel(g.height());
    // The point is the control's lower left corner, or its upper left one with mitte.
    const QPoint punkt(halbGerade(links / tpp), halbGerade((mitte ? oben : oben + hoehe) / tpp));
    const QPoint schirm = ziel->mapToGlobal(punkt);
    if (!mitte) {
        x = halbGerade(tpp * schirm.x());
        y = halbGerade(tpp * schirm.y());
    } else {
        // Dividing by 2.5 adds 40 percent of the window's own size. At 15 twips to the pixel, a
        // window 400 pixels wide has 6000 twips and moves x by 2400.
        x = halbGerade(tpp * schirm.x() + twips::AusPixel(fenster->width()) / 2.5);
        y = halbGerade(tpp * schirm.y() + twips::AusPixel(fenster->height()) / 2.5);
    }
}

void StatusHinweisSetzen(QToolBar* band, const QString& text)
{
    // The text goes to the first action of the bar, so a bar used with this must keep its note
    // there. A bar without actions is left alone.
    if (!band || band->actions().isEmpty())
        return;
    band->actions().first()->setText(text);
    band->update();
}

namespace {
// Applies the shares of a grid's columns whenever the grid changes its size.
class Spaltenanteile : public QObject {
public:
    // As a child of the grid the object is deleted with it, and SpaltenanteileHalten finds it
    // again among the grid's children.
    Spaltenanteile(TDBGrid& grid, std::vector<std::pair<int, double>> anteile)
        : QObject(&grid), grid_(grid), anteile_(std::move(anteile))
    {
        grid.installEventFilter(this);
    }
    void anwenden()
    {
        const int breite = grid_.width();
        // A resize that changes only the height stops here and leaves the column widths as they
        // are.
        if (breite <= 0 || breite == angewandt_)
            return;
        // The width is noted even if no column matches yet. Columns added later get their shares
        // at the next change of width or through a new call of SpaltenanteileHalten.
        angewandt_ = breite;
        const double w = twips::AusPixel(breite);
        // The shares are fractions of 1: at 9000 twips a share of 0.25 gives 2250. An entry for a
        // column the grid lacks is passed over.
        for (const auto& [spalte, anteil] : anteile_)
            if (spalte >= 0 && spalte < grid_.SpaltenAnzahl())
                grid_.Columns(spalte).Width = w * anteil;
        grid_.SpaltenAnwenden();
    }
    void ersetzen(std::vector<std::pair<int, double>> anteile)
    {
        anteile_ = std::move(anteile);
        // Forgetting the applied width makes the new shares take effect although the grid has kept
        // its size.
        angewandt_ = -1;
        anwenden();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == &grid_ && e->type() == QEvent::Resize)
            anwenden();
        // False lets the event go on to the grid, which still has to handle its own resize.
        return false;
    }

private:
    TDBGrid& grid_;
    std::vector<std::pair<int, double>> anteile_;
    // The grid width in pixels the shares were last applied to; -1 stands for none and differs
    // from every real width.
    int angewandt_ = -1;
};
} // namespace

void SpaltenanteileHalten(TDBGrid& grid, std::vector<std::pair<int, double>> anteile)
{
    // The shares replace the grid's own scaling of the widths it had.
    grid.SpringMode = false;
    // A grid keeps one such object: a second would set its own shares at every resize too. The
    // class has no Q_OBJECT, so it is found by dynamic_cast and not by qobject_cast.
    for (QObject* kind : grid.children())
        if (auto* da = dynamic_cast<Spaltenanteile*>(kind))
            return da->ersetzen(std::move(anteile));
    (new Spaltenanteile(grid, std::move(anteile)))->anwenden();
}

void SpaltenbreitenAnpassen(TDBGrid& grid, std::vector<float>& liste, bool speichern, bool nachIndex)
{
    // The list holds percentages of the grid's width, so widths saved at one size can be applied
    // at another. Without a width nothing is saved or set.
    const double w = grid.WidthTwips();
    if (w <= 0)
        return;
    int position = 0;
    if (speichern) {
        // Entry 0 stays unused and the visible columns count from 1. In a grid of 9000 twips,
        // columns of 2250 and 4500 with a hidden one between them give 0, 25, 50.
        liste.assign(1, 0.0f);
        for (int i = 0; i < grid.SpaltenAnzahl(); ++i) {
            if (!grid.Columns(i).Visible)
                continue;
            ++position;
            liste.resize(size_t(position) + 1);
            liste[size_t(position)] = float(grid.Columns(i).Width / w * 100.0);
        }
        return;
    }
    for (int i = 0; i < grid.SpaltenAnzahl(); ++i) {
        if (!grid.Columns(i).Visible)
            continue;
        // A list saved above is read by the position among the visible columns. With nachIndex the
        // list is read by the column's own index from 0, hidden columns included, which is the
        // layout SpaltenbreitenWiederherstellen captures.
        const size_t p = nachIndex ? size_t(i) : size_t(++position);
        // A list that is too short leaves the remaining columns at their width.
        if (p < liste.size())
            grid.Columns(i).Width = w * double(liste[p]) / 100.0;
    }
    grid.SpaltenAnwenden();
}

void SpaltenbreitenWiederherstellen(TDBGrid& grid, std::vector<float>& liste, bool erfassen)
{
    if (erfassen) {
        if (grid.SpaltenAnzahl() == 0)
            return;
        // The first column's DefaultValue carries the grid width that the column widths belong to,
        // after a semicolon or as the whole text.
        const QString tag = grid.Columns(0).DefaultValue;
        if (tag.isEmpty())
            return;
        const int semi = tag.indexOf(QLatin1Char(';'));
        const double g = Val(semi < 0 ? tag : tag.mid(semi + 1));
        if (g <= 0)
            return;   // no stored grid width: nothing is captured (widths of 0 would hide every column)
        // With "3;6000" the width is 6000, so a column of 1500 is kept as 25 percent. Restored in
        // a grid of 9000 twips it becomes 2250.
        const double f = 100.0 / g;
        liste.assign(size_t(grid.SpaltenAnzahl()), 0.0f);
        for (int i = 0; i < grid.SpaltenAnzahl(); ++i)
            liste[size_t(i)] = float(grid.Columns(i).Width * f);
        return;
    }
    const double w = grid.WidthTwips();
    for (int i = 0; i < grid.SpaltenAnzahl() && size_t(i) < liste.size(); ++i)
        grid.Columns(i).Width = w * double(liste[size_t(i)]) / 100.0;
    grid.SpaltenAnwenden();
    // Restoring uses the list up. Another restore needs a new capture first, or this single 0
    // would become the first column's width.
    liste.assign(1, 0.0f);
}

void NaechstesFensterAktivieren(QWidget* fenster)
{
    QMdiSubWindow* unter = nullptr;
    // The window passed in may be the content of an MDI window or any widget inside it, so the
    // parents are searched upwards.
    for (QWidget* w = fenster; w; w = w->parentWidget())
        if ((unter = qobject_cast<QMdiSubWindow*>(w)))
            break;
    if (!unter || !unter->mdiArea())
        return;
    // Creation order does not change when a window is activated, so repeated calls go through the
    // windows in turn.
    const QList<QMdiSubWindow*> liste = unter->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    if (liste.size() < 1)
        return;
    const qsizetype i = liste.indexOf(unter);
    // After the last window comes the first: of three, index 2 leads back to index 0. A hidden
    // successor is not activated, and no further one is looked for.
    QMdiSubWindow* ziel = (i < 0 || i == liste.size() - 1) ? liste.first() : liste.at(i + 1);
    if (ziel->isVisible())
        unter->mdiArea()->setActiveSubWindow(ziel);
}

void FensterRahmenSetzen(QWidget* steuerelement, bool an)
{
    if (!steuerelement)
        return;
    // The object name marks the grip as the one set here. Searching direct children only keeps a
    // grip inside a nested control from being taken for it, and a repeated call with the same
    // state adds or removes nothing.
    auto* griff = steuerelement->findChild<QSizeGrip*>(QStringLiteral("Groessenrahmen"), Qt::FindDirectChildrenOnly);
    if (an && !griff) {
        griff = new QSizeGrip(steuerelement);
        griff->setObjectName(QStringLiteral("Groessenrahmen"));
        griff->resize(griff->sizeHint());
        // The lower right corner is worked out for the size the control has now.
        griff->move(steuerelement->width() - griff->width(), steuerelement->height() - griff->height());
        griff->show();
    } else if (!an && griff) {
        // Deleted at once and not later, so that FensterRahmenGesetzt gives the right answer
        // straight after this call.
        delete griff;
    }
    steuerelement->update();
}

bool FensterRahmenGesetzt(const QWidget* steuerelement)
{
    return steuerelement && steuerelement->findChild<QSizeGrip*>(QStringLiteral("Groessenrahmen"), Qt::FindDirectChildrenOnly);
}

// ----- input controls -------------------------------------------------------------------------

void ZahlenfeldEinstellen(TDBNumber& feld, int16_t formatIndex, bool pfeile, const QString& eigenesFormat,
                          bool eigenesFormatAuchEingabe)
{
    // A separator the client has not set leaves the field's own in place.
    const Mandantstatus& m = OffenerMandant();
    if (!m.Dezimaltrennzeichen.isEmpty())
        feld.DecimalPoint = m.Dezimaltrennzeichen.at(0);
    if (!m.Tausendertrennzeichen.isEmpty())
        feld.Separator = m.Tausendertrennzeichen.at(0);
    feld.Gemeinsam12 = 3;
    feld.Keys.F8 = QStringLiteral("{F8}");
    feld.Keys.Clear.clear();
    if (pfeile)
        feld.ArrowKeys = Optionen().AufAbPfeileVerwenden ? 1 : 0;
    // An index that is negative or beyond the client's formats leaves the field's formats as they
    // were.
    if (formatIndex >= 0 && size_t(formatIndex) < m.Zahlenformate.size()) {
        feld.DisplayFormat = m.Zahlenformate[size_t(formatIndex)];
        feld.EditFormat = m.Zahlenformate[size_t(formatIndex)];
    }
    // The caller's own format wins over the client's for display. For typing, the format set above
    // stays unless eigenesFormatAuchEingabe is given.
    if (!eigenesFormat.isEmpty()) {
        feld.DisplayFormat = eigenesFormat;
        if (eigenesFormatAuchEingabe)
            feld.EditFormat = feld.DisplayFormat;
    }
    // Setting the field up must not count as a change by the user. Anzeigen comes last because it
    // has to work with the new separators and formats.
    feld.DataChanged = false;
    feld.Anzeigen();
}

void DatumsfeldEinstellen(TDBDate& feld, bool bereich, bool pfeile)
{
    const Mandantstatus& m = OffenerMandant();
    if (!m.Datumsformat.isEmpty()) {
        feld.DisplayFormat = m.Datumsformat;
        feld.EditFormat = feld.DisplayFormat;
    }
    feld.Gemeinsam12 = 3;
    feld.Keys.F7 = QStringLiteral("{F7}");
    feld.Keys.F8 = QStringLiteral("{F8}");
    feld.Keys.Clear.clear();
    if (pfeile)
        feld.ArrowKeys = Optionen().AufAbPfeileVerwenden ? 1 : 0;
    // Only with bereich is the field limited to the client's fiscal year; otherwise its limits
    // stay. EingabeBereichText names these same limits when a date is refused.
    if (bereich) {
        feld.MinDate = m.GeschäftsjahrVon;
        feld.MaxDate = m.GeschäftsjahrBis;
    }
    feld.DataChanged = false;
    feld.Anzeigen();
}

void TextfeldEinstellen(const dao::RecordsetPtr& rs, TDBText& feld)
{
    try {
        // DataField must be set before this call. Only a text column with a positive size limits
        // the length; without a recordset, without the column or after a database error the length
        // stays, and the keys are still set below.
        if (rs)
            if (dao::Field* f = rs->FindField(feld.DataField); f && f->Size() > 0 && f->Type() == dao::dbText)
                feld.setMaxLength(f->Size());
    } catch (const dao::Fehler&) {
    }
    TextfeldTastenEinstellen(feld);
}

void TextfeldTastenEinstellen(TDBText& feld)
{
    feld.Keys.Clear.clear();
    feld.Keys.F8 = QStringLiteral("{F8}");
    feld.Gemeinsam12 = 3;
}

QString EingabeBereichText(const TDBFeld& feld)
{
    const QString cr = QStringLiteral("\r");
    // A date field's text that is no date at all is named as such, not as out of range.
    auto* datum = qobject_cast<const TDBDate*>(&feld);
    const bool keinDatum = datum && !feld.text().trimmed().isEmpty() && !Date::parseGerman(feld.text().trimmed());
    // So is a number field's text that is no number.
    auto* zahlfeld = qobject_cast<const TDBNumber*>(&feld);
    const bool keineZahl = zahlfeld && !feld.text().trimmed().isEmpty()
                           && !TDBNumber::TextLesen(feld.text(), zahlfeld->DecimalPoint, zahlfeld->Separator);
    // A tag that begins with a backslash loses its first two characters, and the ampersands go as
    // well: "\1Be&trag" is shown as "Betrag". Without a tag the field name is used unchanged.
    QString name = !feld.Tag.isEmpty() ? (feld.Tag.startsWith(QLatin1Char('\\')) ? feld.Tag.mid(2) : feld.Tag) : feld.DataField;
    if (!feld.Tag.isEmpty())
        name.remove(QLatin1Char('&'));
    if (keinDatum || keineZahl)
        return EingabefehlerText(keinDatum, name, feld.text());
    QString t = QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!") + cr + cr;
    if (!name.isEmpty())
        t += QStringLiteral("Eingabefeld: ") + name;
    t += cr + QStringLiteral("Ihre Eingabe: ") + feld.text() + cr + cr;
    // Limits exist for number and date fields only; for a text field the message ends with the
    // input.
    if (auto* zahl = qobject_cast<const TDBNumber*>(&feld)) {
        t += QStringLiteral("Minimalwert: ") + DoubleText(zahl->MinValue) + cr + QStringLiteral("Maximalwert: ")
             + DoubleText(zahl->MaxValue) + cr + cr + QStringLiteral("Bitte korrigieren Sie die Eingabe!");
    } else if (datum) {
        t += QStringLiteral("Minimalwert: ") + Format(Variant(datum->MinDate), QStringLiteral("dd.mm.yyyy")) + cr
             + QStringLiteral("Maximalwert: ") + Format(Variant(datum->MaxDate), QStringLiteral("dd.mm.yyyy")) + cr + cr
             + QStringLiteral("Bitte korrigieren Sie die Eingabe!");
    }
    return t;
}

void EingabeBereichMelden(TDBFeld& feld)
{
    MsgBox(EingabeBereichText(feld), vbOKOnly, Programmtitel());
    // The focus returns after the box has closed. Entering the field can replace the typed text by
    // the stored value, so a caller that wants to keep the text saves it first and sets it again.
    feld.setFocus(Qt::OtherFocusReason);
}

void DatumsfehlerMelden(TDBDate& feld)
{
    // The box takes the focus from the field, which checks its text again: the text reported is
    // kept, so that it is reported once until it is edited.
    static const char* const gemeldet = "qzDatumGemeldet";
    QObject::connect(&feld, &TDBFeld::InvalidRange, &feld, [f = &feld] {
        if (f->property(gemeldet).toString() == f->text())
            return;
        // Noted before the box opens: the box's taking of the focus can raise the signal again
        // while EingabeBereichMelden is still running, and the check above then ends it.
        f->setProperty(gemeldet, f->text());
        EingabeBereichMelden(*f);
    });
    // textEdited comes from the user's typing and not from setText, so putting the same text back
    // does not cause a second report.
    QObject::connect(&feld, &QLineEdit::textEdited, &feld, [f = &feld] { f->setProperty(gemeldet, QVariant()); });
}

void DatensteuerungTooltip(SSDBData& navigator, double x, double y, int32_t anzahl)
{
    // A negative count means that the number is not known or not wanted, and the tooltips go
    // without it. A count of 12 adds " (Datensätze: 12)".
    const QString zusatz = anzahl >= 0 ? QStringLiteral(" (Datensätze: %1)").arg(anzahl) : QString();
    const int teil = navigator.HitTest(x, y);
    switch (teil) {
    case 0: navigator.SetToolTipText(QString()); break;
    case 1:
        navigator.SetToolTipText(!navigator.DisplayText().isEmpty()
                                     ? QStringLiteral("Aktueller Datensatz Feld: ") + navigator.DisplayText()
                                     : QStringLiteral("Aktueller Modus") + zusatz);
        break;
    case 3: navigator.SetToolTipText(QStringLiteral("Erster Datensatz") + zusatz); break;
    case 4: navigator.SetToolTipText(QStringLiteral("Letzter Datensatz") + zusatz); break;
    case 5: navigator.SetToolTipText(QStringLiteral("Vorherige Seite") + zusatz); break;
    case 6: navigator.SetToolTipText(QStringLiteral("Nächste Seite") + zusatz); break;
    case 7: navigator.SetToolTipText(QStringLiteral("Vorheriger Datensatz") + zusatz); break;
    case 8: navigator.SetToolTipText(QStringLiteral("Nächster Datensatz") + zusatz); break;
    case 16: navigator.SetToolTipText(QStringLiteral("Lesezeichen setzen")); break;
    case 17: navigator.SetToolTipText(QStringLiteral("Lesezeichen löschen")); break;
    case 18: navigator.SetToolTipText(QStringLiteral("zu einem Lesezeichen springen")); break;
    // Over a part not listed here the tooltip keeps its last text.
    default: break;
    }
    navigator.Delay = Optionen().VerzögerungVideoleisten;
}

void GridSpaltenTextLeeren(QString& filterText, TDBGrid& grid)
{
    // This is the caller's own copy of the filter; it is emptied together with the column texts so
    // that the two agree.
    filterText.clear();
    for (int i = 0; i < grid.SpaltenAnzahl(); ++i)
        grid.Columns(i).FilterText.clear();
    grid.SpaltenAnwenden();
}

int32_t FarbeUmsetzen(int32_t farbe)
{
    // A value that is not negative is a plain colour, of which the three colour bytes are kept.
    if (farbe >= 0)
        return farbe & 0x00FFFFFF;
    // A system colour has only the top bit and an index in the low byte: 0x80000005 is index 5,
    // the window background. Other negative values become black.
    if ((uint32_t(farbe) & 0xFFFFFF00u) != 0x80000000u)
        return 0;
    // System colours by their index, each the palette role that plays its part here: title
    // bars are drawn in the highlight colours, borders and 3-D edges in the button shades.
    const QPalette p = QApplication::palette();
    QColor c;
    switch (farbe & 0xFF) {
    case 0: c = p.color(QPalette::Mid); break;                                  // scroll bar
    case 1: c = p.color(QPalette::Dark); break;                                 // desktop
    case 2: c = p.color(QPalette::Active, QPalette::Highlight); break;          // active title bar
    case 3: c = p.color(QPalette::Inactive, QPalette::Mid); break;              // inactive title bar
    case 4: c = p.color(QPalette::Window); break;                               // menu
    case 5: c = p.color(QPalette::Base); break;                                 // window background
    case 6: c = p.color(QPalette::Shadow); break;                               // window frame
    case 7: c = p.color(QPalette::WindowText); break;                           // menu text
    case 8: c = p.color(QPalette::Text); break;                                 // window text
    case 9: c = p.color(QPalette::Active, QPalette::HighlightedText); break;    // title bar text
    case 10: c = p.color(QPalette::Button); break;                              // active border
    case 11: c = p.color(QPalette::Inactive, QPalette::Button); break;          // inactive border
    case 12: c = p.color(QPalette::Window); break;                              // application workspace
    case 13: c = p.color(QPalette::Highlight); break;
    case 14: c = p.color(QPalette::HighlightedText); break;
    case 15: c = p.color(QPalette::Button); break;                              // button face
    case 16: c = p.color(QPalette::Mid); break;                                 // button shadow
    case 17: c = p.color(QPalette::Disabled, QPalette::Text); break;            // grey text
    case 18: c = p.color(QPalette::ButtonText); break;
    case 19: c = p.color(QPalette::Inactive, QPalette::BrightText); break;      // inactive title bar text
    case 20: c = p.color(QPalette::Light); break;                               // button highlight
    case 21: c = p.color(QPalette::Shadow); break;                              // 3-D dark shadow
    case 22: c = p.color(QPalette::Midlight); break;                            // 3-D light
    case 23: c = p.color(QPalette::ToolTipText); break;
    case 24: c = p.color(QPalette::ToolTipBase); break;
    case 25: c = p.color(QPalette::Button); break;                              // (unused index)
    case 26: c = p.color(QPalette::Link); break;                                // hot-tracked item
    case 27: c = p.color(QPalette::Active, QPalette::Highlight).lighter(140); break;   // title bar gradient
    case 28: c = p.color(QPalette::Inactive, QPalette::Mid).lighter(120); break;
    case 29: c = p.color(QPalette::Highlight); break;                           // highlighted menu item
    case 30: c = p.color(QPalette::Window); break;                              // menu bar
    default: return 0;
    }
    // Red goes into the lowest byte and blue into the third: red 255, green 128, blue 0 gives 255
    // + 128 * 256 = 33023. The result is fixed at the time of the call and does not follow a later
    // change of palette.
    return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// ----- form helpers ---------------------------------------------------------------------------

void FormularSchriftSetzen(QWidget* formular)
{
    if (!formular)
        return;
    const Schriftangabe& s = Programm().Programmschrift;
    if (s.Name.isEmpty() || s.Groesse <= 0)
        return;
    // The search reaches nested children too, but not the window itself. Changing a copy of each
    // control's font keeps its bold or italic.
    for (QWidget* w : formular->findChildren<QWidget*>()) {
        QFont f = w->font();
        f.setFamily(s.Name);
        f.setPointSizeF(s.Groesse);
        w->setFont(f);
    }
}

void FormularEinrichten(QWidget* formular, const QFont& schrift, int16_t prozent)
{
    if (!formular)
        return;
    // A default QFont stands for no font wanted, and so does one equal to it. The children are set
    // one by one because a control with a font of its own would not take over the window's.
    if (schrift != QFont()) {
        formular->setFont(schrift);
        for (QWidget* w : formular->findChildren<QWidget*>())
            w->setFont(schrift);
    }
    FensterPosition(formular, false, false, prozent, false, false);
}

void EingabefelderSperren(QWidget* formular, bool sperren)
{
    if (!formular)
        return;
    for (QWidget* w : formular->findChildren<QWidget*>()) {
        QString feld;
        if (auto* f = qobject_cast<TDBFeld*>(w))
            feld = f->DataField;
        else
            feld = w->property("DataField").toString();
        // Only bound controls are touched, so buttons stay usable. Unlocking enables every bound
        // control, also one the window had disabled for its own reasons, which it must then
        // disable again.
        if (!feld.isEmpty())
            w->setEnabled(!sperren);
    }
}

void EingabefeldHilfe(QWidget* steuerelement, const Variant& hilfetext)
{
    if (!steuerelement)
        return;
    QString tag, feld;
    if (auto* f = qobject_cast<TDBFeld*>(steuerelement)) {
        tag = f->Tag;
        feld = f->DataField;
    } else {
        tag = steuerelement->property("Tag").toString();
        feld = steuerelement->property("DataField").toString();
    }
    const QString hilfe = hilfetext.isNullOrEmpty() ? QString() : hilfetext.toString();
    QString text;
    // The first text that is not empty wins: the help text passed in, the tag, the field name,
    // then the tooltip. If all are empty, the status text stays as it is.
    if (!hilfe.isEmpty())
        text = hilfe;
    else if (!tag.isEmpty())
        text = tag.startsWith(QLatin1Char('\\')) ? tag.mid(2) : tag;
    else if (!feld.isEmpty())
        text = feld;
    else
        text = steuerelement->toolTip();
    if (!text.isEmpty())
        Statustext(QStringLiteral("Eingabefeld ") + text);
    auto* zeile = qobject_cast<QLineEdit*>(steuerelement);
    // Only plain line edits have their text selected here; the program's own input fields are left
    // out.
    if (zeile && !qobject_cast<TDBFeld*>(steuerelement))
        zeile->setSelection(0, int(zeile->text().size()));
}

namespace {

KontoblattÖffner& kontoblattÖffner()
{
    // Created at the first call, so an opener can be registered during start-up whatever the order
    // in which static objects are built.
    static KontoblattÖffner öffner;
    return öffner;
}

}  // namespace

KontoblattÖffner KontoblattÖffnerSetzen(KontoblattÖffner öffner)
{
    // After the swap the parameter holds the former opener, which is returned so that the caller
    // can put it back later.
    std::swap(kontoblattÖffner(), öffner);
    return öffner;
}

void KontoblattAufrufen(const QString& konto, int16_t jahr, int16_t, int16_t vonMonat, int16_t bisMonat)
{
    if (!BenutzerrechtPrüfen(14) || konto.isEmpty())
        return;
    SanduhrWährend sanduhr;
    Statustext(QStringLiteral("Bitte warten! Programmteil wird geladen..."));
    // A range counts only if both months are given and do not span the whole year: 4 to 6 is
    // passed on as it is, while 1 to 12 or 0 to 6 goes out as 0 and 0.
    const bool monate = vonMonat > 0 && bisMonat > 0 && !(vonMonat == 1 && bisMonat == 12);
    // Until an opener has been registered through KontoblattÖffnerSetzen, the user gets the
    // message below instead.
    if (kontoblattÖffner()) {
        kontoblattÖffner()(konto, jahr, monate ? vonMonat : int16_t(0), monate ? bisMonat : int16_t(0));
        return;
    }
    MsgBox(QStringLiteral("Das Kontenblatt ist in dieser Programmversion noch nicht verfügbar."), vbOKOnly | vbInformation,
           Programmtitel());
}

void DiagrammtypText(QComboBox& box)
{
    static const char* const typen[] = {
        "3D Bar", "2D Bar", "3D Line", "2D Line", "3D Area", "2D Area", "3D Step", "2D Step", "3D Combination",
        "2D Combination", "3D Horizontal Bar", "2D Horizontal Bar", "3D Clustered Bar", "3D Pie", "2D Pie",
        "2D Doughnut", "2D XY", "2D Polar", "2D Radar", "2D Bubble", "2D Hi-Lo", "2D Gantt", "3D Gantt",
        "3D Surface", "2D Contour", "3D Scatter", "3D XYZ"};
    // The entries are appended in table order, so in an empty box "3D Bar" has index 0 and "2D
    // Bar" index 1. The box is not cleared first.
    for (const char* t : typen)
        box.addItem(QString::fromLatin1(t));
    box.setCurrentIndex(0);
}

void EingabeBereichPrüfen(QWidget& steuerelement)
{
    // Nothing is tested here: the caller has already found the value out of range. Unlike
    // EingabeBereichMelden, this replaces a number field's value.
    const QString cr = QStringLiteral("\r");
    QString t = QStringLiteral("Die Eingabe liegt nicht im festgelegten Bereich!") + cr + cr;
    auto* feld = qobject_cast<TDBFeld*>(&steuerelement);
    const QString tag = feld ? feld->Tag : steuerelement.property("Tag").toString();
    const QString daten = feld ? feld->DataField : steuerelement.property("DataField").toString();
    if (!tag.isEmpty())
        t += QStringLiteral("Eingabefeld: ") + QString(tag).remove(QLatin1Char('&'));
    else if (!daten.isEmpty())
        t += QStringLiteral("Eingabefeld: ") + daten;
    auto* zahl = qobject_cast<TDBNumber*>(&steuerelement);
    auto* zeile = qobject_cast<QLineEdit*>(&steuerelement);
    t += cr + QStringLiteral("Ihre Eingabe: ") + (zeile ? zeile->text() : QString()) + cr + cr;
    if (zahl) {
        t += QStringLiteral("Minimalwert: ") + DoubleText(zahl->MinValue) + cr + QStringLiteral("Maximalwert: ")
             + DoubleText(zahl->MaxValue) + cr;
        // The typed text is already in the message by now; setting the minimum earlier would have
        // shown that in its place.
        zahl->SetValue(Variant(zahl->MinValue));
    }
    t += cr + QStringLiteral("Der Minimalwert wird daher eingesetzt! Bitte die Eingabe prüfen");
    MsgBox(t, vbOKOnly, Programmtitel());
    steuerelement.setFocus(Qt::OtherFocusReason);
}

void FeldlängenSetzen(const dao::RecordsetPtr& rs, const std::vector<QLineEdit*>& felder)
{
    if (!rs)
        return;
    for (QLineEdit* e : felder) {
        if (!e)
            continue;
        const QString name = qobject_cast<TDBFeld*>(e) ? qobject_cast<TDBFeld*>(e)->DataField : e->property("DataField").toString();
        // Caught for each field separately, so that an error with one column does not keep the
        // others from getting their length.
        try {
            dao::Field* f = rs->FindField(name);
            if (!f)
                continue;
            // A memo column or one without a size gets 32767, the usual limit of a line edit. A
            // column the recordset lacks was skipped above and keeps its length.
            e->setMaxLength(f->Type() == dao::dbMemo || f->Size() <= 0 ? 32767 : f->Size());
        } catch (const dao::Fehler&) {
        }
    }
}
