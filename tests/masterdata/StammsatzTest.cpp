// Master records on their way into the client file: every check before saving, the template
// amounts, the save with its change stamp, key carry and protocol row in one transaction (failures
// leave every table as before), the VAT-code proposal and the deletion with dependents and
// protocol copy.
#include <gtest/gtest.h>

#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "masterdata/Stammarten.h"
#include "masterdata/Stammsatz.h"

namespace {

// Takes master records through check, save and deletion against a real client file and compares
// messages, returned corrections and table contents. StammsatzPrüfen gets the entered values and
// returns whether to save, where the focus goes and what to correct; StammsatzSpeichern takes such
// a result together with the record, and StammsatzLöschen asks before it removes anything. The
// save tests fill in the check's result by hand, so each stage is tested on its own. Message boxes
// are answered by a Testskript that must exist before the call, in the order the boxes appear.
// Template amounts, the free VAT code and the query for low-value assets are tested as separate
// calculations.
QString S(const char16_t* t) { return QString::fromUtf16(t); }

// Sets the fields in the order given. A field listed with Variant::null() is set to null, which is
// a different input from a field that is left out.
Satzwerte satz(std::initializer_list<std::pair<const char16_t*, Variant>> felder)
{
    Satzwerte s;
    for (const auto& [f, v] : felder)
        s.Setzen(S(f), v);
    return s;
}

// Gives each test the same small stock: accounts 1000, 1576, 1776, 4400 and 4930, templates 5 and
// 6, asset 1 and cost centre 10. The cases depend on these keys being taken and on their
// neighbours, such as 4410, 4931 or template 7, being free.
class Stammsatz : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        db().Execute(QStringLiteral("DELETE FROM Konten"));
        // The revenue account 4400 and the expense account 4930 each name a VAT account in
        // AutomatikUST; the other three have an empty text there.
        for (const auto& [nr, art, ust] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"1000", "B", ""}, {"1576", "V", ""}, {"1776", "M", ""}, {"4400", "E", "1776"}, {"4930", "A", "1576"}})
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, AutomatikUST) VALUES (?, ?, ?, ?)"),
                         dao::dbFailOnError, {Variant(nr), Variant(QStringLiteral("Konto ") + nr), Variant(art), Variant(ust)});
        // Both templates book 1000 against 4400, so renumbering 4400 has to reach two rows.
        for (int nr : {5, 6})
            db().Execute(QStringLiteral("INSERT INTO Buchungsvorlagen (Nr, Buchungstext, Ausgangskonto, Gegenkonto) VALUES (?, ?, '1000', '4400')"),
                         dao::dbFailOnError, {Variant(int16_t(nr)), Variant(QStringLiteral("Vorlage %1").arg(nr))});
        db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Ausgangskonto, Gegenkonto, Anschaffungswert, Anschaffungsdatum, "
                                    "AfADauer) VALUES (1, 'Laptop', '1000', '4930', 1000, '2024-01-10', 3)"),
                     dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO Kostenstellen (Kostenstelle, Text) VALUES (10, 'Vertrieb')"), dao::dbFailOnError);
    }

    long zahl(const QString& sql, const std::vector<Variant>& p = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, p);
        // No row gives -1, which cannot be mistaken for a COUNT(*) of 0.
        const long n = rs->Eof() ? -1 : long(rs->Fields(0).Value().toDouble());
        rs->Close();
        return n;
    }
    QString text(const QString& sql, const std::vector<Variant>& p = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, p);
        // A marker text for a missing row, so that it differs from a row whose field is empty.
        const QString t = rs->Eof() ? QStringLiteral("<keine Zeile>") : rs->Fields(0).Value().toString();
        rs->Close();
        return t;
    }
    // Every row of the tables a renumbering touches, as one text to compare before and after.
    QString abbild(const QStringList& tabellen)
    {
        QString s;
        for (const QString& t : tabellen) {
            dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT * FROM ") + t, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            // The table name stands in front of its rows, so a row that moved from one table to
            // another would change the text.
            s += t + QLatin1Char(':');
            while (!rs->Eof()) {
                // Reads every column the table has, change stamps included. The separators keep
                // neighbouring values apart: 1 and 23 give "1|23|", 12 and 3 give "12|3|".
                for (int i = 0; i < rs->FieldCount(); ++i)
                    s += rs->Fields(i).Value().toString() + QLatin1Char('|');
                s += QLatin1Char(';');
                rs->MoveNext();
            }
            rs->Close();
        }
        return s;
    }

    // Builds a change to an existing record. Both key fields get the key the row is stored under,
    // while a new key is found only in the values; a renumbering test must also set the flag in
    // Prüfung.
    Speicherangaben änderung(int16_t art, const Variant& alt, Satzwerte werte)
    {
        Speicherangaben a;
        a.Art = art;
        a.Werte = std::move(werte);
        a.Zeilenschlüssel = alt;
        a.AlterSchlüssel = alt;
        a.Benutzer = QStringLiteral("buchhalter");
        // A fixed time instead of the clock, so the stamp written to the row can be compared.
        a.Zeitpunkt = Date::fromYmdHms(2025, 3, 15, 10, 30, 0);
        // The lookup is dereferenced unchecked, so art has to be a kind StammartSuchen knows.
        a.Fenstertitel = StammartSuchen(art)->Fenstertitel;
        return a;
    }
};

// ----- checks -----------------------------------------------------------------------------------

struct Prüffall {
    const char* name;
    int16_t art;
    bool neu;
    // True when the check runs because the window is closing, where some cases expect other texts
    // or several messages in a row.
    bool entladen;
    Satzwerte werte;
    // The key the record had before; for a new record it is the number that was proposed, and
    // NummerGeändert is measured against it in the template cases.
    Variant alt;
    // Answers to questions only; the loop adds the OK for plain messages itself.
    std::vector<int> antworten;
    QStringList meldungen;   // texts shown, in order
    // The control that should get the focus, with its index in brackets; empty where no control is
    // named.
    QString fokus;
    bool speichern;
    // The defaults let a case that stops before saving leave out the last two members.
    bool nummerGeändert = false;
    QStringList geändert = {};
};

