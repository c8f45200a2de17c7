// The booking entry window's keys and the events of its fields: accounts, VAT, side and
// computation kind, dates, ident numbers, amounts, templates and the booking currency.
#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "booking/Betraege.h"
#include "booking/Stammdaten.h"
#include "booking/Tastenbefehle.h"
#include "booking/Vorlagen.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Belegkreise.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "core/Waehrung.h"
#include "core/Werte.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Tastencode.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "posting/Monatswerte.h"
#include "ui/F6Kopie.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/Fensterhilfen.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Rechner.h"
#include "ui/datsuche.h"
#include "ui/SuchlisteF5.h"

namespace {

// The system colour of a window's background: the colour of an element the mask leaves unset.
constexpr int32_t Fensterhintergrundfarbe = int32_t(0x80000005u);

// A colour value 0x00BBGGRR or a system colour as the colour shown.
QColor OleFarbe(int32_t ole)
{
    const int32_t rgb = FarbeUmsetzen(ole);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

Buchungsmaskenhaken& Haken()
{
    static Buchungsmaskenhaken haken;
    return haken;
}

// The control that stands for a focused widget: an option button stands for its option set.
QWidget* Steuerelement(QWidget* w)
{
    if (qobject_cast<QRadioButton*>(w) && w->parentWidget() && w->parentWidget()->objectName().startsWith(QLatin1String("SSDBOptSet1")))
        return w->parentWidget();
    return w;
}

QString Typname(QWidget* w)
{
    if (auto* f = qobject_cast<TDBFeld*>(w))
        return f->TypeName();
    if (auto* m = qobject_cast<TDBMemo*>(w))
        return m->TypeName();
    if (qobject_cast<TDBGrid*>(w))
        return QStringLiteral("TDBGrid");
    if (qobject_cast<TDBCombo*>(w))
        return TDBCombo::TypeName();
    if (w->objectName().startsWith(QLatin1String("SSDBOptSet1")))
        return QStringLiteral("SSDBOptSet");
    if (qobject_cast<QComboBox*>(w))
        return QStringLiteral("TDBCombo");
    return QString::fromLatin1(w->metaObject()->className());
}

bool Eingabefeld(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)
           || qobject_cast<QRadioButton*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QTabBar*>(w);
}

}  // namespace

Buchungsmaskenhaken Buchungsmaske::HakenSetzen(Buchungsmaskenhaken haken)
{
    return std::exchange(Haken(), std::move(haken));
}

void Buchungsmaske::MaskenlayoutAnwenden(bool mitPositionen, bool mitNeuaufbau)
{
    if (Haken().MaskenlayoutAnwenden)
        Haken().MaskenlayoutAnwenden(*this, mitPositionen, mitNeuaufbau);
    else
        MaskenlayoutAuftragen(mitPositionen, mitNeuaufbau);
}

void Buchungsmaske::MaskenPopupMenue()
{
    if (Haken().MaskenPopupMenue)
        Haken().MaskenPopupMenue(*this);
    else
        MaskenmenüAusführen();
}

// ----- keys ---------------------------------------------------------------------------------

Tastenlage Buchungsmaske::TastenlageVon(QWidget* fokus) const
{
    Tastenlage l;
    l.Eingabemodus = Bearbeitungsmodus;
    l.Registerkarte = TabOne1->currentIndex();
    l.Speicherfeldname = Speicherfeldname;
    if (!fokus)
        return l;
    QWidget* s = Steuerelement(fokus);
    l.Feldtyp = Typname(s);
    l.Feldname = s->objectName().section(u'(', 0, 0);
    if (auto* f = qobject_cast<TDBFeld*>(s))
        l.DataField = f->DataField;
    else if (s->property("DataField").isValid())
        l.DataField = s->property("DataField").toString();
    return l;
}

void Buchungsmaske::TastenbefehlAusführen(Tastenbefehl befehl)
{
    QWidget* fokus = focusWidget();
    switch (befehl) {
    case Tastenbefehl::Keiner:
        break;
    case Tastenbefehl::Hilfe:
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
        break;
    case Tastenbefehl::Speichern:
        ActiveBar21_ToolClick(QStringLiteral("Neu"));
        break;
    case Tastenbefehl::Schließen:
        ActiveBar21_ToolClick(QStringLiteral("Schließen"));
        break;
    case Tastenbefehl::Rechner:
        RechnerAufrufen(fokus, Bearbeitungsmodus, this);
        if (fokus)
            fokus->setFocus();
        break;
    case Tastenbefehl::Suchen:
        ActiveBar21_ToolClick(QStringLiteral("Suchen"));
        break;
    case Tastenbefehl::Buchungssuchliste:
        BuchungssucheÖffnen();
        break;
    case Tastenbefehl::Vorlagensuchliste:
        VorlagenSuchlisteÖffnen();
        break;
    case Tastenbefehl::Feldinhalt:
        if (fokus)
            FeldinhaltÜbernehmen(fokus);
        break;
    case Tastenbefehl::UStIdNr:
        QApplication::processEvents();
        UStIdNrBemerkungErfassen();
        break;
    case Tastenbefehl::Belegdokument:
        QApplication::processEvents();
        BelegDokumentBearbeiten();
        break;
    case Tastenbefehl::SpeichernUndDrucken:
        BelegNachSpeichernDrucken = true;
        ActiveBar21_ToolClick(QStringLiteral("Neu"));
        // A save that did not go through leaves no print waiting.
        if (Bearbeitungsmodus)
            BelegNachSpeichernDrucken = false;
        break;
    case Tastenbefehl::NächstesFenster:
        NaechstesFensterAktivieren(this);
        break;
    case Tastenbefehl::Maskenmenü:
        menüOrt_ = fokus ? fokus->mapToGlobal(QPoint(0, fokus->height())) : QPoint();
        MaskenPopupMenue();
        menüOrt_ = QPoint();
        break;
    case Tastenbefehl::ListeNeuLesen: {
        const int32_t nr = AktuelleZeileLfdNr();
        BuchungslisteLaden();
        AufLfdNrStellen(nr);
        Data1_Reposition();
        WerkzeugzustandSetzen(false);
        break;
    }
    }
}

