#include "core/Dateien.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <csignal>
#include <limits>
#include <iconv.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>

#include "base/Codepage.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/ui/Meldungen.h"

namespace {

bool IstTrenner(QChar c) { return c == u'/' || c == u'\\'; }

qsizetype LetzterTrenner(const QString& pfad)
{
    for (qsizetype i = pfad.size() - 1; i >= 0; --i)
        if (IstTrenner(pfad[i]))
            return i;
    return -1;
}

QString MitTrenner(const QString& pfad)
{
    if (!pfad.isEmpty() && IstTrenner(pfad.back()))
        return pfad;
    return pfad + u'/';
}

QString Programmordner()
{
    QString p = Programm().Programmverzeichnis;
    if (p.isEmpty() && QCoreApplication::instance())
        p = QCoreApplication::applicationDirPath();
    return p;
}

bool IstVersteckt(const QString& name) { return name.startsWith(u'.'); }

bool HatMuster(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// "*" and "?" as in a directory search, everything else literal; "*.*" stands for every name.
QRegularExpression MusterAusName(const QString& name)
{
    if (name == QStringLiteral("*.*"))
        return QRegularExpression(QStringLiteral("^.*$"));
    QString re = QStringLiteral("^");
    for (QChar c : name) {
        if (c == u'*')
            re += QStringLiteral(".*");
        else if (c == u'?')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    re += u'$';
    return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption
                                      | QRegularExpression::DotMatchesEverythingOption);
}

// Plain files of a folder: no directories, no hidden dot files.
QStringList EinfacheDateien(const QString& ordner)
{
    QDir d(ordner.isEmpty() ? QStringLiteral(".") : ordner);
    if (!d.exists())
        return {};
    return d.entryList(QDir::Files, QDir::Name);
}

// A plain file that can be opened for reading (no directory, device or pipe).
bool Lesbar(const QString& pfad)
{
    QFileInfo fi(pfad);
    return fi.exists() && fi.isFile();
}

QString Iconvname(int32_t cp)
{
    if (cp >= 28591 && cp <= 28599)
        return QStringLiteral("ISO-8859-%1").arg(cp - 28590);
    switch (cp) {
    case 28603: return QStringLiteral("ISO-8859-13");
    case 28605: return QStringLiteral("ISO-8859-15");
    case 20127: return QStringLiteral("ASCII");
    case 1200: return QStringLiteral("UTF-16LE");
    case 1201: return QStringLiteral("UTF-16BE");
    case 12000: return QStringLiteral("UTF-32LE");
    case 12001: return QStringLiteral("UTF-32BE");
    case 65000: return QStringLiteral("UTF-7");
    default: return QStringLiteral("CP%1").arg(cp);
    }
}

// Converts through the system's converter. Input that cannot be converted is replaced by
// `ersatz` (one unit of the input skipped) unless `strikt` is set; then the result is empty.
QByteArray Iconv(const char* nach, const char* von, const QByteArray& eingabe, int einheit,
                 const QByteArray& ersatz, bool strikt, bool& ok)
{
    ok = false;
    iconv_t cd = iconv_open(nach, von);
    if (cd == iconv_t(-1))
        return {};
    QByteArray aus;
    std::vector<char> puffer(4096);
    char* ein = const_cast<char*>(eingabe.constData());
    size_t rest = size_t(eingabe.size());
    bool fehler = false;
    for (;;) {
        char* ziel = puffer.data();
        size_t frei = puffer.size();
        size_t r = rest ? iconv(cd, &ein, &rest, &ziel, &frei) : iconv(cd, nullptr, nullptr, &ziel, &frei);
        aus.append(puffer.data(), qsizetype(ziel - puffer.data()));
        if (r != size_t(-1)) {
            if (rest == 0)
                break;
            continue;
        }
        if (errno == E2BIG)
            continue;
        if ((errno == EILSEQ || errno == EINVAL) && !strikt && rest > 0) {
            size_t n = std::min(rest, size_t(einheit));
            ein += n;
            rest -= n;
            aus.append(ersatz);
            continue;
        }
        fehler = true;
        break;
    }
    iconv_close(cd);
    if (fehler)
        return {};
    ok = true;
    return aus;
}

const char* Utf16Name() { return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE"; }

int32_t Codepage(int32_t cp) { return cp == -1 || cp == 0 ? 1252 : cp; }

} // namespace

// ---- Paths and values ----

QString VerzeichnisErmitteln(const QString& pfad, const QString& vorgabeverzeichnis)
{
    qsizetype n = LetzterTrenner(pfad);
    return MitTrenner(n >= 0 ? pfad.left(n + 1) : vorgabeverzeichnis);
}

QString VerzeichnisAusPfad(const QString& pfad)
{
    return VerzeichnisErmitteln(pfad, Programmordner());
}

QString DateinameAusPfad(const QString& pfad)
{
    qsizetype n = LetzterTrenner(pfad);
    return n >= 0 ? pfad.mid(n + 1) : pfad;
}

QString DateinameErmitteln(const QString& pfad)
{
    qsizetype n = LetzterTrenner(pfad);
    return n >= 0 ? pfad.mid(n + 1) : QString();
}

QString DateinameOhneEndung(const QString& name)
{
    qsizetype n = name.lastIndexOf(u'.');
    return n > 0 ? name.left(n) : name;
}

QString PfadMitBackslash(const QString& pfad)
{
    return MitTrenner(pfad);
}

QString DateiImOrdnerFinden(const QString& pfad)
{
    if (pfad.isEmpty() || QFileInfo::exists(pfad))
        return pfad;
    const QStringList teile = pfad.split(u'/');
    QString ergebnis = pfad.startsWith(u'/') ? QStringLiteral("/") : QString();
    bool erster = true;
    for (qsizetype i = 0; i < teile.size(); ++i) {
        const QString& name = teile[i];
        if (name.isEmpty())
            continue;
        if (!erster && !ergebnis.endsWith(u'/'))
            ergebnis += u'/';
        erster = false;
        if (name == u'.' || name == QStringLiteral("..") || QFileInfo::exists(ergebnis + name)) {
            ergebnis += name;
            continue;
        }
        QDir ordner(ergebnis.isEmpty() ? QStringLiteral(".") : ergebnis);
        const QStringList einträge =
            ordner.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString gefunden;
        for (const QString& e : einträge) {
            if (e.compare(name, Qt::CaseInsensitive) == 0) {
                gefunden = e;
                break;
            }
        }
        if (gefunden.isEmpty())
            return pfad;
        ergebnis += gefunden;
    }
    if (pfad.endsWith(u'/') && !ergebnis.endsWith(u'/'))
        ergebnis += u'/';
    return ergebnis;
}

bool DateiVorhanden(const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    qsizetype n = pfad.lastIndexOf(u'/');
    const QString ordner = n >= 0 ? pfad.left(n + 1) : QString();
    const QString name = pfad.mid(n + 1);
    if (name.isEmpty())
        return !EinfacheDateien(DateiImOrdnerFinden(ordner)).isEmpty();
    if (HatMuster(name)) {
        const QRegularExpression muster = MusterAusName(name);
        const QStringList dateien = EinfacheDateien(DateiImOrdnerFinden(ordner));
        for (const QString& d : dateien)
            if (muster.match(d).hasMatch())
                return true;
        return false;
    }
    QFileInfo fi(DateiImOrdnerFinden(pfad));
    return fi.isFile() && !IstVersteckt(fi.fileName());
}

int16_t WertBegrenzen(int16_t wert, int16_t minimum, int16_t maximum, int16_t vorgabe)
{
    return wert < minimum || wert > maximum ? vorgabe : wert;
}

// ---- Files ----

namespace {

QByteArray Lesen(const QString& pfad)
{
    if (pfad.isEmpty())
        return {};
    const QString echt = DateiImOrdnerFinden(pfad);
    if (!Lesbar(echt))
        return {};
    QFile f(echt);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

QString TextdateiLesen(const QString& pfad)
{
    return VonCp1252(Lesen(pfad));
}

QByteArray DateiBinaerLesen(const QString& pfad)
{
    return DateiVorhanden(pfad) ? Lesen(pfad) : QByteArray();
}

void DateiBinaerSchreiben(const QString& pfad, const QByteArray& bytes)
{
    if (pfad.isEmpty())
        return;
    QString echt = DateiImOrdnerFinden(pfad);
    if (QFileInfo(echt).isDir())
        return;
    QSaveFile f(echt);
    if (!f.open(QIODevice::WriteOnly))
        return;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return;
    }
    f.commit();
}

void DateiBinaerSchreiben(const QString& pfad, const QString& text)
{
    DateiBinaerSchreiben(pfad, ZuCp1252(text));
}

void DateiNeuSchreiben(const QString& pfad, const QString& text)
{
    DateiBinaerSchreiben(pfad, ZuCp1252(text));
}

// ---- Encodings ----

QByteArray TextNachMultiByte(const QString& text, int32_t codepage, int32_t flags)
{
    const int32_t cp = Codepage(codepage);
    const bool strikt = flags & KonvertierungStriktNachBytes;
    if (cp == 1252)
        return ZuCp1252(text);
    if (cp == CodepageUtf8) {
        QStringEncoder enc(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QByteArray b = enc.encode(text);
        return strikt && enc.hasError() ? QByteArray() : b;
    }
    const QByteArray ein(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bool ok = false;
    QByteArray b = Iconv(Iconvname(cp).toLatin1().constData(), Utf16Name(), ein, 2, QByteArrayLiteral("?"),
                         strikt, ok);
    return ok ? b : QByteArray();
}

QString MultiByteNachText(const QByteArray& bytes, int32_t codepage, int32_t flags)
{
    const int32_t cp = Codepage(codepage);
    const bool strikt = flags & KonvertierungStriktNachText;
    const qsizetype null = bytes.indexOf('\0');
    const QByteArray ein = null >= 0 ? bytes.left(null) : bytes;
    if (cp == 1252)
        return VonCp1252(ein);
    if (cp == CodepageUtf8) {
        // A byte-order mark at the start is kept as a character, as the system converter does.
        QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                      | QStringConverter::Flag::ConvertInitialBom);
        QString s = dec.decode(ein);
        return strikt && dec.hasError() ? QString() : s;
    }
    bool ok = false;
    const QByteArray ersatz = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QByteArrayLiteral("\xFD\xFF")
                                                                             : QByteArrayLiteral("\xFF\xFD");
    QByteArray b = Iconv(Utf16Name(), Iconvname(cp).toLatin1().constData(), ein, 1, ersatz, strikt, ok);
    if (!ok)
        return {};
    return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
}

QString Utf8Dekodieren(const QString& text)
{
    if (text.isEmpty())
        return {};
    return MultiByteNachText(TextNachMultiByte(text, CodepageAnsi, 0), CodepageUtf8, 0);
}

QString UmlauteKorrigieren(QString& text)
{
    // Character and the second byte of its UTF-8 form (the first is 0xC3), in this order.
    static const struct {
        char16_t zeichen;
        char zweites;
    } tabelle[] = {
        {u'ü', '\xBC'}, {u'ä', '\xA4'}, {u'ö', '\xB6'}, {u'Ü', '\x9C'}, {u'Ä', '\x84'}, {u'Ö', '\x96'},
        {u'ß', '\x9F'}, {u'é', '\xA9'}, {u'è', '\xA8'}, {u'ê', '\xAA'}, {u'É', '\x89'}, {u'È', '\x88'},
        {u'Ê', '\x8A'}, {u'â', '\xA2'}, {u'á', '\xA1'}, {u'à', '\xA0'}, {u'À', '\x80'}, {u'Á', '\x81'},
        {u'Â', '\x82'},
    };
    Variant v(text);
    for (const auto& z : tabelle) {
        const char paar[2] = {'\xC3', z.zweites};
        TextErsetzen(v, QString(QChar(z.zeichen)), VonCp1252(QByteArray(paar, 2)), TextvergleichBinaer);
    }
    TextErsetzen(v, QStringLiteral("&"), QString(), TextvergleichBinaer);
    text = v.toString();
    return text;
}

QString UmlauteKorrigieren(const QString& text)
{
    QString kopie = text;
    return UmlauteKorrigieren(kopie);
}

bool Utf8BomPruefen(const QString& pfad, int32_t position)
{
    if (position < 1 || pfad.isEmpty())
        return false;
    const QString echt = DateiImOrdnerFinden(pfad);
    if (!Lesbar(echt))
        return false;
    QFile f(echt);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    unsigned char b[3] = {0, 0, 0};
    if (f.seek(position - 1)) {
        QByteArray gelesen = f.read(3);
        for (qsizetype i = 0; i < gelesen.size(); ++i)
            b[i] = static_cast<unsigned char>(gelesen[i]);
    }
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return true;
    if (b[0] != 0xBF)
        return false;
    return (b[1] == 'T' && b[2] == 'e') || (b[1] == '[' && (b[2] == 'L' || b[2] == 'F'));
}

bool Utf8InDateiPruefen(const QString& pfad)
{
    const QString s = TextdateiLesen(pfad);
    const QChar a = QChar(u'\u00C3');  // byte 0xC3
    if (!s.contains(a))
        return false;
    // Second bytes of ö ä ü ß Ö Ü Ä, as code page 1252 characters.
    static const char zweite[] = {'\xB6', '\xA4', '\xBC', '\x9F', '\x96', '\x9C', '\x84'};
    for (char z : zweite)
        if (s.contains(QString(a) + VonCp1252(QByteArray(1, z))))
            return true;
    return false;
}

// ---- System ----

QString WindowsBenutzername()
{
    QString name;
    std::vector<char> puffer(16384);
    passwd pw{};
    passwd* ergebnis = nullptr;
    if (getpwuid_r(getuid(), &pw, puffer.data(), puffer.size(), &ergebnis) == 0 && ergebnis && pw.pw_name)
        name = QString::fromLocal8Bit(pw.pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.size() > 99)
        return {};
    return name;
}

QString Laufkennung()
{
    static const QString kennung = [] {
        QByteArray maschine = QSysInfo::machineUniqueId();
        if (maschine.isEmpty())
            maschine = QSysInfo::machineHostName().toUtf8();
        const QByteArray h = QCryptographicHash::hash(maschine, QCryptographicHash::Sha1).toHex().left(8);
        return QString::fromLatin1(h);
    }();
    return kennung + u'-' + QString::number(QCoreApplication::applicationPid());
}

namespace {

// A copy or folder named with a run's mark: the name it stands in for (1), the machine (2), the
// process (3). The export's folder swap without an atomic exchange sets the earlier folder aside
// under the run folder's name with ".alt".
const QRegularExpression& Laufkopiemuster()
{
    static const QRegularExpression muster(
        QStringLiteral("^\\.(.+)\\.(?:kopie|zurueck|sicherung)-([0-9a-f]{8})-([0-9]{1,10})(?:-[A-Za-z0-9]{6})?(?:-journal|\\.alt)?$"));
    return muster;
}

QStringList& ausgabedateinamen()
{
    static QStringList namen;
    return namen;
}

// Removes the copies of ended runs in one folder: files, links and folders (a folder with all it
// holds; links in it are removed, never followed).
int LaufkopienEntfernen(const QString& ordner)
{
    int entfernt = 0;
    const QDir dir(ordner);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!LaufBeendet(f.fileName()))
            continue;
        const bool weg = f.isDir() && !f.isSymLink() ? QDir(f.absoluteFilePath()).removeRecursively() : QFile::remove(f.absoluteFilePath());
        if (weg)
            ++entfernt;
    }
    return entfernt;
}

// A client folder of the archive holds the export's folders of the years; a folder of an ended
// export run in it holds either the run's own files (killed before its swap) or the earlier
// export folder with whatever else the user kept in it (killed after the swap, or an entry that
// could not be moved back). Only the export's own files are removed; everything else goes back
// into the year's folder, and what cannot stays in a visible folder named in `übrig`. An earlier
// folder set aside (".alt") whose year folder is missing takes its place again.
int ExportlaeufeAufraeumen(const QString& ordner, QStringList& übrig)
{
    int entfernt = 0;
    const QDir dir(ordner);
    QFileInfoList läufe;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!LaufBeendet(f.fileName()))
            continue;
        if (f.isDir() && !f.isSymLink())
            läufe << f;
        else if (QFile::remove(f.absoluteFilePath()))
            ++entfernt;
    }
    // The folders set aside first: the year folder they stood for may be missing.
    std::stable_sort(läufe.begin(), läufe.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.fileName().endsWith(u".alt") && !b.fileName().endsWith(u".alt"); });
    for (const QFileInfo& f : läufe) {
        const QString jahr = dir.filePath(Laufkopiemuster().match(f.fileName()).captured(1));
        const QFileInfo j(jahr);
        if (f.fileName().endsWith(u".alt") && !j.exists() && !j.isSymLink()
            && ::rename(QFile::encodeName(f.absoluteFilePath()).constData(), QFile::encodeName(jahr).constData()) == 0) {
            ++entfernt;
            continue;
        }
        const QString rest = LaufordnerZurücklegen(f.absoluteFilePath(), jahr, ausgabedateinamen());
        if (rest.isEmpty())
            ++entfernt;
        else
            übrig << rest;
    }
    return entfernt;
}

