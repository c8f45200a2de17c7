/*
 * Shows a dialog that packs chosen data files into a zip archive or writes entries of such an
 * archive back to their folders. SicherungOptionen stores the caller's values and has to run
 * before the window is shown; the first show then queues Aktivieren, which opens the gate
 * fensterAktiviert_ and builds the list. Sicherungssatz_Click fills dateiliste_, the preselection
 * ticks its rows, the grid mirrors them row by row, and the totals decide whether a run can start.
 * A run is bracketed by AktionBeginnen and AktionBeenden, and in between the engine's callbacks
 * feed the status line and the bar and ask abbruch_ whether to stop.
 */
#include "comdlg/ZipSicherungNeu.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "comdlg/Fehlertexte.h"
#include "comdlg/SicherungGemeinsam.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Meldungen.h"

namespace comdlg {

namespace {

// Texts of several lines are put together with a carriage return; Status turns it into a line feed
// before a label gets the text.
const QString CR = QStringLiteral("\r");

// The separator goes between the lines but not after the last, so texts joined to a result need
// their own CR. An empty string makes a blank line: {"a", "", "b"} becomes a, CR, CR, b.
QString Zeilen(std::initializer_list<const char*> zeilen)
{
    QStringList l;
    for (const char* z : zeilen)
        l << QString::fromUtf8(z);
    return l.join(CR);
}

} // namespace

// Rounds to a whole number and groups it the German way: 1234567.4 becomes "1.234.567". Whatever
// rounds to zero, such as 0.4, gives an empty text, which is why bytezahl exists. The format
// argument has no effect.
QString Zahlenformat(double wert, const QString& /*format*/)
{
    const qlonglong n = std::llround(wert);
    if (n == 0)
        return {};
    return QLocale(QLocale::German, QLocale::Germany).toString(n);
}

// Reads a stored switch written as a word, German or English in either case, or as a number:
// "Wahr" and "-1" are true, "falsch" and "0" are false. For other text, the empty one included,
// *ok is false and so is the result, so the caller must look at *ok to tell "off" from
// "unreadable".
bool WahrheitswertAusText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"wahr", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t.compare(u"falsch", Qt::CaseInsensitive) == 0)
        return false;
    const double d = t.toDouble(ok);
    return *ok && d != 0;
}

// For places where a zero has to be seen, as in "0 Bytes", since Zahlenformat returns an empty
// text for it.
QString ZipSicherungNeu::bytezahl(double bytes) const
{
    const QString text = Zahlenformat(bytes, zahlenformat_);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// Builds the controls with the captions of the backup mode; Laden adapts them once the mode is
// known. Setting radio buttons here already fires their signals, while the list, the labels and
// the masks are not there yet, so the handlers depend on fensterAktiviert_ being false until
// Aktivieren.
ZipSicherungNeu::ZipSicherungNeu(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("ZipSicherungNeu"));
    resize(860, 640);
    auto* haupt = new QVBoxLayout(this);
    ElasticOne1[0] = new QGroupBox(this);
    ElasticOne1[0]->setObjectName(QStringLiteral("ElasticOne1(0)"));
    ElasticOne1[0]->setFlat(true);
    haupt->addWidget(ElasticOne1[0], 1);
    auto* inhalt = new QVBoxLayout(ElasticOne1[0]);
    inhalt->setContentsMargins(0, 0, 0, 0);

    // The groups are children of ElasticOne1[0] or get moved into one another by the layouts, so
    // they all stay below it. Disabling that one box locks the whole input area during a run.
    auto gruppe = [&](int i) {
        ElasticOne1[size_t(i)] = new QGroupBox(ElasticOne1[0]);
        ElasticOne1[size_t(i)]->setObjectName(QStringLiteral("ElasticOne1(%1)").arg(i));
        return ElasticOne1[size_t(i)];
    };
    auto knopf = [&](int i, const QString& text, QWidget* eltern) {
        commask[size_t(i)] = new QPushButton(text, eltern);
        commask[size_t(i)]->setObjectName(QStringLiteral("commask(%1)").arg(i));
        // A push button in a dialog is auto-default unless told otherwise and would then take the
        // Enter key as a click. Switched off, Enter reaches keyPressEvent, which moves the focus
        // on.
        commask[size_t(i)]->setAutoDefault(false);
        // The index is captured by value because the click comes long after this lambda's argument
        // is gone.
        connect(commask[size_t(i)], &QPushButton::clicked, this, [this, i] { commask_Click(i); });
        commask[size_t(i)]->installEventFilter(this);
        return commask[size_t(i)];
    };

    // Where to.
    auto* ort = gruppe(1);
    auto* ortLayout = new QHBoxLayout(ort);
    Sicherungslaufwerk = new QLabel(ort);
    Sicherungslaufwerk->setObjectName(QStringLiteral("Sicherungslaufwerk"));
    Sicherungslaufwerk->setFrameShape(QFrame::StyledPanel);
    Sicherungslaufwerk->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ortLayout->addWidget(Sicherungslaufwerk, 1);
    ortLayout->addWidget(knopf(4, QStringLiteral("Auswahl..."), ort));
    inhalt->addWidget(ort);

    auto* zeile = new QHBoxLayout;
    // What.
    auto* was = gruppe(2);
    auto* wasLayout = new QHBoxLayout(was);
    auto* satz = gruppe(4);
    satz->setTitle(QStringLiteral("Sicherungssatz"));
    auto* satzLayout = new QVBoxLayout(satz);
    const QString satzTexte[] = {QStringLiteral("Alles"), QStringLiteral("Mandanten"), QStringLiteral("Zusatzdaten"),
                                 QStringLiteral("kein Satz gewählt")};
    for (int i = 0; i < 4; ++i) {
        Sicherungssatz[size_t(i)] = new QRadioButton(satzTexte[i], satz);
        Sicherungssatz[size_t(i)]->setObjectName(QStringLiteral("Sicherungssatz(%1)").arg(i));
        Sicherungssatz[size_t(i)]->installEventFilter(this);
        satzLayout->addWidget(Sicherungssatz[size_t(i)]);
        // Changing the choice makes two buttons toggle, the old one off and the new one on.
        // Reacting to "on" alone keeps the list from being built twice.
        connect(Sicherungssatz[size_t(i)], &QRadioButton::toggled, this, [this](bool an) {
            if (an)
                Sicherungssatz_Click();
        });
    }
    Sicherungssatz[0]->setChecked(true);
    satzLayout->addStretch(1);
    auto* vor = gruppe(5);
    vor->setTitle(QStringLiteral("Vorbelegung"));
    auto* vorLayout = new QVBoxLayout(vor);
    const QString vorTexte[] = {QStringLiteral("Alle"), QStringLiteral("Aktueller Mandant"), QStringLiteral("Alle Mandanten"),
                                QStringLiteral("Zusatzdaten"), QStringLiteral("keine Vorauswahl")};
    for (int i = 0; i < 5; ++i) {
        Vorbelegung[size_t(i)] = new QRadioButton(vorTexte[i], vor);
        Vorbelegung[size_t(i)]->setObjectName(QStringLiteral("Vorbelegung(%1)").arg(i));
        Vorbelegung[size_t(i)]->installEventFilter(this);
        vorLayout->addWidget(Vorbelegung[size_t(i)]);
        // The check of fensterAktiviert_ lets Laden and Sicherungssatz_Click move the preselection
        // without applying it to a list that is not ready or is about to be replaced.
        connect(Vorbelegung[size_t(i)], &QRadioButton::toggled, this, [this](bool an) {
            if (an && fensterAktiviert_)
                VorauswahlAnwenden();
        });
    }
    Vorbelegung[0]->setChecked(true);
    NurGeänderteDateien = new QCheckBox(QStringLiteral("Nur geänderte Dateien"), vor);
    NurGeänderteDateien->setObjectName(QStringLiteral("NurGeänderteDateien"));
    NurGeänderteDateien->installEventFilter(this);
    vorLayout->addWidget(NurGeänderteDateien);
    connect(NurGeänderteDateien, &QCheckBox::toggled, this, [this] {
        if (fensterAktiviert_)
            VorauswahlAnwenden();
    });
    wasLayout->addWidget(satz);
    wasLayout->addWidget(vor);
    zeile->addWidget(was, 1);

    // How.
    auto* wie = gruppe(3);
    auto* wieLayout = new QVBoxLayout(wie);
    auto* gleich = gruppe(6);
    gleich->setTitle(QStringLiteral("Gleiche Dateinamen im Sicherungssatz"));
    auto* gleichLayout = new QVBoxLayout(gleich);
    DateiGleich[0] = new QRadioButton(QStringLiteral("Überschreiben"), gleich);
    DateiGleich[1] = new QRadioButton(QStringLiteral("Hinzufügen"), gleich);
    for (int i = 0; i < 2; ++i) {
        DateiGleich[size_t(i)]->setObjectName(QStringLiteral("DateiGleich(%1)").arg(i));
        DateiGleich[size_t(i)]->installEventFilter(this);
        gleichLayout->addWidget(DateiGleich[size_t(i)]);
    }
    // Adding is the starting choice, which keeps older entries in the archive. Laden replaces it
    // only when the stored value can be read.
    DateiGleich[1]->setChecked(true);
    wieLayout->addWidget(gleich);
    DiskAufteilungSicherungskopie = new QCheckBox(QStringLiteral("Aufteilung auf mehrere Disketten"), wie);
    DiskAufteilungSicherungskopie->setObjectName(QStringLiteral("DiskAufteilungSicherungskopie"));
    DiskAufteilungSicherungskopie->installEventFilter(this);
    wieLayout->addWidget(DiskAufteilungSicherungskopie);
    ArchivKennung = new QCheckBox(QStringLiteral("Archivierungskennzeichen zurücksetzen"), wie);
    ArchivKennung->setObjectName(QStringLiteral("ArchivKennung"));
    ArchivKennung->setChecked(true);
    wieLayout->addWidget(ArchivKennung);
    connect(ArchivKennung, &QCheckBox::clicked, this, [this] {
        C1Hilfe->setText(QStringLiteral("Einstellung, dass das Archivkennzeichen der jeweiligen Dateien nach der Aktion zurückgesetzt werden soll"));
    });
    wieLayout->addStretch(1);
    zeile->addWidget(wie, 1);
    inhalt->addLayout(zeile);

    // The file list.
    GridTitel = new QLabel(ElasticOne1[0]);
    GridTitel->setObjectName(QStringLiteral("GridTitel"));
    inhalt->addWidget(GridTitel);
    TDBGrid1 = new QTableWidget(0, 6, ElasticOne1[0]);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A list to choose from: one stop of the Tab chain, the arrow keys move in it, Space ticks.
    TDBGrid1->setTabKeyNavigation(false);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->horizontalHeader()->setStretchLastSection(true);
    // One line a file; a long folder keeps its beginning and its end, whole in the tip.
    TDBGrid1->setWordWrap(false);
    TDBGrid1->setTextElideMode(Qt::ElideMiddle);
    TDBGrid1->installEventFilter(this);
    // Column 0 holds the tick. GridFüllen changes items itself and closes the gate meanwhile;
    // without that check each redraw would call AktionÄndern, which redraws again.
    connect(TDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0 && fensterAktiviert_)
            AktionÄndern(item->row(), item->checkState() == Qt::Checked);
    });
    inhalt->addWidget(TDBGrid1, 1);
    Fusszeile = new QLabel(ElasticOne1[0]);
    Fusszeile->setObjectName(QStringLiteral("Fusszeile"));
    inhalt->addWidget(Fusszeile);

    StatusAnzeige = StatusanzeigeBauen(this, StatusText, StatusBalken);
    // Placed in the outer layout and not in ElasticOne1[0], so the status text and the bar are not
    // greyed out with the input area during a run.
    haupt->addWidget(StatusAnzeige);

    auto* unten = new QHBoxLayout;
    C1Hilfe = new QLabel(this);
    C1Hilfe->setObjectName(QStringLiteral("C1Hilfe"));
    C1Hilfe->setWordWrap(true);
    unten->addWidget(C1Hilfe, 1);
    // The order on screen differs from the numbers; commask_Click, the help texts and the focus
    // calls go by the number. These four are outside ElasticOne1[0], so AktionBeginnen has to
    // disable the buttons one by one.
    unten->addWidget(knopf(2, QStringLiteral("Testen"), this));
    unten->addWidget(knopf(3, QStringLiteral("Reparatur"), this));
    unten->addWidget(knopf(1, QStringLiteral("Sichern"), this));
    unten->addWidget(knopf(0, QStringLiteral("Schließen"), this));
    haupt->addLayout(unten);

    EngineVerbinden();
}

