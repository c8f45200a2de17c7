/*
 * Works out which files belong to a backup set, under which names they go into an archive and
 * where an entry returns to, without opening a file itself. MaskentabelleBauen fixes the row
 * numbers on which the rest depends. EintragZuordnen stores such a number in a list row, and
 * preselection, version comparison and sorting read it, so the assignment has to come first. Copy
 * names are built by Kopiename and undone by Zielname and Versionsstamm; these rely on the same
 * mark and on a fixed ending of four characters.
 */
#include "comdlg/Sicherungssatz.h"

#include <algorithm>

namespace comdlg {

namespace {

// Building and recognising copy names both use this mark. With a different text, copies in
// existing archives would be taken for files of their own.
const QString KopieMarke = QStringLiteral("_(Kopie_");

struct Kategoriewahl {
    // Upper-case masks, compared as whole text and not as wildcards: "*.MDB" here does not catch
    // "QZBU*.MDB", so the order of the table does not decide.
    QStringList muster;
    QString kategorie;
    QString beispiel;
    QString hinweis;
};

const std::vector<Kategoriewahl>& Kategorien()
{
    static const std::vector<Kategoriewahl> k = {
        {{QStringLiteral("QZBU*.MDB")}, QStringLiteral("Mandant|QZBU###*.MDB"), QStringLiteral("QZBuchSicherungAlles.Zip"), QStringLiteral(" (QZ-Buch 19 oder älter)")},
        {{QStringLiteral("QZKA*.MDB")}, QStringLiteral("Mandant|QZKA###*.MDB"), QStringLiteral("QZKasseSicherungAlles.Zip"), QStringLiteral(" (QZ-Kasse 11 oder älter)")},
        {{QStringLiteral("QZHA*.MDB")}, QStringLiteral("Mandant|QZHA###*.MDB"), QStringLiteral("QZHausSicherungAlles.Zip"), QStringLiteral(" (QZ-Haus 1.0)")},
        {{QStringLiteral("*.LST"), QStringLiteral("*.CRD"), QStringLiteral("*.LBL")}, QStringLiteral("Report"), {}, {}},
        {{QStringLiteral("*.LSP"), QStringLiteral("*.CRP"), QStringLiteral("*.LBP")}, QStringLiteral("Druckereinstellung"), {}, {}},
        {{QStringLiteral("*.INI")}, QStringLiteral("Einstellung"), {}, {}},
        {{QStringLiteral("*.IZW")}, QStringLiteral("Importzuweisung"), {}, {}},
        {{QStringLiteral("GLIEDERUNGQZBUCH*.MDB")}, QStringLiteral("Gliederung"), {}, {}},
        {{QStringLiteral("*.CB2"), QStringLiteral("*.CHG")}, QStringLiteral("Menülayout"), {}, {}},
        {{QStringLiteral("*.GRD")}, QStringLiteral("Tabellenlayout"), {}, {}},
        {{QStringLiteral("*.LL")}, QStringLiteral("Briefhistorie"), {}, {}},
        {{QStringLiteral("*.TXT")}, QStringLiteral("Maskendateien"), {}, {}},
        {{QStringLiteral("*.MDB")}, QStringLiteral("QZ-Fakt-Datenbank"), QStringLiteral("QZFaktSicherungAlles.Zip"), QStringLiteral(" (QZ-Fakt 14 oder älter)")},
        {{QStringLiteral("*.EXTERN.BAK")}, QStringLiteral("QZ-Fakt-Datenbank extern"), {}, {}},
    };
    return k;
}

} // namespace

Produkt ProduktErkennen(const QString& anwendung)
{
    const std::pair<const char*, const char*> tabelle[] = {
        {"QZ-BUCH", "QZBU"}, {"QZ-KASSE", "QZKA"}, {"QZ-HAUS", "QZHA"}, {"QZ-LOHN", "QZLO"},
        {"QZ-FAKT", nullptr}, {"QZ-DATEV", nullptr}, {"QZ-DTA", nullptr}, {"QZ-FILE", nullptr},
    };
    // The first name contained in the text wins, in any case. A null mask marks products without
    // numbered clients; an unknown application gets an empty mask too, but keeps the numbering.
    for (const auto& [name, maske] : tabelle)
        if (anwendung.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
            return maske ? Produkt{QString::fromLatin1(maske), true} : Produkt{QString(), false};
    return Produkt{QString(), true};
}

Maskentabelle MaskentabelleBauen(const QString& hauptDatei, const QString& sicherungsMaske,
                                 const QString& reportVerzeichnis, bool mandantNrAnzeigen)
{
    // With the report folder "/rep/", the masks "/dat/QZBU*.MDB;*.LST" give row 1 with "/dat/",
    // "QZBU*.MDB" and the client category, and row 2 with "/rep/", "*.LST" and "Report". Empty
    // parts are skipped and take no row number.
    Maskentabelle t;
    t.Zeilen.push_back(Maskenzeile{VerzeichnisAusPfad(hauptDatei, reportVerzeichnis), DateinameAusPfad(hauptDatei),
                                   mandantNrAnzeigen ? QStringLiteral("Aktueller Mandant") : QStringLiteral("Aktuelle Datenbank")});
    if (t.Zeilen[0].Muster.isEmpty())
        t.Zeilen[0].Muster = hauptDatei;
    for (const QString& teil : TextTeilen(sicherungsMaske, QStringLiteral(";"))) {
        if (teil.isEmpty())
            continue;
        Maskenzeile z;
        z.Verzeichnis = VerzeichnisAusPfad(teil, reportVerzeichnis);
        // The pattern is what follows the mask entry's own folder (none: the whole entry).
        qsizetype ende = -1;
        // Searches backwards for the last separator; a colon counts as well, so "C:*.INI" gives
        // "*.INI". Without a separator ende stays -1 and mid(0) keeps the whole entry.
        for (qsizetype i = teil.size() - 1; i >= 0 && ende < 0; --i)
            if (teil.at(i) == u'/' || teil.at(i) == u'\\' || teil.at(i) == u':')
                ende = i;
        z.Muster = teil.mid(ende + 1);
        const QString groß = z.Muster.toUpper();
        for (const Kategoriewahl& k : Kategorien())
            if (k.muster.contains(groß)) {
                z.Kategorie = k.kategorie;
                // A later mask with an example replaces the one before it, so the last such mask
                // decides the tip. A mask without a known category still gets its row, with an
                // empty category.
                if (!k.beispiel.isEmpty()) {
                    t.Beispielarchiv = k.beispiel;
                    t.Altversionshinweis = k.hinweis;
                }
                break;
            }
        t.Zeilen.push_back(z);
    }
    return t;
}

QString ArchivDateiname(const QString& zipDateiname, int satz, const QString& hauptsatzname)
{
    switch (satz) {
    case 0: return zipDateiname + QStringLiteral("Alles.ZIP");
    case 1: return zipDateiname + hauptsatzname + QStringLiteral(".ZIP");
    case 2: return zipDateiname + QStringLiteral("Zusatz.ZIP");
    default: return {};
    }
}

std::vector<int> MaskenzeilenDesSatzes(int satz, int letzteZeile)
{
    std::vector<int> zeilen;
    // With letzteZeile 4, set 0 gives rows 1 to 4, set 1 row 1, set 2 rows 2 to 4 and set 3 none.
    // Row 0, the main file, is never returned, and a table without masks gives an empty list.
    const int von = satz == 2 ? 2 : 1;
    const int bis = satz == 1 ? std::min(1, letzteZeile) : (satz == 3 ? 0 : letzteZeile);
    for (int i = von; i <= bis; ++i)
        zeilen.push_back(i);
    return zeilen;
}

QString Kopiename(const QString& name, int k)
{
    // The cut is always four characters before the end, whatever the extension: "BRIEF.LL" becomes
    // "BRIE_(Kopie_1)F.LL". Zielname joins the same two pieces again, so the plain name still
    // comes back whole.
    return name.left(name.size() - 4) + KopieMarke + QString::number(k) + u')' + name.right(4);
}

QString FreierEintragsname(const QString& name, const QStringList& vorhanden)
{
    QString kandidat = name;
    // Each candidate is built from the plain name, so marks do not pile up. If QZBU001.MDB and
    // QZBU001_(KOPIE_1).MDB are taken, the result is QZBU001_(Kopie_2).MDB. Entries of `vorhanden`
    // not in upper case would be missed.
    for (int k = 1; vorhanden.contains(kandidat.toUpper()); ++k)
        kandidat = Kopiename(name, k);
    return kandidat;
}

bool IstKopie(const QString& eintrag)
{
    return eintrag.contains(KopieMarke, Qt::CaseInsensitive);
}

QString Zielname(const QString& eintrag)
{
    const qsizetype p = eintrag.indexOf(KopieMarke, 0, Qt::CaseInsensitive);
    if (p < 0)
        return eintrag;
    return eintrag.left(p) + eintrag.right(4);
}

QString Versionsstamm(const QString& name)
{
    QString stamm = name.toUpper().left(name.size() - 4);
    const qsizetype p = stamm.indexOf(KopieMarke.toUpper());
    if (p >= 0)
        stamm = stamm.left(p);
    return stamm;
}

void EintragZuordnen(DateilisteZeile& zeile, const Maskentabelle& tabelle)
{
    const QString name = Zielname(zeile.Datei);
    // Starts at 1 because row 0 is the main file and not a mask. The first matching row wins, so
    // the order of the caller's masks decides where an entry is restored; without a match the list
    // row stays unchanged.
    for (size_t i = 1; i < tabelle.Zeilen.size(); ++i) {
        const Maskenzeile& m = tabelle.Zeilen[i];
        QString bezeichnung, namensmuster;
        KategorieTeilen(m.Kategorie, bezeichnung, namensmuster);
        const QString muster = m.Muster == u"*.*" ? QStringLiteral("*") : m.Muster;
        // A name pattern in the category replaces the mask itself: for "Mandant|QZBU###*.MDB" the
        // mask QZBU*.MDB is not consulted.
        const bool passt = namensmuster.isEmpty() ? MusterPasst(name, muster) : NamensmusterPasst(name, namensmuster);
        if (passt) {
            zeile.Speicherort = m.Verzeichnis;
            zeile.Art = bezeichnung;
            zeile.Maskenzeile = static_cast<int>(i);
            return;
        }
    }
}

bool KopienVorhanden(const Dateiliste& liste)
{
    return std::any_of(liste.begin(), liste.end(), [](const DateilisteZeile& z) { return IstKopie(z.Datei); });
}

namespace {

bool Vorbelegt(const DateilisteZeile& z, int vorbelegung, const QString& hauptMuster)
{
    switch (vorbelegung) {
    case VorbelegungAlle: return true;
    case VorbelegungAlleMandanten: return z.Maskenzeile == 1;
    // Compares the entry name as it stands, so a copy such as QZBU001_(Kopie_1).MDB is not
    // preselected as the current database.
    case VorbelegungAktuell: return z.Datei.toUpper() == hauptMuster.toUpper();
    case VorbelegungZusatz: return z.Maskenzeile >= 2;
    default: return false;
    }
}

// Two rows hold versions of one file: same mask row, same extension, same stem. The stem is
// compared whole, so QZBU100.MDB and QZBU1000.MDB are different files.
bool GleicheDatei(const DateilisteZeile& a, const DateilisteZeile& b)
{
    return a.Maskenzeile == b.Maskenzeile && a.Datei.right(4).toUpper() == b.Datei.right(4).toUpper()
        && Versionsstamm(a.Datei) == Versionsstamm(b.Datei);
}

} // namespace

void VorauswahlSetzen(Dateiliste& liste, int vorbelegung, bool nurGeändert, bool sichern, const QString& hauptMuster)
{
    for (DateilisteZeile& z : liste) {
        z.Aktion = Vorbelegt(z, vorbelegung, hauptMuster);
        // Replaces the preselection instead of narrowing it. Vom is read as a yes/no value here,
        // while the restore part below reads the same column as date and time.
        if (sichern && nurGeändert)
            z.Aktion = z.Vom.toBool();
    }
    if (sichern || !KopienVorhanden(liste))
        return;
    // Of several versions of one file only the newest stays selected.
    for (size_t r = 0; r < liste.size(); ++r) {
        if (!liste[r].Aktion)
            continue;
        for (size_t b = 0; b < liste.size(); ++b) {
            if (b == r || !liste[b].Aktion || !GleicheDatei(liste[r], liste[b]))
                continue;
            // With equal times the row compared against is dropped, so the upper one stays. For
            // versions of the 3rd, 5th and 4th in rows 0 to 2, row 0 yields to row 1, then row 1
            // drops row 2.
            const bool bNeuer = liste[b].Vom.toDateTime() > liste[r].Vom.toDateTime();
            (bNeuer ? liste[r] : liste[b]).Aktion = false;
            if (bNeuer)
                break;
        }
    }
}

void AndereVersionenAbwählen(Dateiliste& liste, size_t r)
{
    // Unticking a row changes nothing in the others; dates play no part here, the row the user
    // ticked wins.
    if (r >= liste.size() || !liste[r].Aktion)
        return;
    for (size_t b = 0; b < liste.size(); ++b)
        if (b != r && GleicheDatei(liste[r], liste[b]))
            liste[b].Aktion = false;
}

void DateilisteSortieren(Dateiliste& liste)
{
    std::stable_sort(liste.begin(), liste.end(), [](const DateilisteZeile& a, const DateilisteZeile& b) {
        if (a.Maskenzeile != b.Maskenzeile)
            return a.Maskenzeile < b.Maskenzeile;
        // Names compare character by character: the plain name comes before its copies, and
        // _(Kopie_10) before _(Kopie_2).
        return a.Datei.compare(b.Datei, Qt::CaseInsensitive) < 0;
    });
}

} // namespace comdlg
