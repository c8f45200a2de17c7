// The help of the booking options: the status text of a focused control and the tool tips with
// their titles. Lines of a tip are separated by CR, paragraphs by an empty line.
#include "booking/fenster/BuchungsoptionenModell.h"

#include "core/Programmstatus.h"

namespace {

// One row of the fixed status text table. Both members point at string literals, which live as
// long as the program, so a row owns nothing and may be copied freely.
struct Statuszeile {
    // Compared whole and case-sensitively with the name passed to BuchungsoptionenStatustext,
    // index included: "Commask1(3)" matches, "Commask1" does not. The comparison reads these bytes
    // as Latin-1, so keep the names plain ASCII; an umlaut stored as UTF-8 would not match.
    const char* steuerelement;
    // Decoded as UTF-8 when the row is found, so umlauts are allowed here, unlike in the name.
    const char* text;
};

// Holds only controls whose text is constant. Names starting with "Check1(" and the name
// "Kopierfelder" are answered before this table is searched, so a row for one of them would have
// no effect. Names must be unique, because the search stops at the first match.
const Statuszeile Statustexte[] = {
    {"Combo2", "Anzeigeformat für das EA-Kürzel auswählen"},
    {"Combo3", "Speicherfeld für die automatische Speicherung auswählen"},
    {"TDBNumber1(0)", "Maximale Anzahl von Zeilen in Suchlisten"},
    {"TDBNumber1(1)", "Maximale Breite von Suchliste in % der Fenstergröße"},
    {"Vorlage", "automatische Vorlagenspeicherung einstellen"},
    {"VideoSoftIndexTab1", "Umschalten der Einstellungsseite"},
    {"Commask1(0)", "Abbruch ohne Speicherung"},
    {"Commask1(1)", "Speichert die Einstellungen und schließt das Fenster"},
    {"Commask1(2)", "Verschiebt das Eingabefeld nach unten"},
    {"Commask1(3)", "Verschiebt das Eingabefeld nach oben"},
    {"Commask1(4)", "Standard-Eingabefolge einstellen"},
};

// Turns a literal of the tip table into a QString. Adjacent literals are joined by the compiler
// before the call, so a tip split over several source lines arrives as one text; a blank needed at
// such a seam has to stand inside one of the quotes. The \r characters pass through unchanged and
// remain the line breaks of the tip.
QString T(const char* text)
{
    // The literals contain umlauts, so they have to reach this call as UTF-8; in another encoding
    // the umlauts would be decoded wrongly.
    return QString::fromUtf8(text);
}

// Builds the control name under which a switch is listed in the tips, for example 16 gives
// "Check1(16)". BuchungsoptionenStatustext takes the same form apart again to get the number, so
// the two must change together.
QString Schalter(int i)
{
    return QStringLiteral("Check1(%1)").arg(i);
}

// Builds the complete tip table anew on each call. An entry consists of control name, title and
// text, in that order; {} leaves the title empty. Switches 0 to 22 appear once each but not in
// numerical order, so an entry has to be found by its control name and not by its position. When a
// switch is renumbered, its entry here must follow, or the tip explains a different option.
std::vector<Buchungsoptionentip> TipsAufbauen()
{
    // One title for the three BelegAktion entries, so that they cannot drift apart; the same is
    // done for the BelegDoku entries with the next constant.
    const QString jahreswechsel = QStringLiteral("Aktionen beim Jahreswechsel mit Saldierung");
    const QString belegDoku = QStringLiteral("Anzeige Beleg-Dokumente");
    // The folder name is appended without a separator, so the data directory has to end in a
    // slash: "D/" becomes "D/Belege/", while "D" would become "DBelege/". The path is shown in the
    // tip of switch 17 and is read at the time of the call; a table fetched earlier keeps the old
    // path if the directory changes afterwards.
    const QString belegordner = Programm().Datenverzeichnis + QStringLiteral("Belege/");
    return {
        {Schalter(0), {}, T("Über diese Option wird gesteuert, ob eine Normalbuchung in der\rBuchungsmaske nur mit Angabe einer "
                            "Kostenstelle gespeichert werden darf.\r\rEine Normalbuchung ohne Kostenstelle wird dann beim "
                            "Speichern abgelehnt.\rDie Einstellung betrifft nur Normalbuchungen der Buchungsmaske; für die "
                            "'Freie Buchung'\rgibt es eine eigene Einstellung.")},
        {Schalter(16), {}, T("Über diese Option wird gesteuert, ob eine Buchung mit Kostenstelle\rauf eine vorhandene Kostenstelle "
                             "geprüft werden soll.\r\rDie Kostenstelle muss dann in den Stammdaten vorhanden sein, sonst wird die "
                             "Speicherung\rabgelehnt. Legen Sie die Kostenstelle zuvor unter Stammdaten / Kostenstellen an.")},
        {Schalter(15), {}, T("Über diese Option wird gesteuert, ob eine Buchung mit Kostenstelle\rauf ein Bestandskonto nicht "
                             "zugelassen werden soll.\r\rKostenstellen sollten in der Regel nur auf Aufwands- oder Ertragskonten "
                             "gebucht werden.")},
        {Schalter(1), {}, T("Über diese Option wird gesteuert, ob eine Buchung mit Kostenstelle\rauf dort eventuell vorhandene "
                            "Datumsangaben für Projektstart oder -ende\rgeprüft werden soll.\r\rEin Belegdatum außerhalb des "
                            "Projektzeitraums der Kostenstelle wird abgelehnt.")},
        {Schalter(2), {}, T("Über diese Option wird gesteuert, ob eine Buchung mit Umsatzsteuer auf die\rübliche Buchungsseite der "
                            "Steuerkonten geprüft werden soll.\r\rVorsteuer wird normalerweise im Soll, Umsatzsteuer im Haben "
                            "gebucht.\rEs handelt sich um einen Hinweis auf eine möglicherweise falsche Buchung.")},
        {Schalter(3), {}, T("Über diese Option wird gesteuert, ob eine Buchung ein Konto bebucht, welches in der\rBezeichnung den "
                            "Text barkasse enthält und dadurch einen Minusbestand erhält.\r\rGeprüft werden nur Konten mit dem Text "
                            "barkasse in der Bezeichnung.\rEs handelt sich um einen Hinweis.")},
        {QStringLiteral("FeldAusblenden"), QStringLiteral("Hinweis:"),
         T("Über diese Option wird gesteuert, ob das gewählte Maskenelement in der Buchungsmaske\rangezeigt oder ausgeblendet "
           "wird.\r\rUm ein ausgeblendetes Element zu platzieren, muss die Ausblendung zuerst\rwieder ausgeschaltet werden.")},
        {Schalter(11), {}, T("Hiermit stellen Sie ein, ob die Neueingabe von Buchungen nach der Speicherung\rsofort fortgesetzt "
                             "werden soll.\r\rEmpfohlen für eine schnelle Erfassung; es spart viele Tastenanschläge.")},
        {Schalter(12), {}, T("Hiermit stellen Sie ein, ob bei numerischen Eingabefeldern oder bei Datumseingaben\rPfeil-Schaltflächen "
                             "angezeigt werden.\r\rMit den Pfeilen lassen sich die Werte mit der Maus einstellen.")},
        {Schalter(13), {}, T("Hiermit stellen Sie ein, ob die Saldenanzeige für die bebuchten Konten ständig, also auch\rbeim Blättern "
                             "durch die Buchungen, erfolgen soll.\r\rBei sehr vielen Buchungen oder einem langsamen Rechner kann "
                             "die Anzeige\rzur Beschleunigung ausgeschaltet werden.")},
        {QStringLiteral("Combo2"), QStringLiteral("Anzeigeformat EA-Kürzel"),
         T("Hiermit stellen Sie ein, wie das sogenannte EA-Kürzel (Einnahme / Ausgabe) am Bildschirm\rangezeigt wird:\r\r"
           "- Einnahme / Ausgabe\r- Soll / Haben\r- + / -")},
        {Schalter(4), {}, T("Hiermit stellen Sie ein, ob das Anzeigeformat für das sogenannte EA-Kürzel (Einnahme / Ausgabe)\rmit "
                            "vertauschten Seiten angezeigt wird.\r\rEs wird nur die Anzeige getauscht, z.B. Ausgabe / Einnahme.")},
        {Schalter(14), {}, T("Hiermit stellen Sie ein, ob die automatische Vorlagenspeicherung auch das\rAusgangskonto mitspeichern "
                             "soll.")},
        {Schalter(5), {}, T("Hiermit stellen Sie ein, ob die Vorlageneinsetzung auch mit Leereingaben erfolgen soll.\r\rDies betrifft "
                            "die Konten, Beträge und die Kostenstelle, die in der Vorlage\rnicht angegeben sind: sie werden dann "
                            "geleert.")},
        {Schalter(6), {}, T("Hiermit stellen Sie ein, ob die Vorlageneinsetzung erst beim Verlassen der Eingabe für die\rVorlagen-Nr "
                            "erfolgen soll.\r\rSonst wird bei jedem Tastenanschlag nach einer passenden Vorlage gesucht\rund diese "
                            "eingesetzt.")},
        {Schalter(7), {}, T("Hiermit stellen Sie ein, ob bei der Eingabe des Buchungstextes automatisch nach dazu\rpassenden Texten "
                            "gesucht wird, ohne die Vorlage einzusetzen.\r\rAusgeschaltet wird eine gefundene passende Vorlage "
                            "sofort eingesetzt.")},
        {Schalter(8), {}, T("Hiermit stellen Sie ein, ob bei der Eingabe des Buchungstextes nicht mehr automatisch nach\rfrüheren "
                            "Texten gesucht wird.\r\rDie Suche erleichtert meist die Eingabe, weil ein passender Text nach wenigen\r"
                            "Tastenanschlägen gefunden wird.")},
        {Schalter(9), {}, T("Hiermit stellen Sie ein, ob versucht werden soll, die Maskenanzeige beim Laden zu beschleunigen.\r\r"
                            "Schalten Sie die Option aus, wenn die Anzeige Fehler zeigt.")},
        {Schalter(10), {}, T("Hiermit stellen Sie ein, ob die Videoleiste ohne Merker angezeigt werden soll. Die Merker dienen\rdem "
                             "schnellen Wiederfinden von Buchungen.\r\rOhne Merker ist die Leiste kleiner.")},
        {QStringLiteral("Combo3"), QStringLiteral("Speicherfeld"),
         T("Hiermit stellen Sie ein, welches Eingabefeld als Speicherfeld verwendet werden soll.\r\rWird dieses Feld mit der "
           "Eingabetaste verlassen, wird die Buchung gespeichert.\rWir empfehlen, das Speicherfeld auf Brutto einzustellen.")},
        {Schalter(17), {}, T("Hiermit stellen Sie ein, ob die Beleg-Dokumente in einem festen Verzeichnis\r(Datenverzeichnis + Belege) "
                             "erwartet werden.\r\rAktuelles Verzeichnis: ") + belegordner +
                               T("\r\rNach einer Änderung werden vorhandene Dokumente möglicherweise nicht mehr gefunden.")},
        {QStringLiteral("BelegDoku.Option(0)"), belegDoku,
         T("Hiermit stellen Sie ein, dass die Beleg-Dokumente als PDF-Datei und in einer\rinternen Anzeige gezeigt werden.\r\r"
           "Die Anzeige erfolgt im PDF-Betrachter dieses Programms.")},
        {QStringLiteral("BelegDoku.Option(1)"), belegDoku,
         T("Hiermit stellen Sie ein, dass die Beleg-Dokumente als Grafik-Datei und in einer\rinternen Anzeige gezeigt werden.\r\r"
           "Unterstützte Formate: JPG, GIF, BMP, ICO, RLE, WMF und EMF")},
        {QStringLiteral("BelegDoku.Option(2)"), belegDoku,
         T("Hiermit stellen Sie ein, dass die Beleg-Dokumente mit einem beliebigen\rDateiformat gespeichert werden, auch "
           "E-Rechnungen (XML) mit einem Buchungsassistenten.\r\rDie Dateien werden mit dem Programm geöffnet, das dem "
           "Dateiformat im\rBetriebssystem zugeordnet ist. Für E-Rechnungen kann eine eigene Anzeige eingestellt werden.")},
        {Schalter(18), {}, T("Hiermit stellen Sie ein, ob die Buchungen mit UStIdNr-Angabe auf zugelassene\rKonten geprüft werden.\r\r"
                             "Zugelassen sind Konten mit der Eigenschaft 'Buchungen mit UStIdNr zulassen'\r(dritte Seite der "
                             "Kontenmaske); sonst wird die Speicherung mit einer Fehlermeldung abgebrochen.")},
        {Schalter(19), {}, T("Hiermit stellen Sie ein, ob die Buchungen ohne UStIdNr-Angabe auf eventuelle Konten mit\rder Eigenschaft "
                             "'Buchungen ohne UStIdNr sperren' geprüft werden.\r\rDie Speicherung wird dann mit einer "
                             "Fehlermeldung abgebrochen.")},
        {Schalter(20), {}, T("Hiermit stellen Sie ein, dass bei der Eingabe einer Kostenstelle die Auswahlliste\rautomatisch "
                             "aufgeklappt wird.\r\rSie sehen dann sofort die vorhandenen Kostenstellen.")},
        {Schalter(21), {}, T("Hiermit stellen Sie ein, dass bei der Eingabe einer Splittbuchung eine automatische\rÜbernahme aus der "
                             "vorherigen Zeile erfolgt.\r\rAb der zweiten Zeile werden der Buchungstext und als Betrag die aktuelle "
                             "Differenz\rder Buchungsseiten übernommen: in der zweiten Zeile auf der Gegenseite, ab der\rdritten "
                             "Zeile auf derselben Seite.")},
        {Schalter(22), {}, T("Über diese Option wird gesteuert, ob eine Normalbuchung in der\rbesonderen Form einer 'Freien Buchung' "
                             "in der Buchungsmaske\rnur mit Angabe einer Kostenstelle gespeichert werden darf.\r\rEine freie Buchung "
                             "ohne Kostenstelle wird dann abgelehnt.")},
        {QStringLiteral("BelegAktion.Option(0)"), jahreswechsel,
         T("Hiermit stellen Sie ein, dass die Belegkreisläufe nicht in das Folgejahr\rübernommen werden.\r\rJedes Jahr beginnen die "
           "Kreisläufe mit ihrer Anfangseinstellung.")},
        {QStringLiteral("BelegAktion.Option(1)"), jahreswechsel,
         T("Hiermit stellen Sie ein, dass die Belegkreisläufe in das Folgejahr kopiert\rwerden, aber nur, wenn dort noch keine "
           "Kreisläufe vorhanden sind.")},
        {QStringLiteral("BelegAktion.Option(2)"), jahreswechsel,
         T("Hiermit stellen Sie ein, dass die Belegkreisläufe in das Folgejahr kopiert\rwerden, unabhängig von vorhandenen "
           "Kreisläufen; diese werden überschrieben.")},
    };
}

}  // namespace

