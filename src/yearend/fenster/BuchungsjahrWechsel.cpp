// The dialog "Buchungsjahr einstellen / Monatsabschluss".
#include "yearend/fenster/BuchungsjahrWechsel.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Mandantenliste.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "ui/Benennung.h"
#include "ui/Fensterregister.h"
#include "ui/Fenstertasten.h"
#include "ui/Hauptfensterdienst.h"
#include "yearend/Jahreswechsel.h"

namespace {

// The stored option boxes: key and box index.
struct Optionsschlüssel {
    // The key is a UTF-8 literal. Laden and done both walk the same table, so another stored
    // option needs one more row here and no further code for reading or writing it.
    const char* schlüssel;
    int box;
};
// Each row names its box, so the order is free: the first row belongs to Check1[2]. Box 0 is left
// out because Laden ticks it at each opening whatever was chosen before.
const Optionsschlüssel Optionsboxen[] = {{"BuchJahrAlleBuchungenFestschreiben", 2},
                                         {"BuchJahrAlleMonateAbschliessen", 1},
                                         {"BuchJahrGDPdUDatenErzeugen", 3},
                                         {"BuchJahrErhöhenMitAssistent", 4}};
// Kept apart from the table because it belongs to the pair of radio buttons, and because done
// writes it as "-1" instead of "1".
const char* const SchlüsselMonatsabschluss = "BuchJahrFestschreibenPlusMonatsabschluss";

// Without a main window service the text is dropped, so callers need no check of their own.
void Status(const QString& text)
{
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        h->StatustextSetzen(text);
}

}  // namespace

