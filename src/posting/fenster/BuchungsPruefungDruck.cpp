// The booking check window's page help texts and its two prints: a page through a report
// project of its report kind, with the check's own variables, and a page's grid as a table.
#include <QApplication>
#include <QTabWidget>

#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"
#include "posting/fenster/BuchungsPruefung.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "ui/GridAllgemein.h"
#include "reports/Reportnamen.h"

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Builds one text out of the given lines with a carriage return between neighbours and none after
// the last. An empty string in the list therefore shows as a blank line, which the texts use to
// set paragraphs apart.
QString Zeilen(std::initializer_list<const char*> zeilen)
{
    QStringList l;
    for (const char* z : zeilen)
        l << u8(z);
    return l.join(QLatin1Char('\r'));
}

}  // namespace

QString BuchungsPrüfung::Seitenhilfe(int seite)
{
    switch (seite) {
    case 0:
        return Zeilen({"Die Schnellprüfung stellt den Kontenwerten die Buchungswerte gegenüber.",
                       "Dazu werden jeweils Monatssummen gebildet und verglichen. Bei Differenzen",
                       "wird die Spalte Status Fehler anzeigen, sonst OK."});
    case 1:
        return Zeilen({"Die Einzelprüfung prüft alle vorhandenen Buchungen", "des Prüfungsjahres auf gewisse Fehlerbedingungen. Falls",
                       "fehlerhafte Buchungen gefunden werden, erscheinen diese", "in der Tabelle, sonst bleibt die Tabelle leer."});
    case 2:
        return Zeilen({"Die Einzelkontenprüfung prüft alle vorhandenen Konten einzeln",
                       "und vergleicht die Buchungswerte mit den Kontenwerten. Falls",
                       "Differenzen gefunden werden, erscheinen diese fehlerhaften Konten", "in der Tabelle, sonst bleibt die Tabelle leer."});
    case 3:
        return Zeilen({"Die USt-Verprobung (Konten) prüft die vorhandenen Automatik-Konten",
                       "mit den dafür zugewiesenen Umsatzsteuerkonten. Für beide Konten werden",
                       "die Kontenwerte ermittelt und mit dem errechneten Umsatzsteuerwert anhand",
                       "des beim USt-Konto hinterlegten Prozentsatz verglichen. Bei Differenzen",
                       "wird der Betrag angezeigt, sonst bleibt die Differenz-Spalte leer.", "",
                       "Die Prüfung erfolgt pro Automatik-Konto immer für das gesamte Prüfungsjahr,",
                       "gruppiert nach Monaten. Null-Salden werden dabei ausgeblendet."});
    case 4:
        return Zeilen({"Die USt-Verprobung (Journal) prüft die vorhandenen Buchungen auf",
                       "bebuchte Automatik-Konten, für die eventuell auffällige Buchungs-", "eigenschaften vorliegen. Das sind", "",
                       "- Direkte USt-Eingabe", "  (der Betrag wurde nicht errechnet, sondern manuell eingegeben)",
                       "- Automatik-Konto wurde nicht angesprochen",
                       "  (das USt-Automatikkonto wurde angesprochen, aber nicht das Automatikkonto)",
                       "- Automatik-Konto-USt wurde nicht angesprochen",
                       "  (das Automatikkonto wurde angesprochen, aber nicht das USt-Automatikkonto)",
                       "- Automatik-Konto als Freie Buchung", "  (hier könnte das USt-Automatikkonto völlig frei angesprochen sein)",
                       "- Automatik-Konto in einer Splittbuchung",
                       "  (das USt-Automatikkonto könnte in irgendeiner Folgezeile angesprochen sein)", "",
                       "Die Prüfung erfolgt immer für alle Buchungen des gesamten Prüfungs-",
                       "jahres. In der Tabelle werden nur die ermittelten auffälligen Buchungen",
                       "angezeigt. Ob die Buchungen tatsächlich korrekt oder falsch sind,", "sollte dann einzeln geprüft werden."});
    // A page number outside 0 to 4 gives a null string, so a caller can test the result with
    // isEmpty before it shows a tip.
    default:
        return {};
    }
}

// Picks the report kind by page number. ReportDruck takes an empty result to mean that the page
// has no report print and returns before it opens the selection dialog.
QString BuchungsPrüfung::Reportart(int seite)
{
    switch (seite) {
    case 0:
        return Reportname::Jahreswerte;
    case 1:
        return Reportname::PrüfungEinzelprüfung;
    case 3:
        return Reportname::PrüfungUStKonten;
    case 4:
        return Reportname::PrüfungUStJournal;
    default:
        return {};
    }
}

int32_t BuchungsPrüfung::Projektart(int seite)
{
    // The leading :: is needed, because inside the class the plain name means this method. Page 0
    // is the one printed as a card, which matches the extra card variables that Druckvariablen
    // adds for that page.
    return seite == 0 ? ::Projektart::Karte : ::Projektart::Liste;
}

