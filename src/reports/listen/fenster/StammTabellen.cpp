#include "reports/listen/fenster/StammTabellen.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/controls/Twips.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "posting/Kontenabfragen.h"
#include "reports/evaluation/Auswertung.h"
#include "reports/evaluation/UStVA.h"
#include "reports/listen/Listenauswahl.h"
#include "reports/listen/Listentypen.h"
#include "tax/Sondervorauszahlung.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "ui/GridSpaltenEinrichten.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/Nachschlagen.h"
#include "ui/Rechner.h"
#include "ui/Sortierung.h"
#include "ui/clsGrid.h"
#include "ui/clsMenuBar.h"
#include "ui/datsuche.h"

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

QColor Farbe(int32_t rgb)
{
    return rgb < 0 ? QColor() : QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool IstJournal(int16_t art)
{
    return art == Listenarten::Journalliste || art == Listenarten::EGListe || art == Listenarten::Hochzaehlautomatik
           || art == Listenarten::Stapelbuchungen;
}

}  // namespace

StammTabellen::Befehl& StammTabellen::Befehlshandler()
{
    static Befehl befehl;
    return befehl;
}

StammTabellen::StammTabellen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StammTabellen"));
    aufbauen();
}

StammTabellen::~StammTabellen() = default;

QWidget* StammTabellen::eingabe(QWidget* steuerung, const QString& name)
{
    steuerung->setObjectName(name);
    auto* rahmen = new QWidget(C1Elastic2);
    rahmen->setObjectName(name + QStringLiteral("Rahmen"));
    auto* l = new QVBoxLayout(rahmen);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    auto* text = new QLabel(rahmen);
    text->setObjectName(name + QStringLiteral("Beschriftung"));
    text->setBuddy(steuerung);
    l->addWidget(text);
    steuerung->setParent(rahmen);
    l->addWidget(steuerung);
    rahmen_[name] = rahmen;
    beschriftung_[name] = text;
    steuerung->installEventFilter(this);
    return rahmen;
}

void StammTabellen::aufbauen()
{
    auto* außen = new QVBoxLayout(this);
    außen->setContentsMargins(0, 0, 0, 0);
    ActiveBar21 = new QMainWindow(this);
    ActiveBar21->setWindowFlags(Qt::Widget);
    ActiveBar21->setObjectName(QStringLiteral("ActiveBar21"));
    außen->addWidget(ActiveBar21);
    auto* mitte = new QWidget(ActiveBar21);
    auto* spalte = new QVBoxLayout(mitte);
    spalte->setContentsMargins(2, 2, 2, 2);
    ActiveBar21->setCentralWidget(mitte);
    Band = new QToolBar(ActiveBar21);
    Band->setObjectName(QStringLiteral("mitb"));
    Band->setWindowTitle(QStringLiteral(" Funktionsleiste"));
    Band->setMovable(false);
    ActiveBar21->addToolBar(Qt::TopToolBarArea, Band);

    // The option panel.
    C1Elastic2 = new C1Elastic(mitte);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    C1Elastic2->SetCaption(QStringLiteral("Allgemeine Optionen"));
    auto* raster = new QGridLayout();
    raster->setContentsMargins(6, 20, 6, 6);
    raster->setHorizontalSpacing(10);
    raster->setVerticalSpacing(4);
    raster->setContentsMargins(6, 2, 6, 4);
    // The panel's caption above its inputs.
    if (auto* alt = qobject_cast<QBoxLayout*>(C1Elastic2->layout())) {
        alt->setDirection(QBoxLayout::TopToBottom);
        alt->addLayout(raster);
    }
    for (int i = 0; i < 3; ++i) {
        Combo1[size_t(i)] = new QComboBox(C1Elastic2);
        Combo1[size_t(i)]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        raster->addWidget(eingabe(Combo1[size_t(i)], QStringLiteral("Combo1(%1)").arg(i)), i, 0);
    }
    for (int i = 0; i < 2; ++i) {
        VonBisDatum[size_t(i)] = new TDBDate(C1Elastic2);
        VonBisDatum[size_t(i)]->setMinimumWidth(VonBisDatum[size_t(i)]->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
        raster->addWidget(eingabe(VonBisDatum[size_t(i)], QStringLiteral("VonBisDatum(%1)").arg(i)), i, 1);
    }
    TDBCombo1 = new QComboBox(C1Elastic2);
    raster->addWidget(eingabe(TDBCombo1, QStringLiteral("TDBCombo1")), 2, 1);
    NrVonBis = new TDBText(C1Elastic2);
    raster->addWidget(eingabe(NrVonBis, QStringLiteral("NrVonBis")), 0, 2);
    NrSuchvorlage = new QComboBox(C1Elastic2);
    NrSuchvorlage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    NrSuchvorlage->setMinimumContentsLength(24);
    raster->addWidget(eingabe(NrSuchvorlage, QStringLiteral("NrSuchvorlage")), 1, 2);
    Sonderzahlung = new TDBNumber(C1Elastic2);
    raster->addWidget(eingabe(Sonderzahlung, QStringLiteral("Sonderzahlung")), 2, 2);
    StartbelegNr = new TDBText(C1Elastic2);
    // In the place of the second list, which the lists with a start number do not show.
    raster->addWidget(eingabe(StartbelegNr, QStringLiteral("StartbelegNr")), 1, 0);
    Command1 = new QPushButton(C1Elastic2);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFocusPolicy(Qt::NoFocus);
    Command2 = new QPushButton(C1Elastic2);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFocusPolicy(Qt::NoFocus);
    auto* knöpfe = new QHBoxLayout();
    knöpfe->addWidget(Command1);
    knöpfe->addWidget(Command2);
    raster->addLayout(knöpfe, 3, 2);
    for (int i = 0; i < 2; ++i) {
        SSDBOptSet1[size_t(i)] = new Optionsgruppe(C1Elastic2);
        SSDBOptSet1[size_t(i)]->setObjectName(QStringLiteral("SSDBOptSet1(%1)").arg(i));
        SSDBOptSet1[size_t(i)]->installEventFilter(this);
        raster->addWidget(SSDBOptSet1[size_t(i)], 0, 4 + i, 4, 1, Qt::AlignTop);
    }
    auto* kästchen = new QVBoxLayout();
    kästchen->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        Check1[size_t(i)] = new QCheckBox(C1Elastic2);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        kästchen->addWidget(Check1[size_t(i)]);
    }
    SelektivDruck = new QCheckBox(C1Elastic2);
    SelektivDruck->setObjectName(QStringLiteral("SelektivDruck"));
    kästchen->addWidget(SelektivDruck);
    kästchen->addStretch(1);
    raster->addLayout(kästchen, 0, 6, 4, 1);
    SortErweiterung = new QLabel(C1Elastic2);
    SortErweiterung->setObjectName(QStringLiteral("SortErweiterung"));
    SortErweiterung->setFrameShape(QFrame::StyledPanel);
    SortErweiterung->setWordWrap(false);
    raster->addWidget(SortErweiterung, 0, 7, 4, 1, Qt::AlignTop);
    raster->setColumnStretch(7, 1);
    SortErweiterung->setWordWrap(true);
    SortErweiterung->setMinimumWidth(220);
    SortErweiterung->installEventFilter(this);
    C1Elastic2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    spalte->addWidget(C1Elastic2);

    // The summary frames of the main closing overview.
    auto* summen = new QWidget(mitte);
    summen->setObjectName(QStringLiteral("Summenfelder"));
    auto* summenZeile = new QHBoxLayout(summen);
    summenZeile->setContentsMargins(0, 0, 0, 0);
    const char* titel[] = {"", "Erfolgsrechnung", "Erlös", "Aufwand", "Passiva", "Vermögensrechnung", "Aktiva"};
    for (int i = 1; i <= 6; ++i) {
        VSElastic1[size_t(i)] = new QGroupBox(t(titel[i]), summen);
        VSElastic1[size_t(i)]->setObjectName(QStringLiteral("VSElastic1(%1)").arg(i));
    }
    auto rahmenMit = [&](int außenNr, int links, int rechts, int ersterLinks, int ersterRechts) {
        auto* l = new QHBoxLayout(VSElastic1[size_t(außenNr)]);
        for (auto [nr, erster] : {std::pair{links, ersterLinks}, std::pair{rechts, ersterRechts}}) {
            auto* innen = new QVBoxLayout(VSElastic1[size_t(nr)]);
            for (int k = erster; k < erster + 3; ++k) {
                C1Summen[size_t(k)] = new QLabel(VSElastic1[size_t(nr)]);
                C1Summen[size_t(k)]->setObjectName(QStringLiteral("C1Summen(%1)").arg(k));
                C1Summen[size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                innen->addWidget(C1Summen[size_t(k)]);
            }
            l->addWidget(VSElastic1[size_t(nr)]);
        }
        summenZeile->addWidget(VSElastic1[size_t(außenNr)]);
    };
    rahmenMit(5, 6, 4, 0, 3);
    rahmenMit(1, 3, 2, 6, 9);
    C1Summen[12] = new QLabel(summen);
    C1Summen[12]->setObjectName(QStringLiteral("C1Summen(12)"));
    C1Summen[12]->setAlignment(Qt::AlignCenter);
    C1Summen[12]->setAutoFillBackground(true);
    C1Summen[12]->setFrameShape(QFrame::Box);
    C1Summen[12]->setMinimumWidth(160);
    summenZeile->addWidget(C1Summen[12], 0, Qt::AlignVCenter);
    summenZeile->addStretch(1);
    summen->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    summen->hide();
    spalte->addWidget(summen);

    // The grids.
    C1Elastic1 = new C1Elastic(mitte);
    C1Elastic1->setObjectName(QStringLiteral("C1Elastic1"));
    auto* gitter = new QVBoxLayout();
    gitter->setContentsMargins(0, 0, 0, 0);
    if (auto* alt = qobject_cast<QBoxLayout*>(C1Elastic1->layout())) {
        alt->setDirection(QBoxLayout::TopToBottom);
        if (QWidget* titel = C1Elastic1->findChild<QWidget*>(QStringLiteral("Caption")))
            titel->hide();
        alt->addLayout(gitter, 1);
    }
    TDBGrid1 = new TDBGrid(C1Elastic1);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    gitter->addWidget(TDBGrid1, 1);
    SSDBData1 = new SSDBData(C1Elastic1);
    SSDBData1->setObjectName(QStringLiteral("SSDBData1"));
    gitter->addWidget(SSDBData1);
    TDBGrid2 = new TDBGrid(C1Elastic1);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->hide();
    gitter->addWidget(TDBGrid2, 1);
    spalte->addWidget(C1Elastic1, 1);
    resize(1000, 640);

    // Events of the option controls.
    for (int i = 0; i < 3; ++i)
        connect(Combo1[size_t(i)], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i] {
            if (i == 0)
                zeitraumGewählt();
            else
                wertGeändert(QStringLiteral("Combo1(%1)").arg(i));
        });
    for (int i = 0; i < 4; ++i)
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { wertGeändert(QStringLiteral("Check1(%1)").arg(i)); });
    for (int i = 0; i < 2; ++i)
        connect(SSDBOptSet1[size_t(i)], &Optionsgruppe::Click, this, [this, i] { optionsgruppeGeändert(i); });
    connect(NrSuchvorlage, qOverload<int>(&QComboBox::activated), this, [this] { wertGeändert(QStringLiteral("NrSuchvorlage")); });
    connect(TDBCombo1, qOverload<int>(&QComboBox::activated), this, [this] { wertGeändert(QStringLiteral("TDBCombo1")); });
    connect(Sonderzahlung, &QLineEdit::textEdited, this, [this] { Sonderzahlung_Change(); });
    connect(Sonderzahlung, &TDBNumber::InvalidRange, this, [this] { EingabeBereichMelden(*Sonderzahlung); });
    connect(Command1, &QPushButton::clicked, this, [this] { ActiveBar21_ToolClick(QStringLiteral("Command1")); });
    connect(Command2, &QPushButton::clicked, this, [this] { ActiveBar21_ToolClick(QStringLiteral("Command2")); });
    connect(Band, &QToolBar::actionTriggered, this, [this](QAction* a) { ActiveBar21_ToolClick(a->objectName()); });
    connect(TDBGrid1, &TDBGrid::GotFocus, this, [this] { Statustext(z_.Hilfetext); });
    connect(TDBGrid2, &TDBGrid::GotFocus, this, [] { Statustext(QStringLiteral("Diese Daten sind ermittelt worden")); });
    connect(TDBGrid1, &TDBGrid::DblClick, this, [this] { TDBGrid1_DblClick(); });
    connect(TDBGrid2, &TDBGrid::DblClick, this, [this] {
        const int16_t a = z_.Listenart;
        if (a == Listenarten::GuV || a == Listenarten::BWA || a == Listenarten::Budget || a == Listenarten::UStVA)
            ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
    });
    connect(SelektivDruck, &QCheckBox::clicked, this, [this](bool an) {
        TDBGrid1->MultiSelect = an ? 1 : 0;
        TDBGrid1->SelectedBackColor = an ? QColor(0, 128, 128) : QColor();
        TDBGrid1->SelBookmarksClear();
        if (!TDBGrid1->Bookmark().isEmpty())
            TDBGrid1->SelBookmarksAdd(TDBGrid1->Bookmark());
    });
    TDBGrid2->FetchRowStyle = [this](long, const QByteArray& bookmark, TDBZeilenstil& stil) { zeilenstil(bookmark, stil); };

    // Keys of the whole window, before its controls: calculator, F5 list, next window, context menu.
    const struct {
        const char* name;
        QKeySequence taste;
        void (StammTabellen::*aktion)();
    } tasten[] = {{"TasteRechner", QKeySequence(Qt::Key_F2), &StammTabellen::rechnerZeigen},
                  {"TasteSuchliste", QKeySequence(Qt::Key_F5), &StammTabellen::suchlisteZeigen},
                  {"TasteNaechstesFenster", QKeySequence(Qt::Key_F11), &StammTabellen::nächstesFenster},
                  {"TasteKontextmenue", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), &StammTabellen::KontextmenüZeigen}};
    for (const auto& k : tasten) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(k.name));
        a->setShortcut(k.taste);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, k.aktion);
        addAction(a);
    }
    // Enter and Tab in the grids and check boxes move the focus (eventFilter).
    for (QWidget* w : std::initializer_list<QWidget*>{TDBGrid1, TDBGrid2, SelektivDruck, Check1[0], Check1[1], Check1[2], Check1[3]})
        w->installEventFilter(this);
    // The right mouse button over the panels opens the context menu.
    C1Elastic1->installEventFilter(this);
    C1Elastic2->installEventFilter(this);
}

