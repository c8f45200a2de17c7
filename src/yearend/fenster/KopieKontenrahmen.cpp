// The dialog "Konten kopieren".
#include "yearend/fenster/KopieKontenrahmen.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "comdlg/clsTooltip.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "ui/Fensterhilfen.h"
#include "ui/Fenstertasten.h"

namespace {

// Reads one chart of accounts at a time into a grid and copies the accounts that the last read
// selected. The constructor builds the controls and opens the chart file; the first read waits
// until the window has been shown, and until then Fensterbereit holds back the signals. Changing
// the list row or leaving a changed search text reads again through KontenplanAnzeigen, which
// notes the chart and the condition it used. Importieren works from those noted values, not from
// the controls, so what was displayed and what is copied agree.
QString indexname(const char* name, int i) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(i); }

// Hands back the same pointer with its concrete type, so that a control can be created, named and
// assigned to its typed member in one expression.
template <typename T>
T* benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

const char* const TipKontenpläne =
    "Hier wählen Sie aus einem der mitgelieferten Kontenpläne den Kontenplan aus,\r"
    "aus dem die Konten importiert werden sollen.\r"
    "\r"
    "Nach der Auswahl werden die vorhandenen Konten in der Tabelle angezeigt, die\r"
    "über die Eingabe bei Volltextsuche noch eingegrenzt werden können.";
const char* const TipAktion =
    "Hier stellen Sie ein, was beim Importieren passieren soll, wenn die zu importierende\r"
    "Kontonummer bereits in den vorhandenen Kontendaten existiert.\r"
    "\r"
    "Wenn Sie 'Ersetzen' wählen, werden die allgemeinen Konteneigenschaften, wie\r"
    "Bezeichnung, Kontoart, Auswertungskennungen etc. durch die importierten Daten\r"
    "ersetzt.";
const char* const TipSuche =
    "Hier können Sie die anzuzeigenden Kontendaten eingrenzen lassen. Zur Auswahl stehen\r"
    "verschiedene Suchformen:\r"
    "\r"
    "- Von/Bis-Suche erfolgt dann, wenn Sie einen Bindestrich (Minuszeichen) eingeben\r"
    "  z.b. 1000-1500 sucht nach Konten zwischen 1000 und 1500\r"
    "  z.b. -1500 sucht nach Konten vom ersten Konten bis 1500\r"
    "  z.b. 1000- sucht nach Konten ab 1000\r"
    "\r"
    "- Volltextsuche, wenn kein Bindestrich (Minuszeichen) im Suchtext vorhanden ist\r"
    "  z.b. Gewerbe sucht nach Konten die das Wort Gewerbe enthalten\r"
    "  z.b. Post and Bank sucht nach Konten die die Wörter Post und auch Bank enthalten\r"
    "  z.b. Post or Bank sucht nach Konten die Post oder Bank enthalten";

}  // namespace

