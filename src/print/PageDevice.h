// The page device a print job lays its pages out on: it reports its
// resolution, sizes and font metrics and receives positioned text and page
// ends. The printer (or a PDF file) implements it in the UI layer; tests
// record what reaches it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Sizes in device pixels and millimetres.
struct DeviceGeometry {
    int32_t printableWidth = 0;   // pixels across the printable area
    int32_t printableHeight = 0;  // pixels down the printable area
    int32_t widthMm = 0;          // the printable area in millimetres
    int32_t heightMm = 0;
    int32_t dpiY = 0;  // pixels per inch down
};

// The selected font's measures in device pixels.
struct FontMeasures {
    int32_t averageCharWidth = 0;
    int32_t height = 0;  // ascent plus descent
    int32_t externalLeading = 0;
};

// Where a tab at x takes the text: the next multiple of tabWidth counted
// from origin, strictly right of x (x itself when tabWidth is not positive).
inline int32_t NextTabStop(int32_t x, int32_t tabWidth, int32_t origin) {
    if (tabWidth <= 0) {
        return x;
    }
    const int32_t offset = x - origin;
    const int32_t stops = offset >= 0 ? offset / tabWidth + 1 : 0;
    return origin + stops * tabWidth;
}

class PageDevice {
public:
    virtual ~PageDevice() = default;

    virtual DeviceGeometry Geometry() const = 0;

    // Selects the device's own default font (draft printing), or the
    // screen font's face with a character height of charHeight device pixels.
    virtual void SelectDefaultFont() = 0;
    virtual void SelectScaledFont(int32_t charHeight) = 0;
    virtual FontMeasures Measures() const = 0;

    // Starts the document; false when the printer does not start (nothing
    // has been output then).
    virtual bool BeginDocument(const std::string& documentName) = 0;
    // Text whose cell's top-left corner is at (x, y) of the printable area.
    // The bytes are the document's 8-bit characters.
    virtual void TextAt(int32_t x, int32_t y, std::string_view text) = 0;
    // The same, with each tab advancing to the next multiple of tabWidth
    // pixels counted from tabOrigin.
    virtual void TabbedTextAt(int32_t x, int32_t y, std::string_view text, int32_t tabWidth,
                              int32_t tabOrigin) = 0;
    // The current page is complete. A device starts the next page only when
    // output reaches it, so the last page end adds no empty page.
    virtual void EndPage() = 0;
    // Finishes the document; false when the output failed.
    virtual bool EndDocument() = 0;
    // Drops the document started: nothing of it is delivered.
    virtual void AbortDocument() = 0;

    // Asked between pages: whether the user asked to stop. A device with a
    // window lets pending events be handled here.
    virtual bool CancelRequested() = 0;
};
