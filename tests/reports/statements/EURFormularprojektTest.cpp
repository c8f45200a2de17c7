// The delivered EÜR form projects: each is what the generator writes, a valid card project, and
// holds every line of its year once on one of its pages.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include "EURTestHilfe.h"
#include "platform/report/Reportprojekt.h"
#include "reports/statements/EURFormularprojekt.h"

namespace {

// Holds the shipped .CRD files in the share source tree against the text that EURFormularprojekt
// generates. One test compares the bytes year by year. The other parses the generated text as JSON
// for a choice of years, gathers value fields, first-page texts and lower edges in one pass over
// the elements, and checks them afterwards; it then has ProjektLesen load the delivered file and
// compares the item count. Geliefert yields an empty array when a file cannot be opened, so a
// missing file shows up as a mismatch.
QByteArray Geliefert(int jahr)
{
    QFile f(QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Report/") + EURFormularname(jahr) + QStringLiteral(".CRD"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(EURFormularprojekte, DeliveredFilesAreWhatTheGeneratorWrites)
{
    for (int jahr = EURErstesFormularjahr; jahr <= EURLetztesFormularjahr; ++jahr)
        EXPECT_EQ(Geliefert(jahr), EURFormularprojekt(jahr).toUtf8())
            << jahr << ": run scripts/formulare-erzeugen after changing the layout";
    // Years outside the range take the nearest form: 2004 gets the name of 2005, 2030 that of
    // 2025. Moving the last form year needs a new expectation here.
    EXPECT_EQ(EURFormularname(2004), u("EÜR2005"));
    EXPECT_EQ(EURFormularname(2030), u("EÜR2025"));
}

TEST(EURFormularprojekte, EveryLineStandsOnceOnAPageOfItsYear)
{
    // The years sit around the changes of the form: three pages from 2006, the Rechtsform field
    // from 2013, four pages and the Übertragung field from 2019.
    const struct {
        int jahr, seiten;
        bool rechtsform, übertragung;
    } fälle[] = {{2005, 4, false, false}, {2006, 3, false, false}, {2013, 3, true, false}, {2018, 3, true, false},
                 {2019, 4, true, true},   {2024, 4, true, true},   {2025, 4, true, true}};
    for (const auto& f : fälle) {
        const QByteArray text = EURFormularprojekt(f.jahr).toUtf8();
        QJsonParseError fehler;
        const QJsonObject p = QJsonDocument::fromJson(text, &fehler).object();
        ASSERT_EQ(fehler.error, QJsonParseError::NoError) << f.jahr;
        EXPECT_TRUE(p.value(u("Formular")).toBool());
        EXPECT_EQ(p.value(u("Projektart")).toInt(), 3);
        int höchsteSeite = 0;
        QSet<QString> werte, seite1;
        QHash<int, double> untenJeSeite;
        for (const QJsonValue& v : p.value(u("Elemente")).toArray()) {
            const QJsonObject e = v.toObject();
            const int s = e.value(u("Seite")).toInt();
            höchsteSeite = std::max(höchsteSeite, s);
            const QString t = e.value(u("Text")).toString();
            // A set would swallow a second field for the same value, so the check has to come
            // before the insert.
            if (t.startsWith(u("«Allgemeines.EÜRSpalte"))) {
                EXPECT_FALSE(werte.contains(t)) << t.toStdString();
                werte.insert(t);
            }
            if (s == 1)
                seite1.insert(t);
            untenJeSeite[s] = std::max(untenJeSeite[s], e.value(u("Y")).toDouble() + e.value(u("Höhe")).toDouble());
        }
        EXPECT_EQ(höchsteSeite, f.seiten) << f.jahr;
        EXPECT_EQ(EURFormularSeiten(f.jahr), f.seiten) << f.jahr;
        const int n = EURZeilenanzahl(f.jahr);
        // The count closes the other side of the loop below: with 2 * n names in the set and each
        // expected one found, no field for a line beyond n can remain.
        EXPECT_EQ(werte.size(), 2 * n) << f.jahr;
        for (int z = 1; z <= n; ++z)
            for (int c = 1; c <= 2; ++c)
                EXPECT_TRUE(werte.contains(u("«Allgemeines.EÜRSpalte%1Zeile%2|#,##0.00»").arg(c).arg(z))) << f.jahr << " " << z;
        EXPECT_TRUE(seite1.contains(u("«Allgemeines.EÜRNamedesBetriebs»")));
        EXPECT_EQ(seite1.contains(u("«Allgemeines.EÜRRechtsform»")), f.rechtsform) << f.jahr;
        EXPECT_EQ(seite1.contains(u("«Allgemeines.EÜRUnentgeltlicheÜbertragung»")), f.übertragung) << f.jahr;
        // Every page fits between the margins of an A4 sheet (297 - 24 mm).
        for (auto it = untenJeSeite.cbegin(); it != untenJeSeite.cend(); ++it)
            EXPECT_LE(it.value(), 273.0) << f.jahr << " page " << it.key();
        // The engine reads the delivered file as a card project with its items.
        Reportprojekt projekt;
        EXPECT_EQ(ProjektLesen(QStringLiteral(QZ_SHARE_QUELLE) + u("Report/") + EURFormularname(f.jahr) + u(".CRD"), projekt), 0);
        EXPECT_EQ(projekt.Projektart, 3);
        EXPECT_EQ(projekt.Elemente.size(), size_t(p.value(u("Elemente")).toArray().size()));
    }
}

}  // namespace
