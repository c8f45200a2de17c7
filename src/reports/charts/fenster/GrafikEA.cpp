/*
 * Shows four related charts of one booking year side by side and recalculates them whenever
 * period, style, switches or year change. Laden fills the controls, and the first showEvent
 * triggers the first drawing. GrafikenAktualisieren is the centre: it turns the control states
 * into figures, the figures into four tables and draws each table in its chart. AktuelleGrafik
 * names the chart that zoom, focus and the Zoom tool's text refer to, and Gezeichnet being false
 * means that the backgrounds must be set again with the next drawing. Tool bar and popup menu both
 * go through ActiveBar21_ToolClick.
 */
#include "reports/charts/fenster/GrafikEA.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Einstellungsdatei.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/ui/Meldungen.h"
#include "reports/charts/fenster/Diagrammzeichnung.h"
#include "reports/charts/fenster/Grafikfenster.h"
#include "reports/charts/fenster/OptionenGrafik.h"
#include "ui/Fensterhilfen.h"
#include "ui/clsMenuBar.h"
#include "reports/Reportnamen.h"

const QString GrafikEA::Menüdatei = QStringLiteral("MenuGrafikEA.cb2");

QString GrafikEA::Werkzeugtext()
{
    return QStringLiteral("Drucken;&Drucken;;Daten mit Reportdatei ausdrucken;Alt+D|Optionen;O&ptionen;;Grafik-Optionen "
                          "einstellen;Alt+P||Jahr - 1;Jahr - 1;Pfeillinks;Das Auswertungsjahr um 1 Jahr reduzieren;|"
                          "Jahr + 1;Jahr + 1;Pfeilrechts;Das Auswertungsjahr um 1 Jahr erhöhen;||Zoom;&Zoom;Suchen;Die "
                          "aktuelle Grafik vergrößern oder verkleinern;Alt+Z||Schließen;;;Arbeitsfenster schließen;");
}

namespace {
// Grid places of the four charts: 0 and 2 on top, 1 and 3 below; 0 and 1 on the left.
constexpr int Zeile[4] = {0, 1, 0, 1};
// Read together with Zeile by chart index, both when the grid is built and when zoom puts a chart
// back. Chart 2 has row 0 and column 1, which is top right.
constexpr int Spalte[4] = {0, 0, 1, 1};
}  // namespace

