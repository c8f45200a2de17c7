/*
 * Lets the user switch the extended backup scheme on or off, set its number of days, and put the
 * open client back to one of its backup copies. The constructor builds the controls, loads them
 * from the program state and fills the list. listeFüllen keeps Kopien and the list rows in step,
 * offset by one for the placeholder row, and commask_Click relies on that offset. Options are
 * stored by "Schließen" alone; a successful reset closes the window without storing them.
 */
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "admin/fenster/DatenLWEinstellen.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Feldannahme.h"
#include "ui/Fensterhilfen.h"

namespace {

const QString App = QStringLiteral("QZ-Buch für Windows");
const QString AlleMandanten = QStringLiteral("AlleMandanten");

QString Hinweistext()
{
    return QStringLiteral("Beachten Sie bitte, dass durch das Umkopieren die folgenden Aktionen passieren:\n\n"
                          "1. Zuerst wird die aktuelle Datenbank umbenannt\n"
                          "2. Dann wird die ausgewählte Sicherheitskopie in den Namen der aktuellen Datenbank umkopiert bzw. entpackt.\n"
                          "3. Als letzte Aktion wird die alte bzw. jetzt neue Datenbank geöffnet.\n\n"
                          "Sie sollten diese Aktion nur dann durchführen, wenn akute Probleme bestehen oder Sie bewusst auf einen "
                          "älteren Datenstand zurückkehren möchten.\n\n"
                          "Beachten Sie auch die Ausführungen im Handbuch bzw. der F1-Hilfe zu diesem Thema.");
}

} // namespace

