/*
 * Lets the user revalue cost-centre values by a factor, in two steps. The constructor builds the
 * controls and brings back the last inputs from the settings, and Daten supplies the period.
 * berechnen reads the values of that period into Werte, shows them in the grid and unlocks
 * posting; verbuchen then hands the inputs and the period, not the grid's values, to
 * UmbewertungVerbuchen. berechnen also changes the period of the open client, so closing passes
 * through done and schließen, which set it back and save the inputs.
 */
#include "currency/fenster/Waehrungsumrechnung.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "comdlg/clsTooltip.h"
#include "core/Einstellungen.h"
#include "core/Kalender.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "currency/Kostenstellenumrechnung.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "xpbutton/QZXPButton.h"

namespace {

// Serves as object name and as prefix of the settings keys, so the factor is stored under
// "WährungsumrechnungFaktor"; with a changed text the stored inputs would no longer be found.
const QString Name = QStringLiteral("Währungsumrechnung");

QString indexname(const char* name, int i) { return QString::fromUtf8(name) + QStringLiteral("(%1)").arg(i); }

QImage bild(const char* datei)
{
    return BildAusDatei(Programm().Grafikverzeichnis + QString::fromUtf8(datei)).pixmap(16, 16).toImage();
}

} // namespace

Währungsumrechnung::Währungsumrechnung(QWidget* parent) : QDialog(parent)
{
    setObjectName(Name);
    setWindowTitle(QStringLiteral("Währungsumrechnung"));
    setWindowIcon(BildAusDatei(Programm().Grafikverzeichnis + QStringLiteral("BuchenMaske32.ico")));

    auto* haupt = new QVBoxLayout(this);
    C1Elastic2 = new QGroupBox(QStringLiteral("Umbewertungsangaben"), this);
    C1Elastic2->setObjectName(QStringLiteral("C1Elastic2"));
    auto* eingaben = new QHBoxLayout(C1Elastic2);
    Kurs = new TDBNumber(C1Elastic2);
    Kurs->setObjectName(QStringLiteral("Kurs"));
    Kurs->Tag = QStringLiteral("Faktor");
    Kurs->DisplayFormat = QStringLiteral("#######.#######");
    Kurs->EditFormat = QStringLiteral("#######.#######");
    Kurs->MinValue = 0;
    Kurs->MaxValue = 9999999;
    Umbewertungskonto = new QLineEdit(C1Elastic2);
    Umbewertungskonto->setObjectName(QStringLiteral("Umbewertungskonto"));
    Umbewertungskonto->setMaxLength(10);
    KostenstellenNr = new QLineEdit(C1Elastic2);
    KostenstellenNr->setObjectName(QStringLiteral("KostenstellenNr"));
    KostenstellenNr->setMaxLength(10);
    const std::pair<const char*, QWidget*> felder[] = {
        {"Faktor", Kurs}, {"Ausgleichskonto", Umbewertungskonto}, {"Kostenstelle", KostenstellenNr}};
    for (const auto& [text, feld] : felder) {
        auto* l = new QLabel(QString::fromUtf8(text), C1Elastic2);
        l->setBuddy(feld);
        eingaben->addWidget(l);
        eingaben->addWidget(feld, 1);
        feld->installEventFilter(this);
    }
    haupt->addWidget(C1Elastic2);

    Gitterüberschrift = new QLabel(this);
    Gitterüberschrift->setObjectName(QStringLiteral("TDBGrid1Caption"));
    Gitterüberschrift->setAlignment(Qt::AlignCenter);
    haupt->addWidget(Gitterüberschrift);
    TDBGrid1 = new TDBGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    haupt->addWidget(TDBGrid1, 1);

    auto* knöpfe = new QHBoxLayout;
    knöpfe->addStretch(1);
    const char* titel[3] = {"Schließen", "Werte berechnen", "Werte verbuchen"};
    const char* bilder[3] = {"Schließen16.ico", "Rechner16.ico", "BuchenMaske16.ico"};
    // The position in titel and bilder is the index that Commask1_Click switches on, so the order
    // is fixed. i is captured by value, as the loop variable is gone when a click comes.
    for (int i = 0; i < 3; ++i) {
        QZXPButton* k = new QZXPButton(this);
        k->setObjectName(indexname("Commask1", i));
        k->setCaption(QString::fromUtf8(titel[i]));
        k->setPictureNormal(bild(bilder[i]));
        k->setCursor(Qt::PointingHandCursor);
        k->setMinimumSize(150, 30);
        connect(k, &QZXPButton::Click, this, [this, i] { Commask1_Click(i); });
        Commask1[size_t(i)] = k;
        knöpfe->addWidget(k);
    }
    haupt->addLayout(knöpfe);
    Commask1[0]->setToolTip(QStringLiteral("Schließt das Fenster und kehrt zur Auswertung zurück"));

    // The tips with their title.
    const std::pair<QWidget*, const char*> tips[] = {
        {Commask1[1], "Entfernt eventuell vorhandene Umrechnungsbuchungen\rdie im aktuellen Jahr vorhanden sind und berechnet\r"
                      "die bisherigen Werte der Kostenstellen für den im Vordialog\rangegebenen Zeitraum."},
        {Commask1[2], "Verbucht die berechneten Umrechnungsbuchungen als\rSplittbuchungen im aktuellen Jahr, aufgeteilt nach Monaten.\r"
                      "Vor der Verbuchung werden die Zielwerte für die Kostenstellen\rauf Basis des Faktors errechnet und in "
                      "entsprechende Soll-/\rHaben-Werte umgesetzt und in die Splittzeilen eingefügt."},
        {Umbewertungskonto, "Auf diesem Konto wird die Differenz der Soll- und Haben-Seite\rin der Splittbuchung als Ausgleichkonto "
                            "verbucht, damit die\rSplittbuchung ausgeglichen wird."},
        {KostenstellenNr, "Auf dieser Kostenstelle wird die Differenz der Soll- und Haben-Seite\rin der Splittbuchung für das "
                          "Ausgleichkonto verbucht."},
        {Kurs, "Mit diesem Faktor werden die Werte umbewertet. Die angezeigten Werte\rin der Tabelle stellen die ursprünglich "
               "vorhandenen Werte dar, die\rfür die Splittbuchung entsprechend berechnet werden.\rBei der Berechnung wird der "
               "Ausgangswert zuerst mit dem Faktor\rmultipliziert, dann wird der Ausgangswert subtrahiert und ergibt\rsomit den "
               "Wert in der Splittbuchung."},
    };
    // Runs over tips_, not tips, so the list needs at least as many entries as tips_ has places;
    // with one fewer the loop would read past its end.
    for (size_t i = 0; i < tips_.size(); ++i) {
        tips_[i] = std::make_unique<comdlg::clsTooltip>();
        tips_[i]->DisplayTooltip(tips[i].first, QString::fromUtf8(tips[i].second), QStringLiteral("Hinweis:"), 1);
    }

    Kurs->setText(EinstellungLesen(Name + QStringLiteral("Faktor"), Variant(QString())));
    Kurs->Übernehmen();
    Umbewertungskonto->setText(EinstellungLesen(Name + QStringLiteral("Ausgleichskonto"), Variant(QString())));
    KostenstellenNr->setText(EinstellungLesen(Name + QStringLiteral("KostenstellenNr"), Variant(QString())));
    Gitterüberschrift->setText(QStringLiteral("Umbewertung Kostenstellen (noch keine Werte berechnet)"));
    // An upper row bound of -1 below the lower bound 0 means no rows; berechnen arrives at the
    // same row bounds when there are no accounts.
    Werte.ReDim(0, -1, 0, 0);
    FensterPosition(this, false, false, 80, false, false);
}

