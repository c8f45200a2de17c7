// The check of a booking before it is written: every rule with its exact message, box and focus,
// and nothing written when it refuses.
#include <functional>

#include "BuchungsUmgebung.h"
#include "booking/Pruefung.h"
#include "booking/Stammdaten.h"
#include "core/Einstellungen.h"

namespace {

// Saves or checks booking drafts that each break one rule, and compares the message box, its title
// and buttons, the control named for the focus and the stored data. The fixture adds cost centres
// and account flags; Grundzustand then turns the optional rules off, so a case switches on just
// the one it needs. Testskript answers the boxes and records them, and must be in place before the
// call that may show one. The remaining tests look at what the check derives from a draft, at the
// placeholders of the booking text and at the account lists behind the VAT number rules.
const QString Korrektur = QStringLiteral("\r\rBitte korrigieren Sie die Eingabe!");
// Used in place of the other ending where something is still missing, as an empty gross amount or
// a second split line, and not wrong.
const QString Ergänzung = QStringLiteral("\r\rBitte ergänzen Sie die Eingabe!");

// The rows and flags added here have no effect alone: they act once a case turns on the matching
// switch. Pflicht and Zeilen are static, so the captureless lambdas of the table can call them.
class PruefungTest : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        // The base comes first, as the rows below go into its database.
        BuchungsUmgebung::SetUp();
        // Cost centre 5 has no project start and serves the cases about locked accounts; 6 starts
        // on 1 June 2024, so the draft's earlier date breaks the project rule. Neither has a
        // project end, which is why that message ends with nothing after "Projektende: ".
        for (const char* k : {"5", "6"})
            testutil::ZeileEinfügen(db(), QStringLiteral("Kostenstellen"),
                                    {{QStringLiteral("Kostenstelle"), Variant(QString::fromUtf8(k).toDouble())},
                                     {QStringLiteral("Text"), Variant(QStringLiteral("Projekt ") + QString::fromUtf8(k))},
                                     {QStringLiteral("Projektstart"), QString::fromUtf8(k) == QLatin1String("6")
                                                                          ? Variant(Date::fromYmd(2024, 6, 1))
                                                                          : Variant::null()}});
        // 8125 and 8336 are the accounts allowed with a VAT number, 8400 is the one locked without
        // it. The cases below choose their accounts by these flags.
        db().Execute(QStringLiteral("UPDATE Konten SET UStIdNrZulassen = True WHERE KontoNr IN ('8125', '8336')"));
        db().Execute(QStringLiteral("UPDATE Konten SET UStIdNrSperre = True WHERE KontoNr = '8400'"));
    }

    // Every switch of a check off, no mandatory field.
    void Grundzustand()
    {
        // Client status and settings outlive a case, so they are reset before each one. If the
        // switch from N15 stayed on, the later N17 case with "de123456789" would be refused for
        // its accounts, though it expects to be accepted.
        Mandantstatus& m = OffenerMandant();
        m.BuchungnurmitvorhandenerKostenstelle = false;
        m.BuchungKostenstelleBestandskontoSperre = false;
        m.BuchungKostenstelleProjektDatumPrüfen = false;
        for (const char* k : {"BuchmaskeUStIdNrZulassen", "BuchmaskeUStIdNrSperre"})
            EinstellungSchreiben(QString::fromUtf8(k), QStringLiteral("0"));
        EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrKennungSperre"), QString());
        EinstellungSchreiben(QStringLiteral("PflichtfelderBuchmaske"), QString(), true);
    }

    // Makes one entry of the mandatory fields required. The setting has nine entries joined by ~,
    // each a flag and an optional message: Pflicht(0, "X") writes "-1|X~0|~0|~0|~0|~0|~0|~0|~0|".
    // The cases use 0 for the voucher number, 1 for the ident number, 2 for the booking text, 3
    // for the remark, 7 for the text of the first split line and 8 for that of the lines after it.
    // With an empty message the check shows its own.
    static void Pflicht(int zeile, const QString& text = {})
    {
        QStringList einträge;
        for (int i = 0; i < 9; ++i)
            einträge << (i == zeile ? QStringLiteral("-1|") + text : QStringLiteral("0|"));
        EinstellungSchreiben(QStringLiteral("PflichtfelderBuchmaske"), einträge.join(u'~'), true);
    }

    // Turns the draft into a split booking and appends its lines, each with account, debit and
    // credit. A nullptr side becomes Null and not zero, as the line rule wants an amount on just
    // one side. Every line gets a text, "Zeile 1", "Zeile 2", so a case about a missing text has
    // to remove it itself.
    static void Zeilen(Buchungsentwurf& e, Splittentwurf& z, std::initializer_list<std::tuple<const char*, const char*, const char*>> zeilen)
    {
        // Selects the split rules; the S cases all come through here.
        e.Registerkarte = 1;
        int n = 0;
        for (const auto& [konto, soll, haben] : zeilen)
            z.ZeileAnfügen(QString::fromUtf8(konto), soll ? Variant(Eur(soll)) : Variant::null(),
                           haben ? Variant(Eur(haben)) : Variant::null(), QStringLiteral("Zeile %1").arg(++n));
    }
};

