/*
 * Turns a finished report into files and mails. The XML, RTF and XLSX writers each build their
 * output inside a callback given to DateiErsetzen, which lets them fill a temporary file and puts
 * it in place of the target only when they report success. The PDF functions work differently: one
 * returns a metadata packet as bytes, the other appends document properties to an existing PDF in
 * place. Two replaceable functions, one for report output and one for sending mail, are kept for
 * the whole program; their setters hand back the previous one so that a caller can restore it.
 */
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include "base/Zahltext.h"
#include "platform/report/Reportdokument.h"

namespace {

Reportausgabe& Ausgabe()
{
    // A static inside the function is created on first use, so it is ready even when other static
    // objects ask for it during start-up.
    static Reportausgabe a;
    return a;
}

bool XdgEmail(const QString& an, const QString& betreff, const QString& text, const QString& anhang)
{
    // The arguments go to the program as a list and not through a shell, so spaces and quotes in a
    // subject or path need no escaping. Empty parts are left out together with their switch.
    QStringList args;
    if (!betreff.isEmpty())
        args << QStringLiteral("--subject") << betreff;
    if (!text.isEmpty())
        args << QStringLiteral("--body") << text;
    if (!anhang.isEmpty())
        args << QStringLiteral("--attach") << anhang;
    if (!an.isEmpty())
        args << an;
    // True means only that the program was started; whether a mail is sent in the end is not known
    // here.
    return QProcess::startDetached(QStringLiteral("xdg-email"), args);
}

Mailversand& Versand()
{
    static Mailversand v = XdgEmail;
    return v;
}

QString RtfText(const QString& t)
{
    // The result holds ASCII characters only, which lets RtfSchreiben convert the whole document
    // to one-byte text without loss. Backslash and braces are RTF syntax and get a backslash in
    // front.
    QString aus;
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            aus += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            aus += QStringLiteral("\\line ");
        else if (c == QLatin1Char('\r'))
            continue;
        else if (u < 128)
            aus += c;
        else
            aus += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
    }
    return aus;
}

}  // namespace

Reportausgabe ReportausgabeSetzen(Reportausgabe ausgabe)
{
    // The old function is moved out first, as the next line overwrites its place.
    Reportausgabe vorher = std::move(Ausgabe());
    Ausgabe() = std::move(ausgabe);
    return vorher;
}

const Reportausgabe& ReportausgabeHolen()
{
    return Ausgabe();
}

Mailversand MailversandSetzen(Mailversand versand)
{
    Mailversand vorher = std::move(Versand());
    // An empty function brings back xdg-email, so MailSenden has something to call after a reset.
    Versand() = versand ? std::move(versand) : Mailversand(XdgEmail);
    return vorher;
}

bool MailSenden(const QString& an, const QString& betreff, const QString& text, const QString& anhang)
{
    return Versand()(an, betreff, text, anhang);
}

bool DateiErsetzen(const QString& pfad, const std::function<bool(const QString& tmp, QString& fehler)>& schreiber,
                   QString& fehler)
{
    // The steps are: check the folder, let the writer fill a temporary file, then rename it over
    // the target. Until the rename the old file is untouched, so a failed writer costs nothing but
    // the temporary file. The writer has to have closed or flushed its file when it returns true.
    const QFileInfo ziel(pfad);
    if (!QFileInfo(ziel.absolutePath()).isDir()) {
        fehler = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(ziel.absolutePath());
        return false;
    }
    // The temporary file lies in the target's own folder because rename() cannot move between file
    // systems. "Liste.rtf" is written as ".Liste.rtf.neu~".
    const QString tmp = ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() + QStringLiteral(".neu~");
    // A leftover of an interrupted run would otherwise be in the writer's way.
    QFile::remove(tmp);
    bool geschrieben = false;
    try {
        geschrieben = schreiber(tmp, fehler);
    } catch (...) {
        // The writer failed half way: nothing of it stays, the caller reports the failure.
        QFile::remove(tmp);
        throw;
    }
    if (!geschrieben) {
        QFile::remove(tmp);
        // A text set by the writer is more exact and is kept; the general one only fills the gap.
        if (fehler.isEmpty())
            fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(pfad);
        return false;
    }
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(pfad).constData()) != 0) {
        // The target still has its old content here; only the new version is discarded.
        QFile::remove(tmp);
        fehler = QStringLiteral("Die Datei \"%1\" konnte nicht ersetzt werden.").arg(pfad);
        return false;
    }
    return true;
}

