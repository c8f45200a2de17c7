#include "import/fremddaten/Fremdtabelle.h"

#include <algorithm>
#include <optional>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include "base/Codepage.h"
#include "base/Codepage850.h"
#include "platform/dao/Dao.h"

bool Fremdtabelle_Speicher::ZeileLesen(long i, std::vector<Variant>& werte, QString& fehler)
{
    if (i < 0 || i >= long(zeilen_.size())) {
        fehler = dao::Fehlerzeilen(3021, QStringLiteral("Kein aktueller Datensatz."));
        return false;
    }
    werte = zeilen_[size_t(i)];
    werte.resize(size_t(felder_.size()), Variant::null());
    return true;
}

namespace {

enum class Zeichensatz { Cp1252, Cp850, Utf8 };

QString Dekodieren(const QByteArray& b, Zeichensatz z)
{
    switch (z) {
    case Zeichensatz::Cp850: return VonCp850(b);
    case Zeichensatz::Utf8: return QString::fromUtf8(b);
    case Zeichensatz::Cp1252: break;
    }
    return VonCp1252(b);
}

// The code page a file names: "LDID/n" from the language driver byte, or the text of a ".CPG" file.
Zeichensatz ZeichensatzVon(const char* angabe)
{
    const QString a = QString::fromLatin1(angabe ? angabe : "").trimmed().toUpper();
    if (a.startsWith(u"LDID/")) {
        const int ld = a.mid(5).toInt();
        // 0x01 (437) and 0x02 (850): the DOS code pages, alike in every letter of German texts.
        return ld == 1 || ld == 2 ? Zeichensatz::Cp850 : Zeichensatz::Cp1252;
    }
    if (a == u"UTF-8" || a == u"UTF8")
        return Zeichensatz::Utf8;
    if (a.endsWith(u"850") || a.endsWith(u"437"))
        return Zeichensatz::Cp850;
    return Zeichensatz::Cp1252;
}

// The messages of the dBase library for the file being read: kept for the reader's own error
// instead of being printed (a damaged file would print one line per record).
thread_local QString dbaseMeldung;

void DBaseMeldungMerken(const char* meldung)
{
    if (dbaseMeldung.isEmpty())
        dbaseMeldung = QString::fromLocal8Bit(meldung ? meldung : "");
}

SAHooks DBaseHooks()
{
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.Error = DBaseMeldungMerken;
    return h;
}

thread_local qint64 geleseneSätze = 0;

// Record count, header and record length as the file's header gives them (little-endian at
// bytes 4, 8 and 10); the library reads record i at header length + i × record length.
struct DBaseKopf {
    qint64 Sätze = 0, Kopflänge = 0, Satzlänge = 0;
};

std::optional<DBaseKopf> KopfLesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray b = f.read(12);
    if (b.size() < 12)
        return std::nullopt;
    const auto byte = [&](int i) { return qint64(uchar(b.at(i))); };
    return DBaseKopf{byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24, byte(8) | byte(9) << 8, byte(10) | byte(11) << 8};
}

class DBaseTabelle : public Fremdtabelle {
public:
    DBaseTabelle(DBFHandle h, const QString& pfad) : h_(h)
    {
        zeichensatz_ = ZeichensatzVon(DBFGetCodePage(h_));
        const int n = DBFGetFieldCount(h_);
        for (int i = 0; i < n; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int breite = 0, stellen = 0;
            DBFGetFieldInfo(h_, i, name, &breite, &stellen);
            felder_ << Dekodieren(QByteArray(name), zeichensatz_).trimmed();
            typen_.push_back(DBFGetNativeFieldType(h_, i));
            stellen_.push_back(stellen);
        }
        for (int r = 0; r < DBFGetRecordCount(h_); ++r) {
            ++geleseneSätze;
            if (!DBFIsRecordDeleted(h_, r))
                sätze_.push_back(r);
        }
        // Memo fields keep their texts in a file of the same name with the extension ".DBT".
        const QFileInfo fi(pfad);
        for (const QString& e : fi.dir().entryList({fi.completeBaseName() + QStringLiteral(".dbt")}, QDir::Files))
            memo_.setFileName(fi.dir().filePath(e));
        if (!memo_.fileName().isEmpty())
            memo_.open(QIODevice::ReadOnly);
    }
    ~DBaseTabelle() override { DBFClose(h_); }

