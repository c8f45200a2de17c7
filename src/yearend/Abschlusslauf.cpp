// The run of the closing assistant.
#include "yearend/Abschlusslauf.h"

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Kontenwerte.h"
#include "core/Programmstatus.h"
#include "core/Protokoll.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "yearend/Festschreibung.h"
#include "yearend/Jahresarchiv.h"
#include "yearend/Saldentabelle.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString Titel = QStringLiteral("QZ-Buch / Abschluss-Assistent");

// Pairs the name of a stored setting with the text used as default when the setting is read. Both
// are UTF-8 literals and become QString only at the point of use.
struct Schlüssel {
    const char* Name;
    const char* Vorgabe;
};
const Schlüssel Stapel{"AbschlussAssistentStapel", "1"};
const Schlüssel GDPdU{"AbschlussAssistentGDPdU", "1"};
const Schlüssel Sperre{"AbschlussAssistentSperre", "1"};
const Schlüssel FormatSH{"AbschlussAssistentZahlformatSH", "0"};
const Schlüssel Eingabe{"AbschlussAssistentEingabeSperre", "0"};
const Schlüssel KontenAlle{"AbschlussAssistentKontenAlle", "0"};

// Reads the setting as a number, and any value other than zero counts as on: "0" gives false, "1"
// and "-1" give true. A stored value that fails to convert counts as off; the default does not
// step in for it.
bool Kästchen(const Schlüssel& s)
{
    bool ok = false;
    const double n = Variant(EinstellungLesen(QString::fromUtf8(s.Name), Variant(QString::fromUtf8(s.Vorgabe)))).toDouble(&ok);
    return ok && n != 0;
}

void KästchenSchreiben(const Schlüssel& s, bool an)
{
    EinstellungSchreiben(QString::fromUtf8(s.Name), an ? QStringLiteral("1") : QStringLiteral("0"));
}

// The progress callback is optional, so the run can report every step without testing for it each
// time.
void Schritt(const Abschlussdienste& d, const QString& text)
{
    if (d.Schritt)
        d.Schritt(text);
}

}  // namespace

Abschlussoptionen AbschlussoptionenLesen()
{
    Abschlussoptionen o;
    o.Stapel = Kästchen(Stapel);
    o.GDPdU = Kästchen(GDPdU);
    o.Monatssperre = Kästchen(Sperre);
    o.ZahlformatSH = Kästchen(FormatSH);
    o.EingabeSperre = Kästchen(Eingabe);
    bool ok = false;
    // This setting is stored as a truth word, not as 1 or 0, so it goes through toBool. A failed
    // conversion gives false.
    const bool alle = Variant(EinstellungLesen(QString::fromUtf8(KontenAlle.Name), Variant(QStringLiteral("0")))).toBool(&ok);
    o.KontenAlle = ok && alle;
    return o;
}

void AbschlussoptionenSpeichern(const Abschlussoptionen& o)
{
    KästchenSchreiben(Stapel, o.Stapel);
    KästchenSchreiben(GDPdU, o.GDPdU);
    KästchenSchreiben(Sperre, o.Monatssperre);
    KästchenSchreiben(FormatSH, o.ZahlformatSH);
    KästchenSchreiben(Eingabe, o.EingabeSperre);
    EinstellungSchreiben(QString::fromUtf8(KontenAlle.Name), o.KontenAlle ? QStringLiteral("True") : QStringLiteral("False"));
}

