/*
 * Works out what the master-data window should show while browsing and during input: toolbar
 * buttons, released controls and grids, and context menu texts. It touches no window; each
 * function returns lists or changes the values passed in, and the caller applies them.
 * EingabemodusWerkzeuge is the one with memory, since the visibility saved on entering input is
 * needed again on leaving it. The rest reads and writes the width of the search list as text and
 * lays out the table of yearly values.
 */
#include "masterdata/Eingabezustand.h"

#include "core/Kalender.h"
#include "masterdata/Stammarten.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }
// Builds a control name with its index: "TDBNumber1" and 33 give TDBNumber1(33).
QString nr(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

}  // namespace

// Call it with `blättern` false on entering input and true on leaving. The caller keeps
// toolZustände in between and must not reorder the band, because states are matched by position. A
// second call during input would save the already hidden buttons as hidden, and they would stay so
// afterwards.
void EingabemodusWerkzeuge(std::vector<Werkzeugstand>& band, bool blättern, int16_t stammArt,
                           std::vector<bool>& toolZustände)
{
    if (!blättern)
        toolZustände.assign(band.size() + 1, false);
    for (size_t i = 0; i < band.size(); ++i) {
        Werkzeugstand& w = band[i];
        // The names stay fixed while the captions change: in input, Neu is the save button and
        // Schließen the cancel button. Both therefore stay out of the hiding below.
        if (w.Name == S(u"Neu")) {
            w.Caption = blättern ? S(u"Neu<F9>") : S(u"Speichern<F9>");
            w.Tooltip = blättern ? S(u"Neuen Datensatz eingeben") : S(u"Aktuellen Datensatz speichern");
            // For this kind the button works only for saving; while browsing it is off, so no
            // further record can be started with it.
            if (stammArt == StammArtCode::Mandant)
                w.Aktiv = !blättern;
        } else if (w.Name == S(u"Schließen")) {
            w.Caption = blättern ? S(u"Schließen") : S(u"Abbruch");
            w.Tooltip = blättern ? S(u"Arbeitsfenster schließen") : S(u"Eingabe abbrechen ohne speichern");
        } else if (!blättern) {
            toolZustände[i] = w.Sichtbar;
            w.Sichtbar = false;
        } else if (i < toolZustände.size()) {
            // The size check covers browsing without a preceding input: nothing was saved then,
            // and visibility stays as it is.
            w.Sichtbar = toolZustände[i];
        }
    }
}

void WerkzeugeNachDatenbestand(std::vector<Werkzeugstand>& band, bool hatZeilen, bool alleEin)
{
    const bool zeilen = hatZeilen || alleEin;
    for (Werkzeugstand& w : band) {
        // These four make sense without any record, so their state is left alone unless alleEin
        // switches everything on.
        const bool immer = w.Name == S(u"Neu") || w.Name == S(u"Suchen") || w.Name == S(u"Schließen")
                           || w.Name == S(u"Import");
        if (!immer)
            w.Aktiv = zeilen;
        if (alleEin) {
            w.Aktiv = true;
            w.Sichtbar = true;
        }
    }
}

