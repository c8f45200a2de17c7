/*
 * Shows the protocolled changes and deletions of one kind of master data in three grids and lets
 * the user set a record back, restore a deletion, export, erase or print. The recordsets live in
 * Zustand, and each grid index stands for one of them: 0 master records, 1 changes, 2 deletions.
 * Moving in the master grid reloads the changes. The grids keep their own current row, so an
 * action first copies their bookmarks to the recordsets, then works on Zustand, binds the affected
 * grids again and refreshes the buttons through Seitenwechsel.
 */
#include "admin/fenster/Protokollierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"
#include "platform/ui/fenster/Tastatur.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "ui/Fensterregister.h"
#include "ui/GridAllgemein.h"
#include "reports/Reportnamen.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// The spelling is part of the stored setting: with another one the window would no longer find the
// choice saved earlier and would fall back to the default.
const QString SynchronSchlüssel = QStringLiteral("ProkollierungSnychronScrollen");

QString indexname(const char* name, int i) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(i); }

QString knopftext(int seite)
{
    return seite == 0 ? S(u"Auf den Stand der markierten Änderung zurücksetzen") : S(u"Die markierte Löschung als neuen Datensatz hinzufügen");
}

// A null, closed or failing recordset counts as empty, so the button states can be worked out at
// any time without handling a DAO error.
bool hatZeilen(const dao::RecordsetPtr& rs)
{
    try {
        return rs && rs->IsOpen() && rs->RecordCount() > 0;
    } catch (const dao::Fehler&) {
        return false;
    }
}

}  // namespace

// The order matters: aufbauen creates the grids, ProtokollÖffnen fills Zustand, and only then can
// binden connect the two. Without an open client Zustand keeps its initial state and the window
// still opens.
Protokollierung::Protokollierung(const QFont& schrift, int16_t art, const QString& schlüssel, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Protokollierung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    aufbauen();

    const QString bilder = Programm().Grafikverzeichnis;
    setWindowIcon(Bild(bilder, QStringLiteral("Protokoll"), 32));
    if (dao::Database* db = OffenerMandant().MandantDatenbank.get())
        ProtokollÖffnen(*db, art, schlüssel, Zustand);
    setWindowTitle(QStringLiteral("Protokollierung ") + Zustand.Art.Basistabelle);
    // Without a stored value the default "1" applies, so synchronous scrolling is on until the
    // user switches it off.
    Check1->setChecked(EinstellungLesen(SynchronSchlüssel, Variant(QStringLiteral("1"))).toInt() != 0);

    setFont(schrift);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(schrift);

    C1Tab1->setTabIcon(0, Bild(bilder, S(u"Ändern"), 32));
    C1Tab1->setTabIcon(1, Bild(bilder, S(u"Löschen"), 32));
    C1Tab1->tabBar()->setCursor(Qt::PointingHandCursor);
    const int größe = Optionen().IconFensterToolbarKlein ? 16 : 32;
    // Index 1 is left out because the action button changes its icon with the page; Seitenwechsel
    // sets it.
    const std::pair<int, const char16_t*> bildnamen[] = {{0, u"Schließen"}, {2, u"Export"}, {3, u"Löschen"}, {4, u"Drucken"}};
    for (const auto& [i, name] : bildnamen)
        Command1[size_t(i)]->setIcon(Bild(bilder, S(name), größe));

    for (int i = 0; i < 3; ++i)
        binden(i);
    // Remembers the record whose versions are already loaded, so that a mere column change in the
    // master grid does not read them again.
    geladenFür_ = TDBGrid1[0]->Bookmark();
    // The record asked for in view.
    TDBGrid1[0]->scrollTo(TDBGrid1[0]->currentIndex(), QAbstractItemView::PositionAtCenter);
    // Called directly because the first page became current before aufbauen connected
    // currentChanged; without it the action button would have no text or icon yet.
    Seitenwechsel(0);
    resize(900, 620);
    FensterPosition(this, false, false, 90, false, false);
}

