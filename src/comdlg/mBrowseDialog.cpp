#include "comdlg/mBrowseDialog.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "comdlg/Hilfsroutinen.h"
#include "platform/ui/Meldungen.h"

namespace comdlg {

Ordnerauswahl::Ordnerauswahl(QWidget* owner, const QString& titel, const QString& hinweis, bool mitNeu,
                             const QString& startordner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("mBrowseDialog"));
    setWindowTitle(titel);
    resize(460, 420);
    auto* layout = new QVBoxLayout(this);
    auto* hinweisLabel = new QLabel(QString(hinweis).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    hinweisLabel->setObjectName(QStringLiteral("Hinweis"));
    hinweisLabel->setWordWrap(true);
    layout->addWidget(hinweisLabel);

    modell_ = new QFileSystemModel(this);
    modell_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    modell_->setRootPath(QStringLiteral("/"));
    baum_ = new QTreeView(this);
    baum_->setObjectName(QStringLiteral("Ordnerbaum"));
    baum_->setModel(modell_);
    for (int i = 1; i < modell_->columnCount(); ++i)
        baum_->hideColumn(i);
    baum_->header()->hide();
    layout->addWidget(baum_, 1);

    status_ = new QLabel(QStringLiteral("Neue Einstellung:"), this);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* knöpfe = new QHBoxLayout;
    auto* neu = new QPushButton(QStringLiteral("Neuer Ordner"), this);
    neu->setObjectName(QStringLiteral("NeuerOrdner"));
    neu->setVisible(mitNeu);
    knöpfe->addWidget(neu);
    knöpfe->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    knöpfe->addWidget(ok);
    knöpfe->addWidget(abbrechen);
    layout->addLayout(knöpfe);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(neu, &QPushButton::clicked, this, [this] {
        const QString name = InputBox(QStringLiteral("Name des neuen Ordners:"), windowTitle(), QStringLiteral("Neuer Ordner"));
        if (!name.isEmpty() && !NeuerOrdner(name))
            MsgBox(QStringLiteral("Der Ordner \"") + name + QStringLiteral("\" konnte nicht angelegt werden."),
                   vbExclamation, windowTitle());
    });
    connect(baum_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { AuswahlGeändert(); });
    OrdnerWählen(startordner.isEmpty() ? QDir::homePath() : startordner);
    // The folders are read in the background: whenever a folder on the way to the chosen one has
    // been read (the rows above it grew), the chosen folder is brought into view again, so that
    // the tree opens where the choice is and not at its top.
    connect(modell_, &QFileSystemModel::directoryLoaded, this, [this](const QString& pfad) {
        const QString gewählt = GewählterOrdner();
        const QString ordner = QDir::cleanPath(pfad);
        if (!gewählt.isEmpty() && (gewählt == ordner || gewählt.startsWith(ordner.endsWith(u'/') ? ordner : ordner + u'/')))
            AuswahlZeigen();
    });
    // The model sorts its rows after a read, apart from the read's own signal: the rows then move
    // and the chosen folder is brought into view again.
    connect(modell_, &QAbstractItemModel::layoutChanged, this, [this] { AuswahlZeigen(); });
}

void Ordnerauswahl::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    AuswahlZeigen();
    QTimer::singleShot(0, this, [this] { AuswahlZeigen(); });   // once the tree has its size
}

void Ordnerauswahl::AuswahlZeigen()
{
    const QModelIndex i = baum_->currentIndex();
    if (!i.isValid())
        return;
    // Every folder on the way is opened, then the chosen one is scrolled to.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        baum_->expand(p);
    baum_->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

QString Ordnerauswahl::GewählterOrdner() const
{
    const QModelIndex i = baum_->currentIndex();
    return i.isValid() ? modell_->filePath(i) : QString();
}

void Ordnerauswahl::OrdnerWählen(const QString& pfad)
{
    const QModelIndex i = modell_->index(QDir::cleanPath(pfad));
    if (!i.isValid())
        return;
    baum_->setCurrentIndex(i);
    baum_->scrollTo(i);
    AuswahlGeändert();
}

bool Ordnerauswahl::NeuerOrdner(const QString& name)
{
    const QString basis = GewählterOrdner();
    if (basis.isEmpty() || name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        return false;
    QDir d(basis);
    if (!d.mkdir(name))
        return false;
    OrdnerWählen(d.filePath(name));
    return true;
}

void Ordnerauswahl::AuswahlGeändert()
{
    status_->setText(QStringLiteral("Neue Einstellung: ") + PfadMitBackslash(GewählterOrdner()));
}

bool mBrowseDialog::Show()
{
    returnPath_.clear();
    Ordnerauswahl dlg(owner_, titel_, hinweis_, mitNeu_, start_);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    returnPath_ = dlg.GewählterOrdner();
    return true;
}

} // namespace comdlg
