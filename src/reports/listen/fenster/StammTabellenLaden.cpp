// The list window while it lives: loading, activation and closing, its keys, and the events of
// the options that start a refresh.
#include "reports/listen/fenster/StammTabellenIntern.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/evaluation/UStVA.h"
#include "tax/Sondervorauszahlung.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Rechner.h"
#include "ui/Sortierung.h"
#include "ui/Tabfolge.h"
#include "ui/clsGrid.h"
#include "ui/clsMenuBar.h"
#include "ui/datsuche.h"
#include "reports/Reportnamen.h"

using listenfenster::IstJournal;
using listenfenster::t;

// ----- loading, activation, closing -------------------------------------------------------------

void StammTabellen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The list is laid out and read with the show, so that its controls show with the window; a
    // database error on the way is told once the show has returned, since a box runs the event loop.
    const MeldungenNachher nachher;
    // The first show finds formGeladen_ false and runs Form_Load, which leaves z_.Geladen false,
    // so Form_Activate follows in the same show. Showing a hidden but still loaded window does
    // neither; after a close, Form_Unload has cleared formGeladen_ and the next show loads again.
    if (!formGeladen_)
        Form_Load();
    if (!z_.Geladen)
        Form_Activate();
}

bool StammTabellen::event(QEvent* e)
{
    // An activation before Form_Load has nothing to act on and is passed over. Once z_.Geladen is
    // set, later activations find no work left in Form_Activate.
    if (e->type() == QEvent::WindowActivate && formGeladen_)
        Form_Activate();
    return QWidget::event(e);
}

// The caption label is looked up by the widget's object name. A widget without an entry in
// beschriftung_ gets no label text, and a tag that yields an empty caption hides its label.
void StammTabellen::tagAnzeigen(QWidget* w, const QString& tag)
{
    // An input names itself by its tag in the range message.
    if (auto* f = qobject_cast<TDBFeld*>(w))
        f->Tag = tag.startsWith(u'\2') ? QStringLiteral("\\2") + tag.mid(1) : tag;
    const auto it = beschriftung_.find(w->objectName());
    if (it == beschriftung_.end())
        return;
    const QString text = TagBeschriftung(tag, false);
    it->second->setText(text);
    it->second->setVisible(!text.isEmpty());
}

