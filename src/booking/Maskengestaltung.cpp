/*
 * Turns plain state and numbers into what the booking mask needs: menu texts and commands, frame
 * moves, tab positions and panel sizes. The functions keep no state between calls; the frame step
 * changes the rectangle passed in, the others return new values or a reference to a constant
 * table. Menu texts and menu commands are two halves of one contract and need the same state,
 * since a position can mean something else in edit mode, in design mode and in the normal menu.
 * Controls are named by strings, which the element table, the input codes and the tab order have
 * in common.
 */
#include "booking/Maskengestaltung.h"

#include <algorithm>
#include <cmath>

// The place of an entry in this list is its number in MaskenmenüBefehl, so an entry added, removed
// or moved here needs the same change in the cases there. Empty entries take a number too: in edit
// mode the remark entry is 4, not 3.
QStringList MaskenmenüTexte(const Maskenmenüzustand& z)
{
    if (z.Bearbeitungsmodus)
        return {QStringLiteral("Buchung speichern;Neu"),
                QStringLiteral("Eingabe abbrechen ohne speichern;Schließen"),
                QString(),
                QStringLiteral("UStIdNr / Bemerkung bearbeiten"),
                QStringLiteral("Beleg-Dokument bearbeiten;ViewerIntern"),
                QString(),
                QStringLiteral("Zurück;Ende")};
    QStringList t;
    // The fields of an entry go by position: a 1 after the second semicolon disables it, a 1 after
    // the third checks it. A disabled entry stays in the list, so the numbers behind it do not
    // shift.
    t << QStringLiteral("Belegdruck;Drucken") << QString() << QStringLiteral("Suchmenü aufrufen;Suchen")
      << QStringLiteral("Suche ausschalten")
      << QStringLiteral("Symbolleiste ausblenden;;;") + (z.LeisteVerborgen ? QStringLiteral("1") : QStringLiteral("0"))
      << QStringLiteral("Buchungsoptionen;Optionen") << QString()
      << QStringLiteral("Korrekturbuchung;Löschen;") + (z.ListeLeer || !z.KorrekturSichtbar ? QStringLiteral("1") : QString())
      << QStringLiteral("Neue Buchung erstellen;Neu")
      << QStringLiteral("Buchung ändern;Ändern;") + (z.ÄndernFrei ? QString() : QStringLiteral("1"))
      << QStringLiteral("UStIdNr / Bemerkung ansehen") << QStringLiteral("Beleg-Dokument ansehen;ViewerIntern") << QString()
      << QStringLiteral("Speicherfeld: ") + (z.Speicherfeld.isEmpty() ? QStringLiteral("Nicht eingestellt") : z.Speicherfeld)
      << QStringLiteral("Maskengestaltung: ")
             + (z.Gestaltung ? QStringLiteral("Ausschalten und speichern") : QStringLiteral("Einschalten"))
             + QStringLiteral(";Gestalten;") + (z.GestaltungGesperrt ? QStringLiteral("1") : QString());
    // Entry 15 is the last one both menus share. From 16 on they differ: design mode adds two
    // entries and ends at 17, the normal menu adds seven and ends at 22.
    if (z.Gestaltung) {
        t << QStringLiteral("Maskengestaltung: Ausschalten ohne speichern")
          << QStringLiteral("Karteiseite positionieren: ") + (z.KarteiPositionieren ? QStringLiteral("Aus") : QStringLiteral("Ein"))
                 + QStringLiteral("schalten");
    } else {
        t << QStringLiteral("Benutzermaske;;;") + (z.Maskenform == -1 ? QStringLiteral("1") : QString());
        // Maskenform counts from 0, the captions from 1: form 2 checks Standardmaske3, and -1
        // checks none of the six.
        for (int n = 1; n <= 6; ++n)
            t << QStringLiteral("Standardmaske%1;;;").arg(n) + (z.Maskenform + 1 == n ? QStringLiteral("1") : QString());
    }
    return t;
}

