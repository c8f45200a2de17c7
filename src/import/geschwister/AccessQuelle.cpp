/*
 * Reads tables of a Jet database through libmdb and turns the column texts it delivers into typed
 * QVariants. Öffnen sets the text formats and the bind size on the handle and loads the catalog,
 * which the other methods search for their table. ZeilenLesen binds one buffer per column, fetches
 * row by row and passes every text through AccessWertUmsetzen. The formats set at opening and
 * those parsed there must match.
 */
#include "import/geschwister/AccessQuelle.h"

#include <QDateTime>
#include <QFileInfo>

#include <mdbtools.h>

namespace {

// Jet type codes of libmdb's column types.
constexpr int TypBoolean = 1, TypByte = 2, TypInteger = 3, TypLong = 4, TypCurrency = 5, TypSingle = 6, TypDouble = 7,
              TypDatum = 8, TypText = 10, TypMemo = 12, TypNumeric = 16;

// Wide enough for a memo of the usual sizes; longer memos are cut by libmdb.
constexpr size_t Bindegröße = 256 * 1024;

}  // namespace

QVariant AccessWertUmsetzen(int jetTyp, QByteArrayView text, bool vorhanden)
{
    // The trimmed copy serves numbers, dates and truth values; the text branch below uses the
    // untrimmed input, so blanks in a text field are kept.
    const QByteArray t = text.toByteArray().trimmed();
    // Booleans come before the test for a missing value, because for them missing means false and
    // not null.
    if (jetTyp == TypBoolean) {
        if (!vorhanden)
            return QVariant(false);
        const QByteArray k = t.toLower();
        return QVariant(k == "1" || k == "-1" || k == "true" || k == "yes" || k == "ja");
    }
    if (!vorhanden)
        return QVariant();
    bool ok = false;
    switch (jetTyp) {
    case TypByte:
    case TypInteger:
    case TypLong: {
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            return QVariant();
        // The number is parsed in 64 bits and then checked, so that an out-of-range value gives
        // null instead of being cut to size: 32768 in an Integer column becomes null, -32768
        // stays.
        if (jetTyp == TypInteger && (n < -32768 || n > 32767))
            return QVariant();
        if (jetTyp == TypLong && (n < INT32_MIN || n > INT32_MAX))
            return QVariant();
        return QVariant(int(n));
    }
    case TypCurrency: {
        const auto c = Currency::parseDot(QString::fromLatin1(t));
        return c ? QVariant::fromValue(*c) : QVariant();
    }
    case TypSingle:
    case TypDouble:
    case TypNumeric: {
        const double d = t.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TypDatum: {
        QDateTime dt = QDateTime::fromString(QString::fromLatin1(t), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A text without a readable time falls back to its first ten characters at midnight:
        // "2024-03-01" gives 2024-03-01 00:00:00. If those are no date either, the result is null.
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(QString::fromLatin1(t.left(10)), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case TypText:
    case TypMemo:
    // Type codes without a case of their own are delivered as text.
    default:
        return QVariant(QString::fromUtf8(text.toByteArray()));
    }
}

// Owns the libmdb handle and closes it on destruction. The catalog entries belong to the handle,
// so a pointer from Eintrag must not outlive this object.
struct AccessDatei::Daten {
    MdbHandle* mdb = nullptr;
    ~Daten()
    {
        if (mdb)
            mdb_close(mdb);
    }
    MdbCatalogEntry* Eintrag(const QString& tabelle) const
    {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            // System tables are found here too, if named; Tabellen is what leaves them out of the
            // list.
            if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name).compare(tabelle, Qt::CaseInsensitive) == 0)
                return e;
        }
        return nullptr;
    }
};

std::unique_ptr<AccessDatei> AccessDatei::Öffnen(const QString& pfad, QString* fehler)
{
    if (!QFileInfo(pfad).isFile()) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei ist nicht vorhanden.");
        return nullptr;
    }
    // Read-only: MDB_NOFLAGS opens the file for reading alone.
    MdbHandle* mdb = mdb_open(QFileInfo(pfad).absoluteFilePath().toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!mdb) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei ist keine Access-Datenbank.");
        return nullptr;
    }
    // The private constructor is out of reach for make_unique. From here on the object owns the
    // handle, so the early return below closes it as well.
    std::unique_ptr<AccessDatei> a(new AccessDatei);
    a->d_ = std::make_unique<Daten>();
    a->d_->mdb = mdb;
    a->pfad_ = pfad;
    // AccessWertUmsetzen parses exactly this pattern; changing it here alone would lose the time
    // or turn dates into nulls.
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    // libmdb may fill a bound buffer up to this size, so the buffers in ZeilenLesen must never be
    // smaller.
    mdb_set_bind_size(mdb, Bindegröße);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        if (fehler)
            *fehler = QStringLiteral("Das Inhaltsverzeichnis der Access-Datenbank ist nicht lesbar.");
        return nullptr;
    }
    return a;
}