Eingabefreigaben EingabeFreigaben(int16_t stammArt, bool blättern, bool neuerDatensatz, int geladeneFormen)
{
    const bool eingabe = !blättern;
    Eingabefreigaben f;
    auto setzen = [&](const QString& name, bool an) { f.Steuerelemente.push_back({name, an}); };
    // All four permissions of such a grid follow input mode together, with no columns listed.
    auto alles = [&](const QString& grid) { f.Grids.push_back({grid, {}, eingabe, eingabe, eingabe, eingabe}); };
    switch (stammArt) {
    case StammArtCode::Konten:
        setzen(S(u"TDBGrid2(0)"), eingabe);
        setzen(S(u"Check1(4)"), eingabe);
        setzen(S(u"Budget"), eingabe);
        setzen(S(u"ABWert(0)"), eingabe);
        setzen(S(u"ABWert(1)"), eingabe);
        // These two depend on whether the record is new, in either mode. Command1(3) below is the
        // opposite of the rest: input switches it off.
        setzen(S(u"Command1(0)"), !neuerDatensatz);
        setzen(S(u"Command1(1)"), !neuerDatensatz);
        setzen(S(u"Command1(3)"), blättern);
        setzen(S(u"Command1(4)"), eingabe);
        break;
    case StammArtCode::Vorlagen:
        alles(S(u"TDBGrid2(1)"));
        alles(S(u"TDBGrid2(2)"));
        setzen(S(u"Command1(5)"), eingabe);
        break;
    case StammArtCode::Anlagen:
        // Stays locked even during input.
        setzen(S(u"TDBNumber1(25)"), false);
        setzen(S(u"Command1(6)"), eingabe);
        setzen(S(u"Command1(7)"), eingabe);
        // The two middle permissions are off in input too, so rows of this grid cannot be deleted;
        // the third one is the deletion that grid 4 ties to an existing asset.
        f.Grids.push_back({S(u"TDBGrid2(3)"), {S(u"Wert"), S(u"Status")}, eingabe, false, false, eingabe});
        // A new asset has no value changes to delete yet: adding follows input mode, deleting
        // waits until the asset exists. The running number is the table's counter and the asset's
        // number comes from the record when the row is taken: neither takes typing.
        f.Grids.push_back({S(u"TDBGrid2(4)"), {S(u"Nr"), S(u"Datum"), S(u"Bemerkung"), S(u"Anschaffungswert"), S(u"AfAWert")}, eingabe,
                           eingabe, eingabe && !neuerDatensatz, eingabe});
        break;
    case StammArtCode::Kostenstellen:
        alles(S(u"TDBGrid2(5)"));
        break;
    case StammArtCode::Mandant: {
        setzen(S(u"TDBNumber1(13)"), false);
        // The year fields need input mode and fewer than three loaded forms: with 2 they are
        // released, with 3 they stay locked.
        const bool jahr = eingabe && geladeneFormen < 3;
        setzen(S(u"TDBNumber1(16)"), jahr);
        setzen(S(u"TDBNumber1(14)"), jahr);
        setzen(S(u"Check1(8)"), jahr);
        break;
    }
    case StammArtCode::GWG:
        setzen(S(u"TDBNumber1(31)"), false);
        setzen(S(u"Command1(8)"), eingabe);
        for (int i = 33; i <= 35; ++i)
            setzen(nr("TDBNumber1", i), eingabe);
        setzen(S(u"TDBText1(29)"), eingabe);
        break;
    default:
        break;
    }
    return f;
}

QStringList KontextmenüTexte(const Kontextlage& lage)
{
    // The second part names the toolbar button behind the entry, so saving runs through Neu and
    // cancelling through Schließen, as relabelled by EingabemodusWerkzeuge.
    if (lage.Eingabemodus)
        return {S(u"Eingabe abbrechen ohne speichern;Schließen"),
                lage.Neueingabe ? S(u"Neuen Datensatz speichern;Neu") : S(u"Datensatz speichern;Neu"), QString(),
                S(u"Zurück;Ende")};
    // Third part of an entry, "1" when there are no rows to act on: "Drucken;Drucken;1" without
    // rows, "Drucken;Drucken;" with them.
    const QString aus = lage.HatZeilen ? QString() : QStringLiteral("1");
    QStringList t;
    t << S(u"Drucken;Drucken;") + aus;
    // Other kinds get an empty text rather than no entry, so the entries after it keep their
    // positions.
    t << (lage.StammArt == StammArtCode::Konten ? S(u"Kontoblatt;Kontoblatt;") + aus : QString());
    t << QString();
    t << S(u"Suchmenü aufrufen;Suchen");
    t << S(u"Suche ausschalten");
    t << QString();
    t << S(u"Aktuellen Datensatz ändern;Ändern;") + aus;
    t << S(u"Neuen Datensatz erstellen;Neu");
    t << S(u"Neuen Datensatz kopieren;Neu;") + aus;
    // Deleting needs rows and no delete lock; either condition alone sets the "1".
    t << S(u"Aktuellen Datensatz löschen;Löschen;") + (lage.HatZeilen && !lage.Löschsperre ? QString() : QStringLiteral("1"));
    t << QString();
    // The state goes into the fourth part, hence the extra semicolons: "1" while the list is
    // hidden.
    t << S(u"Suchliste ausblenden;;;") + (lage.SuchlisteVerborgen ? QStringLiteral("1") : QString());
    t << S(u"Symbolleiste ausblenden;;;") + (lage.BandVerborgen ? QStringLiteral("1") : QString());
    t << S(u"Speicherfeld: ") + (lage.Speicherfeld.isEmpty() ? S(u"Nicht eingestellt") : lage.Speicherfeld);
    t << QString();
    t << S(u"Zurück;Ende");
    return t;
}

