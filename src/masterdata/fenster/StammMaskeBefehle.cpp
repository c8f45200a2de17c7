// The commands of the records in the master-data window: a new record (also as a copy), saving,
// changing, cancelling, deleting, and the question when the window closes during an input. The
// checks and the writes are the engine's (masterdata/Stammsatz.h); the window reads its fields
// into a record, hands it over and shows the outcome.
#include <QAction>
#include <QApplication>
#include <QCheckBox>

#include "base/Uhr.h"
#include "core/Benutzerrechte.h"
#include "core/Dateien.h"
#include "core/Kalender.h"
#include "core/Mandantenliste.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Waehrung.h"
#include "masterdata/Stammsatz.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "posting/Nummern.h"
#include "ui/Datensteuerung.h"
#include "ui/Eingabeabschluss.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/clsTDBCombo.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

int32_t rechtNeu(int16_t art)
{
    switch (art) {
    case 1: return 64;
    case 3: return 69;
    case 4: case 108: return 75;
    case 5: return 80;
    case 106: return 91;
    default: return -1;
    }
}

int32_t rechtÄndern(int16_t art)
{
    switch (art) {
    case 1: return 65;
    case 3: return 70;
    case 4: case 108: return 76;
    case 5: return 81;
    case 106: return 92;
    case 107: return 95;
    default: return -1;
    }
}

// Disables a tool while its command runs; every way out enables it again.
class Werkzeugsperre {
public:
    explicit Werkzeugsperre(QAction* a) : a_(a)
    {
        if (a_) {
            a_->setEnabled(false);
            a_->setProperty("Aktiv", false);
        }
    }
    ~Werkzeugsperre()
    {
        if (a_) {
            a_->setEnabled(true);
            a_->setProperty("Aktiv", true);
        }
    }
    Werkzeugsperre(const Werkzeugsperre&) = delete;
    Werkzeugsperre& operator=(const Werkzeugsperre&) = delete;

private:
    QPointer<QAction> a_;
};

}  // namespace

// ----- helpers ------------------------------------------------------------------------------------

Variant StammMaske::aktuellerSchlüssel() const
{
    switch (StammArt) {
    case StammArtCode::Konten: return Variant(AktuelleKontoNr);
    case StammArtCode::Vorlagen:
    case StammArtCode::Anlagen: return Variant(AktuelleNr);
    case StammArtCode::Kostenstellen: return AktuelleKostenstelle;
    case StammArtCode::GWG: return Variant(AktuelleGWGNr);
    default: return Variant::null();
    }
}

void StammMaske::schlüsselMerken(const Variant& wert)
{
    switch (StammArt) {
    case StammArtCode::Konten: AktuelleKontoNr = wert.toString(); break;
    case StammArtCode::Vorlagen:
    case StammArtCode::Anlagen: AktuelleNr = wert.isNullOrEmpty() ? int16_t(0) : int16_t(wert.toDouble()); break;
    case StammArtCode::Kostenstellen: AktuelleKostenstelle = wert; break;
    case StammArtCode::GWG: AktuelleGWGNr = wert.isNullOrEmpty() ? 0 : int32_t(wert.toDouble()); break;
    default: break;
    }
}

// The current row of the list, every field.
Satzwerte StammMaske::aktuelleZeile() const
{
    Satzwerte s;
    const dao::RecordsetPtr rs = Data1->Recordset();
    if (!rs || !Data1->HatAktuelleZeile())
        return s;
    for (int i = 0; i < rs->FieldCount(); ++i)
        s.Setzen(rs->Fields(i).Name(), rs->Fields(i).Value());
    return s;
}

// The record as the fields show it; a copy's fields without a control come from the copy.
Satzwerte StammMaske::satzLesen() const
{
    Satzwerte s = Neueingabe ? Kopie : Satzwerte();
    const Satzwerte felder = Data1->Auslesen();
    for (const QString& f : felder.Felder())
        s.Setzen(f, felder.Wert(f));
    if (StammArt == StammArtCode::UStKuerzel && Neueingabe)
        s.Setzen(QStringLiteral("LfdNr"), NeueLfdNr);
    return s;
}

void StammMaske::feldSetzen(const QString& feld, const Variant& wert)
{
    for (QWidget* w : Data1->Steuerelemente())
        if (Datensteuerung::DataField(w).compare(feld, Qt::CaseInsensitive) == 0)
            Data1->WertSetzen(w, wert);
}

