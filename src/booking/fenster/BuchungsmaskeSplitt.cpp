// The split page of the booking entry window: the grid of the lines in edit with its drop-downs,
// what a typed cell, an account and a template bring, the grid's keys, the sums, the swap and the
// line moves. The grid edits the lines of the booking in edit (Splittentwurf) in place; nothing
// reaches Splittbuchungen before the booking is saved, and a cancel drops every change.
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "base/Eingabezahl.h"
#include "base/Format.h"
#include "booking/Betraege.h"
#include "booking/Salden.h"
#include "booking/Splittzeilen.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/SplittAufteilung.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBDropDown.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Tastencode.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/SuchlisteF5.h"
#include "ui/clsTDBDropDown.h"

namespace {

using S = Splittentwurf::Spalte;

// Grid columns: the seven cells of a line in their array order, then the template column.
constexpr int SpalteVorlage = 7;
constexpr int Spaltenzahl = 8;

struct Spaltenangabe {
    const char* feld;
    const char* titel;
    int position;   // display position
};
constexpr Spaltenangabe Spalten[Spaltenzahl] = {
    {"KontoNr", "KontoNr", 0}, {"Kostenstelle", "Kosten", 1}, {"Buchungstext", "Buchungstext", 3}, {"Soll", "Soll", 4},
    {"Haben", "Haben", 5},     {"SollW", "SollW", 6},         {"HabenW", "HabenW", 7},             {"Vorlage", "Vorlage", 2},
};

bool Betragsspalte(int spalte)
{
    return spalte >= S::Soll && spalte <= S::HabenW;
}

}  // namespace

void Buchungsmaske::SplittgridAufbauen(QWidget* seite)
{
    TDBGrid2 = new TDBGrid(seite);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    for (int i = 0; i < Spaltenzahl; ++i) {
        TDBGrid2->AddColumn(QString::fromUtf8(Spalten[i].feld), QString::fromUtf8(Spalten[i].titel), 1200);
        TDBGrid2->Columns(i).ConvertEmptyCell = 1;
        if (Betragsspalte(i)) {
            TDBGrid2->Columns(i).NumberFormat = QStringLiteral("#,##0.00");
            TDBGrid2->Columns(i).Alignment = 1;
        }
    }
    TDBGrid2->Columns(S::SollW).Visible = TDBGrid2->Columns(S::HabenW).Visible = false;
    TDBGrid2->Zeilenpuffer = true;
    TDBGrid2->MultiSelect = 2;
    TDBGrid2->ArraySetzen(&Splittzeilen.ZeilenArray());
    TDBGrid2->SpaltenAnwenden();
    for (int i = 0; i < Spaltenzahl; ++i)
        TDBGrid2->SetOrder(i, Spalten[i].position);
    TDBGrid2->BeforeColUpdate = [this](int spalte, Variant& wert, bool& cancel) { TDBGrid2_BeforeColUpdate(spalte, wert, cancel); };
    TDBGrid2->AfterUpdate = [this] {
        SplittZeilenGeändert = true;
        Splittzeilen.GeändertSetzen(true);
        SplittSummenAnzeigen();
    };
    TDBGrid2->AfterDelete = [this] {
        SplittZeilenGeändert = true;
        Splittzeilen.GeändertSetzen(true);
        if (EreignisseAktiv)
            SplittSummenAnzeigen();
    };
    TDBGrid2->KeyDown = [this](int& taste, int umschalt) { TDBGrid2_KeyDown(taste, umschalt); };
    connect(TDBGrid2, &TDBGrid::AfterColUpdate, this, [this](int spalte) { TDBGrid2_AfterColUpdate(spalte); });
    connect(TDBGrid2, &TDBGrid::RowColChange, this, [this] { TDBGrid2_RowColChange(); });
    connect(TDBGrid2, &TDBGrid::GotFocus, this, [] { Statustext(QStringLiteral("Splittbuchungszeilen")); });

    const char* namen[] = {"TDBDropDown0", "TDBDropDown1", "TDBDropDown2"};
    TDBDropDown** listen[] = {&TDBDropDown0, &TDBDropDown1, &TDBDropDown2};
    for (int i = 0; i < 3; ++i) {
        *listen[i] = new TDBDropDown(seite);
        (*listen[i])->setObjectName(QString::fromUtf8(namen[i]));
        (*listen[i])->hide();
    }
    SplittbuchungSchleppen =
        IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("SplittbuchungSchleppen"), QStringLiteral("0")).toInt() != 0
        || IniLesen(QString(), QStringLiteral("BuchungsmaskeV13"), QStringLiteral("SplittbuchungSchleppen"), QStringLiteral("0"))
                   .compare(QStringLiteral("True"), Qt::CaseInsensitive)
               == 0;
}

