// The change of field lengths on a client with bookings, history, templates and budgets.
#include <map>

#include "Adminumgebung.h"
#include "Buchungsschreiber.h"
#include "Testtrigger.h"
#include "admin/Feldlaengen.h"

namespace {

using namespace testutil;

// Fills a client so that a change of field lengths meets stored keys in the journal, its history,
// the posting templates, the cost centres and the budgets. The tests compare the table definitions
// before and after a change through Bild() and Feld().
class FeldlaengenTest : public Adminumgebung {
protected:
    void SetUp() override
    {
        // The base comes first, since the inserts below already write through db().
        Adminumgebung::SetUp();
        const Date d = Date::fromYmd(2024, 5, 2);
        // Booking 1 carries the short key 12 and the text "Miete" (119 = 100 + 19). Both fit every
        // length the tests accept, so this row has to survive the changes as it is.
        BuchungSchreiben(db(), {1, d, false, "1200", "8400", nullptr, Euro(119), Euro(100), Euro(19)},
                         {{QStringLiteral("Kostenstelle"), Variant(12.0)}, {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete"))}});
        // The key 300 is chosen for its size: it fits a 16-bit integer and a text of 8 characters,
        // but not a text of 2, which a later test relies on.
        BuchungSchreiben(db(), {2, d, true, "1200", "4930", nullptr, Euro(50), Euro(50), Euro(0), true},
                         {{QStringLiteral("Kostenstelle"), Variant(300.0)}});
        SplittzeileSchreiben(db(), 2, 1, "4930", Euro(50), Currency());
        ZeileEinfügen(db(), QStringLiteral("JournalHistorie"),
                      {{QStringLiteral("LfdNr"), Variant(int32_t(1))}, {QStringLiteral("Kostenstelle"), Variant(12.0)},
                       {QStringLiteral("Buchungstext"), Variant(QStringLiteral("Miete alt"))}});
        // The key 7 stands in the table that the refusal tests make fail. It is the seventh in the
        // list of cost-centre tables, so other tables come both before and after it.
        ZeileEinfügen(db(), QStringLiteral("Buchungsvorlagen"),
                      {{QStringLiteral("Nr"), Variant(int16_t(1))}, {QStringLiteral("Kostenstelle"), Variant(7.0)}});
        ZeileEinfügen(db(), QStringLiteral("Kostenstellen"), {{QStringLiteral("Kostenstelle"), Variant(12.0)}});
        ZeileEinfügen(db(), QStringLiteral("KostenstellenKontenBudget"),
                      {{QStringLiteral("Kostenstelle"), Variant(12.0)}, {QStringLiteral("KontoNr"), Variant(QStringLiteral("8400"))},
                       {QStringLiteral("Budget"), Variant(Euro(1000))}});
    }

    // One column as the tests compare it. The defaulted operator compares name, type, size and
    // attributes together, so a counter lost in a rebuild shows up as a difference.
    struct Feldbild {
        QString name;
        int16_t typ;
        int32_t größe, attribute;
        bool operator==(const Feldbild&) const = default;
    };
    struct Tabellenbild {
        std::vector<Feldbild> felder;
        QStringList indizes;
    };
    // Takes the picture by value, so it stays valid after the table has been rebuilt. Fields and
    // indexes keep the order of the definition, which means that a moved column or index counts as
    // a change too.
    Tabellenbild Bild(const QString& tabelle)
    {
        Tabellenbild b;
        const auto td = db().TableDefs(tabelle);
        // The size is kept for text columns alone and set to 0 for the others, so that for those
        // the type decides the comparison.
        for (const dao::Field& f : td->Fields())
            b.felder.push_back({f.Name(), f.Type(), f.Type() == dao::dbText ? f.Size() : 0, f.Attributes()});
        for (const dao::Index& i : td->Indexes())
            b.indizes << QStringLiteral("%1 %2 %3 %4").arg(i.Name, i.Fields()).arg(i.Unique).arg(i.Primary);
        return b;
    }
    // Returns a reference to the one member feldKopie_, which the next call overwrites. Read what
    // is needed before calling again, and never hold two results side by side.
    const dao::Field& Feld(const QString& tabelle, const QString& feld) { return feldKopie_ = db().TableDefs(tabelle)->Fields(feld); }
    dao::Field feldKopie_;
};

TEST_F(FeldlaengenTest, ListeUndTabellen)
{
    EXPECT_EQ(StrukturfeldEinträge(false).size(), 5);
    EXPECT_EQ(StrukturfeldEinträge(false).last(), QStringLiteral("Kostenstelle"));
    EXPECT_EQ(StrukturfeldEinträge(true).size(), 6);
    EXPECT_EQ(StrukturfeldEinträge(true).last(), QStringLiteral("Kostenstelle alphanumerisch"));
    // Entries count from 0. Five entries end at index 4, so 5 gives Keins; with the alphanumeric
    // entry switched on, the same index is the sixth and last entry.
    EXPECT_EQ(StrukturfeldVonEintrag(5, false), Strukturfeld::Keins);
    EXPECT_EQ(StrukturfeldVonEintrag(5, true), Strukturfeld::KostenstelleText);
    EXPECT_EQ(Strukturtabellen(Strukturfeld::Belegnummer).size(), 2u);
    EXPECT_EQ(Strukturtabellen(Strukturfeld::Buchungstext).size(), 7u);
    EXPECT_EQ(Strukturtabellen(Strukturfeld::KostenstelleText).size(), 13u);
    // A misspelt name in the table lists would otherwise only show when a change reaches that
    // table, so the names are looked up in a real client file.
    for (Strukturfeld f : {Strukturfeld::Buchungstext, Strukturfeld::KostenstelleNumerisch})
        for (const QString& t : Strukturtabellen(f))
            EXPECT_TRUE(db().FindTableDef(t)) << t.toStdString();
    EXPECT_EQ(StrukturLänge(db(), Strukturfeld::Buchungstext), Feld(QStringLiteral("Journal"), QStringLiteral("Buchungstext")).Size());
    // A numeric column has no length in characters. The Double column of a new client is reported
    // as 10, and this also holds when the text variant is asked for while the column is still
    // numeric.
    EXPECT_EQ(StrukturLänge(db(), Strukturfeld::KostenstelleNumerisch), 10);
    EXPECT_EQ(StrukturLänge(db(), Strukturfeld::KostenstelleText), 10);
}

TEST_F(FeldlaengenTest, AngenommeneUndAbgelehnteLaengen)
{
    // One attempted change. An empty länge stands for a field without a number and has to be
    // refused like a number out of range.
    struct Fall {
        Strukturfeld feld;
        std::optional<int> länge;
        const char* meldung;   // nullptr: accepted
    };
    // The cases run in this order on the same client, and the checks after the loop rely on what
    // is left behind: 255 for the posting text, 12 for the receipt number. For the numeric cost
    // centre 7 is refused although it lies between 4 and 10, because the column type is switched
    // between two widths, 4 and 10, with nothing in between.
    const Fall fälle[] = {
        {Strukturfeld::Buchungstext, 29, "Für den Buchungstext kann nur zwischen 30 und 255 Zeichen gewählt werden."},
        {Strukturfeld::Buchungstext, 256, "Für den Buchungstext kann nur zwischen 30 und 255 Zeichen gewählt werden."},
        {Strukturfeld::Buchungstext, std::nullopt, "Für den Buchungstext kann nur zwischen 30 und 255 Zeichen gewählt werden."},
        {Strukturfeld::KostenstelleNumerisch, 7, "Für die Kostenstelle kann nur zwischen 4 und 10 Zeichen gewählt werden."},
        {Strukturfeld::KostenstelleNumerisch, 0, "Für die Kostenstelle kann nur zwischen 4 und 10 Zeichen gewählt werden."},
        {Strukturfeld::Belegnummer, 0, "Für die Beleg-Nr kann nur zwischen 1 und 255 Zeichen gewählt werden."},
        {Strukturfeld::Identnummer, std::nullopt, "Für die Ident-Nr kann nur zwischen 1 und 255 Zeichen gewählt werden."},
        {Strukturfeld::Buchungstext, 30, nullptr},
        {Strukturfeld::Buchungstext, 255, nullptr},
        {Strukturfeld::Belegnummer, 12, nullptr},
        {Strukturfeld::Identnummer, 20, nullptr},
        {Strukturfeld::KostenstelleNumerisch, 4, nullptr},
        {Strukturfeld::KostenstelleNumerisch, 10, nullptr},
    };
    for (const Fall& f : fälle) {
        const auto vorher = StrukturLänge(db(), f.feld);
        // Two boxes appear in both outcomes: the question, then either the refusal or the success.
        // The question comes before the length is checked, so even a refused length needs the
        // vbYes. No stored text exceeds 30 characters, hence no further question about cutting
        // contents.
        Testskript s({vbYes, vbOK});
        EXPECT_EQ(StrukturÄndern(db(), f.feld, f.länge), f.meldung == nullptr) << f.länge.value_or(-1);
        // Fatal, because the lines below index the second box.
        ASSERT_EQ(s.gezeigt().size(), 2u);
        EXPECT_EQ(s.gezeigt()[0].text, QStringLiteral("Sollen die Strukturen jetzt umgestellt werden?"));
        if (f.meldung) {
            EXPECT_EQ(s.gezeigt()[1].text, QString::fromUtf8(f.meldung));
            EXPECT_EQ(StrukturLänge(db(), f.feld), vorher);
        } else {
            EXPECT_EQ(s.gezeigt()[1].text, QStringLiteral("Die Strukturänderung ist durchgeführt worden."));
            // Compares two optionals: a length that could not be read fails here as well, instead
            // of passing as some default number.
            EXPECT_EQ(StrukturLänge(db(), f.feld), f.länge);
        }
    }
    // Only Journal and JournalHistorie get the receipt number's new length.
    EXPECT_EQ(Feld(QStringLiteral("JournalHistorie"), QStringLiteral("Belegnummer")).Size(), 12);
    // Splittvorlagen stands for the other tables with a posting text: the new length has to arrive
    // there and not just in Journal.
    EXPECT_EQ(Feld(QStringLiteral("Splittvorlagen"), QStringLiteral("Buchungstext")).Size(), 255);
    // "Nein" to the first question changes nothing.
    Testskript s({vbNo});
    // 80 would be an accepted length, so the "Nein" alone is what stops the change. The 255
    // expected next is the value the last accepted posting-text case left.
    EXPECT_FALSE(StrukturÄndern(db(), Strukturfeld::Buchungstext, 80));
    EXPECT_EQ(StrukturLänge(db(), Strukturfeld::Buchungstext), 255);
}

TEST_F(FeldlaengenTest, KostenstelleBehaeltAufbauIndizesUndZaehler)
{
    // The pictures are taken before the first change, keyed by table name, since the rebuilt
    // definitions replace the old ones.
    std::map<QString, Tabellenbild> vorher;
    for (const QString& t : Strukturtabellen(Strukturfeld::KostenstelleNumerisch))
        vorher[t] = Bild(t);
    {
        // The block ends this script before the next one with other answers is set up further
        // down.
        Testskript s({vbYes, vbOK});
        ASSERT_TRUE(StrukturÄndern(db(), Strukturfeld::KostenstelleNumerisch, 4));
    }
    for (const QString& t : Strukturtabellen(Strukturfeld::KostenstelleNumerisch)) {
        Tabellenbild nachher = Bild(t);
        EXPECT_EQ(nachher.indizes, vorher[t].indizes) << t.toStdString();
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(nachher.felder.size(), vorher[t].felder.size()) << t.toStdString();
        // Compares by position and not by name. A rebuild that appended the new Kostenstelle at
        // the end of the table would fail here, even with the right columns present.
        for (size_t i = 0; i < nachher.felder.size(); ++i) {
            const Feldbild& a = vorher[t].felder[i];
            const Feldbild& n = nachher.felder[i];
            EXPECT_EQ(n.name, a.name);
            if (n.name == u"Kostenstelle") {
                // At length 4 the key becomes a 16-bit Integer, except in these two tables, where
                // it stays Double.
                const bool budget = t == u"KostenstellenKontenBudget" || t == u"KostenstellenPlanzahlen";
                EXPECT_EQ(n.typ, budget ? dao::dbDouble : dao::dbInteger) << t.toStdString();
            } else {
                EXPECT_TRUE(n == a) << t.toStdString() << " " << n.name.toStdString();
            }
        }
    }
    // A rebuilt table must neither lose its counter nor gain one: LfdNr counts by itself in
    // ProtokollKostenstellen, while in Journal it is an ordinary number.
    EXPECT_TRUE(Feld(QStringLiteral("ProtokollKostenstellen"), QStringLiteral("LfdNr")).Attributes() & dao::dbAutoIncrField);
    EXPECT_FALSE(Feld(QStringLiteral("Journal"), QStringLiteral("LfdNr")).Attributes() & dao::dbAutoIncrField);
    // The definitions may be right and the rows still lost, so one row of a converted table and
    // one of a table that stays Double are looked up by their old keys.
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Kostenstelle = 300")), 1);
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenKontenBudget WHERE Kostenstelle = 12")), 1);

    // As text: the stored numbers become their texts without a decimal part.
    Testskript s({vbYes, vbYes, vbOK});
    ASSERT_TRUE(StrukturÄndern(db(), Strukturfeld::KostenstelleText, 8));
    for (const QString& t : Strukturtabellen(Strukturfeld::KostenstelleText)) {
        const dao::Field& f = Feld(t, QStringLiteral("Kostenstelle"));
        EXPECT_EQ(f.Type(), dao::dbText) << t.toStdString();
        EXPECT_EQ(f.Size(), 8) << t.toStdString();
    }
    auto rs = db().OpenRecordset(QStringLiteral("SELECT Kostenstelle FROM Journal ORDER BY LfdNr"), dao::RecordsetTyp::Snapshot);
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("12"));
    rs->MoveNext();
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("300"));
}

TEST_F(FeldlaengenTest, UnpassenderSchluesselAendertKeineTabelle)
{
    // The seventh table of thirteen holds a key beyond 16 bits.
    db().Execute(QStringLiteral("UPDATE Buchungsvorlagen SET Kostenstelle = 40000"), dao::dbFailOnError);
    std::map<QString, int16_t> typen;
    // Each type is copied out at once, since the next Feld() call overwrites the shared copy.
    for (const QString& t : Strukturtabellen(Strukturfeld::KostenstelleNumerisch))
        typen[t] = Feld(t, QStringLiteral("Kostenstelle")).Type();
    Testskript s({vbYes, vbOK});
    EXPECT_FALSE(StrukturÄndern(db(), Strukturfeld::KostenstelleNumerisch, 4));
    ASSERT_EQ(s.gezeigt().size(), 2u);
    // The message has to name the table and the key, so that the user can find the row in
    // question: 40000 is above 32767, the largest value of a 16-bit Integer.
    EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("'Buchungsvorlagen'")));
    EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("'40000'")));
    // The tables listed before the seventh hold fitting keys. Their types staying as they were
    // shows that one unsuitable key holds back the whole change, not just its own table.
    for (const QString& t : Strukturtabellen(Strukturfeld::KostenstelleNumerisch))
        EXPECT_EQ(Feld(t, QStringLiteral("Kostenstelle")).Type(), typen[t]) << t.toStdString();
    // A key longer than the text length is refused the same way.
    Testskript s2({vbYes, vbYes, vbOK});
    // "300" needs three characters and the length is 2. The 40000 set above would not fit either,
    // but the message is expected to quote the key 300.
    EXPECT_FALSE(StrukturÄndern(db(), Strukturfeld::KostenstelleText, 2));
    EXPECT_TRUE(s2.gezeigt()[2].text.contains(QStringLiteral("'300'")));
    EXPECT_EQ(Feld(QStringLiteral("Journal"), QStringLiteral("Kostenstelle")).Type(), dao::dbDouble);
}

