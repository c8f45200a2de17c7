/*
 * Holds the windows around an ELSTER transmission: PDF display and printing, proxy settings,
 * certificate search, and certificate with PIN. Three replaceable functions (showing a dialog,
 * printing a PDF, opening something externally) live in function-local statics, and their setters
 * return the previous function so that a caller can put it back. The certificate window opens the
 * search window and takes the path from its RueckDatei. The PDF viewer needs its file, and print
 * options if wanted, before it is shown, because loading and the pending print start in showEvent.
 */
#include "tax/fenster/ElsterDialoge.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "comdlg/clsTooltip.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/dao/Dao.h"
#include "platform/report/Reportengine.h"
#include "platform/report/fenster/PdfAnsicht.h"
#include "platform/ui/Meldungen.h"
#include "reports/Druckparameter.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/fenster/Fensterhilfe.h"
#include "platform/elster/Elsterbibliothek.h"
#include "tax/elster/ElsterHilfen.h"
#include "tax/elster/ElsterUebertragung.h"
#include "tax/fenster/mElsterVersion.h"
#include "ui/Tabfolge.h"
#include "reports/Reportnamen.h"

namespace {

// Auto-default is switched off because Enter in a text field of a QDialog would otherwise press
// one of these buttons, possibly Abbruch. The parent widget owns the button.
QPushButton* Knopf(QWidget* w, const QString& name, const QString& text, const QString& tipp = {})
{
    auto* b = new QPushButton(text, w);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!tipp.isEmpty())
        b->setToolTip(tipp);
    return b;
}

QLineEdit* Feld(QWidget* w, const QString& name, const QString& tipp = {})
{
    auto* f = new QLineEdit(w);
    f->setObjectName(name);
    f->setToolTip(tipp);
    return f;
}

// Starts empty, which means that dialogs run with their own exec(). It is returned by reference so
// that the setter can exchange the stored function.
Dialoganzeige& Anzeige()
{
    static Dialoganzeige a;
    return a;
}

// Prints the PDF by rendering each page to an image in the size of the printer's drawing area.
// False means that the file could not be loaded or has no pages, the user cancelled the print
// dialog, or the printer could not be started.
bool Standarddruck(const QString& datei, bool dialog, int kopien, QWidget* besitzer)
{
    QPdfDocument doc;
    if (doc.load(datei) != QPdfDocument::Error::None || doc.pageCount() == 0)
        return false;
    QPrinter drucker(QPrinter::HighResolution);
    if (dialog) {
        QPrintDialog d(&drucker, besitzer);
        if (d.exec() != QDialog::Accepted)
            return false;
        // The printer already carries the number of copies chosen in the dialog. Looping over
        // kopien as well would multiply them: 3 in the dialog times 3 here would give 9.
        kopien = 1;
    } else
        drucker.setCopyCount(1);
    QPainter maler;
    if (!maler.begin(&drucker))
        return false;
    // Copies come out as complete sets: two copies of three pages print 1 2 3 1 2 3. A count below
    // 1 still prints one set.
    for (int k = 0; k < std::max(1, kopien); ++k)
        for (int s = 0; s < doc.pageCount(); ++s) {
            // The painter starts on a fresh page, so a new one is needed before each page except
            // the very first. Six printed pages take five calls; one more would leave a blank
            // sheet.
            if (k > 0 || s > 0)
                drucker.newPage();
            const QRect ziel = maler.viewport();
            const QImage bild = doc.render(s, ziel.size());
            maler.drawImage(ziel, bild);
        }
    maler.end();
    return true;
}

// Holds a usable function from the start, and PdfDruckSetzen puts Standarddruck in place of an
// empty one. Callers can therefore call it without a test, unlike Extern().
PdfDruck& Druck()
{
    static PdfDruck d = Standarddruck;
    return d;
}

PdfExtern& Extern()
{
    // A web address (checked by the caller: http or https only) or a local file.
    static PdfExtern e = [](const QString& ziel) {
        // A path must go through fromLocalFile, because a "#" or "%" in a file name would
        // otherwise be read as part of the URL syntax.
        return QDesktopServices::openUrl(ziel.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ? QUrl(ziel) : QUrl::fromLocalFile(ziel));
    };
    return e;
}

}  // namespace

// Keeps the texts next to the balloon so that Setzen can tell whether anything has changed.
struct Hinweisblasen::Blase {
    QString text, titel;
    comdlg::clsTooltip tip;
};