Währungsumrechnung::~Währungsumrechnung() = default;

// A first month outside 1 to 12 becomes 1, so 0 and 13 both start at 1. LetzterMonat is stored as
// given; berechnen caps it at 12 for the end date. Must be called before berechnen, which takes
// the period from the members.
void Währungsumrechnung::Daten(const QFont& schrift, int16_t ersterMonat, int16_t letzterMonat, int16_t jahr)
{
    Schrift = schrift;
    ErsterMonat = ersterMonat < 1 || ersterMonat > 12 ? int16_t(1) : ersterMonat;
    LetzterMonat = letzterMonat;
    Jahr = jahr;
    if (!schrift.family().isEmpty()) {
        setFont(schrift);
        TDBGrid1->setFont(schrift);
    }
}

void Währungsumrechnung::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Posting stays locked until berechnen has found values for the period.
    Commask1[2]->setEnabled(false);
}

void Währungsumrechnung::Commask1_Click(int index)
{
    // Covers calls that do not come from the button itself. index must be 0 to 2, because the
    // array is read before the switch.
    if (!Commask1[size_t(index)]->isEnabled())
        return;
    switch (index) {
    case 0:
        reject();
        return;
    case 1:
        berechnen();
        return;
    case 2:
        verbuchen();
        return;
    default:
        return;
    }
}