// Finds the status text in three steps: switches get a sentence built around their label, the copy
// field list gets one built around the given row, and other names are looked up in Statustexte.
// The row text matters only for "Kopierfelder" and is ignored otherwise. An empty result means
// that there is no text for the control.
QString BuchungsoptionenStatustext(const QString& steuerelement, const QString& zeile)
{
    // This branch returns in every case, so a switch without a label ends with an empty text and
    // does not go on to the table.
    if (steuerelement.startsWith(QLatin1String("Check1("))) {
        bool ok = false;
        // The prefix is 7 characters long, so "Check1(12)" leaves "12)", and dropping the last
        // character leaves "12". That character is removed without being checked, so the name must
        // end with the closing bracket.
        const int i = steuerelement.mid(7).chopped(1).toInt(&ok);
        // toInt returns 0 when it fails, and 0 is a valid switch number. Without the test of ok,
        // an unreadable index would show the label of switch 0.
        const QString text = ok ? BuchungsoptionenModell::Schaltertext(i) : QString();
        // An empty label yields an empty text; otherwise the status line would read "Einstellung:
        // ein/aus" with nothing in between. A label "X" gives "Einstellung: X ein/aus".
        return text.isEmpty() ? QString() : QStringLiteral("Einstellung: ") + text + QStringLiteral(" ein/aus");
    }
    // The list is a single control with many rows, so its text depends on the row: "Buchungstext"
    // gives "Buchungstext bei neuen Buchungen kopieren ein/aus". Without a row text there is
    // nothing to name, and the result is empty.
    if (steuerelement == QLatin1String("Kopierfelder"))
        return zeile.isEmpty() ? QString() : zeile + QStringLiteral(" bei neuen Buchungen kopieren ein/aus");
    // A linear search is enough for a table this short.
    for (const Statuszeile& s : Statustexte)
        if (steuerelement == QLatin1String(s.steuerelement))
            return QString::fromUtf8(s.text);
    // Reached by names that have a tip but no row in the table, such as "FeldAusblenden" or
    // "BelegDoku.Option(0)", as well as by unknown names. The null string returned here also
    // counts as empty, so callers can test with isEmpty() whichever branch answered.
    return {};
}

// The way in from outside to the builder, which is local to this source file. The caller receives
// its own vector and can keep or change it without affecting later calls. As nothing is cached,
// fetch the list once and hold on to it when looking up several controls, and fetch it again when
// the data directory has changed.
std::vector<Buchungsoptionentip> BuchungsoptionenTips()
{
    return TipsAufbauen();
}
