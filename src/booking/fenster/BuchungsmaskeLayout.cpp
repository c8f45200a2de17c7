// The mask layout applied to the booking entry window: where the elements and the tab control
// stand, which elements show, their colours and labels, the colours of the panels and grids, the
// input order; and the fitting of the element panels' lists and grids to their size whenever a
// panel is resized.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "booking/Maskengestaltung.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/controls/Zeilensicht.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/clsTDBCombo.h"
#include "ui/clsTDBDropDown.h"

namespace {

// The labels standing for a control (their access key leads to it).
std::vector<QLabel*> BeschriftungenVon(QWidget* fenster, QWidget* w)
{
    std::vector<QLabel*> l;
    for (QLabel* b : fenster->findChildren<QLabel*>())
        if (b->buddy() == w)
            l.push_back(b);
    return l;
}

// Text and back colour on a control: inputs colour their edit area, the others their face.
void FarbenSetzen(QWidget* w, int32_t text, int32_t hintergrund)
{
    const QColor vorne = MaskenFarbe(text);
    const QColor hinten = MaskenFarbe(hintergrund);
    // A disabled control keeps the look of a disabled one.
    QPalette p = w->palette();
    const bool eingabe = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, eingabe ? QPalette::Text : QPalette::WindowText, vorne);
        p.setColor(g, eingabe ? QPalette::Base : QPalette::Window, hinten);
    }
    if (!eingabe)
        w->setAutoFillBackground(true);
    w->setPalette(p);
    if (auto* g = qobject_cast<TDBGrid*>(w)) {
        g->BackColor = hinten;
        g->ForeColor = vorne;
    }
}

// A label of the mask: the control's tag, shown by the label beside it (or the control's own
// caption where it has one). A control on a panel without either gets a label of its own, which
// the panel draws beside it.
void BeschriftungSetzen(QWidget* fenster, QWidget* w, const QString& text)
{
    w->setProperty("Tag", text);
    if (auto* f = qobject_cast<TDBFeld*>(w))
        f->Tag = text;
    else if (auto* m = qobject_cast<TDBMemo*>(w))
        m->Tag = text;
    const auto labels = BeschriftungenVon(fenster, w);
    for (QLabel* l : labels)
        l->setText(text);
    if (!labels.empty())
        return;
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        c->setText(text);
    } else if (auto* panel = qobject_cast<C1Elastic*>(w->parentWidget())) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(w->objectName() + QStringLiteral(".Beschriftung"));
        l->setBuddy(w);
        l->setVisible(!w->isHidden());
    }
}

}  // namespace

// The elements sit on the main panel or on the page of a normal booking; their percentages refer
// to the main panel's size in both.
C1Elastic* Buchungsmaske::ElementPanel(QWidget* element) const
{
    if (element && element->parentWidget() == ElasticOne1)
        return ElasticOne1;
    if (element && element->parentWidget() == ElasticOne2_2)
        return ElasticOne2_2;
    return nullptr;
}

void Buchungsmaske::GrundlayoutSetzen()
{
    // Until a layout gives other places, every element and the tab control stand at their designed
    // places, with the labels to the left.
    const auto& angaben = Maskenelementangaben();
    for (int n = 1; n <= MaskenelementAnzahl; ++n) {
        QWidget* w = findChild<QWidget*>(QString::fromUtf8(angaben[size_t(n)].Steuerelement));
        if (C1Elastic* panel = ElementPanel(w))
            panel->KindPlatzieren(w, Grundplatz(n));
    }
    ElasticOne1->KindPlatzieren(TabOne1, GrundplatzKartei());
    ElasticOne2_2->SetBeschriftung(0, 7);
}

