// The year archive and its tax-audit export: a small client with a fiscal year from July, split
// lines of other years and the history; archive tables, views, index.xml and every CSV file
// compared with golden files, index.xml validated against the delivered DTD, the same under
// another locale, the refusals of a missing template or DTD, failures after the copy, midway
// through the export (a full disk, a table that cannot be read, an error in mid-table) that
// leave the earlier archive and export as they were, links out of the data folder refused, the
// folders of other runs left alone, and a run folder that only ever holds the export's files.
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>

#include "Jahresabschlussumgebung.h"
#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Testskript.h"
#include "yearend/Abschlusslauf.h"
#include "yearend/Datenueberlassung.h"
#include "yearend/GDPdU.h"
#include "yearend/Jahresarchiv.h"
#include "yearend/Jahreswechsel.h"
#include "yearend/Saldentabelle.h"

namespace {

void DtdFehler(void* ziel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char puffer[1024];
    vsnprintf(puffer, sizeof puffer, format, args);
    va_end(args);
    *static_cast<QString*>(ziel) += QString::fromUtf8(puffer);
}

// True when the file is well-formed and valid against the DTD it names; `fehler` gets the reasons.
bool NachDtdGültig(const QString& pfad, QString& fehler)
{
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    xmlSetGenericErrorFunc(&fehler, &DtdFehler);
    xmlDocPtr doc = xmlCtxtReadFile(ctx, QFile::encodeName(pfad).constData(), nullptr, XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID | XML_PARSE_NONET);
    const bool gültig = doc && ctx->valid;
    if (doc)
        xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctx);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    return gültig;
}

// Only in a child process (kindprozess): from now on this process's file system makes no unnamed
// temporary files (O_TMPFILE fails as it does on a file system without them, such as a network
// share). False where that cannot be done.
bool OhneUnbenannteTempdateien()
{
#if defined(__x86_64__)
    constexpr uint32_t architektur = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t architektur = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architektur, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        // The flags of openat, the low half of its third argument: the bit that O_TMPFILE adds
        // to O_DIRECTORY.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, uint32_t(O_TMPFILE & ~O_DIRECTORY), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog programm{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programm) != 0)
        return false;
    // An unnamed file cannot be made now, and a folder can still be read.
    const int fd = ::open(QFile::encodeName(QDir::tempPath()).constData(), O_TMPFILE | O_RDWR, 0600);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EOPNOTSUPP && !QDir(QDir::tempPath()).entryList().isEmpty();
}

// A file's bytes as text, one character per byte (code page 1252 files compare byte for byte).
QString Bytes(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<fehlt>");
    return QString::fromLatin1(f.readAll());
}

// Every row of a statement as lines "a|b|c", with the column names first.
QString Tabellentext(dao::Database& db, const QString& sql)
{
    dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    QStringList kopf;
    for (int i = 0; i < rs->FieldCount(); ++i)
        kopf << rs->Fields(i).Name() + u':' + QString::number(rs->Fields(i).Type());
    QString t = kopf.join(u'|') + u'\n';
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList z;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const Variant v = rs->Value(i);
            z << (v.isNull() ? QStringLiteral("∅") : v.isDate() ? v.toDate().toIso() : v.toString());
        }
        t += z.join(u'|') + u'\n';
    }
    return t;
}

} // namespace

TEST(GDPdUWert, Table)
{
    struct Fall {
        Variant wert;
        int16_t typ;
        int stellen;
        const char* erwartet;
    } fälle[] = {
        {Variant(QStringLiteral("Müller \"GmbH\"")), dao::dbText, 2, "\"Müller \"\"GmbH\"\"\""},
        {Variant(QStringLiteral("a\r\nb\rc\nd")), dao::dbMemo, 2, "\"a b c\nd\""},
        {Variant::null(), dao::dbText, 2, "\"\""},
        {Variant(Currency::fromDouble(1234.5)), dao::dbCurrency, 2, "1234,50"},
        {Variant(Currency::fromDouble(-0.005)), dao::dbCurrency, 2, "-0,01"},
        {Variant(Currency::fromDouble(-0.004)), dao::dbCurrency, 2, "0,00"},
        {Variant(Currency::fromDouble(1234567.5)), dao::dbCurrency, 0, "1234568"},
        {Variant(Currency::fromDouble(19)), dao::dbCurrency, 4, "19,0000"},
        {Variant::null(), dao::dbCurrency, 2, "0,00"},
        {Variant(12.5), dao::dbDouble, 2, "12,5"},
        {Variant(1234567.0), dao::dbDouble, 2, "1234567"},
        {Variant::null(), dao::dbDouble, 2, ""},
        {Variant(int32_t(-42)), dao::dbLong, 2, "-42"},
        {Variant(true), dao::dbBoolean, 2, "1"},
        {Variant(false), dao::dbBoolean, 2, "0"},
        {Variant(QStringLiteral("kein Datum")), dao::dbDate, 2, ""},
        {Variant(Date::fromYmd(2024, 3, 5)), dao::dbDate, 2, "05.03.2024"},
    };
    for (const Fall& f : fälle)
        EXPECT_EQ(GDPdUWert(f.wert, f.typ, f.stellen), QString::fromUtf8(f.erwartet)) << f.erwartet;
    // Numbers do not follow the process's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GDPdUWert(Variant(1234.5), dao::dbDouble, 2), QStringLiteral("1234,5"));
    EXPECT_EQ(GDPdUWert(Variant(Currency::fromDouble(1234.5)), dao::dbCurrency, 2), QStringLiteral("1234,50"));
    QLocale::setDefault(QLocale::c());
}