KopieKontenrahmen::KopieKontenrahmen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KopieKontenrahmen"));
    setWindowTitle(QStringLiteral("Konten kopieren"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    // The controls must exist before the lines below fill them; until this call the member
    // pointers are null.
    aufbauen();

    Datei = KontenplandateiÖffnen();
    List1->addItems(Datei.Listeneinträge());
    // The row signal is already connected here, but its handler does nothing while Fensterbereit
    // is false, so selecting the first chart reads nothing yet.
    List1->setCurrentRow(0);
    Combo2->addItems({QStringLiteral("Nicht einfügen"), QStringLiteral("Ersetzen")});
    Combo2->setCurrentIndex(0);

    // The loop below runs over the size of tips_, which is three, so this table needs at least as
    // many entries as that array.
    const std::pair<QWidget*, const char*> tips[] = {{List1, TipKontenpläne}, {Combo2, TipAktion}, {Volltextsuche, TipSuche}};
    for (size_t i = 0; i < tips_.size(); ++i) {
        tips_[i] = std::make_unique<comdlg::clsTooltip>();
        tips_[i]->DisplayTooltip(tips[i].first, QString::fromUtf8(tips[i].second), QStringLiteral("Hinweis:"), 1);
    }
    resize(760, 520);
    FensterPosition(this, false, false, 0, false, false);
}

KopieKontenrahmen::~KopieKontenrahmen()
{
    // The chart file stays open for the life of the dialog, because both the display and the copy
    // read from it. The test covers a dialog that has no database.
    if (Datei.Datenbank)
        Datei.Datenbank->Close();
}

void KopieKontenrahmen::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    C1Elastic1 = benannt(new QGroupBox(this), QStringLiteral("C1Elastic1"));
    haupt->addWidget(C1Elastic1);
    auto* g = new QGridLayout(C1Elastic1);

    g->addWidget(new QLabel(QStringLiteral("Vorhandene Kontenpläne"), C1Elastic1), 0, 0, 1, 4);
    List1 = benannt(new QListWidget(C1Elastic1), QStringLiteral("List1"));
    List1->setMaximumHeight(90);
    g->addWidget(List1, 1, 0, 1, 4);

    TDBGrid1 = benannt(new TDBGrid(C1Elastic1), QStringLiteral("TDBGrid1"));
    g->addWidget(TDBGrid1, 2, 0, 1, 4);
    g->setRowStretch(2, 1);

    g->addWidget(new QLabel(QStringLiteral("Volltextsuche"), C1Elastic1), 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Aktion bei vorhandener KontoNr!"), C1Elastic1), 3, 1);
    Volltextsuche = benannt(new QLineEdit(C1Elastic1), QStringLiteral("Volltextsuche"));
    g->addWidget(Volltextsuche, 4, 0);
    Combo2 = benannt(new QComboBox(C1Elastic1), QStringLiteral("Combo2"));
    g->addWidget(Combo2, 4, 1);
    // The index is not the position: Command1[1] imports and stands left of Command1[0], which
    // closes.
    Command1[1] = benannt(new QPushButton(QStringLiteral("Importieren"), C1Elastic1), indexname("Command1", 1));
    Command1[0] = benannt(new QPushButton(QStringLiteral("Schließen"), C1Elastic1), indexname("Command1", 0));
    g->addWidget(Command1[1], 4, 2);
    g->addWidget(Command1[0], 4, 3);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 1);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could then
    // press one. Here Enter in the search field and in Combo2 moves the focus on instead, see
    // eventFilter.
    for (QPushButton* b : Command1) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Command1[1]->setEnabled(false);

    setTabOrder(List1, TDBGrid1);
    setTabOrder(TDBGrid1, Volltextsuche);
    setTabOrder(Volltextsuche, Combo2);
    setTabOrder(Combo2, Command1[1]);
    setTabOrder(Command1[1], Command1[0]);

    // The grid: a display of the accounts.
    TDBGrid1->AllowUpdate = false;
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    TDBGrid1->ExtendRightColumn = true;
    // An upper bound below the lower one gives no rows, while the four columns 0 to 3 exist from
    // the start.
    KontenListe.ReDim(0, -1, 0, 3);
    const char* const titel[4] = {"KontoNr", "Bezeichnung", "Auswertungstext", "Art"};
    for (int s = 0; s < 4; ++s)
        TDBGrid1->AddColumn(QString::number(s), QString::fromUtf8(titel[s]));
    // The grid gets the address of the member, so later reads assign new content to KontenListe
    // itself and then call ReBind.
    TDBGrid1->ArraySetzen(&KontenListe);
    TDBGrid1->SpaltenAnwenden();
    // The shares leave room for the row selector and the vertical scroll bar: no column is cut.
    SpaltenanteileHalten(*TDBGrid1, {{0, 0.14}, {1, 0.33}, {2, 0.34}, {3, 0.12}});

    connect(List1, &QListWidget::currentRowChanged, this, [this](int) {
        if (Fensterbereit)
            KontenplanAnzeigen();
    });
    // Closing a visible QDialog goes through reject() to done(), where the window position is
    // handled.
    connect(Command1[0], &QPushButton::clicked, this, [this] { close(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Importieren(); });
    // Key events reach the focused control first, so the filter sits on each control that can hold
    // the focus; otherwise a control could consume F1 or Enter before the dialog sees it.
    for (QWidget* w : std::initializer_list<QWidget*>{List1, Volltextsuche, Combo2, TDBGrid1, Command1[0], Command1[1]})
        w->installEventFilter(this);
}

void KopieKontenrahmen::SuchOptionen(const QFont& schrift, int)
{
    setFont(schrift);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(schrift);
}

void KopieKontenrahmen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!Fensterbereit)
        QTimer::singleShot(0, this, [this] {
            if (Fensterbereit)
                return;
            Fensterbereit = true;
            KontenplanAnzeigen();
        });
}

