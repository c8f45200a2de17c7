/*
 * Judges one booking entry in two stages. BuchungPrüfen first lets Vorbereiten derive the record
 * values both tabs need, then hands the same draft to the normal or the split rules. The rules run
 * in a fixed order and stop at the first broken one, which returns the name of the control to
 * focus. The settings come in through a Prüfkontext that PrüfkontextLesen fills beforehand, so the
 * rules depend on that call. The cash rule borrows its balances from KontenSaldenBerechnen, and
 * the normal rules resolve the placeholders of the booking text on the way.
 */
#include "booking/Pruefung.h"

#include "base/Format.h"
#include "booking/Betraege.h"
#include "booking/Buchungsentwurf.h"
#include "booking/Stammdaten.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Optionen.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString Korrektur = QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
const QString Ergänzung = QStringLiteral("\r\rBitte ergänzen Sie die Eingabe!");
const QString PflichtTitel = QStringLiteral("Buchen / Pflichtfeld");

// A missing setting reads as "0" and a value that is not a whole number leaves ok false, so both
// count as switched off.
bool Eingeschaltet(const QString& schlüssel)
{
    bool ok = false;
    const int v = EinstellungLesen(schlüssel, Variant(QStringLiteral("0"))).toInt(&ok);
    return ok && v != 0;
}

Prüfergebnis Abgelehnt(const QString& fokus = {})
{
    return {false, fokus};
}

// The account is searched together with its separators, so the list must carry a bar before and
// after each number. In "|1000|1200|" the account 1000 is found, but 100 is not, because "|100|"
// does not occur. An empty account is ruled out first, since it would search for "||".
bool InListe(const QString& liste, const QString& konto)
{
    return !konto.isEmpty() && liste.contains(u'|' + konto + u'|', Qt::CaseInsensitive);
}

// The cast to size_t turns a negative row into a huge index, so one comparison covers both ends of
// the table. A row outside it, or one with an empty flag in column 1, is not mandatory.
bool Pflichtfeld(const Pflichtfeldtabelle& t, int zeile)
{
    return size_t(zeile) < t.size() && !t[size_t(zeile)][1].isNullOrEmpty() && t[size_t(zeile)][1].toBool();
}

// A message of the client's own in column 2 replaces the whole text, including the request to
// correct the entry. That request is appended to the default text alone.
QString PflichtfeldMeldung(const Pflichtfeldtabelle& t, int zeile, const QString& vorgabe)
{
    const QString eigene = size_t(zeile) < t.size() ? t[size_t(zeile)][2].toString() : QString();
    return eigene.isEmpty() ? vorgabe + Korrektur : eigene;
}

// The rows named here have wording of their own. Other rows build the sentence from the field name
// in column 0, which is left out when the row lies outside the table.
QString PflichtfeldVorgabe(int zeile, const Pflichtfeldtabelle& t)
{
    switch (zeile) {
    case Pflichtfeld::Belegnummer: return QStringLiteral("Die Belegnummer ist als Pflichtfeld deklariert.");
    case Pflichtfeld::Identnummer: return QStringLiteral("Die Identnummer ist als Pflichtfeld deklariert.");
    case Pflichtfeld::Buchungstext: return QStringLiteral("Der Buchungstext ist als Pflichtfeld deklariert.");
    case Pflichtfeld::SplittErsteZeile:
        return QStringLiteral("Der Buchungstext in der 1.Splittzeile ist als Pflichtfeld deklariert.");
    case Pflichtfeld::SplittFolgezeilen:
        return QStringLiteral("Der Buchungstext in den Folgezeilen ist als Pflichtfeld deklariert.");
    default:
        return QStringLiteral("Die Angabe ") + (size_t(zeile) < t.size() ? t[size_t(zeile)][0].toString() : QString())
               + QStringLiteral(" ist als Pflichtfeld deklariert.");
    }
}

// Shows the mandatory-field message of a row; true when the row is broken.
bool PflichtfeldVerletzt(const Pflichtfeldtabelle& t, int zeile, bool sichtbar, const QString& text)
{
    // A hidden field cannot be filled in by the user, so it does not break the rule. The text is
    // not trimmed here, so a single blank counts as filled.
    if (!sichtbar || !Pflichtfeld(t, zeile) || !text.isEmpty())
        return false;
    MsgBox(PflichtfeldMeldung(t, zeile, PflichtfeldVorgabe(zeile, t)), vbOKOnly | vbInformation, PflichtTitel);
    return true;
}

// A size of 0 or less means no limit, not an empty text.
QString Teil(const QString& text, int größe)
{
    return größe > 0 ? text.left(größe) : text;
}

