// The lists of the booking entry window's normal tab: the three account lookups, the two template
// lookups and the cost centre, each bound through the lookup class (its F3/F5 list, Down to open,
// Enter as Tab, the status help and the input colour of the mask); the account filters that
// "Freie Buchung" switches; the receipt-number circles behind "Beleghoch" and "BelegNummer".
#include <algorithm>

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "booking/fenster/Buchungsmaske.h"
#include "booking/Buchungsbearbeitung.h"
#include "core/Belegkreise.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/ui/Meldungen.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/clsTDBCombo.h"

namespace {

const QString Kontenabfrage = QStringLiteral(
    "SELECT Konten.*, (KontoNr + ' ' + IIF(ISNULL(Bezeichnung), '', Bezeichnung)) AS KontoNrBezeichnung FROM Konten ");

// The account kinds each account lookup lists while no free booking is entered.
const QString Kontenartfilter[] = {QStringLiteral("Kontoart IN('B')"), QStringLiteral("Kontoart IN('B', 'A', 'E', 'S')"),
                                   QStringLiteral("Kontoart IN('V', 'M')")};

// The system colour of a window's background: the back colour of an element the mask leaves unset.
constexpr int32_t Fensterhintergrund = int32_t(0x80000005u);

int32_t Farbe(int32_t ole) { return ole != 0 ? ole : Fensterhintergrund; }

// The status help of a mask element; its default when the mask gives none.
QString Hilfetext(int element, const QString& vorgabe)
{
    const QString text = Maskenelemente()[size_t(element)].Hilfetext;
    return text.trimmed().isEmpty() ? vorgabe : text;
}

// The window's own handler of a key goes first; a key it consumed (code 0) does not reach the
// handler the lookup class installed.
void Voranstellen(std::function<void(int&, int)>& ereignis, const std::function<void(int&, int)>& eigenes)
{
    if (!eigenes)
        return;
    ereignis = [eigenes, klasse = ereignis](int& taste, int umschalt) {
        eigenes(taste, umschalt);
        if (klasse && taste != 0)
            klasse(taste, umschalt);
    };
}

}  // namespace

void Buchungsmaske::SuchlistenEinrichten()
{
    SanduhrWährend sanduhr;
    // Bound once per opening; later calls read the lists again (accounts or templates changed
    // elsewhere), keeping each field's value.
    if (suchlistenEingerichtet_) {
        for (clsTDBCombo* k : Kontensuchlisten)
            if (k)
                k->theComboDataRefresh();
        for (clsTDBCombo* v : Vorlagensuchlisten)
            if (v)
                v->theComboDataRefresh();
        if (Kostenstellensuchliste)
            Kostenstellensuchliste->theComboDataRefresh();
        return;
    }
    const int32_t eingabe = Farbe(Maskenallgemein().Fokusfarbe);
    // Binding is never taken as input: events stay off, each field keeps its text and value.
    const bool ereignisse = EreignisseAktiv;
    EreignisseAktiv = false;
    const auto binden = [&](clsTDBCombo*& liste, TDBCombo* combo, const QString& sql, const QString& sortFeld, const QString& layout,
                            int16_t art, const QString& gebunden, const QString& gezeigt, const QString& verborgen,
                            const QString& vorgabe, bool nichtVorhanden, int element, const QString& hilfe) {
        const std::function<void(int&, int)> eigenesKeyUp = combo->KeyUp;
        liste = new clsTDBCombo(this);
        liste->theCombo(sql, sortFeld, QStringLiteral("ASC"), layout, art, gebunden, gezeigt, Hilfetext(element, hilfe), verborgen,
                        vorgabe, true, nichtVorhanden, Farbe(Maskenelemente()[size_t(element)].BackColor), eingabe,
                        Speicherfeldname, combo);
        Voranstellen(combo->KeyUp, eigenesKeyUp);
        liste->theComboResize(ElasticOne1->font(), double(width()) * 15.0);
    };

    Statustext(QStringLiteral("Konten-Suchlisten werden initialisiert..."));
    const QString ausblenden = OffenerMandant().KontenAusblendenFilter;
    TDBCombo* konten[] = {KontoAusgang, KontoGegen, KontoUSt};
    const QString kontenhilfe[] = {QStringLiteral("Ausgangs-Konto"), QStringLiteral("Gegen-Konto"), QStringLiteral("Umsatzsteuer-Konto")};
    QString kontonummer[3];
    for (int i = 0; i < 3; ++i) {
        kontonummer[i] = konten[i]->currentText().section(u' ', 0, 0);
        binden(Kontensuchlisten[size_t(i)], konten[i], Kontenabfrage, QStringLiteral("KontoNr"),
               QStringLiteral("KontenSuchlisteBuchmaske") + QString::number(i), 1, QStringLiteral("KontoNr"),
               QStringLiteral("KontoNrBezeichnung"), QStringLiteral("KontoNrBezeichnung"), Kontenartfilter[i] + ausblenden, true,
               8 + i, kontenhilfe[i]);
    }
    suchlistenEingerichtet_ = true;
    for (int i = 0; i < 3; ++i) {
        KontoAnzeigen(konten[i], kontonummer[i]);
        konten[i]->DataChanged = false;
    }
    KontenlistenFilter = 1;

    Statustext(QStringLiteral("Vorlagen-Suchlisten werden initialisiert..."));
    const QString vorlagenfeld[] = {QStringLiteral("Nr"), QStringLiteral("Buchungstext")};
    TDBCombo* vorlagen[] = {VorlageNr, VorlageText};
    for (int i = 0; i < 2; ++i) {
        const QString text = vorlagen[i]->currentText();
        binden(Vorlagensuchlisten[size_t(i)], vorlagen[i], QStringLiteral("SELECT * FROM Buchungsvorlagen "), vorlagenfeld[i],
               QStringLiteral("VorlagenlisteBuchmaske") + QString::number(i), 3, vorlagenfeld[i], vorlagenfeld[i], QString(),
               QString(), false, 6 + i, vorlagen[i]->property("DataField").toString());
        vorlagen[i]->SetText(text);
        vorlagen[i]->DataChanged = false;
    }

    if (Kosten->isVisibleTo(this)) {
        const QString feld = Kosten->property("DataField").toString();
        const QString text = Kosten->currentText();
        binden(Kostenstellensuchliste, Kosten, QStringLiteral("SELECT * FROM Kostenstellen"), QStringLiteral("Kostenstelle"),
               QStringLiteral("KostenBuchmaske"), 5, feld, feld, QString(), QString(), false, 4, feld);
        Kosten->SetText(text);
        Kosten->DataChanged = false;
    }
    EreignisseAktiv = ereignisse;
}

