/*
 * Takes an electronic return from its data part to a final status line. UStVAUebertragen and
 * ZMUebertragen supply the data part and the sender to Vorgang, which sets the proxy, settles the
 * certificate, wraps the data in a transfer header, starts the processing and evaluates its code.
 * The Elsterlauf is input and output at once: the certificate handle, the public key and
 * Authentifiziert are changed in it and remain for the caller. The order is fixed, because the
 * header takes the public key and the key needs an open certificate.
 */
#include "tax/elster/ElsterUebertragung.h"

#include "base/Programmversion.h"
#include "core/Dateien.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "tax/UStVAProtokoll.h"
#include "tax/elster/ElsterEinstellungen.h"
#include "tax/elster/ElsterHilfen.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString CR = QStringLiteral("\r");

QString Produkt()
{
    return QStringLiteral("QZ-Buch");
}

// A buffer's bytes, decoded from UTF-8 for a message; the buffer stays.
QString Lesen(int32_t puffer)
{
    return Utf8Dekodieren(EricPufferLesen(puffer, false));
}

QString HerstellerID()
{
    return IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("ElsterHerstellerID"), QStringLiteral("74931"));
}

// Evaluates a processing code other than 0: its message and the run's error text.
QString CodeAuswerten(int32_t code, int32_t ergebnis, int32_t antwort)
{
    Elsterbibliothek& e = Eric();
    // These four take the pieces of an evaluated answer and are freed at the end. `ergebnis` and
    // `antwort` belong to the caller and are only read.
    const int32_t f1 = e.EricRueckgabepufferErzeugen(), f2 = e.EricRueckgabepufferErzeugen(), f3 = e.EricRueckgabepufferErzeugen(),
                  f4 = e.EricRueckgabepufferErzeugen();
    QString fehlertext, meldung;
    // The message shows the whole result, while the returned text is just the content of its first
    // Text element, or empty when there is none.
    if (code == EricCode::Plausibilitaetsfehler) {
        const QString t = Lesen(ergebnis);
        meldung = QStringLiteral("Es wurden Plausibilitätsfehler festgestellt:") + CR + CR + t;
        fehlertext = TextZwischen(t, QStringLiteral("<Text>"), QStringLiteral("</Text>"));
    } else if (code == EricCode::TransferHeaderFehler) {
        // Result and server answer are evaluated one after the other through the same four
        // buffers, so teil1 must be read out before the second call.
        e.EricGetErrormessagesFromXMLAnswer(e.EricRueckgabepufferInhalt(ergebnis), f1, f2, f3, f4);
        const QString teil1 = QStringLiteral("Fehler im Transferheader. Fehler-Nr: ") + Lesen(f2) + CR + QStringLiteral("Beschreibung: ") + Lesen(f3);
        e.EricGetErrormessagesFromXMLAnswer(e.EricRueckgabepufferInhalt(antwort), f1, f2, f3, f4);
        const QString teil2 =
            QStringLiteral("Fehler in der Serverantwort gemeldet. Fehler-Nr: ") + Lesen(f2) + CR + QStringLiteral("Beschreibung: ") + Lesen(f3);
        meldung = fehlertext = teil1 + CR + CR + teil2;
    } else if (code == EricCode::NutzdatenHeaderFehler) {
        // For this code only the description in f4 is used, and the server answer is not
        // consulted.
        e.EricGetErrormessagesFromXMLAnswer(e.EricRueckgabepufferInhalt(ergebnis), f1, f2, f3, f4);
        meldung = fehlertext = QStringLiteral("Fehler im Nutzdatenheader. Beschreibung: ") + Lesen(f4);
    } else {
        fehlertext = EricFehlerText(code);
        meldung = QStringLiteral("Fehler beim Bearbeiten der XML-Daten!") + CR + QStringLiteral("Nr: ") + QString::number(code) + CR
                  + QStringLiteral("Beschreibung: ") + fehlertext;
    }
    MsgBox(meldung, vbOKOnly);
    for (int32_t p : {f1, f2, f3, f4})
        e.EricRueckgabepufferFreigeben(p);
    return fehlertext;
}