void StammTabellen::rechnerZeigen()
{
    QWidget* feld = QApplication::focusWidget();
    RechnerAufrufen(feld, false, this);
    if (feld)
        feld->setFocus();
}

void StammTabellen::suchlisteZeigen()
{
    if (!Data1 || z_.Suchfeld.isEmpty() || !TDBGrid1->isVisible())
        return;
    Suchlistenaufruf a;
    try {
        if (Data1->RecordCount() < 1)
            return;
        a.RecSet = Data1;
    } catch (const dao::Fehler&) {
        return;
    }
    a.SuchFeld = z_.Suchfeld;
    a.SQLText = z_.GrundSQL;
    a.Schrift = C1Elastic1->font();
    a.VorgabeSuchRec = feldDerZeile(z_.Suchfeld).toString();
    a.AufrufSuchVorgabe = z_.Selektion;
    a.Videofeld = SSDBData1->DataField;
    a.StammArt = z_.StammArt;
    const QByteArray marke = SuchlisteZeigen(a);
    if (!marke.isEmpty()) {
        TDBGrid1->SelBookmarksClear();
        TDBGrid1->SetBookmark(marke);
    }
    TDBGrid1->setFocus();
}

void StammTabellen::nächstesFenster()
{
    NaechstesFensterAktivieren(this);
}

void StammTabellen::KontextmenüZeigen()
{
    const bool bandVerborgen = Band->isHidden();
    const QStringList einträge{QStringLiteral("Drucken;Drucken"), t("Suchmenü aufrufen;Suchen"), QStringLiteral("Suche ausschalten"),
                               QStringLiteral("Symbolleiste ausblenden;;;") + (bandVerborgen ? QStringLiteral("1") : QString()),
                               QString(), QStringLiteral("Abbruch;Ende")};
    switch (PopupAuswahl(einträge, true, this, QString(), 0, 0)) {
    case 1:
        ActiveBar21_ToolClick(QStringLiteral("Drucken"));
        break;
    case 2:
        ActiveBar21_ToolClick(QStringLiteral("Suchen"));
        break;
    case 3:
        suchangaben_ = SuchangabenLeeren(suchangaben_);
        z_.SuchSQL.clear();
        z_.SuchWerte.clear();
        DatenNeuErmitteln();
        break;
    case 4:
        Band->setVisible(bandVerborgen);
        break;
    default:
        break;
    }
}

