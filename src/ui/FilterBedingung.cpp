#include "ui/FilterBedingung.h"

#include "core/Optionen.h"
#include "platform/dao/JetFunctions.h"
#include "platform/ui/Meldungen.h"

namespace {

// Whether the value begins with the text, under the database's text comparison.
bool beginntMit(const Variant& wert, const QString& anfang)
{
    if (wert.isNullOrEmpty())
        return false;
    const QString text = wert.toString();
    if (text.size() < anfang.size() || anfang.isEmpty())
        return text.size() >= anfang.size();
    // Texts the database holds equal agree in their first letter but for its case: a quick
    // test before the full comparison.
    if (text.at(0).toCaseFolded() != anfang.at(0).toCaseFolded())
        return false;
    return dao::JetTextVergleichen(text.left(anfang.size()), anfang) == 0;
}

// The index of the recordset field behind `feld` ("Feld" or "Tabelle.Feld"), -1 when there is none.
int feldIndex(const dao::RecordsetPtr& rs, const QString& feld)
{
    for (int i = 0; i < rs->FieldCount(); ++i)
        if (rs->Fields(i).Name().compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    const dao::Field* f = rs->FindField(feld);
    for (int i = 0; f && i < rs->FieldCount(); ++i)
        if (&rs->Fields(i) == f)
            return i;
    return -1;
}

// The searched column, read once per keystroke in one pass of the recordset's own ordered query
// (never record by record), and the positions in it whose value begins with a text.
struct Suchspalte {
    std::vector<Variant> werte;

    // The first position in [von, bis) whose value begins with the text, -1 when there is none.
    long erste(const QString& anfang, long von, long bis) const
    {
        for (long i = std::max(0L, von); i < std::min(bis, long(werte.size())); ++i)
            if (beginntMit(werte[size_t(i)], anfang))
                return i;
        return -1;
    }
};

QByteArray markeAn(const dao::RecordsetPtr& rs, long position)
{
    if (position < 0)
        return {};
    dao::RecordsetPtr c = rs->Clone();
    c->SetAbsolutePosition(position);
    return c->Bookmark();
}

} // namespace

void FilterBedingung(int16_t zeichen, QString& suchtext, const dao::RecordsetPtr& rs, const QString& feld)
{
    try {
        if (!rs || !rs->IsOpen() || rs->RecordCount() == 0)
            return;
    } catch (const dao::Fehler&) {
        return;
    }
    SanduhrWährend sanduhr;
    const QString z = QString(QChar(char16_t(zeichen)));
    QByteArray merker;
    try {
        if (!rs->Eof() && !rs->Bof())
            merker = rs->Bookmark();
    } catch (const dao::Fehler&) {
    }
    QByteArray treffer;
    try {
        const int spalte = feldIndex(rs, feld);
        Suchspalte werte;
        if (spalte >= 0)
            werte.werte = rs->Spaltenwerte(spalte);
        const long anzahl = long(werte.werte.size());
        long position = -1;
        if (spalte < 0) {
            // A column without a field of the recordset finds nothing.
        } else if (!Optionen().ErweiterteBuchstabensuche) {
            if (suchtext == z) {
                const long aktuell = std::max(0L, rs->AbsolutePosition());
                position = werte.erste(z, aktuell + 1, anzahl);
                // Nothing after the current record: again from the start.
                if (position < 0)
                    position = werte.erste(z, 0, aktuell + 1);
            } else {
                suchtext = z;
                position = werte.erste(z, 0, anzahl);
            }
            treffer = markeAn(rs, position);
            if (!treffer.isEmpty())
                rs->SetBookmark(treffer);
        } else {
            const QString anfang = suchtext + z;
            treffer = markeAn(rs, werte.erste(anfang, 0, anzahl));
            if (!treffer.isEmpty()) {
                rs->SetBookmark(treffer);
                suchtext = anfang;
            }
        }
    } catch (const dao::Fehler&) {
        treffer.clear();
    }
    if (treffer.isEmpty()) {
        suchtext.clear();
        try {
            if (!merker.isEmpty())
                rs->SetBookmark(merker);
        } catch (const dao::Fehler&) {
        }
    }
}
