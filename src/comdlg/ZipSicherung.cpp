/*
 * Runs the backup and restore dialog: it lists files, lets the user choose them and hands them to
 * a ZipEngine. SicherungOptionen has to come first, since it stores the settings and builds the
 * mask table; the first show then queues Aktivieren, which opens the page for the mode and fills
 * its list. Lauf starts a backup or a restore, either in one engine call or file by file. The
 * engine's callbacks update the status and process events during the work, so aktionLäuft_ guards
 * against a second start and aktionAbbrechen_ carries the wish to stop back to the engine.
 */
#include "comdlg/ZipSicherung.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "comdlg/Fehlertexte.h"
#include "comdlg/SicherungGemeinsam.h"
#include "comdlg/ZipSicherungNeu.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Meldungen.h"

namespace comdlg {

namespace {

// Data role under which each list entry carries its size in bytes. Einfügen writes it; the byte
// count and the file-by-file progress read it.
constexpr int Größe = Qt::UserRole;

// The number a text starts with ("007.MDB" → 7); 0 when it starts with none.
double FührendeZahl(const QString& text)
{
    // Takes leading blanks, one sign, digits and one fraction, and stops at the first other
    // character: " -12abc" gives -12 and "7.5x" gives 7.5.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    const qsizetype anfang = i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    // isDigit also accepts the digits of other scripts, so the limit of 128 keeps this to 0 to 9.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
    }
    bool ok = false;
    const double d = text.mid(anfang, i - anfang).toDouble(&ok);
    // A text without digits, or with just a sign, fails to convert and counts as 0.
    return ok ? d : 0.0;
}

int64_t Dateigröße(const QString& pfad)
{
    const QFileInfo fi(pfad);
    // A missing file counts as 0 bytes, so it can be listed without adding to the total.
    return fi.isFile() ? fi.size() : 0;
}

// Adds an entry where it belongs in name order (letter case ignored), keeping its size.
void Einfügen(QListWidget* liste, const QString& name, int64_t größe)
{
    int pos = 0;
    // The comparison includes equality, so a name equal to one already listed goes behind it.
    while (pos < liste->count() && QString::compare(liste->item(pos)->text(), name, Qt::CaseInsensitive) <= 0)
        ++pos;
    auto* item = new QListWidgetItem(name);
    item->setData(Größe, qlonglong(größe));
    liste->insertItem(pos, item);
}

QStringList Gewählte(const QListWidget* liste)
{
    QStringList namen;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected())
            namen << liste->item(i)->text();
    return namen;
}

int64_t GewählteBytes(const QListWidget* liste)
{
    int64_t summe = 0;
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected())
            summe += liste->item(i)->data(Größe).toLongLong();
    return summe;
}

bool HatAuswahl(const QListWidget* liste)
{
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->isSelected())
            return true;
    return false;
}

QString Namensliste(const QStringList& namen)
{
    // Builds the text that ZipEngine::NamenAusListe takes apart again: a.MDB and b c.LST become
    // "a.MDB" "b c.LST". An empty list gives an empty text, which the engine reads as every file,
    // so callers need at least one name.
    QStringList l;
    for (const QString& n : namen)
        l << u'"' + n + u'"';
    return l.join(u' ');
}

} // namespace

