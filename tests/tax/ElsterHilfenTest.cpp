// The helpers around the ELSTER library, over a fake library of the test's own, and the default
// that answers every call when no library is installed.
#include <map>

#include <gtest/gtest.h>

#include "platform/elster/Elsterbibliothek.h"
#include "tax/elster/ElsterEingaben.h"
#include "tax/elster/ElsterHilfen.h"
#include "tax/fenster/mElsterVersion.h"
#include "testutil.h"

#include <QTableWidget>

namespace {

// Decodes a literal as UTF-8, which the umlauts in the expected texts depend on.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Buffers in memory, texts of codes from a table, and a record of what the processing call got.
class Fakebibliothek : public Elsterbibliothek {
public:
    // Keyed by buffer handle. A handle that is not in the map counts as freed, so an empty map at
    // the end of a test proves that the helpers gave every buffer back.
    std::map<int32_t, QByteArray> puffer;
    std::map<int32_t, std::pair<int32_t, QByteArray>> fehlertexte;  // code → (answer, text)
    // Raised before use, so the first handle is 1, 0 is never handed out and a freed handle does
    // not come back.
    int32_t nächster = 0;
    bool druckGesehen = false, kryptoGesehen = false;
    QString pinGesehen;

    int32_t EricInitialisiere(const QString&, const QString&) override { return 0; }
    int32_t EricBeende() override { return 0; }
    int32_t EricEinstellungSetzen(const QString&, const QString&) override { return 0; }
    int32_t EricRueckgabepufferErzeugen() override
    {
        puffer[++nächster] = {};
        return nächster;
    }
    // The count check matters: reading an unknown handle with [] would insert an empty buffer,
    // which the emptiness checks of the tests would then take for one not freed.
    int32_t EricRueckgabepufferLaenge(int32_t p) override { return puffer.count(p) ? int32_t(puffer[p].size()) : 0; }
    QByteArray EricRueckgabepufferInhalt(int32_t p) override { return puffer.count(p) ? puffer[p] : QByteArray(); }
    // erase answers how many entries went, so freeing the same handle twice gives 1 the second
    // time.
    int32_t EricRueckgabepufferFreigeben(int32_t p) override { return puffer.erase(p) ? 0 : 1; }
    int32_t EricHoleFinanzamtLandNummern(int32_t) override { return 0; }
    int32_t EricHoleFinanzaemter(const QString&, int32_t) override { return 0; }
    // A tax number "0" is invalid, state "99" unknown; else state, office and the digits typed.
    int32_t EricMakeElsterStnr(const QString& stnr, const QString& land, const QString& bufa, int32_t p) override
    {
        // Recorded before the refusals below, so a test can also see the arguments of a call that
        // failed.
        stnrGesehen = stnr + u("|") + land + u("|") + bufa;
        if (stnr == u("0"))
            return EricCode::UngueltigeSteuernummer;
        if (land == u("99"))
            return EricCode::UnbekanntesLand;
        // Office, a fixed 0, then the typed digits without slashes: 0903 and 143/123/45678 become
        // 0903014312345678.
        puffer[p] = (bufa + u("0") + QString(stnr).remove(u'/')).toLatin1();
        return 0;
    }
    QString stnrGesehen;
    int32_t EricGetHandleToCertificate(int32_t& h, int32_t& p, const QString&) override
    {
        h = 1;
        p = 0;
        return 0;
    }
    int32_t EricCloseHandleToCertificate(int32_t) override { return 0; }
    int32_t EricGetPublicKey(const EricKryptoParameter&, int32_t) override { return 0; }
    int32_t EricHoleZertifikatEigenschaften(int32_t, const QString&, int32_t) override { return 0; }
    int32_t EricCreateTH(const QByteArray&, const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                         const QString&, const QString&, int32_t) override
    {
        return 0;
    }
    // Keeps only whether the two optional records came as null pointers, and a copy of the PIN.
    // The pointers themselves are not stored, since the caller's records may be gone when the test
    // looks.
    int32_t EricBearbeiteVorgang(const QByteArray&, const QString&, int32_t, const EricDruckParameter* d, const EricKryptoParameter* k,
                                 int32_t, int32_t, int32_t) override
    {
        druckGesehen = d != nullptr;
        kryptoGesehen = k != nullptr;
        pinGesehen = k ? k->Pin : QString();
        return 0;
    }
    int32_t EricGetErrormessagesFromXMLAnswer(const QByteArray&, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    // The text and the answer are independent. An entry may answer with another code and an empty
    // text, which sends the caller on to a second request; a code without an entry answers 99 and
    // leaves the buffer as it was.
    int32_t EricHoleFehlerText(int32_t code, int32_t p) override
    {
        const auto it = fehlertexte.find(code);
        if (it == fehlertexte.end())
            return 99;
        puffer[p] = it->second.second;
        return it->second.first;
    }
    int32_t EricVersion(int32_t) override { return 0; }
};

// Puts the fake in place of the process-wide library for one test and restores the previous one
// afterwards. Without that, the test that needs no library at all would depend on the order of the
// tests.
class ElsterHilfen : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto f = std::make_unique<Fakebibliothek>();
        // Taken before the move below, because ownership goes to the library slot and f is empty
        // from then on. The pointer serves only until TearDown replaces the library.
        fake = f.get();
        vorher = ElsterbibliothekSetzen(std::move(f));
    }
    void TearDown() override { ElsterbibliothekSetzen(std::move(vorher)); }
    Fakebibliothek* fake = nullptr;
    std::unique_ptr<Elsterbibliothek> vorher;
};

}  // namespace

