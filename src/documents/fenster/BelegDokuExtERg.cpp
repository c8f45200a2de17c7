/*
 * Shows a modal window with two pages: the document attached to a booking, with an optional
 * external viewer, and an assistant that turns an e-invoice into values for the booking. The
 * caller hands in the document name before running the window, and the first display loads the
 * templates and settings. The assistant object hilfe_ holds the working data; the grids show
 * copies of it, and each accepted cell is written back, stored and followed by a new filling of
 * the rows. Taking over the values files the invoice first and then closes the window. The
 * function at the end picks the window by a client setting and collects its results.
 */
#include "documents/fenster/BelegDokuExtERg.h"

#include <QCloseEvent>

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "base/Programmversion.h"
#include "documents/Belegpfade.h"
#include "documents/erechnung/ERechnungAblage.h"
#include "documents/fenster/BelegDokuGrafik.h"
#include "documents/fenster/BelegDokuPDF.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Nachschlagen.h"

namespace {

const QString Formname = QStringLiteral("BelegDokuExtERg");
// One key for two stores: the user's own program settings, under the form's name, and the shared
// client settings.
const QString ViewerSchlüssel = QStringLiteral("ExternerViewerERechnungProg");

// Holds a replacement for starting programs. While it is empty, Starten uses the desktop and real
// processes.
BelegDokuExtERg::Starter& StarterZiel()
{
    static BelegDokuExtERg::Starter s;
    return s;
}

// The same arrangement for choosing files: while it is empty, the method wählen opens the file
// dialog.
BelegDokuExtERg::Dateiwahl& WahlZiel()
{
    static BelegDokuExtERg::Dateiwahl w;
    return w;
}

bool Starten(const QString& programm, const QStringList& argumente)
{
    if (StarterZiel())
        return StarterZiel()(programm, argumente);
    // An empty program name stands for the desktop's default application, which opens the first
    // argument; without an argument the call fails.
    if (programm.isEmpty())
        return !argumente.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(argumente.front()));
    // The arguments go over as a list without a shell, so a path with blanks stays one argument.
    // The result says whether the program started, not how it ended.
    return QProcess::startDetached(programm, argumente, Programm().Datenverzeichnis);
}

// Files that run something when opened: never handed to the default application.
bool Ausführbar(const QString& pfad)
{
    const QFileInfo f(pfad);
    static const QStringList endungen = {QStringLiteral("desktop"), QStringLiteral("sh"),   QStringLiteral("bash"),
                                         QStringLiteral("zsh"),     QStringLiteral("csh"),  QStringLiteral("py"),
                                         QStringLiteral("pl"),      QStringLiteral("rb"),   QStringLiteral("jar"),
                                         QStringLiteral("exe"),     QStringLiteral("com"),  QStringLiteral("bat"),
                                         QStringLiteral("cmd"),     QStringLiteral("msi"),  QStringLiteral("scr"),
                                         QStringLiteral("ps1"),     QStringLiteral("vbs"),  QStringLiteral("js"),
                                         QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("lnk")};
    // Either sign is enough: the execute permission or the ending. suffix takes the part behind
    // the last dot, so "Beleg.pdf.EXE" counts as "exe". A PDF with the execute permission set is
    // refused as well.
    return f.isExecutable() || endungen.contains(f.suffix().toLower());
}

bool Wahrheitswert(const QString& text, bool vorgabe)
{
    // Accepts words and numbers: "Wahr" and "-1" give true, "0" gives false. An empty or
    // unreadable text gives the default.
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return vorgabe;
    if (t == QLatin1String("wahr") || t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("falsch") || t == QLatin1String("false"))
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d != 0 : vorgabe;
}

QString Betragsformat()
{
    // The client's first number format, with a fixed one in its place when the client has none.
    const QString f = OffenerMandant().Zahlenformate[0];
    return f.isEmpty() ? QStringLiteral("#,##0.00") : f;
}

// btFeldWählen takes the first six characters of the chosen entry, so each entry has to keep its
// code, padded with blanks, within that width.
constexpr std::array<const char*, 16> BTEinträge = {
    "BT-1  --> Rechnungsnummer",           "BT-2  --> Rechnungsdatum",         "BT-9  --> Rechnung Fälligkeitsdatum",
    "BT-13 --> BestellNr Käufer",          "BT-19 --> FibuKontoNr Käufer",     "BT-27 --> Firmenname Verkäufer",
    "BT-29 --> OPKontoNr Verkäufer",       "BT-31 --> UStIdNr Verkäufer",      "BT-32 --> SteuerNr Verkäufer",
    "BT-44 --> Firmenname Käufer",         "BT-46 --> OPKontoNr Käufer",       "BT-48 --> UStIdNr Käufer",
    "BT-83 --> Verwendungszweck Verkäufer", "BT-109 --> Gesamtbetrag Netto",   "BT-110 --> Gesamtbetrag Umsatzsteuer",
    "BT-112 --> Gesamtbetrag Brutto"};

QString Hinweistext()
{
    // The rules told to the user here are the ones DokumentÖffnen and Ausführbar apply, so a
    // change there has to be made in this text too.
    return QStringLiteral(
        "Hinweise: \n\n"
        "Ein externes Beleg-Dokument wird mit der im System für die Datei eingetragenen Standard-Anwendung aufgerufen. "
        "Das gilt für alle Beleg-Dokumente, beliebige Dateiendung, mit Ausnahme einer E-Rechnung, die optional über einen "
        "externen Viewer angezeigt werden kann. Die Steuerung erfolgt über die Dateiendung:\n\n"
        "- eine E-Rechnung als Beleg-Dokument hat die Endung .XML\n"
        "- alle anderen Beleg-Dokumente können eine beliebige Dateiendung aufweisen\n\n"
        "Für eine E-Rechnung können Sie oben ein externes Programm eintragen / auswählen, das die Anzeige der E-Rechnung "
        "durchführt. Die Option für den Aufruf mit angehängtem Dateinamen erlaubt dem externen Programm in der Regel gleich "
        "die Anzeige der aktuellen E-Rechnung. Bitte klären Sie vorher, ob der Aufruf in dieser Form durch das externe "
        "Programm möglich ist. Ohne die Option muss in dem Viewer die XML-Datei manuell ausgewählt werden. "
        "Falls kein externes Programm eingetragen ist, wird die XML-Datei mit der Standard-Anwendung aufgerufen.\n\n"
        "Ausführbare Dateien (Programme und Skripte) werden als Beleg-Dokument nicht geöffnet.");
}

QPushButton* Knopf(QWidget* eltern, int index, const QString& text, const QString& tipp)
{
    auto* k = new QPushButton(text, eltern);
    k->setObjectName(QStringLiteral("Command1(%1)").arg(index));
    k->setToolTip(tipp);
    // Without this a QDialog could press the button when Return is typed in an input field.
    k->setAutoDefault(false);
    return k;
}

// Shares of a grid's width for its columns, in percent.
void SpaltenEinrichten(TDBGrid* g, const QStringList& titel, const std::vector<double>& prozent, double breiteTwips)
{
    // Needs at least as many shares as titles. A share of 30 in a width of 11470 gives a column of
    // 3441.
    for (int i = 0; i < titel.size(); ++i)
        g->AddColumn(QString::number(i), titel[i], breiteTwips * prozent[size_t(i)] / 100.0);
    g->SpringMode = true;
}

}  // namespace

BelegDokuExtERg::Starter BelegDokuExtERg::StarterSetzen(Starter starter)
{
    // Returns the starter that was set before, so a caller can put it back afterwards.
    return std::exchange(StarterZiel(), std::move(starter));
}

