// The readers of the sibling sources, the preview, the collective summary, the sender entries and
// the reset of the import flags.
#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "import/geschwister/Geschwisterimport.h"
#include "import/geschwister/Importmarken.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"

namespace {

const QString CR = QStringLiteral("\r");
// AbsenderAngabenSchreiben appends the sender's number to this prefix and AbsenderAngabenEinlesen
// finds the entries by it, so changing the text would leave entries already stored unread.
const QString AbsenderSchlüssel = QStringLiteral("QZDTAWinAbsenderAngaben");

QString Programmname(Quellart art)
{
    switch (art) {
    case Quellart::Kasse: return QStringLiteral("QZ-Kasse");
    case Quellart::Fakt: return QStringLiteral("QZ-Fakt");
    // Payments leave the switch and share the final return, which also gives the function a result
    // for a value outside the enumeration.
    case Quellart::Zahlungen: break;
    }
    return QStringLiteral("QZ-SEPA/-DTA");
}

// A file of the folder whose name equals `name` without regard to case; the exact name when none.
QString DateiImOrdner(const QString& ordner, const QString& name)
{
    const QDir d(ordner);
    // The spelling found in the listing is returned, not the one asked for, so the path also opens
    // where the file system distinguishes case.
    for (const QString& f : d.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(f);
    // This path may name no file; callers have to test for existence themselves.
    return d.filePath(name);
}

// Sort order of the selections: empty first, then dates, numbers and texts (case ignored).
int Vergleich(const Variant& a, const Variant& b)
{
    const bool an = a.isNullOrEmpty(), bn = b.isNullOrEmpty();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (a.isDate() && b.isDate())
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (a.isNumber() && b.isNumber()) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// Null, empty and anything that does not convert to a truth value count as false, so a row whose
// flag was never filled in is treated as not yet taken over.
bool Wahr(const Variant& v)
{
    if (v.isNullOrEmpty())
        return false;
    bool ok = false;
    const bool b = v.toBool(&ok);
    return ok && b;
}

// Drops the time of day, so that a row stamped 15:30 on the last day of the period still lies
// within `Bis`. Empty and unconvertible values give nullopt.
std::optional<Date> AlsDatum(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    bool ok = false;
    const Date d = v.toDate(&ok);
    if (!ok)
        return std::nullopt;
    return d.dateOnly();
}

// Returns a reference to the one stored function, so that QuellenöffnerSetzen and QuelleLesen
// share it. Being local to the function, it is constructed on first use and does not depend on the
// initialisation order of other statics.
std::function<std::shared_ptr<Fremdquelle>(const QString&)>& Quellenöffner()
{
    static std::function<std::shared_ptr<Fremdquelle>(const QString&)> öffner;
    return öffner;
}

}  // namespace

void QuellenöffnerSetzen(std::function<std::shared_ptr<Fremdquelle>(const QString&)> öffner)
{
    Quellenöffner() = std::move(öffner);
}

// The width of 3 pads but does not cut: 1234 gives QZKA1234.MDB. The path comes back even when
// there is no such file; QuelleLesen then reports that through its status text.
QString KassendateiBilden(const QString& ordner, int32_t mandantNr)
{
    return DateiImOrdner(ordner, QStringLiteral("QZKA") + QStringLiteral("%1").arg(mandantNr, 3, 10, QChar(u'0')) +
                                     QStringLiteral(".MDB"));
}

QString ZahlungsdateiSuchen(const QString& ordner, bool sepa)
{
    // An empty folder name has to be caught here because QDir takes an empty path as the current
    // directory, which would then be searched.
    if (ordner.isEmpty())
        return {};
    const QString pfad = DateiImOrdner(ordner, sepa ? QStringLiteral("QZSEPA.MDB") : QStringLiteral("QZDTA.MDB"));
    return QFileInfo(pfad).isFile() ? pfad : QString();
}

Variant Quellsätze::Wert(size_t zeile, const QString& feld) const
{
    // A row number past the end and a row shorter than the field list also give Null, so callers
    // may ask for optional columns without testing for them first.
    const int i = Feldposition(Felder, feld);
    if (i < 0 || zeile >= Zeilen.size() || size_t(i) >= Zeilen[zeile].size())
        return Variant::null();
    return Zeilen[zeile][size_t(i)];
}

Schaltflächen SchaltflächenRegel(bool zeilenVorhanden, bool bereitsImportierte)
{
    // One button is enough because QuelleLesen lists rows of one state only, chosen by
    // `BereitsImportierte`. Without rows both stay disabled.
    Schaltflächen s;
    if (zeilenVorhanden) {
        s.Zurücksetzen = bereitsImportierte;
        s.Importieren = !s.Zurücksetzen;
    }
    return s;
}

// Works in stages: choose table and field names, open the source, filter the rows, sort them.
// `e.Sätze` is assigned only at the very end, so every early return leaves it empty, and
// VorschauAufbauen shows a null pointer as having no bookings.
Quellergebnis QuelleLesen(const Quellauswahl& a, std::shared_ptr<Fremdquelle> quelle)
{
    Quellergebnis e;
    const QString programm = Programmname(a.Art);
    auto sätze = std::make_shared<Quellsätze>();
    sätze->Art = a.Art;
    sätze->Datei = a.Datei;
    switch (a.Art) {
    case Quellart::Kasse:
        sätze->Tabelle = QStringLiteral("Journal");
        sätze->Schlüsselfeld = QStringLiteral("LfdNr");
        sätze->Markenfeld = QStringLiteral("FibuExport");
        break;
    case Quellart::Fakt:
        sätze->Tabelle = QStringLiteral("Rechnungsbuch");
        sätze->Schlüsselfeld = QStringLiteral("LfdNr");
        sätze->Markenfeld = QStringLiteral("Export");
        break;
    case Quellart::Zahlungen:
        sätze->Tabelle = QStringLiteral("Zahlungen");
        sätze->Schlüsselfeld = QStringLiteral("ZahlungNr");
        sätze->Markenfeld = QStringLiteral("BuchImport");
        break;
    }
    // The collective mode applies only to cash rows still to be taken over. With
    // `BereitsImportierte` set, the rows are listed singly even if `Sammelbeleg` is ticked.
    const bool sammel = a.Art == Quellart::Kasse && a.Sammelbeleg && !a.BereitsImportierte;

    // The file is checked only when no source was passed in. An opener installed with
    // QuellenöffnerSetzen runs later, so it too needs an existing file at `a.Datei`.
    if (!quelle && !QFileInfo(a.Datei).isFile()) {
        switch (a.Art) {
        case Quellart::Kasse: e.Statustext = QStringLiteral("Datenbank nicht vorhanden (Datenlaufwerk/MandantNr prüfen)"); break;
        case Quellart::Fakt: e.Statustext = QStringLiteral("Bitte eine QZ-Fakt-Datenbank auswählen"); break;
        case Quellart::Zahlungen: e.Statustext = QStringLiteral("Bitte Datenbank / Absender prüfen"); break;
        }
        return e;
    }
    // Set before opening, so the mode is reported even when opening or reading fails; it stays 0
    // only for a missing file and for the other sources.
    if (a.Art == Quellart::Kasse)
        e.Sammelbelegmodus = sammel ? 2 : 1;
    try {
        // A source passed in comes first, then the installed opener, then FremdquelleÖffnen, which
        // also steps in when the opener returns nothing.
        if (!quelle && Quellenöffner())
            quelle = Quellenöffner()(a.Datei);
        if (!quelle)
            quelle = FremdquelleÖffnen(a.Datei);
    } catch (const dao::Fehler& f) {
        const QString name = a.Art == Quellart::Zahlungen ? QStringLiteral("QZ-SEPA/-DTA") : programm;
        e.Meldung = QStringLiteral("Fehler beim Öffnen der %1-Datenbank!").arg(name) + CR + CR + dao::Fehlerzeilen(f);
        e.Statustext = a.Art == Quellart::Fakt ? a.Datei : QString();
        return e;
    }
    sätze->Quelle = quelle;
    try {
        sätze->Felder = quelle->Felder(sätze->Tabelle);
        // A missing table or field is thrown as a dao::Fehler so that it takes the same path to
        // the message as an error raised by the source itself.
        if (sätze->Felder.empty())
            throw dao::Fehler(3078, QStringLiteral("Die Tabelle '%1' ist nicht vorhanden.").arg(sätze->Tabelle));
        // Without the flag field, taken-over rows could not be told from open ones, and the
        // position found below would be no valid index.
        if (!sätze->HatFeld(sätze->Markenfeld))
            throw dao::Fehler(3265, QStringLiteral("Das Feld '%1' ist nicht vorhanden.").arg(sätze->Markenfeld));
        auto alle = quelle->Zeilen(sätze->Tabelle);
        // Marks matter only for a source that cannot be written; a writable one keeps the state in
        // its own flag, and the set stays empty.
        const QSet<QString> marken =
            quelle->Beschreibbar() ? QSet<QString>() : ImportmarkenLesen(int16_t(a.Art), a.Datei, sätze->Tabelle);
        const int iMarke = Feldposition(sätze->Felder, sätze->Markenfeld);
        const int iSchlüssel = Feldposition(sätze->Felder, sätze->Schlüsselfeld);
        const QString datumsfeld = a.Art == Quellart::Kasse ? QStringLiteral("Belegdatum")
                                   : a.Art == Quellart::Fakt ? QStringLiteral("Vorgangsdatum")
                                                             : QStringLiteral("ErledigtDatum");
        const int iDatum = Feldposition(sätze->Felder, datumsfeld);
        // The position is used as an index without a further check, and -1 converted to size_t
        // would point far outside the row.
        if (iDatum < 0)
            throw dao::Fehler(3265, QStringLiteral("Das Feld '%1' ist nicht vorhanden.").arg(datumsfeld));
        const int iAbsender = Feldposition(sätze->Felder, QStringLiteral("AbsenderNr"));
        const int iErledigt = Feldposition(sätze->Felder, QStringLiteral("Erledigt"));
        // Only payments are filtered by sender and completion, so only they need these two fields.
        // The message names the first one missing.
        if (a.Art == Quellart::Zahlungen && (iAbsender < 0 || iErledigt < 0))
            throw dao::Fehler(3265, QStringLiteral("Das Feld '%1' ist nicht vorhanden.")
                                        .arg(iAbsender < 0 ? QStringLiteral("AbsenderNr") : QStringLiteral("Erledigt")));
        for (auto& z : alle) {
            const auto d = AlsDatum(z[size_t(iDatum)]);
            // Both ends of the period are included. Rows without a usable date are never listed.
            if (!d || *d < a.Von || *d > a.Bis)
                continue;
            bool übernommen = Wahr(z[size_t(iMarke)]);
            // The mark adds to the flag and never overrides a set one. A table without the key
            // field is accepted; its rows are then judged by the flag alone.
            if (!übernommen && !marken.isEmpty() && iSchlüssel >= 0)
                übernommen = marken.contains(Markenschlüssel(z[size_t(iSchlüssel)]));
            // Keeps just the state asked for: a row with flag false but a mark present is skipped
            // when open rows are wanted and listed when `BereitsImportierte` is set.
            if (übernommen != a.BereitsImportierte)
                continue;
            if (a.Art == Quellart::Zahlungen) {
                bool ok = false;
                const double nr = z[size_t(iAbsender)].toDouble(&ok);
                // A payment must belong to the chosen sender and be completed; a sender number
                // that does not convert drops the row.
                if (!ok || nr != double(a.AbsenderNr) || !Wahr(z[size_t(iErledigt)]))
                    continue;
            }
            // The row is moved out of `alle`, so every test on `z` has to come before this.
            sätze->Zeilen.push_back(std::move(z));
        }
        QStringList ordnung;
        // The collective mode sorts by accounts, which brings rows of the same account pair
        // together; single bookings follow date, document number and running number.
        if (a.Art == Quellart::Kasse)
            ordnung = sammel ? QStringList{QStringLiteral("Ausgangskonto"), QStringLiteral("Gegenkonto"), QStringLiteral("UStKonto")}
                             : QStringList{QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"), QStringLiteral("LfdNr")};
        else if (a.Art == Quellart::Fakt)
            ordnung = {QStringLiteral("Vorgangsdatum"), QStringLiteral("IdentNr")};
        else
            ordnung = {QStringLiteral("Art"), QStringLiteral("ErledigtDatum")};
        // Sort fields the table lacks are left out instead of failing, so the remaining ones still
        // decide the order.
        std::vector<int> pos;
        for (const QString& o : ordnung)
            if (const int i = Feldposition(sätze->Felder, o); i >= 0)
                pos.push_back(i);
        // The first field that differs decides. Rows equal in all of them return false, as a
        // strict ordering requires, and the stable sort keeps them in the order the source
        // delivered.
        std::stable_sort(sätze->Zeilen.begin(), sätze->Zeilen.end(), [&](const auto& x, const auto& y) {
            for (int i : pos)
                if (const int c = Vergleich(x[size_t(i)], y[size_t(i)]); c != 0)
                    return c < 0;
            return false;
        });
    } catch (const dao::Fehler& f) {
        const QString name = a.Art == Quellart::Zahlungen ? QStringLiteral("QZ-SEPA/-DTA") : programm;
        e.Meldung = QStringLiteral("Fehler beim Öffnen der Datentabellen in %1!").arg(name) + CR + CR + dao::Fehlerzeilen(f);
        e.Statustext = a.Art == Quellart::Fakt ? a.Datei : QString();
        return e;
    }
    // Unlike the result's own mode, this one is 1 for invoices and payments as well.
    sätze->Sammelbelegmodus = sammel ? 2 : 1;
    e.Statustext = a.Datei;
    e.Sätze = std::move(sätze);
    return e;
}

// Each row adds up to two amounts, the net to the contra account and the VAT to the VAT account,
// both on the side chosen by `EA`. With `EA` true, net 100 and VAT 19 add 100 and 19 to `Soll` of
// the two accounts. Rows without an outgoing account are left out.
std::vector<Sammelsumme> SammelsummenBilden(const Quellsätze& s)
{
    std::vector<Sammelsumme> summen;
    auto hinzu = [&](const QString& aus, const Variant& konto, const Variant& betrag, bool soll) {
        // An account or amount that is missing skips this part only, so a row without VAT still
        // counts with its net amount.
        if (konto.isNullOrEmpty() || betrag.isNullOrEmpty())
            return;
        const QString k = konto.toString();
        if (k.isEmpty())
            return;
        auto it = std::find_if(summen.begin(), summen.end(), [&](const Sammelsumme& e) { return e.Ausgangskonto == aus && e.Konto == k; });
        if (it == summen.end()) {
            summen.push_back({aus, k, {}, {}});
            // The iterator is taken afresh because push_back may have moved the elements.
            it = summen.end() - 1;
        }
        (soll ? it->Soll : it->Haben) += betrag.toCurrency();
    };
    for (size_t z = 0; z < s.Zeilen.size(); ++z) {
        const Variant aus = s.Wert(z, QStringLiteral("Ausgangskonto"));
        if (aus.isNullOrEmpty() || aus.toString().isEmpty())
            continue;
        const bool ea = Wahr(s.Wert(z, QStringLiteral("EA")));
        hinzu(aus.toString(), s.Wert(z, QStringLiteral("Gegenkonto")), s.Wert(z, QStringLiteral("Netto")), ea);
        hinzu(aus.toString(), s.Wert(z, QStringLiteral("UStKonto")), s.Wert(z, QStringLiteral("UStBetrag")), ea);
    }
    for (Sammelsumme& e : summen) {
        if (!e.Soll.isZero() && !e.Haben.isZero()) {
            // The smaller side is taken off the larger: 300 `Soll` and 120 `Haben` leave 180
            // `Soll`. Equal sides go through the else branch and become zero on both.
            if (e.Soll > e.Haben) {
                e.Soll = e.Soll - e.Haben;
                e.Haben = Currency();
            } else {
                e.Haben = e.Haben - e.Soll;
                e.Soll = Currency();
            }
        }
    }
    // Has to follow the netting, since pairs that cancel out become zero only there.
    std::erase_if(summen, [](const Sammelsumme& e) { return e.Soll.isZero() && e.Haben.isZero(); });
    return summen;
}

Importvorschau VorschauAufbauen(Quellart, const QString& pfad, const Quellsätze* s, bool sammelansicht)
{
    Importvorschau v;
    // A null pointer means that nothing was read. A reading that found no rows still passes here
    // and gets its column headings with an empty grid.
    if (!s) {
        v.Titel = QStringLiteral("Keine Buchungen vorhanden in: ") + pfad;
        return v;
    }
    v.Titel = QStringLiteral("Buchungen in: ") + pfad;
    if (sammelansicht) {
        v.Sammelansicht = true;
        v.Spalten = {QStringLiteral("AusgKto"), QStringLiteral("GegKto"), QStringLiteral("Soll"), QStringLiteral("Haben")};
        v.Typen = {10, 10, 5, 5};
        for (const Sammelsumme& e : SammelsummenBilden(*s))
            v.Zeilen.push_back({Variant(e.Ausgangskonto), Variant(e.Konto), Variant(e.Soll), Variant(e.Haben)});
        // SammelsummenBilden delivers the pairs in order of first occurrence; the view sorts them
        // by account instead. Accounts compare as text, so "1000" comes before "200".
        std::stable_sort(v.Zeilen.begin(), v.Zeilen.end(), [](const auto& a, const auto& b) {
            const int c = QString::compare(a[0].toString(), b[0].toString());
            return c != 0 ? c < 0 : QString::compare(a[1].toString(), b[1].toString()) < 0;
        });
        return v;
    }
    for (const Fremdfeld& f : s->Felder) {
        v.Spalten << f.Name;
        v.Typen.push_back(f.Typ);
    }
    // Copied rather than moved, because the caller's rows are still needed for the import or the
    // reset.
    v.Zeilen = s->Zeilen;
    return v;
}

// ----- sender entries --------------------------------------------------------------------------------

QStringList Zuordnungsbezeichnungen()
{
    // The order is tied to the index in `Sachkonten`: label 5, the bank of the direct debit,
    // belongs to `konten[5]`, the first account of the second group.
    return {QStringLiteral("Gutschrift(GS) Bank ->H"),    QStringLiteral("  GS Gegenkonto ->S"),
            QStringLiteral("  GS USt ->S"),               QStringLiteral("  GS Skonto-Erlös ->H"),
            QStringLiteral("  GS Skonto-USt-Korrektur ->H"), QStringLiteral("Lastschrift(LS) Bank ->S"),
            QStringLiteral("  LS Gegenkonto ->H"),        QStringLiteral("  LS USt ->H"),
            QStringLiteral("  LS Skonto-Aufwand ->S"),    QStringLiteral("  LS Skonto-USt-Korrektur ->S")};
}

namespace {

// The value of the leading number of an entry; nullopt when it is no number.
std::optional<double> Leitnummer(const QString& eintrag)
{
    bool ok = false;
    // Only the part before the first "@" counts; an entry without "@" is read as a whole.
    const double d = eintrag.section(u'@', 0, 0).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Compares by value, not by spelling, so "007" finds the entry "7@...". The first match wins; -1
// means no match or a `nummer` that is not numeric.
qsizetype EintragSuchen(const QStringList& liste, const QString& nummer)
{
    bool ok = false;
    const double n = nummer.trimmed().toDouble(&ok);
    if (!ok)
        return -1;
    for (qsizetype i = 0; i < liste.size(); ++i)
        if (const auto l = Leitnummer(liste[i]); l && *l == n)
            return i;
    return -1;
}

bool Negativ(const QString& nummer)
{
    bool ok = false;
    const double n = nummer.trimmed().toDouble(&ok);
    return ok && n < 0;
}

}  // namespace

QString AbsenderAngabenText(const QString& nummer, const Sachkonten& k, int flag)
{
    // Accounts A to J with number 7 and flag 1 give "7@A;B;C;D;E@F;G;H;I;J@1".
    // AbsenderAngabenLaden splits at the same characters, so no account may contain "@" or ";".
    QStringList a, b;
    for (int i = 0; i < 5; ++i) {
        a << k[size_t(i)];
        b << k[size_t(i + 5)];
    }
    return nummer + u'@' + a.join(u';') + u'@' + b.join(u';') + u'@' + QString::number(flag);
}

void AbsenderAngabenSpeichern(QStringList& liste, const QString& nummer, const Sachkonten& konten, int flag)
{
    if (Negativ(nummer))
        return;
    // Only replaces, never appends: the entry must already be in the list, which
    // AbsenderAngabenLaden sees to when the sender is first loaded.
    const qsizetype i = EintragSuchen(liste, nummer);
    if (i >= 0)
        liste[i] = AbsenderAngabenText(nummer, konten, flag);
}

void AbsenderAngabenLaden(QStringList& liste, const QString& nummer, Sachkonten& konten, int& flag)
{
    QStringList teile;
    const qsizetype i = Negativ(nummer) ? -1 : EintragSuchen(liste, nummer);
    if (i >= 0)
        for (const QString& t : liste[i].split(u'@'))
            teile << t.trimmed();
    else
        liste << nummer + u'@';
    // A fresh entry such as "7@" has fewer than four parts; the padding makes the fixed indexes 1
    // to 3 below valid and yields flag 0 and empty accounts.
    while (teile.size() < 4)
        teile << QString();
    // The array may still hold the previous sender's accounts, and a short entry would not
    // overwrite all of them.
    konten.fill(QString());
    flag = teile[3].toInt();
    for (int g = 0; g < 2; ++g) {
        const QStringList k = teile[1 + g].split(u';');
        // Part 1 fills positions 0 to 4 and part 2 positions 5 to 9, so the fourth item of part 2
        // lands in `konten[8]`. Surplus items are ignored.
        for (int j = 0; j < 5 && j < k.size(); ++j)
            konten[size_t(g * 5 + j)] = k[j].trimmed();
    }
}

QStringList AbsenderAngabenEinlesen()
{
    QStringList liste;
    // Without an open client database the list is simply empty. A database error is not reported
    // either; it ends the reading, and the entries collected so far are returned.
    auto& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return liste;
    try {
        auto rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT Einstellung, Wert FROM Einstellungen ORDER BY Einstellung"),
                                                    dao::RecordsetTyp::Snapshot);
        // The keys are ordered as text, so the entry of sender 10 comes before that of sender 2.
        for (; !rs->Eof(); rs->MoveNext())
            if (rs->Value(0).toString().startsWith(AbsenderSchlüssel, Qt::CaseInsensitive))
                liste << rs->Value(1).toString().trimmed();
    } catch (const dao::Fehler&) {
    }
    return liste;
}

void AbsenderAngabenSchreiben(const QStringList& liste)
{
    // Entries without a leading number have no key and are passed over. The number is written as
    // an integer, so "007@..." is stored under the same key as "7@...".
    for (const QString& e : liste)
        if (const auto n = Leitnummer(e))
            EinstellungSchreiben(AbsenderSchlüssel + QString::number(qlonglong(*n)), e);
}

// ----- reset ----------------------------------------------------------------------------------------

QString ImportstatusZurücksetzen(const Quellsätze& s)
{
    // Nothing to reset counts as success, hence the empty text.
    if (s.Zeilen.empty() || !s.Quelle)
        return {};
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        std::vector<Variant> schlüssel;
        for (size_t z = 0; z < s.Zeilen.size(); ++z) {
            // Keys are collected for every row, also for a writable source, so that marks the
            // client may hold for them are removed too. The flag itself is touched only where the
            // source can be written.
            const Variant k = s.Wert(z, s.Schlüsselfeld);
            schlüssel.push_back(k);
            if (s.Quelle->Beschreibbar())
                s.Quelle->FlagSetzen(s.Tabelle, s.Schlüsselfeld, k, s.Markenfeld, false);
        }
        ImportmarkenLöschen(int16_t(s.Art), s.Datei, s.Tabelle, schlüssel);
        // Reached only when all flags and marks went through; a dao::Fehler before this skips the
        // commit and becomes the returned message.
        t.Commit();
    } catch (const dao::Fehler& f) {
        return QStringLiteral("Der Importstatus konnte nicht zurückgesetzt werden!") + CR + CR + dao::Fehlerzeilen(f);
    }
    return {};
}

QString ImportmarkenHinweis(Quellart art)
{
    return QStringLiteral("Die Datenbank von %1 kann hier nur gelesen werden.").arg(Programmname(art)) + CR +
           QStringLiteral("Welche Buchungen übernommen wurden, wird daher im Mandanten vermerkt;") + CR +
           QStringLiteral("%1 selbst sieht diese Vermerke nicht.").arg(Programmname(art));
}