// SQLite's super-journal of a transaction over several files: "<database>-mj" and nine
// hexadecimal digits, beside the transaction's main database. It lists the journals of the files
// the transaction wrote, each ending in the super-journal's name while the transaction commits.
const QRegularExpression& Superjournalmuster()
{
    static const QRegularExpression muster(QStringLiteral("^.+-mj[0-9A-F]{9}$"));
    return muster;
}

// The super-journal a journal names at its end (name, its length, a checksum and the journal
// magic), empty when it names none.
QByteArray GenanntesSuperjournal(QFile& journal)
{
    static const unsigned char magie[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const qint64 größe = journal.size();
    if (größe < 16 || !journal.seek(größe - 16))
        return {};
    const QByteArray ende = journal.read(16);
    if (ende.size() != 16 || std::memcmp(ende.constData() + 8, magie, 8) != 0)
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(ende.constData());
    const qint64 länge = (qint64(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    if (länge <= 0 || länge > größe - 16 || länge > 4096 || !journal.seek(größe - 16 - länge))
        return {};
    return journal.read(länge);
}

// True when no journal the super-journal lists names it any longer: SQLite then takes every one
// of those journals as committed, and the super-journal serves nothing. A journal that cannot be
// read counts as naming it.
bool SuperjournalVerwaist(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 20))
        return false;
    const QByteArray eigenerName = QFile::encodeName(QFileInfo(pfad).fileName());
    for (const QByteArray& journal : f.readAll().split('\0')) {
        if (journal.isEmpty())
            continue;
        QFile j(QFile::decodeName(journal));
        if (!j.exists())
            continue;
        if (!j.open(QIODevice::ReadOnly))
            return false;
        const QByteArray genannt = GenanntesSuperjournal(j);
        if (genannt.mid(genannt.lastIndexOf('/') + 1) == eigenerName)
            return false;
    }
    return true;
}

}  // namespace

