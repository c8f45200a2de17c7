/*
 * Changes the length of a text field, or the type of the cost-centre key, in the tables of a
 * client database that contain it. A caller gets an exclusive connection from StrukturdateiÖffnen,
 * can show the present length with StrukturLänge, and hands connection, field and typed length to
 * StrukturÄndern. That function checks the number, then the stored data, and only then alters the
 * tables inside one transaction. Strukturtabellen and Strukturfeldname steer both the check and
 * the alteration, so the two must keep walking the same tables. A dao::Fehler raised on the way
 * ends in a message or an empty result, not in the caller.
 */
#include "admin/Feldlaengen.h"

#include <cmath>

#include "base/Uhr.h"
#include "core/Programmstatus.h"
#include "core/Sicherheitskopie.h"
#include "platform/dao/Alleinzugriff.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString Fertig = QStringLiteral("Die Strukturänderung ist durchgeführt worden.");

// Ties hourglass and status text to a scope, so that they are reset on a normal exit as well as
// when a dao::Fehler leaves the block. In StrukturÄndern it is declared before the transaction and
// therefore destroyed after it: the display lasts until commit or rollback is through, and is gone
// before the final message or the error message appears.
struct Warten {
    Warten()
    {
        Sanduhr(true);
        Statustext(QStringLiteral("Bitte warten! Daten werden umgestellt..."));
    }
    ~Warten()
    {
        Statustext(QString());
        Sanduhr(false);
    }
};

// The returned pointer is raw and comes out of the table definition, which is why the caller
// receives `td` too and should keep it in scope while using the field. A missing table and a
// missing field both give nullptr; in the second case `td` is set all the same.
dao::Field* FeldVon(dao::Database& db, const QString& tabelle, const QString& feld, dao::TableDefPtr& td)
{
    td = db.FindTableDef(tabelle);
    return td ? td->FindField(feld) : nullptr;
}

// Reads the first column of the first row; a result without rows counts as 0.
long Zahl(dao::Database& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
    return rs->Eof() ? 0 : rs->Value(0).toLong();
}

// The number of stored texts of the tables longer than `länge`.
long ZuLangeTexte(dao::Database& db, Strukturfeld feld, int länge)
{
    long n = 0;
    const QString f = Strukturfeldname(feld);
    for (const QString& t : Strukturtabellen(feld)) {
        dao::TableDefPtr td;
        dao::Field* fd = FeldVon(db, t, f, td);
        // Tables without the field, and fields of a type that has no text length, add nothing to
        // the sum.
        if (!fd || (fd->Type() != dao::dbText && fd->Type() != dao::dbMemo))
            continue;
        // Only texts strictly longer than the limit count: with a limit of 40, a text of 40
        // characters stays out and one of 41 is counted. The condition matches the one TexteÄndern
        // cuts by, so the number named in the question fits the rows that are shortened.
        n += Zahl(db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE Len([%2]) > %3").arg(t, f).arg(länge));
    }
    return n;
}

// The text a stored cost-centre key becomes in a text field.
QString SchlüsselAlsText(const Variant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Whole numbers are written without decimals or exponent, so a stored 7.0 becomes "7". The
    // bound of 1e15 keeps the conversion to int64_t in range and exact. A key that is already text
    // skips this branch, so "007" keeps its zeros, and 2.5 falls through to the general
    // conversion.
    if (ok && v.type() != Variant::Type::String && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(int64_t(d));
    return v.toString();
}

// The first stored key that does not fit the new definition, as (table, value); nothing when all
// fit. `typ` dao::dbInteger, dbDouble or dbText (with `länge`).
std::optional<std::pair<QString, QString>> UnpassenderSchlüssel(dao::Database& db, const QString& tabelle, int16_t typ, int länge)
{
    dao::TableDefPtr td;
    // A client without this table or field has nothing to convert there, which counts as fitting.
    if (!FeldVon(db, tabelle, QStringLiteral("Kostenstelle"), td))
        return std::nullopt;
    // DISTINCT tests each key once however many rows use it. Rows without a key are left out, as
    // there is nothing to convert.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCT Kostenstelle FROM [%1] WHERE Kostenstelle IS NOT NULL").arg(tabelle),
                               dao::RecordsetTyp::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const Variant v = rs->Value(0);
        const QString text = SchlüsselAlsText(v);
        // For a text key only the length matters, measured on the converted text: 12345 does not
        // fit a length of 4.
        if (typ == dao::dbText) {
            if (text.size() > länge)
                return std::make_pair(tabelle, text);
            continue;
        }
        if (v.type() == Variant::Type::String && v.toString().trimmed().isEmpty())
            continue;   // an empty text becomes an empty key
        bool ok = false;
        // A text key is read as the program reads a number it wrote as text ("2,5").
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::make_pair(tabelle, text);
        // The range is tested on the double, before any narrowing. As a 16-bit integer 2.5 and
        // 40000 are refused and 32767 passes; for a floating-point key all three fit.
        if (typ == dao::dbInteger && (d != std::floor(d) || d < -32768 || d > 32767))
            return std::make_pair(tabelle, text);
    }
    return std::nullopt;
}

// A refused write: the change of the booking text names its error "Fehler:", the rebuild of
// tables "Nr:".
void FehlerMelden(const dao::Fehler& f, Strukturfeld feld)
{
    if (feld == Strukturfeld::Buchungstext)
        MsgBox(QStringLiteral("Fehler bei der Strukturänderung!\r\rFehler: ") + QString::number(f.Nummer)
                   + QStringLiteral("\rBeschreibung: ") + f.Beschreibung,
               vbOKOnly);
    else
        MsgBox(QStringLiteral("Beim Ändern sind Fehler aufgetreten!\r\r") + dao::Fehlerzeilen(f), vbOKOnly);
}

// The second button is the default, so pressing Enter alone declines.
bool Ja(const QString& text) { return MsgBox(text, vbYesNo | vbQuestion | vbDefaultButton2) == vbYes; }

// Changes the texts of the tables to the new length, cutting longer texts first.
void TexteÄndern(dao::Database& db, Strukturfeld feld, int länge)
{
    const QString f = Strukturfeldname(feld);
    for (const QString& t : Strukturtabellen(feld)) {
        dao::TableDefPtr td;
        dao::Field* fd = FeldVon(db, t, f, td);
        if (!fd)
            continue;
        // Cutting comes before the alteration, so the shorter field no longer meets a text that
        // exceeds it. When the field grows, the condition matches no row. With dbFailOnError a
        // refused update throws, which leaves StrukturÄndern's transaction before its commit.
        if (fd->Type() == dao::dbText)
            db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = Left([%2], %3) WHERE Len([%2]) > %3").arg(t, f).arg(länge),
                       dao::dbFailOnError);
        td->AlterField(f, dao::dbText, länge);
    }
}

