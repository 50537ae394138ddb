#pragma once

#include <QColor>
#include <QPainterPath>
#include <vector>

class QPainter;

namespace assetgen {

// A piece of clear glassware holding a coloured liquid, lit from the upper left.
struct GlassVessel
{
    QPainterPath outline;   // the outer edge of the glass
    double liquidTop = 0.0; // the liquid surface; below the outline's bottom means empty
    QColor liquid;
    double rimY = 0.0; // the opening seen from slightly above; no rim when 0
    double rimLeft = 0.0;
    double rimRight = 0.0;
    std::vector<QPainterPath> highlights; // reflections of the window on the glass
};

void paintVessel(QPainter& painter, const GlassVessel& vessel);

// The glass wall as seen through: the outline shrunk by the wall's thickness.
QPainterPath insideOf(const QPainterPath& outline, double wall);

// A soft vertical streak of light between two slanted lines, for highlights.
QPainterPath streak(double topLeft, double topRight, double top, double bottomLeft,
                    double bottomRight, double bottom);

} // namespace assetgen
