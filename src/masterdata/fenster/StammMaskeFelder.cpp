// Field aids of the master-data window in input mode: the template's amounts follow its
// Rechenart, VAT percentage and accounts; the contra account brings its automatic VAT account,
// the VAT account its percentage; "Freie Buchung" lifts the account-type conditions of the
// template's lookups; F7 in a template's booking text offers the placeholders. In every state
// Enter moves on like Tab, the focused field turns yellow with "Eingabefelder hervorheben", the
// keypad's plus and minus move a date by a day, and an input out of a field's range is reported.
#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "masterdata/Stammsatz.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Popup.h"
#include "platform/ui/fenster/Tastatur.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterhilfen.h"
#include "ui/clsTDBCombo.h"

#include <QCheckBox>

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

struct Platzhalter {
    const char16_t* Text;
    const char16_t* Erklärung;
};

const Platzhalter platzhalter[] = {
    {u"{GegKto}", u"für das Gegenkonto als Konto-Bezeichnung"},
    {u"{GegKtoNr}", u"für das Gegenkonto als Konto-Nr"},
    {u"{UStKto}", u"für das Umsatzsteuerkonto als Konto-Bezeichnung"},
    {u"{UStKtoNr}", u"für das Umsatzsteuerkonto als Konto-Nr"},
    {u"{Benutzer}", u"für den Anmeldenamen aus dem Windows-Benutzerkonto"},
    {u"{SHKonten}", u"für eine Kontierung in der Form S: KtoNr an H: KtoNr"},
    {u"{Jahr}", u"für das Jahr aus dem Buchungsdatum"},
    {u"{Jahr+1}", u"für das Jahr + 1 aus dem Buchungsdatum"},
    {u"{Jahr-1}", u"für das Jahr - 1 aus dem Buchungsdatum"},
    {u"{Quartal}", u"für das Quartal aus dem Buchungsdatum"},
    {u"{Quartal+1}", u"für das Quartal + 1 aus dem Buchungsdatum"},
    {u"{Quartal-1}", u"für das Quartal - 1 aus dem Buchungsdatum"},
    {u"{Monat}", u"für den Monatskurznamen aus dem Buchungsdatum"},
    {u"{Monat+1}", u"für den Monatskurznamen + 1 aus dem Buchungsdatum"},
    {u"{Monat-1}", u"für den Monatskurznamen - 1 aus dem Buchungsdatum"},
    {u"{KW}", u"für die Kalenderwoche aus dem Buchungsdatum"},
    {u"{KW+1}", u"für die Kalenderwoche + 1 aus dem Buchungsdatum"},
    {u"{KW-1}", u"für die Kalenderwoche - 1 aus dem Buchungsdatum"},
    {u"{Mon/Jahr}", u"für den Monat plus Jahr aus dem Buchungsdatum"},
    {u"{Mon/Jahr+1}", u"für den Monat plus Jahr + 1(Monat) aus dem Buchungsdatum"},
    {u"{Mon/Jahr-1}", u"für den Monat plus Jahr - 1(Monat) aus dem Buchungsdatum"},
};

// The account's automatic VAT account and VAT percentage.
std::pair<QString, Variant> kontoangaben(const QString& konto)
{
    const Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank || konto.isEmpty())
        return {};
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT AutomatikUST, UStProzent FROM Konten WHERE KontoNr = ?"),
                                                                 dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(konto)});
        std::pair<QString, Variant> r;
        if (!rs->Eof())
            r = {rs->Fields(0).Value().toString(), rs->Fields(1).Value()};
        rs->Close();
        return r;
    } catch (const dao::Fehler&) {
        return {};
    }
}

}  // namespace

QStringList PlatzhalterMenü()
{
    QStringList l;
    for (const Platzhalter& p : platzhalter)
        l << S(p.Erklärung);
    l << QString() << QStringLiteral("Abbruch;Ende");
    return l;
}

