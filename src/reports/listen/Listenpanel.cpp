/*
 * Sets up the input panel of a list as plain data and moves its options to and from the stored
 * settings. ListenpanelAufbauen gives every list the same base state, then lets one function per
 * group of lists change the elements and, in the same pass, the Listenzustand (range field,
 * quoting, months, help context). Elements are addressed by control name, and their Tag joins the
 * label and the settings key with a "|". GespeicherteOptionenLesen needs the finished panel, since
 * it finds its keys in those tags and may still switch the list. OptionenSpeichern writes the same
 * keys back.
 */
#include "reports/listen/Listenpanel.h"

#include "base/Uhr.h"
#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "reports/Reportnamen.h"
#include "reports/listen/Listentypen.h"

namespace {

using namespace Listenarten;

// The literals hold umlauts as UTF-8 bytes. Many start with the octal escape \2, which takes up to
// three octal digits, so a label beginning with a digit from 0 to 7 would be swallowed by it.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// A split booking takes its cost centre from Splittbuchungen, any other from the journal row. A
// statement that uses this as its range field must therefore contain both tables.
const QString KostenstelleFeld = QStringLiteral("(IIF(NOT Splittbuchung, Journal.Kostenstelle, Splittbuchungen.Kostenstelle))");

// The months of the fiscal year by name, in fiscal order.
QStringList Monatsnamen()
{
    QStringList l;
    for (int16_t i = 1; i <= 12; ++i)
        l << ZeitraumText(i, true);
    return l;
}

// The common start of every panel.
void Grundzustand(Listenpanel& p)
{
    // The braces fill an element by position: visible, enabled, tag, caption, tool tip, items,
    // chosen index or check value, content. The group functions rely on this base and set only
    // what differs in their list, so a change here reaches all lists that do not override it.
    auto& c0 = p[QStringLiteral("Combo1(0)")];
    c0 = {true, true, t("\2Allg. Selekt&ion"), {}, t("Allgemeine Selektion auswählen"), {t("Alle")}, 0, {}};
    auto& c1 = p[QStringLiteral("Combo1(1)")];
    c1 = {true, true, t("\2Spe&zielle Selektion"), {}, t("Spezielle Selektion auswählen"), {t("Alle")}, 0, {}};
    p[QStringLiteral("Combo1(2)")] = {};
    p[QStringLiteral("Check1(0)")] = {false, true, {}, t("Ohne Nullkonten"), t("Konten ohne Werte im Auswertungszeitraum ausblenden"), {}, 0, {}};
    // Enters a blank element for each of these controls. Whatever they need in the base state has
    // to be assigned after this loop, which would otherwise wipe it; the date labels and the cost
    // centre, start number and button entries below do so.
    for (const char* n : {"Check1(1)", "Check1(2)", "Check1(3)", "SSDBOptSet1(0)", "SSDBOptSet1(1)", "Command1", "Command2", "TDBCombo1",
                          "Sonderzahlung", "StartbelegNr", "VonBisDatum(0)", "VonBisDatum(1)"})
        p[t(n)] = {};
    p[QStringLiteral("VonBisDatum(0)")].Tag = t("\2Vo&n-Datum");
    p[QStringLiteral("VonBisDatum(1)")].Tag = t("\2Bis-Datu&m");
    p[QStringLiteral("NrVonBis")] = {true, true, t("\2&Von - Bis KontoNr"), {}, t("Von-Bis-Selektion"), {}, 0, {}};
    p[QStringLiteral("NrSuchvorlage")] = {true, true, t("\2Gespeicherte Suchan&frage"), {}, t("Aufruf einer gespeicherten Suchanfrage"), {}, 0, {}};
    p[QStringLiteral("TDBCombo1")] = {false, true, t("\2Kostenstel&le"), {}, t("Kostenstelle auswählen"), {}, 0, {}};
    p[QStringLiteral("StartbelegNr")] = {false, true, t("\2Start-Belegnummer"),
                                         {}, t("Start-Belegnummer eingeben, die für das Hochzählen benutzt werden soll"), {}, 0, {}};
    p[QStringLiteral("SelektivDruck")] = {true, true, {}, t("Se&lektiv-Druck"), t("Umschalten zwischen Einzel- u. Seriendruck"), {}, 0, {}};
    p[QStringLiteral("SortErweiterung")] = {true, true, {}, {}, t("Erweiterte Sortierung Ein/Aus durch Links-Click, festlegen durch Rechts-Click"),
                                            {}, 0, {}};
    p[QStringLiteral("SSDBData1")] = {true, true, {}, {}, {}, {}, 0, {}};
    p[QStringLiteral("Command1")] = {false, true, {}, t("Gebucht-Status zurücksetzen"), t("Für alle Dauerbuchungen den Gebucht-Status zurücksetzen"),
                                     {}, 0, {}};
    p[QStringLiteral("Command2")] = {false, true, {}, t("&Planzahlen"), t("Planzahlen für die Gliederungspositionen einsetzen"), {}, 0, {}};
}

// Changes visibility alone; tag, items and value stay. A hidden check box or option set is also
// skipped by OptionenSpeichern, so its stored setting survives.
void Verbergen(Listenpanel& p, std::initializer_list<const char*> namen)
{
    for (const char* n : namen)
        p[t(n)].Visible = false;
}

// Grid 2 in the room of grid 1 and the navigator.
void Berechnet(Listenpanel& p)
{
    p.Berechnet = true;
    p[QStringLiteral("SSDBData1")].Visible = false;
}

// Shows the element and replaces its whole item list. An empty tip keeps the tool tip of the base
// state, and an index of -1 stands for no chosen entry. Enabled is not touched, so a list that
// should start locked needs a separate assignment afterwards.
void Auswahl(Panelelement& e, const QString& tag, const QString& tip, const QStringList& items, int16_t wert = 0)
{
    e.Visible = true;
    e.Tag = tag;
    if (!tip.isEmpty())
        e.ToolTipText = tip;
    e.Items = items;
    e.Wert = wert;
}

// The check value is left alone here; GespeicherteOptionenLesen fills it later from the key in the
// tag. A tag has to start with "|" for that, so a box given an empty tag is neither restored nor
// saved.
void Kontrollkästchen(Panelelement& e, const QString& caption, const QString& tag, const QString& tip = QString())
{
    e.Visible = true;
    e.Caption = caption;
    e.Tag = tag;
    if (!tip.isEmpty())
        e.ToolTipText = tip;
}

// The period lists of 705, 706, 707, 709 and 710 from the stored period.
void Zeitraumauswahl(Listenzustand& z, Listenpanel& p)
{
    // The stored text is "from,to" in fiscal months or a single month: "4,6" gives 4 to 6, "3"
    // gives 3 to 3. With nothing stored the period is 1 to 12. Text that is no number becomes 0
    // and is dealt with by the index checks below.
    const QString gespeichert = EinstellungLesen(ZeitraumSchlüssel(z.Listenart));
    z.MonatVon = 1;
    z.MonatBis = 12;
    if (!gespeichert.isEmpty()) {
        const QString von = gespeichert.section(u',', 0, 0).trimmed();
        const QString bis = gespeichert.contains(u',') ? gespeichert.section(u',', 1).trimmed() : von;
        z.MonatVon = int16_t(von.toInt());
        z.MonatBis = int16_t(bis.toInt());
    }
    // The positions carry the meaning: 0 to 11 are the months, 12 to 15 the quarters and 16 the
    // year. PeriodeAusAuswahl decodes the same positions, so the two must be changed together.
    QStringList einträge = Monatsnamen();
    for (int16_t i = 13; i <= 16; ++i)
        einträge << ZeitraumText(i, true);
    einträge << QStringLiteral("Jahr ");
    int16_t index = int16_t(z.MonatVon - 1);
    // This list has one box for the whole period, so the pair of months is turned back into one
    // entry. Months 4 to 6 give 12 + (4 - 1) / 3 = 13, the second quarter; a span of three months
    // from month 2 is no quarter and shows its first month. A stored 1 to 12 gives the year, while
    // the unstored default keeps the first entry.
    if (z.Listenart == UStVA) {
        const int v = z.MonatVon, b = z.MonatBis;
        if (v == b && v > 0)
            index = int16_t(v - 1);
        else if (b == v + 2 && v >= 1 && v <= 10 && (v - 1) % 3 == 0)
            index = int16_t(12 + (v - 1) / 3);
        else if (v < 1 || v > 12 || (v == 1 && b == 12 && !gespeichert.isEmpty()))
            index = 16;   // the whole year comes back as "Jahr "
    }
    // A start month of 0 or one beyond the list would point outside the entries, so nothing is
    // selected instead.
    if (index < 0 || index > 16)
        index = -1;
    Auswahl(p[QStringLiteral("Combo1(0)")], t("\2&Zeitraum (Von Monat)"), t("Zeitraum auswählen (Monat, Quartal oder Jahr)"), einträge, index);
    if (z.Listenart == UStVA)
        return;
    // The second box has months alone, without quarters or year, so an end month outside 1 to 12
    // selects nothing.
    const int16_t bisIndex = z.MonatBis >= 1 && z.MonatBis <= 12 ? int16_t(z.MonatBis - 1) : int16_t(-1);
    Auswahl(p[QStringLiteral("Combo1(1)")], t("\2Bis Monat"), t("Bis-Monat auswählen"), Monatsnamen(), bisIndex);
}

// The date range of the journal lists, the cost-centre cross table and the proposals: the fiscal
// year of the booking year.
void Datumsbereich(Listenzustand& z, Listenpanel& p)
{
    // The status is held by reference and its range is read after GeschäftsjahrZeitraumSetzen, so
    // the inputs show the range that holds after the call. A copy taken before it would not follow
    // the change.
    Mandantstatus& m = OffenerMandant();
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    p[QStringLiteral("VonBisDatum(0)")].Visible = true;
    p[QStringLiteral("VonBisDatum(0)")].Inhalt = Variant(m.ZeitraumVon);
    p[QStringLiteral("VonBisDatum(1)")].Visible = true;
    p[QStringLiteral("VonBisDatum(1)")].Inhalt = Variant(m.ZeitraumBis);
    z.VonBisDatumFeld = QStringLiteral("Belegdatum");
}

// The renumbering inputs of 801, 802 and 803.
void Hochzählfelder(Listenzustand& z, Listenpanel& p)
{
    // Reuses the box that is "Ohne Nullkonten" in the base state. The list number is part of the
    // key, so each list remembers its own choice: list 802 uses BelegkreislaufAktualisieren802.
    Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Belegkreislauf aktualisieren"),
                     QStringLiteral("|BelegkreislaufAktualisieren") + QString::number(z.Listenart),
                     t("Nach Hochzählen die letzte Belegnummer in den Belegkreislauf schreiben"));
    Belegkreisläufe(false);
    Panelelement& start = p[QStringLiteral("StartbelegNr")];
    start.Visible = true;
    const Mandantstatus& m = OffenerMandant();
    const int16_t kreis = AktuellerBelegkreis();
    // The circle can be negative or lie beyond the stored numbers; in that case, or when counting
    // up is switched off for the client, the start number stays empty for the user to fill in.
    if (m.Beleghochzählen && kreis >= 0 && size_t(kreis) < m.LetzteBelegnummern.size()) {
        // Works on a local copy, so building the panel does not alter the client's last number.
        // That number is written to the circle only after the renumbering, if the box above asks
        // for it.
        QString nr = m.LetzteBelegnummern[size_t(kreis)];
        start.Inhalt = Variant(WertHochzählen(nr));
    }
}