TEST_F(FeldlaengenTest, VerweigerterUmbauDerSiebtenTabelleLaesstAlleDreizehnUnveraendert)
{
    const std::vector<QString>& tabellen = Strukturtabellen(Strukturfeld::KostenstelleNumerisch);
    // The trigger below names this table in its SQL text. Should the order of the list change, the
    // test stops here instead of silently testing a refusal at another place.
    ASSERT_EQ(tabellen[6], QStringLiteral("Buchungsvorlagen"));
    std::map<QString, std::pair<std::vector<Feldbild>, QStringList>> vorher;
    for (const QString& t : tabellen) {
        const Tabellenbild b = Bild(t);
        vorher[t] = {b.felder, b.indizes};
    }
    {
        // The new definition of the seventh table cannot be written.
        Testtrigger sperre(db(), QStringLiteral("BEFORE INSERT ON main.QZSysFelder WHEN NEW.Tabelle = 'Buchungsvorlagen' "
                                                "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
        // Without a working trigger the change would succeed, and the failures below would point
        // in the wrong direction.
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(StrukturÄndern(db(), Strukturfeld::KostenstelleNumerisch, 4));
        ASSERT_EQ(s.gezeigt().size(), 2u);
        // The error's number and description, and nothing after them.
        const QString text = s.gezeigt()[1].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Beim Ändern sind Fehler aufgetreten!\r\rNr: "))) << text.toStdString();
        // Split at the carriage returns, the message has the parts headline, empty, "Nr: ..." and
        // "Beschreibung: ...", numbered from 0, so the description starts at part 3. Exactly three
        // returns then mean that nothing follows it.
        EXPECT_TRUE(text.section(u'\r', 3).startsWith(QStringLiteral("Beschreibung: "))) << text.toStdString();
        EXPECT_EQ(text.count(u'\r'), 3) << text.toStdString();
    }
    for (const QString& t : tabellen) {
        const Tabellenbild b = Bild(t);
        // Here Kostenstelle is compared too, unlike after a successful change: a table converted
        // before the refusal has to be back at its old type.
        EXPECT_TRUE(b.felder == vorher[t].first) << t.toStdString();
        EXPECT_EQ(b.indizes, vorher[t].second) << t.toStdString();
    }
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Kostenstelle = 300")), 1);
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Buchungsvorlagen WHERE Kostenstelle = 7")), 1);
    // Without the refusal the same change goes through.
    Testskript s({vbYes, vbOK});
    // Repeating the same change shows that the refused attempt left nothing behind, such as a
    // half-built table, that would block the next one.
    ASSERT_TRUE(StrukturÄndern(db(), Strukturfeld::KostenstelleNumerisch, 4));
    EXPECT_EQ(Feld(QStringLiteral("Buchungsvorlagen"), QStringLiteral("Kostenstelle")).Type(), dao::dbInteger);
}

TEST_F(FeldlaengenTest, BuchungstextKuerzenFragtNachAllenSiebenTabellen)
{
    const QString lang(40, u'x');
    // Only booking 2 gets the long text. Booking 1 keeps "Miete", which serves at the end as proof
    // that short texts are not touched by the cut.
    db().Execute(QStringLiteral("UPDATE Journal SET Buchungstext = ? WHERE LfdNr = 2"), dao::dbFailOnError, {Variant(lang)});
    db().Execute(QStringLiteral("UPDATE Splittbuchungen SET Buchungstext = ?"), dao::dbFailOnError, {Variant(lang)});
    db().Execute(QStringLiteral("UPDATE Buchungsvorlagen SET Buchungstext = ?"), dao::dbFailOnError, {Variant(lang)});
    {
        Testskript s({vbYes, vbNo});
        EXPECT_FALSE(StrukturÄndern(db(), Strukturfeld::Buchungstext, 30));
        // One text of 40 characters each in Journal, Splittbuchungen and Buchungsvorlagen makes 3
        // over the limit of 30. "Miete" and the "Miete alt" of the history fit and are not
        // counted.
        EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("werden 3 gespeicherte Inhalte")));
    }
    const int vorher = Feld(QStringLiteral("Journal"), QStringLiteral("Buchungstext")).Size();
    // The seventh table refuses its cut: all seven stay as they were.
    ZeileEinfügen(db(), QStringLiteral("Splittvorlagen"),
                  {{QStringLiteral("VorlagenNr"), Variant(int16_t(1))}, {QStringLiteral("LfdZeile"), Variant(int16_t(1))},
                   {QStringLiteral("Buchungstext"), Variant(lang)}});
    {
        // Refuses updates to the rows of Splittvorlagen, so the change fails while contents are
        // being cut, after the user has agreed to it. The long text inserted above raises the
        // count from 3 to 4.
        testutil::Schreibsperre sperre(db(), QStringLiteral("Splittvorlagen"), testutil::Ändern);
        Testskript s({vbYes, vbYes, vbOK});
        EXPECT_FALSE(StrukturÄndern(db(), Strukturfeld::Buchungstext, 30));
        EXPECT_TRUE(s.gezeigt()[1].text.contains(QStringLiteral("werden 4 gespeicherte Inhalte")));
        const QString text = s.gezeigt()[2].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler bei der Strukturänderung!\r\rFehler: "))) << text.toStdString();
        EXPECT_TRUE(text.section(u'\r', 3).startsWith(QStringLiteral("Beschreibung: "))) << text.toStdString();
        EXPECT_EQ(text.count(u'\r'), 3) << text.toStdString();
    }
    for (const QString& t : Strukturtabellen(Strukturfeld::Buchungstext))
        EXPECT_EQ(Feld(t, QStringLiteral("Buchungstext")).Size(), vorher) << t.toStdString();
    // The sizes alone would not show a text already cut to 30, so the stored content is measured
    // as well.
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Len(Buchungstext) = 40")), 1);

    Testskript s({vbYes, vbYes, vbOK});
    ASSERT_TRUE(StrukturÄndern(db(), Strukturfeld::Buchungstext, 30));
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Splittbuchungen WHERE Len(Buchungstext) = 30")), 1);
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Buchungstext = 'Miete'")), 1);
    // Exactly one field Buchungstext, at its place.
    const Tabellenbild b = Bild(QStringLiteral("Journal"));
    int anzahl = 0;
    // Matches by prefix and without regard to case, so a helper column left over under a longer
    // name beginning with Buchungstext would be counted too.
    for (const Feldbild& f : b.felder)
        anzahl += f.name.startsWith(QStringLiteral("Buchungstext"), Qt::CaseInsensitive) ? 1 : 0;
    EXPECT_EQ(anzahl, 1);
}

