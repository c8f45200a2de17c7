// Commands of the master-data window that hand the record to other parts of the program: the
// account sheet, the import of accounts from a delivered chart, and the change protocol.
#include <QDialog>
#include <QPointer>
#include <QSplitter>

#include "core/Benutzerrechte.h"
#include "core/Programmstatus.h"
#include "masterdata/Stammsatz.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

int32_t löschrecht(int16_t art)
{
    switch (art) {
    case 1: return 66;
    case 3: return 71;
    case 4: case 108: return 77;
    case 5: return 82;
    default: return -1;
    }
}

// A dialog made by the register is shown modally here; another window stays as it was opened.
// Gives the dialog's property `eigenschaft` as it stood when it closed (the dialog may delete
// itself on closing).
QVariant modalZeigen(QWidget* w, const char* eigenschaft = nullptr)
{
    QVariant wert;
    QPointer<QWidget> fenster(w);
    if (auto* d = qobject_cast<QDialog*>(w)) {
        if (eigenschaft)
            QObject::connect(d, &QDialog::finished, d, [&wert, d, eigenschaft] { wert = d->property(eigenschaft); });
        d->setModal(true);
        d->exec();
        if (fenster && !fenster->testAttribute(Qt::WA_DeleteOnClose))
            fenster->deleteLater();
    } else if (fenster && eigenschaft) {
        wert = fenster->property(eigenschaft);
    }
    return wert;
}

}  // namespace

bool StammMaske::weitererBefehl(const QString& name)
{
    if (name == QLatin1String("Kontoblatt")) {
        if (StammArt == StammArtCode::Konten)
            KontoblattAufrufen(TDBText1[0]->text(), WerteJahr, 0, 0, 0);
        return true;
    }
    if (name == QLatin1String("Import")) {
        if (StammArt != StammArtCode::Konten || !BenutzerrechtPrüfen(64))
            return befehlsabweisung(), true;
        QVariantMap daten;
        daten[QStringLiteral("Schrift")] = C1Elastic1->font();
        daten[QStringLiteral("StammArt")] = int(StammArt);
        Fensteraufruf aufruf(QStringLiteral("KopieKontenrahmen"), daten);
        aufruf.Suche = Wiederfinden::Nie;
        modalZeigen(FensterÖffnen(aufruf));
        StammListeLaden();
        befehlsabweisung();
        return true;
    }
    if (name == QLatin1String("Protokoll")) {
        if (!OffenerMandant().StammdatenProtokollAktiv) {
            MsgBox(S(u"Die Protokoll-Funktion ist ausgeschaltet! Sie können\rdiese mit 'Optionen / Allgemeines' auf der Seite "
                     u"'Speicherorte'\rmit der Option 'Zusatz-Protokollierung verwenden' einschalten.\rErst dann ist der Zugriff auf "
                     u"die Protokoll-Funktionen möglich."));
            return true;
        }
        if (!BenutzerrechtPrüfen(löschrecht(StammArt)))
            return befehlsabweisung(), true;
        QVariantMap daten;
        daten[QStringLiteral("Schrift")] = C1Elastic1->font();
        daten[QStringLiteral("Tabelle")] = Art->Tabelle;
        daten[QStringLiteral("Schlüssel")] = aktuelleZeile().Wert(Art->ProtokollSchlüsselfeld).toString();
        daten[QStringLiteral("Schlüsselfeld")] = Art->ProtokollSchlüsselfeld;
        daten[QStringLiteral("StammArt")] = int(StammArt);
        Fensteraufruf aufruf(QStringLiteral("Protokollierung"), daten);
        aufruf.Suche = Wiederfinden::Nie;
        // The protocol window reports whether it changed the master table (a change taken back, a
        // deletion undone): then the list is read again.
        const bool geändert = modalZeigen(FensterÖffnen(aufruf), "LoeschAktion").toBool();
        const Variant schlüssel = aktuelleZeile().Wert(Zeilenschlüsselfeld(StammArt));
        if (geändert) {
            StammListeLaden();
            listeAufSchlüssel(schlüssel);
            WerkzeugeNachDatenbestand(false);
        } else {
            AnzeigeAktualisieren();
        }
        TDBGrid1->setFocus();
        return true;
    }
    return false;
}
