/*
 * Turns what the ELSTER library leaves in its numbered return buffers into text, and prepares
 * texts and parameters for it. EricPufferLesen is the common way out of a buffer; EricFehlerText
 * builds on it and decodes the result further. TextZwischen is a plain marker search, not an XML
 * parser, and ZertifikatEigenschaftenText uses it in two stages, first for a block and then for
 * the elements inside that block. A buffer has to be freed once, either through the `freigeben`
 * flag or directly.
 */
#include "tax/elster/ElsterHilfen.h"

#include "base/Codepage.h"
#include "core/Dateien.h"

QString EricPufferLesen(int32_t puffer, bool freigeben)
{
    Elsterbibliothek& e = Eric();
    const int32_t n = e.EricRueckgabepufferLaenge(puffer);
    // The content is fetched only for a positive length and then cut to that length, so a length
    // of 0 gives an empty text.
    QByteArray bytes = n > 0 ? e.EricRueckgabepufferInhalt(puffer) : QByteArray();
    if (bytes.size() > n)
        bytes.truncate(n);
    if (freigeben)
        e.EricRueckgabepufferFreigeben(puffer);
    return VonCp1252(bytes);
}

int32_t EricVorgangBearbeiten(const QByteArray& daten, const QString& datenartVersion, int32_t flags, const EricDruckParameter& druck,
                              const EricKryptoParameter& krypto, int32_t transferHandle, int32_t rückgabepuffer, int32_t antwortpuffer)
{
    const bool mitDruck = !druck.PdfDatei.isEmpty();
    // An empty PIN drops the crypto record, and so does the protocol-only flag together with a PDF
    // name. Vorgang sets that name in every run.
    const bool mitKrypto = !krypto.Pin.isEmpty() && !(mitDruck && flags == EricFlag::NurProtokoll);
    return Eric().EricBearbeiteVorgang(daten, datenartVersion, flags, mitDruck ? &druck : nullptr, mitKrypto ? &krypto : nullptr,
                                       transferHandle, rückgabepuffer, antwortpuffer);
}

QString EricFehlerText(int32_t code)
{
    Elsterbibliothek& e = Eric();
    const int32_t puffer = e.EricRueckgabepufferErzeugen();
    const int32_t r = e.EricHoleFehlerText(code, puffer);
    if (r == EricCode::Ok)
        return Utf8Dekodieren(EricPufferLesen(puffer, true));
    // There is no text for `code`, so the same buffer is used to ask for the text of r, the code
    // that the failed lookup itself returned. The buffer is freed on each of the three ways out.
    if (e.EricHoleFehlerText(r, puffer) == EricCode::Ok)
        return Utf8Dekodieren(EricPufferLesen(puffer, true));
    e.EricRueckgabepufferFreigeben(puffer);
    return QStringLiteral("Unbekannter Fehler");
}

QString TextEinzeilig(const QString& text)
{
    QString t = text;
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // CR LF has to go first: after the lone CR had been replaced, "A\r\nB" would end as "A, \nB"
    // instead of "A, B".
    t.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    t.replace(QLatin1Char('\r'), QStringLiteral(", "));
    return t;
}

QString XmlMaskieren(const QString& text)
{
    QString t;
    t.reserve(text.size());
    // One pass over the source, writing into a second string, so the ampersand of an inserted
    // entity is not escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\'': t += QStringLiteral("&apos;"); break;
        case '>': t += QStringLiteral("&gt;"); break;
        case '<': t += QStringLiteral("&lt;"); break;
        case '"': t += QStringLiteral("&quot;"); break;
        case '&': t += QStringLiteral("&amp;"); break;
        default: t += c;
        }
    }
    return t;
}

QString XmlAmpMaskieren(const QString& text)
{
    QString t = text;
    // The search restarts at the beginning because a replacement can complete a new match:
    // "&amp;amp;" becomes "&amp;" and then "&". Each round shortens the text by four characters,
    // so the loop ends.
    for (qsizetype p = t.indexOf(QStringLiteral("&amp;"), 0, Qt::CaseInsensitive); p >= 0;
         p = t.indexOf(QStringLiteral("&amp;"), 0, Qt::CaseInsensitive))
        t.replace(p, 5, QStringLiteral("&"));
    return t;
}

QString TextZwischen(const QString& text, const QString& anfang, const QString& ende)
{
    const qsizetype a = text.indexOf(anfang, 0, Qt::CaseInsensitive);
    // indexOf finds an empty marker at position 0, so an empty one has to be ruled out explicitly.
    if (a < 0 || anfang.isEmpty())
        return {};
    // The end marker is searched only behind the start marker: "]x[y]" with "[" and "]" gives "y".
    const QString rest = text.mid(a + anfang.size());
    const qsizetype e = rest.indexOf(ende, 0, Qt::CaseInsensitive);
    if (e < 0 || ende.isEmpty())
        return {};
    return rest.left(e);
}

QString ZertifikatEigenschaftenText(const QString& xml)
{
    const QChar cr(13);
    QString t = QStringLiteral("Das Zertifikat weist diese allgemeinen Eigenschaften aus:") + cr + cr;
    const struct {
        const char* überschrift;
        const char* element;
    } blöcke[2] = {{"- Signatur:", "Signaturzertifikateigenschaften"},
                   {"\r\r- Verschlüsselung:", "Verschluesselungszertifikateigenschaften"}};
    // The markers are built without attributes, so an element that carries some is not found and
    // reads as empty.
    auto inhalt = [](const QString& quelle, const QString& element) {
        return TextZwischen(quelle, QLatin1Char('<') + element + QLatin1Char('>'), QStringLiteral("</") + element + QLatin1Char('>'));
    };
    for (const auto& b : blöcke) {
        t += QString::fromUtf8(b.überschrift);
        const QString block = inhalt(xml, QString::fromUtf8(b.element));
        for (const char* datum : {"AusgestelltAm", "GueltigBis"}) {
            const QString w = inhalt(block, QString::fromUtf8(datum));
            bool j = false, m = false, d = false;
            // The date is cut by position and turned round: "20240315" gives 2024, 3 and 15 and is
            // shown as "15.03.2024". A value that is too short, not numeric or out of range loses
            // its line, while the four lines further down appear even with an empty value.
            const int jahr = w.mid(0, 4).toInt(&j), monat = w.mid(4, 2).toInt(&m), tag = w.mid(6, 2).toInt(&d);
            if (w.size() < 8 || !j || !m || !d || monat < 1 || monat > 12 || tag < 1 || tag > 31)
                continue;
            t += cr + QString::fromUtf8(datum) + QStringLiteral(": ")
                 + QStringLiteral("%1.%2.%3").arg(tag, 2, 10, QLatin1Char('0')).arg(monat, 2, 10, QLatin1Char('0')).arg(jahr, 4, 10, QLatin1Char('0'));
        }
        const struct {
            const char* name;
            const char* element;
        } zeilen[4] = {{"Identifikationsmerkmal: ", "Identifikationsmerkmaltyp"},
                       {"Typ der Person/Organisation: ", "Registrierertyp"},
                       {"Art der Verifizierung: ", "Verifikationsart"},
                       {"Art des Zertifikats: ", "Tokentyp"}};
        for (const auto& z : zeilen)
            t += cr + QString::fromUtf8(z.name) + inhalt(block, QString::fromUtf8(z.element));
    }
    return t;
}
