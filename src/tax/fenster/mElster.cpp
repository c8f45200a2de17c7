/*
 * Collects the sender, recipient and adviser data for an advance VAT return, an extension
 * application or a special prepayment, checks them and hands them to the ELSTER library for
 * sending or for a protocol alone. Daten has to run before the window is shown, because showEvent
 * starts Laden, which sets up the fields by kind and year, and then queues Aktivieren for the
 * certificate. Changed input goes through EingabenPruefen, which releases or locks the two
 * transmission buttons. Those reach Uebertragen by way of Befehl, and lauf_ carries certificate,
 * PIN, proxy and title into the run. Closing ends in Entladen, which saves the settings and shuts
 * the library down.
 */
#include "tax/fenster/mElster.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "base/Programmversion.h"
#include "base/Uhr.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/Meldungen.h"
#include "reports/fenster/Fensterhilfe.h"
#include "tax/elster/ElsterEingaben.h"
#include "tax/elster/ElsterEinstellungen.h"
#include "tax/elster/ElsterErsatz.h"
#include "tax/elster/ElsterHilfen.h"
#include "tax/fenster/ElsterDialoge.h"
#include "ui/Tabfolge.h"

namespace {

// First key of the ini entries read in Laden and Uebertragen and written in Entladen. Reading and
// writing must use the same text, or saved values would not be found again.
const QString Anwendung = QStringLiteral("QZ-Buch für Windows");
// Line break of the message texts; the balloon hints in the constructor carry the same bare
// carriage return inside their literals.
const QString CR = QStringLiteral("\r");

// The object name follows the pattern TDBText1(4) for field 4. EingabenPruefen moves the focus
// with findChild on such a name, so a changed pattern would stop the focus from reaching the
// field.
QLineEdit* Feld(QWidget* w, int i, const QString& tipp)
{
    auto* f = new QLineEdit(w);
    f->setObjectName(QStringLiteral("TDBText1(%1)").arg(i));
    f->setToolTip(tipp);
    return f;
}

// The tooltip may be left out. ElsterMeldungenAusblenden and ManuelleBearbeitung do so because
// they get a longer balloon hint through mHinweise.
QCheckBox* Kasten(QWidget* w, const QString& name, const QString& text, const QString& tipp = {})
{
    auto* c = new QCheckBox(text, w);
    c->setObjectName(name);
    c->setToolTip(tipp);
    return c;
}

// The index is the month less one, so period 3 reads entry 2, "März". The umlaut makes
// QString::fromUtf8 necessary where the table is read.
const char* const Monate[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"};

}  // namespace

// Builds controls, layouts and connections without reading any data. Kind and year are not known
// yet, so whatever depends on them is left to Laden.
mElster::mElster(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mElster"));
    setWindowTitle(QStringLiteral("Elster-Datenübergabe"));
    // Parent of the whole content. After a successful transmission Uebertragen walks the children
    // of this widget to lock them, so a control placed outside it would stay usable.
    C1Elastic1 = new QWidget(this);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    LblTitel = new QLabel(C1Elastic1);
    LblTitel->setObjectName(QStringLiteral("LblTitel"));
    LblTitel->setAlignment(Qt::AlignCenter);

    const char* rahmen[] = {"Ihre Absenderangaben", "Empfänger-Finanzamt / Übertragungsoptionen", "Beraterangaben",
                            "Optionen Protokolldruck nach Übertragung", "PDF-Anzeige für Protokolldruck"};
    // The later code addresses the frames by these positions: 0 sender, 1 recipient and options, 2
    // adviser, 3 printing, 4 protocol display. The order of the titles must therefore stay.
    for (int i = 0; i < 5; ++i) {
        C1Elastic2[size_t(i)] = new QGroupBox(QString::fromUtf8(rahmen[i]), C1Elastic1);
        C1Elastic2[size_t(i)]->setObjectName(QStringLiteral("C1Elastic2(%1)").arg(i));
    }
    const char* tipps[] = {"Absendername", "Absenderstrasse u. Haus-Nr", "Absender-PLZ", "Absender-Ort",
                           "Steuer-Nr des Absenders, Aufbau nach amtlicher Vorgabe", "Ergänzungstext Beratername", "Ergänzungstext Beraterberuf",
                           "Ergänzungstext Telefonvorwahl", "Ergänzungstext Telefonnummer", "Ergänzungstext Mandantname des Beraters",
                           "Begründung für die manuelle Bearbeitung im Finanzamt"};
    for (int i = 0; i < 11; ++i) {
        // Fields 0 to 4 belong to the sender, 5 to 9 to the adviser, and 10, the reason for manual
        // handling, to the recipient frame. Field 7, for example, fails the first test, passes the
        // second and lands in frame 2.
        QWidget* eltern = i <= 4 ? C1Elastic2[0] : i <= 9 ? C1Elastic2[2] : C1Elastic2[1];
        TDBText1[size_t(i)] = Feld(eltern, i, QString::fromUtf8(tipps[i]));
        // Laden fills the fields through setText, which fires this signal too. Until geladen_ is
        // set no check runs on half-filled data. The argument false leaves the focus where the
        // user is typing.
        connect(TDBText1[size_t(i)], &QLineEdit::textChanged, this, [this] {
            if (geladen_)
                EingabenPruefen(false);
        });
    }
    // The same limit is promised to the user in the hint of ManuelleBearbeitungListe.
    TDBText1[10]->setMaxLength(180);
    // More than a display: EingabenPruefen writes the converted tax number here, and Uebertragen
    // reads it back from the label as the number to send.
    LblSteuerNr = new QLabel(C1Elastic2[0]);
    LblSteuerNr->setObjectName(QStringLiteral("LblSteuerNr"));

    // Sender.
    auto* a = new QGridLayout(C1Elastic2[0]);
    a->addWidget(new QLabel(QStringLiteral("Name"), C1Elastic2[0]), 0, 0);
    a->addWidget(TDBText1[0], 0, 1, 1, 2);
    a->addWidget(new QLabel(QStringLiteral("Strasse, Haus-Nr"), C1Elastic2[0]), 1, 0);
    a->addWidget(TDBText1[1], 1, 1, 1, 2);
    a->addWidget(new QLabel(QStringLiteral("PLZ, Ort"), C1Elastic2[0]), 2, 0);
    a->addWidget(TDBText1[2], 2, 1);
    a->addWidget(TDBText1[3], 2, 2);
    a->addWidget(new QLabel(QStringLiteral("Steuer-Nr"), C1Elastic2[0]), 3, 0);
    a->addWidget(TDBText1[4], 3, 1, 1, 2);
    a->addWidget(new QLabel(QStringLiteral("ELSTER-Form"), C1Elastic2[0]), 4, 0);
    a->addWidget(LblSteuerNr, 4, 1, 1, 2);
    a->setColumnStretch(2, 1);
    TDBText1[2]->setMinimumWidth(70);
    TDBText1[2]->setMaximumWidth(90);
    C1Elastic2[0]->setMinimumWidth(400);

    // Recipient and options.
    QGroupBox* e = C1Elastic2[1];
    Bundesland = new QComboBox(e);
    Bundesland->setObjectName(QStringLiteral("Bundesland"));
    Bundesland->setToolTip(QStringLiteral("Auswahl Bundesland für das Empfänger-Finanzamt"));
    Finanzamt = new QComboBox(e);
    Finanzamt->setObjectName(QStringLiteral("Finanzamt"));
    Finanzamt->setToolTip(QStringLiteral("Auswahl Finanzamt für das Empfänger-Finanzamt"));
    ManuelleBearbeitung = Kasten(e, QStringLiteral("ManuelleBearbeitung"), QStringLiteral("Manuelle Bearbeitung nach AO § 150"));
    ManuelleBearbeitungListe = new QComboBox(e);
    ManuelleBearbeitungListe->setObjectName(QStringLiteral("ManuelleBearbeitungListe"));
    ElsterMeldungenAusblenden = Kasten(e, QStringLiteral("ElsterMeldungenAusblenden"), QStringLiteral("Elster-Meldungen nicht anzeigen"));
    mHinweise.Setzen(ElsterMeldungenAusblenden, QStringLiteral("Einstellung, dass die Meldungen von Elster für den Versand bzw. Übertragung\r"
                                                               "ausgeblendet werden sollen."));
    // The two hints belong to alternative controls for the same request. Laden shows one or the
    // other according to the year.
    mHinweise.Setzen(ManuelleBearbeitung,
                     QStringLiteral("Einstellung, dass eine manuelle Bearbeitung im Finanzamt veranlasst werden soll.\r"
                                    "Bitte beachten Sie, dass sobald diese Einstellung gemacht wird, gemäß Vorgabe\r"
                                    "der AO der Fall von der automatisierten Fallverarbeitung ausgesteuert wird und\r"
                                    "sodann eine gründliche manuelle Fallprüfung durch den Sachbearbeiter im \r"
                                    "Finanzamt (Amtsträger) ausgelöst wird.\r"
                                    "\r"
                                    "Der Gesetzgeber weist ausdrücklich darauf hin, diese Einstellung ausschließlich in\r"
                                    "begründeten Fällen vorzunehmen. Außerdem ist zwingend eine kurze Begründung\r"
                                    "in Textform anzugeben."));
    mHinweise.Setzen(ManuelleBearbeitungListe,
                     QStringLiteral("Eine Auswahl ist nur vorzunehmen, wenm eine der folgenden Sachverhalte vorliegt:\r"
                                    "\r"
                                    "- Es konnten steuererhebliche Sachverhalte nicht erklärt werden\r"
                                    "- Es wird bewusst eine von der Verwaltungsauffassung abweichende Rechtsauffassung vertreten\r"
                                    "- Es sollen Sachverhalte personell vertieft geprüft werden\r"
                                    "- Es liegen mehrere der vorgenannten Gründe vor\r"
                                    "\r"
                                    "Der Gesetzgeber weist ausdrücklich darauf hin, diese Einstellung ausschließlich in\r"
                                    "begründeten Fällen vorzunehmen. Außerdem ist zwingend eine kurze Begründung\r"
                                    "in Textform anzugeben (max. 180 Zeichen)."),
                     QStringLiteral("Ergänzende Angaben zur Steueranmeldung"));
    EinzugWiderruf = Kasten(e, QStringLiteral("EinzugWiderruf"), QStringLiteral("Einzugsermächtigung widerrufen"),
                            QStringLiteral("Die Einzugsermächtigung wird ausnahmsweise für diesen Voranmeldungszeitraum widerrufen"));
    Verrechnung = Kasten(e, QStringLiteral("Verrechnung"), QStringLiteral("Verrechnung Erstattungsbetrag erwünscht"),
                         QStringLiteral("Verrechnung des Erstattungsbetrages erwünscht / Erstattungsbetrag ist abgetreten"));
    BelegeBeigefuegt = Kasten(e, QStringLiteral("BelegeBeigefügt"), QStringLiteral("Belege"),
                              QStringLiteral("Belege (Verträge, Rechnungen, Erläuterungen usw.) werden gesondert eingereicht"));
    BerichtigteAnmeldung = Kasten(e, QStringLiteral("BerichtigteAnmeldung"), QStringLiteral("Berichtigte Anmeldung"),
                                  QStringLiteral("Übertragung als berichtigte Anmeldung"));
    Dauerfristverlaengerung = Kasten(e, QStringLiteral("Dauerfristverlängerung"), QStringLiteral("Antrag auf Dauerfristverlängerung"),
                                     QStringLiteral("Antrag auf Dauerfristverlängerung statt Sondervorauszahlung übertragen"));
    auto* b = new QGridLayout(e);
    b->addWidget(new QLabel(QStringLiteral("Bundesland"), e), 0, 0);
    b->addWidget(Bundesland, 0, 1, 1, 2);
    b->addWidget(new QLabel(QStringLiteral("Finanzamt"), e), 1, 0);
    b->addWidget(Finanzamt, 1, 1, 1, 2);
    b->addWidget(BerichtigteAnmeldung, 2, 0);
    b->addWidget(BelegeBeigefuegt, 2, 1);
    b->addWidget(Dauerfristverlaengerung, 2, 2);
    b->addWidget(EinzugWiderruf, 3, 0);
    b->addWidget(Verrechnung, 3, 1);
    b->addWidget(ElsterMeldungenAusblenden, 3, 2);
    b->addWidget(ManuelleBearbeitung, 4, 0, 1, 3);
    b->addWidget(ManuelleBearbeitungListe, 5, 0, 1, 3);
    auto* begründung = new QLabel(QStringLiteral("Begründung für die manuelle Bearbeitung"), e);
    // Laden looks this label up by its name to change its text and its visibility, so the string
    // must be the same there.
    begründung->setObjectName(QStringLiteral("TDBText1(10)Beschriftung"));
    b->addWidget(begründung, 6, 0);
    b->addWidget(TDBText1[10], 6, 1, 1, 2);
    b->setColumnStretch(2, 1);

    // Adviser.
    auto* c = new QGridLayout(C1Elastic2[2]);
    c->addWidget(new QLabel(QStringLiteral("Name"), C1Elastic2[2]), 0, 0);
    c->addWidget(TDBText1[5], 0, 1, 1, 2);
    c->addWidget(new QLabel(QStringLiteral("Beruf"), C1Elastic2[2]), 1, 0);
    c->addWidget(TDBText1[6], 1, 1, 1, 2);
    c->addWidget(new QLabel(QStringLiteral("Vorwahl, Tel."), C1Elastic2[2]), 2, 0);
    c->addWidget(TDBText1[7], 2, 1);
    c->addWidget(TDBText1[8], 2, 2);
    c->addWidget(new QLabel(QStringLiteral("Mandant"), C1Elastic2[2]), 3, 0);
    c->addWidget(TDBText1[9], 3, 1, 1, 2);
    TDBText1[7]->setMinimumWidth(70);
    TDBText1[7]->setMaximumWidth(90);

    // Print options and protocol display.
    DruckDialog = Kasten(C1Elastic2[3], QStringLiteral("DruckDialog"), QStringLiteral("Druckdialog anzeigen"),
                         QStringLiteral("Anzeige eines Druckdialogs vor Druckbeginn"));
    // This default stands when no ElsterDruckdialog setting has been saved.
    DruckDialog->setChecked(true);
    Kopien = new QSpinBox(C1Elastic2[3]);
    Kopien->setObjectName(QStringLiteral("Kopien"));
    // The range also corrects stored values: Laden passes the saved number to setValue, which
    // turns 0 or a text that is no number into 1, and 150 into 99.
    Kopien->setRange(1, 99);
    Kopien->setToolTip(QStringLiteral("Kopienanzahl für den Protokolldruck"));
    auto* d = new QHBoxLayout(C1Elastic2[3]);
    d->addWidget(DruckDialog);
    auto* kopienText = new QLabel(QStringLiteral("&Kopien"), C1Elastic2[3]);
    kopienText->setBuddy(Kopien);
    d->addWidget(kopienText);
    d->addWidget(Kopien);
    d->addStretch();
    // The position is the value saved as ElsterPDFAnzeige and the number that OptionGewaehlt and
    // ProtokollAusgeben go by. Reordering the texts would give saved settings another meaning.
    const char* optionen[] = {"Aus", "Intern", "Extern", "Intern (LL)"};
    auto* o = new QHBoxLayout(C1Elastic2[4]);
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(optionen[i]), C1Elastic2[4]);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // The clicked signal comes from the user and not from setChecked, which is why Laden calls
        // OptionGewaehlt itself after restoring the choice.
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionGewaehlt(i); });
        o->addWidget(Option1[size_t(i)]);
    }
    ProtokollOptionenHinweise(mHinweise, Option1);

    // The position of a caption is the command number that Befehl switches on. The order on screen
    // is set separately, in the button row further down.
    const char* knöpfe[] = {"Schließen", "Übertragung vornehmen", "Nur Protokollausdruck (ohne Übertragung)", "Proxy...", "Elster-Versionsinfo",
                            "Authentifizierung"};
    const char* knopfTipps[] = {"", "Übertragung starten mit anschließendem Protokolldruck", "Protokolldruck durchführen (Keine Übertragung)",
                                "Proxy-Einstellungen konfigurieren", "Elster-Versionsinformationen anzeigen",
                                "Elster-Authentifizierungsangaben einstellen"};
    for (int i = 0; i < 6; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i]), C1Elastic1);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(knopfTipps[i]));
        // Without this, QDialog could treat a button as the default and press it when Enter is
        // typed in a field. Here Enter is meant to move to the next control, see keyPressEvent.
        Command1[size_t(i)]->setAutoDefault(false);
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Befehl(i); });
    }
    AuthStatus = new QLabel(C1Elastic1);
    AuthStatus->setObjectName(QStringLiteral("AuthStatus"));
    StatusInfo = new QLabel(C1Elastic1);
    StatusInfo->setObjectName(QStringLiteral("StatusInfo"));
    StatusInfo->setWordWrap(true);
    StatusInfo->setFrameShape(QFrame::StyledPanel);
    StatusInfo->setMinimumHeight(40);

    // The activated signal reports a choice by the user, not a setCurrentIndex in code. Laden
    // therefore has to call FinanzaemterLaden itself after restoring the state.
    connect(Bundesland, &QComboBox::activated, this, [this] { FinanzaemterLaden(); });
    connect(Finanzamt, &QComboBox::activated, this, [this] { EingabenPruefen(false); });
    // This handler and the next one both release the reason field. They do not compete, since the
    // box is shown for 2017 to 2025 and the list from 2026 on.
    connect(ManuelleBearbeitung, &QCheckBox::toggled, this, [this](bool an) { TDBText1[10]->setEnabled(an); });
    // Entry 0 says that there is nothing to add, so the reason is released from entry 1 on. An
    // empty list reports -1 and keeps the field locked.
    connect(ManuelleBearbeitungListe, &QComboBox::currentIndexChanged, this, [this](int i) { TDBText1[10]->setEnabled(i > 0); });
    // Switches a special prepayment to an extension application and back, which changes the kind
    // that is sent and the title. For an advance return the kind must not change, hence the early
    // exit. Laden triggers this handler as well when it ticks the box for a window opened as an
    // extension.
    connect(Dauerfristverlaengerung, &QCheckBox::toggled, this, [this](bool an) {
        if (mArt == UStVAAnmeldeart::Voranmeldung)
            return;
        mArt = an ? UStVAAnmeldeart::Dauerfristverlaengerung : UStVAAnmeldeart::Sondervorauszahlung;
        TitelSetzen(false);
        for (QCheckBox* k : {BerichtigteAnmeldung, Verrechnung, EinzugWiderruf})
            k->setEnabled(mArt == UStVAAnmeldeart::Sondervorauszahlung);
    });

    auto* links = new QVBoxLayout;
    links->addWidget(C1Elastic2[0]);
    links->addWidget(C1Elastic2[2]);
    links->addStretch();
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(C1Elastic2[1]);
    rechts->addWidget(C1Elastic2[3]);
    rechts->addWidget(C1Elastic2[4]);
    rechts->addStretch();
    auto* mitte = new QHBoxLayout;
    // The stretch factors 2 and 3 give the left column two fifths of the width and the right
    // column three fifths.
    mitte->addLayout(links, 2);
    mitte->addLayout(rechts, 3);
    auto* knopfzeile = new QHBoxLayout;
    for (int i : {3, 4, 5})
        knopfzeile->addWidget(Command1[size_t(i)]);
    knopfzeile->addWidget(AuthStatus);
    knopfzeile->addStretch();
    for (int i : {1, 2, 0})
        knopfzeile->addWidget(Command1[size_t(i)]);
    auto* innen = new QVBoxLayout(C1Elastic1);
    innen->addWidget(LblTitel);
    innen->addLayout(mitte, 1);
    innen->addWidget(StatusInfo);
    innen->addLayout(knopfzeile);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(C1Elastic1);
    resize(1100, 600);
    HilfetasteEinrichten(this, 241);
    // Tab follows the window as it is read: the sender and the adviser at the left, the recipient
    // with the options and the protocol settings at the right, then the buttons from left to right.
    Tabfolge({TDBText1[0], TDBText1[1], TDBText1[2], TDBText1[3], TDBText1[4], TDBText1[5], TDBText1[6], TDBText1[7], TDBText1[8],
              TDBText1[9], Bundesland, Finanzamt, BerichtigteAnmeldung, BelegeBeigefuegt, Dauerfristverlaengerung, EinzugWiderruf,
              Verrechnung, ElsterMeldungenAusblenden, ManuelleBearbeitung, ManuelleBearbeitungListe, TDBText1[10], DruckDialog, Kopien,
              Option1[0], Option1[1], Option1[2], Option1[3], Command1[3], Command1[4], Command1[5], Command1[1], Command1[2],
              Command1[0]});
}

