#include "platform/report/ReportmaschineIntern.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "base/Uhr.h"
#include "base/Variant.h"
#include "platform/report/Reportmail.h"
#include "platform/ui/Meldungen.h"
#include "platform/zip/Zip.h"

using namespace Reportintern;

namespace {

// Known endings of export files: a typed name that ends in one of another kind gets the ending of
// its content instead.
const QStringList Exportendungen = {QStringLiteral("pdf"), QStringLiteral("xml"), QStringLiteral("rtf"), QStringLiteral("xls"),
                                    QStringLiteral("xlsx")};

}  // namespace

bool IstExportendung(const QString& endung)
{
    return Exportendungen.contains(endung.toLower());
}

QString ExportnameMitEndung(const QString& datei, const QString& endung)
{
    const qsizetype trenner = std::max(datei.lastIndexOf(QLatin1Char('/')), datei.lastIndexOf(QLatin1Char('\\')));
    const QString name = datei.mid(trenner + 1);
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    const QString alt = punkt < 0 ? QString() : name.mid(punkt + 1);
    if (punkt >= 0 && alt.compare(endung, Qt::CaseInsensitive) == 0)
        return datei;
    const bool klein = !alt.isEmpty() ? alt == alt.toLower() : name == name.toLower();
    const QString neu = klein ? endung.toLower() : endung.toUpper();
    // A point at the end ("liste.") is an ending still to be written.
    if (punkt >= 0 && (alt.isEmpty() || IstExportendung(alt)))
        return datei.left(trenner + 1 + punkt + 1) + neu;
    return datei + QLatin1Char('.') + neu;
}

// Exports of a file need a writable folder; checked before the first row so that the print
// job reports the failure (-13) instead of printing into nothing.
bool Reportmaschine::Daten::ExportMöglich()
{
    // Without a file name the user names it at the end of the print.
    if (optionen[Reportoption::Ausgabeziel] != Ausgabeziel::Datei || Parameter(QStringLiteral("Export.File")).trimmed().isEmpty())
        return true;
    const QString ordner = Exportordner();
    const QFileInfo fi(ordner);
    if (!fi.isDir()) {
        fehler = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(ordner);
        return false;
    }
    if (!fi.isWritable()) {
        fehler = QStringLiteral("Der Ordner \"%1\" ist nicht beschreibbar.").arg(ordner);
        return false;
    }
    return true;
}

QString Reportmaschine::Daten::Format() const
{
    const auto it = optionstexte.find(Reportoption::Exportformat);
    return it == optionstexte.end() ? QStringLiteral("PDF") : it->second.toUpper();
}

QString Reportmaschine::Daten::Parameter(const QString& schlüssel) const
{
    const auto it = parameter.find(Format() + QLatin1Char('|') + schlüssel);
    return it == parameter.end() ? QString() : it->second;
}

QString Reportmaschine::Daten::Exportordner() const
{
    QString o = Parameter(QStringLiteral("Export.Path"));
    if (o.isEmpty())
        o = QFileInfo(projektpfad).absolutePath();
    return o;
}

QString Reportmaschine::Daten::Endung() const
{
    const QString f = Format();
    return f == QStringLiteral("XLS") ? QStringLiteral(".XLSX") : QLatin1Char('.') + f;
}

// The report's title: the title variable of the caller, else the project's description, else
// the project's file name.
QString Reportmaschine::Daten::Titel() const
{
    const QString variable = variablen.value(QStringLiteral("Allgemeines.ReportTitel")).Text.trimmed();
    if (!variable.isEmpty())
        return variable;
    if (!projekt.Beschreibung.trimmed().isEmpty())
        return projekt.Beschreibung.trimmed();
    return QFileInfo(projektpfad).completeBaseName();
}

QString Reportmaschine::Daten::Reportdatum() const
{
    const auto it = variablen.find(QStringLiteral("Allgemeines.AusgabeReportDatum"));
    const QString d = it == variablen.end() ? QString() : Anzeige(*it);
    return d.isEmpty() ? Heute().toGerman() : d;
}

