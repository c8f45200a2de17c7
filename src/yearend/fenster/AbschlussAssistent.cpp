// The dialog "Abschluss-Assistent" and the registration of the closing windows.
#include "yearend/fenster/AbschlussAssistent.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Mandant.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Fenstertasten.h"
#include "ui/Hauptfensterdienst.h"
#include "yearend/Saldentabelle.h"
#include "yearend/fenster/KopieKontenrahmen.h"

namespace {

// Builds the object name of a control in a numbered group: "Check1" and 3 give "Check1(3)".
QString indexname(const char* name, int i) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(i); }

// Hands back the same pointer with its own type, so a control can be created, named and assigned
// in one expression.
template <typename T>
T* benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// One instance shared by all dialogs, created at first use. Durchführen assigns it to the services
// at the start of each run, so a later ArchiviererSetzen takes effect with the next run.
AbschlussAssistent::Archivierer& archivierer()
{
    static AbschlussAssistent::Archivierer a;
    return a;
}

// The yes/no columns. The grid setup and the space-bar handler both ask here, so the cells set up
// as yes/no are the ones the space bar ticks.
bool Prüfspalte(int spalte)
{
    return spalte == Saldenspalte::Saldierung || spalte == Saldenspalte::MitNullSaldo || spalte == Saldenspalte::ABManuell;
}

}  // namespace

void AbschlussAssistent::ArchiviererSetzen(Archivierer a)
{
    archivierer() = std::move(a);
}

AbschlussAssistent::AbschlussAssistent(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AbschlussAssistent"));
    setWindowTitle(QStringLiteral("Abschluss-Assistent"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Must be set before aufbauen, which puts this year and the next into the group titles and the
    // column captions.
    jahr_ = OffenerMandant().AktuellesBuchungsjahr;
    aufbauen();

    // The stored choices replace the presets; the table is built only at the first activation.
    const Abschlussoptionen o = AbschlussoptionenLesen();
    // The signals are connected further down, so setting the stored choices here neither rebuilds
    // the table nor asks a question. That is why the format and the lock are applied by hand
    // afterwards.
    Check1[0]->setChecked(o.Stapel);
    Check1[1]->setChecked(o.GDPdU);
    Check1[2]->setChecked(o.Monatssperre);
    Check1[3]->setChecked(o.ZahlformatSH);
    Check1[4]->setChecked(o.EingabeSperre);
    // Only this case needs code, because aufbauen has already ticked Option1[0], and ticking one
    // radio button of the group releases the other.
    if (o.KontenAlle)
        Option1[1]->setChecked(true);
    formatSetzen();
    sperreAnwenden();

    // The table holds plain amounts, so changing the number format needs no new reading of the
    // books and typed values stay.
    connect(Check1[3], &QCheckBox::toggled, this, [this] { formatSetzen(); });
    connect(Check1[4], &QCheckBox::toggled, this, [this] {
        if (!SaldentabelleFüllen()) {
            // The balance being typed was refused, or the typed balances are kept: the lock stays
            // as it was.
            const QSignalBlocker stumm(Check1[4]);
            // The signal is blocked while the tick is set back; otherwise this handler would run
            // again and try a second rebuild.
            Check1[4]->setChecked(!Check1[4]->isChecked());
            return;
        }
        QApplication::processEvents();
        TDBGrid1->setFocus();
        Check1[4]->setFocus();
    });
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool an) {
            // A change of choice makes both buttons signal, one going off and one coming on; only
            // the one coming on acts, so the table is built once. Before the first activation
            // nothing is built either.
            if (!an || !Fensterbereit || SaldentabelleFüllen())
                return;
            // The balance being typed was refused, or the typed balances are kept: the choice
            // stays as it was.
            QRadioButton* vorher = Option1[size_t(1 - i)];
            // Ticking the former button also releases the other one, so both are silenced. With i
            // = 1 the refused choice goes back to Option1[0].
            const QSignalBlocker stumm0(Option1[0]), stumm1(Option1[1]);
            vorher->setChecked(true);
        });
    connect(Commask[0], &QPushButton::clicked, this, [this] {
        if (!laufAktiv_)
            close();
    });
    connect(Commask[1], &QPushButton::clicked, this, [this] { Durchführen(); });

    resize(900, 600);
    // 90 % of the main window's width and 60 % of its height, centred on it.
    FensterPosition(this, false, false, 90, false, true);
}

