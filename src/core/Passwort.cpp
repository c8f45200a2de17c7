#include "core/Passwort.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sodium.h>

#include "base/Codepage.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "platform/ui/Hilfe.h"
#include "platform/ui/Meldungen.h"

namespace {

// Key of the old scrambling; the user-management library uses the same.
const QByteArray Schlüssel = QByteArrayLiteral("qzbuk");

struct Aufwand {
    unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
};
Aufwand& HashAufwand()
{
    static Aufwand a;
    return a;
}

bool SodiumBereit()
{
    static const bool bereit = sodium_init() >= 0;
    return bereit;
}

std::function<PasswortAntwort(const QString&)>& Skript()
{
    static std::function<PasswortAntwort(const QString&)> s;
    return s;
}

// Constant-time comparison of two texts of any length: both are hashed first.
bool GleichKonstanteZeit(const QString& a, const QString& b)
{
    if (!SodiumBereit())
        return false;
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    unsigned char hx[crypto_generichash_BYTES], hy[crypto_generichash_BYTES];
    crypto_generichash(hx, sizeof hx, reinterpret_cast<const unsigned char*>(x.constData()), size_t(x.size()),
                       nullptr, 0);
    crypto_generichash(hy, sizeof hy, reinterpret_cast<const unsigned char*>(y.constData()), size_t(y.size()),
                       nullptr, 0);
    return sodium_memcmp(hx, hy, sizeof hx) == 0;
}

const QString AlterSchlüssel = QStringLiteral("FormStatus00:");

// No screen to show a modal window on (offscreen tests, minimal platform).
bool OhneBildschirm()
{
    const QString p = QGuiApplication::platformName();
    return p == u"offscreen" || p == u"minimal";
}

QString Anzeigetext(const QString& anzeigeText)
{
    return anzeigeText + QStringLiteral(" / Mandant-Nr: ") + QString::number(OffenerMandant().AktuellerMandant);
}

void FalschesPasswortMelden()
{
    MsgBox(QStringLiteral("Leider wurde das falsche Passwort eingegeben!\r\r"
                          "Die gewünschte Aktion kann nicht durchgeführt werden!"));
}

bool AnmeldungKorrigieren()
{
    return MsgBox(QStringLiteral("Leider wurde nicht das richtige Passwort eingegeben!\r"
                                 "Die Benutzeranmeldung kann daher nicht durchgeführt werden.\r\r"
                                 "Ohne das korrekte Passwort erfolgt die Anmeldung als Gast\r"
                                 "mit eingeschränkten Zugriffsrechten.\r\r"
                                 "Möchten Sie das Passwort korrigieren?"),
                  vbYesNo | vbQuestion) == vbYes;
}

// Checks an entry against the stored password: of a kind (with take-over into a hash), or
// against a stored value given directly.
bool EingabePrüfen(int16_t art, const QString& gespeichert, const QString& eingabe)
{
    if (art > 0)
        return PasswortPrüfen(art, eingabe);
    return PasswortVergleichen(gespeichert, eingabe);
}

} // namespace

QString TextVerschlüsseln(const QString& text)
{
    QByteArray b = ZuCp1252(text);
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(uchar(b[i]) ^ uchar(Schlüssel[i % Schlüssel.size()]));
    return VonCp1252(b);
}

void PasswortHashAufwandSetzen(unsigned long long opslimit, size_t memlimit)
{
    HashAufwand() = Aufwand{opslimit, memlimit};
}