void SchlüsselÄndern(dao::Database& db, int16_t typ, int länge)
{
    // Both cost-centre choices share one table list, so the numeric one is named here for the text
    // change too.
    for (const QString& t : Strukturtabellen(Strukturfeld::KostenstelleNumerisch)) {
        dao::TableDefPtr td;
        if (!FeldVon(db, t, QStringLiteral("Kostenstelle"), td))
            continue;
        // Chosen afresh for each table, so the exception below does not carry over: with
        // dbInteger, Journal gets the integer while KostenstellenPlanzahlen gets dbDouble.
        // StrukturÄndern applies the same rule when it checks the keys; the two must be changed
        // together.
        int16_t neu = typ;
        // The budget tables keep a floating-point key unless the key becomes a text.
        if (typ == dao::dbInteger && (t == u"KostenstellenKontenBudget" || t == u"KostenstellenPlanzahlen"))
            neu = dao::dbDouble;
        td->AlterField(QStringLiteral("Kostenstelle"), neu, neu == dao::dbText ? länge : 0);
    }
}

} // namespace

// The position in this list is the number StrukturfeldVonEintrag translates, so both must keep the
// same order for the same `zusatz`.
QStringList StrukturfeldEinträge(bool zusatz)
{
    QStringList e = {QStringLiteral("kein Feld gewählt"), QStringLiteral("Beleg-Nr"), QStringLiteral("Ident-Nr"),
                     QStringLiteral("Buchungstext")};
    if (zusatz)
        e << QStringLiteral("Kostenstelle numerisch") << QStringLiteral("Kostenstelle alphanumerisch");
    else
        e << QStringLiteral("Kostenstelle");
    return e;
}

Strukturfeld StrukturfeldVonEintrag(int eintrag, bool zusatz)
{
    switch (eintrag) {
    case 1: return Strukturfeld::Belegnummer;
    case 2: return Strukturfeld::Identnummer;
    case 3: return Strukturfeld::Buchungstext;
    case 4: return Strukturfeld::KostenstelleNumerisch;
    // Entry 5 exists only in the longer list. Without the additional functions it selects no
    // field, just like -1 or any other number outside the list.
    case 5: return zusatz ? Strukturfeld::KostenstelleText : Strukturfeld::Keins;
    default: return Strukturfeld::Keins;
    }
}

