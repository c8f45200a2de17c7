/*
 * Runs the web update, from reading the version file to starting the update program.
 * WebUpdateStarten clears a hand-over setting, shows the modal window through UpdateWeb::Daten and
 * then reads that setting back: an empty value means there is nothing to install. In the window,
 * Prüfen fetches and verifies the version file and fills the list of offered files, and
 * Herunterladen fetches the chosen one, compares it with its announced size and checksum and
 * writes the setting as its last act. Both use Holen, which leaves its transfer object in
 * download_; they must reset it before the window can close. All settings lie in one section,
 * named by Abschnitt.
 */
#include "comdlg/WebUpdate.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "base/Codepage.h"
#include "comdlg/Fehlertexte.h"
#include "comdlg/ZipEngine.h"
#include "platform/http/Download.h"
#include "platform/http/Signatur.h"
#include "platform/ini/IniDatei.h"
#include "platform/ui/Meldungen.h"

namespace comdlg {

namespace {

// The message texts break their lines with a carriage return.
const QString CR = QStringLiteral("\r");
// The text says that the file is gone, so SignaturUngültig deletes before it shows this.
const QString UngültigeSignatur = QStringLiteral("Die Signatur der heruntergeladenen Datei ist ungültig. Die Datei wurde gelöscht.");
// The update server used when the settings name none.
const QString StandardServer = QStringLiteral("https://www.qz-buch.de");

// Reads the number behind a keyword, where nachSchlüssel is the index just after the colon. One
// separator character is skipped and two characters are read: " 04" gives "4", and " 4" at a line
// end gives "4" because trimming drops the line break. Text that is no number, or a negative one,
// gives an empty string.
QString ZweiZeichenZahl(const QString& text, qsizetype nachSchlüssel)
{
    const QString teil = text.mid(nachSchlüssel + 1, 2).trimmed();
    bool ok = false;
    const int n = teil.toInt(&ok);
    // Going through the integer removes leading zeros, so the value can be shown and compared as
    // it stands.
    return ok && n >= 0 ? QString::number(n) : QString();
}

} // namespace

// Searches the whole text for each keyword, ignoring case, and takes the first match; the fields
// may therefore stand anywhere, but "Version:" has to come before "Folgeversion:", which contains
// it. A missing keyword leaves its Gefunden flag false and its value empty, so that callers can
// tell "not announced" from "announced but empty".
Versionsinfo VersionsdateiAuswerten(const QString& text)
{
    Versionsinfo v;
    auto finden = [&](const QString& schlüssel) { return text.indexOf(schlüssel, 0, Qt::CaseInsensitive); };
    if (const qsizetype p = finden(QStringLiteral("Version:")); p >= 0) {
        v.VersionGefunden = true;
        // The keyword has 8 characters, so p + 8 is the index just behind its colon.
        v.Version = ZweiZeichenZahl(text, p + 8);
    }
    if (const qsizetype p = finden(QStringLiteral("Release:")); p >= 0) {
        v.ReleaseGefunden = true;
        v.Release = ZweiZeichenZahl(text, p + 8);
    }
    if (const qsizetype p = finden(QStringLiteral("ReleaseHinweiseStart:")); p >= 0) {
        v.HinweiseGefunden = true;
        // 21 characters of keyword plus the two of its CR LF; the notes begin on the next line.
        const qsizetype anfang = p + 21 + 2;
        const qsizetype ende = text.indexOf(QStringLiteral("ReleaseHinweiseEnde:"), anfang, Qt::CaseInsensitive);
        // Without an end mark the notes run to the end of the text.
        v.Hinweise = ende < 0 ? text.mid(anfang) : text.mid(anfang, ende - anfang);
    }
    if (const qsizetype p = finden(QStringLiteral("ReleaseDatei:")); p >= 0) {
        v.DateiGefunden = true;
        // 13 characters of keyword plus one separator.
        const qsizetype anfang = p + 13 + 1;
        qsizetype ende = text.indexOf(QStringLiteral("\r\n"), anfang);
        // Lines may end in CR LF or in LF alone; the second search runs only when the first finds
        // nothing.
        if (ende < 0)
            ende = text.indexOf(u'\n', anfang);
        v.Dateiwert = (ende < 0 ? text.mid(anfang) : text.mid(anfang, ende - anfang)).trimmed();
        // A value of "a.zip;Small|b.exe;Setup" gives the files a.zip and b.exe with the
        // descriptions Small and Setup. A variant without description gets an empty one through
        // value(1), which keeps both lists equally long and their indexes matching.
        for (const QString& variante : TextTeilen(v.Dateiwert, QStringLiteral("|"))) {
            const QStringList teile = TextTeilen(variante, QStringLiteral(";"));
            v.Dateien << teile.value(0);
            v.Beschreibungen << teile.value(1);
        }
    }
    if (const qsizetype p = finden(QStringLiteral("ReleaseDateiHash:")); p >= 0) {
        const qsizetype anfang = p + 17;
        qsizetype ende = text.indexOf(u'\n', anfang);
        // Searching for LF alone is enough here, since trimming also removes a CR left before it
        // and the blank after the keyword.
        const QString wert = (ende < 0 ? text.mid(anfang) : text.mid(anfang, ende - anfang)).trimmed();
        static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
        for (const QString& eintrag : TextTeilen(wert, QStringLiteral("|"))) {
            const QStringList teile = TextTeilen(eintrag, QStringLiteral(";"));
            bool ok = false;
            const qlonglong größe = teile.value(1).trimmed().toLongLong(&ok);
            const QString summe = teile.value(2).trimmed();
            // An entry counts only with exactly three parts, a name, a size above zero and 64 hex
            // digits; a malformed one is dropped without failing the rest. Its file then has no
            // announcement, and Prüfen does not offer it.
            if (teile.size() == 3 && ok && größe > 0 && hex.match(summe).hasMatch() && !teile.value(0).trimmed().isEmpty())
                v.Angekündigt.push_back(AngekuendigteDatei{teile.value(0).trimmed(), größe, summe.toLatin1().toLower()});
        }
    }
    // For these two the presence of the keyword is the whole message; whatever follows the colon
    // is not read.
    v.Folgeversion = finden(QStringLiteral("Folgeversion:")) >= 0;
    v.SetupNeu = finden(QStringLiteral("SetupNeu:")) >= 0;
    return v;
}

// Finds the announcement for a name without regard to case, or returns null. The pointer leads
// into the vector Angekündigt, so it is valid only while this object lives and the vector stays
// unchanged.
const AngekuendigteDatei* Versionsinfo::Angekündigte(const QString& name) const
{
    for (const AngekuendigteDatei& d : Angekündigt)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// Relies on notes that list the newest release first: everything before the heading of the
// installed release is newer. With revision 12 and headings for 14, 13 and 12, the result holds
// the parts for 14 and 13.
QString NeuereHinweise(const QString& hinweise, const QString& version, const QString& release, int revision)
{
    bool okR = false, okV = false;
    release.toInt(&okR);
    const int v = version.toInt(&okV);
    // Release and version must be numbers and the version at least 2; otherwise the result is
    // empty and HinweiseAnzeigen leaves its text alone.
    if (!okR || !okV || v < 2)
        return {};
    const qsizetype p = hinweise.indexOf(QStringLiteral("Release ") + QString::number(revision), 0, Qt::CaseInsensitive);
    // The installed release has no heading in the notes, so there is no place to cut.
    if (p < 0)
        return {};
    QString text = hinweise.left(p);
    const qsizetype hersteller = hinweise.indexOf(QStringLiteral("Kelvarsen"), 0, Qt::CaseInsensitive);
    // The closing part of the notes lies behind the cut and is added again.
    if (hersteller >= 0)
        text += hinweise.mid(hersteller);
    return text;
}

// The pattern wants a letter or digit first, then up to 120 letters, digits, dots, underscores or
// hyphens. Slashes and backslashes do not match, and an empty name fails too, which Herunterladen
// uses to stop when no file is chosen. The second test rejects names such as "a..b", which the
// pattern alone would let through.
bool EinfacherDateiname(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,120}$"));
    return re.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

// The folder name is appended directly, so this depends on PfadMitBackslash ending the path with a
// separator.
QString StandardUpdateordner()
{
    return PfadMitBackslash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("qzbuch/Update/");
}

QString UpdateAdresse(const QString& iniDatei, const QString& abschnitt)
{
    // The default covers a setting that does not exist; the test after it covers one that exists
    // but is blank.
    QString server = IniWertLesen(QString(), abschnitt, QStringLiteral("UpdateServer"), StandardServer, iniDatei).trimmed();
    if (server.isEmpty())
        server = StandardServer;
    // An address without scheme is a host and a path.
    if (!server.contains(QStringLiteral("://")))
        server.prepend(QStringLiteral("http://"));
    // Trailing slashes go before the fixed path is added: "server/update//" is cut to
    // "server/update", and the joined address has one slash at the seam.
    while (server.endsWith(u'/'))
        server.chop(1);
    return server + QStringLiteral("/html/download/");
}

// Builds the widgets first, then fills them from the settings, and connects the two selection
// handlers only after that, so that loading triggers neither. The download button ends up
// disabled; a successful check has to enable it.
WebUpdate::WebUpdate(const UpdateParameter& p, QWidget* owner)
    : QDialog(owner)
    , p_(p)
{
    setObjectName(QStringLiteral("WebUpdate"));
    setWindowTitle(QStringLiteral("Web-Update"));
    // File names are appended to this path as they are, so it needs its closing separator.
    // UpdateordnerLeeren deletes the folder with everything in it: a folder given by the caller
    // must serve no other purpose.
    updateordner_ = p.Updateordner.isEmpty() ? StandardUpdateordner() : PfadMitBackslash(p.Updateordner);
    resize(720, 560);

    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    const QString rahmen[] = {QStringLiteral("Aktuell eingesetzte Version"), QStringLiteral("Im Internet verfügbare Version")};
    // Index 0 is the installed program, index 1 what the server last announced; the label arrays
    // use the same order.
    for (int i = 0; i < 2; ++i) {
        auto* g = new QGroupBox(rahmen[i], this);
        auto* gl = new QGridLayout(g);
        ProgName[size_t(i)] = new QLabel(g);
        ProgName[size_t(i)]->setObjectName(QStringLiteral("ProgName(%1)").arg(i));
        VersionsNr[size_t(i)] = new QLabel(g);
        VersionsNr[size_t(i)]->setObjectName(QStringLiteral("VersionsNr(%1)").arg(i));
        ReleaseNr[size_t(i)] = new QLabel(g);
        ReleaseNr[size_t(i)]->setObjectName(QStringLiteral("ReleaseNr(%1)").arg(i));
        gl->addWidget(ProgName[size_t(i)], 0, 0, 1, 2);
        gl->addWidget(new QLabel(QStringLiteral("Version:"), g), 1, 0);
        gl->addWidget(VersionsNr[size_t(i)], 1, 1);
        gl->addWidget(new QLabel(QStringLiteral("Release:"), g), 2, 0);
        gl->addWidget(ReleaseNr[size_t(i)], 2, 1);
        gl->setColumnStretch(1, 1);
        oben->addWidget(g, 1);
    }
    layout->addLayout(oben);

    auto* wahl = new QGridLayout;
    Hinweisanzeige = new QComboBox(this);
    Hinweisanzeige->setObjectName(QStringLiteral("Hinweisanzeige"));
    Hinweisanzeige->addItems({QStringLiteral("Alle Hinweise anzeigen"), QStringLiteral("Nur neuere Hinweise anzeigen")});
    DownloadForm = new QComboBox(this);
    DownloadForm->setObjectName(QStringLiteral("DownloadForm"));
    DownloadForm->addItems({QStringLiteral("Interner Download")});
    UpdateVariante = new QComboBox(this);
    UpdateVariante->setObjectName(QStringLiteral("UpdateVariante"));
    wahl->addWidget(Hinweisanzeige, 0, 0);
    wahl->addWidget(DownloadForm, 0, 1);
    wahl->addWidget(UpdateVariante, 0, 2);
    layout->addLayout(wahl);

    layout->addWidget(new QLabel(QStringLiteral("Release-Hinweise:"), this));
    TDBText1 = new QPlainTextEdit(this);
    TDBText1->setObjectName(QStringLiteral("TDBText1"));
    TDBText1->setReadOnly(true);
    layout->addWidget(TDBText1, 1);

    auto* auto_ = new QHBoxLayout;
    auto_->addWidget(new QLabel(QStringLiteral("Automatische Prüfung alle"), this));
    AutoPrüfung = new QSpinBox(this);
    AutoPrüfung->setObjectName(QStringLiteral("AutoPrüfung"));
    AutoPrüfung->setRange(0, 999);
    AutoPrüfung->setSuffix(QStringLiteral(" Tage"));
    auto_->addWidget(AutoPrüfung);
    auto_->addStretch(1);
    layout->addLayout(auto_);

    FortschrittText = new QLabel(this);
    FortschrittText->setObjectName(QStringLiteral("FortschrittText"));
    FortschrittText->setWordWrap(true);
    Fortschritt = new QProgressBar(this);
    Fortschritt->setObjectName(QStringLiteral("Fortschritt"));
    Fortschritt->setRange(0, 100);
    Fortschritt->setValue(0);
    // The bar is reset to empty after every step; a percentage beside it would read "0%" after a
    // finished download, so the state is told by the text above it alone.
    Fortschritt->setTextVisible(false);
    layout->addWidget(FortschrittText);
    layout->addWidget(Fortschritt);

    auto* knöpfe = new QHBoxLayout;
    const QString texte[] = {QStringLiteral("Schließen"), QStringLiteral("&Jetzt neu prüfen"), QStringLiteral("&Update herunterladen"),
                             QStringLiteral("Abbruch"), QStringLiteral("Abbruch")};
    // The rest of the code addresses the buttons by index: 0 closes, 1 checks, 2 downloads, 3
    // cancels a check and 4 cancels a download.
    for (int i = 0; i < 5; ++i) {
        QZXPButton1[size_t(i)] = new QPushButton(texte[i], this);
        QZXPButton1[size_t(i)]->setObjectName(QStringLiteral("QZXPButton1(%1)").arg(i));
        // Push buttons in a dialog are auto-default by default; Enter in the interval field would
        // then press one of them.
        QZXPButton1[size_t(i)]->setAutoDefault(false);
    }
    QZXPButton1[3]->setToolTip(QStringLiteral("Download abbrechen"));
    QZXPButton1[4]->setToolTip(QStringLiteral("Download abbrechen"));
    // The layout order differs from the index order so that each cancel button stands beside the
    // button whose transfer it stops.
    knöpfe->addWidget(QZXPButton1[1]);
    knöpfe->addWidget(QZXPButton1[3]);
    knöpfe->addWidget(QZXPButton1[2]);
    knöpfe->addWidget(QZXPButton1[4]);
    knöpfe->addStretch(1);
    knöpfe->addWidget(QZXPButton1[0]);
    layout->addLayout(knöpfe);
    // Closing goes through done(), which saves the settings and refuses while a transfer exists.
    connect(QZXPButton1[0], &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(QZXPButton1[1], &QPushButton::clicked, this, &WebUpdate::Prüfen);
    connect(QZXPButton1[2], &QPushButton::clicked, this, &WebUpdate::Herunterladen);
    connect(QZXPButton1[3], &QPushButton::clicked, this, &WebUpdate::Abbrechen);
    connect(QZXPButton1[4], &QPushButton::clicked, this, &WebUpdate::Abbrechen);
    QZXPButton1[3]->hide();
    QZXPButton1[4]->hide();

    // Load.
    const QString ab = Abschnitt();
    ProgName[0]->setText(QStringLiteral("Programm: ") + p_.mAppProductName);
    VersionsNr[0]->setText(QString::number(p_.mAppMajor));
    ReleaseNr[0]->setText(QString::number(p_.mAppRevision));
    // Until a check succeeds, the window shows the result of the last one. done() writes these
    // three values back, so they survive a visit without a check.
    letztePrüfung_ = IniWertLesen(p_.mIniAnwendung, ab, QStringLiteral("Zuletztgeprüftam"), QString(), p_.mIniDatei);
    internetVersion_ = IniWertLesen(p_.mIniAnwendung, ab, QStringLiteral("LetzteVersion"), QString(), p_.mIniDatei);
    internetRelease_ = IniWertLesen(p_.mIniAnwendung, ab, QStringLiteral("LetztesRelease"), QString(), p_.mIniDatei);
    ProgName[1]->setText(QStringLiteral("Zuletzt geprüft am: ") + letztePrüfung_);
    VersionsNr[1]->setText(internetVersion_);
    ReleaseNr[1]->setText(internetRelease_);
    auto rot = [](QLabel* l, bool an) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, an ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText));
        l->setPalette(pal);
    };
    bool ok = false;
    // toInt gives 0 for text that is no number, and ok tells that apart from a real 0. The &&
    // guarantees that ok is read after toInt has set it.
    rot(VersionsNr[1], internetVersion_.toInt(&ok) > p_.mAppMajor && ok);
    rot(ReleaseNr[1], internetRelease_.toInt(&ok) > p_.mAppRevision && ok);
    const int hinweis = IniWertLesen(p_.mIniAnwendung, ab, QStringLiteral("WebupdateV4_Hinweisanzeige"), QStringLiteral("0"), p_.mIniDatei).toInt();
    // A stored index outside the two entries, or one that is no number, falls back to showing all
    // notes.
    Hinweisanzeige->setCurrentIndex(hinweis >= 0 && hinweis < 2 ? hinweis : 0);
    UpdateVariante->addItem(QStringLiteral("Noch keine Release-Hinweise eingelesen"));
    // Hand-over only through the setting; other modes hand over the same way.
    IniWertSchreiben(p_.mIniAnwendung, ab, QStringLiteral("WebupdateV4_DateiAktion"), QString(), p_.mIniDatei);
    // The spin box clamps the stored value to its range of 0 to 999 days.
    AutoPrüfung->setValue(IniWertLesen(p_.mIniAnwendung, ab, QStringLiteral("AutoPrüfung"), QStringLiteral("0"), p_.mIniDatei).toInt());
    TDBText1->setPlainText(QStringLiteral("Noch keine aktuellen Release-Hinweise geladen.\n\nDurch den Schalter 'Jetzt neu prüfen' werden die Infos aus dem Internet eingelesen."));
    connect(Hinweisanzeige, &QComboBox::currentIndexChanged, this, [this] { HinweiseAnzeigen(); });
    // The signal activated comes from a choice by the user, not from changes in code, so Prüfen
    // can refill the list without running this and sets downloaddatei_ itself. The bounds test
    // also covers the placeholder entry, for which variantendateien_ has no counterpart.
    connect(UpdateVariante, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < variantendateien_.size())
            downloaddatei_ = variantendateien_.at(i);
    });
    TooltipsSetzen(-1);
    // Called with false here to place the window; done() makes the matching call with true. The
    // remaining arguments have to agree.
    FensterPositionVerwalten(this, false, false, 80, p_.mIniAnwendung, p_.mModaleFensterPositionen, p_.mIniDatei, p_.mHaupt);
    QZXPButton1[2]->setEnabled(false);
}

