/*
 * Moves program options between the settings file and the variables of Optionen() and Programm(),
 * and works out fonts, directories and window positions from them. Optionstabelle ties a section
 * and key to a typed pointer; OptionenLesen walks the whole table, while OptionenSpeichern looks
 * up the keys it names, and both let the pointer type choose the conversion. Fonts, directories
 * and main window values lie outside the table and are handled by hand. Screen data comes from a
 * replaceable source function, which sets the default font size and the twips per pixel.
 */
#include "core/Optionen.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "base/Variant.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"

namespace {

const QString App = QStringLiteral("QZ-Buch für Windows");
const QString AlleMandanten = QStringLiteral("AlleMandanten");
const QString FensterStatus = QStringLiteral("FensterStatus");
const QString Tahoma = QStringLiteral("Tahoma");

// Joins several lambdas into one overload set for std::visit. The set must cover each pointer type
// that Optionszeile::Ziel can hold, so a new type there needs a lambda both in OptionenLesen and
// in OptionenSpeichern.
template <class... T>
struct Besucher : T... {
    using T::operator()...;
};
template <class... T>
Besucher(T...) -> Besucher<T...>;

// A font size of the settings file, or nothing when the text is no (finite) number.
std::optional<double> schriftgröße(const QString& text)
{
    bool ok = false;
    const double d = Variant(text).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Reads one font: name (Tahoma when empty), size (the default when the text is empty, unchanged
// when it is no number), then the size range.
void schriftLesen(Schriftangabe& schrift, const QString& nameSchlüssel, const QString& größeSchlüssel,
                  double vorgabe, double höchstens)
{
    const QString name = IniLesen(App, AlleMandanten, nameSchlüssel, Tahoma);
    schrift.Name = name.isEmpty() ? Tahoma : name;
    const QString größe = IniLesen(App, AlleMandanten, größeSchlüssel, QString());
    if (größe.isEmpty())
        schrift.Groesse = vorgabe;
    else if (auto g = schriftgröße(größe))
        schrift.Groesse = *g;
    // Also catches a size kept from before because the text was no number. With a default of 12
    // and a maximum of 30, the texts "3" and "31" both give 12. Written as a negated range so that
    // NaN fails it too.
    if (!(schrift.Groesse >= 4 && schrift.Groesse <= höchstens))
        schrift.Groesse = vorgabe;
    schrift.Fett = false;
}

// An existing directory with a trailing "/", else the fallback.
QString verzeichnisOderErsatz(const QString& verzeichnis, const QString& ersatz)
{
    // Trimming serves the empty test alone; the path itself is used as read. The fallback is
    // returned unchanged, so it must already end with a "/" if its users append file names.
    if (verzeichnis.trimmed().isEmpty() || !QFileInfo(verzeichnis).isDir())
        return ersatz;
    return verzeichnis.endsWith(u'/') ? verzeichnis : verzeichnis + u'/';
}

// Size in points rounded to four decimals, as the settings file keeps it.
Variant schriftgrößeText(double größe) { return Variant(std::round(größe * 10000.0) / 10000.0); }

// Gives a font without a name the screen font, with 9 points when the source reports no positive
// size. A font that has a name keeps its size and weight.
void schriftSicherstellen(Schriftangabe& schrift)
{
    if (!schrift.Name.isEmpty())
        return;
    const Bildschirmangaben b = BildschirmangabenLesen();
    schrift.Name = b.Schriftname;
    schrift.Groesse = b.Schriftgröße > 0 ? b.Schriftgröße : 9;
    schrift.Fett = false;
}

std::function<Bildschirmangaben()>& bildschirmquelle()
{
    // Created on first use, so a source can be installed at any point of the start-up, whatever
    // the order in which static objects are built.
    static std::function<Bildschirmangaben()> q;
    return q;
}

} // namespace

Programmoptionen& Optionen()
{
    static Programmoptionen o;
    return o;
}

// Builds the table anew on each call. The targets point into the two program-wide objects and not
// into the table, so they stay valid after the vector is gone. Keys must be unique across
// sections, because OptionenSpeichern searches by key alone and takes the first match.
std::vector<Optionszeile> Optionstabelle()
{
    Programmoptionen& o = Optionen();
    Programmstatus& p = Programm();
    std::vector<Optionszeile> t;
    // The type of `ziel` picks the alternative stored in the row and with it the way the text is
    // read and written; the default must be a text that this type can read.
    auto zeile = [&](const QString& sektion, const QString& schlüssel, const char* vorgabe, bool gespeichert, auto* ziel) {
        t.push_back({sektion, schlüssel, QString::fromUtf8(vorgabe), gespeichert, ziel});
    };
    // Short form for the section AlleMandanten, which holds most rows. Keys contain umlauts, hence
    // the conversion from UTF-8.
    auto am = [&](const char* schlüssel, const char* vorgabe, bool gespeichert, auto* ziel) {
        zeile(AlleMandanten, QString::fromUtf8(schlüssel), vorgabe, gespeichert, ziel);
    };
    zeile(FensterStatus, QStringLiteral("Child State"), "-1", true, &p.ArbeitsfensterMaximiert);
    am("ErweiterteBuchstabensuche", "0", true, &o.ErweiterteBuchstabensuche);
    am("VariableFontGröße", "0", true, &o.VariableFontGröße);
    am("ReportdateiNichtÄnderbar", "0", true, &o.ReportdateiNichtÄnderbar);
    am("LöschsperreStammdaten", "0", true, &o.LöschsperreStammdaten);
    am("SperreMaskenGenerator", "0", true, &o.SperreMaskenGenerator);
    am("DruckKopienManuell", "0", true, &o.DruckKopienManuell);
    am("EingabefelderHervorheben", "0", true, &o.EingabefelderHervorheben);
    am("KontenSaldoForm", "0", true, &o.KontenSaldoForm);
    am("TabellenOhneZebramuster", "0", true, &o.TabellenOhneZebramuster);
    am("HauptMenuForm", "0", true, &o.HauptMenuForm);
    // Thirteen numbered keys, BuchungsMaskeKopierfeld0 to BuchungsMaskeKopierfeld12, each bound to
    // the array element of the same index; the array must not be shorter than that.
    for (int i = 0; i <= 12; ++i)
        zeile(AlleMandanten, QStringLiteral("BuchungsMaskeKopierfeld") + QString::number(i), "0", false,
              &o.BuchungsMaskeKopierfeld[size_t(i)]);
    am("VorlagenSpeicherung", "0", false, &o.VorlagenSpeicherung);
    am("VorlageMitAusgkto", "0", false, &o.VorlageMitAusgkto);
    am("SplittRechenArt", "0", false, &o.SplittRechenArt);
    am("EAFormat", "0", false, &o.EAFormat);
    am("EASeitentausch", "0", false, &o.EASeitentausch);
    am("NeuEingabeFortsetzen", "-1", false, &o.NeuEingabeFortsetzen);
    am("BuchungUStSeitePrüfen", "-1", false, &o.BuchungUStSeitePrüfen);
    am("BuchungMinusBestandPrüfen", "-1", false, &o.BuchungMinusBestandPrüfen);
    am("BuchungstextAutoFüllohneVorlageneinsetzung", "-1", false, &o.BuchungstextAutoFüllohneVorlageneinsetzung);
    am("BuchungstextohneAutoFüll", "0", false, &o.BuchungstextohneAutoFüll);
    am("VideoleisteOhneMerker", "-1", false, &o.VideoleisteOhneMerker);
    am("KontenSaldoAnzeige", "-1", false, &o.KontenSaldoAnzeige);
    am("AufAbPfeileVerwenden", "-1", false, &o.AufAbPfeileVerwenden);
    am("AlleMandantenEinlesen", "0", true, &p.AlleMandantenEinlesen);
    am("MaximalZeilenSuchlisten", "15", false, &o.MaximalZeilenSuchlisten);
    am("MaximalBreiteSuchlisten", "80", false, &o.MaximalBreiteSuchlisten);
    am("VorlagenEinsetzungMitLöschung", "-1", false, &o.VorlagenEinsetzungMitLöschung);
    am("VorlagenEinsetzungbeiFeldwechsel", "-1", false, &o.VorlagenEinsetzungbeiFeldwechsel);
    am("MaskenaufbauBeschleunigenV14", "-1", false, &o.MaskenaufbauBeschleunigenV14);
    am("VorschauSofortAnzeige", "-1", true, &o.VorschauSofortAnzeige);
    am("VorschaumitKomprimierung", "0", true, &o.VorschaumitKomprimierung);
    am("SpeichernAbbruchmitTon", "0", true, &o.SpeichernAbbruchmitTon);
    am("SummenZeilenSofortBerechnen", "-1", true, &o.SummenZeilenSofortBerechnen);
    am("ZeilenAbstandGenauer", "0", true, &o.ZeilenAbstandGenauer);
    am("ErweitertesSicherheitskonzept", "0", true, &p.ErweitertesSicherheitskonzept);
    am("SicherheitskopieTage", "30", true, &p.SicherheitskopieTage);
    am("VerzögerungVideoleisten", "0", true, &o.VerzögerungVideoleisten);
    am("AnlagenmitErinnerungswertabschreiben", "-1", true, &o.AnlagenmitErinnerungswertabschreiben);
    am("AutoSichernProgEnde", "0", true, &o.AutoSichernProgEnde);
    am("BuchmaskeKostenstelleAutoAufklappen", "0", true, &o.BuchmaskeKostenstelleAutoAufklappen);
    am("EMailDruckMitDialog", "0", true, &o.EMailDruckMitDialog);
    am("IconHauptToolbarKlein", "0", true, &o.IconHauptToolbarKlein);
    am("IconHauptToolbarTextanzeige", "4", true, &o.IconHauptToolbarTextanzeige);
    am("IconFensterToolbarKlein", "1", true, &o.IconFensterToolbarKlein);
    am("IconFensterToolbarTextanzeige", "4", true, &o.IconFensterToolbarTextanzeige);
    am("ModaleFensterPositionen", "0", true, &o.ModaleFensterPositionen);
    am("ReportZielSpeichern", "0", true, &o.ReportZielSpeichern);
    am("IconFensterBefehleEntfernbar", "0", true, &o.IconFensterBefehleEntfernbar);
    am("IconFensterLeisteSchliessbar", "0", true, &o.IconFensterLeisteSchliessbar);
    am("IconFensterFixierenAktuell", "0", true, &o.IconFensterFixierenAktuell);
    am("IconFensterFixierenKomplett", "1", true, &o.IconFensterFixierenKomplett);
    am("VideoleisteFarbeHintergrund", "16711680", true, &o.VideoleisteFarbeHintergrund);
    am("VideoleisteFarbeText", "16777215", true, &o.VideoleisteFarbeText);
    am("Tabellen3dAnzeige", "0", true, &o.Tabellen3dAnzeige);
    am("EmailVorgabeProvider", "", true, &o.EmailVorgabeProvider);
    zeile(QStringLiteral("Optionen"), QStringLiteral("Zusatzfunktionen"), "0", false, &o.ZusatzfunktionenAktiv);
    return t;
}

// Steps by screen height in pixels: 1079 gives 10 points, 1080 gives 12, 1599 still 12, and 1600
// gives 13.
double StandardSchriftgröße(int bildschirmhöhe)
{
    if (bildschirmhöhe < 1080)
        return 10;
    if (bildschirmhöhe < 1600)
        return 12;
    return 13;
}

void BildschirmangabenQuelleSetzen(std::function<Bildschirmangaben()> quelle) { bildschirmquelle() = std::move(quelle); }

// Asks the source afresh each time, so a changed screen shows at the next call. With no source, or
// an empty function installed, the result is a default-constructed Bildschirmangaben.
Bildschirmangaben BildschirmangabenLesen() { return bildschirmquelle() ? bildschirmquelle()() : Bildschirmangaben{}; }

int Bildschirmhöhe() { return BildschirmangabenLesen().Höhe; }

void OptionenLesen() { OptionenLesen(Bildschirmhöhe()); }

// Programmverzeichnis must be set before the call, since it replaces each missing extra directory.
// Options can be read again later; the values then overwrite the variables in place.
void OptionenLesen(int bildschirmhöhe)
{
    for (const Optionszeile& z : Optionstabelle()) {
        const QString text = IniLesen(App, z.Sektion, z.Schlüssel, z.Vorgabe);
        const Variant wert(text);
        bool ok = false;
        // A number or truth value that cannot be read leaves the variable as it was; it does not
        // go back to the default of the row. Texts are taken over as they are, even empty.
        std::visit(Besucher{
                       [&](bool* b) {
                           if (auto v = IniTextAlsBoolean(text))
                               *b = *v;
                       },
                       [&](int16_t* i) {
                           const int16_t v = wert.toInt16(&ok);
                           if (ok)
                               *i = v;
                       },
                       [&](int32_t* l) {
                           const int32_t v = wert.toLong(&ok);
                           if (ok)
                               *l = v;
                       },
                       [&](float* f) {
                           // The file holds hundredths for float targets: "25" becomes 0.25, and
                           // saving multiplies by 100 again. The two places must change together.
                           const double v = wert.toDouble(&ok);
                           if (ok && std::isfinite(v))
                               *f = float(v / 100.0);
                       },
                       [&](QString* s) { *s = text; },
                   },
                   z.Ziel);
    }

    Programmstatus& p = Programm();
    const double vorgabe = StandardSchriftgröße(bildschirmhöhe);
    schriftLesen(p.Programmschrift, QStringLiteral("Schriftart"), QStringLiteral("Schriftpoint"), vorgabe, 30);
    // The toolbar font defaults to nine tenths of the program font: at a height of 1080 that is
    // 10.8 points against 12. Its upper limit is 20 points, not 30.
    schriftLesen(p.Symbolleistenschrift, QStringLiteral("SymbolleistenSchriftart"),
                 QStringLiteral("SymbolleistenSchriftpoint"), vorgabe * 0.9, 20);

    const QString ersatz = p.Programmverzeichnis;
    p.ReportVerzeichnis =
        verzeichnisOderErsatz(IniLesen(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienReport"), {}), ersatz);
    p.DruckerVerzeichnis =
        verzeichnisOderErsatz(IniLesen(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienDrucker"), {}), ersatz);
    p.GlobalesVerzeichnis =
        verzeichnisOderErsatz(IniLesen(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienGlobal"), {}), ersatz);
}

void OptionenSpeichern(const Hauptfensterangaben& h)
{
    Programmstatus& p = Programm();
    IniSchreiben(App, FensterStatus, QStringLiteral("State"), Variant(h.Zustand));
    // Position and size are written in the normal state alone, so closing the window maximised or
    // minimised keeps the last normal measures in the file.
    if (h.Zustand == 0) {
        IniSchreiben(App, FensterStatus, QStringLiteral("Top"), Variant(h.Oben));
        IniSchreiben(App, FensterStatus, QStringLiteral("Left"), Variant(h.Links));
        IniSchreiben(App, FensterStatus, QStringLiteral("Height"), Variant(h.Höhe));
        IniSchreiben(App, FensterStatus, QStringLiteral("Width"), Variant(h.Breite));
    }
    // Written as the number -1 or 0, the same form as the default in the table.
    IniSchreiben(App, FensterStatus, QStringLiteral("Child State"), Variant(int16_t(p.ArbeitsfensterMaximiert ? -1 : 0)));

    const std::vector<Optionszeile> tabelle = Optionstabelle();
    // Writes the current value of one table row. A key without a row writes nothing and reports
    // nothing, so the names used below must match the table letter for letter.
    auto option = [&](const char* schlüssel) {
        const QString k = QString::fromUtf8(schlüssel);
        for (const Optionszeile& z : tabelle) {
            if (z.Schlüssel != k)
                continue;
            const Variant wert = std::visit(Besucher{
                                                [](bool* b) { return Variant(*b); },
                                                [](int16_t* i) { return Variant(*i); },
                                                [](int32_t* l) { return Variant(*l); },
                                                [](float* f) { return Variant(*f * 100.0f); },
                                                [](QString* s) { return Variant(*s); },
                                            },
                                            z.Ziel);
            IniSchreiben(App, z.Sektion, z.Schlüssel, wert);
            return;
        }
    };
    // Must come before the fonts are written: if the options were not read beforehand, an empty
    // font name would otherwise reach the file.
    schriftSicherstellen(p.Programmschrift);
    schriftSicherstellen(p.Symbolleistenschrift);

    // Saving follows the keys named from here on, not the whole table. A new option that is to be
    // kept needs its row in Optionstabelle and its key in one of these calls or lists.
    option("ErweiterteBuchstabensuche");
    option("ReportdateiNichtÄnderbar");
    option("LöschsperreStammdaten");
    option("SperreMaskenGenerator");
    IniSchreiben(App, AlleMandanten, QStringLiteral("Schriftart"), Variant(p.Programmschrift.Name));
    IniSchreiben(App, AlleMandanten, QStringLiteral("Schriftpoint"), schriftgrößeText(p.Programmschrift.Groesse));
    IniSchreiben(App, AlleMandanten, QStringLiteral("Statuszeile"), Variant(h.Statuszeile));
    option("VariableFontGröße");
    // A client chosen on the command line does not become the client of the next start; with no
    // client open there is nothing to remember.
    if (!p.MandantAusBefehlszeile && OffenerMandant().AktuellerMandant >= 0)
        IniSchreiben(App, AlleMandanten, QStringLiteral("Aktiver Mandant"), Variant(int32_t(OffenerMandant().AktuellerMandant)));
    for (const char* k : {"DruckKopienManuell", "EingabefelderHervorheben", "KontenSaldoForm", "TabellenOhneZebramuster",
                          "HauptMenuForm", "AlleMandantenEinlesen"})
        option(k);
    IniSchreiben(App, AlleMandanten, QStringLiteral("SymbolleistenSchriftart"), Variant(p.Symbolleistenschrift.Name));
    IniSchreiben(App, AlleMandanten, QStringLiteral("SymbolleistenSchriftpoint"), schriftgrößeText(p.Symbolleistenschrift.Groesse));
    for (const char* k :
         {"IconHauptToolbarKlein", "IconHauptToolbarTextanzeige", "IconFensterToolbarKlein", "IconFensterToolbarTextanzeige",
          "EMailDruckMitDialog", "ModaleFensterPositionen", "ReportZielSpeichern", "IconFensterBefehleEntfernbar",
          "IconFensterLeisteSchliessbar", "IconFensterFixierenAktuell", "IconFensterFixierenKomplett", "VorschauSofortAnzeige",
          "VorschaumitKomprimierung", "SpeichernAbbruchmitTon", "SummenZeilenSofortBerechnen", "ZeilenAbstandGenauer",
          "ErweitertesSicherheitskonzept", "SicherheitskopieTage", "VerzögerungVideoleisten",
          "AnlagenmitErinnerungswertabschreiben", "VideoleisteFarbeHintergrund", "VideoleisteFarbeText",
          "AutoSichernProgEnde", "BuchmaskeKostenstelleAutoAufklappen", "Tabellen3dAnzeige", "EmailVorgabeProvider"})
        option(k);
}

// ---------------------------------------------------------------------------------------------

double TwipsProPixel()
{
    // An inch has 1440 twips, so 96 dpi gives 15 and 144 dpi gives 10. An unknown resolution is
    // treated as 96 dpi.
    const double dpi = BildschirmangabenLesen().DpiY;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// Decides where a window opens. Without a usable saved state it is centred on the main window,
// sized by `prozent` if that is positive and otherwise keeping its own size. With a saved state
// that state is returned, and a geometry only if the saved position can be read completely.
Fensterwiederherstellung FensterpositionBerechnen(const QString& zustandText, const QString& position, int16_t prozent,
                                                  bool schmal, bool niedrig, bool modaleFensterPositionen,
                                                  const Fenstergeometrie& fenster, const Fenstergeometrie& haupt)
{
    Fensterwiederherstellung w;
    QString zustand = zustandText;
    // A window sized by percentage ignores its saved state unless the option for modal window
    // positions is on; clearing the text leads into the centring branch.
    if (prozent > 0 && !modaleFensterPositionen)
        zustand.clear();
    if (zustand.isEmpty()) {
        Fenstergeometrie g = fenster;
        // With a main window of 1200 by 900 and 50 percent the window gets 600 by 450. Dividing by
        // 150 takes a third off one side: `schmal` gives 400 by 450, `niedrig` 600 by 300. If both
        // are set, `schmal` wins.
        if (prozent > 0) {
            g.Höhe = int32_t(std::lround(prozent / 100.0 * haupt.Höhe));
            g.Breite = int32_t(std::lround(prozent / 100.0 * haupt.Breite));
            if (schmal)
                g.Breite = int32_t(std::lround(prozent / 150.0 * haupt.Breite));
            else if (niedrig)
                g.Höhe = int32_t(std::lround(prozent / 150.0 * haupt.Höhe));
        }
        // Half the difference is added to the main window's corner: left 100, width 1200 and an
        // own width of 400 give 500. A window larger than the main window gets a negative offset
        // and so stays centred.
        g.Links = haupt.Links + int32_t(std::lround((haupt.Breite - g.Breite) / 2.0));
        g.Oben = haupt.Oben + int32_t(std::lround((haupt.Höhe - g.Höhe) / 2.0));
        w.Geometrie = g;
        return w;
    }
    bool ok = false;
    // "2" stays 2, while "7" and "-1" become 1.
    int16_t z = Variant(zustand).toInt16(&ok);
    if (!ok)
        z = 0;               // a word: normal state
    else if (z < 0 || z > 2)
        z = 1;               // any other number: minimised
    w.Zustand = z;
    if (!position.isEmpty()) {
        QStringList teile = position.split(u';');
        // Padding keeps the four index accesses below in range when the text has fewer parts;
        // parts after the fourth are ignored.
        while (teile.size() < 4)
            teile << QString();
        std::array<int32_t, 4> zahl{};
        bool alle = true;
        // `alle` receives the success of each conversion and also ends the loop, so the first
        // unreadable part discards the whole position. The state set above is still returned, with
        // the geometry left unset.
        for (int i = 0; i < 4 && alle; ++i)
            zahl[size_t(i)] = Variant(teile[i].trimmed()).toLong(&alle);
        // The four numbers follow the field order of Fenstergeometrie, so reordering that struct
        // would change the meaning of saved positions.
        if (alle)
            w.Geometrie = Fenstergeometrie{zahl[0], zahl[1], zahl[2], zahl[3]};
    }
    return w;
}
