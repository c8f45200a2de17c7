/*
 * Collects where and how a list is to be exported and hands the job to the text or the table
 * writer. The caller supplies the storage context and the data source first; showing the dialog
 * then loads the stored choices once, and the controls adjust one another through the tab, format
 * and layout handlers. The grid and the open rows feed the text export, while the table export
 * works from the SQL statement alone, which is why some sources close the second tab. Settings are
 * written back when the dialog is closed by its owner or destroyed, after an export as well as
 * after a cancel.
 */
#include "reports/fenster/DateiExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "core/Benutzerrechte.h"
#include "core/Dateien.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "reports/fenster/ExportSpalten.h"
#include "reports/fenster/Fensterhilfe.h"

// Hands out a reference to one flag shared by the whole program. It starts false and keeps the
// last value written to it; Laden reads it once per dialog, so a change made after that has no
// effect on a window already loaded.
bool& EBilanzFormateAnzeigen()
{
    static bool an = false;
    return an;
}

// Builds the controls with their defaults and connects them; no stored setting is read here, that
// is left to Laden. The widgets belong to their Qt parents, so the member pointers are not deleted
// by hand.
DateiExport::DateiExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DateiExport"));
    setWindowTitle(QStringLiteral("Datenexport"));
    Text1 = new QLineEdit(QStringLiteral("EXPORT.TXT"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The position in this array is the button's index in Commask, which the connections below
    // rely on; the order on screen is set separately by the layouts.
    const char* knöpfe[4] = {"Abbruch", "OK", "Auswählen...", "Ausgabespalten festlegen"};
    for (int i = 0; i < 4; ++i) {
        Commask[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i]), this);
        Commask[size_t(i)]->setObjectName(QStringLiteral("Commask(%1)").arg(i));
    }
    Commask[2]->setToolTip(QStringLiteral("Exportdatei auswählen"));
    Commask[3]->setToolTip(QStringLiteral("Ausgabespalten festlegen\n"
                                          "Hiermit können Sie die Ausgabespalten in einem separaten Dialog einstellen. Dort können\n"
                                          "Sie aus allen vorhandenen Spalten der jeweiligen Quelldaten die gewünschten Spalten\n"
                                          "auswählen. Bei manueller Festlegung werden nur diese Spalten in den Export einbezogen."));
    Commask[1]->setDefault(true);
    auto* dateizeile = new QHBoxLayout;
    auto* dateilabel = new QLabel(QStringLiteral("Export erfolgt in diese &Datei:"), this);
    dateilabel->setBuddy(Text1);
    dateizeile->addWidget(dateilabel);
    dateizeile->addWidget(Text1, 1);
    dateizeile->addWidget(Commask[2]);

    VideoSoftIndexTab1 = new QTabWidget(this);
    VideoSoftIndexTab1->setObjectName(QStringLiteral("VideoSoftIndexTab1"));
    auto* text = new QWidget(VideoSoftIndexTab1);
    auto* tl = new QGridLayout(text);
    const char* checks[5] = {"Feld&namen als erste Zeile einfügen", "Feldinhalte in &Anführungszeichen einschließen", "", "",
                             "Benutzerdefinierte Ausgabespalten"};
    // Check1[2] and Check1[3] are not created and stay null, so a loop over the whole array has to
    // skip them. Box 4 is a child of the dialog instead of the "Text" page, because it stands
    // below both tabs.
    for (int i : {0, 1, 4}) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(checks[i]), i == 4 ? static_cast<QWidget*>(this) : text);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
    }
    Check1[0]->setChecked(true);
    Check1[4]->setToolTip(QStringLiteral("Benutzerdefinierte Ausgabespalten\n"
                                         "Einstellung, ob der Export mit benutzerdefinierten Ausgabespalten aufgebaut werden soll.\n"
                                         "Bei Ausschaltung werden alle vorhandenen Spalten der jeweiligen Quelldaten ausgegeben.\n"
                                         "Bei Einschaltung müssen Sie die Ausgabespalten einmalig festlegen, dazu dient der\n"
                                         "Befehlsschalter 'Ausgabespalten festlegen'. Die damit festgelegten Spalten werden\n"
                                         "dann stattdessen in den Export übernommen."));
    Check1[0]->setToolTip(QStringLiteral("Hinweis:\nEinstellung, ob in der Exportdatei die Feldnamen (Ausgabespalten) als erste Zeile\n"
                                         "enthalten sein soll. Bei Ausschaltung enthält die Exportdatei nur die reinen Datenzeilen."));
    Check1[1]->setToolTip(QStringLiteral("Hinweis:\nEinstellung, ob in der Exportdatei die Inhalte in Anführungszeichen einschließen soll\n"
                                         "oder nicht. Bei Ausschaltung enthält die Exportdatei nur die reinen Datenfelder."));
    Combo1 = new QComboBox(text);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral(";"), QStringLiteral(","), QStringLiteral("|")});
    tl->addWidget(Check1[0], 0, 0, 1, 2);
    tl->addWidget(Check1[1], 1, 0, 1, 2);
    auto* trennlabel = new QLabel(QStringLiteral("&Feldtrennzeichen"), text);
    trennlabel->setBuddy(Combo1);
    tl->addWidget(trennlabel, 2, 0);
    tl->addWidget(Combo1, 2, 1);
    VideoSoftIndexTab1->addTab(text, QStringLiteral("Text"));
    auto* jet = new QWidget(VideoSoftIndexTab1);
    auto* jl = new QVBoxLayout(jet);
    const char* formate[3] = {"Text (.TXT)", "Excel (.XLSX)", "HTML (.HTML)"};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(formate[i]), jet);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        jl->addWidget(Option1[size_t(i)]);
        // clicked comes from the user and not from setChecked, so JetFormatWählen can set the
        // button itself without being called again.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { JetFormatWählen(i); });
    }
    Option1[0]->setChecked(true);
    VideoSoftIndexTab1->addTab(jet, QStringLiteral("Jet-Formate"));
    // Connected after both pages are in place: adding the first page already changes the current
    // index, and TabWechseln would then rewrite the file name before any setting was loaded.
    connect(VideoSoftIndexTab1, &QTabWidget::currentChanged, this, [this](int t) { TabWechseln(t); });

    C1Elastic1 = new QGroupBox(QStringLiteral("Export für externe EBilanz"), this);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    auto* el = new QHBoxLayout(C1Elastic1);
    // The index is the layout number that LayoutWählen switches on and Exportieren passes to the
    // writers; 0 stands for no special layout.
    const char* layouts[5] = {"Aus", "MyEBilanz", "Bundesanzeiger (Excel)", "Bundesanzeiger (Text)", "eBilanz+"};
    // The notes of the trial-balance layouts; those of the three text layouts end alike.
