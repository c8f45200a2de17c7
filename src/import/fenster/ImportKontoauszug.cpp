#include "import/fenster/ImportKontoauszug.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "comdlg/mBrowseDialog.h"
#include "core/Belegkreise.h"
#include "core/fenster/Fensterposition.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "core/Text.h"
#include "import/fenster/ImportKontoauszugIntern.h"
#include "import/kontoauszug/Importtabellendatei.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "ui/Fensterregister.h"

namespace {

const QString Titel = QStringLiteral("Kontoauszug importieren");

QString Schlüssel(const char* s)
{
    return QString::fromUtf8(s);
}

bool Haken(const QString& wert)
{
    return qRound(Variant(wert).toDouble()) != 0;
}

QColor AusOle(int32_t ole)
{
    return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF);
}

int32_t ZuOle(const QColor& c)
{
    return int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The settings of the check boxes, by index.
const char* const Optionsschlüssel[8] = {
    "KontoauszugImportLöschen",   "KontoauszugBelegAktualisieren",  "KontoauszugValutaDatum",
    "KontoauszugDatumEditierbar", "KontoauszugSofortprüfung",       "KontoauszugDatumSortierung",
    "KontoauszugKostenstelleAnzeigen", "KontoauszugBelegnummerKopieren",
};
const char* const Optionstexte[8][2] = {
    {"Nach erfolgtem Import Datei löschen", "Importdatei nach Import löschen"},
    {"Belegkreislauf aktualisieren", "Beleg-Nr nach Buchen in den Kreislauf zurückschreiben"},
    {"Valuta-Datum verwenden",
     "Valuta- bzw. Wertstellungsdatum anstelle des Buchungsdatums einsetzen, Importdatei wird dadurch neu eingelesen"},
    {"Datum änderbar", "Einstellung, ob die Datumsspalte änderbar ist"},
    {"Sofortprüfung der Buchungen",
     "Alle Buchungen sofort und ständig prüfen auf korrektes Datum und vorhandene Konten"},
    {"Nach Datum sortieren", "Importdaten nach Datum sortieren"},
    {"Kostenstelle anzeigen", "Spalte Kostenstelle anzeigen ein/aus"},
    {"Belegnummer nur kopieren", "Beleg-Nr nur kopieren statt hochzählen (gleiche Nummer in alle Buchungen)"},
};

}  // namespace

// ----- the grid with two splits -----------------------------------------------------------

Auszugsgitter::Auszugsgitter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TDBGrid1"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    teiler_ = new QSplitter(Qt::Horizontal, this);
    teiler_->setChildrenCollapsible(false);
    l->addWidget(teiler_);
    links_ = new QTableView(teiler_);
    links_->setObjectName(QStringLiteral("Split0"));
    links_->setToolTip(QStringLiteral("Buchungsangaben für QZ-Buch"));
    rechts_ = new QTableView(teiler_);
    rechts_->setObjectName(QStringLiteral("Split1"));
    rechts_->setToolTip(QStringLiteral("Kontoauszug-Angaben"));
    for (QTableView* v : {links_, rechts_}) {
        v->setAlternatingRowColors(true);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() * 22 / 10);
        v->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    rechts_->verticalHeader()->hide();
    connect(links_->verticalScrollBar(), &QScrollBar::valueChanged, rechts_->verticalScrollBar(), &QScrollBar::setValue);
    connect(rechts_->verticalScrollBar(), &QScrollBar::valueChanged, links_->verticalScrollBar(), &QScrollBar::setValue);
}

// ----- the window --------------------------------------------------------------------------

ImportKontoauszug::ImportKontoauszug(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImportKontoauszug"));
    setWindowTitle(Titel);
    tabelle_.Leeren();
    aufbauen();
    laden();
}

ImportKontoauszug::~ImportKontoauszug()
{
    if (!entladen_)
        entladen();
}