void Protokollierung::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    C1Elastic1[0] = new QWidget(this);
    C1Elastic1[0]->setObjectName(indexname("C1Elastic1", 0));
    haupt->addWidget(C1Elastic1[0]);
    auto* ganz = new QVBoxLayout(C1Elastic1[0]);
    ganz->setContentsMargins(0, 0, 0, 0);

    C1Tab1 = new QTabWidget(C1Elastic1[0]);
    C1Tab1->setObjectName(QStringLiteral("C1Tab1"));
    for (int i = 1; i <= 2; ++i) {
        C1Elastic1[size_t(i)] = new QWidget(C1Tab1);
        C1Elastic1[size_t(i)]->setObjectName(indexname("C1Elastic1", i));
    }
    C1Tab1->addTab(C1Elastic1[1], S(u"&1-Änderungen"));
    C1Tab1->addTab(C1Elastic1[2], S(u"&2-Löschungen"));
    ganz->addWidget(C1Tab1, 1);

    for (int i = 0; i < 3; ++i) {
        // Grids 0 and 1 share the first page, grid 2 stands on the second: i = 0 and 1 give
        // C1Elastic1[1], i = 2 gives C1Elastic1[2].
        auto* g = new TDBGrid(C1Elastic1[i == 2 ? 2 : 1]);
        g->setObjectName(indexname("TDBGrid1", i));
        g->AllowUpdate = false;
        g->TabAction = 0;
        g->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
        g->setFocusPolicy(Qt::StrongFocus);
        TDBGrid1[size_t(i)] = g;
    }
    TDBGrid1[1]->SetCaption(S(u"Änderungen"));
    TDBGrid1[2]->SetCaption(S(u"Löschungen"));

    // The null entry at index 1 is the action button, whose text and tool tip depend on the page.
    const char16_t* texte[5] = {u"Schließen", nullptr, u"Export (DSGVO)", u"Löschen (DSGVO)", u"Drucken"};
    const char16_t* tips[5] = {u"Schließt das Fenster", nullptr,
                               u"Exportiert die gespeicherten Daten inklusive der protokollierten Änderungen in eine CSV-Datei zur "
                               u"Weitergabe nach DSGVO",
                               u"Löscht die gelöschten Daten aus den Protokolldaten, z.B. um der Löschpflicht nach DSGVO nachzukommen",
                               u"Reportausgabe für die Protokolldaten"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(texte[i] ? S(texte[i]) : QString(), this);
        b->setObjectName(indexname("Command1", i));
        if (tips[i])
            b->setToolTip(S(tips[i]));
        // In a QDialog push buttons are auto-default and would react to Enter; here Enter is meant
        // to move on to the next control.
        b->setAutoDefault(false);
        Command1[size_t(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Knopf(i); });
    }
    Check1 = new QCheckBox(QStringLiteral("Synchron scrollen"), C1Elastic1[1]);
    Check1->setObjectName(QStringLiteral("Check1"));

    // Page 1: the records over their versions, at the foot the check box, export and print.
    auto* s1 = new QVBoxLayout(C1Elastic1[1]);
    s1->addWidget(TDBGrid1[0], 1);
    s1->addWidget(TDBGrid1[1], 2);
    auto* fuß1 = new QHBoxLayout;
    fuß1->addWidget(Check1);
    fuß1->addStretch(1);
    fuß1->addWidget(Command1[2]);
    fuß1->addStretch(1);
    fuß1->addWidget(Command1[4]);
    s1->addLayout(fuß1);
    // Page 2: the deletions, at the foot the erasure.
    auto* s2 = new QVBoxLayout(C1Elastic1[2]);
    s2->addWidget(TDBGrid1[2], 1);
    auto* fuß2 = new QHBoxLayout;
    fuß2->addStretch(1);
    fuß2->addWidget(Command1[3]);
    s2->addLayout(fuß2);
    // Below the pages: the action button over most of the width, "Schließen" on the right.
    auto* unten = new QHBoxLayout;
    unten->addWidget(Command1[1], 4);
    unten->addWidget(Command1[0], 1);
    ganz->addLayout(unten);

    // Each call puts its second widget directly behind its first, so the chain has to be built
    // from front to back. It runs across both pages and ends at the two buttons below them.
    setTabOrder(C1Tab1, TDBGrid1[0]);
    setTabOrder(TDBGrid1[0], TDBGrid1[1]);
    setTabOrder(TDBGrid1[1], Check1);
    setTabOrder(Check1, Command1[2]);
    setTabOrder(Command1[2], Command1[4]);
    setTabOrder(Command1[4], TDBGrid1[2]);
    setTabOrder(TDBGrid1[2], Command1[3]);
    setTabOrder(Command1[3], Command1[1]);
    setTabOrder(Command1[1], Command1[0]);

    // The signals are connected after the pages and grids exist, because the handlers use the
    // grids, the check box and the buttons without testing for null.
    connect(C1Tab1, &QTabWidget::currentChanged, this, [this](int seite) { Seitenwechsel(seite); });
    connect(TDBGrid1[0], &TDBGrid::RowColChange, this, [this] { StammsatzBewegt(); });
    for (int i : {0, 1})
        connect(TDBGrid1[size_t(i)]->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, i] { synchronScrollen(i); });
    for (int i : {1, 2})
        connect(TDBGrid1[size_t(i)], &TDBGrid::MouseUpEvent, this, [this, i](int knopf, QPoint) {
            if (knopf == int(Qt::RightButton))
                Tabellenmenü(i);
        });
    // Comes last so that the filter reaches every child created above. A widget added after this
    // point would miss the F1 and Enter handling unless it gets the filter too.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Connects one grid to its recordset and is called again whenever that recordset was reloaded or
