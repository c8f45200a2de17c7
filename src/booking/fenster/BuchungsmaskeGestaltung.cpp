// The mask context menu of the booking entry window and its design mode: frames laid over the
// visible elements, moved and sized by keys and mouse, their places stored as the user mask.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolBar>

#include "booking/Maskengestaltung.h"
#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/Maskenrahmen.h"
#include "core/Optionen.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Tastencode.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/BuchungsmaskeLayout.h"
#include "ui/F6Kopie.h"
#include "ui/Fensterhilfen.h"
#include "ui/Suchangaben.h"
#include "ui/clsTDBCombo.h"

// ----- the design frame -------------------------------------------------------------------------

Maskenrahmen::Maskenrahmen(QWidget* parent, int nummer, int16_t element, const QString& text)
    : QLineEdit(parent), Element(element)
{
    // The number is the frame's index in MaskenPosElement, where counting starts at 1. It differs
    // from Element as soon as an element before it has no frame.
    setObjectName(QStringLiteral("MaskenPosElement(%1)").arg(nummer));
    setReadOnly(true);
    setText(text);
    setToolTip(text);   // a narrow element's frame cuts its text
    setCursorPosition(0);
    FensterRahmenSetzen(this, true);
}

// The measure in twips is kept as given and the pixel geometry is derived from it. Reading the
// place back from the widget would bring in rounding, so Maß() is what the storing code uses. The
// lower bound of one pixel applies to the drawn size alone; maß_ keeps the smaller value.
void Maskenrahmen::MaßSetzen(const Rahmenmaß& m)
{
    maß_ = m;
    setGeometry(twips::ZuPixel(m.Links), twips::ZuPixel(m.Oben), std::max(1, twips::ZuPixel(m.Breite)),
                std::max(1, twips::ZuPixel(m.Höhe)));
}

// The step is worked out on a copy and taken over only when MaskenrahmenSchritt reports that the
// key was one of its own. Other keys go to QLineEdit, which can still move the caret or select
// text although the field is read-only, hence the reset afterwards.
void Maskenrahmen::keyPressEvent(QKeyEvent* e)
{
    Rahmenmaß m = maß_;
    const bool pfeil = MaskenrahmenSchritt(m, Tastencode(e), Umschaltzustand(e));
    if (pfeil)
        MaßSetzen(m);
    else
        QLineEdit::keyPressEvent(e);
    // The caret stays at the start of the text with nothing selected.
    deselect();
    setCursorPosition(0);
    // Accepted last, because QLineEdit may have marked a key it has no use for as ignored, and Qt
    // would then pass it on to the parent.
    e->accept();
}

void Maskenrahmen::mousePressEvent(QMouseEvent* e)
{
    // Any button takes the frame and drags it until the button is let go; meanwhile the panel
    // leaves its children where they are.
    if (auto* panel = qobject_cast<C1Elastic*>(parentWidget()))
        panel->SetAutoSizeChildren(0);
    ziehen_ = true;
    // The grip is held in the parent's coordinates. The frame itself moves during the drag, so a
    // point in its own coordinates would shift along with it.
    griff_ = mapToParent(e->position().toPoint());
    start_ = maß_;
    setFocus();
    e->accept();
}

void Maskenrahmen::mouseMoveEvent(QMouseEvent* e)
{
    // A line edit can get move events with no button held; without a press before them they must
    // not move the frame.
    if (!ziehen_)
        return;
    const QPoint jetzt = mapToParent(e->position().toPoint());
    // Each move starts again from the measure at the press, not from the last one, so pixel
    // rounding doesn't add up. With a grip at x 100 and the mouse now at 130, 30 pixels are
    // converted and added to start_.Links, which is 450 twips at 15 twips to the pixel.
    Rahmenmaß m = start_;
    m.Links += twips::AusPixel(jetzt.x() - griff_.x());
    m.Oben += twips::AusPixel(jetzt.y() - griff_.y());
    MaßSetzen(m);
    e->accept();
}

void Maskenrahmen::mouseReleaseEvent(QMouseEvent* e)
{
    // The last move has already set the final place, so letting go just ends the drag.
    ziehen_ = false;
    deselect();
    // While the tab control is placed, the panel keeps its children until that ends.
    if (auto* panel = qobject_cast<C1Elastic*>(parentWidget()); panel && !GrößenänderungAus)
        panel->SetAutoSizeChildren(7);
    e->accept();
}

