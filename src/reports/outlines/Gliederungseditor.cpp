/*
 * Reads and changes the lines of the outlines kept in the table Gliederungstexte. An outline has
 * no record of its own: it consists of the lines that share a name and a kind, so copying,
 * renaming and deleting work on all those lines. Lines travel between table and window as plain
 * records through one pair of read and write helpers. A single line is edited in a begin, save or
 * cancel sequence, and saving without a begin does nothing. Changes check the user right first,
 * and database errors end here as a message or an empty result.
 */
#include "reports/outlines/Gliederungseditor.h"

#include <utility>

#include "core/Benutzerrechte.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Werte.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "reports/outlines/Gliederung.h"

namespace {

// True is stored as -1, so the descending order puts the variable lines (False) before the text
// lines. SortierNr is text, so "10" comes before "9". Showing, copying and moving share this
// query; that way the neighbour a line is exchanged with is the one seen next to it.
const QString Zeilenabfrage = QStringLiteral(
    "SELECT * FROM Gliederungstexte WHERE Name = ? AND Gliederungsart = ? ORDER BY Positionsart DESC, SortierNr ASC");

const QString Namensvorschlag = QStringLiteral("Neue Gliederung");

// Compares names without regard to letter case. With `nurArt` null an outline of either kind
// counts, otherwise only one of the kind pointed to.
bool Enthalten(const std::vector<Gliederungseintrag>& liste, const QString& name, const bool* nurArt)
{
    for (const Gliederungseintrag& e : liste)
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0 && (!nurArt || e.GuV == *nurArt))
            return true;
    return false;
}

QString Text(const Variant& v)
{
    // Null and the empty string become the same here; a text read as Null is written back as an
    // empty string.
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// An empty number is stored as Null.
Variant Zahl(const Variant& v)
{
    // Text of blanks only counts as empty too: "  " becomes Null, while "3" is passed on as it is.
    if (v.isNullOrEmpty() || (v.isString() && v.toString().trimmed().isEmpty()))
        return Variant::null();
    return v;
}

// Reads the current record, so the caller must have checked for the end of the set. Level and
// months stay variants to keep Null apart from 0. Name and kind are not part of the result;
// whoever writes a new line must set them.
Gliederungszeilenwerte ZeileAus(const dao::Recordset& rs)
{
    Gliederungszeilenwerte z;
    z.LfdNr = rs.Value(QStringLiteral("LfdNr")).toLong();
    z.Positionsart = rs.Value(QStringLiteral("Positionsart")).toBool();
    z.SortierNr = Text(rs.Value(QStringLiteral("SortierNr")));
    z.Text = Text(rs.Value(QStringLiteral("Text")));
    z.Gliederungsebene = rs.Value(QStringLiteral("Gliederungsebene"));
    z.NullUnterdrückung = rs.Value(QStringLiteral("NullUnterdrückung")).toBool();
    z.AutoNummerierung = rs.Value(QStringLiteral("AutoNummerierung")).toBool();
    z.Selektion = Text(rs.Value(QStringLiteral("Selektion")));
    z.Selektionsart = Text(rs.Value(QStringLiteral("Selektionsart")));
    z.Rechenart = rs.Value(QStringLiteral("Rechenart")).toBool();
    z.Kontenaufteilung = rs.Value(QStringLiteral("Kontenaufteilung")).toBool();
    z.VonBisVorgabe = rs.Value(QStringLiteral("VonBisVorgabe")).toBool();
    z.VonMonat = rs.Value(QStringLiteral("VonMonat"));
    z.BisMonat = rs.Value(QStringLiteral("BisMonat"));
    z.VariablenZuweisung = Text(rs.Value(QStringLiteral("VariablenZuweisung")));
    z.Rechenspalte1 = Text(rs.Value(QStringLiteral("Rechenspalte1")));
    z.Rechenspalte2 = Text(rs.Value(QStringLiteral("Rechenspalte2")));
    return z;
}

// Writes the fields of a line (not its running number, name and kind) into the edit buffer.
void ZeileIn(dao::Recordset& rs, const Gliederungszeilenwerte& z)
{
    rs.SetValue(QStringLiteral("Positionsart"), Variant(z.Positionsart));
    rs.SetValue(QStringLiteral("SortierNr"), Variant(z.SortierNr));
    rs.SetValue(QStringLiteral("Text"), Variant(z.Text));
    rs.SetValue(QStringLiteral("Gliederungsebene"), Zahl(z.Gliederungsebene));
    rs.SetValue(QStringLiteral("NullUnterdrückung"), Variant(z.NullUnterdrückung));
    rs.SetValue(QStringLiteral("AutoNummerierung"), Variant(z.AutoNummerierung));
    rs.SetValue(QStringLiteral("Selektion"), Variant(z.Selektion));
    rs.SetValue(QStringLiteral("Selektionsart"), Variant(z.Selektionsart));
    rs.SetValue(QStringLiteral("Rechenart"), Variant(z.Rechenart));
    rs.SetValue(QStringLiteral("Kontenaufteilung"), Variant(z.Kontenaufteilung));
    rs.SetValue(QStringLiteral("VonBisVorgabe"), Variant(z.VonBisVorgabe));
    rs.SetValue(QStringLiteral("VonMonat"), Zahl(z.VonMonat));
    rs.SetValue(QStringLiteral("BisMonat"), Zahl(z.BisMonat));
    rs.SetValue(QStringLiteral("VariablenZuweisung"), Variant(z.VariablenZuweisung));
    rs.SetValue(QStringLiteral("Rechenspalte1"), Variant(z.Rechenspalte1));
    rs.SetValue(QStringLiteral("Rechenspalte2"), Variant(z.Rechenspalte2));
}

// Opens an editable set holding at most one line. A number that no longer exists gives an empty
// set instead of an error, so callers test Eof first.
dao::RecordsetPtr ZeileÖffnen(dao::Database& db, int32_t lfdnr)
{
    return db.OpenRecordset(QStringLiteral("SELECT * FROM Gliederungstexte WHERE LfdNr = ?"), dao::RecordsetTyp::Dynaset, 0,
                            {Variant(lfdnr)});
}

}  // namespace

