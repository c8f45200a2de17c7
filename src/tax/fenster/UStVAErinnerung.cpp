/*
 * Shows and saves the reminder settings of the open client together with a yearly log of twelve
 * months marked as done. The constructor takes the settings from the client's status and then
 * shows the log of the current booking year. The log travels as a text of twelve letters, one per
 * month, which becomes check marks in the table and is rebuilt from them on saving. Because the
 * table holds one year at a time, it has to be saved before another year is shown.
 */
#include "tax/fenster/UStVAErinnerung.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Einstellungen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "reports/fenster/Fensterhilfe.h"
#include "tax/UStVAProtokoll.h"

UStVAErinnerung::UStVAErinnerung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UStVAErinnerung"));
    setWindowTitle(QStringLiteral("Umsatzsteuer-Voranmeldung Erinnerungsfunktion"));
    auto* einstellung = new QGroupBox(QStringLiteral("Erinnerung bei Mandanten-Aktivierung."), this);
    einstellung->setObjectName(QStringLiteral("C1Elastic1(0)"));
    List1 = new QListWidget(einstellung);
    List1->setObjectName(QStringLiteral("List1"));
    List1->addItems({QStringLiteral("Ausgeschaltet"), QStringLiteral("Eingeschaltet für Monatsabgabe"),
                     QStringLiteral("Eingeschaltet für Quartalsabgabe")});
    // Room for exactly the three entries; the row height can be asked for only once the entries
    // are in the list.
    List1->setFixedHeight(List1->sizeHintForRow(0) * 3 + 2 * List1->frameWidth() + 4);
    Tage = new QSpinBox(einstellung);
    Tage->setObjectName(QStringLiteral("Tage"));
    // A stored number of days outside 0 to 9 is clamped by the spin box, and the clamped value is
    // what gets saved on closing.
    Tage->setRange(0, 9);
    Tage->setSuffix(QStringLiteral(" Tage"));
    Tage->setToolTip(QStringLiteral("Anzahl der Tage um den Abgabetermin, wann die Erinnerung angezeigt werden soll"));
    Check1[0] = new QCheckBox(QStringLiteral("Erinnerung um 1 Monat später anzeigen (Dauerfristverlängerung)"), einstellung);
    Check1[0]->setObjectName(QStringLiteral("Check1(0)"));
    Check1[1] = new QCheckBox(QStringLiteral("Hinweis bei möglicher Doppel-Übertragung/-Ausgabe anzeigen"), einstellung);
    Check1[1]->setObjectName(QStringLiteral("Check1(1)"));
    auto* el = new QVBoxLayout(einstellung);
    el->addWidget(List1);
    auto* tage = new QHBoxLayout;
    tage->addWidget(new QLabel(QStringLiteral("Zeitfenster um den Abgabetermin (10.)"), einstellung));
    tage->addStretch();
    tage->addWidget(new QLabel(QStringLiteral("Plus / Minus"), einstellung));
    tage->addWidget(Tage);
    el->addLayout(tage);
    el->addWidget(Check1[0]);
    el->addWidget(Check1[1]);

    Gitterüberschrift = new QLabel(this);
    Gitterüberschrift->setObjectName(QStringLiteral("TDBGrid1.Caption"));
    TDBGrid1 = new QTableWidget(12, 2, this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Erledigt")});
    TDBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TDBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    TDBGrid1->verticalHeader()->hide();
    TDBGrid1->verticalHeader()->setDefaultSectionSize(TDBGrid1->fontMetrics().height() + 6);

    // The index is the button's number, not its place: button 0, "Schließen", is laid out last, at
    // the right.
    const char* const knöpfe[3] = {"Schließen", "Jahr - 1", "Jahr + 1"};
    auto* unten = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        commask[size_t(i)] = new QPushButton(QString::fromUtf8(knöpfe[i]), this);
        commask[size_t(i)]->setObjectName(QStringLiteral("commask(%1)").arg(i));
        commask[size_t(i)]->setAutoDefault(false);
    }
    unten->addWidget(commask[1]);
    unten->addWidget(commask[2]);
    unten->addStretch();
    unten->addWidget(commask[0]);
    connect(commask[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(commask[1], &QPushButton::clicked, this, [this] {
        // Saving comes first, while mAnzeigejahr still names the year whose marks are in the
        // table. After the switch, the marks of the old year would be gone.
        ErinnerungEinstellungenSpeichern();
        Anzeigejahr(int16_t(mAnzeigejahr - 1));
    });
    connect(commask[2], &QPushButton::clicked, this, [this] {
        ErinnerungEinstellungenSpeichern();
        Anzeigejahr(int16_t(mAnzeigejahr + 1));
    });

    auto* l = new QVBoxLayout(this);
    l->addWidget(einstellung);
    l->addWidget(Gitterüberschrift);
    l->addWidget(TDBGrid1, 1);
    l->addLayout(unten);

    const Mandantstatus& m = OffenerMandant();
    // A stored action outside the three list entries shows as "Ausgeschaltet", and closing the
    // window then saves it as 0.
    List1->setCurrentRow(m.UStVAErinnerungAktion >= 0 && m.UStVAErinnerungAktion <= 2 ? m.UStVAErinnerungAktion : 0);
    Check1[0]->setChecked(m.UStVAErinnerungMitDauerfristverlängerung);
    Check1[1]->setChecked(m.UStVAHinweisDoppelAusgabe);
    Tage->setValue(m.UStVAErinnerungTage);
    resize(560, 620);
    HilfetasteEinrichten(this, 610);
    FensterPosition(this, false, false, 80, false, false);
    Anzeigejahr(OffenerMandant().AktuellesBuchungsjahr);
}

void UStVAErinnerung::Anzeigejahr(int16_t jahr)
{
    // This only switches and refills; it does not save. Whoever calls it with marks already in the
    // table must save them first, as the two year buttons do.
    mAnzeigejahr = jahr;
    ErinnerungslisteFuellen();
}

void UStVAErinnerung::ErinnerungslisteFuellen()
{
    // Month m stands at position m - 1, so March is the letter at index 2, and "J" means done. The
    // loop reads twelve positions, so the text must have at least twelve letters.
    const QString protokoll = UStVAAusgabeprotokoll(mAnzeigejahr);
    for (int m = 1; m <= 12; ++m) {
        auto* name = new QTableWidgetItem(UStVAMonatsname(m));
        name->setFlags(Qt::ItemIsEnabled);
        // The table owns its items: setItem deletes the one from the year shown before.
        TDBGrid1->setItem(m - 1, 0, name);
        auto* erledigt = new QTableWidgetItem;
        erledigt->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        erledigt->setCheckState(protokoll.at(m - 1) == QLatin1Char('J') ? Qt::Checked : Qt::Unchecked);
        TDBGrid1->setItem(m - 1, 1, erledigt);
    }
    Gitterüberschrift->setText(QStringLiteral("Übertragene bzw. ausgedruckte UStVA's für das Jahr: ") + QString::number(mAnzeigejahr));
}

void UStVAErinnerung::ErinnerungEinstellungenSpeichern()
{
    // The text is built anew from the marks and starts with "N" for every month; with January and
    // March ticked it becomes "JNJNNNNNNNNN".
    QString protokoll(12, QLatin1Char('N'));
    for (int m = 1; m <= 12; ++m)
        if (TDBGrid1->item(m - 1, 1) && TDBGrid1->item(m - 1, 1)->checkState() == Qt::Checked)
            protokoll[m - 1] = QLatin1Char('J');
    UStVAAusgabeprotokollSchreiben(mAnzeigejahr, protokoll);
    // The settings go both into the client's status in memory, from which the constructor reads
    // them, and into the stored settings. Updating only one would let the two drift apart.
    Mandantstatus& m = OffenerMandant();
    m.UStVAErinnerungAktion = int16_t(List1->currentRow());
    m.UStVAErinnerungTage = int16_t(Tage->value());
    m.UStVAErinnerungMitDauerfristverlängerung = Check1[0]->isChecked();
    m.UStVAHinweisDoppelAusgabe = Check1[1]->isChecked();
    EinstellungSchreiben(QStringLiteral("UStVAErinnerungAktion"), QString::number(m.UStVAErinnerungAktion));
    EinstellungSchreiben(QStringLiteral("UStVAErinnerungTage"), QString::number(m.UStVAErinnerungTage));
    EinstellungSchreiben(QStringLiteral("UStVAErinnerungMitDauerfristverlängerung"),
                         m.UStVAErinnerungMitDauerfristverlängerung ? QStringLiteral("1") : QStringLiteral("0"));
    EinstellungSchreiben(QStringLiteral("UStVAHinweisDoppelAusgabe"), m.UStVAHinweisDoppelAusgabe ? QStringLiteral("1") : QStringLiteral("0"));
}

void UStVAErinnerung::done(int r)
{
    // QDialog's accept and reject both end in done, so the button, Escape and the title bar's
    // close button all save here, before the window closes.
    ErinnerungEinstellungenSpeichern();
    QDialog::done(r);
}