// ok starts as false and is set by the conversion alone, so an empty date gives an empty text and
// a message can be assembled without testing for it.
QString DatumsText(const Variant& v)
{
    bool ok = false;
    const Date d = v.isNullOrEmpty() ? Date() : v.toDate(&ok);
    return ok ? d.toGerman() : QString();
}

// The two tabs have their own copies of the header controls, so the focus name depends on the tab.
// Tab 0 is the normal booking.
QString Kopf(int registerkarte, const QString& normal, const QString& splitt)
{
    return registerkarte == 0 ? normal : splitt;
}

// Preparation shared by both tabs. False when the date is refused.
bool Vorbereiten(Buchungsentwurf& e, Prüfergebnis& r)
{
    // The date comes first because the later steps read it: the balances, the project period and
    // the placeholders. On refusal r carries the focus and nothing in the draft has been derived
    // yet.
    if (!BuchungsdatumPrüfen(e.Belegdatum, 1)) {
        r = Abgelehnt(Kopf(e.Registerkarte, QStringLiteral("TDBDate1(0)"), QStringLiteral("TDBDate1(1)")));
        return false;
    }
    // A rate of zero is kept as null, so the record does not tell "0 %" from "no rate".
    if (Betrag(e.UStProzent).isZero())
        e.UStProzent = Variant::null();
    // The visible text decides which case applies, while the number itself comes from the bound
    // value. A blank text gives null even if a bound value is still there, "0" gives a real 0, and
    // with text "12" and bound value "12" the result is 12. Text without a bound value gives null.
    const QString nr = e.VorlageNrText.trimmed();
    if (nr.isEmpty())
        e.VorlagennummerWert = Variant::null();
    else if (nr == QLatin1String("0"))
        e.VorlagennummerWert = Variant(int16_t(0));
    else if (e.VorlageNrGebunden.trimmed().isEmpty())
        e.VorlagennummerWert = Variant::null();
    else
        e.VorlagennummerWert = Variant(e.VorlageNrGebunden.trimmed().toShort());
    // This is the value for a text without placeholders. NormalbuchungPrüfen overwrites it after a
    // replacement, and a split booking overwrites it with the text of its first line.
    e.BuchungstextWert = Teil(e.Buchungstext, Feldgröße(QStringLiteral("Journal"), QStringLiteral("Buchungstext"), 50));
    return true;
}

// The cost-centre key as the record stores it; false after the message when it cannot be stored.
bool KostenstelleUmsetzen(Buchungsentwurf& e)
{
    // The type of the stored key follows the client's settings: text, a 16-bit integer or a
    // double. An empty entry becomes null and is accepted here; whether a cost centre is required
    // is decided by KostenstellenpflichtErfüllt.
    const Mandantstatus& m = OffenerMandant();
    const QString text = e.Kostenstelle.trimmed();
    if (text.isEmpty()) {
        e.KostenstelleWert = Variant::null();
        return true;
    }
    // As text the key is cut to the configured length, or kept whole when no positive length is
    // set. This path cannot fail.
    if (m.KostenstelleAlsText) {
        e.KostenstelleWert = Variant(text.left(m.KostenstellenLänge > 0 ? m.KostenstellenLänge : text.size()));
        return true;
    }
    bool ok = false;
    // A length of 4 selects a 16-bit integer, so the range is tested before the narrowing cast.
    // "1234" is stored as 1234, while "40000" exceeds 32767 and is refused instead of wrapping to
    // a negative key.
    if (m.KostenstellenLänge == 4) {
        const int wert = text.toInt(&ok);
        ok = ok && wert >= -32768 && wert <= 32767;
        if (ok)
            e.KostenstelleWert = Variant(int16_t(wert));
    } else {
        double d = text.toDouble(&ok);
        if (!ok) {
            const auto c = Currency::parseGerman(text);
            ok = c.has_value();
            if (ok)
                d = c->toDouble();
        }
        if (ok)
            e.KostenstelleWert = Variant(d);
    }
    if (!ok)
        MsgBox(QStringLiteral("Die Kostenstelle kann nicht in einen passenden numerischen Wert umgesetzt werden!\r\n"
                              "Je nach Einstellung sind maximal 10 Stellen zulässig!") + Korrektur);
    return ok;
}

bool HatUStIdNr(const Buchungsentwurf& e)
{
    return !e.UStIdNr.trimmed().isEmpty();
}