float SuchlisteBreiteBegrenzen(float breite)
{
    // A width outside 5 to 70 falls back to 30, not to the nearer limit: 4 and 71 both give 30,
    // while 5 and 70 are kept.
    return breite < 5.0f || breite > 70.0f ? 30.0f : breite;
}

float SuchlisteBreiteLesen(const QString& text)
{
    // The leading number: blanks, a sign, digits with at most one point.
    const QString t = text.trimmed();
    // Reading stops at the first character that does not fit: "25.5 cm" gives 25.5, and "25,5"
    // gives 25 because a comma is no point.
    int i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool punkt = false;
    int ziffern = 0;
    for (; i < t.size(); ++i) {
        // isDigit also accepts digits of other scripts, so the code is limited to ASCII.
        if (t[i].isDigit() && t[i].unicode() < 128)
            ++ziffern;
        else if (t[i] == u'.' && !punkt)
            punkt = true;
        else
            break;
    }
    float wert = 0;
    // Text without a digit, such as "" or "-", leaves 0, which the limit then turns into 30.
    if (ziffern > 0) {
        bool ok = false;
        wert = t.left(i).toFloat(&ok);
        if (!ok)
            wert = 0;
    }
    return SuchlisteBreiteBegrenzen(wert);
}

QString SuchlisteBreiteText(float breite)
{
    const QString zahl = QString::number(double(breite), 'g', 7);
    // The blank takes the place of the sign. SuchlisteBreiteLesen trims it, so 30 is written as "
    // 30" and read back as 30.
    return breite >= 0 ? u' ' + zahl : zahl;
}

bool IstSpeicherfeld(const QString& feld, const QString& speicherfeld)
{
    // Two empty names do not match; otherwise a column without a field would count as the storage
    // field when none is set.
    return !feld.isEmpty() && !speicherfeld.isEmpty() && feld.compare(speicherfeld, Qt::CaseInsensitive) == 0;
}

void JahreswerteTabelleAnlegen(ArrayObjekt& tabelle)
{
    // Rows 1 to 12 are the months, so a month's number is its row; 13 and 14 hold the total and
    // the closing balance. Column 0 takes the label, and the four amount columns get their type
    // here but no values.
    tabelle.ReDim(1, 14, 0, 4);
    tabelle.SetDefaultColumnType(0, Arraytyp::String);
    for (int s = 1; s <= 4; ++s)
        tabelle.SetDefaultColumnType(s, Arraytyp::Currency);
    for (int m = 1; m <= 12; ++m)
        tabelle.SetValue(m, 0, ZeitraumText(int16_t(m), true));
    tabelle.SetValue(13, 0, QStringLiteral("Summe"));
    tabelle.SetValue(14, 0, QStringLiteral("Endsaldo"));
}
