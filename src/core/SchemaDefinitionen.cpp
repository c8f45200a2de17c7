// The field and index lists of the 23 base tables, as texts.
#include <cmath>

#include "base/Variant.h"
#include "core/Schema.h"
#include "core/Text.h"

namespace {

// Describes the base tables as compact texts and turns those texts into field and index
// definitions. A table number is one more than its position in this array and also selects the
// case in TabellenDefinition, so a name inserted in the middle shifts the later ones away from
// their cases. TabellenDefinition hands out the lists still as text, and FeldlisteZerlegen and
// IndexlisteZerlegen split them on demand. No state changes here: the names are constant, and each
// call builds its own result.
const QString TabellenNamen[TabellenAnzahl] = {
    QStringLiteral("Mandant"),
    QStringLiteral("Konten"),
    QStringLiteral("Kontenwerte"),
    QStringLiteral("Buchungsvorlagen"),
    QStringLiteral("Dauerbuchungen"),
    QStringLiteral("Anlagen"),
    QStringLiteral("AFATabellen"),
    QStringLiteral("Journal"),
    QStringLiteral("Splittbuchungen"),
    QStringLiteral("Splittvorlagen"),
    QStringLiteral("Einstellungen"),
    QStringLiteral("Kostenstellen"),
    QStringLiteral("KostenstellenKontenBudget"),
    QStringLiteral("UStKuerzel"),
    QStringLiteral("Filtervorlagen"),
    QStringLiteral("PlanzahlenBWAGliederung"),
    QStringLiteral("Wechselkurse"),
    QStringLiteral("AnlageWertänderungen"),
    QStringLiteral("GWG"),
    QStringLiteral("JournalHistorie"),
    QStringLiteral("SplittbuchungenHistorie"),
    QStringLiteral("Aktionsprotokoll"),
    QStringLiteral("KostenstellenPlanzahlen"),
};

// Twelve entries "<vorsilbe>01<nachsilbe>,<typ>,0;" … "<vorsilbe>12<nachsilbe>,<typ>,0;".
QString Monatsfelder(const QString& vorsilbe, const QString& nachsilbe, int typ)
{
    // Each entry ends with its own semicolon, so the result can be joined to further entries on
    // either side without adding a separator.
    QString s;
    // The month is padded to two digits before it is joined to the name: "Monat" and "Soll" give
    // Monat01Soll up to Monat12Soll. Prefix and suffix never pass through arg, so a percent sign
    // in them would stay as it is.
    for (int m = 1; m <= 12; ++m)
        s += vorsilbe + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) + nachsilbe
             + QStringLiteral(",%1,0;").arg(typ);
    return s;
}

// Shared by tables 8 and 20, so a column added here appears in the journal and in its history
// alike. The type of Kostenstelle is the one placeholder; arg fills it with `ks`.
QString JournalFelder(int ks)
{
    return QStringLiteral(
               "Belegdatum,8,0;Belegnummer,10,5;Identnummer,10,5;Ausgangskonto,10,10;"
               "Gegenkonto,10,10;USTKonto,10,10;Vorlagennummer,3,0;UStKuerzel,3,0;"
               "Buchungstext,10,50;Brutto,5,0;Netto,5,0;USTBetrag,5,0;LfdNr,4,0;EA,1,0;"
               "Rechenart,10,1;Splittbuchung,1,0;USTProzent,5,0;Kostenstelle,%1,0;StapelNr,3,0;"
               "Buchungsart,10,2;Korrekturbuchung,1,0;UStIdNr,10,15;OPBuchung,1,0;Neubuchung,1,0;"
               "Währung,10,5;Währungsbetrag,5,0;Währungseinheit,7,0;Währungsstellen,3,0;"
               "Währungkurs,7,0;Bemerkung,12,0;Zusatzinfo,10,255;Variofeld1,10,50;"
               "Variofeld2,10,50;BelegDokument,10,250;Erfassungsdatum,8,0;"
               "Festschreibungsdatum,8,0;HistorieVorhanden,1,0;")
        .arg(ks);
}

