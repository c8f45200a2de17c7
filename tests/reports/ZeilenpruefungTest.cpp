// The row-by-row check of a print against its window (tests/common/Druckvergleich.h) on prints
// written here: each row of the window on a printed line of its own with its amounts in order and
// its key texts (account, date, receipt) beside them, each in its own column. The check fails a
// print that puts correct figures beside the wrong account, shows the right account only inside a
// text beside another one, sets a figure under the other side's heading, prints a figure on a line
// the window leaves empty, prints a row twice, swaps two accounts or two amounts, or repeats a
// group's name the window shows once; it passes the print that shows the window's rows, a key text
// broken over its cell's lines included.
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

// A column of a print written here: its heading and whether its texts are set to the right.
struct Kopf {
    const char* text;
    bool rechts;
};

// Writes the headings and the lines into a PDF, one below the other, the cells side by side at
// fixed places, each set as its column's heading is (to the left of its place, or to the right, as
// a print sets its amount columns).
bool DruckSchreiben(const QString& pfad, const std::vector<Kopf>& köpfe, const Druckbild& zeilen)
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
    const auto zeile = [&](const QStringList& zellen) {
        y += fm.height() * 1.6;
        double x = 400;
        for (qsizetype i = 0; i < zellen.size(); ++i) {
            const bool rechts = size_t(i) < köpfe.size() && köpfe[size_t(i)].rechts;
            p.drawText(QPointF(rechts ? x + 1320 - fm.horizontalAdvance(zellen[i]) : x, y), zellen[i]);
            x += 1440;
        }
    };
    QStringList kopfzeile;
    for (const Kopf& k : köpfe)
        kopfzeile << u(k.text);
    zeile(kopfzeile);
    for (const QStringList& z : zeilen)
        zeile(z);
    return p.end();
}

// The same rows without their columns: checked by the order of their amounts and key texts alone.
std::vector<Fensterzeile> OhneSpalten(std::vector<Fensterzeile> zeilen)
{
    for (Fensterzeile& z : zeilen) {
        z.BetragSpalten.clear();
        z.KennungSpalten.clear();
    }
    return zeilen;
}

// A window with its columns (the print shows them in this order, under these headings) and its
// rows.
struct Liste {
    std::vector<Kopf> köpfe;
    std::vector<Fensterzeile> zeilen;
};

// The journal: a heading without figures in the text column, two bookings with their date, receipt
// and accounts and amounts, and the footer with the totals.
Liste Journal()
{
    const QStringList schlüssel = {u("Datum"), u("Beleg"), u("Soll-Kto"), u("Haben-Kto")};
    const QStringList seiten = {u("Soll"), u("Haben")};
    return {{{"Datum", false}, {"Beleg", false}, {"Text", false}, {"Soll-Kto", false}, {"Soll", true}, {"Haben-Kto", false}, {"Haben", true}},
            {
                {{}, u("Erlöse aus Lieferungen"), 1, {u("Erlöse aus Lieferungen")}, {}, {}, {u("Text")}},
                {{u("200,00"), u("200,00")}, QString(), 1, {u("05.03.2024"), u("B3"), u("1200"), u("8300")}, {}, seiten, schlüssel},
                {{u("595,00"), u("595,00")}, QString(), 1, {u("10.02.2024"), u("B2"), u("4210"), u("1200")}, {}, seiten, schlüssel},
                {{u("795,00"), u("795,00")}, QString(), 1, {}, {}, seiten, {}},
            }};
}

// The balances of two accounts, one on each side, without a footer: each row's one amount stands
// under its side's heading.
Liste Salden()
{
    return {{{"Konto", false}, {"Bezeichnung", false}, {"Soll", true}, {"Haben", true}},
            {
                {{u("200,00")}, QString(), 1, {u("1200")}, {}, {u("Soll")}, {u("Konto")}},
                {{u("200,00")}, QString(), 1, {u("8300")}, {}, {u("Haben")}, {u("Konto")}},
            }};
}

