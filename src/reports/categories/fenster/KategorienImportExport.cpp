/*
 * Lets the user export the categories to a transfer file or import them from one. The action
 * chosen in Option1 decides which files TransferdateienAuflisten offers and what Check1 means;
 * Ausführen then builds the path and branches to Exportieren or Importieren. Success sets fertig_,
 * clears abbruch_ and hides the dialog, and the caller learns of it through BearbeitenAbbruch.
 * After a failure or a refusal the dialog stays open for another try.
 */
#include "reports/categories/fenster/KategorienImportExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Dateien.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Tastatur.h"
#include "reports/categories/Kategorientransfer.h"
#include "reports/categories/fenster/KategorienfensterIntern.h"
#include "ui/Fenstertasten.h"

namespace {

constexpr int Hilfekontext = 2203;

} // namespace

KategorienImportExport::KategorienImportExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KategorienImportExport"));
    setWindowTitle(QStringLiteral("Kategorien Exportieren / Importieren"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Kategorien"), 32));

    C1Elastic2[0] = new QGroupBox(QStringLiteral("Welche Aktion möchten Sie ausführen"), this);
    C1Elastic2[1] = new QGroupBox(QStringLiteral("Die Aktion erfolgt über diese Transferdatei:"), this);
    auto* aktion = new QHBoxLayout(C1Elastic2[0]);
    for (int i = 0; i < 2; ++i) {
        C1Elastic2[size_t(i)]->setObjectName(QStringLiteral("C1Elastic2(%1)").arg(i));
        Option1[size_t(i)] = new QRadioButton(i == 0 ? QStringLiteral("Export") : QStringLiteral("Import"), C1Elastic2[0]);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        aktion->addWidget(Option1[size_t(i)]);
        // Uses clicked and not toggled, because setChecked does not emit clicked. The default set
        // below therefore does not call TransferdateienAuflisten while Combo1, Check1 and the
        // buttons are still null.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this] { TransferdateienAuflisten(); });
    }
    aktion->addStretch();
    Option1[0]->setChecked(true);
    Combo1 = new QComboBox(C1Elastic2[1]);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    auto* datei = new QHBoxLayout(C1Elastic2[1]);
    datei->addWidget(Combo1, 1);
    // Entry 0 is only the prompt, so the action button is enabled from entry 1 on.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) { Command1[1]->setEnabled(i > 0); });
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));

    for (int i = 0; i < 2; ++i) {
        Command1[size_t(i)] = new QPushButton(i == 0 ? QStringLiteral("Abbruch") : QStringLiteral("Aktion durchführen"), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // Keeps Enter from triggering a button; keyPressEvent turns that key into Tab.
        Command1[size_t(i)]->setAutoDefault(false);
    }
    // Only hides the window; abbruch_ keeps its value, so the caller still sees a cancel.
    connect(Command1[0], &QPushButton::clicked, this, [this] { hide(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Ausführen(); });
    Command1[1]->setEnabled(false);

    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("C1Elastic1"));
    l->addWidget(C1Elastic2[0]);
    l->addWidget(C1Elastic2[1]);
    l->addWidget(Check1);
    l->addStretch();
    l->addLayout(unten);
}

void KategorienImportExport::Daten(int, const QFont& schrift)
{
    kategorienfenster::SchriftSetzen(this, schrift);
    FensterPosition(this, false, false, 60, false, true);
}

// The file list is filled on the first show only, so showing the window again keeps the chosen
// file. abbruch_ is derived from fertig_ each time and stays false once a run has succeeded.
void KategorienImportExport::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!aktiviert_)
        TransferdateienAuflisten();
    aktiviert_ = true;
    abbruch_ = !fertig_;
}

// Sets up the dialog for the chosen action. Check1 serves both actions with a different text and
// is checked again on each call, so an earlier choice is lost when the action is clicked.
void KategorienImportExport::TransferdateienAuflisten()
{
    const bool export_ = Option1[0]->isChecked();
    Check1->setText(export_ ? QStringLiteral("Eine vorhandene Transferdatei überschreiben")
                            : QStringLiteral("Kontozuweisungen vor einem Import prüfen (Sperre bei Fehlkonten)"));
    Check1->setChecked(true);
    // Clearing and filling the box would emit currentIndexChanged several times. As the signal is
    // blocked, the button has to be disabled by hand at the end.
    const QSignalBlocker sperre(Combo1);
    Combo1->clear();
    Combo1->addItem(QStringLiteral("Bitte Datei auswählen"));
    Combo1->addItems(KategorienTransferdateien(Programm().Datenverzeichnis, !export_));
    Combo1->setCurrentIndex(0);
    Command1[1]->setEnabled(false);
}

