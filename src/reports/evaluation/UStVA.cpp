// The VAT pre-return lists: 710 (the figures of a month, quarter or year, as a control list by
// account kind or by Kennziffer with the official field texts and the payable amount) and 711 (the
// balance of every calendar month of a year per Kennziffer account, with each month's payable
// amount), and the field texts both show.
#include "reports/evaluation/UStVA.h"

#include <QRegularExpression>

#include "base/Format.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Verzeichnisse.h"
#include "posting/Kontenabfragen.h"
#include "posting/Monatswerte.h"
#include "reports/evaluation/AuswertungIntern.h"

// ----- field texts -----------------------------------------------------------------------------

void UStVAFeldtexteLaden(ArrayObjekt& tabelle)
{
    tabelle = ArrayObjekt();
    // A lower bound of 1 with an upper bound of 0 is a table without rows, so loops from
    // LowerBound to UpperBound do nothing when the method returns early below.
    tabelle.ReDim(1, 0, 1, 2);
    const QString text = TextdateiLesen(Installationsverzeichnis() + QStringLiteral("UStVA_Feldtexte.txt"));
    if (text.isEmpty())
        return;
    QStringList zeilen;
    TextTeilen(text, QStringLiteral("\r\n"), zeilen);
    // Entry 0 of both split lists is skipped: lines and fields are read from index 1, so felder[1]
    // is the year, felder[2] the Kennziffer and felder[3] the text. That is why the size must
    // exceed 2 for a key and 3 for a text.
    const int n = int(zeilen.size()) - 1;
    tabelle.ReDim(1, n, 1, 2);
    tabelle.SetDefaultColumnType(1, Arraytyp::String);
    tabelle.SetDefaultColumnType(2, Arraytyp::String);
    QStringList felder;
    // Every line keeps its own row, even one with too few fields. Such a row has no key set, and
    // the lookup passes over any key that does not read as a number.
    for (int i = 1; i <= n; ++i) {
        felder.clear();
        TextTeilen(zeilen[i], QStringLiteral("\t"), felder);
        if (felder.size() > 2)
            tabelle.SetValue(i, 1, Variant(felder[1] + felder[2]));
        if (felder.size() > 3)
            tabelle.SetValue(i, 2, Variant(felder[3]));
    }
    if (n > 1)
        tabelle.QuickSort(1, n, 1, ArrayAufsteigend, Arraytyp::String);
}

QString UStVAFeldtextErmitteln(const ArrayObjekt& tabelle, int16_t jahr, const Variant& kennziffer)
{
    bool ok = false;
    // Going through a number drops blanks and leading zeros, so " 81" and "081" both become 81. A
    // Kennziffer that is not a whole number ends with the fallback text.
    const qint64 kz = kennziffer.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return UStVAFeldtextFehlt;
    // Year and Kennziffer are joined as digits, not added: 2024 and 81 give 202481. A negative
    // Kennziffer gives "2024-5", which does not convert and so ends in the fallback text.
    const qint64 schlüssel = (QString::number(jahr) + QString::number(kz)).toLongLong(&ok);
    // Keeps the key within 32 bits: for 2024 a Kennziffer of six digits still fits (2024999999),
    // one of seven does not.
    if (!ok || schlüssel > INT32_MAX)
        return UStVAFeldtextFehlt;
    // The rows are sorted as text but compared as numbers, and the two orders differ: "2024100"
    // sorts before "202481". A binary search by number would therefore miss rows; the scan does
    // not depend on the order except to choose among equal keys.
    for (int r = tabelle.LowerBound(1); r <= tabelle.UpperBound(1); ++r) {
        const QString zelle = tabelle.Value(r, 1).toString();
        bool zahl = false;
        // The conversion runs first and sets `zahl`, which is then tested, so the 0 that a failed
        // conversion returns cannot count as a match.
        if (zelle.toLongLong(&zahl) == schlüssel && zahl)
            return tabelle.Value(r, 2).toString();
    }
    return UStVAFeldtextFehlt;
}

// ----- payable amount --------------------------------------------------------------------------

namespace {

// The one place where the installed source lives, shared by ZahllastErmitteln and
// ZahllastquelleSetzen. As a static inside the function it is built on first use, so a source can
// be installed even while other static objects are still being initialised.
Zahllastquelle& Quelle()
{
    static Zahllastquelle q;
    return q;
}

}  // namespace