// Carries panel_ into the widgets, matching each entry to a child by its object name; entries
// without a widget are skipped. Form_Load calls it while z_.Geladen is false, so wertGeändert and
// zeitraumGewählt return early when the values set here reach them.
void StammTabellen::panelAnwenden()
{
    // A widget that has a frame in rahmen_ is shown and hidden through that frame. panelWerteLesen
    // asks the same object for the visibility, so both must keep to this rule.
    auto sichtbar = [&](QWidget* w, bool an) {
        const auto it = rahmen_.find(w->objectName());
        (it != rahmen_.end() ? it->second : w)->setVisible(an);
    };
    for (auto& [name, e] : panel_.Elemente) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w)
            continue;
        sichtbar(w, e.Visible);
        w->setEnabled(e.Enabled);
        w->setToolTip(e.ToolTipText);
        w->setProperty("Tag", e.Tag);
        tagAnzeigen(w, e.Tag);
        // TDBCombo1 and NrSuchvorlage are left out because their entries come from the database,
        // in kostenstellenLaden and FiltervorlagenLaden, and not from the panel.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c != TDBCombo1 && c != NrSuchvorlage) {
            c->clear();
            c->addItems(e.Items);
            c->setCurrentIndex(e.Wert);
        } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
            k->setText(e.Caption);
            k->setChecked(e.Wert == 1);
        } else if (auto* g = qobject_cast<Optionsgruppe*>(w)) {
            // Buttons are added only to an empty set, so applying the panel again changes the
            // value but does not double the options.
            if (g->Anzahl() == 0) {
                // The options of a set come in the Tab order right after the stored search
                // templates, those of the second set after the first's.
                QWidget* davor = NrSuchvorlage;
                // The second set can follow the first only if the first already has its buttons;
                // otherwise it too is chained after the search templates.
                if (g == SSDBOptSet1[1] && SSDBOptSet1[0]->Anzahl() > 0)
                    davor = SSDBOptSet1[0]->findChildren<QRadioButton*>().last();
                for (const QString& item : e.Items) {
                    QWidget* option = g->OptionAnfügen(item);
                    setTabOrder(davor, option);
                    davor = option;
                }
            }
            g->setTitle(TagBeschriftung(e.Tag, false));
            g->SetValue(e.Wert);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->setText(e.Caption);
        } else if (auto* d = qobject_cast<TDBDate*>(w)) {
            // The date and number inputs are tested before the general QLineEdit, so that they get
            // a typed value, or null for empty content, instead of plain text.
            d->SetValue(e.Inhalt.isNullOrEmpty() ? Variant::null() : e.Inhalt);
        } else if (auto* n = qobject_cast<TDBNumber*>(w)) {
            n->SetValue(e.Inhalt.isNullOrEmpty() ? Variant::null() : e.Inhalt);
        } else if (auto* f = qobject_cast<QLineEdit*>(w)) {
            f->setText(e.Inhalt.isNullOrEmpty() ? QString() : e.Inhalt.toString());
        }
    }
    if (z_.Listenart == Listenarten::UStVA) {
        // "Elster-Ausgabe" stands above "Ohne Nullkonten" and comes before it in the Tab order,
        // right after the print form.
        for (QBoxLayout* spalte : C1Elastic2->findChildren<QBoxLayout*>())
            if (spalte->indexOf(Check1[3]) > 0) {
                // An index above 0 means this column holds the box and not yet at the top. With
                // Check1[0] at 0 and Check1[3] at 1, the box is taken out and put in at 0, so a
                // second run finds index 0 and leaves it. The target index must be read after the
                // removal, since removing an item shifts those behind it.
                spalte->removeWidget(Check1[3]);
                spalte->insertWidget(spalte->indexOf(Check1[0]), Check1[3]);
            }
        const QList<QRadioButton*> optionen = SSDBOptSet1[0]->findChildren<QRadioButton*>();
        // A set without buttons stands in for its last button, so the chain has a valid start in
        // both cases.
        setTabOrder(optionen.isEmpty() ? static_cast<QWidget*>(SSDBOptSet1[0]) : optionen.last(), Check1[3]);
        setTabOrder(Check1[3], Check1[0]);
    }
    // The start number follows the first list in the Tab order. The depreciation list starts at its
    // booking date (Tab from the list comes back to it), the single month right after it.
    if (const auto it = panel_.Elemente.find(QStringLiteral("StartbelegNr")); it != panel_.Elemente.end() && it->second.Visible) {
        // With the call after it this gives the chain date, Combo1[0], StartbelegNr: the second
        // call continues from the widget this one has just placed.
        if (z_.Listenart == Listenarten::Abschreibungen)
            setTabOrder(VonBisDatum[1], Combo1[0]);
        setTabOrder(Combo1[0], StartbelegNr);
    }
    if (z_.Listenart == Listenarten::Stapelbuchungen) {
        // In this list the same number input holds a batch number, so it is limited to 0 to 99 and
        // shown without decimals.
        Sonderzahlung->MinValue = 0;
        Sonderzahlung->MaxValue = 99;
        Sonderzahlung->DisplayFormat = Sonderzahlung->EditFormat = QStringLiteral("#0");
    }
    StartbelegNr->setMaxLength(255);
    // Just one of the two grids is shown: TDBGrid2 for a computed list, TDBGrid1 for a list of
    // records. Form_Activate and closeEvent later tell the kind of list by asking whether TDBGrid1
    // is visible.
    TDBGrid1->setVisible(!panel_.Berechnet);
    SSDBData1->setVisible(!panel_.Berechnet);
    TDBGrid2->setVisible(panel_.Berechnet);
    C1Elastic2->setVisible(!panel_.OhneOptionen);
    if (panel_.Summenfelder)
        C1Elastic2->SetCaption(QString());
    panelHöheAnpassen();
    if (QWidget* s = findChild<QWidget*>(QStringLiteral("Summenfelder")))
        s->setVisible(panel_.Summenfelder);
}

void StammTabellen::panelHöheAnpassen()
{
    // The panel is as high as its shown inputs (fixed vertical policy), the grid takes the rest.
    if (QLayout* l = C1Elastic2->layout())
        l->invalidate();
    // The layout's cached size has to be dropped before this call, or the parent layout would be
    // given the old height.
    C1Elastic2->updateGeometry();
}

// Each entry shows the name of a stored search and carries its SQL as item data. Entry 0 carries
// an empty string and stands for no search; the Delete key in eventFilter and the Down key in
// tasteWeitergeben rely on that position.
void StammTabellen::FiltervorlagenLaden()
{
    NrSuchvorlage->clear();
    NrSuchvorlage->addItem(t("Keine Suchanfrage ausgewählt"), QString());
    // Without a table name or an open database the box keeps just its first entry.
    if (z_.Tabelle.isEmpty() || !OffenerMandant().MandantDatenbank)
        return;
    // A database error is swallowed here: the entries read so far stay and the window goes on
    // loading.
    try {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Suchname, SQLBefehl FROM Filtervorlagen WHERE Tabelle = ? ORDER BY Suchname"), dao::RecordsetTyp::Snapshot,
            dao::dbReadOnly, {Variant(z_.Tabelle)});
        for (; !rs->Eof(); rs->MoveNext())
            NrSuchvorlage->addItem(rs->Fields(QStringLiteral("Suchname")).Value().toString(),
                                   rs->Fields(QStringLiteral("SQLBefehl")).Value().toString());
    } catch (const dao::Fehler&) {
    }
    // A limit of 0 or less counts as 15. The popup is then as long as its entries up to that
    // limit: with 15, a box of 4 entries shows 4 rows and one of 40 shows 15.
    const int höchstens = Optionen().MaximalZeilenSuchlisten > 0 ? Optionen().MaximalZeilenSuchlisten : 15;
    NrSuchvorlage->setMaxVisibleItems(std::min(höchstens, std::max(1, NrSuchvorlage->count())));
    NrSuchvorlage->setCurrentIndex(0);
}

