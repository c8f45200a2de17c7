/*
 * Shows one chart table in a window of its own and lets the user restyle, print and close it. The
 * factory at the end builds the window, hands it the table with Daten and then calls Laden, which
 * fills the controls from the stored settings. Nothing is drawn until the first showEvent. From
 * then on each user change of a switch or list runs GrafikZeichnen, which reads all controls
 * afresh. Gezeichnet holds back redraws before that first drawing, and closeEvent writes the
 * settings back.
 */
#include "reports/charts/fenster/Grafik1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "reports/charts/fenster/Diagrammzeichnung.h"
#include "reports/charts/fenster/Grafikfenster.h"
#include "reports/charts/fenster/GrafikEA.h"
#include "reports/charts/fenster/OptionenGrafik.h"
#include "ui/Fensterhilfen.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/clsMenuBar.h"
#include "reports/Reportnamen.h"

const QString Grafik1::Menüdatei = QStringLiteral("MenuGrafik.cb2");

// The first field of each entry is the text that ActiveBar21_ToolClick compares, so a tool renamed
// here must be renamed there too.
QString Grafik1::Werkzeugtext()
{
    return QStringLiteral("Drucken;&Drucken;;Daten mit Reportdatei ausdrucken;Alt+D|Optionen;O&ptionen;;Grafik-Optionen "
                          "einstellen;Alt+P||Schließen;;;Arbeitsfenster schließen;");
}

Grafik1::Grafik1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Grafik1"));
    setProperty("Form", QStringLiteral("Grafik1"));
    setProperty("Hilfekontext", 780);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(2, 2, 2, 2);
    ActiveBar21 = new QToolBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    haupt->addWidget(ActiveBar21);
    VSElastic1 = new QWidget(this);
    VSElastic1->setObjectName(QStringLiteral("VSElastic1"));
    VSElastic1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VSElastic1, &QWidget::customContextMenuRequested, this, [this] { GrafikPopupMenue(); });
    auto* fläche = new QVBoxLayout(VSElastic1);
    fläche->setContentsMargins(0, 0, 0, 0);
    VtChart1 = new Diagrammansicht(VSElastic1);
    VtChart1->setObjectName(QStringLiteral("VtChart1"));
    // With NoContextMenu Qt leaves a right click on the chart to its parent, so VSElastic1 gets it
    // and opens the popup menu.
    VtChart1->setContextMenuPolicy(Qt::NoContextMenu);
    fläche->addWidget(VtChart1);
    haupt->addWidget(VSElastic1, 1);

    // This panel is not put into the window's own layout; Laden moves it into the tool bar.
    VideoSoftElastic1 = new QWidget(this);
    VideoSoftElastic1->setObjectName(QStringLiteral("VideoSoftElastic1"));
    auto* leiste = new QHBoxLayout(VideoSoftElastic1);
    leiste->setContentsMargins(4, 0, 4, 0);
    SchalterWertanzeige = GrafikSchalter(VideoSoftElastic1, "SchalterWertanzeige", "Werte", "Zahlenreihen mit Werten anzeigen");
    SchalterLegend = GrafikSchalter(VideoSoftElastic1, "SchalterLegend", "Legende", "Erläuterungslegende anzeigen");
    SchalterLabel = GrafikSchalter(VideoSoftElastic1, "SchalterLabel", "Label", "Beschriftungslabel anzeigen");
    for (int i = 0; i < 2; ++i) {
        Combo1[size_t(i)] = new QComboBox(VideoSoftElastic1);
        Combo1[size_t(i)]->setObjectName(QStringLiteral("Combo1(%1)").arg(i));
        Combo1[size_t(i)]->setMinimumContentsLength(14);
    }
    Combo1[1]->setToolTip(QStringLiteral("Anzeigestil"));
    Combo1[0]->setToolTip(QStringLiteral("Welche Werte sollen angezeigt werden"));
    leiste->addWidget(Combo1[1]);
    leiste->addWidget(Combo1[0]);
    leiste->addWidget(SchalterWertanzeige);
    leiste->addWidget(SchalterLabel);
    leiste->addWidget(SchalterLegend);
    // The signals clicked and activated come only from user actions, so the setChecked and
    // setCurrentIndex calls in Laden cause no redraw.
    for (QCheckBox* c : {SchalterWertanzeige, SchalterLegend, SchalterLabel})
        connect(c, &QCheckBox::clicked, this, [this] {
            if (Gezeichnet)
                GrafikZeichnen();
        });
    for (QComboBox* c : Combo1)
        connect(c, &QComboBox::activated, this, [this] {
            if (Gezeichnet)
                GrafikZeichnen();
        });
}

void Grafik1::Daten(const Diagrammdaten& daten)
{
    Werte = daten;
}