// Builds the controls and connects them, without reading settings or files; that waits for
// SicherungOptionen and Aktivieren. The helpers below store each control in its array under the
// index that the click handlers use later.
ZipSicherung::ZipSicherung(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ZipSicherung"));
    setWindowTitle(QStringLiteral("Datensicherung"));
    resize(720, 560);
    auto* haupt = new QVBoxLayout(this);

    auto gruppe = [&](int i, QWidget* eltern, const QString& titel) {
        auto* g = new QGroupBox(titel, eltern);
        g->setObjectName(QStringLiteral("ElasticOne1(%1)").arg(i));
        ElasticOne1[size_t(i)] = g;
        return g;
    };
    auto knopf = [&](int i, const QString& text, QWidget* eltern) {
        commask[size_t(i)] = new QPushButton(text, eltern);
        commask[size_t(i)]->setObjectName(QStringLiteral("commask(%1)").arg(i));
        // In a QDialog push buttons are auto-default, so Enter could press one; here Enter is
        // meant to move the focus, as keyPressEvent does.
        commask[size_t(i)]->setAutoDefault(false);
        connect(commask[size_t(i)], &QPushButton::clicked, this, [this, i] { commask_Click(i); });
        return commask[size_t(i)];
    };
    auto option = [&](QRadioButton*& r, const QString& name, const QString& text, QWidget* eltern) {
        r = new QRadioButton(text, eltern);
        r->setObjectName(name);
        return r;
    };
    auto nummer = [&](int i, QWidget* eltern) {
        auto* n = new QSpinBox(eltern);
        n->setObjectName(QStringLiteral("MandantenNr(%1)").arg(i));
        n->setRange(0, 9999);
        n->setButtonSymbols(QAbstractSpinBox::NoButtons);
        n->setAlignment(Qt::AlignRight);
        n->setFixedWidth(80);
        MandantenNr[size_t(i)] = n;
        // Values set by the program before the first activation, as in Laden, must not change a
        // selection in lists that are not filled yet. Input during a run is ignored too.
        connect(n, &QSpinBox::valueChanged, this, [this, i] {
            if (fensterAktiviert_ && !aktionLäuft_)
                MandantenNr_Change(i);
        });
        return n;
    };

    // Backup folder.
    auto* ort = gruppe(0, this, QStringLiteral("Aktuell eingestelltes Sicherungslaufwerk"));
    auto* ortLayout = new QHBoxLayout(ort);
    Sicherungslaufwerk = new QLabel(ort);
    Sicherungslaufwerk->setObjectName(QStringLiteral("Sicherungslaufwerk"));
    Sicherungslaufwerk->setFrameShape(QFrame::StyledPanel);
    Sicherungslaufwerk->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ortLayout->addWidget(Sicherungslaufwerk, 1);
    ortLayout->addWidget(knopf(4, QStringLiteral("Auswahl..."), ort));
    haupt->addWidget(ort);

    TabOne1 = new QTabWidget(this);
    TabOne1->setObjectName(QStringLiteral("TabOne1"));
    haupt->addWidget(TabOne1, 1);

    // Page "Sicherung".
    auto* seite0 = new QWidget(TabOne1);
    auto* seite0Layout = new QVBoxLayout(seite0);
    auto* wahl0 = gruppe(1, seite0, QStringLiteral("Auswahl der zu sichernden Dateien"));
    auto* wahl0Layout = new QHBoxLayout(wahl0);
    auto* satz0 = gruppe(6, wahl0, QString());
    auto* satz0Layout = new QVBoxLayout(satz0);
    satz0Layout->addWidget(option(Option1[0], QStringLiteral("Option1(0)"), QStringLiteral("Mandanten-Daten"), satz0));
    satz0Layout->addWidget(option(Option1[1], QStringLiteral("Option1(1)"), QStringLiteral("Zusatz-Daten"), satz0));
    DiskAufteilung = new QCheckBox(QStringLiteral("Mit Disketten-Aufteilung"), satz0);
    DiskAufteilung->setObjectName(QStringLiteral("DiskAufteilung"));
    satz0Layout->addWidget(DiskAufteilung);
    satz0Layout->addStretch(1);
    wahl0Layout->addWidget(satz0, 1);
    // Radio buttons exclude each other within one parent. A group box of its own keeps the choice
    // of client independent of the choice of set beside it.
    auto* mandant0 = gruppe(5, wahl0, QString());
    auto* mandant0Layout = new QGridLayout(mandant0);
    // MandantAuswahl 2 and 3 belong to the backup page, 0 and 1 to the restore page;
    // MandantAuswahl_Click relies on this split.
    mandant0Layout->addWidget(option(MandantAuswahl[2], QStringLiteral("MandantAuswahl(2)"), QStringLiteral("Mandant-Nr -->"), mandant0), 0, 0);
    mandant0Layout->addWidget(nummer(0, mandant0), 0, 1);
    mandant0Layout->addWidget(option(MandantAuswahl[3], QStringLiteral("MandantAuswahl(3)"), QStringLiteral("Alle Mandanten"), mandant0), 1, 0, 1, 2);
    mandant0Layout->setRowStretch(2, 1);
    mandant0Layout->setColumnStretch(2, 1);
    wahl0Layout->addWidget(mandant0, 1);
    seite0Layout->addWidget(wahl0);
    ByteAnzahl = new QLabel(seite0);
    ByteAnzahl->setObjectName(QStringLiteral("ByteAnzahl"));
    seite0Layout->addWidget(ByteAnzahl);
    List1 = new QListWidget(seite0);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    seite0Layout->addWidget(List1, 1);
    TabOne1->addTab(seite0, QStringLiteral("Sicherung"));

    // Page "Rücksicherung".
    auto* seite1 = new QWidget(TabOne1);
    auto* seite1Layout = new QVBoxLayout(seite1);
    auto* wahl1 = gruppe(2, seite1, QStringLiteral("Auswahl Sicherungssatz"));
    auto* wahl1Layout = new QHBoxLayout(wahl1);
    auto* satz1 = gruppe(4, wahl1, QString());
    auto* satz1Layout = new QVBoxLayout(satz1);
    const QString satzTexte[] = {QStringLiteral("Kein Sicherungssatz gewählt"), QStringLiteral("Mandanten-Daten"),
                                 QStringLiteral("Zusatz-Daten")};
    for (int i = 0; i < 3; ++i)
        satz1Layout->addWidget(option(Sicherungssatz[size_t(i)], QStringLiteral("Sicherungssatz(%1)").arg(i), satzTexte[i], satz1));
    BackupKopie = new QCheckBox(QStringLiteral("Sicherheitskopie erzeugen"), satz1);
    BackupKopie->setObjectName(QStringLiteral("BackupKopie"));
    satz1Layout->addWidget(BackupKopie);
    satz1Layout->addStretch(1);
    wahl1Layout->addWidget(satz1, 1);
    auto* mandant1 = gruppe(7, wahl1, QString());
    auto* mandant1Layout = new QGridLayout(mandant1);
    mandant1Layout->addWidget(option(MandantAuswahl[0], QStringLiteral("MandantAuswahl(0)"), QStringLiteral("Mandant-Nr -->"), mandant1), 0, 0);
    mandant1Layout->addWidget(nummer(1, mandant1), 0, 1);
    mandant1Layout->addWidget(option(MandantAuswahl[1], QStringLiteral("MandantAuswahl(1)"), QStringLiteral("Alle Mandanten"), mandant1), 1, 0, 1, 2);
    mandant1Layout->setRowStretch(2, 1);
    mandant1Layout->setColumnStretch(2, 1);
    wahl1Layout->addWidget(mandant1, 1);
    seite1Layout->addWidget(wahl1);
    SicherungsInfo = new QLabel(seite1);
    SicherungsInfo->setObjectName(QStringLiteral("SicherungsInfo"));
    SicherungsInfo->setWordWrap(true);
    seite1Layout->addWidget(SicherungsInfo);
    List2 = new QListWidget(seite1);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    seite1Layout->addWidget(List2, 1);
    TabOne1->addTab(seite1, QStringLiteral("Rücksicherung"));

    // Status and buttons.
    StatusAnzeige = StatusanzeigeBauen(this, StatusText, StatusBalken);
    haupt->addWidget(StatusAnzeige);

    auto* unten = gruppe(3, this, QString());
    unten->setFlat(true);
    auto* untenLayout = new QHBoxLayout(unten);
    untenLayout->setContentsMargins(0, 0, 0, 0);
    C1Hilfe = new QLabel(unten);
    C1Hilfe->setObjectName(QStringLiteral("C1Hilfe"));
    C1Hilfe->setWordWrap(true);
    untenLayout->addWidget(C1Hilfe, 1);
    untenLayout->addWidget(knopf(2, QStringLiteral("Testen"), unten));
    untenLayout->addWidget(knopf(3, QStringLiteral("Reparatur"), unten));
    untenLayout->addWidget(knopf(1, QStringLiteral("Sichern"), unten));
    untenLayout->addWidget(knopf(0, QStringLiteral("Schließen"), unten));
    haupt->addWidget(unten);

    // Choices at design.
    Option1[0]->setChecked(true);
    // Buttons 2 and 0 can both be checked because they sit in different group boxes.
    MandantAuswahl[2]->setChecked(true);
    MandantAuswahl[0]->setChecked(true);
    MandantAuswahl[0]->setEnabled(false);
    MandantAuswahl[1]->setEnabled(false);
    Sicherungssatz[0]->setChecked(true);

    // Switching fires toggled twice, once for the button going off and once for the one going on;
    // testing the argument leaves one call per switch. The two flags keep out changes before
    // activation and during a run.
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool an) {
            if (an && fensterAktiviert_ && !aktionLäuft_)
                Option1_Click(i);
        });
    for (int i = 0; i < 3; ++i)
        connect(Sicherungssatz[size_t(i)], &QRadioButton::toggled, this, [this, i](bool an) {
            if (an && fensterAktiviert_ && !aktionLäuft_)
                Sicherungssatz_Click(i);
        });
    for (int i = 0; i < 4; ++i)
        connect(MandantAuswahl[size_t(i)], &QRadioButton::toggled, this, [this, i](bool an) {
            if (an && fensterAktiviert_ && !aktionLäuft_)
                MandantAuswahl_Click(i);
        });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { Liste1Geändert(); });
    connect(List2, &QListWidget::itemSelectionChanged, this, [this] { Liste2Geändert(); });

    // Reaches the controls that exist at this moment, so it has to stay behind the creation of the
    // last one. Without the filter a control shows no help text on focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    EngineVerbinden();
}

