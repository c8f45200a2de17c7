/*
 * A modal calculator: the input field lets through only characters of an expression, each text
 * change evaluates it anew, and the last good result stands formatted in the label. Enter closes a
 * step by bracketing it and starting a new line; a second Enter moves on to the buttons.
 * RechnerAufrufen runs the dialog and inserts the accepted text into the calling field. Cancelling
 * clears the return text, so the field then stays as it was.
 */
#include "ui/Rechner.h"
#include "platform/ui/fenster/Bilder.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include "base/Format.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/fenster/Hilfe.h"
#include "core/Rechnerausdruck.h"

namespace {

bool zeichenErlaubt(QChar c)
{
    return QStringView(u"()*+-./=0123456789").contains(c);
}

// The amount format of the main currency; two decimals while no client has set one.
QString betragsformat()
{
    const QString f = OffenerMandant().Zahlenformate[0];
    return f.isEmpty() ? QStringLiteral("#,##0.00") : f;
}

} // namespace

// Drops what an expression cannot contain and turns a decimal comma into a point, so "12,5 EUR"
// becomes "12.5". Typing and pasting both pass through here.
QString Rechnerfeld::Gefiltert(const QString& text)
{
    QString aus;
    for (QChar c : text) {
        if (c == u',')
            c = u'.';
        if (zeichenErlaubt(c) || c == u'\n')
            aus += c;
    }
    return aus;
}

void Rechnerfeld::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->ignore();   // the calculator's "Abbruch"
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // No line break is inserted here; Rechner::enter decides whether the text gets one.
        emit EnterGedrueckt();
        return;
    }
    const QString t = e->text();
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || t.isEmpty() || (e->modifiers() & Qt::ControlModifier)) {
        // Keys without a character (caret moves, deletion, copy and paste) act as usual; a paste
        // passes the filter below.
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    const QString gefiltert = Gefiltert(t);
    if (gefiltert.isEmpty())
        return;
    insertPlainText(gefiltert);
}

