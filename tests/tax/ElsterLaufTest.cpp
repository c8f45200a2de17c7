// The runs of the electronic returns over an installed library: the program's loader loads a
// stand-in shared object of the tests, whose answers the test sets and whose calls it reads back.
// What is sent, what is logged, which records reach the library and how its errors are reported.
#include <dlfcn.h>

#include <QFile>

#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "platform/elster/ElsterLader.h"
#include "platform/ui/Testskript.h"
#include "tax/UStVAProtokoll.h"
#include "tax/elster/ElsterUebertragung.h"
#include "testutil.h"

namespace {

// Decodes as UTF-8; the sender's euro sign and umlauts would be damaged otherwise.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class Elsterlaeufe : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal assertion inside a helper only leaves that helper; this wrapper ends SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(7, 2024));
        QString fehler;
        auto b = ElsterbibliothekLaden(QStringLiteral(QZ_ELSTER_ATTRAPPE), fehler);
        ASSERT_TRUE(b) << fehler.toStdString();
        ElsterbibliothekSetzen(std::move(b));
        // RTLD_NOLOAD gives a handle only if the object is already loaded. So the test talks to
        // the very instance the program uses, and this call adds a reference that TearDown must
        // release.
        griff_ = dlopen(QZ_ELSTER_ATTRAPPE, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_TRUE(griff_);
        code_ = reinterpret_cast<void (*)(int32_t)>(dlsym(griff_, "AttrappeVorgangCode"));
        protokoll_ = reinterpret_cast<const char* (*)()>(dlsym(griff_, "AttrappeProtokoll"));
        offen_ = reinterpret_cast<int32_t (*)()>(dlsym(griff_, "AttrappeOffenePuffer"));
        ASSERT_TRUE(code_ && protokoll_ && offen_);
        code_(0);
    }
    void TearDown() override
    {
        ElsterbibliothekSetzen(nullptr);
        // TearDown also runs after a SetUp that failed half-way, when there may be no handle yet.
        if (griff_)
            dlclose(griff_);
        MandantUmgebung::TearDown();
    }

    // What the library was called with since the last look.
    QString Aufrufe()
    {
        const QString alles = QString::fromUtf8(protokoll_());
        const QString neu = alles.mid(gelesen_);
        // Counted in characters of the decoded text, not in bytes, to match mid above.
        gelesen_ = alles.size();
        return neu;
    }

    // The name holds an ampersand and a euro sign on purpose: the first shows whether escaping
    // happens exactly once, the second does not exist in Latin-1 and shows whether UTF-8 is kept.
    UStVAAnmeldung Anmeldung()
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
        a.Erstellungsdatum = Date::fromYmd(2024, 4, 10);
        return a;
    }

    // With a certificate the run starts with an open handle, so no certificate path is needed.
    // Without one, handle and PIN are empty too, so that the three values never contradict each
    // other.
    Elsterlauf Lauf(bool nurProtokoll, bool mitZertifikat)
    {
        Elsterlauf l;
        l.NurProtokoll = nurProtokoll;
        l.Authentifiziert = mitZertifikat;
        l.ZertifikatHandle = mitZertifikat ? 7 : 0;
        l.ZertifikatPIN = mitZertifikat ? u("geheim 123 ") : QString();
        l.Protokolldatei = UStVAProtokolldatei(7, 2024, 1, u("1. Quartal"));
        l.Titel = u("USt-Voranmeldung 1. Quartal 2024");
        // Errors still bring up their boxes with this set, as the tests with scripted answers
        // show.
        l.MeldungenAusblenden = true;
        return l;
    }

    void* griff_ = nullptr;
    void (*code_)(int32_t) = nullptr;
    const char* (*protokoll_)() = nullptr;
    int32_t (*offen_)() = nullptr;
    qsizetype gelesen_ = 0;
};

}  // namespace

