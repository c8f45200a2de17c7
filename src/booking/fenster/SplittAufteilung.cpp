/*
 * Asks for one amount and keeps the two sides, Soll and Haben, from both holding one. Daten
 * chooses the mode, the wording and the visible fields before the dialog is shown. While it is
 * open, a text change in a number field runs geändert, which clears the losing side and switches
 * OK on or off. Rückwert reads the amount straight from the fields after exec(), so the dialog
 * must live until then.
 */
#include "booking/fenster/SplittAufteilung.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/Fensterhilfen.h"

namespace {

// The value of a number field as an amount; an empty or unreadable field holds none.
Currency Feldbetrag(TDBNumber* feld)
{
    // A failed entry and an empty one both give zero, so the callers test isZero and cannot tell
    // the two apart.
    if (!feld->Übernehmen())
        return {};
    const Variant v = feld->Value();
    return v.isNullOrEmpty() ? Currency() : v.toCurrency();
}

}  // namespace

SplittAufteilung::SplittAufteilung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SplittAufteilung"));
    setWindowTitle(QStringLiteral("Splittbuchung Betragsaufteilung"));
    setModal(true);
    // No system menu and no close button: the dialog ends by OK or Abbruch.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls have the dialog as parent, so Qt deletes them with it; the member pointers own
    // nothing.
    ElasticOne2 = new C1Elastic(this);
    ElasticOne2->setObjectName(QStringLiteral("ElasticOne2"));
    const char* tags[] = {"", "Soll-Aufteilung"};
    for (int i = 0; i < 2; ++i) {
        auto* f = new TDBNumber(this);
        f->setObjectName(QStringLiteral("TDBNumber1(%1)").arg(i));
        f->setToolTip(QStringLiteral("Bruttobetrag"));
        // The status bar shows this tag on focus. That of field 0 depends on the mode and is set
        // in Daten.
        f->Tag = QString::fromUtf8(tags[i]);
        ZahlenfeldEinstellen(*f, 5, Optionen().AufAbPfeileVerwenden, QString(), false);
        f->MinValue = -9999999999.0;
        f->MaxValue = 9999999999.0;
        f->installEventFilter(this);
        // textChanged also fires when the program sets a value, so geändert has to guard against
        // its own changes. It uses Command1[1] without a test, so no field text may change before
        // the OK button exists.
        connect(f, &QLineEdit::textChanged, this, [this, i] { geändert(i); });
        TDBNumber1[size_t(i)] = f;
    }
    Command1[1] = new QPushButton(QStringLiteral("OK"), this);
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    Command1[1]->setDefault(true);
    Command1[1]->setEnabled(false);
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    for (QPushButton* k : Command1)
        k->installEventFilter(this);
    Statusbar = new C1Elastic(this);
    Statusbar->setObjectName(QStringLiteral("Statusbar"));

    // The explanation wraps within the dialog's width.
    if (auto* text = ElasticOne2->findChild<QLabel*>())
        text->setWordWrap(true);
    sollText_ = new QLabel(QStringLiteral("Soll"), this);
    habenText_ = new QLabel(QStringLiteral("Haben"), this);
    sollText_->setBuddy(TDBNumber1[1]);
    habenText_->setBuddy(TDBNumber1[0]);
    auto* raster = new QGridLayout(this);
    raster->addWidget(ElasticOne2, 0, 0, 1, 3);
    raster->addWidget(sollText_, 1, 0);
    raster->addWidget(habenText_, 1, 1);
    // Soll stands on the left and comes first in the tab order although its index is 1.
    raster->addWidget(TDBNumber1[1], 2, 0);
    raster->addWidget(TDBNumber1[0], 2, 1);
    auto* knöpfe = new QVBoxLayout;
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    raster->addLayout(knöpfe, 1, 2, 2, 1);
    raster->addWidget(Statusbar, 3, 0, 1, 3);
    raster->setRowStretch(0, 1);
    setTabOrder(TDBNumber1[1], TDBNumber1[0]);
    setTabOrder(TDBNumber1[0], Command1[1]);
    setTabOrder(Command1[1], Command1[0]);

    connect(Command1[1], &QPushButton::clicked, this, [this] {
        // Rückwert goes by this flag and not by the result code of exec(). Abbruch and Esc leave
        // it at the true set by Daten.
        AufteilungAbgebrochen = false;
        hide();
        done(Accepted);
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] { reject(); });
}

SplittAufteilung::~SplittAufteilung()
{
    // Covers a dialog that is dropped without a call of Rückwert, which would have saved the place
    // itself.
    if (!gespeichert_)
        FensterPosition(this, true, false, 50, false, true);
}