TEST(GDPdU, DescriptionsAndNames)
{
    EXPECT_EQ(GDPdUUmlauteErsetzen(QStringLiteral("Änderungsdatum;Währung;Löschungsdatum")), QStringLiteral("aenderungsdatum;Waehrung;Loeschungsdatum"));
    EXPECT_EQ(GDPdUSpaltenbeschreibung(QStringLiteral("Kontoart"), dao::dbText),
              QStringLiteral("Kontoart (B-Bestand, A-Aufwand, E-Erlös, V-Vorsteuer, M-Mehrwertsteuer, S-Sonstige)"));
    EXPECT_EQ(GDPdUSpaltenbeschreibung(QStringLiteral("EA"), dao::dbBoolean),
              QStringLiteral("Einnahme/Ausgabe-Kürzel bezogen auf das Ausgangskonto (1=ja, 0=nein)"));
    EXPECT_EQ(GDPdUSpaltenbeschreibung(QStringLiteral("Brutto"), dao::dbCurrency), QStringLiteral("Brutto"));
    EXPECT_EQ(GDPdUWährungsstellen(QStringLiteral("UStProzent"), 2), 4);
    EXPECT_EQ(GDPdUWährungsstellen(QStringLiteral("umsatzsteuerprozent"), 0), 4);
    EXPECT_EQ(GDPdUWährungsstellen(QStringLiteral("Brutto"), -1), 2);
    EXPECT_EQ(GDPdUWährungsstellen(QStringLiteral("Brutto"), 0), 0);
    EXPECT_EQ(XmlText(QStringLiteral("Müller & Söhne <GmbH>")), QStringLiteral("Müller &amp; Söhne &lt;GmbH&gt;"));
}

