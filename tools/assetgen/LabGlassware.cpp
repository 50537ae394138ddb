#include "LabGlassware.h"

#include "GlassVessel.h"
#include "Shading.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <functional>
#include <vector>

namespace assetgen {

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;
const QRectF kShown(27.0, 21.0, 185.0, 137.0);
constexpr double kBenchBack = 118.0; // where the bench top meets the wall

// One object on the bench: how to draw it, the height of the bench under it, and the colour
// of the light its liquid throws onto the bench.
struct Piece
{
    std::function<void(QPainter&)> paint;
    double standsAt;
    double width;
    double centreX;
    QColor glow;
};

void paintBackdrop(QPainter& painter)
{
    QLinearGradient wall(QPointF(0.0, 0.0), QPointF(0.0, kBenchBack));
    wall.setColorAt(0.0, QColor(196, 211, 226));
    wall.setColorAt(1.0, QColor(232, 238, 244));
    painter.fillRect(QRectF(0.0, 0.0, kWidth, kBenchBack), wall);
    QRadialGradient lamp(QPointF(104.0, 62.0), 120.0);
    lamp.setColorAt(0.0, QColor(255, 255, 255, 170));
    lamp.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0.0, 0.0, kWidth, kBenchBack), lamp);

    QLinearGradient bench(QPointF(0.0, kBenchBack), QPointF(0.0, kHeight));
    bench.setColorAt(0.0, QColor(178, 186, 196));
    bench.setColorAt(0.25, QColor(200, 206, 214));
    bench.setColorAt(1.0, QColor(228, 231, 236));
    painter.fillRect(QRectF(0.0, kBenchBack, kWidth, kHeight - kBenchBack), bench);
    painter.setPen(QPen(QColor(245, 248, 251, 200), 1.0));
    painter.drawLine(QPointF(0.0, kBenchBack + 0.5), QPointF(kWidth, kBenchBack + 0.5));
}