// Runs each check on values alone: the messages in order, the focus, the permission to save and
// the number flag. Nothing is saved, so the cases share one unchanged database and their order
// does not matter.
TEST_F(Stammsatz, JedePrüfungMitTextUndFokus)
{
    const QString E = QStringLiteral("\r\rBitte ergänzen Sie die Eingabe!");
    const QString K = QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
    // A complete asset that passes the check; each case spoils only the fields it is about, so the
    // message can come from nothing else. Three years match the 33.33 percent.
    const Satzwerte anlage = satz({{u"Nr", int16_t(1)}, {u"Ausgangskonto", "1000"}, {u"Gegenkonto", "4930"},
                                   {u"Anschaffungswert", Currency::fromUnits(1000)}, {u"Anschaffungsdatum", Date::fromYmd(2024, 1, 10)},
                                   {u"AfADauer", int16_t(3)}, {u"AfAProzent", 33.33}});
    // Takes the record by value, so the base stays intact and calls can be nested to spoil several
    // fields.
    const auto mit = [](Satzwerte s, const char16_t* f, const Variant& v) {
        s.Setzen(S(f), v);
        return s;
    };
    // Kinds: 1 accounts, 3 templates, 4 assets, 5 cost centres, 108 GWG. An empty number counts as
    // taken for a new template, yet passes for an existing one. A free new account number passes
    // with NummerGeändert still false, but is refused while the window closes. On closing, the
    // asset check goes on past a missing account: two or three messages follow each other, and the
    // focus belongs to the last. Disposal on the purchase day is allowed, one day earlier is not.
    const std::vector<Prüffall> fälle{
        {"Konto neu vorhanden", 1, true, false, satz({{u"KontoNr", "4400"}}), Variant("4401"), {},
         {S(u"Die angegebene Konto-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht vorhandene Konto-Nr ein und speichern dann erneut.")},
         "TDBText1(0)", false},
        {"Konto geändert vorhanden", 1, false, false, satz({{u"KontoNr", "4400"}}), Variant("4930"), {},
         {S(u"Die geänderte Konto-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht vorhandene bzw. die alte Konto-Nr ein und "
            u"speichern dann erneut.")},
         "TDBText1(0)", false},
        {"Konto geändert beim Schließen", 1, false, true, satz({{u"KontoNr", "4931"}}), Variant("4930"), {},
         {S(u"Beim Schließen des Fensters und gleichzeitiger Änderung der\rKonto-Nr können die Änderungen leider nicht abgespeichert "
            u"werden!\r\rDie Daten werden daher auf die alten Werte zurückgesetzt!")},
         "", false},
        {"Konto geändert frei", 1, false, false, satz({{u"KontoNr", "4931"}}), Variant("4930"), {}, {}, "", true},
        {"Vorlage gleiche Konten", 3, false, false,
         satz({{u"Nr", int16_t(6)}, {u"Ausgangskonto", "1000"}, {u"Gegenkonto", "1000"}, {u"UStKonto", ""}}), Variant(int16_t(6)), {},
         {S(u"Die Konten für Ausgangs-, Gegen- u. Umsatzsteuer-Konto\rmüssen unterschiedlich zugewiesen sein!") + K}, "KontoAusgang", false},
        {"Vorlage Ausgang gleich USt", 3, false, false,
         satz({{u"Nr", int16_t(6)}, {u"Ausgangskonto", "1576"}, {u"Gegenkonto", "4930"}, {u"UStKonto", "1576"}}), Variant(int16_t(6)),
         {}, {S(u"Die Konten für Ausgangs-, Gegen- u. Umsatzsteuer-Konto\rmüssen unterschiedlich zugewiesen sein!") + K}, "KontoAusgang",
         false},
        {"Vorlage leere Konten", 3, false, false, satz({{u"Nr", int16_t(6)}, {u"Ausgangskonto", ""}, {u"Gegenkonto", ""}}),
         Variant(int16_t(6)), {}, {}, "", true},
        {"Vorlage neu vorhanden", 3, true, false, satz({{u"Nr", int16_t(5)}}), Variant(int16_t(7)), {},
         {S(u"Die angegebene Vorlagen-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht vorhandene Vorlagen-Nr ein und speichern "
            u"dann erneut.")},
         "TDBNumber1(4)", false},
        {"Vorlage geändert vorhanden", 3, false, false, satz({{u"Nr", int16_t(5)}}), Variant(int16_t(6)), {},
         {S(u"Die geänderte Vorlagen-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht vorhandene bzw. die alte Vorlagen-Nr ein "
            u"und speichern dann erneut.")},
         "TDBNumber1(4)", false},
        {"Vorlage geändert vorhanden beim Schließen", 3, false, true, satz({{u"Nr", int16_t(5)}}), Variant(int16_t(6)), {},
         {S(u"Die geänderte Vorlagen-Nr ist bereits vorhanden!\rDas Speichern muß daher abgebrochen werden.")}, "TDBNumber1(4)", false},
        {"Vorlage neu leer", 3, true, false, satz({{u"Nr", Variant::null()}}), Variant(int16_t(7)), {},
         {S(u"Die angegebene Vorlagen-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht vorhandene Vorlagen-Nr ein und speichern "
            u"dann erneut.")},
         "TDBNumber1(4)", false},
        {"Vorlage neu mit Vorschlag", 3, true, false, satz({{u"Nr", int16_t(7)}}), Variant(int16_t(7)), {}, {}, "", true, false},
        {"Vorlage neu andere Nummer", 3, true, false, satz({{u"Nr", int16_t(8)}}), Variant(int16_t(7)), {}, {}, "", true, true},
        {"Vorlage geleerte Nummer", 3, false, false, satz({{u"Nr", Variant::null()}}), Variant(int16_t(6)), {}, {}, "", true, false},
        {"Anlage neu vorhanden", 4, true, false, anlage, Variant(int16_t(2)), {},
         {S(u"Die angegebene Anlagen-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht vorhandene Anlagen-Nr ein und speichern "
            u"dann erneut.")},
         "TDBNumber1(17)", false},
        {"Anlage ohne Bestandskonto", 4, false, false, mit(anlage, u"Ausgangskonto", ""), Variant(int16_t(1)), {},
         {S(u"Das Bestandskonto fehlt!") + E}, "KontoAusgang", false},
        {"Anlage ohne Aufwandskonto", 4, false, false, mit(anlage, u"Gegenkonto", ""), Variant(int16_t(1)), {},
         {S(u"Das Aufwandskonto fehlt!") + E}, "KontoGegen", false},
        {"Anlage ohne Wert", 4, false, false, mit(anlage, u"Anschaffungswert", Variant::null()), Variant(int16_t(1)), {},
         {S(u"Der Anschaffungswert fehlt noch!") + E}, "TDBNumber1(18)", false},
        {"Anlage ohne Datum", 4, false, false, mit(anlage, u"Anschaffungsdatum", Variant::null()), Variant(int16_t(1)), {},
         {S(u"Das Anschaffungsdatum fehlt noch!") + E}, "TDBDate1(0)", false},
        {"Anlage Abgang davor", 4, false, false, mit(anlage, u"Abgangsdatum", Date::fromYmd(2024, 1, 9)), Variant(int16_t(1)), {},
         {S(u"Das Abgangsdatum ist kleiner als das Anschaffungsdatum!") + E}, "TDBDate1(1)", false},
        {"Anlage Abgang am selben Tag", 4, false, false, mit(anlage, u"Abgangsdatum", Date::fromYmd(2024, 1, 10)), Variant(int16_t(1)), {},
         {}, "", true},
        {"Anlage ohne Konten beim Schließen", 4, true, true, mit(mit(mit(anlage, u"Ausgangskonto", ""), u"Gegenkonto", ""), u"Nr", int16_t(2)),
         Variant(int16_t(2)), {}, {S(u"Das Bestandskonto fehlt!") + E, S(u"Das Aufwandskonto fehlt!") + E}, "KontoGegen", false},
        {"Anlage ohne Konten und Wert beim Schließen", 4, true, true,
         mit(mit(mit(mit(anlage, u"Ausgangskonto", ""), u"Gegenkonto", ""), u"Nr", int16_t(2)), u"Anschaffungswert", 0.0), Variant(int16_t(2)),
         {}, {S(u"Das Bestandskonto fehlt!") + E, S(u"Das Aufwandskonto fehlt!") + E, S(u"Der Anschaffungswert fehlt noch!") + E},
         "TDBNumber1(18)", false},
        {"Anlage Grundlage geändert", 4, false, false, anlage, Variant(int16_t(1)), {vbNo},
         {S(u"Möchten Sie die AfA-Tabelle auf die Änderungen anpassen?\r\rBitte beachten Sie, dass hier nur eine Teiländerung vorgenommen "
            u"wird.\rFalls grundlegende Einstellungen geändert wurden, wie z.B. Anschaffungswert,\rAnschaffungsdatum oder AfA-Dauer, sollte "
            u"die AfA-Tabelle komplett neu\rerzeugt werden.")},
         "", true, false, {QStringLiteral("AfADauer")}},
        {"Kostenstelle leer", 5, true, false, satz({{u"Kostenstelle", Variant::null()}}), Variant(int16_t(11)), {},
         {S(u"Die Kostenstelle fehlt noch!") + K}, "TDBNumber1(9)", false},
        {"Kostenstelle vorhanden", 5, false, false, satz({{u"Kostenstelle", int32_t(10)}}), Variant(int32_t(12)), {},
         {S(u"Die geänderte Kostenstellen-Nr ist bereits vorhanden!\rBitte geben Sie eine noch nicht vorhandene bzw. die alte "
            u"Kostenstellen-Nr ein und speichern dann erneut.")},
         "", false},
        {"Kostenstelle geändert frei", 5, false, false, satz({{u"Kostenstelle", int32_t(11)}}), Variant(int32_t(10)), {}, {}, "", true, true},
        {"GWG geändert", 108, false, false, satz({{u"Nr", int32_t(4)}}), Variant(int32_t(3)), {}, {}, "", true, true},
        {"GWG neu", 108, true, false, satz({{u"Nr", int32_t(4)}}), Variant(int32_t(3)), {}, {}, "", true, false},
    };
    for (const Prüffall& f : fälle) {
        SCOPED_TRACE(f.name);
        Prüfangaben a;
        a.Art = f.art;
        a.Neueingabe = f.neu;
        a.Entladen = f.entladen;
        a.Werte = f.werte;
        a.AlterSchlüssel = f.alt;
        // Names the fields the user touched; AfADauer in this list is what brings up the question
        // about the depreciation table.
        a.GeänderteFelder = f.geändert;
        a.Fenstertitel = QStringLiteral("Fenster");
        // The lookup shows the account it stands for.
        a.UStKontoText = f.werte.Wert(QStringLiteral("UStKonto")).toString() + QStringLiteral(" Vorsteuer");
        // Questions take the case's answers, every other box is acknowledged.
        std::vector<int> antworten;
        // Counts the questions separately from the messages, since only questions use up an entry
        // of the case's answers.
        size_t frage = 0;
        // One answer per expected message, in the same order. at() throws if a case expects a
        // question but gives no answer for it, instead of reading past the end.
        for (const QString& m : f.meldungen)
            antworten.push_back(m.startsWith(S(u"Möchten")) ? f.antworten.at(frage++) : vbOK);
        // Built after the answers and before the check, and new for each case, so the recorded
        // texts belong to this case only.
        Testskript skript(antworten);
        const Stammprüfergebnis e = StammsatzPrüfen(a);
        // Compares the whole list, so an extra message, a missing one or a changed order fails.
        EXPECT_EQ(skript.texte(), f.meldungen);
        EXPECT_EQ(e.Fokus, f.fokus);
        EXPECT_EQ(e.Speichern, f.speichern);
        EXPECT_EQ(e.NummerGeändert, f.nummerGeändert);
        // The question needs Yes and No, the question mark and the window's title; the plain
        // messages are only checked for having a single OK button.
        for (const GezeigteMeldung& m : skript.gezeigt()) {
            if (m.text.startsWith(S(u"Möchten"))) {
                EXPECT_EQ(m.knöpfe(), vbYesNo);
                EXPECT_EQ(m.symbol(), vbQuestion);
                EXPECT_EQ(m.titel, QStringLiteral("Fenster"));
            } else {
                EXPECT_EQ(m.knöpfe(), vbOKOnly);
            }
        }
    }
}

