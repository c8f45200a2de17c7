/*
 * Lets the user edit a category's name and move accounts between the available list on the left
 * and the assigned list on the right. Daten must fill the dialog before it is shown; the first
 * show then loads the left list. Three arrays carry the state: the two lists, and the stored
 * assignments given back. Moves change only these arrays, and the database is written once, in
 * Speichern. A category number in the third column marks an assignment as stored, and this mark
 * decides what is inserted or deleted.
 */
#include "reports/categories/fenster/KategorieZuweisungen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Einstellungsdatei.h"
#include "core/Mandant.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Bilder.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Tastatur.h"
#include "reports/categories/Kategorien.h"
#include "reports/categories/fenster/KategorienfensterIntern.h"
#include "ui/Fensterhilfen.h"

namespace {

constexpr int Hilfekontext = 2202;
const QString Anwendung = QStringLiteral("QZ-Buch für Windows");
// The section of the dialog's two settings is its caption.
const QString Titel = QStringLiteral("Zuweisungen der Kategorie beabeiten");

// A setting that cannot be read as yes or no counts as switched on.
bool Gesetzt(const QString& wert)
{
    return IniTextAlsBoolean(wert).value_or(true);
}

// Both bounds are inclusive. An array without rows has its upper bound below the lower one, so the
// loop does not run and the result is empty.
QStringList Spalte0(const ArrayObjekt& a)
{
    QStringList l;
    for (int i = a.LowerBound(1); i <= a.UpperBound(1); ++i)
        l << a.Value(i, 0).toString();
    return l;
}

// An empty third column becomes 0, which KategorieSpeichern takes as an assignment still to be
// inserted.
std::vector<Kategoriekonto> Zeilen(const ArrayObjekt& a)
{
    std::vector<Kategoriekonto> l;
    for (int i = a.LowerBound(1); i <= a.UpperBound(1); ++i)
        l.push_back({a.Value(i, 0).toString(), a.Value(i, 1).toString(),
                     a.Value(i, 2).isNullOrEmpty() ? 0 : a.Value(i, 2).toLong()});
    return l;
}

// Appends a row of account number, name and (with three columns) category number.
void Anhängen(ArrayObjekt& a, const Variant& konto, const Variant& name, const Variant& kategorie)
{
    const int z = a.AppendRow();
    a.SetValue(z, 0, konto);
    a.SetValue(z, 1, name);
    a.SetValue(z, 2, kategorie);
}

} // namespace

KategorieZuweisungen::KategorieZuweisungen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KategorieZuweisungen"));
    setWindowTitle(Titel);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Kategorien"), 32));

    Text1 = new TDBText(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Bezeichnung der Kategorie für die Bildschirm- und Druckausgabe"));
    Text1->setMaxLength(250);
    TextfeldTastenEinstellen(*Text1);
    auto* beschriftung = new QLabel(QStringLiteral("Bezeichnung der Kategorie:"), this);
    beschriftung->setBuddy(Text1);

    Check1[0] = new QCheckBox(QStringLiteral("Inaktive Konten ausblenden"), this);
    Check1[1] = new QCheckBox(QStringLiteral("Vorauswahl nach Kontoart"), this);
    for (int i = 0; i < 2; ++i) {
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        // clicked reports only the user's action, not setChecked, so restoring the settings below
        // loads nothing. The test of aktiviert_ also holds back a load before the first show.
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this] {
            if (aktiviert_)
                VerfügbareKontenLaden();
        });
    }
    // Without a stored entry both filters start switched on.
    Check1[0]->setChecked(Gesetzt(IniLesen(Anwendung, Titel, QStringLiteral("InaktiveKontenAusblenden"), QStringLiteral("1"))));
    Check1[1]->setChecked(Gesetzt(IniLesen(Anwendung, Titel, QStringLiteral("VorauswahlKontenart"), QStringLiteral("1"))));

    for (int i = 0; i < 2; ++i) {
        auto* g = new TDBGrid(this);
        g->setObjectName(QStringLiteral("TDBGrid1(%1)").arg(i));
        kategorienfenster::ListengitterEinrichten(g, i == 0 ? QStringLiteral("Verfügbare Konten") : QStringLiteral("Zugewiesene Konten"));
        g->AddColumn(QStringLiteral("KontoNr"), QStringLiteral("Konto"), 1100);
        g->AddColumn(QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"), 1800);
        TDBGrid1[size_t(i)] = g;
    }
    // An upper row bound of -1 makes an array with no rows. The left list has two columns; the
    // other two arrays have a third for the category number.
    verfügbar_.ReDim(0, -1, 0, 1);
    zugewiesen_.ReDim(0, -1, 0, 2);
    entfernt_.ReDim(0, -1, 0, 2);
    // The grids receive the addresses of the member arrays. After a change to an array its grid
    // needs a ReBind, as the methods below do.
    TDBGrid1[0]->ArraySetzen(&verfügbar_);
    TDBGrid1[1]->ArraySetzen(&zugewiesen_);
    for (TDBGrid* g : TDBGrid1)
        g->SpaltenAnwenden();

    // The position in this table is the index in Command1, on which the connections and the layout
    // rely: 0 cancels, 1 saves, 2 assigns, 3 gives back.
    static const char* const knöpfe[4] = {"Abbruch", "Speichern", ">", "<"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(knöpfe[i]), this);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // Otherwise QDialog could press a button on Enter, a key that keyPressEvent uses to move
        // the focus.
        b->setAutoDefault(false);
        Command1[size_t(i)] = b;
    }
    Command1[2]->setToolTip(QStringLiteral("Das aktuelle Konto der Kategorie zuweisen"));
    Command1[3]->setToolTip(QStringLiteral("Das aktuelle Konto aus der Kategorie entfernen"));
    // Only hides the window. abbruch_ keeps the value showEvent gave it, so an unsaved dialog
    // counts as cancelled.
    connect(Command1[0], &QPushButton::clicked, this, [this] { hide(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Speichern(); });
    connect(Command1[2], &QPushButton::clicked, this, [this] { Hinzufügen(); });
    connect(Command1[3], &QPushButton::clicked, this, [this] { Zurückgeben(); });

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(beschriftung);
    kopf->addWidget(Text1, 1);
    auto* schalter = new QHBoxLayout;
    schalter->addWidget(Check1[0]);
    schalter->addSpacing(24);
    schalter->addWidget(Check1[1]);
    schalter->addStretch();
    auto* pfeile = new QVBoxLayout;
    pfeile->addStretch();
    pfeile->addWidget(Command1[2]);
    pfeile->addWidget(Command1[3]);
    pfeile->addStretch();
    auto* listen = new QHBoxLayout;
    listen->addWidget(TDBGrid1[0], 1);
    listen->addLayout(pfeile);
    listen->addWidget(TDBGrid1[1], 1);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    auto* l = new QVBoxLayout(this);
    l->setObjectName(QStringLiteral("C1Elastic1"));
    l->addLayout(kopf);
    l->addLayout(schalter);
    l->addLayout(listen, 1);
    l->addLayout(unten);
}

