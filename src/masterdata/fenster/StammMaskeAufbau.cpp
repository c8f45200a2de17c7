// The controls of the master-data window as designed: the frame, the twelve pages and the fields
// of all seven kinds, each on its page in rows that keep the neighbourhood and tab order of the
// design. The kind's preparation (StammMaske.cpp) then keeps its own pages and moves the shared
// account lookups.
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "ui/Datensteuerung.h"

namespace {

// A null pointer gives an empty string just like an empty literal, so optional table entries can
// be passed without a check.
QString S(const char16_t* t) { return t ? QString::fromUtf16(t) : QString(); }

// One field of a page: grid position (a cell is a label and its control; `breite` cells wide),
// and an optional frame (a group box on the page at the position of its first field, inside
// which the fields take their own rows and columns).
struct Feld {
    // Index into ElasticOne1 and raster_, not the tab position: page 19, for example, is the tenth
    // tab.
    int seite;
    const char16_t* name;
    const char16_t* label;     // the tag; "\5" and the like before it are dropped when shown
    const char16_t* feld;      // data field (empty: bound to no field)
    const char16_t* tip;
    // Counted in cells, not in columns of the QGridLayout, where each cell takes two. Column 1
    // with width 2 therefore means a label in layout column 2 and a control across 3 to 5. For a
    // field in a frame the position is relative to the frame's own grid.
    int zeile, spalte, breite;
    const char16_t* rahmen = nullptr;
    // Only the values of a frame's first field are used, since that field creates the box. The
    // later fields of the frame repeat them without effect, so moving a frame means changing its
    // first entry.
    int rahmenZeile = 0, rahmenSpalte = 0, rahmenBreite = 3;
};

// clang-format off
const Feld felder[] = {
    // Accounts, general.
    {1, u"TDBText1(0)", u"Konto-&Nr", u"KontoNr", u"Konto-Nummer", 0, 0, 1},
    {1, u"TDBText1(1)", u"Be&zeichnung", u"Bezeichnung", u"Konto-Bezeichnung", 0, 1, 2},
    {1, u"SSDBOptSet1(0)", u"", u"Kontoart", u"Kontoart", 1, 0, 1},
    {1, u"SSDBOptSet1(1)", u"", u"Auswertungsart", u"Auswertungsart", 1, 1, 1},
    {1, u"SSDBOptSet1(2)", u"", u"Auswertungsseite", u"Auswertungsseite", 1, 2, 1},
    {1, u"Check1(3)", u"USt-VA (Kontroll-&Liste) erscheinen", u"UStVoranmeldung", u"USt-Voranmeldung (Kontroll-Liste) erscheinen", 0, 0, 1, u"Eigenschaften", 2, 0, 3},
    {1, u"Check1(0)", u"Saldie&rung", u"Saldierung", u"Saldierung beim Jahreswechsel", 0, 1, 1, u"Eigenschaften", 2, 0, 3},
    {1, u"Check1(1)", u"Mit Null-Saldierung", u"MitNullSaldo", u"Null-Saldo in Folgejahre übertragen", 0, 2, 1, u"Eigenschaften", 2, 0, 3},
    {1, u"Check1(2)", u"Inaktiv", u"Ausblenden", u"Konto für Buchen/Auswerten ausblenden", 0, 3, 1, u"Eigenschaften", 2, 0, 3},
    {1, u"TDBNumber1(0)", u"\\5&USt in %", u"UStProzent", u"Umsatzsteuer-Prozentsatz für ein Vor-/Mehrwertsteuerkonto", 3, 2, 1},
    {1, u"TDBNumber1(1)", u"\\5US&t-Kennziffer", u"KennzifferUSt", u"USt-Kennziffer für die USt-Voranmeldung", 4, 0, 1},
    {1, u"TDBNumber1(2)", u"\\5&Kennziffer", u"Kennziffer", u"Kennziffer für eine Gliederungsauswertung", 4, 1, 1},
    {1, u"TDBText1(26)", u"Konsolidierungs-KontoNr", u"KonsolidierungsKontoNr", u"Konto-Nummer, die bei einer Kosolidierung anstelle der KontoNr verwendet werden soll", 4, 2, 1},
    // Accounts, year values.
    {2, u"ABWert(0)", u"AB So&ll", u"", u"Anfangsbestand Soll", 1, 0, 1},
    {2, u"ABWert(1)", u"AB &Haben", u"", u"Anfangsbestand Haben", 1, 1, 1},
    {2, u"Check1(4)", u"AB &manuell", u"", u"AB-Wert als manuell auffassen (fixieren)", 1, 2, 1},
    {2, u"Budget", u"B&udget", u"", u"Jahresbudgetwert", 2, 0, 1},
    {2, u"TDBGrid2(0)", u"", u"", u"", 3, 0, 3},
    // Accounts, other settings.
    {3, u"TDBText1(2)", u"Be&merkung", u"Bemerkung", u"Freier Bemerkungstext für interne Zwecke", 0, 0, 3},
    {3, u"TDBText1(3)", u"Aus&wertungstext", u"Auswertungstext", u"Auswertungstext für Standardauswertungen", 1, 0, 3},
    {3, u"Check1(11)", u"Buchungen mit UStIdNr zulassen", u"UStIdNrZulassen", u"Buchungen mit UStIdNr zulassen, wenn die entsprechende Prüfung in der Buchungsmaske eingeschaltet ist", 0, 0, 1, u"Eigenschaften UStIdNr / ZM", 2, 0, 3},
    {3, u"Check1(12)", u"Sperre für Buchungen ohne UStIdNr", u"UStIdNrSperre", u"Buchungen ohne UStIdNr sperren, wenn die entsprechende Prüfung in der Buchungsmaske eingeschaltet ist", 0, 1, 1, u"Eigenschaften UStIdNr / ZM", 2, 0, 3},
    {3, u"TDBNumber1(3)", u"\\5&Privatanteil in %", u"PrivatProzent", u"Privataufteilung in Prozent", 3, 2, 1},
    {3, u"TDBNumber1(26)", u"Kennziffer 1", u"SonstigeKennziffer1", u"1. Sonstige Kennziffer", 4, 0, 1},
    {3, u"TDBNumber1(27)", u"Kennziffer 2", u"SonstigeKennziffer2", u"2. Sonstige Kennziffer", 4, 1, 1},
    {3, u"TDBNumber1(28)", u"Kennziffer 3", u"SonstigeKennziffer3", u"3. Sonstige Kennziffer", 5, 0, 1},
    {3, u"TDBNumber1(29)", u"Kennziffer 4", u"SonstigeKennziffer4", u"4. Sonstige Kennziffer", 5, 1, 1},
    // Booking templates, general.
    {8, u"TDBNumber1(4)", u"\\5&Nummer", u"Nr", u"Nummer der Buchungsvorlage", 0, 0, 1},
    {8, u"TDBNumber1(8)", u"\\5Kostenste&lle", u"Kostenstelle", u"Kostenstelle bezogen auf das Gegenkonto", 0, 1, 1},
    {8, u"TDBText1(32)", u"\\5Kostenste&lle", u"Kostenstelle", u"Kostenstelle alphanumerisch bezogen auf das Gegenkonto", 0, 1, 1},
    {8, u"TDBText1(4)", u"&Text", u"Buchungstext", u"Buchungstext (Platzhalter-Variable per F7)", 1, 0, 3},
    {8, u"SSDBOptSet1(3)", u"", u"EA", u"Buchungsseite für das Ausgangskonto", 2, 0, 1},
    {8, u"SSDBOptSet1(4)", u"", u"Rechenart", u"Rechenart für die Buchungsbeträge", 2, 1, 2},
    {8, u"UStProzentsatz", u"\\5USt in %", u"UStProzent", u"Umsatzsteuer-Prozentsatz für ein Vor-/Mehrwertsteuerkonto", 5, 2, 1},
    {8, u"TDBNumber1(5)", u"\\5B&rutto", u"Brutto", u"Bruttobetrag", 6, 0, 1},
    {8, u"TDBNumber1(6)", u"\\5USt", u"UStBetrag", u"Umsatzsteuer-Betrag", 6, 1, 1},
    {8, u"TDBNumber1(7)", u"\\5Netto", u"Netto", u"Nettobetrag", 6, 2, 1},
    {8, u"Check1(5)", u"&Freie Buchung mit freier Kontenaufteilung", u"FreieBuchung", u"Vorlage als Freie Buchung auffassen(freie Kontenzuweisung)", 7, 0, 3},
    // Booking templates, recurring booking and split lines.
    {9, u"Check1(6)", u"Als Dauerbuchung benutzbar", u"Dauerbuchung", u"Vorlage als Dauerbuchung verwenden", 0, 0, 2},
    {9, u"Command1(5)", u"Jahreswerte automatisch erzeugen", u"", u"Jahreswerte automatisch erzeugen", 0, 2, 1},
    {9, u"TDBGrid2(1)", u"", u"", u"", 1, 0, 3},
    {10, u"Check1(7)", u"Splittvorlagen-Beträge als Prozentsatz", u"SplittvorlageAlsProzent", u"Splitting-Beträge als Prozentsatz auffassen ja/nein", 0, 0, 3},
    {10, u"TDBGrid2(2)", u"", u"", u"", 1, 0, 3},
    // Cost centres.
    {11, u"TDBNumber1(9)", u"\\5&Nummer", u"Kostenstelle", u"Nummer der Kostenstelle", 0, 0, 1},
    {11, u"TDBText1(31)", u"&Nummer", u"Kostenstelle", u"Kostenstelle alphanumerisch", 0, 0, 1},
    {11, u"TDBNumber1(30)", u"\\5B&udget (Planwert)", u"Budget", u"Budgetwert für diese Kostenstelle", 0, 1, 1},
    {11, u"TDBNumber1(10)", u"\\5Saldo&vortrag", u"Saldovortrag", u"Saldovortrag für diese Kostenstelle", 0, 2, 1},
    {11, u"TDBText1(5)", u"&Text", u"Text", u"Bezeichnung der Kostenstelle", 1, 0, 2},
    {11, u"TDBText1(30)", u"Kostenstelle als Text", u"Kostenstellentext", u"Kostenstelle als alphanumerische Alternative zur numerischen Kostenstelle", 1, 2, 1},
    {11, u"TDBDate1(2)", u"Projektstart", u"Projektstart", u"", 2, 0, 1},
    {11, u"TDBDate1(3)", u"Projektende", u"Projektende", u"", 2, 1, 1},
    {11, u"ElasticOne1(18)", u"", u"", u"", 3, 0, 3},
    {11, u"TDBGrid2(5)", u"", u"", u"", 4, 0, 3},
    // VAT codes.
    {12, u"TDBNumber1(11)", u"\\5&Kürzel", u"Nr", u"Nummer des Umsatzsteuerkürzels", 0, 0, 1},
    {12, u"TDBNumber1(12)", u"\\5USt-&Prozent", u"UStProzent", u"Umsatzsteuerprozentsatz", 0, 2, 1},
    {12, u"ElasticOne1(17)", u"", u"", u"", 1, 0, 3},
    // Client record.
    {13, u"TDBNumber1(13)", u"&Nr", u"MandantNr", u"", 0, 0, 1},
    {13, u"TDBText1(6)", u"Su&chname", u"Suchname", u"Mandanten-Suchname", 0, 1, 2},
    {13, u"TDBText1(7)", u"S&teuer-Nr", u"SteuerNr", u"Steuernummer", 1, 0, 1},
    {13, u"TDBText1(24)", u"UStIdNr", u"UStIdNr", u"Umsatzsteuer-Identifikationsnummer (für Zusammenfassende Meldung)", 1, 1, 2},
    {13, u"TDBText1(8)", u"", u"Adresse1", u"Mandanten-Anschrift1", 0, 0, 1, u"Anschrift", 2, 0, 2},
    {13, u"TDBText1(9)", u"", u"Adresse2", u"Mandanten-Anschrift2 (Elster-Dialog Vorgabe für Name)", 1, 0, 1, u"Anschrift", 2, 0, 2},
    {13, u"TDBText1(10)", u"", u"Adresse3", u"Mandanten-Anschrift3 (Elster-Dialog Vorgabe für Strasse und Hausnummer)", 2, 0, 1, u"Anschrift", 2, 0, 2},
    {13, u"TDBText1(11)", u"", u"Adresse4", u"Mandanten-Anschrift4", 3, 0, 1, u"Anschrift", 2, 0, 2},
    {13, u"TDBText1(12)", u"", u"Adresse5", u"Mandanten-Anschrift5 (Elster-Dialog Vorgabe für PLZ - 5 Zeichen von links, danach Ort)", 4, 0, 1, u"Anschrift", 2, 0, 2},
    {13, u"TDBNumber1(16)", u"Aktuelles Buchungs&jahr", u"Buchungsjahr", u"Aktuelles Buchungsjahr", 0, 0, 1, u"Geschäftsjahr", 2, 2, 1},
    {13, u"TDBNumber1(15)", u"&Erstes Buchungsjahr", u"ErstesBuchungsjahr", u"Erstes Buchungsjahr", 1, 0, 1, u"Geschäftsjahr", 2, 2, 1},
    {13, u"Check1(8)", u"Abweichendes &Geschäftsjahr", u"AbweichendesGeschäftsjahr", u"Vom Kalenderjahr abweichendes Geschäftsjahr", 2, 0, 1, u"Geschäftsjahr", 2, 2, 1},
    {13, u"TDBNumber1(14)", u"Start&monat", u"AbweichenderMonat", u"Startmonat für ein abweichendes Geschäftsjahr (2 bis 12)", 3, 0, 1, u"Geschäftsjahr", 2, 2, 1},
    {13, u"TDBText1(13)", u"", u"FinanzamtAdresse1", u"Finanzamt-Anschrift1", 0, 0, 1, u"Finanzamt", 3, 0, 2},
    {13, u"TDBText1(14)", u"", u"FinanzamtAdresse2", u"Finanzamt-Anschrift2", 1, 0, 1, u"Finanzamt", 3, 0, 2},
    {13, u"TDBText1(15)", u"", u"FinanzamtAdresse3", u"Finanzamt-Anschrift3", 2, 0, 1, u"Finanzamt", 3, 0, 2},
    {13, u"TDBText1(23)", u"", u"FinanzamtAdresse4", u"Finanzamt-Anschrift4", 3, 0, 1, u"Finanzamt", 3, 0, 2},
    {13, u"TDBText1(16)", u"", u"Mitwirkung1", u"Mitwirkung UStVA-Anschrift1", 0, 0, 1, u"Mitwirkung UStVA", 3, 2, 1},
    {13, u"TDBText1(17)", u"", u"Mitwirkung2", u"Mitwirkung UStVA-Anschrift2", 1, 0, 1, u"Mitwirkung UStVA", 3, 2, 1},
    {13, u"TDBText1(18)", u"", u"Mitwirkung3", u"Mitwirkung UStVA-Anschrift3", 2, 0, 1, u"Mitwirkung UStVA", 3, 2, 1},
    {13, u"TDBText1(19)", u"", u"Bemerkung", u"Freier Bemerkungstext für interne Zwecke", 0, 0, 1, u"Bemerkung", 4, 0, 3},
    // Fixed assets, general.
    {19, u"TDBNumber1(17)", u"Anlage-&Nr", u"Nr", u"Nummer des Anlagegutes", 0, 0, 1},
    {19, u"TDBText1(20)", u"Su&chname", u"Suchname", u"Suchname", 0, 1, 2},
    {19, u"TDBText1(21)", u"Be&zeichnung 1", u"Bezeichnung1", u"Bezeichnung 1", 1, 0, 1},
    {19, u"TDBText1(22)", u"Bezeichnung 2", u"Bezeichnung2", u"Bezeichnung 2", 1, 1, 2},
    {19, u"SSDBOptSet1(5)", u"", u"AfAArt", u"AfA-Art", 3, 0, 1},
    {19, u"SSDBOptSet1(6)", u"", u"Aufteilungsart", u"", 3, 1, 1},
    {19, u"TDBDate1(0)", u"Anscha&ffungsdatum", u"Anschaffungsdatum", u"Anschaffungsdatum", 4, 0, 1},
    {19, u"TDBDate1(1)", u"Abgangsdatum", u"Abgangsdatum", u"Abgangsdatum", 4, 1, 1},
    {19, u"TDBNumber1(21)", u"\\8AfA-Dauer(&Jahre)", u"AfADauer", u"AfA-Dauer in Jahren", 5, 0, 1},
    {19, u"TDBNumber1(36)", u"\\8AfA-Monate", u"AfAMonate", u"AfA-Dauer in Monaten (zusätzlich zur Jahresanzahl)", 5, 1, 1},
    {19, u"TDBNumber1(22)", u"\\8AfA-&Prozent", u"AfAProzent", u"AfA-Prozent pro Jahr", 5, 2, 1},
    {19, u"TDBText1(25)", u"IdentNr", u"Identnummer", u"Identnummer zur weiteren Unterscheidung", 6, 0, 1},
    {19, u"TDBNumber1(24)", u"\\8Kostenstelle", u"Kostenstelle", u"Kostenstelle für AfA-Buchungen", 6, 1, 1},
    {19, u"TDBText1(33)", u"\\5Kostenste&lle", u"Kostenstelle", u"Kostenstelle alphanumerisch für AfA-Buchungen", 6, 1, 1},
    {19, u"KostenstellenInfotext", u"", u"", u"Kostenstelleninfotext", 6, 2, 1},
    {19, u"Check1(9)", u"N&ur volle Beträge abschreiben", u"AfARundung", u"Volle Beträge abschreiben ein/aus", 3, 2, 1},
    {19, u"TDBNumber1(18)", u"\\8Anschaffungs&wert", u"Anschaffungswert", u"Anschaffungswert", 7, 0, 1},
    {19, u"TDBNumber1(19)", u"\\8&Restwert", u"Restwert", u"Restwert (wird aus AfA-Tabelle errechnet)", 7, 1, 1},
    {19, u"TDBNumber1(20)", u"\\8&Erinnerungswert", u"Erinnerungswert", u"Erinnerungswert", 7, 2, 1},
    {19, u"TDBNumber1(23)", u"\\8Letzte AfA in", u"LetztesAfAJahr", u"Letztes AfA-Jahr (wird aus AfA-Tabelle errechnet)", 8, 0, 1},
    // Fixed assets, depreciation table and value changes.
    {20, u"TDBNumber1(25)", u"Anschaffungswert", u"Anschaffungswert", u"", 0, 0, 1},
    {20, u"Command1(6)", u"Restwerte neu berechnen", u"", u"Die Restwerte der gesamten AfA-Tabelle neu berechnen", 0, 1, 1},
    {20, u"Command1(7)", u"AfA-Tabelle neu erzeugen", u"", u"Die gesamte AfA-Tabelle neu erzeugen", 0, 2, 1},
    {20, u"TDBGrid2(3)", u"", u"", u"", 1, 0, 3},
    {20, u"TDBGrid2(4)", u"", u"", u"", 2, 0, 3},
    // Low-value assets.
    {23, u"TDBNumber1(31)", u"Anlage-&Nr", u"Nr", u"Nummer des Anlagegutes", 0, 0, 1},
    {23, u"TDBText1(27)", u"Su&chname", u"Suchname", u"Suchname", 0, 1, 2},
    {23, u"TDBText1(28)", u"Bezeichnung", u"Bezeichnung", u"Bezeichnungstext für das geringwertige Wirtschaftsgut", 1, 0, 3},
    {23, u"TDBDate1(4)", u"Anscha&ffungsdatum", u"Anschaffungsdatum", u"Anschaffungsdatum", 2, 0, 1},
    {23, u"TDBNumber1(32)", u"\\8Anschaffungs&wert", u"Anschaffungswert", u"Anschaffungswert", 2, 1, 1},
    {23, u"TDBNumber1(33)", u"\\8Suchjahr", u"", u"In welchem Jahr soll gesucht werden", 0, 0, 1, u"Eingabehilfe", 4, 0, 3},
    {23, u"TDBNumber1(34)", u"\\8Von Wert", u"", u"Ab welchem Anschaffungswert soll gesucht werden", 0, 1, 1, u"Eingabehilfe", 4, 0, 3},
    {23, u"TDBNumber1(35)", u"\\8Bis Wert", u"", u"Bis zu welchem Anschaffungswert soll gesucht werden", 0, 2, 1, u"Eingabehilfe", 4, 0, 3},
    {23, u"TDBText1(29)", u"\\2Suchkonten", u"", u"Nach welchen Konten soll gesucht werden? (Konto1, Konto2 etc.)", 1, 0, 2, u"Eingabehilfe", 4, 0, 3},
    {23, u"Command1(8)", u"Im Journal suchen und einfügen", u"", u"Sucht im Journal nach passenden Anschaffungs-Buchungen", 1, 2, 1, u"Eingabehilfe", 4, 0, 3},
};
// clang-format on

// "TDBNumber1(12)" → ("TDBNumber1", 12); a name without index gives -1.
std::pair<QString, int> zerlegen(const QString& name)
{
    // The length leaves out both brackets: "TDBNumber1(12)" has 14 characters and the bracket at
    // 10, so 14 - 10 - 2 = 2 characters, "12", are taken. The last character is assumed to be the
    // closing bracket.
    const int k = int(name.indexOf(u'('));
    if (k < 0)
        return {name, -1};
    return {name.left(k), name.mid(k + 1, name.size() - k - 2).toInt()};
}

// Cuts exactly two characters, the backslash and one digit, so "\5&Nummer" becomes "&Nummer" and
// the "&" stays as the keyboard shortcut. Tags without a backslash pass through unchanged. The
// controls keep the full tag; only the visible text is shortened.
QString anzeigeLabel(const QString& tag)
{
    return tag.startsWith(u'\\') && tag.size() >= 2 ? tag.mid(2) : tag;
}

}  // namespace