// The check also returns values to put right without a message: they come back in Korrekturen,
// separate from the record passed in. Three parts follow: a template, short asset durations and
// the question answered with Yes.
TEST_F(Stammsatz, PrüfungNenntNeueNummerUndKorrigiertStill)
{
    // A new template whose proposal was replaced carries the new number.
    Prüfangaben v;
    v.Art = StammArtCode::Vorlagen;
    v.Neueingabe = true;
    v.Werte = satz({{u"Nr", int16_t(8)}, {u"UStKonto", "1576"}, {u"Brutto", Currency::fromUnits(119)}, {u"Rechenart", "B"},
                    {u"UStProzent", 19.0}});
    v.UStKontoText = QStringLiteral("9999 Irgendwas");   // the text matches no account
    // The proposal was 7 and the record says 8, so the number counts as changed although the
    // template is new.
    v.AlterSchlüssel = Variant(int16_t(7));
    Testskript s;
    Stammprüfergebnis e = StammsatzPrüfen(v);
    EXPECT_TRUE(e.Speichern);
    EXPECT_TRUE(e.NummerGeändert);
    EXPECT_EQ(e.NeueNr.toDouble(), 8.0);
    // A VAT account whose text matches no account is emptied, and the rate drops to 0 with it.
    EXPECT_TRUE(e.Korrekturen.Wert(QStringLiteral("UStKonto")).isNull());
    EXPECT_EQ(e.Korrekturen.Wert(QStringLiteral("UStProzent")).toDouble(), 0.0);
    // The amounts are worked out again with the corrected rate: at 0 percent the gross 119 is all
    // net and the tax is 0, not the 100 and 19 that the entered 19 percent would give.
    EXPECT_EQ(e.Korrekturen.Wert(QStringLiteral("Netto")).toCurrency(), Currency::fromUnits(119));
    EXPECT_EQ(e.Korrekturen.Wert(QStringLiteral("UStBetrag")).toCurrency(), Currency());

    // An asset's duration below one year.
    struct Dauer {
        // Variants, because an empty field and a zero lead to different results.
        Variant jahre, monate;
        int16_t erwartet;
    };
    // Zero years with 6 months stay 0, because the months carry the duration. Zero years without
    // months, and empty years with 0 months, have no duration at all and become 1 year. All three
    // expect a rate of 100 percent.
    for (const Dauer& d : {Dauer{int16_t(0), int16_t(6), 0}, Dauer{int16_t(0), Variant::null(), 1}, Dauer{Variant::null(), int16_t(0), 1}}) {
        Prüfangaben a;
        a.Art = StammArtCode::Anlagen;
        a.Neueingabe = true;
        a.AlterSchlüssel = Variant(int16_t(2));
        a.Werte = satz({{u"Nr", int16_t(2)}, {u"Ausgangskonto", "1000"}, {u"Gegenkonto", "4930"}, {u"Anschaffungswert", 10.0},
                        {u"Anschaffungsdatum", Date::fromYmd(2024, 5, 1)}, {u"AfADauer", d.jahre}, {u"AfAMonate", d.monate}});
        const Stammprüfergebnis r = StammsatzPrüfen(a);
        EXPECT_TRUE(r.Speichern);
        EXPECT_EQ(r.Korrekturen.Wert(QStringLiteral("AfADauer")).toDouble(), d.erwartet);
        EXPECT_EQ(r.Korrekturen.Wert(QStringLiteral("AfAProzent")).toDouble(), 100.0);
    }

    // The question answered Yes asks for the table's adjustment.
    Prüfangaben a;
    a.Art = StammArtCode::Anlagen;
    a.AlterSchlüssel = Variant(int16_t(1));
    a.Werte = satz({{u"Nr", int16_t(1)}, {u"Ausgangskonto", "1000"}, {u"Gegenkonto", "4930"}, {u"Anschaffungswert", 10.0},
                    {u"Anschaffungsdatum", Date::fromYmd(2024, 5, 1)}, {u"AfADauer", int16_t(3)}});
    // Set without any entry in GeänderteFelder: a change to the table alone is enough to bring up
    // the question.
    a.AfATabelleGeändert = true;
    // Declared while the script s from above still exists, so this newer one has to be the one
    // that answers.
    Testskript ja({vbYes});
    EXPECT_TRUE(StammsatzPrüfen(a).AfAAnpassen);
}

