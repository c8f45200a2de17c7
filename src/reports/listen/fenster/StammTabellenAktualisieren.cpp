// The refresh of the list window (a record list into grid 1, a computed list through the
// evaluation into grid 2, then sorting, footers and tools) and the commands of its tool bar.
#include "reports/listen/fenster/StammTabellenIntern.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include "core/Benutzerrechte.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "posting/Kontenabfragen.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/listen/Listenauswahl.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Sortierung.h"
#include "ui/clsGrid.h"
#include "ui/clsMenuBar.h"
#include "ui/datsuche.h"

using listenfenster::Farbe;
using listenfenster::IstJournal;
using listenfenster::t;

// ----- the refresh ------------------------------------------------------------------------------

ListeOptionen StammTabellen::optionenLesen() const
{
    // Takes one snapshot of the inputs, so that the whole refresh works with the same values even
    // if a control changes meanwhile.
    ListeOptionen o;
    for (int i = 0; i < 3; ++i) {
        const QComboBox* c = Combo1[size_t(i)];
        const auto it = rahmen_.find(c->objectName());
        // The third value says whether the list is shown. It is asked with isHidden() on the
        // frame, since that is what gets hidden, and the answer is right even before the window is
        // on screen.
        o.Combo1[size_t(i)] = {int16_t(c->currentIndex()), c->currentText(), !it->second->isHidden() && !c->isHidden()};
        // A hidden list for which the panel defines no entries counts as no choice, whatever index
        // the control still has.
        if (it->second->isHidden() && panel_.finde(c->objectName()) && panel_.finde(c->objectName())->Items.isEmpty())
            o.Combo1[size_t(i)].ListIndex = -1;
    }
    // No selection (a negative value) is passed on as 0. Code that needs the difference has to ask
    // the control.
    for (int i = 0; i < 2; ++i)
        o.SSDBOptSet1[size_t(i)] = int16_t(std::max(0, SSDBOptSet1[size_t(i)]->Value()));
    for (int i = 0; i < 4; ++i)
        o.Check1[size_t(i)] = Check1[size_t(i)]->isChecked() ? 1 : 0;
    o.NrSuchvorlage = NrSuchvorlage->currentData().toString();
    o.TDBCombo1Enabled = TDBCombo1->isEnabled() && !rahmen_.at(QStringLiteral("TDBCombo1"))->isHidden();
    // The first entry stands for no choice, so the value stays at its default until a later entry
    // is selected.
    if (TDBCombo1->currentIndex() > 0)
        o.TDBCombo1 = Variant(TDBCombo1->currentData().toString());
    o.NrVonBisEnabled = NrVonBis->isEnabled() && !rahmen_.at(QStringLiteral("NrVonBis"))->isHidden();
    o.NrVonBis = NrVonBis->text();
    // The first date's frame decides for both. Hidden dates are passed as Null, so that values
    // left in them do not restrict the list.
    const bool datum = !rahmen_.at(QStringLiteral("VonBisDatum(0)"))->isHidden();
    for (int i = 0; i < 2; ++i)
        o.VonBisDatum[size_t(i)] = datum ? VonBisDatum[size_t(i)]->Value() : Variant::null();
    o.StartBelegNr = StartbelegNr->text().trimmed();
    o.Sonderzahlung = Sonderzahlung->Value();
    return o;
}

// The one way to refresh: it reads the options, then fills grid 1 from a statement or grid 2 from
// a computation, and finally sets the tools. Changed options, filters, sorting, searching and the
// change of year all end here.
void StammTabellen::DatenNeuErmitteln()
{
    // Filling the grids and controls can raise events that ask for a refresh again; such nested
    // calls are dropped. Without an open client database there is nothing to read.
    if (inRefresh_ || !OffenerMandant().MandantDatenbank)
        return;
    inRefresh_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Remembered because rebuilding a grid can take the focus away. During the first load there is
    // no earlier focus to return to.
    QWidget* fokus = z_.Geladen ? QApplication::focusWidget() : nullptr;
    const ListeOptionen o = optionenLesen();
    if (IstBerechneteListe(z_.Listenart))
        berechnungAnzeigen(o);
    else
        tabelleAnzeigen(o);
    refreshEnde();
    // The request for a new layout is used up by this refresh; later ones keep the columns until
    // somebody sets it again.
    z_.NeuAufbau = false;
    QApplication::restoreOverrideCursor();
    inRefresh_ = false;
    // After a change in the filter bar the focus is not moved, so the user can go on typing there.
    // A control the refresh has hidden is not focused either.
    if (fokus && !z_.FilterAktualisierung && fokus->isVisible())
        fokus->setFocus();
}