bool Buchungsmaske::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Resize) {
        // The list's rows are laid out for the new size once this event has been handled.
        if (TDBGrid1 && o == TDBGrid1->viewport())
            QMetaObject::invokeMethod(this, [this] { BuchungslisteAnpassen(); }, Qt::QueuedConnection);
        // The split columns fill the rows' width also when a scroll bar comes or goes.
        if (TDBGrid2 && o == TDBGrid2->viewport() && EreignisseAktiv)
            QMetaObject::invokeMethod(this, [this] { SplittSpaltenbreitenAnpassen(); }, Qt::QueuedConnection);
        // The normal page fits its lists once it has placed its children (its ResizeChildren).
        if (o != ElasticOne2_2)
            ElementpanelAnpassen(o);
        return QWidget::eventFilter(o, e);
    }
    // The menu key (and Shift+F10, which the key rules make the same request) opens the mask menu
    // from every control of the window, as Ctrl+Shift+K does, at the control that has the focus.
    if (e->type() == QEvent::ContextMenu && static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
        MaskenmenüPerTaste(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    // The cell editors of the grids are made while the window runs, after it began to watch its
    // controls: the menu key and Shift+F10 in them open the mask menu too. Their other keys reach
    // the window through the grid's key events, so they are not watched here.
    if (e->type() == QEvent::ChildPolished) {
        auto* neu = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(e)->child());
        if (neu && zellenmenü_ && (TDBGrid1->isAncestorOf(neu) || TDBGrid2->isAncestorOf(neu)))
            neu->installEventFilter(zellenmenü_);
        return QWidget::eventFilter(o, e);
    }
    // A right click on the main panel or an element panel opens the mask menu.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton
        && (o == ElasticOne1 || o->objectName().startsWith(QLatin1String("ElasticOne2(")))) {
        MaskenPopupMenue();
        return true;
    }
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (int satz = 0; satz < 2; ++satz)
            for (QRadioButton* r : satz == 0 ? SplittRechenart : SplittAutoZeilen)
                if (o == r) {
                    if (e->type() == QEvent::FocusIn)
                        Statustext(satz == 0 ? QStringLiteral("Einstellen der USt-Rechenart für Splittzeilen")
                                             : QStringLiteral("Einstellen der Einfügeform für automatische Splittzeilen"));
                    else
                        SplittOptionenAusTabfolge(satz);
                }
        if (e->type() == QEvent::FocusIn)
            FokusStatustext(o);
        for (int i = 0; i < 2; ++i)
            if (o == TDBDate1[size_t(i)]) {
                if (e->type() == QEvent::FocusIn)
                    FeldwertBeimEintritt = TDBDate1[size_t(i)]->Value();
                else
                    Datum_LostFocus(i);
            }
        return QWidget::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(o, e);
    auto* w = qobject_cast<QWidget*>(o);
    // Every key is seen once, where it arrives: at the window's focused control.
    if (!w || w != focusWidget())
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    return e->type() == QEvent::KeyPress ? TasteGedrückt(w, k) : TasteLosgelassen(w, k);
}

void Buchungsmaske::MaskenmenüPerTaste(const QPoint& sonst)
{
    QWidget* fokus = focusWidget();
    menüOrt_ = fokus ? fokus->mapToGlobal(QPoint(0, fokus->height())) : sonst;
    MaskenPopupMenue();
    menüOrt_ = QPoint();
}

void Buchungsmaske::FokusStatustext(QObject* o)
{
    auto hilfe = [](int element) {
        const QString text = Maskenelemente()[size_t(element)].Hilfetext;
        return text.trimmed().isEmpty() ? Variant() : Variant(text);
    };
    if (o == TDBGrid1) {
        Statustext(QStringLiteral("Blättern in den Buchungen, Ändern per<ENTER>/Doppelklick"));
    } else if (o == TDBDate1[0] || o == TDBDate1[1]) {
        const Variant text = hilfe(1);
        Statustext(text.isNullOrEmpty() ? QStringLiteral("Belegdatum eingeben") : text.toString());
    } else if (o == StapelNr) {
        Statustext(QStringLiteral("Eingabe ") + StapelNr->toolTip());
    } else if (o == Währung) {
        Statustext(QStringLiteral("Eingabe/Auswahl ") + Währung->toolTip());
    } else if (o == Zeitraum) {
        Statustext(QStringLiteral("Anzeigezeitraum auswählen (Jahr/Monat/Quartal)"));
    } else if (o == UStProzentSatz) {
        Statustext(QStringLiteral("Infoanzeige Umsatzsteuer-Prozentsatz"));
    } else if (o == TabOne1 || o == TabOne1->tabBar()) {
        Statustext(QStringLiteral("Umschalten zwischen Normal- und Splittbuchung"));
    } else {
        static const int betragElemente[] = {11, 13, 14, 15};
        for (size_t i = 0; i < TDBNumber1.size(); ++i)
            if (o == TDBNumber1[i])
                EingabefeldHilfe(TDBNumber1[i], hilfe(betragElemente[i]));
        static const int textElemente[] = {3, 3, 34, 35, 36, 37, 38, 39};
        for (size_t i = 0; i < TDBText1.size(); ++i)
            if (o == TDBText1[i])
                EingabefeldHilfe(TDBText1[i], hilfe(textElemente[i]));
        if (o == BemerkungFeld)
            EingabefeldHilfe(BemerkungFeld, hilfe(textElemente[3]));
        static const int optionElemente[] = {5, 17};
        for (size_t i = 0; i < SSDBOptSet1.size(); ++i)
            if (o == SSDBOptSet1[i] || (SSDBOptSet1[i] && SSDBOptSet1[i]->isAncestorOf(qobject_cast<QWidget*>(o))))
                EingabefeldHilfe(SSDBOptSet1[i], hilfe(optionElemente[i]));
    }
}