ZahllastAntwort ZahllastErmitteln(const ZahllastAnfrage& anfrage)
{
    const Zahllastquelle& q = Quelle();
    // The default answer already means refused with amount 0, so callers need no separate case for
    // a missing source.
    if (!q)
        return {};
    ZahllastAntwort a = q(anfrage);
    // Enforces the rule that a refused period carries no amount, whatever the source put there;
    // the footers format Hundertstel without looking at the refusal.
    if (a.Abgelehnt)
        a.Hundertstel = 0;
    return a;
}

Zahllastquelle ZahllastquelleSetzen(Zahllastquelle quelle)
{
    // The old source is moved out before the new one is assigned, so a caller can hand the
    // returned value back later to restore it.
    Zahllastquelle vorher = std::move(Quelle());
    Quelle() = std::move(quelle);
    return vorher;
}

namespace {

// The payable amount in hundredths as an amount.
Currency AusHundertsteln(int64_t h)
{
    // Scales in whole numbers, without a detour through double that could round the amount.
    return Currency::fromRaw(h * (Currency::Scale / 100));
}

// An amount stored as text: German notation ("11.000,50"), or with a decimal point ("2200.50").
// Without a comma, dots that separate groups of three digits are thousands separators.
std::optional<Currency> GespeicherterBetrag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Decides the ambiguous case of dots without a comma. "1.234" matches and is read as 1234;
    // "2200.50" has only two digits after the dot and "1234.567" four before it, so both are read
    // with a decimal point.
    static const QRegularExpression tausender(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+$"));
    if (t.contains(QLatin1Char(',')) || !t.contains(QLatin1Char('.')) || tausender.match(t).hasMatch())
        return Currency::parseGerman(t);
    return Currency::parseDot(t);
}

// Finds a field by name regardless of case; the first match wins, and -1 stands for a field the
// recordset does not have.
int FeldPosition(dao::Recordset& rs, const QString& name)
{
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Here `i` is a position in Feldindex, not in the recordset. A field that was not found (-1) reads
// as null instead of reaching into the recordset with an invalid index.
Variant Feldwert(const Auswertungslauf& l, size_t i)
{
    const int k = l.Feldindex[i];
    return k < 0 ? Variant::null() : l.rs->Value(k);
}

// ----- 710 -------------------------------------------------------------------------------------

enum Feld710 : size_t { F_Kontoart, F_KontoNr, F_Bezeichnung, F_Kennziffer, F_Soll, F_Haben };

bool Kontrollliste(const Auswertungslauf& l)
{
    // Print form 0 is the control list; every other value takes the branches of the Kennziffer
    // list. Selection, columns, records and footers all ask this method, so they must see the same
    // option throughout a run.
    return l.o.SSDBOptSet1[0] == 0;
}

void GridEinrichten710(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    e.ColumnFooters = true;
    e.FooterBackColor = Listenfarbe::Gelb;
    // Appends eight columns, of which only the hidden Kontoart column 0 gets its caption here. The
    // remaining settings depend on the mode and come from ArrayDimensionieren710.
    for (int c = 0; c <= 7; ++c) {
        Listenspalte s;
        if (c == 0)
            s.Caption = QStringLiteral("Kontoart");
        s.Visible = c > 0;
        e.Spalten.push_back(s);
    }
}

void Selektion710(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    const bool kontrolle = Kontrollliste(l);
    z.GrundSQL = KontenSaldenSQL(z.MonatVon, z.MonatBis, false, Listenarten::UStVA, false);
    const QString jahr = QString::number(z.Jahr);
    // The two modes differ in which accounts they take as well as in order: the control list goes
    // by the USTVoranmeldung flag and groups by account kind, the other takes accounts with a
    // Kennziffer and groups by it.
    if (kontrolle) {
        z.SortFeld = QStringLiteral("Konten.Kontoart ASC, Konten.KontoNr");
        z.Selektion = QStringLiteral("(Konten.USTVoranmeldung AND Buchungsjahr = ") + jahr + QLatin1Char(')');
    } else {
        z.SortFeld = QStringLiteral("Konten.KennzifferUSt ASC, Konten.KontoNr");
        z.Selektion = QStringLiteral("(Konten.KennzifferUSt <> 0 AND Buchungsjahr = ") + jahr + QLatin1Char(')');
    }
    // Tests the debit and credit totals, not the balance: an account with 500 on both sides stays
    // in the list, and only one with zero on both sides is left out.
    if (l.o.Check1[0] == 1)
        z.Selektion += QStringLiteral(" AND (") + SaldoFeldSQL(z.MonatVon, z.MonatBis, false, QStringLiteral("Soll"))
                       + QStringLiteral(" <> 0 OR ") + SaldoFeldSQL(z.MonatVon, z.MonatBis, false, QStringLiteral("Haben"))
                       + QStringLiteral(" <> 0)");
    if (!kontrolle) {
        // The texts of the form of the calendar year in which the period ends.
        l.Textjahr = z.Jahr;
        const Geschäftsjahresbeginn g = OffenerMandant().Geschäftsjahrbeginn;
        // With a fiscal year starting in July, a period of 2024 that ends in February (2 < 7) lies
        // in 2025 and takes that year's texts; one that ends in October stays with 2024.
        if (g.Abweichend && KalendermonatErmitteln(z.MonatBis) < g.Monat)
            l.Textjahr = int16_t(z.Jahr + 1);
        UStVAFeldtexteLaden(l.Feldtexte);
    }
}

// One column of the current mode; a member left unset keeps what an earlier run gave it.
struct Spaltenangabe {
    const char* Caption;
    const char* DataField;     // nullptr: unchanged
    double Breite;             // 0: unchanged
    int16_t Alignment;
    int16_t Typ;
    int Format;                // entry of Zahlenformate; -1 none (cleared), -2 unchanged
    std::optional<bool> Visible;
    bool Merge, Wrap;
};

void ArrayDimensionieren710(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    // A DAO recordset counts only the records visited so far, so it is run to the end before
    // RecordCount sizes the array, then set back for reading. On an empty recordset there is no
    // record to move to.
    if (!rs.Eof()) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    ArrayObjekt& a = l.e.Auswertungsdaten;
    a.ReDim(1, int(rs.RecordCount()), 0, 7);
    l.Zeile = 1;
    l.Feldindex.clear();
    // The order of these names must match the enum Feld710, whose values Datensatz710 uses as
    // positions in Feldindex.
    for (const char* n : {"Kontoart", "Konten.KontoNr", "Bezeichnung", "KennzifferUSt", "Soll", "Haben"}) {
        int k = FeldPosition(rs, QString::fromUtf8(n));
        // The account number can come under either of two field names, so the second is tried when
        // the first is absent.
        if (k < 0 && QString::fromUtf8(n) == QStringLiteral("Konten.KontoNr"))
            k = FeldPosition(rs, QStringLiteral("Konto-Nr"));
        l.Feldindex.push_back(k);
    }

    const bool kontrolle = Kontrollliste(l);
    using A = Spaltenangabe;
    constexpr int16_t L = Ausrichtung::Links, R = Ausrichtung::Rechts;
    constexpr int16_t T = Arraytyp::String, B = Arraytyp::Currency;
    const A kontrollliste[8] = {
        {"Kontoart", nullptr, 0, L, T, -2, false, false, false},
        {"KontoNr", "Konto-Nr", 0.10, L, T, -2, std::nullopt, false, false},
        {"Bezeichnung", "Bezeichnung", 0.28, L, T, -2, std::nullopt, false, true},
        {"Erlös", "Erlös", 0.14, R, B, 2, std::nullopt, false, false},
        {"MwSt", nullptr, 0.14, R, B, 2, std::nullopt, false, false},
        {"VorSt", nullptr, 0.14, R, B, 2, std::nullopt, false, false},
        {"Zahllast", nullptr, 0.01, R, B, 2, std::nullopt, false, false},
        {nullptr, nullptr, 0.01, R, B, 2, false, false, false},
    };
    const A kennzifferliste[8] = {
        {"Kontoart", nullptr, 0, R, T, -2, false, false, false},
        {"USt-Kennziffer", "KennzifferUSt", 0.10, R, T, -2, std::nullopt, true, false},
        {"Feldtext UStVA", "Feldtext UStVA", 0.30, L, T, -2, std::nullopt, true, true},
        {"KontoNr", "Konto-Nr", 0.07, L, T, -1, std::nullopt, false, false},
        {"Bezeichnung", nullptr, 0.15, L, T, -2, std::nullopt, false, false},
        {"Soll", nullptr, 0.10, R, B, 2, std::nullopt, false, false},
        {"Haben", nullptr, 0.10, R, B, 2, std::nullopt, false, false},
        {"Saldo", nullptr, 0.01, R, B, 1, true, false, false},
    };
    const A* tabelle = kontrolle ? kontrollliste : kennzifferliste;
    std::vector<Listenspalte>& sp = l.e.Spalten;
    sp.resize(8);
    // Lays the chosen table over columns that may still hold the settings of the other mode. Null
    // captions and fields, a width of 0, format -2 and an empty Visible leave the old value;
    // alignment, merge and wrap are overwritten each time. Column 7 is hidden by the control list,
    // so the Kennziffer list has to switch it on explicitly.
    for (int c = 0; c <= 7; ++c) {
        const A& t = tabelle[c];
        Listenspalte& s = sp[size_t(c)];
        if (t.Caption)
            s.Caption = QString::fromUtf8(t.Caption);
        if (t.DataField)
            s.DataField = QString::fromUtf8(t.DataField);
        if (t.Breite > 0)
            s.Breite = t.Breite;
        s.Alignment = t.Alignment;
        a.SetDefaultColumnType(c, t.Typ);
        if (t.Format == -1)
            s.NumberFormat.clear();
        else if (t.Format >= 0)
            s.NumberFormat = Zahlenformat(t.Format);
        if (t.Visible)
            s.Visible = *t.Visible;
        s.Merge = t.Merge;
        s.WrapText = t.Wrap;
        if (t.Typ == B)
            s.MinusRot = true;
    }
    if (!kontrolle)
        sp[4].MinusRot = false;
    // The columns change with the mode: the window takes over every setting of them.
    l.e.NeuerAufbau = true;
}

// Fills row l.Zeile from the current record and moves on by one. It relies on
// ArrayDimensionieren710 having sized the array, reset Zeile to 1 and looked up the fields.
void Datensatz710(Auswertungslauf& l)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const int r = int(l.Zeile);
    a.SetValue(r, 0, Feldwert(l, F_Kontoart));
    const Variant soll = Feldwert(l, F_Soll), haben = Feldwert(l, F_Haben);
    if (Kontrollliste(l)) {
        a.SetValue(r, 1, Feldwert(l, F_KontoNr));
        a.SetValue(r, 2, Feldwert(l, F_Bezeichnung));
        const QString art = Feldwert(l, F_Kontoart).toString();
        const Currency s = WertAlsBetrag(soll), h = WertAlsBetrag(haben);
        // The account kind picks both the column and the sign. Kinds E, A and M count credit less
        // debit: credit 1000 and debit 100 give 900. Kind V counts debit less credit, so debit 190
        // gives 190 in column 5. Any other kind leaves the three amount columns unset.
        if (art == QStringLiteral("E") || art == QStringLiteral("A"))
            a.SetValue(r, 3, Variant(h - s));
        else if (art == QStringLiteral("M"))
            a.SetValue(r, 4, Variant(h - s));
        else if (art == QStringLiteral("V"))
            a.SetValue(r, 5, Variant(s - h));
    } else {
        const Variant kz = Feldwert(l, F_Kennziffer);
        a.SetValue(r, 1, kz.isNullOrEmpty() ? kz : Variant(kz.toString()));
        a.SetValue(r, 3, Feldwert(l, F_KontoNr));
        a.SetValue(r, 4, Feldwert(l, F_Bezeichnung));
        // Null stays null here instead of turning into zero, and the balance is formed only when
        // both sides have a value: debit 100 and credit 319 give -219.
        a.SetValue(r, 5, soll.isNull() ? soll : Variant(WertAlsBetrag(soll)));
        a.SetValue(r, 6, haben.isNull() ? haben : Variant(WertAlsBetrag(haben)));
        a.SetValue(r, 7, soll.isNull() || haben.isNull() ? Variant::null() : Variant(WertAlsBetrag(soll) - WertAlsBetrag(haben)));
        a.SetValue(r, 2, Variant(UStVAFeldtextErmitteln(l.Feldtexte, l.Textjahr, kz)));
    }
    ++l.Zeile;
}

// The client setting of the prior year's prepayments of `jahr`, as an amount.
std::optional<Currency> Vorauszahlungssumme(int16_t jahr)
{
    // The year is part of the setting's name, as in "UStSummeVorauszahlung2023". A blank setting
    // gives no amount, which callers keep apart from an amount of zero.
    return GespeicherterBetrag(EinstellungLesen(QStringLiteral("UStSummeVorauszahlung") + QString::number(jahr)));
}

int16_t Vorauszahlungsjahr(const Auswertungslauf& l)
{
    return UStVABasisjahr(l.z.Jahr, l.o.SSDBOptSet1[0]);
}

// The footers: control sums of the control list, payable amount or special prepayment of the
// Kennziffer list.
void UStVAKontrollsummen(Auswertungslauf& l, bool kontrolle)
{
    Listenergebnis& e = l.e;
    std::vector<Listenspalte>& sp = e.Spalten;
    // Footers up to column 7 are addressed below by fixed index, so a shorter column list is left
    // alone.
    if (sp.size() < 8)
        return;
    if (kontrolle) {
        GridArraySpaltenSummen(e, false);
        // Reads the sums back from the footer texts that GridArraySpaltenSummen has just written,
        // so this must follow that call. A blank or unreadable footer counts as zero.
        auto fuß = [&](int c) { return Currency::parseGerman(sp[size_t(c)].FooterText.trimmed()).value_or(Currency()); };
        // Column 4 less column 5, MwSt less VorSt: 190 and 57 give 133 on light green, while 57
        // and 190 give -133 on light red. Zero is green too.
        const Currency d = fuß(4) - fuß(5);
        sp[6].FooterWert = d;
        sp[6].FooterText = Format(Variant(d), sp[6].NumberFormat);
        sp[6].FooterBackColor = d < Currency() ? Listenfarbe::Hellrot : Listenfarbe::Hellgrün;
        sp[2].FooterText = QStringLiteral("Kontrollsummen");
        return;
    }
    // The print forms fill different footers, so those of an earlier form are cleared before the
    // branches write their own.
    for (int c = 2; c <= 7; ++c)
        sp[size_t(c)].FooterText.clear();
    const int16_t option = l.o.SSDBOptSet1[0];
    const QString format = Zahlenformat(2);
    if (option == 1 || option == 3) {
        ZahllastAnfrage f;
        f.VonMonat = l.z.MonatVon;
        f.BisMonat = l.z.MonatBis;
        f.Jahr = l.z.Jahr;
        f.Art = option;
        // The list's own array can be handed over because its columns already follow the layout of
        // ZahllastAnfrage: Kennziffer in 1, debit in 5, credit in 6. Moving these columns in the
        // Kennziffer list would break the request.
        f.Werte = &e.Auswertungsdaten;
        f.EuroBeträge = l.o.Check1[2] == 1;
        f.EGAutomatik = l.o.Check1[1] == 1;
        const ZahllastAntwort z = ZahllastErmitteln(f);
        if (!z.Abgelehnt)
            sp[2].FooterText = QStringLiteral("Zahllast (Kennziffer 83)");
        sp[7].FooterText = Format(Variant(AusHundertsteln(z.Hundertstel)), format);
    } else if (option == 2) {
        sp[2].FooterText = QStringLiteral("Summe Vorauszahlung Vorjahr");
        sp[4].FooterText = QStringLiteral("Sonderzahlung 1/11");
        // The special prepayment is one eleventh of the stored sum, so 11000 gives 1000. Without a
        // stored sum the labels appear but both amounts stay blank.
        if (const auto summe = Vorauszahlungssumme(Vorauszahlungsjahr(l))) {
            sp[3].FooterText = Format(Variant(*summe), format);
            sp[7].FooterText = Format(Variant(summe->toDouble() / 11.0), format);
        }
    }
}

void Anzeige710(Auswertungslauf& l)
{
    Listenergebnis& e = l.e;
    const int16_t option = l.o.SSDBOptSet1[0];
    e.GridCaption = QStringLiteral("Umsatzsteuer-Voranmeldung ") + QString::number(l.z.Jahr);
    e.Caption = e.GridCaption;
    Listensteuerzustand& s = e.Steuerelemente[QStringLiteral("Sonderzahlung")];
    s.Visible = option > 1;
    const QString tip = QStringLiteral("Summe Vorauszahlung Vorjahr (") + QString::number(Vorauszahlungsjahr(l)) + QLatin1Char(')');
    s.Tag = QStringLiteral("\2") + tip;
    s.ToolTipText = tip + QStringLiteral(" als Basis für das Folgejahr");
    // Forms 0 and 1 hide this control and leave its value untouched; forms 2 and 3 show the stored
    // sum, or null when there is none.
    if (option >= 2) {
        const auto summe = Vorauszahlungssumme(Vorauszahlungsjahr(l));
        s.Value = summe ? Variant(*summe) : Variant::null();
    }
    Gitterbindung& b = e.Bindung;
    // Starts from a default binding so that no setting of an earlier run survives in the fields
    // not assigned below.
    b = Gitterbindung{};
    b.Binden = true;
    b.INISuchspalteSektion = l.z.Listenname;
    b.DruckTitel = l.z.Listenname;
    b.HilfsText = QStringLiteral("Ermittelte Konten ") + e.GridCaption;
    b.SortVorgabe = true;
    e.Symbolleisteaktualisieren = true;
}

// ----- 711 -------------------------------------------------------------------------------------

const char* const Monatskürzel[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// For this list, Textjahr and the field texts are set in GridEinrichten711 alone, so that step has
// to run again when the year changes.
bool Start711(Auswertungslauf& l)
{
    // The columns and the field texts are made anew at every computation.
    l.z.NeuAufbau = true;
    return true;
}

void GridEinrichten711(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    // The list always spans a whole calendar year, whatever period was chosen before. The text
    // year therefore needs no shift as in Selektion710.
    z.MonatVon = 1;
    z.MonatBis = 12;
    Listenergebnis& e = l.e;
    e.ColumnFooters = true;
    e.FooterBackColor = Listenfarbe::Gelb;
    e.Spalten.assign(16, Listenspalte{});
    l.Textjahr = z.Jahr;
    UStVAFeldtexteLaden(l.Feldtexte);
}

void Selektion711(Auswertungslauf& l)
{
    Listenzustand& z = l.z;
    // Selects only the accounts, without totals; Datensatz711 loads the monthly figures account by
    // account.
    z.GrundSQL = QStringLiteral("SELECT * From Konten");
    z.SortFeld = QStringLiteral("KennzifferUSt ASC, KontoNr");
    z.Selektion = QStringLiteral("(KennzifferUSt <> 0)");
}

void ArrayDimensionieren711(Auswertungslauf& l)
{
    dao::Recordset& rs = *l.rs;
    if (!rs.Eof()) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    ArrayObjekt& a = l.e.Auswertungsdaten;
    a.ReDim(1, int(rs.RecordCount()), 0, 15);
    l.Zeile = 1;
    // Datensatz711 reads these by position: 0 Kennziffer, 1 account number, 2 Bezeichnung.
    l.Feldindex = {FeldPosition(rs, QStringLiteral("KennzifferUSt")), FeldPosition(rs, QStringLiteral("KontoNr")),
                   FeldPosition(rs, QStringLiteral("Bezeichnung"))};
    // This list runs parallel to the rows of the array: entry 0 belongs to row 1. It has to start
    // empty together with Zeile = 1, and every step that adds or deletes a row must do the same
    // here.
    l.Monatswerte711.clear();
    std::vector<Listenspalte>& sp = l.e.Spalten;
    sp.resize(16);
    const struct {
        const char* caption;
        const char* feld;
        double breite;
        bool merge, wrap;
    } text[4] = {{"USt-Kennziffer", "KennzifferUSt", 0.10, true, false},
                 {"Feldtext UStVA", "Feldtext UStVA", 0.30, true, true},
                 {"KontoNr", "Konto-Nr", 0.07, false, false},
                 {"Bezeichnung", nullptr, 0.15, false, false}};
    for (int c = 0; c <= 15; ++c) {
        Listenspalte& s = sp[size_t(c)];
        s.Visible = true;
        if (c <= 3) {
            s.Caption = QString::fromUtf8(text[c].caption);
            if (text[c].feld)
                s.DataField = QString::fromUtf8(text[c].feld);
            s.Breite = text[c].breite;
            s.Alignment = Ausrichtung::Links;
            s.Merge = text[c].merge;
            s.WrapText = text[c].wrap;
            s.NumberFormat.clear();
            a.SetDefaultColumnType(c, Arraytyp::String);
        } else {
            // Columns 4 to 15 are January to December, so month m is in column m + 3.
            s.Caption = QStringLiteral("Saldo ") + QString::fromUtf8(Monatskürzel[c - 4]);
            s.Breite = 0.10;
            s.Alignment = Ausrichtung::Rechts;
            s.NumberFormat = Zahlenformat(6);
            s.MinusRot = true;
            a.SetDefaultColumnType(c, Arraytyp::Currency);
        }
    }
}

// The fiscal year and fiscal month of calendar month m of the list's year.
std::pair<int16_t, int16_t> Geschäftsperiode(int16_t jahr, int m)
{
    // With a start in July and the year 2024, March falls in fiscal year 2023 as month 9 (3 - 7 +
    // 13), and July is month 1 of fiscal 2024. A start in January, or none that deviates, maps
    // each month to itself.
    const Geschäftsjahresbeginn g = OffenerMandant().Geschäftsjahrbeginn;
    if (!g.Abweichend || g.Monat <= 1)
        return {jahr, int16_t(m)};
    if (m < g.Monat)
        return {int16_t(jahr - 1), int16_t(m - g.Monat + 13)};
    return {jahr, int16_t(m - g.Monat + 1)};
}

void Datensatz711(Auswertungslauf& l)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    const int r = int(l.Zeile);
    const Variant kz = Feldwert(l, 0);
    a.SetValue(r, 0, kz.isNullOrEmpty() ? kz : Variant(kz.toString()));
    const Variant konto = Feldwert(l, 1);
    a.SetValue(r, 2, konto);
    a.SetValue(r, 3, Feldwert(l, 2));
    // The debit and credit of each calendar month, kept for the payable amounts after the loop.
    Auswertungslauf::Kalendermonate werte;
    const QString nr = konto.toString();
    const Geschäftsjahresbeginn g = OffenerMandant().Geschäftsjahrbeginn;
    // The first calendar month that belongs to the fiscal year l.z.Jahr; it must split the year at
    // the same point as Geschäftsperiode.
    const int s = g.Abweichend && g.Monat > 1 ? g.Monat : 1;
    // Loads one fiscal year of the account into the shared Monatswerte and copies the wanted
    // calendar months out at once, since the next load replaces them. If loading fails, those
    // months stay without a value in both the row and `werte`.
    auto laden = [&](int16_t jahr, int vonKalender, int bisKalender) {
        if (!MonatswerteLaden(nr, jahr, false))
            return;
        for (int m = vonKalender; m <= bisKalender; ++m) {
            // Monatswerte is indexed by fiscal month, while `werte` and the columns go by calendar
            // month. The list's year is passed here, not the lambda's `jahr`, because the
            // conversion starts from the calendar year.
            const int16_t f = Geschäftsperiode(l.z.Jahr, m).second;
            werte[size_t(m - 1)] = {Monatswerte[size_t(f)][0], Monatswerte[size_t(f)][1]};
            a.SetValue(r, m + 3, Variant(MonatswerteSaldo(f, f, true)));
        }
    };
    // A start in July needs two loads: the previous fiscal year for January to June, then the
    // current one for July to December. Otherwise a single load covers all twelve months.
    if (s > 1)
        laden(int16_t(l.z.Jahr - 1), 1, s - 1);
    laden(l.z.Jahr, s, 12);
    // Added even when nothing could be loaded, so that the entries stay in step with the rows.
    l.Monatswerte711.push_back(werte);
    a.SetValue(r, 1, Variant(UStVAFeldtextErmitteln(l.Feldtexte, l.Textjahr, a.Value(r, 0))));
    ++l.Zeile;
}

void NachSchleife711(Auswertungslauf& l)
{
    ArrayObjekt& a = l.e.Auswertungsdaten;
    // Rows whose twelve months are all zero go, when asked.
    if (l.o.Check1[0] == 1) {
        // Here r is the row and i the matching entry of Monatswerte711. After a deletion the next
        // row moves up to r, so both advance only when a row is kept; otherwise the payable
        // amounts would be worked out from another account's figures.
        int r = a.LowerBound(1);
        size_t i = 0;
        while (r <= a.UpperBound(1)) {
            bool leer = true;
            for (int c = 4; c <= 15 && leer; ++c)
                leer = Zelle(a, r, c).isZero();
            if (leer) {
                a.DeleteRows(r, 1);
                if (i < l.Monatswerte711.size())
                    l.Monatswerte711.erase(l.Monatswerte711.begin() + std::ptrdiff_t(i));
            } else {
                ++r;
                ++i;
            }
        }
    }
    std::vector<Listenspalte>& sp = l.e.Spalten;
    const QString format = Zahlenformat(2);
    const int n = a.Count(1);
    // The payable amount expects debit and credit in columns 5 and 6, where this list has the
    // balances of February and March. A separate table in the expected layout is therefore filled
    // anew for each month, while the Kennziffer column is set just once.
    ArrayObjekt werte(1, n, 0, 7);
    for (int r = 1; r <= n; ++r)
        werte.SetValue(r, 1, a.Value(a.LowerBound(1) + r - 1, 0));
    for (int m = 1; m <= 12; ++m) {
        // The request wants fiscal periods, so each calendar month is converted first; with a
        // deviating start the year changes within the loop as well.
        const auto [jahr, monat] = Geschäftsperiode(l.z.Jahr, m);
        for (int r = 1; r <= n; ++r) {
            const auto& w = l.Monatswerte711[size_t(r - 1)][size_t(m - 1)];
            // A month without figures writes an empty value, which also removes what the previous
            // month left in the cell.
            werte.SetValue(r, 5, w ? Variant(w->first) : Variant());
            werte.SetValue(r, 6, w ? Variant(w->second) : Variant());
        }
        ZahllastAnfrage f;
        f.VonMonat = monat;
        f.BisMonat = monat;
        f.Jahr = jahr;
        f.Art = 1;
        f.Werte = &werte;
        f.EuroBeträge = true;
        f.EGAutomatik = l.o.Check1[1] == 1;
        const ZahllastAntwort z = ZahllastErmitteln(f);
        // One accepted month is enough for the label, which stands for the whole footer row.
        if (!z.Abgelehnt)
            sp[1].FooterText = QStringLiteral("Zahllast (Kennziffer 83)");
        sp[size_t(m + 3)].FooterWert = AusHundertsteln(z.Hundertstel);
        sp[size_t(m + 3)].FooterText = Format(Variant(*sp[size_t(m + 3)].FooterWert), format);
    }
}

void Anzeige711(Auswertungslauf& l)
{
    l.e.GridCaption = QStringLiteral("Umsatzsteuer-Jahresübersicht Kalenderjahr ") + QString::number(l.z.Jahr);
    l.e.Caption = l.e.GridCaption;
}

}  // namespace