// ----- template amounts -------------------------------------------------------------------------

TEST(Vorlagenbetraege, NachRechenartUndProzent)
{
    struct Fall {
        const char* name;
        // 0 works from the gross amount, 1 from gross and tax, 2 from the net amount, 3 from net
        // and tax; -1 stands for no choice.
        int rechenart;
        double prozent;
        // Which entry set off the calculation.
        int16_t anlass;
        // The amounts are texts with a point, parsed to Currency, so four decimals are exact and
        // do not pass through a double.
        const char* brutto;
        const char* ust;
        const char* netto;
        const char* erwBrutto;
        const char* erwUSt;
        const char* erwNetto;
    };
    // Gross 10 at 19 percent has 10 * 19 / 119 = 1.5966 tax, and the net is the rest, 8.4034. At
    // rate 0 an old tax amount is cleared: 5 becomes 0. With gross and tax given, the net is 50 -
    // 5 = 45, but a gross of 0 leaves the net of 12 alone. With net and tax given, the gross is 10
    // + 2 = 12, whatever the rate. Without a choice the result is that of the gross calculation.
    const Fall fälle[] = {
        {"Brutto 19 %", 0, 19, BetragsAnlass::Brutto, "119", "0", "0", "119", "19", "100"},
        {"Brutto ohne Steuer", 0, 0, BetragsAnlass::Brutto, "119", "5", "0", "119", "0", "119"},
        {"Netto 7 %", 2, 7, BetragsAnlass::Netto, "0", "0", "100", "107", "7", "100"},
        {"Netto ohne Steuer", 2, 0, BetragsAnlass::RechenartOderKonto, "50", "3", "80", "80", "0", "80"},
        {"Brutto gerundet", 0, 19, BetragsAnlass::Brutto, "10", "0", "0", "10", "1.5966", "8.4034"},
        {"Brutto negativ halb weg von null", 0, 16, BetragsAnlass::Brutto, "-0.0029", "0", "0", "-0.0029", "-0.0004", "-0.0025"},
        {"Br + USt mit Brutto", 1, 19, BetragsAnlass::USt, "50", "5", "0", "50", "5", "45"},
        {"Br + USt ohne Brutto", 1, 19, BetragsAnlass::USt, "0", "5", "12", "0", "5", "12"},
        {"Ne + USt", 3, 0, BetragsAnlass::USt, "0", "2", "10", "12", "2", "10"},
        {"keine Rechenart", -1, 19, BetragsAnlass::RechenartOderKonto, "119", "0", "0", "119", "19", "100"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Satzwerte s;
        s.Setzen(QStringLiteral("Brutto"), Variant(*Currency::parseDot(QString::fromLatin1(f.brutto))));
        s.Setzen(QStringLiteral("UStBetrag"), Variant(*Currency::parseDot(QString::fromLatin1(f.ust))));
        s.Setzen(QStringLiteral("Netto"), Variant(*Currency::parseDot(QString::fromLatin1(f.netto))));
        // Changes the record in place: the amounts set above are its input and the same three
        // fields hold the result.
        VorlagenBeträgeRechnen(s, f.rechenart, Variant(f.prozent), f.anlass);
        EXPECT_EQ(s.Wert(QStringLiteral("Brutto")).toCurrency(), *Currency::parseDot(QString::fromLatin1(f.erwBrutto)));
        EXPECT_EQ(s.Wert(QStringLiteral("UStBetrag")).toCurrency(), *Currency::parseDot(QString::fromLatin1(f.erwUSt)));
        EXPECT_EQ(s.Wert(QStringLiteral("Netto")).toCurrency(), *Currency::parseDot(QString::fromLatin1(f.erwNetto)));
    }
}

// ----- saving -----------------------------------------------------------------------------------

TEST_F(Stammsatz, VorlageUmnummernNimmtAbhängigeMit)
{
    // A recurring booking and a split line refer to the template by its number and would point
    // nowhere if they stayed at 5.
    db().Execute(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr) VALUES (5)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr) VALUES (5, 1, '4400')"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO ProtokollBuchungsvorlagen (Nr, Buchungstext) VALUES (5, 'alt')"), dao::dbFailOnError);
    // A protocol row with a deletion date belongs to an earlier template 5 that was deleted; it
    // must not follow the present one to its new number.
    db().Execute(S(u"INSERT INTO ProtokollBuchungsvorlagen (Nr, Buchungstext, Gelöscht_am) VALUES (5, 'gelöscht', '2024-01-01')"),
                 dao::dbFailOnError);
    Speicherangaben a = änderung(StammArtCode::Vorlagen, Variant(int16_t(5)), satz({{u"Nr", int16_t(7)}, {u"Buchungstext", "Miete"}}));
    // Stands in for the result of StammsatzPrüfen, which this test does not call.
    a.Prüfung.NummerGeändert = true;
    a.Prüfung.NeueNr = Variant(int16_t(7));
    a.Protokoll = true;
    // The values before the change; the protocol copy is made from these, not from the new ones.
    a.AlteFeldwerte = satz({{u"Nr", int16_t(5)}, {u"Buchungstext", "Vorlage 5"}});
    Testskript s;
    ASSERT_TRUE(StammsatzSpeichern(a));
    EXPECT_EQ(text(QStringLiteral("SELECT Buchungstext FROM Buchungsvorlagen WHERE Nr = 7")), QStringLiteral("Miete"));
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Buchungsvorlagen WHERE Nr = 5")), 0);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Dauerbuchungen WHERE VorlagenNr = 7")), 1);
    // Checked apart from the recurring booking, because it is another table with its own reference
    // to the number.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Splittvorlagen WHERE VorlagenNr = 7")), 1);
    // The protocol: the live row and the new copy under 7, the deleted one stays under 5.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollBuchungsvorlagen WHERE Nr = 7")), 2);
    // text() reads only the first row, so this shows that the deleted entry can still be found
    // under 5.
    EXPECT_EQ(text(S(u"SELECT Buchungstext FROM ProtokollBuchungsvorlagen WHERE Nr = 5")), S(u"gelöscht"));
    // The copy keeps the old text but is filed under 7, although AlteFeldwerte says 5; that way
    // the history is found under the present number.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollBuchungsvorlagen WHERE Nr = 7 AND Buchungstext = 'Vorlage 5'")), 1);
    // The change stamp.
    EXPECT_EQ(text(S(u"SELECT Geändert_durch FROM Buchungsvorlagen WHERE Nr = 7")), QStringLiteral("buchhalter"));
    // The first ten characters are the date; the time of day is left out of the comparison.
    EXPECT_EQ(text(S(u"SELECT Geändert_am FROM Buchungsvorlagen WHERE Nr = 7")).left(10), QStringLiteral("15.03.2025"));
}

