// What a level indicator shows, and how that is painted. A meter that is higher than wide stands upright.
#pragma once

#include <QImage>

class QPainter;

struct LevelMeter {
    enum class Style { continuous, relevancy, discrete, rating };

    // The discrete and the rating style count their value in steps, the others in fractions.
    double maxValue() const { return style >= Style::discrete ? numSteps : 1; }

    void paint(QPainter& painter, QSize size) const;

    Style style = Style::continuous;
    int numSteps = 1;
    int numTicks = 0, numMajorTicks = 0;
    double value = 0;
    // Fractions of the full scale. With the critical level below the warning, it is low levels that alarm.
    float warning = 0, critical = 0;
    // A marker. While it shows, its level and not the value decides the colour.
    bool drawPeak = false;
    float peakLevel = 0;
    // One step of the rating style.
    QImage image;
};