// Number of the column set for grid 1. A grouping has its own set: the journal list with entry 2
// in Combo1(1) gives 502, the EG list with entry 1 gives 601. The history gives 7002 plus the
// index of Combo1(0), where no choice (-1) counts as 0. Other lists use their list type.
int16_t StammTabellen::gridCode() const
{
    const int16_t a = z_.Listenart;
    const int g = Combo1[1]->currentIndex();
    if (a == Listenarten::Journalliste && g > 0)
        return int16_t(500 + g);
    if (a == Listenarten::EGListe && g > 0)
        return int16_t(600 + g);
    if (a == Listenarten::Journalhistorie)
        return int16_t(7002 + std::max(0, Combo1[0]->currentIndex()));
    return a;
}

// Shows a record list in grid 1. It settles the grouping, builds the statement, then on a new
// layout the columns, opens the records and binds them. Later refreshes exchange the records and
// keep the columns.
void StammTabellen::tabelleAnzeigen(const ListeOptionen& optionen)
{
    // Created on first use and kept, so the two signals are connected once and one event causes
    // one refresh.
    if (!GridNeuSortSelekt) {
        GridNeuSortSelekt = new clsGrid(this);
        connect(GridNeuSortSelekt, &clsGrid::GridNeuSelektieren, this, [this] {
            // The filter text and its values are taken over together, since the values belong to
            // the places in that text. The flag around the refresh tells DatenNeuErmitteln() to
            // leave the focus alone.
            z_.GridFilterText = GridNeuSortSelekt->FilterSuchText();
            z_.GridFilterWerte = GridNeuSortSelekt->FilterWerte();
            z_.SortFeld = GridNeuSortSelekt->GridSortFeld();
            z_.FilterAktualisierung = true;
            DatenNeuErmitteln();
            z_.FilterAktualisierung = false;
        });
        connect(GridNeuSortSelekt, &clsGrid::GridNeuSortieren, this, [this] {
            // The former field is saved before it is overwritten. A click on a heading also
            // switches the extended sort off, because otherwise the new order would not show.
            z_.SortFeldVorher = z_.SortFeld;
            z_.GridFilterText = GridNeuSortSelekt->FilterSuchText();
            z_.GridFilterWerte = GridNeuSortSelekt->FilterWerte();
            z_.SortFeld = GridNeuSortSelekt->GridSortFeld();
            z_.SortRichtung = GridNeuSortSelekt->GridSortRichtung();
            z_.ErwSortierungAktiv = false;
            DatenNeuErmitteln();
        });
    }
    // The grouping of the journal lists comes first: the layout is the grouping's. A grouping
    // empties the number range and gives it the label of its field.
    ListeOptionen o = optionen;
    if (z_.NeuAufbau) {
        JournalGruppierungSetzen(z_, o);
        suchangaben_ = SuchangabenLeeren(suchangaben_);
        // Both the control and the copy in o are emptied. The options were read before the
        // grouping was set, so clearing the control alone would still bring the old range into the
        // statement.
        if (z_.NrVonBisLeeren) {
            o.NrVonBis.clear();
            NrVonBis->clear();
            NrVonBis->setProperty("Tag", z_.NrVonBisTag);
            tagAnzeigen(NrVonBis, z_.NrVonBisTag);
        }
    }
    // The columns are built the first time and whenever a new layout was asked for. This is
    // decided before z_ is replaced below, because the copy already has NeuAufbau switched off.
    const bool neu = !gridGebunden_ || z_.NeuAufbau;
    // On an ordinary refresh the sort field held by the grid's helper wins; if it has none, the
    // present one stays.
    if (z_.Geladen && !z_.NeuAufbau && gridGebunden_)
        z_.SortFeld = GridNeuSortSelekt->GridSortFeld().isEmpty() ? z_.SortFeld : GridNeuSortSelekt->GridSortFeld();
    // The statement is formed in a copy, which replaces z_ as a whole once the layout and its
    // sorting are settled.
    Listenzustand probe = z_;
    probe.NeuAufbau = false;   // the grouping is set
    ListenauswahlBilden(probe, o);
    // The names of this refresh decide the layout.
    if (neu) {
        if (gridGebunden_ && TDBGrid1->SpaltenAnzahl() > 0)
            SpaltenbreitenWiederherstellen(*TDBGrid1, spaltenbreiten_, true);
        // The columns of the new layout come from the new statement, never from the rows shown.
        TDBGrid1->DatenQuelleSetzen(nullptr);
        // Column 0 is removed until none is left, because the remaining ones move up after each
        // removal.
        while (TDBGrid1->SpaltenAnzahl() > 0)
            TDBGrid1->RemoveColumn(0);
        bool nichtGeladen = true;
        QString sortFeld = probe.SortFeld, richtung = probe.SortRichtung;
        GridLayoutLaden(*TDBGrid1, probe.Listenname, sortFeld, richtung, nichtGeladen);
        layoutGeladen_ = !nichtGeladen;
        // A stored layout can bring its own sorting. The statement was already composed with the
        // earlier one, so it has to be composed again, or heading mark and row order would
        // disagree.
        if (layoutGeladen_ && !sortFeld.isEmpty()) {
            probe.SortFeld = sortFeld;
            probe.SortRichtung = richtung;
            probe.AbfrageSQL = ListenabfrageZusammensetzen(probe);
        }
    }
    z_ = probe;
    if (QAction* s = Werkzeug(QStringLiteral("Suchen")))
        s->setEnabled(z_.SuchenAktiv);

    dao::RecordsetPtr rs;
    try {
        rs = ListenabfrageÖffnen(z_);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!\r") + dao::Fehlerzeilen(f) + QStringLiteral("\r\r") + z_.AbfrageSQL);
        // No rows of other options stand under these options.
        Data1.reset();
        TDBGrid1->DatenQuelleSetzen(nullptr);
        return;
    }
    Data1 = rs;
    TDBGrid1->DatenQuelleSetzen(rs);
    if (neu) {
        SSDBData1->DataField = z_.Videofeld;
        SusaMonatswerteAnzeigen = z_.SusaMonatswerte;
        // Without a stored layout the columns are created from the records and the column set;
        // with one, they exist already and are merely completed.
        if (!layoutGeladen_) {
            GridSpaltenEinrichten(gridCode(), rs, *TDBGrid1, z_.SortFeld, z_.SortRichtung, true, z_.Geladen);
        } else {
            // Built-in columns added since the layout was stored reach it too.
            GridSpaltenErgänzen(gridCode(), rs, *TDBGrid1, z_.SortFeld, z_.SortRichtung);
            if (spaltenbreiten_.size() > 1)
                SpaltenbreitenWiederherstellen(*TDBGrid1, spaltenbreiten_, false);
        }
        TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
        // In this list the user marks several rows for the command to work on. The other lists
        // start with single selection, and SelektivDruck can switch it later.
        TDBGrid1->MultiSelect = z_.Listenart == Listenarten::Hochzaehlautomatik ? 1 : 0;
        if (z_.Listenart == Listenarten::Hochzaehlautomatik)
            TDBGrid1->SelectedBackColor = QColor(0, 128, 128);
        TDBGrid1->SetFilterBar(true);
        GridMinuswerteRot(*TDBGrid1, rs);
        if (IstJournal(z_.Listenart)) {
            // The batch column reads "Offen(n)" and "Zu".
            if (TDBSpalte* stapel = TDBGrid1->Spalte(QStringLiteral("StapelNr")))
                stapel->NumberFormat = FormatTextEreignis();
            StapelNrTexteSetzen(*TDBGrid1);
        }
        // Binds the sort and filter helper to the new columns, so these must be complete by now.
        // When the layout stays, the other branch hands over just the new records.
        GridNeuSortSelekt->theGrid(rs, z_.SortFeld, z_.SortRichtung, z_.Listenname, z_.Hilfetext, true, TDBGrid1);
        SSDBData1->GridBinden(TDBGrid1);
        gridGebunden_ = true;
    } else {
        GridNeuSortSelekt->theGridRs(z_.Listenname, rs);
    }
    const int16_t a = z_.Listenart;
    if (a == Listenarten::SummenSalden || a == Listenarten::Kontenaufteilung || a == Listenarten::KontenaufteilungUSt) {
        // For these amounts DefaultValue holds the SQL expression for the selected months, not a
        // default in the usual sense. It is set on each refresh, because the period can change
        // while the columns stay.
        for (const char* feld : {"Vorsaldo", "Soll", "Haben"})
            if (TDBSpalte* s = TDBGrid1->Spalte(t(feld)))
                s->DefaultValue = SaldoFeldSQL(z_.MonatVon, z_.MonatBis, true, t(feld));
        if (a == Listenarten::SummenSalden && z_.SusaMonatswerte) {
            // The monthly columns are headed by the text of Combo1(1), the running ones by the
            // period from the first to the last month, with "Soll" or "Haben" on a second line.
            // That is why the grid gets two heading lines.
            const QString bis = Combo1[1]->currentText();
            const QString zeitraum = ZeitraumText(z_.MonatVon, false) + QStringLiteral(" - ") + ZeitraumText(z_.MonatBis, false);
            const struct {
                const char* feld;
                QString text;
            } köpfe[] = {{"MonatswertSoll", bis + QStringLiteral("\r\nSoll")},
                         {"MonatswertHaben", bis + QStringLiteral("\r\nHaben")},
                         {"Soll", zeitraum + QStringLiteral("\r\nSoll")},
                         {"Haben", zeitraum + QStringLiteral("\r\nHaben")}};
            for (const auto& k : köpfe)
                if (TDBSpalte* s = TDBGrid1->Spalte(t(k.feld)))
                    s->Caption = k.text;
            TDBGrid1->HeadLines = 2;
        }
        const QString titel = z_.Listenname.trimmed() + u' ' + QString::number(z_.Jahr);
        TDBGrid1->SetCaption(titel);
        setWindowTitle(titel);
    } else if (a == Listenarten::Journalhistorie) {
        const QString titel = QStringLiteral("Buchungshistorie ") + QString::number(z_.Jahr);
        TDBGrid1->SetCaption(titel);
        setWindowTitle(titel);
        TDBGrid1->SetLeftCol(0);
    }
    sortierungAnzeigen();
    // Stored after sortierungAnzeigen(), which may just have switched off an extended sort that
    // has no fields.
    ErweiterteSortierungSpeichern(z_);
    TDBGrid1->Appearance = Optionen().Tabellen3dAnzeige ? 1 : 3;
    if (TDBGrid1->ColumnFooters())
        GridSpaltenSummen(rs, *TDBGrid1);
    // Comes last, so that the captions, heading styles and footers set on the columns above reach
    // the grid together.
    TDBGrid1->SpaltenAnwenden();
}