// Creates the controls, arranges and connects them, and calls Laden last because that fills them
// all. From then on gezeigtesJahr_ and gewählterMonat_ carry the state: JahresanzeigeAktualisieren
// brings the controls in line with them after each change of year or lock, and Zählen decides
// whether the chosen month can be locked. Counting waits until the window has been activated.
BuchungsjahrWechsel::BuchungsjahrWechsel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BuchungsjahrWechsel"));
    setWindowTitle(QStringLiteral("Buchungsjahr einstellen / Monatsabschluss"));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setModal(true);

    // The captions and the pictures are parallel lists in the order of Commask. Buttons 1 and 2
    // start without text, because theirs names the target year and is set by
    // JahresanzeigeAktualisieren.
    const char* tasten[] = {"Schließen", "", "", "Festschreiben (GoBD)", "Alle Fenster schließen", "Alle Monate sperren",
                            "Alle Monate freigeben"};
    const char* bilder[] = {"Schließen", "Pfeilrechts", "Pfeillinks", "", "", "SperrenEin", "SperrenAus"};
    for (int i = 0; i < 7; ++i) {
        Commask[size_t(i)] = Benannt(new QPushButton(QString::fromUtf8(tasten[i]), this), Indexname("Commask", i));
        // An empty picture name begins with the terminating zero, so the test is false and the
        // button gets no icon.
        if (*bilder[i])
            Commask[size_t(i)]->setIcon(Bild(Programm().Grafikverzeichnis, QString::fromUtf8(bilder[i]), 32));
        Commask[size_t(i)]->setCursor(Qt::PointingHandCursor);
        // Keeps Enter from pressing a button that does not have the focus, which matters here
        // because several of them change the year or the bookings.
        Commask[size_t(i)]->setAutoDefault(false);
        // The filter lets eventFilter put a hint into the status bar when the control gets the
        // focus.
        Commask[size_t(i)]->installEventFilter(this);
    }
    for (int i = 0; i < 6; ++i) {
        C1Label1[size_t(i)] = Benannt(new QLabel(this), Indexname("C1Label1", i));
        C1Label1[size_t(i)]->setMinimumWidth(60);
    }
    C1Elastic3 = Benannt(new QLabel(this), QStringLiteral("C1Elastic3"));
    C1Elastic3->setWordWrap(true);
    C1Elastic3->setStyleSheet(QStringLiteral("color: #c00000"));

    const char* optionen[] = {"mit Saldierung erhöhen", "alle Monate abschließen", "alle Buchungen festschreiben",
                              "GDPdU-Daten erzeugen", "Abschluss-Assistent verwenden"};
    const char* tipps[] = {"Beim Erhöhen die Kontensalden der Bestandskonten vortragen",
                           "Vor dem Erhöhen alle Monate für das aktuelle Jahr abschließen / sperren",
                           "Beim Erhöhen alle noch nicht festgeschriebenen Buchungen festschreiben",
                           "Beim Erhöhen zusätzlich die Daten für den Datenzugriff nach GDPdU erzeugen",
                           "Beim Erhöhen den Abschluss-Assistenten verwenden"};
    for (int i = 0; i < 5; ++i) {
        Check1[size_t(i)] = Benannt(new QCheckBox(QString::fromUtf8(optionen[i]), this), Indexname("Check1", i));
        Check1[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
        Check1[size_t(i)]->installEventFilter(this);
    }
    for (int i = 0; i < 12; ++i) {
        // Box i stands for month i + 1; the captions follow in Laden.
        Monat[size_t(i)] = Benannt(new QCheckBox(this), Indexname("Monat", i));
        Monat[size_t(i)]->installEventFilter(this);
    }
    Combo1 = Benannt(new QComboBox(this), QStringLiteral("Combo1"));
    // These labels count from 1, in the order total, locked and open, while their captions further
    // down are taken from a list that starts at 0.
    for (int i = 1; i <= 3; ++i) {
        AnzBuchg[size_t(i)] = Benannt(new QLabel(QStringLiteral("0"), this), Indexname("AnzBuchg", i));
        AnzBuchg[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AnzBuchg[size_t(i)]->setMinimumWidth(60);
    }
    Option1[0] = Benannt(new QRadioButton(QStringLiteral("Nur festschreiben"), this), QStringLiteral("Option1(0)"));
    Option1[1] = Benannt(new QRadioButton(QStringLiteral("Festschreiben + Monatsabschluss"), this), QStringLiteral("Option1(1)"));
    Option1[0]->setChecked(true);

    // Layout: client at the top, then the three panels.
    auto* kopf = new QGroupBox(QStringLiteral("Mandant"), this);
    auto* gk = new QGridLayout(kopf);
    const char* kopftexte[] = {"Mandant-Nr:", "Suchname:", "Buchungsjahr:", "Erstes Buchungsjahr:", "von-bis:"};
    for (int i = 0; i < 5; ++i) {
        // Three pairs of caption and value fit into a row. For i = 4 the row is 4 / 3 = 1 and the
        // caption column (4 % 3) * 2 = 2, so the dates begin in column 3 and span columns 3 to 5.
        gk->addWidget(new QLabel(QString::fromUtf8(kopftexte[i]), kopf), i / 3, (i % 3) * 2);
        // The fiscal-year dates take the rest of their row.
        gk->addWidget(C1Label1[size_t(i)], i / 3, (i % 3) * 2 + 1, 1, i == 4 ? 3 : 1);
    }
    gk->setColumnStretch(5, 1);

    auto* jahr = Benannt(new QGroupBox(QStringLiteral("Einstellungen zum Jahreswechsel"), this), QStringLiteral("Frame1"));
    auto* gj = new QGridLayout(jahr);
    gj->addWidget(new QLabel(QStringLiteral("Buchungsjahr:"), jahr), 0, 0);
    gj->addWidget(C1Label1[5], 0, 1);
    gj->addWidget(Commask[1], 1, 0, 1, 2);
    gj->addWidget(Commask[2], 2, 0, 1, 2);
    for (int i = 0; i < 5; ++i)
        gj->addWidget(Check1[size_t(i)], 3 + i, 0, 1, 2);
    gj->addWidget(C1Elastic3, 8, 0, 1, 2);
    gj->addWidget(Commask[4], 9, 0, 1, 2);
    gj->setRowStretch(10, 1);
    gj->addWidget(Commask[0], 11, 0, 1, 2);

    auto* monate = Benannt(new QGroupBox(QStringLiteral("Abgeschlossene (gesperrte) Buchungsmonate"), this), QStringLiteral("Frame2"));
    auto* gm = new QGridLayout(monate);
    // Two columns of six months: index 7, August, gives row 7 % 6 = 1 and column 7 / 6 = 1, beside
    // February.
    for (int i = 0; i < 12; ++i)
        gm->addWidget(Monat[size_t(i)], i % 6, i / 6);
    gm->addWidget(Commask[5], 6, 0);
    gm->addWidget(Commask[6], 6, 1);

    auto* fest = Benannt(new QGroupBox(QStringLiteral("Buchungen festschreiben / Monatsabschluss"), this), QStringLiteral("Frame3"));
    auto* gf = new QGridLayout(fest);
    gf->addWidget(new QLabel(QStringLiteral("Aktueller Monat"), fest), 0, 0);
    gf->addWidget(Combo1, 0, 1);
    const char* zahltexte[] = {"Buchungen gesamt", "bereits festgeschrieben", "noch offen"};
    for (int i = 1; i <= 3; ++i) {
        gf->addWidget(new QLabel(QString::fromUtf8(zahltexte[i - 1]), fest), i, 0);
        gf->addWidget(AnzBuchg[size_t(i)], i, 1);
    }
    gf->addWidget(Option1[0], 4, 0, 1, 2);
    gf->addWidget(Option1[1], 5, 0, 1, 2);
    gf->addWidget(Commask[3], 6, 0, 1, 2);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(monate);
    rechts->addWidget(fest);
    auto* unten = new QHBoxLayout;
    unten->addWidget(jahr);
    unten->addLayout(rechts);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(kopf);
    haupt->addLayout(unten);

    // Tab runs group by group as they stand on screen, each from top to bottom: the year (its
    // buttons, the options, "Schließen" at its foot), the month locks month by month with their
    // two buttons, then the locking of one month.
    QList<QWidget*> reihe{Commask[1], Commask[2]};
    for (QCheckBox* c : Check1)
        reihe << c;
    reihe << Commask[4] << Commask[0];
    for (QCheckBox* c : Monat)
        reihe << c;
    reihe << Commask[5] << Commask[6] << Combo1 << Option1[0] << Option1[1] << Commask[3];
    // Each call hooks the next control onto the one before it, so the pairs have to be linked from
    // front to back.
    for (qsizetype i = 1; i < reihe.size(); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);

    connect(Commask[0], &QPushButton::clicked, this, [this] { Schließen(); });
    connect(Commask[1], &QPushButton::clicked, this, [this] { Erhöhen(); });
    connect(Commask[2], &QPushButton::clicked, this, [this] { Vermindern(); });
    connect(Commask[3], &QPushButton::clicked, this, [this] { Festschreiben(); });
    connect(Commask[4], &QPushButton::clicked, this, [this] { AlleFensterSchließen(); });
    // Only changes the ticks on screen. The locks are stored or passed on later, when another
    // action reads them through Boxen.
    connect(Commask[5], &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : Monat)
            b->setChecked(true);
    });
    connect(Commask[6], &QPushButton::clicked, this, [this] {
        for (QCheckBox* b : Monat)
            b->setChecked(false);
    });
    // Connected before Laden fills the list, so the handler is also called during filling; bereit_
    // makes it ignore those calls.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) { MonatGewählt(i); });

    Laden();
}

