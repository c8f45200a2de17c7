/*
 * Modal mail dialog that collects a message and SMTP settings from the user and hands both back to
 * the caller; nothing is sent from here. The constructor fills the input widgets from the passed
 * values, and the widgets then hold the state until they are read again. The send button goes
 * through Prüfen(), which closes the dialog as accepted only when its checks pass.
 * MailDialogZeigen() wraps the whole run and copies the results out after acceptance, so a
 * cancelled dialog leaves the caller's data as it was.
 */
#include "platform/report/fenster/MailDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/Meldungen.h"

// Keeps a copy of the settings and of the attachment list, because not everything in them can be
// read back from widgets. Child widgets belong to their Qt parents and need no delete.
MailDialog::MailDialog(const Mailnachricht& n, const SmtpEinstellungen& e, const QString& hinweis, QWidget* parent)
    : QDialog(parent), vorgabe_(e), anhänge_(n.Anhänge)
{
    setObjectName(QStringLiteral("MailDialog"));
    setWindowTitle(QStringLiteral("E-Mail versenden"));

    auto* nachricht = new QGroupBox(QStringLiteral("Nachricht"), this);
    auto* nf = new QFormLayout(nachricht);
    MailAn = new QLineEdit(n.An, nachricht);
    MailAn->setObjectName(QStringLiteral("MailAn"));
    MailAn->setToolTip(QStringLiteral("Empfänger; mehrere Adressen durch Komma oder Semikolon trennen"));
    MailBetreff = new QLineEdit(n.Betreff, nachricht);
    MailBetreff->setObjectName(QStringLiteral("MailBetreff"));
    MailText = new QPlainTextEdit(n.Text, nachricht);
    MailText->setObjectName(QStringLiteral("MailText"));
    MailText->setMinimumHeight(90);
    QStringList namen;
    // The label shows bare file names, while the tooltip lists the full entries, one per line.
    // Attachments can't be edited here.
    for (const QString& a : n.Anhänge)
        namen << QFileInfo(a).fileName();
    MailAnhang = new QLabel(namen.isEmpty() ? QStringLiteral("(kein Anhang)") : namen.join(QStringLiteral(", ")), nachricht);
    MailAnhang->setObjectName(QStringLiteral("MailAnhang"));
    MailAnhang->setToolTip(n.Anhänge.join(QLatin1Char('\n')));
    nf->addRow(QStringLiteral("&An:"), MailAn);
    nf->addRow(QStringLiteral("&Betreff:"), MailBetreff);
    nf->addRow(QStringLiteral("&Text:"), MailText);
    nf->addRow(QStringLiteral("Anhang:"), MailAnhang);

    auto* server = new QGroupBox(QStringLiteral("Postausgangsserver (SMTP)"), this);
    auto* sf = new QFormLayout(server);
    SmtpServer = new QLineEdit(e.Server, server);
    SmtpServer->setObjectName(QStringLiteral("SmtpServer"));
    SmtpServer->setToolTip(QStringLiteral("Name des Postausgangsservers, z.B. smtp.example.de"));
    SmtpPort = new QSpinBox(server);
    SmtpPort->setObjectName(QStringLiteral("SmtpPort"));
    // The range must come before the value: a new QSpinBox ends at 99 and would clamp a port such
    // as 587.
    SmtpPort->setRange(1, 65535);
    // A port of zero or less counts as not set and is replaced by the usual port of the chosen
    // encryption.
    SmtpPort->setValue(e.Port > 0 ? e.Port : SmtpStandardport(e.Verschlüsselung));
    Verschlüsselung = new QComboBox(server);
    Verschlüsselung->setObjectName(QStringLiteral("Verschlüsselung"));
    // The enum value travels as item data, so selection and readback don't depend on the order of
    // the entries.
    for (const auto v : {SmtpVerschlüsselung::StartTls, SmtpVerschlüsselung::Tls, SmtpVerschlüsselung::Keine})
        Verschlüsselung->addItem(SmtpVerschlüsselungText(v), int(v));
    Verschlüsselung->setCurrentIndex(Verschlüsselung->findData(int(e.Verschlüsselung)));
    Verschlüsselung->setToolTip(QStringLiteral("STARTTLS (meist Port 587) oder SSL/TLS (meist Port 465); "
                                                  "ohne Verschlüsselung wird kein Kennwort über das Netz gesendet"));
    // Created without a parent; addRow() below hands the layout over to the form.
    auto* portzeile = new QHBoxLayout;
    portzeile->addWidget(SmtpPort);
    portzeile->addWidget(new QLabel(QStringLiteral("Verschlüsselung:"), server));
    portzeile->addWidget(Verschlüsselung, 1);
    SmtpBenutzer = new QLineEdit(e.Benutzer, server);
    SmtpBenutzer->setObjectName(QStringLiteral("SmtpBenutzer"));
    SmtpKennwort = new QLineEdit(e.Kennwort, server);
    SmtpKennwort->setObjectName(QStringLiteral("SmtpKennwort"));
    SmtpKennwort->setEchoMode(QLineEdit::Password);
    SmtpKennwort->setToolTip(QStringLiteral("Das Kennwort wird nicht gespeichert; es gilt bis zum Programmende."));
    SmtpAbsender = new QLineEdit(e.Absender, server);
    SmtpAbsender->setObjectName(QStringLiteral("SmtpAbsender"));
    SmtpAbsender->setToolTip(QStringLiteral("Absenderadresse; leer: der Benutzername"));
    sf->addRow(QStringLiteral("&Server:"), SmtpServer);
    sf->addRow(QStringLiteral("Port:"), portzeile);
    sf->addRow(QStringLiteral("Ben&utzer:"), SmtpBenutzer);
    sf->addRow(QStringLiteral("&Kennwort:"), SmtpKennwort);
    sf->addRow(QStringLiteral("Absen&der:"), SmtpAbsender);

    // A port left at the usual one of the old encryption follows the new encryption.
    QObject::connect(Verschlüsselung, &QComboBox::currentIndexChanged, this, [this](int) {
        // Connected only after the initial selection, so opening the dialog does not alter a
        // stored port. If 587 and 465 are the usual ports for STARTTLS and TLS, switching to TLS
        // turns 587 into 465, whereas a custom 2525 matches no usual port and stays.
        const auto neu = SmtpVerschlüsselung(Verschlüsselung->currentData().toInt());
        for (const auto v : {SmtpVerschlüsselung::StartTls, SmtpVerschlüsselung::Tls, SmtpVerschlüsselung::Keine})
            if (SmtpPort->value() == SmtpStandardport(v)) {
                SmtpPort->setValue(SmtpStandardport(neu));
                // Stop after the first match, since the port has just been changed and a further
                // comparison would test the new value.
                break;
            }
    });

    Hinweis = new QLabel(hinweis, this);
    Hinweis->setObjectName(QStringLiteral("Hinweis"));
    Hinweis->setWordWrap(true);
    Hinweis->setStyleSheet(QStringLiteral("color: #b00000;"));
    // A hidden label takes no room in the layout, so without a hint the dialog's height computed
    // below is smaller.
    Hinweis->setVisible(!hinweis.isEmpty());
    Hinweis->setText(QString(hinweis).replace(QLatin1Char('\r'), QLatin1Char('\n')));

    auto* knöpfe = new QDialogButtonBox(this);
    Senden = knöpfe->addButton(QStringLiteral("&Senden"), QDialogButtonBox::AcceptRole);
    Senden->setObjectName(QStringLiteral("Senden"));
    Senden->setDefault(true);
    Abbruch = knöpfe->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    Abbruch->setObjectName(QStringLiteral("Abbruch"));
    // Goes through Prüfen() rather than straight to accept(), so that faulty input keeps the
    // dialog open.
    QObject::connect(Senden, &QPushButton::clicked, this, [this] { Prüfen(); });
    QObject::connect(Abbruch, &QPushButton::clicked, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addWidget(nachricht, 1);
    l->addWidget(server);
    l->addWidget(Hinweis);
    l->addWidget(knöpfe);
    resize(560, sizeHint().height());
    // With a hint and a known user the cursor starts in the password field, otherwise at the
    // recipient.
    if (!hinweis.isEmpty() && !e.Benutzer.isEmpty())
        SmtpKennwort->setFocus();
    else
        MailAn->setFocus();
}

// Recipient, subject and text come from the widgets, the attachments from the stored list, as the
// label has only their names.
Mailnachricht MailDialog::Nachricht() const
{
    return {MailAn->text().trimmed(), MailBetreff->text(), MailText->toPlainText(), anhänge_};
}

SmtpEinstellungen MailDialog::Server() const
{
    // Starting from the original settings preserves members that have no input field here.
    SmtpEinstellungen e = vorgabe_;
    e.Server = SmtpServer->text().trimmed();
    e.Port = SmtpPort->value();
    e.Verschlüsselung = SmtpVerschlüsselung(Verschlüsselung->currentData().toInt());
    e.Benutzer = SmtpBenutzer->text().trimmed();
    // Not trimmed, unlike the other text fields, since spaces can be part of a password.
    e.Kennwort = SmtpKennwort->text();
    e.Absender = SmtpAbsender->text().trimmed();
    return e;
}

// Checks server, recipient, login and sender in that order and reports only the first problem. A
// set feld marks failure and names the input that gets the focus.
void MailDialog::Prüfen()
{
    QString fehler;
    QStringList adressen;
    QLineEdit* feld = nullptr;
    if (SmtpServer->text().trimmed().isEmpty()) {
        fehler = QStringLiteral("Bitte tragen Sie den Postausgangsserver ein.");
        feld = SmtpServer;
    } else if (!MailAdressenLesen(MailAn->text(), adressen, fehler) || adressen.isEmpty()) {
        // A message already supplied by MailAdressenLesen() takes precedence over the general one.
        if (fehler.isEmpty())
            fehler = QStringLiteral("Bitte tragen Sie einen Empfänger ein.");
        feld = MailAn;
    } else if (!SmtpBenutzer->text().trimmed().isEmpty() && SmtpKennwort->text().isEmpty()) {
        fehler = QStringLiteral("Bitte geben Sie das Kennwort für die Anmeldung ein.");
        feld = SmtpKennwort;
    } else {
        // An empty sender falls back to the user name, which must then itself be readable as an
        // address.
        const QString absender = SmtpAbsender->text().trimmed().isEmpty() ? SmtpBenutzer->text() : SmtpAbsender->text();
        if (!MailAdressenLesen(absender, adressen, fehler) || adressen.size() != 1) {
            if (fehler.isEmpty())
                fehler = QStringLiteral("Bitte tragen Sie die Absenderadresse ein.");
            feld = SmtpAbsender;
        }
    }
    if (feld) {
        MsgBox(fehler, vbOKOnly | vbExclamation, QStringLiteral("E-Mail versenden"));
        feld->setFocus();
        return;
    }
    accept();
}

// Returns 0 after acceptance and -99 if no window can be shown or the user cancels; the caller
// can't tell these two apart. n and e are overwritten only in the first case.
int MailDialogZeigen(Mailnachricht& n, SmtpEinstellungen& e, const QString& hinweis)
{
    if (!FensterAnzeigbar())
        return -99;
    MailDialog d(n, e, hinweis, QApplication::activeWindow());
    if (d.exec() != QDialog::Accepted)
        return -99;
    n = d.Nachricht();
    e = d.Server();
    return 0;
}
