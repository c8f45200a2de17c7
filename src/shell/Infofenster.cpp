/*
 * Builds the text and the dialog of the about box. The text joins parts of the program version
 * with a report-engine line chosen by the number passed in. The constructor takes that number from
 * the program status once, so the label shows the state at the moment the box is created. The
 * button closes the dialog, and F1 opens the help topic instead.
 */
#include "shell/Infofenster.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "platform/ui/fenster/Hilfe.h"

namespace {
constexpr int HilfekontextInfo = 570;
}

QString InfoText(int druckmodulVersion)
{
    // Only the first and third parts are shown: "3.1.45" would give version 3 and release 45.
    // value() yields an empty text for a missing part.
    const QStringList version = ProgrammVersionsInfo().split(u'.');
    QString engine;
    if (druckmodulVersion == -1)
        engine = QStringLiteral("\nnoch nicht festgestellt.");
    else if (druckmodulVersion == 0)
        engine = QStringLiteral("\nnicht feststellbar, Druckausgaben nicht möglich.\nBitte die Installation prüfen/wiederholen.");
    else if (druckmodulVersion > 0)
        engine = QString::number(druckmodulVersion);
    return QStringLiteral("QZ-Buch Version: ") + version.value(0) + QStringLiteral("  Release: ") + version.value(2)
           + QStringLiteral("\n") + QStringLiteral("QZ-Software\n")
           + QStringLiteral("Am Rathausplatz 4, 34117 Kassel\n")
           + QStringLiteral("Telefon 0561 7654320, Telefax 0561 7654329, E-Mail info@qz-software.de\n")
           + QStringLiteral("Report-/Druckmodul Version ") + engine;
}

about::about(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("Info über QZ-Buch"));
    auto* layout = new QVBoxLayout(this);
    auto* logo = new QLabel(QStringLiteral("QZ-Buch"), this);
    logo->setObjectName(QStringLiteral("Picture2"));
    QFont f = logo->font();
    f.setPointSizeF(f.pointSizeF() * 2.2);
    f.setBold(true);
    logo->setFont(f);
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    Label1 = new QLabel(InfoText(Programm().DruckmodulVersion), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Label1);
    Command1 = new QPushButton(QStringLiteral("Weiter"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // The size must be settled by adjustSize before this. The box is centred across and set
        // above the middle: with 500 pixels of free height, 150 lie above it.
        move(r.x() + (r.width() - width()) / 2, r.y() + int((r.height() - height()) * 0.3));
    }
}

void about::WeiterZeigen(bool an) { Command1->setVisible(an); }

void about::keyPressEvent(QKeyEvent* ev)
{
    // F1 ends here; other keys go to QDialog, which handles Enter and Escape.
    if (ev->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfekontextInfo);
        return;
    }
    QDialog::keyPressEvent(ev);
}