struct Fall {
    const char* name;
    Liste (*liste)();
    Druckbild druck;
    const char* fehler;   // a fault the check names; nullptr: none
    // The order of the amounts and key texts alone passes the print: only their columns show
    // the fault.
    bool nurSpalten = false;
};

}  // namespace

TEST(Zeilenpruefung, EachRowByItsKeyAndAmountsInTheirColumnsOnceAndNothingElse)
{
    const QStringList kopf = {u(""), u(""), u("Erlöse aus Lieferungen")};
    const QStringList b3 = {u("05.03.2024"), u("B3"), u("Honorar"), u("1200"), u("200,00"), u("8300"), u("200,00")};
    const QStringList b2 = {u("10.02.2024"), u("B2"), u("Miete"), u("4210"), u("595,00"), u("1200"), u("595,00")};
    const QStringList summe = {u(""), u(""), u(""), u(""), u("795,00"), u(""), u("795,00")};
    const QStringList bank = {u("1200"), u("Bank"), u("200,00"), u("")};
    const QStringList erlöse = {u("8300"), u("Erlöse"), u(""), u("200,00")};
    const Fall fälle[] = {
        {"the window's rows", Journal, {kopf, b3, b2, summe}, nullptr},
        {"a page heading between the rows", Journal, {kopf, b3, {u("Übertrag Seite 2")}, b2, summe}, nullptr},
        // The heading broken over two lines of its cell, going on at its left edge; going on in
        // another column, it is no longer the heading.
        {"a key text broken over its cell's lines", Journal, {{u(""), u(""), u("Erlöse aus")}, {u(""), u(""), u("Lieferungen")}, b3, b2, summe},
         nullptr},
        {"a key text going on in another column", Journal,
         {{u(""), u(""), u("Erlöse aus")}, {u(""), u(""), u(""), u("Lieferungen")}, b3, b2, summe},
         "nicht gedruckt: Erlöse aus Lieferungen: (ohne Beträge)"},
        {"an account in a text as well", Journal,
         {kopf, b3, {u("10.02.2024"), u("B2"), u("Miete 1200"), u("4210"), u("595,00"), u("1200"), u("595,00")}, summe}, nullptr},
        {"the figures beside the wrong account", Journal,
         {kopf, {u("05.03.2024"), u("B3"), u("Honorar"), u("1200"), u("200,00"), u("8400"), u("200,00")}, b2, summe},
         "nicht gedruckt: 05.03.2024 B3 1200 8300: 200,00 / 200,00"},
        {"the accounts swapped", Journal,
         {kopf, {u("05.03.2024"), u("B3"), u("Honorar"), u("8300"), u("200,00"), u("1200"), u("200,00")}, b2, summe},
         "nicht gedruckt: 05.03.2024 B3 1200 8300"},
        {"another receipt", Journal, {kopf, {u("05.03.2024"), u("B33"), u("Honorar"), u("1200"), u("200,00"), u("8300"), u("200,00")}, b2, summe},
         "nicht gedruckt: 05.03.2024 B3 1200 8300"},
        {"a figure on the heading the window leaves without figures", Journal,
         {{u(""), u(""), u("Erlöse aus Lieferungen"), u(""), u("0,00")}, b3, b2, summe}, "nicht gedruckt: Erlöse aus Lieferungen: (ohne Beträge)"},
        {"the heading left out", Journal, {b3, b2, summe}, "nicht gedruckt: Erlöse aus Lieferungen: (ohne Beträge)"},
        {"a booking printed twice", Journal, {kopf, b3, b2, b3, summe}, "doppelt gedruckt: 05.03.2024 B3 Honorar 1200 200,00 8300 200,00"},
        {"a booking printed twice, one after the other", Journal, {kopf, b3, b3, b2, summe}, "doppelt gedruckt"},
        {"the heading printed twice", Journal, {kopf, b3, b2, summe, kopf}, "doppelt gedruckt: Erlöse aus Lieferungen"},
        {"the rows in another order", Journal, {kopf, b2, b3, summe}, "nicht gedruckt"},
        {"a total moved to the next line", Journal,
         {kopf, b3, b2, {u(""), u(""), u(""), u(""), u("795,00")}, {u(""), u(""), u(""), u(""), u(""), u(""), u("795,00")}},
         "nicht gedruckt: 795,00 / 795,00"},
        // The booking's debit account 4210 only in its text, 8300 in the column of the debit
        // account: the key texts in their order are all on the line.
        {"the account only in the text, another one in its column", Journal,
         {kopf, b3, {u("10.02.2024"), u("B2"), u("Miete 4210"), u("8300"), u("595,00"), u("1200"), u("595,00")}, summe},
         "nicht in ihren Spalten gedruckt: 10.02.2024 B2 4210 1200: 595,00 / 595,00\n  \"4210\" nicht unter \"Soll-Kto\"", true},
        {"the balances on their sides", Salden, {bank, erlöse}, nullptr},
        // The credit balance of 8300 under the debit heading: the row's one amount is there, and no
        // footer of totals shows the side.
        {"an amount under the other side's heading, the list without footer", Salden,
         {bank, {u("8300"), u("Erlöse"), u("200,00"), u("")}},
         "Spalten des Fensters an einer Stelle gedruckt: \"Soll\" und \"Haben\"", true},
        {"a key text under another heading", Salden, {bank, {u(""), u("8300"), u(""), u("200,00")}},
         "nicht in ihren Spalten gedruckt: 8300: 200,00\n  \"8300\" nicht unter \"Konto\"", true},
    };
    testutil::TempDir dir;
    int n = 0;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        const Liste liste = f.liste();
        const QString pdf = dir.file(QStringLiteral("Fall%1.pdf").arg(++n));
        ASSERT_TRUE(DruckSchreiben(pdf, liste.köpfe, f.druck));
        ASSERT_FALSE(Druckzeilen(pdf).empty());
        const QStringList fehler = ZeilenweiseFehler(pdf, liste.zeilen);
        if (!f.fehler) {
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u("\n")).toStdString();
            continue;
        }
        EXPECT_TRUE(fehler.join(u("\n")).contains(u(f.fehler))) << "erwartet: " << f.fehler << "\nbekommen: " << fehler.join(u("\n")).toStdString();
        if (f.nurSpalten) {
            const QStringList reihenfolge = ZeilenweiseFehler(pdf, OhneSpalten(liste.zeilen));
            EXPECT_TRUE(reihenfolge.isEmpty()) << reihenfolge.join(u("\n")).toStdString();
        }
    }
}