void AusgabedateinamenSetzen(const QStringList& namen)
{
    ausgabedateinamen() = namen;
}

QString LaufordnerZurücklegen(const QString& lauf, const QString& ordner, const QStringList& eigene)
{
    const QString ziel = QDir::cleanPath(ordner) + u'/';
    const QFileInfo z(QDir::cleanPath(ordner));
    const bool zielDa = z.isDir() && !z.isSymLink();
    for (const QFileInfo& e : QDir(lauf).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (e.isFile() && !e.isSymLink() && eigene.contains(e.fileName(), Qt::CaseInsensitive)) {
            QFile::remove(e.absoluteFilePath());
            continue;
        }
        if (!zielDa)
            continue;
        // Never over an entry of the name: it stays here then.
        const QByteArray von = QFile::encodeName(e.absoluteFilePath()), nach = QFile::encodeName(ziel + e.fileName());
        if (::renameat2(AT_FDCWD, von.constData(), AT_FDCWD, nach.constData(), RENAME_NOREPLACE) != 0 && (errno == EINVAL || errno == ENOSYS)) {
            const QFileInfo n(ziel + e.fileName());
            if (!n.exists() && !n.isSymLink())
                ::rename(von.constData(), nach.constData());
        }
    }
    if (QDir().rmdir(lauf))
        return {};
    // What is left goes where the user finds it: a visible folder beside the one it belongs to.
    const QString name = QFileInfo(lauf).fileName();
    const QRegularExpressionMatch m = Laufkopiemuster().match(name);
    const QString sichtbar = QFileInfo(lauf).absolutePath() + u'/' + QFileInfo(QDir::cleanPath(ordner)).fileName()
                             + QStringLiteral(" - nicht zurückgelegt ") + (m.hasMatch() ? m.captured(2) + u'-' + m.captured(3) : name.mid(1));
    const QFileInfo s(sichtbar);
    if (!s.exists() && !s.isSymLink() && ::rename(QFile::encodeName(lauf).constData(), QFile::encodeName(sichtbar).constData()) == 0)
        return sichtbar;
    return QDir::cleanPath(lauf);
}

