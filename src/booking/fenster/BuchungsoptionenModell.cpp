// The booking options without their controls: loading, the edit steps of the mask page and saving.
#include "booking/fenster/BuchungsoptionenModell.h"

#include <cmath>

#include "core/Belegkreise.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

namespace {

// These two section names are used by both Laden and Speichern, so changing one cuts the dialog
// off from the values already stored under it.
const QString AlleMandanten = QStringLiteral("AlleMandanten");
const QString Maskenabschnitt = QStringLiteral("BuchungsmaskeV13");

// The position is the contract here: the same index addresses Werte.Schalter, the array built in
// Laden and the schalter(n) calls in Speichern. Index 4, "Anzeigeseiten tauschen", is
// EASeitentausch in both. Inserting a text in the middle shifts all later switches unless both
// methods are changed along with it.
const char* const Schaltertexte[BuchungsoptionenSchalter] = {
    "Normalbuchung nur mit Kostenstelle zulassen",
    "Kostenstelle auf Projekt-Start/-Ende prüfen",
    "Prüfen auf Umsatzsteuer-Buchungsseiten",
    "Prüfen Minusbestand für Konten mit *barkasse* in Bezeichnung ",
    "Anzeigeseiten tauschen",
    "Vorlagen einsetzen mit Leereingaben",
    "Vorlagen einsetzen erst bei Wechsel des Eingabefeldes",
    "Buchungstext mit Auto-Füll ohne Vorlage einsetzen",
    "Buchungstext ohne Auto-Füll verwenden",
    "Maskenaufbau beschleunigen",
    "Videoleiste ohne Merker anzeigen",
    "Neueingabe fortsetzen",
    "Auf/Ab-Pfeile verwenden",
    "Permanente Saldenazeige",
    "Speicherung, wenn eingeschaltet, mit Ausgangskonto",
    "Buchung mit Kostenstelle auf Bestandskonto sperren",
    "Buchung mit Kostenstelle auf vorhandene Kostenstelle prüfen",
    "Dokumenten-Verzeichnis fixieren (Datenlaufwerk + \\Belege)",
    "Prüfen auf für UStIdNr-Buchungen zugelassene Konten",
    "Prüfen auf fehlende UStIdNr",
    "Auto-Aufklappen",
    "Splittbuchungen schleppen",
    "Freie Buchung nur mit Kostenstelle zulassen",
};

// The index of a name is also the number at the end of its settings key, so "Datum" belongs to
// BuchungsMaskeKopierfeld0 and "Freie Buchung" to BuchungsMaskeKopierfeld12.
const char* const Kopierfeldnamen[BuchungsoptionenKopierfelder] = {
    "Datum", "Beleg-Nr", "Ident-Nr", "EA-Kürzel", "Buchungstext", "Ausgangskonto", "Gegenkonto",
    "USt-Konto", "Kostenstelle", "Vorlagen-Nr", "Währung", "Stapel-Nr", "Freie Buchung",
};

// Element numbers start at 1, so element nr has its name at nr - 1. Ausblendbar refers to these
// numbers directly and depends on this order.
const char* const Elementnamen[MaskenelementAnzahl] = {
    "Belegdatum", "Belegnummer", "Identnummer", "Kostenstelle", "EA-Kürzel", "Vorlagen-Nr", "Buchungstext",
    "Ausgangskonto", "Gegenkonto", "USt-Konto", "Brutto", "USt-Prozent", "USt-Betrag", "Netto",
    "Währungsbetrag", "Währung/Stapel-Nr", "Rechenart", "Freie Buchung", "Beleg hochzählen",
    "Zeitraum-Auswahl", "Betrag AusgKto Soll", "Betrag GegKto Soll", "Betrag UStKto Soll",
    "Betrag AusgKto Haben", "Betrag GegKto Haben", "Betrag UStKto Haben", "Saldo AusgKto", "Saldo GegKto",
    "Saldo UStKto", "Videoleiste", "T-Konto-AusgKto", "T-Konto-GegKto", "Suchliste Buchungen", "UStIDNr",
    "Bemerkung", "Zusatzinfo", "Variofeld1", "Variofeld2", "Beleg-Dokument",
    "Kostenstelleninfo Kostenstellentext", "Kostenstelleninfo Bezeichnung",
};

// Input codes are a numbering of their own and agree with the element numbers only up to 11. Code
// 12 is "USt-Betrag", while element 12 is "USt-Prozent", so a code must not be used as an index
// into Elementkopie.
const char* const Eingabefeldnamen[BuchungsoptionenEingabecodes] = {
    "Belegdatum", "Belegnummer", "Identnummer", "Kostenstelle", "EA-Kürzel", "Vorlagen-Nr", "Buchungstext",
    "Ausgangskonto", "Gegenkonto", "USt-Konto", "Brutto", "USt-Betrag", "Netto", "UStIDNr", "Bemerkung",
    "Zusatzinfo", "Variofeld1", "Variofeld2", "Beleg-Dokument",
};

// A client flag of the booking mask as the store holds it: a number not 0, or the word True.
bool Maskenflag(const QString& schlüssel)
{
    // A missing key is read as "0" and so counts as off. Text that is neither a number nor a
    // recognised boolean word also ends as false.
    const QString text = EinstellungLesen(schlüssel, Variant(QStringLiteral("0")));
    bool ok = false;
    const int zahl = text.toInt(&ok);
    if (ok)
        return zahl != 0;
    return IniTextAlsBoolean(text).value_or(false);
}

void IniFlag(const QString& sektion, const char* schlüssel, bool wert)
{
    // The key is decoded as UTF-8 because several keys contain umlauts, such as
    // "VorlagenEinsetzungMitLöschung".
    IniSchreiben(QString(), sektion, QString::fromUtf8(schlüssel), Variant(wert));
}

void Clientflag(const char* schlüssel, bool wert)
{
    // Flags of the client are stored as the text "1" or "0", which Maskenflag reads back through
    // its number branch.
    EinstellungSchreiben(QString::fromUtf8(schlüssel), wert ? QStringLiteral("1") : QStringLiteral("0"));
}

QString OhneTrenner(QString text, std::initializer_list<char16_t> trenner)
{
    // Each separator is replaced by one blank rather than removed, so the length of the text stays
    // the same and words on both sides do not run together.
    for (char16_t t : trenner)
        text.replace(QChar(t), QChar(u' '));
    return text;
}

QStringList Journalfelder()
{
    // Without an open client database the list stays empty, and the dialog then offers just the
    // entry "Kein Speicherfeld".
    QStringList namen;
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db || !db->IsOpen())
        return namen;
    // A database error must not stop the dialog from loading. Names collected before the error are
    // kept, so the result can be empty or partial.
    try {
        const dao::TableDefPtr journal = db->TableDefs(QStringLiteral("Journal"));
        for (const dao::Field& f : journal->Fields())
            namen << f.Name();
    } catch (const dao::Fehler&) {
    }
    return namen;
}

}  // namespace