#define QZ_SUSA_TEXT                                                                                      \
    "Mit dieser Auswahl wird der Export im Text-Format durchgeführt. Beachten Sie bitte, dass\n"          \
    "die SuSa zwingend mit Jahreswerten aufgerufen werden muss, weil sonst die falschen\n"                  \
    "Werte exportiert werden."
// The macros are string literals which the compiler joins with their neighbours in the array
// below, so a line break or blank at their ends counts as part of the tooltip.
#define QZ_FESTE_SPALTEN                                                                                   \
    "erfolgen soll. Damit ist verbunden, dass der Export mit festen Ausgabespalten und einer festen\n"     \
    "Spalten-Reihenfolge erfolgt.\n\n"
    // Same order as the captions in layouts, since both arrays are read with the same index.
    const char* layouttipps[5] = {
        "Einstellung, dass kein besonderes Format für eine externe EBilanz verwendet werden soll.",
        "Einstellung, ob der Export der Summen- und Saldenliste im Format MyEBilanz erfolgen soll.\n"
        "Damit ist verbunden, dass der Export mit festen Ausgabespalten und einer festen Reihenfolge\n"
        "für die Spalten erfolgt.\n\n"
        "Beachten Sie bitte, dass der Export nur als Textdatei möglich ist. Die SuSa muss zwingend\n"
        "mit Jahreswerten aufgerufen werden, weil sonst die falschen Werte exportiert werden.",
        "Einstellung, ob der Export der Summen- und Saldenliste im Format für den Bundesanzeiger\n" QZ_FESTE_SPALTEN
        "Mit dieser Auswahl wird der Export im Jet-Format Excel durchgeführt. Beachten Sie bitte,\n"
        "dass die SuSa zwingend mit Jahreswerten aufgerufen werden muss, weil sonst die falschen\n"
        "Werte exportiert werden.",
        "Einstellung, ob der Export der Summen- und Saldenliste im Format für den Bundesanzeiger\n" QZ_FESTE_SPALTEN QZ_SUSA_TEXT,
        "Einstellung, ob der Export der Summen- und Saldenliste im Format für eBilanz+ (Fa. maxd UG)\n" QZ_FESTE_SPALTEN QZ_SUSA_TEXT,
    };
