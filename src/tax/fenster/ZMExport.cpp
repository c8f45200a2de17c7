/*
 * Collects the rows of an EC sales list in an editable table and either writes them to a file for
 * the portal or transmits them directly through the ELSTER library. RsDaten supplies period and
 * rows before the first showing; Laden then reads the settings, starts the library and fills the
 * table, which from then on is the only source of the rows, read back by Zeilen. The buttons all
 * arrive in Befehl, which checks the input before Portaldatei or Uebertragen runs. Closing passes
 * through done to Entladen, which saves the settings, closes the certificate and ends the library.
 */
#include "tax/fenster/ZMExport.h"

#include <cmath>
#include <functional>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Eingabezahl.h"
#include "base/Programmversion.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "reports/fenster/Fensterhilfe.h"
#include "tax/elster/ElsterEinstellungen.h"
#include "tax/elster/ElsterErsatz.h"
#include "tax/elster/ElsterHilfen.h"
#include "platform/ui/fenster/Popup.h"
#include "tax/fenster/ElsterDialoge.h"
#include "tax/fenster/Tabellendruck.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Prueftabelle.h"

namespace {

// The application name of the settings kept for all clients together; Laden and Entladen must use
// the same one, or a saved value would not be found again.
const QString Anwendung = QStringLiteral("QZ-Buch für Windows");
const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

// The position in this list is the value stored as Umsatzart: 0 for goods, 1 for other services, 2
// for triangular trade. GridFuellen selects by it and Zeilen reads it back, so reordering the
// texts would change what is reported.
const char* const Arten[] = {"Warenlieferungen", "sonstige Leistungen", "Dreiecksgeschäfte"};

// A German amount as typed ("1.234,56", "-0,5"), or a plain one.
std::optional<double> Zahl(const QString& t)
{
    return GetippteZahl(t);
}

}  // namespace

namespace {

// The link field: its drop-down offers the start pages through a menu of its own.
class Linkfeld : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called in place of opening the list; while it is empty, the drop-down button does nothing.
    std::function<void()> Aufklappen;
    // The base method is not called, so the combo box's own list does not open.
    void showPopup() override
    {
        if (Aufklappen)
            Aufklappen();
    }
};

const QString ElsterPortal = QStringLiteral("https://www.elster.de/eportal/start");
const QString BZStPortal = QStringLiteral("https://www.bzst.de");

}  // namespace

