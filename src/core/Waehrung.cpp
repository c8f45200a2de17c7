/*
 * Loads currency and VAT data of the open client from its database and prepares the patterns used
 * to show numbers and dates. The results go into the state behind OffenerMandant(), except for the
 * rate lookup, which returns its own structure. ZahlenformateSetzen and WechselkursErmitteln read
 * the client's decimals from that state, so these must be set beforehand. Database errors are
 * swallowed here: the caller gets defaults instead of an exception.
 */
#include "core/Waehrung.h"

#include <QLocale>

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

void UStKuerzelEinlesen()
{
    Mandantstatus& m = OffenerMandant();
    // Cleared before the database check, so that codes loaded earlier do not remain when no
    // database is open.
    m.UStKuerzelTabelle = {};
    if (!m.MandantDatenbank)
        return;
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("UStKuerzel"), dao::RecordsetTyp::Table);
        // The index fixes the order of the rows, and with it which rows get a place in the table
        // and at which position.
        rs->SetIndex(QStringLiteral("PrimaryKey"));
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            // Stops at whichever ends first: surplus rows are ignored, and entries without a row
            // keep their cleared values.
            for (size_t i = 0; i < m.UStKuerzelTabelle.size() && !rs->Eof(); ++i, rs->MoveNext()) {
                UStKuerzelEintrag& e = m.UStKuerzelTabelle[i];
                const Variant nr = rs->Value(QStringLiteral("Nr"));
                const Variant konto = rs->Value(QStringLiteral("UStKonto"));
                const Variant prozent = rs->Value(QStringLiteral("UStProzent"));
                e.Nr = nr.isNullOrEmpty() ? 0 : nr.toInt16();
                e.UStKonto = konto.isNullOrEmpty() ? QString() : konto.toString();
                e.UStProzent = prozent.isNullOrEmpty() ? Currency() : prozent.toCurrency();
            }
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        // A missing or unreadable table leaves the codes empty.
    }
}

void HauptwährungskursSicherstellen()
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return;
    // Compared trimmed on both sides: a main currency with blanks must not add a row at every
    // opening. Currency codes compare without regard to letter case.
    const QString währung = m.AktuelleHauptwährung.trimmed();
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT * FROM Wechselkurse WHERE UCase(Trim(Hauptwährung)) = ? AND UCase(Trim(Währung)) = ?"),
            dao::RecordsetTyp::Dynaset, 0, {Variant(währung.toUpper()), Variant(währung.toUpper())});
        // One row for the pair is enough, whatever its rate or dates; an existing row is never
        // changed.
        if (rs->RecordCount() == 0) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("Währung"), Variant(währung));
            rs->SetValue(QStringLiteral("Hauptwährung"), Variant(währung));
            rs->SetValue(QStringLiteral("Kurs"), Variant(1.0));
            rs->SetValue(QStringLiteral("Einheit"), Variant(1.0));
            // WechselkursErmitteln takes only rows whose Von is not after the date asked for, so
            // this early start makes the row count for dates from 1900 on.
            rs->SetValue(QStringLiteral("Von"), Variant(Date::fromYmd(1900, 1, 1)));
            // -1 stands for the system's number of decimals, as ZahlenformateSetzen resolves it.
            rs->SetValue(QStringLiteral("Nachkommastellen"), Variant(int16_t(-1)));
            rs->Update();
        }
        rs->Close();
    } catch (const dao::Fehler&) {
    }
}

int SystemNachkommastellen()
{
    bool ok = false;
    const int n = LocaleInfoLesen(16).toInt(&ok);
    return ok && n >= 0 ? n : 2;
}

namespace {

// The program is German whatever the system's locale: input, display and storage of numbers and
// dates follow the German rules, as the formatting does.
QLocale DeutschesGebietsschema()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

} // namespace

QString LocaleInfoLesen(int32_t informationstyp)
{
    const QLocale l = DeutschesGebietsschema();
    switch (informationstyp) {
    case 14:   // decimal separator
        return l.decimalPoint();
    case 15:   // thousands separator
        return l.groupSeparator();
    case 16:   // number of decimals of the standard number format
        return QStringLiteral("2");
    case 31:   // short date pattern
        return l.dateFormat(QLocale::ShortFormat);
    default:
        return {};
    }
}