#undef QZ_SUSA_TEXT
#undef QZ_FESTE_SPALTEN
    for (int i = 0; i < 5; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromUtf8(layouts[i]), C1Elastic1);
        Option2[size_t(i)]->setObjectName(QStringLiteral("Option2(%1)").arg(i));
        Option2[size_t(i)]->setToolTip(C1Elastic1->title() + QStringLiteral(" -> ") + Option2[size_t(i)]->text() + QLatin1Char('\n')
                                       + QString::fromUtf8(layouttipps[i]));
        el->addWidget(Option2[size_t(i)]);
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { LayoutWählen(i); });
    }
    Option2[0]->setChecked(true);

    auto* spaltenzeile = new QHBoxLayout;
    spaltenzeile->addWidget(Check1[4]);
    spaltenzeile->addStretch();
    spaltenzeile->addWidget(Commask[3]);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Commask[1]);
    unten->addWidget(Commask[0]);
    auto* l = new QVBoxLayout(this);
    l->addLayout(dateizeile);
    l->addWidget(VideoSoftIndexTab1);
    l->addWidget(C1Elastic1);
    l->addLayout(spaltenzeile);
    l->addLayout(unten);

    // OK is available only while a file name is entered. Laden sets the same state again itself,
    // because setText sends no textChanged when the stored name equals the one already shown.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { Commask[1]->setEnabled(!t.isEmpty()); });
    connect(Commask[0], &QPushButton::clicked, this, [this] {
        hide();
        reject();
    });
    connect(Commask[1], &QPushButton::clicked, this, [this] { Exportieren(); });
    connect(Commask[3], &QPushButton::clicked, this, [this] { SpaltenFestlegen(); });
    connect(Commask[2], &QPushButton::clicked, this, [this] {
        comdlg::OpenSaveDLG dlg;
        dlg.setDialogTitle(QStringLiteral("Exportdatei auswählen"));
        dlg.setInitDir(Programm().Datenverzeichnis);
        dlg.setFilter(QStringLiteral("*.*"));
        // A bare name such as EXPORT.TXT lets the selection start in the data folder; a name with
        // a slash starts it in the folder of that name.
        if (!Text1->text().isEmpty() && Text1->text().contains(QLatin1Char('/')))
            dlg.setInitDir(VerzeichnisErmitteln(Text1->text(), Programm().Datenverzeichnis));
        dlg.setFileName(Text1->text());
        dlg.setFileNameModus(2);
        dlg.setOwner(this);
        if (dlg.Show() && !dlg.ReturnPath().isEmpty())
            Text1->setText(dlg.ReturnPath());
    });
    // The chooser gets the full list and the present choice and returns the new one. Where no
    // window can be shown exec is skipped, and mRückliste is read straight after pFeldListe.
    Spaltenwähler = [this](const QString& gesamt, const QString& benutzer) {
        ExportSpalten w(this);
        w.pFeldListe(gesamt, benutzer);
        if (FensterAnzeigbar())
            w.exec();
        return w.mRückliste();
    };
    resize(640, 420);
    HilfetasteEinrichten(this, Hilfekontext::DateiExport);
}

// The child widgets still exist in this body, as QObject deletes them later, so Schließen can read
// their values. After an earlier call of Schließen it does nothing.
DateiExport::~DateiExport()
{
    Schließen();
}

// The context is the key for reading in Laden and for saving in Schließen; changing it between the
// two would save the settings under another key than the one they came from.
void DateiExport::SpeicherKontextZuweisen(const QString& kontext)
{
    kontext_ = kontext;
}

// Keeps its own copy of the grid. From then on the grid goes before the rows in Gesamtliste, and
// the table tab is closed.
void DateiExport::GridDaten(const Exportgitter& gitter)
{
    gitter_ = gitter;
}

