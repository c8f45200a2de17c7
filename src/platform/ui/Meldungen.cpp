#include "platform/ui/Meldungen.h"

#include <algorithm>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "base/Programm.h"

namespace {

Meldungsskript* g_skript = nullptr;
bool g_sanduhr = false;
std::function<void(const QString&)> g_statusziel;
QString g_letzterStatus;

QString titelOderProgramm(const QString& titel) { return titel.isEmpty() ? Programmtitel() : titel; }

// "\r\n", "\r" and "\n" all end a line.
QString zeilen(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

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

// No screen to show a box on: tests and headless runs must never block.
bool ohneBildschirm()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString plattform = QGuiApplication::platformName();
    return plattform == u"offscreen" || plattform == u"minimal";
}

QString beschreibung(const QString& art, const QString& text, const QString& titel)
{
    return art + QStringLiteral(" \"") + titel + QStringLiteral("\": ") + zeilen(text).replace(u'\n', u' ');
}

} // namespace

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
    box.setWindowTitle(titelOderProgramm(titel));
    box.setTextFormat(Qt::PlainText);  // texts carry outside data; never read them as markup
    box.setText(zeilen(text));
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
    size_t vorgabe = size_t((flags & 0x300) >> 8);
    if (vorgabe >= f.knöpfe.size())
        vorgabe = 0;
    box.setDefaultButton(static_cast<QPushButton*>(f.knöpfe[vorgabe].first));
    return f;
}

std::vector<int> MeldungsKnöpfe(int flags)
{
    switch (flags & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int MeldungsAbbruchAntwort(int flags)
{
    switch (flags & 7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}

int MsgBox(const QString& text, int flags, const QString& titel)
{
    const QString t = titelOderProgramm(titel);
    if (Meldungsskript* s = g_skript) {
        GezeigteMeldung m;
        m.art = GezeigteMeldung::Art::Meldung;
        m.text = text;
        m.titel = t;
        m.flags = flags;
        const std::vector<int> knöpfe = MeldungsKnöpfe(flags);
        if (s->antworten_.empty()) {
            m.antwort = MeldungsAbbruchAntwort(flags);
            s->fehlerMelden(beschreibung(QStringLiteral("Meldung ohne vorgesehene Antwort"), text, t));
        } else {
            const int a = s->antworten_.front();
            s->antworten_.erase(s->antworten_.begin());
            if (std::find(knöpfe.begin(), knöpfe.end(), a) == knöpfe.end()) {
                m.antwort = MeldungsAbbruchAntwort(flags);
                s->fehlerMelden(beschreibung(QStringLiteral("Antwort %1 passt zu keinem Knopf der Meldung").arg(a), text, t));
            } else {
                m.antwort = a;
            }
        }
        s->gezeigt_.push_back(m);
        return m.antwort;
    }
    if (ohneBildschirm()) {
        qCritical("%s", qPrintable(beschreibung(QStringLiteral("Meldung ohne Bildschirm"), text, t)));
        return MeldungsAbbruchAntwort(flags);
    }
    const bool sanduhr = g_sanduhr;
    if (sanduhr)
        QApplication::restoreOverrideCursor();  // the user must see an arrow to answer
    Meldungsfenster fenster = MeldungsfensterBauen(text, flags, t);
    fenster.box->exec();
    const int antwort = fenster.antwort();
    if (sanduhr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return antwort;
}

QString InputBox(const QString& aufforderung, const QString& titel, const QString& vorgabe)
{
    const QString t = titelOderProgramm(titel);
    if (Meldungsskript* s = g_skript) {
        GezeigteMeldung m;
        m.art = GezeigteMeldung::Art::Eingabe;
        m.text = aufforderung;
        m.titel = t;
        m.vorgabe = vorgabe;
        if (s->eingaben_.empty()) {
            s->fehlerMelden(beschreibung(QStringLiteral("Eingabe ohne vorgesehene Antwort"), aufforderung, t));
        } else {
            m.eingabe = s->eingaben_.front().value_or(QString());
            s->eingaben_.erase(s->eingaben_.begin());
        }
        s->gezeigt_.push_back(m);
        return m.eingabe;
    }
    if (ohneBildschirm()) {
        qCritical("%s", qPrintable(beschreibung(QStringLiteral("Eingabe ohne Bildschirm"), aufforderung, t)));
        return QString();
    }
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(t);
    dialog.setLabelText(zeilen(aufforderung));
    dialog.setTextValue(vorgabe);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    const bool sanduhr = g_sanduhr;
    if (sanduhr)
        QApplication::restoreOverrideCursor();
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (sanduhr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return ok ? dialog.textValue() : QString();
}

// ---------------------------------------------------------------------------------------------

void Sanduhr(bool an)
{
    if (an == g_sanduhr)
        return;
    g_sanduhr = an;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (an)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

bool SanduhrAktiv() { return g_sanduhr; }

SanduhrWährend::SanduhrWährend() : vorher_(g_sanduhr) { Sanduhr(true); }

SanduhrWährend::~SanduhrWährend() { Sanduhr(vorher_); }

void Statustext(const QString& text)
{
    g_letzterStatus = text;
    if (g_statusziel)
        g_statusziel(text);
}

std::function<void(const QString&)> StatustextZielSetzen(std::function<void(const QString&)> ziel)
{
    std::swap(ziel, g_statusziel);
    return ziel;
}

QString LetzterStatustext() { return g_letzterStatus; }

// ---------------------------------------------------------------------------------------------

Meldungsskript::Meldungsskript(std::vector<int> antworten, Fehlerbehandlung fehlerbehandlung)
    : antworten_(std::move(antworten)), fehlerbehandlung_(std::move(fehlerbehandlung)), äußeres_(g_skript)
{
    g_skript = this;
}

Meldungsskript::~Meldungsskript()
{
    g_skript = äußeres_;
    if (!antworten_.empty())
        fehlerMelden(QStringLiteral("%1 vorgesehene Antwort(en) für Meldungen nicht gebraucht").arg(antworten_.size()));
    if (!eingaben_.empty())
        fehlerMelden(QStringLiteral("%1 vorgesehene Eingabe(n) nicht gebraucht").arg(eingaben_.size()));
}

Meldungsskript& Meldungsskript::antwort(int code)
{
    antworten_.push_back(code);
    return *this;
}

Meldungsskript& Meldungsskript::eingabe(const QString& text)
{
    eingaben_.emplace_back(text);
    return *this;
}

Meldungsskript& Meldungsskript::eingabeAbbrechen()
{
    eingaben_.emplace_back(std::nullopt);
    return *this;
}

QStringList Meldungsskript::texte() const
{
    QStringList t;
    for (const auto& m : gezeigt_)
        if (m.art == GezeigteMeldung::Art::Meldung)
            t << m.text;
    return t;
}

void Meldungsskript::fehlerMelden(const QString& meldung)
{
    fehler_ << meldung;
    if (fehlerbehandlung_)
        fehlerbehandlung_(meldung);
    else
        qCritical("%s", qPrintable(meldung));
}