ZipSicherung::~ZipSicherung() = default;

// Runs pending events, which can call back into this window through a click or a key. Code that
// calls it during an action has to set aktionLäuft_ first.
void ZipSicherung::Ereignisse()
{
    QCoreApplication::processEvents();
}

void ZipSicherung::Status(const QString& text)
{
    // Message texts use a carriage return as line break, which the label needs as a line feed.
    StatusText->setText(QString(text).replace(u'\r', u'\n'));
}

void ZipSicherung::Fortschritt(double prozent)
{
    // Limits the value before rounding, so 120 shows as 100 and 99.6 also as 100.
    StatusBalken->setValue(int(std::nearbyint(std::clamp(prozent, 0.0, 100.0))));
}

// Connects the engine's events to this window. Each callback holds a plain this pointer, which is
// valid because zip_ is a member and does not outlive the window.
void ZipSicherung::EngineVerbinden()
{
    zip_.FileStartedCompressing = [this](const QString& n) {
        Status(n + QStringLiteral(" wird komprimiert..."));
        Ereignisse();
    };
    zip_.FileCompressed = [this](const QString&, int64_t, int64_t) {
        Status(QStringLiteral("Zip-Archiv wird aktualisiert..."));
        Ereignisse();
    };
    zip_.FileStartedDecompressing = [this](const QString& n) {
        Status(n + QStringLiteral(" wird entpackt..."));
        Ereignisse();
    };
    zip_.FileDecompressed = [this] {
        Status(QStringLiteral("Zip-Archiv wird entpackt..."));
        Ereignisse();
    };
    zip_.FileInfo = [this](const QString& name, int64_t größe, int, int, int, int, int) {
        // Backups hold bare names; an entry with a folder in its name has no place to go here.
        if (listeLesen_ && !name.contains(u'/') && !name.contains(u'\\'))
            Einfügen(List2, name, größe);
    };
    zip_.Statistics = [this](double prozent, int64_t bytesDerDatei) {
        // In file-by-file mode the bar covers the whole selection: with 3,000 bytes finished,
        // 2,000 reported for the current file and 10,000 selected, it stands at 50. Otherwise the
        // engine's percentage is used as it comes.
        if (einzeldateimodus_) {
            if (auswahlBytes_ <= 0)
                return;   // nothing to measure against: the bar stays as it is
            Fortschritt(double(bytesDerDatei + fertigeBytes_) / double(auswahlBytes_) * 100.0);
        } else {
            Fortschritt(prozent);
        }
        StatusAnzeige->repaint();
        Ereignisse();
    };
    zip_.ProcessStarted = [this] {
        // In file-by-file mode the engine starts anew for each file, and a reset here would throw
        // the bar back each time.
        if (!einzeldateimodus_)
            Fortschritt(0);
    };
    // The engine asks this between steps. Events run first, so a click on the stop button or Esc
    // made just before is already in the flag when it is handed over.
    zip_.ProcessMessages = [this](bool& abbrechen) {
        Ereignisse();
        abbrechen = aktionAbbrechen_;
    };
    zip_.OnError = [this](int nummer) {
        // The question needs a normal pointer. The wait cursors are stacked, so the loop takes
        // them off until none is left.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (aktionAbbrechen_)
            return;   // one question per stop
        // Yes sets the same flag as the stop button, so the rest of the run ends the same way.
        aktionAbbrechen_ = MsgBox(ZipFehlerfrage(!Sicherungsseite(), nummer, ZipFehlertext(nummer)), vbYesNo | vbQuestion) == vbYes;
    };
}

QString ZipSicherung::ZipFehlertext(int nummer) const
{
    // The qualified name is needed because this method hides the free function of the same name.
    return ::comdlg::ZipFehlertext(nummer, Sicherungsseite(), zip_.Archivdatei, zip_, false);
}

// Call this before the window is shown. The settings and the mask table must be in place before
// Laden and the later list building read them.
void ZipSicherung::SicherungOptionen(const SicherungsParameter& p, const Produkt& produkt)
{
    p_ = p;
    produkt_ = produkt;
    sichernModus_ = p.mSichernFlag;
    masken_ = MaskentabelleBauen(p.mHauptDatei, p.mSicherungsMaske, p.mReportVerzeichnis, produkt.MandantNrAnzeigen);
    hauptsatzname_ = produkt.MandantNrAnzeigen ? QStringLiteral("Mandanten") : QStringLiteral("Haupt");
    Laden();
}