void AbschlussAssistent::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    C1Elastic2 = benannt(new QGroupBox(QStringLiteral("Aktionen im Buchungsjahr: ") + QString::number(jahr_), this),
                         QStringLiteral("C1Elastic2"));
    auto* l2 = new QVBoxLayout(C1Elastic2);
    const QString aktionen[3] = {AktionStapel, AktionGDPdU, AktionMonatssperre};
    for (int i = 0; i < 3; ++i) {
        Check1[size_t(i)] = benannt(new QCheckBox(aktionen[i], C1Elastic2), indexname("Check1", i));
        Check1[size_t(i)]->setChecked(true);
        l2->addWidget(Check1[size_t(i)]);
    }
    oben->addWidget(C1Elastic2, 1);

    C1Elastic4 = benannt(new QGroupBox(QStringLiteral("Anzeigeoptionen Kontentabelle"), this), QStringLiteral("C1Elastic4"));
    auto* l4 = new QGridLayout(C1Elastic4);
    Check1[4] = benannt(new QCheckBox(QStringLiteral("Eingaben in der Kontentabelle sperren"), C1Elastic4), indexname("Check1", 4));
    Check1[3] = benannt(new QCheckBox(QStringLiteral("Zahlen im S/H-Format statt +/- anzeigen"), C1Elastic4), indexname("Check1", 3));
    Option1[0] = benannt(new QRadioButton(QStringLiteral("Nur Saldierungskonten"), C1Elastic4), indexname("Option1", 0));
    Option1[1] = benannt(new QRadioButton(QStringLiteral("Alle Bestandskonten"), C1Elastic4), indexname("Option1", 1));
    Option1[0]->setChecked(true);
    l4->addWidget(Check1[4], 0, 0);
    l4->addWidget(Check1[3], 1, 0);
    l4->addWidget(Option1[0], 0, 1);
    l4->addWidget(Option1[1], 1, 1);
    oben->addWidget(C1Elastic4, 1);
    haupt->addLayout(oben);

    C1Elastic3 = benannt(new QGroupBox(QStringLiteral("Saldenübertrag in das Buchungsjahr: ") + QString::number(jahr_ + 1), this),
                         QStringLiteral("C1Elastic3"));
    auto* l3 = new QVBoxLayout(C1Elastic3);
    TDBGrid1 = benannt(new TDBGrid(C1Elastic3), QStringLiteral("TDBGrid1"));
    l3->addWidget(TDBGrid1);
    haupt->addWidget(C1Elastic3, 1);

    auto* unten = new QHBoxLayout;
    Infotext = benannt(new QLabel(this), QStringLiteral("Infotext"));
    Infotext->setFrameShape(QFrame::StyledPanel);
    Infotext->setWordWrap(true);
    Infotext->setMinimumHeight(Infotext->fontMetrics().height() * 2 + 8);
    unten->addWidget(Infotext, 1);
    Commask[1] = benannt(new QPushButton(QStringLiteral("Aktionen durchführen"), this), indexname("Commask", 1));
    Commask[0] = benannt(new QPushButton(QStringLiteral("Abbruch"), this), indexname("Commask", 0));
    for (QPushButton* b : Commask) {
        // Without this, a push button in a dialog reacts to Enter, and Enter pressed during input
        // could start the run or close the window.
        b->setAutoDefault(false);
        unten->addWidget(b);
    }
    haupt->addLayout(unten);

    // The grid over the table.
    SaldentabelleLeeren(Saldentabelle);
    // Two heading lines, because several captions hold a line break.
    TDBGrid1->HeadLines = 2;
    TDBGrid1->TabAction = 1;
    // The leading :: is needed: inside the class the plain name means the member Optionen(), which
    // reads the dialog's own controls.
    TDBGrid1->AlternatingRowStyle = !::Optionen().TabellenOhneZebramuster;
    const QStringList titel = SaldentabelleÜberschriften(jahr_);
    for (int s = 0; s < Saldenspalte::Anzahl; ++s) {
        const int i = TDBGrid1->AddColumn(QString::number(s), titel.at(s));
        TDBSpalte& c = TDBGrid1->Columns(i);
        // Number, name and year-end balance come from the books and take no input; the other four
        // columns can be changed while the input lock is off.
        c.Locked = s == Saldenspalte::KontoNr || s == Saldenspalte::Bezeichnung || s == Saldenspalte::Endsaldo;
        if (Prüfspalte(s)) {
            c.ValueItems.Presentation = 4;
            c.Alignment = 2;
        }
        if (s == Saldenspalte::Endsaldo || s == Saldenspalte::ABNeu)
            c.Alignment = 1;
    }
    // The grid is given the address of the member table, not a separate one. SaldentabelleFüllen
    // therefore refills that same object and then calls ReBind.
    TDBGrid1->ArraySetzen(&Saldentabelle);
    TDBGrid1->SpaltenAnwenden();
    // Pairs of column number and share of the width; the shares add up to 0.98.
    SpaltenanteileHalten(*TDBGrid1, {{0, 0.10}, {1, 0.30}, {2, 0.09}, {3, 0.09}, {4, 0.15}, {5, 0.10}, {6, 0.15}});

    connect(TDBGrid1, &TDBGrid::AfterColUpdate, this, [this](int spalte) { zeileBearbeitet(spalte); });
    connect(TDBGrid1, &TDBGrid::RowColChange, this, [this] { spaltenhilfe(); });
    TDBGrid1->KeyDown = [this](int& code, int shift) {
        // The space bar ticks a yes/no cell.
        const int s = TDBGrid1->Col();
        // AllowUpdate is tested here because this path writes into the table directly, and the
        // input lock must hold for it too.
        if (code == 32 && shift == 0 && Prüfspalte(s) && TDBGrid1->AllowUpdate && TDBGrid1->Row() >= 0) {
            const int z = Saldentabelle.LowerBound(1) + int(TDBGrid1->Row());
            const bool an = Saldentabelle.Value(z, s).toBool();
            Saldentabelle.SetValue(z, s, Variant(!an));
            // The value went straight into the array, so the edit rules and the mark for unsaved
            // changes have to be triggered by hand.
            zeileBearbeitet(s);
            code = 0;
        }
    };

    for (int i = 0; i < 5; ++i)
        Check1[size_t(i)]->installEventFilter(this);
    for (QRadioButton* r : Option1)
        r->installEventFilter(this);
    // The grid and the buttons have no help text in eventFilter; they are watched so that F1 works
    // while one of them has the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{TDBGrid1, Commask[0], Commask[1]})
        w->installEventFilter(this);
}

