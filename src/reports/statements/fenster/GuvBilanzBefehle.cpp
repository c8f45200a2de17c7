// The tool-bar commands of the GuV/Bilanz window: print, account proof, chart, export, year and
// close.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

#include "core/Benutzerrechte.h"
#include "platform/controls/TDBGrid.h"
#include "reports/fenster/DateiExport.h"
#include "reports/fenster/Gitterquelle.h"
#include "reports/outlines/Gliederung.h"
#include "reports/statements/fenster/Formularseite.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"

namespace {

// The static is built on first use and starts out empty; Exportieren takes an empty function as
// the sign to open the DateiExport dialog itself.
GuvBilanz::Exportdialog& Exportziel()
{
    static GuvBilanz::Exportdialog ziel;
    return ziel;
}

}  // namespace

// Swaps the handler and returns the one set before, so that a test can put it back afterwards.
// Passing an empty function brings the built-in dialog back.
GuvBilanz::Exportdialog GuvBilanz::ExportdialogSetzen(Exportdialog dialog)
{
    return std::exchange(Exportziel(), std::move(dialog));
}

void GuvBilanz::ActiveBar21_ToolClick(const QString& name)
{
    QAction* werkzeug = Werkzeug(name);
    if (!werkzeug || !werkzeug->isEnabled() || !werkzeug->isVisible())
        return;
    // A value typed and not yet left (a cell of the form still in its editor, the indentation)
    // is taken before any command; a value refused keeps its field and stops the command.
    if (!EingabeAbschließen(this) || !TDBGrid1[5]->EingabeAbschließen())
        return;
    if (name == QStringLiteral("Schließen")) {
        close();
    } else if (name == QStringLiteral("Export")) {
        Exportieren();
    } else if (name == QStringLiteral("Jahr + 1") || name == QStringLiteral("Jahr - 1")) {
        // Only two names reach this branch, so whatever is not "Jahr + 1" steps back a year.
        JahrWechseln(name == QStringLiteral("Jahr + 1") ? 1 : -1);
    } else if (name == QStringLiteral("Drucken")) {
        Drucken();
    } else if (name == QStringLiteral("Grafik")) {
        Grafik();
    } else if (name == QStringLiteral("KontenNachweis")) {
        KontenNachweis();
    }
}

TDBGrid* GuvBilanz::Seitengitter(int seite) const
{
    return TDBGrid1[size_t(Druckgitter(seite))];
}

Druckzeitraum GuvBilanz::Zeitraumangaben() const
{
    return {Auswertungsjahr, AuswertungVonMonat, AuswertungBisMonat, Zeitraum[0]->currentText(), Zeitraum[1]->currentText()};
}

Druckangaben GuvBilanz::DruckangabenLesen() const
{
    Druckangaben a;
    a.IstGuV = IstGuV;
    a.Jahr = Auswertungsjahr;
    a.Fenstertitel = windowTitle();
    // Column 0 is left out: columns 1 to 4 supply titles 0 to 3. With only three columns the
    // second bound ends the loop after titles 0 and 1, and the others keep their default.
    for (int i = 0; i < 4 && i + 1 < TDBGrid1[0]->SpaltenAnzahl(); ++i)
        a.Spaltentitel[size_t(i)] = TDBGrid1[0]->Columns(i + 1).Caption;
    for (int i = 0; i < 4; ++i)
        a.Betriebsangaben[size_t(i)] = Betriebsangaben[size_t(i)]->text();
    a.Grundstücksentnahme = Check1[5]->isChecked();
    a.VerkaufAufgabe = Check1[7]->isChecked();
    a.UnentgeltlicheÜbertragung = Check1[9]->isChecked();
    a.Gliederungsname = GliederungName->currentText();
    a.MitVorjahreswerten = Check1[3]->isChecked();
    a.NachweisKategorieNr = NachweisKategorieNr;
    a.Ergebnis = Auflistung.Ergebnis;
    return a;
}

void GuvBilanz::Drucken()
{
    const int seite = C1Tab1->currentIndex();
    const Gitterquelle quelle(*Seitengitter(seite));
    // The listing and the categories print their sides with the totals and the result the page
    // shows beside its grids.
    Reportgitter gitter = quelle.Report();
    // Declared outside the branches because gitter.Array may be pointed at it; it has to live
    // until the report run below has finished.
    ArrayObjekt zeilen;
    const bool vj = Check1[3]->isChecked();
    if (seite == Abschlussseite::Auflistung && gitter.Array) {
        const int k = LetztesKontenfeld;
        // The field numbers follow the last account field, as the listing's width varies: with
        // LetztesKontenfeld at 4 they are 6, 7 and 9. The categories page uses the fixed numbers
        // 0, 1 and 3, which have the same spacing.
        zeilen = Seitendruckzeilen(*gitter.Array, Auflistung.Seiten, Auflistung.Ergebnis, IstGuV, vj, k + 2, k + 3, k + 5);
        gitter.Array = &zeilen;
    } else if (seite == Abschlussseite::Kategorien && gitter.Array) {
        zeilen = Seitendruckzeilen(*gitter.Array, Kategorien.Seiten, Kategorien.Ergebnis, IstGuV, vj, 0, 1, 3);
        gitter.Array = &zeilen;
    }
    ReportlaufAusführen(DruckauftragErmitteln(seite, DruckangabenLesen()), gitter, Zeitraumangaben(), windowTitle());
    C1Tab1->setFocus();
}