// Constructor and destructor are defined here, after Blase, because destroying the stored balloons
// needs the complete type.
Hinweisblasen::Hinweisblasen() = default;
Hinweisblasen::~Hinweisblasen() = default;

void Hinweisblasen::Setzen(QWidget* control, const QString& text, const QString& titel)
{
    if (!control)
        return;
    // The lookup creates an empty entry for a control seen for the first time, so b has to be
    // tested before its texts are compared. With unchanged texts the existing balloon stays, which
    // makes repeated calls cheap.
    auto& b = blasen_[control];
    if (b && b->text == text && b->titel == titel)
        return;
    // Assigning the new object destroys the control's previous balloon, if there was one.
    b = std::make_unique<Blase>();
    b->text = text;
    b->titel = titel;
    control->setToolTip(QString());   // the balloon takes the place of a plain tip
    b->tip.DisplayTooltip(control, text, titel, 1);
}

// Gives nullptr for a control that Setzen has not been called for.
comdlg::Tipfenster* Hinweisblasen::Tip(QWidget* control) const
{
    const auto it = blasen_.find(control);
    return it == blasen_.end() ? nullptr : it->second->tip.Tip();
}

// The texts belong to the options by position, so a change in the order of the radio buttons needs
// the same change here. A null entry is skipped by Setzen.
void ProtokollOptionenHinweise(Hinweisblasen& hinweise, const std::array<QRadioButton*, 4>& optionen)
{
    static const char* const texte[4] = {
        "Einstellung, dass ein Protokollausdruck weder auf dem Bildschirm noch als\r"
        "Protokollausdruck nach einer Übertragung erfolgen soll.\r"
        "Die Erzeugung einer PDF-Datei als Nachweis für Ihre Unterlagen bleibt hiervon\r"
        "unberührt. Die PDF-Datei wird immer im eingestellten Datenlaufwerk gespeichert.",
        "Einstellung, dass für die Protokoll-Anzeige bzw. -Ausdruck die PDF-Anzeige\r"
        "dieses Programms eingesetzt werden soll.",
        "Einstellung, dass für die Protokoll-Anzeige bzw. -Ausdruck ein externer Viewer\r"
        "eingesetzt werden soll. Das kann ein beliebiger Viewer sein, der auf Ihrem System\r"
        "für die Anzeige von PDF-Dateien eingestellt ist.",
        "Einstellung, dass für die Protokoll-Anzeige bzw. -Ausdruck die internen Druckfunktionen\r"
        "über die Reportausgaben eingesetzt werden sollen.\r"
        "Beachten Sie bitte, dass ein für die Anzeige ein Report mit einem PDF-Objekt vorhanden\r"
        "sein muss. Im Lieferumfang befindet sich ein entsprechender Report, den Sie bitte im\r"
        "Drucken-Dialog auswählen.",
    };
    for (size_t i = 0; i < optionen.size(); ++i)
        hinweise.Setzen(optionen[i], QString::fromUtf8(texte[i]));
}

// Passing an empty function brings back the normal modal display.
Dialoganzeige ElsterDialoganzeigeSetzen(Dialoganzeige anzeige)
{
    return std::exchange(Anzeige(), std::move(anzeige));
}

// The result is the dialog code from exec() or whatever the installed function returns. Code that
// opens a dialog through here should rely on what the dialog stored rather than on a window really
// having been on screen.
int ElsterDialogZeigen(QDialog& dialog)
{
    if (Anzeige())
        return Anzeige()(dialog);
    return dialog.exec();
}

void ElsterProxyBearbeiten(QWidget* eltern, Elsterlauf& lauf)
{
    mElsterProxy p(eltern);
    ElsterDialogZeigen(p);
    // Runs whichever way the dialog was left. The dialog itself writes the settings on Speichern,
    // so its result does not have to be passed on here.
    ElsterProxyUebernehmen(lauf);
}

// Fetches the version XML from the ELSTER library into a return buffer, decodes it and hands it to
// the version window.
void ElsterVersionZeigen(QWidget* eltern)
{
    QString xml;
    {
        // The inner block ends the hourglass before the dialog opens; otherwise it would stay on
        // while the user reads.
        SanduhrWährend sanduhr;
        const int32_t p = Eric().EricRueckgabepufferErzeugen();
        Eric().EricVersion(p);
        // No separate release of the buffer follows this call with true. Befehl passes false and
        // releases its buffer itself.
        xml = EricPufferLesen(p, true);
    }
    mElsterVersion v(eltern);
    v.DateinamenzurAnzeige(Utf8Dekodieren(xml));
    ElsterDialogZeigen(v);
}

