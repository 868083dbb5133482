/*
 * Paints one transparent pixmap per call and wraps it in an icon. The magnifier and find-width
 * pictures are drawn on 24 x 24 squares of their own and return early. The four step values share
 * the 32 x 20 pixmap, with the arrow in its left part and the number in the right.
 */
#include "icons.h"

#include <QPainter>
#include <QPixmap>

QIcon DrawStepIcon(StepIcon which) {
    QPixmap pm(32, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (which == StepIcon::Magnifier) {
        QPixmap glass(24, 24);
        glass.fill(Qt::transparent);
        QPainter g(&glass);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(20, 20, 20), 2.5));
        g.setBrush(QColor(200, 230, 255));
        g.drawEllipse(QRectF(2, 2, 13, 13));
        g.setPen(QPen(QColor(90, 50, 20), 4, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(14, 14), QPointF(21, 21));
        return QIcon(glass);
    }
    if (which == StepIcon::FindWidth) {
        // A width between two bars, measured for you.
        QPixmap rule(24, 24);
        rule.fill(Qt::transparent);
        QPainter g(&rule);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(QColor(0, 40, 140), 2));
        g.drawLine(QPointF(2, 5), QPointF(2, 19));
        g.drawLine(QPointF(22, 5), QPointF(22, 19));
        g.drawLine(QPointF(4, 12), QPointF(20, 12));
        g.setBrush(QColor(0, 40, 140));
        g.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(9, 8), QPointF(9, 16)}));
        g.drawPolygon(QPolygonF({QPointF(20, 12), QPointF(15, 8), QPointF(15, 16)}));
        return QIcon(rule);
    }
    // Two flags cover the four remaining values: plus picks direction and colour, big picks the
    // number. Minus16 gives plus false and big true, so a red arrow with its tip at x = 2 and the
    // text 16. A new enum value without a branch above would come out as a red 4.
    const bool plus = which == StepIcon::Plus4 || which == StepIcon::Plus16;
    const bool big = which == StepIcon::Minus16 || which == StepIcon::Plus16;
    // An arrow pointing the way the width moves, with the step written beside it.
    const QColor colour = plus ? QColor(0, 110, 0) : QColor(170, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPolygonF arrow = plus ? QPolygonF({QPointF(2, 4), QPointF(11, 10), QPointF(2, 16)})
                                 : QPolygonF({QPointF(11, 4), QPointF(2, 10), QPointF(11, 16)});
    p.drawPolygon(arrow);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    // The arrow was filled without an outline; text is drawn with the pen, so it needs one again.
    p.setPen(colour);
    p.drawText(QRectF(12, 0, 20, 20), Qt::AlignCenter,
               big ? QStringLiteral("16") : QStringLiteral("4"));
    return QIcon(pm);
}
