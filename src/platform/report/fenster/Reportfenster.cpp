#include "platform/report/fenster/Reportfenster.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "platform/report/fenster/MailDialog.h"
#include "platform/report/fenster/ReportDesigner.h"
#include "platform/ui/Meldungen.h"

QString PdfForm(const QString& k)
{
    if (k.startsWith(QStringLiteral("pdfa")))
        return QStringLiteral("A-1b");
    static const QStringList bis14 = {QStringLiteral("pdf10"), QStringLiteral("pdf11"), QStringLiteral("pdf12"),
                                      QStringLiteral("pdf13"), QStringLiteral("pdf14")};
    return bis14.contains(k) ? QStringLiteral("1.4") : QStringLiteral("1.6");
}

void SeiteMalen(QPainter& p, const Reportdokument& d, int seite, double pixelJeMm)
{
    if (seite < 0 || size_t(seite) >= d.Seiten.size())
        return;
    const Reportseite& s = d.Seiten[size_t(seite)];
    QFont normal(d.Schriftname);
    normal.setPixelSize(std::max(1, int(d.Schriftgröße * 0.3528 * pixelJeMm + 0.5)));
    QFont fett = normal;
    fett.setBold(true);
    p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * pixelJeMm)));
    for (const Seitenlinie& l : s.Linien)
        p.drawLine(QPointF(l.X1 * pixelJeMm, l.Y * pixelJeMm), QPointF(l.X2 * pixelJeMm, l.Y * pixelJeMm));
    // Each text is measured once and drawn at its base line: no text layout per cell, and only a
    // text wider than its cell is shortened ("…" at the end, at the start for right-aligned ones).
    const QFontMetricsF maßNormal(normal, p.device()), maßFett(fett, p.device());
    for (const Seitentext& t : s.Texte) {
        const QFontMetricsF& maß = t.Fett ? maßFett : maßNormal;
        p.setFont(t.Fett ? fett : normal);
        const QRectF r(t.X * pixelJeMm, t.Y * pixelJeMm, t.Breite * pixelJeMm, t.Höhe * pixelJeMm);
        QString text = t.Text;
        if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        qreal breite = maß.horizontalAdvance(text);
        if (breite > r.width()) {
            text = maß.elidedText(text, t.Ausrichtung == 1 ? Qt::ElideLeft : Qt::ElideRight, r.width());
            breite = maß.horizontalAdvance(text);
        }
        const qreal x = t.Ausrichtung == 1 ? r.right() - breite : t.Ausrichtung == 2 ? r.left() + (r.width() - breite) / 2 : r.left();
        const qreal y = r.top() + (r.height() - maß.ascent() - maß.descent()) / 2 + maß.ascent();
        p.drawText(QPointF(x, y), text);
    }
}

bool PdfSchreiben(const Reportdokument& d, const QString& pfad, const PdfEinstellungen& e, QString& fehler)
{
    QPdfWriter w(pfad);
    const QString form = PdfForm(e.Konformität);
    w.setPdfVersion(form == QStringLiteral("A-1b")  ? QPagedPaintDevice::PdfVersion_A1b
                    : form == QStringLiteral("1.4") ? QPagedPaintDevice::PdfVersion_1_4
                                                     : QPagedPaintDevice::PdfVersion_1_6);
    w.setResolution(300);
    w.setPageSize(QPageSize(QSizeF(d.Breite, d.Höhe), QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setTitle(e.Titel.isEmpty() ? d.Titel : e.Titel);
    w.setCreator(e.Autor.isEmpty() ? QStringLiteral("QZ-Buch") : e.Autor);
    QPainter p;
    if (!p.begin(&w)) {
        fehler = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht angelegt werden.").arg(pfad);
        return false;
    }
    const double pxmm = w.resolution() / 25.4;
    const int seiten = std::max<int>(1, int(d.Seiten.size()));
    for (int i = 0; i < seiten; ++i) {
        if (i > 0)
            w.newPage();
        SeiteMalen(p, d, i, pxmm);
    }
    if (!p.end()) {
        fehler = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(pfad);
        return false;
    }
    if (QFileInfo(pfad).size() == 0) {
        fehler = QStringLiteral("Die PDF-Datei \"%1\" ist leer geblieben.").arg(pfad);
        return false;
    }
    return true;
}

namespace {

int Drucken(const Reportdokument& d, int kopien, const QString& name)
{
    QPrinter drucker(QPrinter::HighResolution);
    // A printer that is no longer installed gives way to the default printer.
    if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name))
        drucker.setPrinterName(name);
    drucker.setPageSize(QPageSize(QSizeF(d.Breite, d.Höhe), QPageSize::Millimeter));
    drucker.setFullPage(true);
    drucker.setCopyCount(kopien);
    drucker.setDocName(d.Titel);
    if (!drucker.isValid())
        return -11;
    QPainter p;
    if (!p.begin(&drucker))
        return -11;
    const double pxmm = drucker.resolution() / 25.4;
    for (size_t i = 0; i < d.Seiten.size(); ++i) {
        if (i > 0 && !drucker.newPage())
            return -12;
        SeiteMalen(p, d, int(i), pxmm);
    }
    return p.end() ? 0 : -12;
}

int Vorschau(const Reportdokument& d, const QString& titel)
{
    QTemporaryDir ordner;
    if (!ordner.isValid())
        return -13;
    const QString pfad = ordner.filePath(QStringLiteral("Vorschau.pdf"));
    QString fehler;
    if (!PdfSchreiben(d, pfad, PdfEinstellungen{}, fehler)) {
        MsgBox(fehler, vbExclamation);
        return -13;
    }
    QDialog fenster(QApplication::activeWindow());
    fenster.setObjectName(QStringLiteral("Reportvorschau"));
    fenster.setWindowTitle(QStringLiteral("Vorschau: ") + titel);
    QPdfDocument dokument(&fenster);
    dokument.load(pfad);
    auto* ansicht = new QPdfView(&fenster);
    ansicht->setObjectName(QStringLiteral("Ansicht"));
    ansicht->setDocument(&dokument);
    ansicht->setPageMode(QPdfView::PageMode::MultiPage);
    ansicht->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* knöpfe = new QDialogButtonBox(QDialogButtonBox::Close, &fenster);
    knöpfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    QObject::connect(knöpfe, &QDialogButtonBox::rejected, &fenster, &QDialog::reject);
    auto* l = new QVBoxLayout(&fenster);
    l->addWidget(ansicht);
    l->addWidget(knöpfe);
    fenster.resize(900, 1000);
    if (FensterAnzeigbar())
        fenster.exec();
    dokument.close();
    return 0;   // the temporary folder and its PDF go with `ordner`
}

}  // namespace