void BuchungsjahrWechsel::Laden()
{
    Mandantstatus& m = OffenerMandant();
    gezeigtesJahr_ = m.AktuellesBuchungsjahr;
    if (m.MandantDatenbank) {
        try {
            // If the name cannot be read, suchname_ stays empty and the dialog still opens.
            dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT Suchname FROM Mandant"),
                                                                     dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            if (!rs->Eof())
                suchname_ = rs->Value(0).toString();
            rs->Close();
        } catch (const dao::Fehler&) {
        }
    }
    // The placeholder takes index 0, so that from here on the index of an entry equals its month
    // number and 0 means that no month is chosen.
    Combo1->addItem(QStringLiteral("Bitte auswählen"));
    C1Label1[0]->setText(QString::number(m.AktuellerMandant));
    C1Label1[1]->setText(suchname_);
    const int16_t erstes = ErstesBuchungsjahr();
    // A first year of 0 means that none is known, and the label then stays blank instead of
    // showing a zero.
    C1Label1[3]->setText(erstes > 0 ? QString::number(erstes) : QString());
    for (int16_t i = 1; i <= 12; ++i) {
        const QString name = ZeitraumText(i, true);
        Monat[size_t(i - 1)]->setText(name);
        Combo1->addItem(name);
    }
    for (const Optionsschlüssel& o : Optionsboxen) {
        bool ok = false;
        // A missing setting reads as "0". A stored text that is no whole number leaves ok false,
        // and the box keeps the state it was created with.
        const int wert = EinstellungLesen(QString::fromUtf8(o.schlüssel), QStringLiteral("0")).toInt(&ok);
        if (ok)
            Check1[size_t(o.box)]->setChecked(wert != 0);
    }
    Check1[0]->setChecked(true);   // carried forward at every opening
    const QString monatsabschluss = EinstellungLesen(QString::fromUtf8(SchlüsselMonatsabschluss), QStringLiteral("0"));
    // Any number other than 0 counts as on, which the "-1" written by done relies on.
    if (monatsabschluss.toInt() != 0)
        Option1[1]->setChecked(true);
    // Has to come before the next call, which sets the month in the list: until this flag is set,
    // MonatGewählt would ignore that choice.
    bereit_ = true;
    JahresanzeigeAktualisieren();
}

