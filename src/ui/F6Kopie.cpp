/*
 * Looks up what a bound input's column already holds and puts the picked value into that input.
 * FeldinhaltKopieren takes the column from the input and the table from the recordset, has
 * FeldinhaltAbfrage build the query and hands the opened snapshot to a modal F6Kopie. Double-click
 * and Enter both end in wählen, which stores the value and closes the list; the caller reads it
 * through Auswahl() once exec() has returned. SpeicherfeldAuswahl stands apart and works through a
 * popup menu.
 */
#include "ui/F6Kopie.h"
#include "platform/ui/fenster/Bilder.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/fenster/Hilfe.h"
#include "platform/ui/fenster/Popup.h"

F6Kopie::F6Kopie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F6Kopie"));
    setWindowTitle(QStringLiteral("Feldinhalt kopieren"));
    setModal(true);
    setWindowIcon(Bild(Programm().Grafikverzeichnis, QStringLiteral("Suchen")));
    TDBGrid1 = new TDBGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->AlternatingRowStyle = !Optionen().TabellenOhneZebramuster;
    TDBGrid1->SetMarqueeStyle(3);
    TDBGrid1->SetRecordSelectors(false);
    TDBGrid1->ExtendRightColumn = true;
    TDBGrid1->AllowUpdate = false;
    // The grid has the focus while the list is open, so the filter must see Enter and Escape
    // before the grid does.
    TDBGrid1->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(TDBGrid1);
    connect(TDBGrid1, &TDBGrid::DblClick, this, &F6Kopie::wählen);
    resize(420, 360);
}

F6Kopie::~F6Kopie()
{
    // geladen_ is set by the first show, so a list destroyed without having been shown leaves this
    // call out.
    if (geladen_)
        FensterPosition(this, true, false, 0, false, false);
}

void F6Kopie::DatenQuelleSetzen(const dao::RecordsetPtr& rs)
{
    rs_ = rs;
    TDBGrid1->DatenQuelleSetzen(rs);
    // The columns are counted after the recordset is bound. The width is in twips, 1440 to the
    // inch: 1440 * 4 = 5760, or four inches.
    if (TDBGrid1->SpaltenAnzahl() > 0)
        TDBGrid1->Columns(0).Width = 1440.0 * 4;
    TDBGrid1->SpaltenAnwenden();
}

void F6Kopie::showEvent(QShowEvent* ev)
{
    // A dialog can get several show events; the flag limits the positioning to the first.
    if (!geladen_) {
        geladen_ = true;
        FensterPosition(this, false, false, 0, false, false);
    }
    QDialog::showEvent(ev);
    TDBGrid1->setFocus();
}

void F6Kopie::wählen()
{
    // With no rows or no current row, Enter and double-click do nothing and the list stays open.
    if (TDBGrid1->ZeilenAnzahl() == 0 || TDBGrid1->Row() < 0)
        return;
    // The value is stored before accept(), which ends exec(). After Escape auswahl_ stays without
    // a value, and that tells the caller that nothing was chosen.
    auswahl_ = TDBGrid1->CellValue(0, TDBGrid1->Row());
    accept();
}

bool F6Kopie::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == TDBGrid1 && ev->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(ev)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            wählen();
            // True ends the handling here, so that neither the grid nor the dialog acts on the
            // same key again.
            return true;
        }
        if (taste == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void F6Kopie::keyPressEvent(QKeyEvent* ev)
{
    if (ev->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei);
        return;
    }
    QDialog::keyPressEvent(ev);
}

QString FeldinhaltAbfrage(const QString& feld, const QString& tabelle, int16_t typ)
{
    // An empty query is the sign to FeldinhaltKopieren to return false without showing a list.
    if (feld.isEmpty() || tabelle.isEmpty() || typ == dao::dbBoolean || typ == 11)
        return {};
    if (typ == dao::dbMemo)
        return QStringLiteral("SELECT ") + feld + QStringLiteral(" FROM ") + tabelle + QStringLiteral(" WHERE Trim(") + feld
               + QStringLiteral(") <> ''");
    // For Ort and Kunden this gives SELECT DISTINCT Ort FROM Kunden WHERE Trim(Ort) <> '' ORDER BY
    // Ort. A Null content fails the comparison too and is left out.
    return QStringLiteral("SELECT DISTINCT ") + feld + QStringLiteral(" FROM ") + tabelle + QStringLiteral(" WHERE Trim(") + feld
           + QStringLiteral(") <> ''") + QStringLiteral(" ORDER BY ") + feld;
}