void Buchungsmaske::MaskenlayoutAuftragen(bool mitPositionen, bool mitNeuaufbau)
{
    const auto& angaben = Maskenelementangaben();
    const auto& elemente = Maskenelemente();
    const Maskenallgemeinsatz& a = Maskenallgemein();
    // A full rebuild places nothing on the way: the panels place all at once at the end.
    if (mitNeuaufbau) {
        ElasticOne1->SetAutoSizeChildren(0);
        ElasticOne2_2->SetAutoSizeChildren(0);
    }
    if (mitPositionen && a.TabBreite != 0)
        ElasticOne1->KindPlatzieren(TabOne1, QRectF(a.TabLinks, a.TabOben, a.TabBreite, a.TabHöhe));
    for (int n = 1; n <= MaskenelementAnzahl; ++n) {
        QWidget* w = findChild<QWidget*>(QString::fromUtf8(angaben[size_t(n)].Steuerelement));
        if (!w)
            continue;
        const Maskenelement& e = elemente[size_t(n)];
        const auto labels = BeschriftungenVon(this, w);
        if (e.Verborgen) {
            w->setVisible(false);
            for (QLabel* l : labels)
                l->setVisible(false);
            continue;
        }
        // A width of 0 leaves the element where it stands.
        if (C1Elastic* panel = ElementPanel(w); mitPositionen && panel && e.Breite != 0)
            panel->KindPlatzieren(w, QRectF(e.Links, e.Oben, e.Breite, e.Höhe));
        // A table not filled by any layout (both colours 0) leaves the designed colours.
        if (e.ForeColor != 0 || e.BackColor != 0)
            FarbenSetzen(w, e.ForeColor, e.BackColor);
        // Shown again, unless design mode keeps the element under its frame.
        const bool unterRahmen = std::find(GestaltungVerborgen.begin(), GestaltungVerborgen.end(), w) != GestaltungVerborgen.end();
        if (!unterRahmen) {
            w->setVisible(true);
            for (QLabel* l : labels)
                l->setVisible(true);
        }
        if (!e.Tag.isEmpty())
            BeschriftungSetzen(this, w, e.Tag);
    }
    // The panels draw the labels beside their controls by the label position and alignment.
    ElasticOne1->SetBeschriftung(a.Stil1, a.Stil2);
    ElasticOne2_2->SetBeschriftung(a.Stil1, a.Stil2);
    // The T-account grids take the back colours of elements 31 and 32.
    for (int i = 0; i < 2; ++i) {
        const Maskenelement& e = elemente[size_t(31 + i)];
        if (e.BackColor == 0 && e.ForeColor == 0)
            continue;
        TDBGrid* g = TKonto[size_t(i)];
        const QColor hinten = MaskenFarbe(e.BackColor);
        g->BackColor = hinten;
        for (int s = 0; s < g->SpaltenAnzahl(); ++s)
            g->Columns(s).BackColor = hinten;
        g->viewport()->update();
    }
    // The navigator shows its bookmark buttons unless the program option turns them off.
    for (const char* name : {"LesezeichenSetzen", "LesezeichenLoeschen", "LesezeichenSpringen"})
        if (auto* knopf = SSDBData1->findChild<QToolButton*>(QString::fromUtf8(name)))
            knopf->setVisible(!Optionen().VideoleisteOhneMerker);
    // The mask colours: panels, option sets, the free-booking box, the tab control, the split grid.
    if (a.BackColor != 0 || a.ForeColor != 0) {
        QWidget* flächen[] = {SSDBOptSet1[0], SSDBOptSet1[1], FreieBuchung, TabOne1, TabOne1->widget(0), TabOne1->widget(1)};
        for (QWidget* w : flächen)
            if (w)
                FarbenSetzen(w, a.ForeColor, a.BackColor);
        TDBGrid2->BackColor = MaskenFarbe(a.BackColor);
        TDBGrid2->viewport()->update();
    }
    WährungsbetragsfeldZeigen();
    EingabereihenfolgeSetzen();
    if (mitNeuaufbau) {
        ElasticOne2_2->SetAutoSizeChildren(7);
        ElasticOne1->SetAutoSizeChildren(7);
    }
    // The page is placed by the main panel's size also while it is not shown.
    ElasticOne2_2->KinderPlatzieren();
}

void Buchungsmaske::EingabereihenfolgeSetzen()
{
    // The listed inputs one after the other, the others where they were.
    const auto plätze = Eingabereihenfolge(Maskenallgemein().Tabfolge, TDBNumber1[3] && !TDBNumber1[3]->isHidden());
    QWidget* vorher = nullptr;
    for (const Tabplatz& p : plätze) {
        QWidget* w = findChild<QWidget*>(p.Steuerelement);
        if (!w)
            continue;
        w->setProperty("TabIndex", p.Tabindex);
        if (vorher)
            QWidget::setTabOrder(vorher, w);
        vorher = w;
    }
}

void Buchungsmaske::WährungsbetragsfeldZeigen()
{
    TDBNumber* feld = TDBNumber1[3];
    if (!feld || !Währung)
        return;
    const auto& angaben = Maskenelementangaben();
    const QString name = feld->objectName();
    bool verborgen = false;
    for (int n = 1; n <= MaskenelementAnzahl; ++n)
        if (QString::fromUtf8(angaben[size_t(n)].Steuerelement) == name)
            verborgen = Maskenelemente()[size_t(n)].Verborgen;
    if (!verborgen)
        return;
    // Under the design frame the element keeps the look of the layout.
    if (std::find(GestaltungVerborgen.begin(), GestaltungVerborgen.end(), feld) != GestaltungVerborgen.end())
        return;
    const QString währung = Währung->currentText().trimmed();
    const bool zeigen = !währung.isEmpty() && währung != OffenerMandant().AktuelleHauptwährung.trimmed();
    if (feld->isHidden() != zeigen)
        return;
    feld->setVisible(zeigen);
    for (QLabel* l : BeschriftungenVon(this, feld))
        l->setVisible(zeigen);
    EingabereihenfolgeSetzen();
}