TEST(ElsterTexte, EscapingFlatteningAndMarkers)
{
    // Each row is masked once. The last one shows that text which already looks masked is masked
    // again, so a caller must not mask twice.
    const struct {
        const char *ein, *aus;
    } masken[] = {{"Müller & Söhne <GmbH>", "Müller &amp; Söhne &lt;GmbH&gt;"},
                  {"a'b\"c>&", "a&apos;b&quot;c&gt;&amp;"},
                  {"ohne Zeichen", "ohne Zeichen"},
                  {"&amp;", "&amp;amp;"}};
    for (const auto& m : masken)
        EXPECT_EQ(XmlMaskieren(u(m.ein)), u(m.aus));
    // The ampersand is unmasked repeatedly and in any letter case: &amp;amp; shrinks to &amp; and
    // then to &, and &AMP; counts as well.
    EXPECT_EQ(XmlAmpMaskieren(u("A &amp;amp; B &AMP; C")), u("A & B & C"));
    EXPECT_EQ(XmlAmpMaskieren(XmlMaskieren(XmlMaskieren(u("M & S")))), u("M & S"));
    // Other entities stay as they are; only the ampersand is turned back.
    EXPECT_EQ(XmlAmpMaskieren(u("&lt;")), u("&lt;"));
    // CR LF becomes a comma and a blank, the tab a blank, and blanks at both ends go.
    EXPECT_EQ(TextEinzeilig(u("  erste\r\nzweite\tWort  ")), u("erste, zweite Wort"));
    // A lone CR separates like CR LF, but a lone LF stays in the text.
    EXPECT_EQ(TextEinzeilig(u("a\rb\nc")), u("a, b\nc"));
    // The opening marker is found regardless of case, and the first match wins over the second
    // one.
    EXPECT_EQ(TextZwischen(u("<a><b>1</b><b>2</b></a>"), u("<B>"), u("</b>")), u("1"));
    EXPECT_EQ(TextZwischen(u("<a><b>1</b></a>"), u("<c>"), u("</c>")), QString());
    // Without the closing marker the rest of the text is not returned; the answer is empty, as it
    // is when the opening marker is missing.
    EXPECT_EQ(TextZwischen(u("<a><b>1"), u("<b>"), u("</b>")), QString());
}

TEST(ElsterTexte, CertificatePropertiesAsLines)
{
    const QString xml = u("<E><Signaturzertifikateigenschaften><GueltigBis>20261231</GueltigBis>"
                          "<Identifikationsmerkmaltyp>Steuernummer</Identifikationsmerkmaltyp><Tokentyp>Software</Tokentyp>"
                          "</Signaturzertifikateigenschaften><Verschluesselungszertifikateigenschaften>"
                          "<AusgestelltAm>20240102</AusgestelltAm><GueltigBis>kein Datum</GueltigBis>"
                          "</Verschluesselungszertifikateigenschaften></E>");
    // Dates and other properties differ when they are absent. A date that is missing or
    // unreadable, like "kein Datum", drops its whole line, while the other properties keep their
    // label with nothing behind it. 20261231 is shown as 31.12.2026.
    EXPECT_EQ(ZertifikatEigenschaftenText(xml),
              u("Das Zertifikat weist diese allgemeinen Eigenschaften aus:\r\r- Signatur:\rGueltigBis: 31.12.2026"
                "\rIdentifikationsmerkmal: Steuernummer\rTyp der Person/Organisation: \rArt der Verifizierung: \rArt des Zertifikats: Software"
                "\r\r- Verschlüsselung:\rAusgestelltAm: 02.01.2024\rIdentifikationsmerkmal: \rTyp der Person/Organisation: "
                "\rArt der Verifizierung: \rArt des Zertifikats: "));
}

