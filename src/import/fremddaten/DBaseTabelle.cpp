#include "import/fremddaten/Fremdtabelle.h"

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
        for (int r = 0; r < DBFGetRecordCount(h_); ++r)
            if (!DBFIsRecordDeleted(h_, r))
                sätze_.push_back(r);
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
        werte.assign(size_t(felder_.size()), Variant::null());
        for (int f = 0; f < felder_.size(); ++f)
            werte[size_t(f)] = Wert(r, f);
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
        if (block <= 0 || !memo_.isOpen() || !memo_.seek(block * 512))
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

std::unique_ptr<Fremdtabelle> DBaseÖffnen(const QString& pfad, QString* fehler)
{
    if (!QFileInfo(pfad).isFile()) {
        if (fehler)
            *fehler = dao::Fehlerzeilen(3024, QStringLiteral("Datei '%1' nicht gefunden.").arg(pfad));
        return nullptr;
    }
    DBFHandle h = DBFOpen(QFile::encodeName(pfad).constData(), "rb");
    if (!h) {
        if (fehler)
            *fehler = dao::Fehlerzeilen(3051, QStringLiteral("Die Datei '%1' ist keine lesbare dBase-Datei.").arg(pfad));
        return nullptr;
    }
    return std::make_unique<DBaseTabelle>(h, pfad);
}