// The rules rely on Vorbereiten having run. The draft is changed in two places, KostenstelleWert
// and BuchungstextWert; the fields the user typed stay as they are, so a refusal can return to the
// form at any point.
Prüfergebnis NormalbuchungPrüfen(Buchungsentwurf& e, const Prüfkontext& k)
{
    const Programmoptionen& o = Optionen();
    const Mandantstatus& m = OffenerMandant();
    const QString& ausgang = e.Konto[Kontoposition::Ausgang];
    const QString& gegen = e.Konto[Kontoposition::Gegen];
    const QString& ust = e.Konto[Kontoposition::USt];

    // N1, N2
    if (ausgang.isEmpty()) {
        MsgBox(QStringLiteral("Das Konto für das Ausgangskonto fehlt!") + Korrektur);
        return Abgelehnt(QStringLiteral("KontoAusgang"));
    }
    if (gegen.isEmpty()) {
        MsgBox(QStringLiteral("Das Konto für das Gegenkonto fehlt!") + Korrektur);
        return Abgelehnt(QStringLiteral("KontoGegen"));
    }
    // Case is ignored, so account numbers with letters that differ just in case count as the same
    // account.
    if (ausgang.compare(gegen, Qt::CaseInsensitive) == 0) {
        MsgBox(QStringLiteral("Die Angaben Ausgangs- und Gegenkonto müssen unterschiedlich sein!") + Korrektur);
        return Abgelehnt(QStringLiteral("KontoAusgang"));
    }
    // N3: an empty gross is no amount either.
    if (Betrag(e.Brutto).isZero()) {
        MsgBox(QStringLiteral("Der Bruttobetrag fehlt noch!") + Ergänzung);
        return Abgelehnt(QStringLiteral("TDBNumber1(0)"));
    }
    // An empty VAT amount and an entered zero are different cases. With an empty amount the VAT
    // rules below do not apply; a zero is refused when a VAT account is entered, and any other
    // amount is refused when the account is missing.
    const bool ustLeer = e.UStBetrag.isNullOrEmpty();
    const Currency ustBetrag = Betrag(e.UStBetrag);
    if (!ustLeer && !ustBetrag.isZero() && ust.isEmpty()) {
        MsgBox(QStringLiteral("Für den USt-Betrag ist kein USt-Konto angegeben!") + Korrektur);
        return Abgelehnt(QStringLiteral("KontoUSt"));
    }
    // This looks at KontoText, the content of the account field, while the rule before it looks at
    // the account number in Konto.
    if (!ustLeer && ustBetrag.isZero() && !e.KontoText[Kontoposition::USt].trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Für das USt-Konto ist kein USt-Betrag angegeben!") + Korrektur);
        return Abgelehnt(QStringLiteral("TDBNumber1(0)"));
    }
    // The signs are compared just for a positive gross. A reversal with gross -119 and VAT -19
    // passes, gross 119 with VAT -19 does not.
    if (!ustLeer && Betrag(e.Brutto) > Currency() && ustBetrag < Currency()) {
        MsgBox(QStringLiteral("Der USt-Betrag ist als Minuswert angegeben!") + Korrektur);
        return Abgelehnt(QStringLiteral("TDBNumber1(0)"));
    }
    // N7: the VAT account must be of the side's kind.
    if (o.BuchungUStSeitePrüfen && !ust.isEmpty() && !ustLeer && !ustBetrag.isZero()) {
        // With EA set the booking is an expense and kind "V" is expected, otherwise "M". The
        // default button is No, so pressing Enter keeps the booking as entered; Yes refuses it and
        // leads back to the VAT account.
        const QString art = Kontoart(ust);
        if (art != (e.EA ? QLatin1String("V") : QLatin1String("M"))
            && MsgBox(QStringLiteral("Warnung! Es wird eine Einnahme mit einem Vorsteuerkonto\r"
                                     "bzw. Ausgabe mit einem Mehrwertsteuerkonto bebucht!\r\r"
                                     "Möchten Sie die Eingabe korrigieren?"),
                      vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("USt-Seite prüfen"))
                   == vbYes)
            return Abgelehnt(QStringLiteral("KontoUSt"));
    }
    // N8: the cash account's balance after the booking, as computed (not as a label shows it).
    if (o.BuchungMinusBestandPrüfen) {
        // The cash account is recognised by the word in its field text, not by its number. The
        // position is also the index into the balances, which come in the order start account,
        // contra account, VAT account. If both fields contain the word, the start account is the
        // one tested.
        int position = -1;
        if (e.KontoText[Kontoposition::Ausgang].contains(QLatin1String("barkasse"), Qt::CaseInsensitive))
            position = 0;
        else if (e.KontoText[Kontoposition::Gegen].contains(QLatin1String("barkasse"), Qt::CaseInsensitive))
            position = 1;
        if (position >= 0) {
            // The context is const, so the state is copied before it is changed. Bearbeitung must
            // be set so that the saved version of an edited booking is taken out of the balance;
            // otherwise it would count along with the new amounts. With 100 in cash and an expense
            // of 150 from it, Nachher is -50 and the question appears.
            Saldenlage lage = k.Lage;
            lage.Bearbeitung = true;
            const auto salden = KontenSaldenBerechnen(e, lage);
            if (salden[size_t(position)].Nachher < Currency()
                && MsgBox(QStringLiteral("Warnung! Der Bestand für ein Kassenkonto (Barkasse) wird ins Minus gehen!\r\r"
                                         "Möchten Sie die Eingabe korrigieren?"),
                          vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("Minus-Prüfung Kasse-Konto"))
                       == vbYes)
                return Abgelehnt();
        }
    }
    // An empty cost centre skips the three rules that follow, since they judge a centre that was
    // entered.
    const QString kosten = e.Kostenstelle.trimmed();
    // N9, N10, N11
    if (m.BuchungnurmitvorhandenerKostenstelle && !kosten.isEmpty() && !KostenstelleSuchen(kosten)) {
        MsgBox(QStringLiteral("Die angegebene Kostenstelle ist nicht vorhanden!") + Korrektur);
        return Abgelehnt(QStringLiteral("Kosten"));
    }
    // Just the contra account is tested for kind "B"; a balance-sheet account as start account,
    // such as cash, does not trigger the lock.
    if (m.BuchungKostenstelleBestandskontoSperre && !kosten.isEmpty() && Kontoart(gegen) == QLatin1String("B")) {
        MsgBox(QStringLiteral("Eine Kostenstellen-Buchung auf ein Bestandskonto wurde gesperrt!") + Korrektur);
        return Abgelehnt(QStringLiteral("Kosten"));
    }
    if (m.BuchungKostenstelleProjektDatumPrüfen && !kosten.isEmpty()) {
        // A cost centre that is not found has no project period to compare with, so it passes
        // here. Whether it may be unknown is decided by the separate option above.
        if (const auto ks = KostenstelleSuchen(kosten)) {
            bool ok = false;
            const Date d = e.Belegdatum.toDate(&ok);
            if (ok && !DatumImBereich(d, ks->Projektstart, ks->Projektende)) {
                MsgBox(QStringLiteral("Das Buchungsdatum liegt nicht im Bereich der Projektdaten für die angegebene "
                                      "Kostenstelle.\r\rPojektstart: ")
                       + DatumsText(ks->Projektstart) + QStringLiteral("  Projektende: ") + DatumsText(ks->Projektende)
                       + Korrektur);
                return Abgelehnt(QStringLiteral("Kosten"));
            }
        }
    }
    // N12
    if (!KostenstelleUmsetzen(e))
        return Abgelehnt(QStringLiteral("Kosten"));
    // N13
    bool ersetzt = false;
    // The replacement starts from the uncut e.Buchungstext, so a placeholder that crosses the
    // field limit is still recognised, and the cut is made afterwards. Without a replacement the
    // value from Vorbereiten stays.
    const QString text = PlatzhalterErsetzen(e, ersetzt);
    if (ersetzt)
        e.BuchungstextWert = Teil(text, Feldgröße(QStringLiteral("Journal"), QStringLiteral("Buchungstext"), 50));
    // N14
    const std::array<std::pair<QString, QString>, 7> pflicht{{
        {e.Belegnummer, QStringLiteral("BelegNummer(0)")},
        {e.Identnummer, QStringLiteral("TDBText1(0)")},
        {e.Buchungstext, QStringLiteral("VorlageText")},
        {e.Bemerkung, QStringLiteral("TDBText1(3)")},
        {e.Zusatzinfo, QStringLiteral("TDBText1(4)")},
        {e.Variofeld1, QStringLiteral("TDBText1(5)")},
        {e.Variofeld2, QStringLiteral("TDBText1(6)")},
    }};
    // z is at once the row of the mandatory-field table, the index of the visibility flag and the
    // index into pflicht, so the three must keep the same order. The booking text is tested as
    // typed: one that holds just a placeholder counts as filled, whatever the placeholder gives.
    for (int z = 0; z < 7; ++z)
        if (PflichtfeldVerletzt(k.Pflichtfelder, z, e.PflichtfeldSichtbar[size_t(z)], pflicht[size_t(z)].first))
            return Abgelehnt(pflicht[size_t(z)].second);
    // N15, N16, N17
    if (!k.UStIdNrZulassenKonten.isEmpty() && k.UStIdNrFreigabePrüfung && HatUStIdNr(e)
        && !InListe(k.UStIdNrZulassenKonten, ausgang) && !InListe(k.UStIdNrZulassenKonten, gegen)) {
        // One listed account is enough to pass, either the start or the contra account; the VAT
        // account is not consulted. No single control is at fault, so no focus is returned.
        MsgBox(QStringLiteral("Die Prüfung auf zugelassene Konten für Buchungen mit UStIdNr hat leider\r"
                              "keine Buchungs-Konten ergeben, für die eine Freigabe vorliegt.")
               + Korrektur);
        return Abgelehnt();
    }
    // The reverse case, for a booking without a VAT ID: here one listed account is enough to
    // refuse it. Each list takes effect just when its switch is on and it is not empty.
    if (!k.UStIdNrSperreKonten.isEmpty() && k.UStIdNrSperrPrüfung && !HatUStIdNr(e)
        && (InListe(k.UStIdNrSperreKonten, ausgang) || InListe(k.UStIdNrSperreKonten, gegen))) {
        MsgBox(QStringLiteral("Die Prüfung auf Sperr-Konten für Buchungen ohne UStIdNr hat leider\r"
                              "Buchungs-Konten ergeben, für die eine Sperre vorliegt.")
               + Korrektur);
        return Abgelehnt();
    }
    // UStIdNrKennungPrüfen has already shown its message when it returns true, so none is added
    // here.
    if (!k.UStIdNrSperrKennung.isEmpty() && UStIdNrKennungPrüfen(e.UStIdNr, k.UStIdNrSperrKennung))
        return Abgelehnt();
    return {true, {}};
}

