/*
 * Remembers size, modification time and SHA-256 sum of files so that a later backup can tell which
 * ones have changed. The constructor loads the record into a map keyed by absolute path, and
 * Geändert answers from that map. Vermerken and Vergessen change the map first and then rewrite
 * the whole record.
 */
#include "comdlg/Sicherungsstand.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace comdlg {

QByteArray DateiPrüfsumme(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    // A read error gives an empty sum just like a file that cannot be opened; callers treat empty
    // as "no sum".
    if (!h.addData(&f))
        return {};
    return h.result().toHex();
}

Sicherungsstand::Sicherungsstand(const QString& datei)
    : datei_(datei)
{
    if (datei_.isEmpty())
        return;
    QFile f(datei_);
    // Without a readable record the map stays empty, and every file counts as changed.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!f.atEnd()) {
        const QString zeile = QString::fromUtf8(f.readLine()).trimmed();
        const QStringList t = zeile.split(u'\t');
        // Expects size, time in milliseconds, sum and path, separated by tabs; lines of another
        // shape are skipped.
        if (t.size() != 4)
            continue;
        bool ok1 = false, ok2 = false;
        Stand s{t[0].toLongLong(&ok1), t[1].toLongLong(&ok2), t[2].toLatin1()};
        if (ok1 && ok2 && !t[3].isEmpty())
            stände_[QString::fromUtf8(QByteArray::fromPercentEncoding(t[3].toLatin1()))] = s;
    }
}

QString Sicherungsstand::DateiZurEinstellungsdatei(const QString& iniDatei)
{
    if (iniDatei.isEmpty())
        return {};
    return QFileInfo(iniDatei).absolutePath() + QStringLiteral("/Sicherungsstand.txt");
}

bool Sicherungsstand::Geändert(const QString& pfad) const
{
    const QFileInfo fi(pfad);
    const auto it = stände_.find(fi.absoluteFilePath());
    // An unknown file counts as changed. So does one whose size is the same but whose sum can no
    // longer be read.
    if (it == stände_.end())
        return true;
    if (fi.size() == it->second.Größe && fi.lastModified().toMSecsSinceEpoch() == it->second.ZeitMs)
        return false;
    // Size or time differ: only a different content counts (a file saved unchanged is no change).
    return fi.size() != it->second.Größe || DateiPrüfsumme(pfad) != it->second.Prüfsumme;
}

bool Sicherungsstand::Vermerken(const QStringList& pfade)
{
    for (const QString& p : pfade) {
        const QFileInfo fi(p);
        if (!fi.isFile())
            continue;
        const QByteArray summe = DateiPrüfsumme(p);
        // A file that cannot be read keeps its earlier entry and does not make the result false.
        if (summe.isEmpty())
            continue;
        stände_[fi.absoluteFilePath()] = Stand{fi.size(), fi.lastModified().toMSecsSinceEpoch(), summe};
    }
    return Schreiben();
}

bool Sicherungsstand::Vermerken(const std::vector<Dateistand>& stände)
{
    for (const Dateistand& d : stände)
        if (!d.Prüfsumme.isEmpty())
            stände_[QFileInfo(d.Pfad).absoluteFilePath()] = Stand{d.Größe, d.ZeitMs, d.Prüfsumme};
    // Takes the states as the caller measured them, without reading the files again.
    return Schreiben();
}

bool Sicherungsstand::Vergessen(const QStringList& pfade)
{
    for (const QString& p : pfade)
        stände_.erase(QFileInfo(p).absoluteFilePath());
    return Schreiben();
}

bool Sicherungsstand::Schreiben() const
{
    if (datei_.isEmpty())
        return false;
    // QSaveFile replaces the old record only on commit, which fails if a write failed before; the
    // old record then stays.
    QSaveFile f(datei_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray text;
    // Percent-encoding keeps tabs and line breaks in a path from splitting a line: "/dat/A 1.MDB"
    // is stored as "/dat/A%201.MDB".
    for (const auto& [pfad, s] : stände_)
        text += QByteArray::number(static_cast<qlonglong>(s.Größe)) + '\t'
              + QByteArray::number(static_cast<qlonglong>(s.ZeitMs)) + '\t' + s.Prüfsumme + '\t'
              + pfad.toUtf8().toPercentEncoding("/") + '\n';
    f.write(text);
    return f.commit();
}

} // namespace comdlg
