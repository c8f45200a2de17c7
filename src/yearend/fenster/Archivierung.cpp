// The dialog "Archivierungsfunktion".
#include "yearend/fenster/Archivierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "comdlg/mBrowseDialog.h"
#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Benennung.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"
#include "yearend/Datenueberlassung.h"
#include "yearend/InternesArchiv.h"
#include "yearend/Jahresarchiv.h"

namespace {

// Builds a modal dialog that makes archives for a chosen fiscal year, and the tab in front decides
// which kind. The constructor creates the controls and lets Laden fill them from the settings and
// the open client; the first showing then queues Aktivieren, which runs once, looks through the
// journal and brings the first tab forward. The archive button leads to ArchivErstellen, which
// checks the two numbers and passes on to Überlassen or InternesArchiv. On closing, done writes
// the switches and texts of the first tab back under the keys Laden reads; the choices of the
// second tab are not stored.
const QString CR = QStringLiteral("\r");

// The stored text is read as a number, so "1" and "-1" both count as on, while a text that is no
// whole number gives 0 and counts as off.
bool Schalter(const char* schlüssel, const char* vorgabe)
{
    return EinstellungLesen(QString::fromUtf8(schlüssel), QString::fromUtf8(vorgabe)).toInt() != 0;
}

// Writes just "1" or "0", the form Schalter reads back; the box must exist, as it is not checked
// for null.
void SchalterSchreiben(const char* schlüssel, const QCheckBox* box)
{
    EinstellungSchreiben(QString::fromUtf8(schlüssel), box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// The data directory as the explanation texts show it (the archive folders end the sentence).
QString Datenordner()
{
    // Only the separators are converted and none is added at the end, so the folder names that
    // Laden appends join directly onto whatever the path ends with: "D:\Daten\" followed by
    // "Archiv" reads "D:\Daten\Archiv".
    return QDir::toNativeSeparators(Programm().Datenverzeichnis);
}

} // namespace

Archivierung::Archivierung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Archivierung"));
    setWindowTitle(QStringLiteral("Archivierungsfunktion"));
    // Without the close button the mouse ends the dialog through "Abbruch"; Esc still reaches
    // QDialog and rejects. The customize hint is needed so that the window system honours the
    // removed buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setModal(true);

    auto* zeitraum = Benannt(new QGroupBox(QStringLiteral("Zeitraum für die Archivierung einstellen"), this), QStringLiteral("Frame1"));
    Geschäftsjahr = Benannt(new TDBNumber(zeitraum), QStringLiteral("Geschäftsjahr"));
    Geschäftsjahr->DisplayFormat = QStringLiteral("0");
    Geschäftsjahr->EditFormat = QStringLiteral("0");
    Geschäftsjahr->Separator = QChar();
    Geschäftsjahr->MinValue = 1900;
    Geschäftsjahr->MaxValue = 2100;
    Geschäftsjahr->setToolTip(QStringLiteral("Das Archiv für dieses Jahr erzeugen"));
    Geschäftsjahr->setMaximumWidth(90);
    TDBNumber1 = Benannt(new TDBNumber(zeitraum), QStringLiteral("TDBNumber1"));
    TDBNumber1->DisplayFormat = QStringLiteral("0");
    TDBNumber1->EditFormat = QStringLiteral("0");
    TDBNumber1->MinValue = 0;
    // The same upper limit is applied again in Überlassen, so one run covers three years at most:
    // 2023 plus 2 means 2023, 2024 and 2025.
    TDBNumber1->MaxValue = 2;
    TDBNumber1->setToolTip(QStringLiteral("Anzahl der Folgejahre"));
    TDBNumber1->setMaximumWidth(60);
    auto* folgeLabel = Benannt(new QLabel(QStringLiteral("plus Folgejahre"), zeitraum), QStringLiteral("Label2"));
    auto* gz = new QHBoxLayout(zeitraum);
    gz->addWidget(new QLabel(QStringLiteral("Für das Geschäftsjahr"), zeitraum));
    gz->addWidget(Geschäftsjahr);
    gz->addSpacing(20);
    gz->addWidget(folgeLabel);
    gz->addWidget(TDBNumber1);
    gz->addStretch(1);

    C1Tab1 = Benannt(new SSTab(this), QStringLiteral("C1Tab1"));
    // First tab: the data handover.
    auto* seite1 = new QWidget(C1Tab1);
    Erläuterung[0] = Benannt(new QLabel(seite1), QStringLiteral("Label1(0)"));
    Erläuterung[0]->setWordWrap(true);
    Erläuterung[0]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Check3 = Benannt(new QCheckBox(QStringLiteral("Datendateien (CSV) mit Spaltennamen in 1. Zeile "), seite1), QStringLiteral("Check3"));
    Check3->setToolTip(QStringLiteral("Einstellung, ob die CSV-Datendateien in der ersten Zeile die Spaltennamen enthalten sollen"));
    Check4 = Benannt(new QCheckBox(QStringLiteral("Währungsfelder mit implizierten Nachkommastellen definieren"), seite1), QStringLiteral("Check4"));
    Check4->setToolTip(QStringLiteral("Währungsfelder als ImpliedAccuracy statt Accuracy deklarieren"));
    auto* g1 = new QGridLayout(seite1);
    g1->addWidget(Erläuterung[0], 0, 0, 1, 2);
    g1->addWidget(Check3, 1, 0, 1, 2);
    g1->addWidget(Check4, 2, 0, 1, 2);
    const char* texte[] = {"Firma", "Ort", "Hinweis"};
    for (int i = 0; i < 3; ++i) {
        // Rows 0 to 2 are taken by the explanation and the two check boxes, so the text fields
        // follow in rows 3 to 5. Their index order is also the order of the stored settings, which
        // count from 1.
        TDBText1[size_t(i)] = Benannt(new TDBText(seite1), Indexname("TDBText1", i));
        g1->addWidget(new QLabel(QString::fromUtf8(texte[i]), seite1), 3 + i, 0);
        g1->addWidget(TDBText1[size_t(i)], 3 + i, 1);
    }
    g1->setColumnStretch(1, 1);
    // The explanation is the long, wrapping part of the page, so spare height goes to its row and
    // the entry fields keep theirs.
    g1->setRowStretch(0, 1);
    C1Tab1->addTab(seite1, QStringLiteral("&1. Betriebsprüfung (Datenüberlassung)"));

    // Second tab: the internal archive.
    auto* seite2 = new QWidget(C1Tab1);
    Erläuterung[1] = Benannt(new QLabel(seite2), QStringLiteral("Label1(1)"));
    Erläuterung[1]->setWordWrap(true);
    Erläuterung[1]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const char* boxen[] = {"PDF-Format", "XML-Format", "Summen- u. Saldenliste", "Kontoblätter", "Journal"};
    const char* tipps[] = {"PDF-Format erzeugen für die rechts angekreuzten Daten", "XML-Format erzeugen für die rechts angekreuzten Daten",
                           "Archiv für die Summen- und Saldenliste erstellen", "Archiv für die Kontoblätter erstellen",
                           "Archiv für das Journal erstellen"};
    for (int i = 0; i < 5; ++i) {
        // The index carries the meaning: 0 and 1 are the formats, 2 to 4 the kinds of data.
        // InternesArchiv reads the boxes by these positions, so a change of order must be made
        // there too.
        Check1[size_t(i)] = Benannt(new QCheckBox(QString::fromUtf8(boxen[i]), seite2), Indexname("Check1", i));
        Check1[size_t(i)]->setToolTip(QString::fromUtf8(tipps[i]));
    }
    auto* g2 = new QGridLayout(seite2);
    g2->addWidget(Erläuterung[1], 0, 0, 1, 4);
    g2->addWidget(new QLabel(QStringLiteral("Welches Datenformat:"), seite2), 1, 0);
    g2->addWidget(Check1[0], 1, 1);
    g2->addWidget(Check1[1], 2, 1);
    g2->addWidget(new QLabel(QStringLiteral("Welche Daten:"), seite2), 1, 2);
    g2->addWidget(Check1[2], 1, 3);
    g2->addWidget(Check1[3], 2, 3);
    g2->addWidget(Check1[4], 3, 3);
    g2->setRowStretch(4, 1);
    g2->setColumnStretch(3, 1);
    C1Tab1->addTab(seite2, QStringLiteral("&2. Interne Zwecke"));

    Check2 = Benannt(new QCheckBox(QStringLiteral("Zusätzlich Daten auf externes Laufwerk kopieren"), this), QStringLiteral("Check2"));
    Check2->setToolTip(QStringLiteral("Nach Erstellung der Dateien, diese auf ein externes Laufwerk kopieren per separatem Auswahldialog"));
    Check5 = Benannt(new QCheckBox(QStringLiteral("Kopieren inklusive interne SQLite-Datenbank"), this), QStringLiteral("Check5"));
    Check5->setToolTip(QStringLiteral("Auch die interne SQLite-Datenbank mitkopieren auf das externe Laufwerk"));
    Command1[1] = Benannt(new QPushButton(QStringLiteral("Archiv erstellen"), this), QStringLiteral("Command1(1)"));
    Command1[0] = Benannt(new QPushButton(QStringLiteral("Abbruch"), this), QStringLiteral("Command1(0)"));
    // Push buttons in a QDialog are auto-default by nature; left so, Enter in one of the fields
    // could press one of them and start the archive or close the dialog.
    for (QPushButton* k : Command1)
        k->setAutoDefault(false);

    auto* unten = new QGridLayout;
    unten->addWidget(Check2, 0, 0);
    unten->addWidget(Check5, 1, 0);
    unten->setColumnStretch(1, 1);
    unten->addWidget(Command1[1], 0, 2, 2, 1);
    unten->addWidget(Command1[0], 0, 3, 2, 1);
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(zeitraum);
    haupt->addWidget(C1Tab1, 1);
    haupt->addLayout(unten);

    connect(Command1[0], &QPushButton::clicked, this, [this] { reject(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { ArchivErstellen(); });
    // Connected only after both pages were added: adding the first page already changes the
    // current index, and TabGewechselt would then meet Check2 and Check5 before they existed. The
    // label is owned by its group box, so the captured pointer stays valid. Its visibility is
    // taken with isVisibleTo, which answers for the field itself even while the dialog is still
    // hidden.
    connect(C1Tab1, &QTabWidget::currentChanged, this, [this, folgeLabel] {
        TabGewechselt();
        folgeLabel->setVisible(TDBNumber1->isVisibleTo(this));
    });

    Laden();
    // 9970 × 6880 twips, grown by 1.3 as the window grows at loading.
    resize(int(9970 / 15 * 1.3), int(6880 / 15 * 1.3));
}

// Needs all controls to exist, so the constructor calls it at its end. It gives no value to
// TDBNumber1; if that is still empty when the archive is started, ArchivErstellen puts 0 there.
void Archivierung::Laden()
{
    Check2->setChecked(Schalter("ArchivierungDatenträgerZusatzKopie", "0"));
    Check5->setChecked(Schalter("ArchivierungDatenträgerZusatzMDBKopie", "0"));
    // The current booking year of the client is only a suggestion; the user can enter another one
    // within the limits of the field.
    Geschäftsjahr->SetValue(Variant(OffenerMandant().AktuellesBuchungsjahr));
    const QString dv = Datenordner();
    Erläuterung[0]->setText(
        QStringLiteral("Für eine Betriebsprüfung können für das Geschäftsjahr und maximal 2 Folgejahre die Dateien für eine Datenüberlassung "
                       "erzeugt werden. Beachten Sie bitte auch die mitgelieferten PDF-Hinweise (GDPdU-Erläuterungen.pdf). Die Verarbeitung "
                       "erfolgt in 2 Schritten, die für jedes Ausgabejahr wiederholt werden:\n\n"
                       "1. Es wird zuerst eine SQLite-Datenbank (SQLite 3) erzeugt, die nur Daten des jeweiligen Jahres enthält, außerdem diverse "
                       "weitere Tabellen, z.B. für Kontoblätter etc. Diese Datenbank dient als Basis für die Erstellung der in Punkt 2 "
                       "beschriebenen Dateien.\n\nDie Datei wird im Ordner: ")
        + dv + QStringLiteral("Archiv angelegt u. mit der MandantNr u. Jahreszahl versehen.\n\n"
                              "2. Die in Schritt 1 erzeugten Tabellen werden dann nach dem Beschreibungsstandard für die Datenüberlassung in "
                              "einer Datei index.xml und diversen CSV-Dateien umgewandelt. Die Eingaben Firma, Ort, Hinweis werden zusätzlich "
                              "in der index.xml hinterlegt.\n\nDie Dateien werden im Ordner:")
        + dv + QStringLiteral("Archiv/Mandant<MandantNr>/<Jahreszahl> gespeichert."));
    Erläuterung[1]->setText(QStringLiteral("Für interne Zwecke können Sie diverse Daten im PDF- oder XML-Format erzeugen lassen. Wählen Sie dazu "
                                           "das Datenformat und welche Daten erzeugt werden sollen.\n\nDie Dateien werden hierfür im folgenden "
                                           "Ordner erzeugt:\n")
                            + dv + QStringLiteral("Archiv/Intern/"));
    // The settings are numbered from 1 and the fields from 0, so setting 3 fills TDBText1[2].
    for (int n = 1; n <= 3; ++n)
        TDBText1[size_t(n - 1)]->setText(EinstellungLesen(ArchivZusatzangabeSchlüssel(n)));
    // Column names are on until the user has switched them off; the other stored switches start as
    // off.
    Check3->setChecked(Schalter("ArchivierungDatenDateiMitSpaltennamen", "1"));
    Check4->setChecked(Schalter("ArchivierungDatenImplizitNachkomma", "0"));
}

// The activation is queued rather than called directly, because it may open a message box and the
// dialog should be on screen behind it by then.
void Archivierung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!aktiviert_)
        QTimer::singleShot(0, this, [this] {
            // Tested again because two show events can each have queued a call before the first
            // one ran. With the dialog as context object, a queued call is dropped if the dialog
            // is destroyed first.
            if (!aktiviert_)
                Aktivieren();
        });
}

void Archivierung::Aktivieren()
{
    // Set before anything else: the message box and the correction dialog below run their own
    // event loops, in which another show event would otherwise start a second activation.
    aktiviert_ = true;
    bool ohneDatum = false;
    if (const auto& db = OffenerMandant().MandantDatenbank) {
        // If the query cannot be opened, ohneDatum stays false; the question is then left out and
        // the dialog can still be used.
        try {
            dao::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT Erfassungsdatum FROM Journal WHERE ISNULL(Erfassungsdatum)"),
                                                     dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
            // The query returns just the entries whose date is null, so a single row is enough to
            // know that some exist and nothing has to be counted.
            ohneDatum = !rs->Eof();
            rs->Close();
        } catch (const dao::Fehler&) {
        }
    }
    if (ohneDatum
        && MsgBox(QStringLiteral("Achtung! Es wurden Buchungen ohne korrektes") + CR + QStringLiteral("Erfassungsdatum ermittelt.") + CR + CR
                      + QStringLiteral("Sollen diese jetzt korrigiert werden?"),
                  vbYesNo | vbQuestion)
               == vbYes) {
        // The correction dialog is found by name in the window register, so this code does not
        // depend on its class. An empty factory leads to a message and the activation goes on.
        const Fensterfabrik fabrik = Fensterfabrik_(QStringLiteral("ErfassungsdatumKorrektur"));
        if (!fabrik) {
            ProgrammteilFolgtMelden(QStringLiteral("Erfassungsdatum korrigieren"));
        } else if (QWidget* w = fabrik(Fensteraufruf(QStringLiteral("ErfassungsdatumKorrektur"), {}, {}, this))) {
            if (auto* d = qobject_cast<QDialog*>(w)) {
                // setParent without flags would turn the dialog into a plain child widget inside
                // this one; passing its flags together with Qt::Dialog keeps it a window of its
                // own.
                d->setParent(this, d->windowFlags() | Qt::Dialog);
                // The widget is deleted explicitly below. With delete-on-close left on, closing it
                // would already destroy it and that deletion would hit a dead pointer.
                d->setAttribute(Qt::WA_DeleteOnClose, false);
                d->exec();
            }
            delete w;
        }
    }
    // If the first tab is already in front, there is no change to signal, so the visibility is set
    // by a direct call right after.
    C1Tab1->SetTab(0);
    TabGewechselt();
    Geschäftsjahr->setFocus();
}

// The copy to an external drive and the following years belong to the data handover alone. Hidden
// controls keep their values, and ArchivErstellen uses the visibility to decide whether the text
// of a field has to be acceptable.
void Archivierung::TabGewechselt()
{
    const bool erste = C1Tab1->Tab() == 0;
    Check2->setVisible(erste);
    Check5->setVisible(erste);
    TDBNumber1->setVisible(erste);
}

void Archivierung::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, 377);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The order matters: first the typed texts are tested, then taken over as values, then gaps are
// dealt with, and only then does the tab decide what is made. A hidden TDBNumber1 is left out of
// the test, so a wrong count on the first tab does not hold up the internal archive.
void Archivierung::ArchivErstellen()
{
    // A year or a count of following years the field refuses (left with the text it keeps for
    // the correction) is reported; the archive is never made for the value the field held before.
    for (TDBNumber* feld : {Geschäftsjahr, TDBNumber1})
        if (feld->isVisible() && !feld->TextAnnehmbar()) {
            EingabeBereichMelden(*feld);
            return;
        }
    // The typed text has to be taken over here, since the checks below and both archive methods
    // read Value and not the text.
    Geschäftsjahr->Übernehmen(false);
    TDBNumber1->Übernehmen(false);
    // A missing year has no sensible default and ends the action, whereas a missing count of
    // following years simply becomes 0.
    if (Geschäftsjahr->Value().isNullOrEmpty()) {
        MsgBox(QStringLiteral("Bitte erst das Geschäftsjahr für die Archivierung einstellen!"), vbOKOnly);
        Geschäftsjahr->setFocus();
        return;
    }
    if (TDBNumber1->Value().isNullOrEmpty())
        TDBNumber1->SetValue(Variant(int16_t(0)));
    if (C1Tab1->Tab() == 1)
        InternesArchiv();
    else
        Überlassen();
    // Reached after a cancelled folder choice as well. With the focus on "Abbruch", the next press
    // of the space bar closes the dialog instead of starting another run.
    Command1[0]->setFocus();
}

