/*
 * Asks for a password in a modal window and either compares it with a stored value or logs a user
 * in. Keys typed into the entry pass through eventFilter to Absenden, which closes the window in
 * prompt mode and goes on to Anmelden in login mode. The result is evaluated after exec has
 * returned, by ok or BenutzerZuweisen. PasswortfensterInstallieren wraps these sequences in three
 * callbacks, each of which builds a fresh window, so no entry carries over to the next call.
 */
#include "core/fenster/Passwortfenster.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Benutzerrechte.h"
#include "core/Passwort.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"

QString passwort::Entwurfstext()
{
    return QStringLiteral("Bitte geben Sie das Passwort ein, um die folgenden Aktionen durchführen zu können");
}

// The window flags ask for a title bar without a close button, in keeping with reject, which does
// nothing.
passwort::passwort(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("passwort"));
    setWindowTitle(QStringLiteral("Passwort-Eingabe"));
    setModal(true);

    Label1 = new QLabel(Entwurfstext(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setToolTip(QStringLiteral("Benutzer auswählen"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Text1->setMaxLength(PasswortHöchstlänge);

    Command1 = new QPushButton(QStringLiteral("Anmelden"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter is handled by eventFilter, so the button must not become the default button that a
    // dialog presses on Enter.
    Command1->setAutoDefault(false);
    Command1->setDefault(false);

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(Combo1, 1);
    zeile->addWidget(Text1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(zeile);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);

    Text1->installEventFilter(this);
    Combo1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Anmelden(); });
}

void passwort::Hilfe()
{
    HilfeAnzeigen(Programm().Hilfedatei);
}

// Catches F1 when neither the entry nor the list has the focus, for example on the button, which
// has no event filter.
void passwort::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_F1) {
        Hilfe();
        return;
    }
    QDialog::keyPressEvent(ev);
}

// The button and the user list are hidden, so the entry is sent by Enter or by its length (see
// eventFilter). `art_` is left alone here; psw sets it after this call.
void passwort::pswGegen(const QString& AnzeigeText, const QString& gespeichert)
{
    anmeldemodus_ = false;
    gespeichert_ = gespeichert;
    anzeigeText_ = PasswortAnzeigetext(AnzeigeText);
    Text1->clear();
    Command1->hide();
    Combo1->hide();
    setWindowTitle(QStringLiteral("Passwort-Eingabe / QZ-Buch"));
    hilfeKontext_ = 870;
    Label1->setText(Entwurfstext() + QStringLiteral("\n\n") + anzeigeText_);
    Text1->setFocus();
}

void passwort::psw(const QString& AnzeigeText, int16_t art)
{
    pswGegen(AnzeigeText, PasswortLesen(art));
    art_ = art;
}

void passwort::BenutzerAnmelden(int16_t)
{
    anmeldemodus_ = true;
    art_ = 0;
    anzeigeText_ = QStringLiteral("Benutzeranmeldung");
    Text1->clear();
    hilfeKontext_ = 494;
    gewählt_ = -1;
    setWindowTitle(anzeigeText_ + QStringLiteral(" / QZ-Buch"));
    // Users 2 to 21 are listed when they have a password, followed by 1 (the guest) and 0 (the
    // administrator) in any case. The first row is preselected, so without further users that is
    // the guest.
    Combo1->clear();
    for (int16_t nn = 2; nn <= 21; ++nn)
        if (BenutzerPasswortGesetzt(nn))
            Combo1->addItem(BenutzerBezeichnung(nn), int(nn));
    Combo1->addItem(BenutzerBezeichnung(1), 1);
    Combo1->addItem(BenutzerBezeichnung(0), 0);
    Combo1->setCurrentIndex(0);
    // Shown before the size is measured, because a layout leaves hidden widgets out of its size
    // hint.
    Combo1->show();
    Command1->show();
    Label1->setText(QStringLiteral("Bitte wählen Sie einen der vorhandenen Benutzer aus.\n"
                                   "Durch das korrekte Passwort, falls dieses definiert ist, werden Sie als "
                                   "ordnungsgemäßer Benutzer angemeldet, mit einem falschen Passwort erfolgt "
                                   "die Anmeldung als Gast mit eingeschränkten Rechten."));
    // 1.3 times as wide, with the user list beside the entry; the instructions wrap over several
    // lines at that width, and the window is as high as they then need.
    const int breite = int(sizeHint().width() * 1.3);
    // heightForWidth gives -1 when the layout has no height that depends on the width; the maximum
    // then falls back to the size hint.
    const int höhe = std::max(sizeHint().height(), heightForWidth(breite));
    setMinimumHeight(höhe);
    resize(breite, höhe);
}

bool passwort::eventFilter(QObject* obj, QEvent* ev)
{
    // The window sees F1 first, whichever control has the focus.
    if ((obj == Text1 || obj == Combo1) && ev->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F1) {
        Hilfe();
        return true;
    }
    if (obj == Text1 && (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter) {
            if (ev->type() == QEvent::KeyPress)
                Absenden();
            // The release of Enter is swallowed as well, so the dialog does not see it.
            return true;
        }
        // Tested on release because the text contains the new character only after the press was
        // processed. Four characters wait for more or for Enter; the fifth sends the entry by
        // itself.
        if (ev->type() == QEvent::KeyRelease && Text1->text().trimmed().size() >= 5) {
            Absenden();
            return true;
        }
    }
    if (obj == Combo1 && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// QDialog calls this on Escape and on a close request; by doing nothing it keeps exec running.
void passwort::reject()
{
    // The window has no way out but the entry.
}

void passwort::Absenden()
{
    // A key release can still arrive after the press has closed the window; it must not submit a
    // second time.
    if (!isVisible())
        return;
    if (anmeldemodus_)
        Anmelden();
    else
        accept();
}

void passwort::Anmelden()
{
    if (!anmeldemodus_)
        return;
    const int16_t nn = int16_t(Combo1->currentData().toInt());
    // The index is tested because an empty selection would read as number 0, the administrator.
    if (Combo1->currentIndex() >= 0 && BenutzerPasswortPrüfen(nn, Text1->text())) {
        gewählt_ = nn;
        OffenerMandant().AdministratorAngemeldet = nn == 0;
        accept();
        return;
    }
    // When the user wants to correct the entry, the window stays open; otherwise the login ends as
    // guest, so exec returns with a user chosen.
    if (AnmeldungKorrigieren()) {
        Text1->setFocus();
        Text1->selectAll();
        return;
    }
    gewählt_ = 1;
    OffenerMandant().AdministratorAngemeldet = false;
    accept();
}

// Call this after exec: it reads the entry and then clears it, so a second call would test an
// empty text.
bool passwort::ok()
{
    const bool richtig = PasswortEingabePrüfen(art_, gespeichert_, Text1->text());
    if (!richtig)
        FalschesPasswortMelden();
    Text1->clear();
    hide();
    return richtig;
}

// Needs a finished login, since `gewählt_` is -1 until Anmelden has chosen a user.
int16_t passwort::BenutzerZuweisen()
{
    OffenerMandant().Benutzerrechte = BenutzerrechteLaden(gewählt_);
    Text1->clear();
    hide();
    return 0;
}

void PasswortfensterInstallieren()
{
    Passwortfenster f;
    f.abfragen = [](int16_t art, const QString& anzeigeText) {
        passwort fenster(QApplication::activeWindow());
        fenster.psw(anzeigeText, art);
        fenster.exec();
        return fenster.ok();
    };
    f.abfragenGegen = [](const QString& gespeichert, const QString& anzeigeText) {
        passwort fenster(QApplication::activeWindow());
        fenster.pswGegen(anzeigeText, gespeichert);
        fenster.exec();
        return fenster.ok();
    };
    f.anmelden = [] {
        passwort fenster(QApplication::activeWindow());
        fenster.BenutzerAnmelden();
        fenster.exec();
        const int16_t gewählt = fenster.GewählterBenutzer();
        fenster.BenutzerZuweisen();
        return gewählt;
    };
    PasswortfensterSetzen(std::move(f));
}