bool Buchungsmaske::TasteGedrückt(QWidget* w, QKeyEvent* k)
{
    Tastenlage l = TastenlageVon(w);
    l.Phase = Tastenphase::Unten;
    l.Taste = Tastencode(k);
    l.Umschalt = Umschaltzustand(k);
    if (!k->isAutoRepeat() && k->key() != Qt::Key_Control && k->key() != Qt::Key_Shift && k->key() != Qt::Key_Alt) {
        tasteUnten_ = l.Taste;
        umschaltUnten_ = l.Umschalt;
    }
    if (const Tastenentscheidung d = TasteAuswerten(l); d.Befehl != Tastenbefehl::Keiner) {
        TastenbefehlAusführen(d.Befehl);
        return d.Verschlucken;
    }
    // "+" and "-" count the ident number up and down.
    if ((w == TDBText1[0] || w == TDBText1[1]) && (k->text() == QLatin1String("+") || k->text() == QLatin1String("-"))) {
        auto* feld = static_cast<TDBText*>(w);
        QString text = feld->text();
        feld->setText(k->text() == QLatin1String("+") ? WertHochzählen(text) : WertHerunterzählen(text));
        return true;
    }
    // In the receipt-number fields "+" and "-" count the number up and down.
    for (TDBCombo* b : BelegNummer)
        if ((w == b || w == b->lineEdit()) && b->isEditable() && (k->text() == QLatin1String("+") || k->text() == QLatin1String("-"))) {
            QString text = b->currentText();
            b->setEditText(k->text() == QLatin1String("+") ? WertHochzählen(text) : WertHerunterzählen(text));
            return true;
        }
    // Keypad plus and minus move a date by one day.
    if ((w == TDBDate1[0] || w == TDBDate1[1]) && (k->modifiers() & Qt::KeypadModifier)
        && (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Minus)) {
        auto* feld = static_cast<TDBDate*>(w);
        if (feld->Übernehmen() && feld->Value().isDateLike()) {
            feld->SetValue(Variant(feld->Value().toDate().addDays(k->key() == Qt::Key_Plus ? 1 : -1)));
            DatumGeändert(feld == TDBDate1[0] ? 0 : 1);
        }
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
        l.Phase = Tastenphase::Zeichen;
        l.Taste = k->key() == Qt::Key_Escape ? 27 : 13;
        if (const Tastenentscheidung d = TasteAuswerten(l); d.Befehl != Tastenbefehl::Keiner) {
            TastenbefehlAusführen(d.Befehl);
            return d.Verschlucken;
        }
        if (l.Taste == 13 && w == TDBGrid1) {
            ActiveBar21_ToolClick(QStringLiteral("Ändern"));
            return true;
        }
        // Enter moves on like Tab in the fields (an open list takes its own Enter).
        if (l.Taste == 13 && Eingabefeld(w)) {
            if (auto* c = qobject_cast<TDBCombo*>(w); c && c->IsOpen())
                return false;
            TabSenden();
            return true;
        }
    }
    return false;
}

bool Buchungsmaske::TasteLosgelassen(QWidget* w, QKeyEvent* k)
{
    if (k->isAutoRepeat())
        return false;
    const int taste = Tastencode(k);
    int umschalt = Umschaltzustand(k);
    // The modifiers held when the key went down count, however quickly they were let go.
    if (taste != 0 && taste == tasteUnten_) {
        umschalt |= umschaltUnten_;
        tasteUnten_ = 0;
    }
    QWidget* s = Steuerelement(w);
    // Keys of single fields first.
    if (s == static_cast<QWidget*>(SSDBOptSet1[0]) && Bearbeitungsmodus) {
        const bool keypad = k->modifiers() & Qt::KeypadModifier;
        std::optional<bool> ausgabe;
        if (taste == 69 || taste == 83 || (keypad && k->key() == Qt::Key_Plus))
            ausgabe = false;   // E, S, keypad plus: the option of code "0"
        else if (taste == 65 || taste == 72 || (keypad && k->key() == Qt::Key_Minus))
            ausgabe = true;    // A, H, keypad minus: the option of code "-1"
        if (ausgabe) {
            SSDBOptSet1[0]->CodeSetzen(*ausgabe ? QStringLiteral("-1") : QStringLiteral("0"));
            Buchungsseite_Click();
            return true;
        }
    } else if (s == static_cast<QWidget*>(TDBGrid1) && taste == 46 && !Bearbeitungsmodus) {
        ActiveBar21_ToolClick(QStringLiteral("Korrektur"));
        return true;
    }
    Tastenlage l = TastenlageVon(w);
    l.Phase = Tastenphase::Oben;
    l.Taste = taste;
    l.Umschalt = umschalt;
    if (const Tastenentscheidung d = TasteAuswerten(l); d.Befehl != Tastenbefehl::Keiner) {
        TastenbefehlAusführen(d.Befehl);
        return d.Verschlucken;
    }
    return false;
}

