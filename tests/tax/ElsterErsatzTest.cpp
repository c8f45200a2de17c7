// The substitute for the ELSTER library: the delivered states and the conversion of tax numbers,
// certificate files with their PIN, the check of documents against the delivered schemas, the
// protocol written for a protocol-only run, and a send that is never reported as made.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>

#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "platform/report/fenster/Reportfenster.h"
#include "platform/ui/Testskript.h"
#include "tax/UStVAProtokoll.h"
#include "tax/elster/ElsterErsatz.h"
#include "tax/elster/ElsterHilfen.h"
#include "tax/elster/ElsterUebertragung.h"
#include "ElsterTestzertifikat.h"
#include "testutil.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The suffix is joined on directly, so QZ_SHARE_QUELLE has to end in a slash itself. The result
// ends in one too, as the substitute is given it as a directory.
QString Verzeichnis()
{
    return QString::fromUtf8(QZ_SHARE_QUELLE) + u("elster/");
}

// Returns the path it was given so that a call can stand inside an initialiser or an argument
// list. The QFile is closed when the function returns, so the content is on disk before the caller
// opens the path.
QString Schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    return pfad;
}

// Reads an expected document from the fixtures. The trimming takes off a final line break, which
// would otherwise end up inside the data part handed to EricCreateTH.
QByteArray Golden(const char* name)
{
    QFile f(testutil::fixture(QStringLiteral("elster/") + QString::fromLatin1(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll().trimmed();
}

// One processing call of a data part with a transfer header: the code and the result buffer.
std::pair<int32_t, QString> Prüfen(ElsterErsatz& e, const QByteArray& datenteil, const QString& datenart, int32_t flags = EricFlag::Validieren)
{
    // The document passes through two buffers: EricCreateTH puts the header around the data part
    // and leaves the whole XML in th, and those bytes are then the input of EricBearbeiteVorgang.
    const int32_t th = e.EricRueckgabepufferErzeugen();
    const int32_t c = e.EricCreateTH(datenteil, u("ElsterAnmeldung"), u("UStVA"), u("send-NoSig"), QString(), u("74931"), u("Absender"),
                                     u("36.0"), QString(), th);
    EXPECT_EQ(c, 0);
    const QByteArray xml = e.EricRueckgabepufferInhalt(th);
    // r takes the findings that are returned to the test. a is there because the call wants a
    // second buffer, and its content is not looked at.
    const int32_t r = e.EricRueckgabepufferErzeugen(), a = e.EricRueckgabepufferErzeugen();
    const int32_t code = e.EricBearbeiteVorgang(xml, datenart, flags, nullptr, nullptr, 0, r, a);
    return {code, QString::fromUtf8(e.EricRueckgabepufferInhalt(r))};
}

}  // namespace

TEST(ElsterErsatz, StatesFromTheDeliveredListAndTheOfficeByTaxNumber)
{
    ElsterErsatz e(Verzeichnis());
    const int32_t p = e.EricRueckgabepufferErzeugen();
    ASSERT_EQ(e.EricHoleFinanzamtLandNummern(p), 0);
    const QString länder = QString::fromUtf8(e.EricRueckgabepufferInhalt(p));
    EXPECT_EQ(länder.count(u("<FinanzamtLand>")), 16);
    EXPECT_TRUE(länder.contains(u("<FinanzamtLand><FinanzamtLandNummer>28</FinanzamtLandNummer><Name>Baden-Württemberg</Name></FinanzamtLand>")));
    // The buffer that held the list of states is used again. The comparison of the whole content
    // below therefore also shows that a call replaces what was in the buffer and does not append
    // to it.
    ASSERT_EQ(e.EricHoleFinanzaemter(u("28"), p), 0);
    // One office stands for the whole state, and its number is the state number followed by 00:
    // state 28 gives 2800.
    EXPECT_EQ(QString::fromUtf8(e.EricRueckgabepufferInhalt(p)),
              u("<EricHoleFinanzaemter><Finanzamt><BuFaNummer>2800</BuFaNummer><Name>Finanzamt laut Steuernummer</Name></Finanzamt>"
                "</EricHoleFinanzaemter>"));
    EXPECT_EQ(e.EricHoleFinanzaemter(u("99"), p), EricCode::UnbekanntesLand);
    // Without the list nothing is offered.
    ElsterErsatz ohne(QDir::tempPath() + u("/fehlt/"));
    // The constructor accepts a directory that does not exist; the missing list shows as a code at
    // the first query. The buffer comes from the same object, since handles are passed back to the
    // library that made them.
    EXPECT_EQ(ohne.EricHoleFinanzamtLandNummern(ohne.EricRueckgabepufferErzeugen()), EricCode::DateiFehlt);
}

TEST(ElsterErsatz, TaxNumbersOfTheStatesInTheirElsterForm)
{
    ElsterErsatz e(Verzeichnis());
    // The ELSTER form has 13 digits: the state, the office, a 0, the district and the rest. For
    // state 28, 93815/08152 splits into 93, 815 and 08152 and becomes 28 93 0 815 08152. States 91
    // and 51 have three office digits and put in just their first digit: 181/815/08155 becomes 9
    // 181 0 815 08155. With four district digits, 133/8150/8159 becomes 5 133 0 8150 8159.
    const struct {
        const char* land;
        const char* nummer;
        int32_t code;
        const char* elster;
    } fälle[] = {
        {"28", "93815/08152", 0, "2893081508152"},       // Baden-Württemberg FF/BBB/UUUUP
        {"91", "181/815/08155", 0, "9181081508155"},     // Bayern FFF/BBB/UUUUP
        {"51", "133/8150/8159", 0, "5133081508159"},     // Nordrhein-Westfalen FFF/BBBB/UUUP
        {"26", "013 815 08153", 0, "2613081508153"},     // Hessen 0FF BBB UUUUP
        {"11", "2893081508152", EricCode::UngueltigeSteuernummer, ""},  // 13 digits of another state
        {"28", "2893081508152", 0, "2893081508152"},     // already in ELSTER form
        {"26", "113 815 08153", EricCode::UngueltigeSteuernummer, ""},  // Hessen without its leading zero
        {"28", "93815/0815", EricCode::UngueltigeSteuernummer, ""},
        {"28", "93815/0815X", EricCode::UngueltigeSteuernummer, ""},
        {"77", "93815/08152", EricCode::UnbekanntesLand, ""},
    };
    for (const auto& f : fälle) {
        // A new buffer for each case, so that the empty text expected after a refusal cannot be
        // confused with the number of the case before.
        const int32_t p = e.EricRueckgabepufferErzeugen();
        // The office number is built as the state number plus 00, the same form in which
        // EricHoleFinanzaemter delivers it.
        EXPECT_EQ(e.EricMakeElsterStnr(u(f.nummer), u(f.land), u(f.land) + u("00"), p), f.code) << f.land << " " << f.nummer;
        EXPECT_EQ(QString::fromUtf8(e.EricRueckgabepufferInhalt(p)), u(f.elster)) << f.land << " " << f.nummer;
    }
}

TEST(ElsterErsatz, CertificateFilesWithTheirPinExactlyAsTyped)
{
    testutil::TempDir dir;
    ElsterErsatz e(Verzeichnis());
    // The PIN has a blank at both ends and one in the middle. Trimming it anywhere on the way
    // would make the right PIN fail below.
    const QString pfx = Schreiben(dir.path() + u("zert.pfx"), Zertifikatsdatei(u(" 12 34 ")));
    int32_t h = 0, pin = 0;
    // Opening needs no PIN. Whether the PIN fits is decided by the calls that use the handle.
    ASSERT_EQ(e.EricGetHandleToCertificate(h, pin, pfx), 0);
    EXPECT_GT(h, 0);
    const int32_t p = e.EricRueckgabepufferErzeugen();
    EricKryptoParameter k;
    k.Zertifikat = h;
    // The blanks missing at both ends, no PIN at all, and just the last blank missing: each must
    // be refused as a wrong PIN, not accepted as near enough.
    for (const char* falsch : {"12 34", "", " 12 34"}) {
        k.Pin = u(falsch);
        EXPECT_EQ(e.EricGetPublicKey(k, p), EricCode::PinFalsch) << '"' << falsch << '"';
    }
    k.Pin = u(" 12 34 ");
    ASSERT_EQ(e.EricGetPublicKey(k, p), 0);
    EXPECT_GT(e.EricRueckgabepufferLaenge(p), 40);
    ASSERT_EQ(e.EricHoleZertifikatEigenschaften(h, k.Pin, p), 0);
    const QString text = ZertifikatEigenschaftenText(QString::fromUtf8(e.EricRueckgabepufferInhalt(p)));
    EXPECT_TRUE(text.contains(u("- Signatur:\rAusgestelltAm: 02.01.2025\rGueltigBis: 02.01.2028\rIdentifikationsmerkmal: Max Muster")))
        << text.toStdString();
    EXPECT_EQ(e.EricCloseHandleToCertificate(h), 0);
    // k still holds the right PIN and the old handle, so the refusal can come from nothing but the
    // closing.
    EXPECT_EQ(e.EricGetPublicKey(k, p), EricCode::UngueltigesHandle);

    // The library path gets a code of its own, different from that of a file that cannot be read.
    // A missing file and a file with other content share one code.
    const struct {
        QString pfad;
        int32_t code;
    } fälle[] = {
        {u("/usr/lib/token/SIGNATURKARTE.DLL"), EricCode::TokenNichtUnterstuetzt},
        {Schreiben(dir.path() + u("kaputt.pfx"), "keine PKCS#12-Datei"), EricCode::ZertifikatUnlesbar},
        {dir.path() + u("fehlt.pfx"), EricCode::ZertifikatUnlesbar},
    };
    for (const auto& f : fälle) {
        EXPECT_EQ(e.EricGetHandleToCertificate(h, pin, f.pfad), f.code) << f.pfad.toStdString();
        // A refusal must leave 0 in the handle, so that a caller who overlooks the code does not
        // go on with an earlier handle.
        EXPECT_EQ(h, 0);
    }
}

// Certificate files as older programs write them (legacy encryption, no MAC) open with the right
// PIN and refuse a wrong one; a file whose MAC asks for 2^31 - 1 iterations is refused at once as
// unreadable instead of keeping the reading busy for minutes.
TEST(ElsterErsatz, OlderCertificateFilesReadAndAHostileOneIsRefusedAtOnce)
{
    testutil::TempDir dir;
    ElsterErsatz e(Verzeichnis());
    const QString pin = u("alt 42");
    // Runs the openssl command line tool, which must be on the search path. Arguments go over as a
    // list without a shell, so the blank in the PIN needs no quoting. Both output channels are
    // merged so that a failure shows what the tool said.
    auto openssl = [&](const QStringList& argumente) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u("openssl"), argumente);
        const bool fertig = p.waitForFinished(60000);
        EXPECT_TRUE(fertig && p.exitCode() == 0) << argumente.join(u' ').toStdString() << "\n" << p.readAll().toStdString();
    };
    const QString schlüssel = dir.path() + u("key.pem"), zertifikat = dir.path() + u("cert.pem");
    // The key is written without encryption (-nodes), so the two exports below need no password
    // for reading it. The subject name is looked for later in the certificate's properties.
    openssl({u("req"), u("-x509"), u("-newkey"), u("rsa:2048"), u("-nodes"), u("-keyout"), schlüssel, u("-out"), zertifikat,
             u("-subj"), u("/CN=Alte Datei"), u("-days"), u("3650")});
    const QString legacy = dir.path() + u("legacy.p12"), ohneMac = dir.path() + u("ohnemac.p12");
    // With -legacy the tool encrypts with the old algorithms, which OpenSSL 3 keeps in a separate
    // provider.
    openssl({u("pkcs12"), u("-export"), u("-legacy"), u("-inkey"), schlüssel, u("-in"), zertifikat, u("-out"), legacy,
             u("-passout"), u("pass:") + pin});
    // Without a MAC there is no checksum that could expose a wrong PIN, so it has to be noticed
    // while the content is being decrypted.
    openssl({u("pkcs12"), u("-export"), u("-nomac"), u("-inkey"), schlüssel, u("-in"), zertifikat, u("-out"), ohneMac,
             u("-passout"), u("pass:") + pin});

    // The hostile file: a good one whose MAC iteration count is raised to 2^31 - 1.
    const QString feindlich = [&] {
        const QByteArray gut = Zertifikatsdatei(pin);
        // d2i_PKCS12 moves the pointer it is given past the data it has read, hence the separate
        // variable z. The byte array gut keeps the memory alive meanwhile.
        const unsigned char* z = reinterpret_cast<const unsigned char*>(gut.constData());
        PKCS12* p12 = d2i_PKCS12(nullptr, &z, long(gut.size()));
        const ASN1_INTEGER* iterationen = nullptr;
        // A get0 function hands out a pointer into p12. Changing the number through it changes the
        // structure itself, and it must not be freed separately.
        PKCS12_get0_mac(nullptr, nullptr, nullptr, &iterationen, p12);
        EXPECT_TRUE(iterationen);
        if (iterationen)
            ASN1_INTEGER_set(const_cast<ASN1_INTEGER*>(iterationen), 0x7fffffff);
        // With a null pointer i2d_PKCS12 allocates the output itself. The bytes are copied into
        // the QByteArray before OPENSSL_free gives that memory back.
        unsigned char* der = nullptr;
        const int l = i2d_PKCS12(p12, &der);
        const QByteArray b(reinterpret_cast<const char*>(der), l);
        OPENSSL_free(der);
        PKCS12_free(p12);
        return Schreiben(dir.path() + u("feindlich.p12"), b);
    }();

    const int32_t puffer = e.EricRueckgabepufferErzeugen();
    for (const QString& datei : {legacy, ohneMac}) {
        SCOPED_TRACE(datei.toStdString());
        int32_t h = 0, pinInfo = 0;
        ASSERT_EQ(e.EricGetHandleToCertificate(h, pinInfo, datei), 0);
        EricKryptoParameter k;
        k.Zertifikat = h;
        // Differs from the right PIN in its last digit, and is tried first so that the right one
        // must still work after a refusal.
        k.Pin = u("alt 43");
        EXPECT_EQ(e.EricGetPublicKey(k, puffer), EricCode::PinFalsch);
        k.Pin = pin;
        EXPECT_EQ(e.EricGetPublicKey(k, puffer), 0);
        // The modulus of a 2048-bit RSA key alone has 256 bytes, so a shorter result could not
        // hold the key.
        EXPECT_GT(e.EricRueckgabepufferLaenge(puffer), 200);
        ASSERT_EQ(e.EricHoleZertifikatEigenschaften(h, pin, puffer), 0);
        EXPECT_TRUE(QString::fromUtf8(e.EricRueckgabepufferInhalt(puffer)).contains(u("Alte Datei")));
        EXPECT_EQ(e.EricCloseHandleToCertificate(h), 0);
    }

    int32_t h = 0, pinInfo = 0;
    // Opening still succeeds, because the iteration count matters only once a PIN is to be
    // checked.
    ASSERT_EQ(e.EricGetHandleToCertificate(h, pinInfo, feindlich), 0);
    EricKryptoParameter k;
    k.Zertifikat = h;
    // The right and the wrong PIN must get the same answer. If the count were looked at only after
    // computing the MAC, the right PIN would run through all 2147483647 rounds.
    for (const QString& versuch : {pin, u("falsch")}) {
        k.Pin = versuch;
        // The steady clock is not moved by changes of the system time. The limit of one second
        // covers both calls together.
        const auto anfang = std::chrono::steady_clock::now();
        EXPECT_EQ(e.EricGetPublicKey(k, puffer), EricCode::ZertifikatUnlesbar);
        EXPECT_EQ(e.EricHoleZertifikatEigenschaften(h, versuch, puffer), EricCode::ZertifikatUnlesbar);
        EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(1));
    }
}

