/*
 * Answers the calls of the ELSTER interface on this computer alone, working from the XML list of
 * states and offices, certificate files and the check helpers, and finally picks between this
 * substitute and a loaded library. Results travel through numbered buffers: the caller creates
 * one, passes its number to a call, reads the content and releases it. Certificates live behind
 * handles in the same way, until they are closed or EricBeende drops them. EricCreateTH wraps data
 * in a transfer header of the kind EricBearbeiteVorgang looks for; that method checks in stages
 * and stops at the first stage that fails. Return values are status codes, which
 * EricHoleFehlerText turns into text.
 */
#include "tax/elster/ElsterErsatz.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "base/Programmversion.h"
#include "core/Einstellungsdatei.h"
#include "core/Verzeichnisse.h"
#include "platform/elster/ElsterLader.h"
#include "tax/elster/ElsterErsatzIntern.h"

namespace {

struct Finanzamt {
    QString Nummer, Name;
};
// Format describes a tax number as written in the state, one character per digit: "F" marks a
// digit of the office, "0" a digit that must be zero and is dropped, and every other character a
// digit that is carried over. Praefix is what the 13-digit ELSTER form starts with.
// EricMakeElsterStnr depends on both.
struct Land {
    QString Nummer, Name, Praefix, Format;
    std::vector<Finanzamt> Ämter;
};

// The delivered list of states; empty when the file is missing or broken.
std::vector<Land> LänderLesen(const QString& verzeichnis)
{
    std::vector<Land> länder;
    QFile f(verzeichnis + QStringLiteral("Finanzaemter.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return länder;
    // The file is read as a flat stream of start tags, so the order in it matters: an office
    // belongs to the state opened last, and one that comes before the first state is ignored.
    QXmlStreamReader r(&f);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("Land"))
            länder.push_back({a.value(QStringLiteral("Nummer")).toString(), a.value(QStringLiteral("Name")).toString(),
                              a.value(QStringLiteral("Praefix")).toString(), a.value(QStringLiteral("Format")).toString(), {}});
        else if (r.name() == QLatin1String("Finanzamt") && !länder.empty())
            länder.back().Ämter.push_back({a.value(QStringLiteral("Nummer")).toString(), a.value(QStringLiteral("Name")).toString()});
    }
    // A parse error may come after some states were already read. They are dropped, so callers see
    // either the whole list or an empty one, which they report as DateiFehlt.
    if (r.hasError())
        länder.clear();
    return länder;
}

// One complete element as UTF-8 bytes. The stream writer escapes "&" and "<" in the content, which
// is why names go through here instead of being joined to the tags by hand.
QByteArray Element(const char* name, const QString& inhalt)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeTextElement(QString::fromLatin1(name), inhalt);
    return b;
}

// The bytes between the first `anfang` and the `ende` behind it; empty when either is missing.
QByteArray Zwischen(const QByteArray& t, const QByteArray& anfang, const QByteArray& ende)
{
    // Plain byte search, without XML parsing: entities stay escaped and nesting is not seen. For
    // "<Code>7</Code>" a is 0 and e is 7, so one byte is taken from position 6. When `anfang`
    // leaves out the closing ">", as callers do for tags with attributes, the result begins with
    // the rest of the start tag.
    const qsizetype a = t.indexOf(anfang);
    if (a < 0)
        return {};
    const qsizetype e = t.indexOf(ende, a + anfang.size());
    return e < 0 ? QByteArray() : t.mid(a + anfang.size(), e - a - anfang.size());
}

// The answer of a failed check: one <Text> per error.
QByteArray Fehlerantwort(const QStringList& fehler)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartElement(QStringLiteral("EricBearbeiteVorgang"));
    w.writeStartElement(QStringLiteral("FehlerRegelpruefung"));
    for (const QString& f : fehler)
        w.writeTextElement(QStringLiteral("Text"), f);
    w.writeEndElement();
    w.writeEndElement();
    return b;
}

// The answer of a header error, read back by EricGetErrormessagesFromXMLAnswer.
QByteArray Kopffehler(int32_t code, const QString& nummer, const QString& text, const QString& nutzdatenfehler)
{
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartElement(QStringLiteral("Fehler"));
    w.writeTextElement(QStringLiteral("Code"), QString::number(code));
    w.writeTextElement(QStringLiteral("Nummer"), nummer);
    w.writeTextElement(QStringLiteral("Text"), text);
    w.writeTextElement(QStringLiteral("Nutzdatenfehler"), nutzdatenfehler);
    w.writeEndElement();
    return b;
}

