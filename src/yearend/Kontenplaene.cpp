// The delivered charts of accounts: listing, search, copy into the client, and the chart file's
// generation from its text sources.
#include "yearend/Kontenplaene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Kontenwerte.h"
#include "core/Programmstatus.h"
#include "core/Schema.h"
#include "core/Verzeichnisse.h"
#include "platform/dao/Aenderungszeiten.h"
#include "platform/dao/Transaktion.h"

namespace {

// Line end of the message that KontenkopieText builds: a lone carriage return, with no line feed.
const QString CR = QStringLiteral("\r");

// A chart name as a name in a statement.
QString Tabellenname(const QString& name)
{
    // The brackets let a name hold spaces or hyphens, but a "]" inside it would end the name
    // early. KontenplandateiÖffnen, KontenplanSQL and KontenplandateiErzeugen therefore each turn
    // such names away before they get here.
    return QStringLiteral("[") + name + QStringLiteral("]");
}

// A word as a literal part of a pattern: the pattern characters stand for themselves.
QString MusterLiteral(const QString& wort)
{
    QString aus;
    aus.reserve(wort.size() + 8);
    for (const QChar c : wort) {
        // A pattern character is wrapped in brackets, so "10*" becomes "10[*]" and finds a real
        // asterisk. "]" needs no wrapping, since it only has a meaning after an open "[", and that
        // one is already wrapped.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            aus += QLatin1Char('[') + c + QLatin1Char(']');
        else
            aus += c;
    }
    return aus;
}

// The pieces of a text split at a separator, each trimmed; empty pieces are kept.
QStringList Teile(const QString& text, QChar trenner)
{
    // SuchbedingungBilden depends on the empty pieces: "-1200" gives "" and "1200", which is how
    // an open lower bound is recognised.
    QStringList teile = text.split(trenner);
    for (QString& t : teile)
        t = t.trimmed();
    return teile;
}

// Called before a chart is read or copied. Because the name must stand in the list made on
// opening, which holds no name with "]", KontenplanSQL cannot return an empty statement
// afterwards.
void Prüfen(const Kontenplandatei& datei, const QString& kontenplan)
{
    if (datei.Status != Kontenplandatei::Zustand::Offen || !datei.Datenbank || !datei.Kontenpläne.contains(kontenplan))
        throw dao::Fehler(dao::Fehlernummer::TabelleFehlt);
}

// What a word of the search is looked for in: the number, the description and the evaluation
// text of an account, or the first two in a chart without evaluation texts.
const QString Suchtext = QStringLiteral("(KontoNr & Bezeichnung & Auswertungstext)");
// SuchbedingungBilden always writes the longer form, as it does not know the chart. KontenplanSQL
// exchanges it by plain text replacement, so the condition must contain Suchtext character for
// character.
const QString SuchtextOhneAuswertungstext = QStringLiteral("(KontoNr & Bezeichnung)");

// Whether the chart has the field Auswertungstext (a chart made from a source without it has not).
bool MitAuswertungstext(const Kontenplandatei& datei, const QString& kontenplan)
{
    const dao::TableDefPtr def = datei.Datenbank->TableDefs(kontenplan);
    return def->FindField(QStringLiteral("Auswertungstext")) != nullptr;
}

}  // namespace

QString KontenplandateiPfad()
{
    return Installationsverzeichnis() + KontenplanDateiname;
}

// In the open state row 0 is the "nothing chosen" entry, so the charts start at row 1;
// Kontenplan() takes this shift back. In the two other states the only row is a message.
QStringList Kontenplandatei::Listeneinträge() const
{
    switch (Status) {
    case Zustand::Fehlt:
        return {KeineKontendateiVorhanden};
    case Zustand::Fehler:
        return {KontenpläneNichtLesbar};
    case Zustand::Offen:
        break;
    }
    return QStringList{KeinKontenplanGewählt} + Kontenpläne;
}