// changed. The array order has to match the grid indices.
void Protokollierung::binden(int grid)
{
    const dao::RecordsetPtr quellen[3] = {Zustand.Stammsätze, Zustand.Änderungen, Zustand.Löschungen};
    TDBGrid& g = *TDBGrid1[size_t(grid)];
    // The columns are set up once; a new recordset keeps the layout.
    const bool ersteBindung = g.SpaltenAnzahl() == 0;
    g.DatenQuelleSetzen(quellen[grid]);
    if (ersteBindung && quellen[grid])
        spaltenEinrichten(grid);
    // The current row is the source's, in the key column.
    g.PositionAusDatenQuelle();
    // A missing key field or a grid without a current row gives a negative value; the column is
    // then left as it is.
    const int schlüssel = g.SpaltenIndex(Zustand.Art.Schlüsselfeld);
    if (schlüssel >= 0 && g.Row() >= 0)
        g.SetCol(schlüssel);
}

void Protokollierung::spaltenEinrichten(int grid)
{
    TDBGrid& g = *TDBGrid1[size_t(grid)];
    g.ClearFields();
    // Moves a field to a display position and returns its column index, negative if the source
    // lacks the field, so callers can skip it. The indices are still used after further moves, so
    // SetOrder must change the display place and not the index.
    const auto position = [&](const QString& feld, int stelle) {
        const int i = g.SpaltenIndex(feld);
        if (i >= 0)
            g.SetOrder(i, stelle);
        return i;
    };
    const int schlüssel = position(Zustand.Art.Schlüsselfeld, 0);
    const int durch = position(S(u"Geändert_durch"), 1);
    const int am = position(S(u"Geändert_am"), 2);
    for (int i : {schlüssel, durch})
        if (i >= 0)
            g.Columns(i).Merge = 1;
    if (durch >= 0)
        g.Columns(durch).Width = 1800;
    if (am >= 0)
        g.Columns(am).Alignment = 0;
    // The master grid is skipped here. The deletion time gets position 3 in both protocol grids
    // but is visible in grid 2 alone, while the running number goes to the end and stays hidden.
    if (grid > 0) {
        const int gelöscht = position(S(u"Gelöscht_am"), 3);
        if (gelöscht >= 0) {
            g.Columns(gelöscht).Alignment = 0;
            g.Columns(gelöscht).Merge = 1;
            g.Columns(gelöscht).Visible = grid == 2;
        }
        const int lfd = position(QStringLiteral("LfdNr"), g.SpaltenAnzahl() - 1);
        if (lfd >= 0)
            g.Columns(lfd).Visible = false;
    }
    // This pass goes by field type and runs after the settings by name, so it wins where both
    // touch a column: a date field ends with width 2300 whatever was set before.
    for (int i = 0; i < g.SpaltenAnzahl(); ++i) {
        TDBSpalte& s = g.Columns(i);
        switch (g.FeldTyp(i)) {
        case dao::dbCurrency:
            s.NumberFormat = OffenerMandant().Zahlenformate[0];
            s.Alignment = 1;
            break;
        case dao::dbDate:
            s.Alignment = 0;
            s.Width = 2300;   // date and time
            break;
        case dao::dbBoolean:
            s.Alignment = 2;
            s.ValueItems.Presentation = 4;
            break;
        default:
            break;
        }
    }
    g.SpaltenAnwenden();
}

