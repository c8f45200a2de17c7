/*
 * Checks, saves and deletes one master-data record and supplies a few input aids. StammsatzPrüfen
 * runs the check of the kind, shows its messages and returns a result with corrections, focus and
 * a changed number. StammsatzSpeichern takes from that result only the changed number; it neither
 * tests Speichern nor applies Korrekturen, so the caller does both before saving. Saving writes
 * the row, carries a changed key into dependent tables and files the old version in the change
 * protocol, all before one commit. Deleting asks first and then removes dependents and record in a
 * transaction of its own.
 */
#include "masterdata/Stammsatz.h"

#include <optional>

#include "core/Benutzerrechte.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "masterdata/Stammarten.h"
#include "platform/dao/Betrag.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Kontenpflege.h"
#include "posting/Nummern.h"

namespace {

// Makes a QString from a zero-terminated UTF-16 literal; the tables of field names and questions
// below keep their texts as char16_t pointers.
QString S(const char16_t* t) { return QString::fromUtf16(t); }

// One line break of a message text; two in a row leave a blank line, as at the start of the two
// closing sentences below.
const QString Z = QStringLiteral("\r");
const QString endeE = QStringLiteral("\r\rBitte ergänzen Sie die Eingabe!");
const QString endeK = QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");

// A text of length zero counts as empty just like a missing value, so a cleared field and one
// never filled are treated alike.
bool leer(const Variant& v) { return v.isNullOrEmpty() || (v.isString() && v.toString().isEmpty()); }

// Keys compare exactly: texts character for character, numbers by value. With an empty side the
// comparison is neither true nor false.
std::optional<bool> verschieden(const Variant& a, const Variant& b)
{
    // No answer rather than "different", so that callers can tell a missing key from a changed
    // one.
    if (leer(a) || leer(b))
        return std::nullopt;
    // Two real numbers compare by value, so an int16_t 5 and a double 5.0 are the same key.
    if (a.isNumeric() && b.isNumeric() && !a.isString() && !b.isString())
        return a.toDouble() != b.toDouble();
    // Reached when at least one side is a text. A number against a numeric text still compares by
    // value, but two texts never do: "0815" and "815" are different keys and fall through to the
    // text comparison.
    if (a.isNumeric() && b.isNumeric()) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB && !(a.isString() && b.isString()))
            return x != y;
    }
    return a.toString() != b.toString();
}
// Reads "no answer" as unchanged. A key that is empty on one side is therefore not reported here;
// kontoPrüfen tests that case itself.
bool istVerschieden(const Variant& a, const Variant& b) { return verschieden(a, b).value_or(false); }