void KopieKontenrahmen::KontenplanAnzeigen()
{
    // The old rows and the noted import data go first, so each way out of this method that has no
    // successful read leaves nothing to import.
    KontenListe.ReDim(0, -1, 0, 3);
    importBereit_ = false;
    importKontenplan_.clear();
    importBedingung_ = {};
    const QString kontenplan = Datei.Kontenplan(List1->currentRow());
    if (!kontenplan.isEmpty()) {
        const QString suchtext = Volltextsuche->text();
        const Kontenplanbedingung b = suchtext.isEmpty() ? Kontenplanbedingung{} : SuchbedingungBilden(suchtext);
        // Counted before the read, so a read that fails counts as well.
        ++abfragen_;
        try {
            KontenListe = KontenplanLesen(Datei, kontenplan, b);
            // Column 3 arrives as a code and is replaced by its display text. This touches just
            // the grid's list: KontenKopieren gets the chart and the condition, not these rows.
            for (int z = KontenListe.LowerBound(1); z <= KontenListe.UpperBound(1); ++z)
                KontenListe.SetValue(z, 3, Variant(KontoartText(KontenListe.Value(z, 3))));
            // Noted after the read and the conversion have both succeeded; an exception skips
            // these three lines and importBereit_ stays false.
            importKontenplan_ = kontenplan;
            importBedingung_ = b;
            importBereit_ = true;
        } catch (const dao::Fehler& f) {
            KontenListe.ReDim(0, -1, 0, 3);
            MsgBox(QStringLiteral("Fehler beim Lesen des Kontenplans!\r") + dao::Fehlerzeilen(f), vbOKOnly);
        }
    }
    const int n = KontenListe.Count(1);
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    TDBGrid1->ReBind();
    TDBGrid1->SetCaption(n > 0 ? QStringLiteral("Vorhandene Konten: ") + QString::number(n) : QString());
    Command1[1]->setEnabled(n > 0);
    // A successful read without hits must not be importable either, even if Importieren is called
    // directly and not through the disabled button.
    if (n == 0)
        importBereit_ = false;
}

void KopieKontenrahmen::Importieren()
{
    // A search text typed but not yet left is applied first.
    if (Volltextsuche->text() != SuchtextBeimEintritt && Volltextsuche->hasFocus()) {
        // Taking over the text here keeps the later FocusOut from seeing a difference and reading
        // the same selection a second time.
        SuchtextBeimEintritt = Volltextsuche->text();
        KontenplanAnzeigen();
    }
    // Also reached when the text applied just above found no accounts or failed to read.
    if (!importBereit_)
        return;
    const QString frage = QStringLiteral("Import durchführen aus diesem Kontenplan\r\r") + importKontenplan_ + u'\r' + TDBGrid1->Caption()
                          + QStringLiteral("\r\rBitte bestätigen Sie mit Ja");
    // "No" is the default button, so a stray Enter does not start the import.
    if (MsgBox(frage, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    Kontenkopie k;
    try {
        // The object lives inside the try block, so it is gone before either message box below
        // opens.
        SanduhrWährend sanduhr;
        // Index 1 is "Ersetzen", index 0 "Nicht einfügen"; the order of the entries added in the
        // constructor decides this.
        k = KontenKopieren(Datei, importKontenplan_, importBedingung_, Combo2->currentIndex() == 1);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Lesen des Kontenplans!\r") + dao::Fehlerzeilen(f), vbOKOnly);
        return;
    }
    MsgBox(KontenkopieText(k), vbOKOnly);
    close();
}

void KopieKontenrahmen::keyPressEvent(QKeyEvent* e)
{
    // Esc does nothing: the window closes through its own buttons.
    if (!HilfeOderAbbruchTaste(e, HilfeKontext))
        QDialog::keyPressEvent(e);
}

bool KopieKontenrahmen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Handled here and reported as consumed, so the focused control neither acts on F1 nor
        // passes it up to the dialog a second time.
        if (k->key() == Qt::Key_F1) {
            keyPressEvent(k);
            return true;
        }
        // The list and the grid are left out and keep their own handling of Enter.
        if ((o == Volltextsuche || o == Combo2) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    } else if (o == Volltextsuche && e->type() == QEvent::FocusIn) {
        SuchtextBeimEintritt = Volltextsuche->text();
    } else if (o == Volltextsuche && e->type() == QEvent::FocusOut) {
        // Compares with the text noted at FocusIn: entering with "1000-1500" and leaving with the
        // same text reads nothing, while leaving with "1000-" reads once.
        if (Fensterbereit && Volltextsuche->text() != SuchtextBeimEintritt) {
            SuchtextBeimEintritt = Volltextsuche->text();
            KontenplanAnzeigen();
        }
    }
    return QDialog::eventFilter(o, e);
}

void KopieKontenrahmen::done(int r)
{
    // The position is taken while the window is still on screen, before QDialog::done hides it,
    // and the flag keeps a repeated call from doing it again.
    if (!gespeichert_) {
        gespeichert_ = true;
        FensterPosition(this, true, false, 0, false, false);
    }
    QDialog::done(r);
}