void ZurückgelegtMelden(const QStringList& übrig)
{
    if (übrig.isEmpty())
        return;
    MsgBox(QStringLiteral("Einige Einträge eines früheren GDPdU-Ordners konnten nicht in den neuen Ordner zurückgelegt werden.") + u'\r'
               + QStringLiteral("Sie liegen jetzt hier:") + QStringLiteral("\r\r") + übrig.join(u'\r') + QStringLiteral("\r\r")
               + QStringLiteral("Bitte prüfen Sie diese Einträge und legen Sie sie selbst an ihren Platz."),
           vbOKOnly | vbExclamation);
}

bool LaufBeendet(const QString& name)
{
    const QRegularExpressionMatch m = Laufkopiemuster().match(name);
    if (!m.hasMatch())
        return false;
    const QString eigen = Laufkennung();
    if (m.captured(2) != eigen.left(8))
        return false;   // another machine's run: its process cannot be seen from here
    bool ok = false;
    const qint64 pid = m.captured(3).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (pid == QCoreApplication::applicationPid())
        return false;
    // A process of that number that still runs (or that this user may not signal) keeps its copies.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

int VeralteteTempdateienEntfernen(const QString& ordner, qint64 alterSekunden)
{
    static const QRegularExpression muster(
        QStringLiteral("^(\\..+\\.neu-[0-9a-f]+|\\..+\\.BAK\\.[A-Za-z0-9]{6}|\\..+\\.MDB\\.kopie-[A-Za-z0-9]{6}"
                       "|\\.qzkomp-[A-Za-z0-9]{6}|\\.qzrep-[A-Za-z0-9]{6}|\\.qzauszug-[A-Za-z0-9]{6}\\.zip|TempQZBU[^/]*\\.MDB)(-journal)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(ordner);
    if (ordner.isEmpty() || !dir.exists())
        return 0;
    const QDateTime grenze = QDateTime::currentDateTimeUtc().addSecs(-alterSekunden);
    int entfernt = 0;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!muster.match(f.fileName()).hasMatch() || f.lastModified().toUTC() > grenze)
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++entfernt;
    }
    entfernt += LaufkopienEntfernen(ordner);
    const QDir archiv(dir.filePath(QStringLiteral("Archiv")));
    QStringList übrig;
    if (archiv.exists() && !QFileInfo(archiv.path()).isSymLink()) {
        entfernt += LaufkopienEntfernen(archiv.path());
        for (const QFileInfo& m : archiv.entryInfoList({QStringLiteral("Mandant*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            entfernt += ExportlaeufeAufraeumen(m.absoluteFilePath(), übrig);
    }
    // Super-journals of transactions over several files that a kill left, once no journal names
    // them (the working copies' journals went above).
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (Superjournalmuster().match(f.fileName()).hasMatch() && f.lastModified().toUTC() <= grenze && SuperjournalVerwaist(f.absoluteFilePath())
            && QFile::remove(f.absoluteFilePath()))
            ++entfernt;
    }
    ZurückgelegtMelden(übrig);
    return entfernt;
}
