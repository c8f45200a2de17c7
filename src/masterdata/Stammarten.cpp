/*
 * Holds the fixed descriptions from which one master-data window serves seven kinds of record. A
 * kind's code leads to its table, key, titles and tab pages, and the same code selects its tools,
 * control names, account pickers and grid drop-downs. The descriptions are built once on first use
 * and then only read, while the lists chosen by code are put together anew on each call. Tab
 * numbers, option-set indexes and control names tie the tables together, so a change in one
 * usually needs its counterpart in another.
 */
#include "masterdata/Stammarten.h"

#include <QRegularExpression>

namespace {

// The UTF-16 literals keep umlauts intact whatever narrow character set the compiler uses; the
// text must end with a zero character.
QString S(const char16_t* t) { return QString::fromUtf16(t); }

// Texts a kind does not set stay empty, and that goes together with the tool band: cost centres
// and tax codes have no Druckprojekt and get no "Drucken" tool, the client has no Listenprojekt
// and gets no "Listen" tool. The order of the blocks is the order in which Stammarten() lists the
// kinds.
std::vector<Stammart> artenBauen()
{
    std::vector<Stammart> a;
    {
        Stammart k;
        k.Code = StammArtCode::Konten;
        k.Tabelle = S(u"Konten");
        k.Schlüsselfeld = S(u"KontoNr");
        k.INISektion = S(u"Kontenmaske");
        k.Fenstertitel = S(u"Konten");
        k.Symbolname = S(u"Konten");
        k.Listenlayout = S(u"Kontenliste");
        k.Anzeigefeld = S(u"Bezeichnung");
        k.Druckprojekt = S(u"KontoKarte");
        k.Listenprojekt = S(u"Konto");
        k.Protokolltabelle = S(u"ProtokollKonten");
        k.ProtokollSchlüsselfeld = S(u"KontoNr");
        k.Hauptfensterbefehl = S(u"StammdatenKonten");
        k.Benutzerrecht = 34;
        k.Hilfekontext = 310;
        // The first number of each pair counts the captions of TabBeschriftungen from 1, so 1, 2
        // and 3 are the general, year-value and other pages of an account. Moving a caption there
        // means renumbering here.
        k.Seiten = {{1, 1}, {2, 2}, {3, 3}};
        k.TabTooltip = S(u"Umschalten zwischen allgemeinen Angaben, Jahreswerten und sonstigen Angaben");
        // The key is the same tab number as in Seiten: 2 puts the picture on the year-value tab.
        k.TabBilder = {{2, S(u"Prüfen32.ico")}};
        a.push_back(k);
    }
    {
        Stammart k;
        k.Code = StammArtCode::Vorlagen;
        k.Tabelle = S(u"Buchungsvorlagen");
        k.Schlüsselfeld = S(u"Nr");
        k.INISektion = S(u"Vorlagenmaske");
        k.Fenstertitel = S(u"Vorlagen");
        k.Symbolname = S(u"Vorlagen");
        k.Listenlayout = S(u"Vorlagenliste");
        k.Anzeigefeld = S(u"Buchungstext");
        k.Druckprojekt = S(u"Vorlage");
        k.Listenprojekt = S(u"Vorl");
        k.Protokolltabelle = S(u"ProtokollBuchungsvorlagen");
        k.ProtokollSchlüsselfeld = S(u"Nr");
        k.Hauptfensterbefehl = S(u"StammdatenVorlagen");
        k.Benutzerrecht = 36;
        k.Hilfekontext = 330;
        k.Seiten = {{4, 8}, {5, 9}, {6, 10}};
        k.TabTooltip = S(u"Umschalten zwischen allgemeinen Buchungsangaben, Dauer- u. Splittbuchungen");
        k.TabBilder = {{5, S(u"Dauerbuchungen32.ico")}, {6, S(u"Splittbuchung32.ico")}};
        a.push_back(k);
    }
    {
        Stammart k;
        k.Code = StammArtCode::Anlagen;
        k.Tabelle = S(u"Anlagen");
        k.Schlüsselfeld = S(u"Nr");
        k.INISektion = S(u"Anlagenmaske");
        k.Fenstertitel = S(u"Anlagen");
        k.Symbolname = S(u"Anlagen");
        k.Listenlayout = S(u"Anlagenliste");
        k.Anzeigefeld = S(u"Suchname");
        k.Druckprojekt = S(u"Anlage");
        k.Listenprojekt = S(u"Anlg");
        k.Protokolltabelle = S(u"ProtokollAnlagen");
        k.ProtokollSchlüsselfeld = S(u"Nr");
        k.Hauptfensterbefehl = S(u"StammdatenAnlagegüter");
        k.Benutzerrecht = 37;
        k.Hilfekontext = 340;
        // Tabs 10 and 11 come after the single-page kinds because their captions stand later in
        // TabBeschriftungen; the numbers need not follow the order of the kinds.
        k.Seiten = {{10, 19}, {11, 20}};
        k.TabTooltip = S(u"Umschalten zwischen allgemeinen Angaben u. der AfA-Tabelle");
        k.TabBilder = {{11, S(u"Abschreibungen32.ico")}};
        a.push_back(k);
    }
    {
        Stammart k;
        k.Code = StammArtCode::Kostenstellen;
        k.Tabelle = S(u"Kostenstellen");
        k.Schlüsselfeld = S(u"Kostenstelle");
        k.INISektion = S(u"Kostenstellenmaske");
        k.Fenstertitel = S(u"Kostenstellen");
        k.Symbolname = S(u"Kosten");
        k.Listenlayout = S(u"Kostenstellenliste");
        k.Anzeigefeld = S(u"Text");
        k.Listenprojekt = S(u"Kostenstellenliste");
        k.Protokolltabelle = S(u"ProtokollKostenstellen");
        k.ProtokollSchlüsselfeld = S(u"Kostenstelle");
        k.Hauptfensterbefehl = S(u"StammdatenKostenstellen");
        k.Benutzerrecht = 38;
        k.Hilfekontext = 344;
        k.Seiten = {{7, 11}};
        k.TabTooltip = S(u"Allgemeine Kostenstellenangaben");
        a.push_back(k);
    }
    {
        Stammart k;
        k.Code = StammArtCode::UStKuerzel;
        k.Tabelle = S(u"UStKuerzel");
        k.Schlüsselfeld = S(u"Nr");
        k.INISektion = S(u"UStKürzelmaske");
        k.Fenstertitel = S(u"Umsatzsteuerkürzel");
        k.Symbolname = S(u"UStKürzel");
        k.Listenlayout = S(u"UStKürzelliste");
        // The key itself serves as the display field here, so Schlüsselfeld and Anzeigefeld are
        // the same column.
        k.Anzeigefeld = S(u"Nr");
        k.Listenprojekt = S(u"Umsatzsteuerkürzel");
        k.Hauptfensterbefehl = S(u"StammdatenUStKürzel");
        k.Benutzerrecht = 40;
        k.Hilfekontext = 348;
        k.Seiten = {{8, 12}};
        k.TabTooltip = S(u"Allgemeine Umsatzsteuerkürzelangaben");
        a.push_back(k);
    }
    {
        Stammart k;
        k.Code = StammArtCode::Mandant;
        k.Tabelle = S(u"Mandant");
        k.Schlüsselfeld = S(u"MandantNr");
        k.INISektion = S(u"Mandantenmaske");
        k.Fenstertitel = S(u"Mandant");
        k.Symbolname = S(u"Mandant");
        k.Listenlayout = S(u"Mandantliste");
        k.Anzeigefeld = S(u"Suchname");
        k.Druckprojekt = S(u"Mandant");
        k.Hauptfensterbefehl = S(u"StammdatenMandantenAllgemein");
        k.Benutzerrecht = 41;
        k.Hilfekontext = 350;
        k.Seiten = {{9, 13}};
        k.TabTooltip = S(u"Allgemeine Mandantenangaben");
        a.push_back(k);
    }
    {
        Stammart k;
        k.Code = StammArtCode::GWG;
        k.Tabelle = S(u"GWG");
        k.Schlüsselfeld = S(u"Nr");
        k.INISektion = S(u"GWGMaske");
        k.Fenstertitel = S(u"Geringwertige Wirtschaftsgüter");
        k.Symbolname = S(u"Anlagen");
        k.Listenlayout = S(u"GWGListe");
        k.Anzeigefeld = S(u"Suchname");
        k.Druckprojekt = S(u"GWG");
        k.Listenprojekt = S(u"ListeGWG");
        k.Protokolltabelle = S(u"ProtokollGWG");
        k.ProtokollSchlüsselfeld = S(u"Nr");
        k.Hauptfensterbefehl = S(u"GWGBearbeiten");
        // Low-value assets carry the same right number and symbol name as fixed assets, but have
        // their own table, key range and log table.
        k.Benutzerrecht = 37;
        k.Hilfekontext = 342;
        k.Seiten = {{12, 23}};
        a.push_back(k);
    }
    // Derived after the blocks, so a kind added above gets its statement from Tabelle and the two
    // cannot drift apart.
    for (Stammart& k : a)
        k.TabellenSQL = QStringLiteral("SELECT * FROM ") + k.Tabelle;
    return a;
}

// "TDBNumber1(von)" … "TDBNumber1(bis)".
void reihe(QStringList& l, const char* name, int von, int bis)
{
    for (int i = von; i <= bis; ++i)
        l << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

}  // namespace

// The list is built at the first call and lives until the program ends, so references to it and
// the pointers StammartSuchen returns into it stay valid.
const std::vector<Stammart>& Stammarten()
{
    static const std::vector<Stammart> arten = artenBauen();
    return arten;
}

// The result is null for an unknown code, so a code that does not come from the list must be
// checked before use. The caller does not own the object.
const Stammart* StammartSuchen(int16_t code)
{
    for (const Stammart& a : Stammarten())
        if (a.Code == code)
            return &a;
    return nullptr;
}

// Captions of every kind in one list, addressed by the tab numbers in Seiten less one: tab 4, the
// first template page, is element 3. Repeated captions such as "&1-Allgemeines" are separate
// entries because each kind has tabs of its own.
const QStringList& TabBeschriftungen()
{
    static const QStringList t{S(u"&1-Allgemeines"), S(u"&2-Jahreswerte"), S(u"&3-Sonstiges"), S(u"&1-Allgemeines"),
                               S(u"&2-Dauerbuchung"), S(u"&3-Splittbuchung"), S(u"Kostenstellen"),
                               S(u"Umsatzsteuerkürzel"), S(u"Allgemeine Mandanten-Angaben"), S(u"&1-Allgemeines"),
                               S(u"&2-AfA-Tabelle/Wertänderungen"), S(u"Geringwertige Wirtschaftsgüter")};
    return t;
}

// The caption of tab 2 with the year added, for example "&2-Jahreswerte 2024"; its fixed part has
// to match the entry in TabBeschriftungen.
QString JahreswerteTabText(int16_t jahr) { return S(u"&2-Jahreswerte ") + QString::number(jahr); }

// The name is built from the window title, so rewording Fenstertitel also changes the file that is
// asked for. Accounts give "MenuKontenMaske.cb2", or "MenuKontenV29Maske.cb2" when the kind has a
// log.
QString Menüdatei(const Stammart& art)
{
    QString datei = QStringLiteral("Menu") + art.Fenstertitel + QStringLiteral("Maske.cb2");
    // The pattern includes the point, so only the "Maske" directly before the extension is
    // replaced.
    if (art.MitProtokoll())
        datei.replace(QRegularExpression(QStringLiteral("Maske\\."), QRegularExpression::CaseInsensitiveOption),
                      QStringLiteral("V29Maske."));
    return datei;
}

// Tools are joined by "|" and their fields by ";", with the name first, the caption second and the
// tool tip fourth. Neither character may therefore occur inside a text. The order of the appends
// is the order in the band. Names such as "Neu", "Suchen", "Import" and "Schließen" are also what
// the edit-state rules go by, so renaming one here would detach it from them.
QString Werkzeugtext(const Stammart& art)
{
    const int16_t k = art.Code;
    const bool mandant = k == StammArtCode::Mandant;
    QStringList teile;
    teile << S(u"Neu;Neu<F9>;;Neuen Datensatz eingeben;F9");
    teile << S(u"Ändern;Änd&ern;;Aktuellen Datensatz ändern;Alt+E");
    // The client cannot be deleted or searched for, so these two tools and the separator between
    // them are left out together.
    if (!mandant) {
        teile << S(u"Löschen;&Löschen;;Aktuellen Datensatz löschen;Alt+L");
        // An empty entry leaves two bars side by side in the joined text, which stands for a tool
        // without a name, that is a separator.
        teile << QString();
        teile << S(u"Suchen;Suche<F3>;;Datensuche aufrufen;F3");
    }
    if (k == StammArtCode::Konten)
        teile << S(u"Kontoblatt;&Kontoblatt;;Kontoblatt für das aktuelle Konto anzeigen;Alt+K");
    if (k != StammArtCode::Kostenstellen && k != StammArtCode::UStKuerzel)
        teile << S(u"Drucken;&Drucken;;Aktuellen Datensatz einzeln ausdrucken;Alt+D");
    if (!mandant)
        teile << S(u"Listen;Lis&ten;Drucken;Aktuelle Daten als Liste ausdrucken;Alt+T");
    if (k == StammArtCode::Vorlagen) {
        teile << QString();
        teile << S(u"Nr + 1;;PfeilUnten;Vorlagen-Nr mit nächster Vorlage tauschen;");
        teile << S(u"Nr - 1;;PfeilOben;Vorlagen-Nr mit vorheriger Vorlage tauschen;");
    }
    if (k == StammArtCode::Konten)
        teile << S(u"Import;&Import;Import;Kontendaten aus einem Kontenplan importieren;Alt+I");
    if (art.MitProtokoll())
        teile << S(u"Protokoll;P&rotokoll;;Protokollierte Änderungen bzw. Löschungen anzeigen;Alt+P");
    teile << QString();
    teile << S(u"Schließen;;;Arbeitsfenster schließen");
    return teile.join(u'|');
}

// Names the controls that belong to a kind. The numbered controls are arrays used by several
// kinds, split into separate index ranges: TDBNumber1 has 0 … 3 and 26 … 29 for accounts, but 4 …
// 8 for templates. A new control needs an index that no other group holds, otherwise
// FremdeFeldgruppen would report it as foreign to its own kind. An unknown code gives an empty
// list.
QStringList Feldgruppe(int16_t code)
{
    QStringList l;
    switch (code) {
    case StammArtCode::Konten:
        l << S(u"KontoGegen") << S(u"KontoUSt");
        reihe(l, "TDBNumber1", 0, 3);
        reihe(l, "TDBNumber1", 26, 29);
        reihe(l, "TDBText1", 0, 3);
        reihe(l, "Check1", 0, 3);
        // The indexes of SSDBOptSet1 line up with those of Optionssatz_: 0 … 2 for accounts, 3 and
        // 4 for templates, 5 and 6 for assets.
        reihe(l, "SSDBOptSet1", 0, 2);
        l << S(u"TDBText1(26)") << S(u"Check1(11)") << S(u"Check1(12)");
        break;
    case StammArtCode::Vorlagen:
        l << S(u"KontoAusgang");
        reihe(l, "TDBNumber1", 4, 8);
        l << S(u"UStProzentsatz") << S(u"SSDBOptSet1(3)") << S(u"SSDBOptSet1(4)");
        reihe(l, "Check1", 5, 7);
        l << S(u"TDBText1(4)") << S(u"TDBText1(32)");
        break;
    case StammArtCode::Anlagen:
        reihe(l, "TDBNumber1", 17, 25);
        reihe(l, "TDBText1", 20, 22);
        l << S(u"TDBText1(25)") << S(u"TDBDate1(0)") << S(u"TDBDate1(1)") << S(u"SSDBOptSet1(5)") << S(u"SSDBOptSet1(6)")
          << S(u"Check1(9)") << S(u"TDBNumber1(36)") << S(u"TDBText1(33)");
        break;
    case StammArtCode::Kostenstellen:
        l << S(u"TDBNumber1(9)") << S(u"TDBNumber1(10)") << S(u"TDBNumber1(30)") << S(u"TDBText1(5)") << S(u"TDBDate1(2)")
          << S(u"TDBDate1(3)") << S(u"TDBText1(30)") << S(u"TDBText1(31)");
        break;
    case StammArtCode::UStKuerzel:
        l << S(u"TDBNumber1(11)") << S(u"TDBNumber1(12)");
        break;
    case StammArtCode::Mandant:
        reihe(l, "TDBNumber1", 13, 16);
        reihe(l, "TDBText1", 6, 19);
        l << S(u"TDBText1(23)") << S(u"TDBText1(24)") << S(u"Check1(8)");
        break;
    case StammArtCode::GWG:
        l << S(u"TDBText1(27)") << S(u"TDBText1(28)") << S(u"TDBDate1(4)") << S(u"TDBNumber1(31)") << S(u"TDBNumber1(32)");
        break;
    default:
        break;
    }
    return l;
}

QStringList FremdeFeldgruppen(int16_t code)
{
    QStringList l;
    // Without this test an unknown code would differ from every kind and so return the controls of
    // all of them.
    if (!StammartSuchen(code))
        return l;
    for (const Stammart& a : Stammarten())
        if (a.Code != code)
            l << Feldgruppe(a.Code);
    return l;
}

// The stored value stands before its caption in each pair, and the position of a pair is what
// OptionIndex returns, so reordering the pairs shifts the selection. An index outside the table
// gives a shared empty set, which keeps the returned reference valid.
const Optionssatz& Optionssatz_(int index)
{
    static const std::vector<Optionssatz> sätze{
        {S(u"Kontoart"), S(u"Kontoart"), S(u"Kontoart"),
         {{S(u"B"), S(u"Bestan&d")}, {S(u"A"), S(u"Au&fwand")}, {S(u"E"), S(u"&Erlös")}, {S(u"V"), S(u"&Vorsteuer")},
          {S(u"M"), S(u"&MwSt")}, {S(u"S"), S(u"Sonstiges")}}},
        {S(u"Auswertungsart"), S(u"Auswertung"), S(u"Auswertungsart"),
         {{S(u"G"), S(u"&GuV")}, {S(u"B"), S(u"Bilanz")}, {S(u" "), S(u"Ohne")}}},
        {S(u"Auswertungsseite"), S(u"Auswertungsseite"), S(u"Auswertungsseite"),
         {{S(u"E"), S(u"Erlös")}, {S(u"A"), S(u"Aufwand / Aktiva")}, {S(u"P"), S(u"Passiva")},
          {S(u"S"), S(u"Saldenabhängig")}, {S(u" "), S(u"Ohne")}}},
        {S(u"EA"), QString(), S(u"Buchungsseite für das Ausgangskonto"),
         {{S(u"0"), S(u"&Einnahme / Soll")}, {S(u"-1"), S(u"Ausgabe / &Haben")}}},
        {S(u"Rechenart"), QString(), S(u"Rechenart für die Buchungsbeträge"),
         {{S(u"B"), S(u"Brutto")}, {S(u"U"), S(u"Br + USt")}, {S(u"N"), S(u"Netto")}, {S(u"S"), S(u"Ne + USt")}}},
        {S(u"AfAArt"), S(u"AfA-Art"), S(u"AfA-Art"),
         {{S(u"L"), S(u"&Linear")}, {S(u"D"), S(u"&Degressiv")}, {S(u"S"), S(u"Sonstige")}}},
        {S(u"Aufteilungsart"), S(u"Betragsaufteilung 1.Jahr"), QString(),
         {{S(u"V"), S(u"&Volles Jahr")}, {S(u"M"), S(u"&Monatlich")}, {S(u"H"), S(u"&Halbjahr")}}},
    };
    static const Optionssatz leer;
    return index >= 0 && index < int(sätze.size()) ? sätze[size_t(index)] : leer;
}

// The comparison is exact, including letter case, and -1 means that no option matches. An empty
// value finds the blank option at index 2 in "Auswertungsart", but gives -1 in "Kontoart", which
// has no blank option.
int OptionIndex(const Optionssatz& satz, const QString& wert)
{
    for (size_t i = 0; i < satz.Werte.size(); ++i)
        if (satz.Werte[i].Wert == wert)
            return int(i);
    // A blank option also stands for a field stored empty by an earlier version.
    if (wert.isEmpty())
        for (size_t i = 0; i < satz.Werte.size(); ++i)
            if (satz.Werte[i].Wert == QStringLiteral(" "))
                return int(i);
    return -1;
}

// The name is replaced by '' when null because adding null with "+" would make the whole joined
// text null. Account 1200 named Bank shows as "1200 Bank". The blank at the end lets a further
// clause be appended directly, as in KontendropdownSQL.
QString KontensuchlistenSQL()
{
    return QStringLiteral("SELECT Konten.*, (KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung)) AS "
                          "KontoNrBezeichnung FROM Konten ");
}

QString KontendropdownSQL() { return QStringLiteral("SELECT * FROM Konten "); }

// Control, number and data source go together: KontoAusgang with 0 and Data2(0), KontoGegen with 1
// and Data2(1), KontoUSt with 2 and Data2(2). The bound field and the filter depend on the kind,
// however: for assets KontoUSt holds "AlternativKonto" and offers balance-sheet accounts instead
// of tax accounts. Kinds without such a control return an empty list.
std::vector<Kontensuchliste> Kontensuchlisten(int16_t code)
{
    const QString bestand = QStringLiteral("Kontoart IN('B')");
    // This filter and the tax filter below split the six account kinds of Optionssatz_(0) without
    // overlap, so a tax account cannot be chosen as a contra account.
    const QString ohneUSt = QStringLiteral("Kontoart IN('B', 'A', 'E', 'S')");
    const QString ust = QStringLiteral("Kontoart IN('V', 'M')");
    const QString aufwand = QStringLiteral("Kontoart IN('A')");
    const QString l = QStringLiteral("KontenSuchliste");
    const QString a = S(u"KontoAusgang"), g = S(u"KontoGegen"), u = S(u"KontoUSt");
    const QString d0 = S(u"Data2(0)"), d1 = S(u"Data2(1)"), d2 = S(u"Data2(2)");
    switch (code) {
    case StammArtCode::Konten:
        return {{g, 1, S(u"AutomatikPrivat"), d1, S(u"Automatikkonto Privat-Aufteilung"), ohneUSt, l + S(u"Konten1")},
                {u, 2, S(u"AutomatikUST"), d2, S(u"Automatikkonto USt-Aufteilung"), ust, l + S(u"Konten0")}};
    case StammArtCode::Vorlagen:
        return {{a, 0, S(u"Ausgangskonto"), d0, S(u"Ausgangs-Konto"), bestand, l + S(u"Vorlage0")},
                {g, 1, S(u"Gegenkonto"), d1, S(u"Gegen-Konto"), ohneUSt, l + S(u"Vorlage1")},
                {u, 2, S(u"UStKonto"), d2, S(u"Umsatzsteuer-Konto"), ust, l + S(u"Vorlage2")}};
    // The first and third pickers share one last text because they show the same selection of
    // accounts; tax codes likewise reuse the one of the tax picker for accounts.
    case StammArtCode::Anlagen:
        return {{a, 0, S(u"Ausgangskonto"), d0, S(u"Bestands-Konto"), bestand, l + S(u"Vorlage0")},
                {g, 1, S(u"Gegenkonto"), d1, S(u"Aufwands-Konto"), aufwand, l + S(u"Vorlage1")},
                {u, 2, S(u"AlternativKonto"), d2, S(u"Bestands-Konto"), bestand, l + S(u"Vorlage0")}};
    case StammArtCode::UStKuerzel:
        return {{u, 2, S(u"UStKonto"), d2, S(u"Umsatzsteuer-Konto"), ust, l + S(u"Konten0")}};
    case StammArtCode::GWG:
        return {{a, 0, S(u"KontoNr"), d0, S(u"Aufwands-Konto"), aufwand, l + S(u"Vorlage0")}};
    default:
        return {};
    }
}

// Ties a drop-down list of accounts to a grid column entry: the split grid of templates and the
// budget grid of cost centres. Other kinds get an empty list.
std::vector<Kontendropdown> Kontendropdowns(int16_t code)
{
    if (code == StammArtCode::Vorlagen)
        return {{S(u"SplittKontenliste"), S(u"Data5"), S(u"KontenSuchlisteVorlageSplitt"), S(u"TDBGrid2(2)"), S(u"TDBDropDown1")}};
    if (code == StammArtCode::Kostenstellen)
        return {{S(u"BudgetKontenliste"), S(u"Data9"), S(u"KontenSuchlisteKostenBudget"), S(u"TDBGrid2(5)"), S(u"TDBDropDown2")}};
    return {};
}

// The pieces are joined without anything between them, so each needs its own closing blank, and
// "\r\r" starts a new paragraph. The text quotes menu items, masks and options by their captions
// and has to follow when those are renamed.
QString KostenstellenInfotext()
{
    return S(u"Die Kostenstellen können nur in der Buchungsmaske ")
           + S(u"verwendet werden. Diese Buchungsfunktion erreichen Sie im Hauptmenü über 'Buchen / Bearbeiten'. ")
           + S(u"Dort wird die Kostenstelle in der 'Standardmaske 3' als Eingabefeld neben dem ")
           + S(u"Gegenkonto benutzt. Der Wechsel zwischen den verschiedenen Standardmasken erfolgt dort über das Kontextmenü ")
           + S(u"mit der rechten Maustaste. Außerdem ist bei angezeigter Kostenstelle in einer ")
           + S(u"Splittbuchung die Spalte 'Kosten' verfügbar. ")
           + S(u"Eine Kostenstelle bezieht sich bei einer Normalbuchung immer auf das angegebene Gegenkonto, bzw. bei einer ")
           + S(u"Splittbuchung auf das in der Splittzeile angegebene Konto.") + S(u"\r\r")
           + S(u"Bei den Auswertungen stehen im 'Journal' diverse Gruppierungen zur Verfügung, die die Daten entsprechend ")
           + S(u"auswerten und darstellen. Diese Journalausgaben stellen die umfangreichsten Kostenstellen-Auswertungen ")
           + S(u"bereit. Außerdem stehen die Auswertungen 'Kostenstellen' und 'Kostenstellen-Kreuztabelle' zur Verfügung. ")
           + S(u"Für die Auswertung der Kostenstellen-Budgetwerte kann bei der Budget-Auswertung die Option 'nach Kostenstellen' benutzt werden.");
}

// Built like the cost-centre text, here in three paragraphs; the option it calls "shown below"
// must therefore stay visible beneath the text.
QString UStKuerzelInfotext()
{
    return S(u"Die Umsatzsteuerkürzel können nur in der Buchungstabelle ")
           + S(u"verwendet werden. Diese Buchungsfunktion erreichen Sie im Hauptmenü über 'Buchen / Tabelle'.") + S(u"\r\r")
           + S(u"In der Buchungstabelle ist zur Verwendung die unten angezeigte Option 'Aufbau ähnlich Datev' ")
           + S(u"einzuschalten. Dann kann in der Spalte 'USt' die Nummer eines Umsatzsteuerkürzels angegeben werden. ")
           + S(u"Durch das Kürzel wird damit das zu bebuchende Umsatzsteuerkonto festgelegt.") + S(u"\r\r")
           + S(u"Es stehen maximal 10 Umsatzsteuerkürzel zur Verfügung.");
}
