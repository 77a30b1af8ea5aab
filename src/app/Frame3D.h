// The three-dimensional drawing primitives of the main window's frame and
// status line, also used by the grep results window.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

inline const QColor kFaceColor(192, 192, 192);
inline const QColor kShadowColor(129, 129, 129);
inline const QColor kLightColor(255, 255, 255);
inline const QColor kErrorTextColor(128, 0, 0);

// Fills (left, top)-(right, bottom), right and bottom exclusive, with the face colour.
void FillFace(QPainter& painter, int left, int top, int right, int bottom);
// n nested 1-pixel outlines in the face colour, the i-th from (left+i, top+i)
// to (right-i, bottom-i).
void FaceFrame(QPainter& painter, int left, int top, int right, int bottom, int n);
// n nested bevels, raised (light top-left) or sunken (shadow top-left);
// nothing when n <= 0.
void Bevel(QPainter& painter, int left, int top, int right, int bottom, int n, bool raised);
// Fills rect with the face colour and draws text left- and top-aligned in it
// with the fixed or the variable font, in colour.
void PaneText(QPainter& painter, const QRect& rect, bool fixedFont, const QString& text,
              const QColor& colour = Qt::black);