GrafikEA::GrafikEA(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GrafikEA"));
    setWindowTitle(QStringLiteral("Einnahme-Ausgaben-Grafik"));
    setProperty("Form", QStringLiteral("GrafikEA"));
    setProperty("Hilfekontext", 297);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(2, 2, 2, 2);
    ActiveBar21 = new QToolBar(this);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    haupt->addWidget(ActiveBar21);
    VSElastic1 = new QWidget(this);
    VSElastic1->setObjectName(QStringLiteral("VSElastic1"));
    VSElastic1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VSElastic1, &QWidget::customContextMenuRequested, this, [this] { GrafikPopupMenue(); });
    haupt->addWidget(VSElastic1, 1);
    auto* innen = new QVBoxLayout(VSElastic1);
    innen->setContentsMargins(4, 4, 4, 4);
    VSElastic2 = new QWidget(VSElastic1);
    VSElastic2->setObjectName(QStringLiteral("VSElastic2"));
    raster_ = new QGridLayout(VSElastic2);
    raster_->setContentsMargins(4, 4, 4, 4);
    // Only the ratio of the two stretch values counts: the left column gets 5256 of 8556 parts,
    // about 61 percent of the width.
    raster_->setColumnStretch(0, 5256);
    raster_->setColumnStretch(1, 3300);
    for (int i = 0; i < 4; ++i) {
        auto* c = new Diagrammansicht(VSElastic2);
        c->setObjectName(QStringLiteral("VtChart1(%1)").arg(i));
        c->setContextMenuPolicy(Qt::NoContextMenu);
        // Mouse presses on a scroll area arrive at its viewport, so watching the chart alone would
        // miss them. eventFilter accepts either object as the chart.
        c->viewport()->installEventFilter(this);
        c->installEventFilter(this);
        VtChart1[size_t(i)] = c;
        raster_->addWidget(c, Zeile[i], Spalte[i]);
    }
    innen->addWidget(VSElastic2, 1);

    auto* unten = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        Combo1[size_t(i)] = new QComboBox(VSElastic1);
        Combo1[size_t(i)]->setObjectName(QStringLiteral("Combo1(%1)").arg(i));
        Combo1[size_t(i)]->setMinimumContentsLength(16);
        connect(Combo1[size_t(i)], &QComboBox::activated, this, [this] {
            if (Gezeichnet)
                GrafikenAktualisieren();
        });
    }
    Combo1[0]->setToolTip(QStringLiteral("Auswertungszeitraum"));
    Combo1[1]->setToolTip(QStringLiteral("Anzeigestil"));
    SchalterWertanzeige = GrafikSchalter(VSElastic1, "SchalterWertanzeige", "Werte anzeigen", "Zahlenwerte anzeigen", false);
    SchalterLabel = GrafikSchalter(VSElastic1, "SchalterLabel", "Label und Legende anzeigen", "Zahlenwerte anzeigen", false);
    SchalterVorjahr = GrafikSchalter(VSElastic1, "SchalterVorjahr", "mit Vorjahreswerten", "Vorjahreswerte mit auswerten", false);
    SchalterUSt = GrafikSchalter(VSElastic1, "SchalterUSt", "mit USt-Konten", "USt-Konten einbeziehen", false);
    unten->addWidget(new QLabel(QStringLiteral("Zeitraum"), VSElastic1), 0, 0);
    unten->addWidget(Combo1[0], 0, 1);
    unten->addWidget(new QLabel(QStringLiteral("Stil"), VSElastic1), 1, 0);
    unten->addWidget(Combo1[1], 1, 1);
    unten->addWidget(SchalterWertanzeige, 0, 2);
    unten->addWidget(SchalterLabel, 1, 2);
    unten->addWidget(SchalterVorjahr, 0, 3);
    unten->addWidget(SchalterUSt, 1, 3);
    unten->setColumnStretch(4, 1);
    innen->addLayout(unten);
    // Only user clicks arrive here, not the setChecked calls in Laden; Gezeichnet also blocks
    // recalculation before the first showing.
    for (QCheckBox* c : {SchalterWertanzeige, SchalterLabel, SchalterVorjahr, SchalterUSt})
        connect(c, &QCheckBox::clicked, this, [this] {
            if (Gezeichnet)
                GrafikenAktualisieren();
        });
}

// Call it once, before the window is shown: it appends to the lists and connects the tool bar, so
// a second call would double both.
void GrafikEA::Laden()
{
    SanduhrWährend sanduhr;
    Auswertungsjahr = OffenerMandant().AktuellesBuchungsjahr;
    Combo1[0]->addItem(QStringLiteral("Jahr ") + QString::number(Auswertungsjahr));
    // The whole year sits at index 0, so each code from 1 to 16 lands at the index of the same
    // number. GrafikenAktualisieren relies on this and uses the list index directly as the period.
    for (int16_t code = 1; code <= 16; ++code)
        Combo1[0]->addItem(ZeitraumText(code, true));
    Combo1[0]->setCurrentIndex(0);
    DiagrammtypText(*Combo1[1]);
    Vorgaben = GrafikvorgabenLaden();
    // The key is fixed, so all windows of this kind share one set of stored switches, unlike
    // Grafik1 with its key per table.
    const Gesamtübersicht g =
        GesamtübersichtLesen(IniLesen(QString(), GrafikSektion, QStringLiteral("GesamtÜbersicht"), QString()));
    Combo1[1]->setCurrentIndex(g.Stil);
    SchalterWertanzeige->setChecked(g.Werte);
    SchalterLabel->setChecked(g.Label);
    SchalterVorjahr->setChecked(g.Vorjahr);
    SchalterUSt->setChecked(g.USt);
    Menü = new clsMenuBar(this);
    Menü->theBar(Menüdatei, Werkzeugtext(), ActiveBar21);
    connect(ActiveBar21, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });
}