void Buchungsmaske::KontenfilterAnwenden()
{
    if (!suchlistenEingerichtet_ || !Bearbeitungsmodus)
        return;
    const bool frei = FreieBuchung->isChecked();
    const QString a = KontoAusgang->BoundText(), g = KontoGegen->BoundText();
    if ((frei && KontenlistenFilter != 2) || (!frei && KontenlistenFilter != 1)) {
        const QString ausblenden = OffenerMandant().KontenAusblendenFilter;
        for (int i = 0; i < 2; ++i)
            if (clsTDBCombo* k = Kontensuchlisten[size_t(i)])
                k->theComboNeuSelektion(frei ? QString() : Kontenartfilter[i] + ausblenden);
        KontenlistenFilter = frei ? 2 : 1;
    }
    // An account the new filter leaves out stays assigned.
    const bool vorher = EreignisseAktiv;
    EreignisseAktiv = false;
    if (KontoAusgang->BoundText() != a)
        KontoAnzeigen(KontoAusgang, a);
    if (KontoGegen->BoundText() != g)
        KontoAnzeigen(KontoGegen, g);
    EreignisseAktiv = vorher;
}

// ----- receipt-number circles -------------------------------------------------------------------

void Buchungsmaske::BelegkreislistenAufbauen()
{
    const Mandantstatus& m = OffenerMandant();
    const int n = int(m.LetzteBelegnummern.size()) - 1;
    Belegkreislaufliste.ReDim(0, n + 1, 0, 3);
    Belegkreislaufliste.SetValue(0, 0, Variant(QStringLiteral("ausgeschaltet")));
    Belegkreislaufliste.SetValue(0, 2, Variant(int32_t(-1)));
    for (int k = 0; k <= n; ++k) {
        Belegkreislaufliste.SetValue(k + 1, 0, Variant(QStringLiteral("aus Kreislauf ") + QString::number(k)));
        Belegkreislaufliste.SetValue(k + 1, 2, Variant(int32_t(k)));
    }
    Belegnummernliste.ReDim(0, std::max(n, 0), 0, 1);
    for (int k = 0; k <= n; ++k)
        Belegnummernliste.SetValue(k, 1, Variant(int32_t(k)));
    BelegkreislistenAuffrischen(true);

    const QSignalBlocker sperre(Beleghoch);
    Beleghoch->ListField = QStringLiteral("0");
    Beleghoch->BoundColumn = QStringLiteral("2");
    Beleghoch->ArraySetzen(&Belegkreislaufliste);
    const QString titel[] = {QStringLiteral("Kreislauf"), QStringLiteral("Letzte Nr"), QStringLiteral("Wert"), QStringLiteral("Aktion")};
    for (int c = 0; c < 4; ++c)
        Beleghoch->Columns(c).Caption = titel[c];
    Beleghoch->Columns(2).Visible = false;
    Beleghoch->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    Beleghoch->SpaltenAnwenden();
    Beleghoch->setCurrentIndex(m.Beleghochzählen ? m.Belegkreislauf + 1 : 0);
    for (TDBCombo* b : BelegNummer) {
        const QSignalBlocker s(b);
        b->ListField = QStringLiteral("0");
        b->BoundColumn = QStringLiteral("0");
        b->ArraySetzen(&Belegnummernliste);
        b->Columns(0).Caption = QStringLiteral("Beleg-Nr");
        b->Columns(1).Caption = QStringLiteral("Kreislauf");
        b->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
        b->SpaltenAnwenden();
        b->SetText(QString());
        b->DataChanged = false;
    }
}

void Buchungsmaske::BelegkreislistenAuffrischen(bool ansicht)
{
    const Mandantstatus& m = OffenerMandant();
    const int n = std::min(int(m.LetzteBelegnummern.size()), Belegnummernliste.UpperBound(1) + 1);
    if (!ansicht) {
        // The proposal of every circle, for the drop-down of the receipt number.
        for (int k = 0; k < n; ++k)
            Belegnummernliste.SetValue(k, 0, Variant(Belegnummernvorschlag(k)));
        for (TDBCombo* b : BelegNummer)
            b->ArrayNeuLesen();
    } else {
        for (int k = 0; k < n && k + 1 <= Belegkreislaufliste.UpperBound(1); ++k) {
            Belegkreislaufliste.SetValue(k + 1, 1, Variant(m.LetzteBelegnummern[size_t(k)]));
            Belegkreislaufliste.SetValue(k + 1, 3, Variant(m.BelegkreisKopieren[size_t(k)] ? QStringLiteral("Kopieren")
                                                                                           : QStringLiteral("Hochzählen")));
        }
        Beleghoch->ArrayNeuLesen();
    }
}