// Takes a share in the rows, but Schließen closes the recordset itself, so another holder of the
// pointer finds it closed afterwards.
void DateiExport::RsDaten(const QString& sql, std::shared_ptr<dao::Recordset> rs)
{
    sql_ = sql;
    rs_ = std::move(rs);
}

void DateiExport::Laden()
{
    // A second show must not overwrite what the user has entered since the first one.
    if (geladen_)
        return;
    geladen_ = true;
    Text1->setText(ExportdateiStart(kontext_));
    // Without a context there is no key to keep a column choice under, so its box and button are
    // hidden.
    const bool mitKontext = !kontext_.isEmpty();
    Check1[4]->setVisible(mitKontext);
    Commask[3]->setVisible(mitKontext);
    const Spaltenwahl wahl = ExportSpaltenLesen(kontext_);
    spalten_ = wahl.Liste;
    Check1[4]->setEnabled(!spalten_.isEmpty());
    // A stored mark counts only together with a column list: with Benutzerdefiniert true and an
    // empty Liste the box ends up unchecked and disabled.
    Check1[4]->setChecked(wahl.Benutzerdefiniert && !spalten_.isEmpty());
    // The table export receives just the statement, so the rows of a grid cannot reach it, and a
    // crosstab query (TRANSFORM) is kept out as well. LayoutWählen repeats this condition, and the
    // two have to agree.
    VideoSoftIndexTab1->setTabEnabled(1, !sql_.contains(QStringLiteral("TRANSFORM"), Qt::CaseInsensitive) && !gitter_);
    C1Elastic1->setVisible(EBilanzFormateAnzeigen());
    Commask[1]->setEnabled(!Text1->text().isEmpty());
}

void DateiExport::showEvent(QShowEvent* e)
{
    // Runs before the base class handles the event, so the stored values are in the controls when
    // the window appears.
    Laden();
    QDialog::showEvent(e);
    // A refused right is told in a box, which runs the event loop: that must wait until the show
    // has returned.
    if (!rechtGeprüft_) {
        // Set before the check is queued, so that hiding and showing the window again does not ask
        // a second time.
        rechtGeprüft_ = true;
        // The dialog is the context object of the queued call; if it is destroyed first, Qt drops
        // the call.
        QMetaObject::invokeMethod(this, [this] {
            if (!BenutzerrechtPrüfen(104)) {
                hide();
                reject();
            }
        }, Qt::QueuedConnection);
    }
}

void DateiExport::Schließen()
{
    // Without Laden the controls hold only the constructor's defaults, and saving those would
    // replace the stored settings. The second flag makes repeated calls harmless, for instance an
    // explicit one followed by the destructor.
    if (geschlossen_ || !geladen_)
        return;
    geschlossen_ = true;
    ExportEinstellungenSpeichern(kontext_, Text1->text(), Check1[4]->isChecked(), spalten_);
    if (rs_ && rs_->IsOpen())
        rs_->Close();
    rs_.reset();
}

// Keeps the ending of the file name in step with the tab. With format 1 chosen, going to the
// second tab applies TabellenEndung(1), and going back applies ".TXT" whatever format is marked
// there.
void DateiExport::TabWechseln(int tab)
{
    int format = 0;
    for (int i = 0; i < 3; ++i)
        if (Option1[size_t(i)]->isChecked())
            format = i;
    Text1->setText(ExportEndungAnwenden(Text1->text(), tab == 0 ? QStringLiteral(".TXT") : TabellenEndung(format), kontext_));
    // The column chooser belongs to the text export; TabellenExport is given no column list.
    Commask[3]->setEnabled(tab == 0);
}

void DateiExport::JetFormatWählen(int i)
{
    Option1[size_t(i)]->setChecked(true);
    Text1->setText(ExportEndungAnwenden(Text1->text(), TabellenEndung(i), kontext_));
}