WebUpdate::~WebUpdate() = default;

// WebUpdateStarten puts the same name together itself. If the two differed, the hand-over would be
// written to one section and looked for in another.
QString WebUpdate::Abschnitt() const
{
    return QStringLiteral("WebUpdate") + p_.mAppZusatzname;
}

// With -1 the tips for all four controls and the check button are created, with another value just
// the one for the check button. tips_ owns the tooltip objects and keeps them alive; each call
// adds to it.
void WebUpdate::TooltipsSetzen(int modus)
{
    const QString b = QStringLiteral("\r\rBitte beachten Sie, dass diese Funktion eine bestehende\rInternet-Verbindung voraussetzt.");
    auto tip = [&](QWidget* w, const QString& text) {
        auto t = std::make_unique<clsTooltip>();
        t->DisplayTooltip(w, text, QStringLiteral("Hinweis:"), 1);
        tips_.push_back(std::move(t));
    };
    if (modus == -1) {
        tip(QZXPButton1[2], QStringLiteral("Hiermit können Sie den aktuellen Release-Stand herunterladen,\rfalls dieser auf unserer Webseite verfügbar ist. Der Download\r"
                                           "kann nur dann erfolgen, wenn eine Prüfung mit dem Schalter\r'Jetzt neu prüfen' einen neueren Release-Stand gefunden hat.\r\r"
                                           "Nach dem Herunterladen muss ") + p_.mAppName
                                + QStringLiteral(" beendet werden, damit\rdie Aktualisierung durchgeführt werden kann.") + b);
        tip(AutoPrüfung, QStringLiteral("Hiermit können Sie angeben, ob und in welchem Intervall eine\rautomatische Prüfung auf neue Versionen im Internet erfolgen\r"
                                        "soll. Bei jedem Programmstart wird geprüft, ob eine neue\rPrüfung erfolgen soll und eventuell dieser Dialog angezeigt.\r\r"
                                        "Durch die Angabe von 0 Tagen, wird die automatische\rPrüfung deaktiviert."));
        tip(Hinweisanzeige, QStringLiteral("Hiermit stellen Sie ein, wie die Release-Hinweise angezeigt werden sollen.\rZur Auswahl stehen\r  - Alle Hinweise anzeigen\r"
                                           "  - Nur neuere Hinweise anzeigen\r\rFalls nur neuere Hinweise angezeigt werden sollen, werden nur die nach Ihrem\r"
                                           "Release-Stand erfolgten Änderungen angezeigt."));
        tip(UpdateVariante, QStringLiteral("Hiermit stellen Sie ein, welche Download-Variante durchgeführt werden soll.\rZur Auswahl stehen außer dem normalen Release-Update eventuell weitere\r"
                                           "Varianten, die sich durch die Dateigröße und die Folgeaktionen unterscheiden."));
    }
    tip(QZXPButton1[1], QStringLiteral("Hiermit können Sie eine Prüfung auf im Internet verfügbare\rneuere Versionen durchführen lassen. Falls Neuerungen\r"
                                       "vorhanden sind, werden Ihnen diese mit der gefundenen\rVersions- und Release-Nr angezeigt, außerdem werden die\r"
                                       "Release-Hinweise eingelesen und am Bildschirm dargestellt.") + b);
}