// ----- lookups ------------------------------------------------------------------------------

void Buchungsmaske::BuchungssucheÖffnen()
{
    if (!Data1 || Data1->RecordCount() == 0)
        return;
    // The list's own condition goes along with its values bound; a search typed as SQL makes the
    // lookup run as the checked user statement.
    std::vector<Variant> werte;
    const QString bedingung = Listenbedingung(werte);
    SuchlisteF5 liste(this);
    liste.SuchArt(Data1, QStringLiteral("LfdNr"), QStringLiteral("SELECT * FROM Journal"), font(), Variant(AktuelleZeileLfdNr()),
                  bedingung, QString(), QString(), 2);
    liste.AufrufWerteSetzen(werte, Suchkriterien.Suchunterart == 2 && !Suchkriterien.suchsql.trimmed().isEmpty());
    liste.exec();
    const QByteArray bm = liste.SuchBookmark();
    if (!bm.isEmpty()) {
        TDBGrid1->SetBookmark(bm);
        Data1_Reposition();
    }
    TDBGrid1->setFocus();
}

void Buchungsmaske::DatensucheAusführen()
{
    if (!Data1)
        return;
    QWidget* vorher = focusWidget();
    // The same condition with other values ("Miete" instead of "Büro") is another search.
    const QString bisherSql = Suchkriterien.suchsql;
    const std::vector<Variant> bisherWerte = Suchkriterien.Suchwerte;
    bool ersetzen = true;
    DatensucheAufrufen(Suchkriterien, Data1, font(), ersetzen, this);
    if (Suchkriterien.suchsql != bisherSql || Suchkriterien.Suchwerte != bisherWerte) {
        BuchungslisteLaden();
        WerkzeugzustandSetzen(false);
    }
    TDBGrid1->setFocus();
    QApplication::processEvents();
    if (!ersetzen || !Data1)
        return;
    // Search and replace changes and re-posts the listed bookings itself.
    Fensteraufruf aufruf(QStringLiteral("SuchenErsetzen"),
                         QVariantMap{{QStringLiteral("Schrift"), font()}, {QStringLiteral("Buchungen"), QVariant::fromValue(Data1)}},
                         QString(), this);
    aufruf.Programmteil = QStringLiteral("Suchen und Ersetzen");
    if (const Fensterfabrik fabrik = Fensterfabrik_(aufruf.Form)) {
        if (QWidget* w = fabrik(aufruf)) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->exec();
            delete w;
        }
    } else {
        ProgrammteilFolgt(aufruf.Programmteil);
    }
    if (vorher)
        vorher->setFocus();
    // The changed values show, on the same booking.
    if (Data1 && Data1->RecordCount() > 0) {
        const QByteArray bm = TDBGrid1->Bookmark();
        TDBGrid1->ReBind();
        if (!bm.isEmpty())
            TDBGrid1->SetBookmark(bm);
        Data1_Reposition();
    }
}

void Buchungsmaske::VorlagenSuchlisteÖffnen()
{
    QWidget* vorher = focusWidget();
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("SELECT * FROM Buchungsvorlagen "),
                                                                   dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
        const QByteArray bm = SuchlisteF5::Zeigen(this, rs, QStringLiteral("Nr"), QStringLiteral("SELECT * FROM Buchungsvorlagen "),
                                                  font(), Variant(VorlageNr->BoundText()), QString(), QString(), QString(), 3);
        if (!bm.isEmpty()) {
            rs->SetBookmark(bm);
            VorlageEinsetzen = true;
            VorlageWählen(rs->Value(QStringLiteral("Nr")).toString());
        }
    } catch (const dao::Fehler&) {
    }
    if (vorher)
        vorher->setFocus();
}

// ----- accounts and VAT ---------------------------------------------------------------------

void Buchungsmaske::KontoGegen_ItemChange()
{
    if (!Bearbeitungsmodus || !EreignisseAktiv)
        return;
    FeldwertBeimEintritt = Variant(KontoGegen->BoundText());
    QString automatik;
    try {
        if (KontoVorhanden(Variant(KontoGegen->BoundText()))) {
            const Variant a = OffenerMandant().KontenTabelle->Value(QStringLiteral("AutomatikUST"));
            automatik = a.isNullOrEmpty() ? QString() : a.toString().trimmed();
        }
    } catch (const dao::Fehler&) {
    }
    bool gezeigt = false;
    if (!automatik.isEmpty()) {
        KontoAnzeigen(KontoUSt, automatik);
        // Only an account of the VAT list counts.
        gezeigt = UStKontoSatz(automatik).has_value() && (!suchlistenEingerichtet_ || KontoUSt->BoundText() == automatik);
    }
    if (gezeigt) {
        KontoUSt_ItemChange();
    } else {
        KontoUSt->SetText(QString());
        UStSatzVomKonto();
        BetraegeBerechnen(-1);
    }
    BuchungsbetraegeAnzeigen();
    KontenSaldenAnzeigen();
}

void Buchungsmaske::KontoUSt_ItemChange()
{
    if (!Bearbeitungsmodus || !EreignisseAktiv)
        return;
    QString konto = KontoUSt->BoundText();
    if (konto.isEmpty())
        konto = KontoUSt->currentText().section(u' ', 0, 0);
    FeldwertBeimEintritt = Variant(konto);
    UStSatzVomKonto();
    BetraegeBerechnen(-1);
    BuchungsbetraegeAnzeigen();
    KontenSaldenAnzeigen();
}