PdfDruck PdfDruckSetzen(PdfDruck druck)
{
    // An empty function is replaced by Standarddruck, because the viewer calls Druck() without
    // testing it.
    return std::exchange(Druck(), druck ? std::move(druck) : PdfDruck(Standarddruck));
}

PdfExtern PdfExternSetzen(PdfExtern e)
{
    return std::exchange(Extern(), std::move(e));
}

bool PdfExternOeffnen(const QString& datei)
{
    // Extern() may have been set to an empty function; calling that would throw, so it counts as
    // not opened.
    return Extern() && Extern()(datei);
}

// Prints the PDF through a report that receives the file's path as a variable. The settings travel
// in the shared DruckParameter object: either this function fills them from the report chosen
// last, or ReportAuswahl lets the user decide. It returns without printing when the user cancels
// or the client record cannot be read.
void PdfDateiDrucken(const QString& datei, QWidget* besitzer, bool dialogAnzeigen, int16_t kopien)
{
    const QString art = Reportname::PDFAusgabe;
    Druckparameter& dp = DruckParameter();
    // After a visit to the designer the whole sequence runs again, so that the changed report can
    // be chosen and printed. The branch without a dialog sets DesignerAufrufen to false and
    // therefore ends after one pass.
    do {
        dp.AlleReportarten = false;
        dp.Reportart = Projektart::Liste;
        // Without the dialog the report chosen last prints the copies asked for; when that file is
        // gone, or no copies are asked for, the print dialog chooses.
        bool gewählt = false;
        if (!dialogAnzeigen && kopien > 0) {
            // The default is stored per kind of report, with the kind as the end of the key. Its
            // file name is relative to the report directory.
            const QString vorgabe = EinstellungLesen(QStringLiteral("VorgabeRPT") + art, QString());
            if (!vorgabe.isEmpty() && DateiVorhanden(Programm().ReportVerzeichnis + vorgabe)) {
                dp.Reportdatei = Programm().ReportVerzeichnis + vorgabe;
                dp.Ausgabeziel = Ausgabeziel::Drucker;
                dp.Kopienanzahl = kopien;
                dp.Projektart = Projektart::Liste;
                dp.DesignerAufrufen = false;
                gewählt = true;
            }
        }
        if (!gewählt) {
            // Starts as false for each pass, so a value from an earlier round cannot end this one.
            bool abbruch = false;
            ReportAuswahl(art, abbruch);
            if (abbruch)
                return;
        }
        Variablenliste variablen(2);
        // Entry 1 carries the path under the name by which the report looks it up, so the name
        // must match the one in the report file. The client's variables are added afterwards.
        variablen[1] = {QStringLiteral("Allgemeines.PDFAusgabeDatei"), Variant(datei), Reporttyp::Text};
        ReportMandantVariablen(variablen);
        // The report's one record: the client.
        dao::RecordsetPtr mandant;
        try {
            // The report engine is given a record set to run over. One record makes the report run
            // once, and the PDF itself arrives through the variable above.
            mandant = OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Mandant WHERE MandantNr = ?"),
                                                                        dao::RecordsetTyp::Dynaset, dao::dbReadOnly,
                                                                        {Variant(int32_t(OffenerMandant().AktuellerMandant))});
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!\r\r") + dao::Fehlerzeilen(f));
            return;
        }
        int16_t anzahl = dp.Kopienanzahl;
        ReportDrucken(mandant.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen, anzahl,
                      besitzer ? besitzer->windowTitle() : QString(), nullptr, QString());
        // Releases the record set before the loop condition is tested; another pass opens its own.
        mandant.reset();
    } while (dp.DesignerAufrufen);
}

// ---------------------------------------------------------------- PDFViewer