void StammMaske::listeAufSchlüssel(const Variant& schlüssel, long ersatzzeile)
{
    const dao::RecordsetPtr rs = Data1->Recordset();
    if (!rs)
        return;
    try {
        if (rs->RecordCount() == 0 && rs->Eof())
            return;
        rs->MoveFirst();
        const QString feld = Zeilenschlüsselfeld(StammArt);
        const QString gesucht = schlüssel.toString();
        bool gefunden = false;
        long zeile = 0;
        while (!schlüssel.isNullOrEmpty() && !rs->Eof()) {
            if (rs->Fields(feld).Value().toString() == gesucht) {
                gefunden = true;
                break;
            }
            rs->MoveNext();
            ++zeile;
        }
        if (!gefunden) {
            rs->MoveFirst();
            if (ersatzzeile > 0) {
                rs->Move(ersatzzeile);
                if (rs->Eof())
                    rs->MoveLast();
            }
        }
    } catch (const dao::Fehler&) {
        return;
    }
    TDBGrid1->PositionAusDatenQuelle();
    Data1->UpdateControls();
    SSDBData1->SetDisplayText(NavigatorText());
}

bool StammMaske::AufSchlüsselSetzen(const Variant& schlüssel)
{
    const dao::RecordsetPtr rs = Data1 ? Data1->Recordset() : nullptr;
    if (!rs || schlüssel.isNullOrEmpty() || Eingabemodus)
        return false;
    const QString feld = Zeilenschlüsselfeld(StammArt);
    const QString gesucht = schlüssel.toString().trimmed();
    try {
        // A clone searches, so that the mask stays on its record when none has the key.
        dao::RecordsetPtr suche = rs->Clone();
        if (suche->RecordCount() == 0 && suche->Eof())
            return false;
        for (suche->MoveFirst(); !suche->Eof(); suche->MoveNext()) {
            const Variant wert = suche->Fields(feld).Value();
            if (!wert.isNullOrEmpty() && wert.toString().trimmed().compare(gesucht, Qt::CaseInsensitive) == 0) {
                rs->SetBookmark(suche->Bookmark());
                TDBGrid1->PositionAusDatenQuelle();
                Data1->UpdateControls();
                SSDBData1->SetDisplayText(NavigatorText());
                return true;
            }
        }
    } catch (const dao::Fehler&) {
    }
    return false;
}

void StammMaske::erstesFeldAnsteuern()
{
    QCoreApplication::processEvents();
    if (Neueingabe && TabOne1->count() > 0)
        TabOne1->setCurrentIndex(0);
    TabOne1->setFocus();
    QWidget* seite = TabOne1->currentWidget();
    if (!seite)
        return;
    for (QWidget* w = seite->nextInFocusChain(); w && w != seite; w = w->nextInFocusChain()) {
        if (!seite->isAncestorOf(w))
            continue;
        if (w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus();
            return;
        }
    }
}

void StammMaske::kontenlistenNeuLaden()
{
    for (int i : {1, 2})
        if (clsTDBCombo* c = Kontensuchlisten[size_t(i)])
            c->theComboDataRefresh(Variant(true));
}

void StammMaske::befehlsabweisung()
{
    if (TDBGrid1->isVisibleTo(this))
        TDBGrid1->setFocus();
    else
        TabOne1->setFocus();
}

// ----- "Neu" while browsing -----------------------------------------------------------------------