ZipSicherungNeu::~ZipSicherungNeu() = default;

// The runs work on the window's own thread, so painting and key presses only get through when this
// is called. Any slot can run in here, which is why aktionLäuft_ and fensterAktiviert_ must be set
// correctly before a run calls it.
void ZipSicherungNeu::Ereignisse()
{
    QCoreApplication::processEvents();
}

// The replacement works on a copy, so the caller's text keeps its carriage returns. The colour is
// set on each call, so a red message does not colour a later one that passes rot as false.
void ZipSicherungNeu::Status(const QString& text, bool rot)
{
    StatusText->setText(QString(text).replace(u'\r', u'\n'));
    QPalette pal = StatusText->palette();
    pal.setColor(QPalette::WindowText, rot ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::ButtonText));
    StatusText->setPalette(pal);
}

// Hooks the window to the engine. The callbacks hold a bare this, which is sound as long as zip_
// is a member and ends with the window. They run inside Ausführen or Packen, so they see the state
// of the run that is going on.
void ZipSicherungNeu::EngineVerbinden()
{
    zip_.FileStartedCompressing = [this](const QString& n) {
        Status(n + QStringLiteral(" wird komprimiert..."));
        Ereignisse();
    };
    zip_.FileCompressed = [this](const QString&, int64_t original, int64_t komprimiert) {
        Status(QStringLiteral("Zip-Archiv (Sicherungssatz) wird aktualisiert..."));
        // Paints at once instead of waiting for the event loop, so the text is up before the
        // archive is updated.
        StatusText->repaint();
        // The compressed sum is for the closing message of SichernLauf, the original size below is
        // what Statistics counts as finished.
        bytesKomprimiert_ += double(komprimiert);
        bytesBearbeitet_ += original;
        Ereignisse();
    };
    zip_.FileStartedDecompressing = [this](const QString& n) {
        Status(n + QStringLiteral(" wird entpackt..."));
        Ereignisse();
    };
    // Adds no bytes here: RücksichernLauf adds the listed size itself after each file.
    zip_.FileDecompressed = [this] {
        Status(QStringLiteral("Zip-Archiv (Sicherungssatz) wird entpackt..."));
        Ereignisse();
    };
    // Serves two readers of an archive. With archivinhaltLesen_ set, SichernLauf only wants the
    // names already taken; otherwise each entry becomes a row of dateiliste_. Day, month and year
    // arrive in that order, while QDate wants the year first.
    zip_.FileInfo = [this](const QString& name, int64_t größe, int tag, int monat, int jahr, int stunde, int minute) {
        if (archivinhaltLesen_) {
            // Upper case, as SichernLauf also does for names it adds, so that names differing only
            // in case count as the same.
            archivinhalt_ << name.toUpper();
            return;
        }
        DateilisteZeile z;
        z.Datei = name;
        z.Vom = QDateTime(QDate(jahr, monat, tag), QTime(stunde, minute, 0));
        z.Größe = größe;
        // Backups hold bare names; an entry with a folder in its name belongs to no folder here.
        if (!name.contains(u'/') && !name.contains(u'\\'))
            EintragZuordnen(z, masken_);
        dateiliste_.push_back(z);
    };
    zip_.Statistics = [this](double prozent, int64_t bytesDerDatei) {
        double wert = prozent;
        // With splitting ticked in a backup the engine's own percentage is shown, but Laden
        // unticks that box in backup mode. Otherwise the bar covers the whole selection: with
        // 1,000,000 bytes chosen, 400,000 finished and 100,000 of the current file done it shows
        // 50.
        if (!(sichernModus_ && DiskAufteilungSicherungskopie->isChecked())) {
            if (bytesGewählt_ <= 0)
                return;   // nothing selected: the bar stays as it is
            wert = double(bytesDerDatei + bytesBearbeitet_) / bytesGewählt_ * 100.0;
        }
        // Limited to 0 to 100 because the chosen total comes from the list, and a file may have
        // grown since it was read.
        StatusBalken->setValue(int(std::nearbyint(std::clamp(wert, 0.0, 100.0))));
        Ereignisse();
    };
    zip_.OnError = [this](int nummer) {
        SanduhrWährend* keine = nullptr;
        (void)keine;
        // Takes the wait cursor away so that the question can be answered with a normal one.
        // AktionBeenden copes with a cursor that is already gone.
        QApplication::restoreOverrideCursor();
        // Once a stop is requested, further errors of the same run raise no more questions.
        if (abbruch_)
            return;
        const QString text = ZipFehlerfrage(!sichernModus_, nummer, ZipFehlertext(nummer, sichernModus_, zip_.Archivdatei, zip_));
        // Yes means stop. On No the flag stays false and the engine may go on; the error number
        // still reaches the run as the engine's return value.
        abbruch_ = MsgBox(text, vbYesNo | vbQuestion, meldungstitel_) == vbYes;
    };
    // Events come first so that an Esc released just now sets abbruch_ in time for this very
    // answer. This is how the key reaches a running engine.
    zip_.ProcessMessages = [this](bool& abbrechen) {
        Ereignisse();
        abbrechen = abbruch_;
    };
}