// The shared steps of both runs from the proxy to the final status line.
Elsterergebnis Vorgang(const QByteArray& datenteil, const QString& verfahren, const QString& datenart, const QString& datenartVersion,
                       const QString& lieferant, Elsterlauf& lauf, bool zm, const QString& erfolgstext)
{
    Elsterbibliothek& e = Eric();
    Elsterergebnis r;
    // The marker travels in the result as well, because UStVAUebertragen decides by it whether the
    // send is logged.
    r.Testmerker = lauf.Testbetrieb ? ElsterTestmerker : QString();
    SanduhrWährend sanduhr;
    // With no server named, none of the four settings is touched.
    if (!lauf.ProxyServer.isEmpty()) {
        e.EricEinstellungSetzen(QStringLiteral("http.proxy_host"), lauf.ProxyServer);
        e.EricEinstellungSetzen(QStringLiteral("http.proxy_port"), lauf.ProxyPort);
        e.EricEinstellungSetzen(QStringLiteral("http.proxy_username"), lauf.ProxyBenutzer);
        e.EricEinstellungSetzen(QStringLiteral("http.proxy_password"), lauf.ProxyPasswort);
    }
    // Each way out goes through here, so the status line and the colour are set even when the run
    // stops early. The protocol-only line goes by the error text, not by the code: after a failed
    // key conversion a check that ends with code 0 still reads "mit Fehler", but is not red.
    auto ende = [&](Elsterergebnis& x) {
        if (lauf.NurProtokoll)
            x.Status = QStringLiteral("Protokoll-Funktion beendet ")
                       + (x.Fehlertext.isEmpty() ? QStringLiteral("ohne Fehler.") : QStringLiteral("mit Fehler: ") + x.Fehlertext);
        else if (x.Code != 0)
            x.Status = QStringLiteral("Bearbeitungsfehler sind aufgetreten! ") + x.Fehlertext;
        else
            x.Status = QStringLiteral("Vorgang wurde gesendet und als PDF-Datei ausgegeben.") + CRLF + QStringLiteral("PDF-Datei: ") + x.PdfDatei;
        x.Rot = x.Code != 0;
        return x;
    };

    // The statement opens its certificate itself when none is open.
    if (zm && lauf.ZertifikatHandle <= 0 && !lauf.ZertifikatPfad.isEmpty()) {
        int32_t pinInfo = 0;
        // The handle is passed from lauf and read from there again below. No buffer exists yet at
        // this point, so the early return has nothing to free.
        const int32_t c = e.EricGetHandleToCertificate(lauf.ZertifikatHandle, pinInfo, lauf.ZertifikatPfad);
        if (c != 0) {
            r.Code = c;
            r.Fehlertext = EricFehlerText(c);
            MsgBox(QStringLiteral("Fehler beim Öffnen des Zertifikats für die Authentifzierung!") + CR + QStringLiteral("Nr: ") + QString::number(c)
                   + CR + QStringLiteral("Beschreibung: ") + r.Fehlertext);
            return ende(r);
        }
        lauf.Authentifiziert = true;
    }
    // For the statement the handle alone decides, whatever the caller put into the flag.
    if (zm)
        lauf.Authentifiziert = lauf.ZertifikatHandle > 0;
    // This can switch Authentifiziert off again, so the refusal below has to come after it. A
    // certificate whose key cannot be obtained thus stops a send, while a protocol run goes on
    // without it.
    if (lauf.Authentifiziert)
        AuthentifizierungUmsetzen(lauf, r.Fehlertext);
    // A return goes out signed or not at all; the protocol alone needs no certificate.
    if (!lauf.NurProtokoll && !lauf.Authentifiziert) {
        r.Code = ElsterOhneZertifikat;
        r.Fehlertext = QStringLiteral("Ohne Zertifikat für die Authentifizierung wird nicht übertragen.");
        MsgBox(r.Fehlertext + CR + QStringLiteral("Bitte tragen Sie die Angaben mit dem Schalter 'Authentifizierung' ein."), vbExclamation);
        return ende(r);
    }
    // It stays empty without authentication, and the empty PIN is what makes EricVorgangBearbeiten
    // leave the crypto record out.
    EricKryptoParameter krypto;
    QString vorgang;
    if (lauf.Authentifiziert) {
        vorgang = QStringLiteral("send-Auth");
        krypto.Zertifikat = lauf.ZertifikatHandle;
        krypto.Pin = lauf.ZertifikatPIN;
    } else
        vorgang = QStringLiteral("send-NoSig");

    // This buffer is needed only for building the header. It is freed on failure too, since that
    // return skips the normal release.
    const int32_t th = e.EricRueckgabepufferErzeugen();
    const QString version = QStringLiteral("%1.%2").arg(ProgrammHauptversion).arg(ProgrammNebenversion);
    const int32_t thCode = e.EricCreateTH(datenteil, verfahren, datenart, vorgang, r.Testmerker, HerstellerID(), lieferant, version,
                                          lauf.OeffentlicherSchluessel, th);
    if (thCode != 0) {
        r.Fehlertext = EricFehlerText(thCode);
        r.Code = thCode;
        MsgBox(QStringLiteral("Fehler bei der Erzeugung der Elster-Daten für den Transferheader!") + CRLF + CRLF + QStringLiteral("Fehler: ")
               + QString::number(thCode) + CRLF + r.Fehlertext);
        e.EricRueckgabepufferFreigeben(th);
        return ende(r);
    }
    const QByteArray xml = e.EricRueckgabepufferInhalt(th);
    e.EricRueckgabepufferFreigeben(th);

    EricDruckParameter druck;
    druck.Vorschau = lauf.NurProtokoll ? 1 : 0;
    // For the base name "UStVA_Mandant_007_2024_1_Quartal" a send uses the ending "_1.PDF" and a
    // protocol run "_Preview_1.PDF", so a preview does not overwrite the protocol of a send. The
    // name is never empty, so the print record is passed in every run and the crypto record is
    // dropped for a protocol run.
    r.PdfDatei = Programm().Datenverzeichnis + lauf.Protokolldatei + (lauf.NurProtokoll ? QStringLiteral("_Preview_1.PDF") : QStringLiteral("_1.PDF"));
    druck.PdfDatei = r.PdfDatei;
    druck.Fusszeile = QStringLiteral("Übermittelt mit QZ-Buch ") + QString::number(ProgrammHauptversion);
    // CodeAuswerten reads both buffers after the processing, so they may be freed only behind it.
    const int32_t ergebnis = e.EricRueckgabepufferErzeugen(), antwort = e.EricRueckgabepufferErzeugen();
    r.Code = EricVorgangBearbeiten(xml, datenartVersion, lauf.NurProtokoll ? EricFlag::NurProtokoll : EricFlag::SendenUndDrucken, druck,
                                   krypto, 0, ergebnis, antwort);
    if (r.Code != 0)
        r.Fehlertext = CodeAuswerten(r.Code, ergebnis, antwort);
    else {
        if (!lauf.MeldungenAusblenden)
            MsgBox(erfolgstext, vbInformation, Produkt() + QStringLiteral(" - ") + lauf.Titel);
        // A successful protocol run leaves this false, which also keeps it out of the UStVA log.
        r.Gesendet = !lauf.NurProtokoll;
    }
    e.EricRueckgabepufferFreigeben(antwort);
    e.EricRueckgabepufferFreigeben(ergebnis);
    return ende(r);
}

}  // namespace