// Evaluates the page again into a local list, shows that list in a temporary hidden grid and
// prints from it. An empty report name means the page has no proof, and the method returns before
// it changes anything.
void GuvBilanz::KontenNachweis()
{
    const int seite = C1Tab1->currentIndex();
    const Reportlauf lauf = NachweisauftragErmitteln(seite, DruckangabenLesen());
    if (lauf.Reportname.isEmpty())
        return;
    Listenergebnis nachweis;
    switch (seite) {
    case Abschlussseite::Gliederung:
        if (Gliederungsdatenbank)
            GliederungAuswerten(nachweis, Auswertungsjahr, AuswertungVonMonat, AuswertungBisMonat, GliederungName->currentText(),
                                *Gliederungsdatenbank, IstGuV);
        break;
    case Abschlussseite::EÜR:
        GliederungKontenAnzeigen(EURZeilentabelle, nachweis, Auswertungsjahr, AuswertungVonMonat);
        break;
    case Abschlussseite::Kategorien:
        KategorienAuswerten(Kategorien.Kategorien, nachweis, Auswertungsjahr, AuswertungVonMonat, AuswertungBisMonat,
                            NachweisKategorieNr);
        break;
    default:
        break;
    }
    // The proof prints through a grid of its own that lives only for the print.
    auto* g = new TDBGrid(this);
    g->setObjectName(QStringLiteral("TDBGrid1(9)"));
    g->hide();
    // The grid takes slot 9 only for the duration of the print; the slot is cleared again before
    // the grid is deleted, so no stale pointer stays in the array.
    TDBGrid1[9] = g;
    for (const Listenspalte& s : nachweis.Spalten) {
        const int k = g->AddColumn(QString(), s.Caption);
        g->Columns(k).DataField = s.DataField;
        g->Columns(k).NumberFormat = s.NumberFormat;
    }
    // The grid is given the address of the local list's data, so the list must outlive the grid;
    // it does, since the grid is deleted before this method returns.
    g->ArraySetzen(&nachweis.Auswertungsdaten);
    {
        // The inner block ends the source's life before the grid it was built on is deleted.
        const Gitterquelle quelle(*g);
        ReportlaufAusführen(lauf, quelle.Report(), Zeitraumangaben(), windowTitle());
    }
    // A category chosen for one proof must not carry over to the next. The reset comes after the
    // evaluation and the print details have read the number.
    NachweisKategorieNr = -1;
    TDBGrid1[9] = nullptr;
    delete g;
    C1Tab1->setFocus();
}

void GuvBilanz::Grafik()
{
    if (!BenutzerrechtPrüfen(100))
        return;
    const int seite = C1Tab1->currentIndex();
    const bool mitVorjahr = Check1[3]->isChecked();
    Diagrammdaten d;
    if (seite == Abschlussseite::Schnellübersicht) {
        std::array<QString, 4> titel;
        for (int i = 0; i < 4 && i + 1 < TDBGrid1[0]->SpaltenAnzahl(); ++i)
            titel[size_t(i)] = TDBGrid1[0]->Columns(i + 1).Caption;
        // The flag tells whether the cursor stands in column 4, the one whose caption went into
        // titel[3].
        d = MonatsgrafikErmitteln(Monatswerte_.Tabelle, titel, TDBGrid1[0]->Col() == 4, IstGuV, windowTitle());
    } else if (seite == Abschlussseite::Auflistung || seite == Abschlussseite::Kategorien) {
        const bool kategorien = seite == Abschlussseite::Kategorien;
        const int erste = kategorien ? 7 : 1;
        // AktiveTabelle may still name a grid of another page. The listing owns grids 1 and 2, the
        // categories 7 and 8: a 2 left from the listing becomes 7 on the categories page.
        if (AktiveTabelle != erste && AktiveTabelle != erste + 1)
            AktiveTabelle = erste;
        TDBGrid& g = *TDBGrid1[size_t(AktiveTabelle)];
        if (!g.Array())
            return;
        d = SeitengrafikErmitteln(seite, *g.Array(), g.Caption(), mitVorjahr, Auswertungsjahr, IstGuV, windowTitle());
    } else {
        return;
    }
    // The chart data is copied into the QVariant, so the call does not depend on the local d.
    Fensteraufruf a(QStringLiteral("Grafik1"), QVariant::fromValue(d), QString(), window());
    a.Suche = Wiederfinden::Nie;
    FensterÖffnen(a);
}

void GuvBilanz::Exportieren()
{
    const int seite = C1Tab1->currentIndex();
    const Gitterquelle quelle(*Seitengitter(seite));
    const QString kontext = Exportkontext(IstGuV, seite);
    if (Exportziel()) {
        Exportziel()(kontext, quelle.Export(), this);
    } else {
        DateiExport dialog(this);
        dialog.SpeicherKontextZuweisen(kontext);
        dialog.GridDaten(quelle.Export());
        dialog.RsDaten(QString(), nullptr);
        dialog.Laden();
        dialog.exec();
        dialog.Schließen();
    }
    // Events still pending after the dialog are handled first, so that they cannot take the focus
    // away from the pages once it is set.
    QCoreApplication::processEvents();
    C1Tab1->setFocus();
}

void GuvBilanz::JahrWechseln(int schritt)
{
    if (!BenutzerrechtPrüfen(99))
        return;
    Auswertungsjahr = int16_t(Auswertungsjahr + schritt);
    Jahreslabels();
    // The form page's hook is optional and is called only for a GuV. It receives the window, so
    // the new year has to be in place before the call.
    if (IstGuV && AngeschlosseneFormularseite().JahrGewechselt)
        AngeschlosseneFormularseite().JahrGewechselt(*this);
    // AnzeigeBerechnen skips a page marked as current, so all five marks must be cleared first.
    // Only the page shown is computed now.
    TabBerechnet = {};
    AnzeigeBerechnen();
}