void ImportKontoauszug::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    C1Tab1 = new QTabWidget(this);
    C1Tab1->setObjectName(QStringLiteral("C1Tab1"));
    C1Tab1->setToolTip(QStringLiteral("Umschalten zwischen den verschiedenen Optionen"));
    haupt->addWidget(C1Tab1);

    // Page 0: layout, folder, file, bank account, options.
    auto* seite0 = new QWidget;
    seite0->setObjectName(QStringLiteral("C1Elastic1_1"));
    auto* g0 = new QGridLayout(seite0);
    auto* links0 = new QFormLayout;
    Importformat = new QComboBox;
    Importformat->setObjectName(QStringLiteral("Importformat"));
    Importformat->setToolTip(QStringLiteral("Auswahl Importformat"));
    Importlaufwerk = new QPushButton;
    Importlaufwerk->setObjectName(QStringLiteral("Importlaufwerk"));
    Importlaufwerk->setToolTip(QStringLiteral("Importlaufwerk/Verzeichnis, Auswahl per Mausklick"));
    Importlaufwerk->setCursor(Qt::PointingHandCursor);
    Importlaufwerk->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    Finanzkonto = new QComboBox;
    Finanzkonto->setObjectName(QStringLiteral("Finanzkonto"));
    Finanzkonto->setToolTip(QStringLiteral("zu buchendes Bankkkonto auswählen"));
    Finanzkonto->setEditable(true);
    Finanzkonto->setInsertPolicy(QComboBox::NoInsert);
    auto* l1 = new QLabel(QStringLiteral("&Format"));
    l1->setBuddy(Importformat);
    auto* l2 = new QLabel(QStringLiteral("&Bankkonto"));
    l2->setBuddy(Finanzkonto);
    links0->addRow(l1, Importformat);
    links0->addRow(QStringLiteral("Verzeichnis"), Importlaufwerk);
    for (int i = 0; i < 8; ++i) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(Optionstexte[i][0]));
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check1[size_t(i)]->setToolTip(QString::fromUtf8(Optionstexte[i][1]));
    }
    auto* optionen0 = new QGridLayout;
    optionen0->addWidget(Check1[4], 0, 0);
    optionen0->addWidget(Check1[5], 0, 1);
    optionen0->addWidget(Check1[0], 1, 0);
    Fehlerfarbe = new QPushButton(QStringLiteral("Fehlerfarbe"));
    Fehlerfarbe->setObjectName(QStringLiteral("Fehlerfarbe"));
    Fehlerfarbe->setFlat(true);
    optionen0->addWidget(Fehlerfarbe, 1, 1);
    links0->addRow(QString(), optionen0);
    links0->addRow(l2, Finanzkonto);
    g0->addLayout(links0, 0, 0);
    auto* rechts0 = new QVBoxLayout;
    rechts0->addWidget(new QLabel(QStringLiteral("Importdatei")));
    File1 = new QListWidget;
    File1->setObjectName(QStringLiteral("File1"));
    File1->setToolTip(QStringLiteral("Auswahl der Importdatei"));
    rechts0->addWidget(File1);
    g0->addLayout(rechts0, 0, 1);
    g0->setColumnStretch(0, 3);
    g0->setColumnStretch(1, 2);
    C1Tab1->addTab(seite0, QStringLiteral("Allgemeine Import-Einstellungen"));

    // Page 1: word list and further options.
    auto* seite1 = new QWidget;
    seite1->setObjectName(QStringLiteral("C1Elastic1_2"));
    auto* g1 = new QGridLayout(seite1);
    TDBGrid2 = new QTableView;
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->setAlternatingRowColors(true);
    TDBGrid2->setWordWrap(true);
    TDBGrid2->verticalHeader()->setDefaultSectionSize(TDBGrid2->fontMetrics().height() * 22 / 10);
    g1->addWidget(TDBGrid2, 0, 0, 5, 1);
    g1->addWidget(Check1[2], 0, 1);
    g1->addWidget(Check1[3], 1, 1);
    auto* stapel = new QHBoxLayout;
    stapel->addWidget(new QLabel(QStringLiteral("Stapel-Nr")));
    StapelNr = new QSpinBox;
    StapelNr->setObjectName(QStringLiteral("StapelNr"));
    StapelNr->setToolTip(QStringLiteral("Nr des Buchungsstapels"));
    StapelNr->setRange(-1, 99);
    stapel->addWidget(StapelNr);
    g1->addLayout(stapel, 2, 1);
    const char* const knöpfe[7][2] = {{"Abbruch", ""},
                                      {"Import durchführen", ""},
                                      {"Auszug neu lesen", "Importdatei neu einlesen"},
                                      {"Zu Suchliste hinzufügen", "Aus aktueller Buchungszeile Suchwörter hinzufügen"},
                                      {"", ""},
                                      {"Speichern", "Speichert die aktuelle Tabelle inklusive Ihrer Eingaben"},
                                      {"Einlesen", "Einlesen einer vorher gespeicherten Tabelle für die weitere Bearbeitung"}};
    for (int i = 0; i < 7; ++i) {
        if (i == 4)
            continue;
        Command1[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i][0]));
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(knöpfe[i][1]));
    }
    g1->addWidget(Command1[2], 3, 1);
    g1->addWidget(Command1[3], 4, 1);
    g1->setColumnStretch(0, 1);
    C1Tab1->addTab(seite1, QStringLiteral("Suchwörter und weitere Optionen"));

    TDBList1 = new QTableWidget(seite1);
    TDBList1->setObjectName(QStringLiteral("TDBList1"));
    TDBList1->setColumnCount(2);
    TDBList1->horizontalHeader()->hide();
    TDBList1->verticalHeader()->hide();
    TDBList1->setSelectionMode(QAbstractItemView::MultiSelection);
    TDBList1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TDBList1->hide();

    // The statement lines and the strip below them.
    TDBGrid1 = new Auszugsgitter(this);
    haupt->addWidget(TDBGrid1, 1);
    auto* unten = new QGridLayout;
    StartbelegNr = new QLineEdit;
    StartbelegNr->setObjectName(QStringLiteral("StartbelegNr"));
    StartbelegNr->setToolTip(QStringLiteral("Start-Belegnummer eingeben, die für das Hochzählen benutzt werden soll"));
    AnzeigeFormat = new QComboBox;
    AnzeigeFormat->setObjectName(QStringLiteral("AnzeigeFormat"));
    AnzeigeFormat->setToolTip(QStringLiteral("Vordefinierte Anzeigeformate für die eingelesenen Daten"));
    unten->addWidget(new QLabel(QStringLiteral("Start-Belegnummer")), 0, 0);
    unten->addWidget(StartbelegNr, 0, 1);
    unten->addWidget(Check1[1], 0, 2);
    unten->addWidget(Check1[7], 1, 2);
    unten->addWidget(new QLabel(QStringLiteral("Anzeigeformat")), 2, 0);
    unten->addWidget(AnzeigeFormat, 2, 1, 1, 2);
    unten->addWidget(Check1[6], 2, 3);
    unten->addWidget(Command1[5], 0, 3);
    unten->addWidget(Command1[6], 0, 4);
    unten->addWidget(Command1[1], 0, 5);
    unten->addWidget(Command1[0], 2, 5);
    unten->setColumnStretch(2, 1);
    haupt->addLayout(unten);

    TDBDropDown1 = new QComboBox(this);
    TDBDropDown1->setObjectName(QStringLiteral("TDBDropDown1"));
    TDBDropDown1->hide();
    TDBDropDown2 = new QComboBox(this);
    TDBDropDown2->setObjectName(QStringLiteral("TDBDropDown2"));
    TDBDropDown2->hide();

    modell_ = new Auszugsmodell(*this, tabelle_);
    for (int i = 0; i < 2; ++i) {
        QTableView* v = TDBGrid1->Split(i);
        v->setModel(modell_);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        v->setItemDelegateForColumn(Importtabelle::GegKto, new Kontendelegat(*this, v));
        v->setItemDelegateForColumn(Importtabelle::UStKto, new Kontendelegat(*this, v));
    }
    TDBGrid1->Split(1)->setSelectionModel(TDBGrid1->Split(0)->selectionModel());
    wortmodell_ = new Wortlistenmodell(wortliste_);
    TDBGrid2->setModel(wortmodell_);
    TDBGrid2->installEventFilter(this);
    TDBList1->installEventFilter(this);
    TDBList1->viewport()->installEventFilter(this);
    connect(TDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (ZelleInBearbeitung(TDBGrid2))
            TDBGrid2->setFocus();
        if (c == sortierSpalte_)
            sortierungAufsteigend_ = !sortierungAufsteigend_;
        wortliste_.Sortieren(c, sortierungAufsteigend_);
        wortmodell_->Neu();
        TDBGrid2->setCurrentIndex(wortmodell_->index(0, c));
        sortierSpalte_ = c;
    });

    connect(Importformat, &QComboBox::currentIndexChanged, this, &ImportKontoauszug::layoutGewählt);
    connect(File1, &QListWidget::itemClicked, this, [this] { dateiGewählt(); });
    connect(File1, &QListWidget::itemActivated, this, [this] { dateiGewählt(); });
    connect(Finanzkonto, &QComboBox::currentIndexChanged, this, [this] {
        if (fensterAktiv_)
            EinstellungSchreiben(QStringLiteral("KontoauszugImportKonto%1").arg(Importformat->currentIndex()),
                                 Finanzkonto->currentData().toString());
    });
    for (int i = 0; i < 8; ++i)
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { optionGeklickt(i); });
    connect(AnzeigeFormat, &QComboBox::activated, this, [this](int f) {
        if (fensterAktiv_)
            AnzeigeformatAnwenden(f);
    });
    connect(Importlaufwerk, &QPushButton::clicked, this, &ImportKontoauszug::ordnerWählen);
    connect(Fehlerfarbe, &QPushButton::clicked, this, &ImportKontoauszug::fehlerfarbeWählen);
    connect(Command1[0], &QPushButton::clicked, this, &QWidget::close);
    connect(Command1[1], &QPushButton::clicked, this, &ImportKontoauszug::ImportDurchführen);
    connect(Command1[2], &QPushButton::clicked, this, [this] {
        TDBGrid2->setFocus();
        KontoauszugLesen();
    });
    connect(Command1[3], &QPushButton::clicked, this, [this] { SuchwortauswahlZeigen(true); });
    connect(Command1[5], &QPushButton::clicked, this, [this] { TabelleSpeichern(true); });
    connect(Command1[6], &QPushButton::clicked, this, [this] { TabelleEinlesen(true); });
    StartbelegNr->installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty())
            w->installEventFilter(this);
}