// One rule and the draft that breaks it. The defaults describe a plain box with an OK button, so
// only warnings and mandatory fields need to give more.
struct Fall {
    const char* name;
    // Runs after the draft is made and may change the draft, the split lines, the client status or
    // the settings.
    std::function<void(Buchungsentwurf&, Splittentwurf&)> vorbereiten;
    QString text;   // empty: the booking is accepted without a box
    QString titel;  // empty: the program's title
    int flags = vbOKOnly;
    // The reply given to the box. For the warnings it is Yes, which means going back to correct
    // the entry, so the booking is refused.
    int antwort = vbOK;
    // Empty where the refusal names no control, as with the cash warning and the VAT number rules.
    QString fokus;
};

// Every row runs the full save, not just the check, so that a refusal can be shown to leave the
// data as it was. A row must break a single rule: a second broken one could bring another box or
// hide the one meant.
TEST_F(PruefungTest, JedeRegelMitMeldungTitelKnöpfenUndFokus)
{
    using E = Buchungsentwurf;
    using Z = Splittentwurf;
    const QString pflicht = QStringLiteral("Buchen / Pflichtfeld");
    // The second button, No, is the default of these warnings. Yes returns to the entry and No
    // saves anyway.
    const int warnung = vbYesNo | vbExclamation | vbDefaultButton2;
    // Shared by both S3 rows; the currency row puts a further paragraph between this text and the
    // ending.
    const QString fremdZeilen = QStringLiteral("Die Buchungszeilen müssen in jeder Zeile 1 Sachkonto und\r"
                                               "entweder einen Betrag im Soll oder im Haben enthalten!");
    const std::vector<Fall> fälle{
        {"P2 Datum außerhalb", [](E& e, Z&) { e.Belegdatum = Variant(Date::fromYmd(2023, 12, 31)); },
         QStringLiteral("Das Datum ist nicht im Geschäftjahr\r01.01.2024 - 31.12.2024"), {}, vbOKOnly, vbOK,
         QStringLiteral("TDBDate1(0)")},
        {"N1 Ausgangskonto", [](E& e, Z&) { e.Konto[0].clear(); e.Konto[1].clear(); },
         QStringLiteral("Das Konto für das Ausgangskonto fehlt!") + Korrektur, {}, vbOKOnly, vbOK, QStringLiteral("KontoAusgang")},
        {"N1 Gegenkonto", [](E& e, Z&) { e.Konto[1].clear(); },
         QStringLiteral("Das Konto für das Gegenkonto fehlt!") + Korrektur, {}, vbOKOnly, vbOK, QStringLiteral("KontoGegen")},
        {"N2 gleiche Konten", [](E& e, Z&) { e.Konto[1] = QStringLiteral("1200"); e.Brutto = Variant::null(); },
         QStringLiteral("Die Angaben Ausgangs- und Gegenkonto müssen unterschiedlich sein!") + Korrektur, {}, vbOKOnly, vbOK,
         QStringLiteral("KontoAusgang")},
        {"N3 leerer Bruttobetrag", [](E& e, Z&) { e.Brutto = Variant::null(); },
         QStringLiteral("Der Bruttobetrag fehlt noch!") + Ergänzung, {}, vbOKOnly, vbOK, QStringLiteral("TDBNumber1(0)")},
        {"N4 USt ohne Konto", [](E& e, Z&) { e.Konto[2].clear(); e.KontoText[2].clear(); },
         QStringLiteral("Für den USt-Betrag ist kein USt-Konto angegeben!") + Korrektur, {}, vbOKOnly, vbOK, QStringLiteral("KontoUSt")},
        {"N5 Konto ohne USt", [](E& e, Z&) { e.UStBetrag = Variant(Currency()); },
         QStringLiteral("Für das USt-Konto ist kein USt-Betrag angegeben!") + Korrektur, {}, vbOKOnly, vbOK,
         QStringLiteral("TDBNumber1(0)")},
        {"N6 negative USt", [](E& e, Z&) { e.UStBetrag = Variant(Eur("-5,00")); },
         QStringLiteral("Der USt-Betrag ist als Minuswert angegeben!") + Korrektur, {}, vbOKOnly, vbOK, QStringLiteral("TDBNumber1(0)")},
        {"N6 Gutschrift besteht", [](E& e, Z&) { e.Brutto = Variant(Eur("-119,00")); BetraegeBerechnen(e, 0); }, {}, {}, vbOKOnly, vbOK, {}},
        {"N7 Ausgabe mit Mehrwertsteuerkonto", [](E& e, Z&) { e.EA = true; e.Konto[0] = QStringLiteral("1200"); e.Konto[1] = QStringLiteral("4400"); },
         QStringLiteral("Warnung! Es wird eine Einnahme mit einem Vorsteuerkonto\rbzw. Ausgabe mit einem Mehrwertsteuerkonto "
                        "bebucht!\r\rMöchten Sie die Eingabe korrigieren?"),
         QStringLiteral("USt-Seite prüfen"), warnung, vbYes, QStringLiteral("KontoUSt")},
        {"N8 Barkasse ins Minus", [](E& e, Z&) {
             // With EA set the money leaves the cash account, which is what takes its balance
             // below zero.
             e.EA = true;
             // The VAT account is replaced too: with the one the draft brings, an outgoing booking
             // raises the N7 warning, and the single scripted answer would go to the wrong box.
             e.Konto = {QStringLiteral("1000"), QStringLiteral("4400"), QStringLiteral("1576")};
             e.KontoText = {QStringLiteral("1000 Barkasse"), QStringLiteral("4400"), QStringLiteral("1576")};
         },
         QStringLiteral("Warnung! Der Bestand für ein Kassenkonto (Barkasse) wird ins Minus gehen!\r\r"
                        "Möchten Sie die Eingabe korrigieren?"),
         QStringLiteral("Minus-Prüfung Kasse-Konto"), warnung, vbYes, {}},
        {"N9 Kostenstelle fehlt", [](E& e, Z&) { OffenerMandant().BuchungnurmitvorhandenerKostenstelle = true; e.Kostenstelle = QStringLiteral("77"); },
         QStringLiteral("Die angegebene Kostenstelle ist nicht vorhanden!") + Korrektur, {}, vbOKOnly, vbOK, QStringLiteral("Kosten")},
        {"N10 Bestandskonto", [](E& e, Z&) {
             // The lock concerns the account and not the cost centre, so the case uses 5, which
             // exists and has no project dates.
             OffenerMandant().BuchungKostenstelleBestandskontoSperre = true;
             e.Kostenstelle = QStringLiteral("5");
             // The bank account 1200 moves to the counter side, where it meets the cost centre.
             // The VAT account is left empty.
             e.Konto = {QStringLiteral("8400"), QStringLiteral("1200"), QString()};
             e.KontoText = e.Konto;
             // Zero, because a VAT amount with no VAT account would break rule N4 as well.
             e.UStBetrag = Variant(Currency());
         },
         QStringLiteral("Eine Kostenstellen-Buchung auf ein Bestandskonto wurde gesperrt!") + Korrektur, {}, vbOKOnly, vbOK,
         QStringLiteral("Kosten")},
        {"N11 Projektdaten", [](E& e, Z&) { OffenerMandant().BuchungKostenstelleProjektDatumPrüfen = true; e.Kostenstelle = QStringLiteral("6"); },
         QStringLiteral("Das Buchungsdatum liegt nicht im Bereich der Projektdaten für die angegebene Kostenstelle.\r\r"
                        "Pojektstart: 01.06.2024  Projektende: ") + Korrektur,
         {}, vbOKOnly, vbOK, QStringLiteral("Kosten")},
        {"N12 12A ist keine Zahl", [](E& e, Z&) { e.Kostenstelle = QStringLiteral("12A"); },
         QStringLiteral("Die Kostenstelle kann nicht in einen passenden numerischen Wert umgesetzt werden!\r\n"
                        "Je nach Einstellung sind maximal 10 Stellen zulässig!") + Korrektur,
         {}, vbOKOnly, vbOK, QStringLiteral("Kosten")},
        {"N14 Bemerkung Pflicht", [](E&, Z&) { Pflicht(3); },
         QStringLiteral("Die Angabe Bemerkung ist als Pflichtfeld deklariert.") + Korrektur, pflicht, vbOKOnly | vbInformation, vbOK,
         QStringLiteral("TDBText1(3)")},
        {"N14 verborgene Bemerkung", [](E& e, Z&) { Pflicht(3); e.PflichtfeldSichtbar[3] = false; }, {}, {}, vbOKOnly, vbOK, {}},
        {"N14 eigener Text", [](E& e, Z&) { Pflicht(0, QStringLiteral("Ohne Beleg geht nichts")); e.Belegnummer.clear(); },
         QStringLiteral("Ohne Beleg geht nichts"), pflicht, vbOKOnly | vbInformation, vbOK, QStringLiteral("BelegNummer(0)")},
        {"N14 Platzhalter füllt den Text", [](E& e, Z&) { Pflicht(2); e.Buchungstext = QStringLiteral("{Jahr}"); }, {}, {}, vbOKOnly, vbOK, {}},
        {"N15 kein zugelassenes Konto", [](E& e, Z&) {
             // The draft's own accounts carry no permission, so the VAT number alone is enough to
             // be refused.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrZulassen"), QStringLiteral("1"));
             e.UStIdNr = QStringLiteral("ATU12345678");
         },
         QStringLiteral("Die Prüfung auf zugelassene Konten für Buchungen mit UStIdNr hat leider\r"
                        "keine Buchungs-Konten ergeben, für die eine Freigabe vorliegt.") + Korrektur, {}, vbOKOnly, vbOK, {}},
        {"N15 ein zugelassenes Konto genügt", [](E& e, Z&) {
             // Only 8125 is flagged as allowed and 1200 is not: a single permitted account lets
             // the whole booking pass.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrZulassen"), QStringLiteral("1"));
             e.UStIdNr = QStringLiteral("ATU12345678");
             e.Konto = {QStringLiteral("1200"), QStringLiteral("8125"), QString()};
             e.KontoText = e.Konto;
             // The VAT account was emptied above, so its amount has to go to zero too.
             e.UStBetrag = Variant(Currency());
         },
         {}, {}, vbOKOnly, vbOK, {}},
        {"N16 gesperrtes Konto ohne UStIdNr", [](E&, Z&) { EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrSperre"), QStringLiteral("1")); },
         QStringLiteral("Die Prüfung auf Sperr-Konten für Buchungen ohne UStIdNr hat leider\r"
                        "Buchungs-Konten ergeben, für die eine Sperre vorliegt.") + Korrektur, {}, vbOKOnly, vbOK, {}},
        {"N16 mit UStIdNr besteht", [](E& e, Z&) {
             // The draft still has the locked account 8400 that the row before was refused for; a
             // VAT number of any form lifts this lock.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrSperre"), QStringLiteral("1"));
             e.UStIdNr = QStringLiteral("ATU1");
         },
         {}, {}, vbOKOnly, vbOK, {}},
        {"N17 gesperrte Kennung", [](E& e, Z&) {
             // The number is typed in small letters and still matches: its country code is raised
             // to capitals before the comparison.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrKennungSperre"), QStringLiteral("DE"));
             e.UStIdNr = QStringLiteral("de123456789");
         },
         QStringLiteral("Die angegebene UStIdNr ist als gesperrte Kennung eingetragen.") + Korrektur, {}, vbOKOnly, vbOK, {}},
        {"N17 Kennung klein gespeichert sperrt nie", [](E& e, Z&) {
             // The stored code is compared as it stands, so a small "de" never equals the
             // capitalised start of the number, and the booking passes.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrKennungSperre"), QStringLiteral("de"));
             e.UStIdNr = QStringLiteral("de123456789");
         },
         {}, {}, vbOKOnly, vbOK, {}},
        {"S1 eine Zeile", [](E& e, Z& z) { Zeilen(e, z, {{"1200", "10,00", nullptr}}); },
         QStringLiteral("Für eine Splittbuchung werden mindestens 2 Zeilen benötigt!") + Ergänzung, {}, vbOKOnly, vbOK,
         QStringLiteral("TDBGrid2")},
        {"S2 Summen differieren", [](E& e, Z& z) { Zeilen(e, z, {{"1200", "100,00", nullptr}, {"8400", nullptr, "99,99"}}); },
         QStringLiteral("Die Buchungssummen Soll und Haben der Splittzeilen differieren!") + Korrektur, {}, vbOKOnly, vbOK,
         QStringLiteral("TDBGrid2")},
        {"S2 auch unterhalb der Anzeige", [](E& e, Z& z) { Zeilen(e, z, {{"1200", "100,004", nullptr}, {"8400", nullptr, "100,00"}}); },
         QStringLiteral("Die Buchungssummen Soll und Haben der Splittzeilen differieren!") + Korrektur, {}, vbOKOnly, vbOK,
         QStringLiteral("TDBGrid2")},
        {"S3 Zeile ohne Konto", [](E& e, Z& z) { Zeilen(e, z, {{"1200", "10,00", nullptr}, {"", nullptr, "10,00"}}); },
         fremdZeilen + Korrektur, {}, vbOKOnly, vbOK, QStringLiteral("TDBGrid2")},
        {"S3 Fremdwährung", [](E& e, Z& z) {
             // The lines balance at 10,00 in the main currency, so the sum rule is met and only
             // the currency columns are left to complain about.
             Zeilen(e, z, {{"1200", "10,00", nullptr}, {"8400", nullptr, "10,00"}});
             e.Währung = QStringLiteral("USD");
             // Lines count from 1 here, so this is the credit line for 8400.
             z.Setzen(2, Splittentwurf::HabenW, Variant::null());
         },
         fremdZeilen + QStringLiteral("\r\rBei Fremdwährungsbuchungen müssen, außer bei Rundungs-\rdifferenzen, auch die "
                                      "Währungsspalten einen Betrag enthalten!") + Korrektur,
         {}, vbOKOnly, vbOK, QStringLiteral("TDBGrid2")},
        {"S4 Kostenstelle fehlt", [](E& e, Z& z) {
             // The single-booking switch of N9 governs split lines as well, but with a message and
             // focus of its own.
             OffenerMandant().BuchungnurmitvorhandenerKostenstelle = true;
             Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}});
             z.Setzen(1, Splittentwurf::Kostenstelle, Variant(QStringLiteral("77")));
         },
         QStringLiteral("Die angegebene Kostenstelle in einer der Splittbuchungszeilen ist nicht vorhanden!") + Korrektur, {},
         vbOKOnly, vbOK, QStringLiteral("TDBGrid2")},
        {"S5 Bestandskonto", [](E& e, Z& z) {
             OffenerMandant().BuchungKostenstelleBestandskontoSperre = true;
             Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}});
             z.Setzen(2, Splittentwurf::Kostenstelle, Variant(QStringLiteral("5")));
         },
         QStringLiteral("Die angegebene Kostenstelle in einer der Splittbuchungszeilen für ein Bestandskonto wurde gesperrt!") + Korrektur,
         {}, vbOKOnly, vbOK, QStringLiteral("TDBGrid2")},
        {"S6 Projektdaten", [](E& e, Z& z) {
             OffenerMandant().BuchungKostenstelleProjektDatumPrüfen = true;
             Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}});
             // Placed on the cost account 4400, so that only the project start of 1 June 2024
             // stands against the booking date.
             z.Setzen(1, Splittentwurf::Kostenstelle, Variant(QStringLiteral("6")));
         },
         QStringLiteral("Das Buchungsdatum liegt nicht im Bereich der Projektdaten für eine der\r"
                        "in einer Splittbuchungszeile angegebenen Kostenstelle.") + Korrektur,
         {}, vbOKOnly, vbOK, QStringLiteral("TDBGrid2")},
        {"S7 Belegnummer", [](E& e, Z& z) { Pflicht(0); e.Belegnummer.clear(); Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}}); },
         QStringLiteral("Die Belegnummer ist als Pflichtfeld deklariert.") + Korrektur, pflicht, vbOKOnly | vbInformation, vbOK,
         QStringLiteral("BelegNummer(1)")},
        {"S8 Identnummer", [](E& e, Z& z) { Pflicht(1); Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}}); },
         QStringLiteral("Die Identnummer ist als Pflichtfeld deklariert.") + Korrektur, pflicht, vbOKOnly | vbInformation, vbOK,
         QStringLiteral("TDBText1(1)")},
        {"S9 erste Zeile ohne Text", [](E& e, Z& z) {
             Pflicht(7);
             Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}});
             z.Setzen(1, Splittentwurf::Buchungstext, Variant::null());
         },
         QStringLiteral("Der Buchungstext in der 1.Splittzeile ist als Pflichtfeld deklariert.") + Korrektur, pflicht,
         vbOKOnly | vbInformation, vbOK, QStringLiteral("TDBGrid2")},
        {"S10 Folgezeile ohne Text", [](E& e, Z& z) {
             Pflicht(8);
             Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}});
             z.Setzen(2, Splittentwurf::Buchungstext, Variant::null());
         },
         QStringLiteral("Der Buchungstext in den Folgezeilen ist als Pflichtfeld deklariert.") + Korrektur, pflicht,
         vbOKOnly | vbInformation, vbOK, QStringLiteral("TDBGrid2")},
        {"S11 kein zugelassenes Konto", [](E& e, Z& z) {
             // Neither 4400 nor 1200 is flagged as allowed, so a split booking with a VAT number
             // finds no permitted line.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrZulassen"), QStringLiteral("1"));
             e.UStIdNr = QStringLiteral("ATU1");
             Zeilen(e, z, {{"4400", "10,00", nullptr}, {"1200", nullptr, "10,00"}});
         },
         QStringLiteral("Die Prüfung auf zugelassene Konten für Buchungen mit UStIdNr hat leider\r"
                        "keine Buchungs-Konten ergeben, für die eine Freigabe vorliegt.") + Korrektur, {}, vbOKOnly, vbOK, {}},
        {"S11 eine zugelassene Zeile genügt", [](E& e, Z& z) {
             // 8336 on the credit side is allowed and carries the booking, although 1200 is not.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrZulassen"), QStringLiteral("1"));
             e.UStIdNr = QStringLiteral("ATU1");
             Zeilen(e, z, {{"1200", "10,00", nullptr}, {"8336", nullptr, "10,00"}});
         },
         {}, {}, vbOKOnly, vbOK, {}},
        {"S12 gesperrtes Konto", [](E& e, Z& z) {
             // One locked line is enough to refuse the booking: 8400 is locked, 1200 is not, and
             // the draft has no VAT number.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrSperre"), QStringLiteral("1"));
             Zeilen(e, z, {{"1200", "10,00", nullptr}, {"8400", nullptr, "10,00"}});
         },
         QStringLiteral("Die Prüfung auf Sperr-Konten für Buchungen ohne UStIdNr hat leider\r"
                        "Buchungs-Konten ergeben, für die eine Sperre vorliegt.") + Korrektur, {}, vbOKOnly, vbOK, {}},
        {"S13 gesperrte Kennung", [](E& e, Z& z) {
             // Only the country code at the start counts, so a number as short as "DE1" is caught.
             EinstellungSchreiben(QStringLiteral("BuchmaskeUStIdNrKennungSperre"), QStringLiteral("DE"));
             e.UStIdNr = QStringLiteral("DE1");
             Zeilen(e, z, {{"1200", "10,00", nullptr}, {"4400", nullptr, "10,00"}});
         },
         QStringLiteral("Die angegebene UStIdNr ist als gesperrte Kennung eingetragen.") + Korrektur, {}, vbOKOnly, vbOK, {}},
    };
    // A fatal assertion inside a helper only leaves the helper; this wrapper ends the test as
    // well, before the rows run without their voucher numbers.
    ASSERT_NO_FATAL_FAILURE(Kreis(0, QStringLiteral("A-1"), false));
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        Grundzustand();
        Buchungsbearbeitung b;
        Splittentwurf z;
        Buchungsentwurf e;
        {
            // An empty script of its own covers the making of the draft and ends with this block,
            // so the script below records only the boxes of the save.
            Testskript s;
            e = NeueBuchung(b, z);
        }
        // Has to come after the draft is made, which it alters, and before the check context is
        // read, so that switches set by the row are seen.
        f.vorbereiten(e, z);
        // The stored data is noted after the preparation, since preparing may write settings
        // itself.
        const QStringList vorher = Bestand();
        // The last voucher numbers are noted too: a refused booking must not use one up.
        const auto kreise = OffenerMandant().LetzteBelegnummern;
        const bool angenommen = f.text.isEmpty();
        // An accepted booking gets no answers, as no box is expected; a refused one gets exactly
        // the reply of its row.
        Testskript s(angenommen ? std::vector<int>{} : std::vector<int>{f.antwort});
        const Prüfergebnis r = b.Speichern(e, z, PrüfkontextLesen());
        EXPECT_EQ(r.Angenommen, angenommen);
        if (angenommen) {
            EXPECT_TRUE(s.gezeigt().empty());
            // An accepted booking has been written, so the comparisons below for a refusal do not
            // apply to it.
            continue;
        }
        // Fatal, as the next line reads the first box. It also rules out a second box after the
        // first.
        ASSERT_EQ(s.gezeigt().size(), 1u);
        const GezeigteMeldung& m = s.gezeigt()[0];
        EXPECT_EQ(m.text, f.text);
        // An empty title in the row stands for the default title of the program, asked from
        // MeldungsTitel and not written out here.
        EXPECT_EQ(m.titel, f.titel.isEmpty() ? MeldungsTitel({}) : f.titel);
        EXPECT_EQ(m.flags, f.flags);
        EXPECT_EQ(r.Fokus, f.fokus);
        EXPECT_EQ(Bestand(), vorher) << "nothing written";
        EXPECT_EQ(OffenerMandant().LetzteBelegnummern, kreise);
        // After a refusal the entry is still open. It is cancelled under a new script, before the
        // next row starts its own.
        Testskript still;
        b.Abbrechen(z);
    }
}