// Marks the sorted heading and writes the state of the extended sort into its label. It also
// corrects the state: an extended sort without text is switched off.
void StammTabellen::sortierungAnzeigen()
{
    if (z_.ErwSortierungAktiv && z_.ErwSortierung.trimmed().isEmpty())
        z_.ErwSortierungAktiv = false;
    if (z_.ErwSortierungAktiv) {
        // With an extended sort the order can follow several fields, so no single heading carries
        // an arrow style.
        for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
            TDBGrid1->Columns(i).HeadingStyle = QStringLiteral("Heading");
    } else if (!z_.SortierungGesperrt && z_.Geladen) {
        // Copies are passed with an empty field, so z_ keeps its sorting; the heading is marked
        // further down.
        QString feld, richtung = z_.SortRichtung;
        GridSortStileEinrichten(*TDBGrid1, feld, richtung);
        for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
            TDBGrid1->Columns(i).HeadingStyle = QStringLiteral("Heading");
        // Everything other than "ASC" is shown as descending.
        const QString stil = z_.SortRichtung == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
        TDBSpalte* s = TDBGrid1->Spalte(z_.SortFeld);
        // The sort field may be written with its table while the column is known by the field
        // alone. "Journal.LfdNr" is cut to "LfdNr" and looked up again; if that fails too, the
        // full name is compared with table and field of each column. z_.SortFeld keeps the short
        // form afterwards.
        if (!s && z_.SortFeld.contains(u'.')) {
            const QString vorher = z_.SortFeld;
            z_.SortFeld = z_.SortFeld.section(u'.', 1);
            s = TDBGrid1->Spalte(z_.SortFeld);
            for (int i = 0; !s && i < TDBGrid1->SpaltenAnzahl(); ++i)
                if (TDBGrid1->Columns(i).TableText + u'.' + TDBGrid1->Columns(i).DataField == vorher)
                    s = &TDBGrid1->Columns(i);
        }
        if (s)
            s->HeadingStyle = stil;
    }
    SortErweiterung->setText(QStringLiteral("Erweiterte Sortierung: ") + (z_.ErwSortierungAktiv ? QStringLiteral("Ein") : QStringLiteral("Aus"))
                             + u'\n' + (z_.ErwSortierung.isEmpty() ? QStringLiteral("<nicht festgelegt>") : z_.ErwSortierung));
}