bool XmlSchreiben(const Reportdokument& d, const QString& pfad, QString& fehler)
{
    return DateiErsetzen(
        pfad,
        [&](const QString& tmp, QString& f) {
            // The file object lives inside the callback, so it is closed before DateiErsetzen
            // renames the file.
            QFile datei(tmp);
            if (!datei.open(QIODevice::WriteOnly)) {
                f = datei.errorString();
                return false;
            }
            QXmlStreamWriter x(&datei);
            x.setAutoFormatting(true);
            x.writeStartDocument();
            x.writeStartElement(QStringLiteral("Reportausgabe"));
            x.writeAttribute(QStringLiteral("Titel"), d.Titel);
            x.writeAttribute(QStringLiteral("Reportdatum"), d.Reportdatum);
            if (!d.Kopfzeilen.isEmpty()) {
                x.writeStartElement(QStringLiteral("Kopf"));
                for (const QString& z : d.Kopfzeilen)
                    x.writeTextElement(QStringLiteral("Zeile"), z);
                x.writeEndElement();
            }
            // The column headings decide whether there is a table at all: without them neither
            // rows nor sums are written.
            if (!d.Spaltenköpfe.isEmpty()) {
                x.writeStartElement(QStringLiteral("Tabelle"));
                x.writeStartElement(QStringLiteral("Spalten"));
                for (const QString& k : d.Spaltenköpfe)
                    x.writeTextElement(QStringLiteral("Spalte"), k);
                x.writeEndElement();
                for (const QStringList& z : d.Zeilen) {
                    x.writeStartElement(QStringLiteral("Zeile"));
                    for (const QString& w : z)
                        x.writeTextElement(QStringLiteral("Wert"), w);
                    x.writeEndElement();
                }
                if (!d.Summen.isEmpty()) {
                    x.writeStartElement(QStringLiteral("Summen"));
                    for (const QString& w : d.Summen)
                        x.writeTextElement(QStringLiteral("Wert"), w);
                    x.writeEndElement();
                }
                x.writeEndElement();
            }
            // Records stand beside the table, directly under the root. The field's name is an
            // attribute and not the element's name, since it may hold spaces or other characters
            // that XML forbids there.
            for (const auto& satz : d.Datensätze) {
                x.writeStartElement(QStringLiteral("Satz"));
                for (const auto& [n, w] : satz) {
                    x.writeStartElement(QStringLiteral("Wert"));
                    x.writeAttribute(QStringLiteral("Name"), n);
                    x.writeCharacters(w);
                    x.writeEndElement();
                }
                x.writeEndElement();
            }
            x.writeEndElement();
            x.writeEndDocument();
            // The writer's error flag covers what failed on the way; the flush brings out what is
            // still buffered, so a full disk is noticed before the file is put in place.
            if (x.hasError() || !datei.flush()) {
                f = datei.errorString();
                return false;
            }
            return true;
        },
        fehler);
}