// The settings before the switch apply to all four journal lists; the cases then take back what
// does not fit. Since Auswahl and Datumsbereich make their controls visible, hiding has to come
// after them.
void Journallisten(Listenzustand& z, Listenpanel& p)
{
    z.Hilfekontext = 215;
    p[QStringLiteral("NrVonBis")].Tag = t("\2&Von - Bis BelegNr");
    z.NrVonBisFeld = QStringLiteral("Belegnummer");
    Datumsbereich(z, p);
    Auswahl(p[QStringLiteral("Combo1(0)")], t("\2&Zeitraum"), t("Zeitraum auswählen (Monat / Quartal, Jahr oder <Von/Bis-Datum>"),
            Zeitraumeinträge());
    switch (z.Listenart) {
    case Stapelbuchungen:
        z.Hilfekontext = 135;
        Verbergen(p, {"SelektivDruck", "NrVonBis", "Combo1(1)", "NrSuchvorlage"});
        // An empty table name also makes ListenpanelAufbauen hide the saved search, which works on
        // a table.
        z.Tabelle.clear();
        // The tag has no "|" and so no settings key: the choice of batch is not remembered, and
        // the list opens with "Kein Stapel".
        Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2Welcher Buchungsstapel soll bearbeitet werden:"), t("Einstellung des Buchungsstapels"),
                {t("Kein Stapel"), t("Alle Stapel"), t("Stapel-Nr:")});
        // The special payment input serves as the batch number here, hence the new label and tool
        // tip.
        p[QStringLiteral("Sonderzahlung")] = {true, true, t("\2Stapel-Nr"), {}, t("Nr des Buchungsstapels zur Bearbeitung"), {}, 0, {}};
        break;
    case Hochzaehlautomatik:
        z.Hilfekontext = 135;
        Verbergen(p, {"Combo1(1)", "SelektivDruck"});
        Hochzählfelder(z, p);
        break;
    case Journalliste:
        Auswahl(p[QStringLiteral("Combo1(1)")], t("\2Gruppierung / &Kostenstelle"), t("Gruppierungsoptionen auswählen"),
                {t("(Ohne)"), t("Kostenstelle, Konto, Monat"), t("Kostenstelle, Konto"), t("Kostenstelle, Monat"), t("Konto, Kostenstelle"),
                 t("Sortierung Kostenstelle"), t("Sortierung Kostenstelle, Konto"), t("Kostenstelle mit Kontobudget")});
        break;
    case EGListe:
        z.Hilfekontext = 217;
        Auswahl(p[QStringLiteral("Combo1(1)")], t("\2Gruppierung / Z&usammenfassende Meldung"), t("Gruppierungsoptionen auswählen"),
                {t("(Ohne)"), t("UStIdNr"), t("Sortierung UStIdNr")});
        // Besides the form, this box decides whether OptionenSpeichern keeps the chosen period of
        // this list.
        Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Amtliches Formular"), t("|EGJournalAmtlichesFormular"),
                         t("Ausgabe als amtliches Formular vornehmen"));
        break;
    default:
        break;
    }
}