// Finds a tool by its object name; the result is null if the bar has no such tool, and callers
// must test for that.
QAction* GrafikEA::werkzeug(const QString& name) const
{
    for (QAction* a : ActiveBar21->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void GrafikEA::GrafikenAktualisieren()
{
    SanduhrWährend sanduhr;
    setWindowTitle(QStringLiteral("Grafische Gesamtübersicht ") + QString::number(Auswertungsjahr));
    // An empty list reports index -1, which becomes 0 and so means the whole year.
    const int16_t periode = int16_t(std::max(0, Combo1[0]->currentIndex()));
    // The period's text goes along with its number, so the list entry must already show the right
    // year when this runs.
    Figuren = EAGrafikBerechnen(Auswertungsjahr, periode, Combo1[0]->currentText(), SchalterUSt->isChecked(),
                                SchalterVorjahr->isChecked());
    const auto tabellen = EAGrafiktabellen(Figuren, SchalterLabel->isChecked());
    Diagrammoptionen o;
    o.Stil = Combo1[1]->currentIndex();
    o.Werte = SchalterWertanzeige->isChecked();
    o.Label = SchalterLabel->isChecked();
    // One switch governs both labels and legend in this window. NurZeile keeps its default 0, so
    // every row is drawn.
    o.Legende = SchalterLabel->isChecked();
    o.Zahlenformat = OffenerMandant().Zahlenformate[0];
    o.Schrift = font();
    for (int i = 0; i < 4; ++i) {
        // Backgrounds survive Zeichnen, so they are set only on the first drawing and after
        // changed options, when Gezeichnet is false.
        if (!Gezeichnet)
            VtChart1[size_t(i)]->HintergrundSetzen(Vorgaben);
        VtChart1[size_t(i)]->Zeichnen(tabellen[size_t(i)], tabellen[size_t(i)].DruckTitel, o);
    }
    if (Gezeichnet)
        VtChart1[size_t(AktuelleGrafik)]->setFocus();
}

// Expects an index from 0 to 3 but shows it counted from 1. The tool's text names what the next
// click does: for i = 2 without zoom it reads "&Zoom(3) ein". Vergrößert must therefore be up to
// date before the call.
void GrafikEA::GrafikAuswählen(int i)
{
    AktuelleGrafik = i;
    Statustext(QStringLiteral("Aktuelle Grafik ") + QString::number(i + 1));
    if (QAction* a = werkzeug(QStringLiteral("Zoom")))
        a->setText(QStringLiteral("&Zoom(") + QString::number(i + 1) + QStringLiteral(") ")
                   + (Vergrößert ? QStringLiteral("aus") : QStringLiteral("ein")));
}

void GrafikEA::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!Gezeichnet) {
        GrafikAuswählen(AktuelleGrafik);
        GrafikenAktualisieren();
        // Set only after the drawing, because GrafikenAktualisieren needs to see false to apply
        // the backgrounds.
        Gezeichnet = true;
    }
}

bool GrafikEA::eventFilter(QObject* objekt, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 4; ++i)
            if (objekt == VtChart1[size_t(i)] || objekt == VtChart1[size_t(i)]->viewport()) {
                // A right click opens the menu without changing the current chart; any other
                // button selects the chart that was hit.
                if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
                    GrafikPopupMenue();
                else
                    GrafikAuswählen(i);
                break;
            }
    // The press is not swallowed here but goes to the base class, so the chart still receives it.
    return QWidget::eventFilter(objekt, e);
}

void GrafikEA::ActiveBar21_ToolClick(const QString& name)
{
    // A name without a tool in the bar passes this test; only a tool that exists and is disabled
    // stops the call.
    if (QAction* a = werkzeug(name); a && !a->isEnabled())
        return;
    if (name == u"Drucken")
        drucken();
    else if (name == u"Optionen")
        optionen();
    else if (name == u"Jahr - 1" || name == u"Jahr + 1") {
        Auswertungsjahr = int16_t(Auswertungsjahr + (name == u"Jahr + 1" ? 1 : -1));
        // The entry text is renewed before the update, which hands the current text on to the
        // calculation. Changing it emits no activated signal, so the update has to be called
        // explicitly.
        Combo1[0]->setItemText(0, QStringLiteral("Jahr ") + QString::number(Auswertungsjahr));
        GrafikenAktualisieren();
    } else if (name == u"Zoom")
        zoom();
    else if (name == u"Schließen")
        close();
}