// A number field compared with a bound: empty counts 0.
double zahl(const Variant& v)
{
    // Text that is no number counts 0 as well, so the tests against a lower bound below treat it
    // like a missing amount.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QString doppelterSchlüssel(const QString& wort, bool neu, bool entladen)
{
    // With "Vorlagen" and a new record the text begins "Die angegebene Vorlagen-Nr ist bereits
    // vorhanden!".
    QString t = QStringLiteral("Die ") + (neu ? QStringLiteral("angegebene") : QStringLiteral("geänderte")) + QLatin1Char(' ') + wort
                + QStringLiteral("-Nr ist bereits vorhanden!") + Z;
    // While the window is closing the user cannot type another number, so the text announces the
    // abort instead of asking for a new entry.
    if (entladen)
        return t + QStringLiteral("Das Speichern muß daher abgebrochen werden.");
    return t + QStringLiteral("Bitte geben Sie eine noch nicht vorhandene ") + (neu ? QString() : QStringLiteral("bzw. die alte ")) + wort
           + QStringLiteral("-Nr ein und speichern dann erneut.");
}

bool nummerFrei(int16_t art, const Variant& wert) { return NummerVorhanden(art, wert); }

dao::Database& datenbank()
{
    Mandantstatus& m = OffenerMandant();
    // Throws a dao::Fehler instead of handing out a null reference, so a missing database reaches
    // the user through the same catch blocks as a refused statement.
    if (!m.MandantDatenbank)
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
    return *m.MandantDatenbank;
}

void kontoPrüfen(const Prüfangaben& a, Stammprüfergebnis& e)
{
    const Variant nr = a.Werte.Wert(QStringLiteral("KontoNr"));
    // istVerschieden says "unchanged" when one side is empty, so the second half adds the case
    // that a number was cleared or filled in for the first time.
    const bool anders = istVerschieden(nr, a.AlterSchlüssel) || (leer(a.AlterSchlüssel) != leer(nr));
    if (anders || a.Neueingabe) {
        bool vorhanden = false;
        if (!leer(nr) && OffenerMandant().MandantDatenbank) {
            // The database may match texts without regard to case. Changing "a100" to "A100" can
            // then find the account's own row; its stored "a100" equals the old key, so it is no
            // duplicate. For a new account any row found is one.
            dao::RecordsetPtr rs = datenbank().OpenRecordset(QStringLiteral("SELECT KontoNr FROM Konten WHERE KontoNr = ?"),
                                                             dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {nr});
            // The account's own row (a change of letter case alone) does not count.
            vorhanden = !rs->Eof()
                        && (a.Neueingabe || rs->Fields(QStringLiteral("KontoNr")).Value().toString() != a.AlterSchlüssel.toString());
            rs->Close();
        }
        if (vorhanden) {
            e.Speichern = false;
            MsgBox(QStringLiteral("Die ") + (a.Neueingabe ? QStringLiteral("angegebene") : QStringLiteral("geänderte"))
                   + QStringLiteral(" Konto-Nr ist bereits vorhanden!") + Z + QStringLiteral("Bitte geben Sie eine noch nicht vorhandene ")
                   + (a.Neueingabe ? QString() : QStringLiteral("bzw. die alte ")) + QStringLiteral("Konto-Nr ein und speichern dann erneut."));
            e.ErsteSeite = true;
            e.Fokus = QStringLiteral("TDBText1(0)");
            return;
        }
    }
    // Changing an account number is refused while the window closes, even if the new number is
    // free. A new account is exempt, since there is no old number to fall back to.
    if (anders && !a.Neueingabe && a.Entladen) {
        MsgBox(QStringLiteral("Beim Schließen des Fensters und gleichzeitiger Änderung der") + Z
               + QStringLiteral("Konto-Nr können die Änderungen leider nicht abgespeichert werden!") + Z + Z
               + QStringLiteral("Die Daten werden daher auf die alten Werte zurückgesetzt!"));
        e.Speichern = false;
    }
}

void vorlagePrüfen(const Prüfangaben& a, Stammprüfergebnis& e)
{
    // A working copy: later steps must see the corrections of earlier ones, while the caller gets
    // them only through e.Korrekturen.
    Satzwerte satz = a.Werte;
    // Recalculates the amounts at 0 percent and records the percentage and all three amounts as
    // corrections, so that copy and result stay in step.
    const auto rechnen = [&] {
        satz.Setzen(QStringLiteral("UStProzent"), Variant(0.0));
        e.Korrekturen.Setzen(QStringLiteral("UStProzent"), Variant(0.0));
        const QString rechenart = satz.Wert(QStringLiteral("Rechenart")).toString();
        // The first letter gives the mode for VorlagenBeträgeRechnen: B is 0, U is 1, N is 2 and S
        // is 3. A letter not in the list gives -1 from indexOf and is raised to 0.
        const int position = std::max<int>(0, int(QStringLiteral("BUNS").indexOf(rechenart.left(1))));
        VorlagenBeträgeRechnen(satz, position, Variant(0.0), BetragsAnlass::RechenartOderKonto);
        for (const char16_t* f : {u"Brutto", u"UStBetrag", u"Netto"})
            e.Korrekturen.Setzen(S(f), satz.Wert(S(f)));
    };
    // 1. A VAT account whose shown text does not begin with the account stands for none.
    const QString ust = satz.Wert(QStringLiteral("UStKonto")).toString();
    // The shown text has to start with the stored account: "1776 Umsatzsteuer" fits "1776", while
    // "1571 Vorsteuer" does not. A mismatch clears the account and takes the tax out of the
    // amounts.
    if (!ust.isEmpty() && !a.UStKontoText.startsWith(ust)) {
        satz.Setzen(QStringLiteral("UStKonto"), Variant::null());
        e.Korrekturen.Setzen(QStringLiteral("UStKonto"), Variant::null());
        rechnen();
    }
    // 2. Distinct accounts.
    const QString aus = satz.Wert(QStringLiteral("Ausgangskonto")).toString();
    const QString gegen = satz.Wert(QStringLiteral("Gegenkonto")).toString();
    // Read after step 1, so a VAT account just cleared no longer takes part in the comparison
    // below.
    const QString steuer = satz.Wert(QStringLiteral("UStKonto")).toString();
    // Empty accounts are left out of the comparison; otherwise two accounts not yet chosen would
    // count as the same one.
    if ((!aus.isEmpty() && aus == gegen) || (!steuer.isEmpty() && (aus == steuer || gegen == steuer))) {
        e.Speichern = false;
        MsgBox(QStringLiteral("Die Konten für Ausgangs-, Gegen- u. Umsatzsteuer-Konto") + Z
               + QStringLiteral("müssen unterschiedlich zugewiesen sein!") + endeK);
        e.ErsteSeite = true;
        e.Fokus = QStringLiteral("KontoAusgang");
        return;
    }
    // Without a VAT account the amounts are calculated at 0 percent. If step 1 cleared the
    // account, its correction is already recorded and the calculation has been done.
    if (steuer.isEmpty() && !e.Korrekturen.Enthält(QStringLiteral("UStKonto")))
        rechnen();
    // 3. and 4. The number.
    const Variant nr = satz.Wert(QStringLiteral("Nr"));
    // A template that keeps its number skips the lookup, which would otherwise meet its own row.
    if ((a.Neueingabe || istVerschieden(nr, a.AlterSchlüssel)) && !nummerFrei(Nummernart::Buchungsvorlage, nr)) {
        e.Speichern = false;
        MsgBox(doppelterSchlüssel(QStringLiteral("Vorlagen"), a.Neueingabe, a.Entladen));
        e.ErsteSeite = true;
        e.Fokus = QStringLiteral("TDBNumber1(4)");
        return;
    }
    // Also set for a new template: the number it began with may already stand in its recurring
    // bookings and split lines, and nummerÜbertragen moves those for new records too.
    if (istVerschieden(nr, a.AlterSchlüssel)) {
        e.NummerGeändert = true;
        e.NeueNr = nr;
    }
}

void anlagePrüfen(const Prüfangaben& a, Stammprüfergebnis& e)
{
    const Satzwerte& w = a.Werte;
    const Variant nr = w.Wert(QStringLiteral("Nr"));
    // Refuses saving, shows the text and notes the field to return to. It does not end the check
    // by itself; a caller that wants that writes "return fehler(...)".
    const auto fehler = [&](const QString& text, const QString& fokus) {
        e.Speichern = false;
        MsgBox(text);
        e.ErsteSeite = true;
        e.Fokus = fokus;
    };
    if ((a.Neueingabe || istVerschieden(nr, a.AlterSchlüssel)) && !nummerFrei(Nummernart::Anlage, nr))
        return fehler(doppelterSchlüssel(QStringLiteral("Anlagen"), a.Neueingabe, a.Entladen), QStringLiteral("TDBNumber1(17)"));
    // The two accounts: on closing the check goes on with the lookup emptied.
    const std::pair<const char16_t*, const char16_t*> konten[] = {{u"Ausgangskonto", u"Das Bestandskonto fehlt!"},
                                                                    {u"Gegenkonto", u"Das Aufwandskonto fehlt!"}};
    const char16_t* steuer[] = {u"KontoAusgang", u"KontoGegen"};
    for (int i = 0; i < 2; ++i) {
        if (!w.Wert(S(konten[i].first)).toString().isEmpty())
            continue;
        fehler(S(konten[i].second) + endeE, S(steuer[i]));
        // With the window open the check stops at the first missing account. On closing it goes
        // on, so a second message can follow; Speichern stays false in any case, and Fokus names
        // the field of the last error.
        if (!a.Entladen)
            return;
        e.Korrekturen.Setzen(S(konten[i].first), Variant(QString()));
    }
    // Zero, a negative amount and an empty field are all refused, since zahl() turns an empty
    // field into 0.
    if (zahl(w.Wert(QStringLiteral("Anschaffungswert"))) <= 0)
        return fehler(QStringLiteral("Der Anschaffungswert fehlt noch!") + endeE, QStringLiteral("TDBNumber1(18)"));
    const Variant kauf = w.Wert(QStringLiteral("Anschaffungsdatum"));
    if (leer(kauf))
        return fehler(QStringLiteral("Das Anschaffungsdatum fehlt noch!") + endeE, QStringLiteral("TDBDate1(0)"));
    const Variant abgang = w.Wert(QStringLiteral("Abgangsdatum"));
    // An empty disposal date means no disposal and passes; a disposal on the day of purchase
    // passes too.
    if (!leer(abgang) && abgang.toDate() < kauf.toDate())
        return fehler(QStringLiteral("Das Abgangsdatum ist kleiner als das Anschaffungsdatum!") + endeE, QStringLiteral("TDBDate1(1)"));
    // A duration below one year: one year, or months only.
    if (zahl(w.Wert(QStringLiteral("AfADauer"))) < 1) {
        // With 0 years and 6 months the duration becomes 0 and the months carry the plan; with 0
        // years and 0 months it becomes 1 year. Both cases write off 100 percent.
        const bool monate = zahl(w.Wert(QStringLiteral("AfAMonate"))) >= 1;
        e.Korrekturen.Setzen(QStringLiteral("AfADauer"), Variant(int16_t(monate ? 0 : 1)));
        e.Korrekturen.Setzen(QStringLiteral("AfAProzent"), Variant(100.0));
    }
    // Only an existing asset can have a plan that no longer fits its data, so a new one is not
    // asked about.
    if (!a.Neueingabe) {
        static const QStringList grundlagen{QStringLiteral("AfAArt"),         QStringLiteral("Aufteilungsart"),
                                            QStringLiteral("Anschaffungsdatum"), QStringLiteral("Abgangsdatum"),
                                            QStringLiteral("AfADauer"),       QStringLiteral("Anschaffungswert"),
                                            QStringLiteral("Erinnerungswert"), QStringLiteral("AfAProzent")};
        // Starts from the edits made in the depreciation grid itself; a change to one of the basic
        // fields has the same effect. Names compare without regard to case.
        bool geändert = a.AfATabelleGeändert;
        for (const QString& f : a.GeänderteFelder)
            geändert = geändert || grundlagen.contains(f, Qt::CaseInsensitive);
        if (geändert
            && MsgBox(QStringLiteral("Möchten Sie die AfA-Tabelle auf die Änderungen anpassen?") + Z + Z
                          + QStringLiteral("Bitte beachten Sie, dass hier nur eine Teiländerung vorgenommen wird.") + Z
                          + QStringLiteral("Falls grundlegende Einstellungen geändert wurden, wie z.B. Anschaffungswert,") + Z
                          + QStringLiteral("Anschaffungsdatum oder AfA-Dauer, sollte die AfA-Tabelle komplett neu") + Z
                          + QStringLiteral("erzeugt werden."),
                      vbYesNo | vbQuestion, a.Fenstertitel)
                   == vbYes)
            e.AfAAnpassen = true;
        // Declined, the plan stays as typed, one plan still: its residuals follow the amounts from
        // the acquisition value, and amounts that take it below its lowest residual are refused.
        if (geändert && !e.AfAAnpassen) {
            // Works on a copy to test the result. The recalculated residuals are not handed back;
            // the caller learns only through AfAPlanFolgt that the plan has to follow the amounts.
            std::vector<AfAZeile> plan = a.AfAPlan;
            AfARestwerteFolgen(plan, dao::BetragOderNull(w.Wert(QStringLiteral("Anschaffungswert"))));
            const Currency erinnerung = dao::BetragOderNull(w.Wert(QStringLiteral("Erinnerungswert")));
            // A value here is the plan row that goes too low. Its year is passed on in AfAJahr so
            // that the grid can return to that row.
            if (const std::optional<AfAZeile> z = AfAPlanZuHoch(plan, erinnerung)) {
                e.Speichern = false;
                MsgBox(AfAPlanZuHochMeldung(*z, erinnerung));
                e.Fokus = QStringLiteral("TDBGrid2(3)");
                e.AfAJahr = z->Jahr;
                return;
            }
            e.AfAPlanFolgt = true;
        }
    }
    // Unlike the other kinds this check can get here with saving already refused, when an account
    // was missing on closing; no changed number is reported then.
    if (e.Speichern && istVerschieden(nr, a.AlterSchlüssel)) {
        e.NummerGeändert = true;
        e.NeueNr = nr;
    }
}

void kostenstellePrüfen(const Prüfangaben& a, Stammprüfergebnis& e)
{
    const Variant ks = a.Werte.Wert(QStringLiteral("Kostenstelle"));
    // The cost centre is edited in one of two controls, depending on whether its key is text or a
    // number; Schlüsselsteuerelement makes the same choice.
    const QString fokus = a.KostenstelleAlsText ? QStringLiteral("TDBText1(31)") : QStringLiteral("TDBNumber1(9)");
    if (leer(ks)) {
        MsgBox(QStringLiteral("Die Kostenstelle fehlt noch!") + endeK);
        e.Speichern = false;
        e.Fokus = fokus;
        return;
    }
    const bool anders = istVerschieden(ks, a.AlterSchlüssel);
    if ((a.Neueingabe || anders) && !nummerFrei(Nummernart::Kostenstelle, ks)) {
        e.Speichern = false;
        MsgBox(doppelterSchlüssel(QStringLiteral("Kostenstellen"), a.Neueingabe, a.Entladen));
        return;
    }
    // NeueNr stays unset here, because StammsatzSpeichern takes a cost centre's new key from the
    // record's own values.
    if (anders)
        e.NummerGeändert = true;
}

// ----- saving -----------------------------------------------------------------------------------

// The fields of a table by name (as the table defines them).
QStringList tabellenfelder(dao::Database& db, const QString& tabelle)
{
    // A table that is not found gives an empty list. The two writers below take their column names
    // from here, so a value whose name is no column of the table is dropped and never reaches the
    // SQL.
    QStringList l;
    if (const dao::TableDefPtr t = db.FindTableDef(tabelle))
        for (const dao::Field& f : t->Fields())
            l << f.Name();
    return l;
}

// Inserts the values of `werte` whose field the table has; `vorrang` wins over `werte`.
void zeileEinfügen(dao::Database& db, const QString& tabelle, const Satzwerte& werte, const Satzwerte& vorrang = {})
{
    QStringList namen, fragen;
    std::vector<Variant> params;
    for (const QString& f : tabellenfelder(db, tabelle)) {
        // `vorrang` can also supply a field that `werte` lacks, such as a deletion stamp that the
        // record itself does not have.
        const bool hier = vorrang.Enthält(f);
        if (!hier && !werte.Enthält(f))
            continue;
        const Variant v = hier ? vorrang.Wert(f) : werte.Wert(f);
        // A value that was never set is left out of the statement, so the column gets the default
        // of the table.
        if (v.isEmpty())
            continue;
        namen << f;
        fragen << QStringLiteral("?");
        params.push_back(v);
    }
    // An INSERT without columns would be no valid statement, so this case is reported as a
    // dao::Fehler, which keeps the caller from committing.
    if (namen.isEmpty())
        throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig, dao::FehlerText(dao::Fehlernummer::ObjektUngueltig));
    db.Execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + namen.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                   + fragen.join(QStringLiteral(", ")) + QLatin1Char(')'),
               dao::dbFailOnError, params);
}