// Writes the document in `format` to `pfad` (beside it first, renamed over it when complete).
bool Reportmaschine::Daten::Schreiben(const QString& format, const QString& pfad)
{
    if (format == QStringLiteral("PDF")) {
        PdfEinstellungen e;
        e.Autor = Parameter(QStringLiteral("PDF.Author"));
        e.Titel = Parameter(QStringLiteral("PDF.Title"));
        e.Thema = Parameter(QStringLiteral("PDF.Subject"));
        const QString k = Parameter(QStringLiteral("PDF.Conformance"));
        if (!k.isEmpty())
            e.Konformität = k;
        const QString q = Parameter(QStringLiteral("Picture.JPEGQuality")).isEmpty() ? Parameter(QStringLiteral("PDF.JPEGQuality"))
                                                                                     : Parameter(QStringLiteral("Picture.JPEGQuality"));
        e.JpegQualität = q.isEmpty() ? 75 : std::clamp(q.toInt(), 0, 100);
        const auto& pdf = ReportausgabeHolen().Pdf;
        if (!pdf) {
            fehler = QStringLiteral("Für PDF-Dateien ist keine Ausgabe eingerichtet.");
            return false;
        }
        return DateiErsetzen(pfad, [&](const QString& tmp, QString& f) { return pdf(dokument, tmp, e, f); }, fehler);
    }
    if (format == QStringLiteral("XML"))
        return XmlSchreiben(dokument, pfad, fehler);
    if (format == QStringLiteral("RTF"))
        return RtfSchreiben(dokument, pfad, fehler);
    Tabellenblatt blatt;
    blatt.Name = QFileInfo(pfad).completeBaseName();
    // The title, the client and the period as the header names them, the report date.
    blatt.Titelzeilen << dokument.Titel << dokument.Kopfangaben;
    bool mitDatum = false;
    for (const QString& z : dokument.Kopfangaben)
        mitDatum = mitDatum || z.contains(dokument.Reportdatum);
    if (!mitDatum)
        blatt.Titelzeilen << QStringLiteral("Stand: ") + dokument.Reportdatum;
    blatt.Spaltenköpfe = dokument.Spaltenköpfe;
    blatt.Zeilen = dokument.Zellen;
    blatt.Summen = dokument.Summenzellen;
    if (blatt.Zeilen.empty() && !dokument.Datensätze.empty()) {
        blatt.Spaltenköpfe.clear();
        for (const auto& [n, w] : dokument.Datensätze.front())
            blatt.Spaltenköpfe << n;
        for (const auto& satz : dokument.Datensätze) {
            std::vector<Tabellenzelle> z;
            for (const auto& [n, w] : satz)
                z.push_back(ZelleAusText(w, Tabellenzelle::Text));
            blatt.Zeilen.push_back(std::move(z));
        }
    }
    return XlsxSchreiben(blatt, pfad, fehler);
}