// Gives 0 for a missing database, an empty table, a null field and a database error alike. Laden
// shows that as blank, and in FreigabeAnwenden any positive year is then greater than it.
int16_t BuchungsjahrWechsel::ErstesBuchungsjahr() const
{
    const Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return 0;
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT ErstesBuchungsjahr FROM Mandant"),
                                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        int16_t j = 0;
        if (!rs->Eof() && !rs->Value(0).isNullOrEmpty())
            j = int16_t(rs->Value(0).toLong());
        rs->Close();
        return j;
    } catch (const dao::Fehler&) {
        return 0;
    }
}

// Without a main window service or a window area there can be no open work windows, so the answer
// is false and the year buttons are not held back.
bool BuchungsjahrWechsel::AndereFensterGeladen() const
{
    Hauptfensterdienst* h = HauptfensterdienstHolen();
    QMdiArea* mdi = h ? h->MdiBereich() : nullptr;
    return mdi && !mdi->subWindowList().isEmpty();
}

// The year may change only while no work window is open. Going back also needs a year after the
// first one: with 2020 as first year it is possible from 2021 but not from 2020.
void BuchungsjahrWechsel::FreigabeAnwenden()
{
    const bool andere = AndereFensterGeladen();
    Commask[1]->setEnabled(!andere);
    Commask[2]->setEnabled(!andere && gezeigtesJahr_ > ErstesBuchungsjahr());
}