TEST(ElsterLader, RefusesWhatIsNotACompleteLibraryAtAnAbsolutePath)
{
    // The rows follow a path on its way: none set, not absolute, no such file, and a file that
    // exists but is no shared object.
    const struct {
        QString pfad;
        const char* grund;
    } fälle[] = {
        {QString(), "keine ELSTER-Bibliothek eingestellt"},
        {u("libqzelster.so"), "vollständigem Pfad"},
        {u("/gibt/es/nicht/libqzelster.so"), "nicht gefunden"},
        {QString::fromUtf8(QZ_SHARE_QUELLE) + u("elster/ZM.xsd"), "nicht geladen werden"},
    };
    for (const auto& f : fälle) {
        QString fehler;
        EXPECT_FALSE(ElsterbibliothekLaden(f.pfad, fehler)) << f.pfad.toStdString();
        EXPECT_TRUE(fehler.contains(u(f.grund))) << fehler.toStdString();
    }
    // A shared object without the entry points: the first missing one is named.
    void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(libc);
    Dl_info info{};
    // The loader wants a full path, so the place of the C library is asked from the running
    // process through one of its functions instead of being written down here.
    ASSERT_TRUE(dladdr(dlsym(libc, "printf"), &info));
    dlclose(libc);
    QString fehler;
    // The path is still readable after dlclose, because the process itself keeps the C library
    // loaded.
    EXPECT_FALSE(ElsterbibliothekLaden(QString::fromLocal8Bit(info.dli_fname), fehler));
    EXPECT_EQ(fehler, u("Die ELSTER-Bibliothek ist unvollständig, es fehlt: EricInitialisiere"));
}

TEST_F(Elsterlaeufe, ProtocolOnlyPassesNoPinAndLogsNothing)
{
    Elsterlauf l = Lauf(true, true);
    // A script without answers, since a run without errors should ask nothing.
    Testskript s;
    const Elsterergebnis r = UStVAUebertragen(Anmeldung(), l);
    EXPECT_EQ(r.Code, 0);
    // Code 0 alone does not mean sent; a protocol run succeeds without sending.
    EXPECT_FALSE(r.Gesendet);
    EXPECT_EQ(r.Status, u("Protokoll-Funktion beendet ohne Fehler."));
    EXPECT_EQ(r.PdfDatei, Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_Preview_1.PDF"));
    const QString a = Aufrufe();
    // The header is still made with the certificate's key, and the product version 36.0.2 is cut
    // to 36.0.
    EXPECT_TRUE(a.contains(u("TH ElsterAnmeldung UStVA send-Auth test= hersteller=74931 version=36.0 schluessel=SCHLUESSEL;"))) << a.toStdString();
    // The dash stands for a missing certificate record: the run has a PIN, but the processing call
    // does not get it.
    EXPECT_TRUE(a.contains(u("Vorgang UStVA_2024 flags=34 druck=") + r.PdfDatei + u(" krypto=-;"))) << a.toStdString();
    // The sender reaches the library intact, as UTF-8: as a text for the transfer header, escaped
    // once in the data part.
    EXPECT_TRUE(a.contains(u("Lieferant=Müller & Söhne €, Hauptstraße 1, 70173 Stuttgart;"))) << a.toStdString();
    EXPECT_TRUE(a.contains(u("Name=Müller &amp; Söhne €;"))) << a.toStdString();
    // One letter for each month of the year; N means not yet sent.
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNNNNNNNNNN"));
    EXPECT_EQ(offen_(), 0) << "every buffer of the run is freed";
}

TEST_F(Elsterlaeufe, OnlyARealSendIsLoggedAndTheTestMarkerGoesFromRunToRun)
{
    // Test mode: sent with the marker, not logged.
    Elsterlauf l = Lauf(false, true);
    l.Testbetrieb = true;
    // This one script covers both runs of the test.
    Testskript s;
    Elsterergebnis r = UStVAUebertragen(Anmeldung(), l);
    EXPECT_TRUE(r.Gesendet);
    EXPECT_EQ(r.Testmerker, ElsterTestmerker);
    QString a = Aufrufe();
    EXPECT_TRUE(a.contains(u("send-Auth test=700000004 "))) << a.toStdString();
    // A real send drops the Preview part of the file name, and the handle 7 of the run arrives in
    // the certificate record.
    EXPECT_TRUE(a.contains(u("flags=38 druck=") + Programm().Datenverzeichnis + u("UStVA_Mandant_007_2024_1_Quartal_1.PDF krypto=7;")));
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNNNNNNNNNN"));
    // Back to real processing: no marker, and the quarter is logged.
    l.Testbetrieb = false;
    // The same run object is used again, so a marker left over from the test run would show in the
    // next header.
    r = UStVAUebertragen(Anmeldung(), l);
    EXPECT_TRUE(r.Gesendet);
    EXPECT_TRUE(Aufrufe().contains(u("send-Auth test= hersteller")));
    EXPECT_EQ(r.Status, u("Vorgang wurde gesendet und als PDF-Datei ausgegeben.\r\nPDF-Datei: ") + r.PdfDatei);
    EXPECT_FALSE(r.Rot);
    // A quarter marks its three months, here January to March, and leaves the other nine alone.
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("JJJNNNNNNNNN"));
}