// Twelve pre-returns, three kinds for each of four years, and one statement. The year is part of
// the pre-return's data type, so UStVA_2025_Art1.xml is checked as UStVA_2025, while the
// statement's type ZMDO carries no year.
TEST(ElsterErsatz, GoldenDocumentsAreValidAgainstTheDeliveredSchemas)
{
    ElsterErsatz e(Verzeichnis());
    for (const char* jahr : {"2020", "2021", "2025", "2026"})
        for (const char* art : {"1", "2", "3"}) {
            const QByteArray d = Golden(qPrintable(u("UStVA_%1_Art%2.xml").arg(u(jahr), u(art))));
            const auto [code, text] = Prüfen(e, d, u("UStVA_") + u(jahr));
            EXPECT_EQ(code, 0) << jahr << " Art " << art << ": " << text.toStdString();
        }
    const auto [code, text] = Prüfen(e, Golden("ZM_2024_OktNov.xml"), u("ZMDO"));
    EXPECT_EQ(code, 0) << text.toStdString();
}

TEST(ElsterErsatz, DocumentsThatBreakTheSchemaAreListedAsPlausibilityErrors)
{
    ElsterErsatz e(Verzeichnis());
    // This document passes in the test above. Each case changes one spot in it, so the finding can
    // be put down to that change.
    const QByteArray gut = Golden("UStVA_2025_Art1.xml");
    // von is replaced by nach, and befund must occur in the reported text. The last case leaves
    // the document alone and changes the data type instead: data of 2025 announced as UStVA_2024.
    const struct {
        QByteArray von, nach;
        const char* datenart;
        const char* befund;
    } fälle[] = {
        {"<Kz66>1500.25</Kz66>", "<Kz66>1500,25</Kz66>", "UStVA_2025", "Kz66"},
        {"<Kz81>10000</Kz81>", "<Kz81>100.00</Kz81>", "UStVA_2025", "Kz81"},
        {"<Kz81>10000</Kz81>", "<Kz12>1</Kz12>", "UStVA_2025", "Kz12"},
        {"<Zeitraum>41</Zeitraum>", "<Zeitraum>45</Zeitraum>", "UStVA_2025", "Zeitraum"},
        {"<Steuernummer>9201012345678</Steuernummer>", "<Steuernummer>92010123</Steuernummer>", "UStVA_2025", "Steuernummer"},
        {"", "", "UStVA_2024", "Die Datenart UStVA_2024 passt nicht zu den Daten (UStVA_2025)"},
    };
    for (const auto& f : fälle) {
        QByteArray d = gut;
        if (!f.von.isEmpty()) {
            // If the fixture no longer contained the text, the replacement would do nothing and
            // the case would check an unchanged, valid document.
            ASSERT_TRUE(d.contains(f.von)) << f.von.constData();
            d.replace(f.von, f.nach);
        }
        const auto [code, text] = Prüfen(e, d, u(f.datenart));
        EXPECT_EQ(code, EricCode::Plausibilitaetsfehler) << f.befund;
        EXPECT_TRUE(TextZwischen(text, u("<Text>"), u("</Text>")).contains(u(f.befund))) << text.toStdString();
    }
    // A header without the manufacturer's ID is refused before any check.
    const int32_t th = e.EricRueckgabepufferErzeugen();
    EXPECT_EQ(e.EricCreateTH(gut, u("ElsterAnmeldung"), u("UStVA"), u("send-Auth"), QString(), u("749"), u("A"), u("36.0"), QString(), th),
              EricCode::TransferHeaderFehler);
    // Here the ID is complete but the data part is not well-formed, as neither element is closed.
    // It is refused while the header is being made.
    EXPECT_EQ(e.EricCreateTH("<DatenTeil><offen>", u("ElsterAnmeldung"), u("UStVA"), u("send-Auth"), QString(), u("74931"), u("A"),
                             u("36.0"), QString(), th),
              EricCode::TransferHeaderFehler);
}

