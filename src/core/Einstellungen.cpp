/*
 * Reads and writes single settings by seeking on a recordset shared with the rest of the program,
 * so each lookup moves that view to another row. Both routines fetch it through one helper and
 * pick the value field by the memo flag. Database errors end here: reading turns them into the
 * default, writing into false.
 */
#include "core/Einstellungen.h"

#include "base/Randblanks.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"

namespace {

// The shared view on Einstellungen, positioned on the key; nullptr without an open client or
// when the key is not there (`gefunden` tells which).
dao::Recordset* Tabelle()
{
    const auto& rs = OffenerMandant().EinstellungenTabelle;
    if (!rs || !rs->IsOpen())
        return nullptr;
    // Seek compares with the current index, and other users of the shared view may have left a
    // different one active.
    if (rs->Index().compare(QStringLiteral("PrimaryKey"), Qt::CaseInsensitive) != 0)
        rs->SetIndex(QStringLiteral("PrimaryKey"));
    return rs.get();
}

QString Feldname(bool memo)
{
    return memo ? QStringLiteral("Memowert") : QStringLiteral("Wert");
}

} // namespace

QString EinstellungLesen(const QString& schlüssel, const Variant& vorgabe, bool memo, bool ungetrimmt)
{
    QString ergebnis;
    try {
        if (dao::Recordset* rs = Tabelle()) {
            rs->Seek(QStringLiteral("="), {Variant(schlüssel)});
            if (!rs->NoMatch()) {
                const Variant v = rs->Value(Feldname(memo));
                const QString text = v.isNullOrEmpty() ? QString() : v.toString();
                ergebnis = (ungetrimmt && !memo) ? text : OhneRandblanks(text);
            }
        }
    } catch (const dao::Fehler&) {
        ergebnis.clear();
    }
    // A value of blanks only is empty after trimming and so gives the default too; read with
    // `ungetrimmt` it is returned as it is.
    if (ergebnis.isEmpty() && !vorgabe.isNullOrEmpty())
        ergebnis = vorgabe.toString();
    return ergebnis;
}

bool EinstellungSchreiben(const QString& schlüssel, const QString& wert, bool memo)
{
    // Checked before the table is touched, so a refusal cannot leave a half-made row. 255
    // characters pass, 256 are refused; the key keeps this limit even with the memo flag.
    if ((!memo && wert.size() > EinstellungWertLänge) || schlüssel.size() > EinstellungWertLänge ||
        schlüssel.isEmpty()) {
        const bool wertZuLang = !memo && wert.size() > EinstellungWertLänge;
        MsgBox(QStringLiteral("Die Einstellung '") + schlüssel.left(60) +
               QStringLiteral("' kann nicht gespeichert werden!") + u'\r' +
               (wertZuLang ? QStringLiteral("Der Wert ist mit ") + QString::number(wert.size()) +
                                 QStringLiteral(" Zeichen länger als die erlaubten 255 Zeichen.")
                           : QStringLiteral("Der Name der Einstellung ist leer oder länger als 255 Zeichen.")) +
               u'\r' + QStringLiteral("Der bisherige Wert bleibt erhalten."));
        return false;
    }
    // Declared outside the try block so that the handler can tell whether an edit is still
    // pending.
    dao::Recordset* rs = nullptr;
    try {
        rs = Tabelle();
        if (!rs)
            return false;
        rs->Seek(QStringLiteral("="), {Variant(schlüssel)});
        if (rs->NoMatch()) {
            rs->AddNew();
            rs->SetValue(QStringLiteral("Einstellung"), Variant(schlüssel));
        } else {
            rs->Edit();
        }
        rs->SetValue(Feldname(memo), Variant(wert));
        rs->Update();
        return true;
    } catch (const dao::Fehler&) {
        try {
            // A failed Update can leave AddNew or Edit pending on the shared view; it is cancelled
            // so that the next user does not inherit it.
            if (rs && rs->EditMode() != dao::dbEditNone)
                rs->CancelUpdate();
        } catch (const dao::Fehler&) {
        }
        return false;
    }
}