Sicherheitskonzept::Sicherheitskonzept(QWidget* parent) : QDialog(parent)
{
    SanduhrWährend sanduhr;
    setObjectName(QStringLiteral("Sicherheitskonzept"));
    setWindowTitle(QStringLiteral("Erweitertes Sicherheitskonzept"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Sicherheit")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The index mirrors the setting, 1 for on and 0 for off, so the stored flag can pick the
    // button directly further down.
    Option1[1] = new QRadioButton(QStringLiteral("Erweitertes Sicherheitskonzept verwenden, und zwar für"));
    Option1[0] = new QRadioButton(QStringLiteral("Erweitertes Sicherheitskonzept nicht verwenden"));
    for (int i = 0; i < 2; ++i)
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    Tage = new TDBNumber;
    Tage->setObjectName(QStringLiteral("Tage"));
    Tage->DisplayFormat = QStringLiteral("##0 Tage;;");
    Tage->EditFormat = QStringLiteral("##0");
    Tage->MinValue = 0;
    Tage->MaxValue = 999;
    Tage->setToolTip(QStringLiteral("Sicherheitskopien für maximal Tage anwenden"));

    List1 = new QListWidget;
    List1->setObjectName(QStringLiteral("List1"));
    Label1 = new QLabel(Hinweistext());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    commask[1] = new QPushButton(QStringLiteral("Umkopieren und Öffnen"));
    commask[0] = new QPushButton(QStringLiteral("Schließen"));
    for (int i = 0; i < 2; ++i) {
        commask[size_t(i)]->setObjectName(QStringLiteral("commask(%1)").arg(i));
        connect(commask[size_t(i)], &QPushButton::clicked, this, [this, i] { commask_Click(i); });
    }

    auto* einstellungen = new QGroupBox(QStringLiteral("Einstellungen"));
    auto* verwenden = new QHBoxLayout;
    verwenden->addWidget(Option1[1]);
    verwenden->addWidget(Tage);
    verwenden->addStretch(1);
    // Through this layout both radio buttons become children of the same group box, which is what
    // makes them exclude each other.
    auto* e = new QVBoxLayout(einstellungen);
    e->addLayout(verwenden);
    e->addWidget(Option1[0]);

    auto* zurück = new QGroupBox(QStringLiteral("Auf eine vorhandene Sicherheitskopie zurücksetzen"));
    auto* z = new QHBoxLayout(zurück);
    z->addWidget(List1, 3);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(Label1, 1);
    rechts->addWidget(commask[1]);
    z->addLayout(rechts, 2);

    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(commask[0]);
    auto* außen = new QVBoxLayout(this);
    außen->addWidget(einstellungen);
    außen->addWidget(zurück, 1);
    außen->addLayout(unten);

    const Programmstatus& p = Programm();
    Option1[p.ErweitertesSicherheitskonzept ? 1 : 0]->setChecked(true);
    Tage->SetValue(Variant(int32_t(p.SicherheitskopieTage)));
    Tage->setEnabled(p.ErweitertesSicherheitskonzept);
    // Both buttons report a switch, but the state is read from Option1[1] each time, so the order
    // of the two signals does not matter.
    for (QRadioButton* o : Option1)
        connect(o, &QRadioButton::toggled, this, [this] { Tage->setEnabled(Option1[1]->isChecked()); });
    listeFüllen();
    // Row 0 is the placeholder and stands for no copy, so the button is enabled from row 1 on.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int z) { commask[1]->setEnabled(z > 0); });
    List1->setCurrentRow(0);
    // Set directly, since currentRowChanged does not fire if row 0 was already current.
    commask[1]->setEnabled(false);
    // The work starts in the list of copies: the arrow keys choose a copy there and never switch
    // the option that "Schließen" stores.
    List1->setFocus();

    if (!Optionen().VariableFontGröße)
        FormularSchriftSetzen(this);
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Four fifths of the parent: 1500 by 1000 gives 1200 by 800. Multiplying before dividing keeps
    // the integer result exact to the pixel.
    if (parent)
        resize(parent->width() * 4 / 5, parent->height() * 4 / 5);
    else
        resize(860, 560);
}

// Rebuilds list and vector together. Copy n of Kopien stands in row n + 1, so three copies give
// rows 0 to 3. Without an open client the placeholder remains alone.
void Sicherheitskonzept::listeFüllen()
{
    List1->clear();
    List1->addItem(QStringLiteral("keine Sicherheitskopie gewählt"));
    Kopien.clear();
    const Mandantstatus& m = OffenerMandant();
    if (m.MandantDatenbank && !m.MandantDateiname.isEmpty())
        Kopien = SicherheitskopienListe(DateiImOrdnerFinden(Programm().Datenverzeichnis + m.MandantDateiname));
    for (const Sicherheitskopie& k : Kopien)
        List1->addItem(SicherheitskopieListentext(k));
}

void Sicherheitskonzept::commask_Click(int index)
{
    if (index == 0) {
        // Only "Schließen" takes the options over; the close box leaves them as they were. A
        // number of days the field refuses keeps the window open with its message.
        if (!EingabeAbschließen(this) || !FelderAnnehmbar({Tage}))
            return;
        Programmstatus& p = Programm();
        // Takes over the typed text before Value is read. An empty field keeps the previous number
        // of days.
        Tage->Übernehmen(false);
        const Variant tage = Tage->Value();
        if (!tage.isNull() && !tage.isEmpty())
            p.SicherheitskopieTage = int16_t(tage.toLong());
        p.ErweitertesSicherheitskonzept = Option1[1]->isChecked();
        // Both settings are written from the program state just updated, so the running program
        // and the file agree.
        IniSchreiben(App, AlleMandanten, QStringLiteral("ErweitertesSicherheitskonzept"), Variant(p.ErweitertesSicherheitskonzept));
        IniSchreiben(App, AlleMandanten, QStringLiteral("SicherheitskopieTage"), Variant(p.SicherheitskopieTage));
        accept();
        return;
    }
    const int z = List1->currentRow();
    // Row and vector are checked before the access: with three copies, rows 1 to 3 pass and lead
    // to Kopien[0] to Kopien[2].
    if (index != 1 || z < 1 || z > int(Kopien.size()))
        return;
    // A copy of the entry, not a reference, so it stays valid even if Kopien is refilled.
    const Sicherheitskopie k = Kopien[size_t(z - 1)];
    // "No" is the default button, so a hasty Enter does not replace the database.
    if (MsgBox(ZurücksetzenFrage(k), vbQuestion | vbYesNo | vbDefaultButton2) != vbYes)
        return;
    if (MandantZurücksetzen(k.Datei, true)) {
        reject();
        return;
    }
    // The client is as it was: the list is shown again for another choice.
    listeFüllen();
    List1->setCurrentRow(0);
}

bool Sicherheitskonzept::eventFilter(QObject* o, QEvent* e)
{
    // The filter sits on the dialog and its children, so F1 opens the same help topic wherever the
    // focus is.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return true;
    }
    return QDialog::eventFilter(o, e);
}