void StammMaske::befehlNeu()
{
    Werkzeugsperre sperre(Werkzeug(QStringLiteral("Neu")));
    if (StammArt == StammArtCode::Mandant) {
        MsgBox(S(u"Für die Neuanlage eines Mandanten steht die Funktion\r'Stammdaten / Neuen Mandanten anlegen' bereit.\r\r"
                 u"Über die Stammdaten-Maske kann leider kein neuer\rMandant angelegt werden. Bitte benutzen Sie dafür\r"
                 u"die oben genannte Funktion."));
        return befehlsabweisung();
    }
    if (!BenutzerrechtPrüfen(rechtNeu(StammArt)))
        return befehlsabweisung();

    Kopie = Satzwerte();
    if (!Data1->HatAktuelleZeile()) {
        PositionVorNeueingabe = Variant::null();
        NeuKopieren = false;
    } else {
        PositionVorNeueingabe = aktuelleZeile().Wert(Zeilenschlüsselfeld(StammArt));
        if (NeuKopieren) {
            Kopie = aktuelleZeile();
            // Counters and the stamp belong to the record, not to its content.
            for (const QString& f : {Zeilenschlüsselfeld(StammArt), Art->Schlüsselfeld, S(u"Geändert_durch"), S(u"Geändert_am")})
                Kopie.Entfernen(f);
        }
    }
    TDBGrid1->SelBookmarksClear();

    Variant vorschlag;
    if (StammArt == StammArtCode::UStKuerzel) {
        vorschlag = FreiesUStKürzel(*OffenerMandant().MandantDatenbank);
        if (vorschlag.isNull()) {
            MsgBox(S(u"Es können nur maximal 10 Umsatzsteuerkürzel verwaltet werden!"));
            NeuKopieren = false;
            return befehlsabweisung();
        }
        NeueLfdNr = vorschlag;
    } else {
        vorschlag = NächsteNummer(StammArt == StammArtCode::Kostenstellen ? Nummernart::Kostenstelle : StammArt,
                                  StammArt == StammArtCode::Konten);
        schlüsselMerken(vorschlag);
    }

    Data1->Leeren();
    QWidget* schlüsselfeld = Steuerelement(Schlüsselsteuerelement(StammArt, OffenerMandant().KostenstelleAlsText));
    const auto schlüsselSetzen = [&] {
        if (schlüsselfeld)
            Data1->WertSetzen(schlüsselfeld, vorschlag);
    };
    schlüsselSetzen();
    if (StammArt == StammArtCode::Konten) {
        SSDBOptSet1[0]->SetValue(0);
        SSDBOptSet1[1]->SetValue(2);
        SSDBOptSet1[2]->SetValue(4);
    } else if (StammArt == StammArtCode::Anlagen) {
        SSDBOptSet1[5]->SetValue(0);
        SSDBOptSet1[6]->SetValue(0);
    }
    EingabemodusSetzen(false, true);
    if (Kopie.Anzahl() > 0) {
        for (const QString& f : Kopie.Felder())
            feldSetzen(f, Kopie.Wert(f));
        schlüsselSetzen();
        TabOne1->setFocus();
        QCoreApplication::processEvents();
    }
    // A new record's fields count as entered.
    for (QWidget* w : Data1->Steuerelemente())
        Data1->SetDataChanged(w, true);
    AfATabelleGeändert = false;
    NeueDauerbuchungen.clear();
    NeueAfATabelle = false;
    detailgridsLaden();
    KontenJahreswerteAnzeigen(false);
    erstesFeldAnsteuern();
    NeuKopieren = false;
}

// ----- "Neu" in input mode: saving ------------------------------------------------------------------

