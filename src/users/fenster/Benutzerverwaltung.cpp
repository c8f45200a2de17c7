/*
 * Runs the user administration dialog, in which the controls edit one slot at a time and write
 * straight into its record. Choosing a list entry calls auswählen, which first stores what the old
 * slot's fields still hold and then fills the fields and the rights array from the new record.
 * Cell edits, the space bar and the "all" buttons change that array and end in speichern, as does
 * leaving a field. The grid works on the array itself, and gezeigt_ keeps its last stored
 * permissions for comparing and for going back after a failed write. ProgrammVersion has to run
 * before a slot is chosen, since it sets how many rights are loaded.
 */
#include "users/fenster/Benutzerverwaltung.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/kennwort/Kennwort.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "users/Rechtelisten.h"
#include "xpbutton/QZXPButton.h"

namespace {

// Size of the dialog's inside as designed, in twips; the controls keep their share of it.
constexpr double Entwurfsbreite = 7245;
constexpr double Entwurfshöhe = 6330;

// Turns a position designed in twips into percentages of the designed inside, so that the controls
// can grow with the window. For the user list, left 195 of 7245 gives about 2.7 and width 3120
// gives about 43.1; top 315 of 6330 gives about 5.0.
QRectF Platz(double links, double oben, double breite, double höhe)
{
    return QRectF(links / Entwurfsbreite * 100, oben / Entwurfshöhe * 100, breite / Entwurfsbreite * 100,
                  höhe / Entwurfshöhe * 100);
}

// A typed permission: "Ja"/"J"/"1" allows, "Nein"/"N"/"0" forbids; anything else is no choice.
std::optional<QString> Erlaubniswahl(const Variant& wert)
{
    // A number is judged by its value and not by its text; 0 and 1 come back as the texts "0" and
    // "1", while a flag such as 5 is no choice.
    if (wert.isNumber()) {
        const int32_t z = wert.toLong();
        if (z == 0 || z == 1)
            return QString::number(z);
        return std::nullopt;
    }
    // Blanks around the text and its letter case do not matter: " JA " becomes "ja" and gives "1".
    // An empty text matches neither group and is no choice.
    const QString t = wert.toString().trimmed().toLower();
    if (t == u"ja" || t == u"j" || t == u"1")
        return QStringLiteral("1");
    if (t == u"nein" || t == u"n" || t == u"0")
        return QStringLiteral("0");
    return std::nullopt;
}

} // namespace