// The account lists that read records keep the print and range controls of the base state; the
// computed ones hide most of them and call Berechnet. Suchfeld must already be set in the state,
// because several cases copy it as the field of the number range.
void Kontenlisten(Listenzustand& z, Listenpanel& p)
{
    const int16_t art = z.Listenart;
    switch (art) {
    case Kontenliste:
        z.Hilfekontext = 285;
        Auswahl(p[QStringLiteral("Combo1(0)")], t("\2Ko&ntoart"), t("Kontoart auswählen"),
                {t("Alle"), t("Bestand"), t("Aufwand"), t("Erlös"), t("Vorsteuer"), t("Mehrwertsteuer"), t("Sonstiges")});
        // Only the entries are exchanged; label, tool tip and the chosen index 0, "Alle", come
        // from the base state.
        p[QStringLiteral("Combo1(1)")].Items = QStringList{t("Alle"), t("GuV-Aufwand"), t("GuV-Erlös"), t("GuV-Saldenabhängig"),
                                                           t("Bilanz-Aktiva"), t("Bilanz-Passiva"), t("Bilanz-Saldenabhängig"),
                                                           t("mit Kennziffer"), t("mit USt-Kennziffer"), t("Aktive Konten"), t("Inaktive Konten")};
        z.NrVonBisFeld = z.Suchfeld;
        break;
    case GuV: {
        z.Hilfekontext = 298;
        Verbergen(p, {"Combo1(1)", "SortErweiterung", "SelektivDruck", "NrSuchvorlage", "NrVonBis"});
        Berechnet(p);
        // The key KontenlistenKontoart is shared with the BWA and the budget list, which offer the
        // same three entries in the same order. A choice made in one list therefore shows up in
        // the others, and the order must stay equal in both places.
        Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2A&uswertung nach welcher Kontoart:|KontenlistenKontoart"), t("Einstellung der Kontoart"),
                {t("Alle Konten"), t("nur Erlös"), t("nur Aufwand")});
        // The chosen index is the sole record of what was picked, so the order matters. Indexes 0
        // to 2 are the single year forms, 3 to 11 the yearly values for 2 to 10 years, 12 to 16
        // the quarterly ones for 2 to 6 and 17 to 19 the monthly ones for 2 to 4. "Quartalswerte 3
        // Jahre" is index 13.
        QStringList spalten = {t("Monatswerte 1 Jahr"), t("Quartalswerte 1 Jahr"), t("Jahreswerte 1 Jahr")};
        for (int n = 2; n <= 10; ++n)
            spalten << QStringLiteral("Jahreswerte %1 Jahre").arg(n);
        for (int n = 2; n <= 6; ++n)
            spalten << QStringLiteral("Quartalswerte %1 Jahre").arg(n);
        for (int n = 2; n <= 4; ++n)
            spalten << QStringLiteral("Monatswerte %1 Jahre").arg(n);
        Auswahl(p[QStringLiteral("Combo1(0)")], t("\2S&paltendarstellung / Wertebereich"), QString(), spalten);
        Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Ohne USt-Konten"), t("|KontenauswertungOhneUStKonten411"),
                         t("Auswertung ohne Umsatzsteuerkonten berechnen"));
        break;
    }
    case Einzelkennziffer:
        z.Hilfekontext = 270;
        Verbergen(p, {"SelektivDruck", "NrVonBis", "SortErweiterung"});
        Berechnet(p);
        Auswahl(p[QStringLiteral("Combo1(0)")], t("\2Ko&ntoart"), t("Kontoart auswählen"),
                {t("Alle Konten"), t("Mit Kennziffer"), t("Mit USt-Kennziffer"), t("Bestand"), t("Aufwand"), t("Erlös"), t("Vorsteuer"),
                 t("Mehrwertsteuer"), t("Sonstiges"), t("Bilanz-Aktiva"), t("Bilanz-Passiva"), t("GuV-Aufwand"), t("Guv-Erlös")});
        // A placeholder entry in a locked box: with the first kind, all accounts, there is no code
        // number to choose yet.
        Auswahl(p[QStringLiteral("Combo1(1)")], t("\2Kenn&ziffer"), QString(), {t("Keine Kennziffer ausgewählt")});
        p[QStringLiteral("Combo1(1)")].Enabled = false;
        break;
    case Jahresumsatz: {
        z.Hilfekontext = 275;
        Verbergen(p, {"SelektivDruck", "NrVonBis", "SortErweiterung", "Combo1(1)"});
        Berechnet(p);
        bool ok = false;
        // toInt returns 0 for unreadable text, which would pass for the first entry. The ok flag
        // tells the two apart, and like any number other than 0 or 1 such text leaves nothing
        // selected.
        const int i = IniLesen(QString(), z.Listenname, QStringLiteral("Kontoart"), QStringLiteral("0")).toInt(&ok);
        Auswahl(p[QStringLiteral("Combo1(0)")], t("\2Ko&ntoart"), t("Kontoart auswählen"), {t("Alle Erlöskonten"), t("Alle Guv-Erlöskonten")},
                ok && i >= 0 && i <= 1 ? int16_t(i) : int16_t(-1));
        break;
    }
    // Both lists take their months from Zeitraumauswahl, which fills the two combo boxes. The key
    // of the zero accounts box carries the list number, so the two lists remember it separately.
    case SummenSalden:
    case Kontenaufteilung: {
        z.Hilfekontext = 235;
        Zeitraumauswahl(z, p);
        Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Ohne Nullkonten"), QStringLiteral("|KontenauswertungNullkonten") + QString::number(art));
        z.NrVonBisFeld = z.Suchfeld;
        if (art == Kontenaufteilung) {
            z.Hilfekontext = 260;
            Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2A&ufteilung nach:|Kontenaufteilung"), t("Art der Kontenaufteilung"),
                    {t("Kennziffer"), t("USt-Kennziffer")});
        } else {
            Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2A&nzeigeform:|SusaAnzeige"),
                    t("Art der Kontenanzeige, mit oder ohne zusätzlichen Einzel-Monatswerten"), {t("Einfach"), t("Erweitert")});
            // Starts in the simple form to match index 0 of the option set;
            // GespeicherteOptionenLesen switches the monthly values on when the stored choice is
            // 1.
            z.SusaMonatswerte = false;
        }
        break;
    }
    default:
        break;
    }
}