QString Kontenplandatei::Kontenplan(int index) const
{
    // Row 1 is element 0 of the list. Row 0, a negative index, an index past the end and a file
    // that is not open all give an empty name.
    if (Status != Zustand::Offen || index < 1 || index > Kontenpläne.size())
        return {};
    return Kontenpläne.at(index - 1);
}

// An unreadable file is reported through Status and not by an exception. An empty path, or one
// that is no file, returns the structure with its default state.
Kontenplandatei KontenplandateiÖffnen(const QString& pfad)
{
    Kontenplandatei d;
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile())
        return d;
    try {
        d.Datenbank = ArbeitsbereichHolen().OpenDatabase(pfad, false, true);
        // A name with "]" could not be quoted in a statement, so such a table is left out of the
        // list.
        for (const dao::TableDefPtr& t : d.Datenbank->TableDefs())
            if (!t->Name().contains(u']'))
                d.Kontenpläne << t->Name();
        d.Status = Kontenplandatei::Zustand::Offen;
    } catch (const dao::Fehler&) {
        // The error may come while the tables are being listed, with the database already open.
        // Closing it and emptying the list ensures that the error state never carries half a list
        // of charts.
        if (d.Datenbank)
            d.Datenbank->Close();
        d.Datenbank.reset();
        d.Kontenpläne.clear();
        d.Status = Kontenplandatei::Zustand::Fehler;
    }
    return d;
}

// Makes a condition with "?" placeholders and the values for them in the same order. What the user
// typed goes only into Werte, never into the SQL text. A "-" anywhere selects the number range;
// otherwise the text is a search by words.
Kontenplanbedingung SuchbedingungBilden(const QString& s)
{
    Kontenplanbedingung b;
    if (s.contains(u'-')) {
        // "1000-1200" becomes BETWEEN 1000 and 1200, "1000-" everything from 1000, "-1200"
        // everything up to 1200. Pieces after a second "-" are ignored.
        const QStringList t = Teile(s, u'-');
        const QString a = t.value(0);
        const QString z = t.value(1);
        if (a.isEmpty()) {
            b.Sql = QStringLiteral("KontoNr <= ?");
            b.Werte = {Variant(z)};
        } else if (z.isEmpty()) {
            b.Sql = QStringLiteral("KontoNr >= ?");
            b.Werte = {Variant(a)};
        } else {
            b.Sql = QStringLiteral("KontoNr BETWEEN ? AND ?");
            b.Werte = {Variant(a), Variant(z)};
        }
        return b;
    }
    // The connector waits here until the next word arrives. Of several in a row the last one
    // counts, one before the first word is dropped because there is nothing to join yet, and one
    // at the end is never written.
    QString verbinder;
    for (const QString& wort : s.split(u' ')) {
        const QString groß = wort.toUpper();
        if (groß == QLatin1String("AND") || groß == QLatin1String("UND")) {
            verbinder = QStringLiteral(" AND ");
            continue;
        }
        if (groß == QLatin1String("OR") || groß == QLatin1String("ODER")) {
            verbinder = QStringLiteral(" OR ");
            continue;
        }
        // "Bank oder Kasse Post" therefore means (Bank OR Kasse) AND Post: after each word the
        // connector falls back to AND, and each new term closes over the earlier ones.
        if (!b.Sql.isEmpty())
            b.Sql += verbinder;
        // Each term wraps everything before it: the terms combine strictly from left to right.
        b.Sql = QStringLiteral("(") + b.Sql + u'(' + Suchtext + QStringLiteral(" LIKE ?) )");
        // The asterisks let the word stand anywhere in the joined text. The fields are joined
        // without a separator, so a match may also run from the end of the number into the
        // description.
        b.Werte.push_back(Variant(QStringLiteral("*") + MusterLiteral(wort) + QStringLiteral("*")));
        verbinder = QStringLiteral(" AND ");
    }
    return b;
}