// Builds the controls and their connections without any data. The user list stays empty until
// laden fills it, and F1 stays off until Daten has looked at the help file.
Benutzerverwaltung::Benutzerverwaltung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Benutzerverwaltung"));
    setWindowTitle(QStringLiteral("Benutzerverwaltung"));
    // No minimise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    C1Elastic1 = new C1Elastic(this);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    C1Elastic1->setFrameShape(QFrame::NoFrame);
    l->addWidget(C1Elastic1);

    Combo1 = new QComboBox(C1Elastic1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setToolTip(QStringLiteral("Auswahl des Benutzers, für den die Einstellungen angezeigt/geändert werden sollen"));

    MskText[1] = new QLineEdit(C1Elastic1);
    MskText[1]->setObjectName(QStringLiteral("MskText(1)"));
    MskText[1]->setMaxLength(30);
    MskText[1]->setToolTip(QStringLiteral("Benutzername"));
    MskText[1]->setPlaceholderText(QStringLiteral("Benutzername"));

    MskText[0] = new QLineEdit(C1Elastic1);
    MskText[0]->setObjectName(QStringLiteral("MskText(0)"));
    MskText[0]->setMaxLength(kennwort::PasswortHöchstlänge);
    MskText[0]->setEchoMode(QLineEdit::Password);
    MskText[0]->setToolTip(QStringLiteral("Passwort"));

    TDBGrid1 = new TDBGrid(C1Elastic1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->SetCaption(QStringLiteral("Benutzerrechte"));
    TDBGrid1->AllowUpdate = true;
    TDBGrid1->TabAction = 0;
    TDBGrid1->SetRecordSelectors(false);
    TDBGrid1->AddColumn(QStringLiteral("Funktion"), QStringLiteral("Menüfunktion / Aktion"), 5300);
    TDBGrid1->AddColumn(QStringLiteral("Erlaubnis"), QStringLiteral("Erlaubnis"), 1250);
    TDBGrid1->Columns(0).Locked = true;
    TDBSpalte& erlaubnis = TDBGrid1->Columns(1);
    erlaubnis.Alignment = 2;
    erlaubnis.ValueItems.Items = {{Variant(int32_t(1)), QStringLiteral("Ja")}, {Variant(int32_t(0)), QStringLiteral("Nein")}};
    erlaubnis.ValueItems.Translate = true;
    TDBGrid1->SpaltenAnwenden();
    // Rows 1 to 0 make an array without rows but with the columns 0 and 1, so the grid has
    // something to show before a slot is loaded and loops up to UpperBound(1) do nothing.
    rechte_.ReDim(1, 0, 0, 1);
    TDBGrid1->ArraySetzen(&rechte_);

    const QString texte[4] = {QStringLiteral("Schließen"), QStringLiteral("Alles erlauben"),
                              QStringLiteral("Alles verbieten"), QStringLiteral("Passwort löschen")};
    const QString tipps[4] = {QStringLiteral("Schließt den Dialog und speichert alle Benutzer-Einstellungen"),
                              QStringLiteral("Alle Menüfunktionen / Aktionen erlauben"),
                              QStringLiteral("Alle Menüfunktionen / Aktionen verbieten"),
                              QStringLiteral("Löscht das gespeicherte Passwort des Benutzers")};
    for (int i = 0; i < 4; ++i) {
        MButton1[size_t(i)] = new QZXPButton(C1Elastic1);
        MButton1[size_t(i)]->setObjectName(QStringLiteral("MButton1(%1)").arg(i));
        MButton1[size_t(i)]->setCaption(texte[i]);
        MButton1[size_t(i)]->setToolTip(tipps[i]);
        // The index is captured by value because the loop variable is gone when a button is
        // clicked.
        connect(MButton1[size_t(i)], &QZXPButton::Click, this, [this, i] { knopf(i); });
    }

    C1Elastic1->KindPlatzieren(Combo1, Platz(195, 315, 3120, 360));
    C1Elastic1->KindPlatzieren(MskText[1], Platz(3360, 315, 2475, 435));
    C1Elastic1->KindPlatzieren(MskText[0], Platz(5895, 315, 1155, 435));
    C1Elastic1->KindPlatzieren(TDBGrid1, Platz(195, 915, 6855, 4710));
    C1Elastic1->KindPlatzieren(MButton1[1], Platz(195, 5715, 1650, 525));
    C1Elastic1->KindPlatzieren(MButton1[2], Platz(1950, 5715, 1650, 525));
    C1Elastic1->KindPlatzieren(MButton1[3], Platz(3705, 5715, 1875, 525));
    C1Elastic1->KindPlatzieren(MButton1[0], Platz(5685, 5715, 1365, 525));

    // The function's name takes the width the permission leaves.
    connect(C1Elastic1, &C1Elastic::ResizeChildren, this, [this] { spaltenbreitenSetzen(); });

        setTabOrder(Combo1, MskText[1]);
    setTabOrder(MskText[1], MskText[0]);
    setTabOrder(MskText[0], TDBGrid1);
    setTabOrder(TDBGrid1, MButton1[1]);
    setTabOrder(MButton1[1], MButton1[2]);
    setTabOrder(MButton1[2], MButton1[3]);
    setTabOrder(MButton1[3], MButton1[0]);

    MskText[0]->installEventFilter(this);
    MskText[1]->installEventFilter(this);
    Combo1->installEventFilter(this);
    // The position in the list is the slot number itself, so entries must stay in slot order.
    // Index -1 means that nothing is selected and loads nothing.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            auswählen(int16_t(i));
    });
    // A typed permission is checked as it is typed: a text that is no choice is refused with a
    // message, and the cell keeps its editor with what was typed.
    TDBGrid1->Zeilenpuffer = true;
    TDBGrid1->BeforeColUpdate = [this](int spalte, Variant& wert, bool& cancel) {
        if (spalte != 1)
            return;
        if (const auto wahl = Erlaubniswahl(wert)) {
            // The typed word is replaced by its flag, so "j" goes on as "1", the form in which the
            // record's flag string holds it.
            wert = Variant(*wahl);
            return;
        }
        cancel = true;
        // A window closing without taking its input lets the text go without a word.
        if (isVisible())
            MsgBox(QStringLiteral("Sie haben keine gültige Erlaubnis eingegeben!\r\rEingabefeld: Erlaubnis\rIhre Eingabe: ")
                       + (wert.isNullOrEmpty() ? QString() : wert.toString())
                       + QStringLiteral("\r\rMöglich sind \"Ja\" (oder \"J\", \"1\") und \"Nein\" (oder \"N\", \"0\")."
                                        "\r\rBitte korrigieren Sie die Eingabe!"),
                   vbOKOnly | vbExclamation, BenutzerverwaltungTitel());
    };
    connect(TDBGrid1, &TDBGrid::AfterColUpdate, this, [this](int spalte) {
        // Each cell counts at once: its row is written as soon as the cell is taken.
        TDBGrid1->Update();
        if (spalte == 1)
            zellenÜbernehmen();
    });
    TDBGrid1->KeyDown = [this](int& code, int shift) {
        // The space bar switches the current permission between "Ja" and "Nein".
        if (code == 32 && shift == 0 && TDBGrid1->Col() == 1 && !TDBGrid1->Columns(1).Locked && !TDBGrid1->EditActive()) {
            erlaubnisUmschalten(TDBGrid1->Row());
            code = 0;
        }
    };

    // F1 opens the help only when there is a help file; the window sees the key first.
    f1_ = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1_->setContext(Qt::WindowShortcut);
    f1_->setEnabled(false);
    connect(f1_, &QShortcut::activated, this, [this] { hilfe(); });

    resize(twips::ZuPixel(7260), twips::ZuPixel(6330));
}