bool RtfSchreiben(const Reportdokument& d, const QString& pfad, QString& fehler)
{
    return DateiErsetzen(
        pfad,
        [&](const QString& tmp, QString& f) {
            QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs18\n");
            r += QStringLiteral("{\\b ") + RtfText(d.Titel) + QStringLiteral("}\\par\n");
            r += RtfText(QStringLiteral("Stand: ") + d.Reportdatum) + QStringLiteral("\\par\n");
            for (const QString& z : d.Kopfzeilen)
                r += RtfText(z) + QStringLiteral("\\par\n");
            r += QStringLiteral("\\par\n");
            // Writes one table row. RTF has no table object, so every row repeats its own cell
            // borders before its cells.
            auto tabellenzeile = [&](const QStringList& z, bool fett) {
                r += QStringLiteral("\\trowd\\trgaph70");
                // Each number is the right edge of a cell, measured from the left in twips. Four
                // columns give 2250, 4500, 6750 and 9000; multiplying before dividing makes the
                // last edge 9000 for every number of columns.
                for (int i = 1; i <= z.size(); ++i)
                    r += QStringLiteral("\\cellx%1").arg(i * 9000 / std::max<qsizetype>(1, z.size()));
                r += QLatin1Char('\n');
                for (const QString& w : z)
                    r += QStringLiteral("\\pard\\intbl") + (fett ? QStringLiteral("\\b ") : QStringLiteral(" ")) + RtfText(w) +
                         (fett ? QStringLiteral("\\b0") : QString()) + QStringLiteral("\\cell\n");
                r += QStringLiteral("\\row\n");
            };
            if (!d.Spaltenköpfe.isEmpty())
                tabellenzeile(d.Spaltenköpfe, true);
            for (const QStringList& z : d.Zeilen)
                tabellenzeile(z, false);
            if (!d.Summen.isEmpty())
                tabellenzeile(d.Summen, true);
            for (const auto& satz : d.Datensätze) {
                for (const auto& [n, w] : satz)
                    r += RtfText(n) + QStringLiteral(": ") + RtfText(w) + QStringLiteral("\\par\n");
                r += QStringLiteral("\\par\n");
            }
            r += QStringLiteral("\\pard\\par}\n");
            QFile datei(tmp);
            const QByteArray b = r.toLatin1();
            if (!datei.open(QIODevice::WriteOnly) || datei.write(b) != b.size() || !datei.flush()) {
                f = datei.errorString();
                return false;
            }
            return true;
        },
        fehler);
}

Tabellenzelle ZelleAusText(const QString& text, Tabellenzelle::Art art, const QString& format)
{
    // The kind asked for is a wish: only a text that parses as a number becomes a number cell,
    // anything else that is not blank becomes text. A blank text gives a cell as constructed,
    // without kind or display text set here.
    Tabellenzelle z;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return z;
    if (art == Tabellenzelle::Zahl) {
        if (const auto d = ZahlAusText(t)) {
            z.Typ = Tabellenzelle::Zahl;
            z.Wert = *d;
            // The number comes from the trimmed text, but the display text keeps its blanks.
            z.Anzeige = text;
            z.Format = format;
            return z;
        }
    }
    z.Typ = Tabellenzelle::Text;
    z.Anzeige = text;
    return z;
}

