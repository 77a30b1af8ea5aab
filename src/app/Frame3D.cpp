// Drawing primitives of the light-gray three-dimensional frame.
#include "app/Frame3D.h"

#include <QPainter>
#include "platform/ui/FontRecord.h"

// Draws the gray surfaces, outlines, bevels and pane texts directly on the caller's painter.
// PaneText puts the painter back as it was, while FaceFrame and Bevel leave their pen set. QRect
// built from two points includes both, so exclusive edges are reduced by one here.
void FillFace(QPainter& painter, int left, int top, int right, int bottom) {
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), kFaceColor);
}

void FaceFrame(QPainter& painter, int left, int top, int right, int bottom, int n) {
    painter.setPen(kFaceColor);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        // With a one-pixel pen drawRect reaches one pixel beyond the rectangle: from 0 to 10 with
        // i = 0, the rectangle covers 0 to 9 and the outline lands on 10.
        painter.drawRect(QRect(QPoint(left + i, top + i), QPoint(right - i - 1, bottom - i - 1)));
    }
}

void Bevel(QPainter& painter, int left, int top, int right, int bottom, int n, bool raised) {
    if (n <= 0) {
        return;
    }
    const QColor first = raised ? kLightColor : kShadowColor;
    const QColor second = raised ? kShadowColor : kLightColor;
    painter.setPen(first);
    for (int i = 0; i < n; ++i) {
        painter.drawLine(left + i, bottom - i, left + i, top + i);
        painter.drawLine(left + i, top + i, right - i, top + i);
    }
    // Drawn last, so the second colour takes the two corners that both passes touch, bottom left
    // and top right.
    painter.setPen(second);
    for (int i = 0; i < n; ++i) {
        painter.drawLine(left + i, bottom - i, right - i, bottom - i);
        painter.drawLine(right - i, bottom - i, right - i, top + i);
    }
}

void PaneText(QPainter& painter, const QRect& rect, bool fixedFont, const QString& text,
              const QColor& colour) {
    painter.fillRect(rect, kFaceColor);
    painter.save();
    painter.setFont(fixedFont ? SystemFixedFont() : SystemVariableFont());
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}