TEST_F(Elsterlaeufe, SendWithoutCertificateIsRefusedButTheProtocolRuns)
{
    Elsterlauf l = Lauf(false, false);
    {
        // The block ends this script before the next one is set up. Its single answer is for the
        // refusal box.
        Testskript s({vbOK});
        const Elsterergebnis r = UStVAUebertragen(Anmeldung(), l);
        EXPECT_EQ(r.Code, ElsterOhneZertifikat);
        EXPECT_FALSE(r.Gesendet);
        EXPECT_TRUE(r.Rot);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(u("Ohne Zertifikat für die Authentifizierung wird nicht übertragen.")));
    }
    EXPECT_FALSE(Aufrufe().contains(u("Vorgang"))) << "nothing reaches the library";
    // The same run without a certificate is fine as a protocol, only with an unsigned header.
    l.NurProtokoll = true;
    Testskript s;
    const Elsterergebnis r = UStVAUebertragen(Anmeldung(), l);
    EXPECT_EQ(r.Code, 0);
    EXPECT_TRUE(Aufrufe().contains(u("send-NoSig")));
}

TEST_F(Elsterlaeufe, FailedPublicKeyRequestReportsBothMessagesAndGoesOnUnsigned)
{
    Elsterlauf l = Lauf(true, true);
    l.ZertifikatPIN.clear();   // the stand-in refuses a key without PIN
    // Two boxes are expected, one with the library's error and one with its consequence for the
    // run.
    Testskript s({vbOK, vbOK});
    const Elsterergebnis r = UStVAUebertragen(Anmeldung(), l);
    ASSERT_EQ(s.texte().size(), 2);
    EXPECT_EQ(s.texte()[0], u("Fehler bei der Umsetzung der Authentifizierung!\rNr: 610201101\rBeschreibung: Unbekannter Fehler"));
    EXPECT_TRUE(s.texte()[1].startsWith(u("Die Authentifizierung konnte nicht umgesetzt werden.")));
    // The run is changed through the reference passed in: after the failure it counts as not
    // authenticated, and the header is made unsigned.
    EXPECT_FALSE(l.Authentifiziert);
    EXPECT_EQ(r.Status, u("Protokoll-Funktion beendet mit Fehler: Fehler bei der Authentifizierung"));
    EXPECT_TRUE(Aufrufe().contains(u("send-NoSig")));
}

