// TxtEdit painting: the rows in the update area, the end-of-text mark, the
// inverted selection and the caret.
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <vector>

#include "text/Utf8Text.h"
#include "textview/ViewGeometry.h"
#include "textview/ui/TxtEdit.h"

namespace {

const QString kEndMark = QStringLiteral("___");
constexpr char kTab = '\t';
constexpr unsigned char kAsciiEnd = 0x80;
// Shown for each byte of the UTF-8 view that is no part of a valid character.
constexpr char16_t kInvalidBytePlaceholder = 0xFFFD;

// Inverting with white: drawing the same area twice gives the original back.
void Invert(QPainter& painter, const QRect& area) {
    // This inverts only while the painter is in Difference mode, which paintEvent sets beforehand;
    // in the normal mode it would paint a white box.
    painter.fillRect(area, Qt::white);
}

}  // namespace

// Fills the byte tables from font_ and the editor's ShownChar, so they match only the font and
// code page in force at the time of the call.
void TxtEdit::RebuildGlyphs() {
    rawFont_ = QRawFont::fromFont(font_);
    for (int b = 0; b < TextLayout::kByteValues; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t code = editor_.ShownChar(byte);
        // Index 0 is a font's missing glyph, so it doubles as the mark for "not available".
        // PaintLine then draws that byte as text.
        quint32 glyph = 0;
        if (rawFont_.isValid()) {
            const QList<quint32> indexes =
                rawFont_.glyphIndexesForString(QString::fromUcs4(&code, 1));
            if (indexes.size() == 1)
                glyph = indexes.front();
        }
        glyphs_[static_cast<size_t>(b)] = glyph;
        hasGlyph_[static_cast<size_t>(b)] = glyph != 0;
    }
    // Cached indexes belong to the previous raw font and would pick wrong shapes in the new one.
    charGlyphs_.clear();
}

quint32 TxtEdit::CharGlyph(char32_t code) {
    const auto found = charGlyphs_.find(code);
    if (found != charGlyphs_.end())
        return found->second;
    quint32 glyph = 0;
    if (rawFont_.isValid()) {
        const QList<quint32> indexes = rawFont_.glyphIndexesForString(QString::fromUcs4(&code, 1));
        if (indexes.size() == 1)
            glyph = indexes.front();
    }
    // A failed lookup is stored as 0 too, so a character the font lacks is looked up only once.
    charGlyphs_.emplace(code, glyph);
    return glyph;
}