void Buchungsmaske::SplittgridFreigeben(bool eingabe)
{
    if (!eingabe)
        TDBGrid2->CancelUpdate();
    TDBGrid2->AllowUpdate = TDBGrid2->AllowAddNew = TDBGrid2->AllowDelete = eingabe;
    // A cell opens its editor when typed into (or clicked, or F2), not when the cursor merely arrives:
    // Down, Tab and Enter move on through the lines without leaving an editor open behind them.
    TDBGrid2->setEditTriggers(eingabe ? QAbstractItemView::EditTriggers(QAbstractItemView::AllEditTriggers & ~QAbstractItemView::CurrentChanged)
                                     : QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    TDBGrid2->ReBind();
}

void Buchungsmaske::SplittzeilenNeuBinden(int aktuelleZeile)
{
    TDBGrid2->ReBind();
    if (aktuelleZeile >= 1)
        TDBGrid2->SetRow(aktuelleZeile - 1);
    SplittSummenAnzeigen();
}

void Buchungsmaske::SplittzeilenAnzeigen()
{
    // The lines of another booking: what was in edit belonged to the one before, and the cursor
    // starts on the first line.
    TDBGrid2->CancelUpdate();
    TDBGrid2->ReBind();
    TDBGrid2->ZumAnfang();
    SplittSummenAnzeigen();
}

void Buchungsmaske::SplittSummenAnzeigen()
{
    const bool fremd = Fremdwährung(EntwurfLesen());
    Splittsummen s;
    if (TDBGrid2->DataChanged()) {
        Splittzeile puffer;
        for (int i = 0; i < Splittentwurf::Spaltenzahl; ++i)
            puffer[size_t(i)] = TDBGrid2->PufferWert(i);
        const long z = TDBGrid2->PufferZeile() + 1;
        s = SplittSummenMitBearbeitung(Splittzeilen, z > Splittzeilen.Anzahl() ? 0 : int(z), &puffer, fremd,
                                       Prüfangaben.RundungsdifferenzKonto);
    } else {
        s = ::SplittSummenAnzeigen(Splittzeilen, fremd, Prüfangaben.RundungsdifferenzKonto);
    }
    // The sums and the difference are shown with the plain amount format, so that 0 reads "0,00".
    QString format = OffenerMandant().Zahlenformate[0];
    if (format.isEmpty())
        format = QStringLiteral("###,###,##0.00");
    C1SumSplitt[0]->SetCaption(Format(Variant(s.Soll), format));
    C1SumSplitt[1]->SetCaption(Format(Variant(s.Haben), format));
    C1SumSplitt[2]->SetCaption(Format(Variant(SplittDifferenz(s)), format));
}

bool Buchungsmaske::SplittZeileÜbernehmen()
{
    return !TDBGrid2 || TDBGrid2->Update();
}

void Buchungsmaske::SplittWährungsspaltenPrüfen()
{
    if (!EreignisseAktiv)
        return;
    const int16_t jetzt = Fremdwährung(EntwurfLesen()) ? 1 : 0;
    if (SplittWährungsstatus == jetzt)
        return;
    SplittWährungsstatus = jetzt;
    SplittWährungsspaltenAnzeigen();
}

void Buchungsmaske::SplittWährungsspaltenAnzeigen()
{
    if (!EreignisseAktiv)
        return;
    const bool fremd = SplittWährungsstatus == 1;
    // The cost-centre column follows the mask's cost-centre field (element 4), whichever page shows.
    const bool ohneKosten = Maskenelemente()[4].Verborgen;
    SplittSpaltenbreiten = ::SplittSpaltenbreiten(fremd, ohneKosten);
    TDBGrid2->Columns(S::SollW).Visible = TDBGrid2->Columns(S::HabenW).Visible = fremd;
    TDBGrid2->Columns(S::Kostenstelle).Visible = !ohneKosten;
    if (fremd)
        for (int s : {S::SollW, S::HabenW})
            TDBGrid2->Columns(s).NumberFormat = FremdwährungsFormat.isEmpty() ? QStringLiteral("#,##0.00") : FremdwährungsFormat;
    SplittSpaltenbreitenBerechnen();
    TDBGrid2->SpaltenAnwenden();
}

void Buchungsmaske::SplittSpaltenbreitenBerechnen()
{
    // The shown columns fill the grid's rows: their shares keep their ratios and are scaled to the
    // whole width (the shares leave room for what lies beside the rows, which the rows' width here
    // already excludes). The pixel edges are rounded from the running sum, so that the widths add
    // up to the width exactly and no column runs past it.
    const auto anteil = [this](int i) {
        const float a = SplittSpaltenbreiten[size_t(Spalten[i].position)];
        return a > 0 ? a : 0.f;
    };
    double summe = 0;
    for (int i = 0; i < Spaltenzahl; ++i)
        if (TDBGrid2->Columns(i).Visible)
            summe += anteil(i);
    if (summe <= 0)
        return;
    const int breite = std::max(100, TDBGrid2->viewport()->width());
    double bisher = 0;
    int kante = 0;
    for (int i = 0; i < Spaltenzahl; ++i) {
        if (anteil(i) <= 0)
            continue;
        if (!TDBGrid2->Columns(i).Visible) {
            // A hidden column keeps a width of its share, for when it is shown again.
            TDBGrid2->Columns(i).Width = twips::AusPixel(int(std::lround(breite * anteil(i) / summe)));
            continue;
        }
        bisher += anteil(i);
        const int nächste = int(std::lround(breite * bisher / summe));
        TDBGrid2->Columns(i).Width = twips::AusPixel(std::max(1, nächste - kante));
        kante = nächste;
    }
}

void Buchungsmaske::SplittSpaltenbreitenAnpassen()
{
    if (SplittSpaltenbreiten[0] <= 0)
        return;
    // Only the widths: the lines, the current cell and an open cell editor with its text stay
    // (building the columns anew would drop them), and the grid repaints once.
    TDBGrid2->setUpdatesEnabled(false);
    SplittSpaltenbreitenBerechnen();
    for (int i = 0; i < Spaltenzahl && i < TDBGrid2->SpaltenAnzahl(); ++i)
        if (TDBGrid2->Columns(i).Visible)
            TDBGrid2->horizontalHeader()->resizeSection(i, std::max(1, twips::ZuPixel(TDBGrid2->Columns(i).Width)));
    TDBGrid2->setUpdatesEnabled(true);
}

void Buchungsmaske::SplittSuchlistenEinrichten()
{
    SanduhrWährend sanduhr;
    Statustext(QStringLiteral("Splitt-Suchlisten werden initialisiert..."));
    struct Liste {
        const char* sql;
        const char* sortfeld;
        const char* layout;
        int16_t stamm;
        const char* spalte;
    };
    const Liste listen[3] = {{"SELECT * FROM Konten ", "KontoNr", "KontenlisteSplitt0", 1, "KontoNr"},
                             {"SELECT * FROM Buchungsvorlagen ", "Nr", "VorlagenSuchlisteSplitt1", 3, "Vorlage"},
                             {"SELECT * FROM Buchungsvorlagen ", "Buchungstext", "VorlagenSuchlisteSplitt2", 3, "Buchungstext"}};
    TDBDropDown* combos[3] = {TDBDropDown0, TDBDropDown1, TDBDropDown2};
    for (int i = 0; i < 3; ++i) {
        if (!SplittSuchlisten[size_t(i)])
            SplittSuchlisten[size_t(i)] = new clsTDBDropDown(this);
        const QString vorgabe = i == 0 && !OffenerMandant().KontenAusblendenFilter.isEmpty()
                                    ? QStringLiteral("(Not Konten.Ausblenden)")
                                    : QString();
        SplittSuchlisten[size_t(i)]->theCombo(QString::fromUtf8(listen[i].sql), QString::fromUtf8(listen[i].sortfeld),
                                              QStringLiteral("ASC"), QString::fromUtf8(listen[i].layout), listen[i].stamm,
                                              QString::fromUtf8(listen[i].sortfeld), vorgabe, TDBGrid2, combos[i]);
        combos[i]->Anbinden(TDBGrid2, {QString::fromUtf8(listen[i].spalte)});
        combos[i]->ZelleSchreiben = [this](const Variant& wert) {
            const QModelIndex index = TDBGrid2->currentIndex();
            if (index.isValid())
                TDBGrid2->model()->setData(index, wert.isNullOrEmpty() ? QString() : wert.toString(), Qt::EditRole);
        };
        SplittSuchlisten[size_t(i)]->theComboResize(ElasticOne1->font(), twips::AusPixel(TDBGrid2->width()));
    }
    SplittSuchlistenEingerichtet = true;
}

// ----- cells ----------------------------------------------------------------------------------

void Buchungsmaske::TDBGrid2_BeforeColUpdate(int spalte, Variant& wert, bool& cancel)
{
    if (!Bearbeitungsmodus || spalte < 0 || spalte >= Splittentwurf::Spaltenzahl)
        return;
    Splittzeile zeile;
    for (int i = 0; i < Splittentwurf::Spaltenzahl; ++i)
        zeile[size_t(i)] = TDBGrid2->PufferWert(i);
    const QString text = wert.isNullOrEmpty() ? QString() : wert.toString();
    // An amount that cannot be read is refused with the field's message: the cell keeps its
    // editor with what was typed (a cost-centre key too long for the client is emptied by the
    // line's rules).
    if (Betragsspalte(spalte) && !text.trimmed().isEmpty() && !GetippterBetrag(text.trimmed())) {
        TDBGrid2->ZelleAblehnen(spalte, text);
        cancel = true;
        return;
    }
    if (!SplittSpalteVorÄnderung(zeile, S(spalte), text, EntwurfLesen())) {
        cancel = true;
        return;
    }
    for (int i = 0; i < Splittentwurf::Spaltenzahl; ++i)
        if (i != spalte && !(zeile[size_t(i)] == TDBGrid2->PufferWert(i)))
            TDBGrid2->PufferWertSetzen(i, zeile[size_t(i)]);
    wert = zeile[size_t(spalte)];
}

void Buchungsmaske::TDBGrid2_AfterColUpdate(int spalte)
{
    if (!Bearbeitungsmodus)
        return;
    if (Betragsspalte(spalte)) {
        SplittSummenAnzeigen();
    } else if (spalte == S::KontoNr) {
        if (!TDBGrid2->ZelleGeändert(S::KontoNr) || TDBGrid2->PufferWert(S::KontoNr).isNullOrEmpty())
            return;
        if (SplittAutomatikBerechnen())
            return;
        if (SplittbuchungSchleppen)
            SplittzeileSchleppen();
    } else if (spalte == SpalteVorlage) {
        SplittvorlageÜbernehmen();
    }
}

Currency Buchungsmaske::SplittBetragFragen(int16_t modus, bool& soll)
{
    SplittAufteilung dialog(this);
    dialog.Daten(font(), modus);
    dialog.exec();
    const Currency betrag = dialog.Rückwert(soll);
    QApplication::processEvents();
    TDBGrid2->setFocus();
    return betrag;
}

bool Buchungsmaske::SplittAutomatikBerechnen()
{
    const QString konto = TDBGrid2->PufferWert(S::KontoNr).toString();
    const Splittautomatik a = SplittautomatikLesen(konto);
    if (!a.Aktiv())
        return false;
    bool soll = a.SollVorschlag;
    const Currency betrag = SplittBetragFragen(soll ? 2 : 1, soll);
    if (betrag.isZero())
        return true;
    const Buchungsentwurf e = EntwurfLesen();
    const Splittzeilensatz satz = ::SplittAutomatikBerechnen(a, betrag, soll, Fremdwährung(e), SplittRechenart[0]->isChecked());
    if (!TDBGrid2->Update())
        return true;
    const int aktuell = SplittAutoZeilenErzeugen(Splittzeilen, int(TDBGrid2->Row()) + 1, satz, false, SplittAutoZeilen[1]->isChecked(), e);
    SplittZeilenGeändert = true;
    SplittzeilenNeuBinden(aktuell);
    return true;
}

void Buchungsmaske::SplittvorlageÜbernehmen()
{
    if (!TDBGrid2->ZelleGeändert(SpalteVorlage))
        return;
    const Variant wert = TDBGrid2->PufferWert(SpalteVorlage);
    bool ok = false;
    const int nr = wert.isNullOrEmpty() ? 0 : wert.toString().trimmed().toInt(&ok);
    if (!ok || nr <= 0 || nr > 32767)
        return;
    const Splittvorlage v = SplittvorlageLesen(int16_t(nr));
    if (!v.Gefunden)
        return;
    Currency betrag;
    if (v.BetragFragen()) {
        bool soll = true;
        betrag = SplittBetragFragen(0, soll);
        if (betrag.isZero())
            return;
    }
    const Buchungsentwurf e = EntwurfLesen();
    const Splittzeilensatz satz = SplittvorlageSatz(v, betrag, Fremdwährung(e));
    if (!TDBGrid2->Update())
        return;
    const int aktuell = SplittAutoZeilenErzeugen(Splittzeilen, int(TDBGrid2->Row()) + 1, satz, false, SplittAutoZeilen[1]->isChecked(), e);
    SplittZeilenGeändert = true;
    SplittzeilenNeuBinden(aktuell);
}

void Buchungsmaske::SplittzeileSchleppen()
{
    const long zeile = TDBGrid2->Row();
    if (zeile < 1)
        return;
    Splittzeile neu;
    for (int i = 0; i < Splittentwurf::Spaltenzahl; ++i)
        neu[size_t(i)] = TDBGrid2->PufferWert(i);
    const Splittzeile vorher = SplittzeileLesen(Splittzeilen, int(zeile));
    const Buchungsentwurf e = EntwurfLesen();
    const Splittsummen s = ::SplittSummenAnzeigen(Splittzeilen, Fremdwährung(e), Prüfangaben.RundungsdifferenzKonto);
    const Splittzeile alt = neu;
    if (!::SplittzeileSchleppen(neu, TDBGrid2->AddNewMode() == 2, &vorher, int(zeile), SplittDifferenz(s), Fremdwährung(e)))
        return;
    for (int i = 0; i < Splittentwurf::Spaltenzahl; ++i)
        if (!(neu[size_t(i)] == alt[size_t(i)]))
            TDBGrid2->PufferWertSetzen(i, neu[size_t(i)]);
    SplittSummenAnzeigen();
}

// ----- keys, row change, buttons ------------------------------------------------------------

void Buchungsmaske::TDBGrid2_RowColChange()
{
    if (!Bearbeitungsmodus) {
        Statustext(QStringLiteral("Splittbuchungszeilen"));
        return;
    }
    const int spalte = TDBGrid2->Col();
    if (spalte < 0)
        return;
    const TDBSpalte& c = TDBGrid2->Columns(spalte);
    Statustext(QStringLiteral("Eingabe Spalte: ") + (spalte == SpalteVorlage || c.DataField.isEmpty() ? c.Caption : c.DataField));
    if (c.Caption == QLatin1String("KontoNr"))
        AktuelleSplittSuchliste = TDBDropDown0;
    else if (c.Caption == QLatin1String("Vorlage"))
        AktuelleSplittSuchliste = TDBDropDown1;
    else if (c.Caption == QLatin1String("Buchungstext"))
        AktuelleSplittSuchliste = TDBDropDown2;
}

void Buchungsmaske::TDBGrid2_KeyDown(int& taste, int umschalt)
{
    const int spalte = TDBGrid2->Col();
    const QString titel = spalte >= 0 ? TDBGrid2->Columns(spalte).Caption : QString();
    const int liste = titel == QLatin1String("KontoNr") ? 0 : titel == QLatin1String("Vorlage") ? 1 : titel == QLatin1String("Buchungstext") ? 2 : -1;
    if (liste >= 0 && SplittSuchlisten[size_t(liste)])
        SplittSuchlisten[size_t(liste)]->theComboKeyDown(taste, umschalt);
    const bool listeOffen = liste >= 0 && AktuelleSplittSuchliste && AktuelleSplittSuchliste->Visible();
    const bool mitUmschalt = (umschalt & 7) != 0;
    switch (taste) {
    case 37:
    case 39: {
        if (TDBGrid2->EditActive() || spalte < 0)
            return;
        const QString text = TDBGrid2->CellText(spalte, TDBGrid2->Bookmark());
        if (text.isEmpty())
            return;
        TDBGrid2->SetEditActive(true, taste == 37 ? 0 : int(text.size()) + 1);
        taste = 0;
        return;
    }
    case 13:
        // Enter on a cell that is not being edited moves on to the next cell, as Tab does (past a
        // line's last cell into a new line), so that a split booking can be typed with Enter alone.
        if (Bearbeitungsmodus && !TDBGrid2->EditActive() && !listeOffen) {
            TabSenden();
            taste = 0;
        }
        return;
    case 27:
        if (listeOffen)
            return;
        if (TDBGrid2->DataChanged()) {
            TDBGrid2->CancelUpdate();
            SplittSummenAnzeigen();
            return;
        }
        ActiveBar21_ToolClick(QStringLiteral("Schließen"));
        taste = 0;
        return;
    case 45:
        if (mitUmschalt && Bearbeitungsmodus && TDBGrid2->AddNewMode() == 0) {
            if (!TDBGrid2->EingabeAbschließen())
                return;
            const int aktuell = SplittAutoZeilenErzeugen(Splittzeilen, int(TDBGrid2->Row()) + 1, Splittzeilensatz(2), true, false,
                                                         EntwurfLesen());
            SplittZeilenGeändert = true;
            SplittzeilenNeuBinden(aktuell);
            taste = 0;
        }
        return;
    case 46:
        if (mitUmschalt && Bearbeitungsmodus && TDBGrid2->AddNewMode() == 0) {
            TDBGrid2->SelBookmarksClear();
            TDBGrid2->ZeilenLöschen();
            taste = 0;
        }
        return;
    case 116:
        if (Bearbeitungsmodus && spalte == S::Kostenstelle) {
            SuchlisteF5 liste(this);
            dao::RecordsetPtr rs;
            try {
                rs = OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Kostenstellen"),
                                                                       dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
            } catch (const dao::Fehler&) {
                return;
            }
            liste.SuchArt(rs, QStringLiteral("Kostenstelle"), QStringLiteral("SELECT * FROM Kostenstellen"), font(),
                          Variant(TDBGrid2->CellText(spalte, TDBGrid2->Bookmark())), QString(), QString(), QString(), 5);
            liste.exec();
            const QByteArray marke = liste.SuchBookmark();
            if (!marke.isEmpty()) {
                try {
                    rs->SetBookmark(marke);
                    const Variant k = rs->Value(QStringLiteral("Kostenstelle"));
                    TDBGrid2->model()->setData(TDBGrid2->currentIndex(), k.isNullOrEmpty() ? QString() : k.toString(), Qt::EditRole);
                } catch (const dao::Fehler&) {
                }
            }
            TDBGrid2->setFocus();
            taste = 0;
        }
        return;
    case 117:
        if (Bearbeitungsmodus) {
            SplittzelleVonObenÜbernehmen();
            taste = 0;
        }
        return;
    default:
        return;
    }
}

void Buchungsmaske::SplittzelleVonObenÜbernehmen()
{
    // The row above is the one the grid shows above the current row; on the top row nothing is
    // copied. The cell takes the value as if typed, so the column's own handling runs with it
    // (an account brings its automatic lines, an amount empties the other side).
    const int spalte = TDBGrid2->Col();
    const long zeile = TDBGrid2->Row();
    const long oben = TDBGrid2->ZeileDarueber();
    if (spalte < 0 || zeile < 0 || oben < 0)
        return;
    const Variant wert = TDBGrid2->CellValue(spalte, oben);
    QString text = wert.isNullOrEmpty() ? QString() : wert.toString();
    if (Betragsspalte(spalte) && !wert.isNullOrEmpty())
        text = BetragText(wert);
    TDBGrid2->model()->setData(TDBGrid2->currentIndex(), text, Qt::EditRole);
    QApplication::processEvents();
    // In the account column the account list then opens on the copied account, so that a
    // neighbouring account can be chosen at once. It opens after the account's handling: a
    // question that handling asks would close it, and when the handling wrote automatic lines
    // and moved on to another line, the list is not opened there.
    if (spalte != S::KontoNr || !Bearbeitungsmodus || TDBGrid2->Row() != zeile || TDBGrid2->Col() != spalte)
        return;
    TDBDropDown* liste = TDBGrid2->DropDownVon(spalte);
    const bool offen = AktuelleSplittSuchliste && AktuelleSplittSuchliste->Visible();
    if (liste && !offen)
        liste->Öffnen();
    QApplication::processEvents();
}

void Buchungsmaske::Command1_Click(int index)
{
    // The line in edit is taken before the lines are redrawn (its cell still in its editor too);
    // one refused stops here.
    if (!TDBGrid2->EingabeAbschließen())
        return;
    if (index == 0) {
        SplittSeitenTauschen(Splittzeilen);
        SplittZeilenGeändert = true;
        SplittzeilenNeuBinden(int(TDBGrid2->Row()) + 1);
        return;
    }
    const int neu = SplittZeileVerschieben(Splittzeilen, int(TDBGrid2->Row()) + 1, index == 1);
    SplittZeilenGeändert = true;
    SplittzeilenNeuBinden(neu);
}