// The item data holds the cost centre as text and is empty for the first entry, so the choice can
// be read without taking the shown text apart. A database error leaves the entries read so far.
void StammTabellen::kostenstellenLaden()
{
    TDBCombo1->clear();
    TDBCombo1->addItem(t("Keine Kostenstelle ausgewählt"), QVariant());
    try {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Kostenstelle, Text FROM Kostenstellen Order By Kostenstelle"), dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext()) {
            const Variant k = rs->Fields(QStringLiteral("Kostenstelle")).Value();
            TDBCombo1->addItem(k.toString() + QStringLiteral("  ") + rs->Fields(QStringLiteral("Text")).Value().toString(), k.toString());
        }
    } catch (const dao::Fehler&) {
    }
}

void StammTabellen::Form_Load()
{
    formGeladen_ = true;
    // The flag stays false for the whole load, which keeps the option handlers from starting a
    // refresh for each control that is filled.
    z_.Geladen = false;
    setWindowTitle(z_.Listenname);
    setWindowIcon(QIcon(Programm().Grafikverzeichnis + z_.Symbolname + QStringLiteral("32.ico")));
    // The order matters: the panel is built with its defaults, the stored options are read into
    // it, and only then does it go to the widgets.
    panel_ = ListenpanelAufbauen(z_);
    GespeicherteOptionenLesen(z_, panel_);
    panelAnwenden();
    if (z_.Listenart == Listenarten::Kostenstellen)
        kostenstellenLaden();
    FiltervorlagenLaden();
    if (z_.Listenart == Listenarten::GuV || z_.Listenart == Listenarten::UStVAJahreswerte)
        z_.NeuAufbau = false;   // the first activation lays it out
    // This reads the list before the tool bar exists; the states of the tools are set further
    // down, once theBar has built them.
    DatenNeuErmitteln();
    Menüleiste = new clsMenuBar(this);
    Menüleiste->theBar(z_.Menüdatei, Werkzeugtext(z_.Listenart), Band);
    // The tools are one stop of the Tab chain, after the options and before the list.
    WerkzeugleisteAlsTabstopp(Band, TDBGrid1);
    WerkzeugeAktivieren(false);
    refreshEnde();
    // The tool follows Check1[2], whose state may come from the stored options. Werkzeug can yield
    // null, so the result is tested first.
    if (z_.Listenart == Listenarten::BWA)
        if (QAction* a = Werkzeug(QStringLiteral("KontenNachweis")))
            a->setEnabled(Check1[2]->isChecked());
}

void StammTabellen::Form_Activate()
{
    if (!formGeladen_)
        return;
    // The work below is done once per load. It covers what some lists need after Form_Load: a
    // second read, locked inputs or the state of a tool.
    if (!z_.Geladen) {
        (TDBGrid1->isVisible() ? TDBGrid1 : TDBGrid2)->setFocus();
        switch (z_.Listenart) {
        case Listenarten::EGListe:
            // With this box checked the second choice is fixed at entry 1 and locked, the same
            // state wertGeändert sets when the user checks the box.
            if (Check1[0]->isChecked()) {
                z_.NeuAufbau = true;
                z_.Geladen = true;
                {
                    // z_.Geladen is already true here, so the handlers would no longer return
                    // early. With the signals blocked, the changes below lead to the single
                    // refresh after this block.
                    const QSignalBlocker b1(Combo1[1]), b0(Combo1[0]);
                    Combo1[1]->setCurrentIndex(1);
                    Combo1[1]->setEnabled(false);
                    bool ok = false;
                    const int i = EinstellungLesen(ZeitraumSchlüssel(z_.Listenart)).toInt(&ok);
                    // The stored period is used only if it is a number and an entry of the box.
                    // With a missing or foreign value the box and the dates stay as they are.
                    if (ok && i >= 0 && i < Combo1[0]->count()) {
                        Combo1[0]->setCurrentIndex(i);
                        if (const auto b = ::DatumsbereichAusZeitraum(int16_t(i))) {
                            VonBisDatum[0]->SetValue(Variant(b->first));
                            VonBisDatum[1]->SetValue(Variant(b->second));
                        }
                    }
                }
                DatenNeuErmitteln();
            }
            break;
        case Listenarten::GuV:
        case Listenarten::UStVAJahreswerte:
            // Form_Load turned the layout off for its own read; here it is turned on and the list
            // is read again.
            z_.NeuAufbau = true;
            DatenNeuErmitteln();
            break;
        case Listenarten::BWA:
            if (Check1[2]->isChecked()) {
                z_.Geladen = true;
                DatenNeuErmitteln();
            }
            break;
        case Listenarten::UStVA:
            if (QAction* a = Werkzeug(QStringLiteral("KontenNachweis")))
                a->setEnabled(SSDBOptSet1[0]->Value() > 0);
            break;
        case Listenarten::Abschreibungen:
            // The month box is of use only from option value 2 on. The call below then sets the
            // second date to the end of the chosen month; as z_.Geladen is still false, it does
            // not read the list again.
            Combo1[0]->setEnabled(SSDBOptSet1[0]->Value() > 1);
            if (Combo1[0]->isEnabled()) {
                optionsgruppeGeändert(0);
            }
            break;
        default:
            break;
        }
    }
    // From here on changes to the options start a refresh.
    z_.Geladen = true;
}