void ImportKontoauszug::laden()
{
    Mandantstatus& m = OffenerMandant();
    AnzeigeFormat->addItems({QStringLiteral("Normal (ca. 20 % Kontoauszug-Daten)"), QStringLiteral("Halbseitig QZ-Buch-/Kontoauszug-Daten"),
                             QStringLiteral("Kontoauszug-Daten verkleinern (ca. 10 %)")});
    AnzeigeFormat->setCurrentIndex(0);
    for (int i = 0; i < Importformatanzahl; ++i)
        Importformat->addItem(Importformatname(i));
    const int layout = qRound(Variant(EinstellungLesen(QStringLiteral("KontoauszugImportformat"), QStringLiteral("0"))).toDouble());
    Importformat->setCurrentIndex(layout >= 0 && layout < Importformatanzahl ? layout : -1);
    layoutGewählt(Importformat->currentIndex());
    QString ordner = EinstellungLesen(QStringLiteral("KontoauszugImportverzeichnis"), Programm().Datenverzeichnis);
    if (ordner.isEmpty() || !QDir(ordner).exists())
        ordner = Programm().Datenverzeichnis;
    ImportverzeichnisSetzen(ordner);
    for (int i = 0; i < 8; ++i)
        Check1[size_t(i)]->setChecked(Haken(EinstellungLesen(Schlüssel(Optionsschlüssel[i]), i == 4 ? QStringLiteral("1") : QStringLiteral("0"))));
    FehlerfarbeSetzen(AusOle(int32_t(Variant(EinstellungLesen(QStringLiteral("KontoauszugFehlerfarbeVordergrund"), QStringLiteral("255"))).toDouble())));
    StapelNr->setValue(int(Variant(EinstellungLesen(QStringLiteral("KontoauszugStapelNr"), QStringLiteral("0"))).toDouble()));
    kontenLaden();
    const int k = Finanzkonto->findData(EinstellungLesen(QStringLiteral("KontoauszugImportKonto%1").arg(Importformat->currentIndex())));
    Finanzkonto->setCurrentIndex(k);
    Belegkreisläufe(false);
    if (m.MandantDatenbank) {
        try {
            if (const auto td = m.MandantDatenbank->FindTableDef(QStringLiteral("Journal"))) {
                if (const dao::Field* f = td->FindField(QStringLiteral("Belegnummer")))
                    StartbelegNr->setMaxLength(f->Size());
                if (const dao::Field* f = td->FindField(QStringLiteral("Buchungstext")))
                    textlänge_ = f->Size();
            }
        } catch (const dao::Fehler&) {
        }
    }
    const int16_t kreis = AktuellerBelegkreis();
    if (kreis >= 0 && size_t(kreis) < m.LetzteBelegnummern.size()) {
        QString n = m.LetzteBelegnummern[size_t(kreis)];
        StartbelegNr->setText(WertHochzählen(n));
    }
    modell_->Textlänge = textlänge_;
    wortmodell_->Textlänge = textlänge_;
    wortliste_.Laden(EinstellungLesen(QStringLiteral("KontoauszugWortliste"), Variant(), true));
    wortmodell_->Neu();
    KontoauszugLesen();
}