namespace {

// The number format of a cell without one of its own: the decimals and thousands separators of
// the printed text ("1.234,50" gives "#,##0.00").
QString ZahlformatAusText(const QString& text)
{
    // The printed text uses the comma for decimals, the format code the point. Counting stops at
    // the first character that is no digit, so "12,50 EUR" has two decimals and gives "0.00".
    const qsizetype komma = text.lastIndexOf(QLatin1Char(','));
    int stellen = 0;
    if (komma >= 0)
        for (qsizetype i = komma + 1; i < text.size() && text.at(i).isDigit(); ++i)
            ++stellen;
    // A point anywhere in the text is taken as a thousands separator: "1.234" gives "#,##0".
    QString f = text.contains(QLatin1Char('.')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (stellen > 0)
        f += QLatin1Char('.') + QString(stellen, QLatin1Char('0'));
    return f;
}

}  // namespace

bool XlsxSchreiben(const Tabellenblatt& blatt, const QString& pfad, QString& fehler)
{
    return DateiErsetzen(
        pfad,
        [&](const QString& tmp, QString& f) {
            // The workbook owns the sheets and formats created from it, so none of them is
            // released separately. Everything is collected through these pointers and written when
            // the workbook is closed.
            lxw_workbook* mappe = workbook_new(QFile::encodeName(tmp).constData());
            if (!mappe) {
                f = QStringLiteral("Die Arbeitsmappe konnte nicht angelegt werden.");
                return false;
            }
            // Sheet names hold at most 31 characters and none of []:*?/\.
            QString name = blatt.Name;
            for (const QChar c : QStringLiteral("[]:*?/\\"))
                name.replace(c, QLatin1Char('_'));
            // Cut after the replacement, which swaps one character for one and so leaves the
            // length alone.
            name = name.left(31);
            if (name.isEmpty())
                name = QStringLiteral("Tabelle1");
            lxw_worksheet* b = workbook_add_worksheet(mappe, name.toUtf8().constData());
            // The library can still refuse a name; without a name it picks one itself.
            if (!b)
                b = workbook_add_worksheet(mappe, nullptr);
            lxw_format* fett = workbook_add_format(mappe);
            format_set_bold(fett);
            lxw_format* datum = workbook_add_format(mappe);
            format_set_num_format(datum, "dd.mm.yyyy");
            // One format object per format code, shared by all cells that use it, instead of a new
            // one for each cell.
            QHash<QString, lxw_format*> zahlformate, datumsformate;
            // A date with its time of day under the cell's own format.
            auto datumsformat = [&](const Tabellenzelle& z) {
                if (z.Format.isEmpty())
                    return datum;
                // The reference points into the table: a new key starts as null, and the
                // assignment below fills the entry for the next cell.
                lxw_format*& fmt = datumsformate[z.Format];
                if (!fmt) {
                    fmt = workbook_add_format(mappe);
                    format_set_num_format(fmt, z.Format.toUtf8().constData());
                }
                return fmt;
            };
            auto zahlformat = [&](const Tabellenzelle& z, bool istFett) {
                // Bold is part of the key, as a format object is either bold or not: "0.00" and
                // "0.00|b" are two entries. The part behind the bar is cut off again before the
                // code reaches the library.
                const QString code = (z.Format.isEmpty() ? ZahlformatAusText(z.Anzeige) : z.Format) + (istFett ? QStringLiteral("|b") : QString());
                lxw_format*& fmt = zahlformate[code];
                if (!fmt) {
                    fmt = workbook_add_format(mappe);
                    format_set_num_format(fmt, code.section(QLatin1Char('|'), 0, 0).toUtf8().constData());
                    if (istFett)
                        format_set_bold(fmt);
                }
                return fmt;
            };
            // Widths are counted in characters, start at 8 and grow with the widest content of a
            // column.
            std::vector<int> breiten(size_t(blatt.Spaltenköpfe.size()), 8);
            auto zelle = [&](lxw_row_t r, lxw_col_t c, const Tabellenzelle& z, bool istFett) {
                // A row may have more cells than there are headings; the list grows before it is
                // indexed.
                if (size_t(c) >= breiten.size())
                    breiten.resize(size_t(c) + 1, 8);
                switch (z.Typ) {
                case Tabellenzelle::Zahl:
                    worksheet_write_number(b, r, c, z.Wert, zahlformat(z, istFett));
                    breiten[c] = std::max(breiten[c], int(z.Anzeige.size()) + 2);
                    break;
                case Tabellenzelle::Datum:
                    // The sheet stores a date as a number, so Wert has to hold the serial day
                    // already; the format alone makes it appear as a date.
                    worksheet_write_number(b, r, c, z.Wert, datumsformat(z));
                    breiten[c] = std::max(breiten[c], z.Format.isEmpty() ? 11 : int(z.Format.size()) + 2);
                    break;
                case Tabellenzelle::Text:
                    worksheet_write_string(b, r, c, z.Anzeige.toUtf8().constData(), istFett ? fett : nullptr);
                    // Long texts widen a column to 60 characters at most.
                    breiten[c] = std::max(breiten[c], std::min(60, int(z.Anzeige.size()) + 1));
                    break;
                case Tabellenzelle::Leer:
                    break;
                }
            };
            // Counts the rows from 0 down the sheet. Two title lines take rows 0 and 1, row 2
            // stays blank, the headings stand in row 3 and the data starts in row 4.
            lxw_row_t r = 0;
            for (const QString& t : blatt.Titelzeilen)
                worksheet_write_string(b, r++, 0, t.toUtf8().constData(), fett);
            if (!blatt.Titelzeilen.isEmpty())
                ++r;
            for (int c = 0; c < blatt.Spaltenköpfe.size(); ++c) {
                worksheet_write_string(b, r, lxw_col_t(c), blatt.Spaltenköpfe.at(c).toUtf8().constData(), fett);
                breiten[size_t(c)] = std::max(breiten[size_t(c)], std::min(60, int(blatt.Spaltenköpfe.at(c).size()) + 2));
            }
            ++r;
            for (const auto& zeile : blatt.Zeilen) {
                for (size_t c = 0; c < zeile.size(); ++c)
                    zelle(r, lxw_col_t(c), zeile[c], false);
                ++r;
            }
            // Sums get a row only when at least one of them has content.
            bool summen = false;
            for (const Tabellenzelle& z : blatt.Summen)
                summen = summen || z.Typ != Tabellenzelle::Leer;
            if (summen) {
                for (size_t c = 0; c < blatt.Summen.size(); ++c)
                    zelle(r, lxw_col_t(c), blatt.Summen[c], true);
                ++r;
            }
            // The widths are known only now that every cell has been seen.
            for (size_t c = 0; c < breiten.size(); ++c)
                worksheet_set_column(b, lxw_col_t(c), lxw_col_t(c), breiten[c], nullptr);
            // Closing writes the file and also frees the workbook, even on an error, so neither it
            // nor its sheets and formats may be used afterwards.
            const lxw_error e = workbook_close(mappe);
            if (e != LXW_NO_ERROR) {
                f = QString::fromUtf8(lxw_strerror(e));
                return false;
            }
            return true;
        },
        fehler);
}

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, written in hex.
QByteArray PdfText(const QString& t)
{
    QByteArray b("<FEFF");
    // The added bit makes the number five hex digits long, and mid(1) drops the first, which keeps
    // leading zeros: "ä" (E4) becomes 100e4, then 00E4, and the whole string <FEFF00E4>.
    for (const QChar c : t)
        b += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return b + '>';
}

QString XmlText(const QString& t)
{
    return t.toHtmlEscaped();
}

}  // namespace

