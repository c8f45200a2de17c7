// The detail rows of the current record (recurring days and split lines of a template, the
// depreciation plan and value changes of an asset, the account budgets of a cost centre), read
// again whenever the record changes, and the depreciation plan built from the asset's fields.
#include <QPushButton>
#include <QSplitter>

#include "core/Programmstatus.h"
#include "masterdata/AfATabelle.h"
#include "masterdata/GWGSuche.h"
#include "masterdata/Stammarten.h"
#include "masterdata/Stammsatz.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Transaktion.h"
#include "platform/ui/Meldungen.h"
#include "platform/controls/TDBCombo.h"
#include "ui/Datensteuerung.h"
#include "ui/GridAllgemein.h"
#include "ui/SuchlisteF5.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

struct Detailgrid {
    int16_t Art;
    int Grid;
    const char16_t* Abfrage;   // the record's key is bound to "?"
};

const Detailgrid detailgrids[] = {
    {StammArtCode::Vorlagen, 1, u"SELECT * FROM Dauerbuchungen WHERE VorlagenNr = ? ORDER BY Monat, Tag"},
    {StammArtCode::Vorlagen, 2, u"SELECT * FROM Splittvorlagen WHERE VorlagenNr = ? ORDER BY LfdZeile"},
    {StammArtCode::Anlagen, 3, u"SELECT * FROM AFATabellen WHERE AnlageNr = ? ORDER BY Jahr"},
    {StammArtCode::Anlagen, 4, u"SELECT * FROM AnlageWertänderungen WHERE AnlageNr = ? ORDER BY Datum, Nr"},
    {StammArtCode::Kostenstellen, 5, u"SELECT * FROM KostenstellenKontenBudget WHERE Kostenstelle = ? ORDER BY KontoNr"},
};

int optionsposition(int satz, const Variant& wert)
{
    return std::max(0, OptionIndex(Optionssatz_(satz), wert.toString()));
}

Variant optionswert(int satz, int position)
{
    const auto& werte = Optionssatz_(satz).Werte;
    return position >= 0 && position < int(werte.size()) ? Variant(werte[size_t(position)].Wert) : Variant::null();
}

Currency betrag(const Variant& v)
{
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok && !v.isNullOrEmpty() ? c : Currency();
}

}  // namespace

void StammMaske::detailgridsLaden(int nur)
{
    const Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return;
    // A new record has no rows yet; the key of the shown record otherwise.
    Variant schlüssel = Variant::null();
    if (Eingabemodus)
        schlüssel = aktuellerSchlüssel();
    else if (Data1->HatAktuelleZeile())
        schlüssel = aktuelleZeile().Wert(Art ? Art->Schlüsselfeld : QString());
    for (const Detailgrid& d : detailgrids) {
        if (d.Art != StammArt || (nur >= 0 && d.Grid != nur))
            continue;
        TDBGrid* grid = TDBGrid2[size_t(d.Grid)];
        Detailzeilen& entwurf = Detailentwürfe[size_t(d.Grid)];
        // A grid that now shows another record, or the rows of a record whose input begins, starts
        // on its first cell; the same rows read again keep the cursor.
        const std::pair<QString, bool> anzeige{schlüssel.toString(), Eingabemodus};
        std::optional<std::pair<QString, bool>>& vorher = detailanzeige_[size_t(d.Grid)];
        const bool andererSatz = !vorher || vorher->first != anzeige.first || (anzeige.second && !vorher->second);
        vorher = anzeige;
        grid->CancelUpdate();
        if (Eingabemodus) {
            // The rows of the record in input: the grid edits them row by row; they go into the
            // database with the record.
            QStringList felder;
            for (int i = 0; i < grid->SpaltenAnzahl(); ++i)
                felder << grid->Columns(i).DataField;
            try {
                entwurf = DetailzeilenLesen(*m.MandantDatenbank, *DetailtabelleVonGrid(d.Grid), schlüssel, felder);
            } catch (const dao::Fehler&) {
                entwurf = Detailzeilen();
                entwurf.Zeilen.ReDim(0, -1, 0, int(felder.size()));
            }
            grid->Zeilenpuffer = true;
            grid->AllowAddNew = grid->property("AllowAddNew").toBool();
            grid->AllowDelete = grid->property("AllowDelete").toBool();
            // The same array read again is re-read in place, which keeps the cursor.
            if (grid->Array() == &entwurf.Zeilen)
                grid->ReBind();
            else
                grid->ArraySetzen(&entwurf.Zeilen);
            if (andererSatz)
                grid->ZumAnfang();
            detailsummen(d.Grid);
            continue;
        }
        grid->Zeilenpuffer = false;
        grid->AllowAddNew = false;
        grid->AllowDelete = false;
        try {
            const dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(S(d.Abfrage), dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                                           {schlüssel});
            grid->DatenQuelleSetzen(rs);
            // The split lines and the value changes show their column totals below.
            if (d.Grid == 2 || d.Grid == 4)
                GridSpaltenSummen(rs, *grid);
        } catch (const dao::Fehler&) {
            grid->DatenQuelleSetzen(nullptr);
        }
        if (andererSatz)
            grid->ZumAnfang();
        entwurf = Detailzeilen();
    }
}