// The grid points at rechte_, a member of this class. Members are destroyed before the QObject
// base deletes the child widgets, so without this step the grid would for a moment hold a pointer
// to a destroyed array.
Benutzerverwaltung::~Benutzerverwaltung()
{
    TDBGrid1->ArraySetzen(nullptr);
}

// Both limits belong to the range: with 0 to 3 and default 1, the value 3 stays 3 and 4 becomes 1.
// The default is returned without being tested against the limits.
int16_t Benutzerverwaltung::TrapInt(int16_t Wert, int16_t MinWert, int16_t maxwert, int16_t vorgabewert)
{
    return Wert >= MinWert && Wert <= maxwert ? Wert : vorgabewert;
}

void Benutzerverwaltung::ProgrammVersion(int16_t mNr, int16_t mBenutzerAnzSchutz)
{
    // The record object is built anew with the table it already had. Daten does the reverse and
    // keeps the program number and the count, so neither call loses what the other one set.
    benutzer_ = Benutzerdaten(benutzer_.Einstellungen(), mNr, mBenutzerAnzSchutz);
}

void Benutzerverwaltung::Daten(dao::RecordsetPtr mEinstellungen, bool mTabellenOhneZebramuster, const QString& mIniDatei,
                               const QString& mIniAnwendung, float mMDIHeight, float mMDIWidth, float mMDILeft,
                               float mMDITop, bool mModaleFensterPositionen, int32_t mHilfeContextId,
                               bool mVariableFontGröße)
{
    benutzer_ = Benutzerdaten(std::move(mEinstellungen), benutzer_.ProgrammNr(), benutzer_.AnzSchutz());
    ohneZebramuster_ = mTabellenOhneZebramuster;
    iniDatei_ = mIniDatei;
    iniAnwendung_ = mIniAnwendung;
    haupt_ = comdlg::Hauptfenstermaß{mMDIHeight, mMDIWidth, mMDILeft, mMDITop};
    modalePositionen_ = mModaleFensterPositionen;
    hilfeKontext_ = mHilfeContextId;
    variableFontGröße_ = mVariableFontGröße;
    // Worked out from the name set by HilfedateiSetzen up to now; a help file set after this call
    // would leave F1 as it is.
    hilfeFlag_ = hilfedatei_.contains(QStringLiteral(".CHM"), Qt::CaseInsensitive);
    f1_->setEnabled(hilfeFlag_);
    laden();
}