// Renumbers 4400 to 4410 and follows the number into yearly values, journal, templates and
// protocol.
TEST_F(Stammsatz, KontoUmnummernErreichtJedeTabelle)
{
    db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Monat01Haben) VALUES ('4400', 2024, 100)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Gegenkonto, Brutto) VALUES (1, '2024-01-05', '1000', '4400', 119)"),
                 dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO ProtokollKonten (KontoNr, Bezeichnung) VALUES ('4400', 'früher')"), dao::dbFailOnError);
    // The new number is given only in the values; unlike the template test, NeueNr is left unset.
    Speicherangaben a = änderung(StammArtCode::Konten, Variant("4400"), satz({{u"KontoNr", "4410"}, {u"Bezeichnung", "Erlöse neu"}}));
    a.Prüfung.NummerGeändert = true;
    a.Protokoll = true;
    a.AlteFeldwerte = satz({{u"KontoNr", "4400"}, {u"Bezeichnung", "Konto 4400"}});
    Testskript s;
    ASSERT_TRUE(StammsatzSpeichern(a));
    EXPECT_EQ(text(QStringLiteral("SELECT Bezeichnung FROM Konten WHERE KontoNr = '4410'")), S(u"Erlöse neu"));
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = '4400'")), 0);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = '4410'")), 1);
    // The number stands in the contra account of this line, so not only the main account column
    // has to be carried.
    EXPECT_EQ(text(QStringLiteral("SELECT Gegenkonto FROM Journal WHERE LfdNr = 1")), QStringLiteral("4410"));
    // Templates 5 and 6 of the fixture both name the account.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Buchungsvorlagen WHERE Gegenkonto = '4410'")), 2);
    // Two rows: the earlier entry carried over from 4400 and the copy written by this save.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKonten WHERE KontoNr = '4410'")), 2);
}