// Turns stored settings into the state of the controls: backup folder, check boxes, client
// numbers, captions and window position. Lists are not filled here, because the page is chosen
// later in Aktivieren.
void ZipSicherung::Laden()
{
    const QString& app = p_.mIniAnwendung;
    const QString& ab = p_.mIniAbschnitt;
    const QString& ini = p_.mIniDatei;
    if (!p_.mIcon.isNull())
        setWindowIcon(p_.mIcon);
    else if (!p_.mIconDatei.isEmpty() && QFileInfo::exists(p_.mIconDatei))
        setWindowIcon(QIcon(p_.mIconDatei));
    if (!p_.mVariableFontGröße && p_.mFnt != QFont())
        setFont(p_.mFnt);

    // The option takes effect when the stored text was understood and means true. The call sets ok
    // before the right side of the condition reads it.
    bool ok = false;
    mitSpeicherorten_ = WahrheitswertAusText(IniWertLesen(app, ab, QStringLiteral("ZusatzDateienMitSpeicherort"), QString(), ini), &ok) && ok;

    // Without a stored folder the backups go to "Sicherung" in the data folder.
    sicherungsordner_ = SicherungsordnerLesen(app, ab, ini, PfadMitBackslash(p_.mAktuellesDatenlaufwerk) + QStringLiteral("Sicherung/"));
    Sicherungslaufwerk->setText(sicherungsordner_);

    // With nothing stored, splitting starts as off and the safety copy as on.
    KästchenLesen(DiskAufteilung, app, ab, QStringLiteral("SichernOptionen"), QStringLiteral("0"), ini);
    KästchenLesen(BackupKopie, app, ab, QStringLiteral("RückSichernOptionen"), QStringLiteral("1"), ini);
    // Archives are never spread over several disks here.
    DiskAufteilung->setChecked(false);
    DiskAufteilung->setEnabled(false);
    for (QSpinBox* n : MandantenNr) {
        if (produkt_.MandantNrAnzeigen)
            n->setValue(p_.mAktuellerMandant);
        else
            n->hide();
    }
    // Without client numbers the product speaks of databases, so the captions change while the
    // indexes and their meaning stay the same.
    if (!produkt_.MandantNrAnzeigen) {
        Option1[0]->setText(QStringLiteral("Haupt-Daten"));
        Sicherungssatz[1]->setText(QStringLiteral("Haupt-Daten"));
        MandantAuswahl[0]->setText(QStringLiteral("Aktuelle Datenbank"));
        MandantAuswahl[2]->setText(QStringLiteral("Aktuelle Datenbank"));
        MandantAuswahl[1]->setText(QStringLiteral("Alle Datenbanken"));
        MandantAuswahl[3]->setText(QStringLiteral("Alle Datenbanken"));
    }
    const QString zusatz = QStringLiteral("Zusatz-Daten") + (mitSpeicherorten_ ? QStringLiteral(" (mit Speicherorten)") : QString());
    Option1[1]->setText(zusatz);
    Sicherungssatz[2]->setText(zusatz);
    // Testing and repairing belong to restoring, so their buttons are hidden in backup mode; the
    // main button gets its restore caption in the other case.
    if (!sichernModus_) {
        commask[1]->setText(QStringLiteral("Rücksichern"));
    } else {
        commask[2]->hide();
        commask[3]->hide();
    }
    setWindowTitle((sichernModus_ ? QStringLiteral("Daten-") : QStringLiteral("Rück-")) + QStringLiteral("Sicherung"));
    TooltipsSetzen();
    FensterPositionVerwalten(this, false, false, 80, app, p_.mModaleFensterPositionen, ini, p_.mHaupt);
}

// Each tooltip object is kept in tips_ and so lives as long as the window; a local one would be
// destroyed at the end of the helper.
void ZipSicherung::TooltipsSetzen()
{
    auto tip = [&](QWidget* w, const QString& text) {
        auto t = std::make_unique<clsTooltip>();
        t->DisplayTooltip(w, text, QStringLiteral("Hinweis:"), 1);
        tips_.push_back(std::move(t));
    };
    for (QRadioButton* r : Option1)
        tip(r, QStringLiteral("Auswahl des Sicherungssatzes"));
    tip(MandantAuswahl[2], QStringLiteral("Aktuelle Datenbank sichern"));
    tip(MandantAuswahl[3], QStringLiteral("Alle Datenbanken sichern"));
    tip(MandantAuswahl[0], QStringLiteral("Aktuelle Datenbank rücksichern"));
    tip(MandantAuswahl[1], QStringLiteral("Alle Datenbanken rücksichern"));
    for (QSpinBox* n : MandantenNr)
        tip(n, QStringLiteral("Mandanten-Nr"));
    tip(List1, QStringLiteral("Liste der zu sichernden Dateien"));
    tip(Sicherungssatz[0], QStringLiteral("Keinen Sicherungssatz benutzen"));
    tip(Sicherungssatz[1], produkt_.MandantNrAnzeigen ? QStringLiteral("Mandanten-Sicherungssatz benutzen")
                                                      : QStringLiteral("Haupt-Sicherungssatz benutzen"));
    tip(Sicherungssatz[2], QStringLiteral("Zusatzdaten-Sicherungssatz benutzen"));
    tip(List2, QStringLiteral("Dateiliste des gewählten Sicherungs-Archivs"));
    tip(DiskAufteilung, QStringLiteral("Eine Aufteilung des Archivs auf mehrere Datenträger ist nicht möglich.\r"
                                       "Sichern Sie bitte auf einen USB-Stick oder eine externe Festplatte."));
}

void ZipSicherung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The first activation fills the lists and lets the screen catch up, which runs the event
    // loop: never inside the show, so it runs once the show has returned.
    if (!fensterAktiviert_)
        QMetaObject::invokeMethod(this, [this] { Aktivieren(); }, Qt::QueuedConnection);
}

// Runs once, after the first show: it chooses the page for the mode, locks the other one and fills
// the first list.
void ZipSicherung::Aktivieren()
{
    if (fensterAktiviert_)
        return;
    // Set before events are processed, so a second queued call returns at once. From here on the
    // signal handlers of the choices react as well.
    fensterAktiviert_ = true;
    Ereignisse();
    const int seite = sichernModus_ ? 0 : 1;
    TabOne1->setCurrentIndex(seite);
    // With the other tab locked, Sicherungsseite gives the same answer as the mode the window was
    // opened in.
    TabOne1->setTabEnabled(1 - seite, false);
    TabOne1->setFocus();
    if (sichernModus_) {
        Option1[0]->setChecked(true);
        // Called directly because the button has been checked since the constructor, and checking
        // it again sends no signal.
        Option1_Click(0);
        if (commask[1]->isEnabled())
            commask[1]->setFocus();
    } else {
        Sicherungssatz[0]->setChecked(true);
        Sicherungssatz_Click(0);
        if (Sicherungssatz[0]->isEnabled())
            Sicherungssatz[0]->setFocus();
    }
}

bool ZipSicherung::Sicherungsseite() const
{
    return TabOne1->currentIndex() == 0;
}

// Tells the main set from the additional one on whichever page is open. On the restore page the
// choice of no set also gives false, so callers there need a set to be chosen.
bool ZipSicherung::Hauptsatz() const
{
    return Sicherungsseite() ? Option1[0]->isChecked() : Sicherungssatz[1]->isChecked();
}

QString ZipSicherung::ArchivPfad() const
{
    // The number passed is 1 for the main set and 2 for the additional one, so each set has an
    // archive of its own in the backup folder.
    return sicherungsordner_ + ArchivDateiname(p_.mZipDateiname, Hauptsatz() ? 1 : 2, hauptsatzname_);
}

QString ZipSicherung::SatzOrdner() const
{
    return PfadMitBackslash(Hauptsatz() ? p_.mAktuellesDatenlaufwerk : p_.mReportVerzeichnis);
}