void Benutzerverwaltung::laden()
{
    geladen_ = true;
    // Without the blocker, filling the list would select its first entry by itself, and the signal
    // would load the administrator's slot in the middle of the setup.
    const QSignalBlocker sperre(Combo1);
    Combo1->clear();
    for (int16_t s = 0; s < kennwort::BenutzerAnzahl; ++s)
        Combo1->addItem(Benutzerdaten::Listeneintrag(s, benutzer_.BenutzerName(s)));
    // Leaving nothing selected lets the first real selection in showEvent count as a change of
    // index, which is what triggers auswählen.
    Combo1->setCurrentIndex(-1);
    TDBGrid1->AlternatingRowStyle = !ohneZebramuster_;
    if (TDBGrid1->AlternatingRowStyle && !TDBGrid1->OddRowStyle.BackColor.isValid())
        TDBGrid1->OddRowStyle.BackColor = QColor(0xEE, 0xF3, 0xFA);
    TDBGrid1->ArraySetzen(&rechte_);
    TDBGrid1->ReBind();
    // The second argument tells the two uses apart: false here while loading, true in done, where
    // the window geometry is saved.
    comdlg::FensterPositionVerwalten(this, false, false, 70, iniAnwendung_, modalePositionen_, iniDatei_, haupt_);
    C1Elastic1->KinderPlatzieren();
    spaltenbreitenSetzen();
}

// Keeps the permission column at 1250 twips and gives the rest to the function's name. With 6800
// twips available the name gets 5550; when nothing is left over, the widths stay as they were.
void Benutzerverwaltung::spaltenbreitenSetzen()
{
    // The width inside the frame, less the vertical scroll bar, which a full list shows.
    const double erlaubnis = 1250;
    const int breite = TDBGrid1->contentsRect().width() - TDBGrid1->verticalScrollBar()->sizeHint().width() - 2;
    const double frei = twips::AusPixel(breite) - erlaubnis;
    if (frei <= 0)
        return;
    TDBGrid1->Columns(0).Width = frei;
    TDBGrid1->Columns(1).Width = erlaubnis;
    TDBGrid1->SpaltenAnwenden();
}

void Benutzerverwaltung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog shown without a call of Daten still gets its list filled here; after Daten the flag
    // is already set and nothing is loaded twice.
    if (!geladen_)
        laden();
    spaltenbreitenSetzen();
    if (!aktiviert_) {
        // The dialog opens on the first numbered user, not on the administrator.
        aktiviert_ = true;
        // Index 2 is "Benutzer 1". The change of index runs auswählen, which loads the slot;
        // aktiviert_ limits this to the first showing, so a later one keeps the user chosen.
        Combo1->setCurrentIndex(2);
        Combo1->setFocus();
    }
}