// Blocks one write in the middle of a renumbering and expects each table to read as it did before.
// The rows added first make sure that there are dependents to carry.
TEST_F(Stammsatz, FehlerBeimÜbertragenLässtAllesWieVorher)
{
    db().Execute(QStringLiteral("INSERT INTO Dauerbuchungen (VorlagenNr) VALUES (5)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Splittvorlagen (VorlagenNr, LfdZeile, KontoNr) VALUES (5, 1, '4400')"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Gegenkonto, Brutto) VALUES (1, '2024-01-05', '1000', '4400', 119)"),
                 dao::dbFailOnError);
    // Takes in the record tables, the tables that refer to them and the protocols, so a
    // half-finished save shows up wherever it stopped.
    const QStringList tabellen{QStringLiteral("Konten"),         QStringLiteral("Buchungsvorlagen"), QStringLiteral("Dauerbuchungen"),
                               QStringLiteral("Splittvorlagen"), QStringLiteral("Journal"),          QStringLiteral("ProtokollBuchungsvorlagen"),
                               QStringLiteral("ProtokollKonten")};
    // Taken once for all cases: as each one has to end with the tables unchanged, every case also
    // starts from this state.
    const QString vorher = abbild(tabellen);
    struct Fall {
        const char* name;
        int16_t art;
        Variant alt, neu;
        const char* gesperrt;
        // The kind of write that is blocked: changing for the rows that follow the number,
        // inserting for the protocol copy.
        unsigned vorgang;
        const char16_t* meldung;
    };
    // The message tells the stages apart: a failure in the dependent rows names the number they
    // hang on, a failure at the protocol row gives the general text for saving.
    const Fall fälle[] = {
        {"Vorlage, Splittzeilen", 3, Variant(int16_t(5)), Variant(int16_t(7)), "Splittvorlagen", testutil::Ändern,
         u"Beim Ändern der mit der Vorlagen-Nr verbundenen Daten sind Fehler aufgetreten!\r\rNr: "},
        {"Vorlage, Protokollzeile", 3, Variant(int16_t(5)), Variant(int16_t(7)), "ProtokollBuchungsvorlagen", testutil::Einfügen,
         u"Fehler beim Speichern der Daten!\rNr: "},
        {"Konto, Journal", 1, Variant("4400"), Variant("4410"), "Journal", testutil::Ändern,
         u"Beim Ändern der mit der Konto-Nr verbundenen Daten sind Fehler aufgetreten!\r\rNr: "},
        {"Konto, Protokollzeile", 1, Variant("4400"), Variant("4410"), "ProtokollKonten", testutil::Einfügen,
         u"Fehler beim Speichern der Daten!\rNr: "},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Accounts are keyed by KontoNr, the templates by Nr.
        const QString feld = f.art == 1 ? QStringLiteral("KontoNr") : QStringLiteral("Nr");
        Satzwerte w;
        w.Setzen(feld, f.neu);
        w.Setzen(f.art == 1 ? QStringLiteral("Bezeichnung") : QStringLiteral("Buchungstext"), Variant("geändert"));
        Speicherangaben a = änderung(f.art, f.alt, w);
        a.Prüfung.NummerGeändert = true;
        a.Prüfung.NeueNr = f.neu;
        a.Protokoll = true;
        Satzwerte alt;
        alt.Setzen(feld, f.alt);
        a.AlteFeldwerte = alt;
        // Declared inside the loop, so the block is in force during this save and is gone before
        // the next case sets its own.
        testutil::Schreibsperre sperre(db(), QString::fromLatin1(f.gesperrt), f.vorgang);
        // Without a working block the save would simply succeed, and the failure below would point
        // to the wrong cause.
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbOK});
        EXPECT_FALSE(StammsatzSpeichern(a));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_TRUE(s.texte()[0].startsWith(S(f.meldung))) << s.texte()[0].toStdString();
        // Covers the record itself as well, whose new key and text must not remain.
        EXPECT_EQ(abbild(tabellen), vorher);
    }
}

TEST_F(Stammsatz, ProtokollNurFürGeänderteSätzeUndNurWennEingeschaltet)
{
    struct Fall {
        const char* name;
        bool neu;
        bool protokoll;
        long zeilen;
    };
    // Only a change with the protocol switched on writes a row. A new record has no earlier state
    // to keep, so the switch makes no difference there.
    const Fall fälle[] = {{"geändert", false, true, 1}, {"neu", true, true, 0}, {"Protokoll aus", false, false, 0}};
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        // Clears the results of the case before: the protocol rows, and cost centre 20, which the
        // case for a new record inserts.
        db().Execute(QStringLiteral("DELETE FROM ProtokollKostenstellen"));
        db().Execute(QStringLiteral("DELETE FROM Kostenstellen WHERE Kostenstelle = 20"));
        Speicherangaben a = änderung(StammArtCode::Kostenstellen, Variant(int32_t(f.neu ? 20 : 10)),
                                     satz({{u"Kostenstelle", int32_t(f.neu ? 20 : 10)}, {u"Text", "Neu"}}));
        a.Neueingabe = f.neu;
        a.Protokoll = f.protokoll;
        // Supplied in every case, even for the new record, so a missing protocol row comes from
        // the flags and not from missing values.
        a.AlteFeldwerte = satz({{u"Kostenstelle", int32_t(10)}, {u"Text", "Vertrieb"}});
        Testskript s;
        ASSERT_TRUE(StammsatzSpeichern(a));
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKostenstellen")), f.zeilen);
        if (f.zeilen) {
            // The protocol holds the text from before the change; the new one, "Neu", stands only
            // in the record.
            EXPECT_EQ(text(QStringLiteral("SELECT Text FROM ProtokollKostenstellen")), QStringLiteral("Vertrieb"));
        }
    }
}