void paintShadow(QPainter& painter, const Piece& piece)
{
    // The lamp is up and to the left, so shadows fall back and to the right.
    painter.save();
    painter.translate(piece.centreX + piece.width * 0.18, piece.standsAt - 1.0);
    painter.scale(piece.width * 0.62, 4.5);
    QRadialGradient shade(QPointF(0.0, 0.0), 1.0);
    shade.setColorAt(0.0, QColor(40, 50, 60, 110));
    shade.setColorAt(1.0, QColor(40, 50, 60, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(0.0, 0.0), 1.0, 1.0);
    painter.restore();

    // Light passing through the liquid lands tinted beside the shadow.
    painter.save();
    painter.translate(piece.centreX + piece.width * 0.3, piece.standsAt + 0.5);
    painter.scale(piece.width * 0.4, 3.0);
    QRadialGradient tint(QPointF(0.0, 0.0), 1.0);
    tint.setColorAt(0.0, withAlpha(piece.glow, 80));
    tint.setColorAt(1.0, withAlpha(piece.glow, 0));
    painter.setBrush(tint);
    painter.drawEllipse(QPointF(0.0, 0.0), 1.0, 1.0);
    painter.restore();
}

void paintGraduations(QPainter& painter, double x, double top, double bottom, double step)
{
    painter.setPen(QPen(QColor(60, 75, 90, 170), 0.7));
    int n = 0;
    for (double y = bottom; y >= top; y -= step, ++n)
        painter.drawLine(QPointF(x, y), QPointF(x + (n % 2 == 0 ? 5.0 : 3.0), y));
}

void paintCylinder(QPainter& painter)
{
    // A tall graduated cylinder with blue liquid, standing behind the beaker.
    painter.setPen(QPen(QColor(70, 92, 112, 200), 1.0));
    QLinearGradient foot(QPointF(48.0, 0.0), QPointF(80.0, 0.0));
    foot.setColorAt(0.0, QColor(160, 185, 205, 200));
    foot.setColorAt(0.4, QColor(235, 245, 252, 200));
    foot.setColorAt(1.0, QColor(140, 165, 190, 200));
    painter.setBrush(foot);
    painter.drawRoundedRect(QRectF(49.0, 126.0, 30.0, 6.0), 2.0, 2.0);

    GlassVessel cylinder;
    cylinder.outline.addRoundedRect(QRectF(57.0, 30.0, 14.0, 97.0), 1.5, 1.5);
    QPainterPath spout(QPointF(57.5, 31.0));
    spout.quadTo(55.0, 29.5, 54.5, 28.0);
    spout.lineTo(58.0, 29.5);
    spout.closeSubpath();
    cylinder.outline = cylinder.outline.united(spout);
    cylinder.liquidTop = 58.0;
    cylinder.liquid = QColor(40, 104, 204);
    cylinder.rimY = 30.0;
    cylinder.rimLeft = 57.0;
    cylinder.rimRight = 71.0;
    cylinder.highlights = {streak(59.0, 61.6, 33.0, 59.0, 61.6, 124.0),
                           streak(67.2, 68.6, 36.0, 67.2, 68.6, 120.0)};
    paintVessel(painter, cylinder);
    paintGraduations(painter, 64.0, 40.0, 120.0, 8.0);
}

void paintBeaker(QPainter& painter)
{
    GlassVessel beaker;
    QPainterPath outline(QPointF(44.0, 76.0));
    outline.quadTo(47.0, 77.0, 47.5, 80.0);
    outline.lineTo(47.5, 134.0);
    outline.quadTo(47.5, 138.0, 51.5, 138.0);
    outline.lineTo(84.0, 138.0);
    outline.quadTo(88.0, 138.0, 88.0, 134.0);
    outline.lineTo(88.0, 78.0);
    outline.lineTo(47.0, 78.0);
    outline.quadTo(46.0, 76.5, 44.0, 76.0);
    outline.closeSubpath();
    beaker.outline = outline;
    beaker.liquidTop = 100.0;
    beaker.liquid = QColor(236, 138, 30);
    beaker.rimY = 78.0;
    beaker.rimLeft = 47.5;
    beaker.rimRight = 88.0;
    beaker.highlights = {streak(51.0, 55.5, 82.0, 51.0, 55.5, 134.0),
                         streak(82.0, 84.0, 84.0, 82.0, 84.0, 132.0)};
    paintVessel(painter, beaker);
    paintGraduations(painter, 76.0, 86.0, 130.0, 6.0);

    // A glass rod leaning in the beaker, bent by the liquid where it dips in.
    const QLineF rod(QPointF(83.0, 66.0), QPointF(60.0, 135.0));
    const double t = (beaker.liquidTop - rod.y1()) / (rod.y2() - rod.y1());
    const QPointF entry = rod.pointAt(t);
    painter.setPen(QPen(QColor(90, 115, 135, 170), 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(rod.p1(), entry);
    painter.drawLine(entry + QPointF(-1.8, 0.0), rod.p2() + QPointF(-4.0, 0.0));
    painter.setPen(QPen(QColor(255, 255, 255, 190), 0.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(rod.p1() + QPointF(-0.6, 0.0), entry + QPointF(-0.6, 0.0));
}

void paintFlask(QPainter& painter)
{
    GlassVessel flask;
    QPainterPath outline(QPointF(106.0, 42.0));
    outline.lineTo(106.0, 80.0);
    outline.cubicTo(106.0, 88.0, 84.0, 120.0, 81.0, 133.0);
    outline.quadTo(80.0, 140.0, 87.0, 140.0);
    outline.lineTo(140.0, 140.0);
    outline.quadTo(147.0, 140.0, 146.0, 133.0);
    outline.cubicTo(143.0, 120.0, 121.0, 88.0, 121.0, 80.0);
    outline.lineTo(121.0, 42.0);
    outline.closeSubpath();
    QPainterPath lip;
    lip.addRoundedRect(QRectF(104.0, 39.0, 19.0, 4.5), 2.0, 2.0);
    flask.outline = outline.united(lip);
    flask.liquidTop = 110.0;
    flask.liquid = QColor(40, 170, 96);
    flask.rimY = 40.0;
    flask.rimLeft = 105.0;
    flask.rimRight = 122.0;
    flask.highlights = {streak(108.0, 110.5, 46.0, 108.0, 110.5, 82.0),
                        streak(104.0, 107.0, 92.0, 88.0, 93.0, 132.0),
                        streak(118.5, 119.5, 48.0, 118.5, 119.5, 80.0),
                        streak(126.0, 127.5, 96.0, 138.0, 140.0, 130.0)};
    paintVessel(painter, flask);

    // Bubbles rising through the liquid.
    struct Bubble
    {
        double x, y, r;
    };
    const Bubble bubbles[] = {{112, 130, 1.6}, {116, 123, 1.1}, {110, 118, 1.3},
                              {124, 132, 1.0}, {118, 114, 0.9}, {129, 126, 1.3}};
    for (const Bubble& b : bubbles) {
        painter.setPen(QPen(QColor(220, 255, 230, 200), 0.6));
        painter.setBrush(QColor(180, 240, 200, 80));
        painter.drawEllipse(QPointF(b.x, b.y), b.r, b.r);
    }
}

void paintTube(QPainter& painter, double centre, double liquidTop, const QColor& liquid,
               bool stoppered)
{
    constexpr double kRadius = 5.0;
    constexpr double kTop = 54.0;
    constexpr double kBottom = 128.0;
    GlassVessel tube;
    QPainterPath outline(QPointF(centre - kRadius, kTop));
    outline.lineTo(centre - kRadius, kBottom - kRadius);
    outline.arcTo(QRectF(centre - kRadius, kBottom - 2.0 * kRadius, 2.0 * kRadius, 2.0 * kRadius),
                  180.0, 180.0);
    outline.lineTo(centre + kRadius, kTop);
    outline.closeSubpath();
    QPainterPath lip;
    lip.addRoundedRect(QRectF(centre - kRadius - 1.0, kTop - 1.5, 2.0 * kRadius + 2.0, 3.0), 1.5,
                       1.5);
    tube.outline = outline.united(lip);
    tube.liquidTop = liquidTop;
    tube.liquid = liquid;
    tube.rimY = stoppered ? 0.0 : kTop;
    tube.rimLeft = centre - kRadius;
    tube.rimRight = centre + kRadius;
    tube.highlights = {
        streak(centre - 3.4, centre - 1.6, kTop + 3.0, centre - 3.4, centre - 1.6, kBottom - 3.0)};
    paintVessel(painter, tube);
    if (stoppered) {
        QPainterPath cork(QPointF(centre - kRadius - 1.5, kTop - 7.0));
        cork.lineTo(centre + kRadius + 1.5, kTop - 7.0);
        cork.lineTo(centre + kRadius - 0.5, kTop + 4.0);
        cork.lineTo(centre - kRadius + 0.5, kTop + 4.0);
        cork.closeSubpath();
        QLinearGradient wood(QPointF(centre - kRadius, 0.0), QPointF(centre + kRadius, 0.0));
        wood.setColorAt(0.0, QColor(200, 150, 95));
        wood.setColorAt(0.4, QColor(222, 176, 120));
        wood.setColorAt(1.0, QColor(140, 95, 55));
        painter.setPen(QPen(QColor(110, 70, 40), 0.8));
        painter.setBrush(wood);
        painter.drawPath(cork);
    }
}

void paintWoodBlock(QPainter& painter, const QRectF& front, double topDepth)
{
    QLinearGradient face(front.topLeft(), front.bottomLeft());
    face.setColorAt(0.0, QColor(205, 160, 105));
    face.setColorAt(1.0, QColor(160, 115, 70));
    painter.setPen(QPen(QColor(110, 75, 45), 0.8));
    painter.setBrush(face);
    painter.drawRect(front);
    if (topDepth > 0.0) {
        painter.setBrush(QColor(228, 192, 140));
        painter.drawRect(QRectF(front.left(), front.top() - topDepth, front.width(), topDepth));
    }
}

void paintTubeRack(QPainter& painter)
{
    // Posts and base behind the tubes, the front bar across them.
    paintWoodBlock(painter, QRectF(146.0, 133.0, 62.0, 6.0), 2.5);
    paintWoodBlock(painter, QRectF(148.0, 96.0, 5.0, 37.0), 0.0);
    paintWoodBlock(painter, QRectF(201.0, 96.0, 5.0, 37.0), 0.0);
    paintTube(painter, 162.0, 84.0, QColor(214, 36, 52), false);
    paintTube(painter, 177.0, 72.0, QColor(132, 60, 178), true);
    paintTube(painter, 192.0, 92.0, QColor(242, 196, 36), false);
    paintWoodBlock(painter, QRectF(146.0, 98.0, 62.0, 6.0), 2.5);
}

std::vector<Piece> benchPieces()
{
    return {
        {paintCylinder, 132.0, 30.0, 64.0, QColor(80, 140, 240)},
        {paintBeaker, 138.0, 41.0, 67.0, QColor(255, 170, 60)},
        {paintTubeRack, 139.0, 62.0, 177.0, QColor(230, 120, 120)},
        {paintFlask, 140.0, 66.0, 113.0, QColor(80, 220, 130)},
    };
}

// Each piece mirrored in the polished bench below where it stands, fading with distance.
QImage reflections(const std::vector<Piece>& pieces)
{
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Piece& piece : pieces) {
        painter.save();
        painter.translate(0.0, 2.0 * piece.standsAt);
        painter.scale(1.0, -1.0);
        piece.paint(painter);
        painter.restore();
    }
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(QPointF(0.0, 132.0), QPointF(0.0, 162.0));
    fade.setColorAt(0.0, QColor(0, 0, 0, 90));
    fade.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(0.0, 0.0, kWidth, 132.0), Qt::transparent);
    painter.fillRect(QRectF(0.0, 132.0, kWidth, kHeight - 132.0), fade);
    return layer;
}

// Blends towards white outside a rounded rectangle inside the shown part.
void fadeEdges(QImage& image)
{
    const QPointF centre = kShown.center();
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double dx = std::abs(x + 0.5 - centre.x()) / (kShown.width() / 2.0);
            const double dy = std::abs(y + 0.5 - centre.y()) / (kShown.height() / 2.0);
            const double d = std::pow(std::pow(dx, 4.0) + std::pow(dy, 4.0), 0.25);
            const double white = smoothstep(0.86, 1.12, d);
            const auto toWhite = [white](int c) {
                return static_cast<int>(std::lround(c + (255 - c) * white));
            };
            const QRgb p = line[x];
            line[x] = qRgb(toWhite(qRed(p)), toWhite(qGreen(p)), toWhite(qBlue(p)));
        }
    }
}

} // namespace

QImage drawLabGlassware()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const std::vector<Piece> pieces = benchPieces();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(painter);
        painter.drawImage(0, 0, reflections(pieces));
        for (const Piece& piece : pieces)
            paintShadow(painter, piece);
        for (const Piece& piece : pieces)
            piece.paint(painter);
    }
    fadeEdges(image);
    return image;
}

} // namespace assetgen