// Handles BWA, budget and the VAT return. The hiding and the period come first for all three; the
// VAT return then goes its own way and leaves early, so what follows its return concerns the other
// two.
void BWAUndBudget(Listenzustand& z, Listenpanel& p)
{
    const int16_t art = z.Listenart;
    z.Hilfekontext = art == BWA ? 250 : 245;
    Verbergen(p, {"SelektivDruck", "SortErweiterung", "NrVonBis"});
    Berechnet(p);
    Zeitraumauswahl(z, p);
    if (art == UStVA) {
        z.Hilfekontext = 240;
        z.Tabelle.clear();
        Verbergen(p, {"NrSuchvorlage", "Combo1(1)"});
        // This tag has two separators. TagBeschriftung cuts at the first one and shows "Ausd&ruck
        // als:", while TagSchlüssel takes all the rest, so the settings key is
        // "Ausdruck|KontenlistenUStVAAusdruck". Reading and saving both go through TagSchlüssel
        // and agree on it.
        Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2Ausd&ruck als:|Ausdruck|KontenlistenUStVAAusdruck"), t("Einstellung der Ausdruckform"),
                {t("Kontroll-Liste"), t("Amtliches Formular (Normal)"), t("Formular Sondervorauszahlung"), t("Normal ./. Sondervorauszahlung")});
        Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Ohne Nullkonten"), t("|KontenauswertungNullkonten710"));
        // The key EGAutomatik is also used by the list of yearly VAT values, so the box has one
        // common setting for both.
        Kontrollkästchen(p[QStringLiteral("Check1(1)")], t("EG-/§13b-Automatik"), t("|EGAutomatik"),
                         t("Automatische Betragseinsetzung für EG-Erwerbe u. nach §13b UStG (als Mwst und als Vorsteuer)"));
        Kontrollkästchen(p[QStringLiteral("Check1(2)")], t("Euro-Beträge"), QString(), t("Beträge als EURO auffassen"));
        // The box has no key and is preset anew from the client's main currency: any text
        // containing "EUR" in either case checks it, for example "Euro".
        p[QStringLiteral("Check1(2)")].Wert = OffenerMandant().AktuelleHauptwährung.trimmed().contains(QStringLiteral("EUR"), Qt::CaseInsensitive)
                                                  ? 1
                                                  : 0;
        Kontrollkästchen(p[QStringLiteral("Check1(3)")], t("Elster-Ausgabe"), t("|Elster-Ausgabe"),
                         t("Datenübertragung per ELSTER über Internet durchführen"));
        p[QStringLiteral("Sonderzahlung")].Visible = false;
        return;
    }
    Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2Kontoa&rt:|KontenlistenKontoart"), t("Einstellung der Kontoart"),
            {t("Alle Konten"), t("nur Erlös"), t("nur Aufwand")});
    Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Ohne Nullkonten"), QStringLiteral("|KontenauswertungNullkonten") + QString::number(art));
    if (art == BWA) {
        Auswahl(p[QStringLiteral("SSDBOptSet1(1)")], t("\2Date&n auswerten als:|KontenlistenBWAArt"), t("Einstellung der Auswertungsart"),
                {t("Zeitraumvergleich"), t("Prozentaufteilung")});
        z.BWAGliederungsname = EinstellungLesen(QStringLiteral("AktiveBWAGliederung"), Variant(QStringLiteral("Standard")));
        // Two keys can preset this box. The one read here fills the value first;
        // GespeicherteOptionenLesen then overwrites it if the key in the tag holds something.
        // Saving uses the tag's key, so the other one matters only until the first save.
        Kontrollkästchen(p[QStringLiteral("Check1(1)")], t("Mit USt-Konten"), t("|MitUStKonten705"));
        const QString zweiter = EinstellungLesen(QStringLiteral("KontenAuswertung705Mit USt-Konten"));
        if (!zweiter.isEmpty())
            p[QStringLiteral("Check1(1)")].Wert = int16_t(zweiter.toInt());
        Kontrollkästchen(p[QStringLiteral("Check1(2)")], t("Gliederung"), t("|BWAGliederung"), t("BWA als Gliederungsauswertung durchführen"));
        // The button that resets the booked status in the recurring bookings gets a new caption
        // and tool tip here, and the tip names the active outline.
        Panelelement& c1 = p[QStringLiteral("Command1")];
        c1.Visible = true;
        c1.Caption = t("G&liederungstexte");
        c1.ToolTipText = t("Gliederungstexte bearbeiten Aktive Gliederung: ") + z.BWAGliederungsname;
        p[QStringLiteral("Command2")].Visible = true;
        // Four fixed forms are followed by the year comparisons, so a comparison of n years has
        // index n + 1: 3 years is index 4 and 8 years is index 9. Inserting a form would shift the
        // stored choices.
        QStringList formen = {t("Normale Anzeige"), t("Quartalsanzeige"), t("Monatsentwicklung"), t("Planzahlen")};
        for (int n = 3; n <= 8; ++n)
            formen << QStringLiteral("Jahresvergleich (%1 Jahre)").arg(n);
        Panelelement& c2 = p[QStringLiteral("Combo1(2)")];
        // The tag starts with "|", so TagBeschriftung yields an empty label for this box.
        Auswahl(c2, t("|BWAGliederungAnzeigeform"), t("Einstellung der Anzeigespalten für die BWA-Gliederung"), formen);
        bool ok = false;
        // GespeicherteOptionenLesen restores check boxes and option sets but no combo boxes, so
        // the stored form is read here. Unreadable or out of range values keep index 0.
        // OptionenSpeichern writes this key in its BWA branch.
        const int form = EinstellungLesen(QStringLiteral("BWAGliederungAnzeigeform")).toInt(&ok);
        if (ok && form >= 0 && form < formen.size())
            c2.Wert = int16_t(form);
    } else {
        Kontrollkästchen(p[QStringLiteral("Check1(1)")], t("2-Jahresvergleich"), t("|BudgetJahresgleich709"), t("Budget als 2-Jahresvergleich durchführen"));
        // This box and the next have empty tags, so the choice of a cost centre budget is not
        // carried over to the next opening.
        Kontrollkästchen(p[QStringLiteral("Check1(2)")], t("Kostenstellen (allg. Budget)"), QString(),
                         t("Budget auf Kostenstellenbasis durchführen (Grundlage: Allgemeiner Budgetwert)"));
        Kontrollkästchen(p[QStringLiteral("Check1(3)")], t("Kostenstellen (Jahres-Budgetwert)"), QString(),
                         t("Budget auf Kostenstellenbasis durchführen (Grundlage: Jahres-Budgetwert)"));
    }
}