void Maskenrahmen::focusInEvent(QFocusEvent* e)
{
    // The base class comes first because it may select the whole text when focus arrives by the
    // Tab key; the deselect after it undoes that.
    QLineEdit::focusInEvent(e);
    deselect();
    Statustext(QStringLiteral("Maskengestaltung Element: ") + text());
}

// ----- the menu ---------------------------------------------------------------------------------

void Buchungsmaske::MaskenmenüAusführen()
{
    // The state is gathered once, and both the menu texts and the meaning of the chosen entry are
    // worked out from it. MaskenmenüBefehl must get the same z as MaskenmenüTexte, or the chosen
    // number could stand for another entry.
    Maskenmenüzustand z;
    z.Bearbeitungsmodus = Bearbeitungsmodus;
    z.Gestaltung = MaskengestaltungAktiv;
    z.KarteiPositionieren = KarteiseitePositionieren;
    // isHidden asks whether the bar itself was hidden; a bar that is out of sight just because its
    // window is doesn't count. A window without a bar counts as not hidden.
    z.LeisteVerborgen = ActiveBar21 && ActiveBar21->isHidden();
    z.ListeLeer = AktuelleZeileLfdNr() == 0;
    // A tool that isn't found counts as not visible, and likewise below as not enabled.
    QAction* korrektur = Werkzeug(QStringLiteral("Korrektur"));
    z.KorrekturSichtbar = korrektur && korrektur->isVisible();
    QAction* ändern = Werkzeug(QStringLiteral("Ändern"));
    z.ÄndernFrei = ändern && ändern->isEnabled();
    z.GestaltungGesperrt = Optionen().SperreMaskenGenerator;
    z.Speicherfeld = Speicherfeldname;
    z.Maskenform = AktiveMaskenform;
    const int gewählt = PopupAuswahl(MaskenmenüTexte(z), true, this, QString(), menüOrt_.x(), menüOrt_.y());
    const Maskenwahl w = MaskenmenüBefehl(z, gewählt);
    switch (w.Befehl) {
    case Maskenbefehl::Nichts:
        return;
    case Maskenbefehl::Werkzeug:
        ActiveBar21_ToolClick(w.Werkzeug);
        return;
    case Maskenbefehl::BemerkungErfassen:
        UStIdNrBemerkungErfassen();
        return;
    case Maskenbefehl::BelegDokument:
        BelegDokumentBearbeiten();
        return;
    case Maskenbefehl::SucheAusschalten:
        Suchkriterien = SuchangabenLeeren(Suchkriterien);
        BuchungslisteLaden();
        return;
    case Maskenbefehl::LeisteUmschalten:
        if (ActiveBar21)
            ActiveBar21->setVisible(ActiveBar21->isHidden());
        return;
    case Maskenbefehl::SpeicherfeldWählen:
        SpeicherfeldAuswahl(Data1, Speicherfeldname);
        for (clsTDBCombo* liste : Kontensuchlisten)
            if (liste)
                liste->theComboNeuesSpeicherfeld(0, 0, QStringLiteral(" "), Speicherfeldname);
        return;
    case Maskenbefehl::GestaltungEin:
        MaskengestaltungEinschalten();
        return;
    case Maskenbefehl::GestaltungAusSpeichern:
        MaskengestaltungAusschalten(true);
        return;
    case Maskenbefehl::GestaltungAusVerwerfen:
        MaskengestaltungAusschalten(false);
        return;
    case Maskenbefehl::KarteiPositionieren:
        KarteiseitePositionierenUmschalten();
        return;
    case Maskenbefehl::Benutzermaske:
        // The form -1 stands for the user mask; standard masks bring their own number in
        // w.Maskenform.
        MaskenformWählen(-1);
        return;
    case Maskenbefehl::Standardmaske:
        MaskenformWählen(w.Maskenform);
        return;
    }
}