void StammTabellen::closeEvent(QCloseEvent* e)
{
    // Asks whether the grid in use is empty: for the computed grid by the count in
    // e_.Auswertungsdaten, for the record grid by Data1, where a missing record set counts as
    // empty.
    if (!TDBGrid1->isVisible() ? e_.Auswertungsdaten.Count(1) == 0 : (!Data1 || Data1->RecordCount() == 0))
        WerkzeugeAktivieren(true);
    for (const char* n : {"Suchen", "Belegdruck"})
        if (QAction* a = Werkzeug(t(n)))
            a->setEnabled(true);
    // The tools are enabled before this call, because it saves the layout of the tool bar.
    Form_Unload();
    QWidget::closeEvent(e);
}

// The counterpart of panelAnwenden for visibility, chosen entries, check marks and option values.
// The contents of date, number and text inputs are not read back, so Inhalt stays as it was in
// panel_.
void StammTabellen::panelWerteLesen()
{
    for (auto& [name, e] : panel_.Elemente) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w)
            continue;
        const auto it = rahmen_.find(name);
        // isHidden tells whether the widget itself was hidden. isVisible would also be false
        // whenever the window around it is not shown, and the entry would wrongly count as hidden.
        e.Visible = !(it != rahmen_.end() ? it->second : w)->isHidden();
        if (auto* c = qobject_cast<QComboBox*>(w))
            e.Wert = int16_t(c->currentIndex());
        else if (auto* k = qobject_cast<QCheckBox*>(w))
            e.Wert = k->isChecked() ? 1 : 0;
        else if (auto* g = qobject_cast<Optionsgruppe*>(w))
            e.Wert = int16_t(g->Value());
    }
}

void StammTabellen::Form_Unload()
{
    // A second call after the first does nothing, so the options are stored once per load.
    if (!formGeladen_)
        return;
    // OptionenSpeichern takes its values from panel_, so the widgets have to be read first.
    panelWerteLesen();
    OptionenSpeichern(z_, panel_, windowTitle());
    if (Menüleiste)
        Menüleiste->LayoutSpeichern();
    Statustext(QString());
    formGeladen_ = false;
}