// ----- names ------------------------------------------------------------------------------------

QString BuchungsoptionenModell::Schaltertext(int index)
{
    // An index outside the table gives an empty string instead of reading past the array; the
    // three name functions below follow the same rule.
    return index >= 0 && index < BuchungsoptionenSchalter ? QString::fromUtf8(Schaltertexte[index]) : QString();
}

QString BuchungsoptionenModell::Kopierfeldname(int index)
{
    return index >= 0 && index < BuchungsoptionenKopierfelder ? QString::fromUtf8(Kopierfeldnamen[index]) : QString();
}

QString BuchungsoptionenModell::Elementname(int nr)
{
    return nr >= 1 && nr <= MaskenelementAnzahl ? QString::fromUtf8(Elementnamen[nr - 1]) : QString();
}

QString BuchungsoptionenModell::Eingabefeldname(int code)
{
    return code >= 1 && code <= BuchungsoptionenEingabecodes ? QString::fromUtf8(Eingabefeldnamen[code - 1]) : QString();
}

// ----- loading ----------------------------------------------------------------------------------

void BuchungsoptionenModell::Laden()
{
    const Programmoptionen& o = Optionen();
    Mandantstatus& m = OffenerMandant();
    Buchungsoptionswerte& w = Werte;

    // The edit steps work on copies of the shared mask layout. That is why cancelling needs no
    // undo, and why Speichern can still compare the old layout with the new one.
    if (!AufrufSperre) {
        Eigenschaftenkopie = Maskenallgemein();
        Elementkopie = Maskenelemente();
    }
    w.Kopierfelder = o.BuchungsMaskeKopierfeld;
    // A stored value other than 1 or 2 is shown as 0, so the dialog always has a valid choice
    // selected.
    w.Vorlage = o.VorlagenSpeicherung == 1 || o.VorlagenSpeicherung == 2 ? o.VorlagenSpeicherung : 0;

    // The flags of the booking mask are read from their stores, so that the values are those of
    // the open client even before a booking window has loaded them.
    const bool schalter[BuchungsoptionenSchalter] = {
        m.NormalbuchungMitKostenstelle,
        m.BuchungKostenstelleProjektDatumPrüfen,
        o.BuchungUStSeitePrüfen,
        o.BuchungMinusBestandPrüfen,
        o.EASeitentausch,
        o.VorlagenEinsetzungMitLöschung,
        o.VorlagenEinsetzungbeiFeldwechsel,
        o.BuchungstextAutoFüllohneVorlageneinsetzung,
        o.BuchungstextohneAutoFüll,
        o.MaskenaufbauBeschleunigenV14,
        o.VideoleisteOhneMerker,
        o.NeuEingabeFortsetzen,
        o.AufAbPfeileVerwenden,
        o.KontenSaldoAnzeige,
        o.VorlageMitAusgkto,
        m.BuchungKostenstelleBestandskontoSperre,
        m.BuchungnurmitvorhandenerKostenstelle,
        m.BelegDokumentVerzeichnisFixieren,
        Maskenflag(QStringLiteral("BuchmaskeUStIdNrZulassen")),
        Maskenflag(QStringLiteral("BuchmaskeUStIdNrSperre")),
        o.BuchmaskeKostenstelleAutoAufklappen,
        IniTextAlsBoolean(IniLesen(QString(), Maskenabschnitt, QStringLiteral("SplittbuchungSchleppen"), QStringLiteral("0")))
            .value_or(false),
        m.FreieBuchungMitKostenstelle,
    };
    // The local array fixes the order of the switches; its size and that of Werte.Schalter come
    // from the same constant.
    for (int i = 0; i < BuchungsoptionenSchalter; ++i)
        w.Schalter[size_t(i)] = schalter[i];
    w.BelegDoku = m.BelegDokumentAnzeigeform == 1 || m.BelegDokumentAnzeigeform == 2 ? m.BelegDokumentAnzeigeform : 0;
    w.UStIdNrKennungSperre = EinstellungLesen(QStringLiteral("BuchmaskeUStIdNrKennungSperre"));

    // The dialog gets a value limited to 0…2, but eaFormatAlt_ keeps the raw one. If 7 was stored,
    // the dialog shows 0, and saving that 0 counts as a layout change.
    w.EAFormat = o.EAFormat >= 0 && o.EAFormat <= 2 ? o.EAFormat : 0;
    eaFormatAlt_ = o.EAFormat;
    // The old value has to be remembered here because Speichern overwrites the option in memory
    // long before it decides whether the layout has changed.
    eaSeitentauschAlt_ = o.EASeitentausch;

    // This call comes before the receipt-number lists are copied into the rows. Speichern mirrors
    // it with true, after it has refilled the same lists.
    Belegkreisläufe(false);
    w.Belegnummerlänge = BelegnummerLänge();
    w.Belegkreise.clear();
    // The copy flags may be fewer than the numbers; a circle without a flag counts as not copied.
    // Speichern puts the values back by row position and does not look at Kreis, so the rows must
    // keep this order.
    for (size_t i = 0; i < m.LetzteBelegnummern.size(); ++i)
        w.Belegkreise.push_back({int(i), m.LetzteBelegnummern[i], i < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[i]});
    w.BelegAktion = m.BelegkreisJahreswechselAktion == 1 || m.BelegkreisJahreswechselAktion == 2 ? m.BelegkreisJahreswechselAktion : 0;

    w.ZeilenSuchlisten = std::clamp<int>(o.MaximalZeilenSuchlisten, 2, 99);
    // Memory holds the width as a fraction, the dialog as a percentage. Rounding matters because a
    // float is rarely exact: 0.29 times 100 comes out just below 29 and would be cut to 28 without
    // lround.
    w.BreiteSuchlisten = std::clamp(int(std::lround(double(o.MaximalBreiteSuchlisten) * 100.0)), 20, 100);

    const QString speicherfeld = IniLesen(QString(), Maskenabschnitt, QStringLiteral("Speicherfeld"), QString());
    // The placeholder takes index 0, so real fields start at 1. The search below also starts at 1,
    // so that the placeholder text can never match, and a field name no longer in Journal gives
    // -1, which becomes 0.
    w.Speicherfelder = QStringList{QStringLiteral("Kein Speicherfeld")} + Journalfelder();
    w.Speicherfeld = std::max<int>(0, int(w.Speicherfelder.indexOf(speicherfeld, 1)));

    // In restricted mode Eingabefolge, Werte.Pflichtfelder and the layout copies stay as they
    // were. Speichern has to stop at the matching point, or it would write these unfilled values
    // over the real ones.
    if (AufrufSperre)
        return;
    Eingabefolge.clear();
    // Parts that are not numbers, lie outside the codes or repeat an earlier code are dropped.
    // From "3,3,25,x,1," only 3 and 1 remain.
    for (const QString& teil : Eigenschaftenkopie.Tabfolge.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = teil.trimmed().toInt(&ok);
        if (ok && code >= 1 && code <= BuchungsoptionenEingabecodes
            && std::find(Eingabefolge.begin(), Eingabefolge.end(), code) == Eingabefolge.end())
            Eingabefolge.push_back(code);
    }
    // As the codes are distinct and in range, a full count means that each code occurs exactly
    // once. A shorter list is replaced as a whole by the standard order, not completed.
    if (int(Eingabefolge.size()) < BuchungsoptionenEingabecodes)
        EingabefolgeStandard();

    Pflichtfeldtabelle tabelle;
    PflichtfelderEinlesen(tabelle);
    w.Pflichtfelder.clear();
    // Columns are field name, mandatory flag and error text. A null or empty flag means not
    // mandatory, and a null text becomes an empty one.
    for (const auto& zeile : tabelle)
        w.Pflichtfelder.push_back({zeile[0].toString(), !zeile[1].isNullOrEmpty() && zeile[1].toBool(),
                                   zeile[2].isNullOrEmpty() ? QString() : zeile[2].toString()});
}

