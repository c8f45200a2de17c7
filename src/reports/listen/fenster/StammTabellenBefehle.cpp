// The list commands of the list window: print through a report file (with the official VAT form
// and its transmission), export, voucher print, chart, account sheet, account proofs and the
// master-data masks. What each list hands over is worked out by the engine (Listendruck,
// Listendiagramm); here the window reads its controls and runs the dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>

#include "core/Benutzerrechte.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/listen/Listenpanel.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "tax/UStVAAusgabe.h"
#include "tax/UStVAProtokoll.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"

namespace {

namespace A = Listenarten;

}  // namespace

TDBGrid* StammTabellen::sichtbaresGitter() const
{
    return TDBGrid1->isVisible() ? TDBGrid1 : TDBGrid2;
}

bool StammTabellen::listenbefehl(const QString& name)
{
    if (name == QStringLiteral("Drucken")) {
        drucken();
        return true;
    }
    return false;
}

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
        const int zeile = TDBGrid2->SelBookmarksItem(i).toInt(&ok);
        if (ok)
            g.MarkierteZeilen.push_back(zeile);
    }
    // The column selection of the value columns: whole columns the user selected in the grid.
    if (const QItemSelectionModel* auswahl = TDBGrid2->selectionModel()) {
        const QModelIndexList spalten = auswahl->selectedColumns();
        for (const QModelIndex& i : spalten) {
            g.AuswahlVon = g.AuswahlVon < 0 ? i.column() : std::min(g.AuswahlVon, i.column());
            g.AuswahlBis = std::max(g.AuswahlBis, i.column());
        }
    }
    return g;
}

Druckangaben StammTabellen::druckangaben(const ListeOptionen& o) const
{
    Druckangaben a;
    a.Optionen = o;
    a.NrVonBisBeschriftung = TagBeschriftung(NrVonBis->property("Tag").toString(), true);
    for (size_t i = 0; i < 2; ++i) {
        a.DatumBeschriftung[i] = TagBeschriftung(VonBisDatum[i]->property("Tag").toString(), true);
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
    if (TDBCombo1->currentIndex() > 0)
        a.Kostenstelle = TDBCombo1->currentText();
    try {
        a.Datensätze = Data1 ? long(Data1->RecordCount()) : 0;
    } catch (const dao::Fehler&) {
        a.Datensätze = 0;
    }
    a.Gitter = gitterLesen();
    a.Auswertungsdaten = &e_.Auswertungsdaten;
    return a;
}

void StammTabellen::drucken()
{
    Druckparameter& dp = DruckParameter();
    const int16_t art = z_.Listenart;
    for (;;) {
        QApplication::processEvents();
        const ListeOptionen o = optionenLesen();
        const Druckvorgabe vorgabe = ListendruckVorgabe(z_, o);
        dp.AlleReportarten = vorgabe.AlleReportarten;
        dp.Reportart = vorgabe.Projektart;
        dp.Projektart = vorgabe.Projektart;

        // The official VAT form: the period is checked before the print dialog.
        const bool formular = art == A::UStVA && o.SSDBOptSet1[0] >= 1;
        const bool elster = formular && o.Check1[3] == 1;
        UStVADruckdaten u;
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
        }
        if (!elster) {
            bool abbruch = false;
            ReportAuswahl(z_.Reportname, abbruch);
            if (abbruch) {
                sichtbaresGitter()->setFocus();
                return;
            }
        }

        Listendruck d = ListendruckErstellen(z_, druckangaben(o));
        dao::RecordsetPtr quelle = Data1;
        Reportgitter gitter;
        const Reportgitter* tabelle = nullptr;
        if (d.Quelle == Druckquelle::Gitter) {
            gitter = ListenReportgitter(e_);
            for (int k = 0; k < TDBGrid2->SpaltenAnzahl() && size_t(k) < gitter.Spalten.size(); ++k)
                gitter.Spalten[size_t(k)].Caption = TDBGrid2->Columns(k).Caption;
            tabelle = &gitter;
        } else if (d.Quelle == Druckquelle::Anlagenspiegel) {
            try {
                quelle = AnlagenspiegelÖffnen(z_);
            } catch (const dao::Fehler& f) {
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Anlagegüter!\r\r") + dao::Fehlerzeilen(f));
                if (!dp.DesignerAufrufen)
                    break;
                continue;
            }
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
                for (int r = u.WertArray.LowerBound(1); r <= u.WertArray.UpperBound(1); ++r)
                    werte << QVariant(QVariantList{u.WertArray.Value(r, 0).toString(), u.WertArray.Value(r, 1).toString()});
                daten.insert(QStringLiteral("Werte"), werte);
                daten.insert(QStringLiteral("Summe"), u.Summenwert.toDotString());
                daten.insert(QStringLiteral("Jahr"), int(u.Jahr));
                daten.insert(QStringLiteral("Zeitraum"), int(u.VonMonat));
                daten.insert(QStringLiteral("Art"), o.SSDBOptSet1[0] == UStVAAusgabeart::Sondervorauszahlung ? 2 : 1);
                Fensteraufruf aufruf{QStringLiteral("mElster"), daten, QString(), window()};
                aufruf.Suche = Wiederfinden::Nie;
                aufruf.Programmteil = QStringLiteral("Elster-Übertragung");
                if (auto* fenster = FensterÖffnen(aufruf))
                    fenster->setFont(C1Elastic1->font());
                QApplication::processEvents();
                sichtbaresGitter()->setFocus();
                return;
            }
            for (size_t i = 1; i < u.Variablen.size(); ++i)
                d.Variablen.push_back(u.Variablen[i]);
            reportdatei = u.Reportdatei + QStringLiteral(".CRD");
            projektart = Projektart::Karte;
            dp.SeitenJeDatensatz = u.Seitenzahl > 1 ? u.Seitenzahl : int16_t(u.ZweiteSeiteDrucken ? 2 : 0);
        }

        const bool designer = dp.DesignerAufrufen;
        const int32_t ziel = dp.Ausgabeziel;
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
