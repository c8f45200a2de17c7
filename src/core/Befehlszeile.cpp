/*
 * Joins the program arguments into one line, splits that line at switch slashes and turns the
 * parts into start-up values. Splitting and evaluating are separate steps: the word list decides
 * only where a slash may split, while the tests in BefehlszeileAuswerten decide what a part means.
 * The remaining functions stand alone: they check texts for numbers and dates, or look for used
 * and free client numbers among the files of a directory.
 */
#include "core/Befehlszeile.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "base/Variant.h"
#include "core/Mandantendateien.h"

namespace {

// NOMENU is here for splitting only: BefehlszeileAuswerten has no branch for it, because
// OhneMenülayoutVerlangt searches the whole line.
const QStringList& schalterwörter()
{
    static const QStringList wörter = {QStringLiteral("NR:"), QStringLiteral("NOSATZSPERRE"), QStringLiteral("DLW:"),
                                       QStringLiteral("EXCLUSIV"), QStringLiteral("NOSPEICHERNMENU"),
                                       QStringLiteral("NOMENU")};
    return wörter;
}

// Near the end of the line mid() gives a shorter text, which matches no word, so `ab` may point
// just past the last character.
bool schalterFolgt(const QString& zeile, qsizetype ab)
{
    for (const QString& w : schalterwörter())
        if (zeile.mid(ab, w.size()).compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString BefehlszeileBilden(const QStringList& argumente)
{
    // An argument with a blank was one word on the caller's side: it is quoted, so that the
    // line splits it no further ("/DLW:/home/anna/Meine Bücher").
    QStringList teile;
    // An argument that already holds a quote stays as it is, since another pair around it would
    // switch quoting off in its middle.
    for (const QString& a : argumente)
        teile << (a.contains(u' ') && !a.contains(u'"') ? u'"' + a + u'"' : a);
    return teile.join(u' ');
}

namespace {
bool istDatenverzeichnisteil(const QString& teil)
{
    return teil.trimmed().startsWith(QStringLiteral("DLW:"), Qt::CaseInsensitive);
}
} // namespace

// Every splitting "/" closes the part before it, even an empty one: "/EXCLUSIV/NOSATZSPERRE" gives
// "", "EXCLUSIV" and "NOSATZSPERRE".
QStringList BefehlszeileTeilen(const QString& zeile)
{
    QStringList teile;
    QString teil;
    bool inAnführung = false;
    for (qsizetype i = 0; i < zeile.size(); ++i) {
        const QChar c = zeile[i];
        // Quotes only switch the state and are left out of the parts. After a quote that is never
        // closed, nothing splits up to the end of the line, except a "/" directly behind that
        // quote.
        if (c == u'"') {
            inAnführung = !inAnführung;
            continue;
        }
        // A word starts at the beginning or after a blank; an opening quote belongs to its word.
        qsizetype j = i - 1;
        while (j >= 0 && zeile[j] == u'"')
            --j;
        // Inside quotes only a "/" directly after the opening quote starts a word, so a blank
        // followed by "/" in a quoted path does not split. Reading zeile[i - 1] needs no bounds
        // check: inAnführung can be true only after an earlier quote, so i is at least 1.
        const bool wortanfang = (j < 0 || zeile[j].isSpace()) && (!inAnführung || zeile[i - 1] == u'"');
        // A "/" inside a data folder is part of its path; elsewhere a switch word right after
        // a "/" starts a switch of its own ("/EXCLUSIV/NOSATZSPERRE").
        if (c == u'/'
            && (wortanfang || (!inAnführung && !istDatenverzeichnisteil(teil) && schalterFolgt(zeile, i + 1)))) {
            teile << teil.trimmed();
            teil.clear();
            continue;
        }
        teil += c;
    }
    teile << teil.trimmed();
    return teile;
}

Befehlszeilenangaben BefehlszeileAuswerten(const QString& zeile)
{
    Befehlszeilenangaben a;
    if (zeile.trimmed().isEmpty())
        return a;
    for (const QString& teil : BefehlszeileTeilen(zeile)) {
        // A data folder is taken whole, whatever its path holds ("/home/anna/Nr:7").
        if (istDatenverzeichnisteil(teil)) {
            // The part is already trimmed, so "DLW:" fills exactly its first four characters.
            a.Datenverzeichnis = teil.mid(4).trimmed();
        } else if (const qsizetype p = teil.indexOf(QStringLiteral("NR:"), 0, Qt::CaseInsensitive); p >= 0) {
            const double wert = std::round(Val(teil.mid(p + 3)));
            // The range is tested on the double, because converting a value that does not fit into
            // int16_t is undefined.
            if (wert >= -32768 && wert <= 32767)
                a.MandantNr = static_cast<int16_t>(wert);
            // Set even when the number was out of range, so a caller can tell a rejected NR: from
            // none at all. A number from an earlier part then stays.
            a.MandantAusBefehlszeile = true;
        } else if (teil.contains(QStringLiteral("NOSATZSPERRE"), Qt::CaseInsensitive)) {
            a.Satzsperrmodus = 3;
        } else if (teil.contains(QStringLiteral("DLW:"), Qt::CaseInsensitive)) {
            a.Datenverzeichnis = teil.mid(4).trimmed();
        } else if (teil.contains(QStringLiteral("EXCLUSIV"), Qt::CaseInsensitive)) {
            a.ExklusivÖffnen = true;
        } else if (teil.contains(QStringLiteral("NOSPEICHERNMENU"), Qt::CaseInsensitive)) {
            a.MenülayoutNichtSpeichern = true;
        }
    }
    return a;
}

bool OhneMenülayoutVerlangt(const QString& zeile) { return zeile.contains(QStringLiteral("/NOMENU"), Qt::CaseInsensitive); }

std::optional<int32_t> GanzzahlAusText(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Reading into 64 bits first lets "3000000000" be refused by range rather than cut.
    if (!ok || n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(n);
}

// With "30" and a last check on 1 March the question is due from 31 March on. A date after `heute`
// gives a negative distance and is not due.
bool UpdatePrüfungFällig(const QString& tageText, const QString& zuletzt, const Date& heute)
{
    const std::optional<int32_t> tage = GanzzahlAusText(tageText);
    if (!tage || *tage < 1)
        return false;
    const std::optional<Date> datum = Date::parseGerman(zuletzt.trimmed());
    if (!datum)
        return false;
    return datum->dateOnly().daysTo(heute.dateOnly()) >= *tage;
}

int16_t NiedrigsterVorhandenerMandant(const QString& verzeichnis)
{
    // -1 doubles as "none found yet", which is why the comparison below lets the first valid
    // number through.
    int16_t niedrigster = -1;
    for (const QString& name : MandantDateienListen(verzeichnis)) {
        const std::optional<int16_t> nr = MandantNummerAusDateiname(name);
        if (nr && *nr >= 0 && *nr <= 9999 && (niedrigster < 0 || *nr < niedrigster))
            niedrigster = *nr;
    }
    return niedrigster;
}

// Numbers read from the listing are ruled out first, and the disk is asked only about the rest.
// The directory and the file name are joined without adding a separator here.
int16_t NiedrigsterFreierMandant(const QString& verzeichnis)
{
    QSet<int> belegt;
    for (const QString& name : MandantDateienListen(verzeichnis))
        if (const std::optional<int16_t> nr = MandantNummerAusDateiname(name))
            belegt.insert(*nr);
    for (int16_t nr = 0; nr <= 9999; ++nr)
        if (!belegt.contains(nr) && !QFileInfo::exists(verzeichnis + MandantDateinameBilden(nr)))
            return nr;
    return -1;
}