// The order counts: masken_ and hauptsatzname_ depend on the product, and Laden needs the mode for
// its captions and masken_ for the tooltips. The mode stays as set here, and closing the window
// stores the settings under the keys of that mode.
void ZipSicherungNeu::SicherungOptionen(const SicherungsParameter& p, const Produkt& produkt)
{
    p_ = p;
    produkt_ = produkt;
    sichernModus_ = p.mSichernFlag;
    masken_ = MaskentabelleBauen(p.mHauptDatei, p.mSicherungsMaske, p.mReportVerzeichnis, produkt.MandantNrAnzeigen);
    hauptsatzname_ = produkt.MandantNrAnzeigen ? QStringLiteral("Mandanten") : QStringLiteral("Haupt");
    // Holds the noted state of backed-up files. It has to exist before the list is built, since
    // DateienErmitteln gets it for each row of the masks and the runs write to it.
    stand_ = std::make_unique<Sicherungsstand>(Sicherungsstand::DateiZurEinstellungsdatei(p.mIniDatei));
    Laden();
}

// Fills the window from the stored settings and switches captions and visibility to the mode. The
// signals fired here have no effect, because fensterAktiviert_ is still false.
void ZipSicherungNeu::Laden()
{
    const QString& app = p_.mIniAnwendung;
    const QString& ab = p_.mIniAbschnitt;
    const QString& ini = p_.mIniDatei;
    if (!p_.mIcon.isNull())
        setWindowIcon(p_.mIcon);
    else if (!p_.mIconDatei.isEmpty() && QFileInfo::exists(p_.mIconDatei))
        setWindowIcon(QIcon(p_.mIconDatei));

    // Without a stored folder the backups go to "Sicherung" in the data folder.
    const QString vorgabeOrdner = PfadMitBackslash(p_.mAktuellesDatenlaufwerk) + QStringLiteral("Sicherung/");
    sicherungsordner_ = SicherungsordnerLesen(app, ab, ini, vorgabeOrdner);
    Sicherungslaufwerk->setText(sicherungsordner_);

    auto kästchen = [&](QCheckBox* box, const QString& schlüssel, const QString& vorgabe) {
        KästchenLesen(box, app, ab, schlüssel, vorgabe, ini);
    };
    // The prefix keeps the two modes apart: the same box is stored as "SichernOptionen" for a
    // backup and "RückSichernOptionen" for a restore. It also means different things, splitting
    // the archive or copying files before they are replaced, hence the defaults 0 and 1.
    const QString rück = sichernModus_ ? QString() : QStringLiteral("Rück");
    kästchen(DiskAufteilungSicherungskopie, rück + QStringLiteral("SichernOptionen"), sichernModus_ ? QStringLiteral("0") : QStringLiteral("1"));
    kästchen(ArchivKennung, rück + QStringLiteral("SichernArchivierung"), QStringLiteral("1"));

    // Only the captions change for a product without client numbers. The indices keep their
    // meaning, so the rest of the code needs no second case.
    if (!produkt_.MandantNrAnzeigen) {
        Sicherungssatz[1]->setText(QStringLiteral("Haupt-Daten"));
        Vorbelegung[1]->setText(QStringLiteral("Aktuelle Datenbank"));
        Vorbelegung[2]->setText(QStringLiteral("Alle Datenbanken"));
    }
    if (sichernModus_) {
        ElasticOne1[1]->setTitle(QStringLiteral("Wohin sollen die Daten gesichert werden?"));
        ElasticOne1[2]->setTitle(QStringLiteral("Was soll gesichert werden?"));
        ElasticOne1[3]->setTitle(QStringLiteral("Wie soll gesichert werden?"));
        // A backup always has a set: the constructor ticked set 0, and with this button hidden
        // "kein Satz gewählt" cannot be picked.
        Sicherungssatz[3]->hide();
        Vorbelegung[4]->hide();
        kästchen(NurGeänderteDateien, QStringLiteral("SichernNurGeänderteDateien"), QStringLiteral("1"));
        // Text that is neither a word nor a number leaves ok false, and the choice made in the
        // constructor stands.
        bool ok = false;
        const bool überschreiben = WahrheitswertAusText(IniWertLesen(app, ab, QStringLiteral("SichernGleicheDateiNamen"), QStringLiteral("0"), ini), &ok);
        if (ok)
            DateiGleich[überschreiben ? 0 : 1]->setChecked(true);
        commask[2]->hide();
        commask[3]->hide();
        // Archives are never spread over several disks here.
        DiskAufteilungSicherungskopie->setChecked(false);
        DiskAufteilungSicherungskopie->setEnabled(false);
    } else {
        ElasticOne1[1]->setTitle(QStringLiteral("Wo befinden sich die gesicherten Daten?"));
        ElasticOne1[2]->setTitle(QStringLiteral("Was soll zurückgesichert werden?"));
        ElasticOne1[3]->setTitle(QStringLiteral("Wie soll zurückgesichert werden?"));
        NurGeänderteDateien->hide();
        // A restore starts with no file preselected, so nothing is overwritten that the user has
        // not chosen.
        Vorbelegung[4]->setChecked(true);
        ElasticOne1[6]->hide();
        DiskAufteilungSicherungskopie->setText(QStringLiteral("Sicherungskopie erzeugen"));
        commask[1]->setText(QStringLiteral("Rücksichern"));
        // No archive is opened until the user picks a set. ArchivPfad is then expected to be
        // empty, and Sicherungssatz_Click asks for a choice instead.
        Sicherungssatz[3]->setChecked(true);
    }
    GridTitel->setText(QStringLiteral("Liste der Dateien, die ") + (sichernModus_ ? QString() : QStringLiteral("zurück"))
                       + QStringLiteral("gesichert werden können"));
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Aktion"), QStringLiteral("Datei"),
                                         sichernModus_ ? QStringLiteral("Geändert") : QStringLiteral("vom"),
                                         QStringLiteral("Größe in Byte"), QStringLiteral("Art"), QStringLiteral("Speicherort")});
    TooltipsSetzen();
    setWindowTitle(sichernModus_ ? QStringLiteral("Daten-Sicherung") : QStringLiteral("Rück-Sicherung"));
    // Must follow setWindowTitle, whose text it reads. A backup gets the application name followed
    // by " - Daten-Sicherung".
    meldungstitel_ = p_.mIniAnwendung + QStringLiteral(" - ") + windowTitle();
    // Entladen makes the same call with true as the second argument; here on loading it is false.
    FensterPositionVerwalten(this, false, false, 90, app, p_.mModaleFensterPositionen, ini, p_.mHaupt);
}