// The three optional actions appear only when switched on, but the carry-forward line is
// unconditional because the run always performs that step. For jahr 2023 with only Stapel set, the
// text lists that action and then the carry-forward into 2024.
QString AbschlussBestätigungstext(int16_t jahr, const Abschlussoptionen& o)
{
    QString t = QStringLiteral("Folgende Aktionen sind eingeschaltet:") + CR + CR;
    // Same order as the steps in AbschlussDurchführen, so the user reads the actions in the order
    // they run.
    const std::pair<bool, const QString*> aktionen[] = {{o.Stapel, &AktionStapel}, {o.GDPdU, &AktionGDPdU}, {o.Monatssperre, &AktionMonatssperre}};
    for (const auto& [an, text] : aktionen)
        if (an)
            t += QStringLiteral("- ") + *text + CR + CR;
    t += QStringLiteral("- Saldenüberträge gemäß Kontentabelle in ") + QString::number(jahr + 1) + QStringLiteral(" vortragen") + CR;
    if (!o.EingabeSperre)
        t += QStringLiteral("   (inklusive eventueller manueller Änderungen)") + CR;
    t += CR + CR + QStringLiteral("Möchten Sie die Aktion(en) jetzt durchführen?");
    return t;
}

QString ArchivZusatztextSchlüssel(int n)
{
    return ArchivZusatzangabeSchlüssel(n);
}