// Lays the mask in the given form with the first tab page in front, then goes back to the page
// that was open. The order matters: the form is set first, then the standard layout, then
// MaskenlayoutAnwenden on top of it.
void Buchungsmaske::MaskenformWählen(int16_t form)
{
    const int seite = TabOne1->currentIndex();
    TabOne1->setCurrentIndex(0);
    AktiveMaskenform = form;
    BuchungsmaskeStandardlayout(AktiveMaskenform);
    MaskenlayoutAnwenden(true, true);
    TabOne1->setCurrentIndex(seite);
    // When -1 was asked for and the layout calls have left 0 in AktiveMaskenform, there is no user
    // mask. The user is told, and form 0 is laid from the start.
    if (form == -1 && AktiveMaskenform == 0) {
        MsgBox(BenutzermaskeFehltText(), vbOKOnly);
        TabOne1->setCurrentIndex(0);
        AktiveMaskenform = 0;
        BuchungsmaskeStandardlayout(AktiveMaskenform);
        MaskenlayoutAnwenden(true, true);
        TabOne1->setCurrentIndex(seite);
    }
    // The row number is 0 when the list is empty; then there is no record to show again in the
    // newly laid mask.
    if (AktuelleZeileLfdNr() != 0)
        Data1_Reposition();
}

// ----- design mode -----------------------------------------------------------------------------

namespace {

// The elements shown again after design mode, with their room given back to the layout.
void ElementeWiederZeigen(std::vector<QWidget*>& elemente)
{
    for (QWidget* w : elemente) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(false);
        w->setSizePolicy(p);
        w->show();
    }
    // Emptied so that the list names just the elements hidden at the moment; a second call then
    // does nothing.
    elemente.clear();
}

// A control's rectangle in its own container, in twips.
Rahmenmaß MaßVon(const QWidget* w)
{
    const QRect g = w->geometry();
    return {twips::AusPixel(g.x()), twips::AusPixel(g.y()), twips::AusPixel(g.width()), twips::AusPixel(g.height())};
}

}  // namespace

// Lays the mask afresh, puts a frame over each listed element that is visible, and hides the
// elements themselves. MaskenPosElement, PosElementNummern and GestaltungVerborgen filled here are
// what the storing and discarding methods later work through and empty.
void Buchungsmaske::MaskengestaltungEinschalten()
{
    MaskengestaltungAktiv = true;
    if (TabOne1->currentIndex() == 1) {
        TabOne1->setCurrentIndex(0);
        // The pending events of the page change are handled first, so that visibility and geometry
        // are up to date when the elements are measured. Other waiting events run here too.
        QApplication::processEvents();
    }
    TabOne1->setTabEnabled(1, false);
    MaskenlayoutAnwenden(true, true);
    PosElementNummern.fill(0);
    // Slot 0 stays empty so that frame numbers start at 1; the loops over the frames start at 1
    // for this reason.
    MaskenPosElement.assign(1, nullptr);
    const auto& angaben = Maskenelementangaben();
    for (int n = 1; n <= MaskenelementAnzahl; ++n) {
        auto* w = findChild<QWidget*>(QString::fromUtf8(angaben[size_t(n)].Steuerelement));
        // Elements that are absent or not visible get no frame, so frame and element numbers drift
        // apart. If element 2 is hidden, element 3 gets frame 2 and PosElementNummern[2] becomes
        // 3.
        if (!w || !w->isVisible())
            continue;
        const int nummer = int(MaskenPosElement.size());
        // The frame lies in the element's own panel, over the element's place.
        C1Elastic* panel = ElementPanel(w);
        // The frame names its element, then the element's label and help text where it has them.
        const Maskenelement& e = Maskenelemente()[size_t(n)];
        QString text = QString::fromUtf8(angaben[size_t(n)].Rahmentext);
        if (!e.Tag.isEmpty())
            text += QStringLiteral(", Beschriftung: ") + e.Tag;
        if (!e.Hilfetext.isEmpty())
            text += QStringLiteral(", Hilfstext: ") + e.Hilfetext;
        auto* rahmen = new Maskenrahmen(panel ? static_cast<QWidget*>(panel) : this, nummer, int16_t(n), text);
        rahmen->setProperty("Tag", w->property("Tag"));
        // MaßVon gives the place within the element's parent, which suits a frame lying in the
        // same panel. Without a panel the frame gets an empty measure and is drawn one pixel wide
        // and high in the window's corner.
        rahmen->MaßSetzen(panel ? MaßVon(w) : Rahmenmaß{});
        MaskenPosElement.push_back(rahmen);
        PosElementNummern[size_t(nummer)] = int16_t(n);
        // Hiding waits until all frames are made. Were a container hidden in this loop, the
        // elements inside it would no longer be visible and would be passed over.
        GestaltungVerborgen.push_back(w);
    }
    // The elements are hidden while their frames stand for them; they keep their room, so that
    // nothing else moves under the frames.
    for (QWidget* w : GestaltungVerborgen) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
        w->hide();
    }
    for (size_t i = 1; i < MaskenPosElement.size(); ++i) {
        // Qt doesn't show a child by itself when it is created in a parent already on screen, and
        // raise puts it above its siblings.
        MaskenPosElement[i]->show();
        MaskenPosElement[i]->raise();
    }
    // The hint comes once in the life of this window. The focus set after it lets the keys act on
    // the first frame straight away.
    if (!GestaltungshinweisGezeigt) {
        MsgBox(Gestaltungshinweis(), vbOKOnly);
        GestaltungshinweisGezeigt = true;
        if (ActiveBar21)
            ActiveBar21->setFocus();
        if (MaskenPosElement.size() > 1)
            MaskenPosElement[1]->setFocus();
    }
    update();
}

