/*
 * Runs the window that the PDF and the image viewer share: a line with file name and buttons, the
 * file choice, loading, and closing. Dateiname holds the booking's reference; BelegDateiPfad turns
 * it into the path to load and BelegDateiName into the text shown and handed back. The derived
 * class supplies the display and the loading through its overrides. DateinamezurAnzeige has to
 * come before exec(), because the first showEvent loads what it set. Two functions at the end
 * enter the voucher print and the document and e-invoice window in the window register.
 */
#include "documents/fenster/BelegDokuFenster.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "documents/Belegdruck.h"
#include "documents/Belegpfade.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "documents/fenster/BelegDokuGrafik.h"
#include "documents/fenster/BelegDokuPDF.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"

namespace {

// Gives an empty string when the dialog is cancelled, which Auswählen takes as "change nothing".
QString DialogWahl(const Belegdateiwahl& w)
{
    comdlg::OpenSaveDLG dlg;
    dlg.setDialogTitle(w.Titel);
    dlg.setFilter(w.Filter);
    dlg.setInitDir(w.Verzeichnis);
    dlg.setFileName(w.Dateiname);
    dlg.setFileNameModus(1);
    dlg.setOwner(w.Besitzer);
    return dlg.Show() ? dlg.ReturnPath() : QString();
}

// The replaceable choice sits in a function-local static, so it exists at its first use, whoever
// asks first. While it is empty, Auswählen falls back to DialogWahl.
Belegdateiauswahl& Wahl()
{
    static Belegdateiauswahl wahl;
    return wahl;
}

}  // namespace

Belegdateiauswahl BelegdateiauswahlSetzen(Belegdateiauswahl wahl)
{
    return std::exchange(Wahl(), std::move(wahl));
}

