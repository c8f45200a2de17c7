// The window of the journal backup and restore.
#include "yearend/fenster/JournalSicherung.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "comdlg/Dialoge.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Benennung.h"
#include "ui/Hauptfensterdienst.h"
#include "ui/datsuche.h"
#include "ui/Fensterhilfen.h"
#include "ui/Tabfolge.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString KeineSuchanfrage = QStringLiteral("Keine Suchanfrage ausgewählt");

// Does nothing when HauptfensterdienstHolen returns null, so callers can report status without
// checking for a main window themselves.
void Status(const QString& text)
{
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        h->StatustextSetzen(text);
}

// The columns the preview shows: field and caption.
const std::pair<const char*, const char*> Vorschauspalten[] = {
    {"Belegdatum", "Belegdatum"}, {"Belegnummer", "Belegnummer"}, {"Identnummer", "Identnummer"},
    {"BuchungText", "Buchungstext"}, {"SollKto", "Soll-Konto"}, {"Sollbetrag", "Soll-Betrag"},
    {"HabenKto", "Haben-Konto"}, {"Habenbetrag", "Haben-Betrag"}, {"UmsatzsteuerKto", "USt-Konto"},
    {"UmsatzsteuerBetrag", "USt-Betrag"}};

}  // namespace

// One dialog serves both directions, and sichern_ fixes which one for its lifetime. The controls
// are built first, then adapted to the mode, then filled. The fill order matters: the path and the
// date range must be in place before SicherungsdatenLaden reads them. A backup shows its rows from
// the open client straight away. A restore first loads an empty selection here and reads the
// backup file only once Aktivieren has run.
JournalSicherung::JournalSicherung(bool sichern, QWidget* parent) : QDialog(parent), sichern_(sichern)
{
    setObjectName(QStringLiteral("JournalSicherung"));
    setWindowTitle(sichern ? QStringLiteral("Journal-Sicherung") : QStringLiteral("Journal-RückSicherung"));
    setWindowIcon(Bild(Programm().Grafikverzeichnis, sichern ? QStringLiteral("JournalSichern") : QStringLiteral("JournalRücksichern"), 32));
    setModal(true);
    // Stays on through the whole construction; the matching Sanduhr(false) is the last statement
    // of SicherungsdatenLaden, which is called near the end of this constructor.
    Sanduhr(true);

    TDBGrid1 = Benannt(new TDBGrid(this), QStringLiteral("TDBGrid1"));
    for (const auto& [feld, titel] : Vorschauspalten) {
        const int i = TDBGrid1->AddColumn(QString::fromUtf8(feld), QString::fromUtf8(titel));
        const QString name = QString::fromUtf8(feld);
        // Matches the fields Sollbetrag, Habenbetrag and UmsatzsteuerBetrag. They take the
        // client's first number format, or "Standard" when that one is empty.
        if (name.endsWith(QStringLiteral("betrag"), Qt::CaseInsensitive) || name.endsWith(QStringLiteral("Betrag")))
            TDBGrid1->Columns(i).NumberFormat = OffenerMandant().Zahlenformate[0].isEmpty() ? QStringLiteral("Standard")
                                                                                           : OffenerMandant().Zahlenformate[0];
    }
    TDBGrid1->SpaltenAnwenden();
    TDBGrid1->AlternatingRowStyle = true;

    NrSuchvorlage = Benannt(new QComboBox(this), QStringLiteral("NrSuchvorlage"));
    NrSuchvorlage->setToolTip(QStringLiteral("Aufruf einer gespeicherten Suchanfrage"));
    NrSuchvorlage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    NrSuchvorlage->setMinimumContentsLength(28);
    // The position is the button's meaning throughout the class: 0 closes, 1 runs the backup or
    // restore, 2 picks the file, 3 opens the search. Both arrays and the connects below have to
    // keep this order.
    const char* knöpfe[] = {"Abbruch", "Sichern", "Auswählen...", "Suche-F3"};
    const char* tipps[] = {"Abbruch und Fenster schließen", "Sicherung durchführen", "Sicherungsdatei auswählen", "Suchfunktionen aufrufen"};
    for (int i = 0; i < 4; ++i) {
        Command1[size_t(i)] = Benannt(new QPushButton(QString::fromUtf8(knöpfe[i]), this), QStringLiteral("Command1(%1)").arg(i));
        Command1[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
        // In a QDialog, Enter in another field can press an auto-default button. Switching that
        // off keeps Enter from starting a backup or restore by accident.
        Command1[size_t(i)]->setAutoDefault(false);
        Command1[size_t(i)]->installEventFilter(this);
    }
    // The event filter on this field and on the two dates reloads the preview when one of them is
    // left with a changed value.
    NrVonBis = Benannt(new QLineEdit(this), QStringLiteral("NrVonBis"));
    NrVonBis->setToolTip(QStringLiteral("Von-Bis-Selektion"));
    NrVonBis->setMinimumWidth(90);
    NrVonBis->installEventFilter(this);
    for (int i = 0; i < 2; ++i) {
        VonBisDatum[size_t(i)] = Benannt(new TDBDate(this), QStringLiteral("VonBisDatum(%1)").arg(i));
        VonBisDatum[size_t(i)]->installEventFilter(this);
        VonBisDatum[size_t(i)]->setMinimumWidth(100);
        DatumsfehlerMelden(*VonBisDatum[size_t(i)]);
    }
    C1Elastic1 = Benannt(new QGroupBox(QStringLiteral("Aktuell eingestellte Sicherungsdatei"), this), QStringLiteral("C1Elastic1(1)"));
    Sicherungsdatei = Benannt(new QLabel(C1Elastic1), QStringLiteral("Sicherungsdatei"));
    Sicherungsdatei->setToolTip(QStringLiteral("Diese Datei wird als Sicherungdatei verwendet"));
    Sicherungsdatei->setWordWrap(true);
    DateiStatus = Benannt(new QLabel(QStringLiteral("Nicht vorhanden\nBitte auswählen"), C1Elastic1), QStringLiteral("DateiStatus"));
    DateiStatus->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    DateiStatus->setToolTip(Sicherungsdatei->toolTip());
    // Starts hidden and stays so for a backup; SicherungsdateiAnzeigen shows it in restore mode
    // when the file is missing.
    DateiStatus->hide();
    SSDBOptSet1 = Benannt(new QGroupBox(this), QStringLiteral("SSDBOptSet1(0)"));
    SSDBOptSet1->setToolTip(QStringLiteral("Sicherungsoptionen"));
    Option[0] = Benannt(new QRadioButton(QStringLiteral("Sicherungsdatei neu erzeugen"), SSDBOptSet1), QStringLiteral("SSDBOptSet1(0).Option(0)"));
    Option[1] = Benannt(new QRadioButton(QStringLiteral("An bestehende Sicherung anfügen"), SSDBOptSet1), QStringLiteral("SSDBOptSet1(0).Option(1)"));
    // Preselected for both modes. The restore branch further down changes just the captions, so
    // there the default choice is the one that deletes the data before restoring.
    Option[0]->setChecked(true);

    // Layout.
    auto* auswahl = new QHBoxLayout;
    auto* l1 = new QLabel(QStringLiteral("&Gespeicherte Suchanfrage"), this);
    l1->setBuddy(NrSuchvorlage);
    auswahl->addWidget(l1);
    auswahl->addWidget(NrSuchvorlage, 1);
    auswahl->addWidget(Command1[3]);
    auswahl->addWidget(new QLabel(QStringLiteral("Von - Bis BelegNr"), this));
    auswahl->addWidget(NrVonBis);
    auto* l2 = new QLabel(QStringLiteral("V&on-Datum"), this);
    l2->setBuddy(VonBisDatum[0]);
    auswahl->addWidget(l2);
    auswahl->addWidget(VonBisDatum[0]);
    auto* l3 = new QLabel(QStringLiteral("Bis-Datu&m"), this);
    l3->setBuddy(VonBisDatum[1]);
    auswahl->addWidget(l3);
    auswahl->addWidget(VonBisDatum[1]);
    auto* datei = new QHBoxLayout(C1Elastic1);
    datei->addWidget(Sicherungsdatei, 1);
    datei->addWidget(DateiStatus);
    datei->addWidget(Command1[2]);
    auto* optionen = new QVBoxLayout(SSDBOptSet1);
    optionen->addWidget(Option[0]);
    optionen->addWidget(Option[1]);
    auto* unten = new QHBoxLayout;
    unten->addWidget(SSDBOptSet1);
    unten->addStretch(1);
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(TDBGrid1, 1);
    haupt->addLayout(auswahl);
    haupt->addWidget(C1Elastic1);
    haupt->addLayout(unten);
    resize(1000, 600);
    // Tab follows the window from top to bottom, each row from left to right.
    Tabfolge({TDBGrid1, NrSuchvorlage, Command1[3], NrVonBis, VonBisDatum[0], VonBisDatum[1], Command1[2], Option[0], Option[1],
              Command1[1], Command1[0]});

    connect(Command1[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1[1], &QPushButton::clicked, this, [this] { Ausführen(); });
    connect(Command1[2], &QPushButton::clicked, this, [this] { DateiAuswählen(); });
    connect(Command1[3], &QPushButton::clicked, this, [this] { Datensuche(); });

    // Loading.
    pfad_ = EinstellungLesen(QStringLiteral("JournalSicherungsdatei"), StandardSicherungsdatei());
    // Restore mode reuses the same controls with other texts. The saved searches, the search
    // button and the number range are disabled, which leaves the two dates to narrow the rows; the
    // disabled number field also reaches the selection as NrAktiv = false.
    if (!sichern_) {
        Command1[1]->setText(QStringLiteral("Rücksichern"));
        Command1[1]->setToolTip(QStringLiteral("Rücksicherung durchführen"));
        Option[0]->setText(QStringLiteral("Vor der Rücksicherung Daten löschen"));
        Option[1]->setText(QStringLiteral("Als neue Buchungen anfügen"));
        NrSuchvorlage->setEnabled(false);
        Command1[3]->setEnabled(false);
        NrVonBis->setEnabled(false);
    }
    SicherungsdateiAnzeigen();
    Mandantstatus& m = OffenerMandant();
    // m is a reference to the open client's state, so ZeitraumVon and ZeitraumBis are read below
    // as they stand after this call.
    GeschäftsjahrZeitraumSetzen(m.AktuellesBuchungsjahr);
    for (int i = 0; i < 2; ++i) {
        VonBisDatum[size_t(i)]->MinDate = m.ZeitraumVon;
        VonBisDatum[size_t(i)]->MaxDate = m.ZeitraumBis;
    }
    VonBisDatum[0]->SetValue(Variant(m.ZeitraumVon));
    VonBisDatum[1]->SetValue(Variant(m.ZeitraumBis));
    // aktiviert_ is still false here, so both modes read the client database. For a restore,
    // NichtsAuswählen is set as well.
    SicherungsdatenLaden();
    SuchvorlagenLaden();
    // Connected after the list is filled, and ignored until activation, so setting up the window
    // does not trigger further loads.
    connect(NrSuchvorlage, &QComboBox::currentIndexChanged, this, [this](int) {
        if (aktiviert_)
            SicherungsdatenLaden();
    });
}

// Covers a window destroyed without passing through done(). The grid lets go of its recordset
// before the database behind it is closed; after done() dateiDb_ is already empty and there is
// nothing left to close.
JournalSicherung::~JournalSicherung()
{
    TDBGrid1->DatenQuelleSetzen(nullptr);
    if (dateiDb_)
        dateiDb_->Close();
}

void JournalSicherung::SicherungsdateiAnzeigen()
{
    Sicherungsdatei->setText(pfad_);
    // A backup may name a file that does not exist yet, so neither the warning nor the lock of the
    // run button applies to it.
    if (sichern_)
        return;
    // A path that is missing or names a folder counts as not present: the red notice appears and
    // the restore button is disabled. SicherungsdatenLaden later uses the notice's visibility to
    // decide whether to open the file.
    const bool vorhanden = QFileInfo(pfad_).isFile();
    DateiStatus->setVisible(!vorhanden);
    Command1[1]->setEnabled(vorhanden);
}

void JournalSicherung::SuchvorlagenLaden()
{
    // Clearing and refilling the box changes its current index. Without the blocker each such
    // change would reach the connected handler and reload the preview.
    const QSignalBlocker sperre(NrSuchvorlage);
    NrSuchvorlage->clear();
    // Entry 0 stands for no saved search. Its data is an empty string, while the other entries
    // carry their SQLBefehl, which SicherungsdatenLaden passes on as Suchvorlage.
    NrSuchvorlage->addItem(KeineSuchanfrage, QString());
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return;
    // A failed read is not reported: the entries added so far remain and entry 0 is selected, so
    // the window stays usable without the saved searches.
    try {
        dao::RecordsetPtr rs = m.MandantDatenbank->OpenRecordset(
            QStringLiteral("SELECT Suchname, SQLBefehl FROM Filtervorlagen WHERE Tabelle = ? ORDER BY Suchname"),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly, {Variant(QStringLiteral("Journal"))});
        for (; !rs->Eof(); rs->MoveNext())
            NrSuchvorlage->addItem(rs->Value(0).toString(), rs->Value(1).toString());
    } catch (const dao::Fehler&) {
    }
    NrSuchvorlage->setMaxVisibleItems(15);
    NrSuchvorlage->setCurrentIndex(0);
}

// Rebuilds the selection from the current fields, releases the previous source, picks the database
// for the mode and binds the new rows to the grid. It runs at construction, on activation of a
// restore, after a changed field, search or file, and after a restore has finished.
void JournalSicherung::SicherungsdatenLaden()
{
    Sicherungsauswahl a;
    // True just for the first load of a restore, before the backup file has been opened.
    a.NichtsAuswählen = !sichern_ && !aktiviert_;
    a.Suchbedingung = suche_.suchsql;
    a.Suchwerte = suche_.Suchwerte;
    a.Suchvorlage = NrSuchvorlage->currentData().toString();
    a.NrVonBis = NrVonBis->text();
    a.NrAktiv = NrVonBis->isEnabled();
    a.VonDatum = VonBisDatum[0]->Value();
    a.BisDatum = VonBisDatum[1]->Value();
    // Kept in a member because Ausführen hands it to JournalSichern. A backup therefore covers the
    // selection of the last load, so a change to a field counts only after a reload.
    auswahl_ = AuswahlbedingungBilden(a);

    // The grid's recordset may belong to dateiDb_, so it is detached before that connection is
    // closed.
    TDBGrid1->DatenQuelleSetzen(nullptr);
    if (dateiDb_) {
        dateiDb_->Close();
        dateiDb_.reset();
    }
    dao::Database* db = nullptr;
    Mandantstatus& m = OffenerMandant();
    // Three cases: a backup, or a restore not yet activated, reads the client; an activated
    // restore reads the backup file; an activated restore with the missing-file notice showing
    // gets no database, and the grid stays empty.
    if (sichern_ || !aktiviert_) {
        db = m.MandantDatenbank.get();
    } else if (!DateiStatus->isVisible()) {
        try {
            dateiDb_ = ArbeitsbereichHolen().OpenDatabase(pfad_, false, true);
            db = dateiDb_.get();
        } catch (const dao::Fehler& f) {
            MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!") + CR + dao::Fehlerzeilen(f), vbOKOnly);
        }
    }
    // Stays 0 when there is no database or the query fails, and the caption then reports 0 rows.
    long zeilen = 0;
    if (db) {
        try {
            dao::RecordsetPtr rs = VorschauÖffnen(*db, auswahl_);
            TDBGrid1->DatenQuelleSetzen(rs);
            zeilen = rs->RecordCount();
        } catch (const dao::Fehler& f) {
            if (!DateiStatus->isVisible())
                MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!") + CR + dao::Fehlerzeilen(f) + CR + CR + VorschauSQL(auswahl_),
                       vbOKOnly);
        }
    }
    TDBGrid1->SetCaption(sichern_ ? QString::number(zeilen) + QStringLiteral(" Buchungen (inkl. Splittzeilen) im aktuellen Mandanten")
                                  : QString::number(zeilen) + QStringLiteral(" Buchungen (inkl. Splittzeilen) in der Sicherungsdatei: ") + pfad_);
    // Also ends the hourglass that the constructor or Datensuche switched on, so an early return
    // added above would leave it standing.
    Sanduhr(false);
}

// Takes effect once, although changeEvent and the timer from showEvent both call it; whichever
// comes first wins. The entladen_ test stops a late call from reopening the file after the window
// has been closed.
void JournalSicherung::Aktivieren()
{
    if (aktiviert_ || entladen_)
        return;
    // Set before loading because SicherungsdatenLaden chooses its source by this flag. It also
    // keeps a message box shown during the load from starting a second activation when the window
    // becomes active again.
    aktiviert_ = true;
    if (!sichern_)
        SicherungsdatenLaden();
}

void JournalSicherung::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // ActivationChange is sent on losing the activation too, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Aktivieren();
}