// Serves both readers of a chart: the copy takes all fields, the display exactly four columns in a
// fixed order, on which the array in KontenplanLesen relies. A name that cannot be quoted gives an
// empty statement.
QString KontenplanSQL(const QString& kontenplan, const Kontenplanbedingung& b, bool alleFelder, bool mitAuswertungstext)
{
    if (kontenplan.isEmpty() || kontenplan.contains(u']'))
        return {};
    // `alleFelder` goes first, whatever the chart has. For the display a missing evaluation text
    // is replaced by a Null column, so that Kontoart stays the fourth column in either case.
    QString sql = alleFelder           ? QStringLiteral("SELECT * FROM ")
                  : mitAuswertungstext ? QStringLiteral("SELECT KontoNr, Bezeichnung, Auswertungstext, Kontoart FROM ")
                                       : QStringLiteral("SELECT KontoNr, Bezeichnung, Null AS Auswertungstext, Kontoart FROM ");
    sql += Tabellenname(kontenplan);
    if (!b.Sql.isEmpty()) {
        // A word search holds the expression once per word, and each occurrence is replaced. A
        // number range does not contain it and passes unchanged; the placeholders keep their
        // number and order.
        QString bedingung = b.Sql;
        if (!mitAuswertungstext)
            bedingung.replace(Suchtext, SuchtextOhneAuswertungstext);
        sql += QStringLiteral(" WHERE ") + bedingung;
    }
    return sql + QStringLiteral(" ORDER BY KontoNr");
}

// The comparison is case-sensitive. A code outside the five letters is returned as it stands, and
// Null or empty gives an empty text.
QString KontoartText(const Variant& code)
{
    const QString c = code.isNullOrEmpty() ? QString() : code.toString();
    if (c == QLatin1String("B"))
        return QStringLiteral("Bestand");
    if (c == QLatin1String("V"))
        return QStringLiteral("Vorsteuer");
    if (c == QLatin1String("M"))
        return QStringLiteral("Mehrwertsteuer");
    if (c == QLatin1String("A"))
        return QStringLiteral("Aufwand");
    if (c == QLatin1String("E"))
        return QStringLiteral("Erlös");
    return c;
}

ArrayObjekt KontenplanLesen(const Kontenplandatei& datei, const QString& kontenplan, const Kontenplanbedingung& b)
{
    Prüfen(datei, kontenplan);
    dao::RecordsetPtr rs =
        datei.Datenbank->OpenRecordset(KontenplanSQL(kontenplan, b, false, MitAuswertungstext(datei, kontenplan)),
                                       dao::RecordsetTyp::Snapshot, dao::dbReadOnly, b.Werte);
    const long n = rs->RecordCount();
    // The row range 0 to -1 is empty, so a search without hits returns an array with four columns
    // and no rows. GetRows is called only when there is something to fetch.
    ArrayObjekt a(0, -1, 0, 3);
    if (n > 0)
        a.LoadRows(rs->GetRows(n), 0);
    rs->Close();
    return a;
}