void PasswortHashAufwandMinimal()
{
    PasswortHashAufwandSetzen(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
}

void PasswortHashAufwandStandard()
{
    HashAufwand() = Aufwand{};
}

QString PasswortHash(const QString& passwort)
{
    if (passwort.isEmpty() || !SodiumBereit())
        return {};
    const QByteArray p = passwort.toUtf8();
    char ausgabe[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(ausgabe, p.constData(), size_t(p.size()), HashAufwand().ops, HashAufwand().mem) != 0)
        return {};
    return QString::fromLatin1(ausgabe);
}

bool IstPasswortHash(const QString& gespeichert)
{
    return gespeichert.startsWith(QStringLiteral("$argon2"));
}

bool PasswortVergleichen(const QString& gespeichert, const QString& eingabe)
{
    if (gespeichert.isEmpty())
        return eingabe.isEmpty();
    if (IstPasswortHash(gespeichert)) {
        if (!SodiumBereit())
            return false;
        const QByteArray h = gespeichert.toLatin1();
        const QByteArray p = eingabe.toUtf8();
        return crypto_pwhash_str_verify(h.constData(), p.constData(), size_t(p.size())) == 0;
    }
    return GleichKonstanteZeit(TextVerschlüsseln(gespeichert), eingabe);
}

QString PasswortSchlüssel(int16_t art)
{
    return QStringLiteral("VGStatus") + QString::number(art) + u':';
}

QString PasswortLesen(int16_t art)
{
    if (art == 1 && Val(EinstellungLesen(QStringLiteral("VersionsInfo"), QStringLiteral("0"))) < 16) {
        // Files of older versions keep the client password under the old key. Only a value that
        // is there is taken over, so a password set since then is never overwritten by nothing.
        const QString alt = EinstellungLesen(AlterSchlüssel, QString(), false, true);
        if (!alt.isEmpty())
            EinstellungSchreiben(PasswortSchlüssel(1), alt);
    }
    return EinstellungLesen(PasswortSchlüssel(art), QString(), false, true);
}

bool PasswortGesetzt(int16_t art)
{
    return !PasswortLesen(art).isEmpty();
}

bool PasswortPrüfen(int16_t art, const QString& eingabe)
{
    const QString gespeichert = PasswortLesen(art);
    if (!PasswortVergleichen(gespeichert, eingabe))
        return false;
    if (!gespeichert.isEmpty()) {
        bool neu = !IstPasswortHash(gespeichert);
        if (!neu) {
            const QByteArray h = gespeichert.toLatin1();
            neu = crypto_pwhash_str_needs_rehash(h.constData(), HashAufwand().ops, HashAufwand().mem) != 0;
        }
        if (neu)
            PasswortSpeichern(art, eingabe);
    }
    return true;
}

bool PasswortSpeichern(int16_t art, const QString& passwort)
{
    if (passwort.size() > PasswortHöchstlänge) {
        MsgBox(QStringLiteral("Das Passwort darf höchstens %1 Zeichen lang sein!").arg(PasswortHöchstlänge)
               + QStringLiteral("\r\r") + QStringLiteral("Das bisherige Passwort bleibt bestehen."));
        return false;
    }
    const QString hash = PasswortHash(passwort);
    if (!passwort.isEmpty() && hash.isEmpty())
        return false;   // hashing failed: keep what is stored
    EinstellungSchreiben(PasswortSchlüssel(art), hash);
    // The old key must not bring the old password back.
    if (art == 1 && !EinstellungLesen(AlterSchlüssel, QString(), false, true).isEmpty())
        EinstellungSchreiben(AlterSchlüssel, QString());
    return true;
}

// ---------------------------------------------------------------------------------------------

QString passwort::Entwurfstext()
{
    return QStringLiteral("Bitte geben Sie das Passwort ein, um die folgenden Aktionen durchführen zu können");
}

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

void passwort::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_F1) {
        Hilfe();
        return;
    }
    QDialog::keyPressEvent(ev);
}

void passwort::pswGegen(const QString& AnzeigeText, const QString& gespeichert)
{
    anmeldemodus_ = false;
    gespeichert_ = gespeichert;
    anzeigeText_ = Anzeigetext(AnzeigeText);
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
    resize(int(sizeHint().width() * 1.3), sizeHint().height());
    Combo1->clear();
    for (int16_t nn = 2; nn <= 21; ++nn)
        if (BenutzerPasswortGesetzt(nn))
            Combo1->addItem(BenutzerBezeichnung(nn), int(nn));
    Combo1->addItem(BenutzerBezeichnung(1), 1);
    Combo1->addItem(BenutzerBezeichnung(0), 0);
    Combo1->setCurrentIndex(0);
    Combo1->show();
    Command1->show();
    Label1->setText(QStringLiteral("Bitte wählen Sie einen der vorhandenen Benutzer aus.\n"
                                   "Durch das korrekte Passwort, falls dieses definiert ist, werden Sie als "
                                   "ordnungsgemäßer Benutzer angemeldet, mit einem falschen Passwort erfolgt "
                                   "die Anmeldung als Gast mit eingeschränkten Rechten."));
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
            return true;
        }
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