// Each tooltip object is kept in tips_, because one held only by the lambda would be destroyed as
// soon as the lambda returns.
void ZipSicherungNeu::TooltipsSetzen()
{
    auto tip = [&](QWidget* w, const QString& text) {
        auto t = std::make_unique<clsTooltip>();
        t->DisplayTooltip(w, text, QStringLiteral("Hinweis:"), 1);
        tips_.push_back(std::move(t));
    };
    const QString t1 = Zeilen({"Hier stellen Sie den Speicherort ein, in dem die gesicherten Daten sich befinden.",
                               "In dem Verzeichnis wird der aktuell gewählte Sicherungssatz bei der Sicherung erzeugt",
                               "bzw. bei der Rücksicherung eingelesen.", "",
                               "Beachten Sie bitte, dass hier nur ein normal beschreibbares Medium eingestellt werden kann.",
                               "Das ist z.B. ein Diskettenlaufwerk, ein USB-Stick, eine externe Festplatte etc., aber kein CD- oder",
                               "DVD-Brennlaufwerk, die über spezielle Brennprogramme beschrieben werden."});
    // The casts are needed because a braced list in a for loop must have a single element type,
    // and these are three different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(ElasticOne1[1]), static_cast<QWidget*>(Sicherungslaufwerk), static_cast<QWidget*>(commask[4])})
        tip(w, t1);
    tip(commask[2], Zeilen({"Testet das aktuell eingelesene ZIP-Archiv auf eventuell", "vorhandene Fehler in der internen Dateistruktur."}));
    tip(commask[3], Zeilen({"Versucht das aktuell eingelesene ZIP-Archiv zu reparieren.",
                            "Eine Kopie der Zip-Datei sollte vorher erstellt worden sein."}));
    tip(ArchivKennung, Zeilen({"Bei Einschaltung wird jeweils bei der bearbeiteten Datei die Archivkennung zurückgesetzt.",
                               "Damit können die geänderten Dateien sehr einfach ermittelt werden."}));
    if (sichernModus_)
        tip(DiskAufteilungSicherungskopie, Zeilen({"Eine Aufteilung des Archivs auf mehrere Datenträger ist nicht möglich.",
                                                   "Sichern Sie bitte auf einen USB-Stick oder eine externe Festplatte."}));
    else
        tip(DiskAufteilungSicherungskopie, Zeilen({"Bei Einschaltung werden vor der Rücksicherung die zu überschreibenden",
                                                   "Dateien in einen \\Backup-Ordner kopiert."}));
    const QString t7 = Zeilen({"Hiermit stellen Sie ein, was bei Dateien mit gleichem Namen im Zip-Archiv passieren soll.",
                               "Sie können die bestehenden Dateien entweder überschreiben oder hinzufügen lassen.", "",
                               "Durch Überschreiben werden ältere Sicherungen durch die neueren ersetzt, bei Hinzufügen",
                               "verbleiben die älteren Sicherungen im Zip-Archiv und die neuen Sicherungen bekommen im",
                               "Dateinamen den Vermerk _(Kopie_...). Dadurch wird das Zip-Archiv allerdings bei jeder",
                               "Sicherung größer, der freie Speicherplatz auf dem Sicherungslaufwerk sollte daher auf jeden",
                               "Fall ausreichend bemessen sein."});
    for (QWidget* w : {static_cast<QWidget*>(ElasticOne1[6]), static_cast<QWidget*>(DateiGleich[0]), static_cast<QWidget*>(DateiGleich[1])})
        tip(w, t7);
    // Built from pieces because the archive example and the version note come from masken_. Zeilen
    // ends without a separator, so each joint needs its CR by hand.
    const QString t8 = Zeilen({"Hiermit stellen Sie ein, welcher Sicherungssatz verwendet werden soll. Dadurch wird das",
                               "Zip-Archiv (Zip-Datei) festgelegt, das die Sicherungsdaten enthält.", "",
                               "Der Sicherungssatz wird im eingestellten Sicherungslaufwerk gesucht. Der Dateiname wird dabei",
                               "durch den Sicherungssatz festgelegt. Der Dateiname beginnt vorne mit dem <Programmnamen>",
                               "gefolgt von <Sicherung> und den Namen des Sicherungssatzes <Alles>, <Mandanten> oder"})
                     + CR + QStringLiteral("<Zusatz> plus die Dateiendung <.ZIP>, z.b. ") + masken_.Beispielarchiv + CR + CR
                     + QStringLiteral("Beachten Sie bitte, dass bei älteren Versionen ") + masken_.Altversionshinweis
                     + QStringLiteral(" der neue Sicherungssatz") + CR
                     + Zeilen({"'Alles' noch nicht unterstützt wurde. Für einen Zugriff auf ältere Sicherungsdateien ist der Zugriff auf die",
                               "älteren Sicherungssätze allerdings noch möglich. Je nachdem was Sie in der alten Version gesichert hatten,",
                               "wählen Sie entweder 'Mandanten' bzw. 'Hauptdaten' oder 'Zusatzdaten' für den Zugriff auf die alten",
                               "Sicherungsdaten aus."});
    for (QWidget* w : {static_cast<QWidget*>(ElasticOne1[4]), static_cast<QWidget*>(Sicherungssatz[0]),
                       static_cast<QWidget*>(Sicherungssatz[1]), static_cast<QWidget*>(Sicherungssatz[2])})
        tip(w, t8);
    tip(Sicherungssatz[3], Zeilen({"Falls noch kein Sicherungssatz eingestellt ist, wählen Sie bitte einen der Sicherungssätze",
                                   "aus, damit das Programm das Zip-Archiv (Zip-Datei) einlesen kann.", "",
                                   "Erst dann wird die Dateiliste mit den eingelesenen Dateien aufgefüllt. Ohne einen gewählten",
                                   "Sicherungssatz ist daher keine Rücksicherung möglich."}));
    QString t10 = Zeilen({"Hiermit stellen Sie ein, welche Vorbelegung für die Auswahl der zu bearbeitenden Dateien",
                          "erfolgen soll. Bei Auswahl eines Sicherungssatzes wird die gewählte Vorbelegung durchgeführt.", "",
                          "Die Vorbelegung erfolgt durch Belegen der Spalte <Aktion> in der Dateiliste. Bei Verwendung",
                          "eines älteren Sicherungssatzes sind gewisse Kombinationen nicht möglich, die aber automatisch",
                          "umgesetzt werden.", "",
                          "Wir empfehlen die Vorbelegung auf 'Alles' und gleichzeitig die Option 'Nur geänderte Dateien' zu",
                          "verwenden. Außerdem sollte die Option 'Archivierungskennzeichen zurücksetzen' eingeschaltet sein.",
                          "Dadurch kann das Programm automatisch die geänderten Dateien erkennen und in die Sicherung",
                          "einbeziehen."});
    // Copies under a changed name only matter when an archive is listed, so the backup does not
    // get this paragraph.
    if (!sichernModus_)
        t10 += CR + CR + Zeilen({"Falls mit der Hinzufügen-Option gesicherte Dateien mit der Kennung _(Kopie_... vorhanden sind,",
                                 "wird die Vorbelegung bei den Kopien auf die Datei mit dem neuesten Datum umgesetzt."});
    tip(ElasticOne1[5], t10);
    for (QRadioButton* r : Vorbelegung)
        tip(r, t10);
    tip(NurGeänderteDateien, Zeilen({"Hiermit stellen Sie ein, dass die Vorbelegung für die Auswahl der zu bearbeitenden Dateien",
                                     "nur für die Dateien erfolgen soll, die seit der letzten fehlerfreien Sicherung geändert wurden.",
                                     "Das Programm merkt sich dazu bei jeder Sicherung Größe, Zeitpunkt und Prüfsumme der Dateien.", "",
                                     "Wir empfehlen die Vorbelegung auf 'Alles' und gleichzeitig die Option 'Nur geänderte Dateien' zu",
                                     "verwenden. Außerdem sollte die Option 'Archivierungskennzeichen zurücksetzen' eingeschaltet sein.",
                                     "Dadurch kann das Programm automatisch die geänderten Dateien erkennen und in die Sicherung",
                                     "einbeziehen."}));
}