// ----- the mask page ----------------------------------------------------------------------------

void BuchungsoptionenModell::ElementtextSetzen(int nr, int feld, const QString& text)
{
    // Numbers outside the table are ignored. Slot 0 of Elementkopie exists only so that element
    // numbers can serve as indexes, and it is never edited.
    if (nr < 1 || nr > MaskenelementAnzahl)
        return;
    // A ";" would split the element's record in the settings file.
    (feld == 0 ? Elementkopie[size_t(nr)].Tag : Elementkopie[size_t(nr)].Hilfetext) = OhneTrenner(text, {u';'});
}

bool BuchungsoptionenModell::Ausblendbar(int nr)
{
    // The numbers are those of Elementnamen. The function does not check the range and returns
    // true for 0 or 99 as well, so a caller has to test the number first, as ElementAusblenden
    // does.
    return nr != 1 && nr != 5 && nr != 8 && nr != 9 && nr != 11;
}

void BuchungsoptionenModell::ElementAusblenden(int nr, bool aus)
{
    if (nr < 1 || nr > MaskenelementAnzahl)
        return;
    // For an element that must stay visible the flag is set to false whatever was asked, which
    // also clears a hidden flag that came with the loaded layout.
    Elementkopie[size_t(nr)].Verborgen = aus && Ausblendbar(nr);
}