namespace {

class ElsterErsatzLauf : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal failure inside the helper would merely return from the helper. The macro ends
        // SetUp as well, so nothing is installed on top of a client that was not opened.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(7, 2024));
        ReportfensterInstallieren();
        ElsterbibliothekSetzen(std::make_unique<ElsterErsatz>(Verzeichnis()));
    }
    void TearDown() override
    {
        // The library is held outside the fixture, so it is taken out again before the client's
        // environment goes.
        ElsterbibliothekSetzen(nullptr);
        MandantUmgebung::TearDown();
    }

    // The structure keeps the bare pointer k, so the array must outlive the transfer; a null
    // pointer means a return without values. Period 41 is the first quarter. The name carries an
    // ampersand and a euro sign to test escaping and encoding.
    UStVAAnmeldung Anmeldung(const ArrayObjekt* k)
    {
        UStVAAnmeldung a;
        a.Jahr = 2024;
        a.Zeitraum = 41;
        a.Empfaenger = u("2893");
        a.Steuernummer = u("2893081508152");
        a.HerstellerID = u("74931");
        a.ProduktVersion = u("36.0.2");
        a.Name = u("Müller & Söhne €");
        a.Strasse = u("Hauptstraße 1");
        a.PLZ = u("70173");
        a.Ort = u("Stuttgart");
        a.Kennzahlen = k;
        a.Erstellungsdatum = Date::fromYmd(2024, 4, 10);
        return a;
    }
};

}  // namespace