int Optionsdialog(const QString& titel, const QString& text, int& ziel, int& kopien, QString& drucker)
{
    if (!FensterAnzeigbar())
        return 0;
    QDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("Ausgabeeinstellungen"));
    d.setWindowTitle(titel);
    auto* form = new QFormLayout(&d);
    form->addRow(new QLabel(text, &d));
    auto* art = new QComboBox(&d);
    art->setObjectName(QStringLiteral("Ausgabeziel"));
    art->addItem(QStringLiteral("Bildschirm"), 2);
    art->addItem(QStringLiteral("Drucker"), 1);
    art->addItem(QStringLiteral("Datei (PDF)"), 8);
    art->setCurrentIndex(std::max(0, art->findData(ziel)));
    auto* anzahl = new QSpinBox(&d);
    anzahl->setRange(1, 999);
    anzahl->setValue(std::max(1, kopien));
    anzahl->setObjectName(QStringLiteral("Kopien"));
    auto* druckerwahl = new QComboBox(&d);
    druckerwahl->setObjectName(QStringLiteral("Drucker"));
    druckerwahl->addItem(QStringLiteral("Standarddrucker"), QString());
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        druckerwahl->addItem(n, n);
    if (!drucker.isEmpty() && druckerwahl->findData(drucker) < 0)
        druckerwahl->addItem(drucker + QStringLiteral(" (nicht installiert)"), drucker);
    druckerwahl->setCurrentIndex(std::max(0, druckerwahl->findData(drucker)));
    auto umschalten = [art, anzahl, druckerwahl] {
        const bool aufDrucker = art->currentData().toInt() == 1;
        anzahl->setEnabled(aufDrucker);
        druckerwahl->setEnabled(aufDrucker);
    };
    QObject::connect(art, &QComboBox::currentIndexChanged, &d, umschalten);
    umschalten();
    form->addRow(QStringLiteral("Ausgabe"), art);
    form->addRow(QStringLiteral("Drucker"), druckerwahl);
    form->addRow(QStringLiteral("Kopien"), anzahl);
    auto* knöpfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    knöpfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    QObject::connect(knöpfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knöpfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(knöpfe);
    if (d.exec() != QDialog::Accepted)
        return -99;
    ziel = art->currentData().toInt();
    kopien = anzahl->value();
    drucker = druckerwahl->currentData().toString();
    return 0;
}

namespace {

int Dateidialog(const QString& titel, int projektart, QString& pfad)
{
    if (!FensterAnzeigbar())
        return -99;
    const int art = projektart & 0xFF;
    const QString muster = art == 1 ? QStringLiteral("*.LBL") : art == 3 ? QStringLiteral("*.CRD") : QStringLiteral("*.LST");
    const QString datei = QFileDialog::getSaveFileName(QApplication::activeWindow(), titel, QFileInfo(pfad).absolutePath(),
                                                       QStringLiteral("Reportdateien (%1)").arg(muster), nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
    if (datei.isEmpty())
        return -99;
    pfad = datei;
    return 0;
}

bool Fortschritt(const QString& text, int prozent)
{
    static QProgressDialog* box = nullptr;
    if (!FensterAnzeigbar())
        return true;
    if (!box) {
        box = new QProgressDialog(QApplication::activeWindow());
        box->setWindowTitle(QStringLiteral("Reportausgabe"));
        box->setCancelButtonText(QStringLiteral("Abbruch"));
        box->setMinimumDuration(500);
        box->setRange(0, 100);
    }
    box->setLabelText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    box->setValue(std::clamp(prozent, 0, 100));
    QCoreApplication::processEvents();
    const bool weiter = !box->wasCanceled();
    if (prozent >= 100 || !weiter) {
        box->deleteLater();
        box = nullptr;
    }
    return weiter;
}

}  // namespace

void ReportfensterInstallieren()
{
    Reportausgabe a;
    a.Pdf = PdfSchreiben;
    a.Drucken = Drucken;
    a.Vorschau = Vorschau;
    a.Designer = ReportDesignerZeigen;
    a.Optionsdialog = Optionsdialog;
    a.Dateidialog = Dateidialog;
    a.Fortschritt = Fortschritt;
    a.Maildialog = MailDialogZeigen;
    ReportausgabeSetzen(std::move(a));
}