// Needs the table from Daten, since title, settings key and row choices come from it. Run it once
// per window: a second call would append the row choices again and connect the tool bar twice.
void Grafik1::Laden()
{
    SanduhrWährend sanduhr;
    setWindowTitle(Werte.DruckTitel);
    Vorgaben = GrafikvorgabenLaden();
    VtChart1->HintergrundSetzen(Vorgaben);
    // The style list has to be filled before the stored style can be selected in it below.
    DiagrammtypText(*Combo1[1]);
    const Grafikschalter s =
        GrafikschalterLesen(IniLesen(QString(), GrafikSektion, Werte.SpeicherTitelText, QString()));
    Combo1[1]->setCurrentIndex(s.Stil);
    SchalterWertanzeige->setChecked(s.Werte);
    SchalterLabel->setChecked(s.Label);
    SchalterLegend->setChecked(s.Legende);
    Combo1[0]->setVisible(Werte.MitWertAuswahlAnzeige);
    // The list index is later used as NurZeile, so the first entry stands for every row and entry
    // k for row k. With "Alle;A;B", choosing B gives index 2 and draws only row 2.
    Combo1[0]->addItems(Werte.WertAuswahlTexte.split(u';'));
    Combo1[0]->setCurrentIndex(0);
    Menü = new clsMenuBar(this);
    Menü->theBar(Menüdatei, Werkzeugtext(), ActiveBar21);
    QAction* einstellungen = nullptr;
    for (QAction* a : ActiveBar21->actions())
        if (a->objectName() == u"Einstellungen")
            einstellungen = a;
    // An action of this name may already be in the bar after theBar. It is taken out first, so
    // that only the one holding the real panel carries the name. Removal waits until the loop has
    // ended.
    if (einstellungen)
        ActiveBar21->removeAction(einstellungen);
    // The tool bar takes ownership of the panel here, and the returned action is what stands for
    // it in the bar.
    einstellungen = ActiveBar21->addWidget(VideoSoftElastic1);
    einstellungen->setObjectName(QStringLiteral("Einstellungen"));
    einstellungen->setText(QStringLiteral("Einstellungen"));
    connect(ActiveBar21, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });
}

void Grafik1::GrafikZeichnen()
{
    Diagrammoptionen o;
    o.Stil = Combo1[1]->currentIndex();
    o.Werte = SchalterWertanzeige->isChecked();
    o.Label = SchalterLabel->isChecked();
    o.Legende = SchalterLegend->isChecked();
    // The condition before the question mark is the whole "or" expression. The table's flag keeps
    // the row choice in force even when the list is hidden along with its panel; without a row
    // choice 0 draws every row.
    o.NurZeile = Combo1[0]->isVisibleTo(this) || Werte.MitWertAuswahlAnzeige ? Combo1[0]->currentIndex() : 0;
    o.Zahlenformat = OffenerMandant().Zahlenformate[0];
    o.Schrift = font();
    VtChart1->Zeichnen(Werte, Werte.DruckTitel, o);
}

void Grafik1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Later show events, such as after hiding the window, skip this block. The title gets its
    // prefix here, and drucken passes that prefixed title on.
    if (!Gezeichnet) {
        GrafikZeichnen();
        Gezeichnet = true;
        setWindowTitle(QStringLiteral("Grafik: ") + Werte.DruckTitel);
        Statustext(QString());
    }
}

// Tool bar and popup menu both end here. The popup passes a bare name, so the enabled state is
// checked again; a name that matches no branch does nothing.
void Grafik1::ActiveBar21_ToolClick(const QString& name)
{
    for (QAction* a : ActiveBar21->actions())
        if (a->objectName() == name && !a->isEnabled())
            return;
    if (name == u"Drucken")
        drucken();
    else if (name == u"Optionen")
        optionen();
    else if (name == u"Schließen")
        close();
}

void Grafik1::optionen()
{
    OptionenGrafik dialog(this);
    dialog.Vorgeben(Vorgaben);
    dialog.exec();
    if (dialog.Bestätigt()) {
        Vorgaben = dialog.Übernehmen(Vorgaben);
        // Gezeichnet serves as a "needs redrawing" mark here. After a cancelled dialog it stays
        // true, so the chart is left as it is.
        Gezeichnet = false;
    }
    setFocus();
    if (!Gezeichnet) {
        // Zeichnen leaves the background alone, so new colours must be set separately before it.
        VtChart1->HintergrundSetzen(Vorgaben);
        GrafikZeichnen();
        Gezeichnet = true;
    }
}

void Grafik1::drucken()
{
    QWidget* fokus = QApplication::focusWidget();
    // The picture is passed as a function, which leaves the moment of rendering to GrafikDrucken.
    GrafikDrucken(Reportname::Grafik, windowTitle(),
                  [this] { return Grafikbilder{{QStringLiteral("GrafikAllgemein.Grafik"), VtChart1->Bild()}}; });
    if (fokus)
        fokus->setFocus();
}

void Grafik1::GrafikPopupMenue()
{
    GrafikPopupZeigen(ActiveBar21, [this](const QString& w) { ActiveBar21_ToolClick(w); });
}

void Grafik1::keyPressEvent(QKeyEvent* e)
{
    if (!GrafikTasteBehandeln(this, e))
        QWidget::keyPressEvent(e);
}

void Grafik1::closeEvent(QCloseEvent* e)
{
    // A window can receive more than one close event; the flag lets only the first one save.
    if (!geschlossen_) {
        geschlossen_ = true;
        // Menü is null as long as Laden has not run.
        if (Menü)
            Menü->LayoutSpeichern();
        GrafikvorgabenSpeichern(Vorgaben);
        Grafikschalter s;
        s.Stil = int16_t(Combo1[1]->currentIndex());
        s.Werte = SchalterWertanzeige->isChecked();
        s.Label = SchalterLabel->isChecked();
        s.Legende = SchalterLegend->isChecked();
        // A table without a settings key leaves no switches behind, while the general chart
        // settings above are saved regardless.
        if (!Werte.SpeicherTitelText.isEmpty())
            IniSchreiben(QString(), GrafikSektion, Werte.SpeicherTitelText, Variant(GrafikschalterText(s)));
        Statustext(QString());
    }
    e->accept();
}

void GrafikfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("Grafik1"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* w = new Grafik1(aufruf.Hauptfenster);
        // The window deletes itself on closing, so the caller must not keep the pointer beyond
        // that.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Daten(DiagrammdatenAusAufruf(aufruf.Daten));
        w->Laden();
        return w;
    });
    // This window takes nothing from the call's Daten, because it computes its own figures.
    FensterfabrikRegistrieren(QStringLiteral("GrafikEA"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* w = new GrafikEA(aufruf.Hauptfenster);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Laden();
        return w;
    });
}