// Shared by tables 9 and 21, which keeps both split-booking tables the same in columns and order.
// As in JournalFelder, only the type of Kostenstelle varies.
QString SplittbuchungenFelder(int ks)
{
    return QStringLiteral(
               "KontoNr,10,10;Kostenstelle,%1,0;Buchungstext,10,50;Soll,5,0;Haben,5,0;"
               "LfdNr,4,0;LfdZeile,3,0;SollW,5,0;HabenW,5,0;")
        .arg(ks);
}

} // namespace

// Numbers count from 1, hence the shift by one into the array. Zero, negative numbers and those
// above TabellenAnzahl give an empty text, which TabellenDefinition takes as the sign of an
// unknown table.
QString TabellenName(int16_t nummer)
{
    if (nummer < 1 || nummer > TabellenAnzahl)
        return {};
    return TabellenNamen[nummer - 1];
}

// Searches the names in order and ignores letter case, so "journal" gives 8. An unknown name gives
// 0, which is never a valid table number: TabellenName(0) is empty and TabellenDefinition(0, …)
// returns nullopt.
int16_t TabellenNummer(const QString& name)
{
    for (int16_t i = 1; i <= TabellenAnzahl; ++i)
        if (TabellenNamen[i - 1].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// Zero or a negative value means that no type was given and falls back to Double; a positive value
// passes through unchecked, so 3 stays 3.
int16_t KostenstellenTyp(int16_t feldtyp)
{
    return feldtyp <= 0 ? Feldtyp::Double : feldtyp;
}

// Field entries read "name,type,size" with an optional fourth number for the attributes, separated
// by semicolons. Index entries read "name,fields,unique,primary", separated by slashes, because
// the field part itself contains semicolons. Markierfeld and Ergänzung are filled only for some
// tables and otherwise keep their defaults. Where they are set, Ergänzung uses the same format as
// Felder and contains the Markierfeld, so renaming that field means changing all three texts.
std::optional<Tabellendefinition> TabellenDefinition(int16_t nummer, int16_t kostenstellenTyp)
{
    const QString name = TabellenName(nummer);
    if (name.isEmpty())
        return std::nullopt;
    // Resolved once, so that every list below with a %1 placeholder gets the same type. Tables 13
    // and 23 write type 7 for Kostenstelle directly and do not follow this parameter.
    const int ks = KostenstellenTyp(kostenstellenTyp);
    Tabellendefinition d;
    d.Name = name;
    switch (nummer) {
    case 1:
        d.Felder = QStringLiteral(
            "MandantNr,3,0;Suchname,10,50;Adresse1,10,50;Adresse2,10,50;Adresse3,10,50;"
            "Adresse4,10,50;Adresse5,10,50;SteuerNr,10,30;FinanzamtAdresse1,10,50;"
            "FinanzamtAdresse2,10,50;FinanzamtAdresse3,10,50;FinanzamtAdresse4,10,50;"
            "Bemerkung,10,50;Mitwirkung1,10,50;Mitwirkung2,10,50;Mitwirkung3,10,50;"
            "Buchungsjahr,3,0;AbweichendesGeschäftsjahr,1,0;AbweichenderMonat,3,0;"
            "ErstesBuchungsjahr,3,0;Hauptwährung,10,5;HauptwährungNachkomma,3,0;UStIdNr,10,15;");
        d.Indizes = QStringLiteral("MandantNr,+MandantNr,-1,-1");
        d.Markierfeld = QStringLiteral("Hauptwährung");
        d.Ergänzung = QStringLiteral("ErstesBuchungsjahr,3,0;Hauptwährung,10,5;HauptwährungNachkomma,3,0;");
        break;
    case 2:
        d.Felder = QStringLiteral(
            "KontoNr,10,10;Bezeichnung,10,40;AutomatikUST,10,10;Kontoart,10,1;USTProzent,6,0;"
            "Auswertungsart,10,1;Auswertungsseite,10,1;UStVoranmeldung,1,0;Saldierung,1,0;"
            "AutomatikPrivat,10,10;PrivatProzent,6,0;Kennziffer,3,0;KennzifferUSt,3,0;"
            "Sperrkonto,1,0;MitNullSaldo,1,0;SonstigeKennziffer1,4,0;SonstigeKennziffer2,4,0;"
            "SonstigeKennziffer3,4,0;SonstigeKennziffer4,4,0;UStIdNrZulassen,1,0;UStIdNrSperre,1,0;");
        d.Indizes = QStringLiteral("PrimaryKey,+KontoNr,-1,-1");
        d.Markierfeld = QStringLiteral("UStIdNrZulassen");
        d.Ergänzung = QStringLiteral(
            "MitNullSaldo,1,0;SonstigeKennziffer1,4,0;SonstigeKennziffer2,4,0;"
            "SonstigeKennziffer3,4,0;SonstigeKennziffer4,4,0;UStIdNrZulassen,1,0;UStIdNrSperre,1,0;");
        break;
    case 3:
        // Gives 42 fields: three leading ones, twelve months each for Soll, Haben and budget, and
        // three closing ones.
        d.Felder = QStringLiteral("KontoNr,10,10;ABSoll,5,0;ABHaben,5,0;")
                   + Monatsfelder(QStringLiteral("Monat"), QStringLiteral("Soll"), Feldtyp::Currency)
                   + Monatsfelder(QStringLiteral("Monat"), QStringLiteral("Haben"), Feldtyp::Currency)
                   + Monatsfelder(QStringLiteral("BudgetMonat"), QString(), Feldtyp::Currency)
                   + QStringLiteral("Buchungsjahr,3,0;Budget,5,0;ManuellerABWert,1,0;");
        d.Indizes = QStringLiteral("Buchen,+KontoNr;+Buchungsjahr,-1,-1");
        d.Markierfeld = QStringLiteral("BudgetMonat01");
        // The twelve budget months come from the same call as in Felder, so the names and types in
        // both lists cannot drift apart.
        d.Ergänzung = Monatsfelder(QStringLiteral("BudgetMonat"), QString(), Feldtyp::Currency)
                      + QStringLiteral("ManuellerABWert,1,0;");
        break;
    case 4:
        d.Felder = QStringLiteral(
                       "Nr,3,0;Buchungstext,10,50;Ausgangskonto,10,10;Gegenkonto,10,10;"
                       "UStKonto,10,10;Brutto,5,0;Netto,5,0;UStBetrag,5,0;UStProzent,6,0;EA,1,0;"
                       "Splittkonten,10,50;Dauerbuchung,1,0;Kostenstelle,%1,0;Rechenart,10,1;"
                       "SplittvorlageAlsProzent,1,0;FreieBuchung,1,0;")
                       .arg(ks);
        d.Indizes = QStringLiteral("VorlagenNr,+Nr,-1,-1");
        d.Markierfeld = QStringLiteral("FreieBuchung");
        d.Ergänzung = QStringLiteral("SplittvorlageAlsProzent,1,0;FreieBuchung,1,0;");
        break;
    case 5:
        d.Felder = QStringLiteral("Monat,3,0;Tag,3,0;Status,1,0;VorlagenNr,3,0;");
        // Both flags are 0, so this index is neither unique nor primary, and the table has no
        // primary key in its definition.
        d.Indizes = QStringLiteral("Dauervorlage,+VorlagenNr,0,0");
        break;
    case 6:
        d.Felder = QStringLiteral(
                       "Nr,3,0;Suchname,10,50;Bezeichnung1,10,50;Bezeichnung2,10,50;"
                       "Ausgangskonto,10,10;Gegenkonto,10,10;Anschaffungsdatum,8,0;AfAProzent,6,0;"
                       "AfADauer,3,0;Anschaffungswert,5,0;Restwert,5,0;Erinnerungswert,5,0;"
                       "AfAArt,10,1;Aufteilungsart,10,1;AfARundung,1,0;LetztesAfAJahr,3,0;"
                       "Abgangsdatum,8,0;Anlagenspiegel,1,0;AfABeginn,5,0;AfAZu,5,0;AfAAb,5,0;"
                       "Kostenstelle,%1,0;WirtschaftsjahrZugang,3,0;WirtschaftsjahrAbgang,3,0;"
                       "Identnummer,10,10;AlternativKonto,10,10;AfAMonate,3,0;")
                       .arg(ks);
        d.Indizes = QStringLiteral("AnlageNr,+Nr,-1,-1");
        // Only the full field list above follows the cost-centre type that was passed in; the
        // supplementary list has its type written in.
        d.Markierfeld = QStringLiteral("Identnummer");
        // An old asset table gets an Integer cost-centre field here.
        d.Ergänzung = QStringLiteral(
            "Abgangsdatum,8,0;Anlagenspiegel,1,0;AfABeginn,5,0;AfAZu,5,0;AfAAb,5,0;"
            "Kostenstelle,3,0;WirtschaftsjahrZugang,3,0;WirtschaftsjahrAbgang,3,0;Identnummer,10,10;");
        break;
    case 7:
        d.Felder = QStringLiteral(
            "AnlageNr,3,0;Jahr,3,0;Wert,5,0;Restwert,5,0;Status,1,0;AfAMonatsStatus,10,250;"
            "AfAMonateKumuliert,5,0;");
        d.Indizes = QStringLiteral("AfATabellen,+AnlageNr;+Jahr,-1,-1");
        break;
    case 8:
        d.Felder = JournalFelder(ks);
        // Two indexes, split at the slash. The second is unique but not primary; its closing LfdNr
        // keeps entries with the same date and document number distinct.
        d.Indizes = QStringLiteral("PrimaryKey,+LfdNr,-1,-1/Belegdatum,+Belegdatum;+Belegnummer;+LfdNr,-1,0");
        d.Markierfeld = QStringLiteral("Festschreibungsdatum");
        d.Ergänzung = QStringLiteral(
            "Neubuchung,1,0;Währung,10,5;Währungsbetrag,5,0;Währungseinheit,7,0;Währungsstellen,3,0;"
            "Währungkurs,7,0;Bemerkung,12,0;Zusatzinfo,10,255;Festschreibungsdatum,8,0;"
            "HistorieVorhanden,1,0;");
        break;
    case 9:
        d.Felder = SplittbuchungenFelder(ks);
        d.Indizes = QStringLiteral("Buchen,+LfdNr;+LfdZeile,-1,-1");
        d.Markierfeld = QStringLiteral("SollW");
        d.Ergänzung = QStringLiteral("SollW,5,0;HabenW,5,0;");
        break;
    case 10:
        d.Felder = QStringLiteral(
                       "KontoNr,10,10;Kostenstelle,%1,0;Buchungstext,10,50;Soll,5,0;Haben,5,0;"
                       "VorlagenNr,4,0;LfdZeile,3,0;")
                       .arg(ks);
        d.Indizes = QStringLiteral("SplittvorlagenNr,+VorlagenNr;+LfdZeile,-1,-1");
        break;
    case 11:
        // The last entry has no closing semicolon. It is still read, because the end of the text
        // also ends a part.
        d.Felder = QStringLiteral("Einstellung,10,255;Wert,10,255;Memowert,12,0");
        d.Indizes = QStringLiteral("PrimaryKey,+Einstellung,-1,-1");
        break;
    case 12:
        d.Felder = QStringLiteral(
                       "Kostenstelle,%1,0;Text,10,50;Saldovortrag,5,0;Budget,5,0;Projektstart,8,0;"
                       "Projektende,8,0;")
                       .arg(ks);
        d.Indizes = QStringLiteral("PrimaryKey,+Kostenstelle,-1,-1");
        d.Markierfeld = QStringLiteral("Budget");
        d.Ergänzung = QStringLiteral("Budget,5,0;Saldovortrag,5,0;");
        break;
    case 13:
        d.Felder = QStringLiteral("Kostenstelle,7,0;KontoNr,10,10;Budget,5,0;");
        d.Indizes = QStringLiteral("PrimaryKey,+Kostenstelle;+KontoNr,-1,-1");
        break;
    case 14:
        d.Felder = QStringLiteral("LfdNr,3,0;Nr,3,0;UStKonto,10,10;UStProzent,5,0;");
        d.Indizes = QStringLiteral("PrimaryKey,+LfdNr,-1,-1");
        break;
    case 15:
        // The fourth number of an entry goes into Attribute: 16 for Nummer and 2 for Suchname.
        // SQLBefehl has three items and keeps the default.
        d.Felder = QStringLiteral("Nummer,4,0,16;Suchname,10,50,2;SQLBefehl,12,0;Tabelle,10,50,2;");
        d.Indizes = QStringLiteral("PrimaryKey,+Nummer,-1,-1");
        break;
    case 16:
        d.Felder = QStringLiteral("LfdNr,4,0,16;BWAGliederungstexteLfdNr,4,0;Jahr,3,0;")
                   + Monatsfelder(QStringLiteral("PlanzahlMonat"), QString(), Feldtyp::Currency);
        d.Indizes = QStringLiteral(
            "PrimaryKey,+LfdNr,-1,-1/PlanzahlenJahr,+BWAGliederungstexteLfdNr;+Jahr,-1,0");
        break;
    case 17:
        d.Felder = QStringLiteral(
            "Einheit,7,0;Währung,10,5;Kurs,7,0;Hauptwährung,10,5;Von,8,0;Bis,8,0;"
            "Nachkommastellen,3,0;LfdNr,4,0,16;");
        d.Indizes = QStringLiteral("PrimaryKey,+LfdNr,-1,-1");
        break;
    case 18:
        d.Felder = QStringLiteral(
            "LfdNr,4,0,16;AnlageNr,3,0;Nr,4,0;Datum,8,0;Bemerkung,10,255,2;Anschaffungswert,5,0;"
            "AfAWert,5,0;");
        d.Indizes = QStringLiteral("PrimaryKey,+LfdNr,-1,-1/AfAÄnderungen,+AnlageNr;+Nr,0,0");
        break;
    case 19:
        d.Felder = QStringLiteral(
            "Nr,4,0,16;Suchname,10,50;Bezeichnung,10,250;KontoNr,10,10;Anschaffungsdatum,8,0;"
            "Anschaffungswert,5,0;");
        d.Indizes = QStringLiteral("Nr,+Nr,-1,-1");
        break;
    case 20:
        d.Felder = JournalFelder(ks)
                   + QStringLiteral("Löschungsdatum,8,0;Änderungsdatum,8,0;LfdNrHistorie,4,0;LfdNrLöschung,4,0;");
        // The key is LfdNrHistorie instead of LfdNr, so several history rows may carry the same
        // journal number.
        d.Indizes = QStringLiteral("PrimaryKey,+LfdNrHistorie,-1,-1");
        d.Markierfeld = QStringLiteral("Splittbuchung");
        // Here the supplement is the complete field list, not just a few later columns. It must be
        // assigned after Felder has been built.
        d.Ergänzung = d.Felder;
        break;
    case 21:
        d.Felder = SplittbuchungenFelder(ks);
        d.Indizes = QStringLiteral("Buchen,+LfdNr;+LfdZeile,-1,-1");
        break;
    case 22:
        d.Felder = QStringLiteral("LfdNr,4,0,16;Aktionsdatum,8,0;Aktion,10,255,2;Hinweis,10,255,2;");
        d.Indizes = QStringLiteral("PrimaryKey,+LfdNr,-1,-1");
        break;
    case 23:
        d.Felder = QStringLiteral("Kostenstelle,7,0;Jahr,3,0;Budget,5,0;");
        d.Indizes = QStringLiteral("PrimaryKey,+Kostenstelle;+Jahr,-1,-1");
        break;
    // Reached only by a number that has a name but no case, for example after a name was appended
    // to TabellenNamen without its definition.
    default:
        return std::nullopt;
    }
    return d;
}

namespace {

// The leading number of an item as a whole number (halves to even, as the engine's conversion).
int64_t LeitendeZahl(const QString& item)
{
    const double v = RoundHalfEven(Val(item));
    // Infinity and NaN have no whole-number value, and converting them would be undefined, so they
    // count as 0.
    if (!std::isfinite(v))
        return 0;
    return int64_t(v);
}

} // namespace

// Keeps the order of the text and does not look for duplicate names. "Nummer,4,0,16;" splits into
// an unused element 0, the entry and an empty rest; the entry gives Typ 4, Größe 0 and Attribute
// 16, and the rest is dropped.
std::vector<Felddefinition> FeldlisteZerlegen(const QString& liste)
{
    std::vector<Felddefinition> ergebnis;
    QStringList einträge;
    TextTeilenZeichen(liste, QStringLiteral(";"), einträge);
    // TextTeilenZeichen puts the parts at index 1 onwards and reserves index 0 for the caller, so
    // both the entries and their items are counted from 1.
    for (int i = 1; i < einträge.size(); ++i) {
        QStringList items;
        TextTeilenZeichen(einträge[i], QStringLiteral(","), items);
        // Subtracting the reserved element gives the real number of items. Fewer than three means
        // an incomplete entry or the empty part after a closing semicolon, and it is skipped
        // silently.
        if (items.size() - 1 < 3)
            continue;
        Felddefinition f;
        f.Name = items[1];
        f.Typ = int16_t(LeitendeZahl(items[2]));
        f.Größe = int32_t(LeitendeZahl(items[3]));
        // Without a fourth item, Attribute keeps the default of Felddefinition; items after the
        // fourth are ignored.
        if (items.size() - 1 >= 4)
            f.Attribute = int32_t(LeitendeZahl(items[4]));
        ergebnis.push_back(f);
    }
    return ergebnis;
}

// Works like FeldlisteZerlegen but cuts at slashes first. The journal's text gives two
// definitions: PrimaryKey on "+LfdNr", unique and primary, and Belegdatum, unique only.
std::vector<Indexdefinition> IndexlisteZerlegen(const QString& liste)
{
    std::vector<Indexdefinition> ergebnis;
    QStringList einträge;
    TextTeilenZeichen(liste, QStringLiteral("/"), einträge);
    for (int i = 1; i < einträge.size(); ++i) {
        QStringList items;
        TextTeilenZeichen(einträge[i], QStringLiteral(","), items);
        // All four items are required here; an entry that lacks a flag is left out instead of
        // being given a default.
        if (items.size() - 1 < 4)
            continue;
        Indexdefinition x;
        x.Name = items[1];
        // The field part stays one text, such as "+Belegdatum;+Belegnummer;+LfdNr", with its plus
        // signs and semicolons; whoever uses the definition has to split it.
        x.Felder = items[2];
        // Only -1 counts as true. Any other number, even 1, gives false, so new index texts must
        // write their flags as -1 or 0.
        x.Eindeutig = LeitendeZahl(items[3]) == -1;
        x.Primär = LeitendeZahl(items[4]) == -1;
        ergebnis.push_back(x);
    }
    return ergebnis;
}