// Builds the controls and their connections only; stored values and rows come in with Laden at the
// first showing. The numbers of frames, buttons and check boxes are used as fixed indices
// throughout the class.
ZMExport::ZMExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZMExport"));
    setWindowTitle(QStringLiteral("Export von ZM-Daten"));
    const char* rahmen[] = {"", "Aktuell eingestelltes Exportverzeichnis", "Aktuell eingestellte Exportdatei / Linkaufruf nach Exportvorgang", "",
                            "Optionen für eine direkte Elster-Übertragung", "Optionen Protokolldruck nach Übertragung",
                            "PDF-Anzeige für Protokolldruck"};
    // The frames come first because the controls below are created as their children. Frame 0
    // later takes in all the others through its layout, which is what lets Uebertragen reach every
    // control from it.
    for (int i = 0; i < 7; ++i) {
        C1Elastic1[size_t(i)] = new QGroupBox(QString::fromUtf8(rahmen[i]), this);
        C1Elastic1[size_t(i)]->setObjectName(QStringLiteral("C1Elastic1(%1)").arg(i));
    }
    // Makes button i and sends its click to Befehl with the same number. Without autoDefault,
    // Return in an input field does not press one of these buttons.
    auto knopf = [this](int i, const char* text, QWidget* eltern, const char* tipp = "") {
        Commask[size_t(i)] = new QPushButton(QString::fromUtf8(text), eltern);
        Commask[size_t(i)]->setObjectName(QStringLiteral("Commask(%1)").arg(i));
        Commask[size_t(i)]->setToolTip(QString::fromUtf8(tipp));
        Commask[size_t(i)]->setAutoDefault(false);
        connect(Commask[size_t(i)], &QPushButton::clicked, this, [this, i] { Befehl(i); });
    };
    QGroupBox* direkt = C1Elastic1[4];
    const char* checks[] = {"Berichtigte Meldung", "Anzeige, dass künftig die Abgabe monatlich erfolgen soll", "Widerruf der monatlichen Abgabe",
                            "EG-Umsatzvorgaben"};
    const char* checkTipps[] = {"Einstellung, ob die Meldung als Berichtigte Meldung erfolgen soll",
                                "Anzeige, dass künftig die Zusammenfassende Meldung monatlich abgegeben werden soll",
                                "Anzeige, dass die monatliche Abgabe der Zusammenfassenden Meldung widerrufen werden soll",
                                "Einstellung, ob für die ermittelten UStIdNr die Umsatzvorgaben beim Personenkonto nachgeschlagen werden sollen"};
    for (int i = 0; i < 4; ++i) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(checks[i]), direkt);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        Check1[size_t(i)]->setToolTip(QString::fromUtf8(checkTipps[i]));
    }
    // Connected to clicked, not toggled: setting the box from the stored value in Laden does not
    // start a lookup, as the table is not filled at that point.
    connect(Check1[3], &QCheckBox::clicked, this, [this] { EGUmsatzVorgabenEinlesen(); });
    knopf(4, "Nur Protokoll-Ausgabe", direkt);
    auto* dl = new QGridLayout(direkt);
    dl->addWidget(Check1[0], 0, 0);
    dl->addWidget(Check1[3], 0, 1);
    dl->addWidget(Check1[1], 1, 0, 1, 2);
    dl->addWidget(Check1[2], 2, 0);
    dl->addWidget(Commask[4], 2, 1, Qt::AlignRight);

    ZMOption1[0] = new QRadioButton(QStringLiteral("Format: ElsterOnline-Eportal"), this);
    ZMOption1[1] = new QRadioButton(QStringLiteral("Format: Direkte Übertragung per Elster (ZMDO)"), this);
    for (int i = 0; i < 2; ++i) {
        ZMOption1[size_t(i)]->setObjectName(QStringLiteral("ZMOption1(%1)").arg(i));
        // clicked comes only from the user, so Laden has to set ZMModus itself and call
        // ZMModusAnzeigen.
        connect(ZMOption1[size_t(i)], &QRadioButton::clicked, this, [this] {
            ZMModus = ZMOption1[1]->isChecked() ? 2 : 1;
            ZMModusAnzeigen();
        });
    }
    knopf(0, "Schließen", this);
    knopf(1, "Exportieren", this);

    Exportverzeichnis = new QLabel(C1Elastic1[1]);
    Exportverzeichnis->setObjectName(QStringLiteral("Exportverzeichnis"));
    Exportverzeichnis->setFrameShape(QFrame::StyledPanel);
    knopf(2, "Auswählen...", C1Elastic1[1], "Exportverzeichnis auswählen");
    auto* vl = new QHBoxLayout(C1Elastic1[1]);
    vl->addWidget(Exportverzeichnis, 1);
    vl->addWidget(Commask[2]);

    TDBGrid1Caption = new QLabel(this);
    TDBGrid1Caption->setObjectName(QStringLiteral("TDBGrid1Caption"));
    TDBGrid1Caption->setAlignment(Qt::AlignCenter);
    // TDBGrid1 is declared as a plain table, but this object must stay a Prüftabelle: Befehl and
    // reject cast it back to call ZelleNehmen.
    auto* meldezeilen = new Prüftabelle(0, 4, this);
    // A country code or VAT ID typed empty, or an amount that is no number, is refused with its
    // message, and the cell keeps what was typed.
    meldezeilen->Prüfung = [this](int, int spalte, const QString& text) {
        // The message names the field by its column header, so it follows the headers GridFuellen
        // sets for the period. An empty return value accepts the text; an empty amount is accepted
        // too.
        const QTableWidgetItem* kopf = TDBGrid1->horizontalHeaderItem(spalte);
        const QString feld = kopf ? kopf->text() : QString();
        if (spalte <= 1 && text.trimmed().isEmpty())
            return QStringLiteral("Dieses Eingabefeld darf nicht leer sein!\r\rEingabefeld: ") + feld
                   + QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
        if (spalte == 2 && !text.trimmed().isEmpty() && !Zahl(text))
            return EingabefehlerText(false, feld, text);
        return QString();
    };
    TDBGrid1 = meldezeilen;
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->setAlternatingRowColors(true);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Mouse events of a table go to its viewport, so the filter for the right button has to sit
    // there and not on the table.
    TDBGrid1->viewport()->installEventFilter(this);
    // Runs for each change of a cell, also for those made by code. The user role of an item holds
    // the last accepted text, which GridFuellen sets first and which is restored here when a new
    // text is refused.
    connect(TDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (füllt_)
            return;
        // A country code or VAT ID may not be emptied, an amount must be a number: a text typed
        // so is refused in its editor already; set otherwise, the cell takes back its value. An
        // amount is cut to whole euros once, here.
        const QString alt = it->data(Qt::UserRole).toString();
        const QString neu = it->text();
        // setText and setData raise itemChanged again; the flag makes those inner calls return at
        // once.
        füllt_ = true;
        // The first case takes back the old text; the second turns a typed "1.234,56" into "1234",
        // plain digits that Zeilen can read as a whole number. An empty amount passes both and
        // stays empty.
        if ((it->column() <= 1 && neu.trimmed().isEmpty()) || (it->column() == 2 && !neu.trimmed().isEmpty() && !Zahl(neu)))
            it->setText(alt);
        else if (it->column() == 2 && !neu.trimmed().isEmpty())
            it->setText(QString::number(int64_t(std::floor(*Zahl(neu)))));
        it->setData(Qt::UserRole, it->text());
        füllt_ = false;
    });

    QGroupBox* optionen = C1Elastic1[3];
    ElsterMeldungenAusblenden = new QCheckBox(QStringLiteral("Elster-Meldungen nicht anzeigen"), optionen);
    ElsterMeldungenAusblenden->setObjectName(QStringLiteral("ElsterMeldungenAusblenden"));
    ZMHinweise.Setzen(ElsterMeldungenAusblenden, QStringLiteral("Einstellung, dass die Meldungen von Elster für den Versand bzw. Übertragung\r"
                                                                "ausgeblendet werden sollen."));
    knopf(5, "Proxy...", optionen, "Proxy-Einstellungen konfigurieren");
    knopf(6, "Elster-Versionsinfo", optionen, "Elster-Versionsinformationen anzeigen");
    knopf(3, "Authentifizierung", optionen);
    C1Elastic2_0 = new QLabel(QStringLiteral("Unternehmen:"), optionen);
    C1Elastic2_0->setObjectName(QStringLiteral("C1Elastic2(0)"));
    const char* tipps[] = {"Absendername", "Absenderstrasse u. Haus-Nr", "Absender-PLZ", "Absender-Ort",
                           "Umsatzsteuer-Identifikationsnummer des Absenders der zusammenfassenden Meldung"};
    // The placeholder is the first word of the tooltip: "Absenderstrasse u. Haus-Nr" gives
    // "Absenderstrasse". The order name, street, postcode, town, VAT ID is relied on in Laden,
    // Uebertragen and Entladen.
    for (int i = 0; i < 5; ++i) {
        TDBText1[size_t(i)] = new QLineEdit(optionen);
        TDBText1[size_t(i)]->setObjectName(QStringLiteral("TDBText1(%1)").arg(i));
        TDBText1[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
        TDBText1[size_t(i)]->setPlaceholderText(QString::fromUtf8(tipps[i]).section(QLatin1Char(' '), 0, 0));
    }
    // The first word of this tooltip would be the long "Umsatzsteuer-Identifikationsnummer", so
    // the field gets a short text of its own.
    TDBText1[4]->setPlaceholderText(QStringLiteral("USt-IdNr"));
    auto* ol = new QGridLayout(optionen);
    ol->addWidget(ElsterMeldungenAusblenden, 0, 0, 1, 2);
    ol->addWidget(Commask[5], 0, 2);
    ol->addWidget(Commask[6], 0, 3);
    ol->addWidget(Commask[3], 0, 4);
    ol->addWidget(C1Elastic2_0, 1, 0);
    ol->addWidget(TDBText1[0], 1, 1, 1, 2);
    ol->addWidget(TDBText1[1], 1, 3, 1, 2);
    ol->addWidget(TDBText1[2], 2, 1);
    ol->addWidget(TDBText1[3], 2, 2, 1, 1);
    ol->addWidget(TDBText1[4], 2, 3, 1, 2);

    DruckDialog = new QCheckBox(QStringLiteral("Druckdialog anzeigen"), C1Elastic1[5]);
    DruckDialog->setObjectName(QStringLiteral("DruckDialog"));
    DruckDialog->setChecked(true);
    DruckDialog->setToolTip(QStringLiteral("Anzeige eines Druckdialogs vor Druckbeginn"));
    Kopien = new QSpinBox(C1Elastic1[5]);
    Kopien->setObjectName(QStringLiteral("Kopien"));
    Kopien->setRange(1, 99);
    Kopien->setToolTip(QStringLiteral("Kopienanzahl für den Protokolldruck"));
    auto* pl = new QHBoxLayout(C1Elastic1[5]);
    pl->addWidget(DruckDialog);
    auto* kt = new QLabel(QStringLiteral("&Kopien"), C1Elastic1[5]);
    kt->setBuddy(Kopien);
    pl->addWidget(kt);
    pl->addWidget(Kopien);
    pl->addStretch();
    const char* anzeigen[] = {"Aus", "Intern", "Extern", "Intern (LL)"};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(anzeigen[i]), C1Elastic1[6]);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // With display "Aus" (0) the button for the protocol alone is disabled, since its result
        // would not be shown. The print dialog box matters only for the two internal ways, 1 and
        // 3.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            Commask[4]->setEnabled(i != 0);
            DruckDialog->setEnabled(i == 1 || i == 3);
        });
    }
    auto* al = new QHBoxLayout(C1Elastic1[6]);
    // Only the order on screen differs; the numbers stay, and with them the meaning of the saved
    // choice.
    for (int i : {2, 1, 3, 0})
        al->addWidget(Option1[size_t(i)]);
    ProtokollOptionenHinweise(ZMHinweise, Option1);

    StatusInfo = new QLabel(this);
    StatusInfo->setObjectName(QStringLiteral("StatusInfo"));
    StatusInfo->setWordWrap(true);
    StatusInfo->setFrameShape(QFrame::StyledPanel);
    StatusInfo->setMinimumHeight(36);

    AutomatischeZeitangaben = new QCheckBox(QStringLiteral("Automatische Zeitangaben"), C1Elastic1[2]);
    AutomatischeZeitangaben->setObjectName(QStringLiteral("AutomatischeZeitangaben"));
    AutomatischeZeitangaben->setToolTip(QStringLiteral("Einstellung, ob die Exportdatei um Zeitangaben erweitert werden soll"));
    Exportdatei = new QLineEdit(C1Elastic1[2]);
    Exportdatei->setObjectName(QStringLiteral("Exportdatei"));
    Exportdatei->setToolTip(QStringLiteral("Dateiname der Exportdatei (ohne Erweiterung)"));
    ExportdateiEndung = new QLabel(QStringLiteral(".CSV"), C1Elastic1[2]);
    ExportdateiEndung->setObjectName(QStringLiteral("ExportdateiEndung"));
    auto* link = new Linkfeld(C1Elastic1[2]);
    // Replaces the combo box's list with the menu of Linkaufruf_DropOpen; the field stays editable
    // for any other address.
    link->Aufklappen = [this] { Linkaufruf_DropOpen(); };
    Linkaufruf = link;
    Linkaufruf->setObjectName(QStringLiteral("Linkaufruf"));
    Linkaufruf->setEditable(true);
    Linkaufruf->setToolTip(QStringLiteral("Internet-Link, der nach einem Export aufgerufen werden soll"));
    Linkaufruf->addItems({QString(), ElsterPortal, BZStPortal});
    auto* fl = new QGridLayout(C1Elastic1[2]);
    fl->addWidget(new QLabel(QStringLiteral("Datei:"), C1Elastic1[2]), 0, 0);
    fl->addWidget(Exportdatei, 0, 1);
    fl->addWidget(ExportdateiEndung, 0, 2);
    fl->addWidget(AutomatischeZeitangaben, 0, 3);
    fl->addWidget(new QLabel(QStringLiteral("URL:"), C1Elastic1[2]), 1, 0);
    fl->addWidget(Linkaufruf, 1, 1, 1, 3);
    fl->setColumnStretch(1, 1);

    auto* modus = new QHBoxLayout;
    modus->addWidget(ZMOption1[0]);
    modus->addWidget(ZMOption1[1]);
    modus->addStretch();
    auto* druck = new QHBoxLayout;
    druck->addWidget(C1Elastic1[5], 1);
    druck->addWidget(C1Elastic1[6], 1);
    // Adding the controls to this layout makes them children of frame 0. The two format buttons
    // become siblings there and exclude each other, while the display options form a group of
    // their own in frame 6.
    auto* innen = new QVBoxLayout(C1Elastic1[0]);
    innen->addLayout(modus);
    innen->addWidget(C1Elastic1[4]);
    innen->addWidget(C1Elastic1[1]);
    innen->addWidget(C1Elastic1[2]);
    innen->addWidget(TDBGrid1Caption);
    innen->addWidget(TDBGrid1, 1);
    innen->addWidget(C1Elastic1[3]);
    innen->addLayout(druck);
    innen->addWidget(StatusInfo);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Commask[1]);
    unten->addWidget(Commask[0]);
    innen->addLayout(unten);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(C1Elastic1[0]);
    setMinimumWidth(900);
    resize(960, 820);
    HilfetasteEinrichten(this, 218);
}

