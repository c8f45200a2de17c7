/*
 * Lets the user pick one data field in a list, shows its length as stored in the client file and
 * writes a changed one back. The constructor builds the controls without touching the file; the
 * first show queues the opening, which fills db_ and then refreshes the selection. List1_Click and
 * Command1_Click both translate the current list row into a Strukturfeld, and both do without file
 * access while db_ is empty. Cancelling, Escape and a refused opening all end in done(), which
 * gives the file up before the dialog closes.
 */
#include "admin/fenster/VariableStrukturen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Feldannahme.h"

VariableStrukturen::VariableStrukturen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VariableStrukturen"));
    setWindowTitle(QStringLiteral("Variable Datenstrukturen"));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    // Read once and kept: the list entries are built with this value and row numbers are mapped
    // back to fields with it, so both must see the same one.
    zusatz_ = Optionen().ZusatzfunktionenAktiv;

    C1Label1 = new QLabel(QString(StrukturInfotext()).replace(u'\r', u'\n'), this);
    C1Label1->setObjectName(QStringLiteral("C1Label1"));
    C1Label1->setWordWrap(true);
    C1Label1->setFrameShape(QFrame::StyledPanel);
    C1Label1->setMargin(6);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->addItems(StrukturfeldEinträge(zusatz_));
    TDBNumber1 = new TDBNumber(this);
    TDBNumber1->setObjectName(QStringLiteral("TDBNumber1"));
    TDBNumber1->DisplayFormat = QStringLiteral("0");
    TDBNumber1->EditFormat = QStringLiteral("0");
    TDBNumber1->MinValue = 0;
    TDBNumber1->MaxValue = 255;
    TDBNumber1->Tag = QStringLiteral("Länge");
    TDBNumber1->setToolTip(QStringLiteral("Feldlänge für das gewählte Datenfeld"));
    const char* texte[] = {"Abbruch", "Struktur ändern"};
    for (int i = 0; i < 2; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(texte[i]), this);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // Buttons in a dialog are auto-default otherwise, and Enter in the number field would
        // press one of them.
        Command1[size_t(i)]->setAutoDefault(false);
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    auto* datenfeld = new QLabel(QStringLiteral("Datenfeld:"), this);
    auto* länge = new QLabel(QStringLiteral("&Länge:"), this);
    länge->setBuddy(TDBNumber1);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    links->addWidget(datenfeld);
    links->addWidget(List1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(länge);
    rechts->addWidget(TDBNumber1);
    rechts->addStretch();
    mitte->addLayout(links, 2);
    mitte->addLayout(rechts, 1);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch();
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    auto* l = new QVBoxLayout(this);
    l->addWidget(C1Label1);
    l->addLayout(mitte, 1);
    l->addLayout(knöpfe);
    resize(560, 400);

    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    List1->setCurrentRow(0);
    // db_ is still empty here, so this sets only the state of the change button and, for a row
    // without a field, clears the length.
    List1_Click();
    // Must follow the creation of the controls: findChildren returns only those that exist now,
    // and a later child would bypass eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

VariableStrukturen::~VariableStrukturen()
{
    // Reached with an open connection only if done() did not run, since done() resets db_.
    if (db_)
        db_->Close();
}

void VariableStrukturen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (aktiviert_)
        return;
    // Set before the call is queued, so that hiding and showing the dialog again cannot open the
    // file a second time.
    aktiviert_ = true;
    // The file is opened once the show has returned: a file another station holds open is told
    // in a box, and a box runs the event loop, which must not happen inside the show.
    QMetaObject::invokeMethod(this, [this] {
        // With this as context object, the queued call is dropped if the dialog is destroyed
        // first. List1_Click has to run again after a successful opening, because the selection
        // made in the constructor could not read a length yet.
        db_ = StrukturdateiÖffnen(Programm().Datenverzeichnis + OffenerMandant().MandantDateiname);
        if (!db_)
            Command1_Click(0);
        else
            List1_Click();
    }, Qt::QueuedConnection);
}

void VariableStrukturen::done(int r)
{
    // Closed before QDialog::done, so the file is already released when the caller of a modal
    // dialog regains control.
    if (db_) {
        db_->Close();
        db_.reset();
    }
    QDialog::done(r);
}

void VariableStrukturen::List1_Click()
{
    const Strukturfeld feld = StrukturfeldVonEintrag(List1->currentRow(), zusatz_);
    Command1[1]->setEnabled(feld != Strukturfeld::Keins);
    if (feld == Strukturfeld::Keins) {
        TDBNumber1->SetValue(Variant::null());
        return;
    }
    if (!db_)
        return;
    if (const auto länge = StrukturLänge(*db_, feld))
        TDBNumber1->SetValue(Variant(int32_t(*länge)));
}

void VariableStrukturen::Command1_Click(int index)
{
    if (index == 0) {
        reject();
        return;
    }
    const Strukturfeld feld = StrukturfeldVonEintrag(List1->currentRow(), zusatz_);
    if (feld == Strukturfeld::Keins || !db_)
        return;
    // A length the field refuses is reported; the structure stays as it is.
    if (!EingabeAbschließen(this) || !FelderAnnehmbar({TDBNumber1}))
        return;
    // Stays empty when the field does not take its input over or holds Null; StrukturÄndern is
    // called all the same and receives the empty value. An input of 12 arrives as 12.0 and is
    // passed on as 12.
    std::optional<int> länge;
    if (TDBNumber1->Übernehmen(false)) {
        bool ok = false;
        const double v = TDBNumber1->Value().toDouble(&ok);
        if (ok && !TDBNumber1->Value().isNull())
            länge = int(v);
    }
    StrukturÄndern(*db_, feld, länge);
    // The dialog stays open after a change, so another field can be chosen next.
    Command1[0]->setFocus();
}

bool VariableStrukturen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
            return true;
        }
        // Handled here, before the focused control sees the key, so Escape takes the same path as
        // the cancel button.
        if (k->key() == Qt::Key_Escape) {
            Command1_Click(0);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