PDFViewer::PDFViewer(QWidget* parent) : QDialog(parent), dokument_(new QPdfDocument(this))
{
    setObjectName(QStringLiteral("PDFViewer"));
    setWindowTitle(QStringLiteral("PDF-Anzeige"));
    AcroPDF1 = new PdfAnsicht(this);
    AcroPDF1->setObjectName(QStringLiteral("AcroPDF1"));
    // View and document stay connected, so loading another file into dokument_ is enough to change
    // what is shown.
    AcroPDF1->setDocument(dokument_);
    AcroPDF1->setPageMode(QPdfView::PageMode::MultiPage);
    AcroPDF1->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    Command1[0] = Knopf(this, QStringLiteral("Command1(0)"), QStringLiteral("Schließen"));
    Command1[1] = Knopf(this, QStringLiteral("Command1(1)"), QStringLiteral("Drucken"));
    Command1[2] = Knopf(this, QStringLiteral("Command1(2)"), QStringLiteral("Andere PDF-Datei anzeigen"));
    connect(Command1[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(Command1[1], &QPushButton::clicked, this, &PDFViewer::Drucken);
    connect(Command1[2], &QPushButton::clicked, this, &PDFViewer::AndereDatei);
    auto* l = new QVBoxLayout(this);
    l->addWidget(AcroPDF1, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(Command1[2]);
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    l->addLayout(unten);
    resize(800, 700);
    HilfetasteEinrichten(this, 241);
    FensterPosition(this, false, false, 90, false, false);
}

PDFViewer::~PDFViewer()
{
    // Runs before Qt deletes the child widgets, so the document is closed while the view still
    // exists.
    dokument_->close();
}

// Prepares a print that starts by itself, so it has to be called before the window is shown.
// showEvent finds the flag and queues the print. When the print dialog is asked for, the number of
// copies given here is not used.
void PDFViewer::DateiDruckOptionen(bool druckDialog, int16_t kopien)
{
    DruckDialogAnzeigen = druckDialog;
    KopienAnzahl = kopien;
    DruckAusstehend = true;
}

void PDFViewer::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // AnzeigeDatei must be set by now. A further show event loads the file again.
    dokument_->load(AnzeigeDatei);
    // Printing may ask with the print dialog, which runs the event loop: never inside the show.
    if (DruckAusstehend)
        QMetaObject::invokeMethod(this, [this] {
            // The flag is tested again because the print button may have been clicked before the
            // queued call arrives, and that click has then already used up the pending print.
            if (DruckAusstehend)
                Drucken();
        }, Qt::QueuedConnection);
}

void PDFViewer::Drucken()
{
    if (DruckAusstehend) {
        // Cleared before printing, because the print dialog runs an event loop. A queued call
        // arriving there would otherwise still see the flag and print a second time.
        DruckAusstehend = false;
        // With the dialog the user sets the copies, so 1 is passed. Without it at least one is
        // printed: KopienAnzahl 0 gives 1, 3 stays 3.
        Druck()(AnzeigeDatei, DruckDialogAnzeigen, DruckDialogAnzeigen ? 1 : std::max<int>(1, KopienAnzahl), this);
    } else
        Druck()(AnzeigeDatei, true, 1, this);
}

void PDFViewer::AndereDatei()
{
    const QString d = QFileDialog::getOpenFileName(this, QStringLiteral("Umsatzsteuer-Voranmeldung auswählen"), Programm().Datenverzeichnis,
                                                   QStringLiteral("Umsatzsteuer-Voranmeldungen (UStVA*.Pdf UStVA*.pdf UStVA*.PDF)"));
    if (d.isEmpty())
        return;
    // Printing goes by this path and not by the loaded document. Without the assignment, Drucken
    // would still print the previous file.
    AnzeigeDatei = d;
    dokument_->load(d);
}

// ---------------------------------------------------------------- mElsterProxy

mElsterProxy::mElsterProxy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mElsterProxy"));
    setWindowTitle(QStringLiteral("Proxy-Einstellungen"));
    Label1 = new QLabel(QStringLiteral("Falls Proxy-Angaben benötigt werden, können Sie diese hier eingeben. Die Einstellungen werden für den "
                                       "Sendevorgang verwendet."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Labels, tips and fields share one index: 0 server, 1 port, 2 user, 3 password. The lines
    // that read and save the settings below use the same order.
    const char* beschriftung[] = {"Server", "Port", "User", "Passwort"};
    const char* tipp[] = {"Name oder IP-Adresse eines Proxys", "Nummer des anzusprechenden Ports", "Benutzername für die Proxyauthentifizierung",
                          "Passwort für die Proxyauthentifizierung"};
    auto* raster = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        TDBText1[size_t(i)] = Feld(this, QStringLiteral("TDBText1(%1)").arg(i), QString::fromUtf8(tipp[i]));
        auto* b = new QLabel(QString::fromUtf8(beschriftung[i]), this);
        b->setBuddy(TDBText1[size_t(i)]);
        raster->addWidget(b, i, 0);
        raster->addWidget(TDBText1[size_t(i)], i, 1);
    }
    // The password is a secret: shown masked, kept in the keyring.
    TDBText1[3]->setEchoMode(QLineEdit::Password);
    // The fields start with the stored values, so saving without a change writes the same values
    // back.
    const ElsterProxy p = ElsterProxyLesen();
    TDBText1[0]->setText(p.Server);
    TDBText1[1]->setText(p.Port);
    TDBText1[2]->setText(p.User);
    TDBText1[3]->setText(p.Pwd);
    Command1[0] = Knopf(this, QStringLiteral("Command1(0)"), QStringLiteral("Abbruch"));
    Command1[1] = Knopf(this, QStringLiteral("Command1(1)"), QStringLiteral("Speichern"));
    connect(Command1[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        // The four texts are handed over by position and exactly as typed, without trimming.
        // Abbruch skips this step and leaves the stored settings alone.
        ElsterProxySchreiben({TDBText1[0]->text(), TDBText1[1]->text(), TDBText1[2]->text(), TDBText1[3]->text()});
        accept();
    });
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addLayout(raster);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    l->addLayout(unten);
    resize(460, 220);
    HilfetasteEinrichten(this, 241);
}

// ---------------------------------------------------------------- SucheZertfikat

SucheZertfikat::SucheZertfikat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SucheZertfikat"));
    setWindowTitle(QStringLiteral("Suchen nach einem Zertifikat"));
    Drive1 = Feld(this, QStringLiteral("Drive1"));
    Drive1->setText(QDir::homePath());
    Option1[0] = new QRadioButton(QStringLiteral("Elster-Software-Zertfikat (Pfx-Datei)"), this);
    Option1[1] = new QRadioButton(QStringLiteral("Sonstige (Sicherheitsstick etc., DLL-Datei)"), this);
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    Option1[0]->setChecked(true);
    TDBText1 = Feld(this, QStringLiteral("TDBText1"));
    // Serves as heading and status line in one: it shows the instruction, the running search and
    // then the number of hits.
    Ueberschrift = new QLabel(this);
    Ueberschrift->setObjectName(QStringLiteral("TDBGrid1Caption"));
    TDBGrid1 = new QTableWidget(0, 3, this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Im Ordner"), QStringLiteral("zuletzt geändert")});
    TDBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    commask[0] = Knopf(this, QStringLiteral("commask(0)"), QStringLiteral("Abbruch"));
    commask[1] = Knopf(this, QStringLiteral("commask(1)"), QStringLiteral("Den markierten Dateinamen als Zertfikat übernehmen"));
    commask[2] = Knopf(this, QStringLiteral("commask(2)"), QStringLiteral("Suche starten"));
    connect(commask[0], &QPushButton::clicked, this, [this] {
        // Whoever opened the window looks at RueckDatei, so an empty path is what tells it that
        // nothing was chosen.
        RueckDatei.clear();
        reject();
    });
    connect(commask[1], &QPushButton::clicked, this, [this] {
        const int r = TDBGrid1->currentRow();
        // currentRow is -1 when no row is current, and the upper check keeps the index inside
        // treffer_.
        if (r < 0 || r >= int(treffer_.size()))
            return;
        // Folder and file are joined without a separator, so Ordner has to end with one.
        RueckDatei = treffer_[size_t(r)].Ordner + treffer_[size_t(r)].Datei;
        accept();
    });
    connect(commask[2], &QPushButton::clicked, this, &SucheZertfikat::SucheStarten);
    // Another kind of certificate or another folder makes the listed hits out of date, so they are
    // removed. The field for the start of the name is not connected; changing it takes effect with
    // the next search.
    for (QRadioButton* o : Option1)
        connect(o, &QRadioButton::clicked, this, &SucheZertfikat::TrefferlisteLeeren);
    connect(Drive1, &QLineEdit::textChanged, this, &SucheZertfikat::TrefferlisteLeeren);

    auto* raster = new QGridLayout;
    raster->addWidget(new QLabel(QStringLiteral("Diesen Ordner durchsuchen:"), this), 0, 0);
    raster->addWidget(Drive1, 0, 1, 1, 2);
    raster->addWidget(new QLabel(QStringLiteral("Art des gesuchten Zertifikats:"), this), 1, 0);
    raster->addWidget(Option1[0], 1, 1);
    raster->addWidget(Option1[1], 1, 2);
    raster->addWidget(new QLabel(QStringLiteral("Dateiname beginnt mit:"), this), 2, 0);
    raster->addWidget(TDBText1, 2, 1);
    raster->addWidget(commask[2], 2, 2);
    auto* l = new QVBoxLayout(this);
    l->addLayout(raster);
    l->addWidget(Ueberschrift);
    l->addWidget(TDBGrid1, 1);
    auto* unten = new QHBoxLayout;
    unten->addWidget(commask[1]);
    unten->addStretch();
    unten->addWidget(commask[0]);
    l->addLayout(unten);
    resize(760, 420);
    HilfetasteEinrichten(this, 242);
    FensterPosition(this, false, false, 80, false, false);
    // Comes last because it uses the table, the heading and the accept button, which must exist by
    // then.
    TrefferlisteLeeren();
}

// Row r of the table stands for treffer_[r], so list and table are emptied together. With no hits
// there is nothing to accept, and the button is disabled.
void SucheZertfikat::TrefferlisteLeeren()
{
    treffer_.clear();
    TDBGrid1->setRowCount(0);
    Ueberschrift->setText(QStringLiteral("Bitte wählen Sie den zu durchsuchenden Ordner, die Art des Zertifikats und dann 'Suche starten'"));
    commask[1]->setEnabled(false);
}

// The search runs in this call and not in a thread. Its callback processes waiting events, which
// lets Esc reach keyPressEvent, and returns sucheAktiv_ to say whether the search should go on.
void SucheZertfikat::SucheStarten()
{
    SanduhrWährend sanduhr;
    // Must come before the status text is set, because it writes its own instruction into the same
    // label.
    TrefferlisteLeeren();
    sucheAktiv_ = true;
    Ueberschrift->setText(QStringLiteral("Suche läuft, bitte warten (Abbruch per ESC)..."));
    // While the callback processes events, clicks are delivered too. With the controls enabled, a
    // second search could start inside the first, or the window could be closed by Abbruch during
    // the search.
    for (QWidget* w : std::initializer_list<QWidget*>{commask[0], commask[1], commask[2], Drive1, TDBText1, Option1[0], Option1[1]})
        w->setEnabled(false);
    treffer_ = ZertifikateSuchen(Drive1->text(), Option1[0]->isChecked() ? QStringLiteral(".pfx") : QStringLiteral(".dll"), TDBText1->text(),
                                 [this] {
                                     // Without this the window would not repaint during the
                                     // search, and the Esc key would not arrive before its end.
                                     QCoreApplication::processEvents();
                                     return sucheAktiv_;
                                 });
    // The rows are created in the order of treffer_, which the accept button relies on when it
    // uses the row number as an index.
    TDBGrid1->setRowCount(int(treffer_.size()));
    for (int r = 0; r < int(treffer_.size()); ++r) {
        const auto& t = treffer_[size_t(r)];
        TDBGrid1->setItem(r, 0, new QTableWidgetItem(t.Datei));
        TDBGrid1->setItem(r, 1, new QTableWidgetItem(t.Ordner));
        TDBGrid1->setItem(r, 2, new QTableWidgetItem(t.Geaendert));
    }
    // The first hit is selected so that it can be accepted straight away.
    if (!treffer_.empty())
        TDBGrid1->selectRow(0);
    Ueberschrift->setText(QString::number(treffer_.size()) + QStringLiteral(" gefundene Dateien in ") + Drive1->text());
    sucheAktiv_ = false;
    // The accept button is missing from this list on purpose: its state depends on whether there
    // are hits and is set separately below.
    for (QWidget* w : std::initializer_list<QWidget*>{commask[0], commask[2], Drive1, TDBText1, Option1[0], Option1[1]})
        w->setEnabled(true);
    commask[1]->setEnabled(!treffer_.empty());
}

// During a search Esc just stops it, by making the callback return false, and the window stays
// open. At any other time the key goes to QDialog, where Esc rejects the dialog.
void SucheZertfikat::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && sucheAktiv_) {
        sucheAktiv_ = false;
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------- mElsterZertifikat

mElsterZertifikat::mElsterZertifikat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mElsterZertifikat"));
    setWindowTitle(QStringLiteral("Authentifizierung für Elster-Datenübertragungen"));
    Label2 = new QLabel(QStringLiteral("Ab 2013 ist eine Authentifizierte Elster-Übertragung gesetzlich vorgeschrieben. Das kann entweder über ein "
                                       "Software- oder Hardware-Zertifikat und einer Registrierung im Elster-Online-Portal erfolgen. Bitte geben Sie "
                                       "den kompletten Dateinamen für das Softzertifikat/ElsterStick/Signaturkarte und die dazugehörige PIN an."),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    // Just indices 3 and 4 of the fields are filled, and 0, 2, 3, 5, 6 and 7 of the buttons. Loops
    // over them therefore name the indices instead of counting through.
    TDBText1[3] = Feld(this, QStringLiteral("TDBText1(3)"), QStringLiteral("Dateiname für die Authentifizierung"));
    TDBText1[4] = Feld(this, QStringLiteral("TDBText1(4)"), QStringLiteral("PIN-Nr für den Zugriff auf die Authentifizierung"));
    TDBText1[4]->setEchoMode(QLineEdit::Password);
    Command1[0] = Knopf(this, QStringLiteral("Command1(0)"), QStringLiteral("Schließen"));
    Command1[2] = Knopf(this, QStringLiteral("Command1(2)"), QStringLiteral("Auswählen..."));
    Command1[3] = Knopf(this, QStringLiteral("Command1(3)"), QStringLiteral("Speichern"));
    Command1[5] = Knopf(this, QStringLiteral("Command1(5)"), QStringLiteral("Ändern"));
    Command1[6] = Knopf(this, QStringLiteral("Command1(6)"), QStringLiteral("Info"), QStringLiteral("Info über das Zertikat anzeigen"));
    Command1[7] = Knopf(this, QStringLiteral("Command1(7)"), QStringLiteral("Suchen..."),
                        QStringLiteral("Suchassistent für den Dateinamen des Zertifikats aufrufen"));
    // All buttons lead to Befehl with their own index. i is captured by value, since the loop
    // variable is gone by the time of a click.
    for (int i : {0, 2, 3, 5, 6, 7})
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Befehl(i); });
    // Speichern follows the typing: it is available while the file field can be edited and holds
    // more than blanks. The PIN may stay empty.
    for (int i : {3, 4})
        connect(TDBText1[size_t(i)], &QLineEdit::textChanged, this,
                [this] { Command1[3]->setEnabled(TDBText1[3]->isEnabled() && !TDBText1[3]->text().trimmed().isEmpty()); });
    Hinweis = new QLabel(this);
    Hinweis->setObjectName(QStringLiteral("Hinweis"));
    Hinweis->setWordWrap(true);
    // The notice tells the user whether the PIN outlives the program, which depends on whether
    // secrets can be stored permanently on this system.
    Hinweis->setText(ElsterGeheimnisseDauerhaft()
                         ? QStringLiteral("Die PIN wird im Schlüsselbund des Systems gespeichert, nicht in den Einstellungen.")
                         : QStringLiteral("Ohne Schlüsselbund des Systems gilt die PIN nur bis zum Programmende und wird nicht gespeichert."));

    auto* rahmen = new QGroupBox(QStringLiteral("Authentifizierung"), this);
    rahmen->setObjectName(QStringLiteral("ElasticOne1(1)"));
    auto* raster = new QGridLayout(rahmen);
    raster->addWidget(new QLabel(QStringLiteral("Dateiname"), rahmen), 0, 0);
    raster->addWidget(TDBText1[3], 0, 1);
    raster->addWidget(Command1[2], 0, 2);
    raster->addWidget(Command1[7], 0, 3);
    raster->addWidget(new QLabel(QStringLiteral("PIN"), rahmen), 1, 0);
    raster->addWidget(TDBText1[4], 1, 1);
    raster->addWidget(Command1[6], 1, 2);
    raster->addWidget(Hinweis, 2, 0, 1, 4);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label2);
    l->addWidget(rahmen);
    auto* unten = new QHBoxLayout;
    unten->addWidget(Command1[5]);
    unten->addWidget(Command1[3]);
    unten->addStretch();
    unten->addWidget(Command1[0]);
    l->addLayout(unten);
    resize(640, 280);
    HilfetasteEinrichten(this, 241);
    // Tab follows the window as it is read: the file and its buttons, the PIN and its button, then
    // the buttons below from left to right.
    Tabfolge({TDBText1[3], Command1[2], Command1[7], TDBText1[4], Command1[6], Command1[5], Command1[3], Command1[0]});
    // Filling the fields triggers the textChanged handler above while they are still enabled,
    // which can enable Speichern. Ansicht(false) therefore has to come last to put the window into
    // its read-only state.
    TDBText1[3]->setText(ElsterZertifikatPfad());
    TDBText1[4]->setText(ElsterPinLesen());
    Ansicht(false);
}