// Creates the files first and copies them afterwards if asked. Each early return after the run
// leaves the created files where they are.
void Archivierung::Überlassen()
{
    // Stored before the run begins, so the texts are kept even if the run does not get to its end;
    // done writes them once more.
    for (int n = 1; n <= 3; ++n)
        EinstellungSchreiben(ArchivZusatzangabeSchlüssel(n), TDBText1[size_t(n - 1)]->text());
    Überlassungsangaben e;
    // The range of the field, 1900 to 2100, fits into 16 bits, so the narrowing loses nothing.
    e.Jahr = int16_t(Geschäftsjahr->Value().toLong());
    e.Folgejahre = int16_t(std::clamp<long>(TDBNumber1->Value().toLong(), 0, 2));
    for (int i = 0; i < 3; ++i)
        e.Zusatzangaben[i] = TDBText1[size_t(i)]->text();
    e.MitSpaltennamen = Check3->isChecked();
    e.ImpliziteNachkommastellen = Check4->isChecked();
    const Überlassungslauf lauf = DatenüberlassungErstellen(e);
    MsgBox(DatenüberlassungAbschlusstext(lauf), vbOKOnly);
    // With both file lists empty there is nothing to copy, so the user is not asked for a drive.
    if (!Check2->isChecked() || (lauf.AccessDateien.isEmpty() && lauf.GDPdUDateien.isEmpty()))
        return;
    comdlg::mBrowseDialog dialog;
    dialog.setBrowseStartDir(QDir::homePath());
    dialog.setBrowseMitNeu(true);
    dialog.setBrowseTitel(QStringLiteral("Bitte wählen Sie das externe Laufwerk aus\r\nDorthin werden alle Dateien für die Datenüberlassung kopiert"),
                          QStringLiteral("Archiv-Laufwerk einstellen"), this);
    // A cancelled dialog and an empty path are treated alike: no copy is made.
    if (!dialog.Show() || dialog.ReturnPath().isEmpty())
        return;
    // Kept in the member as well as shown, so LetzteKopiezusammenfassung can return it later. It
    // changes only when a copy was run, otherwise the previous text stays.
    zusammenfassung_ = DatenüberlassungKopieren(lauf, dialog.ReturnPath(), e.Jahr, e.Folgejahre, Check5->isChecked());
    MsgBox(zusammenfassung_, vbOKOnly);
}