void AbschlussAssistent::formatSetzen()
{
    Saldenformat = ::Saldenformat(Check1[3]->isChecked());
    TDBGrid1->Columns(Saldenspalte::Endsaldo).NumberFormat = Saldenformat;
    TDBGrid1->Columns(Saldenspalte::ABNeu).NumberFormat = Saldenformat;
    TDBGrid1->SpaltenAnwenden();
    TDBGrid1->Refresh();
}

void AbschlussAssistent::sperreAnwenden()
{
    // The lock tick is the single source of this state, so the method can be repeated at will, as
    // after each rebuild.
    TDBGrid1->AllowUpdate = !Check1[4]->isChecked();
}

// Rebuilds the table for the chosen accounts and returns false when nothing was rebuilt. Callers
// use that to put their control back, so each early return must come before the first change to
// the table.
bool AbschlussAssistent::SaldentabelleFüllen()
{
    // A balance being typed is taken into the table first; refused, its message stands, the cell
    // keeps the text and the table is not built anew.
    if (!TDBGrid1->EingabeAbschließen())
        return false;
    // The table is read anew from the books: what was typed into it is asked for before it goes.
    if (saldenGeändert_
        && MsgBox(QStringLiteral("Die Tabelle wird neu aus der Buchhaltung gelesen; Ihre Änderungen in der Tabelle gehen dabei verloren.\r\r"
                                 "Möchten Sie fortfahren?"),
                  vbYesNo | vbQuestion | vbDefaultButton2, windowTitle())
               != vbYes)
        return false;
    // Cleared only after the consent, since the values read next match the books again; the next
    // edit sets it anew.
    saldenGeändert_ = false;
    // Counts the rebuilds that really took place; refused calls have returned before.
    ++aufbauten_;
    ::SaldentabelleFüllen(Saldentabelle, Option1[1]->isChecked() ? Kontenauswahl::AlleBestandskonten : Kontenauswahl::NurSaldierungskonten,
                          jahr_);
    TDBGrid1->ReBind();
    sperreAnwenden();
    // Other accounts: the cursor starts on the first cell that takes input.
    TDBGrid1->ZumAnfang();
    return true;
}

