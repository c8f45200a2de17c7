/*
 * Carries the program's settings from the running state into a form object and back again.
 * OptionsformularLaden builds the form; OptionenÜbernehmen takes the edited form together with the
 * one from loading, because the differences between them decide the protocol rows and the
 * directory changes. It checks the input first, then writes client settings and protocol rows in
 * one transaction, and only after that succeeds does it touch the state in memory and the
 * directory entries. A refused write thus leaves the running program on its old settings. The
 * e-mail and protocol lists work by position, so their order belongs to the stored values.
 */
#include "admin/Optionsformular.h"

#include "base/Variant.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Optionen.h"
#include "core/Passwort.h"
#include "core/Protokoll.h"
#include "core/Verzeichnisse.h"
#include "platform/dao/Transaktion.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"

namespace {

// Both names address the entries that apply to all clients. The status bar setting and the storage
// directories are accessed with this pair, and a different spelling would lead to different
// entries.
const QString App = QStringLiteral("QZ-Buch für Windows");
const QString AlleMandanten = QStringLiteral("AlleMandanten");

// How a truth value is stored depends on the setting: GoBDmitOptionspasswort and
// StammdatenProtokollFunktion use this text, Belegorientiert and FormZustand use the 1 or 0 of
// EinsNull. Keep the form a setting already has.
QString BoolText(bool b) { return Variant(b).toString(); }
QString EinsNull(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
QString EinAus(bool b)
{
    return QStringLiteral("Neue Einstellung: ") + (b ? QStringLiteral("ein") : QStringLiteral("aus")) + QStringLiteral("geschaltet");
}

bool GleicherOrdner(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// "/daten" becomes "/daten/", and a path that already ends in a slash stays as it is. An empty
// path stays empty, since a lone slash would name the root directory.
QString MitSchrägstrich(const QString& pfad)
{
    return pfad.isEmpty() || pfad.endsWith(u'/') ? pfad : pfad + u'/';
}

} // namespace

// The position is the protocol mode itself, 0 to 2, and Protokollzeilen uses it as an index to
// name the new mode.
QStringList GoBDProtokollEinträge()
{
    return {QStringLiteral("Ohne Protokollierung (Privatbereich)"), QStringLiteral("Protokollierung nach Festschreibung"),
            QStringLiteral("Protokollierung permanent")};
}

// The positions match the numbers of EmailProviderIndex and EmailProviderText; a new provider
// needs an entry in all three.
QStringList EmailProviderEinträge()
{
    return {QStringLiteral("Keine Vorgabe Mail-Provider"), QStringLiteral("Simple Mapi Standard-Mapi-Client"),
            QStringLiteral("Simple Mapi combit-Dialog"), QStringLiteral("Extended Mapi"), QStringLiteral("SMTP")};
}

int16_t EmailProviderIndex(const QString& provider)
{
    static const QStringList texte = {QString(), QStringLiteral("MSMAPI"), QStringLiteral("SMAPI"), QStringLiteral("XMAPI"),
                                      QStringLiteral("SMTP")};
    // The search starts at 1 because 0 is the answer for "no provider" and for each unknown text.
    // The comparison is exact: "SMTP" gives 4, "smtp" gives 0.
    for (int i = 1; i < texte.size(); ++i)
        if (provider == texte[i])
            return int16_t(i);
    return 0;
}

// The reverse of EmailProviderIndex: 2 gives "SMAPI", which is read back as 2. Numbers outside 1
// to 4 give an empty text.
QString EmailProviderText(int16_t index)
{
    switch (index) {
    case 1: return QStringLiteral("MSMAPI");
    case 2: return QStringLiteral("SMAPI");
    case 3: return QStringLiteral("XMAPI");
    case 4: return QStringLiteral("SMTP");
    default: return QString();
    }
}

Optionsformular OptionsformularLaden(std::optional<bool> statuszeileSichtbar)
{
    const Programmoptionen& o = Optionen();
    const Programmstatus& p = Programm();
    const Mandantstatus& m = OffenerMandant();
    Optionsformular f;
    // A caller that knows the visible state passes it, and it wins over the stored one. Otherwise
    // the entry is read, and a text that cannot be understood as a truth value counts as visible.
    if (statuszeileSichtbar)
        f.Statuszeile = *statuszeileSichtbar;
    else
        f.Statuszeile = IniTextAlsBoolean(IniLesen(App, AlleMandanten, QStringLiteral("Statuszeile"), QStringLiteral("-1")))
                            .value_or(true);
    f.ArbeitsfensterMaximiert = p.ArbeitsfensterMaximiert;
    f.ModaleFensterPositionen = o.ModaleFensterPositionen;
    f.TabellenOhneZebramuster = o.TabellenOhneZebramuster;
    f.Tabellen3dAnzeige = o.Tabellen3dAnzeige;
    f.EingabefelderHervorheben = o.EingabefelderHervorheben;
    f.SpeichernAbbruchmitTon = o.SpeichernAbbruchmitTon;
    f.VariableFontGröße = o.VariableFontGröße;
    f.GoBDmitOptionspasswort = m.FestschreibungMitOptionspasswort;
    f.AlleMandantenEinlesen = p.AlleMandantenEinlesen;
    f.AutoSichernProgEnde = o.AutoSichernProgEnde;
    f.AnlagenmitErinnerungswertabschreiben = o.AnlagenmitErinnerungswertabschreiben;
    f.LöschsperreStammdaten = o.LöschsperreStammdaten;
    f.SperreMaskenGenerator = o.SperreMaskenGenerator;
    f.Schrift = p.Programmschrift;
    f.Symbolleistenschrift = p.Symbolleistenschrift;
    f.Benutzerverwaltung = m.BenutzerverwaltungAktiv;
    // The open database is tested first, and the password query does not run without one. The form
    // learns only whether a password exists, not the password. The numbers 1 and 2 are the same
    // ones MandanteinstellungenSchreiben saves under.
    f.Hauptpasswort.Gespeichert = m.MandantDatenbank && PasswortGesetzt(1);
    f.Optionspasswort.Gespeichert = m.MandantDatenbank && PasswortGesetzt(2);
    // -1 marks a stored mode outside 0 to 2. It is carried through as "no choice": with a stored
    // 7, saving neither writes nor protocols a mode unless the user picks one, and the mode in
    // memory stays.
    f.GoBDProtokoll = m.GoBDProtokollmodus >= 0 && m.GoBDProtokollmodus <= 2 ? m.GoBDProtokollmodus : int16_t(-1);
    f.Belegorientiert = m.Belegorientiert;

    // An option button number outside its group leaves the design choice.
    f.HauptMenuForm = o.HauptMenuForm >= 0 && o.HauptMenuForm <= 2 ? o.HauptMenuForm : int16_t(0);
    f.IconFensterBefehleEntfernbar = o.IconFensterBefehleEntfernbar;
    f.IconFensterLeisteSchliessbar = o.IconFensterLeisteSchliessbar;
    f.IconFensterToolbarKlein = o.IconFensterToolbarKlein;
    f.IconFensterFixierenAktuell = o.IconFensterFixierenAktuell;
    f.IconFensterFixierenKomplett = o.IconFensterFixierenKomplett;
    f.IconFensterToolbarTextanzeige =
        o.IconFensterToolbarTextanzeige >= 0 && o.IconFensterToolbarTextanzeige <= 4 ? o.IconFensterToolbarTextanzeige : int16_t(4);
    f.VideoleisteFarbeHintergrund = o.VideoleisteFarbeHintergrund;
    f.VideoleisteFarbeText = o.VideoleisteFarbeText;
    f.VerzögerungVideoleisten = o.VerzögerungVideoleisten;

    // The order must agree with the Speicherort constants OptionenÜbernehmen uses as indexes. The
    // slash is added on loading too, so a path that merely lacked one does not look changed later.
    f.SpeicherortAlt = {MitSchrägstrich(p.ReportVerzeichnis), MitSchrägstrich(p.DruckerVerzeichnis),
                        MitSchrägstrich(p.LokalesVerzeichnis), MitSchrägstrich(p.GlobalesVerzeichnis)};
    // The new paths start as a copy, so a directory the user leaves alone compares as equal.
    f.SpeicherortNeu = f.SpeicherortAlt;
    f.StammdatenProtokollFunktion = m.StammdatenProtokollAktiv;

    f.DruckKopienManuell = o.DruckKopienManuell;
    f.ReportdateiNichtÄnderbar = o.ReportdateiNichtÄnderbar;
    f.ReportZielSpeichern = o.ReportZielSpeichern;
    f.EMailDruckMitDialog = o.EMailDruckMitDialog;
    f.SummenZeilenSofortBerechnen = o.SummenZeilenSofortBerechnen;
    f.ZeilenAbstandGenauer = o.ZeilenAbstandGenauer;
    f.VorschauSofortAnzeige = o.VorschauSofortAnzeige;
    f.VorschaumitKomprimierung = o.VorschaumitKomprimierung;
    f.EmailProvider = EmailProviderIndex(o.EmailVorgabeProvider);
    return f;
}

namespace {

// The checks before anything is written; false after a message.
bool Prüfen(const Optionsformular& f)
{
    // Applies only when user management is being switched on; if it is already active, saving
    // other options is not held up by this test. User 0 is the administrator named in the message.
    if (f.Benutzerverwaltung && !OffenerMandant().BenutzerverwaltungAktiv && !BenutzerPasswortGesetzt(0)) {
        MsgBox(QStringLiteral("Die Benutzerverwaltung kann erst eingeschaltet werden, wenn der Administrator ein Passwort hat,\r"
                              "da sich sonst jeder mit allen Rechten anmelden könnte.\r\r"
                              "Bitte vergeben Sie zuerst über den Schalter 'Benutzer...' für den Benutzer\r"
                              "'Administrator' ein Passwort und speichern Sie danach die Einstellungen."),
               vbOKOnly | vbExclamation);
        return false;
    }
    for (const auto* feld : {&f.Hauptpasswort, &f.Optionspasswort}) {
        // A field without a new entry is passed over. Exactly PasswortHöchstlänge characters are
        // still accepted.
        if (feld->Neu && feld->Neu->size() > PasswortHöchstlänge) {
            MsgBox(QStringLiteral("Ein Passwort darf höchstens %1 Zeichen lang sein.\r\rBitte korrigieren Sie die Eingabe!")
                       .arg(PasswortHöchstlänge),
                   vbOKOnly | vbExclamation);
            return false;
        }
    }
    return true;
}

// The protocol rows of the changes against the state at load.
std::vector<std::pair<QString, QString>> Protokollzeilen(const Optionsformular& f, const Optionsformular& alt)
{
    std::vector<std::pair<QString, QString>> z;
    if (f.Optionspasswort.Geändert())
        z.emplace_back(QStringLiteral("Optionspasswort geändert"), QString());
    // The test for -1 must come first, as the number is then used as an index. A change from 0 to
    // 2 yields "Neue Einstellung: Protokollierung permanent", and a choice made after a loaded -1
    // counts as a change too.
    if (f.GoBDProtokoll >= 0 && f.GoBDProtokoll != alt.GoBDProtokoll)
        z.emplace_back(QStringLiteral("Buchungshistorie (GoBD) geändert"),
                       QStringLiteral("Neue Einstellung: ") + GoBDProtokollEinträge().at(f.GoBDProtokoll));
    if (f.GoBDmitOptionspasswort != alt.GoBDmitOptionspasswort)
        z.emplace_back(QStringLiteral("Monatsabschluss / Festschreibung mit Optionspasswort geändert"), EinAus(f.GoBDmitOptionspasswort));
    if (f.Benutzerverwaltung != alt.Benutzerverwaltung)
        z.emplace_back(QStringLiteral("Benutzerverwaltung verwenden geändert"), EinAus(f.Benutzerverwaltung));
    if (f.Belegorientiert != alt.Belegorientiert)
        z.emplace_back(QStringLiteral("Belegorientiert geändert"), EinAus(f.Belegorientiert));
    return z;
}

// The client settings and protocol rows, all or none. Throws the database error; false after a
// refusal of a write that reports no error of its own.
bool MandanteinstellungenSchreiben(const Optionsformular& f, const std::vector<std::pair<QString, QString>>& protokoll)
{
    const Mandantstatus& m = OffenerMandant();
    // Reported as a database error so that OptionenÜbernehmen shows it in the same way as a failed
    // write.
    if (!m.MandantDatenbank)
        throw dao::Fehler(3420, QStringLiteral("Es ist kein Mandant geöffnet."));
    dao::Transaktion t(ArbeitsbereichHolen());
    // `ok` links the writes: after the first refusal none of the following ones is attempted.
    bool ok = EinstellungSchreiben(QStringLiteral("Belegorientiert"), EinsNull(f.Belegorientiert));
    if (ok && f.GoBDProtokoll >= 0)
        ok = EinstellungSchreiben(QStringLiteral("GoBDProtokoll"), QString::number(f.GoBDProtokoll));
    ok = ok && EinstellungSchreiben(QStringLiteral("GoBDmitOptionspasswort"), BoolText(f.GoBDmitOptionspasswort));
    ok = ok && EinstellungSchreiben(QStringLiteral("StammdatenProtokollFunktion"), BoolText(f.StammdatenProtokollFunktion));
    // The user management switch is stored under the name FormZustand.
    ok = ok && EinstellungSchreiben(QStringLiteral("FormZustand"), EinsNull(f.Benutzerverwaltung));
    const std::pair<int16_t, const Passwortfeld*> passwörter[] = {{1, &f.Hauptpasswort}, {2, &f.Optionspasswort}};
    // Only changed passwords are saved, so an untouched field leaves the stored one alone.
    for (const auto& [art, feld] : passwörter)
        if (ok && feld->Geändert())
            ok = PasswortSpeichern(art, feld->Neu.value_or(QString()));
    // Leaves without a commit, so the settings written before the refusal do not stay.
    if (!ok)
        return false;
    // The protocol rows belong to the same transaction as the settings: neither is stored without
    // the other.
    for (const auto& [aktion, hinweis] : protokoll)
        AktionProtokollierenImVorgang(aktion, hinweis);
    t.Commit();
    return true;
}

} // namespace

// Both forms must come from the same loading, with `alt` left unedited. On a refusal the result
// goes back before any option in memory has changed; Übernommen is set only at the very end.
Optionsübernahme OptionenÜbernehmen(const Optionsformular& f, const Optionsformular& alt)
{
    Optionsübernahme e;
    if (!Prüfen(f))
        return e;

    const auto protokoll = Protokollzeilen(f, alt);
    // Collects both kinds of failure for one message: a refusal without an error of its own gets a
    // fixed text, a thrown error brings its number and description.
    QString fehler;
    try {
        if (!MandanteinstellungenSchreiben(f, protokoll))
            fehler = QStringLiteral("Nr: 3027\rBeschreibung: Die Einstellungen konnten nicht geschrieben werden.");
    } catch (const dao::Fehler& x) {
        fehler = dao::Fehlerzeilen(x);
    }
    if (!fehler.isEmpty()) {
        MsgBox(QStringLiteral("Fehler beim Speichern der Einstellungen des Mandanten!\r\r") + fehler +
                   QStringLiteral("\r\rEs wurde keine Einstellung übernommen."),
               vbOKOnly | vbCritical);
        return e;
    }

    // From here on the client settings are committed, and the state in memory follows them.
    Mandantstatus& m = OffenerMandant();
    Programmstatus& p = Programm();
    Programmoptionen& o = Optionen();

    m.Belegorientiert = f.Belegorientiert;
    // Must be determined before the assignments below, after which both fonts would be equal. A
    // difference in either name or size is enough.
    e.SymbolleistenschriftNeu = f.Symbolleistenschrift.Name != p.Symbolleistenschrift.Name ||
                                f.Symbolleistenschrift.Groesse != p.Symbolleistenschrift.Groesse;
    p.Programmschrift.Name = f.Schrift.Name;
    p.Programmschrift.Groesse = f.Schrift.Groesse;
    p.Symbolleistenschrift.Name = f.Symbolleistenschrift.Name;
    p.Symbolleistenschrift.Groesse = f.Symbolleistenschrift.Groesse;
    // The status bar is not switched here; the wish is handed back to the caller.
    e.Statuszeile = f.Statuszeile;

    p.ArbeitsfensterMaximiert = f.ArbeitsfensterMaximiert;
    o.ModaleFensterPositionen = f.ModaleFensterPositionen;
    o.TabellenOhneZebramuster = f.TabellenOhneZebramuster;
    o.VariableFontGröße = f.VariableFontGröße;
    o.LöschsperreStammdaten = f.LöschsperreStammdaten;
    o.EingabefelderHervorheben = f.EingabefelderHervorheben;
    p.AlleMandantenEinlesen = f.AlleMandantenEinlesen;
    o.DruckKopienManuell = f.DruckKopienManuell;
    o.ReportdateiNichtÄnderbar = f.ReportdateiNichtÄnderbar;
    o.ReportZielSpeichern = f.ReportZielSpeichern;
    o.EMailDruckMitDialog = f.EMailDruckMitDialog;
    o.SperreMaskenGenerator = f.SperreMaskenGenerator;
    o.VorschauSofortAnzeige = f.VorschauSofortAnzeige;
    o.VorschaumitKomprimierung = f.VorschaumitKomprimierung;
    o.SpeichernAbbruchmitTon = f.SpeichernAbbruchmitTon;
    o.SummenZeilenSofortBerechnen = f.SummenZeilenSofortBerechnen;
    o.ZeilenAbstandGenauer = f.ZeilenAbstandGenauer;
    // The form can hold larger numbers than the option. An entry such as 40000 is ignored and the
    // previous delay stays, instead of being wrapped by the conversion.
    if (f.VerzögerungVideoleisten >= -32768 && f.VerzögerungVideoleisten <= 32767)
        o.VerzögerungVideoleisten = int16_t(f.VerzögerungVideoleisten);
    // The running report job takes its options at once.
    Druckjob().SetOption(Reportoption::KomprimierteVorschau, o.VorschaumitKomprimierung ? 1 : 0);
    Druckjob().SetOption(Reportoption::Sofortvorschau, o.VorschauSofortAnzeige ? 1 : 0);
    Druckjob().SetOption(Reportoption::TeilzeilenSummieren, o.SummenZeilenSofortBerechnen ? 1 : 0);
    Druckjob().SetOption(Reportoption::GenauerZeilenabstand, o.ZeilenAbstandGenauer ? 1 : 0);
    o.AnlagenmitErinnerungswertabschreiben = f.AnlagenmitErinnerungswertabschreiben;
    o.AutoSichernProgEnde = f.AutoSichernProgEnde;
    o.Tabellen3dAnzeige = f.Tabellen3dAnzeige;

    // With -1 no mode was chosen, and none was written above, so memory and database stay in step.
    if (f.GoBDProtokoll >= 0)
        m.GoBDProtokollmodus = f.GoBDProtokoll;
    m.FestschreibungMitOptionspasswort = f.GoBDmitOptionspasswort;
    m.StammdatenProtokollAktiv = f.StammdatenProtokollFunktion;

    // A number outside the option group leaves the present menu form in place.
    if (f.HauptMenuForm >= 0 && f.HauptMenuForm <= 2)
        o.HauptMenuForm = f.HauptMenuForm;
    o.IconFensterToolbarKlein = f.IconFensterToolbarKlein;
    o.IconFensterBefehleEntfernbar = f.IconFensterBefehleEntfernbar;
    o.IconFensterLeisteSchliessbar = f.IconFensterLeisteSchliessbar;
    if (f.IconFensterToolbarTextanzeige >= 0 && f.IconFensterToolbarTextanzeige <= 4)
        o.IconFensterToolbarTextanzeige = f.IconFensterToolbarTextanzeige;
    o.VideoleisteFarbeHintergrund = f.VideoleisteFarbeHintergrund;
    o.VideoleisteFarbeText = f.VideoleisteFarbeText;
    o.IconFensterFixierenAktuell = f.IconFensterFixierenAktuell;
    o.IconFensterFixierenKomplett = f.IconFensterFixierenKomplett;

    // User management holds for every later right check.
    m.BenutzerverwaltungAktiv = f.Benutzerverwaltung;

    // Storage directories. The key of the local directory lives in the settings folder's file,
    // the one place the start reads it; the other three keys go into the file of the (new)
    // local directory.
    std::array<QString, 4> neu;
    // The typed paths get the same closing slash as the loaded ones, so that the comparisons below
    // see real differences only.
    for (size_t i = 0; i < 4; ++i)
        neu[i] = MitSchrägstrich(f.SpeicherortNeu[i]);
    if (!GleicherOrdner(neu[SpeicherortLokal], f.SpeicherortAlt[SpeicherortLokal])) {
        // The ini file is looked up through the current local directory. It is therefore set to
        // the standard directory for this single write, and to the new directory straight
        // afterwards. Without the detour the key would land in a file the next start does not
        // read.
        p.LokalesVerzeichnis = LokalesStandardverzeichnis();
        IniSchreiben(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienLokal"), Variant(neu[SpeicherortLokal]));
        p.LokalesVerzeichnis = neu[SpeicherortLokal];
    }
    if (!GleicherOrdner(neu[SpeicherortDrucker], f.SpeicherortAlt[SpeicherortDrucker]))
        p.DruckerVerzeichnis = neu[SpeicherortDrucker];
    p.ReportVerzeichnis = neu[SpeicherortReport];
    p.GlobalesVerzeichnis = neu[SpeicherortGlobal];
    // These writes must follow the change of the local directory, since they are meant for the
    // file in the new one. They run even when no path changed, so a new local directory receives
    // all three keys.
    IniSchreiben(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienReport"), Variant(p.ReportVerzeichnis));
    IniSchreiben(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienDrucker"), Variant(p.DruckerVerzeichnis));
    IniSchreiben(App, AlleMandanten, QStringLiteral("VerzeichnisZusatzdateienGlobal"), Variant(p.GlobalesVerzeichnis));

    // A number outside the list keeps the previous provider, where EmailProviderText would return
    // an empty text and clear it.
    if (f.EmailProvider >= 0 && f.EmailProvider <= 4)
        o.EmailVorgabeProvider = EmailProviderText(f.EmailProvider);

    // The rows already stored with the settings are handed to the caller as well.
    e.Protokoll = protokoll;
    e.Übernommen = true;
    return e;
}

int LetzteSeiteLesen()
{
    bool ok = false;
    const int seite = Variant(EinstellungLesen(QStringLiteral("AllgemeineEinstellungenLetzteSeite"), Variant(QStringLiteral("0"))))
                          .toInt16(&ok);
    // A text that is no number, or a page outside 0 to 4, opens the first page: "3" gives 3, "7"
    // gives 0.
    return ok && seite >= 0 && seite <= 4 ? seite : 0;
}

// Stores the number as given. The range is applied on reading, so a written 9 comes back from
// LetzteSeiteLesen as 0.
void LetzteSeiteSchreiben(int seite)
{
    EinstellungSchreiben(QStringLiteral("AllgemeineEinstellungenLetzteSeite"), QString::number(seite));
}