// Without an open database or without consent the result comes back with Bestätigt not set and
// nothing changed. After consent the optional steps run first and the carry-forward last. Only the
// carry-forward has a transaction here, so its failure does not take back what the earlier steps
// did.
Abschlusslaufergebnis AbschlussDurchführen(const Abschlussoptionen& o, const ArrayObjekt& tabelle, const Abschlussdienste& d)
{
    Abschlusslaufergebnis e;
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return e;
    // A copy, not a reference: the steps below keep naming the year being closed, whatever happens
    // to the shared status.
    const int16_t y = m.AktuellesBuchungsjahr;
    const int16_t folgejahr = int16_t(y + 1);
    e.Bestätigung = AbschlussBestätigungstext(y, o);
    // A supplied callback replaces the message box entirely and receives the same text and title.
    const bool ja = d.Bestätigen ? d.Bestätigen(e.Bestätigung, Titel) : MsgBox(e.Bestätigung, vbYesNo | vbQuestion, Titel) == vbYes;
    if (!ja)
        return e;
    e.Bestätigt = true;
    QString& s = e.Zusammenfassung;

    if (o.Stapel) {
        Schritt(d, AktionStapel);
        // Has to stay ahead of the next statement, which reads the period bounds from the shared
        // status.
        ZeitraumSetzen(0);
        const Festschreibungsergebnis f = FestschreibungAusführen(m.ZeitraumVon, m.ZeitraumBis);
        // A failure is only noted in the summary; the remaining steps still run.
        if (!f.Erfolg) {
            s += QStringLiteral("- Fehler beim Stapelabschluss: ") + QString::number(f.Fehlernummer) + QStringLiteral(" / ") + f.Fehlertext;
        } else {
            e.Festgeschrieben = f.Anzahl;
            s += QStringLiteral("- Stapelabschluss / Festschreibung für ") + QString::number(f.Anzahl) + QStringLiteral(" Buchungen durchgeführt");
            AktionProtokollieren(QStringLiteral("Festschreibung durchgeführt beim Jahreswechsel"),
                                 QStringLiteral("Jahr: ") + QString::number(y) + QStringLiteral(" für ") + QString::number(f.Anzahl)
                                     + QStringLiteral(" Buchungen"));
        }
        s += CR + CR;
    }
    if (o.GDPdU) {
        Schritt(d, AktionGDPdU);
        std::array<QString, 3> zusatz;
        // The setting keys count from 1 and the array from 0, so n = 1 fills zusatz[0].
        for (int n = 1; n <= 3; ++n)
            zusatz[size_t(n - 1)] = EinstellungLesen(ArchivZusatztextSchlüssel(n), Variant(QString()));
        QString r;
        bool erfolg = true;   // a service of its own tells in its text
        if (d.Archivieren) {
            r = d.Archivieren(y, zusatz);
        } else {
            // The short closing text, the three index texts, data files with column names, amounts
            // with their decimal point.
            Jahresarchivangaben a;
            a.Jahr = y;
            a.Prüfungshinweise = false;
            a.Zusatzangabe1 = zusatz[0];
            a.Zusatzangabe2 = zusatz[1];
            a.Zusatzangabe3 = zusatz[2];
            a.MitSpaltennamen = true;
            a.ImpliziteNachkommastellen = false;
            // The parameter object also carries the outcome: Meldung and Erfolg are read from it
            // afterwards.
            JahresarchivErstellen(a);
            r = a.Meldung;
            erfolg = a.Erfolg;
        }
        s += QStringLiteral(" - ") + r + CR + CR;
        // Logged on success and failure alike; erfolg selects the action text.
        AktionProtokollieren(GDPdUProtokollaktion(erfolg, y), r);
    }
    if (o.Monatssperre) {
        Schritt(d, AktionMonatssperre);
        // One "1;" per month, twelve in a row, under a key that ends in the year, such as
        // MonatSperre2023.
        EinstellungSchreiben(QStringLiteral("MonatSperre") + QString::number(y), QStringLiteral("1;").repeated(12));
        // Follows the write so that the reload can pick up the new locks.
        MonatssperrenLaden();
        m.AktuellerZeitraum = 0;
        s += QStringLiteral("- Alle Monate in ") + QString::number(y) + QStringLiteral(" wurden gesperrt") + CR + CR;
    }

    Schritt(d, QStringLiteral("Salden werden übertragen"));
    try {
        // Tested again because callbacks and other steps have run since the first test. Throwing
        // here sends the case through the same handler as a database error.
        if (!m.MandantDatenbank)
            throw dao::Fehler(dao::Fehlernummer::ObjektUngueltig);
        dao::Database& db = *m.MandantDatenbank;
        dao::Transaktion t(ArbeitsbereichHolen());
        // Must precede SaldenvortragSchreiben: both work on the following year, and zeroing
        // afterwards would wipe the balances just carried over.
        AnfangsbeständeNullen(db, folgejahr);
        SaldenvortragSchreiben(tabelle, folgejahr, o.EingabeSperre);
        db.Execute(QStringLiteral("UPDATE Mandant SET Buchungsjahr = ?"), dao::dbFailOnError, {Variant(folgejahr)});
        // Adds a row for the new year only where an account has none, so existing rows stay
        // untouched and no second one appears. If accounts 1000 and 1200 exist and 1000 already
        // has its row, only 1200 is inserted.
        db.Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) SELECT KontoNr, ? FROM Konten WHERE KontoNr NOT IN"
                                  " (SELECT KontoNr FROM Kontenwerte WHERE Buchungsjahr = ?)"),
                   dao::dbFailOnError, {Variant(folgejahr), Variant(folgejahr)});
        t.Commit();
        // Set after Commit, so Erhöht is true only once the new year is stored.
        e.Vortragszeilen = tabelle.Count(1);
        e.Erhöht = true;
        s += QStringLiteral("- Konteneinstellungen / Saldenübertrag in ") + QString::number(folgejahr);
    } catch (const dao::Fehler& f) {
        s += QStringLiteral("- Achtung! Wegen Fehlern kein Saldenübertrag in ") + QString::number(folgejahr);
        MsgBox(QStringLiteral("Beim Saldieren sind Fehler aufgetreten!") + CR + CR + dao::Fehlerzeilen(f) + CR + CR
                   + QStringLiteral("Das Buchungsjahr wird nicht erhöht!"),
               vbOKOnly);
    }
    // The year in memory moves only after the database has, which keeps both on the old year when
    // the carry-forward fails.
    if (e.Erhöht) {
        m.AktuellesBuchungsjahr = folgejahr;
        KontenwerteAbgleichen(folgejahr);
    }
    // Also shown after a failed carry-forward, since the summary then holds both the completed
    // steps and the failure.
    MsgBox(QStringLiteral("Der Abschluss-Assistent hat diese Aktionen vorgenommen:") + CR + CR + s, vbOKOnly);
    return e;
}