// The other side of the N7 row: the same outgoing booking with a sales VAT account, but the
// question whether to correct it is answered with No. The save then goes through, and the journal
// row found by LfdNr shows the unusual side as entered.
TEST_F(PruefungTest, WarnungenLassenSichÜberstimmen)
{
    Testskript s({vbNo});
    Buchungsbearbeitung b;
    Splittentwurf z;
    Buchungsentwurf e = NeueBuchung(b, z);
    e.EA = true;
    e.Konto[1] = QStringLiteral("4400");
    EXPECT_TRUE(b.Speichern(e, z, PrüfkontextLesen()).Angenommen);
    EXPECT_EQ(Wert(QStringLiteral("SELECT EA FROM Journal WHERE LfdNr = ?"), {Variant(e.LfdNr)}), Variant(true));
}

// Calls BuchungPrüfen without saving. The check leaves the draft's inputs as typed and puts the
// values meant for writing into separate fields, those ending in Wert, which are compared here.
TEST_F(PruefungTest, VorbereitungSetztVorlageKostenstelleUndText)
{
    struct Fall {
        const char* nrText;
        const char* gebunden;
        Variant erwartet;
    };
    // A typed template number counts only with a chosen entry behind it: "12" without one gives
    // Null, "5" with one gives 5. "0" is the exception and is kept as 0 by its text alone, while
    // an empty field gives Null.
    const Fall fälle[] = {{"", "", Variant::null()}, {"0", "", Variant(int16_t(0))}, {"12", "", Variant::null()}, {"5", "5", Variant(int16_t(5))}};
    Prüfkontext k = PrüfkontextLesen();
    for (const Fall& f : fälle) {
        Buchungsentwurf e;
        Füllen(e, "1200", "8400", "1776", "119,00");
        // The date must lie in the business year 2024, or the date rule refuses the draft before
        // anything is derived.
        e.Belegdatum = Variant(Date::fromYmd(2024, 5, 1));
        e.VorlageNrText = QString::fromUtf8(f.nrText);
        e.VorlageNrGebunden = QString::fromUtf8(f.gebunden);
        Testskript s;
        // An empty split draft will do, as this booking is not switched to split lines.
        ASSERT_TRUE(BuchungPrüfen(e, Splittentwurf(), k).Angenommen);
        EXPECT_EQ(e.VorlagennummerWert, f.erwartet) << f.nrText;
    }

    // A text key of four characters keeps the first four; a numeric key takes the number.
    Mandantstatus& m = OffenerMandant();
    Buchungsentwurf e;
    Füllen(e, "1200", "8400", "1776", "119,00");
    e.Belegdatum = Variant(Date::fromYmd(2024, 5, 1));
    e.Kostenstelle = QStringLiteral("ABCDEF");
    m.KostenstelleAlsText = true;
    // With a text key the length cuts without a message: "ABCDEF" becomes "ABCD".
    m.KostenstellenLänge = 4;
    Testskript s;
    ASSERT_TRUE(BuchungPrüfen(e, Splittentwurf(), k).Angenommen);
    EXPECT_EQ(e.KostenstelleWert, Variant(QStringLiteral("ABCD")));
    // Back to numeric keys. The letters have to be replaced by 42 as well, since a numeric key
    // refuses text, as the N12 row shows.
    m.KostenstelleAlsText = false;
    m.KostenstellenLänge = 10;
    e.Kostenstelle = QStringLiteral("42");
    ASSERT_TRUE(BuchungPrüfen(e, Splittentwurf(), k).Angenommen);
    // Compared as a number, so the test does not depend on the type the value is held in.
    EXPECT_EQ(e.KostenstelleWert.toDouble(), 42.0);

    // The booking text is cut to its field, the draft keeps it whole.
    e.Buchungstext = QString(60, u'x');
    ASSERT_TRUE(BuchungPrüfen(e, Splittentwurf(), k).Angenommen);
    EXPECT_EQ(e.BuchungstextWert.size(), 50);
    EXPECT_EQ(e.Buchungstext.size(), 60);
}