// Switches between viewing and editing. Schließen and Ändern are not touched and stay available in
// both states, and Speichern also needs a file name.
void mElsterZertifikat::Ansicht(bool bearbeiten)
{
    TDBText1[3]->setEnabled(bearbeiten);
    TDBText1[4]->setEnabled(bearbeiten);
    for (int i : {2, 6, 7})
        Command1[size_t(i)]->setEnabled(bearbeiten);
    Command1[3]->setEnabled(bearbeiten && !TDBText1[3]->text().trimmed().isEmpty());
}

// index is the position of the button in Command1. The file and search buttons merely fill the
// field; nothing is stored until Speichern.
void mElsterZertifikat::Befehl(int index)
{
    switch (index) {
    case 0:
        accept();
        break;
    case 2: {
        // The file dialog opens in the folder of the entered file. When the field is empty or that
        // folder does not exist, it opens in the home directory.
        QString ordner = QFileInfo(TDBText1[3]->text()).path();
        if (TDBText1[3]->text().isEmpty() || !QFileInfo(ordner).isDir())
            ordner = QDir::homePath();
        const QString d = QFileDialog::getOpenFileName(this, QStringLiteral("Authentifizierungsdatei auswählen"), ordner,
                                                       QStringLiteral("Softzertifikat (*.PFX *.pfx *.p12);;Systemdatei (*.DLL *.dll *.so)"));
        if (!d.isEmpty())
            TDBText1[3]->setText(d);
        break;
    }
    case 3:
        ElsterZertifikatSpeichern(TDBText1[3]->text(), TDBText1[4]->text());
        // This disables the button that was just pressed, so the focus is moved on to Schließen.
        Ansicht(false);
        Command1[0]->setFocus();
        break;
    case 5:
        // The fields have to be enabled first, because a disabled field cannot take the focus.
        Ansicht(true);
        TDBText1[3]->setFocus();
        break;
    case 6: {
        // Leaves before the buffer is created, so there is nothing to release yet.
        if (TDBText1[3]->text().isEmpty())
            return;
        Elsterbibliothek& e = Eric();
        // From here on all paths run to the release at the end of this case. An added early return
        // would leave the buffer, and possibly the certificate handle, open.
        const int32_t p = e.EricRueckgabepufferErzeugen();
        int32_t h = 0, pinInfo = 0;
        // Both library calls report errors in the same way: what failed, a request to check file
        // name and PIN, then the code with its text.
        auto fehler = [&](const char* kopf, int32_t code) {
            MsgBox(QString::fromUtf8(kopf) + QStringLiteral("\rSie sollten die Angaben zur Authentifizierung (Dateiname und Pin)\r"
                                                             "überprüfen und ggf. korrigieren.\r\rFehler-Nr: ")
                       + QString::number(code) + QLatin1Char('\r') + EricFehlerText(code),
                   vbExclamation, windowTitle());
        };
        // Uses what stands in the fields, so a certificate can be examined before it is saved. The
        // PIN comes into play with the second call.
        const int32_t c = e.EricGetHandleToCertificate(h, pinInfo, TDBText1[3]->text());
        if (c != 0)
            fehler("Fehler bei der Umsetzung der Authentifizierungsdaten!", c);
        else {
            const int32_t c2 = e.EricHoleZertifikatEigenschaften(h, TDBText1[4]->text(), p);
            if (c2 != 0)
                fehler("Fehler beim Auslesen der Zertifikats-Eigenschaften!", c2);
            else
                MsgBox(ZertifikatEigenschaftenText(Utf8Dekodieren(EricPufferLesen(p, false))));
            // Stands in the branch where the handle was obtained; after a failed first call there
            // is none to close.
            e.EricCloseHandleToCertificate(h);
        }
        e.EricRueckgabepufferFreigeben(p);
        break;
    }
    case 7: {
        SucheZertfikat s(this);
        ElsterDialogZeigen(s);
        // The path decides, not the dialog's result: after Abbruch or Esc it is empty and the
        // field keeps its text.
        if (!s.RueckDatei.isEmpty())
            TDBText1[3]->setText(s.RueckDatei);
        break;
    }
    default:
        break;
    }
}