// Takes the lists that have no group of their own. A list type without a case here keeps the base
// state unchanged.
void Übrige(Listenzustand& z, Listenpanel& p)
{
    switch (z.Listenart) {
    case Vorlagenliste:
        z.Hilfekontext = 290;
        p[QStringLiteral("NrVonBis")].Tag = t("\2&Von - Bis VorlagenNr");
        z.NrVonBisFeld = z.Suchfeld;
        // Template numbers are numeric, so the range is compared without the quotes that
        // ListenpanelAufbauen sets as default. The asset, cost centre and GWG lists clear them
        // likewise.
        z.NrBegrenzer.clear();
        // The entries are appended to the base list, so "Alle" stays at index 0 and "Einnahmen"
        // becomes index 1.
        p[QStringLiteral("Combo1(0)")].Items << t("Einnahmen") << t("Ausgaben") << t("Dauerbuchung");
        p[QStringLiteral("Combo1(1)")].Items << t("Brutto-Betrag > 0") << t("Mit USt-Konto") << t("Ohne USt-Konto");
        break;
    case Anlagenliste:
        z.Hilfekontext = 292;
        Auswahl(p[QStringLiteral("Combo1(0)")], t("\2Abs&chreibungsart"), t("Art der Abschreibung auswählen"),
                {t("Alle"), t("Lineare Abschreibung"), t("Degressive Abschreibung"), t("Sonstige Abschreibung")});
        p[QStringLiteral("Combo1(1)")].Items << t("Mit Abgangsdatum") << t("Ohne Abgangsdatum");
        p[QStringLiteral("NrVonBis")].Tag = t("\2&Von - Bis AnlagenNr");
        z.NrVonBisFeld = z.Suchfeld;
        z.NrBegrenzer.clear();
        // When this box is restored as checked, GespeicherteOptionenLesen also exchanges the
        // report name.
        Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Mit AfA-Tabelle"), t("|MitAfaTabelle"), t("Ausdruck mit Daten aus AfA-Tabelle"));
        break;
    case Kostenstellen:
        z.Hilfekontext = 280;
        Verbergen(p, {"SelektivDruck", "SortErweiterung", "Combo1(1)"});
        Berechnet(p);
        Auswahl(p[QStringLiteral("Combo1(0)")], t("\2&Kostenstellen"), t("Kostenstellen auswählen"),
                {t("Alle Kostenstellen"), t("Von-Bis Kostenstelle"), t("Einzel-Kostenstelle")});
        z.NrBegrenzer.clear();
        z.NrVonBisFeld = KostenstelleFeld;
        p[QStringLiteral("NrVonBis")].Tag = t("\2&Von - Bis Kostenstelle");
        // The range and the single cost centre below both start locked, because the first entry,
        // all cost centres, needs neither. They belong to the second and third entries.
        p[QStringLiteral("NrVonBis")].Enabled = false;
        p[QStringLiteral("TDBCombo1")].Visible = true;
        p[QStringLiteral("TDBCombo1")].Enabled = false;
        p[QStringLiteral("TDBCombo1")].Inhalt = Variant(t("Keine Kostenstelle ausgewählt"));
        break;
    case Kostenkreuztabelle:
        z.Hilfekontext = 282;
        z.NrBegrenzer.clear();
        z.NrVonBisFeld = KostenstelleFeld;
        p[QStringLiteral("NrVonBis")].Tag = t("\2&Von - Bis Kostenstelle");
        Verbergen(p, {"SelektivDruck", "SortErweiterung", "Combo1(0)", "Combo1(1)"});
        // Has to run after the hiding above only in the sense that it shows the two date inputs;
        // the cross table is limited by them in place of a period box.
        Datumsbereich(z, p);
        Berechnet(p);
        Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2Gr&uppierung nach:|KostenkreuztabelleGruppierung"), t("Gruppierung (Spaltentitel)"),
                {t("Konto-Nr"), t("Monat"), t("Quartal"), t("Kostenstelle")});
        break;
    case UStVAJahreswerte:
        z.Hilfekontext = 301;
        Verbergen(p, {"SelektivDruck", "SortErweiterung", "NrVonBis", "Combo1(0)", "Combo1(1)"});
        Berechnet(p);
        Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Ohne Nullkonten"), t("|KontenauswertungNullkonten711"));
        Kontrollkästchen(p[QStringLiteral("Check1(1)")], t("EG-/§13b-Automatik"), t("|EGAutomatik"),
                         t("Automatische Betragseinsetzung für EG-Erwerbe u. nach §13b UStG (als Mwst und als Vorsteuer)"));
        break;
    case Dauerbuchungen:
    case Abschreibungen: {
        z.Hilfekontext = z.Listenart == Dauerbuchungen ? 120 : 130;
        Verbergen(p, {"Combo1(1)", "SelektivDruck", "SortErweiterung"});
        Berechnet(p);
        Datumsbereich(z, p);
        // Shows Check1(0) and the start number with their common texts, so the changes for
        // depreciation further down must come after this call.
        Hochzählfelder(z, p);
        p[QStringLiteral("NrVonBis")].Tag = t("\2&Von - Bis BelegNr");
        if (z.Listenart == Dauerbuchungen) {
            Auswahl(p[QStringLiteral("Combo1(0)")], t("\2&Zeitraum"), t("Zeitraum auswählen (Monat / Quartal, Jahr oder <Von/Bis-Datum>"),
                    Zeitraumeinträge());
            p[QStringLiteral("Command1")].Visible = true;
        } else {
            p[QStringLiteral("Check1(0)")].ToolTipText = t("Nach dem Buchen die letzte Belegnummer in den aktuellen Belegkreislauf zurückschreiben");
            // One date: the booking date of every depreciation booking; the from-date is not used.
            p[QStringLiteral("VonBisDatum(0)")].Visible = false;
            // Datumsbereich has already put the end of the fiscal year into this input, so that
            // day is the proposed booking date.
            p[QStringLiteral("VonBisDatum(1)")].Tag = t("\2Buchungsdatum");
            p[QStringLiteral("VonBisDatum(1)")].ToolTipText = t("Buchungsdatum für alle AfA-Buchungen");
            Auswahl(p[QStringLiteral("SSDBOptSet1(0)")], t("\2A&fA-Buchungen aufbereiten:|AfABuchungsart"),
                    t("Einstellung der AfA-Buchungsaufbereitung"),
                    {t("Jährlich"), t("Monatlich (alle Monate)"), t("Monatlich (Einzelmonat)"), t("Monatlich (Einzelmonat / Gruppiert)")});
            // The entries follow the fiscal year, so today's calendar month is converted first.
            // The result counts from 1 and the box from 0: fiscal month 4 selects index 3.
            const int16_t heute = GeschäftsmonatErmitteln(int16_t(Heute().month()));
            // Zeitraumeinträge starts with an entry that is no month; mid(1, 12) skips it and
            // takes the twelve months, leaving out the quarters and whatever follows.
            Auswahl(p[QStringLiteral("Combo1(0)")], t("\2&Monat"), QString(), Zeitraumeinträge().mid(1, 12), int16_t(heute - 1));
            // Starts locked, since the first way of preparing the bookings, yearly, needs no
            // single month.
            p[QStringLiteral("Combo1(0)")].Enabled = false;
        }
        break;
    }
    case HAB:
        z.Hilfekontext = 230;
        Verbergen(p, {"Combo1(0)", "Combo1(1)", "NrVonBis", "SelektivDruck", "SortErweiterung", "NrSuchvorlage"});
        Berechnet(p);
        // Asks for the summary panel below the grid, whose texts come from C1Summen of the
        // evaluation.
        p.Summenfelder = true;
        Kontrollkästchen(p[QStringLiteral("Check1(0)")], t("Ohne Nullkonten"), t("|KontenauswertungNullkonten804"));
        break;
    case Anlagenspiegel:
        z.Hilfekontext = 295;
        Verbergen(p, {"SortErweiterung"});
        Berechnet(p);
        p.OhneOptionen = true;
        break;
    case GWGListe: {
        z.Hilfekontext = 296;
        QStringList jahre = {t("Alle Jahre")};
        // Index i stands for the booking year minus i plus 1. With booking year 2024, index 1 is
        // 2024 and index 10 is 2015; index 0 means all years.
        for (int i = 1; i <= 10; ++i)
            jahre << QStringLiteral("Jahr ") + QString::number(OffenerMandant().AktuellesBuchungsjahr - i + 1);
        Auswahl(p[QStringLiteral("Combo1(0)")], t("\2Selektion Anschaffungsjahr"), QString(), jahre);
        Verbergen(p, {"Combo1(1)"});
        p[QStringLiteral("NrVonBis")].Tag = t("\2&Von - Bis Nr");
        z.NrVonBisFeld = QStringLiteral("Nr");
        z.NrBegrenzer.clear();
        break;
    }
    case Journalhistorie:
        z.Hilfekontext = 222;
        // Replaces "Alle" as well, so index 0 is the history of changes and there is no entry for
        // both.
        p[QStringLiteral("Combo1(0)")].Items = QStringList{t("Änderungshistorie"), t("Löschungshistorie")};
        Verbergen(p, {"Combo1(1)", "NrVonBis", "SelektivDruck"});
        break;
    default:
        break;
    }
}

}  // namespace