// The texts are UTF-8 literals and are passed on as bytes. A code without an entry gives nullptr,
// which EricHoleFehlerText has to test before it builds a QByteArray from it.
const char* Codetext(int32_t code)
{
    switch (code) {
    case EricCode::Ok: return "Verarbeitung fehlerfrei.";
    case EricCode::Plausibilitaetsfehler: return "Die Daten enthalten Plausibilitätsfehler.";
    case EricCode::UngueltigeSteuernummer: return "Die Steuernummer ist ungültig.";
    case EricCode::UnbekanntesLand: return "Die Landesnummer ist unbekannt.";
    case EricCode::TransferHeaderFehler: return "Fehler im Transferheader.";
    case EricCode::NutzdatenHeaderFehler: return "Fehler im Nutzdatenheader.";
    case EricCode::BibliothekFehlt: return "Die ELSTER-Bibliothek ist auf diesem Rechner nicht installiert.";
    case EricCode::UebertragungNichtMoeglich:
        return "Eine Übertragung ist auf diesem Rechner ohne die ELSTER-Bibliothek nicht möglich. Es wurde nichts gesendet.";
    case EricCode::DateiFehlt: return "Eine Datei der ELSTER-Prüfung fehlt (Liste der Finanzämter oder Schema).";
    case EricCode::ZertifikatUnlesbar: return "Die Zertifikatsdatei kann nicht gelesen werden (keine PKCS#12-Datei).";
    case EricCode::PinFalsch: return "Die PIN des Zertifikats ist falsch.";
    case EricCode::TokenNichtUnterstuetzt:
        return "Sicherheitsstick und Signaturkarte werden ohne die ELSTER-Bibliothek nicht unterstützt, nur Zertifikatsdateien.";
    case EricCode::ProtokollFehler: return "Das Protokoll konnte nicht geschrieben werden.";
    case EricCode::UngueltigesHandle: return "Das Zertifikat ist nicht geöffnet.";
    default: return nullptr;
    }
}

}  // namespace

ElsterErsatz::ElsterErsatz(QString verzeichnis) : verzeichnis_(std::move(verzeichnis))
{
    // The trailing "/" is needed because LänderLesen appends the file name directly to the folder.
    if (verzeichnis_.isEmpty())
        verzeichnis_ = Installationsverzeichnis() + QStringLiteral("elster/");
}

ElsterErsatz::~ElsterErsatz() = default;

// Writes only into a buffer that exists and replaces its former content. An unknown or already
// released number gives false and creates nothing; most callers turn that into UngueltigesHandle.
bool ElsterErsatz::Setzen(int32_t puffer, const QByteArray& inhalt)
{
    const auto it = puffer_.find(puffer);
    if (it == puffer_.end())
        return false;
    it->second = inhalt;
    return true;
}

int32_t ElsterErsatz::EricInitialisiere(const QString&, const QString&)
{
    return EricCode::Ok;
}

int32_t ElsterErsatz::EricBeende()
{
    // Closes all certificates at once. Buffers and settings stay, and the handle counter is not
    // reset, so a handle from before does not come to mean a certificate opened later.
    zertifikate_.clear();
    return EricCode::Ok;
}

int32_t ElsterErsatz::EricEinstellungSetzen(const QString& schlüssel, const QString& wert)
{
    einstellungen_[schlüssel] = wert;
    return EricCode::Ok;
}

int32_t ElsterErsatz::EricRueckgabepufferErzeugen()
{
    // Counting up before use makes the first buffer number 1. Released numbers are not handed out
    // again.
    puffer_[++nächsterPuffer_] = QByteArray();
    return nächsterPuffer_;
}

int32_t ElsterErsatz::EricRueckgabepufferLaenge(int32_t p)
{
    // An unknown number gives length 0, just like an existing empty buffer; the two cannot be told
    // apart here.
    const auto it = puffer_.find(p);
    return it == puffer_.end() ? 0 : int32_t(it->second.size());
}

QByteArray ElsterErsatz::EricRueckgabepufferInhalt(int32_t p)
{
    const auto it = puffer_.find(p);
    return it == puffer_.end() ? QByteArray() : it->second;
}

