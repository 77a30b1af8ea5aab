// Draws the editor's bitmaps and icons into PNG files: the ten toolbar
// bitmaps (19 x 17, 16 colours), the 8 x 8 graying bitmap, the logo of the
// information dialog, and the program icons of text and hexadecimal mode at several sizes. Not part
// of the build; run it when the artwork changes:
//   g++ -std=c++20 -fPIC DrawArt.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw-art
//   QT_QPA_PLATFORM=offscreen ./draw-art <resources directory>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// The 16 colours of the old display adapters.
const QRgb kPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

const QColor kBlack(0, 0, 0), kDarkRed(128, 0, 0), kDarkGreen(0, 128, 0), kOlive(128, 128, 0),
    kNavy(0, 0, 128), kTeal(0, 128, 128), kSilver(192, 192, 192), kGray(128, 128, 128),
    kRed(255, 0, 0), kYellow(255, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

constexpr int kW = 19;
constexpr int kLogoWidth = 200;
constexpr int kLogoHeight = 48;
constexpr int kH = 17;

// One-pixel primitives, so the small bitmaps stay crisp.
struct Pixels {
    QImage& image;
    void Set(int x, int y, const QColor& c) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
            image.setPixel(x, y, c.rgb());
    }
    void HLine(int x0, int x1, int y, const QColor& c) {
        for (int x = x0; x <= x1; ++x)
            Set(x, y, c);
    }
    void VLine(int x, int y0, int y1, const QColor& c) {
        for (int y = y0; y <= y1; ++y)
            Set(x, y, c);
    }
    void Fill(int x0, int y0, int x1, int y1, const QColor& c) {
        for (int y = y0; y <= y1; ++y)
            HLine(x0, x1, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, const QColor& c) {
        HLine(x0, x1, y0, c);
        HLine(x0, x1, y1, c);
        VLine(x0, y0, y1, c);
        VLine(x1, y0, y1, c);
    }
};

// A page with a folded top-right corner, outline black, inside white.
void Page(Pixels& p, int x0, int y0, int x1, int y1) {
    const int fold = 3;
    p.Fill(x0, y0, x1, y1, kWhite);
    p.HLine(x0, x1 - fold, y0, kBlack);
    p.VLine(x0, y0, y1, kBlack);
    p.HLine(x0, x1, y1, kBlack);
    p.VLine(x1, y0 + fold, y1, kBlack);
    for (int i = 0; i <= fold; ++i)
        p.Set(x1 - fold + i, y0 + i, kBlack);
    for (int y = y0; y < y0 + fold; ++y)
        for (int x = x1 - fold + 1 + (y - y0); x <= x1; ++x)
            p.Set(x, y, kSilver);
    p.VLine(x1 - fold, y0, y0 + fold, kBlack);
    p.HLine(x1 - fold, x1, y0 + fold, kBlack);
}

void TextLines(Pixels& p, int x0, int x1, int y0, int y1, const QColor& c) {
    for (int y = y0; y <= y1; y += 2)
        p.HLine(x0, x1 - ((y / 2) % 3), y, c);
}

void Lens(Pixels& p, int cx, int cy) {
    // A ring of radius 3 with a light glass and a handle to the lower right.
    p.Fill(cx - 2, cy - 2, cx + 2, cy + 2, kTeal);
    p.Set(cx - 1, cy - 1, kWhite);
    p.Set(cx - 1, cy, kWhite);
    p.Set(cx, cy - 1, kWhite);
    p.HLine(cx - 1, cx + 1, cy - 3, kBlack);
    p.HLine(cx - 1, cx + 1, cy + 3, kBlack);
    p.VLine(cx - 3, cy - 1, cy + 1, kBlack);
    p.VLine(cx + 3, cy - 1, cy + 1, kBlack);
    p.Set(cx - 2, cy - 2, kBlack);
    p.Set(cx + 2, cy - 2, kBlack);
    p.Set(cx - 2, cy + 2, kBlack);
    p.Set(cx + 2, cy + 2, kBlack);
    for (int i = 0; i < 4; ++i) {
        p.Set(cx + 3 + i, cy + 3 + i, kDarkRed);
        p.Set(cx + 4 + i, cy + 3 + i, kDarkRed);
    }
}

void DrawNew(Pixels& p) {
    Page(p, 4, 1, 14, 15);
}

void DrawOpen(Pixels& p) {
    // Folder back, tab and an open front flap, with an arrow out of it.
    p.Fill(2, 6, 14, 14, kOlive);
    p.Frame(1, 5, 14, 15, kBlack);
    p.HLine(2, 6, 4, kBlack);
    p.Set(1, 5, kBlack);
    p.Set(7, 5, kBlack);
    for (int y = 9; y <= 15; ++y) {
        const int shift = 15 - y;
        p.HLine(3 + shift / 2, 17 - (15 - y) / 2, y, kYellow);
    }
    p.HLine(3, 17, 9, kBlack);
    p.HLine(1, 14, 15, kBlack);
    for (int y = 9; y <= 15; ++y)
        p.Set(17 - (15 - y) / 2, y, kBlack);
    // Arrow: from the folder up and to the right.
    p.HLine(11, 15, 2, kNavy);
    p.VLine(16, 2, 5, kNavy);
    p.HLine(15, 17, 5, kNavy);
    p.Set(16, 6, kNavy);
}

void DrawSave(Pixels& p) {
    p.Fill(3, 1, 15, 15, kNavy);
    p.Frame(2, 0, 16, 16, kBlack);
    p.Fill(5, 1, 13, 7, kWhite);
    p.HLine(6, 12, 3, kGray);
    p.HLine(6, 12, 5, kGray);
    p.Fill(6, 10, 12, 15, kSilver);
    p.Fill(10, 11, 11, 14, kNavy);
    p.Set(3, 15, kBlack);
}

void DrawPrint(Pixels& p) {
    // Paper behind, printer body, paper coming out in front.
    p.Fill(5, 1, 13, 6, kWhite);
    p.Frame(4, 0, 14, 7, kBlack);
    p.Fill(2, 7, 16, 12, kSilver);
    p.Frame(1, 6, 17, 13, kBlack);
    p.HLine(2, 16, 7, kWhite);
    p.Set(15, 9, kDarkGreen);
    p.Set(14, 9, kYellow);
    p.Fill(4, 11, 14, 15, kWhite);
    p.Frame(4, 11, 14, 16, kBlack);
    p.HLine(6, 12, 13, kGray);
    p.HLine(6, 10, 15, kGray);
}

void DrawCut(Pixels& p) {
    // Two blades crossing above two finger rings.
    for (int i = 0; i < 8; ++i) {
        p.Set(5 + i, 1 + i, kGray);
        p.Set(13 - i, 1 + i, kGray);
        p.Set(6 + i, 1 + i, kBlack);
        p.Set(12 - i, 1 + i, kBlack);
    }
    auto ring = [&p](int cx, int cy) {
        p.HLine(cx - 1, cx + 1, cy - 2, kRed);
        p.HLine(cx - 1, cx + 1, cy + 2, kRed);
        p.VLine(cx - 2, cy - 1, cy + 1, kRed);
        p.VLine(cx + 2, cy - 1, cy + 1, kRed);
    };
    ring(5, 12);
    ring(13, 12);
    p.Set(9, 9, kBlack);
}

void DrawCopy(Pixels& p) {
    Page(p, 1, 0, 10, 11);
    TextLines(p, 3, 7, 3, 9, kGray);
    Page(p, 7, 5, 16, 16);
    TextLines(p, 9, 13, 8, 14, kNavy);
}

void DrawPaste(Pixels& p) {
    // A clipboard with a page on it.
    p.Fill(2, 2, 13, 15, kOlive);
    p.Frame(1, 1, 14, 16, kBlack);
    p.Fill(5, 0, 10, 3, kGray);
    p.Frame(5, 0, 10, 3, kBlack);
    Page(p, 8, 6, 17, 16);
    TextLines(p, 10, 14, 9, 14, kNavy);
}

void DrawSearch(Pixels& p) {
    Page(p, 1, 0, 11, 14);
    TextLines(p, 3, 8, 3, 11, kGray);
    Lens(p, 10, 8);
}

void DrawSearchNext(Pixels& p) {
    Lens(p, 5, 5);
    // Arrow to the right: the next match.
    p.HLine(9, 16, 14, kNavy);
    p.HLine(9, 16, 13, kNavy);
    p.VLine(14, 11, 16, kNavy);
    p.VLine(15, 12, 15, kNavy);
    p.Set(17, 13, kNavy);
    p.Set(17, 14, kNavy);
    p.Set(13, 10, kNavy);
    p.Set(13, 17, kNavy);
}

void DrawGrep(Pixels& p) {
    // Three pages behind each other (files of a directory) and the lens.
    Page(p, 0, 0, 8, 10);
    Page(p, 3, 2, 11, 12);
    Page(p, 6, 4, 14, 14);
    TextLines(p, 8, 11, 7, 12, kGray);
    Lens(p, 12, 10);
}

QImage Toolbar(const std::function<void(Pixels&)>& draw) {
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(kSilver);
    Pixels p{image};
    draw(p);
    QList<QRgb> table(std::begin(kPalette), std::end(kPalette));
    return image.convertToFormat(QImage::Format_Indexed8, table,
                                 Qt::ThresholdDither | Qt::AvoidDither);
}

QImage Graying() {
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, ((x + y) % 2 == 0) ? qRgb(128, 128, 128) : qRgb(255, 255, 255));
    QList<QRgb> table{qRgb(128, 128, 128), qRgb(255, 255, 255)};
    return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

// The program icon, drawn on a 128-unit square scaled to size: a page with a
// quill across it; hexadecimal mode shows digit pairs instead of lines.
QImage Icon(int size, bool hex) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, size > 16);
    painter.scale(size / 128.0, size / 128.0);

    // The page, with a folded corner.
    QPainterPath page;
    page.moveTo(22, 8);
    page.lineTo(86, 8);
    page.lineTo(110, 32);
    page.lineTo(110, 120);
    page.lineTo(22, 120);
    page.closeSubpath();
    painter.setPen(QPen(kBlack, 5));
    painter.setBrush(kWhite);
    painter.drawPath(page);
    QPainterPath fold;
    fold.moveTo(86, 8);
    fold.lineTo(86, 32);
    fold.lineTo(110, 32);
    fold.closeSubpath();
    painter.setBrush(kSilver);
    painter.drawPath(fold);

    if (hex) {
        // Columns of byte cells: address strip in teal, cells in navy.
        painter.setPen(Qt::NoPen);
        for (int row = 0; row < 6; ++row) {
            const int y = 40 + row * 13;
            painter.setBrush(kTeal);
            painter.drawRect(32, y, 14, 8);
            painter.setBrush(row % 2 == 0 ? kNavy : kBlue);
            for (int col = 0; col < 3; ++col)
                painter.drawRect(54 + col * 16, y, 11, 8);
        }
    } else {
        painter.setPen(QPen(kGray, 6, Qt::SolidLine, Qt::FlatCap));
        for (int row = 0; row < 6; ++row) {
            const int y = 44 + row * 12;
            painter.drawLine(34, y, row % 3 == 2 ? 76 : 96, y);
        }
    }

    // The quill: a feather from the lower left to the upper right.
    QPainterPath vane;
    vane.moveTo(40, 104);
    vane.cubicTo(58, 70, 88, 34, 122, 6);
    vane.cubicTo(112, 40, 86, 76, 48, 100);
    vane.closeSubpath();
    painter.setPen(QPen(kNavy, 3));
    painter.setBrush(hex ? kDarkGreen : kDarkRed);
    painter.drawPath(vane);
    painter.setPen(QPen(kYellow, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44, 100), QPointF(118, 12));
    painter.setPen(QPen(kBlack, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44, 102), QPointF(30, 120));
    painter.end();
    return image;
}