Listeneinheit Einheit710()
{
    Listeneinheit e;
    e.GridEinrichten = GridEinrichten710;
    e.Selektion = Selektion710;
    e.ArrayDimensionieren = ArrayDimensionieren710;
    e.Datensatz = Datensatz710;
    // The steps build on each other: Selektion710 loads the field texts, ArrayDimensionieren710
    // prepares the fields and rows that Datensatz710 needs, and the footers need the finished
    // rows. The lambda only supplies the mode that the footer method takes as its second argument.
    e.NachSchleife = [](Auswertungslauf& l) { UStVAKontrollsummen(l, Kontrollliste(l)); };
    e.Anzeige = Anzeige710;
    return e;
}

Listeneinheit Einheit711()
{
    Listeneinheit e;
    e.Start = Start711;
    // Unlike list 710, the field texts are loaded in this step rather than in the selection, so it
    // must run before the records are read.
    e.GridEinrichten = GridEinrichten711;
    e.Selektion = Selektion711;
    e.ArrayDimensionieren = ArrayDimensionieren711;
    e.Datensatz = Datensatz711;
    e.NachSchleife = NachSchleife711;
    e.Anzeige = Anzeige711;
    return e;
}

int16_t UStVABasisjahr(int16_t jahr, int16_t ausdruck)
{
    // For 2024 the result is 2023, except for form 2 of a client with a deviating fiscal year,
    // where the added 1 brings it back to 2024.
    return int16_t(jahr - 1 + (ausdruck == 2 && OffenerMandant().Geschäftsjahrbeginn.Abweichend ? 1 : 0));
}