void zeileÄndern(dao::Database& db, const QString& tabelle, const QString& schlüsselfeld, const Variant& schlüssel,
                 const Satzwerte& werte)
{
    // The assignments and `params` grow together in table order; the key for WHERE has to come
    // last, as its "?" is the last one.
    QStringList setzen;
    std::vector<Variant> params;
    for (const QString& f : tabellenfelder(db, tabelle)) {
        if (!werte.Enthält(f) || werte.Wert(f).isEmpty())
            continue;
        setzen << f + QStringLiteral(" = ?");
        params.push_back(werte.Wert(f));
    }
    if (setzen.isEmpty())
        return;
    params.push_back(schlüssel);
    db.Execute(QStringLiteral("UPDATE ") + tabelle + QStringLiteral(" SET ") + setzen.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                   + schlüsselfeld + QStringLiteral(" = ?"),
               dao::dbFailOnError, params);
    // A row that is gone (another station deleted it) must not count as saved.
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabelle + QStringLiteral(" WHERE ") + schlüsselfeld
                                                + QStringLiteral(" = ?"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                            {werte.Enthält(schlüsselfeld) ? werte.Wert(schlüsselfeld) : schlüssel});
    // Counting again instead of trusting the UPDATE is needed because an UPDATE that matches no
    // row is no error in SQL.
    const long n = long(rs->Fields(0).Value().toDouble());
    rs->Close();
    if (n == 0)
        throw dao::Fehler(dao::Fehlernummer::KeinAktuellerDatensatz, dao::FehlerText(dao::Fehlernummer::KeinAktuellerDatensatz));
}