void ZipSicherungNeu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The first activation fills the lists and lets the screen catch up, which runs the event
    // loop: never inside the show, so it runs once the show has returned.
    if (!warAktiviert_) {
        // Set before the call is queued, so that a second show arriving in between does not queue
        // another activation. Showing the window again later does not rebuild the list.
        warAktiviert_ = true;
        QMetaObject::invokeMethod(this, [this] { Aktivieren(); }, Qt::QueuedConnection);
    }
}

// The gate has to open first, otherwise Sicherungssatz_Click returns at once and the list stays
// empty. The focus comes last because the start button is enabled or disabled by the totals worked
// out in that call; a disabled button cannot take the focus.
void ZipSicherungNeu::Aktivieren()
{
    fensterAktiviert_ = true;
    Sicherungssatz_Click();
    if (sichernModus_) {
        if (commask[1]->isEnabled())
            commask[1]->setFocus();
    } else {
        Sicherungssatz[3]->setFocus();
    }
}

// Gives 0 for everything, 1 for clients or main data, 2 for additional data and 3 for no set. The
// number selects both the archive name and the rows of the masks.
int ZipSicherungNeu::SicherungssatzIndex() const
{
    for (int i = 0; i < 4; ++i)
        if (Sicherungssatz[size_t(i)]->isChecked())
            return i;
    return 0;
}

// The folder and the name are simply joined, so sicherungsordner_ must end with a separator.
// Without a file name the result is empty rather than the bare folder, and callers take that as
// "no set chosen".
QString ZipSicherungNeu::ArchivPfad() const
{
    const QString name = ArchivDateiname(p_.mZipDateiname, SicherungssatzIndex(), hauptsatzname_);
    return name.isEmpty() ? QString() : sicherungsordner_ + name;
}

// Rebuilds everything that depends on the set: the allowed preselections, the list, the totals,
// the ticks and the buttons. A backup collects files from the source folders, a restore reads the
// entries of the archive. It is also called after each run and after a change of folder, to show
// the new state.
void ZipSicherungNeu::Sicherungssatz_Click()
{
    if (!fensterAktiviert_)
        return;
    // Closed while the radio buttons are moved, so that their signals do not apply a preselection
    // to the old list.
    fensterAktiviert_ = false;
    const int satz = SicherungssatzIndex();
    // Set 1 holds no additional data and set 2 no client data, so a preselection that would match
    // nothing falls back to "Alle". This has to happen before the buttons are disabled, because a
    // disabled radio button stays ticked.
    if (satz == 1 && Vorbelegung[3]->isChecked())
        Vorbelegung[0]->setChecked(true);
    if (satz == 2 && (Vorbelegung[1]->isChecked() || Vorbelegung[2]->isChecked()))
        Vorbelegung[0]->setChecked(true);
    Vorbelegung[3]->setEnabled(satz != 1);
    Vorbelegung[2]->setEnabled(satz != 2);
    Vorbelegung[1]->setEnabled(satz != 2);
    fensterAktiviert_ = true;
    dateiliste_.clear();
    if (sichernModus_) {
        // The second argument is the index of the last mask row, so 6 rows give 5 and no rows give
        // -1. The row number i is passed on with its folder, pattern and category.
        for (int i : MaskenzeilenDesSatzes(satz, int(masken_.Zeilen.size()) - 1))
            DateienErmitteln(masken_.Zeilen[size_t(i)].Verzeichnis, masken_.Zeilen[size_t(i)].Muster, dateiliste_,
                             masken_.Zeilen[size_t(i)].Kategorie, i, stand_.get());
    } else {
        const QString pfad = ArchivPfad();
        if (pfad.isEmpty()) {
            Status(QStringLiteral("Bitte wählen Sie zuerst oben einen Sicherungssatz aus"), true);
            StatusAnzeige->show();
        } else if (!DateiVorhanden(pfad)) {
            Status(QStringLiteral("Im gewählten Sicherungslaufwerk fehlt der Sicherungssatz\rDatei: ") + pfad, true);
            StatusAnzeige->show();
        } else {
            // The engine is reset so that nothing of an earlier action remains. Ausführen calls
            // FileInfo for the entries, and dateiliste_ must be filled when it returns, because
            // the code below counts and sorts it at once.
            zip_.Zurücksetzen(p_.mAktuellesDatenlaufwerk);
            zip_.Aktion = ZipEngine::AktionAuflisten;
            zip_.Archivdatei = pfad;
            zip_.Ausführen();
            StatusAnzeige->hide();
            Status(QString());
        }
    }
    kopienVorhanden_ = !sichernModus_ && KopienVorhanden(dateiliste_);
    // Must come before the grid is filled: row r of the grid stands for dateiliste_[r], and
    // AktionÄndern relies on that.
    DateilisteSortieren(dateiliste_);
    anzahlGesamt_ = int64_t(dateiliste_.size());
    bytesGesamt_ = 0;
    for (const auto& z : dateiliste_)
        bytesGesamt_ += double(z.Größe);
    GridTitel->setText(QStringLiteral("Liste der Dateien, die ") + (sichernModus_ ? QString() : QStringLiteral("zurück"))
                       + QStringLiteral("gesichert werden können (") + QString::number(anzahlGesamt_)
                       + QStringLiteral(" Dateien mit ") + bytezahl(bytesGesamt_) + QStringLiteral(" Bytes)"));
    VorauswahlAnwenden();
    Ereignisse();
    // Testing and repairing need an archive with at least one listed entry. In a backup both
    // buttons are hidden.
    if (!sichernModus_) {
        commask[2]->setEnabled(anzahlGesamt_ > 0);
        commask[3]->setEnabled(anzahlGesamt_ > 0);
    }
}

// Ticks rows by the chosen preselection, then redraws and adds up. The ticks live in dateiliste_,
// so the grid and the totals have to follow in that order after each change of the choice or of
// the "changed files" box.
void ZipSicherungNeu::VorauswahlAnwenden()
{
    if (!fensterAktiviert_)
        return;
    int vorbelegung = VorbelegungKeine;
    for (int i = 0; i < 5; ++i)
        if (Vorbelegung[size_t(i)]->isChecked())
            vorbelegung = i;
    // The pattern of the first mask row goes along for the preselection; without any rows it is an
    // empty text instead of an access beyond the end.
    VorauswahlSetzen(dateiliste_, vorbelegung, NurGeänderteDateien->isChecked(), sichernModus_,
                     masken_.Zeilen.empty() ? QString() : masken_.Zeilen[0].Muster);
    GridFüllen();
    AuswahlAnzeigen();
}

// Redraws the whole grid from dateiliste_. The old value of the gate is restored at the end rather
// than true, so a call from within a closed phase does not open it too early.
void ZipSicherungNeu::GridFüllen()
{
    const bool vorher = fensterAktiviert_;
    fensterAktiviert_ = false;   // filling the grid is no change by the user
    TDBGrid1->setRowCount(int(dateiliste_.size()));
    for (int r = 0; r < int(dateiliste_.size()); ++r) {
        const DateilisteZeile& z = dateiliste_[size_t(r)];
        auto* aktion = new QTableWidgetItem;
        aktion->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        aktion->setCheckState(z.Aktion ? Qt::Checked : Qt::Unchecked);
        // The table takes ownership of the item and deletes the one it replaces, so nothing has to
        // be freed here.
        TDBGrid1->setItem(r, 0, aktion);
        QString vom;
        // Vom has two meanings: in a backup it is a yes/no mark for "changed", in a restore the
        // date and time of the archive entry.
        if (sichernModus_)
            vom = z.Vom.toBool() ? QStringLiteral("ja") : QString();
        else
            vom = z.Vom.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        const QString texte[] = {z.Datei, vom, bytezahl(double(z.Größe)), z.Art, z.Speicherort};
        // Column 0 is the tick box without text, so column c takes texte[c - 1].
        for (int c = 1; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texte[c - 1]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 2 && sichernModus_)
                item->setTextAlignment(Qt::AlignCenter);
            if (c == 5)
                item->setToolTip(texte[c - 1]);
            QFont f = item->font();
            f.setBold(z.Aktion);
            item->setFont(f);
            TDBGrid1->setItem(r, c, item);
        }
    }
    // At least 400 is assumed, as the viewport can still be narrow before the layout is done. For
    // a width of 800 in a restore the columns get 56, 168, 128, 96 and 112, which leaves 240 for
    // the folder.
    const int breite = qMax(400, TDBGrid1->viewport()->width());
    const double anteile[] = {0.07, 0.21, sichernModus_ ? 0.08 : 0.16, 0.12, 0.14};   // the folder takes the rest
    for (int c = 0; c < 5; ++c)
        TDBGrid1->setColumnWidth(c, int(anteile[c] * breite));
    fensterAktiviert_ = vorher;
}