// Replaces the placeholders for one draft on different dates. The names are matched without regard
// to case, may occur more than once in a text and take an offset such as -1 or +1. The account
// placeholders read the numbers from Konto and the names from KontoBezeichnung.
TEST_F(PruefungTest, PlatzhalterNachDeutschenRegeln)
{
    Buchungsentwurf e;
    Füllen(e, "1200", "8400", "1776", "119,00");
    // Names unlike the numbers, so that {GegKto}, which gives "Erlöse 19 %", can be told from
    // {GegKtoNr}, which gives 8400.
    e.KontoBezeichnung = {QStringLiteral("Bank"), QStringLiteral("Erlöse 19 %"), QStringLiteral("Umsatzsteuer 19 %")};
    struct Fall {
        Date datum;
        const char* text;
        const char* erwartet;
    };
    // Mid-January makes the steps back cross the year: one month before is Dez, {Mon/Jahr-1} is
    // 12.2023 and the quarter before the first is 4.
    const Date jan = Date::fromYmd(2024, 1, 15);
    // The week follows ISO counting: 15 January 2024 is in week 3, and 30 December 2024 already
    // belongs to week 1 of the next year. On 31 March 2023, {Monat-1} is expected to give Mär.
    const Fall fälle[] = {
        {jan, "{Monat-1}", "Dez"},          {jan, "{Jahr-1}", "2023"},        {jan, "{Mon/Jahr-1}", "12.2023"},
        {jan, "{Quartal-1}", "4"},           {jan, "{Mon/Jahr}", "01.2024"},   {jan, "{monat}", "Jan"},
        {jan, "{jahr} und {JAHR}", "2024 und 2024"},                         {jan, "{Monat+1}", "Feb"},
        {jan, "{KW}", "3"},                  {jan, "{KW-1}", "2"},             {jan, "{Quartal+1}", "2"},
        {Date::fromYmd(2023, 3, 31), "{Monat-1}", "Mär"},
        {Date::fromYmd(2024, 12, 30), "{KW}", "1"},
        {jan, "{GegKto} / {GegKtoNr} / {UStKto} / {UStKtoNr}", "Erlöse 19 % / 8400 / Umsatzsteuer 19 % / 1776"},
        {jan, "{SHKonten}", "S:1200 an H:8400 / H:1776"},
        {jan, "ohne", "ohne"},
    };
    for (const Fall& f : fälle) {
        e.Belegdatum = Variant(f.datum);
        e.Buchungstext = QString::fromUtf8(f.text);
        // Set to false for each row, so a true left from the row before cannot pass for a result.
        bool ersetzt = false;
        EXPECT_EQ(PlatzhalterErsetzen(e, ersetzt), QString::fromUtf8(f.erwartet)) << f.text;
        // The flag reports whether anything was replaced; "ohne" is the one text in the table with
        // no placeholder.
        EXPECT_EQ(ersetzt, QString::fromUtf8(f.text) != QLatin1String("ohne"));
    }
    // EA swaps the sides: 1200 moves from debit to credit, and the counter and VAT accounts go to
    // debit.
    e.EA = true;
    e.Buchungstext = QStringLiteral("{SHKonten}");
    bool ersetzt = false;
    EXPECT_EQ(PlatzhalterErsetzen(e, ersetzt), QStringLiteral("S:8400 / S:1776 an H:1200"));
    // Without a VAT account its part is left out together with the separator.
    e.Konto[2].clear();
    EXPECT_EQ(PlatzhalterErsetzen(e, ersetzt), QStringLiteral("S:8400 an H:1200"));
}

