/*
 * Connects the main window with the dialogs for backup, restore and web update. It fills their
 * parameter records from the program state, the options and the current client, and puts the
 * program back into a working state afterwards. A restore closes the client, runs the dialog,
 * reads the options again if the settings file came back, and then reopens a client. The functions
 * are reached through the names registered at the end, which the command table refers to.
 */
#include "shell/Datensicherung.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

#include "base/Programmversion.h"
#include "comdlg/Sichern.h"
#include "comdlg/UpdateWeb.h"
#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Verzeichnisse.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/fenster/Bilder.h"
#include "shell/MDIForm1.h"
#include "ui/Fensterregister.h"

namespace {

const QString AlleMandanten = QStringLiteral("AlleMandanten");
const QString Anwendung = QStringLiteral("QZ-Buch für Windows");

comdlg::Hauptfenstermaß Maß(QWidget* hauptfenster)
{
    // Without a main window the measures keep their default values.
    if (!hauptfenster)
        return {};
    const QRect g = hauptfenster->geometry();
    // The order is height, width, left, top: a window of 1200 x 800 at 50, 20 gives 800, 1200, 50,
    // 20.
    return comdlg::Hauptfenstermaß{double(g.height()), double(g.width()), double(g.x()), double(g.y())};
}

} // namespace

QString Sicherungsmaske(bool mitBelegen)
{
    const Programmstatus& p = Programm();
    // File patterns are appended directly to the directories, so each of these must already end in
    // a separator.
    QStringList teile = {p.Datenverzeichnis + QStringLiteral("QZBU*.MDB"),
                         p.ReportVerzeichnis + QStringLiteral("*.LST"),
                         p.ReportVerzeichnis + QStringLiteral("*.CRD"),
                         p.ReportVerzeichnis + QStringLiteral("*.LBL"),
                         p.DruckerVerzeichnis + QStringLiteral("*.LSP"),
                         p.DruckerVerzeichnis + QStringLiteral("*.CRP"),
                         p.DruckerVerzeichnis + QStringLiteral("*.LBP"),
                         p.LokalesVerzeichnis + QStringLiteral("*.INI"),
                         p.LokalesVerzeichnis + QStringLiteral("*.cb2"),
                         p.LokalesVerzeichnis + QStringLiteral("*.chg"),
                         p.GlobalesVerzeichnis + QStringLiteral("GliederungQZBuch*.MDB"),
                         p.GlobalesVerzeichnis + QStringLiteral("*.IZW"),
                         p.GlobalesVerzeichnis + QStringLiteral("*.GRD")};
    // The documents are the one optional part of the mask.
    if (mitBelegen)
        teile << p.Datenverzeichnis + QStringLiteral("Belege/*.*");
    return teile.join(u';');
}

void DatensicherungAusfuehren(bool sichern, QWidget* hauptfenster, bool programmende)
{
    Programmstatus& p = Programm();
    // At the end of the program the client is neither closed here nor opened again below.
    if (!programmende)
        MandantSchließen();
    IniSchreiben(QString(), AlleMandanten, QStringLiteral("SicherungmitAnfügeOption"), Variant(true));
    IniSchreiben(QString(), AlleMandanten, QStringLiteral("Version"), Variant(int16_t(ProgrammHauptversion)));
    // Must be written before the dialog starts, since the settings file is part of the backup. A
    // backup stores true and thus takes true into the archive. A restore first writes false, so a
    // true found afterwards can only have come out of the archive.
    IniSchreiben(QString(), AlleMandanten, QStringLiteral("ININeuLesen"), Variant(sichern));
    // Puts the current options on disk before the files are read into the archive.
    if (hauptfenster)
        OptionenSpeichern(hauptfenster);

    Mandantstatus& m = OffenerMandant();
    const int mandant = m.AktuellerMandant < 0 ? 0 : m.AktuellerMandant;
    comdlg::SicherungsParameter s;
    s.mAktuellesDatenlaufwerk = p.Datenverzeichnis;
    s.mReportVerzeichnis = p.Programmverzeichnis;
    s.mSichernFlag = sichern;
    s.mKommentar = QStringLiteral("Datensicherung QZ-Buch Grundversion");
    // The number is padded to three digits: client 7 gives QZBU007.MDB. With no client open, 0 is
    // used.
    s.mHauptDatei = p.Datenverzeichnis + QStringLiteral("QZBU%1.MDB").arg(mandant, 3, 10, QLatin1Char('0'));
    // A backup at the end of the program leaves the documents out, whatever the client's setting
    // says.
    s.mSicherungsMaske = Sicherungsmaske(!programmende && m.BelegDokumentVerzeichnisFixieren);
    s.mIconDatei = p.Grafikverzeichnis + (sichern ? QString() : QStringLiteral("Rück")) + QStringLiteral("Sichern32.ico");
    s.mIcon = BildAusDatei(s.mIconDatei);   // the user's file, else the theme's picture
    s.mAktuellerMandant = int16_t(mandant);
    s.mZipDateiname = QStringLiteral("QZBuchSicherung");
    s.mIniDatei = p.LokalesVerzeichnis + QStringLiteral("QZBUCH.INI");
    s.mIniAnwendung = Anwendung;
    s.mIniAbschnitt = AlleMandanten;
    s.mHaupt = Maß(hauptfenster);
    s.mModaleFensterPositionen = Optionen().ModaleFensterPositionen;
    s.mHilfeDatei = p.Hilfedatei;
    s.mHilfeContextId = sichern ? 450 : 460;
    s.mVariableFontGröße = Optionen().VariableFontGröße;
    s.Owner = hauptfenster;
    comdlg::Sichern().Daten(s);

    if (programmende)
        return;
    if (sichern) {
        DatenbankAktualisieren();
        return;
    }
    // The marker is true exactly when the settings file came back from the archive.
    if (IniTextAlsBoolean(IniLesen(QString(), AlleMandanten, QStringLiteral("ININeuLesen"), QStringLiteral("0"))).value_or(false))
        OptionenLesen();
    // The restored files can hold other clients than before, so the list is marked as out of date.
    p.MandantenListeVeraltet = true;
    // The client that was open is tried first. If there was none, or it cannot be opened after the
    // restore, client 0 takes its place.
    const int vorher = m.AktuellerMandant;
    m.AktuellerMandant = -1;
    bool geöffnet = false;
    if (vorher >= 0)
        MandantÖffnen(int16_t(vorher), geöffnet, true);
    if (!geöffnet)
        MandantÖffnen(0, geöffnet, true);
}

