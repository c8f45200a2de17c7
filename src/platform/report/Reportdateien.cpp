#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include "platform/report/Reportdokument.h"

namespace {

Reportausgabe& Ausgabe()
{
    static Reportausgabe a;
    return a;
}

bool XdgEmail(const QString& an, const QString& betreff, const QString& text, const QString& anhang)
{
    QStringList args;
    if (!betreff.isEmpty())
        args << QStringLiteral("--subject") << betreff;
    if (!text.isEmpty())
        args << QStringLiteral("--body") << text;
    if (!anhang.isEmpty())
        args << QStringLiteral("--attach") << anhang;
    if (!an.isEmpty())
        args << an;
    return QProcess::startDetached(QStringLiteral("xdg-email"), args);
}

Mailversand& Versand()
{
    static Mailversand v = XdgEmail;
    return v;
}

QString RtfText(const QString& t)
{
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
    const QFileInfo ziel(pfad);
    if (!QFileInfo(ziel.absolutePath()).isDir()) {
        fehler = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(ziel.absolutePath());
        return false;
    }
    const QString tmp = ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() + QStringLiteral(".neu~");
    QFile::remove(tmp);
    if (!schreiber(tmp, fehler)) {
        QFile::remove(tmp);
        if (fehler.isEmpty())
            fehler = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(pfad);
        return false;
    }
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(pfad).constData()) != 0) {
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
            x.writeStartElement(QStringLiteral("Variablen"));
            for (const auto& [n, w] : d.Variablen) {
                x.writeStartElement(QStringLiteral("Variable"));
                x.writeAttribute(QStringLiteral("Name"), n);
                x.writeCharacters(w);
                x.writeEndElement();
            }
            x.writeEndElement();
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
                x.writeEndElement();
            }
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
            for (const auto& [n, w] : d.Variablen)
                r += RtfText(n) + QStringLiteral(": ") + RtfText(w) + QStringLiteral("\\par\n");
            auto tabellenzeile = [&](const QStringList& z, bool fett) {
                r += QStringLiteral("\\trowd\\trgaph70");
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

bool XlsxSchreiben(const QStringList& köpfe, const std::vector<QStringList>& zeilen, const QString& blatt,
                   const QString& pfad, QString& fehler, const std::vector<bool>& zahlenspalten)
{
    return DateiErsetzen(
        pfad,
        [&](const QString& tmp, QString& f) {
            lxw_workbook* mappe = workbook_new(QFile::encodeName(tmp).constData());
            if (!mappe) {
                f = QStringLiteral("Die Arbeitsmappe konnte nicht angelegt werden.");
                return false;
            }
            // Sheet names hold at most 31 characters and none of []:*?/\.
            QString name = blatt;
            for (const QChar c : QStringLiteral("[]:*?/\\"))
                name.replace(c, QLatin1Char('_'));
            name = name.left(31);
            if (name.isEmpty())
                name = QStringLiteral("Tabelle1");
            lxw_worksheet* b = workbook_add_worksheet(mappe, name.toUtf8().constData());
            if (!b)
                b = workbook_add_worksheet(mappe, nullptr);
            lxw_format* fett = workbook_add_format(mappe);
            format_set_bold(fett);
            for (int c = 0; c < köpfe.size(); ++c)
                worksheet_write_string(b, 0, lxw_col_t(c), köpfe.at(c).toUtf8().constData(), fett);
            lxw_row_t r = 1;
            for (const QStringList& z : zeilen) {
                for (int c = 0; c < z.size(); ++c) {
                    const QString& w = z.at(c);
                    const bool zahl = size_t(c) < zahlenspalten.size() && zahlenspalten[size_t(c)];
                    bool ok = false;
                    const double d = zahl ? QString(w).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0;
                    if (zahl && ok)
                        worksheet_write_number(b, r, lxw_col_t(c), d, nullptr);
                    else if (!w.isEmpty())
                        worksheet_write_string(b, r, lxw_col_t(c), w.toUtf8().constData(), nullptr);
                }
                ++r;
            }
            const lxw_error e = workbook_close(mappe);
            if (e != LXW_NO_ERROR) {
                f = QString::fromUtf8(lxw_strerror(e));
                return false;
            }
            return true;
        },
        fehler);
}