// Puts the controls into the state a layout needs. The tab and format are switched first and the
// locks set last, because changing the tab runs TabWechseln, which would enable Commask[3] again.
void DateiExport::LayoutWählen(int n)
{
    Option2[size_t(n)]->setChecked(true);
    // These layouts are written as text with field names, without quotation marks and with the
    // first separator, the semicolon. The tab is enabled before it is made current, since layout 2
    // may have closed it.
    if (n == 1 || n == 3 || n == 4) {
        VideoSoftIndexTab1->setTabEnabled(0, true);
        VideoSoftIndexTab1->setCurrentIndex(0);
        Check1[0]->setChecked(true);
        Check1[1]->setChecked(false);
        Combo1->setCurrentIndex(0);
    } else if (n == 2) {
        VideoSoftIndexTab1->setTabEnabled(1, true);
        VideoSoftIndexTab1->setCurrentIndex(1);
        // Needed in addition to the tab change, which applies the ending of the format marked
        // before; this one marks Excel and sets its ending.
        JetFormatWählen(1);
    }
    // Excel, Option1[1], is left enabled throughout, as layout 2 depends on it.
    Option1[0]->setEnabled(n == 0);
    Option1[2]->setEnabled(n == 0);
    Commask[3]->setEnabled(n == 0);
    Check1[4]->setEnabled(n == 0 && !spalten_.isEmpty());
    // The text tab is opened before the table tab may be closed, so that on the way from layout 2
    // back to 0 there is an open tab to change to.
    VideoSoftIndexTab1->setTabEnabled(0, n != 2);
    VideoSoftIndexTab1->setTabEnabled(1, (n == 0 || n == 2) && !gitter_ && !sql_.contains(QStringLiteral("TRANSFORM"), Qt::CaseInsensitive));
}

// Gives the names joined by semicolons, the same form in which spalten_ holds the user's choice.
// With neither grid nor rows the result is empty.
QString DateiExport::Gesamtliste() const
{
    QStringList namen;
    if (gitter_) {
        for (const QString& c : gitter_->Überschriften)
            namen << SpaltenÜberschrift(c);
    } else if (rs_) {
        // Fields of type 11 are not offered for selection.
        for (int i = 0; i < rs_->FieldCount(); ++i)
            if (rs_->Fields(i).Type() != 11)
                namen << rs_->Fields(i).Name();
    }
    return namen.join(QLatin1Char(';'));
}

void DateiExport::SpaltenFestlegen()
{
    // An empty answer clears the choice and disables the box. A mark still standing on it has no
    // effect, because Exportieren also tests spalten_.
    spalten_ = Spaltenwähler(Gesamtliste(), spalten_);
    Check1[4]->setEnabled(!spalten_.isEmpty());
    if (!spalten_.isEmpty())
        Check1[4]->setChecked(true);
}

// Writes the file by the current tab, reports a failure and closes the dialog with accept in
// either case, so the caller cannot tell a failed export from the dialog result.
void DateiExport::Exportieren()
{
    const QString ziel = ExportZielpfad(Text1->text());
    // Declared outside the block so that the result outlives it: the wait cursor object is gone
    // and the status text cleared before a message box can open.
    Exportfehler f;
    {
        SanduhrWährend sanduhr;
        Statustext(QStringLiteral("Bitte warten! Export wird erzeugt..."));
        int layout = 0;
        for (int i = 0; i < 5; ++i)
            if (Option2[size_t(i)]->isChecked())
                layout = i;
        if (VideoSoftIndexTab1->currentIndex() == 0) {
            Textexportauftrag a;
            a.Ziel = ziel;
            // Rows and grid are lent as plain pointers. Both stay owned by the dialog, which
            // outlives the job.
            a.Datensätze = rs_.get();
            a.Gitter = gitter_ ? &*gitter_ : nullptr;
            a.Kopfzeile = Check1[0]->isChecked();
            a.Anführungszeichen = Check1[1]->isChecked();
            a.Trennzeichen = Combo1->currentText();
            if (Check1[4]->isChecked() && !spalten_.isEmpty()) {
                QStringList teile;
                TextTeilen(spalten_, QStringLiteral(";"), teile);
                // The first entry of the split list is dropped and the job gets the rest.
                // removeFirst may not be called on an empty list.
                teile.removeFirst();
                a.Benutzerspalten = teile;
            }
            a.Layout = layout;
            f = TextExportSchreiben(a);
        } else {
            int format = 0;
            for (int i = 0; i < 3; ++i)
                if (Option1[size_t(i)]->isChecked()) {
                    format = i;
                    break;
                }
            // The last argument tells the writer whether the fixed layout 2 applies; the other
            // layouts lead to the text tab.
            f = TabellenExport(sql_, ziel, format, layout == 2);
        }
        Statustext(QString());
    }
    if (!f.ok())
        MsgBox(ExportFehlermeldung(f), vbOKOnly);
    hide();
    accept();
}
