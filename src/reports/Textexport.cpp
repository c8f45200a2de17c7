/*
 * Writes the rows of a grid or a recordset as delimited text. TextExportSchreiben settles header
 * and separator, opens the temporary file that DateiErsetzen names, and lets GitterSchreiben or
 * RecordsetSchreiben build the lines; both send them through Schreiber, which encodes and writes.
 * Write errors travel as Schreibfehler and database errors as dao::Fehler up to
 * TextExportSchreiben, which turns them into the returned Exportfehler. The first error wins and
 * makes the callback return false, so the target is not replaced.
 */
#include "reports/Textexport.h"

#include <QFile>

#include "base/Codepage.h"
#include "platform/dao/Dao.h"
#include "platform/report/Reportdokument.h"

namespace {

// Fields of this type are left out of both the header and the rows, so the columns still line up.
constexpr int16_t LangBinär = 11;

// Only the CR LF pair is replaced; a lone CR or LF stays in the text.
QString OhneZeilenumbruch(QString t)
{
    return t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// A text that contains a double quote is wrapped in single quotes instead, and the inner quotes
// are not doubled: 5" Rohr becomes '5" Rohr'. With quoting on, an empty value is written as a pair
// of quotes.
QString Quoten(const QString& t, bool an)
{
    if (!an)
        return t;
    return t.contains(QLatin1Char('"')) ? QLatin1Char('\'') + t + QLatin1Char('\'') : QLatin1Char('"') + t + QLatin1Char('"');
}

// A value in the default text form; Null and Empty give the empty text.
QString Wertetext(const Variant& v)
{
    return v.isNullOrEmpty() ? QString() : v.toString();
}

// Carries a finished Exportfehler out of the nested row loops, so these need no error checks of
// their own.
struct Schreibfehler {
    Exportfehler f;
};

// Encodes and writes single lines. The file belongs to the caller, must be open and has to outlive
// this object.
class Schreiber {
public:
    explicit Schreiber(QFile& datei) : datei_(datei) {}
    void Zeile(const QString& text)
    {
        const QByteArray b = ZuCp1252(text) + "\r\n";
        // A short write counts as failure. QFile buffers, so a full disk may show only later;
        // TextExportSchreiben therefore flushes before it reports success.
        if (datei_.write(b) != b.size())
            throw Schreibfehler{{61, QStringLiteral("Datenträger voll oder Datei nicht beschreibbar: ") + datei_.errorString()}};
    }

private:
    QFile& datei_;
};

// Expects a.Gitter and its Array to be set; the caller checks both. Dimension 1 of the array holds
// the rows, dimension 2 the columns.
void GitterSchreiben(const Textexportauftrag& a, const QString& tr, Schreiber& s)
{
    const Exportgitter& g = *a.Gitter;
    const ArrayObjekt& arr = *g.Array;
    // Captions and array columns can differ in number; the smaller count keeps the access to both
    // within range.
    const int spalten = std::min<int>(int(g.Überschriften.size()), arr.Count(2));
    auto wert = [&](int zeile, int i) {
        // i counts from 0 like the caption list, while the array's columns start at their own
        // lower bound.
        const int spalte = arr.LowerBound(2) + i;
        Variant v = arr.Value(zeile, spalte);
        // A column with a percent format holds fractions, so the number is scaled to what the
        // format would show: 0.5 is written as 50. A value that is not numeric stays as it is.
        if (g.Zahlenformate.value(i).contains(QLatin1Char('%')) && !v.isNullOrEmpty()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                v = Variant(d * 100);
        }
        QString t = Quoten(Wertetext(v), a.Anführungszeichen);
        if (arr.DefaultColumnType(spalte) == Arraytyp::String)
            t = OhneZeilenumbruch(t);
        return t;
    };
    // Cleaned the same way as for the header, because the names in Benutzerspalten are compared
    // with these texts. Where two columns share a caption, the first is used.
    QStringList überschriften;
    for (int i = 0; i < spalten; ++i)
        überschriften << SpaltenÜberschrift(g.Überschriften.at(i));
    for (int z = arr.LowerBound(1); z <= arr.UpperBound(1); ++z) {
        QStringList teile;
        if (a.Benutzerspalten) {
            for (const QString& name : *a.Benutzerspalten) {
                const int i = int(überschriften.indexOf(name));
                // A column that no longer exists writes an empty field, so later values keep their place.
                teile << (i >= 0 ? wert(z, i) : QString());
            }
        } else {
            for (int i = 0; i < spalten; ++i)
                teile << wert(z, i);
        }
        s.Zeile(teile.join(tr));
    }
}

// Reads from the current record on and leaves the recordset at its end, so the caller has to
// reposition it before using it again.
void RecordsetSchreiben(const Textexportauftrag& a, const QString& tr, Schreiber& s)
{
    dao::Recordset& rs = *a.Datensätze;
    const int n = rs.FieldCount();
    auto feldtext = [&](const dao::Field& f) {
        QString t = Quoten(Wertetext(f.Value()), a.Anführungszeichen);
        if (f.Type() == dao::dbText || f.Type() == dao::dbMemo)
            t = OhneZeilenumbruch(t);
        return t;
    };
    while (!rs.Eof()) {
        QString zeile;
        // The fixed layouts take precedence over user columns and ignore the quoting option.
        // MyEBilanz puts the balance before the name, the other two after it, matching their
        // header lines.
        if (a.Layout == Exportlayout::MyEBilanz || a.Layout == Exportlayout::BundesanzeigerText || a.Layout == Exportlayout::EBilanzPlus) {
            const QString konto = Wertetext(rs.Fields(QStringLiteral("Konten.KontoNr")).Value());
            const QString bez = Wertetext(rs.Fields(QStringLiteral("Bezeichnung")).Value());
            const QString saldo = Wertetext(rs.Fields(QStringLiteral("Endsaldo")).Value());
            zeile = a.Layout == Exportlayout::MyEBilanz ? konto + tr + saldo + tr + bez : konto + tr + bez + tr + saldo;
        } else if (a.Benutzerspalten) {
            QStringList teile;
            for (const QString& name : *a.Benutzerspalten)
                teile << feldtext(rs.Fields(name));   // a missing field raises 3265 and stops the export
            zeile = teile.join(tr);
        } else {
            for (int i = 0; i < n; ++i) {
                const dao::Field& f = rs.Fields(i);
                if (f.Type() == LangBinär)
                    continue;
                zeile += feldtext(f);
                if (i < n - 1)
                    zeile += tr;
            }
        }
        s.Zeile(zeile);
        rs.MoveNext();
    }
}

}  // namespace

// Used for the header and for the lookup of user columns, so a caption and its stored name stay
// comparable.
QString SpaltenÜberschrift(const QString& caption)
{
    return OhneZeilenumbruch(caption);
}

Exportfehler TextExportSchreiben(const Textexportauftrag& auftrag)
{
    // Works on a copy because MyEBilanz forces a header line and the semicolon whatever the caller
    // asked for.
    Textexportauftrag a = auftrag;
    QString tr = a.Trennzeichen;
    if (a.Layout == Exportlayout::MyEBilanz) {
        a.Kopfzeile = true;
        tr = QStringLiteral(";");
    }
    Exportfehler ergebnis;
    QString text;
    // The callback can return just a flag and a text, so the error with its number goes out
    // through the captured ergebnis.
    const bool ok = DateiErsetzen(
        a.Ziel,
        [&](const QString& tmp, QString& fehler) {
            QFile datei(tmp);
            if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                ergebnis = {75, QStringLiteral("Pfad-/Dateizugriffsfehler: ") + datei.errorString()};
                fehler = ergebnis.Text;
                return false;
            }
            Schreiber s(datei);
            try {
                if (a.Kopfzeile) {
                    QString kopf;
                    if (a.Layout == Exportlayout::BundesanzeigerText || a.Layout == Exportlayout::EBilanzPlus) {
                        kopf = QStringLiteral("Kontonummer") + tr + QStringLiteral("Bezeichnung") + tr + QStringLiteral("Wert");
                    } else if (a.Layout == Exportlayout::MyEBilanz) {
                        kopf = QStringLiteral("Kontonummer") + tr + QStringLiteral("Saldo") + tr + QStringLiteral("Kontenbezeichnung");
                    } else if (a.Benutzerspalten) {
                        kopf = a.Benutzerspalten->join(tr);
                    } else if (a.Gitter) {
                        QStringList k;
                        for (const QString& c : a.Gitter->Überschriften)
                            k << SpaltenÜberschrift(c);
                        kopf = k.join(tr);
                    } else if (a.Datensätze) {
                        const int n = a.Datensätze->FieldCount();
                        for (int i = 0; i < n; ++i) {
                            const dao::Field& f = a.Datensätze->Fields(i);
                            if (f.Type() == LangBinär)
                                continue;
                            kopf += f.Name();
                            if (i < n - 1)
                                kopf += tr;
                        }
                    }
                    s.Zeile(kopf);
                }
                // A grid without an array does not count here; the rows then come from the
                // recordset, if there is one.
                if (a.Gitter && a.Gitter->Array)
                    GitterSchreiben(a, tr, s);
                else if (a.Datensätze)
                    RecordsetSchreiben(a, tr, s);
            } catch (const Schreibfehler& f) {
                ergebnis = f.f;
            } catch (const dao::Fehler& f) {
                ergebnis = {f.Nummer, f.Beschreibung};
            }
            // Flushing brings out errors of buffered data. It is skipped after an earlier error,
            // which would otherwise be overwritten.
            if (ergebnis.ok() && !datei.flush())
                ergebnis = {61, QStringLiteral("Datenträger voll oder Datei nicht beschreibbar: ") + datei.errorString()};
            datei.close();
            fehler = ergebnis.Text;
            return ergebnis.ok();
        },
        text);
    // The callback had no error but the replacement still failed, so the text from DateiErsetzen
    // is reported under number 75.
    if (!ok && ergebnis.ok())
        ergebnis = {75, QStringLiteral("Pfad-/Dateizugriffsfehler: ") + text};
    return ergebnis;
}