void KategorienImportExport::Ausführen()
{
    if (Combo1->currentIndex() < 1)
        return;
    // Folder and file name are joined without a separator, so the data folder has to bring its own
    // at the end.
    const QString pfad = Programm().Datenverzeichnis + Combo1->currentText();
    if (Option1[0]->isChecked())
        Exportieren(pfad);
    else
        Importieren(pfad);
}

// Builds the whole text in memory before the file is touched, so a database error or an unsuitable
// name leaves an existing transfer file unchanged.
void KategorienImportExport::Exportieren(const QString& pfad)
{
    dao::Database* db = OffenerMandant().MandantDatenbank.get();
    if (!db)
        return;
    // A checked box counts as consent to overwrite. Otherwise the question comes only if the file
    // exists, with "No" as the default button.
    if (!Check1->isChecked() && DateiVorhanden(pfad)
        && MsgBox(QStringLiteral("Die Transferdatei ist bereits vorhanden! Soll diese überschrieben werden?"),
                  vbYesNo | vbQuestion | vbDefaultButton2)
               != vbYes)
        return;
    QString text, unlesbar;
    try {
        text = KategorienTransfertext(*db, unlesbar);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Öffnen der Kategorien-Tabellen!\rFehler: %1\rBeschreibung: %2").arg(f.Nummer).arg(f.Beschreibung));
        return;
    }
    // The test is for null and not for empty: without any categories the text may be empty too,
    // and as long as no name was reported the export goes on.
    if (!unlesbar.isNull() && text.isEmpty()) {
        // A ";" or a line break in a name would shift the fields of the file: nothing is written.
        MsgBox(QStringLiteral("Die Kategorie") + QStringLiteral("\r\r") + unlesbar + QStringLiteral("\r\r")
               + QStringLiteral("enthält ein Semikolon oder einen Zeilenumbruch und kann nicht übertragen werden.")
               + QStringLiteral("\rBitte ändern Sie die Bezeichnung. Es wurde keine Transferdatei geschrieben."));
        return;
    }
    DateiBinaerSchreiben(pfad, text);
    // What was written is read back: a file that is not there as written is not called done.
    if (DateiBinaerLesen(pfad) != TextNachMultiByte(text, 1252, 0)) {
        MsgBox(QStringLiteral("Die Transferdatei konnte nicht geschrieben werden:\r\r") + pfad);
        return;
    }
    // Reached only when the bytes read back equal the text in code page 1252.
    fertig_ = true;
    abbruch_ = false;
    hide();
}

void KategorienImportExport::Importieren(const QString& pfad)
{
    dao::Database* db = OffenerMandant().MandantDatenbank.get();
    if (!db)
        return;
    QString meldung;
    // The question is passed as a callback, so KategorienImportieren decides when to ask it.
    // Check1 hands over whether the account assignments are to be checked first.
    const KategorienImportErgebnis e =
        KategorienImportieren(*db, TextdateiLesen(pfad), Check1->isChecked(), meldung, [] {
            return MsgBox(QStringLiteral("Vor dem Import werden die aktuell vorhandenen\rKategorien zuerst komplett gelöscht.\r\r"
                                         "Möchten Sie fortfahren?"),
                          vbYesNo | vbQuestion | vbDefaultButton2)
                   == vbYes;
        });
    switch (e) {
    case KategorienImportErgebnis::Eingelesen:
        fertig_ = true;
        abbruch_ = false;
        hide();
        break;
    // The user has declined, so no message follows and the dialog stays open.
    case KategorienImportErgebnis::Abgebrochen:
        break;
    default:
        MsgBox(meldung);
        break;
    }
}

// Enter moves the focus on from every control, the buttons included.
void KategorienImportExport::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        TabSenden();
        return;
    }
    // Esc closes the window when the key is released (below).
    if (HilfeOderAbbruchTaste(e, Hilfekontext))
        return;
    QDialog::keyPressEvent(e);
}

// Closing on release matters because KategorienBearbeiten also closes when Esc is released: if
// this dialog went away on the press, the release could reach that window and close it too.
void KategorienImportExport::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        close();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