QString ZipSicherung::Speicherort(const QString& name) const
{
    // Compares the last four characters without regard to case: a.lst and a mask *.LST both end in
    // .LST. The first matching row wins, and an ending with no row gives an empty text, which the
    // callers check.
    const QString ende = name.right(4).toUpper();
    // Rows 0 and 1 describe the main set, whose files lie in the data folder, so the search starts
    // at 2.
    for (size_t i = 2; i < masken_.Zeilen.size(); ++i)
        if (masken_.Zeilen[i].Muster.right(4).toUpper() == ende)
            return PfadMitBackslash(masken_.Zeilen[i].Verzeichnis);
    return {};
}

void ZipSicherung::SicherungssatztextSetzen()
{
    sicherungssatztext_ = QStringLiteral("Sicherungssatz: ") + (Hauptsatz() ? hauptsatzname_ : QStringLiteral("Zusatz"))
                        + QStringLiteral("-Daten");
}

void ZipSicherung::ZipEinstellungenZurücksetzen()
{
    zip_.Zurücksetzen(p_.mAktuellesDatenlaufwerk);
}

void ZipSicherung::ListeAuswählen(QListWidget* liste, bool wahl)
{
    // With signals blocked, the change of many entries does not start a count for each one. In
    // return the caller has to run Liste1Geändert or Liste2Geändert afterwards where button and
    // total must follow.
    const QSignalBlocker sperre(liste);
    for (int i = 0; i < liste->count(); ++i)
        liste->item(i)->setSelected(wahl);
    // NoUpdate moves the current row to the top without touching the selection just made.
    if (liste->count() > 0)
        liste->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// Selects the one file of a client. With client numbers the first four characters must equal the
// mask and the rest must start with the number, so a remainder of 007.MDB fits the number 7;
// without them the name must equal row 0 of the mask table.
void ZipSicherung::MandantAuswählen(QListWidget* liste, QSpinBox* nummer)
{
    ListeAuswählen(liste, false);
    const QSignalBlocker sperre(liste);
    const QString hauptname = masken_.Zeilen.empty() ? QString() : masken_.Zeilen[0].Muster.toUpper();
    for (int i = 0; i < liste->count(); ++i) {
        const QString name = liste->item(i)->text();
        const bool passt = produkt_.MandantNrAnzeigen
            ? name.left(4).toUpper() == produkt_.Mandantmaske.toUpper() && FührendeZahl(name.mid(4)) == double(nummer->value())
            : name.toUpper() == hauptname;
        if (passt) {
            liste->item(i)->setSelected(true);
            // One file is enough, so a later name with the same number stays unselected.
            break;
        }
    }
    if (liste->count() > 0)
        liste->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void ZipSicherung::Liste1Geändert()
{
    // During a run the button state belongs to Lauf, and a selection change must not enable the
    // button again.
    if (aktionLäuft_)
        return;
    commask[1]->setEnabled(List1->count() > 0 && HatAuswahl(List1));
    ByteAnzahlAnzeigen();
}

void ZipSicherung::ByteAnzahlAnzeigen()
{
    // The total is more than a label: SichernDateiweise uses it as the 100 percent mark of the
    // progress bar.
    auswahlBytes_ = GewählteBytes(List1);
    ByteAnzahl->setText(QStringLiteral("Zu sichernde Bytes: ") + QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(auswahlBytes_)));
    // Decides after the test in Liste1Geändert, so a selection that adds up to 0 bytes keeps the
    // button disabled.
    commask[1]->setEnabled(auswahlBytes_ > 0);
}

void ZipSicherung::Liste2Geändert()
{
    if (aktionLäuft_)
        return;
    commask[1]->setEnabled(List2->count() > 0 && HatAuswahl(List2));
}

// Fills the backup list from the mask table: rows 0 and 1 for the main set, the rows from 2 on for
// the additional one. It then makes the first selection and switches the client controls, which
// apply to the main set.
void ZipSicherung::Option1_Click(int k)
{
    List1->clear();
    if (k == 0) {
        const QString daten = PfadMitBackslash(p_.mAktuellesDatenlaufwerk);
        // Reads row 0 without a test, so the table must have been built with at least one row.
        const QString hauptname = masken_.Zeilen[0].Muster;
        Einfügen(List1, hauptname, Dateigröße(daten + hauptname));
        if (masken_.Zeilen.size() > 1) {
            const Maskenzeile& z = masken_.Zeilen[1];
            // One row can hold several patterns divided by a vertical bar. Each part is split into
            // its own folder and file pattern before the search.
            for (const QString& teil : TextTeilen(z.Verzeichnis + z.Muster, QStringLiteral("|"))) {
                const QString ordner = VerzeichnisAusPfad(teil, p_.mReportVerzeichnis);
                const QString muster = DateinameAusPfad(teil).isEmpty() ? teil : DateinameAusPfad(teil);
                Dateiliste gefunden;
                DateienErmitteln(ordner, muster, gefunden, QString(), 1);
                for (const DateilisteZeile& d : gefunden)
                    if (d.Datei.toUpper() != hauptname.toUpper())
                        Einfügen(List1, d.Datei, Dateigröße(daten + d.Datei));
            }
        }
        if (List1->count() > 0) {
            if (MandantAuswahl[2]->isChecked())
                MandantAuswählen(List1, MandantenNr[0]);
            else
                ListeAuswählen(List1, true);
        }
    } else {
        for (size_t i = 2; i < masken_.Zeilen.size(); ++i) {
            Dateiliste gefunden;
            DateienErmitteln(masken_.Zeilen[i].Verzeichnis, masken_.Zeilen[i].Muster, gefunden, QString(), int(i));
            for (const DateilisteZeile& d : gefunden)
                Einfügen(List1, d.Datei, d.Größe);
        }
        ListeAuswählen(List1, true);
    }
    // The additional set has no division by client, so these controls are locked while it is
    // chosen.
    ElasticOne1[5]->setEnabled(k == 0);
    MandantAuswahl[2]->setEnabled(k == 0);
    MandantAuswahl[3]->setEnabled(k == 0);
    if (produkt_.MandantNrAnzeigen)
        MandantenNr[0]->setEnabled(k == 0);
    Liste1Geändert();
}

void ZipSicherung::MandantAuswahl_Click(int k)
{
    switch (k) {
    case 0: MandantAuswählen(List2, MandantenNr[1]); break;
    case 1: ListeAuswählen(List2, true); break;
    case 2: MandantAuswählen(List1, MandantenNr[0]); break;
    case 3: ListeAuswählen(List1, true); break;
    default: return;
    }
    // The selection was changed with signals blocked, so the button and the byte count are brought
    // up to date here.
    if (k < 2)
        Liste2Geändert();
    else
        Liste1Geändert();
}

void ZipSicherung::MandantenNr_Change(int i)
{
    // Index 0 is the number on the backup page and index 1 the one on the restore page, each tied
    // to its own list.
    if (i == 0) {
        MandantAuswählen(List1, MandantenNr[0]);
        Liste1Geändert();
    } else {
        MandantAuswählen(List2, MandantenNr[1]);
        Liste2Geändert();
    }
}

void ZipSicherung::RücksicherungsseiteZurücksetzen()
{
    for (int i = 1; i <= 3; ++i)
        commask[size_t(i)]->setEnabled(false);
    StatusAnzeige->hide();
    SicherungsInfo->setText(QStringLiteral("Bitte '") + hauptsatzname_
                            + QStringLiteral("-Daten' oder 'Zusatz-Daten' auswählen, um die Rücksicherung vorzubereiten."));
}

// Reads the archive of the chosen set into the restore list and makes the first selection; k = 0
// empties the page. The entries arrive one by one through the engine's FileInfo callback while
// Ausführen is running.
void ZipSicherung::Sicherungssatz_Click(int k)
{
    List2->clear();
    ZipEinstellungenZurücksetzen();
    if (k == 0) {
        RücksicherungsseiteZurücksetzen();
    } else {
        // A stop left over from an earlier action would otherwise discard the list that is about
        // to be read.
        aktionAbbrechen_ = false;
        Status(QStringLiteral("Zip-Archiv wird eingelesen..."));
        StatusAnzeige->show();
        Ereignisse();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SicherungssatztextSetzen();
        const QString archiv = ArchivPfad();
        // A missing archive is no error of the engine: the list simply stays empty.
        if (QFileInfo(archiv).isFile()) {
            zip_.Aktion = ZipEngine::AktionAuflisten;
            zip_.Archivdatei = archiv;
            // The FileInfo callback adds names only while this flag is set, so it has to enclose
            // the call exactly.
            listeLesen_ = true;
            zip_.Ausführen();
            listeLesen_ = false;
            SicherungsInfo->setText(sicherungssatztext_ + QStringLiteral(" vom: ")
                                    + QFileInfo(archiv).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        }
        // A yes to the engine's error question ends here: the half-read list is dropped and the
        // page falls back to no set.
        if (aktionAbbrechen_) {
            {
                // Without the block, checking the button could call this method again from within
                // itself.
                const QSignalBlocker sperre(Sicherungssatz[0]);
                Sicherungssatz[0]->setChecked(true);
            }
            List2->clear();
            RücksicherungsseiteZurücksetzen();
        } else {
            commask[2]->setEnabled(List2->count() > 0);
            commask[3]->setEnabled(List2->count() > 0);
            ListeAuswählen(List2, false);
            // For the main set just the file of the current client is selected, unless the choice
            // is for all of them; the additional set is selected as a whole.
            if (k == 1 && !MandantAuswahl[1]->isChecked())
                MandantAuswählen(List2, MandantenNr[1]);
            else
                ListeAuswählen(List2, true);
            commask[1]->setEnabled(List2->count() > 0 && HatAuswahl(List2));
            Status(QStringLiteral("Zip-Archiv wurde ") + (List2->count() == 0 ? QStringLiteral("nicht ") : QString())
                   + QStringLiteral("erfolgreich eingelesen"));
        }
        // The error handler may already have removed the cursor, so a loop is used in place of a
        // single restore.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    // Asked anew instead of taken from k, because a stop above may have switched back to no set.
    const bool haupt = Sicherungssatz[1]->isChecked();
    ElasticOne1[7]->setEnabled(haupt);
    MandantAuswahl[0]->setEnabled(haupt);
    MandantAuswahl[1]->setEnabled(haupt);
    if (produkt_.MandantNrAnzeigen)
        MandantenNr[1]->setEnabled(haupt);
    ElasticOne1[7]->update();
}

void ZipSicherung::Sicherungslaufwerk_Click()
{
    const std::optional<QString> ordner = SicherungsordnerWählen(this, sicherungsordner_);
    // No folder comes back when the choice was cancelled, and then nothing changes.
    if (!ordner)
        return;
    sicherungsordner_ = *ordner;
    Sicherungslaufwerk->setText(sicherungsordner_);
    // The restore list came from the archive in the previous folder, so the page goes back to no
    // set. The backup list shows source files and does not depend on this folder.
    if (!sichernModus_) {
        {
            const QSignalBlocker sperre(Sicherungssatz[0]);
            Sicherungssatz[0]->setChecked(true);
        }
        Sicherungssatz_Click(0);
    }
}

void ZipSicherung::commask_Click(int index)
{
    switch (index) {
    case 0:
        // Button 0 has two roles: during an action it sets the stop flag, which the engine picks
        // up through ProcessMessages; otherwise it closes the window.
        if (aktionLäuft_) {
            aktionAbbrechen_ = true;
            Ereignisse();
        } else {
            done(QDialog::Rejected);
        }
        break;
    case 1:
        Lauf();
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

// Frames a backup or a restore: it asks where needed, locks the controls, picks the way of
// working, then reports and unlocks. The methods it calls put their errors into laufFehler_, which
// becomes part of the closing message.
void ZipSicherung::Lauf()
{
    if (aktionLäuft_)
        return;
    const bool sichern = Sicherungsseite();
    // A restore overwrites current files, so it asks first, with Cancel as the default button.
    if (!sichern
        && MsgBox(Rücksicherungsfrage(), vbOKCancel | vbExclamation | vbDefaultButton2, windowTitle()) != vbOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    commask[0]->setText(QStringLiteral("Abbruch"));
    ZipEinstellungenZurücksetzen();
    aktionAbbrechen_ = false;
    laufFehler_.clear();
    // Must be set before the events below are processed, or a second click could start another run
    // inside this one.
    aktionLäuft_ = true;
    TabOne1->tabBar()->setEnabled(false);
    // Button 0 is left out because it serves as the stop button during the run.
    for (int i = 1; i <= 4; ++i)
        commask[size_t(i)]->setEnabled(false);
    Status(QString());
    StatusAnzeige->show();
    StatusAnzeige->repaint();
    Ereignisse();

    if (sichern) {
        // With storage places each file may come from its own folder, while one engine call knows
        // a single source folder; hence the way file by file.
        if (mitSpeicherorten_)
            SichernDateiweise();
        else
            SichernEinAufruf();
    } else {
        Rücksichern();
    }

    QString text = (sichern ? QStringLiteral("Sicherung") : QStringLiteral("Rücksicherung")) + u' '
                 + (aktionAbbrechen_ ? QStringLiteral("abgebrochen") : QStringLiteral("beendet"));
    // A stop and an error can both appear in the text, which then reads as aborted with the error
    // behind it. If several files failed, the last error is shown.
    if (!laufFehler_.isEmpty())
        text += QStringLiteral(" mit Fehler: ") + laufFehler_;
    Status(text);
    Fortschritt(0);
    commask[0]->setText(QStringLiteral("Schließen"));
    TabOne1->tabBar()->setEnabled(true);
    for (int i = 1; i <= 4; ++i)
        commask[size_t(i)]->setEnabled(true);
    aktionLäuft_ = false;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Hands one source folder and its names to the engine. SichernDateiweise calls it once per file
// with the same archive.
void ZipSicherung::Packen(const QString& quellordner, const QStringList& namen)
{
    QDir().mkpath(sicherungsordner_);
    zip_.Aktion = ZipEngine::AktionPacken;
    zip_.Aufteilung = DiskAufteilung->isChecked();
    zip_.Archivdatei = ArchivPfad();
    zip_.Quellordner = quellordner;
    zip_.ZuBearbeiten = Namensliste(namen);
    // The engine writes a new archive beside the old one and replaces it only when complete.
    const int n = zip_.Packen();
    // A stop is the user's own wish and does not go into the closing message as an error.
    if (n != 0 && n != ZipFehlerAbgebrochen)
        laufFehler_ = ZipFehlertext(n);
}

void ZipSicherung::Entpacken(const QString& zielordner, const QStringList& namen)
{
    QDir().mkpath(zielordner);
    zip_.Aktion = ZipEngine::AktionEntpacken;
    zip_.Archivdatei = ArchivPfad();
    zip_.Zielordner = zielordner;
    zip_.ZuBearbeiten = Namensliste(namen);
    const int n = zip_.Ausführen();
    // The numbers for a stop are passed over only if a stop was asked for; without that they are
    // reported like other errors.
    if (n != 0 && !(aktionAbbrechen_ && (n == 80 || n == ZipFehlerAbgebrochen)))
        laufFehler_ = ZipFehlertext(n);
}

void ZipSicherung::SichernEinAufruf()
{
    einzeldateimodus_ = false;
    // The names are taken before the engine runs. The list is then locked, since events go on
    // being processed during the packing.
    const QStringList namen = Gewählte(List1);
    ElasticOne1[6]->setEnabled(false);
    List1->setEnabled(false);
    SicherungssatztextSetzen();
    Packen(SatzOrdner(), namen);
    ElasticOne1[6]->setEnabled(true);
    List1->setEnabled(true);
}

void ZipSicherung::SichernDateiweise()
{
    // Only the additional set is measured across the whole selection; for the main set the bar
    // shows the engine's own percentage.
    einzeldateimodus_ = !Hauptsatz();
    fertigeBytes_ = 0;
    Fortschritt(0);
    ElasticOne1[6]->setEnabled(false);
    List1->setEnabled(false);
    for (int i = 0; i < List1->count() && !aktionAbbrechen_; ++i) {
        const QListWidgetItem* item = List1->item(i);
        if (!item->isSelected())
            continue;
        ZipEinstellungenZurücksetzen();
        const QString quelle = Hauptsatz() ? PfadMitBackslash(p_.mAktuellesDatenlaufwerk) : Speicherort(item->text());
        // The file is skipped with a message and the loop goes on, so one unknown ending does not
        // stop the others.
        if (quelle.isEmpty()) {
            laufFehler_ = QStringLiteral("Für die Datei ist kein Speicherort bekannt: ") + item->text();
        } else {
            SicherungssatztextSetzen();
            Packen(quelle, {item->text()});
        }
        // Counted for a skipped or failed file too, because its size is part of the total the bar
        // is measured against.
        fertigeBytes_ += item->data(Größe).toLongLong();
    }
    ElasticOne1[6]->setEnabled(true);
    List1->setEnabled(true);
}

// Unpacks the selected entries either in one call or each into its own storage place, with an
// optional copy of the files that are replaced.
void ZipSicherung::Rücksichern()
{
    // Has to come before the copy folder is set further down, because the reset clears it.
    ZipEinstellungenZurücksetzen();
    ElasticOne1[4]->setEnabled(false);
    const bool kopien = BackupKopie->isChecked();
    const QString kopieOrdner = PfadMitBackslash(p_.mAktuellesDatenlaufwerk) + QStringLiteral("Backup/");
    if (kopien && !QDir().mkpath(kopieOrdner))
        laufFehler_ = QStringLiteral("Der Ordner für die Sicherheitskopien konnte nicht angelegt werden: ") + kopieOrdner;
    // The current version of a file goes into the copy folder before it is overwritten. The engine
    // makes the copy as it puts each file in place, for a database only once it holds it alone: a
    // restore that another station's lock refuses leaves the earlier copy as it was. The previous
    // copy is replaced only by a complete new one and stays when there is nothing to copy.
    if (kopien)
        zip_.Sicherungskopieordner = kopieOrdner;
    // Makes no copy itself. It notes a target that does not exist yet, for which the engine has
    // nothing to copy.
    auto sicherheitskopie = [&](const QString& ordner, const QString& name) {
        const QString datei = ordner + name;
        if (!QFileInfo(datei).isFile())
            laufFehler_ = QStringLiteral("Die Datei wurde nicht gefunden: ") + datei;
    };

    if (!mitSpeicherorten_) {
        const QString ziel = SatzOrdner();
        const QStringList namen = Gewählte(List2);
        if (kopien)
            for (const QString& n : namen)
                sicherheitskopie(ziel, n);
        List2->setEnabled(false);
        SicherungssatztextSetzen();
        Entpacken(ziel, namen);
    } else {
        // The total so far may stem from the backup list, so it is taken from the restore list
        // before the bar is measured against it.
        auswahlBytes_ = GewählteBytes(List2);
        einzeldateimodus_ = Sicherungssatz[2]->isChecked();
        fertigeBytes_ = 0;
        Fortschritt(0);
        // Unlike the backup loop, this one does not reset the engine between files; that would
        // clear Sicherungskopieordner and end the copies after the first file.
        for (int i = 0; i < List2->count() && !aktionAbbrechen_; ++i) {
            const QListWidgetItem* item = List2->item(i);
            if (!item->isSelected())
                continue;
            const QString name = item->text();
            const QString ziel = Hauptsatz() ? PfadMitBackslash(p_.mAktuellesDatenlaufwerk) : Speicherort(name);
            if (ziel.isEmpty()) {
                laufFehler_ = QStringLiteral("Für die Datei ist kein Speicherort bekannt: ") + name;
            } else {
                if (kopien)
                    sicherheitskopie(ziel, name);
                SicherungssatztextSetzen();
                Entpacken(ziel, {name});
            }
            // Unpacking reports 0 bytes for the current file, so the bar moves by finished files:
            // with three files of 1,000 bytes it stands at 33 when the second one is done.
            fertigeBytes_ += item->data(Größe).toLongLong();
        }
    }
    ElasticOne1[4]->setEnabled(true);
    List2->setEnabled(true);
}

// Tests or repairs the archive of the chosen set and shows the result in a message. Both share the
// locking of the buttons and the text from Prüfergebnis.
void ZipSicherung::TestenOderReparieren(bool reparieren)
{
    if (aktionLäuft_)
        return;
    ZipEinstellungenZurücksetzen();
    // The repair changes the archive, so it asks first with No as the default; a test starts
    // without a question.
    if (reparieren
        && MsgBox(QStringLiteral("Der Reparatur-Versuch sollte nur dann erfolgen, wenn ein Zugriff auf das Sicherungs-Archiv nicht mehr möglich ist.\r\r"
                                 "Da die Reparatur nicht garantiert werden kann, sollte sicherheitshalber vorher die Zip-Datei umkopiert werden "
                                 "und erst dann der Reparatur-Versuch gestartet werden.\r\rReparatur jetzt starten?"),
                  vbYesNo | vbExclamation | vbDefaultButton2)
               != vbYes)
        return;
    StatusAnzeige->hide();
    commask[0]->setText(QStringLiteral("Abbruch"));
    for (int i = 1; i <= 4; ++i)
        commask[size_t(i)]->setEnabled(false);
    ElasticOne1[4]->setEnabled(false);
    aktionAbbrechen_ = false;
    aktionLäuft_ = true;
    einzeldateimodus_ = false;
    const QString archiv = ArchivPfad();
    zip_.Archivdatei = archiv;   // the error texts name it
    const int n = reparieren ? zip_.Reparieren(archiv, true) : zip_.Testen(archiv);
    Ereignisse();
    const QString text = Prüfergebnis(reparieren, n, aktionAbbrechen_, n != 0 ? ZipFehlertext(n) : QString());
    commask[0]->setText(QStringLiteral("Schließen"));
    for (int i = 1; i <= 4; ++i)
        commask[size_t(i)]->setEnabled(true);
    aktionLäuft_ = false;
    // The loop above enables the button in any case, so it is tied to the selection again here.
    // This has to follow the loop.
    commask[1]->setEnabled(List2->count() > 0 && HatAuswahl(List2));
    MsgBox(text, vbOKOnly);
    ElasticOne1[4]->setEnabled(true);
}

void ZipSicherung::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();   // Enter moves on to the next control
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Esc never closes the window; during an action it asks the action to stop.
        if (aktionLäuft_)
            aktionAbbrechen_ = true;
        e->accept();
        return;
    }
    // Other keys keep their usual handling in the dialog.
    QDialog::keyPressEvent(e);
}

// Shows a help line for the control that receives the focus. The event is passed on in each case,
// so the control still reacts as usual.
bool ZipSicherung::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        QString text;
        // The position in the array is the button's index. The caption is passed along as well,
        // since buttons 0 and 1 change theirs.
        const auto knopf = std::find(commask.begin(), commask.end(), o);
        if (knopf != commask.end())
            text = Knopfhilfe(int(knopf - commask.begin()), (*knopf)->text());
        else if (o == BackupKopie)
            text = BackupKopie->text() + QStringLiteral(" ein/ausschalten");
        else if (o == DiskAufteilung)
            text = DiskAufteilung->text() + QStringLiteral(" ein/ausschalten");
        else if (o == List1)
            text = QStringLiteral("Diese Dateien können gesichert werden");
        else if (o == List2)
            text = QStringLiteral("Diese Dateien können rückgesichert werden");
        else if (o == MandantenNr[0])
            text = QStringLiteral("Eingabe der Mandant-Nr zum Sichern");
        else if (o == MandantenNr[1])
            text = QStringLiteral("Eingabe der Mandant-Nr zum Rücksichern");
        else if (o == Option1[0] || o == Option1[1])
            text = QStringLiteral("Welche Sicherungsdateien sollen vorausgewählt werden?");
        else if (o == Sicherungssatz[0] || o == Sicherungssatz[1] || o == Sicherungssatz[2])
            text = QStringLiteral("Umschalten zwischen verschiedenen Sicherungssätzen");
        else
            for (QRadioButton* r : MandantAuswahl)
                if (o == r)
                    text = QStringLiteral("Einstellung: ") + r->text();
        // A control without a text of its own leaves the previous help line standing.
        if (!text.isEmpty())
            C1Hilfe->setText(text);
    }
    return QDialog::eventFilter(o, e);
}

void ZipSicherung::closeEvent(QCloseEvent* e)
{
    if (aktionLäuft_) {
        e->ignore();   // a running action is stopped with "Abbruch" first
        return;
    }
    QDialog::closeEvent(e);
}

void ZipSicherung::done(int r)
{
    // Button 0 and the close box both end up here, so a running action keeps the window open and
    // the settings are saved on either way out.
    if (aktionLäuft_)
        return;
    Entladen();
    QDialog::done(r);
}

// Writes what Laden reads at the next start; the keys and values of the two check boxes must match
// there. The splitting box is cleared and locked in Laden, so its value is written as 0.
void ZipSicherung::Entladen()
{
    const QString& app = p_.mIniAnwendung;
    const QString& ab = p_.mIniAbschnitt;
    const QString& ini = p_.mIniDatei;
    FensterPositionVerwalten(this, true, false, 80, app, p_.mModaleFensterPositionen, ini, p_.mHaupt);
    IniWertSchreiben(app, ab, QStringLiteral("SicherungsLaufwerk"), sicherungsordner_, ini);
    IniWertSchreiben(app, ab, QStringLiteral("SichernOptionen"), DiskAufteilung->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), ini);
    IniWertSchreiben(app, ab, QStringLiteral("RückSichernOptionen"), BackupKopie->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), ini);
}

} // namespace comdlg