void Rechnerfeld::insertFromMimeData(const QMimeData* quelle)
{
    // The pair has to be replaced before the single carriage return, otherwise each such line end
    // would become two line breaks.
    if (quelle && quelle->hasText())
        insertPlainText(Gefiltert(quelle->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n')));
}

Rechner::Rechner(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Rechner"));
    setWindowTitle(QStringLiteral("Rechner"));
    setModal(true);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Rechner")));

    Text1 = new Rechnerfeld(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setTabChangesFocus(true);
    Text1->setToolTip(QStringLiteral("Rechenausdruck eingeben, z. B. 12+3*2"));
    C1Label1 = new QLabel(this);
    C1Label1->setObjectName(QStringLiteral("C1Label1"));
    C1Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    C1Label1->setFrameShape(QFrame::Panel);
    C1Label1->setFrameShadow(QFrame::Sunken);
    // Measured with the normal font, before the label gets its larger one below.
    C1Label1->setMinimumHeight(C1Label1->fontMetrics().height() * 2);
    QFont groß = C1Label1->font();
    groß.setBold(true);
    groß.setPointSizeF(groß.pointSizeF() * 1.4);
    C1Label1->setFont(groß);

    // The index is the button's meaning in the rest of the class: 0 cancels, 1 takes the result, 2
    // starts anew. The layout and tab order use a different sequence.
    const char* texte[3] = {"Abbruch", "Übernehmen", "&Neu"};
    for (int i = 0; i < 3; ++i) {
        commask[size_t(i)] = new QPushButton(QString::fromUtf8(texte[i]), this);
        commask[size_t(i)]->setObjectName(QStringLiteral("commask(%1)").arg(i));
        // Lets Enter press the button that has the focus, which the second Enter in the input
        // field relies on.
        commask[size_t(i)]->setAutoDefault(true);
    }

    auto* raster = new QGridLayout(this);
    raster->addWidget(new QLabel(QStringLiteral("Ergebnis:"), this), 0, 0);
    raster->addWidget(C1Label1, 0, 1);
    raster->addWidget(Text1, 1, 0, 1, 2);
    auto* knöpfe = new QHBoxLayout;
    knöpfe->addWidget(commask[2]);
    knöpfe->addStretch();
    knöpfe->addWidget(commask[1]);
    knöpfe->addWidget(commask[0]);
    raster->addLayout(knöpfe, 2, 0, 1, 2);
    raster->setColumnStretch(1, 1);
    setTabOrder(Text1, commask[1]);
    setTabOrder(commask[1], commask[0]);
    setTabOrder(commask[0], commask[2]);
    resize(360, 260);

    connect(Text1, &QPlainTextEdit::textChanged, this, &Rechner::auswerten);
    connect(Text1, &Rechnerfeld::EnterGedrueckt, this, &Rechner::enter);
    connect(commask[2], &QPushButton::clicked, this, [this] {
        ergebnis_.reset();
        C1Label1->clear();
        Text1->clear();
        Text1->setFocus();
    });
    connect(commask[1], &QPushButton::clicked, this, [this] {
        // Hands over the label's text, that is the amount as formatted, not the raw number.
        // Without a result the return text is empty and nothing will be inserted.
        rückwert_ = ergebnis_ ? C1Label1->text() : QString();
        accept();
    });
    connect(commask[0], &QPushButton::clicked, this, [this] {
        rückwert_.clear();
        reject();
    });
}

Rechner::~Rechner()
{
    // Only a dialog that was shown once has had its first FensterPosition call, so one never shown
    // skips this counterpart.
    if (geladen_)
        FensterPosition(this, true, false, 0, false, false);
}

void Rechner::showEvent(QShowEvent* e)
{
    // A dialog can be shown again after hiding; the position is handled only the first time, and
    // before the base class shows it.
    if (!geladen_) {
        geladen_ = true;
        FensterPosition(this, false, false, 0, false, false);
    }
    QDialog::showEvent(e);
    Text1->setFocus();
}

void Rechner::Übernahme(bool an) { commask[1]->setEnabled(an); }

void Rechner::auswerten()
{
    const std::optional<Currency> w = RechnerAuswerten(Text1->toPlainText());
    if (!w)
        return;   // an incomplete expression keeps the last good result
    // The value and the label change together, so the label text taken over later belongs to
    // ergebnis_.
    ergebnis_ = w;
    C1Label1->setText(Format(Variant(*w), betragsformat()));
}

void Rechner::enter()
{
    const QString text = Text1->toPlainText();
    if (text.endsWith(u'\n')) {
        // Enter on an empty last line: on to the button that ends the calculator.
        (commask[1]->isEnabled() ? commask[1] : commask[0])->setFocus();
        return;
    }
    // The brackets make the finished step one operand for the next line: "12+3" becomes "(12+3)",
    // and "*2" typed below then multiplies 15, giving 30 rather than 18. Text already ending in a
    // bracket gets no further pair.
    const QString ohneRand = text.trimmed();
    if (!ohneRand.endsWith(u')'))
        Text1->setPlainText(u'(' + ohneRand + u')');
    // Setting the whole text puts the caret back at the start, so it must go to the end before the
    // line break is added.
    QTextCursor c = Text1->textCursor();
    c.movePosition(QTextCursor::End);
    Text1->setTextCursor(c);
    Text1->insertPlainText(QStringLiteral("\n"));
}

void Rechner::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei);
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc presses "Abbruch" when it is released, so that its release stays here and never
        // reaches the window behind (where a released Esc may close that window too).
        escGedrückt_ = true;
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Rechner::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) {
        e->accept();
        // Only a release whose press arrived here cancels. An Esc held down since before the
        // dialog opened is swallowed without closing it.
        if (escGedrückt_) {
            escGedrückt_ = false;
            commask[0]->click();
        }
        return;
    }
    QDialog::keyReleaseEvent(e);
}

QString RechnerAufrufen(QWidget* feld, bool übernahme, QWidget* eltern)
{
    // Without an explicit parent the window of the field is used, so the dialog is modal above the
    // place it was called from.
    Rechner r(eltern ? eltern : (feld ? feld->window() : nullptr));
    r.Übernahme(übernahme);
    r.exec();
    const QString text = übernahme ? r.Rückwert() : QString();
    // The text goes in at the caret and replaces a selection; a field of another type is left
    // unchanged, but the caller still gets the text.
    if (!text.isEmpty() && feld) {
        if (auto* zeile = qobject_cast<QLineEdit*>(feld))
            zeile->insert(text);
        else if (auto* box = qobject_cast<QComboBox*>(feld); box && box->lineEdit())
            box->lineEdit()->insert(text);
        else if (auto* mehr = qobject_cast<QPlainTextEdit*>(feld))
            mehr->insertPlainText(text);
    }
    // The focus returns to the field after a cancel as well.
    if (feld)
        feld->setFocus();
    // Handles events still pending from the closed dialog and the focus change before the caller
    // goes on.
    QApplication::processEvents();
    return text;
}