void Buchungsmaske::KontoUSt_Leeren()
{
    if (!Bearbeitungsmodus)
        return;
    KontoUSt->SetText(QString());
    UStSatzVomKonto();
    BetraegeBerechnen(-1);
    BuchungsbetraegeAnzeigen();
}

QString Buchungsmaske::UStKontoDerMaske() const
{
    QString konto = KontoUSt->BoundText();
    const QString text = KontoUSt->currentText().trimmed();
    if (konto.isEmpty() && !text.isEmpty()) {
        const QString erstes = text.section(u' ', 0, 0);
        if (KontoVorhanden(Variant(erstes)))
            konto = erstes;
    }
    return text.isEmpty() ? QString() : konto;
}

void Buchungsmaske::UStSatzZeigen(const Variant& satz, const QString& konto)
{
    ustSatz_ = satz.isNullOrEmpty() ? Variant::null() : Variant(Betrag(satz));
    ustSatzKonto_ = konto;
    UStProzentSatz->SetValue(ustSatz_);
}

void Buchungsmaske::UStSatzVomKonto()
{
    const QString konto = UStKontoDerMaske();
    const auto satz = konto.isEmpty() ? std::nullopt : UStKontoSatz(konto);
    UStSatzZeigen(satz ? *satz : Variant(Currency()), konto);
}

bool Buchungsmaske::UStSatzNachziehen()
{
    if (!Bearbeitungsmodus || TabOne1->currentIndex() != 0 || UStKontoDerMaske() == ustSatzKonto_)
        return false;
    UStSatzVomKonto();
    BetraegeBerechnen(-1);
    BuchungsbetraegeAnzeigen();
    return true;
}

void Buchungsmaske::KontenfelderFreigeben()
{
    if (!Bearbeitungsmodus)
        return;
    for (TDBCombo* c : {KontoAusgang, KontoGegen, KontoUSt})
        c->setEnabled(true);
}

// ----- side, dates, amounts -----------------------------------------------------------------

void Buchungsmaske::Buchungsseite_Click()
{
    if (!Bearbeitungsmodus)
        return;
    BuchungsbetraegeAnzeigen();
    KontenSaldenAnzeigen();
}

void Buchungsmaske::DatumGeändert(int index)
{
    if (!Bearbeitungsmodus || !EreignisseAktiv || index != 0)
        return;
    if (TDBDate1[0]->Value().isDateLike())
        KontenSaldenAnzeigen();
}

void Buchungsmaske::Datum_LostFocus(int index)
{
    TDBDate* feld = TDBDate1[size_t(index)];
    // A date outside the range is reported by the field itself as it loses the focus.
    if (!Bearbeitungsmodus || !feld->Übernehmen(false))
        return;
    const Variant jetzt = feld->Value();
    const bool gleich = jetzt.isNullOrEmpty() ? FeldwertBeimEintritt.isNullOrEmpty()
                                              : (FeldwertBeimEintritt.isDateLike() && jetzt.toDate() == FeldwertBeimEintritt.toDate());
    if (!gleich && Währung->currentText() != OffenerMandant().AktuelleHauptwährung)
        Währung_ItemChange();
}

// A content taken from an earlier booking acts as the same value typed into the field: an amount
// or the VAT rate computes the other amounts; an account runs its choice; the currency looks up its
// exchange rate; a date must lie in the booking year (else the range message, and the field keeps
// the date it had), shows the balances of its month and, in a foreign-currency booking, looks the
// exchange rate up for the new day.
void Buchungsmaske::FeldinhaltÜbernehmen(QWidget* feld)
{
    const Variant beimEintritt = FeldwertBeimEintritt;
    int datumsfeld = -1;
    for (int i = 0; i < 2; ++i)
        if (feld == TDBDate1[size_t(i)])
            datumsfeld = i;
    // The rate is the VAT account's: it takes no earlier content of its own.
    if (feld == UStProzentSatz)
        return;
    const Variant datumVorher = datumsfeld >= 0 ? TDBDate1[size_t(datumsfeld)]->Value() : Variant();
    if (!FeldinhaltKopieren(feld, Data1)) {
        feld->setFocus();
        return;
    }
    for (size_t i = 0; i < TDBNumber1.size(); ++i)
        if (feld == TDBNumber1[i])
            Betrag_Change(int(i));
    // An account found in its list counts as chosen from it (VAT automation, rate, balances); the
    // currency looks its exchange rate up.
    for (TDBCombo* konto : {KontoAusgang, KontoGegen, KontoUSt})
        if (feld == konto && !konto->BoundText().isEmpty())
            emit konto->ItemChange();
    if (feld == Währung)
        Währung_ItemChange();
    if (datumsfeld >= 0) {
        // The date goes through the field's own check as typed text does.
        TDBDate* datum = TDBDate1[size_t(datumsfeld)];
        const QString text = datum->text();
        datum->SetValue(datumVorher);
        datum->setText(text);
        if (datum->Übernehmen()) {
            datum->Anzeigen();
            DatumGeändert(datumsfeld);
            // The exchange rate of the new day now; leaving the field later compares with it.
            FeldwertBeimEintritt = beimEintritt;
            Datum_LostFocus(datumsfeld);
            FeldwertBeimEintritt = datum->Value();
        }
    }
    feld->setFocus();
}

void Buchungsmaske::Betrag_Change(int index)
{
    if (!Bearbeitungsmodus || BetragsänderungLäuft)
        return;
    BetragsänderungLäuft = true;
    TDBNumber1[size_t(index)]->Übernehmen();
    BetraegeBerechnen(index);
    BuchungsbetraegeAnzeigen();
    BetragsänderungLäuft = false;
}