comdlg::WebUpdateAufruf WebUpdateAufrufBauen(QWidget* hauptfenster)
{
    const Programmstatus& p = Programm();
    // The update program lies beside the program, which it replaces in that folder.
    const QString programmordner = QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
    comdlg::WebUpdateAufruf a;
    // A reference into the result, so that filling it fills the record that is returned.
    comdlg::UpdateParameter& u = a.Parameter;
    u.mAppName = QStringLiteral("QZ-Buch");
    u.mAppVerzeichnis = programmordner;
    u.mAppExeName = QStringLiteral("qzbuch");
    u.mAppProductName = QStringLiteral("QZ-Buch");
    u.mAppMajor = ProgrammHauptversion;
    u.mAppRevision = ProgrammRelease;
    // The main version is part of the file name: version 5 would ask for QZBuch5.Txt.
    u.mUrlPrüfDatei = QStringLiteral("QZBuch%1.Txt").arg(ProgrammHauptversion);
    u.mIniDatei = p.LokalesVerzeichnis + QStringLiteral("QZBUCH.INI");
    u.mIniAnwendung = Anwendung;
    u.mHaupt = Maß(hauptfenster);
    u.mModaleFensterPositionen = Optionen().ModaleFensterPositionen;
    u.mHilfeContextId = 488;
    u.mVariableFontGröße = Optionen().VariableFontGröße;
    u.mHilfeDatei = p.Hilfedatei;
    u.Owner = hauptfenster;
    a.Programmordner = programmordner;
    return a;
}

bool WebUpdateAusfuehren(QWidget* hauptfenster)
{
    // The result decides whether the registered command closes the main window.
    return comdlg::WebUpdateStarten(WebUpdateAufrufBauen(hauptfenster));
}

void DatensicherungRegistrieren()
{
    // The first two names and WebUpdateStarten must match the form column of the command table
    // letter for letter. Each command fetches the main window when it runs, so registering does
    // not need one to exist.
    FremdbefehlRegistrieren(QStringLiteral("Datensicherung"), [] { DatensicherungAusfuehren(true, MDIForm1::Instanz()); });
    FremdbefehlRegistrieren(QStringLiteral("Datenrücksicherung"), [] { DatensicherungAusfuehren(false, MDIForm1::Instanz()); });
    FremdbefehlRegistrieren(QStringLiteral("DatensicherungProgrammende"),
                            [] { DatensicherungAusfuehren(true, MDIForm1::Instanz(), true); });
    FremdbefehlRegistrieren(QStringLiteral("WebUpdateStarten"), [] {
        MDIForm1* haupt = MDIForm1::Instanz();
        // Closes the main window if the update reports true, because the update program replaces
        // the files of this program.
        if (WebUpdateAusfuehren(haupt) && haupt)
            haupt->close();
    });
}