// The rules read the split lines, and the header fields are overwritten at the very end, after the
// last possible refusal. Moving that block up would cost the user the header entries of a refused
// booking.
Prüfergebnis SplittbuchungPrüfen(Buchungsentwurf& e, const Splittentwurf& zeilen, const Prüfkontext& k)
{
    const Mandantstatus& m = OffenerMandant();
    const QString grid = QStringLiteral("TDBGrid2");
    if (zeilen.Anzahl() < 2) {
        MsgBox(QStringLiteral("Für eine Splittbuchung werden mindestens 2 Zeilen benötigt!") + Ergänzung);
        return Abgelehnt(grid);
    }
    const bool fremd = Fremdwährung(e);
    // One pass over the lines gives both the sums and the completeness flag. The foreign-currency
    // flag and the rounding account go in because they decide which lines need an amount in the
    // currency columns.
    const Splittsummen s = SplittSummenAnzeigen(zeilen, fremd, k.RundungsdifferenzKonto);
    // The sums are compared exactly, not as the labels round them.
    if (s.Soll != s.Haben) {
        MsgBox(QStringLiteral("Die Buchungssummen Soll und Haben der Splittzeilen differieren!") + Korrektur);
        return Abgelehnt(grid);
    }
    // Equal sums do not prove complete lines: a line without an account, or one without any
    // amount, can still leave both sides equal. Hence this second test.
    if (!s.Vollständig) {
        QString text = QStringLiteral("Die Buchungszeilen müssen in jeder Zeile 1 Sachkonto und\r"
                                      "entweder einen Betrag im Soll oder im Haben enthalten!");
        if (fremd)
            text += QStringLiteral("\r\rBei Fremdwährungsbuchungen müssen, außer bei Rundungs-\r"
                                   "differenzen, auch die Währungsspalten einen Betrag enthalten!");
        MsgBox(text + Korrektur);
        return Abgelehnt(grid);
    }
    // The three cost-centre helpers return true when the lines are in order and are therefore
    // negated. The two VAT-ID helpers further down return true when the rule is broken.
    if (m.BuchungnurmitvorhandenerKostenstelle && !SplittKostenstellenVorhanden(zeilen)) {
        MsgBox(QStringLiteral("Die angegebene Kostenstelle in einer der Splittbuchungszeilen ist nicht vorhanden!") + Korrektur);
        return Abgelehnt(grid);
    }
    if (m.BuchungKostenstelleBestandskontoSperre && !SplittKostenstellenOhneBestandskonto(zeilen)) {
        MsgBox(QStringLiteral("Die angegebene Kostenstelle in einer der Splittbuchungszeilen für ein Bestandskonto wurde "
                              "gesperrt!")
               + Korrektur);
        return Abgelehnt(grid);
    }
    if (m.BuchungKostenstelleProjektDatumPrüfen && !SplittKostenstellenImProjektzeitraum(zeilen, e.Belegdatum)) {
        MsgBox(QStringLiteral("Das Buchungsdatum liegt nicht im Bereich der Projektdaten für eine der\r"
                              "in einer Splittbuchungszeile angegebenen Kostenstelle.")
               + Korrektur);
        return Abgelehnt(grid);
    }
    // Of the header fields just the receipt number and the ident number are tested on this tab,
    // with the focus on its own controls. Texts are judged by line in the loop below.
    if (PflichtfeldVerletzt(k.Pflichtfelder, Pflichtfeld::Belegnummer, e.PflichtfeldSichtbar[0], e.Belegnummer))
        return Abgelehnt(QStringLiteral("BelegNummer(1)"));
    if (PflichtfeldVerletzt(k.Pflichtfelder, Pflichtfeld::Identnummer, e.PflichtfeldSichtbar[1], e.Identnummer))
        return Abgelehnt(QStringLiteral("TDBText1(1)"));
    // These two rows have no visibility flag, and what they test is spread over the lines, so
    // PflichtfeldVerletzt does not fit and its message is built here. The first line and the
    // following lines can be made mandatory independently.
    for (int z : {Pflichtfeld::SplittErsteZeile, Pflichtfeld::SplittFolgezeilen}) {
        const bool ohne = z == Pflichtfeld::SplittErsteZeile ? SplittErsteZeileOhneText(zeilen) : SplittFolgezeileOhneText(zeilen);
        if (Pflichtfeld(k.Pflichtfelder, z) && ohne) {
            MsgBox(PflichtfeldMeldung(k.Pflichtfelder, z, PflichtfeldVorgabe(z, k.Pflichtfelder)),
                   vbOKOnly | vbInformation, PflichtTitel);
            return Abgelehnt(grid);
        }
    }
    if (!k.UStIdNrZulassenKonten.isEmpty() && k.UStIdNrFreigabePrüfung && HatUStIdNr(e)
        && SplittKontenUStIdNrZulassenPrüfen(zeilen, k.UStIdNrZulassenKonten)) {
        MsgBox(QStringLiteral("Die Prüfung auf zugelassene Konten für Buchungen mit UStIdNr hat leider\r"
                              "keine Buchungs-Konten ergeben, für die eine Freigabe vorliegt.")
               + Korrektur);
        return Abgelehnt();
    }
    if (!k.UStIdNrSperreKonten.isEmpty() && k.UStIdNrSperrPrüfung && !HatUStIdNr(e)
        && SplittKontenUStIdNrSperrePrüfen(zeilen, k.UStIdNrSperreKonten)) {
        MsgBox(QStringLiteral("Die Prüfung auf Sperr-Konten für Buchungen ohne UStIdNr hat leider\r"
                              "Buchungs-Konten ergeben, für die eine Sperre vorliegt.")
               + Korrektur);
        return Abgelehnt();
    }
    if (!k.UStIdNrSperrKennung.isEmpty() && UStIdNrKennungPrüfen(e.UStIdNr, k.UStIdNrSperrKennung))
        return Abgelehnt();

    // The header fields carry the first line.
    e.VorlagennummerWert = Variant::null();
    e.VorlageNrText.clear();
    e.VorlageNrGebunden.clear();
    // Lines are counted from 1. The text of the first line also replaces the BuchungstextWert that
    // Vorbereiten derived from the header text.
    e.Buchungstext = zeilen.Wert(1, Splittentwurf::Buchungstext).toString();
    e.BuchungstextWert = e.Buchungstext;
    e.UStProzent = Variant::null();
    // Just the start account is filled. Contra and VAT account are emptied because the split lines
    // hold the other accounts.
    e.Konto = {zeilen.Wert(1, Splittentwurf::KontoNr).toString(), QString(), QString()};
    e.KontoText = e.Konto;
    e.KostenstelleWert = Variant::null();
    e.Kostenstelle.clear();
    e.UStBetrag = e.Netto = e.Währungsbetrag = Variant(Currency());
    // The side of the first line decides the direction. A debit of 50 gives gross 50 with EA
    // false, a credit of 50 gives gross 50 with EA true, which matches the signs used for a start
    // account in the balance calculation.
    const Currency soll = Betrag(zeilen.Wert(1, Splittentwurf::Soll));
    if (!soll.isZero()) {
        e.Brutto = Variant(soll);
        e.EA = false;
    } else {
        e.Brutto = Variant(Betrag(zeilen.Wert(1, Splittentwurf::Haben)));
        e.EA = true;
    }
    return {true, {}};
}

}  // namespace