// The plan from the asset's fields as they stand; its corrections go into `werte` and the fields.
bool StammMaske::afaTabelleErzeugen(dao::Database& db, bool neu, Satzwerte& werte)
{
    const Mandantstatus& m = OffenerMandant();
    AfAEingaben e;
    e.AnlageNr = AktuelleNr;
    e.Anschaffungsdatum = werte.Wert(QStringLiteral("Anschaffungsdatum"));
    e.Abgangsdatum = werte.Wert(QStringLiteral("Abgangsdatum"));
    e.Anschaffungswert = betrag(werte.Wert(QStringLiteral("Anschaffungswert")));
    e.Erinnerungswert = betrag(werte.Wert(QStringLiteral("Erinnerungswert")));
    e.AfADauer = int16_t(werte.Wert(QStringLiteral("AfADauer")).toDouble());
    e.AfAMonate = int16_t(werte.Wert(QStringLiteral("AfAMonate")).toDouble());
    e.AfAProzent = betrag(werte.Wert(QStringLiteral("AfAProzent")));
    e.AfARundung = werte.Wert(QStringLiteral("AfARundung")).toBool();
    e.AfAArt = optionsposition(5, werte.Wert(QStringLiteral("AfAArt")));
    e.Aufteilungsart = optionsposition(6, werte.Wert(QStringLiteral("Aufteilungsart")));
    e.Abweichend = m.Geschäftsjahrbeginn.Abweichend;
    e.ErsterMonat = m.Geschäftsjahrbeginn.Monat;
    e.Nachkommastellen = BetragsNachkommastellen();
    e.Fenstertitel = windowTitle();
    const AfAErgebnis r = AfATabelleErzeugen(db, e, neu);
    if (!r.Geschrieben)
        return false;
    Satzwerte neuWerte;
    neuWerte.Setzen(QStringLiteral("AfAProzent"), Variant(r.AfAProzent.toDouble()));
    neuWerte.Setzen(QStringLiteral("AfAArt"), optionswert(5, r.AfAArt));
    neuWerte.Setzen(QStringLiteral("Aufteilungsart"), optionswert(6, r.Aufteilungsart));
    neuWerte.Setzen(QStringLiteral("Restwert"), Variant(r.Restwert));
    neuWerte.Setzen(QStringLiteral("LetztesAfAJahr"), r.LetztesAfAJahr);
    for (const QString& f : neuWerte.Felder()) {
        werte.Setzen(f, neuWerte.Wert(f));
        feldSetzen(f, neuWerte.Wert(f));
    }
    SSDBOptSet1[5]->SetValue(r.AfAArt);
    SSDBOptSet1[6]->SetValue(r.Aufteilungsart);
    AfATabelleGeändert = false;
    return true;
}

// "AfA-Tabelle neu erzeugen" and "Restwerte neu berechnen": the plan is written at once. It starts
// from the rows as the user left them in the grid: a row in edit is taken and the rows typed in
// this input are written first, in one transaction with the plan, so that an amount typed into a
// year stays (an adjustment keeps positive amounts). A plan that is refused or fails leaves the
// rows in the grid as they were.
void StammMaske::afaKnopf(bool neu)
{
    if (StammArt != StammArtCode::Anlagen || !Eingabemodus || !OffenerMandant().MandantDatenbank)
        return;
    TDBGrid* g = TDBGrid2[3];
    Detailzeilen& zeilen = Detailentwürfe[3];
    const bool inEingabe = g && g->Array() == &zeilen.Zeilen;
    if (inEingabe && !g->EingabeAbschließen())
        return;
    dao::Database& db = *OffenerMandant().MandantDatenbank;
    Satzwerte werte = satzLesen();
    bool geschrieben = false;
    try {
        dao::Transaktion t(ArbeitsbereichHolen());
        if (inEingabe && zeilen.Tabelle && zeilen.Geändert())
            DetailzeilenSchreiben(db, zeilen, Variant(AktuelleNr));
        geschrieben = afaTabelleErzeugen(db, neu, werte);
        if (geschrieben)
            t.Commit();
    } catch (const dao::Fehler& f) {
        MsgBox(SpeicherfehlerText(f), vbInformation, windowTitle());
        return;
    }
    if (!geschrieben)
        return;
    if (Neueingabe)
        NeueAfATabelle = true;
    // The plan as written; value changes being entered stay as they are.
    detailgridsLaden(3);
}