void ImportKontoauszug::kontenLaden()
{
    konten_.clear();
    const QSignalBlocker sperre(Finanzkonto);
    const QString gewählt = Finanzkonto->currentData().toString();
    Finanzkonto->clear();
    TDBDropDown1->clear();
    TDBDropDown2->clear();
    Mandantstatus& m = OffenerMandant();
    ZeitraumSetzen(0);
    jahrVon_ = m.ZeitraumVon;
    jahrBis_ = m.ZeitraumBis;
    if (!m.MandantDatenbank)
        return;
    try {
        auto rs = m.MandantDatenbank->OpenRecordset(QStringLiteral("SELECT KontoNr, Bezeichnung, Kontoart FROM Konten ORDER BY KontoNr"),
                                                   dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString nr = rs->Value(0).toString();
            const QString text = nr + u' ' + rs->Value(1).toString();
            const QString art = rs->Value(2).toString().trimmed().toUpper();
            konten_.insert(nr.toUpper());
            if (art == u"B")
                Finanzkonto->addItem(text, nr);
            if (art == u"B" || art == u"A" || art == u"E" || art == u"S")
                TDBDropDown1->addItem(text, nr);
            if (art == u"V" || art == u"M")
                TDBDropDown2->addItem(text, nr);
        }
    } catch (const dao::Fehler&) {
    }
    // The account chosen before stays chosen; without one the field stays empty.
    Finanzkonto->setCurrentIndex(Finanzkonto->findData(gewählt));
    if (Finanzkonto->currentIndex() < 0)
        Finanzkonto->setEditText(QString());
}