// The logo of the information dialog: the text-mode icon beside the
// product name on the light-gray face of the dialogs.
QImage Logo() {
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    image.fill(kSilver);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(4, 4, Icon(kLogoHeight - 8, false));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(22);
    font.setBold(true);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(kGray);
    painter.drawText(QRect(kLogoHeight + 3, 3, kLogoWidth - kLogoHeight - 4, kLogoHeight - 4),
                     Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tarn Quillet"));
    painter.setPen(kNavy);
    painter.drawText(QRect(kLogoHeight + 1, 1, kLogoWidth - kLogoHeight - 4, kLogoHeight - 4),
                     Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tarn Quillet"));
    painter.end();
    return image;
}

bool Save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-art <resources directory>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("bitmaps"));
    out.mkpath(QStringLiteral("icons"));
    const std::function<void(Pixels&)> buttons[10] = {
        DrawNew,  DrawOpen,  DrawSave,   DrawPrint,      DrawCut,
        DrawCopy, DrawPaste, DrawSearch, DrawSearchNext, DrawGrep};
    bool ok = true;
    for (int i = 0; i < 10; ++i) {
        ok &=
            Save(Toolbar(buttons[i]), out.filePath(QStringLiteral("bitmaps/%1.png").arg(501 + i)));
    }
    ok &= Save(Graying(), out.filePath(QStringLiteral("bitmaps/graying.png")));
    ok &= Save(Logo(), out.filePath(QStringLiteral("bitmaps/2521.png")));
    for (int size : {16, 32, 48, 64, 128}) {
        ok &= Save(Icon(size, false), out.filePath(QStringLiteral("icons/100-%1.png").arg(size)));
        ok &= Save(Icon(size, true), out.filePath(QStringLiteral("icons/101-%1.png").arg(size)));
    }
    return ok ? 0 : 1;
}