Maskenwahl MaskenmenüBefehl(const Maskenmenüzustand& z, int position)
{
    // Tool names such as Schließen and Ändern hold non-ASCII letters, so the narrow literals are
    // decoded as UTF-8.
    auto werkzeug = [](const char* name) { return Maskenwahl{Maskenbefehl::Werkzeug, QString::fromUtf8(name), 0}; };
    if (z.Bearbeitungsmodus) {
        switch (position) {
        // Saving runs the same tool as starting a new booking, which is entry 9 of the normal
        // menu.
        case 1: return werkzeug("Neu");
        case 2: return werkzeug("Schließen");
        case 4: return {Maskenbefehl::BemerkungErfassen, {}, 0};
        case 5: return {Maskenbefehl::BelegDokument, {}, 0};
        // The empty entries 3 and 6 and the entry Zurück at 7 end up here and give Nichts.
        default: return {};
        }
    }
    switch (position) {
    case 1: return werkzeug("Belegdruck");
    case 3: return werkzeug("Suchen");
    case 4: return {Maskenbefehl::SucheAusschalten, {}, 0};
    case 5: return {Maskenbefehl::LeisteUmschalten, {}, 0};
    case 6: return werkzeug("Optionen");
    case 8: return werkzeug("Korrektur");
    case 9: return werkzeug("Neu");
    case 10: return werkzeug("Ändern");
    case 11: return {Maskenbefehl::BemerkungErfassen, {}, 0};
    case 12: return {Maskenbefehl::BelegDokument, {}, 0};
    case 14: return {Maskenbefehl::SpeicherfeldWählen, {}, 0};
    // Entries 15 and 16 keep their place but change their meaning with design mode, in step with
    // the captions.
    case 15: return {z.Gestaltung ? Maskenbefehl::GestaltungAusSpeichern : Maskenbefehl::GestaltungEin, {}, 0};
    case 16: return {z.Gestaltung ? Maskenbefehl::GestaltungAusVerwerfen : Maskenbefehl::Benutzermaske, {}, 0};
    default: break;
    }
    if (z.Gestaltung)
        return position == 17 ? Maskenwahl{Maskenbefehl::KarteiPositionieren, {}, 0} : Maskenwahl{};
    // Entry 17 gives mask 0 and entry 22 mask 5, the same counting as Maskenform in the menu
    // state.
    if (position >= 17 && position <= 22)
        return {Maskenbefehl::Standardmaske, {}, int16_t(position - 17)};
    return {};
}

// The keys described in this text are those of MaskenrahmenSchritt; a change to the modifiers
// there needs a change here.
QString Gestaltungshinweis()
{
    return QStringLiteral("Die Maskengestaltung wurde eingeschaltet!\r\r"
                          "Sie können jetzt jedes Element mit der Maus verschieben oder in der\r"
                          "Größe verändern. Dazu benutzen Sie die jeweiligen Feldumrandungen\r"
                          "und ziehen diese an die gewünschte Stelle oder Größe.\r\r"
                          "Zur Anpassung per Tastatur klicken Sie zuerst mit der Maus auf die\r"
                          "Feldumrandung des Elements und können dann per Pfeiltasten das\r"
                          "Element verschieben. Mit gedrückter Shift- bzw. Strg-Taste verschieben\r"
                          "Sie in größeren Schritten. Eine Größenänderung erreichen Sie über die\r"
                          "Pfeiltasten und gedrückter Alt-Taste.");
}

// The last sentence announces a switch to standard mask 1 that this function does not make itself;
// it belongs to the place that shows the text.
QString BenutzermaskeFehltText()
{
    return QStringLiteral("Es ist noch keine Definition für eine Benutzermaske vorhanden!\r\r"
                          "Sie müssen zuerst die Maskengestaltung einschalten und dann\r"
                          "die Maske speichern. Erst dann kann auf eine Benutzermaske\r"
                          "umgeschaltet werden.\r\r"
                          "Es wird daher jetzt die Standardmaske 1 wieder eingestellt.");
}