void StammTabellen::SortErweiterung_MouseUp(Qt::MouseButton knopf)
{
    // The right button (or the left one while no extended sort is set) composes the sort in its
    // dialog; the left button switches a set sort on and off. The refresh stores the new state.
    if (knopf == Qt::RightButton || (knopf == Qt::LeftButton && z_.ErwSortierung.isEmpty())) {
        if (z_.SortierungGesperrt)
            return;
        Sortierung dialog(this);
        dialog.Einstellung(Data1, C1Elastic1->font(), z_.ErwSortierung);
        dialog.exec();
        const bool abbruch = dialog.SortAbbruch();
        z_.ErwSortierung = dialog.ErweiterteSortierung();
        if (abbruch)
            return;
        // Only fields of the list reach the statement.
        z_.ErwSortierungUngeprüft = true;
        z_.ErwSortierungAktiv = true;
        DatenNeuErmitteln();
    } else if (knopf == Qt::LeftButton) {
        // Just the switch changes. The fields stay in z_.ErwSortierung, so the next click brings
        // the same order back.
        z_.ErwSortierungAktiv = !z_.ErwSortierungAktiv;
        DatenNeuErmitteln();
    }
}

// Shows a computed list in grid 2: the months are set in z_, the evaluation fills e_, and
// ergebnisAnwenden() carries e_ into the window.
void StammTabellen::berechnungAnzeigen(const ListeOptionen& o)
{
    if (!GridNeuSelektArray) {
        GridNeuSelektArray = new clsGridArray(this);
        connect(GridNeuSelektArray, &clsGridArray::GridNeuSelektieren, this, [this] {
            z_.GridFilterText = GridNeuSelektArray->FilterSuchText();
            z_.GridFilterWerte = GridNeuSelektArray->FilterWerte();
            // The scroll position is saved before the refresh, so that filtering a wide list need
            // not throw the user back to the first column.
            z_.GridSpalteLinks = int16_t(TDBGrid2->LeftCol());
            z_.FilterAktualisierung = true;
            DatenNeuErmitteln();
            z_.FilterAktualisierung = false;
        });
    }
    AuswertungsmonateSetzen(z_, o);
    AuswertungBerechnen(z_, o, e_);
    ergebnisAnwenden();
}