// Returns the part before the first "|" without the leading \2 mark. "\2A&fA-Buchungen
// aufbereiten:|AfABuchungsart" gives "A&fA-Buchungen aufbereiten:", and with ohneKürzel
// "AfA-Buchungen aufbereiten:". Every "&" is removed then, so a label cannot show one.
QString TagBeschriftung(const QString& tag, bool ohneKürzel)
{
    QString s = tag.startsWith(u'\2') ? tag.mid(1) : tag;
    s = s.section(u'|', 0, 0);
    if (ohneKürzel)
        s.remove(u'&');
    return s;
}

// Returns all text after the first "|", further separators included. A tag without one gives an
// empty string, meaning that the control has no stored setting.
QString TagSchlüssel(const QString& tag)
{
    const qsizetype i = tag.indexOf(u'|');
    return i < 0 ? QString() : tag.mid(i + 1);
}

// Changes the state as well as building the panel: range fields, months, help context and in some
// lists the table name are set on the way. Listenart, Listenname, Suchfeld and Tabelle have to be
// filled in before the call.
Listenpanel ListenpanelAufbauen(Listenzustand& z)
{
    Listenpanel p;
    Grundzustand(p);
    // Quotes suit text fields such as account and receipt numbers. The default must stand before
    // the switch, because lists with numeric fields clear it there.
    z.NrBegrenzer = QStringLiteral("'");
    switch (z.Listenart) {
    case Journalliste:
    case EGListe:
    case Hochzaehlautomatik:
    case Stapelbuchungen:
        Journallisten(z, p);
        break;
    case Kontenliste:
    case GuV:
    case Einzelkennziffer:
    case Jahresumsatz:
    case SummenSalden:
    case Kontenaufteilung:
        Kontenlisten(z, p);
        break;
    case BWA:
    case Budget:
    case UStVA:
        BWAUndBudget(z, p);
        break;
    default:
        Übrige(z, p);
        break;
    }
    // Checked after the switch, since the batch list and the VAT return empty the table name in
    // their own setup.
    if (z.Tabelle.isEmpty())
        p[QStringLiteral("NrSuchvorlage")].Visible = false;
    return p;
}

