#pragma once
// The evaluation client set up for printing: the delivered report projects in the client's report
// folder, the report engine writing PDFs, and the list window in a main window's MDI area, printed
// through the print dialog. Also the names the program hands to the print dialog, gathered from
// where it defines them, and readers of a printed PDF.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTest>

#include "../evaluation/AuswertungTestHilfe.h"
#include "admin/Protokollarten.h"
#include "core/Programmstatus.h"
#include "masterdata/Stammarten.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "PdfBild.h"
#include "base/Format.h"
#include "platform/report/Reportprojekt.h"
#include "platform/report/Reportmaschine.h"
#include "reports/accountsheet/fenster/Kontoblatt.h"
#include "platform/report/fenster/Reportfenster.h"
#include "reports/Druckparameter.h"
#include "reports/fenster/DruckLL.h"
#include <QListWidget>
#include <QStyle>
#include "reports/Reportauswahl.h"
#include "reports/Reportnamen.h"
#include "reports/Standardreports.h"
#include "reports/listen/Listendruck.h"
#include "reports/listen/Listentypen.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "Druckumgebung.h"
#include "Druckvergleich.h"
#include "testutil.h"

// A name and the kinds of project its print offers (0: every kind).
struct Gefragt {
    QString Name;
    int32_t Projektart;
};

// Every report name of the program with the kind its print asks for.
inline std::vector<Gefragt> AlleGefragtenNamen()
{
    std::vector<Gefragt> namen;
    for (const Reportnameneintrag& e : Reportnamen())
        namen.push_back({e.Name, e.Projektart});
    // The list types: the name and kind a new window of the type hands to the print dialog.
    for (const Listentyp& t : Listentypen()) {
        Listenzustand z;
        ListeDaten(z, t.Code);
        const Druckvorgabe v = ListendruckVorgabe(z, ListeOptionen{});
        if (!z.Reportname.isEmpty())
            namen.push_back({z.Reportname, v.AlleReportarten ? 0 : v.Projektart});
    }
    // The master data: the card of one record and the list of all.
    for (const Stammart& s : Stammarten()) {
        if (!s.Druckprojekt.isEmpty())
            namen.push_back({s.Druckprojekt, Projektart::Karte});
        if (!s.Listenprojekt.isEmpty())
            namen.push_back({s.Listenprojekt, 0});
    }
    for (int16_t art = 0; art <= 200; ++art)
        if (const auto p = ProtokollartZu(art))
            namen.push_back({ProtokollReportname(p->Protokolltabelle()), Projektart::Liste});
    return namen;
}

// The evaluation client with the delivered projects and the main window of the print tests.
class Reportnamen : public Druckumgebung<AuswertungUmgebung> {};

// What a case sets in the list window before it prints. The window keeps its options from one
// opening to the next, so each case sets what it needs.
using Einstellung = std::function<void(StammTabellen*)>;

inline Einstellung Nichts()
{
    return [](StammTabellen*) {};
}

// Ticks or clears check box `i`.
inline Einstellung Häkchen(int i, bool an = true)
{
    return [i, an](StammTabellen* f) {
        if (f->Check1[size_t(i)]->isChecked() != an)
            f->Check1[size_t(i)]->click();
        testutil::EreignisseAbarbeiten();
    };
}

// Picks entry `i` of drop-down `c`.
inline Einstellung Auswahl(int c, int i)
{
    return [c, i](StammTabellen* f) { f->Combo1[size_t(c)]->setCurrentIndex(i); testutil::EreignisseAbarbeiten(); };
}

// Clicks option `i` of option group `c`.
inline Einstellung Option(int c, int i)
{
    return [c, i](StammTabellen* f) {
        f->SSDBOptSet1[size_t(c)]->SetValue(i);
        emit f->SSDBOptSet1[size_t(c)]->Click(i);
        testutil::EreignisseAbarbeiten();
    };
}

inline Einstellung Und(Einstellung a, Einstellung b)
{
    return [a, b](StammTabellen* f) { a(f); b(f); };
}

// The list window on the evaluation client, printed through the print dialog into a PDF.
class Reportnamendruck : public Reportnamen {
protected:
    void SetUp() override
    {
        Reportnamen::SetUp();
        if (HasFatalFailure())
            return;
        // The accounts of the VAT control list.
        for (const char* k : {"1576", "1776", "8300", "8400"})
            db().Execute(u("UPDATE Konten SET UStVoranmeldung = True WHERE KontoNr = ?"), dao::dbFailOnError, {Variant(u(k))});
    }

    StammTabellen* Öffnen(int16_t art)
    {
        auto* f = new StammTabellen;
        f->Daten(art);
        return Zeigen(f);
    }

