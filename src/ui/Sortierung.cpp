/*
 * A modal dialog in which the user builds a comma-separated sort text from the fields of a
 * recordset. Einstellung fills both lists before the dialog is shown: the left one with the
 * available fields, the right one with the parts of the current sorting. Adding moves a field from
 * left to right with its direction, and OK joins the right list into neu_. Every way of closing
 * runs through done, after which ErweiterteSortierung gives the new text or, after a cancel, the
 * given one.
 */
#include "ui/Sortierung.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Programmstatus.h"
#include "core/fenster/Fensterposition.h"
#include "platform/ui/fenster/Hilfe.h"
#include "ui/Fensterhilfen.h"

namespace {

// Fields of this type are left out of the available fields, as memo fields are.
constexpr int16_t dbLongBinary = 11;

void auswahlNachEntfernen(QListWidget* liste, int zeile)
{
    if (liste->count() == 0)
        return;
    // The row that moved up into the gap is selected, or the new last one: with 3 rows left after
    // removing row 3, min(3, 2) selects row 2; after removing row 1, row 1 stays.
    liste->setCurrentRow(std::min(zeile, liste->count() - 1));
}

}  // namespace

Sortierung::Sortierung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sortierung"));
    setWindowTitle(QStringLiteral("Erweiterte Sortierung"));
    setModal(true);
    auto* haupt = new QVBoxLayout(this);
    auto* gitter = new QGridLayout;
    haupt->addLayout(gitter, 1);
    const char* tips[] = {"Vorhandene Datenfelder", "Aktuelle Sortierung"};
    for (int i = 0; i < 2; ++i) {
        List1[i] = new QListWidget(this);
        // The object names set here and below are the keys by which eventFilter finds the status
        // hint; a changed name loses its hint.
        List1[i]->setObjectName(QStringLiteral("List1(%1)").arg(i));
        List1[i]->setToolTip(QString::fromUtf8(tips[i]));
        List1[i]->installEventFilter(this);
    }
    auto* richtung = new QGroupBox(QStringLiteral("Richtung"), this);
    auto* rl = new QVBoxLayout(richtung);
    const char* optionen[] = {"Aufsteigend", "Absteigend"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(optionen[i]), richtung);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        Option1[i]->installEventFilter(this);
        rl->addWidget(Option1[i]);
    }
    Option1[0]->setChecked(true);
    const char* knöpfe[] = {"Abbruch", "&OK", "&Löschen", "&Hinzufügen"};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(knöpfe[i]), this);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        Command1[i]->setAutoDefault(false);
        Command1[i]->installEventFilter(this);
    }
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    mitte->addWidget(Command1[3]);
    mitte->addWidget(richtung);
    mitte->addWidget(Command1[2]);
    mitte->addStretch();
    gitter->addWidget(List1[0], 0, 0);
    gitter->addLayout(mitte, 0, 1);
    gitter->addWidget(List1[1], 0, 2);
    gitter->setColumnStretch(0, 1);
    gitter->setColumnStretch(2, 1);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(Command1[1]);
    unten->addWidget(Command1[0]);
    haupt->addLayout(unten);
    Statusleiste = new QToolBar(this);
    Statusleiste->setObjectName(QStringLiteral("msb"));
    Statusleiste->addAction(QString())->setObjectName(QStringLiteral("Statushinweis"));
    haupt->addWidget(Statusleiste);

    connect(Command1[0], &QPushButton::clicked, this, [this] { reject(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        QString s;
        // Two entries give "T.[A] ASC, T.[B] DESC " with a blank at the end, which
        // ErweiterteSortierung trims; an empty list gives an empty text.
        for (int i = 0; i < List1[1]->count(); ++i)
            s += List1[1]->item(i)->text() + (i + 1 < List1[1]->count() ? QStringLiteral(", ") : QStringLiteral(" "));
        neu_ = s;
        // Has to be cleared here, since done only ever sets it; otherwise the given sorting would
        // be returned despite OK.
        abbruch_ = false;
        done(Accepted);
    });
    connect(Command1[2], &QPushButton::clicked, this, [this] { List1[1]->clear(); });
    connect(Command1[3], &QPushButton::clicked, this, [this] { SortierfeldHinzufügen(); });
    connect(List1[0], &QListWidget::itemDoubleClicked, this, [this] { SortierfeldHinzufügen(); });

    for (QListWidget* l : List1)
        l->setMinimumWidth(240);
    resize(680, 400);
    FensterPosition(this, false, false, 60, false, false);
}