// Carries the computed result into grid 2 and the controls without reading the database. Columns
// and widths come first, then the data, then the widths that depend on the shown values, and
// finally the changes to the option panel.
void StammTabellen::ergebnisAnwenden()
{
    TDBGrid& g = *TDBGrid2;
    const ArrayObjekt& a = e_.Auswertungsdaten;
    // Shares of the width the grid has in the window (before the first layout: the window's).
    const int pixel = std::max(g.width(), width() - 40);
    // The width that the columns share, in twips. A grid of 1000 pixels leaves 940 after the
    // deduction of 60, which is then converted; the limits keep a tiny window from producing
    // useless columns.
    const double breite = std::max(2000.0, twips::AusPixel(std::max(200, pixel - 60)));
    // Columns are recreated when the result asks for it; otherwise widths changed by the user
    // survive. Breite is a share: 0.25 of 8000 gives 2000 twips, and a column without a share gets
    // 1440.
    if (e_.NeuerAufbau) {
        while (g.SpaltenAnzahl() > 0)
            g.RemoveColumn(0);
        for (const Listenspalte& s : e_.Spalten)
            g.AddColumn(QString(), s.Caption, s.Breite > 0 ? s.Breite * breite : 1440);
    }
    // Properties are renewed on each refresh, even when the columns stay. Both counts limit the
    // loop, since the grid need not have as many columns as the result describes.
    for (int k = 0; k < g.SpaltenAnzahl() && size_t(k) < e_.Spalten.size(); ++k) {
        const Listenspalte& s = e_.Spalten[size_t(k)];
        TDBSpalte& c = g.Columns(k);
        c.Caption = s.Caption;
        c.NumberFormat = s.NumberFormat;
        c.Alignment = s.Alignment;
        c.Visible = s.Visible;
        c.Merge = s.Merge ? 1 : 0;
        c.Locked = s.Locked;
        c.MinusRot = s.MinusRot;
        c.BackColor = Farbe(s.BackColor);
        c.ForeColor = Farbe(s.ForeColor);
        c.FooterText = s.FooterText;
        c.FooterBackColor = Farbe(s.FooterBackColor);
        // As in the balance lists, DefaultValue carries the expression by which the column is
        // filtered.
        c.DefaultValue = s.Filterausdruck;
    }
    if (e_.NeuerAufbau) {
        // A heading is wrapped at its blanks into the grid's heading lines; a column is at least as
        // wide as the longest word of its heading (the whole heading on a single line), so that
        // no heading is cut.
        const QFontMetrics fm = g.horizontalHeader()->fontMetrics();
        for (int k = 0; k < g.SpaltenAnzahl(); ++k) {
            TDBSpalte& c = g.Columns(k);
            if (!c.Visible)
                continue;
            int nötig = 0;
            const QStringList zeilen = c.Kopftext().split(u'\n');
            for (const QString& zeile : zeilen) {
                // With one heading line nothing is wrapped, so the full text has to fit; with
                // more, the longest word is enough.
                if (std::max<int>(1, e_.HeadLines) <= 1) {
                    nötig = std::max(nötig, fm.horizontalAdvance(zeile));
                    continue;
                }
                for (const QString& wort : zeile.split(u' ', Qt::SkipEmptyParts))
                    nötig = std::max(nötig, fm.horizontalAdvance(wort));
            }
            // 14 pixels are added as a margin. The column can grow here but not shrink below its
            // share.
            c.Width = std::max(c.Width, twips::AusPixel(nötig + 14));
        }
        // The asset schedule's descriptions (of the account in the fixed left split, of the asset)
        // are as wide as their longest line, up to a quarter of the grid, so that a name shows
        // whole beside the figures.
        if (z_.Listenart == Listenarten::Anlagenspiegel) {
            const QFontMetrics zellen(g.font());
            for (const int k : {1, 3}) {
                if (k >= g.SpaltenAnzahl() || !g.Columns(k).Visible)
                    continue;
                int nötig = 0;
                // The pair of carriage return and line feed is tried first, otherwise it would be
                // split into two breaks with an empty line between them.
                static const QRegularExpression zeilenende(QStringLiteral("\\r\\n|\\r|\\n"));
                for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
                    for (const QString& zeile : a.Value(r, a.LowerBound(2) + k).toString().split(zeilenende))
                        nötig = std::max(nötig, zellen.horizontalAdvance(zeile));
                TDBSpalte& c = g.Columns(k);
                // With 8000 twips to share, the text can widen the column up to 2000. A column
                // that is already wider stays as it is.
                c.Width = std::max(c.Width, std::min(breite / 4, twips::AusPixel(nötig + 14)));
            }
        }
        // The last visible column takes the width the others leave free, so that its heading and
        // values show whole; a narrow column keeps its share.
        int letzte = -1;
        // Adds up the visible columns before the last one. With 1000, 2000 and 500 twips in a grid
        // of 5000 the sum is 3000, and the last column grows from 500 to 2000. If the others
        // already fill the grid, it keeps its width.
        double übrige = 0;
        for (int k = 0; k < g.SpaltenAnzahl(); ++k) {
            if (!g.Columns(k).Visible)
                continue;
            if (letzte >= 0)
                übrige += g.Columns(letzte).Width;
            letzte = k;
        }
        if (letzte >= 0 && !(size_t(letzte) < e_.Spalten.size() && e_.Spalten[size_t(letzte)].Schmal))
            g.Columns(letzte).Width = std::max(g.Columns(letzte).Width, breite - übrige);
    }
    g.SpringMode = true;
    g.HeadLines = e_.HeadLines;
    g.SetColumnFooters(e_.ColumnFooters);
    g.AlternatingRowStyle = e_.Zebramuster;
    g.Appearance = e_.Appearance;
    // The proposal lists mark the rows to post.
    const bool vorschläge = z_.Listenart == Listenarten::Dauerbuchungen || z_.Listenart == Listenarten::Abschreibungen;
    g.MultiSelect = vorschläge ? 1 : 0;
    if (vorschläge)
        g.SelectedBackColor = QColor(0, 128, 128);
    g.SetCaption(e_.GridCaption);
    // The grid gets the address of the window's own array, which the next computation fills again;
    // therefore it is set anew after each one.
    g.ArraySetzen(&e_.Auswertungsdaten);
    // If the layout stays and no binding is asked for, the helper is left alone and keeps its
    // sorting and filter.
    if (e_.Bindung.Binden || e_.NeuerAufbau) {
        // A list that asks for no binding of its own keeps the order it was computed in (months,
        // then sum and average); a click on a heading still sorts it.
        Gitterbindung ohne;
        ohne.SortVorgabe = true;
        const Gitterbindung& b = e_.Bindung.Binden ? e_.Bindung : ohne;
        // An empty section or print title falls back to the list's name.
        GridNeuSelektArray->theGrid(b.INISuchspalteSektion.isEmpty() ? z_.Listenname : b.INISuchspalteSektion, b.INISuchspalteWert,
                                    b.DruckTitel.isEmpty() ? z_.Listenname : b.DruckTitel, b.HilfsText, b.SortVorgabe, b.SortSperre,
                                    b.Marqueesperre, &g);
        g.SetFilterBar(true);
    }
    // Has to come before the measuring below, which reads the values as the grid displays them
    // with their number formats.
    g.SpaltenAnwenden();
    if (e_.NeuerAufbau) {
        // A narrow column grows to its widest value, so that no amount in it is cut.
        bool gewachsen = false;
        for (int k = 0; k < g.SpaltenAnzahl() && size_t(k) < e_.Spalten.size(); ++k) {
            TDBSpalte& c = g.Columns(k);
            if (!e_.Spalten[size_t(k)].Schmal || !c.Visible)
                continue;
            const QFontMetrics fm(g.font());
            int pixel = 0;
            for (int r = 0; r < g.model()->rowCount(); ++r)
                pixel = std::max(pixel, fm.horizontalAdvance(g.model()->index(r, k).data().toString()));
            const double nötig = twips::AusPixel(pixel + 14);
            if (nötig > c.Width) {
                c.Width = nötig;
                gewachsen = true;
            }
        }
        // The columns are applied a second time when a width has changed, since the call above
        // used the old ones.
        if (gewachsen)
            g.SpaltenAnwenden();
    }
    // The asset schedule writes two lines into a cell (date and duration, both descriptions).
    if (z_.Listenart == Listenarten::Anlagenspiegel)
        g.verticalHeader()->setDefaultSectionSize(int(std::ceil(2.2 * QFontMetrics(g.font()).height())));
    // A negative column leaves the scroll position as it is.
    if (e_.GridSpalteLinks >= 0)
        g.SetLeftCol(e_.GridSpalteLinks);
    if (!e_.Caption.isEmpty())
        setWindowTitle(e_.Caption);
    if (!e_.Reportname.isEmpty())
        z_.Reportname = e_.Reportname;
    // The result can change single controls, found by their object names; an unknown name is
    // skipped. A property that is not set leaves the control as it was. Visibility goes to the
    // frame where there is one, so that the label disappears with its input.
    for (const auto& [name, st] : e_.Steuerelemente) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w)
            continue;
        const auto it = rahmen_.find(name);
        if (st.Visible)
            (it != rahmen_.end() ? it->second : w)->setVisible(*st.Visible);
        if (st.Enabled)
            w->setEnabled(*st.Enabled);
        if (st.ToolTipText)
            w->setToolTip(*st.ToolTipText);
        if (st.Tag) {
            w->setProperty("Tag", *st.Tag);
            tagAnzeigen(w, *st.Tag);
        }
        if (st.Caption) {
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(*st.Caption);
        }
        if (st.Value) {
            if (auto* n = qobject_cast<TDBNumber*>(w))
                n->SetValue(*st.Value);
        }
    }
    // Inputs may have appeared or vanished, so the height of the panel is fitted again.
    if (!e_.Steuerelemente.empty())
        panelHöheAnpassen();
    if (panel_.Summenfelder) {
        for (size_t i = 0; i < C1Summen.size(); ++i)
            C1Summen[i]->setText(e_.C1Summen[i]);
        QPalette p = C1Summen[12]->palette();
        // A negative colour stands for the window's normal background, which also removes the
        // colour of an earlier result.
        p.setColor(QPalette::Window, e_.C1SummenErgebnisFarbe < 0 ? palette().color(QPalette::Window) : Farbe(e_.C1SummenErgebnisFarbe));
        C1Summen[12]->setPalette(p);
    }
    (void)a;
}