void ImportKontoauszug::entladen()
{
    entladen_ = true;
    if (ZelleInBearbeitung(TDBGrid2))
        TDBGrid2->setFocus();
    if (fensterAktiv_)
        FensterPosition(this, true, true, 90, false, false);
    EinstellungSchreiben(QStringLiteral("KontoauszugImportformat"), QString::number(Importformat->currentIndex()));
    EinstellungSchreiben(QStringLiteral("KontoauszugImportverzeichnis"), importverzeichnis_);
    EinstellungSchreiben(QStringLiteral("KontoauszugImportKonto%1").arg(Importformat->currentIndex()), Finanzkonto->currentData().toString());
    for (int i = 0; i < 5; ++i)
        EinstellungSchreiben(Schlüssel(Optionsschlüssel[i]), Check1[size_t(i)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("KontoauszugFehlerfarbeVordergrund"), QString::number(ZuOle(fehlerfarbe_)));
    for (int i = 5; i < 8; ++i)
        EinstellungSchreiben(Schlüssel(Optionsschlüssel[i]), Check1[size_t(i)]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("KontoauszugStapelNr"), QString::number(StapelNr->value()));
    EinstellungSchreiben(QStringLiteral("KontoauszugWortliste"), wortliste_.Speichern(), true);
    Statustext(QString());
}

void ImportKontoauszug::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (fensterAktiv_)
        return;
    fensterAktiv_ = true;
    FensterPosition(this, false, true, 90, false, false);
    WortlistenbreitenSetzen();
    // The page of the word list is laid out only when it first shows: its widths follow then.
    connect(C1Tab1, &QTabWidget::currentChanged, this, [this, erstesMal = true](int seite) mutable {
        if (seite == 1 && erstesMal) {
            erstesMal = false;
            WortlistenbreitenSetzen();
        }
    });
    ImportspaltenEinrichten();
    AnzeigeformatAnwenden(0);
    Importformat->setFocus();
}

void ImportKontoauszug::closeEvent(QCloseEvent* e)
{
    if (TabelleGeändert && !entladen_) {
        const int a = MsgBox(QStringLiteral("Es wurden Änderungen in der Buchungstabelle vorgenommen.\rMöchten Sie trotzdem abbrechen?"),
                             vbYesNo | vbQuestion, Titel);
        if (a != vbYes) {
            e->ignore();
            return;
        }
    }
    if (!entladen_)
        entladen();
    e->accept();
}

void ImportKontoauszug::ImportverzeichnisSetzen(const QString& ordner)
{
    importverzeichnis_ = ordner.endsWith(u'/') ? ordner : ordner + u'/';
    Importlaufwerk->setText(importverzeichnis_);
    File1->clear();
    QDir d(importverzeichnis_);
    const QStringList muster = dateimuster_.split(u';', Qt::SkipEmptyParts);
    const QStringList dateien = d.entryList(muster, QDir::Files, QDir::Name | QDir::IgnoreCase);
    File1->addItems(dateien);
    File1->setCurrentRow(-1);
}

void ImportKontoauszug::layoutGewählt(int index)
{
    dateimuster_ = Dateimuster(index);
    if (!importverzeichnis_.isEmpty())
        ImportverzeichnisSetzen(importverzeichnis_);
    if (!fensterAktiv_)
        return;
    const int k = Finanzkonto->findData(EinstellungLesen(QStringLiteral("KontoauszugImportKonto%1").arg(index)));
    const bool aktiv = fensterAktiv_;
    fensterAktiv_ = false;  // setting the account of the new layout writes no setting
    Finanzkonto->setCurrentIndex(k);
    if (k < 0)
        Finanzkonto->setEditText(QString());
    fensterAktiv_ = aktiv;
    KontoauszugLesen();
}