void StammTabellen::zeilenstil(const QByteArray& bookmark, TDBZeilenstil& stil) const
{
    const ArrayObjekt& a = e_.Auswertungsdaten;
    bool ok = false;
    const int zeile = bookmark.toInt(&ok);
    if (!ok || a.Count(1) == 0)
        return;
    switch (z_.Listenart) {
    case Listenarten::GuV:
        if (a.Count(2) > 1) {
            const Variant v = a.Value(zeile, a.LowerBound(2) + 1);
            if (!v.isNull() && v.toString().isEmpty())
                stil.ForeColor = QColor(0, 0, 255);
        }
        break;
    case Listenarten::Einzelkennziffer:
    case Listenarten::Jahresumsatz:
    case Listenarten::Kostenstellen:
        if (zeile == 13)
            stil.BackColor = QColor(255, 255, 0);
        else if (zeile == 14)
            stil.BackColor = QColor(0, 255, 0);
        break;
    case Listenarten::BWA:
        if (Check1[2]->isChecked() && a.Count(2) > 0) {
            const QString art = a.Value(zeile, a.UpperBound(2)).toString();
            if (art == QStringLiteral("Ü")) {
                stil.ForeColor = QColor(255, 0, 0);
            } else if (art == QStringLiteral("V")) {
                stil.ForeColor = QColor(0, 0, 255);
            }
        }
        break;
    default:
        break;
    }
}

void StammTabellen::TDBGrid1_DblClick()
{
    const int16_t a = z_.Listenart;
    if (a == Listenarten::Kontenliste || a == Listenarten::SummenSalden || a == Listenarten::Kontenaufteilung
        || a == Listenarten::KontenaufteilungUSt) {
        ActiveBar21_ToolClick(QStringLiteral("Kontoblatt"));
        return;
    }
    if (a != Listenarten::Journalliste || Combo1[1]->currentIndex() > 0 || !Data1 || TDBGrid1->Bookmark().isEmpty())
        return;
    const long zeile = TDBGrid1->Row();
    const int datum = TDBGrid1->SpaltenIndex(QStringLiteral("Belegdatum"));
    const int nummer = TDBGrid1->SpaltenIndex(QStringLiteral("Journal.LfdNr"));
    if (datum < 0 || nummer < 0)
        return;
    const int16_t jahr = OffenerMandant().AktuellesBuchungsjahr;
    bool ok = false;
    const Date d = TDBGrid1->CellValue(datum, zeile).toDate(&ok);
    if (!ok || WirtschaftsjahrVonDatum(d) != jahr) {
        MsgBox(QStringLiteral("Die direkte Buchungsanzeige kann nur für das \reingestellte Buchungsjahr ")
               + QString::number(jahr) + QStringLiteral(" erfolgen!"));
        return;
    }
    Statustext(QStringLiteral("Buchung wird in der Buchungsmaske geladen..."));
    Fensteraufruf aufruf{QStringLiteral("Buchungsmaske"), QVariant(TDBGrid1->CellValue(nummer, zeile).toDouble()), QString(), window()};
    aufruf.Suche = Wiederfinden::Nie;
    FensterÖffnen(aufruf);
}

void StammTabellen::Daten(int16_t listenart)
{
    ListeDaten(z_, listenart);
    daten_ = true;
}

QAction* StammTabellen::Werkzeug(const QString& name) const
{
    return Menüleiste ? Menüleiste->Werkzeug(name) : nullptr;
}

// ----- loading, activation, closing -------------------------------------------------------------

void StammTabellen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!formGeladen_)
        Form_Load();
    if (!z_.Geladen)
        Form_Activate();
}

bool StammTabellen::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && formGeladen_)
        Form_Activate();
    return QWidget::event(e);
}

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

void StammTabellen::panelAnwenden()
{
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
        if (auto* c = qobject_cast<QComboBox*>(w); c && c != TDBCombo1 && c != NrSuchvorlage) {
            c->clear();
            c->addItems(e.Items);
            c->setCurrentIndex(e.Wert);
        } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
            k->setText(e.Caption);
            k->setChecked(e.Wert == 1);
        } else if (auto* g = qobject_cast<Optionsgruppe*>(w)) {
            if (g->Anzahl() == 0)
                for (const QString& item : e.Items)
                    g->OptionAnfügen(item);
            g->setTitle(TagBeschriftung(e.Tag, true));
            g->SetValue(e.Wert);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->setText(e.Caption);
        } else if (auto* d = qobject_cast<TDBDate*>(w)) {
            d->SetValue(e.Inhalt.isNullOrEmpty() ? Variant::null() : e.Inhalt);
        } else if (auto* n = qobject_cast<TDBNumber*>(w)) {
            n->SetValue(e.Inhalt.isNullOrEmpty() ? Variant::null() : e.Inhalt);
        } else if (auto* f = qobject_cast<QLineEdit*>(w)) {
            f->setText(e.Inhalt.isNullOrEmpty() ? QString() : e.Inhalt.toString());
        }
    }
    if (z_.Listenart == Listenarten::Stapelbuchungen) {
        Sonderzahlung->MinValue = 0;
        Sonderzahlung->MaxValue = 99;
        Sonderzahlung->DisplayFormat = Sonderzahlung->EditFormat = QStringLiteral("#0");
    }
    StartbelegNr->setMaxLength(255);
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
    C1Elastic2->updateGeometry();
}

void StammTabellen::FiltervorlagenLaden()
{
    NrSuchvorlage->clear();
    NrSuchvorlage->addItem(t("Keine Suchanfrage ausgewählt"), QString());
    if (z_.Tabelle.isEmpty() || !OffenerMandant().MandantDatenbank)
        return;
    try {
        dao::RecordsetPtr rs = OffenerMandant().MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Suchname, SQLBefehl FROM Filtervorlagen WHERE Tabelle = ? ORDER BY Suchname"), dao::RecordsetTyp::Snapshot,
            dao::dbReadOnly, {Variant(z_.Tabelle)});
        for (; !rs->Eof(); rs->MoveNext())
            NrSuchvorlage->addItem(rs->Fields(QStringLiteral("Suchname")).Value().toString(),
                                   rs->Fields(QStringLiteral("SQLBefehl")).Value().toString());
    } catch (const dao::Fehler&) {
    }
    const int höchstens = Optionen().MaximalZeilenSuchlisten > 0 ? Optionen().MaximalZeilenSuchlisten : 15;
    NrSuchvorlage->setMaxVisibleItems(std::min(höchstens, std::max(1, NrSuchvorlage->count())));
    NrSuchvorlage->setCurrentIndex(0);
}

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
    z_.Geladen = false;
    setWindowTitle(z_.Listenname);
    setWindowIcon(QIcon(Programm().Grafikverzeichnis + z_.Symbolname + QStringLiteral("32.ico")));
    panel_ = ListenpanelAufbauen(z_);
    GespeicherteOptionenLesen(z_, panel_);
    panelAnwenden();
    if (z_.Listenart == Listenarten::Kostenstellen)
        kostenstellenLaden();
    FiltervorlagenLaden();
    if (z_.Listenart == Listenarten::GuV || z_.Listenart == Listenarten::UStVAJahreswerte)
        z_.NeuAufbau = false;   // the first activation lays it out
    DatenNeuErmitteln();
    Menüleiste = new clsMenuBar(this);
    Menüleiste->theBar(z_.Menüdatei, Werkzeugtext(z_.Listenart), Band);
    WerkzeugeAktivieren(false);
    refreshEnde();
    if (z_.Listenart == Listenarten::BWA)
        if (QAction* a = Werkzeug(QStringLiteral("KontenNachweis")))
            a->setEnabled(Check1[2]->isChecked());
}

