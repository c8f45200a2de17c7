// The window of the consolidation of clients.
#include "yearend/fenster/MandantKonsolidieren.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Programmstatus.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Benennung.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"
#include "yearend/Konsolidierung.h"

namespace {

// Leads through two steps in one dialog: a red warning first, then the input of clients, years and
// options, and finally the run itself. Both steps are built at once and the input stays hidden
// until the first "Weiter"; eingabe_ tells the two meanings of that button apart. The second
// "Weiter" gathers the controls into a Konsolidierungsoptionen, starts the run and shows its
// progress through a callback. The order of these captions fixes the meaning of each Check1 index,
// on which the defaults, EingabeZeigen and Weiter all rely.
const char* const Boxen[] = {"Konten zusammenfassen", "Journal zusammenfassen", "Vorhandene Daten vor Konsolidierung löschen",
                             "Warnung bei vorhandenen Daten anzeigen", "Einstellungen speichern"};

}  // namespace

MandantKonsolidieren::MandantKonsolidieren(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MandantKonsolidieren"));
    setWindowTitle(QStringLiteral("Mandanten-Konsolidierung"));
    setModal(true);
    C1Label1 = Benannt(new QLabel(this), QStringLiteral("C1Label1"));
    C1Label1->setWordWrap(true);
    C1Label1->setMinimumHeight(120);
    C1Label1->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    C1Label1->setText(QStringLiteral("Achtung! Sehr wichtig!\n\nBeachten Sie bitte, dass die Konsolidierung in einem speziellen Mandanten erfolgen muss, "
                                     "der außer den zusammenzufassenden Daten keinerlei Daten enthalten darf!\n\nFalls der aktuelle Mandant: ")
                      + QString::number(OffenerMandant().AktuellerMandant)
                      + QStringLiteral(" andere Daten enthält, sollten Sie jetzt abbrechen und für diesen Zweck einen neuen Mandanten anlegen!"));

    C1Elastic2 = Benannt(new QGroupBox(QStringLiteral("Welche Daten sollen zusammengefasst werden"), this), QStringLiteral("C1Elastic2"));
    auto* form = new QFormLayout(C1Elastic2);
    // Parallel to Boxen: journal (index 1) and saving the settings (index 4) start switched off,
    // the other three on. Stored settings may replace this later.
    const bool vorgaben[] = {true, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        Check1[size_t(i)] = Benannt(new QCheckBox(QString::fromUtf8(Boxen[i]), C1Elastic2), QStringLiteral("Check1(%1)").arg(i));
        Check1[size_t(i)]->setChecked(vorgaben[i]);
        form->addRow(Check1[size_t(i)]);
    }
    TDBText1 = Benannt(new QLineEdit(C1Elastic2), QStringLiteral("TDBText1"));
    form->addRow(QStringLiteral("Aus diesen Mandanten:"), TDBText1);
    const char* jahre[] = {"Von Jahr:", "Bis Jahr:"};
    for (int i = 0; i < 2; ++i) {
        TDBNumber1[size_t(i)] = Benannt(new QLineEdit(C1Elastic2), QStringLiteral("TDBNumber1(%1)").arg(i));
        // The validator belongs to its field and is deleted with it. It limits typing to 0 to
        // 99999, yet the field may stay empty, which Weiter reads as Null.
        TDBNumber1[size_t(i)]->setValidator(new QIntValidator(0, 99999, TDBNumber1[size_t(i)]));
        TDBNumber1[size_t(i)]->setMaximumWidth(80);
        form->addRow(QString::fromUtf8(jahre[i]), TDBNumber1[size_t(i)]);
    }
    C1Elastic2->hide();
    StatusText = Benannt(new QLabel(this), QStringLiteral("StatusText"));
    Statusanzeige = Benannt(new QProgressBar(this), QStringLiteral("Statusanzeige"));
    Statusanzeige->setRange(0, 100);
    StatusText->hide();
    Statusanzeige->hide();
    Command1[0] = Benannt(new QPushButton(QStringLiteral("Abbruch"), this), QStringLiteral("Command1(0)"));
    Command1[1] = Benannt(new QPushButton(QStringLiteral("Weiter"), this), QStringLiteral("Command1(1)"));
    // Without this, Enter in one of the input fields could press "Weiter" and start the
    // consolidation.
    for (QPushButton* k : Command1)
        k->setAutoDefault(false);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch(1);
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(C1Label1);
    haupt->addWidget(C1Elastic2);
    haupt->addWidget(StatusText);
    haupt->addWidget(Statusanzeige);
    haupt->addStretch(1);
    haupt->addLayout(knöpfe);
    resize(620, 460);
    // Leaves without storing settings, since they are saved in Weiter alone.
    connect(Command1[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1[1], &QPushButton::clicked, this, [this] { Weiter(); });
}

void MandantKonsolidieren::keyPressEvent(QKeyEvent* e)
{
    // Other keys go on to QDialog, where Esc rejects the dialog just as "Abbruch" does.
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, 375);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void MandantKonsolidieren::EingabeZeigen()
{
    C1Elastic2->show();
    // Drops the red of the warning, because the same label now carries the input instructions.
    C1Label1->setStyleSheet(QString());
    C1Label1->setText(QStringLiteral("Geben Sie jetzt bitte die Mandanten-Nummern an, die zusammengefasst werden sollen.\n\n"
                                     "Die Nummern können in dieser Form eingegeben werden: <VON> - <BIS>, <NR>, <NR>\n\n"
                                     "Z.B.: 1-5,12,20\nFasst die Mandanten 1,2,3,4,5,12 und 20 zusammen."));
    // The text contains <VON>, <BIS> and <NR>. Left to detect the format itself, the label could
    // take them for tags and swallow them.
    C1Label1->setTextFormat(Qt::PlainText);
    bool gespeichert = false;
    const Konsolidierungsoptionen o = KonsolidierungseinstellungenLesen(gespeichert);
    // Without stored settings the defaults from the constructor stay in the boxes.
    if (gespeichert) {
        Check1[0]->setChecked(o.KontenZusammenfassen);
        Check1[1]->setChecked(o.JournalZusammenfassen);
        Check1[2]->setChecked(o.VorherLöschen);
        Check1[3]->setChecked(o.WarnungBeiDaten);
        // That settings were stored at all stands for this box; it is not taken from the options
        // read.
        Check1[4]->setChecked(true);
        TDBText1->setText(o.Mandantenliste);
    }
    // The years are filled in whether or not settings were stored, unlike the boxes and the client
    // list.
    TDBNumber1[0]->setText(o.VonJahr.toString());
    TDBNumber1[1]->setText(o.BisJahr.toString());
    TDBText1->setFocus();
    // Set last: from here on "Weiter" runs the consolidation.
    eingabe_ = true;
}

void MandantKonsolidieren::Weiter()
{
    // The first click just changes the page and returns, so nothing is merged before the input has
    // been seen.
    if (!eingabe_) {
        EingabeZeigen();
        return;
    }
    Konsolidierungsoptionen o;
    o.KontenZusammenfassen = Check1[0]->isChecked();
    o.JournalZusammenfassen = Check1[1]->isChecked();
    o.VorherLöschen = Check1[2]->isChecked();
    o.WarnungBeiDaten = Check1[3]->isChecked();
    o.EinstellungenSpeichern = Check1[4]->isChecked();
    o.Mandantenliste = TDBText1->text();
    // Keeps "no limit entered" apart from a number: an empty field gives Null, "2024" gives 2024
    // and "0" gives the number 0.
    auto jahr = [](QLineEdit* f) { return f->text().trimmed().isEmpty() ? Variant::null() : Variant(f->text().trimmed().toInt()); };
    o.VonJahr = jahr(TDBNumber1[0]);
    o.BisJahr = jahr(TDBNumber1[1]);
    // The callback makes the progress controls visible at the first report, so a run that ends
    // before reporting leaves them hidden.
    const Konsolidierungsende ende = KonsolidierungAusführen(o, [this](int prozent, const QString& text) {
        StatusText->show();
        Statusanzeige->show();
        StatusText->setText(text);
        Statusanzeige->setValue(prozent);
        // The main window's status line is optional; without that service just the dialog shows
        // the text.
        if (Hauptfensterdienst* h = HauptfensterdienstHolen())
            h->StatustextSetzen(text);
        // repaint() draws at once, whereas update() would wait for the event loop, which may not
        // turn while the run is working.
        Statusanzeige->repaint();
    });
    // The dialog stays open with its input, so the user can correct it and press "Weiter" again.
    // Nothing is saved in this case.
    if (ende == Konsolidierungsende::Bleiben)
        return;
    // Called whether or not the box is ticked; its state travels along in
    // o.EinstellungenSpeichern.
    KonsolidierungseinstellungenSpeichern(o);
    accept();
}

void MandantKonsolidierenRegistrieren()
{
    // The new dialog gets the main window as its parent, which ties its lifetime to that window.
    FensterfabrikRegistrieren(QStringLiteral("MandantKonsolidieren"), [](const Fensteraufruf& aufruf) -> QWidget* {
        return new MandantKonsolidieren(aufruf.Hauptfenster);
    });
}