int Reportmaschine::Daten::Exportieren()
{
    const QString format = Format();
    if (format != QStringLiteral("PDF") && format != QStringLiteral("XML") && format != QStringLiteral("RTF") &&
        format != QStringLiteral("XLS") && format != QStringLiteral("XLSX")) {
        fehler = QStringLiteral("Das Exportformat \"%1\" wird nicht unterstützt.").arg(format);
        return Ergebnis::Exportfehler;
    }
    const QString endung = Endung();
    QString pfad;
    QString datei = Parameter(QStringLiteral("Export.File"));
    const bool gefragt = datei.trimmed().isEmpty();
    if (gefragt) {
        // No file named: the user names it, starting in the documents folder with the title.
        QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (ordner.isEmpty())
            ordner = QDir::homePath();
        QString name = dokument.Titel;
        for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
            name.replace(c, QLatin1Char('_'));
        pfad = QDir(ordner).filePath(name.trimmed().isEmpty() ? QStringLiteral("Report") : name.trimmed()) + endung.toLower();
        const auto& dialog = ReportausgabeHolen().Speicherdialog;
        if (!dialog) {
            fehler = QStringLiteral("Es ist keine Exportdatei angegeben.");
            return Ergebnis::Exportfehler;
        }
        if (dialog(QStringLiteral("Exportdatei wählen"), QStringLiteral("%1-Dateien (*%2)").arg(format, endung.toLower()), pfad) != 0 ||
            pfad.trimmed().isEmpty())
            return Ergebnis::Abbruch;
    } else {
        pfad = QDir(Exportordner()).filePath(datei);
    }
    // The file bears the ending of its content: "liste.xls" holding a workbook becomes "liste.xlsx",
    // and the user is told where it went.
    const QString genannt = pfad;
    pfad = ExportnameMitEndung(pfad, endung.mid(1));
    if (!QFileInfo(QFileInfo(pfad).absolutePath()).isDir()) {
        fehler = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(QFileInfo(pfad).absolutePath());
        return Ergebnis::Exportfehler;
    }
    if (Parameter(QStringLiteral("Export.SaveAsZIP")) == QStringLiteral("1")) {
        // The export goes into the archive only: a file of its name beside the archive stays.
        QString zipOrdner = Parameter(QStringLiteral("Export.ZIPPath"));
        if (zipOrdner.isEmpty())
            zipOrdner = QFileInfo(pfad).absolutePath();
        QString zipDatei = Parameter(QStringLiteral("Export.ZIPFile"));
        if (zipDatei.isEmpty())
            zipDatei = QFileInfo(pfad).completeBaseName() + QStringLiteral(".Zip");
        const QString archiv = QDir(zipOrdner).filePath(zipDatei);
        QTemporaryDir zwischen;
        if (!zwischen.isValid()) {
            fehler = QStringLiteral("Der temporäre Ordner konnte nicht angelegt werden.");
            return Ergebnis::Exportfehler;
        }
        const QString tmp = zwischen.filePath(QFileInfo(pfad).fileName());
        if (!Schreiben(format, tmp))
            return Ergebnis::Exportfehler;
        const Zip::Ergebnis z = Zip::Packen(archiv, {Zip::Quelle{tmp, QFileInfo(pfad).fileName()}});
        if (!z.ok()) {
            fehler = z.Text;
            return Ergebnis::Exportfehler;
        }
        exportdatei = archiv;
    } else {
        if (!Schreiben(format, pfad))
            return Ergebnis::Exportfehler;
        exportdatei = pfad;
    }
    const bool mail = Parameter(QStringLiteral("Export.SendAsMail")) == QStringLiteral("1");
    bool gezeigt = false;   // a message showed where the file lies
    if (mail && Parameter(QStringLiteral("Export.Mail.Provider")) == QStringLiteral("SMTP")) {
        // The file is written; a message that does not go out is reported here, with where the
        // file lies, and the export itself stands.
        QString f;
        const int r = SmtpVersenden(Parameter(QStringLiteral("Export.Mail.To")), Parameter(QStringLiteral("Export.Mail.Subject")),
                                    Parameter(QStringLiteral("Export.Mail.Body")), exportdatei,
                                    Parameter(QStringLiteral("Export.Mail.ShowDialog")) == QStringLiteral("1"), f);
        if (r != 0 && r != Ergebnis::Abbruch) {
            fehler = f;
            MsgBox(QStringLiteral("Die E-Mail konnte nicht gesendet werden!\r\r") + f
                       + QStringLiteral("\r\rDie Exportdatei wurde gespeichert:\r") + exportdatei,
                   vbOKOnly | vbExclamation);
            gezeigt = true;
        }
    } else if (mail) {
        if (!MailSenden(Parameter(QStringLiteral("Export.Mail.To")), Parameter(QStringLiteral("Export.Mail.Subject")),
                        Parameter(QStringLiteral("Export.Mail.Body")), exportdatei)) {
            MsgBox(QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden!\r\rDie Exportdatei wurde gespeichert:\r") +
                       exportdatei,
                   vbOKOnly | vbExclamation);
            gezeigt = true;
        }
    }
    if (!gezeigt && pfad != genannt) {
        // A name typed with the ending of another format is not taken silently.
        MsgBox(QStringLiteral("Die Exportdatei trägt die Endung ihres Formats: \"%1\".\r\rSie wurde gespeichert:\r%2")
                   .arg(QFileInfo(pfad).fileName(), exportdatei),
               vbOKOnly | vbInformation);
    } else if (!gezeigt && gefragt && !mail) {
        MsgBox(QStringLiteral("Die Exportdatei wurde gespeichert:\r") + exportdatei, vbOKOnly | vbInformation);
    }
    return 0;
}