void Währungsumrechnung::berechnen()
{
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank)
        return;
    // Monat counts only when Abweichend is set: with Monat 4 the fiscal year starts in month 4,
    // otherwise in month 1 whatever Monat holds.
    const int16_t beginn = m.Geschäftsjahrbeginn.Abweichend ? m.Geschäftsjahrbeginn.Monat : int16_t(1);
    const Date von = FiskalmonatAnfang(Jahr, ErsterMonat, beginn);
    const Date bis = FiskalmonatEnde(Jahr, std::min<int16_t>(LetzterMonat, 12), beginn);
    // Changes the open client's period, which is shared outside this dialog. It stays changed even
    // if the reading below fails, until schließen sets the booking year's period again.
    m.ZeitraumVon = von;
    m.ZeitraumBis = bis;
    Umbewertungswerte w;
    try {
        SanduhrWährend sanduhr;
        w = UmbewertungswerteLesen(*m.MandantDatenbank, von, bis);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Fehler beim Ermitteln der Daten!\r") + dao::Fehlerzeilen(f));
        return;
    }
    // The values as the posting will find them: earlier revaluations are left out.
    const int spalten = int(w.Kostenstellen.size());
    // Bounds are inclusive and column 0 holds the account: 3 accounts and 2 cost centres give rows
    // 0 to 2 and columns 0 to 2.
    Werte.ReDim(0, int(w.Konten.size()) - 1, 0, spalten);
    Werte.SetDefaultColumnType(0, Arraytyp::String);
    for (int s = 1; s <= spalten; ++s)
        Werte.SetDefaultColumnType(s, Arraytyp::Currency);
    for (int r = 0; r < int(w.Konten.size()); ++r) {
        Werte.SetValue(r, 0, Variant(w.Konten[r]));
        for (int s = 0; s < spalten; ++s)
            Werte.SetValue(r, s + 1, Variant(w.Werte[size_t(r)][size_t(s)]));
    }
    // The columns first: a grid bound without columns makes its own.
    while (TDBGrid1->SpaltenAnzahl() > 0)
        TDBGrid1->RemoveColumn(0);
    // The first argument is the column's number in Werte as text, so it has to keep step with the
    // filling above.
    TDBGrid1->AddColumn(QStringLiteral("0"), QStringLiteral("Konto"), 1200);
    for (int s = 0; s < spalten; ++s) {
        const int i = TDBGrid1->AddColumn(QString::number(s + 1), w.Spaltennamen[s], 1600);
        TDBGrid1->Columns(i).NumberFormat = m.Zahlenformate[1];
        TDBGrid1->Columns(i).Alignment = 1;
    }
    TDBGrid1->ArraySetzen(&Werte);
    TDBGrid1->SpaltenAnwenden();
    TDBGrid1->ReBind();
    Gitterüberschrift->setText(QStringLiteral("Umbewertung Gesamtwerte %1 - %2/%3 (ohne Monatsaufschlüsselung)")
                                   .arg(ErsterMonat)
                                   .arg(LetzterMonat)
                                   .arg(Jahr));
    QCoreApplication::processEvents();
    Commask1[2]->setEnabled(!w.Leer());
    // Nothing in this class enables the button again; a new computation needs a new dialog.
    Commask1[1]->setEnabled(false);
    berechnet_ = true;
    QCoreApplication::processEvents();
    // Only a warning: bookings without a cost centre leave posting enabled.
    const QString ohne = BuchungenOhneKostenstelle(*m.MandantDatenbank, von, bis);
    if (!ohne.isEmpty())
        MsgBox(QStringLiteral("Achtung! Es wurden Buchungen ohne Kostenstelle (leer oder 0) auf GuV-Konten festgestellt!\r\n\r\n") + ohne);
}

void Währungsumrechnung::verbuchen()
{
    // A factor typed just before the click may still be text only, so it is taken over before
    // Value is read.
    Kurs->Übernehmen();
    Umbewertungsangaben a;
    a.Faktor = Kurs->Value().isNullOrEmpty() ? Kurs->text() : Kurs->Value().toString();
    a.Ausgleichskonto = Umbewertungskonto->text();
    a.Kostenstelle = KostenstellenNr->text();
    a.ErsterMonat = ErsterMonat;
    a.LetzterMonat = LetzterMonat;
    a.Jahr = Jahr;
    const Umbewertungsergebnis e = UmbewertungVerbuchen(a);
    if (!e.Ausgeführt)
        return;   // refused inputs: the window stays open
    // accept runs through done too, so the period is reset only after the posting has finished.
    accept();
}

void Währungsumrechnung::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, 0);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Watches the three input fields. Enter moves to the next control, and returning true keeps the
// key from the field and from the dialog, where it could press a default button. As the field
// never sees the key, Kurs is told to take over its text first.
bool Währungsumrechnung::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == Kurs)
                Kurs->Übernehmen();
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Währungsumrechnung::done(int r)
{
    // Runs before QDialog::done, and for accept, reject and the window's close button alike, since
    // QDialog turns the latter into reject.
    schließen();
    QDialog::done(r);
}

void Währungsumrechnung::schließen()
{
    if (geschlossen_)
        return;
    // Set before the work, so that a second call of done, even from within, writes nothing twice.
    geschlossen_ = true;
    GeschäftsjahrZeitraumSetzen(OffenerMandant().AktuellesBuchungsjahr);
    FensterPosition(this, true, false, 80, false, false);
    // Same keys as in the constructor. The texts are saved as they stand, after cancelling too.
    EinstellungSchreiben(Name + QStringLiteral("Faktor"), Kurs->text());
    EinstellungSchreiben(Name + QStringLiteral("Ausgleichskonto"), Umbewertungskonto->text());
    EinstellungSchreiben(Name + QStringLiteral("KostenstellenNr"), KostenstellenNr->text());
}
