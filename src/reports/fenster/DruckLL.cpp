/*
 * Shows the print dialog, in which output target, file format, mail details, report file,
 * accounts, date and currency are chosen. A state record goes in through Laden and comes back
 * through Lesen, whereas account filter, report type, currency and report date are written
 * directly to the program's shared print settings when a button is accepted. The chosen target is
 * held in one member, and the enabling of the file and mail fields is worked out from it again on
 * each change. Buttons, double click and Escape meet in one handler, which checks the input and
 * decides whether the dialog closes. The installer at the end registers the dialog, so that
 * callers deal with the state record and not with the window.
 */
#include "reports/fenster/DruckLL.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/dao/Dao.h"
#include "platform/report/Reportengine.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/Druckparameter.h"
#include "reports/Mailserver.h"
#include "reports/Reportvariablen.h"
#include "reports/fenster/Fensterhilfe.h"
#include "reports/fenster/OptionenPDF.h"
#include "ui/Fensterhilfen.h"
#include "ui/Tabfolge.h"

namespace {

// Names a widget and returns the same pointer with its own type, so that creating, naming and
// assigning fit into one expression. An empty tip sets no tooltip. The object names matter:
// MailtextZeigen finds the format panel by its name.
template <typename W>
W* Benannt(W* w, const QString& name, const QString& tipp = {})
{
    w->setObjectName(name);
    if (!tipp.isEmpty())
        w->setToolTip(tipp);
    return w;
}

// Index suffix for object names: "Art" + Zeichen(3) gives "Art(3)".
QString Zeichen(int i)
{
    return QStringLiteral("(%1)").arg(i);
}

}  // namespace