void Benutzerverwaltung::auswählen(int16_t slot)
{
    // Guards against being entered again while a slot is being exchanged. The event filter reads
    // the same flag, so that focus changes caused in here do not save half-exchanged fields.
    if (imAuswählen_)
        return;
    imAuswählen_ = true;
    // A permission refused in its cell keeps the user chosen, for the correction.
    if (!gridBearbeitungBeenden()) {
        // The list has already moved to the new entry, so it is set back to the slot still shown.
        // Signals are blocked because this step must not start another selection.
        if (slot_ >= 0 && Combo1->currentIndex() != slot_) {
            const QSignalBlocker sperre(Combo1);
            Combo1->setCurrentIndex(slot_);
        }
        imAuswählen_ = false;
        return;
    }
    // The slot being left keeps what its fields still hold.
    if (slot_ >= 0 && slot_ != slot)
        offeneEingabenSpeichern();
    // The comparison and the cursor position have to be taken before slot_ changes and the grid is
    // bound again, since both are needed further down.
    const bool andererBenutzer = slot_ != slot;
    const long zeile = TDBGrid1->Row();
    const int spalte = TDBGrid1->Col();
    slot_ = slot;
    benutzer_.BenutzerLaden(slot, rechte_, true);
    // Row i of the array is kept at index i - 1. The copy has to have as many entries as there are
    // rows, because speichern and zellenÜbernehmen index it without a check.
    gezeigt_.clear();
    for (int i = 1; i <= rechte_.UpperBound(1); ++i)
        gezeigt_.push_back(rechte_.Value(i, 1));
    MskText[0]->clear();
    MskText[1]->clear();
    // The stored name is remembered so that offeneEingabenSpeichern can tell an edited name from
    // an untouched one.
    geladenerName_ = benutzer_.BenutzerName(slot);
    MskText[1]->setText(geladenerName_);
    MskText[1]->setModified(false);
    TDBGrid1->ArraySetzen(&rechte_);
    // The permissions of the administrator and the guest are fixed, and look it.
    TDBGrid1->Columns(1).Locked = slot <= 1;
    TDBGrid1->Columns(1).ForeColor = slot <= 1 ? QColor(0x80, 0x80, 0x80) : QColor();
    TDBGrid1->SpaltenAnwenden();
    TDBGrid1->ReBind();
    // Another user's rights start on the first permission; the same user's (all set at once) keep
    // the cursor.
    if (andererBenutzer)
        TDBGrid1->ZumAnfang();
    else if (zeile >= 0 && zeile < TDBGrid1->ZeilenAnzahl() && spalte >= 0 && !TDBGrid1->currentIndex().isValid())
        TDBGrid1->setCurrentIndex(TDBGrid1->model()->index(int(zeile), spalte));
    MButton1[1]->setEnabled(slot >= 2);
    MButton1[2]->setEnabled(slot >= 2);
    // Disabling the field while it has the focus makes it lose the focus; imAuswählen_ is still
    // set here, so the event filter does not take that for the user leaving the field.
    MskText[0]->setEnabled(slot != 1);
    passwortNotiz();
    C1Elastic1->KinderPlatzieren();
    if (Combo1->currentIndex() != slot) {
        const QSignalBlocker sperre(Combo1);
        Combo1->setCurrentIndex(slot);
    }
    imAuswählen_ = false;
}

void Benutzerverwaltung::passwortNotiz()
{
    // The record is asked each time and not a remembered state, so the note and the delete button
    // are right after saving, deleting and changing the user.
    const bool gesetzt = slot_ >= 0 && benutzer_.BenutzerPasswortGesetzt(slot_);
    if (slot_ == 1) {
        MskText[0]->setPlaceholderText(QString());
        MskText[0]->setToolTip(QStringLiteral("Passwort (der Gast hat kein Passwort)"));
    } else {
        MskText[0]->setPlaceholderText(gesetzt ? PasswortNotizGesetzt() : PasswortNotizLeer());
        MskText[0]->setToolTip(gesetzt ? QStringLiteral("Passwort: ein Passwort ist gespeichert; eine Eingabe ersetzt es")
                                       : QStringLiteral("Passwort: es ist kein Passwort gespeichert"));
    }
    MButton1[3]->setEnabled(slot_ >= 0 && slot_ != 1 && gesetzt);
}

// Writes name, password and rights of the slot shown in one go. What the dialog remembers as
// stored is updated after a successful write, so after a failure the fields still count as unsaved
// and callers can restore the rights from gezeigt_.
bool Benutzerverwaltung::speichern()
{
    if (slot_ < 0)
        return false;
    const QString name = MskText[1]->text();
    // For the guest an empty text is passed whatever the field holds, and an empty text leaves the
    // stored password value as it is.
    const QString passwort = slot_ == 1 ? QString() : MskText[0]->text();
    if (!benutzer_.BenutzerSpeichern(slot_, name, passwort, rechte_))
        return false;
    geladenerName_ = name;
    MskText[1]->setModified(false);
    for (int i = 1; i <= rechte_.UpperBound(1); ++i)
        gezeigt_[size_t(i - 1)] = rechte_.Value(i, 1);
    // Emptied once stored, so that the next save passes an empty text and keeps the new password
    // instead of hashing and writing it again.
    if (!passwort.isEmpty())
        MskText[0]->clear();
    passwortNotiz();
    const QString eintrag = Benutzerdaten::Listeneintrag(slot_, name);
    if (Combo1->itemText(slot_) != eintrag)
        Combo1->setItemText(slot_, eintrag);
    return true;
}