// Covers both parts of the VAT number rules: the account lists read from the flags that SetUp puts
// on the accounts, and the comparison of the country code.
TEST_F(PruefungTest, KontenlistenDerUStIdNrRegeln)
{
    // Each account stands between bars, with one at both ends, so a search for "|8125|" cannot hit
    // a part of a longer number.
    EXPECT_EQ(UStIdNrZulassenKontenLesen(), QStringLiteral("|8125|8336|"));
    EXPECT_EQ(UStIdNrSperreKontenLesen(), QStringLiteral("|8400|"));
    db().Execute(QStringLiteral("UPDATE Konten SET UStIdNrSperre = False"));
    // With no account flagged the list is empty, without a lone bar.
    EXPECT_EQ(UStIdNrSperreKontenLesen(), QString());

    struct Fall {
        const char* nummer;
        const char* kennung;
        bool gesperrt;
    };
    // Only the start of the number is raised to capitals: "de123456789" is caught by "DE", but
    // "DE1" is not caught by "de". A number shorter than the code, or an empty one, is never
    // locked.
    const Fall fälle[] = {{"de123456789", "DE", true}, {"DE1", "de", false}, {"D", "DE", false}, {"", "DE", false},
                          {"ATU1", "DE", false}};
    for (const Fall& f : fälle) {
        // A locked code shows its box inside the check, so that row needs an answer; the others
        // must get by without one.
        Testskript s(f.gesperrt ? std::vector<int>{vbOK} : std::vector<int>{});
        EXPECT_EQ(UStIdNrKennungPrüfen(QString::fromUtf8(f.nummer), QString::fromUtf8(f.kennung)), f.gesperrt) << f.nummer;
    }
}

}  // namespace