bool StammMaske::befehlSpeichern(bool entladen)
{
    Werkzeugsperre sperre(entladen ? nullptr : Werkzeug(QStringLiteral("Neu")));
    SpeicherungErfolgt = false;
    // The field still being typed in counts as if it had been left (the tool bar takes no focus);
    // a value it refuses stops the save with its message.
    if (!EingabeAbschließen(this)) {
        NeuKopieren = false;
        return false;
    }
    // A detail row still in edit is taken first; a row its checks refuse keeps the input open.
    if (!detailzeilenÜbernehmen()) {
        NeuKopieren = false;
        return false;
    }
    const Mandantstatus& m = OffenerMandant();
    Satzwerte werte = satzLesen();

    Prüfangaben p;
    p.Art = StammArt;
    p.Neueingabe = Neueingabe;
    p.Entladen = entladen;
    p.Werte = werte;
    p.AlterSchlüssel = aktuellerSchlüssel();
    p.GeänderteFelder = Data1->GeänderteFelder();
    p.AfATabelleGeändert = AfATabelleGeändert;
    p.KostenstelleAlsText = m.KostenstelleAlsText;
    p.UStKontoText = KontoUSt ? KontoUSt->Text() : QString();
    p.Fenstertitel = windowTitle();
    if (StammArt == StammArtCode::Anlagen && !Neueingabe)
        p.AfAPlan = afaPlanImFenster();
    const Stammprüfergebnis e = StammsatzPrüfen(p);
    // The silent corrections stay in the fields, also when a check failed.
    for (const QString& f : e.Korrekturen.Felder()) {
        feldSetzen(f, e.Korrekturen.Wert(f));
        werte.Setzen(f, e.Korrekturen.Wert(f));
    }
    if (!e.Speichern) {
        if (e.ErsteSeite && TabOne1->count() > 0)
            TabOne1->setCurrentIndex(0);
        if (e.AfAJahr)
            afaJahrZeigen(e.AfAJahr);
        else if (QWidget* w = Steuerelement(e.Fokus))
            w->setFocus();
        NeuKopieren = false;
        return false;
    }
    // A plan kept as typed goes in with its residuals following its amounts.
    if (e.AfAPlanFolgt)
        afaPlanÜbernehmen(werte);
    if (StammArt == StammArtCode::Konten && !Neueingabe && werte.Wert(QStringLiteral("KontoNr")).toString() != AktuelleKontoNr) {
        if (MsgBox(S(u"Die Konto-Nr wurde geändert!\rBitte bestätigen Sie noch einmal die Speicherung.\r\r"
                     u"Die verbundenen Daten, Buchungen, Vorlagen etc., müssen auf die neue\r"
                     u"Konto-Nr geändert werden, falls Verbindungen vorhanden sind.\r\r"
                     u"Möchten Sie die Änderung jetzt durchführen?"),
                   vbYesNo | vbQuestion)
            != vbYes)
            return false;
    }

    Speicherangaben a;
    a.Art = StammArt;
    a.Neueingabe = Neueingabe;
    a.Werte = werte;
    a.Zeilenschlüssel = Zeilenschlüssel;
    a.AlterSchlüssel = aktuellerSchlüssel();
    a.Prüfung = e;
    if (StammArt == StammArtCode::Konten && !Neueingabe)
        a.Prüfung.NummerGeändert = werte.Wert(QStringLiteral("KontoNr")).toString() != AktuelleKontoNr;
    a.KostenstelleAlsText = m.KostenstelleAlsText;
    a.Protokoll = Art->MitProtokoll() && m.StammdatenProtokollAktiv;
    a.AlteFeldwerte = AlteFeldwerte;
    a.Benutzer = WindowsBenutzername();
    a.Zeitpunkt = Jetzt();
    a.Fenstertitel = windowTitle();
    if (StammArt == StammArtCode::Konten && jahreswerteGeändert_) {
        const QString konto = werte.Wert(QStringLiteral("KontoNr")).toString();
        a.NachDemSchreiben = [this, konto](dao::Database& db) {
            jahreswerteSpeichern(db, konto);
            return true;
        };
    }
    // The detail rows go in under the key the record still has; a changed key is carried with them.
    // An asset's plan is built for a new asset and adjusted when the user answered the question
    // with Yes; after No the plan rows are stored as they were typed (an edited row included),
    // their residuals following the amounts.
    {
        const bool afa = StammArt == StammArtCode::Anlagen && (Neueingabe || e.AfAAnpassen);
        const bool neu = Neueingabe;
        const Variant schlüssel = aktuellerSchlüssel();
        a.VorDemSchreiben = [this, afa, neu, schlüssel](dao::Database& db, Satzwerte& w) {
            detailzeilenSchreiben(db, schlüssel);
            return !afa || afaTabelleErzeugen(db, neu, w);
        };
    }
    if (!StammsatzSpeichern(a)) {
        NeuKopieren = false;
        return false;
    }
    SpeicherungErfolgt = true;
    NeueDauerbuchungen.clear();
    NeueAfATabelle = false;
    const Variant gespeichert = werte.Wert(Zeilenschlüsselfeld(StammArt));
    schlüsselMerken(werte.Wert(Art->Schlüsselfeld));
    if (entladen)
        return true;

    EingabemodusSetzen(true, false);
    StammListeLaden();
    listeAufSchlüssel(gespeichert);
    detailgridsLaden();
    WerkzeugeNachDatenbestand(false);
    if (StammArt == StammArtCode::Konten) {
        kontenlistenNeuLaden();
    } else if (StammArt == StammArtCode::UStKuerzel) {
        UStKuerzelEinlesen();
    } else if (StammArt == StammArtCode::Mandant) {
        Mandantstatus& mm = OffenerMandant();
        mm.AktuellesBuchungsjahr = int16_t(TDBNumber1[16]->Value().toDouble());
        Geschäftsjahresbeginn& g = mm.Geschäftsjahrbeginn;
        g.Abweichend = Check1[8]->isChecked();
        g.Monat = 1;
        if (g.Abweichend) {
            const int monat = int(TDBNumber1[14]->Value().toDouble());
            if (monat < 2 || monat > 12)
                g.Abweichend = false;
            else
                g.Monat = int16_t(monat);
        }
        MonatssperrenLaden();
        QStringList adresse;
        for (int i = 8; i <= 12; ++i)
            adresse << TDBText1[size_t(i)]->text();
        MandantenlisteAktualisieren(mm.AktuellerMandant, TDBText1[6]->text(), mm.AktuellesBuchungsjahr, QString(), TDBText1[7]->text(),
                                    adresse.join(QStringLiteral("\r\n")));
        // The status bar shows the new booking year and search name.
        if (Hauptfensterdienst* h = HauptfensterdienstHolen())
            h->StatuszeileAktualisieren(true, TDBText1[6]->text());
    }
    befehlsabweisung();
    if (Optionen().SpeichernAbbruchmitTon)
        QApplication::beep();
    if (StammArt == StammArtCode::Konten) {
        const QString art = werte.Wert(QStringLiteral("Auswertungsart")).toString().trimmed();
        const QString seite = werte.Wert(QStringLiteral("Auswertungsseite")).toString().trimmed();
        QString zeile;
        if ((art == QLatin1String("G") || art == QLatin1String("B")) && seite.isEmpty())
            zeile = S(u"Die Auswertungsseite ist auf 'Ohne' eingestellt.");
        else if (art == QLatin1String("G") && seite == QLatin1String("P"))
            zeile = S(u"Die Auswertungsseite ist auf 'Passiva' eingestellt für ein GuV-Konto.");
        else if (art == QLatin1String("B") && seite == QLatin1String("E"))
            zeile = S(u"Die Auswertungsseite ist auf 'Erlös' eingestellt für ein Bilanz-Konto.");
        if (!zeile.isEmpty())
            MsgBox(S(u"Verarbeitungshinweis:\r") + zeile + S(u"\rWir empfehlen eine Prüfung und Änderung."));
    }
    NeuKopieren = false;
    return true;
}