void Buchungsmaske::MaskenlayoutSpeichern(bool tabelleAktuell)
{
    // Places are percentages of the main panel; a panel without size keeps the old percentages.
    const double breite = twips::AusPixel(ElasticOne1->width());
    const double höhe = twips::AusPixel(ElasticOne1->height());
    // With tabelleAktuell set, the caller has already put the new places in the table, so
    // measuring is skipped. Writing and the end of design mode follow in either case.
    if (!tabelleAktuell && breite > 0 && höhe > 0) {
        auto& elemente = Maskenelemente();
        for (size_t i = 1; i < MaskenPosElement.size(); ++i) {
            const Maskenrahmen* r = MaskenPosElement[i];
            const int16_t n = PosElementNummern[i];
            // Skips slots that belong to no element. Elements without a frame aren't reached here
            // at all and keep their earlier percentages.
            if (!r || n < 1 || n > MaskenelementAnzahl)
                continue;
            const Rahmenmaß m = r->Maß();
            // At a panel width of 12000 twips, a Links of 3000 is stored as 25.
            elemente[size_t(n)].Links = float(m.Links * 100 / breite);
            elemente[size_t(n)].Oben = float(m.Oben * 100 / höhe);
            elemente[size_t(n)].Breite = float(m.Breite * 100 / breite);
            elemente[size_t(n)].Höhe = float(m.Höhe * 100 / höhe);
        }
        // In this branch the tab place comes from the tab control itself, not from a frame.
        const Rahmenmaß t = MaßVon(TabOne1);
        Maskenallgemein().TabLinks = float(t.Links * 100 / breite);
        Maskenallgemein().TabOben = float(t.Oben * 100 / höhe);
        Maskenallgemein().TabBreite = float(t.Breite * 100 / breite);
        Maskenallgemein().TabHöhe = float(t.Höhe * 100 / höhe);
    }
    BenutzermaskeSchreiben();
    // Design mode ends: the frames go, the elements show again.
    for (size_t i = MaskenPosElement.size(); i-- > 1;)
        delete MaskenPosElement[i];
    MaskenPosElement.clear();
    PosElementNummern.fill(0);
    ElementeWiederZeigen(GestaltungVerborgen);
    ElasticOne2_2->SetAutoSizeChildren(7);
    ElasticOne1->SetAutoSizeChildren(7);
    MaskengestaltungAktiv = false;
}

// Ends design mode with or without storing. Once the tab control is being placed, discarding drops
// just its new place, since the element places were written when that placing began.
void Buchungsmaske::MaskengestaltungAusschalten(bool speichern)
{
    if (speichern) {
        MaskengestaltungAktiv = false;
        if (KarteiseitePositionieren) {
            KarteiseitePositionierenUmschalten();   // stores and ends design mode itself
            return;
        }
        MaskenlayoutSpeichern(false);
        AktiveMaskenform = -1;
    } else {
        KarteiseitePositionieren = false;
        // Runs from the last frame down to 1 and leaves out the empty slot 0: with size 4 it
        // visits 3, 2 and 1, and with size 0 or 1 nothing.
        for (size_t i = MaskenPosElement.size(); i-- > 1;) {
            MaskenPosElement[i]->hide();
            delete MaskenPosElement[i];
        }
        MaskenPosElement.clear();
        PosElementNummern.fill(0);
        ElementeWiederZeigen(GestaltungVerborgen);
        // The tab control is hidden while its frame stands for it, so discarding must bring it
        // back.
        TabOne1->show();
    }
    MaskenlayoutAnwenden(true, true);
    MaskengestaltungAktiv = false;
    TabOne1->show();
    TabOne1->setCurrentIndex(0);
    TabOne1->setTabEnabled(1, true);
    if (AktuelleZeileLfdNr() != 0)
        Data1_Reposition();
}