// Switches between the grid of four and the current chart alone. Only the layout entry is taken
// out and added anew; the chart itself remains a child of VSElastic2.
void GrafikEA::zoom()
{
    if (!Vergrößert) {
        for (int i = 0; i < 4; ++i)
            VtChart1[size_t(i)]->setVisible(i == AktuelleGrafik);
        raster_->removeWidget(VtChart1[size_t(AktuelleGrafik)]);
        // The chart spans both rows and both columns, and thus fills the panel while the other
        // three are hidden.
        raster_->addWidget(VtChart1[size_t(AktuelleGrafik)], 0, 0, 2, 2);
        Vergrößert = true;
    } else {
        // Going back relies on AktuelleGrafik still being the chart that was enlarged. While
        // zoomed it is the only visible one, so clicks cannot select another.
        raster_->removeWidget(VtChart1[size_t(AktuelleGrafik)]);
        raster_->addWidget(VtChart1[size_t(AktuelleGrafik)], Zeile[AktuelleGrafik], Spalte[AktuelleGrafik]);
        for (Diagrammansicht* c : VtChart1)
            c->setVisible(true);
        Vergrößert = false;
    }
    // Pending layout and paint events are handled before the tool's text changes. Vergrößert has
    // been switched by then, so after enlarging chart 1 the text reads "&Zoom(1) aus".
    QCoreApplication::processEvents();
    GrafikAuswählen(AktuelleGrafik);
}

void GrafikEA::optionen()
{
    OptionenGrafik dialog(this);
    dialog.Vorgeben(Vorgaben);
    dialog.exec();
    if (dialog.Bestätigt()) {
        Vorgaben = dialog.Übernehmen(Vorgaben);
        // Makes the update below set the new backgrounds as well. After a cancelled dialog the
        // flag stays true and nothing is recalculated.
        Gezeichnet = false;
    }
    if (!Gezeichnet)
        GrafikenAktualisieren();
    Gezeichnet = true;
    // The update skips the focus while Gezeichnet is false, so it is set here for both outcomes of
    // the dialog.
    VtChart1[size_t(AktuelleGrafik)]->setFocus();
}

void GrafikEA::drucken()
{
    GrafikDrucken(Reportname::EAGrafik, windowTitle(), [this] {
        Grafikbilder b;
        // Picture names count from 1 and charts from 0, so "GrafikAllgemein.Grafik3" comes from
        // VtChart1[2]. All four are supplied even while one is enlarged.
        for (int i = 1; i <= 4; ++i)
            b.emplace_back(QStringLiteral("GrafikAllgemein.Grafik") + QString::number(i), VtChart1[size_t(i - 1)]->Bild());
        return b;
    });
    VtChart1[size_t(AktuelleGrafik)]->setFocus();
}

void GrafikEA::GrafikPopupMenue()
{
    GrafikPopupZeigen(ActiveBar21, [this](const QString& w) { ActiveBar21_ToolClick(w); });
}

void GrafikEA::keyPressEvent(QKeyEvent* e)
{
    if (!GrafikTasteBehandeln(this, e))
        QWidget::keyPressEvent(e);
}

void GrafikEA::closeEvent(QCloseEvent* e)
{
    // Saves on the first close event only. Year and period are not stored, so a new window starts
    // with the whole current booking year again.
    if (!geschlossen_) {
        geschlossen_ = true;
        if (Menü)
            Menü->LayoutSpeichern();
        Gesamtübersicht g;
        g.Stil = int16_t(Combo1[1]->currentIndex());
        g.Werte = SchalterWertanzeige->isChecked();
        g.Label = SchalterLabel->isChecked();
        g.Vorjahr = SchalterVorjahr->isChecked();
        g.USt = SchalterUSt->isChecked();
        IniSchreiben(QString(), GrafikSektion, QStringLiteral("GesamtÜbersicht"), Variant(GesamtübersichtText(g)));
        GrafikvorgabenSpeichern(Vorgaben);
        Statustext(QString());
    }
    e->accept();
}