    // The account sheet of `konto` for 2024 in the main window's work area, over the fiscal months
    // `von` to `bis` (0: the sheet's own choice), with month sums and continuous print as asked.
    Kontoblatt* KontoblattÖffnen(const QString& konto, int16_t von, int16_t bis, bool monate, bool endlos)
    {
        auto* f = new Kontoblatt;
        f->SuchAngaben(konto, 2024);
        if (von > 0)
            f->SuchMonate(von, bis);
        f->Laden();
        Zeigen(f, QSize(1200, 720));
        if (f->MonatsGruppierung->isChecked() != monate)
            f->MonatsGruppierung->click();
        if (f->Endlosdruck->isChecked() != endlos)
            f->Endlosdruck->click();
        testutil::EreignisseAbarbeiten();
        return f;
    }

    using Reportnamen::Drucken;

    // Presses the tool; the print dialog takes the delivered project of the name it asks for and
    // writes `datei` (PDF). Returns the name the dialog was asked for and the project file.
    std::pair<QString, QString> Drucken(StammTabellen* f, const QString& werkzeug, const QString& datei)
    {
        const Druck d = Drucken([&] { f->ActiveBar21_ToolClick(werkzeug); }, datei);
        return {d.Name, d.Projekt};
    }
};

inline Currency Betrag(const Variant& v, bool* ok)
{
    *ok = false;
    if (v.isNullOrEmpty())
        return {};
    if (v.type() == Variant::Type::Currency || v.type() == Variant::Type::Double) {
        *ok = true;
        return v.toCurrency();
    }
    return {};
}

// The first page of the PDF into the screenshots, upright or across as it is printed.
inline void Fotografieren(const QString& datei, const QString& name)
{
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None || doc.pageCount() < 1)
        return;
    const QSizeF p = doc.pagePointSize(0);
    testutil::PdfSeiteFotografieren(doc, p.width() > p.height() ? QSize(1169, 827) : QSize(827, 1169), name);
}

// Every non-zero amount of a grid in a column the project prints stands in the PDF's text; returns
// how many amounts were checked. A column is matched by its data field, else its caption; a grid
// filled from an array, whose columns the print names by their place ("Spalteninhalt001"), by
// that place. `jedesBetragsformat` also takes the amount columns that leave a zero blank
// ("#,##0.00;-#,##0.00; "), besides those of the plain amount format.
inline int GitterbeträgeImTextPrüfen(TDBGrid& g, const QString& projektdatei, const QString& text, bool jedesBetragsformat)
{
    Reportprojekt p;
    EXPECT_EQ(ProjektLesen(Programm().ReportVerzeichnis + projektdatei, p), 0);
    // Each amount column with its format: a value stands in the text as that format shows it.
    QHash<QString, QString> felder;
    for (const Reportspalte& s : p.Spalten)
        if (jedesBetragsformat ? s.Format.startsWith(u("#,##0.00")) : s.Format == u("#,##0.00"))
            felder.insert(s.Feld, s.Format);
    int geprüft = 0;
    for (int k = 0; k < g.SpaltenAnzahl(); ++k) {
        const TDBSpalte& sp = g.Columns(k);
        const QString platz = QStringLiteral("Spalteninhalt%1").arg(k + 1, 3, 10, QLatin1Char('0'));
        const QString feld = !sp.DataField.isEmpty() ? sp.DataField : felder.contains(platz) ? platz : sp.Caption;
        if (!felder.contains(feld) && !felder.contains(feld.section(u'.', -1)))
            continue;
        for (long r = 0; r < g.ZeilenAnzahl(); ++r) {
            bool ok = false;
            const Currency betrag = Betrag(g.CellValue(k, r), &ok);
            if (!ok || betrag.isZero())
                continue;
            ++geprüft;
            const QString wert = Format(Variant(betrag), felder.value(feld, felder.value(feld.section(u'.', -1))));
            EXPECT_TRUE(text.contains(wert)) << feld.toStdString() << " Zeile " << r << ": " << wert.toStdString();
        }
    }
    return geprüft;
}

// The list window's visible grid, the plain amount format.
inline int GitterbeträgeImText(StammTabellen* f, const QString& projektdatei, const QString& text)
{
    return GitterbeträgeImTextPrüfen(f->TDBGrid2->isVisible() ? *f->TDBGrid2 : *f->TDBGrid1, projektdatei, text, false);
}

// The grid of a window other than the list window.
inline int GitterbeträgeImText(TDBGrid& g, const QString& projektdatei, const QString& text)
{
    return GitterbeträgeImTextPrüfen(g, projektdatei, text, false);
}

// The list window's visible grid, every amount format.
inline int GitterbeträgeJedesBetragsformatsImText(StammTabellen* f, const QString& projektdatei, const QString& text)
{
    return GitterbeträgeImTextPrüfen(f->TDBGrid2->isVisible() ? *f->TDBGrid2 : *f->TDBGrid1, projektdatei, text, true);
}