void ImportKontoauszug::dateiGewählt()
{
    if (fensterAktiv_)
        KontoauszugLesen();
}

void ImportKontoauszug::optionGeklickt(int i)
{
    if (!fensterAktiv_)
        return;
    switch (i) {
    case 2:
    case 5:
        KontoauszugLesen();
        break;
    case 3:
        modell_->DatumÄnderbar = Check1[3]->isChecked();
        break;
    case 4:
    case 6:
        ImportspaltenEinrichten();
        break;
    default:
        break;
    }
}

void ImportKontoauszug::KontoauszugLesen()
{
    Leseoptionen o;
    o.Valutadatum = Check1[2]->isChecked();
    o.NachDatumSortieren = Check1[5]->isChecked();
    o.Textlänge = textlänge_;
    o.StartbelegNr = StartbelegNr->text();
    o.BelegnummerKopieren = Check1[7]->isChecked();
    o.Spalten = spalten_;
    const QListWidgetItem* datei = File1->currentItem();
    const QString pfad = datei && File1->currentRow() >= 0 ? importverzeichnis_ + datei->text() : QString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Leseergebnis e = ::KontoauszugLesen(Importformat->currentIndex(), pfad, o, wortliste_);
    QApplication::restoreOverrideCursor();
    tabelle_ = std::move(e.Tabelle);
    spalten_ = e.Spalten;
    kontenLaden();
    modell_->DatumÄnderbar = Check1[3]->isChecked();
    modell_->Neu();
    gitterEinrichten();
    TabelleGeändert = false;
    if (!e.Ablehnung.isEmpty())
        MsgBox(e.Ablehnung, vbExclamation, Titel);
}

void ImportKontoauszug::gitterEinrichten()
{
    QTableView* links = TDBGrid1->Split(0);
    QTableView* rechts = TDBGrid1->Split(1);
    for (int s = 0; s < tabelle_.Spaltenanzahl(); ++s) {
        links->setColumnHidden(s, s >= Importtabelle::AnzahlBuchungsspalten);
        rechts->setColumnHidden(s, s < Importtabelle::AnzahlBuchungsspalten);
    }
    if (tabelle_.Zeilenanzahl() > 0)
        links->setCurrentIndex(modell_->index(0, 0));
    ImportspaltenEinrichten();
    AnzeigeformatAnwenden(AnzeigeFormat->currentIndex());
}

void ImportKontoauszug::ImportspaltenEinrichten()
{
    QTableView* links = TDBGrid1->Split(0);
    const int w = std::max(TDBGrid1->width(), 400);
    for (int s = 0; s < 4; ++s)
        links->resizeColumnToContents(s);
    links->setColumnWidth(Importtabelle::Text, int(w * (Check1[6]->isChecked() ? 0.2 : 0.3)));
    links->setColumnWidth(Importtabelle::Soll, int(w * 0.1));
    links->setColumnWidth(Importtabelle::Haben, int(w * 0.1));
    links->setColumnHidden(Importtabelle::Kosten, !Check1[6]->isChecked());
    if (Check1[6]->isChecked())
        links->resizeColumnToContents(Importtabelle::Kosten);
    modell_->Sofortprüfung = Check1[4]->isChecked();
    if (tabelle_.Zeilenanzahl() > 0)
        for (int s = Importtabelle::AnzahlBuchungsspalten; s < std::min(tabelle_.Spaltenanzahl(), Importtabelle::AnzahlBuchungsspalten + 6); ++s)
            TDBGrid1->Split(1)->resizeColumnToContents(s);
    TDBGrid1->Split(0)->viewport()->update();
    TDBGrid1->Split(1)->viewport()->update();
}

void ImportKontoauszug::AnzeigeformatAnwenden(int format)
{
    QTableView* links = TDBGrid1->Split(0);
    const int w = std::max(TDBGrid1->width(), 400);
    auto linksBreite = [&] {
        int b = links->verticalHeader()->width() + 4;
        for (int s = 0; s < Importtabelle::AnzahlBuchungsspalten; ++s)
            if (!links->isColumnHidden(s))
                b += links->columnWidth(s);
        return b;
    };
    if (format == 1) {
        TDBGrid1->Teiler()->setSizes({w / 2, w - w / 2});
    } else if (format == 2) {
        links->setColumnWidth(Importtabelle::Text, int(w * (Check1[6]->isChecked() ? 0.3 : 0.38)));
        const int l = std::min(linksBreite(), w - 40);
        TDBGrid1->Teiler()->setSizes({l, w - l});
    } else {
        ImportspaltenEinrichten();
        const int l = std::min(linksBreite(), w - 40);
        TDBGrid1->Teiler()->setSizes({l, w - l});
    }
}

