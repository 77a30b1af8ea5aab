// The page device on a Qt printer: a painter on the printer (or on a PDF
// file), the document's bytes drawn in its code page, the abort dialog's
// Cancel polled between pages.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "print/PageDevice.h"

class QPrinter;

class QtPageDevice : public PageDevice {
public:
    // Draws with screenFont's face (scaled) or the device font in draft;
    // dosMode draws the bytes as code page 437, else utf8 draws them as
    // UTF-8 (an invalid byte as the placeholder U+FFFD), else in the code
    // page (SetCodePage).
    // cancelPoll, when given, lets events be handled and says whether the
    // user asked to stop.
    QtPageDevice(QPrinter& printer, const QFont& screenFont, bool dosMode, bool utf8,
                 std::function<bool()> cancelPoll = {});
    ~QtPageDevice() override;
    QtPageDevice(const QtPageDevice&) = delete;
    QtPageDevice& operator=(const QtPageDevice&) = delete;

    DeviceGeometry Geometry() const override;
    void SelectDefaultFont() override;
    void SelectScaledFont(int32_t charHeight) override;
    FontMeasures Measures() const override;
    bool BeginDocument(const std::string& documentName) override;
    void TextAt(int32_t x, int32_t y, std::string_view text) override;
    void TabbedTextAt(int32_t x, int32_t y, std::string_view text, int32_t tabWidth,
                      int32_t tabOrigin) override;
    void EndPage() override;
    bool EndDocument() override;
    void AbortDocument() override;
    bool CancelRequested() override;

    // The set of the text view's code page view (code page 1252 until
    // told); DOS mode and UTF-8 win over it, as in the view.
    void SetCodePage(CodePageId id) { codePage_ = id; }

    // The document's bytes as the characters they stand for.
    QString Characters(std::string_view text) const;

private:
    // Opens the next page when the last one was ended; false when the
    // printer refuses it.
    bool ReadyForOutput();

    QPrinter& printer_;
    QFont screenFont_;
    QFont font_;
    bool dosMode_ = false;
    bool utf8_ = false;
    CodePageId codePage_ = CodePageId::Windows1252;
    std::function<bool()> cancelPoll_;
    QPainter painter_;
    bool pageEnded_ = false;
    bool failed_ = false;
};
