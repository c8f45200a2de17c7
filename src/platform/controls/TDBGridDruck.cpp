// The grid's print engine: the visible columns in their order, the rows and the footers, page by
// page, with the header line of three parts and the page-of text at the foot of each page.
#include <QPainter>
#include <QRegularExpression>
#include <QPrinter>

#include "platform/controls/TDBGridIntern.h"
#include "platform/controls/Twips.h"

namespace {

QString seitenText(QString text, int seite, int seiten)
{
    return text.replace(QStringLiteral("\\p"), QString::number(seite)).replace(QStringLiteral("\\P"), QString::number(seiten));
}

}  // namespace

int TDBGrid::Drucken(QPrinter& drucker)
{
    // The page keeps a margin of at least 10 mm on every side.
    const QMarginsF rand = drucker.pageLayout().margins(QPageLayout::Millimeter);
    if (rand.left() < 10 || rand.top() < 10 || rand.right() < 10 || rand.bottom() < 10)
        drucker.setPageMargins(QMarginsF(std::max(10.0, rand.left()), std::max(10.0, rand.top()), std::max(10.0, rand.right()),
                                         std::max(10.0, rand.bottom())),
                               QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&drucker))
        return 0;
    const QRectF seite = drucker.pageLayout().paintRectPixels(drucker.resolution());
    const QRectF flaeche(0, 0, seite.width(), seite.height());
    QFont schrift = font();
    schrift.setPointSizeF(std::max(7.0, schrift.pointSizeF() > 0 ? schrift.pointSizeF() : 9.0));
    p.setFont(schrift);
    const QFontMetricsF fm(p.font());
    const double zeilenHoehe = fm.height() * 1.35;
    // Each cell keeps 1 mm of room on either side, so that neighbouring columns never touch
    // ("500,00" right-aligned beside a left-aligned "1200" keeps a gap of 2 mm).
    const double luft = drucker.resolution() / 25.4;

    // Visible columns in display order, as wide as the screen shows them (the last one stretched
    // to the edge included), scaled to the page width.
    std::vector<int> spalten;
    std::vector<double> breiten(size_t(SpaltenAnzahl()), 0.0);
    double summe = 0;
    for (int v = 0; v < SpaltenAnzahl(); ++v) {
        const int i = horizontalHeader()->logicalIndex(v);
        if (i >= 0 && spalten_[size_t(i)].Visible) {
            spalten.push_back(i);
            const int gezeigt = horizontalHeader()->sectionSize(i);
            breiten[size_t(i)] = gezeigt > 0 ? double(gezeigt) : std::max(1.0, double(twips::ZuPixel(spalten_[size_t(i)].Width)));
            summe += breiten[size_t(i)];
        }
    }
    const double faktor = summe > 0 ? flaeche.width() / summe : 1;

    // Column headings: a caption wraps at blanks and hyphens onto the lines it needs, and the
    // heading row grows to hold them; a word wider than its column is set smaller (down to 6
    // points) before the column cuts it.
    std::vector<QFont> kopfSchriften(static_cast<size_t>(SpaltenAnzahl()));
    double kopfZeile = zeilenHoehe * std::max(1, int(HeadLines));
    for (int i : spalten) {
        const double b = std::max(1.0, breiten[size_t(i)] * faktor - 2 * luft);
        QFont f = schrift;
        f.setBold(true);
        const QString text = spalten_[size_t(i)].Kopftext();
        double breitestes = 0;
        for (const QString& wort : text.split(QRegularExpression(QStringLiteral("[\\s-]+")), Qt::SkipEmptyParts))
            breitestes = std::max(breitestes, QFontMetricsF(f, p.device()).horizontalAdvance(wort));
        if (breitestes > b)
            f.setPointSizeF(std::max(6.0, f.pointSizeF() * b / breitestes * 0.98));
        kopfSchriften[size_t(i)] = f;
        const QRectF nötig = QFontMetricsF(f, p.device()).boundingRect(QRectF(0, 0, b, 1e6), Qt::AlignCenter | Qt::TextWordWrap, text);
        kopfZeile = std::max(kopfZeile, nötig.height() + zeilenHoehe - fm.height());
    }

    // The header: a line of three parts, and a second one when the text holds a line break.
    const QStringList kopfzeilen = PrintInfo.PageHeader.split(QLatin1Char('\n'));
    const QStringList teile = kopfzeilen.value(0).split(QStringLiteral("\\t"));
    const QStringList unterteile = kopfzeilen.value(1).split(QStringLiteral("\\t"));
    const bool unterkopf = !QString(kopfzeilen.value(1)).remove(QStringLiteral("\\t")).trimmed().isEmpty();
    const double kopfHoehe = zeilenHoehe * (unterkopf ? 3 : 2);
    const double fussHoehe = zeilenHoehe * 1.5;
    const long zeilen = ZeilenAnzahl();
    const double platz = flaeche.height() - kopfHoehe - fussHoehe - kopfZeile - zeilenHoehe * 0.5 - (footers_ ? zeilenHoehe : 0);

    // A cell whose text holds line breaks prints them as lines of their own: its row grows by a
    // line for each, and the pages break between rows by the height they take.
    auto zellenText = [&](long z, int i) {
        QString t = modell_->text(z, i);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t;
    };
    std::vector<double> hoehen(size_t(std::max<long>(0, zeilen)));
    std::vector<long> seitenAnfang{0};
    double belegt = 0;
    for (long z = 0; z < zeilen; ++z) {
        int n = 1;
        for (int i : spalten)
            n = std::max<int>(n, int(zellenText(z, i).count(QLatin1Char('\n'))) + 1);
        const double h = zeilenHoehe + fm.lineSpacing() * (n - 1);
        hoehen[size_t(z)] = h;
        if (belegt > 0 && belegt + h > platz) {
            seitenAnfang.push_back(z);
            belegt = 0;
        }
        belegt += h;
    }
    const int seiten = int(seitenAnfang.size());

    auto zelle = [&](double x, double y, double b, double h, const QString& text, int ausrichtung, bool fett, bool zahl = false) {
        QFont f = schrift;
        f.setBold(fett);
        // A number or a date never loses a character: wider than its column, it is set smaller
        // (down to 5 points) before it is shortened.
        if (zahl && !text.contains(QLatin1Char('\n'))) {
            const double nötig = QFontMetricsF(f, p.device()).horizontalAdvance(text);
            const double frei = std::max(1.0, b - 2 * luft);
            if (nötig > frei)
                f.setPointSizeF(std::max(5.0, f.pointSizeF() * frei / nötig * 0.98));
        }
        p.setFont(f);
        // A text wider than its column ends in "…" and never runs into the next column.
        const QFontMetricsF m(f, p.device());
        QStringList zeilen = text.split(QLatin1Char('\n'));
        for (QString& z : zeilen)
            z = m.elidedText(z, Qt::ElideRight, std::max(0.0, b - 2 * luft));
        p.save();
        p.setClipRect(QRectF(x, y, b, h));
        p.drawText(QRectF(x + luft, y, std::max(0.0, b - 2 * luft), h), ausrichtung | Qt::AlignVCenter, zeilen.join(QLatin1Char('\n')));
        p.restore();
    };
    for (int s = 1; s <= seiten; ++s) {
        if (s > 1)
            drucker.newPage();
        // Header: left, centre and right part.
        QFont kf = PrintInfo.PageHeaderFont.family().isEmpty() ? schrift : PrintInfo.PageHeaderFont;
        p.setFont(kf);
        const QRectF kopfRect(0, 0, flaeche.width(), zeilenHoehe);
        p.drawText(kopfRect, Qt::AlignLeft | Qt::AlignVCenter, seitenText(teile.value(0), s, seiten));
        p.drawText(kopfRect, Qt::AlignHCenter | Qt::AlignVCenter, seitenText(teile.value(1), s, seiten));
        p.drawText(kopfRect, Qt::AlignRight | Qt::AlignVCenter, seitenText(teile.value(2), s, seiten));
        // The second header line: whose data and which period.
        if (unterkopf) {
            const QRectF unterRect(0, zeilenHoehe, flaeche.width(), zeilenHoehe);
            p.drawText(unterRect, Qt::AlignLeft | Qt::AlignVCenter, seitenText(unterteile.value(0), s, seiten));
            p.drawText(unterRect, Qt::AlignHCenter | Qt::AlignVCenter, seitenText(unterteile.value(1), s, seiten));
            p.drawText(unterRect, Qt::AlignRight | Qt::AlignVCenter, seitenText(unterteile.value(2), s, seiten));
        }
        double y = kopfHoehe;
        // Column headings.
        double x = 0;
        for (int i : spalten) {
            const double b = breiten[size_t(i)] * faktor;
            p.fillRect(QRectF(x, y, b, kopfZeile), QColor(230, 230, 230));
            p.drawRect(QRectF(x, y, b, kopfZeile));
            p.setFont(kopfSchriften[size_t(i)]);
            p.save();
            p.setClipRect(QRectF(x, y, b, kopfZeile));
            p.drawText(QRectF(x + luft, y, std::max(0.0, b - 2 * luft), kopfZeile), Qt::AlignCenter | Qt::TextWordWrap,
                       spalten_[size_t(i)].Kopftext());
            p.restore();
            x += b;
        }
        y += kopfZeile;
        const long von = seitenAnfang[size_t(s - 1)];
        const long bis = s < seiten ? seitenAnfang[size_t(s)] : zeilen;
        for (long z = von; z < bis; ++z) {
            const double h = hoehen[size_t(z)];
            x = 0;
            for (int i : spalten) {
                const double b = breiten[size_t(i)] * faktor;
                const Variant w = modell_->wert(z, i);
                int a = spalten_[size_t(i)].Alignment;
                if (a == 3)
                    a = w.isNumber() ? 1 : 0;
                zelle(x, y, b, h, zellenText(z, i), a == 1 ? Qt::AlignRight : (a == 2 ? Qt::AlignHCenter : Qt::AlignLeft), false,
                      w.isNumber() || w.isDate());
                x += b;
            }
            p.setPen(QColor(200, 200, 200));
            p.drawLine(QPointF(0, y + h), QPointF(x, y + h));
            p.setPen(Qt::black);
            y += h;
        }
        if (footers_ && s == seiten) {
            x = 0;
            p.drawLine(QPointF(0, y), QPointF(flaeche.width(), y));
            // The total row: every column's footer, right-aligned; "Summe" in front when the first
            // column has no footer of its own.
            for (size_t k = 0; k < spalten.size(); ++k) {
                const int i = spalten[k];
                const double b = breiten[size_t(i)] * faktor;
                const QString text = spalten_[size_t(i)].FooterText;
                if (k == 0 && text.trimmed().isEmpty())
                    zelle(x, y, b, zeilenHoehe, QStringLiteral("Summe"), Qt::AlignLeft, true);
                else
                    zelle(x, y, b, zeilenHoehe, text, Qt::AlignRight, true, true);
                x += b;
            }
        }
        p.setFont(schrift);
        p.drawText(QRectF(0, flaeche.height() - fussHoehe, flaeche.width(), fussHoehe), Qt::AlignHCenter | Qt::AlignBottom,
                   seitenText(PrintInfo.PageOfText, s, seiten));
    }
    p.end();
    return seiten;
}