// Sets the tools after a refresh. The general rule by rows comes first and the exceptions of
// single lists after it; the other way round, the general rule would overwrite them.
void StammTabellen::refreshEnde()
{
    if (!Menüleiste)
        return;
    WerkzeugeAktivieren(false);
    const int16_t a = z_.Listenart;
    // The highest row index has to be above 0, so an array that has just row 0 counts as empty.
    const bool zeilen = e_.Auswertungsdaten.Count(1) > 0 && e_.Auswertungsdaten.UpperBound(1) > 0;
    auto setzen = [&](const char* n, bool an) {
        if (QAction* w = Werkzeug(t(n)))
            w->setEnabled(an);
    };
    // A voucher can be printed for single bookings, so the ungrouped list with at least one row is
    // required.
    if (a == Listenarten::Journalliste)
        setzen("Belegdruck", Data1 && Data1->RecordCount() > 0 && Combo1[1]->currentIndex() < 1);
    // Check1(2) switches between the two tools: set, it gives the account proof; not set, the
    // account sheet, provided there are rows.
    if (a == Listenarten::BWA) {
        setzen("KontenNachweis", Check1[2]->isChecked());
        setzen("Kontoblatt", zeilen && !Check1[2]->isChecked());
    }
    // The search is included here because WerkzeugeAktivieren() leaves that tool as it was; it has
    // to be switched on again as well as off.
    if (a == Listenarten::Budget) {
        const bool an = zeilen && !Check1[2]->isChecked() && !Check1[3]->isChecked();
        setzen("Kontoblatt", an);
        setzen("Kontenmaske", an);
        setzen("Suchen", an);
    }
    if (a == Listenarten::UStVA)
        setzen("KontenNachweis", SSDBOptSet1[0]->Value() > 0);
    if (IstJournal(a) && !z_.SuchenAktiv)
        setzen("Suchen", false);
}