// Brings the captions, dates, lock boxes and month choice in line with gezeigtesJahr_. A caller
// that wants the month chosen afresh sets gewählterMonat_ to 0 beforehand.
void BuchungsjahrWechsel::JahresanzeigeAktualisieren()
{
    Commask[1]->setText(QStringLiteral("Erhöhen auf: ") + QString::number(gezeigtesJahr_ + 1));
    Commask[2]->setText(QStringLiteral("Zurück auf: ") + QString::number(gezeigtesJahr_ - 1));
    // Must run before the loop further down, which copies the locks of the open client into the
    // boxes.
    MonatssperrenLaden();
    const Mandantstatus& m = OffenerMandant();
    C1Label1[4]->setText(m.GeschäftsjahrVon.toGerman() + QStringLiteral(" - ")
                         + m.GeschäftsjahrBis.toGerman());
    C1Label1[5]->setText(QString::number(gezeigtesJahr_));
    C1Label1[2]->setText(QString::number(gezeigtesJahr_));
    FreigabeAnwenden();
    for (int16_t i = 1; i <= 12; ++i) {
        // The locks are indexed by month number and the boxes from 0, so March is Monatssperren[3]
        // and Monat[2].
        const bool gesperrt = m.Monatssperren[size_t(i)];
        Monat[size_t(i - 1)]->setChecked(gesperrt);
        // Takes the first month that is not locked, but only while none is chosen: with January to
        // March locked this gives 4. If all twelve are locked it stays 0 and the list shows its
        // placeholder.
        if (!gesperrt && gewählterMonat_ == 0)
            gewählterMonat_ = i;
    }
    ZeitraumSetzen(0);
    // Copied first, because changing the list calls MonatGewählt, which writes gewählterMonat_
    // itself.
    const int16_t wahl = gewählterMonat_;
    // The list sends no signal when its index does not change. The handler is then called
    // directly, so the count is also renewed when the same month stays chosen.
    if (Combo1->currentIndex() == wahl)
        MonatGewählt(wahl);
    else
        Combo1->setCurrentIndex(wahl);
}

void BuchungsjahrWechsel::MonatGewählt(int index)
{
    if (!bereit_)
        return;
    // A list without a selection reports -1, which is stored as 0 and so treated like the
    // placeholder.
    gewählterMonat_ = int16_t(index < 0 ? 0 : index);
    // Before the first activation nothing is counted, which keeps the query out of the
    // constructor; Aktivieren makes up for it.
    if (fensterAktiviert_)
        Zählen();
}

// The lock button ends up enabled only if a month is chosen, its bookings could be counted and at
// least one is open: 40 bookings with 38 locked leave 2 open and enable it, 40 with 40 do not.
void BuchungsjahrWechsel::Zählen()
{
    // The lock button is set once, never switched off on the way: a button that has the focus (or
    // is to get it back when a box closes) and goes off for a moment would pass the focus on.
    bool offen = false;
    if (gewählterMonat_ != 0) {
        if (const std::optional<Buchungszahlen> z = BuchungenZählen(gewählterMonat_)) {
            AnzBuchg[1]->setText(QString::number(z->Gesamt));
            AnzBuchg[2]->setText(QString::number(z->Festgeschrieben));
            AnzBuchg[3]->setText(QString::number(z->Offen));
            offen = z->Offen > 0;
        }
    }
    Commask[3]->setEnabled(offen);
}

// Runs at each activation of the window, because work windows may have been opened or closed since
// the last one; the release of the year buttons and the count are therefore worked out anew.
void BuchungsjahrWechsel::Aktivieren()
{
    // An activation can still arrive while the dialog is closing; it must not count or move the
    // focus any more.
    if (entladen_)
        return;
    // Set before the count, and from here on MonatGewählt counts for itself whenever the user
    // picks another month.
    fensterAktiviert_ = true;
    const bool andere = AndereFensterGeladen();
    if (andere)
        C1Elastic3->setText(QStringLiteral(
            "Zum Erhöhen / Vermindern des Buchungsjahres schließen Sie bitte alle geöffneten Arbeitsfenster."));
    FreigabeAnwenden();
    Commask[4]->setVisible(andere);
    Zählen();
    // Reads the flag and clears it in one step. After a message or input box the focus stays where
    // the user was working; any other activation puts it on "Schließen".
    if (!std::exchange(nachBox_, false))
        Commask[0]->setFocus();
}

void BuchungsjahrWechsel::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        Aktivieren();
    } else {
        // On losing the activation it is noted whether a message or input box has taken over. This
        // dialog is modal itself and can be the active modal widget when the user switches to
        // another program, hence the comparison with this.
        QWidget* oben = QApplication::activeModalWidget();
        nachBox_ = oben && oben != this && (qobject_cast<QMessageBox*>(oben) || qobject_cast<QInputDialog*>(oben));
    }
}

void BuchungsjahrWechsel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Covers the case that no activation event arrives on showing. If one came before the timer
    // fires, fensterAktiviert_ is already set and the queued call does nothing.
    if (!fensterAktiviert_)
        QTimer::singleShot(0, this, [this] {
            if (!fensterAktiviert_)
                Aktivieren();
        });
}