void BuchungsoptionenModell::FarbeSetzen(int i, int nr, int32_t farbe)
{
    // Only fields 0 and 1 depend on nr; fields 2 to 4 belong to the whole mask and ignore it. An
    // unknown field changes nothing.
    switch (i) {
    case 0:
    case 1:
        if (nr >= 1 && nr <= MaskenelementAnzahl)
            (i == 0 ? Elementkopie[size_t(nr)].ForeColor : Elementkopie[size_t(nr)].BackColor) = farbe;
        break;
    case 2: Eigenschaftenkopie.ForeColor = farbe; break;
    case 3: Eigenschaftenkopie.BackColor = farbe; break;
    case 4: Eigenschaftenkopie.Fokusfarbe = farbe; break;
    default: break;
    }
}

int32_t BuchungsoptionenModell::Farbe(int i, int nr) const
{
    switch (i) {
    case 0:
    case 1:
        // The 0 returned for an invalid number or field looks the same as a stored colour value 0,
        // so it cannot serve as an error sign.
        if (nr < 1 || nr > MaskenelementAnzahl)
            return 0;
        return i == 0 ? Elementkopie[size_t(nr)].ForeColor : Elementkopie[size_t(nr)].BackColor;
    case 2: return Eigenschaftenkopie.ForeColor;
    case 3: return Eigenschaftenkopie.BackColor;
    case 4: return Eigenschaftenkopie.Fokusfarbe;
    default: return 0;
    }
}