QString UStVAProtokolldatei(int mandant, int16_t jahr, int16_t art, const QString& zeitraumText)
{
    // arg pads the client number but does not cut it: 7 becomes "007", while 1234 keeps its four
    // digits.
    QString n = QStringLiteral("UStVA_Mandant_") + QStringLiteral("%1").arg(mandant, 3, 10, QLatin1Char('0')) + QLatin1Char('_')
                + QString::number(jahr) + QLatin1Char('_')
                + (art == UStVAAnmeldeart::Voranmeldung ? zeitraumText : QStringLiteral("Sondervorauszahlung"));
    // "3. Quartal" loses its blank and then its point, which gives "3_Quartal".
    return n.remove(QLatin1Char(' ')).replace(QLatin1Char('.'), QLatin1Char('_'));
}

void AuthentifizierungUmsetzen(Elsterlauf& lauf, QString& fehlertext)
{
    Elsterbibliothek& e = Eric();
    EricKryptoParameter k;
    k.Zertifikat = lauf.ZertifikatHandle;
    k.Pin = lauf.ZertifikatPIN;
    // Cleared first, so that a key from an earlier run cannot pass the length test below when this
    // call fails.
    lauf.OeffentlicherSchluessel.clear();
    const int32_t p = e.EricRueckgabepufferErzeugen();
    const int32_t c = e.EricGetPublicKey(k, p);
    // The buffer is freed in both branches: directly after an error, through EricPufferLesen after
    // a success.
    if (c != 0) {
        MsgBox(QStringLiteral("Fehler bei der Umsetzung der Authentifizierung!") + CR + QStringLiteral("Nr: ") + QString::number(c) + CR
               + QStringLiteral("Beschreibung: ") + EricFehlerText(c));
        e.EricRueckgabepufferFreigeben(p);
    } else
        lauf.OeffentlicherSchluessel = EricPufferLesen(p, true);
    // A key of fewer than two characters counts as none, even when the library answered 0. After
    // an error code the user therefore sees two messages, the one with the number and the general
    // one.
    if (lauf.OeffentlicherSchluessel.trimmed().size() >= 2)
        return;
    MsgBox(QStringLiteral("Die Authentifizierung konnte nicht umgesetzt werden.") + CR
               + QStringLiteral("Bitte die Installation prüfen, evtl. wurde ohne Elster-Modul installiert oder ähnliches.") + CR
               + QStringLiteral("Falls die Authentifizierungsangaben Fehler aufweisen, rufen Sie den Dialog 'Authentifizierung' bitte") + CR
               + QStringLiteral("erneut auf und korrigieren die Angaben."),
           vbExclamation, lauf.Titel);
    fehlertext = QStringLiteral("Fehler bei der Authentifizierung");
    lauf.Authentifiziert = false;
}

