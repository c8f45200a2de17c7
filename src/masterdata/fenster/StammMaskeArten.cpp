// The preparation of each kind at load: help context, tab captions and pictures, number and
// date fields, the place and binding of the shared account lookups, the detail grids, the
// cost-centre key as number or text, the information texts and the journal-search aid.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterhilfen.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// Only the field that fits the client's cost-centre key stays: the other is unbound and hidden
// with its label.
void kostenstelleWählen(StammMaske& m, TDBNumber* zahl, TDBText* text)
{
    // The number field and the text field are both bound to "Kostenstelle" and sit in the same
    // grid cell of their page, so leaving both in place would give one value two controls. With
    // KostenstelleAlsText set, the booking templates drop TDBNumber1(8) and keep TDBText1(32);
    // otherwise it is the other way round.
    const bool alsText = OffenerMandant().KostenstelleAlsText;
    QWidget* weg = alsText ? static_cast<QWidget*>(zahl) : static_cast<QWidget*>(text);
    Datensteuerung::SetDataField(weg, QString());
    weg->setVisible(false);
    // seitenAufbauen names a field's label "Label" plus the field's object name, for example
    // "LabelTDBNumber1(8)". The search relies on that name, and a label that is not found is
    // passed over silently.
    if (QWidget* l = m.findChild<QWidget*>(QStringLiteral("Label") + weg->objectName()))
        l->setVisible(false);
}

// Fits a number field to the client's cost-centre length with one "#" per digit, replacing the
// whole-number format from seitenAufbauen. A length of 6 gives "######" and a maximum of
// 99999999999, a length of 3 gives "###" and a maximum of 32000. A length of zero still gives one
// "#", so the format is never empty.
void kostenstellenNummer(TDBNumber* n)
{
    const int16_t länge = OffenerMandant().KostenstellenLänge;
    ZahlenfeldEinstellen(*n, -1, false, QString(), false);
    n->EditFormat = QString(std::max<int>(1, länge), u'#');
    n->DisplayFormat = QString(std::max<int>(1, länge), u'#');
    n->MinValue = 0;
    n->MaxValue = länge > 4 ? 99999999999.0 : 32000.0;
}

// Takes the focus only from columns that exist at the time of the call; columns added later with
// AddColumn are not reached. The option is worded negatively, hence the inversion.
void gridVorbereiten(TDBGrid* g)
{
    g->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    for (int i = 0; i < g->SpaltenAnzahl(); ++i)
        g->Columns(i).AllowFocus = false;
}

// Percentages are stored as the number of percent (19 for 19 %); the fields' labels say "%", so
// the number is shown as it stands (a "%" in the format would show 1900 %).
const QString ProzentFormat = QStringLiteral("##0.00##");

// An entry outside the client's list, negative ones included, gives an empty format instead of an
// access past the end, so a client with a short list still opens.
QString format(int eintrag)
{
    const auto& z = OffenerMandant().Zahlenformate;
    return eintrag >= 0 && eintrag < int(z.size()) ? z[size_t(eintrag)] : QString();
}

}  // namespace