Variablenliste BuchungsPrüfung::Druckvariablen(int seite) const
{
    // The list starts with five entries because 1 to 4 are set by index below. Entry 0 keeps its
    // default value, and whatever is added later with push_back comes after entry 4, so these
    // positions stay fixed.
    Variablenliste v(5);
    // The date serial passes through float before it becomes text. For serials between 32768 and
    // 65535 a float holds whole days exactly and fractions of a day in steps of 1/256.
    v[1] = {QStringLiteral("Allgemeines.AusgabeReportDatum"),
            Variant(InvarianteZahl(double(float(AusgabeReportDatum().toSerial())))), Reporttyp::Datum};
    v[2] = {QStringLiteral("Allgemeines.AusgabeJahr"), Variant(InvarianteZahl(rechner_.Prüfungsjahr)), Reporttyp::Zahl};
    v[3] = {QStringLiteral("Allgemeines.ReportTitel"), Variant(windowTitle() + QStringLiteral(" / ") + VideoSoftIndexTab1->tabText(seite)),
            Reporttyp::Text};
    v[4] = {u8("Allgemeines.Prüfhinweis"), Variant(), Reporttyp::Text};
    // The info panels are shifted by one against the pages: page 1 reads Infotext[0] and page 4
    // reads Infotext[3]. Page 0 has no panel, so its hint keeps the empty value set above, but the
    // variable is still passed.
    if (seite >= 1 && seite <= 4 && Infotext[size_t(seite - 1)])
        v[4].Variablenwert = Variant(Infotext[size_t(seite - 1)]->Caption());
    ReportMandantVariablen(v);
    if (seite == 0) {
        const TDBGrid* grid = TDBGrid1[0];
        // Six column titles are written whatever the grid holds. With four columns, for example,
        // titles 4 and 5 become empty text, so the names a card project refers to exist in any
        // case.
        for (int c = 0; c <= 5; ++c)
            v.push_back({QStringLiteral("Auswertung.Spaltentitel%1").arg(c), Variant(c < grid->SpaltenAnzahl() ? grid->Columns(c).Kopftext() : QString()),
                         Reporttyp::Text});
        v.push_back({QStringLiteral("Auswertung.Titel"), Variant(grid->Caption()), Reporttyp::Text});
        v.push_back({QStringLiteral("Auswertung.TitelZusatz"), Variant(u8("Buchungsprüfung ") + QString::number(rechner_.Prüfungsjahr)),
                     Reporttyp::Text});
        // Month 14 gets a name and four values without content. With the six column titles and the
        // two titles above, these five make up the 13 card entries.
        v.push_back({QStringLiteral("Auswertung.Monatsname14"), Variant(), Reporttyp::Text});
        for (int w = 1; w <= 4; ++w)
            v.push_back({QStringLiteral("Auswertung.Wert%1Monat14").arg(w), Variant(), Reporttyp::Zahl});
    }
    return v;
}

// Collects the columns in grid order next to the page's result array. The print pairs entry i of
// Spalten with the array column at lower bound + i, so no column may be skipped or moved here.
Reportgitter BuchungsPrüfung::Druckgitter(int seite) const
{
    Reportgitter g;
    const TDBGrid* grid = TDBGrid1[size_t(seite)];
    for (int i = 0; i < grid->SpaltenAnzahl(); ++i) {
        const TDBSpalte& s = grid->Columns(i);
        // A column without a field name gives the report its caption as it stands ("Saldo\rKonto",
        // the name the delivered projects use); the heading breaks the line.
        g.Spalten.push_back({s.DataField.isEmpty() ? s.Caption : s.DataField, s.Kopftext(), s.NumberFormat});
    }
    // This is a pointer into the window's own calculator, not a copy. The returned grid may be
    // used only while the window lives, and it shows whatever the result list holds at the moment
    // of reading.
    g.Array = &rechner_.Ergebnisliste[size_t(seite)];
    return g;
}

// Runs the selection dialog and the print in a loop. Cancelling the dialog leaves the method at
// once; a pass that called the designer goes round again, and a pass without it ends the loop.
void BuchungsPrüfung::ReportDruck()
{
    // The page is read once, so every pass of the loop prints the page the command was given on.
    const int seite = Seite();
    const QString art = Reportart(seite);
    if (art.isEmpty())
        return;
    Druckparameter& dp = DruckParameter();
    for (;;) {
        // These settings are written again on every pass, so that what the previous dialog or
        // print left in the shared parameters does not steer the next selection.
        dp.Kontenauswahl = false;
        dp.AlleReportarten = false;
        dp.Reportart = Projektart(seite);
        bool abbruch = false;
        ReportAuswahl(art, abbruch);
        if (abbruch)
            return;
        // Variables and grid are built after the dialog was confirmed, so they carry the state at
        // print time. Both are locals that outlive the call below, which receives the grid by
        // address.
        const Variablenliste variablen = Druckvariablen(seite);
        const Reportgitter gitter = Druckgitter(seite);
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(nullptr, dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, kopien,
                      windowTitle(), &gitter, QString());
        // The copy count goes back into the parameters, so a number changed during the print is
        // the one the next pass starts from.
        dp.Kopienanzahl = kopien;
        // The dialog's "Report ändern" and new report come back to the dialog after the designer.
        if (!dp.DesignerAufrufen)
            break;
    }
    Statustext(QString());
    if (QWidget* w = QApplication::focusWidget(); w && isAncestorOf(w))
        w->setFocus();
}

// Prints the grid of the page shown with its caption as the title. It does not ask for a report
// kind, so it also works for page 2, for which Reportart is empty.
void BuchungsPrüfung::TabellenDruck()
{
    const int seite = Seite();
    TDBGrid* grid = TDBGrid1[size_t(seite)];
    // The focus is noted before the print, because dialogs can move it. Afterwards it is put back
    // only if the control belongs to this window, so that focus is not pulled into another one.
    QWidget* aktiv = QApplication::focusWidget();
    TabelleDrucken(*grid, grid->Caption());
    Statustext(QString());
    if (aktiv && isAncestorOf(aktiv))
        aktiv->setFocus();
}