void StammMaske::feldhilfenVerbinden()
{
    // The template's amounts: Brutto 0, USt 1, Netto 2, cost centre 3.
    for (int n = 5; n <= 8; ++n) {
        TDBNumber* feld = TDBNumber1[size_t(n)];
        connect(feld, &QLineEdit::editingFinished, this, [this, feld, n] {
            if (StammArt != StammArtCode::Vorlagen || !Eingabemodus || betragsrechnungLäuft_)
                return;
            feld->Übernehmen();
            vorlagenBeträgeRechnen(int16_t(n - 5));
        });
    }
    connect(TDBNumber1[24], &QLineEdit::editingFinished, this, [this] {
        if (StammArt != StammArtCode::Anlagen || !Eingabemodus)
            return;
        TDBNumber1[24]->Übernehmen();
        kostenstelleninfoZeigen();
    });
    connect(SSDBOptSet1[4], &Optionsgruppe::Click, this, [this](int) {
        if (StammArt == StammArtCode::Vorlagen)
            rechenartFelderSchalten();
    });
    connect(Check1[5], &QCheckBox::clicked, this, [this] {
        if (StammArt == StammArtCode::Vorlagen && Eingabemodus)
            freieBuchungKontenfilter();
    });
    connect(KontoGegen, &TDBCombo::ItemChange, this, [this] {
        if (StammArt != StammArtCode::Vorlagen || !Eingabemodus)
            return;
        const QString automatik = kontoangaben(KontoGegen->BoundText()).first;
        if (!automatik.isEmpty()) {
            Data1->WertSetzen(KontoUSt, Variant(automatik));
            Data1->SetDataChanged(KontoUSt, true);
            return;
        }
        Data1->WertSetzen(KontoUSt, Variant(QString()));
        Data1->SetDataChanged(KontoUSt, true);
        UStProzentsatz->SetValue(Variant(0.0));
        vorlagenBeträgeRechnen(BetragsAnlass::RechenartOderKonto);
    });
    connect(KontoUSt, &TDBCombo::ItemChange, this, [this] { ustKontoGewählt(KontoUSt->BoundText()); });
    connect(KontoUSt, &TDBCombo::NotInList, this, [this] {
        if (StammArt != StammArtCode::Vorlagen || !Eingabemodus)
            return;
        UStProzentsatz->SetValue(Variant(0.0));
        vorlagenBeträgeRechnen(BetragsAnlass::RechenartOderKonto);
    });
    // An input out of range is reported while a record is entered; the field keeps the focus.
    const auto bereich = [this](TDBFeld* feld) {
        if (!feld)
            return;
        connect(feld, &TDBFeld::InvalidRange, this, [this, feld] {
            // The box takes the focus from the field, which checks its input again: one message.
            if (!Eingabemodus || bereichsmeldungOffen_)
                return;
            bereichsmeldungOffen_ = true;
            EingabeBereichMelden(*feld);
            bereichsmeldungOffen_ = false;
        });
    };
    for (TDBNumber* n : TDBNumber1)
        bereich(n);
    for (TDBNumber* n : {ABWert[0], ABWert[1], Budget})
        bereich(n);
    for (TDBDate* d : TDBDate1)
        bereich(d);
}

// The drop-downs of the kind's fields: every bound date field drops its calendar down; a
// cost-centre number field (outside the cost-centre mask itself) drops the list of cost centres
// down instead of its own. When a drop-down closes, the field has the focus again.
void StammMaske::dropDownsEinrichten()
{
    for (TDBDate* d : TDBDate1) {
        if (!d || Datensteuerung::DataField(d).isEmpty())
            continue;
        d->DropDownKnopfZeigen(true);
    }
    for (TDBNumber* n : TDBNumber1) {
        if (!n || StammArt == StammArtCode::Kostenstellen
            || Datensteuerung::DataField(n).compare(QLatin1String("Kostenstelle"), Qt::CaseInsensitive) != 0)
            continue;
        n->DropDownKnopfZeigen(true);
        connect(n, &TDBFeld::DropOpen, this, [this, n](bool* unterdrücken) {
            if (kostenstellenliste(n) && unterdrücken)
                *unterdrücken = true;
        });
        connect(n, &TDBFeld::CloseUp, this, [n] { n->setFocus(); });
    }
}