// ----- panels on resize -------------------------------------------------------------------------

void Buchungsmaske::BuchungslisteAnpassen()
{
    // Before the first activation sizes are fitted but nothing scrolls.
    if (EreignisseAktiv)
        ZeileInSichtBringen(*TDBGrid1, TDBGrid1->Row());
    // Counted after the scroll: a row cut at the top edge no longer counts.
    SSDBData1->SetPageValue(AngezeigteZeilen(*TDBGrid1));
}

void Buchungsmaske::ElementpanelAnpassen(QObject* panel)
{
    const QString name = panel->objectName();
    if (!name.startsWith(QLatin1String("ElasticOne2(")))
        return;
    const int index = name.mid(12, 1).toInt();
    const auto kalenderSetzen = [](TDBDate* feld) {
        const Kalendermaß m = KalenderAnpassen(twips::AusPixel(feld->width()), twips::AusPixel(feld->height()), twips::ProPixel());
        feld->Kalendergröße = QSize(m.BreitePixel, m.HöhePixel);
    };
    const auto listeSetzen = [](TDBCombo* c, const Listenmaß& m) {
        if (!c)
            return;
        for (int s = 0; s < c->SpaltenAnzahl() && s < int(m.Spalten.size()); ++s)
            c->Columns(s).Width = m.Spalten[size_t(s)];
        c->SetWidthTwips(m.Liste);
        c->SpaltenAnwenden();
    };
    switch (index) {
    case 1:
        listeSetzen(Beleghoch, BelegkreislisteAnpassen(twips::AusPixel(Beleghoch->width())));
        break;
    case 2: {
        for (TDBGrid* g : TKonto) {
            if (!g || g->SpaltenAnzahl() < 2)
                continue;
            const auto breiten = TKontoSpaltenAnpassen(twips::AusPixel(g->viewport()->width()));
            g->Columns(0).Width = breiten[0];
            g->Columns(1).Width = breiten[1];
            g->SpaltenAnwenden();
        }
        kalenderSetzen(TDBDate1[0]);
        // Lookups already bound fit their lists to the window's width again.
        for (clsTDBCombo* liste : Kontensuchlisten)
            if (liste)
                liste->theComboResize(ElasticOne1->font(), twips::AusPixel(width()));
        for (clsTDBCombo* liste : Vorlagensuchlisten)
            if (liste)
                liste->theComboResize(ElasticOne1->font(), twips::AusPixel(width()));
        listeSetzen(BelegNummer[0], BelegnummernlisteAnpassen(twips::AusPixel(BelegNummer[0]->width())));
        if (Kosten) {
            const Listenmaß m = KostenstellenlisteAnpassen(twips::AusPixel(Kosten->width()));
            const int nummer = Kosten->SpaltenIndex(QStringLiteral("Kostenstelle"));
            const int text = Kosten->SpaltenIndex(QStringLiteral("Text"));
            if (nummer >= 0)
                Kosten->Columns(nummer).Width = m.Spalten[0];
            if (text >= 0)
                Kosten->Columns(text).Width = m.Spalten[1];
            Kosten->SetWidthTwips(m.Liste);
            Kosten->SpaltenAnwenden();
        }
        break;
    }
    case 3:
        if (EreignisseAktiv)
            SplittSpaltenbreitenAnpassen();
        // The current split line stays in view; the current cell and an open cell editor stay as
        // they are (the editor follows its cell by itself).
        if (EreignisseAktiv)
            QMetaObject::invokeMethod(this, [this] { ZeileInSichtBringen(*TDBGrid2, TDBGrid2->Row()); }, Qt::QueuedConnection);
        kalenderSetzen(TDBDate1[1]);
        if (SplittSuchlistenEingerichtet)
            for (clsTDBDropDown* liste : SplittSuchlisten)
                if (liste)
                    liste->theComboResize(ElasticOne1->font(), twips::AusPixel(TDBGrid2->width()));
        listeSetzen(BelegNummer[1], BelegnummernlisteAnpassen(twips::AusPixel(BelegNummer[1]->width())));
        break;
    default:
        break;
    }
}