// The word for the message about a failed transfer. Only the kinds that nummerÜbertragen handles
// matter, so the default stands for GWG.
QString artWort(int16_t art)
{
    switch (art) {
    case StammArtCode::Vorlagen: return QStringLiteral("Vorlagen");
    case StammArtCode::Anlagen: return QStringLiteral("Anlagen");
    case StammArtCode::Kostenstellen: return QStringLiteral("Kostenstellen");
    default: return QStringLiteral("GWG");
    }
}

// The statements that carry a changed key of a template, asset, cost centre or low-value asset.
void nummerÜbertragen(dao::Database& db, const Speicherangaben& a, const Variant& neu)
{
    const Variant alt = a.AlterSchlüssel;
    // Protocol rows with a deletion date belong to a record deleted earlier under the same number
    // and keep that number.
    const QString nichtGelöscht = QStringLiteral(" WHERE NOT(ISDATE(Gelöscht_am)) AND ");
    // Every statement has exactly two "?", the new key first and the old one second, since all of
    // them run with the same pair of values. The flag marks the protocol updates, which are
    // skipped for a new record.
    std::vector<std::pair<QString, bool>> anweisungen;   // statement, only for a record that is not new
    switch (a.Art) {
    case StammArtCode::Vorlagen:
        anweisungen = {{QStringLiteral("UPDATE Dauerbuchungen SET VorlagenNr = ? WHERE VorlagenNr = ?"), false},
                       {QStringLiteral("UPDATE Splittvorlagen SET VorlagenNr = ? WHERE VorlagenNr = ?"), false},
                       {QStringLiteral("UPDATE ProtokollBuchungsvorlagen SET Nr = ?") + nichtGelöscht + QStringLiteral("Nr = ?"), true}};
        break;
    case StammArtCode::Anlagen:
        anweisungen = {{QStringLiteral("UPDATE AFATabellen SET AnlageNr = ? WHERE AnlageNr = ?"), false},
                       {S(u"UPDATE AnlageWertänderungen SET AnlageNr = ? WHERE AnlageNr = ?"), false},
                       {QStringLiteral("UPDATE ProtokollAnlagen SET Nr = ?") + nichtGelöscht + QStringLiteral("Nr = ?"), true}};
        break;
    case StammArtCode::Kostenstellen:
        anweisungen = {{QStringLiteral("UPDATE KostenstellenPlanzahlen SET Kostenstelle = ? WHERE Kostenstelle = ?"), false},
                       {QStringLiteral("UPDATE KostenstellenKontenBudget SET Kostenstelle = ? WHERE Kostenstelle = ?"), false},
                       {QStringLiteral("UPDATE ProtokollKostenstellen SET Kostenstelle = ?") + nichtGelöscht
                            + QStringLiteral("Kostenstelle = ?"),
                        true}};
        break;
    case StammArtCode::GWG:
        anweisungen = {{QStringLiteral("UPDATE ProtokollGWG SET Nr = ?") + nichtGelöscht + QStringLiteral("Nr = ?"), true}};
        break;
    // Accounts do not come through here, as KontoNummerÄndern carries their number; for the
    // remaining kinds there is nothing to carry.
    default: return;
    }
    for (const auto& [sql, nurGeändert] : anweisungen)
        if (!nurGeändert || !a.Neueingabe)
            db.Execute(sql, dao::dbFailOnError, {neu, alt});
}