std::vector<AfAZeile> StammMaske::afaPlanImFenster() const
{
    std::vector<AfAZeile> plan;
    const TDBGrid* g = TDBGrid2[3];
    const Detailzeilen& d = Detailentwürfe[3];
    if (StammArt != StammArtCode::Anlagen || !gitterInEingabe(3))
        return plan;
    const long puffer = g->PufferZeile();
    const auto wert = [&](int zeile, const char16_t* feld) {
        const int s = d.Spalte(S(feld));
        if (s < 0)
            return Variant::null();
        return zeile == puffer ? g->PufferWert(s) : d.Zeilen.Value(zeile, s);
    };
    for (int z = 0; z < d.Zeilen.Count(1); ++z) {
        AfAZeile r;
        r.Jahr = int16_t(wert(z, u"Jahr").toDouble());
        r.Wert = betrag(wert(z, u"Wert"));
        r.Restwert = betrag(wert(z, u"Restwert"));
        const Variant status = wert(z, u"Status");
        r.Status = !status.isNullOrEmpty() && status.toBool();
        r.MonateKumuliert = betrag(wert(z, u"AfAMonateKumuliert"));
        plan.push_back(r);
    }
    return plan;
}

std::vector<AfAZeile> StammMaske::afaRestwerteFolgen(std::optional<Currency> anschaffungswert, long zeile, std::optional<Currency> wert)
{
    std::vector<AfAZeile> plan = afaPlanImFenster();
    if (plan.empty())
        return plan;
    TDBGrid* g = TDBGrid2[3];
    Detailzeilen& d = Detailentwürfe[3];
    if (zeile >= 0 && size_t(zeile) < plan.size() && wert)
        plan[size_t(zeile)].Wert = *wert;
    AfARestwerteFolgen(plan, anschaffungswert ? *anschaffungswert : betrag(TDBNumber1[18]->Value()));
    const int spalte = d.Spalte(QStringLiteral("Restwert"));
    if (spalte < 0)
        return plan;
    const long puffer = g->PufferZeile();
    for (size_t z = 0; z < plan.size(); ++z) {
        const Variant rest(plan[z].Restwert);
        // Only a residual that changes is set: an unchanged row stays unchanged.
        if (long(z) == puffer) {
            const Variant alt = g->PufferWert(spalte);
            if (alt.isNullOrEmpty() || betrag(alt) != plan[z].Restwert)
                g->PufferWertSetzen(spalte, rest);
        } else {
            const Variant alt = d.Zeilen.Value(int(z), spalte);
            if (alt.isNullOrEmpty() || betrag(alt) != plan[z].Restwert)
                d.Zeilen.SetValue(int(z), spalte, rest);
        }
    }
    g->viewport()->update();
    return plan;
}

void StammMaske::afaPlanÜbernehmen(Satzwerte& werte)
{
    const Currency anschaffungswert = betrag(werte.Wert(QStringLiteral("Anschaffungswert")));
    const std::vector<AfAZeile> plan = afaRestwerteFolgen(anschaffungswert);
    const AfAAnlagenstand stand = AfAStandAusPlan(plan, anschaffungswert);
    werte.Setzen(QStringLiteral("Restwert"), Variant(stand.Restwert));
    werte.Setzen(QStringLiteral("LetztesAfAJahr"), stand.LetztesAfAJahr);
    feldSetzen(QStringLiteral("Restwert"), Variant(stand.Restwert));
    feldSetzen(QStringLiteral("LetztesAfAJahr"), stand.LetztesAfAJahr);
}

void StammMaske::afaJahrZeigen(int16_t jahr)
{
    TDBGrid* g = TDBGrid2[3];
    gitterseiteZeigen(g);
    const std::vector<AfAZeile> plan = afaPlanImFenster();
    for (size_t z = 0; z < plan.size(); ++z)
        if (plan[z].Jahr == jahr)
            g->SetRow(long(z));
    if (const int s = g->SpaltenIndex(QStringLiteral("Wert")); s >= 0)
        g->SetCol(s);
    g->setFocus();
}