void StammTabellen::Form_Activate()
{
    if (!formGeladen_)
        return;
    if (!z_.Geladen) {
        (TDBGrid1->isVisible() ? TDBGrid1 : TDBGrid2)->setFocus();
        switch (z_.Listenart) {
        case Listenarten::EGListe:
            if (Check1[0]->isChecked()) {
                z_.NeuAufbau = true;
                z_.Geladen = true;
                {
                    const QSignalBlocker b1(Combo1[1]), b0(Combo1[0]);
                    Combo1[1]->setCurrentIndex(1);
                    Combo1[1]->setEnabled(false);
                    bool ok = false;
                    const int i = EinstellungLesen(ZeitraumSchlüssel(z_.Listenart)).toInt(&ok);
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
            Combo1[0]->setEnabled(SSDBOptSet1[0]->Value() > 1);
            if (Combo1[0]->isEnabled()) {
                optionsgruppeGeändert(0);
            }
            break;
        default:
            break;
        }
    }
    z_.Geladen = true;
}

void StammTabellen::closeEvent(QCloseEvent* e)
{
    if (!TDBGrid1->isVisible() ? e_.Auswertungsdaten.Count(1) == 0 : (!Data1 || Data1->RecordCount() == 0))
        WerkzeugeAktivieren(true);
    for (const char* n : {"Suchen", "Belegdruck"})
        if (QAction* a = Werkzeug(t(n)))
            a->setEnabled(true);
    Form_Unload();
    QWidget::closeEvent(e);
}

void StammTabellen::panelWerteLesen()
{
    for (auto& [name, e] : panel_.Elemente) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w)
            continue;
        const auto it = rahmen_.find(name);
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
    if (!formGeladen_)
        return;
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
        if (a == 405 || a == 411 || a == 705 || a == 709 || a == 711)
            z_.NeuAufbau = true;
        DatenNeuErmitteln();
        return;
    }
    QWidget::keyPressEvent(e);
}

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
        if (k->key() == Qt::Key_F4) {
            if (z_.Listenart == Listenarten::UStVA)
                Sonderzahlung_DropOpen();
            return true;
        }
    } else if (w && e->type() == QEvent::FocusOut && z_.Geladen) {
        if (w == NrVonBis && NrVonBis->text() != wertBeiFokus_.toString()) {
            wertBeiFokus_ = NrVonBis->text();
            DatenNeuErmitteln();
        } else if (w == StartbelegNr && StartbelegNr->text() != wertBeiFokus_.toString()
                   && (z_.Listenart == Listenarten::Dauerbuchungen || z_.Listenart == Listenarten::Abschreibungen)) {
            // The proposals are numbered from the new start number.
            wertBeiFokus_ = StartbelegNr->text();
            DatenNeuErmitteln();
        } else if ((w == VonBisDatum[0] || w == VonBisDatum[1]) && qobject_cast<QLineEdit*>(w)->text() != wertBeiFokus_.toString()) {
            wertBeiFokus_ = qobject_cast<QLineEdit*>(w)->text();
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
    if (!z_.Geladen || inRefresh_)
        return;
    const int16_t a = z_.Listenart;
    if (name == QStringLiteral("Combo1(1)") && (a == Listenarten::Journalliste || a == Listenarten::EGListe))
        z_.NeuAufbau = true;
    if (name == QStringLiteral("Combo1(0)") && a == Listenarten::Journalhistorie)
        z_.NeuAufbau = true;
    if (a == Listenarten::Budget && (name == QStringLiteral("Check1(2)") || name == QStringLiteral("Check1(3)"))) {
        // At most one cost-centre basis.
        QCheckBox* anderes = name == QStringLiteral("Check1(2)") ? Check1[3] : Check1[2];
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
        z_.Reportname = Check1[0]->isChecked() ? QStringLiteral("GAnlg") : QStringLiteral("Anlg");
        return;
    }
    if (a == Listenarten::EGListe && name == QStringLiteral("Check1(0)")) {
        if (Check1[0]->isChecked() && Combo1[1]->currentIndex() != 1) {
            z_.NeuAufbau = true;
            const QSignalBlocker b(Combo1[1]);
            Combo1[1]->setCurrentIndex(1);
            DatenNeuErmitteln();
        }
        const int g = Combo1[1]->currentIndex();
        if (Check1[0]->isChecked())
            z_.Reportname = QStringLiteral("ZMAmtlichesFormular");
        else if (g > 0)
            z_.Reportname = u'G' + QString::number(g) + QStringLiteral("EG");
        Combo1[1]->setEnabled(!Check1[0]->isChecked());
        return;
    }
    if (a == Listenarten::Kostenstellen && name == QStringLiteral("Combo1(0)")) {
        NrVonBis->setEnabled(Combo1[0]->currentIndex() == 1);
        TDBCombo1->setEnabled(Combo1[0]->currentIndex() == 2);
    }
    if (a == Listenarten::Einzelkennziffer && name == QStringLiteral("Combo1(0)"))
        z_.NeuAufbau = true;
    if (a >= Listenarten::BWA && a <= Listenarten::UStVA && name == QStringLiteral("Combo1(1)"))
        monateAbgleichen(1);
    DatenNeuErmitteln();
}

void StammTabellen::zeitraumGewählt()
{
    if (!z_.Geladen || inRefresh_)
        return;
    const int16_t a = z_.Listenart;
    const int i = Combo1[0]->currentIndex();
    if (IstJournal(a) || a == Listenarten::Dauerbuchungen) {
        if (const auto b = ::DatumsbereichAusZeitraum(int16_t(i))) {
            VonBisDatum[0]->SetValue(Variant(b->first));
            VonBisDatum[1]->SetValue(Variant(b->second));
        }
    } else if (a >= Listenarten::BWA && a <= Listenarten::UStVA) {
        monateAbgleichen(0);
    } else if (a == Listenarten::Abschreibungen) {
        optionsgruppeGeändert(-1);
        return;
    } else if (a == Listenarten::Einzelkennziffer) {
        kennziffernLaden();
    }
    wertGeändert(QStringLiteral("Combo1(0)"));
}

bool StammTabellen::tasteWeitergeben(QWidget* w, const QKeyEvent& k)
{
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
        QApplication::processEvents();
        const int16_t a = z_.Listenart;
        QWidget* ziel = a == Listenarten::Kostenkreuztabelle ? static_cast<QWidget*>(NrSuchvorlage)
                        : a == Listenarten::Abschreibungen   ? static_cast<QWidget*>(VonBisDatum[1])
                                                             : static_cast<QWidget*>(Combo1[0]);
        ziel->setFocus();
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
    if (SSDBOptSet1[0]->Value() != 2) {
        const QSignalBlocker sperre(SSDBOptSet1[0]);
        SSDBOptSet1[0]->SetValue(2);
    }
    {
        // A number outside the range is reported when the input is left.
        const QSignalBlocker sperre(Sonderzahlung);
        Sonderzahlung->Übernehmen();
    }
    zahlBeiFokus_ = Sonderzahlung->Value();
    DatenNeuErmitteln();
    Sonderzahlung->deselect();
}

void StammTabellen::Sonderzahlung_LostFocus()
{
    if (!z_.Geladen || !isVisible())
        return;
    const Variant wert = Sonderzahlung->Value();
    const bool geändert = wert.isNull() != zahlBeiFokus_.isNull() || (!wert.isNull() && wert.toDouble() != zahlBeiFokus_.toDouble());
    if (z_.Listenart == Listenarten::UStVA) {
        // The basis of the special prepayment is kept for its year; the list is computed again.
        if (geändert) {
            EinstellungSchreiben(sonderzahlungSchlüssel(),
                                 wert.isNull() ? QString() : BetragAlsEinstellung(Currency::fromDouble(wert.toDouble())));
            zahlBeiFokus_ = wert;
        }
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
    bool abbruch = true;
    Fensteraufruf aufruf{QStringLiteral("UStSonder"), QString::number(basis + 1), QString(), window()};
    aufruf.Programmteil = QStringLiteral("USt-Sondervorauszahlung");
    if (const Fensterfabrik fabrik = Fensterfabrik_(aufruf.Form)) {
        if (QWidget* w = fabrik(aufruf)) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->exec();
            abbruch = w->property("Tag").toString() == QStringLiteral("-1");
            delete w;
        }
    } else {
        ProgrammteilFolgtMelden(ProgrammteilName(aufruf));
    }
    if (!abbruch) {
        const std::optional<Currency> summe = BetragAusEinstellung(EinstellungLesen(sonderzahlungSchlüssel()));
        Sonderzahlung->SetValue(summe ? Variant(*summe) : Variant::null());
        zahlBeiFokus_ = Sonderzahlung->Value();
    }
    Sonderzahlung->setFocus();
    DatenNeuErmitteln();
}

QString StammTabellen::sonderzahlungSchlüssel() const
{
    return QStringLiteral("UStSummeVorauszahlung") + QString::number(UStVABasisjahr(z_.Jahr, int16_t(SSDBOptSet1[0]->Value())));
}

void StammTabellen::kennziffernLaden()
{
    // The key figures in use of the chosen kind; a key figure is chosen only for the accounts
    // "Mit Kennziffer" and "Mit USt-Kennziffer".
    const int art = Combo1[0]->currentIndex();
    const QSignalBlocker sperre(Combo1[1]);
    Combo1[1]->setEnabled(art == 1 || art == 2);
    const QString tag = art == 2 ? QStringLiteral("\2USt-Kenn&ziffer") : QStringLiteral("\2Kenn&ziffer");
    Combo1[1]->setProperty("Tag", tag);
    tagAnzeigen(Combo1[1], tag);
    Combo1[1]->clear();
    Combo1[1]->addItem(QStringLiteral("Keine Kennziffer ausgewählt"));
    const QString feld = art == 1 ? QStringLiteral("Kennziffer") : QStringLiteral("KennzifferUSt");
    try {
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
    if (index == 0 && von >= 12) {
        int16_t v = 1, b = 12;
        PeriodeAusAuswahl(int16_t(von), v, b);
        von = v - 1;
        bis = b - 1;
    } else if (bis < von) {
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
            const int jahr = k + s > 12 ? m.AktuellesBuchungsjahr + 1 : m.AktuellesBuchungsjahr;
            const int monat = KalendermonatErmitteln(int16_t(k + 1));
            if (monat >= 1 && monat <= 12)
                VonBisDatum[1]->SetValue(Variant(Date::fromYmd(jahr, monat, Date::daysInMonth(jahr, monat))));
        }
        if (z_.Geladen && !inRefresh_)
            DatenNeuErmitteln();
        return;
    }
    if (index < 0 || !z_.Geladen || inRefresh_)
        return;
    const int wert = SSDBOptSet1[size_t(index)]->Value();
    if (a == Listenarten::GuV || a == Listenarten::SummenSalden || a == Listenarten::Kontenaufteilung || a == Listenarten::KontenaufteilungUSt)
        z_.NeuAufbau = true;
    if (a == Listenarten::SummenSalden)
        z_.SusaMonatswerte = wert == 1;
    if (a == Listenarten::Kontenaufteilung || a == Listenarten::KontenaufteilungUSt)
        z_.Listenart = wert == 0 ? Listenarten::Kontenaufteilung : Listenarten::KontenaufteilungUSt;
    if (a == Listenarten::UStVA)
        if (QAction* w = Werkzeug(QStringLiteral("KontenNachweis")))
            w->setEnabled(wert > 0);
    DatenNeuErmitteln();
}

void StammTabellen::DatumsbereichAusZeitraum(int16_t zeitraum)
{
    if (const auto b = ::DatumsbereichAusZeitraum(zeitraum)) {
        VonBisDatum[0]->SetValue(Variant(b->first));
        VonBisDatum[1]->SetValue(Variant(b->second));
    }
}

// ----- the refresh ------------------------------------------------------------------------------

ListeOptionen StammTabellen::optionenLesen() const
{
    ListeOptionen o;
    for (int i = 0; i < 3; ++i) {
        const QComboBox* c = Combo1[size_t(i)];
        const auto it = rahmen_.find(c->objectName());
        o.Combo1[size_t(i)] = {int16_t(c->currentIndex()), c->currentText(), !it->second->isHidden() && !c->isHidden()};
        if (it->second->isHidden() && panel_.finde(c->objectName()) && panel_.finde(c->objectName())->Items.isEmpty())
            o.Combo1[size_t(i)].ListIndex = -1;
    }
    for (int i = 0; i < 2; ++i)
        o.SSDBOptSet1[size_t(i)] = int16_t(std::max(0, SSDBOptSet1[size_t(i)]->Value()));
    for (int i = 0; i < 4; ++i)
        o.Check1[size_t(i)] = Check1[size_t(i)]->isChecked() ? 1 : 0;
    o.NrSuchvorlage = NrSuchvorlage->currentData().toString();
    o.TDBCombo1Enabled = TDBCombo1->isEnabled() && !rahmen_.at(QStringLiteral("TDBCombo1"))->isHidden();
    if (TDBCombo1->currentIndex() > 0)
        o.TDBCombo1 = Variant(TDBCombo1->currentData().toString());
    o.NrVonBisEnabled = NrVonBis->isEnabled() && !rahmen_.at(QStringLiteral("NrVonBis"))->isHidden();
    o.NrVonBis = NrVonBis->text();
    const bool datum = !rahmen_.at(QStringLiteral("VonBisDatum(0)"))->isHidden();
    for (int i = 0; i < 2; ++i)
        o.VonBisDatum[size_t(i)] = datum ? VonBisDatum[size_t(i)]->Value() : Variant::null();
    o.StartBelegNr = StartbelegNr->text().trimmed();
    o.Sonderzahlung = Sonderzahlung->Value();
    return o;
}

void StammTabellen::DatenNeuErmitteln()
{
    if (inRefresh_ || !OffenerMandant().MandantDatenbank)
        return;
    inRefresh_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* fokus = z_.Geladen ? QApplication::focusWidget() : nullptr;
    const ListeOptionen o = optionenLesen();
    if (IstBerechneteListe(z_.Listenart))
        berechnungAnzeigen(o);
    else
        tabelleAnzeigen(o);
    refreshEnde();
    z_.NeuAufbau = false;
    QApplication::restoreOverrideCursor();
    inRefresh_ = false;
    if (fokus && !z_.FilterAktualisierung && fokus->isVisible())
        fokus->setFocus();
}

int16_t StammTabellen::gridCode() const
{
    const int16_t a = z_.Listenart;
    const int g = Combo1[1]->currentIndex();
    if (a == Listenarten::Journalliste && g > 0)
        return int16_t(500 + g);
    if (a == Listenarten::EGListe && g > 0)
        return int16_t(600 + g);
    if (a == Listenarten::Journalhistorie)
        return int16_t(7002 + std::max(0, Combo1[0]->currentIndex()));
    return a;
}

void StammTabellen::tabelleAnzeigen(const ListeOptionen& optionen)
{
    if (!GridNeuSortSelekt) {
        GridNeuSortSelekt = new clsGrid(this);
        connect(GridNeuSortSelekt, &clsGrid::GridNeuSelektieren, this, [this] {
            z_.GridFilterText = GridNeuSortSelekt->FilterSuchText();
            z_.GridFilterWerte = GridNeuSortSelekt->FilterWerte();
            z_.SortFeld = GridNeuSortSelekt->GridSortFeld();
            z_.FilterAktualisierung = true;
            DatenNeuErmitteln();
            z_.FilterAktualisierung = false;
        });
        connect(GridNeuSortSelekt, &clsGrid::GridNeuSortieren, this, [this] {
            z_.SortFeldVorher = z_.SortFeld;
            z_.GridFilterText = GridNeuSortSelekt->FilterSuchText();
            z_.GridFilterWerte = GridNeuSortSelekt->FilterWerte();
            z_.SortFeld = GridNeuSortSelekt->GridSortFeld();
            z_.SortRichtung = GridNeuSortSelekt->GridSortRichtung();
            z_.ErwSortierungAktiv = false;
            DatenNeuErmitteln();
        });
    }
    // The grouping of the journal lists comes first: the layout is the grouping's. A grouping
    // empties the number range and gives it the label of its field.
    ListeOptionen o = optionen;
    if (z_.NeuAufbau) {
        JournalGruppierungSetzen(z_, o);
        suchangaben_ = SuchangabenLeeren(suchangaben_);
        if (z_.NrVonBisLeeren) {
            o.NrVonBis.clear();
            NrVonBis->clear();
            NrVonBis->setProperty("Tag", z_.NrVonBisTag);
            tagAnzeigen(NrVonBis, z_.NrVonBisTag);
        }
    }
    const bool neu = !gridGebunden_ || z_.NeuAufbau;
    if (z_.Geladen && !z_.NeuAufbau && gridGebunden_)
        z_.SortFeld = GridNeuSortSelekt->GridSortFeld().isEmpty() ? z_.SortFeld : GridNeuSortSelekt->GridSortFeld();
    Listenzustand probe = z_;
    probe.NeuAufbau = false;   // the grouping is set
    ListenauswahlBilden(probe, o);
    // The names of this refresh decide the layout.
    if (neu) {
        if (gridGebunden_ && TDBGrid1->SpaltenAnzahl() > 0)
            SpaltenbreitenWiederherstellen(*TDBGrid1, spaltenbreiten_, true);
        // The columns of the new layout come from the new statement, never from the rows shown.
        TDBGrid1->DatenQuelleSetzen(nullptr);
        while (TDBGrid1->SpaltenAnzahl() > 0)
            TDBGrid1->RemoveColumn(0);
        bool nichtGeladen = true;
        QString sortFeld = probe.SortFeld, richtung = probe.SortRichtung;
        GridLayoutLaden(*TDBGrid1, probe.Listenname, sortFeld, richtung, nichtGeladen);
        layoutGeladen_ = !nichtGeladen;
        if (layoutGeladen_ && !sortFeld.isEmpty()) {
            probe.SortFeld = sortFeld;
            probe.SortRichtung = richtung;
            probe.AbfrageSQL = ListenabfrageZusammensetzen(probe);
        }
    }
    z_ = probe;
    if (QAction* s = Werkzeug(QStringLiteral("Suchen")))
        s->setEnabled(z_.SuchenAktiv);

    dao::RecordsetPtr rs;
    try {
        rs = ListenabfrageÖffnen(z_);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!\r") + dao::Fehlerzeilen(f) + QStringLiteral("\r\r") + z_.AbfrageSQL);
        // No rows of other options stand under these options.
        Data1.reset();
        TDBGrid1->DatenQuelleSetzen(nullptr);
        return;
    }
    Data1 = rs;
    TDBGrid1->DatenQuelleSetzen(rs);
    if (neu) {
        SSDBData1->DataField = z_.Videofeld;
        SusaMonatswerteAnzeigen = z_.SusaMonatswerte;
        if (!layoutGeladen_) {
            GridSpaltenEinrichten(gridCode(), rs, *TDBGrid1, z_.SortFeld, z_.SortRichtung, true, z_.Geladen);
        } else {
            // Built-in columns added since the layout was stored reach it too.
            GridSpaltenErgänzen(gridCode(), rs, *TDBGrid1, z_.SortFeld, z_.SortRichtung);
            if (spaltenbreiten_.size() > 1)
                SpaltenbreitenWiederherstellen(*TDBGrid1, spaltenbreiten_, false);
        }
        TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
        TDBGrid1->MultiSelect = z_.Listenart == Listenarten::Hochzaehlautomatik ? 1 : 0;
        if (z_.Listenart == Listenarten::Hochzaehlautomatik)
            TDBGrid1->SelectedBackColor = QColor(0, 128, 128);
        TDBGrid1->SetFilterBar(true);
        GridMinuswerteRot(*TDBGrid1, rs);
        if (IstJournal(z_.Listenart)) {
            // The batch column reads "Offen(n)" and "Zu".
            if (TDBSpalte* stapel = TDBGrid1->Spalte(QStringLiteral("StapelNr")))
                stapel->NumberFormat = FormatTextEreignis();
            StapelNrTexteSetzen(*TDBGrid1);
        }
        GridNeuSortSelekt->theGrid(rs, z_.SortFeld, z_.SortRichtung, z_.Listenname, z_.Hilfetext, true, TDBGrid1);
        SSDBData1->GridBinden(TDBGrid1);
        gridGebunden_ = true;
    } else {
        GridNeuSortSelekt->theGridRs(z_.Listenname, rs);
    }
    const int16_t a = z_.Listenart;
    if (a == Listenarten::SummenSalden || a == Listenarten::Kontenaufteilung || a == Listenarten::KontenaufteilungUSt) {
        for (const char* feld : {"Vorsaldo", "Soll", "Haben"})
            if (TDBSpalte* s = TDBGrid1->Spalte(t(feld)))
                s->DefaultValue = SaldoFeldSQL(z_.MonatVon, z_.MonatBis, true, t(feld));
        if (a == Listenarten::SummenSalden && z_.SusaMonatswerte) {
            const QString bis = Combo1[1]->currentText();
            const QString zeitraum = ZeitraumText(z_.MonatVon, false) + QStringLiteral(" - ") + ZeitraumText(z_.MonatBis, false);
            const struct {
                const char* feld;
                QString text;
            } köpfe[] = {{"MonatswertSoll", bis + QStringLiteral("\r\nSoll")},
                         {"MonatswertHaben", bis + QStringLiteral("\r\nHaben")},
                         {"Soll", zeitraum + QStringLiteral("\r\nSoll")},
                         {"Haben", zeitraum + QStringLiteral("\r\nHaben")}};
            for (const auto& k : köpfe)
                if (TDBSpalte* s = TDBGrid1->Spalte(t(k.feld)))
                    s->Caption = k.text;
            TDBGrid1->HeadLines = 2;
        }
        const QString titel = z_.Listenname.trimmed() + u' ' + QString::number(z_.Jahr);
        TDBGrid1->SetCaption(titel);
        setWindowTitle(titel);
    } else if (a == Listenarten::Journalhistorie) {
        const QString titel = QStringLiteral("Buchungshistorie ") + QString::number(z_.Jahr);
        TDBGrid1->SetCaption(titel);
        setWindowTitle(titel);
        TDBGrid1->SetLeftCol(0);
    }
    sortierungAnzeigen();
    ErweiterteSortierungSpeichern(z_);
    TDBGrid1->Appearance = Optionen().Tabellen3dAnzeige ? 1 : 3;
    if (TDBGrid1->ColumnFooters())
        GridSpaltenSummen(rs, *TDBGrid1);
    TDBGrid1->SpaltenAnwenden();
}

void StammTabellen::sortierungAnzeigen()
{
    if (z_.ErwSortierungAktiv && z_.ErwSortierung.trimmed().isEmpty())
        z_.ErwSortierungAktiv = false;
    if (z_.ErwSortierungAktiv) {
        for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
            TDBGrid1->Columns(i).HeadingStyle = QStringLiteral("Heading");
    } else if (!z_.SortierungGesperrt && z_.Geladen) {
        QString feld, richtung = z_.SortRichtung;
        GridSortStileEinrichten(*TDBGrid1, feld, richtung);
        for (int i = 0; i < TDBGrid1->SpaltenAnzahl(); ++i)
            TDBGrid1->Columns(i).HeadingStyle = QStringLiteral("Heading");
        const QString stil = z_.SortRichtung == QStringLiteral("ASC") ? QStringLiteral("Aufsteigend") : QStringLiteral("Absteigend");
        TDBSpalte* s = TDBGrid1->Spalte(z_.SortFeld);
        if (!s && z_.SortFeld.contains(u'.')) {
            const QString vorher = z_.SortFeld;
            z_.SortFeld = z_.SortFeld.section(u'.', 1);
            s = TDBGrid1->Spalte(z_.SortFeld);
            for (int i = 0; !s && i < TDBGrid1->SpaltenAnzahl(); ++i)
                if (TDBGrid1->Columns(i).TableText + u'.' + TDBGrid1->Columns(i).DataField == vorher)
                    s = &TDBGrid1->Columns(i);
        }
        if (s)
            s->HeadingStyle = stil;
    }
    SortErweiterung->setText(QStringLiteral("Erweiterte Sortierung: ") + (z_.ErwSortierungAktiv ? QStringLiteral("Ein") : QStringLiteral("Aus"))
                             + u'\n' + (z_.ErwSortierung.isEmpty() ? QStringLiteral("<nicht festgelegt>") : z_.ErwSortierung));
}

void StammTabellen::SortErweiterung_MouseUp(Qt::MouseButton knopf)
{
    // The right button (or the left one while no extended sort is set) composes the sort in its
    // dialog; the left button switches a set sort on and off. The refresh stores the new state.
    if (knopf == Qt::RightButton || (knopf == Qt::LeftButton && z_.ErwSortierung.isEmpty())) {
        if (z_.SortierungGesperrt)
            return;
        Sortierung dialog(this);
        dialog.Einstellung(Data1, C1Elastic1->font(), z_.ErwSortierung);
        dialog.exec();
        const bool abbruch = dialog.SortAbbruch();
        z_.ErwSortierung = dialog.ErweiterteSortierung();
        if (abbruch)
            return;
        // Only fields of the list reach the statement.
        z_.ErwSortierungUngeprüft = true;
        z_.ErwSortierungAktiv = true;
        DatenNeuErmitteln();
    } else if (knopf == Qt::LeftButton) {
        z_.ErwSortierungAktiv = !z_.ErwSortierungAktiv;
        DatenNeuErmitteln();
    }
}

void StammTabellen::berechnungAnzeigen(const ListeOptionen& o)
{
    if (!GridNeuSelektArray) {
        GridNeuSelektArray = new clsGridArray(this);
        connect(GridNeuSelektArray, &clsGridArray::GridNeuSelektieren, this, [this] {
            z_.GridFilterText = GridNeuSelektArray->FilterSuchText();
            z_.GridFilterWerte = GridNeuSelektArray->FilterWerte();
            z_.GridSpalteLinks = int16_t(TDBGrid2->LeftCol());
            z_.FilterAktualisierung = true;
            DatenNeuErmitteln();
            z_.FilterAktualisierung = false;
        });
    }
    AuswertungsmonateSetzen(z_, o);
    AuswertungBerechnen(z_, o, e_);
    ergebnisAnwenden();
}

void StammTabellen::ergebnisAnwenden()
{
    TDBGrid& g = *TDBGrid2;
    const ArrayObjekt& a = e_.Auswertungsdaten;
    // Shares of the width the grid has in the window (before the first layout: the window's).
    const int pixel = std::max(g.width(), width() - 40);
    const double breite = std::max(2000.0, twips::AusPixel(std::max(200, pixel - 60)));
    if (e_.NeuerAufbau) {
        while (g.SpaltenAnzahl() > 0)
            g.RemoveColumn(0);
        for (const Listenspalte& s : e_.Spalten)
            g.AddColumn(QString(), s.Caption, s.Breite > 0 ? s.Breite * breite : 1440);
    }
    for (int k = 0; k < g.SpaltenAnzahl() && size_t(k) < e_.Spalten.size(); ++k) {
        const Listenspalte& s = e_.Spalten[size_t(k)];
        TDBSpalte& c = g.Columns(k);
        c.Caption = s.Caption;
        c.NumberFormat = s.NumberFormat;
        c.Alignment = s.Alignment;
        c.Visible = s.Visible;
        c.Merge = s.Merge ? 1 : 0;
        c.Locked = s.Locked;
        c.MinusRot = s.MinusRot;
        c.BackColor = Farbe(s.BackColor);
        c.ForeColor = Farbe(s.ForeColor);
        c.FooterText = s.FooterText;
        c.FooterBackColor = Farbe(s.FooterBackColor);
        c.DefaultValue = s.Filterausdruck;
    }
    if (e_.NeuerAufbau) {
        // A heading is wrapped at its blanks into the grid's heading lines; a column is at least as
        // wide as the longest word of its heading (the whole heading on a single line), so that
        // no heading is cut.
        const QFontMetrics fm = g.horizontalHeader()->fontMetrics();
        for (int k = 0; k < g.SpaltenAnzahl(); ++k) {
            TDBSpalte& c = g.Columns(k);
            if (!c.Visible)
                continue;
            int nötig = 0;
            const QStringList zeilen = c.Kopftext().split(u'\n');
            for (const QString& zeile : zeilen) {
                if (std::max<int>(1, e_.HeadLines) <= 1) {
                    nötig = std::max(nötig, fm.horizontalAdvance(zeile));
                    continue;
                }
                for (const QString& wort : zeile.split(u' ', Qt::SkipEmptyParts))
                    nötig = std::max(nötig, fm.horizontalAdvance(wort));
            }
            c.Width = std::max(c.Width, twips::AusPixel(nötig + 14));
        }
        // The asset schedule's descriptions (of the account in the fixed left split, of the asset)
        // are as wide as their longest line, up to a quarter of the grid, so that a name shows
        // whole beside the figures.
        if (z_.Listenart == Listenarten::Anlagenspiegel) {
            const QFontMetrics zellen(g.font());
            for (const int k : {1, 3}) {
                if (k >= g.SpaltenAnzahl() || !g.Columns(k).Visible)
                    continue;
                int nötig = 0;
                static const QRegularExpression zeilenende(QStringLiteral("\\r\\n|\\r|\\n"));
                for (int r = a.LowerBound(1); r <= a.UpperBound(1); ++r)
                    for (const QString& zeile : a.Value(r, a.LowerBound(2) + k).toString().split(zeilenende))
                        nötig = std::max(nötig, zellen.horizontalAdvance(zeile));
                TDBSpalte& c = g.Columns(k);
                c.Width = std::max(c.Width, std::min(breite / 4, twips::AusPixel(nötig + 14)));
            }
        }
        // The last visible column takes the width the others leave free, so that its heading and
        // values show whole; a narrow column keeps its share.
        int letzte = -1;
        double übrige = 0;
        for (int k = 0; k < g.SpaltenAnzahl(); ++k) {
            if (!g.Columns(k).Visible)
                continue;
            if (letzte >= 0)
                übrige += g.Columns(letzte).Width;
            letzte = k;
        }
        if (letzte >= 0 && !(size_t(letzte) < e_.Spalten.size() && e_.Spalten[size_t(letzte)].Schmal))
            g.Columns(letzte).Width = std::max(g.Columns(letzte).Width, breite - übrige);
    }
    g.SpringMode = true;
    g.HeadLines = e_.HeadLines;
    g.SetColumnFooters(e_.ColumnFooters);
    g.AlternatingRowStyle = e_.Zebramuster;
    g.Appearance = e_.Appearance;
    // The proposal lists mark the rows to post.
    const bool vorschläge = z_.Listenart == Listenarten::Dauerbuchungen || z_.Listenart == Listenarten::Abschreibungen;
    g.MultiSelect = vorschläge ? 1 : 0;
    if (vorschläge)
        g.SelectedBackColor = QColor(0, 128, 128);
    g.SetCaption(e_.GridCaption);
    g.ArraySetzen(&e_.Auswertungsdaten);
    if (e_.Bindung.Binden || e_.NeuerAufbau) {
        // A list that asks for no binding of its own keeps the order it was computed in (months,
        // then sum and average); a click on a heading still sorts it.
        Gitterbindung ohne;
        ohne.SortVorgabe = true;
        const Gitterbindung& b = e_.Bindung.Binden ? e_.Bindung : ohne;
        GridNeuSelektArray->theGrid(b.INISuchspalteSektion.isEmpty() ? z_.Listenname : b.INISuchspalteSektion, b.INISuchspalteWert,
                                    b.DruckTitel.isEmpty() ? z_.Listenname : b.DruckTitel, b.HilfsText, b.SortVorgabe, b.SortSperre,
                                    b.Marqueesperre, &g);
        g.SetFilterBar(true);
    }
    g.SpaltenAnwenden();
    if (e_.NeuerAufbau) {
        // A narrow column grows to its widest value, so that no amount in it is cut.
        bool gewachsen = false;
        for (int k = 0; k < g.SpaltenAnzahl() && size_t(k) < e_.Spalten.size(); ++k) {
            TDBSpalte& c = g.Columns(k);
            if (!e_.Spalten[size_t(k)].Schmal || !c.Visible)
                continue;
            const QFontMetrics fm(g.font());
            int pixel = 0;
            for (int r = 0; r < g.model()->rowCount(); ++r)
                pixel = std::max(pixel, fm.horizontalAdvance(g.model()->index(r, k).data().toString()));
            const double nötig = twips::AusPixel(pixel + 14);
            if (nötig > c.Width) {
                c.Width = nötig;
                gewachsen = true;
            }
        }
        if (gewachsen)
            g.SpaltenAnwenden();
    }
    // The asset schedule writes two lines into a cell (date and duration, both descriptions).
    if (z_.Listenart == Listenarten::Anlagenspiegel)
        g.verticalHeader()->setDefaultSectionSize(int(std::ceil(2.2 * QFontMetrics(g.font()).height())));
    if (e_.GridSpalteLinks >= 0)
        g.SetLeftCol(e_.GridSpalteLinks);
    if (!e_.Caption.isEmpty())
        setWindowTitle(e_.Caption);
    if (!e_.Reportname.isEmpty())
        z_.Reportname = e_.Reportname;
    for (const auto& [name, st] : e_.Steuerelemente) {
        QWidget* w = findChild<QWidget*>(name);
        if (!w)
            continue;
        const auto it = rahmen_.find(name);
        if (st.Visible)
            (it != rahmen_.end() ? it->second : w)->setVisible(*st.Visible);
        if (st.Enabled)
            w->setEnabled(*st.Enabled);
        if (st.ToolTipText)
            w->setToolTip(*st.ToolTipText);
        if (st.Tag) {
            w->setProperty("Tag", *st.Tag);
            tagAnzeigen(w, *st.Tag);
        }
        if (st.Caption) {
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(*st.Caption);
        }
        if (st.Value) {
            if (auto* n = qobject_cast<TDBNumber*>(w))
                n->SetValue(*st.Value);
        }
    }
    if (!e_.Steuerelemente.empty())
        panelHöheAnpassen();
    if (panel_.Summenfelder) {
        for (size_t i = 0; i < C1Summen.size(); ++i)
            C1Summen[i]->setText(e_.C1Summen[i]);
        QPalette p = C1Summen[12]->palette();
        p.setColor(QPalette::Window, e_.C1SummenErgebnisFarbe < 0 ? palette().color(QPalette::Window) : Farbe(e_.C1SummenErgebnisFarbe));
        C1Summen[12]->setPalette(p);
    }
    (void)a;
}

void StammTabellen::refreshEnde()
{
    if (!Menüleiste)
        return;
    WerkzeugeAktivieren(false);
    const int16_t a = z_.Listenart;
    const bool zeilen = e_.Auswertungsdaten.Count(1) > 0 && e_.Auswertungsdaten.UpperBound(1) > 0;
    auto setzen = [&](const char* n, bool an) {
        if (QAction* w = Werkzeug(t(n)))
            w->setEnabled(an);
    };
    if (a == Listenarten::Journalliste)
        setzen("Belegdruck", Data1 && Data1->RecordCount() > 0 && Combo1[1]->currentIndex() < 1);
    if (a == Listenarten::BWA) {
        setzen("KontenNachweis", Check1[2]->isChecked());
        setzen("Kontoblatt", zeilen && !Check1[2]->isChecked());
    }
    if (a == Listenarten::Budget) {
        const bool an = zeilen && !Check1[2]->isChecked() && !Check1[3]->isChecked();
        setzen("Kontoblatt", an);
        setzen("Kontenmaske", an);
        setzen("Suchen", an);
    }
    if (a == Listenarten::UStVA)
        setzen("KontenNachweis", SSDBOptSet1[0]->Value() > 0);
    if (IstJournal(a) && !z_.SuchenAktiv)
        setzen("Suchen", false);
}

void StammTabellen::WerkzeugeAktivieren(bool alle)
{
    if (!Menüleiste)
        return;
    const int16_t a = z_.Listenart;
    bool daten = true;
    if (IstBerechneteListe(a)) {
        daten = e_.Auswertungsdaten.Count(1) > 0 && e_.Auswertungsdaten.UpperBound(1) > 0;
    } else if (Data1) {
        try {
            daten = Data1->RecordCount() > 0 || !Data1->Eof();
        } catch (const dao::Fehler&) {
            daten = true;
        }
    } else if (formGeladen_ && z_.Geladen) {
        daten = false;
    }
    if (a == Listenarten::Stapelbuchungen && SSDBOptSet1[0]->Value() <= 0)
        daten = false;
    if (alle)
        daten = true;
    for (QAction* w : Band->actions()) {
        const QString n = w->objectName();
        if (n.isEmpty() || w->isSeparator())
            continue;
        if (alle) {
            w->setEnabled(true);
            w->setVisible(true);
        } else if (n != QStringLiteral("Suchen") && n != t("Schließen") && n != QStringLiteral("Jahr + 1") && n != QStringLiteral("Jahr - 1")) {
            w->setEnabled(daten);
        }
    }
}

// ----- commands ---------------------------------------------------------------------------------

void StammTabellen::ActiveBar21_ToolClick(const QString& name)
{
    // A tool that is disabled or hidden runs nothing, also when a menu or a key passes it in.
    QAction* w = Werkzeug(name);
    const bool knopf = name == QStringLiteral("Command1") || name == QStringLiteral("Command2");
    if (!knopf && (!w || !w->isEnabled() || !w->isVisible() || w->isSeparator()))
        return;
    // The rights of the commands, checked before anything happens.
    const int16_t a = z_.Listenart;
    static const std::map<QString, int32_t> rechte = {
        {QStringLiteral("Jahr + 1"), 99}, {QStringLiteral("Jahr - 1"), 99}, {QStringLiteral("Grafik"), 100},
        {QStringLiteral("Abschluss"), 97}, {t("Löschen"), 98},           {QStringLiteral("Kontenmaske"), 34},
        {QStringLiteral("Anlagenmaske"), 37}, {QStringLiteral("GWGMaske"), 37},
    };
    if (const auto it = rechte.find(name); it != rechte.end() && !BenutzerrechtPrüfen(it->second))
        return;
    if (name == QStringLiteral("Drucken") && (a == Listenarten::UStVA || a == Listenarten::UStVAJahreswerte) && !BenutzerrechtPrüfen(101))
        return;
    if (Befehlshandler() && Befehlshandler()(*this, name))
        return;
    if (listenbefehl(name))
        return;
    if (name == t("Schließen")) {
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
            rahmen->close();
        else
            close();
        return;
    }
    TDBGrid* sichtbar = TDBGrid1->isVisible() ? TDBGrid1 : TDBGrid2;
    if (name == QStringLiteral("DruckenTabelle")) {
        TabelleDrucken(*sichtbar, z_.Listenname, DruckzeitraumText(z_, druckangaben(optionenLesen())));
        sichtbar->setFocus();
        return;
    }
    if (name == QStringLiteral("Jahr + 1") || name == QStringLiteral("Jahr - 1")) {
        z_.Jahr = int16_t(z_.Jahr + (name == QStringLiteral("Jahr + 1") ? 1 : -1));
        if (a == Listenarten::GuV || a == Listenarten::UStVAJahreswerte)
            z_.NeuAufbau = true;
        DatenNeuErmitteln();
        if (a == Listenarten::Jahresumsatz && TDBGrid2->SpaltenAnzahl() > 2) {
            TDBGrid2->Columns(1).Caption = QStringLiteral("Jahr ") + QString::number(z_.Jahr);
            TDBGrid2->Columns(2).Caption = QStringLiteral("Vorjahr ") + QString::number(z_.Jahr - 1);
            TDBGrid2->SpaltenAnwenden();
        }
        return;
    }
    if (name == QStringLiteral("Suchen")) {
        Suchen();
        sichtbar->setFocus();
        return;
    }
    if (knopf)
        return;
    // Commands of other parts: their notice until they are there.
    ProgrammteilFolgtMelden(w->text().remove(u'&'));
}

void StammTabellen::Suchen()
{
    const QString vorher = suchangaben_.suchsql;
    const std::vector<Variant> vorherWerte = suchangaben_.Suchwerte;
    dao::RecordsetPtr rs = Data1;
    if (!TDBGrid1->isVisible() && !z_.Tabelle.isEmpty()) {
        try {
            const QString sql = z_.Tabelle == QStringLiteral("Journal") ? JournalAbfrageSQL(Journalabfrage::MitSplittzeilen)
                                                                         : QStringLiteral("SELECT * FROM ") + z_.Tabelle;
            rs = OffenerMandant().MandantDatenbank->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        } catch (const dao::Fehler&) {
            rs.reset();
        }
    }
    bool ersetzen = false;
    DatensucheAufrufen(suchangaben_, rs, C1Elastic1->font(), ersetzen, this);
    // A field search keeps its values apart from its text: a new range on the same field is a new search.
    if (suchangaben_.suchsql == vorher && suchangaben_.Suchwerte == vorherWerte)
        return;
    // The SQL search is the user's own text; a field search is built by the program with bound values.
    z_.SuchSQL = suchangaben_.suchsql;
    z_.SuchWerte = suchangaben_.Suchwerte;
    z_.SuchBenutzerSQL = suchangaben_.Suchunterart == 2;
    Statustext(QStringLiteral("Es wird gesucht..."));
    QApplication::processEvents();
    DatenNeuErmitteln();
}

void ListenfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("StammTabellen"), [](const Fensteraufruf& aufruf) -> QWidget* {
        auto* fenster = new StammTabellen();
        fenster->setAttribute(Qt::WA_DeleteOnClose);
        fenster->Daten(int16_t(aufruf.Daten.toInt()));
        return fenster;
    });
}