// Runs the edit rules after a change in the grid or by the space bar. The whole row is copied out,
// passed through SaldenzeileBearbeitet and written back, because one entry can change several
// cells: a typed AB neu also ticks Saldierung, MitNullSaldo and ABManuell.
void AbschlussAssistent::zeileBearbeitet(int spalte)
{
    const long r = TDBGrid1->Row();
    if (r < 0)
        return;
    saldenGeändert_ = true;
    // The grid counts its rows from 0 while the array has its own lower bound, so the two are
    // added.
    const int z = Saldentabelle.LowerBound(1) + int(r);
    Saldenzeile zeile;
    for (int s = 0; s < Saldenspalte::Anzahl; ++s)
        zeile[size_t(s)] = Saldentabelle.Value(z, s);
    zeile = SaldenzeileBearbeitet(spalte, zeile);
    for (int s = 0; s < Saldenspalte::Anzahl; ++s)
        Saldentabelle.SetValue(z, s, zeile[size_t(s)]);
    TDBGrid1->Refresh();
}

void AbschlussAssistent::spaltenhilfe()
{
    switch (TDBGrid1->Col()) {
    case Saldenspalte::Saldierung:
        Infotext->setText(QStringLiteral("Einstellung, ob das Konto saldiert oder mit Nullsaldo vorgetragen werden soll"));
        break;
    case Saldenspalte::MitNullSaldo:
        Infotext->setText(QStringLiteral(
            "Einstellung, ob ein Null-Saldo vorgetragen werden soll (wenn gleichzeitig kein Monats- oder AB-Wert vorhanden ist)"));
        break;
    case Saldenspalte::ABManuell:
        Infotext->setText(QStringLiteral("Einstellung, ob der neue AB-Wert als manuelle Eingabe fixiert werden soll"));
        break;
    case Saldenspalte::ABNeu:
        Infotext->setText(QStringLiteral("Eingabe Anfangsbestand im Folgejahr (Sollsaldo -> positiv, Habensaldo -> minus)"));
        break;
    // Columns without a text of their own leave the previous help text standing.
    default:
        break;
    }
}

// Reads the choices from the controls, for the run as well as for saving. The numbers must match
// those in the constructor, or a stored choice would come back on another box.
Abschlussoptionen AbschlussAssistent::Optionen() const
{
    Abschlussoptionen o;
    o.Stapel = Check1[0]->isChecked();
    o.GDPdU = Check1[1]->isChecked();
    o.Monatssperre = Check1[2]->isChecked();
    o.ZahlformatSH = Check1[3]->isChecked();
    o.EingabeSperre = Check1[4]->isChecked();
    o.KontenAlle = Option1[1]->isChecked();
    return o;
}