BelegDokuExtERg::Dateiwahl BelegDokuExtERg::DateiwahlSetzen(Dateiwahl wahl)
{
    // Hands back the former choice in the same way, to be restored by the caller.
    return std::exchange(WahlZiel(), std::move(wahl));
}

BelegDokuExtERg::BelegDokuExtERg(QWidget* parent) : QDialog(parent)
{
    setObjectName(Formname);
    setWindowTitle(Titel);
    setModal(true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("ViewerIntern"), 32));
    hilfe_.Nebenversion = ProgrammNebenversion;
    // Keeps the selection handler of the VAT grid quiet while the grids are filled for the first
    // time.
    ladend_ = true;
    // The order matters: the grids must exist before they are set up, and the controls before the
    // settings are put into them. The loop that installs the event filter comes last, as it
    // reaches only the controls that exist by then.
    aufbauen();
    gridsEinrichten();
    einstellungenLesen();
    ladend_ = false;
    // The window sees key strokes before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

BelegDokuExtERg::~BelegDokuExtERg()
{
    // The arrays are members of this window and are destroyed before Qt deletes the child widgets,
    // so the grids must let go of them first.
    for (TDBGrid* g : TDBGrid1)
        if (g)
            g->ArraySetzen(nullptr);
}

void BelegDokuExtERg::aufbauen()
{
    // Builds the controls and connects them. The number in an object name is the control's index
    // in its array, and the rest of the class addresses the controls by that index.
    auto* haupt = new QVBoxLayout(this);
    C1Tab1 = new QTabWidget(this);
    C1Tab1->setObjectName(QStringLiteral("C1Tab1"));
    haupt->addWidget(C1Tab1, 1);

    // Page 1: the booking's document, the viewer of e-invoices, the hints.
    auto* seite1 = new QWidget;
    seite1->setObjectName(QStringLiteral("C1Elastic1(1)"));
    auto* s1 = new QVBoxLayout(seite1);
    auto* rahmen2 = new QGroupBox(QStringLiteral("Aktuell mit der Buchung verbundenes Beleg-Dokument"), seite1);
    rahmen2->setObjectName(QStringLiteral("C1Elastic1(2)"));
    auto* r2 = new QHBoxLayout(rahmen2);
    Text1[0] = new QLineEdit(rahmen2);
    Text1[0]->setObjectName(QStringLiteral("Text1(0)"));
    Text1[0]->setToolTip(QStringLiteral("Dateiname Beleg-Dokument"));
    // The limit also cuts a longer name put in by code. The field is therefore a display, and
    // belegDokumentDatei_ keeps the whole name.
    Text1[0]->setMaxLength(250);
    Command1[1] = Knopf(rahmen2, 1, QStringLiteral("Auswählen.."), QStringLiteral("Dateiauswahl-Dialog Beleg-Dokument"));
    Command1[2] = Knopf(rahmen2, 2, QStringLiteral("Anzeigen"), QStringLiteral("Anzeige des Beleg-Dokuments"));
    r2->addWidget(Text1[0], 1);
    r2->addWidget(Command1[1]);
    r2->addWidget(Command1[2]);
    s1->addWidget(rahmen2);

    auto* rahmen3 = new QGroupBox(QStringLiteral("Externes Programm zur Anzeige einer E-Rechnung im XML-Format"), seite1);
    rahmen3->setObjectName(QStringLiteral("C1Elastic1(3)"));
    auto* r3 = new QGridLayout(rahmen3);
    Text1[1] = new QLineEdit(rahmen3);
    Text1[1]->setObjectName(QStringLiteral("Text1(1)"));
    Text1[1]->setToolTip(QStringLiteral("Aufrufpfad für einen externen E-Rechnung-Viewer"));
    Command1[3] = Knopf(rahmen3, 3, QStringLiteral("Auswählen.."),
                        QStringLiteral("Dateiauswahl-Dialog Aufrufpfad für einen externen E-Rechnung-Viewer"));
    Check1[0] = new QCheckBox(QStringLiteral("Aufruf mit angehängtem Dateinamen der XML-Datei "), rahmen3);
    Check1[0]->setObjectName(QStringLiteral("Check1(0)"));
    Check1[0]->setToolTip(QStringLiteral("Den externen Viewer mit angehängtem Dateinamen der XML-Datei aufrufen"));
    r3->addWidget(Text1[1], 0, 0);
    r3->addWidget(Command1[3], 0, 1);
    r3->addWidget(Check1[0], 1, 0, 1, 2);
    r3->setColumnStretch(0, 1);
    s1->addWidget(rahmen3);

    C1Elastic2 = new QLabel(Hinweistext(), seite1);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    C1Elastic2->setWordWrap(true);
    C1Elastic2->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    C1Elastic2->setFrameShape(QFrame::StyledPanel);
    C1Elastic2->setMargin(8);
    s1->addWidget(C1Elastic2, 1);
    C1Tab1->addTab(seite1, Bild(Programm().Grafikverzeichnis, QStringLiteral("ViewerIntern"), 32), QStringLiteral("&1-Beleg-Dokument"));

    // Page 2: the e-invoice and the booking assistant.
    auto* seite2 = new QWidget;
    seite2->setObjectName(QStringLiteral("C1Elastic1(4)"));
    auto* s2 = new QVBoxLayout(seite2);
    auto* rahmen5 = new QGroupBox(QStringLiteral("Aktuelle E-Rechnung zur Verwendung mit der Buchungshilfe (XML-Datei)"), seite2);
    rahmen5->setObjectName(QStringLiteral("C1Elastic1(5)"));
    auto* r5 = new QGridLayout(rahmen5);
    // A label has no click signal; eventFilter turns a mouse release on it into the choice of a
    // file.
    DateiERchnung = new QLabel(rahmen5);
    DateiERchnung->setObjectName(QStringLiteral("DateiERchnung"));
    DateiERchnung->setFrameShape(QFrame::Panel);
    DateiERchnung->setFrameShadow(QFrame::Sunken);
    DateiERchnung->setMinimumHeight(2 * fontMetrics().height() + 8);
    DateiERchnung->setToolTip(QStringLiteral("Diese E-Rechnung wird für die Buchungshilfe verarbeitet, Auswahl per Doppelklick"));
    DateiERchnung->setCursor(Qt::PointingHandCursor);
    Command1[5] = Knopf(rahmen5, 5, QStringLiteral("Auswählen.."),
                        QStringLiteral("Dateiauswahl-Dialog für eine E-Rechnung im XML-Format aufrufen"));
    Command1[4] = Knopf(rahmen5, 4, QStringLiteral("Anzeigen"), QStringLiteral("Anzeigen der aktuellen E-Rechnung"));
    Option1[0] = new QRadioButton(QStringLiteral("Eingangs-Rechnung"), rahmen5);
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    Option1[0]->setToolTip(QStringLiteral("Verarbeitung der E-Rechnung als Eingangs-Rechnung"));
    // A starting value only, replaced on first display by the direction stored in the settings.
    Option1[0]->setChecked(true);
    Option1[1] = new QRadioButton(QStringLiteral("Ausgangs-Rechnung"), rahmen5);
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    Option1[1]->setToolTip(QStringLiteral("Verarbeitung der E-Rechnung als Ausgangs-Rechnung"));
    Combo1 = new QComboBox(rahmen5);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Umkopieraktionen für den Dateinamen der E-Rechnung"));
    // The position in this list is what gets stored in the settings and handed to the filing as
    // the copy action: 0 for none, 1 for move, 2 for copy. New entries belong at the end.
    Combo1->addItems({QStringLiteral("Keine Umkopier-Aktion"), QStringLiteral("E-Rg verschieben (kopieren/löschen) in Beleg-Ordner"),
                      QStringLiteral("E-Rg kopieren (ohne löschen) in Beleg-Ordner")});
    Check1[1] = new QCheckBox(QStringLiteral("Kopier-Aktion mit automatischem Dateinamen"), rahmen5);
    Check1[1]->setObjectName(QStringLiteral("Check1(1)"));
    Check1[1]->setToolTip(QStringLiteral("Option, ob ein Umkopieren mit einem automatischem Dateinamen belegt werden soll"));
    // Made in the order Tab reaches them: the amounts at the left, the assignments at the right,
    // then the assistant's rows below.
    for (int i : {2, 1, 0}) {
        TDBGrid1[size_t(i)] = new TDBGrid(i == 0 ? seite2 : static_cast<QWidget*>(rahmen5));
        TDBGrid1[size_t(i)]->setObjectName(QStringLiteral("TDBGrid1(%1)").arg(i));
    }
    TDBGrid1[2]->setToolTip(QStringLiteral("Eingelesene Steuerbeträge der E-Rechnung"));
    auto* dateiZeile = new QHBoxLayout;
    dateiZeile->addWidget(DateiERchnung, 1);
    dateiZeile->addWidget(Command1[5]);
    dateiZeile->addWidget(Command1[4]);
    r5->addLayout(dateiZeile, 0, 0, 1, 2);
    auto* optionen = new QHBoxLayout;
    optionen->addWidget(Option1[0]);
    optionen->addWidget(Option1[1]);
    optionen->addStretch(1);
    r5->addLayout(optionen, 1, 0);
    auto* kopie = new QVBoxLayout;
    kopie->addWidget(Combo1);
    kopie->addWidget(Check1[1]);
    r5->addLayout(kopie, 1, 1);
    r5->addWidget(TDBGrid1[2], 2, 0);
    r5->addWidget(TDBGrid1[1], 2, 1);
    // The two stretch factors repeat the widths given to the grids in gridsEinrichten, so both
    // columns keep that ratio when the window is resized.
    r5->setColumnStretch(0, 5110);
    r5->setColumnStretch(1, 6070);
    r5->setRowStretch(2, 1);
    // The seven mapping rows show whole under their caption and headings; the assistant's rows
    // below scroll.
    TDBGrid1[1]->setMinimumHeight(11 * (fontMetrics().height() + 6));
    s2->addWidget(rahmen5, 3140);
    s2->addWidget(TDBGrid1[0], 3910);
    C1Tab1->addTab(seite2, Bild(Programm().Grafikverzeichnis, QStringLiteral("ERg"), 32),
                   QStringLiteral("&2-Buchungshilfe (E-Rechnung)"));

    auto* knöpfe = new QHBoxLayout;
    Command1[6] = Knopf(this, 6, QStringLiteral("Angaben in die Buchungsmaske übernehmen"),
                        QStringLiteral("Angaben der Buchungshilfe in der Buchungsmaske umsetzen"));
    Command1[7] = Knopf(this, 7, QStringLiteral("Vorgabewerte einsetzen"), QStringLiteral("Einige Vorgabewerte in die Buchungshilfe einsetzen"));
    Command1[0] = Knopf(this, 0, QStringLiteral("Schließen"), QString());
    knöpfe->addWidget(Command1[6], 6060);
    knöpfe->addWidget(Command1[7], 3070);
    knöpfe->addWidget(Command1[0], 2160);
    haupt->addLayout(knöpfe);
    // Hidden on page 1, the two buttons keep their place, so "Schließen" stays where it is.
    for (int i : {6, 7}) {
        QSizePolicy p = Command1[size_t(i)]->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        Command1[size_t(i)]->setSizePolicy(p);
        Command1[size_t(i)]->setVisible(false);
    }

    // The two buttons act on the assistant, so they are visible on its page alone.
    connect(C1Tab1, &QTabWidget::currentChanged, this, [this](int seite) {
        Command1[6]->setVisible(seite == 1);
        Command1[7]->setVisible(seite == 1);
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] { close(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { DokumentAuswählen(); });
    // Opens what the field shows, completed to a path by BelegDateiPfad. The button of the
    // assistant's page uses the full path kept in eRechnungDatei_ instead.
    connect(Command1[2], &QPushButton::clicked, this, [this] { DokumentÖffnen(BelegDateiPfad(Text1[0]->text()), false); });
    connect(Command1[3], &QPushButton::clicked, this, [this] { ViewerAuswählen(); });
    connect(Command1[4], &QPushButton::clicked, this, [this] { DokumentÖffnen(eRechnungDatei_, true); });
    connect(Command1[5], &QPushButton::clicked, this, [this] { ERechnungAuswählen(); });
    connect(Command1[6], &QPushButton::clicked, this, [this] { AngabenÜbernehmen(); });
    connect(Command1[7], &QPushButton::clicked, this, [this] { VorgabewerteEinsetzen(); });
    // The signal clicked comes from the user's action and not from setChecked, so code can set a
    // direction without starting a reload.
    for (QRadioButton* o : Option1)
        connect(o, &QRadioButton::clicked, this, [this] { richtungGeändert(); });
}

void BelegDokuExtERg::gridsEinrichten()
{
    TDBGrid* g0 = TDBGrid1[0];
    g0->SetCaption(QStringLiteral("Eingelesene Daten für die Buchungshilfe"));
    SpaltenEinrichten(g0, {QStringLiteral("Eingabefeld / Variable"), QStringLiteral("BT-Feld <F4>"),
                           QStringLiteral("Vorgabe (Variablen <F4>)"), QStringLiteral("Inhalt")},
                      {30, 12, 30, 23}, 11470);
    // Name and content come from the assistant and are locked; the BT field and the template
    // between them are the user's input.
    g0->Columns(0).Locked = true;
    g0->Columns(3).Locked = true;
    g0->AllowUpdate = true;
    g0->TabAction = 1;
    // The cells of the two grids that are edited cell by cell show which one has the focus.
    g0->SetMarqueeStyle(2);
    // The bounds are inclusive: rows 0 to 29 and columns 0 to 3. The 30 rows have to agree with
    // the loop in zeilenAnzeigen and the range check in zelleÜbernommen.
    zeilen_.ReDim(0, 29, 0, 3);
    g0->ArraySetzen(&zeilen_);

    TDBGrid* g1 = TDBGrid1[1];
    g1->SetCaption(QStringLiteral("Zuweisungen je nach Steuersatz (Kontenliste <F4>)"));
    SpaltenEinrichten(g1, {QStringLiteral("Kennung / Hinweis"), QStringLiteral("Satz"), QStringLiteral("Gegenkonto"),
                           QStringLiteral("USt-Konto")},
                      {40, 15, 20, 15}, 6070);
    // The rate shows in the program's amount format with " %"; the stored text stays the rate.
    g1->Columns(1).NumberFormat = Betragsformat() + QStringLiteral(" \\%");
    g1->Columns(1).Alignment = 1;   // right, as the rates of the VAT lines beside it
    g1->AllowUpdate = true;
    g1->TabAction = 1;
    g1->SetMarqueeStyle(2);
    // Seven rows, the number that zuweisungenAnzeigen copies and zelleÜbernommen accepts.
    zuweisungen_.ReDim(0, 6, 0, 3);
    g1->ArraySetzen(&zuweisungen_);

    TDBGrid* g2 = TDBGrid1[2];
    g2->SetCaption(QStringLiteral("Betragsverarbeitung (Zeile markieren)"));
    SpaltenEinrichten(g2, {QStringLiteral("Kennung"), QStringLiteral("Satz"), QStringLiteral("Netto"), QStringLiteral("USt")},
                      {20, 20, 25, 25}, 5110);
    for (int s = 0; s < 4; ++s)
        g2->Columns(s).Locked = true;
    g2->Columns(1).NumberFormat = Betragsformat() + QStringLiteral(" \\%");
    g2->Columns(2).NumberFormat = Betragsformat();
    g2->Columns(3).NumberFormat = Betragsformat();
    g2->SetMarqueeStyle(3);
    // An upper bound below the lower one means no rows, as there is no invoice yet.
    // steuernAnzeigen sets the real size.
    steuern_.ReDim(0, -1, 0, 3);
    steuern_.SetColumnTypes({Arraytyp::String, Arraytyp::Double, Arraytyp::Currency, Arraytyp::Currency});
    g2->ArraySetzen(&steuern_);
    for (TDBGrid* g : TDBGrid1)
        g->SpaltenAnwenden();

    for (int i = 0; i < 2; ++i) {
        TDBGrid* g = TDBGrid1[size_t(i)];
        // A text with a character the stored form separates by ("|", "~") is refused as it is
        // typed, with its message: the cell keeps its editor with what was typed.
        g->Zeilenpuffer = true;
        // Runs before a cell's text is stored. Setting cancel refuses the text, so AfterColUpdate
        // and the saving behind it see only text that passed this check.
        g->BeforeColUpdate = [g](int, Variant& wert, bool& cancel) {
            const QString text = wert.isNullOrEmpty() ? QString() : wert.toString();
            if (const QString fehler = BuchungshilfeEingabeFehler(text); !fehler.isEmpty()) {
                // A window closing without taking its input lets the text go without a word.
                if (g->window()->isVisible())
                    MsgBox(fehler, vbOKOnly | vbExclamation);
                cancel = true;
            }
        };
        // The grid's number is captured with the handler, because both editable grids share
        // zelleÜbernommen and it has to know which table to write.
        connect(g, &TDBGrid::AfterColUpdate, this, [this, i, g](int spalte) {
            // Each cell counts at once: its row is written as soon as the cell is taken.
            g->Update();
            zelleÜbernommen(i, spalte);
        });
    }
    // Marking a VAT line makes it the one the assistant works with, and the rows are shown anew.
    // During loading the handler does nothing, since the grid changes its row by itself while it
    // is being filled.
    connect(g2, &TDBGrid::RowColChange, this, [this] {
        if (ladend_)
            return;
        hilfe_.MarkierteSteuerzeile = int(TDBGrid1[2]->Row());
        hilfe_.SteuerzeileAnwenden();
        zeilenAnzeigen();
    });
    // A key that tasteImGrid has used is set to 0, so it does not go on with its old meaning.
    for (int i = 0; i < 3; ++i)
        TDBGrid1[size_t(i)]->KeyDown = [this, i](int& code, int shift) {
            if (tasteImGrid(i, code, shift))
                code = 0;
        };
    hilfe_.Betragsformat = Betragsformat();
    // Shows the rows of the fresh assistant object; the stored templates follow later, in
    // BuchungshilfeLaden.
    zeilenAnzeigen();
    zuweisungenAnzeigen();
}

void BelegDokuExtERg::einstellungenLesen()
{
    // The viewer is the user's own choice, kept in the program settings; one named in the shared
    // client settings is only a proposal until the user confirms it.
    const QString fehlt = QStringLiteral("\x01");
    const QString viewer = IniLesen(QString(), Formname, ViewerSchlüssel, fehlt);
    if (viewer == fehlt) {
        // The proposal is remembered besides being shown, so that later steps can tell whether the
        // field still holds it unchanged.
        viewerVorschlag_ = EinstellungLesen(ViewerSchlüssel);
        Text1[1]->setText(viewerVorschlag_);
    } else {
        Text1[1]->setText(viewer);
    }
    Check1[0]->setChecked(EinstellungLesen(QStringLiteral("ExternerViewerERechnungAufrufmitDatei"), Variant(QStringLiteral("0"))).toInt() == 1);
    // Written by this window as "-1" or "0"; reading goes through Wahrheitswert, which takes words
    // too. The default is to show the messages.
    umkopierMeldung_ = Wahrheitswert(EinstellungLesen(QStringLiteral("ERgUmkopierenMitMeldung"), Variant(QStringLiteral("-1"))), true);
    bool ok = false;
    const int aktion = EinstellungLesen(QStringLiteral("ExternerViewerERechnungBuchungshilfeDateiAction"), Variant(QStringLiteral("0"))).toInt(&ok);
    // A stored value that is no number or lies outside 0 to 2 leaves the box without a selection
    // instead of choosing an action for the user.
    Combo1->setCurrentIndex(ok && aktion >= 0 && aktion <= 2 ? aktion : -1);
    Check1[1]->setChecked(EinstellungLesen(QStringLiteral("ERgUmkopierenMitAutoDateinamen"), Variant(QStringLiteral("1"))).toInt() == 1);
}

void BelegDokuExtERg::einstellungenSchreiben()
{
    const QString viewer = Text1[1]->text();
    // An unchanged proposal is not written, otherwise closing the window would turn it into the
    // user's own choice and skip the question before its first start. Once confirmed or replaced
    // by a chosen file, the proposal is empty and the field is saved.
    if (viewerVorschlag_.isEmpty() || viewer != viewerVorschlag_)
        IniSchreiben(QString(), Formname, ViewerSchlüssel, Variant(viewer));
    EinstellungSchreiben(QStringLiteral("ExternerViewerERechnungAufrufmitDatei"), Check1[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("ExternerViewerERechnungBuchungshilfeDateiAction"), QString::number(Combo1->currentIndex()));
    EinstellungSchreiben(QStringLiteral("ERgUmkopierenMitAutoDateinamen"), Check1[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("ImportERgRgArt"), Option1[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("ERgUmkopierenMitMeldung"), umkopierMeldung_ ? QStringLiteral("-1") : QStringLiteral("0"));
}

void BelegDokuExtERg::DateinamezurAnzeige(const QString& dateiname, bool neuModus, bool editErlaubt)
{
    // Has to be called before the window is shown, because the first display uses the two flags to
    // choose the page.
    belegDokumentDatei_ = dateiname;
    neuModus_ = neuModus;
    editErlaubt_ = editErlaubt;
    Text1[0]->setText(BelegDateiName(belegDokumentDatei_));
    Text1[0]->setReadOnly(!editErlaubt_);
    Command1[1]->setEnabled(editErlaubt_);
    // Without permission to edit, the assistant cannot be reached, and the document can be viewed
    // but not exchanged.
    C1Tab1->setTabEnabled(1, editErlaubt_);
}

QString BelegDokuExtERg::Rückwert() const
{
    // Returns the current document however the window was closed, since a chosen file is taken
    // over at once and not on confirmation.
    return BelegDateiName(belegDokumentDatei_);
}

std::optional<bool> BelegDokuExtERg::BuchmaskeRückwerteEAKürzel(bool& gutschrift) const
{
    // The leading "::" calls the free function of the same name; without it the name would mean
    // this method.
    return ::BuchmaskeRückwerteEAKürzel(hilfe_.Eingangsrechnung, hilfe_.Rechnung.RechnungsTypCode, gutschrift);
}

QString BelegDokuExtERg::BuchmaskeRückwerteOPAngaben() const
{
    return ::BuchmaskeRückwerteOPAngaben(hilfe_.Eingangsrechnung, hilfe_.Rechnung.RechnungsTypCode, hilfe_);
}

void BelegDokuExtERg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events come again each time the window reappears, but the setup must run once, or the
    // user's input would be loaded over.
    if (std::exchange(ersteAktivierungGelaufen_, true))
        return;
    FormularSchriftSetzen(this);
    FensterPosition(this, false, false, 90, false, false);
    // Loading waits for the first display because the caller sets the document and the flags
    // between construction and display.
    ersteAktivierung();
}

void BelegDokuExtERg::ersteAktivierung()
{
    // A new booking starts on the assistant's page and an existing one on its document. Without
    // permission to edit, the page is left alone, as the second one is disabled.
    if (editErlaubt_)
        C1Tab1->setCurrentIndex(neuModus_ ? 1 : 0);
    const bool eingang = EinstellungLesen(QStringLiteral("ImportERgRgArt"), Variant(QStringLiteral("1"))).toInt() == 1;
    Option1[eingang ? 0 : 1]->setChecked(true);
    // Called directly, since setting the option by code sends no click.
    BuchungshilfeLaden();
}

void BelegDokuExtERg::richtungGeändert()
{
    // The templates of the other direction replace the ones shown: a cell still being typed is
    // taken for the direction it was typed for, and a text it refuses keeps that direction.
    if (!zellenÜbernehmen()) {
        // The assistant still holds the old direction at this point, as BuchungshilfeLaden is what
        // changes it, so the option can be set back from there.
        Option1[hilfe_.Eingangsrechnung ? 0 : 1]->setChecked(true);
        return;
    }
    // The chosen invoice belongs to the former direction and is dropped before loading, so
    // BuchungshilfeLaden brings in the templates alone.
    eRechnungDatei_.clear();
    DateiERchnung->clear();
    DateiERchnung->setToolTip(QStringLiteral("Diese E-Rechnung wird für die Buchungshilfe verarbeitet, Auswahl per Doppelklick"));
    BuchungshilfeLaden();
    for (int i = 0; i < 2; ++i)
        TDBGrid1[size_t(i)]->ZumAnfang();
}

void BelegDokuExtERg::done(int r)
{
    // accept, reject and the closing of a visible window all end in this method, so the settings
    // are stored on each of these ways, even when the values are not taken over.
    einstellungenSchreiben();
    FensterPosition(this, true, false, 90, false, false);
    QDialog::done(r);
}

// ----- tables ---------------------------------------------------------------------------------

void BelegDokuExtERg::zeilenAnzeigen()
{
    // Copies in one direction, from the assistant to the array the grid reads. Edits come back
    // through zelleÜbernommen, so calling this before a typed cell is stored would overwrite it.
    for (int i = 0; i < 30; ++i) {
        const BuchungshilfeZeile& z = hilfe_.Zeilen[size_t(i)];
        zeilen_.SetValue(i, 0, Variant(z.Name));
        zeilen_.SetValue(i, 1, Variant(z.BTFeld));
        zeilen_.SetValue(i, 2, Variant(z.Vorgabe));
        zeilen_.SetValue(i, 3, Variant(z.Inhalt));
    }
    TDBGrid1[0]->viewport()->update();
}

void BelegDokuExtERg::zuweisungenAnzeigen()
{
    // The column order here is the order of the fields in zelleÜbernommen, and both have to change
    // together.
    for (int i = 0; i < 7; ++i) {
        const SteuerZuweisung& z = hilfe_.Zuweisungen[size_t(i)];
        zuweisungen_.SetValue(i, 0, Variant(z.Kennung));
        zuweisungen_.SetValue(i, 1, Variant(z.Satz));
        zuweisungen_.SetValue(i, 2, Variant(z.Gegenkonto));
        zuweisungen_.SetValue(i, 3, Variant(z.UStKonto));
    }
    TDBGrid1[1]->viewport()->update();
}

void BelegDokuExtERg::steuernAnzeigen()
{
    const auto& steuern = hilfe_.Rechnung.ERechnungSteuern;
    // With two breakdowns the rows run from 0 to 1; with none the upper bound is -1 and the table
    // is empty.
    steuern_.ReDim(0, int(steuern.size()) - 1, 0, 3);
    steuern_.SetColumnTypes({Arraytyp::String, Arraytyp::Double, Arraytyp::Currency, Arraytyp::Currency});
    for (size_t i = 0; i < steuern.size(); ++i) {
        steuern_.SetValue(int(i), 0, Variant(steuern[i].Kategorie));
        steuern_.SetValue(int(i), 1, Variant(steuern[i].Satz));
        steuern_.SetValue(int(i), 2, Variant(steuern[i].Basis));
        steuern_.SetValue(int(i), 3, Variant(steuern[i].Steuer));
    }
    // Rebinding and setting the row would otherwise count as the user marking a line. The former
    // value is restored rather than set to false, so a call during loading does not end the
    // loading state early.
    const bool vorher = std::exchange(ladend_, true);
    TDBGrid1[2]->ReBind();
    if (!steuern.empty())
        TDBGrid1[2]->SetRow(0);
    ladend_ = vorher;
}

void BelegDokuExtERg::zelleÜbernommen(int grid, int spalte)
{
    TDBGrid* g = TDBGrid1[size_t(grid)];
    const int zeile = int(g->Row());
    // The grid has written the cell into its array already, so the new text is read from there.
    ArrayObjekt& a = grid == 0 ? zeilen_ : zuweisungen_;
    // The grid's check has refused a text with "|" or "~" already, in its editor.
    const QString wert = a.Value(zeile, spalte).toString();
    if (grid == 0) {
        if (zeile < 0 || zeile > 29)
            return;
        // Columns 0 and 3 are locked, so an edit concerns either the BT field in column 1 or the
        // template in column 2.
        BuchungshilfeZeile& z = hilfe_.Zeilen[size_t(zeile)];
        (spalte == 1 ? z.BTFeld : z.Vorgabe) = wert;
        hilfe_.ZeilenSpeichern();
    } else {
        if (zeile < 0 || zeile > 6)
            return;
        SteuerZuweisung& z = hilfe_.Zuweisungen[size_t(zeile)];
        // Pointers to the fields in column order, which lets the column number select the one to
        // write.
        std::array<QString*, 4> felder = {&z.Kennung, &z.Satz, &z.Gegenkonto, &z.UStKonto};
        if (spalte >= 0 && spalte < 4)
            *felder[size_t(spalte)] = wert;
        // A rate typed over what the cell shows ("19,00 %") is kept as the rate ("19").
        if (spalte == 1 && !wert.trimmed().isEmpty()) {
            // An emptied cell is left out of this step and stays empty instead of becoming a rate
            // of 0.
            z.Satz = Satztext(SatzAusEingabe(wert));
            zuweisungen_.SetValue(zeile, 1, Variant(z.Satz));
        }
        hilfe_.ZuweisungenSpeichern();
    }
    // All rows are filled anew, because a template can name another row in braces and one edit may
    // therefore change the content of several.
    hilfe_.PlatzhalterEinsetzen();
    zeilenAnzeigen();
}

bool BelegDokuExtERg::tasteImGrid(int grid, int& code, int shift)
{
    TDBGrid* g = TDBGrid1[size_t(grid)];
    // Applies while no editor is open. Key 37 opens the cell with the caret before the first
    // character, key 39 with the caret behind the last.
    if ((code == 37 || code == 39) && shift == 0 && !g->EditActive()) {
        const int zeile = int(g->Row()), spalte = g->Col();
        const QString text = g->CellValue(spalte, zeile).toString();
        // An empty or locked cell has nothing to move through, so the key is left to the grid.
        if (text.isEmpty() || spalte < 0 || g->Columns(spalte).Locked || !g->AllowUpdate)
            return false;
        g->SetEditActive(true, code == 37 ? 0 : int(text.size()));
        return true;
    }
    // The remaining key opens the selection lists that the headings announce with <F4>. Which list
    // appears depends on the grid and the column; in other columns the key is not used.
    if (code != 115 || shift != 0)
        return false;
    if (grid == 0 && g->Col() == 2) {
        platzhalterWählen();
        return true;
    }
    if (grid == 0 && g->Col() == 1) {
        btFeldWählen();
        return true;
    }
    if (grid == 1 && (g->Col() == 2 || g->Col() == 3)) {
        kontoWählen(g->Col());
        return true;
    }
    return false;
}

namespace {

// Inserts a text at the caret of the grid's current cell, opening its editor when needed.
void AmCaretEinfügen(TDBGrid* g, const QString& text)
{
    // With no editor open there is no caret, so the cell is opened first, with a position far
    // beyond usual texts to ask for its end.
    if (!g->EditActive())
        g->SetEditActive(true, 1 << 20);
    // The open editor is found by the keyboard focus. If the focus is not in a line edit, nothing
    // is inserted; text selected in the editor is replaced.
    if (auto* feld = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        feld->insert(text);
}

}  // namespace

void BelegDokuExtERg::platzhalterWählen()
{
    QStringList einträge;
    for (const BuchungshilfeZeile& z : hilfe_.Zeilen)
        einträge << z.Name;
    einträge << QString() << QStringLiteral("Abbruch;Ende");
    const int wahl = PopupAuswahl(einträge, false, nullptr, QStringLiteral("Platzhalter-Variable:"), 0, 0);
    // The answer counts from 1, so choice 1 is row 0. The blank line and the cancel entry lie
    // above 30 and insert nothing. The name goes in with braces, which mark it as a placeholder.
    if (wahl >= 1 && wahl <= 30)
        AmCaretEinfügen(TDBGrid1[0], u'{' + hilfe_.Zeilen[size_t(wahl - 1)].Name + u'}');
}

void BelegDokuExtERg::btFeldWählen()
{
    QStringList einträge;
    for (const char* e : BTEinträge)
        einträge << QString::fromUtf8(e);
    einträge << QString() << QString() << QStringLiteral("Abbruch;Ende");
    const int wahl = PopupAuswahl(einträge, false, nullptr, QStringLiteral("BT-Felder:"), 0, 0);
    // Choice 14 is the entry with index 13, "BT-109 --> Gesamtbetrag Netto", and gives "BT-109";
    // for the first entry the trimming turns "BT-1  " into "BT-1".
    if (wahl >= 1 && wahl <= 16)
        AmCaretEinfügen(TDBGrid1[0], einträge[wahl - 1].left(6).trimmed());
}

void BelegDokuExtERg::kontoWählen(int spalte)
{
    auto* db = OffenerMandant().MandantDatenbank.get();
    if (!db)
        return;
    // The search window takes the focus, so the control that had it is remembered and gets it back
    // at the end, also after a database error.
    QWidget* vorher = QApplication::focusWidget();
    try {
        const QString sql = QStringLiteral("SELECT * FROM Konten ");
        Suchlistenaufruf aufruf;
        aufruf.RecSet = db->OpenRecordset(sql, dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
        aufruf.SuchFeld = QStringLiteral("KontoNr");
        aufruf.SQLText = sql;
        aufruf.Schrift = font();
        // The contra account column offers accounts of the kinds A and E, the VAT account column
        // those of the kinds V and M.
        aufruf.AufrufSuchVorgabe = spalte == 2 ? QStringLiteral("(Kontoart = 'A' or Kontoart = 'E')")
                                               : QStringLiteral("(Kontoart = 'V' or Kontoart = 'M')");
        aufruf.Videofeld = QStringLiteral("Bezeichnung");
        aufruf.StammArt = 1;
        const QByteArray bm = SuchlisteZeigen(aufruf);
        const int zeile = int(TDBGrid1[1]->Row());
        // An empty bookmark means that nothing was chosen. The row is checked as well, because the
        // grid may have no current row.
        if (!bm.isEmpty() && zeile >= 0 && zeile < 7) {
            // Moves the record set to the chosen account, so the fields read below belong to it.
            aufruf.RecSet->SetBookmark(bm);
            SteuerZuweisung& z = hilfe_.Zuweisungen[size_t(zeile)];
            const QString konto = aufruf.RecSet->Value(QStringLiteral("KontoNr")).toString();
            if (spalte == 2) {
                z.Gegenkonto = konto;
            } else {
                z.UStKonto = konto;
                // A VAT account brings its own rate, so account and rate of a row fit together
                // without typing.
                z.Satz = Satztext(aufruf.RecSet->Value(QStringLiteral("UStProzent")).toDouble());
            }
            // A row without a VAT account is given the rate 0, also when a contra account was just
            // chosen for it.
            if (z.UStKonto.isEmpty())
                z.Satz = QStringLiteral("0");
            hilfe_.ZuweisungenSpeichern();
            zuweisungenAnzeigen();
            hilfe_.PlatzhalterEinsetzen();
            zeilenAnzeigen();
        }
        aufruf.RecSet->Close();
    } catch (const dao::Fehler&) {
    }
    if (vorher)
        vorher->setFocus();
}

// ----- files ----------------------------------------------------------------------------------

QString BelegDokuExtERg::wählen(const QString& titel, const QString& filter, const QString& verzeichnis, const QString& dateiname)
{
    // Stays empty when the choice is cancelled, and the callers take an empty path as the sign to
    // change nothing.
    QString pfad;
    if (WahlZiel()) {
        pfad = WahlZiel()(titel, filter, verzeichnis, dateiname);
    } else {
        comdlg::OpenSaveDLG dlg;
        dlg.setDialogTitle(titel);
        dlg.setFilter(filter);
        if (!verzeichnis.isEmpty())
            dlg.setInitDir(verzeichnis);
        dlg.setFileName(dateiname);
        dlg.setFileNameModus(1);
        dlg.setOwner(this);
        if (dlg.Show())
            pfad = dlg.ReturnPath();
    }
    // Lets pending events run, such as repainting where the file dialog was, before the caller
    // goes on to read the file.
    QCoreApplication::processEvents();
    return pfad;
}

void BelegDokuExtERg::DokumentAuswählen()
{
    if (!editErlaubt_)
        return;
    // The filter is a description and a pattern with a null character between them, which is why
    // it is put together from parts.
    const QString pfad = wählen(QStringLiteral("Beleg-Dokument auswählen"), QStringLiteral("Beleg-Dokument (*.*)") + QChar(0) + QStringLiteral("*"),
                                BelegVerzeichnis(belegDokumentDatei_), BelegDateiName(belegDokumentDatei_));
    if (pfad.isEmpty())
        return;
    // Keeps the full path of the chosen file, while the field shows the name that BelegDateiName
    // makes of it.
    belegDokumentDatei_ = pfad;
    Text1[0]->setText(BelegDateiName(belegDokumentDatei_));
}

void BelegDokuExtERg::ViewerAuswählen()
{
    const QString pfad = wählen(QStringLiteral("Externen Viewer für E-Rechnung auswählen"),
                                QStringLiteral("Alle Dateien (*)") + QChar(0) + QStringLiteral("*"), QString(), Text1[1]->text());
    if (pfad.isEmpty())
        return;
    Text1[1]->setText(pfad);
    // A program picked here is the user's own choice: it is stored on closing and starts without
    // the question about a proposal.
    viewerVorschlag_.clear();
}

void BelegDokuExtERg::ERechnungAuswählen()
{
    // The invoice's contents fill the rows: a cell still being typed is taken first.
    if (!zellenÜbernehmen())
        return;
    const QString pfad = wählen(QStringLiteral("E-Rechnung auswählen"),
                                QStringLiteral("E-Rechnung (*.XML)") + QChar(0) + QStringLiteral("*.xml *.XML"), eRechnungVerzeichnis_, QString());
    if (!pfad.isEmpty())
        ERechnungSetzen(pfad);
}

void BelegDokuExtERg::ERechnungSetzen(const QString& pfad)
{
    const QFileInfo f(pfad);
    // The trailing slash belongs to the stored folder, and the same text serves as the first line
    // of the label.
    const QString ordner = f.absolutePath() + u'/';
    eRechnungDatei_ = pfad;
    DateiERchnung->setText(ordner + u'\n' + f.fileName());
    DateiERchnung->setToolTip(QStringLiteral("Diese E-Rechnung wird für die Buchungshilfe verarbeitet: ") + pfad);
    eRechnungVerzeichnis_ = ordner;
    // Each direction has its own folder setting, named by the direction word. It is written before
    // BuchungshilfeLaden, which replaces eRechnungVerzeichnis_ with the folder that Laden returns.
    EinstellungSchreiben(QStringLiteral("ImportERgVerzeichnis") + Richtungswort(Option1[0]->isChecked()), ordner);
    BuchungshilfeLaden();
}

void BelegDokuExtERg::DokumentÖffnen(const QString& pfad, bool eRechnung)
{
    if (pfad.isEmpty())
        return;
    // Checked ahead of both ways of opening, so a moved file gets this message rather than an
    // error of the program that was to show it.
    if (!QFileInfo(pfad).isFile()) {
        MsgBox((eRechnung ? QStringLiteral("Die E-Rechnungs-Datei ist nicht vorhanden!") : QStringLiteral("Die Beleg-Datei ist nicht vorhanden!"))
                   + u'\r' + pfad
                   + QStringLiteral("\r\rEventuell ist die Datei verschoben / umbenannt\r"
                                    "worden oder das Datenlaufwerk wurde geändert o.ä."),
               vbOKOnly);
        return;
    }
    const QString viewer = Text1[1]->text().trimmed();
    // The ending decides, in upper or lower case, so an XML file opened from the document page
    // goes to the viewer too. With an empty viewer field it is treated like any other document.
    if (pfad.right(4).toUpper() == QLatin1String(".XML") && !viewer.isEmpty()) {
        // A program that comes from the shared settings runs only after the user agrees, and "No"
        // is the preset answer. Agreeing clears the proposal, so the question does not return and
        // the program is stored as the user's own on closing.
        if (!viewerVorschlag_.isEmpty() && viewer == viewerVorschlag_) {
            if (MsgBox(QStringLiteral("In den Mandanten-Einstellungen ist dieses Programm zur Anzeige von E-Rechnungen eingetragen:\r")
                           + viewer + QStringLiteral("\r\rSoll dieses Programm gestartet werden?"),
                       vbYesNo | vbQuestion | vbDefaultButton2)
                != vbYes)
                return;
            viewerVorschlag_.clear();
        }
        // Without the option the viewer starts with no argument, and the user picks the file
        // there.
        if (!Starten(viewer, Check1[0]->isChecked() ? QStringList{pfad} : QStringList{}))
            MsgBox(QStringLiteral("Das Programm konnte nicht gestartet werden:\r") + viewer, vbOKOnly | vbExclamation);
        return;
    }
    // Concerns the way through the default application, where opening a file could run it. A file
    // for the viewer has left the method above, as it is passed as an argument.
    if (Ausführbar(pfad)) {
        MsgBox(QStringLiteral("Die Datei\r") + pfad
                   + QStringLiteral("\rist ein Programm oder Skript und wird als Beleg-Dokument nicht geöffnet."),
               vbOKOnly | vbExclamation);
        return;
    }
    if (!Starten(QString(), {pfad}))
        MsgBox(QStringLiteral("Für die Datei ist keine Standard-Anwendung eingetragen:\r") + pfad, vbOKOnly | vbExclamation);
}

// ----- the assistant --------------------------------------------------------------------------

void BelegDokuExtERg::BuchungshilfeLaden()
{
    // The direction is set before loading, since the templates differ between incoming and
    // outgoing invoices.
    hilfe_.Eingangsrechnung = Option1[0]->isChecked();
    hilfe_.Betragsformat = Betragsformat();
    eRechnungVerzeichnis_ = hilfe_.Laden();
    // Results of the former invoice are cleared completely before a new one is read, so a refused
    // or absent file leaves no old contents in the rows.
    hilfe_.Rechnung = ERechnungsdaten();
    hilfe_.AktuellerSteuersatz.clear();
    hilfe_.MarkierteSteuerzeile = 0;
    for (BuchungshilfeZeile& z : hilfe_.Zeilen) {
        z.Inhalt.clear();
        z.Betrag.reset();
        z.Datum.reset();
    }
    if (!eRechnungDatei_.isEmpty()) {
        hilfe_.Rechnung = ERechnungLesen(eRechnungDatei_);
        // A refused file is reported once and then forgotten, so that neither the display button
        // nor the filing works with it. The templates stay loaded.
        if (!hilfe_.Rechnung.Ablehnung.isEmpty()) {
            MsgBox(hilfe_.Rechnung.Ablehnung, vbOKOnly | vbExclamation);
            eRechnungDatei_.clear();
            DateiERchnung->clear();
        }
    }
    steuernAnzeigen();
    zuweisungenAnzeigen();
    // Comes after the reading, because the contents are drawn from the invoice, and is followed by
    // the display, which copies the finished rows.
    hilfe_.PlatzhalterEinsetzen();
    zeilenAnzeigen();
}

void BelegDokuExtERg::VorgabewerteEinsetzen()
{
    // An open cell is taken first; otherwise its editor could write the old text over a default
    // afterwards.
    if (!zellenÜbernehmen())
        return;
    if (MsgBox(QStringLiteral("Möchten Sie die vordefinierten Vorgabewerte\rin die Buchungshilfe einsetzen lassen?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    hilfe_.VorgabewerteEinsetzen();
    // The defaults are stored at once, so closing the window afterwards does not undo them. That
    // is why the question above presets "No".
    hilfe_.ZeilenSpeichern();
    hilfe_.PlatzhalterEinsetzen();
    zeilenAnzeigen();
}

bool BelegDokuExtERg::zellenÜbernehmen()
{
    // First the input of the window as a whole, then the two editable grids; the VAT grid is
    // locked and needs no check. A result of false means that a text was refused, and callers must
    // stop without changing data.
    if (!EingabeAbschließen(this))
        return false;
    for (int i = 0; i < 2; ++i)
        if (!TDBGrid1[size_t(i)]->EingabeAbschließen())
            return false;
    return true;
}

void BelegDokuExtERg::closeEvent(QCloseEvent* e)
{
    // Closed by "Schließen" or its frame, the window first takes a cell still being typed, which
    // is stored as leaving it stores it; a text the cell refuses keeps the window open with its
    // message and the text in the cell.
    if (isVisible() && !zellenÜbernehmen()) {
        // Ignoring the event keeps the window open, as the refused text would be lost with it.
        e->ignore();
        return;
    }
    // The base class turns closing into a rejection, which leads to done and so to the saving of
    // the settings.
    QDialog::closeEvent(e);
}

void BelegDokuExtERg::AngabenÜbernehmen()
{
    // A cell still being typed is taken first; one refused stops here, in its editor.
    if (!zellenÜbernehmen())
        return;
    // Gathers what the filing needs, so that it works without access to this window.
    Ablageauftrag a;
    a.ERechnungDatei = eRechnungDatei_;
    // The list position is the action itself; it is -1 when no entry is selected.
    a.Kopieraktion = Combo1->currentIndex();
    a.AutomatischerName = Check1[1]->isChecked();
    a.Eingangsrechnung = hilfe_.Eingangsrechnung;
    a.UmkopierMeldungAnzeigen = umkopierMeldung_;
    a.Rechnungsnummer = hilfe_.Rechnung.ERechnungWerte[ERgZeile::Rechnungsnummer].Text;
    a.Rechnungsdatum = hilfe_.Rechnung.ERechnungWerte[ERgZeile::Rechnungsdatum].Datum;
    a.AktuellerSteuersatz = hilfe_.AktuellerSteuersatz;
    // Category and rate are joined into one word per breakdown: "S" with 19 percent gives "S19".
    for (const ERechnungSteuer& s : hilfe_.Rechnung.ERechnungSteuern)
        a.Steuersätze.push_back(s.Kategorie + Satztext(s.Satz));
    a.Belegordner = BelegOrdner();
    const Ablageergebnis r = ERechnungAblegen(a);
    // Taken over before success is checked, so that the window names the document the filing
    // reports even when the hand-over stops below.
    if (!r.BelegDokumentDatei.isEmpty()) {
        belegDokumentDatei_ = r.BelegDokumentDatei;
        Text1[0]->setText(BelegDateiName(belegDokumentDatei_));
    }
    // Without success the window stays open with its input, and no values are handed over.
    if (!r.Erfolg)
        return;
    // The values are fixed before accept, because the caller reads them after the window has
    // closed. accept does not pass through closeEvent, which is why the cells were taken at the
    // start of this method.
    übergabe_ = hilfe_.Übergabe();
    übergabetext_ = Buchungshilfe::Übergabetext(übergabe_, hilfe_.Nebenversion > 0);
    übergeben_ = true;
    accept();
}

// ----- keys -----------------------------------------------------------------------------------

void BelegDokuExtERg::umkopierMeldungUmschalten()
{
    // Takes effect with the next filing and is stored with the other settings when the window
    // closes.
    umkopierMeldung_ = !umkopierMeldung_;
    MsgBox(QStringLiteral("Die Anzeige der Meldungen beim Umkopieren ist jetzt ") + (umkopierMeldung_ ? QStringLiteral("ein") : QStringLiteral("aus"))
               + QStringLiteral("geschaltet."),
           vbOKOnly);
}

void BelegDokuExtERg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return;
    }
    // Esc closes the window when it is released, so that its release reaches no other window.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Only the first press counts; the repeats of a held key do not set the mark again.
        if (e->key() == Qt::Key_Escape && !e->isAutoRepeat())
            escUnten_ = true;
        // Return and Enter are used up here, since QDialog would otherwise press its default
        // button with them.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void BelegDokuExtERg::keyReleaseEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat()) {
        QDialog::keyReleaseEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Closes when the press was seen by this window too. If Esc was pressed in a message box
        // that closed on it, the release may arrive here, finds no mark and has no effect.
        if (std::exchange(escUnten_, false))
            close();
        return;
    }
    if (e->key() == Qt::Key_K && (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier)) {
        umkopierMeldungUmschalten();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

bool BelegDokuExtERg::eventFilter(QObject* o, QEvent* e)
{
    // Handled before the control sees the key, so that help appears from every field, even one
    // that would use F1 itself.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 && isAncestorOf(qobject_cast<QWidget*>(o))) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return true;
    }
    if (e->type() == QEvent::KeyPress && isAncestorOf(qobject_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool imGrid = false;
        for (TDBGrid* g : TDBGrid1)
            imGrid = imGrid || (g->EditActive() && (o == g || g->isAncestorOf(qobject_cast<QWidget*>(o))));
        // Whether a cell editor is open has to be noted at the press, because the press may end
        // the edit and the release would then find no editor. The event is not used up, so the
        // editor still receives it.
        if (!k->isAutoRepeat() && k->key() == Qt::Key_Escape)
            escUnten_ = !imGrid;
    }
    if (e->type() == QEvent::KeyRelease && isAncestorOf(qobject_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!k->isAutoRepeat() && k->key() == Qt::Key_K && (k->modifiers() & Qt::ControlModifier) && (k->modifiers() & Qt::ShiftModifier)) {
            umkopierMeldungUmschalten();
            return true;
        }
        // Esc inside a cell editor only ends the edit.
        bool imGrid = false;
        for (TDBGrid* g : TDBGrid1)
            imGrid = imGrid || (g->EditActive() && (o == g || g->isAncestorOf(qobject_cast<QWidget*>(o))));
        if (!k->isAutoRepeat() && k->key() == Qt::Key_Escape) {
            // The mark is cleared in either case. The window closes when the press was outside an
            // editor and no editor is open now.
            if (std::exchange(escUnten_, false) && !imGrid)
                close();
            return true;
        }
    }
    // Remembers the text on entering the field, so that leaving it can tell a change from a mere
    // visit. One variable serves both fields, as only one of them has the focus at a time.
    if (o == Text1[0] && e->type() == QEvent::FocusIn)
        textBeimFokus_ = Text1[0]->text();
    if (o == Text1[1] && e->type() == QEvent::FocusIn)
        textBeimFokus_ = Text1[1]->text();
    if (o == Text1[0] && e->type() == QEvent::FocusOut && editErlaubt_) {
        const QString text = Text1[0]->text();
        // An absolute path is tested as typed, while a plain name is first completed by
        // BelegDateiPfad.
        const QString pfad = QFileInfo(text).isAbsolute() ? text : BelegDateiPfad(text);
        // A typed name replaces the document only when it was changed and names an existing file;
        // otherwise the former document stays the result, whatever the field shows.
        if (text != textBeimFokus_ && !text.isEmpty() && QFileInfo(pfad).isFile())
            belegDokumentDatei_ = text;
    }
    if (o == DateiERchnung && e->type() == QEvent::MouseButtonRelease)
        ERechnungAuswählen();
    return QDialog::eventFilter(o, e);
}

// ----- callers --------------------------------------------------------------------------------

Belegdokumentantwort BelegDokumentZeigen(const QString& dateiname, bool editErlaubt, bool neu, QWidget* eltern)
{
    // Runs before any of the windows opens, so the folder for documents is prepared whichever one
    // is chosen.
    BelegOrdnerAnlegen();
    Belegdokumentantwort a;
    // The client's setting picks the window: 0 for the PDF one, 1 for the graphics one, and any
    // other value for the one in this file. Each is a local object, so its results are copied
    // before it goes out of scope.
    switch (OffenerMandant().BelegDokumentAnzeigeform) {
    case 0: {
        BelegDokuPDF f(eltern);
        f.DateinamezurAnzeige(dateiname, editErlaubt);
        f.exec();
        a.Datei = f.Rückwert();
        return a;
    }
    case 1: {
        BelegDokuGrafik f(eltern);
        f.DateinamezurAnzeige(dateiname, editErlaubt);
        f.exec();
        a.Datei = f.Rückwert();
        return a;
    }
    default: {
        BelegDokuExtERg f(eltern);
        // Name and flags go in before exec, because the first display already depends on them.
        f.DateinamezurAnzeige(dateiname, neu, editErlaubt);
        f.exec();
        a.Datei = f.Rückwert();
        a.Maske = f.BuchmaskeRückwerteMaske();
        a.Werte = f.BuchmaskeRückwerteListe();
        // An empty mask means that no values were handed over, and the fields for direction and
        // credit note then keep their defaults. The document name is returned in either case.
        if (!a.Maske.isEmpty())
            a.Ausgabe = f.BuchmaskeRückwerteEAKürzel(a.Gutschrift);
        return a;
    }
    }
}