void JournalSicherung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs from the event loop after the show event has been handled. With this as context object,
    // the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { Aktivieren(); });
}

void JournalSicherung::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, sichern_ ? 470 : 480);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F3 && sichern_) {
        Datensuche();
        e->accept();
        return;
    }
    // Enter moves on from a selection field or an option, as Tab does (a date that is refused
    // keeps it, see TDBDate); from the preview it goes to the saved searches.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* f = focusWidget();
        if (f && (f == TDBGrid1 || TDBGrid1->isAncestorOf(f))) {
            // In restore mode the box is disabled, so the focus stays in the preview; the key is
            // consumed either way.
            if (NrSuchvorlage->isEnabled())
                NrSuchvorlage->setFocus(Qt::TabFocusReason);
            e->accept();
            return;
        }
        if (f == NrSuchvorlage || f == NrVonBis || f == VonBisDatum[0] || f == VonBisDatum[1] || f == Option[0] || f == Option[1]) {
            focusNextChild();
            e->accept();
            return;
        }
    }
    // The remaining keys keep the QDialog behaviour; Escape, for example, rejects the dialog and
    // so passes through done().
    QDialog::keyPressEvent(e);
}

// FocusIn stores the field's value in wertBeiEintritt_, and FocusOut compares against it. Entering
// NrVonBis with "5" and leaving with "7" reloads the preview; leaving with "5" does not. One
// member serves all three fields because only one of them has the focus at a time. These focus
// events are not swallowed, so the controls still handle them.
bool JournalSicherung::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        for (QPushButton* k : Command1)
            if (o == k)
                Status(k->toolTip());
        if (o == VonBisDatum[0] || o == VonBisDatum[1]) {
            Status(o == VonBisDatum[0] ? QStringLiteral("Von-Datum eingeben") : QStringLiteral("Bis-Datum eingeben"));
            wertBeiEintritt_ = static_cast<TDBDate*>(o)->Value().toString();
        } else if (o == NrVonBis) {
            Status(QStringLiteral("Von - Bis BelegNr eingeben"));
            wertBeiEintritt_ = NrVonBis->text();
        }
    } else if (e->type() == QEvent::FocusOut && aktiviert_) {
        if (o == VonBisDatum[0] || o == VonBisDatum[1]) {
            auto* feld = static_cast<TDBDate*>(o);
            // Must come before the comparison, which reads Value() as it stands after this call.
            feld->Übernehmen();
            if (feld->Value().toString() != wertBeiEintritt_)
                SicherungsdatenLaden();
        } else if (o == NrVonBis && NrVonBis->text() != wertBeiEintritt_) {
            SicherungsdatenLaden();
        }
    } else if (e->type() == QEvent::KeyPress && o == NrSuchvorlage) {
        // Delete drops the saved search. When entry 0 is already current, setCurrentIndex emits no
        // signal, so the explicit load makes sure the preview is refreshed in that case too.
        // Returning true keeps the key from the box.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            NrSuchvorlage->setCurrentIndex(0);
            SicherungsdatenLaden();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Closing by the cancel button or Escape ends here through reject(), so the chosen path is
// remembered even when no backup was run. entladen_ limits the cleanup to one pass and blocks
// Aktivieren from then on.
void JournalSicherung::done(int r)
{
    if (!entladen_) {
        entladen_ = true;
        EinstellungSchreiben(QStringLiteral("JournalSicherungsdatei"), pfad_);
        TDBGrid1->DatenQuelleSetzen(nullptr);
        if (dateiDb_) {
            dateiDb_->Close();
            dateiDb_.reset();
        }
    }
    QDialog::done(r);
}

void JournalSicherung::SicherungsdateiWählen(const QString& rückgabe)
{
    // An empty path leaves the current file and preview as they are.
    if (rückgabe.isEmpty())
        return;
    pfad_ = SicherungsdateiNormalisieren(rückgabe);
    QApplication::processEvents();
    // Has to precede the load, since it updates the missing-file notice that decides whether the
    // new file is opened. A backup needs no reload because its preview comes from the client, not
    // from the file.
    SicherungsdateiAnzeigen();
    if (!sichern_)
        SicherungsdatenLaden();
}

void JournalSicherung::DateiAuswählen()
{
    comdlg::OpenSaveDLG d;
    d.setDialogTitle(QStringLiteral("Journalsicherungsdatei auswählen"));
    // The zero character separates the description from the pattern, so it is appended as a QChar
    // instead of being written inside the literal.
    d.setFilter(QStringLiteral("Journalsicherung (Jour*.MDB)") + QChar(0) + QStringLiteral("JOUR*.MDB"));
    d.setInitDir(QFileInfo(pfad_).absolutePath());
    d.setFileName(pfad_);
    d.setFileNameModus(sichern_ ? 2 : 1);
    d.setOwner(this);
    d.Show();
    SicherungsdateiWählen(d.ReturnPath());
}

void JournalSicherung::Datensuche()
{
    if (!sichern_)
        return;
    // DatensucheAufrufen works on suche_ itself, so the old condition is copied first; an
    // unchanged condition afterwards means no reload.
    const QString vorher = suche_.suchsql;
    bool ersetzen = false;
    DatensucheAufrufen(suche_, TDBGrid1->DatenQuelle(), font(), ersetzen, this);
    if (suche_.suchsql != vorher) {
        Status(QStringLiteral("Es wird gesucht..."));
        QApplication::processEvents();
        Sanduhr(true);
        SicherungsdatenLaden();
    }
}

// Option[0] carries the mode's own meaning: create the file anew for a backup, delete the data
// first for a restore. A backup uses the stored auswahl_, whereas a restore takes the two dates
// directly from the fields.
void JournalSicherung::Ausführen()
{
    if (sichern_) {
        JournalSichern(pfad_, Option[0]->isChecked(), auswahl_);
    } else {
        // The preview keeps its rows for as long as the restore asks (its questions and its
        // closing message): its view of the file is a read-only connection of its own beside the
        // restore's, and it is read anew once the restore is over.
        JournalRücksichern(pfad_, Option[0]->isChecked(), VonBisDatum[0]->Value(), VonBisDatum[1]->Value());
        SicherungsdatenLaden();
    }
    // Moves the focus off the run button, so that pressing Space next closes the window instead of
    // repeating the run.
    Command1[0]->setFocus();
}

// Called from JahresabschlussfensterInstallieren. The factory creates a new window per call, with
// the main window as its Qt parent, which deletes it at the latest when it is itself destroyed.
void JournalSicherungRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("JournalSicherung"), [](const Fensteraufruf& aufruf) -> QWidget* {
        return new JournalSicherung(aufruf.Daten.toBool(), aufruf.Hauptfenster);
    });
}