BelegDokuFenster::BelegDokuFenster(const QString& name, const QString& titel, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(titel);
    setModal(true);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("ViewerIntern32"), 32));
    auto* spalte = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(250);
    Text1->installEventFilter(this);
    Command1[1] = new QPushButton(QStringLiteral("Auswählen..."), this);
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    Command1[0] = new QPushButton(QStringLiteral("Schließen"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    // In a QDialog, buttons are auto-default, and Enter in Text1 would click one of them.
    for (QPushButton* k : Command1)
        k->setAutoDefault(false);
    zeile->addWidget(Text1, 1);
    zeile->addWidget(Command1[1]);
    zeile->addWidget(Command1[0]);
    spalte->addLayout(zeile);
    connect(Command1[1], &QPushButton::clicked, this, [this] { Auswählen(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { close(); });
}

void BelegDokuFenster::AnzeigeEinsetzen(QWidget* anzeige)
{
    // The cast relies on the QVBoxLayout the constructor installs. The stretch of 1 gives the
    // display the spare height below the button row.
    static_cast<QVBoxLayout*>(layout())->addWidget(anzeige, 1);
}

void BelegDokuFenster::DateinamezurAnzeige(const QString& dateiname, bool editErlaubt)
{
    Dateiname = dateiname;
    EditErlaubt = editErlaubt;
    Text1->setText(BelegDateiName(Dateiname));
    Text1->setReadOnly(!EditErlaubt);
    Command1[1]->setEnabled(EditErlaubt);
}

QString BelegDokuFenster::Rückwert() const
{
    return BelegDateiName(Dateiname);
}

void BelegDokuFenster::Laden(const QString& datei)
{
    // geladen_ changes only on success. A failed load leaves the display alone, so both keep
    // naming the same earlier file.
    if (!datei.isEmpty() && DokumentLaden(datei))
        geladen_ = datei;
}

void BelegDokuFenster::Auswählen()
{
    const Belegdateiwahl w{QStringLiteral("Beleg-Dokument auswählen"), Filter(), BelegVerzeichnis(Dateiname),
                           BelegDateiName(Dateiname), this};
    const QString pfad = Wahl() ? Wahl()(w) : DialogWahl(w);
    if (pfad.isEmpty())
        return;
    Dateiname = pfad;
    Text1->setText(BelegDateiName(Dateiname));
    Laden(BelegDateiPfad(Dateiname));
    // Handles the waiting events, such as the repaint after the load, before control returns.
    QCoreApplication::processEvents();
}

void BelegDokuFenster::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show event can come more than once. The exchange gives true the first time and false
    // afterwards, so a later show neither moves the window nor loads again.
    if (!std::exchange(erstesZeigen_, false))
        return;
    FormularSchriftSetzen(this);
    FensterPosition(this, false, false, 90, true, false);
    if (BeimZeigenLaden(Dateiname)) {
        const QString pfad = BelegDateiPfad(Dateiname);
        if (QFileInfo(pfad).isFile())
            Laden(pfad);
    }
}

// close() also ends up here, by way of reject(), so the display is emptied however the window is
// left.
void BelegDokuFenster::done(int r)
{
    DokumentLeeren();
    FensterPosition(this, true, false, 90, true, false);
    QDialog::done(r);
}

void BelegDokuFenster::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return;
    }
    // Esc closes the window when it is released, so that its release reaches no other window.
    if (e->key() == Qt::Key_Escape) {
        // QDialog::keyPressEvent would reject the dialog at the press already.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void BelegDokuFenster::keyReleaseEvent(QKeyEvent* e)
{
    // A held key sends releases marked as auto-repeat; only the real one closes.
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) {
        close();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

bool BelegDokuFenster::eventFilter(QObject* o, QEvent* e)
{
    if (o == Text1) {
        if (e->type() == QEvent::FocusIn) {
            textBeimEintritt_ = Text1->text();
        } else if (e->type() == QEvent::FocusOut) {
            const QString text = Text1->text();
            // A typed path counts only if it differs from the text at focus entry and names an
            // existing file. Merely tabbing through the field reloads nothing.
            if (text != textBeimEintritt_ && QFileInfo(text).isFile()) {
                Dateiname = text;
                Laden(BelegDateiPfad(Dateiname));
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

QString BelegDokumentAnzeigen(const QString& dateiname, bool editErlaubt, QWidget* eltern)
{
    return BelegDokumentZeigen(dateiname, editErlaubt, false, eltern).Datei;
}

void BelegfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("BelegDrucken"), [](const Fensteraufruf& aufruf) -> QWidget* {
        const QVariantMap daten = aufruf.Daten.toMap();
        std::vector<int32_t> liste;
        for (const QString& teil : daten.value(QStringLiteral("Liste")).toString().split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int32_t n = teil.trimmed().toInt(&ok);
            // Entries that are no positive number are dropped: "12, x, 0, 15" gives 12 and 15.
            if (ok && n > 0)
                liste.push_back(n);
        }
        const int32_t lfdNr = daten.value(QStringLiteral("LfdNr")).toString().toInt();
        BelegDrucken(lfdNr, liste, aufruf.Hauptfenster ? aufruf.Hauptfenster->windowTitle() : QString());
        // The print is done by now, so there is no window to give to the register.
        return nullptr;
    });
}

void BelegDokuExtERgRegistrieren()
{
    // Daten: "Datei" (the stored reference), "Neu" and "EditErlaubt". The window is modal and
    // gives its result to the caller of BelegDokumentZeigen; opened from here it only shows.
    FensterfabrikRegistrieren(QStringLiteral("BelegDokuExtERg"), [](const Fensteraufruf& aufruf) -> QWidget* {
        const QVariantMap daten = aufruf.Daten.toMap();
        // The window can live on the stack because exec() returns only after it has closed.
        BelegDokuExtERg f(aufruf.Hauptfenster);
        f.DateinamezurAnzeige(daten.value(QStringLiteral("Datei")).toString(), daten.value(QStringLiteral("Neu")).toBool(),
                              daten.value(QStringLiteral("EditErlaubt")).toBool());
        f.exec();
        return nullptr;
    });
}
