#include "reports/Reportauswahl.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/report/Reportengine.h"
#include "platform/report/Reportprojekt.h"
#include "reports/Druckparameter.h"
#include "reports/Reportdrucker.h"
#include "reports/Standardreports.h"

namespace {

Druckdialog& Dialog()
{
    static Druckdialog d;
    return d;
}

const QString Formate[4] = {QStringLiteral("PDF"), QStringLiteral("XML"), QStringLiteral("RTF"), QStringLiteral("XLS")};

QString Endung(int art)
{
    return art == 1 ? QStringLiteral(".LBL") : art == 3 ? QStringLiteral(".CRD") : QStringLiteral(".LST");
}

}  // namespace

Druckdialog DruckdialogSetzen(Druckdialog dialog)
{
    Druckdialog vorher = std::move(Dialog());
    Dialog() = std::move(dialog);
    return vorher;
}

QString Exportformat(int format)
{
    return Formate[std::clamp(format, 0, 3)];
}

QString FormatEndung(int format)
{
    return format == 3 ? QStringLiteral("XLSX") : Exportformat(format);
}

QString ExportdateiMitFormat(const QString& datei, int format)
{
    if (datei.isEmpty())
        return datei;
    const qsizetype trenner = std::max(datei.lastIndexOf(QLatin1Char('/')), datei.lastIndexOf(QLatin1Char('\\')));
    const qsizetype punkt = datei.lastIndexOf(QLatin1Char('.'));
    if (punkt <= trenner)
        return datei;
    // Only the ending of an export format changes, in the letter case the user typed it:
    // "liste.pdf" becomes "liste.xlsx", "LISTE.PDF" becomes "LISTE.XLSX"; an ending of the format
    // stays as typed, and a point that belongs to the name ("Bericht 03.2025") stays with it.
    const QString alt = datei.mid(punkt + 1);
    if (!alt.isEmpty() && !IstExportendung(alt))
        return datei;
    return ExportnameMitEndung(datei, FormatEndung(format));
}