void ImportKontoauszug::WortlistenbreitenSetzen()
{
    // A fifth, a half and a fifth of the grid's width.
    const int w = TDBGrid2->viewport()->width();
    TDBGrid2->setColumnWidth(0, w / 5);
    TDBGrid2->setColumnWidth(1, w / 2);
    TDBGrid2->setColumnWidth(2, w / 5);
}

void ImportKontoauszug::BelegnummernVergeben()
{
    ::BelegnummernVergeben(tabelle_, StartbelegNr->text(), Check1[7]->isChecked());
    modell_->Neu();
}

bool ImportKontoauszug::ZeileFehlerhaft(int z) const
{
    const auto d = ZelleAlsDatum(tabelle_.Wert(z, Importtabelle::Datum));
    if (!d || d->dateOnly() < jahrVon_ || d->dateOnly() > jahrBis_)
        return true;
    const QString geg = tabelle_.Zellentext(z, Importtabelle::GegKto).trimmed();
    if (geg.isEmpty() || !konten_.contains(geg.toUpper()))
        return true;
    const QString ust = tabelle_.Zellentext(z, Importtabelle::UStKto).trimmed();
    if (!ust.isEmpty() && !konten_.contains(ust.toUpper()))
        return true;
    return !ZelleAlsBetrag(tabelle_.Wert(z, Importtabelle::Soll)) || !ZelleAlsBetrag(tabelle_.Wert(z, Importtabelle::Haben));
}

void ImportKontoauszug::FehlerfarbeSetzen(const QColor& farbe)
{
    fehlerfarbe_ = farbe;
    QPalette p = Fehlerfarbe->palette();
    p.setColor(QPalette::ButtonText, farbe);
    Fehlerfarbe->setPalette(p);
    Fehlerfarbe->setStyleSheet(QStringLiteral("color: %1;").arg(farbe.name()));
    if (modell_ && modell_->Sofortprüfung)
        ImportspaltenEinrichten();
}

void ImportKontoauszug::fehlerfarbeWählen()
{
    comdlg::ColorViewDLG d;
    d.setOwner(this);
    d.setExView(true);
    d.setColor(ZuOle(fehlerfarbe_));
    if (d.Show())
        FehlerfarbeSetzen(AusOle(d.Color()));
    Fehlerfarbe->setFocus();
}

void ImportKontoauszug::ordnerWählen()
{
    comdlg::mBrowseDialog d;
    d.setBrowseStartDir(importverzeichnis_);
    d.setBrowseTitel(QStringLiteral("Bitte wählen Sie das Importlaufwerk/Verzeichnis aus\r\nAlte Einstellung: ") + importverzeichnis_,
                     QStringLiteral("Importlaufwerk einstellen"), this);
    if (d.Show())
        ImportverzeichnisSetzen(d.ReturnPath());
}

void ImportKontoauszug::statusHilfe(const QString& text)
{
    Statustext(text);
}

QString ImportKontoauszug::Tabellendatei() const
{
    return ImporttabellenDatei(Programm().Datenverzeichnis, Importformat->currentIndex(), OffenerMandant().AktuellerMandant);
}

void ImportKontoauszug::TabelleSpeichern(bool mitMeldung)
{
    if (tabelle_.Zeilenanzahl() == 0) {
        if (mitMeldung)
            MsgBox(QStringLiteral("Es sind momentan keine Buchungszeilen vorhanden!"), vbOKOnly, Titel);
        return;
    }
    if (mitMeldung)
        TDBGrid1->Split(0)->setFocus();  // a pending cell edit goes into the table
    QString fehler;
    if (ImporttabelleSpeichern(tabelle_, Tabellendatei(), fehler))
        TabelleGeändert = false;
    else
        MsgBox(fehler, vbExclamation, Titel);
}

void ImportKontoauszug::TabelleEinlesen(bool mitMeldung)
{
    if (!QFile::exists(Tabellendatei())) {
        if (mitMeldung)
            MsgBox(QStringLiteral("Es ist momentan keine gespeicherte Import-Tabelle vorhanden!"), vbOKOnly, Titel);
        return;
    }
    QString fehler;
    if (!ImporttabelleLaden(tabelle_, Tabellendatei(), fehler)) {
        MsgBox(fehler, vbExclamation, Titel);
        return;
    }
    kontenLaden();
    modell_->Neu();
    gitterEinrichten();
    TabelleGeändert = false;
}