QString DatumsformatKurz()
{
    QString f = LocaleInfoLesen(31).toLower();
    if (f.contains(QStringLiteral("yyyy")))
        return f;
    // The longest run is tested first because replace changes every occurrence: "dd.mm.yy" becomes
    // "dd.mm.yyyy", while replacing single letters in it would give eight of them.
    if (f.contains(QStringLiteral("yyy")))
        f.replace(QStringLiteral("yyy"), QStringLiteral("yyyy"));
    else if (f.contains(QStringLiteral("yy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    else if (f.contains(u'y'))
        f.replace(QStringLiteral("y"), QStringLiteral("yyyy"));
    return f;
}

void ZahlenformateSetzen()
{
    Mandantstatus& m = OffenerMandant();
    const int stellen = m.AktuelleNachkommastellen == -1 ? SystemNachkommastellen() : m.AktuelleNachkommastellen;
    // No decimals means no point either: 2 gives ".00", 0 gives the empty text.
    const QString d = stellen > 0 ? u'.' + QString(stellen, u'0') : QString();
    const QString b = QStringLiteral("###,###,##0") + d;
    const QString plusMinus = QString(QChar(0xB1));

    // Entry 0 is also the pattern through which BetragAusWert rounds and reads back, so it has to
    // stay a plain number without added signs.
    m.Zahlenformate[0] = b;
    // Sections are separated by ";": positive, negative, zero, Null. The backslash makes the next
    // character literal. With two decimals the first section is "###,###,##0.00 \S" and the third
    // "0.00 \±".
    m.Zahlenformate[1] = b + QStringLiteral(" \\S;") + b + QStringLiteral(" \\H;0") + d + QStringLiteral(" \\") +
                         plusMinus + QStringLiteral(";0") + d + QStringLiteral(" \\") + plusMinus;
    m.Zahlenformate[2] = b + QStringLiteral(";-") + b + QStringLiteral("; ; ");
    m.Zahlenformate[3] = QStringLiteral("+####0.00%;-####0.00%; ; ");
    m.Zahlenformate[4] = b + QStringLiteral(";-") + b + QStringLiteral(";0") + d + QStringLiteral(";0") + d;
    m.Zahlenformate[5] = b + QStringLiteral(";-") + b;
    m.Zahlenformate[6] = b + QStringLiteral(" \\S;") + b + QStringLiteral(" \\H; ; ;");

    // Index = decimals + 1 (decimals -1 .. 4).
    m.Nachkommaformate[0] = QStringLiteral("Standard");
    const QString ganz = QString(14, u'#') + u'0';
    m.Nachkommaformate[1] = ganz;
    for (int n = 1; n <= 4; ++n)
        m.Nachkommaformate[size_t(n + 1)] = ganz + u'.' + QString(n, u'0');

    const QLocale l = DeutschesGebietsschema();
    m.Dezimaltrennzeichen = l.decimalPoint();
    m.Tausendertrennzeichen = l.groupSeparator();
    m.Datumsformat = DatumsformatKurz();
}

Wechselkurs WechselkursErmitteln(const Variant& währung, const Variant& datum)
{
    const Mandantstatus& m = OffenerMandant();
    Wechselkurs k;
    k.Nachkommastellen = m.AktuelleNachkommastellen;
    if (!m.MandantDatenbank || !datum.isDateLike())
        return k;
    bool ok = true;
    // The time is dropped so that the last day counts in full: with Bis on 31 March at midnight,
    // 31 March 14:30 would otherwise fall outside.
    const Date tag = datum.toDate(&ok).dateOnly();
    if (!ok)
        return k;
    const QString gesucht = währung.isNullOrEmpty() ? QString() : währung.toString().trimmed();
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT * FROM Wechselkurse WHERE UCase(Trim(Hauptwährung)) = ? AND UCase(Trim(Währung)) = ? "
                           "AND ? >= Von ORDER BY Von DESC"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
            {Variant(m.AktuelleHauptwährung.trimmed().toUpper()), Variant(gesucht.toUpper()), Variant(tag)});
        // Rows come with the latest start first, so the first one still valid wins. With one
        // open-ended rate from 1 January and another from 1 to 31 March, 15 March takes the
        // second; on 10 April that one is skipped and the first applies.
        for (; !rs->Eof(); rs->MoveNext()) {
            const Variant bis = rs->Value(QStringLiteral("Bis"));
            bool bisOk = true;
            // A filled Bis that cannot be read as a date rules the row out, just like one that has
            // passed.
            if (!bis.isNullOrEmpty() && !(bis.isDateLike() && bis.toDate(&bisOk) >= tag && bisOk))
                continue;
            const double kurs = rs->Value(QStringLiteral("Kurs")).toDouble();
            const double einheit = rs->Value(QStringLiteral("Einheit")).toDouble();
            const Variant stellen = rs->Value(QStringLiteral("Nachkommastellen"));
            // A stored 0 counts as 1, so the result never carries a rate or unit of zero.
            k.Kurs = kurs == 0 ? 1 : kurs;
            k.Einheit = einheit == 0 ? 1 : einheit;
            const int n = stellen.isNullOrEmpty() ? -1 : stellen.toInt16();
            // Only -1 to 4 have an entry in Nachkommaformate; a stored 7 becomes -1.
            k.Nachkommastellen = int16_t(n >= -1 && n <= 4 ? n : -1);
            k.Gefunden = true;
            break;
        }
        rs->Close();
    } catch (const dao::Fehler&) {
        // The error may come after some fields were filled, so the result is rebuilt as not found.
        k = Wechselkurs{};
        k.Nachkommastellen = m.AktuelleNachkommastellen;
    }
    return k;
}