// Needs the controls from seitenAufbauen, which it dereferences, and StammArt, Art and, for
// accounts, WerteJahr already set. Each kind formats its own fields and grids and pulls the shared
// lookups it uses onto its page; the loop at the end then recognises the unused ones by their
// parent.
void StammMaske::artVorbereiten()
{
    const Programmoptionen& o = Optionen();
    HilfeKontext = Art->Hilfekontext;
    switch (StammArt) {
    case StammArtCode::Konten: {
        for (int i : {0, 3})
            ZahlenfeldEinstellen(*TDBNumber1[size_t(i)], -1, false, ProzentFormat, false);
        for (int i = 26; i <= 29; ++i)
            ZahlenfeldEinstellen(*TDBNumber1[size_t(i)], -1, false, QStringLiteral("########0"), true);
        for (TDBNumber* n : {ABWert[0], ABWert[1]})
            ZahlenfeldEinstellen(*n, 5, o.AufAbPfeileVerwenden, QString(), false);
        ZahlenfeldEinstellen(*Budget, 5, false, QString(), false);
        Anzeigejahr->setText(QString::number(WerteJahr));
        TabOne1->setTabText(1, JahreswerteTabText(WerteJahr));
        // The table gets its structure before the grid is pointed at it. This grid's columns carry
        // no data field names, so its content comes from the array and not from bound records.
        JahreswerteTabelleAnlegen(JahreswerteTabelle);
        TDBGrid2[0]->ArraySetzen(&JahreswerteTabelle);
        // Without field names the columns are reached by position: 1 debit, 2 credit, 3 balance, 4
        // budget. Debit and credit share number format 0, the balance takes 1 and the budget 2.
        for (int s = 1; s <= 2; ++s)
            TDBGrid2[0]->Columns(s).NumberFormat = format(0);
        TDBGrid2[0]->Columns(3).NumberFormat = format(1);
        TDBGrid2[0]->Columns(4).NumberFormat = format(2);
        TDBGrid2[0]->AlternatingRowStyle = !o.TabellenOhneZebramuster;
        // The shares set below add up to 0.80, so the budget column ends up with its own 0.01 plus
        // the remaining 0.20 of the width.
        TDBGrid2[0]->ExtendRightColumn = true;
        // Month, debit and credit a fifth less a hundredth each, the balance 22 %, the budget a
        // hundredth and the rest of the width (the right-most column reaches the edge).
        SpaltenanteileHalten(*TDBGrid2[0], {{0, 0.19}, {1, 0.19}, {2, 0.19}, {3, 0.22}, {4, 0.01}});
        // In each branch this call follows the formats, visibility and widths of the grid's
        // columns; a new column setting belongs above it.
        TDBGrid2[0]->SpaltenAnwenden();
        Datensteuerung::SetDataField(KontoUSt, QStringLiteral("AutomatikUST"));
        Datensteuerung::SetDataField(KontoGegen, QStringLiteral("AutomatikPrivat"));
        // Row 3 is free in its first cell on pages 1 and 3, where the field table puts only a
        // percentage into the third cell. KontoAusgang is not used for accounts and is left to the
        // loop at the end.
        lookupPlatzieren(KontoUSt, 1, 3, 0, S(u"Automat&ik-Konto-USt"), S(u"Verbindung Aufwand/Erlös-Konto mit einem USt-Konto"));
        lookupPlatzieren(KontoGegen, 3, 3, 0, S(u"Automatik-&Konto-Privataufteilung"),
                         S(u"Verbindung für ein Konto für automatische Privataufteilung"));
        break;
    }
    case StammArtCode::Vorlagen: {
        gridVorbereiten(TDBGrid2[1]);
        gridVorbereiten(TDBGrid2[2]);
        TDBGrid* g = TDBGrid2[2];
        // Spalte finds a column by its data field name and can return null, so a name that differs
        // from the list in seitenAufbauen skips the setting without an error.
        for (const char16_t* feld : {u"Soll", u"Haben"})
            if (TDBSpalte* s = g->Spalte(S(feld)))
                s->NumberFormat = format(0);
        if (TDBSpalte* s = g->Spalte(QStringLiteral("Kostenstelle")))
            s->NumberFormat = OffenerMandant().KostenstelleAlsText ? QString() : QStringLiteral("General Number");
        // The key columns are hidden, not removed, so they remain part of the grid under their
        // field names.
        for (const char16_t* feld : {u"VorlagenNr", u"LfdZeile"})
            if (TDBSpalte* s = g->Spalte(S(feld)))
                s->Visible = false;
        g->SetColumnFooters(true);
        g->FooterStyle.BackColor = QColor(255, 255, 0);
        g->ExtendRightColumn = true;
        g->SpaltenAnwenden();
        if (TDBSpalte* s = TDBGrid2[1]->Spalte(QStringLiteral("VorlagenNr")))
            s->Visible = false;
        TDBGrid2[1]->ExtendRightColumn = true;
        TDBGrid2[1]->SpaltenAnwenden();
        for (int i = 5; i <= 7; ++i)
            ZahlenfeldEinstellen(*TDBNumber1[size_t(i)], 5, false, QString(), false);
        ZahlenfeldEinstellen(*TDBNumber1[4], -1, false, QString(), false);
        kostenstellenNummer(TDBNumber1[8]);
        ZahlenfeldEinstellen(*UStProzentsatz, -1, false, ProzentFormat, false);
        // The three lookups fill rows 3 to 5 in the first cell of page 8, which the field table
        // leaves empty; the tax account thereby stands on the same row as the tax percentage.
        Datensteuerung::SetDataField(KontoAusgang, QStringLiteral("Ausgangskonto"));
        Datensteuerung::SetDataField(KontoGegen, QStringLiteral("Gegenkonto"));
        Datensteuerung::SetDataField(KontoUSt, QStringLiteral("UStKonto"));
        lookupPlatzieren(KontoAusgang, 8, 3, 0, S(u"Ausgangs&konto"), S(u"Ausgangskonto"));
        lookupPlatzieren(KontoGegen, 8, 4, 0, S(u"&Gegenkonto"), S(u"Gegenkonto"));
        lookupPlatzieren(KontoUSt, 8, 5, 0, S(u"&Umsatzsteuerkonto"), S(u"Umsatzsteuerkonto"));
        kostenstelleWählen(*this, TDBNumber1[8], TDBText1[32]);
        break;
    }
    case StammArtCode::Anlagen: {
        for (TDBDate* d : {TDBDate1[0], TDBDate1[1]})
            DatumsfeldEinstellen(*d, false, false);
        // Fields 18 and 25 show the same data field, "Anschaffungswert", on pages 19 and 20, so
        // they have to keep the same format.
        for (int i : {18, 19, 20, 25})
            ZahlenfeldEinstellen(*TDBNumber1[size_t(i)], 5, false, QString(), true);
        ZahlenfeldEinstellen(*TDBNumber1[22], -1, false, ProzentFormat, false);
        ZahlenfeldEinstellen(*TDBNumber1[21], -1, false, QStringLiteral("##0 Jahre"), false);
        kostenstellenNummer(TDBNumber1[24]);
        Datensteuerung::SetDataField(KontoAusgang, QStringLiteral("Ausgangskonto"));
        Datensteuerung::SetDataField(KontoGegen, QStringLiteral("Gegenkonto"));
        // For fixed assets the KontoUSt control has nothing to do with VAT: it is reused as the
        // lookup for the alternative balance account.
        Datensteuerung::SetDataField(KontoUSt, QStringLiteral("AlternativKonto"));
        // Balance account, alternative balance account, expense account on one row.
        lookupPlatzieren(KontoAusgang, 19, 2, 0, S(u"Bestands&konto"), S(u"Bestandskonto"));
        lookupPlatzieren(KontoUSt, 19, 2, 1, S(u"Alternatives Bestandskonto"), S(u"Alternatives Konto anstelle des Bestandskontos"));
        lookupPlatzieren(KontoGegen, 19, 2, 2, S(u"Aufwandskon&to"), S(u"Aufwandskonto"));
        // seitenAufbauen creates this text and the months field with its label hidden, so the
        // three have to be shown explicitly here.
        KostenstellenInfotext->setVisible(true);
        TDBNumber1[36]->setVisible(true);
        if (QWidget* l = findChild<QWidget*>(QStringLiteral("LabelTDBNumber1(36)")))
            l->setVisible(true);
        ZahlenfeldEinstellen(*TDBNumber1[36], -1, false, QStringLiteral("#0 Monate"), false);
        TDBGrid* g = TDBGrid2[3];
        gridVorbereiten(g);
        // Two header lines are needed for the titles with a line break that are added below.
        g->HeadLines = 2;
        if (TDBSpalte* s = g->Spalte(QStringLiteral("Restwert")))
            s->NumberFormat = format(0);
        if (TDBSpalte* s = g->Spalte(QStringLiteral("Jahr")))
            s->NumberFormat = QStringLiteral("General Number");
        if (TDBSpalte* s = g->Spalte(QStringLiteral("Wert")))
            s->NumberFormat = format(0);
        {
            // These columns are appended behind the five from seitenAufbauen, so the first gets
            // index 5. The returned index is used so that the settings still hit the right column
            // if that list grows.
            const int a = g->AddColumn(QStringLiteral("AfAMonateKumuliert"), QStringLiteral("Monats-AfA\r\nSumme gebucht"));
            g->Columns(a).NumberFormat = format(0);
            g->Columns(a).Alignment = 1;
            g->Columns(a).Width = 1800;   // "Summe gebucht" on one line
            g->AddColumn(QStringLiteral("AfAMonatsStatus"), QStringLiteral("Monats-AfA\r\nStatus"));
        }
        g->ExtendRightColumn = true;
        g->SpaltenAnwenden();
        gridVorbereiten(TDBGrid2[4]);
        TDBGrid2[4]->SetColumnFooters(true);
        TDBGrid2[4]->FooterStyle.BackColor = QColor(255, 255, 0);
        for (const char16_t* feld : {u"Anschaffungswert", u"AfAWert"})
            if (TDBSpalte* s = TDBGrid2[4]->Spalte(S(feld)))
                s->NumberFormat = format(0);
        TDBGrid2[4]->ExtendRightColumn = true;
        TDBGrid2[4]->SpaltenAnwenden();
        kostenstelleWählen(*this, TDBNumber1[24], TDBText1[33]);
        break;
    }
    case StammArtCode::Kostenstellen: {
        kostenstellenNummer(TDBNumber1[9]);
        for (int i : {10, 30})
            ZahlenfeldEinstellen(*TDBNumber1[size_t(i)], 5, false, QString(), false);
        TDBGrid* g = TDBGrid2[5];
        g->SetCaption(QStringLiteral("Kostenstellenbezogene Kontenbudgetwerte"));
        gridVorbereiten(g);
        if (TDBSpalte* s = g->Spalte(QStringLiteral("Budget")))
            s->NumberFormat = format(0);
        if (TDBSpalte* s = g->Spalte(QStringLiteral("Kostenstelle")))
            s->Visible = false;
        g->ExtendRightColumn = true;
        // "Konto" a quarter of the grid, "Budget" a hundredth and the rest of the width.
        SpaltenanteileHalten(*g, {{g->SpaltenIndex(QStringLiteral("KontoNr")), 0.25}, {g->SpaltenIndex(QStringLiteral("Budget")), 0.01}});
        g->SpaltenAnwenden();
        for (TDBDate* d : {TDBDate1[2], TDBDate1[3]})
            DatumsfeldEinstellen(*d, false, false);
        // The leading "::" selects the free function, because the member label of the same name
        // would hide it here. The cast holds because seitenAufbauen stores a QLabel at index 18,
        // although the array otherwise holds page widgets as well.
        static_cast<QLabel*>(ElasticOne1[18])->setText(::KostenstellenInfotext().replace(u'\r', u'\n'));
        kostenstelleWählen(*this, TDBNumber1[9], TDBText1[31]);
        break;
    }
    case StammArtCode::UStKuerzel:
        ZahlenfeldEinstellen(*TDBNumber1[11], -1, o.AufAbPfeileVerwenden, QString(), false);
        ZahlenfeldEinstellen(*TDBNumber1[12], -1, false, ProzentFormat, false);
        Datensteuerung::SetDataField(KontoUSt, QStringLiteral("UStKonto"));
        // Goes into the middle cell of row 0, between the code number in cell 0 and the percentage
        // in cell 2.
        lookupPlatzieren(KontoUSt, 12, 0, 1, S(u"&Umsatzsteuerkonto"), S(u"Umsatzsteuerkonto"));
        static_cast<QLabel*>(ElasticOne1[17])->setText(UStKuerzelInfotext().replace(u'\r', u'\n'));
        break;
    case StammArtCode::Mandant:
        ZahlenfeldEinstellen(*TDBNumber1[13], -1, false, QString(), false);
        break;
    case StammArtCode::GWG: {
        DatumsfeldEinstellen(*TDBDate1[4], false, false);
        for (int i : {32, 34, 35})
            ZahlenfeldEinstellen(*TDBNumber1[size_t(i)], 5, false, QString(), true);
        Datensteuerung::SetDataField(KontoAusgang, QStringLiteral("KontoNr"));
        lookupPlatzieren(KontoAusgang, 23, 3, 0, S(u"Aufwandskon&to"), S(u"Aufwandskonto"));
        // The search fields have no data field, so their start values are set by hand: the
        // client's current booking year, then the stored limits. If nothing is stored, the range
        // runs from 150 to 410 and the account list is empty.
        TDBNumber1[33]->SetValue(Variant(int32_t(OffenerMandant().AktuellesBuchungsjahr)));
        TDBNumber1[34]->SetValue(Variant(Val(EinstellungLesen(QStringLiteral("GWGSucheVon"), QStringLiteral("150")))));
        TDBNumber1[35]->SetValue(Variant(Val(EinstellungLesen(QStringLiteral("GWGSucheBis"), QStringLiteral("410")))));
        TDBText1[29]->setText(EinstellungLesen(QStringLiteral("GWGSucheKonten"), QString()));
        break;
    }
    default:
        break;
    }
    // Lookups the kind does not use stay off the screen.
    for (TDBCombo* c : {KontoAusgang, KontoGegen, KontoUSt})
        if (c->parentWidget() == this) {
            // lookupPlatzieren gives a lookup its page as parent, so one that still belongs to the
            // window was not placed. For accounts that is KontoAusgang, for the client record all
            // three. Clearing the data field keeps a hidden lookup from staying bound to a record.
            c->hide();
            Datensteuerung::SetDataField(c, QString());
        }
}