// ----- "Ändern" -------------------------------------------------------------------------------------

void StammMaske::befehlÄndern()
{
    QCoreApplication::processEvents();
    AnzeigeAktualisieren();
    if (!BenutzerrechtPrüfen(rechtÄndern(StammArt)))
        return befehlsabweisung();
    if (!Data1->HatAktuelleZeile())
        return befehlsabweisung();
    EingabemodusSetzen(false, false);
    const Satzwerte zeile = aktuelleZeile();
    Zeilenschlüssel = zeile.Wert(Zeilenschlüsselfeld(StammArt));
    if (QWidget* w = Steuerelement(Schlüsselsteuerelement(StammArt, OffenerMandant().KostenstelleAlsText)))
        schlüsselMerken(Datensteuerung::Wert(w));
    AfATabelleGeändert = false;
    Kopie = Satzwerte();
    detailgridsLaden();
    erstesFeldAnsteuern();
    AlteFeldwerte = Art->MitProtokoll() && OffenerMandant().StammdatenProtokollAktiv ? zeile : Satzwerte();
}

// ----- "Schließen" in input mode: cancelling ------------------------------------------------------

void StammMaske::befehlAbbrechen()
{
    Werkzeugsperre sperre(Werkzeug(S(u"Schließen")));
    const bool neu = Neueingabe;
    // A new template's recurring days written in this edit go with it; nothing else is touched.
    if (neu && StammArt == StammArtCode::Vorlagen && !NeueDauerbuchungen.empty() && OffenerMandant().MandantDatenbank) {
        try {
            for (const auto& [nr, monat] : NeueDauerbuchungen)
                OffenerMandant().MandantDatenbank->Execute(
                    QStringLiteral("DELETE FROM Dauerbuchungen WHERE VorlagenNr = ? AND Monat = ? AND Tag = 1"), dao::dbFailOnError,
                    {Variant(nr), Variant(monat)});
        } catch (const dao::Fehler&) {
        }
    }
    NeueDauerbuchungen.clear();
    // So does a new asset's plan, unless an asset of that number was saved meanwhile (at another
    // station: the proposed number is not reserved).
    if (neu && StammArt == StammArtCode::Anlagen && NeueAfATabelle && OffenerMandant().MandantDatenbank) {
        try {
            OffenerMandant().MandantDatenbank->Execute(
                QStringLiteral("DELETE FROM AFATabellen WHERE AnlageNr = ? AND NOT EXISTS (SELECT 1 FROM Anlagen WHERE Nr = ?)"),
                dao::dbFailOnError, {Variant(AktuelleNr), Variant(AktuelleNr)});
        } catch (const dao::Fehler&) {
        }
    }
    NeueAfATabelle = false;
    EingabemodusSetzen(true, false);
    Kopie = Satzwerte();
    // The detail rows in input are dropped; the grids show what is stored.
    detailgridsLaden();
    if (neu)
        listeAufSchlüssel(PositionVorNeueingabe);
    WerkzeugeNachDatenbestand(false);
    AnzeigeAktualisieren();
    befehlsabweisung();
    QCoreApplication::processEvents();
    if (Optionen().SpeichernAbbruchmitTon)
        QApplication::beep();
}