// Walks the matching accounts of the chart and writes them through the client's open Konten
// recordset. Each account ends in exactly one counter: Importiert, Behalten or Fehlerhaft. A
// missing chart, client or number field throws before the first write.
Kontenkopie KontenKopieren(const Kontenplandatei& datei, const QString& kontenplan, const Kontenplanbedingung& b, bool ersetzen)
{
    Prüfen(datei, kontenplan);
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank || !m.KontenTabelle)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
    dao::Database& db = *m.MandantDatenbank;
    dao::Recordset& konten = *m.KontenTabelle;

    dao::RecordsetPtr quelle =
        datei.Datenbank->OpenRecordset(KontenplanSQL(kontenplan, b, true, MitAuswertungstext(datei, kontenplan)),
                                       dao::RecordsetTyp::Snapshot, dao::dbReadOnly, b.Werte);

    // The fields both tables have, in the source's order.
    const dao::TableDefPtr kontenDef = db.TableDefs(QStringLiteral("Konten"));
    // Pairs the column index in the source with the field name as Konten spells it. A field that
    // only one side has is left out, so charts with fewer or additional fields can still be
    // copied.
    std::vector<std::pair<int, QString>> felder;
    for (int i = 0; i < quelle->FieldCount(); ++i) {
        const QString name = quelle->Fields(i).Name();
        if (kontenDef->FindField(name))
            felder.emplace_back(i, kontenDef->FindField(name)->Name());
    }
    // The number must exist on both sides, since it is the key for the lookup and for the new
    // record. The index counts the source's columns, not the entries of `felder`.
    int kontoNrSpalte = -1;
    for (const auto& [i, name] : felder)
        if (name.compare(QLatin1String("KontoNr"), Qt::CaseInsensitive) == 0)
            kontoNrSpalte = i;
    if (kontoNrSpalte < 0)
        throw dao::Fehler(dao::Fehlernummer::ElementNichtGefunden);

    // The master-data protocol keeps the earlier version of a replaced account.
    const bool protokoll = ersetzen && m.StammdatenProtokollAktiv && db.FindTableDef(QStringLiteral("ProtokollKonten"));
    // Only fields that Konten and ProtokollKonten share are logged, so a column missing in either
    // table does not break the INSERT. LfdNr is not carried over.
    std::vector<QString> protokollfelder;
    int benutzerGröße = 0;
    if (protokoll) {
        const dao::TableDefPtr p = db.TableDefs(QStringLiteral("ProtokollKonten"));
        for (const dao::Field& f : kontenDef->Fields())
            if (f.Name() != QLatin1String("LfdNr") && p->FindField(f.Name()))
                protokollfelder.push_back(f.Name());
        if (const dao::Field* f = kontenDef->FindField(QStringLiteral("Geändert_durch")))
            benutzerGröße = f->Size();
    }

    Kontenkopie k;
    // Seek works on the current index, so it has to be set before the loop.
    konten.SetIndex(QStringLiteral("PrimaryKey"));
    // One transaction over the copy and a savepoint per account: an account that cannot be written
    // is undone alone, the others are written together.
    dao::Transaktion ganz(ArbeitsbereichHolen());
    for (; !quelle->Eof(); quelle->MoveNext()) {
        const Variant nr = quelle->Value(kontoNrSpalte);
        // The trimmed number is used for the lookup and for writing alike. With the untrimmed one,
        // " 1200" would miss the existing account 1200.
        const QString kontoNr = nr.isNullOrEmpty() ? QString() : nr.toString().trimmed();
        if (kontoNr.isEmpty()) {
            ++k.Fehlerhaft;   // an account without number cannot be written
            continue;
        }
        try {
            konten.Seek(QStringLiteral("="), {Variant(kontoNr)});
            const bool vorhanden = !konten.NoMatch();
            if (vorhanden && !ersetzen) {
                ++k.Behalten;
                continue;
            }
            // Begins before the protocol entry and is committed after Update, so the logged
            // earlier version and the replaced account are kept together or not at all. Accounts
            // that are skipped never open it.
            dao::Transaktion t(ArbeitsbereichHolen());
            if (vorhanden) {
                if (protokoll) {
                    // Has to run before the new values are set, because it reads the old ones from
                    // the record that Seek found. Names, placeholders and values grow together, so
                    // leaving out an empty value keeps them aligned.
                    QStringList namen, fragen;
                    std::vector<Variant> werte;
                    for (const QString& f : protokollfelder) {
                        const Variant v = konten.Value(f);
                        if (v.isEmpty())
                            continue;
                        namen << f;
                        fragen << QStringLiteral("?");
                        werte.push_back(v);
                    }
                    db.Execute(QStringLiteral("INSERT INTO ProtokollKonten (") + namen.join(QStringLiteral(", "))
                                   + QStringLiteral(") VALUES (") + fragen.join(QStringLiteral(", ")) + u')',
                               dao::dbFailOnError, werte);
                }
                konten.Edit();
            } else {
                konten.AddNew();
            }
            for (const auto& [i, name] : felder) {
                try {
                    konten.SetValue(name, i == kontoNrSpalte ? Variant(kontoNr) : quelle->Value(i));
                } catch (const dao::Fehler&) {
                    // a value the field does not take is passed over
                }
            }
            // Stands after the field loop so that user and time of this replacement win over
            // values the chart may bring for the same fields. The user name is cut to the field's
            // size when that is known.
            if (vorhanden && protokoll) {
                konten.SetValue(QStringLiteral("Geändert_durch"),
                                Variant(benutzerGröße > 0 ? WindowsBenutzername().left(benutzerGröße) : WindowsBenutzername()));
                konten.SetValue(QStringLiteral("Geändert_am"), Variant(Jetzt()));
            }
            konten.Update();
            t.Commit();
            ++k.Importiert;
        } catch (const dao::Fehler&) {
            // A begun Edit or AddNew must be dropped before the next account is looked up on the
            // same recordset. If even that fails, the account still counts as faulty and the loop
            // goes on.
            try {
                if (konten.EditMode() != dao::dbEditNone)
                    konten.CancelUpdate();
            } catch (const dao::Fehler&) {
            }
            ++k.Fehlerhaft;
        }
    }
    quelle->Close();
    // Reached also when single accounts failed: their own savepoints have already been undone, and
    // the rest is written here.
    ganz.Commit();
    // Runs only after the commit, and only if accounts were written. The list of reconciled years
    // is emptied first, as it was made with the earlier accounts; then the current booking year is
    // reconciled.
    if (k.Importiert > 0) {
        m.AbgeglicheneJahre.clear();
        KontenwerteAbgleichen(m.AktuellesBuchungsjahr);
    }
    return k;
}