TEST_F(Stammsatz, EinVerschwundenerSatzGiltNichtAlsGespeichert)
{
    // Cost centre 99 does not exist and the record is not marked as new, as if someone else had
    // deleted it while it was being edited.
    Speicherangaben a = änderung(StammArtCode::Kostenstellen, Variant(int32_t(99)), satz({{u"Kostenstelle", int32_t(99)}, {u"Text", "x"}}));
    Testskript s({vbOK});
    EXPECT_FALSE(StammsatzSpeichern(a));
    ASSERT_EQ(s.gezeigt().size(), 1u);
    // 3021 is DAO's number for "no current record". The save neither inserts the row again nor
    // passes over its absence.
    EXPECT_TRUE(s.texte()[0].startsWith(QStringLiteral("Fehler beim Speichern der Daten!\rNr: 3021")));
    EXPECT_EQ(s.gezeigt()[0].symbol(), vbInformation);
}

TEST_F(Stammsatz, FreiesUStKürzel)
{
    struct Fall {
        std::vector<int> belegt;
        Variant erwartet;
    };
    // The lowest gap is proposed: with 0, 1 and 3 taken it is 2, in an empty table 0. Once 0 to 9
    // are all in use there is no proposal, and the result is null rather than 10.
    const Fall fälle[] = {{{0, 1, 3}, Variant(int16_t(2))}, {{}, Variant(int16_t(0))}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, Variant::null()}};
    for (const Fall& f : fälle) {
        db().Execute(QStringLiteral("DELETE FROM UStKuerzel"));
        for (int n : f.belegt)
            db().Execute(QStringLiteral("INSERT INTO UStKuerzel (LfdNr, Nr, UStProzent) VALUES (?, ?, 19)"), dao::dbFailOnError,
                         {Variant(int16_t(n)), Variant(int16_t(n))});
        const Variant v = FreiesUStKürzel(db());
        // Null is compared first, because as a number it could not be told apart from the valid
        // code 0.
        EXPECT_EQ(v.isNull(), f.erwartet.isNull());
        if (!f.erwartet.isNull()) {
            EXPECT_EQ(v.toDouble(), f.erwartet.toDouble());
        }
    }
}

// ----- deletion ---------------------------------------------------------------------------------

TEST_F(Stammsatz, KontoLöschenNurOhneBuchungen)
{
    // Account 1000 has opening balances in two years and a budget, but no monthly amounts; this is
    // what must not prevent its deletion.
    db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, ABSoll, Budget) VALUES ('1000', 2023, 50, 10)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, ABSoll) VALUES ('1000', 2024, 70)"), dao::dbFailOnError);
    // A single monthly amount marks 4930 as used in 2022, without any journal line.
    db().Execute(QStringLiteral("INSERT INTO Kontenwerte (KontoNr, Buchungsjahr, Monat03Soll) VALUES ('4930', 2022, 5)"), dao::dbFailOnError);
    // 1776 appears only as the VAT account of this line, so its year, 2023, has to come from that
    // column and the document date.
    db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Gegenkonto, USTKonto, Brutto) "
                                "VALUES (1, '2023-06-05', '1000', '4400', '1776', 119)"),
                 dao::dbFailOnError);
    db().Execute(QStringLiteral("DELETE FROM Buchungsvorlagen"));
    struct Fall {
        const char* konto;
        int16_t jahr;
    };
    // Monthly values, then a journal line, then a split line name the year.
    for (const Fall& f : {Fall{"4930", 2022}, Fall{"1776", 2023}}) {
        SCOPED_TRACE(f.konto);
        Löschangaben a;
        a.Art = StammArtCode::Konten;
        a.Schlüssel = Variant(f.konto);
        a.Fenstertitel = QStringLiteral("Konten");
        // A single OK is enough: the refusal comes at once, before any question whether to delete.
        Testskript s({vbOK});
        EXPECT_FALSE(StammsatzLöschen(a));
        EXPECT_EQ(s.texte(), QStringList{S(u"Auf dem Konto sind bereits Beträge verbucht!\rDas Konto wurde bebucht im Jahr: ")
                                         + QString::number(f.jahr) + S(u"\r\rEs ist daher keine Löschung möglich.")});
        EXPECT_EQ(s.gezeigt()[0].symbol(), vbInformation);
        // The account is still there after the refusal.
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = ?"), {Variant(f.konto)}), 1);
    }
    // The journal line also books on 1000, which is to be deleted further down, so it has to go
    // first.
    db().Execute(QStringLiteral("DELETE FROM Journal"));
    // A split booking, where -1 is the Access value for true. Its own accounts are 1200 and an
    // empty one, so 1576 can be found only through the split line.
    db().Execute(QStringLiteral("INSERT INTO Journal (LfdNr, Belegdatum, Ausgangskonto, Gegenkonto, Splittbuchung) VALUES (2, '2021-02-01', '1200', '', -1)"),
                 dao::dbFailOnError);
    // The split line has no date of its own; its year comes from the journal line with the same
    // LfdNr, here 2021.
    db().Execute(QStringLiteral("INSERT INTO Splittbuchungen (LfdNr, LfdZeile, KontoNr, Soll) VALUES (2, 1, '1576', 10)"), dao::dbFailOnError);
    EXPECT_EQ(KontoBebuchtImJahr(db(), QStringLiteral("1576")), 2021);

    // Opening balances and budgets alone do not stop it; No changes nothing; Yes deletes every year.
    Löschangaben a;
    a.Art = StammArtCode::Konten;
    a.Schlüssel = Variant("1000");
    a.Bezeichnung = QStringLiteral("Kasse");
    a.Fenstertitel = QStringLiteral("Konten");
    {
        // The inner block ends this script before the next one answers Yes to the same question.
        Testskript nein({vbNo});
        EXPECT_FALSE(StammsatzLöschen(a));
        EXPECT_EQ(nein.texte(), QStringList{S(u"Möchten Sie das folgende Konto wirklich löschen?\r\rKonto: 1000   Bezeichnung: Kasse")});
        EXPECT_EQ(nein.gezeigt()[0].titel, Programm().Programmtitel + QStringLiteral(" - Konten"));
        // Both yearly rows are still there after No.
        EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = '1000'")), 2);
    }
    Testskript ja({vbYes});
    EXPECT_TRUE(StammsatzLöschen(a));
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = '1000'")), 0);
    // The rows of 2023 and 2024 go with the account, so no values remain for a number that no
    // longer exists.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kontenwerte WHERE KontoNr = '1000'")), 0);
}

