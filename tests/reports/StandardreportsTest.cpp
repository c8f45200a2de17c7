// The delivered report projects: valid projects of this program, copied only when missing.
#include <QDir>

#include "ReportTestHilfe.h"
#include "platform/report/Reportprojekt.h"
#include "reports/Standardreports.h"

TEST_F(ReportUmgebung, DeliveredProjectsAreCopiedWhenMissing)
{
    const QString quelle = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    ASSERT_TRUE(testutil::writeFile(dir.file(QStringLiteral("KONTENBLATT1.LST")), "eigen"));
    const int kopiert = StandardreportsBereitstellen(quelle);
    EXPECT_EQ(kopiert, QDir(quelle).entryList(QDir::Files).size() - 1);
    EXPECT_EQ(testutil::readFile(dir.file(QStringLiteral("KONTENBLATT1.LST"))), QByteArray("eigen")) << "the user's project stays";
    for (const QString& datei : QDir(quelle).entryList(QDir::Files)) {
        Reportprojekt p;
        EXPECT_EQ(ProjektLesen(quelle + datei, p), 0) << datei.toStdString();
        // A list shows columns (or, without a table, its items), a card its items.
        EXPECT_FALSE(p.Projektart == 3 ? p.Elemente.empty() : p.Spalten.empty() && p.Elemente.empty()) << datei.toStdString();
    }
    EXPECT_EQ(StandardreportsBereitstellen(quelle), 0);
}

TEST_F(ReportUmgebung, DeliveredStatementListsShowOnlyWhatTheirGridHands)
{
    // The columns each page of the statement window hands to its print (besides the account
    // fields "Konten.…" of the account listing); a column naming anything else prints empty.
    const QStringList konten = {QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Jahreswert"),
                                QStringLiteral("Vorjahreswert"), QStringLiteral("Auswertungsseite")};
    const struct Fall {
        const char* datei;
        QStringList felder;
    } fälle[] = {
        {"GUV1.LST", konten},
        {"GUVW1.LST", konten},
        {"BIL1.LST", konten},
        {"BILW1.LST", konten},
        {"Gliedg1.LST", {"Ebene", "Text", "Jahreswert", "Vorjahreswert", "Rechenspalte1", "Rechenspalte2"}},
        {"KategorienGuV1.LST", {"Kategorie", "Jahreswert", "Vorjahreswert", "Auswertungsart", "LfdNr"}},
        {"KategorienBil1.LST", {"Kategorie", "Jahreswert", "Vorjahreswert", "Auswertungsart", "LfdNr"}},
        {"GliederungKontennachweis1.LST",
         {"Text", "Variablenzuweisung", "KontoNr", "KontoBezeichnung", "Jahreswert", "Vorjahreswert", "Variablenzeile"}},
        {"EÜRKontennachweis1.LST", {"Text", "PlusMinus", "KontoNr", "KontoBezeichnung", "WertSpalte1", "WertSpalte2"}},
        {"KategorienKontennachweis1.LST", {"Text", "KontoNr", "KontoBezeichnung", "Jahreswert", "Vorjahreswert", "Art"}},
    };
    const QString quelle = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/");
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.datei);
        Reportprojekt p;
        ASSERT_EQ(ProjektLesen(quelle + QString::fromUtf8(f.datei), p), 0);
        EXPECT_EQ(p.Projektart, Projektart::Liste);
        for (const Reportspalte& s : p.Spalten)
            EXPECT_TRUE(f.felder.contains(s.Feld) || (f.felder == konten && s.Feld.startsWith(QStringLiteral("Konten."))))
                << s.Feld.toStdString();
        // The columns fit between the margins.
        double breite = 0;
        for (const Reportspalte& s : p.Spalten)
            breite += s.Breite;
        EXPECT_LE(breite, p.Seitenbreite - p.Ränder[0] - p.Ränder[2] + 0.01);
    }
}