TEST_F(Elsterlaeufe, TheFourClassesOfProcessingErrors)
{
    // A null error text means that the result carries the same words as the box. For the
    // plausibility errors the two differ: the box shows the whole answer, the result only the
    // first Text element, so "zweiter" does not appear there.
    const struct {
        int32_t code;
        const char* meldung;
        const char* fehlertext;
    } fälle[] = {
        {610001002, "Es wurden Plausibilitätsfehler festgestellt:\r\r<Fehler><Text>Kz81 ist ungültig</Text><Text>zweiter</Text></Fehler>",
         "Kz81 ist ungültig"},
        {610101210,
         "Fehler im Transferheader. Fehler-Nr: N-th\rBeschreibung: T-th\r\rFehler in der Serverantwort gemeldet. Fehler-Nr: N-srv\rBeschreibung: T-srv",
         nullptr},
        {610101292, "Fehler im Nutzdatenheader. Beschreibung: U-nh", nullptr},
        {610999999, "Fehler beim Bearbeiten der XML-Daten!\rNr: 610999999\rBeschreibung: Fehler Änderung", "Fehler Änderung"},
    };
    for (const auto& f : fälle) {
        // Sets the answer for the processing call of this row; it stays until it is set again.
        code_(f.code);
        Elsterlauf l = Lauf(false, true);
        Testskript s({vbOK});
        const Elsterergebnis r = UStVAUebertragen(Anmeldung(), l);
        EXPECT_EQ(r.Code, f.code);
        ASSERT_EQ(s.texte().size(), 1) << f.code;
        EXPECT_EQ(s.texte()[0], u(f.meldung));
        const QString text = u(f.fehlertext ? f.fehlertext : f.meldung);
        EXPECT_EQ(r.Fehlertext, text);
        EXPECT_EQ(r.Status, u("Bearbeitungsfehler sind aufgetreten! ") + text);
        EXPECT_TRUE(r.Rot);
        EXPECT_FALSE(r.Gesendet);
        // The error path must free its buffers just like a successful run.
        EXPECT_EQ(offen_(), 0) << "every buffer of the run is freed";
    }
    // All four were real sends outside test mode, yet a failed one leaves no mark in the log.
    EXPECT_EQ(UStVAAusgabeprotokoll(2024), u("NNNNNNNNNNNN"));
}

TEST_F(Elsterlaeufe, ProxyValuesReachTheLibraryOnlyWithAServer)
{
    Elsterlauf l = Lauf(true, false);
    // Port, user and password are filled without a server, and none of them may be passed on.
    l.ProxyPort = u("8080");
    l.ProxyBenutzer = u("max");
    l.ProxyPasswort = u("pw");
    Testskript s;
    UStVAUebertragen(Anmeldung(), l);
    EXPECT_FALSE(Aufrufe().contains(u("Einstellung")));
    l.ProxyServer = u("proxy.local");
    UStVAUebertragen(Anmeldung(), l);
    // One connected text, so the order of the four settings is checked as well.
    EXPECT_TRUE(Aufrufe().contains(u("Einstellung http.proxy_host=proxy.local;Einstellung http.proxy_port=8080;"
                                     "Einstellung http.proxy_username=max;Einstellung http.proxy_password=pw;")));
}

TEST_F(Elsterlaeufe, StatementOpensItsCertificateAndSendsWithTheProcedureOfTheStatement)
{
    ZMMeldung m;
    m.ProduktVersion = u("36.0.2");
    m.Name = u("Müller & Söhne");
    m.Strasse = u("Weg 1");
    m.PLZ = u("70173");
    m.Ort = u("Stuttgart");
    m.Knri = u("DE123456789");
    // October and November together form one period, which returns as OktNov in the file name.
    m.Zeitraum = ZMZeitraumErmitteln(Date::fromYmd(2024, 10, 1), Date::fromYmd(2024, 11, 30));
    m.Zeilen = {{u("AT"), u("U12345678"), 1234, 0}};
    // Built by hand and not with Lauf, as the handle must still be unset: only path and PIN are
    // given, and the run has to open the certificate itself.
    Elsterlauf l;
    l.ZertifikatPfad = u("/home/nutzer/zertifikat.pfx");
    l.ZertifikatPIN = u("1234");
    l.Protokolldatei = ZMDateiname(7, m.Zeitraum);
    l.MeldungenAusblenden = true;
    Testskript s;
    const Elsterergebnis r = ZMUebertragen(m, l);
    EXPECT_TRUE(r.Gesendet);
    // The handle the library gave out is written back into the run of the caller.
    EXPECT_EQ(l.ZertifikatHandle, 7);
    const QString a = Aufrufe();
    // The certificate has to be opened before the header is made, or the header could not be of
    // the signed kind.
    EXPECT_TRUE(a.contains(u("Zertifikat /home/nutzer/zertifikat.pfx;TH ElsterExtern ZMDO send-Auth"))) << a.toStdString();
    EXPECT_TRUE(a.contains(u("Vorgang ZMDO flags=38")));
    EXPECT_TRUE(r.PdfDatei.endsWith(u("ZMDO_Mandant_007_2024_OktNov_1.PDF"))) << r.PdfDatei.toStdString();
}
