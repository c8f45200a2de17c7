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
    return text.size() >= anfang.size() && dao::JetTextVergleichen(text.left(anfang.size()), anfang) == 0;
}

// The bookmark of the first record from position `ab` on (0-based) whose field begins with the
// text, or an empty one.
QByteArray suchen(const dao::RecordsetPtr& rs, const QString& feld, const QString& anfang, long ab)
{
    dao::RecordsetPtr c = rs->Clone();
    if (c->RecordCount() <= ab)
        return {};
    c->SetAbsolutePosition(ab);
    dao::Field* f = c->FindField(feld);
    if (!f)
        return {};
    for (; !c->Eof(); c->MoveNext())
        if (beginntMit(f->Value(), anfang))
            return c->Bookmark();
    return {};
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
        if (!Optionen().ErweiterteBuchstabensuche) {
            if (suchtext == z) {
                const long aktuell = std::max(0L, rs->AbsolutePosition());
                treffer = suchen(rs, feld, z, aktuell + 1);
            } else {
                suchtext = z;
                treffer = suchen(rs, feld, z, 0);
            }
            // Nothing after the current record: again from the start.
            if (treffer.isEmpty())
                treffer = suchen(rs, feld, z, 0);
            if (!treffer.isEmpty())
                rs->SetBookmark(treffer);
        } else {
            const QString anfang = suchtext + z;
            treffer = suchen(rs, feld, anfang, 0);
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