// ----- templates ----------------------------------------------------------------------------

void Buchungsmaske::VorlageWählen(const QString& nr)
{
    VorlageNr->SetBoundText(nr);
    if (VorlageNr->BoundText().isEmpty())
        VorlageNr->SetText(nr);
    VorlageNr_ItemChange();
}

void Buchungsmaske::VorlageNr_ItemChange()
{
    if (!Bearbeitungsmodus)
        return;
    QString nr = VorlageNr->BoundText();
    if (nr.isEmpty())
        nr = VorlageNr->currentText().trimmed();
    FeldwertBeimEintritt = Variant(nr);
    if (Optionen().VorlagenEinsetzungbeiFeldwechsel && !VorlageEinsetzen)
        return;   // applied when the field is left
    bool ok = false;
    const int32_t nummer = nr.toInt(&ok);
    const auto v = ok ? VorlageLesen(nummer) : std::nullopt;
    if (!v) {
        VorlageEinsetzen = false;
        return;
    }
    KontenfelderFreigeben();
    Buchungsentwurf e = EntwurfLesen();
    const Vorlagenwirkung wirkung = VorlageAnwenden(e, *v, Optionen().VorlagenEinsetzungMitLöschung);
    // The fields are written with the input mode off, so that their own handlers stay quiet.
    Bearbeitungsmodus = false;
    EntwurfAnzeigen(e);
    if (suchlistenEingerichtet_)
        VorlageNr->SetBoundText(QString::number(nummer));
    Bearbeitungsmodus = true;
    BuchungszustandAnwenden();
    KontoAusgang->setEnabled(wirkung.KontoFrei[0]);
    KontoGegen->setEnabled(wirkung.KontoFrei[1]);
    KontoUSt->setEnabled(wirkung.KontoFrei[2]);
    BetragsfelderFreigeben();
    BuchungsbetraegeAnzeigen();
    VorlageEinsetzen = false;
    VorlageNrBeimEintritt = QString::number(nummer);
}

void Buchungsmaske::VorlageNr_LostFocus()
{
    if (!Bearbeitungsmodus || !Optionen().VorlagenEinsetzungbeiFeldwechsel)
        return;
    QString nr = VorlageNr->BoundText();
    if (nr.isEmpty())
        nr = VorlageNr->currentText().trimmed();
    if (nr.isEmpty()) {
        KontenfelderFreigeben();
    } else if (nr != VorlageNrBeimEintritt) {
        VorlageEinsetzen = true;
        VorlageNr_ItemChange();
    }
}

void Buchungsmaske::VorlageText_ItemChange()
{
    if (!Bearbeitungsmodus)
        return;
    FeldwertBeimEintritt = Variant(VorlageText->BoundText());
    if (Optionen().BuchungstextAutoFüllohneVorlageneinsetzung && !VorlageEinsetzen)
        return;
    const QString text = VorlageText->BoundText();
    if (text.isEmpty())
        return;
    // The template of the chosen text: its number from the text list's row.
    QString nr;
    try {
        auto rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Nr FROM Buchungsvorlagen WHERE Buchungstext = ? ORDER BY Nr"), dao::RecordsetTyp::Snapshot,
            dao::dbReadOnly, {Variant(text)});
        if (!rs->Eof())
            nr = rs->Value(0).toString();
    } catch (const dao::Fehler&) {
    }
    if (nr.isEmpty())
        return;
    const int start = VorlageText->SelStart(), länge = VorlageText->SelLength();
    VorlageEinsetzen = true;
    VorlageWählen(nr);
    VorlageText->SetSelStart(start);
    if (länge > 0)
        VorlageText->SetSelLength(länge);
    FeldwertBeimEintritt = Variant(VorlageText->BoundText());
}

void Buchungsmaske::VorlageText_LostFocus()
{
    if (!Bearbeitungsmodus)
        return;
    const QString gebunden = VorlageText->BoundText();
    const QString text = VorlageText->currentText();
    if (gebunden.isEmpty() && !text.isEmpty()) {
        // A free text is cut to the size of the journal's text field.
        const int größe = Feldgröße(QStringLiteral("Journal"), QStringLiteral("Buchungstext"), 50);
        if (text.size() > größe)
            VorlageText->SetText(text.left(größe));
        KontenfelderFreigeben();
    } else if (!gebunden.isEmpty() && gebunden != text) {
        KontenfelderFreigeben();
    }
}

// ----- currency -----------------------------------------------------------------------------

void Buchungsmaske::Währung_ItemChange()
{
    if (Bearbeitungsmodus) {
        Buchungsentwurf e = EntwurfLesen();
        e.Währung = Währung->currentText().trimmed();
        WährungWählen(e);
        const bool vorher = EreignisseAktiv;
        EreignisseAktiv = false;
        Währung->setCurrentText(e.Währung);
        Kurs->setText(e.Kurs);
        KursEinheit->setText(e.KursEinheit);
        KursStellen->setText(e.KursStellen);
        EreignisseAktiv = vorher;
        KursStellen_Change();
        WährungsbetragsfeldZeigen();
        BetragsfelderFreigeben();
        BuchungsbetraegeAnzeigen();
    }
    if (TabOne1->currentIndex() == 1 && EreignisseAktiv)
        SplittWährungsspaltenPrüfen();
}