QString KontenkopieText(const Kontenkopie& k)
{
    // The number of imported accounts is always given, the two others only above zero: 12
    // imported, 3 kept and 0 faulty give two lines before the general notes.
    QString t = QStringLiteral("Importierte Konten: ") + QString::number(k.Importiert) + CR;
    if (k.Fehlerhaft > 0)
        t += QStringLiteral("Wegen Fehler nicht importiert: ") + QString::number(k.Fehlerhaft) + CR;
    if (k.Behalten > 0)
        t += QStringLiteral("Vorhandene Konten, nicht ersetzt: ") + QString::number(k.Behalten) + CR;
    t += CR;
    t += QStringLiteral("Hinweis! Die mitgelieferten Kontenpläne sind in erster Linie als eine Art Grundgerüst") + CR;
    t += QStringLiteral("und Eingabehilfe zu verstehen. Die Konteneigenschaften sind nicht alle komplett") + CR;
    t += QStringLiteral("vorhanden und sollten von Ihnen je nach Bedarf ergänzt werden. Nicht benötigte") + CR;
    t += QStringLiteral("Konten sollten gelöscht werden. Teilweise sind die Bezeichnungen abgeschnitten,") + CR;
    t += QStringLiteral("der Auswertungstext enthält aber den jeweiligen kompletten Text, der bei einigen ") + CR;
    t += QStringLiteral("Auswertungen eingeschaltet werden kann.") + CR;
    t += CR;
    t += QStringLiteral("Beachten Sie bitte, dass bei bestehender USt-Pflicht besonders die USt-Kennziffern") + CR;
    t += QStringLiteral("der Erlöskonten zu prüfen sind, da diese aufgrund zahlreicher möglicher Besonderheiten") + CR;
    t += QStringLiteral("nicht vollständig vergeben wurden.") + CR;
    t += CR;
    t += QStringLiteral("Wir bringen von Zeit zu Zeit aktualisierte Kontenpläne heraus, die über das Release-") + CR;
    t += QStringLiteral("Update kostenlos heruntergeladen werden können. Im Zweifel befragen Sie bitte Ihren") + CR;
    t += QStringLiteral("Steuerberater nach den von Ihnen zu verwendenden Konten/Kennziffern etc..");
    return t;
}