void SplittAufteilung::Daten(const QFont& gFnt, int16_t gAction)
{
    Aufteilungsmodus = gAction;
    AufteilungAbgebrochen = true;
    setFont(gFnt);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(gFnt);
    if (Aufteilungsmodus != 0) {
        ElasticOne2->SetCaption(QStringLiteral("Der Eingabebetrag wird entweder im Soll oder im Haben gemäß den vorhandenen "
                                               "USt- bzw- Privat-Prozentsätzen der Automatik-Konten auf die Einzelzeilen verteilt."));
        TDBNumber1[0]->Tag = QStringLiteral("Haben-Aufteilung");
        TDBNumber1[1]->show();
    } else {
        ElasticOne2->SetCaption(QStringLiteral("Der Eingabebetrag wird gemäß den in der Splittvorlage vorhandenen Prozentsätzen "
                                               "auf die Einzelzeilen verteilt."));
        // The single amount uses the Haben field, index 0, under another label. Nothing brings the
        // Soll label back, so a dialog keeps the mode it was given first.
        TDBNumber1[1]->hide();
        sollText_->hide();
        habenText_->setText(QStringLiteral("Betrag"));
        TDBNumber1[0]->Tag = QStringLiteral("Aufteilungsbetrag");
    }
    FensterPosition(this, false, false, 50, false, true);
}

void SplittAufteilung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (Aufteilungsmodus == 0 || Aufteilungsmodus == 1)
        TDBNumber1[0]->setFocus();
    else if (Aufteilungsmodus == 2)
        TDBNumber1[1]->setFocus();
}

// With 100 in Haben, a 5 typed into Soll makes both non-zero, so Soll goes back to 0 and OK stays
// on. To use Soll, the user empties Haben first; the 5 then stands and Haben is written as 0.
void SplittAufteilung::geändert(int feld)
{
    if (ändert_)
        return;
    // SetValue below can change the text and so call this method again; the flag makes that inner
    // call return at once.
    ändert_ = true;
    if (Aufteilungsmodus != 0) {
        // The Haben field wins: a Soll amount counts only while Haben holds none.
        // A field set back to 0 while the user types in it is selected, so that typing replaces it.
        auto zurück = [](TDBNumber* f) {
            f->SetValue(Variant(Currency()));
            if (f->hasFocus())
                f->selectAll();
        };
        if (!Feldbetrag(TDBNumber1[0]).isZero()) {
            if (!Feldbetrag(TDBNumber1[1]).isZero())
                zurück(TDBNumber1[1]);
        } else if (!Feldbetrag(TDBNumber1[1]).isZero()) {
            zurück(TDBNumber1[0]);
        }
        Command1[1]->setEnabled(!Feldbetrag(TDBNumber1[0]).isZero() || !Feldbetrag(TDBNumber1[1]).isZero());
    } else {
        Command1[1]->setEnabled(!Feldbetrag(TDBNumber1[size_t(feld)]).isZero());
    }
    ändert_ = false;
}

bool SplittAufteilung::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (o == TDBNumber1[0] || o == TDBNumber1[1])
            Statusbar->SetCaption(QStringLiteral("Eingabe: ") + static_cast<TDBNumber*>(o)->Tag);
        else if (o == Command1[1])
            Statusbar->SetCaption(QStringLiteral("Aufteilung durchführen"));
        else if (o == Command1[0])
            Statusbar->SetCaption(QStringLiteral("Abbruch ohne Aufteilung"));
    } else if (e->type() == QEvent::KeyPress && (o == TDBNumber1[0] || o == TDBNumber1[1])) {
        // Enter is used up here, as QDialog would otherwise press the enabled default button OK
        // while the user is still in a field.
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            TabSenden();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void SplittAufteilung::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Tests Haben before Soll, the same order as in geändert. With 250 in Soll and 0 in Haben it
// returns 250 and sets sollFlag to true. Mode 0 does not touch sollFlag.
Currency SplittAufteilung::Rückwert(bool& sollFlag)
{
    Currency ergebnis;
    if (!AufteilungAbgebrochen) {
        if (Aufteilungsmodus != 0) {
            const Currency haben = Feldbetrag(TDBNumber1[0]);
            const Currency soll = Feldbetrag(TDBNumber1[1]);
            if (!haben.isZero()) {
                ergebnis = haben;
                sollFlag = false;
            } else if (!soll.isZero()) {
                ergebnis = soll;
                sollFlag = true;
            }
        } else {
            ergebnis = Feldbetrag(TDBNumber1[0]);
        }
    }
    FensterPosition(this, true, false, 50, false, true);
    // Keeps the destructor from saving the place a second time.
    gespeichert_ = true;
    return ergebnis;
}