// Defaulted here because Daten is complete only in this source file, and the unique_ptr needs the
// complete type to delete it.
AccessDatei::~AccessDatei() = default;

QStringList AccessDatei::Tabellen() const
{
    QStringList namen;
    for (unsigned i = 0; i < d_->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d_->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e))
            namen << QString::fromUtf8(e->object_name);
    }
    return namen;
}

std::vector<AccessFeld> AccessDatei::Felder(const QString& tabelle) const
{
    std::vector<AccessFeld> felder;
    MdbCatalogEntry* e = d_->Eintrag(tabelle);
    if (!e)
        return felder;
    MdbTableDef* t = mdb_read_table(e);
    if (!t)
        return felder;
    if (mdb_read_columns(t)) {
        for (unsigned i = 0; i < t->num_cols; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            felder.push_back({QString::fromUtf8(c->name), int16_t(c->col_type), int32_t(c->col_size)});
        }
    }
    // The definition has to be freed on this path even when its columns could not be read; the
    // names were copied into QStrings before.
    mdb_free_tabledef(t);
    return felder;
}

bool AccessDatei::ZeilenLesen(const QString& tabelle, const std::function<bool(const QVariantList&)>& zeile, QString* fehler) const
{
    MdbCatalogEntry* e = d_->Eintrag(tabelle);
    if (!e) {
        if (fehler)
            *fehler = QStringLiteral("Die Tabelle \"%1\" ist nicht vorhanden.").arg(tabelle);
        return false;
    }
    MdbTableDef* t = mdb_read_table(e);
    if (!t || !mdb_read_columns(t)) {
        if (t)
            mdb_free_tabledef(t);
        if (fehler)
            *fehler = QStringLiteral("Die Tabelle \"%1\" ist nicht lesbar.").arg(tabelle);
        return false;
    }
    const unsigned n = t->num_cols;
    // libmdb keeps the addresses of these buffers and lengths, so neither vector may be resized
    // before the last fetch. The memory grows with the columns: 20 of them take about 5 MB.
    std::vector<std::vector<char>> puffer(n, std::vector<char>(Bindegröße + 1, 0));
    std::vector<int> längen(n, 0);
    std::vector<int> typen(n, 0);
    for (unsigned i = 0; i < n; ++i) {
        typen[i] = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->col_type;
        // libmdb counts columns from 1, the vectors from 0.
        mdb_bind_column(t, int(i) + 1, puffer[i].data(), &längen[i]);
    }
    mdb_rewind_table(t);
    QVariantList werte;
    bool weiter = true;
    while (weiter && mdb_fetch_row(t)) {
        werte.clear();
        for (unsigned i = 0; i < n; ++i) {
            // The length is held between 0 and the buffer size before it bounds the view. Length 0
            // counts as a missing value, so an empty text arrives as null.
            const int l = std::max(0, std::min(längen[i], int(Bindegröße)));
            werte << AccessWertUmsetzen(typen[i], QByteArrayView(puffer[i].data(), l), l > 0);
        }
        weiter = zeile(werte);
    }
    mdb_free_tabledef(t);
    // Stopping early at the callback's wish is also a success; false is returned only before the
    // first row.
    return true;
}

bool AccessDatei::Zeilen(const QString& tabelle, std::vector<QVariantList>& zeilen, QString* fehler) const
{
    zeilen.clear();
    return ZeilenLesen(tabelle, [&](const QVariantList& z) {
        zeilen.push_back(z);
        return true;
    }, fehler);
}