// The lists are static, so the returned reference stays valid. A table missing from a client is
// skipped by the functions that walk the list, but a table missing from the list is neither
// checked nor altered. Keins gives an empty list, over which those loops do nothing.
const std::vector<QString>& Strukturtabellen(Strukturfeld feld)
{
    static const std::vector<QString> keine;
    static const std::vector<QString> journal = {QStringLiteral("Journal"), QStringLiteral("JournalHistorie")};
    static const std::vector<QString> text = {QStringLiteral("Journal"),          QStringLiteral("JournalHistorie"),
                                              QStringLiteral("Buchungsvorlagen"), QStringLiteral("ProtokollBuchungsvorlagen"),
                                              QStringLiteral("Splittbuchungen"),  QStringLiteral("SplittbuchungenHistorie"),
                                              QStringLiteral("Splittvorlagen")};
    static const std::vector<QString> kostenstelle = {
        QStringLiteral("Journal"),          QStringLiteral("Splittbuchungen"),          QStringLiteral("JournalHistorie"),
        QStringLiteral("SplittbuchungenHistorie"), QStringLiteral("Kostenstellen"),   QStringLiteral("Anlagen"),
        QStringLiteral("Buchungsvorlagen"), QStringLiteral("Splittvorlagen"),           QStringLiteral("ProtokollKostenstellen"),
        QStringLiteral("ProtokollAnlagen"), QStringLiteral("ProtokollBuchungsvorlagen"), QStringLiteral("KostenstellenKontenBudget"),
        QStringLiteral("KostenstellenPlanzahlen")};
    switch (feld) {
    case Strukturfeld::Belegnummer:
    case Strukturfeld::Identnummer: return journal;
    case Strukturfeld::Buchungstext: return text;
    case Strukturfeld::KostenstelleNumerisch:
    case Strukturfeld::KostenstelleText: return kostenstelle;
    case Strukturfeld::Keins: break;
    }
    return keine;
}

QString Strukturfeldname(Strukturfeld feld)
{
    switch (feld) {
    case Strukturfeld::Belegnummer: return QStringLiteral("Belegnummer");
    case Strukturfeld::Identnummer: return QStringLiteral("Identnummer");
    case Strukturfeld::Buchungstext: return QStringLiteral("Buchungstext");
    case Strukturfeld::KostenstelleNumerisch:
    case Strukturfeld::KostenstelleText: return QStringLiteral("Kostenstelle");
    case Strukturfeld::Keins: break;
    }
    return QString();
}

QString StrukturInfotext()
{
    return QStringLiteral("Für die auszuwählenden Datenfelder können Sie jeweils eine neue Länge in Zeichen angeben. Die Länge "
                          "stellt die maximale Anzahl der Zeichen dar, die in dem jeweiligen Feld enthalten sein können.\r\r"
                          "Achtung! Eine Datensicherung sollte vorher erstellt worden sein. Andernfalls sollte die Funktion "
                          "abgebrochen werden.");
}

// A dao::Fehler from the access test, the copy or the opening leads to the same message and a null
// result, which the caller must test before using the connection.
dao::DatabasePtr StrukturdateiÖffnen(const QString& pfad)
{
    try {
        // Another connection, also an idle one of another station, refuses the opening.
        dao::AlleinigerZugriffPruefen(pfad);
        // The dated safety copy of the file (made at most once a day; an existing one of today
        // stays). It cannot be made once the file is held exclusively.
        SicherheitskopieErstellen(pfad, 0, Heute());
        return ArbeitsbereichHolen().OpenDatabase(pfad, true, false);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Beim Öffnen der Mandanten-Datenbank im Exklusiv-Modus ist ein Fehler aufgetreten!\r\r") +
                   dao::Fehlerzeilen(f),
               vbOKOnly);
        return nullptr;
    }
}

std::optional<int> StrukturLänge(dao::Database& db, Strukturfeld feld)
{
    try {
        dao::TableDefPtr td;
        // Journal stands for all tables of the change, since it is in the list of every selectable
        // field.
        dao::Field* f = FeldVon(db, QStringLiteral("Journal"), Strukturfeldname(feld), td);
        if (!f)
            return std::nullopt;
        switch (feld) {
        case Strukturfeld::Belegnummer:
        case Strukturfeld::Identnummer:
        case Strukturfeld::Buchungstext: return f->Size();
        // The numbers 4 and 10 are the ones StrukturÄndern accepts for this key, so a displayed
        // value can be handed back unchanged.
        case Strukturfeld::KostenstelleNumerisch:
            if (f->Type() == dao::dbInteger)
                return 4;
            if (f->Type() == dao::dbDouble)
                return 10;
            return std::nullopt;
        case Strukturfeld::KostenstelleText: return f->Type() == dao::dbText ? f->Size() : 10;
        case Strukturfeld::Keins: break;
        }
    } catch (const dao::Fehler&) {
    }
    // Also reached after a database error: an unreadable structure shows no length and raises no
    // message.
    return std::nullopt;
}