    QStringList Felder() const override { return felder_; }
    long Zeilenzahl() const override { return long(sätze_.size()); }
    bool ZeileLesen(long i, std::vector<Variant>& werte, QString& fehler) override
    {
        if (i < 0 || i >= long(sätze_.size())) {
            fehler = dao::Fehlerzeilen(3021, QStringLiteral("Kein aktueller Datensatz."));
            return false;
        }
        const int r = sätze_[size_t(i)];
        ++geleseneSätze;
        werte.assign(size_t(felder_.size()), Variant::null());
        dbaseMeldung.clear();
        for (int f = 0; f < felder_.size(); ++f)
            werte[size_t(f)] = Wert(r, f);
        // A record that cannot be read (the file shrank since it was opened) is an error, never
        // a row of empty values.
        if (!dbaseMeldung.isEmpty()) {
            fehler = dao::Fehlerzeilen(3049, QStringLiteral("Datensatz %1 der dBase-Datei kann nicht gelesen werden (%2).")
                                                 .arg(r + 1)
                                                 .arg(dbaseMeldung));
            dbaseMeldung.clear();
            return false;
        }
        return true;
    }

private:
    Variant Wert(int r, int f)
    {
        if (DBFIsAttributeNULL(h_, r, f))
            return Variant::null();
        const char* roh = DBFReadStringAttribute(h_, r, f);
        const QByteArray text = QByteArray(roh ? roh : "").trimmed();
        if (text.isEmpty())
            return Variant::null();
        switch (typen_[size_t(f)]) {
        case 'N':
        case 'F': {
            bool ok = false;
            if (stellen_[size_t(f)] == 0) {
                const qlonglong n = text.toLongLong(&ok);
                if (ok && n >= INT32_MIN && n <= INT32_MAX)
                    return Variant(int32_t(n));
            }
            const double d = text.toDouble(&ok);
            return ok ? Variant(d) : Variant(VonCp1252(text));
        }
        case 'L': {
            const char c = text.at(0);
            if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
                return Variant(true);
            if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
                return Variant(false);
            return Variant::null();
        }
        case 'D': {
            const QDate d = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
            // A date field that holds no date stays a text, which no date field takes.
            return d.isValid() ? Variant(Date::fromQDate(d)) : Variant(VonCp1252(text));
        }
        case 'M': return Memo(text.toLongLong());
        default: return Variant(Dekodieren(text, zeichensatz_));
        }
    }

    // A memo text of dBase III: from block n (512 bytes each) up to the end mark 0x1A.
    Variant Memo(qlonglong block)
    {
        if (block <= 0 || block > memo_.size() / 512 || !memo_.isOpen() || !memo_.seek(block * 512))
            return Variant::null();
        QByteArray text;
        while (text.size() < (1 << 24)) {
            const QByteArray teil = memo_.read(512);
            if (teil.isEmpty())
                break;
            const qsizetype ende = teil.indexOf('\x1a');
            text += ende >= 0 ? teil.left(ende) : teil;
            if (ende >= 0)
                break;
        }
        return Variant(Dekodieren(text, zeichensatz_));
    }

    DBFHandle h_;
    Zeichensatz zeichensatz_ = Zeichensatz::Cp1252;
    QStringList felder_;
    std::vector<char> typen_;
    std::vector<int> stellen_;
    std::vector<int> sätze_;
    QFile memo_;
};

}  // namespace

qint64 DBaseGeleseneSätze() { return geleseneSätze; }

std::unique_ptr<Fremdtabelle> DBaseÖffnen(const QString& pfad, QString* fehler)
{
    const auto ablehnen = [&](int nummer, const QString& text) {
        if (fehler)
            *fehler = dao::Fehlerzeilen(nummer, text);
        return nullptr;
    };
    const QFileInfo info(pfad);
    if (!info.isFile())
        return ablehnen(3024, QStringLiteral("Datei '%1' nicht gefunden.").arg(pfad));
    SAHooks hooks = DBaseHooks();
    dbaseMeldung.clear();
    DBFHandle h = DBFOpenLL(QFile::encodeName(pfad).constData(), "rb", &hooks);
    dbaseMeldung.clear();
    const std::optional<DBaseKopf> kopf = h ? KopfLesen(pfad) : std::nullopt;
    if (!h || !kopf) {
        if (h)
            DBFClose(h);
        return ablehnen(3051, QStringLiteral("Die Datei '%1' ist keine lesbare dBase-Datei.").arg(pfad));
    }
    // The records the header announces must be in the file: a cut-off file is refused whole rather
    // than imported in part, and a header with a wrong record count is not read record by record.
    const qint64 sätze = DBFGetRecordCount(h);
    const qint64 nötig = kopf->Kopflänge + sätze * kopf->Satzlänge;
    if (sätze < 0 || nötig > info.size()) {
        DBFClose(h);
        const qint64 vorhanden = kopf->Satzlänge > 0 ? std::max<qint64>(0, info.size() - kopf->Kopflänge) / kopf->Satzlänge : 0;
        return ablehnen(3049, QStringLiteral("Die dBase-Datei '%1' ist unvollständig oder beschädigt: Laut Dateikopf enthält sie "
                                             "%2 Datensätze, die Datei hält aber nur %3 vollständige Datensätze "
                                             "(%4 von %5 Bytes). Es werden keine Daten übernommen.")
                                  .arg(pfad)
                                  .arg(sätze)
                                  .arg(vorhanden)
                                  .arg(info.size())
                                  .arg(nötig));
    }
    return std::make_unique<DBaseTabelle>(h, pfad);
}