QByteArray PdfXmp(const QString& titel, const QString& autor, const QString& thema, const QString& programm)
{
    // Title, author, subject and program are the same four values PdfEigenschaftenSetzen stores in
    // the information dictionary; PDF/A-1 wants both places to agree, so pass the same texts to
    // both. An empty author or subject leaves out its element, just as it does there.
    QString x = QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                               "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                               "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
    x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n").arg(XmlText(titel));
    if (!autor.isEmpty())
        x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(XmlText(autor));
    if (!thema.isEmpty())
        x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>\n")
                 .arg(XmlText(thema));
    // The single arg call fills both places marked %1. The last block labels the document as
    // PDF/A-1b.
    x += QStringLiteral("</rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"><xmp:CreatorTool>%1</xmp:CreatorTool></rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"><pdf:Producer>%1</pdf:Producer></rdf:Description>\n"
                        "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"><pdfaid:part>1</pdfaid:part>"
                        "<pdfaid:conformance>B</pdfaid:conformance></rdf:Description>\n"
                        "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>")
             .arg(XmlText(programm));
    return x.toUtf8();
}

bool PdfEigenschaftenSetzen(const QString& pfad, const QString& titel, const QString& autor, const QString& thema,
                            const QString& programm, QString& fehler)
{
    // Adds the properties as an incremental update: the existing bytes stay as they are, and a new
    // object, a cross-reference section for it and a trailer are appended. This needs a file that
    // ends in a classic cross-reference table with a trailer; others are refused before anything
    // is written.
    QFile f(pfad);
    if (!f.open(QIODevice::ReadWrite)) {
        fehler = f.errorString();
        return false;
    }
    const QByteArray alles = f.readAll();
    // A file updated before has several of these; the last one counts, with the trailer just
    // before it.
    const qsizetype sx = alles.lastIndexOf("startxref");
    const qsizetype tr = sx < 0 ? -1 : alles.lastIndexOf("trailer", sx);
    if (!alles.startsWith("%PDF-") || tr < 0) {
        fehler = QStringLiteral("Die Datei \"%1\" ist keine PDF-Datei mit Querverweistabelle.").arg(pfad);
        return false;
    }
    bool ok = false;
    // Skips the nine letters of "startxref" and takes the first line behind it: "1234" followed by
    // "%%EOF" gives 1234, the offset of the newest cross-reference section so far.
    const qint64 vorige = alles.mid(sx + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    const QByteArray kopf = alles.mid(tr, sx - tr);
    // Returns the value behind a key up to the next "/" or ">", so "/Root 1 0 R /Info 5 0 R" gives
    // "1 0 R" for "/Root". A missing key gives an empty value.
    auto eintrag = [&](const char* name) {
        const qsizetype i = kopf.indexOf(name);
        if (i < 0)
            return QByteArray();
        qsizetype e = i + qsizetype(strlen(name));
        while (e < kopf.size() && kopf.at(e) != '/' && kopf.at(e) != '>')
            ++e;
        return kopf.mid(i + qsizetype(strlen(name)), e - i - qsizetype(strlen(name))).trimmed();
    };
    const QByteArray wurzel = eintrag("/Root");
    bool größeOk = false;
    // /Size is one more than the highest object number, which makes it the first free number: with
    // 12 the new object becomes number 12 and the new size is 13.
    const qint64 größe = eintrag("/Size").toLongLong(&größeOk);
    if (!ok || !größeOk || wurzel.isEmpty() || größe <= 0) {
        fehler = QStringLiteral("Die Datei \"%1\" ist keine PDF-Datei mit Querverweistabelle.").arg(pfad);
        return false;
    }
    // The new object has to begin on a line of its own; the added line break is part of the offset
    // computed next.
    QByteArray neu = alles.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 objekt = qint64(alles.size()) + neu.size();
    neu += QByteArray::number(größe) + " 0 obj\n<<\n/Title " + PdfText(titel) + "\n";
    if (!autor.isEmpty())
        neu += "/Author " + PdfText(autor) + "\n";
    if (!thema.isEmpty())
        neu += "/Subject " + PdfText(thema) + "\n";
    neu += "/Creator " + PdfText(programm) + "\n/Producer " + PdfText(programm) + "\n>>\nendobj\n";
    // The section starts where the text collected so far ends, so this must be taken before
    // anything more is appended.
    const qint64 xref = qint64(alles.size()) + neu.size();
    // An entry has exactly 20 bytes, as readers jump to it by calculation: offset 5321 gives
    // "0000005321 00000 n" followed by a blank and the line end.
    neu += "xref\n" + QByteArray::number(größe) + " 1\n" + QByteArray::number(objekt).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads readers to the older section for all other objects, and /Info names the new
    // object in place of any earlier one.
    neu += "trailer\n<<\n/Size " + QByteArray::number(größe + 1) + "\n/Root " + wurzel + "\n/Info " + QByteArray::number(größe) +
           " 0 R\n/Prev " + QByteArray::number(vorige) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    if (!f.seek(alles.size()) || f.write(neu) != neu.size() || !f.flush()) {
        fehler = f.errorString();
        return false;
    }
    return true;
}