// Counts from zero on each call instead of adjusting the old totals, so they cannot drift from the
// ticks. bytesGewählt_ is also the divisor of the progress bar.
void ZipSicherungNeu::AuswahlAnzeigen()
{
    if (!fensterAktiviert_)
        return;
    anzahlGewählt_ = 0;
    bytesGewählt_ = 0;
    for (const auto& z : dateiliste_)
        if (z.Aktion) {
            ++anzahlGewählt_;
            bytesGewählt_ += double(z.Größe);
        }
    Fusszeile->setText(QStringLiteral("Gewählte Dateien: ") + QString::number(anzahlGewählt_) + QStringLiteral("   Größe: ")
                       + bytezahl(bytesGewählt_) + QStringLiteral(" Bytes"));
    // Both must be above zero: a selection made up of empty files alone does not enable the
    // button.
    commask[1]->setEnabled(bytesGewählt_ > 0 && anzahlGewählt_ > 0);
    if (sichernModus_) {
        // Each folder is kept once, in the order of the list. SichernLauf packs folder by folder,
        // so files from A, B and A give two engine runs, not three.
        speicherorte_.clear();
        for (const auto& z : dateiliste_)
            if (z.Aktion && !speicherorte_.contains(z.Speicherort))
                speicherorte_ << z.Speicherort;
    }
}

// Takes over a tick set by the user. The grid is redrawn as a whole because the bold type of the
// row changes and, in a restore, other rows may lose their tick.
void ZipSicherungNeu::AktionÄndern(int zeile, bool gewählt)
{
    if (zeile < 0 || zeile >= int(dateiliste_.size()))
        return;
    dateiliste_[size_t(zeile)].Aktion = gewählt;
    // Several versions of one file would be restored to the same target name, so ticking one
    // unticks the others. Unticking needs no such step.
    if (!sichernModus_ && kopienVorhanden_ && gewählt)
        AndereVersionenAbwählen(dateiliste_, size_t(zeile));
    GridFüllen();
    AuswahlAnzeigen();
}

// A cancelled choice changes nothing. In a backup the list comes from the source folders and stays
// valid; in a restore it belongs to the archive in the old folder and has to go.
void ZipSicherungNeu::Sicherungslaufwerk_Click()
{
    if (!fensterAktiviert_)
        return;
    const std::optional<QString> ordner = SicherungsordnerWählen(this, sicherungsordner_);
    if (!ordner)
        return;
    sicherungsordner_ = *ordner;
    Sicherungslaufwerk->setText(sicherungsordner_);
    if (!sichernModus_) {
        Sicherungssatz[3]->setChecked(true);
        // Called directly as well, because setChecked sends no signal when "kein Satz gewählt" was
        // ticked already, and the list and the message still need renewing.
        Sicherungssatz_Click();
    }
}

// Single entry for the buttons and for Esc outside a run. An unknown number does nothing.
void ZipSicherungNeu::commask_Click(int index)
{
    switch (index) {
    case 0:
        if (!aktionLäuft_)
            done(QDialog::Rejected);
        break;
    case 1:
        if (sichernModus_)
            SichernLauf();
        else
            RücksichernLauf();
        break;
    case 2:
        TestenOderReparieren(false);
        break;
    case 3:
        TestenOderReparieren(true);
        break;
    case 4:
        Sicherungslaufwerk_Click();
        break;
    default:
        break;
    }
}

// Locks the window for a run. Even the close button is disabled, so Esc is the way to stop. Each
// call needs a matching AktionBeenden, or the window stays locked and done refuses to close it.
void ZipSicherungNeu::AktionBeginnen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    zip_.Zurücksetzen(p_.mAktuellesDatenlaufwerk);
    // Has to be cleared here, because keyReleaseEvent sets it on any Esc, whether a run is going
    // on or not.
    abbruch_ = false;
    fehlerImLauf_ = 0;
    aktionLäuft_ = true;
    C1Hilfe->setText(QStringLiteral("Aktion wird durchgeführt. Abbruch per <ESC>. Bitte warten..."));
    // Slots that check the gate stay quiet while the run processes events, so neither the list nor
    // the folder changes under it.
    fensterAktiviert_ = false;
    ElasticOne1[0]->setEnabled(false);
    for (QPushButton* k : commask)
        k->setEnabled(false);
}

// Undoes AktionBeginnen. It clears abbruch_, so a caller must use that flag before, and it enables
// all the buttons, so the caller must afterwards set those again that depend on the list or the
// selection.
void ZipSicherungNeu::AktionBeenden()
{
    // Override cursors form a stack, and OnError or the run itself may have removed one already.
    // The loop works for any number left, none included.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    ElasticOne1[0]->setEnabled(true);
    for (QPushButton* k : commask)
        k->setEnabled(true);
    abbruch_ = false;
    aktionLäuft_ = false;
    fensterAktiviert_ = true;
}

void ZipSicherungNeu::Fehlermeldung(const QString& aktion, const QString& text)
{
    MsgBox(aktion + QStringLiteral("\rNr: 1 Beschreibung: ") + text, vbOKOnly, meldungstitel_);
}