// Covers a window that is destroyed without passing through done. After a normal close the call
// returns at once because entladen_ is set. The fields can still be read here, as Qt deletes child
// widgets later, in the base class destructor.
mElster::~mElster()
{
    Entladen();
}

// Must be called before the window is shown: Laden runs on the first show and decides by kind and
// year which options are visible or locked. A later call would change the values without updating
// the controls.
void mElster::Daten(const QFont& schrift, const ArrayObjekt* wertArray, Currency summenwert, int16_t jahr, int16_t zeitraum, int16_t art)
{
    mSummenwert = summenwert;
    mJahr = jahr;
    mZeitraum = zeitraum;
    // Months come as 1 to 12 and quarters as 41 to 44, so 42 becomes "2. Quartal". Any other
    // number leaves the text as it was.
    if (zeitraum >= 1 && zeitraum <= 12)
        mZeitraumText = QString::fromUtf8(Monate[zeitraum - 1]);
    else if (zeitraum >= 41 && zeitraum <= 44)
        mZeitraumText = QString::number(zeitraum - 40) + QStringLiteral(". Quartal");
    mArt = art;
    // Kinds above 1 carry no month or quarter. The text is cleared after it was set above, since
    // it goes into both the title and the name of the protocol file.
    if (mArt > 1)
        mZeitraumText.clear();
    mSchrift = schrift;
    mKennzahlen = wertArray;
}