void Buchungsmaske::KursStellen_Change()
{
    bool ok = false;
    int n = KursStellen->text().trimmed().toInt(&ok);
    if (!ok)
        n = -1;
    const int stellen = n < 0 ? SystemNachkommastellen() : n;
    const QString vorher = FremdwährungsFormat;
    FremdwährungsFormat = QStringLiteral("###,###,##0") + (stellen > 0 ? u'.' + QString(stellen, u'0') : QString());
    TDBNumber1[3]->DisplayFormat = FremdwährungsFormat;
    TDBNumber1[3]->EditFormat = FremdwährungsFormat;
    TDBNumber1[3]->Anzeigen();
    if (vorher != FremdwährungsFormat && EreignisseAktiv)
        SplittWährungsspaltenPrüfen();
}

// ----- tabs and wiring ----------------------------------------------------------------------

void Buchungsmaske::Registerkarte_Switch(int neu)
{
    if (!EreignisseAktiv)
        return;
    if (Bearbeitungsmodus && (neu == 0 || neu == 1))
        KopfÜbertragen(1 - neu, neu);
    if (neu == 1) {
        SplittWährungsspaltenPrüfen();
        if (Bearbeitungsmodus && !SplittSuchlistenEingerichtet)
            SplittSuchlistenEinrichten();
    } else if (Bearbeitungsmodus && !suchlistenEingerichtet_) {
        SuchlistenEinrichten();
    }
    if (Bearbeitungsmodus)
        Statustext(QStringLiteral("Umschalten zwischen Normal- und Splittbuchung"));
}

// Date, receipt and ident of a booking exist on both pages and are the booking's on either: what
// was typed on the page left is what the page shown holds (the save takes the page shown). A date
// that is no date, or none of the booking year, goes over as typed, and the save reports it there.
void Buchungsmaske::KopfÜbertragen(int von, int nach)
{
    // The page's field that took the focus with the page keeps its content selected.
    const auto übertragen = [](QLineEdit* feld, const std::function<void()>& setzen) {
        const bool ganz = feld->hasFocus() && !feld->text().isEmpty() && feld->selectedText() == feld->text();
        setzen();
        if (ganz)
            feld->selectAll();
    };
    TDBDate* datumVon = TDBDate1[size_t(von)];
    TDBDate* datumNach = TDBDate1[size_t(nach)];
    const bool vorher = EreignisseAktiv;
    EreignisseAktiv = false;
    const bool datumGültig = datumVon->Übernehmen(false);
    const bool datumNeu = datumNach->text() != datumVon->text() || !(datumNach->Value() == datumVon->Value());
    if (datumNeu)
        übertragen(datumNach, [&] {
            datumNach->SetValue(datumVon->Value());
            if (!datumGültig) {
                datumNach->setText(datumVon->text());
                datumNach->Übernehmen(false);
            }
        });
    if (const QString beleg = BelegNummer[size_t(von)]->currentText(); BelegNummer[size_t(nach)]->currentText() != beleg)
        übertragen(BelegNummer[size_t(nach)]->lineEdit(), [&] { BelegNummer[size_t(nach)]->setEditText(beleg); });
    if (const QString ident = TDBText1[size_t(von)]->text(); TDBText1[size_t(nach)]->text() != ident)
        übertragen(TDBText1[size_t(nach)], [&] { TDBText1[size_t(nach)]->setText(ident); });
    EreignisseAktiv = vorher;
    // The balances of the normal page follow the date brought from the split page.
    if (nach == 0 && datumNeu)
        DatumGeändert(0);
}

namespace {

// The menu key's request in a grid's cell editor, handed to the window.
class Zellenmenüfilter : public QObject {
public:
    Zellenmenüfilter(QObject* eltern, std::function<void(QPoint)> zeigen) : QObject(eltern), zeigen_(std::move(zeigen)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ContextMenu || static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard)
            return QObject::eventFilter(o, e);
        zeigen_(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }

private:
    std::function<void(QPoint)> zeigen_;
};

}  // namespace