// Puts the stored settings over the defaults of a freshly built panel. An empty setting counts as
// not stored and leaves the default. Hidden elements are read too, as long as their tag has a key.
void GespeicherteOptionenLesen(Listenzustand& z, Listenpanel& p)
{
    for (auto& [name, e] : p.Elemente) {
        if (name.startsWith(QStringLiteral("Check1(")) && e.Tag.startsWith(u'|')) {
            // The tag of a check box is "|" plus the key, so dropping one character gives the key.
            // Any number other than 0 counts as checked, -1 included; unreadable text counts as
            // unchecked.
            const QString wert = EinstellungLesen(e.Tag.mid(1));
            if (!wert.isEmpty())
                e.Wert = wert.toDouble() != 0 ? 1 : 0;
        } else if (name.startsWith(QStringLiteral("SSDBOptSet1(")) && e.Tag.contains(u'|')) {
            bool ok = false;
            const int wert = EinstellungLesen(TagSchlüssel(e.Tag)).toInt(&ok);
            // The number of entries differs between lists sharing a control, so an index beyond
            // the present entries is ignored and the default stays.
            if (ok && wert >= 0 && wert < e.Items.size())
                e.Wert = int16_t(wert);
        }
    }
    // A restored box shows the list it chooses: the asset list with its depreciation tables.
    if (z.Listenart == Anlagenliste)
        if (const Panelelement* c = p.finde(QStringLiteral("Check1(0)")))
            z.Reportname = AnlagenlisteReportname(c->Wert == 1);
    // Read after the loop, because the restored choice and not the default decides which variant
    // of the list is shown.
    const int16_t wahl = p[QStringLiteral("SSDBOptSet1(0)")].Wert;
    if (z.Listenart == Kontenaufteilung && wahl > 0) {
        z.NeuAufbau = true;
        // The second way of splitting is a list type of its own. ListenpanelAufbauen has no case
        // for it, so the panel is built as Kontenaufteilung and the type changes afterwards;
        // NeuAufbau asks for new grid columns.
        z.Listenart = KontenaufteilungUSt;
    } else if (z.Listenart == SummenSalden && wahl > 0) {
        z.NeuAufbau = true;
        z.SusaMonatswerte = wahl == 1;
    }
}