int BuchungsoptionenModell::EingabefolgeRunter(int zeile)
{
    // The last row and invalid rows come back unchanged, so the caller can select the result
    // directly. With the order 1,2,3, moving row 0 down gives 2,1,3 and returns 1.
    if (zeile < 0 || zeile + 1 >= int(Eingabefolge.size()))
        return zeile;
    std::swap(Eingabefolge[size_t(zeile)], Eingabefolge[size_t(zeile + 1)]);
    return zeile + 1;
}

int BuchungsoptionenModell::EingabefolgeHoch(int zeile)
{
    // Row 0 has nothing above it and is returned unchanged, like any row outside the list.
    if (zeile <= 0 || zeile >= int(Eingabefolge.size()))
        return zeile;
    std::swap(Eingabefolge[size_t(zeile)], Eingabefolge[size_t(zeile - 1)]);
    return zeile - 1;
}

void BuchungsoptionenModell::EingabefolgeStandard()
{
    Eingabefolge.clear();
    for (int code = 1; code <= BuchungsoptionenEingabecodes; ++code)
        Eingabefolge.push_back(code);
}

QString BuchungsoptionenModell::EingabefolgeText() const
{
    QString text;
    // Each code is followed by a comma, the last one too, as in "1,2,3,". Laden skips the empty
    // part this leaves. Speichern compares the result as text, so the same order stored without
    // the final comma counts as a change.
    for (int code : Eingabefolge)
        text += QString::number(code) + u',';
    return text;
}

QString BuchungsoptionenModell::PflichtfelderText(const std::vector<Pflichtfeldzeile>& zeilen)
{
    // A mandatory row with "Datum fehlt" and an optional one with "a|b" give "-1|Datum fehlt~0|a
    // b". Eingabefeld is not part of the text, so only its position ties an entry to its field,
    // and the rows must not be reordered.
    QStringList einträge;
    for (const Pflichtfeldzeile& z : zeilen)
        einträge << (z.Pflicht ? QStringLiteral("-1") : QStringLiteral("0")) + u'|' + OhneTrenner(z.Fehlertext, {u'|', u'~'});
    return einträge.join(u'~');
}

// ----- saving -----------------------------------------------------------------------------------