// Empties the folder by deleting it with all its content and creating it again. Prüfen and
// Herunterladen call this first, so that files from an earlier attempt do not mix with the new
// ones.
void WebUpdate::UpdateordnerLeeren()
{
    QDir d(updateordner_);
    if (d.exists())
        d.removeRecursively();
    QDir().mkpath(updateordner_);
}

// Fetches one file into the update folder and returns whether that worked. download_ stays set on
// purpose: the caller still reads the error text, the cancel state or the checksum from it and
// must then reset it, since done() does not close the window before that.
bool WebUpdate::Holen(const QString& name, int64_t grenze, bool mitFortschritt)
{
    download_ = std::make_unique<Http::Download>();
    // Never without a limit: at most the announced size, and never beyond the fixed maximum.
    download_->MaximaleGröße = grenze > 0 ? std::min(grenze, MaximaleUpdatedatei) : MaximaleUpdatedatei;
    const QString datei = updateordner_ + name;
    if (mitFortschritt) {
        download_->Progress = [this, datei](int64_t geladen, int64_t größe) {
            // A size of zero or less would make the division meaningless, so the bar then stays
            // where it is. 512 of 2048 bytes give 25.
            if (größe > 0)
                Fortschritt->setValue(int(std::lround(double(geladen) / double(größe) * 100.0)));
            FortschrittText->setText(QStringLiteral("Download-Datei: ") + datei + QStringLiteral("\nDateigröße: ")
                                     + QLocale(QLocale::German).toString(qlonglong(größe / 1024)) + QStringLiteral(" KB"));
        };
    }
    // The name is asked for in lower case but stored as given: "Update.ZIP" is requested as
    // "update.zip" and saved as "Update.ZIP". Files on the server therefore need lower-case names.
    const QString adresse = UpdateAdresse(p_.mIniDatei, Abschnitt()) + name.toLower();
    const bool ok = download_->DoDownload(adresse, datei);
    // A failed or cancelled transfer must not leave a partial file behind.
    if (!ok)
        QFile::remove(datei);
    return ok;
}