TEST_F(ElsterHilfen, ProcessingPassesTheRecordsItMay)
{
    // The print record goes along whenever a PDF file is named. The certificate record needs both
    // a PIN and flags that allow it: with 34 the PIN is held back, with 38 it is passed.
    const struct {
        const char* pdf;
        const char* pin;
        int32_t flags;
        bool druck, krypto;
    } fälle[] = {
        {"", "", 38, false, false},       {"/t/p.pdf", "", 38, true, false}, {"", "1234", 38, false, true},
        {"/t/p.pdf", "1234", 34, true, false}, {"/t/p.pdf", "1234", 38, true, true},
    };
    for (const auto& f : fälle) {
        EricDruckParameter d;
        d.PdfDatei = u(f.pdf);
        EricKryptoParameter k;
        k.Pin = u(f.pin);
        EXPECT_EQ(EricVorgangBearbeiten(QByteArray("<x/>"), u("UStVA_2024"), f.flags, d, k, 0, 1, 2), 0);
        EXPECT_EQ(fake->druckGesehen, f.druck) << f.pdf << " " << f.pin << " " << f.flags;
        EXPECT_EQ(fake->kryptoGesehen, f.krypto) << f.pdf << " " << f.pin << " " << f.flags;
        // The PIN must not show up by any other way when the certificate record is withheld.
        EXPECT_EQ(fake->pinGesehen, f.krypto ? u(f.pin) : QString());
    }
}

TEST_F(ElsterHilfen, BuffersAndErrorTexts)
{
    const int32_t p = Eric().EricRueckgabepufferErzeugen();
    // The byte FC is ü in Latin-1 and would be invalid as UTF-8, so this pins how buffers are
    // decoded. The error texts further down are UTF-8 instead.
    fake->puffer[p] = QByteArray("M\xFC" "ller");
    EXPECT_EQ(EricPufferLesen(p, false), u("Müller"));
    EXPECT_EQ(fake->puffer.count(p), 1u);
    // With true the buffer is freed after reading; the read before it, with false, had to leave it
    // for this one.
    EXPECT_EQ(EricPufferLesen(p, true), u("Müller"));
    EXPECT_EQ(fake->puffer.count(p), 0u);
    // A text of its own, a text through the code the first request answered, none at all.
    fake->fehlertexte[610001002] = {0, QByteArray("Plausibilit\xC3\xA4tsfehler")};
    fake->fehlertexte[5] = {610001002, QByteArray()};
    // Code 5 has no text and answers 610001002, whose text is then fetched. Code 7 gets 99 from
    // the fake, which has no text either, so the fixed wording steps in.
    EXPECT_EQ(EricFehlerText(610001002), u("Plausibilitätsfehler"));
    EXPECT_EQ(EricFehlerText(5), u("Plausibilitätsfehler"));
    EXPECT_EQ(EricFehlerText(7), u("Unbekannter Fehler"));
    EXPECT_TRUE(fake->puffer.empty());
}

TEST(ElsterOhneBibliothek, EveryCallAnswersThatTheLibraryIsMissing)
{
    // Everything below holds only for the built-in default, so the test stops here if a library is
    // still set.
    ASSERT_FALSE(ElsterbibliothekVorhanden());
    EricDruckParameter d;
    d.PdfDatei = u("/t/p.pdf");
    EricKryptoParameter k;
    k.Pin = u("1234");
    const int32_t r = EricVorgangBearbeiten(QByteArray("<x/>"), u("UStVA_2024"), EricFlag::SendenUndDrucken, d, k, 0, 0, 0);
    EXPECT_EQ(r, EricCode::BibliothekFehlt);
    // These two texts come from the program itself, as there is no library to ask.
    EXPECT_EQ(EricFehlerText(r), u("Die ELSTER-Bibliothek ist auf diesem Rechner nicht installiert."));
    EXPECT_EQ(EricFehlerText(EricCode::UebertragungNichtMoeglich),
              u("Eine Übertragung ist auf diesem Rechner ohne die ELSTER-Bibliothek nicht möglich."));
    EXPECT_NE(Eric().EricInitialisiere(u("/"), u("/")), EricCode::Ok);
}