// Packs the ticked files into the archive of the set, one engine run per source folder. In add
// mode the archive is listed first to learn which names are taken. A folder that fails does not
// end the loop, but a requested stop does, before the next folder.
void ZipSicherungNeu::SichernLauf()
{
    AktionBeginnen();
    const QString archiv = ArchivPfad();
    if (DiskAufteilungSicherungskopie->isChecked() && DateiGleich[1]->isChecked()) {
        DateiGleich[0]->setChecked(true);
        MsgBox(QStringLiteral("Die Hinzufügen-Option ist für eine Diskettenaufteilung leider nicht möglich\rund wurde daher auf Überschreiben geändert."),
               vbOKOnly, meldungstitel_);
    }
    QDir().mkpath(sicherungsordner_);
    // Means that entries exist whose names must be avoided. It falls back to false when the
    // archive is missing or empty, and the files then keep their names.
    bool anfügen = DateiGleich[1]->isChecked();
    archivinhalt_.clear();
    if (anfügen) {
        if (!DateiVorhanden(archiv)) {
            anfügen = false;
        } else {
            // Diverts FileInfo to archivinhalt_. Left on, it would keep later listings out of
            // dateiliste_, so it is switched off right after the call.
            archivinhaltLesen_ = true;
            zip_.Aktion = ZipEngine::AktionAuflisten;
            zip_.Archivdatei = archiv;
            const int fehler = zip_.Ausführen();
            archivinhaltLesen_ = false;
            zip_.Zurücksetzen(p_.mAktuellesDatenlaufwerk);
            if (fehler != 0) {
                // An archive that cannot be read is never written into.
                fehlerImLauf_ = fehler;
                abbruch_ = true;
            }
            if (archivinhalt_.isEmpty())
                anfügen = false;
        }
    }
    bytesBearbeitet_ = 0;
    bytesKomprimiert_ = 0;
    Status(QStringLiteral("Datensicherung..."));
    StatusBalken->setValue(0);
    StatusAnzeige->show();

    int64_t nichtGesichert = 0;
    for (const QString& ordner : speicherorte_) {
        if (abbruch_)
            break;
        QStringList namen;
        // Maps the name in the archive to the file on disk, for those entries where the two
        // differ.
        std::map<QString, QString> quellnamen;
        for (const DateilisteZeile& z : dateiliste_) {
            if (!z.Aktion || z.Speicherort != ordner)
                continue;
            QString eintrag = z.Datei;
            if (anfügen) {
                // A file already in the archive goes in under a copy name; it is read from its own
                // file, no copy of it is made in its folder.
                eintrag = FreierEintragsname(z.Datei, archivinhalt_);
                if (eintrag != z.Datei) {
                    Status(z.Datei + QStringLiteral(" wird umkopiert..."));
                    StatusText->repaint();
                    quellnamen[eintrag] = z.Datei;
                }
                // Noted at once, so that a file of the same name from a later folder gets another
                // free name instead of clashing with this one.
                archivinhalt_ << eintrag.toUpper();
            }
            // The names are joined with blanks below, so the quotes keep a name that contains a
            // blank in one piece.
            namen << u'"' + eintrag + u'"';
        }
        if (namen.isEmpty())
            continue;
        // A fresh start for each folder; the archive stays the same, so the folders end up in one
        // file.
        zip_.Zurücksetzen(p_.mAktuellesDatenlaufwerk);
        zip_.Aktion = ZipEngine::AktionPacken;
        zip_.Aufteilung = false;
        zip_.Quellordner = ordner;
        zip_.Archivdatei = archiv;
        zip_.ZuBearbeiten = namen.join(u' ');
        zip_.Quellnamen = quellnamen;
        const int fehler = zip_.Packen();
        if (fehler != 0) {
            // Packing counts as one step for the folder: if it fails with 3 names, all 3 are
            // reported as not backed up. The message later shows the last error number.
            fehlerImLauf_ = fehler;
            nichtGesichert += namen.size();
        } else if (ArchivKennung->isChecked()) {
            // Only files of an archive that was closed without error count as backed up, in the
            // state they had when they were copied for it.
            stand_->Vermerken(zip_.Gepackte());
        }
    }
    QApplication::restoreOverrideCursor();
    // A stop comes before the error count, so a run that was both stopped and faulty is reported
    // as stopped. The same text appears when the existing archive could not be listed.
    if (abbruch_) {
        Status(QStringLiteral("Aktion abgebrochen"));
    } else if (fehlerImLauf_ != 0 || nichtGesichert > 0) {
        Status(QStringLiteral("Die Sicherung wurde mit Fehlern beendet: ") + QString::number(nichtGesichert)
               + QStringLiteral(" der ") + QString::number(anzahlGewählt_)
               + QStringLiteral(" gewählten Dateien wurden nicht gesichert.\rFehler Nr: ") + QString::number(fehlerImLauf_) + QStringLiteral(" ")
               + ZipFehlertext(fehlerImLauf_, true, archiv, zip_), true);
    } else {
        Status(QString::number(anzahlGewählt_) + QStringLiteral(" Dateien mit ") + bytezahl(bytesGewählt_)
               + QStringLiteral(" Bytes wurden komprimiert zu ") + bytezahl(bytesKomprimiert_)
               + QStringLiteral(" Bytes\rGesamt-Archivgröße [") + ArchivDateiname(p_.mZipDateiname, SicherungssatzIndex(), hauptsatzname_)
               + QStringLiteral("] : ") + Zahlenformat(double(QFileInfo(archiv).size()), zahlenformat_) + QStringLiteral(" Bytes"));
    }
    StatusBalken->setValue(0);
    // Keeps the result of the run, because the status line may be overwritten by the next action.
    laufstatus_ = StatusText->text();
    Ereignisse();
    AktionBeenden();
    // Only works after AktionBeenden has opened the gate again. It reads the files anew, so the
    // "changed" marks fit the state just noted.
    Sicherungssatz_Click();
    commask[0]->setFocus();
}

// Restores the ticked entries one engine run at a time, so an error affects a single file and the
// rest still follow. The question beforehand has Cancel as its default, so a hasty key press
// overwrites nothing.
void ZipSicherungNeu::RücksichernLauf()
{
    if (MsgBox(Rücksicherungsfrage(), vbOKCancel | vbExclamation | vbDefaultButton2, meldungstitel_)
        != vbOK)
        return;
    AktionBeginnen();
    const QString archiv = ArchivPfad();
    const QString kopieOrdner = PfadMitBackslash(p_.mAktuellesDatenlaufwerk) + QStringLiteral("Backup/");
    const bool sicherungskopie = DiskAufteilungSicherungskopie->isChecked();
    if (sicherungskopie && !QDir(kopieOrdner).exists() && !QDir().mkpath(kopieOrdner))
        MsgBox(QStringLiteral("Fehler beim Erzeugen des \\Backup-Verzeichnisses!\rNr: 1 Beschreibung: ") + kopieOrdner, vbOKOnly, meldungstitel_);
    bytesBearbeitet_ = 0;
    Status(QStringLiteral("Rücksicherung..."));
    StatusBalken->setValue(0);
    StatusAnzeige->show();

    int64_t übersprungen = 0;
    for (const DateilisteZeile& z : dateiliste_) {
        if (!z.Aktion)
            continue;
        // Needed for each file, because the folder for the safety copies and the changed target
        // name are set only in some rounds and must not carry over to the next.
        zip_.Zurücksetzen(p_.mAktuellesDatenlaufwerk);
        // The name on disk, which for a copy entry is the original name without the copy mark. The
        // folder is joined directly and must end with a separator.
        const QString ziel = z.Speicherort + Zielname(z.Datei);
        // Entries that carry a folder in their name are not assigned to one by FileInfo. Without a
        // target folder the file is reported and counted as skipped, and the loop goes on.
        if (z.Speicherort.isEmpty()) {
            Fehlermeldung(QStringLiteral("Die Datei gehört zu keinem Speicherort und wird nicht zurückgesichert!"), z.Datei);
            fehlerImLauf_ = ZipFehlerKeineDateien;
            ++übersprungen;
            continue;
        }
        // The engine copies the file about to be replaced first, and puts a database in place only
        // while no station has it open.
        if (sicherungskopie)
            zip_.Sicherungskopieordner = kopieOrdner;
        zip_.Zielordner = z.Speicherort;
        zip_.Aktion = ZipEngine::AktionEntpacken;
        zip_.Archivdatei = archiv;
        zip_.ZuBearbeiten = u'"' + z.Datei + u'"';
        // Tells the engine to write a copy entry under the original name. Other entries keep
        // theirs and need no mapping.
        if (IstKopie(z.Datei))
            zip_.Zielnamen[z.Datei] = Zielname(z.Datei);
        const int fehler = zip_.Ausführen();
        if (fehler != 0) {
            fehlerImLauf_ = fehler;
            ++übersprungen;
        } else if (ArchivKennung->isChecked()) {
            // Notes the file as just written, so that its restored content is the known state for
            // the next comparison.
            stand_->Vermerken({ziel});
        }
        // Added after an error too, so the bar keeps moving towards the end. An Esc is looked at
        // only afterwards, so the current file is finished and counted first.
        bytesBearbeitet_ += z.Größe;
        if (abbruch_)
            break;
    }
    QApplication::restoreOverrideCursor();
    // Copied because the event processing below can still set abbruch_; the status line and the
    // closing message must agree.
    const bool abgebrochen = abbruch_;
    if (abgebrochen)
        Status(QStringLiteral("Aktion abgebrochen"));
    else
        Status(QString::number(anzahlGewählt_) + QStringLiteral(" Dateien mit ") + bytezahl(bytesGewählt_)
               + QStringLiteral(" Bytes wurden bearbeitet/entpackt")
               + (übersprungen > 0 ? QStringLiteral("\r%1 davon wurden nicht zurückgesichert.").arg(übersprungen) : QString()),
               übersprungen > 0);
    StatusBalken->setValue(0);
    // Sicherungssatz_Click soon replaces the status text with the request to choose a set, so the
    // result is kept here.
    laufstatus_ = StatusText->text();
    Ereignisse();
    const QString hinweis = produkt_.MandantNrAnzeigen
        ? QStringLiteral("Falls Sie Mandantendaten zurückgesichert haben sollten, beachten Sie bitte,\rdass die aktive Mandanten-Datenbank eventuell durch einen Mandanten-Wechsel\raktiviert werden muss.")
        : QStringLiteral("Falls Sie eine Haupt-Datenbank zurückgesichert haben sollten, beachten Sie bitte,\rdass diese eventuell durch Datei / Öffnen aktiviert werden muss.");
    MsgBox(QStringLiteral("Die Rücksicherung wurde ") + (abgebrochen || fehlerImLauf_ != 0 ? QStringLiteral("nicht ") : QString())
               + QStringLiteral("ordnungsgemäß beendet.\r\r") + hinweis
               + QStringLiteral("\r\rDie Einstellung für den Sicherungssatz wird für eventuelle weitere Aktionen\rjetzt wieder zurückgestellt."),
           vbOKOnly, meldungstitel_);
    AktionBeenden();
    // Puts the set back to none so that another restore needs a new choice. The gate is open by
    // now, so the list is emptied and the buttons are set again.
    Sicherungssatz[3]->setChecked(true);
    Sicherungssatz_Click();
    commask[0]->setFocus();
}