TEST_F(Stammsatz, LöschenMitAbhängigenUndProtokoll)
{
    db().Execute(QStringLiteral("INSERT INTO KostenstellenKontenBudget (Kostenstelle, KontoNr, Budget) VALUES (10, '4400', 5)"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO KostenstellenPlanzahlen (Kostenstelle) VALUES (10)"), dao::dbFailOnError);
    // An older entry of the same key without a deletion date; the deletion has to stamp it along
    // with the new copy.
    db().Execute(QStringLiteral("INSERT INTO ProtokollKostenstellen (Kostenstelle, Text) VALUES (10, 'älter')"), dao::dbFailOnError);
    // An entry for another key, which shows that the stamp is limited to cost centre 10.
    db().Execute(QStringLiteral("INSERT INTO ProtokollKostenstellen (Kostenstelle, Text) VALUES (11, 'andere')"), dao::dbFailOnError);
    Löschangaben a;
    a.Art = StammArtCode::Kostenstellen;
    a.Schlüssel = Variant(int32_t(10));
    a.Fenstertitel = QStringLiteral("Kostenstellen");
    a.Protokoll = true;
    // The protocol copy is made from these values, handed in with the request.
    a.Satz = satz({{u"Kostenstelle", int32_t(10)}, {u"Text", "Vertrieb"}});
    a.Zeitpunkt = Date::fromYmdHms(2025, 3, 15, 11, 0, 0);

    // A failing dependent delete leaves everything as it was.
    const QStringList tabellen{QStringLiteral("Kostenstellen"), QStringLiteral("KostenstellenKontenBudget"),
                               QStringLiteral("KostenstellenPlanzahlen"), QStringLiteral("ProtokollKostenstellen")};
    {
        const QString vorher = abbild(tabellen);
        // Blocks deletion in one dependent table, so the failure comes in the middle of the work
        // and not at the question.
        testutil::Schreibsperre sperre(db(), QStringLiteral("KostenstellenPlanzahlen"), testutil::Löschen);
        ASSERT_TRUE(sperre.aktiv());
        // Yes to the question, then OK to the error message.
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(StammsatzLöschen(a));
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[1].startsWith(QStringLiteral("Fehler beim Löschen: "))) << s.texte()[1].toStdString();
        // The protocol is part of the comparison: neither a copy nor a stamp may remain when the
        // record itself stays.
        EXPECT_EQ(abbild(tabellen), vorher);
    }
    // The block ended with the braces above, so the same request, used unchanged, now goes
    // through.
    Testskript s({vbYes});
    EXPECT_TRUE(StammsatzLöschen(a));
    EXPECT_EQ(s.texte(), QStringList{S(u"Möchten Sie den Datensatz löschen?")});
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kostenstelle = 10")), 0);
    // Counts the whole table, which held nothing but the row for cost centre 10.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenKontenBudget")), 0);
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM KostenstellenPlanzahlen")), 0);
    // The copy and the older row of the key carry the same stamp; another key's row none.
    EXPECT_EQ(zahl(S(u"SELECT COUNT(*) FROM ProtokollKostenstellen WHERE Kostenstelle = 10 AND Gelöscht_am = ?"), {Variant(a.Zeitpunkt)}), 2);
    // Exactly one copy of the record; the other stamped row is the older entry with its own text.
    EXPECT_EQ(zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKostenstellen WHERE Text = 'Vertrieb'")), 1);
    EXPECT_EQ(zahl(S(u"SELECT COUNT(*) FROM ProtokollKostenstellen WHERE Kostenstelle = 11 AND ISDATE(Gelöscht_am)")), 0);
}

}  // namespace

#include "masterdata/GWGSuche.h"

namespace {

// Checks the period worked out from year and starting month, and that account numbers go into the
// query as bound values instead of text.
TEST(GWGSuche, ZeitraumUndKontenAlsWerte)
{
    // With the flag true the year begins in month 7: 2023 runs from 1 July 2023 to 30 June 2024.
    // The account list has blanks around its comma on purpose.
    const GWGAbfrage juli = GWGBuchungenAbfrage(2023, Currency::fromUnits(150), Currency::fromUnits(410), QStringLiteral("4855 , 0480"), true, 7);
    EXPECT_EQ(juli.Von, Date::fromYmd(2023, 7, 1));
    EXPECT_EQ(juli.Bis, Date::fromYmd(2024, 6, 30));
    // Four values are there in either query, and each account in the list adds one, so two
    // accounts make six.
    ASSERT_EQ(juli.Werte.size(), 6u);
    EXPECT_EQ(juli.Werte[4].toString(), QStringLiteral("4855"));
    // The blank is trimmed and the leading zero kept: the number stays text, since 480 would be
    // another account.
    EXPECT_EQ(juli.Werte[5].toString(), QStringLiteral("0480"));
    // One question mark per account, at the end of the condition, matching the accounts' place at
    // the end of the values.
    EXPECT_TRUE(juli.Bedingung.endsWith(QStringLiteral(" IN (?, ?))")));
    // With the flag false the month 7 has no effect, and the period is the calendar year.
    const GWGAbfrage kalender = GWGBuchungenAbfrage(2024, Currency(), Currency::fromUnits(1), QString(), false, 7);
    EXPECT_EQ(kalender.Von, Date::fromYmd(2024, 1, 1));
    EXPECT_EQ(kalender.Bis, Date::fromYmd(2024, 12, 31));
    EXPECT_EQ(kalender.Werte.size(), 4u);
    // An empty account list leaves the IN part out altogether, since brackets with nothing in them
    // would not restrict the query sensibly.
    EXPECT_FALSE(kalender.Bedingung.contains(QStringLiteral(" IN (")));
}

}  // namespace