// Remembers how far saving has come, so that the catch block can tell a failed key transfer from a
// failed write.
enum class Schritt { Schreiben, Übertragen, Konto };

}  // namespace

// ----- checks -----------------------------------------------------------------------------------

Stammprüfergebnis StammsatzPrüfen(const Prüfangaben& angaben)
{
    // The checks only ever switch Speichern off and never on again, so one refusal is final for
    // this run.
    Stammprüfergebnis e;
    try {
        switch (angaben.Art) {
        case StammArtCode::Konten: kontoPrüfen(angaben, e); break;
        case StammArtCode::Vorlagen: vorlagePrüfen(angaben, e); break;
        case StammArtCode::Anlagen: anlagePrüfen(angaben, e); break;
        case StammArtCode::Kostenstellen: kostenstellePrüfen(angaben, e); break;
        case StammArtCode::GWG:
            // Low-value assets get no duplicate test; the changed number is only noted, so that
            // the protocol rows can follow it.
            if (!angaben.Neueingabe && istVerschieden(angaben.Werte.Wert(QStringLiteral("Nr")), angaben.AlterSchlüssel))
                e.NummerGeändert = true;
            break;
        default: break;
        }
    } catch (const dao::Fehler& f) {
        // A lookup that cannot run lets nothing through.
        e.Speichern = false;
        MsgBox(SpeicherfehlerText(f), vbInformation, angaben.Fenstertitel);
    }
    return e;
}

// Names the control that holds the key. Kind 107 and unknown codes give an empty name.
QString Schlüsselsteuerelement(int16_t art, bool kostenstelleAlsText)
{
    switch (art) {
    case StammArtCode::Konten: return QStringLiteral("TDBText1(0)");
    case StammArtCode::Vorlagen: return QStringLiteral("TDBNumber1(4)");
    case StammArtCode::Anlagen: return QStringLiteral("TDBNumber1(17)");
    case StammArtCode::Kostenstellen: return kostenstelleAlsText ? QStringLiteral("TDBText1(31)") : QStringLiteral("TDBNumber1(9)");
    case StammArtCode::UStKuerzel: return QStringLiteral("TDBNumber1(11)");
    case StammArtCode::GWG: return QStringLiteral("TDBNumber1(31)");
    default: return {};
    }
}

QString Zeilenschlüsselfeld(int16_t art)
{
    // VAT codes are addressed by LfdNr for updating and deleting, not by the key field of their
    // kind. Whoever fills Zeilenschlüssel or Löschangaben::Schlüssel has to supply the value of
    // this field.
    if (art == StammArtCode::UStKuerzel)
        return QStringLiteral("LfdNr");
    const Stammart* a = StammartSuchen(art);
    return a ? a->Schlüsselfeld : QString();
}

// ----- template amounts -------------------------------------------------------------------------

namespace {

// a × p ÷ q in ten-thousandths, rounded half away from zero (p and q as amounts).
Currency malDurch(Currency a, Currency p, Currency q)
{
    // A zero divisor gives zero instead of a division fault.
    if (q.isZero())
        return Currency();
    // The product of two 64-bit raw values may need more than 64 bits, so it is formed in 128. The
    // scales of p and q cancel, which leaves the result in ten-thousandths like a.
    const __int128 zähler = __int128(a.raw()) * p.raw();
    const __int128 nenner = q.raw();
    __int128 quotient = zähler / nenner;
    const __int128 rest = zähler % nenner;
    const __int128 doppelt = (rest < 0 ? -rest : rest) * 2;
    // Integer division cuts towards zero, so a remainder of at least half the divisor moves the
    // result one step away from zero. With 0.0001 × 50 ÷ 100 the remainder doubled is 1000000,
    // equal to the divisor, and 0 becomes 0.0001; the sign test gives -0.0001 for the negative
    // case.
    if (doppelt >= (nenner < 0 ? -nenner : nenner))
        quotient += ((zähler < 0) != (nenner < 0)) ? -1 : 1;
    return Currency::fromRaw(int64_t(quotient));
}

Currency betrag(const Variant& v)
{
    // A missing or unreadable amount counts as zero, so a half-filled template can still be
    // calculated.
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok ? c : Currency();
}

}  // namespace