// Runs the engine's test or repair on the archive of the set and ends with one message. A repair
// changes the archive itself, so it asks first, with No as the default. The backup file list and
// its ticks are left alone.
void ZipSicherungNeu::TestenOderReparieren(bool reparieren)
{
    if (reparieren
        && MsgBox(QStringLiteral("Der Reparatur-Versuch sollte nur dann erfolgen, wenn ein Zugriff auf das\rSicherungs-Archiv nicht mehr möglich ist.\r\r"
                                 "Da die Reparatur nicht garantiert werden kann, sollte sicherheitshalber vorher die\r"
                                 "Zip-Datei umkopiert werden und erst dann der Reparatur-Versuch gestartet werden.\r\rReparatur jetzt starten?"),
                  vbYesNo | vbExclamation | vbDefaultButton2, meldungstitel_)
               != vbYes)
        return;
    AktionBeginnen();
    const QString archiv = ArchivPfad();
    StatusAnzeige->hide();
    int n = reparieren ? zip_.Reparieren(archiv, true) : zip_.Testen(archiv);
    // Lets a waiting Esc through before abbruch_ is read below.
    Ereignisse();
    QString fehlertext = n != 0 ? ZipFehlertext(n, false, archiv, zip_) : QString();
    if (!reparieren && n == 0 && !abbruch_) {
        // Sound checksums say nothing of the databases inside: each is opened and checked whole.
        const QStringList beschädigt = DatenbankenPrüfen(archiv, sicherungsordner_);
        if (!beschädigt.isEmpty()) {
            n = 3049;
            fehlertext = QStringLiteral("Beschädigte Datenbank im Archiv: ") + beschädigt.join(QStringLiteral(", "));
        }
    }
    // Put together before the reset and AktionBeenden, since the latter clears abbruch_.
    const QString text = Prüfergebnis(reparieren, n, abbruch_, fehlertext);
    zip_.Zurücksetzen(p_.mAktuellesDatenlaufwerk);
    AktionBeenden();
    // AktionBeenden has enabled every button; this disables the restore button again when nothing
    // is chosen.
    AuswahlAnzeigen();
    MsgBox(text, vbOKOnly, meldungstitel_);
    commask[0]->setFocus();
}

void ZipSicherungNeu::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Outside an action "Schließen" is the window's cancel button, before a run and after one
        // alike; during an action Esc only asks it to stop (when the key is let go).
        e->accept();
        if (!aktionLäuft_ && commask[0]->isEnabled())
            commask_Click(0);
        return;
    }
    // Enter works like Tab and moves the focus on. It is not passed to QDialog, so it starts no
    // action.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Only sets the flag. The stop takes effect when the engine next calls ProcessMessages or when the
// loop of the run looks at it, so the step in progress may still finish.
void ZipSicherungNeu::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        abbruch_ = true;
        e->accept();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// Shows a help line for the control that gets the focus. It only watches: the event always goes on
// to the base class, so the focus change itself is not affected.
bool ZipSicherungNeu::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        QString text;
        const QString name = o->objectName();
        // The position found in commask is also the button's number. The caption goes along
        // because button 1 is named differently in the two modes.
        const auto knopf = std::find(commask.begin(), commask.end(), o);
        if (knopf != commask.end())
            text = Knopfhilfe(int(knopf - commask.begin()), (*knopf)->text());
        else if (name.startsWith(u"DateiGleich"))
            text = QStringLiteral("Einstellung, ob bei gleichen Dateinamen im Sicherungssatz überschrieben oder hinzugefügt werden soll");
        else if (o == DiskAufteilungSicherungskopie)
            text = QStringLiteral("Einstellung, dass ")
                 + (sichernModus_ ? QStringLiteral("der Sicherungssatz auf mehrere Disketten aufgeteilt werden soll")
                                  : QStringLiteral("vor dem Überschreiben die Dateien zuerst in einen \\Backup-Ordner kopiert werden sollen"));
        else if (o == NurGeänderteDateien)
            text = QStringLiteral("Einstellung, dass nur geänderte Dateien in der Auswahlliste vorbelegt werden sollen");
        else if (name.startsWith(u"Sicherungssatz"))
            text = QStringLiteral("Einstellung, welcher Sicherungssatz verwendet werden soll");
        else if (name.startsWith(u"Vorbelegung"))
            text = QStringLiteral("Einstellung, welche Dateien in der Auswahlliste vorbelegt werden sollen");
        else if (o == TDBGrid1)
            text = QStringLiteral("Auswahl der Dateien, die ") + (sichernModus_ ? QString() : QStringLiteral("rück"))
                 + QStringLiteral("gesichert werden können. Auswahl durch Aktion-Spalte (Mausklick / Leertaste).");
        // During a run the line holds the note about stopping with Esc and must not be replaced by
        // a focus change.
        if (!text.isEmpty() && !aktionLäuft_)
            C1Hilfe->setText(text);
    }
    return QDialog::eventFilter(o, e);
}

// The close button, and by way of QDialog's reject also the window frame's, end up here. Returning
// early keeps the window open while a run still uses it.
void ZipSicherungNeu::done(int r)
{
    if (aktionLäuft_)
        return;   // a running action ends first
    Entladen();
    QDialog::done(r);
}

// Stores what Laden reads at the next opening, under the same keys. The options prefixed with
// "Rück" stay separate, and a restore does not touch the two settings that exist only for the
// backup.
void ZipSicherungNeu::Entladen()
{
    const QString& app = p_.mIniAnwendung;
    const QString& ab = p_.mIniAbschnitt;
    const QString& ini = p_.mIniDatei;
    FensterPositionVerwalten(this, true, false, 90, app, p_.mModaleFensterPositionen, ini, p_.mHaupt);
    IniWertSchreiben(app, ab, QStringLiteral("SicherungsLaufwerk"), sicherungsordner_, ini);
    const QString rück = sichernModus_ ? QString() : QStringLiteral("Rück");
    IniWertSchreiben(app, ab, rück + QStringLiteral("SichernOptionen"), DiskAufteilungSicherungskopie->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), ini);
    IniWertSchreiben(app, ab, rück + QStringLiteral("SichernArchivierung"), ArchivKennung->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), ini);
    if (sichernModus_) {
        IniWertSchreiben(app, ab, QStringLiteral("SichernNurGeänderteDateien"), NurGeänderteDateien->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), ini);
        // Written as a word, unlike the 1 and 0 of the boxes; WahrheitswertAusText understands
        // both forms.
        IniWertSchreiben(app, ab, QStringLiteral("SichernGleicheDateiNamen"), DateiGleich[0]->isChecked() ? QStringLiteral("Wahr") : QStringLiteral("Falsch"), ini);
    }
}

} // namespace comdlg