// Counterpart of GespeicherteOptionenLesen for check boxes and option sets. The part after the
// loop stores what those tags do not cover: periods, the account kind of the yearly turnover and
// the BWA form.
void OptionenSpeichern(const Listenzustand& z, const Listenpanel& p, const QString& fenstertitel)
{
    for (const auto& [name, e] : p.Elemente) {
        // A hidden control was not offered to the user, so its value must not replace a stored
        // one.
        if (!e.Visible)
            continue;
        if (name.startsWith(QStringLiteral("Check1(")) && e.Tag.startsWith(u'|'))
            EinstellungSchreiben(e.Tag.mid(1), QString::number(e.Wert));
        else if (name.startsWith(QStringLiteral("SSDBOptSet1(")) && e.Tag.contains(u'|'))
            EinstellungSchreiben(TagSchlüssel(e.Tag), QString::number(e.Wert));
    }
    const Panelelement* zeitraum = p.finde(QStringLiteral("Combo1(0)"));
    switch (z.Listenart) {
    case EGListe:
        // Here the index of the period box is stored, not months, and only while the official form
        // is chosen. Otherwise the earlier stored period stays.
        if (const Panelelement* c = p.finde(QStringLiteral("Check1(0)")); c && c->Wert == 1 && zeitraum)
            EinstellungSchreiben(ZeitraumSchlüssel(z.Listenart), QString::number(zeitraum->Wert));
        break;
    case Jahresumsatz:
        if (zeitraum)
            IniSchreiben(QString(), fenstertitel, QStringLiteral("Kontoart"), Variant(zeitraum->Wert));
        break;
    case BWA:
    case SummenSalden:
    case Budget:
    case UStVA:
    case Kontenaufteilung:
    case KontenaufteilungUSt:
        // The months come from the state and not from the boxes, so they must be up to date before
        // saving. Zeitraumauswahl reads this text back and expects one month or two separated by a
        // comma.
        EinstellungSchreiben(ZeitraumSchlüssel(z.Listenart), MonateText(z.MonatVon, z.MonatBis));
        if (z.Listenart == BWA)
            if (const Panelelement* f = p.finde(QStringLiteral("Combo1(2)")))
                EinstellungSchreiben(QStringLiteral("BWAGliederungAnzeigeform"), QString::number(f->Wert));
        break;
    default:
        break;
    }
}

// Turns an index of the period box into fiscal months. Any other index, such as -1 for no choice,
// leaves both references as they were, so the caller must have given them usable values.
void PeriodeAusAuswahl(int16_t i, int16_t& von, int16_t& bis)
{
    if (i >= 0 && i <= 11) {
        von = bis = int16_t(i + 1);
    } else if (i >= 12 && i <= 15) {
        // Index 13 is the second quarter: 3 * (13 - 12) + 1 = 4, and two months on gives 6.
        von = int16_t(3 * (i - 12) + 1);
        bis = int16_t(von + 2);
    } else if (i == 16) {
        von = 1;
        bis = 12;
    }
}