// Builds in a fixed order: pages with their grids, the year header, the fields from the table, and
// then the steps that need finished fields, such as row stretch, number formats and grid columns.
// The lookups come last and stay children of the window until lookupPlatzieren moves them. The
// method has to run before artVorbereiten and tabReihenfolge, which use the pointers and object
// names set here.
void StammMaske::seitenAufbauen()
{
    // The pages, in design tab order.
    const QStringList tabs = TabBeschriftungen();
    // Parallel to the tab captions: entry i of both belongs to the same tab, so TabBeschriftungen
    // has to supply twelve captions in this order. A new page needs its number here, its caption
    // there and a higher loop limit.
    const int seiten[] = {1, 2, 3, 8, 9, 10, 11, 12, 13, 19, 20, 23};
    for (int i = 0; i < 12; ++i) {
        auto* seite = new QWidget(TabOne1);
        seite->setObjectName(QStringLiteral("ElasticOne1(%1)").arg(seiten[i]));
        // tabReihenfolge reads this number back to find the page's grid.
        seite->setProperty("Seite", seiten[i]);
        // The array also takes the information labels 17 and 18 from the field table; these
        // numbers are not page numbers, so the two uses do not collide.
        ElasticOne1[size_t(seiten[i])] = seite;
        auto* raster = new QGridLayout(seite);
        raster->setHorizontalSpacing(8);
        raster->setVerticalSpacing(6);
        // Three cells per row, each with a label in the even column and its control in the odd
        // one. Only columns 1, 3 and 5 stretch, so labels keep their natural width and the
        // controls share the rest.
        for (int c = 0; c < 3; ++c)
            raster->setColumnStretch(2 * c + 1, 1);
        raster_[size_t(seiten[i])] = raster;
        // Sends the events of the page through the window's event filter first.
        seite->installEventFilter(this);
        TabOne1->addTab(seite, tabs[i]);
    }

    // The year label and its buttons above the values.
    {
        // The header is a widget with its own row layout, so the width of its buttons does not
        // influence the three-cell grid of the page.
        auto* kopf = new QWidget(ElasticOne1[2]);
        auto* z = new QHBoxLayout(kopf);
        z->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(QStringLiteral("Jahr"), kopf);
        Anzeigejahr = new QLabel(kopf);
        Anzeigejahr->setObjectName(QStringLiteral("Anzeigejahr"));
        Anzeigejahr->setToolTip(QStringLiteral("Wertanzeige für dieses Jahr"));
        Anzeigejahr->setFrameShape(QFrame::Panel);
        Anzeigejahr->setFrameShadow(QFrame::Sunken);
        Anzeigejahr->setMinimumWidth(60);
        Anzeigejahr->setAlignment(Qt::AlignCenter);
        z->addWidget(text);
        z->addWidget(Anzeigejahr);
        // The position in this list is the Command1 index, 0 to 4. The buttons in the field table
        // start at 5, so inserting one here would need the numbers there to move too.
        const char16_t* knöpfe[][2] = {{u"<", u"Anzeigejahr um 1 Jahr vermindern"},
                                       {u">", u"Anzeigejahr um 1 Jahr erhöhen"},
                                       {u"S/H", u"Saldoformat umschalten"},
                                       {u"Grafik", u"Jahreswerte als Grafik anzeigen"},
                                       {u"Budget", u"Jahres-Budgetwert als Monatswerte aufteilen"}};
        for (int i = 0; i < 5; ++i) {
            auto* k = new QPushButton(S(knöpfe[i][0]), kopf);
            k->setObjectName(QStringLiteral("Command1(%1)").arg(i));
            k->setToolTip(S(knöpfe[i][1]));
            Command1[size_t(i)] = k;
            z->addWidget(k);
        }
        // The budget button starts disabled, as do the buttons created from the field table.
        Command1[4]->setEnabled(false);
        z->addStretch(1);
        // Six layout columns are the full width of three cells. Row 0 is free for this because the
        // fields of page 2 start at row 1 in the table.
        raster_[2]->addWidget(kopf, 0, 0, 1, 6);
    }

    // Frames already created, with the inner grid as value. The key joins page and title, such as
    // "13/Anschrift", so the same title on two pages gives two boxes.
    std::map<QString, QGridLayout*> rahmen;
    for (const Feld& f : felder) {
        const QString name = S(f.name);
        const auto [art, index] = zerlegen(name);
        const QString tag = S(f.label);
        QWidget* eltern = ElasticOne1[size_t(f.seite)];
        QGridLayout* raster = raster_[size_t(f.seite)];
        // From here on, fields with a frame use the box as parent and its inner grid as target,
        // while the others stay on the page. The box is created when its first field comes up.
        if (f.rahmen) {
            const QString schlüssel = QString::number(f.seite) + u'/' + S(f.rahmen);
            auto it = rahmen.find(schlüssel);
            if (it == rahmen.end()) {
                auto* box = new QGroupBox(S(f.rahmen), eltern);
                box->setObjectName(QStringLiteral("Rahmen") + S(f.rahmen));
                auto* r = new QGridLayout(box);
                // The frame position is converted from cells like that of a field: "Geschäftsjahr"
                // at cell 2 with width 1 takes layout columns 4 and 5 beside the address.
                raster->addWidget(box, f.rahmenZeile, 2 * f.rahmenSpalte, 1, 2 * f.rahmenBreite);
                it = rahmen.emplace(schlüssel, r).first;
            }
            raster = it->second;
            // The inner grid was created on the box, so its parent widget is that box, and the map
            // does not need to store it as well.
            eltern = raster->parentWidget();
        }
        QWidget* w = nullptr;
        bool mitLabel = true;
        // Four groups of names give number fields: the indexed TDBNumber1 and ABWert and the
        // single fields Budget and UStProzentsatz. The inner choice then decides which member
        // takes the pointer.
        if (art == QLatin1String("TDBNumber1") || name.startsWith(QLatin1String("ABWert")) || name == QLatin1String("Budget")
            || name == QLatin1String("UStProzentsatz")) {
            auto* n = new TDBNumber(eltern);
            // The tag keeps its prefix here; only the label created further down gets the
            // shortened text.
            n->Tag = tag;
            n->DataField = S(f.feld);
            if (art == QLatin1String("TDBNumber1"))
                TDBNumber1[size_t(index)] = n;
            else if (art == QLatin1String("ABWert"))
                ABWert[size_t(index)] = n;
            else if (name == QLatin1String("Budget"))
                Budget = n;
            else
                UStProzentsatz = n;
            w = n;
        } else if (art == QLatin1String("TDBText1")) {
            auto* t = new TDBText(eltern);
            t->Tag = tag;
            t->DataField = S(f.feld);
            TDBText1[size_t(index)] = t;
            w = t;
        } else if (art == QLatin1String("TDBDate1")) {
            auto* d = new TDBDate(eltern);
            d->Tag = tag;
            d->DataField = S(f.feld);
            TDBDate1[size_t(index)] = d;
            w = d;
        } else if (art == QLatin1String("Check1")) {
            auto* k = new QCheckBox(anzeigeLabel(tag), eltern);
            k->setProperty("Tag", tag);
            // An unbound check box such as Check1(4) gets no "DataField" property at all, instead
            // of an empty one.
            if (f.feld && *f.feld)
                k->setProperty("DataField", S(f.feld));
            Check1[size_t(index)] = k;
            w = k;
            // A check box shows its own caption, so a separate label would repeat the text.
            mitLabel = false;
        } else if (art == QLatin1String("SSDBOptSet1")) {
            auto* g = new Optionsgruppe(eltern);
            g->setObjectName(name);
            // Title, captions and stored values of the group come from the set with the same
            // index. The captions and the "Optionswerte" list are filled in one pass, so position
            // i in the list is the value behind option i; sorting or skipping on one side only
            // would break that link.
            const Optionssatz& satz = Optionssatz_(index);
            g->setTitle(satz.Rahmen);
            QStringList werte;
            for (const Optionswert& o : satz.Werte) {
                g->OptionAnfügen(o.Text);
                werte << o.Wert;
            }
            g->setProperty("Optionswerte", werte);
            g->setProperty("DataField", S(f.feld));
            SSDBOptSet1[size_t(index)] = g;
            w = g;
            mitLabel = false;
        } else if (art == QLatin1String("Command1")) {
            auto* k = new QPushButton(anzeigeLabel(tag), eltern);
            // The table's buttons start disabled, so a button stays without effect until it is
            // enabled explicitly.
            k->setEnabled(false);
            Command1[size_t(index)] = k;
            w = k;
            mitLabel = false;
        } else if (art == QLatin1String("TDBGrid2")) {
            auto* g = new TDBGrid(eltern);
            TDBGrid2[size_t(index)] = g;
            w = g;
            mitLabel = false;
            // The grid's row takes the spare height of the page. On page 20 rows 1 and 2 both get
            // this stretch and share the space. The check after this loop uses it to tell which
            // pages need an empty row at the end.
            raster->setRowStretch(f.zeile, 1);
        } else if (art == QLatin1String("ElasticOne1")) {
            // Only the text frame is set up here; artVorbereiten fills in the text for the cost
            // centres and the VAT codes and relies on this being a QLabel.
            auto* l = new QLabel(eltern);
            l->setWordWrap(true);
            l->setFrameShape(QFrame::StyledPanel);
            l->setMargin(8);
            l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            ElasticOne1[size_t(index)] = l;
            w = l;
            mitLabel = false;
        } else if (name == QLatin1String("KostenstellenInfotext")) {
            KostenstellenInfotext = new QLabel(eltern);
            // Stays hidden until artVorbereiten shows it for fixed assets.
            KostenstellenInfotext->setVisible(false);
            w = KostenstellenInfotext;
            mitLabel = false;
        }
        // A name that matches no branch creates nothing and leaves its member unset. A new sort of
        // control in the table therefore needs its own branch above.
        if (!w)
            continue;
        // The name from the table becomes the object name, which the label's name is built from
        // and by which other methods find the label.
        w->setObjectName(name);
        if (f.tip && *f.tip)
            w->setToolTip(S(f.tip));
        const int spalte = 2 * f.spalte;
        // The label takes the first column of the cell and the control the rest: with width 3 that
        // is one column for the label and 2 * 3 - 1 = 5 for the control. The numeric and the
        // alphanumeric cost centre land in the same cell on purpose of the table;
        // kostenstelleWählen hides one of them later.
        if (mitLabel && !tag.isEmpty()) {
            auto* l = new QLabel(anzeigeLabel(tag), eltern);
            l->setObjectName(QStringLiteral("Label") + name);
            l->setBuddy(w);
            raster->addWidget(l, f.zeile, spalte);
            raster->addWidget(w, f.zeile, spalte + 1, 1, 2 * f.breite - 1);
        } else if (mitLabel) {
            // Fields with an empty tag, such as the address lines, also take over the label's
            // column, so they fill their frame from the left edge.
            raster->addWidget(w, f.zeile, spalte, 1, 2 * f.breite);
        } else {
            raster->addWidget(w, f.zeile, spalte, 1, 2 * f.breite);
        }
    }
    // Pages without a stretching grid keep their fields at the top.
    for (int s : seiten) {
        // The row stretch set for a detail grid is the only one so far, so a page without it holds
        // only fields.
        QGridLayout* r = raster_[size_t(s)];
        bool gestreckt = false;
        for (int z = 0; z < r->rowCount(); ++z)
            gestreckt = gestreckt || r->rowStretch(z) > 0;
        // rowCount() is one past the last used row, so the stretch goes to an empty row: with rows
        // 0 and 1 in use, row 2 takes the spare height. The lookups placed later use rows below
        // that number, so the empty row stays last.
        if (!gestreckt)
            r->setRowStretch(r->rowCount(), 1);
    }
    // Whole numbers show no decimals (keys, years, months, code numbers).
    for (int i : {1, 2, 4, 8, 9, 11, 13, 14, 15, 16, 17, 21, 23, 24, 26, 27, 28, 29, 31, 33, 36}) {
        // These formats are a starting point that artVorbereiten replaces for some fields, such as
        // the cost centres 8, 9 and 24 or the durations 21 and 36. Each index in the list has to
        // exist in the field table, since the pointer is used without a check.
        TDBNumber1[size_t(i)]->DisplayFormat = QStringLiteral("#########0");
        TDBNumber1[size_t(i)]->EditFormat = QStringLiteral("0");
    }
    // The months field and its label are hidden together, and the branch for fixed assets shows
    // both again.
    TDBNumber1[36]->setVisible(false);
    if (QWidget* l = findChild<QWidget*>(QStringLiteral("LabelTDBNumber1(36)")))
        l->setVisible(false);

    // The design-time columns of the detail grids.
    auto spalten = [](TDBGrid* g, std::initializer_list<std::pair<const char16_t*, const char16_t*>> l) {
        // Order matters: the first pair becomes column 0. The first text is the data field the
        // column is found by later, the second the title.
        for (const auto& [feld, titel] : l)
            g->AddColumn(S(feld), S(titel));
    };
    // The empty field names mark this grid as filled from an array. artVorbereiten sets formats
    // and widths by position, so a changed order here has to be followed there.
    spalten(TDBGrid2[0], {{u"", u"Monat"}, {u"", u"Soll"}, {u"", u"Haben"}, {u"", u"Saldo"}, {u"", u"Budget"}});
    spalten(TDBGrid2[1], {{u"Monat", u"Monat"}, {u"Tag", u"Tag"}, {u"Status", u"Gebucht"}, {u"VorlagenNr", u"VorlagenNr"}});
    // artVorbereiten finds these columns by the first name, not by the title: the column titled
    // "Kosten" is reached as "Kostenstelle". It hides "VorlagenNr" and "LfdZeile".
    spalten(TDBGrid2[2], {{u"KontoNr", u"Konto"}, {u"Kostenstelle", u"Kosten"}, {u"Buchungstext", u"Buchungstext"},
                          {u"Soll", u"Soll"}, {u"Haben", u"Haben"}, {u"VorlagenNr", u"VorlagenNr"}, {u"LfdZeile", u"LfdZeile"}});
    // Here too title and field differ: "Wert" appears as "AfA-Betrag". The two monthly columns are
    // added behind these five in artVorbereiten.
    spalten(TDBGrid2[3], {{u"AnlageNr", u"AnlageNr"}, {u"Jahr", u"Jahr"}, {u"Wert", u"AfA-Betrag"}, {u"Status", u"Gebucht"},
                          {u"Restwert", u"Restwert"}});
    spalten(TDBGrid2[4], {{u"LfdNr", u"LfdNr"}, {u"AnlageNr", u"AnlageNr"}, {u"Nr", u"Nr"}, {u"Datum", u"Datum"},
                          {u"Bemerkung", u"Bemerkung"}, {u"Anschaffungswert", u"Zu/Ab Wert"}, {u"AfAWert", u"Zu/Ab AfA"}});
    // "Kostenstelle" is hidden by artVorbereiten, which leaves account and budget visible.
    spalten(TDBGrid2[5], {{u"KontoNr", u"Konto"}, {u"Kostenstelle", u"Kostenstelle"}, {u"Budget", u"Budget"}});
    for (int i = 0; i < 6; ++i)
        TDBGrid2[size_t(i)]->setObjectName(QStringLiteral("TDBGrid2(%1)").arg(i));

    // The account lookups, at their design places; the kinds move them.
    auto lookup = [this](const char* name) {
        // The window as parent is more than a provisional place: artVorbereiten takes a lookup
        // whose parent is still the window as unused and hides it.
        auto* c = new TDBCombo(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        return c;
    };
    // These object names are also the base for the labels, such as "LabelKontoUSt", which
    // lookupPlatzieren creates on first use.
    KontoAusgang = lookup("KontoAusgang");
    KontoGegen = lookup("KontoGegen");
    KontoUSt = lookup("KontoUSt");
    TDBDropDown1 = new TDBDropDown(this);
    TDBDropDown1->setObjectName(QStringLiteral("TDBDropDown1"));
    // A child widget that is not hidden explicitly appears together with its window, and this one
    // is in no layout, so it would lie over the other controls.
    TDBDropDown1->hide();
    TDBDropDown2 = new TDBDropDown(this);
    TDBDropDown2->setObjectName(QStringLiteral("TDBDropDown2"));
    TDBDropDown2->hide();
}

// Moves a shared lookup with its label into one cell of a page. The page has to be one of those
// built in seitenAufbauen, because its widget and grid are used without a check. The data field is
// not touched here; the callers set it separately.
void StammMaske::lookupPlatzieren(TDBCombo* liste, int seite, int zeile, int spalte, const QString& beschriftung,
                                  const QString& tooltip)
{
    QGridLayout* raster = raster_[size_t(seite)];
    QWidget* eltern = ElasticOne1[size_t(seite)];
    // Changing the parent hides a widget in Qt, which is why label and lookup are both shown again
    // at the end.
    liste->setParent(eltern);
    // Searches the whole window, so a label from an earlier placement is found on its old page and
    // moved along instead of being created twice.
    auto* l = findChild<QLabel*>(QStringLiteral("Label") + liste->objectName());
    if (!l) {
        l = new QLabel(eltern);
        l->setObjectName(QStringLiteral("Label") + liste->objectName());
    }
    l->setParent(eltern);
    l->setText(beschriftung);
    l->setBuddy(liste);
    liste->setProperty("Tag", beschriftung);
    // An empty text keeps the tooltip the lookup already has.
    if (!tooltip.isEmpty())
        liste->setToolTip(tooltip);
    // The cell is split as for the table's fields: cell 1 puts the label in layout column 2 and
    // the lookup in column 3. A lookup takes exactly one cell.
    raster->addWidget(l, zeile, 2 * spalte);
    raster->addWidget(liste, zeile, 2 * spalte + 1);
    l->show();
    liste->show();
}

// Derives the tab order from the positions in the grid instead of the order of creation. It reads
// the layout as it stands, so it belongs after the placement of the lookups; otherwise they would
// be missing from the chain.
void StammMaske::tabReihenfolge(QWidget* seite)
{
    // Row by row, left to right, frames in their place.
    std::function<void(QGridLayout*, std::vector<QWidget*>&)> sammeln = [&](QGridLayout* r, std::vector<QWidget*>& l) {
        std::vector<std::tuple<int, int, QWidget*>> zellen;
        for (int i = 0; i < r->count(); ++i) {
            int z = 0, s = 0, zs = 0, ss = 0;
            r->getItemPosition(i, &z, &s, &zs, &ss);
            // Layout entries without a widget, such as spacers, are passed over.
            if (QWidget* w = r->itemAt(i)->widget())
                zellen.emplace_back(z, s, w);
        }
        // The layout lists its items in the order they were added, and the lookups are added last.
        // Without sorting by row and then column they would come after the page's other fields
        // instead of in their row.
        std::sort(zellen.begin(), zellen.end(), [](const auto& a, const auto& b) {
            return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
        });
        for (const auto& [z, s, w] : zellen) {
            // A frame with a grid layout is replaced by its own fields, sorted in the same way, at
            // the place of the box. Other widgets count if they accept focus, which drops the
            // labels; an option group is taken even when the group itself accepts none.
            if (auto* box = qobject_cast<QGroupBox*>(w); box && qobject_cast<QGridLayout*>(box->layout()))
                sammeln(static_cast<QGridLayout*>(box->layout()), l);
            else if (w->focusPolicy() != Qt::NoFocus || qobject_cast<Optionsgruppe*>(w))
                l.push_back(w);
        }
    };
    // Expects a page widget from seitenAufbauen. Without the property the number would be 0, and
    // there is no grid for page 0.
    const int s = seite->property("Seite").toInt();
    std::vector<QWidget*> l;
    sammeln(raster_[size_t(s)], l);
    // Links each control to the one before it. Starting at 1 means that a page with no or only one
    // control needs no special case.
    for (size_t i = 1; i < l.size(); ++i)
        QWidget::setTabOrder(l[i - 1], l[i]);
}