// ----- generation of the chart file ----------------------------------------------------------------

namespace {

// The field definitions of Konten, with the evaluation text.
std::vector<Felddefinition> Kontenfelder()
{
    // These definitions are the complete vocabulary of the text sources: the header line of a
    // source can name only fields from this list, and Feldwert checks each value against their
    // type and size.
    std::vector<Felddefinition> f = FeldlisteZerlegen(TabellenDefinition(2, 0)->Felder);
    f.push_back({QStringLiteral("Auswertungstext"), dao::dbText, 255, 0});
    return f;
}

// Puts file name and line in front of the reason, as in "plan.txt, Zeile 12: falsche Anzahl
// Felder". It never returns, so callers need no branch after it.
[[noreturn]] void Quellfehler(const QString& datei, int zeile, const QString& was)
{
    throw dao::Fehler(dao::Fehlernummer::UngueltigesArgument,
                      QFileInfo(datei).fileName() + QStringLiteral(", Zeile ") + QString::number(zeile) + QStringLiteral(": ") + was);
}

// Turns one text of a source into a value of the field's type. It is strict: a text that does not
// fit stops the whole generation with file and line, instead of being passed over as in
// KontenKopieren.
Variant Feldwert(const Felddefinition& f, const QString& text, const QString& datei, int zeile)
{
    // A yes/no field has no empty state and becomes False; every other type stays empty.
    if (text.isEmpty())
        return f.Typ == dao::dbBoolean ? Variant(false) : Variant();
    bool ok = true;
    Variant v;
    switch (f.Typ) {
    case dao::dbBoolean:
        if (text != QLatin1String("0") && text != QLatin1String("1"))
            ok = false;
        v = Variant(text == QLatin1String("1"));
        break;
    case dao::dbInteger:
        // The conversion also fails outside the 16-bit range, so "40000" is refused and not
        // wrapped round.
        v = Variant(int16_t(text.toShort(&ok)));
        break;
    case dao::dbLong:
        v = Variant(int32_t(text.toInt(&ok)));
        break;
    case dao::dbSingle:
    case dao::dbDouble:
        // Expects a decimal point whatever the system's language: "1.5" is accepted, "1,5" is
        // refused.
        v = Variant(text.toDouble(&ok));
        break;
    case dao::dbText:
        ok = text.size() <= f.Größe;
        v = Variant(text);
        break;
    // A field of a type not handled above may appear in a source only with empty values.
    default:
        ok = false;
    }
    if (!ok)
        Quellfehler(datei, zeile, QStringLiteral("ungültiger Wert für ") + f.Name + QStringLiteral(": ") + text);
    return v;
}

}  // namespace

