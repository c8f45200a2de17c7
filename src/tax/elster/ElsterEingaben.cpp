/*
 * Checks the inputs of the ELSTER window, converts the tax number and splits the library's version
 * XML into rows. EingabenPruefen stops at the first missing input, then takes the office number
 * from ElsterFinanzamtsnummer and passes it with the tax number to the library. Its result starts
 * out as an error and turns into a success only when the conversion returns Ok.
 * ElsterVersionenLesen works on its own and shares no state with the checks.
 */
#include "tax/elster/ElsterEingaben.h"

#include "platform/elster/Elsterbibliothek.h"
#include "tax/elster/ElsterHilfen.h"

QString ElsterFinanzamtsnummer(const Elstereingaben& e)
{
    // An index outside its list yields an empty part, so the number comes out shorter than four
    // digits. Numbers "09" and "9181" give "0981".
    const QString land = e.Bundesland >= 0 && e.Bundesland < e.LandNummern.size() ? e.LandNummern[e.Bundesland] : QString();
    const QString amt = e.Finanzamt >= 0 && e.Finanzamt < e.FinanzamtNummern.size() ? e.FinanzamtNummern[e.Finanzamt] : QString();
    return land.right(2) + amt.right(2);
}

Elsterprüfung EingabenPruefen(const Elstereingaben& e)
{
    Elsterprüfung p;
    const struct {
        bool erfüllt;
        const char* meldung;
        const char* fokus;
    } prüfungen[] = {
        {e.Bundesland >= 0, "Die Auswahl Bundesland fehlt noch!", "Bundesland"},
        {e.Finanzamt >= 0, "Die Auswahl Finanzamt fehlt noch!", "Finanzamt"},
        {!e.Name.trimmed().isEmpty(), "Die Absenderangabe fehlt noch!", "TDBText1(0)"},
        {!e.Strasse.trimmed().isEmpty(), "Die Angabe Strasse/Haus-Nr fehlt noch!", "TDBText1(1)"},
        {!e.PLZ.trimmed().isEmpty(), "Die Angabe Postleitzahl fehlt noch!", "TDBText1(2)"},
        {!e.Ort.trimmed().isEmpty(), "Die Ortsangabe fehlt noch!", "TDBText1(3)"},
        {!e.Steuernummer.trimmed().isEmpty(), "Die Steuernummer fehlt noch!", "TDBText1(4)"},
    };
    // The order of the table decides which message appears when several inputs are missing.
    for (const auto& c : prüfungen) {
        if (!c.erfüllt) {
            p.Meldung = QString::fromUtf8(c.meldung);
            p.Fokus = QString::fromUtf8(c.fokus);
            return p;
        }
    }
    const QString nummer = ElsterFinanzamtsnummer(e);
    Elsterbibliothek& lib = Eric();
    const int32_t puffer = lib.EricRueckgabepufferErzeugen();
    const int32_t code = lib.EricMakeElsterStnr(e.Steuernummer.trimmed(), nummer.left(2), nummer, puffer);
    if (code == EricCode::Ok) {
        p.ElsterSteuernummer = EricPufferLesen(puffer, true);
        p.Fehler = false;
        p.Übertragen = true;
        p.Protokoll = !e.ProtokollAus;
        p.Meldung = QStringLiteral("Übertragung / Protokollausgabe kann durchgeführt werden.");
        // The focus goes to Command1(2) only while the protocol output is enabled, otherwise to
        // Command1(1).
        p.Fokus = p.Protokoll ? QStringLiteral("Command1(2)") : QStringLiteral("Command1(1)");
        return p;
    }
    // On this path nothing has read the buffer, so it is released here; the success path hands it
    // to EricPufferLesen instead.
    lib.EricRueckgabepufferFreigeben(puffer);
    p.Meldung = QStringLiteral("Fehler bei der automatischen Umsetzung der Steuer-Nr!\r");
    // Other error codes leave only the general first line of the message.
    if (code == EricCode::UngueltigeSteuernummer)
        p.Meldung += QStringLiteral("Ungültige Steuernummer");
    else if (code == EricCode::UnbekanntesLand)
        p.Meldung += QStringLiteral("Unbekannte Landesnummer");
    p.Fokus = QStringLiteral("TDBText1(4)");
    return p;
}

std::vector<std::array<QString, 3>> ElsterVersionenLesen(const QString& xml)
{
    std::vector<std::array<QString, 3>> zeilen;
    const QStringList teile = xml.split(QStringLiteral("<Bibliothek>"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    // Piece 0 is the text before the first element and is skipped; XML without such an element
    // gives no rows.
    for (qsizetype i = 1; i < teile.size(); ++i) {
        const QString t = teile[i].trimmed();
        if (t.isEmpty())
            continue;
        zeilen.push_back({TextZwischen(t, QStringLiteral("<Name>"), QStringLiteral("</Name>")),
                          TextZwischen(t, QStringLiteral("<Produktversion>"), QStringLiteral("</Produktversion>")),
                          TextZwischen(t, QStringLiteral("<Dateiversion>"), QStringLiteral("</Dateiversion>"))});
    }
    return zeilen;
}