// Besides page changes this runs after each reload and action, to bring the buttons in line with
// the current row counts. An index such as -1, which a tab widget reports without a current page,
// is ignored.
void Protokollierung::Seitenwechsel(int seite)
{
    if (seite < 0 || seite > 1)
        return;
    QPushButton* aktion = Command1[1];
    aktion->setIcon(Bild(Programm().Grafikverzeichnis, seite == 0 ? S(u"Ändern") : S(u"Neu"), 16));
    aktion->setText(knopftext(seite));
    aktion->setToolTip(knopftext(seite));
    // Setting back needs a version and a master record, restoring needs just a deletion. With
    // three versions but no master record the button is disabled on page 0; with one deletion and
    // no master record it is enabled on page 1.
    aktion->setEnabled(hatZeilen(seite == 0 ? Zustand.Änderungen : Zustand.Löschungen) && (seite == 1 || hatZeilen(Zustand.Stammsätze)));
    const bool personen = Zustand.Art.Art == 6;
    Command1[2]->setVisible(personen);
    Command1[3]->setVisible(personen);
    Command1[2]->setEnabled(hatZeilen(Zustand.Stammsätze));
    Command1[3]->setEnabled(hatZeilen(Zustand.Löschungen));
    Command1[4]->setEnabled(hatZeilen(Zustand.Änderungen));
}

// Follows the master grid: puts the recordset on the grid's row, reads that record's versions,
// binds them and updates the buttons. RowColChange also arrives for column moves, hence the
// comparison with geladenFür_.
void Protokollierung::StammsatzBewegt()
{
    if (!Zustand.Stammsätze || !OffenerMandant().MandantDatenbank)
        return;
    const QByteArray marke = TDBGrid1[0]->Bookmark();
    if (marke.isEmpty())
        return;
    if (marke == geladenFür_)
        return;   // only the column changed
    try {
        Zustand.Stammsätze->SetBookmark(marke);
    } catch (const dao::Fehler&) {
        return;
    }
    // Set only after the recordset has accepted the bookmark; after a failure the old value stays,
    // and the next move to this row tries again.
    geladenFür_ = marke;
    ÄnderungenNeuLaden(*OffenerMandant().MandantDatenbank, Zustand);
    binden(1);
    Seitenwechsel(C1Tab1->currentIndex());
}

// Aligns the two grids of the first page by field name, since their columns can differ in number
// and order. The partner is 1 - von, so 0 scrolls 1 and 1 scrolls 0. A field the partner lacks
// leaves it where it is.
void Protokollierung::synchronScrollen(int von)
{
    if (synchron_ || !Check1->isChecked())
        return;
    TDBGrid& quelle = *TDBGrid1[size_t(von)];
    TDBGrid& ziel = *TDBGrid1[size_t(1 - von)];
    const int links = quelle.LeftCol();
    if (links < 0)
        return;
    // The other grid shows the same field at its left edge.
    const int spalte = ziel.SpaltenIndex(quelle.Columns(links).DataField);
    if (spalte < 0)
        return;
    // SetLeftCol moves the partner's scroll bar, whose signal calls this method again for the
    // opposite direction; the flag ends that echo at once.
    synchron_ = true;
    ziel.SetLeftCol(spalte);
    synchron_ = false;
}

// Puts the three recordsets on the rows the user sees, which the actions on Zustand depend on. A
// grid without a bookmark leaves its recordset alone; a DAO error returns false, and Knopf then
// does nothing.
bool Protokollierung::zustandAusGrids()
{
    try {
        const std::pair<int, dao::RecordsetPtr> paare[] = {{0, Zustand.Stammsätze}, {1, Zustand.Änderungen}, {2, Zustand.Löschungen}};
        for (const auto& [i, rs] : paare) {
            const QByteArray marke = TDBGrid1[size_t(i)]->Bookmark();
            if (rs && !marke.isEmpty())
                rs->SetBookmark(marke);
        }
    } catch (const dao::Fehler&) {
        return false;
    }
    return true;
}