void BuchungsjahrWechsel::keyPressEvent(QKeyEvent* e)
{
    // Esc does nothing: the window closes through its own buttons.
    if (!HilfeOderAbbruchTaste(e, 160))
        QDialog::keyPressEvent(e);
}

// Only watches and then passes the event on, so the controls behave as usual. Buttons 4 to 6 have
// no text of their own here, and the status bar keeps the previous one when they get the focus.
bool BuchungsjahrWechsel::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (o == Commask[0])
            Status(QStringLiteral("Abbruch u. Rückkehr zum Hauptmenü"));
        else if (o == Commask[1])
            Status(QStringLiteral("Erhöht das Buchungsjahr um 1 Jahr"));
        else if (o == Commask[2])
            Status(QStringLiteral("Vermindert das Buchungsjahr um 1 Jahr"));
        else if (o == Commask[3])
            Status(QStringLiteral("Festschreiben von offenen Buchungen"));
        // The caption of the box is built into the sentence, so a new wording of an option changes
        // its status text as well.
        for (QCheckBox* c : Check1)
            if (o == c)
                Status(QStringLiteral("Beim Jahreswechsel zum Folgejahr ") + c->text() + QStringLiteral(" ein/aus"));
        for (QCheckBox* c : Monat)
            if (o == c)
                Status(QStringLiteral("Monatsperre für ") + c->text() + QStringLiteral(" ein/ausschalten"));
    }
    return QDialog::eventFilter(o, e);
}

// Takes the ticks as they stand on screen, including changes not stored yet. The result counts
// from 0 for January, unlike Monatssperren, which is read with the month number.
Monatsboxen BuchungsjahrWechsel::Boxen() const
{
    Monatsboxen b{};
    for (size_t i = 0; i < 12; ++i)
        b[i] = Monat[i]->isChecked();
    return b;
}

void BuchungsjahrWechsel::Schließen()
{
    // The month locks are stored here, on the way out through the button; done itself writes only
    // the options and the client list.
    MonatssperrenSpeichern(Boxen());
    schließen_ = true;
    accept();
}

void BuchungsjahrWechsel::reject()
{
    // Esc and a close request of the window system both arrive here and are ignored, so the month
    // ticks are not dropped by accident. Only the methods that set schließen_ beforehand let the
    // dialog end.
    if (schließen_)
        QDialog::reject();
}