// Laden runs before the window is painted, so the user sees filled fields. Aktivieren may open
// message boxes and is queued with a zero timer, which lets the window appear first. With this as
// context the call is dropped if the window is destroyed before.
void mElster::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!geladen_)
        Laden();
    if (!mAktiviert)
        QTimer::singleShot(0, this, [this] { Aktivieren(); });
}

// Fills the window once, from saved settings first and from the client's master data where nothing
// is saved. geladen_ stays false until the end, which keeps the many changes from starting checks.
void mElster::Laden()
{
    // Has to come before the first use of Eric(), which needs the library in place.
    if (!ElsterbibliothekVorhanden())
        ElsterbibliothekEinrichten();
    const Mandantangaben m = ElsterMandantangaben();
    // A saved value wins over the default, but an empty one counts as not saved. If the user
    // clears the name and closes, the next opening offers the client's name again.
    auto lesen = [](const char* schlüssel, const QString& vorgabe) {
        const QString w = EinstellungLesen(QString::fromLatin1(schlüssel));
        return w.isEmpty() ? vorgabe : w;
    };
    TDBText1[0]->setText(lesen("ElsterAbsenderName", m.Adresse2));
    TDBText1[1]->setText(lesen("ElsterAbsenderStrasse", m.Adresse3));
    // The address line is expected to start with a five-digit postcode. "12345 Musterstadt" gives
    // "12345" here and, after trimming the blank, "Musterstadt" for the town below.
    TDBText1[2]->setText(lesen("ElsterAbsenderPLZ", m.Adresse5.left(5)));
    TDBText1[3]->setText(lesen("ElsterAbsenderOrt", m.Adresse5.mid(5).trimmed()));
    TDBText1[4]->setText(lesen("ElsterSteuerNr", m.SteuerNr));
    const char* berater[] = {"ElsterBeraterName", "ElsterBeraterBeruf", "ElsterBeraterVorwahl", "ElsterBeraterTelefon", "ElsterBeraterMandant"};
    // The adviser keys go to fields 5 to 9 in the order of the array. There is no master data to
    // fall back on, so a missing setting leaves the field empty.
    for (int i = 0; i < 5; ++i)
        TDBText1[size_t(5 + i)]->setText(lesen(berater[i], QString()));

    bool ok = false;
    const int anzeige = IniLesen(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterPDFAnzeige"), QStringLiteral("3")).toInt(&ok);
    // A text that is no number or lies outside 0 to 3 is passed over, which also protects the
    // array index below.
    if (ok && anzeige >= 0 && anzeige <= 3) {
        Option1[size_t(anzeige)]->setChecked(true);
        OptionGewaehlt(anzeige);
    }
    ElsterMeldungenAusblenden->setChecked(
        IniLesen(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterMeldungenAusblenden"), QStringLiteral("0")) == QLatin1String("1"));

    // Opens the library session that the queries below need; Entladen ends it with EricBeende.
    Eric().EricInitialisiere(Programm().Programmverzeichnis, Programm().Datenverzeichnis);
    Elsterbibliothek& e = Eric();
    const int32_t p = e.EricRueckgabepufferErzeugen();
    e.EricHoleFinanzamtLandNummern(p);
    const QString länder = EricPufferLesen(p, true);
    // Walks through the XML text by searching for the opening tag. The closing bracket in the
    // search text matters: without it <FinanzamtLandNummer> would match too and each state would
    // be found twice. Starting again at pos + 1 steps past the tag just handled.
    for (qsizetype pos = länder.indexOf(QStringLiteral("<FinanzamtLand>"), 0, Qt::CaseInsensitive); pos >= 0;
         pos = länder.indexOf(QStringLiteral("<FinanzamtLand>"), pos + 1, Qt::CaseInsensitive)) {
        const QString block = TextZwischen(länder.mid(pos), QStringLiteral("<FinanzamtLand>"), QStringLiteral("</FinanzamtLand>"));
        // Number and name are appended in the same pass, so row n of the combo box belongs to
        // mLandNummern[n]. Sorting or filtering one of them alone would send the wrong office.
        mLandNummern << TextZwischen(block, QStringLiteral("<FinanzamtLandNummer>"), QStringLiteral("</FinanzamtLandNummer>"));
        Bundesland->addItem(Utf8Dekodieren(TextZwischen(block, QStringLiteral("<Name>"), QStringLiteral("</Name>"))));
    }
    // Qt selects the first row when an item is added to an empty combo box. Resetting to -1 keeps
    // that from looking like a choice by the user.
    Bundesland->setCurrentIndex(-1);
    Finanzamt->setCurrentIndex(-1);
    // The saved value is the row in the list, not the number of the state. The range test covers a
    // list that has become shorter, or is empty, since the value was saved.
    const int land = EinstellungLesen(QStringLiteral("ElsterBundesland")).toInt(&ok);
    if (ok && land >= 0 && land < Bundesland->count()) {
        Bundesland->setCurrentIndex(land);
        // The offices of the restored state must be in the box before the saved office row can be
        // checked against its count.
        FinanzaemterLaden();
        const int amt = EinstellungLesen(QStringLiteral("ElsterFinanzamt")).toInt(&ok);
        if (ok && amt >= 0 && amt < Finanzamt->count())
            Finanzamt->setCurrentIndex(amt);
    }
    const QString druckdialog = EinstellungLesen(QStringLiteral("ElsterDruckdialog"));
    // An empty setting means nothing has been saved yet; converting it would give 0 and untick the
    // box against its default.
    if (!druckdialog.isEmpty())
        DruckDialog->setChecked(druckdialog.toInt() != 0);
    const QString kopien = EinstellungLesen(QStringLiteral("ElsterDruckKopien"));
    if (!kopien.isEmpty())
        Kopien->setValue(kopien.toInt());
    ElsterProxyUebernehmen(lauf_);

    TitelSetzen(false);
    // Ticking the box runs the toggled handler, which sets the kind to the same value again and
    // locks three of these boxes once more. BelegeBeigefuegt is not part of that handler and has
    // to be locked here.
    if (mArt == UStVAAnmeldeart::Dauerfristverlaengerung) {
        for (QCheckBox* k : {BerichtigteAnmeldung, BelegeBeigefuegt, Verrechnung, EinzugWiderruf})
            k->setEnabled(false);
        Dauerfristverlaengerung->setChecked(true);
    }
    if (mArt == UStVAAnmeldeart::Voranmeldung)
        Dauerfristverlaengerung->setEnabled(false);
    // Uebertragen also asks for visibility, so a hidden box cannot add the mark for attached
    // documents to the return.
    BelegeBeigefuegt->setVisible(mArt == UStVAAnmeldeart::Voranmeldung && mJahr >= 2006);
    // Before 2017 neither control is shown, from 2017 to 2025 the box, and from 2026 the list. For
    // 2025 the box is visible and the list hidden; for 2026 it is the other way round. The same
    // limits appear in Befehl and Uebertragen and must be changed together.
    ManuelleBearbeitung->setVisible(mJahr >= 2017 && mJahr <= 2025);
    ManuelleBearbeitungListe->setVisible(mJahr >= 2026);
    if (mJahr >= 2026) {
        // Uebertragen sends the row number as ManuelleBearbeitungGrund, so the order of these
        // texts is part of the data and row 0 has to remain the entry for no request.
        ManuelleBearbeitungListe->addItems({QStringLiteral("Keine ergänzenden Angaben zur Steueranmeldung"),
                                            QStringLiteral("Es konnten steuererhebliche Sachverhalte nicht erklärt werden"),
                                            QStringLiteral("Es wird bewusst eine von der Verwaltungsauffassung abweichende Rechtsauffassung vertreten"),
                                            QStringLiteral("Es sollen Sachverhalte personell vertieft geprüft werden"),
                                            QStringLiteral("Es liegen mehrere der vorgenannten Gründe vor")});
        ManuelleBearbeitungListe->setCurrentIndex(0);
        TDBText1[10]->setToolTip(QStringLiteral("Begründung für ergänzende Angaben"));
        findChild<QLabel*>(QStringLiteral("TDBText1(10)Beschriftung"))->setText(QStringLiteral("Begründung für ergänzende Angaben"));
    }
    TDBText1[10]->setEnabled(mJahr >= 2026 ? false : ManuelleBearbeitung->isChecked());
    TDBText1[10]->setVisible(mJahr >= 2017);
    findChild<QLabel*>(QStringLiteral("TDBText1(10)Beschriftung"))->setVisible(mJahr >= 2017);
    mMeldungsTitel = QStringLiteral("QZ-Buch ") + QString::number(ProgrammHauptversion) + QStringLiteral(" / ") + windowTitle();
    FensterPosition(this, false, false, 90, false, false);
    // Set once everything is filled. The check on the next line would otherwise return without
    // result and leave the buttons in their initial state.
    geladen_ = true;
    EingabenPruefen(false);
}

// Second half of the start, run from the event loop after the window is visible. The window may
// already have been closed by then, which entladen_ shows, and showing it repeatedly may have
// queued more than one call.
void mElster::Aktivieren()
{
    if (mAktiviert || entladen_)
        return;
    // Set before the first message box, so that a further queued call arriving while the box is
    // open returns at once.
    mAktiviert = true;
    if (Bundesland->count() == 0)
        MsgBox(QStringLiteral("Achtung! Es konnten keine Bundesländer über die Elster-Funktionen eingelesen werden!") + CR + CR
               + QStringLiteral("Die Liste der Bundesländer (elster/Finanzaemter.xml bei den mitgelieferten Dateien) fehlt oder ist "
                                "beschädigt, oder die eingestellte ELSTER-Bibliothek liefert keine Liste.")
               + CR + QStringLiteral("Zur Lösung installieren Sie QZ-Buch ") + QString::number(ProgrammHauptversion)
               + QStringLiteral(" bitte erneut."));
    // Starts from false because ZertifikatOeffnen sets the flag on success and leaves it untouched
    // on failure.
    mAuthentifiziert = false;
    lauf_.ZertifikatPfad = ElsterZertifikatPfad();
    lauf_.ZertifikatPIN = ElsterPinLesen();
    if (lauf_.ZertifikatPfad.isEmpty()) {
        const int a = MsgBox(QStringLiteral("Achtung! Es sind noch keine Einstellungen für die Elster-Authentifizierung") + CR
                                 + QStringLiteral("vorhanden. Sie können die Einstellungen jetzt vornehmen, wenn Sie die") + CR
                                 + QStringLiteral("Authentifizierungsdaten von Elster bekommen haben.") + CR + CR
                                 + QStringLiteral("Wählen Sie bitte aus den folgenden Möglichkeiten:") + CR + CR
                                 + QStringLiteral("<Ja> wenn Sie Einstellungen jetzt vornehmen wollen") + CR
                                 + QStringLiteral("<Nein> Wenn Sie den Dialog jetzt wieder schließen möchten."),
                             vbYesNo | vbInformation, QStringLiteral("Elster-Authentifzierung"));
        // Declining closes the window. The return keeps the rest from opening a certificate and
        // checking input in a window that has already saved and shut down.
        if (a != vbYes) {
            reject();
            return;
        }
        mElsterZertifikat z(this);
        ElsterDialogZeigen(z);
        // Read again because the dialog may have stored a new path or PIN. If the path is still
        // empty, no certificate is opened and the warning in AuthentifizierungAnzeigen follows.
        lauf_.ZertifikatPfad = ElsterZertifikatPfad();
        lauf_.ZertifikatPIN = ElsterPinLesen();
    }
    if (!lauf_.ZertifikatPfad.isEmpty())
        ZertifikatOeffnen();
    AuthentifizierungAnzeigen();
    EingabenPruefen(true);
}

// Opens the certificate by its path and reports a result other than 0 with number and text. The
// PIN is not passed along, so success here says nothing about whether the PIN fits. Both callers
// clear mAuthentifiziert beforehand.
void mElster::ZertifikatOeffnen()
{
    int32_t pinInfo = 0;
    const int32_t c = Eric().EricGetHandleToCertificate(mZertifikatHandle, pinInfo, lauf_.ZertifikatPfad);
    if (c != 0)
        MsgBox(QStringLiteral("Fehler beim Öffnen des Zertifikats für die Authentifzierung!") + CR + QStringLiteral("Nr: ") + QString::number(c) + CR
               + QStringLiteral("Beschreibung: ") + EricFehlerText(c));
    else
        mAuthentifiziert = true;
}

// Shows the state as text and colour and, when authentication is off, adds a message box. Call it
// after the attempt to open the certificate, not before.
void mElster::AuthentifizierungAnzeigen()
{
    // The word is put together from parts: "ein" or "aus" followed by "geschaltet" gives
    // "eingeschaltet" or "ausgeschaltet".
    AuthStatus->setText(QStringLiteral("Authentifizierung: ") + (mAuthentifiziert ? QStringLiteral("ein") : QStringLiteral("aus"))
                        + QStringLiteral("geschaltet"));
    mAuthWarnung = !mAuthentifiziert;
    AuthStatus->setStyleSheet(mAuthWarnung ? QStringLiteral("color: rgb(255, 0, 0);") : QStringLiteral("color: rgb(0, 160, 0);"));
    if (mAuthWarnung)
        MsgBox(QStringLiteral("Die Elster-Übertragung kann ab September 2013 nur noch mit Authentifizierung erfolgen!") + CR
               + QStringLiteral("Bitte tragen Sie die fehlenden Angaben mit dem Schalter 'Authentifizierung' ein."));
}

// Builds a heading such as "USt-Voranmeldung Januar 2025". With mitTest set it also carries the
// test note, provided test mode is on.
void mElster::TitelSetzen(bool mitTest)
{
    const QString art = mArt == UStVAAnmeldeart::Voranmeldung          ? QStringLiteral("USt-Voranmeldung")
                        : mArt == UStVAAnmeldeart::Dauerfristverlaengerung ? QStringLiteral("Dauerfristverlängerung")
                                                                           : QStringLiteral("Sondervorauszahlung");
    LblTitel->setText(art + QLatin1Char(' ') + mZeitraumText + QLatin1Char(' ') + QString::number(mJahr)
                      + (mitTest && mTestbetrieb ? QStringLiteral(" (nur Testsendungen möglich)") : QString()));
    QFont f = mSchrift.family().isEmpty() ? font() : mSchrift;
    // Qt reports a size of -1 for a font given in pixels; 9 points are assumed then, which gives
    // 11.7. A font of 10 points becomes 13.
    f.setPointSizeF((f.pointSizeF() > 0 ? f.pointSizeF() : 9) * 1.3);
    f.setBold(true);
    LblTitel->setFont(f);
    // The run uses the same title as the window, so a new kind or test note reaches it through
    // this line.
    lauf_.Titel = LblTitel->text();
}

// Reloads the offices for the selected state. Without a selection both lists end up empty.
void mElster::FinanzaemterLaden()
{
    // Box and number list are emptied together, since a row in one is the index into the other.
    Finanzamt->clear();
    mFinanzamtNummern.clear();
    const int i = Bundesland->currentIndex();
    if (i >= 0 && i < mLandNummern.size()) {
        Elsterbibliothek& e = Eric();
        const int32_t p = e.EricRueckgabepufferErzeugen();
        e.EricHoleFinanzaemter(mLandNummern[i], p);
        const QString ämter = EricPufferLesen(p, true);
        // Same search as for the states in Laden: the whole opening tag is looked for, and pos + 1
        // moves on to the next one.
        for (qsizetype pos = ämter.indexOf(QStringLiteral("<Finanzamt>"), 0, Qt::CaseInsensitive); pos >= 0;
             pos = ämter.indexOf(QStringLiteral("<Finanzamt>"), pos + 1, Qt::CaseInsensitive)) {
            const QString block = TextZwischen(ämter.mid(pos), QStringLiteral("<Finanzamt>"), QStringLiteral("</Finanzamt>"));
            mFinanzamtNummern << TextZwischen(block, QStringLiteral("<BuFaNummer>"), QStringLiteral("</BuFaNummer>"));
            Finanzamt->addItem(Utf8Dekodieren(TextZwischen(block, QStringLiteral("<Name>"), QStringLiteral("</Name>"))));
        }
    }
    // The office is left open on purpose of the check below, which can then judge the selection as
    // not made instead of taking the first office in the list.
    Finanzamt->setCurrentIndex(-1);
    EingabenPruefen(false);
}

// Copies the input into an Elstereingaben and leaves the rules to the free function of the same
// name. What comes back sets the status line, the converted tax number and the two transmission
// buttons.
void mElster::EingabenPruefen(bool fokusSetzen)
{
    if (!geladen_)
        return;
    Elstereingaben e;
    e.Bundesland = Bundesland->currentIndex();
    e.Finanzamt = Finanzamt->currentIndex();
    e.LandNummern = mLandNummern;
    e.FinanzamtNummern = mFinanzamtNummern;
    e.Name = TDBText1[0]->text();
    e.Strasse = TDBText1[1]->text();
    e.PLZ = TDBText1[2]->text();
    e.Ort = TDBText1[3]->text();
    e.Steuernummer = TDBText1[4]->text();
    e.ProtokollAus = Option1[0]->isChecked();
    // The leading colons are needed: inside the class the plain name would find this method and
    // not the free function. The result names the problem, its colour, the permitted actions and
    // the control to go to.
    const Elsterprüfung p = ::EingabenPruefen(e);
    if (!p.ElsterSteuernummer.isEmpty())
        LblSteuerNr->setText(p.ElsterSteuernummer);
    StatusSetzen(p.Meldung, p.Fehler);
    Command1[1]->setEnabled(p.Übertragen);
    Command1[2]->setEnabled(p.Protokoll);
    if (fokusSetzen) {
        // Fokus holds an object name as given in the constructor; a name without a matching widget
        // leaves the focus alone. If it is empty, the focus goes to the protocol button when that
        // is enabled, otherwise to the transmission button.
        if (!p.Fokus.isEmpty()) {
            if (auto* w = findChild<QWidget*>(p.Fokus))
                w->setFocus();
        } else
            (Command1[2]->isEnabled() ? Command1[2] : Command1[1])->setFocus();
    }
}

void mElster::StatusSetzen(const QString& text, bool rot)
{
    StatusInfo->setText(text);
    StatusInfo->setStyleSheet(rot ? QStringLiteral("color: rgb(255, 0, 0);") : QString());
    // Paints at once. Uebertragen sets its text and then stays in the library call, so an ordinary
    // update would not appear until the run was over.
    StatusInfo->repaint();
}

// Choice 0 switches the protocol off and with it the button for printing it alone. Choice 2 hands
// the file to an external program, so the print dialog setting is locked there as well.
void mElster::OptionGewaehlt(int index)
{
    Command1[2]->setEnabled(index != 0);
    DruckDialog->setEnabled(index == 1 || index == 3);
}

// Central entry for the six buttons, by their position in Command1.
void mElster::Befehl(int index)
{
    // Worked out anew on each command because the extension box can change mArt, and the file name
    // depends on it.
    mProtokollDatei = UStVAProtokolldatei(OffenerMandant().AktuellerMandant, mJahr, mArt, mZeitraumText);
    switch (index) {
    case 0:
        reject();
        break;
    // Sending and printing the protocol alone pass the same checks; the difference is carried on
    // by index == 2 at the end of the case.
    case 1:
    case 2: {
        if (mJahr >= 2017) {
            // The year decides which control counts. For 2025 the tick in the box is used, for
            // 2026 a list row of 1 or more; a leftover state in the hidden control has no effect.
            const bool manuell = (ManuelleBearbeitung->isChecked() && mJahr < 2026) || (ManuelleBearbeitungListe->currentIndex() >= 1 && mJahr >= 2026);
            // Trimming makes a reason of blanks count as missing. The command then stops with the
            // focus in the field.
            if (manuell && TDBText1[10]->text().trimmed().isEmpty()) {
                MsgBox(QStringLiteral("Für die manuelle Bearbeitung im Finanzamt muss zwingend eine") + CR
                           + QStringLiteral("Begründung angegeben werden, damit die Fallprüfung durch den") + CR
                           + QStringLiteral("Sachbearbeiter ausgelöst werden kann.") + CR + CR
                           + QStringLiteral("Grundlage ist unter anderem die Abgabenordnung (AO) § 150. Der") + CR
                           + QStringLiteral("Gesetzgeber weist ausdrücklich darauf hin, dass die manuelle") + CR
                           + QStringLiteral("Bearbeitung nur in begründeten Fällen auszulösen ist."),
                       vbOKOnly, mMeldungsTitel);
                TDBText1[10]->setFocus();
                return;
            }
            if (manuell
                && MsgBox(QStringLiteral("Sie haben die manuelle Bearbeitung im Finanzamt eingeschaltet") + CR
                              + QStringLiteral("und eine Begründung angegeben. Die manuelle Fallprüfung durch den") + CR
                              + QStringLiteral("Sachbearbeiter sollte nur in begründeten Fällen ausgelöst werden.") + CR + CR
                              + QStringLiteral("Soll die manuelle Bearbeitung beibehalten werden?"),
                          vbYesNo | vbQuestion, mMeldungsTitel)
                       != vbYes) {
                // Answering anything but yes withdraws the request for manual handling and ends
                // the command. Nothing is sent; the user has to press the button again, now with
                // the changed options in view.
                TDBText1[10]->clear();
                if (mJahr >= 2026)
                    ManuelleBearbeitungListe->setCurrentIndex(0);
                else
                    ManuelleBearbeitung->setChecked(false);
                return;
            }
        }
        // A false result ends the command before any data is collected, for the protocol alone as
        // well.
        if (!ElsterDatenschutzhinweis())
            return;
        Uebertragen(index == 2);
        break;
    }
    case 3: {
        ElsterProxyBearbeiten(this, lauf_);
        break;
    }
    case 4: {
        ElsterVersionZeigen(this);
        break;
    }
    case 5: {
        // Flag and old handle are dropped before the dialog opens. If the new settings have no
        // path or cannot be opened, the window is left without authentication instead of going on
        // with the former certificate.
        mAuthentifiziert = false;
        if (mZertifikatHandle > 0) {
            Eric().EricCloseHandleToCertificate(mZertifikatHandle);
            mZertifikatHandle = 0;
        }
        mElsterZertifikat z(this);
        ElsterDialogZeigen(z);
        lauf_.ZertifikatPfad = ElsterZertifikatPfad();
        lauf_.ZertifikatPIN = ElsterPinLesen();
        if (!lauf_.ZertifikatPfad.isEmpty())
            ZertifikatOeffnen();
        AuthentifizierungAnzeigen();
        break;
    }
    default:
        break;
    }
}

// Gathers the return from the fields, completes lauf_ and runs the transmission or the protocol.
// It relies on Befehl for mProtokollDatei and for the checks on the reason text. The result
// decides on the protocol output, the locking of the window and the final status.
void mElster::Uebertragen(bool nurProtokoll)
{
    StatusSetzen(nurProtokoll ? QStringLiteral("Protokoll wird erzeugt...") : QStringLiteral("Übertragung läuft. Bitte warten..."), false);
    UStVAAnmeldung a;
    a.Art = mArt;
    a.Jahr = mJahr;
    a.Zeitraum = mZeitraum;
    Elstereingaben e;
    e.Bundesland = Bundesland->currentIndex();
    e.Finanzamt = Finanzamt->currentIndex();
    e.LandNummern = mLandNummern;
    e.FinanzamtNummern = mFinanzamtNummern;
    // Taken from the label with the converted number, not from the field as typed, because the
    // length test below expects the 13-digit ELSTER form.
    a.Steuernummer = LblSteuerNr->text();
    a.Empfaenger = ElsterFinanzamtsnummer(e);
    // An office taken from the tax number: the first four digits of the ELSTER number name it.
    if (a.Empfaenger.endsWith(QLatin1String("00")) && a.Steuernummer.size() == 13)
        a.Empfaenger = a.Steuernummer.left(4);
    // An entry in the ini file takes precedence over the built-in value.
    a.HerstellerID = IniLesen(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterHerstellerID"), QStringLiteral("74931"));
    a.ProduktVersion = QStringLiteral("%1.%2.%3").arg(ProgrammHauptversion).arg(ProgrammNebenversion).arg(ProgrammRelease);
    a.Name = TDBText1[0]->text();
    a.Strasse = TDBText1[1]->text();
    a.PLZ = TDBText1[2]->text();
    a.Ort = TDBText1[3]->text();
    // Fields 5 to 9 become entries 0 to 4, so the client's name from field 9 is Berater[4].
    for (int i = 0; i < 5; ++i)
        a.Berater[size_t(i)] = TDBText1[size_t(5 + i)]->text();
    // An extension application carries none of the marks that are combined with this flag below.
    const bool enthalten = mArt != UStVAAnmeldeart::Dauerfristverlaengerung;
    // A locked box can still show a tick from before it was locked. Asking for isEnabled as well
    // keeps such a tick out of the return.
    a.Berichtigt = enthalten && BerichtigteAnmeldung->isEnabled() && BerichtigteAnmeldung->isChecked();
    a.BelegeBeigefuegt = enthalten && BelegeBeigefuegt->isEnabled() && BelegeBeigefuegt->isVisible() && BelegeBeigefuegt->isChecked();
    a.ManuelleBearbeitung = mJahr >= 2017 && mJahr <= 2025 && ManuelleBearbeitung->isChecked();
    // An empty list reports row -1, which is raised to 0, the value for no request. Earlier years
    // use the yes or no field above instead.
    a.ManuelleBearbeitungGrund = mJahr >= 2026 ? std::max(0, ManuelleBearbeitungListe->currentIndex()) : 0;
    a.Begruendung = TDBText1[10]->text();
    a.EinzugWiderruf = enthalten && EinzugWiderruf->isEnabled() && EinzugWiderruf->isChecked();
    a.Verrechnung = enthalten && Verrechnung->isEnabled() && Verrechnung->isChecked();
    a.Kennzahlen = mKennzahlen;
    a.Erstellungsdatum = Heute();

    // Without a keyring the PIN is asked for each transmission.
    if (!nurProtokoll && mAuthentifiziert && !ElsterGeheimnisseDauerhaft() && !ElsterPinFuerUebertragung(lauf_.ZertifikatPIN)) {
        // Reached when the PIN prompt gave no PIN. Leaving here means the library is not called
        // and the window stays ready for another try.
        StatusSetzen(QStringLiteral("Übertragung abgebrochen: es wurde keine PIN eingegeben."), true);
        return;
    }
    // Copied directly before the call, because test mode, certificate and message setting can
    // change between two runs from the same window.
    lauf_.NurProtokoll = nurProtokoll;
    lauf_.Testbetrieb = mTestbetrieb;
    lauf_.Authentifiziert = mAuthentifiziert;
    lauf_.ZertifikatHandle = mZertifikatHandle;
    lauf_.Protokolldatei = mProtokollDatei;
    lauf_.MeldungenAusblenden = ElsterMeldungenAusblenden->isChecked();
    const Elsterergebnis r = UStVAUebertragen(a, lauf_);
    // Dropped whatever the result was, and before any protocol is shown, since without lasting
    // storage the next transmission asks for it again.
    if (!ElsterGeheimnisseDauerhaft())
        ElsterPinVergessen(lauf_.ZertifikatPIN);
    // The run may change this flag; its value is taken over so that the next command starts from
    // the state the run left behind.
    mAuthentifiziert = lauf_.Authentifiziert;
    // A protocol is put out when the run ends with code 0, whether or not anything was sent.
    if (r.Code == 0)
        ProtokollAusgeben(r, nurProtokoll);
    if (r.Gesendet) {
        // The same return cannot be sent twice from this window.
        for (QWidget* w : C1Elastic1->findChildren<QWidget*>())
            w->setEnabled(false);
        C1Elastic1->setEnabled(true);
        // The loop disabled each child by itself, so enabling the parent does not bring it back.
        // The close button and the status line need their own call, or the window could not be
        // left by its button and the result would appear greyed out.
        Command1[0]->setEnabled(true);
        StatusInfo->setEnabled(true);
    }
    // Comes last and replaces the text for the running transmission with the result.
    StatusSetzen(r.Status, r.Rot);
}

// Puts the PDF out in the way chosen by the radio buttons. With choice 0 none of the branches
// applies and nothing is shown.
void mElster::ProtokollAusgeben(const Elsterergebnis& r, bool nurProtokoll)
{
    // A protocol alone is put out once; the number of copies applies after a transmission.
    const int kopien = nurProtokoll ? 1 : Kopien->value();
    if (Option1[1]->isChecked()) {
        PDFViewer v(this);
        v.DateinamezurAnzeige(r.PdfDatei);
        // The viewer gets print options after a transmission. For a protocol alone it is opened
        // just for viewing.
        if (!nurProtokoll)
            v.DateiDruckOptionen(true, int16_t(kopien));
        ElsterDialogZeigen(v);
    } else if (Option1[2]->isChecked()) {
        // No number of copies can be passed here, so the file is opened once per copy: a setting
        // of 3 opens it three times.
        for (int k = 0; k < (nurProtokoll ? 1 : kopien); ++k)
            PdfExternOeffnen(r.PdfDatei);
    } else if (Option1[3]->isChecked())
        PdfDateiDrucken(r.PdfDatei, this, DruckDialog->isChecked() || nurProtokoll, int16_t(kopien));
}

void mElster::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on to the next control, as Tab does (a focused button is pressed by the
    // program's key rules before the key comes here).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The test ignores the keypad modifier, so the Enter key of the number block works too.
        // With Shift, Ctrl or Alt the key goes on to QDialog.
        focusNextChild();
        e->accept();
        return;
    }
    // Other keys keep their usual meaning in a dialog, such as Esc for closing.
    QDialog::keyPressEvent(e);
}

// Ctrl+T, taken when T is released while Ctrl is still held, switches test mode after a question.
// The setting reaches the library through lauf_.Testbetrieb at the next run.
void mElster::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_T && (e->modifiers() & Qt::ControlModifier)) {
        const QString frage = mTestbetrieb ? QStringLiteral("Umschalten auf Echtfall-Verarbeitung?")
                                           : QStringLiteral("Umschalten auf Testbetrieb?") + CR + CR
                                                 + QStringLiteral("Beachten Sie bitte, dass die im Testbetrieb versendeten") + CR
                                                 + QStringLiteral("Daten nicht verarbeitet werden und daher für eine") + CR
                                                 + QStringLiteral("Echtfall-Verarbeitung erneut gesendet werden müssen.");
        // The second button, No, is the default, so pressing Enter without reading does not change
        // the mode.
        if (MsgBox(frage, vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral(" ")) == vbYes) {
            mTestbetrieb = !mTestbetrieb;
            // The argument true adds the test note to the title or removes it after switching
            // back.
            TitelSetzen(true);
        }
        e->accept();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// QDialog leads accept, reject and the close box through here. Saving comes first, while the
// dialog is still open.
void mElster::done(int r)
{
    Entladen();
    QDialog::done(r);
}

// Runs once, and not unless Laden has finished: saving from a window that was never filled would
// overwrite the stored data with empty fields.
void mElster::Entladen()
{
    if (entladen_ || !geladen_)
        return;
    // Set first, so that a repeated call returns and a queued Aktivieren no longer starts.
    entladen_ = true;
    // The handle belongs to the library session and has to be closed before EricBeende further
    // down.
    if (mZertifikatHandle > 0)
        Eric().EricCloseHandleToCertificate(mZertifikatHandle);
    mZertifikatHandle = 0;
    // With an empty list both rows would be -1. Skipping the write keeps the earlier selection for
    // a time when the list can be read again.
    if (Bundesland->count() > 0) {
        EinstellungSchreiben(QStringLiteral("ElsterBundesland"), QString::number(Bundesland->currentIndex()));
        EinstellungSchreiben(QStringLiteral("ElsterFinanzamt"), QString::number(Finanzamt->currentIndex()));
    }
    // The order must match fields 0 to 9. Field 10 is left out, so the reason for manual handling
    // has to be entered anew for each return.
    const char* schlüssel[] = {"ElsterAbsenderName", "ElsterAbsenderStrasse", "ElsterAbsenderPLZ", "ElsterAbsenderOrt", "ElsterSteuerNr",
                               "ElsterBeraterName", "ElsterBeraterBeruf", "ElsterBeraterVorwahl", "ElsterBeraterTelefon", "ElsterBeraterMandant"};
    for (int i = 0; i < 10; ++i)
        EinstellungSchreiben(QString::fromLatin1(schlüssel[i]), TDBText1[size_t(i)]->text());
    EinstellungSchreiben(QStringLiteral("ElsterDruckdialog"), DruckDialog->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("ElsterDruckKopien"), QString::number(Kopien->value()));
    // Stays at 3 when no button is checked, the same default that Laden uses for a missing entry.
    int anzeige = 3;
    for (int i = 0; i < 4; ++i)
        if (Option1[size_t(i)]->isChecked()) {
            anzeige = i;
            break;
        }
    IniSchreiben(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterPDFAnzeige"), Variant(QString::number(anzeige)));
    IniSchreiben(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterMeldungenAusblenden"),
                 Variant(ElsterMeldungenAusblenden->isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
    Eric().EricBeende();
    // The characters are overwritten before the string is emptied, since clear alone would release
    // the memory without changing its content.
    lauf_.ZertifikatPIN.fill(QLatin1Char(' '));
    lauf_.ZertifikatPIN.clear();
    lauf_.ProxyPasswort.fill(QLatin1Char(' '));
    ElsterSitzungLeeren();
    FensterPosition(this, true, false, 90, false, false);
}