// The two filter settings are written however the dialog ended, even after a cancel.
KategorieZuweisungen::~KategorieZuweisungen()
{
    EinstellungenSpeichern();
}

// Resets the right list and the given-back list for one category. The left list is not loaded
// here, because it depends on the filters and is filled at the first show.
void KategorieZuweisungen::Daten(const QString& art, const QString& text, long lfdNr, long position,
                                 const ArrayObjekt& zuweisungen, const QFont& schrift)
{
    art_ = art;
    position_ = position;
    lfdNr_ = lfdNr;
    Text1->setText(text);
    Check1[1]->setText(QStringLiteral("Vorauswahl nach Kontoart (") + KategorieArtText(art) + u')');
    kategorienfenster::SchriftSetzen(this, schrift);
    zugewiesen_.ReDim(0, -1, 0, 2);
    // Only a stored category takes over the rows passed in. Each gets the category's number in the
    // third column, so saving will not insert it a second time.
    if (lfdNr_ > 0)
        for (int i = zuweisungen.LowerBound(1); i <= zuweisungen.UpperBound(1); ++i)
            Anhängen(zugewiesen_, zuweisungen.Value(i, 0), zuweisungen.Value(i, 1), Variant(int32_t(lfdNr_)));
    entfernt_.ReDim(0, -1, 0, 2);
    TDBGrid1[1]->ReBind();
    FensterPosition(this, false, false, 75, false, false);
}

void KategorieZuweisungen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs at the first show only. Daten must have set the kind and the right list by then, as
    // both go into the query for the left list.
    if (!aktiviert_) {
        TDBGrid1[1]->ReBind();
        if (zugewiesen_.Count(1) > 0)
            TDBGrid1[1]->SetRow(0);
        aktiviert_ = true;
        VerfügbareKontenLaden();
    }
    // Any way out counts as a cancel until Speichern has succeeded.
    abbruch_ = !gespeichert_;
}

// Builds the left list anew from the database and the two pending lists, so moves not yet saved
// survive a change of filter. For example, a stored account just given back is offered again,
// although the table still assigns it.
void KategorieZuweisungen::VerfügbareKontenLaden()
{
    std::vector<Kategoriekonto> konten;
    if (dao::Database* db = OffenerMandant().MandantDatenbank.get()) {
        try {
            // The right list's accounts are not offered again; stored ones given back are.
            konten = VerfügbareKategoriekonten(*db, Check1[0]->isChecked(), Check1[1]->isChecked(), art_,
                                               Spalte0(zugewiesen_), Spalte0(entfernt_));
        } catch (const dao::Fehler&) {
            // A list that cannot be read stays empty.
        }
    }
    kategorienfenster::KontenInArray(konten, verfügbar_, 2);
    TDBGrid1[0]->ReBind();
    // With an empty list there is no row to select.
    if (!konten.empty())
        TDBGrid1[0]->SetRow(0);
}