// Decides once whether the list has rows and applies this to the tools of the bar. With `alle` the
// rows do not matter, and hidden tools are shown too.
void StammTabellen::WerkzeugeAktivieren(bool alle)
{
    if (!Menüleiste)
        return;
    const int16_t a = z_.Listenart;
    bool daten = true;
    if (IstBerechneteListe(a)) {
        daten = e_.Auswertungsdaten.Count(1) > 0 && e_.Auswertungsdaten.UpperBound(1) > 0;
    } else if (Data1) {
        try {
            // A record set that reports 0 records but does not stand at its end still counts as
            // having rows.
            daten = Data1->RecordCount() > 0 || !Data1->Eof();
        } catch (const dao::Fehler&) {
            // When the count fails the tools stay usable, since nothing shows that the list is
            // empty.
            daten = true;
        }
    } else if (formGeladen_ && z_.Geladen) {
        // A loaded window without records is one whose statement could not be opened. Before the
        // load is complete the tools stay enabled.
        daten = false;
    }
    if (a == Listenarten::Stapelbuchungen && SSDBOptSet1[0]->Value() <= 0)
        daten = false;
    if (alle)
        daten = true;
    for (QAction* w : Band->actions()) {
        const QString n = w->objectName();
        if (n.isEmpty() || w->isSeparator())
            continue;
        if (alle) {
            w->setEnabled(true);
            // Searching, closing and changing the year are left out of the branch below: they do
            // not need rows, and from an empty list they lead to other data.
            w->setVisible(true);
        } else if (n != QStringLiteral("Suchen") && n != t("Schließen") && n != QStringLiteral("Jahr + 1") && n != QStringLiteral("Jahr - 1")) {
            w->setEnabled(daten);
        }
    }
}

// ----- commands ---------------------------------------------------------------------------------