int32_t ElsterErsatz::EricRueckgabepufferFreigeben(int32_t p)
{
    return puffer_.erase(p) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricHoleFinanzamtLandNummern(int32_t puffer)
{
    // The list is read from disk on every call and not kept, so a changed file takes effect at
    // once.
    const auto länder = LänderLesen(verzeichnis_);
    if (länder.empty())
        return EricCode::DateiFehlt;
    QByteArray b = "<EricHoleFinanzamtLandNummern>";
    for (const Land& l : länder)
        b += "<FinanzamtLand>" + Element("FinanzamtLandNummer", l.Nummer) + Element("Name", l.Name) + "</FinanzamtLand>";
    b += "</EricHoleFinanzamtLandNummern>";
    return Setzen(puffer, b) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricHoleFinanzaemter(const QString& landNummer, int32_t puffer)
{
    const auto länder = LänderLesen(verzeichnis_);
    if (länder.empty())
        return EricCode::DateiFehlt;
    for (const Land& l : länder) {
        if (l.Nummer != landNummer)
            continue;
        QByteArray b = "<EricHoleFinanzaemter>";
        // A state listed without offices still gets one entry, so that a choice can be offered.
        // State number "28" gives "2800", which has the four digits EricBearbeiteVorgang expects
        // of a recipient.
        if (l.Ämter.empty())
            // The office follows from the tax number itself (its first four digits in ELSTER form).
            b += "<Finanzamt>" + Element("BuFaNummer", l.Nummer.right(2) + QStringLiteral("00"))
                 + Element("Name", QStringLiteral("Finanzamt laut Steuernummer")) + "</Finanzamt>";
        for (const Finanzamt& a : l.Ämter)
            b += "<Finanzamt>" + Element("BuFaNummer", a.Nummer) + Element("Name", a.Name) + "</Finanzamt>";
        b += "</EricHoleFinanzaemter>";
        return Setzen(puffer, b) ? EricCode::Ok : EricCode::UngueltigesHandle;
    }
    return EricCode::UnbekanntesLand;
}

// Brings a tax number into the 13-digit ELSTER form: prefix, office digits, a zero, remaining
// digits. The number may be typed in the state's own form or already in ELSTER form. The office
// parameter is not used, because the office digits are taken from the number itself.
int32_t ElsterErsatz::EricMakeElsterStnr(const QString& steuernummer, const QString& land, const QString&, int32_t puffer)
{
    const auto länder = LänderLesen(verzeichnis_);
    if (länder.empty())
        return EricCode::DateiFehlt;
    const Land* l = nullptr;
    for (const Land& x : länder)
        if (x.Nummer == land)
            l = &x;
    if (!l)
        return EricCode::UnbekanntesLand;
    // Digits only; the separators of the state's form ("93815/08152", "145 123 45678") go.
    QString ziffern;
    for (const QChar c : steuernummer) {
        if (c.isDigit())
            ziffern += c;
        else if (c != QLatin1Char('/') && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return EricCode::UngueltigeSteuernummer;
    }
    QString elster;
    // Already in ELSTER form: the number is taken unchanged if it starts with the state's prefix
    // and has the zero right behind the office digits. With a prefix of two digits and two "F" in
    // Format, that is the digit at index 4.
    if (ziffern.size() == 13 && ziffern.startsWith(l->Praefix) && ziffern.at(l->Praefix.size() + l->Format.count(QLatin1Char('F'))) == QLatin1Char('0'))
        elster = ziffern;
    else if (ziffern.size() == l->Format.size()) {
        // Sorts the digits by the character at the same place in Format. With prefix "28" and
        // Format "FFBBBUUUUP", "93815/08152" gives f "93" and rest "81508152", joined to
        // "2893081508152". A "0" in Format demands a zero in the input, which goes into neither
        // part.
        QString f, rest;
        for (int i = 0; i < l->Format.size(); ++i) {
            const QChar art = l->Format.at(i);
            if (art == QLatin1Char('0')) {
                if (ziffern.at(i) != QLatin1Char('0'))
                    return EricCode::UngueltigeSteuernummer;
            } else if (art == QLatin1Char('F'))
                f += ziffern.at(i);
            else
                rest += ziffern.at(i);
        }
        elster = l->Praefix + f + QLatin1Char('0') + rest;
    }
    // Catches two cases: neither form fitted, which leaves `elster` empty, or prefix and Format
    // from the list do not add up to 13 digits.
    if (elster.size() != 13)
        return EricCode::UngueltigeSteuernummer;
    return Setzen(puffer, elster.toLatin1()) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricGetHandleToCertificate(int32_t& handle, int32_t& pinUnterstützung, const QString& pfad)
{
    // Both outputs are cleared first, so that after any failure the caller holds handle 0, a
    // number that is not given out for the first certificate or those after it.
    handle = 0;
    pinUnterstützung = 0;
    // A path to a program library stands for the driver of a stick or card, not for a certificate
    // file. It is turned away before the file is opened, so the user gets the fitting message
    // instead of an unreadable file.
    const QString p = pfad.trimmed().toLower();
    if (p.endsWith(QLatin1String(".dll")) || p.endsWith(QLatin1String(".so")))
        return EricCode::TokenNichtUnterstuetzt;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return EricCode::ZertifikatUnlesbar;
    // At most 1 MiB (1048576 bytes) is read, which keeps a wrongly chosen large file from being
    // loaded whole.
    const QByteArray datei = f.read(1 << 20);
    if (const int32_t c = ZertifikatPrüfen(datei))
        return c;
    // What is kept are the bytes of the file as read, without the PIN. Later calls work on this
    // copy, even if the file is changed or removed meanwhile, and need the PIN passed in again
    // each time.
    handle = ++nächstesZertifikat_;
    zertifikate_[handle] = datei;
    pinUnterstützung = 1;   // a PIN is asked for every use of the file
    return EricCode::Ok;
}

int32_t ElsterErsatz::EricCloseHandleToCertificate(int32_t handle)
{
    return zertifikate_.erase(handle) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricGetPublicKey(const EricKryptoParameter& krypto, int32_t puffer)
{
    const auto it = zertifikate_.find(krypto.Zertifikat);
    if (it == zertifikate_.end())
        return EricCode::UngueltigesHandle;
    // The key is built in a local variable first, so a wrong PIN or another failure leaves the
    // caller's buffer as it was.
    QByteArray schlüssel;
    if (const int32_t c = ZertifikatÖffentlicherSchlüssel(it->second, krypto.Pin, schlüssel))
        return c;
    return Setzen(puffer, schlüssel) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricHoleZertifikatEigenschaften(int32_t handle, const QString& pin, int32_t puffer)
{
    const auto it = zertifikate_.find(handle);
    if (it == zertifikate_.end())
        return EricCode::UngueltigesHandle;
    QByteArray xml;
    if (const int32_t c = ZertifikatEigenschaftenXml(it->second, pin, xml))
        return c;
    return Setzen(puffer, xml) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricCreateTH(const QByteArray& daten, const QString& verfahren, const QString& datenart, const QString& vorgang,
                                   const QString& testmerker, const QString& herstellerId, const QString& datenlieferant,
                                   const QString& version, const QString& publicKey, int32_t puffer)
{
    // The data is later inserted unchanged behind the header. It must therefore be well-formed and
    // begin with exactly "<DatenTeil>"; an XML declaration in front would end up in the middle of
    // the document. The producer id must be five digits, the same rule EricBearbeiteVorgang
    // applies.
    static const QRegularExpression hersteller(QStringLiteral("^\\d{5}$"));
    QString fehler;
    if (verfahren.trimmed().isEmpty() || datenart.trimmed().isEmpty() || vorgang.trimmed().isEmpty()
        || !hersteller.match(herstellerId).hasMatch() || datenlieferant.trimmed().isEmpty() || !XmlWohlgeformt(daten, fehler)
        || !daten.trimmed().startsWith("<DatenTeil>"))
        return EricCode::TransferHeaderFehler;
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Elster"));
    // Declared on the root element, so the appended data part falls under the same default
    // namespace.
    w.writeDefaultNamespace(QStringLiteral("http://www.elster.de/elsterxml/schema/v11"));
    w.writeStartElement(QStringLiteral("TransferHeader"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("11"));
    w.writeTextElement(QStringLiteral("Verfahren"), verfahren);
    w.writeTextElement(QStringLiteral("DatenArt"), datenart);
    w.writeTextElement(QStringLiteral("Vorgang"), vorgang);
    // Left out entirely when empty, so that no empty element appears in the header.
    if (!testmerker.isEmpty())
        w.writeTextElement(QStringLiteral("Testmerker"), testmerker);
    w.writeTextElement(QStringLiteral("HerstellerID"), herstellerId);
    w.writeTextElement(QStringLiteral("DatenLieferant"), datenlieferant);
    w.writeStartElement(QStringLiteral("Datei"));
    w.writeTextElement(QStringLiteral("Verschluesselung"), QStringLiteral("CMSEncryptedData"));
    w.writeTextElement(QStringLiteral("Kompression"), QStringLiteral("GZIP"));
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("VersionClient"), version);
    if (!publicKey.trimmed().isEmpty())
        w.writeTextElement(QStringLiteral("Zertifikatsschluessel"), publicKey.trimmed());
    w.writeEndElement();  // TransferHeader
    // The root element is still open in the writer and is closed by hand, because the data goes in
    // as raw bytes; written as text it would be escaped. This works only after the header's end
    // tag, when no start tag is pending, and the writer must not be used again afterwards.
    b += daten.trimmed();
    b += "</Elster>";
    return Setzen(puffer, b) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricBearbeiteVorgang(const QByteArray& daten, const QString& datenartVersion, int32_t flags,
                                           const EricDruckParameter* druck, const EricKryptoParameter* krypto, int32_t,
                                           int32_t rückgabepuffer, int32_t antwortpuffer)
{
    // Emptied first, so that no answer of an earlier call can be taken for this one. The results
    // of Setzen are ignored throughout this method: an unknown buffer number loses the answer but
    // does not change the returned code.
    Setzen(rückgabepuffer, QByteArray());
    Setzen(antwortpuffer, QByteArray());
    QString fehler;
    // Must come first, since the header checks below search the bytes for tags and rely on start
    // and end tags matching.
    if (!XmlWohlgeformt(daten, fehler)) {
        Setzen(rückgabepuffer, Fehlerantwort({QStringLiteral("Die XML-Daten sind nicht wohlgeformt: ") + fehler}));
        return EricCode::Plausibilitaetsfehler;
    }
    // Transfer header: the fields this program fills.
    const QByteArray th = Zwischen(daten, "<TransferHeader", "</TransferHeader>");
    static const QRegularExpression hersteller(QStringLiteral("<HerstellerID>\\d{5}</HerstellerID>"));
    if (th.isEmpty() || Zwischen(th, "<Verfahren>", "</Verfahren>").isEmpty() || Zwischen(th, "<DatenArt>", "</DatenArt>").isEmpty()
        || !hersteller.match(QString::fromUtf8(th)).hasMatch()) {
        Setzen(rückgabepuffer, Kopffehler(EricCode::TransferHeaderFehler, QStringLiteral("610101210"),
                                          QStringLiteral("Der Transferheader ist unvollständig (Verfahren, Datenart oder Hersteller-ID)."), {}));
        Setzen(antwortpuffer, Kopffehler(EricCode::TransferHeaderFehler, QString(),
                                         QStringLiteral("Keine Serverantwort: es wurde nichts gesendet."), {}));
        return EricCode::TransferHeaderFehler;
    }
    // User-data header: recipient and producer.
    const QByteArray nh = Zwischen(daten, "<NutzdatenHeader", "</NutzdatenHeader>");
    // The bytes found still begin with the rest of the start tag: from ' id="F">2893' everything
    // up to ">" is cut, which leaves "2893". If the element is missing, indexOf gives -1, mid(0)
    // stays empty and the pattern rejects it.
    const QByteArray e = Zwischen(nh, "<Empfaenger", "</Empfaenger>");
    const QString empfänger = QString::fromUtf8(e.mid(e.indexOf('>') + 1));
    static const QRegularExpression empfängerForm(QStringLiteral("^(\\d{4}|BF)$"));
    if (nh.isEmpty() || !empfängerForm.match(empfänger).hasMatch() || Zwischen(nh, "<ProduktName>", "</ProduktName>").isEmpty()) {
        Setzen(rückgabepuffer, Kopffehler(EricCode::NutzdatenHeaderFehler, QStringLiteral("610101292"), QString(),
                                          QStringLiteral("Empfänger oder Hersteller im Nutzdatenheader fehlen oder sind ungültig.")));
        return EricCode::NutzdatenHeaderFehler;
    }
    // The return against its schema and its data kind.
    const QByteArray nutzdaten = Zwischen(daten, "<Nutzdaten>", "</Nutzdaten>").trimmed();
    bool fehlt = false;
    QStringList befund = NutzdatenPrüfen(nutzdaten, verzeichnis_, fehlt);
    // Without its files the check could not be made, which says nothing about the return. This is
    // answered before the data kind is compared, so that it is not reported as a plausibility
    // error.
    if (fehlt) {
        Setzen(rückgabepuffer, Fehlerantwort(befund));
        return EricCode::DateiFehlt;
    }
    // The expected kind follows from the data: content starting with "<zm" needs "ZMDO", anything
    // else "UStVA_" and its year, so 2024 needs "UStVA_2024". A mismatch joins the schema
    // findings, and the user sees them all in one answer.
    const QString jahr = QString::fromUtf8(Zwischen(nutzdaten, "<Jahr>", "</Jahr>"));
    const QString erwartet = nutzdaten.startsWith("<zm") ? QStringLiteral("ZMDO") : QStringLiteral("UStVA_") + jahr;
    if (datenartVersion != erwartet)
        befund << QStringLiteral("Die Datenart ") + datenartVersion + QStringLiteral(" passt nicht zu den Daten (") + erwartet
                      + QLatin1Char(')');
    if (!befund.isEmpty()) {
        Setzen(rückgabepuffer, Fehlerantwort(befund));
        return EricCode::Plausibilitaetsfehler;
    }
    // Checked. Nothing is sent from here, and no protocol of a sent return is written.
    if (flags & EricFlag::Senden)
        return EricCode::UebertragungNichtMoeglich;
    Q_UNUSED(krypto);
    // Without the print flag, the parameters or a file name, the call is a check only and still
    // ends with Ok.
    if ((flags & EricFlag::Drucken) && druck && !druck->PdfDatei.isEmpty()) {
        if (!ProtokollSchreiben(druck->PdfDatei, daten, datenartVersion, druck->Vorschau == 1, druck->Fusszeile, fehler)) {
            Setzen(rückgabepuffer, Fehlerantwort({fehler}));
            return EricCode::ProtokollFehler;
        }
    }
    Setzen(rückgabepuffer, "<EricBearbeiteVorgang><Erfolg><Pruefung>fehlerfrei</Pruefung></Erfolg></EricBearbeiteVorgang>");
    return EricCode::Ok;
}

int32_t ElsterErsatz::EricGetErrormessagesFromXMLAnswer(const QByteArray& antwort, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    // Takes apart what Kopffehler wrote, so the tag names must agree with those there. A tag that
    // is missing empties its buffer instead of leaving an older text in it. Where an answer holds
    // several <Text> elements, only the first is taken.
    Setzen(p1, Zwischen(antwort, "<Code>", "</Code>"));
    Setzen(p2, Zwischen(antwort, "<Nummer>", "</Nummer>"));
    Setzen(p3, Zwischen(antwort, "<Text>", "</Text>"));
    Setzen(p4, Zwischen(antwort, "<Nutzdatenfehler>", "</Nutzdatenfehler>"));
    return EricCode::Ok;
}

int32_t ElsterErsatz::EricHoleFehlerText(int32_t code, int32_t puffer)
{
    const char* t = Codetext(code);
    // For a code without a text the code itself is returned and the buffer stays untouched.
    if (!t)
        return code == EricCode::Ok ? EricCode::UngueltigesHandle : code;
    return Setzen(puffer, QByteArray(t)) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

int32_t ElsterErsatz::EricVersion(int32_t puffer)
{
    // Both entries carry the program's own version, since the substitute is part of the program.
    const QString v = QStringLiteral("%1.%2.%3").arg(ProgrammHauptversion).arg(ProgrammNebenversion).arg(ProgrammRelease);
    QByteArray b = "<EricVersion>";
    for (const char* modul : {"Prüfung (ohne ELSTER-Bibliothek)", "Schemata UStVA und ZM"})
        b += "<Bibliothek>" + Element("Name", QString::fromUtf8(modul)) + Element("Produktversion", v) + Element("Dateiversion", v)
             + "</Bibliothek>";
    b += "</EricVersion>";
    return Setzen(puffer, b) ? EricCode::Ok : EricCode::UngueltigesHandle;
}

void ElsterbibliothekEinrichten(QString* fehler)
{
    const QString pfad = IniLesen(QString(), QStringLiteral("AlleMandanten"), QStringLiteral("ElsterBibliothek"), QString());
    QString grund;
    // With no path set `grund` stays empty, so `fehler` ends up empty as well. A non-empty
    // `fehler` therefore means that a library was named but did not load, and that the substitute
    // is at work instead.
    if (!pfad.isEmpty()) {
        if (auto b = ElsterbibliothekLaden(pfad, grund)) {
            ElsterbibliothekSetzen(std::move(b));
            if (fehler)
                fehler->clear();
            return;
        }
    }
    ElsterbibliothekSetzen(std::make_unique<ElsterErsatz>());
    if (fehler)
        *fehler = grund;
}