// Rights are not compared here because each change of a permission is saved at its own place. Name
// and password are different: they can still be unsaved while the cursor stands in their field.
void Benutzerverwaltung::offeneEingabenSpeichern()
{
    if (slot_ < 0)
        return;
    if (MskText[1]->text() != geladenerName_ || (slot_ != 1 && !MskText[0]->text().isEmpty()))
        speichern();
}

void Benutzerverwaltung::feldVerlassen(int)
{
    // Every leaving saves, whether or not the text changed.
    speichern();
}

bool Benutzerverwaltung::eventFilter(QObject* o, QEvent* e)
{
    // A permission refused in its cell keeps the user chosen: the click that would open the list
    // of users has told the user already (its press took the cell), and the list stays shut.
    if (o == Combo1 && e->type() == QEvent::MouseButtonPress && !gridBearbeitungBeenden())
        return true;
    if (e->type() == QEvent::FocusOut && (o == MskText[0] || o == MskText[1])) {
        // Leaving for another control of the dialog; a window that only loses its activation
        // (a message box, another program) keeps the field.
        const auto grund = static_cast<QFocusEvent*>(e)->reason();
        // Visibility is tested too, so a field that loses the focus while the window is being
        // hidden does not save again; done has stored its contents before that.
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && !imAuswählen_ && isVisible())
            feldVerlassen(o == MskText[0] ? 0 : 1);
    }
    return QDialog::eventFilter(o, e);
}

bool Benutzerverwaltung::gridBearbeitungBeenden()
{
    // A cell being edited is taken as leaving it takes it; refused, it keeps its editor.
    return TDBGrid1->EingabeAbschließen();
}

// Finds the changed cells by comparing the array with gezeigt_ and stores them together. If "0"
// was stored and the cell now holds "ja", it becomes "1" and a save follows; a cell with no valid
// choice gets its former value back without stopping the others.
void Benutzerverwaltung::zellenÜbernehmen()
{
    // The administrator's and the guest's permissions are fixed, so their cells are not taken over
    // even if one should differ.
    if (slot_ <= 1)
        return;
    bool geändert = false;
    bool abgelehnt = false;
    for (int i = 1; i <= rechte_.UpperBound(1); ++i) {
        const Variant jetzt = rechte_.Value(i, 1);
        const Variant& vorher = gezeigt_[size_t(i - 1)];
        if (jetzt == vorher)
            continue;
        if (const auto wahl = Erlaubniswahl(jetzt)) {
            rechte_.SetValue(i, 1, Variant(*wahl));
            geändert = true;
        } else {
            rechte_.SetValue(i, 1, vorher);
            abgelehnt = true;
        }
    }
    if (abgelehnt)
        QApplication::beep();
    if (geändert && !speichern()) {
        // Not stored: the grid shows what the record holds.
        for (int i = 1; i <= rechte_.UpperBound(1); ++i)
            rechte_.SetValue(i, 1, gezeigt_[size_t(i - 1)]);
    }
    TDBGrid1->Refresh();
}

void Benutzerverwaltung::erlaubnisUmschalten(long zeile)
{
    // Grid rows count from 0 and array rows from 1, so grid row 4 is array row 5. A grid without a
    // current row gives a number below 1 and is turned away by the next test.
    const int i = int(zeile) + 1;
    if (slot_ <= 1 || i < 1 || i > rechte_.UpperBound(1))
        return;
    const auto wahl = Erlaubniswahl(rechte_.Value(i, 1));
    // Everything that is not "allowed" switches to allowed: "0" becomes "1", and so does a stored
    // flag such as 5; "1" alone becomes "0".
    rechte_.SetValue(i, 1, Variant(wahl && *wahl == u"1" ? QStringLiteral("0") : QStringLiteral("1")));
    if (!speichern())
        rechte_.SetValue(i, 1, gezeigt_[size_t(i - 1)]);
    TDBGrid1->Refresh();
}

void Benutzerverwaltung::knopf(int index)
{
    // A cell still being edited is settled before any button acts, since its value belongs to what
    // the button saves or overwrites. If the entry is refused, the button does nothing.
    if (!gridBearbeitungBeenden())
        return;
    switch (index) {
    case 0: schließen(); break;
    case 1: allesSetzen(1); break;
    case 2: allesSetzen(0); break;
    case 3: passwortLöschen(); break;
    default: break;
    }
}