// Runs the chosen actions over the table as it stands. An unconfirmed run leaves the dialog open
// with its entries; a confirmed one closes it.
void AbschlussAssistent::Durchführen()
{
    if (laufAktiv_)
        return;
    // A cell edit still open goes into the table first; a value the table refuses stops the run
    // and stays in its cell for the correction.
    if (!EingabeAbschließen(this) || !TDBGrid1->EingabeAbschließen())
        return;
    // The progress callback processes pending events, so clicks and close requests can arrive in
    // the middle of the run. This flag turns them away here and in done, and the buttons are
    // disabled as well.
    laufAktiv_ = true;
    Commask[0]->setEnabled(false);
    Commask[1]->setEnabled(false);
    Abschlussdienste d;
    d.Schritt = [this](const QString& text) {
        Infotext->setText(text);
        QApplication::processEvents();
    };
    d.Archivieren = archivierer();
    const Abschlusslaufergebnis e = AbschlussDurchführen(Optionen(), Saldentabelle, d);
    // Has to be reset before close() below, because done returns at once while the flag is set.
    laufAktiv_ = false;
    Commask[0]->setEnabled(true);
    Commask[1]->setEnabled(true);
    if (!e.Bestätigt)
        return;
    if (e.Erhöht)
        if (Hauptfensterdienst* h = HauptfensterdienstHolen())
            h->StatuszeileAktualisieren(true, MandantSuchnameLesen());
    close();
}

void AbschlussAssistent::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Building waits for the event loop, so that the window is shown first. Several show events
    // can queue several timers before the first one fires, hence the second test inside.
    if (!Fensterbereit)
        QTimer::singleShot(0, this, [this] {
            if (Fensterbereit)
                return;
            // Set before the table is built; from here on a change of the radio buttons rebuilds
            // it.
            Fensterbereit = true;
            SaldentabelleFüllen();
            QApplication::processEvents();
            TDBGrid1->setFocus();
            Check1[0]->setFocus();
        });
}

void AbschlussAssistent::keyPressEvent(QKeyEvent* e)
{
    // Esc does nothing: the window closes through its own buttons.
    if (!HilfeOderAbbruchTaste(e, HilfeKontext))
        QDialog::keyPressEvent(e);
}

bool AbschlussAssistent::eventFilter(QObject* o, QEvent* e)
{
    // F1 is caught before the focused control sees it, passed to the dialog's own key handling and
    // then consumed, so it is not handled twice.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < 5; ++i) {
            if (o != Check1[size_t(i)])
                continue;
            // The first three boxes are the actions of the run, and their help text is built from
            // the label of the box.
            if (i <= 2)
                Infotext->setText(QStringLiteral("Aktion ") + Check1[size_t(i)]->text() + QStringLiteral(" einstellen"));
            else if (i == 3)
                Infotext->setText(QStringLiteral("Anzeigeformat für Saldowerte einstellen"));
            else
                Infotext->setText(Check1[size_t(i)]->text());
        }
        if (o == Option1[0] || o == Option1[1])
            Infotext->setText(QStringLiteral("Einstellung, welche Konten in der Saldierungs-Tabelle angezeigt werden sollen"));
    }
    return QDialog::eventFilter(o, e);
}

// QDialog's close and reject both end here, so this one place can hold the window open during a
// run or over a refused entry.
void AbschlussAssistent::done(int r)
{
    if (laufAktiv_)
        return;   // the run ends first
    // Every way to close (the close box, "Abbruch") stops over a balance the table refuses: its
    // message stands and the cell keeps the text for the correction.
    if (!EingabeAbschließen(this) || !TDBGrid1->EingabeAbschließen())
        return;
    // The choices are stored on every successful close, "Abbruch" included, but only once per
    // dialog even if done is called again.
    if (!gespeichert_) {
        gespeichert_ = true;
        AbschlussoptionenSpeichern(Optionen());
    }
    QDialog::done(r);
}

// Makes both windows available by name; the factories only run when a window is requested, and the
// main window becomes the parent and thus the owner.
void AbschlussfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("AbschlussAssistent"),
                              [](const Fensteraufruf& aufruf) -> QWidget* { return new AbschlussAssistent(aufruf.Hauptfenster); });
    FensterfabrikRegistrieren(QStringLiteral("KopieKontenrahmen"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* w = new KopieKontenrahmen(aufruf.Hauptfenster);
        const QVariantMap d = aufruf.Daten.toMap();
        // The search options are passed on only when the call brings a font. StammArt alone has no
        // effect, and if it is missing beside a font it counts as 0.
        if (d.contains(QStringLiteral("Schrift")))
            w->SuchOptionen(d.value(QStringLiteral("Schrift")).value<QFont>(), d.value(QStringLiteral("StammArt")).toInt());
        return w;
    });
}