bool StrukturÄndern(dao::Database& db, Strukturfeld feld, std::optional<int> länge)
{
    if (feld == Strukturfeld::Keins)
        return false;
    if (!Ja(QStringLiteral("Sollen die Strukturen jetzt umgestellt werden?")))
        return false;
    // An empty input becomes 0, which fails each of the checks below and so gets the same message
    // as a wrong number.
    const int n = länge.value_or(0);
    switch (feld) {
    case Strukturfeld::Belegnummer:
    case Strukturfeld::Identnummer:
    case Strukturfeld::KostenstelleText:
        if (n < 1 || n > 255) {
            const QString name = feld == Strukturfeld::Belegnummer   ? QStringLiteral("die Beleg-Nr")
                                 : feld == Strukturfeld::Identnummer ? QStringLiteral("die Ident-Nr")
                                                                     : QStringLiteral("die alphanumerische Kostenstelle");
            MsgBox(QStringLiteral("Für ") + name + QStringLiteral(" kann nur zwischen 1 und 255 Zeichen gewählt werden."));
            return false;
        }
        break;
    case Strukturfeld::Buchungstext:
        if (n < 30 || n > 255) {
            MsgBox(QStringLiteral("Für den Buchungstext kann nur zwischen 30 und 255 Zeichen gewählt werden."));
            return false;
        }
        break;
    case Strukturfeld::KostenstelleNumerisch:
        if (n != 4 && n != 10) {
            MsgBox(QStringLiteral("Für die Kostenstelle kann nur zwischen 4 und 10 Zeichen gewählt werden."));
            return false;
        }
        break;
    case Strukturfeld::Keins: return false;
    }
    // Asked only once the length has been accepted, so nobody confirms a change that would be
    // refused anyway.
    if (feld == Strukturfeld::KostenstelleText &&
        !Ja(QStringLiteral("Sollen die Kostenstellen auf alphanumerisch umgestellt werden? Es handelt sich um eine grundlegende "
                           "Änderung, bitte bestätigen Sie noch einmal die Aktion.")))
        return false;

    try {
        if (feld == Strukturfeld::KostenstelleNumerisch || feld == Strukturfeld::KostenstelleText) {
            // For the numeric key `n` can only be 4 or 10 at this point, so anything other than 4
            // means floating-point.
            const int16_t typ = feld == Strukturfeld::KostenstelleText ? dao::dbText : n == 4 ? dao::dbInteger : dao::dbDouble;
            // The loop runs through all tables before the first one is altered; a misfit in the
            // last table therefore still leaves the earlier ones untouched.
            for (const QString& t : Strukturtabellen(feld)) {
                const int16_t tabellentyp =
                    typ == dao::dbInteger && (t == u"KostenstellenKontenBudget" || t == u"KostenstellenPlanzahlen") ? dao::dbDouble : typ;
                if (const auto u = UnpassenderSchlüssel(db, t, tabellentyp, n)) {
                    const QString art = tabellentyp == dao::dbText    ? QStringLiteral("einen Text mit höchstens %1 Zeichen").arg(n)
                                        : tabellentyp == dao::dbInteger ? QStringLiteral("eine ganze Zahl von -32768 bis 32767")
                                                                        : QStringLiteral("eine Zahl");
                    MsgBox(QStringLiteral("Die Kostenstelle kann nicht umgestellt werden!\r\rIn der Tabelle '") + u->first +
                               QStringLiteral("' ist die Kostenstelle '") + u->second + QStringLiteral("' gespeichert, die nicht in ") +
                               art + QStringLiteral(" umgestellt werden kann.\r\rEs wurde nichts geändert."),
                           vbOKOnly | vbExclamation);
                    return false;
                }
            }
            // Started after the questions and refusals, so that no dialog opens under the
            // hourglass.
            Warten w;
            dao::Transaktion t(ArbeitsbereichHolen());
            SchlüsselÄndern(db, typ, n);
            t.Commit();
        } else {
            // Counted and asked before the transaction begins, so none stays open while the user
            // decides. The number is the sum over all tables: 3 long texts in Journal and 2 in
            // JournalHistorie ask about 5.
            const long zuLang = ZuLangeTexte(db, feld, n);
            if (zuLang > 0 &&
                !Ja(QStringLiteral("Achtung! Bei der geringeren Feldlänge von %1 Zeichen werden %2 gespeicherte Inhalte "
                                   "abgeschnitten/gekürzt. Soll trotzdem umgestellt werden?")
                        .arg(n)
                        .arg(zuLang)))
                return false;
            Warten w;
            dao::Transaktion t(ArbeitsbereichHolen());
            TexteÄndern(db, feld, n);
            t.Commit();
        }
    } catch (const dao::Fehler& f) {
        FehlerMelden(f, feld);
        return false;
    }
    MsgBox(Fertig);
    return true;
}