void VorlagenBeträgeRechnen(Satzwerte& satz, int rechenart, const Variant& prozent, int16_t anlass)
{
    // Modes 0 and 2 derive the tax from the percentage, starting from gross and net. Modes 1 and 3
    // take the tax amount as given and do not use the percentage. An index outside 0 to 3 counts
    // as 0.
    const int r = rechenart < 0 || rechenart > 3 ? 0 : rechenart;
    const Currency p = betrag(prozent);
    const Currency b = betrag(satz.Wert(QStringLiteral("Brutto")));
    const Currency u = betrag(satz.Wert(QStringLiteral("UStBetrag")));
    const Currency n = betrag(satz.Wert(QStringLiteral("Netto")));
    const auto setzen = [&](const char* feld, Currency c) { satz.Setzen(QString::fromLatin1(feld), Variant(c)); };
    // Modes 1 and 3 skip this branch because a tax amount typed by hand must survive a percentage
    // of 0. In the other two the tax becomes zero and net and gross are made equal.
    if (p <= Currency() && r != 1 && r != 3) {
        setzen("UStBetrag", Currency());
        if (anlass == BetragsAnlass::RechenartOderKonto) {
            // Only modes 0 and 2 get here: with 2 the net amount leads and gross follows, with 0
            // it is the other way round. For the other two occasions the field just changed leads.
            if (r > 1)
                setzen("Brutto", n);
            else
                setzen("Netto", b);
        } else if (anlass == BetragsAnlass::Brutto) {
            setzen("Netto", b);
        } else if (anlass == BetragsAnlass::Netto) {
            setzen("Brutto", n);
        }
        return;
    }
    switch (r) {
    case 0: {
        // The tax is contained in the gross amount: 119.00 at 19 percent gives 119 × 19 ÷ 119 =
        // 19.00 and a net of 100.00. Net is the difference and is not rounded separately, so both
        // parts always add up to gross.
        const Currency steuer = malDurch(b, p, Currency::fromUnits(100) + p);
        setzen("UStBetrag", steuer);
        setzen("Netto", b - steuer);
        break;
    }
    case 1:
        // A gross of zero leaves the net amount as it is, since subtracting the tax would make it
        // negative.
        if (!b.isZero())
            setzen("Netto", b - u);
        break;
    case 2: {
        // The tax comes on top: 100.00 net at 19 percent gives 19.00 and a gross of 119.00.
        const Currency steuer = malDurch(n, p, Currency::fromUnits(100));
        setzen("UStBetrag", steuer);
        setzen("Brutto", n + steuer);
        break;
    }
    default:
        // As in mode 1, an empty net amount does not overwrite gross with the bare tax.
        if (!n.isZero())
            setzen("Brutto", n + u);
        break;
    }
}

// ----- saving -----------------------------------------------------------------------------------

QString SpeicherfehlerText(const dao::Fehler& f)
{
    return QStringLiteral("Fehler beim Speichern der Daten!\r") + dao::Fehlerzeilen(f);
}

bool StammsatzSpeichern(const Speicherangaben& a)
{
    const Stammart* art = StammartSuchen(a.Art);
    if (!art)
        return false;
    Schritt schritt = Schritt::Schreiben;
    try {
        dao::Database& db = datenbank();
        // Opened before the first write. Every early return and every exception below leaves
        // without reaching Commit, so the row, the carried keys and the protocol belong together.
        dao::Transaktion t(ArbeitsbereichHolen());
        const QString tabelle = art->Tabelle;
        const QString schlüsselfeld = Zeilenschlüsselfeld(a.Art);

        Satzwerte werte = a.Werte;
        if (art->MitProtokoll()) {
            QString benutzer = a.Benutzer;
            // A user name longer than the column is cut to its size, since a text that is too long
            // could make the database refuse the whole record.
            if (const dao::TableDefPtr td = db.FindTableDef(tabelle))
                if (dao::Field* f = td->FindField(S(u"Geändert_durch")); f && f->Size() > 0)
                    benutzer = benutzer.left(f->Size());
            werte.Setzen(S(u"Geändert_durch"), Variant(benutzer));
            werte.Setzen(S(u"Geändert_am"), Variant(a.Zeitpunkt));
        }
        // Runs inside the transaction with the stamps already set and the row not yet written. If
        // it returns false, saving ends without a message from here.
        if (a.VorDemSchreiben && !a.VorDemSchreiben(db, werte))
            return false;

        // The record itself, by the key it had when the edit began. An account's new number is
        // carried by the account's own routine afterwards, so the row keeps its old number here.
        const bool kontoUmbenennen = a.Art == StammArtCode::Konten && !a.Neueingabe && a.Prüfung.NummerGeändert;
        if (a.Neueingabe) {
            zeileEinfügen(db, tabelle, werte);
        } else {
            // An account being renumbered is written with its old number, so that
            // KontoNummerÄndern still finds the row under it.
            Satzwerte ohneNummer = werte;
            if (kontoUmbenennen)
                ohneNummer.Setzen(QStringLiteral("KontoNr"), a.AlterSchlüssel);
            zeileÄndern(db, tabelle, schlüsselfeld, a.Zeilenschlüssel, ohneNummer);
        }

        // The key carried into the tables that refer to it.
        if (kontoUmbenennen) {
            schritt = Schritt::Konto;
            const QString neu = werte.Wert(QStringLiteral("KontoNr")).toString();
            const QString alt = a.AlterSchlüssel.toString();
            bool erfolg = true;
            // Comes after the row was written and before the protocol is touched. The outcome
            // arrives in `erfolg`, and a refusal ends saving before the commit.
            KontoNummerÄndern(neu, alt, erfolg);   // shows its own message
            if (!erfolg)
                return false;
            db.Execute(QStringLiteral("UPDATE ProtokollKonten SET KontoNr = ? WHERE NOT(ISDATE(Gelöscht_am)) AND KontoNr = ?"),
                       dao::dbFailOnError, {Variant(neu), Variant(alt)});
        } else if (a.Prüfung.NummerGeändert) {
            schritt = Schritt::Übertragen;
            Variant neu = werte.Wert(schlüsselfeld);
            // For templates and assets the number found by the check wins over the one in the
            // values; if the check gave none, the value of the key field is used.
            if (a.Art == StammArtCode::Vorlagen || a.Art == StammArtCode::Anlagen)
                neu = a.Prüfung.NeueNr.isNullOrEmpty() ? neu : a.Prüfung.NeueNr;
            nummerÜbertragen(db, a, neu);
        }
        // Errors in the hook and in the protocol are again reported as ordinary save errors.
        schritt = Schritt::Schreiben;
        if (a.NachDemSchreiben && !a.NachDemSchreiben(db))
            return false;

        // The previous version of a changed record, filed under the key the record has now.
        if (a.Protokoll && !a.Neueingabe && art->MitProtokoll() && a.AlteFeldwerte.Anzahl() > 0) {
            // Earlier protocol rows were moved to the new key above, so filing this version under
            // the current key as well keeps the history of a renumbered record together.
            Satzwerte schlüssel;
            schlüssel.Setzen(art->ProtokollSchlüsselfeld, werte.Wert(art->ProtokollSchlüsselfeld));
            Satzwerte alt = a.AlteFeldwerte;
            // The running number belongs to the record's own table and must not be forced on the
            // protocol row.
            alt.Entfernen(QStringLiteral("LfdNr"));
            zeileEinfügen(db, art->Protokolltabelle, alt, schlüssel);
        }
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        // The hourglass pointer goes before the message box opens, which waits for the user.
        Sanduhr(false);
        if (schritt == Schritt::Übertragen) {
            MsgBox(QStringLiteral("Beim Ändern der mit der ") + artWort(a.Art) + QStringLiteral("-Nr verbundenen Daten sind Fehler aufgetreten!")
                   + Z + Z + dao::Fehlerzeilen(f));
        } else {
            MsgBox(SpeicherfehlerText(f), vbInformation, a.Fenstertitel);
        }
        Statustext(QString());
        return false;
    }
}

