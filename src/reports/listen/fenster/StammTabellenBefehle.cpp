// The list commands of the list window: print through a report file (with the official VAT form
// and its transmission), export, voucher print, chart, account sheet, account proofs and the
// master-data masks. What each list hands over is worked out by the engine (Listendruck.h,
// Listendiagramm.h); here the window reads its controls and runs the dialogs.
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Betrag.h"
#include "platform/ui/Meldungen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/Reportvariablen.h"
#include "reports/fenster/DateiExport.h"
#include "reports/listen/Listenbuchungen.h"
#include "reports/listen/Listendiagramm.h"
#include "reports/listen/Listenpanel.h"
#include "reports/outlines/BWA.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "tax/UStVAAusgabe.h"
#include "tax/UStVAProtokoll.h"
#include "ui/Datensatzziel.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/Hauptfensterdienst.h"
#include "reports/Reportnamen.h"

namespace {

namespace A = Listenarten;

// Gives false for an empty list. The calls below pass bare list numbers, and these have to stay in
// step with the values in Listenarten.
bool In(int16_t art, std::initializer_list<int> arten)
{
    for (int a : arten)
        if (a == art)
            return true;
    return false;
}

// A dialog of another part through the register, shown modally; its notice while it is not there.
void DialogAusführen(const Fensteraufruf& aufruf)
{
    // Without a factory for the form nothing opens and the notice names the program part. A
    // factory that returns null ends the call silently.
    const Fensterfabrik fabrik = Fensterfabrik_(aufruf.Form);
    if (!fabrik) {
        ProgrammteilFolgtMelden(ProgrammteilName(aufruf));
        return;
    }
    QWidget* w = fabrik(aufruf);
    if (!w)
        return;
    // A QDialog blocks here until it is closed, so a caller can compute its data again right after
    // the call and sees what the dialog changed. Any other widget is just shown: the call returns
    // while it is still open, and it deletes itself on closing.
    if (auto* d = qobject_cast<QDialog*>(w)) {
        // A dialog that deletes itself on closing may be gone already once the events after its
        // end have run.
        QPointer<QDialog> p(d);
        d->exec();
        // The QPointer has turned null if the dialog has already deleted itself, and deleting null
        // does nothing; a plain pointer would be freed twice here.
        delete p.data();
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
}

// The table of a chart as the chart window takes it in a window call.
QVariant DiagrammAufruf(const Diagrammdaten& d)
{
    QVariantList zeilen;
    for (const std::vector<Variant>& zeile : d.Werte) {
        QVariantList z;
        for (const Variant& v : zeile) {
            // The test for an empty value comes first so that a gap in the table reaches the chart
            // as an invalid QVariant and not as a number or an empty text.
            if (v.isNullOrEmpty())
                z << QVariant();
            else if (v.isNumeric())
                z << QVariant(v.toDouble());
            else
                z << QVariant(v.toString());
        }
        // The row is wrapped in a QVariant on purpose: appending one QVariantList to another joins
        // their elements, and the table would lose its rows.
        zeilen << QVariant(z);
    }
    QVariantMap m;
    m.insert(QStringLiteral("Werte"), zeilen);
    m.insert(QStringLiteral("SpeicherTitelText"), d.SpeicherTitelText);
    m.insert(QStringLiteral("MitWertAuswahlAnzeige"), d.MitWertAuswahlAnzeige);
    m.insert(QStringLiteral("WertAuswahlTexte"), d.WertAuswahlTexte);
    m.insert(QStringLiteral("DruckTitel"), d.DruckTitel);
    return m;
}

}  // namespace

TDBGrid* StammTabellen::sichtbaresGitter() const
{
    // isVisible is also false while the window itself is hidden, so TDBGrid2 is the answer then,
    // whichever grid the list uses.
    return TDBGrid1->isVisible() ? TDBGrid1 : TDBGrid2;
}

// True means that the name was recognised, not that the command did its work: a refused right or a
// cancelled dialog also ends in true. Command1 and Command2 mean something different from list to
// list and give false in a list that has no use for them.
bool StammTabellen::listenbefehl(const QString& name)
{
    if (name == QStringLiteral("Drucken")) {
        drucken();
        return true;
    }
    if (name == QStringLiteral("Export")) {
        exportieren();
        return true;
    }
    if (name == QStringLiteral("Belegdruck")) {
        belegdruck();
        return true;
    }
    if (name == QStringLiteral("KontenNachweis")) {
        kontenNachweis();
        return true;
    }
    if (name == QStringLiteral("Kontoblatt")) {
        kontoblatt();
        return true;
    }
    if (name == QStringLiteral("Grafik")) {
        grafik();
        return true;
    }
    if (name == QStringLiteral("Erinnerung")) {
        Fensteraufruf aufruf{QStringLiteral("UStVAErinnerung"), int(z_.Jahr), QString(), window()};
        aufruf.Programmteil = QStringLiteral("UStVA-Erinnerung");
        DialogAusführen(aufruf);
        return true;
    }
    if (name == QStringLiteral("Command1") && z_.Listenart == A::BWA) {
        // The texts of the active outline in its editor; the BWA is computed again afterwards,
        // under the outline that is active then.
        if (!BenutzerrechtPrüfen(102))
            return true;
        BWAAuswerten(false, z_.BWAGliederungsname, e_, z_.Jahr, z_.MonatVon, true, false, false, false, false, 0);
        // The name is read back after the editor has closed, because the active outline may have
        // changed there. It has to be in z_ before DatenNeuErmitteln runs.
        z_.BWAGliederungsname = EinstellungLesen(QStringLiteral("AktiveBWAGliederung"), Variant(QStringLiteral("Standard")));
        Command1->setToolTip(QStringLiteral("Gliederungstexte bearbeiten Aktive Gliederung: ") + z_.BWAGliederungsname);
        DatenNeuErmitteln();
        return true;
    }
    if (name == QStringLiteral("Command1") && z_.Listenart == A::Dauerbuchungen) {
        if (DauerbuchungenZurücksetzen())
            DatenNeuErmitteln();
        return true;
    }
    if (name == QStringLiteral("Command2") && z_.Listenart == A::BWA) {
        // The plan figures of the outline's account lines; the BWA is computed again afterwards.
        if (!BenutzerrechtPrüfen(35))
            return true;
        // Plan figures are kept per outline line under its number: an outline the program lays
        // out in memory (never stored, its lines without numbers) is stored first, and the BWA is
        // computed again, so that the editor gets every line with a number of its own.
        const auto ohneNummer = [this] {
            // The first column of BWAPlanwerte holds the line number, the second its text. One
            // line without a positive number is enough: 12, 0, 14 gives true. An array without
            // rows gives false, so nothing is stored for it.
            const ArrayObjekt& z = e_.BWAPlanwerte;
            for (int r = z.LowerBound(1); r <= z.UpperBound(1); ++r)
                if (z.Value(r, z.LowerBound(2)).toLong() <= 0)
                    return true;
            return false;
        };
        if (ohneNummer()) {
            // If numbering fails the editor stays closed, since plan figures could not be assigned
            // to their lines.
            if (!BWAGliederungNummerieren(z_.BWAGliederungsname))
                return true;
            DatenNeuErmitteln();
        }
        const ArrayObjekt& zeilen = e_.BWAPlanwerte;
        QVariantList liste;
        for (int r = zeilen.LowerBound(1); r <= zeilen.UpperBound(1); ++r)
            liste << QVariant(zeilen.Value(r, zeilen.LowerBound(2)).toLong()) << QVariant(zeilen.Value(r, zeilen.LowerBound(2) + 1).toString());
        Fensteraufruf aufruf{QStringLiteral("BWAPlanzahlen"), QVariantList{int(z_.Jahr), QVariant(liste)}, QString(), window()};
        aufruf.Programmteil = QStringLiteral("BWA-Planzahlen");
        DialogAusführen(aufruf);
        DatenNeuErmitteln();
        return true;
    }
    if (name == QStringLiteral("Kontenmaske") || name == QStringLiteral("Anlagenmaske") || name == QStringLiteral("GWGMaske")) {
        maskeÖffnen(name);
        return true;
    }
    return false;
}

// Reads a field of the current row of TDBGrid1 by way of a clone, which has a current record of
// its own; setting the bookmark on Data1 itself would move the list. No data, an empty field name,
// no current row and a database error all give an empty Variant, so callers need just one test.
Variant StammTabellen::feldDerZeile(const QString& feld) const
{
    if (!Data1 || feld.isEmpty())
        return {};
    try {
        const QByteArray marke = TDBGrid1->Bookmark();
        if (marke.isEmpty())
            return {};
        dao::RecordsetPtr klon = Data1->Clone();
        klon->SetBookmark(marke);
        return klon->Fields(feld).Value();
    } catch (const dao::Fehler&) {
        return {};
    }
}

// The column is given by number or by caption. "0" converts to a number and means the first
// column; "KontoNr" does not, so the captions are searched and the first match counts. A caption
// made up of digits can therefore not be found by name.
Variant StammTabellen::zelleDerZeile(const QString& spalte) const
{
    const long zeile = TDBGrid2->Row();
    if (zeile < 0)
        return {};
    int c = -1;
    bool ok = false;
    const int nummer = spalte.toInt(&ok);
    if (ok) {
        c = nummer;
    } else {
        for (int k = 0; k < TDBGrid2->SpaltenAnzahl() && c < 0; ++k)
            if (TDBGrid2->Columns(k).Caption == spalte)
                c = k;
    }
    // Catches both a caption that was not found, where c is still -1, and a number outside the
    // grid.
    if (c < 0 || c >= TDBGrid2->SpaltenAnzahl())
        return {};
    return TDBGrid2->CellValue(c, zeile);
}

// Each column starts from the engine's description in e_.Spalten and then takes caption,
// visibility and footer from the grid, so that print and chart follow what the window shows. Grid
// columns beyond the engine's list start from an empty description.
Listengitter StammTabellen::gitterLesen() const
{
    Listengitter g;
    g.Caption = TDBGrid2->Caption();
    for (int k = 0; k < TDBGrid2->SpaltenAnzahl(); ++k) {
        Listenspalte s = size_t(k) < e_.Spalten.size() ? e_.Spalten[size_t(k)] : Listenspalte{};
        const TDBSpalte& c = TDBGrid2->Columns(k);
        s.Caption = c.Caption;
        s.Visible = c.Visible;
        s.FooterText = c.FooterText;
        g.Spalten.push_back(s);
    }
    g.AktuelleSpalte = TDBGrid2->Col();
    for (int i = 0; i < TDBGrid2->SelBookmarksCount(); ++i) {
        bool ok = false;
        // The bookmarks of TDBGrid2 are row numbers written as text; one that does not convert is
        // left out.
        const int zeile = TDBGrid2->SelBookmarksItem(i).toInt(&ok);
        if (ok)
            g.MarkierteZeilen.push_back(zeile);
    }
    // The column selection of the value columns: whole columns the user selected in the grid.
    if (const QItemSelectionModel* auswahl = TDBGrid2->selectionModel()) {
        const QModelIndexList spalten = auswahl->selectedColumns();
        for (const QModelIndex& i : spalten) {
            // A negative AuswahlVon means that no column has been seen yet. The result is one span
            // from the lowest to the highest column: selecting 5, 3 and 4 gives 3 to 5, and
            // selecting just 3 and 6 also takes in the columns between them.
            g.AuswahlVon = g.AuswahlVon < 0 ? i.column() : std::min(g.AuswahlVon, i.column());
            g.AuswahlBis = std::max(g.AuswahlBis, i.column());
        }
    }
    return g;
}

Listenangaben StammTabellen::druckangaben(const ListeOptionen& o) const
{
    Listenangaben a;
    a.Optionen = o;
    a.NrVonBisBeschriftung = TagBeschriftung(NrVonBis->property("Tag").toString(), true);
    for (size_t i = 0; i < 2; ++i) {
        a.DatumBeschriftung[i] = TagBeschriftung(VonBisDatum[i]->property("Tag").toString(), true);
        // isHidden reports just the widget's own state, so a date field in a hidden frame would
        // still pass as shown; the frame is therefore asked separately. A field without an entry
        // in rahmen_ is judged by itself. The date text is taken over if the field is shown and
        // has a value.
        const auto rahmen = rahmen_.find(VonBisDatum[i]->objectName());
        const bool sichtbar = !VonBisDatum[i]->isHidden() && (rahmen == rahmen_.end() || !rahmen->second->isHidden());
        const Variant wert = VonBisDatum[i]->Value();
        if (sichtbar && !wert.isNullOrEmpty())
            a.DatumText[i] = VonBisDatum[i]->text();
    }
    a.SelektivDruck = SelektivDruck->isChecked();
    for (int i = 0; i < TDBGrid1->SelBookmarksCount(); ++i)
        a.Markiert.push_back(TDBGrid1->SelBookmarksItem(i));
    a.Fenstertitel = windowTitle();
    for (size_t i = 0; i < Check1.size(); ++i)
        a.Check1Beschriftung[i] = Check1[i]->text().remove(u'&');
    // Entry 0 and no selection (-1) both mean that no cost centre was chosen, and Kostenstelle is
    // left as it is.
    if (TDBCombo1->currentIndex() > 0)
        a.Kostenstelle = TDBCombo1->currentText();
    try {
        a.Datensätze = Data1 ? long(Data1->RecordCount()) : 0;
    } catch (const dao::Fehler&) {
        a.Datensätze = 0;
    }
    a.Gitter = gitterLesen();
    // This is a pointer into e_, not a copy: the result has to be used before the list is computed
    // again.
    a.Auswertungsdaten = &e_.Auswertungsdaten;
    if (z_.Listenart == A::HAB)
        a.Summenfelder = e_.C1Summen;
    return a;
}

// Each pass of the loop reads the controls, lets the user choose a report, builds the job and
// prints it. While DesignerAufrufen is set the loop starts over, so the choice comes up again
// after designing. The dialog's choices arrive through the shared DruckParameter(), which dp
// refers to.
void StammTabellen::drucken()
{
    Druckparameter& dp = DruckParameter();
    const int16_t art = z_.Listenart;
    for (;;) {
        // Pending events are handled before the controls are read, so the options of this pass
        // reflect input that was still waiting.
        QApplication::processEvents();
        const ListeOptionen o = optionenLesen();
        const Druckvorgabe vorgabe = ListendruckVorgabe(z_, o);
        dp.AlleReportarten = vorgabe.AlleReportarten;
        dp.Reportart = vorgabe.Projektart;
        dp.Projektart = vorgabe.Projektart;
        dp.Vorgabeprojekt = vorgabe.Vorgabeprojekt;

        // The official VAT form: the period is checked before the print dialog.
        const bool formular = art == A::UStVA && o.SSDBOptSet1[0] >= 1;
        const bool elster = formular && o.Check1[3] == 1;
        UStVADruckdaten u;
        // Fills u from scratch on each call, because it runs twice per pass: first with true to
        // check the period, then with false to get the values. The second call picks up the report
        // file and designer mode chosen in between. It also sets z_.Reportname, which the
        // preselection and ReportAuswahl use afterwards, so the check has to come before them.
        auto ustva = [&](bool prüfen) {
            u = UStVADruckdaten{};
            u.VonMonat = z_.MonatVon;
            u.BisMonat = z_.MonatBis;
            u.Jahr = z_.Jahr;
            u.Ausgabeart = o.SSDBOptSet1[0];
            u.NurPrüfen = prüfen;
            u.Reportdatei = dp.Reportdatei;
            u.Designmodus = dp.DesignerAufrufen;
            u.UStVAZeilen = &e_.Auswertungsdaten;
            u.EuroBeträge = o.Check1[2] == 1;
            u.EGAutomatik = o.Check1[1] == 1;
            u.ElsterAusgabe = elster;
            UStVADruckVorbereiten(u);
            if (!u.Reportart.isEmpty())
                z_.Reportname = u.Reportart;
        };
        if (formular) {
            UStVADoppelausgabePruefen(z_.MonatVon, z_.MonatBis, z_.Jahr, o.SSDBOptSet1[0]);
            ustva(true);
            if (u.Abbruch) {
                TDBGrid2->setFocus();
                return;
            }
            // The dialog offers the form of the period's year first, unless the last choice is one.
            if (!elster)
                dp.Vorauswahl = UStVAVorauswahl(u, EinstellungLesen(QStringLiteral("VorgabeRPT") + z_.Reportname, QString()));
        }
        // The transmission needs no report file, so the choice of a report is skipped for it.
        if (!elster) {
            bool abbruch = false;
            ReportAuswahl(z_.Reportname, abbruch);
            if (abbruch) {
                sichtbaresGitter()->setFocus();
                return;
            }
        }

        Listendruckauftrag d = ListendruckErstellen(z_, druckangaben(o));
        dao::RecordsetPtr quelle = Data1;
        Reportgitter gitter;
        const Reportgitter* tabelle = nullptr;
        // Data1 feeds the print unless the job names another source. tabelle points to the local
        // gitter, which therefore has to live until ReportDrucken has returned.
        if (d.Quelle == Druckquelle::Gitter) {
            gitter = ListenReportgitter(e_);
            // The report finds its columns under the captions shown in the window. The loop stops
            // at the shorter of the two column lists.
            for (int k = 0; k < TDBGrid2->SpaltenAnzahl() && size_t(k) < gitter.Spalten.size(); ++k)
                gitter.Spalten[size_t(k)].Caption = TDBGrid2->Columns(k).Caption;
            tabelle = &gitter;
        } else if (d.Quelle == Druckquelle::Anlagenspiegel) {
            try {
                quelle = AnlagenspiegelÖffnen(z_);
            } catch (const dao::Fehler& f) {
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Anlagegüter!\r\r") + dao::Fehlerzeilen(f));
                // In designer mode the user gets back to the choice of report; otherwise printing
                // ends and the grid takes the focus.
                if (!dp.DesignerAufrufen)
                    break;
                continue;
            }
            // The marks were made in Data1 and do not fit the newly opened recordset, so they are
            // translated into its bookmarks. Entry 0 of the list is a placeholder and is left out;
            // the list must hold at least that entry here.
            if (d.NurMarkierte && Data1)
                d.Lesezeichen = AnlagenLesezeichenÜbersetzen(*Data1, std::vector<QByteArray>(d.Lesezeichen.begin() + 1, d.Lesezeichen.end()),
                                                             *quelle);
        }
        if (d.OhneSortierfolgen)
            dp.OhneSortierung = true;
        if (d.FelderAusTabelle)
            dp.Spaltenmodus = true;

        QString reportdatei = dp.Reportdatei;
        int32_t projektart = dp.Projektart;
        if (formular) {
            // Second pass: the values and variables of the form for the chosen period.
            ustva(false);
            if (u.Abbruch) {
                if (!dp.DesignerAufrufen)
                    break;
                continue;
            }
            if (elster) {
                QVariantMap daten;
                QVariantList werte;
                // Each pair of the first two columns is wrapped in a QVariant, so that it stays
                // one entry and is not joined into a flat list.
                for (int r = u.WertArray.LowerBound(1); r <= u.WertArray.UpperBound(1); ++r)
                    werte << QVariant(QVariantList{u.WertArray.Value(r, 0).toString(), u.WertArray.Value(r, 1).toString()});
                daten.insert(QStringLiteral("Werte"), werte);
                daten.insert(QStringLiteral("Summe"), u.Summenwert.toDotString());
                daten.insert(QStringLiteral("Jahr"), int(u.Jahr));
                daten.insert(QStringLiteral("Zeitraum"), int(u.VonMonat));
                // The special advance payment is passed on as 2, every other kind of output as 1.
                daten.insert(QStringLiteral("Art"), o.SSDBOptSet1[0] == UStVAAusgabeart::Sondervorauszahlung ? 2 : 1);
                Fensteraufruf aufruf{QStringLiteral("mElster"), daten, QString(), window()};
                aufruf.Suche = Wiederfinden::Nie;
                aufruf.Programmteil = QStringLiteral("Elster-Übertragung");
                // The ELSTER window stays in front with the focus; the list takes the focus back
                // only when none opened.
                if (auto* fenster = FensterÖffnen(aufruf)) {
                    fenster->setFont(C1Elastic1->font());
                    QApplication::processEvents();
                    return;
                }
                QApplication::processEvents();
                sichtbaresGitter()->setFocus();
                return;
            }
            // Entry 0 is skipped, the list counts from 1: with four entries, 1 to 3 are appended
            // to the variables of the list. An empty list adds nothing.
            for (size_t i = 1; i < u.Variablen.size(); ++i)
                d.Variablen.push_back(u.Variablen[i]);
            reportdatei = u.Reportdatei + QStringLiteral(".CRD");
            projektart = Projektart::Karte;
            dp.SeitenJeDatensatz = UStVASeitenJeDatensatz(u);
            // The form is one card for the client: its record, once. Neither the list's grid (a
            // card per row would repeat the form, and no rows would print none) nor its marked
            // rows feed it.
            tabelle = nullptr;
            d.NurMarkierte = false;
            // One empty entry is what remains of a bookmark list without marks, the same
            // placeholder that is skipped when marks are translated.
            d.Lesezeichen.assign(1, QByteArray());
            try {
                quelle = OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Mandant"),
                                                                           dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            } catch (const dao::Fehler& f) {
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!\r\r") + dao::Fehlerzeilen(f));
                // SeitenJeDatensatz sits in the shared print parameters and would carry over into
                // the next print, so it is also reset on this way out.
                dp.SeitenJeDatensatz = 0;
                break;
            }
        }

        // Both values are kept from before the print, so that the test afterwards judges this run
        // even if the shared parameters change meanwhile.
        const bool designer = dp.DesignerAufrufen;
        const int32_t ziel = dp.Ausgabeziel;
        // The official forms are laid out for the normal line spacing.
        std::optional<NormalerZeilenabstand> amtlich;
        // The object is created just for the official forms, but declared outside the condition:
        // it has to last through ReportDrucken and ends with this pass of the loop.
        if (formular || z_.Reportname == Reportname::ZMFormular)
            amtlich.emplace();
        ReportDrucken(quelle.get(), projektart, d.NurMarkierte, d.Lesezeichen, designer, reportdatei, ziel, d.Variablen,
                      dp.Kopienanzahl, windowTitle(), tabelle, d.Sortierfolgen);
        if (formular) {
            dp.SeitenJeDatensatz = 0;
            // Only a form that went to the printer counts as output.
            if (!designer && ziel == Ausgabeziel::Drucker)
                UStVAAusgabeVermerken(z_.MonatVon, z_.MonatBis, 0, z_.Jahr);
        }
        if (!dp.DesignerAufrufen)
            break;
    }
    sichtbaresGitter()->setFocus();
}

void StammTabellen::exportieren()
{
    const int16_t art = z_.Listenart;
    if (art == A::EGListe && Check1[0]->isChecked()) {
        // The official ZM export takes the period of the list and its rows as they stand (one
        // row per VAT ID with its debit and credit totals).
        QVariantMap daten;
        // An empty date field is passed on as empty text, so the period may be open at either end.
        for (size_t i = 0; i < 2; ++i) {
            const Variant d = VonBisDatum[i]->Value();
            daten.insert(i == 0 ? QStringLiteral("Von") : QStringLiteral("Bis"), d.isNullOrEmpty() ? QString() : d.toDate().toIsoDate());
        }
        QVariantList zeilen;
        if (Data1) {
            try {
                dao::RecordsetPtr klon = Data1->Clone();
                // Bof and Eof together mean an empty recordset, on which MoveFirst would raise an
                // error. Otherwise the clone needs a defined starting position before the loop.
                if (!klon->Bof() || !klon->Eof())
                    klon->MoveFirst();
                for (; !klon->Eof(); klon->MoveNext()) {
                    QVariantMap z;
                    z.insert(QStringLiteral("UStIdNr"), klon->Fields(QStringLiteral("UStIdNr")).Value().toString());
                    z.insert(QStringLiteral("Sollbetrag"), dao::BetragOderNull(klon->Fields(QStringLiteral("Sollbetrag")).Value()).toDotString());
                    z.insert(QStringLiteral("Habenbetrag"), dao::BetragOderNull(klon->Fields(QStringLiteral("Habenbetrag")).Value()).toDotString());
                    zeilen << z;
                }
            } catch (const dao::Fehler& f) {
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!\r\r") + dao::Fehlerzeilen(f));
                sichtbaresGitter()->setFocus();
                return;
            }
        }
        daten.insert(QStringLiteral("Zeilen"), zeilen);
        Fensteraufruf aufruf{QStringLiteral("ZMExport"), daten, QString(), window()};
        aufruf.Programmteil = QStringLiteral("ZM-Export");
        DialogAusführen(aufruf);
    } else {
        // The function returns a reference to a switch that is on for the totals and balances list
        // while the dialog runs. The inner block makes sure that the DateiExport object is gone
        // before the switch is turned off again.
        EBilanzFormateAnzeigen() = art == A::SummenSalden;
        {
            DateiExport d(window());
            d.SpeicherKontextZuweisen(z_.Reportname);
            // These lists are exported from the grid, with its captions and number formats. The
            // data is passed as a pointer into e_, which must not be computed again until the
            // dialog has ended.
            if (In(art, {411, 701, 702, 703, 704, 705, 709, 710, 711, 804, 805})) {
                Exportgitter g;
                for (int k = 0; k < TDBGrid2->SpaltenAnzahl(); ++k) {
                    g.Überschriften << TDBGrid2->Columns(k).Caption;
                    g.Zahlenformate << TDBGrid2->Columns(k).NumberFormat;
                }
                g.Array = &e_.Auswertungsdaten;
                d.GridDaten(g);
                // The VAT list may have no report name yet, since drucken fills it in for the
                // official form. The dialog then gets a fixed context instead of an empty one.
                if (z_.Reportname.isEmpty() && art == A::UStVA)
                    d.SpeicherKontextZuweisen(QStringLiteral("UStVA"));
            }
            std::shared_ptr<dao::Recordset> klon;
            try {
                // A clone lets the export move through the records without moving the list. If
                // cloning fails, the dialog gets a null recordset together with the query text.
                if (Data1)
                    klon = Data1->Clone();
            } catch (const dao::Fehler&) {
                klon.reset();
            }
            d.RsDaten(z_.AbfrageSQL, klon);
            d.exec();
            d.Schließen();
        }
        EBilanzFormateAnzeigen() = false;
    }
    QApplication::processEvents();
    sichtbaresGitter()->setFocus();
}

void StammTabellen::belegdruck()
{
    // The marked bookings in the order they were marked; a split booking's number as often as
    // its lines are marked.
    QStringList nummern;
    if (SelektivDruck->isChecked() && Data1)
        for (int i = 0; i < TDBGrid1->SelBookmarksCount(); ++i) {
            // A mark whose record cannot be read is passed over and the others still count. Marks
            // on bookings 17, 17 and 23 give "17, 17, 23".
            try {
                dao::RecordsetPtr klon = Data1->Clone();
                klon->SetBookmark(TDBGrid1->SelBookmarksItem(i));
                nummern << klon->Fields(QStringLiteral("Journal.LfdNr")).Value().toString();
            } catch (const dao::Fehler&) {
            }
        }
    QVariantMap daten;
    daten.insert(QStringLiteral("Liste"), nummern.join(QStringLiteral(", ")));
    // The number of the current row goes along separately, whether or not rows are marked; without
    // a current row it is an empty text.
    daten.insert(QStringLiteral("LfdNr"), feldDerZeile(QStringLiteral("Journal.LfdNr")).toString());
    Fensteraufruf aufruf{QStringLiteral("BelegDrucken"), daten, QString(), window()};
    aufruf.Programmteil = QStringLiteral("Belegdruck");
    DialogAusführen(aufruf);
    TDBGrid1->setFocus();
}

void StammTabellen::grafik()
{
    // DiagrammAufruf copies the values into the call, so an open chart does not depend on e_ when
    // the list is computed again.
    const Diagrammdaten d = ListenDiagramm(z_, druckangaben(optionenLesen()));
    Fensteraufruf aufruf{QStringLiteral("Grafik1"), DiagrammAufruf(d), QString(), window()};
    aufruf.Suche = Wiederfinden::Nie;
    aufruf.Programmteil = QStringLiteral("Grafik");
    FensterÖffnen(aufruf);
}

void StammTabellen::kontoblatt()
{
    const int16_t art = z_.Listenart;
    QString konto;
    // The first group takes the account from the recordset behind TDBGrid1, the second from the
    // column captioned KontoNr in TDBGrid2. In any other list the account stays empty and the
    // sheet is called without one.
    if (In(art, {401, 706, 707, 708}))
        konto = feldDerZeile(QStringLiteral("Konten.KontoNr")).toString();
    else if (In(art, {411, 705, 709, 710, 804}))
        konto = zelleDerZeile(QStringLiteral("KontoNr")).toString();
    int16_t von = 0, bis = 0;
    // The comparison relies on the order of the constants: each list numbered from BWA to UStVA
    // hands over its months, the rest pass 0 and 0.
    if (art >= A::BWA && art <= A::UStVA) {
        von = z_.MonatVon;
        bis = z_.MonatBis;
    }
    // A period that ends before it starts is dropped as a whole: 4 to 0 becomes 0 and 0.
    if (bis < von)
        von = bis = 0;
    KontoblattAufrufen(konto.trimmed(), z_.Jahr, 0, von, bis);
}

void StammTabellen::kontenNachweis()
{
    const int16_t art = z_.Listenart;
    if (art != A::BWA && art != A::UStVA)
        return;
    Druckparameter& dp = DruckParameter();
    const bool zeitraumvergleich = SSDBOptSet1[1]->Value() < 1;
    const QString reportname = art == A::UStVA ? Reportname::UStVAKontennachweis : BWAKontennachweisname(zeitraumvergleich);
    bool abgebrochen = false;
    do {
        dp.AlleReportarten = false;
        dp.Reportart = dp.Projektart = Projektart::Liste;
        bool abbruch = false;
        ReportAuswahl(reportname, abbruch);
        if (abbruch) {
            // Leaves by break and not by return, because an earlier designer pass may have put the
            // account proof into the window, and the code after the loop has to restore the BWA.
            abgebrochen = true;
            break;
        }
        Variablenliste v;
        ReportMandantVariablen(v);
        if (art == A::UStVA) {
            // One box chooses the period of the pre-return (a month, a quarter, the year): the
            // texts name its first and last month, as the list's own print does.
            ReportZeitraumVariablen(v, z_.Jahr, z_.MonatVon, z_.MonatBis, ZeitraumText(z_.MonatVon, true), ZeitraumText(z_.MonatBis, true));
            // The form's footer row as the window shows it (the payable amount of Kennziffer 83,
            // or the advance payment and its special payment), column by column.
            for (int k = 0; k < TDBGrid2->SpaltenAnzahl(); ++k) {
                const TDBSpalte& s = TDBGrid2->Columns(k);
                // Column 0 becomes Tabelle.Fußtext001 and column 11 becomes Tabelle.Fußtext012. A
                // hidden column keeps its number and passes an empty text, so the numbers of the
                // columns after it do not shift.
                v.push_back(ReportVariable{QStringLiteral("Tabelle.Fußtext%1").arg(k + 1, 3, 10, QLatin1Char('0')),
                                           Variant(s.Visible ? s.FooterText : QString()), Reporttyp::Text});
            }
        } else {
            // The proof shows the month chosen and the months up to it: the period printed.
            const int16_t monat = z_.MonatVon;
            ReportZeitraumVariablen(v, z_.Jahr, 1, monat, ZeitraumText(1, true), ZeitraumText(monat, true));
        }
        if (art == A::BWA) {
            // The account proof: every account line broken down into its accounts.
            BWAAuswerten(!zeitraumvergleich, z_.BWAGliederungsname, e_, z_.Jahr, z_.MonatVon, false, true, false, false, false, 0);
            // e_ now holds the breakdown by account. It is applied to the window first, because
            // the column titles and the Reportgitter below are read from the grid and from e_.
            e_.NeuerAufbau = true;
            ergebnisAnwenden();
            // The first three columns get no title variable: n = 1 reads column 3, so a grid of
            // eight columns yields Spalte1 to Spalte5, and one of three or fewer yields none.
            for (int n = 1; n <= TDBGrid2->SpaltenAnzahl() - 3; ++n) {
                ReportVariable r{QStringLiteral("BWASpaltenTitel.Spalte") + QString::number(n), Variant(TDBGrid2->Columns(n + 2).Caption),
                                 Reporttyp::Text};
                v.push_back(r);
            }
        }
        QString sortierung = z_.SortierungVorgabe;
        if (!z_.ErwSortierung.isEmpty())
            sortierung += QLatin1Char(';') + z_.ErwSortierung;
        // The fields carry the names of the grid's columns as the window shows them.
        Reportgitter gitter = ListenReportgitter(e_);
        for (int k = 0; k < TDBGrid2->SpaltenAnzahl() && size_t(k) < gitter.Spalten.size(); ++k)
            gitter.Spalten[size_t(k)].Caption = TDBGrid2->Columns(k).Caption;
        // The false and the single empty bookmark ask for the whole list, whatever rows are marked
        // in the window.
        ReportDrucken(Data1.get(), dp.Projektart, false, std::vector<QByteArray>(1), dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, v,
                      dp.Kopienanzahl, windowTitle(), &gitter, sortierung);
    } while (dp.DesignerAufrufen);
    // The loop may have replaced e_ and the grid with the account proof, so the list is computed
    // again, after a cancelled choice too. The VAT list was not changed and needs no such step.
    if (art == A::BWA) {
        // The normal BWA again.
        z_.NeuAufbau = true;
        DatenNeuErmitteln();
        if (abgebrochen) {
            TDBGrid2->setFocus();
            return;
        }
    }
    sichtbaresGitter()->setFocus();
}

void StammTabellen::maskeÖffnen(const QString& name)
{
    const int16_t art = z_.Listenart;
    Variant schlüssel;
    int16_t stammart = 1;
    QString titel = QStringLiteral("Konten");
    if (name == QStringLiteral("Kontenmaske")) {
        // Where the account number stands depends on the list: in a field of the recordset, in a
        // captioned grid column, or, for the Anlagenspiegel, in the first grid column, which "0"
        // addresses by number. Other lists use their own search field.
        if (art == A::Anlagenliste)
            schlüssel = feldDerZeile(QStringLiteral("Ausgangskonto"));
        else if (In(art, {411, 709, 710, 804}))
            schlüssel = zelleDerZeile(QStringLiteral("KontoNr"));
        else if (art == A::Anlagenspiegel)
            schlüssel = zelleDerZeile(QStringLiteral("0"));
        else if (art == A::GWGListe)
            schlüssel = feldDerZeile(QStringLiteral("KontoNr"));
        else
            schlüssel = feldDerZeile(z_.Suchfeld);
        // Without an account the account mask does not open at all. The two asset masks below open
        // even without a key and then stay on the record they start with.
        if (schlüssel.isNullOrEmpty() || schlüssel.toString().trimmed().isEmpty())
            return;
    } else {
        stammart = name == QStringLiteral("GWGMaske") ? 108 : 4;
        titel = stammart == 108 ? QStringLiteral("Geringwertige Wirtschaftsgüter") : QStringLiteral("Anlagen");
        schlüssel = art == A::Anlagenspiegel ? zelleDerZeile(QStringLiteral("Nr")) : feldDerZeile(z_.Suchfeld);
    }
    QWidget* maske = FensterÖffnen(Fensteraufruf{QStringLiteral("StammMaske"), int(stammart), titel, window()});
    if (!maske)
        return;
    // Lets the newly opened mask work through its pending events before a key is set in it.
    QApplication::processEvents();
    // A mask that takes input keeps its record; otherwise it moves to the key, or stays where it
    // is when no record has it.
    auto* ziel = dynamic_cast<Datensatzziel*>(maske);
    // A window that is no Datensatzziel is just brought to the front. The key is tested again
    // because the asset masks can get here with an empty one.
    if (ziel && !schlüssel.isNullOrEmpty() && !schlüssel.toString().trimmed().isEmpty() && !ziel->EingabeLäuft())
        ziel->AufSchlüsselSetzen(schlüssel);
    maske->activateWindow();
    maske->setFocus();
}