void StammTabellen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        ActiveBar21_ToolClick(t("Schließen"));
        return;
    }
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, z_.Hilfekontext);
        return;
    }
    // The Enter key of the number pad carries the keypad modifier; it is masked out so that both
    // Enter keys count as unmodified.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter on a button of an option set moves on as Tab does.
        QWidget* f = focusWidget();
        for (Optionsgruppe* g : SSDBOptSet1)
            if (f && g->isAncestorOf(f)) {
                focusNextChild();
                return;
            }
    }
    if (e->key() == Qt::Key_R && e->modifiers() == Qt::ControlModifier) {
        const int16_t a = z_.Listenart;
        // For these list types the refresh also lays the columns out again; the others are read
        // into the layout they have.
        if (a == 405 || a == 411 || a == 705 || a == 709 || a == 711)
            z_.NeuAufbau = true;
        DatenNeuErmitteln();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Watches the inputs, grids and panels. On focus in it shows a status text and remembers the
// value; on focus out it compares, so that mostly changed values start a refresh. Returning true
// swallows the event, anything else goes on to its widget.
bool StammTabellen::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    if ((o == C1Elastic1 || o == C1Elastic2) && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        KontextmenüZeigen();
        return true;
    }
    if (o == SortErweiterung && e->type() == QEvent::MouseButtonRelease) {
        SortErweiterung_MouseUp(static_cast<QMouseEvent*>(e)->button());
        return true;
    }
    // Asked before the branches below, so a key that tasteWeitergeben takes never reaches them.
    if (e->type() == QEvent::KeyPress && tasteWeitergeben(w, *static_cast<QKeyEvent*>(e)))
        return true;
    if (w && e->type() == QEvent::FocusIn) {
        const QString tag = w->property("Tag").toString();
        if (w == NrVonBis || w == VonBisDatum[0] || w == VonBisDatum[1]) {
            Statustext(TagBeschriftung(tag, true) + QStringLiteral(" eingeben"));
            wertBeiFokus_ = qobject_cast<QLineEdit*>(w)->text();
        } else if (w == StartbelegNr) {
            Statustext(StartbelegNr->toolTip());
            wertBeiFokus_ = StartbelegNr->text();
        } else if (w == NrSuchvorlage) {
            Statustext(t("Auswahl einer gespeicherten Suchanfrage, Löschen(ENTF)"));
        } else if (qobject_cast<QComboBox*>(w)) {
            Statustext(TagBeschriftung(tag, true) + QStringLiteral(" auswählen"));
        } else if (auto* g = qobject_cast<Optionsgruppe*>(w)) {
            wertBeiFokus_ = g->Value();
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            Statustext(c->text().remove(u'&') + QStringLiteral(" ein/aus"));
        } else if (w == Sonderzahlung) {
            Statustext(Sonderzahlung->toolTip()
                       + (z_.Listenart == Listenarten::UStVA ? QStringLiteral(" eingeben, Berechnungsgrundlage <F4>") : QString()));
            zahlBeiFokus_ = Sonderzahlung->Value();
        }
    } else if (w == Sonderzahlung && e->type() == QEvent::FocusOut) {
        // After the input has taken its text.
        QTimer::singleShot(0, this, [this] { Sonderzahlung_LostFocus(); });
    } else if (w == Sonderzahlung && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // F4 is swallowed in this input for all lists, but opens the dialog only for UStVA.
        if (k->key() == Qt::Key_F4) {
            if (z_.Listenart == Listenarten::UStVA)
                Sonderzahlung_DropOpen();
            return true;
        }
    } else if (w && e->type() == QEvent::FocusOut && z_.Geladen) {
        if (w == NrVonBis && NrVonBis->text() != wertBeiFokus_.toString()) {
            // The new text becomes the remembered one before the refresh, so leaving the input
            // again without a change does not read the list twice.
            wertBeiFokus_ = NrVonBis->text();
            DatenNeuErmitteln();
        } else if (w == StartbelegNr && StartbelegNr->text() != wertBeiFokus_.toString()
                   && (z_.Listenart == Listenarten::Dauerbuchungen || z_.Listenart == Listenarten::Abschreibungen)) {
            // The proposals are numbered from the new start number.
            wertBeiFokus_ = StartbelegNr->text();
            DatenNeuErmitteln();
        } else if ((w == VonBisDatum[0] || w == VonBisDatum[1]) && qobject_cast<QLineEdit*>(w)->text() != wertBeiFokus_.toString()) {
            wertBeiFokus_ = qobject_cast<QLineEdit*>(w)->text();
            // Dates typed in a journal list move the period box to its last entry, and that change
            // leads to the refresh. If the box already stands there, setCurrentIndex emits
            // nothing, so zeitraumGewählt is called directly.
            if (!Combo1[0]->isHidden() && IstJournal(z_.Listenart)) {
                if (Combo1[0]->currentIndex() == Combo1[0]->count() - 1)
                    zeitraumGewählt();
                else
                    Combo1[0]->setCurrentIndex(Combo1[0]->count() - 1);
            } else {
                DatenNeuErmitteln();
            }
        }
    } else if (w == NrSuchvorlage && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // Delete takes back the choice and reads the list without a search; the stored template
        // stays in the database.
        NrSuchvorlage->setCurrentIndex(0);
        DatenNeuErmitteln();
        return true;
    } else if (e->type() == QEvent::KeyPress && (w == NrVonBis || w == VonBisDatum[0] || w == VonBisDatum[1])) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ----- events of the options --------------------------------------------------------------------

void StammTabellen::wertGeändert(const QString& name)
{
    // Besides the load, a running refresh is shut out too, so that controls it changes do not
    // start another one inside it.
    if (!z_.Geladen || inRefresh_)
        return;
    const int16_t a = z_.Listenart;
    // z_.NeuAufbau asks for a new column layout with the next read. The conditions that follow
    // name the options which change the columns; other options read into the present ones.
    if (name == QStringLiteral("Combo1(1)") && (a == Listenarten::Journalliste || a == Listenarten::EGListe))
        z_.NeuAufbau = true;
    // The overview's column layout and the history's kind change the columns of the list.
    if (name.startsWith(QStringLiteral("Combo1(")) && (a == Listenarten::GuV || a == Listenarten::Journalhistorie))
        z_.NeuAufbau = true;
    if (a == Listenarten::Budget && (name == QStringLiteral("Check1(2)") || name == QStringLiteral("Check1(3)"))) {
        // At most one cost-centre basis.
        QCheckBox* anderes = name == QStringLiteral("Check1(2)") ? Check1[3] : Check1[2];
        // Clearing the other box may call this method again, but that box is then unchecked and
        // clears nothing in turn. With Check1[3] on and Check1[2] newly checked, Check1[3] goes
        // off, kst is true and the four inputs below are locked.
        if (qobject_cast<QCheckBox*>(findChild<QWidget*>(name))->isChecked())
            anderes->setChecked(false);
        const bool kst = Check1[2]->isChecked() || Check1[3]->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{Check1[0], Check1[1], SSDBOptSet1[0], NrSuchvorlage})
            w->setEnabled(!kst);
    }
    if (a == Listenarten::BWA && name == QStringLiteral("Check1(2)"))
        z_.NeuAufbau = true;
    if ((a == Listenarten::GuV && name == QStringLiteral("Check1(0)")) || (a == Listenarten::UStVAJahreswerte && name.startsWith(QStringLiteral("Check1"))))
        z_.NeuAufbau = true;
    if (a == Listenarten::Anlagenliste && name == QStringLiteral("Check1(0)")) {
        // The box changes only which report is printed, so the list is not read again.
        z_.Reportname = AnlagenlisteReportname(Check1[0]->isChecked());
        return;
    }
    if (a == Listenarten::EGListe && name == QStringLiteral("Check1(0)")) {
        if (Check1[0]->isChecked() && Combo1[1]->currentIndex() != 1) {
            z_.NeuAufbau = true;
            // Without the block, moving the box to entry 1 would come back here as a change of
            // Combo1(1) and read the list a second time.
            const QSignalBlocker b(Combo1[1]);
            Combo1[1]->setCurrentIndex(1);
            DatenNeuErmitteln();
        }
        // Checked, the report is the ZM form. When it is unchecked again the box still stands at
        // 1, so g is 1 and the report of that grouping returns. With g at 0 the report name is
        // left alone.
        const int g = Combo1[1]->currentIndex();
        if (Check1[0]->isChecked())
            z_.Reportname = Reportname::ZMFormular;
        else if (g > 0)
            z_.Reportname = EGGruppierungReportname(g);
        Combo1[1]->setEnabled(!Check1[0]->isChecked());
        return;
    }
    if (a == Listenarten::Kostenstellen && name == QStringLiteral("Combo1(0)")) {
        // Entry 1 opens the number range, entry 2 the single cost centre; any other entry locks
        // both.
        NrVonBis->setEnabled(Combo1[0]->currentIndex() == 1);
        TDBCombo1->setEnabled(Combo1[0]->currentIndex() == 2);
    }
    if (a == Listenarten::Einzelkennziffer && name == QStringLiteral("Combo1(0)"))
        z_.NeuAufbau = true;
    if (a >= Listenarten::BWA && a <= Listenarten::UStVA && name == QStringLiteral("Combo1(1)"))
        monateAbgleichen(1);
    DatenNeuErmitteln();
}