// A group whose name the window shows once, in its first row (a merged column): a print that
// repeats the name on the group's further rows fails, one that shows it once passes.
TEST(Zeilenpruefung, AGroupsNameTheWindowShowsOnceStandsOnceInThePrint)
{
    const std::vector<Kopf> köpfe = {{"Gruppe", false}, {"Konto", false}, {"Wert", true}};
    const std::vector<Fensterzeile> fenster = {
        {{u("300,00")}, QString(), 1, {u("I. Erlös"), u("8300")}, {}, {u("Wert")}, {u("Gruppe"), u("Konto")}},
        {{u("1.200,00")}, QString(), 1, {u("8400")}, {u("I. Erlös")}, {u("Wert")}, {u("Konto")}},
        {{u("1.500,00")}, QString(), 1, {u("Summe I. Erlös")}, {u("I. Erlös")}, {u("Wert")}, {u("Konto")}},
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
        ASSERT_TRUE(DruckSchreiben(pdf, köpfe, f.druck));
        const QStringList fehler = ZeilenweiseFehler(pdf, fenster);
        EXPECT_EQ(fehler.isEmpty(), f.richtig) << fehler.join(u("\n")).toStdString();
        if (!f.richtig) {
            EXPECT_TRUE(fehler.join(u("\n")).contains(u("nicht gedruckt: 8400: 1.200,00"))) << fehler.join(u("\n")).toStdString();
        }
    }
}