TEST_F(ElsterErsatzLauf, ProtocolOnlyWritesThePdfAndTheXmlIntoTheDataDirectory)
{
    // Rows 1 to 2 and columns 0 to 1: column 0 holds the number of the field and column 1 its
    // value. Field 66 is given in cents, so 123456 must appear in the XML as 1234.56.
    ArrayObjekt k(1, 2, 0, 1);
    k.SetValue(1, 0, Variant(81));
    k.SetValue(1, 1, Variant(10000));
    k.SetValue(2, 0, Variant(66));
    k.SetValue(2, 1, Variant(123456));
    Elsterlauf l;
    l.NurProtokoll = true;
    l.Protokolldatei = UStVAProtokolldatei(7, 2024, 1, u("1. Quartal"));
    l.MeldungenAusblenden = true;
    Testskript s;
    const Elsterergebnis r = UStVAUebertragen(Anmeldung(&k), l);
    EXPECT_EQ(r.Code, 0) << r.Fehlertext.toStdString();
    EXPECT_EQ(r.Status, u("Protokoll-Funktion beendet ohne Fehler."));
    // The client number is filled up to three digits, the period "1. Quartal" becomes 1_Quartal,
    // and Preview marks a protocol-only run.
    const QString pdf = Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_Preview_1.PDF");
    EXPECT_EQ(r.PdfDatei, pdf);
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.read(5).startsWith("%PDF-"));
    QFile x(Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_Preview_1.XML"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(x.readAll());
    EXPECT_TRUE(xml.contains(u("<Name>Müller &amp; Söhne €</Name>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<Kz66>1234.56</Kz66>")));
    EXPECT_TRUE(xml.contains(u("<Vorgang>send-NoSig</Vorgang>")));
}