void BuchungsjahrWechsel::done(int r)
{
    // The flag makes the saving happen once, even if done is called again.
    if (!entladen_) {
        entladen_ = true;
        for (const Optionsschlüssel& o : Optionsboxen)
            EinstellungSchreiben(QString::fromUtf8(o.schlüssel),
                                 Check1[size_t(o.box)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        EinstellungSchreiben(QString::fromUtf8(SchlüsselMonatsabschluss),
                             Option1[1]->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
        // The year may have been changed while the dialog was open, so the client list is given
        // the one that is in force at closing.
        const Mandantstatus& m = OffenerMandant();
        MandantenlisteAktualisieren(m.AktuellerMandant, QString(), m.AktuellesBuchungsjahr, QString(), QString(), QString());
    }
    QDialog::done(r);
}

void BuchungsjahrWechsel::NachJahreswechsel()
{
    // Drops the month of the old year, so that the refresh picks the first unlocked month of the
    // new one.
    gewählterMonat_ = 0;
    JahresanzeigeAktualisieren();
    Zählen();
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        h->StatuszeileAktualisieren(true, suchname_);
    // Handles waiting events first, such as the activation after a message box, so that they
    // cannot move the focus after it has been set below.
    QApplication::processEvents();
    Commask[0]->setFocus();
}

void BuchungsjahrWechsel::Erhöhen()
{
    if (Check1[4]->isChecked()) {
        // The assistant is given only its name and a parent, not the ticks, so they have to be
        // stored before it opens.
        MonatssperrenSpeichern(Boxen());
        const Fensterfabrik fabrik = Fensterfabrik_(QStringLiteral("AbschlussAssistent"));
        if (!fabrik) {
            ProgrammteilFolgtMelden(QStringLiteral("Abschluss-Assistent"));
        } else if (QWidget* w = fabrik(Fensteraufruf(QStringLiteral("AbschlussAssistent"), {}, {}, this))) {
            if (auto* d = qobject_cast<QDialog*>(w)) {
                // Passing the flags keeps the assistant a separate window; setParent alone would
                // embed it in this dialog.
                d->setParent(this, d->windowFlags() | Qt::Dialog);
                // The deletion below is the only one intended; with this attribute on, closing the
                // assistant would destroy it first and leave w dangling.
                d->setAttribute(Qt::WA_DeleteOnClose, false);
                d->exec();
            }
            delete w;
        }
        // This branch closes the dialog whatever came of the assistant, even if none is
        // registered, so the year shown here needs no refresh.
        schließen_ = true;
        accept();
        return;
    }
    Erhöhungsoptionen o;
    o.MitSaldierung = Check1[0]->isChecked();
    o.AlleMonateAbschließen = Check1[1]->isChecked();
    o.AlleBuchungenFestschreiben = Check1[2]->isChecked();
    o.GDPdUDatenErzeugen = Check1[3]->isChecked();
    Monatsboxen boxen = Boxen();
    const Jahreswechselergebnis e = BuchungsjahrErhöhen(o, gezeigtesJahr_, boxen);
    // After a cancel the display and the chosen month stay as they are; any other result is
    // followed by a full refresh.
    if (e == Jahreswechselergebnis::Abgebrochen)
        return;
    NachJahreswechsel();
}

// The options do not apply to going back, so only the year and the month ticks are passed. The
// lower limit is not tested here: FreigabeAnwenden keeps the button disabled at the first booking
// year.
void BuchungsjahrWechsel::Vermindern()
{
    BuchungsjahrVermindern(gezeigtesJahr_, Boxen());
    NachJahreswechsel();
}

void BuchungsjahrWechsel::Festschreiben()
{
    Monatsfestschreibung a;
    // Not 0 when the button was used, because Zählen enables it only with a month chosen. The same
    // number finds the name in the list, whose index 0 is the placeholder.
    a.Monat = gewählterMonat_;
    a.Monatsname = Combo1->itemText(gewählterMonat_);
    a.Jahr = gezeigtesJahr_;
    a.MitMonatsabschluss = Option1[1]->isChecked();
    a.Boxen = Boxen();
    if (!MonatFestschreiben(a))
        return;
    // Lets the refresh choose again: if March is now locked along with January and February, the
    // list moves on to April; if March is still unlocked, it stays there.
    gewählterMonat_ = 0;
    JahresanzeigeAktualisieren();
    Zählen();
    // The user goes on with the month the list now shows: its lock, else the choice of another.
    if (Commask[3]->isEnabled())
        Commask[3]->setFocus();
    else
        Combo1->setFocus();
}

void BuchungsjahrWechsel::AlleFensterSchließen()
{
    Hauptfensterdienst* h = HauptfensterdienstHolen();
    QMdiArea* mdi = h ? h->MdiBereich() : nullptr;
    if (mdi) {
        // The loop runs over a copy of the list, so windows that leave the area while closing do
        // not disturb it.
        for (QMdiSubWindow* w : mdi->subWindowList(QMdiArea::CreationOrder)) {
            const bool zu = w->close();
            // Lets the area deal with the closing before its list is asked whether the window is
            // still there.
            QApplication::processEvents();
            if (!zu || mdi->subWindowList().contains(w))
                break;   // the window stays open (it asked the user): stop here
        }
    }
    // The hint and the button disappear only when no window is left. If one refused to close, both
    // stay and the user can try again.
    if (!AndereFensterGeladen()) {
        C1Elastic3->clear();
        Commask[4]->setVisible(false);
    }
    // Needed after either outcome, since closing the last work window is what enables the year
    // buttons again.
    FreigabeAnwenden();
}
