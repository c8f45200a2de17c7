/*
 * Connects the command names of the list window with the routines that mark, renumber, post and
 * close bookings. An installed handler passes the name to ListenbuchungsbefehlAusführen, which
 * picks a helper by name and list type. The helper gathers keys or proposals from the grids and
 * option controls into an order record, calls the routine and refreshes the window if the run was
 * carried out. Grid 1 is backed by the recordset Data1, while grid 2 shows the computed rows of
 * the evaluation result.
 */
#include "reports/listen/fenster/Listenbuchungsbefehle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "reports/listen/Listenbuchungen.h"
#include "reports/listen/fenster/StammTabellen.h"

namespace {

const int16_t Hochzählliste = 801;
const int16_t Dauerbuchungsliste = 802;
const int16_t Abschreibungsliste = 803;
const int16_t Stapelliste = 806;

// The command names contain umlauts, so the literals are decoded as UTF-8 before they are
// compared.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// Tries the name qualified with its table first, then the plain one. The result may be null, which
// the callers test before reading.
dao::Field* LfdNrFeld(dao::Recordset& rs)
{
    if (dao::Field* f = rs.FindField(QStringLiteral("Journal.LfdNr")))
        return f;
    return rs.FindField(QStringLiteral("LfdNr"));
}

// Existing marks are cleared in both directions, so switching off is just the clearing, and
// switching on does not add to an older selection.
void Markieren(StammTabellen& f, bool ein)
{
    const int16_t art = f.Zustand().Listenart;
    Sanduhr(true);
    if (art == Hochzählliste) {
        f.TDBGrid1->SelBookmarksClear();
        if (ein && f.Data1) {
            try {
                // Walking a clone leaves the current row of the window's own recordset where it
                // is.
                dao::RecordsetPtr klon = f.Data1->Clone();
                AlleZeilenMarkieren(*klon, [&](const QByteArray& b) { f.TDBGrid1->SelBookmarksAdd(b); },
                                    [] { QApplication::processEvents(); });
                klon->Close();
            } catch (const dao::Fehler&) {
            }
        }
        f.TDBGrid1->Refresh();
    } else {
        f.TDBGrid2->SelBookmarksClear();
        if (ein) {
            const ArrayObjekt& a = f.Ergebnis().Auswertungsdaten;
            // The bounds are used only when there are rows; an empty result leaves the grid
            // unmarked.
            if (a.Count(1) > 0)
                for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
                    f.TDBGrid2->SelBookmarksAdd(TDBGrid::ArrayBookmark(r));
        }
        f.TDBGrid2->Refresh();
    }
    Sanduhr(false);
}

// The bookings of the marked rows of grid 1, in the order of the marks.
std::vector<int32_t> MarkierteBuchungen(StammTabellen& f)
{
    std::vector<int32_t> nr;
    if (!f.Data1)
        return nr;
    try {
        dao::RecordsetPtr klon = f.Data1->Clone();
        dao::Field* feld = LfdNrFeld(*klon);
        for (int i = 0; feld && i < f.TDBGrid1->SelBookmarksCount(); ++i) {
            // The field belongs to the clone, so moving the clone to a mark changes what feld
            // reads. A split booking marked on several lines comes back several times;
            // BelegnummernHochzählen filters the repeats.
            klon->SetBookmark(f.TDBGrid1->SelBookmarksItem(i));
            nr.push_back(feld->Value().toLong());
        }
        klon->Close();
    } catch (const dao::Fehler&) {
    }
    return nr;
}

// The bookings of every row of grid 1.
std::vector<int32_t> AlleBuchungen(StammTabellen& f)
{
    std::vector<int32_t> nr;
    if (!f.Data1)
        return nr;
    try {
        dao::RecordsetPtr klon = f.Data1->Clone();
        dao::Field* feld = LfdNrFeld(*klon);
        if (feld && !(klon->Bof() && klon->Eof()))
            for (klon->MoveFirst(); !klon->Eof(); klon->MoveNext())
                nr.push_back(feld->Value().toLong());
        klon->Close();
    } catch (const dao::Fehler&) {
    }
    return nr;
}

void Hochzählen(StammTabellen& f)
{
    Hochzählauftrag a;
    a.LfdNr = MarkierteBuchungen(f);
    a.Startbelegnummer = f.StartbelegNr->text();
    a.BelegkreisAktualisieren = f.Check1[0]->isChecked();
    a.Fenstertitel = f.windowTitle();
    const Hochzählergebnis r = BelegnummernHochzählen(a);
    if (r.StartnummerFehlt)
        f.StartbelegNr->setFocus();
    if (!r.Ausgeführt)
        return;
    // The new numbers show; the marks stay.
    if (f.Data1) {
        try {
            // The recordset is read again before the grid is bound anew, otherwise the grid would
            // show the old numbers.
            f.Data1->Requery();
        } catch (const dao::Fehler&) {
        }
    }
    f.TDBGrid1->ReBind();
    if (r.NächsteStartnummer)
        f.StartbelegNr->setText(*r.NächsteStartnummer);
}

void Buchen(StammTabellen& f)
{
    const Listenergebnis& e = f.Ergebnis();
    Vorschlagslauf l;
    l.Listenart = f.Zustand().Listenart;
    for (int i = 0; i < f.TDBGrid2->SelBookmarksCount(); ++i)
        if (const Buchungsvorschlag* v = BuchungsvorschlagZurZeile(e, f.TDBGrid2->SelBookmarksItem(i).toInt()))
            l.Vorschläge.push_back(*v);
    l.Zeilen = e.Auswertungsdaten.Count(1) > 0 ? e.Auswertungsdaten.Count(1) : 0;
    l.Startbelegnummer = f.StartbelegNr->text();
    l.BelegkreisAktualisieren = f.Check1[0]->isChecked();
    if (l.Listenart == Abschreibungsliste) {
        l.AfAArt = int16_t(std::max(0, f.SSDBOptSet1[0]->Value()));
        // Turns the list index into a month from 1: index 0 gives 1, and no choice, index -1,
        // gives 0.
        l.Einzelmonat = int16_t(f.Combo1[0]->currentIndex() + 1);
    }
    l.Fenstertitel = f.windowTitle();
    const Vorschlagsergebnis r = VorschlägeBuchen(l);
    if (r.NächsteStartnummer)
        f.StartbelegNr->setText(*r.NächsteStartnummer);
    if (r.Ausgeführt)
        f.DatenNeuErmitteln();
}

void Stapel(StammTabellen& f, bool abschluss)
{
    Stapelauftrag a;
    a.Abschluss = abschluss;
    // Takes all rows of the list, whatever is marked, since this run concerns the whole list
    // shown.
    a.LfdNr = AlleBuchungen(f);
    a.Fenstertitel = f.windowTitle();
    a.DatumVon = f.VonBisDatum[0]->text();
    a.DatumBis = f.VonBisDatum[1]->text();
    if (StapelBearbeiten(a).Ausgeführt)
        f.DatenNeuErmitteln();
}

}  // namespace