// The VAT account's percentage: a template takes it and recomputes its amounts, a VAT code
// shows it. An account without a percentage gives 0.
void StammMaske::ustKontoGewählt(const QString& konto)
{
    if (!Eingabemodus)
        return;
    const Variant p = kontoangaben(konto).second;
    const double prozent = p.isNullOrEmpty() ? 0.0 : p.toDouble();
    if (StammArt == StammArtCode::Vorlagen) {
        UStProzentsatz->SetValue(Variant(prozent));
        Data1->SetDataChanged(UStProzentsatz, true);
        vorlagenBeträgeRechnen(BetragsAnlass::RechenartOderKonto);
    } else if (StammArt == StammArtCode::UStKuerzel) {
        TDBNumber1[12]->SetValue(Variant(prozent));
        Data1->SetDataChanged(TDBNumber1[12], true);
    }
}

// Typing in a template's VAT-account lookup: an emptied lookup stands for no account (percentage
// 0); after a letter or digit the percentage follows the account the text now stands for (0 when
// it matches none).
void StammMaske::ustKontoGetippt(int taste)
{
    if (StammArt != StammArtCode::Vorlagen || !Eingabemodus)
        return;
    const QString text = KontoUSt->Text();
    if (text.trimmed().isEmpty()) {
        Data1->WertSetzen(KontoUSt, Variant(QString()));
        Data1->SetDataChanged(KontoUSt, true);
        UStProzentsatz->SetValue(Variant(0.0));
        Data1->SetDataChanged(UStProzentsatz, true);
        vorlagenBeträgeRechnen(BetragsAnlass::RechenartOderKonto);
        return;
    }
    const bool zeichen = (taste >= Qt::Key_A && taste <= Qt::Key_Z) || (taste >= Qt::Key_0 && taste <= Qt::Key_9);
    if (!zeichen)
        return;
    ustKontoGewählt(Datensteuerung::Wert(KontoUSt).toString());
}

// The input field a widget belongs to: a number, text or date field, a check box, or the option
// set of an option button. Lookups, grids and buttons are none (a lookup moves on by itself).
QWidget* StammMaske::eingabefeldVon(QWidget* w) const
{
    if (!w || !isAncestorOf(w))
        return nullptr;
    // A cell editor belongs to its grid, which handles its keys itself.
    for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
        if (qobject_cast<TDBGrid*>(p))
            return nullptr;
    if (auto* f = qobject_cast<TDBFeld*>(w))
        return qobject_cast<TDBCombo*>(f->parentWidget()) ? nullptr : f;
    if (qobject_cast<QCheckBox*>(w))
        return w;
    if (qobject_cast<QRadioButton*>(w))
        if (auto* g = qobject_cast<Optionsgruppe*>(w->parentWidget()))
            return g;
    if (qobject_cast<Optionsgruppe*>(w))
        return w;
    return nullptr;
}

// "Eingabefelder hervorheben": the focused field turns yellow (its face for check boxes and
// option sets) and gets its own colours back when it loses the focus.
void StammMaske::hervorheben(QWidget* w, bool an)
{
    static const char* const vorher = "HervorhebungVorher";
    static const char* const füllung = "HervorhebungFuellung";
    if (!w)
        return;
    if (!an) {
        if (!w->property(vorher).isValid())
            return;
        w->setPalette(w->property(vorher).value<QPalette>());
        w->setAutoFillBackground(w->property(füllung).toBool());
        w->setProperty(vorher, QVariant());
        return;
    }
    if (!Optionen().EingabefelderHervorheben)
        return;
    const bool fläche = !qobject_cast<QLineEdit*>(w);
    if (!w->property(vorher).isValid()) {
        w->setProperty(vorher, QVariant::fromValue(w->palette()));
        w->setProperty(füllung, w->autoFillBackground());
    }
    QPalette p = w->palette();
    p.setColor(fläche ? w->backgroundRole() : QPalette::Base, QColor(255, 255, 0));
    w->setPalette(p);
    if (fläche)
        w->setAutoFillBackground(true);
}

// Enter moves on like Tab in the fields and the tab control; the keypad's plus and minus move the
// date of a date field by one day (an empty field stays empty).
bool StammMaske::feldtaste(QWidget* w, QKeyEvent* e)
{
    const int taste = e->key();
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
        if (!eingabefeldVon(w) && w != TabOne1 && w != TabOne1->tabBar())
            return false;
        TabSenden();
        return true;
    }
    if ((e->modifiers() & Qt::KeypadModifier) && (taste == Qt::Key_Plus || taste == Qt::Key_Minus)) {
        auto* datum = qobject_cast<TDBDate*>(w);
        if (!datum || std::find(TDBDate1.begin(), TDBDate1.end(), datum) == TDBDate1.end())
            return false;
        if (!datum->isReadOnly() && datum->Übernehmen() && !datum->Value().isNullOrEmpty()) {
            datum->SetValue(Variant(datum->Value().toDate().addDays(taste == Qt::Key_Plus ? 1 : -1)));
            Data1->SetDataChanged(datum, true);
        }
        return true;
    }
    return false;
}