// Lage is not read here and keeps its default; a caller that edits a saved booking has to set it
// before the cash rule can leave that booking out.
Prüfkontext PrüfkontextLesen()
{
    Prüfkontext k;
    k.UStIdNrFreigabePrüfung = Eingeschaltet(QStringLiteral("BuchmaskeUStIdNrZulassen"));
    k.UStIdNrSperrPrüfung = Eingeschaltet(QStringLiteral("BuchmaskeUStIdNrSperre"));
    // A list is read just when its switch is on. Otherwise it stays empty, which also turns its
    // rule off.
    if (k.UStIdNrFreigabePrüfung)
        k.UStIdNrZulassenKonten = UStIdNrZulassenKontenLesen();
    if (k.UStIdNrSperrPrüfung)
        k.UStIdNrSperreKonten = UStIdNrSperreKontenLesen();
    k.UStIdNrSperrKennung = EinstellungLesen(QStringLiteral("BuchmaskeUStIdNrKennungSperre"));
    k.RundungsdifferenzKonto = EinstellungLesen(QStringLiteral("KontoNrRundungsdifferenz"));
    PflichtfelderEinlesen(k.Pflichtfelder);
    return k;
}

bool UStIdNrKennungPrüfen(const QString& ustIdNr, const QString& sperrKennung)
{
    if (sperrKennung.isEmpty() || ustIdNr.isEmpty())
        return false;
    // The whole stored code is compared with two characters, so it has to be exactly two
    // characters long and in capitals to match. "at123" gives "AT" and matches the code "AT".
    if (ustIdNr.left(2).toUpper() != sperrKennung)
        return false;
    MsgBox(QStringLiteral("Die angegebene UStIdNr ist als gesperrte Kennung eingetragen.\r\rBitte korrigieren Sie die Eingabe!"));
    return true;
}