// ----- "Löschen" ------------------------------------------------------------------------------------

void StammMaske::befehlLöschen()
{
    AnzeigeAktualisieren();
    if (!Data1->HatAktuelleZeile())
        return befehlsabweisung();
    const Mandantstatus& m = OffenerMandant();
    Löschangaben a;
    a.Art = StammArt;
    a.Satz = aktuelleZeile();
    a.Schlüssel = a.Satz.Wert(Zeilenschlüsselfeld(StammArt));
    a.Bezeichnung = TDBText1[1] ? TDBText1[1]->text() : QString();
    a.Fenstertitel = windowTitle();
    a.KostenstelleAlsText = m.KostenstelleAlsText;
    a.Protokoll = Art->MitProtokoll() && m.StammdatenProtokollAktiv;
    a.Zeitpunkt = Jetzt();
    long zeile = 0;
    try {
        zeile = Data1->Recordset()->AbsolutePosition();
    } catch (const dao::Fehler&) {
        zeile = 0;
    }
    if (!StammsatzLöschen(a))
        return befehlsabweisung();
    if (StammArt == StammArtCode::UStKuerzel)
        UStKuerzelEinlesen();
    if (StammArt == StammArtCode::Konten)
        kontenlistenNeuLaden();
    // The row after the deleted one, the last row when it was the last.
    StammListeLaden();
    listeAufSchlüssel(Variant::null(), zeile);
    WerkzeugeNachDatenbestand(false);
    befehlsabweisung();
}

// ----- closing during an input ----------------------------------------------------------------------

bool StammMaske::entladenFragen()
{
    if (!Eingabemodus)
        return true;
    // What is being typed counts as typed: it is asked for like every other change (also a cell
    // of a grid the user left for another page).
    if (!EingabeAbschließen(this) || !gitterzellenNehmen())
        return false;
    // Nothing of the record changed (detail rows in input count as changes): an account's year
    // values edited on their own are written or dropped by their own question; the input ends.
    if (!Neueingabe && Data1->GeänderteFelder().isEmpty() && !detailzeilenGeändert()) {
        if (StammArt == StammArtCode::Konten && (jahreswerteGeändert_ || TDBGrid2[0]->DataChanged())) {
            if (!detailzeilenÜbernehmen())
                return false;
            if (MsgBox(S(u"Die Jahresdaten wurden bearbeitet!\r\rMöchten Sie eventuelle Änderungen/Eingaben speichern?"), vbYesNo | vbQuestion,
                       windowTitle())
                == vbYes) {
                try {
                    dao::Transaktion t(ArbeitsbereichHolen());
                    jahreswerteSpeichern(*OffenerMandant().MandantDatenbank, AktuelleKontoNr);
                    t.Commit();
                } catch (const dao::Fehler& f) {
                    // Not written: the window stays open with the values.
                    MsgBox(SpeicherfehlerText(f), vbInformation, windowTitle());
                    return false;
                }
            }
        }
        befehlAbbrechen();
        return true;
    }
    const int antwort = MsgBox(S(u"Die Daten werden gerade bearbeitet!\r\rMöchten Sie eventuelle Änderungen/Eingaben speichern?"),
                               vbYesNo | vbQuestion, windowTitle());
    if (antwort != vbYes) {
        befehlAbbrechen();
        return true;
    }
    // A record that cannot be saved keeps the window open with the input.
    if (!befehlSpeichern(true))
        return false;
    EingabemodusSetzen(true, false);
    return true;
}
