// Error numbers and texts of the database layer, and the mapping of SQLite's result codes.
#include "platform/dao/DaoIntern.h"
#include "platform/dao/JetFunctions.h"

namespace dao {

// Both ways of making a Fehler end here: the constructor with only a number delegates to this one,
// and wirf and sqliteFehler pass it a description they have already put together. The joined text
// is therefore built in one place and agrees with the two fields at construction.
Fehler::Fehler(int nummer, QString beschreibung)
    : Nummer(nummer), Beschreibung(std::move(beschreibung))
{
    // Reads the member, not the parameter, which has been moved from by now. Number 3043 with its
    // standard text gives "3043: Datenträger- oder Netzwerkfehler." as UTF-8 bytes.
    text_ = (QString::number(Nummer) + QStringLiteral(": ") + Beschreibung).toUtf8();
}

Fehler::Fehler(int nummer) : Fehler(nummer, FehlerText(nummer)) {}

// The separator goes between the two parts only, with none at the end: 3043 and a line break as
// `trenner` give "Nr: 3043", the break, then "Beschreibung: " and the text.
QString Fehlerzeilen(int nummer, const QString& beschreibung, const QString& trenner)
{
    return QStringLiteral("Nr: ") + QString::number(nummer) + trenner + QStringLiteral("Beschreibung: ") + beschreibung;
}

QString Fehlerzeilen(const Fehler& f, const QString& trenner)
{
    return Fehlerzeilen(f.Nummer, f.Beschreibung, trenner);
}

// Has an answer for every number, so a Fehler can be built from one that is not listed; it then
// gets the general text of the default branch.
QString FehlerText(int nummer)
{
    namespace N = Fehlernummer;
    switch (nummer) {
    case N::UngueltigesArgument: return QStringLiteral("Ungültiges Argument.");
    case N::TabelleExistiert: return QStringLiteral("Die Tabelle ist bereits vorhanden.");
    case N::ObjektNichtGefunden: return QStringLiteral("Das Objekt wurde nicht gefunden.");
    case N::ObjektExistiert: return QStringLiteral("Ein Objekt dieses Namens ist bereits vorhanden.");
    case N::KeinAktuellerIndex: return QStringLiteral("Die Operation ist ohne aktuellen Index nicht zulässig.");
    case N::UpdateOhneEdit: return QStringLiteral("Aktualisieren ohne AddNew oder Edit.");
    case N::KeinAktuellerDatensatz: return QStringLiteral("Kein aktueller Datensatz.");
    case N::DoppelterSchluessel:
        return QStringLiteral("Die Änderungen wurden nicht durchgeführt, weil sie doppelte Werte in einem "
                              "Index, Primärschlüssel oder einer Beziehung erzeugt hätten.");
    case N::DateiNichtGefunden: return QStringLiteral("Die Datei wurde nicht gefunden.");
    case N::KeineTransaktion:
        return QStringLiteral("Sie haben versucht, eine Transaktion zu bestätigen oder zurückzusetzen, ohne sie zu beginnen.");
    case N::NurLesen: return QStringLiteral("Aktualisieren nicht möglich; Datenbank oder Objekt ist schreibgeschützt.");
    case N::DateiInBenutzung: return QStringLiteral("Die Datei wird bereits verwendet.");
    case N::DateiGesperrt: return QStringLiteral("Die Datei konnte nicht gesperrt werden.");
    case N::DateiNichtOeffenbar: return QStringLiteral("Die Datei kann nicht geöffnet werden.");
    case N::Beschaedigt:
        return QStringLiteral("Die Datenbank ist beschädigt oder hat kein gültiges Datenbankformat.");
    case N::ZuWenigParameter: return QStringLiteral("Zu wenig Parameter oder unbekannter Feldname.");
    case N::AusdruckZuKomplex: return QStringLiteral("Der Ausdruck ist zu komplex.");
    case N::SyntaxfehlerAusdruck: return QStringLiteral("Syntaxfehler im Ausdruck.");
    case N::TabelleFehlt: return QStringLiteral("Die Tabelle oder Abfrage wurde nicht gefunden.");
    case N::KeineGueltigeTextmarke: return QStringLiteral("Keine gültige Textmarke.");
    case N::FeldZuKlein:
        return QStringLiteral("Das Feld ist zu klein für die Datenmenge, die Sie hinzufügen wollten.");
    case N::FeldNichtAktualisierbar: return QStringLiteral("Das Feld kann nicht aktualisiert werden.");
    case N::DatensatzGeloescht: return QStringLiteral("Der Datensatz ist gelöscht.");
    case N::FeldMehrfachDefiniert: return QStringLiteral("Ein Feld ist mehrfach definiert.");
    case N::GeaendertVonAnderem:
        return QStringLiteral("Der Datensatz wurde von einem anderen Benutzer geändert, seit er gelesen "
                              "wurde. Die Änderung wurde nicht gespeichert.");
    case N::VerknuepfteDatensaetze:
        return QStringLiteral("Der Datensatz kann nicht gelöscht oder geändert werden, da die Tabelle "
                              "verknüpfte Datensätze enthält.");
    case N::VerknuepfterDatensatzFehlt:
        return QStringLiteral("Der Datensatz kann nicht hinzugefügt oder geändert werden, da ein "
                              "Datensatz in der verknüpften Tabelle erforderlich ist.");
    case N::DatenbankExistiert: return QStringLiteral("Die Datenbank ist bereits vorhanden.");
    case N::Gesperrt: return QStringLiteral("Aktualisieren nicht möglich; momentan von einem anderen Benutzer gesperrt.");
    case N::UngueltigeOperation: return QStringLiteral("Ungültige Operation.");
    case N::NichtUnterstuetzt: return QStringLiteral("Die Operation wird für diesen Objekttyp nicht unterstützt.");
    case N::ElementNichtGefunden: return QStringLiteral("Element in dieser Auflistung nicht gefunden.");
    case N::FeldErforderlich: return QStringLiteral("Das Feld muss einen Wert haben.");
    case N::LeereZeichenfolge: return QStringLiteral("Das Feld darf keine leere Zeichenfolge sein.");
    case N::NumerischerUeberlauf: return QStringLiteral("Numerischer Feldüberlauf.");
    case N::ObjektUngueltig: return QStringLiteral("Das Objekt ist ungültig oder nicht mehr festgelegt.");
    case N::TypKonvertierung: return QStringLiteral("Datentypkonvertierungsfehler.");
    case N::TypenUnvertraeglich: return QStringLiteral("Datentypen im Ausdruck unverträglich.");
    // These numbers are written out instead of named. sqliteFehler sets 3026, 3043 and 3085 as
    // literals too, and the file copying in DaoErsetzen.cpp throws 3043, so a change of number has
    // to be made in all these places.
    case 3059: return QStringLiteral("Vorgang vom Benutzer abgebrochen.");
    case 3026: return QStringLiteral("Nicht genügend Speicherplatz auf dem Datenträger.");
    case 3043: return QStringLiteral("Datenträger- oder Netzwerkfehler.");
    case 3085: return QStringLiteral("Undefinierte Funktion im Ausdruck.");
    default: return QStringLiteral("Fehler der Datenbank.");
    }
}

namespace detail {

// Puts `zusatz`, often a path, after the standard text with one blank between; an empty one leaves
// the text without a trailing blank.
void wirf(int nummer, const QString& zusatz)
{
    QString text = FehlerText(nummer);
    if (!zusatz.isEmpty()) text += QLatin1Char(' ') + zusatz;
    throw Fehler(nummer, text);
}

// Ends in a throw on every path. Call it before any further call on the same connection, because
// the message and the extended code are those of the connection's latest failed call.
void sqliteFehler(sqlite3* db, int rc, const QString& sql)
{
    namespace N = Fehlernummer;
    // fromUtf8 copies the message, which SQLite may overwrite at the next call on the connection.
    // Without a connection only the general text for `rc` is available, so the tests on the
    // message below find less to go by.
    const QString meldung = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // `rc` may be just the primary code, so the connection is asked for the extended one, which
    // tells a unique index from a required field.
    const int erweitert = db ? sqlite3_extended_errcode(db) : rc;
    const QString kontext = sql.isEmpty() ? QString() : QStringLiteral(" (") + sql + QLatin1Char(')');
    // Stays in force for each code or message that no branch below recognises.
    int nummer = N::Allgemein;
    // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xFF is 19,
    // SQLITE_CONSTRAINT.
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
        // The extended code of a failed CHECK says only that some check failed, not which rule.
        // The rules therefore carry their error number in their name ("qz3163 Feld"), which SQLite
        // repeats in its message. Renaming a marker in the table definitions without changing it
        // here would turn its error into the general one.
        if (meldung.contains(QLatin1String("qz3163"))) nummer = N::FeldZuKlein;
        else if (meldung.contains(QLatin1String("qz3464"))) nummer = N::TypenUnvertraeglich;
        else if (meldung.contains(QLatin1String("qz3349"))) nummer = N::NumerischerUeberlauf;
        else if (meldung.contains(QLatin1String("qz3200"))) nummer = N::VerknuepfteDatensaetze;
        else if (meldung.contains(QLatin1String("qz3201"))) nummer = N::VerknuepfterDatensatzFehlt;
        else if (erweitert == SQLITE_CONSTRAINT_UNIQUE || erweitert == SQLITE_CONSTRAINT_PRIMARYKEY)
            nummer = N::DoppelterSchluessel;
        else if (erweitert == SQLITE_CONSTRAINT_NOTNULL) nummer = N::FeldErforderlich;
        else if (erweitert == SQLITE_CONSTRAINT_FOREIGNKEY) nummer = N::VerknuepfterDatensatzFehlt;
        break;
    case SQLITE_BUSY:
    // einzelwert in DaoErsetzen.cpp reports the same two codes as a file in use; here they mean a
    // lock met by a statement.
    case SQLITE_LOCKED: nummer = N::Gesperrt; break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: nummer = N::Beschaedigt; break;
    case SQLITE_READONLY: nummer = N::NurLesen; break;
    case SQLITE_CANTOPEN: nummer = N::DateiNichtOeffenbar; break;
    case SQLITE_FULL: nummer = 3026; break;
    case SQLITE_IOERR: nummer = 3043; break;
    case SQLITE_TOOBIG: nummer = N::AusdruckZuKomplex; break;
    case SQLITE_MISMATCH: nummer = N::TypKonvertierung; break;
    case SQLITE_RANGE: nummer = N::ZuWenigParameter; break;
    // SQLite uses this one code for many unrelated failures, so only the English message tells
    // them apart. The first match wins, and a wording not listed keeps the general number.
    case SQLITE_ERROR:
        // A function of the dialect ended the statement: its message is the error's own text.
        if (const int f = JetFunktionsFehlernummer(meldung)) throw Fehler(f, meldung + kontext);
        // startsWith serves messages that open with fixed words, such as "no such table: Kunden";
        // contains serves those where a name comes first, such as "table Kunden already exists".
        if (meldung.startsWith(QLatin1String("no such table"))) nummer = N::TabelleFehlt;
        else if (meldung.startsWith(QLatin1String("no such column"))) nummer = N::ZuWenigParameter;
        else if (meldung.startsWith(QLatin1String("no such function"))) nummer = 3085;
        else if (meldung.contains(QLatin1String("already exists"))) nummer = N::TabelleExistiert;
        else if (meldung.startsWith(QLatin1String("duplicate column"))) nummer = N::FeldMehrfachDefiniert;
        else if (meldung.contains(QLatin1String("too large")) || meldung.contains(QLatin1String("too many"))
                 || meldung.contains(QLatin1String("stack overflow")))
            nummer = N::AusdruckZuKomplex;
        else if (meldung.contains(QLatin1String("syntax error")) || meldung.contains(QLatin1String("incomplete input")))
            nummer = N::SyntaxfehlerAusdruck;
        break;
    default: break;
    }
    // A missing table gives the standard text, then " [no such table: Kunden]", then the statement
    // in parentheses if the caller passed one.
    throw Fehler(nummer, FehlerText(nummer) + QStringLiteral(" [") + meldung + QLatin1Char(']') + kontext);
}

}  // namespace detail
}  // namespace dao