void Protokollierung::Knopf(int index)
{
    dao::Database* db = OffenerMandant().MandantDatenbank.get();
    // Closing and printing are handled before the database check, so the window can be closed
    // without an open client.
    if (index == 0) {
        accept();
        return;
    }
    if (index == 4) {
        Drucken();
        return;
    }
    if (!db || !zustandAusGrids())
        return;
    const int seite = C1Tab1->currentIndex();
    if (index == 1 && seite == 0) {
        TDBGrid& änderungen = *TDBGrid1[1];
        // Time, user and master bookmark are read before the set-back, because the grids are bound
        // again afterwards and may then stand on another row.
        const QByteArray marke = änderungen.Bookmark();
        const QString am = änderungen.CellText(änderungen.SpaltenIndex(S(u"Geändert_am")), marke);
        const QString durch = änderungen.CellText(änderungen.SpaltenIndex(S(u"Geändert_durch")), marke);
        const QByteArray stamm = TDBGrid1[0]->Bookmark();
        if (AufÄnderungZurücksetzen(Zustand, am, durch)) {
            stammGeändert_ = true;
            // The record with its new values, and its versions with the one just replaced.
            binden(0);
            // binden(0) takes the position from the recordset, so the user's record is selected
            // again before its versions are reloaded and shown.
            TDBGrid1[0]->SetBookmark(stamm);
            ÄnderungenNeuLaden(*db, Zustand);
            binden(1);
        }
    } else if (index == 1) {
        if (LöschungZurücknehmen(*db, Zustand)) {
            stammGeändert_ = true;
            for (int i = 0; i < 3; ++i)
                binden(i);
            // The bookmark is taken anew after binding, so that the next column move is not
            // mistaken for a change of record.
            geladenFür_ = TDBGrid1[0]->Bookmark();
            TDBGrid1[0]->PositionAusDatenQuelle();
        }
    } else if (index == 2) {
        KundendatenExportieren(*db, Zustand, Programm().Datenverzeichnis);
    } else if (index == 3) {
        if (LöschungAusProtokollEntfernen(*db, Zustand))
            binden(2);
    }
    // The action may have changed the row counts: if the last deletion has gone, the restore and
    // erase buttons must be disabled.
    Seitenwechsel(seite);
}

// Repeats the report choice as long as the user opens the designer; a normal output or a cancel
// ends the loop.
void Protokollierung::Drucken()
{
    if (!Zustand.Stammsätze || !Zustand.Änderungen)
        return;
    Druckparameter& dp = DruckParameter();
    for (;;) {
        // Set on each pass, because the selection works on the same shared parameters that are
        // read again below.
        dp.Kontenauswahl = false;
        dp.AlleReportarten = false;
        dp.Reportart = 2;
        bool abbruch = false;
        ReportAuswahl(ProtokollReportname(Zustand.Art.Protokolltabelle()), abbruch);
        if (abbruch)
            break;
        // The report variables come from the current master record, so the recordset has to be
        // moved to the grid's row first.
        zustandAusGrids();
        Variablenliste variablen = ProtokollDruckvariablen(*Zustand.Stammsätze);
        ReportMandantVariablen(variablen);
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(Zustand.Änderungen.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, variablen,
                      kopien, windowTitle(), nullptr, QString());
        dp.Kopienanzahl = kopien;
        if (!dp.DesignerAufrufen)
            break;
    }
    Statustext(QString());
}

void Protokollierung::Tabellenmenü(int grid)
{
    const int wahl = PopupAuswahl({QStringLiteral("Tabelle ausdrucken;Drucken"), QString(), QStringLiteral("Abbruch;Ende")}, true, this,
                                  QStringLiteral("Tabellen-Funktionen"), 0, 0);
    // Entry 1 is the print command; another result closes the menu without effect. The grid's
    // caption, set in aufbauen, goes along with the table.
    if (wahl == 1)
        TabelleDrucken(*TDBGrid1[size_t(grid)], TDBGrid1[size_t(grid)]->Caption());
}

// Catches F1 and Enter before the focused child sees them; returning true stops further handling.
// With Shift, Ctrl or Alt held, the key takes its normal way.
bool Protokollierung::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && isAncestorOf(static_cast<QWidget*>(o))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
            HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, HilfeKontext);
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            TabSenden();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Button, Escape and close box all end in done, so the check box is saved here for each way of
// closing. gespeichert_ prevents a second write if done runs again.
void Protokollierung::done(int r)
{
    if (!gespeichert_) {
        gespeichert_ = true;
        EinstellungSchreiben(SynchronSchlüssel, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QDialog::done(r);
}

void ProtokollierungRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("Protokollierung"), [](const Fensteraufruf& aufruf) -> QWidget* {
        // Missing entries are tolerated: without "Schrift" the application font is used, without
        // "StammArt" the kind is 0, and without "Schlüssel" the key is an empty string.
        const QVariantMap d = aufruf.Daten.toMap();
        const QFont schrift = d.contains(QStringLiteral("Schrift")) ? d.value(QStringLiteral("Schrift")).value<QFont>() : QApplication::font();
        return new Protokollierung(schrift, int16_t(d.value(QStringLiteral("StammArt")).toInt()), d.value(S(u"Schlüssel")).toString(),
                                   aufruf.Hauptfenster);
    });
}