// The asset's cost-centre field shows the cost centre's text beside it while it is typed.
void StammMaske::kostenstelleninfoZeigen()
{
    if (StammArt != StammArtCode::Anlagen || !Eingabemodus || !Aktiviert || !KostenstellenInfotext)
        return;
    QString info;
    const Variant ks = TDBNumber1[24]->Value();
    const Mandantstatus& m = OffenerMandant();
    if (!ks.isNullOrEmpty() && m.MandantDatenbank) {
        try {
            dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(
                QStringLiteral("SELECT Kostenstellentext FROM Kostenstellen WHERE Kostenstelle = ?"), dao::RecordsetTyp::Snapshot,
                dao::dbReadOnly, {ks});
            if (!rs->Eof())
                info = rs->Fields(0).Value().toString();
            rs->Close();
        } catch (const dao::Fehler&) {
            info.clear();
        }
    }
    KostenstellenInfotext->setText(info);
}

void StammMaske::vorlagenBeträgeRechnen(int16_t anlass)
{
    betragsrechnungLäuft_ = true;
    Satzwerte s;
    const std::pair<const char16_t*, TDBNumber*> felder[] = {
        {u"Brutto", TDBNumber1[5]}, {u"UStBetrag", TDBNumber1[6]}, {u"Netto", TDBNumber1[7]}};
    for (const auto& [name, feld] : felder)
        s.Setzen(S(name), feld->Value());
    VorlagenBeträgeRechnen(s, SSDBOptSet1[4]->Value(), UStProzentsatz->Value(), anlass);
    for (const auto& [name, feld] : felder) {
        const Variant neu = s.Wert(S(name));
        if (neu.toCurrency() != feld->Value().toCurrency() || feld->Value().isNullOrEmpty()) {
            feld->SetValue(neu);
            Data1->SetDataChanged(feld, true);
        }
    }
    betragsrechnungLäuft_ = false;
}

void StammMaske::rechenartFelderSchalten()
{
    if (!Eingabemodus)
        return;
    static const bool frei[4][3] = {{true, false, false}, {true, true, false}, {false, false, true}, {false, true, true}};
    const int r = SSDBOptSet1[4]->Value();
    if (r >= 0 && r <= 3)
        for (int i = 0; i < 3; ++i)
            TDBNumber1[size_t(5 + i)]->setEnabled(frei[r][i]);
    vorlagenBeträgeRechnen(BetragsAnlass::RechenartOderKonto);
    if (QWidget* s = TabOne1->currentWidget())
        s->update();
}

void StammMaske::freieBuchungKontenfilter()
{
    const bool frei = Check1[5]->isChecked();
    if (frei == KontenfilterAufgehoben)
        return;
    const std::vector<Kontensuchliste> listen = ::Kontensuchlisten(StammArtCode::Vorlagen);
    for (int i = 0; i < 2; ++i)
        if (clsTDBCombo* c = Kontensuchlisten[size_t(i)])
            c->theComboNeuSelektion(frei ? QString() : listen[size_t(i)].Vorgabe);
    KontenfilterAufgehoben = frei;
}

bool StammMaske::platzhalterMenü(QWidget* feld)
{
    auto* text = qobject_cast<TDBText*>(feld);
    if (StammArt != StammArtCode::Vorlagen || !text || text->DataField.compare(QStringLiteral("Buchungstext"), Qt::CaseInsensitive) != 0)
        return false;
    const QPoint unten = text->mapToGlobal(QPoint(0, text->height()));
    const int wahl = PopupAuswahl(PlatzhalterMenü(), false, nullptr, S(u"Platzhalter-Variable für einen Buchungstext einsetzen:"), unten.x(),
                                  unten.y());
    if (wahl >= 1 && wahl <= 21) {
        text->insert(S(platzhalter[wahl - 1].Text));
        Data1->SetDataChanged(text, true);
    }
    return true;
}