// Walks the line from its first byte, since tabs and clusters make each position depend on what
// precedes it. Glyphs found in the font are collected and drawn in one run at the end; anything
// else is drawn as text on the way. y is the top of the row.
void TxtEdit::PaintLine(QPainter& painter, int32_t line, int y) {
    const char* text = Document()->Line(line);
    if (text == nullptr)
        return;
    const size_t len = static_cast<size_t>(Document()->LineLength(line));
    const int clientWidth = ClientRect().width();
    const int baseline = y + ascent_;
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    int64_t x = -scroller_.XPos() * layout_.CharWidth();
    const bool utf8 = layout_.Utf8();
    // Window x of the line's start, negative when scrolled: XPos 10 and CharWidth 8 give -80.
    // Layout calls take distances from that start, so x = -40 is passed as 40.
    const int64_t origin = -scroller_.XPos() * layout_.CharWidth();
    for (size_t i = 0; i < len && x < clientWidth; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == kTab) {
            // Tab stops count from the line's start, which lies at -XPos units.
            x = origin + layout_.NextTabStop(x - origin);
            continue;
        }
        // An ASCII letter that marks follow starts a cluster as well.
        const bool cluster =
            utf8 && (byte >= kAsciiEnd ||
                     (i + 1 < len && static_cast<unsigned char>(text[i + 1]) >= kAsciiEnd &&
                      CaretStepFrom(text, len, i) > i + 1));
        if (cluster) {
            // One cluster (a character with its marks, a joined emoji, a
            // flag), or the placeholder of an invalid byte.
            size_t next = i;
            // Advance moves next past the cluster. If the cluster ends at or left of the window
            // edge, it is skipped but x still moves on.
            const int64_t after = origin + layout_.Advance(text, len, next, x - origin);
            if (after > 0) {
                const Utf8Char ch = DecodeUtf8(text, len, i);
                // The quick glyph path needs a cluster of exactly one character. An "e" followed
                // by U+0301 has length 1 but next is i + 3, so it goes to drawText, which can
                // combine the two.
                const quint32 glyph = ch.valid && next == i + ch.length ? CharGlyph(ch.code) : 0;
                if (glyph != 0) {
                    glyphs.push_back(glyph);
                    positions.emplace_back(static_cast<qreal>(x), 0.0);
                } else {
                    const QString shown =
                        ch.valid ? QString::fromUtf8(text + i, static_cast<qsizetype>(next - i))
                                 : QString(QChar(kInvalidBytePlaceholder));
                    painter.drawText(QPointF(static_cast<qreal>(x), baseline), shown);
                }
            }
            x = after;
            // The loop's own increment then lands on next.
            i = next - 1;
            continue;
        }
        const int w = layout_.ByteWidth(byte);
        // A character cut by the left edge is still drawn: x = -3 with w = 8 leaves 5 pixels
        // visible.
        if (x + w > 0) {
            if (hasGlyph_[byte]) {
                glyphs.push_back(glyphs_[byte]);
                positions.emplace_back(static_cast<qreal>(x), 0.0);
            } else {
                // The font lacks the glyph: let text drawing pick a fallback font.
                const char32_t code = editor_.ShownChar(byte);
                painter.drawText(QPointF(static_cast<qreal>(x), baseline),
                                 QString::fromUcs4(&code, 1));
            }
        }
        x += w;
    }
    // Nothing is left for the run when the line is empty, holds only tabs, or was drawn wholly as
    // text.
    if (glyphs.empty())
        return;
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(QList<quint32>(glyphs.begin(), glyphs.end()));
    run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
    painter.drawGlyphRun(QPointF(0, baseline), run);
}

void TxtEdit::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect client = ClientRect();
    // The corner between the two scroll bars is not part of the text area.
    const QRect corner(client.width(), client.height(), width() - client.width(),
                       height() - client.height());
    // The corner is filled before the clip is set, because the clip to the text area would cut it
    // off.
    if (event->rect().intersects(corner))
        painter.fillRect(corner, palette().window());
    const QRect area = event->rect() & client;
    if (area.isEmpty())
        return;
    painter.setClipRect(area);
    painter.fillRect(area, background_);
    if (Document() == nullptr)
        return;

    painter.setFont(font_);
    painter.setPen(textColor_);
    int64_t firstRow = 0;
    int64_t lastRow = -1;
    // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to pass the
    // end just past it.
    ViewGeometry::RowsToPaint(area.top(), area.bottom() + 1, lineHeight_, firstRow, lastRow);
    const int64_t count = Document()->LineCount();
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const int64_t line = scroller_.YPos() + row;
        if (line >= count)
            break;
        PaintLine(painter, static_cast<int32_t>(line), static_cast<int>(row * lineHeight_));
    }

    // Top of the row after the last line: with 10 lines, YPos 4 and 16-pixel rows it is 96. The
    // mark is then drawn half a row higher, from 88.
    const int64_t markY = static_cast<int64_t>(lineHeight_) * (count - scroller_.YPos());
    if (markY < client.height()) {
        const int64_t markTop = markY - lineHeight_ / 2;
        painter.drawText(QPointF(static_cast<qreal>(-scroller_.XPos() * layout_.CharWidth()),
                                 static_cast<qreal>(markTop + ascent_)),
                         kEndMark);
    }

    // Inverting works on pixels already painted, so the selection and caret must come after the
    // background and text. Where the caret lies over the selection, the second inversion restores
    // the original colours and keeps it visible.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    for (const PixelRect& highlight : Geometry().Highlight(Caret().Selection()))
        Invert(painter, ToQRect(highlight));
    if (caretShown_ && caretBlinkOn_ && hasFocus())
        Invert(painter, drawnCaret_);
}