Elsterergebnis UStVAUebertragen(const UStVAAnmeldung& a, Elsterlauf& lauf)
{
    Elsterergebnis r = Vorgang(UStVADatenteil(a), QStringLiteral("ElsterAnmeldung"), QStringLiteral("UStVA"), UStVADatenartVersion(a.Jahr),
                               UStVAAbsenderEinzeilig(a), lauf, false, QStringLiteral("Die Verarbeitung durch ELSTER wurde erfolgreich abgeschlossen."));
    // The log entry waits for the outcome: a refused or failed run, a protocol run and a test run
    // all leave the log alone.
    if (r.Gesendet && r.Testmerker.isEmpty())
        UStVAAusgabeVermerken(0, 0, a.Zeitraum, a.Jahr);
    return r;
}

Elsterergebnis ZMUebertragen(const ZMMeldung& m, Elsterlauf& lauf)
{
    // Each field is trimmed before joining, which gives for example "Muster GmbH, Hauptstr. 1,
    // 12345 Berlin". An empty field still leaves its separator behind.
    const QString lieferant = TextEinzeilig(m.Name.trimmed() + QStringLiteral(", ") + m.Strasse.trimmed() + QStringLiteral(", ")
                                            + m.PLZ.trimmed() + QLatin1Char(' ') + m.Ort.trimmed());
    // The `true` lets Vorgang open the certificate from its path and judge authentication by the
    // handle.
    return Vorgang(ZMDatenteil(m), QStringLiteral("ElsterExtern"), QStringLiteral("ZMDO"), QStringLiteral("ZMDO"), lieferant, lauf, true,
                   QStringLiteral("Die Verarbeitung durch ELSTER wurde ohne Fehler abgeschlossen."));
}

void ElsterProxyUebernehmen(Elsterlauf& lauf)
{
    // Has to happen before a transmission, since Vorgang takes the proxy only from lauf. An empty
    // server there means that no proxy setting is made.
    const ElsterProxy proxy = ElsterProxyLesen();
    lauf.ProxyServer = proxy.Server;
    lauf.ProxyPort = proxy.Port;
    lauf.ProxyBenutzer = proxy.User;
    lauf.ProxyPasswort = proxy.Pwd;
}