QString GebundenesFeld(const QWidget* eingabe)
{
    if (!eingabe)
        return {};
    if (const auto* f = qobject_cast<const TDBFeld*>(eingabe))
        return f->DataField;
    return eingabe->property("DataField").toString();
}

bool FeldinhaltKopieren(QWidget* eingabe, const dao::RecordsetPtr& rs, dao::Database* db)
{
    const QString feld = GebundenesFeld(eingabe);
    if (feld.isEmpty() || !rs)
        return false;
    dao::RecordsetPtr liste;
    try {
        if (rs->FieldCount() == 0)
            return false;
        const QString tabelle = rs->Fields(0).SourceTable();
        dao::Field* f = rs->FindField(feld);
        if (!f)
            return false;
        const QString sql = FeldinhaltAbfrage(feld, tabelle, f->Type());
        if (sql.isEmpty())
            return false;
        // A database passed in takes precedence over the open client's.
        dao::Database* quelle = db ? db : OffenerMandant().MandantDatenbank.get();
        if (!quelle)
            return false;
        liste = quelle->OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    } catch (const dao::Fehler&) {
        return false;   // a column the table lacks, no table behind the recordset: nothing is shown
    }
    // The value is copied out because Auswahl() refers to a member of the dialog, which is gone
    // after the inner block. The list is thus destroyed before pending events run and the input is
    // changed.
    std::optional<Variant> wert;
    {
        F6Kopie liste_(eingabe ? eingabe->window() : nullptr);
        liste_.DatenQuelleSetzen(liste);
        if (eingabe)
            liste_.TDBGrid1->setFont(eingabe->font());
        liste_.exec();
        wert = liste_.Auswahl();
    }
    QApplication::processEvents();
    // A chosen row whose value is Null or empty counts as no choice.
    if (!wert || wert->isNullOrEmpty())
        return false;
    const QString text = wert->toString();
    // Number and date inputs are line edits as well, so they are tested before QLineEdit;
    // otherwise they would get bare text instead of a value.
    if (auto* zahl = qobject_cast<TDBNumber*>(eingabe)) {
        zahl->SetValue(*wert);
    } else if (auto* datum = qobject_cast<TDBDate*>(eingabe)) {
        datum->SetValue(*wert);
    } else if (auto* combo = qobject_cast<TDBCombo*>(eingabe)) {
        combo->SetText(text);
        combo->SetBoundText(combo->Text());
    } else if (auto* zeile = qobject_cast<QLineEdit*>(eingabe)) {
        zeile->setText(text);
    } else if (auto* mehr = qobject_cast<QPlainTextEdit*>(eingabe)) {
        mehr->setPlainText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(eingabe)) {
        box->setCurrentText(text);
    } else {
        return false;
    }
    if (eingabe)
        eingabe->setFocus();
    return true;
}

void SpeicherfeldAuswahl(const dao::RecordsetPtr& rs, QString& speicherfeld)
{
    QStringList einträge;
    einträge << QStringLiteral("Kein Speicherfeld benutzen") + (speicherfeld.isEmpty() ? QStringLiteral(";;;1") : QString());
    einträge << QString();
    QStringList namen;
    if (rs) {
        try {
            // When reading the names fails, the popup still opens with those read so far.
            for (int i = 0; i < rs->FieldCount(); ++i)
                namen << rs->Fields(i).Name();
        } catch (const dao::Fehler&) {
        }
    }
    for (const QString& n : namen)
        einträge << n + (n == speicherfeld ? QStringLiteral(";;;1") : QString());
    const int wahl = PopupAuswahl(einträge, false, nullptr, QStringLiteral("Speicherfeld"), 0, 0);
    // The popup counts its entries from 1: entry 1 is no field, 2 the separator, 3 the first
    // field. A choice of 5 therefore takes namen[2]; 0 and 2 match neither branch.
    if (wahl == 1)
        speicherfeld.clear();
    else if (wahl >= 3 && wahl - 3 < namen.size())
        speicherfeld = namen[wahl - 3];
}