// The result tells whether the key was an arrow key, not whether the frame changed: a refused size
// step returns true as well.
bool MaskenrahmenSchritt(Rahmenmaß& r, int taste, int umschalt)
{
    if (taste < 37 || taste > 40)
        return false;
    const bool minus = taste == 37 || taste == 38;
    const bool waagrecht = taste == 37 || taste == 39;
    double schritt = 1;
    bool größe = false;
    // The else-if chain lets one modifier win: Shift together with Alt (5) moves by 10 and does
    // not size.
    if (umschalt & 1)
        schritt = 10;
    else if (umschalt & 2)
        schritt = 100;
    else if (umschalt & 4)
        größe = true;
    if (minus)
        schritt = -schritt;
    // The reference picks the one field to change: Ctrl+Up takes 100 from Oben, Alt+Right adds 1
    // to Breite. The check below covers the two sizes alone; Links and Oben may become negative.
    double& wert = größe ? (waagrecht ? r.Breite : r.Höhe) : (waagrecht ? r.Links : r.Oben);
    // A frame cannot become narrower or lower than nothing: such a step leaves it as it was.
    if (größe && wert + schritt < 0)
        return true;
    wert += schritt;
    return true;
}

// The table is static, so the returned reference stays valid after the call.
const std::array<Maskenelementangabe, 42>& Maskenelementangaben()
{
    // The blank first entry makes the index equal to the element number: 1 is the document date,
    // 41 the last cost-centre text. A row inserted in the middle renumbers those behind it, and
    // the array size has to grow with it.
    static const std::array<Maskenelementangabe, 42> angaben = {{
        {"", false, ""},
        {"TDBDate1(0)", true, "Eingabe: Belegdatum"},
        {"BelegNummer(0)", true, "Eingabe: Belegnummer"},
        {"TDBText1(0)", true, "Eingabe: Identnummer"},
        {"Kosten", true, "Eingabe: Kostenstelle"},
        {"SSDBOptSet1(0)", true, "Eingabe: EA"},
        {"VorlageNr", true, "Eingabe: Vorlagennummer"},
        {"VorlageText", true, "Eingabe: Buchungstext"},
        {"KontoAusgang", true, "Eingabe: Ausgangskonto"},
        {"KontoGegen", true, "Eingabe: Gegenkonto"},
        {"KontoUSt", true, "Eingabe: USTKonto"},
        {"TDBNumber1(0)", true, "Eingabe: Brutto"},
        {"UStProzentSatz", true, "Eingabe: USTProzent"},
        {"TDBNumber1(1)", true, "Eingabe: USTBetrag"},
        {"TDBNumber1(2)", true, "Eingabe: Netto"},
        {"TDBNumber1(3)", true, "Eingabe: Währungsbetrag"},
        {"ElasticOne2(4)", false, "Währung Stapel"},
        {"SSDBOptSet1(1)", true, "Eingabe: Rechenart"},
        {"FreieBuchung", true, "Einstellung Freie Buchung"},
        {"ElasticOne2(1)", false, "Einstellung Beleghochzählen"},
        {"ElasticOne2(0)", false, "Einstellung Zeitraum"},
        {"C1Buchungsbetrag(0)", true, "Anzeige Buchungsbetrag"},
        {"C1Buchungsbetrag(1)", true, "Anzeige Buchungsbetrag"},
        {"C1Buchungsbetrag(2)", true, "Anzeige Buchungsbetrag"},
        {"C1Buchungsbetrag(3)", true, "Anzeige Buchungsbetrag"},
        {"C1Buchungsbetrag(4)", true, "Anzeige Buchungsbetrag"},
        {"C1Buchungsbetrag(5)", true, "Anzeige Buchungsbetrag"},
        {"C1Saldo(0)", true, "Saldoanzeige"},
        {"C1Saldo(1)", true, "Saldoanzeige"},
        {"C1Saldo(2)", true, "Saldoanzeige"},
        {"SSDBData1", false, "Videoleiste"},
        {"TKonto(0)", true, "T-Konto-Anzeige"},
        {"TKonto(1)", true, "T-Konto-Anzeige"},
        {"TDBGrid1", false, "Suchliste vorhandene Buchungen"},
        {"TDBText1(2)", true, "Eingabe: UStIdNr"},
        {"TDBText1(3)", true, "Eingabe: Bemerkung"},
        {"TDBText1(4)", true, "Eingabe: Zusatzinfo"},
        {"TDBText1(5)", true, "Eingabe: Variofeld1"},
        {"TDBText1(6)", true, "Eingabe: Variofeld2"},
        {"TDBText1(7)", true, "Eingabe: BelegDokument"},
        {"C1KostenstellenInfoText", true, "Text Kostenstelle"},
        {"C1KostenstellenInfoBezeichnung", true, "Infotext Kostenstelle"},
    }};
    return angaben;
}

