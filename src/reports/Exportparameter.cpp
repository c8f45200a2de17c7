// The export and e-mail parameters of a report that goes to an export file.
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "reports/PdfOptionen.h"
#include "reports/ReportDrucken.h"

// Passes the shared print parameters to the engine under the chosen export format. It must run
// while the record still holds this report's values, as the print job resets the one-shot fields
// at the end of a run.
void ExportParameterSetzen(Reportengine& job)
{
    const Druckparameter& dp = DruckParameter();
    const QString format = dp.ExportFormat;
    auto setzen = [&](const QString& schlüssel, const QString& wert) { job.XSetParameter(1, format, schlüssel, wert); };
    const QString eins = QStringLiteral("1"), null = QStringLiteral("0");
    const QString vorgabetext = QStringLiteral("Reportausgabe");

    job.PrintSetOptionString(Reportoption::Exportformat, format);
    setzen(QStringLiteral("Export.Path"), dp.ExportVerzeichnis);
    setzen(QStringLiteral("Export.File"), dp.ExportDatei);
    // Quiet only when a file name is known; without one the engine is not told to stay silent.
    setzen(QStringLiteral("Export.Quiet"), dp.ExportDatei.isEmpty() ? null : eins);
    setzen(QStringLiteral("Export.SendAsMail"), dp.MailVersand ? eins : null);
    setzen(QStringLiteral("Export.Mail.ShowDialog"), Optionen().EMailDruckMitDialog ? eins : null);
    setzen(QStringLiteral("Export.Mail.To"), dp.MailEmpfänger);
    setzen(QStringLiteral("Export.Mail.BCC"), QString());
    // The default text steps in only for a mail with an empty subject; without mail an empty
    // subject is passed on as empty. The body below follows the same rule.
    setzen(QStringLiteral("Export.Mail.Subject"), dp.MailBetreff.isEmpty() && dp.MailVersand ? vorgabetext : dp.MailBetreff);
    setzen(QStringLiteral("Export.Mail.Body"), dp.MailText.isEmpty() && dp.MailVersand ? vorgabetext : dp.MailText);
    setzen(QStringLiteral("Export.SaveAsZIP"), dp.ExportZip ? eins : null);
    setzen(QStringLiteral("Export.ZIPPath"), dp.ExportVerzeichnis);
    // The archive takes the export file's name, "Liste.pdf" giving "Liste.Zip", and goes to the
    // same folder.
    setzen(QStringLiteral("Export.ZIPFile"), dp.ExportZip ? DateinameOhneEndung(dp.ExportDatei) + QStringLiteral(".Zip") : QString());

    if (format == QStringLiteral("PDF")) {
        setzen(QStringLiteral("PDF.Author"), EinstellungLesen(QStringLiteral("PDFOptionenAuthor"), QString()));
        setzen(QStringLiteral("PDF.Title"), EinstellungLesen(QStringLiteral("PDFOptionenTitle"), QString()));
        setzen(QStringLiteral("PDF.Subject"), EinstellungLesen(QStringLiteral("PDFOptionenSubject"), QString()));
        // From module version 27 on, other parameter names apply. The stored JPEG quality serves
        // both branches, so only its engine name changes, while the conformance and the PDF/A mode
        // come from separate settings.
        if (Programm().DruckmodulVersion >= 27) {
            setzen(QStringLiteral("Picture.JPEGQuality"), EinstellungLesen(QStringLiteral("PDFOptionenJPEG"), QStringLiteral("75")));
            setzen(QStringLiteral("PDF.Conformance"),
                   PdfKonformität(EinstellungLesen(QStringLiteral("PDFOptionenPDFVersion"), QStringLiteral("7"))));
        } else {
            setzen(QStringLiteral("PDF.JPEGQuality"), EinstellungLesen(QStringLiteral("PDFOptionenJPEG"), QStringLiteral("75")));
            setzen(QStringLiteral("PDF.PDFAMode"), EinstellungLesen(QStringLiteral("PDFOptionenPDFAMode"), QStringLiteral("0")));
            setzen(QStringLiteral("PDF.CompressStreamMethod"), EinstellungLesen(QStringLiteral("PDFOptionenCompress"), QStringLiteral("1")));
        }
    }
    // Without a preset provider the parameter is not set at all, rather than set to an empty text.
    if (dp.MailVersand && !Optionen().EmailVorgabeProvider.isEmpty())
        setzen(QStringLiteral("Export.Mail.Provider"), Optionen().EmailVorgabeProvider);
}