// ----- new records ------------------------------------------------------------------------------

Variant FreiesUStKürzel(dao::Database& db)
{
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT LfdNr FROM UStKuerzel"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    // One flag for each digit from 0 to 9, because a new code must be a single digit.
    bool belegt[10] = {};
    while (!rs->Eof()) {
        bool ok = false;
        const double n = rs->Fields(0).Value().toDouble(&ok);
        // Values outside 0 to 9 and fractions are ignored. The range is tested before the
        // conversion to int, which is undefined for a double that does not fit.
        if (ok && n >= 0 && n <= 9 && n == double(int(n)))
            belegt[int(n)] = true;
        rs->MoveNext();
    }
    rs->Close();
    // The lowest gap wins: with 0, 1 and 3 taken the result is 2. With all ten taken it is Null.
    for (int16_t i = 0; i <= 9; ++i)
        if (!belegt[i])
            return Variant(i);
    return Variant::null();
}

// ----- deletion ---------------------------------------------------------------------------------

int16_t KontoBebuchtImJahr(dao::Database& db, const QString& konto)
{
    // Collects one condition per month with a two-digit number, such as Monat03Soll. NZ turns a
    // missing value into 0, so a month without entries does not count as booked.
    QStringList monate;
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        monate << QStringLiteral("NZ(Monat%1Soll, 0) <> 0 OR NZ(Monat%1Haben, 0) <> 0").arg(mm);
    }
    dao::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Buchungsjahr FROM Kontenwerte WHERE KontoNr = ? AND (")
                                                + monate.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY Buchungsjahr"),
                                            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto)});
    // Rows come sorted by year, so the first is the earliest year with an amount.
    if (!rs->Eof()) {
        const int16_t jahr = int16_t(rs->Fields(0).Value().toDouble());
        rs->Close();
        return jahr;
    }
    rs->Close();
    // A booking that names the account although its monthly values do not show it.
    rs = db.OpenRecordset(QStringLiteral("SELECT Belegdatum FROM Journal WHERE Ausgangskonto = ? OR Gegenkonto = ? OR USTKonto = ? "
                                         "UNION ALL SELECT Journal.Belegdatum FROM Journal INNER JOIN Splittbuchungen "
                                         "ON Journal.LfdNr = Splittbuchungen.LfdNr WHERE Splittbuchungen.KontoNr = ? "
                                         "ORDER BY 1"),
                          dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto), Variant(konto), Variant(konto), Variant(konto)});
    int16_t jahr = 0;
    if (!rs->Eof()) {
        const Date d = rs->Fields(0).Value().toDate();
        const Geschäftsjahresbeginn& g = OffenerMandant().Geschäftsjahrbeginn;
        // With a business year that starts in July, a booking in March 2024 belongs to 2023 and
        // one in September 2024 to 2024. If the business year is the calendar year, the year of
        // the date stands.
        jahr = int16_t(d.year() - (g.Abweichend && d.month() < g.Monat ? 1 : 0));
        // 0 is the answer for "not booked", so a booking whose year works out as 0 is reported as
        // -1 and still blocks the deletion.
        if (jahr == 0)
            jahr = -1;
    }
    rs->Close();
    return jahr;
}

namespace {

// What deleting a kind needs: the user right, the question and the dependent fields. The question
// of the accounts is empty because StammsatzLöschen words it with number and name.
struct Löschregel {
    int16_t Art;
    int32_t Recht;
    const char16_t* Frage;
    std::vector<const char16_t*> Abhängige;   // "Tabelle.Feld"
};

const Löschregel* löschregel(int16_t art)
{
    // Built once and kept for the run of the program, so the pointer handed out stays valid. The
    // client, kind 107, has no rule and therefore cannot be deleted here.
    static const std::vector<Löschregel> regeln{
        {StammArtCode::Konten, 66, u"", {u"Kontenwerte.KontoNr"}},
        {StammArtCode::Vorlagen, 71, u"Möchten Sie die Buchungsvorlage löschen?", {u"Dauerbuchungen.VorlagenNr", u"Splittvorlagen.VorlagenNr"}},
        {StammArtCode::Anlagen, 77, u"Möchten Sie das Anlagegut löschen?", {u"AFATabellen.AnlageNr", u"AnlageWertänderungen.AnlageNr"}},
        {StammArtCode::Kostenstellen,
         82,
         u"Möchten Sie den Datensatz löschen?",
         {u"KostenstellenKontenBudget.Kostenstelle", u"KostenstellenPlanzahlen.Kostenstelle"}},
        {StammArtCode::UStKuerzel, 93, u"Möchten Sie den Datensatz löschen?", {}},
        {StammArtCode::GWG, 77, u"Möchten Sie den Datensatz löschen?", {}},
    };
    for (const Löschregel& r : regeln)
        if (r.Art == art)
            return &r;
    return nullptr;
}

}  // namespace