void Buchungsmaske::EreignisseVerbinden()
{
    zellenmenü_ = new Zellenmenüfilter(this, [this](QPoint ort) { MaskenmenüPerTaste(ort); });
    connect(KontoAusgang, &TDBCombo::ItemChange, this, [this] {
        if (Bearbeitungsmodus && EreignisseAktiv)
            KontenSaldenAnzeigen();
    });
    connect(KontoGegen, &TDBCombo::ItemChange, this, [this] { KontoGegen_ItemChange(); });
    connect(KontoUSt, &TDBCombo::ItemChange, this, [this] { KontoUSt_ItemChange(); });
    connect(KontoUSt, &TDBCombo::NotInList, this, [this] {
        if (!Bearbeitungsmodus)
            return;
        UStSatzZeigen(Variant(Currency()), QString());
        BetraegeBerechnen(-1);
    });
    // A VAT account typed and left without a choice from the list brings its rate when it is left.
    connect(KontoUSt, &TDBCombo::LostFocus, this, [this] {
        if (EreignisseAktiv)
            UStSatzNachziehen();
    });
    // Erasing the VAT account takes the VAT away at the key's release.
    KontoUSt->KeyUp = [this](int&, int) {
        if (KontoUSt->currentText().trimmed().isEmpty())
            KontoUSt_Leeren();
    };

    connect(VorlageNr, &TDBCombo::GotFocus, this, [this] {
        VorlageNrBeimEintritt = VorlageNr->BoundText();
        VorlageEinsetzen = false;
    });
    connect(VorlageNr, &TDBCombo::ItemChange, this, [this] { VorlageNr_ItemChange(); });
    connect(VorlageNr, &TDBCombo::LostFocus, this, [this] { VorlageNr_LostFocus(); });
    connect(VorlageNr, &TDBCombo::NotInList, this, [this] {
        if (!Bearbeitungsmodus)
            return;
        if (VorlageNr->currentText().trimmed() != QLatin1String("0"))
            VorlageNr->SetText(QString());
        VorlageNrBeimEintritt = VorlageNr->BoundText();
    });
    VorlageNr->KeyUp = [this](int& taste, int) {
        if (VorlageNr->currentText().trimmed().isEmpty())
            KontenfelderFreigeben();
        if (taste == 116 && Bearbeitungsmodus) {   // F5: the window's template search
            taste = 0;
            VorlagenSuchlisteÖffnen();
        }
    };
    connect(VorlageText, &TDBCombo::GotFocus, this, [this] { VorlageEinsetzen = false; });
    connect(VorlageText, &TDBCombo::ItemChange, this, [this] {
        VorlageEinsetzen = true;   // a choice from the list
        VorlageText_ItemChange();
    });
    connect(VorlageText, &TDBCombo::LostFocus, this, [this] { VorlageText_LostFocus(); });
    VorlageText->KeyUp = [this](int& taste, int) {
        const QString gebunden = VorlageText->BoundText();
        if (!VorlageText->currentText().trimmed().isEmpty() && !gebunden.isEmpty() && gebunden != VorlageText->currentText())
            KontenfelderFreigeben();
        if (taste == 116 && Bearbeitungsmodus) {
            taste = 0;
            VorlagenSuchlisteÖffnen();
        }
    };

    for (QRadioButton* r : Seitenoption)
        connect(r, &QRadioButton::clicked, this, [this] { Buchungsseite_Click(); });
    for (int i = 0; i < 2; ++i) {
        TDBDate* d = TDBDate1[size_t(i)];
        // While the date is typed it is only taken once it is whole and in range; the range is
        // reported when the field is left or the booking saved.
        connect(d, &QLineEdit::textEdited, this, [this, i, d] {
            if (d->Übernehmen(false))
                DatumGeändert(i);
        });
        connect(d, &TDBFeld::InvalidRange, this, [this, d] {
            if (Bearbeitungsmodus)
                EingabeBereichMelden(*d);
        });
        // The calendar: a date chosen in it changes the field as a typed one does.
        d->DropDownKnopfZeigen(true);
        auto vorher = std::make_shared<QString>();
        connect(d, &TDBFeld::DropOpen, this, [d, vorher](bool*) { *vorher = d->text(); });
        connect(d, &TDBFeld::CloseUp, this, [this, i, d, vorher] {
            d->setFocus();
            if (d->text() != *vorher)
                DatumGeändert(i);
        });
    }
    // The document field's button shows or attaches the booking's document; the batch number has
    // no drop-down.
    TDBText1[7]->DropDownKnopfZeigen(true);
    connect(TDBText1[7], &TDBFeld::DropOpen, this, [this](bool* unterdrücken) {
        *unterdrücken = true;
        BelegDokumentBearbeiten();
    });
    connect(StapelNr, &TDBFeld::DropOpen, this, [](bool* unterdrücken) { *unterdrücken = true; });
    // The receipt-number fields: status help and input colour of the mask while they have the
    // focus; leaving them cuts a text longer than the field to its size.
    for (TDBCombo* b : BelegNummer) {
        connect(b, &TDBCombo::GotFocus, this, [b] {
            const QString hilfe = Maskenelemente()[2].Hilfetext;
            EingabefeldHilfe(b, hilfe.trimmed().isEmpty() ? Variant() : Variant(hilfe));
            const int32_t farbe = Maskenallgemein().Fokusfarbe;
            b->SetEditBackColor(OleFarbe(farbe != 0 ? farbe : Fensterhintergrundfarbe));
        });
        connect(b, &TDBCombo::LostFocus, this, [b] {
            const int32_t länge = BelegnummerLänge();
            if (b->currentText().size() > länge)
                b->setEditText(b->currentText().left(länge));
            const int32_t farbe = Maskenelemente()[2].BackColor;
            b->SetEditBackColor(OleFarbe(farbe != 0 ? farbe : Fensterhintergrundfarbe));
        });
    }
    for (TDBNumber* n : TDBNumber1)
        connect(n, &TDBFeld::CloseUp, this, [n] { n->setFocus(); });
    connect(Währung, qOverload<int>(&QComboBox::activated), this, [this] { Währung_ItemChange(); });
    connect(KursStellen, &QLineEdit::textChanged, this, [this] { KursStellen_Change(); });
    connect(Kosten, &QComboBox::editTextChanged, this, [this] {
        if (EreignisseAktiv && Bearbeitungsmodus)
            KostenstellenInfoAnzeigen();
    });
    connect(TabOne1, &QTabWidget::currentChanged, this, [this](int neu) { Registerkarte_Switch(neu); });
    for (int satz = 0; satz < 2; ++satz)
        for (QRadioButton* o : satz == 0 ? SplittRechenart : SplittAutoZeilen) {
            connect(o, &QRadioButton::clicked, this, [this, satz] { SplittOptionenAusTabfolge(satz); });
            o->installEventFilter(this);
        }
    connect(TDBGrid1, &QWidget::customContextMenuRequested, this, [this] { MaskenPopupMenue(); });
}

void Buchungsmaske::SplittOptionenAusTabfolge(int satz)
{
    // Once chosen, the option set is passed over by Tab.
    if (satz != 0 && satz != 1)
        return;
    for (QRadioButton* o : satz == 0 ? SplittRechenart : SplittAutoZeilen)
        o->setFocusPolicy(Qt::ClickFocus);
}