// "Jahreswerte automatisch erzeugen": day 1 of every month without a row. The row being typed is
// taken first (refused, nothing happens): its month counts as one with a row, and the rows written
// join the rows in input without taking its place.
void StammMaske::dauerbuchungenErzeugen()
{
    if (StammArt != StammArtCode::Vorlagen || !Eingabemodus || !OffenerMandant().MandantDatenbank)
        return;
    TDBGrid* g = TDBGrid2[1];
    Detailzeilen& zeilen = Detailentwürfe[1];
    if (g->Array() == &zeilen.Zeilen && !g->EingabeAbschließen())
        return;
    QWidget* zurück = focusWidget();
    if (MsgBox(S(u"Möchten Sie Jahreswerte für die Angaben\rzur Dauerbuchung eintragen lassen?"), vbYesNo | vbQuestion | vbDefaultButton2)
        == vbYes) {
        std::vector<int16_t> belegt;
        for (int z = 0; z < zeilen.Zeilen.Count(1); ++z)
            belegt.push_back(int16_t(zeilen.Wert(z, QStringLiteral("Monat")).toDouble()));
        try {
            const int16_t nr = int16_t(TDBNumber1[4]->Value().toDouble());
            const std::vector<int16_t> neu = DauerbuchungenErzeugen(*OffenerMandant().MandantDatenbank, nr, belegt);
            if (Neueingabe)
                for (int16_t monat : neu)
                    NeueDauerbuchungen.emplace_back(nr, monat);
        } catch (const dao::Fehler& f) {
            MsgBox(SpeicherfehlerText(f), vbInformation, windowTitle());
        }
        // The rows written join the rows in input (whose own changes stay).
        try {
            DetailzeilenErgänzen(*OffenerMandant().MandantDatenbank, zeilen);
        } catch (const dao::Fehler&) {
        }
        g->ReBind();
    }
    if (zurück)
        zurück->setFocus();
}

StammMaske::Buchungswahl& StammMaske::GWGBuchungswahl()
{
    static Buchungswahl wahl = [](StammMaske& m, const dao::RecordsetPtr& rs, const QString& abfrage, const QString& bedingung,
                                  const std::vector<Variant>& werte) {
        SuchlisteF5 liste(&m);
        liste.SuchArt(rs, QStringLiteral("LfdNr"), abfrage, m.C1Elastic1->font(), Variant(), bedingung, QString(), QStringLiteral("BuchungText"),
                      3001);
        liste.AufrufWerteSetzen(werte, false);
        liste.exec();
        return liste.SuchBookmark();
    };
    return wahl;
}

// "Im Journal suchen und einfügen": an acquisition booking of the search year fills the asset.
void StammMaske::gwgImJournalSuchen()
{
    const Mandantstatus& m = OffenerMandant();
    if (StammArt != StammArtCode::GWG || !Eingabemodus || !m.MandantDatenbank)
        return;
    const GWGAbfrage a = GWGBuchungenAbfrage(int16_t(TDBNumber1[33]->Value().toDouble()), betrag(TDBNumber1[34]->Value()),
                                            betrag(TDBNumber1[35]->Value()), TDBText1[29]->text(), m.Geschäftsjahrbeginn.Abweichend,
                                            m.Geschäftsjahrbeginn.Monat);
    dao::RecordsetPtr rs;
    try {
        rs = m.MandantDatenbank->OpenRecordset(a.Grundabfrage + QStringLiteral(" WHERE ") + a.Bedingung + a.Reihenfolge,
                                               dao::RecordsetTyp::Snapshot, dao::dbReadOnly, a.Werte);
    } catch (const dao::Fehler& f) {
        MsgBox(S(u"Fehler bei der Datenermittlung der GWG-Buchungen!\rNr: ") + QString::number(f.Nummer) + S(u" Beschreibung: ")
               + f.Beschreibung);
        return;
    }
    const QByteArray marke = GWGBuchungswahl()(*this, rs, a.Grundabfrage, a.Bedingung, a.Werte);
    if (marke.isEmpty())
        return;
    try {
        rs->SetBookmark(marke);
        const QString text = rs->Fields(QStringLiteral("BuchungText")).Value().toString();
        feldSetzen(QStringLiteral("Suchname"), Variant(text));
        feldSetzen(QStringLiteral("Bezeichnung"), Variant(text));
        feldSetzen(QStringLiteral("Anschaffungsdatum"), rs->Fields(QStringLiteral("Belegdatum")).Value());
        feldSetzen(QStringLiteral("Anschaffungswert"), rs->Fields(QStringLiteral("Sollbetrag")).Value());
        Data1->WertSetzen(KontoAusgang, Variant(rs->Fields(QStringLiteral("SollKto")).Value().toString()));
        for (QWidget* w : {static_cast<QWidget*>(TDBText1[27]), static_cast<QWidget*>(TDBText1[28]), static_cast<QWidget*>(TDBDate1[4]),
                           static_cast<QWidget*>(TDBNumber1[32]), static_cast<QWidget*>(KontoAusgang)})
            Data1->SetDataChanged(w, true);
    } catch (const dao::Fehler&) {
    }
}