// The return value says whether the command was claimed, not whether it succeeded. A known name on
// a list type it does not fit returns false and so goes on to the earlier handler.
bool ListenbuchungsbefehlAusführen(StammTabellen& f, const QString& name)
{
    const int16_t art = f.Zustand().Listenart;
    const bool markierbar = art == Hochzählliste || art == Dauerbuchungsliste || art == Abschreibungsliste;
    if (name == t("Markieren ein") || name == t("Markieren aus")) {
        // The two marking commands are claimed on other lists too, where they do nothing.
        if (markierbar)
            Markieren(f, name == t("Markieren ein"));
        return true;
    }
    if (name == t("Hochzählen") && art == Hochzählliste) {
        Hochzählen(f);
        return true;
    }
    if (name == t("Buchen") && (art == Dauerbuchungsliste || art == Abschreibungsliste)) {
        Buchen(f);
        return true;
    }
    if ((name == t("Abschluss") || name == t("Löschen")) && art == Stapelliste) {
        Stapel(f, name == t("Abschluss"));
        return true;
    }
    return false;
}

void ListenbuchungsbefehleInstallieren()
{
    // The earlier handler is copied before it is replaced and captured by value, so the new one
    // can still fall back on it. It may be empty, hence the test before the call.
    StammTabellen::Befehl vorher = StammTabellen::Befehlshandler();
    StammTabellen::Befehlshandler() = [vorher](StammTabellen& f, const QString& name) {
        if (ListenbuchungsbefehlAusführen(f, name))
            return true;
        return vorher && vorher(f, name);
    };
}