// Builds and connects the controls and fills in what does not depend on the caller: report date,
// currencies and the stored account options. Everything in the state record is set afterwards by
// Laden.
DruckLL::DruckLL(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DruckLL"));
    setWindowTitle(QStringLiteral("Druckausgabe"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const Druckparameter& dp = DruckParameter();

    auto* ausgabe = Benannt(new QGroupBox(QStringLiteral("Ausgabeoptionen"), this), QStringLiteral("Ausgabeoptionen"));
    auto* al = new QGridLayout(ausgabe);
    const char* arttexte[5] = {"&Bildschirm", "&Drucker", "&Fax", "D&atei", "Abfragen"};
    const char* arttipps[5] = {"Ausgabe auf Bildschirm durchführen", "Ausgabe auf Drucker durchführen",
                               "Ausgabe als Fax durchführen (2000/XP mit einem 'Faxreport')", "Ausgabe in eine Exportdatei vornehmen",
                               "Ausgabeeinstellungen abfragen"};
    // The index doubles as the target number kept in ziel_: 0 screen, 1 printer, 3 file, 4 ask.
    // clicked is not sent by setChecked, so code that marks a button has to call OptionWählen
    // itself.
    for (int i = 0; i < 5; ++i) {
        Art[size_t(i)] = Benannt(new QRadioButton(QString::fromUtf8(arttexte[i]), ausgabe), QStringLiteral("Art") + Zeichen(i),
                                 QString::fromUtf8(arttipps[i]));
        connect(Art[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionWählen(i); });
    }
    // Faxing is not available in this program.
    Art[2]->setEnabled(false);
    Kopien = Benannt(new QSpinBox(ausgabe), QStringLiteral("Kopien"), QStringLiteral("Kopienanzahl für eine Druckausgabe"));
    // Laden limits a stored number of copies to the same upper bound of 999.
    Kopien->setRange(1, 999);
    al->addWidget(Art[0], 0, 0);
    al->addWidget(Art[1], 1, 0);
    auto* kopienzeile = new QHBoxLayout;
    auto* kopienlabel = new QLabel(QStringLiteral("&Kopien"), ausgabe);
    kopienlabel->setBuddy(Kopien);
    kopienzeile->addWidget(kopienlabel);
    kopienzeile->addWidget(Kopien);
    al->addLayout(kopienzeile, 1, 1);
    al->addWidget(Art[3], 2, 0);
    al->addWidget(Art[2], 3, 0);
    al->addWidget(Art[4], 4, 0);

    Dateirahmen = Benannt(new QGroupBox(QStringLiteral("Optionen für Dateiausgabe"), this), QStringLiteral("Dateirahmen"));
    auto* dl = new QGridLayout(Dateirahmen);
    auto* format = Benannt(new QGroupBox(QStringLiteral("Format"), Dateirahmen), QStringLiteral("Format"));
    auto* fl = new QHBoxLayout(format);
    // The order gives the format number that FormatWählen, Dateiwahl and the state record use, so
    // captions and tips must not be moved separately.
    const char* formate[4] = {"PDF", "XML", "RTF", "Excel"};
    const char* formattipps[4] = {"Dateiexport als PDF-Datei durchführen", "Dateiexport als XML-Datei durchführen",
                                  "Dateiexport als RTF-Datei durchführen", "Dateiexport als Excel-Datei durchführen"};
    for (int i = 0; i < 4; ++i) {
        DateiArt[size_t(i)] = Benannt(new QRadioButton(QString::fromUtf8(formate[i]), format), QStringLiteral("DateiArt") + Zeichen(i),
                                      QString::fromUtf8(formattipps[i]));
        fl->addWidget(DateiArt[size_t(i)]);
        connect(DateiArt[size_t(i)], &QRadioButton::clicked, this, [this, i] { FormatWählen(i); });
    }
    DateiArt[0]->setChecked(true);
    const char* knopftexte[8] = {"Abbruch", "OK", "Report ändern", "Neuer Report als", "...", "...", "...", "PDF"};
    const char* knopftipps[8] = {"Druckausgabe abbrechen", "Ausgabe durchführen", "Gewählte Reportdatei im Designer ändern",
                                 "Neuen Report im Designer erstellen", "Dateiauswahldialog aufrufen",
                                 "EMail aus Kundensuchliste eintragen (nur bei installierter OP-Version)",
                                 "EMail-Text einblenden zur Bearbeitung", "PDF-Optionen festlegen"};
    // Numbers 0 to 3 are passed to KnopfGeklickt as the button code and returned to the caller as
    // Knopf; the higher ones stay inside the dialog.
    for (int i = 0; i < 8; ++i)
        commask[size_t(i)] = Benannt(new QPushButton(QString::fromUtf8(knopftexte[i]), this), QStringLiteral("commask") + Zeichen(i),
                                     QString::fromUtf8(knopftipps[i]));
    fl->addWidget(commask[7]);
    // The PDF options belong to the PDF format: the button stands beside the formats only while PDF
    // is chosen, and keeps its room while it is hidden.
    {
        QSizePolicy platz = commask[7]->sizePolicy();
        platz.setRetainSizeWhenHidden(true);
        commask[7]->setSizePolicy(platz);
    }
    // toggled, unlike clicked, also comes when Laden marks a format by code. The handler asks
    // DateiArt[0] for its state, so it does not matter which of the two buttons involved in a
    // change reports first.
    for (int i = 0; i < 4; ++i)
        connect(DateiArt[size_t(i)], &QRadioButton::toggled, this, [this] { commask[7]->setVisible(DateiArt[0]->isChecked()); });
    dl->addWidget(format, 0, 0, 1, 3);
    Exportdatei = Benannt(new QLineEdit(Dateirahmen), QStringLiteral("Exportdatei"), QStringLiteral("Dateinamen für einen Dateiexport"));
    dl->addWidget(new QLabel(QStringLiteral("Datei"), Dateirahmen), 1, 0);
    dl->addWidget(Exportdatei, 1, 1);
    dl->addWidget(commask[4], 1, 2);
    EmailAusgabe = Benannt(new QCheckBox(QStringLiteral("Datei als &EMail versenden"), Dateirahmen), QStringLiteral("EmailAusgabe"),
                           QStringLiteral("Dateiausgabe direkt als Email weitersenden"));
    ZipArchiv = Benannt(new QCheckBox(QStringLiteral("in Ziparchiv"), Dateirahmen), QStringLiteral("ZipArchiv"),
                        QStringLiteral("Dateiausgabe direkt in einem Ziparchiv komprimieren"));
    dl->addWidget(EmailAusgabe, 2, 1);
    dl->addWidget(ZipArchiv, 2, 2);
    EMailAdresse = Benannt(new QLineEdit(Dateirahmen), QStringLiteral("EMailAdresse"), QStringLiteral("EMail-Adresse"));
    EMailBetreff = Benannt(new QLineEdit(Dateirahmen), QStringLiteral("EMailBetreff"), QStringLiteral("EMail-Betreff"));
    dl->addWidget(new QLabel(QStringLiteral("EMail"), Dateirahmen), 3, 0);
    dl->addWidget(EMailAdresse, 3, 1);
    dl->addWidget(commask[5], 3, 2);
    dl->addWidget(new QLabel(QStringLiteral("Betreff"), Dateirahmen), 4, 0);
    dl->addWidget(EMailBetreff, 4, 1);
    dl->addWidget(commask[6], 4, 2);
    // Not in the layout: while it is edited it lies over the file options (MailtextZeigen).
    EMailText = Benannt(new QPlainTextEdit(Dateirahmen), QStringLiteral("EMailText"), QStringLiteral("EMail-Text eingeben"));
    EMailText->hide();
    // Lets eventFilter see when the editor loses the focus, which is what ends the editing.
    EMailText->installEventFilter(this);
    commask[5]->setEnabled(false);

    Reportrahmen = Benannt(new QGroupBox(QStringLiteral("&Reportdateien"), this), QStringLiteral("Reportrahmen"));
    auto* rl = new QVBoxLayout(Reportrahmen);
    List1 = Benannt(new QListWidget(Reportrahmen), QStringLiteral("List1"),
                    QStringLiteral(" Reportdatei wählen (Löschen per <Entf> Druckerzuordnung zurücksetzen <Strg+Entf>)"));
    rl->addWidget(List1);
    // A double click on a report counts as OK and runs through the same checks.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { KnopfGeklickt(1); });

    Kontorahmen = Benannt(new QGroupBox(QStringLiteral("Optionen Kontoblatt"), this), QStringLiteral("Kontorahmen"));
    auto* kl = new QHBoxLayout(Kontorahmen);
    const char* optionen[3] = {"Akt&uelles Konto", "All&e Konten", "&Von-Bis Konto:"};
    const char* optionstipps[3] = {"Nur das aktuelle Konto ausgeben", "Alle Konten ausgeben", "Nur den angegebenen Kontenbereich ausgeben"};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = Benannt(new QRadioButton(QString::fromUtf8(optionen[i]), Kontorahmen), QStringLiteral("Option1") + Zeichen(i),
                                     QString::fromUtf8(optionstipps[i]));
        kl->addWidget(Option1[size_t(i)]);
    }
    Option1[0]->setChecked(true);
    Kontenbereich = Benannt(new QLineEdit(Kontorahmen), QStringLiteral("Kontenbereich"), QStringLiteral("Kontenbereich, Von - Bis KontoNr"));
    kl->addWidget(Kontenbereich);
    NurBebuchteKonten = Benannt(new QCheckBox(QStringLiteral("&Nur bebuchte Konten"), Kontorahmen), QStringLiteral("NurBebuchteKonten"),
                                QStringLiteral("Konten nur ausgeben, wenn dafür Buchungen vorhanden sind"));
    kl->addWidget(NurBebuchteKonten);

    // The report date may be emptied: the report date then stays as it was.
    Reportdatum = Benannt(new TDBDate(this), QStringLiteral("Reportdatum"), QStringLiteral("Reportdatum"));
    DatumsfeldEinstellen(*Reportdatum, false, false);
    DatumsfehlerMelden(*Reportdatum);
    // Starts with the shared report date, the same value that KnopfGeklickt writes back.
    Reportdatum->SetValue(Variant(AusgabeReportDatum()));
    Reportdatum->setMinimumWidth(Reportdatum->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    Währung = Benannt(new QComboBox(this), QStringLiteral("Waehrung"),
                      QStringLiteral("Ausgabe-Währung einstellen (gilt nur für spezielle Währung-Reports)"));
    const QString haupt = OffenerMandant().AktuelleHauptwährung;
    // The main currency comes first and carries -1, the value KnopfGeklickt also uses for this
    // entry. The others carry their LfdNr from the exchange rate table.
    Währung->addItem(haupt, -1);
    // A database error is swallowed on purpose of the dialog staying usable: the main currency was
    // added before the query and can still be chosen.
    try {
        if (OffenerMandant().MandantDatenbank) {
            dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
                QStringLiteral("SELECT Währung, LfdNr FROM Wechselkurse WHERE Hauptwährung = ? AND Währung <> Hauptwährung ORDER BY Währung"),
                dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(haupt)});
            while (!rs->Eof()) {
                Währung->addItem(rs->Value(0).toString(), rs->Value(1).toLong());
                rs->MoveNext();
            }
        }
    } catch (const dao::Fehler&) {
    }

    auto* unten = new QHBoxLayout;
    unten->addWidget(commask[2]);
    unten->addWidget(commask[3]);
    unten->addStretch();
    unten->addWidget(Reportdatum);
    unten->addWidget(Währung);
    unten->addWidget(commask[1]);
    unten->addWidget(commask[0]);
    commask[1]->setDefault(true);

    auto* oben = new QHBoxLayout;
    oben->addWidget(ausgabe);
    oben->addWidget(Dateirahmen, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(oben);
    l->addWidget(Reportrahmen, 1);
    l->addWidget(Kontorahmen);
    l->addLayout(unten);

    // Tab reads the dialog as it stands: the output with its copies, the file options from the
    // format to the mail subject, the report files, the accounts, then the foot from the designer
    // buttons to OK and Abbruch.
    Tabfolge({Art[0], Art[1], Kopien, Art[3], Art[2], Art[4], DateiArt[0], DateiArt[1], DateiArt[2], DateiArt[3], commask[7],
              Exportdatei, commask[4], EmailAusgabe, ZipArchiv, EMailAdresse, commask[5], EMailBetreff, commask[6], List1,
              Option1[0], Option1[1], Option1[2], Kontenbereich, NurBebuchteKonten, commask[2], commask[3], Reportdatum, Währung,
              commask[1], commask[0]});

    // Each of these buttons passes its own index, so one handler can tell them apart.
    for (int i : {0, 1, 2, 3})
        connect(commask[size_t(i)], &QPushButton::clicked, this, [this, i] { KnopfGeklickt(i); });
    connect(commask[4], &QPushButton::clicked, this, [this] { Dateiwahl(); });
    connect(commask[6], &QPushButton::clicked, this, [this] { MailtextZeigen(); });
    connect(commask[7], &QPushButton::clicked, this, [this] {
        OptionenPDF pdf(this);
        pdf.PDFOptAufruf(Dateirahmen->font());
        // Where no window can be shown, the options object is prepared but not run.
        if (FensterAnzeigbar())
            pdf.exec();
    });
    connect(EmailAusgabe, &QCheckBox::toggled, this, [this] { MailfelderSchalten(); });

    // Account options.
    Kontorahmen->setVisible(dp.Kontenauswahl);
    if (dp.Kontenauswahl) {
        // With nothing stored the default "1" applies, so the box starts checked.
        NurBebuchteKonten->setChecked(EinstellungLesen(QStringLiteral("KontenbereichOptionNurBebuchteKonten"), QStringLiteral("1")) ==
                                      QStringLiteral("1"));
        // Kontenfilter holds the current account at this point and is shown behind the caption. If
        // this option stays chosen, KnopfGeklickt leaves the filter untouched and thus keeps that
        // account.
        Option1[0]->setText(Option1[0]->text() + QStringLiteral(" -> ") + dp.Kontenfilter);
        Kontenbereich->setText(EinstellungLesen(QStringLiteral("KontenbereichVonBisKonto"), QString(), false, true));
    }
    Art[0]->setChecked(true);
    // Brings ziel_ and the enabled fields into line with the button marked above, which sends no
    // clicked.
    OptionWählen(0);
    resize(860, 560);

    HilfetasteEinrichten(this, Hilfekontext::DruckLL);
    StatustexteEinrichten(this, {{List1, QStringLiteral("Mit welcher Reportdatei soll die Ausgabe erfolgen?")},
                                 {Kopien, QStringLiteral("Eingabe der Kopienanzahl für die Druckausgabe")},
                                 {Reportdatum, QStringLiteral("Welches Reportdatum soll an den Report übermittelt werden?")},
                                 {Währung, QStringLiteral("Welche Währungsangaben sollen an den Report übermittelt werden?")}});
    // Unless a stored position applies: 90 % of the main window's width, 60 % of its height.
    FensterPosition(this, false, true, 90, false, true);
}

// Repeats the constructor's last call with the second argument true; the remaining arguments are
// the same.
DruckLL::~DruckLL()
{
    FensterPosition(this, true, true, 90, false, true);
}

// Lays the mail text editor over the file options. Editing ends when the editor loses the focus,
// so there is no button for closing it.
void DruckLL::MailtextZeigen()
{
    // Over the file options: left 60 twips, from the top of the format panel, the panel's width
    // less 120 twips and its height less 360 twips (15 twips to a pixel).
    QWidget* format = Dateirahmen->findChild<QWidget*>(QStringLiteral("Format"));
    const int oben = format ? format->geometry().top() : 0;
    // With a frame of 600 by 200 pixels and a format panel starting at 20, the editor is 592 wide
    // and 200 - 24 - 10 = 166 high. The lower limit of 40 keeps it usable in a very small frame.
    EMailText->setGeometry(4, oben, std::max(40, Dateirahmen->width() - 8), std::max(40, Dateirahmen->height() - 24 - oben / 2));
    EMailText->raise();
    EMailText->show();
    // The editor must really get the focus, because its loss is the signal that hides it again.
    EMailText->setFocus();
    // OK gives up its place as default button during editing; MailtextVerbergen gives it back.
    commask[1]->setDefault(false);
    Dateirahmen->setTitle(QStringLiteral("EMail-Text eingeben"));
}

// Undoes what MailtextZeigen changed. The text stays in the hidden editor, where Lesen picks it
// up.
void DruckLL::MailtextVerbergen()
{
    EMailText->hide();
    Dateirahmen->setTitle(QStringLiteral("Optionen für Dateiausgabe"));
    commask[1]->setDefault(true);
}

// Watches the editor alone, and only while it is visible. The event is passed on to the base
// class, so the editor still handles its own loss of focus.
bool DruckLL::eventFilter(QObject* o, QEvent* e)
{
    if (o == EMailText && e->type() == QEvent::FocusOut && EMailText->isVisible())
        MailtextVerbergen();
    return QDialog::eventFilter(o, e);
}

// Fills the dialog from the state record. File name and format have to be set before OptionWählen
// runs, because for file output that call fits the name's ending to the marked format.
void DruckLL::Laden(const Druckdialogzustand& z)
{
    Reportrahmen->setTitle(z.Rahmentitel);
    List1->clear();
    List1->addItems(z.Einträge);
    // Each row has room for the marks above capitals ("EÜR2025.CRD"), which some fonts draw
    // above their ascent: a row of the font's height alone cuts them off.
    const QFontMetrics fm = List1->fontMetrics();
    // If the font reports a height of 16 but the accented capitals need 18, the row becomes 18 + 4
    // = 22 pixels high.
    const int höhe = std::max(fm.height(), fm.boundingRect(QStringLiteral("ÄÖÜÉÂ")).height()) + 4;
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setSizeHint(QSize(fm.horizontalAdvance(List1->item(i)->text()) + 8, höhe));
    // An index outside the list selects nothing.
    if (z.Auswahl >= 0 && z.Auswahl < List1->count())
        List1->setCurrentRow(z.Auswahl);
    // Kopien arrives as text. A value of 1 or less, or one that is no number, leaves the field as
    // it is; "5000" becomes 999.
    if (Val(z.Kopien) > 1)
        Kopien->setValue(int(std::min(999.0, Val(z.Kopien))));
    Exportdatei->setText(z.Exportdatei);
    EMailAdresse->setText(z.EMailAdresse);
    EMailBetreff->setText(z.EMailBetreff);
    EMailText->setPlainText(z.EMailText);
    // A format outside the range is moved to the nearest valid one, so -1 gives PDF and 7 gives
    // Excel.
    DateiArt[size_t(std::clamp(z.Format, 0, 3))]->setChecked(true);
    ZipArchiv->setChecked(z.Zip);
    EmailAusgabe->setChecked(z.EmailAusgabe);
    // Falls back to the screen when the stored target is out of range or its button is disabled. A
    // stored 2, fax, therefore becomes 0.
    const int k = z.Ausgabeoption >= 0 && z.Ausgabeoption <= 4 && Art[size_t(z.Ausgabeoption)]->isEnabled() ? z.Ausgabeoption : 0;
    Art[size_t(k)]->setChecked(true);
    OptionWählen(k);
    Aktivieren();
}

// Writes the outcome into the state record. The input fields are copied after a cancel too, so the
// caller has to look at Abbruch and Knopf to know whether they count. Title, entries and selection
// index are left as they came in.
void DruckLL::Lesen(Druckdialogzustand& z) const
{
    z.Abbruch = abbruch_;
    z.Knopf = knopf_;
    z.Eintrag = eintrag_;
    // Taken from ziel_, which OptionWählen keeps equal to the marked button.
    z.Ausgabeoption = ziel_;
    z.Kopien = QString::number(Kopien->value());
    z.Exportdatei = Exportdatei->text();
    z.EMailAdresse = EMailAdresse->text();
    z.EMailBetreff = EMailBetreff->text();
    z.EMailText = EMailText->toPlainText();
    for (int i = 0; i < 4; ++i)
        if (DateiArt[size_t(i)]->isChecked()) {
            z.Format = i;
            break;
        }
    z.Zip = ZipArchiv->isChecked();
    z.EmailAusgabe = EmailAusgabe->isChecked();
}

// Sets the buttons that depend on the report list and then applies the target again. It is called
// after filling the list, after deleting an entry and on showing.
void DruckLL::Aktivieren()
{
    const bool liste = List1->count() > 0;
    commask[1]->setEnabled(liste && List1->currentRow() >= 0);
    commask[2]->setEnabled(liste && List1->currentRow() >= 0);
    // Has to follow the two lines above, which would otherwise enable the change button again for
    // a program set to unchangeable report files.
    if (Optionen().ReportdateiNichtÄnderbar) {
        commask[2]->setEnabled(false);
        commask[3]->setEnabled(false);
    }
    // Without the choice of report types KnopfGeklickt opens no menu for this button, and the
    // shorter caption says so.
    if (!DruckParameter().AlleReportarten)
        commask[3]->setText(QStringLiteral("Neuer Report"));
    OptionWählen(ziel_);
}

// Makes k the output target and enables the fields that belong to it: the file options for 3, the
// copies for 1.
void DruckLL::OptionWählen(int k)
{
    // Must be stored before MailfelderSchalten is called below, since that method reads it.
    ziel_ = k;
    const bool datei = k == 3;
    Dateirahmen->setEnabled(datei);
    for (QWidget* w : {static_cast<QWidget*>(Exportdatei), static_cast<QWidget*>(EmailAusgabe), static_cast<QWidget*>(ZipArchiv),
                       static_cast<QWidget*>(commask[4]), static_cast<QWidget*>(commask[7])})
        w->setEnabled(datei);
    for (QRadioButton* r : DateiArt)
        r->setEnabled(datei);
    Kopien->setEnabled(k == 1);
    MailfelderSchalten();
    // On the change to file output the marked format is applied once more, so that the file name
    // has the matching ending even if it was filled in while another target was chosen.
    if (datei)
        for (int i = 0; i < 4; ++i)
            if (DateiArt[size_t(i)]->isChecked())
                FormatWählen(i);
}

// The mail fields need both file output and the mail box checked. Either condition can change on
// its own, so the check box and OptionWählen both lead here.
void DruckLL::MailfelderSchalten()
{
    const bool an = ziel_ == 3 && EmailAusgabe->isChecked();
    EMailAdresse->setEnabled(an);
    EMailBetreff->setEnabled(an);
    commask[6]->setEnabled(an);
}

// Rewrites the file name for format i and does not mark the button; that has been done by the
// click or by Laden.
void DruckLL::FormatWählen(int i)
{
    Exportdatei->setText(ExportdateiMitFormat(Exportdatei->text(), i));
}

// Handles cancel (0), OK (1), change report (2) and new report (3). Input is checked step by step;
// a return before the end leaves the dialog open for correction, and done closes it with the
// result.
void DruckLL::KnopfGeklickt(int knopf)
{
    eintrag_.clear();
    abbruch_ = false;
    knopf_ = knopf;
    Druckparameter& dp = DruckParameter();
    // Cancel leaves before anything is written to the shared print settings.
    if (knopf == 0) {
        abbruch_ = true;
        hide();
        done(QDialog::Rejected);
        return;
    }
    if (knopf == 3 && dp.AlleReportarten) {
        QStringList einträge = {QStringLiteral("&Listen-Report anlegen"), QStringLiteral("&Karteikarten-Report anlegen"),
                                QStringLiteral("&Etiketten-Report anlegen"), QString(), QStringLiteral("Abbruch;Ende")};
        // The menu order differs from the report type numbers: type 2 is the first entry, type 3
        // the second and any other the third. The present type gets the suffix that marks its
        // entry.
        const int marke = dp.Reportart == 2 ? 0 : dp.Reportart == 3 ? 1 : 2;
        einträge[marke] += QStringLiteral(";;;1");
        const int wahl = PopupAuswahl(einträge, true, this, commask[3]->text(), 0, 0);
        // Anything but the three report entries, including "Abbruch", returns to the open dialog
        // without a new type.
        if (wahl < 1 || wahl > 3) {
            abbruch_ = true;
            knopf_ = 0;
            return;
        }
        // The reverse of the mapping above: entry 1 gives type 2, entry 2 type 3 and entry 3 type
        // 1. Both lines have to be changed together.
        dp.Reportart = wahl == 1 ? 2 : wahl == 2 ? 3 : 1;
    }
    if (knopf != 3 && List1->currentRow() < 0)
        return;   // OK and "Report ändern" need a chosen project
    // A new report may be started without a selected entry; eintrag_ then stays empty from the
    // reset at the top.
    if (List1->currentItem())
        eintrag_ = List1->currentItem()->text();
    // The first entry, or none, means the main currency and gives -1; otherwise the LfdNr stored
    // with the entry is used.
    dp.Ausgabewährung = Währung->currentIndex() <= 0 ? -1 : Währung->currentData().toInt();
    // An emptied report date leaves the report date as it was; a text that is no date is named and
    // nothing is printed until it is corrected, so that what the dialog shows is what is printed.
    if (!Reportdatum->Übernehmen(false) && !Reportdatum->text().trimmed().isEmpty()) {
        EingabeBereichMelden(*Reportdatum);
        knopf_ = 0;
        return;
    }
    // Asked for OK only, since the two designer buttons write no export file.
    if (knopf == 1 && !ExportordnerPrüfen()) {
        knopf_ = 0;
        return;
    }
    // Reached after the date and the folder have passed, so a refused folder leaves the shared
    // report date unchanged.
    if (!Reportdatum->Value().isNull())
        AusgabeReportDatum() = Reportdatum->Value().toDate();
    // "Von-Bis" takes the entered range and "Alle Konten" empties the filter. The current account
    // needs no branch, because the filter already holds it.
    if (dp.Kontenauswahl) {
        dp.NurBebuchte = NurBebuchteKonten->isChecked();
        if (Option1[2]->isChecked())
            dp.Kontenfilter = Kontenbereich->text().trimmed();
        else if (Option1[1]->isChecked())
            dp.Kontenfilter.clear();
        // Both values are read again by the constructor the next time the account options are
        // shown.
        EinstellungSchreiben(QStringLiteral("KontenbereichOptionNurBebuchteKonten"),
                             NurBebuchteKonten->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        EinstellungSchreiben(QStringLiteral("KontenbereichVonBisKonto"), Kontenbereich->text());
    }
    hide();
    done(QDialog::Accepted);
}

// Checks the target folder before the dialog closes, so the user can correct it here. Returns true
// when there is nothing to check, that is for another output target or a name without a path.
bool DruckLL::ExportordnerPrüfen()
{
    const QString datei = Exportdatei->text().trimmed();
    // A bare name goes into the data folder.
    if (ziel_ != 3 || !(datei.contains(QLatin1Char('/')) || datei.contains(QLatin1Char('\\'))))
        return true;
    const QString ordner = VerzeichnisErmitteln(datei, Programm().Datenverzeichnis);
    const QFileInfo fi(ordner);
    QString fehler;
    // Existence is tested first, because a missing folder is not writable either and would get the
    // wrong message.
    if (!fi.isDir())
        fehler = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(ordner);
    else if (!fi.isWritable())
        fehler = QStringLiteral("Der Ordner \"%1\" ist nicht beschreibbar.").arg(ordner);
    if (fehler.isEmpty())
        return true;
    MsgBox(fehler + QStringLiteral("\r\rBitte geben Sie für die Exportdatei einen vorhandenen Ordner an."), vbExclamation);
    Exportdatei->setFocus();
    return false;
}

// Lets the user pick the export file for the marked format. A cancelled selection leaves the field
// as it was.
void DruckLL::Dateiwahl()
{
    int format = 0;
    for (int i = 0; i < 4; ++i)
        if (DateiArt[size_t(i)]->isChecked())
            format = i;
    const QString endung = FormatEndung(format);
    const QString titel = DateiArt[size_t(format)]->text();
    comdlg::OpenSaveDLG dlg;
    dlg.setDialogTitle(QStringLiteral("Dateiexport ") + titel + QStringLiteral("-Format"));
    // Description and pattern are separated by a null character: "PDF-Dateien", the null, then
    // "*." with the ending of the format.
    dlg.setFilter(titel + QStringLiteral("-Dateien") + QChar(0) + QStringLiteral("*.") + endung);
    const QString text = Exportdatei->text();
    if (text.isEmpty()) {
        dlg.setInitDir(Programm().Datenverzeichnis);
    } else {
        dlg.setInitDir(VerzeichnisErmitteln(text, Programm().Datenverzeichnis));
        // The suggested name is given the ending of the current format, so it fits the filter set
        // above.
        dlg.setFileName(ExportnameMitEndung(text, endung));
    }
    dlg.setFileNameModus(2);
    dlg.setOwner(this);
    if (dlg.Show() && !dlg.ReturnPath().isEmpty())
        Exportdatei->setText(dlg.ReturnPath());
}

// Deletes the selected report file with its companion files, or with strg only its printer
// assignment. Both ask first, with "No" as the default button, and without a selected entry
// nothing happens.
void DruckLL::EintragLöschen(bool strg)
{
    QListWidgetItem* eintrag = List1->currentItem();
    if (!eintrag)
        return;
    // The entry may carry further text after a colon; only the part before it is the file name.
    // The folder is put in front without a separator, so ReportVerzeichnis has to end with one.
    const QString datei = Programm().ReportVerzeichnis + eintrag->text().section(QLatin1Char(':'), 0, 0).trimmed();
    QString basis = datei;
    // The last four characters are the point and three letters; for "EÜR2025.CRD" this gives
    // ".CRD", and basis becomes "EÜR2025" behind the folder. Upper case makes the comparison below
    // independent of the spelling.
    const QString endung = datei.right(4).toUpper();
    basis.chop(4);
    if (strg) {
        // The printer assignment has the report's name with the last letter replaced by P:
        // "EÜR2025.CRD" becomes "EÜR2025.CRP".
        const QString drucker = datei.left(datei.size() - 1) + QLatin1Char('P');
        if (!QFile::exists(drucker))
            return;
        if (MsgBox(QStringLiteral("Möchten Sie für diese Reportdatei die Druckerzuordnung\rauf den Standarddrucker zurücksetzen?\r\r") + datei,
                   vbYesNo | vbDefaultButton2 | vbQuestion, QStringLiteral("Druckerzuordnung für Reportdatei löschen")) != vbYes)
            return;
        QFile::remove(drucker);
        MsgBox(QStringLiteral("Die Druckeranzeige im Drucken-Dialog wird beim nächsten Aufruf aktualisiert."), vbInformation);
        return;
    }
    if (MsgBox(QStringLiteral("Möchten Sie diese Reportdatei löschen?\r\r") + datei, vbYesNo | vbDefaultButton2 | vbQuestion,
               QStringLiteral("Reportdatei löschen")) != vbYes)
        return;
    QFile f(datei);
    // If the report itself cannot be removed, the companions and the list entry are kept, so the
    // list still matches the folder.
    if (!f.remove()) {
        MsgBox(QStringLiteral("Fehler beim Löschen der Reportdatei!\rNr: %1\rBeschreibung: %2").arg(int(f.error())).arg(f.errorString()));
        return;
    }
    // The companion ending follows the report kind: .LBL goes with .LBV, .CRD with .CRV and
    // everything else with .LSV.
    const QString skizze = endung == QStringLiteral(".LBL") ? QStringLiteral(".LBV") : endung == QStringLiteral(".CRD") ? QStringLiteral(".CRV") : QStringLiteral(".LSV");
    const QString drucker = datei.left(datei.size() - 1) + QLatin1Char('P');
    // For "EÜR2025.CRD" these are "EÜR2025.CRV", "EÜR2025.CRP" and "EÜR2025.~CRD". A report need
    // not have all of them, so the result of remove is not looked at.
    for (const QString& begleit : {basis + skizze, drucker, basis + QStringLiteral(".~") + endung.mid(1)})
        QFile::remove(begleit);
    const int zeile = List1->row(eintrag);
    // takeItem hands the entry over to the caller, who has to delete it. The row was read
    // beforehand because the entry is no longer in the list afterwards.
    delete List1->takeItem(zeile);
    // The following entry moves into the same row and is selected. After deleting row 4 of five
    // entries four remain, and min(4, 3) selects the new last one.
    if (List1->count() > 0)
        List1->setCurrentRow(std::min(zeile, List1->count() - 1));
    // When the last entry is gone, this disables OK and the change button.
    Aktivieren();
}

// Delete acts on the report list only while the list has the focus; with Ctrl it resets the
// printer assignment instead.
void DruckLL::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && List1->hasFocus()) {
        EintragLöschen(e->modifiers() & Qt::ControlModifier);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape takes the way of the cancel button instead of the base class, so that abbruch_
        // and knopf_ are set for Lesen.
        KnopfGeklickt(0);
        return;
    }
    QDialog::keyPressEvent(e);
}

void DruckLL::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Aktivieren();
}

// Registers the report windows, the mail server and this dialog. It has to run before the first
// caller asks for the print dialog.
void ReportsfensterInstallieren()
{
    ReportfensterInstallieren();
    MailserverInstallieren();
    // The callback lives through one complete use of the dialog: fill, run, read back. Without a
    // displayable window exec is skipped, and Lesen returns the values as Laden has adjusted them.
    // The dialog is a local object, so its destructor runs when the callback returns.
    DruckdialogSetzen([](Druckdialogzustand& z) {
        DruckLL d(QApplication::activeWindow());
        d.Laden(z);
        if (FensterAnzeigbar())
            d.exec();
        d.Lesen(z);
    });
}
