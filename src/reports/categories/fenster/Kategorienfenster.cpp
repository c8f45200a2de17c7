/*
 * Makes the category list window available through the window register, lets one replaceable
 * function decide how a dialog is run, and holds the grid set-up and array filling the category
 * windows share. The replacement is state for the whole program: once set, it handles the dialogs
 * passed to KategorienDialogZeigen until an empty function is set again.
 */
#include "reports/categories/fenster/Kategorienfenster.h"

#include <QColor>
#include <QDialog>
#include <QFontMetrics>

#include "core/Optionen.h"
#include "reports/categories/Kategorien.h"
#include "reports/categories/fenster/KategorienBearbeiten.h"
#include "reports/categories/fenster/KategorienfensterIntern.h"
#include "ui/Fensterregister.h"

namespace {

Dialoganzeige& anzeige()
{
    static Dialoganzeige a;
    return a;
}

} // namespace

void KategorienDialoganzeigeSetzen(Dialoganzeige a)
{
    anzeige() = std::move(a);
}

int KategorienDialogZeigen(QDialog& dialog)
{
    if (anzeige())
        return anzeige()(dialog);
    return dialog.exec();
}

void KategorienfensterInstallieren()
{
    FensterfabrikRegistrieren(QStringLiteral("KategorienBearbeiten"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new KategorienBearbeiten(a.Hauptfenster);
        // Call data that is not valid counts as true, the GuV categories.
        f->Daten(a.Daten.isValid() ? a.Daten.toBool() : true, a.Hauptfenster ? a.Hauptfenster->font() : QFont());
        return f;
    });
}

namespace kategorienfenster {

void ListengitterEinrichten(TDBGrid* grid, const QString& caption)
{
    grid->SetCaption(caption);
    grid->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    if (grid->AlternatingRowStyle) {
        grid->EvenRowStyle.BackColor = QColor(255, 255, 255);
        grid->OddRowStyle.BackColor = QColor(236, 242, 250);
    }
    grid->SetRecordSelectors(false);
    grid->SetMarqueeStyle(3);   // the whole current row marked
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->AllowUpdate = false;
    grid->ExtendRightColumn = true;
    // The caption shows whole.
    QFont fett = grid->font();
    fett.setBold(true);
    // Measured in bold, which runs wider than the plain font, plus 40 pixels of room.
    grid->setMinimumWidth(QFontMetrics(fett).horizontalAdvance(caption) + 40);
}

void KontenInArray(const std::vector<Kategoriekonto>& konten, ArrayObjekt& array, int spalten)
{
    // The bounds are inclusive: three accounts give rows 0 to 2. Columns 0 and 1 are filled
    // unconditionally, so spalten must be at least 2.
    array.ReDim(0, int(konten.size()) - 1, 0, spalten - 1);
    for (size_t i = 0; i < konten.size(); ++i) {
        array.SetValue(int(i), 0, Variant(konten[i].KontoNr));
        array.SetValue(int(i), 1, Variant(konten[i].Bezeichnung));
        // A category number of 0 or less is stored as an Empty cell, not as a number.
        if (spalten > 2)
            array.SetValue(int(i), 2, konten[i].KategorieNr > 0 ? Variant(int32_t(konten[i].KategorieNr)) : Variant());
    }
}

} // namespace kategorienfenster