// Turns the chosen period into dates, months or key figures first, then hands over to
// wertGeändert, which decides on the layout and reads the list.
void StammTabellen::zeitraumGewählt()
{
    if (!z_.Geladen || inRefresh_)
        return;
    const int16_t a = z_.Listenart;
    const int i = Combo1[0]->currentIndex();
    if (IstJournal(a) || a == Listenarten::Dauerbuchungen) {
        // A period without a date range leaves the two dates as they are, so typed dates survive.
        if (const auto b = ::DatumsbereichAusZeitraum(int16_t(i))) {
            VonBisDatum[0]->SetValue(Variant(b->first));
            VonBisDatum[1]->SetValue(Variant(b->second));
        }
    } else if (a >= Listenarten::BWA && a <= Listenarten::UStVA) {
        monateAbgleichen(0);
    } else if (a == Listenarten::Abschreibungen) {
        // The depreciation branch does not use the index, so -1 is allowed here. It reads the list
        // itself; going on to wertGeändert would read it twice.
        optionsgruppeGeändert(-1);
        return;
    } else if (a == Listenarten::Einzelkennziffer) {
        kennziffernLaden();
    }
    wertGeändert(QStringLiteral("Combo1(0)"));
}

bool StammTabellen::tasteWeitergeben(QWidget* w, const QKeyEvent& k)
{
    // Only unmodified keys are redirected, so Shift+Tab and the like keep their usual effect.
    if (!w || (k.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool enter = k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter;
    // From the record grid back to the first option; from the computed grid to the first input
    // of the list's options.
    if (w == TDBGrid1 && enter) {
        Combo1[0]->setFocus();
        return true;
    }
    if (w == TDBGrid2 && (enter || k.key() == Qt::Key_Tab)) {
        // Pending events are handled first, since the search below depends on which inputs are
        // visible and enabled at that moment.
        QApplication::processEvents();
        const int16_t a = z_.Listenart;
        QWidget* ziel = a == Listenarten::Kostenkreuztabelle ? static_cast<QWidget*>(NrSuchvorlage)
                        : a == Listenarten::Abschreibungen   ? static_cast<QWidget*>(VonBisDatum[1])
                                                             : static_cast<QWidget*>(Combo1[0]);
        // A list whose panel hides or locks that input (the VAT year overview has no period):
        // the next input of the panel that takes the focus, never a hidden one.
        auto nimmt = [this](QWidget* w) {
            // The input must lie in this window, be visible and enabled and accept Tab. One with a
            // focus proxy is left out, because Qt would pass its focus on to another widget.
            return w && isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
        };
        // The focus chain is a ring, so the walk ends either at the first input that takes the
        // focus or back at the wished one. If nothing qualifies, false is returned below and the
        // grid handles the key itself.
        for (QWidget* w = ziel->nextInFocusChain(); !nimmt(ziel) && w && w != ziel; w = w->nextInFocusChain())
            if (nimmt(w))
                ziel = w;
        if (!nimmt(ziel))
            return false;
        ziel->setFocus(Qt::TabFocusReason);
        return true;
    }
    // A closed list of stored templates or cost centres opens with Down while nothing is chosen.
    if (k.key() == Qt::Key_Down && ((w == NrSuchvorlage && NrSuchvorlage->currentIndex() <= 0) || (w == TDBCombo1 && TDBCombo1->currentIndex() < 0))) {
        qobject_cast<QComboBox*>(w)->showPopup();
        return true;
    }
    // Enter in an option input moves on as Tab does.
    if (enter && (std::find(Combo1.begin(), Combo1.end(), w) != Combo1.end() || std::find(Check1.begin(), Check1.end(), w) != Check1.end()
                  || w == SelektivDruck || w == StartbelegNr || w == NrSuchvorlage || w == TDBCombo1)) {
        focusNextChild();
        return true;
    }
    return false;
}

void StammTabellen::Sonderzahlung_Change()
{
    // The batch list: a typed number chooses that batch at once.
    if (z_.Listenart != Listenarten::Stapelbuchungen || !z_.Geladen || inRefresh_)
        return;
    // A typed number implies option 2. The signals are blocked here and below, so the whole change
    // leads to the single refresh at the end.
    if (SSDBOptSet1[0]->Value() != 2) {
        const QSignalBlocker sperre(SSDBOptSet1[0]);
        SSDBOptSet1[0]->SetValue(2);
    }
    {
        // A number outside the range is reported when the input is left.
        const QSignalBlocker sperre(Sonderzahlung);
        Sonderzahlung->Übernehmen();
    }
    // Remembering the number now keeps Sonderzahlung_LostFocus from seeing a change and reading
    // the list again.
    zahlBeiFokus_ = Sonderzahlung->Value();
    DatenNeuErmitteln();
    // With no text selected, the next digit is added to the number instead of replacing it.
    Sonderzahlung->deselect();
}

void StammTabellen::Sonderzahlung_LostFocus()
{
    // The call comes through a timer after the focus has gone, so the window may have been closed
    // in the meantime.
    if (!z_.Geladen || !isVisible())
        return;
    const Variant wert = Sonderzahlung->Value();
    // Null and 0 count as different, so emptying an input that held 0 is a change. The numbers are
    // compared only if both are present.
    const bool geändert = wert.isNull() != zahlBeiFokus_.isNull() || (!wert.isNull() && wert.toDouble() != zahlBeiFokus_.toDouble());
    if (z_.Listenart == Listenarten::UStVA) {
        // The basis of the special prepayment is kept for its year; the list is computed again.
        if (geändert) {
            // An emptied input is stored as an empty string under the key of the basis year.
            EinstellungSchreiben(sonderzahlungSchlüssel(),
                                 wert.isNull() ? QString() : BetragAlsEinstellung(Currency::fromDouble(wert.toDouble())));
            zahlBeiFokus_ = wert;
        }
        // This read follows each time the input is left, also with the number unchanged; the batch
        // list below reads only after a change.
        DatenNeuErmitteln();
    } else if (z_.Listenart == Listenarten::Stapelbuchungen && geändert) {
        zahlBeiFokus_ = wert;
        DatenNeuErmitteln();
    }
}

void StammTabellen::Sonderzahlung_DropOpen()
{
    // The special-prepayment dialog of the year after the basis year; on "OK" it has stored the
    // new basis, which the input takes. The list is computed again, also after a cancel.
    zahlBeiFokus_ = Sonderzahlung->Value();
    const int16_t basis = UStVABasisjahr(z_.Jahr, int16_t(SSDBOptSet1[0]->Value()));
    // Stays true if no window can be made, so the input then keeps its number.
    bool abbruch = true;
    Fensteraufruf aufruf{QStringLiteral("UStSonder"), QString::number(basis + 1), QString(), window()};
    aufruf.Programmteil = QStringLiteral("USt-Sondervorauszahlung");
    if (const Fensterfabrik fabrik = Fensterfabrik_(aufruf.Form)) {
        if (QWidget* w = fabrik(aufruf)) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->exec();
            // The dialog reports a cancel through its Tag property, which has to be read before
            // the window is deleted. The window belongs to this method.
            abbruch = w->property("Tag").toString() == QStringLiteral("-1");
            delete w;
        }
    } else {
        ProgrammteilFolgtMelden(ProgrammteilName(aufruf));
    }
    if (!abbruch) {
        // Reads the amount back under the same key that Sonderzahlung_LostFocus writes; if no
        // amount can be read, the input becomes empty.
        const std::optional<Currency> summe = BetragAusEinstellung(EinstellungLesen(sonderzahlungSchlüssel()));
        Sonderzahlung->SetValue(summe ? Variant(*summe) : Variant::null());
        zahlBeiFokus_ = Sonderzahlung->Value();
    }
    Sonderzahlung->setFocus();
    DatenNeuErmitteln();
}

QString StammTabellen::sonderzahlungSchlüssel() const
{
    // The basis year is part of the key, so each year keeps its own amount: a basis year of 2023
    // gives UStSummeVorauszahlung2023. As the year is worked out from the option set, choosing
    // another option can lead to another amount.
    return QStringLiteral("UStSummeVorauszahlung") + QString::number(UStVABasisjahr(z_.Jahr, int16_t(SSDBOptSet1[0]->Value())));
}

void StammTabellen::kennziffernLaden()
{
    // The key figures in use of the chosen kind; a key figure is chosen only for the accounts
    // "Mit Kennziffer" and "Mit USt-Kennziffer".
    const int art = Combo1[0]->currentIndex();
    // Refilling the box must not count as a choice; zeitraumGewählt starts the one refresh after
    // this method returns.
    const QSignalBlocker sperre(Combo1[1]);
    Combo1[1]->setEnabled(art == 1 || art == 2);
    const QString tag = art == 2 ? QStringLiteral("\2USt-Kenn&ziffer") : QStringLiteral("\2Kenn&ziffer");
    Combo1[1]->setProperty("Tag", tag);
    tagAnzeigen(Combo1[1], tag);
    Combo1[1]->clear();
    Combo1[1]->addItem(QStringLiteral("Keine Kennziffer ausgewählt"));
    const QString feld = art == 1 ? QStringLiteral("Kennziffer") : QStringLiteral("KennzifferUSt");
    try {
        // The column name is put into the text because a name cannot be a bound parameter; feld
        // holds one of the two literals above.
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT DISTINCT %1 FROM Konten WHERE %1 <> 0 ORDER BY %1").arg(feld), dao::RecordsetTyp::Snapshot,
            dao::dbReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            Combo1[1]->addItem(rs->Value(0).toString());
        rs->Close();
    } catch (const dao::Fehler&) {
    }
    Combo1[1]->setCurrentIndex(0);
}

// The index names the box that was changed: 0 for the first month, 1 for the second. The
// corrections are made with signals blocked, and the refresh is left to the caller.
void StammTabellen::monateAbgleichen(int index)
{
    // Other months: the filter of the grid in use was typed for the columns of the old months, so
    // the filter bar is emptied with the filter it shows (also a text that filtered nothing).
    z_.GridFilterText.clear();
    z_.GridFilterWerte.clear();
    for (TDBGrid* g : {TDBGrid1, TDBGrid2})
        for (int k = 0; k < g->SpaltenAnzahl(); ++k)
            g->FilterTextSetzen(k, QString());
    if (z_.Listenart == Listenarten::UStVA)
        return;
    const QSignalBlocker b0(Combo1[0]), b1(Combo1[1]);
    int von = Combo1[0]->currentIndex(), bis = Combo1[1]->currentIndex();
    // Entries from 12 on are whole periods and are replaced by their first and last month. Months
    // count from 1 and entries from 0: a period from month 4 to 6 sets the boxes to 3 and 5.
    if (index == 0 && von >= 12) {
        int16_t v = 1, b = 12;
        PeriodeAusAuswahl(int16_t(von), v, b);
        von = v - 1;
        bis = b - 1;
    } else if (bis < von) {
        // If the end lies before the start, one of them gives way. With start 5 and end 2, BWA
        // with Check1[2] checked moves both to 5, otherwise both go to 2.
        if (z_.Listenart == Listenarten::BWA && Check1[2]->isChecked())
            bis = von;
        else
            von = bis;
    }
    Combo1[0]->setCurrentIndex(von);
    Combo1[1]->setCurrentIndex(bis);
}

void StammTabellen::optionsgruppeGeändert(int index)
{
    const int16_t a = z_.Listenart;
    if (a == Listenarten::Abschreibungen) {
        Combo1[0]->setEnabled(SSDBOptSet1[0]->Value() >= 2);
        if (Combo1[0]->isEnabled()) {
            const Mandantstatus& m = OffenerMandant();
            const int k = Combo1[0]->currentIndex();
            const int s = m.Geschäftsjahrbeginn.Abweichend ? m.Geschäftsjahrbeginn.Monat : 1;
            // k counts the months of the business year from 0 and s is its first calendar month.
            // With a start in July (7) and booking year 2024, k = 5 gives 12 and stays in 2024,
            // while k = 6 gives 13 and falls in 2025.
            const int jahr = k + s > 12 ? m.AktuellesBuchungsjahr + 1 : m.AktuellesBuchungsjahr;
            const int monat = KalendermonatErmitteln(int16_t(k + 1));
            // The second date becomes the last day of that month, leap years included; a month
            // outside 1 to 12 leaves the date unchanged.
            if (monat >= 1 && monat <= 12)
                VonBisDatum[1]->SetValue(Variant(Date::fromYmd(jahr, monat, Date::daysInMonth(jahr, monat))));
        }
        if (z_.Geladen && !inRefresh_)
            DatenNeuErmitteln();
        return;
    }
    // The index is used for the array below, so a negative one has to end here.
    if (index < 0 || !z_.Geladen || inRefresh_)
        return;
    const int wert = SSDBOptSet1[size_t(index)]->Value();
    if (a == Listenarten::GuV || a == Listenarten::SummenSalden || a == Listenarten::Kontenaufteilung || a == Listenarten::KontenaufteilungUSt)
        z_.NeuAufbau = true;
    if (a == Listenarten::SummenSalden)
        z_.SusaMonatswerte = wert == 1;
    // This option switches the list type itself. Later checks of z_.Listenart, and the storing of
    // the options on closing, then go by the new type.
    if (a == Listenarten::Kontenaufteilung || a == Listenarten::KontenaufteilungUSt)
        z_.Listenart = wert == 0 ? Listenarten::Kontenaufteilung : Listenarten::KontenaufteilungUSt;
    if (a == Listenarten::UStVA)
        if (QAction* w = Werkzeug(QStringLiteral("KontenNachweis")))
            w->setEnabled(wert > 0);
    DatenNeuErmitteln();
}

void StammTabellen::DatumsbereichAusZeitraum(int16_t zeitraum)
{
    // The leading :: picks the free function of the same name; without it the name would mean this
    // method. If the period has no range, both dates stay.
    if (const auto b = ::DatumsbereichAusZeitraum(zeitraum)) {
        VonBisDatum[0]->SetValue(Variant(b->first));
        VonBisDatum[1]->SetValue(Variant(b->second));
    }
}
