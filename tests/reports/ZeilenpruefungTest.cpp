// The row-by-row check of a print against its window (tests/common/Druckvergleich.h) on prints
// written here: each row of the window on a printed line of its own with its amounts in order and
// its key texts (account, date, receipt) beside them. The check fails a print that puts correct
// figures beside the wrong account, prints a figure on a line the window leaves empty, prints a row
// twice, swaps two accounts or two amounts, or repeats a group's name the window shows once; it
// passes the print that shows the window's rows.
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include "Druckvergleich.h"
#include "testutil.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// A printed line: its cells from the left, each at the next of the places below.
using Druckbild = std::vector<QStringList>;

// Writes the lines into a PDF, one below the other, the cells side by side at fixed places (an
// amount set to the right of its place, as a print sets its amount columns).
bool DruckSchreiben(const QString& pfad, const Druckbild& zeilen)
{
    QPdfWriter w(pfad);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p;
    if (!p.begin(&w))
        return false;
    // 9 points at the writer's 1 200 dots an inch.
    QFont schrift(u("DejaVu Sans"));
    schrift.setPixelSize(150);
    p.setFont(schrift);
    const QFontMetricsF fm(p.font(), &w);
    double y = 600;
    p.drawText(QPointF(400, y), u("Muster GmbH Journal Seite 1"));
    for (const QStringList& zeile : zeilen) {
        y += fm.height() * 1.6;
        double x = 400;
        for (const QString& zelle : zeile) {
            const bool betrag = !BeträgeImText(zelle).isEmpty();
            p.drawText(QPointF(betrag ? x + 1320 - fm.horizontalAdvance(zelle) : x, y), zelle);
            x += 1440;
        }
    }
    return p.end();
}

// The window of the cases: a heading without figures, two bookings with their date, receipt and
// accounts, and the footer with the totals.
std::vector<Fensterzeile> Fenster()
{
    return {
        {{}, u("Erlöse"), 1, {u("Erlöse")}},
        {{u("200,00"), u("200,00")}, QString(), 1, {u("05.03.2024"), u("B3"), u("1200"), u("8300")}},
        {{u("595,00"), u("595,00")}, QString(), 1, {u("10.02.2024"), u("B2"), u("4210"), u("1200")}},
        {{u("795,00"), u("795,00")}, QString(), 1, {}},
    };
}

struct Fall {
    const char* name;
    Druckbild druck;
    const char* fehler;   // a fault the check names; nullptr: none
};

}  // namespace

TEST(Zeilenpruefung, EachRowByItsKeyAndAmountsOnceAndNothingElse)
{
    const QStringList kopf = {u("Erlöse")};
    const QStringList b3 = {u("05.03.2024"), u("B3"), u("1200"), u("200,00"), u("8300"), u("200,00")};
    const QStringList b2 = {u("10.02.2024"), u("B2"), u("4210"), u("595,00"), u("1200"), u("595,00")};
    const QStringList summe = {u(""), u(""), u(""), u("795,00"), u(""), u("795,00")};
    const Fall fälle[] = {
        {"the window's rows", {kopf, b3, b2, summe}, nullptr},
        {"a page heading between the rows", {kopf, b3, {u("Übertrag Seite 2")}, b2, summe}, nullptr},
        {"the figures beside the wrong account",
         {kopf, {u("05.03.2024"), u("B3"), u("1200"), u("200,00"), u("8400"), u("200,00")}, b2, summe},
         "nicht gedruckt: 05.03.2024 B3 1200 8300: 200,00 / 200,00"},
        {"the accounts swapped", {kopf, {u("05.03.2024"), u("B3"), u("8300"), u("200,00"), u("1200"), u("200,00")}, b2, summe},
         "nicht gedruckt: 05.03.2024 B3 1200 8300"},
        {"another receipt", {kopf, {u("05.03.2024"), u("B33"), u("1200"), u("200,00"), u("8300"), u("200,00")}, b2, summe},
         "nicht gedruckt: 05.03.2024 B3 1200 8300"},
        {"a figure on the heading the window leaves without figures", {{u("Erlöse"), u(""), u(""), u("0,00")}, b3, b2, summe},
         "nicht gedruckt: Erlöse: (ohne Beträge)"},
        {"the heading left out", {b3, b2, summe}, "nicht gedruckt: Erlöse: (ohne Beträge)"},
        {"a booking printed twice", {kopf, b3, b2, b3, summe}, "doppelt gedruckt: 05.03.2024 B3 1200 200,00 8300 200,00"},
        {"a booking printed twice, one after the other", {kopf, b3, b3, b2, summe}, "doppelt gedruckt"},
        {"the heading printed twice", {kopf, b3, b2, summe, kopf}, "doppelt gedruckt: Erlöse"},
        {"the rows in another order", {kopf, b2, b3, summe}, "nicht gedruckt"},
        {"a total moved to the next line", {kopf, b3, b2, {u(""), u(""), u(""), u("795,00")}, {u(""), u(""), u(""), u(""), u(""), u("795,00")}},
         "nicht gedruckt: 795,00 / 795,00"},
    };
    testutil::TempDir dir;
    int n = 0;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        const QString pdf = dir.file(QStringLiteral("Fall%1.pdf").arg(++n));
        ASSERT_TRUE(DruckSchreiben(pdf, f.druck));
        ASSERT_FALSE(Druckzeilen(pdf).empty());
        const QStringList fehler = ZeilenweiseFehler(pdf, Fenster());
        if (!f.fehler) {
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u("\n")).toStdString();
            continue;
        }
        EXPECT_TRUE(fehler.join(u("\n")).contains(u(f.fehler))) << "erwartet: " << f.fehler << "\nbekommen: " << fehler.join(u("\n")).toStdString();
    }
}

// A group whose name the window shows once, in its first row (a merged column): a print that
// repeats the name on the group's further rows fails, one that shows it once passes.
TEST(Zeilenpruefung, AGroupsNameTheWindowShowsOnceStandsOnceInThePrint)
{
    const std::vector<Fensterzeile> fenster = {
        {{u("300,00")}, QString(), 1, {u("I. Erlös"), u("8300")}},
        {{u("1.200,00")}, QString(), 1, {u("8400")}, {u("I. Erlös")}},
        {{u("1.500,00")}, QString(), 1, {u("Summe I. Erlös")}, {u("I. Erlös")}},
    };
    const struct {
        const char* name;
        Druckbild druck;
        bool richtig;
    } fälle[] = {
        {"once", {{u("I. Erlös"), u("8300"), u("300,00")}, {u(""), u("8400"), u("1.200,00")}, {u(""), u("Summe I. Erlös"), u("1.500,00")}}, true},
        {"on every row",
         {{u("I. Erlös"), u("8300"), u("300,00")}, {u("I. Erlös"), u("8400"), u("1.200,00")}, {u("I. Erlös"), u("Summe I. Erlös"), u("1.500,00")}},
         false},
    };
    testutil::TempDir dir;
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.name);
        const QString pdf = dir.file(u(f.name) + u(".pdf"));
        ASSERT_TRUE(DruckSchreiben(pdf, f.druck));
        const QStringList fehler = ZeilenweiseFehler(pdf, fenster);
        EXPECT_EQ(fehler.isEmpty(), f.richtig) << fehler.join(u("\n")).toStdString();
        if (!f.richtig) {
            EXPECT_TRUE(fehler.join(u("\n")).contains(u("nicht gedruckt: 8400: 1.200,00"))) << fehler.join(u("\n")).toStdString();
        }
    }
}
