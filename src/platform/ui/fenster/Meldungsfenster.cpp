/*
 * Builds and shows the modal Qt dialogs for messages, text input and hidden input, and switches
 * the busy cursor. MeldungsfensterInstallieren hands these functions to the message front as
 * pointers, so later calls arrive through that table. A message box is built apart from being
 * shown: the build step pairs each button with its answer code, and the result is found by
 * comparing the clicked button with those pairs. Dialogs suspend the busy cursor while they wait.
 */
#include "platform/ui/fenster/Meldungsfenster.h"
#include "platform/ui/fenster/Aktivierung.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The "&" marks the shortcut letter, so "&Ja" answers to Alt+J. An unknown code gives an empty
// caption.
QString knopfText(int code)
{
    switch (code) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Abbrechen");
    case vbAbort: return QStringLiteral("Abbrechen");
    case vbRetry: return QStringLiteral("&Wiederholen");
    case vbIgnore: return QStringLiteral("&Ignorieren");
    case vbYes: return QStringLiteral("&Ja");
    case vbNo: return QStringLiteral("&Nein");
    }
    return QString();
}

// The role steers where the platform's layout places the button. The answer never depends on it,
// as it comes from the code stored with the button.
QMessageBox::ButtonRole knopfRolle(int code)
{
    switch (code) {
    case vbOK: return QMessageBox::AcceptRole;
    case vbCancel: return QMessageBox::RejectRole;
    case vbAbort: return QMessageBox::RejectRole;
    case vbRetry: return QMessageBox::AcceptRole;
    case vbIgnore: return QMessageBox::AcceptRole;
    case vbYes: return QMessageBox::YesRole;
    case vbNo: return QMessageBox::NoRole;
    }
    return QMessageBox::ActionRole;
}

// While a box waits for an answer the user must see an arrow, not the busy cursor.
class PfeilWährend {
public:
    // The cursor state is read once here and kept, so the destructor puts back exactly the one
    // override that was taken off, and nothing if none was active.
    PfeilWährend() : sanduhr_(SanduhrAktiv())
    {
        if (sanduhr_)
            QApplication::restoreOverrideCursor();
    }
    ~PfeilWährend()
    {
        if (sanduhr_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    PfeilWährend(const PfeilWährend&) = delete;
    PfeilWährend& operator=(const PfeilWährend&) = delete;

private:
    bool sanduhr_;
};

int meldungZeigen(const QString& text, int flags, const QString& titel)
{
    PfeilWährend pfeil;
    Meldungsfenster fenster = MeldungsfensterBauen(text, flags, titel);
    fenster.box->exec();
    // Read before the box is released: antwort() asks the box for its clicked button and falls
    // back to `abbruch` once the box is gone.
    const int antwort = fenster.antwort();
    fenster.box.reset();
    return antwort;
}

std::optional<QString> eingabeZeigen(const QString& aufforderung, const QString& titel, const QString& vorgabe)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titel);
    dialog.setLabelText(MeldungsZeilen(aufforderung));
    dialog.setTextValue(vorgabe);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    PfeilWährend pfeil;
    // Cancelling gives nullopt, while OK on an empty field gives an empty string; callers can tell
    // the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> geheimeingabeZeigen(const QString& aufforderung, const QString& titel)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titel);
    dialog.setLabelText(MeldungsZeilen(aufforderung));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    PfeilWährend pfeil;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QString wert = dialog.textValue();
    // The dialog's own copy is overwritten before it goes.
    dialog.setTextValue(QString(wert.size(), QLatin1Char(' ')));
    return wert;
}

// Qt keeps override cursors on a stack: each call with true pushes one and each call with false
// pops one, so calls must pair up.
void sanduhrZeigen(bool an)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (an)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

bool BildschirmVorhanden()
{
    // The cast also fails when there is no application object or only a console or plain GUI one;
    // message boxes are widgets and need a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString plattform = QGuiApplication::platformName();
    return plattform != u"offscreen" && plattform != u"minimal";
}

void MeldungsfensterInstallieren()
{
    // A box, as every modal window, gives the activation back to the window it was asked from.
    AktivierungsrückgabeInstallieren();
    // The pointers are matched by position, so their order must follow the fields of the structure
    // in Meldungen.h.
    MeldungsanzeigeSetzen({&BildschirmVorhanden, &meldungZeigen, &eingabeZeigen, &sanduhrZeigen, &geheimeingabeZeigen});
}

// Defaulted here and not in the header, because unique_ptr can only delete a QMessageBox where its
// full type is known.
Meldungsfenster::Meldungsfenster() = default;
Meldungsfenster::Meldungsfenster(Meldungsfenster&&) noexcept = default;
Meldungsfenster::~Meldungsfenster() = default;

int Meldungsfenster::antwort() const
{
    for (const auto& [knopf, code] : knöpfe)
        if (box && box->clickedButton() == knopf)
            return code;
    return abbruch;
}

Meldungsfenster MeldungsfensterBauen(const QString& text, int flags, const QString& titel)
{
    Meldungsfenster f;
    f.box = std::make_unique<QMessageBox>(QApplication::activeWindow());
    QMessageBox& box = *f.box;
    box.setWindowTitle(MeldungsTitel(titel));
    box.setTextFormat(Qt::PlainText);  // texts carry outside data; never read them as markup
    box.setText(MeldungsZeilen(text));
    // The icon bits are compared as one value, not bit by bit; any combination without a case
    // shows no icon.
    switch (flags & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    f.abbruch = MeldungsAbbruchAntwort(flags);
    for (int code : MeldungsKnöpfe(flags)) {
        QPushButton* k = box.addButton(knopfText(code), knopfRolle(code));
        f.knöpfe.emplace_back(k, code);
        if (code == f.abbruch)
            box.setEscapeButton(k);
    }
    // Two bits hold the zero-based position of the preselected button: 0x100 gives 1, the second
    // button. A position past the last button falls back to the first, so the button list must not
    // be empty.
    size_t vorgabe = size_t((flags & 0x300) >> 8);
    if (vorgabe >= f.knöpfe.size())
        vorgabe = 0;
    // The cast holds because only QPushButtons returned by addButton enter the list.
    box.setDefaultButton(static_cast<QPushButton*>(f.knöpfe[vorgabe].first));
    return f;
}
