/*
 * Lets the user enter the date, receipt number, ident number and text of a reversal booking. Daten
 * stores the font and presets the fields, and its first call runs Laden, which takes the input
 * lengths, the proposed receipt number and the permitted date range from the open client. While
 * the dialog is shown, an event filter on the four inputs moves on with Enter, marks the active
 * field and has DatumVerlassen check the date when it is left. OK checks the date once more; the
 * way the dialog ends sets abbruch_, which the caller reads.
 */
#include "posting/fenster/Korrekturbuchung.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/Belegkreise.h"
#include "core/Optionen.h"
#include "core/fenster/Fensterposition.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/dao/Dao.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/Meldungen.h"

Korrekturbuchung::Korrekturbuchung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Korrekturbuchung"));
    setWindowTitle(QStringLiteral("Korrekturbuchung"));
    setModal(true);

    TDBDate1 = new TDBDate(this);
    TDBDate1->setObjectName(QStringLiteral("TDBDate1"));
    TDBDate1->setToolTip(QStringLiteral("Belegdatum"));
    const char* tips[3] = {"Beleg-Nr", "Ident-Nr", "Buchungstext"};
    for (int i = 0; i < 3; ++i) {
        Text1[size_t(i)] = new QLineEdit(this);
        Text1[size_t(i)]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        Text1[size_t(i)]->setToolTip(QString::fromUtf8(tips[i]));
    }
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    Command1[0]->setObjectName(QStringLiteral("Command1(0)"));
    Command1[1] = new QPushButton(QStringLiteral("OK"), this);
    Command1[1]->setObjectName(QStringLiteral("Command1(1)"));
    // Without auto default a push button ignores Enter and passes the key on to the dialog, so
    // keyPressEvent alone decides what Enter does.
    for (QPushButton* b : Command1)
        b->setAutoDefault(false);

    auto* raster = new QGridLayout(this);
    const QString beschriftungen[4] = {QStringLiteral("Belegdatum"), QStringLiteral("Beleg-Nr"),
                                       QStringLiteral("Ident-Nr"), QStringLiteral("Buchungstext")};
    QWidget* felder[4] = {TDBDate1, Text1[0], Text1[1], Text1[2]};
    for (int i = 0; i < 4; ++i) {
        raster->addWidget(new QLabel(beschriftungen[i], this), i, 0);
        raster->addWidget(felder[i], i, 1);
        felder[i]->installEventFilter(this);
    }
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch();
    knöpfe->addWidget(Command1[1]);
    knöpfe->addWidget(Command1[0]);
    raster->addLayout(knöpfe, 4, 0, 1, 2);
    // OK stands before Abbruch in the tab order, so Enter after the booking text arrives at OK.
    // focusNextChild follows this chain.
    setTabOrder(TDBDate1, Text1[0]);
    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Text1[2]);
    setTabOrder(Text1[2], Command1[1]);
    setTabOrder(Command1[1], Command1[0]);

    connect(Command1[1], &QPushButton::clicked, this, [this] {
        // A button can be clicked without the date field losing the focus, for instance on
        // platforms where a click moves no focus. The typed date is therefore checked here too,
        // before the dialog closes.
        DatumVerlassen();
        abbruch_ = false;
        accept();
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] {
        abbruch_ = true;
        QDialog::reject();
    });
}

Korrekturbuchung::~Korrekturbuchung()
{
    // The position is written only if Laden ran, since that is where the stored position is
    // applied. A dialog that was created but never given its data leaves the stored one alone.
    if (geladen_)
        FensterPosition(this, true, false, 0, false, false);
}

void Korrekturbuchung::Laden()
{
    geladen_ = true;
    Mandantstatus& m = OffenerMandant();
    // The inputs take no more than Journal stores.
    const char* felder[3] = {"Belegnummer", "Identnummer", "Buchungstext"};
    // Without an open database, or when reading the table fails, the inputs not reached yet keep
    // Qt's default length and the dialog still opens.
    if (m.MandantDatenbank) {
        try {
            dao::TableDefPtr journal = m.MandantDatenbank->TableDefs(QStringLiteral("Journal"));
            // The order of the field names matches Text1. A field that is not found leaves its
            // input unlimited by the table, and a size of 0 is raised to 1, because a maximum
            // length of 0 would let nothing be typed.
            for (int i = 0; i < 3; ++i)
                if (dao::Field* f = journal->FindField(QString::fromUtf8(felder[i])))
                    Text1[size_t(i)]->setMaxLength(std::max(1, int(f->Size())));
        } catch (const dao::Fehler&) {
        }
    }
    // The receipt number proposed by the current circle.
    const int kreis = AktuellerBelegkreis();
    if (kreis >= 0)
        Belegkreisläufe(false);
    // The index is tested against the list, so with no current circle or a list that is too short
    // the receipt number stays blank.
    if (kreis >= 0 && size_t(kreis) < m.LetzteBelegnummern.size()) {
        QString nummer = m.LetzteBelegnummern[size_t(kreis)];
        // A circle marked for copying proposes its last number again; otherwise the number is
        // counted up first. This happens on a local copy, so opening the dialog uses up no number.
        const bool kopieren = size_t(kreis) < m.BelegkreisKopieren.size() && m.BelegkreisKopieren[size_t(kreis)];
        if (!kopieren)
            WertHochzählen(nummer);
        Text1[0]->setText(nummer);
    }
    von_ = m.GeschäftsjahrVon;
    bis_ = m.GeschäftsjahrBis;
    // A default Date stands for an unset limit and is not passed on, so the field is not bound to
    // it.
    if (von_ != Date())
        TDBDate1->MinDate = von_;
    if (bis_ != Date())
        TDBDate1->MaxDate = bis_;
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(schrift_);
    setFont(schrift_);
    FensterPosition(this, false, false, 60, false, true);
}