void Archivierung::InternesArchiv()
{
    InternesArchivAuswahl a;
    a.Pdf = Check1[0]->isChecked();
    a.Xml = Check1[1]->isChecked();
    a.SummenSalden = Check1[2]->isChecked();
    a.Kontoblätter = Check1[3]->isChecked();
    a.Journal = Check1[4]->isChecked();
    // The callback puts each text it is given into the title bar, which serves as the progress
    // display during the run.
    InternesArchivErstellen(int16_t(Geschäftsjahr->Value().toLong()), a, [this](const QString& t) { setWindowTitle(t); });
    MsgBox(QStringLiteral("Die Archivierungsfunktion für interne Zwecke ist beendet!") + CR + CR
               + QStringLiteral("Die jeweiligen Dateien wurden je nach Datenformat u. Datenart") + CR + QStringLiteral("in folgendem Ordner erzeugt: ")
               + CR + CR + InternesArchivOrdner() + CR + CR + QStringLiteral("und stehen dort für Ihre weitere Verarbeitung zur Verfügung."),
           vbOKOnly);
}

// Must use the same keys as Laden. The year and the count of following years are left out, so each
// opening starts again from the current booking year.
void Archivierung::EinstellungenSpeichern()
{
    SchalterSchreiben("ArchivierungDatenträgerZusatzKopie", Check2);
    SchalterSchreiben("ArchivierungDatenträgerZusatzMDBKopie", Check5);
    for (int n = 1; n <= 3; ++n)
        EinstellungSchreiben(ArchivZusatzangabeSchlüssel(n), TDBText1[size_t(n - 1)]->text());
    SchalterSchreiben("ArchivierungDatenDateiMitSpaltennamen", Check3);
    SchalterSchreiben("ArchivierungDatenImplizitNachkomma", Check4);
    // Clears the status bar text; without a main window there is no service and nothing to clear.
    if (Hauptfensterdienst* h = HauptfensterdienstHolen())
        h->StatustextSetzen(QString());
}

void Archivierung::done(int r)
{
    // accept and reject both end in done, so the settings are saved after "Abbruch" and Esc too.
    // The flag keeps a second call from writing them again.
    if (!entladen_) {
        entladen_ = true;
        EinstellungenSpeichern();
    }
    QDialog::done(r);
}

void ArchivierungRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("Archivierung"), [](const Fensteraufruf& aufruf) -> QWidget* {
        // The main window becomes the parent, so it destroys the dialog at the latest when it is
        // destroyed itself.
        return new Archivierung(aufruf.Hauptfenster);
    });
}
