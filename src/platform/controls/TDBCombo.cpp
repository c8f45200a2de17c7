#include "platform/controls/TDBCombo.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

TDBCombo::TDBCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    tabelle_ = new QTableView(this);
    tabelle_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabelle_->verticalHeader()->hide();
    tabelle_->horizontalHeader()->setStretchLastSection(true);
    setModel(&modell_);
    setView(tabelle_);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { DataChanged = true; });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { DataChanged = true; });
}

void TDBCombo::DatenQuelleSetzen(const dao::RecordsetPtr& rs, const QStringList& felder)
{
    modell_.clear();
    felder_.clear();
    if (!rs)
        return;
    try {
        if (felder.isEmpty())
            for (int i = 0; i < rs->FieldCount(); ++i)
                felder_ << rs->Fields(i).Name();
        else
            felder_ = felder;
        modell_.setHorizontalHeaderLabels(felder_);
        auto klon = rs->Clone();
        if (klon->RecordCount() > 0)
            klon->MoveFirst();
        while (!klon->Eof()) {
            QList<QStandardItem*> zeile;
            for (const QString& f : felder_)
                zeile << new QStandardItem(klon->Value(f).toString());
            modell_.appendRow(zeile);
            klon->MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
    if (ListField.isEmpty() && !felder_.isEmpty())
        ListField = felder_.first();
    setModelColumn(std::max(0, spalteVon(ListField)));
    setCurrentIndex(-1);
    DataChanged = false;
}

int TDBCombo::spalteVon(const QString& feld) const
{
    for (int i = 0; i < felder_.size(); ++i)
        if (felder_[i].compare(feld, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TDBCombo::BoundText() const
{
    const int spalte = spalteVon(BoundColumn.isEmpty() ? ListField : BoundColumn);
    if (currentIndex() < 0 || spalte < 0)
        return {};
    // The row must still be the one shown: a typed text that differs has no bound value.
    const int anzeige = spalteVon(ListField);
    if (anzeige >= 0 && modell_.item(currentIndex(), anzeige)->text() != currentText())
        return {};
    return modell_.item(currentIndex(), spalte)->text();
}

void TDBCombo::SetBoundText(const QString& text)
{
    const int spalte = spalteVon(BoundColumn.isEmpty() ? ListField : BoundColumn);
    for (int z = 0; spalte >= 0 && z < modell_.rowCount(); ++z)
        if (modell_.item(z, spalte)->text() == text) {
            setCurrentIndex(z);
            return;
        }
    setCurrentIndex(-1);
    setEditText(text);
}

void TDBCombo::SetText(const QString& text)
{
    setEditText(text);
}

void TDBList::DatenQuelleSetzen(const dao::RecordsetPtr& rs, const QString& listField, const QString& boundColumn)
{
    clear();
    gebunden_.clear();
    if (!rs)
        return;
    try {
        auto klon = rs->Clone();
        if (klon->RecordCount() > 0)
            klon->MoveFirst();
        while (!klon->Eof()) {
            addItem(klon->Value(listField).toString());
            gebunden_ << klon->Value(boundColumn.isEmpty() ? listField : boundColumn).toString();
            klon->MoveNext();
        }
    } catch (const dao::Fehler&) {
    }
}

QString TDBList::BoundText() const
{
    const int z = currentRow();
    return z >= 0 && z < gebunden_.size() ? gebunden_[z] : QString();
}