void Korrekturbuchung::Daten(Date bDatum, const QString& bBelegNr, const QFont& mFnt, const QString& bIdentNr)
{
    // The font must be stored before Laden, which hands it to every child control. Later calls
    // skip Laden and so change neither the shown font nor the proposed receipt number.
    schrift_ = mFnt;
    if (!geladen_)
        Laden();
    TDBDate1->SetValue(Variant(bDatum.dateOnly()));
    // Two dates are kept for going back: this preset replaces an entry that is no date, while
    // letztesDatum_, which starts out equal, replaces a date outside the range and follows each
    // accepted entry.
    vorgabeDatum_ = bDatum.dateOnly();
    letztesDatum_ = Variant(vorgabeDatum_);
    Text1[1]->setText(bIdentNr);
    Text1[2]->setText(QStringLiteral("Generalumkehr zu Beleg ") + bBelegNr);
}

void Korrekturbuchung::Hilfe()
{
    HilfeAnzeigen(Programm().Hilfedatei);
}

void Korrekturbuchung::Hervorheben(QWidget* feld, bool an)
{
    if (!Optionen().EingabefelderHervorheben)
        return;
    QPalette p = feld->palette();
    p.setColor(QPalette::Base, an ? QColor(Qt::yellow) : palette().color(QPalette::Window));
    feld->setPalette(p);
}

// Reads the typed text itself and ends in one of three ways: no date brings back the preset, a
// date outside the range brings back the last accepted one, and a good date is stored and set in
// the field.
void Korrekturbuchung::DatumVerlassen()
{
    // The message boxes below can take the focus from the field and so trigger this check again.
    // The flag makes such a nested call return at once.
    if (prüftDatum_)
        return;
    prüftDatum_ = true;
    // The typed text, not yet taken by the field: the field takes it once it is checked here.
    const auto getippt = Date::parseGerman(TDBDate1->text().trimmed());
    const Variant wert = getippt ? Variant(getippt->dateOnly()) : Variant::null();
    if (wert.isNull()) {
        MsgBox(QStringLiteral("Sie haben kein gültiges Datum eingegeben!\rDas ursprüngliche Datum wird eingesetzt."));
        TDBDate1->SetValue(Variant(vorgabeDatum_));
        letztesDatum_ = Variant(vorgabeDatum_);
    } else {
        const Date d = wert.toDate();
        const Date von = von_, bis = bis_;
        const bool begrenzt = von != Date() || bis != Date();
        // Both limits belong to the range. With a year from 1.1.2024 to 31.12.2024, the entry
        // 31.12.2024 is accepted, while 1.1.2025 shows the message and is replaced.
        if (begrenzt && (d < von || d > bis)) {
            MsgBox(QStringLiteral("Die Eingabe ist nicht im zulässigen Bereich!\r") + von.toGerman() + QStringLiteral(" - ")
                   + bis.toGerman());
            TDBDate1->SetValue(letztesDatum_.isNull() ? Variant(vorgabeDatum_) : letztesDatum_);
        } else {
            letztesDatum_ = wert;
            TDBDate1->SetValue(Variant(d));
        }
    }
    prüftDatum_ = false;
}

bool Korrekturbuchung::eventFilter(QObject* obj, QEvent* ev)
{
    auto* feld = qobject_cast<QWidget*>(obj);
    if (feld && ev->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(ev)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            // Enter moves on to the next field, as Tab does; the date is checked on leaving.
            if (feld == TDBDate1)
                DatumVerlassen();
            // focusNextChild starts from the control that has the focus, and a message from the
            // date check may have moved it. Setting it back first makes the step start at this
            // field. Returning true keeps the key from reaching keyPressEvent, which would move on
            // a second time.
            feld->setFocus();
            focusNextChild();
            return true;
        }
    }
    if (feld && ev->type() == QEvent::FocusIn) {
        // The tool tips double as field names in the status line, so changing a tip changes this
        // text too.
        Statustext(QStringLiteral("Eingabefeld ") + feld->toolTip());
        Hervorheben(feld, true);
    } else if (feld && ev->type() == QEvent::FocusOut) {
        // Only moving to another control leaves the field; a window that hides or loses the
        // activation (Esc, a message box) does not.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(ev)->reason();
        if (feld == TDBDate1 && grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason)
            DatumVerlassen();
        Hervorheben(feld, false);
    }
    return QDialog::eventFilter(obj, ev);
}

void Korrekturbuchung::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_F1) {
        Hilfe();
        return;
    }
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        // Enter on a button presses it, so that the dialog can be ended by keys alone (Enter
        // after the last field reaches "OK"); elsewhere it moves on.
        if (auto* knopf = qobject_cast<QPushButton*>(focusWidget()); knopf && knopf->isEnabled()) {
            knopf->click();
            return;
        }
        focusNextChild();
        return;
    }
    // Everything else is left to QDialog, which turns Esc into a call of reject.
    QDialog::keyPressEvent(ev);
}

// Esc and closing the window by its frame both arrive here, so they count as cancelled just like
// the button.
void Korrekturbuchung::reject()
{
    abbruch_ = true;
    QDialog::reject();
}