void Sortierung::Einstellung(const dao::RecordsetPtr& RecSet, const QFont& AktFnt, const QString& AktSortierung)
{
    setFont(AktFnt);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(AktFnt);
    gegeben_ = AktSortierung;
    neu_ = AktSortierung;
    List1[0]->clear();
    List1[1]->clear();
    if (RecSet) {
        // A database error ends the filling quietly; the fields added before it stay in the list.
        try {
            for (int i = 0; i < RecSet->FieldCount(); ++i) {
                const dao::Field& f = RecSet->Fields(i);
                // A field without a source table or source field, such as a calculated column,
                // cannot be written in the Table.[Field] form used below.
                if (f.Type() == dao::dbMemo || f.Type() == dbLongBinary || f.SourceTable().isEmpty() || f.SourceField().isEmpty())
                    continue;
                List1[0]->addItem(f.SourceTable() + QStringLiteral(".[") + f.SourceField() + QLatin1Char(']'));
            }
        } catch (const dao::Fehler&) {
        }
    }
    if (!AktSortierung.trimmed().isEmpty()) {
        for (const QString& roh : AktSortierung.split(QLatin1Char(','))) {
            const QString teil = roh.trimmed();
            if (teil.isEmpty())
                continue;
            // Each part is kept as it was written, even when it matches none of the available
            // fields.
            List1[1]->addItem(teil);
            const int klammer = teil.indexOf(QLatin1Char(']'));
            if (klammer < 0)
                continue;
            // Cuts off the direction and ignores case: "Kunden.[Name] DESC" becomes
            // "KUNDEN.[NAME]" and takes "Kunden.[Name]" out of the left list, so that it is not
            // offered twice.
            const QString feld = teil.left(klammer + 1).toUpper();
            for (int i = 0; i < List1[0]->count(); ++i)
                if (List1[0]->item(i)->text().toUpper() == feld) {
                    // takeItem hands the item's ownership to the caller, so it must be deleted;
                    // the loop ends here because the rows behind it have moved up.
                    delete List1[0]->takeItem(i);
                    break;
                }
        }
    }
    if (List1[1]->count() > 0)
        List1[1]->setCurrentRow(0);
    // Also selects the row, without which SortierfeldHinzufügen does nothing.
    if (List1[0]->count() > 0)
        List1[0]->setCurrentRow(0);
}

QString Sortierung::ErweiterteSortierung() const
{
    return (abbruch_ ? gegeben_ : neu_).trimmed();
}

// Shared by the button, a double click and Enter in the left list.
void Sortierung::SortierfeldHinzufügen()
{
    const int zeile = List1[0]->currentRow();
    // A current row need not be selected, so both are checked; the row test comes first because
    // currentItem is null without a current row.
    if (zeile < 0 || !List1[0]->currentItem()->isSelected())
        return;
    // The text has to be read before the item is deleted. The new entry goes to the end, as the
    // least significant sort field.
    List1[1]->addItem(List1[0]->item(zeile)->text() + (Option1[0]->isChecked() ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    delete List1[0]->takeItem(zeile);
    auswahlNachEntfernen(List1[0], zeile);
}

void Sortierung::zeileLöschen()
{
    const int zeile = List1[1]->currentRow();
    if (zeile < 0)
        return;
    delete List1[1]->takeItem(zeile);
    auswahlNachEntfernen(List1[1], zeile);
}

// Receives the events of the lists, options and buttons before they do. Focus changes only set the
// hint and pass on; the keys handled here are consumed.
bool Sortierung::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        static const std::pair<const char*, const char*> hinweise[] = {
            {"Command1(0)", "Abbruch ohne Sortierung zu ändern"},
            {"Command1(1)", "Sortierung durchführen"},
            {"Command1(2)", "Aktuelle Sortierung löschen"},
            {"Command1(3)", "Gewähltes Datenfeld der Sortierung hinzufügen"},
            {"List1(0)", "Datenfeld für die Sortierung auswählen <ENTER>"},
            {"List1(1)", "Momentane Sortierung, Zeile löschen<ENTF>"},
            {"Option1(0)", "Aufsteigende Sortierung einstellen"},
            {"Option1(1)", "Absteigende Sortierung einstellen"},
        };
        for (const auto& [name, text] : hinweise)
            if (o->objectName() == QLatin1String(name))
                StatusHinweisSetzen(Statusleiste, QString::fromUtf8(text));
    } else if (e->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent*>(e)->key();
        if (o == List1[0] && (taste == Qt::Key_Return || taste == Qt::Key_Enter)) {
            SortierfeldHinzufügen();
            // Consumed so that Enter adds the field and goes no further, neither to the list nor
            // to the dialog.
            return true;
        }
        if (o == List1[1] && taste == Qt::Key_Delete) {
            zeileLöschen();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Sortierung::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        HilfeAnzeigen(Programm().Hilfedatei, Hilfeart::Thema, Hilfekontext);
        return;
    }
    QDialog::keyPressEvent(e);
}

void Sortierung::done(int r)
{
    // Covers the cancel button, Esc and closing the window, which all arrive here through reject.
    if (r != Accepted)
        abbruch_ = true;
    // Called before the base class hides the window and ends the modal loop.
    FensterPosition(this, true, false, 60, false, false);
    QDialog::done(r);
}
