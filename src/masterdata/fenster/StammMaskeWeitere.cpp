// Commands of the master-data window that hand the record to other parts of the program: the
// account sheet, the import of accounts from a delivered chart, and the change protocol.
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QSplitter>

#include "core/Benutzerrechte.h"
#include "core/Programmstatus.h"
#include "core/Satznummern.h"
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

// The window of another part of the program that a command shows modally: made by its factory in
// the register (the notice of a part still to come when none is registered), shown on its own over
// every window and waited for. Gives the window's property `eigenschaft` as it stood when it
// closed (the window may delete itself on closing).
QVariant modalZeigen(const Fensteraufruf& aufruf, QWidget* besitzer, const char* eigenschaft = nullptr)
{
    const Fensterfabrik fabrik = Fensterfabrik_(aufruf.Form);
    if (!fabrik) {
        ProgrammteilFolgtMelden(ProgrammteilName(aufruf));
        return {};
    }
    QPointer<QWidget> fenster(fabrik(aufruf));
    if (!fenster)
        return {};
    QVariant wert;
    if (auto* d = qobject_cast<QDialog*>(fenster.data())) {
        if (!d->isWindow())
            d->setParent(besitzer ? besitzer->window() : nullptr, Qt::Dialog);
        d->setModal(true);
        d->exec();
        if (fenster && eigenschaft)
            wert = fenster->property(eigenschaft);
    } else {
        // A window that is no dialog is shown on its own, application-modal, until it closes.
        QEventLoop warten;
        fenster->setParent(besitzer ? besitzer->window() : nullptr, Qt::Window);
        fenster->setWindowModality(Qt::ApplicationModal);
        fenster->show();
        while (fenster && fenster->isVisible())
            warten.processEvents(QEventLoop::WaitForMoreEvents);
        if (fenster && eigenschaft)
            wert = fenster->property(eigenschaft);
    }
    if (fenster)
        fenster->deleteLater();
    return wert;
}

// The two templates of an exchange, in list order, as the exchange sees its list.
class Zweierliste : public Satzliste {
public:
    Zweierliste(dao::Recordset& rs, QByteArray marke) : rs_(rs), marke_(std::move(marke)) {}
    QByteArray AktuelleTextmarke() const override { return marke_; }
    Variant Spaltenwert(const QString& spalte) const override
    {
        const dao::RecordsetPtr k = rs_.Clone();
        k->SetBookmark(marke_);
        const Variant v = k->Fields(spalte).Value();
        k->Close();
        return v;
    }
    void ZeileVerschieben(int) override {}
    void AuswahlAufheben() override {}
    void NeuLesen() override {}

private:
    dao::Recordset& rs_;
    QByteArray marke_;
};

}  // namespace

// "Nr + 1" / "Nr - 1": the template changes places with its neighbour in the list; the numbers
// stay, contents and recurring days and split lines move.
void StammMaske::nrTauschen(bool aufwärts)
{
    const dao::RecordsetPtr liste = Data1->Recordset();
    if (StammArt != StammArtCode::Vorlagen || !liste || !Data1->HatAktuelleZeile() || !OffenerMandant().MandantDatenbank)
        return befehlsabweisung();
    if (!BenutzerrechtPrüfen(72))
        return befehlsabweisung();
    Variant nachbar;
    const Variant eigene = aktuelleZeile().Wert(QStringLiteral("Nr"));
    try {
        const dao::RecordsetPtr k = liste->Clone();
        k->SetBookmark(liste->Bookmark());
        if (aufwärts)
            k->MovePrevious();
        else
            k->MoveNext();
        if (!k->Bof() && !k->Eof())
            nachbar = k->Fields(QStringLiteral("Nr")).Value();
        k->Close();
    } catch (const dao::Fehler&) {
    }
    if (nachbar.isNullOrEmpty() || eigene.isNullOrEmpty())
        return befehlsabweisung();
    try {
        const Variant erste = aufwärts ? nachbar : eigene;
        const dao::RecordsetPtr zwei = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT * FROM Buchungsvorlagen WHERE Nr = ? OR Nr = ? ORDER BY IIF(Nr = ?, 0, 1)"), dao::RecordsetTyp::Dynaset, 0,
            {eigene, nachbar, erste});
        QByteArray marke;
        for (zwei->MoveFirst(); !zwei->Eof(); zwei->MoveNext())
            if (zwei->Fields(QStringLiteral("Nr")).Value().toDouble() == eigene.toDouble())
                marke = zwei->Bookmark();
        Zweierliste z(*zwei, marke);
        const bool getauscht = !marke.isEmpty() && DatensatzNrTauschen(*zwei, z, aufwärts, QStringLiteral("Nr"), true);
        zwei->Close();
        if (getauscht) {
            StammListeLaden();
            listeAufSchlüssel(nachbar);
        }
    } catch (const dao::Fehler& f) {
        MsgBox(SpeicherfehlerText(f), vbInformation, windowTitle());
    }
    befehlsabweisung();
}

bool StammMaske::weitererBefehl(const QString& name)
{
    if (name == QLatin1String("Drucken") || name == QLatin1String("Listen")) {
        drucken(name == QLatin1String("Listen"));
        return true;
    }
    if (name == QLatin1String("Nr + 1") || name == QLatin1String("Nr - 1")) {
        nrTauschen(name == QLatin1String("Nr - 1"));
        return true;
    }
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
        modalZeigen(Fensteraufruf(QStringLiteral("KopieKontenrahmen"), daten, QString(), this), this);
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
        // The protocol window reports whether it changed the master table (a record set back to a
        // protocolled version, a deletion undone): then the list is read again.
        const bool geändert =
            modalZeigen(Fensteraufruf(QStringLiteral("Protokollierung"), daten, QString(), this), this, "StammGeaendert").toBool();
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