// ----- input order ------------------------------------------------------------------------------

QString EingabecodeSteuerelement(int code)
{
    // A numbering of its own, not that of the element table: the two agree up to 11, but code 12
    // is TDBNumber1(1) while element 12 is UStProzentSatz.
    static const char* const namen[] = {"TDBDate1(0)",   "BelegNummer(0)", "TDBText1(0)",   "Kosten",        "SSDBOptSet1(0)",
                                        "VorlageNr",     "VorlageText",    "KontoAusgang",  "KontoGegen",    "KontoUSt",
                                        "TDBNumber1(0)", "TDBNumber1(1)",  "TDBNumber1(2)", "TDBText1(2)",   "TDBText1(3)",
                                        "TDBText1(4)",   "TDBText1(5)",    "TDBText1(6)",   "TDBText1(7)"};
    return code >= 1 && code <= 19 ? QString::fromUtf8(namen[code - 1]) : QString();
}

// For "6,1,6," code 6 first takes index 3 and code 1 takes 4; the second 6 removes the first and
// takes 5. The result is code 1 at 4, then code 6 at 5.
std::vector<Tabplatz> Eingabereihenfolge(const QString& folge, bool fremdbetragSichtbar)
{
    // Each readable entry takes the next tab index, in the order listed; an input listed again
    // moves to its later entry's index (its earlier index stays unused).
    std::vector<Tabplatz> plätze;
    int index = 3;
    for (const QString& teil : folge.split(u',')) {
        bool ok = false;
        // The piece behind a closing comma is empty, fails to convert and is skipped like other
        // unreadable ones.
        const int code = teil.trimmed().toInt(&ok);
        const QString steuerelement = ok ? EingabecodeSteuerelement(code) : QString();
        if (steuerelement.isEmpty())
            continue;
        // Without this removal a repeated code would leave the same control in the list twice,
        // with two different indexes.
        const auto weg = [&](const QString& name) {
            plätze.erase(std::remove_if(plätze.begin(), plätze.end(), [&](const Tabplatz& p) { return p.Steuerelement == name; }),
                         plätze.end());
        };
        weg(steuerelement);
        plätze.push_back({steuerelement, index++});
        // With the foreign amount shown, "1,13,2," gives code 1 index 3, code 13 index 4, the
        // foreign amount 5 and code 2 index 6.
        if (code == 13 && fremdbetragSichtbar) {
            // No input code names this control, so an entry found here comes from an earlier 13 in
            // the same order.
            weg(QStringLiteral("TDBNumber1(3)"));
            plätze.push_back({QStringLiteral("TDBNumber1(3)"), index++});
        }
    }
    return plätze;
}

// ----- fitting the element panels --------------------------------------------------------------

Kalendermaß KalenderAnpassen(double feldbreite, double feldhöhe, double twipsProPixel)
{
    // The negated test catches NaN along with zero and negative values; the size is then 0 by 0
    // and nothing is divided.
    if (!(twipsProPixel > 0))
        return {};
    // A field of 1500 by 300 twips at 15 twips per pixel gives 160 by 160 pixels.
    return {int(std::lround(feldbreite * 1.6 / twipsProPixel)), int(std::lround(feldhöhe * 8 / twipsProPixel))};
}

Listenmaß BelegkreislisteAnpassen(double combobreite)
{
    // A combo of 1000 gives columns of 800 and a list of 2400; the four columns add up to 3200, so
    // the list has room for three of them.
    const double w = 0.8 * combobreite;
    return {{w, w, w, w}, 3 * w};
}

Listenmaß BelegnummernlisteAnpassen(double combobreite)
{
    // A combo of 1000 gives two columns of 1000 in a list of 2200.
    return {{combobreite, combobreite}, 2 * combobreite + 200};
}

Listenmaß KostenstellenlisteAnpassen(double combobreite)
{
    // A combo of 1000 gives columns of 1000 and 2000 in a list of 3200; the 200 beyond the columns
    // does not grow with the combo.
    return {{combobreite, 2 * combobreite}, 3 * combobreite + 200};
}

std::array<double, 2> TKontoSpaltenAnpassen(double gridbreite)
{
    // A grid of 10000 gives 2900 and 3500; the remaining 3600 is not assigned here.
    return {gridbreite * 0.29, gridbreite * 0.35};
}