// Moves the current row from left to right. The values are copied before the row is deleted, since
// the index would then point to the next account or past the end.
void KategorieZuweisungen::Hinzufügen()
{
    const long zeile = TDBGrid1[0]->Row();
    // Without a valid current row the click has no effect.
    if (verfügbar_.Count(1) == 0 || zeile < 0 || zeile >= verfügbar_.Count(1))
        return;
    const Variant konto = verfügbar_.Value(int(zeile), 0);
    // An account given back in this dialog and taken again stays as it is stored.
    Variant kategorie;
    // If the account is found among those given back, its old category number is restored and the
    // pending deletion dropped, so saving leaves the row alone. If not, the number stays empty and
    // the account will be inserted.
    const int zurück = entfernt_.Find(0, 0, konto);
    if (zurück >= 0) {
        kategorie = entfernt_.Value(zurück, 2);
        entfernt_.DeleteRows(zurück);
    }
    Anhängen(zugewiesen_, konto, verfügbar_.Value(int(zeile), 1), kategorie);
    TDBGrid1[1]->ReBind();
    TDBGrid1[1]->SetRow(zugewiesen_.Count(1) - 1);
    verfügbar_.DeleteRows(int(zeile));
    TDBGrid1[0]->ReBind();
    // The selection stays at the same index, where the next account has moved up. If the last of 5
    // rows (index 4) is moved, 4 remain and min(4, 3) selects index 3.
    if (verfügbar_.Count(1) > 0)
        TDBGrid1[0]->SetRow(std::min<long>(zeile, verfügbar_.Count(1) - 1));
}

// The reverse of Hinzufügen. The account is appended at the end of the left list, whatever its
// number; the next load puts it back in account order.
void KategorieZuweisungen::Zurückgeben()
{
    const long zeile = TDBGrid1[1]->Row();
    if (zugewiesen_.Count(1) == 0 || zeile < 0 || zeile >= zugewiesen_.Count(1))
        return;
    // Copies are taken because the row is deleted further down.
    const Variant konto = zugewiesen_.Value(int(zeile), 0), name = zugewiesen_.Value(int(zeile), 1);
    const Variant kategorie = zugewiesen_.Value(int(zeile), 2);
    const int z = verfügbar_.AppendRow();
    verfügbar_.SetValue(z, 0, konto);
    verfügbar_.SetValue(z, 1, name);
    // Only a stored assignment must be deleted on saving. An account added in this dialog has no
    // number and simply leaves the right list.
    if (!kategorie.isNullOrEmpty() && kategorie.toLong() > 0)
        Anhängen(entfernt_, konto, name, kategorie);
    TDBGrid1[0]->ReBind();
    TDBGrid1[0]->SetRow(verfügbar_.Count(1) - 1);
    zugewiesen_.DeleteRows(int(zeile));
    TDBGrid1[1]->ReBind();
    if (zugewiesen_.Count(1) > 0)
        TDBGrid1[1]->SetRow(std::min<long>(zeile, zugewiesen_.Count(1) - 1));
}

// Collects the state of the dialog into one Kategoriezuweisung and lets KategorieSpeichern write
// it as a whole. Without an open client database nothing happens and the dialog stays open.
void KategorieZuweisungen::Speichern()
{
    dao::Database* db = OffenerMandant().MandantDatenbank.get();
    if (!db)
        return;
    Kategoriezuweisung z;
    z.LfdNr = lfdNr_;
    z.Text = Text1->text();
    z.Art = art_;
    z.Position = position_;
    z.Zugewiesen = Zeilen(zugewiesen_);
    z.Entfernt = Zeilen(entfernt_);
    QString meldung;
    if (!KategorieSpeichern(*db, z, meldung)) {
        // Nothing was written; the dialog stays open with everything the user chose.
        MsgBox(meldung, vbOKOnly);
        return;
    }
    // A new category has received its number by now. The flags are set only after the successful
    // write, so a failed attempt still counts as cancelled.
    lfdNr_ = z.LfdNr;
    gespeichert_ = true;
    abbruch_ = false;
    hide();
}

void KategorieZuweisungen::EinstellungenSpeichern()
{
    // Written as 1 or 0, the form in which the constructor gives its default.
    IniSchreiben(Anwendung, Titel, QStringLiteral("InaktiveKontenAusblenden"), Variant(int32_t(Check1[0]->isChecked() ? 1 : 0)));
    IniSchreiben(Anwendung, Titel, QStringLiteral("VorauswahlKontenart"), Variant(int32_t(Check1[1]->isChecked() ? 1 : 0)));
}

void KategorieZuweisungen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        e->accept();
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, Hilfekontext);
        return;
    }
    // Enter moves on to the next control like Tab, except in a grid, where it does nothing
    // further. It is accepted in both cases and so never reaches QDialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        if (!qobject_cast<TDBGrid*>(focusWidget()))
            TabSenden();
        return;
    }
    // QDialog would close the window on the key press. The press is swallowed here, and
    // keyReleaseEvent closes instead.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Closes on the release of Escape; this does not touch abbruch_, so unsaved changes count as
// cancelled.
void KategorieZuweisungen::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        close();
        return;
    }
    QDialog::keyReleaseEvent(e);
}