bool StammsatzLöschen(const Löschangaben& a)
{
    const Stammart* art = StammartSuchen(a.Art);
    const Löschregel* regel = löschregel(a.Art);
    if (!art || !regel || !OffenerMandant().MandantDatenbank)
        return false;
    // Tested before any query or question, so a user without the right gets no further.
    if (!BenutzerrechtPrüfen(regel->Recht))
        return false;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    const QString titel = Programm().Programmtitel + QStringLiteral(" - ") + a.Fenstertitel;
    // The lookup and the questions have their own try block ahead of the transaction, so no
    // transaction stays open while a message waits for an answer.
    try {
        if (a.Art == StammArtCode::Konten) {
            const QString konto = a.Schlüssel.toString();
            // An account that carries amounts in any year is refused before the question is asked;
            // the first year found goes into the message.
            if (const int16_t jahr = KontoBebuchtImJahr(db, konto); jahr != 0) {
                MsgBox(QStringLiteral("Auf dem Konto sind bereits Beträge verbucht!") + Z + QStringLiteral("Das Konto wurde bebucht im Jahr: ")
                           + QString::number(jahr) + Z + Z + QStringLiteral("Es ist daher keine Löschung möglich."),
                       vbInformation, a.Fenstertitel);
                return false;
            }
            if (MsgBox(QStringLiteral("Möchten Sie das folgende Konto wirklich löschen?") + Z + Z + QStringLiteral("Konto: ") + konto
                           + QStringLiteral("   Bezeichnung: ") + a.Bezeichnung,
                       vbYesNo | vbQuestion | vbDefaultButton1, titel)
                != vbYes)
                return false;
        } else if (MsgBox(S(regel->Frage), vbYesNo | vbQuestion, titel) != vbYes) {
            return false;
        }
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Löschen: ") + QString::number(f.Nummer) + Z + QStringLiteral("Beschreibung: ") + f.Beschreibung);
        return false;
    }

    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // The protocol's copy first, so that the marking below leaves it alone.
        if (a.Protokoll && art->MitProtokoll()) {
            Satzwerte kopie = a.Satz;
            kopie.Entfernen(QStringLiteral("LfdNr"));
            // Wins over the copied values, so the change date in the protocol becomes the time of
            // deletion.
            Satzwerte stempel;
            stempel.Setzen(S(u"Gelöscht_am"), Variant(a.Zeitpunkt));
            stempel.Setzen(S(u"Geändert_am"), Variant(a.Zeitpunkt));
            zeileEinfügen(db, art->Protokolltabelle, kopie, stempel);
            // Marks the earlier versions of the record as deleted. Later key transfers skip marked
            // rows, so a new record that gets the same number does not take over this history.
            db.Execute(QStringLiteral("UPDATE ") + art->Protokolltabelle + S(u" SET Gelöscht_am = ? WHERE NOT ISDATE(Gelöscht_am) AND ")
                           + art->ProtokollSchlüsselfeld + QStringLiteral(" = ?"),
                       dao::dbFailOnError, {Variant(a.Zeitpunkt), a.Satz.Wert(art->ProtokollSchlüsselfeld)});
        }
        // Dependent rows go before the record, so that at no point does a row refer to a key that
        // is gone. Each entry splits at the dot into table and field.
        for (const char16_t* abhängig : regel->Abhängige) {
            const QStringList teile = S(abhängig).split(QLatin1Char('.'));
            db.Execute(QStringLiteral("DELETE FROM ") + teile[0] + QStringLiteral(" WHERE ") + teile[1] + QStringLiteral(" = ?"),
                       dao::dbFailOnError, {a.Schlüssel});
        }
        // The same key value serves the dependents and the record's own row, so it must be the
        // value of the field that Zeilenschlüsselfeld names.
        db.Execute(QStringLiteral("DELETE FROM ") + art->Tabelle + QStringLiteral(" WHERE ") + Zeilenschlüsselfeld(a.Art)
                       + QStringLiteral(" = ?"),
                   dao::dbFailOnError, {a.Schlüssel});
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Löschen: ") + QString::number(f.Nummer) + Z + QStringLiteral("Beschreibung: ") + f.Beschreibung);
        return false;
    }
}

// ----- input aids of the masks ------------------------------------------------------------------

std::vector<int16_t> DauerbuchungenErzeugen(dao::Database& db, int16_t vorlagenNr, const std::vector<int16_t>& belegteMonate)
{
    // Indexed directly by month, which leaves element 0 unused; month numbers outside 1 to 12 are
    // ignored.
    bool belegt[13] = {};
    for (const int16_t m : belegteMonate)
        if (m >= 1 && m <= 12)
            belegt[m] = true;
    std::vector<int16_t> neu;
    // All missing months are added or none. There is no catch here: a dao::Fehler reaches the
    // caller, who then gets no list of new months.
    dao::Transaktion t(ArbeitsbereichHolen());
    for (int16_t m = 1; m <= 12; ++m) {
        if (belegt[m])
            continue;
        // Each new row starts on day 1. With months 1, 2 and 12 taken, the nine months from 3 to
        // 11 are inserted and returned in that order.
        db.Execute(QStringLiteral("INSERT INTO Dauerbuchungen (Monat, Tag, VorlagenNr) VALUES (?, 1, ?)"), dao::dbFailOnError,
                   {Variant(m), Variant(vorlagenNr)});
        neu.push_back(m);
    }
    t.Commit();
    return neu;
}