// Each source gives one chart: the first "#" line with text names it, the first other non-blank
// line lists the fields, and each further one is an account with values separated by ";".
// Everything is built in a side file that replaces the target only when all sources were read.
void KontenplandateiErzeugen(const QStringList& quellen, const QString& ziel)
{
    const std::vector<Felddefinition> alle = Kontenfelder();
    // The delivered file holds the charts only, not the time it was made.
    const dao::OhneAenderungszeiten ohneZeiten;
    const QString temp = ziel + QStringLiteral(".neu");
    // A side file left by an interrupted run would be in the way of CreateDatabase.
    QFile::remove(temp);
    try {
        // Workspace, database and transaction live inside the try block, so they are destroyed
        // before the handler runs and no longer hold the side file when it is deleted.
        dao::Workspace ws;
        dao::DatabasePtr db = ws.CreateDatabase(temp);
        dao::Transaktion t(ws);
        for (const QString& quelle : quellen) {
            QFile f(quelle);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                throw dao::Fehler(dao::Fehlernummer::DateiNichtOeffenbar, quelle);
            const QStringList zeilen = QString::fromUtf8(f.readAll()).split(u'\n');
            int nr = 0;
            QString name;
            std::vector<const Felddefinition*> spalten;
            dao::QueryDefPtr einfügen;
            for (QString z : zeilen) {
                ++nr;
                if (z.endsWith(u'\r'))
                    z.chop(1);
                if (z.isEmpty())
                    continue;
                if (z.startsWith(u'#')) {
                    // Only the first "#" line with text sets the name; later ones are plain
                    // remarks.
                    if (name.isEmpty())
                        name = z.mid(1).trimmed();
                    continue;
                }
                const QStringList werte = z.split(u';');
                // No columns yet means that this is the header line. It creates the table and the
                // insert query; all later lines are rows.
                if (spalten.empty()) {
                    if (name.isEmpty() || name.contains(u']'))
                        Quellfehler(quelle, nr, QStringLiteral("Name des Kontenplans fehlt"));
                    auto td = db->CreateTableDef(name);
                    for (const QString& feld : werte) {
                        // Field names must match exactly, including case and without surrounding
                        // blanks, since header entries are not trimmed.
                        auto it = std::find_if(alle.begin(), alle.end(), [&](const Felddefinition& d) { return d.Name == feld; });
                        if (it == alle.end())
                            Quellfehler(quelle, nr, QStringLiteral("unbekanntes Feld ") + feld);
                        dao::Field fd(it->Name, it->Typ, it->Typ == dao::dbText ? it->Größe : 0);
                        if (it->Typ == dao::dbText)
                            fd.SetAllowZeroLength(true);
                        td->AppendField(fd);
                        // A pointer into `alle`, which is filled once and not changed afterwards,
                        // so it stays valid for the whole run.
                        spalten.push_back(&*it);
                    }
                    db->AppendTableDef(td);
                    QStringList namen, fragen;
                    for (const Felddefinition* f : spalten) {
                        namen << f->Name;
                        fragen << QStringLiteral("?");
                    }
                    // Prepared once per source and executed for every row. The placeholders follow
                    // the order of `spalten`, and `zeile` is filled in that same order.
                    einfügen = db->CreateQueryDef(QStringLiteral("INSERT INTO ") + Tabellenname(name) + QStringLiteral(" (")
                                                  + namen.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                                  + fragen.join(QStringLiteral(", ")) + u')');
                    continue;
                }
                // There is no quoting in the format: a ";" within a value counts as a separator
                // and shows up here as a wrong number of fields.
                if (werte.size() != qsizetype(spalten.size()))
                    Quellfehler(quelle, nr, QStringLiteral("falsche Anzahl Felder"));
                std::vector<Variant> zeile;
                QString bezeichnung;
                // Collected in a pass of its own, because the description may stand in a column
                // after the evaluation text that falls back on it.
                for (size_t i = 0; i < spalten.size(); ++i)
                    if (spalten[i]->Name == QLatin1String("Bezeichnung"))
                        bezeichnung = werte.at(qsizetype(i)).trimmed();
                for (size_t i = 0; i < spalten.size(); ++i) {
                    QString text = werte.at(qsizetype(i)).trimmed();
                    if (spalten[i]->Name == QLatin1String("Auswertungstext") && text.isEmpty())
                        text = bezeichnung;
                    zeile.push_back(Feldwert(*spalten[i], text, quelle, nr));
                }
                einfügen->Execute(zeile);
            }
        }
        // Commit first, then close database and workspace: the side file must be complete and
        // released before it is renamed below.
        t.Commit();
        db->Close();
        ws.Close();
    } catch (const dao::Fehler&) {
        // Faulty sources end here too, as Quellfehler throws the same type. The previous target
        // has not been touched at this point.
        QFile::remove(temp);
        throw;
    }
    // QFile::rename does not overwrite, so the old target has to go first. If it cannot be
    // removed, the rename fails and the error names the target.
    QFile::remove(ziel);
    if (!QFile::rename(temp, ziel))
        throw dao::Fehler(dao::Fehlernummer::DateiNichtOeffenbar, ziel);
}