QStringList ReportEinträge(const QString& reportname, bool alleArten, int art)
{
    const QString ordner = Programm().ReportVerzeichnis;
    QStringList masken;
    if (alleArten)
        masken << QStringLiteral("*.LST") << QStringLiteral("*.CRD") << QStringLiteral("*.LBL");
    else
        masken << QLatin1Char('*') + Endung(art);
    QStringList einträge;
    for (const QString& maske : masken) {
        const QDir d(ordner, reportname + maske, QDir::Name, QDir::Files);
        for (const QString& datei : d.entryList()) {   // the name filter ignores letter case
            QString beschreibung = ProjektBeschreibung(ordner + datei).trimmed();
            if (beschreibung.isEmpty() || beschreibung == QStringLiteral("? (default)"))
                beschreibung = QStringLiteral("ohne Beschreibung");
            einträge << datei + QStringLiteral(" : ") + beschreibung + ReportDruckerErmitteln(ordner + datei);
        }
    }
    std::sort(einträge.begin(), einträge.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return einträge;
}

void ReportAuswahl(const QString& reportname, bool& abbruch)
{
    StandardreportsBereitstellen();
    Druckparameter& dp = DruckParameter();
    dp.Reportdatei.clear();
    dp.ExportDatei.clear();
    dp.ExportFormat.clear();
    dp.ExportVerzeichnis.clear();
    dp.Dialogaktion = 0;
    dp.Ausgabeziel = 0;
    dp.Kopienanzahl = 1;
    dp.DesignerAufrufen = false;
    dp.Ausgabewährung = -1;
    dp.ExportZip = false;

    Druckdialogzustand z;
    z.Rahmentitel = QStringLiteral("Reportdateien  (Dateimaske: ") + reportname + QStringLiteral("*.)");
    // The last choice for the report name; a print with a project of its own among others' of the
    // same name keeps its last choice under that project's name and preselects the project until
    // the user chooses another. A print that knows the fitting project better than the last choice
    // names it as the preselection.
    const QString eigenes = dp.Vorgabeprojekt.trimmed();
    const QString vorauswahl = dp.Vorauswahl.trimmed();
    dp.Vorgabeprojekt.clear();
    dp.Vorauswahl.clear();
    const QString schlüssel = QStringLiteral("VorgabeRPT") + (eigenes.isEmpty() ? reportname : eigenes.section(QLatin1Char('.'), 0, 0));
    QString vorgabe = EinstellungLesen(schlüssel, QString()).toUpper();
    z.Einträge = ReportEinträge(reportname, dp.AlleReportarten, dp.Reportart);
    if (vorgabe.isEmpty() && !eigenes.isEmpty()) {
        // Before it had a choice of its own, the print shared the report name's with the other
        // prints of the name: that choice still counts while it names a project of the print's own
        // kind offered here, numbered as the print's own project and those made in this dialog are
        // ("Jahreswerte2.CRD"), never another print's ("Jahreswerte.CRD").
        const QString geteilt = EinstellungLesen(QStringLiteral("VorgabeRPT") + reportname, QString()).trimmed();
        const QRegularExpression eigeneArt(QStringLiteral("^") + QRegularExpression::escape(reportname) + QStringLiteral("\\d+")
                                               + QRegularExpression::escape(QLatin1Char('.') + QFileInfo(eigenes).suffix()) + QLatin1Char('$'),
                                           QRegularExpression::CaseInsensitiveOption);
        bool angeboten = false;
        for (const QString& e : z.Einträge)
            angeboten = angeboten || e.section(QLatin1Char(':'), 0, 0).trimmed().compare(geteilt, Qt::CaseInsensitive) == 0;
        vorgabe = angeboten && eigeneArt.match(geteilt).hasMatch() ? geteilt.toUpper() + QStringLiteral(" : ") : eigenes + QStringLiteral(" : ");
    }
    if (!vorauswahl.isEmpty())
        vorgabe = vorauswahl + QStringLiteral(" : ");
    if (!z.Einträge.isEmpty() && !vorgabe.isEmpty())
        for (int i = 0; i < z.Einträge.size(); ++i)
            if (z.Einträge.at(i).left(vorgabe.size()).compare(vorgabe, Qt::CaseInsensitive) == 0) {
                z.Auswahl = i;
                break;
            }
    if (z.Auswahl < 0 && !z.Einträge.isEmpty())
        z.Auswahl = 0;

    QStringList teile;
    TextTeilen(EinstellungLesen(QStringLiteral("VorgabeRPTEinstellungen") + reportname, QStringLiteral("0,1")), QStringLiteral(","), teile);
    while (teile.size() < 9)
        teile << QString();
    if (Optionen().ReportZielSpeichern) {
        const double v = Val(teile.at(1));
        z.Ausgabeoption = v >= 0 && v <= 4 ? int(v) : 0;
    }
    if (Val(teile.at(2)) > 1)
        z.Kopien = teile.at(2);
    z.Exportdatei = teile.at(3);
    z.EMailAdresse = teile.at(4);
    for (int f = 0; f < 4; ++f)
        if (teile.at(7) == Formate[f]) {
            z.Format = f;
            z.Exportdatei = ExportdateiMitFormat(z.Exportdatei, f);
        }
    if (!teile.at(8).isEmpty())
        z.Zip = Val(teile.at(8)) != 0;
    const QString mail = EinstellungLesen(QStringLiteral("VorgabeRPTEmailEinstellungen") + reportname, QString(), true);
    z.EMailBetreff = mail.section(QChar(255), 0, 0).trimmed();
    z.EMailText = mail.section(QChar(255), 1).trimmed();

    if (Dialog())
        Dialog()(z);
    else
        z.Abbruch = true;

    // OK and "Report ändern" need a chosen project; without one nothing is chosen or stored.
    const QString datei = z.Knopf == 3 ? QString() : z.Eintrag.trimmed().section(QLatin1Char(':'), 0, 0).trimmed();
    abbruch = z.Abbruch || (z.Knopf != 3 && datei.isEmpty());
    if (abbruch) {
        dp.Kontenauswahl = false;
        dp.Ausgabewährung = -1;
        dp.ExportDatei.clear();
        dp.ExportFormat.clear();
        dp.ExportVerzeichnis.clear();
        dp.MailEmpfänger.clear();
        dp.MailBetreff.clear();
        dp.MailText.clear();
        dp.MailVersand = false;
        dp.OhneSortierung = false;
        dp.SeitenJeDatensatz = 0;
        QCoreApplication::processEvents();
        return;
    }
    dp.Dialogaktion = int16_t(z.Knopf);
    if (dp.Dialogaktion >= 2)
        dp.DesignerAufrufen = true;
    QString name = datei;
    if (dp.Dialogaktion == 3) {
        dp.Projektart = dp.Reportart;
        const QString endung = Endung(dp.Reportart);
        int n = 1;
        while (n <= 1000 && DateiVorhanden(Programm().ReportVerzeichnis + reportname + QString::number(n) + endung))
            ++n;
        name = reportname + QString::number(n) + endung;
    }
    EinstellungSchreiben(schlüssel, name);
    dp.Reportdatei = Programm().ReportVerzeichnis + name;
    const QString ende = name.right(4).toUpper();
    if (ende == QStringLiteral(".LST"))
        dp.Projektart = 2;
    else if (ende == QStringLiteral(".CRD"))
        dp.Projektart = 3;
    else if (ende == QStringLiteral(".LBL"))
        dp.Projektart = 1;

    const int k = z.Ausgabeoption;
    switch (k) {
    case 0:
        dp.Ausgabeziel = 2;
        Druckjob().SetOptionString(Reportoption::MailEmpfänger, z.EMailAdresse);
        Druckjob().SetOptionString(Reportoption::MailBetreff, z.EMailBetreff);
        break;
    case 1:
        dp.Ausgabeziel = 1;
        if (Val(z.Kopien) > 1)
            dp.Kopienanzahl = int16_t(std::min(999.0, Val(z.Kopien)));
        break;
    case 2:
        dp.Ausgabeziel = 16;
        break;
    case 3: {
        dp.ExportFormat = Exportformat(z.Format);
        dp.ExportDatei = z.Exportdatei.trimmed();
        dp.ExportZip = z.Zip;
        dp.Ausgabeziel = 8;
        // The file bears the format's ending. A name with another export format's ending keeps it
        // here: the export replaces it and tells the user; a name with no such ending gets the
        // format's after it. The dialog offers the file as it is written the next time.
        if (!dp.ExportDatei.isEmpty()) {
            const QString endung = FormatEndung(z.Format);
            const QString geschrieben = ExportnameMitEndung(dp.ExportDatei, endung);
            if (!IstExportendung(QFileInfo(dp.ExportDatei).suffix()))
                dp.ExportDatei = geschrieben;
            z.Exportdatei = geschrieben;
        }
        // A bare file name goes into the data folder (the program folder is read-only).
        dp.ExportVerzeichnis = VerzeichnisErmitteln(dp.ExportDatei, Programm().Datenverzeichnis);
        if (dp.ExportDatei.contains(QLatin1Char('/')) || dp.ExportDatei.contains(QLatin1Char('\\')))
            dp.ExportDatei = DateinameAusPfad(dp.ExportDatei);
        if (z.EmailAusgabe) {
            dp.MailVersand = true;
            dp.MailEmpfänger = z.EMailAdresse;
            dp.MailBetreff = z.EMailBetreff;
            dp.MailText = z.EMailText;
        }
        break;
    }
    default:
        dp.Ausgabeziel = 0;
        break;
    }
    if (k != 4) {
        // The unread fields 5 and 6 stay empty: the e-mail texts live in their own setting, and a
        // comma in them would move the format and the ZIP flag.
        const QString zeile = QStringList{QString::number(k), z.Kopien, z.Exportdatei, z.EMailAdresse, QString(), QString(),
                                          k == 3 ? dp.ExportFormat : QString(), z.Zip ? QStringLiteral("1") : QStringLiteral("0")}
                                  .join(QLatin1Char(','));
        if (zeile.size() <= 255)
            EinstellungSchreiben(QStringLiteral("VorgabeRPTEinstellungen") + reportname, zeile);
        EinstellungSchreiben(QStringLiteral("VorgabeRPTEmailEinstellungen") + reportname, z.EMailBetreff + QChar(255) + z.EMailText, true);
    }
    QCoreApplication::processEvents();
}