ZMExport::~ZMExport()
{
    // Covers a window destroyed without having been closed through done; after a normal close
    // Entladen returns at once.
    Entladen();
}

// Must be called before the first showing: Laden builds the table from these values once, and a
// later call would not refill it.
void ZMExport::RsDaten(Date von, Date bis, const std::vector<EUListenzeile>& liste)
{
    Zeitraum = ZMZeitraumErmitteln(von, bis);
    liste_ = liste;
}

void ZMExport::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Loading waits for the first showing so that RsDaten can be called after construction.
    // Showing the same window again keeps its contents.
    if (!geladen_)
        Laden();
    Commask[1]->setFocus();
}

// Reads the stored settings into the controls, starts the ELSTER library and fills the table. Each
// key read here has its counterpart in Entladen, apart from older fallbacks and the values of the
// client.
void ZMExport::Laden()
{
    SanduhrWährend sanduhr;
    // The library must be in place before EricInitialisiere is called further down.
    if (!ElsterbibliothekVorhanden())
        ElsterbibliothekEinrichten();
    bool ok = false;
    const int art = EinstellungLesen(QStringLiteral("ZMExportArt")).toInt(&ok);
    // Only a stored 2 selects direct transmission; an empty, unreadable or other value gives the
    // portal file.
    ZMModus = ok && art == 2 ? 2 : 1;
    ZMOption1[ZMModus == 2 ? 1 : 0]->setChecked(true);
    const QString verzeichnis = EinstellungLesen(QStringLiteral("ZMExportVerzeichnis"));
    Exportverzeichnis->setText(verzeichnis.isEmpty() ? Programm().Datenverzeichnis : verzeichnis);
    Exportdatei->setText(EinstellungLesen(QStringLiteral("ZMExportDateiname")));
    AutomatischeZeitangaben->setChecked(EinstellungLesen(QStringLiteral("ZMExportAutomatischeZeitangaben")) == QLatin1String("1"));
    Linkaufruf->setCurrentText(EinstellungLesen(QStringLiteral("ZMExportURL")));
    const Mandantangaben m = ElsterMandantangaben();
    // Returns the stored text or, when that is empty, the given default. A sender field that was
    // cleared and saved therefore shows the client's own data again at the next opening.
    auto lesen = [](const char* s, const QString& v) {
        const QString w = EinstellungLesen(QString::fromLatin1(s));
        return w.isEmpty() ? v : w;
    };
    TDBText1[0]->setText(lesen("ElsterAbsenderName", m.Adresse2));
    TDBText1[1]->setText(lesen("ElsterAbsenderStrasse", m.Adresse3));
    // The fifth address line holds postcode and town together: "80331 München" is split after five
    // characters into "80331" and "München", the space being trimmed.
    TDBText1[2]->setText(lesen("ElsterAbsenderPLZ", m.Adresse5.left(5)));
    TDBText1[3]->setText(lesen("ElsterAbsenderOrt", m.Adresse5.mid(5).trimmed()));
    // Three sources in turn: the ELSTER setting, the value under the older key, and last the
    // client's VAT ID. The inner call is simply the default of the outer one.
    TDBText1[4]->setText(lesen("ElsterUStIdNr", lesen("ZMExportAdressangabe16", m.UStIdNr)));
    const int anzeige = IniLesen(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterPDFAnzeige"), QStringLiteral("3")).toInt(&ok);
    // click and not setChecked, because the enabling of button 4 and of the print dialog box hangs
    // on the clicked signal. A value outside 0 to 3 leaves no option chosen.
    if (ok && anzeige >= 0 && anzeige <= 3)
        Option1[size_t(anzeige)]->click();
    ElsterMeldungenAusblenden->setChecked(
        IniLesen(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterMeldungenAusblenden"), QStringLiteral("0")) == QLatin1String("1"));
    // Paired with EricBeende in Entladen; the certificate and transmission calls lie between the
    // two.
    Eric().EricInitialisiere(Programm().Programmverzeichnis, Programm().Datenverzeichnis);
    const QString dd = EinstellungLesen(QStringLiteral("ElsterDruckdialog"));
    // An empty setting keeps the constructor's choice, which is to show the dialog. The number of
    // copies below is treated the same way.
    if (!dd.isEmpty())
        DruckDialog->setChecked(dd.toInt() != 0);
    const QString k = EinstellungLesen(QStringLiteral("ElsterDruckKopien"));
    if (!k.isEmpty())
        Kopien->setValue(k.toInt());
    ElsterProxyUebernehmen(lauf_);
    // The default kinds of turnover are looked up only in versions that offer them.
    Check1[3]->setVisible(ProgrammNebenversion > 0);
    if (ProgrammNebenversion > 0)
        Check1[3]->setChecked(EinstellungLesen(QStringLiteral("ZMExportEGUmsatzVorgabenEinlesen")) == QLatin1String("1"));
    // The table must be filled before the lookup, which takes its rows from the table and not from
    // liste_.
    GridFuellen(ZMZeilenAusListe(liste_));
    if (Check1[3]->isChecked())
        EGUmsatzVorgabenEinlesen();
    ZMModusAnzeigen();
    FensterPosition(this, false, false, 90, false, false);
    // Set last, because Entladen does nothing before it: a window that was never loaded must not
    // overwrite the stored settings with its blank controls.
    geladen_ = true;
}

// Rebuilds the whole table from the given rows. The last column depends on the period: a list of
// three kinds where Ab2010 holds, otherwise a check box for triangular trade.
void ZMExport::GridFuellen(const std::vector<ZMZeile>& zeilen)
{
    // Keeps the itemChanged handler out while the cells are being set.
    füllt_ = true;
    // Going down to zero rows first removes the old items and the drop-downs along with them.
    TDBGrid1->setRowCount(0);
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Länderkennzeichen"), QStringLiteral("USt-IdNr des Erwerbers / Unternehmers"),
                                         QStringLiteral("Bemessungsgrundlage"),
                                         Zeitraum.Ab2010 ? QStringLiteral("Innergemeinschaftliche") : QStringLiteral("Dreiecksgeschäft")});
    TDBGrid1->setRowCount(int(zeilen.size()));
    for (int r = 0; r < int(zeilen.size()); ++r) {
        const ZMZeile& z = zeilen[size_t(r)];
        const QString texte[3] = {z.Land, z.Nummer, QString::number(z.Betrag)};
        for (int c = 0; c < 3; ++c) {
            auto* it = new QTableWidgetItem(texte[c]);
            // The starting text is noted as the accepted one, so that the first refused change has
            // something to return to.
            it->setData(Qt::UserRole, texte[c]);
            if (c == 2) {
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if (z.Betrag < 0)
                    it->setForeground(Qt::red);
            }
            TDBGrid1->setItem(r, c, it);
        }
        if (Zeitraum.Ab2010) {
            auto* art = new QComboBox(TDBGrid1);
            art->setObjectName(QStringLiteral("Umsatzart(%1)").arg(r));
            for (const char* a : Arten)
                art->addItem(QString::fromUtf8(a));
            // A kind outside the list is moved to its nearest end, so a choice is always selected:
            // 5 would show as entry 2, "Dreiecksgeschäfte".
            art->setCurrentIndex(std::clamp(z.Umsatzart, 0, 2));
            // The kind is chosen in its own list: the cell below it takes no typing, and Tab
            // passes it.
            auto* unter = new QTableWidgetItem;
            unter->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            TDBGrid1->setItem(r, 3, unter);
            TDBGrid1->setCellWidget(r, 3, art);
        } else {
            auto* it = new QTableWidgetItem;
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            // Any kind other than 0 shows as ticked, and a ticked box is read back as 2.
            it->setCheckState(z.Umsatzart != 0 ? Qt::Checked : Qt::Unchecked);
            TDBGrid1->setItem(r, 3, it);
        }
    }
    füllt_ = false;
    TitelSetzen();
}

// Reads the rows as they stand in the table, with the user's changes and deletions. Column 3 is
// read from a drop-down if the row has one, otherwise from the check mark, which gives 2 or 0. An
// empty amount counts as 0.
std::vector<ZMZeile> ZMExport::Zeilen() const
{
    std::vector<ZMZeile> zeilen;
    for (int r = 0; r < TDBGrid1->rowCount(); ++r) {
        ZMZeile z;
        z.Land = TDBGrid1->item(r, 0) ? TDBGrid1->item(r, 0)->text() : QString();
        z.Nummer = TDBGrid1->item(r, 1) ? TDBGrid1->item(r, 1)->text() : QString();
        z.Betrag = TDBGrid1->item(r, 2) ? TDBGrid1->item(r, 2)->text().toLongLong() : 0;
        if (auto* art = qobject_cast<QComboBox*>(TDBGrid1->cellWidget(r, 3)))
            z.Umsatzart = art->currentIndex();
        else if (TDBGrid1->item(r, 3))
            z.Umsatzart = TDBGrid1->item(r, 3)->checkState() == Qt::Checked ? 2 : 0;
        zeilen.push_back(z);
    }
    return zeilen;
}

void ZMExport::TitelSetzen()
{
    // The caption also tells whether test mode is on, so it is set again after each switch of that
    // mode.
    TDBGrid1Caption->setText(Zeitraum.Text + QLatin1Char(' ') + Zeitraum.Jahr
                             + (ZMTestbetrieb ? QStringLiteral(" (nur Testsendungen möglich)") : QString()));
}

// Fits the window to ZMModus, which must be set beforehand. Mode 2 shows the transmission and
// protocol options; in mode 1 those are hidden, while the sender's frame stays visible but
// disabled.
void ZMExport::ZMModusAnzeigen()
{
    const bool direkt = ZMModus == 2;
    C1Elastic1[4]->setVisible(direkt);
    C1Elastic1[3]->setEnabled(direkt);
    C1Elastic1[5]->setVisible(direkt);
    C1Elastic1[6]->setVisible(direkt);
    C1Elastic2_0->setEnabled(direkt);
    // More than a display: Portaldatei takes this label's text as the ending of the file name.
    ExportdateiEndung->setText(direkt ? QStringLiteral(".XML") : QStringLiteral(".CSV"));
    Commask[1]->setText(direkt ? QStringLiteral("Übertragen") : QStringLiteral("Exportieren"));
    setWindowTitle(QStringLiteral("Export von ZM-Daten - ")
                   + (direkt ? QStringLiteral("Direkte Elster-Übertragung") : QStringLiteral("Elster-BZSt-Online-Portal")));
}

// Sets the kind of turnover of each row for which a default is found and keeps the others.
// Switching the option off changes nothing, so kinds already filled in remain.
void ZMExport::EGUmsatzVorgabenEinlesen()
{
    if (!Check1[3]->isChecked())
        return;
    std::vector<ZMZeile> zeilen = Zeilen();
    // The lookup needs country code and number joined again: "AT" and "U12345678" are asked for as
    // "ATU12345678".
    for (ZMZeile& z : zeilen)
        if (auto art = EGUmsatzVorgabe(z.Land + z.Nummer))
            z.Umsatzart = *art;
    GridFuellen(zeilen);
}

// Carries out the button with the given number. Buttons 1 and 4 share the checks on rows and
// period; after them button 1 either writes the portal file or transmits, and button 4 produces
// the protocol only.
void ZMExport::Befehl(int index)
{
    switch (index) {
    case 0:
        reject();
        break;
    case 1:
    case 4:
        // A cell still being typed is taken first; one refused stops here, in its editor.
        if (!EingabeAbschließen(this) || !static_cast<Prüftabelle*>(TDBGrid1)->ZelleNehmen())
            return;
        if (TDBGrid1->rowCount() == 0) {
            MsgBox(QStringLiteral("Es sind keine Daten zum Export/Übertragen vorhanden!"));
            return;
        }
        // Both parts are taken from the period that RsDaten worked out from the dates.
        if (Zeitraum.Jahr.isEmpty() || Zeitraum.Text.isEmpty()) {
            MsgBox(QStringLiteral("Achtung! Der Zeitraum für die Übertragung konnte nicht korrekt ermittelt werden. Sie sollten die Datumswerte "
                                  "überprüfen."));
            return;
        }
        // The portal file needs neither the year limit nor the privacy notice below, which concern
        // the direct transmission.
        if (index == 1 && ZMOption1[0]->isChecked()) {
            Portaldatei();
            return;
        }
        if (Zeitraum.Jahr.toInt() < 2012) {
            MsgBox(QStringLiteral("Die Elster-Übertragung der zusammenfassenden Meldung ist erst ab 2012 in direkter Form möglich!"));
            return;
        }
        if (!ElsterDatenschutzhinweis())
            return;
        Uebertragen(index == 4);
        Commask[0]->setFocus();
        break;
    case 2: {
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Exportlaufwerk einstellen"), Exportverzeichnis->text());
        // The dialog returns an empty text when cancelled, and the old directory then stays. The
        // path is kept with a closing slash: "/daten/zm" becomes "/daten/zm/", while "/" is left
        // alone.
        if (!d.isEmpty())
            Exportverzeichnis->setText(d.endsWith(QLatin1Char('/')) ? d : d + QLatin1Char('/'));
        break;
    }
    case 3: {
        // An open certificate is closed before the dialog, as the user may choose another one
        // there and its handle would replace this one.
        if (ZertifikatHandle > 0) {
            Eric().EricCloseHandleToCertificate(ZertifikatHandle);
            ZertifikatHandle = 0;
        }
        mElsterZertifikat z(this);
        ElsterDialogZeigen(z);
        // Path and PIN are read again after the dialog, however it was closed. Without a path no
        // certificate is opened and the handle stays 0.
        lauf_.ZertifikatPfad = ElsterZertifikatPfad();
        lauf_.ZertifikatPIN = ElsterPinLesen();
        if (!lauf_.ZertifikatPfad.isEmpty()) {
            int32_t pinInfo = 0;
            const int32_t c = Eric().EricGetHandleToCertificate(ZertifikatHandle, pinInfo, lauf_.ZertifikatPfad);
            if (c != 0) {
                // With 0 Uebertragen knows that no certificate is open and takes path and PIN
                // afresh, and Entladen has nothing to close.
                ZertifikatHandle = 0;
                MsgBox(QStringLiteral("Fehler beim Öffnen des Zertifikats für die Authentifzierung!") + CR + QStringLiteral("Nr: ")
                       + QString::number(c) + CR + QStringLiteral("Beschreibung: ") + EricFehlerText(c));
            }
        }
        break;
    }
    case 5: {
        ElsterProxyBearbeiten(this, lauf_);
        break;
    }
    case 6: {
        ElsterVersionZeigen(this);
        break;
    }
    default:
        break;
    }
}

// Writes the table's rows to the portal file, opens the chosen link and closes the window. A
// missing file name, a refused confirmation or a failed write leaves the window open with its
// contents for another try.
void ZMExport::Portaldatei()
{
    if (Exportdatei->text().isEmpty()) {
        MsgBox(QStringLiteral("Der Dateiname für die Exportdatei fehlt noch.") + CR + CR + QStringLiteral("Bitte ergänzen Sie die Eingabe!"));
        Exportdatei->setFocus();
        return;
    }
    const std::vector<ZMZeile> zeilen = Zeilen();
    if (MsgBox(QStringLiteral("Möchten Sie den Export jetzt durchführen?") + CRLF + CRLF + QStringLiteral("Es sind ") + QString::number(zeilen.size())
                   + QStringLiteral(" Datenzeilen vorhanden."),
               vbYesNo | vbQuestion)
        != vbYes)
        return;
    // The path is settled once, so the name shown in the message below is the one that was
    // written, including any time added to it.
    const QString pfad = ZMPortalPfad(Exportverzeichnis->text(), Exportdatei->text(), AutomatischeZeitangaben->isChecked(), Zeitraum,
                                      ExportdateiEndung->text());
    QString fehler;
    if (!ZMPortalDateiSchreiben(pfad, ZMPortalText(zeilen, Zeitraum.Ab2010), fehler)) {
        MsgBox(QStringLiteral("Beim Export ist ein Fehler aufgetreten!") + CR + CR + QStringLiteral("Fehler: 75") + CR + QStringLiteral("Beschreibung: ")
               + fehler);
        return;
    }
    MsgBox(QStringLiteral("Es wurden folgende Daten exportiert:") + CRLF + CRLF + QStringLiteral("Verzeichnis: ") + Exportverzeichnis->text() + CRLF
           + QStringLiteral("Datei: ") + DateinameAusPfad(pfad) + CRLF + QStringLiteral("Anzahl der Datensätze: ") + QString::number(zeilen.size()));
    // The file exists by now, so a refused link only brings a message and the window still closes.
    const QString link = Linkaufruf->currentText().trimmed();
    if (!link.isEmpty()) {
        if (ZMLinkErlaubt(link))
            PdfExternOeffnen(link);
        else
            MsgBox(QStringLiteral("Der Linkaufruf wird nicht ausgeführt: nur Internet-Adressen (http, https) werden geöffnet.") + CR + link,
                   vbExclamation);
    }
    accept();
}

// Gathers sender, options and rows into one report and passes it with the run settings in lauf_ to
// ZMUebertragen. Afterwards it shows the protocol in the chosen way and reports the outcome in the
// status line. With nurProtokoll the same path runs, but without asking for a PIN and with a
// single copy.
void ZMExport::Uebertragen(bool nurProtokoll)
{
    StatusInfo->setText(nurProtokoll ? QStringLiteral("Protokoll wird erzeugt...") : QStringLiteral("Übertragung läuft. Bitte warten..."));
    StatusInfo->setStyleSheet(QString());
    // The steps below run without returning to the event loop, so the text has to be painted at
    // once to be seen during the work.
    StatusInfo->repaint();
    ZMMeldung m;
    m.ProduktVersion = QStringLiteral("%1.%2.%3").arg(ProgrammHauptversion).arg(ProgrammNebenversion).arg(ProgrammRelease);
    m.Name = TDBText1[0]->text();
    m.Strasse = TDBText1[1]->text();
    m.PLZ = TDBText1[2]->text();
    m.Ort = TDBText1[3]->text();
    QString meldung;
    // Gives either the number in the form the report needs or a message saying why it was refused.
    // Nothing has been sent at that point, and the cursor goes to the field to be corrected.
    const auto knri = ZMKnriPruefen(TDBText1[4]->text(), meldung);
    if (!knri) {
        MsgBox(meldung, vbExclamation);
        StatusInfo->setText(meldung);
        StatusInfo->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        TDBText1[4]->setFocus();
        return;
    }
    m.Knri = *knri;
    m.Berichtigt = Check1[0]->isChecked();
    m.AnzeigeMonatlich = Check1[1]->isChecked();
    m.WiderrufMonatlich = Check1[2]->isChecked();
    m.Zeitraum = Zeitraum;
    m.Zeilen = Zeilen();
    lauf_.NurProtokoll = nurProtokoll;
    lauf_.Testbetrieb = ZMTestbetrieb;
    lauf_.ZertifikatHandle = ZertifikatHandle;
    // An open certificate is used through its handle. Otherwise path and PIN are read for each
    // run, so that a certificate changed in the meantime is taken.
    if (ZertifikatHandle <= 0) {
        lauf_.ZertifikatPfad = ElsterZertifikatPfad();
        lauf_.ZertifikatPIN = ElsterPinLesen();
    }
    // Without a keyring the PIN is asked for each transmission.
    if (!nurProtokoll && !lauf_.ZertifikatPfad.isEmpty() && !ElsterGeheimnisseDauerhaft()
        && !ElsterPinFuerUebertragung(lauf_.ZertifikatPIN)) {
        StatusInfo->setText(QStringLiteral("Übertragung abgebrochen: es wurde keine PIN eingegeben."));
        StatusInfo->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
        return;
    }
    lauf_.Protokolldatei = ZMDateiname(OffenerMandant().AktuellerMandant, Zeitraum);
    lauf_.Titel = windowTitle();
    lauf_.MeldungenAusblenden = ElsterMeldungenAusblenden->isChecked();
    const Elsterergebnis r = ZMUebertragen(m, lauf_);
    // The PIN typed for this run is dropped right after it, whether the run succeeded or not.
    if (!ElsterGeheimnisseDauerhaft())
        ElsterPinVergessen(lauf_.ZertifikatPIN);
    // The handle may have changed during the run; it is copied back so that Entladen closes the
    // one now in use.
    ZertifikatHandle = lauf_.ZertifikatHandle;
    // The result is shown only without an error code; with "Aus" (option 0) none of the branches
    // applies.
    if (r.Code == 0) {
        const int kopien = nurProtokoll ? 1 : Kopien->value();
        if (Option1[1]->isChecked()) {
            PDFViewer v(this);
            v.DateinamezurAnzeige(r.PdfDatei);
            // Copies and printing are offered in the viewer only after a real run; the protocol
            // alone is just displayed.
            if (!nurProtokoll)
                v.DateiDruckOptionen(true, int16_t(kopien));
            ElsterDialogZeigen(v);
        } else if (Option1[2]->isChecked()) {
            // The external program is not told a number of copies, so the file is opened once for
            // each.
            for (int k = 0; k < kopien; ++k)
                PdfExternOeffnen(r.PdfDatei);
        } else if (Option1[3]->isChecked())
            PdfDateiDrucken(r.PdfDatei, this, DruckDialog->isChecked() || nurProtokoll, int16_t(kopien));
    }
    // Once sent, everything is disabled so that the same report cannot go out a second time from
    // this window. The close button and the status line sit directly in frame 0 and are enabled
    // again.
    if (r.Gesendet) {
        for (QWidget* w : C1Elastic1[0]->findChildren<QWidget*>())
            w->setEnabled(false);
        C1Elastic1[0]->setEnabled(true);
        Commask[0]->setEnabled(true);
        StatusInfo->setEnabled(true);
    }
    StatusInfo->setText(r.Status);
    StatusInfo->setStyleSheet(r.Rot ? QStringLiteral("color: rgb(255, 0, 0);") : QString());
}

void ZMExport::keyReleaseEvent(QKeyEvent* e)
{
    // Ctrl must still be held when T is released. The switch lasts as long as this window and is
    // handed to the next run as lauf_.Testbetrieb.
    if (e->key() == Qt::Key_T && (e->modifiers() & Qt::ControlModifier)) {
        const QString frage = ZMTestbetrieb ? QStringLiteral("Umschalten auf Echtfall-Verarbeitung?")
                                            : QStringLiteral("Umschalten auf Testbetrieb?") + CR + CR
                                                  + QStringLiteral("Beachten Sie bitte, dass die im Testbetrieb versendeten") + CR
                                                  + QStringLiteral("Daten nicht verarbeitet werden und daher für eine") + CR
                                                  + QStringLiteral("Echtfall-Verarbeitung erneut gesendet werden müssen.");
        // "No" is the default button, so a hasty Return does not change the mode.
        if (MsgBox(frage, vbYesNo | vbQuestion | vbDefaultButton2) == vbYes) {
            ZMTestbetrieb = !ZMTestbetrieb;
            TitelSetzen();
        }
        e->accept();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

void ZMExport::keyPressEvent(QKeyEvent* e)
{
    // Only when the table itself has the focus: in an open cell editor the same keys belong to the
    // text.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier) && TDBGrid1->hasFocus()) {
        ZeilenLöschen();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The marked rows, or the current row when none is marked.
void ZMExport::ZeilenLöschen()
{
    QList<int> reihen;
    for (const auto& b : TDBGrid1->selectionModel()->selectedRows())
        reihen << b.row();
    if (reihen.isEmpty() && TDBGrid1->currentRow() >= 0)
        reihen << TDBGrid1->currentRow();
    // Deletion runs from the bottom up because each removal moves the rows below it. With rows 2
    // and 5 marked, removing 2 first would turn the old row 5 into row 4 and a wrong row would go.
    std::sort(reihen.begin(), reihen.end(), std::greater<int>());
    for (int r : reihen)
        TDBGrid1->removeRow(r);
}

bool ZMExport::eventFilter(QObject* o, QEvent* e)
{
    // A released right button opens the table's menu and is used up here; all other events go on
    // to the base class.
    if (o == TDBGrid1->viewport() && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        TDBGrid1_MouseUp();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void ZMExport::TDBGrid1_MouseUp()
{
    // The wording of the entry follows the same rule as ZeilenLöschen: marked rows if there are
    // any, else the current one.
    const bool markiert = !TDBGrid1->selectionModel()->selectedRows().isEmpty();
    QString löschen = markiert ? QStringLiteral("Markierte Zeile(n) löschen;Löschen;") : QStringLiteral("Aktuelle Zeile löschen;Löschen;");
    if (TDBGrid1->rowCount() == 0)
        löschen += u'1';
    // The answer is the entry's place counted from 1, so the tests below depend on the order of
    // this list; any other answer does nothing.
    const int wahl = PopupAuswahl({QStringLiteral("Aktuelle Tabelle drucken;Drucken"), löschen, QString(), QStringLiteral("Abbruch;Ende")}, true,
                                  this, QStringLiteral("Tabellen-Funktionen"), 0, 0);
    if (wahl == 1)
        TabelleDrucken(*TDBGrid1, QStringLiteral("Zusammenfassende Meldung  (Meldezeilen)"));
    else if (wahl == 2)
        ZeilenLöschen();
}

// The link's drop-down: a menu below the field puts one of the portals' start pages in.
void ZMExport::Linkaufruf_DropOpen()
{
    // The menu is placed in screen coordinates, hence the lower left corner of the field is
    // converted from its own.
    const QPoint p = Linkaufruf->mapToGlobal(QPoint(0, Linkaufruf->height()));
    const int wahl = PopupAuswahl({QStringLiteral("für das ElsterOnline-Eportal"), QStringLiteral("für das Bundeszentralamt für Steuern"), QString(),
                                   QStringLiteral("Abbruch;Ende")},
                                  false, this, QStringLiteral("Vorgabewert einsetzen:"), std::max(p.x(), 1), p.y());
    if (wahl == 1)
        Linkaufruf->setCurrentText(ElsterPortal);
    else if (wahl == 2)
        Linkaufruf->setCurrentText(BZStPortal);
}

void ZMExport::reject()
{
    // A visible window first finishes the cell being typed, and a refused text keeps it open. When
    // it is no longer visible there is nothing to correct, so it closes directly.
    if (isVisible() && (!EingabeAbschließen(this) || !static_cast<Prüftabelle*>(TDBGrid1)->ZelleNehmen()))
        return;
    QDialog::reject();
}

void ZMExport::done(int r)
{
    // Both accept and reject come through here, so the settings are saved after a cancelled window
    // too.
    Entladen();
    QDialog::done(r);
}

// Saves the settings and releases certificate and library. It can be reached from done and from
// the destructor; the two flags let it work once at most, and only after Laden has finished.
void ZMExport::Entladen()
{
    if (entladen_ || !geladen_)
        return;
    entladen_ = true;
    // The certificate is closed while the library is still running, before EricBeende below.
    if (ZertifikatHandle > 0)
        Eric().EricCloseHandleToCertificate(ZertifikatHandle);
    ZertifikatHandle = 0;
    // The same condition as in Laden: where the box is not offered, its stored value is left
    // untouched.
    if (ProgrammNebenversion > 0)
        EinstellungSchreiben(QStringLiteral("ZMExportEGUmsatzVorgabenEinlesen"), Check1[3]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The keys stand in the order of the TDBText1 fields, and the index joins the two; a new field
    // needs its key at the same place.
    const char* schlüssel[] = {"ElsterAbsenderName", "ElsterAbsenderStrasse", "ElsterAbsenderPLZ", "ElsterAbsenderOrt", "ElsterUStIdNr"};
    for (int i = 0; i < 5; ++i)
        EinstellungSchreiben(QString::fromLatin1(schlüssel[i]), TDBText1[size_t(i)]->text());
    EinstellungSchreiben(QStringLiteral("ElsterDruckdialog"), DruckDialog->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("ElsterDruckKopien"), QString::number(Kopien->value()));
    // 3 is saved when no option is chosen, the same value Laden assumes when nothing is stored.
    int anzeige = 3;
    for (int i = 0; i < 4; ++i)
        if (Option1[size_t(i)]->isChecked()) {
            anzeige = i;
            break;
        }
    IniSchreiben(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterPDFAnzeige"), Variant(QString::number(anzeige)));
    IniSchreiben(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterMeldungenAusblenden"),
                 Variant(ElsterMeldungenAusblenden->isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
    EinstellungSchreiben(QStringLiteral("ZMExportArt"), QString::number(ZMModus));
    EinstellungSchreiben(QStringLiteral("ZMExportVerzeichnis"), Exportverzeichnis->text());
    EinstellungSchreiben(QStringLiteral("ZMExportDateiname"), Exportdatei->text());
    EinstellungSchreiben(QStringLiteral("ZMExportAutomatischeZeitangaben"), AutomatischeZeitangaben->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("ZMExportURL"), Linkaufruf->currentText());
    // Comes after the last use of the library in this window, the closing of the certificate
    // above.
    Eric().EricBeende();
    // PIN and proxy password are overwritten with blanks of the same length, which must wait until
    // no run can need lauf_ any more.
    lauf_.ZertifikatPIN.fill(QLatin1Char(' '));
    lauf_.ProxyPasswort.fill(QLatin1Char(' '));
    ElsterSitzungLeeren();
}