std::vector<Gliederungseintrag> GliederungslisteLaden(dao::Database& gdb)
{
    std::vector<Gliederungseintrag> liste;
    try {
        // The condition leaves out lines whose name is Null or empty. A name used in both kinds
        // gives two entries, and True being -1 puts the GuV kind first.
        dao::RecordsetPtr rs = gdb.OpenRecordset(
            QStringLiteral("SELECT DISTINCT Name, Gliederungsart FROM Gliederungstexte WHERE Name > '' ORDER BY Gliederungsart, Name"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            liste.push_back({rs->Value(0).toString(), rs->Value(1).toBool()});
    } catch (const dao::Fehler&) {
        // A list broken off halfway would let a taken name pass as free, so nothing is returned
        // instead.
        liste.clear();
    }
    return liste;
}

QString GliederungsnamenVorschlag(const std::vector<Gliederungseintrag>& liste)
{
    QString name = Namensvorschlag;
    // If "Neue Gliederung" and "neue gliederung1" are taken, n = 1 gives a taken name and n = 2
    // gives "Neue Gliederung2", which ends the loop. If all are taken the result ends in 50 and is
    // itself taken; GliederungsnameFehler then refuses it.
    for (int n = 1; n <= 50 && Enthalten(liste, name, nullptr); ++n)
        name = Namensvorschlag + QString::number(n);
    return name;
}

QString GliederungsnameFehler(const std::vector<Gliederungseintrag>& liste, const QString& name, bool guv, Gliederungsaktion aktion)
{
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie einen Namen für die Gliederung an.");
    // A new outline or a copy must be unique across both kinds. A rename looks only at the chosen
    // kind, so a GuV outline may become a Bilanz outline of the same name if no Bilanz outline has
    // it yet.
    if (Enthalten(liste, name, aktion == Gliederungsaktion::Umbenennen ? &guv : nullptr))
        return QStringLiteral("Die angegebene Gliederung ist bereits vorhanden.\rBitte geben Sie einen noch nicht vorhandenen Namen für die "
                              "Aktion an.");
    return {};
}

bool GliederungsaktionAusführen(dao::Database& gdb, Gliederungsaktion aktion, const Gliederungseintrag& aktuelle, const QString& name,
                                bool guv, bool standardtexte)
{
    // The outline database is shared by all clients: a new outline or a copy needs right 84, a
    // rename right 85.
    if (!BenutzerrechtPrüfen(aktion == Gliederungsaktion::Umbenennen ? 85 : 84))
        return false;
    if (aktion == Gliederungsaktion::Neu) {
        StandardGliederungAnlegen(guv, standardtexte, name, gdb);
        // The creation call hands back nothing that is used here, so success is judged by reading
        // the lines back: at least one must exist.
        return !GliederungszeilenLesen(gdb, {name, guv}).empty();
    }
    try {
        // An error below leaves the block before Commit, so a half-copied outline is not kept.
        dao::Transaktion t(ArbeitsbereichHolen());
        if (aktion == Gliederungsaktion::Kopieren) {
            // The copy keeps the kind of the outline it copies.
            dao::RecordsetPtr quelle = gdb.OpenRecordset(Zeilenabfrage, dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                         {Variant(aktuelle.Name), Variant(aktuelle.GuV)});
            // The condition is never true: the set starts empty and serves only to append lines.
            dao::RecordsetPtr ziel = gdb.OpenRecordset(QStringLiteral("SELECT * FROM Gliederungstexte WHERE 1 = 0"), dao::RecordsetTyp::Dynaset);
            for (; !quelle->Eof(); quelle->MoveNext()) {
                ziel->AddNew();
                // ZeileIn leaves out the running number, so a copied line does not take over the
                // one of its source.
                ZeileIn(*ziel, ZeileAus(*quelle));
                ziel->SetValue(QStringLiteral("Name"), Variant(name));
                ziel->SetValue(QStringLiteral("Gliederungsart"), Variant(aktuelle.GuV));
                ziel->Update();
            }
        } else {
            // Name and kind stand in every line, so all lines of the outline are updated together.
            // dbFailOnError makes a line that cannot be changed raise an error instead of being
            // passed over.
            gdb.Execute(QStringLiteral("UPDATE Gliederungstexte SET Name = ?, Gliederungsart = ? WHERE Name = ? AND Gliederungsart = ?"),
                        dao::dbFailOnError, {Variant(name), Variant(guv), Variant(aktuelle.Name), Variant(aktuelle.GuV)});
        }
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox((aktion == Gliederungsaktion::Kopieren ? QStringLiteral("Fehler beim Kopieren der Gliederung!\r\r")
                                                      : QStringLiteral("Fehler beim Umbenennen der Gliederung!\r\r")) +
                   dao::Fehlerzeilen(f),
               vbOKOnly | vbExclamation);
        return false;
    }
}

bool GliederungLöschen(dao::Database& gdb, const Gliederungseintrag& aktuelle)
{
    if (!BenutzerrechtPrüfen(86))
        return false;
    // The question comes before the transaction starts, so no transaction is held open while the
    // user decides.
    if (MsgBox(QStringLiteral("Möchten Sie die aktuelle Gliederung löschen?\rName: ") + aktuelle.Name,
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Gliederung löschen")) != vbYes)
        return false;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        // Removing all its lines removes the outline, which then no longer appears in
        // GliederungslisteLaden.
        gdb.Execute(QStringLiteral("DELETE * FROM Gliederungstexte WHERE Name = ? AND Gliederungsart = ?"), dao::dbFailOnError,
                    {Variant(aktuelle.Name), Variant(aktuelle.GuV)});
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Löschen der Gliederung!\r\r") + dao::Fehlerzeilen(f), vbOKOnly | vbExclamation);
        return false;
    }
}

QStringList GliederungsvariablenLesen(dao::Database& gdb, const Gliederungseintrag& g)
{
    QStringList namen;
    try {
        dao::RecordsetPtr rs = gdb.OpenRecordset(
            QStringLiteral("SELECT DISTINCT VariablenZuweisung FROM Gliederungstexte WHERE VariablenZuweisung > '' AND Name = ? AND "
                           "Gliederungsart = ?"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(g.Name), Variant(g.GuV)});
        QStringList werte;
        for (; !rs->Eof(); rs->MoveNext())
            werte << Text(rs->Value(0)).trimmed();
        // One field may name several variables separated by commas. The values "A, B" and "b,C"
        // are joined to "A, B,b,C" and give A, B and C: parts are trimmed, empty parts skipped,
        // and "b" counts as a repeat of "B".
        for (const QString& teil : werte.join(QLatin1Char(',')).split(QLatin1Char(','))) {
            const QString n = teil.trimmed();
            if (!n.isEmpty() && !namen.contains(n, Qt::CaseInsensitive))
                namen << n;
        }
    } catch (const dao::Fehler&) {
        namen.clear();
    }
    return namen;
}

// Walks through the condition once, character by character, and remembers the quote sign it is
// inside of. "Betrag > ? AND Text = 'wer?'" with the value 10.5 becomes "Betrag > 10.5 AND Text =
// 'wer?'".
QString BedingungMitWerten(const QString& bedingung, const std::vector<Variant>& werte)
{
    auto literal = [](const Variant& v) -> QString {
        if (v.isNullOrEmpty())
            return QStringLiteral("Null");
        if (v.isBool())
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (v.isDate()) {
            const Date d = v.toDate();
            // Month comes first and the parts are padded with zeros: 5 March 2024 gives
            // #03-05-2024#.
            return QStringLiteral("#%1-%2-%3#").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.year(), 4, 10,
                                                                                                                                 QLatin1Char('0'));
        }
        // QString::number writes a decimal point whatever the regional settings. A string of
        // digits is excluded here, so "4711" stays a quoted text.
        if (v.isNumeric() && !v.isString())
            return QString::number(v.toDouble(), 'g', 15);
        return SQLText(v.toString());
    };
    QString aus;
    size_t n = 0;
    QChar inQuote;
    for (const QChar c : bedingung) {
        if (!inQuote.isNull()) {
            // A doubled quote sign inside a text closes and reopens it at once, so the characters
            // after it still count as quoted.
            if (c == inQuote)
                inQuote = QChar();
            aus += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('#')) {
            // The number sign encloses date literals and is treated like a quote, so its content
            // is copied unchanged.
            inQuote = c;
            aus += c;
        } else if (c == QLatin1Char('?') && n < werte.size()) {
            // Values are used up in the order of the question marks. A question mark beyond the
            // last value stays as it is, and surplus values are ignored.
            aus += literal(werte[n++]);
        } else {
            aus += c;
        }
    }
    return aus;
}

Gliederungswerkzeuge GliederungswerkzeugeErmitteln(bool gebunden, int zeilen, bool textzeile, bool erzwingen, int gliederungen)
{
    // A loaded outline without lines switches most tools off unless `erzwingen` is set. Without a
    // loaded set the count of lines does not matter.
    const bool mitZeilen = !gebunden || zeilen > 0 || erzwingen;
    Gliederungswerkzeuge w;
    // Without a loaded set both stay off although `mitZeilen` is true; only `erzwingen` below
    // turns them on then.
    w.NeuText = w.NeuVariable = gebunden && mitZeilen;
    w.Einfügen = w.Ändern = w.Löschen = mitZeilen;
    if (erzwingen)
        w.NeuText = w.NeuVariable = true;
    w.Schließen = true;
    // The level buttons need a text line even with `erzwingen`, and managing outlines depends on
    // the list alone.
    w.EbeneKnöpfe = mitZeilen && textzeile;
    w.Verschieben = mitZeilen;
    w.GliederungVerwalten = gliederungen > 0;
    return w;
}

std::vector<Gliederungszeilenwerte> GliederungszeilenLesen(dao::Database& gdb, const Gliederungseintrag& g)
{
    std::vector<Gliederungszeilenwerte> zeilen;
    try {
        dao::RecordsetPtr rs = gdb.OpenRecordset(Zeilenabfrage, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(g.Name), Variant(g.GuV)});
        for (; !rs->Eof(); rs->MoveNext())
            zeilen.push_back(ZeileAus(*rs));
    } catch (const dao::Fehler&) {
        // Lines read before an error are dropped, so the caller gets the whole outline or nothing.
        zeilen.clear();
    }
    return zeilen;
}

// Only a reference to the database is kept, so the connection must stay open longer than this
// object.
Gliederungszeilenarbeit::Gliederungszeilenarbeit(dao::Database& gdb, Gliederungseintrag g, QString titel)
    : db_(gdb), gliederung_(std::move(g)), titel_(std::move(titel))
{
}

Gliederungszeilenarbeit::~Gliederungszeilenarbeit() = default;

bool Gliederungszeilenarbeit::NeuBeginnen(bool textzeile, const QString& sortierNr, const Gliederungszeilenwerte* vorlage,
                                          Gliederungszeilenwerte& zeile)
{
    if (!BenutzerrechtPrüfen(84))
        return false;
    // A template brings its own kind and sort number, so `textzeile` and `sortierNr` are used only
    // without one. The running number is set to 0 in both cases, since the line does not exist
    // yet.
    zeile = vorlage ? *vorlage : Gliederungszeilenwerte{};
    zeile.LfdNr = 0;
    if (!vorlage) {
        zeile.Positionsart = textzeile;
        zeile.SortierNr = sortierNr;
    }
    // Lets go of the set of an earlier change, because Speichern takes a filled `rs_` as a change
    // in progress when it cleans up after an error. Nothing is written to the table until then.
    rs_.reset();
    aktiv_ = neu_ = true;
    return true;
}

bool Gliederungszeilenarbeit::ÄndernBeginnen(int32_t lfdnr, Gliederungszeilenwerte& zeile)
{
    // Without the right the method leaves before touching any state, so work already begun goes
    // on.
    if (!BenutzerrechtPrüfen(85))
        return false;
    try {
        dao::RecordsetPtr rs = ZeileÖffnen(db_, lfdnr);
        // 3021 is the engine's number for "no current record". Throwing it sends a line deleted
        // meanwhile through the same message as other read errors.
        if (rs->Eof())
            throw dao::Fehler(3021);
        zeile = ZeileAus(*rs);
        // The set stays open until the save or the cancel, since the check for changes by others
        // needs the line as read here.
        rs_ = std::move(rs);
        aktiv_ = true;
        neu_ = false;
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Versuch, die Daten zu ändern!\r\r") + dao::Fehlerzeilen(f), vbOKOnly | vbExclamation);
        // A failed start also ends work begun earlier, so Aktiv() is false afterwards.
        Abbrechen();
        return false;
    }
}

bool Gliederungszeilenarbeit::Speichern(Gliederungszeilenwerte& zeile)
{
    if (!aktiv_)
        return false;
    try {
        if (neu_) {
            dao::RecordsetPtr rs = db_.OpenRecordset(QStringLiteral("SELECT * FROM Gliederungstexte WHERE 1 = 0"), dao::RecordsetTyp::Dynaset);
            rs->AddNew();
            ZeileIn(*rs, zeile);
            rs->SetValue(QStringLiteral("Name"), Variant(gliederung_.Name));
            rs->SetValue(QStringLiteral("Gliederungsart"), Variant(gliederung_.GuV));
            rs->Update();
            // After adding a record the set does not stand on it. Only the move to the last
            // modified record lets the number given by the database be read back into `zeile`.
            rs->SetBookmark(rs->LastModified());
            zeile.LfdNr = rs->Value(QStringLiteral("LfdNr")).toLong();
        } else {
            // The edit buffer starts from the line as read: another station's change meanwhile
            // refuses the write (3197).
            rs_->Edit();
            ZeileIn(*rs_, zeile);
            rs_->Update();
        }
    } catch (const dao::Fehler& f) {
        // Only a change has a set here. Its open edit buffer is discarded so that the next attempt
        // can call Edit again, and an error in doing so must not hide the one shown below.
        if (rs_)
            try {
                rs_->CancelUpdate();
            } catch (const dao::Fehler&) {
            }
        MsgBox(QStringLiteral("Fehler beim Speichern der Daten!\r") + dao::Fehlerzeilen(f), vbOKOnly | vbInformation, titel_);
        // The work stays active and `zeile` keeps the input, so the user can try again or cancel.
        return false;
    }
    Abbrechen();
    return true;
}

void Gliederungszeilenarbeit::Abbrechen()
{
    // Releases the line and clears both flags. Speichern ends with this too, so each save needs a
    // new begin.
    rs_.reset();
    aktiv_ = neu_ = false;
}

bool GliederungsebeneÄndern(dao::Database& gdb, int32_t lfdnr, int richtung)
{
    if (!BenutzerrechtPrüfen(87))
        return false;
    try {
        dao::RecordsetPtr rs = ZeileÖffnen(gdb, lfdnr);
        // A missing line or a variable line, which has no level to change, gives false without a
        // message.
        if (rs->Eof() || !rs->Value(QStringLiteral("Positionsart")).toBool())
            return false;
        const Variant alt = rs->Value(QStringLiteral("Gliederungsebene"));
        const int ebene = alt.isNullOrEmpty() ? 0 : alt.toLong();
        // An empty level counts as 0, so raising it gives 1. Lowering 0 gives -1 and raising 3
        // gives 4; both are refused below. A direction of 0 counts as raising.
        const int neu = ebene + (richtung < 0 ? -1 : 1);
        if (neu < 0 || neu > 3)
            return false;
        rs->Edit();
        rs->SetValue(QStringLiteral("Gliederungsebene"), Variant(int16_t(neu)));
        rs->Update();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Speichern der Daten!\r") + dao::Fehlerzeilen(f), vbOKOnly | vbInformation);
        return false;
    }
}

bool GliederungszeileVerschieben(dao::Database& gdb, const Gliederungseintrag& g, int32_t lfdnr, int richtung)
{
    if (!BenutzerrechtPrüfen(87))
        return false;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        dao::RecordsetPtr rs = gdb.OpenRecordset(Zeilenabfrage, dao::RecordsetTyp::Dynaset, 0, {Variant(g.Name), Variant(g.GuV)});
        // Bookmarks are collected in display order, so the neighbour is the entry before or after
        // and can be reached again later.
        std::vector<QByteArray> folge;
        int hier = -1;
        for (; !rs->Eof(); rs->MoveNext()) {
            if (rs->Value(QStringLiteral("LfdNr")).toLong() == lfdnr)
                hier = int(folge.size());
            folge.push_back(rs->Bookmark());
        }
        const int dort = hier + (richtung < 0 ? -1 : 1);
        // `hier` must be tested itself: for a line not found it is -1, and moving down would make
        // `dort` 0, a valid place. The first line cannot go up nor the last one down.
        if (hier < 0 || dort < 0 || dort >= int(folge.size()))
            return false;
        // The contents change places; each line keeps its running number and sort number.
        rs->SetBookmark(folge[size_t(hier)]);
        // Both lines are read before either is written; otherwise the second write would put back
        // contents already replaced.
        const Gliederungszeilenwerte a = ZeileAus(*rs);
        rs->SetBookmark(folge[size_t(dort)]);
        const Gliederungszeilenwerte b = ZeileAus(*rs);
        // Takes the record by value, so setting the sort number of the place leaves `a` and `b`
        // untouched for the other write.
        auto schreiben = [&](const QByteArray& wo, Gliederungszeilenwerte z, const QString& sortierNr) {
            rs->SetBookmark(wo);
            rs->Edit();
            z.SortierNr = sortierNr;
            ZeileIn(*rs, z);
            rs->Update();
        };
        // With A at 10 and B at 20, moving A down leaves B at 10 and A at 20. The running numbers
        // stay with the places, so the moved contents are afterwards found under the neighbour's
        // number.
        schreiben(folge[size_t(hier)], b, a.SortierNr);
        schreiben(folge[size_t(dort)], a, b.SortierNr);
        // Both writes count only together: a failure of the second one must not leave the same
        // contents in two lines.
        t.Commit();
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Speichern der Daten!\r") + dao::Fehlerzeilen(f), vbOKOnly | vbInformation);
        return false;
    }
}

bool GliederungszeileLöschen(dao::Database& gdb, int32_t lfdnr, const QString& fenstertitel)
{
    if (!BenutzerrechtPrüfen(86))
        return false;
    if (MsgBox(QStringLiteral("Möchten Sie den Datensatz löschen?"), vbYesNo | vbQuestion,
               Programm().Programmtitel + QStringLiteral(" - ") + fenstertitel) != vbYes)
        return false;
    try {
        // A single statement on a single line, so no transaction is opened around it. A number
        // that no line holds deletes nothing and still gives true.
        gdb.Execute(QStringLiteral("DELETE * FROM Gliederungstexte WHERE LfdNr = ?"), dao::dbFailOnError, {Variant(lfdnr)});
        return true;
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Löschen der Daten!\r") + dao::Fehlerzeilen(f), vbOKOnly | vbExclamation);
        return false;
    }
}