// Works in two halves told apart by KarteiseitePositionieren: the first call swaps the element
// frames for a single one over the tab control, the second takes over its place, stores it and
// ends design mode.
void Buchungsmaske::KarteiseitePositionierenUmschalten()
{
    if (!KarteiseitePositionieren) {
        KarteiseitePositionieren = true;
        MaskenlayoutSpeichern(false);   // the element places are stored at once
        AktiveMaskenform = -1;
        MaskenPosElement.assign(1, nullptr);
        // The panels keep their children where they are while the tab control is placed.
        ElasticOne1->SetAutoSizeChildren(0);
        // Both panels must be set after MaskenlayoutSpeichern, which turns their resizing back on.
        // GrößenänderungAus below keeps the release of the mouse from doing the same.
        ElasticOne2_2->SetAutoSizeChildren(0);
        auto* rahmen = new Maskenrahmen(ElasticOne1, 1, 0, QStringLiteral("Karteiseiten, Maske gestalten"));
        rahmen->GrößenänderungAus = true;
        rahmen->MaßSetzen(MaßVon(TabOne1));
        rahmen->show();
        rahmen->raise();
        MaskenPosElement.push_back(rahmen);
        TabOne1->hide();
        // MaskenlayoutSpeichern has cleared this flag above, but design mode goes on with the tab
        // frame.
        MaskengestaltungAktiv = true;
        return;
    }
    // The tab control takes the frame's place, which becomes the stored tab place.
    const double breite = twips::AusPixel(ElasticOne1->width());
    const double höhe = twips::AusPixel(ElasticOne1->height());
    if (MaskenPosElement.size() > 1 && MaskenPosElement[1] && breite > 0 && höhe > 0) {
        const Rahmenmaß m = MaskenPosElement[1]->Maß();
        Maskenallgemein().TabLinks = float(m.Links * 100 / breite);
        Maskenallgemein().TabOben = float(m.Oben * 100 / höhe);
        Maskenallgemein().TabBreite = float(m.Breite * 100 / breite);
        Maskenallgemein().TabHöhe = float(m.Höhe * 100 / höhe);
        ElasticOne1->KindPlatzieren(TabOne1, QRectF(Maskenallgemein().TabLinks, Maskenallgemein().TabOben,
                                                    Maskenallgemein().TabBreite, Maskenallgemein().TabHöhe));
    }
    // The frame goes even when the panel had no size and its place wasn't taken over.
    if (MaskenPosElement.size() > 1)
        delete MaskenPosElement[1];
    MaskenPosElement.clear();
    TabOne1->show();
    KarteiseitePositionieren = false;
    // Passed as true because the tab place was put in the table above; false would measure the tab
    // control again and overwrite it.
    MaskenlayoutSpeichern(true);
    AktiveMaskenform = -1;
    MaskenlayoutAnwenden(true, true);
    MaskengestaltungAktiv = false;
    TabOne1->setCurrentIndex(0);
    TabOne1->setTabEnabled(1, true);
    if (AktuelleZeileLfdNr() != 0)
        Data1_Reposition();
}

// Stores a design in progress and leaves design mode, but keeps the form that was active. Both
// ways clear MaskengestaltungAktiv, so a second call returns at once.
void Buchungsmaske::GestaltungSichern()
{
    if (!MaskengestaltungAktiv)
        return;
    const int16_t form = AktiveMaskenform;
    if (KarteiseitePositionieren) {
        KarteiseitePositionierenUmschalten();
    } else {
        MaskenlayoutSpeichern(false);
        MaskenlayoutAnwenden(true, true);
        TabOne1->show();
        TabOne1->setTabEnabled(1, true);
    }
    // Put back because the calls above can change it; ending the tab placement sets it to -1.
    AktiveMaskenform = form;
}
