#include "platform/ini/IniDatei.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include "base/Codepage.h"

namespace {

// A settings file is small; anything larger is not ours and is neither parsed nor rewritten.
constexpr qint64 kGrößteDatei = 16 * 1024 * 1024;

bool istBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// Trims blanks and tabs (not the no-break space, which is a character of the value).
QString kürzen(const QString& s)
{
    qsizetype a = 0, e = s.size();
    while (a < e && istBlank(s[a]))
        ++a;
    while (e > a && istBlank(s[e - 1]))
        --e;
    return s.mid(a, e - a);
}

bool gleich(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hatZeilenumbruch(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

using Kodierung = IniDatei::Kodierung;

struct Dateiinhalt {
    bool vorhanden = false;  // a regular file exists at the path
    bool lesbar = false;     // and was read completely
    QByteArray bytes;
};

// The encoding of a file's bytes and the length of its byte order mark.
Kodierung kodierungErkennen(const QByteArray& bytes, qsizetype* bom)
{
    *bom = 0;
    if (bytes.startsWith("\xFF\xFE")) {
        *bom = 2;
        return Kodierung::Utf16LeBom;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *bom = 3;
        return Kodierung::Utf8Bom;
    }
    // A file edited with a UTF-8 editor: German text in code page 1252 (an umlaut byte followed
    // by a plain letter) is never valid UTF-8, so valid UTF-8 with non-ASCII bytes is taken as such.
    const bool nurAscii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (!nurAscii) {
        // Stateless: a sequence cut off at the end of the file is an error, not a pending character.
        QStringDecoder d(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        (void)QString(d(bytes));
        if (!d.hasError())
            return Kodierung::Utf8;
    }
    return Kodierung::Cp1252;
}

QString dekodieren(const QByteArray& bytes, Kodierung kodierung)
{
    switch (kodierung) {
    case Kodierung::Cp1252:
        return VonCp1252(bytes);
    // Each line is decoded on its own, after the file's byte order mark is gone: a U+FEFF at the
    // start of a line is a character of that line (a key that begins with it), never dropped as
    // a byte order mark, so that the key reads back as it was written.
    case Kodierung::Utf8:
    case Kodierung::Utf8Bom: {
        QStringDecoder d(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return d(bytes);
    }
    case Kodierung::Utf16LeBom: {
        QStringDecoder d(QStringDecoder::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
        return d(bytes);
    }
    }
    return {};
}

std::optional<QByteArray> kodieren(const QString& text, Kodierung kodierung)
{
    switch (kodierung) {
    case Kodierung::Cp1252: {
        bool verlustfrei = true;
        QByteArray b = ZuCp1252(text, &verlustfrei);
        if (!verlustfrei)
            return std::nullopt;
        return b;
    }
    case Kodierung::Utf8:
    case Kodierung::Utf8Bom:
        return text.toUtf8();
    case Kodierung::Utf16LeBom: {
        QStringEncoder e(QStringEncoder::Utf16LE);
        return QByteArray(e(text));
    }
    }
    return std::nullopt;
}

QByteArray bomVon(Kodierung kodierung)
{
    switch (kodierung) {
    case Kodierung::Utf8Bom: return QByteArray("\xEF\xBB\xBF");
    case Kodierung::Utf16LeBom: return QByteArray("\xFF\xFE");
    default: return {};
    }
}

Dateiinhalt dateiLesen(const QString& pfad)
{
    Dateiinhalt inhalt;
    QFileInfo info(pfad);
    if (!info.exists() || !info.isFile())
        return inhalt;
    inhalt.vorhanden = true;
    if (info.size() > kGrößteDatei)
        return inhalt;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return inhalt;
    // Read what the file holds, in pieces: a buffer of the largest size would be allocated for
    // every read of a file of a few bytes.
    char stück[16384];
    for (;;) {
        const qint64 n = f.read(stück, sizeof stück);
        if (n < 0)
            return inhalt;
        if (n == 0)
            break;
        inhalt.bytes.append(stück, n);
        if (inhalt.bytes.size() > kGrößteDatei)
            return inhalt;
    }
    inhalt.lesbar = true;
    return inhalt;
}

bool allesSchreiben(int fd, const QByteArray& daten)
{
    const char* p = daten.constData();
    qsizetype rest = daten.size();
    while (rest > 0) {
        ssize_t n = ::write(fd, p, size_t(rest));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        rest -= n;
    }
    return true;
}

// Replaces the file at `ziel` by `daten`: temporary file in the same folder, fsync, rename, fsync
// of the folder. A file without any write permission counts as read-only and is not replaced
// (also for the administrator).
bool atomarErsetzen(const QString& zielIn, const QByteArray& daten)
{
    QByteArray ziel = QFile::encodeName(zielIn);
    struct stat alt {};
    bool existiert = ::lstat(ziel.constData(), &alt) == 0;
    if (existiert && S_ISLNK(alt.st_mode)) {
        // A link (a settings file kept elsewhere) stays a link: the file it names is replaced.
        char echt[PATH_MAX];
        if (!::realpath(ziel.constData(), echt))
            return false;
        ziel = QByteArray(echt);
        existiert = ::stat(ziel.constData(), &alt) == 0;
    }
    if (existiert) {
        if (!S_ISREG(alt.st_mode) || (alt.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
            || ::access(ziel.constData(), W_OK) != 0)
            return false;
    }
    const qsizetype schnitt = ziel.lastIndexOf('/');
    const QByteArray ordner = schnitt >= 0 ? ziel.left(schnitt + 1) : QByteArray("./");
    const QByteArray name = schnitt >= 0 ? ziel.mid(schnitt + 1) : ziel;

    QByteArray temp;
    int fd = -1;
    for (int versuch = 0; versuch < 20 && fd < 0; ++versuch) {
        temp = ordner + "." + name + ".neu-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = allesSchreiben(fd, daten);
    if (ok && existiert) {
        ok = ::fchmod(fd, alt.st_mode & 07777) == 0;
        if (::fchown(fd, alt.st_uid, alt.st_gid) != 0) {
            // Only the administrator may hand the file back to its owner; others keep their own.
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.constData(), ziel.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    int dfd = ::open(ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Serialises the read-change-write of processes that share a settings folder (the program, the
// updater, a second user session) by an advisory lock on the folder itself, so that no extra file
// is left behind. A folder that cannot be locked within two seconds is written without the lock.
class Ordnersperre {
public:
    explicit Ordnersperre(const QString& datei)
    {
        QString ordner = QFileInfo(datei).absolutePath();
        fd_ = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        for (int versuch = 0; versuch < 200; ++versuch) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            ::usleep(10000);
        }
        ::close(fd_);
        fd_ = -1;
    }
    ~Ordnersperre()
    {
        if (fd_ >= 0)
            ::close(fd_);  // closing releases the lock
    }
    Ordnersperre(const Ordnersperre&) = delete;
    Ordnersperre& operator=(const Ordnersperre&) = delete;

private:
    int fd_ = -1;
};

// Reads, changes and writes back one file. `ändern` returns false when there is nothing to write.
template <typename F>
bool dateiÄndern(const QString& pfad, F ändern)
{
    if (pfad.isEmpty())
        return false;
    const QString datei = IniDateiFinden(pfad);
    const Ordnersperre sperre(datei);
    Dateiinhalt inhalt = dateiLesen(datei);
    if (inhalt.vorhanden && !inhalt.lesbar)
        return false;  // never replace a file we could not read whole
    IniDatei ini = IniDatei::ausBytes(inhalt.bytes);
    bool geändert = false;
    if (!ändern(ini, geändert))
        return false;
    if (!geändert)
        return true;
    auto bytes = ini.bytes();
    if (!bytes)
        return false;
    return atomarErsetzen(datei, *bytes);
}

} // namespace

// ---------------------------------------------------------------------------------------------

IniDatei::Zeile IniDatei::zeileLesen(QString roh, QString ende)
{
    Zeile z;
    z.roh = std::move(roh);
    z.ende = std::move(ende);
    const QString t = kürzen(z.roh);
    if (t.startsWith(u'[')) {
        z.art = Art::Sektion;
        qsizetype schluss = t.indexOf(u']');
        z.name = kürzen(schluss < 0 ? t.mid(1) : t.mid(1, schluss - 1));
    } else if (!t.startsWith(u';')) {
        qsizetype gleichheit = t.indexOf(u'=');
        if (gleichheit >= 0) {
            z.art = Art::Eintrag;
            z.name = kürzen(t.left(gleichheit));
            z.wert = kürzen(t.mid(gleichheit + 1));
        }
    }
    return z;
}

IniDatei IniDatei::ausText(const QString& text)
{
    IniDatei ini;
    qsizetype anfang = 0;
    while (anfang < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', anfang);
        if (lf < 0) {
            ini.zeilen_.push_back(zeileLesen(text.mid(anfang), QString()));
            break;
        }
        const bool cr = lf > anfang && text[lf - 1] == u'\r';
        const qsizetype inhaltEnde = cr ? lf - 1 : lf;
        ini.zeilen_.push_back(zeileLesen(text.mid(anfang, inhaltEnde - anfang),
                                         cr ? QStringLiteral("\r\n") : QStringLiteral("\n")));
        anfang = lf + 1;
    }
    return ini;
}

QString IniDatei::text() const
{
    QString s;
    for (const Zeile& z : zeilen_)
        s += z.roh + z.ende;
    return s;
}

IniDatei IniDatei::ausBytes(const QByteArray& bytes)
{
    IniDatei ini;
    qsizetype bom = 0;
    ini.kodierung_ = kodierungErkennen(bytes, &bom);
    // Line ends are found in the bytes, so that each line keeps exactly the bytes it had (also
    // bytes its encoding does not allow, and a lone last byte of a UTF-16 file).
    const bool utf16 = ini.kodierung_ == Kodierung::Utf16LeBom;
    const qsizetype schritt = utf16 ? 2 : 1;
    qsizetype anfang = bom;
    while (anfang < bytes.size()) {
        qsizetype lf = -1;
        for (qsizetype i = anfang; i + schritt <= bytes.size(); i += schritt) {
            if (bytes[i] == '\n' && (!utf16 || bytes[i + 1] == '\0')) {
                lf = i;
                break;
            }
        }
        const qsizetype ende = lf < 0 ? bytes.size() : lf + schritt;
        qsizetype inhaltEnde = ende;
        QString zeilenende;
        if (lf >= 0) {
            inhaltEnde = lf;
            zeilenende = QStringLiteral("\n");
            if (lf - schritt >= anfang && bytes[lf - schritt] == '\r' && (!utf16 || bytes[lf - 1] == '\0')) {
                inhaltEnde = lf - schritt;
                zeilenende = QStringLiteral("\r\n");
            }
        }
        const QByteArray zeile = bytes.mid(anfang, ende - anfang);
        Zeile z = zeileLesen(dekodieren(bytes.mid(anfang, inhaltEnde - anfang), ini.kodierung_),
                             std::move(zeilenende));
        z.bytes = zeile;
        ini.zeilen_.push_back(std::move(z));
        anfang = ende;
    }
    return ini;
}

std::optional<QByteArray> IniDatei::bytes() const
{
    QByteArray b = bomVon(kodierung_);
    for (const Zeile& z : zeilen_) {
        // A UTF-16 file of an odd number of bytes ends in a byte that is no character: nothing
        // can follow it without shifting every later character.
        if (kodierung_ == Kodierung::Utf16LeBom && b.size() % 2 != 0)
            return std::nullopt;
        if (!z.bytes.isEmpty()) {
            b += z.bytes;
            continue;
        }
        auto neu = kodieren(z.roh + z.ende, kodierung_);
        if (!neu)
            return std::nullopt;
        b += *neu;
    }
    // Code page 1252 bytes that happen to form valid UTF-8 ("Ä€" is C4 80) would be read back
    // as other characters: such a file cannot hold the change.
    qsizetype bom = 0;
    if (kodierungErkennen(b, &bom) != kodierung_ && kodierung_ == Kodierung::Cp1252)
        return std::nullopt;
    return b;
}

QString IniDatei::üblichesEnde() const
{
    int crlf = 0, lf = 0;
    for (const Zeile& z : zeilen_) {
        if (z.ende == u"\r\n")
            ++crlf;
        else if (!z.ende.isEmpty())
            ++lf;
    }
    return crlf > lf ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

void IniDatei::einfügen(int vor, Zeile z)
{
    if (vor > 0) {
        Zeile& davor = zeilen_[size_t(vor - 1)];
        if (davor.ende.isEmpty()) {
            // The last line of a file without a final line break gets one; its own bytes stay.
            davor.ende = üblichesEnde();
            if (!davor.bytes.isEmpty()) {
                auto ende = kodieren(davor.ende, kodierung_);
                davor.bytes += ende ? *ende : QByteArray("\n");
            }
        }
        z.ende = davor.ende;
    } else {
        z.ende = üblichesEnde();
    }
    zeilen_.insert(zeilen_.begin() + vor, std::move(z));
}

int IniDatei::sektionsZeile(const QString& sektion) const
{
    const QString name = kürzen(sektion);
    for (size_t i = 0; i < zeilen_.size(); ++i)
        if (zeilen_[i].art == Art::Sektion && gleich(zeilen_[i].name, name))
            return int(i);
    return -1;
}

int IniDatei::sektionsEnde(int kopf) const
{
    size_t i = size_t(kopf) + 1;
    while (i < zeilen_.size() && zeilen_[i].art != Art::Sektion)
        ++i;
    return int(i);
}

int IniDatei::eintragsZeile(int kopf, const QString& schlüssel) const
{
    const QString name = kürzen(schlüssel);
    const int ende = sektionsEnde(kopf);
    for (int i = kopf + 1; i < ende; ++i)
        if (zeilen_[size_t(i)].art == Art::Eintrag && gleich(zeilen_[size_t(i)].name, name))
            return i;
    return -1;
}

std::optional<QString> IniDatei::wert(const QString& sektion, const QString& schlüssel) const
{
    const int kopf = sektionsZeile(sektion);
    if (kopf < 0)
        return std::nullopt;
    const int zeile = eintragsZeile(kopf, schlüssel);
    if (zeile < 0)
        return std::nullopt;
    return zeilen_[size_t(zeile)].wert;
}

QStringList IniDatei::schlüssel(const QString& sektion) const
{
    QStringList namen;
    const int kopf = sektionsZeile(sektion);
    if (kopf < 0)
        return namen;
    const int ende = sektionsEnde(kopf);
    for (int i = kopf + 1; i < ende; ++i)
        if (zeilen_[size_t(i)].art == Art::Eintrag)
            namen << zeilen_[size_t(i)].name;
    return namen;
}

bool IniDatei::hatSektion(const QString& sektion) const { return sektionsZeile(sektion) >= 0; }

bool IniDatei::eintragZulässig(const QString& sektion, const QString& schlüssel, const QString& wert)
{
    const QString s = kürzen(sektion), k = kürzen(schlüssel);
    if (hatZeilenumbruch(sektion) || hatZeilenumbruch(schlüssel) || hatZeilenumbruch(wert))
        return false;
    // A zero character would cut the value for every reader of the file.
    const QChar null(u'\0');
    if (sektion.contains(null) || schlüssel.contains(null) || wert.contains(null))
        return false;
    if (s.contains(u']'))
        return false;
    if (k.isEmpty() || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';'))
        return false;
    return true;
}

bool IniDatei::setzen(const QString& sektion, const QString& schlüssel, const QString& wert)
{
    if (!eintragZulässig(sektion, schlüssel, wert))
        return false;
    const QString s = kürzen(sektion), k = kürzen(schlüssel);
    int kopf = sektionsZeile(s);
    if (kopf < 0) {
        Zeile z;
        z.art = Art::Sektion;
        z.name = s;
        z.roh = u'[' + s + u']';
        einfügen(int(zeilen_.size()), std::move(z));
        kopf = int(zeilen_.size()) - 1;
    }
    const int zeile = eintragsZeile(kopf, k);
    if (zeile >= 0) {
        Zeile& z = zeilen_[size_t(zeile)];
        z.wert = kürzen(wert);
        z.roh = z.name + u'=' + wert;
        z.bytes.clear();
        return true;
    }
    // New entries go after the last entry of the section (or right after its header), so that
    // comments and blank lines that separate it from the next section stay where they are.
    int nach = kopf;
    const int ende = sektionsEnde(kopf);
    for (int i = kopf + 1; i < ende; ++i)
        if (zeilen_[size_t(i)].art == Art::Eintrag)
            nach = i;
    Zeile z;
    z.art = Art::Eintrag;
    z.name = k;
    z.wert = kürzen(wert);
    z.roh = k + u'=' + wert;
    einfügen(nach + 1, std::move(z));
    return true;
}

bool IniDatei::löschen(const QString& sektion, const QString& schlüssel)
{
    const int kopf = sektionsZeile(sektion);
    if (kopf < 0)
        return false;
    const int zeile = eintragsZeile(kopf, schlüssel);
    if (zeile < 0)
        return false;
    zeilen_.erase(zeilen_.begin() + zeile);
    return true;
}

// ---------------------------------------------------------------------------------------------

QString IniDateiFinden(const QString& pfad)
{
    if (pfad.isEmpty())
        return pfad;
    QFileInfo info(pfad);
    if (info.exists() || info.isSymLink())
        return pfad;
    QDir ordner = info.dir();
    const QString name = info.fileName();
    if (name.isEmpty() || !ordner.exists())
        return pfad;
    QStringList treffer;
    const QStringList einträge =
        ordner.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : einträge)
        if (gleich(e, name))
            treffer << e;
    if (treffer.isEmpty())
        return pfad;
    const qsizetype schnitt = pfad.lastIndexOf(u'/');
    return (schnitt >= 0 ? pfad.left(schnitt + 1) : QString()) + treffer.first();
}

std::optional<QString> IniEintragLesen(const QString& pfad, const QString& sektion, const QString& schlüssel)
{
    if (pfad.isEmpty())
        return std::nullopt;
    Dateiinhalt inhalt = dateiLesen(IniDateiFinden(pfad));
    if (!inhalt.lesbar)
        return std::nullopt;
    auto w = IniDatei::ausBytes(inhalt.bytes).wert(sektion, schlüssel);
    if (w) {
        // A value ends at a zero character, as a text handed through a character buffer does.
        const qsizetype null = w->indexOf(QChar(u'\0'));
        if (null >= 0)
            w->truncate(null);
        w->truncate(IniWertMaximalLänge);
    }
    return w;
}

bool IniEintragSchreiben(const QString& pfad, const QString& sektion, const QString& schlüssel, const QString& wert)
{
    if (!IniDatei::eintragZulässig(sektion, schlüssel, wert))
        return false;
    return dateiÄndern(pfad, [&](IniDatei& ini, bool& geändert) {
        auto alt = ini.wert(sektion, schlüssel);
        if (!ini.setzen(sektion, schlüssel, wert))
            return false;
        // Rewriting the same text is skipped: the file's bytes are left alone.
        geändert = !alt || *alt != wert;
        return true;
    });
}

bool IniEintragLöschen(const QString& pfad, const QString& sektion, const QString& schlüssel)
{
    return dateiÄndern(pfad, [&](IniDatei& ini, bool& geändert) {
        geändert = ini.löschen(sektion, schlüssel);
        return true;
    });
}

QStringList IniSchlüsselLesen(const QString& pfad, const QString& sektion)
{
    if (pfad.isEmpty())
        return {};
    Dateiinhalt inhalt = dateiLesen(IniDateiFinden(pfad));
    if (!inhalt.lesbar)
        return {};
    return IniDatei::ausBytes(inhalt.bytes).schlüssel(sektion);
}

QString IniWertLesen(const QString& /*anwendung*/, const QString& sektion, const QString& schlüssel,
                     const QString& vorgabe, const QString& pfad)
{
    if (pfad.isEmpty())
        return {};
    if (auto w = IniEintragLesen(pfad, sektion, schlüssel))
        return *w;
    return vorgabe.left(IniWertMaximalLänge);
}

bool IniWertSchreiben(const QString& /*anwendung*/, const QString& sektion, const QString& schlüssel,
                      const QString& wert, const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    return IniEintragSchreiben(pfad, sektion, schlüssel, wert);
}

bool DateiUnterOrdnersperreErsetzen(const QString& pfad,
                                    const std::function<std::optional<QByteArray>(const std::optional<QByteArray>&)>& ändern)
{
    if (pfad.isEmpty())
        return false;
    const Ordnersperre sperre(pfad);
    std::optional<QByteArray> alt;
    QFile f(pfad);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return false;
        alt = f.readAll();
        f.close();
    }
    const std::optional<QByteArray> neu = ändern(alt);
    if (!neu)
        return true;
    return atomarErsetzen(pfad, *neu);
}