void ImportKontoauszug::ImportDurchführen()
{
    if (QTableView* v = TDBGrid1->Split(0); ZelleInBearbeitung(v))
        v->setFocus();
    Buchungsangaben a;
    a.Bankkonto = Finanzkonto->currentData().toString();
    if (a.Bankkonto.isEmpty() && Finanzkonto->currentIndex() < 0)
        a.Bankkonto = Finanzkonto->currentText().trimmed().section(u' ', 0, 0);
    a.StapelNr = Variant(int16_t(StapelNr->value()));
    a.StartbelegNr = StartbelegNr->text();
    a.DateiLöschen = Check1[0]->isChecked();
    a.BelegkreisAktualisieren = Check1[1]->isChecked();
    a.Importverzeichnis = importverzeichnis_;
    if (File1->currentItem() && File1->currentRow() >= 0)
        a.Dateiname = File1->currentItem()->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Buchungsergebnis e = KontoauszugBuchen(tabelle_, a);
    QApplication::restoreOverrideCursor();
    modell_->Neu();
    if (e.Meldung >= 3 && e.Meldung != 5 && e.Meldung != 6)
        ImportspaltenEinrichten();
    if (!e.Text.isEmpty())
        MsgBox(e.Text, vbOKOnly, e.Meldung == 6 ? QString() : Titel);
    switch (e.Fokusziel) {
    case Buchungsergebnis::Fokus::Bankkonto: Finanzkonto->setFocus(); break;
    case Buchungsergebnis::Fokus::Importformat: Importformat->setFocus(); break;
    case Buchungsergebnis::Fokus::Tabelle: TDBGrid1->Split(0)->setFocus(); break;
    case Buchungsergebnis::Fokus::Abbruch: Command1[0]->setFocus(); break;
    default: break;
    }
    if (e.Festgeschrieben) {
        if (e.AlleGebucht) {
            TabelleGeändert = false;
            close();
        } else {
            // Lines skipped for a locked month or a failed posting stay, with every edit on them.
            TabelleGeändert = true;
            gitterEinrichten();
        }
    }
}

void ImportKontoauszug::ZeilenLöschen()
{
    QTableView* v = TDBGrid1->Split(0);
    QList<int> zeilen;
    for (const QModelIndex& i : v->selectionModel()->selectedRows())
        zeilen.append(i.row() + 1);
    if (zeilen.isEmpty() && v->currentIndex().isValid())
        zeilen.append(v->currentIndex().row() + 1);
    if (zeilen.isEmpty())
        return;
    std::sort(zeilen.begin(), zeilen.end(), std::greater<>());
    for (int z : zeilen)
        tabelle_.ZeileEntfernen(z);
    TabelleGeändert = true;
    BelegnummernVergeben();
    v->clearSelection();
}

void ImportKontoauszug::TabellenPopup()
{
    const bool leer = tabelle_.Zeilenanzahl() == 0;
    const bool markiert = !TDBGrid1->Split(0)->selectionModel()->selectedRows().isEmpty();
    const QString aus = QStringLiteral("1");
    const QStringList einträge{
        QStringLiteral("Aktuelle Tabelle speichern;Sichern;") + (leer ? aus : QString()),
        QStringLiteral("Gespeicherte Tabelle einlesen;Rücksichern;") + (QFile::exists(Tabellendatei()) ? QString() : aus),
        QString(),
        (markiert ? QStringLiteral("Markierte Zeile(n) löschen") : QStringLiteral("Aktuelle Zeile löschen")) + QStringLiteral(";Löschen;") +
            (leer ? aus : QString()),
        QString(),
        QStringLiteral("Abbruch;Ende"),
    };
    switch (PopupAuswahl(einträge, true, nullptr, QStringLiteral("Tabellen-Funktionen"), 0, 0)) {
    case 1: TabelleSpeichern(false); break;
    case 2: TabelleEinlesen(false); break;
    case 4: ZeilenLöschen(); break;
    default: break;
    }
}

void ImportKontoauszug::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, 146);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        Command1[0]->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool ZelleInBearbeitung(const QAbstractItemView* v)
{
    const QWidget* f = QApplication::focusWidget();
    return f && f != v->viewport() && v->viewport()->isAncestorOf(f);
}

void ImportKontoauszugRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("ImportKontoauszug"), [](const Fensteraufruf&) -> QWidget* {
        return new ImportKontoauszug;
    });
}
