#pragma once
// Draws a chart table (Diagrammdaten) as a Qt chart: rows are the categories (the points of each
// series), columns the series; the style list's code chooses the kind (Diagrammart). Value labels
// are written in the program's amount format above each point.
#include <QChartView>
#include <QFont>
#include <QString>

#include "reports/charts/Diagrammart.h"
#include "reports/charts/Grafikdaten.h"

struct Diagrammoptionen {
    int Stil = 0;
    bool Werte = true;       // value labels
    bool Label = true;       // row and series labels
    bool Legende = true;
    int NurZeile = 0;        // 0 every row; k only row k
    QString Zahlenformat;    // format of the value labels
    QFont Schrift;           // its size scales title (×1.5), legend (×0.8), axes and labels
};

// A chart view that keeps its value labels on their points when it is resized.
class Diagrammansicht : public QChartView {
public:
    explicit Diagrammansicht(QWidget* parent = nullptr);
    // Draws the table anew (the background stays as set by HintergrundSetzen).
    void Zeichnen(const Diagrammdaten& d, const QString& titel, const Diagrammoptionen& o);
    // Solid background, or a gradient from the background colour to the gradient colour.
    void HintergrundSetzen(const Grafikvorgaben& v);
    // What is drawn, for the tests: series, points per series, value label texts.
    int Reihenanzahl() const;
    int Punktanzahl() const;
    QStringList Wertetexte() const;
    QStringList Kategorien() const;
    QStringList Reihennamen() const;
    Diagrammart Art() const { return art_; }
    // The chart as a picture of its present size.
    QImage Bild();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Wertmarke {
        QPointF Punkt;
        QAbstractSeries* Reihe = nullptr;
        QGraphicsSimpleTextItem* Text = nullptr;
    };
    void markenSetzen();
    std::vector<Wertmarke> marken_;
    std::vector<std::pair<double, QGraphicsSimpleTextItem*>> tortennamen_;   // share of the width, name
    QStringList kategorien_;
    Diagrammart art_ = Diagrammart::Balken;
    QBrush hintergrund_{Qt::white};
};

// RGB colour 0x00BBGGRR as a QColor.
QColor RgbFarbe(int32_t farbe);
int32_t FarbeAlsRgb(const QColor& c);
// A picture as PNG bytes (for the report's picture variables).
QByteArray PngBytes(const QImage& bild);