void Benutzerverwaltung::allesSetzen(int wert)
{
    if (slot_ < 2)
        return;
    for (int i = 1; i <= rechte_.UpperBound(1); ++i)
        rechte_.SetValue(i, 1, Variant(int32_t(wert)));
    // Saving has to come before the slot is loaded again, because loading empties the fields and
    // would drop a name or password just typed. Loading also brings back the stored rights when
    // the write failed, and since the slot is the same, the cursor stays.
    speichern();
    auswählen(slot_);
}

void Benutzerverwaltung::passwortLöschen()
{
    if (slot_ < 0 || slot_ == 1)
        return;
    // Name and rights are written along with the removal, so a name just typed is stored too. On
    // success a password typed but not yet saved is dropped; on a refusal the fields stay as they
    // are.
    if (benutzer_.BenutzerPasswortLöschen(slot_, MskText[1]->text(), rechte_)) {
        geladenerName_ = MskText[1]->text();
        MskText[0]->clear();
        const QString eintrag = Benutzerdaten::Listeneintrag(slot_, geladenerName_);
        if (Combo1->itemText(slot_) != eintrag)
            Combo1->setItemText(slot_, eintrag);
    }
    passwortNotiz();
    MskText[0]->setFocus(Qt::OtherFocusReason);
}

// Looks at the stored record and not at the field, so callers save open entries first; otherwise a
// password just typed would still bring up the question. "Nein", the preset answer, lets the
// dialog close without a password.
bool Benutzerverwaltung::administratorPasswortPrüfen()
{
    if (benutzer_.BenutzerPasswortGesetzt(0))
        return true;
    const int antwort = MsgBox(QStringLiteral("Achtung! Es ist kein Passwort für den Administrator vorhanden.\r"
                                              "Dadurch ist eine Anmeldung mit vollen Administrator-Rechten\r"
                                              "möglich, ohne dass ein Passwort benötigt wird.\r"
                                              "\r"
                                              "Möchten Sie jetzt ein Administrator-Passwort eingeben?"),
                               vbYesNo | vbDefaultButton2 | vbQuestion, BenutzerverwaltungTitel());
    if (antwort != vbYes)
        return true;
    // Goes through the list's signal, so the slot shown is exchanged in the usual way before the
    // cursor is put into the password field.
    Combo1->setCurrentIndex(0);
    MskText[0]->setFocus(Qt::OtherFocusReason);
    return false;
}

void Benutzerverwaltung::schließen()
{
    offeneEingabenSpeichern();
    if (administratorPasswortPrüfen())
        done(QDialog::Accepted);
}

void Benutzerverwaltung::closeEvent(QCloseEvent* e)
{
    // A close asked of the window (its close box) asks as "Schließen" does; the dialog's own
    // closing goes through done() and has asked already, and the end of the session asks nothing.
    if (!(qGuiApp && qGuiApp->isSavingSession())) {
        if (!gridBearbeitungBeenden()) {
            e->ignore();
            return;
        }
        // Same order as in schließen: save first, then ask about the administrator's password.
        offeneEingabenSpeichern();
        if (!administratorPasswortPrüfen()) {
            e->ignore();
            return;
        }
    }
    // For a visible dialog the base class answers with reject(), which leads to done, where the
    // window geometry is saved.
    QDialog::closeEvent(e);
}

// Common end of both ways of closing. Saving again costs nothing when a caller has done so,
// because offeneEingabenSpeichern then finds no difference. The geometry is taken before the base
// class hides the window.
void Benutzerverwaltung::done(int r)
{
    offeneEingabenSpeichern();
    comdlg::FensterPositionVerwalten(this, true, false, 70, iniAnwendung_, modalePositionen_, iniDatei_, haupt_);
    QDialog::done(r);
}

void Benutzerverwaltung::keyPressEvent(QKeyEvent* e)
{
    // The dialog handles no key itself: Escape does not close it (there is no cancel).
    if (e->key() == Qt::Key_Escape) {
        // Taking the event without calling the base class is what keeps the dialog open, as
        // QDialog turns Escape into reject().
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Benutzerverwaltung::hilfe()
{
    if (hilfeFlag_)
        HilfeAnzeigen(hilfedatei_, Hilfeart::Thema, hilfeKontext_);
}