TEST_F(ElsterErsatzLauf, SendIsNeverReportedAsMadeAndLeavesNoTrace)
{
    testutil::TempDir dir;
    const QString pin = u("Pin mit Blank ");
    const QString pfx = Schreiben(dir.path() + u("zert.p12"), Zertifikatsdatei(pin));
    Elsterlauf l;
    int32_t pinInfo = 0;
    // The handle must come from the installed library, because the transfer hands it back to that
    // same object.
    ASSERT_EQ(Eric().EricGetHandleToCertificate(l.ZertifikatHandle, pinInfo, pfx), 0);
    l.Authentifiziert = true;
    l.ZertifikatPIN = pin;
    l.Protokolldatei = UStVAProtokolldatei(7, 2024, 1, u("1. Quartal"));
    Testskript s({vbOK});
    const Elsterergebnis r = UStVAUebertragen(Anmeldung(nullptr), l);
    EXPECT_EQ(r.Code, EricCode::UebertragungNichtMoeglich);
    EXPECT_FALSE(r.Gesendet);
    EXPECT_TRUE(r.Rot);
    ASSERT_EQ(s.texte().size(), 1);
    EXPECT_TRUE(s.texte()[0].contains(u("ohne die ELSTER-Bibliothek nicht möglich"))) << s.texte()[0].toStdString();
    EXPECT_TRUE(r.Status.startsWith(u("Bearbeitungsfehler sind aufgetreten! Eine Übertragung ist auf diesem Rechner")));
    // This is the name of a real send's protocol, without Preview. No such file may exist after a
    // refusal.
    EXPECT_FALSE(QFile::exists(Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_1.PDF")));
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNNNNNNNNNN"));
    // The search uses the PIN without its last blank, so a message that shows the PIN trimmed is
    // found too.
    for (const auto& m : s.gezeigt())
        EXPECT_FALSE(m.text.contains(pin.trimmed()));
}