// Expects the signature beside the file, under the same name plus ".sig". A key given in the
// parameters takes the place of the built-in release key.
bool WebUpdate::Signiert(const QString& datei)
{
    return Http::SignaturPruefen(datei, datei + QStringLiteral(".sig"), p_.Schlüssel.isEmpty() ? Http::Freigabeschluessel() : p_.Schlüssel);
}

// Removes the file and its signature, then reports it. The wait cursor set by the caller is taken
// back here, before the message box opens, so callers must not restore it again.
void WebUpdate::SignaturUngültig(const QString& datei)
{
    QFile::remove(datei);
    QFile::remove(datei + QStringLiteral(".sig"));
    QApplication::restoreOverrideCursor();
    MsgBox(UngültigeSignatur, vbExclamation, windowTitle());
}

// Works in a fixed order: fetch file and signature, verify, read, refuse an older release, and
// only then take over what was announced. Each early return has to restore the cursor, and the
// transfer object must be gone by then, or the window could not be closed.
void WebUpdate::Prüfen()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString name = p_.mUrlPrüfDatei.toLower();
    UpdateordnerLeeren();
    // After a failed check no file is chosen, and Herunterladen returns at once on an empty name.
    downloaddatei_.clear();
    Fortschritt->setValue(0);
    // Disabled during the transfer so that a second check cannot start and replace download_ while
    // it is in use.
    QZXPButton1[1]->setEnabled(false);
    QZXPButton1[3]->show();
    bool geholt = Holen(name, MaximaleVersionsdatei, false);
    if (geholt) {
        // The signature is fetched only once the version file has arrived, with a much smaller
        // limit of 4096 bytes. This second call replaces download_, so the error reported below
        // belongs to the transfer that failed last.
        geholt = Holen(name + QStringLiteral(".sig"), 4096, false);
        if (!geholt)
            QFile::remove(updateordner_ + name);
    }
    QZXPButton1[1]->setEnabled(true);
    QZXPButton1[3]->hide();
    const QString datei = updateordner_ + name;
    if (!geholt) {
        QApplication::restoreOverrideCursor();
        // The cancel state and error text live in download_, so the message has to be built before
        // the reset.
        FortschrittText->setText(download_->Abgebrochen() ? QStringLiteral("Updateprüfung abgebrochen!")
                                                          : QStringLiteral("Updateprüfung mit Fehler beendet: ") + download_->Fehlertext());
        download_.reset();
        return;
    }
    download_.reset();
    // Verification comes before any byte of the content is interpreted.
    if (!Signiert(datei)) {
        SignaturUngültig(datei);
        FortschrittText->setText(QStringLiteral("Updateprüfung mit Fehler beendet!"));
        return;
    }
    QFile f(datei);
    f.open(QIODevice::ReadOnly);
    // The version file is encoded in code page 1252; read as UTF-8, its umlauts would be damaged.
    const QString text = VonCp1252(f.readAll());
    f.close();
    QFile::remove(datei);
    QFile::remove(datei + QStringLiteral(".sig"));

    const Versionsinfo v = VersionsdateiAuswerten(text);
    // Notes from an earlier check must not be taken for those of this file, which may contain
    // none.
    releaseHinweise_.clear();
    {
        // A signed version file of an earlier release is never used: it would hide newer
        // releases, or offer an older one.
        bool okV = false, okR = false;
        const int version = v.Version.toInt(&okV);
        const int release = v.Release.toInt(&okR);
        // With version 4 release 12 installed, 4/11 and 3/20 are refused, while 4/12, 4/13 and 5/1
        // go on.
        if (okV && okR && (version < p_.mAppMajor || (version == p_.mAppMajor && release < p_.mAppRevision))) {
            QApplication::restoreOverrideCursor();
            FortschrittText->setText(QStringLiteral("Updateprüfung mit Fehler beendet!"));
            MsgBox(QStringLiteral("Die Versionsdatei des Update-Servers ist älter als das installierte Programm\r(Version %1 Release %2, installiert ist Version %3 Release %4).\r\r"
                                  "Sie wird nicht verwendet. Bitte versuchen Sie es später noch einmal.")
                       .arg(version).arg(release).arg(p_.mAppMajor).arg(p_.mAppRevision),
                   vbExclamation, windowTitle());
            // Leaves before version, release and offered files are taken over, so the values of
            // the last accepted check remain and are the ones saved.
            return;
        }
    }
    angekündigt_ = v.Angekündigt;
    // The date of the last check moves on only when the file names a version; a failed check does
    // not count as one.
    if (v.VersionGefunden) {
        internetVersion_ = v.Version;
        VersionsNr[1]->setText(internetVersion_);
        letztePrüfung_ = QLocale(QLocale::German).toString(QDate::currentDate(), QStringLiteral("dd.MM.yyyy"));
        ProgName[1]->setText(QStringLiteral("Zuletzt geprüft am: ") + letztePrüfung_);
    }
    if (v.ReleaseGefunden) {
        internetRelease_ = v.Release;
        ReleaseNr[1]->setText(internetRelease_);
    }
    if (v.HinweiseGefunden)
        releaseHinweise_ = v.Hinweise;
    if (v.DateiGefunden) {
        UpdateVariante->clear();
        variantendateien_.clear();
        for (int i = 0; i < v.Dateien.size(); ++i) {
            // A name from the server becomes part of a local path: plain names only; and only a
            // file whose size and checksum the signed file names can be checked after download.
            if (!EinfacherDateiname(v.Dateien.at(i)) || !v.Angekündigte(v.Dateien.at(i)))
                continue;
            // List and combo box grow together, and skipped files enter neither, so an index in
            // the box is also the index of its file name.
            variantendateien_ << v.Dateien.at(i);
            UpdateVariante->addItem(v.Beschreibungen.value(i));
        }
        UpdateVariante->setCurrentIndex(0);
        // When every variant was skipped, value(0) is an empty string and the test below keeps the
        // button disabled.
        downloaddatei_ = variantendateien_.value(0);
        bool ok = false;
        const int release = internetRelease_.toInt(&ok);
        bool okV = false;
        const int version = internetVersion_.toInt(&okV);
        // Only a higher release of the same version can be installed from here. With 4/12
        // installed, 4/13 enables the button, 4/12 does not, and neither does 5/1; a following
        // version is just announced by the message at the end.
        QZXPButton1[2]->setEnabled(ok && okV && version == p_.mAppMajor && release > p_.mAppRevision && !downloaddatei_.isEmpty());
    }
    // Once seen, the flag stays set while the window lives, so later successful checks show the
    // message again.
    folgeversion_ = folgeversion_ || v.Folgeversion;
    setupNötig_ = setupNötig_ || v.SetupNeu;
    Fortschritt->setValue(0);
    // The text is chosen by the state of the download button, so it has to follow the step that
    // sets that state.
    FortschrittText->setText(QStringLiteral("Prüfung durchgeführt! Ein neues Update ist ")
                             + (QZXPButton1[2]->isEnabled() ? QStringLiteral("verfügbar und kann jetzt heruntergeladen werden.")
                                                            : QStringLiteral("nicht verfügbar.")));
    HinweiseAnzeigen();
    if (QZXPButton1[2]->isEnabled()) {
        // Once an update is offered, checking again is blocked; a new check would empty the folder
        // and the chosen file name.
        QZXPButton1[1]->setEnabled(false);
        QZXPButton1[2]->setFocus();
    } else {
        QZXPButton1[0]->setFocus();
    }
    QApplication::restoreOverrideCursor();
    if (folgeversion_)
        MsgBox(QStringLiteral("Eine neue Version ist verfügbar. Auf unseren Webseiten finden Sie dazu weitere Hinweise."), vbInformation, windowTitle());
}