TEST_F(ElsterHilfen, InputsAreCheckedInOrderAndTheTaxNumberConverted)
{
    Elstereingaben e;
    // The selections are positions in these lists, not numbers: state 0 is 09 and office 1 is
    // 9203. A position of -1 means nothing chosen.
    e.LandNummern = {u("09"), u("12")};
    e.FinanzamtNummern = {u("9201"), u("9203")};
    const struct {
        const char* fehlt;
        const char* meldung;
        const char* fokus;
    } fälle[] = {
        {"Bundesland", "Die Auswahl Bundesland fehlt noch!", "Bundesland"}, {"Finanzamt", "Die Auswahl Finanzamt fehlt noch!", "Finanzamt"},
        {"Name", "Die Absenderangabe fehlt noch!", "TDBText1(0)"},          {"Strasse", "Die Angabe Strasse/Haus-Nr fehlt noch!", "TDBText1(1)"},
        {"PLZ", "Die Angabe Postleitzahl fehlt noch!", "TDBText1(2)"},      {"Ort", "Die Ortsangabe fehlt noch!", "TDBText1(3)"},
        {"Steuernummer", "Die Steuernummer fehlt noch!", "TDBText1(4)"},
    };
    for (const auto& f : fälle) {
        // A fresh copy per row, filled completely and then robbed of one field, so the message can
        // only come from that field. The name is set to blanks instead of being emptied, which
        // shows that blanks count as missing.
        Elstereingaben v = e;
        v.Bundesland = 0;
        v.Finanzamt = 1;
        v.Name = u("Müller");
        v.Strasse = u("Hauptstraße 1");
        v.PLZ = u("80331");
        v.Ort = u("München");
        v.Steuernummer = u("143/123/45678");
        const QString n = u(f.fehlt);
        if (n == u("Bundesland"))
            v.Bundesland = -1;
        else if (n == u("Finanzamt"))
            v.Finanzamt = -1;
        else if (n == u("Name"))
            v.Name = u("  ");
        else if (n == u("Strasse"))
            v.Strasse.clear();
        else if (n == u("PLZ"))
            v.PLZ.clear();
        else if (n == u("Ort"))
            v.Ort.clear();
        else
            v.Steuernummer.clear();
        const Elsterprüfung p = EingabenPruefen(v);
        EXPECT_EQ(p.Meldung, u(f.meldung));
        EXPECT_EQ(p.Fokus, u(f.fokus));
        // A missing input blocks both the transfer and the protocol.
        EXPECT_TRUE(p.Fehler && !p.Übertragen && !p.Protokoll);
    }
    // Everything there: state 9 and office 9203 give 0903; the library converts.
    e.Bundesland = 0;
    e.Finanzamt = 1;
    e.Name = u("Müller");
    e.Strasse = u("Hauptstraße 1");
    e.PLZ = u("80331");
    e.Ort = u("München");
    // The outer blanks must be gone before the library sees the number, as the recorded call
    // shows.
    e.Steuernummer = u(" 143/123/45678 ");
    Elsterprüfung p = EingabenPruefen(e);
    EXPECT_EQ(fake->stnrGesehen, u("143/123/45678|09|0903"));
    EXPECT_EQ(p.ElsterSteuernummer, u("0903014312345678"));
    EXPECT_EQ(p.Meldung, u("Übertragung / Protokollausgabe kann durchgeführt werden."));
    EXPECT_TRUE(!p.Fehler && p.Übertragen && p.Protokoll);
    // Switches off the protocol although the inputs are complete.
    e.ProtokollAus = true;
    EXPECT_FALSE(EingabenPruefen(e).Protokoll);
    // The fake refuses this number. The text of the refusal is appended to the message, and the
    // focus goes back to the tax number field.
    e.Steuernummer = u("0");
    p = EingabenPruefen(e);
    EXPECT_EQ(p.Meldung, u("Fehler bei der automatischen Umsetzung der Steuer-Nr!\rUngültige Steuernummer"));
    EXPECT_EQ(p.Fokus, u("TDBText1(4)"));
    // Covers the refused conversion too: its buffer must be freed although nothing was read from
    // it.
    EXPECT_TRUE(fake->puffer.empty());
}

TEST_F(ElsterHilfen, VersionListOfTheLibrary)
{
    // The second library has no file version, which must leave its third column empty and not
    // shift or drop the row.
    const QString xml = u("<EricVersion><Bibliothek><Name>libericapi.so</Name><Produktversion>41.2.6</Produktversion>"
                          "<Dateiversion>41.2.6.0</Dateiversion></Bibliothek><Bibliothek><Name>libcommonData.so</Name>"
                          "<Produktversion>41.2.6</Produktversion></Bibliothek></EricVersion>");
    const auto zeilen = ElsterVersionenLesen(xml);
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[0][0], u("libericapi.so"));
    EXPECT_EQ(zeilen[0][2], u("41.2.6.0"));
    EXPECT_EQ(zeilen[1][2], QString());
    EXPECT_TRUE(ElsterVersionenLesen(u("<EricVersion/>")).empty());
    mElsterVersion f;
    f.DateinamenzurAnzeige(xml);
    // The grid is looked up by object name, so renaming it in the form breaks this test.
    auto* grid = f.findChild<QTableWidget*>(u("TDBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 0)->text(), u("libcommonData.so"));
    f.show();
    testutil::Bildschirmfoto(&f, u("mElsterVersion"));
}