TEST_F(FeldlaengenTest, ExklusivesOeffnenVerweigertSolangeEineAndereVerbindungDieDateiHaelt)
{
    Testskript s({vbOK});
    // The environment keeps its own connection to the client's file open, and that is the one in
    // the way here. The refusal is told in a single box and returned as false.
    EXPECT_FALSE(StrukturdateiÖffnen(Pfad(1)));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    EXPECT_TRUE(s.gezeigt()[0].text.startsWith(
        QStringLiteral("Beim Öffnen der Mandanten-Datenbank im Exklusiv-Modus ist ein Fehler aufgetreten!\r\rNr: ")));
}

} // namespace

// Cost-centre keys with decimals turned into texts and back: each key becomes the text the program
// writes for the number ("1,125", which its reader of typed numbers reads as 1,125, never 1 125),
// the change back to numbers refuses none of them, and every table holds its keys as before.
TEST_F(FeldlaengenTest, KeysWithDecimalsBecomeTextsAndNumbersAgainUnchanged)
{
    // 1.125 and 2.5 are exact in binary, so the tests below can compare doubles with == after the
    // way through text and back.
    db().Execute(QStringLiteral("UPDATE Journal SET Kostenstelle = 1.125 WHERE LfdNr = 1"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE Buchungsvorlagen SET Kostenstelle = 2.5"), dao::dbFailOnError);
    db().Execute(QStringLiteral("UPDATE KostenstellenKontenBudget SET Kostenstelle = 1.125"), dao::dbFailOnError);
    // Reads one key by a condition on another column, since the key itself changes its form.
    // Without a matching row it returns an empty Variant, which equals none of the expected
    // values.
    const auto schlüssel = [&](const char* tabelle, const char* bedingung) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Kostenstelle FROM %1 WHERE %2").arg(QString::fromLatin1(tabelle), QString::fromLatin1(bedingung)),
                                     dao::RecordsetTyp::Snapshot);
        return rs->Eof() ? Variant() : rs->Value(0);
    };
    {
        Testskript s({vbYes, vbYes, vbOK});
        ASSERT_TRUE(StrukturÄndern(db(), Strukturfeld::KostenstelleText, 8));
    }
    const struct {
        const char* tabelle;
        const char* bedingung;
        const char* text;
        double zahl;
    } fälle[] = {
        {"Journal", "LfdNr = 1", "1,125", 1.125},
        {"Journal", "LfdNr = 2", "300", 300},
        {"Buchungsvorlagen", "Nr = 1", "2,5", 2.5},
        {"KostenstellenKontenBudget", "KontoNr = '8400'", "1,125", 1.125},
    };
    for (const auto& f : fälle) {
        const Variant text = schlüssel(f.tabelle, f.bedingung);
        // Compared as Variant, so the value has to be a text; the next line then reads that text
        // back, where "1,125" must give 1.125.
        EXPECT_EQ(text, Variant(QString::fromLatin1(f.text))) << f.tabelle;
        EXPECT_EQ(text.toDouble(), f.zahl) << f.tabelle;
    }
    {
        Testskript s({vbYes, vbOK});
        // Length 10 leads back to Double. The Integer of length 4 could not hold 1.125 or 2.5.
        ASSERT_TRUE(StrukturÄndern(db(), Strukturfeld::KostenstelleNumerisch, 10));
        EXPECT_EQ(s.gezeigt().size(), 2u);
    }
    for (const auto& f : fälle) {
        EXPECT_EQ(schlüssel(f.tabelle, f.bedingung), Variant(f.zahl)) << f.tabelle;
        EXPECT_EQ(Feld(QString::fromLatin1(f.tabelle), QStringLiteral("Kostenstelle")).Type(), dao::dbDouble) << f.tabelle;
    }
}
