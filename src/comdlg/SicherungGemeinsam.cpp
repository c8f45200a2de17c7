#include "comdlg/SicherungGemeinsam.h"

#include <cstdio>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "comdlg/Hilfsroutinen.h"
#include "comdlg/mBrowseDialog.h"
#include "platform/ini/IniDatei.h"

namespace comdlg {

QString SicherungsordnerLesen(const QString& anwendung, const QString& abschnitt, const QString& iniDatei,
                              const QString& vorgabe)
{
    QString ordner = PfadMitBackslash(IniWertLesen(anwendung, abschnitt, QStringLiteral("SicherungsLaufwerk"), vorgabe, iniDatei));
    const QString ende = ordner.right(5).toUpper();
    if (ende == QStringLiteral(".ZIP/") || ende == QStringLiteral(".ZIP\\"))
        ordner = PfadMitBackslash(VerzeichnisAusPfad(ordner.chopped(1), QString()));
    return ordner;
}

std::optional<QString> SicherungsordnerWählen(QWidget* owner, const QString& aktuell)
{
    mBrowseDialog dlg;
    dlg.setBrowseStartDir(aktuell);
    dlg.setBrowseMitNeu(true);
    dlg.setBrowseTitel(QStringLiteral("Bitte wählen Sie das Sicherungslaufwerk/Verzeichnis aus\r\nAlte Einstellung: ") + aktuell,
                       QStringLiteral("Sicherungslaufwerk einstellen"), owner);
    if (!dlg.Show())
        return std::nullopt;
    QString ordner = dlg.ReturnPath();
    if (ordner.right(4).toUpper() == QStringLiteral(".ZIP"))
        ordner = VerzeichnisAusPfad(ordner, QString());
    return PfadMitBackslash(ordner);
}

void KästchenLesen(QCheckBox* box, const QString& anwendung, const QString& abschnitt, const QString& schlüssel,
                   const QString& vorgabe, const QString& iniDatei)
{
    bool ok = false;
    const int wert = IniWertLesen(anwendung, abschnitt, schlüssel, vorgabe, iniDatei).split(u',').value(0).trimmed().toInt(&ok);
    if (!ok)
        box->setChecked(false);
    else if (wert >= 0 && wert <= 2)
        box->setChecked(wert != 0);
}

QWidget* StatusanzeigeBauen(QWidget* eltern, QLabel*& text, QProgressBar*& balken)
{
    auto* anzeige = new QWidget(eltern);
    anzeige->setObjectName(QStringLiteral("StatusAnzeige"));
    auto* layout = new QVBoxLayout(anzeige);
    layout->setContentsMargins(0, 0, 0, 0);
    text = new QLabel(anzeige);
    text->setObjectName(QStringLiteral("StatusText"));
    text->setWordWrap(true);
    balken = new QProgressBar(anzeige);
    balken->setObjectName(QStringLiteral("StatusBalken"));
    balken->setRange(0, 100);
    layout->addWidget(text);
    layout->addWidget(balken);
    anzeige->hide();
    return anzeige;
}

QString Knopfhilfe(int index, const QString& beschriftung)
{
    switch (index) {
    case 0: return QStringLiteral("Aktion abbrechen bzw. Fenster schließen");
    case 1: return beschriftung + QStringLiteral(" durchführen");
    case 2: return QStringLiteral("Sicherungssatz testen");
    case 3: return QStringLiteral("Sicherungssatz versuchen zu reparieren");
    case 4: return QStringLiteral("Sicherungslaufwerk einstellen");
    default: return {};
    }
}

bool SicherheitskopieAnlegen(const QString& datei, const QString& kopie, QString* fehler)
{
    const QString temp = kopie + QStringLiteral(".neu");
    QFile::remove(temp);
    if (!QFile::copy(datei, temp)) {
        QFile::remove(temp);
        if (fehler)
            *fehler = QStringLiteral("Die Datei konnte nicht kopiert werden: ") + datei;
        return false;
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(kopie).constData()) != 0) {
        QFile::remove(temp);
        if (fehler)
            *fehler = QStringLiteral("Die Sicherheitskopie konnte nicht gespeichert werden: ") + kopie;
        return false;
    }
    return true;
}

QString Rücksicherungsfrage()
{
    return QStringLiteral("Bei einer Rücksicherung werden grundsätzlich vorhandene Daten\rmit den gesicherten Daten im Sicherungssatz überschrieben.\r\r"
                          "Falls Sie die Rücksicherung irrtümlich gewählt haben sollten,\rkönnen Sie jetzt noch abbrechen.\r\r"
                          "Rücksicherung jetzt durchführen?");
}

QString ZipFehlerfrage(bool rücksicherung, int nummer, const QString& fehlertext)
{
    return QStringLiteral("Ein Fehler ist bei der ") + (rücksicherung ? QStringLiteral("Rück-") : QString())
         + QStringLiteral("Sicherung aufgetreten!\r\rNr: ") + QString::number(nummer) + QStringLiteral("\r") + fehlertext
         + QStringLiteral("\r\rSoll die Aktion abgebrochen werden?");
}

QString Prüfergebnis(bool reparieren, int nummer, bool abgebrochen, const QString& fehlertext)
{
    if (nummer != 0)
        return (reparieren ? QStringLiteral("Beim Reparieren") : QStringLiteral("Beim Prüfen")) + QStringLiteral(" wurden Fehler festgestellt! \r\r")
             + fehlertext + QStringLiteral("\r\rDie Sicherung sollte erneut erstellt werden.");
    if (abgebrochen)
        return reparieren ? QStringLiteral("Die Reparatur wurde abgebrochen.") : QStringLiteral("Die Prüfung wurde abgebrochen.");
    return reparieren ? QStringLiteral("Das Zip-Archiv wurde erfolgreich repariert und sollte wieder benutzbar sein.")
                      : QStringLiteral("Das Zip-Archiv wurde erfolgreich geprüft, Fehler wurden nicht festgestellt.");
}

} // namespace comdlg