// The draft is changed in place and the caller keeps using it after acceptance. Any tab other than
// 0 is treated as a split booking; for a normal booking the lines are ignored.
Prüfergebnis BuchungPrüfen(Buchungsentwurf& e, const Splittentwurf& zeilen, const Prüfkontext& k)
{
    Prüfergebnis r;
    if (!Vorbereiten(e, r))
        return r;
    return e.Registerkarte == 0 ? NormalbuchungPrüfen(e, k) : SplittbuchungPrüfen(e, zeilen, k);
}

// ----- placeholders ----------------------------------------------------------------------------

namespace {

// German abbreviated month names.
QString MonatKurz(Date d)
{
    static const char16_t* const namen[] = {u"Jan", u"Feb", u"Mär", u"Apr", u"Mai", u"Jun",
                                            u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
    // A month outside 1 to 12 gives an empty text instead of reading past the table.
    return d.month() >= 1 && d.month() <= 12 ? QString::fromUtf16(namen[d.month() - 1]) : QString();
}

// The month is padded to two digits: March 2024 gives "03.2024".
QString MonJahr(Date d)
{
    return QStringLiteral("%1.%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

// Week of the year by the German rules: weeks begin on Monday, week 1 holds 4 January.
QString Woche(Date d)
{
    return QString::number(KalenderwocheNach(d, 2, 2));
}

QString Quartal(Date d)
{
    // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2, December gives
    // 11 / 3 + 1 = 4.
    return QString::number((d.month() - 1) / 3 + 1);
}

}  // namespace

// Works on a copy of the text and leaves the draft alone; the caller decides whether to store the
// result.
QString PlatzhalterErsetzen(const Buchungsentwurf& e, bool& ersetzt)
{
    ersetzt = false;
    QString text = e.Buchungstext;
    if (!text.contains(u'{'))
        return text;
    bool ok = false;
    // ok stays false for an empty or unreadable date. The date placeholders are then replaced by
    // nothing rather than left standing in the text.
    const Date d = e.Belegdatum.isNullOrEmpty() ? Date() : e.Belegdatum.toDate(&ok);
    const int y = d.year(), mo = d.month(), t = d.day();
    // The neighbouring periods are formed by plain arithmetic, so Date::serial receives values
    // outside the calendar: month 0 for the month before January, day -4 for the week before the
    // 3rd. The entries below depend on it carrying these over into the adjacent month or year.
    auto datum = [&](int jahr, int monat, int tag) { return Date::serial(jahr, monat, tag); };

    const QString& ausgang = e.Konto[Kontoposition::Ausgang];
    const QString& gegen = e.Konto[Kontoposition::Gegen];
    const QString& ust = e.Konto[Kontoposition::USt];
    QString shKonten;
    // The debit side is written first. With EA false the start account is debited, as in "S:1000
    // an H:8400 / H:1776"; with EA true it is credited and the VAT account moves to the debit
    // side, as in "S:4980 / S:1576 an H:1000".
    if (!e.EA)
        shKonten = QStringLiteral("S:") + ausgang + QStringLiteral(" an H:") + gegen
                   + (ust.isEmpty() ? QString() : QStringLiteral(" / H:") + ust);
    else
        shKonten = QStringLiteral("S:") + gegen + (ust.isEmpty() ? QString() : QStringLiteral(" / S:") + ust)
                   + QStringLiteral(" an H:") + ausgang;

    // The keys include both braces, so "{GegKto}" is not found inside "{GegKtoNr}" and the short
    // names may stand before the long ones.
    const std::vector<std::pair<QString, QString>> werte{
        {QStringLiteral("{GegKto}"), e.KontoBezeichnung[Kontoposition::Gegen]},
        {QStringLiteral("{GegKtoNr}"), gegen},
        {QStringLiteral("{UStKto}"), ust.isEmpty() ? QString() : e.KontoBezeichnung[Kontoposition::USt]},
        {QStringLiteral("{UStKtoNr}"), ust},
        {QStringLiteral("{Benutzer}"), WindowsBenutzername()},
        {QStringLiteral("{SHKonten}"), shKonten},
        {QStringLiteral("{Jahr}"), ok ? QString::number(y) : QString()},
        {QStringLiteral("{Jahr-1}"), ok ? QString::number(y - 1) : QString()},
        {QStringLiteral("{Jahr+1}"), ok ? QString::number(y + 1) : QString()},
        {QStringLiteral("{Monat}"), ok ? MonatKurz(d) : QString()},
        {QStringLiteral("{Monat-1}"), ok ? MonatKurz(datum(y, mo - 1, t)) : QString()},
        {QStringLiteral("{Monat+1}"), ok ? MonatKurz(datum(y, mo + 1, t)) : QString()},
        {QStringLiteral("{KW}"), ok ? Woche(d) : QString()},
        {QStringLiteral("{KW-1}"), ok ? Woche(datum(y, mo, t - 7)) : QString()},
        {QStringLiteral("{KW+1}"), ok ? Woche(datum(y, mo, t + 7)) : QString()},
        {QStringLiteral("{Quartal}"), ok ? Quartal(d) : QString()},
        {QStringLiteral("{Quartal-1}"), ok ? Quartal(datum(y, mo - 3, t)) : QString()},
        {QStringLiteral("{Quartal+1}"), ok ? Quartal(datum(y, mo + 3, t)) : QString()},
        {QStringLiteral("{Mon/Jahr}"), ok ? MonJahr(d) : QString()},
        {QStringLiteral("{Mon/Jahr-1}"), ok ? MonJahr(datum(y, mo - 1, t)) : QString()},
        {QStringLiteral("{Mon/Jahr+1}"), ok ? MonJahr(datum(y, mo + 1, t)) : QString()},
    };
    // A placeholder that is found sets ersetzt even if its value is empty, so the caller stores
    // the shortened text. Names in braces that are not in the table stay in the text.
    for (const auto& [platzhalter, wert] : werte) {
        if (!text.contains(platzhalter, Qt::CaseInsensitive))
            continue;
        TextErsetzen(text, platzhalter, wert, 1);
        ersetzt = true;
    }
    return text;
}

bool KostenstellenpflichtErfüllt(const Buchungsentwurf& e, bool freieBuchung)
{
    // Split bookings count as fulfilled here, as the cost centres belong to their lines. Konto[1]
    // is the contra account.
    return e.Registerkarte != 0 || KostenstellenpflichtErfüllt(e.Kostenstelle, e.Konto[1], freieBuchung);
}

bool KostenstellenpflichtErfüllt(const QString& kostenstelle, const QString& gegenkonto, bool freieBuchung)
{
    if (!kostenstelle.trimmed().isEmpty())
        return true;
    const Mandantstatus& m = OffenerMandant();
    // The kind of booking selects which of the two options counts; if that one is off, nothing is
    // required.
    if (!(freieBuchung ? m.FreieBuchungMitKostenstelle : m.NormalbuchungMitKostenstelle))
        return true;
    // With the lock on, NormalbuchungPrüfen refuses a cost centre on such an account. Requiring
    // one here as well would leave the user no way to enter the booking. An empty contra account
    // gives no exemption.
    if (m.BuchungKostenstelleBestandskontoSperre && !gegenkonto.isEmpty() && Kontoart(gegenkonto) == QLatin1String("B"))
        return true;
    // Two forms are needed because the German ending changes: "Die Freie Buchung", but "bei einer
    // Freien Buchung".
    const QString art = freieBuchung ? QStringLiteral("Freie Buchung") : QStringLiteral("Normalbuchung");
    const QString art2 = freieBuchung ? QStringLiteral("Freien Buchung") : QStringLiteral("Normalbuchung");
    MsgBox(QStringLiteral("Die ") + art + QStringLiteral(" enthält keine Kostenstelle.\r")
           + QStringLiteral("Gemäß Einstellung bei den Buchungs-Optionen auf der\r")
           + QStringLiteral("Karteiseite Prüfen/Belege muss diese bei einer ") + art2 + QStringLiteral("\r")
           + QStringLiteral("zwingend vorhanden sein.\r\rBitte ergänzen Sie die Eingabe!"));
    return false;
}