void BuchungsoptionenModell::Speichern()
{
    Programmoptionen& o = Optionen();
    Mandantstatus& m = OffenerMandant();
    const Buchungsoptionswerte& w = Werte;
    const auto schalter = [&w](int i) { return w.Schalter[size_t(i)]; };

    for (int n = 0; n < BuchungsoptionenKopierfelder; ++n) {
        o.BuchungsMaskeKopierfeld[size_t(n)] = w.Kopierfelder[size_t(n)];
        IniSchreiben(QString(), AlleMandanten, QStringLiteral("BuchungsMaskeKopierfeld") + QString::number(n), Variant(w.Kopierfelder[size_t(n)]));
    }
    // A value outside 0…2 leaves both memory and the settings file as they were.
    if (w.Vorlage >= 0 && w.Vorlage <= 2) {
        o.VorlagenSpeicherung = int16_t(w.Vorlage);
        IniSchreiben(QString(), AlleMandanten, QStringLiteral("VorlagenSpeicherung"), Variant(int32_t(w.Vorlage)));
    }
    o.EAFormat = int16_t(w.EAFormat);
    IniSchreiben(QString(), AlleMandanten, QStringLiteral("EAFormat"), Variant(int32_t(w.EAFormat)));

    // Both lists are rebuilt from the same rows, so afterwards they have equal length. This has to
    // be complete before Belegkreisläufe(true) is called.
    m.LetzteBelegnummern.clear();
    m.BelegkreisKopieren.clear();
    for (const Belegkreiszeile& k : w.Belegkreise) {
        m.LetzteBelegnummern.push_back(k.Wert);
        m.BelegkreisKopieren.push_back(k.Kopieren);
    }
    Belegkreisläufe(true);

    m.BelegkreisJahreswechselAktion = int16_t(w.BelegAktion);
    EinstellungSchreiben(QStringLiteral("BelegkreisAktionJahreswechsel"), QString::number(w.BelegAktion));

    // The limits of Laden are applied again, since Werte is public and can hold anything by now.
    o.MaximalZeilenSuchlisten = int16_t(std::clamp(w.ZeilenSuchlisten, 2, 99));
    const int breite = std::clamp(w.BreiteSuchlisten, 20, 100);
    // Memory gets the fraction and the settings file the whole percentage: 80 becomes 0.8 here and
    // is written as 80 below.
    o.MaximalBreiteSuchlisten = float(breite) / 100.0f;
    IniSchreiben(QString(), AlleMandanten, QStringLiteral("MaximalZeilenSuchlisten"), Variant(int32_t(o.MaximalZeilenSuchlisten)));
    IniSchreiben(QString(), AlleMandanten, QStringLiteral("MaximalBreiteSuchlisten"), Variant(int32_t(breite)));

    // From here on the numbers are positions in Schaltertexte. Options of the program go through
    // IniFlag into the settings file, those of the client through Clientflag into its own
    // settings.
    o.VorlageMitAusgkto = schalter(14);
    o.EASeitentausch = schalter(4);
    o.NeuEingabeFortsetzen = schalter(11);
    o.AufAbPfeileVerwenden = schalter(12);
    o.KontenSaldoAnzeige = schalter(13);
    IniFlag(AlleMandanten, "VorlageMitAusgkto", o.VorlageMitAusgkto);
    IniFlag(AlleMandanten, "EASeitentausch", o.EASeitentausch);
    IniFlag(AlleMandanten, "NeuEingabeFortsetzen", o.NeuEingabeFortsetzen);
    IniFlag(AlleMandanten, "AufAbPfeileVerwenden", o.AufAbPfeileVerwenden);
    IniFlag(AlleMandanten, "KontenSaldoAnzeige", o.KontenSaldoAnzeige);

    m.BuchungnurmitvorhandenerKostenstelle = schalter(16);
    m.BuchungKostenstelleBestandskontoSperre = schalter(15);
    m.BuchungKostenstelleProjektDatumPrüfen = schalter(1);
    Clientflag("BuchungnurmitvorhandenerKostenstelle", schalter(16));
    Clientflag("BuchungKostenstelleBestandskontoSperre", schalter(15));
    Clientflag("BuchungKostenstelleProjektDatumPrüfen", schalter(1));

    // These two switches have no copy in memory that is set here; Laden gets them back from the
    // client's settings through Maskenflag.
    Clientflag("BuchmaskeUStIdNrZulassen", schalter(18));
    Clientflag("BuchmaskeUStIdNrSperre", schalter(19));
    EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrKennungSperre"), w.UStIdNrKennungSperre);

    o.BuchmaskeKostenstelleAutoAufklappen = schalter(20);

    m.BelegDokumentAnzeigeform = int16_t(std::clamp(w.BelegDoku, 0, 2));
    EinstellungSchreiben(QStringLiteral("BelegDokumentAnzeigeform"), QString::number(m.BelegDokumentAnzeigeform));
    m.BelegDokumentVerzeichnisFixieren = schalter(17);
    Clientflag("BelegDokumentVerzeichnisFixieren", schalter(17));

    m.NormalbuchungMitKostenstelle = schalter(0);
    m.FreieBuchungMitKostenstelle = schalter(22);
    Clientflag("NormalbuchungMitKostenstelle", schalter(0));
    Clientflag("FreieBuchungMitKostenstelle", schalter(22));

    o.VorlagenEinsetzungMitLöschung = schalter(5);
    o.VorlagenEinsetzungbeiFeldwechsel = schalter(6);
    o.BuchungstextAutoFüllohneVorlageneinsetzung = schalter(7);
    o.BuchungstextohneAutoFüll = schalter(8);
    o.MaskenaufbauBeschleunigenV14 = schalter(9);
    o.VideoleisteOhneMerker = schalter(10);
    o.BuchungUStSeitePrüfen = schalter(2);
    o.BuchungMinusBestandPrüfen = schalter(3);
    IniFlag(AlleMandanten, "VorlagenEinsetzungMitLöschung", o.VorlagenEinsetzungMitLöschung);
    IniFlag(AlleMandanten, "VorlagenEinsetzungbeiFeldwechsel", o.VorlagenEinsetzungbeiFeldwechsel);
    IniFlag(AlleMandanten, "BuchungstextAutoFüllohneVorlageneinsetzung", o.BuchungstextAutoFüllohneVorlageneinsetzung);
    IniFlag(AlleMandanten, "BuchungstextohneAutoFüll", o.BuchungstextohneAutoFüll);
    IniFlag(AlleMandanten, "MaskenaufbauBeschleunigenV14", o.MaskenaufbauBeschleunigenV14);
    IniFlag(AlleMandanten, "VideoleisteOhneMerker", o.VideoleisteOhneMerker);
    IniFlag(AlleMandanten, "BuchungUStSeitePrüfen", o.BuchungUStSeitePrüfen);
    IniFlag(AlleMandanten, "BuchungMinusBestandPrüfen", o.BuchungMinusBestandPrüfen);

    // This switch too is only written to its store, from which Laden reads it again.
    IniFlag(Maskenabschnitt, "SplittbuchungSchleppen", schalter(21));

    // The field is stored by name, not by index, so it survives a change in the column order of
    // Journal. Index 0 and invalid indexes store an empty name.
    const int feld = w.Speicherfeld;
    IniSchreiben(QString(), Maskenabschnitt, QStringLiteral("Speicherfeld"),
                 Variant(feld >= 1 && feld < w.Speicherfelder.size() ? w.Speicherfelder.at(feld) : QString()));

    if (AufrufSperre)
        return;
    // The order must be turned into text before the comparison below, because the list edited in
    // the dialog is Eingabefolge and Tabfolge still holds the loaded text.
    Eigenschaftenkopie.Tabfolge = EingabefolgeText();
    // This is a reference to the shared layout, not a copy. The comparison has to be finished
    // before the assignment further down, or it would compare the new values with themselves.
    const Maskenallgemeinsatz& alt = Maskenallgemein();
    bool geändert = Eigenschaftenkopie.Tabfolge != alt.Tabfolge || Eigenschaftenkopie.Stil2 != alt.Stil2
                    || Eigenschaftenkopie.Stil1 != alt.Stil1 || Eigenschaftenkopie.Fokusfarbe != alt.Fokusfarbe
                    || Eigenschaftenkopie.BackColor != alt.BackColor || Eigenschaftenkopie.ForeColor != alt.ForeColor
                    || o.EAFormat != eaFormatAlt_ || o.EASeitentausch != eaSeitentauschAlt_;
    Maskenallgemein() = Eigenschaftenkopie;
    auto& elemente = Maskenelemente();
    // Each element is compared first and replaced afterwards, for the same reason. Once geändert
    // is true, it stays true for the remaining elements.
    for (int nr = 1; nr <= MaskenelementAnzahl; ++nr) {
        const Maskenelement& neu = Elementkopie[size_t(nr)];
        const Maskenelement& bisher = elemente[size_t(nr)];
        geändert = geändert || neu.Tag != bisher.Tag || neu.Verborgen != bisher.Verborgen || neu.Hilfetext != bisher.Hilfetext
                   || neu.BackColor != bisher.BackColor || neu.ForeColor != bisher.ForeColor;
        elemente[size_t(nr)] = neu;
    }
    // The flag is assigned, not added to: a save that finds no difference sets it to false.
    MaskenlayoutGeändert() = geändert;
    EinstellungSchreiben(QStringLiteral("PflichtfelderBuchmaske"), PflichtfelderText(w.Pflichtfelder), true);
}