void passwort::reject()
{
    // The window has no way out but the entry.
}

void passwort::Absenden()
{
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
    if (Combo1->currentIndex() >= 0 && BenutzerPasswortPrüfen(nn, Text1->text())) {
        gewählt_ = nn;
        OffenerMandant().AdministratorAngemeldet = nn == 0;
        accept();
        return;
    }
    if (AnmeldungKorrigieren()) {
        Text1->setFocus();
        Text1->selectAll();
        return;
    }
    gewählt_ = 1;
    OffenerMandant().AdministratorAngemeldet = false;
    accept();
}

bool passwort::ok()
{
    const bool richtig = EingabePrüfen(art_, gespeichert_, Text1->text());
    if (!richtig)
        FalschesPasswortMelden();
    Text1->clear();
    hide();
    return richtig;
}

int16_t passwort::BenutzerZuweisen()
{
    OffenerMandant().Benutzerrechte = BenutzerrechteLaden(gewählt_);
    Text1->clear();
    hide();
    return 0;
}

// ---------------------------------------------------------------------------------------------

void PasswortSkriptSetzen(std::function<PasswortAntwort(const QString&)> skript)
{
    Skript() = std::move(skript);
}

bool PasswortAbfragen(int16_t art, const QString& anzeigeText)
{
    if (!PasswortGesetzt(art))
        return true;
    if (Skript() || OhneBildschirm()) {
        QString eingabe;
        if (Skript())
            eingabe = Skript()(Anzeigetext(anzeigeText)).Eingabe;
        else
            qCritical("Passwortabfrage ohne Bildschirm: als leere Eingabe behandelt");
        const bool richtig = PasswortPrüfen(art, eingabe);
        if (!richtig)
            FalschesPasswortMelden();
        return richtig;
    }
    passwort fenster(QApplication::activeWindow());
    fenster.psw(anzeigeText, art);
    fenster.exec();
    return fenster.ok();
}

int16_t BenutzerAnmeldungDurchführen()
{
    Mandantstatus& m = OffenerMandant();
    int16_t gewählt = 1;
    if (Skript() || OhneBildschirm()) {
        // At most a few corrections; an answer script that keeps giving a wrong entry ends as guest.
        for (int versuch = 0; versuch < 5; ++versuch) {
            PasswortAntwort a;
            if (Skript())
                a = Skript()(QStringLiteral("Benutzeranmeldung"));
            else {
                qCritical("Benutzeranmeldung ohne Bildschirm: Anmeldung als Gast");
                break;
            }
            // Only what the list offers: users 1 to 20 with a password, the guest, the administrator.
            const bool wählbar = a.Benutzer == 0 || a.Benutzer == 1 ||
                                 (a.Benutzer >= 2 && a.Benutzer <= 21 && BenutzerPasswortGesetzt(a.Benutzer));
            if (wählbar && BenutzerPasswortPrüfen(a.Benutzer, a.Eingabe)) {
                gewählt = a.Benutzer;
                break;
            }
            if (!AnmeldungKorrigieren())
                break;
        }
        m.AdministratorAngemeldet = gewählt == 0;
        m.Benutzerrechte = BenutzerrechteLaden(gewählt);
        return gewählt;
    }
    passwort fenster(QApplication::activeWindow());
    fenster.BenutzerAnmelden();
    fenster.exec();
    gewählt = fenster.GewählterBenutzer();
    fenster.BenutzerZuweisen();
    return gewählt;
}