class JahresarchivTest : public Jahresabschlussumgebung {
protected:
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QByteArray(QZ_SHARE_QUELLE));
        Jahresabschlussumgebung::SetUp();
        if (HasFatalFailure())
            return;
        // Fiscal year from July: booking year 2023 runs from 1 July 2023 to 30 June 2024.
        db().Execute(QStringLiteral("UPDATE Mandant SET AbweichendesGeschäftsjahr = True, AbweichenderMonat = 7, Suchname = 'Müller & Söhne'"));
        OffenerMandant().Geschäftsjahrbeginn = {true, 7};
        KontoAnlegen("1000", true);
        KontoAnlegen("1200", true);
        KontoAnlegen("1576", true, false, "V");
        KontoAnlegen("1776", true, false, "M");
        KontoAnlegen("4400", false, false, "E");
        KontoAnlegen("4900", false, false, "A");
        KontoAnlegen("8000", false, false, "E");
        auto d = [](int y, int m, int t) { return Date::fromYmd(y, m, t); };
        testutil::BuchungSchreiben(db(), {1, d(2023, 6, 30), false, "1000", "4400", "1776", Euro(119), Euro(100), Euro(19)});
        testutil::BuchungSchreiben(db(), {2, d(2023, 7, 1), false, "1000", "4400", "1776", Euro(119), Euro(100), Euro(19)},
                         {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Erlös"))}, {QStringLiteral("UStProzent"), Variant(Euro(19))}});
        testutil::BuchungSchreiben(db(), {3, d(2023, 9, 15), true, "1200", "4900", "1576", Euro(59.5), Euro(50), Euro(9.5)},
                         {{QStringLiteral("Buchungstext"), Variant(QStringLiteral("Büro \"Bedarf\"\r\nTeil 2"))},
                          {QStringLiteral("Kostenstelle"), Variant(12.0)}});
        testutil::BuchungSchreiben(db(), {4, d(2024, 6, 30), false, nullptr, nullptr, nullptr, Euro(300), Euro(300), Euro(0), true});
        testutil::SplittzeileSchreiben(db(), 4, 1, "1200", Euro(300), Euro(0));
        testutil::SplittzeileSchreiben(db(), 4, 2, "4900", Euro(0), Euro(200));
        testutil::SplittzeileSchreiben(db(), 4, 3, "4400", Euro(0), Euro(100));
        db().Execute(QStringLiteral("UPDATE Splittbuchungen SET Kostenstelle = 7 WHERE LfdNr = 4 AND LfdZeile = 2"));
        testutil::BuchungSchreiben(db(), {5, d(2024, 7, 1), false, nullptr, nullptr, nullptr, Euro(80), Euro(80), Euro(0), true});
        testutil::SplittzeileSchreiben(db(), 5, 1, "1200", Euro(80), Euro(0));
        testutil::SplittzeileSchreiben(db(), 5, 2, "4400", Euro(0), Euro(80));
        WerteSchreiben("1000", 2022, {{QStringLiteral("Monat01Soll"), Variant(Euro(7))}});
        WerteSchreiben("1000", 2023, {{QStringLiteral("ABSoll"), Variant(Euro(500))}, {QStringLiteral("Monat01Soll"), Variant(Euro(119))}});
        WerteSchreiben("1200", 2023, {{QStringLiteral("ABHaben"), Variant(Euro(20))}, {QStringLiteral("Monat03Haben"), Variant(Euro(59.5))},
                                      {QStringLiteral("Monat12Soll"), Variant(Euro(300))}});
        WerteSchreiben("4400", 2023, {{QStringLiteral("Monat01Haben"), Variant(Euro(100))}, {QStringLiteral("Monat12Haben"), Variant(Euro(100))}});
        // History: an earlier version of booking 2, a deleted booking, and one of another year.
        auto historie = [&](int32_t lfd, int32_t hist, int32_t löschung, Date datum) {
            testutil::ZeileEinfügen(db(), QStringLiteral("JournalHistorie"),
                                    {{QStringLiteral("LfdNr"), Variant(lfd)}, {QStringLiteral("LfdNrHistorie"), Variant(hist)},
                                     {QStringLiteral("LfdNrLöschung"), Variant(löschung)}, {QStringLiteral("Belegdatum"), Variant(datum)},
                                     {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Fassung %1").arg(hist))},
                                     {QStringLiteral("Brutto"), Variant(Euro(10 * hist))}, {QStringLiteral("EA"), Variant(false)},
                                     {QStringLiteral("Splittbuchung"), Variant(false)}, {QStringLiteral("Änderungsdatum"), Variant(d(2023, 8, 2))}});
        };
        historie(2, 1, 0, d(2023, 7, 1));
        historie(0, 2, 9, d(2023, 8, 1));
        historie(3, 3, 0, d(2022, 8, 1));
        EinstellungSchreiben(QStringLiteral("FormZustandA00"), QStringLiteral("geheim"));
        EinstellungSchreiben(QStringLiteral("VGStatus1:x"), QStringLiteral("geheim"));
        EinstellungSchreiben(QStringLiteral("Sonstiges"), QStringLiteral("bleibt"));
    }

    void TearDown() override
    {
        Jahresabschlussumgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    Jahresarchivangaben Angaben()
    {
        Jahresarchivangaben a;
        a.Jahr = 2023;
        a.Zusatzangabe1 = QStringLiteral("Müller & Söhne <GmbH>");
        a.Zusatzangabe2 = QStringLiteral("Köln");
        a.Zusatzangabe3 = QStringLiteral("Hinweis");
        return a;
    }

    QString Ordner() { return GDPdUExportordner(2023); }

    // Every entry below the archive folder (hidden ones too, links not followed) with its bytes.
    std::map<QString, QByteArray> Stand()
    {
        std::map<QString, QByteArray> s;
        const QDir basis(Archivordner());
        for (QDirIterator it(Archivordner(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString p = it.next();
            s[basis.relativeFilePath(p)] = QFileInfo(p).isDir() ? QByteArray("<Ordner>") : testutil::readFile(p);
        }
        return s;
    }

    // A good run, then `stören` breaks the client, then a run under the file-size limit `grenze`
    // (0: none) fails with one message beginning with `meldung`: the earlier archive and export
    // stay byte for byte, nothing of the failed run is left, both lists stay as they were.
    void FehlschlagPrüfen(const std::function<void()>& stören, const QString& meldung, rlim_t grenze = 0)
    {
        Jahresarchivangaben a = Angaben();
        {
            Testskript s;
            JahresarchivErstellen(a);
        }
        ASSERT_FALSE(a.AccessDateien.isEmpty());
        const std::map<QString, QByteArray> vorher = Stand();
        ASSERT_EQ(vorher.size(), 1u + 2 + 2 + 12);
        stören();
        Jahresarchivangaben b = Angaben();
        b.AccessDateien = QStringLiteral("vorher");
        b.GDPdUDateien = QStringLiteral("vorher");
        {
            Testskript s({vbOK});
            std::optional<testutil::Dateigrößenlimit> limit;
            if (grenze)
                limit.emplace(grenze);
            JahresarchivErstellen(b);
            limit.reset();
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].startsWith(meldung)) << s.texte()[0].toStdString();
        }
        EXPECT_EQ(b.AccessDateien, QStringLiteral("vorher"));
        EXPECT_EQ(b.GDPdUDateien, QStringLiteral("vorher"));
        // Nothing named as made.
        EXPECT_FALSE(b.Erfolg);
        EXPECT_EQ(b.Meldung, QStringLiteral("Fehler beim Erstellen der GDPdU-Daten für 2023!\rEs wurden keine Dateien nach GDPdU erstellt."));
        const std::map<QString, QByteArray> nachher = Stand();
        EXPECT_TRUE(nachher == vorher) << "changed or left behind: " << [&] {
            QStringList n;
            for (const auto& [pfad, inhalt] : nachher)
                if (!vorher.count(pfad) || vorher.at(pfad) != inhalt)
                    n << pfad;
            return n.join(u' ').toStdString();
        }();
        EXPECT_TRUE(OffenerMandant().MandantDatenbank);
    }

    // Archive tables and views, then index.xml and the CSV files, compared with the golden files.
    void ArchivVergleichen()
    {
        dao::DatabasePtr arch = Programm().Arbeitsbereich->OpenDatabase(JahresarchivPfad(2023), false, true);
        QString t;
        for (const char* n : {"Journal", "Splittbuchungen", "Kontenwerte", "JournalmitSplittbuchung", "KontenmitKontenwerte",
                              "KontoblättermitBuchungen", "JournalHistorieÄnderungen", "JournalHistorieLöschungen"})
            t += QStringLiteral("== ") + QString::fromUtf8(n) + u'\n' + Tabellentext(*arch, QStringLiteral("SELECT * FROM [") + QString::fromUtf8(n) + u']');
        t += QStringLiteral("== Mandant.Buchungsjahr\n") + Tabellentext(*arch, QStringLiteral("SELECT Buchungsjahr FROM Mandant"));
        t += QStringLiteral("== Einstellungen\n") + Tabellentext(*arch, QStringLiteral("SELECT Einstellung FROM Einstellungen ORDER BY Einstellung"));
        for (const char* k : {"1200", "1576", "4400"})
            t += QStringLiteral("== AbfrageEinzelKontoblattmitBuchungen ") + QString::fromUtf8(k) + u'\n'
                 + Tabellentext(*arch, QStringLiteral("SELECT Suchkonto, Sollbetrag, Habenbetrag, BuchungText, Gegenkonten, Belegdatum FROM "
                                                      "AbfrageEinzelKontoblattmitBuchungen WHERE Suchkonto = '")
                                           + QString::fromUtf8(k) + QStringLiteral("' ORDER BY Belegdatum"));
        t += QStringLiteral("== AbfrageKontenmitKontenwerte\n") + Tabellentext(*arch, QStringLiteral("SELECT * FROM AbfrageKontenmitKontenwerte"));
        t += QStringLiteral("== AbfrageJournalmitSplittbuchung\n")
             + Tabellentext(*arch, QStringLiteral("SELECT Sollbetrag, Habenbetrag, SollKto, HabenKto, BuchungText FROM AbfrageJournalmitSplittbuchung"));
        t += QStringLiteral("== AbfrageJournalHistorieLöschungen\n")
             + Tabellentext(*arch, QStringLiteral("SELECT LfdNrLöschung, LfdNrHistorie FROM [AbfrageJournalHistorieLöschungen]"));

        // Each sheet row opens with the closing balance of the row before.
        dao::RecordsetPtr rs = arch->OpenRecordset(QStringLiteral("SELECT AusgabeKontoNr, Vorsaldo, Neusaldo FROM [KontoblättermitBuchungen]"),
                                                   dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        QString konto;
        Currency neu;
        for (; !rs->Eof(); rs->MoveNext()) {
            if (rs->Value(0).toString() == konto) {
                EXPECT_EQ(rs->Value(1).toCurrency().raw(), neu.raw()) << konto.toStdString();
            }
            konto = rs->Value(0).toString();
            neu = rs->Value(2).toCurrency();
        }
        arch->Close();
        testutil::MitGoldenVergleichen(t, QStringLiteral("yearend/jahresarchiv_tabellen.txt"));

        QString x = Bytes(Ordner() + QStringLiteral("index.xml"));
        testutil::MitGoldenVergleichen(QString::fromUtf8(x.toLatin1()), QStringLiteral("yearend/gdpdu_index.xml"));
        QString csv;
        for (int e = 0; e <= 11; ++e) {
            const QString n = GDPdUTabellenliste()[size_t(e)].Exportname + QStringLiteral(".csv");
            csv += QStringLiteral("== ") + n + u'\n' + Bytes(Ordner() + n);
        }
        testutil::MitGoldenVergleichen(csv, QStringLiteral("yearend/gdpdu_csv.txt"));
        QString fehler;
        EXPECT_TRUE(NachDtdGültig(Ordner() + QStringLiteral("index.xml"), fehler)) << fehler.toStdString();
    }
};

TEST_F(JahresarchivTest, GoldenArchiveAndExport)
{
    // An earlier run's CSV files of the open-item tables go.
    QDir().mkpath(Ordner());
    testutil::writeFile(Ordner() + QStringLiteral("Personenkonten.csv"), "alt");
    Jahresarchivangaben a = Angaben();
    a.GDPdUDateien = QStringLiteral("vorher");
    {
        Testskript s;
        JahresarchivErstellen(a);
    }
    EXPECT_FALSE(QFile::exists(Ordner() + QStringLiteral("Personenkonten.csv")));
    ASSERT_TRUE(OffenerMandant().MandantDatenbank) << "the client is open again";
    EXPECT_EQ(a.AccessDateien, JahresarchivPfad(2023));
    QStringList erwartet{QStringLiteral("vorher"), Ordner() + QStringLiteral("index.xml"), Ordner() + GDPdUDtdName};
    for (int e = 0; e <= 11; ++e)
        erwartet << Ordner() + GDPdUTabellenliste()[size_t(e)].Exportname + QStringLiteral(".csv");
    EXPECT_EQ(a.GDPdUDateien, erwartet.join(u';'));
    EXPECT_TRUE(a.Meldung.startsWith(QStringLiteral("Diese Dateien nach GDPdU wurden erstellt:\r\rSQLite:\r") + JahresarchivPfad(2023)));
    // Nothing of the work is left beside the archive.
    QStringList übrig;
    for (QDirIterator it(Archivordner(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
        übrig << QDir(Archivordner()).relativeFilePath(it.next());
    übrig.sort();
    EXPECT_EQ(übrig.size(), 1 + 2 + 2 + 12)   // archive, two folders, index.xml and DTD, the CSV files
        << übrig.join(u' ').toStdString();
    ArchivVergleichen();

    // The same again under another locale, with the long closing text: the same files.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Jahresarchivangaben b = Angaben();
    b.Prüfungshinweise = true;
    {
        Testskript s;
        JahresarchivErstellen(b);
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(b.Meldung.startsWith(QStringLiteral("\r\rHinweise Betriebsprüfung nach GDPdU:\r")));
    EXPECT_TRUE(b.Meldung.contains(JahresarchivPfad(2023)));
    ArchivVergleichen();
}

TEST_F(JahresarchivTest, WithoutColumnNamesAndImpliedAccuracy)
{
    Jahresarchivangaben a = Angaben();
    a.MitSpaltennamen = false;
    a.ImpliziteNachkommastellen = true;
    {
        Testskript s;
        JahresarchivErstellen(a);
    }
    const QString x = QString::fromUtf8(testutil::readFile(Ordner() + QStringLiteral("index.xml")));
    EXPECT_FALSE(x.contains(QStringLiteral("<Range>")));
    EXPECT_TRUE(x.contains(QStringLiteral("<ImpliedAccuracy>2</ImpliedAccuracy>")));
    EXPECT_FALSE(x.contains(QStringLiteral("<Accuracy>2</Accuracy>")));
    EXPECT_TRUE(Bytes(Ordner() + QStringLiteral("Kontenwerte.csv")).startsWith(QStringLiteral("\"1000\";")));
    EXPECT_EQ(Bytes(Ordner() + QStringLiteral("JournalHistorieAenderungen.csv")).count(QStringLiteral("\r\n")), 1);
    QString fehler;
    EXPECT_TRUE(NachDtdGültig(Ordner() + QStringLiteral("index.xml"), fehler)) << fehler.toStdString();
}

TEST_F(JahresarchivTest, MissingTemplateOrDtd)
{
    // Either failure leaves the export folder as it was (here: empty) and names no file.
    struct Fall {
        const char* fehlt;
        const char* meldung;
    } fälle[] = {{"QZBuch_index.xml", "Fehler beim Umkopieren der Vorlagen-Datei (QZBuch_index.xml)!"},
                 {"gdpdu-01-08-2002.dtd", "Fehler beim Umkopieren der Definitions-Datei (gdpdu-01-08-2002.dtd)!"}};
    for (const Fall& f : fälle) {
        testutil::TempDir share;
        QDir().mkpath(share.file(QStringLiteral("gdpdu")));
        for (const QString& n : {GDPdUVorlageName, GDPdUDtdName})
            if (n != QString::fromUtf8(f.fehlt))
                QFile::copy(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("gdpdu/") + n, share.file(QStringLiteral("gdpdu/")) + n);
        qputenv("QZBUCH_SHARE", share.path().toUtf8());
        QDir(Archivordner()).removeRecursively();
        Jahresarchivangaben a = Angaben();
        Testskript s({vbOK});
        JahresarchivErstellen(a);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QString::fromUtf8(f.meldung) + QStringLiteral("\r\rNr: "))) << s.texte()[0].toStdString();
        EXPECT_TRUE(a.GDPdUDateien.isEmpty()) << f.fehlt;
        EXPECT_FALSE(a.Meldung.isEmpty());
        EXPECT_TRUE(QFile::exists(JahresarchivPfad(2023)));
        EXPECT_TRUE(QDir(Ordner()).exists());
        EXPECT_EQ(QDir(Ordner()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{}) << f.fehlt;
        // Nothing of the run is left beside the folder.
        EXPECT_EQ(QDir(Ordner() + QStringLiteral("..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("2023")});
        EXPECT_TRUE(OffenerMandant().MandantDatenbank);
    }
}

TEST_F(JahresarchivTest, FailureAfterCopyKeepsEarlierArchive)
{
    Jahresarchivangaben a = Angaben();
    {
        Testskript s;
        JahresarchivErstellen(a);
    }
    const QByteArray vorher = testutil::readFile(JahresarchivPfad(2023));
    ASSERT_FALSE(vorher.isEmpty());
    // The compacted copy cannot be written (a folder stands where it goes): the new archive is
    // not complete and never replaces the earlier one.
    const QString kompakt = Archivordner() + QStringLiteral(".Jahr2023QZBU001Alt.MDB.kopie-") + Laufkennung();
    ASSERT_TRUE(QDir().mkpath(kompakt + QStringLiteral("/voll")));
    {
        Jahresarchivangaben b = Angaben();
        Testskript s({vbOK});
        JahresarchivErstellen(b);
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Fehler beim Komprimieren (2) der GDPdU-Daten\r\rNr: "))) << s.texte()[0].toStdString();
        EXPECT_TRUE(b.AccessDateien.isEmpty());
        EXPECT_FALSE(b.Erfolg);
        EXPECT_FALSE(b.Meldung.contains(QStringLiteral("SQLite:"))) << b.Meldung.toStdString();   // no archive named
        EXPECT_TRUE(b.Meldung.endsWith(QStringLiteral("\r\rFehler: Die Jahresdatei im SQLite-Format für 2023 konnte nicht erstellt werden!")))
            << b.Meldung.toStdString();
        EXPECT_FALSE(b.GDPdUDateien.isEmpty());   // the export is written all the same
        EXPECT_TRUE(b.Meldung.contains(QStringLiteral("Index.xml mit CSV-Dateien etc im Ordner:")));
    }
    QDir(kompakt).removeRecursively();
    EXPECT_EQ(testutil::readFile(JahresarchivPfad(2023)), vorher);
    EXPECT_EQ(QDir(Archivordner()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(JahresarchivPfad(2023)).fileName()});
    EXPECT_TRUE(OffenerMandant().MandantDatenbank);
}

TEST_F(JahresarchivTest, RaiseWritesTheArchiveOfTheYearLeft)
{
    EinstellungSchreiben(ArchivZusatzangabeSchlüssel(1), QStringLiteral("Firma X & Co"));
    Erhöhungsoptionen o;
    o.GDPdUDatenErzeugen = true;
    int16_t jahr = 2024;
    Monatsboxen boxen{};
    {
        Testskript s({vbYes});
        EXPECT_EQ(BuchungsjahrErhöhen(o, jahr, boxen), Jahreswechselergebnis::Erhöht);
    }
    EXPECT_EQ(jahr, 2025);
    EXPECT_EQ(OffenerMandant().AktuellesBuchungsjahr, 2025);
    EXPECT_EQ(Wert(QStringLiteral("SELECT Buchungsjahr FROM Mandant")).toLong(), 2025);
    EXPECT_TRUE(QFile::exists(JahresarchivPfad(2024)));
    EXPECT_TRUE(QString::fromUtf8(testutil::readFile(GDPdUExportordner(2024) + QStringLiteral("index.xml"))).contains(QStringLiteral("<Name>Firma X &amp; Co</Name>")));
    const QString hinweis = Wert(QStringLiteral("SELECT Hinweis FROM Aktionsprotokoll WHERE Aktion = 'GDPdU-Daten erzeugt beim Jahreswechsel für 2024'")).toString();
    EXPECT_TRUE(hinweis.startsWith(QStringLiteral("Diese Dateien nach GDPdU wurden erstellt:"))) << hinweis.toStdString();
}

TEST_F(JahresarchivTest, CopyNamesWhatWasCopiedAndWhatNot)
{
    // Files of a run: a database, two year folders, one file gone since, one path outside the
    // archive folders (never copied, wherever it points).
    const QString m = Archivordner() + QStringLiteral("Mandant001/");
    for (const QString& n : {Archivordner() + QStringLiteral("Jahr2023QZBU001.MDB"), m + QStringLiteral("2023/index.xml"),
                             m + QStringLiteral("2023/Journal.csv"), m + QStringLiteral("2024/index.xml")}) {
        QDir().mkpath(QFileInfo(n).absolutePath());
        ASSERT_TRUE(testutil::writeFile(n, QFileInfo(n).fileName().toUtf8()));
    }
    testutil::TempDir anderswo;
    testutil::writeFile(anderswo.file(QStringLiteral("geheim.txt")), "x");
    Überlassungslauf lauf;
    lauf.AccessDateien = Archivordner() + QStringLiteral("Jahr2023QZBU001.MDB");
    lauf.GDPdUDateien = QStringList{m + QStringLiteral("2023/index.xml"), m + QStringLiteral("2023/Journal.csv"), m + QStringLiteral("2024/index.xml"),
                                    m + QStringLiteral("2024/fehlt.csv"), anderswo.file(QStringLiteral("geheim.txt")),
                                    m + QStringLiteral("2024/../../../x.csv")}
                            .join(u';');
    testutil::TempDir ziel;
    const QString t = DatenüberlassungKopieren(lauf, ziel.path(), 2023, 1, true);
    EXPECT_EQ(t, QStringLiteral("Die Kopier-Aktionen für die Datenüberlassung sind beendet.\rFolgende Dateien wurden kopiert:\r\r"
                                "- Hinweisdatei für eine Betriebsprüfung:\rGDPdU-Erläuterungen.pdf\r\r"
                                "- Jahresdateien im SQLite-Format:\rJahr2023QZBU001.MDB\r\r"
                                "- Jahresverzeichnisse mit der Datei index.xml\rund diversen Zusatzdateien im CSV-Format:\r2023\r"
                                "\rFolgende Dateien konnten nicht kopiert werden:\r")
                     + m + QStringLiteral("2024/fehlt.csv\r") + anderswo.file(QStringLiteral("geheim.txt")) + u'\r' + m
                     + QStringLiteral("2024/../../../x.csv\r"));
    EXPECT_EQ(testutil::readFile(ziel.file(QStringLiteral("2023/Journal.csv"))), QByteArray("Journal.csv"));
    EXPECT_TRUE(QFile::exists(ziel.file(QStringLiteral("2024/index.xml"))));
    EXPECT_TRUE(QFile::exists(ziel.file(QStringLiteral("Jahr2023QZBU001.MDB"))));
    EXPECT_TRUE(QFile::exists(ziel.file(QStringLiteral("GDPdU-Erläuterungen.pdf"))));
    EXPECT_FALSE(QFile::exists(ziel.file(QStringLiteral("geheim.txt"))));
    // Without the databases they are neither copied nor named.
    testutil::TempDir ziel2;
    EXPECT_FALSE(DatenüberlassungKopieren(lauf, ziel2.path(), 2023, 0, false).contains(QStringLiteral("SQLite")));
    EXPECT_FALSE(QFile::exists(ziel2.file(QStringLiteral("Jahr2023QZBU001.MDB"))));
}

TEST_F(JahresarchivTest, CostCentreKeptAsTextThatIsNoNumber)
{
    // After the options' field-length change the cost centre is a text key: one that is no
    // number leaves the sheet's column empty, a number still counts.
    db().TableDefs(QStringLiteral("Journal"))->AlterField(QStringLiteral("Kostenstelle"), dao::dbText, 10);
    db().TableDefs(QStringLiteral("Splittbuchungen"))->AlterField(QStringLiteral("Kostenstelle"), dao::dbText, 10);
    db().Execute(QStringLiteral("UPDATE Journal SET Kostenstelle = 'K-12' WHERE LfdNr = 3"));
    db().Execute(QStringLiteral("UPDATE Splittbuchungen SET Kostenstelle = '15' WHERE LfdNr = 4 AND LfdZeile = 2"));
    Jahresarchivangaben a = Angaben();
    {
        Testskript s;
        JahresarchivErstellen(a);
    }
    dao::DatabasePtr arch = Programm().Arbeitsbereich->OpenDatabase(JahresarchivPfad(2023), false, true);
    EXPECT_EQ(Tabellentext(*arch, QStringLiteral("SELECT AusgabeKontoNr, Beleg, Kostenstelle FROM [KontoblättermitBuchungen] WHERE AusgabeKontoNr = '4900'")),
              QStringLiteral("AusgabeKontoNr:10|Beleg:10|Kostenstelle:7\n4900|B3|∅\n4900|B4|15\n"));
    EXPECT_EQ(Tabellentext(*arch, QStringLiteral("SELECT KostenstellenNr FROM JournalmitSplittbuchung WHERE [Journal.LfdNr] = 3")),
              QStringLiteral("KostenstellenNr:10\nK-12\n"));
    arch->Close();
    EXPECT_TRUE(Bytes(GDPdUExportordner(2023) + QStringLiteral("KontoblattmitBuchungen.csv")).contains(QStringLiteral(";\"B3\";\"\";\"\";;\"1200,1576\"")));
}

TEST_F(JahresarchivTest, FullDiskMidwayKeepsEarlierArchiveAndExport)
{
    // 15 000 account-value rows of the year: a few bytes each in the database, over 200 each in
    // Kontenwerte.csv, so that the file-size limit stops that file midway and nothing else.
    const rlim_t grenze = (5 << 20) / 2;
    FehlschlagPrüfen(
        [&] {
            dao::Transaktion t(ArbeitsbereichHolen());
            dao::QueryDefPtr ein = db().CreateQueryDef(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr) VALUES (?, 2023)"));
            for (int i = 0; i < 15000; ++i)
                ein->Execute({Variant(QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')))});
            t.Commit();
            ASSERT_LT(QFileInfo(db().Name()).size(), qint64(grenze) * 3 / 4);
        },
        QStringLiteral("Fehler beim Schreiben der GDPdU-Datei Kontenwerte.csv!\r\rNr: 75\rBeschreibung: Die Datei kann nicht geschrieben werden: "), grenze);
}

TEST_F(JahresarchivTest, TableThatCannotBeMadeKeepsEarlierArchiveAndExport)
{
    FehlschlagPrüfen([&] { db().DeleteTableDef(QStringLiteral("SplittbuchungenHistorie")); },
                     QStringLiteral("Fehler beim Erstellen der Tabelle JournalHistorieÄnderungen der GDPdU-Daten!\r\rNr: 3265\r"));
}

// The export pass alone over a finished archive: a table that ends with an error midway, a file
// that cannot be written whole and a table that cannot be opened each stop it with a message
// instead of a short export.
TEST_F(JahresarchivTest, ExportPassFailsLoudly)
{
    Jahresarchivangaben a = Angaben();
    {
        Testskript s;
        JahresarchivErstellen(a);
    }
    dao::DatabasePtr arch = Programm().Arbeitsbereich->OpenDatabase(JahresarchivPfad(2023));
    testutil::TempDir ablage;
    auto lauf = [&] { return GDPdUExportLauf(*arch, ablage.path(), true, false, 2); };
    GDPdUAusgabe ganz = lauf();
    ASSERT_TRUE(ganz.Fehler.isEmpty()) << ganz.Fehler.toStdString();
    EXPECT_EQ(ganz.Dateien.size(), 12u);

    // The engine stops halfway through the steps of a whole pass (as a lock or a damaged page
    // would stop it).
    struct Zähler {
        long n = 0;
        long abbruch = -1;
    } z;
    auto schritt = [](void* p) {
        auto* z = static_cast<Zähler*>(p);
        return int(++z->n == z->abbruch);
    };
    sqlite3_progress_handler(arch->Handle(), 1, schritt, &z);
    ASSERT_TRUE(lauf().Fehler.isEmpty());
    z.abbruch = z.n / 2;
    z.n = 0;
    const GDPdUAusgabe halb = lauf();
    sqlite3_progress_handler(arch->Handle(), 0, nullptr, nullptr);
    EXPECT_TRUE(halb.Fehler.startsWith(QStringLiteral("Fehler beim Lesen der Tabelle "))) << halb.Fehler.toStdString();
    EXPECT_TRUE(halb.Fehler.contains(QStringLiteral(" für die GDPdU-Daten!\r\rNr: "))) << halb.Fehler.toStdString();
    EXPECT_LT(halb.Dateien.size(), 12u);
    EXPECT_FALSE(halb.Tabellentext.contains(QFileInfo(halb.Dateien.back()).completeBaseName() + QStringLiteral(".csv</URL>")));

    {
        testutil::Dateigrößenlimit limit(100);
        const GDPdUAusgabe voll = lauf();
        EXPECT_TRUE(voll.Fehler.startsWith(QStringLiteral("Fehler beim Schreiben der GDPdU-Datei Journal.csv!\r\rNr: 75\r")))
            << voll.Fehler.toStdString();
    }

    arch->DeleteTableDef(QStringLiteral("KontenmitKontenwerte"));
    const GDPdUAusgabe fehlt = lauf();
    EXPECT_TRUE(fehlt.Fehler.startsWith(QStringLiteral("Fehler beim Lesen der Tabelle KontenmitKontenwerte für die GDPdU-Daten!\r\rNr: 3265\r")))
        << fehlt.Fehler.toStdString();
    arch->Close();
}

// A run writes its export into a folder of its own and leaves the folder of every other run as it
// is, with the user's entries in it: the folder of an earlier run of this session whose entries
// could not be put back (its visible name was taken, so the message named the hidden folder), and
// the folder of a killed process that had this process's number (which the start cleanup leaves
// as this run's own).
TEST_F(JahresarchivTest, ARunLeavesTheFoldersOfOtherRuns)
{
    const QString mandant = QDir::cleanPath(Ordner() + QStringLiteral("..")) + u'/';
    struct Fall {
        const char* name;
        std::function<QString()> vorbereiten;   // returns the folder that holds the user's entry "Notiz.txt"
    } fälle[] = {
        {"left by a killed process of this number",
         [&] {
             const QString lauf = mandant + QStringLiteral(".2023.kopie-") + Laufkennung() + u'/';
             EXPECT_TRUE(QDir().mkpath(lauf));
             EXPECT_TRUE(testutil::writeFile(lauf + QStringLiteral("index.xml"), "alt"));
             EXPECT_TRUE(testutil::writeFile(lauf + QStringLiteral("Notiz.txt"), "eigen"));
             return lauf;
         }},
        {"not put back by an earlier run of this session",
         [&] {
             // The user's folder "index.xml" cannot go back beside the new index.xml, and the
             // visible name for what is left is taken.
             EXPECT_TRUE(QDir().mkpath(Ordner() + QStringLiteral("index.xml")));
             EXPECT_TRUE(testutil::writeFile(Ordner() + QStringLiteral("index.xml/Notiz.txt"), "eigen"));
             const QString sichtbar = mandant + QStringLiteral("2023 - nicht zurückgelegt ") + Laufkennung();
             EXPECT_TRUE(QDir().mkpath(sichtbar));
             EXPECT_TRUE(testutil::writeFile(sichtbar + QStringLiteral("/anderes.txt"), "x"));
             Jahresarchivangaben a = Angaben();
             Testskript s({vbOK});
             JahresarchivErstellen(a);
             EXPECT_TRUE(a.Erfolg);
             EXPECT_EQ(s.texte().size(), 1);
             QString genannt;
             for (const QString& zeile : s.texte().value(0).split(u'\r'))
                 if (zeile.startsWith(mandant + u'.'))
                     genannt = zeile;
             EXPECT_FALSE(genannt.isEmpty()) << s.texte().value(0).toStdString();
             return genannt + QStringLiteral("/index.xml/");
         }},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        QDir(Archivordner()).removeRecursively();
        const QString ordner = f.vorbereiten();
        ASSERT_EQ(testutil::readFile(ordner + QStringLiteral("Notiz.txt")), QByteArray("eigen"));
        Jahresarchivangaben a = Angaben();
        {
            Testskript s;
            JahresarchivErstellen(a);
        }
        EXPECT_TRUE(a.Erfolg);
        EXPECT_TRUE(QFileInfo(Ordner() + QStringLiteral("index.xml")).isFile());
        EXPECT_EQ(testutil::readFile(ordner + QStringLiteral("Notiz.txt")), QByteArray("eigen")) << "the user's entry is kept where it was";
    }
}

// The file step writes nothing into the run's folder but the export's own files, not even for a
// moment, also on a file system without unnamed temporary files (a network share): whenever a run
// is killed, the start cleanup removes what its folder holds of the export and hands nothing else
// over into the year folder.
TEST_F(JahresarchivTest, TheRunFolderOnlyEverHoldsTheExportsFiles)
{
    Jahresarchivangaben a = Angaben();
    {
        Testskript s;
        JahresarchivErstellen(a);
    }
    ASSERT_TRUE(a.Erfolg);
    dao::DatabasePtr arch = Programm().Arbeitsbereich->OpenDatabase(JahresarchivPfad(2023));
    const QString ablage = QDir::cleanPath(Ordner() + QStringLiteral("..")) + QStringLiteral("/.2023.lauf/");
    ASSERT_TRUE(QDir().mkpath(ablage));
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GE(inotify_add_watch(fd, QFile::encodeName(ablage).constData(), IN_CREATE | IN_MOVED_TO), 0);
    const GDPdUAusgabe ausgabe = GDPdUExportLauf(*arch, ablage, true, false, 2);
    arch->Close();
    ASSERT_TRUE(ausgabe.Fehler.isEmpty()) << ausgabe.Fehler.toStdString();
    // The file step in a process whose file system makes no unnamed temporary files.
    const pid_t kind = testutil::kindprozess([&] {
        if (!OhneUnbenannteTempdateien())
            return 3;
        const QString zusatz[3];
        QString dateien;
        Testskript s;
        const bool geschrieben = GDPdUDateienSchreiben(ausgabe, ablage, Ordner(), zusatz, dateien);
        return geschrieben && s.texte().isEmpty() ? 0 : 1;
    });
    ASSERT_GT(kind, 0);
    const int rc = testutil::kindWarten(kind);
    if (rc == 3)
        GTEST_SKIP() << "unnamed temporary files cannot be turned off here";
    ASSERT_EQ(rc, 0);
    QStringList angelegt;
    alignas(inotify_event) char puffer[64 * 1024];
    for (ssize_t n; (n = read(fd, puffer, sizeof puffer)) > 0;) {
        for (char* p = puffer; p < puffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len)
                angelegt << QFile::decodeName(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    }
    close(fd);
    QStringList eigene{QStringLiteral("index.xml"), GDPdUDtdName};
    for (const GDPdUTabelle& t : GDPdUTabellenliste())
        eigene << t.Exportname + QStringLiteral(".csv");
    EXPECT_TRUE(angelegt.contains(QStringLiteral("index.xml")) && angelegt.contains(GDPdUDtdName)) << angelegt.join(u' ').toStdString();
    for (const QString& n : angelegt)
        EXPECT_TRUE(eigene.contains(n)) << n.toStdString() << " is not a file of the export";
    EXPECT_EQ(testutil::readFile(Ordner() + GDPdUDtdName),
              testutil::readFile(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("gdpdu/") + GDPdUDtdName));
}

// A link in the way out of the data folder (index.xml of the export, the year's export folder, the
// folder "Archiv") refuses the run before anything is written: the link's target stays untouched.
TEST_F(JahresarchivTest, LinksOutOfTheDataFolderAreRefused)
{
    testutil::TempDir draußen;
    const QString geheim = draußen.file(QStringLiteral("geheim.txt"));
    const QString zielordner = draußen.file(QStringLiteral("ziel"));
    struct Fall {
        const char* name;
        std::function<QString()> anlegen;   // makes the link, returns its path
    } fälle[] = {
        {"index.xml",
         [&] {
             Jahresarchivangaben a = Angaben();
             Testskript s;
             JahresarchivErstellen(a);
             const QString p = Ordner() + QStringLiteral("index.xml");
             QFile::remove(p);
             QFile::link(geheim, p);
             return p;
         }},
        {"Jahresordner",
         [&] {
             const QString p = QDir::cleanPath(Ordner());
             QDir().mkpath(QFileInfo(p).path());
             QFile::link(zielordner, p);
             return p;
         }},
        {"Archiv",
         [&] {
             const QString p = QDir::cleanPath(Archivordner());
             QFile::link(zielordner, p);
             return p;
         }},
    };
    for (const Fall& f : fälle) {
        QDir(Archivordner()).removeRecursively();
        ASSERT_TRUE(testutil::writeFile(geheim, "geheim"));
        QDir(zielordner).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(zielordner));
        const QString link = f.anlegen();
        ASSERT_TRUE(QFileInfo(link).isSymLink()) << f.name;
        Jahresarchivangaben a = Angaben();
        {
            Testskript s({vbOK});
            JahresarchivErstellen(a);
            ASSERT_EQ(s.texte().size(), 1) << f.name;
            EXPECT_EQ(s.texte()[0], QStringLiteral("Fehler beim Erstellen der GDPdU-Daten!\r\rNr: 75\rBeschreibung: ") + GDPdUVerknüpfungText + link)
                << f.name;
        }
        EXPECT_TRUE(a.GDPdUDateien.isEmpty()) << f.name;
        EXPECT_TRUE(a.AccessDateien.isEmpty()) << f.name;
        EXPECT_FALSE(a.Erfolg) << f.name;
        EXPECT_EQ(a.Meldung, QStringLiteral("Fehler beim Erstellen der GDPdU-Daten für 2023!\rEs wurden keine Dateien nach GDPdU erstellt.")) << f.name;
        EXPECT_EQ(testutil::readFile(geheim), QByteArray("geheim")) << f.name;
        EXPECT_EQ(QDir(zielordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{}) << f.name;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << f.name;
        EXPECT_TRUE(OffenerMandant().MandantDatenbank) << f.name;
        QFile::remove(link);
    }
}

// A run that made nothing (refused by a link in its way) is reported as failed wherever its
// closing text goes: the data hand-over's final message, the year change's protocol entry, the
// closing assistant's summary and protocol entry. None of them names a file or folder as made.
TEST_F(JahresarchivTest, AFailedRunIsReportedAsFailedEverywhere)
{
    testutil::TempDir draußen;
    ASSERT_TRUE(QFile::link(draußen.path(), QDir::cleanPath(Archivordner())));
    const QString linkFehler = QStringLiteral("Fehler beim Erstellen der GDPdU-Daten!\r\rNr: 75\r");
    auto fehlschlag = [](int jahr) {
        return QStringLiteral("Fehler beim Erstellen der GDPdU-Daten für %1!\rEs wurden keine Dateien nach GDPdU erstellt.").arg(jahr);
    };
    auto nenntNichts = [](const QString& t) {
        return !t.contains(QStringLiteral("wurden erstellt")) && !t.contains(QStringLiteral("im Ordner")) && !t.contains(QStringLiteral("SQLite"))
               && !t.contains(QStringLiteral("<Datenlaufwerk>")) && !t.contains(QStringLiteral("stehen dort"));
    };
    // 1 per entry "made", 100 per entry "failed".
    auto protokoll = [this](int jahr) {
        auto zahl = [this](const QString& aktion) {
            return Wert(QStringLiteral("SELECT Count(*) FROM Aktionsprotokoll WHERE Aktion = '%1'").arg(aktion)).toLong();
        };
        return zahl(QStringLiteral("GDPdU-Daten erzeugt beim Jahreswechsel für %1").arg(jahr))
               + 100 * zahl(QStringLiteral("Fehler beim Erzeugen der GDPdU-Daten beim Jahreswechsel für %1").arg(jahr));
    };
    {
        SCOPED_TRACE("data hand-over");
        Überlassungsangaben e;
        e.Jahr = 2023;
        e.Folgejahre = 1;
        Testskript s({vbOK, vbOK});
        const Überlassungslauf lauf = DatenüberlassungErstellen(e);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[0].startsWith(linkFehler));
        EXPECT_FALSE(lauf.Fehlerfrei);
        const QString t = DatenüberlassungAbschlusstext(lauf);
        EXPECT_EQ(t, QStringLiteral("Die Archivierungsfunktion für die Datenüberlassung ist mit Fehlern beendet!\r\rEs wurden keine Dateien erzeugt.\r\r")
                         + fehlschlag(2023) + QStringLiteral("\r\r") + fehlschlag(2024));
        EXPECT_TRUE(nenntNichts(t)) << t.toStdString();
    }
    {
        SCOPED_TRACE("year change");
        Erhöhungsoptionen o;
        o.GDPdUDatenErzeugen = true;
        int16_t jahr = 2024;
        Monatsboxen boxen{};
        Testskript s({vbYes, vbOK});
        EXPECT_EQ(BuchungsjahrErhöhen(o, jahr, boxen), Jahreswechselergebnis::Erhöht);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[1].startsWith(linkFehler));
        EXPECT_EQ(protokoll(2024), 100);
        const QString hinweis =
            Wert(QStringLiteral("SELECT Hinweis FROM Aktionsprotokoll WHERE Aktion LIKE '*GDPdU-Daten*Jahreswechsel für 2024'")).toString();
        EXPECT_EQ(hinweis, fehlschlag(2024));
    }
    {
        SCOPED_TRACE("closing assistant");
        ArrayObjekt t;
        SaldentabelleFüllen(t, Kontenauswahl::NurSaldierungskonten, 2025);
        Abschlussoptionen o;
        o.Stapel = o.Monatssperre = false;
        Abschlussdienste d;
        d.Bestätigen = [](const QString&, const QString&) { return true; };
        Testskript s({vbOK, vbOK});
        const Abschlusslaufergebnis e = AbschlussDurchführen(o, t, d);
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[0].startsWith(linkFehler));
        EXPECT_TRUE(e.Zusammenfassung.startsWith(QStringLiteral(" - ") + fehlschlag(2025) + QStringLiteral("\r\r"))) << e.Zusammenfassung.toStdString();
        EXPECT_TRUE(nenntNichts(e.Zusammenfassung)) << e.Zusammenfassung.toStdString();
        EXPECT_TRUE(s.texte()[1].contains(fehlschlag(2025)));
        EXPECT_EQ(protokoll(2025), 100);
    }
}
