/*
 * Draws a table of figures as a Qt chart and lays its own value labels and pie names over it.
 * Zeichnen builds a new chart on each call, collects the texts in marken_ and tortennamen_ and
 * puts the chart into the view; markenSetzen then places the texts and runs again when the plot
 * area or the view changes size. The texts are child items of the chart and are destroyed with it,
 * so both lists must always belong to the chart on display. The query methods read names, counts
 * and texts back from the last drawing.
 */
#include "reports/charts/fenster/Diagrammzeichnung.h"

#include <algorithm>

#include <QAreaSeries>
#include <QBuffer>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPieSeries>
#include <QPieSlice>
#include <QPolarChart>
#include <QScatterSeries>
#include <QLocale>
#include <QValueAxis>

#include "base/Format.h"

QColor RgbFarbe(int32_t farbe)
{
    // Red is the lowest byte, so 255 is pure red and 16711680 pure blue.
    return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}

int32_t FarbeAlsRgb(const QColor& c)
{
    return int32_t(c.red()) | (int32_t(c.green()) << 8) | (int32_t(c.blue()) << 16);
}

namespace {
// Bar width of the bar series as Qt Charts draws it by default.
constexpr double Balkenbreite = 0.5;

// Room above the highest value for its label, round ticks, whole numbers unless the range is
// small; a chart without values shows 0 to 1.
void WerteachseEinrichten(QValueAxis& achse, double kleinster, double größter)
{
    // The callers start both limits at 0, so they are equal exactly when no value differs from
    // zero; the axis then needs a range of its own.
    if (größter <= kleinster) {
        achse.setRange(kleinster, kleinster + 1);
        achse.setTickCount(2);
        achse.setLabelFormat(QStringLiteral("%.0f"));
        return;
    }
    // Values from -50 to 100 give -55 to 125 before rounding. A limit of 0 stays at 0, so the bars
    // keep their base line.
    achse.setRange(kleinster < 0 ? kleinster * 1.1 : kleinster, größter > 0 ? größter * 1.25 : größter);
    achse.applyNiceNumbers();
    // Must follow applyNiceNumbers, since the choice of decimals depends on the rounded range: 0
    // to 5 shows two decimals, 0 to 100 none.
    achse.setLabelFormat(achse.max() - achse.min() < 10 ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
}

QString Werttext(double wert, const QString& format)
{
    return format.isEmpty() ? QString::number(wert, 'f', 2) : Format(Variant(wert), format);
}
}  // namespace

Diagrammansicht::Diagrammansicht(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setChart(new QChart);
}

void Diagrammansicht::HintergrundSetzen(const Grafikvorgaben& v)
{
    if (v.Farbverlauf) {
        QLinearGradient verlauf(0, 0, 0, 1);
        // In this mode the coordinates are fractions of the filled area, so the gradient runs from
        // top to bottom at any size.
        verlauf.setCoordinateMode(QGradient::ObjectBoundingMode);
        verlauf.setColorAt(0, RgbFarbe(v.Hintergrundfarbe));
        verlauf.setColorAt(1, RgbFarbe(v.Verlaufsfarbe));
        hintergrund_ = QBrush(verlauf);
    } else {
        hintergrund_ = QBrush(RgbFarbe(v.Hintergrundfarbe));
    }
    // The brush is also kept in hintergrund_, because Zeichnen replaces the chart and has to give
    // the new one the same background.
    if (chart())
        chart()->setBackgroundBrush(hintergrund_);
}

void Diagrammansicht::Zeichnen(const Diagrammdaten& d, const QString& titel, const Diagrammoptionen& o)
{
    setUpdatesEnabled(false);
    // The entries point to texts of the old chart, which is deleted below; left in the list they
    // would be used by markenSetzen after their destruction.
    marken_.clear();
    tortennamen_.clear();
    kategorien_.clear();
    art_ = DiagrammartVonStil(o.Stil);
    QChart* alt = chart();
    // Angular and radial axes exist only in QPolarChart, so the class must be settled before
    // anything is added.
    QChart* c = art_ == Diagrammart::Polar ? new QPolarChart : new QChart;
    c->setBackgroundBrush(hintergrund_);
    c->setAnimationOptions(QChart::NoAnimation);
    // Axis numbers in the German form, with thousands points: 6.000.000, 0,50.
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // A font sized in pixels reports a point size of -1; 9 then serves as the base for the sizes
    // derived here.
    const double größe = o.Schrift.pointSizeF() > 0 ? o.Schrift.pointSizeF() : 9;
    QFont titelSchrift = o.Schrift;
    titelSchrift.setPointSizeF(größe * 1.5);
    c->setTitleFont(titelSchrift);
    c->setTitle(titel);
    QFont legende = o.Schrift;
    legende.setPointSizeF(größe * 0.8);
    c->legend()->setFont(legende);
    c->legend()->setVisible(o.Legende);
    // Many series: the legend lists them beside the plot, where their names have room.
    if (d.Spalten() > 6 && DiagrammartVonStil(o.Stil) != Diagrammart::Torte && DiagrammartVonStil(o.Stil) != Diagrammart::Ring)
        c->legend()->setAlignment(Qt::AlignRight);
    QFont achsen = o.Schrift;
    achsen.setPointSizeF(größe);

    // The rows drawn: all, or the one chosen.
    std::vector<int> zeilen;
    // A choice outside the table, 0 included, draws all rows. Row 0 holds the column labels and is
    // never drawn.
    if (o.NurZeile >= 1 && o.NurZeile <= d.Zeilen())
        zeilen.push_back(o.NurZeile);
    else
        for (int i = 1; i <= d.Zeilen(); ++i)
            zeilen.push_back(i);
    const int spalten = d.Spalten();
    for (size_t k = 0; k < zeilen.size(); ++k) {
        QString t = o.Label ? d.Beschriftung(zeilen[k], 0) : QString();
        // Categories must differ: empty or repeated labels get trailing blanks.
        while (kategorien_.contains(t))
            t += u' ';
        // Two rows named "Nord" become "Nord" and "Nord " with a blank. The axis leaves out a
        // category it already has, which would shift the rows after it. Kategorien() trims the
        // blanks off again.
        kategorien_ << t;
    }
    // A cell that is no number is drawn as 0, so a line drops to zero there instead of breaking
    // off.
    auto wert = [&](int zeile, int spalte) { return d.Zahl(zeile, spalte).value_or(0.0); };
    auto reihenname = [&](int spalte) { return o.Label ? d.Beschriftung(0, spalte) : QString(); };
    auto marke = [&](QPointF punkt, QAbstractSeries* reihe, double w) {
        if (!o.Werte)
            return;
        // Only the point and its series are noted here, as the pixel position is unknown until the
        // chart is laid out. The chart as parent item owns the text.
        auto* text = new QGraphicsSimpleTextItem(Werttext(w, o.Zahlenformat), c);
        text->setFont(achsen);
        text->setZValue(10);
        marken_.push_back({punkt, reihe, text});
    };

    switch (art_) {
    case Diagrammart::Balken:
    case Diagrammart::Querbalken: {
        const bool quer = art_ == Diagrammart::Querbalken;
        QAbstractBarSeries* reihe = quer ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                         : static_cast<QAbstractBarSeries*>(new QBarSeries);
        // One bar set per column with one value per drawn row, in the same order as the categories
        // on the axis.
        for (int j = 1; j <= spalten; ++j) {
            auto* satz = new QBarSet(reihenname(j));
            for (int z : zeilen)
                *satz << wert(z, j);
            reihe->append(satz);
        }
        c->addSeries(reihe);
        auto* kategorie = new QBarCategoryAxis;
        kategorie->append(kategorien_);
        kategorie->setLabelsFont(achsen);
        auto* werte = new QValueAxis;
        werte->setLabelsFont(achsen);
        c->addAxis(kategorie, quer ? Qt::AlignLeft : Qt::AlignBottom);
        c->addAxis(werte, quer ? Qt::AlignBottom : Qt::AlignLeft);
        reihe->attachAxis(kategorie);
        reihe->attachAxis(werte);
        // Starting both at 0 keeps the zero line on the axis even if all values lie far above or
        // below it.
        double kleinster = 0, größter = 0;
        for (size_t k = 0; k < zeilen.size(); ++k)
            for (int j = 1; j <= spalten; ++j) {
                const double w = wert(zeilen[k], j);
                kleinster = std::min(kleinster, w);
                größter = std::max(größter, w);
                // The middle of bar j within its group, which is 0.5 wide and centred on k. With
                // two series and k = 0 this gives -0.25 + 0.125 = -0.125 and -0.25 + 0.375 =
                // 0.125.
                const double lage = double(k) - Balkenbreite / 2 + Balkenbreite * (j - 0.5) / spalten;
                marke(quer ? QPointF(w, lage) : QPointF(lage, w), reihe, w);
            }
        WerteachseEinrichten(*werte, kleinster, größter);
        break;
    }
    case Diagrammart::Linie:
    case Diagrammart::Fläche:
    case Diagrammart::Punkte:
    case Diagrammart::Polar: {
        auto* kategorie = new QBarCategoryAxis;
        kategorie->append(kategorien_);
        kategorie->setLabelsFont(achsen);
        auto* werte = new QValueAxis;
        werte->setLabelsFont(achsen);
        auto* pol = qobject_cast<QPolarChart*>(c);
        if (pol) {
            pol->addAxis(kategorie, QPolarChart::PolarOrientationAngular);
            pol->addAxis(werte, QPolarChart::PolarOrientationRadial);
        } else {
            c->addAxis(kategorie, Qt::AlignBottom);
            c->addAxis(werte, Qt::AlignLeft);
        }
        double kleinster = 0, größter = 0;
        for (int j = 1; j <= spalten; ++j) {
            QXYSeries* linie = art_ == Diagrammart::Punkte ? static_cast<QXYSeries*>(new QScatterSeries)
                                                            : static_cast<QXYSeries*>(new QLineSeries);
            for (size_t k = 0; k < zeilen.size(); ++k) {
                const double w = wert(zeilen[k], j);
                kleinster = std::min(kleinster, w);
                größter = std::max(größter, w);
                linie->append(double(k), w);
            }
            QAbstractSeries* reihe = linie;
            if (art_ == Diagrammart::Fläche) {
                // The cast holds because only Punkte creates a scatter series. From here on reihe
                // is the area, so it and not the line is added to the chart and used to place the
                // labels.
                auto* fläche = new QAreaSeries(static_cast<QLineSeries*>(linie));
                fläche->setOpacity(0.8);
                reihe = fläche;
            }
            reihe->setName(reihenname(j));
            c->addSeries(reihe);
            // A series can be attached to an axis only when both are in the same chart, so
            // addSeries has to come first.
            reihe->attachAxis(kategorie);
            reihe->attachAxis(werte);
            for (size_t k = 0; k < zeilen.size(); ++k)
                marke(QPointF(double(k), wert(zeilen[k], j)), reihe, wert(zeilen[k], j));
        }
        WerteachseEinrichten(*werte, kleinster, größter);
        break;
    }
    case Diagrammart::Torte:
    case Diagrammart::Ring: {
        const int n = int(zeilen.size());
        for (int k = 0; k < n; ++k) {
            auto* torte = new QPieSeries;
            torte->setName(kategorien_.value(k));
            // Pies shrink as their number grows: one takes 0.75 of the plot, two 0.6 each, four
            // 0.3 each. Their centres split the width evenly, for two pies at 0.25 and 0.75.
            torte->setPieSize(std::min(0.75, 1.2 / std::max(n, 1)));
            torte->setHorizontalPosition((k + 0.5) / n);
            if (art_ == Diagrammart::Ring)
                torte->setHoleSize(torte->pieSize() * 0.45);
            for (int j = 1; j <= spalten; ++j) {
                const double w = wert(zeilen[size_t(k)], j);
                QString text = reihenname(j);
                if (o.Werte)
                    text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + Werttext(w, o.Zahlenformat);
                // A slice cannot have a negative size, so such a value gets an empty slice while
                // its label still shows the real figure.
                auto* stück = torte->append(text, std::max(w, 0.0));
                stück->setLabelVisible(!text.isEmpty());
                stück->setLabelFont(achsen);
            }
            c->addSeries(torte);
            // The row's name under its pie.
            if (!kategorien_.value(k).trimmed().isEmpty()) {
                auto* name = new QGraphicsSimpleTextItem(kategorien_.value(k).trimmed(), c);
                name->setFont(titelSchrift);
                // Stores the same fraction of the width as the pie's centre, from which
                // markenSetzen works out the pixel position.
                tortennamen_.push_back({double(k + 0.5) / n, name});
            }
        }
        // The legend names the series once, beside the pies.
        c->legend()->setAlignment(Qt::AlignRight);
        // Markers follow the pies in order, slice by slice, so the first `spalten` of them belong
        // to the first pie. With three series and two pies, markers 3 to 5 are repeats and are
        // hidden.
        const auto marker = c->legend()->markers();
        for (qsizetype i = spalten; i < marker.size(); ++i)
            marker[i]->setVisible(false);
        break;
    }
    }
    setChart(c);
    // setChart hands the previous chart back to the caller, so it is deleted here, and only after
    // the view has let go of it.
    delete alt;
    // The layout may still change the plot area after this call, for example to fit axis labels,
    // so the texts are placed again each time. The connection ends with the chart.
    connect(c, &QChart::plotAreaChanged, this, [this] { markenSetzen(); });
    markenSetzen();
    setUpdatesEnabled(true);
}

void Diagrammansicht::markenSetzen()
{
    QChart* c = chart();
    if (!c)
        return;
    for (const auto& [anteil, name] : tortennamen_) {
        const QRectF r = name->boundingRect();
        const QRectF f = c->plotArea();
        name->setPos(f.left() + f.width() * anteil - r.width() / 2, f.bottom() - r.height());
    }
    // Labels wider than their bar stand upright above it, so that neighbours do not overlap.
    const int reihen = std::max(1, Reihenanzahl());
    // The width of one bar in pixels: a plot 600 wide with three categories and two series gives
    // 600 / 3 * 0.5 / 2 = 50, so a label 60 wide is turned. The lower limits of 1 prevent a
    // division by zero.
    const double balken = c->plotArea().width() / std::max<qsizetype>(1, kategorien_.size()) * Balkenbreite / reihen;
    for (Wertmarke& m : marken_) {
        const QPointF p = c->mapToPosition(m.Punkt, m.Reihe);
        const QRectF r = m.Text->boundingRect();
        const bool quer = art_ == Diagrammart::Querbalken;
        const bool hoch = art_ == Diagrammart::Balken && r.width() > balken;
        m.Text->setRotation(hoch ? -90 : 0);
        // The text turns about its top left corner and then runs upwards from its position, so
        // half its height centres it over the bar.
        if (hoch)
            m.Text->setPos(p.x() - r.height() / 2, p.y() - 3);
        else
            m.Text->setPos(quer ? QPointF(p.x() + 3, p.y() - r.height() / 2) : QPointF(p.x() - r.width() / 2, p.y() - r.height() - 2));
        // Hides a label whose point lies outside the plot, with a margin of 40 pixels at the sides
        // and the label's own width at the top.
        m.Text->setVisible(c->plotArea().adjusted(-40, -r.width() - 4, 40, 4).contains(p));
    }
}

void Diagrammansicht::resizeEvent(QResizeEvent* e)
{
    // The base class resizes the chart first; the labels are placed from the new plot area.
    QChartView::resizeEvent(e);
    markenSetzen();
}

int Diagrammansicht::Reihenanzahl() const
{
    if (!chart())
        return 0;
    const auto reihen = chart()->series();
    // A bar chart holds all columns in a single series, so its bar sets are counted. A single line
    // also arrives here but fails the cast and is counted at the end.
    if (reihen.size() == 1)
        if (auto* b = qobject_cast<QAbstractBarSeries*>(reihen.front()))
            return int(b->count());
    if (art_ == Diagrammart::Torte || art_ == Diagrammart::Ring)
        return reihen.isEmpty() ? 0 : int(static_cast<QPieSeries*>(reihen.front())->count());
    return int(reihen.size());
}

int Diagrammansicht::Punktanzahl() const
{
    return int(kategorien_.size());
}

QStringList Diagrammansicht::Wertetexte() const
{
    QStringList t;
    for (const Wertmarke& m : marken_)
        t << m.Text->text();
    // Pies have no entries in marken_; their values are part of the slice labels, so these texts
    // include the series name when labels are on.
    if (art_ == Diagrammart::Torte || art_ == Diagrammart::Ring)
        for (QAbstractSeries* s : chart()->series())
            for (QPieSlice* stück : static_cast<QPieSeries*>(s)->slices())
                t << stück->label();
    return t;
}

QStringList Diagrammansicht::Kategorien() const
{
    QStringList t;
    for (const QString& k : kategorien_)
        t << k.trimmed();
    return t;
}

QStringList Diagrammansicht::Reihennamen() const
{
    QStringList t;
    if (!chart())
        return t;
    for (QAbstractSeries* s : chart()->series()) {
        if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) {
            for (QBarSet* satz : b->barSets())
                t << satz->label();
        } else if (auto* p = qobject_cast<QPieSeries*>(s)) {
            // Slice labels may read "name: value"; the part before the first ": " is the name. The
            // other pies repeat the same names, so the loop stops after one.
            for (QPieSlice* stück : p->slices())
                t << stück->label().section(QStringLiteral(": "), 0, 0);
            break;
        } else {
            t << s->name();
        }
    }
    return t;
}

QImage Diagrammansicht::Bild()
{
    // Renders the view as a widget at its current size, so the overlaid labels are in the picture.
    return grab().toImage();
}

QByteArray PngBytes(const QImage& bild)
{
    QByteArray daten;
    // The buffer writes straight into daten, which is declared first so that it outlives the
    // buffer.
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return daten;
}