void StammTabellen::ActiveBar21_ToolClick(const QString& name)
{
    // A tool that is disabled or hidden runs nothing, also when a menu or a key passes it in.
    QAction* w = Werkzeug(name);
    // The two push buttons of the panel are not tools of the bar, so they skip the check of the
    // tool's state. For them w can be null.
    const bool knopf = name == QStringLiteral("Command1") || name == QStringLiteral("Command2");
    if (!knopf && (!w || !w->isEnabled() || !w->isVisible() || w->isSeparator()))
        return;
    // The rights of the commands, checked before anything happens.
    const int16_t a = z_.Listenart;
    // Number of the right that a command needs. A command without an entry is not checked here;
    // printing the two UStVA lists needs right 101 in addition.
    static const std::map<QString, int32_t> rechte = {
        {QStringLiteral("Jahr + 1"), 99}, {QStringLiteral("Jahr - 1"), 99}, {QStringLiteral("Grafik"), 100},
        {QStringLiteral("Abschluss"), 97}, {t("Löschen"), 98},           {QStringLiteral("Kontenmaske"), 34},
        {QStringLiteral("Anlagenmaske"), 37}, {QStringLiteral("GWGMaske"), 37},
    };
    if (const auto it = rechte.find(name); it != rechte.end() && !BenutzerrechtPrüfen(it->second))
        return;
    if (name == QStringLiteral("Drucken") && (a == Listenarten::UStVA || a == Listenarten::UStVAJahreswerte) && !BenutzerrechtPrüfen(101))
        return;
    // The installed handler has the first say, then the list commands, then the branches below.
    // Whoever returns true ends the command, so a handler can replace a built-in one.
    if (Befehlshandler() && Befehlshandler()(*this, name))
        return;
    if (listenbefehl(name))
        return;
    if (name == t("Schließen")) {
        // Inside the main window this window sits in a subwindow frame. The frame is closed so
        // that it goes together with its content.
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
            rahmen->close();
        else
            close();
        return;
    }
    TDBGrid* sichtbar = TDBGrid1->isVisible() ? TDBGrid1 : TDBGrid2;
    if (name == QStringLiteral("DruckenTabelle")) {
        TabelleDrucken(*sichtbar, z_.Listenname, DruckzeitraumText(z_, druckangaben(optionenLesen())));
        sichtbar->setFocus();
        return;
    }
    if (name == QStringLiteral("Jahr + 1") || name == QStringLiteral("Jahr - 1")) {
        // The new year stays in the state, so later refreshes use it too. From 2023 the commands
        // lead to 2024 or 2022.
        z_.Jahr = int16_t(z_.Jahr + (name == QStringLiteral("Jahr + 1") ? 1 : -1));
        // For these two lists the change of year also renews the columns; the others keep them.
        if (a == Listenarten::GuV || a == Listenarten::UStVAJahreswerte)
            z_.NeuAufbau = true;
        DatenNeuErmitteln();
        // The columns of this list stay, so their headings are set to the new year after the
        // refresh: with 2024 they read "Jahr 2024" and "Vorjahr 2023".
        if (a == Listenarten::Jahresumsatz && TDBGrid2->SpaltenAnzahl() > 2) {
            TDBGrid2->Columns(1).Caption = QStringLiteral("Jahr ") + QString::number(z_.Jahr);
            TDBGrid2->Columns(2).Caption = QStringLiteral("Vorjahr ") + QString::number(z_.Jahr - 1);
            TDBGrid2->SpaltenAnwenden();
        }
        return;
    }
    if (name == QStringLiteral("Suchen")) {
        Suchen();
        sichtbar->setFocus();
        return;
    }
    // Must stand before the notice, which reads the text of the tool: a button that nobody has
    // handled may have no tool behind it.
    if (knopf)
        return;
    // Commands of other parts: their notice until they are there.
    ProgrammteilFolgtMelden(w->text().remove(u'&'));
}

// Opens the search dialog and refreshes when its condition has changed. Closing it with the same
// condition causes no refresh.
void StammTabellen::Suchen()
{
    const QString vorher = suchangaben_.suchsql;
    const std::vector<Variant> vorherWerte = suchangaben_.Suchwerte;
    dao::RecordsetPtr rs = Data1;
    // A computed list shows no records, so the dialog gets a read-only snapshot of the table
    // behind the list to offer its fields. If that cannot be opened, the dialog is called without
    // records.
    if (!TDBGrid1->isVisible() && !z_.Tabelle.isEmpty()) {
        try {
            const QString sql = z_.Tabelle == QStringLiteral("Journal") ? JournalAbfrageSQL(Journalabfrage::MitSplittzeilen)
                                                                         : QStringLiteral("SELECT * FROM ") + z_.Tabelle;
            rs = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        } catch (const dao::Fehler&) {
            rs.reset();
        }
    }
    bool ersetzen = false;
    DatensucheAufrufen(suchangaben_, rs, C1Elastic1->font(), ersetzen, this);
    // A field search keeps its values apart from its text: a new range on the same field is a new search.
    if (suchangaben_.suchsql == vorher && suchangaben_.Suchwerte == vorherWerte)
        return;
    // The SQL search is the user's own text; a field search is built by the program with bound values.
    z_.SuchSQL = suchangaben_.suchsql;
    z_.SuchWerte = suchangaben_.Suchwerte;
    z_.SuchBenutzerSQL = suchangaben_.Suchunterart == 2;
    Statustext(QStringLiteral("Es wird gesucht..."));
    // Lets the status text be painted before the refresh occupies the thread.
    QApplication::processEvents();
    DatenNeuErmitteln();
}