// Shows all notes or just the newer ones, depending on the selection. When there is nothing to
// show, the previous text stays instead of an empty field.
void WebUpdate::HinweiseAnzeigen()
{
    if (Hinweisanzeige->currentIndex() == 0) {
        if (!releaseHinweise_.isEmpty())
            TDBText1->setPlainText(QString(releaseHinweise_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return;
    }
    const QString neuer = NeuereHinweise(releaseHinweise_, internetVersion_, internetRelease_, p_.mAppRevision);
    if (!neuer.isEmpty())
        TDBText1->setPlainText(QString(neuer).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Fetches the chosen file, compares it with its announcement, unpacks an archive and hands the
// result over through the setting. Returns before the end leave the setting empty, as the
// constructor set it, and so start no update program.
void WebUpdate::Herunterladen()
{
    if (!EinfacherDateiname(downloaddatei_))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UpdateordnerLeeren();
    const QString datei = updateordner_ + downloaddatei_;
    Fortschritt->setValue(0);
    QZXPButton1[2]->setEnabled(false);
    QZXPButton1[4]->show();
    // Points into angekündigt_ and is used again after the transfer, so that vector must not be
    // refilled in between; Prüfen, which does refill it, has its button disabled during this time.
    const AngekuendigteDatei* erwartet = nullptr;
    for (const AngekuendigteDatei& d : angekündigt_)
        if (d.Name.compare(downloaddatei_, Qt::CaseInsensitive) == 0)
            erwartet = &d;
    if (!erwartet) {
        QApplication::restoreOverrideCursor();
        QZXPButton1[4]->hide();
        return;
    }
    // The announced size is also the transfer limit, so a file has no room to exceed its
    // announcement.
    const bool geholt = Holen(downloaddatei_, erwartet->Größe, true);
    QZXPButton1[4]->hide();
    if (!geholt) {
        // Both values are copied out because the reset destroys the object that holds them.
        const bool abgebrochen = download_->Abgebrochen();
        const QString grund = download_->Fehlertext();
        download_.reset();
        Fortschritt->setValue(0);
        FortschrittText->setText(abgebrochen ? QStringLiteral("Updatedownload abgebrochen!")
                                             : QStringLiteral("Updatedownload mit Fehler beendet / abgebrochen!\n") + grund);
        // The chosen name and its announcement are still there, so the user can try again without
        // a new check.
        QZXPButton1[2]->setEnabled(true);
        QApplication::restoreOverrideCursor();
        return;
    }
    // Taken from the transfer before the reset. The comparison below is exact, which works because
    // VersionsdateiAuswerten stores checksums in lower case.
    const QByteArray summe = download_->Prüfsumme();
    download_.reset();
    Fortschritt->setValue(0);
    FortschrittText->setText(QStringLiteral("Download durchgeführt!\nDatei: ") + datei);
    // Exactly the file the signed version file names, checked on the bytes as they arrived.
    if (QFileInfo(datei).size() != erwartet->Größe || summe != erwartet->Sha256) {
        // A file that does not match must not remain where the update program could pick it up.
        QFile::remove(datei);
        QApplication::restoreOverrideCursor();
        FortschrittText->setText(QStringLiteral("Updatedownload mit Fehler beendet / abgebrochen!"));
        MsgBox(QStringLiteral("Die heruntergeladene Datei ist nicht die angekündigte (Größe oder Prüfsumme weichen ab). Die Datei wurde gelöscht."),
               vbExclamation, windowTitle());
        QZXPButton1[2]->setEnabled(true);
        return;
    }
    bool neueProgrammdatei = false;
    // Archives are unpacked here; another file, such as a setup program, goes straight to the
    // hand-over under its own name.
    if (downloaddatei_.contains(QStringLiteral(".zip"), Qt::CaseInsensitive)) {
        ZipEngine zip;
        zip.ProcessStarted = [this] {
            Fortschritt->setValue(0);
            FortschrittText->setText(QStringLiteral("Download durchgeführt! Zipdatei wird entpackt..."));
        };
        zip.Statistics = [this](double prozent, int64_t) { Fortschritt->setValue(int(std::lround(prozent))); };
        // The handler refers to the local zip object and must not outlive this block. It takes the
        // wait cursor back before showing its message; the further restore after a failed run then
        // finds no override and has no effect.
        zip.OnError = [this, &zip](int n) {
            QApplication::restoreOverrideCursor();
            MsgBox(QStringLiteral("Ein Fehler ist beim Entpacken der heruntergeladenen Datei aufgetreten!\r\rNr: ") + QString::number(n) + CR
                       + EntpackFehlertext(n, zip) + QStringLiteral("\r\rDas Herunterladen sollte wiederholt werden."),
                   vbCritical, windowTitle());
        };
        zip.Zurücksetzen(updateordner_);
        zip.Aktion = ZipEngine::AktionEntpacken;
        zip.Archivdatei = datei;
        // The content lands beside the archive in the update folder, where the new program file is
        // looked for next.
        zip.Zielordner = updateordner_;
        zip.ZuBearbeiten = QStringLiteral("*.*");
        const int fehler = zip.Ausführen();
        Fortschritt->setValue(0);
        FortschrittText->setText(QStringLiteral("Download durchgeführt und ") + (fehler ? QStringLiteral("mit") : QStringLiteral("ohne"))
                                 + QStringLiteral(" Fehler entpackt!\nDatei: ") + datei);
        if (fehler != 0) {
            QApplication::restoreOverrideCursor();
            MsgBox(QStringLiteral("Beim Entpacken der heruntergeladenen Datei ist ein Fehler aufgetreten.\rDie Update-Prüfung und das Herunterladen sollten wiederholt werden!"),
                   vbInformation, windowTitle());
            // The window closes without a hand-over. This works because download_ was reset above;
            // done() would otherwise return without closing.
            done(QDialog::Accepted);
            return;
        }
        // For a program file named "prog" this is "prog.e32". If the archive brought one, it needs
        // its own signature beside it and is handed over in place of the archive; if not, the name
        // of the archive stays.
        const QString neu = updateordner_ + p_.mAppExeName + QStringLiteral(".e32");
        if (QFileInfo(neu).isFile()) {
            if (!Signiert(neu)) {
                SignaturUngültig(neu);
                done(QDialog::Accepted);
                return;
            }
            downloaddatei_ = p_.mAppExeName + QStringLiteral(".e32");
            neueProgrammdatei = true;
        }
    }
    // The regular path gives the wait cursor back here, before the message box; the returns above
    // have each done so themselves.
    QApplication::restoreOverrideCursor();
    const QString textE = QStringLiteral("Die neue Programmdatei wird durch Umbenennen anschließend\raktualisiert. Die alte Programmdatei wird vorher ebenfalls\r"
                                         "umbenannt. Nach diesen Aktionen wird die neue Programmdatei\rautomatisch wieder gestartet.");
    const QString textS = QStringLiteral("Das heruntergeladene Setup-Programm wird anschließend gestartet,\rwomit die weitere Aktualisierung erfolgt. Nach dem Setup können Sie\r"
                                         "das Programm erneut starten lassen oder wie gewohnt vom Desktop\raus starten.");
    MsgBox(QStringLiteral("Um das Update abzuschließen muss das Programm jetzt beendet werden!\r\r") + (neueProgrammdatei ? textE : textS),
           vbInformation, windowTitle());
    // Written last, after every check has passed, because a value in this setting is what makes
    // WebUpdateStarten launch the update program. It holds the bare file name without its folder.
    IniWertSchreiben(p_.mIniAnwendung, Abschnitt(), QStringLiteral("WebupdateV4_DateiAktion"), downloaddatei_, p_.mIniDatei);
    done(QDialog::Accepted);
}

// Only asks the transfer to stop and does nothing when there is none. Tidying up is left to Prüfen
// or Herunterladen, which see Holen return false and reset download_ there.
void WebUpdate::Abbrechen()
{
    if (download_)
        download_->AbortDownload();
}

// QDialog would close the window on Escape. The key is taken here and acted on at release, where
// it cancels a transfer.
void WebUpdate::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void WebUpdate::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // A visible cancel button is the sign that its transfer is running; at other times Escape
        // has no effect.
        if (QZXPButton1[3]->isVisible() || QZXPButton1[4]->isVisible())
            Abbrechen();
        e->accept();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// Closing by button, by the window frame or from code passes through here, so the settings are
// saved in each case. While download_ is set the call does nothing and the window stays open,
// which is why code that calls this must have reset download_ first.
void WebUpdate::done(int r)
{
    if (download_)
        return;   // a running transfer is cancelled first
    const QString ab = Abschnitt();
    IniWertSchreiben(p_.mIniAnwendung, ab, QStringLiteral("Zuletztgeprüftam"), letztePrüfung_, p_.mIniDatei);
    IniWertSchreiben(p_.mIniAnwendung, ab, QStringLiteral("LetzteVersion"), internetVersion_, p_.mIniDatei);
    IniWertSchreiben(p_.mIniAnwendung, ab, QStringLiteral("LetztesRelease"), internetRelease_, p_.mIniDatei);
    IniWertSchreiben(p_.mIniAnwendung, ab, QStringLiteral("AutoPrüfung"), QString::number(AutoPrüfung->value()), p_.mIniDatei);
    IniWertSchreiben(p_.mIniAnwendung, ab, QStringLiteral("WebupdateV4_Hinweisanzeige"), QString::number(Hinweisanzeige->currentIndex()), p_.mIniDatei);
    IniWertSchreiben(p_.mIniAnwendung, ab, QStringLiteral("WebupdateV4_DownloadForm"), QString::number(DownloadForm->currentIndex()), p_.mIniDatei);
    FensterPositionVerwalten(this, true, false, 80, p_.mIniAnwendung, p_.mModaleFensterPositionen, p_.mIniDatei, p_.mHaupt);
    QDialog::done(r);
}

// Blocks until the window is closed. The dialog result is dropped; callers learn the outcome from
// the hand-over setting.
void UpdateWeb::Daten(const UpdateParameter& p)
{
    WebUpdate fenster(p, p.Owner);
    fenster.exec();
}

bool WebUpdateStarten(const WebUpdateAufruf& a)
{
    const UpdateParameter& p = a.Parameter;
    // Has to be the same section name that WebUpdate::Abschnitt builds.
    const QString ab = QStringLiteral("WebUpdate") + p.mAppZusatzname;
    IniWertSchreiben(p.mIniAnwendung, ab, QStringLiteral("WebupdateV4"), QStringLiteral("-1"), p.mIniDatei);
    // Cleared before the window opens, so a file name left from an earlier run cannot start the
    // update program.
    IniWertSchreiben(p.mIniAnwendung, ab, QStringLiteral("WebupdateV4_DateiAktion"), QString(), p.mIniDatei);
    UpdateWeb().Daten(p);
    const QString datei = IniWertLesen(p.mIniAnwendung, ab, QStringLiteral("WebupdateV4_DateiAktion"), QString(), p.mIniDatei);
    // Empty when the user closed the window without a completed download, or when a check on the
    // file failed.
    if (datei.isEmpty())
        return false;
    const QString programm = PfadMitBackslash(a.Programmordner) + a.Updateprogramm;
    // Tested before the start, so that a missing program and one that fails to start get different
    // messages. In both cases the caller goes on running.
    if (!QFileInfo(programm).isExecutable()) {
        MsgBox(QStringLiteral("Das Hilfsprogramm QZUpdater.Exe ist nicht vorhanden.\rSie sollten das Programm erneut installieren und die Update-\rFunktion wiederholen."),
               vbInformation, QStringLiteral("Web-Update"));
        return false;
    }
    // Each value is its own argument: no shell ever reads it.
    const QStringList argumente = {QStringLiteral("/Download:") + datei, QStringLiteral("/Prog:") + p.mAppExeName,
                                   QStringLiteral("/ProgBackup:") + p.mAppExeName + u'V' + QString::number(p.mAppMajor) + u'R'
                                       + QString::number(p.mAppRevision)};
    // For the program "prog" in version 4 release 12, the backup argument reads
    // "/ProgBackup:progV4R12". The process is started detached because it has to outlive this
    // program, which must end before its file can be exchanged.
    if (!QProcess::startDetached(programm, argumente, a.Programmordner)) {
        MsgBox(QStringLiteral("Das Hilfsprogramm QZUpdater konnte nicht gestartet werden.\rDas Programm bleibt geöffnet, das Update wurde nicht durchgeführt."),
               vbExclamation, QStringLiteral("Web-Update"));
        return false;
    }
    return true;
}

} // namespace comdlg
